// The frame: process queueing, drawing in depth order, dirty zones, fading
// and the frame hook's bookkeeping.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine_fixture.h"
#include "scripted_display.h"
#include "surface_pixels.h"

namespace {

// Fixture for the frame tests: the engine is started for each test, and the helpers choose a mode,
// register one-colour graphs and spawn processes. Tests then run host.frame() and read back the
// screen, the blit records or the engine's globals.
class Frame : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(start());
        ASSERT_NE(device2D.Blit, nullptr);
    }
    // A mode with the start-up fade finished.
    void open(int w, int h, int bpp) {
        ASSERT_TRUE(apply_mode(w, h, bpp));
        settle();
    }
    // Runs frames until the fade ends. The fade test shows a sequence taking 8 frames, so a limit
    // of 10 is enough and a stuck fade fails the assertions instead of hanging. The extra frame
    // gives fading_run its turn to drop to 0, which that test expects one frame after the last
    // step.
    void settle() {
        for (int i = 0; i < 10 && host.global_int("fading"); i++) host.frame();
        host.frame();
        ASSERT_EQ(host.global_int("fading"), 0);
        ASSERT_EQ(fade_pos[0], 100);
    }
    // A graph of w x h pixels of one colour in library 0; returns its code.
    int graph(int w, int h, uint32_t colour, int bpp = 0) {
        __KVZSurface2D__ *s = device2D.CreateGFXSurface(w, h, bpp ? bpp : mode.bpp, 1);
        EXPECT_NE(s, nullptr);
        for (int i = 0; i < s->num_pixels; i++) put(s, i % w, i / w, colour);
        int code = device2D.GetMAPCode(0);
        EXPECT_EQ(device2D.RecMAPCode(0, code, s), 1);
        return code;
    }
    static uint32_t get(const __KVZSurface2D__ *s, int x, int y) { return kvz::get_pixel(s, x, y); }
    static void put(__KVZSurface2D__ *s, int x, int y, uint32_t c) { kvz::put_pixel(s, x, y, c); }
    uint32_t at(int x, int y) { return get(device2D.screen, x, y); }
    // Sets only the graph and position; every other local keeps what host.spawn() gave it, so a
    // test changes just the fields it is about. The process stays in later frames until
    // host.kill().
    __KVZProcess__ *process(int code, int x, int y, int z = 0) {
        __KVZProcess__ *p = host.spawn();
        p->graph = code;
        p->x = x;
        p->y = y;
        p->z = z;
        return p;
    }
    // Full red in 16 and 32 bits. In 8 bits it is a palette index whose red is 252, which the fade
    // test relies on.
    static uint32_t colour_for(int bpp) { return bpp == 8 ? 22 : bpp == 16 ? 0xF800 : 0x00FF0000; }
    // Reads a record of list 0 by position. The frame resets the list's count but leaves the
    // records' contents, so tests can still inspect record(0) after host.frame() returns.
    __KVZBlit2D__ &record(int i) { return blitlists->lists[0].blits[i]; }
};

TEST_F(Frame, ProcessesAreDrawnAtTheirCentreInEveryDepth) {
    for (int bpp : {8, 16, 32}) {
        SCOPED_TRACE(bpp);
        open(64, 48, bpp);
        uint32_t c = colour_for(bpp);
        // A 4 x 4 graph centred on 10 starts at 10 - 4 / 2 = 8 and ends at 11. The pixels checked
        // are its two opposite corners and neighbours just outside, and the process's box uses the
        // same inclusive edges.
        __KVZProcess__ *p = process(graph(4, 4, c), 10, 10);
        host.frame();
        EXPECT_EQ(at(8, 8), c);
        EXPECT_EQ(at(11, 11), c);
        EXPECT_EQ(at(7, 8), 0u);
        EXPECT_EQ(at(12, 11), 0u);
        EXPECT_EQ(at(8, 12), 0u);
        EXPECT_EQ(p->box_x0, 8);
        EXPECT_EQ(p->box_y0, 8);
        EXPECT_EQ(p->box_x1, 11);
        EXPECT_EQ(p->box_y1, 11);
        EXPECT_EQ(record(0).drawn, 1);
        EXPECT_EQ(GetNumsBlitOnList(), 0u);  // reset after presenting
        // The next frame restores the screen before drawing again.
        p->x = 30;
        host.frame();
        EXPECT_EQ(at(8, 8), 0u);
        EXPECT_EQ(at(28, 8), c);
        host.kill(p);
        host.frame();
        EXPECT_EQ(at(28, 8), 0u);
    }
}

