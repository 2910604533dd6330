// Path search from one corner of a 1024x1024 map to the other, through
// staggered walls with gaps and scattered blocks, in each search mode.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "path_grid.h"

namespace {

constexpr int kSide = 1024;

const std::vector<uint8_t> &ObstacleMap() {
    static std::vector<uint8_t> map = [] {
        std::vector<uint8_t> m((size_t)kSide * kSide, 0);
        std::mt19937 rng(1024);
        // Vertical walls every 64 columns, each open by one gap at
        // alternating ends, so that the path winds across the map.
        for (int x = 64; x < kSide; x += 64) {
            bool top = (x / 64) % 2;
            for (int y = 0; y < kSide; y++)
                if (top ? y > 40 : y < kSide - 40) m[(size_t)y * kSide + x] = 1;
        }
        // Scattered 4x4 blocks.
        std::uniform_int_distribution<int> pos(0, kSide - 5);
        for (int k = 0; k < 6000; k++) {
            int bx = pos(rng), by = pos(rng);
            for (int y = by; y < by + 4; y++)
                for (int x = bx; x < bx + 4; x++) m[(size_t)y * kSide + x] = 1;
        }
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                m[(size_t)y * kSide + x] = 0;
                m[(size_t)(kSide - 1 - y) * kSide + kSide - 1 - x] = 0;
            }
        return m;
    }();
    return map;
}

void BM_PathAcross(benchmark::State &state) {
    std::vector<uint8_t> map = ObstacleMap();
    pathfind::PathSearch search;
    search.SetMap(map.data(), kSide, kSide, kSide, 8, 4);
    std::vector<int32_t> points(2 * 4096);
    const int mode = (int)state.range(0);
    int found = 0;
    for (auto _ : state) {
        found = search.FindPath(mode, 2, 2, kSide * 4 - 3, kSide * 4 - 3, points.data(), 4096);
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["way_points"] = found;
    if (found <= 0) state.SkipWithError("no path");
}

BENCHMARK(BM_PathAcross)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
