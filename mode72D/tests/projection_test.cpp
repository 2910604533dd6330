// The coordinate queries: floor to screen, screen to floor and the scale
// factor, by hand-worked values and against the model over many cameras.
#include "mode7_fixture.h"

namespace {

class Mode7Projection : public Mode7Test {
  protected:
    __KVZProcess__ *cam = nullptr;
    int floor_graph = 0;
    // A view 320 pixels wide over the whole default screen, camera at the
    // origin facing +x, default fields.
    void SetUp() override {
        Mode7Test::SetUp();
        floor_graph = new_graph(8, 8);
        ASSERT_EQ(start(0, floor_graph), 0);
        cam = camera(0, 0, 0);
        m7(0).camera = (int32_t)(intptr_t)cam;
    }
    int to_screen(int x, int y, int e, int32_t &sx, int32_t &sy) {
        return call_i("mode7_to_screen(I,I,I,I,IP,IP)", {0, x, y, e, &sx, &sy});
    }
    int to_floor(int sx, int sy, int32_t &x, int32_t &y) {
        return call_i("screen_to_mode7(I,I,I,IP,IP)", {0, sx, sy, &x, &y});
    }
    int scale(int x, int y, int e, int r) { return call_i("mode7_get_scalefactor(I,I,I,I,I)", {0, y, x, e, r}); }
};

}  // namespace

TEST_F(Mode7Projection, HandWorkedValues) {
    int32_t sx = -7, sy = -7;
    // 100 floor pixels ahead of the camera, 164 ahead of the eye.
    EXPECT_EQ(to_screen(100, 0, 0, sx, sy), 1);
    EXPECT_EQ(sx, 160);
    EXPECT_EQ(sy, 12);
    EXPECT_EQ(scale(100, 0, 0, 0), 390);
    // Two floor pixels ahead of the eye (depth 32): no screen position, but
    // a scale, since a process there is drawn.
    sx = sy = -7;
    EXPECT_EQ(to_screen(-62, 0, 0, sx, sy), 0);
    EXPECT_EQ(sx, -7);
    EXPECT_EQ(sy, -7);
    EXPECT_EQ(scale(-62, 0, 0, 0), 32000);
    EXPECT_EQ(to_screen(-61, 0, 0, sx, sy), 1);
    // The eye itself, and the reach of 44800 sixteenths.
    EXPECT_EQ(to_screen(-64, 0, 0, sx, sy), 0);
    EXPECT_EQ(scale(-64, 0, 0, 0), 0);
    EXPECT_EQ(to_screen(2736, 0, 0, sx, sy), 1);
    EXPECT_EQ(to_screen(2737, 0, 0, sx, sy), 0);
    // The centre pixel of the horizon line looks 2048 pixels ahead of the eye.
    int32_t fx = -7, fy = -7;
    EXPECT_EQ(to_floor(160, 0, fx, fy), 1);
    EXPECT_EQ(fx, 1984);
    EXPECT_EQ(fy, 0);
    EXPECT_TRUE(h.errors.empty());
}

TEST_F(Mode7Projection, TheHorizonSeparatesFloorAndCeiling) {
    int32_t fx, fy;
    m7(0).horizon = 50;
    EXPECT_EQ(to_floor(10, 49, fx, fy), 0);
    EXPECT_EQ(to_floor(10, 50, fx, fy), 1);
    EXPECT_EQ(to_floor(10, 199, fx, fy), 1);
    m7(0).height = -32;
    EXPECT_EQ(to_floor(10, 48, fx, fy), 1);
    EXPECT_EQ(to_floor(10, 0, fx, fy), 1);
    EXPECT_EQ(to_floor(10, 49, fx, fy), 0);
    EXPECT_EQ(to_floor(10, 50, fx, fy), 0);
    m7(0).height = 0;
    EXPECT_EQ(to_floor(10, 100, fx, fy), 0);
}

