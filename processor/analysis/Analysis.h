#pragma once

#include "core/model/VoiceData.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Turns a mono recording into a Formant Sequence at 126 frames per second:
// pitch and voicing by normalised autocorrelation, chosen over the whole
// recording (PitchTrack.h); eight voiced formants by linear prediction,
// followed through each voiced stretch (Formants.h); eight noise bands by a
// Fourier transform; all levels scaled so the loudest value of the recording
// is level 127. Pure code on its own data: it may run on any thread but never
// on the audio thread (it allocates).

namespace qx::fs
{

// Quantities derived from the recording's sample rate.
struct AnalysisSetup
{
    int decimation = 1;  // recording samples per working sample
    float rate = 0;      // working rate in Hz
    int frameLength = 0; // 32 ms of working samples
    float hop = 0;       // working samples per sequence frame, not rounded
    int minLag = 0;      // pitch search range in working samples
    int maxLag = 0;
    int order = 0;       // linear prediction order
    int noiseLength = 0; // recording samples per noise-band measurement
};

// A frame's pitch before the recording has voiced one.
inline constexpr float defaultPitch = 120.0f;

// Below this rate the shortest pitch lag (rate / 500 Hz) would be 0, which is
// no period at all.
inline constexpr double minAnalysisRate = 500.0;

// True for finite rates the analysis can work at.
bool isAnalysableRate (double sampleRate);

// Only meaningful where isAnalysableRate (sampleRate).
AnalysisSetup analysisSetup (float sampleRate);

// The recording low-passed and decimated to the working rate, not delayed.
std::vector<float> toWorkingRate (const std::vector<float>& mono, const AnalysisSetup& setup);

// The frames a working-rate signal of this length gives (at most 512; fewer
// than three mean the recording is too short).
int frameCount (std::size_t workingLength, const AnalysisSetup& setup);

// The working sample frame f starts at.
std::size_t frameStart (const AnalysisSetup& setup, int frame);

// At most 512 frames; no frames when the recording is too short for three
// (or the rate is not analysable). The name is stored unchanged. stopped,
// when given, is asked between the steps and before each frame: once it
// says true the analysis ends with no frames (the worker's owner is going
// and waits for it).
FseqData analyze (const std::vector<float>& mono, float sampleRate, const std::string& name,
                  const std::function<bool()>& stopped = {});

} // namespace qx::fs
