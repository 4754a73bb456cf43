/*
 * Checks the starting values of a default-constructed voice and sequence, so that a changed
 * initialiser shows up here under the name of its field.
 */
#include "core/model/VoiceData.h"

#include <gtest/gtest.h>

using namespace qx::fs;

// Only the first voiced operator has a level above 0; the envelope and break point are the same
// for all eight. The loop from index 1 makes sure that the special case stays with ops[0].
TEST (VoiceData, DefaultIsInitVoiceWithOneSoundingSine)
{
    const VoiceData v;
    EXPECT_EQ (v.name, "Init Voice");
    EXPECT_EQ (v.ops[0].level, 99);
    EXPECT_EQ (v.ops[0].form, 0);
    EXPECT_EQ (v.ops[0].coarse, 1);
    EXPECT_FALSE (v.ops[0].fixed);
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ (v.ops[(size_t) i].level, 0) << "voiced op " << i;
    for (const auto& n : v.nops)
    {
        EXPECT_EQ (n.level, 0);
        EXPECT_EQ (n.coarse, 19);
        EXPECT_EQ (n.bandwidth, 30);
        EXPECT_EQ (n.eg.level, (std::array<int, 4> { 99, 99, 99, 0 }));
        EXPECT_EQ (n.eg.time, (std::array<int, 4> { 0, 20, 20, 30 }));
    }
    for (const auto& o : v.ops)
    {
        EXPECT_EQ (o.breakPoint, 39);
        EXPECT_EQ (o.eg.level, (std::array<int, 4> { 99, 99, 99, 0 }));
        EXPECT_EQ (o.eg.time, (std::array<int, 4> { 0, 20, 20, 30 }));
    }
    EXPECT_EQ (v.pegRange, 1);
    EXPECT_EQ (v.lfo1Speed, 35);
    EXPECT_EQ (v.lfo2Speed, 40);
    EXPECT_EQ (v.cutoff, 127);
    EXPECT_EQ (v.keyScaleBreak, 60);
    EXPECT_EQ (v.fegTime, (std::array<int, 4> { 0, 30, 30, 30 }));
}

TEST (FseqData, DefaultMeansNoSequenceAndGrownFramesAreSilent)
{
    FseqData s;
    EXPECT_EQ (s.name, "Empty");
    EXPECT_TRUE (s.frames.empty());
    EXPECT_EQ (s.noteAssign, 60);

    // resize value-initialises the added frames, so they must come out with usable defaults
    // without being filled in: pitch starts at 110, not at 0.
    s.frames.resize (3);
    for (const auto& f : s.frames)
    {
        EXPECT_FLOAT_EQ (f.pitch, 110.0f);
        for (int t = 0; t < 8; ++t)
        {
            EXPECT_EQ (f.vFreq[(size_t) t], 0.0f);
            EXPECT_EQ (f.nLevel[(size_t) t], 0);
        }
    }
}
