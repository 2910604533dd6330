// Arithmetic blends against pixman, each printed as a ratio: a 64x64
// a8r8g8b8 sprite drawn 1,000 times onto a 640x480 a8r8g8b8 screen with
//   add       the additive blend          vs pixman ADD
//   multiply  the multiply blend          vs pixman MULTIPLY
//   screen    the screen blend            vs pixman SCREEN
// The pixels are opaque, where pixman's operators and ours give the same
// colours.
#include <benchmark/benchmark.h>
#include <pixman-1/pixman.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "blit.h"

namespace {

enum { ADD = 13, MULTIPLY = 15, SCREEN = 17 };

struct Surface {
    __KVZSurface2D__ s{};
    std::vector<uint32_t> px;
    __KVZCPoint2D__ cp{KVZ_CPOINT_UNSET, KVZ_CPOINT_UNSET, 0};
    Surface(int w, int h) : px((size_t)w * h)
    {
        s.width = w;
        s.height = h;
        s.bpp = 32;
        s.pitch = w * 4;
        s.num_pixels = w * h;
        s.size = w * h * 4;
        s.data = px.data();
        s.num_cpoints = 1;
        s.cpoint = &cp;
    }
};

uint32_t rng_state = 12345;
uint32_t rnd()
{
    rng_state ^= rng_state << 13;
    rng_state ^= rng_state >> 17;
    rng_state ^= rng_state << 5;
    return rng_state;
}

struct Scene {
    Surface spr{64, 64}, screen{640, 480};
    std::vector<int> x, y;
    Scene()
    {
        for (auto &p : spr.px) p = rnd() | 0xFF000000u;
        for (auto &p : screen.px) p = rnd() | 0xFF000000u;
        for (int i = 0; i < 1000; ++i) {
            x.push_back(32 + (int)(rnd() % (640 - 64)));
            y.push_back(32 + (int)(rnd() % (480 - 64)));
        }
    }
};

void blit(benchmark::State &st, int fx)
{
    Scene sc;
    for (auto _ : st) {
        for (int i = 0; i < 1000; ++i) {
            __KVZBlit2D__ b;
            memset(&b, 0, sizeof b);
            b.src = &sc.spr.s;
            b.dst = &sc.screen.s;
            b.x = sc.x[i];
            b.y = sc.y[i];
            b.region = -1;
            b.alpha = 255;
            b.flags = 8;
            b.fxmode = fx;
            b.size = b.size_x = b.size_y = 100;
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

// Keeps every run's time per iteration for the ratio lines.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) ns[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char **argv)
{
    build_blend_tables32();
    benchmark::Initialize(&argc, argv);
    RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    const char *pairs[][3] = {
        {"add", "BM_add_blit", "BM_add_pixman"},
        {"multiply", "BM_multiply_blit", "BM_multiply_pixman"},
        {"screen", "BM_screen_blit", "BM_screen_pixman"},
    };
    printf("\nblitter time / pixman time (below 1: faster than pixman)\n");
    for (auto &p : pairs) {
        auto a = rep.ns.find(p[1]), b = rep.ns.find(p[2]);
        if (a != rep.ns.end() && b != rep.ns.end() && b->second > 0)
            printf("  %-9s %6.2f   (%s vs %s)\n", p[0], a->second / b->second, p[1], p[2]);
    }
    benchmark::Shutdown();
    return 0;
}
