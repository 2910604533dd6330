/*
 * The MMX render paths of the Windows build: draw and tile loops in eight
 * dispatch tables laid out as the plain ones, pixel-run fills and colour
 * replacement.  The routines are plain C++ over MMX intrinsics; only the
 * Windows module selects them (render type 2), but they also build into a
 * Linux test program so that they can be compared with the plain loops.
 */
#ifndef KVZ_GFX_MMX_H
#define KVZ_GFX_MMX_H

#include <stdint.h>

#include <array>

#include "../blit_modes.h"
#include "kvz_graphics.h"

typedef void (*KVZLoopFn)(void);

/* ------------------------------------------------------------------ */
/* Dispatch tables: same size, index and blend-mode rows as the plain    */
/* tables they mirror; a slot without an MMX member holds the plain one. */
/* ------------------------------------------------------------------ */

/* Filled with the plain tables (kvz_blit_fill_tables), at the first blit
 * of render type 2: the plain members they take are the set the processor
 * probe chooses. */
extern std::array<KVZLoopFn, kvzblit::kBlendRows8 * 3> MMX_drawloop8;
extern std::array<KVZLoopFn, kvzblit::kBlendRows * 3> MMX_drawloop16, MMX_drawloop_alpha16, MMX_drawloop32;
extern std::array<KVZLoopFn, kvzblit::kBlendRows8 * 2> MMX_tileloop8;
extern std::array<KVZLoopFn, kvzblit::kBlendRows * 2> MMX_tileloop16, MMX_tileloop_alpha16, MMX_tileloop32;
/* Fills the plain and the MMX tables, once (later calls return at once);
 * tests and tools that read the MMX tables before any blit call it first. */
void kvz_mmx_fill_tables(void);

/* The tables render type 2 draws and tiles through, in the layout of the
 * plain ones (blit_internal.h): the MMX tables, and where the MMX level has
 * no table (32-bit global alpha, alpha-channel sources) the plain one. */
namespace kvzblit {
struct OpTables;
extern const OpTables kMmxDrawTables, kMmxTileTables;
} // namespace kvzblit

/* Description of the eight tables, for tests and tools: `plain` is the
 * index of the mirrored table in kvz_blit_tables. */
struct KVZMmxTableInfo {
    const char *name;
    int plain;
    int rows, cols;
    const KVZLoopFn *cells;
};
extern const KVZMmxTableInfo kvz_mmx_tables[8];
/* Name of an MMX member ("draw_16to16_normal_mmx"), or NULL when fn is not
 * one. */
const char *kvz_mmx_member_name(KVZLoopFn fn);

/* ------------------------------------------------------------------ */
/* Members: each fills the slots of the plain member of its form       */
/* ------------------------------------------------------------------ */

void draw_8to8_normal_mmx(void);
void draw_8to8_ghost_mmx(void);
void draw_8to8_nokey_mmx(void);
void draw_16to16_normal_mmx(void);
void draw_16to16_normal_alphablend_mmx(void);
void draw_16to16_nokey_alphablend_mmx(void);
void tile_8to8_normal_mmx(void);
void tile_8to8_nokey_mmx(void);
void tile_16to16_nokey_alphablend_mmx(void);
void draw_16to16_normalnokey_additiveblend_mmx(void);
void draw_32to32_normalnokey_additiveblend_mmx(void);
void tile_32to32_normalnokey_additiveblend_mmx(void);
void draw_16to16_normalnokey_alphaadditiveblend_mmx(void);
void draw_16to16_normal_subtractiveblend_mmx(void);
void draw_16to16_nokey_subtractiveblend_mmx(void);
void tile_16to16_nokey_subtractiveblend_mmx(void);
void draw_16to16_normal_multiplyblend_mmx(void);
void draw_16to16_nokey_multiplyblend_mmx(void);
void tile_16to16_nokey_multiplyblend_mmx(void);
void tile_16to16_nokey_averageblend_mmx(void);
void draw_16to16_normal_alphaaverageblend_mmx(void);
void draw_16to16_nokey_alphaaverageblend_mmx(void);
void tile_16to16_nokey_alphaaverageblend_mmx(void);
void draw_16to16_normal_alphascreenblend_mmx(void);
void draw_16to16_nokey_alphascreenblend_mmx(void);
void tile_16to16_nokey_alphascreenblend_mmx(void);
void draw_16to16_normal_alphasubtractiveblend_mmx(void);
void draw_16to16_nokey_alphasubtractiveblend_mmx(void);
void tile_16to16_nokey_alphasubtractiveblend_mmx(void);
void draw_16to16_normal_alphamultiplyblend_mmx(void);
void draw_16to16_nokey_alphamultiplyblend_mmx(void);
void tile_16to16_nokey_alphamultiplyblend_mmx(void);
void draw_16to16_normal_andblend_mmx(void);
void draw_16to16_nokey_andblend_mmx(void);
void draw_16to16_normal_alphaandblend_mmx(void);
void draw_16to16_nokey_alphaandblend_mmx(void);
void tile_16to16_nokey_alphaandblend_mmx(void);
void draw_16to16_normalnokey_orblend_mmx(void);
void draw_16to16_normal_alphaorblend_mmx(void);
void draw_16to16_normalnokey_xorblend_mmx(void);
void draw_16to16_normal_alphaxorblend_mmx(void);

