// Per-depth drawing primitives: one solid colour, no blending and no
// colour key, every pixel clipped to the whole surface.  Each routine is
// written once as a template over the pixel type; the named members of a
// depth (draw_line8, draw_line16, draw_line32 ...) instantiate it.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "ellipse_rows.h"
#include "../graphlib_env.h"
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

// The circle the centre-form ellipse traces: from (u, v) = (0, 64 R), each
// step u += v / R, then v -= u / R (six fraction bits).  Between the steps
// at which v / R or the new u / R changes, u and v move by constant
// amounts, so the walk is kept as a few runs and the state of any step is
// found at once.  Valid for R >= kEllipseRunsFrom, where u and v stay
// positive and v / R stays above 40.
constexpr int64_t kEllipseRunsFrom = 4096;

class EllipseTrace {
  public:
    EllipseTrace(int64_t R, int64_t m) : R_(R), m_(m) {
        int64_t n = 0, u = 0, v = 64 * R;
        for (;;) {
            const int64_t P = v / R, Q = (u + P) / R;
            // Steps that keep (u + P) / R at Q and v / R at P.
            int64_t len = ((Q + 1) * R - 1 - u) / P;
            if (Q > 0) len = std::min(len, (v - P * R) / Q + 1);
            if (len < 1) len = 1;
            runs_.push_back({n, u, v, P, Q});
            const int64_t end = n + len - 1;
            if (done(end)) {
                int64_t lo = n, hi = end;
                while (lo < hi) {
                    const int64_t mid = lo + (hi - lo) / 2;
                    if (done(mid)) hi = mid;
                    else lo = mid + 1;
                }
                last_ = lo;
                return;
            }
            n += len;
            u += len * P;
            v -= len * Q;
        }
    }
    // The step after which the walk stops: the first with i >= j.
    int64_t last() const { return last_; }
    struct Step {
        int64_t i, j, p, q;
    };
    Step at(int64_t k) const {
        size_t lo = 0, hi = runs_.size() - 1;
        while (lo < hi) {
            const size_t mid = hi - (hi - lo) / 2;
            if (runs_[mid].n0 <= k) lo = mid;
            else hi = mid - 1;
        }
        const Run &r = runs_[lo];
        const int64_t t = k - r.n0, u = r.u0 + t * r.P, v = r.v0 - t * r.Q;
        const int64_t i = (u + 32) >> 6, j = (v + 32) >> 6;
        return {i, j, m_ * i / R_, m_ * j / R_};
    }

  private:
    struct Run {
        int64_t n0, u0, v0, P, Q;
    };
    bool done(int64_t k) const {
        const Run &r = runs_.back();
        const int64_t t = k - r.n0, u = r.u0 + t * r.P, v = r.v0 - t * r.Q;
        return ((u + 32) >> 6) >= ((v + 32) >> 6);
    }
    std::vector<Run> runs_;
    int64_t R_, m_, last_ = 0;
};

// Offsets o >= 0 from a centre c for which c + o or c - o lies in 0..max.
struct OffsetWindow {
    int64_t a0, a1, b0, b1;
    OffsetWindow(int64_t c, int64_t max) : a0(-c), a1(max - c), b0(c - max), b1(c) {}
    // Whether some offset of lo..hi (in either order) is in the window.
    bool hits(int64_t lo, int64_t hi) const {
        if (lo > hi) std::swap(lo, hi);
        return (lo <= a1 && hi >= a0) || (lo <= b1 && hi >= b0);
    }
};

