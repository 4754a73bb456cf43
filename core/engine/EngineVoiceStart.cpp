#include "core/engine/Engine.h"
#include "core/dsp/FormOperator.h"
#include "core/engine/FseqPlayhead.h"

#include <algorithm>
#include <cmath>

// Starting a voice: portamento, the part's time offsets, every envelope, the
// LFOs and the sequence playhead. A legato start only re-arms the amplitude
// envelopes from where they are and leaves everything else running.

namespace qx::fs
{

namespace
{
    // The part's -64..63 time offsets scale to about +-50 envelope steps.
    int timeOffset (int partValue) noexcept
    {
        return (int) std::lround (0.78 * (double) partValue);
    }

    void startAmpEg (AmpEg& e, const AmpEgData& data, int note, int a, int d, int r, bool legato, bool fromSilence) noexcept
    {
        e.setup (data, note, a, d, r);
        if (! (legato && e.stage <= 3))
        {
            // A voice that was not sounding starts from silence: an envelope
            // level left over from a voice that was cut off must not skip the attack.
            const float current = fromSilence ? -96.0f : e.level;
            e.level = std::max (e.target[3], current);
        }
        e.holdLeft = e.holdTime;
        e.stage = e.holdTime > 0.0f ? 0 : 1;
    }
}

void Engine::startVoice (Voice& v, int note, float vel, const VoiceData& voice, const PartParams& part, bool legato) noexcept
{
    // A voice fading out after All Sound Off was silenced: its fade goes on
    // in the tails and the note starts here afresh.
    keepFading (v);
    const bool wasActive = v.active;
    // A voice whose fade ended still holds it.
    v.fadePos = 0.0f;
    v.fadeStep = 0.0f;

    if (! wasActive)
        v.pitch = (float) note;
    const bool glide = part.porta && part.porta_time >= 1 && (legato || part.porta_mode);
    if (glide)
    {
        v.glideRate = portamentoRate (part.porta_time);
    }
    else
    {
        v.pitch = (float) note;
        v.glideRate = 0.0f;
    }
    v.targetNote = note;
    // A fresh voice in Fulltime glides from the last note played. Only when it
    // really glides: without a glide rate it would stay on the old pitch.
    if (! wasActive && v.glideRate > 0.0f && lastNote >= 0)
        v.pitch = (float) lastNote;

    lastNote = note;
    v.note = note;
    v.velocity = vel;
    v.gate = true;
    v.sustained = false;
    v.serial = ++voiceSerial;

    const int a = timeOffset (part.attack);
    const int d = timeOffset (part.decay);
    const int r = timeOffset (part.release);

    for (size_t i = 0; i < 8; ++i)
    {
        startAmpEg (v.ampEg[i], voice.ops[i].eg, note, a, d, r, legato, ! wasActive);
        startAmpEg (v.ampEg[8 + i], voice.nops[i].eg, note, a, d, r, legato, ! wasActive);
    }

    if (! legato)
    {
        for (size_t i = 0; i < 8; ++i)
        {
            v.freqEg[i].setup (voice.ops[i].feg);
            v.freqEg[8 + i].setup (voice.nops[i].feg);
            if (voice.ops[i].keySync && voice.ops[i].form < formFrmt)
            {
                v.ops[i].clock = 0.0f;
                v.ops[i].phase = 0.0f;
            }
        }
    }

    if (! wasActive)
    {
        v.gain = {};
        v.fseqLevel = {};
    }

    if (! legato)
    {
        // Only the pitch envelope fields are read by its setup; copying just
        // those keeps the audio thread free of string copies.
        pegVoice.pegLevel = voice.pegLevel;
        pegVoice.pegTime = voice.pegTime;
        pegVoice.pegVel = voice.pegVel;
        pegVoice.pegRange = voice.pegRange;
        pegVoice.pegLevel[0] = std::clamp (pegVoice.pegLevel[0] + part.peg_init * 50 / 64, -50, 50);
        pegVoice.pegLevel[4] = std::clamp (pegVoice.pegLevel[4] + part.peg_rel_level * 50 / 64, -50, 50);
        pegVoice.pegTime[0] = std::clamp (pegVoice.pegTime[0] + part.peg_attack * 99 / 127, 0, 99);
        pegVoice.pegTime[3] = std::clamp (pegVoice.pegTime[3] + part.peg_rel_time * 99 / 127, 0, 99);
        v.pitchEg.setup (pegVoice, vel);

        v.filterEg.setup (voice, vel, note, a);

        if (voice.lfo1KeySync)
            v.lfo1.phase = 0.0f;
        const int delay = std::clamp (voice.lfo1Delay + part.lfo1_delay * 99 / 127, 0, 99);
        v.lfo1.fade = delay == 0 ? 1.0f : 0.0f;
        v.lfo1.fadeRate = delay == 0 ? 0.0f : 1.0f / (0.06f * (float) delay + 0.05f);

        if (voice.lfo2KeySync)
            v.lfo2.phase = (float) voice.lfo2Phase * 0.25f;

        startFseqPlayhead (v, part, vel);

        if (! wasActive)
        {
            v.filterState = {};
            v.fbHist = {};
        }
    }

    v.active = true;
}

} // namespace qx::fs
