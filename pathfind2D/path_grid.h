// Grid path search over an occupancy map: every pixel of a graph is one
// cell, 0 free ground, anything else a wall.  Positions are world units;
// the world point (x, y) lies in the cell (x / cell, y / cell).
//
// PathSearch holds the map view, the search grids (kept across searches
// while the grid side stays the same) and the flags of one search.  It does
// not know the host: the script functions validate their arguments and hand
// a view of the graph to it.
#ifndef KVZ_PATH_GRID_H
#define KVZ_PATH_GRID_H

#include <cstddef>
#include <cstdint>

namespace pathfind {

enum Mode : int {
    kFast = 0,             // greedy: open list ordered by the distance estimate
    kAccurate = 1,         // ordered by the path cost
    kFastNoDiag = 2,
    kAccurateNoDiag = 3,
};

constexpr int kMaxMapSide = 2048;
constexpr int kStraightCost = 10;
constexpr int kDiagonalCost = 14;
// Up to this cost the extraction steps one cell at a time.
constexpr int kNearCost = 112;

// FindPath answers below 0.
constexpr int kBadMode = -1;   // mode outside 0..3
constexpr int kNoMemory = -2;  // the grids could not be allocated

class PathSearch {
  public:
    PathSearch() = default;
    ~PathSearch() { FreePathGrids(); }
    PathSearch(const PathSearch &) = delete;
    PathSearch &operator=(const PathSearch &) = delete;

    // The map: width x height pixels of depth bits (8, 16 or 32) with rows
    // pitch bytes apart; cell size 1..256 world units.  The pixels stay
    // owned by the caller; the search writes the start cell's pixel for its
    // own duration only.
    void SetMap(void *pixels, int width, int height, int pitch, int depth, int cell);

    // Frees the grids held and allocates the cost and link grids of n * n
    // ints; 1, or 0 with no grids held when an allocation fails.
    int AllocPathGrids(int n);
    void FreePathGrids();

    // 0 when the line from the first world point to the second crosses no
    // wall cell, 1 when it does (also left in line_blocked()).  The first
    // point itself is never tested.
    int GridLineOfSight(int x1, int y1, int x2, int y2);

    bool InsideWorld(int x, int y) const {
        return x >= 0 && y >= 0 && (int64_t)x < (int64_t)width_ * cell_ && (int64_t)y < (int64_t)height_ * cell_;
    }
    // The cell holding the world point is free (the point must be inside).
    bool FreeAt(int x, int y) const { return !Wall(x / cell_, y / cell_); }

    // The whole search from the start point (ax, ay) to the target point
    // (tx, ty), both inside the map: moves a target out of a wall, answers
    // one point for a target in the start cell, else searches and extracts
    // at most capacity way points into points (x, y pairs).  Returns their
    // number, 0 for no path, kBadMode or kNoMemory.
    int FindPath(int mode, int ax, int ay, int tx, int ty, int32_t *points, int capacity);

    // Way points from the start point to the target point over the cost
    // grid of the last search (the goal and start cells set by it).
    int ExtractGridPath(int32_t *points, int capacity, int ax, int ay, int tx, int ty);

    // What tests and tools may look at.
    bool line_blocked() const { return line_blocked_; }
    bool grids_held() const { return cost_ != nullptr; }
    int grid_side() const { return side_; }
    const int32_t *cost_grid() const { return cost_; }
    int goal_x() const { return gx_; }
    int goal_y() const { return gy_; }

  private:
    template <class Pixel> int Search(int mode);
    template <class Pixel> int Line(int x1, int y1, int x2, int y2);
    bool Wall(int cx, int cy) const;
    uint32_t ReadPixel(int cx, int cy) const;
    void WritePixel(int cx, int cy, uint32_t v);
    bool MoveGoalOutOfWall(int sx, int sy, int *tx, int *ty);
    int StepBack(int c, int32_t *best) const;
    void CellCentre(int c, int *x, int *y) const;

    // Map view.
    uint8_t *pixels_ = nullptr;
    int width_ = 0, height_ = 0, pitch_ = 0, depth_ = 8, cell_ = 1;
    // Search cells.
    int sx_ = 0, sy_ = 0, gx_ = 0, gy_ = 0;
    bool goal_reached_ = false, line_blocked_ = false, diagonals_ = false;
    // Grids of side_ * side_ ints, indexed y * side_ + x.
    int side_ = 0;
    size_t cells_ = 0;
    int32_t *cost_ = nullptr;  // 0 untouched, else path cost + 1
    int32_t *link_ = nullptr;  // the next open cell of the same key
    // The open list.  Sorted insertion before the first cell of a greater
    // or equal key makes it a queue that yields the lowest key first and,
    // among equal keys, the newest cell first: one stack per key, threaded
    // through the link grid.  The fast modes' estimate stays below
    // kMaxFastKey; the accurate modes' keys (costs) of the open cells never
    // span more than one diagonal step, so 16 stacks taken modulo serve.
    static constexpr int kMaxFastKey = kMaxMapSide + kMaxMapSide / 4;
    int32_t heads_[kMaxFastKey];
};

}  // namespace pathfind

#endif
