// Helpers shared by the primitives and the renderers: row addressing
// through the drawing target and the Bresenham walk.
#ifndef KVZ_GFX_RASTER_H
#define KVZ_GFX_RASTER_H

#include <cstdint>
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

// A Bresenham line of max(dx, dy) + 1 points from (x0, y0) to (x1, y1):
// the straight step while the decision value is below 0, the diagonal
// step otherwise (ties included).  plot(x, y) clips each point itself.
template <class Plot>
void bresenham(int x0, int y0, int x1, int y1, Plot &&plot) {
    const int64_t dx = std::llabs((int64_t)x1 - x0), dy = std::llabs((int64_t)y1 - y0);
    const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    const bool xmajor = dx >= dy;
    const int64_t major = xmajor ? dx : dy, minor = xmajor ? dy : dx;
    int64_t d = 2 * minor - major;
    const int64_t incS = 2 * minor, incD = 2 * (minor - major);
    int64_t x = x0, y = y0;
    for (int64_t n = major + 1; n > 0; n--) {
        plot(x, y);
        if (d < 0) {
            if (xmajor) x += sx;
            else y += sy;
            d += incS;
        } else {
            x += sx;
            y += sy;
            d += incD;
        }
    }
}

}  // namespace kvzraster

#endif
