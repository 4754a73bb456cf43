#include "core/engine/Engine.h"

#include <algorithm>

// Voices rendered side by side in SIMD groups (VoiceGroup.h). The control
// step stays per voice; the operators' running state moves into lane form
// for the whole render call, and what the control step sets moves across
// once per block. The output is added in voice order, as the voices alone
// add it, so not even the rounding of the sum changes.

namespace qx::fs
{

namespace
{
    constexpr std::int32_t kAll = -1; // a lane's mask with every bit set

    std::int32_t mask (bool b) noexcept
    {
        return b ? kAll : 0;
    }
}

void Engine::renderGroup (const int* members, int count, const Output& out) noexcept
{
    // One or two voices are rendered faster alone than in a group of mostly idle lanes.
    if (count <= 2)
    {
        for (int l = 0; l < count; ++l)
            renderVoice (voices[(size_t) members[l]], out);
        return;
    }

    loadGroup (members, count);
    group.voicedGain = call.voicedGain * 0.5f;
    group.unvoicedGain = call.unvoicedGain * 0.5f;
    group.filterOn = out.part.filter;
    group.filterType = out.voice.filterType;
    group.filterGainIn = out.drive.gainIn;
    group.filterGainOut = out.drive.gainOut;
    group.filterSaturates = out.drive.saturate;
    const auto render = simd == SimdLevel::avx2 ? avx2::renderGroupBlock : sse2::renderGroupBlock;

    for (int pos = 0; pos < out.n; pos += kControlBlock)
    {
        const int len = std::min (kControlBlock, out.n - pos);
        setBlockLength (call, len, (float) len / sampleRate);

        bool anySounding = false;
        for (int l = 0; l < count; ++l)
        {
            Voice& v = voices[(size_t) members[l]];
            // A voice that ends in this block still renders it.
            group.sounding[l] = mask (v.active);
            if (! v.active)
                continue;
            anySounding = true;
            controlBlock (v, out.voice, out.fseq, out.part, call);
        }
        if (! anySounding)
            break;

        handOverBlock (members, count);
        render (group, len);

        for (int l = 0; l < count; ++l)
        {
            if (group.sounding[l] == 0)
                continue;
            Voice& v = voices[(size_t) members[l]];
            for (size_t k = 0; k < 8; ++k)
            {
                v.gain[k] = group.voiced[k].gain[l];
                v.gain[8 + k] = group.unvoiced[k].gain[l];
            }
        }
        for (int i = 0; i < len; ++i)
        {
            for (int l = 0; l < count; ++l)
            {
                if (group.sounding[l] == 0)
                    continue;
                out.left[pos + i] += group.outL[i][l];
                out.right[pos + i] += group.outR[i][l];
            }
        }
    }

    storeGroup (members, count);
}

void Engine::loadGroup (const int* members, int count) noexcept
{
    group.tables = &Tables::get();
    for (int k = 0; k < 8; ++k)
    {
        std::copy_n (modSrc[k], 8, group.modSrc[k]);
        group.modCount[k] = modCount[k];
    }
    group.carrierMask = carrierMask;
    group.fbSrc = fbSrc;
    group.fbDst = fbDst;
    group.fbGain = fbGain;

    for (int l = 0; l < kMaxLanes; ++l)
    {
        group.sounding[l] = 0;
        // Lanes beyond the group keep what they hold: they are never heard
        // and never written back, and nothing they compute can reach memory.
        if (l >= count)
            continue;
        const Voice& v = voices[(size_t) members[l]];
        for (size_t k = 0; k < 8; ++k)
        {
            const FormOperator& op = v.ops[k];
            VoiceGroup::Voiced& g = group.voiced[k];
            for (int s = 0; s < 2; ++s)
            {
                g.active[s][l] = mask (op.grains[s].active);
                g.time[s][l] = op.grains[s].time;
                g.rate[s][l] = op.grains[s].rate;
                g.grainPhase[s][l] = op.grains[s].phase;
            }
            g.nextGrain[l] = op.nextGrain;
            g.oddToggle[l] = op.oddToggle;
            g.clock[l] = op.clock;
            g.phase[l] = op.phase;
            g.out[l] = op.out;

            const NoiseOperator& nop = v.nops[k];
            VoiceGroup::Unvoiced& u = group.unvoiced[k];
            u.seed[l] = (std::int32_t) nop.seed;
            u.lp1[l] = nop.lp1;
            u.lp2[l] = nop.lp2;
            u.phase[l] = nop.phase;
            u.prev[l] = nop.prev;
            u.out[l] = nop.out;
        }
        for (size_t j = 0; j < 2; ++j)
            group.fbHist[j][l] = v.fbHist[j];
        for (size_t j = 0; j < 5; ++j)
            group.filterState[j][l] = v.filterState[j];
    }
}

void Engine::storeGroup (const int* members, int count) noexcept
{
    for (int l = 0; l < count; ++l)
    {
        Voice& v = voices[(size_t) members[l]];
        for (size_t k = 0; k < 8; ++k)
        {
            FormOperator& op = v.ops[k];
            const VoiceGroup::Voiced& g = group.voiced[k];
            for (int s = 0; s < 2; ++s)
            {
                op.grains[s].active = g.active[s][l] != 0;
                op.grains[s].time = g.time[s][l];
                op.grains[s].rate = g.rate[s][l];
                op.grains[s].phase = g.grainPhase[s][l];
            }
            op.nextGrain = g.nextGrain[l];
            op.oddToggle = g.oddToggle[l];
            op.clock = g.clock[l];
            op.phase = g.phase[l];
            op.out = g.out[l];

            NoiseOperator& nop = v.nops[k];
            const VoiceGroup::Unvoiced& u = group.unvoiced[k];
            nop.seed = (std::uint32_t) u.seed[l];
            nop.lp1 = u.lp1[l];
            nop.lp2 = u.lp2[l];
            nop.phase = u.phase[l];
            nop.prev = u.prev[l];
            nop.out = u.out[l];
        }
        for (size_t j = 0; j < 2; ++j)
            v.fbHist[j] = group.fbHist[j][l];
        for (size_t j = 0; j < 5; ++j)
            v.filterState[j] = group.filterState[j][l];
    }
}

void Engine::handOverBlock (const int* members, int count) noexcept
{
    bool formTaken[8] {};
    for (int l = 0; l < kMaxLanes; ++l)
    {
        const bool sounding = l < count && group.sounding[l] != 0;
        for (size_t k = 0; k < 8; ++k)
        {
            group.voiced[k].live[l] = 0;
            group.unvoiced[k].live[l] = 0;
        }
        if (! sounding)
            continue;

        const Voice& v = voices[(size_t) members[l]];
        const auto liveVoiced = (std::uint8_t) (usedVoiced & ~v.silentVoiced);
        const auto liveUnvoiced = (std::uint8_t) (usedUnvoiced & ~v.silentUnvoiced);
        for (size_t k = 0; k < 8; ++k)
        {
            const FormOperator& op = v.ops[k];
            VoiceGroup::Voiced& g = group.voiced[k];
            g.live[l] = mask (((liveVoiced >> k) & 1u) != 0);
            g.phaseInc[l] = op.phaseInc;
            g.clockInc[l] = op.clockInc;
            g.timePerClock[l] = op.timePerClock;
            g.windowRate[l] = op.windowRate;
            g.carrierHz[l] = op.carrierHz;
            g.gain[l] = v.gain[k];
            g.gainInc[l] = v.gainInc[k];
            // The shape is the patch's, the same in every voice the operator sounds in.
            if (g.live[l] != 0 && ! formTaken[k])
            {
                formTaken[k] = true;
                group.form[k] = { op.isSine, op.asymmetric, op.odd, op.riseTable, op.fallTable, op.phaseOffset, op.timeInc };
            }

            const NoiseOperator& nop = v.nops[k];
            VoiceGroup::Unvoiced& u = group.unvoiced[k];
            u.live[l] = mask (((liveUnvoiced >> k) & 1u) != 0);
            u.coef[l] = nop.coef;
            u.noiseGain[l] = nop.noiseGain;
            u.tone[l] = nop.tone;
            u.phaseInc[l] = nop.phaseInc;
            u.gain[l] = v.gain[8 + k];
            u.gainInc[l] = v.gainInc[8 + k];
        }
        for (size_t j = 0; j < 7; ++j)
            group.filterCoef[j][l] = v.filterCoef[j];
        group.panL[l] = v.panL;
        group.panR[l] = v.panR;
    }
}

} // namespace qx::fs