TEST_F(Frame, QueueingFollowsStatusVisibilityLibraryAndDestination) {
    open(64, 48, 32);
    const uint32_t c = colour_for(32);
    const int code = graph(2, 2, c);
    const int dest = graph(8, 8, 0);
    __KVZSurface2D__ *dest_surface = GetMAP(0, dest)->surface;
    // Each case changes one local of a process that would otherwise be drawn. The setters are
    // plain function pointers, so their lambdas can't capture anything and the destination's code
    // is passed as an argument.
    struct Case {
        const char *what;
        void (*set)(__KVZProcess__ *p, int dest);
        bool drawn;
    } const cases[] = {
        {"status 2", [](__KVZProcess__ *p, int) { p->status = 2; }, true},
        {"status 4", [](__KVZProcess__ *p, int) { p->status = 4; }, true},
        {"status 7", [](__KVZProcess__ *p, int) { p->status = 7; }, true},
        {"status 0", [](__KVZProcess__ *p, int) { p->status = 0; }, false},
        {"status 1", [](__KVZProcess__ *p, int) { p->status = 1; }, false},
        {"status 3", [](__KVZProcess__ *p, int) { p->status = 3; }, false},
        {"visible 0", [](__KVZProcess__ *p, int) { p->visible = 0; }, false},
        {"visible 2", [](__KVZProcess__ *p, int) { p->visible = 2; }, true},
        {"file -1", [](__KVZProcess__ *p, int) { p->file = -1; }, false},
        {"file 4", [](__KVZProcess__ *p, int) { p->file = 4; }, false},
        {"file 1 (empty)", [](__KVZProcess__ *p, int) { p->file = 1; }, false},
        {"graph 0", [](__KVZProcess__ *p, int) { p->graph = 0; }, false},
        {"graph 1256", [](__KVZProcess__ *p, int) { p->graph = 1256; }, false},
        {"graph unused", [](__KVZProcess__ *p, int) { p->graph = 1200; }, false},
        {"destination 1,0", [](__KVZProcess__ *p, int) { p->destination_file = 1; }, false},
        {"destination 0,-1", [](__KVZProcess__ *p, int) { p->destination_graph = -1; }, false},
        {"destination unused", [](__KVZProcess__ *p, int) { p->destination_graph = 1300; }, false},
        {"destination graph", [](__KVZProcess__ *p, int d) { p->destination_graph = d; }, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        __KVZProcess__ *p = process(code, 5, 5);
        k.set(p, dest);
        host.frame();
        // The 2 x 2 graph centred on 5 covers 4 to 5, so one pixel tells whether it was drawn.
        // Killing the process lets the next frame clear that pixel, so a drawn case can't make the
        // following one pass.
        EXPECT_EQ(at(4, 4) == c, k.drawn);
        host.kill(p);
    }
    // The last case drew into the graph instead of the screen.
    EXPECT_EQ(get(dest_surface, 4, 4), c);
}

TEST_F(Frame, GraphTablesPickTheGraphBySectorAndMirror) {
    open(64, 48, 32);
    const int g10 = graph(2, 2, 0x10), g11 = graph(2, 2, 0x11), g12 = graph(2, 2, 0x12), g13 = graph(2, 2, 0x13);
    // The first entry is the number of graphs, followed by their codes. Four graphs give sectors
    // of 90000 (angles are in thousandths of a degree), centred on their directions: 44999 still
    // picks the first graph and 45000 the second, while 315000 wraps back to the first. A negative
    // code means the same graph mirrored.
    int32_t table[5] = {4, g10, g11, -g12, g13};
    struct Case {
        int angle;
        int graph, flags, angle_after;
    } const cases[] = {
        {0, g10, 0, 0},           {44999, g10, 0, 44999},     {45000, g11, 0, 45000},     {134999, g11, 0, 134999},
        {135000, g12, 1, 135000}, {224999, g12, 1, 224999},   {225000, g13, 0, 225000},   {314999, g13, 0, 314999},
        {315000, g10, 0, 315000}, {-90000, g13, 0, 270000},   {720000 + 90000, g11, 0, 90000},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.angle);
        __KVZProcess__ *p = process(0, 20, 20);
        // The local holds the table's address as a 32-bit integer, not a copy of the table. The
        // engine reads the table during the frame, so it has to outlive host.frame().
        p->xgraph = (int32_t)(intptr_t)table;
        p->angle = k.angle;
        p->flags = 0x103;  // high bits and the mirror bit are dropped
        host.frame();
        EXPECT_EQ(p->graph, k.graph);
        // 0x103 & 0xFE leaves 2. The mirror bit then comes from the table entry alone, so the
        // result is 3 for the negative entry and 2 for the others, whatever bit 0 held before.
        EXPECT_EQ(p->flags, (0x103 & 0xFE) | k.flags);
        EXPECT_EQ(p->angle, k.angle_after);
        EXPECT_EQ(record(0).blit, device2D.Blit);  // a table never rotates
        // The colours run from 0x10 to 0x13 in the order the graphs were made, so this expects
        // their codes to be consecutive as well: the third graph gives 0x10 + 2 = 0x12.
        EXPECT_EQ(at(19, 19), (uint32_t)(0x10 + (k.graph - g10)));
        host.kill(p);
    }
    table[0] = 0;  // an unusable table: not drawn
    // The process also has a valid graph of its own, so the black pixel shows that an unusable
    // table stops the drawing rather than falling back to that graph.
    __KVZProcess__ *p = process(g10, 20, 20);
    p->xgraph = (int32_t)(intptr_t)table;
    host.frame();
    EXPECT_EQ(at(19, 19), 0u);
}

