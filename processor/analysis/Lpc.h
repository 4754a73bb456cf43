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
class RootFinder
{
public:
    const std::vector<std::complex<double>>& solve (const std::vector<float>& a);

private:
    bool iterate (int maxSweeps);

    std::vector<double> c, re, im;
    std::vector<std::complex<double>> roots;
    bool warm = false;
};

// The roots of one polynomial, from the spiral.
std::vector<std::complex<double>> polynomialRoots (const std::vector<float>& a);

} // namespace qx::fs
