/*
 * Software blitter: entry points, blit state, dispatch tables, blend tables
 * and the transform geometry of scaled, rotated and sheared blits.
 *
 * An entry point validates and clips one blit record, fills the blit state
 * below, picks one loop from a dispatch table (one indexed read) and calls
 * it.  Loops take no arguments: they read the blit state.
 */
#ifndef KVZ_GFX_BLIT_H
#define KVZ_GFX_BLIT_H

#include <stdint.h>

#include <array>

#include "kvz_graphics.h"
#include "blit_modes.h"

/* ------------------------------------------------------------------ */
/* Entry points (device2D slots 19 to 28)                              */
/* ------------------------------------------------------------------ */

int KVZGI2D_Blit(__KVZBlit2D__ *b);
int KVZGI2D_BlitScale(__KVZBlit2D__ *b);
int KVZGI2D_BlitRotate(__KVZBlit2D__ *b);
int KVZGI2D_BlitRotScale(__KVZBlit2D__ *b);
int KVZGI2D_BlitScaleShear(__KVZBlit2D__ *b);
int KVZGI2D_BlitRotScaleShear(__KVZBlit2D__ *b);
int KVZGI2D_BlitTile(__KVZBlit2D__ *b);
int KVZGI2D_BlitBlock(__KVZBlit2D__ *b);
/* Fill every pixel of s with color (keep_alpha at 32 bits keeps each pixel's
 * alpha byte); 0 for a NULL surface, else 1. */
int KVZGI2D_BlitFill(__KVZSurface2D__ *s, uint32_t color, int keep_alpha);
/* Fill the background surface with screen_color and clear ground_puting;
 * returns 1. */
int KVZGI2D_ClearScreen(void);

/* The entry point (device2D's slot) of a transform: rotated when the angle
 * is not 0, scaled when a size is not 100, sheared when a shear is not 0. */
KVZBlitFn choose_transform_blit(int angle, int size_x, int size_y, int shear_x, int shear_y);

/* The point of source s that an unmirrored 1:1 blit puts at the record's
 * position: its one-shot centre when set (left set), else control point 0,
 * unset coordinates being half the size. */
void source_anchor(const __KVZSurface2D__ *s, int *cx, int *cy);

/* Builds the blend tables (and, at 8 bits, the palette, ghost and depth
 * tables) for the depth of `mode`; call when that depth differs from
 * `cur_mode`, then set `cur_mode`. */
void do_tables(void);

/* ------------------------------------------------------------------ */
/* Transform geometry                                                  */
/* ------------------------------------------------------------------ */

void calculate_corners_scale(__KVZSurface2D__ *s, int x, int y, int size_x, int size_y,
                             int flags, __FPoint__ out[2]);
void calculate_corners_rotate(__KVZSurface2D__ *s, int x, int y, int angle, int flags,
                              __FPoint__ out[4]);
void calculate_corners_rotscale(__KVZSurface2D__ *s, int x, int y, int size_x, int size_y,
                                int angle, int tfmorder, int flags, __FPoint__ out[4]);
void calculate_corners_scaleshear(__KVZSurface2D__ *s, int x, int y, int size_x, int size_y,
                                  int shear_x, int shear_y, int tfmorder, int flags,
                                  __FPoint__ out[4]);
/* false (and the corners untouched) for a tfmorder outside 0..5. */
bool calculate_corners_rotscaleshear(__KVZSurface2D__ *s, int x, int y, int size_x, int size_y,
                                     int shear_x, int shear_y, int angle, int tfmorder,
                                     int flags, __FPoint__ out[4]);
/* Four corners clockwise: TL, TR, BR, BL. */
void calculate_corners(__KVZSurface2D__ *s, int x, int y, int size_x, int size_y,
                       int shear_x, int shear_y, int angle, int tfmorder, int flags,
                       __FPoint__ out[4]);
void calculate_graph_bbox(__KVZRegion__ *out, __KVZSurface2D__ *s, int x, int y, int angle,
                          int flags, int size_x, int size_y, int shear_x, int shear_y,
                          int tfmorder);
void sort_corners_rotscale(__Vertex__ v[4], int size_x, int size_y, int angle, int tfmorder,
                           int flags);
void sort_corners_scaleshear(__Vertex__ v[4], int size_x, int size_y, int shear_x, int shear_y,
                             int flags);
void sort_corners_rotscaleshear(__Vertex__ v[4], int size_x, int size_y, int shear_x,
                                int shear_y, int angle, int flags);