TEST_F(Frame, TheBlitFunctionFollowsTheTransform) {
    open(64, 48, 32);
    const int code = graph(2, 2, 0xFF);
    struct Case {
        int angle, size, size_x, size_y, shear_x, shear_y;
        // Names the device's function slot by member pointer, so the expected function is read
        // from device2D when the case runs. Shear without scaling still selects a scaling variant,
        // and a full turn of 360000 counts as no rotation.
        KVZBlitFn __KVZDevice2D__::*slot;
    } const cases[] = {
        {0, 100, 100, 100, 0, 0, &__KVZDevice2D__::Blit},
        {360000, 100, 100, 100, 0, 0, &__KVZDevice2D__::Blit},
        {0, 100, 50, 100, 0, 0, &__KVZDevice2D__::BlitScale},
        {0, 200, 100, 100, 0, 0, &__KVZDevice2D__::BlitScale},
        {0, 100, 100, 100, 1, 0, &__KVZDevice2D__::BlitScaleShear},
        {0, 50, 100, 100, 0, 1, &__KVZDevice2D__::BlitScaleShear},
        {1000, 100, 100, 100, 0, 0, &__KVZDevice2D__::BlitRotate},
        {-1000, 100, 100, 150, 0, 0, &__KVZDevice2D__::BlitRotScale},
        {1000, 100, 100, 100, 0, 2, &__KVZDevice2D__::BlitRotScaleShear},
    };
    for (const Case &k : cases) {
        __KVZProcess__ *p = process(code, 20, 20);
        p->angle = k.angle;
        p->size = k.size;
        p->size_x = k.size_x;
        p->size_y = k.size_y;
        p->shear_x = k.shear_x;
        p->shear_y = k.shear_y;
        host.frame();
        EXPECT_EQ(record(0).blit, device2D.*k.slot) << k.angle << " " << k.size << " " << k.shear_x;
        // The remainder keeps its sign: -1000 stays -1000 here, unlike an angle used with a graph
        // table, which is made positive.
        EXPECT_EQ(record(0).angle, k.angle % 360000);
        host.kill(p);
    }
    // Every local reaches the record; resolution divides the position.
    __KVZProcess__ *p = process(code, -15, 47);
    p->resolution = 10;
    p->region = 3;
    p->alpha = 77;
    p->fxmode = 0;
    p->flags = 4;
    p->tfmorder = 2;
    host.frame();
    const __KVZBlit2D__ &b = record(0);
    EXPECT_EQ(b.x, -1);
    EXPECT_EQ(b.y, 4);
    EXPECT_EQ(b.region, 3);
    EXPECT_EQ(b.alpha, 77);
    EXPECT_EQ(b.flags, 4);
    EXPECT_EQ(b.tfmorder, 2);
    EXPECT_EQ(b.resolution, 10);
    EXPECT_EQ(b.owner, p);
    EXPECT_EQ(b.use_clip, 0);
    EXPECT_EQ(b.src, GetMAP(0, code)->surface);
    EXPECT_EQ(b.dst, device2D.screen);
}

