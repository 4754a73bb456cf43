#include "core/engine/FseqPlayhead.h"

#include "core/engine/Voice.h"
#include "core/model/FseqLoop.h"

#include <algorithm>
#include <cmath>

namespace qx::fs
{

namespace
{
    // std::lround (halves away from zero) without the library call, for a
    // level between two frame levels: x - i is exact, as |x| < 2^31.
    std::uint8_t roundLevel (float x) noexcept
    {
        int i = (int) x;
        const float rest = x - (float) i;
        i += (rest >= 0.5f ? 1 : 0) - (rest <= -0.5f ? 1 : 0);
        return (std::uint8_t) i;
    }

    void lerpLevels (const std::uint8_t* p, const std::uint8_t* q, float t, std::uint8_t* out) noexcept
    {
        // Past a million times the distance (never between two frames) the
        // int would overflow: the library rounds what is left.
        if (! (std::abs (t) <= 1.0e6f))
        {
            for (size_t k = 0; k < 8; ++k)
                out[k] = (std::uint8_t) std::lround ((float) p[k] + ((float) q[k] - (float) p[k]) * t);
            return;
        }
        for (size_t k = 0; k < 8; ++k)
            out[k] = roundLevel ((float) p[k] + ((float) q[k] - (float) p[k]) * t);
    }

    void lerpFreqs (const float* p, const float* q, float t, float* out) noexcept
    {
        for (size_t k = 0; k < 8; ++k)
            out[k] = p[k] + (q[k] - p[k]) * t;
    }
} // namespace

void startFseqPlayhead (Voice& v, const PartParams& part, float velocity) noexcept
{
    v.fseqPos = (float) part.fseq_start;
    v.fseqDir = 1;
    v.fseqRunning = false;
    v.fseqLoopHeld = true;
    v.fseqDelay = (float) part.fseq_delay * 0.02f;
    // Soft notes play the sequence slower, down to 0.1 at depth 7 and velocity 0.
    v.fseqSpeed = 1.0f + (1.0f - velocity) * (-(float) part.fseq_vel_speed / 7.0f) * 0.9f;
}

void advanceFseqPlayhead (Voice& v, const FseqData& seq, const PartParams& part,
                          const ControllerAmounts& c, float dt) noexcept
{
    const int last = (int) seq.frames.size() - 1;

    // A key released before its delay ends never starts the sequence, and a
    // sequence that has run to its end is not restarted.
    if (v.fseqDelay > 0.0f)
        v.fseqDelay -= dt;
    else if (! v.fseqRunning && v.gate && v.fseqPos <= (float) part.fseq_start + 0.001f)
        v.fseqRunning = true;

    if (c.routed (destFormantScratch))
    {
        v.fseqPos = std::clamp (c (destFormantScratch), 0.0f, 1.0f) * (float) last;
        v.fseqRunning = true;
        return;
    }

    const float speed = std::clamp ((1.0f + c (destFseqSpeed)) * part.fseqSpeed * v.fseqSpeed, 0.02f, 10.0f);

    const auto loop = playedLoop (part.loopMode, part.loopStart, part.loopEnd, ownLoop (seq), last + 1);
    const int loopStart = loop.start, loopEnd = loop.end;
    const bool round = loop.round;

    if (! v.fseqRunning)
        return;

    const bool looping = v.fseqLoopHeld && loop.loops();
    v.fseqPos += (float) v.fseqDir * dt * kFseqFramesPerSecond * speed;

    if (looping)
    {
        if (round)
        {
            if (v.fseqPos >= (float) loopEnd)
            {
                v.fseqPos = (float) loopEnd;
                v.fseqDir = -1;
            }
            else if (v.fseqDir < 0 && v.fseqPos <= (float) loopStart)
            {
                v.fseqPos = (float) loopStart;
                v.fseqDir = 1;
            }
        }
        else if (v.fseqPos >= (float) loopEnd)
        {
            v.fseqPos = v.fseqPos - (float) loopEnd + (float) loopStart; // the overshoot carries over
        }
    }
    else
    {
        v.fseqDir = 1;
    }

    if (v.fseqPos >= (float) last)
    {
        v.fseqPos = (float) last;
        v.fseqRunning = looping; // without a loop the playhead stops on the last frame
    }
}

void readFseqFrame (const Voice& v, const FseqData& seq, bool smooth, FseqFrame& out) noexcept
{
    const int last = (int) seq.frames.size() - 1;
    // Compared as float first: a huge position must not overflow the int conversion.
    const int x = v.fseqPos >= (float) last ? last : std::max (0, (int) v.fseqPos);
    const auto& a = seq.frames[(size_t) x];

    if (! smooth || x >= last)
    {
        out = a;
        return;
    }

    const auto& b = seq.frames[(size_t) x + 1];
    const float t = v.fseqPos - (float) x;
    out.pitch = a.pitch + (b.pitch - a.pitch) * t;
    // A loop per track array, which the compiler turns into vector code.
    lerpFreqs (a.vFreq.data(), b.vFreq.data(), t, out.vFreq.data());
    lerpFreqs (a.nFreq.data(), b.nFreq.data(), t, out.nFreq.data());
    lerpLevels (a.vLevel.data(), b.vLevel.data(), t, out.vLevel.data());
    lerpLevels (a.nLevel.data(), b.nLevel.data(), t, out.nLevel.data());
}

float fseqPitchOffset (float framePitchHz, int noteAssign) noexcept
{
    return 12.0f * std::log2 (std::max (framePitchHz, 20.0f) / 440.0f) + 69.0f - (float) noteAssign;
}

} // namespace qx::fs
