// The four-pixel forms of the 32-bit steps against their one-pixel forms,
// over every (source, destination, weight) channel triple where that is
// feasible and large random samples of whole pixels otherwise.
#include <gtest/gtest.h>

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
