#include "AlgoLayout.h"

#include "core/dsp/Algorithm.h"

#include <algorithm>
#include <utility>

namespace qx::fs::ui
{

namespace
{
    bool modulates (const AlgoRow& row, int modulator, int target)
    {
        return ((row.modulators[(size_t) target] >> modulator) & 1) != 0;
    }
}

AlgoLayout layoutAlgorithm (int algorithm)
{
    const auto& row = qx::fs::algorithm (std::clamp (algorithm, 0, kNumAlgorithms - 1));

    // Depth: how many modulation steps an operator is above the carriers.
    // Modulators have lower numbers than their targets, so walking down from
    // operator 8 settles one level per pass; eight passes settle them all.
    std::array<int, 8> depth {};
    for (int pass = 0; pass < 8; ++pass)
        for (int j = 7; j >= 0; --j)
        {
            int d = 0;
            for (int k = 0; k < 8; ++k)
                if (modulates (row, j, k))
                    d = std::max (d, depth[(size_t) k] + 1);
            depth[(size_t) j] = d;
        }
    const int deepest = std::max (0, *std::max_element (depth.begin(), depth.end()));

    std::array<float, 8> column {};
    float next = 0.0f;
    for (int i = 0; i < 8; ++i)
        if (((row.carriers >> i) & 1u) != 0)
            column[(size_t) i] = next++;

    // Each level above sits over the mean of its targets, then is pushed
    // apart so no two operators share a cell.
    for (int level = 1; level <= deepest; ++level)
    {
        std::array<std::pair<float, int>, 8> placed {};
        size_t count = 0;
        for (int i = 0; i < 8; ++i)
        {
            if (depth[(size_t) i] != level)
                continue;
            float sum = 0.0f;
            int targets = 0;
            for (int k = 0; k < 8; ++k)
                if (modulates (row, i, k))
                {
                    sum += column[(size_t) k];
                    ++targets;
                }
            column[(size_t) i] = targets > 0 ? sum / (float) targets : 0.0f;
            // Kept sorted by column; operators come in order, so an equal
            // column goes after, and ties stay in operator order.
            size_t at = count++;
            for (; at > 0 && placed[at - 1].first > column[(size_t) i]; --at)
                placed[at] = placed[at - 1];
            placed[at] = { column[(size_t) i], i };
        }
        for (size_t e = 1; e < count; ++e)
            placed[e].first = std::max (placed[e].first, placed[e - 1].first + 1.0f);
        for (size_t e = 0; e < count; ++e)
            column[(size_t) placed[e].second] = placed[e].first;
    }

    float minX = 1e9f, maxX = -1e9f;
    for (auto c : column)
    {
        minX = std::min (minX, c);
        maxX = std::max (maxX, c);
    }

    AlgoLayout layout;
    for (size_t i = 0; i < 8; ++i)
        layout.pos[i] = { column[i] - minX, (float) (deepest - depth[i]) };
    layout.rows = deepest + 1;
    layout.cols = maxX - minX + 1.0f;
    return layout;
}

AlgoGeometry::AlgoGeometry (juce::Rectangle<float> area, int algorithm, bool compact)
    : layout (layoutAlgorithm (algorithm))
{
    // The full style caps its cells so a small graph does not balloon; a
    // narrow graph is laid out as if four columns wide, so a single stack
    // keeps boxes of a sensible width.
    const float capW = compact ? 1e9f : 120.0f;
    const float capH = compact ? 1e9f : 96.0f;
    cellW = std::min (capW, area.getWidth() / std::max (layout.cols, 4.0f));
    cellH = std::min (capH, area.getHeight() / (float) layout.rows);
    boxW = std::min (compact ? 30.0f : 84.0f, 0.66f * cellW);
    boxH = std::min (compact ? 14.0f : 50.0f, 0.56f * cellH);
    originX = area.getX() + area.getWidth() / 2.0f - layout.cols * cellW / 2.0f;
    originY = area.getY() + area.getHeight() / 2.0f - (float) layout.rows * cellH / 2.0f;
    line = compact ? 1.0f : 1.6f;
    busY = originY + (float) layout.rows * cellH - (compact ? 2.0f : 8.0f);
}

juce::Point<float> AlgoGeometry::centre (int op) const
{
    const auto p = layout.pos[(size_t) (op & 7)];
    return { originX + (p.x + 0.5f) * cellW, originY + (p.y + 0.5f) * cellH };
}

juce::Rectangle<float> AlgoGeometry::box (int op) const
{
    const auto c = centre (op);
    return { c.x - boxW / 2.0f, c.y - boxH / 2.0f, boxW, boxH };
}

} // namespace qx::fs::ui
