#include "core/engine/VoiceGroupKernel.h"
#include "core/engine/VoiceGroupLaws.h"

#include <immintrin.h>

// Voice groups of eight lanes with AVX2. This file alone is compiled with
// AVX2 (core/CMakeLists.txt) and is called only where the processor has it,
// so it must not emit code that other files could share: its vector type is
// local to it, every function here is a template of that type or its own,
// and it calls nothing inline from elsewhere. Contraction into fused
// multiply-adds is off, as the scalar render has none.

namespace qx::fs::avx2
{

namespace
{
    struct Simd
    {
        using F = __m256;
        using I = __m256i;
        static constexpr int W = 8;

        static F load (const float* p) noexcept { return _mm256_load_ps (p); }
        static void store (float* p, F x) noexcept { _mm256_store_ps (p, x); }
        static I loadi (const std::int32_t* p) noexcept { return _mm256_load_si256 (reinterpret_cast<const __m256i*> (p)); }
        static void storei (std::int32_t* p, I x) noexcept { _mm256_store_si256 (reinterpret_cast<__m256i*> (p), x); }
        static F loadMask (const std::int32_t* p) noexcept { return _mm256_castsi256_ps (loadi (p)); }
        static void storeMask (std::int32_t* p, F m) noexcept { storei (p, _mm256_castps_si256 (m)); }

        static F set1 (float x) noexcept { return _mm256_set1_ps (x); }
        static I set1i (int x) noexcept { return _mm256_set1_epi32 (x); }
        static F zero() noexcept { return _mm256_setzero_ps(); }

        static F add (F a, F b) noexcept { return _mm256_add_ps (a, b); }
        static F sub (F a, F b) noexcept { return _mm256_sub_ps (a, b); }
        static F mul (F a, F b) noexcept { return _mm256_mul_ps (a, b); }
        static F div (F a, F b) noexcept { return _mm256_div_ps (a, b); }
        static F abs (F x) noexcept { return _mm256_andnot_ps (_mm256_set1_ps (-0.0f), x); }

        static F and_ (F a, F b) noexcept { return _mm256_and_ps (a, b); }
        static F or_ (F a, F b) noexcept { return _mm256_or_ps (a, b); }
        static F andnot (F m, F x) noexcept { return _mm256_andnot_ps (m, x); } // x where m is clear
        static F select (F m, F a, F b) noexcept { return _mm256_blendv_ps (b, a, m); }
        static I selecti (F m, I a, I b) noexcept
        {
            return _mm256_castps_si256 (_mm256_blendv_ps (_mm256_castsi256_ps (b), _mm256_castsi256_ps (a), m));
        }
        static bool any (F m) noexcept { return _mm256_movemask_ps (m) != 0; }

        // Ordered comparisons: false where either side is NaN, as in C++.
        static F cmplt (F a, F b) noexcept { return _mm256_cmp_ps (a, b, _CMP_LT_OQ); }
        static F cmple (F a, F b) noexcept { return _mm256_cmp_ps (a, b, _CMP_LE_OQ); }
        static F cmpgt (F a, F b) noexcept { return _mm256_cmp_ps (a, b, _CMP_GT_OQ); }
        static F cmpge (F a, F b) noexcept { return _mm256_cmp_ps (a, b, _CMP_GE_OQ); }

        static F cmpeq (F a, F b) noexcept { return _mm256_cmp_ps (a, b, _CMP_EQ_OQ); }

        static I cvtt (F x) noexcept { return _mm256_cvttps_epi32 (x); }
        static F cvt (I x) noexcept { return _mm256_cvtepi32_ps (x); }
        static I asInt (F x) noexcept { return _mm256_castps_si256 (x); }
        static F asFloat (I x) noexcept { return _mm256_castsi256_ps (x); }
        static I iadd (I a, I b) noexcept { return _mm256_add_epi32 (a, b); }
        static I iand (I a, I b) noexcept { return _mm256_and_si256 (a, b); }
        static I ixor (I a, I b) noexcept { return _mm256_xor_si256 (a, b); }
        static I icmpeq (I a, I b) noexcept { return _mm256_cmpeq_epi32 (a, b); }
        template <int n>
        static I shl (I x) noexcept { return _mm256_slli_epi32 (x, n); }
        template <int n>
        static I shr (I x) noexcept { return _mm256_srli_epi32 (x, n); } // logical, as on uint32

        // out[0..7] += rows[0..7][0], then [1] and so on to [7]: each
        // sample's lanes in lane order, eight samples at once.
        static void addColumns (const F* rows, float* out) noexcept
        {
            F t[8], u[8];
            for (int j = 0; j < 8; j += 2)
            {
                t[j] = _mm256_unpacklo_ps (rows[j], rows[j + 1]);
                t[j + 1] = _mm256_unpackhi_ps (rows[j], rows[j + 1]);
            }
            for (int j = 0; j < 8; j += 4)
            {
                u[j] = _mm256_shuffle_ps (t[j], t[j + 2], _MM_SHUFFLE (1, 0, 1, 0));
                u[j + 1] = _mm256_shuffle_ps (t[j], t[j + 2], _MM_SHUFFLE (3, 2, 3, 2));
                u[j + 2] = _mm256_shuffle_ps (t[j + 1], t[j + 3], _MM_SHUFFLE (1, 0, 1, 0));
                u[j + 3] = _mm256_shuffle_ps (t[j + 1], t[j + 3], _MM_SHUFFLE (3, 2, 3, 2));
            }
            F acc = _mm256_loadu_ps (out);
            for (int l = 0; l < 4; ++l)
                acc = _mm256_add_ps (acc, _mm256_permute2f128_ps (u[l], u[l + 4], 0x20));
            for (int l = 0; l < 4; ++l)
                acc = _mm256_add_ps (acc, _mm256_permute2f128_ps (u[l], u[l + 4], 0x31));
            _mm256_storeu_ps (out, acc);
        }

        // The points at eight indices, split into values and steps. Loads one
        // by one: faster than the gather instruction on the processors measured.
        static void gather (const Tables::Point* table, I index, F& value, F& step) noexcept
        {
            alignas (32) std::int32_t i[8];
            storei (i, index);
            // Through the vector types, which may alias the table's floats.
            const auto pair = [table] (std::int32_t lo, std::int32_t hi)
            {
                const __m128 low = _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (table + lo)));
                return _mm_loadh_pi (low, reinterpret_cast<const __m64*> (table + hi));
            };
            const F a = _mm256_set_m128 (pair (i[4], i[5]), pair (i[0], i[1])); // v0 s0 v1 s1 | v4 s4 v5 s5
            const F b = _mm256_set_m128 (pair (i[6], i[7]), pair (i[2], i[3])); // v2 s2 v3 s3 | v6 s6 v7 s7
            value = _mm256_shuffle_ps (a, b, _MM_SHUFFLE (2, 0, 2, 0));
            step = _mm256_shuffle_ps (a, b, _MM_SHUFFLE (3, 1, 3, 1));
        }
    };
} // namespace

void renderGroupBlock (VoiceGroup& group, int len) noexcept
{
    lanes::Laws<Simd>::run (group);
    lanes::Kernel<Simd>::renderBlock (group, len);
}

} // namespace qx::fs::avx2
