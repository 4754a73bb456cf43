#pragma once

#include "core/effects/Effects.h"

#include "core/support/LevelMeasure.h"
#include "core/support/Spectrum.h"

#include <cmath>
#include <numbers>
#include <vector>

// Renders stereo signals through a freshly prepared effects chain, in the
// 256-sample chunks the block processing uses.

namespace fxtest
{

struct Stereo
{
    std::vector<float> l, r;
};

// Every stage off: Thru, no variation, no reverb, flat shelves.
inline qx::fs::FxParams plain()
{
    qx::fs::FxParams p;
    p.ins_type = 0;
    p.var_type = 0;
    p.rev_type = 0;
    p.var_send = 0.0f;
    p.rev_send = 0.0f;
    p.eq_low = 0.0f;
    p.eq_high = 0.0f;
    return p;
}

inline Stereo silence (double seconds, double fs)
{
    const auto n = (std::size_t) (seconds * fs);
    return { std::vector<float> (n), std::vector<float> (n) };
}

inline Stereo sine (double hz, float amplitude, double seconds, double fs)
{
    auto s = silence (seconds, fs);
    for (std::size_t i = 0; i < s.l.size(); ++i)
        s.l[i] = s.r[i] = amplitude * (float) std::sin (2.0 * std::numbers::pi * hz * (double) i / fs);
    return s;
}

inline void run (qx::fs::Effects& fx, Stereo& s, const qx::fs::FxParams& p)
{
    for (std::size_t at = 0; at < s.l.size(); at += qx::fs::Effects::maxBlock)
    {
        const auto n = std::min<std::size_t> (qx::fs::Effects::maxBlock, s.l.size() - at);
        fx.process (s.l.data() + at, s.r.data() + at, (int) n, p);
    }
}

inline Stereo render (const qx::fs::FxParams& p, Stereo s, double fs = 48000.0)
{
    qx::fs::Effects fx;
    fx.prepare ((float) fs);
    run (fx, s, p);
    return s;
}

// Amplitude of the tone at hz in x[from, from + count).
inline double toneLevel (const std::vector<float>& x, std::size_t from, std::size_t count, double hz, double fs)
{
    const std::vector<float> part (x.begin() + (std::ptrdiff_t) from, x.begin() + (std::ptrdiff_t) (from + count));
    return vorel::test::toneAmplitude (part, fs, hz);
}

inline float peak (const std::vector<float>& x, std::size_t from = 0)
{
    float m = 0.0f;
    for (std::size_t i = from; i < x.size(); ++i)
        m = std::max (m, std::abs (x[i]));
    return m;
}

// Full cycles of a slow modulation in an envelope: swings from well below its
// middle to well above it.
inline int modulationCycles (const std::vector<double>& env)
{
    const auto [lo, hi] = std::minmax_element (env.begin(), env.end());
    const double mid = (*lo + *hi) / 2, band = 0.25 * (*hi - *lo);
    int cycles = 0;
    bool below = env.front() < mid;
    for (const double e : env)
    {
        if (below && e > mid + band)
        {
            ++cycles;
            below = false;
        }
        else if (! below && e < mid - band)
            below = true;
    }
    return cycles;
}

} // namespace fxtest
