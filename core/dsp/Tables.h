#pragma once

#include <cmath>

// The lookup tables every oscillator reads: one sine cycle and sixteen grain
// windows of different steepness. Built once, on first use, and never
// changed, so any thread may read them without synchronisation.

namespace qx::fs
{

struct Tables
{
    static constexpr int sineSize = 2048;   // points per cycle; one guard point follows
    static constexpr int windowSize = 512;  // points per window; two guard points follow
    static constexpr int numWindows = 16;

    // sin(2 pi i / 2048) for i = 0..2048.
    float sine[sineSize + 1];
    // Table k: sin(pi * min(j / 512, 1))^power[k] for j = 0..513.
    float window[numWindows][windowSize + 2];
    // Tables 0..7 rise as 2 * sqrt(2)^k (the formant skirts), tables 8..15
    // as 2 * 2^(k - 8) (the harmonic forms); 0 and 8 are both sin^2.
    float power[numWindows];

    // The same tables laid out for the oscillators' interpolation: each point
    // with its step to the next one (computed exactly as the lookups would),
    // so one lookup is one 8-byte load, also for the voice groups' gathers.
    struct Point
    {
        float value, step;
    };
    Point sinePoints[sineSize];
    Point windowPoints[numWindows][windowSize + 1];

    // The one instance, built on first use under the language's thread-safe
    // static initialisation. Loops take it once, outside, and pass it on.
    static const Tables& get() noexcept
    {
        static const Tables instance;
        return instance;
    }

    // Linearly interpolated sin(2 pi x) of a phase in cycles. A non-finite
    // or huge phase (|x| > 1e6, where a float has no fraction left) reads as 0.
    float sineAt (float x) const noexcept
    {
        if (! (std::abs (x) <= 1.0e6f)) // also NaN
            x = 0.0f;
        // Scaling by 2048 is exact, and |u| < 2^31 after the check above.
        const float u = x * static_cast<float> (sineSize);
        int i = static_cast<int> (u);
        float frac = u - static_cast<float> (i);
        // Truncation went up for a negative phase: one point down.
        const bool up = frac < 0.0f;
        i -= up ? 1 : 0;
        frac = up ? frac + 1.0f : frac;
        const Point& p = sinePoints[i & (sineSize - 1)];
        return p.value + p.step * frac;
    }

    // Window k (clamped to 0..15) at progress e, clamped to 0..1 (NaN reads
    // as 0), linearly interpolated.
    float windowAt (int k, float e) const noexcept
    {
        k = k < 0 ? 0 : (k >= numWindows ? numWindows - 1 : k);
        return windowBelowOne (k, e > 1.0f ? 1.0f : e);
    }

    // Window k (0..15) at progress e, which the caller knows is at most 1: a
    // grain's, which ends there. Below 0 (or NaN) reads as 0.
    float windowBelowOne (int k, float e) const noexcept
    {
        const float x = (e > 0.0f ? e : 0.0f) * static_cast<float> (windowSize);
        const int i = static_cast<int> (x);
        const Point& p = windowPoints[k][i];
        return p.value + p.step * (x - static_cast<float> (i));
    }

private:
    Tables() noexcept;
};

} // namespace qx::fs
