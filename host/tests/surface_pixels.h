// One pixel of a surface in any depth, read or written by the tests,
// row by row through the surface's pitch, and the pixel values of the
// 32-bit and 16-bit formats packed from their channels.
#ifndef KVZ_HOST_TESTS_SURFACE_PIXELS_H
#define KVZ_HOST_TESTS_SURFACE_PIXELS_H

#include <stddef.h>
#include <stdint.h>

#include "kvz_graphics.h"

namespace kvz {

inline uint32_t get_pixel(const __KVZSurface2D__ *s, int x, int y) {
    const uint8_t *row = (const uint8_t *)s->data + (size_t)y * s->pitch;
    switch (s->bpp) {
    case 8: return row[x];
    case 16: return ((const uint16_t *)row)[x];
    default: return ((const uint32_t *)row)[x];
    }
}

inline void put_pixel(__KVZSurface2D__ *s, int x, int y, uint32_t v) {
    uint8_t *row = (uint8_t *)s->data + (size_t)y * s->pitch;
    switch (s->bpp) {
    case 8: row[x] = (uint8_t)v; break;
    case 16: ((uint16_t *)row)[x] = (uint16_t)v; break;
    default: ((uint32_t *)row)[x] = v; break;
    }
}

// A 32-bit pixel: alpha, red, green, blue, 8 bits each from the top.
inline uint32_t argb(int a, int r, int g, int b) {
    return (uint32_t)a << 24 | (uint32_t)r << 16 | (uint32_t)g << 8 | (uint32_t)b;
}

// A 16-bit pixel: red 5 bits, green 6 bits, blue 5 bits from the top.
inline uint16_t rgb565(int r, int g, int b) { return (uint16_t)(r << 11 | g << 5 | b); }

}  // namespace kvz

#endif
