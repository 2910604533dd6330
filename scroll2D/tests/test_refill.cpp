// Incremental refill against full redraws: along scripted camera paths and
// script-placed moves, in every depth, with one and two planes, repeating
// and clamped graphs, small and odd windows, every frame's window must show
// what a full redraw at the same plane positions shows.
#include <cstring>
#include <vector>

#include "scroll_fixture.h"

namespace {

struct PathCase {
    const char *name;
    int bpp;
    int g1w, g1h, g2w, g2h;  // g2w 0: one plane
    int repeat;
    int region_box[4];       // x, y, w, h of the window's region; w 0: whole screen
    int ratio;
    bool free_box;           // region1 as a free box, region2 with speed 3
};

const PathCase kPaths[] = {
    {"8bit_one_plane_repeat", 8, 173, 91, 0, 0, 15, {0, 0, 0, 0}, 200, false},
    {"16bit_parallax_repeat", 16, 400, 300, 150, 77, 15, {10, 20, 180, 120}, 200, false},
    {"32bit_parallax_clamped", 32, 900, 700, 600, 500, 0, {0, 0, 0, 0}, 150, false},
    {"32bit_parallax_negative_ratio", 32, 300, 250, 211, 97, 15, {5, 7, 137, 61}, -70, false},
    {"32bit_free_and_catchup_boxes", 32, 640, 480, 333, 222, 3, {0, 0, 0, 0}, 100, true},
    {"16bit_small_graphs_forced_repeat", 16, 37, 23, 19, 41, 0, {3, 4, 101, 67}, 50, false},
    {"8bit_one_pixel_wide", 8, 50, 60, 0, 0, 15, {100, 10, 1, 90}, 200, false},
    {"32bit_one_pixel_high", 32, 64, 48, 30, 20, 15, {7, 100, 150, 1}, 100, false},
};

void PrintTo(const PathCase &c, std::ostream *os) { *os << c.name; }

class RefillPath : public ScrollTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(RefillPath, EveryFrameMatchesAFullRedraw) {
    const PathCase &c = GetParam();
    start(320, 200, c.bpp);
    const int g1 = random_graph(c.g1w, c.g1h, 1, 5);
    const int g2 = c.g2w ? random_graph(c.g2w, c.g2h, 2, 0) : 0;
    int region = -1;
    if (c.region_box[2]) {
        region = 1;
        define_region(1, c.region_box[0], c.region_box[1], c.region_box[2], c.region_box[3]);
    }
    ASSERT_EQ(start_scroll(0, 0, g1, g2, region, c.repeat), 0);
    ASSERT_TRUE(h().errors.empty());
    __KVZProcess__ *cam = h().spawn();
    elem(0).camera = cam->process_id;
    elem(0).ratio = c.ratio;
    if (c.free_box) {
        define_region(2, 120, 80, 80, 40);
        define_region(3, 40, 30, 240, 140);
        elem(0).region1 = 2;
        elem(0).region2 = 3;
        elem(0).speed = 3;
    }

