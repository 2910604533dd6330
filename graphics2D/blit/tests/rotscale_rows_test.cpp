// The vector forms of the rotscale row (four samples' indices in vector
// lanes; the keyed copy eight at a time on AVX2) against the pixel-by-pixel
// walk: seeded random runs of samples inside sources of every shape up to
// the widest the vector indices take, rows of every width to 17 and beyond
// at every alignment, steps of either sign, and the paths the walk keeps
// pixel by pixel (a surface turned onto itself, a source too wide).
#include <gtest/gtest.h>
#include <stdio.h>

#include <vector>

#include "blit_loops.h"
#include "blit_test.h"
#include "kvz_cpu.h"

namespace kvzblit {
KVZ_ISA_BOTH(extern const RotscaleFn keyed_rotscale32;)
}

using namespace blittest;
using namespace kvzblit;

namespace {

// A run of n samples inside a source of sw x sh pixels: start and end
// drawn anywhere inside (or on its edges), the steps those of the run.
struct Samples {
    uint32_t u, v, du, dv;
};

int32_t in_range(Rng &r, int limit)
{
    const int64_t hi = (int64_t)limit * 65536 - 1;
    switch (r.next() % 4) {
    case 0: return 0;
    case 1: return (int32_t)hi;
    default: return (int32_t)(r.next() % (uint32_t)(hi + 1));
    }
}

int32_t step_between(int32_t a, int32_t b, int n) { return n > 1 ? (int32_t)(((int64_t)b - a) / (n - 1)) : 0; }

Samples random_run(Rng &r, int sw, int sh, int n)
{
    const int32_t u0 = in_range(r, sw), u1 = in_range(r, sw), v0 = in_range(r, sh), v1 = in_range(r, sh);
    Samples k{(uint32_t)u0, (uint32_t)v0, (uint32_t)step_between(u0, u1, n), (uint32_t)step_between(v0, v1, n)};
    if (r.next() % 5 == 0) k.du = 0;  // a column of the source
    if (r.next() % 5 == 0) k.dv = 0;  // a row of it
    return k;
}

// Source words: keys (0), alphas of 0 and 255 and anything mixed.
void fill_source(std::vector<uint32_t> &s, Rng &r)
{
    for (auto &p : s) {
        const uint32_t v = r.next(), c = r.next() % 4;
        p = c == 0 ? 0 : c == 1 ? v | 0xFF000000u : c == 2 ? v & 0x00FFFFFFu : v;
    }
}

// The pixel-by-pixel walk of n samples of `k` through the step.
template <class St>
void walk_pixels(const St &st, const uint32_t *S, int sw, uint32_t *D, int n, Samples &k)
{
    for (int i = 0; i < n; ++i) {
        st.template px<false>(S[((int32_t)k.v >> 16) * sw + ((int32_t)k.u >> 16)], D + i);
        k.u += k.du;
        k.v += k.dv;
    }
}

// Source shapes: narrow, square, one row at the widest the vector indices
// take, one column at the tallest; up to 2 x 32768 every pixel index is
// below 65536, in 300 x 300 only those of its first 218 rows.
const int kShapes[][2] = {{1, 1},     {1, 5},     {3, 2},     {7, 9},     {33, 17},
                          {128, 128}, {300, 300}, {32767, 2}, {2, 32768}};

} // namespace

// The form of the keyed copy along a row of each kernel set the probe
// allows here (SSE2: four samples a vector; AVX2: eight) does whole vectors
// of the row (as many as fit; the AVX2 set's the whole of a row of eight or
// more) exactly as the one-pixel step does them, and leaves the rest of the
// row and the positions after them to the walk.
TEST(RotscaleRows, KeyedCopyFormsEqualTheOnePixelStep)
{
    const struct {
        const char *set;
        RotscaleFn f;
        int lanes;
    } sets[] = {{"sse2", kvzblit::sse2::keyed_rotscale32, 4}, {"avx2", kvzblit::avx2::keyed_rotscale32, 8}};
    for (const auto &set : sets) {
        SCOPED_TRACE(set.set);
        if (set.lanes == 8 && !kvzcpu::avx2()) {
            printf("  (the probe allows no AVX2 here: the AVX2 set's form is not checked)\n");
            continue;
        }
        const RotscaleFn f = set.f;
        const int lanes = set.lanes;
        Rng r(71);
        for (const auto &shape : kShapes) {
            const int sw = shape[0], sh = shape[1];
            std::vector<uint32_t> S((size_t)sw * sh);
            fill_source(S, r);
            for (int rep = 0; rep < 600; ++rep) {
                const int w = rep < 340 ? 1 + rep / 20 : 1 + (int)(r.next() % 300), at = (int)(r.next() % 8);
                std::vector<uint32_t> got(w + 16), want;
                for (auto &p : got) p = r.next();
                want = got;
                const Samples k0 = random_run(r, sw, sh, w);
                Samples k = k0, kw = k0;
                const int done = f(S.data(), sw, got.data() + at, w, k.u, k.v, k.du, k.dv);
                ASSERT_EQ(done, lanes == 8 && w >= 8 ? w : w - w % lanes) << "width " << w;
                walk_pixels(Copy<uint32_t, true>(), S.data(), sw, want.data() + at, done, kw);
                ASSERT_EQ(k.u, kw.u);
                ASSERT_EQ(k.v, kw.v);
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_EQ(got[i], want[i]) << "source " << sw << "x" << sh << " width " << w << " at " << at
                                               << ": pixel " << i;
            }
        }
    }
}

