// Time per pixel of one member of each blend family beside the plain copy,
// in one run: a 256x256 32-bit graph drawn onto a 640x480 destination, in
// 32 and 16 bits, opaque and with a global alpha.
#include <stdio.h>

#include "bench_common.h"

namespace {

using kvzbench::Surface;


kvzbench::Rng rng(2024);

const int kSide = 256;

// mode, alpha, depth
void BM_member(benchmark::State &st)
{
    const int mode = (int)st.range(0), alpha = (int)st.range(1), bpp = (int)st.range(2);
    Surface src(kSide, kSide, bpp), dst(640, 480, bpp);
    for (auto &p : src.px) p = rng.next() | 0x01010101u;  // no transparent pixel
    for (auto &p : dst.px) p = rng.next();
    for (auto _ : st) {
        __KVZBlit2D__ b = kvzbench::record(src, dst, 320, 240, mode);
        b.alpha = alpha;
        b.fxcolor = bpp == 16 ? 0xF81F : 0x00FF00FF;
        b.fxintensity = 128;
        if (KVZGI2D_Blit(&b) != 1) {
            st.SkipWithError("blit refused");
            break;
        }
        benchmark::DoNotOptimize(dst.px.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kSide * kSide);
}

struct Member {
    const char *family;
    int mode;
};
const Member kMembers[] = {
    {"plain copy", 0},         {"Porter-Duff (srcatopdst)", 9}, {"arithmetic (additive)", 13},
    {"channel (rgblend)", 21}, {"tint", 1015},                   {"invert", 1001},
    {"two-channel invert (rbinvert)", 1006}, {"grey-scale", 1008}, {"channel scale (rbscale)", 1013},
};


}  // namespace

int main(int argc, char **argv)
{
    build_blend_tables16();
    build_blend_tables32();
    for (const Member &m : kMembers)
        for (int bpp : {32, 16})
            for (int alpha : {255, 128})
                benchmark::RegisterBenchmark("BM_member", BM_member)->Args({m.mode, alpha, bpp});
    benchmark::Initialize(&argc, argv);
    kvzbench::RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    printf("\nnanoseconds per pixel (and against the plain copy of the same depth and alpha)\n");
    printf("  %-30s %14s %14s %14s %14s\n", "member", "32 bit", "32 bit, alpha", "16 bit", "16 bit, alpha");
    for (const Member &m : kMembers) {
        printf("  %-30s", m.family);
        for (int bpp : {32, 16})
            for (int alpha : {255, 128}) {
                char name[96], base[96];
                snprintf(name, sizeof name, "BM_member/%d/%d/%d", m.mode, alpha, bpp);
                snprintf(base, sizeof base, "BM_member/0/%d/%d", alpha, bpp);
                double r;
                if (!rep.ratio(name, base, &r)) printf(" %15s", "refused");
                else printf("  %5.2f (%5.2fx)", rep.ns[name] / (kSide * kSide), r);
            }
        printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
