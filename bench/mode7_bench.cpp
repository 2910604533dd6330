// Mode 7 floor speed: one view over a 640x480 screen, drawn as the frame
// draws it (the view's blit), for each kind of floor:
//   simple      floor graph inside a plain colour
//   tiled       floor graph inside a tiled outer graph
//   *_fog       the same with the linear fog curve
//   *_keyed     colour 0 left undrawn
// The camera turns a little every iteration so the walk differs each time.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <string.h>

#include "kvz_graphics.h"
#include "kvz_host.h"

namespace {

struct Scene {
    kvz::Host host;
    __KVZDevice2D__ *d = nullptr;
    __KVZProcess__ *camera = nullptr;
    int floor = 0, outer = 0;
    int32_t *m7 = nullptr;  // m7[0]

    Scene() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (!host.load("graphics2D") || !host.load("mode72D")) {
            fprintf(stderr, "%s\n", host.last_error().c_str());
            exit(1);
        }
        host.init();
        d = (__KVZDevice2D__ *)host.runtime()->device2D;
        host.frame();
        host.call("mode_set(I,I,I)", {640, 480, 32});
        floor = graph(512, 512);
        outer = graph(64, 64);
        camera = host.spawn();
        camera->x = 256, camera->y = 256;
        m7 = (int32_t *)host.global("m7.camera");
        m7[0] = (int32_t)(intptr_t)camera;
    }
    int graph(int w, int h) {
        __KVZSurface2D__ *s = d->CreateGFXSurface(w, h, 32, 1);
        uint32_t *p = (uint32_t *)s->data, seed = 99;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                seed = seed * 1664525u + 1013904223u;
                p[y * w + x] = ((x ^ y) & 8) ? 0xFF000000u | (seed >> 8) : (seed >> 28 ? 0xFF405060u : 0);
            }
        int code = d->GetMAPCode(0);
        d->RecMAPCode(0, code, s);
        return code;
    }
};

Scene &scene() {
    static Scene s;
    return s;
}

enum { Height = 1, Horizon = 3, Color = 6, Flags = 7, Fog = 9, FogColor = 10 };

void run(benchmark::State &state, bool tiled, bool fog, bool keyed) {
    Scene &s = scene();
    s.host.call("mode7_start(I,I,I,I,I,I)", {0, 0, s.floor, tiled ? s.outer : 0, -1, 120});
    s.m7[Height] = 48;
    s.m7[Fog] = fog ? 1 : 0;
    s.m7[FogColor] = 0x8090A0;
    s.m7[Flags] = keyed ? 0 : 8;
    s.m7[Color] = 0x102030;
    __KVZBlit2D__ b;
    memset(&b, 0, sizeof b);
    for (auto _ : state) {
        s.camera->angle = (s.camera->angle + 1000) % 360000;
        b.id = 0;
        benchmark::DoNotOptimize(s.d->mode7System->BlitMode7(&b));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 640 * 360);  // lines below the horizon
}

void simple(benchmark::State &s) { run(s, false, false, false); }
void simple_fog(benchmark::State &s) { run(s, false, true, false); }
void tiled(benchmark::State &s) { run(s, true, false, false); }
void tiled_fog(benchmark::State &s) { run(s, true, true, false); }
void tiled_fog_keyed(benchmark::State &s) { run(s, true, true, true); }

}  // namespace

BENCHMARK(simple)->Unit(benchmark::kMicrosecond);
BENCHMARK(simple_fog)->Unit(benchmark::kMicrosecond);
BENCHMARK(tiled)->Unit(benchmark::kMicrosecond);
BENCHMARK(tiled_fog)->Unit(benchmark::kMicrosecond);
BENCHMARK(tiled_fog_keyed)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
