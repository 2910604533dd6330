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
namespace pd {

enum Var { Plain, Global, Chn, GlobalChn };

/* ------------------------------------------------------------------ */
/* Channel helpers                                                     */
/* ------------------------------------------------------------------ */

static inline uint32_t pack(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

/* x * y / 255 rounded down */
static inline uint32_t mul(uint32_t x, uint32_t y) { return FX_alpha32_table[x * 256 + y]; }
/* 255 * p / a rounded down, for 1 <= a and p <= a */
static inline uint32_t unpre(uint32_t p, uint32_t a) { return FX_compositing32_table[p * 256 + a]; }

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

/* the four-pixel helpers inline into their step: out of line, their
 * vector arguments would pass through the stack */
#define KVZ_PD_SIMD static inline __attribute__((always_inline))

/* x * y / 255 rounded down in each 16-bit lane, for x, y <= 255: with
 * t = x * y, (t * 0x8081) >> 23 equals t / 255 rounded down for every t
 * below 65536, so this is the table entry.  Also right for bytes held in
 * 32-bit lanes (their upper halves stay 0). */
KVZ_PD_SIMD __m128i mul4(__m128i x, __m128i y)
{
    return _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(x, y), _mm_set1_epi16((short)0x8081)), 7);
}

KVZ_PD_SIMD __m128i alpha4(__m128i p) { return _mm_srli_epi32(p, 24); }
KVZ_PD_SIMD __m128i colour4(__m128i p) { return _mm_and_si128(p, _mm_set1_epi32(0x00FFFFFF)); }
KVZ_PD_SIMD __m128i inv4(__m128i k) { return _mm_sub_epi32(_mm_set1_epi32(255), k); }

/* a 32-bit lane weight per pixel spread over its four 16-bit channels */
KVZ_PD_SIMD __m128i spread_lo(__m128i k)
{
    const __m128i k2 = _mm_or_si128(k, _mm_slli_epi32(k, 16));
    return _mm_unpacklo_epi32(k2, k2);
}
KVZ_PD_SIMD __m128i spread_hi(__m128i k)
{
    const __m128i k2 = _mm_or_si128(k, _mm_slli_epi32(k, 16));
    return _mm_unpackhi_epi32(k2, k2);
}

/* a 32-bit lane value (at most 16 bits) in both of its 16-bit lanes */
KVZ_PD_SIMD __m128i pair4(__m128i k) { return _mm_or_si128(k, _mm_slli_epi32(k, 16)); }

/* mix32 of four pixels with per-pixel weights (32-bit lanes, 0..255) */
KVZ_PD_SIMD __m128i mix4(__m128i s, __m128i ks, __m128i d, __m128i kd)
{
    const __m128i z = _mm_setzero_si128();
    const __m128i lo = _mm_add_epi16(mul4(_mm_unpacklo_epi8(s, z), spread_lo(ks)),
                                     mul4(_mm_unpacklo_epi8(d, z), spread_lo(kd)));
    const __m128i hi = _mm_add_epi16(mul4(_mm_unpackhi_epi8(s, z), spread_hi(ks)),
                                     mul4(_mm_unpackhi_epi8(d, z), spread_hi(kd)));
    return colour4(_mm_packus_epi16(lo, hi));
}

KVZ_PD_SIMD bool none4(__m128i mask) { return _mm_movemask_epi8(mask) == 0xFFFF; }

/* floor(65280 / o): with it, ((p << 8) * R[o]) >> 16 is 255 * p / o rounded
 * down, or one less, for 0 <= p <= o */
struct Reciprocals {
    uint16_t r[256];
    constexpr Reciprocals() : r{}
    {
        for (int o = 1; o < 256; ++o) r[o] = (uint16_t)(65280 / o);
    }
};
constexpr Reciprocals kRecip{};

