// Arithmetic blends against pixman, each printed as a ratio: a 64x64
// a8r8g8b8 sprite drawn 1,000 times onto a 640x480 a8r8g8b8 screen with
//   add       the additive blend          vs pixman ADD
//   multiply  the multiply blend          vs pixman MULTIPLY
//   screen    the screen blend            vs pixman SCREEN
// The pixels are opaque, where pixman's operators and ours give the same
// colours.
#include <pixman-1/pixman.h>
#include <stdio.h>

#include "bench_common.h"
#include "bench_median.h"

namespace {

using kvzbench::Surface;

enum { ADD = 13, MULTIPLY = 15, SCREEN = 17 };


kvzbench::Rng rng(12345);

struct Scene {
    Surface spr{64, 64}, screen{640, 480};
    std::vector<int> x, y;
    Scene()
    {
        for (auto &p : spr.px) p = rng.next() | 0xFF000000u;
        for (auto &p : screen.px) p = rng.next() | 0xFF000000u;
        for (int i = 0; i < 1000; ++i) {
            x.push_back(32 + (int)(rng.next() % (640 - 64)));
            y.push_back(32 + (int)(rng.next() % (480 - 64)));
        }
    }
};

void blit(benchmark::State &st, int fx)
{
    Scene sc;
    for (auto _ : st) {
        for (int i = 0; i < 1000; ++i) {
            __KVZBlit2D__ b = kvzbench::record(sc.spr, sc.screen, sc.x[i], sc.y[i], fx);
            b.flags = 8;
            KVZGI2D_Blit(&b);
        }
        benchmark::ClobberMemory();
    }
}

void pixman(benchmark::State &st, pixman_op_t op)
{
    Scene sc;
    pixman_image_t *s = pixman_image_create_bits(PIXMAN_a8r8g8b8, 64, 64, sc.spr.px.data(), 256);
    pixman_image_t *d = pixman_image_create_bits(PIXMAN_a8r8g8b8, 640, 480, sc.screen.px.data(), 2560);
    for (auto _ : st) {
        for (int i = 0; i < 1000; ++i)
            pixman_image_composite32(op, s, nullptr, d, 0, 0, 0, 0, sc.x[i] - 32, sc.y[i] - 32, 64, 64);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
}

void BM_add_blit(benchmark::State &st) { blit(st, ADD); }
void BM_add_pixman(benchmark::State &st) { pixman(st, PIXMAN_OP_ADD); }
void BM_multiply_blit(benchmark::State &st) { blit(st, MULTIPLY); }
void BM_multiply_pixman(benchmark::State &st) { pixman(st, PIXMAN_OP_MULTIPLY); }
void BM_screen_blit(benchmark::State &st) { blit(st, SCREEN); }
void BM_screen_pixman(benchmark::State &st) { pixman(st, PIXMAN_OP_SCREEN); }
BENCHMARK(BM_add_blit);
BENCHMARK(BM_add_pixman);
BENCHMARK(BM_multiply_blit);
BENCHMARK(BM_multiply_pixman);
BENCHMARK(BM_screen_blit);
BENCHMARK(BM_screen_pixman);

}  // namespace

int main(int argc, char **argv)
{
    build_blend_tables32();
    benchmedian::Args args(argc, argv);
    benchmark::Initialize(&args.argc, args.argv());
    benchmedian::RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    const char *pairs[][3] = {
        {"add", "BM_add_blit", "BM_add_pixman"},
        {"multiply", "BM_multiply_blit", "BM_multiply_pixman"},
        {"screen", "BM_screen_blit", "BM_screen_pixman"},
    };
    printf("\nblitter time / pixman time (below 1: faster than pixman)\n");
    rep.print_ratios(pairs, sizeof pairs / sizeof pairs[0], 9);
    benchmark::Shutdown();
    return 0;
}
