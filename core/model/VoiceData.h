#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The instrument's data model. Every voice value is kept in the FS1R's own
// integer units and ranges so a voice or sequence survives a round trip
// through a bulk dump unchanged; conversion to Hz, dB and seconds happens only
// where a value is used. The records enforce no ranges: producers and
// consumers bound what they write and what they index with.

namespace qx::fs
{

struct AmpEgData
{
    std::array<int, 4> level { 99, 99, 99, 0 }; // L1..L4; L4 is also the start and release level
    std::array<int, 4> time { 0, 20, 20, 30 };  // T1..T4, higher is slower
    int hold = 0;
    int timeScale = 0;

    bool operator== (const AmpEgData&) const = default;
};

struct FreqEgData
{
    int initialLevel = 0;
    int attackLevel = 0;
    int attackTime = 0;
    int decayTime = 0;

    bool operator== (const FreqEgData&) const = default;
};

struct KnobSlot
{
    int dest = 0;  // 0 off, 1 level, 2 frequency, 3 width
    int vn = 0;    // 0 voiced, 1 unvoiced
    int op = 0;    // operator 1..8 as 0..7
    int depth = 0; // -64..63

    bool operator== (const KnobSlot&) const = default;
};

struct VoicedOp
{
    int form = 0; // sine, all1, all2, odd1, odd2, res1, res2, frmt
    bool fixed = false;
    int coarse = 1;
    int fine = 0;
    int noteScale = 0;
    int transpose = 0;
    bool keySync = false;
    int detune = 0;
    int skirt = 0;
    int bwRes = 0;
    int bwBias = 0;
    AmpEgData eg;
    FreqEgData feg;
    int level = 0; // the voice constructor raises operator 1 to 99
    int breakPoint = 39;
    int leftDepth = 0;
    int rightDepth = 0;
    int leftCurve = 0;
    int rightCurve = 0;
    int freqBias = 0;
    int pitchMod = 0;
    int freqMod = 0;
    int freqVel = 0;
    int ampMod = 0;
    int ampVel = 0;
    int egBias = 0;
    bool fseq = false;
    int fseqTrack = 0;

    bool operator== (const VoicedOp&) const = default;
};

// Note the field order differs from VoicedOp: feg, level and levelKeyScale
// come before eg. Readers and writers visit fields in declaration order.
struct UnvoicedOp
{
    int transpose = 0;
    int mode = 0; // 0 normal, 1 linkFO, 2 linkFF
    int coarse = 19;
    int fine = 0;
    int noteScale = 0;
    int bandwidth = 30;
    int bwBias = 0;
    int resonance = 0;
    int skirt = 0;
    FreqEgData feg;
    int level = 0;
    int levelKeyScale = 0;
    AmpEgData eg;
    int freqBias = 0;
    int freqMod = 0;
    int freqVel = 0;
    int ampMod = 0;
    int ampVel = 0;
    int egBias = 0;
    bool fseq = false;

    bool operator== (const UnvoicedOp&) const = default;
};

struct VoiceData
{
    VoiceData() { ops[0].level = 99; }

    std::string name = "Init Voice";
    int category = 0;
    int algorithm = 0;
    int feedback = 0;
    int noteShift = 0;
    std::array<int, 8> carrierAtt {};
    std::array<int, 5> pegLevel {};
    std::array<int, 4> pegTime {};
    int pegVel = 0;
    int pegRange = 1;
    int pegTimeScale = 0;
    int lfo1Wave = 0;
    int lfo1Speed = 35;
    int lfo1Delay = 0;
    int lfo1Pmd = 0;
    int lfo1Amd = 0;
    int lfo1Fmd = 0;
    int lfo1FilterDepth = 0;
    bool lfo1KeySync = false;
    int lfo2Wave = 0;
    int lfo2Speed = 40;
    int lfo2Phase = 0;
    int lfo2FilterDepth = 0;
    bool lfo2KeySync = false;
    int filterType = 0;
    int cutoff = 127;
    int resonance = 0;
    int resVel = 0;
    int inputGain = 0;
    int keyScaleDepth = 0;
    int keyScaleBreak = 60;
    std::array<int, 4> fegLevel {};
    std::array<int, 4> fegTime { 0, 30, 30, 30 };
    int fegDepth = 0;
    int fegDepthVel = 0;
    int fegAttackVel = 0;
    int fegTimeScale = 0;
    std::array<KnobSlot, 5> formantKnob {};
    std::array<KnobSlot, 5> fmKnob {};
    std::array<VoicedOp, 8> ops {};
    std::array<UnvoicedOp, 8> nops {};

    bool operator== (const VoiceData&) const = default;
};

struct FseqFrame
{
    float pitch = 110.0f;
    std::array<float, 8> vFreq {};
    std::array<float, 8> nFreq {};
    std::array<std::uint8_t, 8> vLevel {};
    std::array<std::uint8_t, 8> nLevel {};

    bool operator== (const FseqFrame&) const = default;
};

// A default sequence ("Empty", no frames) means "no sequence".
struct FseqData
{
    static constexpr int maxFrames = 512;

    std::string name = "Empty";
    std::vector<FseqFrame> frames;
    int loopStart = 0;
    int loopEnd = 0;
    int loopRound = 0; // 0 one-way, 1 round
    int noteAssign = 60;

    bool operator== (const FseqData&) const = default;
};

} // namespace qx::fs
