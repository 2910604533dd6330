// The scroll module at work: a window of two planes (hills in front of a
// starry sky, both repeating sideways) in a region of the screen, following a process that moves
// through it.
#include <cmath>
#include <cstdio>

#include "demo.h"

namespace {
const char *const kScene = "scroll2D";
const int kRegion = 1;
}  // namespace

void scene_scroll(Demo &d) {
    if (!d.has_module("scroll2D") || !d.has("start_scroll(I,I,I,I,I,I)")) {
        std::printf("%s: module not present, no scroll\n", kScene);
        return;
    }
    if (d.call(kScene, "region_define(I,I,I,I,I)", {kRegion, 350, 30, 280, 150}) != 1) return;
    // Plane 2, behind: a sky with stars; plane 1: hills over a key colour.
    int sky = d.make_graph(256, 256, [&](int x, int y) {
        unsigned h = (unsigned)x * 2654435761u ^ (unsigned)y * 2246822519u;
        h ^= h >> 13;
        h *= 3266489917u;
        h ^= h >> 16;
        if (h % 211 == 0) return d.rgb(255, 255, 220);
        return d.rgb(10, 10 + y / 6, 60 + y / 3);
    });
    int hills = d.make_graph(512, 150, [&](int x, int y) {
        double t = x * 6.2831853 / 512;
        int top = 90 + (int)(25 * std::sin(t * 2) + 12 * std::sin(t * 5));
        if (y < top) return 0u;  // transparent: the sky shows through
        bool stripe = ((x + y) / 12) & 1;
        return stripe ? d.rgb(40, 150, 50) : d.rgb(30, 120, 40);
    });
    int ship = d.make_graph(30, 16, [&](int x, int y) {
        int dy = y < 8 ? 8 - y : y - 7;
        if (x > 29 - dy * 3 / 2) return 0u;
        return d.rgb(240, 240, 255 - x * 4);
    });
    if (!sky || !hills || !ship) {
        std::printf("%s: cannot make the graphs\n", kScene);
        return;
    }
    int n = d.call(kScene, "start_scroll(I,I,I,I,I,I)", {0, 0, hills, sky, kRegion, 1 | 4});
    if (n != 0) return;
    // The camera: a process in scroll coordinates that the window follows.
    __KVZProcess__ *cam = d.spawn(ship, 140, 60, -10);
    cam->ctype = 1;   // c_scroll
    cam->cnumber = 0; // every window
    int32_t *camera = (int32_t *)d.host.global("scroll.camera");
    if (camera) *camera = d.id(cam);
    d.each_frame.push_back([cam](int f) {
        cam->x = 140 + f * 9;
        cam->y = 60 + (int)(20 * std::sin(f * 0.2));
    });
    std::printf("%s: window 0 in region %d, planes %d and %d, camera %s\n", kScene, kRegion, hills, sky,
                camera ? "following a ship" : "not reachable");
}
