/*
 * Steps shared by the blit entry points: validation, clip box, centre, loop
 * selection and the write-back of the drawn box.
 */
#ifndef KVZ_GFX_BLIT_INTERNAL_H
#define KVZ_GFX_BLIT_INTERNAL_H

#include "blit.h"
#include "blit_env.h"
#include "clip_rect.h"

namespace kvzblit {

/* The loop tables of one operation (draw, scale, rotscale or tile; the
 * tile tables of alpha-channel sources have one column). */
struct OpTables {
    const KVZLoopFn *t8, *t16, *t32, *alpha16, *alpha32, *chn32, *achn32;
};
extern const OpTables kDrawTables, kScaleTables, kRotscaleTables, kTileTables;

/* Set once kvz_blit_fill_tables() has filled the tables. */
extern bool loops_chosen;
/* The tables filled: one load and a branch once they are. */
static inline void need_loops()
{
    if (!__atomic_load_n(&loops_chosen, __ATOMIC_ACQUIRE)) kvz_blit_fill_tables();
}

/* A blend mode of the list (blit_modes.h) that has members; only those the
 * 8-bit tables hold while the video mode or the destination is 8 bits
 * (fxmode and dst must be set).  fx_row() then gives its table row. */
bool fxmode_valid(int m);

/* Copies region, flags, fxmode, fxcolor, alpha, src, dst (and x, y) from
 * the record.  Refuses (false) a missing surface, a source whose depth is
 * not the destination's, or a negative region on the background. */
bool take_record(const __KVZBlit2D__ *b);
/* Region normalised, alpha clamped, flags masked. */
void normalise();
/* Clip box of the blit; false for an undefined region (pregion = NULL). */
bool clip_box(const __KVZBlit2D__ *b);
/* The clip box set by clip_box(). */
kvzclip::Box clip_rect();
/* One-shot centre (consumed) or control point 0 of the source, unmirrored;
 * unset coordinates are half the size. */
void source_centre(__KVZSurface2D__ *s, int *cx, int *cy);

/* Chooses the loop of `T` for variant blt_variant and sets the alpha and
 * tint state it reads; NULL for an 8-bit ghost blit while there is no
 * ghost table. */
KVZLoopFn select_loop(const OpTables &T, const __KVZBlit2D__ *b);
/* Tint state for the tint row. */
void prepare_tint(const __KVZBlit2D__ *b, int depth);

/* drawn = 0, result 0. */
static inline int not_drawn(__KVZBlit2D__ *b)
{
    b->drawn = 0;
    return 0;
}
/* drawn = 1, box written into the record and its owner; returns 1. */
int report_box(__KVZBlit2D__ *b, int x0, int x1, int y0, int y1);
/* report_box, and marks the background as drawn on when the blit wrote
 * into it. */
int finish(__KVZBlit2D__ *b, int x0, int x1, int y0, int y1);

} // namespace kvzblit

#endif /* KVZ_GFX_BLIT_INTERNAL_H */
