// Time per pixel of one member of each blend family beside the plain copy,
// in one run: a 256x256 32-bit graph drawn onto a 640x480 destination, in
// 32 and 16 bits, opaque and with a global alpha.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "blit.h"

namespace {

struct Surface {
    __KVZSurface2D__ s{};
    std::vector<uint32_t> px;
    __KVZCPoint2D__ cp{KVZ_CPOINT_UNSET, KVZ_CPOINT_UNSET, 0};
    Surface(int w, int h, int bpp) : px((size_t)w * h)
    {
        s.width = w;
        s.height = h;
        s.bpp = bpp;
        s.pitch = w * bpp / 8;
        s.num_pixels = w * h;
        s.size = w * h * bpp / 8;
        s.data = px.data();
        s.num_cpoints = 1;
        s.cpoint = &cp;
    }
};

uint32_t rng_state = 2024;
uint32_t rnd()
{
    rng_state ^= rng_state << 13;
    rng_state ^= rng_state >> 17;
    rng_state ^= rng_state << 5;
    return rng_state;
}

const int kSide = 256;

// mode, alpha, depth
void BM_member(benchmark::State &st)
{
    const int mode = (int)st.range(0), alpha = (int)st.range(1), bpp = (int)st.range(2);
    Surface src(kSide, kSide, bpp), dst(640, 480, bpp);
    for (auto &p : src.px) p = rnd() | 0x01010101u;  // no transparent pixel
    for (auto &p : dst.px) p = rnd();
    for (auto _ : st) {
        __KVZBlit2D__ b;
        memset(&b, 0, sizeof b);
        b.src = &src.s;
        b.dst = &dst.s;
        b.x = 320;
        b.y = 240;
        b.region = -1;
        b.alpha = alpha;
        b.fxmode = mode;
        b.fxcolor = bpp == 16 ? 0xF81F : 0x00FF00FF;
        b.fxintensity = 128;
        b.size = b.size_x = b.size_y = 100;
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

class Reporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (!r.error_occurred) ns[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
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
    Reporter rep;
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
                auto a = rep.ns.find(name), b = rep.ns.find(base);
                if (a == rep.ns.end() || b == rep.ns.end()) printf(" %15s", "refused");
                else printf("  %5.2f (%5.2fx)", a->second / (kSide * kSide), a->second / b->second);
            }
        printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
