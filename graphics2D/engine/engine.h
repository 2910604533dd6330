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
#include "surfaces.h"

// ---------------------------------------------------------------------
// Video modes (state of the picture and where it goes)
// ---------------------------------------------------------------------
extern __KVZMode2D__ mode;
extern int32_t filter_w, filter_h, filter_scale, filter_scanline;
extern int32_t filter_scanlinepercent, filter_scanline_percent, filter_fx;
extern uint8_t filterNx_mode;
extern uint8_t full_screen;
extern int32_t mode_centerwindow, mode_centermouse, mode_fade;
extern uint8_t change_mode, filtering_mode;
extern int32_t cur_mode;
extern int32_t vsync_mode;  // the module's copy of the script global vsync
extern uint8_t emulated_mode;
extern int32_t emulated_w, emulated_h, emulated_x, emulated_y, mode_x, mode_y;
extern uint8_t virtual_resolution, virtual_resolution_aspectratio;
extern int32_t virtual_resolution_w, virtual_resolution_h;
extern int32_t virtual_resolution_ratiow, virtual_resolution_ratioh;
extern int32_t virtual_resolution_xoffset, virtual_resolution_yoffset;
extern int32_t *virtual_buffer_w, *virtual_buffer_h;
// Entries of the two maps as the last build made them (0 without maps).
extern int32_t virtual_buffer_w_count, virtual_buffer_h_count;
extern int32_t rendering2D_type;
// Processor features: word 0 is 1 when the processor has MMX; words 1 to 3
// are 0.  Filled once at start-up (all 0 in the Linux build).
extern uint32_t cpuinfo[4];
// CPUID leaf 1, bit 23 of EDX: 1 when the processor has MMX (the processor
// probe's, kvz_cpu.h: its switch turns MMX off for a test).
int cpu_has_mmx();
// Start-up choice of the render type: the Windows build makes the
// processor test and takes MMX (2) when there is MMX, else software (1);
// the Linux build always draws in software.
void choose_render_type();
// mode_set_render may select MMX: only in the Windows build, on a
// processor with MMX.
bool render_mmx_available();

// One display mode: {width, height, bpp, rate, code}.
struct KVZVideoMode {
    int32_t width, height, bpp, rate, code;
};
extern KVZVideoMode *video_modes_list;
extern int32_t num_video_modes_list, max_video_modes;
extern KVZVideoMode *video_modes8, *video_modes16, *video_modes32;
extern int32_t num_video_modes8, num_video_modes16, num_video_modes32;

int32_t video_mode_code(int w, int h);
bool CreateVideoModesList();
bool ResizeVideoModesList();
bool AppendVideoMode(int w, int h, int bpp, int rate);
void AdjustVideoModesList();
void DeleteVideoModesList();
void DeleteVideoModesXList();
int CreateVideoModesXList();
void SortVideoModesXList(int bpp);
bool find_video_mode8(int w, int h, int bpp, int rate);
bool find_video_mode16(int w, int h, int bpp, int rate);
bool find_video_mode32(int w, int h, int bpp, int rate);
bool find_video_mode(int w, int h, int bpp, int rate);  // by bpp
bool FindEmulatedMode();
void update_video_structs();
void update_output_size();            // filter_w/filter_h/filterNx_mode
void compute_virtual_resolution();    // ratio size, offsets, maps
void delete_virtual_resolution_maps();

int GetFilterNxMode();
int GetEmulatedMode();
int GetEmulatedWidth();
int GetEmulatedHeight();
int GetEmulatedXOffset();
int GetEmulatedYOffset();
int GetVirtualResolution();
int GetVirtualResolutionAspectRatio();
int GetVirtualResolutionWidth();
int GetVirtualResolutionHeight();
int GetVirtualResolutionRatioWidth();
int GetVirtualResolutionRatioHeight();
int GetVirtualResolutionXOffset();
int GetVirtualResolutionYOffset();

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
