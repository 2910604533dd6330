// The pathfinding module through the stand-in host: what it registers, the
// argument forms of its script functions, their refusals and results.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kvz_graphics.h"
#include "kvz_host.h"
#include "registration_table.h"
#include "surface_pixels.h"

namespace {

// Each test gets a fresh host with both modules loaded. Tests draw a map with graph(), run a
// script function on it through call(), and check refusals with expect_error(), which reads the
// reports gathered in h.
class PathTest : public ::testing::Test {
  protected:
    kvz::Host h;
    // Borrowed from the host's runtime in SetUp, never freed here; it is used only while h is
    // alive.
    __KVZDevice2D__ *d = nullptr;

    // graphics2D is loaded first because pathfind2D names it as a dependency. The device is read
    // after init() and checked, since every map is built through it. A failed ASSERT here keeps
    // the test body from running.
    void SetUp() override {
        ASSERT_TRUE(h.load("graphics2D")) << h.last_error();
        ASSERT_TRUE(h.load("pathfind2D")) << h.last_error();
        h.init();
        ASSERT_TRUE(h.fatals.empty());
        d = (__KVZDevice2D__ *)h.runtime()->device2D;
        ASSERT_NE(d, nullptr);
    }

    // A graph of library 0 from rows of text ('#' a wall of value wall).
    int graph(const std::vector<std::string> &rows, int bpp = 8, uint32_t wall = 1) {
        // The width comes from the first row, so there must be at least one row, and the others
        // must be at least as long.
        int w = (int)rows[0].size(), hh = (int)rows.size();
        __KVZSurface2D__ *s = d->CreateGFXSurface(w, hh, bpp, 1);
        EXPECT_NE(s, nullptr);
        // Only walls are written. The other cells keep the content of the new surface, which the
        // tests expect to read as free.
        for (int y = 0; y < hh; y++)
            for (int x = 0; x < w; x++)
                if (rows[y][x] == '#') put(s, x, y, wall);
        // GetMAPCode picks a free code but puts no surface there; the entry becomes a usable map
        // with RecMAPCode. The refusal test relies on this gap to get a code with no surface.
        int code = d->GetMAPCode(0);
        d->RecMAPCode(0, code, s);
        return code;
    }
    static void put(__KVZSurface2D__ *s, int x, int y, uint32_t v) { kvz::put_pixel(s, x, y, v); }
    __KVZSurface2D__ *surface(int code) { return d->GetMAP(0, code)->surface; }

    // The signature may be a full one, to choose an argument form, or a bare name. An unknown
    // function marks the test failed but still returns the result, so the caller carries on.
    kvz::Result call(const std::string &sig, const std::vector<kvz::Arg> &args) {
        kvz::Result r = h.call(sig, args);
        EXPECT_TRUE(r.found) << sig;
        return r;
    }
    // Demands exactly one report, so a test that makes several refused calls must clear the
    // reports before each. The ASSERT also keeps back() off an empty list, but it leaves only this
    // helper, not the calling test.
    void expect_error(int code, const char *name, int arg, int32_t value) {
        ASSERT_EQ(h.errors.size(), 1u) << name;
        const kvz::ErrorReport &e = h.errors.back();
        EXPECT_EQ(e.code, code);
        EXPECT_EQ(e.name, name);
        EXPECT_EQ(e.is_text, 0);
        EXPECT_EQ(e.argument, arg);
        EXPECT_EQ(e.value, value);
    }
};

const kvz::RegistrationRow kRegistration[] = {
#include "registration.inc"
};

// The corner map of 10-unit cells: two way points from (5, 5) to (45, 35).
const std::vector<std::string> kCorner = {
    "S....#",
    "####.#",
    "####.#",
    "####G#",
};

}  // namespace

TEST_F(PathTest, RegistersExactlyItsTables) {
    const kvz::ModuleInfo *m = h.module("pathfind2D");
    ASSERT_NE(m, nullptr);
    // The whole list is compared, so one more slot called, or the same slots in another order,
    // fails.
    EXPECT_EQ(m->slots_called, (std::vector<int>{0, 24, 28, 36}));
    kvz::expect_registration(*m, kRegistration);
    ASSERT_EQ(m->hooks.size(), 3u);
    EXPECT_EQ(m->hooks[0].first, 1);
    EXPECT_EQ(m->hooks[1].first, 3);
    EXPECT_EQ(m->hooks[2].first, 4);
    EXPECT_FALSE(m->has_priority);
    EXPECT_EQ(m->dependencies, std::vector<std::string>{"KVZ_mod_graphics2D"});
    EXPECT_TRUE(m->types.empty() && m->globals.empty() && m->locals.empty());
    EXPECT_EQ(m->export_result, 1);
}

