// Palettes and colour tables: the 8-bit palette and what derives from it
// (nearest-colour search, forced-palette remap, the 50 % "ghost" mix table,
// the tables that widen palette and RGB565 pixels), and the colour packers
// of the 16- and 32-bit modes.
#include "palette.h"

#include <cstdlib>
#include <cstring>

#include "module_host.h"
#include "video_backend.h"
#include "videomodes.h"

// The layers below redeclare what this file defines (their *_env.h): each
// is included so that the compiler holds its declarations to the
// definitions here.
#include "blit/blit_env.h"
#include "graphlib/graphlib_env.h"
#include "screen/screen_env.h"

// Keeps the 8-bit palette with the tables built from its entries, and converts colours between
// RGB, RGB565 and 32-bit pixels. do_palette_tables runs at a depth change: at 8 bits it makes the
// palette, then the ghost block that reads it, then the depth tables, and ends with
// VID_UpdatePalette, which fills those tables and reaches the display. Later edits write palette
// in place and raise flags through palette_changed; the tables stay as they were until their
// update functions run. All of this is plain global state without locks, the ghost search's
// scratch data included.
__KVZPalette2D__ *palette = nullptr, *tmppalette = nullptr, *fadepalette = nullptr;
// palette_changed raises palette_update and fake_ghost_table together. update_ghost_table lowers
// fake_ghost_table once the mixes match the palette again.
uint8_t palette_update = 0, fake_ghost_table = 0, force_sys_fnt = 0;
uint8_t palette_loaded = 0, palette_forced = 0;
int32_t palette_crc = 0;
uint8_t *table_ghost8 = nullptr;
// After create_depth_tables the two palette tables exist at 8 bits and the RGB565 one at 16; at 32
// bits all three are null, so test a table before reading it.
uint16_t *table_color8to16 = nullptr;
uint32_t *table_color8to32 = nullptr;
uint32_t *table_color16to32 = nullptr;

namespace {
// Index in the forced palette to index in the current one (entry 0 is 0).
uint8_t table_force[256];
}  // namespace

