/*
 * What the blitter reads from the rest of the graphics engine.
 *
 * Every symbol here is defined by the engine (video modes, regions, the
 * palette and its ghost table, the frame); the blitter only declares them,
 * with the engine's own types.  The blitter's unit tests define them in a
 * stub of their own.  All have C++ linkage.
 */
#ifndef KVZ_GFX_BLIT_ENV_H
#define KVZ_GFX_BLIT_ENV_H

#include <stdint.h>

#include "kvz_api.h"
#include "kvz_graphics.h"

/* The current video-mode record (device2D slot 0 points at it); the blitter
 * reads its `bpp`: which blend modes exist, which tables to build. */
extern __KVZMode2D__ mode;

/* The engine's interface table; the blitter reads `device2D.ground`
 * (slot 1) to recognise blits into the background surface. */
extern __KVZDevice2D__ device2D;

/* Region table (device2D slots 4, 43, 45): the boxes, the number of
 * entries, and whether entry i is defined (0 outside the table). */
extern __KVZRegion__ *regions;
int GetMaxREGION();
int RegionExists(int index);

/* Set to 1 by every blit into the background surface; cleared by
 * KVZGI2D_ClearScreen. */
extern uint8_t ground_puting;

/* Screen colour in the pixel format of the current depth. */
extern uint32_t screen_color;

/* 8-bit ghost table: 256 rows of 256 bytes, [a * 256 + b] = the palette
 * index nearest to the 50 % mix of a and b.  `fake_ghost_table` is set while
 * it is stale; update_ghost_table() rebuilds it and clears the flag. */
extern uint8_t *table_ghost8;
extern uint8_t fake_ghost_table;
void update_ghost_table();

/* Render type: 1 software, 2 MMX (only the Windows build selects the MMX
 * loops and fills). */
extern int32_t rendering2D_type;

/* The palette half of a depth change: creates or drops the 8-bit palette,
 * ghost and depth tables for the depth of `mode` (fatal on failure) and
 * sends the palette at 8 bits.  do_tables() calls it before filling the
 * blend tables. */
void do_palette_tables();

#endif /* KVZ_GFX_BLIT_ENV_H */
