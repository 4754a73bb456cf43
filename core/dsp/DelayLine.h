#pragma once

#include <cstddef>
#include <vector>

// A circular sample buffer shared by the effects chain and the plate reverb.
// `pos` is the next write index; every read is relative to it, so whether a
// read comes before or after the current sample's write decides whether the
// newest sample counts as zero or one sample old.

namespace qx::fs
{

struct DelayLine
{
    std::vector<float> buf;
    int pos = 0;

    // Allocates; call only while preparing.
    void resize (int samples)
    {
        buf.assign ((std::size_t) (samples > 1 ? samples : 1), 0.0f);
        pos = 0;
    }

    void clear() noexcept
    {
        for (auto& s : buf)
            s = 0.0f;
    }

    int size() const noexcept { return (int) buf.size(); }

    void write (float x) noexcept
    {
        buf[(std::size_t) pos] = x;
        if (++pos >= size())
            pos = 0;
    }

    // The sample d whole samples before `pos` (0 <= d <= size()).
    float at (int d) const noexcept
    {
        int i = pos - d;
        if (i < 0)
            i += size();
        return buf[(std::size_t) i];
    }

    // Linear interpolation between the samples around `pos` - d. The delay is
    // bounded to the buffer (a non-finite one reads as 0), so no modulation
    // depth, parameter value or input can walk the read outside the buffer.
    float read (float d) const noexcept
    {
        const int n = size();
        if (! (d > 0.0f)) // also catches NaN
            d = 0.0f;
        else if (d > (float) (n - 1))
            d = (float) (n - 1);

        const int whole = (int) d;
        const float part = d - (float) whole;
        int i = pos - whole;
        float frac = 0.0f;
        if (part > 0.0f)
        {
            --i;
            frac = 1.0f - part;
        }
        if (i < 0)
            i += n;
        const int j = i + 1 < n ? i + 1 : 0;
        const float a = buf[(std::size_t) i];
        return a + (buf[(std::size_t) j] - a) * frac;
    }
};

} // namespace qx::fs