TEST_F(PathTest, FindsWayPointsInEveryArgumentForm) {
    int g = graph(kCorner);
    int32_t pts[16];
    // With 10-unit cells the first point is the middle of cell (4, 0), where the path turns down,
    // and the second is the target in cell (4, 3). The start itself is not among the points.
    const std::vector<int32_t> want = {45, 5, 45, 35};
    __KVZProcess__ *a = h.spawn(), *b = h.spawn();
    a->x = 5, a->y = 5, b->x = 45, b->y = 35;
    h.set_caller(a);
    // The forms differ only in the arguments between the cell size and the buffer. Those that
    // leave out the start take it from the caller, which is process a at (5, 5), so all must give
    // the same path.
    struct Form {
        const char *sig;
        std::vector<kvz::Arg> middle;
    } forms[] = {
        {"path_find(I,I,I,I,I,VP,I)", {(int)(intptr_t)b}},
        {"path_find(I,I,I,I,I,I,VP,I)", {45, 35}},
        {"path_find(I,I,I,I,I,I,I,VP,I)", {(int)(intptr_t)a, 45, 35}},
        {"path_find(I,I,I,I,I,I,I,I,VP,I)", {5, 5, 45, 35}},
    };
    for (const Form &f : forms)
        for (int mode = 0; mode < 4; mode++) {
            // Refilled before each call, so points left by the previous form cannot pass for new
            // ones.
            memset(pts, 0x55, sizeof pts);
            std::vector<kvz::Arg> args = {mode, 0, g, 10};
            args.insert(args.end(), f.middle.begin(), f.middle.end());
            args.push_back((const void *)pts);
            args.push_back((int)sizeof pts);
            kvz::Result r = call(f.sig, args);
            EXPECT_EQ(r.i, 2) << f.sig << " mode " << mode;
            EXPECT_EQ(std::vector<int32_t>(pts, pts + 4), want) << f.sig;
        }
    EXPECT_TRUE(h.errors.empty());
    // The 9-argument form starts at the named process, not the caller.
    h.set_caller(b);
    // Were the caller b used as the start, start and target would share a cell and the result
    // would be 1, not 2.
    EXPECT_EQ(call("path_find(I,I,I,I,I,I,I,VP,I)", {1, 0, g, 10, (int)(intptr_t)a, 45, 35, (const void *)pts, 32}).i, 2);
}

TEST_F(PathTest, CapacityIsTheSizeInBytesOverEight) {
    // Three way points: from the start (5, 5) past two corners.
    int g = graph({
        "S....",
        "####.",
        "G....",
    });
    // The size counts units of size_unit bytes: 6 units of 4 make 24 bytes, room for 3 points,
    // while 5 make 20, room for 2. A path that does not fit gives 0 rather than a shortened list,
    // and so does a zero or negative size.
    struct Case {
        int unit, size, result;
    } cases[] = {
        {1, 24, 3}, {1, 23, 0}, {1, 80, 3}, {4, 6, 3}, {4, 5, 0}, {2, 12, 3}, {2, 11, 0},
        {8, 3, 3},  {8, 2, 0},  {1, 0, 0},  {1, -8, 0},
    };
    for (const Case &c : cases) {
        h.size_unit = c.unit;
        int32_t pts[32] = {};  // room for the largest size below
        EXPECT_EQ(call("path_find", {1, 0, g, 10, 5, 5, 5, 25, (const void *)pts, c.size}).i, c.result)
            << "unit " << c.unit << " size " << c.size;
    }
    // The same cell needs room for one point.
    for (const Case &c : std::vector<Case>{{1, 8, 1}, {1, 7, 0}, {4, 2, 1}, {4, 1, 0}, {2, 4, 1}, {2, 3, 0}}) {
        h.size_unit = c.unit;
        // The -1 values show whether anything was written. With room, the point is the exact
        // target (7, 3), not the middle of its cell; without room, the buffer stays untouched.
        int32_t pts[2] = {-1, -1};
        EXPECT_EQ(call("path_find", {0, 0, g, 10, 5, 5, 7, 3, (const void *)pts, c.size}).i, c.result);
        EXPECT_EQ(pts[0], c.result ? 7 : -1);
        EXPECT_EQ(pts[1], c.result ? 3 : -1);
    }
    EXPECT_TRUE(h.errors.empty());
}

