// The script functions of the scroll module: start, stop, refresh, move and
// set the destination of the scroll windows.
#include <cstdlib>
#include <cstring>

#include "scroll2d.h"

using kvz::fail;
using kvz::push;
using kvz::refuse;

namespace {

// Region -1 (the whole destination) or a defined region of the table.
bool region_ok(int32_t region) {
    // Minus one passes before the table is consulted; other numbers are range-tested first, so
    // RegionExists is asked only about an index inside the table.
    if (region == -1) return true;
    __KVZDevice2D__ *d = d2d();
    return region >= 0 && region < d->GetMaxREGION() && d->RegionExists(region);
}

// Windows concerned by a window argument that may be -1 (all).
void window_range(int32_t n, int &first, int &last) {
    // Both ends are inclusive, and n must already be checked: -1 gives 0 to kMaxScrolls - 1, while
    // 3 gives 3 to 3.
    first = n == -1 ? 0 : n;
    last = n == -1 ? kMaxScrolls - 1 : n;
}

// The plane is passed by value, yet its members refer to the window's own fields, so these
// assignments change the window record. The pixels stay owned by the surface.
void take_graph(ScrollPlane p, int32_t graph, const __KVZSurface2D__ *s) {
    p.graph = graph;
    p.width = s->width;
    p.height = s->height;
    p.pixels = s->data;
    p.alpha_channel = s->alphachannel;
}

}  // namespace

// Arguments are checked before the window is touched, so a call refused up to the graph tests
// leaves a running window as it was. Later refusals come after the old window has been stopped and
// leave it inactive.
int KVZ_scroll_start(void) {
    const char *kName = "SCROLL_START";
    __KVZDevice2D__ *d = d2d();
    int32_t draw_mode = 0;
    // The optional draw mode is the last argument and so comes off the stack first; with six
    // arguments it stays 0.
    if (kvzre->GetArgCount() == 7) draw_mode = kvz::pop<int32_t>(kvzre);
    int32_t a[6];
    kvz::pop_ints(kvzre, a, 6);
    const int32_t n = a[0], file = a[1], graph1 = a[2], graph2 = a[3], region = a[4], repeat = a[5];

    if (n < 0 || n >= kMaxScrolls) return refuse(107, kName, 1, n);
    int32_t limit = 1000;
    if (file != 0) {
        if (file < 0) return refuse(109, kName, 2, file);
    } else {
        limit = d->GetMaxMAP();
    }
    if (file >= d->GetMaxFPG()) return refuse(109, kName, 2, file);
    if (graph1 < 0 || graph1 >= limit) return refuse(110, kName, 3, graph1);
    if (graph2 < 0 || graph2 >= limit) return refuse(110, kName, 4, graph2);
    __KVZFpg2D__ *fpg = d->GetFPG(file);
    if (!fpg || !fpg->maps) return refuse(111, kName, 2, file);
    if (!region_ok(region)) return refuse(108, kName, 5, region);
    // The unsigned cast turns a negative mode into a huge number, so one comparison rejects both
    // ends of the range 0 to 3.
    if ((uint32_t)draw_mode > 3u) return fail();

    // A graph counts as a plane when it has pixels of the video depth.
    __KVZSurface2D__ *s1 = scroll_graph_surface(file, graph1);
    __KVZSurface2D__ *s2 = scroll_graph_surface(file, graph2);
    int32_t g1 = graph1, g2 = graph2, planes = 1;
    // A lone usable graph is always put on plane 1. With graph1 unusable and graph2 = 5, g1
    // becomes 5, g2 becomes 0 and one plane is drawn. Beside a usable graph1, a graph2 of 0 means
    // no second plane.
    if (s1) {
        if (s2 && graph2 != 0) planes = 2;
        else g2 = 0, s2 = nullptr;
    } else if (s2) {
        g1 = graph2, s1 = s2, g2 = 0, s2 = nullptr;
    } else {
        return refuse(112, kName, 3, graph1);
    }

    make_current(n);
    __KVZScroll2D__ &w = *pscroll;
    if (w.active) {
        // The old buffers are released here, before ring1 and ring2 are overwritten below. The
        // window is then selected again, because set_scroll and _scroll_ depend on the current
        // one.
        stop_scroll(n);
        delete_scroll_processes();
        make_current(n);
    }

    w.file = file;
    w.repeat_flags = repeat;
    w.region = region;
    w.draw_mode = draw_mode;
    // The destination as it is now (a graph may have been replaced).
    __KVZSurface2D__ *dst = scroll_destination(w);
    ScrollGeometry g{0, 0, 0, 0};
    // The destination comes from the file and graph numbers kept in the record, so one set while
    // the window was stopped applies now. Even with raising on, a region starting past the edge
    // can yield a size below 1, hence the size tests.
    if (!scroll_depth_ok(dst) || !scroll_geometry(region, dst, true, g) || g.w < 1 || g.h < 1)
        return refuse(146, kName, 5, region);
    w.destination = dst;
    scroll_store_geometry(w, g);

    uint8_t *rings[2];
    int failed = 0;
    if (!scroll_alloc_rings(planes, g, rings, &failed)) {
        const uint64_t bytes = (uint64_t)(g.h + 1) * (uint64_t)w.pitch;
        return refuse(100, kName, 0, failed == 1 ? (int32_t)bytes : 0);
    }
    // The buffers must be in the record before set_scroll fills them. With one plane rings[1] is
    // null, which also clears ring2.
    w.ring1 = w.ring_start1 = rings[0];
    w.ring2 = w.ring_start2 = rings[1];
    // The routines follow the depth the buffers are made for: that of the
    // destination, which the graphs share.
    w.depth = dst->bpp;

    __KVZSurface2D__ *surfaces[2] = {s1, s2};
    const int32_t graphs[2] = {g1, g2};
    for (int k = 1; k <= planes; ++k) {
        const __KVZSurface2D__ *s = surfaces[k - 1];
        ScrollPlane p = scroll_plane(w, *_scroll_, k);
        take_graph(p, graphs[k - 1], s);
        int32_t x = 0, y = 0;
        // The first control point, where the graph has one, gives the starting position; otherwise
        // the plane starts at 0, 0.
        if (s->num_cpoints > 0 && s->cpoint) {
            x = s->cpoint[0].x;
            y = s->cpoint[0].y;
        }
        // A graph smaller than the window must repeat to cover it: 100 pixels across a width of
        // 320 turns on horizontal repeat even if the script did not ask. Equal sizes leave the
        // script's flags alone.
        if (s->width < g.w) w.repeat_flags |= p.repeat_h;
        if (s->height < g.h) w.repeat_flags |= p.repeat_v;
        set_scroll(k, x, y);
    }
    if (planes == 1) {
        w.graph2 = 0;
        w.graph2_pixels = nullptr;
    }
    // Set only once nothing can fail any more, so a refused start never leaves an active window.
    w.active = 1;
    w.planes = planes;
    // The script's element receives the numbers really used, after any swap of planes;
    // KVZ_scroll_refresh later compares against them to notice a change.
    _scroll_->file = w.file;
    _scroll_->graph1 = w.graph1;
    _scroll_->graph2 = w.graph2;
    return push(n);
}