TEST_F(Frame, LowerZIsDrawnOnTopAndEqualZKeepsQueueOrder) {
    open(64, 48, 16);
    const int red = graph(4, 4, 0xF800), blue = graph(4, 4, 0x001F);
    // The squares cover 8 to 11 and 9 to 12 on both axes, so (10, 10) belongs to both and shows
    // which was drawn last, while (8, 8) belongs to the first alone.
    __KVZProcess__ *a = process(red, 10, 10, 0);
    __KVZProcess__ *b = process(blue, 11, 11, 0);
    host.frame();
    EXPECT_EQ(at(10, 10), 0x001Fu);  // queued later, drawn on top
    EXPECT_EQ(at(8, 8), 0xF800u);
    a->z = -1;
    host.frame();
    EXPECT_EQ(at(10, 10), 0xF800u);
    b->z = -5;
    host.frame();
    EXPECT_EQ(at(10, 10), 0x001Fu);
}

TEST_F(Frame, SkippedFramesDropTheQueueAndPresentNothing) {
    ScriptedDisplay display;
    ASSERT_TRUE(apply_mode(64, 48, 32));
    settle();
    __KVZProcess__ *p = process(graph(2, 2, 0xFF), 10, 10);
    host.frame();
    // Settling the mode and drawing the first picture may already have presented frames, so the
    // checks compare with this count rather than with a fixed number.
    const int presents = display.presents();
    EXPECT_EQ(at(9, 9), 0xFFu);
    host.skip_draw = 1;
    p->x = 20;
    host.frame();
    EXPECT_EQ(display.presents(), presents);
    EXPECT_EQ(at(9, 9), 0xFFu);  // the last picture stays
    EXPECT_EQ(at(19, 9), 0u);
    EXPECT_EQ(GetNumsBlitOnList(), 0u);
    host.skip_draw = 0;
    host.frame();
    EXPECT_EQ(display.presents(), presents + 1);
    EXPECT_EQ(at(19, 9), 0xFFu);
}

TEST_F(Frame, RestoreTypeMinusOneKeepsTheLastPicture) {
    open(64, 48, 8);
    __KVZProcess__ *p = process(graph(2, 2, 7), 10, 10);
    host.frame();
    // With -1 the screen isn't restored before drawing, so the sprite's old and new positions both
    // remain visible.
    host.global_int("restore_type") = -1;
    p->x = 30;
    host.frame();
    EXPECT_EQ(at(9, 9), 7u);
    EXPECT_EQ(at(29, 9), 7u);
}

// Doesn't call open(), because settling would run frames and the window check has to see the first
// one. Values of vsync outside 0 to 1 are clamped: -3 becomes 0 and 5 becomes 1.
TEST_F(Frame, FrameHookBookkeeping) {
    host.current_fps = 57;
    host.global_int("vsync") = -3;
    host.frame();
    EXPECT_EQ(host.global_int("fps"), 57);
    EXPECT_EQ(host.global_int("vsync"), 0);
    auto shown = [&] { return std::count(host.wm_calls.begin(), host.wm_calls.end(), "WindowSetVisible:1"); };
    EXPECT_EQ(shown(), 0);  // not on the first frame
    host.global_int("vsync") = 5;
    host.frame();
    EXPECT_EQ(host.global_int("vsync"), 1);
    EXPECT_EQ(vsync_mode, 1);
    EXPECT_EQ(shown(), 1);
    host.frame();
    EXPECT_EQ(shown(), 1);  // once
}

