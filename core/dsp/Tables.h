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

    // The one instance, built on first use under the language's thread-safe
    // static initialisation. Inline so a tick pays only the guard check.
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
        if (frac < 0.0f) // truncation went up for a negative phase
        {
            --i;
            frac += 1.0f;
        }
        i &= sineSize - 1;
        return sine[i] + (sine[i + 1] - sine[i]) * frac;
    }

    // Window k (clamped to 0..15) at progress e, clamped to 0..1 (NaN reads
    // as 0), linearly interpolated.
    float windowAt (int k, float e) const noexcept
    {
        k = k < 0 ? 0 : (k >= numWindows ? numWindows - 1 : k);
        if (! (e > 0.0f)) // also NaN
            e = 0.0f;
        if (e > 1.0f)
            e = 1.0f;
        const float x = e * static_cast<float> (windowSize);
        const int i = static_cast<int> (x);
        const float* w = window[k];
        return w[i] + (w[i + 1] - w[i]) * (x - static_cast<float> (i));
    }

private:
    Tables() noexcept;
};

} // namespace qx::fs
