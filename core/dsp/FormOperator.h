#pragma once

#include "core/dsp/Tables.h"

// A voiced operator. The sine form is a plain phase-modulated sine. Every
// other form is a carrier inside a short window that restarts at a grain
// rate: restarting at the note's period gives a group of harmonics (all1,
// all2), odd harmonics only (odd1, odd2: every other grain starts half a
// carrier cycle later, so even harmonics cancel), a resonance around one
// harmonic (res1, res2), or a vocal formant centred on the carrier whose
// width follows from the window length (frmt).
//
// setup() changes only the shape fields, so calling it every control block
// moves the sound without clicks; the running grains carry on.

namespace qx::fs
{

enum OperatorForm : int
{
    formSine = 0,
    formAll1,
    formAll2,
    formOdd1,
    formOdd2,
    formRes1,
    formRes2,
    formFrmt
};

struct FormOperator
{
    struct Grain
    {
        bool active = false;
        float time = 0.0f;  // seconds since the grain started
        float rate = 0.0f;  // 1 / window length in seconds
        float phase = 0.0f; // carrier phase in cycles, 0 <= phase < 1
    };

    // Running state.
    Grain grains[2] {};
    int nextGrain = 0;
    int oddToggle = 0;
    float clock = 0.0f; // grain clock phase in cycles
    float phase = 0.0f; // phase of the sine form in cycles
    float out = 0.0f;   // last output sample

    // Shape, from setup().
    bool isSine = false;
    bool asymmetric = false; // second half of the window is always sin^2
    bool odd = false;
    float timeInc = 0.0f;      // 1 / sample rate
    float clockInc = 0.0f;     // grain clock cycles per sample
    float timePerClock = 0.0f; // seconds per grain clock cycle
    float windowRate = 0.0f;   // 1 / window length in seconds
    float phaseInc = 0.0f;     // carrier cycles per sample
    float carrierHz = 0.0f;    // unlimited, places the phase of a new grain
    float phaseOffset = 0.0f;  // carrier phase at the start of a grain
    int riseTable = 0;
    int fallTable = 0;

    // freqHz is the operator frequency (the caller limits it to 0.49 fs),
    // grainHz the grain rate of frmt, bwRes the harmonic index of res1/res2,
    // bandwidthHz the formant width of frmt, skirt 0..7.
    void setup (int form, float freqHz, float grainHz, int bwRes, float bandwidthHz, int skirt, float sampleRate) noexcept;

    // How many times a second the output repeats itself, so the frequency
    // its harmonics are multiples of: the sine's own frequency, else the
    // grain rate (every other grain for the odd forms). 0 before setup().
    float repeatHz() const noexcept
    {
        if (! (timeInc > 0.0f))
            return 0.0f;
        const float cyclesPerSample = isSine ? phaseInc : (odd ? 0.5f * clockInc : clockInc);
        return cyclesPerSample / timeInc;
    }

    // One sample; phaseMod is a phase offset in cycles added to the carrier.
    float tick (float phaseMod) noexcept { return tick (Tables::get(), phaseMod); }

    // The same with the tables at hand, for loops that fetch them once.
    float tick (const Tables& t, float phaseMod) noexcept
    {
        if (isSine)
        {
            phase += phaseInc;
            if (phase >= 1.0f)
                phase -= 1.0f;
            out = t.sineAt (phase + phaseMod);
            return out;
        }

        clock += clockInc;
        if (clock >= 1.0f)
            startGrain();

        float sum = 0.0f;
        for (Grain& g : grains)
        {
            if (! g.active)
                continue;
            const float e = g.time * g.rate;
            if (! (e < 1.0f)) // also ends a grain whose time went NaN
            {
                g.active = false;
                continue;
            }
            const int table = (asymmetric && e > 0.5f) ? fallTable : riseTable;
            sum += t.windowBelowOne (table, e) * t.sineAt (g.phase + phaseMod);
            g.time += timeInc;
            g.phase += phaseInc;
            if (g.phase >= 1.0f)
                g.phase -= 1.0f;
        }
        out = sum;
        return out;
    }

private:
    void startGrain() noexcept;
};

} // namespace qx::fs
