// The mode 7 module at work: a checkered floor seen in perspective in a
// region of the screen, a camera gliding over it and a ball standing on it.
#include <cmath>
#include <cstdio>

#include "demo.h"

namespace {
const char *const kScene = "mode72D";
const int kRegion = 2;

struct M7 {  // one element of the m7[10] global
    int32_t camera, height, distance, horizon, focus, z, color, flags, visible, fog, fogcolor;
    float fogdensity;
};
}  // namespace

void scene_mode7(Demo &d) {
    if (!d.has_module("mode72D") || !d.has("start_mode7(I,I,I,I,I,I)")) {
        std::printf("%s: module not present, no floor\n", kScene);
        return;
    }
    if (d.call(kScene, "region_define(I,I,I,I,I)", {kRegion, 350, 200, 280, 170}) != 1) return;
    int floor = d.make_graph(256, 256, [&](int x, int y) {
        if (x % 64 < 2 || y % 64 < 2) return d.rgb(250, 250, 250);
        bool check = ((x / 16) + (y / 16)) & 1;
        return check ? d.rgb(200, 60, 40) : d.rgb(230, 180, 60);
    });
    int outer = d.make_graph(64, 64, [&](int x, int y) {
        return ((x / 16) + (y / 16)) & 1 ? d.rgb(30, 90, 40) : d.rgb(40, 110, 50);
    });
    int ball = d.make_graph(32, 32, [&](int x, int y) {
        double dx = x - 15.5, dy = y - 15.5;
        double r = std::sqrt(dx * dx + dy * dy);
        if (r > 16) return 0u;
        int k = (int)(255 - 150 * r / 16);
        return d.rgb(k / 4, k / 2, k);
    });
    if (!floor || !outer || !ball) {
        std::printf("%s: cannot make the graphs\n", kScene);
        return;
    }
    const int horizon = 40;
    int n = d.call(kScene, "start_mode7(I,I,I,I,I,I)", {0, 0, floor, outer, kRegion, horizon});
    if (n != 0) return;
    // A sky above the horizon, on the ground the view leaves uncovered there.
    if (d.d2d->draw_hline && d.d2d->ground)
        for (int y = 0; y < horizon; y++)
            d.d2d->draw_hline(d.d2d->ground, 350, 629, 200 + y, d.rgb(90 + y * 3, 120 + y * 3, 200 + y));
    M7 *m7 = (M7 *)d.host.global("m7.camera");
    // The camera: a process without a graph whose x, y and angle place the eye.
    __KVZProcess__ *cam = d.host.spawn(2);
    cam->graph = 0;
    cam->x = 20;
    cam->y = 128;
    cam->angle = 0;
    if (m7) {
        m7[0].camera = d.id(cam);
        m7[0].height = 120;
        m7[0].distance = 64;
        m7[0].color = (int32_t)d.rgb(60, 80, 140);  // sky where the plane ends
    }
    // A ball on the plane, ahead of the camera.
    __KVZProcess__ *on_floor = d.spawn(ball, 200, 128, 0);
    on_floor->ctype = 2;  // c_m7
    on_floor->cnumber = 0;
    int32_t *height = (int32_t *)d.host.local(on_floor, "height");
    d.each_frame.push_back([cam, on_floor, height](int f) {
        cam->x = 20 + f * 3;
        on_floor->x = cam->x + 60;
        cam->angle = (int)(8000 * std::sin(f * 0.1));
        if (height) *height = 8 + (int)(24 * std::fabs(std::sin(f * 0.25)));
    });
    std::printf("%s: view 0 in region %d, floor %d, outer %d, camera %s, a ball on the plane\n", kScene, kRegion,
                floor, outer, m7 ? "set" : "not reachable");
}
