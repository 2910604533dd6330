// Starting, stopping and redirecting views, their argument errors, the
// per-frame queueing, and what a geometry reset does to views and to the
// processes on the planes.
#include "mode7_fixture.h"

namespace {

// One rejected call: the first five numbers are its leading arguments in call order, the last
// three the expected error, where arg is the position of the offending argument counted from 1 and
// value is what was passed there.
struct StartCase {
    const char *what;
    int n, file, graph, graph2, region;
    int code, arg, value;
};

}  // namespace

TEST_F(Mode7Test, StartRejectsEachArgumentWithItsError) {
    set_mode(16);
    int g = new_graph(8, 8);
    ASSERT_EQ(call_i("region_define(I,I,I,I,I)", {1, 10, 10, 0, 20}), 1);  // zero width
    const int maxfpg = d->GetMaxFPG(), maxmap = d->GetMaxMAP(), maxreg = d->GetMaxREGION();
    // Each limit is tried at the first value beyond it, and the limits come from the host so that
    // the table follows them. Library 0 takes graph numbers up to maxmap - 1, while library 3
    // already refuses 1000. The undefined graphs g + 1 and g + 2 are within the limits, so they
    // get past the number checks and fail as a missing graph, reported on argument 3.
    const StartCase cases[] = {
        {"view -1", -1, 0, g, 0, -1, 131, 1, -1},
        {"view 10", 10, 0, g, 0, -1, 131, 1, 10},
        {"file -1", 0, -1, g, 0, -1, 109, 2, -1},
        {"file past the libraries", 0, maxfpg, g, 0, -1, 109, 2, maxfpg},
        {"graph -1", 0, 0, -1, 0, -1, 110, 3, -1},
        {"graph past library 0", 0, 0, maxmap, 0, -1, 110, 3, maxmap},
        {"graph 1000 of a library", 0, 3, 1000, 0, -1, 110, 3, 1000},
        {"outer graph -1", 0, 0, g, -1, -1, 110, 4, -1},
        {"library without graphs", 0, 3, 1, 0, -1, 111, 2, 3},
        {"region -2", 0, 0, g, 0, -2, 108, 5, -2},
        {"region past the list", 0, 0, g, 0, maxreg, 108, 5, maxreg},
        {"undefined region", 0, 0, g, 0, 7, 108, 5, 7},
        {"no graph at all", 0, 0, g + 1, g + 2, -1, 132, 3, g + 1},
        {"empty rectangle", 0, 0, g, 0, 1, 146, 5, 1},
    };
    for (const StartCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Reports pile up across calls, so without this the size check below would count the
        // errors of earlier cases.
        h.clear_reports();
        kvz::Result r = h.call("start_mode7(I,I,I,I,I,I)", {c.n, c.file, c.graph, c.graph2, c.region, 5});
        EXPECT_TRUE(r.is_fail());
        ASSERT_EQ(h.errors.size(), 1u);
        // The error carries the name MODE7_START although the call was made as start_mode7.
        expect_error(c.code, "MODE7_START", c.arg, c.value);
    }
    // None of them started a view or touched the horizon.
    EXPECT_EQ(call_i("mode7_stop(I)", {-1}), 0);
    // The rejected calls passed a horizon of 5, so a 0 here shows that a failed start stores
    // nothing.
    EXPECT_EQ(m7(0).horizon, 0);
}