// Sixteen rows of sixteen, so an index is row * 16 + column. Some colours occur twice: {252,0,0}
// is both 22 and 229, and black is both 0 and 240. The 768-byte copies take an entry as three
// one-byte components, 256 * 3.
const __KVZPalette2D__ default_palette[256] = {
    {0,0,0}, {16,16,16}, {32,32,32}, {48,48,48}, {64,64,64}, {84,84,84}, {100,100,100}, {116,116,116}, {132,132,132}, {148,148,148}, {168,168,168}, {184,184,184}, {200,200,200}, {216,216,216}, {232,232,232}, {252,252,252},
    {40,0,0}, {72,0,0}, {108,0,0}, {144,0,0}, {180,0,0}, {216,0,0}, {252,0,0}, {252,32,0}, {252,64,0}, {252,96,0}, {252,128,0}, {252,160,0}, {252,180,56}, {252,200,112}, {252,220,168}, {252,240,224},
    {0,40,0}, {0,60,0}, {0,84,0}, {0,108,0}, {0,132,0}, {0,156,0}, {0,180,0}, {0,204,0}, {0,228,0}, {0,252,0}, {48,252,32}, {96,252,64}, {144,252,96}, {192,252,132}, {216,252,176}, {240,252,220},
    {0,0,40}, {0,0,72}, {0,0,104}, {0,0,140}, {0,0,172}, {0,0,208}, {0,0,252}, {0,48,252}, {0,100,252}, {0,148,252}, {0,200,252}, {0,252,252}, {56,252,252}, {112,252,252}, {168,252,252}, {224,252,252},
    {28,28,0}, {52,52,0}, {76,76,0}, {100,100,0}, {124,124,0}, {152,152,0}, {176,176,0}, {200,200,0}, {224,224,0}, {252,252,0}, {252,252,36}, {252,252,72}, {252,252,108}, {252,252,144}, {252,252,180}, {252,252,220},
    {28,0,28}, {52,0,52}, {76,0,76}, {100,0,100}, {124,0,124}, {152,0,152}, {176,0,176}, {200,0,200}, {224,0,224}, {252,0,252}, {252,36,252}, {252,72,252}, {252,112,252}, {252,148,252}, {252,184,252}, {252,224,252},
    {0,20,20}, {0,40,40}, {0,60,60}, {0,80,80}, {0,104,100}, {0,124,120}, {0,144,144}, {0,164,164}, {0,188,184}, {0,208,204}, {0,228,224}, {0,252,248}, {44,252,248}, {92,252,248}, {140,252,248}, {188,252,248},
    {24,14,0}, {44,24,0}, {64,36,0}, {84,48,0}, {108,60,0}, {128,72,0}, {148,84,0}, {168,96,0}, {192,112,0}, {196,128,28}, {204,144,60}, {212,160,92}, {216,180,120}, {224,196,152}, {232,212,184}, {240,232,216},
    {24,12,12}, {40,20,20}, {60,32,32}, {80,44,44}, {96,52,52}, {116,64,64}, {136,72,72}, {156,88,88}, {176,104,104}, {196,120,120}, {216,136,136}, {240,152,152}, {240,168,168}, {244,188,188}, {244,204,204}, {248,224,224},
    {24,20,12}, {44,36,24}, {68,52,36}, {88,72,48}, {112,88,60}, {132,104,72}, {156,124,88}, {172,140,100}, {188,156,112}, {204,176,124}, {220,192,136}, {240,212,152}, {240,216,168}, {244,224,188}, {244,232,204}, {248,240,224},
    {32,8,0}, {60,16,0}, {88,28,0}, {120,36,0}, {148,48,0}, {176,56,0}, {208,68,0}, {216,88,0}, {224,112,0}, {232,136,0}, {240,160,0}, {252,184,0}, {252,200,56}, {252,216,112}, {252,232,168}, {252,252,224},
    {20,12,12}, {36,24,24}, {56,36,36}, {72,48,48}, {92,64,64}, {108,76,76}, {128,88,88}, {144,100,100}, {164,116,116}, {172,132,132}, {184,148,148}, {192,164,164}, {204,180,180}, {212,196,196}, {224,212,212}, {236,232,232},
    {12,20,12}, {24,36,24}, {36,56,36}, {48,72,48}, {64,92,64}, {76,108,76}, {88,128,88}, {100,144,100}, {116,164,116}, {132,172,132}, {148,184,148}, {164,192,164}, {180,204,180}, {196,212,196}, {212,224,212}, {232,236,232},
    {12,12,16}, {24,24,32}, {36,36,48}, {48,48,64}, {64,64,80}, {76,76,96}, {88,88,112}, {100,100,128}, {116,116,148}, {132,132,160}, {148,148,172}, {164,164,184}, {180,180,196}, {196,196,208}, {212,212,220}, {232,232,236},
    {40,0,0}, {80,0,0}, {124,0,0}, {164,0,0}, {208,0,0}, {252,0,0}, {252,40,0}, {252,84,0}, {252,124,0}, {252,168,0}, {252,208,0}, {252,252,0}, {252,252,44}, {252,252,92}, {252,252,140}, {252,252,188},
    {0,0,0}, {0,0,88}, {0,0,128}, {0,0,168}, {0,0,208}, {0,0,248}, {40,0,248}, {84,0,248}, {124,0,248}, {168,0,248}, {208,0,248}, {252,0,252}, {252,52,252}, {252,108,252}, {252,164,252}, {252,220,252}
};

