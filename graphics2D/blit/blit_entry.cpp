/*
 * Blit entry points at 1:1 scale (plain, block, tile), fill and clear, and
 * the steps they share with the transformed blits.
 */
#include <string.h>

#include "blit.h"
#include "blit_env.h"
#include "blit_internal.h"
#include "clip_rect.h"
#include "kvz_isa_choice.h"
#if defined(_WIN32)
#include "mmx/mmx.h"
#endif

// The surface fill of each kernel set (blit_fill.cpp).
namespace kvzblit_fill {
// Declared once for each kernel set; fill() below picks between them through KVZ_ISA_CHOSEN.
KVZ_ISA_BOTH(void fill_surface(__KVZSurface2D__ *s, uint32_t color, int keep_alpha);)
}

namespace kvzblit {

// The state that the entry points and the pixel loops share. A loop takes no arguments, so its
// surfaces, geometry, mode and table rows must all stand here before it is called, and one blit
// has to finish before the next one loads its own record.
int32_t x, y, region, flags, alpha, fxmode;
uint32_t fxcolor;
__KVZSurface2D__ *src, *dst;
__KVZRegion__ *pregion;
int32_t clipx0, clipy0, clipx1, clipy1, clipw, cliph;
// src_inc and dst_inc are what is added after the last pixel of a row to reach the first pixel of
// the next, counted in pixels.
int32_t dst_x, dst_y, blt_w, blt_h, src_x, src_y, src_inc, dst_inc;
int32_t x_inc, y_inc;
int32_t blt_flags, blt_variant, blt_alpha, blt_intensity;
int32_t tintR, tintG, tintB;
int32_t angle, size, size_x, size_y, shear_x, shear_y, tfmorder;
int32_t tile_x, tile_y, tile_w, tile_h, tile_sx, tile_sy, tile_lx, tile_ly, tile_mw, tile_mh;
KVZLoopFn draw, scale, rotscale, tile;

// The bases point into the row of one alpha or intensity. The signed tables are entered off their
// start (63 of 128 entries, 255 of 512), so a negative difference can index them directly: a
// 32-bit tint row takes offsets -255 to 256.
const uint8_t *FX_alpha32_tablep = FX_alpha32_table, *FX_alpha32_tablep255 = FX_alpha32_table;
const int16_t *FX_alpha16_tablep = FX_alpha16_table + 63;
const uint8_t *FX_alpha16_tablep0 = FX_alpha16_tableN, *FX_alpha16_tablep255 = FX_alpha16_tableN;
const int16_t *FX_tint32_tablep = FX_tint32_table + 255;
const int8_t *FX_tint16_tablep = FX_tint16_table + 63;

// Filled by position, so the order must follow the members of OpTables. The pointers may be taken
// while the arrays are still empty, because kvz_blit_fill_tables() writes the cells in place.
const OpTables kDrawTables = {
    SOFT_drawloop8.data(),         SOFT_drawloop16.data(),          SOFT_drawloop32.data(),
    SOFT_drawloop_alpha16.data(),  SOFT_drawloop_alpha32.data(),    SOFT_drawloop_alphachn32.data(),
    SOFT_drawloop_alphaalphachn32.data()};
const OpTables kScaleTables = {
    SOFT_scaleloop8.data(),        SOFT_scaleloop16.data(),         SOFT_scaleloop32.data(),
    SOFT_scaleloop_alpha16.data(), SOFT_scaleloop_alpha32.data(),   SOFT_scaleloop_alphachn32.data(),
    SOFT_scaleloop_alphaalphachn32.data()};
const OpTables kRotscaleTables = {
    SOFT_rotscaleloop8.data(),        SOFT_rotscaleloop16.data(),
    SOFT_rotscaleloop32.data(),       SOFT_rotscaleloop_alpha16.data(),
    SOFT_rotscaleloop_alpha32.data(), SOFT_rotscaleloop_alphachn32.data(),
    SOFT_rotscaleloop_alphaalphachn32.data()};
const OpTables kTileTables = {
    SOFT_tileloop8.data(),         SOFT_tileloop16.data(),          SOFT_tileloop32.data(),
    SOFT_tileloop_alpha16.data(),  SOFT_tileloop_alpha32.data(),    SOFT_tileloop_alphachn32.data(),
    SOFT_tileloop_alphaalphachn32.data()};

#if defined(_WIN32)
/* Render type 2 takes the MMX tables (mmx/mmx_blit.cpp), complete with the
 * plain ones where the MMX level has none. */
static inline bool mmx_render() { return rendering2D_type == 2; }
#endif

/* The draw and tile tables of the current render type (the MMX ones
 * filled here, the plain ones where they are read). */
static inline const OpTables &draw_tables()
{
#if defined(_WIN32)
    if (mmx_render()) {
        kvz_mmx_fill_tables();
        return kMmxDrawTables;
    }
#endif
    return kDrawTables;
}
static inline const OpTables &tile_tables()
{
#if defined(_WIN32)
    if (mmx_render()) {
        kvz_mmx_fill_tables();
        return kMmxTileTables;
    }
#endif
    return kTileTables;
}

static inline int imax(int a, int b) { return a > b ? a : b; }
static inline int imin(int a, int b) { return a < b ? a : b; }

// Reads dst, so take_record() must have succeeded first. A mode with d8 set passes at any depth;
// the others need both the screen mode and the destination to be other than 8-bit.
bool fxmode_valid(int m)
{
    const int row = row_of(m);
    if (row < 0 || kBlendModes[row].family == Family::None) return false;
    return kBlendModes[row].d8 || (mode.bpp != 8 && dst->bpp != 8);
}

// Copies the record into the shared state before it checks anything, so the fields are overwritten
// even when it returns false.
bool take_record(const __KVZBlit2D__ *b)
{
    x = b->x;
    y = b->y;
    region = b->region;
    flags = b->flags;
    fxmode = b->fxmode;
    fxcolor = (uint32_t)b->fxcolor;
    alpha = b->alpha;
    src = b->src;
    dst = b->dst;
    if (!src || !dst) return false;
    /* The loops read both surfaces with one pixel size. */
    if (src->bpp != dst->bpp) return false;
    // A negative region means the whole destination surface, which is accepted for other surfaces
    // but not for the ground.
    if (region < 0 && dst == device2D.ground) return false;
    return true;
}

// Brings the record into the ranges that later table indexing relies on. A region past the last
// becomes the last one. Of the four flag bits kept, the low two mirror and the high two choose the
// variant: flags 6 is a vertical mirror (6 & 3 = 2) with variant 1 (6 >> 2), the ghost.
void normalise()
{
    const int max_region = GetMaxREGION();
    if (region < -1) region = -1;
    else if (region >= max_region) region = max_region - 1;
    if (alpha < 0) alpha = 0;
    else if (alpha > 255) alpha = 255;
    flags &= 15;
}

// Sets the clip box from the whole surface, the record's own box or a numbered region, in that
// order of precedence. Needs the region already clamped by normalise(), as it indexes regions[].
// With region -1 pregion keeps its former value, so it may be read only for other regions.
bool clip_box(const __KVZBlit2D__ *b)
{
    if (region == -1) {
        const kvzclip::Box c = kvzclip::surface_box(dst);
        clipx0 = c.x0;
        clipy0 = c.y0;
        clipx1 = c.x1;
        clipy1 = c.y1;
        return true;
    }
    __KVZRegion__ *box;
    if (b->use_clip) {
        // pregion then points into the caller's record and is good only as long as that record is.
        box = const_cast<__KVZRegion__ *>(&b->clip);
    } else {
        if (!RegionExists(region)) {
            pregion = nullptr;
            return false;
        }
        box = &regions[region];
    }
    pregion = box;
    // A region may reach beyond the destination; the intersection keeps the loops inside its
    // pixels.
    const kvzclip::Box c = kvzclip::intersect({box->x0, box->y0, box->x1, box->y1}, kvzclip::surface_box(dst));
    clipx0 = c.x0;
    clipy0 = c.y0;
    clipx1 = c.x1;
    clipy1 = c.y1;
    return true;
}

kvzclip::Box clip_rect() { return {clipx0, clipy0, clipx1, clipy1}; }

// Only the low 16 bits count, so -1 and 65535 both mean an unset coordinate.
static inline bool unset(int v) { return (v & 0xFFFF) == 0xFFFF; }

// A centre set by hand serves one blit: the flag is cleared here, after source_anchor() has read
// it.
void source_centre(__KVZSurface2D__ *s, int *cx, int *cy)
{
    ::source_anchor(s, cx, cy);
    s->center_set = 0;
}

// Splits fxcolor by the depth of the destination, 5-6-5 or 8-8-8, and picks the table row of the
// intensity. At 16 bits 0xF81F gives 31, 0, 31, and intensity 100 puts the base at 100 * 128 + 63
// = 12863.
void prepare_tint(const __KVZBlit2D__ *b, int depth)
{
    blt_intensity = b->fxintensity < 0 ? 0 : b->fxintensity > 255 ? 255 : b->fxintensity;
    if (depth == 16) {
        tintR = (int)((fxcolor >> 11) & 31);
        tintG = (int)((fxcolor >> 5) & 63);
        tintB = (int)(fxcolor & 31);
        FX_tint16_tablep = FX_tint16_table + blt_intensity * 128 + 63;
    } else {
        tintR = (int)((fxcolor >> 16) & 0xFF);
        tintG = (int)((fxcolor >> 8) & 0xFF);
        tintB = (int)(fxcolor & 0xFF);
        FX_tint32_tablep = FX_tint32_table + blt_intensity * 512 + 255;
    }
}

// Points at the rows for alpha and for its complement. Alpha 64 takes row 64 (entry 4096) for one
// side of the mix and row 191 (entry 12224) for the other. Alpha must already be within 0 to 255.
static void set_alpha16()
{
    blt_alpha = alpha;
    FX_alpha16_tablep = FX_alpha16_table + alpha * 128 + 63;
    FX_alpha16_tablep0 = FX_alpha16_tableN + alpha * 64;
    FX_alpha16_tablep255 = FX_alpha16_tableN + (255 - alpha) * 64;
}

static void set_alpha32()
{
    blt_alpha = alpha;
    FX_alpha32_tablep = FX_alpha32_table + alpha * 256;
    FX_alpha32_tablep255 = FX_alpha32_table + (255 - alpha) * 256;
}

// Picks the loop and also prepares the tables and pointers it reads, so it belongs right before
// the call. A cell is row * 3 + variant: row 5 with variant 2 is cell 17. The callers refuse
// variant 3, which would fall into the next row. NULL means that no loop exists for the
// combination.
KVZLoopFn select_loop(const OpTables &T, const __KVZBlit2D__ *b)
{
    // Must come before any cell is read, since the cells are empty until the first blit.
    need_loops();
    const int v = blt_variant;
    if (dst->bpp == 8) {
        if (v == 1) {
            if (fake_ghost_table) update_ghost_table();
            /* An 8-bit graph in a mode of another depth has no ghost table. */
            if (!table_ghost8) return nullptr;
        }
        return T.t8[fxmode * 3 + v];
    }
    ensure_blend_tables(dst->bpp == 16 ? 16 : 32);
    if (dst->bpp == 16) {
        // Ghost drawing has a single cell, in row 0, so the blend mode and alpha have no say in
        // the choice.
        if (v == 1) return T.t16[1];
        // From here on fxmode holds the table row and no longer the mode number of the record.
        const int row = fxmode = fx_row(fxmode);
        KVZLoopFn f;
        if (alpha == 255) {
            f = T.t16[row * 3 + v];
        } else {
            f = T.alpha16[row * 3 + v];
            set_alpha16();
        }
        if (row == fx::tint) prepare_tint(b, 16);
        return f;
    }
    // Unlike at 16 bits, the alpha rows are set before the cell is chosen, so they match the
    // current alpha for ghost and opaque blits too.
    set_alpha32();
    if (v == 1) return (src->alphachannel ? T.chn32 : T.t32)[1];
    const int row = fxmode = fx_row(fxmode);
    const KVZLoopFn *t = alpha == 255 ? (src->alphachannel ? T.chn32 : T.t32)
                                      : (src->alphachannel ? T.achn32 : T.alpha32);
    if (row == fx::tint) prepare_tint(b, 32);
    return t[row * 3 + v];
}

// Both corners are inclusive, and the arguments come as x pair, then y pair. The owner, where
// there is one, gets a copy of the box.
int report_box(__KVZBlit2D__ *b, int x0, int x1, int y0, int y1)
{
    b->drawn = 1;
    b->box.x0 = x0;
    b->box.x1 = x1;
    b->box.y0 = y0;
    b->box.y1 = y1;
    if (b->owner) {
        b->owner->box_x0 = x0;
        b->owner->box_y0 = y0;
        b->owner->box_x1 = x1;
        b->owner->box_y1 = y1;
    }
    return 1;
}

// ground_puting records that the ground has been drawn on; KVZGI2D_ClearScreen() resets it.
int finish(__KVZBlit2D__ *b, int x0, int x1, int y0, int y1)
{
    if (dst == device2D.ground) ground_puting = 1;
    return report_box(b, x0, x1, y0, y1);
}

} // namespace kvzblit

