#pragma once

#include <array>
#include <cstdint>
#include <span>

// The 88 fixed ways the eight voiced operators of a voice are connected:
// who frequency-modulates whom, who is heard, and which operator feeds its
// own output back. The engine plays these rows and the editor draws them.

namespace qx::fs
{

struct AlgoRow
{
    // Byte k belongs to operator k; its bit b is set when operator b modulates
    // operator k. A modulator always has a lower number than its destination,
    // so evaluating the operators in order 0..7 computes modulators first.
    std::array<std::uint8_t, 8> modulators;
    std::uint8_t carriers;   // bit k: operator k is heard
    std::int8_t feedbackSrc; // 0..7, or -1 when the row has no feedback path
    std::int8_t feedbackDst; // 0..7, or -1
};

static_assert (sizeof (AlgoRow) == 11, "an algorithm row is eleven bytes");

inline constexpr int kNumAlgorithms = 88;

// The phase modulation an operator receives, in cycles, per unit of the
// summed outputs of its modulators.
inline constexpr float kModulationIndex = 3.369f;

// The row for index clamped to 0..87. Pure, any thread.
const AlgoRow& algorithm (int index) noexcept;

// The gain of the feedback path: 0.5 * 2^(feedback - 7) for feedback 1..7,
// 0 for feedback 0 (or below) or a row without a feedback path.
float feedbackGain (int feedback, const AlgoRow& row) noexcept;

// Writes the operators (0..7) that modulate operator op, in increasing
// order, and returns how many there are.
int modulatorList (const AlgoRow& row, int op, std::span<std::uint8_t, 8> out) noexcept;

inline bool isCarrier (const AlgoRow& row, int op) noexcept
{
    return ((row.carriers >> (op & 7)) & 1u) != 0;
}

} // namespace qx::fs
