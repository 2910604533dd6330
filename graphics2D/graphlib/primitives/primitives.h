// Drawing primitives of the graphics module.
//
// Two families draw straight into a surface:
//   - the primitives (get_pixel8 .. draw_srect32), published in device2D
//     slots 74 to 84: one solid colour, clipped to the whole surface;
//   - the renderers behind the draw objects (drawing_line8 ..
//     drawing_ellipse32_alpha): colour, translucency and clip box come from
//     the drawing state below, which BlitDrawing sets before each call.
// Every member exists once per depth (8 bits palette index, 16 bits RGB565,
// 32 bits ARGB8888) and must be called with a surface of its own depth.
#ifndef KVZ_GFX_PRIMITIVES_H
#define KVZ_GFX_PRIMITIVES_H

#include <cstdint>

#include "kvz_graphics.h"

// ---------------------------------------------------------------------
// Drawing target: set from the surface on entry by every primitive except
// get_pixel*, and by the renderers (buffer and stride).
// ---------------------------------------------------------------------
extern int32_t draw_maxx, draw_maxy;
extern void *draw_buffer;
extern int32_t draw_stride;  // pixels per row

// ---------------------------------------------------------------------
// Drawing state of the renderers (valid during one BlitDrawing call).
// ---------------------------------------------------------------------
extern uint32_t colorfx;
extern uint32_t *pcolorfx;
extern int32_t alphafx;
extern int32_t draw_clipx0, draw_clipy0, draw_clipx1, draw_clipy1;  // inclusive

// ---------------------------------------------------------------------
// Primitives (device2D slots 74 to 84)
// ---------------------------------------------------------------------
#define KVZ_PRIMITIVE_DECLS(D)                                                                 \
    uint32_t get_pixel##D(__KVZSurface2D__ *s, int x, int y);                                  \
    void draw_pixel##D(__KVZSurface2D__ *s, int x, int y, uint32_t color, int flag);           \
    void draw_circle##D(__KVZSurface2D__ *s, int cx, int cy, int r, uint32_t color, int fill); \
    void draw_csellipse##D(__KVZSurface2D__ *s, int cx, int cy, int rx, int ry, uint32_t color, int fill); \
    void draw_ellipse##D(__KVZSurface2D__ *s, int x0, int y0, int x1, int y1, uint32_t color, int fill);   \
    void draw_line##D(__KVZSurface2D__ *s, int x0, int y0, int x1, int y1, uint32_t color);    \
    void draw_hline##D(__KVZSurface2D__ *s, int x0, int x1, int y, uint32_t color);            \
    void draw_vline##D(__KVZSurface2D__ *s, int y0, int y1, int x, uint32_t color);            \
    void draw_csrect##D(__KVZSurface2D__ *s, int cx, int cy, int w, int h, uint32_t color, int fill); \
    void draw_rect##D(__KVZSurface2D__ *s, int x0, int y0, int x1, int y1, uint32_t color, int fill); \
    void draw_srect##D(__KVZSurface2D__ *s, int x, int y, int w, int h, uint32_t color, int fill);    \
    void hline##D(int x0, int x1, int y, uint32_t color);                                      \
    void vline##D(int y0, int y1, int x, uint32_t color);                                      \
    void linec##D(int x0, int y0, int x1, int y1, uint32_t color);
KVZ_PRIMITIVE_DECLS(8)
KVZ_PRIMITIVE_DECLS(16)
KVZ_PRIMITIVE_DECLS(32)
#undef KVZ_PRIMITIVE_DECLS

// ---------------------------------------------------------------------
// Draw-object renderers
// ---------------------------------------------------------------------
typedef void (*KVZDrawingLineFn)(__KVZSurface2D__ *s, int x0, int y0, int x1, int y1);
typedef void (*KVZDrawingShapeFn)(__KVZSurface2D__ *s, int x0, int y0, int x1, int y1, int fill);

#define KVZ_RENDERER_DECLS(D, SUFFIX)                                                          \
    void drawing_line##D##SUFFIX(__KVZSurface2D__ *s, int x0, int y0, int x1, int y1);         \
    void drawing_rect##D##SUFFIX(__KVZSurface2D__ *s, int x0, int y0, int x1, int y1, int fill); \
    void drawing_ellipse##D##SUFFIX(__KVZSurface2D__ *s, int x0, int y0, int x1, int y1, int fill); \
    void ellipse_linec##D##_drawing##SUFFIX(int xa, int xb, int y);
KVZ_RENDERER_DECLS(8, )
KVZ_RENDERER_DECLS(16, )
KVZ_RENDERER_DECLS(32, )
KVZ_RENDERER_DECLS(8, _alpha)
KVZ_RENDERER_DECLS(16, _alpha)
KVZ_RENDERER_DECLS(32, _alpha)
#undef KVZ_RENDERER_DECLS

// The palette index that replaces the 8-bit pixel d when colorfx is drawn
// over it with the translucency level alphafx (0..14; above: d).
uint8_t do_pixelfx_8bits(uint8_t d);

// The six renderers of one depth.
struct KVZDrawingRoutines {
    KVZDrawingLineFn line, line_alpha;
    KVZDrawingShapeFn rect, rect_alpha;
    KVZDrawingShapeFn ellipse, ellipse_alpha;
};
// The renderers of a depth (8, 16 or 32), or NULL for any other.
const KVZDrawingRoutines *drawing_routines_for(int bpp);

#endif
