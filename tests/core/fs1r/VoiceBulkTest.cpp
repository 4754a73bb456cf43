/*
 * Pins the 608-byte voice payload: which byte each field goes to, how values are offset, packed or
 * limited, and how the reader treats bytes it did not expect. makeVoice builds whole voices from a
 * picking function, and the same builder serves lowest, highest, middle, random and absurd values.
 * byteCases lists single fields with their byte, which the first test checks against the payload
 * of a default voice. Round trips then show that reader and writer agree, while the fixed
 * positions show that they agree on the right layout.
 */
#include "core/fs1r/VoiceBulk.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>

using namespace qx::fs;
using Bytes = std::vector<std::uint8_t>;

namespace
{
// Fills every field of a voice with pick (lo, hi) over the field's FS1R range.
// A ratio-mode fine stops at 99 (the reader lowers it), bools take pick (0, 1).
template <typename Pick>
VoiceData makeVoice (Pick pick)
{
    // The ranges are passed to pick but its result is not checked, so a test can push values far
    // outside them on purpose.
    VoiceData v;
    // Any value but 0 counts as true, so picks outside 0 and 1 still give a valid bool.
    const auto flag = [&] { return pick (0, 1) != 0; };
    const auto fillAmp = [&] (AmpEgData& eg) {
        for (auto& l : eg.level) l = pick (0, 99);
        for (auto& t : eg.time) t = pick (0, 99);
        eg.hold = pick (0, 99);
        eg.timeScale = pick (0, 7);
    };
    const auto fillFreq = [&] (FreqEgData& eg) {
        eg.initialLevel = pick (-50, 50);
        eg.attackLevel = pick (-50, 50);
        eg.attackTime = pick (0, 99);
        eg.decayTime = pick (0, 99);
    };
    // The parameter is generic because voiced and unvoiced operators are different types that
    // share these field names. Fields found in one of them alone are filled in the loops below.
    const auto fillMods = [&] (auto& o) {
        o.freqBias = pick (-7, 7);
        o.freqMod = pick (0, 7);
        o.freqVel = pick (-7, 7);
        o.ampMod = pick (0, 7);
        o.ampVel = pick (-7, 7);
        o.egBias = pick (-7, 7);
        o.fseq = flag();
        fillAmp (o.eg);
        fillFreq (o.feg);
        o.level = pick (0, 99);
        o.noteScale = pick (0, 99);
        o.transpose = pick (-24, 24);
        o.bwBias = pick (-7, 7);
        o.skirt = pick (0, 7);
    };
    const auto fillKnob = [&] (KnobSlot& k) {
        k.dest = pick (0, 3);
        k.vn = pick (0, 1);
        k.op = pick (0, 7);
        k.depth = pick (-64, 63);
    };

    // The name stays fixed and fills its ten bytes exactly, so it needs neither padding nor
    // cutting. Other lengths have a test of their own.
    v.name = "Test Voice";
    v.category = pick (0, 22);
    v.algorithm = pick (0, 87);
    v.feedback = pick (0, 7);
    v.noteShift = pick (-24, 24);
    for (auto& c : v.carrierAtt) c = pick (0, 15);
    for (auto& l : v.pegLevel) l = pick (-50, 50);
    for (auto& t : v.pegTime) t = pick (0, 99);
    v.pegVel = pick (0, 7);
    v.pegRange = pick (0, 3);
    v.pegTimeScale = pick (0, 7);
    v.lfo1Wave = pick (0, 5);
    v.lfo1Speed = pick (0, 99);
    v.lfo1Delay = pick (0, 99);
    v.lfo1Pmd = pick (0, 99);
    v.lfo1Amd = pick (0, 99);
    v.lfo1Fmd = pick (0, 99);
    v.lfo1FilterDepth = pick (0, 99);
    v.lfo1KeySync = flag();
    v.lfo2Wave = pick (0, 5);
    v.lfo2Speed = pick (0, 127);
    v.lfo2Phase = pick (0, 3);
    v.lfo2FilterDepth = pick (0, 99);
    v.lfo2KeySync = flag();
    v.filterType = pick (0, 5);
    v.cutoff = pick (0, 127);
    v.resonance = pick (-16, 100);
    v.resVel = pick (-7, 7);
    v.inputGain = pick (-12, 12);
    v.keyScaleDepth = pick (-64, 63);
    v.keyScaleBreak = pick (0, 127);
    for (auto& l : v.fegLevel) l = pick (-50, 50);
    for (auto& t : v.fegTime) t = pick (0, 99);
    v.fegDepth = pick (-64, 63);
    v.fegDepthVel = pick (-7, 7);
    v.fegAttackVel = pick (0, 7);
    v.fegTimeScale = pick (0, 7);
    for (auto& k : v.formantKnob) fillKnob (k);
    for (auto& k : v.fmKnob) fillKnob (k);

    for (auto& o : v.ops)
    {
        fillMods (o);
        o.form = pick (0, 7);
        // This has to be picked before fine, whose upper end depends on it: 127 in fixed mode, 99
        // in ratio mode. A ratio voice with a fine of 120 would come back as 99 and fail the round
        // trip.
        o.fixed = flag();
        o.coarse = pick (0, 31);
        o.fine = o.fixed ? pick (0, 127) : pick (0, 99);
        o.keySync = flag();
        o.detune = pick (-15, 15);
        o.bwRes = pick (0, 99);
        o.breakPoint = pick (0, 99);
        o.leftDepth = pick (0, 99);
        o.rightDepth = pick (0, 99);
        o.leftCurve = pick (0, 3);
        o.rightCurve = pick (0, 3);
        o.pitchMod = pick (0, 7);
        o.fseqTrack = pick (0, 7);
    }
    for (auto& n : v.nops)
    {
        fillMods (n);
        n.mode = pick (0, 2);
        n.coarse = pick (0, 21);
        // Unvoiced operators have no such dependency, so the full 0 to 127 applies in each mode.
        n.fine = pick (0, 127);
        n.bandwidth = pick (0, 99);
        n.resonance = pick (0, 7);
        n.levelKeyScale = pick (-7, 7);
    }
    return v;
}

// k counts from 0. The eight blocks of 62 bytes follow the 112 common bytes and end exactly at the
// payload size: 112 + 62 * 8 = 608.
constexpr int opBlock (int k) { return 112 + 62 * k; }
// Each block holds 35 voiced bytes and then 27 unvoiced ones for the same k. For k = 2 the
// unvoiced part starts at 112 + 124 + 35 = 271.
constexpr int nopBlock (int k) { return opBlock (k) + 35; }

// One row of the layout table. The setter is applied to a default voice, and the payload may then
// differ from the default one at a single position.
struct ByteCase
{
    // Printed when a check fails, as the row is otherwise hard to find in the loop.
    const char* what;
    std::function<void (VoiceData&)> set;
    // Position in the bare payload, counted from 0. In a sysex message the same byte sits 9
    // further on, after the framing.
    int byte;
    int expected;
};

// One field (or the fields sharing one byte) per row, with the byte it must
// land in. Together with the round trips this pins every field's position.
const std::vector<ByteCase>& byteCases()
{
    // Signed fields are stored with their lowest value moved to 0: a noteShift of -5 becomes 19, a
    // level of -50 becomes 0, and a -7..7 field gains 7. Shared bytes are written as one term for
    // each field, so the knob { 2, 1, 5, 0 } gives 5 | 8 | 32: op in the low three bits, vn above
    // it, then dest. Fields that share a byte and are both set need one common row, since the
    // expected value covers the whole byte.
    static const std::vector<ByteCase> cases {
        { "category", [] (auto& v) { v.category = 5; }, 14, 5 },
        { "lfo1Wave", [] (auto& v) { v.lfo1Wave = 3; }, 16, 3 },
        { "lfo1Speed", [] (auto& v) { v.lfo1Speed = 77; }, 17, 77 },
        { "lfo1Delay", [] (auto& v) { v.lfo1Delay = 12; }, 18, 12 },
        { "lfo1KeySync", [] (auto& v) { v.lfo1KeySync = true; }, 19, 1 },
        { "lfo1Pmd", [] (auto& v) { v.lfo1Pmd = 11; }, 21, 11 },
        { "lfo1Amd", [] (auto& v) { v.lfo1Amd = 22; }, 22, 22 },
        { "lfo1Fmd", [] (auto& v) { v.lfo1Fmd = 33; }, 23, 33 },
        { "lfo2Wave", [] (auto& v) { v.lfo2Wave = 4; }, 24, 4 },
        { "lfo2Speed", [] (auto& v) { v.lfo2Speed = 120; }, 25, 120 },
        { "lfo2Phase", [] (auto& v) { v.lfo2Phase = 2; }, 28, 2 },
        { "lfo2KeySync", [] (auto& v) { v.lfo2KeySync = true; }, 29, 1 },
        { "noteShift", [] (auto& v) { v.noteShift = -5; }, 30, 19 },
        { "pegLevel L0", [] (auto& v) { v.pegLevel[0] = 1; }, 31, 51 },
        { "pegLevel L1", [] (auto& v) { v.pegLevel[1] = -2; }, 32, 48 },
        { "pegLevel L2", [] (auto& v) { v.pegLevel[2] = 3; }, 33, 53 },
        { "pegLevel L4", [] (auto& v) { v.pegLevel[4] = -50; }, 34, 0 },
        { "pegLevel L3", [] (auto& v) { v.pegLevel[3] = 50; }, 62, 100 },
        { "pegTime T1", [] (auto& v) { v.pegTime[0] = 10; }, 35, 10 },
        { "pegTime T4", [] (auto& v) { v.pegTime[3] = 13; }, 38, 13 },
        { "pegVel", [] (auto& v) { v.pegVel = 5; }, 39, 5 },
        { "fseq voiced 3", [] (auto& v) { v.ops[2].fseq = true; }, 41, 4 },
        { "fseq voiced 8", [] (auto& v) { v.ops[7].fseq = true; }, 40, 1 },
        { "fseq unvoiced 1", [] (auto& v) { v.nops[0].fseq = true; }, 43, 1 },
        { "fseq unvoiced 7", [] (auto& v) { v.nops[6].fseq = true; }, 43, 64 },
        { "fseq unvoiced 8", [] (auto& v) { v.nops[7].fseq = true; }, 42, 1 },
        { "algorithm", [] (auto& v) { v.algorithm = 60; }, 44, 60 },
        { "carrierAtt 1", [] (auto& v) { v.carrierAtt[0] = 9; }, 45, 9 },
        { "carrierAtt 8", [] (auto& v) { v.carrierAtt[7] = 15; }, 52, 15 },
        { "pegRange", [] (auto& v) { v.pegRange = 3; }, 59, 3 },
        { "pegTimeScale", [] (auto& v) { v.pegTimeScale = 6; }, 60, 6 },
        { "feedback", [] (auto& v) { v.feedback = 7; }, 61, 7 },
        { "formantKnob 2 bits", [] (auto& v) { v.formantKnob[1] = { 2, 1, 5, 0 }; }, 65, 5 | 8 | 32 },
        { "formantKnob 2 depth", [] (auto& v) { v.formantKnob[1].depth = -10; }, 70, 54 },
        { "fmKnob 5 bits", [] (auto& v) { v.fmKnob[4] = { 3, 0, 7, 0 }; }, 78, 7 | 48 },
        { "fmKnob 5 depth", [] (auto& v) { v.fmKnob[4].depth = 63; }, 83, 127 },
        { "filterType", [] (auto& v) { v.filterType = 4; }, 84, 4 },
        { "resonance", [] (auto& v) { v.resonance = 50; }, 85, 66 },
        { "resVel", [] (auto& v) { v.resVel = -3; }, 86, 4 },
        { "cutoff", [] (auto& v) { v.cutoff = 90; }, 87, 90 },
        { "fegDepthVel", [] (auto& v) { v.fegDepthVel = 2; }, 88, 9 },
        { "lfo1FilterDepth", [] (auto& v) { v.lfo1FilterDepth = 44; }, 89, 44 },
        { "lfo2FilterDepth", [] (auto& v) { v.lfo2FilterDepth = 45; }, 90, 45 },
        { "keyScaleDepth", [] (auto& v) { v.keyScaleDepth = -64; }, 91, 0 },
        { "keyScaleBreak", [] (auto& v) { v.keyScaleBreak = 72; }, 92, 72 },
        { "inputGain", [] (auto& v) { v.inputGain = 12; }, 93, 24 },
        { "fegDepth", [] (auto& v) { v.fegDepth = 20; }, 100, 84 },
        { "fegLevel L4", [] (auto& v) { v.fegLevel[3] = 4; }, 101, 54 },
        { "fegLevel L1", [] (auto& v) { v.fegLevel[0] = 1; }, 102, 51 },
        { "fegLevel L3", [] (auto& v) { v.fegLevel[2] = 3; }, 104, 53 },
        { "fegTime T1", [] (auto& v) { v.fegTime[0] = 5; }, 105, 5 },
        { "fegTime T4", [] (auto& v) { v.fegTime[3] = 8; }, 108, 8 },
        { "fegTimeScale, fegAttackVel", [] (auto& v) { v.fegTimeScale = 3; v.fegAttackVel = 5; }, 110, 3 | 40 },

        { "v3 transpose, keySync", [] (auto& v) { v.ops[2].transpose = -24; v.ops[2].keySync = true; }, opBlock (2) + 0, 64 },
        { "v3 coarse", [] (auto& v) { v.ops[2].coarse = 17; }, opBlock (2) + 1, 17 },
        { "v3 fine", [] (auto& v) { v.ops[2].fine = 88; }, opBlock (2) + 2, 88 },
        { "v3 noteScale", [] (auto& v) { v.ops[2].noteScale = 50; }, opBlock (2) + 3, 50 },
        { "v3 form, bwBias", [] (auto& v) { v.ops[2].form = 7; v.ops[2].bwBias = 7; }, opBlock (2) + 4, 7 | 112 },
        { "v3 track, skirt, fixed", [] (auto& v) { v.ops[2].fseqTrack = 5; v.ops[2].skirt = 3; v.ops[2].fixed = true; }, opBlock (2) + 5, 5 | 24 | 64 },
        { "v3 bwRes", [] (auto& v) { v.ops[2].bwRes = 60; }, opBlock (2) + 6, 60 },
        { "v3 detune", [] (auto& v) { v.ops[2].detune = -15; }, opBlock (2) + 7, 0 },
        { "v3 feg initial", [] (auto& v) { v.ops[2].feg.initialLevel = 10; }, opBlock (2) + 8, 60 },
        { "v3 feg attack level", [] (auto& v) { v.ops[2].feg.attackLevel = -10; }, opBlock (2) + 9, 40 },
        { "v3 feg attack time", [] (auto& v) { v.ops[2].feg.attackTime = 20; }, opBlock (2) + 10, 20 },
        { "v3 feg decay time", [] (auto& v) { v.ops[2].feg.decayTime = 30; }, opBlock (2) + 11, 30 },
        { "v3 eg L1", [] (auto& v) { v.ops[2].eg.level[0] = 90; }, opBlock (2) + 12, 90 },
        { "v3 eg L4", [] (auto& v) { v.ops[2].eg.level[3] = 60; }, opBlock (2) + 15, 60 },
        { "v3 eg T1", [] (auto& v) { v.ops[2].eg.time[0] = 1; }, opBlock (2) + 16, 1 },
        { "v3 eg T4", [] (auto& v) { v.ops[2].eg.time[3] = 4; }, opBlock (2) + 19, 4 },
        { "v3 eg hold", [] (auto& v) { v.ops[2].eg.hold = 9; }, opBlock (2) + 20, 9 },
        { "v3 eg timeScale", [] (auto& v) { v.ops[2].eg.timeScale = 4; }, opBlock (2) + 21, 4 },
        { "v3 level", [] (auto& v) { v.ops[2].level = 77; }, opBlock (2) + 22, 77 },
        { "v3 breakPoint", [] (auto& v) { v.ops[2].breakPoint = 40; }, opBlock (2) + 23, 40 },
        { "v3 leftDepth", [] (auto& v) { v.ops[2].leftDepth = 1; }, opBlock (2) + 24, 1 },
        { "v3 rightDepth", [] (auto& v) { v.ops[2].rightDepth = 2; }, opBlock (2) + 25, 2 },
        { "v3 leftCurve", [] (auto& v) { v.ops[2].leftCurve = 3; }, opBlock (2) + 26, 3 },
        { "v3 rightCurve", [] (auto& v) { v.ops[2].rightCurve = 2; }, opBlock (2) + 27, 2 },
        { "v3 pitchMod, freqBias", [] (auto& v) { v.ops[2].pitchMod = 6; v.ops[2].freqBias = -1; }, opBlock (2) + 31, 6 | 48 },
        { "v3 freqVel, freqMod", [] (auto& v) { v.ops[2].freqVel = 7; v.ops[2].freqMod = 5; }, opBlock (2) + 32, 14 | 80 },
        { "v3 ampVel, ampMod", [] (auto& v) { v.ops[2].ampVel = -7; v.ops[2].ampMod = 7; }, opBlock (2) + 33, 112 },
        { "v3 egBias", [] (auto& v) { v.ops[2].egBias = 3; }, opBlock (2) + 34, 10 },
        { "v8 fine", [] (auto& v) { v.ops[7].fine = 42; }, opBlock (7) + 2, 42 },
        { "v1 level", [] (auto& v) { v.ops[0].level = 50; }, opBlock (0) + 22, 50 },

        { "u3 transpose", [] (auto& v) { v.nops[2].transpose = 24; }, nopBlock (2) + 0, 48 },
        { "u3 coarse, mode", [] (auto& v) { v.nops[2].coarse = 21; v.nops[2].mode = 2; }, nopBlock (2) + 1, 21 | 64 },
        { "u3 fine", [] (auto& v) { v.nops[2].fine = 127; }, nopBlock (2) + 2, 127 },
        { "u3 noteScale", [] (auto& v) { v.nops[2].noteScale = 3; }, nopBlock (2) + 3, 3 },
        { "u3 bandwidth", [] (auto& v) { v.nops[2].bandwidth = 99; }, nopBlock (2) + 4, 99 },
        { "u3 bwBias", [] (auto& v) { v.nops[2].bwBias = -2; }, nopBlock (2) + 5, 5 },
        { "u3 skirt, resonance", [] (auto& v) { v.nops[2].skirt = 7; v.nops[2].resonance = 5; }, nopBlock (2) + 6, 7 | 40 },
        { "u3 feg initial", [] (auto& v) { v.nops[2].feg.initialLevel = -50; }, nopBlock (2) + 7, 0 },
        { "u3 feg attack level", [] (auto& v) { v.nops[2].feg.attackLevel = 50; }, nopBlock (2) + 8, 100 },
        { "u3 feg attack time", [] (auto& v) { v.nops[2].feg.attackTime = 99; }, nopBlock (2) + 9, 99 },
        { "u3 feg decay time", [] (auto& v) { v.nops[2].feg.decayTime = 7; }, nopBlock (2) + 10, 7 },
        { "u3 level", [] (auto& v) { v.nops[2].level = 66; }, nopBlock (2) + 11, 66 },
        { "u3 levelKeyScale", [] (auto& v) { v.nops[2].levelKeyScale = -7; }, nopBlock (2) + 12, 0 },
        { "u3 eg L1", [] (auto& v) { v.nops[2].eg.level[0] = 1; }, nopBlock (2) + 13, 1 },
        { "u3 eg L4", [] (auto& v) { v.nops[2].eg.level[3] = 4; }, nopBlock (2) + 16, 4 },
        { "u3 eg T1", [] (auto& v) { v.nops[2].eg.time[0] = 5; }, nopBlock (2) + 17, 5 },
        { "u3 eg T4", [] (auto& v) { v.nops[2].eg.time[3] = 8; }, nopBlock (2) + 20, 8 },
        { "u3 eg hold", [] (auto& v) { v.nops[2].eg.hold = 11; }, nopBlock (2) + 21, 11 },
        { "u3 eg timeScale", [] (auto& v) { v.nops[2].eg.timeScale = 7; }, nopBlock (2) + 22, 7 },
        { "u3 freqBias", [] (auto& v) { v.nops[2].freqBias = 7; }, nopBlock (2) + 23, 14 },
        { "u3 freqVel, freqMod", [] (auto& v) { v.nops[2].freqVel = -7; v.nops[2].freqMod = 3; }, nopBlock (2) + 24, 48 },
        { "u3 ampVel, ampMod", [] (auto& v) { v.nops[2].ampVel = 1; v.nops[2].ampMod = 1; }, nopBlock (2) + 25, 8 | 16 },
        { "u3 egBias", [] (auto& v) { v.nops[2].egBias = -4; }, nopBlock (2) + 26, 3 },
        { "u1 level", [] (auto& v) { v.nops[0].level = 99; }, nopBlock (0) + 11, 99 },
        { "u8 coarse", [] (auto& v) { v.nops[7].coarse = 2; }, nopBlock (7) + 1, 2 },
    };
    return cases;
}
} // namespace

