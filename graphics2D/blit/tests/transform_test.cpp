// Transform geometry, scaled/rotated/sheared blits, span and tile loops,
// tiled and block blits, fill and clear.
#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <set>

#include "blit_test.h"

using namespace blittest;

namespace {

enum { TL, TR, BL, BR };

Surface numbered(int w, int h, int bpp = 32)
{
    Surface s(w, h, bpp);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) s.set(i, j, (uint32_t)(1 + i + 16 * j));
    return s;
}

int rnd(float v) { return v >= 0 ? (int)(v + 0.5f) : (int)(v - 0.5f); }

void expect_point(const __FPoint__ &p, int x, int y, const char *what)
{
    EXPECT_EQ(rnd(p.x), x) << what;
    EXPECT_EQ(rnd(p.y), y) << what;
}

}  // namespace

TEST(TransformGeometry, CornersOfRotationScaleAndMirror)
{
    Surface g(10, 4, 32);
    g.centre(5, 2);
    __FPoint__ p[4];
    calculate_corners_rotate(g.get(), 100, 100, 90000, 0, p);
    expect_point(p[TL], 98, 105, "TL");
    expect_point(p[TR], 98, 96, "TR");
    expect_point(p[BL], 101, 105, "BL");
    expect_point(p[BR], 101, 96, "BR");
    __KVZRegion__ box;
    calculate_graph_bbox(&box, g.get(), 100, 100, 90000, 0, 100, 100, 0, 0, 0);
    EXPECT_EQ(box.x0, 98);
    EXPECT_EQ(box.x1, 101);
    EXPECT_EQ(box.y0, 96);
    EXPECT_EQ(box.y1, 105);

    __FPoint__ q[2];
    calculate_corners_scale(g.get(), 100, 100, 200, 200, 0, q);
    expect_point(q[0], 90, 96, "scale TL");
    expect_point(q[1], 109, 103, "scale BR");
    calculate_corners_scale(g.get(), 100, 100, 200, 200, 1, q);
    EXPECT_EQ(rnd(q[0].x), 90);
    EXPECT_EQ(rnd(q[1].x), 109);

    // A whole turn is no turn: the scale corners, clockwise.
    calculate_corners(g.get(), 100, 100, 100, 100, 0, 0, 360000, 0, 0, p);
    expect_point(p[0], 95, 98, "TL");
    expect_point(p[1], 104, 98, "TR");
    expect_point(p[2], 104, 101, "BR");
    expect_point(p[3], 95, 101, "BL");

    // Mirroring lands each offset on the other side of the position.
    calculate_corners_rotate(g.get(), 100, 100, 0, 1, p);
    expect_point(p[TL], 105, 98, "mirrored TL");
    expect_point(p[TR], 96, 98, "mirrored TR");

    // The one-shot centre is consumed by the corner function.
    g.get()->center_set = 1;
    g.get()->center_x = 0;
    g.get()->center_y = 0;
    calculate_corners_rotate(g.get(), 100, 100, 0, 0, p);
    expect_point(p[TL], 100, 100, "one-shot centre");
    EXPECT_EQ(g.get()->center_set, 0);
}

TEST(TransformGeometry, EveryTransformOrder)
{
    // 10 x 4 graph centred at (5, 2), twice as wide, turned 90 degrees:
    // scale-first orders scale the far edges, rotate-first ones the turned
    // offsets.
    Surface g(10, 4, 32);
    g.centre(5, 2);
    const int scale_first[4][2] = {{98, 110}, {98, 91}, {101, 110}, {101, 91}};
    const int rotate_first[4][2] = {{96, 105}, {96, 96}, {102, 105}, {102, 96}};
    // Shear, scale, rotate: the far edges are taken before scaling.
    const int shear_first[4][2] = {{98, 110}, {98, 92}, {101, 110}, {101, 92}};
    for (int order = 0; order < 6; ++order) {
        const bool sf = order == 0 || order == 2 || order == 3;
        __FPoint__ a[4], b[4];
        calculate_corners_rotscale(g.get(), 100, 100, 200, 100, 90000, order, 0, a);
        ASSERT_TRUE(calculate_corners_rotscaleshear(g.get(), 100, 100, 200, 100, 0, 0, 90000, order, 0, b));
        const bool rsf = order == 2 || order == 3;  // scale first among all three
        for (int k = 0; k < 4; ++k) {
            const int(*want)[2] = sf ? scale_first : rotate_first;
            expect_point(a[k], want[k][0], want[k][1], "rotscale");
            const int(*want3)[2] = rsf ? scale_first : order == 0 ? shear_first : rotate_first;
            expect_point(b[k], want3[k][0], want3[k][1], "rotscaleshear");
        }
    }
    __FPoint__ p[4];
    EXPECT_FALSE(calculate_corners_rotscaleshear(g.get(), 0, 0, 100, 100, 0, 0, 10, 6, 0, p));

    // Shear of a 4 x 4 square by one pixel per row.
    Surface sq(4, 4, 32);
    sq.centre(2, 2);
    for (int order = 0; order < 6; ++order) {
        calculate_corners_scaleshear(sq.get(), 50, 50, 100, 100, 100, 0, order, 0, p);
        expect_point(p[TL], 50, 48, "shear TL");
        expect_point(p[TR], 53, 48, "shear TR");
        expect_point(p[BL], 47, 51, "shear BL");
        expect_point(p[BR], 50, 51, "shear BR");
    }
    // Scale then shear shears the scaled offsets.
    calculate_corners_scaleshear(sq.get(), 50, 50, 200, 100, 0, 100, 2, 0, p);
    expect_point(p[TL], 46, 52, "scale-shear TL");
    calculate_corners_scaleshear(sq.get(), 50, 50, 200, 100, 0, 100, 0, 0, p);
    expect_point(p[TL], 46, 50, "shear-scale TL");
}

