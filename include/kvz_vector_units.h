/*
 * The vector units every pixel kernel is written over: U128 (SSE2) in
 * both kernel sets, U256 (AVX2) in the AVX2 set alone (kvz_isa.h), and UWide,
 * the widest unit of the set being compiled.  A kernel written once over a
 * unit U takes 16 or 32 bytes a step; code that takes the wider unit where
 * there is one tests UWide::bytes, a constant of the set, so that each set
 * holds only its own forms and nothing asks the processor on the way.
 *
 * A kernel names an intrinsic itself only where a unit operation would not
 * serve both units alike, or would be no vector operation: vectors given
 * lane by lane (constants whose lanes differ, made once as 128-bit values
 * that U::of widens, and vectors put together from scalars); moves between
 * a lane and a general register, with the shuffle or byte shift that brings
 * the lane down (the 128-bit forms take their table lookups and gathers a
 * lane at a time, the 256-bit ones by halves); steps on the 128-bit halves
 * of a 256-bit vector, which have no 128-bit counterpart; the MMX-era idiom
 * of a single 128-bit form (the byte mean from _mm_avg_epu8, less the odd
 * sums' half); and the prefetch hint.
 */
#ifndef KVZ_VECTOR_UNITS_H
#define KVZ_VECTOR_UNITS_H

/* SSE2 is a build requirement (-msse2): every kernel has a 128-bit form. */
#if !defined(__SSE2__)
#error "the pixel kernels need SSE2: build with -msse2"
#endif
#include <emmintrin.h>
#include <immintrin.h>

#include "kvz_isa.h"