TEST (VoiceBulk, EveryFieldLandsInItsOwnByteAndComesBack)
{
    // The default voice's payload is the reference for the bytes a row must leave alone.
    const auto base = syx::writeVoiceData (VoiceData {});
    for (const auto& c : byteCases())
    {
        // A new default voice for each row keeps earlier settings from adding up.
        VoiceData v;
        c.set (v);
        const auto p = syx::writeVoiceData (v);
        ASSERT_EQ (p.size(), 608u);
        EXPECT_EQ (p[(size_t) c.byte], c.expected) << c.what;
        // Checking the other 607 bytes catches a field that also spills into a neighbour, which a
        // round trip could hide if the reader made the same mistake.
        for (size_t i = 0; i < p.size(); ++i)
            if (i != (size_t) c.byte)
            {
                EXPECT_EQ (p[i], base[i]) << c.what << " also changed byte " << i;
            }
        EXPECT_EQ (syx::readVoice (p), v) << c.what;
    }
}

TEST (VoiceBulk, DefaultAndFullRangeVoicesSurviveTheRoundTrip)
{
    EXPECT_EQ (syx::readVoice (syx::writeVoiceData (VoiceData {})), VoiceData {});

    // The lowest pick makes every flag false and the highest makes every flag true. The high voice
    // is therefore in fixed mode with a fine of 127, and ratio mode at its upper end is left to
    // the random rounds.
    const auto low = makeVoice ([] (int lo, int) { return lo; });
    const auto high = makeVoice ([] (int, int hi) { return hi; });
    EXPECT_EQ (syx::readVoice (syx::writeVoiceData (low)), low);
    EXPECT_EQ (syx::readVoice (syx::writeVoiceData (high)), high);

    std::mt19937 rng (3);
    for (int round = 0; round < 200; ++round)
    {
        // Draws from the full range of each field, ends included, so mixtures of fields that share
        // a byte meet in many combinations.
        const auto v = makeVoice ([&] (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (rng); });
        ASSERT_EQ (syx::readVoice (syx::writeVoiceData (v)), v) << "round " << round;
    }
}

