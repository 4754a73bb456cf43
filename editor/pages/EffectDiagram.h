#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

// The Effects page's signal flow drawn like the front panel's LCD: PART,
// INSERTION, VARIATION, REVERB, EQ and OUT joined by arrows, the three
// effects faint while their type is "Thru" or "No Effect".

namespace qx::fs::ui
{

// Which of insertion, variation and reverb are on: a type of 1 or more, read
// from the parameter state; a type parameter that cannot be found is off.
std::array<bool, 3> effectsOn (juce::AudioProcessorValueTreeState& state);

void drawEffectDiagram (juce::Graphics& g, juce::Rectangle<int> area, const std::array<bool, 3>& on);

// Calls changed on the message thread after every change of an effect type,
// wherever it came from: a type box, host automation, a preset, a MIDI
// controller. It looks at the types ten times a second rather than listening
// to them, so a change on the audio thread posts nothing.
class EffectTypeWatch : private juce::Timer
{
public:
    EffectTypeWatch (juce::AudioProcessorValueTreeState& state, std::function<void()> changed);
    ~EffectTypeWatch() override;

    // What the whole diagram was last drawn with: a change is a difference
    // from what shows, also when the types moved and the diagram was drawn
    // between two of its looks.
    void drawn (const std::array<bool, 3>& on) { last = on; }

private:
    void timerCallback() override;

    juce::AudioProcessorValueTreeState& params;
    std::function<void()> onChange;
    std::array<bool, 3> last {};
};

} // namespace qx::fs::ui
