// The graphics module's frame as a whole, through the stand-in host (SDL's
// dummy driver), on a 640x480 32-bit screen with n sprite processes: mixed
// sizes (16, 32, 64 and 96 pixels), one in eight turned, one in eight
// scaled, one in eight half-transparent, one in eight at a global alpha,
// one in eight an alpha-channel graph; z spread over 64 values.  Every
// sprite moves every frame.  Prints microseconds per frame and per sprite
// for each n, so that the cost's growth shows, and the frame's time over
// the same blits drawn directly at 10,000 sprites, from paired rounds.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <vector>

#include "bench_host.h"
#include "bench_median.h"
#include "kvz_graphics.h"
#include "kvz_host.h"

namespace {

constexpr int W = 640, H = 480;

struct Setup {
    std::unique_ptr<kvz::Host> host;
    __KVZDevice2D__ *d = nullptr;
    std::vector<int> graphs;

    // A disc of random colours, transparent (0) outside; with alpha, the
    // alpha byte falls off towards the edge.
    int graph(int w, bool alpha, uint32_t seed) {
        __KVZSurface2D__ *s = d->CreateGFXSurface(w, w, 32, 1);
        uint32_t *px = (uint32_t *)s->data;
        for (int j = 0; j < w; ++j)
            for (int i = 0; i < w; ++i) {
                seed = seed * 1103515245u + 12345u;
                const int dx = 2 * i - w + 1, dy = 2 * j - w + 1, r2 = dx * dx + dy * dy;
                uint32_t v = r2 < w * w ? ((seed >> 8) | 0x010101u) : 0;
                if (alpha && v) v = (v & 0x00FFFFFFu) | (uint32_t)(255 - 255 * r2 / (w * w)) << 24;
                px[j * s->pitch / 4 + i] = v;
            }
        s->alphachannel = alpha;
        const int code = d->GetMAPCode(0);
        d->RecMAPCode(0, code, s);
        return code;
    }

