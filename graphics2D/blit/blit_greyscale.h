/*
 * Grey-scale and channel-scale blends (grayscale to gbscale).
 *
 * Every drawn source pixel is replaced by its grey level, put into the
 * channels its mode names (all three for grayscale; red, green or blue alone;
 * red-green, red-blue or green-blue) and 0 into the others; that colour is
 * then written, mixed by the global alpha, or weighed by the source's alpha
 * exactly as the copy, global-alpha and alpha-channel members do with the
 * source colour itself.  A channel the mode leaves at 0 still takes part in
 * every mix, so it is pulled toward 0 by the same weight.
 *
 * Grey level, 16 bits: two tables indexed by the whole RGB565 pixel hold
 * Y >> 3 (red and blue fields) and Y >> 2 (green field) of
 * Y = 76 R8 / 255 + 150 G8 / 255 + 29 B8 / 255 (each term floored, the fields
 * widened by shifts), so white gives 31, 62, 31 and the green field is not
 * twice the others.  32 bits: the sum of three 256-entry tables of the red,
 * green and blue bytes (76, 150 and 29 / 255, each floored), 0 to 255.  The
 * source's alpha byte never enters the grey level.
 */
#ifndef KVZ_GFX_BLIT_GREYSCALE_H
#define KVZ_GFX_BLIT_GREYSCALE_H

#include "blit_family.h"

