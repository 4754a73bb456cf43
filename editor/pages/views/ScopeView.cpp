#include "ScopeView.h"

#include "editor/widgets/LookAndFeelFs.h"
#include "editor/pages/LcdGlass.h"
#include "SpectrumPlot.h"
#include "processor/VORELProcessor.h"

#include <algorithm>
#include <cmath>

namespace qx::fs::ui
{

namespace
{
    constexpr int timerHz = 20;
    constexpr float lowHz = 40.0f, highHz = 16000.0f;
    constexpr float topDb = -6.0f, floorDb = -90.0f;
    constexpr float silentDb = -89.0f;
    constexpr float rise = 0.6f, fall = 0.18f;
    // A Hann window over 4096 points has a gain of 0.5, and a sine of
    // amplitude 1 gives a bin of 4096 / 2: a full-scale sine reads 0 dB.
    constexpr float fullScaleBin = 0.5f * (float) ScopeView::size / 2.0f;
}

static_assert (ScopeView::size == VORELProcessor::scopeSize, "the view reads the whole scope ring");

ScopeView::ScopeView (VORELProcessor& p) : proc (p)
{
    for (size_t i = 0; i < window.size(); ++i)
        window[i] = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) (size - 1));

    stackLayers (*this, staticLayer, [this] (juce::Graphics& g) { paintStatic (g); }, liveLayer,
                 [this] (juce::Graphics& g) { paintLive (g); });
    startTimerHz (timerHz);
}

SpectrumPlot ScopeView::plot() const
{
    return SpectrumPlot ((float) getWidth(), (float) getHeight(), lowHz, highHz);
}

void ScopeView::resized()
{
    staticLayer.setBounds (getLocalBounds());
    liveLayer.setBounds (getLocalBounds());
}

void ScopeView::timerCallback()
{
    // Once audio stopped nothing sounds: the last samples it left in the
    // ring are no output any more.
    if (! proc.isAudioRunning())
    {
        comeToRest();
        return;
    }

    // The oldest sample first; samples the audio thread overwrites while
    // they are read show up in the next frame.
    const int start = proc.scopeWritePos.load (std::memory_order_acquire);
    for (int i = 0; i < size; ++i)
        fftData[(size_t) i] = proc.scopeBuffer[(size_t) ((start + i) & (size - 1))].load (std::memory_order_relaxed)
                              * window[(size_t) i];
    std::fill (fftData.begin() + size, fftData.end(), 0.0f);
    fft.performFrequencyOnlyForwardTransform (fftData.data(), true);

    bool active = false;
    for (size_t k = 0; k < levels.size(); ++k)
    {
        const float target = 20.0f * std::log10 (fftData[k] / fullScaleBin + 1e-7f);
        auto& level = levels[k];
        level += (target - level) * (target > level ? rise : fall);
        // A NaN sample must not stick in the curve for good.
        level = std::isnan (level) ? floorDb : std::max (level, floorDb);
        active = active || level > silentDb;
    }

    if (! active)
    {
        comeToRest();
        return;
    }
    wasSilent = false;
    repaintPlot();
}

void ScopeView::comeToRest()
{
    // The last dB above the floor would still draw a line a few pixels high:
    // at rest the curve is gone.
    levels.fill (floorDb);
    if (! wasSilent)
        repaintPlot();
    wasSilent = true;
}

void ScopeView::repaintPlot()
{
    const auto p = plot();
    liveLayer.repaint (juce::Rectangle<int> (14, 28, juce::roundToInt (p.width) + 4, juce::roundToInt (p.height) + 4)
                           .getIntersection (liveLayer.getLocalBounds()));
}

void ScopeView::paintStatic (juce::Graphics& g)
{
    drawLcdGlass (g, getLocalBounds());
    drawFrequencyGrid (g, plot(), juce::Colour (0x211c290bu), juce::Colour (0x801c290bu));
    dotText (g, "OUTPUT SPECTRUM", 10.0f, 8.0f, 1.6f, juce::Colour (col::ink), false, 999);
}

void ScopeView::paintLive (juce::Graphics& g)
{
    if (wasSilent)
        return;
    const auto p = plot();
    double rate = proc.getSampleRate();
    if (! (rate > 0.0))
        rate = 48000.0;

    curve.clear();
    filled.clear();
    bool started = false;
    float lastX = 0.0f;
    for (int k = 2; k < bins; ++k)
    {
        const float hz = (float) ((double) k * rate / size);
        if (hz < lowHz)
            continue;
        if (hz > highHz)
            break;
        const float x = p.x (hz);
        const float y = p.y ((levels[(size_t) k] - topDb) / (floorDb - topDb));
        if (! started)
        {
            curve.startNewSubPath (x, p.bottom);
            filled.startNewSubPath (x, p.bottom);
            started = true;
        }
        curve.lineTo (x, y);
        filled.lineTo (x, y);
        lastX = x;
    }
    if (! started)
        return;

    filled.lineTo (lastX, p.bottom);
    filled.closeSubPath();
    g.setColour (juce::Colour (0x291c290bu));
    g.fillPath (filled);
    g.setColour (juce::Colour (col::ink));
    g.strokePath (curve, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

} // namespace qx::fs::ui
