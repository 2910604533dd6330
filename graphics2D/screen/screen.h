// Screen composition, clearing, background restore, pixel-run fills and
// colour replacement.  The engine installs the composition routines in
// draw_screen, the clear and restore routines in clear_screen and
// draw_ground, and the colour replacement in draw_pixels (device2D slot 62).
#ifndef KVZ_GFX_SCREEN_H
#define KVZ_GFX_SCREEN_H

#include <cstdint>

#include "kvz_graphics.h"

// Which whole-buffer composition the output buffer received last:
// scale * 5 + scanline column (scale 0 none, 1 normal2x, 2 Scale2x), -1
// before the first one.  Routines that copy dirty zones only do so while it
// already holds their own value.
extern int32_t filter_status;

// Composition routines: one per depth pair and output filter, all taking the
// frame's dump type (1 = the whole screen).  The 8-bit-source pairs have no
// percentage scanline members.  KVZ_SCREEN_ROUTINES(X) names each one,
// X(name).  Each is compiled once for each instruction set (include/kvz_isa.h):
// the routines declared here call the set the processor runs.
#define KVZ_SCREEN_ROUTINES_COMMON(X, P)                                                 \
    X(draw_screen_##P##bits) X(draw_screen_##P##bits_scanline1x) X(draw_screen_##P##bits_normal2x) \
    X(draw_screen_##P##bits_normal2x_scanline1x) X(draw_screen_##P##bits_scale2x)             \
    X(draw_screen_##P##bits_scale2x_scanline1x) X(draw_screen_resolution_##P##bits)
#define KVZ_SCREEN_ROUTINES_PERCENT(X, P)                                                       \
    X(draw_screen_##P##bits_scanline1x_25percent) X(draw_screen_##P##bits_scanline1x_50percent) \
    X(draw_screen_##P##bits_scanline1x_75percent)                                               \
    X(draw_screen_##P##bits_normal2x_scanline1x_25percent)                                      \
    X(draw_screen_##P##bits_normal2x_scanline1x_50percent)                                      \
    X(draw_screen_##P##bits_normal2x_scanline1x_75percent)                                      \
    X(draw_screen_##P##bits_scale2x_scanline1x_25percent)                                       \
    X(draw_screen_##P##bits_scale2x_scanline1x_50percent)                                       \
    X(draw_screen_##P##bits_scale2x_scanline1x_75percent)
#define KVZ_SCREEN_ROUTINES(X)                                                                  \
    KVZ_SCREEN_ROUTINES_COMMON(X, 8to8) KVZ_SCREEN_ROUTINES_COMMON(X, 8to16)                    \
    KVZ_SCREEN_ROUTINES_COMMON(X, 8to32) KVZ_SCREEN_ROUTINES_COMMON(X, 16to16)                  \
    KVZ_SCREEN_ROUTINES_COMMON(X, 16to32) KVZ_SCREEN_ROUTINES_COMMON(X, 32to32)                 \
    KVZ_SCREEN_ROUTINES_PERCENT(X, 16to16) KVZ_SCREEN_ROUTINES_PERCENT(X, 16to32)               \
    KVZ_SCREEN_ROUTINES_PERCENT(X, 32to32)
// The type of each: what the engine installs in draw_screen.
typedef void (*KVZScreenFn)(int);
#define KVZ_SCREEN_DECLARE(name) void name(int dump);
KVZ_SCREEN_ROUTINES(KVZ_SCREEN_DECLARE)

// The restore routines, fills and colour replacement below are also
// compiled once for each instruction set; KVZ_RESTORE_ROUTINES(X) names
// each one, X(result, name, parameters, arguments).
#define KVZ_RESTORE_ROUTINES(X)                                                              \
    X(void, clear_screen_8bits, (int restore), (restore))                                    \
    X(void, clear_screen_16bits, (int restore), (restore))                                   \
    X(void, clear_screen_32bits, (int restore), (restore))                                   \
    X(void, clear_screen_color_8bits, (int restore), (restore))                              \
    X(void, clear_screen_color_16bits, (int restore), (restore))                             \
    X(void, clear_screen_color_32bits, (int restore), (restore))                             \
    X(void, draw_ground_8bits, (int restore), (restore))                                     \
    X(void, draw_ground_16bits, (int restore), (restore))                                    \
    X(void, draw_ground_32bits, (int restore), (restore))                                    \
    X(void, memset8, (void *dst, uint32_t value, int32_t count), (dst, value, count))         \
    X(void, memset16, (void *dst, uint32_t value, int32_t count), (dst, value, count))        \
    X(void, memset32, (void *dst, uint32_t value, int32_t count), (dst, value, count))        \
    X(void, memset32_alphachn_unchanged, (void *dst, uint32_t value, int32_t count),          \
      (dst, value, count))                                                                   \
    X(void, draw_pixels_8to8bits, (__KVZSurface2D__ * s, uint32_t from, uint32_t to), (s, from, to)) \
    X(void, draw_pixels_16to16bits, (__KVZSurface2D__ * s, uint32_t from, uint32_t to), (s, from, to)) \
    X(void, draw_pixels_32to32bits, (__KVZSurface2D__ * s, uint32_t from, uint32_t to), (s, from, to))
#define KVZ_RESTORE_DECLARE(result, name, params, args) result name params;

// Restore routines, taking the restore type (1 = the whole screen, else the
// dirty zones of the previous frame).
void clear_screen_8bits(int restore);
void clear_screen_16bits(int restore);
void clear_screen_32bits(int restore);
void clear_screen_color_8bits(int restore);
void clear_screen_color_16bits(int restore);
void clear_screen_color_32bits(int restore);
void draw_ground_8bits(int restore);
void draw_ground_16bits(int restore);
void draw_ground_32bits(int restore);

// Pixel-run fills: `count` pixels from `dst` receive the value (its low 8 or
// 16 bits at those depths); the alpha-keeping fill writes only the low 24
// bits and keeps each pixel's top byte.  A count of 0 or less writes nothing.
void memset8(void *dst, uint32_t value, int32_t count);
void memset16(void *dst, uint32_t value, int32_t count);
void memset32(void *dst, uint32_t value, int32_t count);
void memset32_alphachn_unchanged(void *dst, uint32_t value, int32_t count);

// Colour replacement over a whole surface of the routine's depth: every
// pixel equal to `from` (compared as a 32-bit value) becomes `to`, cut to the
// pixel's width.  A surface of another depth is left alone.
void draw_pixels_8to8bits(__KVZSurface2D__ *s, uint32_t from, uint32_t to);
void draw_pixels_16to16bits(__KVZSurface2D__ *s, uint32_t from, uint32_t to);
void draw_pixels_32to32bits(__KVZSurface2D__ *s, uint32_t from, uint32_t to);

#endif
