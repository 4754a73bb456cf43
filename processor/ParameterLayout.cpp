#include "processor/VORELProcessor.h"

#include "core/model/HostParams.h"

#include <memory>

namespace
{

// The framework's integer parameter tells a host nothing of its steps, so a
// host stores and automates it as a continuous value that the parameter then
// rounds (0.2 saved, 0.19685 back). Discrete, it shows its steps.
class SteppedInt : public juce::AudioParameterInt
{
public:
    using juce::AudioParameterInt::AudioParameterInt;
    bool isDiscrete() const override { return true; }
};

std::unique_ptr<juce::RangedAudioParameter> makeParameter (const qx::fs::HostParam& row)
{
    const juce::ParameterID id { row.id, 1 };
    const auto text = [&row] (float value, int) { return qx::fs::formatHost (row, value); };

    if (row.choices != nullptr)
        return std::make_unique<juce::AudioParameterChoice> (id, row.name, qx::fs::choiceTexts (row), (int) row.def);

    if (row.steps < 1)
        return std::make_unique<juce::AudioParameterFloat> (
            id, row.name, juce::NormalisableRange<float> (row.min, row.max), row.def,
            juce::AudioParameterFloatAttributes().withStringFromValueFunction (text));

    return std::make_unique<SteppedInt> (
        id, row.name, (int) row.min, (int) row.max, (int) row.def,
        juce::AudioParameterIntAttributes().withStringFromValueFunction (
            [text] (int value, int length) { return text ((float) value, length); }));
}

} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout VORELProcessor::createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& row : qx::fs::hostParams())
        layout.add (makeParameter (row));
    return layout;
}
