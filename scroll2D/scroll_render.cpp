// The plane renderers.
//
// A renderer is one walk over the window (one plane, or both planes side
// by side) with a pixel step chosen per depth, window alpha, draw mode and
// alpha channels; the step is inlined into the walk, so each member is one
// tight loop.  Opaque copies move whole rows.
#include <cstdlib>
#include <cstring>

#include "scroll2d.h"
#include "kvz_isa.h"
#include "kvz_vector_units.h"

// The renderers are compiled once for each instruction set (kvz_isa.h);
// scroll_select.cpp hands out those of the set the processor runs, and the
// scroll blit that draws through them is scroll_blit.cpp.
namespace kvz_scroll_isa {
KVZ_ISA_BEGIN

namespace {

// ---------------------------------------------------------------------
// Pixel arithmetic
// ---------------------------------------------------------------------
// Each colour channel c becomes d.c + (((s.c - d.c) * a) >> 8) (the shift
// rounds toward minus infinity); a 32-bit result has alpha byte 0.
inline uint16_t blend(uint16_t d, uint16_t s, int32_t a) {
    const int32_t db = d & 31, dg = (d >> 5) & 63, dr = d >> 11;
    const int32_t sb = s & 31, sg = (s >> 5) & 63, sr = s >> 11;
    const int32_t b = db + (((sb - db) * a) >> 8);
    const int32_t g = dg + (((sg - dg) * a) >> 8);
    const int32_t r = dr + (((sr - dr) * a) >> 8);
    return (uint16_t)((r << 11) | (g << 5) | b);
}

inline uint32_t blend(uint32_t d, uint32_t s, int32_t a) {
    const int32_t db = d & 255, dg = (d >> 8) & 255, dr = (d >> 16) & 255;
    const int32_t sb = s & 255, sg = (s >> 8) & 255, sr = (s >> 16) & 255;
    const int32_t b = db + (((sb - db) * a) >> 8);
    const int32_t g = dg + (((sg - dg) * a) >> 8);
    const int32_t r = dr + (((sr - dr) * a) >> 8);
    return (uint32_t)((r << 16) | (g << 8) | b);
}

inline uint8_t blend(uint8_t, uint8_t s, int32_t) { return s; }

// The pixel over black: each channel ((s.c + 1) * a) >> 8, alpha byte 0.
inline uint32_t black(uint32_t s, int32_t a) {
    const uint32_t b = (((s & 255) + 1) * a) >> 8;
    const uint32_t g = ((((s >> 8) & 255) + 1) * a) >> 8;
    const uint32_t r = ((((s >> 16) & 255) + 1) * a) >> 8;
    return (r << 16) | (g << 8) | b;
}

inline int32_t alpha_of(uint32_t p) { return (int32_t)(p >> 24); }

// ---------------------------------------------------------------------
// Walks
// ---------------------------------------------------------------------
// Reads a plane buffer row by row: after the R-th row the next row starts
// N pixels back.
template <typename T>
struct RingRows {
    const T *p;
    int32_t R, W, N, row = 0;
    RingRows(const uint8_t *start, int32_t rows_to_wrap, const __KVZScroll2D__ &w)
        : p((const T *)start), R(rows_to_wrap), W(w.window_width), N(w.ring_size) {}
    void next() { p += (++row == R) ? W - N : W; }
};

template <typename T>
T *window_origin(const __KVZScroll2D__ &w) {
    const __KVZSurface2D__ *dst = w.destination;
    return (T *)dst->data + (size_t)w.window_y * (size_t)dst->width + (size_t)w.window_x;
}

template <typename T>
RingRows<T> plane_rows(const __KVZScroll2D__ &w, int plane) {
    return plane == 2 ? RingRows<T>(w.ring_start2, w.rows_to_wrap2, w) : RingRows<T>(w.ring_start1, w.rows_to_wrap1, w);
}

// step(d, p) gives the new destination pixel.
template <typename T, typename Step>
void walk_plane(int plane, Step step) {
    const __KVZScroll2D__ &w = *pscroll;
    T *d = window_origin<T>(w);
    const size_t stride = (size_t)w.destination->width;
    RingRows<T> rows = plane_rows<T>(w, plane);
    const int32_t W = w.window_width;
    for (int32_t j = 0; j < w.window_height; ++j, d += stride, rows.next()) {
        const T *s = rows.p;
        for (int32_t i = 0; i < W; ++i) d[i] = step(d[i], s[i]);
    }
}

// step(d, p1, p2) gives the new destination pixel.
template <typename T, typename Step>
void walk_planes(Step step) {
    const __KVZScroll2D__ &w = *pscroll;
    T *d = window_origin<T>(w);
    const size_t stride = (size_t)w.destination->width;
    RingRows<T> r1 = plane_rows<T>(w, 1), r2 = plane_rows<T>(w, 2);
    const int32_t W = w.window_width;
    for (int32_t j = 0; j < w.window_height; ++j, d += stride, r1.next(), r2.next()) {
        const T *a = r1.p, *b = r2.p;
        for (int32_t i = 0; i < W; ++i) d[i] = step(d[i], a[i], b[i]);
    }
}

// Rows of the two-plane walk in 32 bits without alpha channels: plane 1
// over plane 2, with `Keyed` plane 2 over the destination (0 is
// transparent).  Each pixel depends on its own three values only, and the
// plane buffers are the window's own, so blocks of pixels may be read
// before they are written; the lower plane may be the destination row
// itself (unkeyed, that is plane 1 keyed over the destination).  The SSE2
// set goes pixel by pixel; the AVX2 set takes a vector of its widest unit
// a step (eight pixels) and the rest of the row pixel by pixel.
template <bool Keyed>
void planes_row_plain(uint32_t *d, const uint32_t *a, const uint32_t *b, int32_t W) {
    for (int32_t i = 0; i < W; ++i) d[i] = a[i] ? a[i] : Keyed ? (b[i] ? b[i] : d[i]) : b[i];
}

template <bool Keyed, class U = kvzvec::UWide>
void planes_row_wide(uint32_t *d, const uint32_t *a, const uint32_t *b, int32_t W) {
    constexpr int32_t n = U::bytes / 4;
    const typename U::V zero = U::zero();
    int32_t i = 0;
    for (; i + n <= W; i += n) {
        const typename U::V A = U::load(a + i);
        typename U::V under = U::load(b + i);
        if constexpr (Keyed) under = U::sel(U::eq32(under, zero), U::load(d + i), under);
        U::store(d + i, U::sel(U::eq32(A, zero), under, A));
    }
    planes_row_plain<Keyed>(d + i, a + i, b + i, W - i);
}

}  // namespace

ScrollPlanesRowFn scroll_planes_row32(bool keyed) {
    if constexpr (kvzvec::UWide::bytes == 32) return keyed ? planes_row_wide<true> : planes_row_wide<false>;
    else return keyed ? planes_row_plain<true> : planes_row_plain<false>;
}

namespace {

// The rows of both planes into d, whose rows are `stride` pixels apart.
void walk_planes_rows32(ScrollPlanesRowFn row, uint32_t *d, size_t stride) {
    const __KVZScroll2D__ &w = *pscroll;
    RingRows<uint32_t> r1 = plane_rows<uint32_t>(w, 1), r2 = plane_rows<uint32_t>(w, 2);
    for (int32_t j = 0; j < w.window_height; ++j, d += stride, r1.next(), r2.next()) row(d, r1.p, r2.p, w.window_width);
}

ScrollRingKey ring_key(const __KVZScroll2D__ &w) {
    return {w.ring_writes, w.ring_start1, w.ring_start2, w.rows_to_wrap1, w.rows_to_wrap2, w.window_width, w.window_height};
}

// The two-plane window in 32 bits without alpha channels.  Drawn again from
// unchanged buffers, a window shows the same picture of its planes; from
// the second such draw on, the picture is kept composed in a buffer of the
// window's own, and a draw reads that one buffer instead of both planes
// (a copy; with the colour key, the picture over the destination).
void draw_planes32(bool keyed) {
    const ScrollPlanesRowFn plain = scroll_planes_row32(false), key = scroll_planes_row32(true);
    __KVZScroll2D__ &w = *pscroll;
    uint32_t *d = window_origin<uint32_t>(w);
    const size_t stride = (size_t)w.destination->width, W = (size_t)w.window_width;
    const ScrollRingKey now = ring_key(w);
    if (!(w.composite && w.composite_key == now)) {
        if (!(w.drawn_key == now)) {
            w.drawn_key = now;
            walk_planes_rows32(keyed ? key : plain, d, stride);
            return;
        }
        if (w.composite && (w.composite_key.width != w.window_width || w.composite_key.height != w.window_height)) {
            scroll_ring_free(w.composite);
            w.composite = nullptr;
        }
        if (!w.composite) w.composite = (uint32_t *)scroll_alloc(W * (size_t)w.window_height * sizeof(uint32_t));
        if (!w.composite) {
            walk_planes_rows32(keyed ? key : plain, d, stride);
            return;
        }
        walk_planes_rows32(plain, w.composite, W);
        w.composite_key = now;
    }
    const uint32_t *c = w.composite;
    for (int32_t j = 0; j < w.window_height; ++j, d += stride, c += W) {
        // Keyed, each pixel is c ? c : d, the unkeyed row with the
        // destination as its lower plane.
        if (keyed) plain(d, c, d, w.window_width);
        else memcpy(d, c, W * sizeof(uint32_t));
    }
}

template <typename T>
void copy_plane(int plane) {
    const __KVZScroll2D__ &w = *pscroll;
    T *d = window_origin<T>(w);
    const size_t stride = (size_t)w.destination->width;
    RingRows<T> rows = plane_rows<T>(w, plane);
    for (int32_t j = 0; j < w.window_height; ++j, d += stride, rows.next())
        memcpy(d, rows.p, (size_t)w.window_width * sizeof(T));
}

// ---------------------------------------------------------------------
// The renderers of one depth
// ---------------------------------------------------------------------
template <typename T>
struct Render {
    static constexpr bool k8 = sizeof(T) == 1;
    static constexpr bool k32 = sizeof(T) == 4;

