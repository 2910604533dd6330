// The 1:1 blit entry point: validation, clip box, centre, mirroring, box
// write-back and loop selection.
#include <gtest/gtest.h>

#include "blit_test.h"

using namespace blittest;

namespace {

class BlitEntry : public ::testing::Test {
protected:
    void SetUp() override { set_mode(32); }
};

// A w x h source whose pixel (i, j) is 1 + i + 16 * j (never 0).
Surface numbered(int w, int h, int bpp = 32)
{
    Surface s(w, h, bpp);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) s.set(i, j, (uint32_t)(1 + i + 16 * j));
    return s;
}

}  // namespace

TEST_F(BlitEntry, ValidatesBlendModesPerDepth)
{
    struct Case {
        int mode_bpp, dst_bpp, fx;
        int expect;
    } cases[] = {
        {32, 32, 0, 1},    {32, 32, 1, 1},
        {32, 32, 2, 0},    {32, 32, 3, 1},    {32, 32, 26, 1},  {32, 32, 27, 0},
        {32, 32, 1000, 0}, {32, 32, 1016, 0}, {32, 32, 1001, 1},
        {16, 16, 24, 1},   {16, 16, 13, 1},
        {8, 8, 13, 0},     {8, 8, 26, 0},     {8, 8, 3, 1},     {8, 8, 12, 1},
        {32, 8, 24, 0},    // an 8-bit destination keeps the 8-bit limit
    };
    for (const Case &c : cases) {
        set_mode(c.mode_bpp);
        Surface src = numbered(4, 4, c.dst_bpp), dst(8, 8, c.dst_bpp);
        __KVZBlit2D__ b = record(src, dst, 4, 4);
        b.fxmode = c.fx;
        b.drawn = 7;
        EXPECT_EQ(KVZGI2D_Blit(&b), c.expect) << c.mode_bpp << " " << c.dst_bpp << " " << c.fx;
        EXPECT_EQ(b.drawn, c.expect);
    }
}

TEST_F(BlitEntry, RefusesMissingSurfacesMixedDepthsGroundRegionsAndKeyedGhosts)
{
    Surface src = numbered(4, 4), dst(8, 8), src16(4, 4, 16);
    __KVZBlit2D__ b = record(src, dst, 4, 4);
    b.src = nullptr;
    EXPECT_EQ(KVZGI2D_Blit(&b), 0);
    b = record(src, dst, 4, 4);
    b.dst = nullptr;
    EXPECT_EQ(KVZGI2D_Blit(&b), 0);
    // A source of another depth would be read with the wrong pixel size.
    b = record(src16, dst, 4, 4);
    EXPECT_EQ(KVZGI2D_Blit(&b), 0);
    EXPECT_EQ(dst.pixels(), std::vector<uint32_t>(64, 0));
    // Negative regions draw nothing on the background surface.
    device2D.ground = dst.get();
    b = record(src, dst, 4, 4);
    EXPECT_EQ(KVZGI2D_Blit(&b), 0);
    b.region = 0;
    ground_puting = 0;
    EXPECT_EQ(KVZGI2D_Blit(&b), 1);
    EXPECT_EQ(ground_puting, 1);
    device2D.ground = nullptr;
    // Ghost and no key together (flags 12..15) are refused; 16 + 1 is 1.
    for (int f : {12, 13, 15}) {
        b = record(src, dst, 4, 4);
        b.flags = f;
        EXPECT_EQ(KVZGI2D_Blit(&b), 0) << f;
    }
    b = record(src, dst, 4, 4);
    b.flags = 17;
    EXPECT_EQ(KVZGI2D_Blit(&b), 1);
    EXPECT_EQ(kvzblit::blt_flags, 1);
}

