// Grid path search: line of sight, the search in its four modes, the goal
// moved out of a wall, and the way points taken back from the cost grid.
#include "path_grid.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace pathfind {

namespace {

// One row-addressed view of the map at one pixel type.
template <class Pixel> struct PixelRows {
    uint8_t *base;
    int pitch;
    // The pitch counts bytes, so the row offset is added before the cast; cx then counts whole
    // pixels.
    Pixel *at(int cx, int cy) const { return (Pixel *)(base + (size_t)cy * pitch) + cx; }
};

// Gives 1, 0 or -1. The 0 keeps the minor coordinate of a line in place once it has reached its
// end.
inline int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

// Only the view is stored. The grids stay as they are, and FindPath replaces them when the new map
// needs another side length. The cell size must not be 0, since world points are divided by it.
void PathSearch::SetMap(void *pixels, int width, int height, int pitch, int depth, int cell) {
    pixels_ = (uint8_t *)pixels;
    width_ = width;
    height_ = height;
    pitch_ = pitch;
    depth_ = depth;
    cell_ = cell;
}

int PathSearch::AllocPathGrids(int n) {
    FreePathGrids();
    // The upper limit also keeps the fast modes inside heads_: with side 2048 the largest key is
    // 2047 + 2047 / 4 = 2558, below kMaxFastKey = 2560.
    if (n < 1 || n > kMaxMapSide) return 0;
    size_t cells = (size_t)n * (size_t)n;
    cost_ = (int32_t *)malloc(cells * sizeof(int32_t));
    link_ = (int32_t *)malloc(cells * sizeof(int32_t));
    // If just one of the two allocations worked, it is released as well, so the grids are held
    // both or not at all. The sizes are set only after this test.
    if (!cost_ || !link_) {
        FreePathGrids();
        return 0;
    }
    side_ = n;
    cells_ = cells;
    return 1;
}

void PathSearch::FreePathGrids() {
    free(cost_);
    free(link_);
    // Clearing the pointers lets this run again, as it does from the destructor, and tells
    // FindPath to allocate.
    cost_ = link_ = nullptr;
    side_ = 0;
    cells_ = 0;
}

// Coordinates are not checked, so callers must keep them inside the map. A depth other than 8 or
// 16 is read as 32 bits.
uint32_t PathSearch::ReadPixel(int cx, int cy) const {
    const uint8_t *row = pixels_ + (size_t)cy * pitch_;
    if (depth_ == 8) return row[cx];
    if (depth_ == 16) return ((const uint16_t *)row)[cx];
    return ((const uint32_t *)row)[cx];
}

void PathSearch::WritePixel(int cx, int cy, uint32_t v) {
    uint8_t *row = pixels_ + (size_t)cy * pitch_;
    if (depth_ == 8)
        row[cx] = (uint8_t)v;
    else if (depth_ == 16)
        ((uint16_t *)row)[cx] = (uint16_t)v;
    else
        ((uint32_t *)row)[cx] = v;
}

bool PathSearch::Wall(int cx, int cy) const { return ReadPixel(cx, cy) != 0; }

// ---------------------------------------------------------------------
// Line of sight
// ---------------------------------------------------------------------

// A Bresenham walk in world units that tests the cell of every point but
// the first one.  A walk toward smaller coordinates is run from the far end
// instead, testing that end first and stopping one short of the first point,
// so that both directions visit the same points.
template <class Pixel> int PathSearch::Line(int x1, int y1, int x2, int y2) {
    const PixelRows<Pixel> map{pixels_, pitch_};
    const int s = cell_;
    auto wall = [&](int x, int y) { return *map.at(x / s, y / s) != 0; };
    line_blocked_ = false;
    int dx = std::abs(x1 - x2), dy = std::abs(y1 - y2);
    // A line of no length counts as clear, even when its point lies in a wall.
    if (dx == 0 && dy == 0) return 0;
    // Walk along the major axis u; v is the minor one.
    bool along_x = dx >= dy;
    int du = along_x ? dx : dy, dv = along_x ? dy : dx;
    int u, v, end_u, end_v;
    int u1 = along_x ? x1 : y1, v1 = along_x ? y1 : x1;
    int u2 = along_x ? x2 : y2, v2 = along_x ? y2 : x2;
    if (u2 < u1) {
        // Walking from x = 5 to x = 2 tests 2 here and then 3 and 4 in the loop; 5 is the first
        // point and stays untested. The comma expression sets the flag and returns 1.
        if (wall(x2, y2)) return line_blocked_ = true, 1;
        u = u2, v = v2, end_u = u1 - 1, end_v = v1;
    } else {
        u = u1, v = v1, end_u = u2, end_v = v2;
    }
    // The error term decides when v moves. For du = 3, dv = 1 from (0, 0), e runs -1, 1, -3, -1
    // and the points tested are (1, 0), (2, 1) and (3, 1).
    int e = 2 * dv - du;
    for (;;) {
        if (u == end_u) return 0;
        if (e > 0) {
            v += Sign(end_v - v);
            e += 2 * dv - 2 * du;
        } else {
            e += 2 * dv;
        }
        u++;
        // The axes were swapped for a steep line, so u and v are swapped back here.
        if (along_x ? wall(u, v) : wall(v, u)) return line_blocked_ = true, 1;
    }
}

int PathSearch::GridLineOfSight(int x1, int y1, int x2, int y2) {
    if (depth_ == 8) return Line<uint8_t>(x1, y1, x2, y2);
    if (depth_ == 16) return Line<uint16_t>(x1, y1, x2, y2);
    return Line<uint32_t>(x1, y1, x2, y2);
}

// ---------------------------------------------------------------------
// The goal in a wall
// ---------------------------------------------------------------------

bool PathSearch::MoveGoalOutOfWall(int sx, int sy, int *tx, int *ty) {
    enum { L, U, R, D };
    static const int kOrder[4][4] = {
        {L, U, R, D},  // start left of and above the goal
        {L, D, U, R},  // left, not above
        {R, U, D, L},  // not left, above
        {R, D, L, U},  // neither
    };
    // A start in the same column counts as not left, and one in the same row as not above. Start
    // (3, 8) with goal (5, 8) gives row 0 + 1: left, down, up, right.
    const int *order = kOrder[(sx < gx_ ? 0 : 2) + (sy < gy_ ? 0 : 1)];
    const int s = cell_, h = cell_ / 2;
    for (int k = 0; k < 4; k++) {
        int nx = gx_, ny = gy_, px, py;
        switch (order[k]) {
        case L:
            // This continue goes on with the next side. The border has to be tested before Wall,
            // which would read outside the map.
            if (gx_ <= 0) continue;
            // The new target is the point of the neighbour cell that touches the old one, at
            // mid-height. With cell size 8 and gx_ = 3, x becomes 23, the last column of cell 2.
            nx--, px = gx_ * s - 1, py = gy_ * s + h;
            break;
        case U:
            if (gy_ <= 0) continue;
            ny--, px = gx_ * s + h, py = gy_ * s - 1;
            break;
        case R:
            if (gx_ >= width_ - 1) continue;
            nx++, px = (gx_ + 1) * s, py = gy_ * s + h;
            break;
        default:
            if (gy_ >= height_ - 1) continue;
            ny++, px = gx_ * s + h, py = (gy_ + 1) * s;
            break;
        }
        if (Wall(nx, ny)) continue;
        // The goal cell and the target point change together, and only on success. Just the four
        // straight neighbours are tried, so a goal deeper inside a wall ends in no path.
        gx_ = nx, gy_ = ny, *tx = px, *ty = py;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------
// The search
// ---------------------------------------------------------------------

template <class Pixel> int PathSearch::Search(int mode) {
    const PixelRows<Pixel> map{pixels_, pitch_};
    const int n = side_, w = width_, h = height_;
    const bool fast = mode == kFast || mode == kFastNoDiag;
    // Kept as a member because StepBack must follow the same rule about diagonals when it retraces
    // the costs.
    diagonals_ = mode == kFast || mode == kAccurate;

    memset(cost_, 0, cells_ * sizeof(int32_t));
    const int buckets = fast ? kMaxFastKey : 16;
    // INT_MAX leaves a fast key as it is, while 15 takes a cost modulo 16, so cost 35 goes to
    // stack 3. The link grid needs no clearing, since an entry is written before it is read.
    const int mask = fast ? INT_MAX : 15;
    for (int b = 0; b < buckets; b++) heads_[b] = -1;
    int open = 0, min_key = INT_MAX;

    const int goal = gy_ * n + gx_;
    int cur = sy_ * n + sx_;
    // Starting at 1 instead of 0 marks the start as reached, so it is never queued again.
    cost_[cur] = 1;
    goal_reached_ = false;

    for (;;) {
        const int cx = cur % n, cy = cur / n;
        const int32_t base = cost_[cur];
        auto examine = [&](int idx, int x, int y, int step) {
            // A cell keeps the first cost it gets; a later, cheaper way to it is not recorded.
            if (cost_[idx] != 0) return;
            int32_t c = base + step;
            cost_[idx] = c;
            int key = c;
            if (fast) {
                int ex = std::abs(x - gx_), ey = std::abs(y - gy_);
                // The longer distance plus a quarter of the shorter: 10 across and 4 down give 10
                // + 4 / 4 = 11. The cost so far plays no part in a fast key.
                key = std::max(ex, ey) + std::min(ex, ey) / 4;
            }
            int b = key & mask;
            link_[idx] = heads_[b];
            heads_[b] = idx;
            open++;
            // A fast key can be lower than those already taken, so the minimum has to be able to
            // fall again.
            if (key < min_key) min_key = key;
            if (idx == goal) goal_reached_ = true;
        };
        // These four flags also guard the diagonals: a diagonal step needs both straight cells
        // beside it free, so a path does not cut the corner of a wall.
        bool left = cx > 0 && *map.at(cx - 1, cy) == 0;
        bool right = cx < w - 1 && *map.at(cx + 1, cy) == 0;
        bool up = cy > 0 && *map.at(cx, cy - 1) == 0;
        bool down = cy < h - 1 && *map.at(cx, cy + 1) == 0;
        if (left) examine(cur - 1, cx - 1, cy, kStraightCost);
        if (right) examine(cur + 1, cx + 1, cy, kStraightCost);
        if (up) examine(cur - n, cx, cy - 1, kStraightCost);
        if (down) examine(cur + n, cx, cy + 1, kStraightCost);
        if (diagonals_) {
            if (left && up && *map.at(cx - 1, cy - 1) == 0) examine(cur - n - 1, cx - 1, cy - 1, kDiagonalCost);
            if (left && down && *map.at(cx - 1, cy + 1) == 0) examine(cur + n - 1, cx - 1, cy + 1, kDiagonalCost);
            if (right && up && *map.at(cx + 1, cy - 1) == 0) examine(cur - n + 1, cx + 1, cy - 1, kDiagonalCost);
            if (right && down && *map.at(cx + 1, cy + 1) == 0) examine(cur + n + 1, cx + 1, cy + 1, kDiagonalCost);
        }
        if (goal_reached_) return 1;
        // This must come before the scan for the next stack, which would find no end with all
        // stacks empty.
        if (open == 0) return 0;
        while (heads_[min_key & mask] < 0) min_key++;
        int b = min_key & mask;
        cur = heads_[b];
        heads_[b] = link_[cur];
        open--;
    }
}

int PathSearch::FindPath(int mode, int ax, int ay, int tx, int ty, int32_t *points, int capacity) {
    // Without a buffer no point is written, and every search that gets as far as the extraction
    // answers 0.
    if (!points) capacity = 0;
    sx_ = ax / cell_, sy_ = ay / cell_;
    gx_ = tx / cell_, gy_ = ty / cell_;
    if (Wall(gx_, gy_) && !MoveGoalOutOfWall(sx_, sy_, &tx, &ty)) return 0;
    // Tested after the goal may have moved, because the move can put it into the start cell. The
    // mode is checked later, so a bad mode goes unreported when the answer is already known here.
    if (gx_ == sx_ && gy_ == sy_) {
        if (capacity < 1) return 0;
        points[0] = tx, points[1] = ty;
        return 1;
    }
    if (mode < kFast || mode > kAccurateNoDiag) return kBadMode;
    // The grids are square with the longer map side: a 100 by 60 map uses 100 by 100 cells.
    const int n = std::max(width_, height_);
    if ((!cost_ || side_ != n) && !AllocPathGrids(n)) return kNoMemory;

    // The start counts as free ground while the search runs.
    const uint32_t saved = ReadPixel(sx_, sy_);
    WritePixel(sx_, sy_, 0);
    int reached = depth_ == 8 ? Search<uint8_t>(mode) : depth_ == 16 ? Search<uint16_t>(mode) : Search<uint32_t>(mode);
    int result = reached ? ExtractGridPath(points, capacity, ax, ay, tx, ty) : 0;
    // Restored only after the extraction, whose line-of-sight tests read the same map and may
    // cross the start cell.
    WritePixel(sx_, sy_, saved);
    return result;
}

// ---------------------------------------------------------------------
// Way points
// ---------------------------------------------------------------------

void PathSearch::CellCentre(int c, int *x, int *y) const {
    *x = (c % side_) * cell_ + cell_ / 2;
    *y = (c / side_) * cell_ + cell_ / 2;
}

// One step back toward the start: the reached neighbour of lowest cost not
// above *best, the later one in the order left, right, up, down, then the
// diagonals beside two reached straight neighbours.  Answers c itself when
// none qualifies, which only the start cell does.
int PathSearch::StepBack(int c, int32_t *best) const {
    const int n = side_, cx = c % n, cy = c / n;
    int next = c;
    auto consider = [&](int idx) {
        int32_t v = cost_[idx];
        // Each accepted cell lowers the limit for those after it. Since equal costs are accepted,
        // left and up both at 21 leave up as the choice.
        if (v != 0 && v <= *best) *best = v, next = idx;
    };
    bool left = cx > 0 && cost_[c - 1] != 0;
    // Without the edge test, c + 1 in the last column would be the first cell of the next row on a
    // map as wide as the grid.
    bool right = cx < width_ - 1 && cost_[c + 1] != 0;
    bool up = cy > 0 && cost_[c - n] != 0;
    bool down = cy < height_ - 1 && cost_[c + n] != 0;
    if (left) consider(c - 1);
    if (right) consider(c + 1);
    if (up) consider(c - n);
    if (down) consider(c + n);
    if (diagonals_) {
        if (left && up) consider(c - n - 1);
        if (left && down) consider(c + n - 1);
        if (right && up) consider(c - n + 1);
        if (right && down) consider(c + n + 1);
    }
    return next;
}

int PathSearch::ExtractGridPath(int32_t *points, int capacity, int ax, int ay, int tx, int ty) {
    if (capacity < 1 || !points || !cost_) return 0;
    const int start = sy_ * side_ + sx_;
    // The costs lead from the goal back to the start, so filling from the back puts the points in
    // walking order without a reversal.
    int at = capacity - 1;  // the earliest element written, from the back
    points[2 * at] = tx, points[2 * at + 1] = ty;
    int lx = tx, ly = ty;   // the last written point
    auto write = [&](int x, int y) {
        // A full buffer makes the whole extraction answer 0; no shortened path is returned.
        if (at == 0) return false;
        at--;
        points[2 * at] = x, points[2 * at + 1] = y;
        lx = x, ly = y;
        return true;
    };

    int cur = gy_ * side_ + gx_;
    while (cur != start) {
        const int before = cur;
        int32_t best = cost_[cur];
        bool blocked;
        int px, py;
        // Eight diagonal steps cost 8 * 14 = 112, plus the 1 of the start. A cost above the limit
        // therefore came from a path of at least eight steps.
        if (best <= kNearCost) {
            int next = StepBack(cur, &best);
            if (next == cur) return 0;
            CellCentre(next, &px, &py);
            blocked = GridLineOfSight(lx, ly, px, py) != 0;
            cur = next;
        } else {
            // Eight steps ahead; the look-ahead stops at the start, which the
            // greedy modes' costs can bring closer than eight steps.
            int after[9];
            int c = cur;
            for (int k = 1; k <= 8; k++) {
                if (c != start) {
                    int next = StepBack(c, &best);
                    if (next == c) return 0;
                    c = next;
                }
                after[k] = c;
            }
            blocked = true;
            int tested = -1;
            // The farthest visible cell wins, which saves line tests over open ground. Once the
            // look-ahead has reached the start, several entries hold the same cell, and it is
            // tested only once.
            for (int k : {8, 4, 2, 1}) {
                if (after[k] == tested) continue;
                tested = after[k];
                CellCentre(tested, &px, &py);
                if (!GridLineOfSight(lx, ly, px, py)) {
                    blocked = false;
                    cur = tested;
                    break;
                }
            }
            if (blocked) cur = after[1];
        }
        // The next cell is hidden from the last written point, so the cell before it becomes a way
        // point and later lines are tested from there. When this happens at the goal itself, the
        // centre of its cell is added beside the target point.
        if (blocked) {
            CellCentre(before, &px, &py);
            if (!write(px, py)) return 0;
        }
    }
    int cx, cy;
    CellCentre(start, &cx, &cy);
    // The start point is never part of the result. The centre of its cell is added only if the
    // start point is off that centre and hidden from the last way point.
    if (!(ax == cx && ay == cy) && GridLineOfSight(lx, ly, ax, ay) && !write(cx, cy)) return 0;
    int count = capacity - at;
    // The ranges can overlap: 3 points in a buffer for 4 move from element 2 to element 0.
    memmove(points, points + 2 * at, (size_t)count * 2 * sizeof(int32_t));
    return count;
}

}  // namespace pathfind
