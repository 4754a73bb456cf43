/*
 * Turns a sequence into plain text and returns it, leaving the sequence unchanged. The summary
 * makes one pass over the frames to gather counts and ranges, then formats them; the table formats
 * rows as it goes. Both reduce a frame's noise levels to their maximum, and neither depends on the
 * other having run.
 */
#include "TrackReport.h"

#include <algorithm>

namespace qx::fs::factory
{

namespace
{
    // The analysis counts a frame as sounding from this first-formant level
    // on (about 64 dB below the loudest value).
    constexpr int soundingLevel = 41;

    // Dereferences the result of max_element, so nLevel must hold at least one value.
    int loudestNoise (const FseqFrame& f)
    {
        return *std::max_element (f.nLevel.begin(), f.nLevel.end());
    }

    // Pads but never cuts: text longer than width stays whole and pushes the rest of its row
    // right.
    juce::String column (const juce::String& text, int width)
    {
        return text.paddedLeft (' ', width);
    }
} // namespace

juce::String sequenceSummary (const FseqData& seq)
{
    int voiced = 0, noisy = 0, peak = 0;
    // The lows start high and the highs at 0 so that the first voiced frame replaces them.
    float f1Lo = 1e9f, f1Hi = 0, f2Lo = 1e9f, f2Hi = 0, pitchLo = 1e9f, pitchHi = 0;
    for (const auto& f : seq.frames)
    {
        peak = std::max ({ peak, (int) *std::max_element (f.vLevel.begin(), f.vLevel.end()), loudestNoise (f) });
        // Tested before the voiced check skips the frame, so one frame can count as both noisy and
        // voiced.
        if (loudestNoise (f) >= soundingLevel)
            ++noisy;
        if (f.vLevel[0] < soundingLevel)
            continue;
        ++voiced;
        f1Lo = std::min (f1Lo, f.vFreq[0]);
        f1Hi = std::max (f1Hi, f.vFreq[0]);
        f2Lo = std::min (f2Lo, f.vFreq[1]);
        f2Hi = std::max (f2Hi, f.vFreq[1]);
        pitchLo = std::min (pitchLo, f.pitch);
        pitchHi = std::max (pitchHi, f.pitch);
    }
    auto text = juce::String (seq.name) + ": " + juce::String ((int) seq.frames.size()) + " frames, "
                + juce::String (voiced) + " voiced, " + juce::String (noisy) + " noisy, peak level "
                + juce::String (peak) + ", note " + juce::String (seq.noteAssign) + ", loop "
                + juce::String (seq.loopStart) + ".." + juce::String (seq.loopEnd)
                + (seq.loopRound != 0 ? " round" : " one-way");
    // Without a voiced frame the ranges still hold their starting values, so they are left out.
    if (voiced > 0)
        text << "\n  pitch " << juce::roundToInt (pitchLo) << ".." << juce::roundToInt (pitchHi) << " Hz, F1 "
             << juce::roundToInt (f1Lo) << ".." << juce::roundToInt (f1Hi) << " Hz, F2 " << juce::roundToInt (f2Lo)
             << ".." << juce::roundToInt (f2Hi) << " Hz";
    return text;
}

juce::String trackTable (const FseqData& seq, int everyNthFrame)
{
    juce::String text ("frame  pitch    F1  L1    F2  L2    F3  L3    F4  L4 noise\n");
    // A step of 0 or less becomes 1, as 0 would loop forever; 3 prints frames 0, 3, 6.
    for (size_t i = 0; i < seq.frames.size(); i += (size_t) std::max (1, everyNthFrame))
    {
        const auto& f = seq.frames[i];
        // The widths 5, 7, 6 and 4 match the heading's spacing, so change both together.
        text << column (juce::String ((int) i), 5) << column (juce::String (juce::roundToInt (f.pitch)), 7);
        for (size_t k = 0; k < 4; ++k)
            text << column (juce::String (juce::roundToInt (f.vFreq[k])), 6) << column (juce::String (f.vLevel[k]), 4);
        text << column (juce::String (loudestNoise (f)), 6) << "\n";
    }
    return text;
}

} // namespace qx::fs::factory