    // The path: single steps in every direction, diagonals, moves up to
    // half the window, jumps beyond it, and runs across the graph's edges
    // and into negative coordinates.
    Lcg r(77);
    int x = c.g1w / 2, y = c.g1h / 2;
    int moved = 0;
    for (int f = 0; f < 160; ++f) {
        int step = f % 40 < 25 ? 3 : f % 40 < 35 ? 40 : 400;
        x += r.range(-step, step);
        y += r.range(-step, step);
        // Back toward the graph when the walk has left it far behind.
        if (x < -2 * c.g1w || x > 3 * c.g1w) x = c.g1w / 2;
        if (y < -2 * c.g1h || y > 3 * c.g1h) y = c.g1h / 2;
        if (f == 80) x = -1234, y = -987;
        if (f == 82) x = c.g1w / 2, y = c.g1h / 2;
        cam->x = x;
        cam->y = y;
        const int ox = elem(0).x0, oy = elem(0).y0;
        h().frame();
        moved += ox != elem(0).x0 || oy != elem(0).y0;
        ASSERT_EQ(compare_with_full_redraw(0), 0) << c.name << " frame " << f;
    }
    EXPECT_GT(moved, 80) << "the path must move the planes";
    EXPECT_TRUE(h().errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, RefillPath, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<PathCase> &i) { return std::string(i.param.name); });

// Without a camera the planes go where the script puts them, each plane on
// its own; random walks of both planes, also across the ring's wrap.
TEST_F(ScrollTest, ScriptPlacedPlanesMatchAFullRedraw) {
    for (int depth : {8, 16, 32}) {
        start(160, 120, depth);
        const int g1 = random_graph(97, 61, 11, 4);
        const int g2 = random_graph(53, 89, 12, 0);
        define_region(1, 9, 5, 71, 43);
        ASSERT_EQ(start_scroll(2, 0, g1, g2, 1, 15), 2);
        Lcg r(5 + depth);
        for (int f = 0; f < 200; ++f) {
            elem(2).x0 += r.range(-4, 4);
            elem(2).y0 += r.range(-3, 3);
            elem(2).x1 += r.range(-2, 6);
            elem(2).y1 += r.range(-5, 1);
            h().frame();
            ASSERT_EQ(compare_with_full_redraw(2), 0) << depth << " bits, frame " << f;
        }
    }
}

// A move of exactly half the window is made of one-pixel steps (the ring
// start moves); one pixel more refills the buffer from its start.
TEST_F(ScrollTest, HalfTheWindowStepsOneMoreRefills) {
    const int g = random_graph(1000, 800, 3);
    define_region(1, 0, 0, 100, 60);
    ASSERT_EQ(start_scroll(0, 0, g, 0, 1, 15), 0);
    elem(0).x0 = 0, elem(0).y0 = 0;
    h().frame();
    __KVZScroll2D__ &w = win(0);
    ASSERT_EQ(w.ring_start1, w.ring1);

    struct {
        int dx, dy;
        bool stepped;
    } const kMoves[] = {{50, 0, true}, {51, 0, false}, {0, 30, true}, {0, -31, false}, {-50, 30, true}, {3, 31, false}};
    for (const auto &m : kMoves) {
        // Start from a filled ring at an aligned position.
        make_current(0);
        set_scroll(1, 200, 200);
        elem(0).x0 = 200 + m.dx;
        elem(0).y0 = 200 + m.dy;
        h().frame();
        EXPECT_EQ(w.plane1_x, 200 + m.dx);
        EXPECT_EQ(w.plane1_y, 200 + m.dy);
        EXPECT_EQ(w.ring_start1 != w.ring1, m.stepped) << m.dx << "," << m.dy;
        EXPECT_EQ(compare_with_full_redraw(0), 0);
    }
}

// A negative position on a repeating axis reads the graph from its right
// and bottom parts; a small graph shows side by side.
TEST_F(ScrollTest, RepeatingPlaneWrapsNegativePositions) {
    const int g = graph(4, 3, [](int x, int y) { return 0x010000u * (x + 1) + 0x100u * (y + 1) + 7; });
    define_region(1, 0, 0, 10, 5);
    ASSERT_EQ(start_scroll(0, 0, g, 0, 1, 0), 0);  // repeat forced: the graph is smaller
    EXPECT_EQ(win(0).repeat_flags & 3, 3);
    elem(0).x0 = -1, elem(0).y0 = -1;
    h().frame();
    // Window pixel (0, 0) is graph pixel (3, 2); (1, 1) is graph (0, 0).
    EXPECT_EQ(screen(0, 0), 0x040000u + 0x300u + 7);
    EXPECT_EQ(screen(1, 1), 0x010000u + 0x100u + 7);
    EXPECT_EQ(screen(5, 1), 0x010000u + 0x100u + 7);
    EXPECT_EQ(compare_with_full_redraw(0), 0);
}

}  // namespace

namespace {

// A plane buffer and its ring state, to run two step sequences from the
// same start.
struct RingState {
    std::vector<uint8_t> bytes;
    ptrdiff_t start;
    int32_t rows_to_wrap;