int KVZ_scroll_stop(void) {
    const int32_t n = kvz::pop<int32_t>(kvzre);
    if (n < -1 || n >= kMaxScrolls) return refuse(107, "SCROLL_STOP", 1, n);
    int first, last, count = 0;
    window_range(n, first, last);
    for (int k = first; k <= last; ++k) {
        if (scroll_sys[k].active) {
            stop_scroll(k);
            delete_scroll_processes();
            ++count;
        }
        // Windows that were not running get their script element reset too, but only running ones
        // are counted.
        reset_scroll_element(k);
    }
    return push(count);
}

int KVZ_scroll_refresh(void) {
    __KVZDevice2D__ *d = d2d();
    const int32_t n = kvz::pop<int32_t>(kvzre);
    if (n < -1 || n >= kMaxScrolls) return refuse(107, "SCROLL_REFRESH", 1, n);
    int first, last, count = 0;
    window_range(n, first, last);
    for (int k = first; k <= last; ++k) {
        if (!scroll_sys[k].active) continue;
        make_current(k);
        // Works on the current window and may stop it, so it follows make_current, and a window it
        // rejects is neither refreshed nor counted.
        if (!scroll_fit_depth()) continue;
        __KVZScroll2D__ &w = *pscroll;
        KVZScrollVars &e = *_scroll_;
        if (e.file != w.file) {
            if (e.file < 0 || e.file > d->GetMaxFPG() || !d->GetFPG(e.file)) return push(0);
            w.file = e.file;
        }
        int32_t *elem_graph[2] = {&e.graph1, &e.graph2};
        for (int p = 1; p <= w.planes; ++p) {
            ScrollPlane pl = scroll_plane(w, e, p);
            // A number below 1 in the element keeps the graph in use, which is then written back:
            // element 0 with window graph 12 leaves both at 12.
            if (*elem_graph[p - 1] >= 1) pl.graph = *elem_graph[p - 1];
            __KVZSurface2D__ *s = scroll_graph_surface(w.file, pl.graph);
            if (!s) return push(0);
            take_graph(pl, pl.graph, s);
            // Same position, new pixels: this refills the buffer from the graph just taken.
            set_scroll(p, pl.x, pl.y);
            *elem_graph[p - 1] = pl.graph;
        }
        ++count;
    }
    return push(count);
}

