#pragma once

#include <complex>
#include <vector>

// Linear prediction of one analysis frame: an all-pole model of the
// pre-emphasised frame and its poles, found as the roots of the prediction
// polynomial. Runs on the analysis worker, never on the audio thread; it
// allocates its working vectors.

namespace qx::fs
{

// The pre-emphasis the model is fitted after; the formant levels take it out
// again.
inline constexpr double preEmphasis = 0.94;

// Prediction coefficients a[0..order] (a[0] = 1) of the frame after the
// pre-emphasis, by autocorrelation and the Levinson-Durbin recursion in double
// precision, rounded to float.
std::vector<float> predictionCoefficients (const float* frame, int length, int order);

// All roots of monic polynomials z^p + a[1] z^(p-1) + ... + a[p] by the
// Durand-Kerner iteration. Successive frames of a recording have nearly the
// same roots, so each search starts from the last one's roots when those
// converged; otherwise, and when a warm start fails, from a fixed spiral.
// A search that overflows (huge or non-finite coefficients) gives roots that
// are not finite, which the caller must take as no roots at all.
class RootFinder
{
public:
    const std::vector<std::complex<double>>& solve (const std::vector<float>& a);

private:
    enum class Outcome
    {
        settled,
        unsettled, // the sweeps ran out; the roots are the last estimates
        overflowed
    };
    Outcome iterate (int maxSweeps);

    std::vector<double> c, re, im;
    std::vector<std::complex<double>> roots;
    bool warm = false;
};

// The coefficients a[0..p] (a[0] = 1) of the monic polynomial with these
// roots, which come in conjugate pairs or are real.
std::vector<float> coefficientsOfRoots (const std::vector<std::complex<double>>& roots);

// The roots of one polynomial, from the spiral.
std::vector<std::complex<double>> polynomialRoots (const std::vector<float>& a);

} // namespace qx::fs
