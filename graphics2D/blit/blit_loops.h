/*
 * The four walks of the blitter and the pixel steps they are made of.
 *
 * A loop is one walk (draw rectangle, tile, scale row, rotscale row)
 * instantiated over one pixel step.  A step is a small object built once per
 * call (it loads the blit's alpha or table row into locals) whose
 * px<A>(s, d) applies the blend to one pixel: s is the source value already
 * read, d points at the destination pixel.  A is true for a 32-bit
 * destination with an alpha channel; the walk picks that copy once per call.
 * Some steps also have px4(s, D), four pixels at once into a destination
 * without alpha channel, with the same results: s holds the four source
 * values, D points at the destination pixels (read only when needed), and
 * it returns their new values; keeps4(s) is true when such a block would
 * stay as it is.  px4_alpha(s, D) is the same into a destination with an
 * alpha channel (has_px4_alpha).
 *
 * Per pixel the order is strict: read the source, read the destination,
 * write.  Where it keeps the loop straight, a skipped pixel is written back
 * with its own value (same picture, and the vectoriser can work on the
 * loop).  Pixel pointers are never __restrict: a surface blitted onto itself
 * has a defined result.
 */
#ifndef KVZ_GFX_BLIT_LOOPS_H
#define KVZ_GFX_BLIT_LOOPS_H

#include <stdint.h>
#include <string.h>

/* The vector forms of the steps are SSE2; the build passes -msse2. */
#if !defined(__SSE2__)
#error "the blitters need SSE2: build with -msse2"
#endif
#include <emmintrin.h>
#include <immintrin.h>

#include "blit.h"
#include "blit_env.h"
#include "../isa.h"