TEST_F(BlitEntry, ClipsToRegionsAndToTheRecordsOwnBox)
{
    Surface src = numbered(4, 4), dst(10, 10);
    src.centre(0, 0);
    regions[3] = {2, 5, 1, 4};
    region_defined[3] = 1;
    __KVZBlit2D__ b = record(src, dst, 4, 3);
    b.region = 3;
    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
    EXPECT_EQ(b.box.x0, 4);
    EXPECT_EQ(b.box.x1, 5);
    EXPECT_EQ(b.box.y0, 3);
    EXPECT_EQ(b.box.y1, 4);
    EXPECT_EQ(dst.at(4, 3), 1u);
    EXPECT_EQ(dst.at(5, 4), 2u + 16u);
    EXPECT_EQ(dst.at(6, 3), 0u);
    EXPECT_EQ(dst.at(4, 5), 0u);
    EXPECT_EQ(kvzblit::pregion, &regions[3]);

    // The record's own clip box wins over the region table.
    b = record(src, dst, 0, 0);
    b.region = 3;
    b.use_clip = 1;
    b.clip = {-5, 1, -5, 0};
    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
    EXPECT_EQ(b.box.x0, 0);
    EXPECT_EQ(b.box.x1, 1);
    EXPECT_EQ(b.box.y0, 0);
    EXPECT_EQ(b.box.y1, 0);

    // An undefined region leaves the record untouched.
    b = record(src, dst, 4, 4);
    b.region = 7;
    b.drawn = 5;
    b.box = {9, 9, 9, 9};
    EXPECT_EQ(KVZGI2D_Blit(&b), 0);
    EXPECT_EQ(b.drawn, 5);
    EXPECT_EQ(b.box.x0, 9);
    EXPECT_EQ(kvzblit::pregion, nullptr);

    // Regions past the table use the last entry; below -1 become -1.
    regions[31] = {0, 0, 0, 0};
    region_defined[31] = 1;
    b = record(src, dst, 0, 0);
    b.region = 500;
    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
    EXPECT_EQ(b.box.x1, 0);
    b = record(src, dst, 8, 8);
    b.region = -9;
    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
    EXPECT_EQ(b.box.x1, 9);

    // Wholly outside: refused and drawn = 0.
    b = record(src, dst, 10, 0);
    b.drawn = 1;
    EXPECT_EQ(KVZGI2D_Blit(&b), 0);
    EXPECT_EQ(b.drawn, 0);
}

