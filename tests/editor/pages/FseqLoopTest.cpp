#include "views/ViewRig.h"
#include "editor/support/ContextHost.h"
#include "editor/support/GestureLog.h"
#include "editor/support/Mouse.h"
#include "editor/pages/LoopPointBox.h"
#include "editor/pages/views/FseqView.h"
#include "editor/widgets/ParamBox.h"
#include "editor/widgets/WheelSteps.h"
#include "support/TestSequences.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace vorel::test;
using qx::fs::ui::FseqView;
using qx::fs::ui::LoopPointBox;

namespace
{

struct HeardLoop
{
    float lowest = 1.0e9f, highest = -1.0f;
    bool stopped = false; // the playhead ran out while the key was held
};

// Where a held note's playhead goes once it has run for a while, from what
// the processor publishes after every block: the range it keeps to, or that
// it stopped on the last frame, having played the sequence through.
HeardLoop holdAndWatch (ViewRig& rig, int blocks = 420)
{
    HeardLoop heard;
    rig.noteOn (60);
    for (int b = 0; b < blocks; ++b)
    {
        rig.process();
        const float p = rig.p().fseqPosition.load();
        if (b < 180) // 1.9 s: any loop has been reached
            continue;
        if (p < 0.0f)
            heard.stopped = true;
        else
        {
            heard.lowest = std::min (heard.lowest, p);
            heard.highest = std::max (heard.highest, p);
        }
    }
    rig.noteOff (60);
    rig.process();
    return heard;
}

// A note of the default voice on a 100-frame sequence whose own loop is
// from 10 to 30, round.
void prepareSequence (ViewRig& rig)
{
    auto seq = testSequence ("Hundred", 100, 10, 30);
    seq.loopRound = 1;
    rig.p().setFseq (seq, {});
    rig.set ("fseq", 1.0f);
}

} // namespace

