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

#include "../cpu_features.h"
#include "screen_pixels.h"

#define KVZ_AVX2 __attribute__((target("avx2")))

namespace kvz_screen {

// 32-bit rows eight pixels at a time where the processor has AVX2: chosen
// once at load (tests switch it to check both forms).
bool scale2x_avx2 = kvzcpu::features().avx2;

namespace {

// SSE2 form of the darkening operators, four 32-bit pixels at a time.
template <int Col>
inline __m128i dark4(__m128i p) {
    if constexpr (Col == 1) return _mm_sub_epi32(p, _mm_and_si128(_mm_srli_epi32(p, 2), _mm_set1_epi32(0x3F3F3F)));
    else if constexpr (Col == 2) return _mm_and_si128(_mm_srli_epi32(p, 1), _mm_set1_epi32(0x7F7F7F));
    else return _mm_and_si128(_mm_srli_epi32(p, 2), _mm_set1_epi32(0x3F3F3F));
}

// a where the mask is set, else b.
inline __m128i select4(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// The rule's compares for one vector of pixels, SSE2 or AVX2.
inline __m128i eq(__m128i a, __m128i b) { return _mm_cmpeq_epi32(a, b); }
inline __m128i or_(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
inline __m128i andn(__m128i a, __m128i b) { return _mm_andnot_si128(a, b); }
KVZ_AVX2 inline __m256i eq(__m256i a, __m256i b) { return _mm256_cmpeq_epi32(a, b); }
KVZ_AVX2 inline __m256i or_(__m256i a, __m256i b) { return _mm256_or_si256(a, b); }
KVZ_AVX2 inline __m256i andn(__m256i a, __m256i b) { return _mm256_andnot_si256(a, b); }

// Keeps v in a register: a 32-bit build has eight vector registers, and
// without this the compiler reads the rows again for every compare, which
// makes the loads, not the arithmetic, set the pace.
inline void keep(__m128i &v) { __asm__("" : "+x"(v)); }
KVZ_AVX2 inline void keep(__m256i &v) { __asm__("" : "+x"(v)); }

// Which corners take a neighbour, from four compares instead of six: where
// D == B, "B != H" is "D != H" and "D != F" is "B != F", so
//   E0 = D  where D==B and not (B==F or D==H)
//   E1 = F  where B==F and not (D==B or H==F)
//   E2 = D  where D==H and not (D==B or H==F)
//   E3 = F  where H==F and not (B==F or D==H)
// and E elsewhere, as the rule gives.  The AVX2 form is inlined whole into
// its row (run8), so no 256-bit vector passes between functions.
#pragma GCC diagnostic ignored "-Wpsabi"
template <class V>
inline void corners(V B, V D, V F, V H, V &c0, V &c1, V &c2, V &c3) {
    const V db = eq(D, B), bf = eq(B, F), dh = eq(D, H), hf = eq(H, F);
    const V x = or_(bf, dh), y = or_(db, hf);
    c0 = andn(x, db);
    c1 = andn(y, bf);
    c2 = andn(y, dh);
    c3 = andn(x, hf);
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

    // The same rule for four 32-bit pixels from column x (not the first or
    // the last column), with SSE2 compares and selects.
    inline void block4(int x, const uint32_t *b, const uint32_t *e, const uint32_t *h) const {
        __m128i B = _mm_loadu_si128((const __m128i *)(b + x)), H = _mm_loadu_si128((const __m128i *)(h + x));
        __m128i Dl = _mm_loadu_si128((const __m128i *)(e + x - 1)), F = _mm_loadu_si128((const __m128i *)(e + x + 1));
        keep(B), keep(H), keep(Dl), keep(F);
        __m128i c0, c1, c2, c3;
        corners(B, Dl, F, H, c0, c1, c2, c3);
        __m128i E = _mm_loadu_si128((const __m128i *)(e + x));
        keep(E);
        const __m128i e0 = select4(c0, Dl, E), e1 = select4(c1, F, E);
        _mm_storeu_si128((__m128i *)(o0 + 2 * x), _mm_unpacklo_epi32(e0, e1));
        _mm_storeu_si128((__m128i *)(o0 + 2 * x + 4), _mm_unpackhi_epi32(e0, e1));
        if constexpr (Col != 4) {
            __m128i e2 = select4(c2, Dl, E), e3 = select4(c3, F, E);
            if constexpr (Col != 0) {
                e2 = dark4<Col>(e2);
                e3 = dark4<Col>(e3);
            }
            _mm_storeu_si128((__m128i *)(o1 + 2 * x), _mm_unpacklo_epi32(e2, e3));
            _mm_storeu_si128((__m128i *)(o1 + 2 * x + 4), _mm_unpackhi_epi32(e2, e3));
        }
    }

    // dark4 on eight pixels (Col 0: as they are).
    KVZ_AVX2 static inline __m256i dark8(__m256i p) {
        if constexpr (Col == 1)
            return _mm256_sub_epi32(p, _mm256_and_si256(_mm256_srli_epi32(p, 2), _mm256_set1_epi32(0x3F3F3F)));
        else if constexpr (Col == 2) return _mm256_and_si256(_mm256_srli_epi32(p, 1), _mm256_set1_epi32(0x7F7F7F));
        else if constexpr (Col == 3) return _mm256_and_si256(_mm256_srli_epi32(p, 2), _mm256_set1_epi32(0x3F3F3F));
        else return p;
    }

    // Eight pixels, two rows of sixteen output pixels: unpack works within
    // 128-bit halves, so the halves are put back in order before the
    // stores.  No test for blocks without corners: the whole rule costs
    // little more than the test and the doubling it would save.
    KVZ_AVX2 static inline void store_pairs(uint32_t *o, __m256i a, __m256i b) {
        const __m256i lo = _mm256_unpacklo_epi32(a, b), hi = _mm256_unpackhi_epi32(a, b);
        _mm256_storeu_si256((__m256i *)o, _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256((__m256i *)(o + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    KVZ_AVX2 static inline void block8(int x, uint32_t *o0, uint32_t *o1, const uint32_t *b, const uint32_t *e,
                                       const uint32_t *h) {
        __m256i B = _mm256_loadu_si256((const __m256i *)(b + x)), H = _mm256_loadu_si256((const __m256i *)(h + x));
        __m256i Dl = _mm256_loadu_si256((const __m256i *)(e + x - 1));
        __m256i F = _mm256_loadu_si256((const __m256i *)(e + x + 1));
        keep(B), keep(H), keep(Dl), keep(F);
        __m256i c0, c1, c2, c3;
        corners(B, Dl, F, H, c0, c1, c2, c3);
        __m256i E = _mm256_loadu_si256((const __m256i *)(e + x));
        keep(E);
        store_pairs(o0 + 2 * x, _mm256_blendv_epi8(E, Dl, c0), _mm256_blendv_epi8(E, F, c1));
        if constexpr (Col != 4)
            store_pairs(o1 + 2 * x, dark8(_mm256_blendv_epi8(E, Dl, c2)), dark8(_mm256_blendv_epi8(E, F, c3)));
    }

    // Columns from x while eight fit before `last`; returns the next.  The
    // output rows are held in locals: the stores could otherwise change
    // o0 and o1 as far as the compiler knows.
    KVZ_AVX2 __attribute__((flatten)) int run8(int x, int last, const uint32_t *b, const uint32_t *e,
                                               const uint32_t *h) const {
        uint32_t *const u = o0, *const l = o1;
        for (; x + 8 <= last; x += 8) block8(x, u, l, b, e, h);
        return x;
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
        if constexpr (std::is_same_v<S, uint32_t> && std::is_same_v<D, uint32_t>) {
            // Up to three pixels one by one, so that the vector stores of
            // the upper row start on a 32-byte boundary and none of them
            // spans two cache lines.
            for (; x < last && x < 4 && ((uintptr_t)(o0 + 2 * x) & 31); ++x)
                block(x, b[x], e[x - 1], e[x], e[x + 1], h[x]);
            if (scale2x_avx2) x = run8(x, last, b, e, h);
            for (; x + 4 <= last; x += 4) block4(x, b, e, h);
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