TEST_F(Mode7Projection, QueriesWithoutACameraOrAView) {
    int32_t a = -7, b = -7;
    m7(0).camera = 0;
    EXPECT_EQ(to_screen(100, 0, 0, a, b), 0);
    EXPECT_EQ(to_floor(10, 100, a, b), 0);
    EXPECT_EQ(scale(100, 0, 0, 0), 0);
    m7(0).camera = (int32_t)(intptr_t)cam;
    ASSERT_EQ(call_i("stop_mode7(I)", {0}), 1);
    EXPECT_EQ(scale(100, 0, 0, 0), 0);
    // The view need not run for the other two.
    EXPECT_EQ(to_screen(100, 0, 0, a, b), 1);
    EXPECT_EQ(to_floor(10, 100, a, b), 1);
    struct {
        const char *sig, *name;
        std::vector<kvz::Arg> args;
    } bad[] = {
        {"mode7_get_scalefactor(I,I,I,I,I)", "MODE7_GET_SCALEFACTOR", {-1, 0, 0, 0, 0}},
        {"mode7_get_scalefactor(I,I,I,I,I)", "MODE7_GET_SCALEFACTOR", {10, 0, 0, 0, 0}},
        {"mode7_to_screen(I,I,I,I,IP,IP)", "MODE7_TO_SCREEN", {10, 0, 0, 0, &a, &b}},
        {"screen_to_mode7(I,I,I,IP,IP)", "SCREEN_TO_MODE7", {-1, 0, 0, &a, &b}},
    };
    for (auto &c : bad) {
        h.clear_reports();
        EXPECT_TRUE(h.call(c.sig, c.args).is_fail()) << c.sig;
        expect_error(131, c.name, 1, c.args[0].i);
    }
}

TEST_F(Mode7Projection, TheScaleFactorWritesTheCameraAngleBackAndTheOthersDoNot) {
    int32_t a, b;
    cam->angle = -90000;
    to_screen(100, 0, 0, a, b);
    to_floor(10, 100, a, b);
    EXPECT_EQ(cam->angle, -90000);
    scale(100, 0, 0, 0);
    EXPECT_EQ(cam->angle, 270000);
}

TEST_F(Mode7Projection, MatchTheModelOverManyCameras) {
    ASSERT_EQ(call_i("region_define(I,I,I,I,I)", {1, 30, 20, 200, 150}), 1);
    std::uniform_int_distribution<int> pos(-300, 300), ang(-800000, 800000), small(-40, 120);
    for (int round = 0; round < 300; round++) {
        SCOPED_TRACE(round);
        bool region = (round / 50) % 2;
        if (round % 50 == 0) {
            ASSERT_EQ(start(0, floor_graph, 0, region ? 1 : -1, 0), 0);
        }
        cam->x = pos(rng), cam->y = pos(rng), cam->angle = ang(rng);
        cam->resolution = round % 3 == 0 ? 1 + (int)(rng() % 4) : 0;
        m7ref::Fields &f = m7(0);
        f.height = small(rng);
        f.distance = small(rng);
        f.horizon = small(rng);
        f.focus = 50 + (int)(rng() % 600);
        int vx = (round / 50) % 2 ? 30 : 0, vy = (round / 50) % 2 ? 20 : 0;
        int vw = (round / 50) % 2 ? 200 : 320;
        m7ref::Eye e = m7ref::eye(cam->x, cam->y, cam->resolution, cam->angle, f.distance);
        // Floor to screen and the scale factor.
        int x = pos(rng), y = pos(rng), el = small(rng), r = (int)(rng() % 3);
        int32_t depth = 0, lateral = 0, sx = 0, sy = 0;
        bool has = m7ref::position(e, 16 * x, 16 * y, depth, lateral);
        int got = to_screen(x, y, el, sx, sy);
        ASSERT_EQ(got, has && depth > 32);
        if (got) {  // positions
            m7ref::Screen s = m7ref::project(f, vx, vy, vw, depth, lateral, el);
            EXPECT_EQ(sx, s.sx);
            EXPECT_EQ(sy, s.sy);
        }
        int px = r >= 1 ? 16 * x / r : 16 * x, py = r >= 1 ? 16 * y / r : 16 * y;
        has = m7ref::position(e, px, py, depth, lateral);
        int want = has && depth > 31 ? m7ref::project(f, vx, vy, vw, depth, lateral, el).P : 0;
        EXPECT_EQ(scale(x, y, el, r), want);
        // Screen to floor.
        int scx = vx + (int)(rng() % vw), scy = vy + (int)(rng() % 130);
        int32_t U, V, fx = 0, fy = 0;
        bool shows = f.height != 0 && m7ref::floor_point(e, f, vw, scy - vy, scx - vx, U, V);
        ASSERT_EQ(to_floor(scx, scy, fx, fy), shows ? 1 : 0);
        if (shows) {
            EXPECT_EQ(fx, U >> 16);
            EXPECT_EQ(fy, V >> 16);
        }
    }
    EXPECT_TRUE(h.errors.empty());
}
