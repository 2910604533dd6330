// Shapes drawn into graphs through the primitives of the mode's depth:
// reports and silent refusals, the primitive each line picks, and the
// pixels of clipped shapes.
#include <algorithm>
#include <cstring>

#include "mapfn_fixture.h"

namespace {

using MapShapes = MapFnTest;

// One shape function and a set of arguments that draws it inside a 10 x 10 graph. The tests copy
// args, put file and graph in front, and then spoil or shift single values, so the row itself must
// stay valid.
struct Shape {
    // fn is the name the script calls; NAME is the spelling expected in the error report.
    const char *fn, *NAME;
    std::vector<int32_t> args;  // after file and graph, colour included
    // Counted from 1 with file and graph included, as reports count. The colour of a full argument
    // vector is therefore at index colour_pos - 1: for the circle, position 6 is v[5], which is
    // args[3].
    int colour_pos;             // position of the colour among all arguments
};

// Each colour here is 1, never 0, so that anything drawn lowers the count of 0 pixels.
const Shape kShapes[] = {
    {"map_put_circle", "MAP_PUT_CIRCLE", {5, 5, 3, 1, 1}, 6},
    {"map_put_csellipse", "MAP_PUT_CSELLIPSE", {5, 5, 3, 2, 1, 1}, 7},
    {"map_put_csrect", "MAP_PUT_CSRECT", {5, 5, 3, 2, 1, 1}, 7},
    {"map_put_ellipse", "MAP_PUT_ELLIPSE", {1, 1, 8, 6, 1, 0}, 7},
    {"map_put_line", "MAP_PUT_LINE", {0, 0, 9, 4, 1}, 7},
    {"map_put_rect", "MAP_PUT_RECT", {1, 1, 8, 6, 1, 0}, 7},
    {"map_put_srect", "MAP_PUT_SRECT", {1, 1, 4, 4, 1, 1}, 7},
};

// Takes rest by value, so the caller's list (a row of kShapes, say) is left as it was.
std::vector<int32_t> with(int file, int graph, std::vector<int32_t> rest) {
    rest.insert(rest.begin(), {file, graph});
    return rest;
}

// Runs each shape through bad files, graphs and colours, then outside the graph, then inside it.
// The 100 in the counts is the whole 10 x 10 graph still at 0.
TEST_F(MapShapes, EveryShapeReportsItsGraphThenItsColour) {
    const int G = make(10, 10);
    for (const Shape &s : kShapes) {
        SCOPED_TRACE(s.fn);
        struct Case {
            int file, graph;
            uint32_t colour;
            // Rows that pair a bad file or graph with colour 300 show the order of the tests: the
            // graph is reported, not the colour. Only the last two rows, whose graph is good,
            // reach code 154.
            int code, pos;
        } cases[] = {
            {-1, G, 300, 109, 1}, {4, G, 1, 109, 1},     {0, 0, 300, 110, 2},
            {1, 5, 300, 111, 1},  {0, G + 1, 1, 121, 2}, {0, G, 300, 154, s.colour_pos},
            {0, G, 0xFFFFFFFF, 154, s.colour_pos},
        };
        for (const Case &c : cases) {
            std::vector<int32_t> v = with(c.file, c.graph, s.args);
            v[s.colour_pos - 1] = (int32_t)c.colour;
            kvz::Result r = callv(s.fn, v);
            EXPECT_EQ(r.i, KVZ_FAIL);
            EXPECT_EQ(report(), std::make_pair(c.code, c.pos));
            // The guard keeps a missing report a plain test failure; without it errors[0] would
            // index an empty vector.
            if (!host.errors.empty()) {
                EXPECT_EQ(host.errors[0].name, s.NAME);
            }
        }
        EXPECT_EQ(count(g(G), 0), 100);
        // A shape wholly outside the graph draws nothing and still succeeds.
        std::vector<int32_t> v = with(0, G, s.args);
        // Moves x and y. For the circle, the centred shapes and map_put_srect this moves the whole
        // shape, since what follows is a radius or a size.
        v[2] += 1000;
        v[3] += 1000;
        if (!strcmp(s.fn, "map_put_ellipse") || !strcmp(s.fn, "map_put_rect") || !strcmp(s.fn, "map_put_line")) {
            v[4] += 1000;
            v[5] += 1000;
        }
        EXPECT_EQ(ok(sig(s.fn, (int)v.size()), args(v)), 1);
        EXPECT_EQ(count(g(G), 0), 100);
        // Inside, it draws.
        EXPECT_EQ(ok(sig(s.fn, (int)v.size()), args(with(0, G, s.args))), 1);
        EXPECT_LT(count(g(G), 0), 100);
        // Back to all 0, because the next shape again expects 100 untouched pixels.
        ok("map_clear(I,I,I)", {0, G, 0});
    }

    // At 16 bits a colour out of range fails without a report, unlike the 154 seen above. 0x10000
    // is the first value that does not fit in 16 bits.
    depth(16);
    const int H = make(10, 10);
    for (const Shape &s : kShapes) {
        SCOPED_TRACE(s.fn);
        std::vector<int32_t> v = with(0, H, s.args);
        v[s.colour_pos - 1] = 0x10000;
        kvz::Result r = callv(s.fn, v);
        EXPECT_EQ(r.i, KVZ_FAIL);
        EXPECT_TRUE(host.errors.empty());
        // A graph of another depth is refused without a report.
        const int E = make_depth(10, 10, 8);
        v = with(0, E, s.args);
        r = callv(s.fn, v);
        EXPECT_EQ(r.i, KVZ_FAIL);
        EXPECT_TRUE(host.errors.empty());
        EXPECT_EQ(count(g(E), 0), 100);
    }
    // H was the target of each refused colour in the loop, so one count at the end covers them
    // all.
    EXPECT_EQ(count(g(H), 0), 100);
}

// Each row has one bad argument and is otherwise drawable: a size of 0 or below, or a fill other
// than 0 and 1. In {5, 5, 3, 1, 2} the radius 3 and colour 1 are good and the fill 2 is refused.
TEST_F(MapShapes, SizesAndFillsAreTestedSilently) {
    const int G = make(10, 10);
    const std::vector<std::pair<const char *, std::vector<int32_t>>> refused_args = {
        {"map_put_circle", {5, 5, 0, 1, 1}},         {"map_put_circle", {5, 5, -3, 1, 1}},
        {"map_put_circle", {5, 5, 3, 1, 2}},         {"map_put_csellipse", {5, 5, 0, 2, 1, 1}},
        {"map_put_csellipse", {5, 5, 3, 0, 1, 1}},   {"map_put_csellipse", {5, 5, 3, 2, 1, -1}},
        {"map_put_csrect", {5, 5, 0, 2, 1, 1}},      {"map_put_csrect", {5, 5, 2, 0, 1, 0}},
        {"map_put_csrect", {5, 5, 2, 2, 1, 3}},      {"map_put_ellipse", {1, 1, 8, 8, 1, 2}},
        {"map_put_rect", {1, 1, 8, 8, 1, 2}},        {"map_put_srect", {1, 1, 0, 4, 1, 1}},
        {"map_put_srect", {1, 1, 4, -1, 1, 1}},      {"map_put_srect", {1, 1, 4, 4, 1, 5}},
    };
    for (const auto &c : refused_args) {
        SCOPED_TRACE(c.first);
        kvz::Result r = callv(c.first, with(0, G, c.second));
        EXPECT_EQ(r.i, KVZ_FAIL);
        EXPECT_TRUE(host.errors.empty());
    }
    EXPECT_EQ(count(g(G), 0), 100);
}

// Which line primitive ran last.
const char *g_line = nullptr;
// The real primitives, kept at namespace scope because the wrappers below are lambdas without
// captures: only those convert to the plain function pointers of device2D.
void (*g_hline)(__KVZSurface2D__ *, int, int, int, uint32_t);
void (*g_vline)(__KVZSurface2D__ *, int, int, int, uint32_t);
void (*g_dline)(__KVZSurface2D__ *, int, int, int, int, uint32_t);

// Wraps the three line primitives so that each notes its name and then draws as before. A single
// point has both ends equal in x and in y, and the first case fixes that it goes to hline, not
// vline.
TEST_F(MapShapes, LinesPickTheirPrimitiveByTheirEnds) {
    g_hline = device2D.draw_hline;
    g_vline = device2D.draw_vline;
    g_dline = device2D.draw_line;
    device2D.draw_hline = [](__KVZSurface2D__ *s, int x0, int x1, int y, uint32_t c) {
        g_line = "hline";
        g_hline(s, x0, x1, y, c);
    };
    device2D.draw_vline = [](__KVZSurface2D__ *s, int y0, int y1, int x, uint32_t c) {
        g_line = "vline";
        g_vline(s, y0, y1, x, c);
    };
    device2D.draw_line = [](__KVZSurface2D__ *s, int x0, int y0, int x1, int y1, uint32_t c) {
        g_line = "line";
        g_dline(s, x0, y0, x1, y1, c);
    };
    const int G = make(10, 12);
    struct Case {
        int x0, y0, x1, y1;
        const char *primitive;
        std::vector<std::pair<int, int>> pixels;
    } cases[] = {
        {3, 3, 3, 3, "hline", {{3, 3}}},
        {5, 2, 5, 9, "vline", {{5, 2}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}, {5, 8}, {5, 9}}},
        {5, 9, 5, 2, "vline", {{5, 2}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}, {5, 8}, {5, 9}}},
        {7, 1, 2, 1, "hline", {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}},
        {0, 0, 3, 3, "line", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {-2, 11, 20, 11, "hline", {{0, 11}, {1, 11}, {2, 11}, {3, 11}, {4, 11}, {5, 11}, {6, 11}, {7, 11}, {8, 11}, {9, 11}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1);
        // Cleared so that a call reaching no primitive fails the name check instead of passing on
        // the name left by the case before.
        g_line = nullptr;
        ok("map_clear(I,I,I)", {0, G, 0});
        EXPECT_EQ(ok("map_put_line(I,I,I,I,I,I,I)", {0, G, c.x0, c.y0, c.x1, c.y1, 9}), 1);
        EXPECT_STREQ(g_line, c.primitive);
        // The count and the listed pixels together pin the exact set: all listed pixels are 9 and
        // no others are. The line from -2 to 20 on row 11 must leave just the ten pixels 0 to 9.
        EXPECT_EQ(count(g(G), 9), (int)c.pixels.size());
        for (auto xy : c.pixels) EXPECT_EQ(pixel(g(G), xy.first, xy.second), 9u) << xy.first << "," << xy.second;
    }
    // device2D outlives this test, so the wrappers must come out again. EXPECT failures do not
    // leave the test body, so a failed case still gets here.
    device2D.draw_hline = g_hline;
    device2D.draw_vline = g_vline;
    device2D.draw_line = g_dline;
}

TEST_F(MapShapes, ShapesLandWhereTheirArgumentsSayClippedToTheGraph) {
    for (int bpp : {8, 16, 32}) {
        SCOPED_TRACE(bpp);
        depth(bpp);
        // Pixels are compared as whole values, so at 32 bits the top byte 0x80 must arrive
        // unchanged too.
        const uint32_t c = bpp == 8 ? 200 : bpp == 16 ? 0xF81F : 0x80FF00FF;
        // Made anew for each depth, since a graph of another depth is refused.
        const int G = make(20, 20), H = make(20, 20);
        auto same = [&] { return same_pixels(g(G), g(H)); };
        auto clear = [&] {
            ok("map_clear(I,I,I)", {0, G, 0});
            ok("map_clear(I,I,I)", {0, H, 0});
        };
        // Corners in either order.
        ok("map_put_rect(I,I,I,I,I,I,I,I)", {0, G, 6, 5, 2, 1, c, 1});
        ok("map_put_rect(I,I,I,I,I,I,I,I)", {0, H, 2, 1, 6, 5, c, 1});
        EXPECT_TRUE(same());
        // Both corners belong to the rectangle: columns 2 to 6 by rows 1 to 5 are 5 x 5 = 25
        // pixels.
        EXPECT_EQ(count(g(G), c), 25);
        EXPECT_EQ(pixel(g(G), 2, 1), c);
        EXPECT_EQ(pixel(g(G), 6, 5), c);
        clear();
        ok("map_put_rect(I,I,I,I,I,I,I,I)", {0, G, 1, 1, 4, 4, c, 0});
        // Only the outline: 4 x 4 = 16 pixels less the 2 x 2 inside leaves 12.
        EXPECT_EQ(count(g(G), c), 12);
        EXPECT_EQ(pixel(g(G), 2, 2), 0u);
        clear();
        ok("map_put_ellipse(I,I,I,I,I,I,I,I)", {0, G, 15, 12, 3, 2, c, 1});
        ok("map_put_ellipse(I,I,I,I,I,I,I,I)", {0, H, 3, 2, 15, 12, c, 1});
        EXPECT_TRUE(same());
        // Two blank graphs would also compare equal, so something must have been drawn.
        EXPECT_GT(count(g(G), c), 0);
        clear();
        // A centred 1 x 1 rectangle is one pixel.
        ok("map_put_csrect(I,I,I,I,I,I,I,I)", {0, G, 10, 10, 1, 1, c, 1});
        EXPECT_EQ(count(g(G), c), 1);
        EXPECT_EQ(pixel(g(G), 10, 10), c);
        clear();
        // Clipped at the top-left corner.
        EXPECT_EQ(ok("map_put_srect(I,I,I,I,I,I,I,I)", {0, G, -2, -2, 5, 5, c, 1}), 1);
        // The square covers -2 to 2 on both axes; columns and rows 0 to 2 remain, 3 x 3 = 9.
        EXPECT_EQ(count(g(G), c), 9);
        EXPECT_EQ(pixel(g(G), 2, 2), c);
        clear();
        // The centre form spans x +- rx and y +- ry.
        ok("map_put_csellipse(I,I,I,I,I,I,I,I)", {0, G, 10, 10, 3, 2, c, 1});
        // Start values outside the graph on the wrong side: the first pixel found replaces all
        // four, and an ellipse that drew nothing fails the comparison.
        int x0 = 99, x1 = -1, y0 = 99, y1 = -1;
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 20; x++)
                if (pixel(g(G), x, y) == c) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        EXPECT_EQ(std::make_tuple(x0, x1, y0, y1), std::make_tuple(7, 13, 8, 12));
        clear();
        // A circle across the bottom-right edge keeps inside the graph.
        ok("map_put_circle(I,I,I,I,I,I,I)", {0, G, 19, 19, 4, c, 1});
        EXPECT_EQ(pixel(g(G), 19, 19), c);
        // The centre is on the last column and row, so radius 4 reaches back to 19 - 4 = 15, and
        // 14 is the first pixel outside.
        EXPECT_EQ(pixel(g(G), 15, 19), c);
        EXPECT_EQ(pixel(g(G), 14, 19), 0u);
        // Without fill the centre stays 0 while the rim at 15 is drawn. H is still blank here from
        // the last clear().
        ok("map_put_circle(I,I,I,I,I,I,I)", {0, H, 19, 19, 4, c, 0});
        EXPECT_EQ(pixel(g(H), 19, 19), 0u);
        EXPECT_EQ(pixel(g(H), 15, 19), c);
    }
}

}  // namespace
