/*
 * Checks the algorithm graph and its picker by rendering them off screen and probing single
 * pixels. One test draws each algorithm directly, while the others drive an AlgoView or AlgoPicker
 * through simulated mouse events and timer ticks. Expected positions come from an AlgoGeometry
 * built over the same graph area and algorithm as the drawing, so probes follow the layout. The
 * live-level test needs audio first, then a timer tick, then the render.
 */
#include "ViewRig.h"
#include "core/dsp/Algorithm.h"
#include "editor/widgets/LookAndFeelFs.h"
#include "editor/support/Mouse.h"
#include "editor/pages/views/AlgoLayout.h"
#include "editor/pages/views/AlgoPicker.h"
#include "editor/pages/views/AlgoView.h"
#include "editor/pages/views/DrawAlgorithm.h"

#include <gtest/gtest.h>

using namespace vorel::test;
using qx::fs::ui::AlgoGeometry;

namespace
{

constexpr int viewW = 772, viewH = 330; // the Play page's view
// Spans (18, 36) to (754, 300). Probes and clicks on AlgoView rely on this matching the area the
// view lays its graph out in at 772 x 330.
const juce::Rectangle<float> graphArea { 18.0f, 36.0f, viewW - 36.0f, viewH - 66.0f };

juce::Image drawn (int algorithm)
{
    juce::Image image (juce::Image::ARGB, viewW, viewH, true);
    juce::Graphics g (image);
    // The image starts out transparent, so the fill gives the ink checks an opaque ground to tell
    // strokes from.
    g.fillAll (juce::Colour (qx::fs::ui::col::lcdHi));
    qx::fs::ui::drawAlgorithm (g, graphArea, algorithm, -1, nullptr, false);
    return image;
}

} // namespace

// The feedback path leaves the source's right side, rises beside it and
// enters the destination from above: its riser and its top run are ink. A
// row without feedback leaves the glass right of its boxes clear.
TEST (DrawAlgorithm, TheFeedbackPathRunsFromTheRowsSourceIntoItsDestination)
{
    for (int a = 0; a < qx::fs::kNumAlgorithms; ++a)
    {
        SCOPED_TRACE ("algorithm " + std::to_string (a + 1));
        const auto& row = qx::fs::algorithm (a);
        const auto image = drawn (a);
        const AlgoGeometry geo (graphArea, a, false);
        if (row.feedbackSrc < 0)
        {
            float right = 0.0f;
            for (int i = 0; i < 8; ++i)
                right = std::max (right, geo.box (i).getRight());
            // Starts about 3 px beyond the outermost box so that its own edge is not taken for a
            // feedback line.
            for (int x = (int) right + 3; x < (int) graphArea.getRight(); ++x)
                for (int y = (int) graphArea.getY(); y < (int) graphArea.getBottom(); ++y)
                    ASSERT_FALSE (inked (image.getPixelAt (x, y))) << x << "," << y;
            continue;
        }
        const auto s = geo.centre (row.feedbackSrc), d = geo.centre (row.feedbackDst);
        // The farther right of the two boxes decides, so the riser clears both: half a box width
        // plus 9 px from that centre.
        const float riserX = std::max (s.x, d.x) + geo.boxW / 2.0f + 9.0f;
        const float topY = d.y - geo.boxH / 2.0f - 8.0f;
        EXPECT_TRUE (inked (image.getPixelAt ((int) riserX, (int) ((s.y + topY) / 2.0f)))) << "riser";
        EXPECT_TRUE (inked (image.getPixelAt ((int) ((d.x + riserX) / 2.0f), (int) topY))) << "top run";
        // The top run lies 8 px above the box, so 4 px down is the middle of the final drop.
        EXPECT_TRUE (inked (image.getPixelAt ((int) d.x, (int) (topY + 4.0f)))) << "into the destination";
    }
}