/* The un-premultiply table entry [p][o] = 255 * p / o rounded down, in the
 * 16-bit colour lanes of two pixels: p holds their channels (each at most
 * the pixel's o), o and R their o and reciprocal spread over the pixel's
 * lanes.  The estimate is exact or one short; the remainder tells which.
 * Lanes with o = 0 come out as garbage: the callers mask them. */
KVZ_PD_SIMD __m128i unpre4(__m128i p, __m128i o, __m128i R)
{
    const __m128i p8 = _mm_slli_epi16(p, 8);
    const __m128i q = _mm_mulhi_epu16(p8, R);
    const __m128i rem = _mm_sub_epi16(_mm_sub_epi16(p8, p), _mm_mullo_epi16(q, o));
    return _mm_sub_epi16(q, _mm_cmpgt_epi16(rem, _mm_sub_epi16(o, _mm_set1_epi16(1))));
}

/* kRecip of four 32-bit lane values 0..255 (0 taken as 1), computed: the
 * single-precision quotient 65280 / o is correctly rounded, so it lies
 * within 65280 / 2^24 < 1 / 255 of the exact one, which is an integer or
 * at least 1 / o away from one; truncated it is the floor. */
KVZ_PD_SIMD __m128i recip4(__m128i o)
{
    const __m128 q = _mm_div_ps(_mm_set1_ps(65280.0f), _mm_cvtepi32_ps(_mm_max_epi16(o, _mm_set1_epi32(1))));
    return _mm_cvttps_epi32(q);
}

/* Red and blue of four pixels in one vector of 16-bit lanes, green (with
 * the alpha byte, whose lane the callers drop) in another. */
KVZ_PD_SIMD __m128i rb4(__m128i p) { return _mm_and_si128(p, _mm_set1_epi32(0x00FF00FF)); }
KVZ_PD_SIMD __m128i ga4(__m128i p) { return _mm_and_si128(_mm_srli_epi32(p, 8), _mm_set1_epi32(0x00FF00FF)); }
KVZ_PD_SIMD __m128i join4(__m128i rb, __m128i ga) { return colour4(_mm_or_si128(rb, _mm_slli_epi32(ga, 8))); }

/* Per colour channel of four pixels: U(mul(mul(s_c, k1), k2) + mul(mul(d_c, k3), k4), o),
 * all weights 32-bit lanes 0..255, k4 left out (taken as 255) without D2;
 * the alpha byte of the result is 0. */
template <bool D2>
KVZ_PD_SIMD __m128i comp4(__m128i s, __m128i k1, __m128i k2, __m128i d, __m128i k3, __m128i k4, __m128i o)
{
    const __m128i K1 = pair4(k1), K2 = pair4(k2), K3 = pair4(k3);
    const __m128i O = pair4(o), R = pair4(recip4(o));
    __m128i drb = mul4(rb4(d), K3), dga = mul4(ga4(d), K3);
    if constexpr (D2) {
        const __m128i K4 = pair4(k4);
        drb = mul4(drb, K4);
        dga = mul4(dga, K4);
    }
    const __m128i rb = unpre4(_mm_add_epi16(mul4(mul4(rb4(s), K1), K2), drb), O, R);
    const __m128i ga = unpre4(_mm_add_epi16(mul4(mul4(ga4(s), K1), K2), dga), O, R);
    return join4(rb, ga);
}

/* Per colour channel of four pixels: U(mul(s_c, k), o); alpha byte 0. */
KVZ_PD_SIMD __m128i comp1_4(__m128i s, __m128i k, __m128i o)
{
    const __m128i K = pair4(k), O = pair4(o), R = pair4(recip4(o));
    return join4(unpre4(mul4(rb4(s), K), O, R), unpre4(mul4(ga4(s), K), O, R));
}

/* ------------------------------------------------------------------ */
/* Step base: the blit's weights, loaded once per call                 */
/* ------------------------------------------------------------------ */

