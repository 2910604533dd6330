/*
 * Rows of the alpha-channel step on wider vector units than SSE2, chosen
 * once by the processor the module runs on.  Each gives, pixel for pixel,
 * what Alphachn32::px<false> gives; SSE2 stays the path of every processor
 * without them.
 */
#include "blit_loops.h"

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KVZ_HAVE_AVX2_PATH 1
#endif

namespace kvzblit {

static void alphachn32_row_sse2(const uint32_t *S, uint32_t *D, int w)
{
#if defined(__SSE2__)
    px4_row<Alphachn32, false>(Alphachn32(), S, D, w);
#else
    const Alphachn32 st;
    for (int i = 0; i < w; ++i) st.px<false>(S[i], D + i);
#endif
}

#if defined(KVZ_HAVE_AVX2_PATH)
#define KVZ_AVX2 __attribute__((target("avx2")))

/* lerp32x4 on eight pixels: the same 16-bit arithmetic in both 128-bit
 * halves (unpack and pack work within each half, so pixels keep their
 * places). */
KVZ_AVX2 static inline __m256i lerp32x8(__m256i t, __m256i d, __m256i k)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i k1 = _mm256_slli_epi32(k, 1);
    const __m256i k2 = _mm256_or_si256(k1, _mm256_slli_epi32(k1, 16));
    const __m256i klo = _mm256_unpacklo_epi32(k2, k2), khi = _mm256_unpackhi_epi32(k2, k2);
    const __m256i dlo = _mm256_unpacklo_epi8(d, zero), dhi = _mm256_unpackhi_epi8(d, zero);
    const __m256i lo = _mm256_add_epi16(
        dlo, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(_mm256_unpacklo_epi8(t, zero), dlo), 7), klo));
    const __m256i hi = _mm256_add_epi16(
        dhi, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(_mm256_unpackhi_epi8(t, zero), dhi), 7), khi));
    return _mm256_and_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(0x00FFFFFF));
}

/* Alphachn32::px4 on eight pixels; D is read only when needed. */
KVZ_AVX2 static inline __m256i alphachn32_px8(__m256i s, const uint32_t *D)
{
    const __m256i a = _mm256_srli_epi32(s, 24);
    const __m256i opaque = _mm256_cmpeq_epi32(a, _mm256_set1_epi32(255));
    if (_mm256_movemask_epi8(opaque) == -1) return s;
    const __m256i d = _mm256_loadu_si256((const __m256i *)D);
    const __m256i clear = _mm256_cmpeq_epi32(a, _mm256_setzero_si256());
    const __m256i v = lerp32x8(s, d, _mm256_sub_epi32(a, opaque));
    return _mm256_or_si256(v, _mm256_and_si256(_mm256_or_si256(opaque, _mm256_and_si256(clear, d)),
                                               _mm256_set1_epi32((int)0xFF000000u)));
}

KVZ_AVX2 static inline bool alphachn32_keeps8(__m256i s)
{
    /* every alpha byte 0 */
    return _mm256_testz_si256(s, _mm256_set1_epi32((int)0xFF000000u));
}

/* Eight pixels at a time; the last w % 8 go through one block of eight
 * overlapping the row's end, of which only they are written (each result
 * depends on its own source and destination, both still unwritten). */
KVZ_AVX2 static void alphachn32_row_avx2(const uint32_t *S, uint32_t *D, int w)
{
    if (w < 8) {
        alphachn32_row_sse2(S, D, w);
        return;
    }
    int i = 0;
    for (; i + 8 <= w; i += 8) {
        const __m256i s = _mm256_loadu_si256((const __m256i *)(S + i));
        if (!alphachn32_keeps8(s)) _mm256_storeu_si256((__m256i *)(D + i), alphachn32_px8(s, D + i));
    }
    if (i < w) {
        static const int32_t lanes[15] = {0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1};
        const __m256i mask = _mm256_loadu_si256((const __m256i *)(lanes + (w - i - 1)));
        const __m256i s = _mm256_loadu_si256((const __m256i *)(S + w - 8));
        if (!alphachn32_keeps8(_mm256_and_si256(s, mask))) {
            const __m256i d = _mm256_loadu_si256((const __m256i *)(D + w - 8));
            const __m256i v = alphachn32_px8(s, D + w - 8);
            _mm256_storeu_si256((__m256i *)(D + w - 8), _mm256_blendv_epi8(d, v, mask));
        }
    }
}
#endif

static AlphachnRowFn pick_alphachn32_row()
{
#if defined(KVZ_HAVE_AVX2_PATH)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return alphachn32_row_avx2;
#endif
    return alphachn32_row_sse2;
}

const AlphachnRowFn alphachn32_row = pick_alphachn32_row();

AlphachnRowFn alphachn32_row_for(const char *unit)
{
    if (!strcmp(unit, "sse2")) return alphachn32_row_sse2;
#if defined(KVZ_HAVE_AVX2_PATH)
    __builtin_cpu_init();
    if (!strcmp(unit, "avx2") && __builtin_cpu_supports("avx2")) return alphachn32_row_avx2;
#endif
    return nullptr;
}

} // namespace kvzblit
