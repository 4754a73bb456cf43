/*
 * Binds the lane templates to SSE2: Simd wraps the intrinsics as four-float and four-integer
 * vectors, and Laws and Kernel are instantiated with it. renderGroupBlock runs the control step
 * first, which stores this block's gain ramps, increments and live masks in the VoiceGroup, and
 * then hands the same group to the kernel. Comparisons yield lanes of all ones or all zeros, and
 * these masks drive select, and_ and andnot in place of branches.
 */
#include "core/engine/VoiceGroupKernel.h"
#include "core/engine/VoiceGroupLaws.h"

#include <emmintrin.h>

// Voice groups of four lanes with SSE2, which every x86-64 processor has.

namespace qx::fs::sse2
{

namespace
{
    // The unnamed namespace gives this type internal linkage, and with it every template
    // instantiated on it, so the linker cannot merge that code with an instantiation built for
    // another instruction set.
    struct Simd
    {
        using F = __m128;
        using I = __m128i;
        static constexpr int W = 4;

        // An aligned access, as are the other loads and stores up to storeMask: p must lie on a
        // 16-byte boundary or the instruction faults.
        static F load (const float* p) noexcept { return _mm_load_ps (p); }
        static void store (float* p, F x) noexcept { _mm_store_ps (p, x); }
        static I loadi (const std::int32_t* p) noexcept { return _mm_load_si128 (reinterpret_cast<const __m128i*> (p)); }
        static void storei (std::int32_t* p, I x) noexcept { _mm_store_si128 (reinterpret_cast<__m128i*> (p), x); }
        // Reinterprets the bits without converting them: a lane of -1 becomes an all-ones mask,
        // which read as a float is a NaN, so masks belong in bitwise operations only.
        static F loadMask (const std::int32_t* p) noexcept { return _mm_castsi128_ps (loadi (p)); }
        static void storeMask (std::int32_t* p, F m) noexcept { storei (p, _mm_castps_si128 (m)); }

        static F set1 (float x) noexcept { return _mm_set1_ps (x); }
        static I set1i (int x) noexcept { return _mm_set1_epi32 (x); }
        static F zero() noexcept { return _mm_setzero_ps(); }

        static F add (F a, F b) noexcept { return _mm_add_ps (a, b); }
        static F sub (F a, F b) noexcept { return _mm_sub_ps (a, b); }
        static F mul (F a, F b) noexcept { return _mm_mul_ps (a, b); }
        static F div (F a, F b) noexcept { return _mm_div_ps (a, b); }
        // -0.0f has just the sign bit set, so clearing that bit leaves the magnitude; a NaN stays
        // a NaN.
        static F abs (F x) noexcept { return _mm_andnot_ps (_mm_set1_ps (-0.0f), x); }

        static F and_ (F a, F b) noexcept { return _mm_and_ps (a, b); }
        static F or_ (F a, F b) noexcept { return _mm_or_ps (a, b); }
        static F andnot (F m, F x) noexcept { return _mm_andnot_ps (m, x); } // x where m is clear
        // A bitwise blend, right only when each lane of m is all ones or all zeros. Both a and b
        // are computed in every lane beforehand.
        static F select (F m, F a, F b) noexcept { return _mm_or_ps (_mm_and_ps (m, a), _mm_andnot_ps (m, b)); }
        static I selecti (F m, I a, I b) noexcept
        {
            const I mi = _mm_castps_si128 (m);
            return _mm_or_si128 (_mm_and_si128 (mi, a), _mm_andnot_si128 (mi, b));
        }
        static bool any (F m) noexcept { return _mm_movemask_ps (m) != 0; }

        // Ordered comparisons: false where either side is NaN, as in C++.
        static F cmplt (F a, F b) noexcept { return _mm_cmplt_ps (a, b); }
        static F cmple (F a, F b) noexcept { return _mm_cmple_ps (a, b); }
        static F cmpgt (F a, F b) noexcept { return _mm_cmpgt_ps (a, b); }
        static F cmpge (F a, F b) noexcept { return _mm_cmpge_ps (a, b); }

        static F cmpeq (F a, F b) noexcept { return _mm_cmpeq_ps (a, b); }

        // Rounds toward zero: 2.7 gives 2 and -2.7 gives -2. NaN and values outside the int32
        // range give 0x80000000, which is why LaneMath::trunc keeps x itself for large inputs.
        static I cvtt (F x) noexcept { return _mm_cvttps_epi32 (x); }
        static F cvt (I x) noexcept { return _mm_cvtepi32_ps (x); }
        static I asInt (F x) noexcept { return _mm_castps_si128 (x); }
        static F asFloat (I x) noexcept { return _mm_castsi128_ps (x); }
        static I iadd (I a, I b) noexcept { return _mm_add_epi32 (a, b); }
        static I iand (I a, I b) noexcept { return _mm_and_si128 (a, b); }
        static I ixor (I a, I b) noexcept { return _mm_xor_si128 (a, b); }
        static I icmpeq (I a, I b) noexcept { return _mm_cmpeq_epi32 (a, b); }
        // The count is a template argument because it must be a constant. exp2 builds its power of
        // two with shl<23>: for an exponent of 3, 130 shifted into the exponent field reads as
        // 8.0f.
        template <int n>
        static I shl (I x) noexcept { return _mm_slli_epi32 (x, n); }
        template <int n>
        static I shr (I x) noexcept { return _mm_srli_epi32 (x, n); } // logical, as on uint32

        // out[0..3] += rows[0..3][0], then [1], [2] and [3]: each sample's
        // lanes in lane order, four samples at once.
        static void addColumns (const F* rows, float* out) noexcept
        {
            // Each row holds one sample's four lanes; after the transpose r0 holds lane 0 of all
            // four samples, r1 lane 1, and so on.
            F r0 = rows[0], r1 = rows[1], r2 = rows[2], r3 = rows[3];
            _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
            F acc = _mm_loadu_ps (out);
            // One lane after another, since float addition rounds at each step and another
            // grouping could change the last bits.
            acc = _mm_add_ps (acc, r0);
            acc = _mm_add_ps (acc, r1);
            acc = _mm_add_ps (acc, r2);
            acc = _mm_add_ps (acc, r3);
            _mm_storeu_ps (out, acc);
        }

        // The points at four indices, split into values and steps.
        static void gather (const Tables::Point* table, I index, F& value, F& step) noexcept
        {
            // SSE2 has no gather instruction, so the indices go through memory and each point is
            // loaded by itself.
            alignas (16) std::int32_t i[4];
            storei (i, index);
            // Through the vector types, which may alias the table's floats.
            const auto pair = [table] (std::int32_t lo, std::int32_t hi)
            {
                // Eight bytes are one point, its value and its step. This load clears the upper
                // half, which the next one fills with the second point.
                const F low = _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (table + lo)));
                return _mm_loadh_pi (low, reinterpret_cast<const __m64*> (table + hi));
            };
            const F a = pair (i[0], i[1]); // v0 s0 v1 s1
            const F b = pair (i[2], i[3]); // v2 s2 v3 s3
            // Elements 0 and 2 of each pair are the values, elements 1 and 3 the steps, both kept
            // in lane order.
            value = _mm_shuffle_ps (a, b, _MM_SHUFFLE (2, 0, 2, 0));
            step = _mm_shuffle_ps (a, b, _MM_SHUFFLE (3, 1, 3, 1));
        }
    };
} // namespace

void renderGroupBlock (VoiceGroup& group, int len) noexcept
{
    lanes::Laws<Simd>::run (group);
    lanes::Kernel<Simd>::renderBlock (group, len);
}

} // namespace qx::fs::sse2