// ---------------------------------------------------------------------
// Palette life
// ---------------------------------------------------------------------
bool create_palette() {
    // The pointers are overwritten without a free, so the old buffers must be gone before this is
    // called.
    palette = (__KVZPalette2D__ *)malloc(768);
    tmppalette = (__KVZPalette2D__ *)malloc(768);
    fadepalette = (__KVZPalette2D__ *)malloc(768);
    // One test covers a partial failure, because free accepts the null pointers among the three.
    if (!palette || !tmppalette || !fadepalette) {
        delete_palette();
        return false;
    }
    // Must come before the two copies, which take their content from palette.
    load_default_palette();
    memcpy(fadepalette, palette, 768);
    memcpy(tmppalette, palette, 768);
    return true;
}

void delete_palette() {
    free(palette);
    free(tmppalette);
    free(fadepalette);
    // The nulls matter: other functions here test palette to learn whether there is one.
    palette = tmppalette = fadepalette = nullptr;
}

// Raises no change flag and rebuilds no table, so a caller that reloads a palette in use has to
// see to both.
void load_default_palette() {
    if (palette) memcpy(palette, default_palette, 768);
}

// ---------------------------------------------------------------------
// Ghost table: row a, column b = the entry nearest to the 50 % mix of a and
// b.  The search walks a colour-cube index of the palette (8 x 8 x 8 cells
// by the top three bits of each component) and falls back to a scan.
// ---------------------------------------------------------------------
namespace {

constexpr size_t kGhostMixBytes = 65536;
// 65536 mix bytes plus 64 * 64 four-byte squares make 81920 bytes. The squares start at a multiple
// of four, so they are aligned inside the malloc block.
constexpr size_t kGhostBlockBytes = kGhostMixBytes + 64 * 64 * sizeof(int32_t);

// A palette entry copied into the cube index. Nodes live in GhostSearch::nodes and are linked by
// cell, so nothing is freed one by one.
struct GhostNode {
    uint8_t r, g, b;
    uint8_t index;
    GhostNode *next;
};

// Scratch state of the nearest-mix search. The cells last for a whole table build, while the rows,
// best, count and result are set anew for each pair of colours.
struct GhostSearch {
    GhostNode nodes[256];
    GhostNode *cells[512];
    const int32_t *tr, *tg, *tb;  // rows of the squared-difference table
    int32_t best;
    // Counts the entries looked at, not the improvements; make_ghost_table widens its search while
    // this is low.
    int32_t count;
    int32_t result;
};

GhostSearch ghost;

// Valid only while table_ghost8 is allocated, as the squares share its block.
int32_t *ghost_squares() { return (int32_t *)(table_ghost8 + kGhostMixBytes); }

// Adds one cell to the running search without resetting best or count, so calls accumulate.
// Distances are in six-bit steps: for a mix red of 10 and an entry red of 48, 48 >> 2 is 12 and
// tr[12] is 4. On a tie the entry met first stays.
void make_ghost_cube(int cell) {
    for (GhostNode *n = ghost.cells[cell]; n; n = n->next) {
        ghost.count++;
        int32_t d = ghost.tr[n->r >> 2] + ghost.tg[n->g >> 2] + ghost.tb[n->b >> 2];
        if (d < ghost.best) {
            ghost.best = d;
            ghost.result = n->index;
        }
    }
}

// Last resort when the cells gave no candidate. It tests the 128 even indices, so it trades some
// accuracy for speed.
void make_ghost_slow() {
    ghost.best = 0x10000;
    for (int k = 0; k < 256; k += 2) {
        int32_t d = ghost.tr[palette[k].r >> 2] + ghost.tg[palette[k].g >> 2] + ghost.tb[palette[k].b >> 2];
        if (d < ghost.best) {
            ghost.best = d;
            ghost.result = k;
        }
    }
}

// Each argument must be 0 to 7, which gives 0 to 511; (7, 0, 3) gives 451.
inline int cell_of(int r, int g, int b) { return r * 64 + g * 8 + b; }

}  // namespace