namespace {

// One row of rotscale_walk<St> over a destination without alpha against
// the pixel-by-pixel walk, the destination `gap` pixels into the source's
// own buffer when `shared` (then the walk goes pixel by pixel too).
template <class St>
void check_walk(Rng &r, int sw, int sh, int w, bool shared)
{
    Surface s(sw, sh), d(w + 24, 3);
    std::vector<uint32_t> S((size_t)sw * sh);
    fill_source(S, r);
    memcpy(s.px<uint32_t>(), S.data(), S.size() * 4);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < w + 24; ++i) d.set(i, j, r.next());
    Surface &into = shared ? s : d;
    const int dx = shared ? (int)(r.next() % (uint32_t)(sw - w + 1)) : (int)(r.next() % 24);
    const int dy = shared ? (int)(r.next() % (uint32_t)sh) : 1;
    Surface want(into);
    const Samples k0 = random_run(r, sw, sh, w);
    Samples k = k0;
    walk_pixels(St(), (const uint32_t *)(shared ? want.s.data : s.s.data), sw,
                want.px<uint32_t>() + dy * want.s.width + dx, w, k);

    kvzblit::src = s.get();
    kvzblit::dst = into.get();
    dst_x = dx;
    dst_y = dy;
    blt_w = w;
    src_x = (int32_t)k0.u;
    src_y = (int32_t)k0.v;
    x_inc = (int32_t)k0.du;
    y_inc = (int32_t)k0.dv;
    rotscale_walk<St>();
    ASSERT_EQ((uint32_t)src_x, k.u);
    ASSERT_EQ((uint32_t)src_y, k.v);
    const std::vector<uint32_t> g = into.pixels(), e = want.pixels();
    for (size_t i = 0; i < g.size(); ++i)
        ASSERT_EQ(g[i], e[i]) << "source " << sw << "x" << sh << " width " << w << (shared ? " onto itself" : "")
                              << ": pixel " << i;
}

template <class St>
void walks(uint32_t seed)
{
    Rng r(seed);
    const int shapes[][2] = {{1, 1}, {5, 3}, {40, 40}, {32767, 1}, {32768, 1}, {1, 32768}};
    for (const auto &shape : shapes)
        for (int rep = 0; rep < 120; ++rep) {
            const int w = rep < 68 ? 1 + rep / 4 : 1 + (int)(r.next() % 90);
            check_walk<St>(r, shape[0], shape[1], w, false);
            if (::testing::Test::HasFatalFailure()) return;
            if (w <= shape[0]) check_walk<St>(r, shape[0], shape[1], w, true);
            if (::testing::Test::HasFatalFailure()) return;
        }
}

} // namespace

// The rotscale walk of every step with four-pixel forms, whichever path
// it takes, equals the pixel-by-pixel walk.
TEST(RotscaleRows, WalkOfEveryFourPixelStepEqualsThePixelWalk)
{
    ensure_blend_tables(32);
    blt_alpha = 77;
    FX_alpha32_tablep = FX_alpha32_table + 77 * 256;
    walks<Copy<uint32_t, true>>(3);
    walks<Alpha32<true>>(5);
    walks<Alpha32<false>>(7);
    walks<Alphachn32>(11);
    walks<GhostAlphachn32>(13);
    walks<AlphaAlphachn32>(17);
}

// Sources of more than 32768 columns or rows: a 32-bit 16.16 position
// names no pixel past 32767, yet every sample shows the pixel its position
// gives, read inside the graph (no run squeezed toward pixel 32767, none
// wrapped before the graph).  The scale, the rasteriser (turns of one
// thousandth of a degree either way) and the quarter turn of a tall
// source; the rasterised rows may differ from the straight line by the
// rounding of their corners, one pixel.
TEST(RotscaleRows, SourcesWiderThanPositionsReachShowTheirOwnPixels)
{
    set_mode(32);
    Surface g(40000, 2), dst(64, 8), tall(2, 40000);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 40000; ++i) {
            g.set(i, j, 1 + (uint32_t)i);
            tall.set(j, i, 1 + (uint32_t)i);
        }
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        dst.fill(0);
        // the graph's centre (20000, 1) placed so that the screen shows its
        // columns from 32740 on; the tall one's centre (1, 20000) turned so
        // that its rows from 32740 on run along the screen's
        __KVZBlit2D__ b = record(kind == 3 ? tall : g, dst, 20000 - 32740, 4);
        b.flags = 8;
        int tolerance = 0;
        if (kind == 0) {
            ASSERT_EQ(KVZGI2D_BlitScale(&b), 1);
        } else if (kind == 3) {
            b.angle = 90000;
            ASSERT_EQ(KVZGI2D_BlitRotate(&b), 1);
        } else {
            b.angle = kind == 1 ? 1 : 359999;
            b.size_x = b.size_y = 100;
            ASSERT_EQ(KVZGI2D_BlitRotScale(&b), 1);
            tolerance = 1;
        }
        int drawn = 0;
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 64; ++i) {
                const uint32_t v = dst.at(i, j);
                if (!v) continue;
                ++drawn;
                const int64_t off = (int64_t)v - 1 - (32740 + i);
                ASSERT_LE(off < 0 ? -off : off, tolerance) << "pixel " << i << "," << j << " shows " << v - 1;
            }
        EXPECT_GE(drawn, 64);
    }
}