TEST(TransformGeometry, VertexOrderForTheRasteriser)
{
    auto tag = [](__Vertex__ v[4]) {
        for (int k = 0; k < 4; ++k) v[k].u = (float)k;
    };
    __Vertex__ v[4] = {{0, 0, 0, 0}, {10, -10, 0, 0}, {-10, 10, 0, 0}, {0, 0, 0, 0}};
    tag(v);
    sort_corners_rotscale(v, 100, 100, 45000, 0, 0);
    EXPECT_EQ(v[0].u, TR);
    EXPECT_EQ(v[3].u, BL);
    tag(v);
    sort_corners_rotscale(v, 100, 100, 45000, 0, 2);
    EXPECT_EQ(v[0].u, BL);
    EXPECT_EQ(v[3].u, TR);

    __Vertex__ w[4] = {};
    tag(w);
    kvzblit::tfmorder = 0;
    sort_corners_scaleshear(w, 100, 100, 0, 0, 0);
    EXPECT_EQ(w[0].u, TL);
    EXPECT_EQ(w[1].u, BL);
    EXPECT_EQ(w[2].u, TR);
    EXPECT_EQ(w[3].u, BR);

    // The least y on top, ties to the smaller x.
    __Vertex__ r[4] = {{5, 3, 0, 0}, {9, 1, 0, 0}, {1, 8, 0, 0}, {4, 1, 0, 0}};
    tag(r);
    sort_corners_rotscaleshear(r, 100, 100, 0, 0, 30000, 0);
    EXPECT_EQ(r[0].u, BR);
    EXPECT_EQ(r[3].u, TL);
    EXPECT_EQ(r[1].u, TR);
    EXPECT_EQ(r[2].u, BL);
}

// ------------------------------------------------------------------
// Span and tile loops, called directly with their blit state.
// ------------------------------------------------------------------

TEST(SpanLoops, StepInFixedPointAndWriteBackThePosition)
{
    set_mode(32);
    Surface src = numbered(12, 6), dst(12, 1);
    struct Case {
        int sx, inc, w;
        std::vector<int> cols;
    } cases[] = {
        {0, 65536, 4, {0, 1, 2, 3}},          {0, 32768, 4, {0, 0, 1, 1}},
        {0, 131072, 3, {0, 2, 4}},            {9 * 65536, -65536, 4, {9, 8, 7, 6}},
        {98304, 32768, 5, {1, 2, 2, 3, 3}},   {5 * 65536 + 9, 1234567, 1, {5}},
    };
    for (const Case &c : cases) {
        dst.fill(0);
        kvzblit::src = src.get();
        kvzblit::dst = dst.get();
        kvzblit::src_x = c.sx;
        kvzblit::src_y = 3;  // a row index, not fixed point
        kvzblit::x_inc = c.inc;
        kvzblit::dst_x = 0;
        kvzblit::dst_y = 0;
        kvzblit::blt_w = c.w;
        SOFT_scaleloop32[2]();
        for (int i = 0; i < c.w; ++i) EXPECT_EQ(dst.at(i, 0), src.at(c.cols[i], 3)) << i;
        EXPECT_EQ(kvzblit::src_x, c.sx + c.w * c.inc);
        // The rotscale twin with no row step reads the same row.
        dst.fill(0);
        kvzblit::src_x = c.sx;
        kvzblit::src_y = 3 * 65536 + 100;
        kvzblit::y_inc = 0;
        SOFT_rotscaleloop32[2]();
        for (int i = 0; i < c.w; ++i) EXPECT_EQ(dst.at(i, 0), src.at(c.cols[i], 3)) << i;
    }
    // A column read downward: a quarter turn.
    dst.fill(0);
    kvzblit::src_x = 7 * 65536;
    kvzblit::src_y = 0;
    kvzblit::x_inc = 0;
    kvzblit::y_inc = 65536;
    kvzblit::blt_w = 6;
    SOFT_rotscaleloop32[2]();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dst.at(i, 0), src.at(7, i));
    EXPECT_EQ(kvzblit::src_y, 6 * 65536);
    // Key and ghost spans keep the pixel rules of the draw loops.
    Surface keyed(2, 1), ad(2, 1, 32, true);
    keyed.set(0, 0, 0);
    keyed.set(1, 0, 0x00123456u);
    ad.set(0, 0, 0x11111111u);
    ad.set(1, 0, 0x00ABCDEFu);
    kvzblit::src = keyed.get();
    kvzblit::dst = ad.get();
    kvzblit::src_x = 0;
    kvzblit::src_y = 0;
    kvzblit::x_inc = 65536;
    kvzblit::blt_w = 2;
    SOFT_scaleloop32[1]();  // ghost
    EXPECT_EQ(ad.at(0, 0), 0x11111111u);
    EXPECT_EQ(ad.at(1, 0), 0x80123456u);
    kvzblit::src_x = 0;
    SOFT_scaleloop32[2]();  // no key
    EXPECT_EQ(ad.at(0, 0), 0xFF000000u);
}

