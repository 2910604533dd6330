/*
 * Operators and pixel steps of the arithmetic blends: additive,
 * subtractive, multiply, average and screen (additiveblend to screenblend).
 *
 * Each mode is a small operator on one pair of channels (its saturating
 * sum, clamped difference, product, mean or screen value, through the blend
 * tables where the rounding lives there), and one set of steps carries
 * every operator into the walks:
 *
 *   plain       the operator's result;
 *   alpha       the destination moves toward that result by the global
 *               alpha: d + ((r - d) * alpha >> 8) at 32 bits (a floor), the
 *               signed delta row FX_alpha16_tablep[r - d] at 16 bits (a
 *               truncation; the additive blend has its own 8-bit scheme);
 *   alphachn    the same move weighed by the source's alpha byte (or by
 *               FX_alpha32_tablep[alpha byte] with a global alpha), weight 0
 *               and destination alpha 0 skipped, weight 255 without
 *               destination alpha the result itself.
 *
 * A 32-bit result keeps the destination's alpha byte where the destination
 * has an alpha channel and has alpha byte 0 where it has none.  The colour
 * key is the whole source value 0.  The additive draw and tile members
 * serve both key columns and keep the key in both.
 */
#ifndef KVZ_GFX_BLIT_ARITHMETIC_H
#define KVZ_GFX_BLIT_ARITHMETIC_H

#include <type_traits>

#include "blit.h"
#include "blit_loops.h"

