// The scroll module: ten scroll windows, each showing one or two planes
// (graphs that may repeat) through a rectangle of the screen or of a graph,
// following a camera process or placed by the script, redrawn incrementally
// from ring buffers, with the processes of coordinate type 1 drawn inside.
//
// Module-global state and the routines shared between the module's source
// files.  Everything here is hidden; only the two entry points are exported.
#ifndef KVZ_SCROLL2D_H
#define KVZ_SCROLL2D_H

#include <cstddef>
#include <cstdint>

#include "kvz_api.h"
#include "kvz_module.h"
#include "kvz_device2d.h"
#include "kvz_graphics.h"

constexpr int kMaxScrolls = 10;

// One element of the script array `scroll[10]` (fifteen ints, 60 bytes).
struct KVZScrollVars {
    int32_t camera, ratio, file, graph1, graph2, region1, region2, speed;
    int32_t x0, y0, x1, y1, z, alpha, visible;
};
static_assert(sizeof(KVZScrollVars) == 60, "scroll element");

// Repeat bits of a window.
enum : int32_t {
    kRepeatPlane1H = 1,
    kRepeatPlane1V = 2,
    kRepeatPlane2H = 4,
    kRepeatPlane2V = 8,
};

// Window modes.
enum : int32_t {
    kScrollNormal = 0,
    kScrollLayers = 1,
    kScrollNormalKey = 2,
    kScrollLayersKey = 3,
};

// What the plane buffers of a two-plane window show: the count of their
// writes, where they start and wrap, and the window size.  Equal keys mean
// equal pictures; a key with no start is nobody's.
struct ScrollRingKey {
    uint32_t writes;
    const uint8_t *start1, *start2;
    int32_t rows_to_wrap1, rows_to_wrap2, width, height;
    bool operator==(const ScrollRingKey &o) const {
        return start1 && writes == o.writes && start1 == o.start1 && start2 == o.start2 &&
               rows_to_wrap1 == o.rows_to_wrap1 && rows_to_wrap2 == o.rows_to_wrap2 && width == o.width &&
               height == o.height;
    }
};

// The module's own window record.
struct __KVZScroll2D__ {
    uint8_t active;
    int32_t planes;
    int32_t file;
    int32_t graph1;
    int32_t graph2;
    int32_t alpha;
    int32_t repeat_flags;
    int32_t region;
    int32_t draw_mode;
    int32_t window_width, window_height;
    int32_t pitch;
    int32_t window_x, window_y;
    int32_t ring_size;
    int32_t last_row_start;
    int32_t rows_to_wrap1, rows_to_wrap2;
    uint8_t *ring1, *ring_start1;
    uint8_t *ring2, *ring_start2;
    int32_t plane1_x, plane1_y;
    int32_t graph1_width, graph1_height;
    int32_t graph1_alpha_channel;
    int32_t plane2_x, plane2_y;
    int32_t graph2_width, graph2_height, graph2_alpha_channel;
    void *graph1_pixels, *graph2_pixels;
    int32_t destination_file, destination_graph;
    __KVZSurface2D__ *destination;
    // Bits per pixel the buffers, pitch and routines of the window were
    // made for (0 while it has no buffers).
    int32_t depth;
    // Writes into the plane buffers so far (set_scroll, moving_scroll).
    uint32_t ring_writes;
    // Plane 1 over plane 2 in 32 bits, the window's rows one after another,
    // as the buffers showed at composite_key (null until the window is
    // drawn twice running from unchanged buffers), and the key of the
    // buffers at the last two-plane draw.
    uint32_t *composite;
    ScrollRingKey composite_key, drawn_key;
};

// The per-plane fields of a window record, seen through references so that
// plane 1 and plane 2 share one routine.
struct ScrollPlane {
    uint8_t *&ring;
    uint8_t *&ring_start;
    int32_t &rows_to_wrap;
    int32_t &x, &y;
    int32_t &graph;
    int32_t &width, &height;
    int32_t &alpha_channel;
    void *&pixels;
    int32_t repeat_h, repeat_v;  // repeat bits of this plane
    int32_t &elem_x, &elem_y;    // position fields of the script element
};
ScrollPlane scroll_plane(__KVZScroll2D__ &w, KVZScrollVars &e, int plane);

extern __KVZRuntime__ *kvzre;
extern __KVZScroll2D__ scroll_sys[kMaxScrolls];
extern __KVZScrollSystem__ scrollSystem;
extern int scroll2D_blitlist;
extern int32_t _scroll_offset_;

// The current window and script element, set by every caller before it
// calls a routine that works on "the current window".
extern __KVZScroll2D__ *pscroll;
extern int scroll_num;
extern KVZScrollVars *_scroll_;

using kvz::d2d;
KVZScrollVars *scroll_element(int n);
void make_current(int n);

// Plane buffers are allocated through this pointer (scroll_ring_alloc
// unless a test replaces it to make allocations fail) and released with
// scroll_ring_free.  They are pixel blocks (kvz_pixel_blocks.h): those of a
// megabyte and more are on large pages.
extern void *(*scroll_alloc)(size_t bytes);
void *scroll_ring_alloc(size_t bytes);
void scroll_ring_free(void *p);

// Bytes per pixel of the current video depth (1, 2 or 4).
int scroll_pixel_bytes();
// Whether a surface can be read or written with the current depth's pixels.
bool scroll_depth_ok(const __KVZSurface2D__ *s);

