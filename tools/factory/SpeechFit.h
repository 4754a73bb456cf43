#pragma once

#include <vector>

// Fitting a spoken recording to a sequence length: the speech, with its
// silent ends cut off, is placed at the start of a recording that is padded
// with silence to exactly the length the analysis turns into the wanted
// number of frames.

namespace qx::fs::factory
{

struct FittedSpeech
{
    std::vector<float> samples; // empty when the speech does not fit
    double speechSeconds = 0;
    double totalSeconds = 0;
    bool fits = false;
};

FittedSpeech fitToFrames (const std::vector<float>& mono, float sampleRate, int frames);

} // namespace qx::fs::factory