namespace kvzblit {

/* ------------------------------------------------------------------ */
/* Vector units                                                        */
/* ------------------------------------------------------------------ */

/* The vector forms written once for both units: U128 (SSE2, every
 * processor) and U256 (AVX2, where the processor has it).  A form over
 * U256 runs only inside a function for AVX2 that inlines it whole
 * (KVZ_WIDE_ROWS), chosen once by the processor (unit_avx2), and only in
 * an optimised build: unoptimised, the inlining would not happen. */
#if defined(KVZ_ISA_AVX2)
/* the AVX2 set's code is all AVX2 already (isa.h) */
#define KVZ_UNIT_AVX2
#define KVZ_WIDE_ROWS __attribute__((flatten))
#else
#define KVZ_UNIT_AVX2 __attribute__((target("avx2")))
#define KVZ_WIDE_ROWS __attribute__((target("avx2"), flatten))
#endif
#if defined(__OPTIMIZE__)
extern const bool unit_avx2;
#else
constexpr bool unit_avx2 = false;
#endif
/* the wide forms are inlined into their AVX2 rows, so no 256-bit vector
 * passes between functions of different units */
#pragma GCC diagnostic ignored "-Wpsabi"

KVZ_ISA_BEGIN

struct U128 {
    using V = __m128i;
    static constexpr int bytes = 16;
    static V load(const void *p) { return _mm_loadu_si128((const __m128i *)p); }
    static void store(void *p, V v) { _mm_storeu_si128((__m128i *)p, v); }
    static V of(__m128i v) { return v; }
    static V zero() { return _mm_setzero_si128(); }
    static V set16(int x) { return _mm_set1_epi16((short)x); }
    static V set32(int x) { return _mm_set1_epi32(x); }
    static V add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    static V adds_u16(V a, V b) { return _mm_adds_epu16(a, b); }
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
    KVZ_UNIT_AVX2 static V of(__m128i v) { return _mm256_broadcastsi128_si256(v); }
    KVZ_UNIT_AVX2 static V zero() { return _mm256_setzero_si256(); }
    KVZ_UNIT_AVX2 static V set16(int x) { return _mm256_set1_epi16((short)x); }
    KVZ_UNIT_AVX2 static V set32(int x) { return _mm256_set1_epi32(x); }
    KVZ_UNIT_AVX2 static V add16(V a, V b) { return _mm256_add_epi16(a, b); }
    KVZ_UNIT_AVX2 static V sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    KVZ_UNIT_AVX2 static V adds_u16(V a, V b) { return _mm256_adds_epu16(a, b); }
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
 * processor runs, chosen once; alphachn32_rows_for("sse2" or "avx2") one
 * form by name, NULL where the processor lacks it. */
extern const RowsFn alphachn32_rows;
RowsFn alphachn32_rows_for(const char *unit);
/* The keyed copy (a source pixel of 0 leaves the destination pixel, any
 * other replaces it; w >= 1) for pixels of 1, 2 and 4 bytes: keyed_rows[0],
 * [1] and [2]; keyed_rows_for(unit, bytes) one form by name. */
extern const RowsFn keyed_rows[3];
RowsFn keyed_rows_for(const char *unit, int bytes);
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

/* ------------------------------------------------------------------ */
/* Walks                                                               */
/* ------------------------------------------------------------------ */

/* From kLanes + n - 1: the last n (1..3) of four lanes set. */
static const int32_t kLanes[6] = {0, 0, 0, -1, -1, -1};

static inline __m128i select4(__m128i mask, __m128i a, __m128i b);

/* The step's four-pixel form for the destination's copy; on U256 (steps
 * with px4_units or px4_alpha_units) eight pixels. */
template <bool A, class U = U128, class St, class V = typename U::V>
static inline V px4_of(const St &st, V s, const uint32_t *D)
{
    if constexpr (U::bytes == 16) {
        if constexpr (A) return st.px4_alpha(s, D);
        else return st.px4(s, D);
    } else {
        if constexpr (A) return st.template px4_alpha<U>(s, D);
        else return st.template px4<U>(s, D);
    }
}

/* Four pixels through the step at S, D, written where mask is set (the
 * other lanes get their own value back). */
template <class St, bool A = false>
static inline void px4_at(const St &st, const uint32_t *S, uint32_t *D, __m128i mask)
{
    const __m128i s = _mm_loadu_si128((const __m128i *)S);
    if (st.keeps4(s)) return;
    const __m128i d = _mm_loadu_si128((const __m128i *)D);
    _mm_storeu_si128((__m128i *)D, select4(mask, px4_of<A>(st, s, D), d));
}

/* Asks for the `bytes` bytes of the destination row two below D (rows
 * `dstep` bytes apart) while there is one (rows_left counts the row at D).
 * Inlined whole: a function that only prefetches counts as free of effects
 * to the compiler, which would drop the calls to it. */
__attribute__((always_inline)) static inline void ask_for_row_after_next(const void *D, int rows_left,
                                                                        intptr_t dstep, int bytes)
{
    if (rows_left <= 2) return;
    const char *n = (const char *)D + 2 * dstep;
    for (int b = 0; b < bytes + 63; b += 64) _mm_prefetch(n + b, _MM_HINT_T0);
}

/* A row of w >= 4 pixels four at a time; the last w % 4 pixels go through
 * one block of four overlapping the row, of which only they change: each
 * changed pixel's result depends on its own source and destination only,
 * both still unwritten. */
template <class St, bool A>
KVZ_WIDE_ROWS void px4_row_avx2(const St st, const uint32_t *S, uint32_t *D, int w);
template <class St, bool A = false>
static inline void px4_row(const St &st, const uint32_t *S, uint32_t *D, int w)
{
    if constexpr (A ? St::px4_alpha_units : St::px4_units) {
        if (unit_avx2 && w >= 8) {
            px4_row_avx2<St, A>(st, S, D, w);
            return;
        }
    }
    int i = 0;
    for (; i + 4 <= w; i += 4) {
        const __m128i s = _mm_loadu_si128((const __m128i *)(S + i));
        if (!st.keeps4(s)) _mm_storeu_si128((__m128i *)(D + i), px4_of<A>(st, s, D + i));
    }
    if (i < w)
        px4_at<St, A>(st, S + w - 4, D + w - 4, _mm_loadu_si128((const __m128i *)(kLanes + (w - i - 1))));
}
/* px4_row of a step with px4_units (A false) or px4_alpha_units (A
 * true), eight pixels at a time on AVX2 (w >= 8).  Both give a block that
 * keeps4 would pass over its own values back, so the last block needs no
 * such test; px4 blocks go without it, px4_alpha blocks skip it. */
template <class St, bool A>
KVZ_WIDE_ROWS void px4_row_avx2(const St st, const uint32_t *S, uint32_t *D, int w)
{
    int i = 0;
    for (; i + 8 <= w; i += 8) {
        const __m256i s = U256::load(S + i);
        if constexpr (A)
            if (st.template keeps4<U256>(s)) continue;
        U256::store(D + i, px4_of<A, U256>(st, s, D + i));
    }
    if (i < w) {
        static const int32_t lanes[15] = {0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1};
        const int k = w - 8;
        const __m256i m = U256::load(lanes + (w - i - 1)), d = U256::load(D + k);
        U256::store(D + k, U256::sel(m, px4_of<A, U256>(st, U256::load(S + k), D + k), d));
    }
}

/* A row of w >= 1 RGB565 pixels through the step's px8<U>(s, d) (a
 * vector of source and destination pixels in, their new values out), a
 * vector at a time; the last pixels go through one vector overlapping the
 * row, whose lanes before them keep the values just written (rows under a
 * vector go through the narrower unit, or pixel by pixel). */
template <class U, class St>
static inline void px8_row16_on(const St &st, const uint16_t *S, uint16_t *D, int w)
{
    constexpr int n = U::bytes / 2;
    if (w < n) {
        if constexpr (n > 8) px8_row16_on<U128>(st, S, D, w);
        else for (int i = 0; i < w; ++i) st.template px<false>(S[i], D + i);
        return;
    }
    int i = 0;
    for (; i + n <= w; i += n) U::store(D + i, st.template px8<U>(U::load(S + i), U::load(D + i)));
    if (i == w) return;
    /* lanes 0 .. i - k - 1 of the vector at k are done */
    static const int16_t done[32] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    const int k = w - n;
    const typename U::V m = U::load(done + 16 - (i - k)), d = U::load(D + k);
    U::store(D + k, U::sel(m, d, st.template px8<U>(U::load(S + k), d)));
}
template <class St>
KVZ_WIDE_ROWS void px8_row16_avx2(const St st, const uint16_t *S, uint16_t *D, int w)
{
    px8_row16_on<U256>(st, S, D, w);
}
/* px8_row16_on on the widest unit there is */
template <class St>
static inline void px8_row16(const St &st, const uint16_t *S, uint16_t *D, int w)
{
    if (unit_avx2) px8_row16_avx2(st, S, D, w);
    else px8_row16_on<U128>(st, S, D, w);
}

/* h rows of px8_row16_on, sstep and dstep pixels apart, in one call: the
 * step's constants are set up once, not once a row.  Each row asks for
 * the destination row after next, as the walk's rows do. */
template <class U, class St>
static inline void px8_rect16_on(const St &st, const uint16_t *S, uint16_t *D, int w, int h, int sstep, int dstep)
{
    for (; h > 0; --h, S += sstep, D += dstep) {
        ask_for_row_after_next(D, h, (intptr_t)dstep * 2, w * 2);
        px8_row16_on<U>(st, S, D, w);
    }
}
template <class St>
KVZ_WIDE_ROWS void px8_rect16_avx2(const St st, const uint16_t *S, uint16_t *D, int w, int h, int sstep, int dstep)
{
    px8_rect16_on<U256>(st, S, D, w, h, sstep, dstep);
}
template <class St>
static inline void px8_rect16(const St &st, const uint16_t *S, uint16_t *D, int w, int h, int sstep, int dstep)
{
    if (unit_avx2) px8_rect16_avx2(st, S, D, w, h, sstep, dstep);
    else px8_rect16_on<U128>(st, S, D, w, h, sstep, dstep);
}

/* True when the source rectangle's memory and the destination's do not
 * meet: then every row of the walk is a row the vector forms take. */
template <class P>
static inline bool rects_apart(const P *S, const P *D, int w, int h, int sinc, int dinc)
{
    const intptr_t ss = (intptr_t)(w + sinc) * (h - 1), ds = (intptr_t)(w + dinc) * (h - 1);
    const uintptr_t s0 = (uintptr_t)(ss < 0 ? S + ss : S), s1 = (uintptr_t)((ss < 0 ? S : S + ss) + w);
    return (uintptr_t)(D + ds + w) <= s0 || (uintptr_t)D >= s1;
}

template <class St, bool A, bool M>
static inline void draw_rows(const St &st, const typename St::P *S, typename St::P *D)
{
    const int w = blt_w, sinc = src_inc, dinc = dst_inc;
    if constexpr (St::has_wide_rows && !A && !M) {
        if (w >= 4 && rects_apart(S, D, w, blt_h, sinc, dinc)) {
            St::wide_rows(S, D, w, blt_h, w + sinc, w + dinc);
            return;
        }
    } else if constexpr (St::has_px8 && !A && !M) {
        /* 16-bit steps a whole rectangle in one call (the 32-bit px4 rows
         * measured no faster so) */
        if (w >= 4 && rects_apart(S, D, w, blt_h, sinc, dinc)) {
            px8_rect16(st, S, D, w, blt_h, w + sinc, w + dinc);
            return;
        }
    }
    for (int j = blt_h; j > 0; --j) {
        if constexpr (St::row_copy && !A && !M) {
            /* A plain copy equals memmove unless the destination row starts
             * inside the source row, ahead of it: there pixel order shows. */
            const uintptr_t s0 = (uintptr_t)S, d0 = (uintptr_t)D;
            if (d0 <= s0 || d0 >= s0 + (uintptr_t)w * sizeof(*S)) {
                memmove(D, S, (size_t)w * sizeof(*S));
                S += w + sinc;
                D += w + dinc;
                continue;
            }
        }
        if constexpr (((St::has_px4 && !A) || (St::has_px4_alpha && A)) && !M) {
            /* Four pixels at a time read all four sources and destinations
             * before writing; that equals the pixel-by-pixel order unless
             * the destination row starts inside the source row, ahead of
             * it. */
            const uintptr_t s0 = (uintptr_t)S, d0 = (uintptr_t)D;
            if (w >= 4 && (d0 <= s0 || d0 >= s0 + (uintptr_t)w * sizeof(*S))) {
                /* Ask for the destination row after next now: its blended
                 * blocks then need not wait for their reads. */
                ask_for_row_after_next(D, j, (intptr_t)(w + dinc) * (intptr_t)sizeof(*S), w * (int)sizeof(*S));
                if constexpr (St::has_wide_rows && !A) St::wide_rows(S, D, w, 1, 0, 0);
                else if constexpr (St::has_px8) px8_row16(st, S, D, w);
                else px4_row<St, A>(st, S, D, w);
                S += w + sinc;
                D += w + dinc;
                continue;
            }
        }
        if (M) {
            for (int i = 0; i < w; ++i)
                st.template px<A>(S[-i], D + i);
            S -= w;
        } else {
            for (int i = 0; i < w; ++i)
                st.template px<A>(S[i], D + i);
            S += w;
        }
        S += sinc;
        D += w + dinc;
    }
}

/* Draws the clipped rectangle: blt_h rows of blt_w pixels; the source runs
 * right to left when bit 0 of blt_flags is set; src_inc and dst_inc move to
 * the next row. */
template <class St>
void draw_walk()
{
    using P = typename St::P;
    const St st;
    const P *S = (const P *)src->data + src_y * src->width + src_x;
    P *D = (P *)dst->data + dst_y * dst->width + dst_x;
    const bool mirror = blt_flags & 1;
    if constexpr (St::has_alpha_copy) {
        if (dst->alphachannel) {
            if (mirror) draw_rows<St, true, true>(st, S, D);
            else draw_rows<St, true, false>(st, S, D);
            return;
        }
    }
    if (mirror) draw_rows<St, false, true>(st, S, D);
    else draw_rows<St, false, false>(st, S, D);
}

template <class St, bool A>
static inline void tile_rows(const St &st)
{
    using P = typename St::P;
    const int sw = src->width, dw = dst->width;
    const int tw = tile_w, mw = tile_mw, mh = tile_mh, lx = tile_lx;
    P *D = (P *)dst->data + tile_y * dw + tile_x;
    const P *R = (const P *)src->data + tile_sy * sw + tile_sx;
    const P *H = (const P *)src->data + tile_sx;
    int r = tile_ly;
    for (int j = tile_h; j > 0; --j) {
        /* First run from tile_sx, then whole source rows from column 0. */
        int left = tw;
        int n = lx;
        const P *S = R;
        for (;;) {
            for (int i = 0; i < n; ++i)
                st.template px<A>(S[i], D + i);
            D += n;
            left -= n;
            if (left <= 0) break;
            S = S + n - mw;
            n = left < mw ? left : mw;
        }
        D += dw - tw;
        if (--r == 0) {
            R = H;
            r = mh;
        } else {
            R += sw;
        }
    }
}

/* Fills tile_w x tile_h pixels at (tile_x, tile_y) with the source repeated,
 * starting at source pixel (tile_sx, tile_sy). */
template <class St>
void tile_walk()
{
    const St st;
    if constexpr (St::has_alpha_copy) {
        if (dst->alphachannel) {
            tile_rows<St, true>(st);
            return;
        }
    }
    tile_rows<St, false>(st);
}

template <class St, bool A>
static inline void scale_row(const St &st)
{
    using P = typename St::P;
    const P *R = (const P *)src->data + src_y * src->width;
    P *D = (P *)dst->data + dst_y * dst->width + dst_x;
    uint32_t u = (uint32_t)src_x;
    const uint32_t du = (uint32_t)x_inc;
    const int w = blt_w;
    for (int i = 0; i < w; ++i) {
        st.template px<A>(R[(int32_t)u >> 16], D + i);
        u += du;
    }
    src_x = (int32_t)u;
}

/* One destination row of a scaled blit: source row src_y (a row index),
 * column src_x >> 16 stepping by x_inc (16.16, wrapping at 32 bits). */
template <class St>
void scale_walk()
{
    const St st;
    if constexpr (St::has_alpha_copy) {
        if (dst->alphachannel) {
            scale_row<St, true>(st);
            return;
        }
    }
    scale_row<St, false>(st);
}

/* The source words of four samples: idx holds their pixel indices. */
static inline __m128i gather4(const uint32_t *S, __m128i idx)
{
    const __m128i a = _mm_cvtsi32_si128((int)S[_mm_cvtsi128_si32(idx)]);
    const __m128i b = _mm_cvtsi32_si128((int)S[_mm_cvtsi128_si32(_mm_shuffle_epi32(idx, 1))]);
    const __m128i c = _mm_cvtsi32_si128((int)S[_mm_cvtsi128_si32(_mm_shuffle_epi32(idx, 2))]);
    const __m128i d = _mm_cvtsi32_si128((int)S[_mm_cvtsi128_si32(_mm_shuffle_epi32(idx, 3))]);
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, d));
}