    Setup() {
        host = benchhost::graphics_host("bench_frame", W, H);
        d = (__KVZDevice2D__ *)host->runtime()->device2D;
        uint32_t seed = 1;
        for (int w : {16, 32, 64, 96}) {
            graphs.push_back(graph(w, false, seed++));
            graphs.push_back(graph(w, true, seed++));
        }
    }
};

Setup &setup() {
    static Setup s;
    return s;
}

// One sprite of the workload: what its process (or its record) is given.
struct Spec {
    int graph, x, y, z, angle = 0, size = 100, flags = 0, alpha = 255, dx, dy;
};

// n sprites: sizes weighted towards the small (16 and 32 three times as
// often as 64, 96 seldom), one in eight of each kind.
std::vector<Spec> specs(const Setup &s, int n) {
    std::vector<Spec> v;
    uint32_t r = 12345;
    auto rnd = [&r] {
        r ^= r << 13;
        r ^= r >> 17;
        r ^= r << 5;
        return r;
    };
    for (int i = 0; i < n; ++i) {
        static const int size_of[8] = {0, 0, 0, 1, 1, 1, 2, 3};
        const int kind = i % 8;
        const int sz = size_of[rnd() % 8];
        Spec p;
        p.graph = s.graphs[2 * sz + (kind == 4)];
        p.x = (int)(rnd() % W);
        p.y = (int)(rnd() % H);
        p.z = (int)(rnd() % 64);
        if (kind == 1) p.angle = (int)(rnd() % 360000);
        if (kind == 2) p.size = 50 + (int)(rnd() % 150);
        if (kind == 3) p.flags = 4;
        if (kind == 5) p.alpha = 128;
        p.dx = (int)(rnd() % 7) - 3;
        p.dy = (int)(rnd() % 7) - 3;
        v.push_back(p);
    }
    return v;
}

// Every sprite's move of one frame.
void move(Spec &p) {
    p.x = (p.x + p.dx + W) % W;
    p.y = (p.y + p.dy + H) % H;
    if (p.angle) p.angle = (p.angle + 1000) % 360000;
}

// A process for every sprite, its locals as the sprite's.
std::vector<__KVZProcess__ *> spawn(Setup &s, const std::vector<Spec> &sp)
{
    std::vector<__KVZProcess__ *> procs;
    for (const Spec &q : sp) {
        __KVZProcess__ *p = s.host->spawn();
        p->graph = q.graph;
        p->x = q.x;
        p->y = q.y;
        p->z = q.z;
        p->angle = q.angle;
        p->size = q.size;
        p->flags = q.flags;
        p->alpha = q.alpha;
        procs.push_back(p);
    }
    return procs;
}

// One frame through the host, every sprite moved first.
void frame_once(Setup &s, std::vector<Spec> &sp, const std::vector<__KVZProcess__ *> &procs)
{
    for (size_t i = 0; i < sp.size(); ++i) {
        move(sp[i]);
        procs[i]->x = sp[i].x;
        procs[i]->y = sp[i].y;
        procs[i]->angle = sp[i].angle;
    }
    s.host->frame();
}

// The sprites as blit records onto the screen.
std::vector<__KVZBlit2D__> records(Setup &s, const std::vector<Spec> &sp)
{
    std::vector<__KVZBlit2D__> recs(sp.size());
    for (size_t i = 0; i < sp.size(); ++i) {
        __KVZBlit2D__ &b = recs[i];
        memset(&b, 0, sizeof b);
        b.z = sp[i].z;
        b.size = b.size_x = b.size_y = sp[i].size;
        b.flags = sp[i].flags;
        b.alpha = sp[i].alpha;
        b.src = s.d->GetMAP(0, sp[i].graph)->surface;
        b.dst = s.d->screen;
    }
    return recs;
}

// The same sprites moved and drawn straight onto the screen, in the order
// made, through the blit the frame would choose for each: no host, no
// queue, no sort, no restore, no composition.
void direct_once(Setup &s, std::vector<Spec> &sp, std::vector<__KVZBlit2D__> &recs)
{
    for (size_t i = 0; i < sp.size(); ++i) {
        move(sp[i]);
        __KVZBlit2D__ &b = recs[i];
        b.x = sp[i].x;
        b.y = sp[i].y;
        b.angle = sp[i].angle;
        const bool scaled = b.size != 100;
        KVZBlitFn f = b.angle ? (scaled ? s.d->BlitRotScale : s.d->BlitRotate) : (scaled ? s.d->BlitScale : s.d->Blit);
        f(&b);
    }
}

void BM_frame(benchmark::State &st)
{
    Setup &s = setup();
    std::vector<Spec> sp = specs(s, (int)st.range(0));
    const std::vector<__KVZProcess__ *> procs = spawn(s, sp);
    s.host->frame();
    for (auto _ : st) frame_once(s, sp, procs);
    for (__KVZProcess__ *p : procs) s.host->kill(p);
    s.host->frame();
}
BENCHMARK(BM_frame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_direct(benchmark::State &st)
{
    Setup &s = setup();
    std::vector<Spec> sp = specs(s, (int)st.range(0));
    std::vector<__KVZBlit2D__> recs = records(s, sp);
    for (auto _ : st) {
        direct_once(s, sp, recs);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_direct)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// frame/direct at 10,000 sprites from the two timed alternately in this
// process (bench_median.h's paired rounds), both drawing onto the one
// screen: a busy spell of the machine then falls on both sides of the
// ratio instead of on one benchmark's repetitions.
benchmedian::Paired frame_paired;

void BM_frame_paired(benchmark::State &st)
{
    Setup &s = setup();
    std::vector<Spec> sp = specs(s, 10000), sd = sp;
    const std::vector<__KVZProcess__ *> procs = spawn(s, sp);
    std::vector<__KVZBlit2D__> recs = records(s, sd);
    s.host->frame();
    const benchmedian::Side frame{nullptr, [&] { frame_once(s, sp, procs); }};
    const benchmedian::Side direct{nullptr, [&] { direct_once(s, sd, recs); }};
    for (auto _ : st) frame_paired = benchmedian::paired_ratio(frame, direct, 41, 0.03);
    for (__KVZProcess__ *p : procs) s.host->kill(p);
    s.host->frame();
}
BENCHMARK(BM_frame_paired)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// Keeps every sprite count's median time per frame, and per direct
// drawing, for the scaling table.
class TableReporter : public benchmark::ConsoleReporter {
  public:
    std::map<int64_t, double> us, direct;
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs)
            if (benchmedian::counts(r) && r.run_name.function_name != "BM_frame_paired") {
                const std::string &a = r.run_name.args;
                (r.run_name.function_name == "BM_direct" ? direct : us)[atoll(a.c_str())] = r.GetAdjustedRealTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char **argv) {
    benchmedian::Args args(argc, argv);
    benchmark::Initialize(&args.argc, args.argv());
    TableReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    printf("\nframe through the host, 640x480 32-bit screen\n");
    printf("  (direct: the same blits alone, straight onto the screen)\n");
    printf("  %8s %12s %12s %10s %12s\n", "sprites", "us/frame", "us/sprite", "growth", "direct us");
    double prev_n = 0, prev_us = 0;
    for (auto &[n, t] : rep.us) {
        // growth: time ratio over sprite-count ratio against the row above
        // (1.00 is linear)
        char growth[16] = "-", direct[16] = "-";
        if (prev_n > 0) snprintf(growth, sizeof growth, "%.2f", (t / prev_us) / (n / prev_n));
        if (rep.direct.count(n)) snprintf(direct, sizeof direct, "%.1f", rep.direct[n]);
        printf("  %8lld %12.1f %12.3f %10s %12s\n", (long long)n, t, t / n, growth, direct);
        prev_n = (double)n;
        prev_us = t;
    }
    if (frame_paired.rounds) {
        printf("\nframe at 10,000 sprites / the same blits drawn directly\n");
        benchmedian::print_paired("frame/direct", frame_paired, 16);
    }
    benchmark::Shutdown();
    fflush(stdout);
    // The host and the graphics module stay loaded until exit.
    _exit(0);
}