using namespace kvzblit;

// A centre set by hand wins; otherwise control point 0 is used, with half the size standing in for
// each axis left unset. A graph 40 wide whose point 0 is (65535, 12) is anchored at (20, 12). The
// flag is left as it is; source_centre() is the variant that clears it.
void source_anchor(const __KVZSurface2D__ *s, int *cx, int *cy)
{
    if (s->center_set) {
        *cx = s->center_x;
        *cy = s->center_y;
        return;
    }
    const bool have = s->cpoint && s->num_cpoints > 0;
    *cx = have && !unset(s->cpoint[0].x) ? s->cpoint[0].x : s->width / 2;
    *cy = have && !unset(s->cpoint[0].y) ? s->cpoint[0].y : s->height / 2;
}

// Draws the whole graph with its centre at x, y. The order matters: the record is loaded, checked,
// clamped, then clipped, and only then is the geometry derived and the loop chosen.
__attribute__((flatten)) int KVZGI2D_Blit(__KVZBlit2D__ *b)
{
    if (!take_record(b) || !fxmode_valid(fxmode)) return not_drawn(b);
    normalise();
    if (!clip_box(b)) return 0;

    const int w = src->width, h = src->height;
    int cx, cy;
    // The two kinds of centre mirror differently. One set by hand counts as a pixel index, so 10
    // in a width of 40 becomes 29; a control point or the middle counts as a distance and becomes
    // 30.
    if (src->center_set) {
        src->center_set = 0;
        cx = flags & 1 ? (w - 1) - src->center_x : src->center_x;
        cy = flags & 2 ? (h - 1) - src->center_y : src->center_y;
    } else {
        source_centre(src, &cx, &cy);
        if (flags & 1) cx = w - cx;
        if (flags & 2) cy = h - cy;
    }
    // Subtracted in 64 bits, so that extreme positions cannot overflow before clipping.
    const kvzclip::ClippedRect r = kvzclip::clip((int64_t)x - cx, (int64_t)y - cy, w, h, clip_rect());
    if (r.empty()) return not_drawn(b);
    if (r.cut_x || r.cut_y || r.w != w || r.h != h) {
        clipw = (int)clip_rect().width();
        cliph = (int)clip_rect().height();
    }
    dst_x = r.x;
    dst_y = r.y;
    blt_w = r.w;
    blt_h = r.h;
    // Variant 3 has no column in the tables.
    if (flags >= 12) return not_drawn(b);

    const int lx = (int)r.cut_x, ly = (int)r.cut_y;
    // Finds the source pixel that lands on the first visible destination pixel, and the step
    // between rows. With w = 10, blt_w = 6 and lx = 2, the plain case starts at column 2, ends
    // past column 7 and adds 4 to reach column 2 of the next row. Mirrored horizontally it starts
    // at 7, runs left to 2 and adds 16 to reach 7 of the next row.
    switch (flags & 3) {
    case 0: src_x = lx; src_y = ly; src_inc = w - blt_w; break;
    case 1: src_x = (w - 1) - lx; src_y = ly; src_inc = w + blt_w; break;
    case 2: src_x = lx; src_y = (h - 1) - ly; src_inc = -(w + blt_w); break;
    default: src_x = (w - 1) - lx; src_y = (h - 1) - ly; src_inc = blt_w - w; break;
    }
    dst_inc = dst->width - blt_w;
    blt_flags = flags;
    blt_variant = flags >> 2;

    draw = select_loop(draw_tables(), b);
    if (!draw) return not_drawn(b);
    draw();
    return finish(b, dst_x, dst_x + blt_w - 1, dst_y, dst_y + blt_h - 1);
}