TEST(TileLoops, WrapInXAndY)
{
    for (int bpp : {8, 16, 32}) {
        set_mode(bpp);
        Surface src = numbered(3, 2, bpp), dst(9, 5, bpp);
        struct Case {
            int sx, sy, w, h;
        } cases[] = {{0, 0, 9, 5}, {2, 1, 7, 4}, {1, 0, 2, 2}, {0, 1, 1, 1}};
        for (const Case &c : cases) {
            dst.fill(0);
            kvzblit::src = src.get();
            kvzblit::dst = dst.get();
            kvzblit::tile_x = 1;
            kvzblit::tile_y = 1;
            kvzblit::tile_w = c.w - (c.w == 9);
            kvzblit::tile_h = c.h - (c.h == 5);
            kvzblit::tile_mw = 3;
            kvzblit::tile_mh = 2;
            kvzblit::tile_sx = c.sx;
            kvzblit::tile_sy = c.sy;
            kvzblit::tile_lx = std::min(kvzblit::tile_w, 3 - c.sx);
            kvzblit::tile_ly = std::min(kvzblit::tile_h, 2 - c.sy);
            const KVZLoopFn *t = bpp == 8 ? SOFT_tileloop8.data() : bpp == 16 ? SOFT_tileloop16.data() : SOFT_tileloop32.data();
            t[1]();
            for (int j = 0; j < 5; ++j)
                for (int i = 0; i < 9; ++i) {
                    const bool in = i >= 1 && j >= 1 && i < 1 + kvzblit::tile_w && j < 1 + kvzblit::tile_h;
                    const uint32_t want = in ? src.at((c.sx + i - 1) % 3, (c.sy + j - 1) % 2) : 0;
                    EXPECT_EQ(dst.at(i, j), want) << bpp << " " << i << "," << j;
                }
        }
    }
}

// ------------------------------------------------------------------
// Scaled, rotated and sheared blits
// ------------------------------------------------------------------

class TransformBlits : public ::testing::Test {
protected:
    void SetUp() override { set_mode(32); }
};

TEST_F(TransformBlits, ScaleRefusalsAndSizeOverride)
{
    Surface one(1, 1), dst(20, 20);
    one.set(0, 0, 5);
    __KVZBlit2D__ b = record(one, dst, 10, 10);
    b.size = 40;
    EXPECT_EQ(KVZGI2D_BlitScale(&b), 0);
    b.size = 60;
    EXPECT_EQ(KVZGI2D_BlitScale(&b), 1);
    b.size = 0;
    EXPECT_EQ(KVZGI2D_BlitScale(&b), 0);
    Surface g = numbered(8, 8);
    b = record(g, dst, 10, 10);
    b.size_x = 0;
    EXPECT_EQ(KVZGI2D_BlitScale(&b), 0);
    b.size = 50;  // a uniform size overrides the axis sizes
    ASSERT_EQ(KVZGI2D_BlitScale(&b), 1);
    EXPECT_EQ(b.box.x1 - b.box.x0 + 1, 4);
    EXPECT_EQ(b.box.y1 - b.box.y0 + 1, 4);
}

TEST_F(TransformBlits, ScaleDoublesEveryPixelAtEachDepth)
{
    for (int bpp : {8, 16, 32}) {
        set_mode(bpp);
        for (int mirror = 0; mirror < 4; ++mirror) {
            Surface g = numbered(4, 2, bpp), dst(20, 20, bpp);
            __KVZBlit2D__ b = record(g, dst, 10, 10);
            b.size = 200;
            b.flags = 8 | mirror;
            ASSERT_EQ(KVZGI2D_BlitScale(&b), 1);
            EXPECT_EQ(b.box.x0, 6);
            EXPECT_EQ(b.box.x1, 13);
            EXPECT_EQ(b.box.y0, 8);
            EXPECT_EQ(b.box.y1, 11);
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 8; ++i) {
                    const int sx = mirror & 1 ? 3 - i / 2 : i / 2, sy = mirror & 2 ? 1 - j / 2 : j / 2;
                    EXPECT_EQ(dst.at(6 + i, 8 + j), g.at(sx, sy)) << bpp << " " << mirror << " " << i << "," << j;
                }
            EXPECT_EQ(dst.at(5, 8), 0u);
            EXPECT_EQ(dst.at(14, 8), 0u);
        }
    }
}

TEST_F(TransformBlits, ScaleClipsToTheRegion)
{
    Surface g = numbered(4, 2), dst(20, 20);
    regions[1] = {8, 30, 9, 30};
    region_defined[1] = 1;
    __KVZBlit2D__ b = record(g, dst, 10, 10);
    b.size = 200;
    b.region = 1;
    ASSERT_EQ(KVZGI2D_BlitScale(&b), 1);
    EXPECT_EQ(b.box.x0, 8);
    EXPECT_EQ(b.box.y0, 9);
    EXPECT_EQ(dst.at(7, 9), 0u);
    EXPECT_EQ(dst.at(8, 9), g.at(1, 0));
    EXPECT_EQ(dst.at(8, 10), g.at(1, 1));
    EXPECT_EQ(dst.at(8, 8), 0u);
}

TEST_F(TransformBlits, RotateQuarterAndHalfTurnsTakeStraightRows)
{
    for (int bpp : {8, 16, 32}) {
        set_mode(bpp);
        Surface g = numbered(10, 4, bpp), dst(200, 200, bpp);
        g.centre(5, 2);
        __KVZBlit2D__ b = record(g, dst, 100, 100);
        b.angle = 90000;
        b.flags = 8;
        ASSERT_EQ(KVZGI2D_BlitRotate(&b), 1);
        EXPECT_EQ(b.box.x0, 98);
        EXPECT_EQ(b.box.x1, 101);
        EXPECT_EQ(b.box.y0, 96);
        EXPECT_EQ(b.box.y1, 105);
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ(dst.at(98 + j, 96 + i), g.at(9 - i, j)) << bpp << " " << i << "," << j;
        dst.fill(0);
        b.angle = -180000;
        ASSERT_EQ(KVZGI2D_BlitRotate(&b), 1);
        EXPECT_EQ(b.box.x0, 96);
        EXPECT_EQ(b.box.y0, 99);
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_EQ(dst.at(96 + i, 99 + j), g.at(9 - i, 3 - j));
        dst.fill(0);
        b.angle = 0;
        b.flags = 9;  // mirrored copy
        ASSERT_EQ(KVZGI2D_BlitRotate(&b), 1);
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_EQ(dst.at(96 + i, 98 + j), g.at(9 - i, j));
    }
}

