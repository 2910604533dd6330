/*
 * Whole-pixel, single-channel and two-channel inverts (invert to gbinvert).
 *
 * Every mode complements some colour channels of the source pixel (the
 * mode's masks below) and then writes the result as it is, blends it with
 * the global alpha or the source's own alpha, or composites it over a
 * destination with an alpha channel.  The modes differ only in the masks;
 * the variants are the same arithmetic as the base members' blends:
 *
 *   plain           key on the whole word; written opaque into an alpha
 *                   destination (the whole-pixel invert into one without
 *                   complements the alpha byte too, the others write 0)
 *   global alpha    16 bits through FX_alpha16_tablep; 32 bits lerp by
 *                   blt_alpha, or onto an alpha destination: the colour
 *                   with alpha blt_alpha over a transparent pixel, else
 *                   the source-over composite
 *   alpha channel   weight sA (or M[alpha][sA]); 0 skips; into a plain
 *                   destination 255 writes the colour, else lerp; onto an
 *                   alpha destination always the composite
 */
#ifndef KVZ_GFX_BLIT_INVERT_H
#define KVZ_GFX_BLIT_INVERT_H

#include "blit_family.h"

namespace kvzblit {
KVZ_ISA_BEGIN
namespace invert {

/* M16 and M32 are the complemented bits; Whole: the whole-pixel invert. */
template <uint16_t M16, uint32_t M32, bool Whole>
struct Inv {
    static uint16_t op16(uint16_t s) { return (uint16_t)(s ^ M16); }
    /* the complemented colour, alpha byte 0 */
    static uint32_t op32(uint32_t s) { return (s ^ M32) & 0x00FFFFFFu; }
    /* the opaque result into a destination without alpha channel */
    static uint32_t plain32(uint32_t s) { return Whole ? ~s : op32(s); }
};

using InvRGB = Inv<0xFFFF, 0x00FFFFFFu, true>;
using InvR = Inv<0xF800, 0x00FF0000u, false>;
using InvG = Inv<0x07E0, 0x0000FF00u, false>;
using InvB = Inv<0x001F, 0x000000FFu, false>;
using InvRG = Inv<0xFFE0, 0x00FFFF00u, false>;
using InvRB = Inv<0xF81F, 0x00FF00FFu, false>;
using InvGB = Inv<0x07FF, 0x0000FFFFu, false>;

/* Global alpha 255, source without alpha channel. */
template <class T, class I, bool Key>
struct InvertPlain : KeyedStep<Key, T> {
    static constexpr bool px4_units = sizeof(T) == 4;
    template <class U = U128, class V = typename U::V>
    V px4(V s, const uint32_t *D) const
    {
        /* plain32(s) is s ^ plain32(0), the alpha byte cleared unless the
         * whole pixel is complemented */
        const V keep = U::set32(I::plain32(0) >> 24 ? -1 : 0x00FFFFFF);
        const V o = U::and_(U::xor_(s, U::set32((int)I::plain32(0))), keep);
        return this->template keyed4_at<U>(s, D, o);
    }
    template <bool A>
    void px(T s, T *d) const
    {
        T v;
        if constexpr (sizeof(T) == 4) v = A ? (I::op32(s) | 0xFF000000u) : I::plain32(s);
        else v = I::op16(s);
        if (Key) *d = s ? v : *d;
        else *d = v;
    }
};

/* 16-bit global alpha: each channel d + T[s - d]. */
template <class I, bool Key>
struct InvertAlpha16 : DeltaStep16 {
    static constexpr bool has_px4 = true, has_px8 = true;
    template <class U = U128, class V = typename U::V>
    V px8(V s, V d) const
    {
        return toward8<Key, U>(s, U::xor_(s, U::set16(I::op16(0))), d);
    }
    template <bool A>
    void px(uint16_t s, uint16_t *d) const
    {
        const uint16_t dv = *d;
        const uint16_t v = lerp16(I::op16(s), dv, T);
        if (Key) *d = s ? v : dv;
        else *d = v;
    }
};

/* 32-bit global alpha, source without alpha channel. */
template <class I, bool Key>
struct InvertAlpha32 : KeyedStep<Key> {
    const int k = blt_alpha;
    __m128i px4(__m128i s, const uint32_t *D) const
    {
        const __m128i d = U128::load(D);
        const __m128i o = U128::xor_(s, U128::set32((int)I::op32(0)));
        const __m128i v = lerp32x4(o, d, U128::set32(k));
        return this->keyed4(s, d, v);
    }
    template <bool A>
    void px(uint32_t s, uint32_t *d) const
    {
        const uint32_t dv = *d;
        if (Key && !s) return;
        const uint32_t o = I::op32(s);
        if (A) *d = (dv >> 24) == 0 ? (((uint32_t)k << 24) | o) : over32(o, dv, k);
        else *d = lerp32(o, dv, k);
    }
};

/* Source with an alpha channel; with Global the weight is M[alpha][sA]. */
template <class I, bool Global>
struct InvertAlphachn : StepBase<uint32_t, true> {
    const uint8_t *Tp = FX_alpha32_tablep;
    static constexpr bool has_px4 = true;
    __m128i weights(__m128i s) const
    {
        const __m128i a = U128::srli32(s, 24);
        if (!Global) return a;
        return _mm_set_epi32(Tp[_mm_cvtsi128_si32(_mm_srli_si128(a, 12))],
                             Tp[_mm_cvtsi128_si32(_mm_srli_si128(a, 8))],
                             Tp[_mm_cvtsi128_si32(_mm_srli_si128(a, 4))], Tp[_mm_cvtsi128_si32(a)]);
    }
    /* a block of transparent source pixels changes nothing */
    bool keeps4(__m128i s) const
    {
        return !Global && U128::all(U128::eq32(U128::srli32(s, 24), U128::zero()));
    }
    __m128i px4(__m128i s, const uint32_t *D) const
    {
        const __m128i d = U128::load(D);
        const __m128i e = weights(s);
        const __m128i o = U128::xor_(s, U128::set32((int)I::op32(0)));
        /* Weighed 256, an opaque pixel gets exactly the complemented
         * colour with alpha byte 0, as the one-pixel rule writes it. */
        const __m128i opaque = U128::eq32(e, U128::set32(255));
        const __m128i v = lerp32x4(o, d, U128::sub32(e, opaque));
        return select4(U128::eq32(e, U128::zero()), d, v);
    }
    template <bool A>
    void px(uint32_t s, uint32_t *d) const
    {
        const uint32_t dv = *d;
        const int e = Global ? Tp[s >> 24] : (int)(s >> 24);
        if (e == 0) return;
        const uint32_t o = I::op32(s);
        if (A) *d = over32(o, dv, e);
        else *d = e == 255 ? o : lerp32(o, dv, e);
    }
};

} // namespace invert
KVZ_ISA_END
} // namespace kvzblit

#endif /* KVZ_GFX_BLIT_INVERT_H */
