// Script functions that draw a shape in one colour into a graph: circles,
// ellipses, rectangles and lines, each through the drawing primitive of
// the video mode's depth, which clips it to the graph.
#include "graphlib.h"

namespace {


bool is_fill(int32_t v) { return v == 0 || v == 1; }

// The steps every shape function shares: N arguments (file and graph
// first), the lookup, the colour check at `colour_position`, the
// function's silent tests, then the primitive.  `draw` gets the graph's
// surface, the arguments after file and graph, and the colour; it answers
// false when the mode has no primitive for it.
template <int N, typename Valid, typename Draw>
int shape(const char *name, int colour_position, Valid valid, Draw draw) {
    int32_t a[N];
    kvz::pop_ints(kvzre, a, N);
    __KVZMap2D__ *m = lookup_graph(name, a[0], a[1], 1, 2);
    if (!m) return fail();
    const uint32_t color = (uint32_t)a[colour_position - 1];
    if (!map_colour_check(name, color, colour_position)) return fail();
    const int32_t *v = a + 2;
    if (!valid(v)) return fail();
    if (!graph_in_mode_depth(m->surface)) return fail();
    if (!draw(m->surface, v, color)) return fail();
    return push(1);
}

// Calls a primitive slot, false when the slot is empty.
template <typename Fn, typename... Args>
bool call(Fn fn, Args... args) {
    if (!fn) return false;
    fn(args...);
    return true;
}

}  // namespace

int KVZ_map_put_circle() {
    // x, y, radius, color, fill
    return shape<7>(
        "MAP_PUT_CIRCLE", 6, [](const int32_t *v) { return v[2] >= 1 && is_fill(v[4]); },
        [](__KVZSurface2D__ *s, const int32_t *v, uint32_t c) {
            return call(device2D.draw_circle, s, v[0], v[1], v[2], c, v[4]);
        });
}

int KVZ_map_put_csellipse() {
    // x, y, radius_x, radius_y, color, fill
    return shape<8>(
        "MAP_PUT_CSELLIPSE", 7, [](const int32_t *v) { return v[2] >= 1 && v[3] >= 1 && is_fill(v[5]); },
        [](__KVZSurface2D__ *s, const int32_t *v, uint32_t c) {
            return call(device2D.draw_csellipse, s, v[0], v[1], v[2], v[3], c, v[5]);
        });
}

int KVZ_map_put_csrect() {
    // x, y, width, height, color, fill
    return shape<8>(
        "MAP_PUT_CSRECT", 7, [](const int32_t *v) { return v[2] >= 1 && v[3] >= 1 && is_fill(v[5]); },
        [](__KVZSurface2D__ *s, const int32_t *v, uint32_t c) {
            return call(device2D.draw_csrect, s, v[0], v[1], v[2], v[3], c, v[5]);
        });
}

int KVZ_map_put_ellipse() {
    // x0, y0, x1, y1, color, fill
    return shape<8>(
        "MAP_PUT_ELLIPSE", 7, [](const int32_t *v) { return is_fill(v[5]); },
        [](__KVZSurface2D__ *s, const int32_t *v, uint32_t c) {
            return call(device2D.draw_ellipse, s, v[0], v[1], v[2], v[3], c, v[5]);
        });
}

int KVZ_map_put_rect() {
    // x0, y0, x1, y1, color, fill
    return shape<8>(
        "MAP_PUT_RECT", 7, [](const int32_t *v) { return is_fill(v[5]); },
        [](__KVZSurface2D__ *s, const int32_t *v, uint32_t c) {
            return call(device2D.draw_rect, s, v[0], v[1], v[2], v[3], c, v[5]);
        });
}

int KVZ_map_put_srect() {
    // x, y, width, height, color, fill
    return shape<8>(
        "MAP_PUT_SRECT", 7, [](const int32_t *v) { return v[2] >= 1 && v[3] >= 1 && is_fill(v[5]); },
        [](__KVZSurface2D__ *s, const int32_t *v, uint32_t c) {
            return call(device2D.draw_srect, s, v[0], v[1], v[2], v[3], c, v[5]);
        });
}

int KVZ_map_put_line() {
    // x0, y0, x1, y1, color: a row or a column through their own primitives.
    return shape<7>(
        "MAP_PUT_LINE", 7, [](const int32_t *) { return true; },
        [](__KVZSurface2D__ *s, const int32_t *v, uint32_t c) {
            if (v[1] == v[3]) return call(device2D.draw_hline, s, v[0], v[2], v[1], c);
            if (v[0] == v[2]) return call(device2D.draw_vline, s, v[1], v[3], v[0], c);
            return call(device2D.draw_line, s, v[0], v[1], v[2], v[3], c);
        });
}