TEST_F(TransformBlits, ShearedRowsShiftByTheShear)
{
    for (int bpp : {8, 16, 32}) {
        set_mode(bpp);
        for (int fn = 0; fn < 2; ++fn) {
            Surface g = numbered(4, 4, bpp), dst(100, 100, bpp);
            g.centre(2, 2);
            __KVZBlit2D__ b = record(g, dst, 50, 50);
            b.shear_x = 100;
            ASSERT_EQ(fn ? KVZGI2D_BlitRotScaleShear(&b) : KVZGI2D_BlitScaleShear(&b), 1);
            EXPECT_EQ(b.box.x0, 47);
            EXPECT_EQ(b.box.x1, 53);
            EXPECT_EQ(b.box.y0, 48);
            EXPECT_EQ(b.box.y1, 51);
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ(dst.at(50 - j + i, 48 + j), g.at(i, j)) << bpp << " " << fn << " " << i << "," << j;
            EXPECT_EQ(dst.at(49, 48), 0u);
            EXPECT_EQ(dst.at(54, 48), 0u);
            EXPECT_EQ(dst.at(51, 51), 0u);
        }
    }
}

// Pictures of rotated, scaled and sheared blits, pinned by a hash of the
// destination: the rasteriser's edge and row arithmetic (integer divisions,
// float steps, the clipping of rows) must give these pixels bit for bit.
// Cases: each kind, mirrored, clipped by a region on every side, a size
// that puts the edges tens of thousands of pixels out (the 64-bit path).
TEST_F(TransformBlits, RotatedScaledAndShearedPicturesAreUnchanged)
{
    struct Case {
        int kind, x, y, angle, sx, sy, hx, hy, order, flags, region;
        uint32_t hash;
    };
    const Case cases[] = {
        {0, 60, 50, 30000, 150, 150, 0, 0, 0, 0, 0, 0x604CC52Au},
        {1, 60, 50, -71000, 100, 100, 0, 0, 0, 1, 0, 0xB33A1CCBu},
        {0, 55, 45, 123456, 377, 41, 0, 0, 3, 2, 0, 0x099F0C46u},
        {2, 60, 50, 0, 140, 90, 45, -30, 0, 0, 0, 0xA92F9553u},
        {3, 60, 50, 200000, 120, 160, -70, 25, 5, 3, 0, 0xCAE2608Fu},
        {3, 62, 47, 33000, 90, 110, 10, 80, 2, 0, 1, 0xDF113723u},
        {0, 60, 50, 17000, 2000, 1800, 0, 0, 1, 0, 1, 0xA4590629u},
        {0, 60, 50, 89000, 900000, 700000, 0, 0, 0, 0, 0, 0x81045FA5u},
        {3, 60, 50, 12000, 600000, 500000, 40, -60, 4, 1, 1, 0xFDA96EC5u},
    };
    for (const Case &c : cases) {
        Surface g = numbered(23, 17), dst(120, 100);
        regions[3] = {7, 111, 5, 88};
        region_defined[3] = 1;
        __KVZBlit2D__ b = record(g, dst, c.x, c.y);
        b.region = c.region ? 3 : -1;
        b.flags = c.flags;
        b.angle = c.angle;
        b.size_x = c.sx;
        b.size_y = c.sy;
        b.size = c.sx;
        b.shear_x = c.hx;
        b.shear_y = c.hy;
        b.tfmorder = c.order;
        const int res = c.kind == 0   ? KVZGI2D_BlitRotScale(&b)
                        : c.kind == 1 ? KVZGI2D_BlitRotate(&b)
                        : c.kind == 2 ? KVZGI2D_BlitScaleShear(&b)
                                      : KVZGI2D_BlitRotScaleShear(&b);
        EXPECT_EQ(res, 1) << "case " << (&c - cases);
        uint32_t h = 2166136261u;
        for (int j = 0; j < 100; ++j)
            for (int i = 0; i < 120; ++i) h = (h ^ dst.at(i, j)) * 16777619u;
        EXPECT_EQ(h, c.hash) << "case " << (&c - cases);
    }
}