// ---------------------------------------------------------------------
// Dirty zones
// ---------------------------------------------------------------------
class Zones : public Frame {
  protected:
    // Opening the mode runs frames, which may record zones of their own. Both globals are cleared
    // so that each test counts only the boxes it adds.
    void SetUp() override {
        Frame::SetUp();
        open(320, 200, 8);
        num_framezones = 0;
        complete_frame = 0;
    }
    // Feeds one drawn record straight to the zone code, without a frame. The arguments are both x
    // edges and then both y edges, in the order of the record's box; edges are inclusive. Without
    // dst the box belongs to the screen.
    void box(int x0, int x1, int y0, int y1, __KVZSurface2D__ *dst = nullptr) {
        __KVZBlit2D__ b{};
        b.drawn = 1;
        b.box = {x0, x1, y0, y1};
        b.dst = dst ? dst : device2D.screen;
        update_frame_zone(&b);
    }
};

TEST_F(Zones, TouchingBoxesMergeAndSeparateOnesStayApart) {
    box(10, 20, 10, 20);
    box(21, 30, 10, 20);  // starts right after the first
    ASSERT_EQ(num_framezones, 1);
    EXPECT_EQ(framezones[0].x0, 10);
    EXPECT_EQ(framezones[0].y0, 10);
    EXPECT_EQ(framezones[0].x1, 30);
    EXPECT_EQ(framezones[0].y1, 20);
    // Inclusive edges: 30 - 10 + 1 = 21 wide and 20 - 10 + 1 = 11 high.
    EXPECT_EQ(framezones[0].w, 21);
    EXPECT_EQ(framezones[0].h, 11);
    num_framezones = 0;
    box(0, 5, 0, 5);
    box(10, 20, 0, 5);  // a gap of 4 pixels
    EXPECT_EQ(num_framezones, 2);
    // A box enclosing a zone with none of its edges inside the zone's
    // extended range forms a new, overlapping zone.
    box(9, 22, 0, 6);
    EXPECT_EQ(num_framezones, 3);
    box(100, 120, 50, 60);
    box(95, 130, 45, 70);
    EXPECT_EQ(num_framezones, 5);
    // The box lies inside zone 4 and just past the corner of zone 3. Had zone 3 taken it, its x1
    // would have grown from 120 to 125.
    box(121, 125, 61, 61);  // touches both; the last zone takes it
    EXPECT_EQ(num_framezones, 5);
    EXPECT_EQ(framezones[4].x1, 130);
    EXPECT_EQ(framezones[3].x1, 120);
    EXPECT_EQ(complete_frame, 0);
}

TEST_F(Zones, WholeScreenBoxesAndOverflowCompleteTheFrame) {
    box(0, 319, 0, 199);
    EXPECT_EQ(complete_frame, 1);
    complete_frame = 0;
    num_framezones = 0;
    // Boxes of 6 x 6 pixels on a 20-pixel grid, 16 to a row, leave gaps of 14, so none merge and
    // each needs its own zone. The last one, i = 128, starts at (0, 160), still on the screen.
    for (int i = 0; i < 129; i++) box((i % 16) * 20, (i % 16) * 20 + 5, (i / 16) * 20, (i / 16) * 20 + 5);
    EXPECT_EQ(num_framezones, 128);  // the 129th is not recorded
}

// Boxes of records drawn into other graphs are in those graphs'
// coordinates: they must not become screen zones, and no zone may reach
// outside the screen.
TEST_F(Zones, ZonesStayInsideTheScreen) {
    // Made without a graph code, so no library holds it and the test deletes it itself.
    __KVZSurface2D__ *big = KVZGI2D_CreateGFXSurface(1000, 800, 8, 1);
    box(500, 990, 300, 790, big);
    EXPECT_EQ(num_framezones, 0);
    EXPECT_EQ(complete_frame, 0);
    box(300, 400, 190, 260);
    ASSERT_EQ(num_framezones, 1);
    EXPECT_EQ(framezones[0].x1, 319);
    EXPECT_EQ(framezones[0].y1, 199);
    EXPECT_LE(framezones[0].x0 + framezones[0].w, 320);
    EXPECT_LE(framezones[0].y0 + framezones[0].h, 200);
    KVZGI2D_DeleteGFXSurface(big);
}