/* ------------------------------------------------------------------ */
/* Blit state: what an entry point hands to its loop                   */
/* ------------------------------------------------------------------ */

typedef void (*KVZLoopFn)(void);

namespace kvzblit {

extern int32_t x, y, region, flags, alpha, fxmode;
extern uint32_t fxcolor;
extern __KVZSurface2D__ *src, *dst;
extern __KVZRegion__ *pregion;
extern int32_t clipx0, clipy0, clipx1, clipy1, clipw, cliph;
extern int32_t dst_x, dst_y, blt_w, blt_h, src_x, src_y, src_inc, dst_inc;
extern int32_t x_inc, y_inc;
extern int32_t blt_flags, blt_variant, blt_alpha, blt_intensity;
extern int32_t tintR, tintG, tintB;
extern int32_t angle, size, size_x, size_y, shear_x, shear_y, tfmorder;
extern int32_t tile_x, tile_y, tile_w, tile_h, tile_sx, tile_sy, tile_lx, tile_ly, tile_mw,
    tile_mh;
extern KVZLoopFn draw, scale, rotscale, tile;

extern const uint8_t *FX_alpha32_tablep, *FX_alpha32_tablep255;
extern const int16_t *FX_alpha16_tablep;
extern const uint8_t *FX_alpha16_tablep0, *FX_alpha16_tablep255;
extern const int16_t *FX_tint32_tablep;
extern const int8_t *FX_tint16_tablep;

} // namespace kvzblit

/* ------------------------------------------------------------------ */
/* Blend tables (built by do_tables)                                   */
/* ------------------------------------------------------------------ */

extern uint8_t FX_alpha32_table[256 * 256];
extern uint8_t FX_multiplyblend32_table[256 * 256];
extern uint8_t FX_screenblend32_table[256 * 256];
extern uint8_t FX_compositing32_table[256 * 256];
extern uint8_t FX_additiveblend32_table[512];
extern uint8_t FX_subtractiveblend32_table[512];
extern uint8_t FX_scaleR32_table[256], FX_scaleG32_table[256], FX_scaleB32_table[256];
extern int16_t FX_tint32_table[256 * 512];

extern int16_t FX_alpha16_table[256 * 128];
extern uint8_t FX_alpha16_tableN[256 * 64];
extern int8_t FX_tint16_table[256 * 128];
extern uint8_t FX_additiveblendRB16_table[64];
extern uint8_t FX_additiveblendG16_table[128];
extern uint8_t FX_alphaadditiveblend16_table[512];
extern uint8_t FX_subtractiveblendRB16_table[64];
extern uint8_t FX_subtractiveblendG16_table[128];
extern uint8_t FX_multiplyblendRB16_table[32 * 32];
extern uint8_t FX_multiplyblendG16_table[64 * 64];
extern uint8_t FX_screenblendRB16_table[32 * 32];
extern uint8_t FX_screenblendG16_table[64 * 64];
extern uint8_t FX_scaleRB16_table[65536];
extern uint8_t FX_scaleG16_table[65536];

/* Fill the 16- or 32-bit blend tables (do_tables calls these). */
void build_blend_tables16(void);
void build_blend_tables32(void);
/* Builds the tables of a depth (16 or 32) unless they already are: a graph
 * of that depth drawn in a video mode of another depth needs them too. */
void ensure_blend_tables(int depth);

/* ------------------------------------------------------------------ */
/* Dispatch tables                                                     */
/* ------------------------------------------------------------------ */
/* Draw, scale and rotscale: row * 3 + variant (0 normal, 1 ghost, 2 no key).
 * Tile: row * 2 + column (0 normal, 1 no key); alpha-channel tile tables:
 * row.  The row is the blend mode's place in the list of blit_modes.h
 * (kBlendRows rows, kBlendRows8 at 8 bits).  The NULL cells are those of
 * the dst row, which has no members: the entry points refuse its value
 * before reading a table. */

/* The 28 tables, one X(name, op, depth, class, rows, columns) each: the
 * tables, their declarations and their descriptions are made from this
 * one list. */