/* The pixel indices (v >> 16) * sw + (u >> 16) of four samples at 16.16
 * positions u, v (lanes): both integer parts and sw below 32768, so that
 * one 16-bit multiply-add forms them (u's part in the low half of a lane,
 * v's in the high, against 1 and sw). */
static inline __m128i sample_index4(__m128i u, __m128i v, __m128i one_sw)
{
    return _mm_madd_epi16(_mm_or_si128(_mm_srli_epi32(u, 16), _mm_and_si128(v, _mm_set1_epi32((int)0xFFFF0000u))),
                          one_sw);
}

/* Whole blocks of four of a rotscale row of w >= 4 pixels through the
 * step's px4: the samples' positions advance in vector lanes, as the
 * pixel-by-pixel walk advances them (adds wrapping at 32 bits).  Every
 * sample of the row lies inside the source (the entry points keep the
 * runs inside), whose width is below 32768 and height at most 32768.
 * Returns the pixels done; u and v move past them. */
template <class St>
static inline int rotscale_px4(const St &st, const uint32_t *S, int sw, uint32_t *D, int w, uint32_t &u, uint32_t &v,
                               uint32_t du, uint32_t dv)
{
    __m128i U = _mm_set_epi32((int)(u + 3 * du), (int)(u + 2 * du), (int)(u + du), (int)u);
    __m128i V = _mm_set_epi32((int)(v + 3 * dv), (int)(v + 2 * dv), (int)(v + dv), (int)v);
    const __m128i dU = _mm_set1_epi32((int)(4 * du)), dV = _mm_set1_epi32((int)(4 * dv));
    const __m128i one_sw = _mm_set1_epi32((int)(((uint32_t)sw << 16) | 1u));
    int i = 0;
    for (; i + 4 <= w; i += 4) {
        const __m128i sp = gather4(S, sample_index4(U, V, one_sw));
        if (!st.keeps4(sp)) _mm_storeu_si128((__m128i *)(D + i), st.px4(sp, D + i));
        U = _mm_add_epi32(U, dU);
        V = _mm_add_epi32(V, dV);
    }
    u += (uint32_t)i * du;
    v += (uint32_t)i * dv;
    return i;
}

