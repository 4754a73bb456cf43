/*
 * Computes a repeatable test sequence from a frame count and a name alone, with loop and note
 * settings that follow the frames.
 */
#pragma once

#include "core/VoiceData.h"

#include <cstdint>
#include <string>
#include <utility>

namespace qx::fs::test
{

// Frames with every frequency and level distinct, so a swapped byte shows.
inline FseqData makeSequence (int frames, std::string name = "Speech")
{
    FseqData s;
    s.name = std::move (name);
    s.frames.resize ((size_t) frames);
    for (int i = 0; i < frames; ++i)
    {
        auto& f = s.frames[(size_t) i];
        f.pitch = 100.0f + (float) i;
        for (size_t t = 0; t < 8; ++t)
        {
            f.vFreq[t] = 300.0f * (float) (t + 1) + (float) i;
            f.nFreq[t] = 2000.0f + 700.0f * (float) t + (float) i;
            // The remainder keeps levels within 0 to 127: frame 18 with t = 2 gives 128, stored as
            // 0.
            f.vLevel[t] = (std::uint8_t) ((i * 7 + (int) t) % 128);
            f.nLevel[t] = (std::uint8_t) ((i * 3 + 10 * (int) t) % 128);
        }
    }
    // Eight frames loop from 2 to 7; with no frames loopEnd would be -1.
    s.loopStart = frames / 4;
    s.loopEnd = frames - 1;
    s.loopRound = 1;
    s.noteAssign = 57;
    return s;
}

} // namespace qx::fs::test
