#include "core/engine/Engine.h"

#include <algorithm>
#include <cmath>

// The MIDI side of the engine: the held-note stack, the velocity curve, mono
// and poly allocation with stealing, sustain and the controller resets.

namespace qx::fs
{

namespace
{
    int polyLimit (const PartParams& part) noexcept
    {
        int limit = part.voices;
        // Authentic polyphony: the filter costs half the voices.
        if (part.filter && part.authentic && limit > 16)
            limit = 16;
        return std::clamp (limit, 1, kMaxVoices);
    }
}

float Engine::portamentoRate (int portaTime) noexcept
{
    // 0.0015 * e^(0.058 t) seconds per octave: about 1.6 ms at 1, 2.4 s at 127.
    return 12.0f / (0.0015f * std::exp (0.058f * (float) portaTime));
}

void Engine::removeFromStack (int note) noexcept
{
    const auto end = noteStack.begin() + noteCount;
    const auto it = std::find (noteStack.begin(), end, note);
    if (it == end)
        return;
    std::copy (it + 1, end, it);
    --noteCount;
}

void Engine::syncMonoMode (const PartParams& part) noexcept
{
    if (part.mono == lastMono)
        return;
    lastMono = part.mono;
    for (auto& v : voices)
        if (v.active && v.gate)
            release (v);
    noteCount = 0;
}

void Engine::noteOn (int note, int vel, const VoiceData& voice, const PartParams& part) noexcept
{
    syncMonoMode (part);
    if (vel < 1)
    {
        noteOff (note, part);
        return;
    }

    removeFromStack (note);
    if (noteCount < kMaxStackedNotes)
        noteStack[(size_t) noteCount++] = note;

    const float v = std::clamp ((float) (part.vel_offset - 64) + (float) (part.vel_depth * vel) / 64.0f, 1.0f, 127.0f)
                    / 127.0f;

    if (part.mono)
    {
        Voice& v0 = voices[0];
        const bool legato = v0.active && v0.gate && noteCount >= 2;
        for (size_t i = 1; i < voices.size(); ++i)
            switchOff (voices[i]);
        startVoice (v0, note, legato ? v0.velocity : v, voice, part, legato);
        return;
    }

    const int limit = polyLimit (part);
    Voice* chosen = nullptr;
    bool stealing = false;

    // A voice fading out after All Sound Off is not retriggered: its note
    // was silenced, and a new one starts afresh.
    for (int i = 0; i < limit && chosen == nullptr; ++i)
        if (voices[(size_t) i].active && ! voices[(size_t) i].fading() && voices[(size_t) i].note == note)
            chosen = &voices[(size_t) i];

    for (int i = 0; i < limit && chosen == nullptr; ++i)
        if (! voices[(size_t) i].active)
            chosen = &voices[(size_t) i];

    // Then the fading voice nearest its end: a note played right after a
    // panic must sound, and the fade goes on beside it (startVoice hands it
    // to the tails).
    if (chosen == nullptr)
    {
        for (int i = 0; i < limit; ++i)
        {
            Voice& c = voices[(size_t) i];
            if (c.active && c.fading() && (chosen == nullptr || c.fadePos > chosen->fadePos))
                chosen = &c;
        }
    }

    const auto oldest = [this, limit] (bool releasedOnly) -> Voice*
    {
        Voice* best = nullptr;
        for (int i = 0; i < limit; ++i)
        {
            Voice& c = voices[(size_t) i];
            if (releasedOnly && c.gate)
                continue;
            if (best == nullptr || c.serial < best->serial)
                best = &c;
        }
        return best;
    };

    if (chosen == nullptr)
    {
        stealing = true;
        chosen = oldest (true);
        if (chosen == nullptr)
            chosen = oldest (false);
    }

    if (stealing)
        for (size_t i = (size_t) limit; i < voices.size(); ++i)
            switchOff (voices[i]);

    startVoice (*chosen, note, v, voice, part, false);
}

void Engine::noteOff (int note, const PartParams& part) noexcept
{
    if (part.mono != lastMono)
        syncMonoMode (part);
    else
        removeFromStack (note);

    if (! part.mono)
    {
        for (auto& v : voices)
        {
            if (! (v.active && v.gate && v.note == note))
                continue;
            if (sustain)
                v.sustained = true;
            else
                release (v);
        }
        return;
    }

    Voice& v0 = voices[0];
    if (! (v0.active && v0.note == note))
        return;

    if (noteCount > 0)
    {
        // Back to the most recent note still held, without restarting anything.
        const int back = noteStack[(size_t) noteCount - 1];
        v0.note = v0.targetNote = back;
        if (part.porta && part.porta_time >= 1)
        {
            v0.glideRate = portamentoRate (part.porta_time);
        }
        else
        {
            v0.pitch = (float) back;
            v0.glideRate = 0.0f;
        }
        return;
    }

    if (sustain)
        v0.sustained = true;
    else
        release (v0);
}

void Engine::release (Voice& v) noexcept
{
    v.gate = false;
    for (auto& e : v.ampEg)
        if (e.stage < 4)
            e.stage = 4;
    v.pitchEg.stage = 3;
    v.filterEg.stage = 3;
    v.fseqLoopHeld = false; // the sequence plays on to its end
}

void Engine::allNotesOff() noexcept
{
    for (auto& v : voices)
        if (v.active)
            release (v);
    noteCount = 0;
}

void Engine::allSoundOff() noexcept
{
    const float step = 1.0f / (kSoundOffSeconds * sampleRate);
    for (auto& v : voices)
    {
        if (v.active && ! v.fading())
            v.fadeStep = step;
        v.gate = false;
        v.sustained = false;
    }
    noteCount = 0;
}

void Engine::keepFading (Voice& v) noexcept
{
    if (! (v.active && v.fading()))
        return;
    Voice* room = std::find_if (tails.begin(), tails.end(), [] (const Voice& t) { return ! t.active; });
    if (room == tails.end())
        room = std::max_element (tails.begin(), tails.end(), [] (const Voice& a, const Voice& b) { return a.fadePos < b.fadePos; });
    // With no room, the quieter of the two is cut.
    if (! room->active || room->fadePos >= v.fadePos)
        *room = v;
    v.active = false;
}

void Engine::switchOff (Voice& v) noexcept
{
    keepFading (v);
    v.active = false;
}

void Engine::reset() noexcept
{
    for (auto& v : voices)
    {
        v.active = false;
        v.gate = false;
        v.sustained = false;
        v.filterState = {};
        v.fadePos = 0.0f;
        v.fadeStep = 0.0f;
    }
    for (auto& t : tails)
        t.active = false;
    noteCount = 0;
    sustain = false;
}

void Engine::setSustain (bool down) noexcept
{
    sustain = down;
    if (down)
        return;
    for (auto& v : voices)
    {
        if (v.active && v.sustained)
        {
            v.sustained = false;
            release (v);
        }
    }
}

void Engine::resetControllers() noexcept
{
    pitchBend = 0.0f;
    modWheel = 0.0f;
    aftertouch = 0.0f;
    setSustain (false);
}

} // namespace qx::fs