template <class St, bool A>
static inline void rotscale_row(const St &st)
{
    using P = typename St::P;
    const P *S = (const P *)src->data;
    const int sw = src->width;
    P *D = (P *)dst->data + dst_y * dst->width + dst_x;
    uint32_t u = (uint32_t)src_x, v = (uint32_t)src_y;
    const uint32_t du = (uint32_t)x_inc, dv = (uint32_t)y_inc;
    const int w = blt_w;
    int i = 0;
    if constexpr (St::has_px4 && !A && sizeof(P) == 4) {
        /* Four pixels at a time read their four sources before writing:
         * that is the pixel order when the surfaces' memory does not meet
         * (a surface turned onto itself goes pixel by pixel). */
        const uintptr_t s0 = (uintptr_t)src->data, s1 = s0 + (uintptr_t)src->height * src->pitch;
        const uintptr_t d0 = (uintptr_t)dst->data, d1 = d0 + (uintptr_t)dst->height * dst->pitch;
        if (w >= 4 && (d1 <= s0 || d0 >= s1)) {
            if (sw < 32768 && src->height <= 32768) {
                if constexpr (St::has_wide_rotscale) i = St::wide_rotscale(S, sw, D, w, u, v, du, dv);
                i += rotscale_px4<St>(st, S, sw, D + i, w - i, u, v, du, dv);
            } else {
                for (; i + 4 <= w; i += 4) {
                    const uint32_t u1 = u + du, u2 = u1 + du, u3 = u2 + du;
                    const uint32_t v1 = v + dv, v2 = v1 + dv, v3 = v2 + dv;
                    const __m128i sp = _mm_set_epi32((int)S[((int32_t)v3 >> 16) * sw + ((int32_t)u3 >> 16)],
                                                     (int)S[((int32_t)v2 >> 16) * sw + ((int32_t)u2 >> 16)],
                                                     (int)S[((int32_t)v1 >> 16) * sw + ((int32_t)u1 >> 16)],
                                                     (int)S[((int32_t)v >> 16) * sw + ((int32_t)u >> 16)]);
                    if (!st.keeps4(sp)) _mm_storeu_si128((__m128i *)(D + i), st.px4(sp, D + i));
                    u = u3 + du;
                    v = v3 + dv;
                }
            }
        }
    }
    for (; i < w; ++i) {
        st.template px<A>(S[((int32_t)v >> 16) * sw + ((int32_t)u >> 16)], D + i);
        u += du;
        v += dv;
    }
    src_x = (int32_t)u;
    src_y = (int32_t)v;
}

/* One destination row of a rotated, scaled or sheared blit: the source
 * position (src_x, src_y) in 16.16 steps by (x_inc, y_inc) per pixel. */
template <class St>
void rotscale_walk()
{
    const St st;
    if constexpr (St::has_alpha_copy) {
        if (dst->alphachannel) {
            rotscale_row<St, true>(st);
            return;
        }
    }
    rotscale_row<St, false>(st);
}

/* ------------------------------------------------------------------ */
/* Channel helpers                                                     */
/* ------------------------------------------------------------------ */

