// Control points: growing the array, moving, reading, testing and deleting
// points, the centre, and a point of a process's graph on the screen.
#include "mapfn_fixture.h"

namespace {

class CPoints : public MapFnTest {
  protected:
    std::pair<int, int> get(int G, int point) {
        int x = -77, y = -77;
        kvz::Result r = call("map_get_cpoint(I,I,I,IP,IP)", {0, G, point, &x, &y});
        EXPECT_EQ(r.i, 1) << point;
        return {x, y};
    }
    int exists(int file, int G, int point) { return ok("map_cpoint_exists(I,I,I)", {file, G, point}); }
};

TEST_F(CPoints, NewPointGrowsTheArrayAndTheAccounting) {
    const int G = make(10, 7);
    __KVZSurface2D__ *s = g(G);
    const uint32_t entry = fpg[0].maps[G].memoryusage, library = fpg[0].memoryusage;
    EXPECT_EQ(ok("map_new_cpoint(I,I,I,I,I)", {0, G, 5, 2, 3}), 1);
    EXPECT_EQ(s->max_cpoint_defined, 5);
    EXPECT_EQ(s->num_cpoints, 1);
    EXPECT_EQ(fpg[0].maps[G].memoryusage, entry + 12);
    EXPECT_EQ(fpg[0].memoryusage, library + 12);
    EXPECT_EQ(get(G, 5), std::make_pair(2, 3));
    // The records between the old end and the new point are undefined.
    for (int p = 1; p <= 4; p++) {
        EXPECT_EQ(exists(0, G, p), 0);
        EXPECT_EQ(s->cpoint[p].x, -1);
        refused("map_get_cpoint(I,I,I,IP,IP)", {0, G, p, nullptr, nullptr}, 133, "MAP_GET_CPOINT", 3);
    }
    // Point 0 kept its record.
    EXPECT_EQ(get(G, 0), std::make_pair(5, 3));
    // Already defined: 0, coordinates kept.
    EXPECT_EQ(ok("map_new_cpoint(I,I,I,I,I)", {0, G, 5, 9, 9}), 0);
    EXPECT_EQ(get(G, 5), std::make_pair(2, 3));
    // Inside the array: no growth; coordinates clamped into the graph.
    EXPECT_EQ(ok("map_new_cpoint(I,I,I,I,I)", {0, G, 2, -5, 100}), 1);
    EXPECT_EQ(s->max_cpoint_defined, 5);
    EXPECT_EQ(get(G, 2), std::make_pair(0, 6));
    EXPECT_EQ(s->num_cpoints, 2);
    EXPECT_EQ(fpg[0].maps[G].memoryusage, entry + 24);
    for (int bad : {0, 1000, -1}) refused("map_new_cpoint(I,I,I,I,I)", {0, G, bad, 0, 0}, 133, "MAP_NEW_CPOINT", 3);
    refused("map_new_cpoint(I,I,I,I,I)", {0, G + 1, 1, 0, 0}, 121, "MAP_NEW_CPOINT", 2);
    // A graph with 1000 defined points takes no more.
    s->num_cpoints = 1000;
    EXPECT_EQ(ok("map_new_cpoint(I,I,I,I,I)", {0, G, 7, 0, 0}), -1);
    EXPECT_EQ(s->max_cpoint_defined, 5);
    s->num_cpoints = 2;
    EXPECT_EQ(ok("map_new_cpoint(I,I,I,I,I)", {0, G, 999, 9, 6}), 1);
    EXPECT_EQ(s->max_cpoint_defined, 999);
    EXPECT_EQ(get(G, 999), std::make_pair(9, 6));
    EXPECT_EQ(get(G, 5), std::make_pair(2, 3));
}

TEST_F(CPoints, SetMovesOnlyPointsInsideTheArray) {
    const int G = make(10, 7);
    __KVZSurface2D__ *s = g(G);
    ok("map_new_cpoint(I,I,I,I,I)", {0, G, 3, 1, 1});
    const uint32_t usage = fpg[0].maps[G].memoryusage;
    refused("map_set_cpoint(I,I,I,I,I)", {0, G, 4, 0, 0}, 133, "MAP_SET_CPOINT", 3);
    refused("map_set_cpoint(I,I,I,I,I)", {0, G, -1, 0, 0}, 133, "MAP_SET_CPOINT", 3);
    // An undefined point inside the array becomes defined; no memory change.
    EXPECT_EQ(ok("map_set_cpoint(I,I,I,I,I)", {0, G, 2, 20, -3}), 1);
    EXPECT_EQ(get(G, 2), std::make_pair(9, 0));
    EXPECT_EQ(s->num_cpoints, 2);
    EXPECT_EQ(ok("map_set_cpoint(I,I,I,I,I)", {0, G, 3, 4, 5}), 1);
    EXPECT_EQ(get(G, 3), std::make_pair(4, 5));
    EXPECT_EQ(s->num_cpoints, 2);
    // Point 0 too.
    EXPECT_EQ(ok("map_set_cpoint(I,I,I,I,I)", {0, G, 0, 1, 2}), 1);
    EXPECT_EQ(s->num_cpoints, 3);
    EXPECT_EQ(fpg[0].maps[G].memoryusage, usage);
}

TEST_F(CPoints, DeleteKeepsTheArrayAndTakesTheBytesBack) {
    const int G = make(10, 7);
    __KVZSurface2D__ *s = g(G);
    ok("map_new_cpoint(I,I,I,I,I)", {0, G, 2, 1, 1});
    ok("map_new_cpoint(I,I,I,I,I)", {0, G, 4, 2, 2});
    const uint32_t entry = fpg[0].maps[G].memoryusage, library = fpg[0].memoryusage;
    refused("map_delete_cpoint(I,I,I)", {0, G, 0}, 133, "MAP_DELETE_CPOINT", 3);
    refused("map_delete_cpoint(I,I,I)", {0, G, 3}, 133, "MAP_DELETE_CPOINT", 3);  // undefined
    refused("map_delete_cpoint(I,I,I)", {0, G, 5}, 133, "MAP_DELETE_CPOINT", 3);  // beyond the array
    EXPECT_EQ(ok("map_delete_cpoint(I,I,I)", {0, G, 4}), 1);
    EXPECT_EQ(s->max_cpoint_defined, 4);
    EXPECT_EQ(s->num_cpoints, 1);
    EXPECT_EQ(exists(0, G, 4), 0);
    EXPECT_EQ(s->cpoint[4].x, -1);
    EXPECT_EQ(fpg[0].maps[G].memoryusage, entry - 12);
    EXPECT_EQ(fpg[0].memoryusage, library - 12);
    refused("map_delete_cpoint(I,I,I)", {0, G, 4}, 133, "MAP_DELETE_CPOINT", 3);
    EXPECT_EQ(exists(0, G, 2), 1);
}

TEST_F(CPoints, ExistsNeverReports) {
    const int G = make(4, 4);
    ok("map_new_cpoint(I,I,I,I,I)", {0, G, 1, 1, 1});
    EXPECT_EQ(exists(0, G, 1), 1);
    EXPECT_EQ(exists(0, G, 0), 0);  // the centre of a fresh graph is not defined
    ok("map_set_center(I,I,I,I)", {0, G, 1, 1});
    EXPECT_EQ(exists(0, G, 0), 1);
    for (auto c : std::vector<std::vector<int32_t>>{
             {-1, G, 1}, {4, G, 1}, {0, 0, 1}, {0, 5000, 1}, {1, 5, 1}, {0, G + 1, 1}, {0, G, 2}, {0, G, -1}})
        EXPECT_EQ(ok("map_cpoint_exists(I,I,I)", {c[0], c[1], c[2]}), 0);
}

TEST_F(CPoints, CentreReadsStoredValuesAndSetClamps) {
    const int G = make(10, 7);
    EXPECT_EQ(get(G, 0), std::make_pair(5, 3));
    EXPECT_EQ(ok("map_get_xcenter(I,I)", {0, G}), 5);
    EXPECT_EQ(ok("map_get_ycenter(I,I)", {0, G}), 3);
    // A centre a file left unset reads as stored, and as -1 through get_point.
    g(G)->cpoint[0] = {65535, 65535, 0};
    EXPECT_EQ(ok("map_get_xcenter(I,I)", {0, G}), 65535);
    EXPECT_EQ(ok("map_get_ycenter(I,I)", {0, G}), 65535);
    int x = 0, y = 0;
    EXPECT_EQ(ok("get_point(I,I,I,IP,IP)", {0, G, 0, &x, &y}), 1);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(-1, -1));

