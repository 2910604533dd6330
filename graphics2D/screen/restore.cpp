// Bringing the screen back to its empty state before a frame's blits
// (cleared to 0 or to the screen colour, or restored from the background
// surface), whole or by the previous frame's dirty zones; the pixel-run
// fills; colour replacement over a surface.  Compiled once for each
// instruction set (include/kvz_isa.h): screen_select.cpp calls the set the
// processor runs.
#include "pixel_fill.h"
#include "screen_pixels.h"

namespace kvz_screen {
namespace {

using kvz_fill::fill;

// The screen when it has pixels of P; else null and nothing is touched.
template <class P>
inline __KVZSurface2D__ *screen_of() {
    __KVZSurface2D__ *s = device2D.screen;
    if (!s || !s->data || s->bpp != (int)sizeof(P) * 8) return nullptr;
    return s;
}

inline bool whole_restore(int restore) { return restore == 1 || complete_frame || fading_run; }

// Calls f(first pixel of the row, row pixels) for every row of every dirty
// zone cut to the screen, zones from the last to the first.  Rows are
// stepped by the surface's width in pixels (rows are packed).
template <class P, class F>
inline void zone_rows(__KVZSurface2D__ *s, F f) {
    for_each_zone(s->width, s->height, [&](const Zone &z) {
        for (int y = z.y; y < z.y + z.h; ++y) f((size_t)y * s->width + z.x, z.w);
    });
}

template <class P>
void clear_zero(int restore) {
    __KVZSurface2D__ *s = screen_of<P>();
    if (!s) return;
    if (whole_restore(restore)) {
        memset(s->data, 0, (size_t)s->size);
        return;
    }
    P *px = (P *)s->data;
    zone_rows<P>(s, [&](size_t at, int n) { fill<P>(px + at, 0, n); });
}

template <class P>
void clear_color(int restore) {
    __KVZSurface2D__ *s = screen_of<P>();
    if (!s) return;
    const P v = (P)screen_color;
    P *px = (P *)s->data;
    if (whole_restore(restore)) {
        fill<P>(px, v, s->num_pixels);
        return;
    }
    zone_rows<P>(s, [&](size_t at, int n) { fill<P>(px + at, v, n); });
}

template <class P>
void restore_ground(int restore) {
    __KVZSurface2D__ *s = screen_of<P>();
    const __KVZSurface2D__ *g = device2D.ground;
    if (!s || !g || !g->data || g->bpp != s->bpp || g->width != s->width || g->height != s->height ||
        g->size != s->size)
        return;
    if (whole_restore(restore)) {
        memcpy(s->data, g->data, (size_t)g->size);
        return;
    }
    P *px = (P *)s->data;
    const P *gp = (const P *)g->data;
    zone_rows<P>(s, [&](size_t at, int n) { memcpy(px + at, gp + at, (size_t)n * sizeof(P)); });
}

template <class P>
void replace(__KVZSurface2D__ *s, uint32_t from, uint32_t to) {
    if (!s || !s->data || s->bpp != (int)sizeof(P) * 8) return;
    if (from > (uint32_t)(P)~(P)0) return;  // no pixel of this depth holds it
    const P f = (P)from, t = (P)to;
    P *px = (P *)s->data;
    const int32_t n = s->num_pixels;
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k)
            if (px[i + k] == f) px[i + k] = t;
    }
    for (; i < n; ++i)
        if (px[i] == f) px[i] = t;
}

}  // namespace
}  // namespace kvz_screen

// The routines of this set.
namespace kvz_restore_routines {
KVZ_ISA_BEGIN

using namespace kvz_screen;

void clear_screen_8bits(int restore) { clear_zero<uint8_t>(restore); }
void clear_screen_16bits(int restore) { clear_zero<uint16_t>(restore); }
void clear_screen_32bits(int restore) { clear_zero<uint32_t>(restore); }
void clear_screen_color_8bits(int restore) { clear_color<uint8_t>(restore); }
void clear_screen_color_16bits(int restore) { clear_color<uint16_t>(restore); }
void clear_screen_color_32bits(int restore) { clear_color<uint32_t>(restore); }
void draw_ground_8bits(int restore) { restore_ground<uint8_t>(restore); }
void draw_ground_16bits(int restore) { restore_ground<uint16_t>(restore); }
void draw_ground_32bits(int restore) { restore_ground<uint32_t>(restore); }

void memset8(void *dst, uint32_t value, int32_t count) { fill<uint8_t>((uint8_t *)dst, (uint8_t)value, count); }
void memset16(void *dst, uint32_t value, int32_t count) { fill<uint16_t>((uint16_t *)dst, (uint16_t)value, count); }
void memset32(void *dst, uint32_t value, int32_t count) { fill<uint32_t>((uint32_t *)dst, value, count); }
void memset32_alphachn_unchanged(void *dst, uint32_t value, int32_t count) {
    kvz_fill::fill_keep_alpha((uint32_t *)dst, value, count);
}

void draw_pixels_8to8bits(__KVZSurface2D__ *s, uint32_t from, uint32_t to) { replace<uint8_t>(s, from, to); }
void draw_pixels_16to16bits(__KVZSurface2D__ *s, uint32_t from, uint32_t to) { replace<uint16_t>(s, from, to); }
void draw_pixels_32to32bits(__KVZSurface2D__ *s, uint32_t from, uint32_t to) { replace<uint32_t>(s, from, to); }

KVZ_ISA_END
}  // namespace kvz_restore_routines