int KVZ_scroll_move(void) {
    const int32_t n = kvz::pop<int32_t>(kvzre);
    if (n < -1 || n >= kMaxScrolls) return refuse(107, "SCROLL_MOVE", 1, n);
    int first, last, count = 0;
    window_range(n, first, last);
    for (int k = first; k <= last; ++k) {
        if (!scroll_sys[k].active) continue;
        make_current(k);
        if (!scroll_fit_depth()) continue;
        __KVZScroll2D__ &w = *pscroll;
        bool refill[2];
        if (!scroll_take_sources(refill)) return push(0);
        // A resized graph no longer matches what the buffer holds, so it is filled afresh before
        // the move is worked out.
        if (refill[0]) set_scroll(1, w.plane1_x, w.plane1_y);
        if (refill[1]) set_scroll(2, w.plane2_x, w.plane2_y);
        move_scroll(w.planes);
        ++count;
    }
    return push(count);
}

int KVZ_scroll_set_destination(void) {
    const char *kName = "SCROLL_SET_DESTINATION";
    __KVZDevice2D__ *d = d2d();
    int32_t a[4];
    kvz::pop_ints(kvzre, a, 4);
    const int32_t n = a[0], file = a[1], graph = a[2], region = a[3];
    if (n < -1 || n >= kMaxScrolls) return refuse(131, kName, 1, n);
    if (file < 0 || file >= d->GetMaxFPG()) return refuse(109, kName, 2, file);
    if (graph < 0 || graph >= d->GetMaxMAP()) return refuse(110, kName, 3, graph);
    if (!region_ok(region)) return refuse(108, kName, 4, region);

    __KVZSurface2D__ *dst = d->screen;
    if (file != 0 || graph != 0) {
        // File 0 with graph 0 means the screen; graph 0 of another file names no destination.
        if (graph == 0) return push(0);
        __KVZMap2D__ *m = d->GetMAP(file, graph);
        // The renderers write pixels of the video depth.
        if (!m || !scroll_depth_ok(m->surface)) return push(0);
        dst = m->surface;
    }

    int first, last, count = 0;
    window_range(n, first, last);
    for (int k = first; k <= last; ++k) {
        ScrollGeometry g;
        if (!scroll_geometry(region, dst, false, g) || g.w < 1 || g.h < 1) continue;
        make_current(k);
        __KVZScroll2D__ &w = *pscroll;
        if (w.active) {
            // The new buffers come first: on failure the window keeps its
            // buffers, geometry and destination, which still fit together.
            uint8_t *rings[2];
            if (!scroll_alloc_rings(w.planes, g, rings, nullptr)) return refuse(100, kName, 0, 0);
            w.destination_file = file;
            w.destination_graph = graph;
            w.destination = dst;
            w.region = region;
            bool refill[2];
            // The graphs are taken before the commit because the commit refills the buffers from
            // their pixels.
            if (scroll_take_graphs(refill)) {
                scroll_commit_rings(w, rings, g);
            } else {
                // A graph has gone: the window is not drawn until it is
                // back; the buffers hold black until then.
                const size_t bytes = (size_t)(g.h + 1) * (size_t)g.w * (size_t)scroll_pixel_bytes();
                for (uint8_t *r : rings)
                    if (r) memset(r, 0, bytes);
                scroll_free_rings(w);
                scroll_store_geometry(w, g);
                w.ring1 = w.ring_start1 = rings[0];
                w.ring2 = w.ring_start2 = rings[1];
                // Freeing the buffers set the depth to 0. Left so, scroll_fit_depth would attempt
                // a rebuild, fail on the missing graph and stop the window instead of letting it
                // wait.
                w.depth = scroll_pixel_bytes() * 8;
                w.rows_to_wrap1 = w.rows_to_wrap2 = g.h;
            }
        } else {
            // A stopped window has no buffers to replace; it only remembers the destination for
            // the next start.
            w.destination_file = file;
            w.destination_graph = graph;
            w.destination = dst;
            w.region = region;
            scroll_store_geometry(w, g);
        }
        ++count;
    }
    return push(count);
}
