/*
 * Draws one operator's spectrum from results kept between paints. When dirty is set, paint first
 * reads the played voice and recomputes, which fills either the noise levels or the harmonics; it
 * then draws a curve or bars according to which of them it finds. Grid and data share one
 * SpectrumPlot, built from the view's size at each paint, so a resize needs no new analysis.
 */
#include "SpectrumView.h"

#include "editor/widgets/PlayedVoice.h"
#include "editor/widgets/LookAndFeelFs.h"
#include "editor/pages/LcdGlass.h"
#include "OperatorSpectrum.h"
#include "SpectrumPlot.h"
#include "processor/VORELProcessor.h"

namespace qx::fs::ui
{

namespace
{
    constexpr float lowHz = 50.0f, highHz = 12000.0f;
    constexpr float floorDb = -72.0f;
}

SpectrumView::SpectrumView (VORELProcessor& p) : proc (p), fft (opspectrum::noiseOrder)
{
}

void SpectrumView::recompute()
{
    // What plays: a skirt, coarse or fine stored out of range as its end.
    const auto voice = readPlayedVoice (proc, [] (const qx::fs::VoiceData& v) { return v; });
    const auto index = (size_t) std::clamp (op, 0, 7);
    // Both are emptied first, since paint takes a filled noise vector as the sign of an unvoiced
    // operator.
    harmonics.clear();
    noise.clear();
    if (unvoiced)
    {
        noise = opspectrum::unvoiced (voice.nops[index], fft);
    }
    else
    {
        auto partials = opspectrum::voiced (voice.ops[index]);
        fundamentalHz = partials.fundamentalHz;
        harmonics = std::move (partials.db);
    }
}

juce::String SpectrumView::title() const
{
    // The note of the analysis, named by the editor's one rule.
    static const auto note = noteNames (opspectrum::analysedNote, opspectrum::analysedNote)[0];
    return (unvoiced ? "N" : "V") + juce::String (op + 1) + " SPECTRUM AT " + note;
}

void SpectrumView::paint (juce::Graphics& g)
{
    drawLcdGlass (g, getLocalBounds());
    if (dirty)
    {
        dirty = false;
        recompute();
    }

    const SpectrumPlot plot ((float) getWidth(), (float) getHeight(), lowHz, highHz);
    drawFrequencyGrid (g, plot, juce::Colour (0x261c290bu), juce::Colour (0x8c1c290bu));

    const auto ink = juce::Colour (col::ink);
    g.setColour (ink);
    // What was computed last is drawn, whichever side the title now names.
    if (! noise.empty())
    {
        juce::Path curve;
        bool started = false;
        for (size_t j = 0; j < noise.size(); ++j)
        {
            const auto hz = (float) ((double) j * opspectrum::noiseBinHz);
            // The plot's x does not clamp, so bins outside the axis are dropped; the first one
            // kept is bin 9, at 52.7 Hz.
            if (hz < lowHz || hz > highHz)
                continue;
            // A level of -36 dB over the floor of -72 is 0.5, half way down the plot; anything
            // below the floor lies on the bottom line.
            const juce::Point<float> at (plot.x (hz), plot.y (noise[j] / floorDb));
            if (started)
                curve.lineTo (at);
            else
                curve.startNewSubPath (at);
            started = true;
        }
        g.strokePath (curve, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    else
    {
        // Index 0 holds no harmonic. No upper limit is tested, as the analysis stops at 12 kHz,
        // where this axis ends.
        for (size_t h = 1; h < harmonics.size(); ++h)
        {
            const float hz = fundamentalHz * (float) h;
            if (hz < lowHz)
                continue; // below the plot
            const float x = plot.x (hz);
            const float top = plot.y (harmonics[h] / floorDb);
            g.fillRect (juce::Rectangle<float> (x - 1.5f, top, 3.0f, plot.bottom - top));
        }
    }

    dotText (g, title(), 10.0f, 8.0f, 1.6f, ink, false, 999);
}

} // namespace qx::fs::ui