// Needs a palette. The nodes hold copies of its components, so the index must be rebuilt after a
// palette edit and before make_ghost_table.
void init_ghost_table() {
    // Clears the old heads first; otherwise the new chains would run on into links of the previous
    // build.
    memset(ghost.cells, 0, sizeof ghost.cells);
    for (int i = 0; i < 256; i++) {
        GhostNode *n = &ghost.nodes[i];
        n->r = palette[i].r;
        n->g = palette[i].g;
        n->b = palette[i].b;
        n->index = (uint8_t)i;
        int cell = cell_of(n->r >> 5, n->g >> 5, n->b >> 5);
        // Pushing at the head makes each chain run from high index to low, so the higher index
        // wins a tie within a cell.
        n->next = ghost.cells[cell];
        ghost.cells[cell] = n;
    }
}

// Visits each unordered pair once, 32640 in all. The diagonal is left alone, as create_ghost_table
// sets it.
void make_ghost_table() {
    const int32_t *sq = ghost_squares();
    for (int i = 255; i >= 1; i--) {
        for (int j = 0; j < i; j++) {
            // Mixes in six bits, the scale of the squares table: 252 and 100 become 63 and 25, and
            // 88 >> 1 gives 44.
            int t_r = ((palette[i].r >> 2) + (palette[j].r >> 2)) >> 1;
            int t_g = ((palette[i].g >> 2) + (palette[j].g >> 2)) >> 1;
            int t_b = ((palette[i].b >> 2) + (palette[j].b >> 2)) >> 1;
            // Row t_r holds (t_r - b) squared for b from 0 to 63, which leaves three lookups and
            // two additions per candidate.
            ghost.tr = sq + t_r * 64;
            ghost.tg = sq + t_g * 64;
            ghost.tb = sq + t_b * 64;
            // Larger than any real distance, at most 3 * 63 * 63 = 11907, so the first candidate
            // is accepted and an unchanged value means none was found.
            ghost.best = 0x10000;
            ghost.count = 0;
            ghost.result = 0;
            // A six-bit value shifted by 3 gives the same top three bits as an eight-bit one
            // shifted by 5: 44 >> 3 and 176 >> 5 are both 5.
            int cr = t_r >> 3, cg = t_g >> 3, cb = t_b >> 3;
            make_ghost_cube(cell_of(cr, cg, cb));
            // With fewer than two entries in its own cell, the search takes in the six cells that
            // share a face, skipping those outside the cube.
            if (ghost.count < 2) {
                if (cr > 0) make_ghost_cube(cell_of(cr - 1, cg, cb));
                if (cr < 7) make_ghost_cube(cell_of(cr + 1, cg, cb));
                if (cg > 0) make_ghost_cube(cell_of(cr, cg - 1, cb));
                if (cg < 7) make_ghost_cube(cell_of(cr, cg + 1, cb));
                if (cb > 0) make_ghost_cube(cell_of(cr, cg, cb - 1));
                if (cb < 7) make_ghost_cube(cell_of(cr, cg, cb + 1));
                if (ghost.count < 3) {
                    // Picks one neighbour per axis, the lower one except at 0, where it is 1, so
                    // the diagonal cells stay within the cube.
                    int er = cr > 0 ? cr - 1 : cr + 1;
                    int eg = cg > 0 ? cg - 1 : cg + 1;
                    int eb = cb > 0 ? cb - 1 : cb + 1;
                    make_ghost_cube(cell_of(er, eg, cb));
                    make_ghost_cube(cell_of(er, cg, eb));
                    make_ghost_cube(cell_of(cr, eg, eb));
                    if (ghost.best == 0x10000) make_ghost_slow();
                }
            }
            // The mix does not depend on the order of the two colours, so one search fills both
            // halves.
            table_ghost8[i * 256 + j] = (uint8_t)ghost.result;
            table_ghost8[j * 256 + i] = (uint8_t)ghost.result;
        }
    }
}

// Without a table or a palette this returns with fake_ghost_table unchanged. The cube index must
// be built before the table, which searches through it.
void update_ghost_table() {
    if (!table_ghost8 || !palette) return;
    init_ghost_table();
    make_ghost_table();
    fake_ghost_table = 0;
}

