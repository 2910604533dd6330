// Helpers shared by the primitives and the renderers: row addressing
// through the drawing target and the Bresenham walk.
#ifndef KVZ_GFX_RASTER_H
#define KVZ_GFX_RASTER_H

#include <cstdint>
#include <cmath>
#include <cstdlib>

#include "primitives.h"

namespace kvzraster {

template <class P>
inline P *row(int y) {
    return (P *)draw_buffer + (intptr_t)y * draw_stride;
}

// The surface as drawing target; false (target untouched) when it has no
// pixels to draw into.
inline bool set_target(__KVZSurface2D__ *s) {
    if (!s || !s->data || s->width < 1 || s->height < 1) return false;
    draw_maxx = s->width - 1;
    draw_maxy = s->height - 1;
    draw_buffer = s->data;
    draw_stride = s->width;
    return true;
}

// An inclusive box the walks below clip to.
struct ClipBox {
    int64_t x0, y0, x1, y1;
};

// Minor-axis steps among the first n steps of a Bresenham walk with
// `major` (>= 1) and `minor` (<= major) axis lengths: floor((2 minor n +
// major - tie) / (2 major)).  *rem receives the remainder, from which the
// decision value before step n follows.  The product can exceed 64 bits,
// so the quotient is estimated in floating point and corrected with the
// exact remainder, taken modulo 2^64.
inline int64_t bresenham_minor_steps(int64_t n, int64_t minor, int64_t major, int tie, int64_t *rem) {
    const int64_t den = 2 * major;
    int64_t k = (int64_t)std::floor(((double)minor * 2.0 * (double)n + (double)(major - tie)) / (double)den);
    int64_t r = (int64_t)((uint64_t)minor * 2u * (uint64_t)n + (uint64_t)(major - tie) - (uint64_t)den * (uint64_t)k);
    while (r < 0) k--, r += den;
    while (r >= den) k++, r -= den;
    if (rem) *rem = r;
    return k;
}

// Narrows [n0, n1] to the steps n at which a0 + s n lies in [c0, c1].
inline bool bresenham_axis_range(int64_t a0, int s, int64_t c0, int64_t c1, int64_t &n0, int64_t &n1) {
    const int64_t lo = s > 0 ? c0 - a0 : a0 - c1, hi = s > 0 ? c1 - a0 : a0 - c0;
    if (lo > n0) n0 = lo;
    if (hi < n1) n1 = hi;
    return n0 <= n1;
}

// A Bresenham line of max(dx, dy) + 1 points from (x0, y0) to (x1, y1),
// of which only the points inside `box` are handed to plot(x, y).  The
// walk starts at the first step inside the box and stops after the last,
// so a line reaching far beyond the box costs no more than its part on it.
// While the decision value is below 0 the walk takes the straight step;
// at 0 it takes the diagonal step when tie_diagonal is set (the lines),
// the straight one otherwise (the box ellipse's spans); above 0 the
// diagonal step.
template <class Plot>
void bresenham(int x0, int y0, int x1, int y1, const ClipBox &box, bool tie_diagonal, Plot &&plot) {
    const int64_t dx = std::llabs((int64_t)x1 - x0), dy = std::llabs((int64_t)y1 - y0);
    const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    const bool xmajor = dx >= dy;
    const int64_t major = xmajor ? dx : dy, minor = xmajor ? dy : dx;
    const int tie = tie_diagonal ? 0 : 1;
    // Major axis a, minor axis b.
    const int64_t a0 = xmajor ? x0 : y0, b0 = xmajor ? y0 : x0;
    const int sa = xmajor ? sx : sy, sb = xmajor ? sy : sx;
    const int64_t ca0 = xmajor ? box.x0 : box.y0, ca1 = xmajor ? box.x1 : box.y1;
    const int64_t cb0 = xmajor ? box.y0 : box.x0, cb1 = xmajor ? box.y1 : box.x1;
    int64_t n0 = 0, n1 = major, k0 = 0, k1 = INT64_MAX;
    if (!bresenham_axis_range(a0, sa, ca0, ca1, n0, n1)) return;
    if (!bresenham_axis_range(b0, sb, cb0, cb1, k0, k1)) return;
    if (major == 0) {
        plot((int64_t)x0, (int64_t)y0);
        return;
    }
    auto k_at = [&](int64_t n) { return bresenham_minor_steps(n, minor, major, tie, nullptr); };
    // The minor-axis step count never decreases along the walk: the first
    // step with at least k0 of them and the last with at most k1.
    int64_t lo = n0, hi = n1 + 1;
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (k_at(mid) >= k0) hi = mid;
        else lo = mid + 1;
    }
    n0 = lo;
    lo = n0 - 1, hi = n1;
    while (lo < hi) {
        const int64_t mid = hi - (hi - lo) / 2;
        if (k_at(mid) <= k1) lo = mid;
        else hi = mid - 1;
    }
    n1 = lo;
    if (n0 > n1) return;
    int64_t rem;
    const int64_t k = bresenham_minor_steps(n0, minor, major, tie, &rem);
    int64_t d = rem + 2 * minor - 2 * major;
    const int64_t incS = 2 * minor, incD = 2 * (minor - major);
    int64_t a = a0 + sa * n0, b = b0 + sb * k;
    for (int64_t n = n0; n <= n1; n++) {
        if (xmajor) plot(a, b);
        else plot(b, a);
        if (d >= 0) {
            b += sb;
            d += incD;
        } else {
            d += incS;
        }
        a += sa;
    }
}

}  // namespace kvzraster

#endif
