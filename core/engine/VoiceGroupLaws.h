#pragma once

#include "core/engine/VoiceGroupMath.h"

// The operators' part of the control step for every lane of a voice group at
// once, as Engine::controlVoiced and Engine::controlUnvoiced do it for one
// voice: the level in dB to a gain ramp, and for the operators that sound,
// the frequency and the shape (FormOperator::setup, NoiseOperator::setup).
// The voices' own control steps have run before and handed over their
// envelopes, LFO terms and sequence frame (see VoiceGroupMath.h for the
// rules every function here keeps).

namespace qx::fs::lanes
{

template <class S>
struct Laws : LaneMath<S>
{
    using F = typename S::F;
    using M = LaneMath<S>;
    using M::one;
    using M::minOf;
    using M::maxOf;
    using M::semitonesHz;
    using M::semitoneFactor;
    using M::levelGain;
    using M::limit;

    static F all (bool b) noexcept { return b ? S::cmpeq (S::zero(), S::zero()) : S::zero(); }

    // The gain toward which the operator ramps in this block: from its level
    // in dB and, when the sequence drives it, its smoothed sequence level.
    template <class Op, class Law>
    static F targetGain (VoiceGroup& group, Op& op, const Law& law, F sounding) noexcept
    {
        if (! law.used)
            return S::zero();
        const VoiceGroup::Voices& v = group.voices;
        const F db = S::add (S::add (S::load (op.ampEgDb), S::set1 (law.staticDb)),
                             law.fromSeq ? S::load (v.seqLevelDb) : S::load (op.noteDb));
        F g = levelGain (S::add (db, S::mul (S::load (v.ampLfo), S::set1 (law.ampModScale))));
        if (law.fromSeq)
        {
            const F level = S::load (op.fseqLevel);
            const F smoothed = S::add (level, S::mul (S::sub (S::load (op.frameGain), level), S::set1 (group.fseqSmooth)));
            S::store (op.fseqLevel, S::select (sounding, smoothed, level));
            g = S::mul (g, smoothed);
        }
        return g;
    }

    // The block's gain ramp toward g; returns the lanes where the operator
    // sounds (it is in use, not silent over the whole block, and the voice
    // sounds).
    template <class Op>
    static F ramp (VoiceGroup& group, Op& op, F g, bool used, F sounding) noexcept
    {
        const F quiet = S::set1 (0.00003f); // laws::kSilentGain
        const F gain = S::load (op.gain);
        const F silent = S::and_ (S::cmplt (g, quiet), S::cmplt (gain, quiet));
        S::store (op.gain, S::select (sounding, S::select (silent, g, gain), gain));
        S::store (op.gainInc, S::select (sounding, S::andnot (silent, S::mul (S::sub (g, gain), S::set1 (group.perSample))),
                                         S::load (op.gainInc)));
        S::storeMask (op.silent, S::select (sounding, silent, S::loadMask (op.silent)));
        const F live = S::and_ (S::andnot (silent, sounding), all (used));
        S::storeMask (op.live, live);
        return live;
    }

    static void voicedOperator (VoiceGroup& group, int k, F sounding) noexcept
    {
        VoiceGroup::Voiced& op = group.voiced[k];
        const VoiceGroup::VoicedLaw& law = group.voicedLaw[k];
        const VoiceGroup::Voices& v = group.voices;
        const F live = ramp (group, op, targetGain (group, op, law, sounding), law.used, sounding);
        if (! S::any (live) && ! law.linked)
            return;

        const float fs = group.sampleRate;
        F vib = S::div (S::mul (S::set1 (law.pitchMod), S::load (v.vibrato)), S::set1 (7.0f));
        F f;
        if (law.fromSeq)
        {
            f = S::mul (S::load (op.frameFreq), S::set1 (law.offsetFactor));
        }
        else if (law.fixed)
        {
            const F velocityTerm = S::mul (S::mul (S::div (S::mul (S::sub (S::load (v.velocity), one()), S::set1 (law.freqVel)),
                                                           S::set1 (7.0f)),
                                                   S::set1 (12.0f)),
                                           S::set1 (0.5f));
            f = semitonesHz (S::add (S::add (S::add (S::set1 (law.fixedSemis), noteScaled (group, law.noteScale)),
                                             S::div (S::mul (S::set1 (law.freqMod), S::load (v.fixedLfo)), S::set1 (7.0f))),
                                     velocityTerm));
            if (! law.frmt)
                vib = S::zero();
        }
        else
        {
            const F detune = S::mul (S::mul (S::set1 (law.detune * 0.6f), S::load (v.detuneScale)), S::set1 (12.0f / 1200.0f));
            f = S::mul (S::mul (S::mul (S::load (v.noteHz), S::set1 (law.ratioHz)), semitoneFactor (vib)),
                        semitoneFactor (S::add (S::load (op.freqEgSemis), detune)));
        }
        f = limit (f, 0.49f * fs);
        S::store (op.opFreq, S::select (S::and_ (sounding, law.linked ? sounding : live), f, S::load (op.opFreq)));
        if (! S::any (live))
            return;

        const F grainHz = maxOf (S::set1 (8.0f), S::mul (S::mul (S::load (v.noteHz), S::set1 (law.transposeFactor)),
                                                         semitoneFactor (vib)));
        setup (op, law, f, grainHz, fs);
    }