// Random transforms of small graphs: every pixel written comes from the
// source, nothing is written outside the reported box or the clip box, and
// (under the sanitizer) nothing is read outside the source.
TEST_F(TransformBlits, RandomTransformsStayInsideSourceAndClip)
{
    Rng r(99);
    for (int n = 0; n < 600; ++n) {
        const int bpp = n % 3 == 0 ? 16 : 32;
        set_mode(bpp);
        const int w = 1 + (int)(r.next() % 9), h = 1 + (int)(r.next() % 9);
        Surface g(w, h, bpp), dst(48, 40, bpp);
        std::set<uint32_t> values;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const uint32_t v = 1 + (uint32_t)(i + w * j);
                g.set(i, j, v);
                values.insert(v);
            }
        regions[2] = {(int)(r.next() % 20) - 5, 30 + (int)(r.next() % 25), (int)(r.next() % 20) - 5,
                      25 + (int)(r.next() % 25)};
        region_defined[2] = 1;
        __KVZBlit2D__ b = record(g, dst, (int)(r.next() % 60) - 6, (int)(r.next() % 50) - 5);
        b.region = 2;
        b.flags = (int)(r.next() % 4) | 8;
        b.angle = (int)(r.next() % 720000) - 360000;
        b.size_x = 20 + (int)(r.next() % 400) * (r.next() % 5 ? 1 : -1);
        b.size_y = 20 + (int)(r.next() % 400);
        b.shear_x = (int)(r.next() % 200) - 100;
        b.shear_y = (int)(r.next() % 200) - 100;
        b.tfmorder = (int)(r.next() % 6);
        int res = 0;
        switch (n % 5) {
        case 0: res = KVZGI2D_BlitScale(&b); break;
        case 1: res = KVZGI2D_BlitRotate(&b); break;
        case 2: res = KVZGI2D_BlitRotScale(&b); break;
        case 3: res = KVZGI2D_BlitScaleShear(&b); break;
        default: res = KVZGI2D_BlitRotScaleShear(&b); break;
        }
        const __KVZRegion__ &c = regions[2];
        for (int j = 0; j < 40; ++j)
            for (int i = 0; i < 48; ++i) {
                const uint32_t v = dst.at(i, j);
                if (!v) continue;
                ASSERT_EQ(res, 1) << n;
                ASSERT_TRUE(values.count(v)) << n;
                ASSERT_TRUE(i >= c.x0 && i <= c.x1 && j >= c.y0 && j <= c.y1) << n << " " << i << "," << j;
                ASSERT_TRUE(i >= b.box.x0 && i <= b.box.x1 && j >= b.box.y0 && j <= b.box.y1) << n;
            }
        // Each edge of the box lies inside the clip box on its own side; a
        // graph wholly outside gets an inside-out box (and draws nothing,
        // which the pixel loop above checks against the box).
        if (res) {
            EXPECT_GE(b.box.x0, std::max(c.x0, 0)) << n;
            EXPECT_LE(b.box.x1, std::min(c.x1, 47)) << n;
            EXPECT_GE(b.box.y0, std::max(c.y0, 0)) << n;
            EXPECT_LE(b.box.y1, std::min(c.y1, 39)) << n;
        }
    }
}

// Seeded transforms of every kind, at sizes from a twentieth to 8,000
// times, placed so that the corners fall on both sides of the rasteriser's
// 32-bit and 64-bit arithmetic (within 8192 pixels of the origin, and up to
// hundreds of thousands away, where the edges' products pass 2^31),
// clipped to random regions, keyed and unkeyed, at 16 and 32 bits: every
// picture folds into one checksum, the one the rasteriser drew before its
// set-up was made faster.  A change of a single pixel in any of them
// changes it.
TEST_F(TransformBlits, SeededTransformsDrawTheCommittedPictures)
{
    Rng r(2026);
    uint32_t h = 2166136261u;
    for (int n = 0; n < 400; ++n) {
        const int bpp = n % 4 == 0 ? 16 : 32;
        set_mode(bpp);
        const int w = 1 + (int)(r.next() % 40), gh = 1 + (int)(r.next() % 30);
        Surface g(w, gh, bpp), dst(160, 120, bpp);
        for (int j = 0; j < gh; ++j)
            for (int i = 0; i < w; ++i) g.set(i, j, r.next() % 7 ? 1 + (uint32_t)(i + w * j) : 0);
        regions[2] = {(int)(r.next() % 40) - 10, 100 + (int)(r.next() % 70), (int)(r.next() % 30) - 10,
                      80 + (int)(r.next() % 50)};
        region_defined[2] = 1;
        /* sizes spread over the scales: 5 % to 800,000 % */
        const int size = (int)(5.0 * pow(160000.0, (double)(r.next() % 1000) / 999.0));
        const int far = r.next() % 3 == 0 ? (int)(r.next() % 200000) - 100000 : 0;
        __KVZBlit2D__ b = record(g, dst, 80 + far + (int)(r.next() % 60) - 30, 60 + (int)(r.next() % 40) - 20);
        b.region = r.next() % 2 ? 2 : -1;
        b.flags = (int)(r.next() % 4) | (r.next() % 2 ? 8 : 0);
        b.angle = (int)(r.next() % 720000) - 360000;
        b.size = 100;
        b.size_x = size * (r.next() % 6 ? 1 : -1);
        b.size_y = (int)(size * (0.5 + (double)(r.next() % 100) / 100.0));
        b.shear_x = (int)(r.next() % 200) - 100;
        b.shear_y = (int)(r.next() % 200) - 100;
        b.tfmorder = (int)(r.next() % 6);
        int res = 0;
        switch (n % 4) {
        case 0: res = KVZGI2D_BlitRotate(&b); break;
        case 1: res = KVZGI2D_BlitRotScale(&b); break;
        case 2: res = KVZGI2D_BlitScaleShear(&b); break;
        default: res = KVZGI2D_BlitRotScaleShear(&b); break;
        }
        h = (h ^ (uint32_t)res) * 16777619u;
        for (int j = 0; j < 120; ++j)
            for (int i = 0; i < 160; ++i) h = (h ^ dst.at(i, j)) * 16777619u;
    }
    EXPECT_EQ(h, 0x43D9A74Cu) << std::hex << h;
}

