#pragma once

#include "core/VoiceData.h"

#include <string>

namespace vorel::test
{

// A sequence of distinct frames with the given loop, as an import or the
// library would hand it over.
inline qx::fs::FseqData testSequence (const std::string& name, int frames, int loopStart = 0, int loopEnd = 0)
{
    qx::fs::FseqData seq;
    seq.name = name;
    seq.loopStart = loopStart;
    seq.loopEnd = loopEnd;
    seq.frames.resize ((size_t) frames);
    for (int i = 0; i < frames; ++i)
    {
        auto& f = seq.frames[(size_t) i];
        f.pitch = 110.0f + (float) i;
        for (size_t t = 0; t < 8; ++t)
        {
            f.vFreq[t] = 300.0f * (float) (t + 1) + (float) i;
            f.nFreq[t] = 1000.0f * (float) (t + 1);
            f.vLevel[t] = (std::uint8_t) (100 - t);
            f.nLevel[t] = (std::uint8_t) (20 + t);
        }
    }
    return seq;
}

} // namespace vorel::test
