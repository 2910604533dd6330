/*
 * The MMX loop frame: how a member walks the clipped rectangle (rows or
 * bands) or the tiled region, cuts a row into blocks of eight, a block of
 * four and single pixels, reads a mirrored source, applies the colour key
 * to a block, and leaves the MMX state at the end.  A member is one walk
 * over one pixel operation:
 *
 *   struct SomeOp {
 *       SomeOp();                        // loads its operands (per call)
 *       __m64 operator()(__m64 s, __m64 d) const;   // one 64-bit block
 *   };
 *
 * where s holds source pixels and d the destination pixels at the same
 * places (the lowest address in the lowest element); the result is the
 * block to write.  A single pixel goes through the same operation alone in
 * the lowest element, zeros in the others.  The colour key is the frame's:
 * where a source element is 0 the destination element stays.
 *
 * Every value the frame keeps (width split, row steps, operands) is local
 * to the call: nothing carries from one call to the next and the blit and
 * tile state are only read.
 */
#ifndef KVZ_GFX_MMX_LOOPS_H
#define KVZ_GFX_MMX_LOOPS_H

#include <stdint.h>
#include <string.h>

#include "blit.h"
#include "blit_env.h"
#include "../../vector_mmx.h"

namespace kvzmmx {

using kvzblit::blt_alpha;
using kvzblit::blt_flags;
using kvzblit::blt_h;
using kvzblit::blt_w;
using kvzblit::dst;
using kvzblit::dst_inc;
using kvzblit::dst_x;
using kvzblit::dst_y;
using kvzblit::src;
using kvzblit::src_inc;
using kvzblit::src_x;
using kvzblit::src_y;

/* All-ones elements where v is 0, at the pixel's element width. */
template <class P>
static inline __m64 zero_mask(__m64 v)
{
    return lanes_eq<P>(v, _mm_setzero_si64());
}

/* The source word of destination pixels [k*L, k*L + L) of a block, L the
 * pixels of a 64-bit word; mirrored: read leftwards from S. */
template <class P, bool Mirror>
static inline __m64 source_word(const P *S, int k)
{
    constexpr int L = 8 / sizeof(P);
    if constexpr (!Mirror) {
        return load64(S + k * L);
    } else if constexpr (sizeof(P) == 1) {
        uint32_t lo, hi;
        memcpy(&lo, S - k * 8 - 3, 4);
        memcpy(&hi, S - k * 8 - 7, 4);
        return _mm_set_pi32((int)__builtin_bswap32(hi), (int)__builtin_bswap32(lo));
    } else if constexpr (sizeof(P) == 2) {
        const P *s = S - k * 4;
        return _mm_set_pi16((short)s[-3], (short)s[-2], (short)s[-1], (short)s[0]);
    } else {
        const P *s = S - k * 2;
        return _mm_set_pi32((int)s[-1], (int)s[0]);
    }
}

/* N pixels (8 or 4) at S, D through op; for four 8-bit pixels one 32-bit
 * transfer. */
template <int N, bool Key, bool Mirror, class P, class Op>
static inline void block(const Op &op, const P *S, P *D)
{
    if constexpr (sizeof(P) == 1 && N == 4) {
        __m64 s;
        if constexpr (Mirror) {
            uint32_t w;
            memcpy(&w, S - 3, 4);
            s = _mm_cvtsi32_si64((int)__builtin_bswap32(w));
        } else {
            s = load32(S);
        }
        const __m64 d = load32(D);
        __m64 r = op(s, d);
        if constexpr (Key) r = sel(zero_mask<P>(s), d, r);
        store32(D, r);
    } else {
        constexpr int L = 8 / sizeof(P);
        for (int k = 0; k < N / L; ++k) {
            const __m64 s = source_word<P, Mirror>(S, k);
            const __m64 d = load64(D + k * L);
            __m64 r = op(s, d);
            if constexpr (Key) r = sel(zero_mask<P>(s), d, r);
            store64(D + k * L, r);
        }
    }
}

/* One pixel through op, alone in the lowest element; a keyed source 0 is
 * skipped. */
template <bool Key, class P, class Op>
static inline void single(const Op &op, P s, P *D)
{
    if (Key && s == 0) return;
    const __m64 r = op(_mm_cvtsi32_si64((int)s), _mm_cvtsi32_si64((int)*D));
    *D = (P)(uint32_t)_mm_cvtsi64_si32(r);
}

/* First source and destination pixel of a draw. */
template <class P>
static inline const P *draw_source() { return (const P *)src->data + src_y * src->width + src_x; }
template <class P>
static inline P *draw_destination() { return (P *)dst->data + dst_y * dst->width + dst_x; }

/* Row walk: per row blt_w >> 3 blocks of eight, one block of four when bit
 * 2 of blt_w is set, then blt_w & 3 single pixels. */
template <bool Key, bool Mirror, class P, class Op>
static inline void rows(const Op &op, const P *S, P *D)
{
    const int w = blt_w, eights = w >> 3, four = w & 4, ones = w & 3;
    const int sinc = src_inc, dinc = dst_inc;
    constexpr int step = Mirror ? -1 : 1;
    for (int j = blt_h; j > 0; --j) {
        for (int b = eights; b > 0; --b) {
            block<8, Key, Mirror>(op, S, D);
            S += 8 * step;
            D += 8;
        }
        if (four) {
            block<4, Key, Mirror>(op, S, D);
            S += 4 * step;
            D += 4;
        }
        for (int i = 0; i < ones; ++i) {
            single<Key>(op, *S, D);
            S += step;
            D += 1;
        }
        S += sinc;
        D += dinc;
    }
}

template <bool Key, class P, class Op>
void draw_rows()
{
    const Op op;
    if (blt_flags & 1) rows<Key, true>(op, draw_source<P>(), draw_destination<P>());
    else rows<Key, false>(op, draw_source<P>(), draw_destination<P>());
    _mm_empty();
}

/* Band walk: each pass runs one kind of block down all rows: the blocks of
 * eight, then the block of four, then the last blt_w & 3 columns pixel by
 * pixel. */
template <bool Key, bool Mirror, class P, class Op>
static inline void bands(const Op &op, const P *S0, P *D0)
{
    const int w = blt_w, h = blt_h, eights = w >> 3, ones = w & 3;
    constexpr int step = Mirror ? -1 : 1;
    const int srow = step * w + src_inc, drow = w + dst_inc;
    if (eights) {
        const P *S = S0;
        P *D = D0;
        for (int j = h; j > 0; --j) {
            for (int b = 0; b < eights; ++b) block<8, Key, Mirror>(op, S + step * 8 * b, D + 8 * b);
            S += srow;
            D += drow;
        }
    }
    if (w & 4) {
        const int c = 8 * eights;
        const P *S = S0 + step * c;
        P *D = D0 + c;
        for (int j = h; j > 0; --j) {
            block<4, Key, Mirror>(op, S, D);
            S += srow;
            D += drow;
        }
    }
    if (ones) {
        const int c = w - ones;
        const P *S = S0 + step * c;
        P *D = D0 + c;
        for (int j = h; j > 0; --j) {
            for (int i = 0; i < ones; ++i) single<Key>(op, S[step * i], D + i);
            S += srow;
            D += drow;
        }
    }
}

template <bool Key, class P, class Op>
void draw_bands()
{
    const Op op;
    if (blt_flags & 1) bands<Key, true>(op, draw_source<P>(), draw_destination<P>());
    else bands<Key, false>(op, draw_source<P>(), draw_destination<P>());
    _mm_empty();
}

/* Tile walk: per destination row, runs of the source row from tile_sx and
 * then from column 0, in blocks (8 pixels at 8 bits, 4 at 16 and 32) while
 * the run holds one, else pixel by pixel; after tile_ly rows the source
 * starts again at row 0. */
template <bool Key, class P, class Op>
void tile_rows()
{
    using namespace kvzblit;
    const Op op;
    constexpr int B = sizeof(P) == 1 ? 8 : 4;
    const int sw = src->width, dw = dst->width;
    const int tw = tile_w, mw = tile_mw, mh = tile_mh, lx = tile_lx;
    P *D = (P *)dst->data + tile_y * dw + tile_x;
    const P *R = (const P *)src->data + tile_sy * sw + tile_sx;
    const P *const top = (const P *)src->data + tile_sx;
    int ly = tile_ly;
    for (int j = tile_h; j > 0; --j) {
        const P *S = R;
        int left = tw, run = lx;
        for (;;) {
            if (run >= B) {
                block<B, Key, false>(op, S, D);
                S += B;
                D += B;
                left -= B;
                run -= B;
            } else {
                single<Key>(op, *S, D);
                S += 1;
                D += 1;
                left -= 1;
                run -= 1;
            }
            if (left == 0) break;
            if (run == 0) {
                S -= mw;
                run = mw < left ? mw : left;
            }
        }
        D += dw - tw;
        if (--ly == 0) {
            R = top;
            ly = mh;
        } else {
            R += sw;
        }
    }
    _mm_empty();
}

/* ------------------------------------------------------------------ */
/* Pixel operations                                                    */
/* ------------------------------------------------------------------ */

/* The source itself. */
struct CopyOp {
    __m64 operator()(__m64 s, __m64) const { return s; }
};

/* The fields of four RGB565 pixels, each in the low bits of its element:
 * red 0..31, green 0..63, blue 0..31. */
struct Fields565 {
    __m64 r, g, b;
};
static inline Fields565 split565(__m64 v)
{
    return {_mm_srli_pi16(v, 11), _mm_and_si64(_mm_srli_pi16(v, 5), _mm_set1_pi16(0x003F)),
            _mm_and_si64(v, _mm_set1_pi16(0x001F))};
}
/* The fields packed again; each must lie within its width. */
static inline __m64 join565(__m64 r, __m64 g, __m64 b)
{
    return _mm_or_si64(_mm_or_si64(_mm_slli_pi16(r, 11), _mm_slli_pi16(g, 5)), b);
}

/* 16-bit global alpha: per RGB565 field d + (((x - d) * alpha) >> 8) on
 * signed 16-bit elements (the product fits: |x - d| <= 63, alpha <= 254),
 * the shift arithmetic.  The plain loops divide by 255 rounding toward
 * zero, so each field is theirs or one lower. */
struct AlphaMix16 {
    const __m64 a = _mm_set1_pi16((short)(blt_alpha & 0xFFFF));

