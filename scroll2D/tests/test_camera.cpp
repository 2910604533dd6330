// Camera following and plane movement: the free box, the catch-up box with
// its speed limit, plane 2's ratio, clamping and script-placed planes.
#include "scroll_fixture.h"

namespace {

class CameraTest : public ScrollTest {
  protected:
    __KVZProcess__ *cam = nullptr;
    int g1 = 0, g2 = 0;

    // A 320 x 200 window on the whole screen over big non-repeating
    // planes, placed at plane 1 (px, py) before the camera takes over.
    void open(int px = 0, int py = 0, bool two = true) {
        g1 = random_graph(2000, 1000, 1);
        g2 = two ? random_graph(1500, 900, 2) : 0;
        ASSERT_EQ(start_scroll(0, 0, g1, g2, -1, 0), 0);
        elem(0).x0 = px, elem(0).y0 = py, elem(0).x1 = 300, elem(0).y1 = 0;
        h().frame();
        cam = h().spawn();
        elem(0).camera = cam->process_id;
    }
    void at(int x, int y) {
        cam->x = x;
        cam->y = y;
        h().frame();
    }
};

TEST_F(CameraTest, CentredWithoutAFreeBox) {
    open();
    at(1000, 500);
    EXPECT_EQ(elem(0).x0, 840);
    EXPECT_EQ(elem(0).y0, 400);
    // Near the graph's edge the non-repeating plane is clamped.
    at(1990, 990);
    EXPECT_EQ(elem(0).x0, 2000 - 320);
    EXPECT_EQ(elem(0).y0, 1000 - 200);
    at(-50, 20);
    EXPECT_EQ(elem(0).x0, 0);
    EXPECT_EQ(elem(0).y0, 0);
}

TEST_F(CameraTest, ResolutionDividesTheCameraPosition) {
    open();
    cam->resolution = 10;
    at(10000, 5000);
    EXPECT_EQ(elem(0).x0, 840);
    EXPECT_EQ(elem(0).y0, 400);
}

TEST_F(CameraTest, FreeBoxAndCatchUpBoxWithSpeed) {
    open(500, 300, false);
    define_region(2, 100, 60, 120, 80);  // free box 100..219 x 60..139
    define_region(3, 20, 20, 280, 160);  // catch-up box 20..299 x 20..179
    elem(0).region1 = 2;
    at(500 + 150, 300 + 100);  // inside the free box: nothing moves
    EXPECT_EQ(elem(0).x0, 500);
    EXPECT_EQ(elem(0).y0, 300);

    elem(0).region2 = 3;
    elem(0).speed = 2;
    // 10 pixels right of the free box, inside the catch-up box: 2 a frame.
    at(500 + 229, 300 + 100);
    EXPECT_EQ(elem(0).x0, 502);
    at(500 + 229, 300 + 100);
    EXPECT_EQ(elem(0).x0, 504);
    // Out of the catch-up box: a jump that puts the camera on its edge.
    at(504 + 350, 300 + 100);
    EXPECT_EQ(elem(0).x0, 504 + 350 - 299);
    EXPECT_EQ(elem(0).y0, 300);
    // Left of it and above it.
    const int x0 = elem(0).x0, y0 = elem(0).y0;
    at(x0 + 5, y0 + 3);
    EXPECT_EQ(elem(0).x0, x0 + 5 - 20);
    EXPECT_EQ(elem(0).y0, y0 + 3 - 20);
}

TEST_F(CameraTest, SpeedWithoutCatchUpBoxHasNoEffect) {
    open(500, 300, false);
    elem(0).speed = 1;
    at(1000, 600);
    EXPECT_EQ(elem(0).x0, 840);
    EXPECT_EQ(elem(0).y0, 500);
}

TEST_F(CameraTest, RatioMovesPlaneTwo) {
    struct {
        int ratio, plane1_step, plane2_step;
    } const kCases[] = {{200, 1, 0}, {200, 4, 2}, {100, 7, 7}, {-200, 4, -2}, {0, 9, 0}, {300, -7, -2}};
    for (const auto &c : kCases) {
        start(320, 200, 32);
        open(600, 300);
        elem(0).ratio = c.ratio;
        at(600 + 160, 300 + 100);  // centred on the current position: no move
        const int p2 = win(0).plane2_x;
        at(600 + 160 + c.plane1_step, 300 + 100);
        EXPECT_EQ(elem(0).x0, 600 + c.plane1_step) << c.ratio;
        EXPECT_EQ(elem(0).x1 - p2, c.plane2_step) << c.ratio << " / " << c.plane1_step;
    }
}

TEST_F(CameraTest, DeadCameraLeavesTheWindowWhereItIs) {
    open();
    at(1000, 500);
    h().kill(cam);
    h().frame();
    EXPECT_EQ(elem(0).x0, 840);
    EXPECT_EQ(elem(0).y0, 400);
}

TEST_F(CameraTest, ScriptPlacedPlanesAreClamped) {
    g1 = random_graph(500, 400, 1);
    g2 = random_graph(600, 300, 2);
    ASSERT_EQ(start_scroll(0, 0, g1, g2, -1, 0), 0);
    elem(0).x0 = -50;
    elem(0).y0 = 10000;
    elem(0).x1 = 77;
    elem(0).y1 = -3;
    elem(0).ratio = 1;  // plays no part without a camera
    h().frame();
    EXPECT_EQ(elem(0).x0, 0);
    EXPECT_EQ(elem(0).y0, 400 - 200);
    EXPECT_EQ(elem(0).x1, 77);
    EXPECT_EQ(elem(0).y1, 0);
}

// An invisible window is not queued and its planes do not move.
TEST_F(CameraTest, InvisibleWindowDoesNotMove) {
    open();
    elem(0).visible = 0;
    at(1000, 500);
    EXPECT_NE(elem(0).x0, 840);
    elem(0).visible = 1;
    h().frame();
    EXPECT_EQ(elem(0).x0, 840);
}

// move_scroll moves at once, and the alpha is clamped and written back.
TEST_F(CameraTest, MoveScrollMovesNow) {
    open();
    cam->x = 1000, cam->y = 500;
    elem(0).alpha = 300;
    EXPECT_EQ(call("move_scroll(I)", {-1}).i, 1);
    EXPECT_EQ(elem(0).x0, 840);
    EXPECT_EQ(elem(0).alpha, 255);
    elem(0).alpha = -4;
    EXPECT_EQ(call("scroll_move(I)", {0}).i, 1);
    EXPECT_EQ(elem(0).alpha, 0);
    EXPECT_EQ(win(0).alpha, 0);
    EXPECT_EQ(call("scroll_move(I)", {5}).i, 0);  // not running
}

}  // namespace