    // Window alpha (the 8-bit members ignore it).
    static int32_t window_alpha() { return k8 ? 255 : pscroll->alpha; }
    static bool alpha_channel(int plane) {
        return k32 && (plane == 1 ? pscroll->graph1_alpha_channel : pscroll->graph2_alpha_channel);
    }

    static void simple() {
        const int32_t A = window_alpha();
        if constexpr (k32) {
            if (alpha_channel(1)) {
                if (A == 255)
                    walk_plane<T>(1, [](T, T p) -> T {
                        const int32_t a1 = alpha_of(p);
                        return a1 == 0 ? 0 : a1 == 255 ? p : black(p, a1);
                    });
                else
                    walk_plane<T>(1, [A](T d, T p) -> T {
                        const int32_t a = ((alpha_of(p) + 1) * A) >> 8;
                        return a == 0 ? d : a == 255 ? p : blend(d, p, a);
                    });
                return;
            }
        }
        if (A == 255) copy_plane<T>(1);
        else walk_plane<T>(1, [A](T d, T p) -> T { return blend(d, p, A); });
    }

    static int layer_plane1(__KVZBlit2D__ *) {
        const int32_t A = window_alpha();
        if constexpr (k32) {
            if (alpha_channel(1)) {
                if (A == 255)
                    walk_plane<T>(1, [](T d, T p) -> T {
                        const int32_t a1 = alpha_of(p);
                        return a1 == 0 ? d : a1 == 255 ? p : blend(d, p, a1);
                    });
                else
                    walk_plane<T>(1, [A](T d, T p) -> T {
                        const int32_t a = ((alpha_of(p) + 1) * A) >> 8;
                        return a == 0 ? d : a == 255 ? p : blend(d, p, a);
                    });
                return 1;
            }
        }
        if (A == 255) walk_plane<T>(1, [](T d, T p) -> T { return p ? p : d; });
        else walk_plane<T>(1, [A](T d, T p) -> T { return p ? blend(d, p, A) : d; });
        return 1;
    }

