#include "core/dsp/Algorithm.h"
#include "core/engine/Engine.h"
#include "core/dsp/FastMath.h"
#include "core/dsp/VoiceFilter.h"

#include <algorithm>

// Turns the active voices into a stereo buffer: per voice, 16-sample control
// blocks, each rendered with the operators in algorithm order, mixed,
// soft-clipped, filtered and panned.

namespace qx::fs
{

namespace
{
    // A voice's output fading out after All Sound Off. The gain falls from 1
    // to 0 along 1 - u^3 (10 - 15 u + 6 u^2) as u goes from 0 to 1: its
    // slope and curvature are 0 at both ends, so the fade starts and stops
    // without a corner, which would spread the sound into a burst of high
    // frequencies (a straight fall does so, 40 dB over a dark sound's own).
    void fadeOut (float* x, int len, float& pos, float step) noexcept
    {
        float u = pos;
        for (int i = 0; i < len; ++i)
        {
            x[i] *= 1.0f - u * u * u * (10.0f + u * (-15.0f + u * 6.0f));
            u = std::min (u + step, 1.0f);
        }
        pos = u;
    }
}

void Engine::prepareAlgorithm (const VoiceData& voice) noexcept
{
    const AlgoRow& row = algorithm (voice.algorithm);
    for (int k = 0; k < 8; ++k)
        modCount[k] = modulatorList (row, k, std::span<std::uint8_t, 8> (modSrc[k], 8));
    carrierMask = row.carriers;
    fbSrc = row.feedbackSrc;
    fbDst = row.feedbackDst;
    fbGain = feedbackGain (voice.feedback, row);

    usedVoiced = 0;
    usedUnvoiced = 0;
    for (int k = 0; k < 8; ++k)
    {
        if (voice.ops[(size_t) k].level > 0 || voice.ops[(size_t) k].fseq)
            usedVoiced |= (std::uint8_t) (1u << k);
        if (voice.nops[(size_t) k].level > 0 || voice.nops[(size_t) k].fseq)
            usedUnvoiced |= (std::uint8_t) (1u << k);
    }
}

void Engine::process (float* left, float* right, int n, const VoiceData& voice, const FseqData* fseq,
                      const PartParams& part) noexcept
{
    if (n > 0)
    {
        std::fill_n (left, n, 0.0f);
        std::fill_n (right, n, 0.0f);
    }

    prepareAlgorithm (voice);
    if (fseq != nullptr && (! part.fseq || fseq->frames.empty()))
        fseq = nullptr;
    prepareCall (call, voice, fseq, part);

    // Far beyond its -12..12 dB, a stored input gain would overflow the
    // filter's drive to infinity; +-96 dB keeps every real setting exact.
    const Output out { left, right, n, voice, fseq, part, filterDrive (std::clamp (voice.inputGain, -96, 96)) };
    const int width = lanesOf (simd);
    int members[kMaxLanes];
    int count = 0;
    for (int i = 0; i < kSlots; ++i)
    {
        if (! slot (i).active)
            continue;
        members[count++] = i;
        if (count == width)
        {
            renderGroup (members, count, out);
            count = 0;
        }
    }
    if (count > 0)
        renderGroup (members, count, out);

    liveLevel = {};
    for (int i = 0; i < kSlots; ++i)
        if (const Voice& v = slot (i); v.active)
            for (size_t k = 0; k < liveLevel.size(); ++k)
                liveLevel[k] = std::max (liveLevel[k], v.gain[k]);

    const float volume = part.volume * part.volume;
    for (int i = 0; i < n; ++i)
    {
        left[i] *= volume;
        right[i] *= volume;
    }
}

void Engine::renderVoice (Voice& v, const Output& out) noexcept
{
    float* const mono = scratch.data();
    for (int pos = 0; v.active && pos < out.n; pos += kControlBlock)
    {
        const int len = std::min (kControlBlock, out.n - pos);
        setBlockLength (call, len, (float) len / sampleRate);
        controlBlock (v, out.voice, out.fseq, out.part, call);
        // A voice that ends in this block still renders it.
        renderSamples (v, call, mono, len);
        if (out.part.filter)
            filterBlock (mono, len, out.voice.filterType, out.drive, v.filterCoef, v.filterState);
        if (v.fading())
            fadeOut (mono, len, v.fadePos, v.fadeStep);
        for (int i = 0; i < len; ++i)
        {
            out.left[pos + i] += mono[i] * v.panL;
            out.right[pos + i] += mono[i] * v.panR;
        }
    }
}

void Engine::renderSamples (Voice& v, const CallContext& cc, float* out, int len) noexcept
{
    // When the feedback goes from a higher operator back to a lower one, the
    // destination hears the source's two previous samples, so the operators
    // must take turns sample by sample. Otherwise each operator renders the
    // whole block before the next one, which keeps its state in registers.
    const bool crossFeedback = fbSrc >= 0 && fbSrc != fbDst && fbGain != 0.0f;
    const int step = crossFeedback ? 1 : len;
    for (int pos = 0; pos < len; pos += step)
        renderOperators (v, cc, out + pos, step);
}

void Engine::renderOperators (Voice& v, const CallContext& cc, float* out, int len) noexcept
{
    const Tables& tables = Tables::get();
    float opOut[8][kControlBlock];
    float voiced[kControlBlock] {};
    float unvoiced[kControlBlock] {};

    const auto liveVoiced = (std::uint8_t) (usedVoiced & ~v.silentVoiced);
    for (int k = 0; k < 8; ++k)
    {
        float* const o = opOut[k];
        if (((liveVoiced >> k) & 1u) == 0)
        {
            std::fill_n (o, len, 0.0f);
            continue;
        }

        float pm[kControlBlock] {};
        for (int m = 0; m < modCount[k]; ++m)
        {
            const float* src = opOut[modSrc[k][m]];
            for (int i = 0; i < len; ++i)
                pm[i] += src[i];
        }
        for (int i = 0; i < len; ++i)
            pm[i] *= kModulationIndex;

        // A local copy: no call inside tick() can reach it, so its state
        // stays in registers for the whole block.
        FormOperator op = v.ops[(size_t) k];
        float g = v.gain[(size_t) k];
        const float gi = v.gainInc[(size_t) k];

        if (k == fbDst && fbSrc == k)
        {
            const float fb = fbGain * 0.5f;
            float h0 = v.fbHist[0], h1 = v.fbHist[1];
            for (int i = 0; i < len; ++i)
            {
                const float y = op.tick (tables, pm[i] + (h0 + h1) * fb) * g;
                g += gi;
                o[i] = y;
                h1 = h0;
                h0 = y;
            }
        }
        else
        {
            if (k == fbDst) // a higher operator feeds back: here len is 1
                pm[0] += (v.fbHist[0] + v.fbHist[1]) * fbGain * 0.5f;
            for (int i = 0; i < len; ++i)
            {
                o[i] = op.tick (tables, pm[i]) * g;
                g += gi;
            }
        }
        v.gain[(size_t) k] = g;
        v.ops[(size_t) k] = op;

        if ((carrierMask >> k) & 1)
            for (int i = 0; i < len; ++i)
                voiced[i] += o[i];
    }

    if (fbSrc >= 0)
    {
        const float* src = opOut[fbSrc];
        v.fbHist[1] = len >= 2 ? src[len - 2] : v.fbHist[0];
        v.fbHist[0] = src[len - 1];
    }

    const auto liveUnvoiced = (std::uint8_t) (usedUnvoiced & ~v.silentUnvoiced);
    for (int k = 0; k < 8; ++k)
    {
        if (((liveUnvoiced >> k) & 1u) == 0)
            continue;
        NoiseOperator op = v.nops[(size_t) k];
        float g = v.gain[8 + (size_t) k];
        const float gi = v.gainInc[8 + (size_t) k];
        for (int i = 0; i < len; ++i)
        {
            unvoiced[i] += op.tick (tables) * g;
            g += gi;
        }
        v.gain[8 + (size_t) k] = g;
        v.nops[(size_t) k] = op;
    }

    const float gv = cc.voicedGain * 0.5f;
    const float gu = cc.unvoicedGain * 0.5f;
    for (int i = 0; i < len; ++i)
        out[i] = 2.0f * fastTanh (voiced[i] * gv + unvoiced[i] * gu);
}

} // namespace qx::fs
