// The per-depth primitives: exact pixels of lines, spans, rectangles,
// circles and both ellipses, clipping to the surface, and the colour bits
// each depth stores.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "draw_canvas.h"
#include "engine.h"
#include "graphlib/primitives/ellipse_rows.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Checks the drawing primitives of each depth pixel by pixel on small canvases. The typed tests
// run once per pixel type, fetch that depth's functions through prims_for, draw in the probe
// colour and compare the set of lit pixels or its text picture with the expected shape. The later
// tests use the 8-bit functions with shapes far larger than the canvas: seeded cases are hashed
// against stored values or compared with a plain walk of the ellipse, and the last test takes
// coordinates to the ends of the int range.
template <class P>
class Primitives : public ::testing::Test {
  protected:
    // The functions for this depth; the tests reach it as this->f because the base class depends
    // on the type parameter.
    Prims f = prims_for<P>();
    // What a canvas pixel should hold after drawing: the probe colour cut to the pixel type, so
    // its low 8 bits for uint8_t.
    static constexpr P colour = (P)kProbeColour;
};
using Depths = ::testing::Types<uint8_t, uint16_t, uint32_t>;
TYPED_TEST_SUITE(Primitives, Depths);

// Both ends are included, and x0 > x1 gives the empty set.
Pixels row_span(int y, int x0, int x1) {
    Pixels p;
    for (int x = x0; x <= x1; x++) p.insert({x, y});
    return p;
}