TEST_F(PathTest, PointsOutsideTheMapAndBadModes) {
    int g = graph(kCorner);
    int32_t pts[8];
    // The world area is 60 x 40.
    for (auto p : std::vector<std::pair<int, int>>{{60, 35}, {45, 40}, {-1, 35}, {45, -1}}) {
        // A point off the map, as target or as start, is an ordinary "no path" of 0 with no error
        // report, unlike a bad mode, which gives KVZ_FAIL.
        EXPECT_EQ(call("path_find", {1, 0, g, 10, 5, 5, p.first, p.second, (const void *)pts, 32}).i, 0);
        EXPECT_EQ(call("path_find", {1, 0, g, 10, p.first, p.second, 5, 5, (const void *)pts, 32}).i, 0);
    }
    __KVZSurface2D__ *s = surface(g);
    // A copy of all the pixels, to show that a refused mode leaves the map as it was.
    std::vector<uint8_t> before((uint8_t *)s->data, (uint8_t *)s->data + s->size);
    for (int mode : {-1, 4, 100}) {
        EXPECT_EQ(call("path_find", {mode, 0, g, 10, 5, 5, 45, 35, (const void *)pts, 32}).i, KVZ_FAIL);
        EXPECT_EQ(std::vector<uint8_t>((uint8_t *)s->data, (uint8_t *)s->data + s->size), before);
    }
    // No path, and a target walled in on every side.
    int closed = graph({
        "S.#.",
        "..#G",
    });
    // Column 2 is wall in both rows, so it cuts the map in two between the start and cell (3, 1).
    EXPECT_EQ(call("path_find", {0, 0, closed, 10, 5, 5, 35, 15, (const void *)pts, 32}).i, 0);
    int walled = graph({
        "S.##",
        "..#G",
    });
    // Here the goal's neighbours are walls or lie beyond the map's edge.
    EXPECT_EQ(call("path_find", {0, 0, walled, 1, 0, 0, 3, 1, (const void *)pts, 32}).i, 0);
    EXPECT_TRUE(h.errors.empty());
}

TEST_F(PathTest, StartPixelIsRestoredAndTheGoalMovesOutOfAWall) {
    int g = graph({
        "......",
        ".###..",
        ".#S#..",
        ".#.#..",
        "......",
    });
    __KVZSurface2D__ *s = surface(g);
    put(s, 2, 2, 9);  // the start stands in a wall of value 9
    put(s, 5, 0, 3);  // the target's cell is a wall
    int32_t pts[32];
    // With 8-unit cells, (20, 20) falls in cell (2, 2) and (44, 4) in cell (5, 0), the two cells
    // just written. The way out of the start is down through (2, 3).
    int n = call("path_find", {1, 0, g, 8, 20, 20, 44, 4, (const void *)pts, (int)sizeof pts}).i;
    ASSERT_GT(n, 0);
    // The wall value under the start must be back once the search returns.
    EXPECT_EQ(((uint8_t *)s->data)[2 * s->pitch + 2], 9);
    // The start is left of and below the goal: its left neighbour first.
    EXPECT_EQ(pts[2 * n - 2], 5 * 8 - 1);
    EXPECT_EQ(pts[2 * n - 1], 4);
}