TEST_F(Mode7Test, StartRunsTheViewAndStoresTheHorizon) {
    set_mode(16);
    int g = new_graph(8, 8);
    // A successful start answers the view number, so 4 here, and 0 for view 0 is a success as
    // well.
    EXPECT_EQ(call_i("start_mode7(I,I,I,I,I,I)", {4, 0, g, 0, -1, 17}), 4);
    EXPECT_TRUE(h.errors.empty());
    EXPECT_EQ(m7(4).horizon, 17);
    // The camera field is an int32_t holding the process address, of which the cast keeps the low
    // 32 bits.
    m7(4).camera = (int32_t)(intptr_t)camera(0, 0);
    EXPECT_EQ(blit_view(4), 1);
    EXPECT_EQ(blit_view(3), 0);
    // Only the missing graph stops the drawing, and only while it is missing.
    ASSERT_EQ(call_i("map_unload(I)", {g}), 1);
    // The view is still running at this point: the stop that follows answers 1, which it does only
    // for a view it really stopped.
    EXPECT_EQ(blit_view(4), 0);
    EXPECT_EQ(call_i("stop_mode7(I)", {4}), 1);
    EXPECT_EQ(blit_view(4), 0);
}

TEST_F(Mode7Test, StartOnARunningViewFailingOnItsRectangleLeavesItStopped) {
    set_mode(16);
    int g = new_graph(8, 8);
    ASSERT_EQ(start(2, g), 2);
    ASSERT_EQ(call_i("region_define(I,I,I,I,I)", {1, 10, 10, 20, 0}), 1);  // zero height
    // The last argument is a mask of views, one bit for each: 1 << 2 ties the process to view 2.
    __KVZProcess__ *p = plane_process(0, 0, 0, 1 << 2);
    kvz::Result r = h.call("mode7_start(I,I,I,I,I,I)", {2, 0, g, 0, 1, 0});
    EXPECT_TRUE(r.is_fail());
    expect_error(146, "MODE7_START", 5, 1);
    // The failed restart has already ended the earlier run, so there is nothing left to stop, and
    // the process tied to view 2 went with it.
    EXPECT_EQ(call_i("mode7_stop(I)", {2}), 0);
    EXPECT_FALSE(alive(p));
}

TEST_F(Mode7Test, AViewWhoseRegionLiesOutsideIsNeverDrawn) {
    set_mode(16);
    int g = new_graph(8, 8);
    ASSERT_EQ(call_i("region_define(I,I,I,I,I)", {1, 100, 10, 10, 10}), 1);
    // A region outside the drawing area is no start error. The view runs, but the blit answers 0
    // and so does the scale factor.
    ASSERT_EQ(start(0, g, 0, 1), 0);
    m7(0).camera = (int32_t)(intptr_t)camera(0, 0);
    EXPECT_EQ(blit_view(0), 0);
    EXPECT_EQ(call_i("mode7_get_scalefactor(I,I,I,I,I)", {0, 0, 100, 0, 0}), 0);
}

TEST_F(Mode7Test, StopCountsTheViewsItStopped) {
    set_mode(16);
    int g = new_graph(8, 8);
    EXPECT_EQ(call_i("stop_mode7(I)", {-1}), 0);
    ASSERT_EQ(start(2, g), 2);
    ASSERT_EQ(start(5, g), 5);
    // Stopping a valid view that is not running answers 0 without an error; -1 stands for all
    // views and answers how many were running, here views 2 and 5.
    EXPECT_EQ(call_i("stop_mode7(I)", {3}), 0);
    EXPECT_EQ(call_i("mode7_stop(I)", {-1}), 2);
    EXPECT_EQ(call_i("mode7_stop(I)", {-1}), 0);
    for (int bad : {-2, 10}) {
        h.clear_reports();
        EXPECT_TRUE(h.call("stop_mode7(I)", {bad}).is_fail());
        expect_error(131, "MODE7_STOP", 1, bad);
    }
    // The table's slots: out-of-range views are ignored.
    ASSERT_EQ(start(1, g), 1);
    // Unlike in the script function, -1 does not mean all views here: view 1 must still be drawn
    // after both calls.
    d->mode7System->StopMode7(-1);
    d->mode7System->StopMode7(10);
    EXPECT_EQ(blit_view(1), 1);
    d->mode7System->StopMode7(1);
    EXPECT_EQ(blit_view(1), 0);
}

