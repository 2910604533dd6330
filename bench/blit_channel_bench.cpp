// Channel blends and tint: a 640x480 rectangle drawn once per iteration, in
// pixels per second, beside the plain copy (mode 0) and the global-alpha
// blend (mode 0 at alpha 128) of the same rectangle.
//   args: blend mode, alpha, depth, source alpha channel, destination alpha
#include "bench_common.h"

namespace {

// A w x h surface of random words, drawn from its top left corner.
struct Surface : kvzbench::Surface {
    Surface(int w, int h, int bpp, bool alpha) : kvzbench::Surface(w, h, bpp, alpha)
    {
        cp = {0, 0, 0};
        kvzbench::Rng r(12345u + (uint32_t)bpp);
        for (auto &p : px) p = r.next();
    }
};

void BM_channel(benchmark::State &st)
{
    const int fx = (int)st.range(0), alpha = (int)st.range(1), bpp = (int)st.range(2);
    Surface src(640, 480, bpp, st.range(3) != 0), dst(640, 480, bpp, st.range(4) != 0);
    __KVZBlit2D__ b = kvzbench::record(src, dst, 0, 0, fx);
    b.alpha = alpha;
    b.fxcolor = bpp == 16 ? 0x07E0 : 0x00FF8040;
    b.fxintensity = 100;
    for (auto _ : st) {
        if (!KVZGI2D_Blit(&b)) {
            st.SkipWithError("blit refused");
            break;
        }
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * 640 * 480);
}

void Args(benchmark::internal::Benchmark *b)
{
    for (int bpp : {16, 32})
        for (int alpha : {255, 128}) {
            for (int fx : {0, 18, 23, 1015}) b->Args({fx, alpha, bpp, 0, 0});
            if (bpp == 32)
                for (int fx : {0, 18, 1015}) {
                    b->Args({fx, alpha, bpp, 1, 0});
                    b->Args({fx, alpha, bpp, 1, 1});
                }
        }
}
BENCHMARK(BM_channel)->Apply(Args)->ArgNames({"fx", "alpha", "bpp", "chn", "dstalpha"});

}  // namespace

BENCHMARK_MAIN();
