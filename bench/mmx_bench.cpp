// Each MMX routine against the plain routine it stands in for, on the same
// pixels: a 64x64 sprite drawn or a 320x200 region tiled (8 and 16 bits,
// keyed sprites with one pixel in four transparent, global alpha 128), a
// 640x480 surface filled or recoloured.  Printed as time per pixel, plain
// and MMX side by side.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "blit.h"
#include "blit_env.h"
#include "mmx.h"
#include "screen.h"

namespace {

// The kSide sprite is drawn and the kTileW by kTileH region tiled by BM_loop, while the kFillW by
// kFillH surface serves both BM_fill and BM_replace. The same constants give the item counts and
// main's divisors.
constexpr int kSide = 64, kTileW = 320, kTileH = 200, kFillW = 640, kFillH = 480;

// A surface record together with its pixels. s.data points into px, so the Surface must outlive
// each loop that draws through it, and a copy's s.data would still point at the first one's
// pixels.
struct Surface {
    __KVZSurface2D__ s{};
    std::vector<uint8_t> px;
    Surface(int w, int h, int bpp) : px((size_t)w * h * bpp / 8)
    {
        s.width = w;
        s.height = h;
        s.bpp = bpp;
        // Rows carry no padding, so the pitch is just the row's bytes: 64 pixels at 16 bits give
        // 128. set_draw's increments, counted in pixels, rest on this.
        s.pitch = w * bpp / 8;
        s.num_pixels = w * h;
        s.size = (int)px.size();
        s.data = px.data();
        // The seed is fixed, so the plain and the MMX run of a pair start from identical pixels.
        // The top byte of each step is used because the low bits of such a generator repeat with
        // short periods.
        uint32_t v = 12345;
        for (size_t i = 0; i < px.size(); ++i) {
            v = v * 1664525u + 1013904223u;
            px[i] = (uint8_t)(v >> 24);
        }
        // one pixel in four transparent
        for (int i = 0; i < w * h; i += 4) memset(px.data() + (size_t)i * bpp / 8, 0, bpp / 8);
    }
};

// The 256x256 table that set_draw hands to the ghost loops. Each entry is 7, so the lookups are
// real but the colour that results does not vary.
std::vector<uint8_t> ghost(256 * 256, 7);

// Sets the kvzblit globals that a draw loop reads in place of parameters. The destination must be
// at least 8 pixels larger than the sprite on each side, which BM_loop's kSide + 16 gives.
void set_draw(Surface &s, Surface &d, int flags, int alpha)
{
    using namespace kvzblit;
    src = &s.s;
    dst = &d.s;
    blt_w = s.s.width;
    blt_h = s.s.height;
    dst_x = dst_y = 8;
    // Flag 1 mirrors: the row is read from its last pixel leftwards. For a 64-pixel sprite the
    // walk starts at 63 and ends at -1, and src_inc = 128 then leads to 127, the last pixel of the
    // next row. Unmirrored, the walk ends where the next row begins, so the increment is 0.
    src_x = flags & 1 ? blt_w - 1 : 0;
    src_y = 0;
    src_inc = flags & 1 ? 2 * blt_w : 0;
    // Pixels from the end of one drawn row to the start of the next: 80 - 64 = 16 here.
    dst_inc = d.s.width - blt_w;
    blt_flags = flags;
    blt_alpha = alpha;
    // Each alpha owns 128 entries, and the pointer stands 63 into its row, so that indices from
    // -63 to 64 stay within it. Alpha 128 gives offset 128 * 128 + 63 = 16447.
    FX_alpha16_tablep = FX_alpha16_table + alpha * 128 + 63;
    table_ghost8 = ghost.data();
}

// Sets the same kind of globals for a tile loop, covering the whole destination from its top left
// corner. The destination must measure kTileW by kTileH, as BM_loop makes it.
void set_tile(Surface &s, Surface &d, int alpha)
{
    using namespace kvzblit;
    src = &s.s;
    dst = &d.s;
    tile_x = tile_y = 0;
    tile_w = kTileW;
    tile_h = kTileH;
    // Starting inside the sprite makes the loops meet partial tiles. With a 64x64 sprite the first
    // column has 64 - 5 = 59 pixels, four whole tiles follow, and the last 5 pixels complete the
    // 320; downwards it is 61, two whole tiles and 11.
    tile_sx = 5;
    tile_sy = 3;
    tile_mw = s.s.width;
    tile_mh = s.s.height;
    tile_lx = tile_mw - tile_sx;
    tile_ly = tile_mh - tile_sy;
    blt_alpha = alpha;
    FX_alpha16_tablep = FX_alpha16_table + alpha * 128 + 63;
}

// One pair to compare, with the state it needs. The plain side is a pointer to a table cell, not
// the function itself, because this table is initialised before main fills those cells.
struct Loop {
    const char *name;
    KVZLoopFn mmx;
    const KVZLoopFn *plain; // the plain table's cell (filled in main)
    // The flags reach draw loops only; the tile branch of BM_loop passes on just the alpha.
    int bpp, flags, alpha;
    bool tile;
};
// Draw tables have three cells a mode (keyed, ghost, nokey) and tile tables two (keyed, nokey).
// Mode 32 without key is thus draw cell 32 * 3 + 2 = 98, and mode 16 without key tile cell 16 * 2
// + 1 = 33. A new row's flags must match its cell: 0 or 1 for keyed, 4 for ghost, 8 for nokey.
const Loop kLoops[] = {
    {"draw_8to8_normal", draw_8to8_normal_mmx, &SOFT_drawloop8[0], 8, 0, 255, false},
    {"draw_8to8_normal mirrored", draw_8to8_normal_mmx, &SOFT_drawloop8[0], 8, 1, 255, false},
    {"draw_8to8_ghost", draw_8to8_ghost_mmx, &SOFT_drawloop8[1], 8, 4, 255, false},
    {"draw_8to8_nokey", draw_8to8_nokey_mmx, &SOFT_drawloop8[2], 8, 8, 255, false},
    {"draw_16to16_normal", draw_16to16_normal_mmx, &SOFT_drawloop16[0], 16, 0, 255, false},
    {"draw_16to16_normal_alphablend", draw_16to16_normal_alphablend_mmx, &SOFT_drawloop_alpha16[0], 16, 0, 128, false},
    {"draw_16to16_nokey_alphablend", draw_16to16_nokey_alphablend_mmx, &SOFT_drawloop_alpha16[2], 16, 8, 128, false},
    {"tile_8to8_normal", tile_8to8_normal_mmx, &SOFT_tileloop8[0], 8, 0, 255, true},
    {"tile_8to8_nokey", tile_8to8_nokey_mmx, &SOFT_tileloop8[1], 8, 8, 255, true},
    {"tile_16to16_nokey_alphablend", tile_16to16_nokey_alphablend_mmx, &SOFT_tileloop_alpha16[1], 16, 8, 128, true},

    /* arithmetic and logical */
    {"draw_16to16 additive", draw_16to16_normalnokey_additiveblend_mmx, &SOFT_drawloop16[13 * 3], 16, 0, 255, false},
    {"draw_16to16 additive alpha", draw_16to16_normalnokey_alphaadditiveblend_mmx, &SOFT_drawloop_alpha16[13 * 3], 16, 0, 128, false},
    {"draw_16to16 subtractive", draw_16to16_normal_subtractiveblend_mmx, &SOFT_drawloop16[14 * 3], 16, 0, 255, false},
    {"draw_16to16 multiply", draw_16to16_normal_multiplyblend_mmx, &SOFT_drawloop16[15 * 3], 16, 0, 255, false},
    {"draw_16to16 multiply alpha", draw_16to16_normal_alphamultiplyblend_mmx, &SOFT_drawloop_alpha16[15 * 3], 16, 0, 128, false},
    {"draw_16to16 screen alpha", draw_16to16_normal_alphascreenblend_mmx, &SOFT_drawloop_alpha16[17 * 3], 16, 0, 128, false},
    {"draw_16to16 and", draw_16to16_normal_andblend_mmx, &SOFT_drawloop16[24 * 3], 16, 0, 255, false},
    {"tile_16to16 average", tile_16to16_nokey_averageblend_mmx, &SOFT_tileloop16[16 * 2 + 1], 16, 8, 255, true},
    {"draw_32to32 additive", draw_32to32_normalnokey_additiveblend_mmx, &SOFT_drawloop32[13 * 3], 32, 0, 255, false},
    {"tile_32to32 additive", tile_32to32_normalnokey_additiveblend_mmx, &SOFT_tileloop32[13 * 2], 32, 0, 255, true},

    /* inverts */
    {"draw_16to16 rinvert", draw_16to16_normal_rinvert_mmx, &SOFT_drawloop16[28 * 3], 16, 0, 255, false},
    {"draw_16to16 invert", draw_16to16_normal_invert_mmx, &SOFT_drawloop16[27 * 3], 16, 0, 255, false},
    {"draw_16to16 rbinvert alpha", draw_16to16_nokey_alpharbinvert_mmx, &SOFT_drawloop_alpha16[32 * 3 + 2], 16, 8, 128, false},
    {"tile_16to16 ginvert", tile_16to16_nokey_ginvert_mmx, &SOFT_tileloop16[29 * 2 + 1], 16, 8, 255, true},

    /* channel blends and tint */
    {"draw_16to16 rblend", draw_16to16_normal_rblend_mmx, &SOFT_drawloop16[18 * 3], 16, 0, 255, false},
    {"draw_16to16 rbblend alpha", draw_16to16_normal_alpharbblend_mmx, &SOFT_drawloop_alpha16[22 * 3], 16, 0, 128, false},
    {"draw_16to16 tint", draw_16to16_normal_tint_mmx, &SOFT_drawloop16[41 * 3], 16, 0, 255, false},
    {"draw_16to16 tint alpha", draw_16to16_normal_alphatint_mmx, &SOFT_drawloop_alpha16[41 * 3], 16, 0, 128, false},
    {"tile_16to16 tint", tile_16to16_nokey_tint_mmx, &SOFT_tileloop16[41 * 2 + 1], 16, 8, 255, true},

    /* grey-scale and channel scales */
    {"draw_16to16 grey-scale alpha", draw_16to16_normal_alphagrayscale_mmx, &SOFT_drawloop_alpha16[34 * 3], 16, 0, 128, false},
    {"draw_16to16 rb-scale alpha nokey", draw_16to16_nokey_alpharbscale_mmx, &SOFT_drawloop_alpha16[39 * 3 + 2], 16, 8, 128, false},
    {"tile_16to16 grey-scale alpha", tile_16to16_nokey_alphagrayscale_mmx, &SOFT_tileloop_alpha16[34 * 2 + 1], 16, 8, 128, true},
};

// The first argument picks the row of kLoops, the second the side: 0 plain, 1 MMX. main's summary
// relies on this order.
void BM_loop(benchmark::State &st)
{
    const Loop &l = kLoops[st.range(0)];
    const bool mmx = st.range(1);
    Surface s(kSide, kSide, l.bpp), d(l.tile ? kTileW : kSide + 16, l.tile ? kTileH : kSide + 16, l.bpp);
    // The cell is read once before timing, so both sides pay the same indirect call and no table
    // lookup.
    const KVZLoopFn f = mmx ? l.mmx : *l.plain;
    // The globals are set anew before each call, so no call depends on what the one before left in
    // them. This small cost is timed on both sides alike.
    for (auto _ : st) {
        if (l.tile) set_tile(s, d, l.alpha);
        else set_draw(s, d, l.flags, l.alpha);
        f();
        benchmark::DoNotOptimize(d.px.data());
        benchmark::ClobberMemory();
    }
    // Transparent pixels count too: 4096 for a draw, 64000 for a tiling.
    st.SetItemsProcessed(st.iterations() * (l.tile ? kTileW * kTileH : kSide * kSide));
}

// The two function pointers differ in their return type, so they cannot share one variable;
// BM_fill calls them in separate branches and ignores the result.
struct Fill {
    const char *name;
    void *(*mmx)(void *, uint32_t, int32_t);
    void (*plain)(void *, uint32_t, int32_t);
    int bytes;
};
const Fill kFills[] = {
    {"memset8", memset8_mmx, memset8, 1},
    {"memset16", memset16_mmx, memset16, 2},
    {"memset32", memset32_mmx, memset32, 4},
    {"memset32_alphachn_unchanged", memset32_alphachn_unchanged_mmx, memset32_alphachn_unchanged, 4},
};

void BM_fill(benchmark::State &st)
{
    const Fill &f = kFills[st.range(0)];
    // The buffer is sized in bytes but the fills are given a count of pixels: 307200 pixels at 4
    // bytes need 1228800 bytes. A wrong bytes value in kFills would let a fill run past the end.
    std::vector<uint8_t> px((size_t)kFillW * kFillH * f.bytes);
    for (auto _ : st) {
        if (st.range(1)) f.mmx(px.data(), 0x12345678u, kFillW * kFillH);
        else f.plain(px.data(), 0x12345678u, kFillW * kFillH);
        benchmark::DoNotOptimize(px.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kFillW * kFillH);
}

struct Replace {
    const char *name;
    void (*mmx)(__KVZSurface2D__ *, uint32_t, uint32_t);
    void (*plain)(__KVZSurface2D__ *, uint32_t, uint32_t);
    int bpp;
};
const Replace kReplaces[] = {
    {"draw_pixels_8to8bits", draw_pixels_8to8bits_mmx, draw_pixels_8to8bits, 8},
    {"draw_pixels_16to16bits", draw_pixels_16to16bits_mmx, draw_pixels_16to16bits, 16},
    {"draw_pixels_32to32bits", draw_pixels_32to32bits_mmx, draw_pixels_32to32bits, 32},
};

void BM_replace(benchmark::State &st)
{
    const Replace &r = kReplaces[st.range(0)];
    Surface s(kFillW, kFillH, r.bpp);
    for (auto _ : st) {
        // 0 <-> 1 back and forth: every call finds a quarter of the pixels
        (st.range(1) ? r.mmx : r.plain)(&s.s, 0, 1);
        (st.range(1) ? r.mmx : r.plain)(&s.s, 1, 0);
        benchmark::DoNotOptimize(s.px.data());
        benchmark::ClobberMemory();
    }
    // Two passes over the surface per iteration, hence the factor 2, which main repeats in its
    // 2.0. Without the second pass back, later iterations would find no pixels left to replace.
    st.SetItemsProcessed(st.iterations() * 2 * kFillW * kFillH);
}

class Reporter : public benchmark::ConsoleReporter {
public:
    // Keyed by the full run name, such as BM_loop/3/1. The times are per iteration and in
    // nanoseconds, the library's default unit, since no benchmark here sets another.
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (!r.error_occurred) ns[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    // The tables must be filled before the benchmarks run, as BM_loop fetches the plain functions
    // from their cells.
    kvz_mmx_fill_tables();
    build_blend_tables16();
    // the tint loops' colour and intensity, as the entry point sets them
    kvzblit::tintR = 20, kvzblit::tintG = 40, kvzblit::tintB = 10, kvzblit::blt_intensity = 160;
    // The same layout as the alpha table, here for intensity 160: offset 160 * 128 + 63 = 20543.
    // The 160 must stay equal to blt_intensity above.
    kvzblit::FX_tint16_tablep = FX_tint16_table + 160 * 128 + 63;
    const int nl = sizeof kLoops / sizeof *kLoops, nf = sizeof kFills / sizeof *kFills,
              nr = sizeof kReplaces / sizeof *kReplaces;
    for (int i = 0; i < nl; ++i)
        for (int m : {0, 1}) benchmark::RegisterBenchmark("BM_loop", BM_loop)->Args({i, m});
    for (int i = 0; i < nf; ++i)
        for (int m : {0, 1}) benchmark::RegisterBenchmark("BM_fill", BM_fill)->Args({i, m});
    for (int i = 0; i < nr; ++i)
        for (int m : {0, 1}) benchmark::RegisterBenchmark("BM_replace", BM_replace)->Args({i, m});
    benchmark::Initialize(&argc, argv);
    Reporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);

    printf("\nnanoseconds per pixel: plain, MMX (plain / MMX)\n");
    // Prints one line from a pair of runs, rebuilding the names under which they were registered.
    // A pair with either side absent, as when a filter leaves it out, is skipped. 8192 ns for a
    // 64x64 sprite prints as 2.000, and a ratio above 1 means the MMX routine is faster.
    auto row = [&](const char *bm, int i, const char *name, double pixels) {
        char p[64], m[64];
        snprintf(p, sizeof p, "%s/%d/0", bm, i);
        snprintf(m, sizeof m, "%s/%d/1", bm, i);
        auto a = rep.ns.find(p), b = rep.ns.find(m);
        if (a == rep.ns.end() || b == rep.ns.end()) return;
        printf("  %-34s %8.3f %8.3f  (%5.2fx)\n", name, a->second / pixels, b->second / pixels, a->second / b->second);
    };
    for (int i = 0; i < nl; ++i)
        row("BM_loop", i, kLoops[i].name, kLoops[i].tile ? kTileW * kTileH : kSide * kSide);
    for (int i = 0; i < nf; ++i) row("BM_fill", i, kFills[i].name, kFillW * kFillH);
    for (int i = 0; i < nr; ++i) row("BM_replace", i, kReplaces[i].name, 2.0 * kFillW * kFillH);
    benchmark::Shutdown();
    return 0;
}
