#include "core/dsp/Envelopes.h"

#include "core/dsp/FastMath.h"

#include <algorithm>
#include <cmath>

namespace qx::fs
{

namespace
{
    // The FS1R's envelope clock; envelope times never follow the sample rate.
    constexpr float egClockHz = 48000.0f;

    // 2^(26 - R / 4) / (4 + R mod 4) / 48000 for a rate index 0..63: the power
    // of two exactly, the divisions in float.
    float traverseTime (int r) noexcept
    {
        const auto p = static_cast<float> (std::ldexp (1.0, 26 - r / 4));
        return p / static_cast<float> (4 + r % 4) / egClockHz;
    }

    // Time values map onto rate indices 0..63 in steps of 164/256.
    int baseRate (int time) noexcept
    {
        return (99 - std::clamp (time, 0, 99)) * 164 / 256;
    }

    // A time value plus an offset, bounded first so that no stored value can
    // overflow; the rate law clamps the sum to 0..99 anyway.
    int offsetTime (int time, int offset) noexcept
    {
        return std::clamp (time, -1000, 1000) + std::clamp (offset, -1000, 1000);
    }

    // Moves value linearly toward target by step; true when it got there.
    bool approach (float& value, float target, float step) noexcept
    {
        const float distance = target - value;
        if (std::abs (distance) <= step)
        {
            value = target;
            return true;
        }
        value += distance > 0.0f ? step : -step;
        return false;
    }

