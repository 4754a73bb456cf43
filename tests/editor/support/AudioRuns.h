#pragma once

#include "processor/VORELProcessor.h"

#include <algorithm>

// The live views show what the audio thread publishes only while audio runs.
// A test that publishes values by hand makes the processor look as if a
// block had just been processed, as the audio thread would have.

namespace vorel::test
{

inline void audioRuns (VORELProcessor& p)
{
    p.lastBlockAt = std::max (p.clock.now(), (juce::uint32) 1);
}

// As if the last block came longer ago than audio takes to count as stopped.
inline void audioPaused (VORELProcessor& p)
{
    p.lastBlockAt = std::max (p.clock.now() - VORELProcessor::audioRestMs - 100, (juce::uint32) 1);
}

} // namespace vorel::test
