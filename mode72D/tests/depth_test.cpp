// Views across changes of the video depth in any order with the update
// hook: a mode set before the first frame reaches the update hook only when
// that frame starts (without the reset flag), and views started in between
// or before must be drawn at the depth of the mode.
#include "mode7_fixture.h"

namespace {

class Mode7Depth : public Mode7Test {
  protected:
    __KVZProcess__ *cam = nullptr;

    // The modules initialised, with no frame run yet.
    void SetUp() override {
        ASSERT_TRUE(h.load("graphics2D")) << h.last_error();
        load_mode7();
        h.init();
        ASSERT_TRUE(h.fatals.empty());
        d = (__KVZDevice2D__ *)h.runtime()->device2D;
        ASSERT_EQ(d->mode->bpp, 8);
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) h.frame();
    }
    void setup_view(int n) {
        cam = camera(6, 4, 30000);
        m7ref::Fields &f = m7(n);
        f.camera = (int32_t)(intptr_t)cam;
        f.height = 32, f.distance = 10, f.horizon = 8, f.focus = 256, f.flags = 0, f.color = 0x123456;
        f.fog = 3, f.fogcolor = 0x405060, f.fogdensity = 0.5f;
    }
    // Draws view n into a random screen and compares every pixel with the
    // model of a floor over the whole screen.
    void expect_floor(int n, const m7ref::Graph &floor) {
        const m7ref::Fields &f = m7(n);
        m7ref::Eye e = m7ref::eye(cam->x, cam->y, cam->resolution, cam->angle, f.distance);
        fill_random(d->screen);
        std::vector<uint32_t> want = pixels(d->screen);
        m7ref::draw_floor(want, d->screen->width, d->mode->bpp, f, e, 0, 0, d->screen->width, d->screen->height,
                          floor, nullptr, d->mode->bpp > 8);
        ASSERT_EQ(blit_view(n), 1);
        std::vector<uint32_t> got = pixels(d->screen);
        size_t bad = 0;
        for (size_t k = 0; k < got.size(); k++) bad += got[k] != want[k];
        EXPECT_EQ(bad, 0u);
    }
    void filter_change() { ASSERT_EQ(call_i("mode_set_filter(I)", {1}), 1); }
};

}  // namespace

// Started at 32 bits after the mode set, before the update hook ran.
TEST_F(Mode7Depth, StartedBetweenModeSetAndUpdateHook) {
    ASSERT_EQ(call_i("mode_set(I,I,I)", {64, 48, 32}), 1);
    ASSERT_EQ(d->screen->bpp, 32);
    m7ref::Graph floor;
    const int g = new_graph(37, 29, &floor);
    setup_view(0);
    ASSERT_EQ(start(0, g), 0);
    frames(3);
    expect_floor(0, floor);
    filter_change();
    frames(3);
    expect_floor(0, floor);
    EXPECT_TRUE(h.errors.empty());
}

// Started at 8 bits, then a 32-bit mode set before the first frame: the
// 8-bit floor is not read as 32-bit pixels; a 32-bit floor is drawn.
TEST_F(Mode7Depth, StartedBeforeAModeSetOfAnotherDepth) {
    m7ref::Graph floor8;
    const int g8 = new_graph(37, 29, &floor8);
    setup_view(0);
    ASSERT_EQ(start(0, g8), 0);
    ASSERT_EQ(call_i("mode_set(I,I,I)", {64, 48, 32}), 1);
    frames(3);
    filter_change();
    frames(2);
    fill_random(d->screen);
    std::vector<uint32_t> before = pixels(d->screen);
    EXPECT_EQ(blit_view(0), 0);
    EXPECT_EQ(pixels(d->screen), before);
    m7ref::Graph floor;
    const int g = new_graph(37, 29, &floor);
    ASSERT_EQ(start(0, g), 0);
    frames(2);
    expect_floor(0, floor);
    EXPECT_TRUE(h.errors.empty());
}