    // The linear four-segment walk shared by the pitch and filter envelopes:
    // segment s runs toward targets[s] at rates[s]; 0 -> 1 -> 2, where the
    // value holds while the key is down, release 3 -> 4, 4 holds.
    void stepSegments (float& value, int& stage, const float* targets, const float* rates, float dt) noexcept
    {
        if (stage < 0 || stage > 3)
            return;
        if (approach (value, targets[stage], rates[stage] * dt) && stage != 2)
            ++stage;
    }
} // namespace

int egRateIndex (int time, int ks) noexcept
{
    return static_cast<int> (std::clamp (static_cast<long long> (baseRate (time)) + ks, 0LL, 63LL));
}

float egRateTime (int rateIndex) noexcept
{
    return traverseTime (std::clamp (rateIndex, 0, 63));
}

float egTime (int time, int ks) noexcept
{
    return traverseTime (egRateIndex (time, ks));
}

int egKeyScale (int note, int timeScale) noexcept
{
    const auto k = static_cast<long long> (std::clamp ((static_cast<float> (note) - 55.0f) * 0.25f, -13.0f, 13.0f));
    // Any shift beyond +-64 saturates the rate index alike; the bound only
    // keeps a stray time scale from overflowing.
    return static_cast<int> (std::clamp (k * timeScale / 8, -64LL, 64LL));
}

//==============================================================================
void AmpEg::setup (const AmpEgData& eg, int note, int attackOffset, int decayOffset, int releaseOffset) noexcept
{
    const int ks = egKeyScale (note, eg.timeScale);
    const int offsets[4] = { attackOffset, decayOffset, decayOffset, releaseOffset };
    for (int i = 0; i < 4; ++i)
    {
        const float t = egTime (offsetTime (eg.time[static_cast<size_t> (i)], offsets[i]), ks);
        rate[i] = 96.0f / t; // a fall of 96 dB takes one traverse time
        tau[i] = t / 16.0f;
        const int l = eg.level[static_cast<size_t> (i)];
        target[i] = l <= 0 ? -96.0f : static_cast<float> (l - 99) * 0.75f;
    }

    if (eg.hold > 0)
    {
        // The hold counts on a clock one rate step slower, a quarter as long.
        const int e = std::min ((99 - std::min (eg.hold, 99)) * 164 / 256, 59);
        holdTime = traverseTime (e + 4) * 0.25f + 0.002f;
    }
    else
    {
        holdTime = 0.0f;
    }
}

float AmpEg::advance (float dt) noexcept
{
    if (stage >= finished)
        return -96.0f;
    if (stage <= hold)
    {
        holdLeft -= dt;
        if (holdLeft <= 0.0f)
            stage = toL1; // the attack starts with the next block
        return level;
    }

    const int segment = stage <= toL3 ? stage - 1 : 3;
    const float t = target[segment];
    float c = level;
    bool reached;
    if (t > c)
    {
        // Exponential approach to a point 3.8 dB above the target, so the
        // target is reached in finite time; silence starts at -53.2 dB.
        c = std::max (c, -53.2f);
        c += (t + 3.8f - c) * (1.0f - fastExp (-dt / std::max (tau[segment], 0.00001f)));
        reached = c >= t;
    }
    else
    {
        c -= dt * rate[segment]; // linear in decibels
        reached = c <= t;
    }

    if (reached)
    {
        level = t;
        if (stage == toL1 || stage == toL2)
            ++stage;
        else if (stage == release && t <= -95.0f)
            stage = finished;
    }
    else
    {
        level = c;
    }

    if (stage == release && level <= -95.0f)
    {
        stage = finished;
        level = -96.0f;
        return -96.0f;
    }
    return level;
}

//==============================================================================
void FreqEg::setup (const FreqEgData& feg) noexcept
{
    value = static_cast<float> (feg.initialLevel) * 0.48f;
    target = static_cast<float> (feg.attackLevel) * 0.48f;
    rate[0] = 24.0f / egTime (feg.attackTime);
    rate[1] = 24.0f / egTime (feg.decayTime);
    stage = (feg.initialLevel == 0 && feg.attackLevel == 0) ? 2 : 0;
}

float FreqEg::advance (float dt) noexcept
{
    if (stage == 0)
    {
        if (approach (value, target, rate[0] * dt))
            stage = 1;
    }
    else if (stage == 1)
    {
        if (approach (value, 0.0f, rate[1] * dt))
            stage = 2;
    }
    return value;
}

//==============================================================================
void PitchEg::setup (const VoiceData& voice, float velocity) noexcept
{
    // Semitones that level 50 spans at full velocity: 8, 2, 1 and 1/2 octaves.
    static constexpr float RANGE[4] = { 48.0f, 12.0f, 6.0f, 3.0f };

    const float k = (1.0f - static_cast<float> (voice.pegVel) / 7.0f * (1.0f - velocity)) * RANGE[voice.pegRange & 3] / 50.0f;
    for (int i = 0; i < 5; ++i)
        levels[i] = static_cast<float> (voice.pegLevel[static_cast<size_t> (i)]) * k;
    value = levels[0];
    stage = 0;
    for (int i = 0; i < 4; ++i)
        rates[i] = 48.0f / egTime (voice.pegTime[static_cast<size_t> (i)]);
}

float PitchEg::process (float dt) noexcept
{
    stepSegments (value, stage, levels + 1, rates, dt);
    return value;
}

//==============================================================================
void FilterEg::setup (const VoiceData& voice, float velocity, int note, int attackOffset) noexcept
{
    for (int i = 0; i < 4; ++i)
        levels[i] = static_cast<float> (voice.fegLevel[static_cast<size_t> (i)]);
    value = 0.0f;
    stage = 0;

    const int ks = egKeyScale (note, voice.fegTimeScale);
    // Harder notes and a positive part attack both shorten the attack.
    const float velocitySteps = std::round (static_cast<float> (voice.fegAttackVel) * 2.0f * (velocity - 0.5f) * 7.0f);
    const int attack = offsetTime (voice.fegTime[0], -static_cast<int> (std::clamp (velocitySteps, -1000.0f, 1000.0f)));
    const int times[4] = { offsetTime (attack, -attackOffset), voice.fegTime[1], voice.fegTime[2], voice.fegTime[3] };
    for (int i = 0; i < 4; ++i)
        rates[i] = 100.0f / egTime (times[i], ks);
}

float FilterEg::process (float dt) noexcept
{
    stepSegments (value, stage, levels, rates, dt);
    return value;
}

} // namespace qx::fs