template <class T, int V>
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
    /* weight() of four alpha-channel source pixels */
    __m128i weight4(__m128i s) const
    {
        if constexpr (V == Chn) return alpha4(s);
        else return mul4(alpha4(s), _mm_set1_epi32((int)a));
    }
    /* v where the block's weight e is not 0, 0 elsewhere */
    static __m128i weighted4(__m128i e, __m128i v)
    {
        return _mm_andnot_si128(_mm_cmpeq_epi32(e, _mm_setzero_si128()), v);
    }
    bool keeps4(__m128i) const { return false; }
    /* true when no pixel of the block has a weight: for the steps that
     * leave the destination under such a pixel */
    bool weightless4(__m128i s) const
    {
        return none4(_mm_cmpeq_epi32(weight4(s), _mm_setzero_si128()));
    }
};

/* ------------------------------------------------------------------ */
/* Operators                                                           */
/* ------------------------------------------------------------------ */

/* Source: the source replaces the destination, 0 included. */
template <class T, int V>
struct Src : PdStep<T, V> {
    static constexpr bool row_copy = V == Plain;
    static constexpr bool has_px4_alpha = PdStep<T, V>::pd_px4;
    __m128i px4_alpha(__m128i s, const uint32_t *) const
    {
        if constexpr (V == Chn) return s;
        const __m128i e = this->weight4(s);
        return _mm_andnot_si128(_mm_cmpeq_epi32(e, _mm_setzero_si128()),
                                _mm_or_si128(_mm_slli_epi32(e, 24), colour4(s)));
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
struct DstOver : PdStep<T, V> {
    static constexpr bool has_px4_alpha = PdStep<T, V>::pd_px4;
    bool keeps4(__m128i s) const { return this->weightless4(s); }
    __m128i px4_alpha(__m128i s, const uint32_t *D) const
    {
        const __m128i e = this->weight4(s), d = _mm_loadu_si128((const __m128i *)D);
        const __m128i dA = alpha4(d), ff = _mm_set1_epi32(255);
        const __m128i keep = _mm_or_si128(_mm_cmpeq_epi32(e, _mm_setzero_si128()), _mm_cmpeq_epi32(dA, ff));
        if (_mm_movemask_epi8(keep) == 0xFFFF) return d;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(e, ff)) == 0xFFFF) {
            /* opaque sources: alpha 255 + dA - dA = 255, and un-premultiplying
             * by 255 changes nothing */
            const __m128i v = _mm_or_si128(_mm_set1_epi32((int)0xFF000000u), mix4(s, inv4(dA), d, dA));
            return select4(keep, d, v);
        }
        const __m128i o = _mm_sub_epi32(_mm_add_epi32(e, dA), mul4(e, dA));
        const __m128i v = _mm_or_si128(_mm_slli_epi32(o, 24), comp4<false>(s, e, inv4(dA), d, dA, ff, o));
        return select4(keep, d, v);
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
    __m128i px4_alpha(__m128i s, const uint32_t *D) const
    {
        const __m128i e = this->weight4(s), d = _mm_loadu_si128((const __m128i *)D);
        const __m128i v = _mm_or_si128(colour4(s), _mm_slli_epi32(mul4(e, alpha4(d)), 24));
        return this->weighted4(e, v);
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
    __m128i px4_alpha(__m128i s, const uint32_t *D) const
    {
        const __m128i e = this->weight4(s), d = _mm_loadu_si128((const __m128i *)D);
        const __m128i v = _mm_or_si128(colour4(d), _mm_slli_epi32(mul4(alpha4(d), e), 24));
        return this->weighted4(e, v);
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
    __m128i px4_alpha(__m128i s, const uint32_t *D) const
    {
        const __m128i e = this->weight4(s), d = _mm_loadu_si128((const __m128i *)D);
        const __m128i v = _mm_or_si128(colour4(s), _mm_slli_epi32(mul4(e, inv4(alpha4(d))), 24));
        return this->weighted4(e, v);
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
struct DstOut : PdStep<T, V> {
    /* weight 0 gives dA * 255 / 255 = dA: the pixel as it was */
    static constexpr bool has_px4_alpha = PdStep<T, V>::pd_px4;
    bool keeps4(__m128i s) const { return this->weightless4(s); }
    __m128i px4_alpha(__m128i s, const uint32_t *D) const
    {
        const __m128i e = this->weight4(s), d = _mm_loadu_si128((const __m128i *)D);
        return _mm_or_si128(colour4(d), _mm_slli_epi32(mul4(alpha4(d), inv4(e)), 24));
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
struct SrcAtop : PdStep<T, V> {
    /* 16 bits: eight pixels, the delta table's entries computed; 32 bits
     * without alpha channel in the source: four pixels into a destination
     * without one */
    static constexpr bool has_px4 = sizeof(T) == 2 || (sizeof(T) == 4 && (V == Plain || V == Global));
    static constexpr bool has_px8 = sizeof(T) == 2;
    __m128i px4(__m128i s, const uint32_t *D) const
    {
        const __m128i z = _mm_setzero_si128(), d = _mm_loadu_si128((const __m128i *)D);
        if (V == Global && this->a == 0) return d; /* weight 0 */
        const __m128i v = V == Plain ? s : lerp32x4(s, d, _mm_set1_epi32((int)this->a));
        return select4(_mm_or_si128(_mm_cmpeq_epi32(s, z), _mm_cmpeq_epi32(d, z)), d, v);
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
    bool keeps4(__m128i s) const
    {
        if constexpr (V == Plain || V == Global) return false;
        else return this->weightless4(s);
    }
    __m128i px4_alpha(__m128i s, const uint32_t *D) const
    {
        const __m128i e = this->weight4(s), d = _mm_loadu_si128((const __m128i *)D);
        return _mm_or_si128(_mm_andnot_si128(_mm_set1_epi32(0x00FFFFFF), d), mix4(s, e, d, inv4(e)));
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
    __m128i px4_alpha(__m128i s, const uint32_t *D) const
    {
        const __m128i e = this->weight4(s), d = _mm_loadu_si128((const __m128i *)D);
        const __m128i dA = alpha4(d);
        const __m128i v = _mm_or_si128(_mm_slli_epi32(e, 24), mix4(s, inv4(dA), d, dA));
        return this->weighted4(e, v);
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
struct Xor : PdStep<T, V> {
    static constexpr bool has_px4_alpha = PdStep<T, V>::pd_px4;
    bool keeps4(__m128i s) const { return this->weightless4(s); }
    __m128i px4_alpha(__m128i s, const uint32_t *D) const
    {
        const __m128i e = this->weight4(s), d = _mm_loadu_si128((const __m128i *)D);
        const __m128i dA = alpha4(d), z = _mm_setzero_si128();
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(e, _mm_set1_epi32(255))) == 0xFFFF) {
            /* opaque sources: alpha 255 - dA, the destination's part 0 */
            const __m128i o = inv4(dA);
            return _mm_andnot_si128(_mm_cmpeq_epi32(o, z), _mm_or_si128(_mm_slli_epi32(o, 24), comp1_4(s, o, o)));
        }
        const __m128i o = _mm_sub_epi32(_mm_add_epi32(e, dA), _mm_slli_epi32(mul4(e, dA), 1));
        /* o = 0 only where both alphas are 255: the pixel becomes 0 */
        const __m128i v = _mm_andnot_si128(_mm_cmpeq_epi32(o, z),
                                           _mm_or_si128(_mm_slli_epi32(o, 24),
                                                        comp4<true>(s, e, inv4(dA), d, dA, inv4(e), o)));
        return select4(_mm_cmpeq_epi32(e, z), d, v);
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
} // namespace kvzblit

#endif /* KVZ_GFX_BLIT_PORTERDUFF_H */
