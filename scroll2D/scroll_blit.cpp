// The scroll blit: a window's graphs and destination as they are this
// frame, its buffers fitted to its region, and its planes drawn through the
// renderers of the kernel set the processor runs (scroll_routines).  Built
// once; the renderers are scroll_render.cpp.
#include "scroll2d.h"

namespace {

// Takes the current pixels of a plane's graph.  A graph replaced by one of
// another size gets its new size and a full refill, so that the buffer is
// never filled from outside the pixels.  False when the graph is missing
// or not of the video depth.
bool refresh_plane_graph(__KVZScroll2D__ &w, int plane, bool &refill) {
    ScrollPlane p = scroll_plane(w, *_scroll_, plane);
    __KVZSurface2D__ *s = scroll_graph_surface(w.file, p.graph);
    if (!s) return false;
    p.pixels = s->data;
    p.alpha_channel = s->alphachannel;
    refill = s->width != p.width || s->height != p.height;
    p.width = s->width;
    p.height = s->height;
    return true;
}

}  // namespace

bool scroll_take_graphs(bool refill[2]) {
    __KVZScroll2D__ &w = *pscroll;
    refill[0] = refill[1] = false;
    for (int k = 1; k <= w.planes; ++k)
        if (!refresh_plane_graph(w, k, refill[k - 1])) return false;
    return true;
}

bool scroll_take_sources(bool refill[2]) {
    __KVZScroll2D__ &w = *pscroll;
    __KVZSurface2D__ *dst = scroll_destination(w);
    if (!scroll_depth_ok(dst)) return false;
    w.destination = dst;
    return scroll_take_graphs(refill);
}

void draw_scroll() {
    __KVZScroll2D__ &w = *pscroll;
    const ScrollRoutines &r = scroll_routines(w.depth);
    if (w.planes == 2) {
        move_scroll(2);
        if (w.draw_mode == kScrollNormal || w.draw_mode == kScrollNormalKey) r.draw_scroll_parallax();
        else r.draw_scroll_layer_plane2(nullptr);
    } else {
        move_scroll(1);
        if (w.draw_mode == kScrollNormal) r.draw_scroll_simple();
        else if (w.draw_mode == kScrollNormalKey) r.draw_scroll_layer_plane1(nullptr);
    }
}

int BlitScroll2D(__KVZBlit2D__ *b) {
    if (!b || (uint32_t)b->id >= (uint32_t)kMaxScrolls) return 0;
    make_current(b->id);
    __KVZScroll2D__ &w = *pscroll;
    if (!w.active || !w.ring1 || (w.planes == 2 && !w.ring2)) return 0;
    // Buffers made for another depth are rebuilt (or the window stopped).
    if (!scroll_fit_depth()) return 0;

    // Graph pixels and the destination as they are this frame.
    bool refill[2];
    if (!scroll_take_sources(refill)) return 0;

    // The geometry is clipped to the destination every frame, so that a
    // region that moves at the same size cannot reach past it.
    ScrollGeometry g;
    if (!scroll_geometry(w.region, w.destination, false, g) || g.w < 1 || g.h < 1) return 0;
    if (g.w != w.window_width || g.h != w.window_height) {
        uint8_t *rings[2];
        int failed = 0;
        if (!scroll_alloc_rings(w.planes, g, rings, &failed)) {
            // The old buffers and size stay, so the window is not drawn
            // from a released buffer; the next frame tries again.
            const uint64_t bytes = (uint64_t)(g.h + 1) * (uint64_t)g.w * (uint64_t)scroll_pixel_bytes();
            kvz::report(100, "KVZ_mod_scroll2D", 0, failed == 1 ? (int32_t)bytes : 0);
            return 0;
        }
        scroll_commit_rings(w, rings, g);  // refills both planes
    } else {
        w.window_x = g.x;
        w.window_y = g.y;
        if (refill[0]) set_scroll(1, w.plane1_x, w.plane1_y);
        if (refill[1]) set_scroll(2, w.plane2_x, w.plane2_y);
    }

    draw_scroll();
    draw_scroll_sprites(b);
    b->drawn = 1;
    return 1;
}

