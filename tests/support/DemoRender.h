#pragma once

#include "BufferMeasures.h"
#include "core/model/IntConvert.h"
#include "processor/VORELProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Playing a factory preset's demo through the processor: the notes of its
// "demoNotes" and the controller moves of its "demoMoves". Shared by the
// factory preset tests and the generator's renderer, so both hear the same.

namespace vorel::test
{

// One item of "demoNotes": the notes struck together and how long they are
// held.
struct DemoItem
{
    std::vector<int> notes;
    int heldMs = 0;
};

// One entry of "demoMoves": a controller set to a value at a time from the
// start of the demo.
struct DemoMove
{
    int controller = 0;
    int value = 0;
    int atMs = 0;
};

struct Demo
{
    std::vector<DemoItem> items;
    std::vector<DemoMove> moves;
};

// "48+52+55:1200,60:400": items separated by commas, each one or more note
// numbers joined by "+", a colon and the milliseconds the notes are held.
inline std::vector<DemoItem> parseDemoNotes (const juce::String& text)
{
    std::vector<DemoItem> items;
    for (const auto& token : juce::StringArray::fromTokens (text, ",", {}))
    {
        DemoItem item;
        for (const auto& note : juce::StringArray::fromTokens (token.upToFirstOccurrenceOf (":", false, false), "+", {}))
            item.notes.push_back (note.trim().getIntValue());
        item.heldMs = token.fromFirstOccurrenceOf (":", false, false).trim().getIntValue();
        items.push_back (std::move (item));
    }
    return items;
}

// [{"cc": 1, "value": 127, "at": 800}, ...]: each move an object; anything
// else in the array is passed over.
inline std::vector<DemoMove> parseDemoMoves (const juce::var& list)
{
    std::vector<DemoMove> moves;
    if (const auto* array = list.getArray())
        for (const auto& entry : *array)
            if (entry.getDynamicObject() != nullptr)
            {
                const auto field = [&entry] (const char* key) { return qx::fs::truncToInt ((double) entry.getProperty (key, 0), 0); };
                moves.push_back ({ std::clamp (field ("cc"), 0, 127), std::clamp (field ("value"), 0, 127),
                                   std::clamp (field ("at"), 0, 600000) });
            }
    return moves;
}

// The demo of a preset's JSON object.
inline Demo presetDemo (const juce::var& preset)
{
    return { parseDemoNotes (preset.getProperty ("demoNotes", {}).toString()),
             parseDemoMoves (preset.getProperty ("demoMoves", {})) };
}

inline constexpr int demoVelocity = 100;
inline constexpr int demoBlock = 512;

// How the ringing after the last release is cut: once the level of the last
// 50 ms lies this far below the loudest 50 ms (or the output is silent), or
// after the longest tail at the latest.
inline constexpr double tailDepthDb = 60.0;
inline constexpr double longestTailSeconds = 20.0;
inline constexpr double levelWindowSeconds = 0.05;

struct DemoTake
{
    juce::AudioBuffer<float> audio;
    std::vector<int> noteStarts; // sample of every note-on
    int releasedAt = 0;          // sample of the last note-off
};

// Plays the demo at one velocity, then lets it ring out until its tail has
// fallen tailDepthDb below its loudest moment. Each item's notes are struck
// just before the previous item's are released, so a mono part plays the
// items legato; a note that both items hold is struck again and kept. The
// controllers start at rest. The processor must be prepared at sampleRate
// and hold the preset to be heard.
inline DemoTake renderDemo (VORELProcessor& p, const Demo& demo, double sampleRate, int velocity = demoVelocity)
{
    DemoTake take;
    juce::MidiBuffer events;
    events.addEvent (juce::MidiMessage::controllerEvent (1, 121, 0), 0);
    for (const auto& move : demo.moves)
        events.addEvent (juce::MidiMessage::controllerEvent (1, move.controller, move.value),
                         juce::roundToInt (move.atMs * sampleRate / 1000.0));

    int at = 0;
    const std::vector<int>* held = nullptr;
    const auto release = [&] (const std::vector<int>* struck) {
        if (held != nullptr)
            for (auto note : *held)
                if (struck == nullptr || std::find (struck->begin(), struck->end(), note) == struck->end())
                    events.addEvent (juce::MidiMessage::noteOff (1, note), at);
    };
    for (const auto& item : demo.items)
    {
        for (auto note : item.notes)
            events.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), at);
        take.noteStarts.push_back (at);
        release (&item.notes);
        held = &item.notes;
        at += juce::roundToInt (item.heldMs * sampleRate / 1000.0);
    }
    release (nullptr);
    take.releasedAt = at;

    const int window = juce::roundToInt (levelWindowSeconds * sampleRate);
    const int longest = at + juce::roundToInt (longestTailSeconds * sampleRate);
    auto& out = take.audio;
    out.setSize (2, longest);
    juce::AudioBuffer<float> block (2, demoBlock);
    double loudest = 0.0;
    int done = 0;
    while (done < longest)
    {
        const int n = std::min (demoBlock, longest - done);
        block.setSize (2, n, false, false, true);
        block.clear();
        juce::MidiBuffer midi;
        midi.addEvents (events, done, n, -done);
        p.processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, done, block, ch, 0, n);
        done += n;

        if (done < window)
            continue;
        const double level = rms (out, done - window, done);
        loudest = std::max (loudest, level);
        if (done >= at + window && level <= loudest * std::pow (10.0, -tailDepthDb / 20.0))
            break;
    }
    out.setSize (2, done, true);
    return take;
}

// The windows of the sounding part lie within this much of the loudest one.
inline constexpr double soundingRangeDb = 30.0;

// RMS in dB of the sounding part: the 50 ms windows within 30 dB of the
// loudest window. -200 for silence.
inline double soundingLoudnessDb (const juce::AudioBuffer<float>& b, double sampleRate)
{
    const int window = juce::roundToInt (levelWindowSeconds * sampleRate);
    std::vector<double> levels;
    for (int start = 0; start + window <= b.getNumSamples(); start += window)
        levels.push_back (rms (b, start, start + window));
    const double loudest = levels.empty() ? 0.0 : *std::max_element (levels.begin(), levels.end());
    if (loudest <= 0.0)
        return -200.0;

    const double gate = loudest * std::pow (10.0, -soundingRangeDb / 20.0);
    double sum = 0.0;
    int count = 0;
    for (auto level : levels)
        if (level >= gate)
        {
            sum += level * level;
            ++count;
        }
    return 10.0 * std::log10 (sum / count);
}

} // namespace vorel::test
