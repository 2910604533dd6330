// Windows across changes of the video depth in any order with the update
// hook: a mode set before the first frame reaches the update hook only when
// that frame starts, and a window started in between, or before the mode
// set, must be drawn from buffers and routines of the depth it is drawn at.
#include "scroll_fixture.h"

namespace {

class ScrollDepth : public ScrollTest {
  protected:
    // The graphics module and this one, initialised, with no frame run.
    void SetUp() override {
        scroll_alloc = scroll_ring_alloc;
        host.reset();
        host = std::make_unique<kvz::Host>();
        ASSERT_TRUE(host->load("graphics2D")) << host->last_error();
        ASSERT_EQ(KVZ_mod_scroll2D_MainLibraryExports(host->registrar()), 1);
        host->init();
        ASSERT_TRUE(host->fatals.empty()) << host->fatals[0].text;
        ASSERT_EQ(bpp(), 8);
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) h().frame();
        for (int k = 0; k < 200 && host->global_int("fading") != 0; ++k) h().frame();
    }
    // Runs the update hook through a filter change, as a script may.
    void filter_change() { ASSERT_EQ(call("mode_set_filter(I)", {1}).i, 1); }
    // Puts a 32-bit copy of a graph (pixel v becoming map(v)) in its entry.
    template <typename F>
    void replace_with_32(int code, F map) {
        __KVZMap2D__ *m = d()->GetMAP(0, code);
        __KVZSurface2D__ *old = m->surface;
        __KVZSurface2D__ *s = d()->CreateGFXSurface(old->width, old->height, 32, 1);
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < s->height; ++y)
            for (int x = 0; x < s->width; ++x) put(s, x, y, map(get(old, x, y)));
        m->surface = s;
        d()->DeleteGFXSurface(old);
    }
    static int wrap(int a, int b) { return ((a % b) + b) % b; }
    void expect_shown(int n, int depth) {
        ASSERT_TRUE(win(n).active);
        EXPECT_EQ(win(n).depth, depth);
        EXPECT_EQ(d()->screen->bpp, depth);
        EXPECT_EQ(compare_with_full_redraw(n), 0);
        EXPECT_TRUE(h().errors.empty());
    }
};

struct OrderCase {
    const char *what;
    int planes, mode;
};

const OrderCase kOrders[] = {
    {"one plane", 1, kScrollNormal},
    {"two planes", 2, kScrollNormal},
    {"two planes keyed", 2, kScrollNormalKey},
};

}  // namespace

// The window is started at 32 bits after the mode set and before the first
// frame, i.e. before the update hook has seen the new depth.
TEST_F(ScrollDepth, StartedBetweenModeSetAndUpdateHook) {
    for (const OrderCase &c : kOrders) {
        SCOPED_TRACE(c.what);
        SetUp();
        ASSERT_EQ(call("mode_set(I,I,I)", {640, 480, 32}).i, 1);
        ASSERT_EQ(bpp(), 32);
        const int g1 = random_graph(700, 530, 11, c.planes == 2 ? 3 : 0);
        const int g2 = c.planes == 2 ? random_graph(300, 260, 12) : 0;
        ASSERT_EQ(start_scroll(0, 0, g1, g2, -1, 15, c.mode), 0);
        EXPECT_EQ(win(0).depth, 32);
        frames(1);  // the update hook runs as this frame starts
        expect_shown(0, 32);
        for (int k = 0; k < 6; ++k) {
            elem(0).x0 += 3, elem(0).y0 += 2, elem(0).x1 -= 1;
            frames(1);
            EXPECT_EQ(compare_with_full_redraw(0), 0) << "frame " << k;
        }
        filter_change();
        for (int k = 0; k < 6; ++k) {
            elem(0).x0 -= 5, elem(0).y0 += 1, elem(0).x1 += 2;
            frames(1);
            EXPECT_EQ(compare_with_full_redraw(0), 0) << "after the filter, frame " << k;
        }
        expect_shown(0, 32);
        // A pixel of the window is the graph's own 32-bit pixel.
        if (c.planes == 1) {
            EXPECT_EQ(screen(0, 0), get(surface(g1), wrap(elem(0).x0, 700), wrap(elem(0).y0, 530)));
        }
    }
}

// The reverse: the window is started at 8 bits, then a 32-bit mode is set
// before the first frame.  Graphs that stay at 8 bits cannot be shown: the
// window is stopped.  Graphs replaced by 32-bit ones are shown from new
// buffers of 32 bits.
TEST_F(ScrollDepth, StartedBeforeAModeSetOfAnotherDepth) {
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "graphs replaced" : "graphs kept");
        SetUp();
        const int g1 = random_graph(400, 300, 21, 3);
        const int g2 = random_graph(256, 256, 22);
        ASSERT_EQ(start_scroll(0, 0, g1, g2, -1, 15), 0);
        EXPECT_EQ(win(0).depth, 8);
        ASSERT_EQ(call("mode_set(I,I,I)", {640, 480, 32}).i, 1);
        if (replace)
            for (int code : {g1, g2}) replace_with_32(code, [](uint32_t v) { return v * 0x010101u; });
        frames(3);
        if (!replace) {
            EXPECT_FALSE(win(0).active);
            EXPECT_EQ(win(0).ring1, nullptr);
            filter_change();
            frames(2);
            EXPECT_FALSE(win(0).active);
            continue;
        }
        expect_shown(0, 32);
        filter_change();
        elem(0).x0 += 7, elem(0).y1 += 3;
        frames(2);
        expect_shown(0, 32);
    }
}

// A window of 8 bits meets a 32-bit mode through a script function before
// any blit: the buffers are remade first, so the ring steps never run over
// buffers of the other pixel size.
TEST_F(ScrollDepth, ScriptMoveAfterADepthChange) {
    const int g1 = random_graph(400, 300, 31);
    ASSERT_EQ(start_scroll(0, 0, g1, 0, -1, 15), 0);
    ASSERT_EQ(call("mode_set(I,I,I)", {640, 480, 32}).i, 1);
    replace_with_32(g1, [](uint32_t v) { return v + 0x100u; });
    elem(0).x0 += 9;
    EXPECT_EQ(call("scroll_move(I)", {0}).i, 1);
    EXPECT_EQ(win(0).depth, 32);
    EXPECT_EQ(call("scroll_refresh(I)", {0}).i, 1);
    frames(2);
    expect_shown(0, 32);
}
