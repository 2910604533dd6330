/*
 * Pointers to the wide row forms (the vector row forms of blit_wide.cpp), each
 * kernel set's own.  The vector units they, the steps and the walks are
 * written over (include/kvz_vector_units.h) come in with them.
 */
#ifndef KVZ_GFX_BLIT_ROW_FORMS_H
#define KVZ_GFX_BLIT_ROW_FORMS_H

#include <stdint.h>

#include "kvz_vector_units.h"

namespace kvzblit {

/* h rows of w pixels of one step into a destination without alpha, in
 * the vector forms of blit_wide.cpp: S and D are the first row's pixels,
 * sstep and dstep the distances (in pixels) from one row's start to the
 * next.  Each kernel set has its own forms, over its widest unit (rows
 * narrower than a vector of it go through a narrower one). */
typedef void (*RowsFn)(const void *S, void *D, int w, int h, int sstep, int dstep);
/* The keyed copy along a rotscale row (keyed_rotscale32 below). */
typedef int (*RotscaleFn)(const uint32_t *S, int sw, uint32_t *D, int w, uint32_t &u, uint32_t &v, uint32_t du,
                          uint32_t dv);

KVZ_ISA_BEGIN

using namespace kvzvec;

/* The alpha-channel step (w >= 4). */
extern const RowsFn alphachn32_rows;
/* The keyed copy (a source pixel of 0 leaves the destination pixel, any
 * other replaces it; w >= 1) for pixels of 1, 2 and 4 bytes: keyed_rows[0],
 * [1] and [2]. */
extern const RowsFn keyed_rows[3];
/* The keyed 32-bit copy along a rotscale row, a vector of samples at a
 * time: from source S (sw pixels a row) into D, the samples at 16.16
 * positions u, v stepping by du, dv, as long as whole vectors fit in the
 * w pixels (the AVX2 set's form then does the rest of a row of eight or
 * more through one vector overlapping its end); returns the pixels done
 * and moves u and v past them.  Every sample lies inside the source, whose
 * width is below 32768 and height at most 32768, and the source's memory
 * and the row's do not meet. */
extern const RotscaleFn keyed_rotscale32;

KVZ_ISA_END
} // namespace kvzblit

#endif /* KVZ_GFX_BLIT_ROW_FORMS_H */
