#pragma once

#include "core/model/VoiceData.h"

// The four envelopes of a voice. Their times follow the FS1R rate law: a
// time value 0..99 (higher is slower), shifted by key scaling, selects one
// of 64 rates whose traverse time runs from about 349.5 s down to 6.1 ms,
// always at 48 kHz whatever the sample rate. The engine sets an envelope up
// at a voice start, steps it once per control block by the block's duration
// and releases it by writing its stage.

namespace qx::fs
{

// Rate index 0..63 of a time value (clamped to 0..99) shifted by ks.
int egRateIndex (int time, int ks) noexcept;

// Traverse time in seconds of rate index R (clamped to 0..63).
float egRateTime (int rateIndex) noexcept;

// egRateTime (egRateIndex (time, ks)).
float egTime (int time, int ks = 0) noexcept;

// Key-scale shift of a note for a time scale 0..7 (higher notes faster).
int egKeyScale (int note, int timeScale) noexcept;

// Amplitude envelope with hold, in decibels (0 dB full, -96 dB silent).
struct AmpEg
{
    enum Stage : int
    {
        hold = 0,
        toL1,
        toL2,
        toL3, // and sustain
        release,
        finished
    };

    int stage = finished;
    float level = -96.0f;    // dB
    float holdLeft = 0.0f;   // seconds
    float target[4] {};      // L1..L4 in dB
    float rate[4] {};        // falling speed of segments 1..4, dB per second
    float tau[4] {};         // rising time constant of segments 1..4, seconds
    float holdTime = 0.0f;   // seconds

    // Sets target, rate, tau and holdTime for the note; the offsets are added
    // to T1, to T2 and T3, and to T4 (positive is slower). Leaves stage,
    // level and holdLeft to the caller.
    void setup (const AmpEgData& eg, int note, int attackOffset, int decayOffset, int releaseOffset) noexcept;

    // Advances by dt seconds and returns the level in dB.
    float process (float dt) noexcept
    {
        // Sustained at L3, nothing moves: the common case, kept inline.
        if (stage == toL3 && level == target[2])
            return level;
        return advance (dt);
    }

private:
    float advance (float dt) noexcept;
};

// Two-segment frequency envelope in semitones: initial level to attack
// level, then back to 0. It has no release.
struct FreqEg
{
    float value = 0.0f; // semitones
    int stage = 2;      // 0 attack, 1 decay, 2 finished
    float target = 0.0f;
    float rate[2] {};   // semitones per second

    void setup (const FreqEgData& feg) noexcept;
    float process (float dt) noexcept { return stage == 2 ? value : advance (dt); }

private:
    float advance (float dt) noexcept;
};

// Pitch envelope of a voice in semitones: L0 to L1, L2, L3 (held while the
// key is down), then to L4 on release.
struct PitchEg
{
    float value = 0.0f;
    int stage = 4;       // 0..2 toward L1..L3 (L3 held), 3 release toward L4, 4 finished
    float levels[5] {};  // L0..L4, semitones
    float rates[4] {};   // semitones per second

    // The voice carries the part's pitch envelope offsets already.
    void setup (const VoiceData& voice, float velocity) noexcept;
    float process (float dt) noexcept;
};

// Filter envelope of a voice in level units (-50..50), starting from 0.
struct FilterEg
{
    float value = 0.0f;
    int stage = 4;       // as PitchEg
    float levels[4] {};  // L1..L4
    float rates[4] {};   // units per second

    // attackOffset is the engine's attack offset; positive shortens the attack.
    void setup (const VoiceData& voice, float velocity, int note, int attackOffset) noexcept;
    float process (float dt) noexcept;
};

} // namespace qx::fs
