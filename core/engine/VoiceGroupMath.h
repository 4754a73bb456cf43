#pragma once

#include "core/engine/VoiceGroup.h"

// The scalar engine's arithmetic lane by lane, for any vector width: S is
// the instruction set's vector type (VoiceGroupSse2.cpp, VoiceGroupAvx2.cpp).
// Every function repeats its scalar original's operations in the same order
// and with the same treatment of NaN, infinity and signed zero, so each lane
// gives the scalar result bit for bit.
//
// Only the two renderer files include this (through VoiceGroupKernel.h and
// VoiceGroupLaws.h), and everything here is a template of S: no function is
// shared between the instruction sets. For the same reason nothing here
// calls the standard library or an inline function of another header.

namespace qx::fs::lanes
{

template <class S>
struct LaneMath
{
    using F = typename S::F;
    using I = typename S::I;

    //==========================================================================
    // Arithmetic the scalar code gets from the library.

    static F one() noexcept { return S::set1 (1.0f); }

    // std::trunc, exactly (also -0 for -1 < x < 0, and NaN or |x| >= 2^23 as is).
    static F trunc (F x) noexcept
    {
        const F whole = S::cvt (S::cvtt (x));
        const F signed0 = S::or_ (whole, S::and_ (x, S::set1 (-0.0f)));
        return S::select (S::cmplt (S::abs (x), S::set1 (8388608.0f)), signed0, x);
    }

    // std::floor, exactly.
    static F floor (F x) noexcept
    {
        const F t = trunc (x);
        return S::select (S::cmpgt (t, x), S::sub (t, one()), t);
    }

    static F isFinite (F x) noexcept { return S::cmple (S::abs (x), S::set1 (3.40282347e38f)); }

    // fastTanh: the clamp, then the Pade approximant.
    static F tanh (F x) noexcept
    {
        const F lo = S::set1 (-4.97f), hi = S::set1 (4.97f);
        x = S::select (S::cmplt (x, lo), lo, S::select (S::cmpgt (x, hi), hi, x));
        const F x2 = S::mul (x, x);
        const F num = S::mul (x, S::add (S::set1 (135135.0f),
                                         S::mul (x2, S::add (S::set1 (17325.0f), S::mul (x2, S::add (S::set1 (378.0f), x2))))));
        const F den = S::add (S::set1 (135135.0f),
                              S::mul (x2, S::add (S::set1 (62370.0f),
                                                  S::mul (x2, S::add (S::set1 (3150.0f), S::mul (S::set1 (28.0f), x2))))));
        return S::div (num, den);
    }

    // x - 1 where x >= 1: a phase's wrap.
    static F wrap (F x) noexcept { return S::select (S::cmpge (x, one()), S::sub (x, one()), x); }

    //==========================================================================
    // Table lookups (Tables::sineAt and Tables::windowBelowOne).

    static F sineAt (const Tables::Point* sine, F x) noexcept
    {
        x = S::and_ (x, S::cmple (S::abs (x), S::set1 (1.0e6f)));
        const F u = S::mul (x, S::set1 ((float) Tables::sineSize));
        I i = S::cvtt (u);
        F frac = S::sub (u, S::cvt (i));
        const F up = S::cmplt (frac, S::zero());
        i = S::iadd (i, S::asInt (up)); // all bits set is -1
        frac = S::select (up, S::add (frac, one()), frac);
        i = S::iand (i, S::set1i (Tables::sineSize - 1));
        F value, step;
        S::gather (sine, i, value, step);
        return S::add (value, S::mul (step, frac));
    }

    // e is 0 in the lanes whose grain does not run, so every index stays
    // inside its table whatever those lanes hold.
    static F windowAt (const Tables::Point* windows, I tableStart, F e) noexcept
    {
        const F x = S::mul (S::and_ (e, S::cmpgt (e, S::zero())), S::set1 ((float) Tables::windowSize));
        const I i = S::cvtt (x);
        const F frac = S::sub (x, S::cvt (i));
        F value, step;
        S::gather (windows, S::iadd (tableStart, i), value, step);
        return S::add (value, S::mul (step, frac));
    }

    //==========================================================================
    // FastMath.h and EngineLaws.h.

    // std::min (a, b) and std::max (a, b), with their answer for NaN.
    static F minOf (F a, F b) noexcept { return S::select (S::cmplt (b, a), b, a); }
    static F maxOf (F a, F b) noexcept { return S::select (S::cmplt (a, b), b, a); }

    // fastExp2
    static F exp2 (F e) noexcept
    {
        e = S::select (S::cmpge (e, S::set1 (-126.0f)), e, S::set1 (-126.0f)); // also NaN
        e = S::select (S::cmpgt (e, S::set1 (126.0f)), S::set1 (126.0f), e);
        I ki = S::cvtt (e);
        ki = S::iadd (ki, S::asInt (S::cmpgt (S::cvt (ki), e))); // floor: one down where truncation went up
        const F t = S::sub (e, S::cvt (ki));
        F p = S::add (S::mul (S::set1 (0.00189439f), t), S::set1 (0.00894063f));
        p = S::add (S::mul (p, t), S::set1 (0.05587644f));
        p = S::add (S::mul (p, t), S::set1 (0.24013177f));
        p = S::add (S::mul (p, t), S::set1 (0.6931568f));
        p = S::add (S::mul (p, t), S::set1 (0.99999976f));
        return S::mul (p, S::asFloat (S::template shl<23> (S::iadd (ki, S::set1i (127)))));
    }

    // laws::semitonesHz
    static F semitonesHz (F semitonesFromA4) noexcept
    {
        return S::mul (S::set1 (440.0f), exp2 (S::mul (semitonesFromA4, S::set1 (1.0f / 12.0f))));
    }

    // laws::semitoneFactor: exactly 1 for 0.
    static F semitoneFactor (F semitones) noexcept
    {
        return S::select (S::cmpeq (semitones, S::zero()), one(), exp2 (S::mul (semitones, S::set1 (1.0f / 12.0f))));
    }

    // laws::levelGain: silence at -95 dB or below (and NaN), at most +24 dB.
    static F levelGain (F db) noexcept
    {
        const F capped = S::select (S::cmplt (db, S::set1 (24.0f)), db, S::set1 (24.0f));
        return S::and_ (exp2 (S::mul (capped, S::set1 (0.166096404744368f))), S::cmpgt (db, S::set1 (-95.0f)));
    }

    // laws::limitHz: f below lim, NaN reads as lim.
    static F limit (F f, float lim) noexcept { return S::select (S::cmplt (f, S::set1 (lim)), f, S::set1 (lim)); }
};

} // namespace qx::fs::lanes
