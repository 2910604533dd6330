// The four-pixel forms of the 32-bit steps against their one-pixel forms,
// over every (source, destination, weight) channel triple where that is
// feasible and large random samples of whole pixels otherwise.
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <vector>

#include "blit_loops.h"
#include "blit_test.h"

#if defined(__SSE2__)

using namespace blittest;
using namespace kvzblit;

namespace {

// Runs the block S[0..3], D[0..3] through the step's px4 (honouring keeps4)
// and each pixel through px<false>; returns the first differing lane or -1.
template <class St>
int px4_differs(const St &st, const uint32_t S[4], const uint32_t D[4], uint32_t got[4], uint32_t want[4])
{
    const __m128i s = _mm_loadu_si128((const __m128i *)S);
    __m128i v = st.keeps4(s) ? _mm_loadu_si128((const __m128i *)D) : st.px4(s, D);
    _mm_storeu_si128((__m128i *)got, v);
    for (int i = 0; i < 4; ++i) {
        want[i] = D[i];
        st.template px<false>(S[i], want + i);
    }
    for (int i = 0; i < 4; ++i)
        if (got[i] != want[i]) return i;
    return -1;
}

// Random blocks whose alphas mix 0, 255 and anything, destinations with
// any alpha byte.
template <class St>
void random_blocks(const St &st, uint32_t seed, int n)
{
    Rng r(seed);
    for (int b = 0; b < n; ++b) {
        uint32_t S[4], D[4], got[4], want[4];
        const uint32_t shape = r.next();
        for (int i = 0; i < 4; ++i) {
            uint32_t v = r.next();
            switch ((shape >> (2 * i)) & 3) {
            case 0: v &= 0x00FFFFFFu; break;
            case 1: v |= 0xFF000000u; break;
            default: break;
            }
            S[i] = v;
            D[i] = r.next();
        }
        const int lane = px4_differs(st, S, D, got, want);
        ASSERT_EQ(lane, -1) << std::hex << "src " << S[lane] << " dst " << D[lane] << " got " << got[lane]
                            << " want " << want[lane];
    }
}

}  // namespace

// lerp32x4 is lerp32 for every colour pair and every weight 0..256.
TEST(Px4, BlendOfFourEqualsTheOnePixelBlendForEveryTriple)
{
    for (int k = 0; k <= 256; ++k)
        for (int t = 0; t < 256; ++t)
            for (int d = 0; d < 256; d += 4) {
                uint32_t T[4], Dv[4], got[4];
                for (int i = 0; i < 4; ++i) {
                    const uint32_t di = (uint32_t)(d + i);
                    // every pair appears in red, and swapped in green
                    T[i] = 0x5A000000u | (uint32_t)t << 16 | di << 8 | (uint32_t)(t ^ (int)di);
                    Dv[i] = 0xA5000000u | di << 16 | (uint32_t)t << 8 | (255u - di);
                }
                const __m128i v = lerp32x4(_mm_loadu_si128((const __m128i *)T),
                                           _mm_loadu_si128((const __m128i *)Dv), _mm_set1_epi32(k));
                _mm_storeu_si128((__m128i *)got, v);
                for (int i = 0; i < 4; ++i)
                    ASSERT_EQ(got[i], lerp32(T[i], Dv[i], k)) << k << " " << t << " " << d + i;
            }
}

// The alpha-channel step for every (source alpha, source colour,
// destination colour) triple, whole blocks of one alpha, then mixed blocks.
TEST(Px4, AlphaChannelStepForEveryTriple)
{
    set_mode(32);
    const Alphachn32 st;
    for (int a = 0; a < 256; ++a)
        for (int t = 0; t < 256; ++t)
            for (int d = 0; d < 256; d += 4) {
                uint32_t S[4], D[4], got[4], want[4];
                for (int i = 0; i < 4; ++i) {
                    const uint32_t di = (uint32_t)(d + i);
                    S[i] = (uint32_t)a << 24 | (uint32_t)t << 16 | di << 8 | (uint32_t)(t ^ (int)di);
                    D[i] = (di * 0x9Du & 0xFFu) << 24 | di << 16 | (uint32_t)t << 8 | (255u - di);
                }
                const int lane = px4_differs(st, S, D, got, want);
                ASSERT_EQ(lane, -1) << a << " " << t << " " << d + lane;
            }
    random_blocks(st, 7, 1 << 20);
}

