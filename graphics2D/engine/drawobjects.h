// Draw objects: persistent lines, rectangles and ellipses that scripts
// create once and that the frame draws again every frame, sorted by depth
// with everything else on the blit list, until they are deleted.
#ifndef KVZ_GFX_DRAWOBJECTS_H
#define KVZ_GFX_DRAWOBJECTS_H

#include <cstdint>

#include "kvz_graphics.h"

struct __KVZDraw2D__ {
    uint8_t used;      // the slot holds an object
    uint8_t locked;    // own z, visibility and destination; accepts draw_set_*
    uint8_t fixed;     // draw_delete leaves it alone
    uint8_t visible;   // own visibility (while locked)
    int32_t type;      // 1 line, 2 rectangle, 3 filled rectangle, 4 ellipse, 5 filled ellipse
    uint32_t color;    // pixel format of the current depth
    int32_t alpha;     // 0..15 at 8 bits, 0..255 otherwise (15 / 255 opaque)
    int32_t region;
    int32_t z;         // own depth (while locked)
    int32_t x0, y0;
    int32_t x1, y1;
    __KVZSurface2D__ *destination;  // own destination (while locked)
    // Where the own destination comes from (file 0, graph 0: the screen),
    // resolved again each frame so that an object never draws into a
    // surface that went away with its graph or with a video mode.
    int32_t destination_file, destination_graph;
};

constexpr int32_t KVZ_DRAW_STEP = 16;
constexpr int32_t KVZ_DRAW_MAX = 0x10000;

extern __KVZDraw2D__ *draws;
extern int32_t max_draw;

bool CreateDrawList();
bool ResizeDrawList();
void DeleteDrawList();
// Queues one blit record per visible object on the current blit list.
void do_drawings();
// The blit function of every draw-object record; returns 1.
int BlitDrawing(__KVZBlit2D__ *b);

#endif