    static int layer_plane2(__KVZBlit2D__ *) {
        const bool keyed = pscroll->draw_mode > 1;
        if constexpr (k32) {
            if (alpha_channel(2)) {
                if (keyed)
                    walk_plane<T>(2, [](T d, T p) -> T {
                        const int32_t a2 = alpha_of(p);
                        return a2 == 0 ? d : a2 == 255 ? p : blend(d, p, a2);
                    });
                else
                    walk_plane<T>(2, [](T, T p) -> T {
                        const int32_t a2 = alpha_of(p);
                        return a2 == 0 ? 0 : a2 == 255 ? p : black(p, a2);
                    });
                return 1;
            }
        }
        if (keyed) walk_plane<T>(2, [](T d, T p) -> T { return p ? p : d; });
        else copy_plane<T>(2);
        return 1;
    }

    static void parallax() {
        const int32_t A = window_alpha();
        const bool keyed = pscroll->draw_mode == kScrollNormalKey;
        if (A < 255) {
            layer_plane2(nullptr);
            layer_plane1(nullptr);
            return;
        }
        if constexpr (k32) {
            const bool ac1 = alpha_channel(1), ac2 = alpha_channel(2);
            if (ac1 || ac2) {
                parallax_alpha(ac1, ac2, keyed);
                return;
            }
        }
        if constexpr (k32) {
            draw_planes32(keyed);
            return;
        }
        if (keyed) walk_planes<T>([](T d, T p1, T p2) -> T { return p1 ? p1 : p2 ? p2 : d; });
        else walk_planes<T>([](T, T p1, T p2) -> T { return p1 ? p1 : p2; });
    }

