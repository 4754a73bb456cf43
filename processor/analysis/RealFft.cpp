#include "processor/analysis/RealFft.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qx::fs
{

RealFft::RealFft (int size)
    : n (size), reversed ((size_t) (size / 2)), twiddleRe ((size_t) std::max (size / 2, 2)), twiddleIm ((size_t) std::max (size / 2, 2)),
      unpackRe ((size_t) (size / 2 + 1)), unpackIm ((size_t) (size / 2 + 1)), packedRe ((size_t) (size / 2)), packedIm ((size_t) (size / 2))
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
    // Stage by stage, each stage's factors side by side: the stage of span s
    // (butterflies of length 2 s, s from 2 on) starts at s - 2.
    for (int span = 2; span < half; span <<= 1)
    {
        for (int j = 0; j < span; ++j)
        {
            const double angle = -std::numbers::pi * (double) j / span;
            twiddleRe[(size_t) (span - 2 + j)] = std::cos (angle);
            twiddleIm[(size_t) (span - 2 + j)] = std::sin (angle);
        }
    }
    for (size_t k = 0; k < unpackRe.size(); ++k)
    {
        unpackRe[k] = std::cos (-2.0 * std::numbers::pi * (double) k / n);
        unpackIm[k] = std::sin (-2.0 * std::numbers::pi * (double) k / n);
    }
}

void RealFft::forward (const double* input, std::vector<std::complex<double>>& spectrum)
{
    // Real and imaginary parts apart and the complex arithmetic written out,
    // so that the butterflies of a stage vectorise.
    const int half = n / 2;
    double* re = packedRe.data();
    double* im = packedIm.data();
    for (int i = 0; i < half; ++i)
    {
        re[reversed[(size_t) i]] = input[2 * i];
        im[reversed[(size_t) i]] = input[2 * i + 1];
    }

    for (int start = 0; start + 1 < half; start += 2)
    {
        const double ar = re[start], ai = im[start];
        re[start] = ar + re[start + 1];
        im[start] = ai + im[start + 1];
        re[start + 1] = ar - re[start + 1];
        im[start + 1] = ai - im[start + 1];
    }
    for (int length = 4; length <= half; length <<= 1)
    {
        const int span = length / 2;
        const double* wRe = twiddleRe.data() + span - 2;
        const double* wIm = twiddleIm.data() + span - 2;
        for (int start = 0; start < half; start += length)
        {
            double* ar = re + start;
            double* ai = im + start;
            double* br = ar + span;
            double* bi = ai + span;
            for (int j = 0; j < span; ++j)
            {
                const double vr = br[j] * wRe[j] - bi[j] * wIm[j];
                const double vi = br[j] * wIm[j] + bi[j] * wRe[j];
                br[j] = ar[j] - vr;
                bi[j] = ai[j] - vi;
                ar[j] += vr;
                ai[j] += vi;
            }
        }
    }

    // Even and odd samples apart again: X[k] = E[k] + exp (-2 pi i k / n) O[k],
    // with E[k] = (Z[k] + conj Z[half - k]) / 2 and O[k] = (Z[k] - conj Z[half - k]) / 2i.
    spectrum.resize ((size_t) half + 1);
    spectrum[0] = { re[0] + im[0], 0.0 };
    spectrum[(size_t) half] = { re[0] - im[0], 0.0 };
    for (int k = 1; k < half; ++k)
    {
        const double zr = re[k], zi = im[k], cr = re[half - k], ci = -im[half - k];
        const double er = 0.5 * (zr + cr), ei = 0.5 * (zi + ci);
        const double orr = 0.5 * (zi - ci), oi = -0.5 * (zr - cr);
        const double wr = unpackRe[(size_t) k], wi = unpackIm[(size_t) k];
        spectrum[(size_t) k] = { er + orr * wr - oi * wi, ei + orr * wi + oi * wr };
    }
}

} // namespace qx::fs
