// Composition of the screen into the output buffer without Scale2x: the
// plain copies, scanlines at the screen's own size, normal2x pixel doubling
// with and without scanlines, and the virtual-resolution mapping.  Each
// family is one template over the depth pair; the named routines that the
// engine's tables hold are one-line instances.
#include "screen_pixels.h"
#include "kvz_vector_units.h"

namespace kvz_screen {
namespace {

// Row walks.  `f` maps one source pixel to its output value.
template <class S, class D, class F>
inline void row_map(const S *s, D *d, int n, F f) {
#pragma GCC unroll 8
    for (int x = 0; x < n; ++x) d[x] = f(s[x]);
}

template <class S, class D, class F>
inline void row_double(const S *s, D *d, int n, F f) {
#pragma GCC unroll 4
    for (int x = 0; x < n; ++x) {
        D v = f(s[x]);
        d[2 * x] = v;
        d[2 * x + 1] = v;
    }
}

// A same-depth row doubled into two output rows at once: each vector of
// source pixels is widened in registers (every value twice) and stored to
// both rows, so the lower row is not read back from the upper one.
template <class T>
inline void row_double_pair(const T *s, T *top, T *bottom, int n) {
    using U = kvzvec::U128;
    constexpr int k = U::bytes / sizeof(T);  // source pixels a vector
    int x = 0;
    for (; x + k <= n; x += k) {
        const U::V v = U::load(s + x);
        U::V lo, hi;
        U::zip<T>(v, v, lo, hi);
        U::store(top + 2 * x, lo);
        U::store(top + 2 * x + k, hi);
        U::store(bottom + 2 * x, lo);
        U::store(bottom + 2 * x + k, hi);
    }
    for (; x < n; ++x) top[2 * x] = top[2 * x + 1] = bottom[2 * x] = bottom[2 * x + 1] = s[x];
}

// A row converted as the pair says; same-depth rows are one block copy.
template <class S, class D>
inline void row_copy(const S *s, D *d, int n, Conv<S, D> c) {
    if constexpr (Conv<S, D>::identity) memcpy(d, s, (size_t)n * sizeof(S));
    else row_map(s, d, n, c);
}

// No doubling.  Col 0: plain copy, whole or by dirty zones (value 0).
// Col 1 to 3: even rows as they are, odd rows darkened (values 1 to 3).
// Col 4: odd rows black from a one-time clear, odd screen rows not shown
// (value 4).  The scanline members take the screen in row pairs, so with an
// odd height the last row is left out.
template <class S, class D, int Col>
void compose_1x(int dump) {
    Frame<S, D> fr;
    if (!fr.begin(1)) return;
    const Conv<S, D> c;
    if constexpr (Col == 0) {
        if (whole_frame(dump, 0)) {
            filter_status = 0;
            for (int y = 0; y < fr.h; ++y) row_copy(fr.srow(y), fr.drow(y), fr.w, c);
        } else {
            for_each_zone(fr.w, fr.h, [&](const Zone &z) {
                for (int y = z.y; y < z.y + z.h; ++y) row_copy(fr.srow(y) + z.x, fr.drow(y) + z.x, z.w, c);
            });
        }
    } else {
        if constexpr (Col == 4) {
            if (filter_status != 4) {
                clear_buffer();
                filter_status = 4;
            }
        } else {
            filter_status = Col;
        }
        const int pairs = fr.h / 2;
        for (int k = 0; k < pairs; ++k) row_copy(fr.srow(2 * k), fr.drow(2 * k), fr.w, c);
        if constexpr (Col != 4) {
            for (int k = 0; k < pairs; ++k)
                row_map(fr.srow(2 * k + 1), fr.drow(2 * k + 1), fr.w, [&](S p) { return dark<Col>(c(p)); });
        }
    }
}

// normal2x: every screen pixel becomes a 2 x 2 block.  Col 0: whole or by
// dirty zones (value 5); Col 1 to 3: lower row of each block darkened
// (values 6 to 8); Col 4: lower rows black from a one-time clear (value 9).
template <class S, class D, int Col>
void compose_2x(int dump) {
    Frame<S, D> fr;
    if (!fr.begin(2)) return;
    const Conv<S, D> c;
    // Screen row y, columns x to x + n - 1, into output rows 2y and 2y + 1;
    // the lower row repeats the upper one.
    auto doubled = [&](int y, int x, int n) {
        D *top = fr.drow(2 * y) + 2 * x, *bottom = fr.drow(2 * y + 1) + 2 * x;
        if constexpr (Conv<S, D>::identity) {
            row_double_pair(fr.srow(y) + x, top, bottom, n);
        } else {
            row_double(fr.srow(y) + x, top, n, c);
            memcpy(bottom, top, (size_t)n * 2 * sizeof(D));
        }
    };
    if constexpr (Col == 0) {
        if (whole_frame(dump, 5)) {
            filter_status = 5;
            for (int y = 0; y < fr.h; ++y) doubled(y, 0, fr.w);
        } else {
            for_each_zone(fr.w, fr.h, [&](const Zone &z) {
                for (int y = z.y; y < z.y + z.h; ++y) doubled(y, z.x, z.w);
            });
        }
    } else {
        if constexpr (Col == 4) {
            if (filter_status != 9) {
                clear_buffer();
                filter_status = 9;
            }
        } else {
            filter_status = 5 + Col;
        }
        for (int y = 0; y < fr.h; ++y) row_double(fr.srow(y), fr.drow(2 * y), fr.w, c);
        if constexpr (Col != 4) {
            for (int y = 0; y < fr.h; ++y)
                row_double(fr.srow(y), fr.drow(2 * y + 1), fr.w, [&](S p) { return dark<Col>(c(p)); });
        }
    }
}

// True when both maps exist, hold exactly the buffer's width and height of
// entries, and every entry is -1 or addresses a pixel of the screen.  The
// check walks the maps once per call (not per pixel).
template <class S, class D>
bool maps_fit(const Frame<S, D> &fr, int32_t &cols, int32_t &rows) {
    if (!virtual_buffer_w || !virtual_buffer_h) return false;
    cols = buffer->width;
    rows = buffer->height;
    if (virtual_buffer_w_count != cols || virtual_buffer_h_count != rows) return false;
    if (cols <= 0 || rows <= 0) return false;
    for (int i = 0; i < cols; ++i)
        if (virtual_buffer_w[i] < -1 || virtual_buffer_w[i] >= fr.W) return false;
    const int64_t last_row = (int64_t)(fr.H - 1) * fr.W;
    for (int j = 0; j < rows; ++j) {
        int32_t e = virtual_buffer_h[j];
        if (e < -1 || e > last_row || (e >= 0 && e % fr.W != 0)) return false;
    }
    return true;
}

// Virtual resolution: nearest-neighbour mapping of the screen over the
// whole buffer through the column and row maps; -1 entries (the letterbox
// bars) are never written.  No filter_status value, no dirty zones.
template <class S, class D>
void compose_resolution(int) {
    Frame<S, D> fr;
    if (!fr.begin(1)) return;
    int32_t cols, rows;
    if (!maps_fit(fr, cols, rows)) return;
    const Conv<S, D> c;
    const S *pixels = fr.srow(0);
    const int32_t *vw = virtual_buffer_w;
    for (int j = 0; j < rows; ++j) {
        const int32_t off = virtual_buffer_h[j];
        if (off == -1) continue;
        const S *s = pixels + off;
        D *d = fr.drow(j);
#pragma GCC unroll 8
        for (int i = 0; i < cols; ++i) {
            const int32_t x = vw[i];
            if (x != -1) d[i] = c(s[x]);
        }
    }
}

}  // namespace
}  // namespace kvz_screen

