/*
 * Turns a stretch of samples into eight band powers: the constructor fixes the window and each
 * band's bin range, and each measurement windows, zero-pads, transforms and averages. Measurements
 * share the sample and spectrum buffers, so one meter must not measure on two threads at once.
 */
#include "processor/analysis/NoiseBands.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qx::fs
{

namespace
{
// Band b lies between BANDS[b] and BANDS[b + 1].
const std::array<float, 9>& bandEdges()
{
    static constexpr std::array<float, 9> BANDS { 1500.0f, 2200.0f, 3000.0f, 4000.0f, 5200.0f,
                                                  6600.0f, 8200.0f, 10500.0f, 14000.0f };
    return BANDS;
}
} // namespace

NoiseBandMeter::NoiseBandMeter (float sampleRate, int frameLength)
    : window ((size_t) std::clamp (frameLength, 0, fftSize)),
      samples ((size_t) fftSize), transform (fftSize)
{
    const auto m = window.size();
    for (size_t k = 0; k < m; ++k)
        window[k] = m > 1 ? (float) (0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * (double) k / (double) (m - 1)))
                          : 1.0f;

    const auto& edges = bandEdges();
    for (size_t b = 0; b < 8; ++b)
    {
        // Both edges truncate alike, so neighbouring bands share no bin: at 44100 Hz band 0 takes
        // bins 69 to 101 and band 1 starts at 102. At 16000 Hz band 6 would start at 1049, past
        // the end capped at 1024, and so stays empty.
        firstBin[b] = (int) (edges[b] / sampleRate * (float) fftSize);
        endBin[b] = std::min ((int) (edges[b + 1] / sampleRate * (float) fftSize), fftSize / 2);
    }
}

std::array<double, 8> NoiseBandMeter::measure (const float* recording, std::size_t count, std::size_t start)
{
    // Clears what a longer frame left behind when this one is cut short by the recording's end.
    std::fill (samples.begin(), samples.end(), 0.0);
    // Testing start first keeps the unsigned difference from wrapping.
    const size_t available = start < count ? std::min (window.size(), count - start) : 0;
    for (size_t k = 0; k < available; ++k)
        samples[k] = (double) (recording[start + k] * window[k]);

    transform.forward (samples.data(), spectrum);

    std::array<double, 8> power {};
    for (size_t b = 0; b < 8; ++b)
    {
        // A band above half the rate reports zero power.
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
