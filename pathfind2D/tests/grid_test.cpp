// The search machinery on its own: line of sight, the goal moved out of a
// wall, the four modes, way points, and the search and extraction checked
// against a plain transcription that keeps the open list as one sorted
// linked list.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "grid_map.h"
#include "path_grid.h"

using pathfind::PathSearch;

namespace {

struct Pt {
    int x, y;
    bool operator==(const Pt &o) const { return x == o.x && y == o.y; }
};
std::ostream &operator<<(std::ostream &os, const Pt &p) { return os << "(" << p.x << "," << p.y << ")"; }

std::vector<Pt> Points(const int32_t *p, int n) {
    std::vector<Pt> v;
    for (int k = 0; k < n; k++) v.push_back({p[2 * k], p[2 * k + 1]});
    return v;
}

// Runs a search on a map and answers the way points (empty for 0).
struct Finder {
    PathSearch search;
    int last = 0;
    std::vector<Pt> Find(GridMap &m, int cell, int mode, Pt from, Pt to, int capacity = 64) {
        search.SetMap(m.px.data(), m.w, m.h, m.w, 8, cell);
        std::vector<int32_t> out(2 * std::max(capacity, 1), -7);
        last = search.FindPath(mode, from.x, from.y, to.x, to.y, out.data(), capacity);
        return last > 0 ? Points(out.data(), last) : std::vector<Pt>{};
    }
};

Pt Centre(int cx, int cy, int cell) { return {cx * cell + cell / 2, cy * cell + cell / 2}; }

}  // namespace

// ---------------------------------------------------------------------
// Line of sight
// ---------------------------------------------------------------------

TEST(GridLineOfSight, FollowsTheWalkOfEachDirection) {
    GridMap m({
        "#.......",
        "........",
        "...#....",
        "........",
        ".......#",
    });
    struct Case {
        int x1, y1, x2, y2, blocked;
        const char *what;
    } cases[] = {
        {0, 0, 6, 0, 0, "first point in a wall is not tested"},
        {6, 0, 0, 0, 1, "last point in a wall is tested (walk from the far end)"},
        {1, 0, 0, 0, 1, "one step back onto a wall"},
        {7, 3, 7, 4, 1, "vertical onto a wall"},
        {7, 4, 7, 0, 0, "vertical away from a wall"},
        {0, 2, 7, 2, 1, "row through a wall"},
        {7, 2, 0, 2, 1, "the same row backwards"},
        {1, 1, 5, 3, 1, "shallow line through (3, 2)"},
        {5, 3, 1, 1, 1, "the same line backwards"},
        {3, 0, 3, 1, 0, "stops short of the wall below"},
        {0, 0, 0, 0, 0, "a single point is clear"},
        {3, 2, 3, 2, 0, "even inside a wall"},
    };
    PathSearch s;
    s.SetMap(m.px.data(), m.w, m.h, m.w, 8, 1);
    for (const Case &c : cases) {
        EXPECT_EQ(s.GridLineOfSight(c.x1, c.y1, c.x2, c.y2), c.blocked) << c.what;
        EXPECT_EQ(s.line_blocked(), c.blocked != 0) << c.what;
    }
}

TEST(GridLineOfSight, TestsCellsOfWorldPointsAtEveryDepth) {
    // One wall cell (1, 1) of a 4x4 map with cells of 8 world units.
    for (int depth : {8, 16, 32}) {
        std::vector<uint32_t> words(16, 0);
        std::vector<uint8_t> bytes(16 * depth / 8, 0);
        words[1 * 4 + 1] = depth == 8 ? 0x01 : depth == 16 ? 0x0100 : 0x01000000;
        for (int i = 0; i < 16; i++)
            for (int b = 0; b < depth / 8; b++) bytes[i * depth / 8 + b] = (uint8_t)(words[i] >> (8 * b));
        PathSearch s;
        s.SetMap(bytes.data(), 4, 4, 4 * depth / 8, depth, 8);
        EXPECT_EQ(s.GridLineOfSight(0, 0, 31, 31), 1) << depth;   // through (8..15, 8..15)
        EXPECT_EQ(s.GridLineOfSight(0, 0, 31, 0), 0) << depth;
        EXPECT_EQ(s.GridLineOfSight(0, 20, 31, 20), 0) << depth;  // below the wall
        EXPECT_EQ(s.GridLineOfSight(0, 15, 31, 15), 1) << depth;  // its last row
        EXPECT_TRUE(s.FreeAt(7, 7));
        EXPECT_FALSE(s.FreeAt(8, 15));
    }
}

// ---------------------------------------------------------------------
// Searches on small maps
// ---------------------------------------------------------------------

