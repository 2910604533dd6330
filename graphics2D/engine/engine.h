// Graphics engine runtime: module-wide state and the functions the engine
// sources share.  Everything here is internal to the graphics module (hidden
// visibility); other modules reach the engine only through device2D.
#ifndef KVZ_GFX_ENGINE_H
#define KVZ_GFX_ENGINE_H

#include <cstddef>
#include <cstdint>

#include "kvz_api.h"
#include "kvz_graphics.h"
// What the layers below declare of the engine: every engine source checks
// those declarations against the engine's own below.
#include "blit/blit_env.h"
#include "graphlib/graphlib_env.h"
#include "screen/screen_env.h"
// The graph store (library table, lookups, dynamic codes) lives with the
// readers that fill it.
#include "graphlib/store/store.h"

#include "blitlist.h"
#include "fading.h"
#include "module_host.h"
#include "palette.h"
#include "regions.h"
#include "render_type.h"
#include "surfaces.h"
#include "videomodes.h"

// ---------------------------------------------------------------------
// Video back end (SDL 1.2 front)
// ---------------------------------------------------------------------
extern __KVZSurface2D__ *buffer;
extern uint8_t mode_bufferflipping;
extern void (*VID_DrawFrame)();

int VID_Init_Graphics2D();
int VID_SetGFXMode();
int VID_RestoreGFXMode();
void VID_GFXPaint();
void VID_GetGFXDC();
void VID_ReleaseGFXDC();
void VID_Quit_Graphics2D();

// ---------------------------------------------------------------------
// device2D and per-depth routines
// ---------------------------------------------------------------------
extern __KVZDevice2D__ device2D;
typedef void (*KVZScreenFn)(int);
extern KVZScreenFn draw_screen, clear_screen, draw_ground;
extern void (*draw_pixels)(__KVZSurface2D__ *s, uint32_t from, uint32_t to);

int KVZGI2D_Internal_InitGFXDevice();
void KVZGI2D_Internal_QuitGFXDevice();
void set_blitter_routines();
void set_graphics2D_drawing_routines();
void set_screen_routines();
// The composition routine set_screen_routines takes: table 0 `drawscreen`,
// 1 `drawscreen_scale`, 2 `drawscreen_resolution` and the entry; table -1
// keeps the routine in force, -2 is an unsupported buffer depth.
struct KVZScreenChoice {
    int table, index;
};
KVZScreenChoice choose_screen_routine();
// Builds the per-depth tables for mode.bpp (blend tables when the blitter
// is linked in, the palette tables always); callers set cur_mode after.
void engine_do_tables();

// ---------------------------------------------------------------------
// Lifecycle, frame, fading
// ---------------------------------------------------------------------
extern uint8_t first_frame, program_visible;
extern uint8_t engine_started, update_hooks_pending;
extern uint8_t complete_frame, ground_puting;
extern int32_t graphics2D_blitlist;
extern int32_t frame_dump_type, frame_restore_type, old_dump_type, old_restore_type;
extern int32_t draws_painted, draws_fixed, draws_locked;
extern uint32_t num_blits2D;

// Addresses of the script globals, taken at init.
extern int32_t *g_dump_type, *g_restore_type, *g_fading, *g_fps;
extern int32_t *g_num_video_modes, *g_num_video_bits, *g_num_video_rates;
extern int32_t *g_video_modes, *g_video_bits, *g_video_rates;
extern int32_t *g_vsync, *g_draw_z, *g_draw_destination_file;
extern int32_t *g_draw_destination_graph, *g_draw_visible, *g_mouse;

void KVZ_mod_graphics2D_init();
void KVZ_mod_graphics2D_frame();
void KVZ_mod_graphics2D_release();

// KVZFrameZone and KVZ_MAX_FRAMEZONES: screen/screen_env.h.
extern KVZFrameZone framezones[KVZ_MAX_FRAMEZONES];
extern int32_t num_framezones;

void do_processes();
void draw_frame();
void update_frame_zone(const __KVZBlit2D__ *b);
void update_frame_zones();

// The graph an angle-sector table (a process's xgraph) picks: the table
// holds a count n (1 to 256) and n graph codes, sector k centred on
// k x 360000 / n thousandths of a degree; a negative code draws its graph
// mirrored.  False when the count is outside 1..256.
struct KVZXgraphChoice {
    int32_t graph;  // the code, made positive
    bool mirror;    // the code was negative
    int32_t angle;  // the angle brought into 0..359999
};
bool choose_xgraph(const int32_t *table, int32_t angle, KVZXgraphChoice *out);

// Even-odd rule: true when the horizontal ray from (x, y) to the right
// crosses the edges of the quadrilateral q an odd number of times.
bool point_in_quad(const __FPoint__ q[4], float x, float y);

#endif
