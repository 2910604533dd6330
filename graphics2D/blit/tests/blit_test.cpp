/*
 * Sets up the global state that the blit library reads, issues small blits and compares what they
 * write. A global test environment performs one blit before the first test and records in at_start
 * how things stood before and after it. set_mode establishes the screen size, the region list and
 * the blend tables, and has to come before the blits, which is why each expect helper starts with
 * it. The helpers then fill one-pixel surfaces, build a record and hand it to the entry points.
 */
#include "blit_test.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "kvz_cpu.h"

namespace blittest {

// Backs the global regions pointer, so it has to outlive every blit. assign may move the storage,
// and set_mode therefore sets the pointer again after it.
static std::vector<__KVZRegion__> region_table;

AtStart at_start;

namespace {

// Runs before the first test, after every static initialiser.
struct FirstBlit : ::testing::Environment {
    void SetUp() override
    {
        // Both probes are read before set_mode and the blit, so that they show the state before
        // any test work.
        at_start.probe_word = kvzcpu::module_units;
        at_start.tables_filled = SOFT_drawloop32[0] != nullptr;
        set_mode(32);
        Surface src(2, 1), dst(2, 1);
        src.set(0, 0, 0x00123456u);
        __KVZBlit2D__ b = record(src, dst, 0, 0);
        at_start.filled_by_first_blit = KVZGI2D_Blit(&b) == 1 && SOFT_drawloop32[0] != nullptr;
    }
};
::testing::Environment *const first_blit = ::testing::AddGlobalTestEnvironment(new FirstBlit);

} // namespace

void set_mode(int bpp, int w, int h)
{
    mode.bpp = bpp;
    mode.width = w;
    mode.height = h;
    max_regions = 32;
    region_table.assign(32, __KVZRegion__{-1, -1, -1, -1});
    // The bounds are inclusive, hence w - 1 and h - 1. Region 0 covers the whole screen; the other
    // 31 entries stay at -1 and are marked undefined.
    region_table[0] = {0, w - 1, 0, h - 1};
    regions = region_table.data();
    memset(region_defined, 0, sizeof region_defined);
    region_defined[0] = 1;
    device2D.ground = nullptr;
    if (bpp == 16) build_blend_tables16();
    if (bpp == 32) build_blend_tables32();
}

std::string member_of(KVZLoopFn f)
{
    char buf[96];
    for (int t = 0; t < 28; ++t) {
        const KVZBlitTableInfo &ti = kvz_blit_tables[t];
        // The check of f itself keeps a null argument from matching an empty cell.
        for (int i = 0; i < ti.rows * ti.cols; ++i)
            if (ti.cells[i] == f && f) return kvz_blit_cell_member(t, i, buf, sizeof buf);
    }
    return "";
}

void write_golden(const char *file, const std::string &text)
{
    const char *dir = getenv("KVZ_BLIT_GOLDEN_DIR");
    // With the variable unset or empty nothing is written, and the calling test goes on.
    if (!dir || !*dir) return;
    const std::string path = std::string(dir) + "/" + file;
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << "cannot write " << path;
    const bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    EXPECT_EQ(fclose(f), 0);
    EXPECT_TRUE(ok) << "cannot write " << path;
    printf("wrote %s\n", path.c_str());
}

int blit_with(int op, __KVZBlit2D__ *b)
{
    switch (op) {
    case 0: return KVZGI2D_Blit(b);
    case 1: return KVZGI2D_BlitTile(b);
    case 2: return KVZGI2D_BlitScale(b);
    default: return KVZGI2D_BlitRotate(b);
    }
}

const char *op_name(int op)
{
    static const char *const names[4] = {"draw", "tile", "scale", "rotscale"};
    return op >= 0 && op < 4 ? names[op] : "?";
}

void expect_each_entry(const OnePixel &p, const Want &w, const std::function<void(int op)> &after)
{
    set_mode(p.bpp);
    for (int op = 0; op < 4; ++op) {
        if (op == 1 && !w.tile) continue;
        SCOPED_TRACE(testing::Message() << op_name(op) << " fx " << p.fx << " bpp " << p.bpp << " flags "
                                        << p.flags << " alpha " << p.alpha << " chn " << p.chn << " ad " << p.ad
                                        << " intensity " << p.intensity << std::hex << " colour " << p.colour
                                        << " s " << p.s << " d " << p.d);
        Surface src(1, 1, p.bpp, p.chn), dst(1, 1, p.bpp, p.ad);
        src.set(0, 0, p.s);
        dst.set(0, 0, p.d);
        __KVZBlit2D__ b = record(src, dst, 0, 0);
        b.fxmode = p.fx;
        b.flags = p.flags;
        b.alpha = p.alpha;
        b.fxcolor = (int32_t)p.colour;
        b.fxintensity = p.intensity;
        ASSERT_EQ(blit_with(op, &b), 1);
        // Ops 2 and 3 are scale and rotscale; kAsDraw means they expect the same pixel as draw.
        const uint32_t want = op >= 2 && w.rows != kAsDraw ? (uint32_t)w.rows : w.pixel;
        EXPECT_EQ(dst.at(0, 0), want) << std::hex << "got " << dst.at(0, 0);
        if (after) after(op);
    }
}

void expect_plain_ghost(int fx)
{
    set_mode(32);
    Surface src(1, 1), dst(1, 1);
    src.set(0, 0, 0x00FFFFFFu);
    dst.set(0, 0, 0x00FFFFFFu);
    __KVZBlit2D__ b = record(src, dst, 0, 0);
    b.fxmode = fx;
    b.flags = 4;
    ASSERT_EQ(KVZGI2D_Blit(&b), 1) << "fx " << fx;
    EXPECT_EQ(dst.at(0, 0), 0x00FEFEFEu) << "fx " << fx;
}

void expect_refused_in_8_bits(int fx)
{
    set_mode(8);
    Surface s8(1, 1, 8), d8(1, 1, 8);
    // A source of 3 makes a blit that reports refusal but still draws visible against the 0
    // expected below.
    s8.set(0, 0, 3);
    __KVZBlit2D__ r = record(s8, d8, 0, 0);
    r.fxmode = fx;
    EXPECT_EQ(KVZGI2D_Blit(&r), 0) << "fx " << fx;
    EXPECT_EQ(KVZGI2D_BlitTile(&r), 0) << "fx " << fx;
    EXPECT_EQ(d8.at(0, 0), 0u) << "fx " << fx;
}

void set_tile(Surface &src, Surface &dst, int x, int y, int w, int h, int sx, int sy)
{
    kvzblit::src = src.get();
    kvzblit::dst = dst.get();
    kvzblit::tile_x = x;
    kvzblit::tile_y = y;
    kvzblit::tile_w = w;
    kvzblit::tile_h = h;
    kvzblit::tile_mw = src.s.width;
    kvzblit::tile_mh = src.s.height;
    kvzblit::tile_sx = sx;
    kvzblit::tile_sy = sy;
    // Length of the first run before the source wraps: 8 pixels from column 2 of a source 3 wide
    // give min(8, 1) = 1. sx must lie inside the source for this to be positive.
    kvzblit::tile_lx = std::min(w, src.s.width - sx);
    kvzblit::tile_ly = std::min(h, src.s.height - sy);
}

}  // namespace blittest