// ---------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------
struct ScrollGeometry {
    int32_t x, y, w, h;
};
// Window geometry of a region on a destination: region -1 is the whole
// destination; otherwise the region's box with its top-left corner kept on
// the destination and its size cut to the destination's right and bottom
// edges.  With raise, a size below 1 is made 1 before it is cut.  Returns
// false when the region is beyond the region table; the caller tests the
// size for at least 1.
bool scroll_geometry(int region, const __KVZSurface2D__ *dst, bool raise, ScrollGeometry &g);
// The surface a window draws into: the screen, or the graph entry's
// current surface; NULL when the graph has none.
__KVZSurface2D__ *scroll_destination(const __KVZScroll2D__ &w);
// A plane's graph surface when it exists and has the video depth.
__KVZSurface2D__ *scroll_graph_surface(int file, int graph);
// Allocates the buffers of a window of the given size (both planes when
// two); false, with nothing changed, when an allocation fails (the
// failing plane in *failed_plane).
bool scroll_alloc_rings(int planes, const ScrollGeometry &g, uint8_t *rings[2], int *failed_plane);
// Writes the window's position and size and the ring sizes they give, at
// the video depth.
void scroll_store_geometry(__KVZScroll2D__ &w, const ScrollGeometry &g);
// Takes the new buffers and geometry, frees the old buffers and refills
// the planes at their positions (the current window).
void scroll_commit_rings(__KVZScroll2D__ &w, uint8_t *rings[2], const ScrollGeometry &g);
void scroll_free_rings(__KVZScroll2D__ &w);
// Frees the window's composite picture and forgets what was drawn.
void scroll_free_composite(__KVZScroll2D__ &w);
// Takes the current window's destination surface and its graphs' pixels as
// they are now; a graph whose size changed gets the new size and its flag
// in refill set (its buffer must be refilled).  False when the destination
// or a graph is missing or not of the video depth.
bool scroll_take_sources(bool refill[2]);
// The same for the graphs alone.
bool scroll_take_graphs(bool refill[2]);

// ---------------------------------------------------------------------
// Per-depth routines
// ---------------------------------------------------------------------
using ScrollStepFn = void (*)(int plane, int x, int y);
// n one-pixel steps at once, from x, x + 1, ... (the same ring as n calls).
using ScrollStepsFn = void (*)(int plane, int x, int y, int n);
using ScrollDrawFn = void (*)(void);
using ScrollLayerFn = int (*)(__KVZBlit2D__ *b);

struct ScrollRoutines {
    ScrollStepFn setting_scroll;
    ScrollStepFn moving_scroll_left;
    ScrollStepFn moving_scroll_right;
    ScrollStepFn moving_scroll_up;
    ScrollStepFn moving_scroll_down;
    ScrollDrawFn draw_scroll_simple;
    ScrollDrawFn draw_scroll_parallax;
    ScrollLayerFn draw_scroll_layer_plane1;
    ScrollLayerFn draw_scroll_layer_plane2;
    // moving_scroll_right n times, each column row by row in one pass
    ScrollStepsFn moving_scroll_right_n = nullptr;
    // moving_scroll_left n times, likewise
    ScrollStepsFn moving_scroll_left_n = nullptr;
};
// The ring members of a depth (8, 16 or 32; others give 8), in the
// kernel set the processor runs; the renderer members are left null.
const ScrollRoutines &scroll_ring_routines(int bpp);
void scroll_fill_render_routines(ScrollRoutines &r, int bpp);
// A row of the two-plane window in 32 bits without alpha channels (plane 1
// over plane 2, keyed: over the destination too); p2 may be d itself.
// Each kernel set has its form (kvz_scroll_isa::<set>::scroll_planes_row32,
// scroll_render.cpp).
using ScrollPlanesRowFn = void (*)(uint32_t *d, const uint32_t *p1, const uint32_t *p2, int32_t w);
// The complete set of routines of a depth (8, 16 or 32; others give 8).
const ScrollRoutines &scroll_routines(int bpp);
// Makes the current window fit the current video depth: a window whose
// buffers were made for another depth gets new buffers, fully refilled,
// when its destination and graphs have the current depth, and is stopped
// otherwise.  True when the window can be used at the current depth.
bool scroll_fit_depth();

extern ScrollStepFn setting_scroll, moving_scroll_left, moving_scroll_right, moving_scroll_up, moving_scroll_down;
extern ScrollDrawFn draw_scroll_simple, draw_scroll_parallax;
extern ScrollLayerFn draw_scroll_layer_plane1, draw_scroll_layer_plane2;
void set_scroll2D_drawing_routines();

// ---------------------------------------------------------------------
// Movement, drawing, processes
// ---------------------------------------------------------------------
void set_scroll(int plane, int x, int y);
void move_scroll(int planes);
void moving_scroll(int plane, int dx, int dy);

int BlitScroll2D(__KVZBlit2D__ *b);
void draw_scroll();
void do_scrolls();
void draw_scroll_sprites(__KVZBlit2D__ *b);
void delete_scroll_processes();

// Stops window n (buffers freed, inactive) without touching its element.
void stop_scroll(int n);
void reset_scroll_element(int n);

int GetScrollRegion(int n, int cnumber, int x, int y, int w, int h, __KVZRegion__ *out);
int GetScrollPoint(int n, int cnumber, __KVZPoint2D__ *out);
int GetScrollPos(int n, int cnumber, __KVZPoint2D__ *plane1, __KVZPoint2D__ *plane2);
int GetProcessInScroll(int n, int cnumber);
int GetProcessOutScroll(int n, int cnumber);
void StopScroll(int n);
void StopAllScroll(void);

// Script functions.
int KVZ_scroll_move(void);
int KVZ_scroll_refresh(void);
int KVZ_scroll_start(void);
int KVZ_scroll_stop(void);
int KVZ_scroll_set_destination(void);

// Hooks.
void KVZ_mod_scroll2D_init(void);
void KVZ_mod_scroll2D_frame(void);
void KVZ_mod_scroll2D_update(void);
void KVZ_mod_scroll2D_release(void);

#endif
