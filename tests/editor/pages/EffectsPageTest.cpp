#include "PerformPageControls.h"
#include "editor/pages/EffectsPage.h"

#include <gtest/gtest.h>

#include <thread>

// The Effects page: its columns on the page's 1600 x 720 area, every control
// bound to a host parameter that it moves with one gesture and follows, and
// the flow diagram dimming the effects that are off, redrawn whenever an
// effect type changes, wherever the change comes from.

using namespace vorel::test;
using qx::fs::ui::EffectsPage;

namespace
{

struct EffectsRig : EditorRig
{
    EffectsRig()
    {
        host.setSize (1600, 720);
        place (page, { 0, 0, 1600, 720 });
    }

    EffectsPage page { p() };
};

// Blocks of the diagram at 1600 x 720: 120 x 34 around these centres.
struct BlockAt
{
    const char* name;
    int x, y;
};
constexpr BlockAt insertion { "INSERTION", 12 + 270, 112 };
constexpr BlockAt variation { "VARIATION", 12 + 470, 112 - 40 };
constexpr BlockAt reverb { "REVERB", 12 + 470, 112 + 40 };
constexpr BlockAt eq { "EQ", 12 + 1576 - 270, 112 };

// Whether the block's outline and label are drawn in full ink rather than
// faintly: its darkest pixels are as dark as the ink.
bool inkedBlock (const juce::Image& image, const BlockAt& b)
{
    int dark = 0;
    for (int y = b.y - 17; y < b.y + 17; ++y)
        for (int x = b.x - 60; x < b.x + 60; ++x)
            dark += image.getPixelAt (x, y).getBrightness() < 0.3f ? 1 : 0;
    return dark > 40;
}

} // namespace

TEST (EffectsPage, DiagramAndColumnsAreLaidOutOnThePage)
{
    EffectsRig rig;
    EXPECT_EQ (rig.page.diagram, juce::Rectangle<int> (12, 12, 1576, 200));
    const int xs[] { 12, 409, 806, 1203 };
    ASSERT_EQ (rig.page.cols.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        const auto& col = rig.page.cols[i];
        SCOPED_TRACE (col.title);
        EXPECT_EQ (col.bounds, juce::Rectangle<int> (xs[i], 224, 385, 484));
        const int knobTop = col.type != nullptr ? 310 : 258;
        if (col.type != nullptr)
        {
            EXPECT_EQ (col.type->getBounds(), juce::Rectangle<int> (xs[i] + 10, 258, 365, 40));
        }
        for (size_t k = 0; k < col.knobs.size(); ++k)
            EXPECT_EQ (col.knobs[k]->getBounds(),
                       juce::Rectangle<int> (xs[i] + 10 + (int) (k % 2) * 187, knobTop + (int) (k / 2) * 110, 177, 100));
    }
    EXPECT_EQ (rig.page.cols.back().type, nullptr) << "EQ and output has no type box";
}

TEST (EffectsPage, EveryControlMovesItsParameterWithOneGestureAndFollowsTheHost)
{
    EffectsRig rig;
    const auto controls = controlsOf (rig.page);
    ASSERT_EQ (controls.size(), 14u);
    expectEachMovesItsParameterWithOneGesture (rig.p(), controls);
    expectEveryControlFollowsTheHost (rig.page);
}

TEST (EffectsPage, TheDiagramDimsTheEffectsThatAreOff)
{
    EffectsRig rig;
    const auto on = render (rig.page);
    rig.p().setValue ("ins_type", 3.0f);
    for (const auto& b : { insertion, variation, reverb, eq })
        EXPECT_TRUE (inkedBlock (render (rig.page), b)) << b.name;

    rig.p().setValue ("ins_type", 0.0f);
    rig.p().setValue ("var_type", 0.0f);
    rig.p().setValue ("rev_type", 0.0f);
    const auto off = render (rig.page);
    for (const auto& b : { insertion, variation, reverb })
        EXPECT_FALSE (inkedBlock (off, b)) << b.name;
    EXPECT_TRUE (inkedBlock (off, eq)) << "EQ is always on";
    savePicture (off.getClippedImage (rig.page.diagram), "effects_diagram_all_off", "pages");
}

// The page is drawn from a cached image, as a buffered page would be: a
// region the page does not repaint keeps its old picture. Each effect type
// change must repaint the diagram within a tick of the page's timer.
TEST (EffectsPage, TheDiagramFollowsEveryTypeChangeWhereverItComesFrom)
{
    EffectsRig rig;
    rig.page.setBufferedToImage (true);
    // The page looks at the types on its timer (ten times a second): whether
    // the block comes to show as `inked`, however late the timer runs.
    const auto shows = [&rig] (const BlockAt& block, bool inked) {
        return waitUntil ([&] { return inkedBlock (render (rig.host).getClippedImage (rig.page.getBounds()), block) == inked; },
                          10000);
    };
    rig.p().setValue ("ins_type", 2.0f);
    ASSERT_TRUE (shows (insertion, true));

    // The page's own type box, stepped by the wheel down to "Thru".
    auto* insertionBox = dynamic_cast<qx::fs::ui::ParamControl*> (rig.page.cols[0].type);
    ASSERT_NE (insertionBox, nullptr);
    Mouse (*insertionBox).wheel (-1.0f);
    Mouse (*insertionBox).wheel (-1.0f);
    EXPECT_EQ (rig.p().apvts.getRawParameterValue ("ins_type")->load(), 0.0f);
    EXPECT_TRUE (shows (insertion, false)) << "own box";

    // Host automation on a thread of the host's.
    ASSERT_TRUE (shows (variation, true));
    std::thread automation ([&rig] {
        auto* type = rig.p().apvts.getParameter ("var_type");
        type->setValueNotifyingHost (type->convertTo0to1 (0.0f));
    });
    automation.join();
    EXPECT_TRUE (shows (variation, false)) << "automation";

    // Set on the message thread (the front panel, a controller), then a
    // preset that names no types: the defaults, insertion "Thru" and the
    // other two on.
    rig.p().setValue ("ins_type", 5.0f);
    rig.p().setValue ("rev_type", 0.0f);
    EXPECT_TRUE (shows (insertion, true)) << "message thread";
    EXPECT_TRUE (shows (reverb, false)) << "message thread";
    rig.p().loadPresetData (qx::fs::Preset {});
    EXPECT_TRUE (shows (insertion, false)) << "preset";
    EXPECT_TRUE (shows (variation, true)) << "preset";
    EXPECT_TRUE (shows (reverb, true)) << "preset";
}