namespace kvzblit {
KVZ_ISA_BEGIN
namespace grey {

/* The channels a mode fills. */
enum : int { CH_R = 4, CH_G = 2, CH_B = 1 };

constexpr int channels_of(int row)
{
    switch (row) {
    case fx::grayscale: return CH_R | CH_G | CH_B; /* grayscale */
    case fx::rscale: return CH_R;               /* rscale */
    case fx::gscale: return CH_G;               /* gscale */
    case fx::bscale: return CH_B;               /* bscale */
    case fx::rgscale: return CH_R | CH_G;        /* rgscale */
    case fx::rbscale: return CH_R | CH_B;        /* rbscale */
    case fx::gbscale: return CH_G | CH_B;        /* gbscale */
    default: return 0;
    }
}

/* The mode's colour of a 16-bit pixel: the 5-bit grey in the red and blue
 * fields it fills, the 6-bit grey in the green field (so the blue scale is
 * the 5-bit grey itself, unshifted). */
template <int Ch>
static inline uint32_t grey_op16(uint32_t s)
{
    uint32_t v = 0;
    if constexpr ((Ch & (CH_R | CH_B)) != 0) {
        const uint32_t g5 = FX_scaleRB16_table[s];
        if constexpr ((Ch & CH_R) != 0) v |= g5 << 11;
        if constexpr ((Ch & CH_B) != 0) v |= g5;
    }
    if constexpr ((Ch & CH_G) != 0) v |= (uint32_t)FX_scaleG16_table[s] << 5;
    return v;
}

/* floor(x / 255) for 0 <= x <= 65534: with x = 255 q + r, (x + 1) * 257 is
 * 65536 q + 257 (r + 1) - q, and 0 <= 257 (r + 1) - q < 65536. */
static inline uint32_t div255(uint32_t x) { return ((x + 1) * 257) >> 16; }

/* Grey level of a 32-bit pixel, 0 to 255: the sum of the three grey
 * tables' entries.  The steps with Vec are written for the vectoriser (the
 * tile walk, whose source runs straight): the same floors computed in
 * registers, and no branches.  Elsewhere three lookups and early skips are
 * cheaper. */
template <bool Vec>
static inline uint32_t grey32(uint32_t s)
{
    if constexpr (Vec) return div255(76 * ch(s, 16)) + div255(150 * ch(s, 8)) + div255(29 * ch(s, 0));
    else return (uint32_t)FX_scaleR32_table[ch(s, 16)] + FX_scaleG32_table[ch(s, 8)] + FX_scaleB32_table[ch(s, 0)];
}

/* The grey level g put into the bytes the mode fills; alpha byte 0. */
template <int Ch>
static inline uint32_t spread32(uint32_t g)
{
    constexpr uint32_t m = ((Ch & CH_R) ? 0x10000u : 0u) | ((Ch & CH_G) ? 0x100u : 0u) | ((Ch & CH_B) ? 1u : 0u);
    return g * m;
}

template <int Ch, bool Vec>
static inline uint32_t grey_op32(uint32_t s)
{
    return spread32<Ch>(grey32<Vec>(s));
}

/* The grey levels of four pixels (32-bit lanes, 0 to 255), the same as
 * grey32: each byte times its weight fits 16 bits unsigned, so div255 is
 * one high-half multiply in 16-bit lanes; the three terms of a pixel are
 * summed by two multiply-adds. */
template <class U = U128, class V = typename U::V>
static inline V grey32x4(V s)
{
    const V zero = U::zero();
    const V w = U::of(_mm_set_epi16(0, 76, 150, 29, 0, 76, 150, 29));
    const V one = U::set16(1), k257 = U::set16(257);
    const V lo = U::mulhi_u16(U::add16(U::mullo16(U::lo8(s, zero), w), one), k257);
    const V hi = U::mulhi_u16(U::add16(U::mullo16(U::hi8(s, zero), w), one), k257);
    /* per pixel: (blue + green, red + 0), then their sum */
    const V pairs = U::packs32(U::madd16(lo, one), U::madd16(hi, one));
    return U::madd16(pairs, one);
}

/* grey32x4 on the 256-bit unit, eight pixels with their bytes in place:
 * each weighed term floor(w * c / 255) is the high half of c times
 * ceil(w * 2^16 / 255), which exceeds w * c / 255 by less than 255 / 2^16
 * < 1 / 255, within the room a quotient's fraction leaves below the next
 * integer (its fraction is at most 254 / 255).  Blue and red come from the
 * even bytes, green from the odd ones (the alpha byte weighed 0), and one
 * multiply-add sums a pixel's three terms. */
template <class U, class V = typename U::V>
static inline V grey32x8(V s)
{
    constexpr int wr = (76 * 65536 + 254) / 255, wg = (150 * 65536 + 254) / 255, wb = (29 * 65536 + 254) / 255;
    const V e = U::mulhi_u16(U::and_(s, U::set16(0x00FF)), U::set32(wr << 16 | wb));
    const V g = U::mulhi_u16(U::srli16(s, 8), U::set32(wg));
    return U::madd16(U::add16(e, g), U::set16(1));
}

/* The shuffle8 control that puts byte 0 of each pixel (a grey level) into
 * the bytes the mode fills and 0 into the others. */
template <int Ch>
static inline __m128i spread_control()
{
    const auto at = [](int on, int p) { return (char)(on ? p : -1); };
    const int b = Ch & CH_B, g = Ch & CH_G, r = Ch & CH_R;
    return _mm_setr_epi8(at(b, 0), at(g, 0), at(r, 0), -1, at(b, 4), at(g, 4), at(r, 4), -1, at(b, 8), at(g, 8),
                         at(r, 8), -1, at(b, 12), at(g, 12), at(r, 12), -1);
}

template <int Ch, class U = U128, class V = typename U::V>
static inline V spread32x4(V g)
{
    V v = U::zero();
    if constexpr ((Ch & CH_R) != 0) v = U::or_(v, U::slli32(g, 16));
    if constexpr ((Ch & CH_G) != 0) v = U::or_(v, U::slli32(g, 8));
    if constexpr ((Ch & CH_B) != 0) v = U::or_(v, g);
    return v;
}

/* grey_op16 of a vector of pixels, the tables' entries computed: each
 * weighed term floor(w * c8 / 255) of a field c widened to 8 bits is one
 * high-half multiply of the field (shifted by 2) by ceil(w * 2^16 * c8 /
 * (255 * 4 c)): the estimate exceeds the quotient by less than 1 / 255,
 * and a quotient's fraction is at most 254 / 255, so both have the same
 * floor; the sum is shifted to 5 and 6 bits. */
template <int Ch, class U = U128, class V = typename U::V>
static inline V grey_op16x8(V s)
{
    /* red (5 bits, c8 = 8 c): 76 * 8 / 255, green (c8 = 4 c): 150 * 4 /
     * 255, blue: 29 * 8 / 255, times 2^14 and rounded up */
    const V r4 = U::and_(U::srli16(s, 9), U::set16(0x7C));
    const V g4 = U::and_(U::srli16(s, 3), U::set16(0xFC));
    const V b4 = U::and_(U::slli16(s, 2), U::set16(0x7C));
    const V y = U::add16(U::add16(U::mulhi_u16(r4, U::set16(39065)), U::mulhi_u16(g4, U::set16(38551))),
                         U::mulhi_u16(b4, U::set16(14907)));
    const V g5 = U::srli16(y, 3), g6 = U::srli16(y, 2);
    V v = U::zero();
    if constexpr ((Ch & CH_R) != 0) v = U::or_(v, U::slli16(g5, 11));
    if constexpr ((Ch & CH_G) != 0) v = U::or_(v, U::slli16(g6, 5));
    if constexpr ((Ch & CH_B) != 0) v = U::or_(v, g5);
    return v;
}

/* ------------------------------------------------------------------ */
/* Steps                                                               */
/* ------------------------------------------------------------------ */

/* Alpha 255, source without alpha channel: the mode's colour is written;
 * into a 32-bit alpha destination it is opaque.  With Key a source pixel of
 * 0 (the whole word, alpha byte included) is skipped; a non-zero source
 * whose grey is 0 is written as black. */
template <class T, int Ch, bool Key, bool Vec>
struct GreyCopy : KeyedStep<Key, T> {
    static constexpr bool has_px4 = true, has_px8 = sizeof(T) == 2, px4_units = sizeof(T) == 4;
    template <class U = U128, class V = typename U::V>
    V px4(V s, const uint32_t *D) const
    {
        if constexpr (U::bytes == 32)
            return this->template keyed4_at<U>(s, D, U::shuffle8(grey32x8<U>(s), U::of(spread_control<Ch>())));
        else return this->template keyed4_at<U>(s, D, spread32x4<Ch, U>(grey32x4<U>(s)));
    }
    template <class U = U128, class V = typename U::V>
    V px8(V s, V d) const
    {
        return keyed16x8<Key, U>(s, d, grey_op16x8<Ch, U>(s));
    }
    template <bool A>
    void px(T s, T *d) const
    {
        const T dv = *d;
        T v;
        if constexpr (sizeof(T) == 4) v = grey_op32<Ch, Vec>(s) | (A ? 0xFF000000u : 0u);
        else v = (T)grey_op16<Ch>(s);
        *d = (Key && !s) ? dv : v;
    }
};

/* 16-bit global alpha: each field moves from the destination toward the
 * mode's colour by T[t - d] (T truncates toward zero). */
template <int Ch, bool Key>
struct GreyAlpha16 : DeltaStep16 {
    static constexpr bool has_px4 = true, has_px8 = true;
    template <class U = U128, class V = typename U::V>
    V px8(V s, V d) const
    {
        return toward8<Key, U>(s, grey_op16x8<Ch, U>(s), d);
    }
    template <bool A>
    void px(uint16_t s, uint16_t *d) const
    {
        if (Key && !s) return;
        *d = lerp16(grey_op16<Ch>(s), *d, T);
    }
};

/* 32-bit global alpha a: without destination alpha each channel becomes
 * d + ((t - d) * a >> 8), alpha byte 0; over an alpha destination a
 * transparent pixel takes the mode's colour with alpha a, any other is
 * composited with weight a. */
template <int Ch, bool Key, bool Vec>
struct GreyAlpha32 : KeyedStep<Key> {
    const int k = blt_alpha;
    __m128i px4(__m128i s, const uint32_t *D) const
    {
        const __m128i d = U128::load(D);
        const __m128i v = lerp32x4(spread32x4<Ch>(grey32x4(s)), d, U128::set32(k));
        return this->keyed4(s, d, v);
    }
    template <bool A>
    void px(uint32_t s, uint32_t *d) const
    {
        const uint32_t dv = *d;
        const uint32_t o = grey_op32<Ch, Vec>(s);
        uint32_t v;
        if (A) v = (dv >> 24) == 0 ? (o | ((uint32_t)k << 24)) : over32(o, dv, k);
        else v = lerp32(o, dv, k);
        *d = (Key && !s) ? dv : v;
    }
};

/* Source with an alpha channel; the weight e is its alpha byte, or with
 * Global that byte scaled by the global alpha (M[alpha][sA], at most 254).
 * e = 0 skips the pixel.  Without destination alpha e = 255 writes the
 * mode's colour, any other e mixes as the global alpha does (alpha byte 0);
 * over an alpha destination every pixel is composited with weight e, a
 * transparent destination pixel included. */
template <int Ch, bool Global, bool Vec>
struct GreyAlphachn32 : StepBase<uint32_t, true> {
    const uint8_t *Tp = FX_alpha32_tablep;
    static constexpr bool has_px4 = true;
    bool keeps4(__m128i s) const
    {
        const __m128i e = weights(s);
        return U128::all(U128::eq32(e, U128::zero()));
    }
    __m128i weights(__m128i s) const
    {
        const __m128i a = U128::srli32(s, 24);
        if (!Global) return a;
        return _mm_set_epi32(Tp[_mm_cvtsi128_si32(_mm_srli_si128(a, 12))], Tp[_mm_cvtsi128_si32(_mm_srli_si128(a, 8))],
                             Tp[_mm_cvtsi128_si32(_mm_srli_si128(a, 4))], Tp[_mm_cvtsi128_si32(a)]);
    }
    __m128i px4(__m128i s, const uint32_t *D) const
    {
        const __m128i d = U128::load(D);
        const __m128i e = weights(s);
        /* weighed 256, an opaque pixel gets exactly the mode's colour */
        const __m128i k = U128::sub32(e, U128::eq32(e, U128::set32(255)));
        const __m128i v = lerp32x4(spread32x4<Ch>(grey32x4(s)), d, k);
        return select4(U128::eq32(e, U128::zero()), d, v);
    }
    template <bool A>
    void px(uint32_t s, uint32_t *d) const
    {
        const int sA = (int)(s >> 24);
        const int e = Global ? Tp[sA] : sA;
        if (A) {
            if (e == 0) return;
            *d = over32(grey_op32<Ch, Vec>(s), *d, e);
        } else if constexpr (Vec) {
            /* branch-free for the vectoriser: weighed 256 the mix gives
             * exactly the mode's colour */
            const uint32_t dv = *d;
            const uint32_t v = lerp32(grey_op32<Ch, Vec>(s), dv, e + (e == 255));
            *d = e ? v : dv;
        } else {
            /* runs of transparent and opaque pixels skip the arithmetic */
            if (e == 0) return;
            const uint32_t o = grey_op32<Ch, Vec>(s);
            *d = e == 255 ? o : lerp32(o, *d, e);
        }
    }
};

} // namespace grey
KVZ_ISA_END
} // namespace kvzblit

#endif /* KVZ_GFX_BLIT_GREYSCALE_H */