namespace kvzblit {
KVZ_ISA_BEGIN
namespace arith {

/* ------------------------------------------------------------------ */
/* Operators                                                           */
/* ------------------------------------------------------------------ */

/* Each gives, for one channel pair (source s, destination d):
 *   c32(s, d)        the 8-bit result,
 *   rb16(s, d)       the 5-bit red or blue result,
 *   g16(s, d)        the 6-bit green result,
 * and, with SSE2, x4(s, d): c32 on every byte of four pixels (the alpha
 * bytes' lanes are don't-care); has_x16: a vector form of the 16-bit
 * result, either x16(s, d, top, shift): rb16 or g16 (top 31 or 63) on
 * the fields of eight RGB565 pixels in 16-bit lanes, or, where
 * has_p16x8, p16x8(s, d): the same on whole RGB565 pixels.
 * zero_neutral: at 32 bits a source channel 0 leaves the destination
 * channel as it is. */

/* min(s + d, full scale) */
struct OpAdd {
    static constexpr bool own_alpha16 = true;
    static constexpr bool zero_neutral = true;
    static int c32(int s, int d) { return FX_additiveblend32_table[s + d]; }
    static int rb16(int s, int d) { return FX_additiveblendRB16_table[s + d]; }
    static int g16(int s, int d) { return FX_additiveblendG16_table[s + d]; }
    /* Global alpha in 16 bits: the fields widened to 8 bits by a plain
     * shift (no low bits filled), summed and saturated at 255, moved toward
     * by alpha / 256 and shifted back. */
    static int a16(int s, int d, int shift, int k)
    {
        const int s8 = s << shift, d8 = d << shift;
        const int t = FX_alphaadditiveblend16_table[s8 + d8];
        return (d8 + (((t - d8) * k) >> 8)) >> shift;
    }
    static __m128i x4(__m128i s, __m128i d) { return xu<U128>(s, d); }
    /* x4 on either vector unit */
    static constexpr bool has_xu = true;
    template <class U, class V = typename U::V>
    static V xu(V s, V d)
    {
        return U::adds_u8(s, d);
    }
    static constexpr bool has_x16 = true;
    /* On whole pixels, the fields left in place: green and blue
     * summed and held at their full scale by a minimum (no sum reaches
     * bit 15, where the signed minimum would go wrong); red summed at the
     * top of the word with unsigned saturation, so that a carry out of it
     * makes it all ones.  Blue's sum (at most 62) never reaches red. */
    static constexpr bool has_p16x8 = true;
    template <class U, class V = typename U::V>
    static V p16x8(V s, V d)
    {
        const V rb = U::set16((int)0xF81F), g = U::set16(0x07E0);
        const V srb = U::and_(s, rb), drb = U::and_(d, rb);
        const V r = U::and_(U::adds_u16(srb, drb), U::set16((int)0xF800));
        const V b = U::min16(U::and_(U::add16(srb, drb), U::set16(0x3F)), U::set16(0x1F));
        return U::or_(U::or_(r, U::min16(U::add16(U::and_(s, g), U::and_(d, g)), g)), b);
    }
    /* a16 on the fields of a vector, k in the 16-bit lanes: t - d8 is
     * never negative and the product fits 16 bits */
    template <class U, class V = typename U::V>
    static V a16x8(V s, V d, int shift, V k)
    {
        const V s8 = U::slli16(s, shift), d8 = U::slli16(d, shift);
        const V t = U::min16(U::add16(s8, d8), U::set16(255));
        return U::srli16(U::add16(d8, U::srli16(U::mullo16(U::sub16(t, d8), k), 8)), shift);
    }
};

/* max(s + d - full scale, 0) */
struct OpSub {
    static constexpr bool own_alpha16 = false;
    static constexpr bool zero_neutral = false;
    static int c32(int s, int d) { return FX_subtractiveblend32_table[s + d]; }
    static int rb16(int s, int d) { return FX_subtractiveblendRB16_table[s + d]; }
    static int g16(int s, int d) { return FX_subtractiveblendG16_table[s + d]; }
    /* s - (255 - d), saturated at 0 */
    static __m128i x4(__m128i s, __m128i d) { return xu<U128>(s, d); }
    static constexpr bool has_xu = true;
    template <class U, class V = typename U::V>
    static V xu(V s, V d)
    {
        return U::subs_u8(s, U::xor_(d, U::set32(-1)));
    }
    static constexpr bool has_x16 = true;
    template <class U, class V = typename U::V>
    static V x16(V s, V d, V top, int)
    {
        return U::max16(U::sub16(U::add16(s, d), top), U::zero());
    }
};

/* floor(s * d / 255) on every byte: the product fits 16 bits, and
 * (x * 0x8081) >> 23 is floor(x / 255) for every 16-bit x. */
static inline __m128i mul255x4(__m128i s, __m128i d)
{
    using U = U128;
    const __m128i zero = U::zero(), m = U::set16(0x8081);
    const __m128i lo = U::mullo16(U::lo8(s, zero), U::lo8(d, zero));
    const __m128i hi = U::mullo16(U::hi8(s, zero), U::hi8(d, zero));
    return U::packus16(U::srli16(U::mulhi_u16(lo, m), 7), U::srli16(U::mulhi_u16(hi, m), 7));
}

/* floor(s * d / full scale) */
struct OpMul {
    static constexpr bool own_alpha16 = false;
    static constexpr bool zero_neutral = false;
    static int c32(int s, int d) { return FX_multiplyblend32_table[s * 256 + d]; }
    static int rb16(int s, int d) { return FX_multiplyblendRB16_table[s * 32 + d]; }
    static int g16(int s, int d) { return FX_multiplyblendG16_table[s * 64 + d]; }
    static __m128i x4(__m128i s, __m128i d) { return mul255x4(s, d); }
    static constexpr bool has_x16 = false;
};

/* floor((s + d) / 2) */
struct OpAvg {
    static constexpr bool own_alpha16 = false;
    static constexpr bool zero_neutral = false;
    static int c32(int s, int d) { return (s + d) >> 1; }
    static int rb16(int s, int d) { return (s + d) >> 1; }
    static int g16(int s, int d) { return (s + d) >> 1; }
    /* On the packed pixel: the lowest bit of each field's sum is cleared
     * before the shift, so that no bit crosses into the next field. */
    static uint16_t p16(uint32_t s, uint32_t d)
    {
        const uint32_t rb = (((d & 0xF81Fu) + (s & 0xF81Fu)) & 0x1F03Eu) >> 1;
        const uint32_t g = (((s & 0x07E0u) + (d & 0x07E0u)) & 0x0FC0u) >> 1;
        return (uint16_t)(rb | g);
    }
    /* the rounded-up mean less the odd sums' half */
    static __m128i x4(__m128i s, __m128i d)
    {
        return _mm_sub_epi8(_mm_avg_epu8(s, d), U128::and_(U128::xor_(s, d), U128::set32(0x01010101)));
    }
    static constexpr bool has_x16 = true;
    template <class U, class V = typename U::V>
    static V x16(V s, V d, V, int)
    {
        return U::srli16(U::add16(s, d), 1);
    }
};

/* full scale - (full - s) * (full - d) / 255 at 32 bits; at 16 bits the
 * product of the complements is shifted by 5 (red, blue) and 6 (green). */
struct OpScreen {
    static constexpr bool own_alpha16 = false;
    static constexpr bool zero_neutral = true;
    static int c32(int s, int d) { return FX_screenblend32_table[s * 256 + d]; }
    static int rb16(int s, int d) { return FX_screenblendRB16_table[s * 32 + d]; }
    static int g16(int s, int d) { return FX_screenblendG16_table[s * 64 + d]; }
    static __m128i x4(__m128i s, __m128i d)
    {
        const __m128i ones = U128::set32(-1);
        return U128::xor_(mul255x4(U128::xor_(s, ones), U128::xor_(d, ones)), ones);
    }
    static constexpr bool has_x16 = false;
};

template <class O>
static inline uint32_t op32(uint32_t s, uint32_t d)
{
    return (uint32_t)O::c32((int)ch(s, 16), (int)ch(d, 16)) << 16 |
           (uint32_t)O::c32((int)ch(s, 8), (int)ch(d, 8)) << 8 | (uint32_t)O::c32((int)ch(s, 0), (int)ch(d, 0));
}

template <class O>
static inline uint16_t op16(uint32_t s, uint32_t d)
{
    if constexpr (std::is_same<O, OpAvg>::value) {
        return O::p16(s, d);
    } else {
        const int r = O::rb16((int)(s >> 11), (int)(d >> 11));
        const int g = O::g16((int)((s >> 5) & 63), (int)((d >> 5) & 63));
        const int b = O::rb16((int)(s & 31), (int)(d & 31));
        return (uint16_t)(r << 11 | g << 5 | b);
    }
}

/* 16 bits with global alpha: d + T[r - d] per field (T the signed delta
 * row of the alpha), or the additive blend's own scheme. */
template <class O>
static inline uint16_t op16_alpha(uint32_t s, uint32_t d, const int16_t *T, int k)
{
    const int sr = (int)(s >> 11), sg = (int)((s >> 5) & 63), sb = (int)(s & 31);
    const int dr = (int)(d >> 11), dg = (int)((d >> 5) & 63), db = (int)(d & 31);
    int r, g, b;
    if constexpr (O::own_alpha16) {
        r = O::a16(sr, dr, 3, k);
        g = O::a16(sg, dg, 2, k);
        b = O::a16(sb, db, 3, k);
    } else {
        r = dr + T[O::rb16(sr, dr) - dr];
        g = dg + T[O::g16(sg, dg) - dg];
        b = db + T[O::rb16(sb, db) - db];
    }
    return (uint16_t)(r << 11 | g << 5 | b);
}

/* ------------------------------------------------------------------ */
/* Steps                                                               */
/* ------------------------------------------------------------------ */

static inline bool all_zero4(__m128i v)
{
    return U128::all(U128::eq32(v, U128::zero()));
}

/* Operators with xu<U>(s, d): x4 on either vector unit. */
template <class O, class = void>
constexpr bool has_xu = false;
template <class O>
constexpr bool has_xu<O, std::void_t<decltype(O::has_xu)>> = O::has_xu;

/* Operators with p16x8(s, d): x16 on whole pixels. */
template <class O, class = void>
constexpr bool has_p16x8 = false;
template <class O>
constexpr bool has_p16x8<O, std::void_t<decltype(O::has_p16x8)>> = O::has_p16x8;

/* op16 on a vector of pixels (for the operators with has_x16) */
template <class O, class U = U128, class V = typename U::V>
static inline V op16x8(V s, V d)
{
    if constexpr (has_p16x8<O>) return O::template p16x8<U>(s, d);
    else return fields16x8<U>(s, d, [](V sf, V df, V top, int sh) { return O::template x16<U>(sf, df, top, sh); });
}

template <class O, bool Key>
struct Arith16 : StepBase<uint16_t, false> {
    static constexpr bool has_px4 = O::has_x16, has_px8 = O::has_x16;
    template <class U = U128, class V = typename U::V>
    V px8(V s, V d) const
    {
        return keyed16x8<Key, U>(s, d, op16x8<O, U>(s, d));
    }
    template <bool A>
    void px(uint16_t s, uint16_t *d) const
    {
        const uint16_t dv = *d;
        const uint16_t v = op16<O>(s, dv);
        if (Key) *d = s ? v : dv;
        else *d = v;
    }
};

template <class O, bool Key>
struct Arith16Alpha : DeltaStep16 {
    const int k = blt_alpha;
    static constexpr bool has_px4 = O::has_x16, has_px8 = O::has_x16;
    template <class U = U128, class V = typename U::V>
    V px8(V s, V d) const
    {
        if constexpr (O::own_alpha16) {
            const V kk = U::set16(k);
            const V v = fields16x8<U>(s, d, [kk](V sf, V df, V, int sh) { return O::template a16x8<U>(sf, df, sh, kk); });
            return keyed16x8<Key, U>(s, d, v);
        } else {
            return this->template toward8<Key, U>(s, op16x8<O, U>(s, d), d);
        }
    }
    template <bool A>
    void px(uint16_t s, uint16_t *d) const
    {
        const uint16_t dv = *d;
        const uint16_t v = op16_alpha<O>(s, dv, T, k);
        if (Key) *d = s ? v : dv;
        else *d = v;
    }
};

template <class O, bool Key>
struct Arith32 : StepBase<uint32_t, true> {
    static constexpr bool has_px4 = true;
    /* eight pixels a step on AVX2 where the operator has its x4 on either
     * unit; a block of keys gets its own values back */
    static constexpr bool px4_units = has_xu<O>;
    /* where the key's blend is the destination itself, blocks of keys take
     * the same branch-free path as any other */
    bool keeps4(__m128i s) const { return Key && !O::zero_neutral && all_zero4(s); }
    template <class U = U128, class V = typename U::V>
    V px4(V s, const uint32_t *D) const
    {
        const V d = U::load(D);
        const V colour = U::set32(0x00FFFFFF);
        V x;
        if constexpr (has_xu<O>) x = O::template xu<U>(s, d);
        else x = O::x4(s, d);
        if (Key && O::zero_neutral) {
            /* the key's lanes already hold the destination's colour: keep
             * their alpha byte too */
            return U::and_(x, U::or_(colour, U::eq32(s, U::zero())));
        }
        const V v = U::and_(x, colour);
        return Key ? U::sel(U::eq32(s, U::zero()), d, v) : v;
    }
    template <bool A>
    void px(uint32_t s, uint32_t *d) const
    {
        const uint32_t dv = *d;
        const uint32_t v = op32<O>(s, dv) | (A ? (dv & 0xFF000000u) : 0u);
        if (Key) *d = s ? v : dv;
        else *d = v;
    }
};

template <class O, bool Key>
struct Arith32Alpha : StepBase<uint32_t, true> {
    const int k = blt_alpha;
    static constexpr bool has_px4 = true;
    bool keeps4(__m128i s) const { return Key && all_zero4(s); }
    __m128i px4(__m128i s, const uint32_t *D) const
    {
        const __m128i d = U128::load(D);
        const __m128i v = lerp32x4(O::x4(s, d), d, U128::set32(k));
        return Key ? select4(U128::eq32(s, U128::zero()), d, v) : v;
    }
    template <bool A>
    void px(uint32_t s, uint32_t *d) const
    {
        const uint32_t dv = *d;
        const uint32_t v = lerp32(op32<O>(s, dv), dv, k) | (A ? (dv & 0xFF000000u) : 0u);
        if (Key) *d = s ? v : dv;
        else *d = v;
    }
};

/* Source with an alpha channel; with Global the weight is
 * FX_alpha32_tablep[alpha byte]. */
template <class O, bool Global>
struct Arith32Chn : StepBase<uint32_t, true>, ChnWeight<Global> {
    static constexpr bool has_px4 = true;
    bool keeps4(__m128i s) const { return !Global && all_zero4(U128::srli32(s, 24)); }
    __m128i px4(__m128i s, const uint32_t *D) const
    {
        const __m128i d = U128::load(D);
        const __m128i a = this->weights4(s);
        /* Weighed 256 an opaque pixel gets exactly the operator's result. */
        const __m128i w = this->exact4(a);
        const __m128i v = lerp32x4(O::x4(s, d), d, w);
        return select4(U128::eq32(a, U128::zero()), d, v);
    }
    template <bool A>
    void px(uint32_t s, uint32_t *d) const
    {
        this->template weighed_px<A>(s, d, [s](uint32_t dv) { return op32<O>(s, dv); });
    }
};

} // namespace arith
KVZ_ISA_END
} // namespace kvzblit

#endif /* KVZ_GFX_BLIT_ARITHMETIC_H */