bool create_ghost_table() {
    // Success without a table: other depths have no use for one.
    if (mode.bpp != 8) return true;
    table_ghost8 = (uint8_t *)malloc(kGhostBlockBytes);
    if (!table_ghost8) return false;
    // A colour mixed with itself is itself, and make_ghost_table does not write these entries.
    for (int i = 0; i < 256; i++) table_ghost8[i * 256 + i] = (uint8_t)i;
    int32_t *sq = ghost_squares();
    // The squares must be ready before update_ghost_table, whose search reads them. The palette
    // must exist too, or the mixes would stay as malloc left them.
    for (int a = 0; a < 64; a++)
        for (int b = 0; b < 64; b++) sq[a * 64 + b] = (a - b) * (a - b);
    update_ghost_table();
    return true;
}

void delete_ghost_table() {
    free(table_ghost8);
    table_ghost8 = nullptr;
}

// ---------------------------------------------------------------------
// Depth tables
// ---------------------------------------------------------------------
bool create_depth_tables() {
    // Dropping the old tables first lets this run at each depth change without a leak, and clears
    // those of the previous depth.
    delete_depth_tables();
    if (mode.bpp == 8) {
        // Zeroed memory makes each index black until update_depth_tables fills the tables from a
        // palette.
        table_color8to16 = (uint16_t *)calloc(256, sizeof(uint16_t));
        table_color8to32 = (uint32_t *)calloc(256, sizeof(uint32_t));
        if (!table_color8to16 || !table_color8to32) {
            delete_depth_tables();
            return false;
        }
    } else if (mode.bpp == 16) {
        table_color16to32 = (uint32_t *)malloc(65536 * sizeof(uint32_t));
        if (!table_color16to32) return false;
        // Widens by shifting, with the low bits left at 0, so white 0xFFFF becomes 0xF8FCF8 and
        // not 0xFFFFFF.
        for (uint32_t c = 0; c < 65536; c++)
            table_color16to32[c] = ((c & 0xF800) << 8) | ((c & 0x07E0) << 5) | ((c << 3) & 0xFF);
    }
    return true;
}

void delete_depth_tables() {
    free(table_color8to16);
    free(table_color8to32);
    free(table_color16to32);
    table_color8to16 = nullptr;
    table_color8to32 = nullptr;
    table_color16to32 = nullptr;
}

// Both palette tables are filled, whatever the desktop depth: the output
// buffer's depth is the one the window got, which need not be the
// desktop's, and a table left unfilled would widen garbage.
void update_depth_tables(const __KVZPalette2D__ *p) {
    if (!p) return;
    for (int i = 0; i < 256; i++) {
        // Each table is tested on its own, so this can run at a depth that has neither. Entry
        // {252,128,0} becomes 0xFC00 here and 0xFC8000 in the 32-bit table.
        if (table_color8to16)
            table_color8to16[i] = (uint16_t)(((p[i].r >> 3) << 11) | ((p[i].g >> 2) << 5) | (p[i].b >> 3));
        if (table_color8to32) table_color8to32[i] = ((uint32_t)p[i].r << 16) | ((uint32_t)p[i].g << 8) | p[i].b;
    }
}

// A new palette: the depth tables take it, the fade starts from it, and
// the display is given it.
bool VID_UpdatePalette(const __KVZPalette2D__ *p) {
    if (!p) return false;
    update_depth_tables(p);
    // The caller may pass fadepalette itself, and memcpy must not be given overlapping buffers.
    // The ghost table is not rebuilt here.
    if (fadepalette && fadepalette != p) memcpy(fadepalette, p, 768);
    return vid_device.SetPalette(p);
}

