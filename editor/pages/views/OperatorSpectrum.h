#pragma once

#include "core/model/VoiceData.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace qx::fs::ui
{

// The spectrum of one operator sounding alone at A2 (220 Hz), rendered at
// 48 kHz by the engine's own operator code with the set-up the engine gives
// it at that note; no envelope, detune or note scaling.
namespace opspectrum
{
    inline constexpr double sampleRate = 48000.0;
    inline constexpr int analysedNote = 57; // A2, 220 Hz
    inline constexpr double noteHz = 220.0;
    // The partials shown: up to the view's top frequency, and no more than
    // a transform of the analysed samples tells apart.
    inline constexpr double highestHz = 12000.0;
    inline constexpr int maxHarmonics = 512;
    // The noise analysis: a transform of 8192 points, 5.859375 Hz a bin.
    inline constexpr int noiseOrder = 13;
    inline constexpr int noiseBins = (1 << noiseOrder) / 2;
    inline constexpr double noiseBinHz = sampleRate / (1 << noiseOrder);

    // A voiced operator's partials: its output repeats fundamentalHz times a
    // second (its own frequency, fixed or a ratio of the note, or for the
    // formant form the note's grain rate), so it sounds on the harmonics of
    // that frequency alone.
    struct Partials
    {
        float fundamentalHz = 0.0f;
        // dB of harmonic h at index h, up to highestHz, 0 dB for a
        // full-scale partial; index 0 stays -120.
        std::vector<float> db;

        float hz (size_t h) const { return fundamentalHz * (float) h; }
    };
    Partials voiced (const qx::fs::VoicedOp& op);

    // noiseBins levels in dB below the loudest bin, smoothed across
    // frequency; fft must be of noiseOrder.
    std::vector<float> unvoiced (const qx::fs::UnvoicedOp& op, const juce::dsp::FFT& fft);
} // namespace opspectrum

} // namespace qx::fs::ui
