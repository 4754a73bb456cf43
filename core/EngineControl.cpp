/*
 * Moves one voice's envelopes, LFOs, glide and sequence playhead on by one block and turns the
 * result into operator settings, gain slopes, filter coefficients and pan, all stored in the
 * Voice. control() first gathers what the operators share in a BlockContext, then runs the voiced
 * pass, the unvoiced pass and the filter. The unvoiced pass must come second, because it may read
 * frequencies the voiced pass has just stored in opFreq. The carrier and used masks must be set
 * before the call. The two balance gains live in the engine, not in the voice, so the next voice's
 * control() overwrites them.
 */
#include "core/ControllerAmounts.h"
#include "core/Engine.h"
#include "core/FastMath.h"
#include "core/FseqPlayhead.h"
#include "core/KnobMatrix.h"
#include "core/OperatorLevel.h"
#include "core/VoiceFilter.h"

#include <algorithm>
#include <cmath>

// The per-block control step of one voice: glide, LFOs, pitch, sequence,
// knob matrices, every operator's frequency, shape and gain, balance, filter
// settings, pan and the end of the voice. Everything that needs a
// transcendental function happens here, once per 16 samples.

namespace qx::fs
{

namespace
{
    constexpr float kLog2Of10Over20 = 0.166096404744368f; // 10^(x/20) = 2^(x * this)
    // About -90.5 dB, slightly above the -95 dB cut in levelGain.
    constexpr float kSilentGain = 0.00003f;
    constexpr float kMaxLevelDb = 24.0f;

    // Semitones above A4 to hertz.
    float noteHz (float semitonesFromA4) noexcept
    {
        return 440.0f * fastExp2 (semitonesFromA4 * (1.0f / 12.0f));
    }

    // 440 Hz x 2^(coarse + fine/128 - 16): the octave code of fixed frequencies and noise centres.
    float octaveCodeHz (int coarse, int fine) noexcept
    {
        // Coarse 16 with fine 0 gives 440 Hz, coarse 17 gives 880 Hz, and 64 in fine adds half an
        // octave.
        return 440.0f * fastExp2 ((float) coarse + (float) fine / 128.0f - 16.0f);
    }

    // Linear gain of a level in dB; anything at -95 dB or below is silence.
    // The cap keeps stacked knob, bias and controller offsets from driving an
    // operator to absurd levels.
    float levelGain (float db) noexcept
    {
        if (! (db > -95.0f)) // also NaN
            return 0.0f;
        // The 24 dB cap is a gain of about 15.8.
        return fastExp2 (std::min (db, kMaxLevelDb) * kLog2Of10Over20);
    }

    // A sequence level falls 0.75 dB per step below 127, which is unity: 119 is -6 dB, or about
    // 0.5. Zero is true silence, not the -95.25 dB the formula would give.
    float frameLevelGain (std::uint8_t t) noexcept
    {
        return t == 0 ? 0.0f : fastExp2 (((float) t - 127.0f) * 0.75f * kLog2Of10Over20);
    }

    // These forms keep their vibrato at a fixed frequency, and an unvoiced operator in mode 2 can
    // follow them.
    bool isFrmt (int form) noexcept { return form >= 7; }

    // f limited to lim; a NaN from out-of-range settings reads as lim.
    float limitHz (float f, float lim) noexcept { return f < lim ? f : lim; }

    // Sets the ramp of one operator toward its gain for this block.
    void rampGain (Voice& v, int k, float g, float perSample, std::uint8_t& silentMask) noexcept
    {
        // Voiced operators come in as k 0..7 and unvoiced ones as 8..15; each group has its own
        // mask, so both fold onto bits 0..7 while the gain index keeps the full k.
        const auto bit = (std::uint8_t) (1u << (k & 7));
        // Both ends of the ramp must be quiet before the operator is marked silent, so one that
        // falls from an audible gain still gets its fade.
        if (g < kSilentGain && v.gain[(size_t) k] < kSilentGain)
        {
            v.gain[(size_t) k] = g;
            v.gainInc[(size_t) k] = 0.0f;
            silentMask |= bit;
        }
        else
        {
            // Sets the slope and leaves the gain alone: from 0.5 to 0.1 over 16 samples is -0.025
            // a sample.
            v.gainInc[(size_t) k] = (g - v.gain[(size_t) k]) * perSample;
            silentMask &= (std::uint8_t) ~bit;
        }
    }

