#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

// Vowel-like test recordings: a pulse train at a known pitch through
// resonators at known formants (the classic cascade formant synthesiser), with
// the -6 dB per octave tilt of a voice at the lips.

namespace testsignal
{

struct Resonance
{
    double freq;
    double bandwidth;
};

inline std::vector<float> vowel (double sampleRate, double seconds, double pitch, const std::vector<Resonance>& formants)
{
    const auto count = (size_t) (sampleRate * seconds);
    std::vector<double> signal (count, 0.0);

    double phase = 1.0; // a pulse on the first sample
    for (auto& s : signal)
    {
        if (phase >= 1.0)
        {
            phase -= 1.0;
            s = 1.0;
        }
        phase += pitch / sampleRate;
    }

    // Glottal roll-off (-12 dB/oct) with lip radiation (+6 dB/oct) leaves one
    // pole near 0 Hz.
    double tilt = 0.0;
    for (auto& s : signal)
        s = tilt = s + 0.97 * tilt;

    for (const auto& f : formants)
    {
        const double c = -std::exp (-2.0 * std::numbers::pi * f.bandwidth / sampleRate);
        const double b = 2.0 * std::exp (-std::numbers::pi * f.bandwidth / sampleRate)
                       * std::cos (2.0 * std::numbers::pi * f.freq / sampleRate);
        const double a = 1.0 - b - c;
        double y1 = 0.0, y2 = 0.0;
        for (auto& s : signal)
        {
            const double y = a * s + b * y1 + c * y2;
            y2 = y1;
            y1 = y;
            s = y;
        }
    }

    double peak = 1e-30;
    for (double s : signal)
        peak = std::max (peak, std::abs (s));
    std::vector<float> out (count);
    for (size_t i = 0; i < count; ++i)
        out[i] = (float) (0.5 * signal[i] / peak);
    return out;
}

// Uniform white noise in [-level, level] from a fixed seed.
inline std::vector<float> noise (size_t count, float level, std::uint32_t seed = 12345)
{
    std::vector<float> out (count);
    for (auto& s : out)
    {
        seed = seed * 1664525u + 1013904223u;
        s = level * ((float) (seed >> 8) / 8388608.0f - 1.0f);
    }
    return out;
}

} // namespace testsignal