TEST_F(Zones, PartialDumpRebuildsTheZonesFromTheDrawnRecords) {
    host.global_int("dump_type") = 0;
    host.global_int("restore_type") = 0;
    const int code = graph(4, 4, 9);
    __KVZProcess__ *a = process(code, 10, 10);
    __KVZProcess__ *b = process(code, 100, 100);
    const int dest = graph(50, 50, 0);
    __KVZProcess__ *c = process(code, 40, 40);
    c->destination_graph = dest;  // drawn into a graph: no zone
    host.frame();
    ASSERT_EQ(num_framezones, 2);
    EXPECT_EQ(framezones[0].x0, 8);
    EXPECT_EQ(framezones[0].w, 4);
    EXPECT_EQ(framezones[1].x0, 98);
    // The next frame (dump now partial) merges the new boxes into them.
    a->x = 12;
    b->x = 200;
    host.frame();
    // The first sprite now covers 10 to 13. An x0 of 10 rather than 8 shows that the zones
    // describe this frame's boxes and not a union with the old ones, yet column 9, which the
    // sprite has left, is cleared.
    ASSERT_EQ(num_framezones, 2);
    EXPECT_EQ(framezones[0].x0, 10);
    EXPECT_EQ(framezones[1].x0, 198);
    EXPECT_EQ(at(10, 10), 9u);
    EXPECT_EQ(at(9, 10), 0u);
}

