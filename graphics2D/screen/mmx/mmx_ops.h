// The row walks of the MMX screen routines (copy, doubling, darkening) in
// blocks of 8 pixels, then 4, then single pixels, each block touching
// exactly its own pixels, over the MMX vocabulary (../../vector_mmx.h).
// Internal to the MMX screen sources.
#ifndef KVZ_GFX_SCREEN_MMX_OPS_H
#define KVZ_GFX_SCREEN_MMX_OPS_H

#include <cstdint>
#include <cstring>

#include "screen_mmx.h"
#include "../../vector_mmx.h"

namespace kvz_screen_mmx {

using namespace kvzmmx;

KVZ_MMX_INLINE __m64 mask64() { return load64(&mmx_mask); }
inline void set_mask(uint16_t m) { mmx_mask = 0x0001000100010001ull * m; }

// RGB565 darkening of four pixels; Col 1, 2, 3 take 25, 50, 75 percent of
// every channel away.  The mask clears the bits a shift carries in from the
// neighbouring channel.  Col 0 leaves the word alone.
template <int Col>
KVZ_MMX_INLINE __m64 dark4(__m64 p, __m64 m) {
    if constexpr (Col == 1) return _mm_subs_pu16(p, _mm_and_si64(_mm_srli_pi16(p, 2), m));
    else if constexpr (Col == 2) return _mm_and_si64(_mm_srli_pi16(p, 1), m);
    else if constexpr (Col == 3) return _mm_and_si64(_mm_srli_pi16(p, 2), m);
    else return p;
}
// The same on one pixel, for the row tails.
template <int Col>
KVZ_MMX_INLINE uint16_t dark1(uint16_t p, uint16_t m) {
    if constexpr (Col == 1) return (uint16_t)(p - ((p >> 2) & m));
    else if constexpr (Col == 2) return (uint16_t)((p >> 1) & m);
    else if constexpr (Col == 3) return (uint16_t)((p >> 2) & m);
    else return p;
}

// n pixels of s into d, darkened as Col says (Col 1 to 3 at 16 bits only).
template <class T, int Col = 0>
inline void copy_row(const T *s, T *d, int n) {
    constexpr int W = 8 / sizeof(T);  // pixels a word
    const __m64 m = mask64();
    const uint16_t m1 = (uint16_t)mmx_mask;
    int x = 0;
    for (; x + 8 <= n; x += 8)
        for (int k = 0; k < 8; k += W) store64(d + x + k, dark4<Col>(load64(s + x + k), m));
    if (n & 4) {
        if constexpr (sizeof(T) == 1) store32(d + x, load32(s + x));
        else
            for (int k = 0; k < 4; k += W) store64(d + x + k, dark4<Col>(load64(s + x + k), m));
        x += 4;
    }
    for (; x < n; ++x) {
        if constexpr (Col != 0) d[x] = dark1<Col>(s[x], m1);
        else d[x] = s[x];
    }
}

// n pixels of s, each written twice side by side from d, darkened as Col
// says; with d2 given the same output goes to d2 too (both rows of a
// normal2x block from one pass).
template <class T, int Col = 0>
inline void double_row(const T *s, T *d, int n, T *d2 = nullptr) {
    constexpr int W = 8 / sizeof(T);
    const __m64 m = mask64();
    const uint16_t m1 = (uint16_t)mmx_mask;
    auto put = [d, d2](int at, __m64 v) {
        store64(d + at, v);
        if (d2) store64(d2 + at, v);
    };
    int x = 0;
    for (; x + 8 <= n; x += 8)
        for (int k = 0; k < 8; k += W) {
            const __m64 v = load64(s + x + k);
            put(2 * (x + k), dark4<Col>(unpack_lo<T>(v, v), m));
            put(2 * (x + k) + W, dark4<Col>(unpack_hi<T>(v, v), m));
        }
    if (n & 4) {
        if constexpr (sizeof(T) == 1) {
            const __m64 v = load32(s + x);
            put(2 * x, unpack_lo<T>(v, v));
        } else {
            for (int k = 0; k < 4; k += W) {
                const __m64 v = load64(s + x + k);
                put(2 * (x + k), dark4<Col>(unpack_lo<T>(v, v), m));
                put(2 * (x + k) + W, dark4<Col>(unpack_hi<T>(v, v), m));
            }
        }
        x += 4;
    }
    for (; x < n; ++x) {
        T v = s[x];
        if constexpr (Col != 0) v = dark1<Col>(v, m1);
        d[2 * x] = d[2 * x + 1] = v;
        if (d2) d2[2 * x] = d2[2 * x + 1] = v;
    }
}

}  // namespace kvz_screen_mmx

#endif