    // The scale is the highest speed of the LFO in question, 99 or 127, so both cover the same
    // range; half way up is about 1.8 Hz.
    float lfoRateHz (int speed, float scale) noexcept
    {
        // 0.0645 Hz to 51.5 Hz over the speed range.
        return 0.0645f * std::exp (6.6825f * (float) speed / scale);
    }
}

void Engine::control (Voice& v, const VoiceData& voice, const FseqData* fseq, const PartParams& part, float dt) noexcept
{
    const float fs = sampleRate;
    // Rounding recovers the whole sample count from a dt that is inexact in float, and the minimum
    // of 1 keeps perSample from dividing by zero.
    const int blockSamples = std::max (1, (int) std::lround (dt * fs));
    // A sequence without frames counts as none, so operators set to follow it fall back to their
    // own frequency and level.
    const bool seqPlays = fseq != nullptr && part.fseq && ! fseq->frames.empty();
    const int note = v.note;

    BlockContext b { voice, part, nullptr, controllerAmounts (part, modWheel, aftertouch), {}, 0, 0, 0, 0, 0, 0, 0, dt };
    const auto& c = b.c;

    // The glide rate is in semitones per second. At 600 and a block of 1/3000 s the step is 0.2; a
    // pitch 0.1 short of the target lands on it and ends the glide instead of overshooting.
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

    // The part's 0..127 offset is scaled to the 0..99 range of this LFO in whole numbers, so 64
    // adds 49. The second LFO already counts to 127 and takes its offset as it is.
    const int s1 = std::clamp (voice.lfo1Speed + part.lfo1_rate * 99 / 127, 0, 99);
    const float l1 = v.lfo1.process (lfoRateHz (s1, 99.0f), voice.lfo1Wave, dt);
    const int s2 = std::clamp (voice.lfo2Speed + part.lfo2_rate, 0, 127);
    const float l2 = v.lfo2.process (lfoRateHz (s2, 127.0f), voice.lfo2Wave, dt);

    const float pmd = std::clamp (((float) part.lfo1_pmd * 99.0f / 127.0f + (float) voice.lfo1Pmd) / 99.0f
                                      + c (destLfo1PitchMod), 0.0f, 1.0f);
    const float amd = std::clamp ((float) voice.lfo1Amd / 99.0f + c (destLfo1AmpMod), 0.0f, 1.0f);
    const float fmd = std::clamp ((float) voice.lfo1Fmd / 99.0f + c (destLfo1FreqMod), 0.0f, 1.0f);

    const float pegSemis = v.pitchEg.process (dt);
    // The sum is in semitones on the MIDI note scale. Bend has a range for each direction: a bend
    // of -0.5 with bend_down 2 lowers the pitch by one semitone.
    float pitch = (float) part.note_shift + (float) voice.noteShift + v.pitch + pegSemis
                  + pitchBend * (float) (pitchBend >= 0.0f ? part.bend_up : part.bend_down)
                  + (float) part.detune * 0.0078f;

    // Declared outside the branch because b.frame points to it until both operator passes are
    // done.
    FseqFrame frame;
    if (seqPlays)
    {
        advanceFseqPlayhead (v, *fseq, part, c, dt);
        readFseqFrame (v, *fseq, part.fseq_smooth, frame);
        // The sequence's own melody must join the pitch before noteHz is taken from it; with any
        // other fseq_pitch the played note alone sets the pitch.
        if (part.fseq_pitch == 0)
            pitch += fseqPitchOffset (frame.pitch, fseq->noteAssign);
        b.frame = &frame;
    }

    b.noteHz = noteHz (pitch - 69.0f);

    applyKnobSlots (b.knobs, voice.formantKnob, knobPosition (part.formant, c (destFormant)));
    applyKnobSlots (b.knobs, voice.fmKnob, knobPosition (part.fm, c (destFm)));

    // Squaring the depth gives finer control near zero: at an LFO value of 1, half depth is 3
    // semitones, not 6.
    b.vibrato = l1 * pmd * pmd * 12.0f;
    b.fixedLfo = l1 * fmd * 12.0f;
    // Halves with every three octaves above note 60 and doubles with every three below: 0.5 at
    // note 96, 2 at note 24.
    b.detuneScale = fastExp2 (-(float) (note - 60) / 36.0f);
    // The LFO is shifted so that tremolo takes level away and adds none: at full depth it runs
    // from 0 dB at -1 to -3 dB at +1, before the operator's own scale.
    b.ampLfo = -0.5f * 24.0f * amd / 8.0f * (l1 + 1.0f);
    // One-pole smoothing with a 1.6 ms time constant. A block of 16 samples at 48 kHz closes about
    // 19 % of the gap, and deriving it from dt keeps the speed equal at other rates.
    b.fseqSmooth = 1.0f - std::exp (-dt / 0.0016f);
    b.perSample = 1.0f / (float) blockSamples;

    controlVoiced (v, b);
    controlUnvoiced (v, b);

    // Balance turns one side down and leaves the other at full: vn_balance 32 gives voiced 0.5 and
    // unvoiced 1. Solo is applied afterwards so that it overrides this.
    const float balance = std::clamp ((float) part.vn_balance / 64.0f + c (destVnBalance), -1.0f, 1.0f);
    blockVoicedGain = balance > 0.0f ? 1.0f - balance : 1.0f;
    blockUnvoicedGain = balance < 0.0f ? 1.0f + balance : 1.0f;
    if (part.soloMode == 1)
        blockUnvoicedGain = 0.0f;
    else if (part.soloMode == 2)
        blockVoicedGain = 0.0f;

    controlFilter (v, voice, part, c, l1, l2, dt);

    // Equal-power pan: the squares of both gains add up to 1, with 0.707 each at the centre. The
    // clamp keeps the roots' arguments from going negative.
    const float pan = std::clamp (part.pan, -1.0f, 1.0f);
    v.panL = std::sqrt ((1.0f - pan) * 0.5f);
    v.panR = std::sqrt ((1.0f + pan) * 0.5f);

    // A released voice ends once each voiced carrier and unvoiced operator in use has its
    // amplitude envelope in stage 5. Voiced modulators are not waited for, since they are not
    // heard by themselves. With no such operator in use the voice ends at once.
    if (! v.gate)
    {
        bool finished = true;
        for (int k = 0; k < 8 && finished; ++k)
        {
            const auto bit = 1u << k;
            if ((carrierMask & usedVoiced & bit) != 0 && v.ampEg[(size_t) k].stage != 5)
                finished = false;
            if ((usedUnvoiced & bit) != 0 && v.ampEg[(size_t) k + 8].stage != 5)
                finished = false;
        }
        if (finished)
            v.active = false;
    }
}

// The envelope, cutoff and resonance are kept up to date even with the filter off, so switching it
// on during a note finds the envelope where it should be; the coefficients alone are skipped.
void Engine::controlFilter (Voice& v, const VoiceData& voice, const PartParams& part, const ControllerAmounts& c,
                            float lfo1, float lfo2, float dt) noexcept
{
    FilterMod mod;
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

void Engine::controlVoiced (Voice& v, const BlockContext& b) noexcept
{
    const float fs = sampleRate;
    const int note = v.note;
    const float vel = v.velocity;
    const auto& c = b.c;

    for (int k = 0; k < 8; ++k)
    {
        const auto ku = (size_t) k;
        const VoicedOp& o = b.voice.ops[ku];
        const bool used = (usedVoiced >> k) & 1u;
        const bool fromSeq = b.frame != nullptr && o.fseq;

        // Envelopes advance once per block even for an unused operator, which keeps them in time
        // with the note if the algorithm brings it in later.
        const float fe = v.freqEg[ku].process (b.dt);
        const float ampDb = v.ampEg[ku].process (b.dt);
        const float freqOffset = b.knobs.freq[0][ku];

        float vib = (float) o.pitchMod * b.vibrato / 7.0f;
        float f;
        if (fromSeq)
        {
            f = b.frame->vFreq[(size_t) (o.fseqTrack & 7)] * fastExp2 (freqOffset / 12.0f);
        }
        else if (o.fixed)
        {
            // A noteScale of 99 moves the frequency a full semitone per key away from note 60.
            // With freqVel 7, a velocity of 0.5 lowers it by 3 semitones.
            const float s = freqOffset + (float) o.noteScale * (float) (note - 60) / 99.0f
                            + (float) o.freqMod * b.fixedLfo / 7.0f
                            + (vel - 1.0f) * (float) o.freqVel / 7.0f * 12.0f * 0.5f
                            + (float) o.freqBias * c (destFreqBias) / 7.0f * 12.0f;
            f = octaveCodeHz (o.coarse, o.fine) * fastExp2 (s / 12.0f);
            // The fixed frequency itself takes no vibrato; vib still feeds the grain rate below,
            // and the other forms must not have it there.
            if (! isFrmt (o.form))
                vib = 0.0f;
        }
        else
        {
            // Coarse 0 stands for one half, and fine adds percent: coarse 2 with fine 50 is a
            // ratio of 3.
            const float ratio = (o.coarse == 0 ? 0.5f : (float) o.coarse) * (1.0f + (float) o.fine / 100.0f);
            f = b.noteHz * ratio
                * fastExp2 ((fe + vib + freqOffset) / 12.0f + (float) o.detune * 0.6f * b.detuneScale / 1200.0f);
        }
        f = limitHz (f, 0.49f * fs);
        // Stored even when this operator is unused, because the unvoiced operator of the same
        // index may still follow it.
        v.opFreq[ku] = f;

        // An operator that is not in use is never ticked: its shape can wait.
        if (used)
        {
            // The grain rate follows the note, not f, so a sequenced or fixed operator still
            // sounds at the played pitch. The 8 Hz floor also catches a NaN.
            const float grainHz = std::max (8.0f, b.noteHz * fastExp2 (((float) o.transpose + vib) / 12.0f));
            // The width doubles every 8 steps of this code, from 3.1 at 0 to 6.2 at 8.
            const float bw = std::clamp ((float) o.bwRes + 4.0f * (float) o.bwBias * c (destVoicedBandwidth)
                                             + b.knobs.width[0][ku],
                                         0.0f, 99.0f);
            v.ops[ku].setup (o.form, f, grainHz, o.bwRes, 3.1f * fastExp2 (bw / 8.0f), o.skirt, fs);
        }

        float db = ampDb + b.knobs.level[0][ku] + (float) o.egBias * c (destAmpEgBias) / 7.0f * 24.0f;
        if (fromSeq)
        {
            // Under a sequence the operator's level, key scaling and velocity settings give way to
            // the frame's level and the part's velocity depth: at depth 64, a velocity of 0.5
            // takes off 12 dB.
            db += (vel - 1.0f) * (float) b.part.fseq_vel_level / 64.0f * 24.0f;
            const float target = frameLevelGain (b.frame->vLevel[(size_t) (o.fseqTrack & 7)]);
            v.fseqLevel[ku] += (target - v.fseqLevel[ku]) * b.fseqSmooth;
        }
        else
        {
            db += outputLevelDb (o.level) + levelScalingDb (o, note) + velocityLevelDb (o.ampVel, vel);
        }
        db += b.ampLfo * ampModScale (o.ampMod);
        if ((carrierMask >> k) & 1u)
            db += -1.5f * (float) b.voice.carrierAtt[ku];

        float g = used ? levelGain (db) : 0.0f;
        // The sequence level is a linear gain, so it is multiplied in after the dB sum; that way
        // zero can silence the operator.
        if (fromSeq)
            g *= v.fseqLevel[ku];
        rampGain (v, k, g, b.perSample, v.silentVoiced);
    }
}

void Engine::controlUnvoiced (Voice& v, const BlockContext& b) noexcept
{
    const float fs = sampleRate;
    const int note = v.note;
    const float vel = v.velocity;
    const auto& c = b.c;

    for (int k = 0; k < 8; ++k)
    {
        const auto ku = (size_t) k;
        const UnvoicedOp& o = b.voice.nops[ku];
        const bool used = (usedUnvoiced >> k) & 1u;
        const bool fromSeq = b.frame != nullptr && o.fseq;
        // The track comes from the voiced operator of the same index, so the pair reads one track
        // of the sequence.
        const auto track = (size_t) (b.voice.ops[ku].fseqTrack & 7);

        const float fe = v.freqEg[8 + ku].process (b.dt);
        const float ampDb = v.ampEg[8 + ku].process (b.dt);

        if (used)
        {
            // The sequence wins over the mode. Mode 2 follows the voiced partner if its form is 7
            // or above; otherwise the operator uses its own fixed frequency.
            float base;
            if (fromSeq)
                base = b.frame->nFreq[track];
            else if (o.mode == 1)
                base = b.noteHz;
            else if (o.mode == 2 && isFrmt (b.voice.ops[ku].form))
                base = v.opFreq[ku];
            else
                base = octaveCodeHz (o.coarse, o.fine)
                       * fastExp2 ((fe + (float) o.noteScale * (float) (note - 60) / 99.0f
                                    + (float) o.freqMod * b.fixedLfo / 7.0f
                                    + (float) o.freqBias * c (destFreqBias) / 7.0f * 12.0f)
                                   / 12.0f);

            const float centre = limitHz (base * fastExp2 (((float) o.transpose + b.knobs.freq[1][ku]) / 12.0f), 0.45f * fs);
            // The added 0.5 makes the later cast to int round to nearest: 40.6 becomes 41.
            // Clamping after it keeps the code within 0..99.
            const float bandCode = std::clamp (4.0f * (float) o.bwBias * c (destVoicedBandwidth) + (float) o.bandwidth
                                                   + b.knobs.width[1][ku] + 0.5f,
                                               0.0f, 99.0f);
            v.nops[ku].setup (centre, (int) bandCode, o.skirt, o.resonance, fs);
        }

        float db = ampDb + b.knobs.level[1][ku] + (float) o.egBias * c (destAmpEgBias) / 7.0f * 24.0f;
        if (fromSeq)
        {
            db += (vel - 1.0f) * (float) b.part.fseq_vel_level / 64.0f * 24.0f;
            const float target = frameLevelGain (b.frame->nLevel[track]);
            v.fseqLevel[8 + ku] += (target - v.fseqLevel[8 + ku]) * b.fseqSmooth;
        }
        else
        {
            // Key scaling is 1.5 dB per octave from note 60 for each step: a levelKeyScale of 2
            // adds 3 dB at note 72.
            db += outputLevelDb (o.level) + (float) o.levelKeyScale * 1.5f * (float) (note - 60) / 12.0f
                  + velocityLevelDb (o.ampVel, vel);
        }
        db += b.ampLfo * ampModScale (o.ampMod);

        float g = used ? levelGain (db) : 0.0f;
        if (fromSeq)
            g *= v.fseqLevel[8 + ku];
        rampGain (v, 8 + k, g, b.perSample, v.silentUnvoiced);
    }
}

} // namespace qx::fs
