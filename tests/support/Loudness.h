#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <numbers>
#include <vector>

// Loudness as a listener hears it (ITU-R BS.1770): every channel K-weighted
// (a high shelf of +4 dB above about 1.5 kHz for the head, a high-pass at
// 38 Hz for how little the ear makes of the lowest bass), mean squares over
// 400 ms blocks every 100 ms, blocks below -70 LUFS and then those more than
// 10 LU below the rest left out. A bass and a pad at the same figure sound
// equally loud, which a plain RMS does not promise.

namespace vorel::test
{

namespace kweighting
{
    struct Biquad
    {
        double b0, b1, b2, a1, a2;
        double z1 = 0, z2 = 0;

        double tick (double x)
        {
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };

    // The two stages at any rate: the analogue prototypes whose bilinear
    // transform gives the recommendation's 48 kHz coefficients.
    inline Biquad shelf (double rate)
    {
        const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
        const double k = std::tan (std::numbers::pi * f0 / rate);
        const double vh = std::pow (10.0, gainDb / 20.0);
        const double vb = std::pow (vh, 0.4996667741545416);
        const double a0 = 1.0 + k / q + k * k;
        return { (vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
    }

    inline Biquad highPass (double rate)
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double k = std::tan (std::numbers::pi * f0 / rate);
        const double a0 = 1.0 + k / q + k * k;
        return { 1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
    }

    inline double toLufs (double meanSquare)
    {
        return meanSquare > 0.0 ? -0.691 + 10.0 * std::log10 (meanSquare) : -200.0;
    }
} // namespace kweighting

// Integrated loudness in LUFS of all channels (each weighted 1, as left and
// right are); -200 for silence or a buffer shorter than one block.
inline double integratedLoudness (const juce::AudioBuffer<float>& audio, double rate)
{
    using namespace kweighting;
    const int n = audio.getNumSamples();
    const int step = juce::roundToInt (0.1 * rate);
    const int blockSteps = 4;

    // Sum over the channels of the weighted power of each 100 ms step.
    std::vector<double> stepPower ((size_t) std::max (0, n / step), 0.0);
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        auto s = shelf (rate);
        auto h = highPass (rate);
        const float* x = audio.getReadPointer (ch);
        for (size_t k = 0; k < stepPower.size(); ++k)
            for (int i = 0; i < step; ++i)
            {
                const double y = h.tick (s.tick (x[(int) k * step + i]));
                stepPower[k] += y * y;
            }
    }

    std::vector<double> blocks;
    for (size_t k = 0; k + blockSteps <= stepPower.size(); ++k)
    {
        double sum = 0;
        for (int j = 0; j < blockSteps; ++j)
            sum += stepPower[k + (size_t) j];
        blocks.push_back (sum / (blockSteps * step));
    }

    const auto gatedMean = [&blocks] (double gateLufs) {
        double sum = 0;
        int count = 0;
        for (auto z : blocks)
            if (toLufs (z) > gateLufs)
            {
                sum += z;
                ++count;
            }
        return count > 0 ? sum / count : 0.0;
    };
    const double ungated = gatedMean (-70.0);
    if (ungated <= 0.0)
        return -200.0;
    return toLufs (gatedMean (toLufs (ungated) - 10.0));
}

} // namespace vorel::test