    /* One field toward its target. */
    __m64 field(__m64 fx, __m64 fd) const
    {
        return _mm_add_pi16(fd, _mm_srai_pi16(_mm_mullo_pi16(_mm_sub_pi16(fx, fd), a), 8));
    }
    /* Split fields toward split targets. */
    __m64 mix(const Fields565 &x, const Fields565 &d) const
    {
        return join565(field(x.r, d.r), field(x.g, d.g), field(x.b, d.b));
    }
    __m64 mix(__m64 x, __m64 d) const { return mix(split565(x), split565(d)); }
    __m64 operator()(__m64 s, __m64 d) const { return mix(s, d); }
};

/* A per-field operation F::f(s, d, max, bits) on the split fields (red and
 * blue: max 31, 5 bits; green: 63, 6 bits). */
template <class F>
struct FieldOp16 {
    const __m64 m5 = _mm_set1_pi16(0x001F), m6 = _mm_set1_pi16(0x003F);
    __m64 operator()(__m64 s, __m64 d) const
    {
        const Fields565 x = split565(s), y = split565(d);
        return join565(F::f(x.r, y.r, m5, 5), F::f(x.g, y.g, m6, 6), F::f(x.b, y.b, m5, 5));
    }
};

/* An operation's pixel blended into the destination by the global
 * alpha. */
template <class L>
struct AlphaOp16 : AlphaMix16 {
    const L l{};
    __m64 operator()(__m64 s, __m64 d) const { return mix(l(s, d), d); }
};

} // namespace kvzmmx

#endif /* KVZ_GFX_MMX_LOOPS_H */
