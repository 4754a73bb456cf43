#include "SpeechFit.h"

#include "processor/analysis/Analysis.h"

#include <algorithm>
#include <cmath>

namespace qx::fs::factory
{

namespace
{
    // Anything 50 dB below the peak counts as silence; a little is kept on
    // both sides so that onsets and decays are not clipped.
    constexpr float silenceRatio = 0.00316f;
    constexpr double keptBefore = 0.02;
    constexpr double keptAfter = 0.05;
} // namespace

FittedSpeech fitToFrames (const std::vector<float>& mono, float sampleRate, int frames)
{
    FittedSpeech fitted;
    const auto setup = analysisSetup (sampleRate);
    // The analysis makes trunc ((working samples - frame length) / hop)
    // frames: half a hop more than the frames need leaves no doubt.
    const auto working = (size_t) setup.frameLength + (size_t) std::ceil (setup.hop * ((float) frames + 0.5f));
    const auto total = working * (size_t) setup.decimation;
    fitted.totalSeconds = (double) total / sampleRate;

    float peak = 0;
    for (auto x : mono)
        peak = std::max (peak, std::abs (x));
    const auto loud = [&] (float x) { return std::abs (x) > peak * silenceRatio; };
    const auto first = std::find_if (mono.begin(), mono.end(), loud);
    if (first == mono.end())
        return fitted;
    const auto last = std::find_if (mono.rbegin(), mono.rend(), loud).base();

    const auto begin = (size_t) std::max<double> (0.0, (double) (first - mono.begin()) - keptBefore * sampleRate);
    const auto end = std::min (mono.size(), (size_t) (last - mono.begin()) + (size_t) (keptAfter * sampleRate));
    fitted.speechSeconds = (double) (end - begin) / sampleRate;
    if (end - begin > total)
        return fitted;

    fitted.samples.assign (total, 0.0f);
    std::copy (mono.begin() + (std::ptrdiff_t) begin, mono.begin() + (std::ptrdiff_t) end, fitted.samples.begin());
    fitted.fits = true;
    return fitted;
}

} // namespace qx::fs::factory
