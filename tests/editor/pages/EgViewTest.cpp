/*
 * Checks the envelope view, which draws a voice's envelope as points on a plot and turns drags of
 * those points into time and level edits. An EgModel picks which envelope a view shows, and the
 * view works on the voice held by the rig's p(). The tests place a view, compare its points and
 * pixels with computed positions, then press, drag and release through Mouse and compare the voice
 * before and after. A drag must also reach the copy acquired from voiceSlot, the modified flag,
 * the announcements and the display text.
 */
#include "VoiceSlots.h"
#include "editor/support/EditorRig.h"
#include "editor/widgets/LookAndFeelFs.h"
#include "editor/support/Mouse.h"
#include "editor/support/Pictures.h"
#include "editor/pages/EgView.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorel::test;
using qx::fs::ui::EgModel;
using qx::fs::ui::EgView;
using V = qx::fs::VoiceData;

namespace
{

// Loads a new voice changed by change, unmodified, as a preset would.
void setVoice (EditorRig& rig, const std::function<void (V&)>& change)
{
    qx::fs::Preset preset;
    change (preset.voice);
    // Loading, rather than editing, leaves the modified flag clear, so the drag test can put a set
    // flag down to the drag alone.
    rig.p().loadPresetData (preset);
}

// Operator 1's amplitude envelope in a 400 x 200 view.
struct AmpView
{
    AmpView() { rig.place (amp, { 0, 0, 400, 200 }); }

    // The order matters twice: amp is built from rig and mouse from amp, and the tests unpack the
    // three by position with a structured binding.
    EditorRig rig;
    EgView amp { rig.p(), qx::fs::ui::ampEgModel (0, false) };
    Mouse mouse { amp };
};

void expectPoints (const std::vector<juce::Point<float>>& actual, const std::vector<juce::Point<float>>& expected)
{
    // A fatal assertion leaves only this helper, which is enough to keep the loop from indexing
    // past the shorter list.
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_NEAR (actual[i].x, expected[i].x, 0.01f) << "point " << i;
        EXPECT_NEAR (actual[i].y, expected[i].y, 0.01f) << "point " << i;
    }
}

} // namespace

TEST (EgView, PointsLieWhereTheirTimesAndLevelsPutThemOnTheGlass)
{
    EditorRig rig;
    rig.host.setSize (1100, 300);

    // The Operator page's amplitude view with a new operator's envelope:
    // levels 99 99 99 0, times 0 20 20 30, the release after the sustain.
    EgView amp (rig.p(), qx::fs::ui::ampEgModel (0, false));
    rig.place (amp, { 0, 0, 1004, 229 });
    // The plot is 972 px wide and starts at x 16. Time 0 still takes 16.72 px and each further
    // step 1.942 px, so a time of 20 takes 16.72 + 38.84 = 55.56 px and point 2 lies at 32.72 +
    // 55.56 = 88.28. The last gap of 211.06 px is 75 px for a release of 30 plus 136 px of
    // sustain.
    expectPoints (amp.points(), { { 16.0f, 217.0f }, { 32.72f, 30.0f }, { 88.28f, 30.0f }, { 143.84f, 30.0f }, { 354.90f, 217.0f } });

    const auto picture = render (amp);
    for (const auto& p : amp.points())
        EXPECT_TRUE (near (picture.getPixelAt ((int) p.x, (int) p.y), juce::Colour (qx::fs::ui::col::lcdHi)))
            << "no handle at " << p.toString();
    // About midway between points 2 and 3, some 27 px from either, so the ink found here belongs
    // to the curve and not to a handle.
    EXPECT_TRUE (near (picture.getPixelAt (115, 29), juce::Colour (qx::fs::ui::col::ink), 40)) << "no curve along the sustain";

    // A bipolar view without sustain: the levels span -50..50.
    setVoice (rig, [] (V& v) { v.ops[1].feg = { -50, 50, 99, 0 }; });
    EgView freq (rig.p(), qx::fs::ui::freqEgModel (1, false));
    rig.place (freq, { 0, 0, 1004, 229 });
    // With two segments each may take half the plot, 486 px, which time 99 fills; a decay time of
    // 0 keeps 38.88 px. Level 0 lies at mid height, (217 + 30) / 2 = 123.5.
    expectPoints (freq.points(), { { 16.0f, 217.0f }, { 502.0f, 30.0f }, { 540.88f, 123.5f } });
}