TEST_F(PathTest, RefusalsReportTheirArgument) {
    int g = graph(kCorner);
    // One map is too wide and the other too tall, so each dimension is tested against the limit by
    // itself.
    int big = graph({std::string(2049, '.')});
    int tall = d->GetMAPCode(0);
    d->RecMAPCode(0, tall, d->CreateGFXSurface(1, 2049, 8, 1));
    int none = d->GetMAPCode(0);  // a free entry: no surface
    int max_fpg = d->GetMaxFPG(), max_map = d->GetMaxMAP();
    // Each row holds one bad value, save the last. For file 1, graph 1000 is refused as a graph
    // (110), but graph 5 gets as far as the file and is refused there (111).
    struct Case {
        int file, graph, cell, code, value_of;  // value_of: 0 file, 1 graph, 2 cell
    } cases[] = {
        {0, g, 0, 151, 2},       {0, g, 257, 151, 2},     {-1, g, 10, 109, 0},  {max_fpg, g, 10, 109, 0},
        {0, 0, 10, 110, 1},      {0, max_map, 10, 110, 1}, {1, 1000, 10, 110, 1}, {1, 5, 10, 111, 0},
        {0, none, 10, 121, 1},   {0, big, 1, 152, 1},      {0, tall, 1, 152, 1},
        {-1, 0, 0, 151, 2},  // checks run in order: the cell size first
    };
    int32_t pts[8];
    for (const Case &c : cases) {
        int value[3] = {c.file, c.graph, c.cell};
        h.clear_reports();
        kvz::Result r = call("path_find", {1, c.file, c.graph, c.cell, 0, 0, 1, 1, (const void *)pts, 32});
        EXPECT_EQ(r.i, KVZ_FAIL) << c.code;
        // PATH_FIND takes the mode first, so its file is argument 2, its graph 3 and its cell size
        // 4. The other two functions start with the file, and their numbers are one lower.
        expect_error(c.code, "PATH_FIND", 2 + c.value_of, value[c.value_of]);
        h.clear_reports();
        r = call("path_free", {c.file, c.graph, c.cell, 0, 0});
        EXPECT_EQ(r.i, KVZ_FAIL) << c.code;
        expect_error(c.code, "PATH_FREE", 1 + c.value_of, value[c.value_of]);
        h.clear_reports();
        r = call("path_line", {c.file, c.graph, c.cell, 0, 0, 1, 1});
        // A map without a surface still gets its report, but path_line then returns 0 where the
        // other two return KVZ_FAIL.
        EXPECT_EQ(r.i, c.code == 121 ? 0 : KVZ_FAIL) << c.code;
        expect_error(c.code, "PATH_LINE", 1 + c.value_of, value[c.value_of]);
    }
}

TEST_F(PathTest, ProcessArgumentsMustBeProcesses) {
    int g = graph(kCorner);
    int32_t pts[8];
    __KVZProcess__ *p = h.spawn();
    // The id is taken before the kill, so that p is not needed afterwards.
    int dead = (int)(intptr_t)p;
    h.kill(p);
    // A null id, a number that is no process and a process already killed are all refused with
    // KVZ_FAIL, and without an error report.
    for (int id : {0, 12345, dead}) {
        EXPECT_EQ(call("path_find(I,I,I,I,I,VP,I)", {0, 0, g, 10, id, (const void *)pts, 32}).i, KVZ_FAIL);
        EXPECT_EQ(call("path_find(I,I,I,I,I,I,I,VP,I)", {0, 0, g, 10, id, 5, 5, (const void *)pts, 32}).i, KVZ_FAIL);
        EXPECT_EQ(call("path_line(I,I,I,I)", {0, g, 10, id}).i, KVZ_FAIL);
        EXPECT_EQ(call("path_line(I,I,I,I,I,I)", {0, g, 10, id, 5, 5}).i, KVZ_FAIL);
    }
    // Before the map is looked at: a bad map reports nothing then.
    EXPECT_EQ(call("path_line(I,I,I,I)", {-5, g, 10, 0}).i, KVZ_FAIL);
    EXPECT_TRUE(h.errors.empty());
}

