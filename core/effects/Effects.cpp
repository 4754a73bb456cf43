/*
 * Runs the part's effects on one block: insertion in place first, so both sends tap its result;
 * then variation and reverb on their own buffers, added to the signal only once both are done;
 * output shapes and limits the sum. prepare must come first, since it sizes the buffers and
 * computes the coefficients. The lines, filter states and phases carry over between calls, so
 * consecutive blocks continue one sound until reset or restart.
 */
#include "core/effects/Effects.h"

#include "core/dsp/FastMath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace qx::fs
{

namespace
{
    constexpr double pi = 3.14159265358979;

    // One-pole coefficient of the shelves' trapezoidal low-pass.
    float shelfCoef (double hz, double fs)
    {
        const double g = std::tan (pi * std::min (hz, 0.45 * fs) / fs);
        return (float) (g / (1.0 + g));
    }

    constexpr double subsonicHz = 25.0;
    constexpr double butterworthQ[2] { 0.5411961001461969, 1.3065629648763766 };
} // namespace

void Effects::prepare (float fs)
{
    sampleRate = fs;
    chorusL.resize ((int) (0.06 * fs) + 12);
    chorusR.resize ((int) (0.06 * fs) + 12);
    rotorL.resize ((int) (0.02 * fs) + 12);
    rotorR.resize ((int) (0.02 * fs) + 12);
    delayL.resize ((int) (2.1 * fs) + 4);
    delayR.resize ((int) (2.1 * fs) + 4);
    reverb.prepare (fs);

    for (auto* b : { &varL, &varR, &revL, &revR, &revOutL, &revOutR })
        b->assign ((size_t) maxBlock, 0.0f);

    for (int ch = 0; ch < 2; ++ch)
    {
        lowCoef[ch] = shelfCoef (250.0, fs);
        highCoef[ch] = shelfCoef (4000.0, fs);
    }
    // Trapezoidal state-variable sections, which stay exact in float this
    // far below the sample rate.
    const double g = std::tan (pi * std::min (subsonicHz, 0.45 * fs) / fs);
    for (int s = 0; s < 2; ++s)
    {
        const double k = 1.0 / butterworthQ[s];
        const double a1 = 1.0 / (1.0 + g * (g + k));
        subsonic[s] = { (float) a1, (float) (g * a1), (float) (g * g * a1), (float) k };
    }
    restart();
}

void Effects::reset() noexcept
{
    for (auto* l : { &chorusL, &chorusR, &rotorL, &rotorR, &delayL, &delayR })
        l->clear();
    reverb.reset();

    for (int ch = 0; ch < 2; ++ch)
    {
        lowState[ch] = highState[ch] = 0.0f;
        for (auto& section : subsonicState[ch])
            section[0] = section[1] = 0.0f;
        phaserFb[ch] = 0.0f;
        toneState[ch] = 0.0f;
        for (auto& s : apState[ch])
            s = 0.0f;
    }
    rotorLow = 0.0f;
    wahLow = wahBand = wahEnv = 0.0f;
    compEnv = 0.0f;
    heldL = heldR = 0.0f;
    holdClock = 0.0f;
}

void Effects::restart() noexcept
{
    reset();
    for (auto* l : { &chorusL, &chorusR, &rotorL, &rotorR, &delayL, &delayR })
        l->pos = 0;
    reverb.restart();
    modPhase[0] = modPhase[1] = 0.0f;
    rotorPhase = 0.0f;
    phaserPhase = 0.0f;
}

void Effects::process (float* left, float* right, int n, const FxParams& fx) noexcept
{
    // Before prepare varL is empty, so every positive n is rejected here as well.
    if (n <= 0 || n > (int) varL.size())
        return;

    // A decaying tail must reach zero rather than crawl through denormals,
    // whoever calls us and whatever their floating-point mode.
    const juce::ScopedNoDenormals noDenormals;

    insertion (left, right, n, fx);

    // Unknown types act as No Effect, like type 0.
    const bool varActive = fx.var_type >= 1 && fx.var_type <= 10;
    // The bounds also keep rev_type a valid index into the eight-entry tables below.
    const bool revActive = fx.rev_type >= 1 && fx.rev_type <= 7;

    if (varActive)
    {
        for (int i = 0; i < n; ++i)
        {
            varL[(size_t) i] = left[i] * fx.var_send;
            varR[(size_t) i] = right[i] * fx.var_send;
        }
        variation (n, fx);
    }

    // Reverb characters, by type: No Effect, Hall1, Hall2, Room1, Room2,
    // Stage, Plate, Canyon.
    static constexpr float SIZE[8] { 0.0f, 0.78f, 0.86f, 0.5f, 0.62f, 0.72f, 0.7f, 0.97f };
    static constexpr float DAMP[8] { 0.0f, 0.45f, 0.35f, 0.6f, 0.5f, 0.4f, 0.15f, 0.3f };

    if (revActive)
    {
        for (int i = 0; i < n; ++i)
        {
            float rl = left[i] * fx.rev_send;
            float rr = right[i] * fx.rev_send;
            if (varActive)
            {
                rl += varL[(size_t) i] * fx.var_to_rev;
                rr += varR[(size_t) i] * fx.var_to_rev;
            }
            // The reverb works in place, so its input is kept in revL and revR for the subtraction
            // further down.
            revL[(size_t) i] = revOutL[(size_t) i] = rl;
            revR[(size_t) i] = revOutR[(size_t) i] = rr;
        }
        // A rev_time of 0.5 with type 1 gives (0.275 + 0.55) * 0.78, about 0.64; rev_time 1 with
        // type 7 would reach 1.07 and is held at 1.
        const float decay = std::clamp ((fx.rev_time * 0.55f + 0.55f) * SIZE[fx.rev_type], 0.0f, 1.0f);
        reverb.process (revOutL.data(), revOutR.data(), n, decay, DAMP[fx.rev_type]);
    }

    if (varActive)
        for (int i = 0; i < n; ++i)
        {
            left[i] += varL[(size_t) i];
            right[i] += varR[(size_t) i];
        }

    if (revActive)
        for (int i = 0; i < n; ++i)
        {
            // Taking the send out again leaves just what the reverb changed, so the dry signal is
            // not raised by rev_send.
            left[i] += revOutL[(size_t) i] - revL[(size_t) i];
            right[i] += revOutR[(size_t) i] - revR[(size_t) i];
        }

    output (left, right, n, fx);
}

void Effects::output (float* left, float* right, int n, const FxParams& fx) noexcept
{
    // The gains are what gets added to the signal itself: 0 dB gives 0, and 6 dB gives about 1, so
    // the band is added once more.
    const float lowGain = std::pow (10.0f, fx.eq_low / 20.0f) - 1.0f;
    const float highGain = std::pow (10.0f, fx.eq_high / 20.0f) - 1.0f;

    float* const chans[2] { left, right };
    for (int ch = 0; ch < 2; ++ch)
    {
        float* const x = chans[ch];
        float low = lowState[ch], high = highState[ch];
        const float cl = lowCoef[ch], ch2 = highCoef[ch];
        auto& state = subsonicState[ch];

        for (int i = 0; i < n; ++i)
        {
            float y = x[i];
            for (int s = 0; s < 2; ++s)
            {
                const auto& c = subsonic[s];
                float& ic1 = state[s][0];
                float& ic2 = state[s][1];
                const float v3 = y - ic2;
                // v1 is the band and v2 the low output; taking k * v1 and v2 from the input leaves
                // the high-pass. A constant input settles with ic2 equal to it and ic1 at 0, so it
                // comes out as 0.
                const float v1 = c.a1 * ic1 + c.a2 * v3;
                const float v2 = ic2 + c.a2 * ic1 + c.a3 * v3;
                ic1 = 2.0f * v1 - ic1;
                ic2 = 2.0f * v2 - ic2;
                y = y - c.k * v1 - v2;
            }

            // The state moves by twice v, and the low-pass output lies halfway; this is the
            // trapezoidal rule that shelfCoef's g / (1 + g) belongs to.
            float v = (y - low) * cl;
            const float lp = low + v;
            low = lp + v;
            v = (y - high) * ch2;
            const float lp2 = high + v;
            high = lp2 + v;

            float z = y + lp * lowGain + (y - lp2) * highGain;
            const float mag = std::abs (z);
            // Above 0.8 the excess is squeezed into the last 0.2. The slope at the knee is 0.2 * 5
            // = 1, so the curve joins without a kink; a peak of 1.2 comes out near 0.99.
            if (mag > 0.8f)
                z = std::copysign (0.8f + 0.2f * fastTanh ((mag - 0.8f) * 5.0f), z);
            x[i] = z;
        }
        lowState[ch] = low;
        highState[ch] = high;
    }
}

} // namespace qx::fs