// A graph wholly outside its clip box is not refused: the blit reports it
// drawn, with the graph's box cut to the clip box, which then lies inside
// out (left edge right of the right edge, or top below the bottom), in the
// record and in the owner.  Nothing is written and the background is not
// marked as drawn on.  Boxes with -1 are those of calculate_graph_bbox cut
// to the clip box.
TEST_F(TransformBlits, WhollyOutsideTheClipBoxReportsTheInvertedBox)
{
    Surface g = numbered(6, 6), dst(40, 40);
    device2D.ground = dst.get();
    regions[4] = {0, 9, 0, 9};
    region_defined[4] = 1;
    struct Case {
        int fn, x, y, angle, size, shear_x;
        int x0, x1, y0, y1;
    } const cases[] = {
        {0, 30, 30, 0, 150, 0, 26, 9, 26, 9},   // right and below: corners 26..34
        {0, 30, 5, 0, 150, 0, 26, 9, 1, 9},     // right only
        {0, -20, 5, 0, 150, 0, 0, -17, 1, 9},   // left: corners -25..-17
        {0, 5, -20, 0, 150, 0, 1, 9, 0, -17},   // above
        {1, 5, 30, 90000, 100, 0, 2, 7, 28, 9}, // quarter turn, below
        {1, 30, 30, 30000, 100, 0, -1, -1, -1, -1},
        {1, -30, 5, 45000, 100, 0, -1, -1, -1, -1},
        {2, 5, -30, 30000, 150, 0, -1, -1, -1, -1},
        {3, -30, 5, 0, 150, 20, -1, -1, -1, -1},
        {4, 30, 30, 30000, 150, 20, -1, -1, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(&c - cases);
        __KVZProcess__ owner;
        memset(&owner, 0, sizeof owner);
        __KVZBlit2D__ b = record(g, dst, c.x, c.y);
        b.owner = &owner;
        b.region = 4;
        b.angle = c.angle;
        b.size = c.size;
        b.shear_x = c.shear_x;
        int x0 = c.x0, x1 = c.x1, y0 = c.y0, y1 = c.y1;
        if (x0 == -1) {
            __KVZRegion__ bb;
            calculate_graph_bbox(&bb, g.get(), c.x, c.y, c.angle, 0, c.size, c.size, c.shear_x, 0, 0);
            x0 = std::max(bb.x0, 0);
            x1 = std::min(bb.x1, 9);
            y0 = std::max(bb.y0, 0);
            y1 = std::min(bb.y1, 9);
        }
        ASSERT_TRUE(x0 > x1 || y0 > y1);
        ground_puting = 0;
        int res;
        switch (c.fn) {
        case 0: res = KVZGI2D_BlitScale(&b); break;
        case 1: res = KVZGI2D_BlitRotate(&b); break;
        case 2: res = KVZGI2D_BlitRotScale(&b); break;
        case 3: res = KVZGI2D_BlitScaleShear(&b); break;
        default: res = KVZGI2D_BlitRotScaleShear(&b); break;
        }
        EXPECT_EQ(res, 1);
        EXPECT_EQ(b.drawn, 1);
        EXPECT_EQ(b.box.x0, x0);
        EXPECT_EQ(b.box.x1, x1);
        EXPECT_EQ(b.box.y0, y0);
        EXPECT_EQ(b.box.y1, y1);
        EXPECT_EQ(owner.box_x0, x0);
        EXPECT_EQ(owner.box_y0, y0);
        EXPECT_EQ(owner.box_x1, x1);
        EXPECT_EQ(owner.box_y1, y1);
        EXPECT_EQ(ground_puting, 0);
    }
    EXPECT_EQ(dst.pixels(), std::vector<uint32_t>(1600, 0));

    // The same graph reaching into the clip box draws and marks the
    // background.
    __KVZBlit2D__ b = record(g, dst, 10, 10);
    b.region = 4;
    b.angle = 30000;
    ground_puting = 0;
    ASSERT_EQ(KVZGI2D_BlitRotate(&b), 1);
    EXPECT_LE(b.box.x0, b.box.x1);
    EXPECT_EQ(b.box.x1, 9);
    EXPECT_EQ(ground_puting, 1);
    device2D.ground = nullptr;
}

TEST_F(TransformBlits, TransformedBlitsRefuseWhatThePlainOneRefuses)
{
    Surface g = numbered(6, 6), dst(40, 40), g16(6, 6, 16);
    __KVZBlit2D__ b = record(g16, dst, 20, 20);
    b.angle = 1000;
    EXPECT_EQ(KVZGI2D_BlitRotate(&b), 0);  // source depth differs
    b = record(g, dst, 20, 20);
    b.angle = 1000;
    b.fxmode = kvzblit::fx_dst;
    EXPECT_EQ(KVZGI2D_BlitRotate(&b), 0);
    b.fxmode = 27;  // no such mode
    EXPECT_EQ(KVZGI2D_BlitRotScale(&b), 0);
    b.fxmode = kvzblit::fx_solid;
    b.tfmorder = 9;
    b.shear_x = 10;
    EXPECT_EQ(KVZGI2D_BlitRotScaleShear(&b), 0);
    b.tfmorder = 0;
    b.region = 9;  // undefined: the record is left alone
    b.drawn = 4;
    EXPECT_EQ(KVZGI2D_BlitRotScaleShear(&b), 0);
    EXPECT_EQ(b.drawn, 4);
    b.region = -1;
    b.flags = 13;  // ghost with no key counts as no key here
    EXPECT_EQ(KVZGI2D_BlitRotate(&b), 1);
    EXPECT_EQ(kvzblit::blt_variant, 2);
}

// ------------------------------------------------------------------
// Tile, block, fill, clear
// ------------------------------------------------------------------

TEST(TileBlit, AnchorsThePatternAtTheRegion)
{
    set_mode(32);
    struct Case {
        int cpx, x, rx0;
        int col0;
    } cases[] = {
        {0, 3, 0, 3}, {0, -1, 0, 9}, {KVZ_CPOINT_UNSET, 3, 0, 8}, {0, 0, -4, 4}, {0, 0, -1000, 0},
    };
    for (const Case &c : cases) {
        Surface g = numbered(10, 2), dst(12, 3);
        g.centre(c.cpx, 0);
        __KVZBlit2D__ b = record(g, dst, c.x, 0);
        if (c.rx0 == -1000) {
            b.region = -1;
        } else {
            regions[5] = {c.rx0, 11, 0, 2};
            region_defined[5] = 1;
            b.region = 5;
        }
        ASSERT_EQ(KVZGI2D_BlitTile(&b), 1);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(dst.at(i, 0), g.at((c.col0 + i) % 10, 0)) << c.x << " " << i;
        EXPECT_EQ(dst.at(0, 2), g.at(c.col0, 0));  // rows wrap too
    }
}

TEST(TileBlit, FlagsKeysAndAlphaChannel)
{
    set_mode(32);
    Surface g = numbered(3, 3), dst(7, 7);
    g.set(1, 1, 0);
    for (int f : {1, 2, 4, 9, 12}) {
        __KVZBlit2D__ b = record(g, dst, 0, 0);
        b.flags = f;
        EXPECT_EQ(KVZGI2D_BlitTile(&b), 0) << f;
    }
    dst.fill(0xABu);
    g.centre(0, 0);
    __KVZBlit2D__ b = record(g, dst, 0, 0);
    ASSERT_EQ(KVZGI2D_BlitTile(&b), 1);
    EXPECT_EQ(dst.at(4, 4), 0xABu);  // key pixel under the colour key
    b.flags = 8;
    ASSERT_EQ(KVZGI2D_BlitTile(&b), 1);
    EXPECT_EQ(dst.at(4, 4), 0u);
    // An alpha-channel source keeps its transparent pixels even with no key.
    Surface a(2, 2, 32, true);
    a.set(0, 0, 0x00FFFFFFu);
    a.set(1, 0, 0xFF102030u);
    a.set(0, 1, 0xFF102030u);
    a.set(1, 1, 0xFF102030u);
    a.centre(0, 0);
    dst.fill(0x55u);
    b = record(a, dst, 0, 0);
    b.flags = 8;
    ASSERT_EQ(KVZGI2D_BlitTile(&b), 1);
    EXPECT_EQ(member_of(kvzblit::tile), "tile_32to32_alphachn");
    EXPECT_EQ(dst.at(0, 0), 0x55u);
    EXPECT_EQ(dst.at(1, 0), 0xFF102030u);
    EXPECT_EQ(dst.at(2, 2), 0x55u);
    b.fxmode = kvzblit::fx_andblend;
    b.alpha = 100;
    ASSERT_EQ(KVZGI2D_BlitTile(&b), 1);
    EXPECT_EQ(member_of(kvzblit::tile), "tile_32to32_alphaandblend_alphachn");
    // A 1 x 1 source fills the rectangle.
    Surface one(1, 1);
    one.set(0, 0, 0x77u);
    b = record(one, dst, 5, 5);
    ASSERT_EQ(KVZGI2D_BlitTile(&b), 1);
    EXPECT_EQ(dst.pixels(), std::vector<uint32_t>(49, 0x77u));
}

TEST(BlockBlit, CopiesTheClampedBlockIntoTheClipBox)
{
    set_mode(32);
    Surface g = numbered(8, 8), dst(12, 12);
    regions[6] = {2, 11, 3, 11};
    region_defined[6] = 1;
    struct Case {
        int bx, by, bw, bh, x, y, flags;
        int dx, dy, w, h, sx, sy;  // destination rectangle and source start
    } cases[] = {
        {2, 2, 4, 4, 0, 0, 0, 2, 3, 4, 4, 2, 2},
        {-3, 0, 4, 2, 0, 0, 0, 2, 3, 4, 2, 0, 0},
        {2, 2, 4, 4, -2, 0, 0, 2, 3, 2, 4, 4, 2},
        {6, 0, 9, 1, 1, 1, 0, 3, 4, 2, 1, 6, 0},
    };
    for (const Case &c : cases) {
        dst.fill(0);
        __KVZBlit2D__ b = record(g, dst, c.x, c.y);
        b.region = 6;
        b.block[0] = c.bx;
        b.block[1] = c.by;
        b.block[2] = c.bw;
        b.block[3] = c.bh;
        b.flags = c.flags;
        b.box = {-7, -7, -7, -7};
        ASSERT_EQ(KVZGI2D_BlitBlock(&b), 1);
        EXPECT_EQ(b.box.x0, -7);  // no box is written
        for (int j = 0; j < 12; ++j)
            for (int i = 0; i < 12; ++i) {
                const bool in = i >= c.dx && i < c.dx + c.w && j >= c.dy && j < c.dy + c.h;
                EXPECT_EQ(dst.at(i, j), in ? g.at(c.sx + i - c.dx, c.sy + j - c.dy) : 0u)
                    << c.bx << " " << c.x << " at " << i << "," << j;
            }
    }
    // Mirrored, the block is read at the same place of the mirrored source.
    dst.fill(0);
    __KVZBlit2D__ b = record(g, dst, 0, 0);
    b.region = 6;
    b.block[0] = 1;
    b.block[1] = 0;
    b.block[2] = 2;
    b.block[3] = 1;
    b.flags = 1;
    ASSERT_EQ(KVZGI2D_BlitBlock(&b), 1);
    EXPECT_EQ(dst.at(2, 3), g.at(6, 0));
    EXPECT_EQ(dst.at(3, 3), g.at(5, 0));
    b.block[2] = 0;
    EXPECT_EQ(KVZGI2D_BlitBlock(&b), 0);
}

TEST(FillAndClear, FillKeepsAlphaOnRequestAndClearResetsTheGround)
{
    set_mode(32);
    EXPECT_EQ(KVZGI2D_BlitFill(nullptr, 1, 0), 0);
    Surface s(3, 2, 32);
    s.set(1, 1, 0x7F000000u);
    EXPECT_EQ(KVZGI2D_BlitFill(s.get(), 0xAA123456u, 1), 1);
    EXPECT_EQ(s.at(1, 1), 0x7F123456u);
    EXPECT_EQ(s.at(0, 0), 0x00123456u);
    KVZGI2D_BlitFill(s.get(), 0xAA123456u, 0);
    EXPECT_EQ(s.pixels(), std::vector<uint32_t>(6, 0xAA123456u));
    Surface s16(3, 3, 16), s8(5, 1, 8);
    KVZGI2D_BlitFill(s16.get(), 0x1F3E5u, 0);
    EXPECT_EQ(s16.pixels(), std::vector<uint32_t>(9, 0xF3E5u));
    KVZGI2D_BlitFill(s8.get(), 0x1F7u, 0);
    EXPECT_EQ(s8.pixels(), std::vector<uint32_t>(5, 0xF7u));

    Surface ground(4, 4, 32), g = numbered(2, 2);
    device2D.ground = ground.get();
    __KVZBlit2D__ b = record(g, ground, 2, 2);
    b.region = 0;
    ground_puting = 0;
    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
    EXPECT_EQ(ground_puting, 1);
    screen_color = 0x00102030u;
    EXPECT_EQ(KVZGI2D_ClearScreen(), 1);
    EXPECT_EQ(ground_puting, 0);
    EXPECT_EQ(ground.pixels(), std::vector<uint32_t>(16, 0x00102030u));
    device2D.ground = nullptr;
    screen_color = 0;
}

// Source over destination is the solid mode in every operation and depth;
// the span and tile entry points pick their loops by the same rules.
TEST(Operations, SrcOverDstDrawsAsSolidAndSelectionFollowsTheTables)
{
    auto run = [](int op, __KVZBlit2D__ &b) {
        switch (op) {
        case 0: return KVZGI2D_Blit(&b);
        case 1: return KVZGI2D_BlitTile(&b);
        case 2: return KVZGI2D_BlitScale(&b);
        case 3: return KVZGI2D_BlitRotate(&b);
        default: return KVZGI2D_BlitRotScale(&b);
        }
    };
    for (int bpp : {8, 16, 32})
        for (int op = 0; op < 5; ++op)
            for (int alpha : {255, 100}) {
                if (bpp == 8 && alpha != 255) continue;
                set_mode(bpp);
                Rng r(11);
                Surface src(7, 5, bpp);
                for (int j = 0; j < 5; ++j)
                    for (int i = 0; i < 7; ++i) src.set(i, j, r.next() % 3 ? r.next() : 0);
                std::vector<uint32_t> out[2];
                for (int k = 0; k < 2; ++k) {
                    Surface dst(20, 20, bpp);
                    dst.fill(0x5A5A5A5Au);
                    __KVZBlit2D__ b = record(src, dst, 9, 9);
                    b.fxmode = k ? kvzblit::fx_srcoverdst : kvzblit::fx_solid;
                    b.alpha = alpha;
                    b.angle = op == 3 ? 30000 : op == 4 ? 20000 : 0;
                    b.size = op == 4 ? 130 : op == 2 ? 170 : 100;
                    ASSERT_EQ(run(op, b), 1) << bpp << " " << op;
                    out[k] = dst.pixels();
                }
                EXPECT_EQ(out[0], out[1]) << bpp << " " << op << " " << alpha;
            }

    set_mode(32);
    Surface a(4, 4, 32, true), dst(16, 16);
    a.fill(0x80FFFFFFu);
    __KVZBlit2D__ b = record(a, dst, 8, 8);
    b.alpha = 128;
    b.flags = 8;
    b.fxmode = kvzblit::fx_srcindst;  // no key, a Porter-Duff row: the plain alpha-channel member
    b.size = 150;
    ASSERT_EQ(KVZGI2D_BlitScale(&b), 1);
    EXPECT_EQ(member_of(kvzblit::scale), "scale_32to32_alphablend_alphachn");
    b.flags = 0;
    b.fxmode = kvzblit::fx_src;
    ASSERT_EQ(KVZGI2D_BlitScale(&b), 1);
    EXPECT_EQ(member_of(kvzblit::scale), "scale_32to32_alphasrc_alphachn");
    b.fxmode = kvzblit::fx_andblend;
    b.angle = 1000;
    ASSERT_EQ(KVZGI2D_BlitRotScale(&b), 1);
    EXPECT_EQ(member_of(kvzblit::rotscale), "rotscale_32to32_alphaandblend_alphachn");
    set_mode(16);
    Surface s16(4, 4, 16), d16(16, 16, 16);
    s16.fill(0x1234);
    b = record(s16, d16, 8, 8);
    b.flags = 5;
    b.fxmode = kvzblit::fx_additiveblend;
    b.angle = 45000;
    ASSERT_EQ(KVZGI2D_BlitRotate(&b), 1);  // a ghost blit takes the plain ghost
    EXPECT_EQ(member_of(kvzblit::rotscale), "rotscale_16to16_ghost");
}