// A transformed sprite that moves from the screen to wholly off it is
// reported drawn with an inside-out box; with partial restore and dump
// the area it left is still cleared and shown, so that the picture equals
// a complete redraw of the same scene.
TEST_F(Frame, ASpriteLeavingTheScreenLeavesNothingBehind) {
    ScriptedDisplay display;
    open(64, 48, 32);
    const int code = graph(8, 8, 0xFF);
    __KVZProcess__ *still = process(graph(4, 4, 0xFF00), 50, 40);
    // Reads what the display shows rather than device2D.screen, so an area that was restored but
    // not dumped would still be noticed.
    auto picture = [] {
        std::vector<uint32_t> v;
        for (int y = 0; y < 48; y++)
            for (int x = 0; x < 64; x++) v.push_back(BackEndOutput::shown(x, y));
        return v;
    };
    auto frames = [&](int dump_restore) {
        host.global_int("dump_type") = host.global_int("restore_type") = dump_restore;
        host.frame();
        host.frame();  // the previous frame's types apply one frame later
    };
    // Each case starts visible at (30, 20) and then moves wholly off one side. The last x is only
    // 8 above the smallest int, so working out the box's edges has little room before it would
    // overflow.
    struct Case {
        int angle, size, x, y;
    } const cases[] = {
        {30000, 100, -40, 20},       // off the left: the box's right edge is negative
        {30000, 100, 100, 20},       // off the right
        {0, 150, 30, -40},           // scaled, off the top
        {45000, 150, 30, 90},        // off the bottom
        {30000, 100, INT32_MIN + 8, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(&c - cases);
        __KVZProcess__ *p = process(code, 30, 20);
        p->angle = c.angle;
        p->size = c.size;
        frames(0);
        ASSERT_EQ(BackEndOutput::shown(30, 20), BackEndOutput::as_shown(0xFF, 32));
        p->x = c.x;
        p->y = c.y;
        frames(0);
        EXPECT_TRUE(p->box_x0 > p->box_x1 || p->box_y0 > p->box_y1);
        const std::vector<uint32_t> partial = picture();
        EXPECT_EQ(partial[20 * 64 + 30], BackEndOutput::as_shown(0, 32));
        // The same scene drawn again with full restore and dump serves as the reference. The still
        // sprite keeps that picture from being all black, so losing it would also show up.
        frames(1);
        EXPECT_EQ(partial, picture());
        host.kill(p);
    }
    host.kill(still);
}

// ---------------------------------------------------------------------
// Fading
// ---------------------------------------------------------------------
TEST_F(Frame, FadeRunsItsSequenceInEveryDepth) {
    // Eighths of 100, rounded down: 12.5 becomes 12 and 37.5 becomes 37.
    const int positions[8] = {12, 25, 37, 50, 62, 75, 87, 100};
    for (int bpp : {8, 16, 32}) {
        SCOPED_TRACE(bpp);
        open(32, 16, bpp);
        // A screen-sized graph of full red, drawn every frame.
        __KVZProcess__ *p = process(graph(32, 16, colour_for(bpp)), 16, 8);
        fade_off();
        EXPECT_EQ(fade_pos[0], 0);
        EXPECT_EQ(fade_pos[1], 0);
        EXPECT_EQ(fade_step, 64);
        EXPECT_EQ(host.global_int("fading"), 0);
        EXPECT_EQ(fading_run, 1);
        host.frame();  // held at 0 %: black
        // In 8 bits the fade changes the palette and not the pixels' indices, so the check reads
        // fadepalette instead of the screen.
        if (bpp == 8) {
            EXPECT_EQ(fadepalette[22].r, 0);
        } else {
            EXPECT_EQ(at(3, 3), 0u);
        }
        fade_on();
        for (int i = 0; i < 8; i++) {
            host.frame();
            int f = positions[i];
            EXPECT_EQ(fade_pos[0], f) << i;
            EXPECT_EQ(host.global_int("fading"), i < 7 ? 1 : 0) << i;
            uint32_t want;
            if (bpp == 8) {
                EXPECT_EQ(fadepalette[22].r, 252 * f / 100) << i;
                continue;
            } else if (bpp == 16) {
                // The 5-bit red is scaled and shifted into the top bits: at 12 %, 255 * 12 / 800
                // gives 3. In 32 bits the same step gives 255 * 12 / 100 = 30.
                want = (uint32_t)(((8 * 31 + 7) * f / 800) << 11);
            } else {
                want = (uint32_t)(255 * f / 100) << 16;
            }
            EXPECT_EQ(at(3, 3), want) << i;
        }
        host.frame();
        EXPECT_EQ(fading_run, 0);
        EXPECT_EQ(at(3, 3), colour_for(bpp));
        host.kill(p);
    }
}

TEST_F(Frame, FadeFormulasAtTheEdges) {
    open(4, 1, 32);
    __KVZSurface2D__ *s = device2D.screen;
    struct Case {
        uint8_t f;
        // Up to 100 a channel is scaled towards black; above it, towards white. At 50, 0xFF
        // becomes 127 (0x7F), and at 150 a 0 becomes the same 127. The top byte of a 32-bit pixel
        // comes out as 0 even at 100.
        uint32_t in, out;
    } const c32[] = {{100, 0x80FF7F01, 0x00FF7F01}, {50, 0x80FF0000, 0x007F0000}, {0, 0xFFFFFFFF, 0},
                     {200, 0x00000000, 0x00FFFFFF}, {150, 0x00000000, 0x007F7F7F}};
    for (const Case &k : c32) {
        put(s, 0, 0, k.in);
        fade_pos[0] = fade_pos[1] = fade_pos[2] = k.f;
        do_fading_32bits(&fadefx);
        EXPECT_EQ(get(s, 0, 0), k.out) << (int)k.f;
    }
    // settle() asserts that fade_pos[0] is 100, so the positions are put back before the next mode
    // is opened.
    fade_pos[0] = fade_pos[1] = fade_pos[2] = 100;
    open(4, 1, 16);
    s = device2D.screen;
    const Case c16[] = {{100, 0xFFFF, 0xFFFF}, {100, 0x1234, 0x1234}, {0, 0xFFFF, 0}, {200, 0x0000, 0xFFFF}};
    for (const Case &k : c16) {
        put(s, 0, 0, k.in);
        fade_pos[0] = fade_pos[1] = fade_pos[2] = k.f;
        do_fading_16bits(&fadefx);
        EXPECT_EQ(get(s, 0, 0), k.out) << (int)k.f;
    }
    fade_pos[0] = fade_pos[1] = fade_pos[2] = 100;
    open(4, 1, 8);
    palette[1] = {252, 100, 0};
    // The channels fade independently: red goes fully to white, green is halved from 100 to 50 and
    // blue stays. White in the palette is 252, not 255.
    fade_pos[0] = 200;
    fade_pos[1] = 50;
    fade_pos[2] = 100;
    __FadeFX__ fx = {0, 256};
    do_fading_8bits(&fx);
    EXPECT_EQ(fadepalette[1].r, 252);
    EXPECT_EQ(fadepalette[1].g, 50);
    EXPECT_EQ(fadepalette[1].b, 0);
    EXPECT_EQ(fadepalette[0].r, 252);  // 0 faded to white
    fade_pos[0] = fade_pos[1] = fade_pos[2] = 100;
}

}  // namespace
