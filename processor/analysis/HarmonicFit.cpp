#include "processor/analysis/HarmonicFit.h"

#include "processor/analysis/Lpc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qx::fs
{

namespace
{
constexpr int maxIterations = 8;
constexpr double settled = 1.0e-4; // largest change of a normalised coefficient
constexpr double keptShare = 0.1;  // of a harmonic's power, whatever the noise beside it

int transformSizeFor (int frameLength)
{
    int size = 256;
    while (size < 2 * frameLength)
        size *= 2;
    return size;
}

// Cholesky factor (lower, row by row) of the symmetric Toeplitz matrix of r;
// false when it is not positive definite.
bool factorToeplitz (const std::vector<double>& r, std::vector<double>& lower)
{
    const size_t n = r.size();
    lower.assign (n * n, 0.0);
    for (size_t i = 0; i < n; ++i)
    {
        for (size_t j = 0; j <= i; ++j)
        {
            double sum = r[i - j];
            for (size_t k = 0; k < j; ++k)
                sum -= lower[i * n + k] * lower[j * n + k];
            if (i == j)
            {
                if (! (sum > 0.0))
                    return false;
                lower[i * n + i] = std::sqrt (sum);
            }
            else
            {
                lower[i * n + j] = sum / lower[j * n + j];
            }
        }
    }
    return true;
}

void solveFactored (const std::vector<double>& lower, std::vector<double>& x)
{
    const size_t n = x.size();
    for (size_t i = 0; i < n; ++i)
    {
        for (size_t k = 0; k < i; ++k)
            x[i] -= lower[i * n + k] * x[k];
        x[i] /= lower[i * n + i];
    }
    for (size_t i = n; i-- > 0;)
    {
        for (size_t k = i + 1; k < n; ++k)
            x[i] -= lower[k * n + i] * x[k];
        x[i] /= lower[i * n + i];
    }
}
} // namespace

HarmonicFit::HarmonicFit (float workingRate, int frameLength)
    : rate (workingRate), length (frameLength), fft (transformSizeFor (frameLength)),
      samples ((size_t) fft.size(), 0.0)
{
}

void HarmonicFit::measureHarmonics (float pitch)
{
    const double binHz = (double) rate / fft.size();
    const int lastBin = fft.size() / 2;
    const auto binPower = [&] (double bin) {
        return std::norm (spectrum[(size_t) std::clamp ((int) std::lround (bin), 0, lastBin)]);
    };

    power.clear();
    for (int m = 1; (m + 0.5) * pitch < 0.5 * rate; ++m)
    {
        // The strongest bin next to the harmonic's frequency, which absorbs
        // the pitch's last fraction of a bin.
        const double centre = m * (double) pitch / binHz;
        double harmonic = 0.0;
        for (int d = -1; d <= 1; ++d)
            harmonic = std::max (harmonic, binPower (centre + d));

        // Less the noise: the mean level halfway to the neighbouring
        // harmonics, where a voice has no power of its own. Part of the
        // harmonic always stays, as jitter smears harmonics into the gaps.
        const double half = 0.5 * pitch / binHz;
        double noise = 0.0;
        for (int d = -1; d <= 1; ++d)
            noise += binPower (centre - half + d) + binPower (centre + half + d);
        noise /= 6.0;
        power.push_back (std::max (harmonic - noise, keptShare * harmonic));
    }
}

std::vector<float> HarmonicFit::refine (const float* frame, float pitch, const std::vector<float>& a)
{
    const int p = (int) a.size() - 1;
    if (p < 1 || ! (pitch > 0.0f))
        return a;
    const int order = p + 1;

    // The frame as the prediction sees it (pre-emphasised).
    for (int k = 0; k < length; ++k)
        samples[(size_t) k] = k == 0 ? (double) frame[0] : (double) frame[k] - preEmphasis * (double) frame[k - 1];
    fft.forward (samples.data(), spectrum);
    measureHarmonics (pitch);
    const auto harmonics = power.size();
    if ((int) harmonics < order + 1)
        return a;

    phasors.resize (harmonics * (size_t) order);
    std::vector<double> r ((size_t) order, 0.0);
    for (size_t m = 0; m < harmonics; ++m)
    {
        const double w = 2.0 * std::numbers::pi * (double) (m + 1) * pitch / rate;
        const std::complex<double> step (std::cos (w), -std::sin (w));
        std::complex<double> e (1.0, 0.0);
        for (int k = 0; k < order; ++k)
        {
            phasors[m * (size_t) order + (size_t) k] = e;
            r[(size_t) k] += power[m] * e.real();
            e = { e.real() * step.real() - e.imag() * step.imag(), e.real() * step.imag() + e.imag() * step.real() };
        }
    }
    for (auto& v : r)
        v /= (double) harmonics;
    if (! factorToeplitz (r, lower))
        return a;

    // The model's response at each harmonic, A (w_m) = sum of a[k] exp (-i w_m k).
    std::vector<double> model (a.begin(), a.end()), next ((size_t) order);
    const auto responseAt = [&] (size_t m) {
        double re = 0.0, im = 0.0;
        const auto* e = phasors.data() + m * (size_t) order;
        for (int k = 0; k < order; ++k)
        {
            re += model[(size_t) k] * e[k].real();
            im += model[(size_t) k] * e[k].imag();
        }
        return std::complex<double> (re, im);
    };

    // The gain that fits the model's level to the harmonics' on average.
    double fit = 0.0;
    for (size_t m = 0; m < harmonics; ++m)
        fit += power[m] * std::norm (responseAt (m));
    if (! (fit > 0.0))
        return a;
    for (auto& v : model)
        v /= std::sqrt (fit / (double) harmonics);

    // The fixed point of R a = h (a): R the autocorrelation of the harmonics'
    // powers, h (i) the mean over the harmonics of Re (exp (-i w_m i) / A (w_m)).
    // Were the spectrum known at every frequency, h would be the model's
    // impulse response at lag -i, 1 / a[0] at lag 0 and nothing before, and
    // the equations those of linear prediction; known at the harmonics alone,
    // h is not, and the model moves to fit the harmonics.
    for (int iteration = 0; iteration < maxIterations; ++iteration)
    {
        std::fill (next.begin(), next.end(), 0.0);
        for (size_t m = 0; m < harmonics; ++m)
        {
            const auto A = responseAt (m);
            const double scale = 1.0 / (std::norm (A) * (double) harmonics);
            const auto* e = phasors.data() + m * (size_t) order;
            // Re (e_k / A) = Re (e_k conj (A)) / |A|^2
            for (int k = 0; k < order; ++k)
                next[(size_t) k] += (e[k].real() * A.real() + e[k].imag() * A.imag()) * scale;
        }
        solveFactored (lower, next);
        if (! std::all_of (next.begin(), next.end(), [] (double v) { return std::isfinite (v); }) || next[0] == 0.0)
            return a;

        double change = 0.0;
        for (int k = 1; k < order; ++k)
            change = std::max (change, std::abs (next[(size_t) k] / next[0] - model[(size_t) k] / model[0]));
        model.swap (next);
        if (change < settled)
            break;
    }

    std::vector<float> out ((size_t) order);
    for (int k = 0; k < order; ++k)
        out[(size_t) k] = (float) (model[(size_t) k] / model[0]);
    return out;
}

} // namespace qx::fs