TEST (VoiceBulk, OutOfRangeValuesAreLimitedOrMaskedIntoSevenBitBytes)
{
    // The two int limits also test the order of steps in the writer: adding an offset such as 24
    // to INT_MAX before limiting it would overflow an int.
    for (int extreme : { INT_MIN, -1000, 1000, INT_MAX })
    {
        const auto p = syx::writeVoiceData (makeVoice ([extreme] (int, int) { return extreme; }));
        ASSERT_EQ (p.size(), 608u);
        // A data byte with its top bit set is not allowed inside a sysex message, so 0x80 is the
        // bound whatever the input was.
        for (size_t i = 0; i < p.size(); ++i)
            ASSERT_LT (p[i], 0x80) << "byte " << i << " for " << extreme;
    }

    VoiceData v;
    // A limited field stops at the end of its range before the offset is added: 30 becomes 24 and
    // is stored as 48, and -20 becomes -16 and is stored as 0.
    v.noteShift = 30;
    v.resonance = -20;
    v.nops[4].coarse = 25;
    v.ops[1].form = 9;         // bit fields are masked, not limited
    v.formantKnob[0].op = 12;
    const auto p = syx::writeVoiceData (v);
    EXPECT_EQ (p[30], 48);
    EXPECT_EQ (p[85], 0);
    // The mask leaves out the mode, which shares this byte from bit 5 upward.
    EXPECT_EQ (p[(size_t) nopBlock (4) + 1] & 0x1F, 21);
    // 9 & 7 is 1, so a value too large for a bit field wraps to another valid choice instead of
    // stopping at the top one. The bits above belong to bwBias.
    EXPECT_EQ (p[(size_t) opBlock (1) + 4] & 7, 1);
    // The same wrap for the knob's operator: 12 & 7 is 4.
    EXPECT_EQ (p[64] & 7, 4);

    // Reading back returns the limited values, so an out-of-range voice does not survive a round
    // trip unchanged.
    const auto back = syx::readVoice (p);
    EXPECT_EQ (back.noteShift, 24);
    EXPECT_EQ (back.resonance, -16);
    EXPECT_EQ (back.nops[4].coarse, 21);
}