TEST_F(Mode7Test, StoppingAViewRemovesOnlyTheProcessesNoRunningViewOwns) {
    set_mode(16);
    int g = new_graph(8, 8);
    ASSERT_EQ(start(0, g), 0);
    ASSERT_EQ(start(2, g), 2);
    // Mask 0 belongs to all views, 1 to view 0, 4 to view 2, and 5 = 1 + 4 to both. Stopping view
    // 0 therefore removes only0 alone, because view 2 still owns the other three; they go once
    // view 2 stops too.
    __KVZProcess__ *any = plane_process(0, 0, 0, 0);
    __KVZProcess__ *only0 = plane_process(0, 0, 0, 1);
    __KVZProcess__ *both = plane_process(0, 0, 0, 5);
    __KVZProcess__ *only2 = plane_process(0, 0, 0, 4);
    __KVZProcess__ *other = h.spawn();  // not on a plane
    // The mask names view 0, but a process that is not on a plane must survive whatever its mask
    // says.
    other->cnumber = 1;
    EXPECT_EQ(call_i("stop_mode7(I)", {0}), 1);
    EXPECT_TRUE(alive(any));
    EXPECT_FALSE(alive(only0));
    EXPECT_TRUE(alive(both));
    EXPECT_TRUE(alive(only2));
    EXPECT_EQ(call_i("stop_mode7(I)", {2}), 1);
    EXPECT_FALSE(alive(any));
    EXPECT_FALSE(alive(both));
    EXPECT_FALSE(alive(only2));
    EXPECT_TRUE(alive(other));
}

TEST_F(Mode7Test, AGeometryResetStopsEveryViewAndRemovesItsProcesses) {
    set_mode(16);
    int g = new_graph(8, 8);
    for (int n = 0; n < 10; n++) ASSERT_EQ(start(n, g), n);
    std::vector<__KVZProcess__ *> on_plane;
    // The masks cover no bit, single views, all ten views (1023 has bits 0 to 9 set) and all bits.
    for (int c : {0, 1, 5, 1023, -1}) on_plane.push_back(plane_process(0, 0, 0, c));
    __KVZProcess__ *other = h.spawn();
    // The change of mode is what triggers the reset; no stop function is called before the checks.
    set_mode(32);
    for (__KVZProcess__ *p : on_plane) EXPECT_FALSE(alive(p));
    EXPECT_TRUE(alive(other));
    EXPECT_EQ(call_i("stop_mode7(I)", {-1}), 0);
    EXPECT_TRUE(h.errors.empty());
}