namespace kvzvec {
KVZ_ISA_BEGIN

struct U128 {
    using V = __m128i;
    static constexpr int bytes = 16;
    static V load(const void *p) { return _mm_loadu_si128((const __m128i *)p); }
    static void store(void *p, V v) { _mm_storeu_si128((__m128i *)p, v); }
    static void store_aligned(void *p, V v) { _mm_store_si128((__m128i *)p, v); }
    static V of(__m128i v) { return v; }
    static V zero() { return _mm_setzero_si128(); }
    static V set16(int x) { return _mm_set1_epi16((short)x); }
    static V set32(int x) { return _mm_set1_epi32(x); }
    static V add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    static V add32(V a, V b) { return _mm_add_epi32(a, b); }
    static V sub32(V a, V b) { return _mm_sub_epi32(a, b); }
    static V adds_u16(V a, V b) { return _mm_adds_epu16(a, b); }
    static V adds_u8(V a, V b) { return _mm_adds_epu8(a, b); }
    static V subs_u8(V a, V b) { return _mm_subs_epu8(a, b); }
    static V mullo16(V a, V b) { return _mm_mullo_epi16(a, b); }
    static V mulhi_u16(V a, V b) { return _mm_mulhi_epu16(a, b); }
    static V mulhi_s16(V a, V b) { return _mm_mulhi_epi16(a, b); }
    static V min16(V a, V b) { return _mm_min_epi16(a, b); }
    static V max16(V a, V b) { return _mm_max_epi16(a, b); }
    static V srli16(V a, int n) { return _mm_srli_epi16(a, n); }
    static V srai16(V a, int n) { return _mm_srai_epi16(a, n); }
    static V slli16(V a, int n) { return _mm_slli_epi16(a, n); }
    static V and_(V a, V b) { return _mm_and_si128(a, b); }
    static V or_(V a, V b) { return _mm_or_si128(a, b); }
    static V xor_(V a, V b) { return _mm_xor_si128(a, b); }
    static V eq8(V a, V b) { return _mm_cmpeq_epi8(a, b); }
    static V eq16(V a, V b) { return _mm_cmpeq_epi16(a, b); }
    static V eq32(V a, V b) { return _mm_cmpeq_epi32(a, b); }
    static V slli32(V a, int n) { return _mm_slli_epi32(a, n); }
    static V srli32(V a, int n) { return _mm_srli_epi32(a, n); }
    /* b where mask (whole lanes) is clear, 0 elsewhere */
    static V andnot(V mask, V b) { return _mm_andnot_si128(mask, b); }
    /* true when every byte of mask is set */
    static bool all(V mask) { return _mm_movemask_epi8(mask) == 0xFFFF; }
    /* the top byte of each 32-bit lane in both of its 16-bit lanes */
    static V top_pair(V a)
    {
        const V t = _mm_srli_epi32(a, 24);
        return _mm_or_si128(t, _mm_slli_epi32(t, 16));
    }
    static V lo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
    static V hi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
    static V lo32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
    static V hi32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
    /* single precision in 32-bit lanes: from and to (truncated) integers */
    using F = __m128;
    static F tof(V a) { return _mm_cvtepi32_ps(a); }
    static V trunc(F a) { return _mm_cvttps_epi32(a); }
    static F setf(float x) { return _mm_set1_ps(x); }
    static F mulf(F a, F b) { return _mm_mul_ps(a, b); }
    static F divf(F a, F b) { return _mm_div_ps(a, b); }
    static V lo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
    static V hi8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
    static V packus16(V a, V b) { return _mm_packus_epi16(a, b); }
    static V packs32(V a, V b) { return _mm_packs_epi32(a, b); }
    static V madd16(V a, V b) { return _mm_madd_epi16(a, b); }
    /* where mask (whole lanes): a, else b */
    static V sel(V mask, V a, V b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
    /* the lanes of a and b taken in turn, the pairs of a's first half and
     * then of its second, in order (pixels of T) */
    template <class T>
    static void zip(V a, V b, V &first, V &second)
    {
        if constexpr (sizeof(T) == 1) first = lo8(a, b), second = hi8(a, b);
        else if constexpr (sizeof(T) == 2) first = lo16(a, b), second = hi16(a, b);
        else first = lo32(a, b), second = hi32(a, b);
    }
};

#if defined(KVZ_ISA_AVX2)
struct U256 {
    using V = __m256i;
    static constexpr int bytes = 32;
    static V load(const void *p) { return _mm256_loadu_si256((const __m256i *)p); }
    static void store(void *p, V v) { _mm256_storeu_si256((__m256i *)p, v); }
    static void store_aligned(void *p, V v) { _mm256_store_si256((__m256i *)p, v); }
    static V of(__m128i v) { return _mm256_broadcastsi128_si256(v); }
    static V zero() { return _mm256_setzero_si256(); }
    static V set16(int x) { return _mm256_set1_epi16((short)x); }
    static V set32(int x) { return _mm256_set1_epi32(x); }
    static V add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    static V add32(V a, V b) { return _mm256_add_epi32(a, b); }
    static V sub32(V a, V b) { return _mm256_sub_epi32(a, b); }
    static V adds_u16(V a, V b) { return _mm256_adds_epu16(a, b); }
    static V adds_u8(V a, V b) { return _mm256_adds_epu8(a, b); }
    static V subs_u8(V a, V b) { return _mm256_subs_epu8(a, b); }
    static V mullo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    static V mulhi_u16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
    static V mulhi_s16(V a, V b) { return _mm256_mulhi_epi16(a, b); }
    static V min16(V a, V b) { return _mm256_min_epi16(a, b); }
    static V max16(V a, V b) { return _mm256_max_epi16(a, b); }
    static V srli16(V a, int n) { return _mm256_srli_epi16(a, n); }
    static V srai16(V a, int n) { return _mm256_srai_epi16(a, n); }
    static V slli16(V a, int n) { return _mm256_slli_epi16(a, n); }
    static V and_(V a, V b) { return _mm256_and_si256(a, b); }
    static V or_(V a, V b) { return _mm256_or_si256(a, b); }
    static V xor_(V a, V b) { return _mm256_xor_si256(a, b); }
    static V eq8(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
    static V eq16(V a, V b) { return _mm256_cmpeq_epi16(a, b); }
    static V abs16(V a) { return _mm256_abs_epi16(a); }
    /* a negated where b < 0, 0 where b = 0 */
    static V sign16(V a, V b) { return _mm256_sign_epi16(a, b); }
    /* the bytes of a that ctl names within each 128-bit half (0 where a
     * byte of ctl has its top bit set) */
    static V shuffle8(V a, V ctl) { return _mm256_shuffle_epi8(a, ctl); }
    static V eq32(V a, V b) { return _mm256_cmpeq_epi32(a, b); }
    static V slli32(V a, int n) { return _mm256_slli_epi32(a, n); }
    static V srli32(V a, int n) { return _mm256_srli_epi32(a, n); }
    static V andnot(V mask, V b) { return _mm256_andnot_si256(mask, b); }
    static bool all(V mask) { return _mm256_movemask_epi8(mask) == -1; }
    static V top_pair(V a)
    {
        const V at = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3, -1, 7, -1,
                                      7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
        return _mm256_shuffle_epi8(a, at);
    }
    /* within each 128-bit half */
    static V lo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
    static V hi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
    static V lo32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
    static V hi32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
    using F = __m256;
    static F tof(V a) { return _mm256_cvtepi32_ps(a); }
    static V trunc(F a) { return _mm256_cvttps_epi32(a); }
    static F setf(float x) { return _mm256_set1_ps(x); }
    static F mulf(F a, F b) { return _mm256_mul_ps(a, b); }
    static F divf(F a, F b) { return _mm256_div_ps(a, b); }
    /* unpacks and packs work within each 128-bit half: pixels keep their
     * places */
    static V lo8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
    static V hi8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
    static V packus16(V a, V b) { return _mm256_packus_epi16(a, b); }
    static V packs32(V a, V b) { return _mm256_packs_epi32(a, b); }
    static V madd16(V a, V b) { return _mm256_madd_epi16(a, b); }
    static V sel(V mask, V a, V b) { return _mm256_blendv_epi8(b, a, mask); }
    /* as U128::zip over the whole vector: the unpacks pair lanes within
     * each 128-bit half, so the halves are put back in order */
    template <class T>
    static void zip(V a, V b, V &first, V &second)
    {
        V l, h;
        if constexpr (sizeof(T) == 1) l = lo8(a, b), h = hi8(a, b);
        else if constexpr (sizeof(T) == 2) l = lo16(a, b), h = hi16(a, b);
        else l = lo32(a, b), h = hi32(a, b);
        first = _mm256_permute2x128_si256(l, h, 0x20);
        second = _mm256_permute2x128_si256(l, h, 0x31);
    }
};
using UWide = U256;
#else
using UWide = U128;
#endif

/* Lanes of T (1, 2 or 4 bytes) equal: all ones where a and b are. */
template <class U, class T, class V = typename U::V>
static inline V eq_of(V a, V b)
{
    if constexpr (sizeof(T) == 1) return U::eq8(a, b);
    else if constexpr (sizeof(T) == 2) return U::eq16(a, b);
    else return U::eq32(a, b);
}

/* Keeps a value read from memory in its register: the compiler would
 * otherwise read a block again for each operation that uses it (with the
 * 32-bit build's eight vector registers taken by a kernel's constants),
 * which measured a sixth slower on a 32x32 sprite's keyed rows, made the
 * 16-bit blend rows wait on their loads and Scale2x's rows on theirs. */
static inline void held(__m128i &v)
{
    __asm__("" : "+x"(v));
}
#if defined(KVZ_ISA_AVX2)
static inline void held(__m256i &v)
{
    __asm__("" : "+x"(v));
}
#endif

KVZ_ISA_END
} // namespace kvzvec

#endif /* KVZ_VECTOR_UNITS_H */
