// Faults kept away: windows whose region moves or grows past the
// destination, failed buffer allocations, region numbers beyond the region
// table, destinations and plane graphs replaced or resized while a window
// runs, graphs of another depth.
#include "scroll_fixture.h"

namespace {

void *no_memory(size_t) { return nullptr; }

// Every screen pixel outside the box (x, y, w, h) is 0.
int outside_not_clear(ScrollTest &t, const __KVZSurface2D__ *s, int x, int y, int w, int h) {
    int bad = 0;
    for (int j = 0; j < s->height; ++j)
        for (int i = 0; i < s->width; ++i)
            if ((i < x || i >= x + w || j < y || j >= y + h) && t.get(s, i, j) != 0) ++bad;
    return bad;
}

// A region that moves at the same size, partly off the screen, is cut to
// the screen every frame: nothing is written past the right edge (into the
// next rows) or below the bottom.
TEST_F(ScrollTest, RegionMovingAtTheSameSizeIsClippedEveryFrame) {
    const int g = random_graph(600, 500, 1, 0);
    define_region(1, 0, 20, 100, 60);
    ASSERT_EQ(start_scroll(0, 0, g, 0, 1, 0), 0);
    h().frame();
    EXPECT_EQ(outside_not_clear(*this, d()->screen, 0, 20, 100, 60), 0);
    define_region(1, 250, 170, 100, 60);  // same size, 30 pixels out on both sides
    h().frame();
    EXPECT_EQ(win(0).window_width, 70);
    EXPECT_EQ(win(0).window_height, 30);
    EXPECT_EQ(outside_not_clear(*this, d()->screen, 250, 170, 70, 30), 0);
    EXPECT_EQ(compare_with_full_redraw(0), 0);
    // Back inside: the full size again.
    define_region(1, 10, 10, 100, 60);
    elem(0).x0 += 7;
    h().frame();
    EXPECT_EQ(win(0).window_width, 100);
    EXPECT_EQ(compare_with_full_redraw(0), 0);
}

// scroll_set_destination allocates before it commits: when the buffer
// cannot be had the window keeps its geometry, buffer and destination and
// draws as before.
TEST_F(ScrollTest, SetDestinationFailureKeepsTheWindowWhole) {
    const int g1 = random_graph(600, 500, 1, 3), g2 = random_graph(400, 300, 2);
    const int big = flat_graph(320, 200, 0);
    define_region(1, 0, 0, 50, 40);
    define_region(2, 100, 100, 60, 30);
    ASSERT_EQ(start_scroll(0, 0, g1, g2, 1, 0), 0);
    ASSERT_EQ(start_scroll(1, 0, g1, 0, 2, 0), 1);
    h().frame();
    const __KVZScroll2D__ before = win(0);
    scroll_alloc = no_memory;
    kvz::Result r = call("scroll_set_destination(I,I,I,I)", {-1, 0, big, -1});
    scroll_alloc = scroll_ring_alloc;
    EXPECT_TRUE(r.is_fail());
    ASSERT_EQ(h().errors.size(), 1u);
    EXPECT_EQ(h().errors[0].code, 100);
    EXPECT_EQ(h().errors[0].name, "SCROLL_SET_DESTINATION");
    EXPECT_EQ(h().errors[0].argument, 0);
    EXPECT_EQ(h().errors[0].value, 0);
    const __KVZScroll2D__ &w = win(0);
    EXPECT_EQ(w.window_width, before.window_width);
    EXPECT_EQ(w.window_height, before.window_height);
    EXPECT_EQ(w.ring1, before.ring1);
    EXPECT_EQ(w.ring2, before.ring2);
    EXPECT_EQ(w.destination, before.destination);
    EXPECT_EQ(w.destination_graph, 0);
    EXPECT_EQ(win(1).destination_graph, 0);  // the windows after it are not handled
    elem(0).x0 += 9;
    h().frame();
    EXPECT_EQ(compare_with_full_redraw(0), 0);
    // With memory the same call moves every window onto the graph (window
    // 0 is drawn over window 1 there).
    h().clear_reports();
    EXPECT_EQ(call("scroll_set_destination(I,I,I,I)", {-1, 0, big, -1}).i, 10);
    EXPECT_EQ(win(0).window_width, 320);
    EXPECT_EQ(win(1).destination, surface(big));
    h().frame();
    EXPECT_EQ(compare_with_full_redraw(0), 0);
}

// When the buffers of a window whose size changed cannot be had, the
// window is not drawn (nor drawn from a released buffer) and the next
// frame tries again.
TEST_F(ScrollTest, FailedReallocationIsRetried) {
    const int g1 = random_graph(600, 500, 1, 3), g2 = random_graph(400, 300, 2);
    define_region(1, 0, 0, 50, 40);
    ASSERT_EQ(start_scroll(0, 0, g1, g2, 1, 0), 0);
    h().frame();
    define_region(1, 10, 10, 200, 150);
    scroll_alloc = no_memory;
    h().frame();
    ASSERT_EQ(h().errors.size(), 1u);
    EXPECT_EQ(h().errors[0].code, 100);
    EXPECT_EQ(h().errors[0].name, "KVZ_mod_scroll2D");
    EXPECT_EQ(h().errors[0].value, 151 * 200 * 4);
    EXPECT_EQ(outside_not_clear(*this, d()->screen, 0, 0, 0, 0), 0);  // nothing drawn
    EXPECT_NE(win(0).ring1, nullptr);
    EXPECT_EQ(win(0).window_width, 50);
    h().frame();
    EXPECT_EQ(h().errors.size(), 2u);  // tried again
    scroll_alloc = scroll_ring_alloc;
    h().frame();
    EXPECT_EQ(h().errors.size(), 2u);
    EXPECT_EQ(win(0).window_width, 200);
    EXPECT_EQ(compare_with_full_redraw(0), 0);
}

// A failed plane-2 allocation at start leaves the window stopped, its
// plane-1 buffer given back.
TEST_F(ScrollTest, StartAllocationFailureLeavesTheWindowStopped) {
    const int g1 = random_graph(600, 500, 1), g2 = random_graph(400, 300, 2);
    static int calls;
    calls = 0;
    scroll_alloc = [](size_t n) -> void * { return ++calls == 2 ? nullptr : scroll_ring_alloc(n); };
    EXPECT_TRUE(call("scroll_start(I,I,I,I,I,I)", {0, 0, g1, g2, -1, 0}).is_fail());
    scroll_alloc = no_memory;
    EXPECT_TRUE(call("scroll_start(I,I,I,I,I,I)", {1, 0, g1, 0, -1, 0}).is_fail());
    scroll_alloc = scroll_ring_alloc;
    ASSERT_EQ(h().errors.size(), 2u);
    EXPECT_EQ(h().errors[0].value, 0);
    EXPECT_EQ(h().errors[1].value, 201 * 320 * 4);
    EXPECT_FALSE(win(0).active);
    EXPECT_FALSE(win(1).active);
    EXPECT_EQ(win(0).ring1, nullptr);
    h().frame();
}

// Region numbers for the free and catch-up boxes beyond the region table
// count as no region.
TEST_F(ScrollTest, BoxRegionsBeyondTheTableAreNone) {
    const int g = random_graph(2000, 1000, 1);
    ASSERT_EQ(start_scroll(0, 0, g, 0, -1, 0), 0);
    __KVZProcess__ *cam = h().spawn();
    elem(0).camera = cam->process_id;
    const int beyond = d()->GetMaxREGION();
    ASSERT_LE(beyond, 65536);
    elem(0).region1 = beyond;
    elem(0).region2 = 65536 > beyond + 10 ? beyond + 10 : 65536;
    elem(0).speed = 1;
    cam->x = 1000, cam->y = 500;
    h().frame();
    EXPECT_EQ(elem(0).x0, 840);
    EXPECT_EQ(elem(0).y0, 400);
}

// A destination graph replaced by a smaller one, or resized, is drawn into
// as it is now, cut to its size; one that goes away stops the drawing.
TEST_F(ScrollTest, DestinationGraphReplacedOrResized) {
    const int g = random_graph(600, 500, 1);
    const int dst = flat_graph(200, 150, 0);
    ASSERT_EQ(call("scroll_set_destination(I,I,I,I)", {0, 0, dst, -1}).i, 1);
    ASSERT_EQ(start_scroll(0, 0, g, 0, -1, 0), 0);
    h().frame();
    EXPECT_EQ(compare_with_full_redraw(0), 0);

    __KVZMap2D__ *m = d()->GetMAP(0, dst);
    __KVZSurface2D__ *old = m->surface;
    m->surface = d()->CreateGFXSurface(60, 40, 32, 1);
    d()->DeleteGFXSurface(old);
    h().frame();
    EXPECT_EQ(win(0).destination, m->surface);
    EXPECT_EQ(win(0).window_width, 60);
    EXPECT_EQ(win(0).window_height, 40);
    EXPECT_EQ(compare_with_full_redraw(0), 0);

    ASSERT_NE(d()->ResizeGFXSurface(m->surface, 30, 90, 1, 1), 0);
    elem(0).y0 += 3;
    h().frame();
    EXPECT_EQ(win(0).window_width, 30);
    EXPECT_EQ(win(0).window_height, 90);
    EXPECT_EQ(compare_with_full_redraw(0), 0);

    // A destination of another depth is not drawn into.
    old = m->surface;
    m->surface = d()->CreateGFXSurface(60, 40, 8, 1);
    d()->DeleteGFXSurface(old);
    __KVZBlit2D__ b{};
    b.id = 0;
    EXPECT_EQ(BlitScroll2D(&b), 0);
    EXPECT_EQ(get(m->surface, 0, 0), 0u);
}

// A plane graph replaced by one of another size without refresh_scroll is
// read with its new size.
TEST_F(ScrollTest, PlaneGraphReplacedBySizeIsReadAsItIs) {
    const int g1 = random_graph(600, 500, 1, 4), g2 = random_graph(400, 300, 2);
    ASSERT_EQ(start_scroll(0, 0, g1, g2, -1, 15), 0);
    h().frame();
    for (int plane : {1, 2}) {
        __KVZMap2D__ *m = d()->GetMAP(0, plane == 1 ? g1 : g2);
        __KVZSurface2D__ *old = m->surface;
        __KVZSurface2D__ *s = d()->CreateGFXSurface(37, 29, 32, 1);
        Lcg r(plane);
        for (int y = 0; y < 29; ++y)
            for (int x = 0; x < 37; ++x) put(s, x, y, plane == 1 && (x + y) % 3 == 0 ? 0 : r.next() & 0xFFFFFF);
        m->surface = s;
        d()->DeleteGFXSurface(old);
        elem(0).x0 += 5;
        elem(0).y1 -= 4;
        h().frame();
        EXPECT_EQ(compare_with_full_redraw(0), 0) << plane;
        elem(0).x0 -= 3;
        elem(0).x1 += 2;
        h().frame();
        EXPECT_EQ(compare_with_full_redraw(0), 0) << plane;
    }
}

// A plane graph of another depth than the video mode is not a plane.
TEST_F(ScrollTest, GraphOfAnotherDepthIsRefused) {
    const int g8 = random_graph(400, 300, 1);
    __KVZMap2D__ *m = d()->GetMAP(0, g8);
    d()->DeleteGFXSurface(m->surface);
    m->surface = d()->CreateGFXSurface(400, 300, 8, 1);
    EXPECT_TRUE(call("scroll_start(I,I,I,I,I,I)", {0, 0, g8, 0, -1, 0}).is_fail());
    ASSERT_EQ(h().errors.size(), 1u);
    EXPECT_EQ(h().errors[0].code, 112);
}

}  // namespace
