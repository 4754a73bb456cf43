#pragma once

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class VORELProcessor;

namespace qx::fs::ui
{

// The spectrum of the edit voice's operator op sounding alone at A2 (220 Hz,
// named as everywhere with MIDI 60 as C3): a voiced operator as bars on the
// harmonics of the frequency it repeats at (its own, fixed or a ratio of the
// note, so a fixed 300 Hz sine is one bar at 300 Hz), an unvoiced one as a
// curve, from 50 Hz to 12 kHz. The owner sets op, unvoiced and dirty and
// repaints; the next paint recomputes, later paints redraw what was kept.
class SpectrumView : public juce::Component
{
public:
    explicit SpectrumView (VORELProcessor& proc);

    void paint (juce::Graphics& g) override;
    // "V3 SPECTRUM AT A2": the side, the operator and the note analysed.
    juce::String title() const;

    int op = 0;
    bool unvoiced = false;
    VORELProcessor& proc;
    bool dirty = true;
    float fundamentalHz = 0.0f;   // of the voiced operator's harmonics
    std::vector<float> harmonics; // dB of harmonic h of fundamentalHz at index h
    std::vector<float> noise;     // dB below the loudest bin, 5.86 Hz a bin

private:
    void recompute();

    juce::dsp::FFT fft;
};

} // namespace qx::fs::ui
