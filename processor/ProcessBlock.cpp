#include "processor/VORELProcessor.h"

#include "core/model/HostParams.h"

#include <algorithm>
#include <cmath>

void VORELProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    hostSampleRate = sampleRate;
    synth.prepare (sampleRate, maximumBlockSize);
    blockOutL.assign ((size_t) synth.blockSize + 64, 0.0f);
    blockOutR.assign ((size_t) synth.blockSize + 64, 0.0f);
    reset();
}

void VORELProcessor::reset()
{
    // A bounce, a frozen track and the live track must sound the same: from
    // here on everything renders as in a freshly made instance.
    synth.restart();
    uiKeyDown.fill (false);
    midiKeyDown.fill (false);
    wasBypassed = false;
    // Clicks made while nothing played would all sound at once in the first
    // block: what waited from before goes, and so does MIDI held for a
    // program still loading.
    uiEvents.discard();
    programSwitch.dropHeld();
}

void VORELProcessor::releaseResources()
{
    // The device stopped: every note ends now, not whenever it starts again.
    reset();
    lastBlockAt.store (0);
}

VORELProcessor::BlockStart VORELProcessor::startBlock() noexcept
{
    const auto asked = programRequests.newest();
    const int landed = landedTicket.load (std::memory_order_acquire);
    const auto program = programSwitch.begin (asked, landed);
    return { program, uiEvents.waiting() };
}

void VORELProcessor::resetSound() noexcept
{
    synth.engine.reset();
    synth.effects.reset();
    uiKeyDown.fill (false);
    midiKeyDown.fill (false);
}

void VORELProcessor::applyUiEvent (const UiEvent& event, const qx::fs::VoiceData& voice) noexcept
{
    auto& engine = synth.engine;
    if (event.type == UiEvent::reset)
    {
        // The switch to a ready program made its load's reset already: made
        // again, it would silence the notes that started since.
        if (! programSwitch.alreadyReset (event.ticket))
            resetSound();
        return;
    }

    const int key = event.note & 127;
    if (event.type == UiEvent::noteOff)
    {
        uiKeyDown[(size_t) key] = false;
        if (! midiKeyDown[(size_t) key]) // a key still held on a MIDI keyboard keeps sounding
            engine.noteOff (key, synth.part);
    }
    else if (event.type == UiEvent::noteOn)
    {
        uiKeyDown[(size_t) key] = true;
        engine.noteOn (key, event.velocity, voice, synth.part);
    }
}

void VORELProcessor::drainUiEvents (const qx::fs::VoiceData& voice, int count) noexcept
{
    uiEvents.drain ([this, &voice] (const UiEvent& event) { applyUiEvent (event, voice); }, count);
}

void VORELProcessor::handleMidi (const juce::uint8* data, int size, const qx::fs::VoiceData& voice) noexcept
{
    if (size < 1)
        return;
    const int status = data[0] & 0xf0;

    if (size >= 3 && (status == 0x80 || status == 0x90))
        midiKeyDown[(size_t) (data[1] & 127)] = status == 0x90 && data[2] > 0;

    if (size >= 3 && status == 0xb0)
        if (auto* param = ccParams[(size_t) (data[1] & 127)])
        {
            // The part record was filled at the start of the block, so the
            // engine hears the new value from the next block on.
            param->setValueNotifyingHost ((float) (data[2] & 127) / 127.0f);
            return;
        }

    // System exclusive and other long messages mean nothing to the engine,
    // and a message object for them would copy their bytes to the heap.
    if (size <= 3)
        synth.handleMidi (juce::MidiMessage (data, size, 0.0), voice);
}

void VORELProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    announceLoadedParameters();
    const juce::ScopedNoDenormals noDenormals;
    const double t0 = juce::Time::getMillisecondCounterHiRes();

    const int n = buffer.getNumSamples();
    if (n <= 0 || ! synth.isPrepared())
    {
        // Some hosts send blocks before preparing: silence, and no MIDI back.
        buffer.clear();
        midi.clear();
        return;
    }

    wasBypassed = false;
    lastBlockAt.store (std::max (clock.now(), (juce::uint32) 1), std::memory_order_relaxed);

    // Only a block longer than any before grows these (the host broke its
    // promised maximum); otherwise the block allocates nothing.
    if (blockOutL.size() < (size_t) n)
    {
        blockOutL.resize ((size_t) n);
        blockOutR.resize ((size_t) n);
    }

    if (! midi.isEmpty())
        midiActivity.store (true);

    const auto start = startBlock();
    const auto& slotVoice = voiceSlot.acquire();
    const auto& slotFseq = fseqSlot.acquire();
    // A program the host changed to plays from the change on, ready before
    // its load has landed.
    const auto* ready = programSwitch.playing();
    const auto& voice = ready != nullptr ? ready->voice : slotVoice;
    const qx::fs::FseqData* playing = ready != nullptr ? ready->sequence()
                                                       : (slotFseq.frames.empty() ? nullptr : &slotFseq);

    std::array<float, qx::fs::numHostParams> values;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = paramValues[i]->load (std::memory_order_relaxed);
    if (ready != nullptr)
        for (size_t i = 0; i < values.size(); ++i)
            if (! std::isnan (ready->values[i]))
                values[i] = ready->values[i];
    qx::fs::fillBlockParams (values.data(), soloMode.load(), synth.part, synth.fx);
    const float outputDb = values[(size_t) outputRow];
    synth.outputGain = outputDb > -100.0f ? std::pow (10.0f, outputDb / 20.0f) : 0.0f;

    const auto play = [this, &voice] (const juce::uint8* data, int size) { handleMidi (data, size, voice); };
    if (start.program == ProgramSwitch::Start::switchNow)
    {
        // What was held for a program the host has left meanwhile came
        // before this change: it plays, and the change silences it.
        programSwitch.playHeld (play);
        resetSound();
    }
    drainUiEvents (voice, start.uiEvents);
    if (start.program == ProgramSwitch::Start::releaseHeld)
        programSwitch.playHeld (play);

    auto& engine = synth.engine;
    float* outL = blockOutL.data();
    float* outR = blockOutR.data();

    // While a program is read from its file, the MIDI that follows the
    // change waits for it.
    const auto take = [&] (const juce::MidiMessageMetadata& event) {
        if (programSwitch.holding())
            programSwitch.hold (event.data, event.numBytes);
        else
            play (event.data, event.numBytes);
    };
    auto event = midi.begin();
    const auto end = midi.end();
    for (int pos = 0; pos < n;)
    {
        for (; event != end && (*event).samplePosition <= pos; ++event)
            take (*event);

        const int segmentEnd = event == end ? n : std::clamp ((*event).samplePosition, pos + 1, n);
        engine.syncMonoMode (synth.part);

        for (int chunk = pos; chunk < segmentEnd; chunk += qx::fs::Synth::kChunk)
        {
            const int len = std::min (qx::fs::Synth::kChunk, segmentEnd - chunk);
            float* l = synth.bufL.data();
            float* r = synth.bufR.data();
            engine.process (l, r, len, voice, playing, synth.part);
            synth.effects.process (l, r, len, synth.fx);
            for (int i = 0; i < len; ++i)
            {
                outL[chunk + i] = l[i] * synth.outputGain;
                outR[chunk + i] = r[i] * synth.outputGain;
            }
        }
        pos = segmentEnd;
    }
    for (; event != end; ++event)
        take (*event);
    midi.clear();

    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += outL[i] + outR[i];
    if (! std::isfinite (sum))
    {
        std::fill_n (outL, n, 0.0f);
        std::fill_n (outR, n, 0.0f);
        engine.reset();
        synth.effects.reset();
    }

    if (! powerOn.load())
    {
        std::fill_n (outL, n, 0.0f);
        std::fill_n (outR, n, 0.0f);
    }

    const int channels = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());
    if (channels >= 2)
    {
        buffer.copyFrom (0, 0, outL, n);
        buffer.copyFrom (1, 0, outR, n);
    }
    else if (channels == 1)
    {
        float* mono = buffer.getWritePointer (0);
        for (int i = 0; i < n; ++i)
            mono[i] = 0.5f * outL[i] + 0.5f * outR[i];
    }
    for (int ch = std::max (channels, 0); ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, n);

    publishMeters (n);

    const double t1 = juce::Time::getMillisecondCounterHiRes();
    const double load = ((t1 - t0) * 0.001) / ((double) n / hostSampleRate);
    cpuLoad.store (0.9f * cpuLoad.load (std::memory_order_relaxed) + 0.1f * (float) load);
}

void VORELProcessor::publishMeters (int numSamples) noexcept
{
    const float* outL = blockOutL.data();
    const float* outR = blockOutR.data();
    int write = scopeWritePos.load (std::memory_order_relaxed);
    for (int i = 0; i < numSamples; ++i)
    {
        scopeBuffer[(size_t) write].store (0.5f * (outL[i] + outR[i]), std::memory_order_relaxed);
        write = (write + 1) % scopeSize;
    }
    scopeWritePos.store (write, std::memory_order_release);

    // Switched off, nothing is heard, so nothing shows as playing either:
    // no level, no voice, no lit key.
    const bool on = powerOn.load (std::memory_order_relaxed);
    const auto& engine = synth.engine;
    for (size_t k = 0; k < opLevels.size(); ++k)
        opLevels[k].store (on ? engine.liveLevel[k] : 0.0f, std::memory_order_relaxed);

    int sounding = 0;
    const qx::fs::Voice* reading = nullptr; // the first sounding voice whose sequence runs
    for (const auto& v : engine.voices)
    {
        if (! v.active)
            continue;
        ++sounding;
        if (reading == nullptr && v.fseqRunning)
            reading = &v;
    }
    activeVoices.store (on ? sounding : 0, std::memory_order_relaxed);
    fseqPosition.store (on && reading != nullptr ? reading->fseqPos : -1.0f, std::memory_order_relaxed);

    for (size_t k = 0; k < keysDown.size(); ++k)
        keysDown[k].store (on && (uiKeyDown[k] || midiKeyDown[k]), std::memory_order_relaxed);
}

void VORELProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // A bypassed block plays nothing: it does not count as audio running,
    // so the editor's live views come to rest.
    announceLoadedParameters();
    buffer.clear();

    // Editor events keep flowing while bypassed, so the ring never fills up
    // with stale notes and resets that would all land at once on return;
    // program changes are followed, and what was held for one is dropped
    // with the rest of the MIDI.
    const auto start = startBlock();
    if (start.program == ProgramSwitch::Start::switchNow)
        resetSound();
    programSwitch.playHeld ([] (const juce::uint8*, int) {});
    const auto* ready = programSwitch.playing();
    drainUiEvents (ready != nullptr ? ready->voice : voiceSlot.acquire(), start.uiEvents);

    if (! wasBypassed)
    {
        synth.engine.allNotesOff();
        midiKeyDown.fill (false);
        wasBypassed = true;
    }
    midi.clear();
}