TEST(GridSearch, StraightCorridorGivesTheTargetAlone) {
    GridMap m({
        "##########",
        "S........G",
        "##########",
    });
    for (int mode = 0; mode < 4; mode++) {
        Finder f;
        Pt to = {97, 15};
        EXPECT_EQ(f.Find(m, 10, mode, Centre(m.sx, m.sy, 10), to), std::vector<Pt>{to}) << mode;
    }
}

TEST(GridSearch, CornerGivesTheLastVisibleCentreAndTheTarget) {
    GridMap m({
        "S....#",
        "####.#",
        "####.#",
        "####G#",
    });
    for (int mode = 0; mode < 4; mode++) {
        Finder f;
        Pt to = Centre(m.gx, m.gy, 10);
        std::vector<Pt> want = {Centre(4, 0, 10), to};
        EXPECT_EQ(f.Find(m, 10, mode, Centre(m.sx, m.sy, 10), to), want) << mode;
        // One point too few gives no path at all.
        EXPECT_EQ(f.Find(m, 10, mode, Centre(m.sx, m.sy, 10), to, 1), std::vector<Pt>{}) << mode;
        EXPECT_EQ(f.last, 0);
        EXPECT_EQ(f.Find(m, 10, mode, Centre(m.sx, m.sy, 10), to, 0), std::vector<Pt>{}) << mode;
    }
}

TEST(GridSearch, HiddenStartPointAddsTheStartCentre) {
    // The target (25, 25) sees the start cell's centre along the diagonal,
    // but not the start cell's bottom-left point (0, 9) past the wall cell
    // (0, 1): that start point gets the start cell's centre in front.
    GridMap m({
        "S..",
        "#..",
        "..G",
    });
    for (int mode : {0, 1}) {
        Finder f;
        Pt to = Centre(m.gx, m.gy, 10);
        EXPECT_EQ(f.Find(m, 10, mode, Centre(0, 0, 10), to), (std::vector<Pt>{to})) << mode;
        EXPECT_EQ(f.Find(m, 10, mode, {0, 9}, to), (std::vector<Pt>{Centre(0, 0, 10), to})) << mode;
        EXPECT_EQ(f.Find(m, 10, mode, {0, 9}, to, 1).size(), 0u) << mode;
    }
}

TEST(GridSearch, NeverCutsACorner) {
    GridMap diagonal_only({
        "S#",
        "#G",
    });
    for (int mode = 0; mode < 4; mode++) {
        Finder f;
        EXPECT_EQ(f.Find(diagonal_only, 1, mode, {0, 0}, {1, 1}).size(), 0u) << mode;
    }
    // With one straight neighbour open the diagonal is still refused: the
    // goal costs two straight steps (21), not one diagonal (15).
    GridMap one_side({
        "S.",
        "#G",
    });
    for (int mode : {0, 1}) {
        Finder f;
        ASSERT_EQ(f.Find(one_side, 1, mode, {0, 0}, {1, 1}).size(), 1u) << mode;
        EXPECT_EQ(f.search.cost_grid()[1 * 2 + 1], 21) << mode;
    }
    GridMap open({
        "S.",
        ".G",
    });
    Finder f;
    ASSERT_EQ(f.Find(open, 1, 1, {0, 0}, {1, 1}).size(), 1u);
    EXPECT_EQ(f.search.cost_grid()[1 * 2 + 1], 15);
}

TEST(GridSearch, NoDiagonalModesTakeStraightStepsOnly) {
    GridMap m(24, 24);
    for (int y = 3; y < 20; y++) m.at(12, y) = 1;
    for (int mode = 0; mode < 4; mode++) {
        Finder f;
        ASSERT_GT(f.Find(m, 1, mode, {2, 2}, {22, 21}).size(), 0u) << mode;
        bool diagonal = false;
        const int32_t *cost = f.search.cost_grid();
        for (int i = 0; i < 24 * 24; i++)
            if (cost[i] && (cost[i] - 1) % 10 != 0) diagonal = true;
        EXPECT_EQ(diagonal, mode < 2) << mode;
    }
}

TEST(GridSearch, StartInsideAWallFindsItsWayOutAndKeepsThePixel) {
    GridMap m({
        "......",
        ".###..",
        ".#S#..",
        ".#.#..",
        "......",
    });
    m.at(m.sx, m.sy) = 77;
    for (int mode = 0; mode < 4; mode++) {
        Finder f;
        std::vector<Pt> got = f.Find(m, 4, mode, Centre(2, 2, 4), Centre(5, 0, 4));
        EXPECT_FALSE(got.empty()) << mode;
        EXPECT_EQ(m.at(2, 2), 77) << mode;
    }
    // Also when no path exists.
    GridMap closed({
        "###.",
        "#S#.",
        "###G",
    });
    closed.at(1, 1) = 5;
    Finder f;
    EXPECT_TRUE(f.Find(closed, 1, 0, {1, 1}, {3, 2}).empty());
    EXPECT_EQ(closed.at(1, 1), 5);
}