/* Inverts (mmx_invert.cpp) */
void draw_16to16_normal_invert_mmx(void);
void draw_16to16_normal_alphainvert_mmx(void);
void draw_16to16_nokey_alphainvert_mmx(void);
void tile_16to16_nokey_invert_mmx(void);
void tile_16to16_nokey_alphainvert_mmx(void);
void draw_16to16_normal_rinvert_mmx(void);
void draw_16to16_nokey_rinvert_mmx(void);
void draw_16to16_normal_alpharinvert_mmx(void);
void draw_16to16_nokey_alpharinvert_mmx(void);
void tile_16to16_nokey_rinvert_mmx(void);
void tile_16to16_nokey_alpharinvert_mmx(void);
void draw_16to16_normal_ginvert_mmx(void);
void draw_16to16_nokey_ginvert_mmx(void);
void draw_16to16_normal_alphaginvert_mmx(void);
void draw_16to16_nokey_alphaginvert_mmx(void);
void tile_16to16_nokey_ginvert_mmx(void);
void tile_16to16_nokey_alphaginvert_mmx(void);
void draw_16to16_normal_binvert_mmx(void);
void draw_16to16_nokey_binvert_mmx(void);
void draw_16to16_normal_alphabinvert_mmx(void);
void draw_16to16_nokey_alphabinvert_mmx(void);
void tile_16to16_nokey_binvert_mmx(void);
void tile_16to16_nokey_alphabinvert_mmx(void);
void draw_16to16_normal_rginvert_mmx(void);
void draw_16to16_nokey_rginvert_mmx(void);
void draw_16to16_normal_alpharginvert_mmx(void);
void draw_16to16_nokey_alpharginvert_mmx(void);
void tile_16to16_nokey_rginvert_mmx(void);
void tile_16to16_nokey_alpharginvert_mmx(void);
void draw_16to16_normal_rbinvert_mmx(void);
void draw_16to16_nokey_rbinvert_mmx(void);
void draw_16to16_normal_alpharbinvert_mmx(void);
void draw_16to16_nokey_alpharbinvert_mmx(void);
void tile_16to16_nokey_rbinvert_mmx(void);
void tile_16to16_nokey_alpharbinvert_mmx(void);
void draw_16to16_normal_gbinvert_mmx(void);
void draw_16to16_nokey_gbinvert_mmx(void);
void draw_16to16_normal_alphagbinvert_mmx(void);
void draw_16to16_nokey_alphagbinvert_mmx(void);
void tile_16to16_nokey_gbinvert_mmx(void);
void tile_16to16_nokey_alphagbinvert_mmx(void);

