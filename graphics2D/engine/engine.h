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

// ---------------------------------------------------------------------
// Host
// ---------------------------------------------------------------------
extern __KVZRuntime__ *kvzre;
extern __KVZDeviceSystem__ *deviceSystem_graphics2D;

// Formats into a bounded buffer and reports FatalError(2, text).
void gfx_fatal(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// ---------------------------------------------------------------------
// Surfaces
// ---------------------------------------------------------------------
struct __KVZSurfaceList2D__ {
    int32_t count;
    __KVZSurface2D__ *first;
    __KVZSurface2D__ *last;
};
extern __KVZSurfaceList2D__ *gfxsurfaces;

// KVZ_SURFACE_MAX_BYTES, the largest pixel block a surface may own:
// graphlib/graphlib_env.h.

void *aligned_malloc(size_t n);
void aligned_free(void *p);

__KVZSurface2D__ *KVZGI2D_CreateGFXSurface(int width, int height, int bpp, uint8_t clear);
__KVZSurface2D__ *KVZGI2D_CreateGFXSurfaceWrapper(int width, int height, int bpp);
int KVZGI2D_ResizeGFXSurface(__KVZSurface2D__ *s, int width, int height, uint8_t recenter, uint8_t clear);
int KVZGI2D_ResizeGFXSurfaceWrapper(__KVZSurface2D__ *s, int width, int height, uint8_t recenter, uint8_t clear);
void KVZGI2D_DeleteGFXSurface(__KVZSurface2D__ *s);
void KVZGI2D_DeleteGFXSurfaceBufferData(__KVZSurface2D__ *s);
void KVZGI2D_DeleteAllGFXSurfaces();
int KVZGI2D_Internal_CreateGFXSurfaceList();
int KVZGI2D_Internal_AddGFXSurfaceOnList(__KVZSurface2D__ *s);
void KVZGI2D_Internal_DelGFXSurfaceOnList(__KVZSurface2D__ *s);
void KVZGI2D_Internal_DeleteGFXSurfaceList();
// All pixels 0 (the surface's own byte size).
void gfx_clear_surface(__KVZSurface2D__ *s);

// ---------------------------------------------------------------------
// Blit lists
// ---------------------------------------------------------------------
struct __KVZBlitLists2D__ {
    uint32_t capacity;
    uint32_t count;
    uint32_t next;
    __KVZBlitList2D__ *lists;
};
extern __KVZBlitLists2D__ *blitlists;
extern __KVZBlitList2D__ *current_blitlist;

int KVZGI2D_Internal_CreateBlitLists();
int KVZGI2D_Internal_ResizeBlitLists();
void KVZGI2D_Internal_DeleteBlitLists();
// Every record queued in any list that has s as its source or destination
// loses it (the pointer becomes NULL), so that a surface freed while such
// a record waits for its frame is never read: the blit entry points draw
// nothing for a record without both surfaces.  Only those fields change:
// a client's blit function that sets its own source at the frame (a text)
// still draws, and the record keeps its place in the list.
void KVZGI2D_Internal_ForgetQueuedSurface(const __KVZSurface2D__ *s);
int CreateBlitList(const char *name, uint32_t capacity, uint32_t grow);
int UseBlitList(uint32_t index);
__KVZBlit2D__ *GetAndUpdateBlitList();
int ChangeBlitList(uint32_t index, __KVZBlit2D__ *b);
void SortBlitList();
void ResetBlitList();
__KVZBlitList2D__ *GetPtrBlitList();
uint32_t GetNumsBlitOnList();
__KVZBlit2D__ *GetNumBlitOnList(uint32_t index);
int ResizeBlitList();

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
// Palettes and colour tables
// ---------------------------------------------------------------------
extern __KVZPalette2D__ *palette, *tmppalette, *fadepalette;
extern const __KVZPalette2D__ default_palette[256];
extern uint8_t palette_update, fake_ghost_table, force_sys_fnt;
extern uint8_t palette_loaded, palette_forced;
extern int32_t palette_crc;
extern uint8_t table_force[256];
extern uint8_t *table_ghost8;        // 65536 bytes of mixes, then 64x64 ints
extern uint16_t *table_color8to16;
extern uint32_t *table_color8to32;
extern uint32_t *table_color16to32;

bool create_palette();
void delete_palette();
void load_default_palette();
bool create_ghost_table();
void delete_ghost_table();
void update_ghost_table();
void init_ghost_table();
void make_ghost_table();
bool create_depth_tables();
void delete_depth_tables();
void update_depth_tables(const __KVZPalette2D__ *p);
int update_system_colors();
// The palette half of the depth-change table build: creates or drops the
// 8-bit palette, ghost and depth tables for the mode's bpp (fatal on
// failure) and sends the palette at 8 bits.
void do_palette_tables();

void set_color(uint32_t index, int r, int g, int b);
int find_color(int r, int g, int b);
int init_force_palette(__KVZPalette2D__ *p);
void ForceSurface(__KVZSurface2D__ *s);
int get_palette(__KVZPalette2D__ **out);
int set_palette(__KVZPalette2D__ *p);
int copy_palette(__KVZPalette2D__ *p);

uint32_t set_rgb_16bits(int r, int g, int b);
uint32_t set_rgbx_16bits(int r, int g, int b);
uint32_t set_rgba_16bits(int r, int g, int b, int a);
uint32_t set_rgb_32bits(int r, int g, int b);
uint32_t set_rgbx_32bits(int r, int g, int b);
uint32_t set_rgba_32bits(int r, int g, int b, int a);
void get_rgb_16bits(uint32_t c, int *r, int *g, int *b);
void get_rgba_16bits(uint32_t c, int *r, int *g, int *b, int *a);
void get_rgb_32bits(uint32_t c, int *r, int *g, int *b);
void get_rgba_32bits(uint32_t c, int *r, int *g, int *b, int *a);

// Screen colour, with the depth and RGB triple it was given in.
extern uint32_t screen_color;
extern int32_t screen_color_bpp;
extern uint8_t screen_color_rgb[3];
extern uint8_t screen_color_has_rgb;
void set_screen_color();
// Records a screen colour given as a pixel value of `bpp`.
void screen_color_set_pixel(uint32_t value, int bpp);
// Records a screen colour given as 8-bit RGB.
void screen_color_set_rgb(int r, int g, int b);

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
bool VID_UpdatePalette(const __KVZPalette2D__ *p);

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
// Regions
// ---------------------------------------------------------------------
constexpr int KVZ_MAX_REGIONS = 32;
extern __KVZRegion__ *regions;
extern uint8_t *regions_defined_flags;
extern int32_t regions_defined;
extern int32_t max_region;  // entries of the table: KVZ_MAX_REGIONS at start, grows on demand
int GetMaxREGION();
int RegionExists(int index);

// ---------------------------------------------------------------------
// Lifecycle, frame, fading
// ---------------------------------------------------------------------
extern uint8_t first_frame, program_visible, fading_run;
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

struct __FadeFX__ {
    int32_t first;
    int32_t end;
};
extern uint8_t fade_pos[3], fade_from[3], fade_to[3];
extern int32_t fade_step, fade_inc;
extern uint8_t fade_init;
extern __FadeFX__ fadefx;
extern void (*do_fading)(__FadeFX__ *fx);
void fade_on();
void fade_off();
void update_fade();
void do_fading_8bits(__FadeFX__ *fx);
void do_fading_16bits(__FadeFX__ *fx);
void do_fading_32bits(__FadeFX__ *fx);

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
