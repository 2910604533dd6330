// Per-depth drawing primitives: one solid colour, no blending and no
// colour key, every pixel clipped to the whole surface.  Each routine is
// written once as a template over the pixel type; the named members of a
// depth (draw_line8, draw_line16, draw_line32 ...) instantiate it.
#include <algorithm>
#include <cstdlib>

#include "ellipse_rows.h"
#include "engine.h"
#include "primitives.h"
#include "raster.h"

int32_t draw_maxx = 0, draw_maxy = 0;
void *draw_buffer = nullptr;
int32_t draw_stride = 0;

KVZEllipseRow ellipse_rows[KVZ_ELLIPSE_TABLE];

using namespace kvzraster;

// ---------------------------------------------------------------------
// Box-ellipse rows
// ---------------------------------------------------------------------
int build_ellipse_rows(int x0, int y0, int x1, int y1) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    const int64_t n = (int64_t)y1 - y0 + 1;
    if (n > KVZ_ELLIPSE_MAX_ROWS) return 0;

    const double rx = ((double)x1 - x0) * 0.5;
    const double xc = rx + x0 + 0.5;
    const double yc = 0.5 * ((double)y0 + y1 + 1);
    const int32_t xsum = x0 + x1, ysum = y0 + y1;
    int k = 0;
    for (double yy = y0 + 0.5;; yy += 1.0) {
        const double c = std::cos(std::asin(1.0 - (yy - y0) / (yc - y0)));
        // Rows are taken by floor: truncation would fold the rows either
        // side of 0 into one and lose the bottom row of a box that starts
        // above the surface.
        const int32_t row = (int32_t)std::floor(yy);
        if (k == 0 || row != ellipse_rows[k - 1].ytop) {
            KVZEllipseRow &r = ellipse_rows[k++];
            r.xr = (int32_t)(c * rx + xc);
            r.xl = xsum - r.xr;
            r.ytop = row;
            r.ybottom = ysum - row;
        }
        if (!(yc > yy)) break;
    }
    // The two halves met: the last pair repeats the one before it.
    if (k > 1 && ellipse_rows[k - 1].ybottom == ellipse_rows[k - 2].ytop) k--;
    if (n > 2 && (int64_t)x1 - x0 + 1 > 2) {
        // A flat top and bottom row is shortened by a pixel at each end.
        KVZEllipseRow &r0 = ellipse_rows[0];
        if (k > 1 && r0.xl == ellipse_rows[1].xl && r0.xl + 1 < r0.xr) {
            r0.xr = ellipse_rows[1].xr - 1;
            r0.xl = r0.xl + 1;
        }
    } else if (n == 2) {
        ellipse_rows[0].xl = ellipse_rows[1].xl = x0;
        ellipse_rows[0].xr = ellipse_rows[1].xr = x1;
    }
    return k;
}

