#include "core/engine/Engine.h"
#include "core/engine/EngineLaws.h"
#include "core/engine/OperatorLevel.h"

#include <algorithm>

// Each operator's frequency, shape and gain for one control block of one
// voice: the frequency and level laws of the voiced and unvoiced operators.

namespace qx::fs
{

namespace
{
    // The linear gain of an operator in use for this block from its level in
    // dB and, when the sequence drives it, the sequence level smoothed toward
    // the frame's.
    float operatorGain (Voice& v, int k, float db, const std::uint8_t* frameLevel, float fseqSmooth, float ampLfo,
                        int ampMod) noexcept
    {
        const auto ku = (size_t) k;
        if (frameLevel != nullptr)
            v.fseqLevel[ku] += (laws::frameLevelGain (*frameLevel) - v.fseqLevel[ku]) * fseqSmooth;

        float g = laws::levelGain (db + ampLfo * ampModScale (ampMod));
        if (frameLevel != nullptr)
            g *= v.fseqLevel[ku];
        return g;
    }

    // Sets the gain ramp of operator slot k (0..15) toward g for this block;
    // true when the operator stays silent for the whole block and is skipped.
    bool rampGain (Voice& v, int k, float g, float perSample, std::uint8_t& silentMask) noexcept
    {
        const auto ku = (size_t) k;
        const auto bit = (std::uint8_t) (1u << (k & 7));
        if (g < laws::kSilentGain && v.gain[ku] < laws::kSilentGain)
        {
            v.gain[ku] = g;
            v.gainInc[ku] = 0.0f;
            silentMask |= bit;
            return true;
        }
        v.gainInc[ku] = (g - v.gain[ku]) * perSample;
        silentMask &= (std::uint8_t) ~bit;
        return false;
    }
}

// Frequencies, shapes and levels are worked out only for the operators that
// sound in this block. The envelopes have stepped already (stepEnvelopes).
void Engine::controlVoiced (Voice& v, const BlockContext& b, const float* freqEgSemis, const float* ampEgDb) noexcept
{
    const CallContext& cc = b.call;
    const float fs = sampleRate;
    const int note = v.note;
    const float vel = v.velocity;

    for (int k = 0; k < 8; ++k)
    {
        const auto ku = (size_t) k;
        const VoicedOp& o = b.voice.ops[ku];
        const bool used = (usedVoiced >> k) & 1;
        const bool fromSeq = b.frame != nullptr && o.fseq;

        const float fe = freqEgSemis[k];
        const float ampDb = ampEgDb[k];

        float g = 0.0f;
        if (used)
        {
            const float db = ampDb + cc.staticDb[ku]
                             + (fromSeq ? b.seqLevelDb : noteLevelDb (o, note, vel));
            g = operatorGain (v, k, db, fromSeq ? &b.frame->vLevel[(size_t) (o.fseqTrack & 7)] : nullptr, cc.fseqSmooth,
                              b.ampLfo, o.ampMod);
        }
        const bool silent = rampGain (v, k, g, cc.perSample, v.silentVoiced);

        // A linked unvoiced operator reads this frequency even when this one
        // is silent.
        const bool linked = ((usedUnvoiced >> k) & 1) != 0 && b.voice.nops[ku].mode == 2 && laws::isFrmt (o.form)
                            && ! (b.frame != nullptr && b.voice.nops[ku].fseq);
        const bool ticked = used && ! silent;
        if (! ticked && ! linked)
            continue;

        float vib = (float) o.pitchMod * b.vibrato / 7.0f;
        float f;
        if (fromSeq)
        {
            f = b.frame->vFreq[(size_t) (o.fseqTrack & 7)] * cc.offsetFactor[ku];
        }
        else if (o.fixed)
        {
            f = laws::semitonesHz (cc.fixedSemis[ku] + (float) o.noteScale * (float) (note - 60) / 99.0f
                                   + (float) o.freqMod * b.fixedLfo / 7.0f
                                   + (vel - 1.0f) * (float) o.freqVel / 7.0f * 12.0f * 0.5f);
            if (! laws::isFrmt (o.form))
                vib = 0.0f;
        }
        else
        {
            f = b.noteHz * cc.ratioHz[ku] * laws::semitoneFactor (vib)
                * laws::semitoneFactor (fe + (float) o.detune * 0.6f * b.detuneScale * (12.0f / 1200.0f));
        }
        f = laws::limitHz (f, 0.49f * fs);
        v.opFreq[ku] = f;

        if (ticked)
        {
            const float grainHz = std::max (8.0f, b.noteHz * cc.transposeFactor[ku] * laws::semitoneFactor (vib));
            v.ops[ku].setup (o.form, f, grainHz, o.bwRes, cc.bandwidthHz[ku], o.skirt, fs);
        }
    }
}

void Engine::controlUnvoiced (Voice& v, const BlockContext& b, const float* freqEgSemis, const float* ampEgDb) noexcept
{
    const CallContext& cc = b.call;
    const float fs = sampleRate;
    const int note = v.note;
    const float vel = v.velocity;

    for (int k = 0; k < 8; ++k)
    {
        const auto ku = (size_t) k;
        const UnvoicedOp& o = b.voice.nops[ku];
        const bool used = (usedUnvoiced >> k) & 1;
        const bool fromSeq = b.frame != nullptr && o.fseq;
        // An unvoiced operator reads the track of the voiced operator of its number.
        const auto track = (size_t) (b.voice.ops[ku].fseqTrack & 7);

        const float fe = freqEgSemis[k];
        const float ampDb = ampEgDb[k];

        float g = 0.0f;
        if (used)
        {
            // Capped like the voiced side (levelGain): in-range knob and bias
            // settings can add up to hundreds of dB.
            const float db = ampDb + cc.staticDb[8 + ku] + (fromSeq ? b.seqLevelDb : noteLevelDb (o, note, vel));
            g = operatorGain (v, 8 + k, db, fromSeq ? &b.frame->nLevel[track] : nullptr, cc.fseqSmooth, b.ampLfo,
                              o.ampMod);
        }
        if (rampGain (v, 8 + k, g, cc.perSample, v.silentUnvoiced) || ! used)
            continue;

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
        v.nops[ku].setup (cc.noiseShape[ku], laws::limitHz (centre, 0.45f * fs), fs);
    }
}

} // namespace qx::fs
