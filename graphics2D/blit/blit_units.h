/*
 * The vector units the steps and walks are written over: U128 (SSE2) and
 * U256 (AVX2), and the row forms of blit_wide.cpp.
 */
#ifndef KVZ_GFX_BLIT_UNITS_H
#define KVZ_GFX_BLIT_UNITS_H

#include <stdint.h>

/* The vector forms of the steps are SSE2; the build passes -msse2. */
#if !defined(__SSE2__)
#error "the blitters need SSE2: build with -msse2"
#endif
#include <emmintrin.h>
#include <immintrin.h>

#include "../isa.h"
#include "kvz_cpu.h"

namespace kvzblit {

/* ------------------------------------------------------------------ */
/* Vector units                                                        */
/* ------------------------------------------------------------------ */

/* The vector forms written once for both units: U128 (SSE2, every
 * processor) and U256 (AVX2, where the processor has it).  A form over
 * U256 runs only inside a function for AVX2 that inlines it whole
 * (KVZ_WIDE_ROWS), where the processor probe allows AVX2 (unit_avx2()), and
 * only in an optimised build: unoptimised, the inlining would not happen. */
#if defined(KVZ_ISA_AVX2)
/* the AVX2 set's code is all AVX2 already (isa.h) */
#define KVZ_UNIT_AVX2
#define KVZ_WIDE_ROWS __attribute__((flatten))
#else
#define KVZ_UNIT_AVX2 __attribute__((target("avx2")))
#define KVZ_WIDE_ROWS __attribute__((target("avx2"), flatten))
#endif
static inline bool unit_avx2()
{
#if defined(__OPTIMIZE__)
    return kvzcpu::avx2();
#else
    return false;
#endif
}
/* the wide forms are inlined into their AVX2 rows, so no 256-bit vector
 * passes between functions of different units */
#pragma GCC diagnostic ignored "-Wpsabi"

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
};