using kvz_screen::compose_1x;
using kvz_screen::compose_2x;
using kvz_screen::compose_resolution;

// The routines of this set; screen_select.cpp calls the chosen one.
namespace kvz_screen_routines {
KVZ_ISA_BEGIN

#define KVZ_COMPOSE_COMMON(P, S, D)                                                         \
    void draw_screen_##P##bits(int dump) { compose_1x<S, D, 0>(dump); }                     \
    void draw_screen_##P##bits_scanline1x(int dump) { compose_1x<S, D, 4>(dump); }          \
    void draw_screen_##P##bits_normal2x(int dump) { compose_2x<S, D, 0>(dump); }            \
    void draw_screen_##P##bits_normal2x_scanline1x(int dump) { compose_2x<S, D, 4>(dump); } \
    void draw_screen_resolution_##P##bits(int dump) { compose_resolution<S, D>(dump); }
#define KVZ_COMPOSE_PERCENT(P, S, D)                                                                 \
    void draw_screen_##P##bits_scanline1x_25percent(int dump) { compose_1x<S, D, 1>(dump); }          \
    void draw_screen_##P##bits_scanline1x_50percent(int dump) { compose_1x<S, D, 2>(dump); }          \
    void draw_screen_##P##bits_scanline1x_75percent(int dump) { compose_1x<S, D, 3>(dump); }          \
    void draw_screen_##P##bits_normal2x_scanline1x_25percent(int dump) { compose_2x<S, D, 1>(dump); } \
    void draw_screen_##P##bits_normal2x_scanline1x_50percent(int dump) { compose_2x<S, D, 2>(dump); } \
    void draw_screen_##P##bits_normal2x_scanline1x_75percent(int dump) { compose_2x<S, D, 3>(dump); }

KVZ_COMPOSE_COMMON(8to8, uint8_t, uint8_t)
KVZ_COMPOSE_COMMON(8to16, uint8_t, uint16_t)
KVZ_COMPOSE_COMMON(8to32, uint8_t, uint32_t)
KVZ_COMPOSE_COMMON(16to16, uint16_t, uint16_t)
KVZ_COMPOSE_COMMON(16to32, uint16_t, uint32_t)
KVZ_COMPOSE_COMMON(32to32, uint32_t, uint32_t)
KVZ_COMPOSE_PERCENT(16to16, uint16_t, uint16_t)
KVZ_COMPOSE_PERCENT(16to32, uint16_t, uint32_t)
KVZ_COMPOSE_PERCENT(32to32, uint32_t, uint32_t)

KVZ_ISA_END
}  // namespace kvz_screen_routines
