#include "host/HostedPlugin.h"

#include <gtest/gtest.h>

TEST (HostedPlugin, LoadsAsAStereoSynthAndRendersFiniteAudio)
{
    auto plugin = vorel::test::loadVorel (48000.0, 512);
    ASSERT_NE (plugin, nullptr) << "could not load " << VOREL_VST3_PATH;

    EXPECT_EQ (plugin->getName(), "VOREL");
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 0);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
    plugin->processBlock (buffer, midi);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));

    plugin->releaseResources();
}
