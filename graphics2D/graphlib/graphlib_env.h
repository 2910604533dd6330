// What the graphic libraries, the graph store and the drawing primitives
// read from the rest of the graphics engine.
//
// Every symbol here is defined by the engine (surfaces, video mode,
// palette and colour tables, fades, the frame's counters) or by the
// blitter (the entry point of a transform); this header only declares
// them, with their owners' own types, so that graphlib/ sees the part of
// the engine it uses and no more.
#ifndef KVZ_GFX_GRAPHLIB_ENV_H
#define KVZ_GFX_GRAPHLIB_ENV_H

#include <cstddef>
#include <cstdint>

#include "kvz_api.h"
#include "kvz_graphics.h"
#include "kvz_module.h"

// A script function ends with `return push(v);` or `return fail();`.
using kvz::fail;
using kvz::push;

// The host's file layer, and FatalError(2, text) from a bounded format.
extern __KVZDeviceSystem__ *deviceSystem_graphics2D;
void gfx_fatal(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Surfaces: the pixel blocks the graphs own and the surface records.  The
// largest block: its byte size must fit the record's signed 32-bit `size`
// field, allocator overhead included.
constexpr int64_t KVZ_SURFACE_MAX_BYTES = 0x7FFFFFFF - 64;
void *aligned_malloc(size_t n);
void aligned_free(void *p);
__KVZSurface2D__ *KVZGI2D_CreateGFXSurface(int width, int height, int bpp, uint8_t clear);
__KVZSurface2D__ *KVZGI2D_CreateGFXSurfaceWrapper(int width, int height, int bpp);
void KVZGI2D_DeleteGFXSurface(__KVZSurface2D__ *s);

// The video mode (its depth decides what a graph is converted to) and the
// engine's interface table, whose per-depth routines draw into graphs.
extern __KVZMode2D__ mode;
extern __KVZDevice2D__ device2D;

// The palette: the system one and the loaders' scratch copy, the default
// colours, and the flags and checksum a palette load sets.
extern __KVZPalette2D__ *palette, *tmppalette;
extern const __KVZPalette2D__ default_palette[256];
extern uint8_t palette_update, force_sys_fnt;
extern uint8_t palette_loaded, palette_forced;
extern int32_t palette_crc;
int init_force_palette(__KVZPalette2D__ *p);
// Remaps an 8-bit surface into the forced palette.
void ForceSurface(__KVZSurface2D__ *s);
// The palette fade a palette load runs.
void fade_on();
void fade_off();

// 8-bit ghost table: [a * 256 + b] the palette index nearest to the 50 %
// mix of a and b; stale while fake_ghost_table is set, until
// update_ghost_table() rebuilds it.
extern uint8_t *table_ghost8;
extern uint8_t fake_ghost_table;
void update_ghost_table();

// What a palette change asks of the text module's system font, whose
// colours are the palette entries nearest to white and black.
enum class SystemFont : uint8_t {
    recolour,  // the text module looks for its colours again (force_sys_fnt)
    keep,      // the font keeps its entries: a rotation of the palette, or a
               // whole palette another module hands in
};
// Every palette change: the next frame shows it, the ghost table is built
// again before the next 8-bit ghost draw, and the system font does as
// `font` says.
void palette_changed(SystemFont font);

// Set by every drawing into the background surface.
extern uint8_t ground_puting;
// The number of defined regions, and the counts of painted, fixed and
// locked draw objects (the library's counter functions report them).
extern int32_t regions_defined;
extern int32_t draws_painted, draws_fixed, draws_locked;

// The blitter's choice of the entry point of a transform (blit/blit.h):
// rotated when the angle is not 0, scaled when a size is not 100, sheared
// when a shear is not 0.
KVZBlitFn choose_transform_blit(int angle, int size_x, int size_y, int shear_x, int shear_y);

#endif
