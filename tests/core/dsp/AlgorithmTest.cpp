/*
 * Checks the operator routing table row by row, then its index clamping and feedback gain. Test
 * messages count algorithms and operators from 1 while the code counts from 0, so algorithm 66 is
 * algorithm (65). Modulators and carriers are bit masks in which bit k stands for operator k + 1.
 */
#include "core/dsp/Algorithm.h"

#include <gtest/gtest.h>

using namespace qx::fs;

namespace
{
// ORs the masks of all destinations, so an operator that modulates several others still sets just
// one bit.
unsigned modulatorsUnion (const AlgoRow& row)
{
    unsigned m = 0;
    for (auto byte : row.modulators)
        m |= byte;
    return m;
}
} // namespace

TEST (Algorithm, EveryRowKeepsTheTableInvariants)
{
    for (int a = 0; a < kNumAlgorithms; ++a)
    {
        SCOPED_TRACE ("algorithm " + std::to_string (a + 1));
        const AlgoRow& row = algorithm (a);

        // Modulators come before their destinations, so one pass in order 1..8
        // has every modulator's output ready.
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ (row.modulators[(size_t) k] >> k, 0) << "operator " << k + 1;

        // Every operator is heard or modulates something, never both.
        const unsigned modulating = modulatorsUnion (row);
        // Full coverage here and no overlap on the next line make the two masks exact complements:
        // carriers 0x80 require modulators 0x7f.
        EXPECT_EQ ((modulating | row.carriers) & 0xffu, 0xffu);
        EXPECT_EQ (modulating & row.carriers, 0u);
        // No mask that passes the loop above contains bit 7, so operator 8 modulates nothing and
        // has to be a carrier.
        EXPECT_TRUE (isCarrier (row, 7)) << "operator 8 is always heard";

        const bool hasFeedback = row.feedbackSrc >= 0;
        EXPECT_EQ (hasFeedback, row.feedbackDst >= 0);
        if (hasFeedback)
        {
            EXPECT_LE (row.feedbackSrc, 7);
            EXPECT_LE (row.feedbackDst, 7);
        }
        else
        {
            EXPECT_EQ (row.feedbackSrc, -1);
            EXPECT_EQ (row.feedbackDst, -1);
        }

        // Rows without feedback hold -1 at both ends, so they count as equal here and don't pass
        // for cross feedback.
        const bool crossFeedback = (a == 11 || a == 13);
        EXPECT_EQ (row.feedbackSrc != row.feedbackDst, crossFeedback);
        EXPECT_EQ (hasFeedback, ! (a == 3 || a == 4 || a == 65));
    }

    // The two cross-feedback rows: 5 into 3 and 4 into 3.
    EXPECT_EQ (algorithm (11).feedbackSrc, 4);
    EXPECT_EQ (algorithm (11).feedbackDst, 2);
    EXPECT_EQ (algorithm (13).feedbackSrc, 3);
    EXPECT_EQ (algorithm (13).feedbackDst, 2);
}

TEST (Algorithm, IndexIsClampedToTheTable)
{
    // Comparing addresses shows that an index out of range yields the end row itself, not a copy
    // of it.
    EXPECT_EQ (&algorithm (-1), &algorithm (0));
    EXPECT_EQ (&algorithm (-100000), &algorithm (0));
    EXPECT_EQ (&algorithm (88), &algorithm (87));
    EXPECT_EQ (&algorithm (1 << 30), &algorithm (87));
    EXPECT_NE (&algorithm (0), &algorithm (87));
}

TEST (Algorithm, CharacteristicRows)
{
    std::array<std::uint8_t, 8> list {};

    // 1: eight carriers, operator 1 feeds itself.
    const AlgoRow& first = algorithm (0);
    EXPECT_EQ (first.carriers, 0xff);
    EXPECT_EQ (modulatorsUnion (first), 0u);
    EXPECT_EQ (first.feedbackSrc, 0);
    EXPECT_EQ (first.feedbackDst, 0);

    // 66: the chain 1 -> 2 -> ... -> 8, only 8 heard, no feedback.
    const AlgoRow& chain = algorithm (65);
    EXPECT_EQ (chain.carriers, 0x80);
    for (int k = 1; k < 8; ++k)
    {
        // The count is asserted first because list is reused and could still hold entries from an
        // earlier call.
        ASSERT_EQ (modulatorList (chain, k, list), 1);
        EXPECT_EQ (list[0], k - 1);
    }
    EXPECT_EQ (modulatorList (chain, 0, list), 0);

    // 68: operators 1..7 all modulate 8, the only carrier.
    const AlgoRow& stack = algorithm (67);
    EXPECT_EQ (stack.carriers, 0x80);
    ASSERT_EQ (modulatorList (stack, 7, list), 7);
    for (int b = 0; b < 7; ++b)
        EXPECT_EQ (list[(size_t) b], b);
}

TEST (Algorithm, FeedbackGainFollowsTheFeedbackValue)
{
    const AlgoRow& selfFeedback = algorithm (0);
    // The cases from 1 up follow 2^(feedback - 8), so 6 gives 2^-2 = 0.25; zero and below give
    // exactly 0.
    const struct { int feedback; float gain; } cases[] = {
        { 0, 0.0f }, { -3, 0.0f }, { 1, 0.0078125f }, { 2, 0.015625f }, { 6, 0.25f }, { 7, 0.5f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (feedbackGain (c.feedback, selfFeedback), c.gain) << "feedback " << c.feedback;

    // A row without a feedback path ignores the value.
    EXPECT_EQ (feedbackGain (7, algorithm (65)), 0.0f);
    EXPECT_EQ (feedbackGain (7, algorithm (3)), 0.0f);
}