TEST (AlgoView, ShowsAFactoryVoiceWithLevelBarsOfItsSoundingOperators)
{
    ViewRig rig;
    rig.loadFactoryPreset ("Res Brass");
    rig.hold ({ 48, 55, 60, 64 }, 20);

    qx::fs::ui::AlgoView view (rig.p(), true);
    view.setSize (viewW, viewH);
    view.timerCallback();
    const auto image = render (view);
    saveViewPicture (image, "algo-view-res-brass");

    const auto voice = rig.p().copyEditVoice();
    const AlgoGeometry geo (graphArea, voice.algorithm, false);
    int bars = 0;
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE ("operator " + std::to_string (i + 1));
        // No audio is processed after the view's tick, so this is still the level the picture was
        // drawn from.
        const float level = rig.p().opLevels[(size_t) i].load();
        const auto box = geo.box (i);
        // The foot of the bar, where any audible level reaches, against the
        // box's own fill in its far corner (ink for the selected operator).
        const auto foot = image.getPixelAt ((int) box.getX() + 4, (int) box.getBottom() - 4);
        const auto beside = image.getPixelAt ((int) box.getRight() - 4, (int) box.getBottom() - 4);
        // Levels above 0 but not above 0.01 meet neither branch: 0.005, for example, is left
        // unchecked.
        if (level > 0.01f)
        {
            ++bars;
            EXPECT_GT (std::abs (foot.getBrightness() - beside.getBrightness()), 0.05f)
                << argb (foot) << " " << argb (beside);
        }
        else if (level == 0.0f)
        {
            EXPECT_TRUE (near (foot, beside, 2)) << argb (foot) << " " << argb (beside);
        }
    }
    // Keeps the test from passing on a silent voice, where no bar would have been compared.
    EXPECT_GE (bars, 2);
}

TEST (AlgoView, AClickOnABoxSelectsItsOperatorAndAClickBetweenBoxesNothing)
{
    ViewRig rig;
    rig.loadFactoryPreset ("Res Brass");
    qx::fs::ui::AlgoView view (rig.p(), true);
    view.setSize (viewW, viewH);
    std::vector<int> picked;
    view.onSelect = [&] (int op) { picked.push_back (op); };

    const AlgoGeometry geo (graphArea, rig.p().copyEditVoice().algorithm, false);
    Mouse mouse (view);
    mouse.click (geo.centre (2));
    EXPECT_EQ (view.selectedOp, 2);
    // Outside the graph area, which begins at (18, 36), so no box can be hit; the selection must
    // stay and onSelect must not run again.
    mouse.click ({ 4.0f, 4.0f });
    EXPECT_EQ (view.selectedOp, 2);
    EXPECT_EQ (picked, (std::vector<int> { 2 }));

    const auto image = render (view);
    EXPECT_TRUE (inked (image.getPixelAt ((int) geo.box (2).getX() + 3, (int) geo.box (2).getY() + 3)))
        << "the selected box is filled with ink";
}

TEST (AlgoPicker, ShowsAll88AndPicksTheCellReleasedOver)
{
    qx::fs::ui::AlgoPicker picker;
    picker.current = 11;
    // 11 columns of 86 px by 8 rows of 70 px make exactly 88 cells.
    picker.setSize (946, 560);
    std::vector<int> picked;
    picker.onPick = [&] (int a) { picked.push_back (a); };

    Mouse mouse (picker);
    // Column 5, row 2: 2 * 11 + 5 = cell 27.
    picker.mouseMove (mouse.event ({ 5.0f * 86.0f + 40.0f, 2.0f * 70.0f + 30.0f }, 0));
    EXPECT_EQ (picker.hover, 27);
    const auto image = render (picker);
    saveViewPicture (image, "algo-picker");
    // The current cell is framed in ink, the hovered one faintly, others not.
    const auto frame = [&] (int cell) { return image.getPixelAt ((cell % 11) * 86 + 5, (cell / 11) * 70 + 36); };
    EXPECT_TRUE (inked (frame (11), 0.2f)) << argb (frame (11));
    // Cell 28 is the right-hand neighbour, neither current nor hovered, and so serves as the plain
    // reference.
    EXPECT_LT (frame (27).getBrightness(), frame (28).getBrightness() - 0.05f);

    // Cells include their left and top edges but not their right and bottom ones: (86, 70) is
    // already cell 12, (85.9, 69.9) still cell 0. The last pixel, (945, 559), falls in column 10,
    // row 7: 7 * 11 + 10 = 87.
    for (const auto& [at, cell] : std::vector<std::pair<juce::Point<float>, int>> {
             { { 0.0f, 0.0f }, 0 }, { { 945.0f, 559.0f }, 87 }, { { 86.0f, 70.0f }, 12 }, { { 85.9f, 69.9f }, 0 } })
        mouse.click (at);
    EXPECT_EQ (picked, (std::vector<int> { 0, 87, 12, 0 }));
    // A click must also be survived with no handler set, leaving the four earlier picks as they
    // are.
    picker.onPick = nullptr;
    mouse.click ({ 10.0f, 10.0f });
    EXPECT_EQ (picked.size(), 4u);
}
