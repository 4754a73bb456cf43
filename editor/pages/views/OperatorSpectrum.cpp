/*
 * Renders one operator offline and measures its spectrum in one of two ways. A voiced operator
 * repeats, so it is measured at its harmonics alone, with a single-frequency transform for each.
 * Noise has no such lines, so the power of several FFT blocks is summed and then smoothed across
 * neighbouring bins. Each call sets up a fresh generator from the operator's settings, so no sound
 * carries over from one analysis to the next.
 */
#include "OperatorSpectrum.h"

#include "core/dsp/FormOperator.h"
#include "core/dsp/NoiseOperator.h"
#include "core/engine/EngineLaws.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace qx::fs::ui::opspectrum
{

namespace
{
    constexpr int rendered = 16384; // the first half lets the grains settle
    constexpr int analysed = 8192;
    constexpr int noisePasses = 6;

    double hann (int i, int n)
    {
        return 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (n - 1));
    }

    // Hz of a fixed frequency or noise centre, by the engine's law.
    float fixedHz (int coarse, int fine)
    {
        return laws::semitonesHz (laws::octaveCodeSemitones (coarse, fine));
    }
}

Partials voiced (const qx::fs::VoicedOp& op)
{
    const auto fs = (float) sampleRate;
    // Coarse 0 counts as a half and fine adds hundredths: coarse 2 with fine 50 gives 2 * 1.5 = 3,
    // so 660 Hz.
    const float ratio = (op.coarse == 0 ? 0.5f : (float) op.coarse) * (1.0f + (float) op.fine / 100.0f);
    const float hz = laws::limitHz (op.fixed ? fixedHz (op.coarse, op.fine) : (float) noteHz * ratio, 0.49f * fs);
    const float grainHz = std::max (8.0f, (float) noteHz * laws::semitoneFactor ((float) op.transpose));
    const auto bandwidthHz = laws::formantBandwidthHz ((float) std::clamp (op.bwRes, 0, 99));

    qx::fs::FormOperator osc;
    osc.setup (op.form, hz, grainHz, op.bwRes, bandwidthHz, std::clamp (op.skirt, 0, 7), fs);
    std::vector<float> samples ((size_t) rendered);
    for (auto& s : samples)
        s = osc.tick (0.0f);
    const float* kept = samples.data() + (rendered - analysed);

    std::vector<double> window ((size_t) analysed);
    double windowSum = 0.0;
    for (int k = 0; k < analysed; ++k)
        windowSum += window[(size_t) k] = hann (k, analysed);

    Partials partials;
    partials.fundamentalHz = osc.repeatHz();
    // At 220 Hz this gives 12000 / 220 = 54 harmonics; at 8 Hz the 1500 are cut to 512. A
    // frequency of zero gives none and is never divided by.
    const int count = partials.fundamentalHz > 0.0f
                          ? std::clamp ((int) (highestHz / partials.fundamentalHz), 0, maxHarmonics)
                          : 0;
    partials.db.assign ((size_t) count + 1, -120.0f);
    for (int h = 1; h <= count; ++h)
    {
        // One bin of a transform at exactly that harmonic, by a rotating phasor.
        const double w = juce::MathConstants<double>::twoPi * (double) partials.hz ((size_t) h) / sampleRate;
        const std::complex<double> step (std::cos (w), std::sin (w));
        std::complex<double> turn (1.0, 0.0), sum (0.0, 0.0);
        for (int k = 0; k < analysed; ++k)
        {
            sum += (double) kept[k] * window[(size_t) k] * turn;
            turn *= step;
        }
        // A sine of amplitude 1 sums to half of windowSum, hence the factor 2 to read 0 dB. The
        // 1e-9 holds silence at -180 dB instead of minus infinity.
        partials.db[(size_t) h] = (float) (20.0 * std::log10 (2.0 * std::abs (sum) / windowSum + 1e-9));
    }
    return partials;
}

std::vector<float> unvoiced (const qx::fs::UnvoicedOp& op, const juce::dsp::FFT& fft)
{
    jassert (fft.getSize() == 2 * noiseBins);
    const auto fs = (float) sampleRate;
    const int points = 2 * noiseBins;
    const float centre = op.mode == 1 ? (float) noteHz : fixedHz (op.coarse, op.fine);

    qx::fs::NoiseOperator noise;
    noise.setup (laws::limitHz (centre, 0.45f * fs), std::clamp (op.bandwidth, 0, 99), op.skirt, op.resonance, fs);

    std::vector<float> window ((size_t) points);
    for (int i = 0; i < points; ++i)
        window[(size_t) i] = (float) hann (i, points);

    // JUCE's real transform works in place and needs room for twice its size in floats.
    std::vector<float> buffer ((size_t) (2 * points));
    std::vector<double> power ((size_t) noiseBins);
    // The generator runs on from pass to pass, so each block is new noise and the sum evens out
    // the scatter of a single one.
    for (int pass = 0; pass < noisePasses; ++pass)
    {
        for (int i = 0; i < points; ++i)
            buffer[(size_t) i] = noise.tick() * window[(size_t) i];
        std::fill (buffer.begin() + points, buffer.end(), 0.0f);
        fft.performRealOnlyForwardTransform (buffer.data(), true);
        for (size_t k = 0; k < power.size(); ++k)
        {
            const double re = buffer[2 * k], im = buffer[2 * k + 1];
            power[k] += re * re + im * im;
        }
    }

    // Dividing by the loudest bin also cancels the number of passes, so the sum needs no
    // averaging. The lower limit prevents a division by zero on silence.
    const double loudest = std::max (1e-12, *std::max_element (power.begin(), power.end()));
    std::vector<float> db ((size_t) noiseBins, -120.0f);
    for (int j = 1; j < noiseBins; ++j)
    {
        // Smoothed over about 4 % of the frequency on either side.
        const int half = std::max (1, j / 24);
        // At j = 240, half is 10 and bins 230 to 250 are averaged; the limits keep out bin 0 and
        // the end of the array.
        const int lo = std::max (1, j - half), hi = std::min (j + half, noiseBins - 1);
        double sum = 0.0;
        for (int k = lo; k <= hi; ++k)
            sum += power[(size_t) k];
        db[(size_t) j] = (float) (10.0 * std::log10 (sum / (hi - lo + 1) / loudest + 1e-12));
    }
    return db;
}

} // namespace qx::fs::ui::opspectrum
