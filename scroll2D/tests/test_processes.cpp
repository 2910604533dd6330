// Processes of coordinate type 1 inside the windows: placement, clipping to
// the window and to regions, z order with the front layer, window choice by
// cnumber, xgraph tables, deletion on stop; and the scrollSystem table.
#include "scroll_fixture.h"

namespace {

constexpr uint32_t kPlane = 0x00000040, kRed = 0x00FF0000, kGreen = 0x0000FF00;

class ProcessTest : public ScrollTest {
  protected:
    int plane = 0, red = 0, green = 0;

    void SetUp() override {
        ScrollTest::SetUp();
        plane = flat_graph(1000, 1000, kPlane);
        red = flat_graph(10, 10, kRed);
        green = flat_graph(10, 10, kGreen);
    }
    // Window n on the box (x, y, w, h) of the screen, plane 1 at (px, py).
    void open(int n, int x, int y, int w, int hh, int px, int py, int mode = 0, int g = 0) {
        define_region(10 + n, x, y, w, hh);
        ASSERT_EQ(start_scroll(n, 0, g ? g : plane, 0, 10 + n, 0, mode), n);
        elem(n).x0 = px;
        elem(n).y0 = py;
    }
    __KVZProcess__ *proc(int graph, int x, int y, int z = 0, int cnumber = 0) {
        __KVZProcess__ *p = h().spawn();
        p->ctype = 1;
        p->cnumber = cnumber;
        p->file = 0;
        p->graph = graph;
        p->x = x;
        p->y = y;
        p->z = z;
        return p;
    }
    bool alive(__KVZProcess__ *p) { return h().runtime()->processTable->IsProcess(p->process_id) != 0; }
};

TEST_F(ProcessTest, DrawnInPlaneCoordinatesClippedToTheWindow) {
    open(0, 20, 30, 100, 80, 100, 0);
    __KVZProcess__ *inside = proc(red, 105, 5);   // screen centre (25, 35)
    __KVZProcess__ *edge = proc(green, 97, 40);   // screen centre (17, 70): half out on the left
    __KVZProcess__ *plain = h().spawn();          // coordinate type 0: the graphics module's
    plain->graph = red, plain->x = 300, plain->y = 150;
    h().frame();
    EXPECT_EQ(screen(25, 35), kRed);
    EXPECT_EQ(screen(20, 30), kRed);
    EXPECT_EQ(screen(19, 35), 0u);
    EXPECT_EQ(screen(20, 70), kGreen);
    EXPECT_EQ(screen(19, 70), 0u);  // outside the window
    EXPECT_EQ(screen(12, 70), 0u);
    EXPECT_EQ(screen(40, 40), kPlane);
    EXPECT_EQ(screen(300, 150), kRed);
    EXPECT_EQ(inside->is_painted, 1);
    // The drawn box is written back in screen coordinates.
    EXPECT_EQ(inside->box_x0, 20);
    EXPECT_EQ(inside->box_y0, 30);
    EXPECT_EQ(inside->box_x1, 29);
    EXPECT_EQ(edge->box_x0, 20);
    // Resolution divides the position.
    inside->resolution = 10;
    inside->x = 1150, inside->y = 450;
    h().frame();
    EXPECT_EQ(screen(35, 75), kRed);
    EXPECT_EQ(screen(25, 35), kPlane);
}

TEST_F(ProcessTest, LowerZDrawnOnTop) {
    open(0, 0, 0, 200, 150, 0, 0);
    proc(red, 50, 50, 10);
    proc(green, 52, 50, 5);
    h().frame();
    EXPECT_EQ(screen(48, 48), kGreen);
    EXPECT_EQ(screen(46, 48), kRed);
}

// In the layer modes plane 1 is the window's front layer at its z:
// processes with a higher z are drawn under it (seen through its holes),
// those with a lower or the same z over it.
TEST_F(ProcessTest, FrontLayerTakesTheWindowZ) {
    const int holed = graph(1000, 1000, [](int x, int) { return x < 100 ? 0u : kPlane; });
    open(0, 0, 0, 320, 200, 0, 0, kScrollLayers, holed);
    elem(0).z = 512;
    proc(red, 50, 50, 600);     // under the layer, in its hole
    proc(red, 150, 50, 600);    // under the layer where it is solid
    proc(green, 150, 100, 512); // same z: over it
    proc(green, 150, 150, 100); // lower z: over it
    h().frame();
    EXPECT_EQ(screen(50, 50), kRed);
    EXPECT_EQ(screen(150, 50), kPlane);
    EXPECT_EQ(screen(150, 100), kGreen);
    EXPECT_EQ(screen(150, 150), kGreen);
    EXPECT_EQ(screen(10, 10), 0u);
}

TEST_F(ProcessTest, RegionClipMovesWithThePlane) {
    open(0, 10, 0, 300, 200, 100, 0);
    define_region(5, 150, 0, 50, 200);  // plane x 150..199: screen 60..109
    const int big = flat_graph(1000, 1000, kRed);
    __KVZProcess__ *p = proc(big, 500, 100);  // covers the whole window
    p->region = 5;
    h().frame();
    EXPECT_EQ(screen(59, 50), kPlane);
    EXPECT_EQ(screen(60, 50), kRed);
    EXPECT_EQ(screen(109, 50), kRed);
    EXPECT_EQ(screen(110, 50), kPlane);
    // Region 0 (and undefined ones) clip to the window; -1 to the whole
    // destination.
    p->region = 0;
    h().frame();
    EXPECT_EQ(screen(9, 50), 0u);
    EXPECT_EQ(screen(10, 50), kRed);
    p->region = -1;
    h().frame();
    EXPECT_EQ(screen(9, 50), kRed);
}

TEST_F(ProcessTest, CnumberChoosesWindows) {
    open(0, 0, 0, 100, 100, 0, 0);
    open(2, 200, 0, 100, 100, 0, 0);
    __KVZProcess__ *only2 = proc(red, 50, 50, 0, 4);
    __KVZProcess__ *both = proc(green, 20, 20, 0, 0);
    h().frame();
    EXPECT_EQ(screen(50, 50), kPlane);
    EXPECT_EQ(screen(250, 50), kRed);
    EXPECT_EQ(screen(20, 20), kGreen);
    EXPECT_EQ(screen(220, 20), kGreen);
    // Stopping window 2 kills the process of window 2 alone.
    EXPECT_EQ(call("scroll_stop(I)", {2}).i, 1);
    EXPECT_FALSE(alive(only2));
    EXPECT_TRUE(alive(both));
    // The stop that leaves no window running kills cnumber 0 too.
    EXPECT_EQ(call("scroll_stop(I)", {0}).i, 1);
    EXPECT_FALSE(alive(both));
}

TEST_F(ProcessTest, NoStopNoDeletionAndRestartDeletes) {
    __KVZProcess__ *early = proc(red, 0, 0, 0, 0);
    __KVZProcess__ *plain = h().spawn();
    h().frames(3);
    EXPECT_TRUE(alive(early));
    open(1, 0, 0, 100, 100, 0, 0);
    __KVZProcess__ *mine = proc(red, 0, 0, 0, 2);
    h().frames(2);
    EXPECT_TRUE(alive(early));
    // Restarting the only running window: its processes and those of
    // cnumber 0 go; a process of another coordinate type stays.
    open(1, 0, 0, 100, 100, 0, 0);
    EXPECT_FALSE(alive(early));
    EXPECT_FALSE(alive(mine));
    EXPECT_TRUE(alive(plain));
}

TEST_F(ProcessTest, SkippedProcessesAndPaintedFlag) {
    open(0, 0, 0, 320, 200, 0, 0);
    ASSERT_GT(d()->GetMaxFPG(), 1);
    struct {
        const char *what;
        int graph, status, visible, file;
        bool painted;
    } const kCases[] = {
        {"drawn", 1, 2, 1, 0, true},         {"frozen drawn", 1, 4, 1, 0, true},
        {"sleeping", 1, 3, 1, 0, false},     {"invisible", 1, 2, 0, 0, false},
        {"bad file", 1, 2, 1, -1, false},    {"graph 0", 0, 2, 1, 0, true},
        {"empty entry", -1, 2, 1, 0, true}, {"unloaded library", 5, 2, 1, 1, true},
    };
    std::vector<__KVZProcess__ *> ps;
    for (const auto &c : kCases) {
        __KVZProcess__ *p = proc(c.graph == 1 ? red : c.graph == -1 ? missing_graph() : c.graph, 100, 100);
        p->status = c.status, p->visible = c.visible, p->file = c.file;
        ps.push_back(p);
    }
    h().frame();
    for (size_t i = 0; i < ps.size(); ++i) EXPECT_EQ(ps[i]->is_painted, kCases[i].painted ? 1 : 0) << kCases[i].what;
}

TEST_F(ProcessTest, XgraphPicksTheGraphByAngle) {
    open(0, 0, 0, 320, 200, 0, 0);
    int32_t table[5] = {4, red, green, red, -green};
    __KVZProcess__ *p = proc(0, 100, 100);
    p->xgraph = (int32_t)(intptr_t)table;
    struct {
        int angle, graph, mirrored, stored_angle;
    } const kCases[] = {{0, red, 0, 0},           {44999, red, 0, 44999},   {45000, green, 0, 45000},
                        {90000, green, 0, 90000}, {270000, green, 1, 270000}, {-90000, green, 1, 270000},
                        {315000, red, 0, 315000}, {720000 + 90000, green, 0, 90000}};
    for (const auto &c : kCases) {
        p->angle = c.angle;
        p->flags = 1;
        h().frame();
        EXPECT_EQ(p->graph, c.graph) << c.angle;
        EXPECT_EQ(p->flags & 1, c.mirrored) << c.angle;
        EXPECT_EQ(p->angle, c.stored_angle) << c.angle;
    }
    table[0] = 0;  // a bad count: skipped, not painted
    p->is_painted = 0;
    h().frame();
    EXPECT_EQ(p->is_painted, 0);
}

// ---------------------------------------------------------------------
// scrollSystem
// ---------------------------------------------------------------------
TEST_F(ScrollTest, ScrollSystemSlots) {
    __KVZScrollSystem__ *ss = d()->scrollSystem;
    ASSERT_NE(ss, nullptr);
    EXPECT_EQ(ss->BlitScroll2D, BlitScroll2D);
    const int g = random_graph(2000, 2000, 1), g2 = random_graph(2000, 2000, 2);
    define_region(1, 30, 40, 100, 100);
    ASSERT_EQ(start_scroll(3, 0, g, g2, 1, 0), 3);
    elem(3).x0 = 500, elem(3).y0 = 200, elem(3).x1 = 7, elem(3).y1 = 9;
    h().frame();

    __KVZRegion__ r{};
    __KVZPoint2D__ a{}, b{};
    struct {
        const char *what;
        int got, want;
    } const kCases[] = {
        {"region", ss->GetScrollRegion(3, 0, 510, 220, 5, 6, &r), 1},
        {"region bit 3", ss->GetScrollRegion(3, 8, 0, 0, 1, 1, &r), 1},
        {"region other bit", ss->GetScrollRegion(3, 1, 0, 0, 1, 1, &r), 0},
        {"region NULL", ss->GetScrollRegion(3, 0, 0, 0, 1, 1, nullptr), 0},
        {"region window off", ss->GetScrollRegion(2, 0, 0, 0, 1, 1, &r), 0},
        {"region n -1", ss->GetScrollRegion(-1, 0, 0, 0, 1, 1, &r), 0},
        {"point", ss->GetScrollPoint(3, 0, &a), 1},
        {"point n 10", ss->GetScrollPoint(10, 0, &a), 0},
        {"pos both NULL", ss->GetScrollPos(3, 0, nullptr, nullptr), 0},
        {"pos bit clear", ss->GetScrollPos(3, 2, &a, &b), 0},
        {"in 0", ss->GetProcessInScroll(3, 0), 1},
        {"in bit", ss->GetProcessInScroll(3, 8), 1},
        {"in other bit", ss->GetProcessInScroll(3, 1), 0},
        {"in window off", ss->GetProcessInScroll(4, 0), 0},
        {"out 0", ss->GetProcessOutScroll(4, 0), 0},
        {"out bit clear, window off", ss->GetProcessOutScroll(4, 1), 1},
        {"out bit set", ss->GetProcessOutScroll(3, 8), 0},
        {"out n 10", ss->GetProcessOutScroll(10, 1), 0},
    };
    for (const auto &c : kCases) EXPECT_EQ(c.got, c.want) << c.what;

    ASSERT_EQ(ss->GetScrollRegion(3, 0, 510, 220, 5, 6, &r), 1);
    EXPECT_EQ(r.x0, 510 + 30 - 500);
    EXPECT_EQ(r.y0, 220 + 40 - 200);
    EXPECT_EQ(r.x1, r.x0 + 4);
    EXPECT_EQ(r.y1, r.y0 + 5);
    ASSERT_EQ(ss->GetScrollPoint(3, 0, &a), 1);
    EXPECT_EQ(a.x, 30 - 500);
    EXPECT_EQ(a.y, 40 - 200);
    ASSERT_EQ(ss->GetScrollPos(3, 8, nullptr, &b), 1);
    EXPECT_EQ(b.x, 7);
    EXPECT_EQ(b.y, 9);

    elem(3).z = 9;
    ss->StopScroll(3);
    EXPECT_FALSE(win(3).active);
    EXPECT_EQ(elem(3).z, 512);
    ss->StopScroll(11);  // ignored
    ASSERT_EQ(start_scroll(1, 0, g, 0, -1, 0), 1);
    ASSERT_EQ(start_scroll(8, 0, g, 0, -1, 0), 8);
    elem(8).ratio = 4;
    ss->StopAllScroll();
    EXPECT_FALSE(win(1).active);
    EXPECT_FALSE(win(8).active);
    EXPECT_EQ(elem(8).ratio, 200);
}

}  // namespace
