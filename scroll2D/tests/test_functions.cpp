// The script functions: argument checks, plane choice, stop, refresh and
// destinations; and what the hooks do for them (skip drawing, mode changes).
#include "scroll_fixture.h"

namespace {

struct Refusal {
    const char *sig;
    std::vector<int> args;  // -1000 stands for GetMaxFPG(), -2000 for GetMaxMAP(), -3000 for GetMaxREGION()
    int code, position, value;
};

TEST_F(ScrollTest, RejectedArgumentsReportCodeAndPosition) {
    const int g = random_graph(400, 300, 1);
    const int none = missing_graph();
    const int maxfpg = d()->GetMaxFPG(), maxmap = d()->GetMaxMAP(), maxreg = d()->GetMaxREGION();
    const Refusal kCases[] = {
        {"scroll_start(I,I,I,I,I,I)", {10, 0, g, 0, -1, 0}, 107, 1, 10},
        {"start_scroll(I,I,I,I,I,I)", {-1, 0, g, 0, -1, 0}, 107, 1, -1},
        {"scroll_start(I,I,I,I,I,I)", {0, -1, g, 0, -1, 0}, 109, 2, -1},
        {"scroll_start(I,I,I,I,I,I)", {0, -1000, g, 0, -1, 0}, 109, 2, maxfpg},
        {"scroll_start(I,I,I,I,I,I)", {0, 0, -1, 0, -1, 0}, 110, 3, -1},
        {"scroll_start(I,I,I,I,I,I)", {0, 0, -2000, 0, -1, 0}, 110, 3, maxmap},
        {"scroll_start(I,I,I,I,I,I)", {0, 0, g, -2000, -1, 0}, 110, 4, maxmap},
        {"scroll_start(I,I,I,I,I,I)", {0, 1, 1000, 0, -1, 0}, 110, 3, 1000},
        {"scroll_start(I,I,I,I,I,I)", {0, 1, 5, 0, -1, 0}, 111, 2, 1},
        {"scroll_start(I,I,I,I,I,I)", {0, 0, g, 0, -2, 0}, 108, 5, -2},
        {"scroll_start(I,I,I,I,I,I)", {0, 0, g, 0, 7, 0}, 108, 5, 7},
        {"scroll_start(I,I,I,I,I,I)", {0, 0, g, 0, -3000, 0}, 108, 5, maxreg},
        {"scroll_start(I,I,I,I,I,I)", {0, 0, none, none - 1, -1, 0}, 112, 3, none},
        {"scroll_stop(I)", {10}, 107, 1, 10},
        {"stop_scroll(I)", {-2}, 107, 1, -2},
        {"scroll_refresh(I)", {10}, 107, 1, 10},
        {"scroll_move(I)", {-2}, 107, 1, -2},
        {"scroll_set_destination(I,I,I,I)", {10, 0, 0, -1}, 131, 1, 10},
        {"scroll_set_destination(I,I,I,I)", {0, -1, 0, -1}, 109, 2, -1},
        {"scroll_set_destination(I,I,I,I)", {0, 1, -2000, -1}, 110, 3, maxmap},
        {"scroll_set_destination(I,I,I,I)", {0, 0, 0, 9}, 108, 4, 9},
    };
    for (const Refusal &c : kCases) {
        std::vector<kvz::Arg> args;
        for (int a : c.args) args.push_back(a == -1000 ? maxfpg : a == -2000 ? maxmap : a == -3000 ? maxreg : a);
        h().clear_reports();
        kvz::Result r = call(c.sig, args);
        SCOPED_TRACE(c.sig + std::string(" code ") + std::to_string(c.code));
        EXPECT_TRUE(r.is_fail());
        ASSERT_EQ(h().errors.size(), 1u);
        const std::string upper = std::string(c.sig).find("set_destination") != std::string::npos ? "SCROLL_SET_DESTINATION"
                                  : std::string(c.sig).find("start") != std::string::npos ? "SCROLL_START"
                                  : std::string(c.sig).find("stop") != std::string::npos  ? "SCROLL_STOP"
                                  : std::string(c.sig).find("refresh") != std::string::npos ? "SCROLL_REFRESH"
                                                                                           : "SCROLL_MOVE";
        EXPECT_EQ(h().errors[0].code, c.code);
        EXPECT_EQ(h().errors[0].name, upper);
        EXPECT_EQ(h().errors[0].is_text, 0);
        EXPECT_EQ(h().errors[0].argument, c.position);
        EXPECT_EQ(h().errors[0].value, c.value);
    }
    for (const __KVZScroll2D__ &w : scroll_sys) EXPECT_FALSE(w.active);
}

TEST_F(ScrollTest, StartChecksTheWindowAndMode) {
    const int g = random_graph(400, 300, 1);
    // draw_mode beyond 3: refused without a report.
    EXPECT_TRUE(call("scroll_start(I,I,I,I,I,I,I)", {0, 0, g, 0, -1, 0, 4}).is_fail());
    EXPECT_TRUE(h().errors.empty());
    // A region starting at the screen's right edge leaves no pixels.
    define_region(1, 320, 0, 40, 40);
    EXPECT_TRUE(call("scroll_start(I,I,I,I,I,I)", {0, 0, g, 0, 1, 0}).is_fail());
    ASSERT_EQ(h().errors.size(), 1u);
    EXPECT_EQ(h().errors[0].code, 146);
    EXPECT_EQ(h().errors[0].argument, 5);
    EXPECT_EQ(h().errors[0].value, 1);
    EXPECT_FALSE(win(0).active);
}

TEST_F(ScrollTest, StartChoosesThePlanes) {
    const int g1 = random_graph(400, 300, 1), g2 = random_graph(500, 250, 2);
    // graph1 missing, graph2 present: one plane showing graph2.
    ASSERT_EQ(start_scroll(3, 0, missing_graph(), g2, -1, 0), 3);
    EXPECT_EQ(win(3).planes, 1);
    EXPECT_EQ(win(3).graph1, g2);
    EXPECT_EQ(elem(3).graph1, g2);
    EXPECT_EQ(elem(3).graph2, 0);
    // Two planes; a plane starts at its graph's control point 0 when the
    // graph has control points (clamped), else at (0, 0).
    surface(g1)->num_cpoints = 1;
    surface(g1)->cpoint[0] = {50, 260, 1};
    ASSERT_EQ(start_scroll(4, 0, g1, g2, -1, 0), 4);
    EXPECT_EQ(win(4).planes, 2);
    EXPECT_EQ(elem(4).file, 0);
    EXPECT_EQ(elem(4).graph2, g2);
    EXPECT_EQ(elem(4).x0, 50);
    EXPECT_EQ(elem(4).y0, 300 - 200);
    EXPECT_EQ(elem(4).x1, 0);
    EXPECT_EQ(elem(4).y1, 0);
    // graph2 0 gives one plane, even when entry 0 of library 0 has pixels.
    __KVZMap2D__ *zero = d()->GetMAP(0, 0);
    __KVZSurface2D__ *keep = zero ? zero->surface : nullptr;
    if (zero) zero->surface = surface(g2);
    ASSERT_EQ(start_scroll(5, 0, g1, 0, -1, 0), 5);
    EXPECT_EQ(win(5).planes, 1);
    if (zero) zero->surface = keep;
    // A graph narrower than the window repeats whatever repeat said.
    const int narrow = random_graph(100, 300, 3);
    ASSERT_EQ(start_scroll(6, 0, narrow, 0, -1, 0), 6);
    EXPECT_EQ(win(6).repeat_flags, 1);
    EXPECT_TRUE(h().errors.empty());
}

TEST_F(ScrollTest, StopCountsRunningWindowsAndResetsElements) {
    const int g = random_graph(400, 300, 1);
    ASSERT_EQ(start_scroll(1, 0, g, 0, -1, 0), 1);
    ASSERT_EQ(start_scroll(7, 0, g, 0, -1, 0), 7);
    for (int n = 0; n < 10; ++n) elem(n).z = 5, elem(n).ratio = 1, elem(n).region1 = 3;
    EXPECT_EQ(call("stop_scroll(I)", {-1}).i, 2);
    for (int n = 0; n < 10; ++n) {
        const KVZScrollVars &e = elem(n);
        EXPECT_EQ(e.z, 512);
        EXPECT_EQ(e.ratio, 200);
        EXPECT_EQ(e.region1, -1);
        EXPECT_EQ(e.region2, -1);
        EXPECT_EQ(e.alpha, 255);
        EXPECT_EQ(e.visible, 1);
        EXPECT_EQ(e.x0 | e.y0 | e.x1 | e.y1 | e.camera | e.file | e.graph1 | e.graph2 | e.speed, 0);
        EXPECT_FALSE(win(n).active);
        EXPECT_EQ(win(n).ring1, nullptr);
    }
    EXPECT_EQ(call("scroll_stop(I)", {1}).i, 0);
}

TEST_F(ScrollTest, RefreshTakesChangedGraphs) {
    const int g1 = random_graph(400, 300, 1), g2 = random_graph(500, 250, 2), g3 = random_graph(640, 480, 3);
    ASSERT_EQ(start_scroll(0, 0, g1, g2, -1, 15), 0);
    h().frame();
    // graph1 0 in the script keeps the current graph.
    elem(0).graph1 = 0;
    elem(0).graph2 = g3;
    EXPECT_EQ(call("refresh_scroll(I)", {-1}).i, 1);
    EXPECT_EQ(win(0).graph1, g1);
    EXPECT_EQ(elem(0).graph1, g1);
    EXPECT_EQ(win(0).graph2, g3);
    EXPECT_EQ(win(0).graph2_width, 640);
    h().frame();
    EXPECT_EQ(compare_with_full_redraw(0), 0);
    // A missing graph or library ends the call with 0.
    elem(0).graph1 = missing_graph();
    EXPECT_EQ(call("scroll_refresh(I)", {0}).i, 0);
    elem(0).graph1 = g1;
    elem(0).file = -3;
    EXPECT_EQ(call("scroll_refresh(I)", {0}).i, 0);
    EXPECT_TRUE(h().errors.empty());
}

TEST_F(ScrollTest, DestinationOfAStoppedWindowIsKeptForItsStart) {
    const int dst = flat_graph(120, 90, 0);
    const int g = random_graph(400, 300, 1);
    define_region(1, 10, 10, 500, 50);
    EXPECT_EQ(call("scroll_set_destination(I,I,I,I)", {2, 0, dst, 1}).i, 1);
    EXPECT_EQ(win(2).window_width, 110);
    EXPECT_EQ(win(2).window_height, 50);
    // Nothing of the screen is touched; every destination check fails
    // without a report when the graph is missing.
    EXPECT_EQ(call("scroll_set_destination(I,I,I,I)", {-1, 0, missing_graph(), -1}).i, 0);
    EXPECT_EQ(call("scroll_set_destination(I,I,I,I)", {-1, 1, 0, -1}).i, 0);
    EXPECT_TRUE(h().errors.empty());
    ASSERT_EQ(start_scroll(2, 0, g, 0, 1, 0), 2);
    EXPECT_EQ(win(2).destination, surface(dst));
    h().frame();
    EXPECT_EQ(compare_with_full_redraw(2), 0);
    EXPECT_EQ(get(surface(dst), 9, 30), 0u);
    // A stop keeps the destination; a mode change stops the window and
    // keeps it too.
    set_mode(320, 200, 32);
    EXPECT_FALSE(win(2).active);
    EXPECT_EQ(win(2).destination_graph, dst);
    EXPECT_EQ(elem(2).graph1, 0);
}

// With the host skipping the frame's drawing, no window is queued (so the
// planes do not move either).
TEST_F(ScrollTest, SkippedFramesQueueNoWindow) {
    const int g = random_graph(400, 300, 1);
    ASSERT_EQ(start_scroll(0, 0, g, 0, -1, 0), 0);
    h().frame();
    elem(0).x0 = 10;
    h().skip_draw = 1;
    h().frame();
    EXPECT_EQ(win(0).plane1_x, 0);
    h().skip_draw = 0;
    h().frame();
    EXPECT_EQ(win(0).plane1_x, 10);
}

// At equal z window 0 is drawn over window 9 (queued last).
TEST_F(ScrollTest, LowerWindowNumberDrawnOnTopAtEqualZ) {
    const int a = flat_graph(400, 300, 0x00AA0000), b = flat_graph(400, 300, 0x0000BB00);
    ASSERT_EQ(start_scroll(9, 0, b, 0, -1, 0), 9);
    ASSERT_EQ(start_scroll(0, 0, a, 0, -1, 0), 0);
    h().frame();
    EXPECT_EQ(screen(5, 5), 0x00AA0000u);
    elem(9).z = -1;  // lower z: drawn last
    h().frame();
    EXPECT_EQ(screen(5, 5), 0x0000BB00u);
}

}  // namespace
