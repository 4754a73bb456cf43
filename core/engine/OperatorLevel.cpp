/*
 * Computes an operator's level contributions as separate dB terms that can simply be added; the
 * two noteLevelDb overloads each sum a key-dependent term and the shared velocity term.
 */
#include "core/engine/OperatorLevel.h"

#include "core/dsp/FastMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qx::fs
{

float outputLevelDb (int level) noexcept
{
    return level < 1 ? -96.0f : (float) (level - 99) * 0.75f;
}

float levelScalingDb (const VoicedOp& op, int note) noexcept
{
    const int breakNote = op.breakPoint + 21;
    if (note == breakNote)
        return 0.0f;

    const bool below = note < breakNote;
    const int depth = below ? op.leftDepth : op.rightDepth;
    const int curve = below ? op.leftCurve : op.rightCurve;
    if (depth < 1)
        return 0.0f;

    const float d = (float) std::abs (note - breakNote) / 3.0f;
    // With depth 99, 36 notes from the break point make d = 12: a linear curve gives 19.2 dB, an
    // exponential one about 35 dB. The cap below limits only a raise, so a cut keeps its full 35
    // dB.
    const float m = (curve == 1 || curve == 2)
                        ? (1.0f - fastExp (-d / 9.0f)) * (float) depth / 99.0f * 48.0f
                        : d * (float) depth / 99.0f * 1.6f;
    // -lin and -exp lower the level, +exp and +lin raise it.
    const float db = (curve == 0 || curve == 1) ? -m : m;
    return std::min (db, 24.0f);
}

float velocityLevelDb (int ampVel, float vel) noexcept
{
    // For vel in 0..1 neither branch raises the level: ampVel 7 spans -30 to 0 dB, ampVel -7 spans
    // 0 to -30 dB.
    return ampVel >= 0 ? (vel - 1.0f) * (float) ampVel / 7.0f * 30.0f
                       : vel * (float) ampVel / 7.0f * 30.0f;
}

float noteLevelDb (const VoicedOp& op, int note, float vel) noexcept
{
    return levelScalingDb (op, note) + velocityLevelDb (op.ampVel, vel);
}

float noteLevelDb (const UnvoicedOp& op, int note, float vel) noexcept
{
    return (float) op.levelKeyScale * 1.5f * (float) (note - 60) / 12.0f + velocityLevelDb (op.ampVel, vel);
}

float ampModScale (int sens) noexcept
{
    static constexpr float S[8] = { 0, 1, 2, 4, 5, 6, 7, 8 };
    return S[sens & 7];
}

} // namespace qx::fs
