// Screen composition speed, each printed as a ratio to memcpy of the same
// number of output bytes (1280x960 32-bit pixels):
//   normal2x  640x480 32-bit screen doubled into the output buffer
//   scale2x   the same screen through Scale2x
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "bench_median.h"
#include "screen.h"
#include "screen_env.h"

namespace {

constexpr int W = 640, H = 480;

struct Surface {
    __KVZSurface2D__ s{};
    std::vector<uint32_t> px;
    Surface(int w, int h) : px((size_t)w * h) {
        s.width = w;
        s.height = h;
        s.bpp = 32;
        s.pitch = w * 4;
        s.num_pixels = w * h;
        s.size = w * h * 4;
        s.data = px.data();
    }
};

// A picture like a game's: flat 16x16 tiles of a few colours with
// diagonal strokes across them, so Scale2x meets both flat areas and edges.
Surface &screen_surface() {
    static Surface s = [] {
        Surface r(W, H);
        const uint32_t colours[4] = {0xFF203040u, 0xFF80A0C0u, 0xFFFFFFFFu, 0xFF000000u};
        uint32_t seed = 12345;
        for (int ty = 0; ty < H / 16; ++ty)
            for (int tx = 0; tx < W / 16; ++tx) {
                seed = seed * 1103515245u + 12345u;
                uint32_t c = colours[(seed >> 16) & 3], d = colours[(seed >> 20) & 3];
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x)
                        r.px[(size_t)(ty * 16 + y) * W + tx * 16 + x] = (x == y || x + y == 15) ? d : c;
            }
        return r;
    }();
    return s;
}

Surface &output_surface() {
    static Surface s(2 * W, 2 * H);
    return s;
}

void setup() {
    device2D.screen = &screen_surface().s;
    buffer = &output_surface().s;
}

void BM_normal2x(benchmark::State &st) {
    setup();
    for (auto _ : st) {
        draw_screen_32to32bits_normal2x(1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_normal2x);

void BM_scale2x(benchmark::State &st) {
    setup();
    for (auto _ : st) {
        draw_screen_32to32bits_scale2x(1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_scale2x);

void BM_memcpy(benchmark::State &st) {
    std::vector<uint32_t> from((size_t)4 * W * H, 0x12345678u);
    Surface &out = output_surface();
    for (auto _ : st) {
        memcpy(out.px.data(), from.data(), from.size() * 4);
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
    const char *pairs[][3] = {
        {"normal2x", "BM_normal2x", "BM_memcpy"},
        {"scale2x", "BM_scale2x", "BM_memcpy"},
    };
    printf("\ncomposition time / memcpy of the same output bytes (below 1: faster)\n");
    rep.print_ratios(pairs, sizeof pairs / sizeof pairs[0], 9);
    benchmark::Shutdown();
    return 0;
}
