// Plane ring buffers: the full fill and the four one-pixel steps, written
// once over the pixel type of the video depth.
//
// A plane buffer holds H + 1 rows of W pixels.  Indices 0 .. N - 1
// (N = W x H) form a ring whose window row 0 starts at S; the extra row
// after the ring repeats ring row 0 so that a row may run past the end of
// the ring without wrapping inside the row.  R counts the rows whose start
// lies before N; window row j starts at S + j W, less N from row R on.
// A one-pixel step fetches only the column or row that enters the window.
//
// The walks are compiled once for each instruction set
// (include/kvz_isa.h); scroll_select.cpp hands out the routines of the set
// the processor runs.
#include <cstring>

#include "scroll2d.h"
#include "kvz_isa.h"

namespace kvz_scroll_isa {
KVZ_ISA_BEGIN

namespace {

// Mathematical remainder, 0 .. b - 1 also for negative a.
inline int32_t wrap(int32_t a, int32_t b) {
    int32_t r = a % b;
    return r < 0 ? r + b : r;
}

template <typename T>
struct Ring {
    struct View {
        __KVZScroll2D__ &w;
        ScrollPlane p;
        T *ring;
        const T *graph;
        int32_t W, H, N, GW, GH;
        int32_t start() const { return (int32_t)((T *)p.ring_start - ring); }
        void set_start(int32_t s) { p.ring_start = (uint8_t *)(ring + s); }
        const T *graph_row(int32_t row) const { return graph + (size_t)row * (size_t)GW; }
    };

    static View view(int plane) {
        __KVZScroll2D__ &w = *pscroll;
        ScrollPlane p = scroll_plane(w, *_scroll_, plane);
        T *ring = (T *)p.ring;
        const T *graph = (const T *)p.pixels;
        return View{w, p, ring, graph, w.window_width, w.window_height, w.ring_size, p.width, p.height};
    }

    // n pixels of a graph row from column c0 on, wrapping to its first
    // column as often as needed.
    static void copy_row(T *dst, const T *row, int32_t GW, int32_t c0, int32_t n) {
        while (n > 0) {
            int32_t run = GW - c0 < n ? GW - c0 : n;
            if (run <= 8) {
                // the few pixels of a column step: no call
                for (int32_t i = 0; i < run; ++i) dst[i] = row[c0 + i];
            } else {
                memcpy(dst, row + c0, (size_t)run * sizeof(T));
            }
            dst += run;
            n -= run;
            c0 = 0;
        }
    }

    // Writes graph column c, rows r0, r0 + 1, ... (wrapping), one pixel
    // per window row from ring index `first` on, as the ring now reads.
    static void write_column(const View &v, int32_t first, int32_t R, int32_t c, int32_t r0) {
        int32_t r = r0;
        for (int32_t j = 0; j < v.H; ++j) {
            int32_t idx = first + j * v.W;
            if (j >= R) idx -= v.N;
            v.ring[idx] = v.graph_row(r)[c];
            if (++r == v.GH) r = 0;
        }
    }

    static void setting(int plane, int x, int y) {
        View v = view(plane);
        if (!(v.w.repeat_flags & v.p.repeat_h)) {
            if (x < 0) x = 0;
            else if (x + v.W >= v.GW) x = v.GW - v.W;
        }
        if (!(v.w.repeat_flags & v.p.repeat_v)) {
            if (y < 0) y = 0;
            else if (y + v.H >= v.GH) y = v.GH - v.H;
        }
        v.p.x = x;
        v.p.y = y;
        v.set_start(0);
        v.p.rows_to_wrap = v.H;
        const int32_t sx = wrap(x, v.GW);
        int32_t r = wrap(y, v.GH);
        for (int32_t j = 0; j < v.H; ++j) {
            copy_row(v.ring + (size_t)j * v.W, v.graph_row(r), v.GW, sx, v.W);
            if (++r == v.GH) r = 0;
        }
    }

    static void right(int plane, int x, int y) {
        View v = view(plane);
        int32_t s = v.start() + 1, R = v.p.rows_to_wrap;
        if (s == v.N) {
            memcpy(v.ring, v.ring + v.N, (size_t)v.W * sizeof(T));
            R = v.H;
            s = 0;
        } else if (s % v.W == 0) {
            memcpy(v.ring, v.ring + v.N, (size_t)v.W * sizeof(T));
            R -= 1;
        }
        v.set_start(s);
        v.p.rows_to_wrap = R;
        write_column(v, s + v.W - 1, R, wrap(x + v.W, v.GW), wrap(y, v.GH));
    }

    // Writes `count` graph columns from column c on (wrapping), side by
    // side in every window row from ring index `first` on, as the ring
    // reads with R rows before its end.  Every row is a cache line of its
    // own: the graph and ring pixels are asked for 40 rows ahead (a graph's
    // rows come from the shared cache; 6 rows ahead measured about 5 %
    // slower on a moving 640x480 frame, 64 no better).  The walk keeps
    // pointers (graph column, its row ahead, ring row, its row ahead) and
    // wraps them by compare, as a 32-bit build has few registers and a
    // column step is a few pixels a row.
    static void write_columns(const View &v, int32_t first, int32_t R, int32_t c, int32_t count, int32_t r0) {
        if (count <= 0) return;
        constexpr int32_t kAhead = 40;
        const size_t GW = (size_t)v.GW, W = (size_t)v.W;
        const T *const g0 = v.graph + c;
        const T *const gend = g0 + (size_t)v.GH * GW;
        const T *g = g0 + (size_t)r0 * GW, *ga = g;
        for (int32_t j = 0; j < kAhead; ++j)
            if ((ga += GW) == gend) ga = g0;
        const bool in_row = c + count <= v.GW;
        T *d = v.ring + first;
        T *da = d + kAhead * W;
        if (kAhead >= R) da -= v.N;
        const int32_t ahead_end = v.H - kAhead;
        for (int32_t j = 0; j < v.H; ++j) {
            if (j == R) d -= v.N;
            __builtin_prefetch(ga);
            if ((ga += GW) == gend) ga = g0;
            if (j < ahead_end) {
                __builtin_prefetch(da, 1);
                da += W;
                if (j + kAhead + 1 == R) da -= v.N;
            }
            if (in_row)
                for (int32_t i = 0; i < count; ++i) d[i] = g[i];
            else
                copy_row(d, g - c, v.GW, c, count);
            d += W;
            if ((g += GW) == gend) g = g0;
        }
    }

