/*
 * Once per control block this turns a voice's settings, envelopes, modulation and optional
 * sequence frame into operator frequencies, shapes and gain ramps. Level contributions are summed
 * in decibels, converted to a linear gain, then handed to a ramp. Both passes share the voice's
 * per-operator arrays, voiced at 0..7 and unvoiced at 8..15. The voiced pass has to come first in
 * a block, because an unvoiced operator may follow a frequency it stores.
 */
#include "core/Engine.h"
#include "core/EngineLaws.h"
#include "core/OperatorLevel.h"

#include <algorithm>

// Each operator's frequency, shape and gain for one control block of one
// voice: the frequency and level laws of the voiced and unvoiced operators.

namespace qx::fs
{

namespace
{
    // Sets the ramp of one operator toward its gain for this block.
    void rampGain (Voice& v, int k, float g, float perSample, std::uint8_t& silentMask) noexcept
    {
        // Operators 8..15 fold onto the bits of their own mask: k = 10 gives bit 2.
        const auto bit = (std::uint8_t) (1u << (k & 7));
        // Silence needs both the old and the new gain below the threshold. A drop from an audible
        // gain still takes the ramp, so it fades instead of clicking.
        if (g < laws::kSilentGain && v.gain[(size_t) k] < laws::kSilentGain)
        {
            v.gain[(size_t) k] = g;
            v.gainInc[(size_t) k] = 0.0f;
            silentMask |= bit;
        }
        else
        {
            v.gainInc[(size_t) k] = (g - v.gain[(size_t) k]) * perSample;
            silentMask &= (std::uint8_t) ~bit;
        }
    }
}

void Engine::controlVoiced (Voice& v, const BlockContext& b) noexcept
{
    const CallContext& cc = b.call;
    const float fs = sampleRate;
    const int note = v.note;
    const float vel = v.velocity;
    // Full velocity leaves the level alone; velocity 0.5 with a setting of 64 gives -12 dB.
    const float seqLevelDb = (vel - 1.0f) * (float) b.part.fseq_vel_level / 64.0f * 24.0f;

    for (int k = 0; k < 8; ++k)
    {
        const auto ku = (size_t) k;
        const VoicedOp& o = b.voice.ops[ku];
        const bool used = (usedVoiced >> k) & 1u;
        const bool fromSeq = b.frame != nullptr && o.fseq;

        // Both envelopes advance even for an unused or sequence-driven operator, so they keep time
        // with the note.
        const float fe = v.freqEg[ku].process (cc.dt);
        const float ampDb = v.ampEg[ku].process (cc.dt);

        float vib = (float) o.pitchMod * b.vibrato / 7.0f;
        float f;
        if (fromSeq)
        {
            f = b.frame->vFreq[(size_t) (o.fseqTrack & 7)] * cc.offsetFactor[ku];
        }
        else if (o.fixed)
        {
            // The sum is in semitones: noteScale 99 at note 72 adds 12, and freqVel 7 at velocity
            // 0 takes away 6.
            f = laws::semitonesHz (cc.fixedSemis[ku] + (float) o.noteScale * (float) (note - 60) / 99.0f
                                   + (float) o.freqMod * b.fixedLfo / 7.0f
                                   + (vel - 1.0f) * (float) o.freqVel / 7.0f * 12.0f * 0.5f);
            // From here vib reaches only the grain rate, so a fixed formant stays put while its
            // grains follow the vibrato.
            if (! laws::isFrmt (o.form))
                vib = 0.0f;
        }
        else
        {
            f = b.noteHz * cc.ratioHz[ku] * laws::semitoneFactor (vib)
                * laws::semitoneFactor (fe + (float) o.detune * 0.6f * b.detuneScale * (12.0f / 1200.0f));
        }
        f = laws::limitHz (f, 0.49f * fs);
        // Stored for unused operators too, since an unvoiced one may track it.
        v.opFreq[ku] = f;

        // An operator that is not in use is never ticked: its shape can wait.
        if (used)
        {
            const float grainHz = std::max (8.0f, b.noteHz * cc.transposeFactor[ku] * laws::semitoneFactor (vib));
            v.ops[ku].setup (o.form, f, grainHz, o.bwRes, cc.bandwidthHz[ku], o.skirt, fs);
        }

        float db = ampDb + cc.staticDb[ku];
        if (fromSeq)
        {
            db += seqLevelDb;
            const float target = laws::frameLevelGain (b.frame->vLevel[(size_t) (o.fseqTrack & 7)]);
            // Closes a fixed fraction of the gap each block: with 0.25, a step from 0 to 1 reads
            // 0.25, then 0.4375.
            v.fseqLevel[ku] += (target - v.fseqLevel[ku]) * cc.fseqSmooth;
        }
        else
        {
            db += levelScalingDb (o, note) + velocityLevelDb (o.ampVel, vel);
        }
        db += b.ampLfo * ampModScale (o.ampMod);

        // An unused operator aims for zero, so it ramps out before its silent bit is set.
        float g = used ? laws::levelGain (db) : 0.0f;
        if (fromSeq)
            g *= v.fseqLevel[ku];
        rampGain (v, k, g, cc.perSample, v.silentVoiced);
    }
}

void Engine::controlUnvoiced (Voice& v, const BlockContext& b) noexcept
{
    const CallContext& cc = b.call;
    const float fs = sampleRate;
    const int note = v.note;
    const float vel = v.velocity;
    const float seqLevelDb = (vel - 1.0f) * (float) b.part.fseq_vel_level / 64.0f * 24.0f;

    for (int k = 0; k < 8; ++k)
    {
        const auto ku = (size_t) k;
        const UnvoicedOp& o = b.voice.nops[ku];
        const bool used = (usedUnvoiced >> k) & 1u;
        const bool fromSeq = b.frame != nullptr && o.fseq;
        // An unvoiced operator reads the track of the voiced operator of its number.
        const auto track = (size_t) (b.voice.ops[ku].fseqTrack & 7);

        const float fe = v.freqEg[8 + ku].process (cc.dt);
        const float ampDb = v.ampEg[8 + ku].process (cc.dt);

        // The frame wins over the mode. Mode 2 with a voiced partner that is not frmt falls
        // through to the fixed frequency, the one case that uses fe.
        if (used)
        {
            float centre;
            if (fromSeq)
                centre = b.frame->nFreq[track] * cc.noiseShift[ku];
            else if (o.mode == 1)
                centre = b.noteHz * cc.noiseShift[ku];
            else if (o.mode == 2 && laws::isFrmt (b.voice.ops[ku].form))
                centre = v.opFreq[ku] * cc.noiseShift[ku];
            else
                centre = laws::semitonesHz (cc.noiseSemis[ku] + fe + (float) o.noteScale * (float) (note - 60) / 99.0f
                                            + (float) o.freqMod * b.fixedLfo / 7.0f);
            v.nops[ku].setup (laws::limitHz (centre, 0.45f * fs), cc.noiseBand[ku], o.skirt, o.resonance, fs);
        }

        float db = ampDb + cc.staticDb[8 + ku];
        if (fromSeq)
        {
            db += seqLevelDb;
            const float target = laws::frameLevelGain (b.frame->nLevel[track]);
            v.fseqLevel[8 + ku] += (target - v.fseqLevel[8 + ku]) * cc.fseqSmooth;
        }
        else
        {
            // Each levelKeyScale step is 1.5 dB per octave around note 60: a value of 2 at note 72
            // adds 3 dB.
            db += (float) o.levelKeyScale * 1.5f * (float) (note - 60) / 12.0f + velocityLevelDb (o.ampVel, vel);
        }
        db += b.ampLfo * ampModScale (o.ampMod);

        // Capped like the voiced side (levelGain): in-range knob and bias
        // settings can add up to hundreds of dB.
        float g = used ? laws::levelGain (db) : 0.0f;
        if (fromSeq)
            g *= v.fseqLevel[8 + ku];
        rampGain (v, 8 + k, g, cc.perSample, v.silentUnvoiced);
    }
}

} // namespace qx::fs
