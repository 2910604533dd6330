// Region script functions and the out tests through the host.
#include <algorithm>
#include <array>

#include "blit/blit.h"
#include "fn_tests.h"

namespace {

using kvz::Arg;

// Drives the region script functions through the host and compares their answers with the engine's
// own region table. The out tests spawn a process, place it with a graph and pass its id to
// region_is_out, which answers 1 for wholly outside, or region_is_xout, which answers the
// percentage outside. Expected errors are consumed by expect_error, which wants exactly one report
// pending, so a stray error from an earlier call fails the next check.
class RegionScripts : public ScriptTest {
  protected:
    __KVZProcess__ *process_with(int graph, int x, int y, int angle = 0) {
        __KVZProcess__ *p = host.spawn();
        p->graph = graph;
        p->x = x;
        p->y = y;
        p->angle = angle;
        return p;
    }
    // Scripts name a process by the address of its record held in an int, so the address must fit
    // 32 bits.
    int pid(__KVZProcess__ *p) { return (int)(intptr_t)p; }
    int out(__KVZProcess__ *p, int region) { return ci("region_is_out(I,I)", {pid(p), region}); }
    // The result may arrive as a float or as an integer; both are brought to float so that one
    // comparison serves either.
    float xout(__KVZProcess__ *p, int region) {
        kvz::Result r = call("region_is_xout(I,I)", {pid(p), region});
        return r.kind == 'F' ? r.f : (float)r.i;
    }
};

TEST_F(RegionScripts, DefineUndefineAndQuery) {
    // Region 0 is cut to the screen after its far edge is worked out: -10 + 100 - 1 = 89, while
    // the near edge rises from -10 to 0.
    ASSERT_EQ(ci("region_define(I,I,I,I,I)", {0, -10, -10, 100, 100}), 1);
    EXPECT_EQ(regions[0].x0, 0);
    EXPECT_EQ(regions[0].x1, 89);
    EXPECT_EQ(regions[0].y0, 0);
    EXPECT_EQ(regions[0].y1, 89);
    // Here the far edges are cut: 300 + 100 - 1 = 399 becomes 319 and 249 becomes 199 on the 320 x
    // 200 screen.
    ASSERT_EQ(ci("define_region(I,I,I,I,I)", {0, 300, 150, 100, 100}), 1);
    EXPECT_EQ(regions[0].x1, 319);
    EXPECT_EQ(regions[0].y1, 199);

    // A zero size is accepted and leaves the far edge one below the near one (10 + 0 - 1 = 9).
    // Such an empty region still counts as defined.
    ASSERT_EQ(ci("region_define(I,I,I,I,I)", {5, 10, 20, 0, 0}), 1);
    EXPECT_EQ(regions[5].x1, 9);
    EXPECT_EQ(regions[5].y1, 19);
    // Region 0 was defined from the start and is not counted.
    EXPECT_EQ(regions_defined, 1);
    ASSERT_EQ(ci("region_define(I,I,I,I,I)", {5, 10, 20, 30, 40}), 1);
    EXPECT_EQ(regions_defined, 1);
    const std::pair<const char *, int> fields[] = {{"region_get_x0(I)", 10},    {"region_get_x1(I)", 39},
                                                   {"region_get_y0(I)", 20},    {"region_get_y1(I)", 59},
                                                   {"region_get_width(I)", 30}, {"region_get_height(I)", 40}};
    for (auto &f : fields) EXPECT_EQ(ci(f.first, {5}), f.second) << f.first;
    int x0 = 0, y1 = 0;
    // Null output pointers are allowed, so a script can ask for just some of the edges.
    EXPECT_EQ(ci("region_get_box(I,IP,IP,IP,IP)", {5, (const void *)&x0, nullptr, nullptr, (const void *)&y1}), 1);
    EXPECT_EQ(x0, 10);
    EXPECT_EQ(y1, 59);
    // Other regions are not cut to the screen; a huge size stays in range.
    ASSERT_EQ(ci("region_define(I,I,I,I,I)", {3, -5, 7, 0x7FFFFFFF, 0x7FFFFFFF}), 1);
    EXPECT_EQ(regions[3].x0, -5);
    // The width is first limited to 0x7FFFFFFF - 5, the origin's distance from 0, and the edge
    // follows as -5 + width - 1. The height is limited in the same way by 7.
    EXPECT_EQ(regions[3].x1, 0x7FFFFFFF - 5 - 5 - 1);
    EXPECT_EQ(regions[3].y1, 7 + (0x7FFFFFFF - 7) - 1);
    expect_no_error();

    // Undefined and out-of-range regions are reported with the name.
    const char *names[] = {"REGION_GET_X0", "REGION_GET_X1",    "REGION_GET_Y0",
                           "REGION_GET_Y1", "REGION_GET_WIDTH", "REGION_GET_HEIGHT"};
    // fields and names run in parallel, so entry k must mean the same function in both.
    for (int k = 0; k < 6; k++) {
        EXPECT_TRUE(call(fields[k].first, {6}).is_fail());
        expect_error(108, names[k], 1, 6);
    }
    EXPECT_TRUE(call("region_get_box(I,IP,IP,IP,IP)", {-1, nullptr, nullptr, nullptr, nullptr}).is_fail());
    expect_error(108, "REGION_GET_BOX", 1, -1);
    EXPECT_EQ(ci("region_is_defined(I)", {5}), 1);
    EXPECT_EQ(ci("region_is_defined(I)", {6}), 0);
    // Region 6 is inside the table and merely undefined, which answers 0; 32 is one past the
    // initial table and is an error.
    EXPECT_TRUE(call("region_is_defined(I)", {32}).is_fail());
    expect_error(108, "REGION_IS_DEFINED", 1, 32);

    EXPECT_TRUE(call("region_undefine(I)", {0}).is_fail());
    expect_error(108, "REGION_UNDEFINE", 1, 0);
    // Undefining an undefined region answers 0, reports nothing and leaves the count alone.
    EXPECT_EQ(ci("region_undefine(I)", {7}), 0);
    EXPECT_EQ(ci("region_undefine(I)", {5}), 1);
    EXPECT_EQ(regions[5].x0, -1);
    EXPECT_EQ(regions[5].y1, -1);
    EXPECT_EQ(RegionExists(5), 0);
    // Region 3 is the one still counted.
    EXPECT_EQ(regions_defined, 1);
    EXPECT_TRUE(call("region_undefine(I)", {32}).is_fail());
    expect_error(108, "REGION_UNDEFINE", 1, 32);
    for (int bad : {-1, 65537}) {
        EXPECT_TRUE(call("region_define(I,I,I,I,I)", {bad, 0, 0, 1, 1}).is_fail());
        expect_error(108, "REGION_DEFINE", 1, bad);
    }
}

TEST_F(RegionScripts, TableGrowsOnDemand) {
    EXPECT_EQ(GetMaxREGION(), 32);
    ASSERT_EQ(ci("region_define(I,I,I,I,I)", {34, 1, 2, 3, 4}), 1);
    EXPECT_EQ(GetMaxREGION(), 36);
    // The global pointer and the device's pointer must name the same table after it grows.
    EXPECT_EQ(device2D.regions, regions);
    ASSERT_EQ(ci("region_define(I,I,I,I,I)", {40, 0, 0, 10, 10}), 1);
    EXPECT_EQ(GetMaxREGION(), 41);
    EXPECT_EQ(device2D.GetMaxREGION(), 41);
    EXPECT_EQ(regions[34].x1, 3);
    // Entries that growth adds without defining them must carry the undefined mark, -1.
    for (int i : {32, 33, 35, 39}) {
        EXPECT_EQ(RegionExists(i), 0) << i;
        EXPECT_EQ(regions[i].x0, -1) << i;
    }
    EXPECT_EQ(RegionExists(40), 1);
    EXPECT_EQ(regions[0].x1, 319);
    // 65536 is the highest number accepted; 65537 is refused.
    ASSERT_EQ(ci("region_define(I,I,I,I,I)", {65536, 0, 0, 1, 1}), 1);
    EXPECT_EQ(GetMaxREGION(), 65537);
    EXPECT_EQ(ci("region_is_defined(I)", {65536}), 1);
    // A mode set rewrites region 0 only.
    set_mode(640, 480, 8);
    EXPECT_EQ(regions[0].x1, 639);
    EXPECT_EQ(regions[40].x1, 9);
    EXPECT_EQ(GetMaxREGION(), 65537);
    expect_no_error();
}

TEST_F(RegionScripts, OutTestsForScreenProcesses) {
    const int g = make_graph(10, 10, 8, 1);  // centre 5, 5: drawn at x covers x-5 .. x+4
    ASSERT_EQ(ci("region_define(I,I,I,I,I)", {1, 10, 0, 100, 100}), 1);
    // The box is 0 .. 9, ending one column short of the region's left edge at 10.
    __KVZProcess__ *p = process_with(g, 5, 50);
    EXPECT_EQ(out(p, 1), 1);
    EXPECT_FLOAT_EQ(xout(p, 1), 100.0f);
    p->x = 15;  // box 10 .. 19: touches the left edge from inside
    EXPECT_EQ(out(p, 1), 0);
    EXPECT_FLOAT_EQ(xout(p, 1), 0.0f);
    p->x = 6;  // box 1 .. 10: one column in
    EXPECT_EQ(out(p, 1), 0);
    // Sharing a single column makes region_is_out 0 while the percentage stays above 99, so a
    // value near 100 does not mean wholly outside.
    EXPECT_GT(xout(p, 1), 99.0f);
    // Half outside on the left.
    const int wide = make_graph(100, 10, 8, 1);
    // The box runs from -40 to 59, which leaves 50 of its 100 columns left of the region.
    __KVZProcess__ *q = process_with(wide, 10, 50);
    EXPECT_NEAR(xout(q, 1), 50.0f, 1.0f);
    // The five-argument form tests a box; size and resolution apply.
    EXPECT_EQ(ci("region_is_out(I,I,I,I,I)", {pid(p), 200, 0, 10, 10}), 1);
    p->size = 300;  // box -14 .. 15 around x = 1 when resolution 6 divides 6
    p->resolution = 6;
    // 300 / 6 puts the centre at y = 50, so the rows tested below overlap and only x decides: 14
    // .. 18 meets the box's last columns, 17 .. 21 starts past them.
    p->y = 300;
    EXPECT_EQ(ci("region_is_out(I,I,I,I,I)", {pid(p), 14, 40, 5, 5}), 0);
    EXPECT_EQ(ci("region_is_out(I,I,I,I,I)", {pid(p), 17, 40, 5, 5}), 1);
    expect_no_error();
}

TEST_F(RegionScripts, OutTestsForRotatedGraphsUseThePolygon) {
    const int g = make_graph(20, 20, 8, 1);
    __KVZProcess__ *p = process_with(g, 50, 50, 45000);  // a diamond reaching about 35.9 .. 64.1
    ASSERT_EQ(ci("region_define(I,I,I,I,I)", {1, 0, 0, 35, 100}), 1);  // x 0 .. 34
    EXPECT_EQ(out(p, 1), 1);
    ASSERT_EQ(ci("region_define(I,I,I,I,I)", {1, 0, 0, 40, 100}), 1);
    EXPECT_EQ(out(p, 1), 0);
    float part = xout(p, 1);
    // The tip inside the region is 3 to 4 columns deep, about 10 to 17 of the graphic's 400
    // pixels. Measuring the bounding box instead would give less than 90.
    EXPECT_GT(part, 90.0f);
    EXPECT_LT(part, 100.0f);
    // The corner box overlaps the diamond's bounding box but not the
    // diamond itself.
    ASSERT_EQ(ci("region_define(I,I,I,I,I)", {2, 0, 0, 43, 43}), 1);
    // The region's corner (42, 42) is 8 + 8 = 16 from the centre along the axes, beyond the
    // diamond's reach of about 14.1.
    EXPECT_EQ(out(p, 2), 1);
    EXPECT_FLOAT_EQ(xout(p, 2), 100.0f);
    expect_no_error();
}

TEST_F(RegionScripts, OutTestRefusalsAnswerZero) {
    const int g = make_graph(10, 10, 8, 1);
    __KVZProcess__ *p = process_with(g, 500, 500);
    EXPECT_EQ(out(p, 0), 1);
    // An id that names no process answers 0 without an error.
    EXPECT_EQ(ci("region_is_out(I,I)", {12345, 0}), 0);
    expect_no_error();
    EXPECT_EQ(out(p, 9), 0);
    expect_error(108, "REGION_IS_OUT", 2, 9);
    EXPECT_EQ(xout(p, 9), 0.0f);
    expect_error(108, "REGION_IS_XOUT", 2, 9);
    EXPECT_EQ(ci("region_is_out(I,I,I,I,I)", {pid(p), 0, 0, -1, 5}), 0);
    expect_error(120, "REGION_IS_OUT", 4, -1);
    EXPECT_EQ(ci("region_is_xout(I,I,I,I,I)", {pid(p), 0, 0, 5, -2}), 0);
    expect_error(120, "REGION_IS_XOUT", 5, -2);
    p->ctype = 2;
    EXPECT_EQ(out(p, 0), 0);
    expect_error(137, "REGION_IS_OUT", 1, pid(p));
    p->ctype = 0;
    // Faults in the process's own fields are reported with argument position 0, since no script
    // argument holds the value.
    p->graph = g + 1;
    EXPECT_EQ(out(p, 0), 0);
    expect_error(121, "REGION_IS_OUT", 0, g + 1);
    p->graph = 0;
    EXPECT_EQ(out(p, 0), 0);
    expect_error(110, "REGION_IS_OUT", 0, 0);
    p->graph = 5;
    p->file = 3;
    EXPECT_EQ(out(p, 0), 0);
    expect_error(111, "REGION_IS_OUT", 0, 3);
    p->file = -1;
    EXPECT_EQ(out(p, 0), 0);
    expect_error(109, "REGION_IS_OUT", 0, -1);
}

TEST_F(RegionScripts, AngleTablesPickTheGraphAndMirror) {
    const int narrow = make_graph(10, 10, 8, 1), wide = make_graph(60, 10, 8, 1);
    // The first entry is the number of sectors. With 4 of them each spans 90000, so angle 90000 is
    // sector 1 and reads table[2]; the minus sign asks for mirroring.
    int32_t table[5] = {4, narrow, -wide, narrow, narrow};
    __KVZProcess__ *p = process_with(0, 100, 50, 90000);  // sector 1: the wide graph, mirrored
    p->xgraph = (int32_t)(intptr_t)table;
    ASSERT_EQ(ci("region_define(I,I,I,I,I)", {1, 0, 0, 80, 100}), 1);
    // The answer shows which graph was picked: the wide one reaches left to about 70 and meets the
    // region's 0 .. 79, the narrow one starts at 95.
    EXPECT_EQ(out(p, 1), 0);
    EXPECT_EQ(p->flags & 1, 1);
    p->angle = 0;  // sector 0: the narrow graph, not mirrored
    EXPECT_EQ(out(p, 1), 1);
    EXPECT_EQ(p->flags & 1, 0);
    // A table with no sectors gives 0 silently, although the narrow graph just answered 1 at this
    // angle.
    table[0] = 0;
    EXPECT_EQ(out(p, 1), 0);
    expect_no_error();
}

// The scroll module turns the graphic's box into screen space.
struct ScrollStub {
    // The list outlives a test, so a user must clear it before counting requests.
    static std::vector<std::array<int, 5>> &asked() {
        static std::vector<std::array<int, 5>> v;
        return v;
    }
    static int region(int n, int cnumber, int x, int y, int w, int h, __KVZRegion__ *out) {
        // Requests are recorded before the refusal below, so scrolls that the process is not in
        // show up too.
        asked().push_back({n, x, y, w, h});
        if (n != 2 || cnumber != 4) return 0;
        *out = {x + 1000, x + 1000 + w - 1, y, y + h - 1};
        return 1;
    }
};

TEST_F(RegionScripts, ScrollProcessesAreTestedThroughTheScrollBox) {
    const int g = make_graph(20, 20, 8, 1);
    __KVZProcess__ *p = process_with(g, 50, 50, 45000);
    p->ctype = 1;
    p->cnumber = 4;
    // Without a scroll module the answer is 0.
    EXPECT_EQ(out(p, 0), 0);
    __KVZScrollSystem__ scroll{};
    scroll.GetScrollRegion = ScrollStub::region;
    device2D.scrollSystem = &scroll;
    ScrollStub::asked().clear();
    // The graphic's box starts at x = 35, which the stub moves to 1035, so this region overlaps it
    // only in scroll space.
    ASSERT_EQ(ci("region_define(I,I,I,I,I)", {1, 1036, 0, 10, 100}), 1);  // x 1036 .. 1045
    EXPECT_EQ(out(p, 1), 0);
    ASSERT_GE(ScrollStub::asked().size(), 3u);
    // The box covers all four corners of the rotated graphic, not only
    // the span from its first corner.
    __FPoint__ c[4];
    // The expected box comes from the engine's own corner routine, so what is checked is how the
    // corners are combined. Edges are cut to whole numbers before the width is taken: 64 - 35 + 1
    // = 30.
    calculate_corners(graph(g), 50, 50, 100, 100, 0, 0, 45000, 0, 0, c);
    float minx = c[0].x, maxx = c[0].x, miny = c[0].y, maxy = c[0].y;
    for (auto &k : c) {
        minx = std::min(minx, k.x), maxx = std::max(maxx, k.x);
        miny = std::min(miny, k.y), maxy = std::max(maxy, k.y);
    }
    // Scrolls are asked for in order from 0, so the third request is for scroll 2.
    const auto &a = ScrollStub::asked()[2];
    EXPECT_EQ(a[0], 2);
    EXPECT_EQ(a[1], (int)minx);
    EXPECT_EQ(a[2], (int)miny);
    EXPECT_EQ(a[3], (int)maxx - (int)minx + 1);
    EXPECT_EQ(a[4], (int)maxy - (int)miny + 1);
    const int first_corner_w = (int)c[1].x - (int)c[0].x + 1;
    EXPECT_GT(a[3], first_corner_w + 10);
    ASSERT_EQ(ci("region_define(I,I,I,I,I)", {1, 0, 0, 1000, 100}), 1);
    // The unshifted position would lie inside 0 .. 999; the shifted box lies beyond it.
    EXPECT_EQ(out(p, 1), 1);
    EXPECT_FLOAT_EQ(xout(p, 1), 100.0f);
    // scroll is a local, so the device must drop its address before the test ends.
    device2D.scrollSystem = nullptr;
    expect_no_error();
}

}  // namespace
