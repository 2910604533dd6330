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
#include <type_traits>

#include "screen_pixels.h"
#include "kvz_vector_units.h"

namespace kvz_screen {

namespace {

using namespace kvzvec;

// The darkening operators (Col 1 to 3; 0 and 4 leave the value) on the 16-
// and 32-bit lanes of unit U, as dark<Col> does on one value.
template <class U, class T, int Col, class V = typename U::V>
inline V darken(V p) {
    if constexpr (Col == 0 || Col == 4) return p;
    else if constexpr (sizeof(T) == 2) {
        if constexpr (Col == 1) return U::sub16(p, U::and_(U::srli16(p, 2), U::set16(0x39E7)));
        else if constexpr (Col == 2) return U::and_(U::srli16(p, 1), U::set16(0x7BEF));
        else return U::and_(U::srli16(p, 2), U::set16(0x39E7));
    } else {
        static_assert(sizeof(T) == 4, "no darkening at 8 bits");
        if constexpr (Col == 1) return U::sub32(p, U::and_(U::srli32(p, 2), U::set32(0x3F3F3F)));
        else if constexpr (Col == 2) return U::and_(U::srli32(p, 1), U::set32(0x7F7F7F));
        else return U::and_(U::srli32(p, 2), U::set32(0x3F3F3F));
    }
}

// Upper and lower output pixels of a vector of screen pixels: the lanes of
// a and b in turn.
template <class U, class T, class V = typename U::V>
inline void store_pairs(T *o, V a, V b) {
    V first, second;
    U::template zip<T>(a, b, first, second);
    U::store(o, first);
    U::store(o + U::bytes / sizeof(T), second);
}

// The rule for a vector of pixels from column x (not the first or the
// last column): the neighbours D (Dl), F and the pixel E, and which corners
// take a neighbour, from four compares instead of six: where D == B,
// "B != H" is "D != H" and "D != F" is "B != F", so
//   E0 = D  where D==B and not (B==F or D==H)   (mask c0)
//   E1 = F  where B==F and not (D==B or H==F)   (c1)
//   E2 = D  where D==H and not (D==B or H==F)   (c2)
//   E3 = F  where H==F and not (B==F or D==H)   (c3)
// and E elsewhere, as the rule gives.  Each vector read is held in its
// register (held()): read again for every compare, the rows would set the
// pace, not the arithmetic.
template <class U, class T, class V = typename U::V>
inline void corners(int x, const T *b, const T *e, const T *h, V &Dl, V &F, V &E, V &c0, V &c1, V &c2, V &c3) {
    V B = U::load(b + x), H = U::load(h + x);
    Dl = U::load(e + x - 1);
    F = U::load(e + x + 1);
    held(B), held(H), held(Dl), held(F);
    const V db = eq_of<U, T>(Dl, B), bf = eq_of<U, T>(B, F), dh = eq_of<U, T>(Dl, H), hf = eq_of<U, T>(H, F);
    const V p = U::or_(bf, dh), q = U::or_(db, hf);
    c0 = U::andnot(p, db);
    c1 = U::andnot(q, bf);
    c2 = U::andnot(q, dh);
    c3 = U::andnot(p, hf);
    E = U::load(e + x);
    held(E);
}

// The rule for a vector of same-depth pixels onto the output rows o0 and
// o1.  No test for blocks without corners: the whole rule costs little
// more than the test and the doubling it would save.
template <class U, class T, int Col>
inline void vector_block(int x, T *o0, T *o1, const T *b, const T *e, const T *h) {
    typename U::V Dl, F, E, c0, c1, c2, c3;
    corners<U>(x, b, e, h, Dl, F, E, c0, c1, c2, c3);
    store_pairs<U>(o0 + 2 * x, U::sel(c0, Dl, E), U::sel(c1, F, E));
    if constexpr (Col != 4)
        store_pairs<U>(o1 + 2 * x, darken<U, T, Col>(U::sel(c2, Dl, E)), darken<U, T, Col>(U::sel(c3, F, E)));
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
        corners<U128>(x, b, e, h, Dl, F, E, c0, c1, c2, c3);
        alignas(16) S t[4][n];
        U128::store_aligned(t[0], U128::sel(c0, Dl, E));
        U128::store_aligned(t[1], U128::sel(c1, F, E));
        U128::store_aligned(t[2], U128::sel(c2, Dl, E));
        U128::store_aligned(t[3], U128::sel(c3, F, E));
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
    template <class U>
    inline void cover(int last, const S *b, const S *e, const S *h) const {
        constexpr int n = U::bytes / sizeof(S);
        S *const u = o0, *const l = o1;
        int x = 1;
        while (x <= (int)(32 / (2 * sizeof(S))) && ((uintptr_t)(u + 2 * x) & 31)) ++x;
        if (x > (int)(32 / (2 * sizeof(S)))) x = 1;  // never aligned: start at 1
        if (x > 1) vector_block<U, S, Col>(1, u, l, b, e, h);
        const int end = x + (last - x) / n * n;
        for (; x < end; x += n) vector_block<U, S, Col>(x, u, l, b, e, h);
        if (end < last) vector_block<U, S, Col>(last - n, u, l, b, e, h);
    }
    void cover_narrow(int last, const S *b, const S *e, const S *h) const { cover<U128>(last, b, e, h); }
    __attribute__((flatten)) void cover_wide(int last, const S *b, const S *e, const S *h) const {
        cover<UWide>(last, b, e, h);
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
            // the set's widest unit (the AVX2 set's rows too narrow for it
            // take the 128-bit one)
            if (UWide::bytes == 32 && last - 1 >= (int)(32 / sizeof(S))) {
                cover_wide(last, b, e, h);
                x = last;
            } else if (last - 1 >= (int)(16 / sizeof(S))) {
                cover_narrow(last, b, e, h);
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