TEST (EgView, AHoveredPointIsDrawnLargeAndReadOut)
{
    AmpView view;
    auto& [rig, amp, mouse] = view;
    const auto p3 = amp.points()[3];
    // 3 px right and 2 px down of the centre: hovering needs to be near the point, not exactly on
    // it.
    amp.mouseMove (mouse.event (p3 + juce::Point<float> (3.0f, 2.0f), 0));
    EXPECT_EQ (amp.hoverPoint, 3);

    const auto picture = render (amp);
    // The same centre pixel is lcdHi on a handle that is not hovered, so ink here tells the two
    // states apart.
    EXPECT_TRUE (near (picture.getPixelAt ((int) p3.x, (int) p3.y), juce::Colour (qx::fs::ui::col::ink)));
    // The readout ends 10 px from the right edge, in the title row.
    bool inked = false;
    // One ink pixel anywhere in this 30 x 12 area is enough, so the check does not depend on the
    // shape of the glyphs.
    for (int x = 400 - 10 - 30; x < 400 - 10; ++x)
        for (int y = 8; y < 20; ++y)
            inked = inked || near (picture.getPixelAt (x, y), juce::Colour (qx::fs::ui::col::ink), 40);
    EXPECT_TRUE (inked);

    amp.mouseExit (mouse.event ({ 1, 1 }, 0));
    EXPECT_EQ (amp.hoverPoint, -1);
    EXPECT_EQ (rig.help.strings.getLast(), "");
}

namespace
{

struct DragCase
{
    const char* what;
    // A factory rather than a finished model, so that each case builds its own when its view is
    // constructed.
    std::function<EgModel()> model;
    juce::Rectangle<int> bounds;
    std::function<void (V&)> setUp;
    int point;
    // The full offset from the press in pixels; negative dy is up.
    float dx, dy;
    // The map sorts its slot names, and the drag test expects changedSlots to list them in that
    // order, whichever way a case writes them.
    std::map<std::string, long long> changes; // slot -> value after the drag
};

} // namespace

