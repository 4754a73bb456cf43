#pragma once

#include "processor/analysis/Analysis.h"

#include <vector>

// The pitch and voicing of every analysis frame, chosen over the whole
// recording at once: per frame the peaks of the normalised autocorrelation of
// the plain (untapered) frame are the candidates, each refined between lags;
// the path through them that correlates best while jumping least in pitch
// and switching voicing least wins, as good speech pitch trackers do. Frames
// far below the loudest one are unvoiced whatever they correlate.

namespace qx::fs
{

struct PitchFrame
{
    float pitch = 0;   // Hz; an unvoiced frame repeats the last voiced pitch (the default before the first)
    float voicing = 0; // 0 to 1: voiced, the frame's correlation period by period at the
                       // chosen lag; unvoiced, its best peak's, at most 0.3
    bool voiced = false;
};

// working: the recording at the working rate; frames start at
// frameStart (setup, f) and span setup.frameLength samples, all of them inside.
std::vector<PitchFrame> trackPitch (const std::vector<float>& working, const AnalysisSetup& setup, int frameCount);

} // namespace qx::fs