static inline uint32_t ch(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

/* d_c + (((t_c - d_c) * k) >> 8) on the three colour bytes, alpha byte 0:
 * the product signed and the shift a floor.  Written as the equal
 * (d_c * (256 - k) + t_c * k) >> 8, whose terms are never negative and fit
 * 16 bits, so that the vectoriser can use 16-bit lanes. */
static inline uint32_t lerp32(uint32_t t, uint32_t d, int k)
{
    const uint16_t ik = (uint16_t)(256 - k), uk = (uint16_t)k;
    const uint16_t r = (uint16_t)((uint16_t)(ch(d, 16) * ik) + (uint16_t)(ch(t, 16) * uk)) >> 8;
    const uint16_t g = (uint16_t)((uint16_t)(ch(d, 8) * ik) + (uint16_t)(ch(t, 8) * uk)) >> 8;
    const uint16_t b = (uint16_t)((uint16_t)(ch(d, 0) * ik) + (uint16_t)(ch(t, 0) * uk)) >> 8;
    return ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b;
}

/* lerp32 of four pixels with four weights (32-bit lanes, 0..256): the same
 * d + floor((t - d) * k / 256) per colour byte, alpha byte 0, in 16-bit
 * lanes with one signed high-half multiply: ((t - d) << 7) * (k << 1) is
 * (t - d) * k * 256 exactly (both factors fit 16 bits signed), and its high
 * half is that divided by 65536, rounded down. */
static inline __m128i lerp32x4(__m128i t, __m128i d, __m128i k)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i k1 = _mm_slli_epi32(k, 1);
    const __m128i k2 = _mm_or_si128(k1, _mm_slli_epi32(k1, 16));
    const __m128i klo = _mm_unpacklo_epi32(k2, k2), khi = _mm_unpackhi_epi32(k2, k2);
    const __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
    const __m128i lo = _mm_add_epi16(
        dlo, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(t, zero), dlo), 7), klo));
    const __m128i hi = _mm_add_epi16(
        dhi, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(_mm_unpackhi_epi8(t, zero), dhi), 7), khi));
    return _mm_and_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(0x00FFFFFF));
}

/* The weight of an alpha or intensity a (0..255) for delta16x8 in each
 * 16-bit lane: ceil(a * 2^14 / 255). */
static inline __m128i weight16x8(int a) { return _mm_set1_epi16((short)((a * 16384 + 254) / 255)); }
/* d + trunc(a * (t - d) / 255) in each 16-bit lane, for fields t, d of at
 * most 63 (the delta table's entry computed), M = weight16x8(a): with
 * x = |t - d|, the high half of (x << 2) * M exceeds x * a / 255 by less
 * than 252 / 2^16 < 1 / 255, and the quotient's fraction is at most
 * 254 / 255, so it has the quotient's floor; the sign goes back on
 * after. */
template <class U = U128, class V = typename U::V>
static inline V delta16x8(V t, V d, V M)
{
    const V k = U::sub16(t, d);
    if constexpr (U::bytes == 32) {
        return U::add16(d, U::sign16(U::mulhi_u16(U::slli16(U::abs16(k), 2), M), k));
    } else {
        const V m = U::srai16(k, 15);
        const V q = U::mulhi_u16(U::slli16(U::sub16(U::xor_(k, m), m), 2), M);
        return U::add16(d, U::sub16(U::xor_(q, m), m));
    }
}
/* f(s field, d field, top, shift) on the three fields of RGB565 pixels,
 * each field in 16-bit lanes: top is the field's full scale (31 or 63),
 * shift its distance from 8 bits (3 or 2). */
template <class U = U128, class F, class V = typename U::V>
static inline V fields16x8(V s, V d, F f)
{
    const V g6 = U::set16(63), b5 = U::set16(31);
    const V r = f(U::srli16(s, 11), U::srli16(d, 11), b5, 3);
    const V g = f(U::and_(U::srli16(s, 5), g6), U::and_(U::srli16(d, 5), g6), g6, 2);
    const V b = f(U::and_(s, b5), U::and_(d, b5), b5, 3);
    return U::or_(U::or_(U::slli16(r, 11), U::slli16(g, 5)), b);
}
template <class U = U128, class V = typename U::V>
static inline V lerp16x8(V t, V d, V a)
{
    return fields16x8<U>(t, d, [a](V tf, V df, V, int) { return delta16x8<U>(tf, df, a); });
}