    const int H = make(64, 48);
    EXPECT_EQ(ok("map_set_center(I,I,I,I)", {0, H, -5, 10000}), 1);
    EXPECT_EQ(g(H)->cpoint[0].x, 0);
    EXPECT_EQ(g(H)->cpoint[0].y, 47);
    EXPECT_EQ(g(H)->cpoint[0].defined, 1);
    EXPECT_EQ(g(H)->num_cpoints, 1);
    ok("map_set_center(I,I,I,I)", {0, H, 70, 3});
    EXPECT_EQ(g(H)->cpoint[0].x, 63);
    EXPECT_EQ(g(H)->num_cpoints, 1);
    refused("map_set_center(I,I,I,I)", {0, -1, 0, 0}, 110, "MAP_SET_CENTER", 2);
    refused("map_get_xcenter(I,I)", {2, 1}, 111, "MAP_GET_XCENTER", 1);
    refused("map_get_ycenter(I,I)", {0, H + 1}, 121, "MAP_GET_YCENTER", 2);
}

// ---------------------------------------------------------------------
// Points on the screen
// ---------------------------------------------------------------------

class RealPoint : public CPoints {
  protected:
    __KVZProcess__ *p = nullptr;
    int G = 0;
    void SetUp() override {
        CPoints::SetUp();
        G = make(21, 21);  // centre (10, 10)
        ok("map_new_cpoint(I,I,I,I,I)", {0, G, 1, 20, 10});  // 10 right of the centre
        ok("map_new_cpoint(I,I,I,I,I)", {0, G, 2, 13, 10});  // 3 right
        ok("map_new_cpoint(I,I,I,I,I)", {0, G, 3, 14, 12});  // (4, 2) from the centre
        ok("map_new_cpoint(I,I,I,I,I)", {0, G, 4, 10, 15});  // 5 below
        p = host.spawn();
        host.set_caller(p);
        pose(100, 100, 0, 100, 100, 100, 0, 0, 0, 0, 0);
    }
    void pose(int x, int y, int angle, int size, int sx, int sy, int hx, int hy, int tfm, int flags, int res) {
        p->file = 0;
        p->graph = G;
        p->x = x, p->y = y, p->angle = angle, p->size = size, p->size_x = sx, p->size_y = sy;
        p->shear_x = hx, p->shear_y = hy, p->tfmorder = tfm, p->flags = flags, p->resolution = res;
    }
    std::pair<int, int> where(int point) {
        int x = -7777, y = -7777;
        kvz::Result r = call("map_get_realcpoint(I,IP,IP)", {point, &x, &y});
        EXPECT_EQ(r.i, 1);
        EXPECT_TRUE(host.errors.empty());
        return {x, y};
    }
};

