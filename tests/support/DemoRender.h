#pragma once

#include "BufferMeasures.h"
#include "core/model/IntConvert.h"
#include "processor/VORELProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <array>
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

// One entry of "demoMoves": a controller moved to a value at a time from the
// start of the demo, at once or, like a hand on a wheel, through every value
// between over a glide time.
struct DemoMove
{
    int controller = 0;
    int value = 0;
    int atMs = 0;
    int glideMs = 0;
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

// [{"cc": 1, "value": 127, "at": 800}, {"cc": 1, "value": 0, "at": 1200,
// "ms": 300}, ...]: each move an object, in time order; "ms", the glide
// time, may be left out. Anything else in the array is passed over.
inline std::vector<DemoMove> parseDemoMoves (const juce::var& list)
{
    std::vector<DemoMove> moves;
    if (const auto* array = list.getArray())
        for (const auto& entry : *array)
            if (entry.getDynamicObject() != nullptr)
            {
                const auto field = [&entry] (const char* key) { return qx::fs::truncToInt ((double) entry.getProperty (key, 0), 0); };
                moves.push_back ({ std::clamp (field ("cc"), 0, 127), std::clamp (field ("value"), 0, 127),
                                   std::clamp (field ("at"), 0, 600000), std::clamp (field ("ms"), 0, 600000) });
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

// A take of the demo as it would have gone without striking one of its items
// (its notes are released as usual), and cut short: what a note start
// changed is the full take less this one.
struct DemoCut
{
    int unstruckItem = -1;
    int endSample = -1; // -1: until the tail has died away
};

// How a take starts: as in a freshly made instance, every oscillator, LFO and
// noise generator in the same place every time; or as after a program change
// in a session, the voices stopped and the effects cleared while all that
// runs on (oscillator phases, LFOs, the effects' own LFOs) stays where the
// last take left it.
enum class TakeStart
{
    fresh,
    afterProgramChange
};

// Plays the demo at one velocity, then lets it ring out until its tail has
// fallen tailDepthDb below its loudest moment. Each item's notes are struck
// just before the previous item's are released, so a mono part plays the
// items legato; a note that both items hold is struck again and kept. The
// controllers start at rest; started fresh, every take of a demo starts
// alike. The processor must be prepared at sampleRate and hold the preset to
// be heard.
inline DemoTake renderDemo (VORELProcessor& p, const Demo& demo, double sampleRate, int velocity = demoVelocity,
                            const DemoCut& cut = {}, TakeStart start = TakeStart::fresh)
{
    if (start == TakeStart::fresh)
        p.reset();
    else
        p.pushUiEvent (VORELProcessor::UiEvent::reset, 0, 100);
    DemoTake take;
    juce::MidiBuffer events;
    events.addEvent (juce::MidiMessage::controllerEvent (1, 121, 0), 0);
    std::array<int, 128> controllers {}; // where each controller stands, for glides
    for (const auto& move : demo.moves)
    {
        auto& from = controllers[(size_t) move.controller];
        const int steps = move.glideMs > 0 ? std::abs (move.value - from) : 0;
        for (int k = steps > 0 ? 1 : 0; k <= steps; ++k)
        {
            const double ms = move.atMs + (steps > 0 ? move.glideMs * (double) k / steps : 0.0);
            const int value = steps > 0 ? from + (move.value - from) * k / steps : move.value;
            events.addEvent (juce::MidiMessage::controllerEvent (1, move.controller, value),
                             juce::roundToInt (ms * sampleRate / 1000.0));
        }
        from = move.value;
    }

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
        if (take.noteStarts.size() != (size_t) cut.unstruckItem)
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
    const int longest = cut.endSample >= 0 ? cut.endSample : at + juce::roundToInt (longestTailSeconds * sampleRate);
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

        if (done < window || cut.endSample >= 0)
            continue;
        const double level = rms (out, done - window, done);
        loudest = std::max (loudest, level);
        if (done >= at + window && level <= loudest * std::pow (10.0, -tailDepthDb / 20.0))
            break;
    }
    out.setSize (2, done, true);
    return take;
}

} // namespace vorel::test