/* where mask: a, else b */
static inline __m128i select4(__m128i mask, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

/* RGB565 pixels: v, but with Key d where the source s is the key 0. */
template <bool Key, class U = U128, class V = typename U::V>
static inline V keyed16x8(V s, V d, V v)
{
    return Key ? U::sel(U::eq16(s, U::zero()), d, v) : v;
}

/* Source of weight k composited over a destination of alpha dA >= 1,
 * through the product and un-premultiply tables. */
static inline uint32_t over32(uint32_t s, uint32_t d, int k)
{
    const uint8_t *M = FX_alpha32_table;
    const uint8_t *C = FX_compositing32_table;
    const int dA = (int)(d >> 24);
    const int o = k + dA - M[dA * 256 + k];
    const int ik = 255 - k;
    const int r = C[(M[ch(s, 16) * 256 + k] + M[M[ch(d, 16) * 256 + dA] * 256 + ik]) * 256 + o];
    const int g = C[(M[ch(s, 8) * 256 + k] + M[M[ch(d, 8) * 256 + dA] * 256 + ik]) * 256 + o];
    const int b = C[(M[ch(s, 0) * 256 + k] + M[M[ch(d, 0) * 256 + dA] * 256 + ik]) * 256 + o];
    return ((uint32_t)o << 24) | ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b;
}

/* A half-transparent layer over a destination with alpha. */
static inline uint32_t ghost_over_alpha32(uint32_t s, uint32_t d)
{
    const int dA = (int)(d >> 24);
    if (dA == 0) return s | 0x80000000u;
    const int a = dA + ((255 - dA) >> 1);
    const int r = ((((ch(d, 16) + 1) * dA) >> 9) + (ch(s, 16) >> 1)) * 255 / a;
    const int g = ((((ch(d, 8) + 1) * dA) >> 9) + (ch(s, 8) >> 1)) * 255 / a;
    const int b = ((((ch(d, 0) + 1) * dA) >> 9) + (ch(s, 0) >> 1)) * 255 / a;
    return ((uint32_t)a << 24) | ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b;
}

/* Lerp by k <= 128 with red and blue in one word; alpha of the layer. */
static inline uint32_t packed_ghost32(uint32_t s, uint32_t d, int k)
{
    const int dA = (int)(d >> 24);
    const int o = k + dA - FX_alpha32_table[dA * 256 + k];
    const int32_t drb = (int32_t)(d & 0x00FF00FFu), dg = (int32_t)(d & 0x0000FF00u);
    const int32_t rb = ((((int32_t)(s & 0x00FF00FFu) - drb) * k) >> 8) + drb;
    const int32_t g = ((((int32_t)(s & 0x0000FF00u) - dg) * k) >> 8) + dg;
    return ((uint32_t)o << 24) | ((uint32_t)rb & 0x00FF00FFu) | ((uint32_t)g & 0x0000FF00u);
}

/* RGB565: d_c + T[t_c - d_c] per channel, T centred at element 63. */
static inline uint16_t lerp16(uint32_t t, uint32_t d, const int16_t *T)
{
    const int dr = (int)(d >> 11), dg = (int)((d >> 5) & 63), db = (int)(d & 31);
    const int r = dr + T[(int)(t >> 11) - dr];
    const int g = dg + T[(int)((t >> 5) & 63) - dg];
    const int b = db + T[(int)(t & 31) - db];
    return (uint16_t)((r << 11) | (g << 5) | b);
}

/* ------------------------------------------------------------------ */
/* Pixel steps                                                         */
/* ------------------------------------------------------------------ */

template <class T, bool AlphaCopy>
struct StepBase {
    using P = T;
    static constexpr bool has_alpha_copy = AlphaCopy;
    /* the step without alpha destination is d := s */
    static constexpr bool row_copy = false;
    /* the step has px4: four pixels into a destination without alpha */
    static constexpr bool has_px4 = false;
    /* the step has px4_alpha: four pixels into a destination with alpha */
    static constexpr bool has_px4_alpha = false;
    /* the step has wide_rows(S, D, w, h, sstep, dstep): rows (w >= 4) into
     * a destination without alpha, on the widest vector unit there is */
    static constexpr bool has_wide_rows = false;
    /* the step has px8<U>(s, d): RGB565 pixels, eight per 128 bits of the
     * unit (with has_px4 set) */
    static constexpr bool has_px8 = false;
    /* the step has wide_rotscale (a RotscaleFn) into a destination without
     * alpha, on the widest vector unit there is (with has_px4 set) */
    static constexpr bool has_wide_rotscale = false;
    /* the step's px4 is px4<U>(s, D) on either unit, and gives a block of
     * keys its own value back */
    static constexpr bool px4_units = false;
    /* the step's px4_alpha is px4_alpha<U>(s, D) on either unit, its
     * keeps4 keeps4<U>(s), and a block keeps4 passes over gets its own
     * values back */
    static constexpr bool px4_alpha_units = false;
};

/* Steps where, with Key, a source word of 0 is transparent.  Their
 * four-pixel blocks (32 bits only) leave a block of four such words as it
 * is (keeps4), and keyed4 / keyed4_at put the destination back wherever
 * the source word is 0 in the block's new values v. */
template <bool Key, class T = uint32_t>
struct KeyedStep : StepBase<T, sizeof(T) == 4> {
    static constexpr bool has_px4 = sizeof(T) == 4;
    bool keeps4(__m128i s) const
    {
        return Key && _mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128())) == 0xFFFF;
    }
    static __m128i keyed4(__m128i s, __m128i d, __m128i v)
    {
        return Key ? select4(_mm_cmpeq_epi32(s, _mm_setzero_si128()), d, v) : v;
    }
    /* the destination is read only with Key */
    template <class U = U128, class V = typename U::V>
    static V keyed4_at(V s, const uint32_t *D, V v)
    {
        if (!Key) return v;
        return U::sel(U::eq32(s, U::zero()), U::load(D), v);
    }
};

/* 16-bit global-alpha steps: each field moves from the destination toward
 * the source by the delta row T[s - d] of the blit's alpha. */
struct DeltaStep16 : StepBase<uint16_t, false> {
    const int16_t *T = FX_alpha16_tablep;
    /* for the steps with eight-pixel forms: the weight of blt_alpha for
     * delta16x8, whose results are the table's entries */
    const __m128i a8 = weight16x8(blt_alpha);
    /* lerp16 toward t of the pixels; with Key the destination stays under
     * a source of 0 */
    template <bool Key, class U, class V = typename U::V>
    V toward8(V s, V t, V d) const
    {
        return keyed16x8<Key, U>(s, d, lerp16x8<U>(t, d, U::of(a8)));
    }
};

/* Weight of an alpha-channel source pixel: its alpha, times the global
 * alpha through the product table when Global. */
template <bool Global>
struct ChnWeight {
    const uint8_t *Tp = FX_alpha32_tablep;
    int weight(uint32_t s) const { return Global ? Tp[s >> 24] : (int)(s >> 24); }
    __m128i weights4(__m128i s) const
    {
        const __m128i a = _mm_srli_epi32(s, 24);
        if (!Global) return a;
        return _mm_set_epi32(Tp[_mm_cvtsi128_si32(_mm_srli_si128(a, 12))],
                             Tp[_mm_cvtsi128_si32(_mm_srli_si128(a, 8))],
                             Tp[_mm_cvtsi128_si32(_mm_srli_si128(a, 4))], Tp[_mm_cvtsi128_si32(a)]);
    }
    /* weights with 255 made 256: lerp32x4 then gives an opaque pixel the
     * blended colour exactly */
    static __m128i exact4(__m128i k) { return _mm_sub_epi32(k, _mm_cmpeq_epi32(k, _mm_set1_epi32(255))); }
    /* true when all four source pixels are transparent (alpha byte 0) */
    static bool transparent4(__m128i s)
    {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), _mm_setzero_si128())) == 0xFFFF;
    }
    /* f(dv), an operator's result over the destination dv, weighed into *d
     * by the source pixel's weight: weight 0 leaves the pixel, so does a
     * transparent destination with alpha channel, whose alpha byte is kept;
     * weight 255 without one writes f(dv) itself. */
    template <bool A, class F>
    void weighed_px(uint32_t s, uint32_t *d, F f) const
    {
        const uint32_t dv = *d;
        const int a = weight(s);
        if (a == 0) return;
        if (A) {
            if ((dv >> 24) == 0) return;
            *d = lerp32(f(dv), dv, a) | (dv & 0xFF000000u);
        } else {
            *d = a == 255 ? f(dv) : lerp32(f(dv), dv, a);
        }
    }
};

/* Copy; with Key a source pixel of 0 is transparent.  Into a 32-bit alpha
 * destination the written pixel is made opaque. */
