/*
 * Computes a voice's filter settings and runs its samples through them. Cutoff and resonance are
 * combined from voice, part and modulation values; filterCoefficients turns them into seven
 * numbers, and filterBlock filters in place while the five states carry the signal's history from
 * block to block. The type given to filterCoefficients must match the one given to filterBlock,
 * because the first damping depends on it.
 */
#include "core/dsp/VoiceFilter.h"

#include "core/dsp/FastMath.h"

#include <algorithm>
#include <cmath>

namespace qx::fs
{

float filterCutoffHz (const VoiceData& voice, const PartParams& part, const FilterMod& mod, float velocity, int note) noexcept
{
    // Envelope level 50 at full depth moves the cutoff by 96 steps (eight
    // octaves); a negative depth inverts it.
    const float depth = std::clamp ((static_cast<float> (part.feg_depth) + static_cast<float> (voice.fegDepth)) / 64.0f, -1.0f, 1.0f);
    // Velocity 1 leaves the depth as it is; with fegDepthVel 7, velocity 0.5 halves it and
    // velocity 0 removes the envelope.
    const float envelope = mod.envelope / 50.0f
                           * ((static_cast<float> (voice.fegDepthVel) / 7.0f * (velocity - 1.0f) + 1.0f) * depth) * 96.0f;

    // A part value of 127 alone gives full depth: it is rescaled to the voice's 99 before the two
    // are added.
    const float lfo2Depth = std::clamp ((static_cast<float> (part.lfo2_depth) * 99.0f / 127.0f + static_cast<float> (voice.lfo2FilterDepth)) / 99.0f, 0.0f, 1.0f);
    const float lfo1Depth = std::clamp (static_cast<float> (voice.lfo1FilterDepth) / 99.0f + mod.lfo1FilterMod, 0.0f, 1.0f);

    // The terms are in cutoff steps, twelve to the octave: keyScaleDepth 64 raises the cutoff an
    // octave for a note twelve above the break.
    float z = mod.lfo2 * lfo2Depth * 48.0f
              + mod.lfo1 * lfo1Depth * 48.0f
              + static_cast<float> (voice.keyScaleDepth) / 64.0f * (static_cast<float> (note) - static_cast<float> (voice.keyScaleBreak))
              + envelope
              + static_cast<float> (voice.cutoff) + static_cast<float> (part.cutoff);
    z = std::clamp (z + 64.0f * mod.cutoffMod, 0.0f, 127.0f);
    return cutoffStepHz (z);
}

int filterResonance (const VoiceData& voice, const PartParams& part, float velocity) noexcept
{
    // Adding 0.5 before floor rounds to the nearest step. With resVel 7, velocity 1 adds 15, 0.5
    // adds nothing and 0 takes away 15.
    const float byVelocity = std::floor ((velocity - 0.5f) * (static_cast<float> (voice.resVel) / 7.0f * 30.0f) + 0.5f);
    // Summed in float so that no stored value can overflow on the way to the clamp.
    const float sum = static_cast<float> (part.resonance) + static_cast<float> (voice.resonance) + byVelocity;
    return static_cast<int> (std::clamp (sum, -16.0f, 100.0f));
}

void filterCoefficients (int type, float cutoffHz, int resonance, float fs, std::span<float, 7> coef) noexcept
{
    // Negative resonance damps beyond flat; 100 leaves the filter just short
    // of self-oscillation.
    const float k = resonance < 0 ? 1.0f + static_cast<float> (-resonance) / 32.0f
                                  : std::max (1.0f - static_cast<float> (resonance) * 0.00992f, 0.008f);

    // At resonance 0, k is 1 and the dampings are the Butterworth values: 0.707 for one stage, 0.5
    // beside a one-pole, 0.924 with 0.383 for two stages. Smaller k means a higher peak.
    float r1 = 0.707f * k;
    if (type == filterLpf24)
        r1 = 0.924f; // its resonance acts on the second stage only
    else if (type == filterLpf18)
        r1 = 0.5f * k;
    else if (type == filterBef)
        r1 = std::max (0.707f * k, 0.2f); // keeps the notch from closing
    const float r2 = 0.383f * k;

    float hz = cutoffHz;
    if (! (hz >= 1.0f)) // also NaN
        hz = 1.0f;
    const float g = fastTan (3.14159265358979f * std::min (hz, 0.45f * fs) / fs);

    coef[0] = g;
    coef[1] = r1;
    coef[2] = 1.0f / (1.0f + 2.0f * r1 * g + g * g);
    coef[3] = g;
    coef[4] = r2;
    coef[5] = 1.0f / (1.0f + 2.0f * r2 * g + g * g);
    coef[6] = g / (1.0f + g);
}

namespace
{
    struct Svf
    {
        float hp, bp, lp;
    };

