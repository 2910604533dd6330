/*
 * Channel blends and tint (rblend to gbblend, and tint).
 *
 * A channel blend keeps one or two colour channels of the destination and
 * takes the others from the source, or with a weight below full moves them
 * from the destination toward the source.  The tint moves each channel of
 * the source toward the tint colour by the intensity (a signed delta row)
 * and, with a weight, fades or composes the destination toward that.
 *
 * Weights and their rounding differ between the forms and are kept as the
 * pictures rely on them:
 *   16 bits, global alpha: channel blends through the alpha delta row
 *     (truncated toward the destination), the tint by (t - d) * alpha >> 8;
 *   32 bits: every fade is d + ((t - d) * k >> 8), rounded down;
 *   alpha-channel sources weigh by their own alpha (times the global alpha
 *     through the product table); without a global alpha an opaque pixel
 *     onto a destination without alpha channel is copied exactly.
 * Over a destination with an alpha channel the channel blends keep its
 * alpha byte; those weighed per pixel leave its transparent pixels alone,
 * those with only a global alpha fade them too.  The tint composes over
 * such a destination, except that with a global alpha alone a transparent
 * destination pixel takes the tinted colour with the alpha as its alpha.
 */
#ifndef KVZ_GFX_BLIT_CHANNEL_H
#define KVZ_GFX_BLIT_CHANNEL_H

#include "blit_family.h"

