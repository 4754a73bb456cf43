#include "ViewRig.h"
#include "editor/support/AudioRuns.h"
#include "editor/support/GestureLog.h"
#include "editor/support/Mouse.h"
#include "editor/pages/views/FseqView.h"
#include "support/TestSequences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vorel::test;
using qx::fs::ui::FseqView;

namespace
{

// The Play page's display: a 372-px plot from x = 14, the formant plot from
// y = 30 to 182 (80 Hz to 12 kHz), the pitch strip from 188 to 226.
constexpr int viewW = 400, viewH = 240;

bool samplesEqual (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return false;
    return true;
}

float frameX (int frame, int frames)
{
    return 14.0f + 372.0f * (float) frame / (float) std::max (frames - 1, 1);
}

// The darkest pixel within r of (x, y).
juce::Colour darkestNear (const juce::Image& image, float x, float y, int r = 1)
{
    auto best = juce::Colours::white;
    for (int dx = -r; dx <= r; ++dx)
        for (int dy = -r; dy <= r; ++dy)
        {
            const auto c = image.getPixelAt ((int) x + dx, (int) y + dy);
            if (c.getBrightness() < best.getBrightness())
                best = c;
        }
    return best;
}

// Voiced track 1 at 1 kHz and track 8 at 5 kHz, unvoiced track 1 at 2 kHz,
// all at full level, the pitch at 200 Hz; every other track silent.
qx::fs::FseqData knownSequence()
{
    qx::fs::FseqData s;
    s.name = "Known";
    s.frames.resize (100);
    for (auto& f : s.frames)
    {
        f.pitch = 200.0f;
        f.vFreq.fill (300.0f);
        f.nFreq.fill (300.0f);
        f.vFreq[0] = 1000.0f;
        f.vLevel[0] = 127;
        f.vFreq[7] = 5000.0f;
        f.vLevel[7] = 127;
        f.nFreq[0] = 2000.0f;
        f.nLevel[0] = 127;
    }
    return s;
}

// Whether the loop start ever passed the loop end while a host listened.
struct LoopWatch : juce::AudioProcessorListener
{
    explicit LoopWatch (VORELProcessor& p) : proc (p) { proc.addListener (this); }
    ~LoopWatch() override { proc.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
    {
        const auto start = proc.apvts.getRawParameterValue ("fseq_lp_start")->load();
        const auto end = proc.apvts.getRawParameterValue ("fseq_lp_end")->load();
        crossed = crossed || start > end;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    VORELProcessor& proc;
    bool crossed = false;
};

struct FseqViewRig : ViewRig
{
    FseqViewRig (const qx::fs::FseqData& seq, int w = viewW, int h = viewH)
    {
        p().setFseq (seq, {});
        view.setSize (w, h);
        view.timerCallback();
    }

    float param (const char* id) { return value (id); }

    FseqView view { p() };
    Mouse mouse { view };
};

} // namespace

TEST (FseqView, DrawsTracksAndPitchAtTheirHeights)
{
    FseqViewRig rig (knownSequence());
    const auto image = render (rig.view);
    saveViewPicture (image, "fseq-known");

    const float x = frameX (50, 100);
    const auto glass = image.getPixelAt ((int) x, 140); // between the tracks
    EXPECT_FALSE (inked (glass)) << argb (glass);
    struct Mark
    {
        const char* what;
        float y;
    };
    // y = 182 - 152 log2 (f / 80) / log2 (150); pitch 226 - 38 log2 (f / 60) / log2 (10).
    for (const auto& m : { Mark { "voiced track 1 at 1 kHz", 105.38f }, Mark { "voiced track 8 at 5 kHz", 56.56f },
                           Mark { "unvoiced track 1 at 2 kHz", 84.35f }, Mark { "pitch at 200 Hz", 206.13f } })
    {
        const auto c = darkestNear (image, x, m.y);
        EXPECT_LT (c.getBrightness(), glass.getBrightness() - 0.15f) << m.what << " " << argb (c);
    }
    EXPECT_TRUE (inked (darkestNear (image, 80, 12, 3))) << "the header";
}

// No frames, one frame and the longest sequence, in views down to narrower
// than the margins: drawing, hovering and dragging never fault, and a drag
// never leaves the loop start after its end.
TEST (FseqView, AnyLengthAndWidthDrawsAndDrags)
{
    for (const int frames : { 0, 1, 2, 512 })
        for (const auto& [w, h] : { std::pair { 400, 240 }, std::pair { 28, 240 }, std::pair { 10, 30 }, std::pair { 1576, 389 } })
        {
            SCOPED_TRACE (std::to_string (frames) + " frames in " + std::to_string (w) + " x " + std::to_string (h));
            FseqViewRig rig (testSequence ("Any", frames, frames / 4, frames / 2), w, h);
            rig.set ("fseq_loop", 1.0f);
            rig.p().fseqPosition.store (frames / 3.0f);
            audioRuns (rig.p());
            rig.view.timerCallback();
            const float before[] { rig.param ("fseq_lp_start"), rig.param ("fseq_lp_end"), rig.param ("fseq_loop") };

            render (rig.view);
            rig.mouse.enter();
            for (const float x : { -50.0f, 0.0f, w / 2.0f, (float) w, w + 50.0f })
            {
                rig.view.mouseMove (rig.mouse.event ({ x, 20.0f }, 0));
                rig.mouse.down ({ x, 50.0f });
                for (const float dx : { -2000.0f, -20.0f, 0.0f, 20.0f, 2000.0f })
                {
                    rig.mouse.dragBy (dx, 0.0f);
                    EXPECT_LE (rig.param ("fseq_lp_start"), rig.param ("fseq_lp_end"));
                }
                rig.mouse.up();
                rig.view.timerCallback();
                render (rig.view);
            }
            rig.mouse.exit();
            if (frames == 0)
            {
                EXPECT_EQ (rig.param ("fseq_lp_start"), before[0]);
                EXPECT_EQ (rig.param ("fseq_lp_end"), before[1]);
                EXPECT_EQ (rig.param ("fseq_loop"), before[2]);
            }
        }
}

// In One-way, a press near an edge moves that edge, one gesture per press;
// the start stops before the end; a loop drawn from right to left is
// written so that the start never passes the end on the way.
TEST (FseqView, DragsEditTheLoopThroughHostGestures)
{
    FseqViewRig rig (testSequence ("Drag", 100, 10, 50));
    rig.set ("fseq_loop", 1.0f);
    rig.view.timerCallback();
    GestureLog start (rig.p(), "fseq_lp_start"), end (rig.p(), "fseq_lp_end"), mode (rig.p(), "fseq_loop");
    LoopWatch watch (rig.p());
    const auto dragFrom = [&] (int from, int to) {
        rig.mouse.down ({ frameX (from, 100), 100.0f });
        rig.mouse.dragBy ((frameX (to, 100) - frameX (from, 100)) / 2.0f, 0.0f);
        rig.mouse.dragBy (frameX (to, 100) - frameX (from, 100), 0.0f);
        rig.mouse.up();
    };

    dragFrom (50, 70); // the end edge
    EXPECT_EQ (rig.param ("fseq_lp_end"), 70.0f);
    EXPECT_EQ (end.take(), "BVVE");
    EXPECT_EQ (start.take(), "");

    dragFrom (10, 90); // the start edge, past the end
    EXPECT_EQ (rig.param ("fseq_lp_start"), 69.0f);
    EXPECT_EQ (start.take(), "BVVE");

    dragFrom (95, 85); // a new loop, right to left, wholly after the old one
    EXPECT_EQ (rig.param ("fseq_lp_start"), 85.0f);
    EXPECT_EQ (rig.param ("fseq_lp_end"), 95.0f);
    EXPECT_EQ (start.take(), "BVVE");
    EXPECT_EQ (end.take(), "BVE");
    EXPECT_FALSE (watch.crossed);

    rig.mouse.click ({ frameX (30, 100), 100.0f }); // a click alone changes nothing
    EXPECT_EQ (start.take() + end.take(), "");
    EXPECT_EQ (mode.take(), "");
    EXPECT_EQ (rig.param ("fseq_loop"), 1.0f);
}

// The kinds of sequence a press may land on: no loop (0 to 0, as every
// analysed recording and most factory sequences store it), a one-way loop
// and a round loop, each from 20 to 60 of 100 frames.
qx::fs::FseqData sequenceOfKind (int kind)
{
    auto s = testSequence ("Kind", 100, kind == 0 ? 0 : 20, kind == 0 ? 0 : 60);
    s.loopRound = kind == 2 ? 1 : 0;
    return s;
}

std::vector<float> allParameters (VORELProcessor& p)
{
    std::vector<float> values;
    for (auto* param : p.getParameters())
        values.push_back (param->getValue());
    return values;
}

// A press without a drag, anywhere (on the drawn edges, inside and outside
// the loop, at frame 0 and the last), on every kind of sequence in every
// loop mode, writes nothing the host hears and leaves the sound as it was,
// sample for sample.
TEST (FseqView, APressWithoutADragChangesNoParameterAndNoSound)
{
    const char* const kinds[] = { "no loop", "one-way loop", "round loop" };
    for (int kind = 0; kind < 3; ++kind)
        for (const float mode : { 0.0f, 1.0f, 2.0f })
        {
            SCOPED_TRACE (std::string (kinds[kind]) + ", Loop " + std::to_string ((int) mode));
            ViewRig plain, pressed;
            for (auto* rig : { &plain, &pressed })
            {
                rig->p().setFseq (sequenceOfKind (kind), {});
                rig->set ("fseq", 1.0f);
                rig->set ("fseq_loop", mode);
                rig->process();
            }
            FseqView view (pressed.p());
            view.setSize (viewW, viewH);
            view.timerCallback();
            Mouse mouse (view);
            GestureLog start (pressed.p(), "fseq_lp_start"), end (pressed.p(), "fseq_lp_end"),
                loop (pressed.p(), "fseq_loop");
            const auto before = allParameters (pressed.p());

            for (const int frame : { 0, 1, 20, 40, 60, 99 })
            {
                mouse.down ({ frameX (frame, 100), 100.0f });
                mouse.dragBy (0.0f, 0.0f);
                mouse.dragBy (0.0f, 30.0f); // up and down within the frame
                mouse.up();
                view.timerCallback();
            }
            EXPECT_EQ (allParameters (pressed.p()), before);
            EXPECT_EQ (start.take() + end.take() + loop.take(), "");

            plain.noteOn (60);
            pressed.noteOn (60);
            for (int b = 0; b < 200; ++b)
            {
                const auto a = plain.process();
                const auto& c = pressed.process();
                ASSERT_TRUE (samplesEqual (a, c)) << "block " << b;
            }
        }
}

// In From Fseq a drag carries the sequence's own loop over in its own
// direction: a one-way loop stays one-way, a round one round, and the loop
// is drawn where it was until the edge moves.
TEST (FseqView, ADragFromFseqKeepsTheSequencesOwnDirection)
{
    for (const int kind : { 1, 2 })
    {
        SCOPED_TRACE (kind == 1 ? "one-way" : "round");
        FseqViewRig rig (sequenceOfKind (kind));
        rig.set ("fseq_lp_start", 0.0f);
        rig.set ("fseq_lp_end", 0.0f); // as a preset load leaves them
        rig.set ("fseq_loop", 0.0f);
        rig.view.timerCallback();
        GestureLog start (rig.p(), "fseq_lp_start"), end (rig.p(), "fseq_lp_end"), mode (rig.p(), "fseq_loop");
        LoopWatch watch (rig.p());
        const auto before = render (rig.view);

        rig.mouse.down ({ frameX (60, 100), 100.0f }); // the end edge
        rig.mouse.dragBy (frameX (70, 100) - frameX (60, 100), 0.0f);
        EXPECT_EQ (rig.param ("fseq_loop"), (float) kind);
        EXPECT_EQ (rig.param ("fseq_lp_start"), 20.0f);
        EXPECT_EQ (rig.param ("fseq_lp_end"), 70.0f);
        rig.mouse.dragBy (0.0f, 0.0f); // back where it was pressed
        EXPECT_EQ (rig.param ("fseq_lp_end"), 60.0f);
        rig.mouse.up();
        EXPECT_EQ (mode.take(), "BVE");
        EXPECT_EQ (start.take(), "BVE");
        EXPECT_EQ (end.take(), "BVVE");
        EXPECT_FALSE (watch.crossed);

        rig.view.timerCallback();
        const auto after = render (rig.view);
        int differing = 0;
        for (int y = 30; y < viewH; ++y)
            for (int x = 0; x < viewW; ++x)
                differing += before.getPixelAt (x, y) != after.getPixelAt (x, y);
        EXPECT_EQ (differing, 0) << "the loop stays where it was drawn";
    }
}

// Where no loop plays there are no edges to catch: a new loop is drawn from
// any frame, frame 0 included, in From Fseq (taking the sequence's one-way
// direction) as in One-way.
TEST (FseqView, ANewLoopIsDrawnFromAnyFrameFrameZeroIncluded)
{
    for (const float mode : { 0.0f, 1.0f })
    {
        FseqViewRig rig (sequenceOfKind (0));
        rig.set ("fseq_loop", mode);
        rig.view.timerCallback();
        rig.mouse.down ({ frameX (0, 100), 100.0f });
        rig.mouse.dragBy (frameX (30, 100) - frameX (0, 100), 0.0f);
        rig.mouse.up();
        EXPECT_EQ (rig.param ("fseq_loop"), 1.0f) << mode;
        EXPECT_EQ (rig.param ("fseq_lp_start"), 0.0f) << mode;
        EXPECT_EQ (rig.param ("fseq_lp_end"), 30.0f) << mode;
        EXPECT_EQ (rig.view.loopNow(), (FseqView::Loop { 1, 0, 30 })) << mode;
    }
}

// A factory sequence as the Play and Fseq pages show it, sounding: its
// loop, the playhead of the held note and the read-out under the mouse.
TEST (FseqView, AFactorySequencePlayingWithLoopPlayheadAndReadout)
{
    ViewRig rig;
    rig.loadFactoryPreset ("Shoo Bee Doo");
    rig.set ("fseq_loop", 2.0f);
    rig.set ("fseq_lp_start", 60.0f);
    rig.set ("fseq_lp_end", 200.0f);
    rig.hold ({ 57 }, 100);
    const float position = rig.p().fseqPosition.load();
    ASSERT_GE (position, 0.0f) << "the held note plays the sequence";

    for (const auto& [w, h, name] : { std::tuple { 400, 240, "fseq-shoo-bee-doo-play" }, std::tuple { 1576, 389, "fseq-shoo-bee-doo-page" } })
    {
        FseqView view (rig.p());
        view.setSize (w, h);
        audioRuns (rig.p()); // the playhead shows while audio runs
        view.timerCallback();
        EXPECT_EQ (view.playhead, position);
        Mouse mouse (view);
        view.mouseMove (mouse.event ({ w * 0.7f, h / 2.0f }, 0));
        const auto image = render (view);
        saveViewPicture (image, name);

        const int frames = (int) rig.p().copyCurrentFseq().frames.size();
        const float x = 14.0f + (float) (w - 28) * position / (float) (frames - 1);
        EXPECT_TRUE (inked (image.getPixelAt ((int) x, 35), 0.2f)) << "the playhead";
        bool readout = false;
        for (int px = w / 2; px < w - 10 && ! readout; ++px)
            for (int py = 8; py < 19 && ! readout; ++py)
                readout = inked (image.getPixelAt (px, py), 0.2f);
        EXPECT_TRUE (readout);

        rig.p().fseqPosition.store (-1.0f);
        view.timerCallback();
        EXPECT_FALSE (inked (render (view).getPixelAt ((int) x, 35), 0.2f)) << "the playhead is gone";
        rig.p().fseqPosition.store (position);
    }
}