TEST_F(PathTest, FreeCellsAndLines) {
    int g = graph({
        "#...",
        "..#.",
        "....",
    });
    struct Free {
        // The map is 4 x 3, so the last three points lie outside it; they count as not free and
        // raise no error.
        int x, y, free;
    } frees[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 2, 1}, {4, 0, 0}, {0, 3, 0}, {-1, 0, 0}};
    for (const Free &f : frees) EXPECT_EQ(call("path_free", {0, g, 1, f.x, f.y}).i, f.free) << f.x << "," << f.y;
    EXPECT_EQ(call("path_free", {0, g, 5, 9, 4}).i, 1);   // cell (1, 0) of 5-unit cells
    EXPECT_EQ(call("path_free", {0, g, 5, 10, 5}).i, 0);  // cell (2, 1)
    struct Line {
        int x1, y1, x2, y2, clear;
    } lines[] = {
        {0, 0, 3, 0, 1},   // from inside a wall: its first point is not tested
        {3, 0, 0, 0, 0},   // onto the wall
        {0, 1, 3, 1, 0},   // through (2, 1)
        {0, 2, 3, 2, 1},
        {0, 2, 4, 2, 0},   // outside the map
        {2, 2, 2, 2, 1},
    };
    __KVZProcess__ *p = h.spawn(), *q = h.spawn();
    for (const Line &l : lines) {
        EXPECT_EQ(call("path_line(I,I,I,I,I,I,I)", {0, g, 1, l.x1, l.y1, l.x2, l.y2}).i, l.clear);
        // p stands at the start and q at the end, so the forms that take processes describe the
        // same line as the plain numbers.
        p->x = l.x1, p->y = l.y1, q->x = l.x2, q->y = l.y2;
        h.set_caller(p);
        EXPECT_EQ(call("path_line(I,I,I,I,I)", {0, g, 1, l.x2, l.y2}).i, l.clear);
        EXPECT_EQ(call("path_line(I,I,I,I)", {0, g, 1, (int)(intptr_t)q}).i, l.clear);
        h.set_caller(q);
        // The caller is now q, at the end of the line. Only if the start is taken from p is the
        // whole line tested, rather than the end point alone.
        EXPECT_EQ(call("path_line(I,I,I,I,I,I)", {0, g, 1, (int)(intptr_t)p, l.x2, l.y2}).i, l.clear);
    }
    EXPECT_TRUE(h.errors.empty());
}

TEST_F(PathTest, GraphsOfAnotherDepthAreReadAtTheirOwn) {
    // An 8-bit mode and graphs of 16 and 32 bits whose walls have a zero
    // low byte: read as bytes they would look free, and rows would run
    // short of their pixels.
    ASSERT_EQ(d->mode->bpp, 8);
    for (int bpp : {16, 32}) {
        int g = graph(
            {
                "....",
                ".##.",
                "....",
            },
            bpp, bpp == 16 ? 0x0100 : 0x01000000);
        EXPECT_EQ(call("path_free", {0, g, 1, 1, 1}).i, 0) << bpp;
        EXPECT_EQ(call("path_free", {0, g, 1, 3, 2}).i, 1) << bpp;
        EXPECT_EQ(call("path_line(I,I,I,I,I,I,I)", {0, g, 1, 0, 1, 3, 1}).i, 0) << bpp;
        int32_t pts[8];
        // The wall fills (1, 1) and (2, 1), straight between start and target, so the path needs
        // at least one turn before its last point.
        int n = call("path_find", {3, 0, g, 1, 0, 1, 3, 1, (const void *)pts, 32}).i;
        EXPECT_GE(n, 2) << bpp;
    }
    // After a mode change the module's own graphs still read right.
    d->mode->bpp = 16;
    d->VID_SetGFXMode();
    h.call_hooks(KVZ_HOOK_UPDATE);
    int g8 = graph({"..#."}, 8);
    EXPECT_EQ(call("path_free", {0, g8, 1, 2, 0}).i, 0);
    EXPECT_EQ(call("path_free", {0, g8, 1, 3, 0}).i, 1);
}

TEST_F(PathTest, BigMapsAndReleaseWithGridsHeld) {
    std::vector<std::string> rows(300, std::string(300, '.'));
    // The wall leaves only rows 290 to 299 open, so a path from cell (5, 5) to (295, 5) has to go
    // down almost the whole map and back up.
    for (int y = 0; y < 290; y++) rows[y][150] = '#';
    int g = graph(rows);
    // Room for 32 points; a path with more would return 0 and fail the check.
    int32_t pts[64];
    for (int mode = 0; mode < 4; mode++) {
        int n = call("path_find", {mode, 0, g, 2, 10, 10, 590, 10, (const void *)pts, (int)sizeof pts}).i;
        EXPECT_GE(n, 2) << mode;
        EXPECT_EQ(pts[2 * n - 2], 590);
    }
    h.shutdown();  // frees the grids held (the sanitizer build checks the rest)
}