#define KVZ_BLIT_TABLES(X) \
    X(SOFT_drawloop8, Draw, 8, Plain, kvzblit::kBlendRows8, 3) \
    X(SOFT_drawloop16, Draw, 16, Plain, kvzblit::kBlendRows, 3) \
    X(SOFT_drawloop32, Draw, 32, Plain, kvzblit::kBlendRows, 3) \
    X(SOFT_drawloop_alpha16, Draw, 16, Alpha, kvzblit::kBlendRows, 3) \
    X(SOFT_drawloop_alpha32, Draw, 32, Alpha, kvzblit::kBlendRows, 3) \
    X(SOFT_drawloop_alphachn32, Draw, 32, Alphachn, kvzblit::kBlendRows, 3) \
    X(SOFT_drawloop_alphaalphachn32, Draw, 32, AlphaAlphachn, kvzblit::kBlendRows, 3) \
    X(SOFT_scaleloop8, Scale, 8, Plain, kvzblit::kBlendRows8, 3) \
    X(SOFT_scaleloop16, Scale, 16, Plain, kvzblit::kBlendRows, 3) \
    X(SOFT_scaleloop32, Scale, 32, Plain, kvzblit::kBlendRows, 3) \
    X(SOFT_scaleloop_alpha16, Scale, 16, Alpha, kvzblit::kBlendRows, 3) \
    X(SOFT_scaleloop_alpha32, Scale, 32, Alpha, kvzblit::kBlendRows, 3) \
    X(SOFT_scaleloop_alphachn32, Scale, 32, Alphachn, kvzblit::kBlendRows, 3) \
    X(SOFT_scaleloop_alphaalphachn32, Scale, 32, AlphaAlphachn, kvzblit::kBlendRows, 3) \
    X(SOFT_rotscaleloop8, Rotscale, 8, Plain, kvzblit::kBlendRows8, 3) \
    X(SOFT_rotscaleloop16, Rotscale, 16, Plain, kvzblit::kBlendRows, 3) \
    X(SOFT_rotscaleloop32, Rotscale, 32, Plain, kvzblit::kBlendRows, 3) \
    X(SOFT_rotscaleloop_alpha16, Rotscale, 16, Alpha, kvzblit::kBlendRows, 3) \
    X(SOFT_rotscaleloop_alpha32, Rotscale, 32, Alpha, kvzblit::kBlendRows, 3) \
    X(SOFT_rotscaleloop_alphachn32, Rotscale, 32, Alphachn, kvzblit::kBlendRows, 3) \
    X(SOFT_rotscaleloop_alphaalphachn32, Rotscale, 32, AlphaAlphachn, kvzblit::kBlendRows, 3) \
    X(SOFT_tileloop8, Tile, 8, Plain, kvzblit::kBlendRows8, 2) \
    X(SOFT_tileloop16, Tile, 16, Plain, kvzblit::kBlendRows, 2) \
    X(SOFT_tileloop32, Tile, 32, Plain, kvzblit::kBlendRows, 2) \
    X(SOFT_tileloop_alpha16, Tile, 16, Alpha, kvzblit::kBlendRows, 2) \
    X(SOFT_tileloop_alpha32, Tile, 32, Alpha, kvzblit::kBlendRows, 2) \
    X(SOFT_tileloop_alphachn32, Tile, 32, Alphachn, kvzblit::kBlendRows, 1) \
    X(SOFT_tileloop_alphaalphachn32, Tile, 32, AlphaAlphachn, kvzblit::kBlendRows, 1)

/* The tables hold the loops of the kernel set the processor probe chooses
 * (include/kvz_isa.h), so they are filled when the probe is first asked:
 * at the first blit, not as the module loads.  Filled once, they do not
 * change. */
#define KVZ_BLIT_TABLE_DECLARE(name, O, D, C, R, N) extern std::array<KVZLoopFn, R * N> name;
KVZ_BLIT_TABLES(KVZ_BLIT_TABLE_DECLARE)
#undef KVZ_BLIT_TABLE_DECLARE
/* Fills the tables, once (later calls return at once); the entry points
 * call it before they read a table, tests and tools that read the tables
 * before any blit call it first. */
void kvz_blit_fill_tables(void);

/* Description of the 28 tables, for tests and tools. */
struct KVZBlitTableInfo {
    const char *name;
    int op;        /* 0 draw, 1 scale, 2 rotscale, 3 tile */
    int depth;     /* 8, 16, 32 */
    int cls;       /* 0 plain, 1 global alpha, 2 alpha channel, 3 both */
    int rows, cols;
    const KVZLoopFn *cells;
};
extern const KVZBlitTableInfo kvz_blit_tables[28];
/* Name of the member in a cell ("" in the dst row, the empty one), from the
 * selection rules, not from the loop the cell holds. */
const char *kvz_blit_cell_member(int table, int index, char *buf, int len);
/* Number of distinct members the tables name. */
int kvz_blit_member_count(void);

#endif /* KVZ_GFX_BLIT_H */