TEST(GridSearch, GoalInAWallMovesToTheNeighbourTheStartSideGives) {
    // The goal cell (2, 2) of a 5x5 map of 10-unit cells is a wall; its
    // four straight neighbours are free unless the case walls one off.
    enum { L, U, R, D };
    const Pt moved[4] = {{2 * 10 - 1, 25}, {25, 2 * 10 - 1}, {30, 25}, {25, 30}};
    struct Case {
        Pt start;       // a start cell
        int blocked;    // neighbour walled off, or -1
        int expected;
    } cases[] = {
        {{0, 0}, -1, L}, {{0, 0}, L, U},  // up-left: left, up, right, down
        {{0, 4}, -1, L}, {{0, 4}, L, D},  // left, below: left, down, up, right
        {{0, 2}, L, D},                   // same row counts as below
        {{4, 0}, -1, R}, {{4, 0}, R, U},  // right, above: right, up, down, left
        {{2, 0}, R, U},                   // same column counts as right
        {{4, 4}, -1, R}, {{4, 4}, R, D},  // right, below: right, down, left, up
    };
    const Pt offs[4] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    for (const Case &c : cases) {
        GridMap m(5, 5);
        m.at(2, 2) = 1;
        if (c.blocked >= 0) m.at(2 + offs[c.blocked].x, 2 + offs[c.blocked].y) = 1;
        Finder f;
        std::vector<Pt> got = f.Find(m, 10, 1, Centre(c.start.x, c.start.y, 10), {25, 25});
        ASSERT_FALSE(got.empty()) << c.start << " " << c.blocked;
        EXPECT_EQ(got.back(), moved[c.expected]) << c.start << " " << c.blocked;
        EXPECT_EQ(f.search.goal_x(), 2 + offs[c.expected].x);
        EXPECT_EQ(f.search.goal_y(), 2 + offs[c.expected].y);
    }
    // Neighbours outside the map or walled: no path.
    GridMap corner({
        "G#",
        "#.",
    });
    corner.at(0, 0) = 1;
    Finder f;
    EXPECT_TRUE(f.Find(corner, 1, 0, {1, 1}, {0, 0}).empty());
}

TEST(GridSearch, TargetInTheStartCellIsOnePoint) {
    GridMap m(4, 4);
    Finder f;
    EXPECT_EQ(f.Find(m, 16, 0, {3, 3}, {12, 9}), (std::vector<Pt>{{12, 9}}));
    EXPECT_EQ(f.Find(m, 16, 0, {3, 3}, {12, 9}, 0).size(), 0u);
    // The mode is not looked at then; elsewhere it is.
    EXPECT_EQ(f.Find(m, 16, 9, {3, 3}, {12, 9}).size(), 1u);
    f.Find(m, 16, 9, {3, 3}, {60, 60});
    EXPECT_EQ(f.last, pathfind::kBadMode);
    f.Find(m, 16, -1, {3, 3}, {60, 60});
    EXPECT_EQ(f.last, pathfind::kBadMode);
}

TEST(GridSearch, GridsAreKeptWhileTheSideStaysAndFreedOnRequest) {
    GridMap a(30, 20), b(30, 30), c(12, 40);
    Finder f;
    EXPECT_FALSE(f.search.grids_held());
    f.Find(a, 1, 0, {0, 0}, {29, 19});
    ASSERT_TRUE(f.search.grids_held());
    const int32_t *grid = f.search.cost_grid();
    EXPECT_EQ(f.search.grid_side(), 30);
    f.Find(b, 1, 1, {0, 0}, {29, 29});  // same side 30: same grids
    EXPECT_EQ(f.search.cost_grid(), grid);
    f.Find(c, 1, 1, {0, 0}, {11, 39});
    EXPECT_EQ(f.search.grid_side(), 40);
    f.search.FreePathGrids();
    EXPECT_FALSE(f.search.grids_held());
    EXPECT_EQ(f.search.grid_side(), 0);
    // The next search allocates again.
    EXPECT_EQ(f.Find(a, 1, 0, {0, 0}, {29, 19}).size(), 1u);
    EXPECT_TRUE(f.search.grids_held());
}