namespace {

inline void mark_ground(__KVZSurface2D__ *s) {
    if (s == device2D.ground) ground_puting = 1;
}

inline bool on_target(int64_t x, int64_t y) { return x >= 0 && x <= draw_maxx && y >= 0 && y <= draw_maxy; }

template <class P>
inline void put(int64_t x, int64_t y, uint32_t c) {
    if (on_target(x, y)) row<P>((int)y)[x] = (P)c;
}

// Spans through the drawing target.
template <class P>
void span_h(int x0, int x1, int y, uint32_t c) {
    if (y < 0 || y > draw_maxy) return;
    if (x0 > x1) std::swap(x0, x1);
    if (x0 < 0) x0 = 0;
    if (x1 > draw_maxx) x1 = draw_maxx;
    if (x0 > x1) return;
    std::fill_n(row<P>(y) + x0, x1 - x0 + 1, (P)c);
}

template <class P>
void span_v(int y0, int y1, int x, uint32_t c) {
    if (x < 0 || x > draw_maxx) return;
    if (y0 > y1) std::swap(y0, y1);
    if (y0 < 0) y0 = 0;
    if (y1 > draw_maxy) y1 = draw_maxy;
    P *p = row<P>(y0) + x;
    for (int y = y0; y <= y1; y++, p += draw_stride) *p = (P)c;
}

inline ClipBox target_box() { return {0, 0, draw_maxx, draw_maxy}; }

// The line the box ellipse draws its spans with: every point tested,
// diagonal step when the midpoint decision value is above zero.
template <class P>
void line_tested(int x0, int y0, int x1, int y1, uint32_t c) {
    bresenham(x0, y0, x1, y1, target_box(), false, [c](int64_t x, int64_t y) { put<P>(x, y, c); });
}

template <class P>
uint32_t get_pixel(__KVZSurface2D__ *s, int x, int y) {
    if (!s || !s->data || x < 0 || x >= s->width || y < 0 || y >= s->height) return 0;
    return ((const P *)s->data)[(intptr_t)y * s->width + x];
}

template <class P>
void pixel(__KVZSurface2D__ *s, int x, int y, uint32_t c, int flag) {
    if (!set_target(s) || !on_target(x, y)) return;
    P &d = row<P>(y)[x];
    if (sizeof(P) == 4 && flag) d = (P)((d & 0xFF000000u) | (c & 0x00FFFFFFu));
    else d = (P)c;
    mark_ground(s);
}

template <class P>
void line(__KVZSurface2D__ *s, int x0, int y0, int x1, int y1, uint32_t c) {
    if (!set_target(s)) return;
    bresenham(x0, y0, x1, y1, target_box(), true, [c](int64_t x, int64_t y) { put<P>(x, y, c); });
    mark_ground(s);
}

template <class P>
void hline(__KVZSurface2D__ *s, int x0, int x1, int y, uint32_t c) {
    if (!set_target(s) || y < 0 || y > draw_maxy) return;
    span_h<P>(x0, x1, y, c);
    mark_ground(s);
}

template <class P>
void vline(__KVZSurface2D__ *s, int y0, int y1, int x, uint32_t c) {
    if (!set_target(s) || x < 0 || x > draw_maxx) return;
    span_v<P>(y0, y1, x, c);
    mark_ground(s);
}

inline int clamp_int(int64_t v) { return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : (int)v; }

// Row offset of the midpoint circle of radius r >= 1 at step x: the
// decision value before step x is (x + 1)^2 + y^2 - y - r^2, and the walk
// keeps y while that is negative, so y is the largest value with
// y (y - 1) < r^2 - x^2.
inline int64_t circle_row(int64_t r, int64_t x) {
    const int64_t t = r * r - x * x;
    int64_t y = (int64_t)std::sqrt((double)(t > 0 ? t : 0)) + 1;
    while (y > 0 && y * (y - 1) >= t) y--;
    while ((y + 1) * y < t) y++;
    return y;
}

// The steps x of a circle about c whose points c + x or c - x fall in 0..max:
// at most two runs.
inline void circle_runs(int64_t c, int64_t max, int64_t runs[2][2]) {
    runs[0][0] = -c, runs[0][1] = max - c;
    runs[1][0] = c - max, runs[1][1] = c;
}

template <class P>
void circle(__KVZSurface2D__ *s, int cx, int cy, int r, uint32_t c, int fill) {
    if (!set_target(s)) return;
    // One step of the walk: eight points, or four spans.
    auto step = [&](int64_t x, int64_t y) {
        if (fill) {
            span_h<P>(clamp_int(cx - y), clamp_int(cx + y), clamp_int(cy - x), c);
            span_h<P>(clamp_int(cx - y), clamp_int(cx + y), clamp_int(cy + x), c);
            span_h<P>(clamp_int(cx - x), clamp_int(cx + x), clamp_int(cy - y), c);
            span_h<P>(clamp_int(cx - x), clamp_int(cx + x), clamp_int(cy + y), c);
        } else {
            put<P>(cx + x, cy + y, c);
            put<P>(cx - x, cy + y, c);
            put<P>(cx + x, cy - y, c);
            put<P>(cx - x, cy - y, c);
            put<P>(cx + y, cy + x, c);
            put<P>(cx - y, cy + x, c);
            put<P>(cx + y, cy - x, c);
            put<P>(cx - y, cy - x, c);
        }
    };
    if (r < 1) {
        // The walk stops after its first step.
        step(0, r);
        mark_ground(s);
        return;
    }
    // The walk runs while y >= x: its last step.
    int64_t lo = 0, hi = r;
    while (lo < hi) {
        const int64_t mid = hi - (hi - lo) / 2;
        if (circle_row(r, mid) >= mid) lo = mid;
        else hi = mid - 1;
    }
    const int64_t last = lo;
    // Walks steps a..b of the circle, from the exact state at step a.
    auto walk = [&](int64_t a, int64_t b) {
        if (a < 0) a = 0;
        if (b > last) b = last;
        if (a > b) return;
        int64_t y = circle_row(r, a);
        int64_t d = ((a + 1) * (a + 1) - (int64_t)r * r) + (y * y - y), dE = 2 * a + 3, dSE = 2 * (a - y) + 5;
        for (int64_t x = a; x <= b; x++) {
            step(x, y);
            if (d < 0) {
                d += dE;
                dE += 2;
                dSE += 2;
            } else {
                d += dSE;
                dE += 2;
                dSE += 4;
                y--;
            }
        }
    };
    // Only the steps whose x offset lands on a column or a row of the
    // surface can draw a point; for a filled circle, the steps whose x
    // lands on a row draw the spans of rows cy +- x.
    int64_t cols[2][2], rows[2][2];
    circle_runs(cx, draw_maxx, cols);
    circle_runs(cy, draw_maxy, rows);
    for (auto &run : rows) walk(run[0], run[1]);
    if (!fill) {
        for (auto &run : cols) walk(run[0], run[1]);
    } else {
        // The spans of rows cy +- y: of the steps sharing a row offset y,
        // the last one draws the widest span, which covers the others.
        const int64_t ymin = circle_row(r, last);
        for (auto &run : rows) {
            for (int64_t y = std::max(run[0], ymin); y <= std::min<int64_t>(run[1], r); y++) {
                int64_t a = 0, b = last;
                while (a < b) {
                    const int64_t mid = b - (b - a) / 2;
                    if (circle_row(r, mid) >= y) a = mid;
                    else b = mid - 1;
                }
                span_h<P>(clamp_int(cx - a), clamp_int(cx + a), clamp_int(cy - y), c);
                span_h<P>(clamp_int(cx - a), clamp_int(cx + a), clamp_int(cy + y), c);
            }
        }
    }
    mark_ground(s);
}

// Plots an offset from the centre with its mirror images, each point once.
template <class P>
void plot_mirrored(int cx, int cy, int64_t ox, int64_t oy, uint32_t c) {
    put<P>(cx + ox, cy + oy, c);
    if (ox != 0) put<P>(cx - ox, cy + oy, c);
    if (oy != 0) {
        put<P>(cx + ox, cy - oy, c);
        if (ox != 0) put<P>(cx - ox, cy - oy, c);
    }
}

// The centre-form ellipse: a circle of radius R traced by a fixed-point
// rotation (six fraction bits), the minor axis scaled by m / R.
template <class P>
void csellipse(__KVZSurface2D__ *s, int cx, int cy, int rx, int ry, uint32_t c, int fill) {
    if (!set_target(s)) return;
    const int64_t A = std::max(rx, 1), B = std::max(ry, 1);
    const int64_t R = std::max(A, B), m = std::min(A, B);
    const bool tall = A <= B;
    // Every point and span lies within A columns and B rows of the centre.
    if ((int64_t)cx + A < 0 || (int64_t)cx - A > draw_maxx || (int64_t)cy + B < 0 || (int64_t)cy - B > draw_maxy) {
        mark_ground(s);
        return;
    }
    auto scale = [&](int64_t n) { return m * n / R; };
    int64_t u = 0, v = R * 64;
    auto advance = [&] {
        u += v / R;
        v -= u / R;
    };
    if (!fill) {
        int64_t pi = 65535, pj = 65535, pp = 65535, pq = 65535;
        for (;;) {
            const int64_t i = (u + 32) >> 6, j = (v + 32) >> 6, p = scale(i), q = scale(j);
            if (i < j && !(j == pj && p == pp)) {
                if (tall) plot_mirrored<P>(cx, cy, p, j, c);
                else plot_mirrored<P>(cx, cy, j, p, c);
            }
            if (pj > i && !(q == pq && i == pi)) {
                if (tall) plot_mirrored<P>(cx, cy, q, i, c);
                else plot_mirrored<P>(cx, cy, i, q, c);
            }
            pi = i;
            pj = j;
            pp = p;
            pq = q;
            advance();
            if (i >= j) break;
        }
    } else {
        int64_t lo = -1, hi = 65535;
        int64_t i = 0, j = R, p = 0, q = m;
        auto rows = [&](int64_t half, int64_t off, bool both) {
            span_h<P>(clamp_int(cx - half), clamp_int(cx + half), clamp_int(cy + off), c);
            if (both) span_h<P>(clamp_int(cx - half), clamp_int(cx + half), clamp_int(cy - off), c);
        };
        for (;;) {
            advance();
            const int64_t ni = (u + 32) >> 6, nj = (v + 32) >> 6, np = scale(ni), nq = scale(nj);
            // Rows from the centre outward (lo) and from the rim inward
            // (hi): each row offset is drawn the first time it comes up.
            const int64_t inner = tall ? i : p, inner_half = tall ? q : j;
            const int64_t outer = tall ? j : q, outer_half = tall ? p : i;
            if (lo < inner && inner < hi) {
                rows(inner_half, inner, inner != 0);
                lo = inner;
            }
            if (lo < outer && outer < hi) {
                rows(outer_half, outer, true);
                hi = outer;
            }
            if (i >= j) break;
            i = ni;
            j = nj;
            p = np;
            q = nq;
        }
    }
    mark_ground(s);
}

template <class P>
struct SurfaceEllipseWriter {
    uint32_t c;
    void span(int xa, int xb, int y) { line_tested<P>(xa, y, xb, y, c); }
    void point(int x, int y) { put<P>(x, y, c); }
};

template <class P>
void box_ellipse(__KVZSurface2D__ *s, int x0, int y0, int x1, int y1, uint32_t c, int fill) {
    if (!s || !s->data) return;
    const int k = build_ellipse_rows(x0, y0, x1, y1);
    if (k == 0) return;
    set_target(s);
    SurfaceEllipseWriter<P> w{c};
    walk_ellipse_rows(k, fill != 0, w);
    mark_ground(s);
}

template <class P>
void rect(__KVZSurface2D__ *s, int x0, int y0, int x1, int y1, uint32_t c, int fill) {
    if (!set_target(s)) return;
    if ((x0 < 0 && x1 < 0) || (x0 > draw_maxx && x1 > draw_maxx) || (y0 < 0 && y1 < 0) ||
        (y0 > draw_maxy && y1 > draw_maxy))
        return;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, (int)draw_maxx);
    y1 = std::min(y1, (int)draw_maxy);
    if (fill) {
        for (int y = y0; y <= y1; y++) span_h<P>(x0, x1, y, c);
    } else {
        span_h<P>(x0, x1, y0, c);
        span_h<P>(x0, x1, y1, c);
        span_v<P>(y0, y1, x0, c);
        span_v<P>(y0, y1, x1, c);
    }
    mark_ground(s);
}

