/*
 * Owns the synthesiser's life cycle and its MIDI input. prepare sizes the buffers and builds the
 * tables, then ends in restart, which resets the playing state without allocating. handleMidi
 * sends notes, pedal and expression to the engine, while ccToParam names the part parameter for
 * controllers that handleMidi itself ignores.
 */
#include "core/engine/Synth.h"

#include "core/dsp/Tables.h"
#include "core/engine/EngineLaws.h"

#include <algorithm>

namespace qx::fs
{

void Synth::prepare (double newSampleRate, int newBlockSize)
{
    sampleRate = (float) newSampleRate;
    blockSize = std::max (64, newBlockSize);
    engine.sampleRate = sampleRate;
    engine.simd = chooseSimdLevel();

    // The shared tables are built on their first use: here, so that it is
    // not in the first audio block.
    Tables::get();
    // The result is dropped; the call is made only so that its table exists before audio starts.
    laws::frameLevelGain (0);

    engine.scratch.assign (8192, 0.0f);
    effects.prepare (sampleRate);
    bufL.assign ((size_t) kChunk, 0.0f);
    bufR.assign ((size_t) kChunk, 0.0f);
    restart();
}

void Synth::restart() noexcept
{
    // Assigning a default Voice also wipes the noise and LFO seeds, so the seeding loop has to
    // come after this one.
    for (auto& v : engine.voices)
        v = Voice {};
    for (auto& t : engine.tails)
        t = Voice {};
    engine.liveLevel = {};
    engine.noteStack = {};
    engine.noteCount = 0;
    engine.sustain = false;
    engine.lastMono = false;
    engine.pitchBend = 0.0f;
    engine.modWheel = 0.0f;
    engine.aftertouch = 0.0f;
    engine.voiceSerial = 0;
    // No previous note: startVoice glides from lastNote only when it is 0 or more, so the first
    // note starts on its own pitch.
    engine.lastNote = -1;

    // Fixed seeds, different for every voice, so voices draw different noise
    // and random LFO steps but every run sounds the same.
    for (std::uint32_t i = 0; i < (std::uint32_t) kMaxVoices; ++i)
    {
        Voice& v = engine.voices[i];
        for (std::uint32_t j = 0; j < 8; ++j)
            v.nops[j].seed = i * 63352u + j * 7919u + 667837u;
        v.lfo1.seed = i * 104729u + 112746u;
        v.lfo2.seed = i * 15485863u + 15497977u;
    }

    effects.restart();
    std::fill (bufL.begin(), bufL.end(), 0.0f);
    std::fill (bufR.begin(), bufR.end(), 0.0f);
}

void Synth::handleMidi (const juce::MidiMessage& m, const VoiceData& voice) noexcept
{
    // A note-on with velocity 0 fails this test and is taken by the isNoteOff (true) branch, so it
    // releases the key.
    if (m.isNoteOn())
    {
        engine.noteOn (m.getNoteNumber(), m.getVelocity(), voice, part);
    }
    else if (m.isNoteOff (true))
    {
        engine.noteOff (m.getNoteNumber(), part);
    }
    else if (m.isAftertouch())
    {
        // Key pressure and channel pressure share one value and the key number is ignored, so the
        // latest message of either kind wins.
        engine.aftertouch = (float) m.getAfterTouchValue() / 127.0f;
    }
    else if (m.isChannelPressure())
    {
        engine.aftertouch = (float) m.getChannelPressureValue() / 127.0f;
    }
    else if (m.isController())
    {
        const int value = m.getControllerValue();
        switch (m.getControllerNumber())
        {
            case 1: engine.modWheel = (float) value / 127.0f; break;
            case 64: engine.setSustain (value >= 64); break;
            case 120: engine.allSoundOff(); break; // silence in a few milliseconds, without a click
            case 121: engine.resetControllers(); break;
            case 123: engine.allNotesOff(); break;
            default: break;
        }
    }
    else if (m.isPitchWheel())
    {
        // The 14-bit wheel rests at 8192, which gives 0; its ends 0 and 16383 give -1 and just
        // under 1.
        engine.pitchBend = (float) (m.getPitchWheelValue() - 8192) / 8192.0f;
    }
}

const char* Synth::ccToParam (int cc) noexcept
{
    switch (cc)
    {
        case 5: return "porta_time";
        case 7: return "volume";
        case 65: return "porta";
        case 71: return "resonance";
        case 72: return "release";
        case 73: return "attack";
        case 74: return "cutoff";
        case 80: return "formant";
        case 81: return "fm";
        case 91: return "rev_send";
        case 93: return "var_send";
        default: return nullptr;
    }
}

} // namespace qx::fs
