#include "processor/analysis/Lpc.h"

#include "processor/analysis/ComplexProduct.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qx::fs
{

namespace
{
using Complex = std::complex<double>;

constexpr double preEmphasis = 0.94;

// |z| < limit without a hypot() in the common case where it is plainly not.
inline bool magnitudeBelow (Complex z, double limit) noexcept
{
    if (std::max (std::abs (z.real()), std::abs (z.imag())) >= limit)
        return false;
    return std::abs (z) < limit;
}

struct Candidate
{
    float freq;
    float bandwidth;
};
} // namespace

std::vector<float> predictionCoefficients (const float* frame, int length, int order)
{
    std::vector<double> y ((size_t) std::max (length, 0));
    for (int k = 0; k < length; ++k)
        y[(size_t) k] = k == 0 ? (double) frame[0] : (double) frame[k] - preEmphasis * (double) frame[k - 1];

    std::vector<double> R ((size_t) order + 1, 0.0);
    for (int l = 0; l <= order && l < length; ++l)
    {
        double sum = 0.0;
        for (int k = l; k < length; ++k)
            sum += y[(size_t) k] * y[(size_t) (k - l)];
        R[(size_t) l] = sum;
    }
    // A touch of white noise keeps the recursion stable on silent or
    // perfectly predictable frames.
    R[0] = R[0] * 1.000000001 + 1e-12;

    std::vector<double> a ((size_t) order + 1, 0.0), prev ((size_t) order + 1, 0.0);
    a[0] = 1.0;
    double error = R[0];
    for (int i = 1; i <= order; ++i)
    {
        double acc = R[(size_t) i];
        for (int j = 1; j < i; ++j)
            acc += a[(size_t) j] * R[(size_t) (i - j)];
        const double k = -acc / error;

        prev = a;
        for (int j = 1; j < i; ++j)
            a[(size_t) j] = prev[(size_t) j] + k * prev[(size_t) (i - j)];
        a[(size_t) i] = k;
        error *= 1.0 - k * k;
        if (error <= 0.0)
            break;
    }

    return { a.begin(), a.end() };
}

std::vector<Complex> polynomialRoots (const std::vector<float>& a)
{
    const int p = (int) a.size() - 1;
    if (p < 1)
        return {};

    // Starting points on a spiral, none of them real or symmetric, so that
    // conjugate roots can separate.
    std::vector<Complex> z ((size_t) p);
    const Complex seed (0.4, 0.9);
    Complex power (1.0, 0.0);
    for (auto& zj : z)
    {
        zj = 0.9 * power;
        power = complexProduct (power, seed);
    }

    std::vector<double> c (a.begin(), a.end());

    for (int sweep = 0; sweep < 300; ++sweep)
    {
        double largest = 0.0; // squared magnitude of the largest correction
        for (int j = 0; j < p; ++j)
        {
            const Complex zj = z[(size_t) j];
            // The denominator and Horner's rule run side by side: two
            // independent chains of products.
            Complex den (1.0, 0.0), value (1.0, 0.0);
            int m = 0;
            for (; m < j; ++m)
            {
                den = complexProduct (den, zj - z[(size_t) m]);
                value = complexProduct (value, zj) + c[(size_t) m + 1];
            }
            for (++m; m < p; ++m)
            {
                den = complexProduct (den, zj - z[(size_t) m]);
                value = complexProduct (value, zj) + c[(size_t) m];
            }
            value = complexProduct (value, zj) + c[(size_t) p];

            if (magnitudeBelow (den, 1e-300))
                den = Complex (1e-12, 0.0);
            const Complex correction = value / den;
            z[(size_t) j] = zj - correction;
            largest = std::max (largest, std::norm (correction));
        }
        if (largest < 1e-20)
            break;
    }
    return z;
}

Formants formantsOfPredictor (const std::vector<float>& a, float rate, float frameDb)
{
    constexpr double twoPi = 2.0 * std::numbers::pi;

    std::vector<Candidate> candidates;
    for (const auto& z : polynomialRoots (a))
    {
        if (! (z.imag() > 0.0))
            continue;
        const auto freq = (float) (std::atan2 (z.imag(), z.real()) * rate / twoPi);
        const auto bandwidth = (float) (-std::log (std::abs (z)) * rate / std::numbers::pi);
        if (freq > 90.0f && freq < rate * 0.5f - 150.0f && bandwidth < 500.0f)
            candidates.push_back ({ freq, bandwidth });
    }
    std::sort (candidates.begin(), candidates.end(), [] (const Candidate& x, const Candidate& y) {
        return x.freq != y.freq ? x.freq < y.freq : x.bandwidth < y.bandwidth;
    });

    // Height of the all-pole envelope at each candidate, with the
    // pre-emphasis taken out again.
    std::vector<float> level (candidates.size());
    float loudest = -1.0e30f;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const double w = twoPi * (double) candidates[i].freq / rate;
        Complex A (0.0, 0.0);
        for (size_t k = 0; k < a.size(); ++k)
            A += (double) a[k] * Complex (std::cos (w * (double) k), -std::sin (w * (double) k));
        const double emphasis = std::abs (1.0 - preEmphasis * Complex (std::cos (w), -std::sin (w)));
        level[i] = (float) (-20.0 * std::log10 (std::abs (A) + 1e-12) - 20.0 * std::log10 (emphasis + 1e-9));
        loudest = std::max (loudest, level[i]);
    }

    Formants out;
    const size_t found = std::min<size_t> (8, candidates.size());
    for (size_t k = 0; k < 8; ++k)
    {
        if (k < found)
        {
            out.freq[k] = candidates[k].freq;
            out.levelDb[k] = level[k] + frameDb - loudest;
        }
        else
        {
            out.freq[k] = k == 0 ? 500.0f : std::min (1.25f * out.freq[k - 1], 0.48f * rate);
            out.levelDb[k] = -200.0f;
        }
    }
    return out;
}

Formants estimateFormants (const float* frame, int length, float rate, int order, float rms, float voicing)
{
    const auto frameDb = (float) (20.0 * std::log10 ((double) rms * voicing + 1e-9));
    return formantsOfPredictor (predictionCoefficients (frame, length, order), rate, frameDb);
}

} // namespace qx::fs
