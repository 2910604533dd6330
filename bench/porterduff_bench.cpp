// Porter-Duff compositing against pixman: a 64x64 sprite with an alpha
// channel composited 1,000 times onto a 640x480 surface with an alpha
// channel (pixman: a8r8g8b8 onto a8r8g8b8), per operator, printed as the
// ratio of the two times (the source operator's from paired rounds, with
// its spread).  The destination is restored, untimed, before
// every round so that each round composites onto the same pixels; each
// time is the median of five runs, interleaved with the other benchmarks'
// runs (bench_median.h).
#include <pixman-1/pixman.h>
#include <stdio.h>

#include "bench_common.h"
#include "bench_median.h"

namespace {

using kvzbench::Surface;


kvzbench::Rng rng(12345);

// Opaque centre, soft edge, transparent corners.
std::vector<uint32_t> sprite(int w)
{
    std::vector<uint32_t> v((size_t)w * w);
    for (int j = 0; j < w; ++j)
        for (int i = 0; i < w; ++i) {
            const int dx = 2 * i - w + 1, dy = 2 * j - w + 1, r2 = dx * dx + dy * dy;
            const int a = r2 < w * w / 2 ? 255 : r2 < w * w ? 255 * (w * w - r2) / (w * w / 2) : 0;
            v[j * w + i] = ((uint32_t)a << 24) | (rng.next() & 0x00FFFFFFu);
        }
    return v;
}

// A layer with alpha: opaque, transparent and partly covered areas.
std::vector<uint32_t> layer(int n)
{
    std::vector<uint32_t> v((size_t)n);
    for (auto &p : v) {
        const uint32_t r = rng.next(), k = r >> 30;
        const uint32_t a = k == 0 ? 0 : k == 1 ? 255 : (r >> 22) & 255;
        p = (a << 24) | (rng.next() & 0x00FFFFFFu);
    }
    return v;
}

using kvzbench::premultiplied;

struct Positions {
    std::vector<int> x, y;
    Positions()
    {
        for (int i = 0; i < 1000; ++i) {
            x.push_back(32 + (int)(rng.next() % 576u));
            y.push_back(32 + (int)(rng.next() % 416u));
        }
    }
};

struct Op {
    const char *name;
    int fx;
    pixman_op_t pop;
};

const Op kOps[] = {
    {"src", 1, PIXMAN_OP_SRC},
    {"dstoversrc", 4, PIXMAN_OP_OVER_REVERSE},
    {"srcindst", 5, PIXMAN_OP_IN},
    {"dstinsrc", 6, PIXMAN_OP_IN_REVERSE},
    {"srcoutdst", 7, PIXMAN_OP_OUT},
    {"dstoutsrc", 8, PIXMAN_OP_OUT_REVERSE},
    {"srcatopdst", 9, PIXMAN_OP_ATOP},
    {"dstatopsrc", 10, PIXMAN_OP_ATOP_REVERSE},
    {"srccleardst", 11, PIXMAN_OP_CLEAR},
    {"srcxordst", 12, PIXMAN_OP_XOR},
};

// The blitter's side: a 64x64 alpha sprite drawn at 1,000 positions onto
// a 640x480 layer with alpha, restored from its starting pixels.
struct BlitScene {
    Surface spr, screen;
    std::vector<uint32_t> start;
    std::vector<int> x, y;
    BlitScene() : spr(64, 64, 32, true), screen(640, 480, 32, true)
    {
        rng = kvzbench::Rng(12345);
        spr.px = sprite(64);
        spr.s.data = spr.px.data();
        start = layer(640 * 480);
        const Positions pos;
        x = pos.x;
        y = pos.y;
    }
    void restore() { memcpy(screen.px.data(), start.data(), start.size() * 4); }
    void draw(int fx)
    {
        for (int i = 0; i < 1000; ++i) {
            __KVZBlit2D__ b = kvzbench::record(spr, screen, x[i], y[i], fx);
            KVZGI2D_Blit(&b);
        }
    }
};

void BM_blit(benchmark::State &st, int fx)
{
    BlitScene sc;
    for (auto _ : st) {
        st.PauseTiming();
        sc.restore();
        st.ResumeTiming();
        sc.draw(fx);
        benchmark::ClobberMemory();
    }
}

void BM_pixman(benchmark::State &st, pixman_op_t op)
{
    rng = kvzbench::Rng(12345);
    std::vector<uint32_t> spr = sprite(64);
    for (auto &p : spr) p = premultiplied(p);
    std::vector<uint32_t> start = layer(640 * 480), scr(640 * 480);
    for (auto &p : start) p = premultiplied(p);
    const Positions pos;
    pixman_image_t *s = pixman_image_create_bits(PIXMAN_a8r8g8b8, 64, 64, spr.data(), 256);
    pixman_image_t *d = pixman_image_create_bits(PIXMAN_a8r8g8b8, 640, 480, scr.data(), 2560);
    for (auto _ : st) {
        st.PauseTiming();
        memcpy(scr.data(), start.data(), start.size() * 4);
        st.ResumeTiming();
        for (int i = 0; i < 1000; ++i)
            pixman_image_composite32(op, s, nullptr, d, 0, 0, 0, 0, pos.x[i] - 32, pos.y[i] - 32, 64, 64);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
}

// The source operator's ratio from ours and pixman's timed alternately in
// this process (bench_median.h's paired rounds): a plain copy of the
// sprite's rows, whose time follows the memory more than the code (the
// 1.2 MB layer is larger than a core's second-level cache).  Both sides
// composite into one destination, restored untimed from one starting
// layer before every call (the operator reads neither), so that both meet
// the same pages, cached the same way, and neither gets pages of its own
// that crowd the cache more than the other's.
benchmedian::Paired src_paired;

void BM_src_paired(benchmark::State &st)
{
    BlitScene sc;
    std::vector<uint32_t> pspr = sc.spr.px;
    for (auto &p : pspr) p = premultiplied(p);
    pixman_image_t *s = pixman_image_create_bits(PIXMAN_a8r8g8b8, 64, 64, pspr.data(), 256);
    pixman_image_t *d = pixman_image_create_bits(PIXMAN_a8r8g8b8, 640, 480, sc.screen.px.data(), 2560);
    const auto restore = [&] { sc.restore(); };
    const benchmedian::Side ours{restore, [&] { sc.draw(1); }};
    const benchmedian::Side theirs{restore, [&] {
                                       for (int i = 0; i < 1000; ++i)
                                           pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0,
                                                                    sc.x[i] - 32, sc.y[i] - 32, 64, 64);
                                   }};
    for (auto _ : st) src_paired = benchmedian::paired_ratio(ours, theirs, 41, 0.01);
    pixman_image_unref(s);
    pixman_image_unref(d);
}

}  // namespace

int main(int argc, char **argv)
{
    build_blend_tables32();
    for (const Op &o : kOps) {
        benchmark::RegisterBenchmark((std::string("BM_blit_") + o.name).c_str(), BM_blit, o.fx);
        benchmark::RegisterBenchmark((std::string("BM_pixman_") + o.name).c_str(), BM_pixman, o.pop);
    }
    benchmark::RegisterBenchmark("BM_src_paired", BM_src_paired)->Iterations(1)->Repetitions(1);
    benchmedian::Args args(argc, argv);
    benchmark::Initialize(&args.argc, args.argv());
    benchmedian::RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    printf("\nblitter time / pixman time, same operator (below 1: faster than pixman)\n");
    for (const Op &o : kOps) {
        double r;
        if (o.fx == 1 && src_paired.rounds) benchmedian::print_paired(o.name, src_paired, 12);
        else if (rep.ratio(std::string("BM_blit_") + o.name, std::string("BM_pixman_") + o.name, &r))
            printf("  %-12s %6.2f\n", o.name, r);
    }
    benchmark::Shutdown();
    return 0;
}