    // right(plane, x + k, y) for k = 0 .. n - 1.  The columns that enter
    // lie side by side in every window row, so they are written a row at a
    // time; a step whose start crosses a row edge (its copy of the extra
    // row must see the columns before it) first writes those pending.
    static void right_n(int plane, int x, int y, int n) {
        View v = view(plane);
        int32_t s = v.start(), R = v.p.rows_to_wrap;
        int32_t first = 0, pend_R = 0, pend_c = 0, pending = 0;
        const int32_t r0 = wrap(y, v.GH);
        for (int k = 0; k < n; ++k) {
            s += 1;
            if (s == v.N || s % v.W == 0) {
                write_columns(v, first, pend_R, pend_c, pending, r0);
                pending = 0;
                memcpy(v.ring, v.ring + v.N, (size_t)v.W * sizeof(T));
                if (s == v.N) {
                    R = v.H;
                    s = 0;
                } else {
                    R -= 1;
                }
            }
            if (!pending) {
                first = s + v.W - 1;
                pend_R = R;
                pend_c = wrap(x + k + v.W, v.GW);
            }
            ++pending;
        }
        write_columns(v, first, pend_R, pend_c, pending, r0);
        v.set_start(s);
        v.p.rows_to_wrap = R;
    }

    // left(plane, x - k, y) for k = 0 .. n - 1.  Each step's column lies
    // just before the previous one in every window row, so the pending
    // columns start at the latest step's index and graph column; before a
    // step copies ring row 0 into the extra row, those pending are written.
    static void left_n(int plane, int x, int y, int n) {
        View v = view(plane);
        int32_t s = v.start(), R = v.p.rows_to_wrap;
        int32_t pending = 0;
        const int32_t r0 = wrap(y, v.GH);
        for (int k = 0; k < n; ++k) {
            if (s % v.W == 0) {
                write_columns(v, s, R, wrap(x - k, v.GW), pending, r0);
                pending = 0;
                memcpy(v.ring + v.N, v.ring, (size_t)v.W * sizeof(T));
                if (s == 0) {
                    R = 1;
                    s = v.N;
                } else {
                    R += 1;
                }
            }
            s -= 1;
            ++pending;
        }
        write_columns(v, s, R, wrap(x - n, v.GW), pending, r0);
        v.set_start(s);
        v.p.rows_to_wrap = R;
    }

    static void left(int plane, int x, int y) {
        View v = view(plane);
        int32_t s = v.start(), R = v.p.rows_to_wrap;
        if (s == 0) {
            memcpy(v.ring + v.N, v.ring, (size_t)v.W * sizeof(T));
            R = 1;
            s = v.N - 1;
        } else if (s % v.W == 0) {
            memcpy(v.ring + v.N, v.ring, (size_t)v.W * sizeof(T));
            R += 1;
            s -= 1;
        } else {
            s -= 1;
        }
        v.set_start(s);
        v.p.rows_to_wrap = R;
        write_column(v, s, R, wrap(x - 1, v.GW), wrap(y, v.GH));
    }

    static void down(int plane, int x, int y) {
        View v = view(plane);
        int32_t s = v.start() + v.W, R = v.p.rows_to_wrap;
        if (s >= v.N) {
            s -= v.N;
            R = v.H;
        } else {
            R -= 1;
        }
        v.set_start(s);
        v.p.rows_to_wrap = R;
        int32_t d = s + v.N - v.W;
        if (d >= v.N) d -= v.N;
        copy_row(v.ring + d, v.graph_row(wrap(y + v.H, v.GH)), v.GW, wrap(x, v.GW), v.W);
    }

    static void up(int plane, int x, int y) {
        View v = view(plane);
        int32_t s = v.start() - v.W, R = v.p.rows_to_wrap;
        if (s < 0) {
            s += v.N;
            R = 1;
        } else {
            R += 1;
        }
        v.set_start(s);
        v.p.rows_to_wrap = R;
        copy_row(v.ring + s, v.graph_row(wrap(y - 1, v.GH)), v.GW, wrap(x, v.GW), v.W);
    }

    static constexpr ScrollRoutines routines() {
        return ScrollRoutines{setting, left, right, up, down, nullptr, nullptr, nullptr, nullptr, right_n, left_n};
    }
};

// Members for 8, 16 and 32 bits, constant (no code runs at load).
constexpr ScrollRoutines ring_routines[3] = {Ring<uint8_t>::routines(), Ring<uint16_t>::routines(),
                                             Ring<uint32_t>::routines()};

}  // namespace

const ScrollRoutines &scroll_ring_routines(int bpp) { return ring_routines[bpp == 16 ? 1 : bpp == 32 ? 2 : 0]; }

KVZ_ISA_END
}  // namespace kvz_scroll_isa
