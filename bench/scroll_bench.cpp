// Scroll window speed at 640x480 in 32 bits, each printed as a ratio to
// memcpy of the same 640x480x4 screen bytes:
//   parallax_frame   two planes (plane 1 keyed over plane 2), both planes
//                    moving every frame: incremental refill plus drawing
//   parallax_still   the same window without movement: drawing alone
//   simple_still     one opaque plane: the row-copy renderer
// The graphics module is loaded through the stand-in host (SDL's dummy
// driver); the window's blit function is called directly, so the engine's
// own frame (restore, composition, presentation) is not timed.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_host.h"
#include "bench_median.h"
#include "kvz_host.h"
#include "scroll2d.h"

extern "C" int KVZ_mod_scroll2D_MainLibraryExports(__KVZRegistrar__ *registrar);

namespace {

constexpr int W = 640, H = 480;

struct Setup {
    std::unique_ptr<kvz::Host> host;
    __KVZDevice2D__ *d = nullptr;

    KVZScrollVars &elem(int n) { return *(KVZScrollVars *)((uint8_t *)&host->global_int("scroll.camera") + 60 * n); }

    int graph(int w, int h, uint32_t seed, int zero_every) {
        __KVZSurface2D__ *s = d->CreateGFXSurface(w, h, 32, 1);
        uint32_t *px = (uint32_t *)s->data;
        for (int i = 0; i < w * h; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Runs of 16 pixels, so that the keyed plane has holes like a
            // game's foreground rather than noise.
            const bool hole = zero_every && ((i / 16) % zero_every) == 0;
            px[i] = hole ? 0 : (seed >> 8) | 0x010101u;
        }
        const int code = d->GetMAPCode(0);
        d->RecMAPCode(0, code, s);
        return code;
    }

    Setup() {
        host = benchhost::graphics_host("bench_scroll", W, H,
                                        [](kvz::Host &h) { KVZ_mod_scroll2D_MainLibraryExports(h.registrar()); });
        d = (__KVZDevice2D__ *)host->runtime()->device2D;
        const int g1 = graph(1024, 1024, 1, 3), g2 = graph(800, 600, 2, 0), g3 = graph(1024, 768, 3, 0);
        host->call("scroll_start(I,I,I,I,I,I)", {0, 0, g1, g2, -1, 15});
        host->call("scroll_start(I,I,I,I,I,I)", {1, 0, g3, 0, -1, 15});
        if (!scroll_sys[0].active || !scroll_sys[1].active || d->mode->bpp != 32) {
            fprintf(stderr, "bench_scroll: the windows did not start\n");
            exit(1);
        }
    }
};

Setup &setup() {
    static Setup s;
    return s;
}

void run_window(benchmark::State &st, int n, bool move) {
    Setup &s = setup();
    __KVZBlit2D__ b{};
    b.id = n;
    KVZScrollVars &e = s.elem(n);
    for (auto _ : st) {
        if (move) {
            e.x0 += 3;
            e.y0 += 1;
            e.x1 += 1;
        }
        if (!BlitScroll2D(&b)) st.SkipWithError("window not drawn");
        benchmark::ClobberMemory();
    }
}

void BM_parallax_frame(benchmark::State &st) { run_window(st, 0, true); }
void BM_parallax_still(benchmark::State &st) { run_window(st, 0, false); }
void BM_simple_still(benchmark::State &st) { run_window(st, 1, false); }
BENCHMARK(BM_parallax_frame);
BENCHMARK(BM_parallax_still);
BENCHMARK(BM_simple_still);

void BM_memcpy(benchmark::State &st) {
    std::vector<uint32_t> from((size_t)W * H, 0x12345678u), to((size_t)W * H);
    for (auto _ : st) {
        memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_memcpy);

}  // namespace

int main(int argc, char **argv) {
    benchmedian::Args args(argc, argv);
    benchmark::Initialize(&args.argc, args.argv());
    benchmedian::RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    const char *pairs[][2] = {{"parallax_frame", "BM_parallax_frame"},
                              {"parallax_still", "BM_parallax_still"},
                              {"simple_still", "BM_simple_still"}};
    printf("\nscroll window time / memcpy of the same screen bytes (below 1: faster)\n");
    for (auto &p : pairs) {
        double r;
        if (rep.ratio(p[1], "BM_memcpy", &r)) printf("  %-15s %6.2f\n", p[0], r);
    }
    benchmark::Shutdown();
    fflush(stdout);
    // The host and the graphics module stay loaded until exit.
    _exit(0);
}
