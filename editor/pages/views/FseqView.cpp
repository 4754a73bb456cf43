#include "FseqView.h"

#include "core/model/FseqLoop.h"

#include "editor/widgets/Channels.h"
#include "editor/widgets/LookAndFeelFs.h"
#include "FseqDrawing.h"
#include "FseqGeometry.h"
#include "editor/pages/LcdGlass.h"
#include "processor/VORELProcessor.h"

#include <algorithm>
#include <cmath>

namespace qx::fs::ui
{

namespace
{
    constexpr int timerHz = 30;
    constexpr float playheadMoved = 0.3f; // frames
    constexpr float edgeReach = 8.0f;     // pixels
    constexpr float readoutPitch = 1.6f;

    // What the timer compares to notice a new sequence, and the sequence's
    // own loop, read in one visit under the processor's lock.
    struct Stamp
    {
        const qx::fs::FseqFrame* frames;
        std::size_t count;
        FseqLoop own;
    };

    Stamp stampOf (const VORELProcessor& proc)
    {
        return proc.readCurrentFseq ([] (const qx::fs::FseqData& s, const juce::String&) {
            return Stamp { s.frames.data(), s.frames.size(), ownLoop (s) };
        });
    }

    // A frequency as the read-out shows it: whole hertz, cut toward zero.
    juce::String wholeHz (float hz)
    {
        return juce::String (std::isfinite (hz) ? (int) std::clamp (hz, -1.0e9f, 1.0e9f) : 0);
    }
}

FseqView::FseqView (VORELProcessor& p)
    : proc (p),
      loopMode (p.apvts, "fseq_loop"),
      loopStart (p.apvts, "fseq_lp_start"),
      loopEnd (p.apvts, "fseq_lp_end")
{
    stackLayers (*this, staticLayer, [this] (juce::Graphics& g) { paintStatic (g); }, liveLayer,
                 [this] (juce::Graphics& g) { paintLive (g); });
    startTimerHz (timerHz);
}

FseqView::~FseqView() = default;

FseqGeometry FseqView::geometry() const
{
    return FseqGeometry ((float) getWidth(), (float) getHeight(), (int) seq.frames.size());
}

FseqView::Loop FseqView::loopNow() const
{
    const auto now = stampOf (proc);
    const int mode = loopMode.value();
    const auto played = playedLoop (mode, loopStart.value(), loopEnd.value(), now.own, (int) now.count);
    return { mode, played.start, played.end };
}

void FseqView::takeSequence()
{
    proc.readCurrentFseq ([this] (const qx::fs::FseqData& s, const juce::String&) {
        seq.name = s.name;
        seq.frames.assign (s.frames.begin(), s.frames.end()); // keeps the storage once it is large enough
        seq.loopStart = s.loopStart;
        seq.loopEnd = s.loopEnd;
        seq.loopRound = s.loopRound;
        seq.noteAssign = s.noteAssign;
        return 0;
    });
}

void FseqView::resized()
{
    staticLayer.setBounds (getLocalBounds());
    liveLayer.setBounds (getLocalBounds());
}

juce::Rectangle<int> FseqView::playheadColumn (float frame) const
{
    const auto geo = geometry();
    const int x0 = juce::roundToInt (geo.x (frame) - 3.0f);
    return juce::Rectangle<int> (x0, 30, 6, juce::roundToInt (geo.stripBottom - 30.0f))
        .getIntersection (liveLayer.getLocalBounds());
}

juce::Rectangle<int> FseqView::headerStrip() const
{
    // The whole width: on a small display a long read-out starts left of
    // the middle third.
    return juce::Rectangle<int> (0, 0, getWidth(), 24).getIntersection (liveLayer.getLocalBounds());
}

void FseqView::timerCallback()
{
    const auto now = stampOf (proc);
    if (now.frames != shownFrames || now.count != shownCount)
    {
        shownFrames = now.frames;
        shownCount = now.count;
        takeSequence();
        staticLayer.repaint();
        liveLayer.repaint();
    }

    const auto loop = loopNow();
    if (loop != shownLoop)
    {
        shownLoop = loop;
        liveLayer.repaint();
    }

    // Once audio stopped no sequence plays, wherever it was last.
    const float p = proc.isAudioRunning() ? proc.fseqPosition.load (std::memory_order_relaxed) : -1.0f;
    if (std::abs (p - playhead) > playheadMoved)
    {
        if (playhead >= 0.0f)
            liveLayer.repaint (playheadColumn (playhead));
        playhead = p;
        if (p >= 0.0f)
            liveLayer.repaint (playheadColumn (p));
    }
}

void FseqView::paintStatic (juce::Graphics& g)
{
    // The owner repaints this layer when the processor announces a new
    // sequence, which may reuse the old storage: take it afresh.
    takeSequence();
    drawFseq (g, geometry(), seq);
}

void FseqView::paintLive (juce::Graphics& g)
{
    const int n = (int) seq.frames.size();
    if (n == 0)
        return;
    const auto geo = geometry();
    const auto ink = juce::Colour (col::ink);
    const float height = geo.stripBottom - FseqGeometry::top;

    const auto loop = loopNow();
    if (loop.end > loop.start)
    {
        const float x0 = geo.x ((float) loop.start), x1 = geo.x ((float) loop.end);
        g.setColour (ink.withAlpha ((juce::uint8) 0x1a));
        g.fillRect (juce::Rectangle<float> (x0, FseqGeometry::top, x1 - x0, std::max (height, 0.0f)));
        if (height > 0.0f)
        {
            g.setColour (ink.withAlpha ((juce::uint8) 0x99));
            for (const float x : { x0, x1 })
                g.fillRect (juce::Rectangle<float> ((float) (int) x, FseqGeometry::top, 1.0f, height));
        }
    }

    if (playhead >= 0.0f)
    {
        g.setColour (ink);
        g.fillRect (juce::Rectangle<float> (geo.x (playhead) - 1.0f, FseqGeometry::top, 2.0f, std::max (height, 0.0f)));
    }

    if (hoverFrame >= 0 && hoverFrame < n)
    {
        const auto& frame = seq.frames[(size_t) hoverFrame];
        const auto text = "#" + juce::String (hoverFrame) + " F0 " + wholeHz (frame.pitch) + "  F1 "
                          + wholeHz (frame.vFreq[0]) + "  F2 " + wholeHz (frame.vFreq[1]);
        const float x = geo.w - 10.0f - 6.0f * readoutPitch * (float) text.length();
        {
            // On a small display a long name reaches under the read-out: the
            // read-out gets clear glass of its own.
            const juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (juce::Rectangle<float>::leftTopRightBottom (x - 4.0f, 6.0f, geo.w - 8.0f, 21.0f)
                                    .getSmallestIntegerContainer());
            drawLcdGlass (g, getLocalBounds());
        }
        dotText (g, text, x, 8.0f, readoutPitch, ink, false, 999);
    }
}

void FseqView::mouseEnter (const juce::MouseEvent&)
{
    showHelp (*this, "Formant Sequence: 8 voiced formants (lines), 8 unvoiced (dots), pitch below. "
              "Drag near a loop edge to move it; drag elsewhere to set a new loop.");
}

void FseqView::mouseExit (const juce::MouseEvent&)
{
    hoverFrame = -1;
    liveLayer.repaint (headerStrip());
    showHelp (*this, {});
}

void FseqView::mouseMove (const juce::MouseEvent& e)
{
    if (seq.frames.empty())
        return;
    const int k = geometry().frameAt (e.position.x);
    if (k == hoverFrame)
        return;
    hoverFrame = k;
    liveLayer.repaint (headerStrip());
}

void FseqView::mouseDown (const juce::MouseEvent& e)
{
    // A press alone writes nothing: only a drag that moves a loop edge or
    // draws a new loop changes what plays.
    dragMode = -1;
    dragWrote = false;
    const int n = (int) seq.frames.size();
    if (n == 0)
        return;
    const auto geo = geometry();
    const int f = geo.frameAt (e.position.x);
    pressLoop = loopNow();

    // Edges count only where a loop plays and is drawn; without one, a new
    // loop may start anywhere, frame 0 included.
    const float px = geo.pixelsPerFrame();
    if (pressLoop.end > pressLoop.start && (float) std::abs (f - pressLoop.start) * px < edgeReach)
        dragMode = 0;
    else if (pressLoop.end > pressLoop.start && (float) std::abs (f - pressLoop.end) * px < edgeReach)
        dragMode = 1;
    else
        dragMode = 2;
    anchorFrame = f;
}

void FseqView::mouseDrag (const juce::MouseEvent& e)
{
    if (seq.frames.empty() || dragMode < 0)
        return;
    const int d = geometry().frameAt (e.position.x);
    int start = pressLoop.start, end = pressLoop.end;
    if (dragMode == 1)
        end = std::max (d, start + 1);
    else if (dragMode == 0)
        start = std::min (d, end - 1);
    else if (d == anchorFrame) // a new loop spans two frames at least
        return;
    else
    {
        start = std::min (d, anchorFrame);
        end = std::max (d, anchorFrame);
    }
    if (! dragWrote && start == pressLoop.start && end == pressLoop.end)
        return; // not moved yet: nothing changes
    dragWrote = true;

    // Written in the order that never leaves the start after the end, the
    // points before the mode, so the audio never plays a new mode over the
    // old points.
    const auto writePoint = [] (GestureParam& param, int frame) {
        if (param.value() != frame)
            param.write ((float) frame);
    };
    if (start > loopEnd.value())
    {
        writePoint (loopEnd, end);
        writePoint (loopStart, start);
    }
    else
    {
        writePoint (loopStart, start);
        writePoint (loopEnd, end);
    }
    // From Fseq becomes the sequence's own direction, so the loop keeps
    // playing the way it did.
    if (loopMode.value() == 0)
        loopMode.write (stampOf (proc).own.round ? 2.0f : 1.0f);
}

void FseqView::mouseUp (const juce::MouseEvent&)
{
    loopMode.release();
    loopStart.release();
    loopEnd.release();
}

} // namespace qx::fs::ui