// The line from (0, 0) to (3, 1) climbs one row over three columns and changes row between columns
// 1 and 2.
TYPED_TEST(Primitives, LinesFollowBresenhamBothEndsDrawnEachPixelClipped) {
    Canvas<TypeParam> c(8, 6);
    this->f.line(c.surf(), 0, 0, 3, 1, kProbeColour);
    EXPECT_EQ(c.lit(), (Pixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
    EXPECT_EQ(c.at(0, 0), this->colour);

    Canvas<TypeParam> r(8, 6);  // reversed ends, steep, and partly off the surface
    // Runs upwards from row 7 to row -3 on a canvas of rows 0 to 5, so both ends are cut and the
    // whole column in between remains.
    this->f.line(r.surf(), 2, 7, 2, -3, kProbeColour);
    EXPECT_EQ(r.lit(), (Pixels{{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}));

    Canvas<TypeParam> one(4, 4);
    this->f.line(one.surf(), 1, 2, 1, 2, kProbeColour);
    EXPECT_EQ(one.lit(), (Pixels{{1, 2}}));

    Canvas<TypeParam> off(4, 4);
    // Columns -10 to -1 never reach column 0, although the rows cross the surface.
    this->f.line(off.surf(), -10, -10, -1, 20, kProbeColour);
    EXPECT_TRUE(off.lit().empty());
}

TYPED_TEST(Primitives, SpansTakeTheirEndsInAnyOrderAndClip) {
    Canvas<TypeParam> c(30, 30);
    // Rows 20 to 10 are given backwards and must still fill 10 to 20 with both ends.
    this->f.vline(c.surf(), 20, 10, 5, kProbeColour);  // rows first, column last
    Pixels want;
    for (int y = 10; y <= 20; y++) want.insert({5, y});
    EXPECT_EQ(c.lit(), want);

    Canvas<TypeParam> h(10, 3);
    this->f.hline(h.surf(), 40, -5, 1, kProbeColour);
    EXPECT_EQ(h.lit(), row_span(1, 0, 9));
    // Row 3 is the first below a canvas three rows high. The canvas is kept from the call before,
    // so its pixels must stay exactly as they were.
    this->f.hline(h.surf(), 0, 9, 3, kProbeColour);  // row off the surface
    EXPECT_EQ(h.lit(), row_span(1, 0, 9));
}

TYPED_TEST(Primitives, CornerRectanglesClampToTheSurfaceBorder) {
    Canvas<TypeParam> c(320, 200);
    this->f.rect(c.surf(), -10, 5, 20, 5, kProbeColour, 1);
    EXPECT_EQ(c.lit(), row_span(5, 0, 20));

    Canvas<TypeParam> b(320, 200);
    // The corners are pulled in to (0, 0) and (319, 199), so an outline larger than the surface
    // shows as a frame along its edge. The size-based rectangles tested next drop such sides
    // instead.
    this->f.rect(b.surf(), -10, -10, 400, 400, kProbeColour, 0);
    Pixels border = row_span(0, 0, 319);
    for (auto p : row_span(199, 0, 319)) border.insert(p);
    for (int y = 0; y < 200; y++) border.insert({0, y}), border.insert({319, y});
    EXPECT_EQ(b.lit(), border);

    Canvas<TypeParam> f(6, 6);
    this->f.rect(f.surf(), 4, 3, 1, 1, kProbeColour, 1);
    Pixels box;
    for (int y = 1; y <= 3; y++)
        for (int x = 1; x <= 4; x++) box.insert({x, y});
    EXPECT_EQ(f.lit(), box);
    // Clamping must not turn a box that lies entirely outside into a line down column 0.
    this->f.rect(f.surf(), -5, 0, -1, 5, kProbeColour, 1);  // wholly left of the surface
    EXPECT_EQ(f.lit(), box);
}

// A centred rectangle starts at x - w / 2 with integer division: for x 10, widths 4 and 5 both
// start at column 8 and end at 11 and 12. A plain one at -4 with width 5 covers -4 to 0 and leaves
// a single pixel, at -5 it leaves none, and a zero width draws nothing.
TYPED_TEST(Primitives, SizeRectanglesDrawOnlyTheSidesOnTheSurface) {
    struct Case {
        int x, w;
        bool centred;
        int first, last;  // columns of row 2 (first > last: nothing)
    } cases[] = {
        {-4, 5, false, 0, 0}, {-5, 5, false, 1, 0}, {10, 4, true, 8, 11}, {10, 5, true, 8, 12}, {3, 0, false, 1, 0},
    };
    for (const Case &k : cases) {
        Canvas<TypeParam> c(20, 5);
        if (k.centred) this->f.csrect(c.surf(), k.x, 2, k.w, 1, kProbeColour, 1);
        else this->f.srect(c.surf(), k.x, 2, k.w, 1, kProbeColour, 1);
        Pixels want = k.first <= k.last ? row_span(2, k.first, k.last) : Pixels{};
        EXPECT_EQ(c.lit(), want) << "x " << k.x << " w " << k.w;
    }
    // Outline with its left side off the surface: the left column is not
    // drawn along the border.
    Canvas<TypeParam> o(10, 10);
    // Covers columns -2 to 3 and rows 2 to 5, so the top, bottom and right sides are expected.
    this->f.srect(o.surf(), -2, 2, 6, 4, kProbeColour, 0);
    Pixels want = row_span(2, 0, 3);
    for (auto p : row_span(5, 0, 3)) want.insert(p);
    for (int y = 2; y <= 5; y++) want.insert({3, y});
    EXPECT_EQ(o.lit(), want);
}

TYPED_TEST(Primitives, CirclesAreMidpointCirclesAndClipped) {
    Canvas<TypeParam> z(5, 5);
    // Radius 0 is a single pixel, not an empty shape.
    this->f.circle(z.surf(), 2, 2, 0, kProbeColour, 0);
    EXPECT_EQ(z.lit(), (Pixels{{2, 2}}));

    Canvas<TypeParam> c(9, 9);
    this->f.circle(c.surf(), 4, 4, 3, kProbeColour, 0);
    EXPECT_EQ(c.art(), ".........\n"
                       "...###...\n"
                       "..#...#..\n"
                       ".#.....#.\n"
                       ".#.....#.\n"
                       ".#.....#.\n"
                       "..#...#..\n"
                       "...###...\n"
                       ".........\n");
    Canvas<TypeParam> f(9, 9);
    this->f.circle(f.surf(), 4, 4, 3, kProbeColour, 1);
    EXPECT_EQ(f.art(), ".........\n"
                       "...###...\n"
                       "..#####..\n"
                       ".#######.\n"
                       ".#######.\n"
                       ".#######.\n"
                       "..#####..\n"
                       "...###...\n"
                       ".........\n");
    // Partly off the surface: only the on-surface pixels of the same circle.
    Canvas<TypeParam> part(5, 9);
    // The centre moves from column 4 to 0, so the expected pixels are those of the full circle
    // shifted by -4, with columns below 0 dropped.
    this->f.circle(part.surf(), 0, 4, 3, kProbeColour, 0);
    Pixels want;
    for (auto p : c.lit())
        if (p.first - 4 >= 0 && p.first - 4 < 5) want.insert({p.first - 4, p.second});
    EXPECT_EQ(part.lit(), want);

    Canvas<TypeParam> n(9, 9);  // a negative radius draws the first step only
    // With radius -2 the eight mirrored points fall together in four, two pixels from the centre
    // along each axis.
    this->f.circle(n.surf(), 4, 4, -2, kProbeColour, 0);
    EXPECT_EQ(n.lit(), (Pixels{{4, 2}, {4, 6}, {2, 4}, {6, 4}}));
}

TYPED_TEST(Primitives, CentreEllipsesSpanTheirRadii) {
    Canvas<TypeParam> c(30, 15);
    // Extents are 2 * radius + 1: 21 columns from 15 - 10 = 5, and 9 rows from 7 - 4 = 3.
    this->f.csellipse(c.surf(), 15, 7, 10, 4, kProbeColour, 0);
    int minx = 99, maxx = -1, miny = 99, maxy = -1;
    for (auto p : c.lit()) {
        minx = std::min(minx, p.first), maxx = std::max(maxx, p.first);
        miny = std::min(miny, p.second), maxy = std::max(maxy, p.second);
    }
    EXPECT_EQ(maxx - minx + 1, 21);
    EXPECT_EQ(maxy - miny + 1, 9);
    EXPECT_EQ(minx, 5);
    EXPECT_EQ(miny, 3);

    // Filled: each row one run, symmetric about the centre, every row of
    // the outline's extent present.
    Canvas<TypeParam> f(30, 15);
    this->f.csellipse(f.surf(), 15, 7, 10, 4, kProbeColour, 1);
    for (int y = 3; y <= 11; y++) {
        int first = -1, last = -1, count = 0;
        for (int x = 0; x < 30; x++)
            if (f.at(x, y)) {
                if (first < 0) first = x;
                last = x;
                count++;
            }
        // Count equals the span only if the run has no hole. An empty row fails too: first and
        // last are both -1, so 0 is compared with 1.
        EXPECT_EQ(count, last - first + 1) << y;
        EXPECT_EQ(15 - first, last - 15) << y;
    }
    for (auto p : f.lit()) EXPECT_TRUE(p.second >= 3 && p.second <= 11) << p.second;

    Canvas<TypeParam> z(5, 5), zf(5, 5);
    // Zero radii act as 1, as in plain_csellipse below: the outline is the four neighbours without
    // the centre, and filling adds the centre.
    this->f.csellipse(z.surf(), 2, 2, 0, 0, kProbeColour, 0);
    this->f.csellipse(zf.surf(), 2, 2, 0, 0, kProbeColour, 1);
    EXPECT_EQ(z.lit(), (Pixels{{1, 2}, {3, 2}, {2, 1}, {2, 3}}));
    EXPECT_EQ(zf.lit(), (Pixels{{1, 2}, {2, 2}, {3, 2}, {2, 1}, {2, 3}}));
}

// The corners are inclusive and may come in either order. A box one row or one column thick
// becomes a line, one of two rows fills both, and a 3 by 3 box leaves its centre open only in the
// outline.
TYPED_TEST(Primitives, BoxEllipsesFillTheirBox) {
    struct Case {
        int x0, y0, x1, y1;
        const char *outline;
        const char *filled;
    } cases[] = {
        {1, 1, 6, 1, "........\n.######.\n........\n", "........\n.######.\n........\n"},
        {1, 0, 6, 1, ".######.\n.######.\n........\n", ".######.\n.######.\n........\n"},
        {3, 0, 3, 2, "...#....\n...#....\n...#....\n", "...#....\n...#....\n...#....\n"},
        {0, 0, 2, 2, ".#......\n#.#.....\n.#......\n", ".#......\n###.....\n.#......\n"},
    };
    for (const Case &k : cases) {
        Canvas<TypeParam> o(8, 3), f(8, 3), rev(8, 3);
        this->f.ellipse(o.surf(), k.x0, k.y0, k.x1, k.y1, kProbeColour, 0);
        this->f.ellipse(f.surf(), k.x0, k.y0, k.x1, k.y1, kProbeColour, 1);
        this->f.ellipse(rev.surf(), k.x1, k.y1, k.x0, k.y0, kProbeColour, 0);
        EXPECT_EQ(o.art(), k.outline) << k.x0 << "," << k.y0 << " " << k.x1 << "," << k.y1;
        EXPECT_EQ(f.art(), k.filled) << k.x0 << "," << k.y0 << " " << k.x1 << "," << k.y1;
        EXPECT_EQ(rev.art(), o.art());
    }

    Canvas<TypeParam> big(21, 9);
    this->f.ellipse(big.surf(), 0, 0, 20, 8, kProbeColour, 0);
    // Lit pixels of a single row, to compare with row_span.
    auto row_of = [&](const Canvas<TypeParam> &c, int y) {
        Pixels r;
        for (int x = 0; x < c.w; x++)
            if (c.at(x, y)) r.insert({x, y});
        return r;
    };
    // In a 21 by 9 box the flat top runs over columns 5 to 15, symmetric about column 10, while
    // the middle row has only its two end pixels.
    EXPECT_EQ(row_of(big, 0), row_span(0, 5, 15)) << big.art();
    EXPECT_EQ(row_of(big, 8), row_span(8, 5, 15));
    EXPECT_EQ(row_of(big, 4), (Pixels{{0, 4}, {20, 4}}));
    Canvas<TypeParam> bigf(21, 9);
    this->f.ellipse(bigf.surf(), 0, 0, 20, 8, kProbeColour, 1);
    EXPECT_EQ(row_of(bigf, 0), row_span(0, 5, 15));
    EXPECT_EQ(row_of(bigf, 4), row_span(4, 0, 20));
}

TYPED_TEST(Primitives, BoxEllipsesAboveTheTopKeepEveryRow) {
    // The same box moved up by 3 rows draws the same shape 3 rows higher.
    for (int fill = 0; fill < 2; fill++) {
        Canvas<TypeParam> whole(24, 16), moved(24, 16);
        this->f.ellipse(whole.surf(), 2, 3, 20, 12, kProbeColour, fill);
        this->f.ellipse(moved.surf(), 2, 0, 20, 9, kProbeColour, fill);
        Canvas<TypeParam> above(24, 16);
        // This box starts at row -3 and the reference at row 3, so the expected pixels are shifted
        // up by 6, and those that land above row 0 are dropped.
        this->f.ellipse(above.surf(), 2, -3, 20, 6, kProbeColour, fill);
        Pixels want;
        for (auto p : whole.lit())
            if (p.second - 6 >= 0) want.insert({p.first, p.second - 6});
        EXPECT_EQ(above.lit(), want) << "fill " << fill << "\n" << above.art();
        // Column 11 is the middle of 2 to 20 and row 6 the last row of the box, so the shape must
        // still be closed at the bottom after its top is cut.
        EXPECT_TRUE(above.at(11, 6)) << "bottom row";
    }
}

TYPED_TEST(Primitives, TallBoxEllipsesAreClosedAndRefusedAbove4096Rows) {
    for (int rows : {2048, 4095, 4096}) {
        Canvas<TypeParam> c(7, rows);
        this->f.ellipse(c.surf(), 0, 0, 6, rows - 1, kProbeColour, 1);
        // Looks at the middle column at both ends and halfway, where a tall shape could be left
        // open.
        for (int y : {0, 1, rows / 2, rows - 2, rows - 1}) EXPECT_TRUE(c.at(3, y)) << rows << " row " << y;
        // Filled: every row has pixels, each row one symmetric run.
        for (int y = 0; y < rows; y++) {
            int n = 0, first = -1, last = -1;
            // The first hit sets first once, since it is still -1; last follows along to the final
            // hit.
            for (int x = 0; x < 7; x++)
                if (c.at(x, y)) n++, last = x, first = first < 0 ? x : first;
            // Symmetry about column 3 of 0 to 6 means first == 6 - last. Stopping at the first bad
            // row avoids thousands of failure lines.
            ASSERT_TRUE(n > 0 && n == last - first + 1 && first == 6 - last) << rows << " row " << y;
        }
    }
    Canvas<TypeParam> column(3, 4097);
    // Rows 0 to 4096 are 4097, one over the limit, and the ellipse is refused whole, not cut to
    // the surface. With one row fewer all 4096 pixels appear.
    this->f.ellipse(column.surf(), 1, 0, 1, 4096, kProbeColour, 0);
    EXPECT_TRUE(column.lit().empty());
    this->f.ellipse(column.surf(), 1, 0, 1, 4095, kProbeColour, 0);
    EXPECT_EQ(column.lit().size(), 4096u);
}

TYPED_TEST(Primitives, PixelsStoreTheDepthsBitsAndReadBackZeroOffTheSurface) {
    Canvas<TypeParam> c(4, 3);
    this->f.pixel(c.surf(), 3, 2, kProbeColour, 0);
    // Column 4 is the first past the right edge; writing there must neither light a pixel nor wrap
    // to another row.
    this->f.pixel(c.surf(), 4, 2, kProbeColour, 0);
    this->f.pixel(c.surf(), -1, 0, kProbeColour, 0);
    EXPECT_EQ(c.lit(), (Pixels{{3, 2}}));
    EXPECT_EQ(this->f.get_pixel(c.surf(), 3, 2), (uint32_t)this->colour);
    EXPECT_EQ(this->f.get_pixel(c.surf(), 4, 2), 0u);
    EXPECT_EQ(this->f.get_pixel(c.surf(), 0, -1), 0u);
    EXPECT_EQ(this->f.get_pixel(nullptr, 0, 0), 0u);
    this->f.rect(nullptr, 0, 0, 3, 3, kProbeColour, 1);  // a NULL surface draws nothing
    this->f.ellipse(nullptr, 0, 0, 3, 3, kProbeColour, 1);
}

// With the flag set the top byte stays the canvas's 0x80 and only the low 24 bits come from the
// colour; without it all 32 bits are stored.
TEST(Primitives32, FlagKeepsTheDestinationAlpha) {
    Canvas<uint32_t> c(2, 1, 0x80000000u);
    draw_pixel32(c.surf(), 0, 0, 0x11223344u, 1);
    draw_pixel32(c.surf(), 1, 0, 0x11223344u, 0);
    EXPECT_EQ(c.at(0, 0), 0x80223344u);
    EXPECT_EQ(c.at(1, 0), 0x11223344u);
}

// ground_puting may become 1 only when a primitive has reached the ground surface. The three calls
// before the line draw nothing: row 12 and pixel (20, 20) lie outside the 10 by 10 canvas, and
// rows 0 to 5000 exceed the ellipse's row limit.
TEST(PrimitivesGround, DrawingOnTheGroundMarksItUnlessNothingWasDrawn) {
    Canvas<uint8_t> g(10, 10);
    // The ground pointer is global and the canvas is local, so it must be put back before the test
    // ends. The checks are EXPECT, which carry on after a failure, so the restoring line is still
    // reached.
    __KVZSurface2D__ *saved = device2D.ground;
    device2D.ground = g.surf();
    ground_puting = 0;
    draw_hline8(g.surf(), 0, 5, 12, 1);
    EXPECT_EQ(ground_puting, 0);
    draw_pixel8(g.surf(), 20, 20, 1, 0);
    EXPECT_EQ(ground_puting, 0);
    draw_ellipse8(g.surf(), 0, 0, 2, 5000, 1, 0);
    EXPECT_EQ(ground_puting, 0);
    draw_line8(g.surf(), 0, 0, 3, 3, 1);
    EXPECT_EQ(ground_puting, 1);
    ground_puting = 0;
    Canvas<uint8_t> other(10, 10);
    // Drawing on another surface must leave the mark alone.
    draw_line8(other.surf(), 0, 0, 3, 3, 1);
    EXPECT_EQ(ground_puting, 0);
    device2D.ground = saved;
}

// Many seeded shapes reaching far off a small surface, each drawn on a
// fresh canvas and the pixels hashed: the clipping that keeps huge shapes
// cheap must leave every pixel as the plain per-pixel walk drew it (the
// hash was taken from that walk).
// Seeded cases: a linear congruential generator of ints in lo..hi.
struct Lcg {
    uint32_t s;
    // Unsigned arithmetic wraps the state modulo 2^32. The low 8 bits are dropped because they
    // repeat with a short period in such a generator. From seed 12345 the state becomes
    // 3554416254, shifted 13884438; for -900..940 that is taken modulo 1841, giving 1457 and the
    // result 557. It needs lo <= hi.
    int next(int lo, int hi) {
        s = s * 1103515245u + 12345u;
        return lo + (int)((s >> 8) % (uint32_t)(hi - lo + 1));
    }
};

// FNV-1a, xor before multiply. The running hash is passed in, so one value can cover a whole
// sequence of canvases, and their order counts.
uint32_t fnv(uint32_t h, const std::vector<uint8_t> &px) {
    for (uint8_t b : px) h = (h ^ b) * 16777619u;
    return h;
}

TEST(PrimitivesClipped, FarReachingShapesDrawThePixelsOfThePlainWalk) {
    // One generator runs through all shapes, so adding or removing a draw changes the cases of
    // everything after it, and with them the hashes.
    Lcg r{12345u};
    std::vector<uint32_t> hashes;
    for (int shape = 0; shape < 9; shape++) {
        uint32_t h = 2166136261u;
        for (int n = 0; n < 300; n++) {
            Canvas<uint8_t> c(40, 30);
            // The declarators are evaluated from left to right, so the draws fall to a, b, d and e
            // in that order for each case.
            const int a = r.next(-900, 940), b = r.next(-900, 930), d = r.next(-900, 940), e = r.next(-900, 930);
            const int fill = r.next(0, 1);
            switch (shape) {
            case 0: draw_line8(c.surf(), a, b, d, e, 7); break;
            // Dividing by 8 keeps the centre near the canvas, columns -92 to 137, so that more of
            // the smaller circles cross it; the next case leaves the centre far out.
            case 1: draw_circle8(c.surf(), a / 8 + 20, b / 8 + 15, r.next(0, 300), 7, fill); break;
            case 2: draw_circle8(c.surf(), a, b, r.next(0, 1400), 7, fill); break;
            case 3: draw_csellipse8(c.surf(), a / 8 + 20, b / 8 + 15, r.next(0, 300), r.next(0, 300), 7, fill); break;
            case 4: draw_csellipse8(c.surf(), a, b, r.next(0, 1400), r.next(0, 1400), 7, fill); break;
            // Quartering the rows keeps them within -225 to 232, at most 458 rows, so no box
            // reaches the ellipse's 4096-row limit.
            case 5: draw_ellipse8(c.surf(), a, b / 4, d, e / 4, 7, fill); break;
            case 6: draw_hline8(c.surf(), a, d, b / 30, 7), draw_vline8(c.surf(), b, e, a / 30, 7); break;
            case 7: draw_rect8(c.surf(), a, b, d, e, 7, fill); break;
            // Adding 900 makes the sizes 0 or more, since d and e start at -900.
            default: draw_srect8(c.surf(), a, b, d + 900, e + 900, 7, fill); break;
            }
            h = fnv(h, c.px);
        }
        hashes.push_back(h);
    }
    // One hash per shape, in the order of the switch, so the position of a difference tells which
    // primitive changed.
    const std::vector<uint32_t> want = {0xD64DB2CFu, 0x20EF0652u, 0x13C95981u, 0x14D5A1D8u, 0x0585BA89u,
                                        0x233DF9E6u, 0x90B0204Cu, 0xA922C0ADu, 0xB1869B29u};
    EXPECT_EQ(hashes, want);
}

// Centre-form ellipses with radii from a few thousand to past 65535 (where
// the walk's sentinels come into play), wide and tall, centred on and off
// a small surface: hashed as the plain walk drew them.
TEST(PrimitivesClipped, LargeCentreEllipsesDrawThePixelsOfThePlainWalk) {
    Lcg r{777u};
    std::vector<uint32_t> hashes;
    // The generator is not reseeded between the passes, so the filled ellipses are other shapes
    // than the outlined ones.
    for (int fill = 0; fill < 2; fill++) {
        uint32_t h = 2166136261u;
        for (int n = 0; n < 60; n++) {
            Canvas<uint8_t> c(40, 30);
            // Every third case gets a short radius of at most 40, which makes a very thin ellipse.
            const int big = r.next(3000, 140000), small = n % 3 == 0 ? r.next(0, 40) : r.next(0, 140000);
            const bool tall = n % 2;
            // Centres on the surface, near the rim's rows, or near its columns.
            const int k = n % 4;
            const int cx = k == 0 ? r.next(-5, 45) : k == 1 ? r.next(-5, 45) + (tall ? 0 : big) : r.next(-50, 90);
            const int cy = k == 0 ? r.next(-5, 35) : k == 2 ? r.next(-5, 35) - (tall ? big : 0) : r.next(-50, 80);
            draw_csellipse8(c.surf(), cx, cy, tall ? small : big, tall ? big : small, 7, fill);
            h = fnv(h, c.px);
        }
        hashes.push_back(h);
    }
    // The outlines' hash comes first, the filled shapes' second.
    const std::vector<uint32_t> want = {0x063141CDu, 0x3D824689u};
    EXPECT_EQ(hashes, want);
}

// The step-by-step walk of the centre-form ellipse, every point and span
// clipped on its own: the oracle for the strided walk of large ellipses.
void plain_csellipse(Canvas<uint8_t> &cv, int cx, int cy, int rx, int ry, int fill) {
    // Coordinates are 64-bit, so a far centre plus a large radius can't overflow before the bounds
    // test.
    auto put = [&](int64_t x, int64_t y) {
        if (x >= 0 && x < cv.w && y >= 0 && y < cv.h) cv.ref((int)x, (int)y) = 7;
    };
    // Mirrors one offset into the four quadrants; an offset of 0 on either axis would give the
    // same pixel twice, so that copy is left out.
    auto mirrored = [&](int64_t ox, int64_t oy) {
        put(cx + ox, cy + oy);
        if (ox != 0) put(cx - ox, cy + oy);
        if (oy != 0) {
            put(cx + ox, cy - oy);
            if (ox != 0) put(cx - ox, cy - oy);
        }
    };
    // The span is cut to the canvas before the loop, so a row 300000 pixels wide costs at most 40
    // steps. Row 0 has no mirror, hence the flag.
    auto rows = [&](int64_t half, int64_t off, bool both) {
        for (int64_t x = std::max<int64_t>(cx - half, 0); x <= std::min<int64_t>(cx + half, cv.w - 1); x++) {
            put(x, cy + off);
            if (both) put(x, cy - off);
        }
    };
    // Radii below 1 are raised to 1, which also keeps the divisions by R valid. The walk follows a
    // circle of the longer radius R, and m scales it down to the shorter axis.
    const int64_t A = std::max(rx, 1), B = std::max(ry, 1), R = std::max(A, B), m = std::min(A, B);
    const bool tall = A <= B;
    // Positions carry 6 fraction bits, so radius 10 starts as 640.
    int64_t u = 0, v = R * 64;
    // The order matters: v is reduced using the u just updated. For R = 10, u goes from 0 to 64
    // and v from 640 to 640 - 64 / 10 = 634.
    auto advance = [&] { u += v / R, v -= u / R; };
    if (!fill) {
        int64_t pi = 65535, pj = 65535, pp = 65535, pq = 65535;
        for (;;) {
            // Adding 32 before the shift rounds to the nearest pixel. With R = 10 and m = 4, the
            // second step has u = 64 and v = 634, so i = 1, j = 10, p = 4 * 1 / 10 = 0 and q = 4.
            const int64_t i = (u + 32) >> 6, j = (v + 32) >> 6, p = m * i / R, q = m * j / R;
            // Skips a point equal to the one before: in that second step (10, 0) repeats, while
            // the next line still draws (1, 4). Which offset is horizontal depends on the longer
            // axis.
            if (i < j && !(j == pj && p == pp)) tall ? mirrored(p, j) : mirrored(j, p);
            if (pj > i && !(q == pq && i == pi)) tall ? mirrored(q, i) : mirrored(i, q);
            pi = i, pj = j, pp = p, pq = q;
            advance();
            // Tested after the point is drawn, with the i and j it used, so the walk ends where
            // the two arcs meet.
            if (i >= j) break;
        }
        return;
    }
    // Rows are filled from both ends: lo is the last offset done outwards from the centre, hi the
    // last done inwards from the rim. Offsets of 65535 and above fail the test against hi and are
    // not filled.
    int64_t lo = -1, hi = 65535, i = 0, j = R, p = 0, q = m;
    for (;;) {
        advance();
        const int64_t ni = (u + 32) >> 6, nj = (v + 32) >> 6;
        // Gives each row offset its half width. For radii 10 and 4 the first pass pairs row 0 with
        // half width 10 and row 4 with half width 0.
        const int64_t a = tall ? i : p, ah = tall ? q : j, b = tall ? j : q, bh = tall ? p : i;
        // A row is filled only while strictly between lo and hi, so none is filled twice. Row 0 is
        // taken here in the first pass, which is why the next line can mirror without a check.
        if (lo < a && a < hi) rows(ah, a, a != 0), lo = a;
        if (lo < b && b < hi) rows(bh, b, true), hi = b;
        if (i >= j) break;
        i = ni, j = nj, p = m * ni / R, q = m * nj / R;
    }
}

TEST(PrimitivesClipped, LargeCentreEllipsesMatchTheStepByStepWalk) {
    Lcg r{4242u};
    int drawn = 0;
    for (int n = 0; n < 300; n++) {
        const int fill = n & 1, big = r.next(4000, 150000);
        // Mixes thin ellipses, near circles whose radii differ by at most 3, and free shapes.
        const int small = n % 5 == 0 ? r.next(0, 30) : n % 5 == 1 ? big - r.next(0, 3) : r.next(0, 150000);
        const bool tall = (n >> 1) & 1;
        const int rx = tall ? small : big, ry = tall ? big : small;
        // The centre near the surface, or one rim (top, bottom, left or
        // right, or a diagonal) across it.
        const int k = r.next(0, 5);
        const double ang = r.next(0, 359) * 3.14159265 / 180;
        int cx = r.next(-10, 50), cy = r.next(-10, 40);
        // Moves the centre by a whole radius so that one rim crosses the canvas: with cy 20 and ry
        // 100000 the centre is at 100020 and the top rim at row 20.
        if (k == 1) cy += ry;
        if (k == 2) cy -= ry;
        if (k == 3) cx += rx;
        if (k == 4) cx -= rx;
        // Puts the rim point at this angle near the canvas, which also covers the stretch where
        // the two arcs of the walk meet.
        if (k == 5) cx -= (int)(rx * std::cos(ang)), cy -= (int)(ry * std::sin(ang));
        Canvas<uint8_t> got(40, 30), want(40, 30);
        draw_csellipse8(got.surf(), cx, cy, rx, ry, 7, fill);
        plain_csellipse(want, cx, cy, rx, ry, fill);
        ASSERT_EQ(got.art(), want.art()) << "centre " << cx << "," << cy << " radii " << rx << "," << ry
                                         << " fill " << fill;
        // Counts cases with something to see, as two blank canvases would agree whatever the code
        // did.
        drawn += !want.lit().empty();
    }
    EXPECT_GT(drawn, 100);  // most cases cross the surface
}

// Coordinates and radii at the ends of the 32-bit range draw what lies on
// the surface and return at once (a walk over every step would not end
// within the test's time).
TEST(PrimitivesClipped, ShapesAtTheEndsOfTheIntRangeFinish) {
    // The pairs of these values make 49 rounds. Inside the loops nothing is compared; the calls
    // only have to return.
    const int big[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 5, INT32_MAX - 1, INT32_MAX};
    for (int a : big)
        for (int b : big) {
            Canvas<uint8_t> c(16, 12);
            draw_line8(c.surf(), a, b, b, a, 1);
            draw_line8(c.surf(), a, 5, b, 6, 1);
            draw_line8(c.surf(), 5, a, 6, b, 1);
            draw_circle8(c.surf(), 8, 6, a, 1, 0);
            draw_circle8(c.surf(), 8, 6, b, 1, 1);
            draw_circle8(c.surf(), a, b, INT32_MAX, 1, 0);
            draw_circle8(c.surf(), a, b, INT32_MAX, 1, 1);
            // Only the columns are extreme here; the 12 rows stay far below the limit at which the
            // ellipse would be refused unseen.
            draw_ellipse8(c.surf(), a, 0, b, 11, 1, 0);
            draw_ellipse8(c.surf(), a, 3, b, 8, 1, 1);
            draw_csellipse8(c.surf(), a, b, 3, 4, 1, 1);
            draw_csellipse8(c.surf(), 8, 6, a, b, 1, 0);
            draw_csellipse8(c.surf(), 8, 6, a, b, 1, 1);
            draw_csellipse8(c.surf(), a, 6, a, 5, 1, 0);
            draw_csellipse8(c.surf(), 8, b, 3, b, 1, 1);
            draw_rect8(c.surf(), a, b, b, a, 1, 1);
            draw_srect8(c.surf(), a, b, b, a, 1, 0);
            draw_csrect8(c.surf(), a, b, b, a, 1, 1);
            draw_hline8(c.surf(), a, b, 3, 1);
            draw_vline8(c.surf(), a, b, 3, 1);
        }
    // A line across the whole range still draws the part on the surface.
    Canvas<uint8_t> c(16, 12);
    // The columns span 2^32 - 1 steps, more than a signed 32-bit difference can hold.
    draw_line8(c.surf(), INT32_MIN, 5, INT32_MAX, 5, 1);
    EXPECT_EQ(c.lit(), row_span(5, 0, 15));
}

}  // namespace
