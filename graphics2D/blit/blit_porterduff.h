/*
 * Porter-Duff compositing (src, dstoversrc to srcxordst): source, destination-over,
 * source-in, destination-in, source-out, destination-out, source-atop,
 * destination-atop, clear and xor.
 *
 * One step per operator, a template over the pixel type and the variant:
 *   Plain     no global alpha, source without alpha channel (8, 16, 32 bits)
 *   Global    global alpha below 255 (16, 32 bits)
 *   Chn       32-bit source with alpha channel, weight e = sA
 *   GlobalChn both, weight e = floor(alpha * sA / 255)
 * At 32 bits px<true> is the rule for a destination with an alpha channel
 * (straight colour, alpha in the top byte), px<false> the one for a
 * destination without (colour only; where a weight below 255 applies, the
 * colour that survives is premultiplied and the top byte written 0).  At 8
 * and 16 bits, and at 32 bits without destination alpha, a pixel is empty
 * when its whole value is 0.
 *
 * Every product x * y / 255 (rounded down) is FX_alpha32_table[x][y] and
 * every un-premultiply 255 * p / a is FX_compositing32_table[p][a]; at 16
 * bits the rows FX_alpha16_tablep0 / tablep255 / tablep give the per-channel
 * products.  So each result is exact to those tables' rounding.
 */
#ifndef KVZ_GFX_BLIT_PORTERDUFF_H
#define KVZ_GFX_BLIT_PORTERDUFF_H

#include "blit_family.h"