// Draws a rectangle of the graph without using its centre. Unlike KVZGI2D_Blit() it sets drawn but
// reports no box.
int KVZGI2D_BlitBlock(__KVZBlit2D__ *b)
{
    const int bx = b->block[0], by = b->block[1], bwid = b->block[2], bhei = b->block[3];
    if (!take_record(b) || bhei < 1 || bwid < 1 || !fxmode_valid(fxmode)) return not_drawn(b);
    normalise();
    if (!clip_box(b)) return 0;
    clipw = (int)clip_rect().width();
    cliph = (int)clip_rect().height();

    const int sw = src->width, sh = src->height;
    // Holds the block to the graph. A negative start becomes 0 with the width unchanged; a block
    // that runs over the far edge is trimmed: start 60 and width 10 in a graph 64 wide leave 4.
    const int bx0 = bx < 0 ? 0 : imin(bx, sw);
    const int by0 = by < 0 ? 0 : imin(by, sh);
    const int bw = (int64_t)bx0 + bwid > sw ? sw - bx0 : imin(bwid, sw);
    const int bh = (int64_t)by0 + bhei > sh ? sh - by0 : imin(bhei, sh);
    /* The block's place is relative to the clip box's top-left corner. */
    const kvzclip::ClippedRect r =
        kvzclip::clip((int64_t)clipx0 + b->x, (int64_t)clipy0 + b->y, bw, bh, clip_rect());
    if (r.empty()) return not_drawn(b);
    dst_x = r.x;
    dst_y = r.y;
    blt_w = r.w;
    blt_h = r.h;
    const int lx = (int)r.cut_x, ly = (int)r.cut_y;
    // With a mirror flag the block is counted in the mirrored picture: start 10 in a width of 64
    // reads from column 53 leftwards.
    src_x = flags & 1 ? sw - 1 - bx0 - lx : bx0 + lx;
    src_y = flags & 2 ? sh - 1 - by0 - ly : by0 + ly;
    switch (flags & 3) {
    case 0: src_inc = sw - blt_w; break;
    case 1: src_inc = sw + blt_w; break;
    case 2: src_inc = -(sw + blt_w); break;
    default: src_inc = blt_w - sw; break;
    }
    dst_inc = dst->width - blt_w;
    if (src_x < 0 || src_x > sw - 1 || src_y < 0 || src_y > sh - 1) return not_drawn(b);
    if (flags >= 12) return not_drawn(b);

    blt_flags = flags;
    blt_variant = flags >> 2;
    draw = select_loop(draw_tables(), b);
    if (!draw) return not_drawn(b);
    b->drawn = 1;
    draw();
    if (dst == device2D.ground) ground_puting = 1;
    return 1;
}

