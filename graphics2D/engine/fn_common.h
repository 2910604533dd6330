// Helpers shared by the engine's script functions (video modes, palettes,
// regions, ground and screen): the argument count, the module-wide error
// reports, the graph addressing rule and the region-table growth.
#ifndef KVZ_GFX_FN_COMMON_H
#define KVZ_GFX_FN_COMMON_H

#include "kvz_graphics.h"
#include "kvz_module.h"
#include "module_host.h"

namespace kvzfn {

inline int argc() { return kvzre->GetArgCount(); }

using kvz::report;
using kvz::report_text;

// The graph addressing rule (the store's validated lookup): file, graph,
// library with entries, pixels present.  Returns the graph's surface, or
// NULL after reporting; *no_library is set when it failed for want of the
// library's entries (111).
__KVZSurface2D__ *graph_surface(int file, int graph, const char *name, int file_position, int graph_position,
                                bool *no_library = nullptr);

// True when the region is inside the table and defined; otherwise reports
// 108 with the position and the region number.
bool region_check(int region, const char *name, int position);

// A blit record with every field the graphics module uses at its default:
// no owner, box -1, sizes 100, alpha 255, the rest 0 (userdata untouched).
void reset_record(__KVZBlit2D__ *b);

// Copies the part of `src` inside a region into a rectangle of a graph,
// scaled to fit (ground_copy and screen_copy).
int copy_region_into_graph(__KVZSurface2D__ *src, const char *name);
// Copies `src` 1:1 into a graph of the same size (ground_get, screen_get).
int get_surface_into_graph(__KVZSurface2D__ *src, const char *name);
// The pixel of `s` through the get-pixel primitive, alpha byte cleared in
// 32-bit modes (ground_get_pixel, screen_get_pixel).
int get_surface_pixel(__KVZSurface2D__ *s);

// Control point 0 of a graph, each coordinate replaced by half the size
// when it is not set (or when the graph has no control points).
void graph_centre(const __KVZSurface2D__ *s, int *cx, int *cy);

// Drops the records queued in the main blit list: they may name surfaces
// a full mode set is about to free.
void drop_queued_blits();

// Refreshes screen_color_rgb from the palette entry of the screen colour.
void refresh_screen_color_rgb();

}  // namespace kvzfn

// Region table growth (kept with the region script functions).
bool ResizeRegionList(int index);
void DeleteRegionList();

#endif
