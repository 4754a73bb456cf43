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
    // Sets the gain ramp of operator slot k (0..15) for this block from its
    // level in dB and, when the sequence drives it, the sequence level
    // smoothed toward the frame's. An operator not in use gets no gain.
    void rampGain (Voice& v, int k, float db, bool used, const std::uint8_t* frameLevel, float fseqSmooth,
                   float perSample, float ampLfo, int ampMod, std::uint8_t& silentMask) noexcept
    {
        const auto ku = (size_t) k;
        if (frameLevel != nullptr)
            v.fseqLevel[ku] += (laws::frameLevelGain (*frameLevel) - v.fseqLevel[ku]) * fseqSmooth;

        float g = used ? laws::levelGain (db + ampLfo * ampModScale (ampMod)) : 0.0f;
        if (frameLevel != nullptr)
            g *= v.fseqLevel[ku];

        const auto bit = (std::uint8_t) (1u << (k & 7));
        if (g < laws::kSilentGain && v.gain[ku] < laws::kSilentGain)
        {
            v.gain[ku] = g;
            v.gainInc[ku] = 0.0f;
            silentMask |= bit;
        }
        else
        {
            v.gainInc[ku] = (g - v.gain[ku]) * perSample;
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

    for (int k = 0; k < 8; ++k)
    {
        const auto ku = (size_t) k;
        const VoicedOp& o = b.voice.ops[ku];
        const bool used = (usedVoiced >> k) & 1u;
        const bool fromSeq = b.frame != nullptr && o.fseq;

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

        // An operator that is not in use is never ticked: its shape can wait.
        if (used)
        {
            const float grainHz = std::max (8.0f, b.noteHz * cc.transposeFactor[ku] * laws::semitoneFactor (vib));
            v.ops[ku].setup (o.form, f, grainHz, o.bwRes, cc.bandwidthHz[ku], o.skirt, fs);
        }

        const float db = ampDb + cc.staticDb[ku]
                         + (fromSeq ? b.seqLevelDb : levelScalingDb (o, note) + velocityLevelDb (o.ampVel, vel));
        rampGain (v, k, db, used, fromSeq ? &b.frame->vLevel[(size_t) (o.fseqTrack & 7)] : nullptr, cc.fseqSmooth,
                  cc.perSample, b.ampLfo, o.ampMod, v.silentVoiced);
    }
}

void Engine::controlUnvoiced (Voice& v, const BlockContext& b) noexcept
{
    const CallContext& cc = b.call;
    const float fs = sampleRate;
    const int note = v.note;
    const float vel = v.velocity;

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

        // Capped like the voiced side (levelGain): in-range knob and bias
        // settings can add up to hundreds of dB.
        const float db = ampDb + cc.staticDb[8 + ku]
                         + (fromSeq ? b.seqLevelDb
                                    : (float) o.levelKeyScale * 1.5f * (float) (note - 60) / 12.0f
                                          + velocityLevelDb (o.ampVel, vel));
        rampGain (v, 8 + k, db, used, fromSeq ? &b.frame->nLevel[track] : nullptr, cc.fseqSmooth, cc.perSample,
                  b.ampLfo, o.ampMod, v.silentUnvoiced);
    }
}

} // namespace qx::fs
