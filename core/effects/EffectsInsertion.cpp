// The insertion effects: one of them runs in series on the dry signal.

#include "core/effects/Effects.h"

#include "core/effects/EffectsLfo.h"
#include "core/dsp/FastMath.h"
#include "core/dsp/Tables.h"

#include <algorithm>
#include <cmath>

namespace qx::fs
{

namespace
{
    constexpr float pi = 3.14159265358979f;

    enum Insertion { thru, distortionType, overdriveType, ampSimType, autoWahType, phaserType, rotaryType, loFiType, compressorType };

    constexpr float loFiClockHz = 48000.0f;

    inline float blend (float in, float wet, float mix) noexcept { return in + (wet - in) * mix; }

} // namespace

void Effects::insertion (float* left, float* right, int n, const FxParams& fx) noexcept
{
    // The effects below count on 0..1: an amount above 1 could take the compressor's threshold or
    // the Lo-Fi's step count to zero or below.
    const float a = std::clamp (fx.ins_amount, 0.0f, 1.0f);
    const float mix = std::clamp (fx.ins_mix, 0.0f, 1.0f);

    switch (fx.ins_type)
    {
        case distortionType:
        case overdriveType:
        case ampSimType: distortion (left, right, n, fx.ins_type, a, mix); break;
        case autoWahType: autoWah (left, right, n, a, mix); break;
        case phaserType: phaser (left, right, n, a, mix); break;
        case rotaryType: rotary (left, right, n, a, mix); break;
        case loFiType: loFi (left, right, n, a, mix); break;
        case compressorType: compressor (left, right, n, a, mix); break;
        default: break;
    }
}

// Overdrive is lopsided: it levels off at 1 for positive peaks and near -1.21 for negative ones.
// The amp curve is shifted by 0.15, and subtracting 0.1489, about tanh 0.15, brings silence back
// to about 0. The three types share toneState.
void Effects::distortion (float* left, float* right, int n, int type, float a, float mix) noexcept
{
    const float k = type == distortionType ? 60.0f * a * a : (type == overdriveType ? 14.0f * a : 30.0f * a);
    const float drive = k + 1.0f;
    const float toneHz = type == ampSimType ? 3800.0f : 7000.0f - 3000.0f * a;
    const float c = 1.0f - std::exp (-2.0f * pi * toneHz / sampleRate);
    const float o = (1.0f / std::sqrt (drive)) * (type == distortionType ? 1.6f : 1.3f);

    float* const chans[2] { left, right };
    for (int ch = 0; ch < 2; ++ch)
    {
        float* const x = chans[ch];
        float tone = toneState[ch];
        for (int i = 0; i < n; ++i)
        {
            const float in = x[i];
            const float d = std::clamp (in, -4.0f, 4.0f) * drive;
            float y;
            if (type == distortionType)
            {
                const float h = std::clamp (d, -1.0f, 1.0f);
                // The cubic reaches 1 with zero slope at h = 1, so it meets the clipped part
                // without a corner.
                y = 1.5f * h - 0.5f * h * h * h;
            }
            else if (type == overdriveType)
                y = d > 0.0f ? fastTanh (d) : fastTanh (0.7f * d) / 0.7f * 0.85f;
            else
                y = fastTanh (d + 0.15f) - 0.1489f;

            tone += (y - tone) * c;
            x[i] = blend (in, tone * o, mix);
        }
        toneState[ch] = tone;
    }
}

void Effects::autoWah (float* left, float* right, int n, float a, float mix) noexcept
{
    const float maxHz = 0.2f * sampleRate;
    for (int i = 0; i < n; ++i)
    {
        const float m = (left[i] + right[i]) * 0.5f;
        const float level = std::abs (m);
        // Rises within about 100 samples and falls within about 1,700, the reciprocals of the two
        // factors.
        wahEnv += (level - wahEnv) * (level > wahEnv ? 0.01f : 0.0006f);

        const float fc = 300.0f * fastExp2 (std::clamp (wahEnv * 6.0f * (a + 0.3f), 0.0f, 4.5f));
        const float f = 2.0f * std::sin (pi * std::min (fc, maxHz) / sampleRate);
        // The band is updated before the low state, which uses the new value; the filter's
        // stability rests on that order. maxHz keeps f at or below about 1.18.
        wahBand += f * (m - wahLow - 0.25f * wahBand);
        wahLow += f * wahBand;

        const float wet = 1.6f * wahBand;
        left[i] = blend (left[i], wet, mix);
        right[i] = blend (right[i], wet, mix);
    }
}

void Effects::phaser (float* left, float* right, int n, float a, float mix) noexcept
{
    const float inc = (2.5f * a * a + 0.15f) / sampleRate;
    // Below 7.1 kHz sampling the sweep's top would pass Nyquist and the
    // allpass coefficient would blow up; elsewhere this bound never acts.
    const float maxHz = 0.45f * sampleRate;

    for (int i = 0; i < n; ++i)
    {
        phaserPhase = lfo::advance (phaserPhase, inc);
        const float fc = std::min (200.0f * fastExp2 (4.0f * (lfo::triangle (phaserPhase) * 0.5f + 0.5f)), maxHz);
        const float q = fastTan (pi * fc / sampleRate);
        // With this g each of the five allpass stages turns the phase by 90 degrees at fc and
        // passes every frequency at equal level.
        const float g = (q - 1.0f) / (q + 1.0f);

        float* const chans[2] { left, right };
        for (int ch = 0; ch < 2; ++ch)
        {
            const float in = chans[ch][i];
            // Feeds back the last stage's output from one sample ago; the factor must stay below 1
            // or the loop would not die away.
            float x = in + 0.55f * phaserFb[ch];
            for (auto& s : apState[ch])
            {
                const float y = g * x + s;
                s = x - g * y;
                x = y;
            }
            phaserFb[ch] = x;
            // The notches come from adding the shifted signal to the full input, so this does not
            // use blend; mix 0 gives 0.7 of the input.
            chans[ch][i] = (in + mix * x) * 0.7f;
        }
    }
}

void Effects::rotary (float* left, float* right, int n, float a, float mix) noexcept
{
    const auto& tables = Tables::get();
    const float inc = (a < 0.5f ? 0.8f : 6.7f) / sampleRate;
    // The delay swings between 1.3 and 3.7 ms, well inside the 20 ms that prepare gives these
    // lines.
    const float centre = 0.0025f * sampleRate;
    const float swing = 0.0012f * sampleRate;

    for (int i = 0; i < n; ++i)
    {
        rotorPhase = lfo::advance (rotorPhase, inc);
        const float m = (left[i] + right[i]) * 0.5f;
        // Only the part above this low-pass is delayed and swept in level; the lows go equally to
        // both sides.
        rotorLow += (m - rotorLow) * 0.06f;
        const float h = m - rotorLow;
        rotorL.write (h);
        rotorR.write (h);

        const float s = tables.sineAt (rotorPhase);
        // A quarter turn ahead of s, so the level peaks, at 1, while the delay passes its centre;
        // the right side has both signs reversed.
        const float c = tables.sineAt (rotorPhase + 0.25f);
        const float wetL = rotorL.read (centre + swing * s) * (0.75f + 0.25f * c) + rotorLow;
        const float wetR = rotorR.read (centre - swing * s) * (0.75f - 0.25f * c) + rotorLow;
        left[i] = blend (left[i], wetL, mix);
        right[i] = blend (right[i], wetR, mix);
    }
}

void Effects::loFi (float* left, float* right, int n, float a, float mix) noexcept
{
    // Amount 0 rounds to 256 steps per unit, amount 1 to 8, where 0.3 becomes 2 / 8 = 0.25.
    const float steps = (1.0f - a) * 248.0f + 8.0f;
    // The hold is a time: 1 to 11 periods of the 48 kHz clock the effect was
    // voiced at, so its images sit at the same frequencies whatever the rate.
    // At other rates the held values last a whole number of samples each,
    // alternating so that their average length is that time.
    const float period = (float) ((int) (10.0f * a) + 1);
    const float tick = loFiClockHz / sampleRate;

    for (int i = 0; i < n; ++i)
    {
        holdClock += tick;
        if (holdClock >= period)
        {
            // A hold shorter than a sample takes every sample and carries no debt.
            holdClock = std::min (holdClock - period, period);
            heldL = std::round (left[i] * steps) / steps;
            heldR = std::round (right[i] * steps) / steps;
        }

        left[i] = blend (left[i], heldL, mix);
        right[i] = blend (right[i], heldR, mix);
    }
}

void Effects::compressor (float* left, float* right, int n, float a, float mix) noexcept
{
    const float threshold = 0.5f - 0.45f * a;
    // Above the threshold the level grows with the power 1 / (2 + 8a), ratios of 2:1 to 10:1. At
    // amount 1 an envelope of 0.5 is ten times the threshold and g is 10^-0.9, about 0.13.
    const float exponent = 1.0f / (2.0f + 8.0f * a) - 1.0f;
    const float makeUp = 1.0f + 1.5f * a;

    for (int i = 0; i < n; ++i)
    {
        // One envelope follows the louder channel and drives both, so the stereo balance holds.
        const float p = std::max (std::abs (left[i]), std::abs (right[i]));
        compEnv += (p - compEnv) * (p > compEnv ? 0.02f : 0.0004f);
        const float g = compEnv > threshold ? std::pow (compEnv / threshold, exponent) : 1.0f;
        const float gain = g * makeUp;
        left[i] = blend (left[i], left[i] * gain, mix);
        right[i] = blend (right[i], right[i] * gain, mix);
    }
}

} // namespace qx::fs