TEST (EgView, ADragChangesExactlyItsPointsValuesClampedAndHandsThemToTheAudioThread)
{
    const auto none = [] (V&) {};
    // Apart, so that no press lands within reach of a neighbour.
    const auto spreadPitch = [] (V& v) { v.pegTime = { 30, 30, 30, 30 }; };
    // A plot is the view less 16 px at either side, 30 px above and 12 px below, hence 1004 - 32 =
    // 972 and 229 - 42 = 187.
    const juce::Rectangle<int> operatorView { 0, 0, 1004, 229 }; // plot 972 x 187
    const juce::Rectangle<int> pitchView { 0, 0, 547, 232 };     // plot 515 x 190
    const juce::Rectangle<int> filterView { 0, 0, 478, 500 };    // plot 446 x 458
    // Levels move by dy / plot height x range, times by dx / plot width x segments x 59.4, then
    // round and clamp. Amp point 3 moved by 100, 50: 100 / 972 x 4 x 59.4 = 24.4 takes time 20 to
    // 44, and 50 / 187 x 99 = 26.5 takes level 99 to 73. The frequency envelope has two segments,
    // so the same 100 px give 12.2 steps and a decay time of 12.
    const std::vector<DragCase> cases {
        { "amp start up 62 px: L4 up by 62 / 187 x 99", [] { return qx::fs::ui::ampEgModel (0, false); }, operatorView, none, 0,
          0, -62, { { "ops[0].eg.level[3]", 33 } } },
        { "amp point 1 right 243 px: a quarter plot is 59.4 steps", [] { return qx::fs::ui::ampEgModel (0, false); }, operatorView,
          none, 1, 243, 0, { { "ops[0].eg.time[0]", 59 } } },
        { "amp point 1 far right stops at 99", [] { return qx::fs::ui::ampEgModel (0, false); }, operatorView, none, 1, 2000, 0,
          { { "ops[0].eg.time[0]", 99 } } },
        { "amp point 2 far left stops at 0", [] { return qx::fs::ui::ampEgModel (0, false); }, operatorView, none, 2, -2000, 0,
          { { "ops[0].eg.time[1]", 0 } } },
        { "amp point 3 diagonally: time and level", [] { return qx::fs::ui::ampEgModel (5, false); }, operatorView, none, 3, 100,
          50, { { "ops[5].eg.time[2]", 44 }, { "ops[5].eg.level[2]", 73 } } },
        { "unvoiced amp release up past the top stops at 99", [] { return qx::fs::ui::ampEgModel (2, true); }, operatorView, none,
          4, 0, -1000, { { "nops[2].eg.level[3]", 99 } } },
        { "unvoiced amp level down past the bottom stops at 0", [] { return qx::fs::ui::ampEgModel (7, true); }, operatorView,
          none, 2, 0, 1000, { { "nops[7].eg.level[1]", 0 } } },
        { "freq return point up: its level is always 0", [] { return qx::fs::ui::freqEgModel (1, false); }, operatorView, none, 2,
          0, -50, {} },
        { "freq return point right: the decay time", [] { return qx::fs::ui::freqEgModel (1, false); }, operatorView, none, 2, 100,
          0, { { "ops[1].feg.decayTime", 12 } } },
        { "freq start above the top stops at 50", [] { return qx::fs::ui::freqEgModel (0, true); }, operatorView, none, 0, 0,
          -1000, { { "nops[0].feg.initialLevel", 50 } } },
        { "freq attack to the far bottom right", [] { return qx::fs::ui::freqEgModel (4, true); }, operatorView, none, 1, 2000,
          1000, { { "nops[4].feg.attackTime", 99 }, { "nops[4].feg.attackLevel", -50 } } },
        { "pitch start below the bottom stops at -50", [] { return qx::fs::ui::pitchEgModel(); }, pitchView, spreadPitch, 0, 0, 1000,
          { { "pegLevel[0]", -50 } } },
        { "pitch release level up 38 px of 190", [] { return qx::fs::ui::pitchEgModel(); }, pitchView, spreadPitch, 4, 0, -38,
          { { "pegLevel[4]", 20 } } },
        { "pitch point 1 right: T1", [] { return qx::fs::ui::pitchEgModel(); }, pitchView,
          [] (V& v) { v.pegTime = { 10, 50, 50, 50 }; }, 1, 50, 0, { { "pegTime[0]", 33 } } },
        { "filter start cannot move", [] { return qx::fs::ui::filterEgModel(); }, filterView,
          [] (V& v) { v.fegTime[0] = 30; }, 0, 0, -100, {} },
        { "filter point 1 up half the plot", [] { return qx::fs::ui::filterEgModel(); }, filterView, none, 1, 0, -229,
          { { "fegLevel[0]", 50 } } },
        { "a stored value beyond the range is clamped on the first drag",
          [] { return qx::fs::ui::ampEgModel (1, false); }, operatorView, [] (V& v) { v.ops[1].eg.time[3] = 250; }, 4, 0, -10,
          { { "ops[1].eg.time[3]", 99 }, { "ops[1].eg.level[3]", 5 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EditorRig rig;
        // Large enough for the widest view, 1004 px, and the tallest, 500 px.
        rig.host.setSize (1100, 600);
        setVoice (rig, c.setUp);
        // Baselines are taken after the voice is loaded, so that what loading itself announces or
        // displays is not counted as the drag's.
        const auto before = rig.voice();
        const int announcedBefore = rig.announced;
        rig.lcd.clear();

        EgView view (rig.p(), c.model());
        rig.place (view, c.bounds);
        Mouse mouse (view);
        mouse.down (view.points()[(size_t) c.point]);
        EXPECT_EQ (view.dragPoint, c.point);
        mouse.dragBy (c.dx * 0.5f, c.dy * 0.5f);
        // Offsets count from the press, so this replaces the half-way move instead of adding to
        // it: the quarter-plot case ends at 243 px, not 364.
        mouse.dragBy (c.dx, c.dy);
        mouse.up();
        EXPECT_EQ (view.dragPoint, -1);

        const auto after = rig.voice();
        std::vector<std::string> changedExpected;
        for (const auto& [slot, value] : c.changes)
            changedExpected.push_back (slot);
        // The whole list must match, so a drag that also disturbs a neighbouring point's value
        // fails.
        EXPECT_EQ (changedSlots (before, after), changedExpected);

        const auto edited = slotsOf (after);
        // What the audio side would pick up, read separately from the edited voice so that an edit
        // that stops short of the handover is noticed.
        const auto played = slotsOf (rig.p().voiceSlot.acquire());
        for (const auto& [slot, value] : c.changes)
        {
            EXPECT_EQ (edited.at (slot), value) << slot;
            EXPECT_EQ (played.at (slot), value) << slot << " did not reach the audio thread";
        }
        // For the two cases that expect no changes, the drag must leave no trace: no modified
        // flag, no announcement and no display text.
        EXPECT_EQ (rig.p().isModified(), ! c.changes.empty());
        EXPECT_EQ (rig.announced > announcedBefore, ! c.changes.empty());
        EXPECT_EQ (rig.lcd.isEmpty(), c.changes.empty());
    }
}

TEST (EgView, ADragIsMeasuredFromThePressSoReturningTheMouseRestoresTheValues)
{
    AmpView view;
    auto& [rig, amp, mouse] = view;
    const auto before = rig.voice();

    mouse.down (amp.points()[3]);
    // The offsets do not add up to zero (their sum is 42), so only measuring from the press
    // restores the values. On the way, -31 takes the time down to 0 and the level to about 80, and
    // positive offsets push a level of 99 against its limit; neither clamp may stick.
    for (const float d : { 7.0f, 19.0f, 44.0f, 3.0f, -31.0f, 0.0f })
        mouse.dragBy (d, -d);
    mouse.up();
    EXPECT_EQ (rig.voice(), before);
    // The last move still reports its values on the display although they equal the starting ones.
    EXPECT_EQ (rig.lcd.strings.getLast(), "VOICED EG 3=T20 L99");
}

TEST (EgView, PressingAwayFromEveryPointStartsNoDrag)
{
    AmpView view;
    auto& [rig, amp, mouse] = view;
    const auto before = rig.voice();
    // In a 400 px view the last point lies near x 144, so this press is far to the right of the
    // whole envelope.
    mouse.down ({ 300.0f, 100.0f });
    EXPECT_EQ (amp.dragPoint, -1);
    mouse.dragBy (-50.0f, 50.0f);
    mouse.up();
    EXPECT_EQ (rig.voice(), before);
    EXPECT_EQ (rig.announced, 0);
    EXPECT_FALSE (rig.p().isModified());
}

TEST (EgView, WhereTwoPointsOverlapThePressTakesTheLaterOne)
{
    // Start and point 1 at equal levels with T1 = 0 lie 16.7 px apart.
    EditorRig rig;
    EgView amp (rig.p(), qx::fs::ui::ampEgModel (0, false));
    rig.place (amp, { 0, 0, 1004, 229 });
    // The start is drawn at L4, so raising L4 to 99 lifts it to the top of the plot: the start
    // lies at x 16 and point 1 at 32.72, both at y 30.
    setVoice (rig, [] (V& v) { v.ops[0].eg.level = { 99, 99, 99, 99 }; });
    Mouse mouse (amp);
    mouse.down ({ 24.5f, 30.0f });
    EXPECT_EQ (amp.dragPoint, 1);
}

TEST (EgView, TooSmallForAPlotItDrawsOnlyTheGlassAndIgnoresDrags)
{
    struct Size
    {
        int w, h;
        bool plot;
    };
    // The margins take 32 px of width and 42 px of height, so 32 or 42 leaves nothing to plot on
    // that axis, and 33 x 43 leaves exactly one pixel.
    for (const auto [w, h, plot] : { Size { 0, 0, false }, Size { 12, 12, false }, Size { 32, 300, false },
                                     Size { 300, 42, false }, Size { 32, 42, false }, Size { 33, 43, true } })
    {
        SCOPED_TRACE (std::to_string (w) + " x " + std::to_string (h));
        EditorRig rig;
        EgView pitch (rig.p(), qx::fs::ui::pitchEgModel());
        rig.place (pitch, { 0, 0, w, h });
        const auto points = pitch.points();
        EXPECT_EQ (! points.empty(), plot);
        for (const auto& p : points)
            EXPECT_TRUE (std::isfinite (p.x) && std::isfinite (p.y));
        if (w > 0 && h > 0)
            render (pitch);

        // Where the points would be, dragged far up and right: a plot of
        // a pixel still gives values within their ranges.
        Mouse mouse (pitch);
        const auto before = rig.voice();
        // The top left corner of the plot. With a plot of one pixel the points all lie within
        // about a pixel of it, so the press catches one.
        mouse.down ({ 16.0f, 30.0f });
        mouse.dragBy (5.0f, -40.0f);
        mouse.up();
        const auto after = rig.voice();
        // Without a plot the drag must change nothing; with one it must change something, and 40
        // px up on a plot 1 px high would overshoot the range many times over if it were not
        // clamped.
        EXPECT_EQ (after != before, plot);
        for (const int level : after.pegLevel)
            EXPECT_TRUE (level >= -50 && level <= 50);
        for (const int time : after.pegTime)
            EXPECT_TRUE (time >= 0 && time <= 99);
    }
}

TEST (EgView, AViewThatShrinksDuringADragStopsEditing)
{
    AmpView view;
    auto& [rig, amp, mouse] = view;
    mouse.down (amp.points()[1]);
    mouse.dragBy (20.0f, 0.0f);
    const auto during = rig.voice();
    // Proves that the drag was editing before the view shrinks: 20 / 368 x 4 x 59.4 is about 13
    // steps up from 0.
    EXPECT_GT (during.ops[0].eg.time[0], 0);

    // Smaller than the margins on both axes, so the plot vanishes while the button is still held.
    amp.setSize (30, 40);
    mouse.dragBy (200.0f, 100.0f);
    mouse.up();
    // Compared with the voice at the moment of shrinking: the later move is ignored, and the edit
    // already made is kept rather than undone.
    EXPECT_EQ (rig.voice(), during);
}
