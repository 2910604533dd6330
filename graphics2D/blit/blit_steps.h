/*
 * The pixel steps: one per blend mode and alpha variant, each applying
 * its blend to one pixel (and, where it has them, four or eight at once).
 */
#ifndef KVZ_GFX_BLIT_STEPS_H
#define KVZ_GFX_BLIT_STEPS_H

#include <stdint.h>

#include "blit.h"
#include "blit_env.h"
#include "blit_pixel_math.h"
#include "blit_row_forms.h"

namespace kvzblit {

KVZ_ISA_BEGIN

/* ------------------------------------------------------------------ */
/* Pixel steps                                                         */
/* ------------------------------------------------------------------ */

template <class T, bool AlphaCopy>
struct StepBase {
    using P = T;
    static constexpr bool has_alpha_copy = AlphaCopy;
    /* the step without alpha destination is d := s */
    static constexpr bool row_copy = false;
    /* the step into a destination with alpha is d := s */
    static constexpr bool row_copy_alpha = false;
    /* the step has px4: four pixels into a destination without alpha */
    static constexpr bool has_px4 = false;
    /* the step has px4_alpha: four pixels into a destination with alpha */
    static constexpr bool has_px4_alpha = false;
    /* the step has wide_rows(S, D, w, h, sstep, dstep): rows (w >= 4) into
     * a destination without alpha, on the set's widest vector unit */
    static constexpr bool has_wide_rows = false;
    /* the step has px8<U>(s, d): RGB565 pixels, eight per 128 bits of the
     * unit (with has_px4 set) */
    static constexpr bool has_px8 = false;
    /* the step has wide_form<U256>(): an object whose px8<U256> is the
     * step's, its constants set up once for a whole rectangle (with has_px8
     * set) */
    static constexpr bool has_wide_form = false;
    /* the step has wide_rotscale (a RotscaleFn) into a destination without
     * alpha, on the set's widest vector unit (with has_px4 set) */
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
        return Key && U128::all(U128::eq32(s, U128::zero()));
    }
    static __m128i keyed4(__m128i s, __m128i d, __m128i v)
    {
        return Key ? select4(U128::eq32(s, U128::zero()), d, v) : v;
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
        const __m128i a = U128::srli32(s, 24);
        if (!Global) return a;
        return _mm_set_epi32(Tp[_mm_cvtsi128_si32(_mm_srli_si128(a, 12))],
                             Tp[_mm_cvtsi128_si32(_mm_srli_si128(a, 8))],
                             Tp[_mm_cvtsi128_si32(_mm_srli_si128(a, 4))], Tp[_mm_cvtsi128_si32(a)]);
    }
    /* weights with 255 made 256: lerp32x4 then gives an opaque pixel the
     * blended colour exactly */
    static __m128i exact4(__m128i k) { return U128::sub32(k, U128::eq32(k, U128::set32(255))); }
    /* true when all four source pixels are transparent (alpha byte 0) */
    static bool transparent4(__m128i s)
    {
        return U128::all(U128::eq32(U128::srli32(s, 24), U128::zero()));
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
        const __m128i d = U128::load(D);
        return select4(U128::eq32(s, U128::zero()), d, s);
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
        const __m128i d = U128::load(D);
        const __m128i v = lerp32x4(s, d, U128::set32(k));
        return Key ? select4(U128::eq32(s, U128::zero()), d, v) : v;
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
        using U = U128;
        const __m128i a = U::srli32(s, 24);
        const __m128i opaque = U::eq32(a, U::set32(255));
        if (U::all(opaque)) return s;
        const __m128i d = U::load(D);
        const __m128i clear = U::eq32(a, U::zero());
        /* Weighed 256, an opaque pixel gets exactly the source colour, and
         * weighed 0 a transparent one the destination colour: only their
         * alpha bytes differ from the blend's 0. */
        const __m128i v = lerp32x4(s, d, U::sub32(a, opaque));
        return U::or_(v, U::and_(U::or_(opaque, U::and_(clear, d)), U::set32((int)0xFF000000u)));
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
        const __m128i d = U128::load(D);
        const __m128i k = U128::srli32(U128::add32(U128::srli32(s, 24), U128::set32(1)), 1);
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
        const __m128i d = U128::load(D);
        const __m128i a = U128::srli32(s, 24);
        const __m128i k = _mm_set_epi32(Tp[_mm_cvtsi128_si32(_mm_srli_si128(a, 12))],
                                        Tp[_mm_cvtsi128_si32(_mm_srli_si128(a, 8))],
                                        Tp[_mm_cvtsi128_si32(_mm_srli_si128(a, 4))], Tp[_mm_cvtsi128_si32(a)]);
        const __m128i v = lerp32x4(s, d, k);
        return select4(U128::eq32(k, U128::zero()), d, v);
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

#endif /* KVZ_GFX_BLIT_STEPS_H */
