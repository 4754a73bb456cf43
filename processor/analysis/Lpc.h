#pragma once

#include <array>
#include <complex>
#include <vector>

// Voiced formants of one analysis frame by linear prediction: an all-pole
// model of the pre-emphasised frame, its poles found as polynomial roots, the
// formant-like poles measured on the model's envelope. Runs on the analysis
// worker, never on the audio thread; it allocates its working vectors.

namespace qx::fs
{

// The eight lowest formants of a frame. Slots without a formant carry a
// frequency above the last one and -200 dB.
struct Formants
{
    std::array<float, 8> freq {};
    std::array<float, 8> levelDb {};
};

// Prediction coefficients a[0..order] (a[0] = 1) of the frame after a 0.94
// pre-emphasis, by autocorrelation and the Levinson-Durbin recursion in double
// precision, rounded to float.
std::vector<float> predictionCoefficients (const float* frame, int length, int order);

// All roots of the monic polynomial z^p + a[1] z^(p-1) + ... + a[p], by the
// Durand-Kerner iteration (at most 300 sweeps).
std::vector<std::complex<double>> polynomialRoots (const std::vector<float>& a);

// The formants of the all-pole model 1 / A(z) at the working rate: the loudest
// of them sits at frameDb, the others keep their distance from it.
Formants formantsOfPredictor (const std::vector<float>& a, float rate, float frameDb);

// The whole estimation for a Hamming-windowed frame with its rms and voicing.
Formants estimateFormants (const float* frame, int length, float rate, int order, float rms, float voicing);

} // namespace qx::fs
