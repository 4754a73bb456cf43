#include "core/dsp/Algorithm.h"
#include "editor/pages/views/AlgoLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using qx::fs::ui::layoutAlgorithm;

// Every row of the table, placed: each operator on a cell of its own, every
// modulator on a row above each operator it modulates, the carriers along
// the bottom row, the grid starting at column 0.
TEST (LayoutAlgorithm, EveryRowPlacesModulatorsAboveTheirTargetsAndCarriersAtTheBottom)
{
    for (int a = 0; a < qx::fs::kNumAlgorithms; ++a)
    {
        SCOPED_TRACE ("algorithm " + std::to_string (a + 1));
        const auto& row = qx::fs::algorithm (a);
        const auto layout = layoutAlgorithm (a);
        ASSERT_GE (layout.rows, 1);
        ASSERT_LE (layout.rows, 8);

        float leftmost = 1e9f, rightmost = -1e9f;
        for (int i = 0; i < 8; ++i)
        {
            const auto p = layout.pos[(size_t) i];
            ASSERT_TRUE (std::isfinite (p.x));
            EXPECT_GE (p.y, 0.0f);
            EXPECT_LT (p.y, (float) layout.rows);
            leftmost = std::min (leftmost, p.x);
            rightmost = std::max (rightmost, p.x);
            if (qx::fs::isCarrier (row, i))
            {
                EXPECT_EQ (p.y, (float) (layout.rows - 1)) << "carrier " << i + 1;
            }
            for (int k = 0; k < 8; ++k)
            {
                if ((row.modulators[(size_t) k] >> i) & 1)
                {
                    EXPECT_LT (p.y, layout.pos[(size_t) k].y) << i + 1 << " modulates " << k + 1;
                }
            }
            for (int j = 0; j < i; ++j)
                EXPECT_NE (p, layout.pos[(size_t) j]) << "operators " << j + 1 << " and " << i + 1;
        }
        EXPECT_EQ (leftmost, 0.0f);
        EXPECT_EQ (layout.cols, rightmost + 1.0f);
    }
}

// Rows whose shape is known by heart: {column, row} of operators 1 to 8.
TEST (LayoutAlgorithm, KnownRowsLandOnTheirCells)
{
    struct Case
    {
        int shown; // 1..88
        int rows;
        float cols;
        std::vector<juce::Point<float>> pos;
    };
    const std::vector<Case> cases {
        // All carriers: one row.
        { 1, 1, 8.0f, { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 }, { 5, 0 }, { 6, 0 }, { 7, 0 } } },
        // 2<-1 and 4<-3: 1 and 3 over their targets.
        { 6, 2, 6.0f, { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 5, 1 } } },
        // A stack of eight.
        { 66, 8, 1.0f, { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 0, 3 }, { 0, 4 }, { 0, 5 }, { 0, 6 }, { 0, 7 } } },
        // Five modulators of 8 spread rightwards from their target's column.
        { 54, 2, 7.0f, { { 0, 1 }, { 1, 1 }, { 2, 0 }, { 3, 0 }, { 4, 0 }, { 5, 0 }, { 6, 0 }, { 2, 1 } } },
        // 4 modulates 5 to 8 and sits between them.
        { 73, 2, 6.0f, { { 0, 1 }, { 1, 0 }, { 1, 1 }, { 3.5f, 0 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 5, 1 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("algorithm " + std::to_string (c.shown));
        const auto layout = layoutAlgorithm (c.shown - 1);
        EXPECT_EQ (layout.rows, c.rows);
        EXPECT_EQ (layout.cols, c.cols);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ (layout.pos[i], c.pos[i]) << "operator " << i + 1;
    }
}

TEST (LayoutAlgorithm, IndicesOutsideTheTableTakeTheNearestRow)
{
    EXPECT_EQ (layoutAlgorithm (-5).pos, layoutAlgorithm (0).pos);
    EXPECT_EQ (layoutAlgorithm (300).pos, layoutAlgorithm (87).pos);
    EXPECT_EQ (layoutAlgorithm (300).rows, layoutAlgorithm (87).rows);
}
