#pragma once

#include "core/dsp/Tables.h"

#include <cstdint>

// Up to eight voices rendered side by side, one voice per SIMD lane. Every
// voice of a render call plays the same voice record, so the lanes share
// the algorithm, the operators' forms and the filter type and differ only
// in their state; each lane does exactly the arithmetic of the scalar
// render, so a voice sounds bit for bit the same in a group as alone.
//
// This header is plain data: it is read by the SSE2 and the AVX2 renderers,
// which are compiled with different instruction sets and so must share no
// inline code. Masks are 0 or all bits set in each lane.

namespace qx::fs
{

inline constexpr int kMaxLanes = 8;

// The instruction sets the engine can render voice groups with.
enum class SimdLevel : int
{
    scalar = 0, // every voice alone
    sse2,       // groups of four
    avx2        // groups of eight
};

struct alignas (32) VoiceGroup
{
    using Lanes = float[kMaxLanes];
    using Masks = std::int32_t[kMaxLanes];

    static constexpr int kBlock = 16;

    // A voiced operator: the state kept in lane form for a whole render
    // call, what each voice's control step hands over for a block, and the
    // shape and gain ramp the laws set from it.
    struct alignas (32) Voiced
    {
        Masks active[2] {};
        Lanes time[2] {};
        Lanes rate[2] {};
        Lanes grainPhase[2] {};
        Masks nextGrain {};
        Masks oddToggle {};
        Lanes clock {};
        Lanes phase {};
        Lanes out {};
        Lanes gain {};
        Lanes gainInc {};
        Lanes fseqLevel {};
        Lanes opFreq {};
        Masks silent {};

        Lanes freqEgSemis {};
        Lanes ampEgDb {};
        Lanes frameFreq {}; // the sequence's frequency and level gain on the operator's track
        Lanes frameGain {};
        Lanes noteDb {};    // level scaling and velocity, for the whole call

        Lanes phaseInc {};
        Lanes clockInc {};
        Lanes timePerClock {};
        Lanes windowRate {};
        Lanes carrierHz {};
        Masks live {}; // ticked in this block: in use, not silent, voice sounding
    };

    struct alignas (32) Unvoiced
    {
        Masks seed {};
        Lanes lp1 {};
        Lanes lp2 {};
        Lanes phase {};
        Lanes prev {};
        Lanes out {};
        Lanes gain {};
        Lanes gainInc {};
        Lanes fseqLevel {};
        Masks silent {};

        Lanes freqEgSemis {};
        Lanes ampEgDb {};
        Lanes frameFreq {};
        Lanes frameGain {};
        Lanes noteDb {};

        Lanes phaseInc {};
        Masks live {};
    };

    // What every voice's control step hands over for a block besides the
    // operators' own values (Engine::BlockContext), and two constants of
    // each voice's note.
    struct alignas (32) Voices
    {
        Lanes noteHz {};
        Lanes vibrato {};
        Lanes fixedLfo {};
        Lanes detuneScale {};
        Lanes ampLfo {};
        Lanes seqLevelDb {};
        Lanes noteOffset {}; // note - 60
        Lanes velocity {};
    };

    // An operator's settings that every voice shares in one render call
    // (Engine::CallContext and the voice record).
    struct VoicedLaw
    {
        bool used = false;
        bool fromSeq = false;
        bool fixed = false;
        bool frmt = false;
        bool linked = false; // an unvoiced operator reads its frequency
        int form = 0;
        float pitchMod = 0, noteScale = 0, freqMod = 0, freqVel = 0, detune = 0, ampModScale = 0;
        float offsetFactor = 1, ratioHz = 0, fixedSemis = 0, transposeFactor = 1, bandwidthHz = 0, staticDb = 0;
        float carrierScale = 1; // res1 and res2: the harmonic
    };

    struct UnvoicedLaw
    {
        bool used = false;
        bool fromSeq = false;
        int centre = 0; // 0 its own frequency, 1 the note, 2 the voiced operator's
        float noiseShift = 1, noiseSemis = 0, noteScale = 0, freqMod = 0, ampModScale = 0, staticDb = 0;
        float coef = 0, noiseGain = 0, tone = 0;
    };

    // The shape every lane of one voiced operator shares in this block.
    struct Form
    {
        bool isSine = true;
        bool asymmetric = false;
        bool odd = false;
        int riseTable = 0;
        int fallTable = 0;
        float phaseOffset = 0.0f;
        float timeInc = 0.0f;
    };

    Voiced voiced[8] {};
    Unvoiced unvoiced[8] {};
    Voices voices {};
    alignas (32) Lanes fbHist[2] {};
    alignas (32) Lanes filterState[5] {};
    alignas (32) Lanes filterCoef[7] {};
    alignas (32) Lanes panL {};
    alignas (32) Lanes panR {};
    alignas (32) Masks sounding {}; // the lane's voice renders this block
    alignas (32) Lanes fadePos {};  // of a voice fading out after All Sound Off, else 0
    alignas (32) Lanes fadeStep {};

    // Where the block's output goes: each sounding lane's sample, panned, is
    // added in lane order, as the voices alone would add theirs.
    float* left = nullptr;
    float* right = nullptr;

    // Shared by every lane for the whole render call.
    Form form[8] {};
    VoicedLaw voicedLaw[8] {};
    UnvoicedLaw unvoicedLaw[8] {};
    float sampleRate = 48000.0f;
    float fseqSmooth = 0.0f; // of the block
    float perSample = 0.0f;
    std::uint8_t modSrc[8][8] {};
    int modCount[8] {};
    std::uint8_t carrierMask = 0;
    int fbSrc = -1;
    int fbDst = -1;
    float fbGain = 0.0f;
    float voicedGain = 1.0f;   // the mix's gains, halved
    float unvoicedGain = 1.0f;
    bool filterOn = false;
    int filterType = 0;
    float filterGainIn = 1.0f;
    float filterGainOut = 1.0f;
    bool filterSaturates = false;
    bool anyFading = false;
    const Tables* tables = nullptr;
};

// One block of len samples (1..16) of a group, after every voice's own
// control step: the operators' laws (frequency, shape, gain), then the
// operators in algorithm order, the mix, the filter and the pan, added to
// left and right. Each is compiled for its own instruction set; call the AVX2 one
// only where the processor has it.
namespace sse2
{
    void renderGroupBlock (VoiceGroup& group, int len) noexcept;
}
namespace avx2
{
    void renderGroupBlock (VoiceGroup& group, int len) noexcept;
}

// The widest level this processor runs, capped by the environment variable
// VOREL_SIMD ("scalar" or "sse2"; any other value caps nothing), so a test
// run can exercise the narrower paths on any machine.
SimdLevel chooseSimdLevel() noexcept;

// The lanes of a group at a level (1 for scalar).
int lanesOf (SimdLevel level) noexcept;

} // namespace qx::fs