    // One trapezoidal state-variable stage with damping r, factor h and
    // integrator states a, b.
    inline Svf svf (float x, float g, float r, float h, float& a, float& b) noexcept
    {
        Svf o;
        // h is 1 / (1 + 2rg + g * g), which solves the feedback for this sample, so hp needs just
        // the input and the two old states; both change only afterwards.
        o.hp = (x - (2.0f * r + g) * a - b) * h;
        o.bp = a + g * o.hp;
        o.lp = b + g * o.bp;
        a = o.bp + g * o.hp;
        b = o.lp + g * o.bp;
        return o;
    }

    // Type and Drive are fixed at compile time, so the sample loop does not branch on them. s3 and
    // s4 serve only the 24 dB type, s5 only the 18 dB one. The last branch subtracts the damped
    // band from the input, leaving high plus low, a notch.
    template <int Type, bool Drive>
    void run (float* x, int n, float gainIn, float gainOut, const float* c, float* s) noexcept
    {
        const float g = c[0], r1 = c[1], h1 = c[2], g2 = c[3], r2 = c[4], h2 = c[5], onePole = c[6];
        float s1 = s[0], s2 = s[1], s3 = s[2], s4 = s[3], s5 = s[4];

        for (int i = 0; i < n; ++i)
        {
            float in = x[i] * gainIn;
            if constexpr (Drive)
                in = fastTanh (in);

            const Svf a = svf (in, g, r1, h1, s1, s2);
            float y;
            if constexpr (Type == filterLpf24)
            {
                y = svf (a.lp, g2, r2, h2, s3, s4).lp;
            }
            else if constexpr (Type == filterLpf18)
            {
                const float v = (a.lp - s5) * onePole;
                y = v + s5;
                s5 = y + v;
            }
            else if constexpr (Type == filterLpf12)
                y = a.lp;
            else if constexpr (Type == filterHpf)
                y = a.hp;
            else if constexpr (Type == filterBpf)
                y = a.bp;
            else
                y = in - 2.0f * r1 * a.bp;

            x[i] = y * gainOut;
        }

        s[0] = s1;
        s[1] = s2;
        s[2] = s3;
        s[3] = s4;
        s[4] = s5;
    }

    template <bool Drive>
    void runType (int type, float* x, int n, float gainIn, float gainOut, const float* c, float* s) noexcept
    {
        switch (type)
        {
            case filterLpf24: run<filterLpf24, Drive> (x, n, gainIn, gainOut, c, s); break;
            case filterLpf18: run<filterLpf18, Drive> (x, n, gainIn, gainOut, c, s); break;
            case filterLpf12: run<filterLpf12, Drive> (x, n, gainIn, gainOut, c, s); break;
            case filterHpf:   run<filterHpf, Drive> (x, n, gainIn, gainOut, c, s); break;
            case filterBpf:   run<filterBpf, Drive> (x, n, gainIn, gainOut, c, s); break;
            default:          run<filterBef, Drive> (x, n, gainIn, gainOut, c, s); break;
        }
    }
} // namespace

FilterDrive filterDrive (int inputGain) noexcept
{
    FilterDrive d;
    d.gainIn = inputGain < -94 ? 0.0f : std::pow (10.0f, static_cast<float> (inputGain) / 20.0f);
    // Only a boost is undone: 20 dB gives 10 in and 0.1 out, while -20 dB gives 0.1 in and 1 out,
    // so a cut stays a cut.
    d.gainOut = 1.0f / std::max (d.gainIn, 1.0f);
    d.saturate = inputGain > 0;
    return d;
}

void filterBlock (float* samples, int n, int type, int inputGain, std::span<const float, 7> coef, std::span<float, 5> state) noexcept
{
    filterBlock (samples, n, type, filterDrive (inputGain), coef, state);
}

void filterBlock (float* samples, int n, int type, const FilterDrive& drive, std::span<const float, 7> coef,
                  std::span<float, 5> state) noexcept
{
    if (drive.saturate)
        runType<true> (type, samples, n, drive.gainIn, drive.gainOut, coef.data(), state.data());
    else
        runType<false> (type, samples, n, drive.gainIn, drive.gainOut, coef.data(), state.data());

    // One NaN or infinity makes the whole sum non-finite, so a single test covers the five states;
    // left in place it would spoil later blocks.
    if (! std::isfinite (state[0] + state[1] + state[2] + state[3] + state[4]))
        std::fill (state.begin(), state.end(), 0.0f);
}

} // namespace qx::fs
