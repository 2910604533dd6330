/*
 * Rectangles of the alpha-channel step and of the keyed copy, and the
 * keyed copy along a rotscale row, in the forms of the kernel set (kvz_isa.h):
 * 128-bit vectors in the SSE2 set, 256-bit ones in the AVX2 set (rows
 * narrower than one of those take the 128-bit form).  The 256-bit forms
 * are templates over the unit, made only for a unit of 32 bytes (the
 * set's forms, at the end), so that the SSE2 set holds none of them.
 * Each gives, pixel for pixel, what its one-pixel step gives
 * (Alphachn32::px<false>, Copy<T, true>::px<false>).  The rows run top to
 * bottom (the draw walk hands over rows whose order equals the pixel
 * order).  The alpha-channel rows ask for the destination row after next
 * while a row is drawn, so that its blocks need not wait for their reads.
 */
#include "blit_loops.h"

namespace kvzblit {
KVZ_ISA_BEGIN

/* ------------------------------------------------------------------ */
/* Alpha-channel source                                                */
/* ------------------------------------------------------------------ */

/* Out of line also where the AVX2 form calls it for narrow rows, so that
 * it leaves the wide form's registers alone. */
__attribute__((noinline)) static void alphachn32_rows_128(const void *Sv, void *Dv, int w, int h, int sstep, int dstep)
{
    const uint32_t *S = (const uint32_t *)Sv;
    uint32_t *D = (uint32_t *)Dv;
    const Alphachn32 st;
    for (; h > 0; --h, S += sstep, D += dstep) {
        ask_for_row_after_next(D, h, (intptr_t)dstep * 4, w * 4);
        if (w >= 4) {
            px4_row<Alphachn32, false>(st, S, D, w);
            continue;
        }
        for (int i = 0; i < w; ++i) st.px<false>(S[i], D + i);
    }
}

/* Alphachn32::px4 on eight pixels of which some are neither clear nor
 * opaque.  The blend is lerp32x4's arithmetic on the even bytes and on
 * the odd bytes of each pixel, each in the low half of a 16-bit lane (no
 * unpacking: a lerp stays between its ends, so the halves join without
 * saturation), its weight the alpha byte shuffled into both halves of the
 * pixel (256 where opaque).  The alpha bytes enter it so that it yields
 * them directly: opaque lanes keep the source's 0xFF, clear lanes (weight
 * 0) the destination's, and the rest blend 0 with 0. */
template <class U>
static inline typename U::V alphachn32_mixed8(typename U::V s, const uint32_t *D)
{
    using V = typename U::V;
    const V d = U::load(D);
    const V rgb = U::set32(0x00FFFFFF), even = U::set32(0x00FF00FF);
    const V a = U::srli32(s, 24);
    const V opaque = U::eq32(a, U::set32(255));
    const V clear = U::eq32(a, U::zero());
    const V alpha_words = _mm256_setr_epi32((int)0x80038003u, (int)0x80078007u, (int)0x800B800Bu, (int)0x800F800Fu,
                                            (int)0x80038003u, (int)0x80078007u, (int)0x800B800Bu, (int)0x800F800Fu);
    const V k2 = U::slli16(U::sub16(U::shuffle8(s, alpha_words), opaque), 1);
    const V to = U::srli16(U::and_(s, U::or_(opaque, rgb)), 8);
    const V uo = U::srli16(U::and_(d, U::or_(clear, rgb)), 8);
    const V te = U::and_(s, even), ue = U::and_(d, even);
    const V e = U::add16(ue, U::mulhi_s16(U::slli16(U::sub16(te, ue), 7), k2));
    const V o = U::add16(uo, U::mulhi_s16(U::slli16(U::sub16(to, uo), 7), k2));
    return U::or_(e, U::slli16(o, 8));
}

/* Alphachn32::px4 on eight pixels that are not all clear; D is read only
 * when some are not opaque. */
template <class U>
static inline typename U::V alphachn32_px8(typename U::V s, const uint32_t *D)
{
    return _mm256_testc_si256(s, U::set32((int)0xFF000000u)) ? s : alphachn32_mixed8<U>(s, D);
}

template <class U>
static inline bool alphachn32_keeps8(typename U::V s)
{
    /* every alpha byte 0 */
    return _mm256_testz_si256(s, U::set32((int)0xFF000000u));
}

/* Eight pixels at a time; the last w % 8 of a row go through one block of
 * eight overlapping the row's end, of which only they are written (each
 * result depends on its own source and destination, both still
 * unwritten).  Rows narrower than eight take the 128-bit form. */
template <class U>
static void alphachn32_rows_256(const void *Sv, void *Dv, int w, int h, int sstep, int dstep)
{
    using V = typename U::V;
    if (w < 8) {
        alphachn32_rows_128(Sv, Dv, w, h, sstep, dstep);
        return;
    }
    static const int32_t lanes[15] = {0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1};
    const uint32_t *S = (const uint32_t *)Sv;
    uint32_t *D = (uint32_t *)Dv;
    for (; h > 0; --h, S += sstep, D += dstep) {
        ask_for_row_after_next(D, h, (intptr_t)dstep * 4, w * 4);
        int i = 0;
        for (; i + 8 <= w; i += 8) {
            const V s = U::load(S + i);
            if (!alphachn32_keeps8<U>(s)) U::store(D + i, alphachn32_px8<U>(s, D + i));
        }
        if (i < w) {
            const V mask = U::load(lanes + (w - i - 1));
            const V s = U::load(S + w - 8);
            if (!alphachn32_keeps8<U>(U::and_(s, mask))) {
                const V d = U::load(D + w - 8);
                const V v = alphachn32_px8<U>(s, D + w - 8);
                U::store(D + w - 8, U::sel(mask, v, d));
            }
        }
    }
}

/* ------------------------------------------------------------------ */
/* Keyed copy                                                          */
/* ------------------------------------------------------------------ */

/* A block of a vector's pixels is read from the source and the
 * destination, the source's zero lanes are found with one compare and the
 * destination is written where they are, the source elsewhere (a
 * transparent pixel gets its own value back). */
template <class U, class T>
static inline typename U::V keyed_block(typename U::V s, typename U::V d)
{
    return U::sel(eq_of<U, T>(s, U::zero()), d, s);
}

/* Rows of K whole blocks (K = 0: as many as fit, counted) and, with Tail,
 * one block ending at the row's end.  That last block is read before the
 * row is written: where it overlaps the blocks before it, it then yields
 * what they wrote (the same source over the same destination) and writes
 * it again, so no mask is needed and no read waits for a write.  Each
 * result is a function of its own source and destination pixels, which no
 * earlier write of the row changes (the walk hands over no destination
 * row starting inside its source row, ahead of it). */
template <class U, class T, int K, bool Tail>
static inline void keyed_blocks(const T *S, T *D, int w, int h, int sstep, int dstep)
{
    constexpr int n = U::bytes / sizeof(T);
    const int k = w - n, whole = (K ? K : w / n) * n;
    for (; h > 0; --h, S += sstep, D += dstep) {
        typename U::V s_end, d_end;
        if constexpr (Tail) s_end = U::load(S + k), d_end = U::load(D + k);
#pragma GCC unroll 4
        for (int i = 0; i < whole; i += n) {
            typename U::V s = U::load(S + i);
            held(s);
            U::store(D + i, keyed_block<U, T>(s, U::load(D + i)));
        }
        if constexpr (Tail) U::store(D + k, keyed_block<U, T>(s_end, d_end));
    }
}

template <class U, class T, int K>
static inline void keyed_blocks_of(bool tail, const T *S, T *D, int w, int h, int sstep, int dstep)
{
    if (tail) keyed_blocks<U, T, K, true>(S, D, w, h, sstep, dstep);
    else keyed_blocks<U, T, K, false>(S, D, w, h, sstep, dstep);
}

/* Rows of w >= n pixels: one to four whole blocks a row, the loop
 * unrolled, are the small sprites' widths. */
template <class U, class T>
static inline void keyed_rows_on(const T *S, T *D, int w, int h, int sstep, int dstep)
{
    constexpr int n = U::bytes / sizeof(T);
    const bool tail = w % n != 0;
    switch (w / n) {
    case 1: return keyed_blocks_of<U, T, 1>(tail, S, D, w, h, sstep, dstep);
    case 2: return keyed_blocks_of<U, T, 2>(tail, S, D, w, h, sstep, dstep);
    case 3: return keyed_blocks_of<U, T, 3>(tail, S, D, w, h, sstep, dstep);
    case 4: return keyed_blocks_of<U, T, 4>(tail, S, D, w, h, sstep, dstep);
    default: return keyed_blocks_of<U, T, 0>(tail, S, D, w, h, sstep, dstep);
    }
}

template <class T>
static void keyed_rows_128(const void *Sv, void *Dv, int w, int h, int sstep, int dstep)
{
    const T *S = (const T *)Sv;
    T *D = (T *)Dv;
    if (w >= (int)(16 / sizeof(T))) {
        keyed_rows_on<U128, T>(S, D, w, h, sstep, dstep);
        return;
    }
    for (; h > 0; --h, S += sstep, D += dstep)
        for (int i = 0; i < w; ++i) D[i] = S[i] ? S[i] : D[i];
}

/* As keyed_rows_128, 32 bytes a block; rows narrower than a block take
 * the 128-bit form. */
template <class U, class T>
__attribute__((flatten)) static void keyed_rows_256(const void *Sv, void *Dv, int w, int h, int sstep, int dstep)
{
    if (w >= (int)(U::bytes / sizeof(T))) keyed_rows_on<U, T>((const T *)Sv, (T *)Dv, w, h, sstep, dstep);
    else keyed_rows_128<T>(Sv, Dv, w, h, sstep, dstep);
}

/* ------------------------------------------------------------------ */
/* Keyed copy along a rotscale row                                     */
/* ------------------------------------------------------------------ */

static inline int keyed_rotscale32_128(const uint32_t *S, int sw, uint32_t *D, int w, uint32_t &u, uint32_t &v,
                                       uint32_t du, uint32_t dv)
{
    return rotscale_px4(Copy<uint32_t, true>(), S, sw, D, w, u, v, du, dv);
}

/* Eight samples of a keyed rotscale row at positions Pu, Pv (lanes): their
 * indices formed as in sample_index4 and taken lane by lane (the compiler
 * turns the array into extracts, measured faster here than a store and
 * eight loads, and than a gather), the source words put into the lanes one
 * by one.  With Packed every index is below 65536: they are packed two to
 * a 32-bit word first, so that half as many words move from the vector
 * unit to the address registers, which bounds this loop here. */
template <class U, bool Packed>
static inline typename U::V keyed_samples8(const uint32_t *S, typename U::V Pu, typename U::V Pv, typename U::V one_sw)
{
    using V = typename U::V;
    const V idx = U::madd16(U::or_(U::srli32(Pu, 16), U::and_(Pv, U::set32((int)0xFFFF0000u))), one_sw);
    alignas(32) uint32_t at[8];
    if constexpr (Packed) {
        /* lanes 0-3 and 4-7 as 16-bit words, pairs in each 128-bit half */
        const V p = _mm256_packus_epi32(idx, idx);
        const __m128i lo = _mm256_castsi256_si128(p), hi = _mm256_extracti128_si256(p, 1);
        const uint32_t w01 = (uint32_t)_mm_cvtsi128_si32(lo), w23 = (uint32_t)_mm_extract_epi32(lo, 1);
        const uint32_t w45 = (uint32_t)_mm_cvtsi128_si32(hi), w67 = (uint32_t)_mm_extract_epi32(hi, 1);
        at[0] = w01 & 0xFFFF, at[1] = w01 >> 16, at[2] = w23 & 0xFFFF, at[3] = w23 >> 16;
        at[4] = w45 & 0xFFFF, at[5] = w45 >> 16, at[6] = w67 & 0xFFFF, at[7] = w67 >> 16;
    } else {
        U::store_aligned(at, idx);
    }
    __m128i a = _mm_cvtsi32_si128((int)S[at[0]]);
    __m128i b = _mm_cvtsi32_si128((int)S[at[4]]);
    a = _mm_insert_epi32(a, (int)S[at[1]], 1);
    b = _mm_insert_epi32(b, (int)S[at[5]], 1);
    a = _mm_insert_epi32(a, (int)S[at[2]], 2);
    b = _mm_insert_epi32(b, (int)S[at[6]], 2);
    a = _mm_insert_epi32(a, (int)S[at[3]], 3);
    b = _mm_insert_epi32(b, (int)S[at[7]], 3);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
}

/* Eight samples a step; a row of eight or more whose width is not a
 * multiple of eight ends with one block of eight overlapping its end.
 * That block is sampled and its destination read before the row is
 * written: where it overlaps the blocks before it, it yields what they
 * wrote (the same samples over the same destination pixels), and its
 * read does not wait for their writes. */
template <class U, bool Packed>
static void keyed_rotscale32_rows(const uint32_t *S, int sw, uint32_t *D, int w, uint32_t u, uint32_t v, uint32_t du,
                                  uint32_t dv)
{
    using V = typename U::V;
    const V k = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const V Pu0 = U::add32(U::set32((int)u), _mm256_mullo_epi32(k, U::set32((int)du)));
    const V Pv0 = U::add32(U::set32((int)v), _mm256_mullo_epi32(k, U::set32((int)dv)));
    const V dPu = U::set32((int)(8 * du)), dPv = U::set32((int)(8 * dv));
    const V one_sw = U::set32((int)(((uint32_t)sw << 16) | 1u));
    const uint32_t back = (uint32_t)(w - 8);
    const bool tail = (w & 7) != 0;
    V s_end = U::zero(), d_end = s_end;
    if (tail) {
        s_end = keyed_samples8<U, Packed>(S, U::add32(Pu0, U::set32((int)(back * du))),
                                          U::add32(Pv0, U::set32((int)(back * dv))), one_sw);
        d_end = U::load(D + back);
    }
    V Pu = Pu0, Pv = Pv0;
    for (int i = 0; i + 8 <= w; i += 8) {
        const V s = keyed_samples8<U, Packed>(S, Pu, Pv, one_sw);
        U::store(D + i, keyed_block<U, uint32_t>(s, U::load(D + i)));
        Pu = U::add32(Pu, dPu);
        Pv = U::add32(Pv, dPv);
    }
    if (tail) U::store(D + back, keyed_block<U, uint32_t>(s_end, d_end));
}

/* The row through the packed indices where its samples' indices are all
 * below 65536: the samples' rows and columns each move one way along the
 * row, so that none of its indices passes the last row's greatest row
 * and greatest column of its ends. */
template <class U>
static int keyed_rotscale32_256(const uint32_t *S, int sw, uint32_t *D, int w, uint32_t &u, uint32_t &v, uint32_t du,
                               uint32_t dv)
{
    if (w < 8) return 0;
    const uint32_t ue = u + (uint32_t)(w - 1) * du, ve = v + (uint32_t)(w - 1) * dv;
    const uint32_t col = ((u > ue ? u : ue) >> 16), row = ((v > ve ? v : ve) >> 16);
    if (row * (uint32_t)sw + col < 65536) keyed_rotscale32_rows<U, true>(S, sw, D, w, u, v, du, dv);
    else keyed_rotscale32_rows<U, false>(S, sw, D, w, u, v, du, dv);
    u += (uint32_t)w * du;
    v += (uint32_t)w * dv;
    return w;
}

/* ------------------------------------------------------------------ */
/* The set's forms                                                     */
/* ------------------------------------------------------------------ */

/* The forms over unit U: the 256-bit ones where U is 32 bytes wide, else
 * the 128-bit ones. */
struct Forms {
    RowsFn alphachn32_rows;
    RowsFn keyed_rows[3];
    RotscaleFn keyed_rotscale32;
};
template <class U>
constexpr Forms forms_over()
{
    if constexpr (U::bytes == 32)
        return {alphachn32_rows_256<U>,
                {keyed_rows_256<U, uint8_t>, keyed_rows_256<U, uint16_t>, keyed_rows_256<U, uint32_t>},
                keyed_rotscale32_256<U>};
    else
        return {alphachn32_rows_128,
                {keyed_rows_128<uint8_t>, keyed_rows_128<uint16_t>, keyed_rows_128<uint32_t>},
                keyed_rotscale32_128};
}

/* The set's, over its widest unit; constants, so that nothing of either
 * set runs as the module loads. */
constexpr Forms kForms = forms_over<UWide>();
const RowsFn alphachn32_rows = kForms.alphachn32_rows;
const RowsFn keyed_rows[3] = {kForms.keyed_rows[0], kForms.keyed_rows[1], kForms.keyed_rows[2]};
const RotscaleFn keyed_rotscale32 = kForms.keyed_rotscale32;

KVZ_ISA_END
} // namespace kvzblit