TEST_F(RealPoint, RotationMirroringAndScale) {
    struct Case {
        int angle, size, sx, sy, flags, point, x, y;
    } cases[] = {
        {0, 100, 100, 100, 0, 1, 110, 100},
        {90000, 100, 100, 100, 0, 1, 100, 90},   // +90 degrees turns the point upwards
        {-90000, 100, 100, 100, 0, 1, 100, 110},
        {180000, 100, 100, 100, 0, 1, 90, 100},
        {0, 100, 100, 100, 1, 1, 90, 100},       // horizontal mirror
        {0, 100, 100, 100, 2, 4, 100, 95},       // vertical mirror
        {0, 100, 100, 100, 3, 3, 96, 98},
        {90000, 100, 100, 100, 1, 1, 100, 90},   // mirroring after the rotation
        {0, 200, 50, 50, 0, 1, 120, 100},        // size other than 100 takes both axes
        {0, 100, 50, 300, 0, 3, 102, 106},
        {0, 150, 100, 100, 0, 2, 105, 100},      // 104.5 moved away from zero
        {0, 100, 100, 100, 0, 0, 100, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(&c - cases);
        pose(100, 100, c.angle, c.size, c.sx, c.sy, 0, 0, 0, c.flags, 0);
        EXPECT_EQ(where(c.point), std::make_pair(c.x, c.y));
    }
    // Rounding away from zero on the negative side: -10 + 4.5 = -5.5 -> -6.
    pose(-10, -10, 0, 150, 100, 100, 0, 0, 0, 0, 0);
    EXPECT_EQ(where(2), std::make_pair(-6, -10));
}

TEST_F(RealPoint, TheSixTransformOrders) {
    // Point 3 lies (4, 2) from the centre; rotation by +90 degrees, x scaled
    // by 2, shear_x 100 (the shear moves u by -v).
    const std::pair<int, int> want[7] = {
        {2, -4},   // 0: shear, scale, rotate
        {4, -2},   // 1: shear, rotate, scale
        {2, -6},   // 2: scale, shear, rotate
        {10, -8},  // 3: scale, rotate, shear
        {12, -4},  // 4: rotate, shear, scale
        {8, -4},   // 5: rotate, scale, shear
        {4, 2},    // any other order: no transform
    };
    for (int tfm = 0; tfm <= 6; tfm++) {
        SCOPED_TRACE(tfm);
        pose(100, 100, 90000, 100, 200, 100, 100, 0, tfm, 0, 0);
        EXPECT_EQ(where(3), std::make_pair(100 + want[tfm].first, 100 + want[tfm].second));
    }
    // The shear alone transforms too (the angle is 0).
    pose(100, 100, 0, 100, 100, 100, 0, 100, 0, 0, 0);
    EXPECT_EQ(where(3), std::make_pair(104, 98));
}

TEST_F(RealPoint, ResolutionUnsetPointsAndProcesses) {
    // x 1234 at resolution 10 is 123; 3 right gives 126.5, scaled back 1265.
    pose(1234, 567, 0, 100, 100, 100, 0, 0, 0, 0, 10);
    EXPECT_EQ(where(2), std::make_pair(1265, 565));
    // An unset stored coordinate gives the process's own position.
    g(G)->cpoint[1].x = 65535;
    pose(37, -41, 45000, 130, 100, 100, 0, 0, 0, 0, 0);
    EXPECT_EQ(where(1), std::make_pair(37, -41));
    // Without any defined point, point 0 stands for the asked one.
    const int H = make(9, 9);
    p->graph = H;
    pose(50, 50, 0, 100, 100, 100, 0, 0, 0, 0, 0);
    p->graph = H;
    EXPECT_EQ(where(0), std::make_pair(50, 50));

    // The four-argument form names the process.
    p->graph = G;
    __KVZProcess__ *other = host.spawn();
    other->file = 0, other->graph = G, other->x = 10, other->y = 20, other->size = 100;
    other->size_x = other->size_y = 100;
    int x = 0, y = 0;
    EXPECT_EQ(ok("map_get_realcpoint(I,I,IP,IP)", {(int)(intptr_t)other, 2, &x, &y}), 1);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(13, 20));
    // Null pointers are skipped.
    EXPECT_EQ(ok("map_get_realcpoint(I,I,IP,IP)", {(int)(intptr_t)other, 2, nullptr, nullptr}), 1);
    const int dead = (int)(intptr_t)other;
    host.kill(other);
    silent_fail("map_get_realcpoint(I,I,IP,IP)", {dead, 2, &x, &y});
    silent_fail("map_get_realcpoint(I,I,IP,IP)", {0, 2, &x, &y});
}

TEST_F(RealPoint, ErrorsReportTheGraphAtPositionZero) {
    int x = 0, y = 0;
    refused("map_get_realcpoint(I,IP,IP)", {7, &x, &y}, 133, "MAP_GET_REALCPOINT", 1);
    refused("get_real_point(I,IP,IP)", {-1, &x, &y}, 133, "MAP_GET_REALCPOINT", 1);
    refused("map_get_realcpoint(I,I,IP,IP)", {(int)(intptr_t)p, 30, &x, &y}, 133, "MAP_GET_REALCPOINT", 2);
    p->graph = G + 1;
    refused("map_get_realcpoint(I,IP,IP)", {1, &x, &y}, 121, "MAP_GET_REALCPOINT", 0);
    p->graph = 0;
    refused("map_get_realcpoint(I,IP,IP)", {1, &x, &y}, 110, "MAP_GET_REALCPOINT", 0);
    p->file = 9;
    refused("map_get_realcpoint(I,IP,IP)", {1, &x, &y}, 109, "MAP_GET_REALCPOINT", 0);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
}

}  // namespace
