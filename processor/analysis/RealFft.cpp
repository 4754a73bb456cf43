#include "processor/analysis/RealFft.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qx::fs
{

RealFft::RealFft (int size)
    : n (size), reversed ((size_t) (size / 2)), twiddle ((size_t) std::max (size / 4, 1)),
      unpack ((size_t) (size / 2 + 1)), packed ((size_t) (size / 2))
{
    const int half = n / 2;
    int bits = 0;
    while ((1 << bits) < half)
        ++bits;
    for (int i = 0; i < half; ++i)
    {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((i >> b) & 1) << (bits - 1 - b);
        reversed[(size_t) i] = r;
    }
    for (size_t k = 0; k < twiddle.size(); ++k)
        twiddle[k] = std::polar (1.0, -2.0 * std::numbers::pi * (double) k / half);
    for (size_t k = 0; k < unpack.size(); ++k)
        unpack[k] = std::polar (1.0, -2.0 * std::numbers::pi * (double) k / n);
}

void RealFft::forward (const double* input, std::vector<std::complex<double>>& spectrum)
{
    // The complex arithmetic is written out: std::complex's product guards
    // against infinities through a library call on every butterfly.
    const int half = n / 2;
    for (int i = 0; i < half; ++i)
        packed[(size_t) reversed[(size_t) i]] = { input[2 * i], input[2 * i + 1] };

    for (int length = 2; length <= half; length <<= 1)
    {
        const int span = length / 2;
        const int stride = half / length;
        for (int start = 0; start < half; start += length)
        {
            for (int j = 0; j < span; ++j)
            {
                const auto w = twiddle[(size_t) (j * stride)];
                auto& a = packed[(size_t) (start + j)];
                auto& b = packed[(size_t) (start + j + span)];
                const double vr = b.real() * w.real() - b.imag() * w.imag();
                const double vi = b.real() * w.imag() + b.imag() * w.real();
                b = { a.real() - vr, a.imag() - vi };
                a = { a.real() + vr, a.imag() + vi };
            }
        }
    }

    // Even and odd samples apart again: X[k] = E[k] + exp (-2 pi i k / n) O[k].
    spectrum.resize ((size_t) half + 1);
    for (int k = 0; k <= half; ++k)
    {
        const auto z = packed[(size_t) (k % half)];
        const auto zc = std::conj (packed[(size_t) ((half - k) % half)]);
        const double er = 0.5 * (z.real() + zc.real()), ei = 0.5 * (z.imag() + zc.imag());
        // O[k] = (z - zc) / (2i)
        const double orr = 0.5 * (z.imag() - zc.imag()), oi = -0.5 * (z.real() - zc.real());
        const auto w = unpack[(size_t) k];
        spectrum[(size_t) k] = { er + orr * w.real() - oi * w.imag(), ei + orr * w.imag() + oi * w.real() };
    }
}

} // namespace qx::fs
