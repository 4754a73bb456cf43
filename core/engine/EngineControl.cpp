/*
 * Turns the settings and controllers into the pitch, gain and filter values a voice is rendered
 * with. prepareCall and setBlockLength fill a CallContext; controlBlock then takes one voice
 * through beginBlock, the envelopes, the operators and finishBlock, passing results along in a
 * BlockContext. carrierMask, usedVoiced and usedUnvoiced must already match the voice data, since
 * both the level laws and the end of a note depend on them.
 */
#include "core/engine/Engine.h"
#include "core/engine/EngineLaws.h"
#include "core/engine/FseqPlayhead.h"
#include "core/engine/OperatorLevel.h"
#include "core/dsp/VoiceFilter.h"

#include <algorithm>
#include <cmath>

// The control step of one voice, once per 16-sample block: glide, LFOs,
// pitch, sequence, each operator's frequency, shape and gain (in
// EngineOperatorControl.cpp), filter settings, pan and the end of the voice.
// What every voice shares is worked out once per render call.

namespace qx::fs
{

void Engine::prepareCall (CallContext& cc, const VoiceData& voice, const FseqData* fseq, const PartParams& part) const noexcept
{
    cc.c = controllerAmounts (part, modWheel, aftertouch);
    const auto& c = cc.c;
    cc.seqPlays = fseq != nullptr && part.fseq && ! fseq->frames.empty();

    // Integer arithmetic: the part's rate is rescaled from 127 to 99 before it is added, so 64
    // adds 49. LFO 2 works on a scale of 127 and needs no rescaling.
    cc.lfo1Hz = laws::lfoRateHz (std::clamp (voice.lfo1Speed + part.lfo1_rate * 99 / 127, 0, 99), 99.0f);
    cc.lfo2Hz = laws::lfoRateHz (std::clamp (voice.lfo2Speed + part.lfo2_rate, 0, 127), 127.0f);
    cc.pmd = std::clamp (((float) part.lfo1_pmd * 99.0f / 127.0f + (float) voice.lfo1Pmd) / 99.0f + c (destLfo1PitchMod),
                         0.0f, 1.0f);
    cc.amd = std::clamp ((float) voice.lfo1Amd / 99.0f + c (destLfo1AmpMod), 0.0f, 1.0f);
    cc.fmd = std::clamp ((float) voice.lfo1Fmd / 99.0f + c (destLfo1FreqMod), 0.0f, 1.0f);

    cc.knobs = {};
    applyKnobSlots (cc.knobs, voice.formantKnob, knobPosition (part.formant, c (destFormant)));
    applyKnobSlots (cc.knobs, voice.fmKnob, knobPosition (part.fm, c (destFm)));

    // Only one side is ever turned down: a balance of 0.5 halves the voiced gain and leaves the
    // unvoiced at 1. Solo comes afterwards so that it overrides the balance.
    const float balance = std::clamp ((float) part.vn_balance / 64.0f + c (destVnBalance), -1.0f, 1.0f);
    cc.voicedGain = balance > 0.0f ? 1.0f - balance : 1.0f;
    cc.unvoicedGain = balance < 0.0f ? 1.0f + balance : 1.0f;
    if (part.soloMode == 1)
        cc.unvoicedGain = 0.0f;
    else if (part.soloMode == 2)
        cc.voicedGain = 0.0f;

    // Equal power: -3 dB each at the centre.
    const float pan = std::clamp (part.pan, -1.0f, 1.0f);
    cc.panL = std::sqrt ((1.0f - pan) * 0.5f);
    cc.panR = std::sqrt ((1.0f + pan) * 0.5f);

    // Amounts per step of operator sensitivity: with a controller amount of 1, a sensitivity of 7
    // shifts by 12 semitones or 24 dB, and by 28 steps of bandwidth.
    const float freqBias = c (destFreqBias) / 7.0f * 12.0f;
    const float egBias = c (destAmpEgBias) / 7.0f * 24.0f;
    const float bandwidthBias = 4.0f * c (destVoicedBandwidth);

    for (size_t k = 0; k < 8; ++k)
    {
        const VoicedOp& o = voice.ops[k];
        const float offset = cc.knobs.freq[0][k];
        cc.offsetFactor[k] = laws::semitoneFactor (offset);
        // Coarse 0 counts as one half, and fine adds hundredths of the coarse ratio: coarse 2 with
        // fine 50 gives 3.
        cc.ratioHz[k] = (o.coarse == 0 ? 0.5f : (float) o.coarse) * (1.0f + (float) o.fine / 100.0f) * cc.offsetFactor[k];
        cc.fixedSemis[k] = laws::octaveCodeSemitones (o.coarse, o.fine) + offset + (float) o.freqBias * freqBias;
        cc.transposeFactor[k] = laws::semitoneFactor ((float) o.transpose);
        const float bw = std::clamp ((float) o.bwRes + (float) o.bwBias * bandwidthBias + cc.knobs.width[0][k], 0.0f, 99.0f);
        cc.bandwidthHz[k] = laws::formantBandwidthHz (bw);

        float db = cc.knobs.level[0][k] + (float) o.egBias * egBias;
        // The voice's own output level is left out for an operator that follows a playing
        // sequence; the knob and bias terms still apply.
        if (! (cc.seqPlays && o.fseq))
            db += outputLevelDb (o.level);
        if ((carrierMask >> k) & 1u)
            db += laws::carrierCorrectionDb (voice.carrierAtt[k]);
        cc.staticDb[k] = db;

        const UnvoicedOp& n = voice.nops[k];
        const float noiseOffset = (float) n.transpose + cc.knobs.freq[1][k];
        cc.noiseShift[k] = laws::semitoneFactor (noiseOffset);
        cc.noiseSemis[k] = laws::octaveCodeSemitones (n.coarse, n.fine) + (float) n.freqBias * freqBias
                           + noiseOffset;
        // Compared as float first: a band far out of range must not overflow the int.
        const int band = (int) std::clamp ((float) n.bwBias * bandwidthBias + (float) n.bandwidth + cc.knobs.width[1][k] + 0.5f,
                                           0.0f, 99.0f);
        // The shape is worked out only for operators in use; the entries of the others keep what
        // they held and must not be read.
        if ((usedUnvoiced >> k) & 1u)
            cc.noiseShape[k] = NoiseOperator::bandShape (band, n.skirt, n.resonance, sampleRate);

        float ndb = cc.knobs.level[1][k] + (float) n.egBias * egBias;
        if (! (cc.seqPlays && n.fseq))
            ndb += outputLevelDb (n.level);
        cc.staticDb[8 + k] = ndb;
    }
}

void Engine::setBlockLength (CallContext& cc, int samples, float dt) const noexcept
{
    // Blocks mostly repeat their length, so this saves the exponential. A new context has
    // blockSamples 0 and does not match; samples must be positive because it is divided by below.
    if (samples == cc.blockSamples && dt == cc.dt)
        return;
    cc.blockSamples = samples;
    cc.dt = dt;
    cc.perSample = 1.0f / (float) samples;
    // The step of a one-pole filter with a time constant of 1.6 ms, so smoothing takes the same
    // time whatever the block length: 16 samples at 48000 Hz give about 0.19.
    cc.fseqSmooth = 1.0f - std::exp (-dt / 0.0016f);
}

void Engine::control (Voice& v, const VoiceData& voice, const FseqData* fseq, const PartParams& part, float dt) noexcept
{
    CallContext cc;
    prepareCall (cc, voice, fseq, part);
    setBlockLength (cc, std::max (1, (int) std::lround (dt * sampleRate)), dt);
    controlBlock (v, voice, fseq, part, cc);
}

void Engine::controlBlock (Voice& v, const VoiceData& voice, const FseqData* fseq, const PartParams& part,
                           const CallContext& cc) noexcept
{
    const BlockContext b = beginBlock (v, voice, fseq, part, cc);
    // Entries 0 to 7 belong to the voiced operators and 8 to 15 to the unvoiced, hence the offset
    // of 8 below.
    float freqEgSemis[16], ampEgDb[16];
    stepEnvelopes (v, cc.dt, freqEgSemis, ampEgDb);
    controlVoiced (v, b, freqEgSemis, ampEgDb);
    controlUnvoiced (v, b, freqEgSemis + 8, ampEgDb + 8);
    finishBlock (v, b);
}

Engine::BlockContext Engine::beginBlock (Voice& v, const VoiceData& voice, const FseqData* fseq, const PartParams& part,
                                         const CallContext& cc) noexcept
{
    const float dt = cc.dt;

    // The glide is linear in semitones. Landing exactly on the target once it is within one step
    // keeps the pitch from swinging around it, and a zero rate marks the glide as done.
    if (v.glideRate > 0.0f)
    {
        const float step = v.glideRate * dt;
        const float dist = (float) v.targetNote - v.pitch;
        if (std::abs (dist) <= step)
        {
            v.pitch = (float) v.targetNote;
            v.glideRate = 0.0f;
        }
        else
        {
            v.pitch += dist > 0.0f ? step : -step;
        }
    }

    BlockContext b { cc, voice, part };
    b.lfo1 = v.lfo1.process (cc.lfo1Hz, voice.lfo1Wave, dt);
    b.lfo2 = v.lfo2.process (cc.lfo2Hz, voice.lfo2Wave, dt);
    const float l1 = b.lfo1;

    const float pegSemis = v.pitchEg.process (dt);
    // The sum is in MIDI note numbers, fractions included, and starts from the gliding v.pitch
    // rather than v.note. Bends up and down have separate ranges.
    float pitch = (float) part.note_shift + (float) voice.noteShift + v.pitch + pegSemis
                  + pitchBend * (float) (pitchBend >= 0.0f ? part.bend_up : part.bend_down)
                  + (float) part.detune * 0.0078f;

    if (cc.seqPlays)
    {
        // The playhead moves before the frame is read. seqPlays guarantees that fseq is not null,
        // so cc must have been prepared with the same sequence.
        advanceFseqPlayhead (v, *fseq, part, cc.c, dt);
        readFseqFrame (v, *fseq, part.fseq_smooth, frame);
        if (part.fseq_pitch == 0)
            pitch += fseqPitchOffset (frame.pitch, fseq->noteAssign);
        // This points at the engine's single frame, which the next voice overwrites, so b must be
        // used up before another voice begins its block.
        b.frame = &frame;
    }

    b.noteHz = laws::semitonesHz (pitch - 69.0f);
    // The depth is squared here, which makes small settings finer: a pmd of 0.5 gives 3 semitones,
    // while an fmd of 0.5 gives 6 on the next line.
    b.vibrato = l1 * cc.pmd * cc.pmd * 12.0f;
    b.fixedLfo = l1 * cc.fmd * 12.0f;
    b.detuneScale = fastExp2 (-(float) (v.note - 60) / 36.0f);
    // The LFO only lowers the level: with amd at 1 this runs from 0 at the LFO's bottom to -3 at
    // its top.
    b.ampLfo = -0.5f * 24.0f * cc.amd / 8.0f * (l1 + 1.0f);
    // Full velocity changes nothing; velocity 0.5 with fseq_vel_level 64 gives -12 dB.
    b.seqLevelDb = (v.velocity - 1.0f) * (float) part.fseq_vel_level / 64.0f * 24.0f;
    return b;
}

void Engine::stepEnvelopes (Voice& v, float dt, float* freqEgSemis, float* ampEgDb) noexcept
{
    // Envelopes run for every operator, so one that comes into use in the
    // middle of a note (an edit) continues from where it would be.
    for (size_t k = 0; k < 16; ++k)
    {
        freqEgSemis[k] = v.freqEg[k].process (dt);
        ampEgDb[k] = v.ampEg[k].process (dt);
    }
}

void Engine::finishBlock (Voice& v, const BlockContext& b) noexcept
{
    controlFilter (v, b.voice, b.part, b.call.c, b.lfo1, b.lfo2, b.call.dt);
    v.panL = b.call.panL;
    v.panR = b.call.panR;

    // A fading voice ends with the block in which its fade comes to silence
    // (within a thousandth of its end the gain is below -160 dB, so the sum
    // of the steps may fall short of 1 by its rounding).
    if (v.fading() && v.fadePos + v.fadeStep * (float) b.call.blockSamples >= 0.999f)
        v.active = false;

    // The voice ends once every carrier and unvoiced operator in use is silent.
    if (! v.gate)
    {
        // Modulators are not checked, since they are heard only through a carrier. With no carrier
        // or unvoiced operator in use, the voice ends in its first block after the gate closes.
        bool finished = true;
        for (int k = 0; k < 8 && finished; ++k)
        {
            const auto bit = 1u << k;
            if ((carrierMask & usedVoiced & bit) != 0 && v.ampEg[(size_t) k].stage != AmpEg::finished)
                finished = false;
            if ((usedUnvoiced & bit) != 0 && v.ampEg[(size_t) k + 8].stage != AmpEg::finished)
                finished = false;
        }
        if (finished)
            v.active = false;
    }
}

void Engine::controlFilter (Voice& v, const VoiceData& voice, const PartParams& part, const ControllerAmounts& c,
                            float lfo1, float lfo2, float dt) noexcept
{
    FilterMod mod;
    // The envelope advances even while the part's filter is off, so switching the filter on during
    // a note finds it where it would have been. Only the coefficients are skipped.
    mod.envelope = v.filterEg.process (dt);
    mod.lfo1 = lfo1;
    mod.lfo2 = lfo2;
    mod.lfo1FilterMod = c (destLfo1FilterMod);
    mod.cutoffMod = c (destCutoff);
    v.cutoffHz = filterCutoffHz (voice, part, mod, v.velocity, v.note);
    v.filterRes = filterResonance (voice, part, v.velocity);
    if (part.filter)
        filterCoefficients (voice.filterType, v.cutoffHz, v.filterRes, sampleRate, v.filterCoef);
}

} // namespace qx::fs
