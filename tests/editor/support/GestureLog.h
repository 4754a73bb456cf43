#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What a host hears of one parameter while it listens to the processor:
// "B" a gesture begins, "V" a new value, "E" the gesture ends.

namespace vorel::test
{

class GestureLog : public juce::AudioProcessorListener
{
public:
    GestureLog (juce::AudioProcessor& p, const juce::String& paramId) : processor (p)
    {
        for (auto* candidate : p.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (candidate); withId != nullptr && withId->paramID == paramId)
                index = candidate->getParameterIndex();
        processor.addListener (this);
    }
    ~GestureLog() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int i, float) override { note (i, "V"); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override { note (i, "B"); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override { note (i, "E"); }

    // The events since the last call, e.g. "BVVE", and forgets them.
    std::string take() { return std::exchange (events, {}); }

private:
    void note (int i, const char* what)
    {
        if (i == index)
            events += what;
    }

    juce::AudioProcessor& processor;
    int index = -1;
    std::string events;
};

} // namespace vorel::test