// The loop boxes and the display say what the engine plays: the five ways
// the loop points can stand in Round, and the sequence's own loop.
TEST (FseqLoop, BoxesAndDisplayAgreeWithTheEngine)
{
    struct Case
    {
        const char* name;
        int mode, start, end;
        bool loops;
        int playedStart, playedEnd;
        const char* startText;
        const char* endText;
    };
    const Case cases[] = {
        { "inside", 2, 20, 60, true, 20, 60, "20", "60" },
        { "past the end", 2, 40, 300, true, 40, 99, "40", "99 (set 300)" },
        { "empty", 2, 0, 0, false, 0, 0, "0: no loop", "0: no loop" },
        { "reversed", 2, 60, 20, false, 0, 0, "60: no loop", "20: no loop" },
        { "whole", 2, 0, 99, true, 0, 99, "0", "99" },
        { "the sequence's own", 0, 0, 0, true, 10, 30, "10 (Fseq)", "30 (Fseq)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ViewRig rig;
        prepareSequence (rig);
        rig.set ("fseq_loop", (float) c.mode);
        rig.set ("fseq_lp_start", (float) c.start);
        rig.set ("fseq_lp_end", (float) c.end);

        const auto heard = holdAndWatch (rig);
        EXPECT_EQ (heard.stopped, ! c.loops);
        if (c.loops)
        {
            EXPECT_NEAR (heard.lowest, (float) c.playedStart, 1.5f);
            EXPECT_NEAR (heard.highest, (float) c.playedEnd, 1.5f);
            EXPECT_GE (heard.lowest, (float) c.playedStart);
            EXPECT_LE (heard.highest, (float) c.playedEnd);
        }

        FseqView view (rig.p());
        view.setSize (400, 240);
        view.timerCallback();
        const auto shown = view.loopNow();
        EXPECT_EQ (shown.end > shown.start, c.loops);
        if (c.loops)
        {
            EXPECT_EQ (shown.start, c.playedStart);
            EXPECT_EQ (shown.end, c.playedEnd);
        }

        LoopPointBox startBox (rig.p(), false, "Loop start"), endBox (rig.p(), true, "Loop end");
        EXPECT_EQ (startBox.valueText(), c.startText);
        EXPECT_EQ (endBox.valueText(), c.endText);
    }
}

// With Loop at From Fseq the sequence's own loop plays, not the points: the
// boxes show that loop, dimmed, take no drag, wheel or reset, and say on
// hover how to move it; in One-way or Round they edit the points again.
TEST (FseqLoop, InFromFseqTheLoopBoxesOnlyShowTheSequencesLoop)
{
    ViewRig rig;
    prepareSequence (rig);
    rig.set ("fseq_loop", 0.0f);
    rig.set ("fseq_lp_start", 3.0f);
    rig.set ("fseq_lp_end", 7.0f);
    ContextHost host;
    host.setSize (400, 100);
    LoopPointBox startBox (rig.p(), false, "Loop start"), endBox (rig.p(), true, "Loop end");
    for (auto* box : { &startBox, &endBox })
    {
        host.addAndMakeVisible (*box);
        box->setBounds (box == &startBox ? 10 : 200, 10, 150, 40);
    }
    GestureLog start (rig.p(), "fseq_lp_start"), end (rig.p(), "fseq_lp_end"), mode (rig.p(), "fseq_loop");

    for (auto* box : { &startBox, &endBox })
    {
        Mouse mouse (*box);
        mouse.enter();
        mouse.down ({ 40, 30 });
        mouse.dragBy (0, -40);
        mouse.up();
        mouse.wheel (2 * qx::fs::ui::WheelSteps::notch);
        mouse.doubleClick ({ 40, 30 });
    }
    EXPECT_EQ (start.take() + end.take() + mode.take(), "");
    EXPECT_EQ (rig.value ("fseq_lp_start"), 3.0f);
    EXPECT_EQ (rig.value ("fseq_lp_end"), 7.0f);
    EXPECT_EQ (rig.value ("fseq_loop"), 0.0f);
    EXPECT_TRUE (host.lcd.isEmpty()) << host.lcd.joinIntoString (", ");
    EXPECT_EQ (startBox.valueText(), "10 (Fseq)");
    EXPECT_EQ (endBox.valueText(), "30 (Fseq)");
    EXPECT_TRUE (host.help[0].startsWith ("Loop start: the Fseq's own loop plays (Loop is From Fseq)")) << host.help[0];

    const auto image = render (host);
    savePicture (image, "loop_boxes_from_fseq", "pages");
    int green = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            green += image.getPixelAt (x, y).getGreen() > 150 && image.getPixelAt (x, y).getBlue() < 120 ? 1 : 0;
    EXPECT_EQ (green, 0) << "a value drawn as editable";

    rig.set ("fseq_loop", 2.0f);
    Mouse mouse (startBox);
    mouse.down ({ 40, 30 });
    mouse.dragBy (0, -8);
    mouse.up();
    EXPECT_EQ (rig.value ("fseq_lp_start"), 5.0f);
    EXPECT_EQ (start.take(), "BVE");
    EXPECT_EQ (startBox.valueText(), "5");
}

// Loading most presets leaves the loop points at 0 and 0. Turning the Loop
// box to One-way or Round then plays the phrase through to its last frame,
// as the display (no loop drawn) and the boxes say, never a loop over the
// first two frames.
TEST (FseqLoop, TheLoopBoxOverLoopPointsZeroAndZeroPlaysThePhraseThrough)
{
    for (const int notches : { 1, 2 })
    {
        ViewRig rig;
        rig.loadFactoryPreset ("Talking Formants");
        ASSERT_EQ (rig.value ("fseq_lp_start"), 0.0f);
        ASSERT_EQ (rig.value ("fseq_lp_end"), 0.0f);
        qx::fs::ui::ParamBox loopBox (rig.p(), "fseq_loop", "Loop");
        Mouse mouse (loopBox);
        for (int i = 0; i < notches; ++i)
            mouse.wheel (qx::fs::ui::WheelSteps::notch);
        ASSERT_EQ (rig.value ("fseq_loop"), (float) notches);
        const int last = (int) rig.p().copyCurrentFseq().frames.size() - 1;

        rig.noteOn (48);
        float previous = -1.0f, furthest = -1.0f;
        bool forwardOnly = true, stopped = false;
        for (int b = 0; b < 800 && ! stopped; ++b)
        {
            rig.process();
            const float p = rig.p().fseqPosition.load();
            stopped = p < 0.0f && previous >= 0.0f;
            if (p >= 0.0f)
            {
                forwardOnly = forwardOnly && p >= previous;
                furthest = std::max (furthest, p);
                previous = p;
            }
        }
        EXPECT_TRUE (forwardOnly) << notches;
        EXPECT_TRUE (stopped) << "the held note ran out on the last frame";
        EXPECT_GT (furthest, (float) last - 2.0f);

        FseqView view (rig.p());
        view.setSize (400, 240);
        view.timerCallback();
        EXPECT_LE (view.loopNow().end, view.loopNow().start) << "no loop drawn";
        EXPECT_EQ (LoopPointBox (rig.p(), true, "Loop end").valueText(), "0: no loop");
    }
}

// The talking presets keep talking: a held phrase renders the same samples
// with and without clicks (press and release, no drag) anywhere on the Play
// page's and the Fseq page's displays.
TEST (FseqLoop, ClicksOnEitherDisplayLeaveATalkingPresetsSoundAsItWas)
{
    for (const char* name : { "Talking Formants", "Shoo Bee Doo", "Uno Dos Tres", "Robot Voice", "Space Talk",
                              "Init Formant" })
    {
        SCOPED_TRACE (name);
        ViewRig plain, clicked;
        plain.loadFactoryPreset (name);
        clicked.loadFactoryPreset (name);

        for (const auto& [w, h] : { std::pair { 400, 240 }, std::pair { 1576, 389 } })
        {
            FseqView view (clicked.p());
            view.setSize (w, h);
            view.timerCallback();
            Mouse mouse (view);
            for (const float x : { 2.0f, 14.0f, 20.0f, w * 0.25f, w * 0.5f, w - 14.0f })
            {
                mouse.click ({ x, h * 0.5f });
                view.timerCallback();
            }
            if (juce::String (name) == "Talking Formants")
                saveViewPicture (render (view), "fseq-talking-formants-after-clicks-" + juce::String (w));
        }

        plain.noteOn (50);
        clicked.noteOn (50);
        int differing = 0;
        for (int b = 0; b < 160; ++b) // 1.7 s, then the release
        {
            if (b == 140)
            {
                plain.noteOff (50);
                clicked.noteOff (50);
            }
            const juce::AudioBuffer<float> a (plain.process());
            const auto& c = clicked.process();
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < a.getNumSamples(); ++i)
                    differing += a.getSample (ch, i) != c.getSample (ch, i);
        }
        EXPECT_EQ (differing, 0);
    }
}
