/*
 * Draws a formant sequence from back to front: glass, grid, unvoiced dots, voiced lines, pitch
 * strip and header. drawFseq picks one frame step from the plot's width and passes it to the three
 * data passes, so dots, lines and pitch sample the same frames. Positions come from FseqGeometry,
 * while loudness becomes opacity and, for voiced tracks, line width as well. An empty sequence
 * ends after the glass and a notice.
 */
#include "FseqDrawing.h"

#include "core/engine/EngineLaws.h"
#include "editor/widgets/LookAndFeelFs.h"
#include "FseqGeometry.h"
#include "editor/pages/LcdGlass.h"

#include <algorithm>
#include <cmath>

namespace qx::fs::ui
{

namespace
{
    constexpr int tracks = 8;

    juce::Colour ink (float alpha)
    {
        return juce::Colour (col::ink).withAlpha (alpha);
    }

    void drawGrid (juce::Graphics& g, const FseqGeometry& geo)
    {
        if (! (geo.plotW > 0.0f))
            return;
        g.setColour (juce::Colour (0x1f1c290bu));
        // Cut to a whole pixel, so that the one-pixel line does not blur across two rows.
        for (const float hz : { 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f })
            g.fillRect (juce::Rectangle<float> (FseqGeometry::left, (float) (int) geo.yFormant (hz), geo.plotW, 1.0f));
    }

    // Tracks are drawn from 8 down to 1, so track 1 lies on top.
    void drawUnvoiced (juce::Graphics& g, const FseqGeometry& geo, const qx::fs::FseqData& seq, int step)
    {
        const int n = (int) seq.frames.size();
        for (int t = tracks; t >= 1; --t)
            for (int i = 0; i < n; i += step)
            {
                const auto& frame = seq.frames[(size_t) i];
                const auto v = frame.nLevel[(size_t) (t - 1)];
                const float gain = laws::frameLevelGain (v);
                if (v == 0 || gain <= 0.004f)
                    continue;
                // The cast picks withAlpha's 0..255 overload over the 0..1 one. A gain of 0.2
                // gives an alpha of 71; a gain of 0.5 would give 0.7 but is held at 0.6, which is
                // 153.
                g.setColour (juce::Colour (col::ink).withAlpha (
                    (juce::uint8) juce::roundToInt (255.0f * std::clamp (1.4f * gain, 0.1f, 0.6f))));
                g.fillRect (juce::Rectangle<float> (1.6f, 1.6f).withCentre (
                    { geo.x ((float) i), geo.yFormant (frame.nFreq[(size_t) (t - 1)]) }));
            }
    }

    void drawVoiced (juce::Graphics& g, const FseqGeometry& geo, const qx::fs::FseqData& seq, int step)
    {
        const int n = (int) seq.frames.size();
        // A line needs two sampled frames, so a sequence of one frame has no voiced segments.
        if (step >= n)
            return;
        // A segment takes its weight from its first frame; a silent stretch
        // of the track is a gap. Neighbouring segments of one weight are
        // stroked as one path, so their joins show no seams.
        juce::Path run;
        // The level of the open run, 0 while none is open; finish may therefore be called at any
        // time and then strokes nothing.
        int runLevel = 0;
        const auto finish = [&] {
            if (runLevel > 0)
            {
                const float gain = laws::frameLevelGain ((std::uint8_t) runLevel);
                g.setColour (ink (std::clamp (gain + 0.3f, 0.25f, 1.0f)));
                // Louder runs are thicker as well as darker: a gain of 0.25 gives 2.5 px at an
                // opacity of 0.55, full gain 4 px.
                g.strokePath (run, juce::PathStrokeType (1.0f + 3.0f * std::sqrt (gain), juce::PathStrokeType::curved,
                                                         juce::PathStrokeType::butt));
            }
            run.clear();
            runLevel = 0;
        };
        for (int t = tracks; t >= 1; --t)
        {
            const auto track = (size_t) (t - 1);
            // The segment's far end must exist too: 10 frames at step 3 give the segments 0-3, 3-6
            // and 6-9.
            for (int i = 0; i + step < n; i += step)
            {
                const auto& a = seq.frames[(size_t) i];
                const int v = a.vLevel[track];
                if (v == 0 || laws::frameLevelGain ((std::uint8_t) v) < 0.003f)
                {
                    finish();
                    continue;
                }
                if (v != runLevel)
                {
                    finish();
                    // The new run begins at the frame where the previous segment ended, so a
                    // change of level leaves no gap.
                    run.startNewSubPath (geo.x ((float) i), geo.yFormant (a.vFreq[track]));
                    runLevel = v;
                }
                run.lineTo (geo.x ((float) (i + step)), geo.yFormant (seq.frames[(size_t) (i + step)].vFreq[track]));
            }
            // Without this a following track that starts at the same level would continue the
            // path, joined to this track's last point.
            finish();
        }
    }

    void drawPitch (juce::Graphics& g, const FseqGeometry& geo, const qx::fs::FseqData& seq, int step)
    {
        g.setColour (juce::Colour (0x1f1c290bu));
        // The strip's height goes negative in a display less than 50 px high: at 40 the band is 8
        // and stripH is -2, hence the floor at zero.
        g.drawRect (juce::Rectangle<float> (FseqGeometry::left, geo.stripTop, geo.plotW, std::max (geo.stripH, 0.0f)),
                    1.0f);

        juce::Path line;
        for (int i = 0; i < (int) seq.frames.size(); i += step)
        {
            // The pitch line has no gaps: a frame of 0 Hz is placed on the strip's floor by
            // yPitch.
            const juce::Point<float> at (geo.x ((float) i), geo.yPitch (seq.frames[(size_t) i].pitch));
            if (i == 0)
                line.startNewSubPath (at);
            else
                line.lineTo (at);
        }
        g.setColour (ink (1.0f));
        g.strokePath (line, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

void drawFseq (juce::Graphics& g, const FseqGeometry& geo, const qx::fs::FseqData& seq)
{
    drawLcdGlass (g, { 0, 0, (int) geo.w, (int) geo.h });
    const int n = (int) seq.frames.size();
    if (n == 0)
    {
        // Seven characters of 12 px make 84, so starting 42 left of the middle centres the notice.
        dotText (g, "NO FSEQ", geo.w / 2.0f - 42.0f, geo.h / 2.0f - 8.0f, 2.0f, ink (1.0f), false, 999);
        return;
    }

    drawGrid (g, geo);
    // One frame per pixel column at most: every frame while there are fewer
    // than twice as many frames as columns, every second from twice, ...
    const int step = std::max (1, n / std::max (1, (int) geo.plotW));
    // The order matters: voiced lines are laid over the unvoiced dots. With a 300 px plot, 500
    // frames give step 1 and 700 give step 2.
    drawUnvoiced (g, geo, seq, step);
    drawVoiced (g, geo, seq, step);
    drawPitch (g, geo, seq, step);

    dotText (g, juce::String::fromUTF8 (seq.name.c_str()).toUpperCase() + "  " + juce::String (n) + " FR", 10.0f, 8.0f,
             1.6f, ink (1.0f), false, 999);
}

} // namespace qx::fs::ui