TEST (VoiceBulk, FineIsBoundedOnlyInRatioMode)
{
    VoiceData v;
    v.ops[0].fine = 120;
    // The writer stores 120 although the voice is in ratio mode. The limit of 99 is applied on
    // reading, where the mode read from the same payload decides.
    EXPECT_EQ (syx::writeVoiceData (v)[(size_t) opBlock (0) + 2], 120);
    EXPECT_EQ (syx::readVoice (syx::writeVoiceData (v)).ops[0].fine, 99);
    v.ops[0].fixed = true;
    EXPECT_EQ (syx::readVoice (syx::writeVoiceData (v)).ops[0].fine, 120);
}

TEST (VoiceBulk, NamesArePaddedAndTrimmed)
{
    // Ten bytes are stored. Shorter names are filled with spaces, longer ones cut, and a byte that
    // is not printable ASCII becomes one space, so the two bytes of an accented letter become two.
    // Reading removes trailing spaces but keeps leading ones, so a name of spaces alone comes back
    // empty.
    const struct { std::string written; std::string bytes; std::string read; } cases[] {
        { "Pad", "Pad       ", "Pad" },
        { "          ", "          ", "" },
        { " Lead Two ", " Lead Two ", " Lead Two" },
        { "A\tB\xC3\xA9", "A B       ", "A B" },
        { "Much Too Long", "Much Too L", "Much Too L" },
    };
    for (const auto& c : cases)
    {
        VoiceData v;
        v.name = c.written;
        const auto p = syx::writeVoiceData (v);
        EXPECT_EQ (std::string (p.begin(), p.begin() + 10), c.bytes);
        EXPECT_EQ (syx::readVoice (p).name, c.read);
    }
}

