// Scale2x composition: every screen pixel E becomes a 2 x 2 block whose
// corners take the colour of two equal neighbours that meet diagonally
// there.  With B above, D left, F right and H below E (a neighbour outside
// the screen counts as E):
//   if B != H and D != F:  E0 = D==B ? D : E   E1 = B==F ? F : E
//                          E2 = D==H ? D : E   E3 = H==F ? F : E
//   else                   E0 = E1 = E2 = E3 = E
// Comparisons are on source values; the chosen values are then converted to
// the buffer's depth.  Scanline members darken (Col 1 to 3) or leave out
// (Col 4, black from a one-time clear) the lower row E2 E3 of every block.
#include <emmintrin.h>
#include <immintrin.h>

#include <type_traits>

#include "kvz_cpu.h"
#include "screen_pixels.h"

#if defined(KVZ_ISA_AVX2)
#define KVZ_AVX2 /* the AVX2 set is all AVX2 (../isa.h) */
#else
#define KVZ_AVX2 __attribute__((target("avx2")))
#endif

namespace kvz_screen {

namespace {

// Lane operations for pixels of type T (8, 16 or 32 bits), on SSE2 and
// AVX2 vectors.  The AVX2 forms are inlined whole into their rows
// (run_avx2), so no 256-bit vector passes between functions.
#pragma GCC diagnostic ignored "-Wpsabi"
template <class T>
inline __m128i eq(__m128i a, __m128i b) {
    if constexpr (sizeof(T) == 1) return _mm_cmpeq_epi8(a, b);
    else if constexpr (sizeof(T) == 2) return _mm_cmpeq_epi16(a, b);
    else return _mm_cmpeq_epi32(a, b);
}
template <class T>
KVZ_AVX2 inline __m256i eq(__m256i a, __m256i b) {
    if constexpr (sizeof(T) == 1) return _mm256_cmpeq_epi8(a, b);
    else if constexpr (sizeof(T) == 2) return _mm256_cmpeq_epi16(a, b);
    else return _mm256_cmpeq_epi32(a, b);
}
inline __m128i or_(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
inline __m128i andn(__m128i a, __m128i b) { return _mm_andnot_si128(a, b); }
KVZ_AVX2 inline __m256i or_(__m256i a, __m256i b) { return _mm256_or_si256(a, b); }
KVZ_AVX2 inline __m256i andn(__m256i a, __m256i b) { return _mm256_andnot_si256(a, b); }

// The lanes of a and b taken in turn, from the low and the high halves
// (within each 128-bit half on AVX2).
template <class T>
inline __m128i lo(__m128i a, __m128i b) {
    if constexpr (sizeof(T) == 1) return _mm_unpacklo_epi8(a, b);
    else if constexpr (sizeof(T) == 2) return _mm_unpacklo_epi16(a, b);
    else return _mm_unpacklo_epi32(a, b);
}
template <class T>
inline __m128i hi(__m128i a, __m128i b) {
    if constexpr (sizeof(T) == 1) return _mm_unpackhi_epi8(a, b);
    else if constexpr (sizeof(T) == 2) return _mm_unpackhi_epi16(a, b);
    else return _mm_unpackhi_epi32(a, b);
}
template <class T>
KVZ_AVX2 inline __m256i lo(__m256i a, __m256i b) {
    if constexpr (sizeof(T) == 1) return _mm256_unpacklo_epi8(a, b);
    else if constexpr (sizeof(T) == 2) return _mm256_unpacklo_epi16(a, b);
    else return _mm256_unpacklo_epi32(a, b);
}
template <class T>
KVZ_AVX2 inline __m256i hi(__m256i a, __m256i b) {
    if constexpr (sizeof(T) == 1) return _mm256_unpackhi_epi8(a, b);
    else if constexpr (sizeof(T) == 2) return _mm256_unpackhi_epi16(a, b);
    else return _mm256_unpackhi_epi32(a, b);
}

// The darkening operators (Col 1 to 3; 0 and 4 leave the value) on 16- and
// 32-bit lanes, as dark<Col> does on one value.
template <class T, int Col>
inline __m128i darken(__m128i p) {
    if constexpr (Col == 0 || Col == 4) return p;
    else if constexpr (sizeof(T) == 2) {
        if constexpr (Col == 1) return _mm_sub_epi16(p, _mm_and_si128(_mm_srli_epi16(p, 2), _mm_set1_epi16(0x39E7)));
        else if constexpr (Col == 2) return _mm_and_si128(_mm_srli_epi16(p, 1), _mm_set1_epi16(0x7BEF));
        else return _mm_and_si128(_mm_srli_epi16(p, 2), _mm_set1_epi16(0x39E7));
    } else {
        static_assert(sizeof(T) == 4, "no darkening at 8 bits");
        if constexpr (Col == 1)
            return _mm_sub_epi32(p, _mm_and_si128(_mm_srli_epi32(p, 2), _mm_set1_epi32(0x3F3F3F)));
        else if constexpr (Col == 2) return _mm_and_si128(_mm_srli_epi32(p, 1), _mm_set1_epi32(0x7F7F7F));
        else return _mm_and_si128(_mm_srli_epi32(p, 2), _mm_set1_epi32(0x3F3F3F));
    }
}
template <class T, int Col>
KVZ_AVX2 inline __m256i darken(__m256i p) {
    if constexpr (Col == 0 || Col == 4) return p;
    else if constexpr (sizeof(T) == 2) {
        if constexpr (Col == 1)
            return _mm256_sub_epi16(p, _mm256_and_si256(_mm256_srli_epi16(p, 2), _mm256_set1_epi16(0x39E7)));
        else if constexpr (Col == 2) return _mm256_and_si256(_mm256_srli_epi16(p, 1), _mm256_set1_epi16(0x7BEF));
        else return _mm256_and_si256(_mm256_srli_epi16(p, 2), _mm256_set1_epi16(0x39E7));
    } else {
        static_assert(sizeof(T) == 4, "no darkening at 8 bits");
        if constexpr (Col == 1)
            return _mm256_sub_epi32(p, _mm256_and_si256(_mm256_srli_epi32(p, 2), _mm256_set1_epi32(0x3F3F3F)));
        else if constexpr (Col == 2) return _mm256_and_si256(_mm256_srli_epi32(p, 1), _mm256_set1_epi32(0x7F7F7F));
        else return _mm256_and_si256(_mm256_srli_epi32(p, 2), _mm256_set1_epi32(0x3F3F3F));
    }
}

// a where the mask is set, else b.
inline __m128i select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
KVZ_AVX2 inline __m256i select(__m256i mask, __m256i a, __m256i b) { return _mm256_blendv_epi8(b, a, mask); }

// Upper and lower output pixels of a vector of screen pixels: the lanes of
// a and b in turn.  On AVX2 unpack works within 128-bit halves, so the
// halves are put back in order before the stores.
template <class T>
inline void store_pairs(T *o, __m128i a, __m128i b) {
    _mm_storeu_si128((__m128i *)o, lo<T>(a, b));
    _mm_storeu_si128((__m128i *)(o + 16 / sizeof(T)), hi<T>(a, b));
}
template <class T>
KVZ_AVX2 inline void store_pairs(T *o, __m256i a, __m256i b) {
    const __m256i l = lo<T>(a, b), h = hi<T>(a, b);
    _mm256_storeu_si256((__m256i *)o, _mm256_permute2x128_si256(l, h, 0x20));
    _mm256_storeu_si256((__m256i *)(o + 32 / sizeof(T)), _mm256_permute2x128_si256(l, h, 0x31));
}

inline __m128i load(const __m128i *p) { return _mm_loadu_si128(p); }
KVZ_AVX2 inline __m256i load(const __m256i *p) { return _mm256_loadu_si256(p); }

// Keeps v in a register: a 32-bit build has eight vector registers, and
// without this the compiler reads the rows again for every compare, which
// makes the loads, not the arithmetic, set the pace.
inline void keep(__m128i &v) { __asm__("" : "+x"(v)); }
KVZ_AVX2 inline void keep(__m256i &v) { __asm__("" : "+x"(v)); }

// The rule for a vector of pixels from column x (not the first or the
// last column): the neighbours D (Dl), F and the pixel E, and which corners
// take a neighbour, from four compares instead of six: where D == B,
// "B != H" is "D != H" and "D != F" is "B != F", so
//   E0 = D  where D==B and not (B==F or D==H)   (mask c0)
//   E1 = F  where B==F and not (D==B or H==F)   (c1)
//   E2 = D  where D==H and not (D==B or H==F)   (c2)
//   E3 = F  where H==F and not (B==F or D==H)   (c3)
// and E elsewhere, as the rule gives.
template <class V, class T>
inline void corners(int x, const T *b, const T *e, const T *h, V &Dl, V &F, V &E, V &c0, V &c1, V &c2, V &c3) {
    V B = load((const V *)(b + x)), H = load((const V *)(h + x));
    Dl = load((const V *)(e + x - 1));
    F = load((const V *)(e + x + 1));
    keep(B), keep(H), keep(Dl), keep(F);
    const V db = eq<T>(Dl, B), bf = eq<T>(B, F), dh = eq<T>(Dl, H), hf = eq<T>(H, F);
    const V p = or_(bf, dh), q = or_(db, hf);
    c0 = andn(p, db);
    c1 = andn(q, bf);
    c2 = andn(q, dh);
    c3 = andn(p, hf);
    E = load((const V *)(e + x));
    keep(E);
}

// The rule for a vector of same-depth pixels onto the output rows o0 and
// o1.  No test for blocks without corners: the whole rule costs little
// more than the test and the doubling it would save.
template <class V, class T, int Col>
inline void vector_block(int x, T *o0, T *o1, const T *b, const T *e, const T *h) {
    V Dl, F, E, c0, c1, c2, c3;
    corners(x, b, e, h, Dl, F, E, c0, c1, c2, c3);
    store_pairs(o0 + 2 * x, select(c0, Dl, E), select(c1, F, E));
    if constexpr (Col != 4)
        store_pairs(o1 + 2 * x, darken<T, Col>(select(c2, Dl, E)), darken<T, Col>(select(c3, F, E)));
}

template <class S, class D, int Col>
struct Scale2xRow {
    Conv<S, D> c;
    D *o0, *o1;  // upper and lower output rows

    inline void block(int x, S B, S Dl, S E, S F, S H) const {
        const bool corner = (B != H) & (Dl != F);
        const S e0 = (corner & (Dl == B)) ? Dl : E;
        const S e1 = (corner & (B == F)) ? F : E;
        o0[2 * x] = c(e0);
        o0[2 * x + 1] = c(e1);
        if constexpr (Col != 4) {
            const S e2 = (corner & (Dl == H)) ? Dl : E;
            const S e3 = (corner & (H == F)) ? F : E;
            if constexpr (Col == 0) {
                o1[2 * x] = c(e2);
                o1[2 * x + 1] = c(e3);
            } else {
                o1[2 * x] = dark<Col>(c(e2));
                o1[2 * x + 1] = dark<Col>(c(e3));
            }
        }
    }

    // Screen pixels of another depth: the corners of a vector of them at
    // a time (SSE2), the chosen values converted one by one.
    void convert_block(int x, const S *b, const S *e, const S *h) const {
        constexpr int n = 16 / sizeof(S);
        __m128i Dl, F, E, c0, c1, c2, c3;
        corners(x, b, e, h, Dl, F, E, c0, c1, c2, c3);
        alignas(16) S t[4][n];
        _mm_store_si128((__m128i *)t[0], select(c0, Dl, E));
        _mm_store_si128((__m128i *)t[1], select(c1, F, E));
        _mm_store_si128((__m128i *)t[2], select(c2, Dl, E));
        _mm_store_si128((__m128i *)t[3], select(c3, F, E));
        D *const u = o0 + 2 * x, *const l = o1 + 2 * x;
        for (int i = 0; i < n; ++i) {
            u[2 * i] = c(t[0][i]);
            u[2 * i + 1] = c(t[1][i]);
            if constexpr (Col == 0) {
                l[2 * i] = c(t[2][i]);
                l[2 * i + 1] = c(t[3][i]);
            } else if constexpr (Col != 4) {
                l[2 * i] = dark<Col>(c(t[2][i]));
                l[2 * i + 1] = dark<Col>(c(t[3][i]));
            }
        }
    }

    // Columns 1 to last - 1 a vector at a time, for rows where a vector
    // fits in between (last - 1 >= n).  The first vector starts at column
    // 1; the next ones start where the upper row's stores fall on 32-byte
    // boundaries, so that none of them spans two cache lines, and a last
    // one ends at column last - 1.  The vectors may overlap: the output is
    // not read, so a block written twice gets the same values twice.  The
    // output rows are held in locals: the stores could otherwise change o0
    // and o1 as far as the compiler knows.
    template <class V>
    inline void cover(int last, const S *b, const S *e, const S *h) const {
        constexpr int n = sizeof(V) / sizeof(S);
        S *const u = o0, *const l = o1;
        int x = 1;
        while (x <= (int)(32 / (2 * sizeof(S))) && ((uintptr_t)(u + 2 * x) & 31)) ++x;
        if (x > (int)(32 / (2 * sizeof(S)))) x = 1;  // never aligned: start at 1
        if (x > 1) vector_block<V, S, Col>(1, u, l, b, e, h);
        const int end = x + (last - x) / n * n;
        for (; x < end; x += n) vector_block<V, S, Col>(x, u, l, b, e, h);
        if (end < last) vector_block<V, S, Col>(last - n, u, l, b, e, h);
    }
    void cover_sse2(int last, const S *b, const S *e, const S *h) const { cover<__m128i>(last, b, e, h); }
    KVZ_AVX2 __attribute__((flatten)) void cover_avx2(int last, const S *b, const S *e, const S *h) const {
        cover<__m256i>(last, b, e, h);
    }

    // One screen row e with the rows b above and h below (e itself at the
    // top and bottom edges), columns 0 to n - 1; `right_edge` says whether
    // column n - 1 is the screen's last column.  Column 0 and the last
    // column carry the edge rule, so the inner loop tests nothing.
    void run(const S *b, const S *e, const S *h, int n, bool right_edge) const {
        if (n == 1) {
            block(0, b[0], e[0], e[0], right_edge ? e[0] : e[1], h[0]);
            return;
        }
        block(0, b[0], e[0], e[0], e[1], h[0]);
        const int last = n - 1;
        int x = 1;
        if constexpr (std::is_same_v<S, D>) {
            if (kvzcpu::avx2() && last - 1 >= (int)(32 / sizeof(S))) {
                cover_avx2(last, b, e, h);
                x = last;
            } else if (last - 1 >= (int)(16 / sizeof(S))) {
                cover_sse2(last, b, e, h);
                x = last;
            }
        } else {
            for (constexpr int k = 16 / sizeof(S); x + k <= last; x += k) convert_block(x, b, e, h);
        }
        for (; x < last; ++x) block(x, b[x], e[x - 1], e[x], e[x + 1], h[x]);
        block(last, b[last], e[last - 1], e[last], right_edge ? e[last] : e[last + 1], h[last]);
    }
};

template <class S, class D, int Col>
void compose_scale2x(int) {
    Frame<S, D> fr;
    if (!fr.begin(2)) return;
    const int32_t own = 10 + Col;
    if constexpr (Col != 0) {
        if (filter_status != own) clear_buffer();
    }
    filter_status = own;
    Scale2xRow<S, D, Col> row;
    const bool right_edge = fr.w == fr.W;
    for (int y = 0; y < fr.h; ++y) {
        const S *e = fr.srow(y);
        const S *b = y > 0 ? fr.srow(y - 1) : e;
        const S *h = y + 1 < fr.H ? fr.srow(y + 1) : e;
        row.o0 = fr.drow(2 * y);
        row.o1 = fr.drow(2 * y + 1);
        row.run(b, e, h, fr.w, right_edge);
    }
}

}  // namespace
}  // namespace kvz_screen

using kvz_screen::compose_scale2x;

// The routines of this set; screen_select.cpp calls the chosen one.
namespace kvz_screen_routines {
KVZ_ISA_BEGIN

#define KVZ_SCALE2X_COMMON(P, S, D)                                                            \
    void draw_screen_##P##bits_scale2x(int dump) { compose_scale2x<S, D, 0>(dump); }           \
    void draw_screen_##P##bits_scale2x_scanline1x(int dump) { compose_scale2x<S, D, 4>(dump); }
#define KVZ_SCALE2X_PERCENT(P, S, D)                                                                      \
    void draw_screen_##P##bits_scale2x_scanline1x_25percent(int dump) { compose_scale2x<S, D, 1>(dump); } \
    void draw_screen_##P##bits_scale2x_scanline1x_50percent(int dump) { compose_scale2x<S, D, 2>(dump); } \
    void draw_screen_##P##bits_scale2x_scanline1x_75percent(int dump) { compose_scale2x<S, D, 3>(dump); }

KVZ_SCALE2X_COMMON(8to8, uint8_t, uint8_t)
KVZ_SCALE2X_COMMON(8to16, uint8_t, uint16_t)
KVZ_SCALE2X_COMMON(8to32, uint8_t, uint32_t)
KVZ_SCALE2X_COMMON(16to16, uint16_t, uint16_t)
KVZ_SCALE2X_COMMON(16to32, uint16_t, uint32_t)
KVZ_SCALE2X_COMMON(32to32, uint32_t, uint32_t)
KVZ_SCALE2X_PERCENT(16to16, uint16_t, uint16_t)
KVZ_SCALE2X_PERCENT(16to32, uint16_t, uint32_t)
KVZ_SCALE2X_PERCENT(32to32, uint32_t, uint32_t)

KVZ_ISA_END
}  // namespace kvz_screen_routines
