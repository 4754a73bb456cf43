#pragma once

#include "processor/analysis/RealFft.h"

#include <complex>
#include <vector>

// An all-pole model fitted to the harmonics of a voiced frame (discrete
// all-pole modelling). The spectrum of a voice holds power only at the
// multiples of its pitch; linear prediction fits the whole spectrum and so
// pulls a formant onto the nearest strong harmonic, several per cent off at
// a high voice. Fitted to the harmonics alone (the Itakura-Saito measure at
// those frequencies) the model may place a formant between them, where the
// harmonics' heights say it is.

namespace qx::fs
{

class HarmonicFit
{
public:
    HarmonicFit (float rate, int frameLength);

    // The prediction coefficients a (a[0] = 1) refined for a windowed frame
    // whose pitch is known; a unchanged when the pitch leaves fewer
    // harmonics below the Nyquist frequency than the model has coefficients.
    std::vector<float> refine (const float* frame, float pitch, const std::vector<float>& a);

private:
    void measureHarmonics (float pitch);

    float rate;
    int length;
    RealFft fft;
    std::vector<double> samples;
    std::vector<std::complex<double>> spectrum;
    std::vector<double> power;                     // per harmonic
    std::vector<std::complex<double>> phasors;     // exp (-i w_m k) for every harmonic m and k <= order
    std::vector<double> lower;                     // Cholesky factor of the harmonics' autocorrelation matrix
};

} // namespace qx::fs