TEST (VoiceBulk, ReaderBoundsWhatTheTableBounds)
{
    auto p = syx::writeVoiceData (VoiceData {});
    // The payload is changed by hand because the writer would not let some of these values
    // through.
    p[44] = 100;                         // algorithm
    p[16] = 7;                           // lfo1Wave
    p[24] = 127;                         // lfo2Wave
    p[84] = 11;                          // filterType
    p[14] = 40;                          // category, unlimited
    // The reader keeps 25, while the writer limits the same field to 21. A payload like this
    // therefore does not come back byte for byte after reading and writing.
    p[(size_t) nopBlock (0) + 1] = 25;   // unvoiced coarse, unlimited
    p[2] = 200;                          // a name byte
    const auto v = syx::readVoice (p);
    EXPECT_EQ (v.algorithm, 87);
    // A wave number past the last one is not held at 5 as the filter type below is: both 7 and 127
    // read as 1.
    EXPECT_EQ (v.lfo1Wave, 1);
    EXPECT_EQ (v.lfo2Wave, 1);
    EXPECT_EQ (v.filterType, 5);
    EXPECT_EQ (v.category, 40);
    EXPECT_EQ (v.nops[0].coarse, 25);
    // Byte 200 turns into a space. Masking it to seven bits would have given an 'H' instead.
    EXPECT_EQ (v.name, "In t Voice");
}