// The 1:1 blit refuses a graph wholly outside its clip box on any side,
// however far: result 0, drawn 0, the record's and the owner's boxes kept,
// nothing written; the one-shot centre is used up all the same.  The first
// pixel inside on each side draws.
TEST_F(BlitEntry, WhollyOutsideTheClipBoxIsRefused)
{
    Surface src = numbered(4, 4), dst(10, 10);
    src.centre(0, 0);
    regions[3] = {2, 5, 1, 4};
    region_defined[3] = 1;
    struct Case {
        int x, y, region, result;
    } const cases[] = {
        {10, 0, -1, 0},         {9, 0, -1, 1},  {-4, 0, -1, 0}, {-3, 0, -1, 1},
        {0, 10, -1, 0},         {0, -4, -1, 0}, {0, -3, -1, 1}, {INT32_MAX, 0, -1, 0},
        {INT32_MIN, 0, -1, 0},  {0, INT32_MIN, -1, 0},
        {6, 1, 3, 0},           {5, 1, 3, 1},   {-2, 1, 3, 0},  {2, 5, 3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(&c - cases);
        dst.fill(0);
        __KVZProcess__ owner;
        memset(&owner, 0, sizeof owner);
        owner.box_x0 = owner.box_x1 = owner.box_y0 = owner.box_y1 = 7;
        __KVZBlit2D__ b = record(src, dst, c.x, c.y);
        b.owner = &owner;
        b.region = c.region;
        b.drawn = 5;
        b.box = {7, 7, 7, 7};
        src.get()->center_set = 1;
        src.get()->center_x = src.get()->center_y = 0;
        EXPECT_EQ(KVZGI2D_Blit(&b), c.result);
        EXPECT_EQ(src.get()->center_set, 0);
        if (c.result) {
            EXPECT_EQ(b.drawn, 1);
            continue;
        }
        EXPECT_EQ(b.drawn, 0);
        EXPECT_EQ(b.box.x0, 7);
        EXPECT_EQ(b.box.x1, 7);
        EXPECT_EQ(b.box.y0, 7);
        EXPECT_EQ(b.box.y1, 7);
        EXPECT_EQ(owner.box_x0, 7);
        EXPECT_EQ(owner.box_y1, 7);
        EXPECT_EQ(dst.pixels(), std::vector<uint32_t>(100, 0));
    }
}

TEST_F(BlitEntry, CentresByOneShotCentreOrControlPointWithMirrors)
{
    struct Case {
        int w, cpx, flags, expect_x0;
    } cases[] = {
        {5, KVZ_CPOINT_UNSET, 0, 8},  // centre 5 / 2 = 2
        {5, KVZ_CPOINT_UNSET, 1, 7},  // mirrored: 5 - 2 = 3
        {5, -1, 0, 8},                // -1 is unset too
        {5, 1, 0, 9},
        {5, 1, 1, 6},                 // w - cx = 4
    };
    for (const Case &c : cases) {
        Surface src = numbered(c.w, 1), dst(20, 4);
        src.centre(c.cpx, 0);
        __KVZBlit2D__ b = record(src, dst, 10, 0);
        b.flags = c.flags;
        ASSERT_EQ(KVZGI2D_Blit(&b), 1);
        EXPECT_EQ(b.box.x0, c.expect_x0) << c.cpx << " " << c.flags;
    }
    // The one-shot centre is used once; mirrored it counts from w - 1.
    Surface src = numbered(5, 1), dst(20, 4);
    src.get()->center_set = 1;
    src.get()->center_x = 1;
    __KVZBlit2D__ b = record(src, dst, 10, 0);
    b.flags = 1;
    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
    EXPECT_EQ(b.box.x0, 7);  // cx = (5 - 1) - 1 = 3
    EXPECT_EQ(src.get()->center_set, 0);
    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
    EXPECT_EQ(b.box.x0, 7);  // control point unset: 5 - 2 = 3
    b.flags = 0;
    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
    EXPECT_EQ(b.box.x0, 8);
}

TEST_F(BlitEntry, MirrorsAndClipsTheSourceStart)
{
    // An image the size of the destination lands with zero increments.
    Surface full = numbered(6, 4), dst(6, 4);
    __KVZBlit2D__ b = record(full, dst, 3, 2);
    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
    EXPECT_EQ(kvzblit::src_inc, 0);
    EXPECT_EQ(kvzblit::dst_inc, 0);
    b.flags = 1;
    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
    EXPECT_EQ(kvzblit::src_inc, 12);

    // Clipped on the left with each mirror: the visible pixels are those of
    // the unclipped, mirrored image.
    for (int f = 0; f < 4; ++f) {
        Surface src = numbered(5, 3), d(8, 8);
        src.centre(0, 0);
        // Left and top edges of the image at (-2, -1): a mirror moves the
        // centre to w - cx, h - cy.
        __KVZBlit2D__ r = record(src, d, -2 + (f & 1 ? 5 : 0), -1 + (f & 2 ? 3 : 0));
        r.flags = f;
        ASSERT_EQ(KVZGI2D_Blit(&r), 1);
        EXPECT_EQ(r.box.x0, 0);
        EXPECT_EQ(r.box.x1, 2);
        EXPECT_EQ(r.box.y0, 0);
        EXPECT_EQ(r.box.y1, 1);
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) {
                int sx = i + 2, sy = j + 1;  // unmirrored image pixel under (i, j)
                if (f & 1) sx = 4 - sx;
                if (f & 2) sy = 2 - sy;
                EXPECT_EQ(d.at(i, j), src.at(sx, sy)) << f << " " << i << "," << j;
            }
        EXPECT_EQ(d.at(3, 0), 0u);
        EXPECT_EQ(d.at(0, 2), 0u);
    }
}

TEST_F(BlitEntry, WritesTheDrawnBoxIntoTheOwner)
{
    Surface src = numbered(4, 2), dst(10, 10);
    __KVZProcess__ owner;
    memset(&owner, 0, sizeof owner);
    __KVZBlit2D__ b = record(src, dst, 5, 5);
    b.owner = &owner;
    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
    EXPECT_EQ(owner.box_x0, 3);
    EXPECT_EQ(owner.box_x1, 6);
    EXPECT_EQ(owner.box_y0, 4);
    EXPECT_EQ(owner.box_y1, 5);
    EXPECT_EQ(b.drawn, 1);
    // A refused blit leaves the owner's box as it was.
    b.x = 50;
    EXPECT_EQ(KVZGI2D_Blit(&b), 0);
    EXPECT_EQ(owner.box_x0, 3);
}

