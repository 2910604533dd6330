/*
 * The MMX vocabulary of the render type 2 routines (blit/mmx/ and
 * screen/mmx/, which the Windows build selects): 64- and 32-bit moves at
 * any alignment, and on a word of pixels of one width the compare, the
 * unpacks and the select.  The routines leave the MMX state themselves
 * (_mm_empty) once they are done with it.
 */
#ifndef KVZ_GFX_VECTOR_MMX_H
#define KVZ_GFX_VECTOR_MMX_H

#include <mmintrin.h>
#include <stdint.h>
#include <string.h>

namespace kvzmmx {

#define KVZ_MMX_INLINE static inline __attribute__((always_inline))

/* Moves through memcpy: pixel rows have no alignment to rely on. */
KVZ_MMX_INLINE __m64 load64(const void *p)
{
    __m64 v;
    memcpy(&v, p, 8);
    return v;
}
KVZ_MMX_INLINE void store64(void *p, __m64 v)
{
    memcpy(p, &v, 8);
}
KVZ_MMX_INLINE __m64 load32(const void *p)
{
    int32_t w;
    memcpy(&w, p, 4);
    return _mm_cvtsi32_si64(w);
}
KVZ_MMX_INLINE void store32(void *p, __m64 v)
{
    const int32_t w = _mm_cvtsi64_si32(v);
    memcpy(p, &w, 4);
}

/* All-ones elements where a equals b, at the width of pixel type P. */
template <class P>
KVZ_MMX_INLINE __m64 lanes_eq(__m64 a, __m64 b)
{
    if constexpr (sizeof(P) == 1) return _mm_cmpeq_pi8(a, b);
    else if constexpr (sizeof(P) == 2) return _mm_cmpeq_pi16(a, b);
    else return _mm_cmpeq_pi32(a, b);
}

/* The pixels of a and b in turn, from their low and their high halves. */
template <class P>
KVZ_MMX_INLINE __m64 unpack_lo(__m64 a, __m64 b)
{
    if constexpr (sizeof(P) == 1) return _mm_unpacklo_pi8(a, b);
    else if constexpr (sizeof(P) == 2) return _mm_unpacklo_pi16(a, b);
    else return _mm_unpacklo_pi32(a, b);
}
template <class P>
KVZ_MMX_INLINE __m64 unpack_hi(__m64 a, __m64 b)
{
    if constexpr (sizeof(P) == 1) return _mm_unpackhi_pi8(a, b);
    else if constexpr (sizeof(P) == 2) return _mm_unpackhi_pi16(a, b);
    else return _mm_unpackhi_pi32(a, b);
}

/* Where m is set a, else b. */
KVZ_MMX_INLINE __m64 sel(__m64 m, __m64 a, __m64 b)
{
    return _mm_or_si64(_mm_and_si64(m, a), _mm_andnot_si64(m, b));
}

} // namespace kvzmmx

#endif /* KVZ_GFX_VECTOR_MMX_H */