// The keyed copy for every pattern of transparent (0) lanes in a block,
// over random colours.
TEST(Px4, KeyedCopyForEveryPatternOfTransparentLanes)
{
    const Copy<uint32_t, true> st;
    Rng r(31);
    for (int n = 0; n < 1 << 16; ++n) {
        uint32_t S[4], D[4], got[4], want[4];
        for (int i = 0; i < 4; ++i) {
            S[i] = (n >> i) & 1 ? 0u : (r.next() | 1u);
            D[i] = r.next();
        }
        const int lane = px4_differs(st, S, D, got, want);
        ASSERT_EQ(lane, -1) << std::hex << "src " << S[lane] << " dst " << D[lane];
    }
}

// The other steps with a four-pixel form, over random blocks at several
// global alphas.
TEST(Px4, GlobalAlphaAndGhostStepsOnRandomBlocks)
{
    set_mode(32);
    random_blocks(GhostAlphachn32(), 11, 1 << 18);
    for (int alpha : {1, 90, 128, 200, 254}) {
        blt_alpha = alpha;
        FX_alpha32_tablep = FX_alpha32_table + alpha * 256;
        random_blocks(Alpha32<true>(), 13 + alpha, 1 << 16);
        random_blocks(Alpha32<false>(), 17 + alpha, 1 << 16);
        random_blocks(AlphaAlphachn32(), 19 + alpha, 1 << 16);
    }
}

#endif

#if defined(__SSE2__)
namespace {

// Runs one row through `row` and pixel by pixel through px<false>, with
// guard pixels on both sides that must stay as they were.
void check_row(AlphachnRowFn row, const std::vector<uint32_t> &S, const std::vector<uint32_t> &D0)
{
    const int w = (int)S.size();
    std::vector<uint32_t> got(w + 2, 0xDEADBEEFu), want(D0);
    std::copy(D0.begin(), D0.end(), got.begin() + 1);
    row(S.data(), got.data() + 1, w);
    const kvzblit::Alphachn32 st;
    for (int i = 0; i < w; ++i) st.px<false>(S[i], &want[i]);
    ASSERT_EQ(got[0], 0xDEADBEEFu) << "wrote before the row, width " << w;
    ASSERT_EQ(got[w + 1], 0xDEADBEEFu) << "wrote past the row, width " << w;
    for (int i = 0; i < w; ++i)
        ASSERT_EQ(got[i + 1], want[i]) << std::hex << "width " << std::dec << w << " pixel " << i << std::hex
                                       << " src " << S[i] << " dst " << D0[i];
}

// A row form of the alpha-channel step against the one-pixel step: every
// (source alpha, source colour, destination colour) triple in rows of one
// alpha, then rows of every width 4..40 with mixed alphas (0, 255 and
// anything), which end in partial blocks.
void check_row_form(AlphachnRowFn row)
{
    set_mode(32);
    std::vector<uint32_t> S(256), D(256);
    for (int a = 0; a < 256; ++a)
        for (int t = 0; t < 256; ++t) {
            for (uint32_t d = 0; d < 256; ++d) {
                S[d] = (uint32_t)a << 24 | (uint32_t)t << 16 | d << 8 | ((uint32_t)t ^ d);
                D[d] = (d * 0x9Du & 0xFFu) << 24 | d << 16 | (uint32_t)t << 8 | (255u - d);
            }
            check_row(row, S, D);
            if (::testing::Test::HasFatalFailure()) return;
        }
    Rng r(23);
    for (int n = 0; n < 20000; ++n) {
        const int w = 4 + n % 37;
        std::vector<uint32_t> Sr(w), Dr(w);
        for (int i = 0; i < w; ++i) {
            uint32_t v = r.next();
            const uint32_t shape = r.next() & 3;
            if (shape == 0) v &= 0x00FFFFFFu;
            else if (shape == 1) v |= 0xFF000000u;
            Sr[i] = v;
            Dr[i] = r.next();
        }
        check_row(row, Sr, Dr);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

} // namespace

TEST(Px4, AlphaChannelSse2RowEqualsTheOnePixelStep)
{
    check_row_form(alphachn32_row_for("sse2"));
}

TEST(Px4, AlphaChannelAvx2RowEqualsTheOnePixelStep)
{
    const AlphachnRowFn row = alphachn32_row_for("avx2");
    if (!row)
        GTEST_SKIP() << "this processor has no AVX2, so the AVX2 row form cannot run here; its blits take "
                        "the SSE2 form, checked by AlphaChannelSse2RowEqualsTheOnePixelStep";
    check_row_form(row);
}

// The form every blit uses is one of the checked ones.
TEST(Px4, AlphaChannelRowIsTheWidestFormThereIs)
{
    const AlphachnRowFn avx2 = alphachn32_row_for("avx2");
    EXPECT_EQ(alphachn32_row, avx2 ? avx2 : alphachn32_row_for("sse2"));
}
#endif