TEST_F(BlitEntry, SelectsTheLoopByDepthVariantAlphaAndChannel)
{
    struct Case {
        int bpp;
        bool chn;
        int alpha, flags, fx;
        const char *member;
    } cases[] = {
        {32, false, 255, 0, 0, "draw_32to32_normal"},
        {32, false, 255, 8, 3, "draw_32to32_nokey"},
        {32, false, 128, 0, 0, "draw_32to32_normal_alphablend"},
        {32, false, 128, 9, 0, "draw_32to32_nokey_alphablend"},
        {32, true, 255, 0, 0, "draw_32to32_alphachn"},
        {32, true, 255, 8, 0, "draw_32to32_alphachn"},
        {32, true, 100, 0, 0, "draw_32to32_alphaalphachn"},
        {32, false, 100, 4, 13, "draw_32to32_ghost"},  // ghost ignores mode and alpha
        {32, true, 100, 6, 26, "draw_32to32_ghost_alphachn"},
        {32, false, 255, 8, 4, "draw_32to32_nokey"},  // no-key PD row: plain copy
        {32, false, 300, 0, 0, "draw_32to32_normal"},  // alpha clamped to 255
        {32, false, -5, 0, 0, "draw_32to32_normal_alphablend"},  // alpha clamped to 0
        {16, false, 0, 8, 24, "draw_16to16_nokey_alphaandblend"},
        {32, false, 255, 0, 26, "draw_32to32_normalnokey_xorblend"},
        {32, false, 255, 8, 25, "draw_32to32_normalnokey_orblend"},
        {32, true, 40, 8, 24, "draw_32to32_alphaandblend_alphachn"},
        {16, false, 255, 0, 0, "draw_16to16_normal"},
        {16, false, 255, 5, 24, "draw_16to16_ghost"},
        {16, false, 77, 8, 0, "draw_16to16_nokey_alphablend"},
        {16, false, 255, 8, 4, "draw_16to16_nokey"},
        {16, false, 200, 0, 24, "draw_16to16_normal_alphaandblend"},
        {16, false, 200, 8, 24, "draw_16to16_nokey_alphaandblend"},
        {8, false, 255, 0, 0, "draw_8to8_normal"},
        {8, false, 100, 8, 3, "draw_8to8_nokey"},
        {8, false, 255, 4, 5, "draw_8to8_ghost"},
    };
    uint8_t ghost[65536] = {};
    for (const Case &c : cases) {
        set_mode(c.bpp);
        table_ghost8 = ghost;
        Surface src = numbered(3, 3, c.bpp), dst(6, 6, c.bpp);
        src.get()->alphachannel = c.chn;
        __KVZBlit2D__ b = record(src, dst, 3, 3);
        b.alpha = c.alpha;
        b.flags = c.flags;
        b.fxmode = c.fx;
        ASSERT_EQ(KVZGI2D_Blit(&b), 1) << c.member;
        EXPECT_EQ(member_of(kvzblit::draw), c.member);
        EXPECT_EQ(b.alpha, c.alpha);  // the record keeps its value
    }
    table_ghost8 = nullptr;
}

TEST_F(BlitEntry, PreparesAlphaRowsAndRebuildsAStaleGhostTable)
{
    Surface src = numbered(2, 2), dst(4, 4);
    __KVZBlit2D__ b = record(src, dst, 2, 2);
    b.alpha = 77;
    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
    EXPECT_EQ(kvzblit::blt_alpha, 77);
    EXPECT_EQ(kvzblit::FX_alpha32_tablep, FX_alpha32_table + 77 * 256);
    EXPECT_EQ(kvzblit::FX_alpha32_tablep255, FX_alpha32_table + 178 * 256);

    set_mode(16);
    Surface s16 = numbered(2, 2, 16), d16(4, 4, 16);
    b = record(s16, d16, 2, 2);
    b.alpha = 40;
    b.fxmode = kvzblit::fx_andblend;
    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
    EXPECT_EQ(kvzblit::FX_alpha16_tablep, FX_alpha16_table + 40 * 128 + 63);
    EXPECT_EQ(kvzblit::FX_alpha16_tablep0, FX_alpha16_tableN + 40 * 64);
    EXPECT_EQ(kvzblit::FX_alpha16_tablep255, FX_alpha16_tableN + 215 * 64);

    set_mode(8);
    uint8_t ghost[65536] = {};
    Surface s8 = numbered(2, 2, 8), d8(4, 4, 8);
    b = record(s8, d8, 2, 2);
    b.flags = 4;
    fake_ghost_table = 1;
    const int updates = ghost_updates;
    table_ghost8 = ghost;
    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
    EXPECT_EQ(ghost_updates, updates + 1);
    EXPECT_EQ(fake_ghost_table, 0);
    // Without a ghost table (an 8-bit graph in another depth) nothing is drawn.
    table_ghost8 = nullptr;
    EXPECT_EQ(KVZGI2D_Blit(&b), 0);
}