// Covers the clip box with repeats of the graph. It works out the source pixel under the box's
// top-left corner and the length of the first, partial tile; the loop does the rest.
int KVZGI2D_BlitTile(__KVZBlit2D__ *b)
{
    if (!take_record(b)) return not_drawn(b);
    if (dst == device2D.ground && region > 65536) return not_drawn(b);
    if (!fxmode_valid(fxmode)) return not_drawn(b);
    normalise();
    // Tiles have no mirrored or ghost form. The flags left, 0 and 8, become column 0 or 1 of the
    // two-column tables.
    if (flags != 0 && flags != 8) return not_drawn(b);
    flags = flags ? 1 : 0;
    if (!clip_box(b)) return 0;

    int cx, cy;
    source_centre(src, &cx, &cy);

    const kvzclip::Box box = clip_rect();
    if (box.empty()) return not_drawn(b);
    tile_x = clipx0;
    tile_y = clipy0;
    tile_w = (int)box.width();
    tile_h = (int)box.height();

    /* The pattern is anchored at the region's own top-left corner; a part of
     * the region cut off by the destination edge moves it accordingly. */
    int rx = 0, ry = 0;
    if (region != -1) {
        rx = pregion->x0;
        ry = pregion->y0;
    }
    // For a region starting at x0 = -20, x = 5 and cx = 0 give ox = 25, as the first 20 columns of
    // the region are off the surface.
    const int64_t ox = (int64_t)x - cx - imin(rx, 0), oy = (int64_t)y - cy - imin(ry, 0);
    const int w = src->width, h = src->height;
    tile_mw = w;
    tile_mh = h;
    // The remainder of a negative number is negative in C++, hence the second step: -5 in a width
    // of 16 gives 11.
    tile_sx = (int)(((ox % w) + w) % w);
    tile_sy = (int)(((oy % h) + h) % h);
    x = tile_sx;
    y = tile_sy;
    // Pixels up to the end of the first tile, or the whole box if that is smaller: start column 9
    // of 16 leaves 7.
    tile_lx = imin(tile_w, w - tile_sx);
    tile_ly = imin(tile_h, h - tile_sy);

    const int col = flags;
    const OpTables &T = tile_tables();
    need_loops();
    if (dst->bpp == 8) {
        tile = T.t8[fxmode * 2 + col];
    } else {
        const int row = fxmode = fx_row(fxmode);
        blt_alpha = alpha;
        ensure_blend_tables(dst->bpp == 16 ? 16 : 32);
        if (dst->bpp == 16) {
            if (alpha == 255) {
                tile = T.t16[row * 2 + col];
            } else {
                tile = T.alpha16[row * 2 + col];
                FX_alpha16_tablep = FX_alpha16_table + alpha * 128 + 63;
                FX_alpha16_tablep0 = FX_alpha16_tableN + alpha * 64;
                FX_alpha16_tablep255 = FX_alpha16_tableN + (255 - alpha) * 64;
            }
        } else {
            FX_alpha32_tablep = FX_alpha32_table + alpha * 256;
            FX_alpha32_tablep255 = FX_alpha32_table + (255 - alpha) * 256;
            // The tile tables for alpha-channel sources have a single column, so they are indexed
            // by row alone and col plays no part.
            if (src->alphachannel)
                tile = (alpha == 255 ? T.chn32 : T.achn32)[row];
            else
                tile = (alpha == 255 ? T.t32 : T.alpha32)[row * 2 + col];
        }
        if (row == fx::tint) prepare_tint(b, dst->bpp == 16 ? 16 : 32);
    }
    if (!tile) return not_drawn(b);
    b->drawn = 1;
    tile();
    if (dst == device2D.ground) ground_puting = 1;
    return 1;
}

