#pragma once

#include <complex>
#include <vector>

// The forward Fourier transform of real input, unscaled, for a fixed power of
// two size: the input is packed into a complex transform of half the size,
// whose twiddle factors and bit-reversed order are made once.

namespace qx::fs
{

class RealFft
{
public:
    explicit RealFft (int size);

    int size() const noexcept { return n; }

    // input: size() samples; spectrum: bins 0 to size() / 2.
    void forward (const double* input, std::vector<std::complex<double>>& spectrum);

private:
    int n;
    std::vector<int> reversed;                  // bit-reversed index of each packed sample
    std::vector<double> twiddleRe, twiddleIm;  // exp (-i pi j / span) of every stage
    std::vector<double> unpackRe, unpackIm;    // exp (-2 pi i k / n), k <= n / 2
    std::vector<double> packedRe, packedIm;
};

} // namespace qx::fs
