/*
 * The channel arithmetic the pixel steps share: lerps, weights, the
 * RGB565 forms and the compositing over an alpha destination.
 */
#ifndef KVZ_GFX_BLIT_PIXEL_MATH_H
#define KVZ_GFX_BLIT_PIXEL_MATH_H

#include <stdint.h>

#include "blit.h"
#include "blit_row_forms.h"

namespace kvzblit {

KVZ_ISA_BEGIN

/* ------------------------------------------------------------------ */
/* Channel helpers                                                     */
/* ------------------------------------------------------------------ */

static inline uint32_t ch(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

/* d_c + (((t_c - d_c) * k) >> 8) on the three colour bytes, alpha byte 0:
 * the product signed and the shift a floor.  Written as the equal
 * (d_c * (256 - k) + t_c * k) >> 8, whose terms are never negative and fit
 * 16 bits, so that the vectoriser can use 16-bit lanes. */
static inline uint32_t lerp32(uint32_t t, uint32_t d, int k)
{
    const uint16_t ik = (uint16_t)(256 - k), uk = (uint16_t)k;
    const uint16_t r = (uint16_t)((uint16_t)(ch(d, 16) * ik) + (uint16_t)(ch(t, 16) * uk)) >> 8;
    const uint16_t g = (uint16_t)((uint16_t)(ch(d, 8) * ik) + (uint16_t)(ch(t, 8) * uk)) >> 8;
    const uint16_t b = (uint16_t)((uint16_t)(ch(d, 0) * ik) + (uint16_t)(ch(t, 0) * uk)) >> 8;
    return ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b;
}

/* lerp32 of four pixels with four weights (32-bit lanes, 0..256): the same
 * d + floor((t - d) * k / 256) per colour byte, alpha byte 0, in 16-bit
 * lanes with one signed high-half multiply: ((t - d) << 7) * (k << 1) is
 * (t - d) * k * 256 exactly (both factors fit 16 bits signed), and its high
 * half is that divided by 65536, rounded down. */
static inline __m128i lerp32x4(__m128i t, __m128i d, __m128i k)
{
    using U = U128;
    const __m128i zero = U::zero();
    const __m128i k1 = U::slli32(k, 1);
    const __m128i k2 = U::or_(k1, U::slli32(k1, 16));
    const __m128i klo = U::lo32(k2, k2), khi = U::hi32(k2, k2);
    const __m128i dlo = U::lo8(d, zero), dhi = U::hi8(d, zero);
    const __m128i lo = U::add16(dlo, U::mulhi_s16(U::slli16(U::sub16(U::lo8(t, zero), dlo), 7), klo));
    const __m128i hi = U::add16(dhi, U::mulhi_s16(U::slli16(U::sub16(U::hi8(t, zero), dhi), 7), khi));
    return U::and_(U::packus16(lo, hi), U::set32(0x00FFFFFF));
}

/* The weight of an alpha or intensity a (0..255) for delta16x8 in each
 * 16-bit lane: ceil(a * 2^14 / 255). */
static inline __m128i weight16x8(int a) { return U128::set16((short)((a * 16384 + 254) / 255)); }
/* d + trunc(a * (t - d) / 255) in each 16-bit lane, for fields t, d of at
 * most 63 (the delta table's entry computed), M = weight16x8(a): with
 * x = |t - d|, the high half of (x << 2) * M exceeds x * a / 255 by less
 * than 252 / 2^16 < 1 / 255, and the quotient's fraction is at most
 * 254 / 255, so it has the quotient's floor; the sign goes back on
 * after. */
template <class U = U128, class V = typename U::V>
static inline V delta16x8(V t, V d, V M)
{
    const V k = U::sub16(t, d);
    if constexpr (U::bytes == 32) {
        return U::add16(d, U::sign16(U::mulhi_u16(U::slli16(U::abs16(k), 2), M), k));
    } else {
        const V m = U::srai16(k, 15);
        const V q = U::mulhi_u16(U::slli16(U::sub16(U::xor_(k, m), m), 2), M);
        return U::add16(d, U::sub16(U::xor_(q, m), m));
    }
}
/* f(s field, d field, top, shift) on the three fields of RGB565 pixels,
 * each field in 16-bit lanes: top is the field's full scale (31 or 63),
 * shift its distance from 8 bits (3 or 2). */
template <class U = U128, class F, class V = typename U::V>
static inline V fields16x8(V s, V d, F f)
{
    const V g6 = U::set16(63), b5 = U::set16(31);
    const V r = f(U::srli16(s, 11), U::srli16(d, 11), b5, 3);
    const V g = f(U::and_(U::srli16(s, 5), g6), U::and_(U::srli16(d, 5), g6), g6, 2);
    const V b = f(U::and_(s, b5), U::and_(d, b5), b5, 3);
    return U::or_(U::or_(U::slli16(r, 11), U::slli16(g, 5)), b);
}
template <class U = U128, class V = typename U::V>
static inline V lerp16x8(V t, V d, V a)
{
    return fields16x8<U>(t, d, [a](V tf, V df, V, int) { return delta16x8<U>(tf, df, a); });
}

/* where mask: a, else b */
static inline __m128i select4(__m128i mask, __m128i a, __m128i b)
{
    return U128::sel(mask, a, b);
}

/* RGB565 pixels: v, but with Key d where the source s is the key 0. */
template <bool Key, class U = U128, class V = typename U::V>
static inline V keyed16x8(V s, V d, V v)
{
    return Key ? U::sel(U::eq16(s, U::zero()), d, v) : v;
}

/* Source of weight k composited over a destination of alpha dA >= 1,
 * through the product and un-premultiply tables. */
static inline uint32_t over32(uint32_t s, uint32_t d, int k)
{
    const uint8_t *M = FX_alpha32_table;
    const uint8_t *C = FX_compositing32_table;
    const int dA = (int)(d >> 24);
    const int o = k + dA - M[dA * 256 + k];
    const int ik = 255 - k;
    const int r = C[(M[ch(s, 16) * 256 + k] + M[M[ch(d, 16) * 256 + dA] * 256 + ik]) * 256 + o];
    const int g = C[(M[ch(s, 8) * 256 + k] + M[M[ch(d, 8) * 256 + dA] * 256 + ik]) * 256 + o];
    const int b = C[(M[ch(s, 0) * 256 + k] + M[M[ch(d, 0) * 256 + dA] * 256 + ik]) * 256 + o];
    return ((uint32_t)o << 24) | ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b;
}

/* A half-transparent layer over a destination with alpha. */
static inline uint32_t ghost_over_alpha32(uint32_t s, uint32_t d)
{
    const int dA = (int)(d >> 24);
    if (dA == 0) return s | 0x80000000u;
    const int a = dA + ((255 - dA) >> 1);
    const int r = ((((ch(d, 16) + 1) * dA) >> 9) + (ch(s, 16) >> 1)) * 255 / a;
    const int g = ((((ch(d, 8) + 1) * dA) >> 9) + (ch(s, 8) >> 1)) * 255 / a;
    const int b = ((((ch(d, 0) + 1) * dA) >> 9) + (ch(s, 0) >> 1)) * 255 / a;
    return ((uint32_t)a << 24) | ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b;
}

/* Lerp by k <= 128 with red and blue in one word; alpha of the layer. */
static inline uint32_t packed_ghost32(uint32_t s, uint32_t d, int k)
{
    const int dA = (int)(d >> 24);
    const int o = k + dA - FX_alpha32_table[dA * 256 + k];
    const int32_t drb = (int32_t)(d & 0x00FF00FFu), dg = (int32_t)(d & 0x0000FF00u);
    const int32_t rb = ((((int32_t)(s & 0x00FF00FFu) - drb) * k) >> 8) + drb;
    const int32_t g = ((((int32_t)(s & 0x0000FF00u) - dg) * k) >> 8) + dg;
    return ((uint32_t)o << 24) | ((uint32_t)rb & 0x00FF00FFu) | ((uint32_t)g & 0x0000FF00u);
}

/* RGB565: d_c + T[t_c - d_c] per channel, T centred at element 63. */
static inline uint16_t lerp16(uint32_t t, uint32_t d, const int16_t *T)
{
    const int dr = (int)(d >> 11), dg = (int)((d >> 5) & 63), db = (int)(d & 31);
    const int r = dr + T[(int)(t >> 11) - dr];
    const int g = dg + T[(int)((t >> 5) & 63) - dg];
    const int b = db + T[(int)(t & 31) - db];
    return (uint16_t)((r << 11) | (g << 5) | b);
}

KVZ_ISA_END
} // namespace kvzblit

#endif /* KVZ_GFX_BLIT_PIXEL_MATH_H */