    // 32 bits at full window alpha with at least one alpha channel; a
    // plane without one uses the colour key.
    static void parallax_alpha(bool ac1, bool ac2, bool keyed) {
        if (!ac1) {
            if (keyed)
                walk_planes<T>([](T d, T p1, T p2) -> T {
                    if (p1) return p1;
                    const int32_t a2 = alpha_of(p2);
                    return a2 == 0 ? d : a2 == 255 ? p2 : blend(d, p2, a2);
                });
            else
                walk_planes<T>([](T, T p1, T p2) -> T {
                    if (p1) return p1;
                    const int32_t a2 = alpha_of(p2);
                    return a2 == 0 ? 0 : a2 == 255 ? p2 : black(p2, a2);
                });
        } else if (!ac2) {
            if (keyed)
                walk_planes<T>([](T d, T p1, T p2) -> T {
                    const int32_t a1 = alpha_of(p1);
                    const T q = p2 ? p2 : d;
                    return a1 == 0 ? q : a1 == 255 ? p1 : blend(q, p1, a1);
                });
            else
                walk_planes<T>([](T, T p1, T p2) -> T {
                    const int32_t a1 = alpha_of(p1);
                    return a1 == 0 ? p2 : a1 == 255 ? p1 : blend(p2, p1, a1);
                });
        } else {
            if (keyed)
                walk_planes<T>([](T d, T p1, T p2) -> T {
                    const int32_t a1 = alpha_of(p1), a2 = alpha_of(p2);
                    if (a1 == 0 && a2 == 0) return d;
                    const T q = a2 == 255 ? p2 : blend(d, p2, a2);
                    return a1 == 0 ? q : a1 == 255 ? p1 : blend(q, p1, a1);
                });
            else
                walk_planes<T>([](T, T p1, T p2) -> T {
                    const int32_t a1 = alpha_of(p1), a2 = alpha_of(p2);
                    const T q = a2 == 0 ? 0 : a2 == 255 ? p2 : black(p2, a2);
                    return a1 == 0 ? q : a1 == 255 ? p1 : blend(q, p1, a1);
                });
        }
    }
};

template <typename T>
void fill(ScrollRoutines &r) {
    r.draw_scroll_simple = Render<T>::simple;
    r.draw_scroll_parallax = Render<T>::parallax;
    r.draw_scroll_layer_plane1 = Render<T>::layer_plane1;
    r.draw_scroll_layer_plane2 = Render<T>::layer_plane2;
}

}  // namespace

void scroll_fill_render_routines(ScrollRoutines &r, int bpp) {
    if (bpp == 16) fill<uint16_t>(r);
    else if (bpp == 32) fill<uint32_t>(r);
    else fill<uint8_t>(r);
}

KVZ_ISA_END
}  // namespace kvz_scroll_isa