template <class T, bool Key>
struct Copy : StepBase<T, sizeof(T) == 4> {
    static constexpr bool row_copy = !Key;
    /* keyed rows: a compare and a select, a vector of pixels at a time */
    static constexpr bool has_px4 = Key;
    static constexpr bool has_wide_rows = Key;
    static void wide_rows(const T *S, T *D, int w, int h, int ss, int ds) { keyed_rows[sizeof(T) / 2](S, D, w, h, ss, ds); }
    static constexpr bool has_wide_rotscale = Key && sizeof(T) == 4;
    static int wide_rotscale(const uint32_t *S, int sw, uint32_t *D, int w, uint32_t &u, uint32_t &v, uint32_t du,
                             uint32_t dv)
    {
        return keyed_rotscale32(S, sw, D, w, u, v, du, dv);
    }
    /* no test for blocks of keys: the select costs less than a branch
     * taken at random where a sprite's edge crosses the walk */
    bool keeps4(__m128i) const { return false; }
    __m128i px4(__m128i s, const uint32_t *D) const
    {
        const __m128i d = _mm_loadu_si128((const __m128i *)D);
        return select4(_mm_cmpeq_epi32(s, _mm_setzero_si128()), d, s);
    }
    template <bool A>
    void px(T s, T *d) const
    {
        T v = s;
        if constexpr (sizeof(T) == 4) {
            if (A) v = s | 0xFF000000u;
        }
        if (Key) {
            /* a select, not a branch: where a sprite's edge crosses the
             * walk, a branch on the key is taken at random */
            const T dv = *d, m = (T)(0 - (T)(s != 0));
            *d = (T)((v & m) | (dv & (T)~m));
        } else {
            *d = v;
        }
    }
};

/* 8-bit ghost: the palette's 50 % mix table. */
struct Ghost8 : StepBase<uint8_t, false> {
    const uint8_t *t = table_ghost8;
    template <bool A>
    void px(uint8_t s, uint8_t *d) const
    {
        const uint8_t dv = *d;
        if (s) *d = t[s * 256 + dv];
    }
};

/* 16-bit ghost: each channel floor(s/2) + floor(d/2). */
struct Ghost16 : StepBase<uint16_t, false> {
    template <bool A>
    void px(uint16_t s, uint16_t *d) const
    {
        const uint32_t dv = *d;
        const uint16_t g = (uint16_t)(((s & 0xF7DEu) + (dv & 0xF7DEu)) >> 1);
        *d = s ? g : (uint16_t)dv;
    }
};

/* 32-bit ghost: halves mixed without destination alpha; a half-transparent
 * layer over one with alpha. */
struct Ghost32 : StepBase<uint32_t, true> {
    template <bool A>
    void px(uint32_t s, uint32_t *d) const
    {
        const uint32_t dv = *d;
        if (A) {
            if (s) *d = ghost_over_alpha32(s, dv);
        } else {
            const uint32_t g = ((s & 0x00FEFEFEu) + (dv & 0x00FEFEFEu)) >> 1;
            *d = s ? g : dv;
        }
    }
};

/* 16-bit global alpha through FX_alpha16_tablep. */
template <bool Key>
struct Alpha16 : DeltaStep16 {
    static constexpr bool has_px4 = true, has_px8 = true;
    template <class U = U128, class V = typename U::V>
    V px8(V s, V d) const
    {
        return toward8<Key, U>(s, s, d);
    }
    template <bool A>
    void px(uint16_t s, uint16_t *d) const
    {
        const uint16_t dv = *d;
        const uint16_t v = lerp16(s, dv, T);
        if (Key) *d = s ? v : dv;
        else *d = v;
    }
};

/* 32-bit global alpha: lerp by blt_alpha; over an alpha destination the
 * alpha is ORed into a transparent pixel or composited. */
template <bool Key>
struct Alpha32 : StepBase<uint32_t, true> {
    const int k = blt_alpha;
    static constexpr bool has_px4 = true;
    bool keeps4(__m128i) const { return false; }
    __m128i px4(__m128i s, const uint32_t *D) const
    {
        const __m128i d = _mm_loadu_si128((const __m128i *)D);
        const __m128i v = lerp32x4(s, d, _mm_set1_epi32(k));
        return Key ? select4(_mm_cmpeq_epi32(s, _mm_setzero_si128()), d, v) : v;
    }
    template <bool A>
    void px(uint32_t s, uint32_t *d) const
    {
        const uint32_t dv = *d;
        if (Key && !s) {
            *d = dv;
            return;
        }
        if (A) *d = (dv >> 24) == 0 ? (((uint32_t)k << 24) | s) : over32(s, dv, k);
        else *d = lerp32(s, dv, k);
    }
};

/* Source with an alpha channel, weighed by its own alpha. */
struct Alphachn32 : StepBase<uint32_t, true> {
    static constexpr bool has_px4 = true;
    static constexpr bool has_wide_rows = true;
    static void wide_rows(const uint32_t *S, uint32_t *D, int w, int h, int ss, int ds) { alphachn32_rows(S, D, w, h, ss, ds); }
    /* whole blocks of opaque or transparent pixels need no arithmetic */
    bool keeps4(__m128i s) const { return ChnWeight<false>::transparent4(s); }
    __m128i px4(__m128i s, const uint32_t *D) const
    {
        const __m128i a = _mm_srli_epi32(s, 24);
        const __m128i opaque = _mm_cmpeq_epi32(a, _mm_set1_epi32(255));
        if (_mm_movemask_epi8(opaque) == 0xFFFF) return s;
        const __m128i d = _mm_loadu_si128((const __m128i *)D);
        const __m128i clear = _mm_cmpeq_epi32(a, _mm_setzero_si128());
        /* Weighed 256, an opaque pixel gets exactly the source colour, and
         * weighed 0 a transparent one the destination colour: only their
         * alpha bytes differ from the blend's 0. */
        const __m128i v = lerp32x4(s, d, _mm_sub_epi32(a, opaque));
        return _mm_or_si128(v, _mm_and_si128(_mm_or_si128(opaque, _mm_and_si128(clear, d)),
                                             _mm_set1_epi32((int)0xFF000000u)));
    }
    template <bool A>
    void px(uint32_t s, uint32_t *d) const
    {
        const uint32_t dv = *d;
        const int sA = (int)(s >> 24);
        if (A) {
            if (sA == 0) return;
            if (sA == 255 || (dv >> 24) == 0) *d = s;
            else *d = over32(s, dv, sA);
        } else {
            if (sA == 0) return;
            *d = sA == 255 ? s : lerp32(s, dv, sA);
        }
    }
};

