#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

// Vowel-like test recordings with a known truth: glottal pulses at a known,
// slowly varying pitch through resonators at known formants and bandwidths
// (the classic cascade formant synthesiser), with the -6 dB per octave tilt of
// a voice at the lips, optional jitter and white noise.

namespace testsignal
{

struct Resonance
{
    double freq;
    double bandwidth;
};

struct VoiceShape
{
    double sampleRate = 44100;
    double seconds = 1;
    double pitch = 120;   // mean pitch in Hz
    double drift = 0;     // slow pitch swing, a fraction of the pitch either way
    double jitter = 0;    // local jitter: mean change from one period to the next over the mean period
    double snrDb = std::numeric_limits<double>::infinity(); // white noise this far below the voice
    std::vector<Resonance> formants;
    std::uint32_t seed = 12345;
    bool flat = false;               // pulses with no tilt: every harmonic as strong up to the formants
    std::vector<Resonance> glideTo {}; // formants glided to, each from its own in formants
    double glideStart = 0;           // seconds
    double glideSeconds = 0;
};

// Average formants of men's /a/, /i/ and /u/ and of women's, with typical
// bandwidths: a low voice sings the first, higher voices the second.
inline const std::vector<Resonance> lowA { { 730, 90 }, { 1090, 110 }, { 2440, 170 }, { 3400, 250 } };
inline const std::vector<Resonance> lowI { { 270, 60 }, { 2290, 100 }, { 3010, 170 }, { 3700, 250 } };
inline const std::vector<Resonance> lowU { { 300, 70 }, { 870, 90 }, { 2240, 150 }, { 3300, 250 } };
inline const std::vector<Resonance> highA { { 850, 100 }, { 1220, 120 }, { 2810, 180 }, { 4000, 280 } };
inline const std::vector<Resonance> highI { { 310, 70 }, { 2790, 120 }, { 3310, 190 }, { 4200, 280 } };
inline const std::vector<Resonance> highU { { 370, 80 }, { 950, 100 }, { 2670, 170 }, { 3900, 280 } };

// The pitch swing is one slow sine, as in a held note that wavers.
inline constexpr double driftRateHz = 0.7;

// The pitch the voice sings at a moment (jitter aside, which averages out).
inline double pitchAt (const VoiceShape& v, double seconds)
{
    return v.pitch * (1.0 + v.drift * std::sin (2.0 * std::numbers::pi * driftRateHz * seconds));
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

namespace detail
{
    // A band-limited pulse at a fractional instant (a Hann-windowed sinc), so
    // that the period is exact and not rounded to whole samples.
    inline void addPulse (std::vector<double>& signal, double at)
    {
        constexpr int half = 16;
        const auto centre = (std::ptrdiff_t) std::floor (at);
        for (std::ptrdiff_t i = centre - half + 1; i <= centre + half; ++i)
        {
            if (i < 0 || i >= (std::ptrdiff_t) signal.size())
                continue;
            const double x = (double) i - at;
            const double sinc = std::abs (x) < 1e-12 ? 1.0 : std::sin (std::numbers::pi * x) / (std::numbers::pi * x);
            const double window = 0.5 + 0.5 * std::cos (std::numbers::pi * x / half);
            signal[(size_t) i] += sinc * window;
        }
    }

    // One resonance of unit gain at 0 Hz, applied in place; it moves in a
    // straight line from `from` to `to` over the seconds [start, start + length).
    inline void resonate (std::vector<double>& signal, const Resonance& from, const Resonance& to, double start,
                          double length, double sampleRate)
    {
        double y1 = 0.0, y2 = 0.0, b = 0.0, c = 0.0, at = -1.0;
        for (size_t i = 0; i < signal.size(); ++i)
        {
            const double t = length > 0.0 ? std::clamp (((double) i / sampleRate - start) / length, 0.0, 1.0) : 0.0;
            if (t != at)
            {
                at = t;
                const double freq = from.freq + t * (to.freq - from.freq);
                const double bandwidth = from.bandwidth + t * (to.bandwidth - from.bandwidth);
                c = -std::exp (-2.0 * std::numbers::pi * bandwidth / sampleRate);
                b = 2.0 * std::exp (-std::numbers::pi * bandwidth / sampleRate) * std::cos (2.0 * std::numbers::pi * freq / sampleRate);
            }
            const double y = (1.0 - b - c) * signal[i] + b * y1 + c * y2;
            y2 = y1;
            y1 = y;
            signal[i] = y;
        }
    }
} // namespace detail

inline std::vector<float> voice (const VoiceShape& v)
{
    const auto count = (size_t) (v.sampleRate * v.seconds);
    std::vector<double> signal (count, 0.0);

    // Each period is the present pitch's, stretched by up to +-1.5 times the
    // jitter: uniform deviations differ from one period to the next by two
    // thirds of their range on average.
    std::uint32_t seed = v.seed;
    const auto uniform = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (double) (seed >> 8) / 8388608.0 - 1.0;
    };
    for (double t = 0.0; t * v.sampleRate < (double) count;)
    {
        detail::addPulse (signal, t * v.sampleRate);
        t += (1.0 + 1.5 * v.jitter * uniform()) / pitchAt (v, t);
    }

    // Glottal roll-off (two poles at 100 Hz, -12 dB/oct) and lip radiation
    // (a difference, +6 dB/oct): -6 dB/oct above 100 Hz and no DC.
    const double pole = std::exp (-2.0 * std::numbers::pi * 100.0 / v.sampleRate);
    double g1 = 0.0, g2 = 0.0, previous = 0.0;
    for (auto& s : signal)
    {
        if (v.flat)
            break;
        g1 = (1.0 - pole) * s + pole * g1;
        g2 = (1.0 - pole) * g1 + pole * g2;
        s = g2 - previous;
        previous = g2;
    }

    for (size_t k = 0; k < v.formants.size(); ++k)
        detail::resonate (signal, v.formants[k], k < v.glideTo.size() ? v.glideTo[k] : v.formants[k], v.glideStart,
                          v.glideSeconds, v.sampleRate);

    if (std::isfinite (v.snrDb))
    {
        double power = 0.0;
        for (double s : signal)
            power += s * s;
        // Uniform noise of amplitude A has an rms of A / sqrt (3).
        const double rms = std::sqrt (power / (double) std::max<size_t> (count, 1));
        const auto level = (float) (rms * std::pow (10.0, -v.snrDb / 20.0) * std::sqrt (3.0));
        const auto hiss = noise (count, level, v.seed + 1);
        for (size_t i = 0; i < count; ++i)
            signal[i] += hiss[i];
    }

    double peak = 1e-30;
    for (double s : signal)
        peak = std::max (peak, std::abs (s));
    std::vector<float> out (count);
    for (size_t i = 0; i < count; ++i)
        out[i] = (float) (0.5 * signal[i] / peak);
    return out;
}

// A steady vowel at one pitch, peaking at half of full scale.
inline std::vector<float> vowel (double sampleRate, double seconds, double pitch, const std::vector<Resonance>& formants)
{
    return voice ({ .sampleRate = sampleRate, .seconds = seconds, .pitch = pitch, .formants = formants });
}

} // namespace testsignal
