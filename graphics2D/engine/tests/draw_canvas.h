// A plain pixel buffer wrapped in a surface record, for tests of the
// drawing routines (which read only width, height and data), and the
// routines of each depth in one table so that a test runs at every depth.
#ifndef KVZ_DRAW_CANVAS_H
#define KVZ_DRAW_CANVAS_H

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graphlib/primitives/primitives.h"

template <class P>
struct Canvas {
    int w, h;
    std::vector<P> px;
    __KVZSurface2D__ s{};

    Canvas(int w_, int h_, P fill = 0) : w(w_), h(h_), px((size_t)w_ * h_, fill) {
        s.width = w;
        s.height = h;
        s.bpp = 8 * (int)sizeof(P);
        s.pitch = w * (int)sizeof(P);
        s.num_pixels = w * h;
        s.size = s.pitch * h;
        s.data = px.data();
    }
    __KVZSurface2D__ *surf() { return &s; }
    P at(int x, int y) const { return px[(size_t)y * w + x]; }
    P &ref(int x, int y) { return px[(size_t)y * w + x]; }
    // Coordinates of every pixel that differs from `bg`.
    std::set<std::pair<int, int>> lit(P bg = 0) const {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (at(x, y) != bg) out.insert({x, y});
        return out;
    }
    // Rows as text: '#' for a pixel other than `bg`, '.' otherwise.
    std::string art(P bg = 0) const {
        std::string out;
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) out += at(x, y) != bg ? '#' : '.';
            out += '\n';
        }
        return out;
    }
};

// The primitives of one depth.
struct Prims {
    uint32_t (*get_pixel)(__KVZSurface2D__ *, int, int);
    void (*pixel)(__KVZSurface2D__ *, int, int, uint32_t, int);
    void (*circle)(__KVZSurface2D__ *, int, int, int, uint32_t, int);
    void (*csellipse)(__KVZSurface2D__ *, int, int, int, int, uint32_t, int);
    void (*ellipse)(__KVZSurface2D__ *, int, int, int, int, uint32_t, int);
    void (*line)(__KVZSurface2D__ *, int, int, int, int, uint32_t);
    void (*hline)(__KVZSurface2D__ *, int, int, int, uint32_t);
    void (*vline)(__KVZSurface2D__ *, int, int, int, uint32_t);
    void (*csrect)(__KVZSurface2D__ *, int, int, int, int, uint32_t, int);
    void (*rect)(__KVZSurface2D__ *, int, int, int, int, uint32_t, int);
    void (*srect)(__KVZSurface2D__ *, int, int, int, int, uint32_t, int);
};

template <class P>
Prims prims_for();
#define KVZ_PRIMS(D, P)                                                                                       \
    template <>                                                                                               \
    inline Prims prims_for<P>() {                                                                             \
        return {get_pixel##D, draw_pixel##D,  draw_circle##D, draw_csellipse##D, draw_ellipse##D, draw_line##D, \
                draw_hline##D, draw_vline##D, draw_csrect##D, draw_rect##D,      draw_srect##D};              \
    }
KVZ_PRIMS(8, uint8_t)
KVZ_PRIMS(16, uint16_t)
KVZ_PRIMS(32, uint32_t)
#undef KVZ_PRIMS

// A colour that uses every bit the depth stores (and more, to show that
// only those are stored).
constexpr uint32_t kProbeColour = 0xA5C3E7F1u;

#endif