TEST_F(Mode7Test, SetDestinationChangesWhereViewsDraw) {
    set_mode(16);
    int g = new_graph(8, 8);
    int target = new_graph(40, 30, nullptr, 0);
    ASSERT_EQ(call_i("region_define(I,I,I,I,I)", {1, 4, 5, 20, 10}), 1);
    // For a single view the answer is its number plus one, so view 3 gives 4 and 0 is left to mean
    // that nothing changed. With -1 all ten views are redirected and the answer is 10.
    EXPECT_EQ(call_i("mode7_set_destination(I,I,I,I)", {-1, 0, 0, -1}), 10);
    EXPECT_EQ(call_i("mode7_set_destination(I,I,I,I)", {3, 0, 0, -1}), 4);
    // Graph 0 of another library and missing graphs change nothing.
    EXPECT_EQ(call_i("mode7_set_destination(I,I,I,I)", {3, 2, 0, -1}), 0);
    EXPECT_EQ(call_i("mode7_set_destination(I,I,I,I)", {3, 0, target + 1, -1}), 0);
    EXPECT_TRUE(h.errors.empty());

    struct Bad {
        int n, file, graph, region, code, arg, value;
    } bad[] = {
        {-2, 0, 0, -1, 131, 1, -2}, {10, 0, 0, -1, 131, 1, 10},
        {0, -1, 0, -1, 109, 2, -1}, {0, d->GetMaxFPG(), 0, -1, 109, 2, d->GetMaxFPG()},
        {0, 0, -1, -1, 110, 3, -1}, {0, 3, d->GetMaxMAP(), -1, 110, 3, d->GetMaxMAP()},
        {0, 0, 0, -2, 108, 4, -2},  {0, 0, 0, 9, 108, 4, 9},
    };
    for (const Bad &b : bad) {
        h.clear_reports();
        EXPECT_TRUE(h.call("mode7_set_destination(I,I,I,I)", {b.n, b.file, b.graph, b.region}).is_fail());
        expect_error(b.code, "MODE7_SET_DESTINATION", b.arg, b.value);
    }

    // A stopped view keeps its destination for the next start.
    EXPECT_EQ(call_i("mode7_set_destination(I,I,I,I)", {6, 0, target, 1}), 7);
    ASSERT_EQ(start(6, g, 0, 1), 6);
    m7(6).camera = (int32_t)(intptr_t)camera(4, 4);
    m7(6).distance = 3;
    m7(6).height = 4;
    __KVZSurface2D__ *dst = d->GetMAP(0, target)->surface;
    std::vector<uint32_t> screen_before = pixels(d->screen), before = pixels(dst);
    EXPECT_EQ(blit_view(6), 1);
    // An unchanged screen shows that the drawing went to the graph instead of being copied to
    // both.
    EXPECT_EQ(pixels(d->screen), screen_before);
    std::vector<uint32_t> after = pixels(dst);
    // Only the region's box of the graph changed.
    bool changed = false;
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 40; x++) {
            // The region starts at (4, 5) and measures 20 by 10, so its last column is 4 + 20 - 1
            // = 23 and its last row 5 + 10 - 1 = 14.
            bool inside = x >= 4 && x <= 23 && y >= 5 && y <= 14;
            if (!inside) {
                EXPECT_EQ(after[y * 40 + x], before[y * 40 + x]) << x << "," << y;
            }
            changed |= after[y * 40 + x] != before[y * 40 + x];
        }
    // Without this a blit that drew nothing at all would pass the checks above.
    EXPECT_TRUE(changed);

    // Without its destination graph the view is not queued and not drawn; a
    // start then finds an empty rectangle.
    ASSERT_EQ(call_i("map_unload(I)", {target}), 1);
    h.frame();
    EXPECT_EQ(blit_view(6), 0);
    h.clear_reports();
    EXPECT_TRUE(h.call("mode7_start(I,I,I,I,I,I)", {6, 0, g, 0, -1, 0}).is_fail());
    expect_error(146, "MODE7_START", 5, -1);
}

TEST_F(Mode7Test, TheFrameQueuesRunningVisibleViews) {
    set_mode(16);
    int g = new_graph(8, 8);
    ASSERT_EQ(start(0, g), 0);
    __KVZProcess__ *cam = camera(0, 0, -90000);
    m7(0).camera = (int32_t)(intptr_t)cam;
    // The floor drawing writes the camera's angle back normalised: a sign
    // that the view was queued and drawn.
    h.skip_draw = 1;
    h.frame();
    // The angle is still negative, so the skipped frame did not draw the floor.
    EXPECT_EQ(cam->angle, -90000);
    h.skip_draw = 0;
    m7(0).visible = 0;
    h.frame();
    EXPECT_EQ(cam->angle, -90000);
    m7(0).visible = 1;
    h.frame();
    // One turn is 360000, so -90000 comes back as -90000 + 360000 = 270000. Setting visible was
    // enough; the view needed no new start.
    EXPECT_EQ(cam->angle, 270000);
    cam->angle = 720000;
    h.frame();
    // The result is 360000 and not 0: the write-back does not reduce the angle to below one full
    // turn.
    EXPECT_EQ(cam->angle, 360000);
    // A camera that is not a live process draws nothing but the blit counts.
    m7(0).camera = 12345;
    EXPECT_EQ(blit_view(0), 1);
}
