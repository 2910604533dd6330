// Each blend family's member timed in a fresh process and, in another
// fresh process, after 256-bit code has run (a keyed 32-bit blit, which
// takes eight pixels a step on AVX2, and a 256-bit zero), with no context
// switch between: on some processors legacy-SSE code run after 256-bit
// code loses its dependency-breaking zero idioms until the next switch,
// so a legacy-SSE loop would run slower in the second process.  With the
// AVX2 set of kernels (include/kvz_isa.h) both columns should be the same
// within the noise.  The program then runs itself again with the AVX2
// unit turned off (KVZ_CPU_DISABLE=avx2: the SSE2 set), to show the state's
// effect on legacy-SSE loops.  Prints ns per pixel, fresh and after, and
// each ratio after / fresh as "isa_state/<set>/<member>/<depth>[a] value".
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "bench_common.h"
#include "kvz_cpu.h"

namespace {

using kvzbench::Surface;

const int kSide = 256;

struct Member {
    const char *name;
    int mode;
};
const Member kMembers[] = {
    {"copy", 0},   {"srcatop", 9},  {"additive", 13}, {"rgblend", 21},  {"tint", 1015},
    {"invert", 1001}, {"rbinvert", 1006}, {"grey", 1008}, {"rbscale", 1013},
};

double now_ns()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e9 + t.tv_nsec;
}

__attribute__((target("avx2"))) void zero_256()
{
    __asm__ volatile("vpxor %%ymm0, %%ymm0, %%ymm0" ::: "xmm0");
}

// The keyed 32-bit copy of a 64x64 sprite: the wide rows' 256-bit code on
// AVX2.
void keyed_blit_256()
{
    Surface spr(64, 64, 32), dst(640, 480, 32);
    for (size_t i = 0; i < spr.px.size(); ++i) spr.px[i] = i % 7 ? 0x00FFFFFFu & (uint32_t)(i * 2654435761u) : 0;
    __KVZBlit2D__ b = kvzbench::record(spr, dst, 100, 100, 0);
    KVZGI2D_Blit(&b);
    zero_256();
}

// ns per pixel of one member: the median of 15 batches of 20 blits.
double time_member(int mode, int alpha, int bpp)
{
    kvzbench::Rng rng(2024);
    Surface src(kSide, kSide, bpp), dst(640, 480, bpp);
    for (auto &p : src.px) p = rng.next() | 0x01010101u;
    for (auto &p : dst.px) p = rng.next();
    auto blit = [&] {
        __KVZBlit2D__ b = kvzbench::record(src, dst, 320, 240, mode);
        b.alpha = alpha;
        b.fxcolor = bpp == 16 ? 0xF81F : 0x00FF00FF;
        b.fxintensity = 128;
        return KVZGI2D_Blit(&b);
    };
    for (int i = 0; i < 20; ++i)
        if (blit() != 1) return -1;
    std::vector<double> t;
    for (int k = 0; k < 15; ++k) {
        const double t0 = now_ns();
        for (int i = 0; i < 20; ++i) blit();
        t.push_back((now_ns() - t0) / (20.0 * kSide * kSide));
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// The member's time in a fresh child process, after 256-bit code there
// when `after`.
double in_child(int mode, int alpha, int bpp, bool after)
{
    int fd[2];
    if (pipe(fd) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        if (after) keyed_blit_256();
        const double v = time_member(mode, alpha, bpp);
        if (write(fd[1], &v, sizeof v) != (ssize_t)sizeof v) _exit(1);
        _exit(0);
    }
    close(fd[1]);
    double v = -1;
    if (read(fd[0], &v, sizeof v) != (ssize_t)sizeof v) v = -1;
    close(fd[0]);
    int status;
    waitpid(pid, &status, 0);
    return v;
}

} // namespace

int main(int argc, char **argv)
{
    build_blend_tables16();
    build_blend_tables32();
    const bool avx2 = kvzcpu::avx2();
    const char *set = avx2 ? "avx2" : "sse2";
    printf("kernel set %s; ns per pixel, fresh process / after 256-bit code (ratio)\n", set);
    printf("  %-10s %22s %22s %22s\n", "member", "32 bit", "32 bit, alpha", "16 bit");
    std::vector<std::pair<std::string, double>> ratios;
    for (const Member &m : kMembers) {
        printf("  %-10s", m.name);
        for (auto [bpp, alpha] : {std::pair{32, 255}, {32, 128}, {16, 255}}) {
            // interleaved, three of each: the medians
            std::vector<double> f, a;
            for (int r = 0; r < 3; ++r) {
                f.push_back(in_child(m.mode, alpha, bpp, false));
                a.push_back(in_child(m.mode, alpha, bpp, true));
            }
            std::sort(f.begin(), f.end());
            std::sort(a.begin(), a.end());
            const double fresh = f[1], after = a[1];
            printf("  %5.2f / %5.2f (%4.2f)", fresh, after, after / fresh);
            char name[96];
            snprintf(name, sizeof name, "isa_state/%s/%s/%d%s", set, m.name, bpp, alpha < 255 ? "a" : "");
            ratios.push_back({name, after / fresh});
        }
        printf("\n");
    }
    for (auto &r : ratios) printf("%s %.2f\n", r.first.c_str(), r.second);
    fflush(stdout);
    // Then the SSE2 set, once.
    if (avx2 && !getenv("KVZ_CPU_DISABLE")) {
        setenv("KVZ_CPU_DISABLE", "avx2", 1);
        execv("/proc/self/exe", argv);
    }
    (void)argc;
    return 0;
}