    static RingState take(const __KVZScroll2D__ &w) {
        const size_t n = (size_t)(w.window_height + 1) * w.pitch;
        return {std::vector<uint8_t>(w.ring1, w.ring1 + n), w.ring_start1 - w.ring1, w.rows_to_wrap1};
    }
    void put(__KVZScroll2D__ &w) const {
        memcpy(w.ring1, bytes.data(), bytes.size());
        w.ring_start1 = w.ring1 + start;
        w.rows_to_wrap1 = rows_to_wrap;
    }
    bool operator==(const RingState &o) const {
        return bytes == o.bytes && start == o.start && rows_to_wrap == o.rows_to_wrap;
    }
};

}  // namespace

// A move of n pixels to the right or the left fills its columns in one
// pass; the buffer and ring state must be byte for byte those of n one-pixel
// steps, for every distance up to half the window, from ring starts all
// over the buffer (also just before and after its wrap), in every depth.
TEST_F(ScrollTest, BatchedColumnStepsEqualOnePixelSteps) {
    for (int depth : {8, 16, 32}) {
        start(160, 120, depth);
        const int g = random_graph(61, 37, 21 + depth, 3);
        define_region(1, 3, 2, 23, 17);
        ASSERT_EQ(start_scroll(0, 0, g, 0, 1, 15), 0);
        make_current(0);
        __KVZScroll2D__ &w = win(0);
        const ScrollRoutines &r = scroll_routines(depth);
        ASSERT_NE(r.moving_scroll_right_n, nullptr);
        ASSERT_NE(r.moving_scroll_left_n, nullptr);
        const int W = w.window_width, N = w.ring_size;
        Lcg rnd(depth);
        int x = 5, y = -3;
        for (int trial = 0; trial < 60; ++trial) {
            // An arbitrary ring start: a full fill, then steps that move
            // the start by up to the whole ring.
            set_scroll(1, x, y);
            const int shift = trial < 2 ? trial * (N - 1) : rnd.range(0, N);
            for (int k = 0; k < shift % W; ++k) r.moving_scroll_right(1, x + k, y);
            x += shift % W;
            for (int k = 0; k < shift / W; ++k) r.moving_scroll_down(1, x, y + k);
            y += shift / W;
            const RingState from = RingState::take(w);
            for (int n = 1; n <= W / 2; ++n) {
                for (bool right : {true, false}) {
                    from.put(w);
                    for (int k = 0; k < n; ++k) {
                        if (right) r.moving_scroll_right(1, x + k, y);
                        else r.moving_scroll_left(1, x - k, y);
                    }
                    const RingState single = RingState::take(w);
                    from.put(w);
                    if (right) r.moving_scroll_right_n(1, x, y, n);
                    else r.moving_scroll_left_n(1, x, y, n);
                    ASSERT_TRUE(RingState::take(w) == single)
                        << depth << " bits, start " << from.start << ", " << n << (right ? " right" : " left");
                }
            }
            from.put(w);
        }
    }
}

// A full-screen window's buffers are a megabyte and more: they come from the
// large-page blocks, and move and draw as the small ones do; a stop frees
// them.
TEST_F(ScrollTest, LargeBuffersMoveAndDrawAsSmallOnes) {
    start(640, 480, 32);
    const int g1 = random_graph(700, 530, 31, 3), g2 = random_graph(650, 500, 32, 0);
    ASSERT_EQ(start_scroll(0, 0, g1, g2, -1, 15), 0);
    __KVZScroll2D__ &w = win(0);
    for (int f = 0; f < 12; ++f) {
        elem(0).x0 += f < 6 ? 3 : -5;
        elem(0).y0 += 1;
        elem(0).x1 += f < 6 ? 1 : -2;
        h().frame();
        ASSERT_EQ(compare_with_full_redraw(0), 0) << "frame " << f;
    }
    EXPECT_EQ(call("scroll_stop(I)", {0}).i, 1);
    EXPECT_EQ(w.ring1, nullptr);
}
