#include "PitchRepair.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qx::fs::factory
{

namespace
{
    // The analysis's own threshold for a frame that sounds.
    constexpr int soundingLevel = 41;
    constexpr float farSemitones = 7.0f;

    float medianLogPitch (const FseqData& seq)
    {
        std::vector<float> logs;
        for (const auto& f : seq.frames)
            if (f.vLevel[0] >= soundingLevel)
                logs.push_back (std::log2 (f.pitch));
        if (logs.empty())
            for (const auto& f : seq.frames)
                logs.push_back (std::log2 (f.pitch));
        std::nth_element (logs.begin(), logs.begin() + (std::ptrdiff_t) (logs.size() / 2), logs.end());
        return logs[logs.size() / 2];
    }
} // namespace

int repairPitchOutliers (FseqData& seq)
{
    if (seq.frames.empty())
        return 0;
    const float centre = medianLogPitch (seq);
    const int count = (int) seq.frames.size();
    std::vector<int> good;
    for (int i = 0; i < count; ++i)
        if (std::abs (12.0f * (std::log2 (seq.frames[(size_t) i].pitch) - centre)) <= farSemitones)
            good.push_back (i);

    for (int i = 0; i < count; ++i)
    {
        const auto next = std::lower_bound (good.begin(), good.end(), i);
        if (next != good.end() && *next == i)
            continue;
        const int after = next != good.end() ? *next : -1;
        const int before = next != good.begin() ? *(next - 1) : -1;
        const auto logOf = [&] (int frame) { return std::log2 (seq.frames[(size_t) frame].pitch); };
        float logPitch = centre;
        if (before >= 0 && after >= 0)
            logPitch = logOf (before) + (logOf (after) - logOf (before)) * (float) (i - before) / (float) (after - before);
        else if (before >= 0 || after >= 0)
            logPitch = logOf (before >= 0 ? before : after);
        seq.frames[(size_t) i].pitch = std::exp2 (logPitch);
    }
    seq.noteAssign = (int) std::lround (12.0f * (centre - std::log2 (440.0f)) + 69.0f);
    return count - (int) good.size();
}

} // namespace qx::fs::factory
