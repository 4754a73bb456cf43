#pragma once

#include "core/model/VoiceData.h"

#include <string>

namespace vorel::test
{

// Frames with every frequency and level distinct, so a swapped byte shows;
// the default loop (0 to 0, one-way) and note assign.
inline qx::fs::FseqData distinctFrames (int frames, std::string name = "Speech")
{
    qx::fs::FseqData s;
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
            f.vLevel[t] = (std::uint8_t) ((i * 7 + (int) t) % 128);
            f.nLevel[t] = (std::uint8_t) ((i * 3 + 10 * (int) t) % 128);
        }
    }
    return s;
}

// The same with a loop, as an import or the library would hand it over.
inline qx::fs::FseqData testSequence (const std::string& name, int frames, int loopStart = 0, int loopEnd = 0)
{
    auto s = distinctFrames (frames, name);
    s.loopStart = loopStart;
    s.loopEnd = loopEnd;
    return s;
}

// Distinct frames with a round loop and an unusual note assign, so every
// header field of a bulk differs from its default.
inline qx::fs::FseqData makeSequence (int frames, std::string name = "Speech")
{
    auto s = distinctFrames (frames, std::move (name));
    s.loopStart = frames / 4;
    s.loopEnd = frames - 1;
    s.loopRound = 1;
    s.noteAssign = 57;
    return s;
}

} // namespace vorel::test
