#include "processor/VORELProcessor.h"

VORELProcessor::VORELProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

VORELProcessor::~VORELProcessor() = default;

void VORELProcessor::prepareToPlay (double, int) {}

void VORELProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    buffer.clear();
}

juce::AudioProcessorEditor* VORELProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool VORELProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::stereo() || out == juce::AudioChannelSet::mono();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VORELProcessor();
}