/* Channel blends and tint (mmx_channel.cpp) */
void draw_16to16_normal_rblend_mmx(void);
void draw_16to16_normal_gblend_mmx(void);
void draw_16to16_normal_bblend_mmx(void);
void draw_16to16_normal_rgblend_mmx(void);
void draw_16to16_normal_rbblend_mmx(void);
void draw_16to16_normal_gbblend_mmx(void);
void draw_16to16_normal_tint_mmx(void);
void draw_16to16_nokey_tint_mmx(void);
void draw_16to16_normal_alpharblend_mmx(void);
void draw_16to16_nokey_alpharblend_mmx(void);
void draw_16to16_normal_alphagblend_mmx(void);
void draw_16to16_nokey_alphagblend_mmx(void);
void draw_16to16_normal_alphabblend_mmx(void);
void draw_16to16_nokey_alphabblend_mmx(void);
void draw_16to16_normal_alphargblend_mmx(void);
void draw_16to16_nokey_alphargblend_mmx(void);
void draw_16to16_normal_alpharbblend_mmx(void);
void draw_16to16_nokey_alpharbblend_mmx(void);
void draw_16to16_normal_alphagbblend_mmx(void);
void draw_16to16_nokey_alphagbblend_mmx(void);
void draw_16to16_normal_alphatint_mmx(void);
void draw_16to16_nokey_alphatint_mmx(void);
void tile_16to16_nokey_rblend_mmx(void);
void tile_16to16_nokey_gblend_mmx(void);
void tile_16to16_nokey_bblend_mmx(void);
void tile_16to16_nokey_rgblend_mmx(void);
void tile_16to16_nokey_rbblend_mmx(void);
void tile_16to16_nokey_gbblend_mmx(void);
void tile_16to16_nokey_tint_mmx(void);
void tile_16to16_nokey_alpharblend_mmx(void);
void tile_16to16_nokey_alphagblend_mmx(void);
void tile_16to16_nokey_alphabblend_mmx(void);
void tile_16to16_nokey_alphatint_mmx(void);

/* Grey-scale and channel scales (mmx_grey.cpp) */
void draw_16to16_normal_alphagrayscale_mmx(void);
void draw_16to16_nokey_alphagrayscale_mmx(void);
void tile_16to16_nokey_alphagrayscale_mmx(void);
void draw_16to16_normal_alpharscale_mmx(void);
void draw_16to16_nokey_alpharscale_mmx(void);
void tile_16to16_nokey_alpharscale_mmx(void);
void draw_16to16_normal_alphagscale_mmx(void);
void draw_16to16_nokey_alphagscale_mmx(void);
void tile_16to16_nokey_alphagscale_mmx(void);
void draw_16to16_normal_alphabscale_mmx(void);
void draw_16to16_nokey_alphabscale_mmx(void);
void tile_16to16_nokey_alphabscale_mmx(void);
void draw_16to16_normal_alphargscale_mmx(void);
void draw_16to16_nokey_alphargscale_mmx(void);
void tile_16to16_nokey_alphargscale_mmx(void);
void draw_16to16_normal_alpharbscale_mmx(void);
void draw_16to16_nokey_alpharbscale_mmx(void);
void tile_16to16_nokey_alpharbscale_mmx(void);
void draw_16to16_normal_alphagbscale_mmx(void);
void draw_16to16_nokey_alphagbscale_mmx(void);
void tile_16to16_nokey_alphagbscale_mmx(void);

/* ------------------------------------------------------------------ */
/* Fills and colour replacement                                        */
/* ------------------------------------------------------------------ */

/* count pixels from `pixels` set to the low 8, 16 or all 32 bits of colour
 * (nothing for a count below 1); return `pixels`. */
void *memset8_mmx(void *pixels, uint32_t colour, int32_t count);
void *memset16_mmx(void *pixels, uint32_t colour, int32_t count);
void *memset32_mmx(void *pixels, uint32_t colour, int32_t count);
/* Each pixel keeps its alpha byte and takes the low 24 bits of colour. */
void *memset32_alphachn_unchanged_mmx(void *pixels, uint32_t colour, int32_t count);

/* Every pixel of the surface equal to the low 8, 16 or 32 bits of `from`
 * becomes the same bits of `to`.  Nothing happens for a NULL surface, one
 * without pixels or one of another depth. */
void draw_pixels_8to8bits_mmx(__KVZSurface2D__ *s, uint32_t from, uint32_t to);
void draw_pixels_16to16bits_mmx(__KVZSurface2D__ *s, uint32_t from, uint32_t to);
void draw_pixels_32to32bits_mmx(__KVZSurface2D__ *s, uint32_t from, uint32_t to);

#endif /* KVZ_GFX_MMX_H */
