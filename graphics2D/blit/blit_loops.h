/*
 * The blitter's loops in one include: the walks (blit_walks.h), the
 * channel arithmetic (blit_pixel_math.h) and the pixel steps
 * (blit_steps.h), with the pointers to the wide row forms
 * (blit_row_forms.h, which brings in the vector units); and what a walk
 * and a step ask of each other.
 *
 * A loop is one walk (draw rectangle, tile, scale row, rotscale row)
 * instantiated over one pixel step.  A step is a small object built once per
 * call (it loads the blit's alpha or table row into locals) whose
 * px<A>(s, d) applies the blend to one pixel: s is the source value already
 * read, d points at the destination pixel.  A is true for a 32-bit
 * destination with an alpha channel; the walk picks that copy once per call.
 * Some steps also have px4(s, D), four pixels at once into a destination
 * without alpha channel, with the same results: s holds the four source
 * values, D points at the destination pixels (read only when needed), and
 * it returns their new values; keeps4(s) is true when such a block would
 * stay as it is.  px4_alpha(s, D) is the same into a destination with an
 * alpha channel (has_px4_alpha).
 *
 * Per pixel the order is strict: read the source, read the destination,
 * write.  Where it keeps the loop straight, a skipped pixel is written back
 * with its own value (same picture, and the vectoriser can work on the
 * loop).  Pixel pointers are never __restrict: a surface blitted onto itself
 * has a defined result.
 */
#ifndef KVZ_GFX_BLIT_LOOPS_H
#define KVZ_GFX_BLIT_LOOPS_H

#include "blit_row_forms.h"
#include "blit_walks.h"
#include "blit_pixel_math.h"
#include "blit_steps.h"

#endif /* KVZ_GFX_BLIT_LOOPS_H */
