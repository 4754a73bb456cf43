#pragma once

#include "Layer.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class VORELProcessor;

namespace qx::fs::ui
{

struct SpectrumPlot;

// "OUTPUT SPECTRUM": twenty times a second the last 4096 output samples of
// the processor's scope ring, windowed, transformed and smoothed over time,
// drawn as a filled curve from 40 Hz to 16 kHz. The glass, grid and labels
// are buffered in the static layer; the timer repaints only the plot of the
// live layer. Once no bin is above -89 dB, or the audio stopped, the view
// rests: the curve is taken away whole, and nothing is repainted until a
// bin rises again. Nothing is allocated per tick.
class ScopeView : public juce::Component, public juce::Timer
{
public:
    static constexpr int order = 12;
    static constexpr int size = 1 << order;
    static constexpr int bins = size / 2;

    explicit ScopeView (VORELProcessor& proc);

    void resized() override;
    void timerCallback() override;

    VORELProcessor& proc;
    juce::dsp::FFT fft { order };
    std::array<float, 2 * size> fftData {}; // windowed samples in, bin magnitudes out
    std::array<float, bins> levels {};      // smoothed dB per bin
    bool wasSilent = false; // at rest: every level at the floor, no curve drawn
    Layer staticLayer;
    Layer liveLayer;

private:
    SpectrumPlot plot() const;
    void paintStatic (juce::Graphics& g);
    void paintLive (juce::Graphics& g);
    void comeToRest();
    void repaintPlot();

    std::array<float, size> window {};
    juce::Path curve, filled; // rebuilt in place every frame
};

} // namespace qx::fs::ui
