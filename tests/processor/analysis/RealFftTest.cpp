#include "processor/analysis/RealFft.h"
#include "tests/support/SyntheticVoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

// The transform against the Fourier sum written out, for every size the
// analysis uses and the smallest ones, on noise (every bin matters).
TEST (RealFft, MatchesTheDirectSum)
{
    for (const int size : { 2, 4, 8, 16, 256, 1024, 2048 })
    {
        SCOPED_TRACE (size);
        const auto noise = testsignal::noise ((size_t) size, 1.0f, (std::uint32_t) size);
        const std::vector<double> input (noise.begin(), noise.end());
        qx::fs::RealFft fft (size);
        std::vector<std::complex<double>> spectrum;
        fft.forward (input.data(), spectrum);
        ASSERT_EQ (spectrum.size(), (size_t) size / 2 + 1);

        double worst = 0.0;
        for (int k = 0; k <= size / 2; ++k)
        {
            std::complex<double> sum;
            for (int i = 0; i < size; ++i)
                sum += input[(size_t) i] * std::polar (1.0, -2.0 * std::numbers::pi * k * i / size);
            worst = std::max (worst, std::abs (sum - spectrum[(size_t) k]));
        }
        EXPECT_LT (worst, 1e-9 * size);
    }
}