// ---------------------------------------------------------------------
// Against the plain transcription
// ---------------------------------------------------------------------

namespace {

// The search with its open list as one linked list in cost, key and link
// grids, inserted into linearly from the current cell.
struct PlainSearch {
    std::vector<int32_t> cost, key, link;
    int n = 0;
    bool diag = false;

    bool Run(const GridMap &m, int mode, int sx, int sy, int gx, int gy) {
        n = std::max(m.w, m.h);
        const int end = n * n;
        cost.assign((size_t)end, 0);
        key.assign((size_t)end, 0);
        link.assign((size_t)end, 0);
        diag = mode < 2;
        bool fast = mode == 0 || mode == 2;
        int goal = gy * n + gx, cur = sy * n + sx;
        cost[cur] = 1;
        link[cur] = end;
        bool reached = false;
        auto free_at = [&](int x, int y) { return (x == sx && y == sy) || m.at(x, y) == 0; };
        for (;;) {
            int cx = cur % n, cy = cur / n;
            auto examine = [&](int x, int y, int step) {
                int idx = y * n + x;
                if (cost[idx]) return;
                cost[idx] = cost[cur] + step;
                int ex = std::abs(x - gx), ey = std::abs(y - gy);
                key[idx] = fast ? std::max(ex, ey) + std::min(ex, ey) / 4 : cost[idx];
                int p = cur;
                while (link[p] != end && key[idx] > key[link[p]]) p = link[p];
                link[idx] = link[p];
                link[p] = idx;
                if (idx == goal) reached = true;
            };
            bool l = cx > 0 && free_at(cx - 1, cy), r = cx < m.w - 1 && free_at(cx + 1, cy);
            bool u = cy > 0 && free_at(cx, cy - 1), d = cy < m.h - 1 && free_at(cx, cy + 1);
            if (l) examine(cx - 1, cy, 10);
            if (r) examine(cx + 1, cy, 10);
            if (u) examine(cx, cy - 1, 10);
            if (d) examine(cx, cy + 1, 10);
            if (diag) {
                if (l && u && free_at(cx - 1, cy - 1)) examine(cx - 1, cy - 1, 14);
                if (l && d && free_at(cx - 1, cy + 1)) examine(cx - 1, cy + 1, 14);
                if (r && u && free_at(cx + 1, cy - 1)) examine(cx + 1, cy - 1, 14);
                if (r && d && free_at(cx + 1, cy + 1)) examine(cx + 1, cy + 1, 14);
            }
            cur = link[cur];
            if (cur == end) return reached;
            if (reached) return true;
        }
    }
};

// The way-point walk over a cost grid, step by step as described, with
// the look-ahead stopping at the start cell.  early counts the look-aheads
// that met the start before their eighth step.
struct PlainExtract {
    const GridMap *m;
    const std::vector<int32_t> *cost;
    int n, cell;
    bool diag;
    PathSearch *los;
    int early = 0;

    int Step(int c, int32_t &best) const {
        int cx = c % n, cy = c / n, next = c;
        auto at = [&](int i) { return (*cost)[i]; };
        auto consider = [&](int i) {
            if (at(i) && at(i) <= best) best = at(i), next = i;
        };
        bool l = cx > 0 && at(c - 1), r = cx < m->w - 1 && at(c + 1);
        bool u = cy > 0 && at(c - n), d = cy < m->h - 1 && at(c + n);
        if (l) consider(c - 1);
        if (r) consider(c + 1);
        if (u) consider(c - n);
        if (d) consider(c + n);
        if (diag) {
            if (l && u) consider(c - n - 1);
            if (l && d) consider(c + n - 1);
            if (r && u) consider(c - n + 1);
            if (r && d) consider(c + n + 1);
        }
        return next;
    }
    Pt Mid(int c) const { return Centre(c % n, c / n, cell); }
    bool Blocked(Pt a, Pt b) const { return los->GridLineOfSight(a.x, a.y, b.x, b.y) != 0; }