void do_palette_tables() {
    if (mode.bpp == 8) {
        // Staying at 8 bits keeps the current palette and its tables, edits included; creating
        // them again would bring back the default colours.
        if (cur_mode == 8 && palette) return;
        if (!create_palette()) {
            gfx_fatal("ENGINE 2D: Error to Create PALETTE table");
            return;
        }
        // Comes after create_palette, since building the mixes reads the palette.
        if (!create_ghost_table()) {
            gfx_fatal("ENGINE 2D: Error to Create GHOST table");
            return;
        }
        if (!create_depth_tables()) {
            gfx_fatal("ENGINE 2D: Error to Create DEPTH table");
            return;
        }
        // Last, because it fills the depth tables that were just allocated.
        VID_UpdatePalette(palette);
    } else if (mode.bpp == 16 || mode.bpp == 32) {
        // cur_mode is read as the depth being left. Only the palette and ghost block are dropped
        // here; create_depth_tables replaces the depth tables itself.
        if (cur_mode == 8) {
            delete_palette();
            delete_ghost_table();
        }
        if (!create_depth_tables()) gfx_fatal("ENGINE 2D: Error to Create DEPTH table");
    }
}

// ---------------------------------------------------------------------
// Colour search and palette edits
// ---------------------------------------------------------------------
void palette_changed(SystemFont font) {
    palette_update = 1;
    fake_ghost_table = 1;
    // keep leaves a flag raised by an earlier recolour as it is.
    if (font == SystemFont::recolour) force_sys_fnt = 1;
}

void set_color(uint32_t index, int r, int g, int b) {
    if (!palette) return;
    // The index wraps, so 256 edits entry 0.
    __KVZPalette2D__ &e = palette[index & 255];
    // Components are on a 0 to 63 scale and wrap rather than clamp: 63 gives 252, 64 gives 0 and
    // -5 gives 20.
    e.r = (uint8_t)((abs(r) & 63) * 4);
    e.g = (uint8_t)((abs(g) & 63) * 4);
    e.b = (uint8_t)((abs(b) & 63) * 4);
    palette_changed(SystemFont::recolour);
}

// Takes components on the 0 to 63 scale of set_color and compares sums of absolute differences.
// Returns 0 without a palette, otherwise 1 to 254.
int find_color(int r, int g, int b) {
    if (!palette) return 0;
    int tr = (abs(r) * 4) & 255, tg = (abs(g) * 4) & 255, tb = (abs(b) * 4) & 255;
    // 999 is above the largest possible distance, 3 * 255 = 765, so the first entry tested is
    // taken.
    int best = 999, found = 1;
    // Entries 0 and 255 are not offered as matches. On a tie the lower index wins: with the
    // default palette (63, 0, 0) finds 22, not 229.
    for (int i = 1; i < 255; i++) {
        int d = abs(tr - palette[i].r) + abs(tg - palette[i].g) + abs(tb - palette[i].b);
        if (d < best) {
            best = d;
            found = i;
        }
    }
    return found;
}

int init_force_palette(__KVZPalette2D__ *p) {
    if (!p) return 0;
    table_force[0] = 0;
    // The matches refer to the palette as it is now, so the map must be made again after that
    // changes. Without a palette each entry maps to 0.
    for (int i = 1; i < 256; i++) table_force[i] = (uint8_t)find_color(p[i].r, p[i].g, p[i].b);
    return 1;
}

// Remaps in place, one byte per pixel, without checking the surface's depth. A second call would
// remap pixels that are already remapped.
void ForceSurface(__KVZSurface2D__ *s) {
    if (!s || !s->data) return;
    uint8_t *px = (uint8_t *)s->data;
    for (int32_t i = 0; i < s->num_pixels; i++) px[i] = table_force[px[i]];
}

// Hands out the live buffer, not a copy. Writes through it raise no change flag, and the pointer
// dies with delete_palette.
int get_palette(__KVZPalette2D__ **out) {
    if (!out || !palette) return 0;
    *out = palette;
    return 1;
}

int set_palette(__KVZPalette2D__ *p) {
    if (!p || !palette) return 0;
    // memmove, as p may be the very buffer that get_palette handed out.
    memmove(palette, p, 768);
    palette_changed(SystemFont::keep);
    return 1;
}

