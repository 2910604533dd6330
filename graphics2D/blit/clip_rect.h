/*
 * The one clipping step of the graphics module: a rectangle given by a
 * script (position and size, any 32-bit values) cut to an inclusive box of
 * destination pixels.  The arithmetic is 64-bit, so no sum of an offset and
 * a size wraps; a ClippedRect can only come out of clip(), so code handed
 * one may address every pixel of it without further tests.
 */
#ifndef KVZ_GFX_CLIP_RECT_H
#define KVZ_GFX_CLIP_RECT_H

#include <stdint.h>

#include "kvz_graphics.h"

namespace kvzclip {

/* An inclusive box of pixels; empty when x0 > x1 or y0 > y1. */
struct Box {
    int32_t x0, y0, x1, y1;
    bool empty() const { return x0 > x1 || y0 > y1; }
    /* Columns and rows, 0 when empty (64-bit: the corners may lie at the
     * two ends of the int range). */
    int64_t width() const { return x0 > x1 ? 0 : (int64_t)x1 - x0 + 1; }
    int64_t height() const { return y0 > y1 ? 0 : (int64_t)y1 - y0 + 1; }
};

/* The pixels of a surface. */
inline Box surface_box(const __KVZSurface2D__ *s) { return {0, 0, s->width - 1, s->height - 1}; }

/* The part of a box inside another. */
inline Box intersect(const Box &a, const Box &b)
{
    return {a.x0 > b.x0 ? a.x0 : b.x0, a.y0 > b.y0 ? a.y0 : b.y0, a.x1 < b.x1 ? a.x1 : b.x1,
            a.y1 < b.y1 ? a.y1 : b.y1};
}

/* A rectangle cut to a box: its top-left pixel, its size (both at least 1
 * unless empty()) and how many columns and rows were cut off at its left
 * and top. */
class ClippedRect {
  public:
    int32_t x = 0, y = 0, w = 0, h = 0;
    int64_t cut_x = 0, cut_y = 0;
    bool empty() const { return w < 1 || h < 1; }
    int32_t x1() const { return x + w - 1; }
    int32_t y1() const { return y + h - 1; }

  private:
    ClippedRect() = default;
    friend ClippedRect clip(int64_t x, int64_t y, int64_t w, int64_t h, const Box &box);
};

/* The rectangle of w x h pixels at (x, y) cut to `box`. */
inline ClippedRect clip(int64_t x, int64_t y, int64_t w, int64_t h, const Box &box)
{
    ClippedRect r;
    if (w < 1 || h < 1 || box.empty()) return r;
    const int64_t x0 = x > box.x0 ? x : box.x0, y0 = y > box.y0 ? y : box.y0;
    const int64_t xe = x + w - 1, ye = y + h - 1;
    const int64_t x1 = xe < box.x1 ? xe : box.x1, y1 = ye < box.y1 ? ye : box.y1;
    if (x0 > x1 || y0 > y1) return r;
    r.x = (int32_t)x0;
    r.y = (int32_t)y0;
    r.w = (int32_t)(x1 - x0 + 1);
    r.h = (int32_t)(y1 - y0 + 1);
    r.cut_x = (int32_t)(x0 - x);
    r.cut_y = (int32_t)(y0 - y);
    return r;
}

/* The rectangle between two inclusive corners, cut to `box`. */
inline ClippedRect clip_corners(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const Box &box)
{
    return clip(x0, y0, x1 - x0 + 1, y1 - y0 + 1, box);
}

} // namespace kvzclip

#endif /* KVZ_GFX_CLIP_RECT_H */