/* Alpha-channel source drawn half-transparent: weight (sA + 1) / 2. */
struct GhostAlphachn32 : StepBase<uint32_t, true> {
    static constexpr bool has_px4 = true;
    bool keeps4(__m128i) const { return false; }
    __m128i px4(__m128i s, const uint32_t *D) const
    {
        const __m128i d = _mm_loadu_si128((const __m128i *)D);
        const __m128i k = _mm_srli_epi32(_mm_add_epi32(_mm_srli_epi32(s, 24), _mm_set1_epi32(1)), 1);
        return lerp32x4(s, d, k);
    }
    template <bool A>
    void px(uint32_t s, uint32_t *d) const
    {
        const uint32_t dv = *d;
        const int k = ((int)(s >> 24) + 1) >> 1;
        *d = A ? packed_ghost32(s, dv, k) : lerp32(s, dv, k);
    }
};

/* Alpha-channel source with a global alpha: weight M[alpha][sA]. */
struct AlphaAlphachn32 : StepBase<uint32_t, true> {
    const uint8_t *Tp = FX_alpha32_tablep;
    static constexpr bool has_px4 = true;
    bool keeps4(__m128i) const { return false; }
    __m128i px4(__m128i s, const uint32_t *D) const
    {
        const __m128i d = _mm_loadu_si128((const __m128i *)D);
        const __m128i a = _mm_srli_epi32(s, 24);
        const __m128i k = _mm_set_epi32(Tp[_mm_cvtsi128_si32(_mm_srli_si128(a, 12))],
                                        Tp[_mm_cvtsi128_si32(_mm_srli_si128(a, 8))],
                                        Tp[_mm_cvtsi128_si32(_mm_srli_si128(a, 4))], Tp[_mm_cvtsi128_si32(a)]);
        const __m128i v = lerp32x4(s, d, k);
        return select4(_mm_cmpeq_epi32(k, _mm_setzero_si128()), d, v);
    }
    template <bool A>
    void px(uint32_t s, uint32_t *d) const
    {
        const uint32_t dv = *d;
        const int sA = (int)(s >> 24);
        const int k = Tp[sA];
        if (A) {
            if (sA == 0) return;
            *d = (dv >> 24) == 0 ? (((uint32_t)k << 24) | (s & 0x00FFFFFFu)) : over32(s, dv, k);
        } else {
            if (k == 0) return;
            *d = lerp32(s, dv, k);
        }
    }
};

/* ------------------------------------------------------------------ */
/* Logical blend modes: AND, OR, XOR                                   */
/* ------------------------------------------------------------------ */

/* Each gives the whole-word result and, for an alpha destination, the word
 * written in the plain members (its alpha byte rule differs per operator). */
struct OpAnd {
    static uint32_t f(uint32_t d, uint32_t s) { return d & s; }
    template <class U, class V = typename U::V>
    static V f8(V d, V s)
    {
        return U::and_(d, s);
    }
    static uint32_t alpha_dst(uint32_t d, uint32_t s) { return d & (s | 0xFF000000u); }
};
struct OpOr {
    static uint32_t f(uint32_t d, uint32_t s) { return d | s; }
    template <class U, class V = typename U::V>
    static V f8(V d, V s)
    {
        return U::or_(d, s);
    }
    static uint32_t alpha_dst(uint32_t d, uint32_t s) { return d | s; }
};
struct OpXor {
    static uint32_t f(uint32_t d, uint32_t s) { return d ^ s; }
    template <class U, class V = typename U::V>
    static V f8(V d, V s)
    {
        return U::xor_(d, s);
    }
    static uint32_t alpha_dst(uint32_t d, uint32_t s) { return (d ^ s) | (d & 0xFF000000u); }
};

/* Alpha 255, source without alpha channel. */
template <class T, class L, bool Key>
struct Logic : StepBase<T, sizeof(T) == 4> {
    template <bool A>
    void px(T s, T *d) const
    {
        const T dv = *d;
        T v;
        if constexpr (sizeof(T) == 4) v = A ? L::alpha_dst(dv, s) : L::f(dv, s);
        else v = (T)L::f(dv, s);
        if (Key) *d = s ? v : dv;
        else *d = v;
    }
};

/* Global alpha, source without alpha channel: the destination moves toward
 * the result by the alpha (table at 16 bits, /256 at 32 bits). */
template <class T, class L, bool Key>
struct LogicAlpha;

template <class L, bool Key>
struct LogicAlpha<uint16_t, L, Key> : DeltaStep16 {
    static constexpr bool has_px4 = true, has_px8 = true;
    template <class U = U128, class V = typename U::V>
    V px8(V s, V d) const
    {
        return this->template toward8<Key, U>(s, L::template f8<U>(d, s), d);
    }
    template <bool A>
    void px(uint16_t s, uint16_t *d) const
    {
        const uint16_t dv = *d;
        const uint16_t v = lerp16(L::f(dv, s), dv, T);
        if (Key) *d = s ? v : dv;
        else *d = v;
    }
};

template <class L, bool Key>
struct LogicAlpha<uint32_t, L, Key> : StepBase<uint32_t, true> {
    const int k = blt_alpha;
    template <bool A>
    void px(uint32_t s, uint32_t *d) const
    {
        const uint32_t dv = *d;
        const uint32_t v = lerp32(L::f(dv, s), dv, k) | (A ? (dv & 0xFF000000u) : 0u);
        if (Key) *d = s ? v : dv;
        else *d = v;
    }
};

/* Source with an alpha channel; with Global the weight is M[alpha][sA]. */
template <class L, bool Global>
struct LogicAlphachn : StepBase<uint32_t, true>, ChnWeight<Global> {
    template <bool A>
    void px(uint32_t s, uint32_t *d) const
    {
        this->template weighed_px<A>(s, d, [s](uint32_t dv) { return L::f(dv, s); });
    }
};

KVZ_ISA_END
} // namespace kvzblit

#endif /* KVZ_GFX_BLIT_LOOPS_H */
