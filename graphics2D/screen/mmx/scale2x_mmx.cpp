// MMX Scale2x: the row kernels and the composition routines that drive
// them.  A kernel makes one output row from three source rows, one 64-bit
// word of each row per step; for every centre pixel E with P in the
// comparison row, Q in the opposite row and D, F its left and right
// neighbours:
//   left  = P when D == P, D != Q and D != F, else E
//   right = P when F == P, F != Q and F != D, else E
// The neighbours D and F of a word are built from the word itself and one
// pixel of the word before or after it by 64-bit shifts; left of the row's
// first pixel and right of its last the value 0 enters.
#include "mmx_ops.h"
#include "screen_pixels.h"

namespace kvz_screen_mmx {
namespace {

template <class T, int Col>
KVZ_MMX_INLINE void kernel(T *dst, const T *cmp, const T *ctr, const T *opp, int count) {
    constexpr int G = 8 / sizeof(T);   // pixels a word
    constexpr int B = 8 * sizeof(T);   // bits a pixel
    const int groups = count / G + 2;  // first, middle ones, last
    const __m64 m = mask64();
    const __m64 zero = _mm_setzero_si64();
    __m64 prev = zero;
    __m64 E = load64(ctr);
    for (int g = 0; g < groups; ++g) {
        const __m64 next = g + 1 < groups ? load64(ctr + (g + 1) * G) : zero;
        const __m64 P = load64(cmp + g * G);
        const __m64 Q = load64(opp + g * G);
        const __m64 D = _mm_or_si64(_mm_slli_si64(E, B), _mm_srli_si64(prev, 64 - B));
        const __m64 F = _mm_or_si64(_mm_srli_si64(E, B), _mm_slli_si64(next, 64 - B));
        const __m64 DF = lanes_eq<T>(D, F);
        const __m64 mL = _mm_andnot_si64(_mm_or_si64(lanes_eq<T>(D, Q), DF), lanes_eq<T>(D, P));
        const __m64 mR = _mm_andnot_si64(_mm_or_si64(lanes_eq<T>(F, Q), DF), lanes_eq<T>(F, P));
        const __m64 L = sel(mL, P, E);
        const __m64 R = sel(mR, P, E);
        store64(dst + 2 * g * G, dark4<Col>(unpack_lo<T>(L, R), m));
        store64(dst + 2 * g * G + G, dark4<Col>(unpack_hi<T>(L, R), m));
        prev = E;
        E = next;
    }
    _mm_empty();
}

// The composition: the plain routine of the slot takes over where the
// kernels do not fit (a width that is not a multiple of 8, an 8-bit row of
// fewer than 16 pixels, a buffer too small for the whole doubled screen).
// Col 0: both output rows Scale2x (value 10); Col 1 to 3: the lower row
// darkened (values 11 to 13); Col 4: the lower row black from a one-time
// clear (value 14).
template <class T, int Col>
void compose(int dump, void (*plain)(int), void (*upper)(T *, const T *, const T *, const T *, int),
             void (*lower)(T *, const T *, const T *, const T *, int)) {
    kvz_screen::Frame<T, T> fr;
    if (!fr.begin(2)) return;
    constexpr int G = 8 / sizeof(T);
    if (fr.W % 8 != 0 || fr.W < 2 * G || fr.w != fr.W || fr.h != fr.H) {
        plain(dump);
        return;
    }
    if constexpr (Col == 4) {
        if (filter_status != 14) kvz_screen::clear_buffer();
        filter_status = 14;
    } else {
        filter_status = 10 + Col;
    }
    if constexpr (Col >= 1 && Col <= 3) set_mask(Col == 2 ? 0x7BEF : 0x39E7);
    const int count = fr.W - 2 * G;
    for (int y = 0; y < fr.H; ++y) {
        const T *e = fr.srow(y);
        const T *above = y > 0 ? fr.srow(y - 1) : e;
        const T *below = y + 1 < fr.H ? fr.srow(y + 1) : e;
        upper(fr.drow(2 * y), above, e, below, count);
        if constexpr (Col != 4) lower(fr.drow(2 * y + 1), below, e, above, count);
    }
}

}  // namespace
}  // namespace kvz_screen_mmx

using namespace kvz_screen_mmx;

void scale2x_8_mmx(uint8_t *d, const uint8_t *c, const uint8_t *e, const uint8_t *o, int n) {
    kernel<uint8_t, 0>(d, c, e, o, n);
}
void scale2x_16_mmx(uint16_t *d, const uint16_t *c, const uint16_t *e, const uint16_t *o, int n) {
    kernel<uint16_t, 0>(d, c, e, o, n);
}
void scale2x_16_mmx_25percent(uint16_t *d, const uint16_t *c, const uint16_t *e, const uint16_t *o, int n) {
    kernel<uint16_t, 1>(d, c, e, o, n);
}
void scale2x_16_mmx_50percent(uint16_t *d, const uint16_t *c, const uint16_t *e, const uint16_t *o, int n) {
    kernel<uint16_t, 2>(d, c, e, o, n);
}
void scale2x_16_mmx_75percent(uint16_t *d, const uint16_t *c, const uint16_t *e, const uint16_t *o, int n) {
    kernel<uint16_t, 3>(d, c, e, o, n);
}
void scale2x_32_mmx(uint32_t *d, const uint32_t *c, const uint32_t *e, const uint32_t *o, int n) {
    kernel<uint32_t, 0>(d, c, e, o, n);
}

void draw_screen_8to8bits_scale2x_mmx(int d) {
    compose<uint8_t, 0>(d, draw_screen_8to8bits_scale2x, scale2x_8_mmx, scale2x_8_mmx);
}
void draw_screen_8to8bits_scale2x_scanline1x_mmx(int d) {
    compose<uint8_t, 4>(d, draw_screen_8to8bits_scale2x_scanline1x, scale2x_8_mmx, nullptr);
}
void draw_screen_16to16bits_scale2x_mmx(int d) {
    compose<uint16_t, 0>(d, draw_screen_16to16bits_scale2x, scale2x_16_mmx, scale2x_16_mmx);
}
void draw_screen_16to16bits_scale2x_scanline1x_25percent_mmx(int d) {
    compose<uint16_t, 1>(d, draw_screen_16to16bits_scale2x_scanline1x_25percent, scale2x_16_mmx,
                         scale2x_16_mmx_25percent);
}
void draw_screen_16to16bits_scale2x_scanline1x_50percent_mmx(int d) {
    compose<uint16_t, 2>(d, draw_screen_16to16bits_scale2x_scanline1x_50percent, scale2x_16_mmx,
                         scale2x_16_mmx_50percent);
}
void draw_screen_16to16bits_scale2x_scanline1x_75percent_mmx(int d) {
    compose<uint16_t, 3>(d, draw_screen_16to16bits_scale2x_scanline1x_75percent, scale2x_16_mmx,
                         scale2x_16_mmx_75percent);
}
void draw_screen_16to16bits_scale2x_scanline1x_mmx(int d) {
    compose<uint16_t, 4>(d, draw_screen_16to16bits_scale2x_scanline1x, scale2x_16_mmx, nullptr);
}
void draw_screen_32to32bits_scale2x_mmx(int d) {
    compose<uint32_t, 0>(d, draw_screen_32to32bits_scale2x, scale2x_32_mmx, scale2x_32_mmx);
}
void draw_screen_32to32bits_scale2x_scanline1x_mmx(int d) {
    compose<uint32_t, 4>(d, draw_screen_32to32bits_scale2x_scanline1x, scale2x_32_mmx, nullptr);
}
