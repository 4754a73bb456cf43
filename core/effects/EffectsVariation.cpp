// The variation effects: they turn the send buffers varL and varR into their
// wet signal in place.

#include "core/effects/Effects.h"

#include "core/effects/EffectsLfo.h"
#include "core/dsp/Tables.h"

#include <algorithm>
#include <cmath>

namespace qx::fs
{

namespace
{
    // The position of a name is the number by which var_type selects it, so inserting a type in
    // the middle renumbers those after it.
    enum Variation { noEffect, chorusType, celesteType, flangerType, symphonicType, ensDetuneType,
                     tremoloType, autoPanType, delayLRType, echoType, crossDelayType };
} // namespace

void Effects::variation (int n, const FxParams& fx) noexcept
{
    // Squaring spreads out the slow rates: var_rate 0, 0.5 and 1 give 0.05, 1.55 and 6.05 Hz.
    const float rate = 6.0f * fx.var_rate * fx.var_rate + 0.05f;
    const float depth = std::clamp (fx.var_depth, 0.0f, 1.0f);

    switch (fx.var_type)
    {
        case chorusType:
        case celesteType:
        case flangerType:
        case symphonicType:
        case ensDetuneType: modulatedDelays (n, fx.var_type, rate, depth); break;
        case tremoloType:
        case autoPanType: tremolo (n, fx.var_type, rate, depth); break;
        case delayLRType:
        case echoType:
        case crossDelayType: delays (n, fx.var_type, fx.var_rate, depth); break;
        default: break;
    }
}

void Effects::modulatedDelays (int n, int type, float rate, float d) noexcept
{
    const bool flanger = type == flangerType;
    const float fs = sampleRate;
    // Times are in seconds. At full depth the flanger sweeps 1.5 ms by 1.4 ms either way and the
    // other swept types 9 ms by 4.5 ms, so the delay stays above zero.
    const float base = flanger ? 0.0015f : (type == ensDetuneType ? 0.012f : 0.009f);
    const float sweep = (flanger ? 0.0014f : 0.0045f) * d;
    const float fb = flanger ? 0.6f * d : 0.0f;

    float leftRate = rate;
    if (type == celesteType)
        leftRate = 0.6f * rate;
    else if (type == ensDetuneType)
        leftRate = 0.0f;
    const float incL = leftRate / fs;
    // The right LFO runs 7 percent faster, so the channels keep drifting against each other. A
    // left rate of zero holds both phases still.
    const float incR = 1.07f * leftRate / fs;
    const float minDelay = 2.0f;
    const auto& tables = Tables::get();

    for (int i = 0; i < n; ++i)
    {
        modPhase[0] = lfo::advance (modPhase[0], incL);
        modPhase[1] = lfo::advance (modPhase[1], incR);

        float lfoL, lfoR;
        if (type == celesteType)
        {
            lfoL = tables.sineAt (modPhase[0]);
            lfoR = tables.sineAt (modPhase[1] + 0.25f);
        }
        else
        {
            lfoL = lfo::triangle (modPhase[0]);
            // The triangle formula holds only below 1, so the half-cycle offset is wrapped: 0.7
            // becomes 0.2 and gives -0.2, where 1.2 would give -1.8.
            const float p = modPhase[1] + 0.5f;
            lfoR = lfo::triangle (p >= 1.0f ? p - 1.0f : p);
        }

        float dL, dR;
        if (type == ensDetuneType)
        {
            dL = base + 0.002f * d;
            dR = base + 0.0035f * d;
        }
        else
        {
            dL = base + sweep * lfoL;
            dR = base + sweep * lfoR;
        }

        // The floor matters at low sample rates: the flanger's shortest delay of 0.1 ms is 4.8
        // samples at 48000 Hz but under 2 below 20000 Hz.
        float tapL = chorusL.read (std::max (dL * fs, minDelay));
        float tapR = chorusR.read (std::max (dR * fs, minDelay));
        if (type == symphonicType)
        {
            tapL = (tapL + chorusL.read ((1.7f * base + sweep * lfoR) * fs)) * 0.6f;
            tapR = (tapR + chorusR.read ((1.7f * base + sweep * lfoL) * fs)) * 0.6f;
        }

        chorusL.write (varL[(size_t) i] + fb * tapL);
        chorusR.write (varR[(size_t) i] + fb * tapR);
        varL[(size_t) i] = tapL;
        varR[(size_t) i] = tapR;
    }
}

void Effects::tremolo (int n, int type, float rate, float d) noexcept
{
    const auto& tables = Tables::get();
    const float inc = rate / sampleRate;
    for (int i = 0; i < n; ++i)
    {
        modPhase[0] = lfo::advance (modPhase[0], inc);
        const float s = tables.sineAt (modPhase[0]);
        if (type == tremoloType)
        {
            // As the sine rises from -1 to 1 the gain falls from 1 to 1 - d, so the tremolo only
            // attenuates.
            const float g = 1.0f - d * (s + 1.0f) * 0.5f;
            varL[(size_t) i] *= g;
            varR[(size_t) i] *= g;
        }
        else
        {
            // Panning works on the mono sum. The two gains add up to 2: with d and s at 1, left is
            // 0 and right is 2 * m.
            const float m = (varL[(size_t) i] + varR[(size_t) i]) * 0.5f;
            varL[(size_t) i] = m * (1.0f - d * s);
            varR[(size_t) i] = m * (1.0f + d * s);
        }
    }
}

void Effects::delays (int n, int type, float varRate, float d) noexcept
{
    // This takes var_rate itself, not the rate in Hz, and a higher value shortens the time: 0
    // gives 0.98 s, 1 gives 0.08 s.
    const float seconds = (1.0f - varRate) * 0.9f + 0.08f;
    const float fb = 0.75f * d;
    const float lengthL = seconds * sampleRate;
    const float lengthR = (type == delayLRType ? 0.75f : 1.0f) * lengthL;

    for (int i = 0; i < n; ++i)
    {
        const float tapL = delayL.read (lengthL);
        const float tapR = delayR.read (lengthR);
        const float inL = varL[(size_t) i];
        const float inR = varR[(size_t) i];

        if (type == delayLRType)
        {
            delayL.write (inL + fb * tapL);
            delayR.write (inR + fb * tapR);
        }
        else if (type == echoType)
        {
            // Echoes alternate: the mono input sounds left after one length, right after two, and
            // left again after three, scaled by fb.
            delayL.write ((inL + inR) * 0.5f + fb * tapR);
            delayR.write (tapL);
        }
        else
        {
            delayL.write (inL + fb * tapR);
            delayR.write (inR + fb * tapL);
        }
        varL[(size_t) i] = tapL;
        varR[(size_t) i] = tapR;
    }
}

} // namespace qx::fs