// The centre-form ellipse: a circle of radius R traced by a fixed-point
// rotation (six fraction bits), the minor axis scaled by m / R.  Large
// ellipses are walked through their runs, each stretch of steps that can
// draw nothing on the surface taken in one stride: the pixels are those
// of the step-by-step walk.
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
    using Step = EllipseTrace::Step;
    std::vector<Step> plain;
    std::unique_ptr<EllipseTrace> trace;
    int64_t last;
    if (R < kEllipseRunsFrom) {
        // Small: every step, as the walk takes them.
        int64_t u = 0, v = R * 64;
        for (;;) {
            const int64_t i = (u + 32) >> 6, j = (v + 32) >> 6;
            plain.push_back({i, j, m * i / R, m * j / R});
            u += v / R;
            v -= u / R;
            if (i >= j) break;
        }
        last = (int64_t)plain.size() - 1;
    } else {
        trace.reset(new EllipseTrace(R, m));
        last = trace->last();
    }
    auto at = [&](int64_t k) { return trace ? trace->at(k) : plain[(size_t)k]; };
    const OffsetWindow cols(cx, draw_maxx), rows(cy, draw_maxy);
    // The longest stretch k..e (e >= k - 1) for which `skip` holds.
    auto stride = [&](int64_t k, const std::function<bool(int64_t)> &skip) {
        int64_t lo = k - 1, hi = last;
        while (lo < hi) {
            const int64_t mid = hi - (hi - lo) / 2;
            if (skip(mid)) lo = mid;
            else hi = mid - 1;
        }
        return lo;
    };
    if (!fill) {
        // Major arc (p, j), minor arc (q, i) as offsets (x, y) of a tall
        // ellipse, swapped for a wide one.  An arc is plotted when its pair
        // differs from the previous step's.
        struct Arc {
            int64_t x, y;
        };
        auto major = [&](const Step &t) { return tall ? Arc{t.p, t.j} : Arc{t.j, t.p}; };
        auto minor = [&](const Step &t) { return tall ? Arc{t.q, t.i} : Arc{t.i, t.q}; };
        Step prev{65535, 65535, 65535, 65535};
        auto quiet = [&](const Arc &a0, const Arc &a1, const Arc &was) {
            const bool same = a0.x == a1.x && a0.y == a1.y && a0.x == was.x && a0.y == was.y;
            return same || !cols.hits(a0.x, a1.x) || !rows.hits(a0.y, a1.y);
        };
        for (int64_t k = 0; k <= last;) {
            const Step first = at(k);
            const Step before = prev;
            const int64_t e = stride(k, [&](int64_t e) {
                const Step t = at(e);
                const Arc was_major = tall ? Arc{before.p, before.j} : Arc{before.j, before.p};
                const Arc was_minor = tall ? Arc{before.q, before.i} : Arc{before.i, before.q};
                return quiet(major(first), major(t), was_major) && quiet(minor(first), minor(t), was_minor);
            });
            if (e >= k) {
                prev = at(e);
                k = e + 1;
                continue;
            }
            const Step &t = first;
            if (t.i < t.j && !(t.j == prev.j && t.p == prev.p)) {
                if (tall) plot_mirrored<P>(cx, cy, t.p, t.j, c);
                else plot_mirrored<P>(cx, cy, t.j, t.p, c);
            }
            if (prev.j > t.i && !(t.q == prev.q && t.i == prev.i)) {
                if (tall) plot_mirrored<P>(cx, cy, t.q, t.i, c);
                else plot_mirrored<P>(cx, cy, t.i, t.q, c);
            }
            prev = t;
            k++;
        }
    } else {
        // Rows from the centre outward (lo) and from the rim inward (hi):
        // each row offset is drawn the first time it comes up.  The inner
        // row a has half-width ah, the outer row b half-width bh.
        int64_t lo = -1, hi = 65535;
        auto inner = [&](const Step &t) { return tall ? t.i : t.p; };
        auto outer = [&](const Step &t) { return tall ? t.j : t.q; };
        auto draw_rows = [&](int64_t half, int64_t off, bool both) {
            span_h<P>(clamp_int(cx - half), clamp_int(cx + half), clamp_int(cy + off), c);
            if (both) span_h<P>(clamp_int(cx - half), clamp_int(cx + half), clamp_int(cy - off), c);
        };
        int64_t prev_a = -2, prev_b = -2;
        for (int64_t k = 0; k <= last;) {
            const Step first = at(k);
            const int64_t af = inner(first), bf = outer(first);
            int64_t lo2 = lo, hi2 = hi;
            // Whether steps k..e draw nothing on the surface, and the state
            // they leave (lo2, hi2).  A row offset that does not change
            // draws nothing again; one off the surface only moves lo or hi.
            auto skip = [&](int64_t e) {
                const Step t = at(e);
                const int64_t al = inner(t), bl = outer(t);
                const bool a_const = af == prev_a && al == prev_a, b_const = bf == prev_b && bl == prev_b;
                if (!a_const && rows.hits(af, al)) return false;
                if (!b_const && rows.hits(bf, bl)) return false;
                if (a_const && b_const) {
                    lo2 = lo, hi2 = hi;
                } else if (a_const) {
                    lo2 = lo;
                    if (bl > lo) hi2 = std::min(hi, bl);
                    else if (bf <= lo) hi2 = hi;
                    else return false;
                } else if (b_const) {
                    hi2 = hi;
                    if (al < hi) lo2 = std::max(lo, al);
                    else if (af >= hi) lo2 = lo;
                    else return false;
                } else if (al < hi && al < bl && bl > lo) {
                    lo2 = std::max(lo, al), hi2 = std::min(hi, bl);
                } else if (af >= hi && bl > lo) {
                    lo2 = lo, hi2 = std::min(hi, bl);
                } else if (af >= hi && bf <= lo) {
                    lo2 = lo, hi2 = hi;
                } else {
                    return false;
                }
                return true;
            };
            const int64_t e = stride(k, skip);
            if (e >= k) {
                skip(e);  // the state after the stride
                lo = lo2, hi = hi2;
                const Step t = at(e);
                prev_a = inner(t), prev_b = outer(t);
                k = e + 1;
                continue;
            }
            const Step &t = first;
            const int64_t a = inner(t), ah = tall ? t.q : t.j, b = outer(t), bh = tall ? t.p : t.i;
            if (lo < a && a < hi) {
                draw_rows(ah, a, a != 0);
                lo = a;
            }
            if (lo < b && b < hi) {
                draw_rows(bh, b, true);
                hi = b;
            }
            prev_a = a, prev_b = b;
            k++;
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
