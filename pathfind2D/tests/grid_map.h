// Test maps for the grid search: a map written as rows of text ('#' a wall
// of value 1, anything else free; 'S' and 'G' mark cells the tests look up).
#ifndef KVZ_PATH_GRID_MAP_H
#define KVZ_PATH_GRID_MAP_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct GridMap {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    int sx = -1, sy = -1, gx = -1, gy = -1;

    GridMap() = default;
    GridMap(int width, int height) : w(width), h(height), px((size_t)width * height, 0) {}
    explicit GridMap(const std::vector<std::string> &rows) : GridMap((int)rows[0].size(), (int)rows.size()) {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                char c = rows[y][x];
                at(x, y) = c == '#' ? 1 : 0;
                if (c == 'S') sx = x, sy = y;
                if (c == 'G') gx = x, gy = y;
            }
    }
    uint8_t &at(int x, int y) { return px[(size_t)y * w + x]; }
    uint8_t at(int x, int y) const { return px[(size_t)y * w + x]; }
};

#endif