// Fills the whole surface, without regard to any region. On the MMX path keep_alpha matters only
// at 32 bits.
static void fill(__KVZSurface2D__ *s, uint32_t color, int keep_alpha)
{
#if defined(_WIN32)
    if (mmx_render()) {
        const int n = s->num_pixels;
        if (s->bpp == 16) memset16_mmx(s->data, color, n);
        else if (s->bpp == 32 && keep_alpha) memset32_alphachn_unchanged_mmx(s->data, color, n);
        else if (s->bpp == 32) memset32_mmx(s->data, color, n);
        else memset8_mmx(s->data, color, n);
        return;
    }
#endif
    KVZ_ISA_CHOSEN(kvzblit_fill, fill_surface)(s, color, keep_alpha);
}

int KVZGI2D_BlitFill(__KVZSurface2D__ *s, uint32_t color, int keep_alpha)
{
    if (!s) return 0;
    fill(s, color, keep_alpha);
    if (s == device2D.ground) ground_puting = 1;
    return 1;
}

// Resets ground_puting after the fill, so a cleared ground counts as not drawn on. Returns 1 even
// when there is no ground to clear.
int KVZGI2D_ClearScreen(void)
{
    if (device2D.ground) fill(device2D.ground, screen_color, 0);
    ground_puting = 0;
    return 1;
}