    std::vector<Pt> Run(int capacity, int start, int goal, Pt from, Pt to) {
        std::vector<Pt> back = {to};  // written from the target backwards
        Pt last = to;
        int cur = goal;
        bool finished = false;
        while (!finished) {
            int before = cur;
            bool blocked;
            int32_t best = (*cost)[cur];
            if (best <= 112) {
                cur = Step(cur, best);
                blocked = Blocked(last, Mid(cur));
            } else {
                int after[9], c = cur;
                bool met = false;
                for (int k = 1; k <= 8; k++) {
                    if (c == start)
                        met = true;
                    else
                        c = Step(c, best);
                    after[k] = c;
                }
                early += met;
                blocked = true;
                for (int k : {8, 4, 2, 1})
                    if (!Blocked(last, Mid(after[k]))) {
                        cur = after[k], blocked = false;
                        break;
                    }
                if (blocked) cur = after[1];
            }
            if (cur == start) finished = true;
            if (blocked) {
                if ((int)back.size() == capacity) return {};
                back.push_back(last = Mid(before));
            }
        }
        if (!(from == Mid(start)) && Blocked(last, from)) {
            if ((int)back.size() == capacity) return {};
            back.push_back(Mid(start));
        }
        return std::vector<Pt>(back.rbegin(), back.rend());
    }
};

struct Trial {
    GridMap map;
    int cell, mode;
    Pt from, to;
};

Trial RandomTrial(std::mt19937 &rng, int mode) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Trial t;
    t.mode = mode;
    t.cell = std::vector<int>{1, 3, 8, 16}[pick(0, 3)];
    t.map = GridMap(pick(6, 48), pick(6, 48));
    int density = pick(0, 40);
    for (uint8_t &p : t.map.px) p = pick(0, 99) < density ? (uint8_t)pick(1, 255) : 0;
    // Some long walls make detours that leave high costs next to low ones.
    for (int k = pick(0, 3); k > 0; k--) {
        int x = pick(0, t.map.w - 1), y0 = pick(0, t.map.h - 1), y1 = pick(0, t.map.h - 1);
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); y++) t.map.at(x, y) = 1;
    }
    auto point = [&]() { return Pt{pick(0, t.map.w * t.cell - 1), pick(0, t.map.h * t.cell - 1)}; };
    t.from = point();
    t.to = point();
    return t;
}

}  // namespace

TEST(GridSearch, MatchesTheSortedListSearchOnRandomMaps) {
    std::mt19937 rng(20240611);
    int found = 0, early = 0;
    for (int k = 0; k < 1200; k++) {
        Trial t = RandomTrial(rng, k % 4);
        GridMap before = t.map;
        Finder f;
        std::vector<Pt> got = f.Find(t.map, t.cell, t.mode, t.from, t.to, 256);
        ASSERT_EQ(t.map.px, before.px) << k;  // the start pixel is back
        ASSERT_GE(f.last, 0) << k;
        int sx = t.from.x / t.cell, sy = t.from.y / t.cell;
        int gx = f.search.goal_x(), gy = f.search.goal_y();
        if (gx == sx && gy == sy) continue;
        if (t.map.at(gx, gy) != 0) {  // goal walled in: nothing searched
            EXPECT_EQ(f.last, 0) << k;
            continue;
        }
        PlainSearch plain;
        bool reached = plain.Run(t.map, t.mode, sx, sy, gx, gy);
        int n = plain.n;
        for (int i = 0; i < n * n; i++)
            ASSERT_EQ(f.search.cost_grid()[i], plain.cost[i]) << "trial " << k << " cell " << i;
        if (!reached) {
            EXPECT_EQ(f.last, 0) << k;
            continue;
        }
        ASSERT_GT(f.last, 0) << k;
        found++;
        GridMap open = t.map;
        open.at(sx, sy) = 0;
        PathSearch los;
        los.SetMap(open.px.data(), open.w, open.h, open.w, 8, t.cell);
        PlainExtract walk{&t.map, &plain.cost, n, t.cell, plain.diag, &los};
        Pt target = t.map.at(t.to.x / t.cell, t.to.y / t.cell) == 0 ? t.to : got.back();
        EXPECT_EQ(got, walk.Run(256, sy * n + sx, gy * n + gx, t.from, target)) << k;
        early += walk.early;
        // Way points: reached cell centres ending at the (moved) target.
        for (size_t p = 0; p + 1 < got.size(); p++) {
            int cx = got[p].x / t.cell, cy = got[p].y / t.cell;
            EXPECT_EQ(got[p], Centre(cx, cy, t.cell)) << k;
            EXPECT_NE(plain.cost[cy * n + cx], 0) << k;
        }
        if (t.map.at(t.to.x / t.cell, t.to.y / t.cell) == 0) {
            EXPECT_EQ(got.back(), t.to) << k;
        }
        // The first point is seen from the start point or is the start
        // cell's centre (lines tested with the start cell free, as the
        // search does).
        EXPECT_TRUE(got.front() == Centre(sx, sy, t.cell) ||
                    !los.GridLineOfSight(got.front().x, got.front().y, t.from.x, t.from.y))
            << k;
    }
    EXPECT_GT(found, 300);
    // Greedy costs brought the start within some look-aheads.
    EXPECT_GT(early, 0);
}
