// Screen composition with MMX: the scanline, normal2x and Scale2x routines
// of the same-depth pairs 8to8, 16to16 and 32to32, the Scale2x row kernels
// they use, and the two composition tables the engine takes draw_screen
// from while the render type is 2.  Only the Windows module links these.
#ifndef KVZ_GFX_SCREEN_MMX_H
#define KVZ_GFX_SCREEN_MMX_H

#include <cstdint>

#include "../screen.h"

typedef void (*KVZScreenMMXFn)(int);

// Laid out like the plain tables: drawscreen (depth pair x 5 + scanline
// column) and drawscreen_scale (depth pair x 10 + filter x 5 + column).
// Slots without an MMX routine hold the plain routine of the same index.
extern const KVZScreenMMXFn MMX_drawscreen[30];
extern const KVZScreenMMXFn MMX_drawscreen_scale[60];

// The tables the engine composes through under the MMX render type: null
// until the MMX objects, where they are linked in, set them at load.  The
// engine owns the variable.
struct KVZScreenMMXTables {
    const KVZScreenMMXFn *flat, *scaled;
};
extern KVZScreenMMXTables screen_mmx_tables;

// The routines, named after the plain routine of their slot.  The
// scanline, normal2x-with-scanline and Scale2x ones compose the whole screen
// on every call; the three normal2x ones copy dirty zones while the buffer
// already holds a whole normal2x frame.  Each stores the same filter_status
// value as the plain routine of its slot.
void draw_screen_8to8bits_scanline1x_mmx(int dump);
void draw_screen_16to16bits_scanline1x_25percent_mmx(int dump);
void draw_screen_16to16bits_scanline1x_50percent_mmx(int dump);
void draw_screen_16to16bits_scanline1x_75percent_mmx(int dump);
void draw_screen_16to16bits_scanline1x_mmx(int dump);
void draw_screen_8to8bits_normal2x_mmx(int dump);
void draw_screen_8to8bits_normal2x_scanline1x_mmx(int dump);
void draw_screen_8to8bits_scale2x_mmx(int dump);
void draw_screen_8to8bits_scale2x_scanline1x_mmx(int dump);
void draw_screen_16to16bits_normal2x_mmx(int dump);
void draw_screen_16to16bits_normal2x_scanline1x_25percent_mmx(int dump);
void draw_screen_16to16bits_normal2x_scanline1x_50percent_mmx(int dump);
void draw_screen_16to16bits_normal2x_scanline1x_75percent_mmx(int dump);
void draw_screen_16to16bits_normal2x_scanline1x_mmx(int dump);
void draw_screen_16to16bits_scale2x_mmx(int dump);
void draw_screen_16to16bits_scale2x_scanline1x_25percent_mmx(int dump);
void draw_screen_16to16bits_scale2x_scanline1x_50percent_mmx(int dump);
void draw_screen_16to16bits_scale2x_scanline1x_75percent_mmx(int dump);
void draw_screen_16to16bits_scale2x_scanline1x_mmx(int dump);
void draw_screen_32to32bits_normal2x_mmx(int dump);
void draw_screen_32to32bits_normal2x_scanline1x_mmx(int dump);
void draw_screen_32to32bits_scale2x_mmx(int dump);
void draw_screen_32to32bits_scale2x_scanline1x_mmx(int dump);

namespace kvz_screen_mmx {
// Four copies of the 16-bit darkening mask, set by the 16-bit percentage
// routines right before their darkening work and read by it.
extern uint64_t mmx_mask;
}  // namespace kvz_screen_mmx

// Scale2x row kernels: one output row of 2 x width pixels from the centre
// row and the rows on either side of it.  For the upper output row of a
// screen row the comparison row is the row above and the opposite row the
// row below; for the lower output row the two are exchanged.  `count` is
// width - 2G, G being 8, 4 or 2 pixels (8, 16, 32 bits); it must be a
// non-negative multiple of G.  A neighbour left of the first or right of
// the last pixel counts as 0.  The three darkening 16-bit kernels store each
// output pixel p as p - ((p >> 2) & m), (p >> 1) & m and (p >> 2) & m, with
// m the mask held in mmx_mask.
void scale2x_8_mmx(uint8_t *dst, const uint8_t *cmp, const uint8_t *ctr, const uint8_t *opp, int count);
void scale2x_16_mmx(uint16_t *dst, const uint16_t *cmp, const uint16_t *ctr, const uint16_t *opp, int count);
void scale2x_16_mmx_25percent(uint16_t *dst, const uint16_t *cmp, const uint16_t *ctr, const uint16_t *opp, int count);
void scale2x_16_mmx_50percent(uint16_t *dst, const uint16_t *cmp, const uint16_t *ctr, const uint16_t *opp, int count);
void scale2x_16_mmx_75percent(uint16_t *dst, const uint16_t *cmp, const uint16_t *ctr, const uint16_t *opp, int count);
void scale2x_32_mmx(uint32_t *dst, const uint32_t *cmp, const uint32_t *ctr, const uint32_t *opp, int count);

#endif