struct U256 {
    using V = __m256i;
    static constexpr int bytes = 32;
    KVZ_UNIT_AVX2 static V load(const void *p) { return _mm256_loadu_si256((const __m256i *)p); }
    KVZ_UNIT_AVX2 static void store(void *p, V v) { _mm256_storeu_si256((__m256i *)p, v); }
    KVZ_UNIT_AVX2 static void store_aligned(void *p, V v) { _mm256_store_si256((__m256i *)p, v); }
    KVZ_UNIT_AVX2 static V of(__m128i v) { return _mm256_broadcastsi128_si256(v); }
    KVZ_UNIT_AVX2 static V zero() { return _mm256_setzero_si256(); }
    KVZ_UNIT_AVX2 static V set16(int x) { return _mm256_set1_epi16((short)x); }
    KVZ_UNIT_AVX2 static V set32(int x) { return _mm256_set1_epi32(x); }
    KVZ_UNIT_AVX2 static V add16(V a, V b) { return _mm256_add_epi16(a, b); }
    KVZ_UNIT_AVX2 static V sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    KVZ_UNIT_AVX2 static V adds_u16(V a, V b) { return _mm256_adds_epu16(a, b); }
    KVZ_UNIT_AVX2 static V adds_u8(V a, V b) { return _mm256_adds_epu8(a, b); }
    KVZ_UNIT_AVX2 static V subs_u8(V a, V b) { return _mm256_subs_epu8(a, b); }
    KVZ_UNIT_AVX2 static V mullo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    KVZ_UNIT_AVX2 static V mulhi_u16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
    KVZ_UNIT_AVX2 static V mulhi_s16(V a, V b) { return _mm256_mulhi_epi16(a, b); }
    KVZ_UNIT_AVX2 static V min16(V a, V b) { return _mm256_min_epi16(a, b); }
    KVZ_UNIT_AVX2 static V max16(V a, V b) { return _mm256_max_epi16(a, b); }
    KVZ_UNIT_AVX2 static V srli16(V a, int n) { return _mm256_srli_epi16(a, n); }
    KVZ_UNIT_AVX2 static V srai16(V a, int n) { return _mm256_srai_epi16(a, n); }
    KVZ_UNIT_AVX2 static V slli16(V a, int n) { return _mm256_slli_epi16(a, n); }
    KVZ_UNIT_AVX2 static V and_(V a, V b) { return _mm256_and_si256(a, b); }
    KVZ_UNIT_AVX2 static V or_(V a, V b) { return _mm256_or_si256(a, b); }
    KVZ_UNIT_AVX2 static V xor_(V a, V b) { return _mm256_xor_si256(a, b); }
    KVZ_UNIT_AVX2 static V eq8(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
    KVZ_UNIT_AVX2 static V eq16(V a, V b) { return _mm256_cmpeq_epi16(a, b); }
    KVZ_UNIT_AVX2 static V abs16(V a) { return _mm256_abs_epi16(a); }
    /* a negated where b < 0, 0 where b = 0 */
    KVZ_UNIT_AVX2 static V sign16(V a, V b) { return _mm256_sign_epi16(a, b); }
    /* the bytes of a that ctl names within each 128-bit half (0 where a
     * byte of ctl has its top bit set) */
    KVZ_UNIT_AVX2 static V shuffle8(V a, V ctl) { return _mm256_shuffle_epi8(a, ctl); }
    KVZ_UNIT_AVX2 static V eq32(V a, V b) { return _mm256_cmpeq_epi32(a, b); }
    KVZ_UNIT_AVX2 static V slli32(V a, int n) { return _mm256_slli_epi32(a, n); }
    KVZ_UNIT_AVX2 static V srli32(V a, int n) { return _mm256_srli_epi32(a, n); }
    KVZ_UNIT_AVX2 static V andnot(V mask, V b) { return _mm256_andnot_si256(mask, b); }
    KVZ_UNIT_AVX2 static bool all(V mask) { return _mm256_movemask_epi8(mask) == -1; }
    KVZ_UNIT_AVX2 static V top_pair(V a)
    {
        const V at = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3, -1, 7, -1,
                                      7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
        return _mm256_shuffle_epi8(a, at);
    }
    /* within each 128-bit half */
    KVZ_UNIT_AVX2 static V lo32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
    KVZ_UNIT_AVX2 static V hi32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
    using F = __m256;
    KVZ_UNIT_AVX2 static F tof(V a) { return _mm256_cvtepi32_ps(a); }
    KVZ_UNIT_AVX2 static V trunc(F a) { return _mm256_cvttps_epi32(a); }
    KVZ_UNIT_AVX2 static F setf(float x) { return _mm256_set1_ps(x); }
    KVZ_UNIT_AVX2 static F mulf(F a, F b) { return _mm256_mul_ps(a, b); }
    KVZ_UNIT_AVX2 static F divf(F a, F b) { return _mm256_div_ps(a, b); }
    /* unpacks and packs work within each 128-bit half: pixels keep their
     * places */
    KVZ_UNIT_AVX2 static V lo8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
    KVZ_UNIT_AVX2 static V hi8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
    KVZ_UNIT_AVX2 static V packus16(V a, V b) { return _mm256_packus_epi16(a, b); }
    KVZ_UNIT_AVX2 static V packs32(V a, V b) { return _mm256_packs_epi32(a, b); }
    KVZ_UNIT_AVX2 static V madd16(V a, V b) { return _mm256_madd_epi16(a, b); }
    KVZ_UNIT_AVX2 static V sel(V mask, V a, V b) { return _mm256_blendv_epi8(b, a, mask); }
};

/* h rows of w pixels of one step into a destination without alpha, in
 * the vector forms of blit_wide.cpp: S and D are the first row's pixels,
 * sstep and dstep the distances (in pixels) from one row's start to the
 * next. */
typedef void (*RowsFn)(const void *S, void *D, int w, int h, int sstep, int dstep);
/* The alpha-channel step (w >= 4): alphachn32_rows is the widest form the
 * processor probe allows, chosen once; alphachn32_rows_for("sse2" or
 * "avx2") one form by name, NULL where the probe does not allow it. */
extern const RowsFn alphachn32_rows;
RowsFn alphachn32_rows_for(const char *unit);
/* The keyed copy (a source pixel of 0 leaves the destination pixel, any
 * other replaces it; w >= 1) for pixels of 1, 2 and 4 bytes: keyed_rows[0],
 * [1] and [2]; keyed_rows_for(unit, bytes) one form by name. */
extern const RowsFn keyed_rows[3];
RowsFn keyed_rows_for(const char *unit, int bytes);
/* Keeps a value read from memory in its register: the compiler would
 * otherwise read a block again for each operation that uses it (with the
 * 32-bit build's eight vector registers taken by a step's constants),
 * which measured a sixth slower on a 32x32 sprite's keyed rows and made
 * the 16-bit blend rows wait on their loads.  One form per unit: a
 * register operand of 256 bits exists only in a function compiled for
 * AVX2, and clang checks that where the form is written, not where it is
 * inlined (into KVZ_WIDE_ROWS rows, as the other U256 forms are). */
static inline void held(__m128i &v)
{
    __asm__("" : "+x"(v));
}

KVZ_UNIT_AVX2 static inline void held(__m256i &v)
{
    __asm__("" : "+x"(v));
}

/* The keyed 32-bit copy along a rotscale row, a vector of samples at a
 * time: from source S (sw pixels a row) into D, the samples at 16.16
 * positions u, v stepping by du, dv, as long as whole vectors fit in the
 * w pixels (the AVX2 form then does the rest of a row of eight or more
 * through one vector overlapping its end); returns the pixels done and
 * moves u and v past them.  Every
 * sample lies inside the source, whose width is below 32768 and height
 * at most 32768, and the source's memory and the row's do not meet.
 * keyed_rotscale32 is the widest form there is, keyed_rotscale32_for(unit)
 * one by name ("sse2", "avx2"; NULL where the processor lacks it). */
typedef int (*RotscaleFn)(const uint32_t *S, int sw, uint32_t *D, int w, uint32_t &u, uint32_t &v, uint32_t du,
                          uint32_t dv);
extern const RotscaleFn keyed_rotscale32;
RotscaleFn keyed_rotscale32_for(const char *unit);

KVZ_ISA_END
} // namespace kvzblit

#endif /* KVZ_GFX_BLIT_UNITS_H */
