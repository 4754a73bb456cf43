#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <functional>
#include <numbers>
#include <vector>

// Measurements on rendered audio for the tests: the amplitude of one
// frequency, a power spectrum and what can be read from it. Everything is
// computed in double precision under a Hann window.

namespace vorel::test
{

inline double hann (std::size_t k, std::size_t n)
{
    return 0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * static_cast<double> (k) / static_cast<double> (n - 1));
}

// Amplitude of the sinusoid at hz in x (1 for a full-scale partial).
inline double toneAmplitude (const std::vector<float>& x, double sampleRate, double hz)
{
    std::complex<double> sum;
    double weight = 0.0;
    const double w = 2.0 * std::numbers::pi * hz / sampleRate;
    for (std::size_t k = 0; k < x.size(); ++k)
    {
        const double h = hann (k, x.size());
        sum += static_cast<double> (x[k]) * h * std::polar (1.0, -w * static_cast<double> (k));
        weight += h;
    }
    return 2.0 * std::abs (sum) / weight;
}

inline double toDb (double gain)
{
    return 20.0 * std::log10 (gain + 1.0e-30);
}

// Renders n samples from a generator.
inline std::vector<float> render (std::size_t n, const std::function<float()>& next)
{
    std::vector<float> out (n);
    for (auto& s : out)
        s = next();
    return out;
}

// Power spectrum of the first 2^k samples of x (the largest power of two
// that fits), bins 0..N/2.
inline std::vector<double> powerSpectrum (const std::vector<float>& x)
{
    std::size_t n = 1;
    while (n * 2 <= x.size())
        n *= 2;
    std::vector<std::complex<double>> a (n);
    for (std::size_t k = 0; k < n; ++k)
        a[k] = static_cast<double> (x[k]) * hann (k, n);

    for (std::size_t i = 1, j = 0; i < n; ++i) // bit reversal
    {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1)
    {
        const auto step = std::polar (1.0, -2.0 * std::numbers::pi / static_cast<double> (len));
        for (std::size_t i = 0; i < n; i += len)
        {
            std::complex<double> w (1.0);
            for (std::size_t k = 0; k < len / 2; ++k, w *= step)
            {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }

    std::vector<double> p (n / 2 + 1);
    for (std::size_t k = 0; k < p.size(); ++k)
        p[k] = std::norm (a[k]);
    return p;
}

inline double binHz (const std::vector<double>& spectrum, double sampleRate)
{
    return sampleRate / static_cast<double> (2 * (spectrum.size() - 1));
}

// Frequency of the strongest bin above minHz, refined by a parabola through
// its neighbours' log power.
inline double peakFrequency (const std::vector<double>& p, double sampleRate, double minHz = 0.0)
{
    const double bin = binHz (p, sampleRate);
    std::size_t best = std::max<std::size_t> (1, static_cast<std::size_t> (minHz / bin));
    for (std::size_t k = best; k + 1 < p.size(); ++k)
        if (p[k] > p[best])
            best = k;
    if (best == 0 || best + 1 >= p.size())
        return static_cast<double> (best) * bin;
    const double a = std::log (p[best - 1] + 1e-300), b = std::log (p[best] + 1e-300), c = std::log (p[best + 1] + 1e-300);
    const double denom = a - 2.0 * b + c;
    const double shift = denom != 0.0 ? 0.5 * (a - c) / denom : 0.0;
    return (static_cast<double> (best) + shift) * bin;
}

// Power-weighted mean frequency between loHz and hiHz.
inline double centroid (const std::vector<double>& p, double sampleRate, double loHz, double hiHz)
{
    const double bin = binHz (p, sampleRate);
    double sum = 0.0, weighted = 0.0;
    for (std::size_t k = 0; k < p.size(); ++k)
    {
        const double f = static_cast<double> (k) * bin;
        if (f < loHz || f > hiHz)
            continue;
        sum += p[k];
        weighted += p[k] * f;
    }
    return sum > 0.0 ? weighted / sum : 0.0;
}

// Total power between loHz and hiHz.
inline double bandPower (const std::vector<double>& p, double sampleRate, double loHz, double hiHz)
{
    const double bin = binHz (p, sampleRate);
    double sum = 0.0;
    for (std::size_t k = 0; k < p.size(); ++k)
    {
        const double f = static_cast<double> (k) * bin;
        if (f >= loHz && f <= hiHz)
            sum += p[k];
    }
    return sum;
}

} // namespace vorel::test
