/*
 * The walks, each a template over a pixel step: the drawn rectangle
 * (draw_walk), the tile (tile_walk), a scaled row (scale_walk) and a
 * rotated or scaled row (rotscale_walk); and the row forms they hand whole
 * rows to: vectors of pixels through a step's px4 or px8, on the set's
 * widest unit where the step has a form for it, the copy of a rectangle
 * whose memory lies apart from its source's, and the rotscale row's
 * samples gathered a vector at a time.
 */
#ifndef KVZ_GFX_BLIT_WALKS_H
#define KVZ_GFX_BLIT_WALKS_H

#include <stdint.h>
#include <string.h>

#include "blit.h"
#include "blit_pixel_math.h"
#include "blit_row_forms.h"

namespace kvzblit {

KVZ_ISA_BEGIN

/* ------------------------------------------------------------------ */
/* Walks                                                               */
/* ------------------------------------------------------------------ */

/* From kLanes + n - 1: the last n (1..3) of four lanes set. */
static const int32_t kLanes[6] = {0, 0, 0, -1, -1, -1};

static inline __m128i select4(__m128i mask, __m128i a, __m128i b);

/* The step's four-pixel form for the destination's copy; on U256 (steps
 * with px4_units or px4_alpha_units, in the AVX2 set) eight pixels. */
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
    const __m128i s = U128::load(S);
    if (st.keeps4(s)) return;
    const __m128i d = U128::load(D);
    U128::store(D, select4(mask, px4_of<A>(st, s, D), d));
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
void px4_row_wide(const St st, const uint32_t *S, uint32_t *D, int w);
template <class St, bool A = false>
static inline void px4_row(const St &st, const uint32_t *S, uint32_t *D, int w)
{
    if constexpr (UWide::bytes == 32 && (A ? St::px4_alpha_units : St::px4_units)) {
        if (w >= 8) {
            px4_row_wide<St, A>(st, S, D, w);
            return;
        }
    }
    int i = 0;
    for (; i + 4 <= w; i += 4) {
        const __m128i s = U128::load(S + i);
        if (!st.keeps4(s)) U128::store(D + i, px4_of<A>(st, s, D + i));
    }
    if (i < w) px4_at<St, A>(st, S + w - 4, D + w - 4, U128::load(kLanes + (w - i - 1)));
}
/* px4_row of a step with px4_units (A false) or px4_alpha_units (A
 * true), eight pixels at a time on U256 (w >= 8).  Both give a block that
 * keeps4 would pass over its own values back, so the last block needs no
 * such test; px4 blocks go without it, px4_alpha blocks skip it. */
template <class St, bool A>
__attribute__((flatten)) void px4_row_wide(const St st, const uint32_t *S, uint32_t *D, int w)
{
    using U = UWide;
    int i = 0;
    for (; i + 8 <= w; i += 8) {
        const U::V s = U::load(S + i);
        if constexpr (A)
            if (st.template keeps4<U>(s)) continue;
        U::store(D + i, px4_of<A, U>(st, s, D + i));
    }
    if (i < w) {
        static const int32_t lanes[15] = {0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1};
        const int k = w - 8;
        const U::V m = U::load(lanes + (w - i - 1)), d = U::load(D + k);
        U::store(D + k, U::sel(m, px4_of<A, U>(st, U::load(S + k), D + k), d));
    }
}

/* A row of w >= n RGB565 pixels (n = the unit's lanes) through f's
 * px8<U>(s, d) (a vector of source and destination pixels in, their new
 * values out), a vector at a time; the last pixels go through one vector
 * overlapping the row, whose lanes before them keep the values just
 * written. */
template <class U, class F>
static inline void px8_row16_whole(const F &f, const uint16_t *S, uint16_t *D, int w)
{
    constexpr int n = U::bytes / 2;
    int i = 0;
    for (; i + n <= w; i += n) {
        typename U::V s = U::load(S + i), d = U::load(D + i);
        held(s);
        held(d);
        U::store(D + i, f.template px8<U>(s, d));
    }
    if (i == w) return;
    /* lanes 0 .. i - k - 1 of the vector at k are done */
    static const int16_t done[32] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    const int k = w - n;
    const typename U::V m = U::load(done + 16 - (i - k)), d = U::load(D + k);
    U::store(D + k, U::sel(m, d, f.template px8<U>(U::load(S + k), d)));
}
/* A row of w >= 1 RGB565 pixels through the step's px8<U> (rows under a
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
    px8_row16_whole<U>(st, S, D, w);
}
template <class St>
__attribute__((flatten)) void px8_row16_wide(const St st, const uint16_t *S, uint16_t *D, int w)
{
    px8_row16_on<UWide>(st, S, D, w);
}
/* px8_row16_on on the set's widest unit */
template <class St>
static inline void px8_row16(const St &st, const uint16_t *S, uint16_t *D, int w)
{
    if constexpr (UWide::bytes == 32) px8_row16_wide(st, S, D, w);
    else px8_row16_on<U128>(st, S, D, w);
}

/* The step as px8_rect16_on uses it on unit U: what its wide_form()
 * sets up once a call for the 256-bit unit (its constants in that unit's
 * registers), else the step itself. */
template <class U, class St>
static inline decltype(auto) unit_form(const St &st)
{
    if constexpr (U::bytes == 32 && St::has_wide_form) return st.template wide_form<U>();
    else return (st);
}

/* h rows of px8_row16_on, sstep and dstep pixels apart, in one call: the
 * step's constants are set up once, not once a row.  Each row asks for
 * the destination row after next, as the walk's rows do. */
template <class U, class St>
static inline void px8_rect16_on(const St &st, const uint16_t *S, uint16_t *D, int w, int h, int sstep, int dstep)
{
    if (w < U::bytes / 2) {
        for (; h > 0; --h, S += sstep, D += dstep) {
            ask_for_row_after_next(D, h, (intptr_t)dstep * 2, w * 2);
            px8_row16_on<U>(st, S, D, w);
        }
        return;
    }
    const auto &f = unit_form<U>(st);
    for (; h > 0; --h, S += sstep, D += dstep) {
        ask_for_row_after_next(D, h, (intptr_t)dstep * 2, w * 2);
        px8_row16_whole<U>(f, S, D, w);
    }
}
template <class St>
__attribute__((flatten)) void px8_rect16_wide(const St st, const uint16_t *S, uint16_t *D, int w, int h, int sstep,
                                              int dstep)
{
    px8_rect16_on<UWide>(st, S, D, w, h, sstep, dstep);
}
template <class St>
static inline void px8_rect16(const St &st, const uint16_t *S, uint16_t *D, int w, int h, int sstep, int dstep)
{
    if constexpr (UWide::bytes == 32) px8_rect16_wide(st, S, D, w, h, sstep, dstep);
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

/* h rows of w >= 4 pixels copied from S to D (rows sstep and dstep
 * pixels apart, the two rectangles apart), every store but each row's
 * first and last aligned to the destination: a store across two cache
 * lines costs two. */
template <class U>
static inline void copy_rect32_on(const uint32_t *S, uint32_t *D, int w, int h, int sstep, int dstep)
{
    constexpr int n = U::bytes / 4;
    for (; h > 0; --h, S += sstep, D += dstep) {
        U::store(D, U::load(S));
        int i = (int)((U::bytes - ((uintptr_t)D & (U::bytes - 1))) & (U::bytes - 1)) / 4;
        for (; i + n <= w; i += n) U::store_aligned(D + i, U::load(S + i));
        if (i < w) U::store(D + w - n, U::load(S + w - n));
    }
}
static __attribute__((flatten)) void copy_rect32_wide(const uint32_t *S, uint32_t *D, int w, int h, int sstep,
                                                      int dstep)
{
    copy_rect32_on<UWide>(S, D, w, h, sstep, dstep);
}
static inline void copy_rect32(const uint32_t *S, uint32_t *D, int w, int h, int sstep, int dstep)
{
    if (UWide::bytes == 32 && w >= 8) copy_rect32_wide(S, D, w, h, sstep, dstep);
    else copy_rect32_on<U128>(S, D, w, h, sstep, dstep);
}

template <class St, bool A, bool M>
static inline void draw_rows(const St &st, const typename St::P *S, typename St::P *D)
{
    const int w = blt_w, sinc = src_inc, dinc = dst_inc;
    if constexpr (St::row_copy_alpha && A && !M) {
        if (w >= 4 && ((uintptr_t)D & 3) == 0 && rects_apart(S, D, w, blt_h, sinc, dinc)) {
            copy_rect32(S, D, w, blt_h, w + sinc, w + dinc);
            return;
        }
    }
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
    return _mm_unpacklo_epi64(U128::lo32(a, b), U128::lo32(c, d));
}

/* The pixel indices (v >> 16) * sw + (u >> 16) of four samples at 16.16
 * positions u, v (lanes): both integer parts and sw below 32768, so that
 * one 16-bit multiply-add forms them (u's part in the low half of a lane,
 * v's in the high, against 1 and sw). */
static inline __m128i sample_index4(__m128i u, __m128i v, __m128i one_sw)
{
    return U128::madd16(U128::or_(U128::srli32(u, 16), U128::and_(v, U128::set32((int)0xFFFF0000u))), one_sw);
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
    const __m128i dU = U128::set32((int)(4 * du)), dV = U128::set32((int)(4 * dv));
    const __m128i one_sw = U128::set32((int)(((uint32_t)sw << 16) | 1u));
    int i = 0;
    for (; i + 4 <= w; i += 4) {
        const __m128i sp = gather4(S, sample_index4(U, V, one_sw));
        if (!st.keeps4(sp)) U128::store(D + i, st.px4(sp, D + i));
        U = U128::add32(U, dU);
        V = U128::add32(V, dV);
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
                if (w - i >= 4) i += rotscale_px4<St>(st, S, sw, D + i, w - i, u, v, du, dv);
            } else {
                for (; i + 4 <= w; i += 4) {
                    const uint32_t u1 = u + du, u2 = u1 + du, u3 = u2 + du;
                    const uint32_t v1 = v + dv, v2 = v1 + dv, v3 = v2 + dv;
                    const __m128i sp = _mm_set_epi32((int)S[((int32_t)v3 >> 16) * sw + ((int32_t)u3 >> 16)],
                                                     (int)S[((int32_t)v2 >> 16) * sw + ((int32_t)u2 >> 16)],
                                                     (int)S[((int32_t)v1 >> 16) * sw + ((int32_t)u1 >> 16)],
                                                     (int)S[((int32_t)v >> 16) * sw + ((int32_t)u >> 16)]);
                    if (!st.keeps4(sp)) U128::store(D + i, st.px4(sp, D + i));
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

KVZ_ISA_END
} // namespace kvzblit

#endif /* KVZ_GFX_BLIT_WALKS_H */