namespace kvzblit {
KVZ_ISA_BEGIN
namespace channel {

/* Colour bits each channel blend takes from the source, rblend to gbblend; the
 * other colour bits are the destination's. */
constexpr uint16_t kSrc16[6] = {0x07FF, 0xF81F, 0xFFE0, 0x001F, 0x07E0, 0xF800};
constexpr uint32_t kSrc32[6] = {0x0000FFFFu, 0x00FF00FFu, 0x00FFFF00u,
                                0x000000FFu, 0x0000FF00u, 0x00FF0000u};

/* Destination bits a 32-bit channel blend keeps: the other colour bits,
 * and the alpha byte on a destination with an alpha channel. */
template <uint32_t SM, bool A>
constexpr uint32_t keep32 = A ? ~SM : (0x00FFFFFFu & ~SM);

/* The source's channels moved toward the tint colour: c + T[t - c]. */
static inline uint16_t tint16(uint32_t s, const int8_t *T, int tr, int tg, int tb)
{
    const int r = (int)(s >> 11), g = (int)((s >> 5) & 63), b = (int)(s & 31);
    return (uint16_t)(((r + T[tr - r]) << 11) | ((g + T[tg - g]) << 5) | (b + T[tb - b]));
}

/* The same on 32-bit colour bytes; the result's top byte is 0. */
static inline uint32_t tint32(uint32_t s, const int16_t *T, int tr, int tg, int tb)
{
    const int r = (int)ch(s, 16), g = (int)ch(s, 8), b = (int)ch(s, 0);
    return ((uint32_t)(r + T[tr - r]) << 16) | ((uint32_t)(g + T[tg - g]) << 8) |
           (uint32_t)(b + T[tb - b]);
}

/* c + trunc(I * (t - c) / 255) in 16-bit lanes of bytes: with x =
 * I * |t - c| (at most 65025), (x * 0x8081) >> 23 is x / 255 rounded
 * down, and the sign goes back on after. */
template <class U = U128, class V = typename U::V>
static inline V delta8lanes(V t, V c, V I)
{
    const V k = U::sub16(t, c), m = U::srai16(k, 15);
    const V x = U::mullo16(U::sub16(U::xor_(k, m), m), I);
    const V q = U::srli16(U::mulhi_u16(x, U::set16(0x8081)), 7);
    return U::add16(c, U::sub16(U::xor_(q, m), m));
}
/* tint32 of four pixels a 128 bits, in 16-bit lanes: each colour byte c
 * moves toward t by trunc(I * (t - c) / 255), as in the delta row; alpha
 * byte 0. */
template <class U = U128, class V = typename U::V>
static inline V tint32x4(V s, V t, V I)
{
    const V zero = U::zero();
    const V lo = delta8lanes<U>(t, U::lo8(s, zero), I);
    const V hi = delta8lanes<U>(t, U::hi8(s, zero), I);
    return U::and_(U::packus16(lo, hi), U::set32(0x00FFFFFF));
}

/* The odd colour byte (green) of each pixel in the low half of its first
 * 16-bit lane, the rest 0, for shuffle8; the even bytes (blue, red) are
 * the low halves of both lanes after an AND with 0x00FF. */
static inline __m128i green_lane() { return _mm_setr_epi8(1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1); }

/* tint32 on the 256-bit unit, eight pixels with their bytes in place: the
 * even bytes and the green byte each in the low half of a 16-bit lane (no
 * unpacking, no pack).  Each colour byte c moves toward t by q =
 * trunc(I * (t - c) / 255): with x = |t - c| <= 255 and w = ceil(I * 2^16
 * / 255), the high half of x * w exceeds x * I / 255 by less than 255 /
 * 2^16 < 1 / 255, and the quotient's fraction is at most 254 / 255, so it
 * is the quotient's floor; the sign goes back on after.  At intensity 255
 * w would not fit 16 bits, but there every colour byte is the tint
 * colour's. */
struct TintWide {
    const bool full = blt_intensity == 255;
    /* the tint colour in the lanes of the even bytes and of green */
    const __m128i te = U128::set32(tintR << 16 | tintB), tg = U128::set32(tintG);
    const __m128i w = U128::set16((short)((blt_intensity * 65536 + 254) / 255));
    /* the tinted colour's even bytes and green of the pixels s, in their
     * lanes (alpha lanes 0) */
    template <class U, class V = typename U::V>
    void lanes8(V s, V &e, V &g) const
    {
        if (full) {
            e = U::of(te);
            g = U::of(tg);
            return;
        }
        const V W = U::of(w);
        const auto move = [W](V t, V c) {
            const V k = U::sub16(t, c);
            return U::add16(c, U::sign16(U::mulhi_u16(U::abs16(k), W), k));
        };
        e = move(U::of(te), U::and_(s, U::set16(0x00FF)));
        g = move(U::of(tg), U::shuffle8(s, U::of(green_lane())));
    }
};

/* The pixels of even-byte lanes e and green lanes g (alpha lanes 0). */
template <class U, class V = typename U::V>
static inline V join8(V e, V g)
{
    return U::or_(e, U::slli16(g, 8));
}

/* d + floor((t - d) * k / 256) in the low halves of 16-bit lanes, k2 =
 * 2k: lerp32x4's arithmetic on bytes in place. */
template <class U, class V = typename U::V>
static inline V lerp8lanes(V t, V d, V k2)
{
    return U::add16(d, U::mulhi_s16(U::slli16(U::sub16(t, d), 7), k2));
}

/* d + ((t - d) * k >> 8), the shift a floor. */
static inline int fade(int t, int d, int k) { return d + (((t - d) * k) >> 8); }

/* Tint colour, delta row and its intensity, loaded once per call. */
template <class T>
struct TintState {
    const T *Tt;
    const int tr = tintR, tg = tintG, tb = tintB, in = blt_intensity;
    /* the tint colour per 16-bit colour lane of two pixels, alpha lanes 0,
     * and the intensity per lane, made once per call */
    const __m128i t4_ = _mm_set_epi16(0, (short)tr, (short)tg, (short)tb, 0, (short)tr, (short)tg, (short)tb);
    const __m128i i4_ = U128::set16(in);
    __m128i t4() const { return t4_; }
    __m128i i4() const { return i4_; }
};

/* ---------------------------------------------------------------- */
/* 16 bits                                                           */
/* ---------------------------------------------------------------- */

template <uint16_t SM, bool Key>
struct Channel16 : StepBase<uint16_t, false> {
    static constexpr bool has_px4 = true, has_px8 = true;
    template <class U = U128, class V = typename U::V>
    V px8(V s, V d) const
    {
        return keyed16x8<Key, U>(s, d, U::or_(U::and_(s, U::set16(SM)), U::and_(d, U::set16((uint16_t)~SM))));
    }
    template <bool A>
    void px(uint16_t s, uint16_t *d) const
    {
        const uint16_t dv = *d;
        const uint16_t v = (uint16_t)((s & SM) | (dv & (uint16_t)~SM));
        *d = (Key && !s) ? dv : v;
    }
};

/* Every channel faded through the alpha delta row (a faded channel stays
 * between the destination's and the source's, so no field overflows), then
 * the destination's named channels put back. */
template <uint16_t SM, bool Key>
struct ChannelAlpha16 : DeltaStep16 {
    static constexpr bool has_px4 = true, has_px8 = true;
    template <class U = U128, class V = typename U::V>
    V px8(V s, V d) const
    {
        const V v = U::or_(U::and_(lerp16x8<U>(s, d, U::of(a8)), U::set16(SM)), U::and_(d, U::set16((uint16_t)~SM)));
        return keyed16x8<Key, U>(s, d, v);
    }
    template <bool A>
    void px(uint16_t s, uint16_t *d) const
    {
        const uint16_t dv = *d;
        const uint16_t v = (uint16_t)((lerp16(s, dv, T) & SM) | (dv & (uint16_t)~SM));
        *d = (Key && !s) ? dv : v;
    }
};

/* tint16 of a vector of pixels, the delta row's entries computed: each
 * field c moves by q = trunc(intensity * (t - c) / 255).  A moved field
 * stays within its bits, so the tinted pixel is s + (q_r << 11) +
 * (q_g << 5) + q_b, wrapping in 16 bits.  tr, tg, tb and w are Tint8's
 * tint fields and weight.  Fields times four, y = 4t - 4c, w = floor(I *
 * 2^14 / 255) + 1 (just above I * 2^14 / 255): the signed high half of
 * y * w is floor((t - c) * I / 255 + e), e of the sign of t - c, never 0
 * with it, and below 1 / 255 in size: the truncated quotient where t >= c,
 * one less where t < c, put right by subtracting y >> 15. */
template <class U = U128, class V = typename U::V>
static inline V tint16x8(V s, V tr, V tg, V tb, V w)
{
    const auto q = [w](V t4, V c4) {
        const V y = U::sub16(t4, c4);
        return U::sub16(U::mulhi_s16(y, w), U::srai16(y, 15));
    };
    const V r = q(tr, U::and_(U::srli16(s, 9), U::set16(124)));
    const V g = q(tg, U::and_(U::srli16(s, 3), U::set16(252)));
    const V b = q(tb, U::and_(U::slli16(s, 2), U::set16(124)));
    return U::add16(s, U::add16(U::add16(U::slli16(r, 11), U::slli16(g, 5)), b));
}

/* The tint colour's fields and the intensity's weight in 16-bit lanes for
 * tint16x8 (SSE2) and Wide (AVX2), and the tinted colour of a vector of
 * pixels. */
struct Tint8 {
    const int in = blt_intensity;
    const __m128i r4 = U128::set16((short)(4 * tintR)), g4 = U128::set16((short)(4 * tintG)),
                  b4 = U128::set16((short)(4 * tintB)), j4 = U128::set16((short)(in * 16384 / 255 + 1));
    const bool full = in == 255;
    const __m128i r1 = U128::set16(tintR), g32 = U128::set16((short)(tintG << 5)), b1 = U128::set16(tintB),
                  m1 = U128::set16((short)((in * 65536 + 254) / 255)),
                  colour = U128::set16((short)(tintR << 11 | tintG << 5 | tintB));
    /* tint16x8 on the 256-bit unit with fewer steps, its constants held
     * in that unit's registers: each field c moves by q = trunc(I * (t -
     * c) / 255), x = |c - t| times 2^p (the field's place: 1 for blue, 32
     * for green, red shifted down to 1) and w = ceil(I * 2^16 / 255): the
     * high half of x * w exceeds 2^p times the quotient by less than 2^p *
     * 63 / 2^16, which is below 2^p / 255, so with its bits under 2^p
     * cleared it is 2^p times the quotient's floor; the sign of c - t goes
     * on after and the move is subtracted (the tint's field is then the
     * operand that can stay in memory).  At intensity 255 w would not fit
     * 16 bits, but there every field is the tint colour's. */
    template <class U>
    struct Wide {
        using V = typename U::V;
        const bool full;
        const V colour, w, gm = U::set16(0x07E0), c31 = U::set16(31), r1, g32, b1;
        explicit Wide(const Tint8 &t)
            : full(t.full), colour(U::of(t.colour)), w(U::of(t.m1)), r1(U::of(t.r1)), g32(U::of(t.g32)),
              b1(U::of(t.b1))
        {
        }
        V operator()(V s) const
        {
            if (full) return colour;
            const V wt = w, m = gm;
            const auto q = [wt](V k) { return U::sign16(U::mulhi_u16(U::abs16(k), wt), k); };
            const V kr = U::sub16(U::srli16(s, 11), r1), kb = U::sub16(U::and_(s, c31), b1);
            const V kg = U::sub16(U::and_(s, m), g32);
            const V qg = U::sign16(U::and_(U::mulhi_u16(U::abs16(kg), wt), m), kg);
            return U::sub16(U::sub16(s, q(kb)), U::add16(qg, U::slli16(q(kr), 11)));
        }
    };
    template <class U, class V = typename U::V>
    V tinted8(V s) const
    {
        if constexpr (U::bytes == 32) return Wide<U>(*this)(s);
        else return tint16x8<U>(s, r4, g4, b4, j4);
    }
};

template <bool Key>
struct Tint16 : StepBase<uint16_t, false>, TintState<int8_t> {
    Tint16() { Tt = FX_tint16_tablep; }
    static constexpr bool has_px4 = true, has_px8 = true, has_wide_form = true;
    const Tint8 t8;
    /* px8 on the 256-bit unit W with Tint8::Wide made once */
    template <class W>
    struct WideForm {
        const Tint8::Wide<W> tinted;
        template <class U, class V = typename U::V>
        V px8(V s, V d) const
        {
            return keyed16x8<Key, U>(s, d, tinted(s));
        }
    };
    template <class W>
    WideForm<W> wide_form() const
    {
        return WideForm<W>{Tint8::Wide<W>(t8)};
    }
    template <class U = U128, class V = typename U::V>
    V px8(V s, V d) const
    {
        return keyed16x8<Key, U>(s, d, t8.template tinted8<U>(s));
    }
    template <bool A>
    void px(uint16_t s, uint16_t *d) const
    {
        if (Key && !s) return;
        *d = tint16(s, Tt, tr, tg, tb);
    }
};

template <bool Key>
struct TintAlpha16 : StepBase<uint16_t, false>, TintState<int8_t> {
    const int k = blt_alpha;
    TintAlpha16() { Tt = FX_tint16_tablep; }
    static constexpr bool has_px4 = true, has_px8 = true;
    const Tint8 t8;
    const __m128i k8 = U128::set16(blt_alpha);
    /* fade on eight pixels' fields: (t - d) * k fits 16 bits signed and the
     * arithmetic shift is the floor */
    template <class U = U128, class V = typename U::V>
    V px8(V s, V d) const
    {
        const V kk = U::of(k8);
        const V v = fields16x8<U>(t8.template tinted8<U>(s), d, [kk](V tf, V df, V, int) {
            return U::add16(df, U::srai16(U::mullo16(U::sub16(tf, df), kk), 8));
        });
        return keyed16x8<Key, U>(s, d, v);
    }
    template <bool A>
    void px(uint16_t s, uint16_t *d) const
    {
        if (Key && !s) return;
        const uint32_t t = tint16(s, Tt, tr, tg, tb), dv = *d;
        const int r = fade((int)(t >> 11), (int)(dv >> 11), k);
        const int g = fade((int)((t >> 5) & 63), (int)((dv >> 5) & 63), k);
        const int b = fade((int)(t & 31), (int)(dv & 31), k);
        *d = (uint16_t)((r << 11) | (g << 5) | b);
    }
};

/* ---------------------------------------------------------------- */
/* 32 bits, source without alpha channel                             */
/* ---------------------------------------------------------------- */

template <uint32_t SM, bool Key>
struct Channel32 : KeyedStep<Key> {
    __m128i px4(__m128i s, const uint32_t *D) const
    {
        const __m128i d = U128::load(D);
        const __m128i v =
            U128::or_(U128::and_(s, U128::set32((int)SM)), U128::and_(d, U128::set32((int)keep32<SM, false>)));
        return this->keyed4(s, d, v);
    }
    template <bool A>
    void px(uint32_t s, uint32_t *d) const
    {
        const uint32_t dv = *d;
        const uint32_t v = (s & SM) | (dv & keep32<SM, A>);
        *d = (Key && !s) ? dv : v;
    }
};

/* Global alpha: the source's channels faded in by blt_alpha / 256; no
 * skip for transparent destination pixels. */
template <uint32_t SM, bool Key>
struct ChannelAlpha32 : KeyedStep<Key> {
    const int k = blt_alpha;
    __m128i px4(__m128i s, const uint32_t *D) const
    {
        const __m128i d = U128::load(D);
        const __m128i f = lerp32x4(s, d, U128::set32(k));
        const __m128i v =
            U128::or_(U128::and_(f, U128::set32((int)SM)), U128::and_(d, U128::set32((int)keep32<SM, false>)));
        return this->keyed4(s, d, v);
    }
    template <bool A>
    void px(uint32_t s, uint32_t *d) const
    {
        const uint32_t dv = *d;
        const uint32_t v = (lerp32(s, dv, k) & SM) | (dv & keep32<SM, A>);
        *d = (Key && !s) ? dv : v;
    }
};

template <bool Key>
struct Tint32 : KeyedStep<Key>, TintState<int16_t> {
    Tint32() { Tt = FX_tint32_tablep; }
    static constexpr bool px4_units = true;
    const TintWide wide;
    template <class U = U128, class V = typename U::V>
    V px4(V s, const uint32_t *D) const
    {
        if constexpr (U::bytes == 32) {
            V e, g;
            wide.lanes8<U>(s, e, g);
            return this->template keyed4_at<U>(s, D, join8<U>(e, g));
        } else {
            return this->template keyed4_at<U>(s, D, tint32x4<U>(s, U::of(t4()), U::of(i4())));
        }
    }
    template <bool A>
    void px(uint32_t s, uint32_t *d) const
    {
        if (Key && !s) return;
        *d = tint32(s, Tt, tr, tg, tb) | (A ? 0xFF000000u : 0u);
    }
};

/* Global alpha: faded toward the tinted colour; over a destination with
 * alpha a transparent pixel takes the tinted colour with alpha blt_alpha,
 * any other is composed under it. */
template <bool Key>
struct TintAlpha32 : KeyedStep<Key>, TintState<int16_t> {
    const int k = blt_alpha;
    TintAlpha32() { Tt = FX_tint32_tablep; }
    static constexpr bool px4_units = true;
    const TintWide wide;
    template <class U = U128, class V = typename U::V>
    V px4(V s, const uint32_t *D) const
    {
        const V d = U::load(D);
        if constexpr (U::bytes == 32) {
            /* the fade on the tinted bytes in their lanes, against the
             * destination's bytes in the same lanes (its alpha lanes 0) */
            V e, g;
            wide.lanes8<U>(s, e, g);
            const V k2 = U::set16(2 * k);
            e = lerp8lanes<U>(e, U::and_(d, U::set16(0x00FF)), k2);
            g = lerp8lanes<U>(g, U::shuffle8(d, U::of(green_lane())), k2);
            const V v = join8<U>(e, g);
            return Key ? U::sel(U::eq32(s, U::zero()), d, v) : v;
        } else {
            const __m128i v = lerp32x4(tint32x4(s, t4(), i4()), d, U::set32(k));
            return this->keyed4(s, d, v);
        }
    }
    template <bool A>
    void px(uint32_t s, uint32_t *d) const
    {
        if (Key && !s) return;
        const uint32_t t = tint32(s, Tt, tr, tg, tb), dv = *d;
        if (A) *d = (dv >> 24) == 0 ? (((uint32_t)k << 24) | t) : over32(t, dv, k);
        else *d = lerp32(t, dv, k);
    }
};

/* ---------------------------------------------------------------- */
/* 32 bits, source with alpha channel                                */
/* ---------------------------------------------------------------- */

template <uint32_t SM, bool Global>
struct ChannelChn32 : StepBase<uint32_t, true>, ChnWeight<Global> {
    static constexpr bool has_px4 = true;
    /* blocks of transparent pixels stay as they are */
    bool keeps4(__m128i s) const { return this->transparent4(s); }
    __m128i px4(__m128i s, const uint32_t *D) const
    {
        const __m128i d = U128::load(D);
        __m128i k = this->weights4(s);
        const __m128i skip = U128::eq32(k, U128::zero());
        /* weighed 256, an opaque pixel's channels are the source's exactly */
        if (!Global) k = this->exact4(k);
        const __m128i f = lerp32x4(s, d, k);
        const __m128i v =
            U128::or_(U128::and_(f, U128::set32((int)SM)), U128::and_(d, U128::set32((int)keep32<SM, false>)));
        return select4(skip, d, v);
    }
    template <bool A>
    void px(uint32_t s, uint32_t *d) const
    {
        const uint32_t dv = *d;
        const int a = this->weight(s);
        if (a == 0) return;
        if (A) {
            if ((dv >> 24) == 0) return;
            *d = (lerp32(s, dv, a) & SM) | (dv & keep32<SM, true>);
        } else if (!Global && a == 255) {
            *d = (s & SM) | (dv & keep32<SM, false>);
        } else {
            *d = (lerp32(s, dv, a) & SM) | (dv & keep32<SM, false>);
        }
    }
};

/* The tinted source by its weight: faded into a destination without
 * alpha channel (copied when opaque and no global alpha), composed over
 * one with alpha, its transparent pixels included. */
template <bool Global>
struct TintChn32 : StepBase<uint32_t, true>, ChnWeight<Global>, TintState<int16_t> {
    TintChn32() { Tt = FX_tint32_tablep; }
    static constexpr bool has_px4 = true;
    bool keeps4(__m128i s) const { return this->transparent4(s); }
    __m128i px4(__m128i s, const uint32_t *D) const
    {
        const __m128i d = U128::load(D);
        __m128i k = this->weights4(s);
        const __m128i skip = U128::eq32(k, U128::zero());
        /* weighed 256, an opaque pixel is the tinted colour exactly */
        if (!Global) k = this->exact4(k);
        return select4(skip, d, lerp32x4(tint32x4(s, t4(), i4()), d, k));
    }
    template <bool A>
    void px(uint32_t s, uint32_t *d) const
    {
        const int a = this->weight(s);
        if (a == 0) return;
        const uint32_t t = tint32(s, Tt, tr, tg, tb), dv = *d;
        if (A) *d = over32(t, dv, a);
        else *d = (!Global && a == 255) ? t : lerp32(t, dv, a);
    }
};

} // namespace channel
KVZ_ISA_END
} // namespace kvzblit

#endif /* KVZ_GFX_BLIT_CHANNEL_H */