template <class P>
void srect(__KVZSurface2D__ *s, int64_t x, int64_t y, int w, int h, uint32_t c, int fill) {
    if (!set_target(s)) return;
    if (w < 1 || h < 1 || x > draw_maxx || y > draw_maxy) return;
    const int64_t x1 = x + w - 1, y1 = y + h - 1;
    if (x1 < 0 || y1 < 0) return;
    // Every coordinate handed on lies within one pixel of the surface.
    const int cx0 = (int)std::max<int64_t>(x, -1), cy0 = (int)std::max<int64_t>(y, -1);
    const int cx1 = (int)std::min<int64_t>(x1, draw_maxx + 1), cy1 = (int)std::min<int64_t>(y1, draw_maxy + 1);
    if (fill) {
        for (int yy = std::max(cy0, 0); yy <= std::min(cy1, (int)draw_maxy); yy++) span_h<P>(cx0, cx1, yy, c);
    } else {
        if (y >= 0) span_h<P>(cx0, cx1, cy0, c);
        if (y1 <= draw_maxy) span_h<P>(cx0, cx1, cy1, c);
        if (x >= 0) span_v<P>(cy0, cy1, cx0, c);
        if (x1 <= draw_maxx) span_v<P>(cy0, cy1, cx1, c);
    }
    mark_ground(s);
}

}  // namespace