namespace kvzblit {
KVZ_ISA_BEGIN
namespace pd {

enum Var { Plain, Global, Chn, GlobalChn };

/* ------------------------------------------------------------------ */
/* Channel helpers                                                     */
/* ------------------------------------------------------------------ */

static inline uint32_t pack(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

/* x * y / 255 rounded down */
static inline uint32_t mul(uint32_t x, uint32_t y) { return FX_alpha32_table[x * 256 + y]; }

/* each colour byte c of p becomes T[c]; top byte 0 */
static inline uint32_t map32(uint32_t p, const uint8_t *T)
{
    return pack(T[ch(p, 16)], T[ch(p, 8)], T[ch(p, 0)]);
}

/* each colour byte times e / 255; top byte 0 */
static inline uint32_t premul32(uint32_t p, uint32_t e) { return map32(p, FX_alpha32_table + e * 256); }

/* each RGB565 channel c of p becomes T[c] */
static inline uint16_t map16(uint32_t p, const uint8_t *T)
{
    return (uint16_t)((T[p >> 11] << 11) | (T[(p >> 5) & 63] << 5) | T[p & 31]);
}

/* each colour byte moves from s toward d by dA / 255 of the difference,
 * the step truncated toward zero; top byte 0 */
static inline uint32_t toward32(uint32_t s, uint32_t d, uint32_t dA)
{
    uint32_t v = 0;
    for (int sh = 0; sh <= 16; sh += 8) {
        const uint32_t sc = ch(s, sh), dc = ch(d, sh);
        v |= (dc >= sc ? sc + mul(dc - sc, dA) : sc - mul(sc - dc, dA)) << sh;
    }
    return v;
}

/* per colour byte s_c * ks / 255 + d_c * kd / 255, each product rounded
 * down; top byte 0 */
static inline uint32_t mix32(uint32_t s, uint32_t ks, uint32_t d, uint32_t kd)
{
    const uint8_t *S = FX_alpha32_table + ks * 256, *D = FX_alpha32_table + kd * 256;
    return pack(S[ch(s, 16)] + D[ch(d, 16)], S[ch(s, 8)] + D[ch(d, 8)], S[ch(s, 0)] + D[ch(d, 0)]);
}

/* Source of alpha e (1..255) drawn behind a destination of alpha dA
 * (0..254): alpha o = e + dA - e * dA / 255, colour
 * ((s_c * e / 255) * (255 - dA) / 255 + d_c * dA / 255) un-premultiplied
 * by o. */
static inline uint32_t behind32(uint32_t s, uint32_t d, uint32_t e)
{
    const uint32_t dA = d >> 24;
    const uint32_t o = e + dA - mul(e, dA);
    const uint8_t *E = FX_alpha32_table + e * 256, *K = FX_alpha32_table + (255 - dA) * 256,
                  *A = FX_alpha32_table + dA * 256, *U = FX_compositing32_table + o;
    uint32_t v = o << 24;
    for (int sh = 0; sh <= 16; sh += 8) v |= (uint32_t)U[(K[E[ch(s, sh)]] + A[ch(d, sh)]) * 256] << sh;
    return v;
}

/* Xor of a source of alpha as (1..255) and a destination of alpha dA, not
 * both 255: alpha o = as + dA - 2 * (as * dA / 255), colour
 * ((s_c * as / 255) * (255 - dA) / 255 + (d_c * dA / 255) * (255 - as) / 255)
 * un-premultiplied by o. */
static inline uint32_t xor32(uint32_t s, uint32_t d, uint32_t as)
{
    const uint32_t dA = d >> 24;
    const uint32_t o = as + dA - 2 * mul(as, dA);
    const uint8_t *S = FX_alpha32_table + as * 256, *KD = FX_alpha32_table + (255 - dA) * 256,
                  *A = FX_alpha32_table + dA * 256, *KS = FX_alpha32_table + (255 - as) * 256,
                  *U = FX_compositing32_table + o;
    uint32_t v = o << 24;
    for (int sh = 0; sh <= 16; sh += 8)
        v |= (uint32_t)U[(KD[S[ch(s, sh)]] + KS[A[ch(d, sh)]]) * 256] << sh;
    return v;
}

/* The vector helpers are written once for both units (blit_loops.h):
 * over U128 they take four pixels, over U256 eight, the same arithmetic
 * in each 128-bit half.  They inline into their step: out of line, their
 * vector arguments would pass through the stack. */
#define KVZ_PD_SIMD static inline __attribute__((always_inline))
#define KVZ_PD_UNIT template <class U = U128, class V = typename U::V>

/* x * y / 255 rounded down in each 16-bit lane, for x, y <= 255: with
 * t = x * y, (t * 0x8081) >> 23 equals t / 255 rounded down for every t
 * below 65536, so this is the table entry.
 *
 * The weights of a block (alphas and what is made of them, 0..255) are
 * held in both 16-bit lanes of their pixel's 32-bit lane: so they are
 * ready to scale two channels of the pixel at once, and the lane is 0
 * exactly when the weight is, and shifted left by 24 the weight placed as
 * an alpha byte. */
KVZ_PD_UNIT KVZ_PD_SIMD V mul4(V x, V y)
{
    return U::srli16(U::mulhi_u16(U::mullo16(x, y), U::set16((short)0x8081)), 7);
}

/* the weight of each pixel's alpha byte; 255 - weight */
KVZ_PD_UNIT KVZ_PD_SIMD V alpha4(V p) { return U::top_pair(p); }
KVZ_PD_UNIT KVZ_PD_SIMD V inv4(V k) { return U::sub16(U::set16(255), k); }
KVZ_PD_UNIT KVZ_PD_SIMD V colour4(V p) { return U::and_(p, U::set32(0x00FFFFFF)); }

/* mix32 of four pixels with per-pixel weights: the channels of each
 * half-vector's pixels in 16-bit lanes, the weights spread over their
 * pixel's lanes */
KVZ_PD_UNIT KVZ_PD_SIMD V mix4(V s, V KS, V d, V KD)
{
    const V z = U::zero();
    const V lo = U::add16(mul4<U>(U::lo8(s, z), U::lo32(KS, KS)), mul4<U>(U::lo8(d, z), U::lo32(KD, KD)));
    const V hi = U::add16(mul4<U>(U::hi8(s, z), U::hi32(KS, KS)), mul4<U>(U::hi8(d, z), U::hi32(KD, KD)));
    return colour4<U>(U::packus16(lo, hi));
}

/* The un-premultiply 255 * p / o rounded down (the table entry, for
 * 0 <= p <= o, 1 <= o <= 255) in single precision: p times
 * r = (255 + 1/512) / o, truncated.  The exact quotient is an integer q
 * or lies at least 1/o >= 1/255 below the next integer.  The extra 1/512
 * in r adds p / (512 o) <= 1/512 to it and the two roundings (each within
 * 2^-24 of a result below 256) move it by less than 2^-15: a fraction
 * stays below the next integer, while an integer q >= 1 gains
 * q / (512 * 255) > q * 2^-17, more than the roundings' 2 q * 2^-24 can
 * take away.  The tests check every pair on each unit. */
constexpr float kUnpremul = 255.0f + 1.0f / 512;
/* r of each pixel's weight o (0 taken as 1: the callers mask its lanes),
 * in the pixel's 32-bit lane */
template <class U = U128, class V = typename U::V, class F = typename U::F>
KVZ_PD_SIMD F unpre_r(V o)
{
    return U::divf(U::setf(kUnpremul), U::tof(U::srli32(U::max16(o, U::set16(1)), 16)));
}
/* p (32-bit lanes) un-premultiplied by the o of unpre_r */
template <class U = U128, class V = typename U::V, class F = typename U::F>
KVZ_PD_SIMD V unpre4(V p, F r)
{
    return U::trunc(U::mulf(U::tof(p), r));
}

/* Red and blue of four pixels in one vector of 16-bit lanes, green (with
 * the alpha byte, whose lane the callers drop) in another. */
KVZ_PD_UNIT KVZ_PD_SIMD V rb4(V p) { return U::and_(p, U::set32(0x00FF00FF)); }
KVZ_PD_UNIT KVZ_PD_SIMD V ga4(V p) { return U::and_(U::srli32(p, 8), U::set32(0x00FF00FF)); }

/* Each colour channel of sums held as rb4 and ga4 hold them (green's
 * upper lane ignored) un-premultiplied by the o of r; alpha byte 0. */
template <class U = U128, class V = typename U::V, class F = typename U::F>
KVZ_PD_SIMD V unpre_join4(V rb, V ga, F r)
{
    const V lo = U::set32(0xFFFF);
    const V red = unpre4<U>(U::srli32(rb, 16), r), green = unpre4<U>(U::and_(ga, lo), r),
            blue = unpre4<U>(U::and_(rb, lo), r);
    return U::or_(U::or_(U::slli32(red, 16), U::slli32(green, 8)), blue);
}

/* Per colour channel of four pixels: U(mul(mul(s_c, K1), K2) + mul(mul(d_c, K3), K4), o),
 * K4 left out (taken as 255) without D2; the alpha byte of the result is
 * 0. */
template <bool D2, class U = U128, class V = typename U::V>
KVZ_PD_SIMD V comp4(V s, V K1, V K2, V d, V K3, V K4, V o)
{
    V drb = mul4<U>(rb4<U>(d), K3), dga = mul4<U>(ga4<U>(d), K3);
    if constexpr (D2) {
        drb = mul4<U>(drb, K4);
        dga = mul4<U>(dga, K4);
    }
    const V rb = U::add16(mul4<U>(mul4<U>(rb4<U>(s), K1), K2), drb);
    const V ga = U::add16(mul4<U>(mul4<U>(ga4<U>(s), K1), K2), dga);
    return unpre_join4<U>(rb, ga, unpre_r<U>(o));
}

/* Per colour channel of four pixels: U(mul(s_c, k), o); alpha byte 0. */
KVZ_PD_UNIT KVZ_PD_SIMD V comp1_4(V s, V K, V o)
{
    return unpre_join4<U>(mul4<U>(rb4<U>(s), K), mul4<U>(ga4<U>(s), K), unpre_r<U>(o));
}

/* ------------------------------------------------------------------ */
/* Step base: the blit's weights, loaded once per call                 */
/* ------------------------------------------------------------------ */

/* Keeps: the step leaves the destination under a source pixel of weight
 * 0, so its alpha-channel forms pass over a block of such pixels
 * (keeps4) */
template <class T, int V, bool Keeps = false>
struct PdStep : StepBase<T, sizeof(T) == 4> {
    static_assert(sizeof(T) == 4 || V == Plain || (V == Global && sizeof(T) == 2), "variant of depth");
    const uint32_t a = (uint32_t)blt_alpha;
    const uint8_t *Tp = FX_alpha32_tablep;      /* alpha * c / 255 */
    const uint8_t *Tq = FX_alpha32_tablep255;   /* (255 - alpha) * c / 255 */
    const uint8_t *N16 = FX_alpha16_tablep0;    /* alpha * c / 255, 16-bit channels */
    const uint8_t *Q16 = FX_alpha16_tablep255;  /* (255 - alpha) * c / 255 */
    const int16_t *D16 = FX_alpha16_tablep;     /* alpha * k / 255 toward 0, k = -63..63 */

    /* the source's weight: its alpha, times the global alpha */
    uint32_t weight(uint32_t s) const
    {
        if constexpr (V == Chn) return s >> 24;
        else if constexpr (V == GlobalChn) return Tp[s >> 24];
        else if constexpr (V == Global) return a;
        else return 255;
    }
    /* the source pixel of weight e adds nothing: e is 0, or under a global
     * alpha the pixel is the key 0 */
    static bool weightless(uint32_t s, uint32_t e) { return e == 0 || (V == Global && s == 0); }
    /* four-pixel forms into a destination with alpha channel: the steps
     * of alpha-channel sources that have one set this */
    static constexpr bool pd_px4 = sizeof(T) == 4 && (V == Chn || V == GlobalChn);
    /* the steps whose px4_alpha is written over the unit */
    static constexpr bool px4_alpha_units = pd_px4;
    /* weight() of a block of alpha-channel source pixels */
    template <class U = U128, class W = typename U::V>
    W weight4(W s) const
    {
        if constexpr (V == Chn) return alpha4<U>(s);
        else return mul4<U>(alpha4<U>(s), U::set16((int)a));
    }
    /* v where the block's weight e is not 0, 0 elsewhere */
    template <class U = U128, class W = typename U::V>
    static W weighted4(W e, W v)
    {
        return U::andnot(U::eq32(e, U::zero()), v);
    }
    /* with Keeps, true when no pixel of the block has a weight */
    template <class U = U128, class W = typename U::V>
    bool keeps4(W s) const
    {
        if constexpr (Keeps && pd_px4) return U::all(U::eq32(weight4<U>(s), U::zero()));
        else return false;
    }
};

/* ------------------------------------------------------------------ */
/* Operators                                                           */
/* ------------------------------------------------------------------ */

/* Source: the source replaces the destination, 0 included. */
template <class T, int V>
struct Src : PdStep<T, V> {
    static constexpr bool row_copy = V == Plain;
    static constexpr bool row_copy_alpha = V == Chn;
    static constexpr bool has_px4_alpha = PdStep<T, V>::pd_px4;
    /* the plain alpha-channel copy moves as fast in SSE2 blocks */
    static constexpr bool px4_alpha_units = PdStep<T, V>::pd_px4 && V != Chn;
    template <class U = U128, class W = typename U::V>
    W px4_alpha(W s, const uint32_t *) const
    {
        if constexpr (V == Chn) return s;
        const W e = this->template weight4<U>(s);
        return this->template weighted4<U>(e, U::or_(U::slli32(e, 24), colour4<U>(s)));
    }
    template <bool A>
    void px(T s, T *d) const
    {
        if constexpr (sizeof(T) < 4) {
            if constexpr (V == Plain) *d = s;
            else *d = s ? map16(s, this->N16) : 0;
        } else if constexpr (V == Plain) {
            *d = A ? (s ? s | 0xFF000000u : 0) : s;
        } else if constexpr (V == Chn) {
            *d = A ? s : premul32(s, s >> 24);
        } else {
            /* the weight is below 255 here: global alpha is */
            const uint32_t e = this->weight(s);
            if (this->weightless(s, e)) *d = 0;
            else if (A) *d = (e << 24) | (s & 0x00FFFFFFu);
            else *d = V == Global ? map32(s, this->Tp) : premul32(s, e);
        }
    }
};

/* Destination over: the source shows only where the destination is empty
 * (or, with an alpha channel, through its transparency). */
template <class T, int V>
struct DstOver : PdStep<T, V, true> {
    static constexpr bool has_px4_alpha = PdStep<T, V>::pd_px4;
    template <class U = U128, class W = typename U::V>
    W px4_alpha(W s, const uint32_t *D) const
    {
        const W e = this->template weight4<U>(s), d = U::load(D);
        const W dA = alpha4<U>(d), ff = U::set16(255);
        const W keep = U::or_(U::eq32(e, U::zero()), U::eq32(dA, ff));
        if (U::all(keep)) return d;
        if (U::all(U::eq32(e, ff))) {
            /* opaque sources: alpha 255 + dA - dA = 255, and un-premultiplying
             * by 255 changes nothing */
            const W v = U::or_(U::set32((int)0xFF000000u), mix4<U>(s, inv4<U>(dA), d, dA));
            return U::sel(keep, d, v);
        }
        const W o = U::sub16(U::add16(e, dA), mul4<U>(e, dA));
        const W v = U::or_(U::slli32(o, 24), comp4<false, U>(s, e, inv4<U>(dA), d, dA, ff, o));
        return U::sel(keep, d, v);
    }
    template <bool A>
    void px(T s, T *d) const
    {
        const T dv = *d;
        if constexpr (sizeof(T) < 4) {
            if (dv) return;
            if constexpr (V == Plain) *d = s;
            else if (s) *d = map16(s, this->N16);
        } else if constexpr (V == Plain) {
            if (A) {
                const uint32_t dA = dv >> 24;
                if (s && dA != 255) *d = 0xFF000000u | toward32(s, dv, dA);
            } else if (!dv) {
                *d = s;
            }
        } else {
            const uint32_t e = this->weight(s);
            if (this->weightless(s, e)) return;
            if (A) {
                if ((dv >> 24) != 255) *d = behind32(s, dv, e);
            } else if (!dv) {
                *d = V == Global ? map32(s, this->Tp) : premul32(s, e);
            }
        }
    }
};

/* Source in: the source where the destination is present; the alpha
 * written over an alpha channel is weight * dA / 255. */
template <class T, int V>
struct SrcIn : PdStep<T, V> {
    static constexpr bool has_px4_alpha = PdStep<T, V>::pd_px4;
    template <class U = U128, class W = typename U::V>
    W px4_alpha(W s, const uint32_t *D) const
    {
        const W e = this->template weight4<U>(s), d = U::load(D);
        const W v = U::or_(colour4<U>(s), U::slli32(mul4<U>(e, alpha4<U>(d)), 24));
        return this->template weighted4<U>(e, v);
    }
    template <bool A>
    void px(T s, T *d) const
    {
        const T dv = *d;
        if constexpr (sizeof(T) < 4) {
            if constexpr (V == Plain) *d = dv ? s : 0;
            else *d = s && dv ? map16(s, this->N16) : 0;
        } else if constexpr (V == Plain) {
            if (A) *d = s ? (s & 0x00FFFFFFu) | (dv & 0xFF000000u) : 0;
            else *d = dv ? s : 0;
        } else {
            const uint32_t e = this->weight(s);
            if (this->weightless(s, e)) *d = 0;
            else if (A) *d = (s & 0x00FFFFFFu) | (mul(e, dv >> 24) << 24);
            else *d = !dv ? 0 : V == Global ? map32(s, this->Tp) : premul32(s, e);
        }
    }
};

/* Destination in: the destination where the source is present, weighed
 * by the source's alpha. */
template <class T, int V>
struct DstIn : PdStep<T, V> {
    static constexpr bool has_px4_alpha = PdStep<T, V>::pd_px4;
    template <class U = U128, class W = typename U::V>
    W px4_alpha(W s, const uint32_t *D) const
    {
        const W e = this->template weight4<U>(s), d = U::load(D);
        const W v = U::or_(colour4<U>(d), U::slli32(mul4<U>(alpha4<U>(d), e), 24));
        return this->template weighted4<U>(e, v);
    }
    template <bool A>
    void px(T s, T *d) const
    {
        const T dv = *d;
        if constexpr (sizeof(T) < 4) {
            if constexpr (V == Plain) *d = s ? dv : 0;
            else *d = s ? map16(dv, this->N16) : 0;
        } else if constexpr (V == Plain) {
            *d = s ? dv : 0;
        } else {
            const uint32_t e = this->weight(s);
            if (this->weightless(s, e)) *d = 0;
            else if (A) *d = (dv & 0x00FFFFFFu) | (mul(dv >> 24, e) << 24);
            else *d = V == Global ? map32(dv, this->Tp) : premul32(dv, e);
        }
    }
};

/* Source out: the source where the destination is empty, 0 elsewhere;
 * over an alpha channel the source colour with alpha
 * weight * (255 - dA) / 255. */
template <class T, int V>
struct SrcOut : PdStep<T, V> {
    static constexpr bool has_px4_alpha = PdStep<T, V>::pd_px4;
    template <class U = U128, class W = typename U::V>
    W px4_alpha(W s, const uint32_t *D) const
    {
        const W e = this->template weight4<U>(s), d = U::load(D);
        const W v = U::or_(colour4<U>(s), U::slli32(mul4<U>(e, inv4<U>(alpha4<U>(d))), 24));
        return this->template weighted4<U>(e, v);
    }
    template <bool A>
    void px(T s, T *d) const
    {
        const T dv = *d;
        if constexpr (sizeof(T) < 4) {
            if constexpr (V == Plain) *d = dv ? 0 : s;
            else *d = s && !dv ? map16(s, this->N16) : 0;
        } else if constexpr (V == Plain) {
            if (A) *d = s ? (s & 0x00FFFFFFu) | ((255 - (dv >> 24)) << 24) : 0;
            else *d = dv ? 0 : s;
        } else if (A && V == Global) {
            /* only the key is tested: at global alpha 0 a source pixel
             * leaves its colour with alpha 0 */
            *d = s ? (s & 0x00FFFFFFu) | (mul(this->a, 255 - (dv >> 24)) << 24) : 0;
        } else {
            const uint32_t e = this->weight(s);
            if (this->weightless(s, e)) *d = 0;
            else if (A) *d = (s & 0x00FFFFFFu) | (mul(e, 255 - (dv >> 24)) << 24);
            else *d = dv ? 0 : V == Global ? map32(s, this->Tp) : premul32(s, e);
        }
    }
};

/* Destination out: under a present source the destination is cleared, or
 * faded by the source's weight; under an empty one it is not written. */
template <class T, int V>
struct DstOut : PdStep<T, V, true> {
    /* weight 0 gives dA * 255 / 255 = dA: the pixel as it was */
    static constexpr bool has_px4_alpha = PdStep<T, V>::pd_px4;
    template <class U = U128, class W = typename U::V>
    W px4_alpha(W s, const uint32_t *D) const
    {
        const W e = this->template weight4<U>(s), d = U::load(D);
        return U::or_(colour4<U>(d), U::slli32(mul4<U>(alpha4<U>(d), inv4<U>(e)), 24));
    }
    template <bool A>
    void px(T s, T *d) const
    {
        if constexpr (sizeof(T) < 4) {
            if (!s) return;
            if constexpr (V == Plain) *d = 0;
            else *d = map16(*d, this->Q16);
        } else if constexpr (V == Plain) {
            if (s) *d = 0;
        } else {
            const uint32_t e = this->weight(s);
            if (this->weightless(s, e)) return;
            const uint32_t dv = *d;
            if (A) *d = (dv & 0x00FFFFFFu) | (mul(dv >> 24, 255 - e) << 24);
            else *d = V == Global ? map32(dv, this->Tq) : premul32(dv, 255 - e);
        }
    }
};

/* Source atop: where both are present the source colour replaces the
 * destination's by the source's weight; the destination's shape stays. */
template <class T, int V>
struct SrcAtop : PdStep<T, V, true> {
    /* 16 bits: eight pixels, the delta table's entries computed; 32 bits
     * without alpha channel in the source: four pixels into a destination
     * without one */
    static constexpr bool has_px4 = sizeof(T) == 2 || (sizeof(T) == 4 && (V == Plain || V == Global));
    static constexpr bool has_px8 = sizeof(T) == 2;
    __m128i px4(__m128i s, const uint32_t *D) const
    {
        const __m128i z = U128::zero(), d = U128::load(D);
        if (V == Global && this->a == 0) return d; /* weight 0 */
        const __m128i v = V == Plain ? s : lerp32x4(s, d, U128::set32((int)this->a));
        return select4(U128::or_(U128::eq32(s, z), U128::eq32(d, z)), d, v);
    }
    template <class U = U128, class W = typename U::V>
    W px8(W s, W d) const
    {
        const W z = U::zero();
        const W v = V == Plain ? s : lerp16x8<U>(s, d, U::of(weight16x8((int)this->a)));
        return U::sel(U::or_(U::eq16(s, z), U::eq16(d, z)), d, v);
    }
    /* weight 0 mixes the destination colour by 255 / 255: as it was (the
     * weight of an alpha-channel source; a source without alpha channel
     * has no such blocks: its alpha byte is no weight) */
    static constexpr bool has_px4_alpha = PdStep<T, V>::pd_px4;
    template <class U = U128, class W = typename U::V>
    W px4_alpha(W s, const uint32_t *D) const
    {
        const W e = this->template weight4<U>(s), d = U::load(D);
        return U::or_(U::andnot(U::set32(0x00FFFFFF), d), mix4<U>(s, e, d, inv4<U>(e)));
    }
    template <bool A>
    void px(T s, T *d) const
    {
        const T dv = *d;
        if constexpr (sizeof(T) < 4) {
            if (!s || !dv) return;
            if constexpr (V == Plain) *d = s;
            else *d = lerp16(s, dv, this->D16);
        } else if constexpr (V == Plain) {
            if (A) {
                if (s && (dv >> 24)) *d = (s & 0x00FFFFFFu) | (dv & 0xFF000000u);
            } else if (s && dv) {
                *d = s;
            }
        } else {
            const uint32_t e = this->weight(s);
            if (this->weightless(s, e)) return;
            if (A) {
                /* the global-alpha rule leaves an empty destination; the
                 * alpha-channel rules mix into it too */
                if (V == Global && !(dv >> 24)) return;
                *d = (dv & 0xFF000000u) | mix32(s, e, dv, 255 - e);
            } else if (dv) {
                *d = lerp32(s, dv, (int)e);
            }
        }
    }
};

/* Destination atop: the result has the source's shape; the destination
 * stays in front where present, the source shows where it is empty. */
template <class T, int V>
struct DstAtop : PdStep<T, V> {
    static constexpr bool has_px4_alpha = PdStep<T, V>::pd_px4;
    template <class U = U128, class W = typename U::V>
    W px4_alpha(W s, const uint32_t *D) const
    {
        const W e = this->template weight4<U>(s), d = U::load(D);
        const W dA = alpha4<U>(d);
        const W v = U::or_(U::slli32(e, 24), mix4<U>(s, inv4<U>(dA), d, dA));
        return this->template weighted4<U>(e, v);
    }
    template <bool A>
    void px(T s, T *d) const
    {
        const T dv = *d;
        if constexpr (sizeof(T) < 4) {
            if (!s) *d = 0;
            else if constexpr (V == Plain) *d = dv ? dv : s;
            else *d = map16(dv ? dv : s, this->N16);
        } else if constexpr (V == Plain) {
            if (!s) *d = 0;
            else if (A) *d = 0xFF000000u | toward32(s, dv, dv >> 24);
            else *d = dv ? dv : s;
        } else {
            const uint32_t e = this->weight(s);
            if (this->weightless(s, e)) *d = 0;
            else if (A) *d = (e << 24) | mix32(s, 255 - (dv >> 24), dv, dv >> 24);
            else *d = V == Global ? map32(dv ? dv : s, this->Tp) : premul32(dv ? dv : s, e);
        }
    }
};

/* Clear: every pixel drawn becomes 0; the source only fixes which. */
template <class T>
struct Clear : StepBase<T, false> {
    template <bool A>
    void px(T, T *d) const
    {
        *d = 0;
    }
};

/* Xor: each shows where the other is empty; where both are present they
 * take each other away. */
template <class T, int V>
struct Xor : PdStep<T, V, true> {
    static constexpr bool has_px4_alpha = PdStep<T, V>::pd_px4;
    template <class U = U128, class W = typename U::V>
    W px4_alpha(W s, const uint32_t *D) const
    {
        const W e = this->template weight4<U>(s), d = U::load(D);
        const W dA = alpha4<U>(d), z = U::zero();
        if (U::all(U::eq32(e, U::set16(255)))) {
            /* opaque sources: alpha 255 - dA, the destination's part 0 */
            const W o = inv4<U>(dA);
            return U::andnot(U::eq32(o, z), U::or_(U::slli32(o, 24), comp1_4<U>(s, o, o)));
        }
        const W o = U::sub16(U::add16(e, dA), U::slli16(mul4<U>(e, dA), 1));
        /* o = 0 only where both alphas are 255: the pixel becomes 0 */
        const W v = U::andnot(U::eq32(o, z),
                              U::or_(U::slli32(o, 24), comp4<true, U>(s, e, inv4<U>(dA), d, dA, inv4<U>(e), o)));
        return U::sel(U::eq32(e, z), d, v);
    }
    template <bool A>
    void px(T s, T *d) const
    {
        const T dv = *d;
        if constexpr (sizeof(T) < 4) {
            if (!s) return;
            if constexpr (V == Plain) *d = dv ? 0 : s;
            else *d = dv ? map16(dv, this->Q16) : map16(s, this->N16);
        } else if constexpr (V == Plain) {
            if (!s) return;
            if (A) *d = (dv >> 24) == 255 ? 0 : xor32(s, dv, 255);
            else *d = dv ? 0 : s;
        } else {
            const uint32_t e = this->weight(s);
            if (this->weightless(s, e)) return;
            if (A) {
                const uint32_t dA = dv >> 24;
                if (dA == 255 && V == Global) *d = (dv & 0x00FFFFFFu) | ((255 - e) << 24);
                else if (dA == 255 && e == 255) *d = 0;
                else *d = xor32(s, dv, e);
            } else if (V == Global) {
                *d = dv ? map32(dv, this->Tq) : map32(s, this->Tp);
            } else {
                *d = dv ? premul32(dv, 255 - e) : premul32(s, e);
            }
        }
    }
};

} // namespace pd
KVZ_ISA_END
} // namespace kvzblit

#endif /* KVZ_GFX_BLIT_PORTERDUFF_H */
