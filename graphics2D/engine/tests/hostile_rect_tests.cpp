// Rectangles from scripts at the ends of the int range: offsets and sizes
// of 0, -1, INT_MIN, INT_MAX and INT_MAX - w through every blit, copy and
// fill a script reaches.  Each call draws at most what lies on its
// destination (checked against a 64-bit model where the result is simple)
// and nothing else: the graphs allocated around the destination keep their
// pixels, and the sanitizer build reports any write outside a surface.
#include <climits>
#include <cstdint>
#include <functional>

#include "fn_tests.h"

namespace {

using kvz::Arg;

constexpr int W = 16;  // source graphs are W x W
const int32_t kOffsets[] = {0, -1, 5, INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX - W, INT_MAX - W + 3};
const int32_t kSizes[] = {0, -1, 1, W, INT_MIN, INT_MAX, INT_MAX - W};

struct Rect64 {
    int64_t x0, y0, x1, y1;  // inclusive; empty when x0 > x1 or y0 > y1
    bool empty() const { return x0 > x1 || y0 > y1; }
    bool has(int64_t x, int64_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

Rect64 cut(Rect64 r, int64_t w, int64_t h) {
    return {std::max<int64_t>(r.x0, 0), std::max<int64_t>(r.y0, 0), std::min<int64_t>(r.x1, w - 1),
            std::min<int64_t>(r.y1, h - 1)};
}

class HostileRects : public ScriptTest {
  protected:
    int src = 0, dst = 0;
    std::vector<int> guards;

    void SetUp() override {
        ScriptTest::SetUp();
        ASSERT_EQ(ci("mode_set(I,I,I,I)", {320, 200, 32, 64}), 1);
        host.frames(10);
        guards.push_back(make_graph(8, 8, 32, 0x5A5A5A5Au));
        src = make_graph(W, W, 32);
        for (int y = 0; y < W; y++)
            for (int x = 0; x < W; x++) put(graph(src), x, y, 0xFF000000u | (uint32_t)(1 + x + W * y));
        guards.push_back(make_graph(8, 8, 32, 0x5A5A5A5Au));
        dst = make_graph(40, 30, 32, 0x11111111u);
        guards.push_back(make_graph(8, 8, 32, 0x5A5A5A5Au));
        fill(device2D.ground, 0x22222222u);
        host.clear_reports();
    }
    static void fill(__KVZSurface2D__ *s, uint32_t c) {
        for (int y = 0; y < s->height; y++)
            for (int x = 0; x < s->width; x++) put(s, x, y, c);
    }
    void expect_guards_intact() {
        for (int g : guards)
            for (int y = 0; y < 8; y++)
                for (int x = 0; x < 8; x++) ASSERT_EQ(get(graph(g), x, y), 0x5A5A5A5Au);
    }
    // Every pixel of `s` inside `r` must satisfy `inside`, every other one
    // must still be `bg`.
    void expect_pixels(__KVZSurface2D__ *s, const Rect64 &r, uint32_t bg,
                       const std::function<uint32_t(int, int)> &inside) {
        for (int y = 0; y < s->height; y++)
            for (int x = 0; x < s->width; x++) {
                const uint32_t want = r.has(x, y) ? inside(x, y) : bg, got = get(s, x, y);
                if (got != want) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << got << ", not " << want;
                    return;
                }
            }
    }
    uint32_t src_px(int64_t x, int64_t y) { return get(graph(src), (int)x, (int)y); }
};

// The ground blit and the block blit of the ground, screen and map
// functions against a 64-bit model of where they draw.
TEST_F(HostileRects, PlainAndBlockBlitsDrawOnlyWhatLiesOnTheDestination) {
    for (int32_t x : kOffsets)
        for (int32_t y : kOffsets) {
            SCOPED_TRACE(testing::Message() << "at " << x << "," << y);
            fill(device2D.ground, 0x22222222u);
            const Rect64 put_r = cut({(int64_t)x - W / 2, (int64_t)y - W / 2, (int64_t)x + W / 2 - 1,
                                      (int64_t)y + W / 2 - 1}, 320, 200);
            EXPECT_EQ(ci("ground_put(I,I,I,I)", {0, src, x, y}), put_r.empty() ? 0 : 1);
            expect_pixels(device2D.ground, put_r, 0x22222222u, [&](int px, int py) {
                return src_px(px - ((int64_t)x - W / 2), py - ((int64_t)y - W / 2));
            });
            for (int32_t b : kOffsets)
                for (int32_t n : kSizes) {
                    SCOPED_TRACE(testing::Message() << "block " << b << " size " << n);
                    // The block clamped to the source, then placed at (x, y).
                    const int64_t b0 = b < 0 ? 0 : std::min<int64_t>(b, W);
                    const int64_t bn = b0 + n > W ? W - b0 : std::min<int64_t>(n, W);
                    const Rect64 blk = n < 1 || bn < 1 ? Rect64{0, 0, -1, -1}
                                                       : cut({x, y, x + bn - 1, y + bn - 1}, 320, 200);
                    fill(device2D.ground, 0x22222222u);
                    EXPECT_EQ(ci("ground_put_block(I,I,I,I,I,I,I,I)", {0, src, x, y, b, b, n, n}), blk.empty() ? 0 : 1);
                    expect_pixels(device2D.ground, blk, 0x22222222u,
                                  [&](int px, int py) { return src_px(b0 + px - x, b0 + py - y); });
                    fill(graph(dst), 0x11111111u);
                    const Rect64 mblk = blk.empty() ? blk : cut({x, y, x + bn - 1, y + bn - 1}, 40, 30);
                    EXPECT_EQ(ci("map_block_copy(I,I,I,I,I,I,I,I,I)", {0, dst, x, y, src, b, b, n, n}),
                              mblk.empty() ? 0 : 1);
                    expect_pixels(graph(dst), mblk, 0x11111111u,
                                  [&](int px, int py) { return src_px(b0 + px - x, b0 + py - y); });
                    // Mirrored, queued on the screen, and into a region
                    // of its own: only the guards are checked.
                    ci("ground_put_block(I,I,I,I,I,I,I,I,I,I)", {0, src, x, y, b, b, n, n, 3, 0});
                    ci("screen_draw_block(I,I,I,I,I,I,I,I,I)", {0, src, x, y, b, b, n, n, 0});
                    expect_guards_intact();
                }
            host.frames(1);
        }
    expect_no_error();
}

// ground_copy and screen_copy: the destination rectangle starts at 0 at
// the least and is cut to the graph; the ground is one colour, so the
// copied part shows that colour.
TEST_F(HostileRects, CopiesIntoAGraphStayInsideIt) {
    for (int32_t x : kOffsets)
        for (int32_t y : kOffsets)
            for (int32_t w : kSizes)
                for (int32_t h : kSizes) {
                    SCOPED_TRACE(testing::Message() << x << "," << y << " " << w << "x" << h);
                    fill(graph(dst), 0x11111111u);
                    const int64_t x0 = std::max(x, 0), y0 = std::max(y, 0);
                    const Rect64 r = w < 1 || h < 1 ? Rect64{0, 0, -1, -1} : cut({x0, y0, x0 + w - 1, y0 + h - 1}, 40, 30);
                    const kvz::Result res = call("ground_copy(I,I,I,I,I,I,I)", {0, 0, dst, x, y, w, h});
                    EXPECT_EQ(res.is_fail(), r.empty());
                    expect_pixels(graph(dst), r, 0x11111111u, [](int, int) { return 0x22222222u; });
                    call("screen_copy(I,I,I,I,I,I,I)", {0, 0, dst, x, y, w, h});
                    expect_guards_intact();
                }
    expect_no_error();
}

// Regions at the ends of the range clip every blit to what lies on the
// surface; transformed, tiled and queued blits with hostile positions
// draw inside their destination.
TEST_F(HostileRects, RegionsTransformsAndTilesStayInsideTheDestination) {
    for (int32_t x : kOffsets)
        for (int32_t y : kOffsets) {
            SCOPED_TRACE(testing::Message() << "at " << x << "," << y);
            for (int32_t n : kSizes) {
                ci("region_define(I,I,I,I,I)", {1, x, y, n, n});
                ci("ground_put_block(I,I,I,I,I,I,I,I,I,I)", {0, src, 0, 0, 0, 0, W, W, 0, 1});
                ci("ground_put_tile(I,I,I,I,I,I)", {0, src, x, y, 0, 1});
                ci("ground_xput(I,I,I,I,I,I,I,I)", {0, src, 3, 3, 30000, 100, 0, 1});
            }
            for (int angle : {0, 90000, 33000})
                for (int size : {100, 250, 30, INT_MAX / 100}) {
                    ci("ground_xput(I,I,I,I,I,I,I,I)", {0, src, x, y, angle, size, 0, 0});
                    ci("ground_xxput(I,I,I,I,I,I,I,I,I,I,I,I,I,I)",
                       {0, src, x, y, angle, size, 100, 40, 0, 0, 0, 0, 255, 0});
                    ci("map_xxput(I,I,I,I,I,I,I,I,I,I,I,I,I,I)",
                       {0, dst, src, x, y, angle, 100, size, 0, 0, 0, 0, 255, 0});
                    ci("screen_draw_graphic(I,I,I,I,I,I,I,I,I)", {0, src, x, y, 0, 0, angle, size, size});
                }
            ci("ground_put_tile(I,I,I,I)", {0, src, x, y});
            ci("map_put_tile(I,I,I,I,I)", {0, dst, src, x, y});
            ci("map_put(I,I,I,I,I)", {0, dst, src, x, y});
            ci("screen_draw_tile(I,I,I,I,I)", {0, src, x, y, 0});
            host.frames(1);
            expect_guards_intact();
        }
    expect_no_error();
}

// Shapes with corners, sizes and radii at the ends of the
// range draw what lies on their destination and return.
TEST_F(HostileRects, ShapesOnTheGroundInGraphsAndAsDrawObjectsClip) {
    const uint32_t c = 0x00ABCDEFu;
    for (int32_t a : kOffsets)
        for (int32_t b : kSizes) {
            SCOPED_TRACE(testing::Message() << a << " " << b);
            ci("ground_put_rect(I,I,I,I,I,I)", {a, b, b, a, (int)c, 1});
            ci("ground_put_srect(I,I,I,I,I,I)", {a, a, b, b, (int)c, 1});
            ci("ground_put_srect(I,I,I,I,I,I)", {a, a, b, b, (int)c, 0});
            ci("ground_put_csrect(I,I,I,I,I,I)", {a, b, b, b, (int)c, 1});
            ci("ground_put_line(I,I,I,I,I)", {a, b, b, a, (int)c});
            ci("ground_put_circle(I,I,I,I,I)", {a, b, b, (int)c, 1});
            ci("ground_put_circle(I,I,I,I,I)", {5, 7, b, (int)c, 0});
            ci("ground_put_ellipse(I,I,I,I,I,I)", {a, 5, b, 40, (int)c, 1});
            ci("ground_put_csellipse(I,I,I,I,I,I)", {a, b, 9, 7, (int)c, 1});
            ci("ground_put_csellipse(I,I,I,I,I,I)", {160, 100, b, b, (int)c, 0});
            ci("ground_put_csellipse(I,I,I,I,I,I)", {a, 100, b, 9, (int)c, 1});
            // The same shapes into a graph, and as draw objects drawn by
            // the frame (opaque and translucent).
            ci("map_put_rect(I,I,I,I,I,I,I,I)", {0, dst, a, b, b, a, (int)c, 1});
            ci("map_put_srect(I,I,I,I,I,I,I,I)", {0, dst, a, a, b, b, (int)c, 0});
            ci("map_put_line(I,I,I,I,I,I,I)", {0, dst, a, b, b, a, (int)c});
            ci("map_put_circle(I,I,I,I,I,I,I)", {0, dst, 20, 15, b, (int)c, 1});
            ci("map_put_ellipse(I,I,I,I,I,I,I,I)", {0, dst, a, 2, b, 20, (int)c, 0});
            ci("map_put_csellipse(I,I,I,I,I,I,I,I)", {0, dst, 20, a, b, b, (int)c, 1});
            ci("map_clear(I,I,I)", {0, dst, 0x11111111});
            for (int type = 1; type <= 5; type++)
                for (int alpha : {255, 128}) ci("draw_new(I,I,I,I,I,I,I,I)", {type, (int)c, alpha, 0, a, b, b, a});
            host.frames(1);
            ci("draw_delete(I)", {-1});
            expect_guards_intact();
        }
    expect_no_error();
}

// The two faults as filed.
TEST_F(HostileRects, BlockAtTheTopOfTheRangeAndCopyOfTheWholeRangeDrawNothing) {
    EXPECT_EQ(ci("ground_put_block(I,I,I,I,I,I,I,I)", {0, src, 0x7FFFFFF8, 0, 0, 0, 16, 16}), 0);
    expect_pixels(device2D.ground, {0, 0, -1, -1}, 0x22222222u, [](int, int) { return 0u; });
    EXPECT_EQ(ci("ground_copy(I,I,I,I,I,I,I)", {0, 0, dst, 8, 0, 0x7FFFFFFF, 4}), 1);
    expect_pixels(graph(dst), {8, 0, 39, 3}, 0x11111111u, [](int, int) { return 0x22222222u; });
    expect_guards_intact();
}

// A region whose right and bottom edges lie past the end of the int range
// reaches to the surface's edges; it does not wrap round to an empty box.
TEST_F(HostileRects, RegionsReachingPastTheIntRangeKeepTheirEdges) {
    ASSERT_EQ(ci("region_define(I,I,I,I,I)", {1, 300, 190, INT_MAX - 4, INT_MAX - 4}), 1);
    EXPECT_EQ(ci("ground_put_block(I,I,I,I,I,I,I,I,I,I)", {0, src, 0, 0, 0, 0, W, W, 0, 1}), 1);
    expect_pixels(device2D.ground, {300, 190, 315, 199}, 0x22222222u,
                  [&](int px, int py) { return src_px(px - 300, py - 190); });
    expect_no_error();
}

}  // namespace
