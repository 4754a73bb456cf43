#pragma once

#include "BufferMeasures.h"
#include "processor/VORELProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Playing a factory preset's "demoNotes" through the processor, and the
// loudness of what comes out. Shared by the factory preset test and the
// generator's renderer, so both hear and measure the same thing.

namespace vorel::test
{

// One item of "demoNotes": the notes struck together and how long they are
// held.
struct DemoItem
{
    std::vector<int> notes;
    int heldMs = 0;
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

inline constexpr int demoVelocity = 100;
inline constexpr int demoBlock = 512;
// Long enough for releases and most of the reverb to be heard.
inline constexpr double demoTailSeconds = 1.0;

// Plays the items one after another at velocity 100, then lets the sound
// ring out for tailSeconds. Each item's notes are struck just before the
// previous item's are released, so a mono part plays the items legato; a
// note that both items hold is struck again and kept. The processor must be
// prepared at sampleRate and hold the preset to be heard.
inline juce::AudioBuffer<float> renderDemo (VORELProcessor& p, const std::vector<DemoItem>& items,
                                            double sampleRate, double tailSeconds)
{
    juce::MidiBuffer events;
    int at = 0;
    const std::vector<int>* held = nullptr;
    const auto release = [&] (const std::vector<int>* struck) {
        if (held != nullptr)
            for (auto note : *held)
                if (struck == nullptr || std::find (struck->begin(), struck->end(), note) == struck->end())
                    events.addEvent (juce::MidiMessage::noteOff (1, note), at);
    };
    for (const auto& item : items)
    {
        for (auto note : item.notes)
            events.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) demoVelocity), at);
        release (&item.notes);
        held = &item.notes;
        at += juce::roundToInt (item.heldMs * sampleRate / 1000.0);
    }
    release (nullptr);
    const int total = at + juce::roundToInt (tailSeconds * sampleRate);

    juce::AudioBuffer<float> out (2, total);
    juce::AudioBuffer<float> block (2, demoBlock);
    for (int start = 0; start < total; start += demoBlock)
    {
        const int n = std::min (demoBlock, total - start);
        block.setSize (2, n, false, false, true);
        block.clear();
        juce::MidiBuffer midi;
        midi.addEvents (events, start, n, -start);
        p.processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, block, ch, 0, n);
    }
    return out;
}

// The windows of the sounding part lie within this much of the loudest one.
inline constexpr double soundingRangeDb = 30.0;
inline constexpr double loudnessWindowSeconds = 0.05;

// RMS in dB of the sounding part: the 50 ms windows within 30 dB of the
// loudest window. -200 for silence.
inline double soundingLoudnessDb (const juce::AudioBuffer<float>& b, double sampleRate)
{
    const int window = juce::roundToInt (loudnessWindowSeconds * sampleRate);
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
