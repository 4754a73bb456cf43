#include "processor/analysis/NoiseBands.h"

#include "processor/analysis/ComplexProduct.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qx::fs
{

namespace
{
using Complex = std::complex<double>;

// Band b lies between BANDS[b] and BANDS[b + 1].
const std::array<float, 9>& bandEdges()
{
    static constexpr std::array<float, 9> BANDS { 1500.0f, 2200.0f, 3000.0f, 4000.0f, 5200.0f,
                                                  6600.0f, 8200.0f, 10500.0f, 14000.0f };
    return BANDS;
}

// In-place forward transform, unscaled; the size is a power of two.
void forwardTransform (std::vector<Complex>& x)
{
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (x[i], x[j]);
    }

    for (size_t length = 2; length <= n; length <<= 1)
    {
        const double angle = -2.0 * std::numbers::pi / (double) length;
        const Complex step (std::cos (angle), std::sin (angle));
        const size_t half = length / 2;
        for (size_t i = 0; i < n; i += length)
        {
            Complex w (1.0, 0.0);
            for (size_t j = 0; j < half; ++j)
            {
                const Complex u = x[i + j];
                const Complex v = complexProduct (x[i + j + half], w);
                x[i + j] = u + v;
                x[i + j + half] = u - v;
                w = complexProduct (w, step);
            }
        }
    }
}
} // namespace

NoiseBandMeter::NoiseBandMeter (float sampleRate, int frameLength)
    : window ((size_t) std::clamp (frameLength, 0, fftSize)),
      spectrum ((size_t) fftSize)
{
    const auto m = window.size();
    for (size_t k = 0; k < m; ++k)
        window[k] = m > 1 ? (float) (0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * (double) k / (double) (m - 1)))
                          : 1.0f;

    const auto& edges = bandEdges();
    for (size_t b = 0; b < 8; ++b)
    {
        firstBin[b] = (int) (edges[b] / sampleRate * (float) fftSize);
        endBin[b] = std::min ((int) (edges[b + 1] / sampleRate * (float) fftSize), fftSize / 2);
    }
}

std::array<double, 8> NoiseBandMeter::measure (const float* samples, std::size_t count, std::size_t start)
{
    std::fill (spectrum.begin(), spectrum.end(), Complex {});
    const size_t available = start < count ? std::min (window.size(), count - start) : 0;
    for (size_t k = 0; k < available; ++k)
        spectrum[k] = Complex ((double) (samples[start + k] * window[k]), 0.0);

    forwardTransform (spectrum);

    std::array<double, 8> power {};
    for (size_t b = 0; b < 8; ++b)
    {
        if (endBin[b] <= firstBin[b])
            continue;
        double sum = 0.0;
        for (int i = firstBin[b]; i < endBin[b]; ++i)
            sum += std::norm (spectrum[(size_t) i]);
        power[b] = sum / std::max (1, endBin[b] - firstBin[b]);
    }
    return power;
}

std::array<float, 8> NoiseBandMeter::centres()
{
    const auto& edges = bandEdges();
    std::array<float, 8> c {};
    for (size_t b = 0; b < 8; ++b)
        c[b] = std::sqrt (edges[b] * edges[b + 1]);
    return c;
}

} // namespace qx::fs
