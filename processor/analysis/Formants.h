#pragma once

#include "processor/analysis/HarmonicFit.h"
#include "processor/analysis/Lpc.h"

#include <array>
#include <vector>

// The voiced formants of a recording's frames: per frame an all-pole model
// (linear prediction, fitted to the harmonics where the pitch is known) and
// its formant-like poles; then, over each voiced stretch at once, the
// assignment of poles to the formants that is narrowest and moves least from
// frame to frame, so that a pole on a single harmonic or in noise is passed
// over where the formant goes on elsewhere.

namespace qx::fs
{

// The eight lowest formants of a frame, in ascending order of frequency.
// Slots without a formant carry a frequency above the last one, below half
// the rate, and -200 dB.
struct Formants
{
    std::array<float, 8> freq {};
    std::array<float, 8> levelDb {};
};

// One pole of a frame's model that may be a formant.
struct FormantCandidate
{
    float freq;
    float bandwidth;
};

// A frame's model and its candidates in frequency order.
struct FrameModel
{
    std::vector<float> a; // prediction coefficients, a[0] = 1
    std::vector<FormantCandidate> candidates;
    float levelDb = -200; // the frame's voiced level: where its loudest formant sits
    bool voiced = false;
    bool stable = true;   // every pole inside the unit circle
    bool solved = true;   // every pole found and finite
};

// Models the frames of one recording in order; successive frames share the
// root search's starting points.
class FrameModeller
{
public:
    FrameModeller (float rate, int order, int frameLength);

    // A Hamming-windowed frame with its rms, voicing and (when voiced) pitch.
    FrameModel next (const float* frame, float rms, float voicing, float pitch, bool voiced);

    // The model of given prediction coefficients.
    FrameModel ofPredictor (const std::vector<float>& a);

private:
    float rate;
    int order, length;
    RootFinder roots;
    HarmonicFit harmonics;
    FrameModel lastSolved; // stands in for a frame whose poles cannot be found
    bool anySolved = false;
};

// The formants of every frame. Voiced stretches are followed from frame to
// frame; unvoiced frames are taken one by one.
std::vector<Formants> trackFormants (const std::vector<FrameModel>& frames, float rate);

// A model on its own, at the frame level frameDb.
Formants formantsOfPredictor (const std::vector<float>& a, float rate, float frameDb);

// A frame on its own, with no pitch known.
Formants estimateFormants (const float* frame, int length, float rate, int order, float rms, float voicing);

} // namespace qx::fs
