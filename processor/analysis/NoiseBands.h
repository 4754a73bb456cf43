#pragma once

#include "processor/analysis/RealFft.h"

#include <array>
#include <complex>
#include <cstddef>
#include <vector>

// The unvoiced part of a recording: the mean power in eight fixed bands
// between 1.5 and 14 kHz, measured per frame at the recording's own rate.

namespace qx::fs
{

class NoiseBandMeter
{
public:
    static constexpr int fftSize = 2048;

    // frameLength samples at sampleRate go into each measurement (at most
    // fftSize); the rest of the transform is zero.
    NoiseBandMeter (float sampleRate, int frameLength);

    // Mean squared magnitude per bin of each band, for the Hann-windowed
    // samples from start on; samples past the end count as zero.
    std::array<double, 8> measure (const float* recording, std::size_t count, std::size_t start);

    // Geometric centre of each band in Hz.
    static std::array<float, 8> centres();

private:
    std::vector<float> window;
    std::vector<double> samples;
    RealFft transform;
    std::vector<std::complex<double>> spectrum;
    std::array<int, 8> firstBin {}, endBin {};
};

} // namespace qx::fs