TEST (VoiceBulk, OutsideBytesAreReadAsTheirSevenBitsAndShortPayloadsAreRefused)
{
    // Fills a whole payload with one byte value, which puts each field at the same extreme at
    // once.
    auto all = [] (std::uint8_t b) { return syx::readVoice (Bytes (608, b)); };
    EXPECT_EQ (all (0xFF), all (0x7F));
    // Neither 0xFF nor 0x7F is printable, so both names are ten spaces and trim to nothing. This
    // is why the comparison above can hold for the name too.
    EXPECT_EQ (all (0xFF).name, "");
    EXPECT_LE (all (0xFF).lfo1Speed, 127);

    std::mt19937 rng (5);
    for (int round = 0; round < 50; ++round)
    {
        Bytes p (608);
        for (auto& b : p)
            b = (std::uint8_t) rng();
        auto masked = p;
        // Masking starts after the ten name bytes, where the top bit decides between a letter and
        // a space and cannot be dropped without changing the result.
        for (size_t i = 10; i < masked.size(); ++i)
            masked[i] &= 0x7F;
        ASSERT_EQ (syx::readVoice (p), syx::readVoice (masked));
    }

    // Middle values give a voice unlike the default, so a refused payload and an accepted one
    // cannot be confused. Flags come out false, as (0 + 1) / 2 is 0, and fine is then 49, within
    // the ratio limit.
    auto v = makeVoice ([] (int lo, int hi) { return (lo + hi) / 2; });
    auto p = syx::writeVoiceData (v);
    // One byte short is refused as a whole: the result is the default voice and not a partly
    // filled one.
    EXPECT_EQ (syx::readVoice (Bytes (p.begin(), p.end() - 1)), VoiceData {});
    // The original 608 bytes stay in front and filler is added behind them. Extra bytes must not
    // change what is read.
    p.resize (700, 0x55);
    EXPECT_EQ (syx::readVoice (p), v);
}