#define KVZ_PRIMITIVES(D, P)                                                                                    \
    uint32_t get_pixel##D(__KVZSurface2D__ *s, int x, int y) { return get_pixel<P>(s, x, y); }                  \
    void draw_pixel##D(__KVZSurface2D__ *s, int x, int y, uint32_t c, int flag) { pixel<P>(s, x, y, c, flag); } \
    void draw_circle##D(__KVZSurface2D__ *s, int cx, int cy, int r, uint32_t c, int fill) {                     \
        circle<P>(s, cx, cy, r, c, fill);                                                                       \
    }                                                                                                           \
    void draw_csellipse##D(__KVZSurface2D__ *s, int cx, int cy, int rx, int ry, uint32_t c, int fill) {         \
        csellipse<P>(s, cx, cy, rx, ry, c, fill);                                                               \
    }                                                                                                           \
    void draw_ellipse##D(__KVZSurface2D__ *s, int x0, int y0, int x1, int y1, uint32_t c, int fill) {           \
        box_ellipse<P>(s, x0, y0, x1, y1, c, fill);                                                             \
    }                                                                                                           \
    void draw_line##D(__KVZSurface2D__ *s, int x0, int y0, int x1, int y1, uint32_t c) {                        \
        line<P>(s, x0, y0, x1, y1, c);                                                                          \
    }                                                                                                           \
    void draw_hline##D(__KVZSurface2D__ *s, int x0, int x1, int y, uint32_t c) { hline<P>(s, x0, x1, y, c); }   \
    void draw_vline##D(__KVZSurface2D__ *s, int y0, int y1, int x, uint32_t c) { vline<P>(s, y0, y1, x, c); }   \
    void draw_csrect##D(__KVZSurface2D__ *s, int cx, int cy, int w, int h, uint32_t c, int fill) {              \
        srect<P>(s, (int64_t)cx - (w >> 1), (int64_t)cy - (h >> 1), w, h, c, fill);                             \
    }                                                                                                           \
    void draw_rect##D(__KVZSurface2D__ *s, int x0, int y0, int x1, int y1, uint32_t c, int fill) {              \
        rect<P>(s, x0, y0, x1, y1, c, fill);                                                                    \
    }                                                                                                           \
    void draw_srect##D(__KVZSurface2D__ *s, int x, int y, int w, int h, uint32_t c, int fill) {                 \
        srect<P>(s, x, y, w, h, c, fill);                                                                       \
    }                                                                                                           \
    void hline##D(int x0, int x1, int y, uint32_t c) { span_h<P>(x0, x1, y, c); }                               \
    void vline##D(int y0, int y1, int x, uint32_t c) { span_v<P>(y0, y1, x, c); }                               \
    void linec##D(int x0, int y0, int x1, int y1, uint32_t c) { line_tested<P>(x0, y0, x1, y1, c); }

KVZ_PRIMITIVES(8, uint8_t)
KVZ_PRIMITIVES(16, uint16_t)
KVZ_PRIMITIVES(32, uint32_t)
#undef KVZ_PRIMITIVES