// The caller provides room for 256 entries, 768 bytes.
int copy_palette(__KVZPalette2D__ *p) {
    if (!p || !palette) return 0;
    memmove(p, palette, 768);
    return 1;
}

// ---------------------------------------------------------------------
// Colour packers and unpackers
// ---------------------------------------------------------------------
namespace {
inline uint32_t clamp255(int v) { return v < 0 ? 0u : v > 255 ? 255u : (uint32_t)v; }
// Does not mask its inputs: a component above 255 would spill into the next field, hence the
// clamping in the public packers.
inline uint32_t pack565(uint32_t r, uint32_t g, uint32_t b) { return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3); }
inline uint32_t pack888(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }
}  // namespace

uint32_t set_rgb_16bits(int r, int g, int b) { return pack565(clamp255(r), clamp255(g), clamp255(b)); }
uint32_t set_rgbx_16bits(int r, int g, int b) { return set_rgb_16bits(r, g, b); }
// RGB565 has no bits for alpha, so a is ignored.
uint32_t set_rgba_16bits(int r, int g, int b, int a) { return set_rgb_16bits(r, g, b); }
uint32_t set_rgb_32bits(int r, int g, int b) { return pack888(clamp255(r), clamp255(g), clamp255(b)); }
// Sets the top byte to 255, where set_rgb_32bits leaves it 0.
uint32_t set_rgbx_32bits(int r, int g, int b) { return 0xFF000000u | set_rgb_32bits(r, g, b); }
uint32_t set_rgba_32bits(int r, int g, int b, int a) { return (clamp255(a) << 24) | set_rgb_32bits(r, g, b); }

// Null outputs are skipped. c must fit in 16 bits, because red is not masked. The low bits are
// lost: 0xFC00 gives 248, 128, 0.
void get_rgb_16bits(uint32_t c, int *r, int *g, int *b) {
    if (r) *r = (int)((c >> 11) * 8);
    if (g) *g = (int)((c >> 3) & 0xFC);
    if (b) *b = (int)((c * 8) & 0xFF);
}
// Leaves *a untouched, so a caller that reads it must set it beforehand.
void get_rgba_16bits(uint32_t c, int *r, int *g, int *b, int *a) { get_rgb_16bits(c, r, g, b); }
void get_rgb_32bits(uint32_t c, int *r, int *g, int *b) {
    if (r) *r = (int)((c >> 16) & 255);
    if (g) *g = (int)((c >> 8) & 255);
    if (b) *b = (int)(c & 255);
}
void get_rgba_32bits(uint32_t c, int *r, int *g, int *b, int *a) {
    get_rgb_32bits(c, r, g, b);
    if (a) *a = (int)(c >> 24);
}

// ---------------------------------------------------------------------
// Screen colour.  The colour carries the depth it was last expressed in
// (screen_color_bpp) and its RGB triple.  A change to 16 or 32 bits
// converts it from that depth: an 8-bit colour from its triple, a 16-bit
// one by widening its fields (the low bits of each channel stay 0), a
// 32-bit one by narrowing its bytes; the triple then holds what the new
// format keeps.  An 8-bit mode leaves the carried colour as it is, but
// the screen needs a palette index: screen_color is then the colour's own
// index when it was given in 8 bits, else the nearest palette entry (0
// stays 0, the plain clear), so a later change of depth goes on from the
// carried colour.
// ---------------------------------------------------------------------
uint32_t screen_color = 0;
int32_t screen_color_bpp = 8;
uint8_t screen_color_rgb[3] = {0, 0, 0};
namespace {
uint8_t screen_color_has_rgb = 0;  // the colour was given as RGB
// Kept apart from screen_color because an 8-bit mode may put a palette index there, while the
// carried colour has to survive for the next depth change.
uint32_t screen_color_given = 0;   // the carried colour, in its own depth
}  // namespace