TEST (VoiceBulk, ArraysAndOperatorBlocksKeepTheirOrder)
{
    VoiceData v;
    // Different values within each array make a swapped pair visible, and all stay inside the
    // field ranges so that limiting does not blur them.
    v.pegLevel = { 1, 2, 3, 4, 5 };
    v.pegTime = { 10, 11, 12, 13 };
    v.carrierAtt = { 1, 2, 3, 4, 5, 6, 7, 8 };
    v.fegLevel = { 1, 2, 3, 4 };
    v.fegTime = { 20, 21, 22, 23 };
    for (int s = 0; s < 5; ++s)
    {
        // The slot's fields are in the order dest, vn, op, depth, so op and depth are what vary
        // here.
        v.formantKnob[(size_t) s] = { 0, 0, s, s };
        v.fmKnob[(size_t) s] = { 0, 0, s + 2, 10 + s };
    }
    for (int k = 0; k < 8; ++k)
    {
        auto& o = v.ops[(size_t) k];
        o.level = 10 + k;
        // The tens tell the array position and the units the operator, so a wrong byte shows which
        // entry it came from. Unvoiced values are one higher to tell the two kinds apart. With k
        // up to 7 the largest is 98, still within 99.
        o.eg.level = { 30 + k, 40 + k, 50 + k, 60 + k };
        o.eg.time = { 70 + k, 80 + k, 90 + k, k };
        auto& n = v.nops[(size_t) k];
        n.level = 20 + k;
        n.eg.level = { 31 + k, 41 + k, 51 + k, 61 + k };
        n.eg.time = { 71 + k, 81 + k, 91 + k, 1 + k };
    }
    const auto p = syx::writeVoiceData (v);
    // Copies a stretch of the payload for comparison as one list. Both arguments must stay within
    // the 608 bytes.
    const auto run = [&p] (int from, int count) { return Bytes (p.begin() + from, p.begin() + from + count); };

    // The last level, stored as 55, follows the first three directly. The fourth one sits apart at
    // byte 62, so this array must not be copied as one run.
    EXPECT_EQ (run (31, 4), (Bytes { 51, 52, 53, 55 }));
    EXPECT_EQ (p[62], 54);
    EXPECT_EQ (run (35, 4), (Bytes { 10, 11, 12, 13 }));
    EXPECT_EQ (run (45, 8), (Bytes { 1, 2, 3, 4, 5, 6, 7, 8 }));
    // Here the last level comes first: { 1, 2, 3, 4 } is stored as 54, 51, 52, 53.
    EXPECT_EQ (run (101, 4), (Bytes { 54, 51, 52, 53 }));
    EXPECT_EQ (run (105, 4), (Bytes { 20, 21, 22, 23 }));
    // Knob slots are not stored as pairs. The five packed bytes come first and the five depths
    // after them, for the formant knobs from 64 and for the fm knobs from 74. Depths carry an
    // offset of 64, so 10 is stored as 74.
    EXPECT_EQ (run (64, 5), (Bytes { 0, 1, 2, 3, 4 }));
    EXPECT_EQ (run (69, 5), (Bytes { 64, 65, 66, 67, 68 }));
    EXPECT_EQ (run (74, 5), (Bytes { 2, 3, 4, 5, 6 }));
    EXPECT_EQ (run (79, 5), (Bytes { 74, 75, 76, 77, 78 }));
    for (int k = 0; k < 8; ++k)
    {
        const auto ku = (std::uint8_t) k;
        EXPECT_EQ (p[(size_t) opBlock (k) + 22], 10 + k);
        // Four levels are followed directly by four times. The run starts at offset 12 of a voiced
        // part but at 13 of an unvoiced one.
        EXPECT_EQ (run (opBlock (k) + 12, 8), (Bytes { std::uint8_t (30 + ku), std::uint8_t (40 + ku), std::uint8_t (50 + ku), std::uint8_t (60 + ku),
                                                       std::uint8_t (70 + ku), std::uint8_t (80 + ku), std::uint8_t (90 + ku), ku }));
        EXPECT_EQ (p[(size_t) nopBlock (k) + 11], 20 + k);
        EXPECT_EQ (run (nopBlock (k) + 13, 8), (Bytes { std::uint8_t (31 + ku), std::uint8_t (41 + ku), std::uint8_t (51 + ku), std::uint8_t (61 + ku),
                                                        std::uint8_t (71 + ku), std::uint8_t (81 + ku), std::uint8_t (91 + ku), std::uint8_t (1 + ku) }));
    }
    EXPECT_EQ (syx::readVoice (p), v);

    // Sequence flags: operators 1..7 are bits 0..6 of one byte, operator 8 has a byte of its own.
    for (int k = 0; k < 8; ++k)
    {
        VoiceData f;
        f.ops[(size_t) k].fseq = true;
        // The unvoiced flag runs in the opposite direction, so mixing up the two kinds would show.
        // For k = 2 the voiced byte is 4 and the unvoiced byte is 1 << 5, or 32.
        f.nops[(size_t) (7 - k)].fseq = true;
        const auto q = syx::writeVoiceData (f);
        // The byte for operator 8 comes before the one for operators 1 to 7, in both pairs: 40
        // before 41 and 42 before 43.
        EXPECT_EQ (q[40], k == 7 ? 1 : 0) << k;
        EXPECT_EQ (q[41], k == 7 ? 0 : 1 << k) << k;
        EXPECT_EQ (q[42], k == 0 ? 1 : 0) << k;
        EXPECT_EQ (q[43], k == 0 ? 0 : 1 << (7 - k)) << k;
        EXPECT_EQ (syx::readVoice (q), f) << k;
    }
}