    // FormOperator::setup's frequencies, rates and increments; the form's
    // own fields are the same in every lane (VoiceGroup::Form).
    static void setup (VoiceGroup::Voiced& op, const VoiceGroup::VoicedLaw& law, F f, F grainHz, float fs) noexcept
    {
        const F rate = S::set1 (fs);
        if (law.form == 0)
        {
            S::store (op.phaseInc, S::div (f, rate));
            return;
        }

        F grain = f, carrier = f, windowLength;
        switch (law.form)
        {
            case 1:
            case 2:
                windowLength = S::div (S::set1 (2.0f), maxOf (f, one()));
                break;
            case 3:
            case 4:
                grain = S::mul (S::set1 (2.0f), f);
                windowLength = S::div (one(), maxOf (grain, one()));
                break;
            case 5:
            case 6:
                carrier = S::mul (S::set1 (law.carrierScale), f);
                windowLength = S::div (one(), maxOf (f, one()));
                break;
            default:
                grain = grainHz;
                windowLength = minOf (S::set1 (1.0f / law.bandwidthHz), S::div (S::set1 (2.0f), maxOf (grainHz, one())));
                break;
        }

        const F grainLimited = minOf (maxOf (grain, one()), S::set1 (fs * 0.5f));
        const F windowLimited = maxOf (windowLength, S::set1 (2.0f / fs));
        const F carrierLimited = minOf (carrier, S::set1 (fs * 0.5f));
        S::store (op.clockInc, S::div (grainLimited, rate));
        S::store (op.timePerClock, S::div (one(), grainLimited));
        S::store (op.windowRate, S::div (one(), windowLimited));
        S::store (op.phaseInc, S::div (carrierLimited, rate));
        S::store (op.carrierHz, carrier);
    }

    static void unvoicedOperator (VoiceGroup& group, int k, F sounding) noexcept
    {
        VoiceGroup::Unvoiced& op = group.unvoiced[k];
        const VoiceGroup::UnvoicedLaw& law = group.unvoicedLaw[k];
        const VoiceGroup::Voices& v = group.voices;
        const F live = ramp (group, op, targetGain (group, op, law, sounding), law.used, sounding);
        if (! S::any (live))
            return;

        const float fs = group.sampleRate;
        const F shift = S::set1 (law.noiseShift);
        F centre;
        if (law.fromSeq)
            centre = S::mul (S::load (op.frameFreq), shift);
        else if (law.centre == 1)
            centre = S::mul (S::load (v.noteHz), shift);
        else if (law.centre == 2)
            centre = S::mul (S::load (group.voiced[k].opFreq), shift);
        else
            centre = semitonesHz (S::add (S::add (S::add (S::set1 (law.noiseSemis), S::load (op.freqEgSemis)),
                                                  noteScaled (group, law.noteScale)),
                                          S::div (S::mul (S::set1 (law.freqMod), S::load (v.fixedLfo)), S::set1 (7.0f))));
        centre = limit (centre, 0.45f * fs);
        S::store (op.phaseInc, S::div (minOf (centre, S::set1 (fs * 0.5f)), S::set1 (fs)));
    }

    // An operator's note scaling in semitones at each voice's note.
    static F noteScaled (const VoiceGroup& group, float noteScale) noexcept
    {
        return S::div (S::mul (S::set1 (noteScale), S::load (group.voices.noteOffset)), S::set1 (99.0f));
    }

    static void run (VoiceGroup& group) noexcept
    {
        const F sounding = S::loadMask (group.sounding);
        for (int k = 0; k < 8; ++k)
            voicedOperator (group, k, sounding);
        for (int k = 0; k < 8; ++k)
            unvoicedOperator (group, k, sounding);
    }
};

} // namespace qx::fs::lanes
