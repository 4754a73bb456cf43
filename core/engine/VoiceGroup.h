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

    // A voiced operator: the running state (kept in lane form for a whole
    // render call), then what the control step set for this block.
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

        Lanes phaseInc {};
        Lanes clockInc {};
        Lanes timePerClock {};
        Lanes windowRate {};
        Lanes carrierHz {};
        Lanes gain {};
        Lanes gainInc {};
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

        Lanes coef {};
        Lanes noiseGain {};
        Lanes tone {};
        Lanes phaseInc {};
        Lanes gain {};
        Lanes gainInc {};
        Masks live {};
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
    Lanes fbHist[2] {};
    Lanes filterState[5] {};
    Lanes filterCoef[7] {};
    Lanes panL {};
    Lanes panR {};
    Masks sounding {}; // the lane's voice renders this block

    // The block's output of each lane, panned.
    alignas (32) float outL[kBlock][kMaxLanes] {};
    alignas (32) float outR[kBlock][kMaxLanes] {};

    // Shared by every lane for the whole render call.
    Form form[8] {};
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
    const Tables* tables = nullptr;
};

// Renders one block of len samples (1..16) of a group into outL and outR:
// the operators in algorithm order, the mix, the filter and the pan. Each
// is compiled for its own instruction set; call the AVX2 one only where the
// processor has it.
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
