/*
 * Checks one layout object whose single output bus is swapped from stereo to mono to 5.1: the
 * processor must accept the first two and refuse the last.
 */
#include "processor/VORELProcessor.h"

#include <gtest/gtest.h>

TEST (Processor, AcceptsStereoAndMonoOutputOnly)
{
    VORELProcessor p;
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::create5point1();
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout));
}
