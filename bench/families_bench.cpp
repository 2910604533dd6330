// Time per pixel of one member of each blend family beside the plain copy,
// in one run: a 256x256 32-bit graph drawn onto a 640x480 destination, in
// 32 and 16 bits, opaque and with a global alpha (medians of repetitions).
// Also the 16-bit copy at global alpha 128 against pixman compositing the
// same RGB565 graph OVER the same destination through a solid mask of that
// alpha.
#include <pixman-1/pixman.h>
#include <stdio.h>

#include "bench_common.h"
#include "blit_work.h"

namespace {

using kvzbench::Surface;


// One generator feeds every benchmark and is never reseeded, so the pixels a run gets depend on
// the runs before it.
kvzbench::Rng rng(2024);

const int kSide = 256;

// mode, alpha, depth
void BM_member(benchmark::State &st)
{
    const int mode = (int)st.range(0), alpha = (int)st.range(1), bpp = (int)st.range(2);
    Surface src(kSide, kSide, bpp), dst(640, 480, bpp);
    // The OR sets the low bit of each byte, so neither a 32-bit pixel nor a 16-bit one can be 0.
    // At 16 bits it also sets bit 8, which is clear in the mask colour 0xF81F, so that value
    // cannot occur either.
    for (auto &p : src.px) p = rng.next() | 0x01010101u;  // no transparent pixel
    for (auto &p : dst.px) p = rng.next();
    for (auto _ : st) {
        // Centred at (320, 240), the graph covers x 192 to 447 and y 112 to 367, so nothing is
        // clipped at the destination's edges.
        __KVZBlit2D__ b = kvzbench::record(src, dst, 320, 240, mode);
        b.alpha = alpha;
        b.fxcolor = bpp == 16 ? 0xF81F : 0x00FF00FF;
        b.fxintensity = 128;
        // The reporter keeps no time for a run that ended in an error, so its cell in the table
        // reads "refused".
        if (KVZGI2D_Blit(&b) != 1) {
            st.SkipWithError("blit refused");
            break;
        }
        benchmark::DoNotOptimize(dst.px.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kSide * kSide);
}

void BM_alpha16_pixman(benchmark::State &st)
{
    Surface src(kSide, kSide, 16), dst(640, 480, 16);
    for (auto &p : src.px) p = rng.next() | 0x01010101u;
    for (auto &p : dst.px) p = rng.next();
    pixman_image_t *s = pixman_image_create_bits(PIXMAN_r5g6b5, kSide, kSide, src.px.data(), src.s.pitch);
    pixman_image_t *d = pixman_image_create_bits(PIXMAN_r5g6b5, 640, 480, dst.px.data(), dst.s.pitch);
    // pixman's colour components are 16 bits wide: 128 * 257 = 0x8080 is the same share of full
    // scale as 128 of 255.
    const pixman_color_t half = {0, 0, 0, 0x8080};
    pixman_image_t *m = pixman_image_create_solid_fill(&half);
    for (auto _ : st) {
        // pixman places by the top left corner, here (192, 112), which covers the same pixels as
        // the centred blit.
        pixman_image_composite32(PIXMAN_OP_OVER, s, m, d, 0, 0, 0, 0, 320 - kSide / 2, 240 - kSide / 2, kSide,
                                 kSide);
        benchmark::DoNotOptimize(dst.px.data());
        benchmark::ClobberMemory();
    }
    pixman_image_unref(m);
    pixman_image_unref(s);
    pixman_image_unref(d);
    st.SetItemsProcessed(st.iterations() * kSide * kSide);
}

struct Member {
    const char *family;
    int mode;
};
// Mode 0 has to stay in this list: its four runs are the base of every ratio in the table and one
// side of the pixman line.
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
    // The argument order makes the run names, such as BM_member/9/128/16, and the lookups below
    // spell them out in that same order.
    for (const Member &m : kMembers)
        for (int bpp : {32, 16})
            for (int alpha : {255, 128})
                benchmark::RegisterBenchmark("BM_member", BM_member)->Args({m.mode, alpha, bpp});
    benchmark::RegisterBenchmark("BM_alpha16_pixman", BM_alpha16_pixman);
    benchmedian::Args args(argc, argv);
    benchmark::Initialize(&args.argc, args.argv());
    blitwork::RatioReporter rep;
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
                // Also taken when a command-line filter left out the member or its base.
                if (!rep.ratio(name, base, &r)) printf(" %15s", "refused");
                else printf("  %5.2f (%5.2fx)", rep.ns[name] / (kSide * kSide), r);
            }
        printf("\n");
    }
    double r;
    printf("\n16-bit copy at global alpha 128 / pixman OVER through a solid mask\n");
    // Both runs draw 65,536 pixels an iteration, so their times divide directly.
    if (rep.ratio("BM_member/0/128/16", "BM_alpha16_pixman", &r)) printf("  %-16s %6.2f\n", "alpha16/pixman", r);
    benchmark::Shutdown();
    return 0;
}