void screen_color_set_pixel(uint32_t value, int bpp) {
    int r = 0, g = 0, b = 0;
    if (bpp == 8) {
        // Without a palette the triple stays black, though the index itself is still recorded.
        if (palette) {
            r = palette[value & 255].r;
            g = palette[value & 255].g;
            b = palette[value & 255].b;
        }
        value &= 255;
    } else if (bpp == 16) {
        value &= 0xFFFF;
        get_rgb_16bits(value, &r, &g, &b);
    } else {
        // Any depth other than 8 or 16 is taken as 32 bits; the top byte stays in the value but
        // not in the triple.
        get_rgb_32bits(value, &r, &g, &b);
    }
    screen_color_rgb[0] = (uint8_t)r;
    screen_color_rgb[1] = (uint8_t)g;
    screen_color_rgb[2] = (uint8_t)b;
    screen_color_has_rgb = 0;
    screen_color_given = value;
    screen_color = value;
    screen_color_bpp = bpp;
}

void screen_color_set_rgb(int r, int g, int b) {
    uint32_t cr = clamp255(r), cg = clamp255(g), cb = clamp255(b);
    screen_color_rgb[0] = (uint8_t)cr;
    screen_color_rgb[1] = (uint8_t)cg;
    screen_color_rgb[2] = (uint8_t)cb;
    screen_color_has_rgb = 1;
    uint32_t v;
    // find_color wants 0 to 63, hence the shifts. Black is handled apart because find_color cannot
    // return 0 while a palette exists.
    if (mode.bpp == 8) v = (cr | cg | cb) ? (uint32_t)find_color(cr >> 2, cg >> 2, cb >> 2) : 0;
    else if (mode.bpp == 16) v = pack565(cr, cg, cb);
    else v = pack888(cr, cg, cb);
    screen_color_given = v;
    screen_color = v;
    screen_color_bpp = mode.bpp;
}

void set_screen_color() {
    if (mode.bpp == 8) {
        // Writes screen_color alone; the carried value, its depth and its triple stay as they are.
        if (screen_color_bpp == 8 || screen_color_given == 0) screen_color = screen_color_given;
        else screen_color = palette ? (uint32_t)find_color(screen_color_rgb[0] >> 2, screen_color_rgb[1] >> 2, screen_color_rgb[2] >> 2) : 0;
        return;
    }
    if (screen_color_bpp == mode.bpp) {
        // Not redundant: an 8-bit mode in between may have left a palette index in screen_color.
        screen_color = screen_color_given;
        return;
    }
    const uint32_t c = screen_color_given;
    int r = screen_color_rgb[0], g = screen_color_rgb[1], b = screen_color_rgb[2];
    uint32_t v;
    if (mode.bpp == 16) {
        // A 32-bit colour is read from its own bytes; an 8-bit one uses the triple loaded above.
        if (screen_color_bpp == 32) get_rgb_32bits(c, &r, &g, &b);
        v = pack565((uint32_t)r, (uint32_t)g, (uint32_t)b);
        // Reads back what RGB565 kept, so a red of 252 is 248 in the triple from here on.
        get_rgb_16bits(v, &r, &g, &b);
    } else if (screen_color_bpp == 16) {
        // The same widening as table_color16to32, done directly: 0xFC00 becomes 0xF88000.
        v = (c & 0xF800) << 8 | (c & 0x07E0) << 5 | ((c << 3) & 0xFF);
        get_rgb_32bits(v, &r, &g, &b);
    } else {
        v = pack888((uint32_t)r, (uint32_t)g, (uint32_t)b);
    }
    screen_color_rgb[0] = (uint8_t)r;
    screen_color_rgb[1] = (uint8_t)g;
    screen_color_rgb[2] = (uint8_t)b;
    // The converted value replaces the carried one, so precision lost on the way to 16 bits does
    // not return at 32. Value and depth must change together, as the next conversion reads one by
    // the other.
    screen_color_given = v;
    screen_color = v;
    screen_color_bpp = mode.bpp;
}
