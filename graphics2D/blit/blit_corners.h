/*
 * The corners of a transformed graph, as the geometry (blit_geometry.cpp)
 * and the rasteriser (blit_transform.cpp) share them: their order and how
 * a corner's position becomes a pixel.  Internal to each unit, as units
 * of both kernel sets include it (include/kvz_isa.h).
 */
#ifndef KVZ_GFX_BLIT_CORNERS_H
#define KVZ_GFX_BLIT_CORNERS_H

#include <stdint.h>

namespace kvzblit {

/* The four corners of a graph, as the corner functions of one transform
 * give them (calculate_corners_rotate and its siblings, blit.h;
 * calculate_corners turns them clockwise). */
enum { TL, TR, BL, BR };

/* A float as an int, truncated, held to the int range (a corner far off
 * the destination stays far off it instead of wrapping). */
static inline int to_int(float v)
{
    if (!(v > -2147483648.0f)) return INT32_MIN;
    if (v >= 2147483648.0f) return INT32_MAX;
    return (int)v;
}
/* Nearest integer, halves away from zero. */
static inline int round_away(float v) { return v >= 0 ? to_int(v + 0.5f) : to_int(v - 0.5f); }

} // namespace kvzblit

#endif /* KVZ_GFX_BLIT_CORNERS_H */
