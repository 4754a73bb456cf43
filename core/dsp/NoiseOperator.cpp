#include "core/dsp/NoiseOperator.h"

#include <algorithm>
#include <cmath>

namespace qx::fs
{

void NoiseOperator::setup (float centreHz, int band, int skirt, int resonance, float fs) noexcept
{
    setup (bandShape (band, skirt, resonance, fs), centreHz, fs);
}

NoiseOperator::Band NoiseOperator::bandShape (int band, int skirt, int resonance, float fs) noexcept
{
    // Amount of pure tone at the centre for resonance 0..7; 0..3 add none.
    static constexpr float SINE[8] = { 0.0f, 0.0f, 0.0f, 0.0f, 0.21f, 0.46f, 0.76f, 1.02f };

    const double d = 1.2833333 * std::min (band, 60);
    double bw = std::exp2 (0.433 * skirt) * std::max (17.0 * d, 8.0);
    if (resonance == 4)
        bw *= 0.6;
    Band b;
    b.coef = static_cast<float> (1.0 - std::exp (-2.0 * 3.14159265358979 * std::min (bw, 0.45 * fs) / fs));

    // Narrow bands carry little energy and wide ones a lot: even them out.
    double dB = 0.0;
    if (d < 5.0)
        dB = 4.0 * d - 20.0;
    else if (d > 20.0)
        dB = -15.0 * std::min ((d - 20.0) / 40.0, 1.0);
    const double g = dB <= -95.0 ? 0.0 : std::pow (10.0, dB / 20.0);

    b.noiseGain = static_cast<float> (2.5 * g / std::sqrt (std::max (static_cast<double> (b.coef) / 2.0, 0.0001)));
    b.tone = static_cast<float> (1.75 * g) * SINE[resonance & 7];
    return b;
}

} // namespace qx::fs
