// The four-pixel forms of the 32-bit steps against their one-pixel forms,
// over every (source, destination, weight) channel triple where that is
// feasible and large random samples of whole pixels otherwise.
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <vector>

#include "blit_arithmetic.h"
#include "blit_loops.h"
#include "blit_porterduff.h"
#include "blit_test.h"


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


namespace {

// Runs one row through `row` and pixel by pixel through px<false>, with
// guard pixels on both sides that must stay as they were.
void check_row(RowsFn row, const std::vector<uint32_t> &S, const std::vector<uint32_t> &D0)
{
    const int w = (int)S.size();
    std::vector<uint32_t> got(w + 2, 0xDEADBEEFu), want(D0);
    std::copy(D0.begin(), D0.end(), got.begin() + 1);
    row(S.data(), got.data() + 1, w, 1, 0, 0);
    const kvzblit::Alphachn32 st;
    for (int i = 0; i < w; ++i) st.px<false>(S[i], &want[i]);
    ASSERT_EQ(got[0], 0xDEADBEEFu) << "wrote before the row, width " << w;
    ASSERT_EQ(got[w + 1], 0xDEADBEEFu) << "wrote past the row, width " << w;
    for (int i = 0; i < w; ++i)
        ASSERT_EQ(got[i + 1], want[i]) << std::hex << "width " << std::dec << w << " pixel " << i << std::hex
                                       << " src " << S[i] << " dst " << D0[i];
}

} // namespace

// Every row form of the alpha-channel step the processor has, against the
// one-pixel step: every (source alpha, source colour, destination colour)
// triple in rows of one alpha, then rows of every width 4..40 with mixed
// alphas (0, 255 and anything), which end in partial blocks.
TEST(Px4, AlphaChannelRowFormsEqualTheOnePixelStep)
{
    set_mode(32);
    for (const char *unit : {"sse2", "avx2"}) {
        SCOPED_TRACE(unit);
        const RowsFn row = alphachn32_rows_for(unit);
        if (!row) {
            printf("  (this processor has no %s: that form is not checked)\n", unit);
            continue;
        }
        std::vector<uint32_t> S(256), D(256);
        for (int a = 0; a < 256; ++a)
            for (int t = 0; t < 256; ++t) {
                for (uint32_t d = 0; d < 256; ++d) {
                    S[d] = (uint32_t)a << 24 | (uint32_t)t << 16 | d << 8 | ((uint32_t)t ^ d);
                    D[d] = (d * 0x9Du & 0xFFu) << 24 | d << 16 | (uint32_t)t << 8 | (255u - d);
                }
                check_row(row, S, D);
                if (HasFatalFailure()) return;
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
            if (HasFatalFailure()) return;
        }
    }
}

// The forms every blit uses are the checked ones.
TEST(Px4, RowFormsAreTheWidestThereAre)
{
    const RowsFn avx2 = alphachn32_rows_for("avx2");
    EXPECT_EQ(alphachn32_rows, avx2 ? avx2 : alphachn32_rows_for("sse2"));
    for (int b : {1, 2, 4}) {
        const RowsFn k = keyed_rows_for("avx2", b);
        EXPECT_EQ(keyed_rows[b / 2], k ? k : keyed_rows_for("sse2", b)) << b;
    }
}

namespace {

// A keyed rectangle of w x h pixels of type T through `rows` and pixel by
// pixel through Copy<T, true>::px<false>, in one buffer holding both, the
// destination `gap` pixels after the source (rows `pitch` apart; negative
// gaps put it before), with guard pixels all round.
template <class T>
void check_keyed(RowsFn rows, const std::vector<T> &buf, int src, int dst, int w, int h, int pitch)
{
    std::vector<T> got(buf), want(buf);
    rows(got.data() + src, got.data() + dst, w, h, pitch, pitch);
    const Copy<T, true> st;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) st.template px<false>(want[src + j * pitch + i], &want[dst + j * pitch + i]);
    for (size_t i = 0; i < buf.size(); ++i)
        ASSERT_EQ(got[i], want[i]) << "width " << w << " height " << h << " source at " << src << " destination at "
                                   << dst << ": pixel " << i;
}

template <class T>
void keyed_forms(uint32_t seed)
{
    const int bytes = (int)sizeof(T);
    for (const char *unit : {"sse2", "avx2"}) {
        SCOPED_TRACE(unit);
        const RowsFn rows = keyed_rows_for(unit, bytes);
        if (!rows) {
            printf("  (this processor has no %s: that form is not checked)\n", unit);
            continue;
        }
        // Every source value over every destination value class, in rows
        // of 256 (8 bits) or of every 16-bit value.
        {
            const int n = bytes == 4 ? 4096 : 1 << (8 * bytes);
            std::vector<T> b(2 * (size_t)n);
            Rng r(seed);
            for (int i = 0; i < n; ++i) {
                b[i] = bytes == 4 ? (T)(i % 3 ? r.next() : 0) : (T)i;
                b[n + i] = (T)r.next();
            }
            check_keyed(rows, b, 0, n, n, 1, 0);
            if (::testing::Test::HasFatalFailure()) return;
        }
        // Every width to three blocks and then some, every pattern of
        // transparent pixels at random, several rows; and rectangles that
        // share their memory, the destination behind the source or far
        // ahead of it (the walk hands over no other).
        Rng r(seed + 1);
        for (int w = 1; w <= 3 * 32 / bytes + 3; ++w)
            for (int rep = 0; rep < 40; ++rep) {
                const int h = 1 + rep % 3, pitch = w + 5;
                std::vector<T> b((size_t)(4 * h + 4) * pitch);
                for (auto &p : b) p = (T)(r.next() & 1 ? r.next() : 0);
                const int src = 2 * pitch, far = src + h * pitch + 1;
                check_keyed(rows, b, src, far, w, h, pitch);
                check_keyed(rows, b, far, src, w, h, pitch);
                check_keyed(rows, b, src, src - 1 - rep % 7, w, h, pitch);
                check_keyed(rows, b, src, src + pitch * (1 + rep % 2), w, 1, pitch);
                if (::testing::Test::HasFatalFailure()) return;
            }
    }
}

} // namespace

// Every vector form of the keyed copy, at every depth, against the
// one-pixel step.
TEST(Px4, KeyedCopyRowFormsEqualTheOnePixelStep)
{
    keyed_forms<uint8_t>(41);
    if (HasFatalFailure()) return;
    keyed_forms<uint16_t>(43);
    if (HasFatalFailure()) return;
    keyed_forms<uint32_t>(47);
}

namespace {

// f8 on eight pixels against f1 pixel by pixel, over pixel pairs in which
// every pair of field values appears in each of the three fields (red
// gets every pair of the low five bits, blue of the high five, green every
// pair).
template <class F8, class F1>
void every_field_pair(F8 f8, F1 f1)
{
    for (int t = 0; t < 64; ++t)
        for (int d = 0; d < 64; d += 8) {
            uint16_t Tv[8], Dv[8], got[8];
            for (int i = 0; i < 8; ++i) {
                const int di = d + i;
                Tv[i] = (uint16_t)((t & 31) << 11 | t << 5 | t >> 1);
                Dv[i] = (uint16_t)((di & 31) << 11 | di << 5 | di >> 1);
            }
            _mm_storeu_si128((__m128i *)got,
                             f8(_mm_loadu_si128((const __m128i *)Tv), _mm_loadu_si128((const __m128i *)Dv)));
            for (int i = 0; i < 8; ++i) ASSERT_EQ(got[i], f1(Tv[i], Dv[i])) << Tv[i] << " " << Dv[i];
        }
}

} // namespace

// lerp16x8 against lerp16 through the delta table it replaces, for every
// alpha and every field pair.
TEST(Px8, SixteenBitBlendEqualsTheDeltaTableForEveryAlphaAndFieldPair)
{
    build_blend_tables16();
    for (int a = 0; a < 256; ++a) {
        SCOPED_TRACE(a);
        const int16_t *T = FX_alpha16_table + a * 128 + 63;
        const __m128i a8 = _mm_set1_epi16((short)a);
        every_field_pair([a8](__m128i t, __m128i d) { return lerp16x8(t, d, a8); },
                         [T](uint16_t t, uint16_t d) { return lerp16(t, d, T); });
        if (HasFatalFailure()) return;
    }
}

// The arithmetic blends with an eight-pixel form against their tables: the
// operators for every field pair, and with global alpha for every alpha
// (the additive blend's own scheme included).
TEST(Px8, SixteenBitArithmeticEqualsItsTablesForEveryFieldPair)
{
    using namespace kvzblit::arith;
    build_blend_tables16();
    every_field_pair(op16x8<OpAdd>, op16<OpAdd>);
    every_field_pair(op16x8<OpSub>, op16<OpSub>);
    every_field_pair(op16x8<OpAvg>, op16<OpAvg>);
    for (int a = 0; a < 256; ++a) {
        SCOPED_TRACE(a);
        blt_alpha = a;
        FX_alpha16_tablep = FX_alpha16_table + a * 128 + 63;
        const Arith16Alpha<OpAdd, false> add;
        const Arith16Alpha<OpSub, false> sub;
        const Arith16Alpha<OpAvg, false> avg;
        every_field_pair([&add](__m128i s, __m128i d) { return add.px8(s, d); },
                         [&add](uint16_t s, uint16_t d) { add.px<false>(s, &d); return d; });
        every_field_pair([&sub](__m128i s, __m128i d) { return sub.px8(s, d); },
                         [&sub](uint16_t s, uint16_t d) { sub.px<false>(s, &d); return d; });
        every_field_pair([&avg](__m128i s, __m128i d) { return avg.px8(s, d); },
                         [&avg](uint16_t s, uint16_t d) { avg.px<false>(s, &d); return d; });
        if (HasFatalFailure()) return;
    }
}

namespace {

// Rows of every width 1..40 of 16-bit pixels (a fifth of the sources 0)
// through px8_row16 and pixel by pixel through px<false>.
template <class St>
void px8_rows_match(uint32_t seed)
{
    Rng r(seed);
    for (int n = 0; n < 4000; ++n) {
        const int w = 1 + n % 40;
        std::vector<uint16_t> S(w), got(w + 2, 0xBEEF), want(w);
        for (int i = 0; i < w; ++i) {
            S[i] = r.next() % 5 ? (uint16_t)r.next() : 0;
            want[i] = got[i + 1] = (uint16_t)r.next();
        }
        const St st;
        px8_row16(st, S.data(), got.data() + 1, w);
        for (int i = 0; i < w; ++i) st.template px<false>(S[i], &want[i]);
        ASSERT_EQ(got[0], 0xBEEF) << "wrote before the row, width " << w;
        ASSERT_EQ(got[w + 1], 0xBEEF) << "wrote past the row, width " << w;
        for (int i = 0; i < w; ++i)
            ASSERT_EQ(got[i + 1], want[i]) << "width " << w << " pixel " << i << " src " << S[i];
    }
}

} // namespace

// The 16-bit global-alpha steps with an eight-pixel form, keyed and not,
// over rows ending in partial blocks, at alphas from 0 to 255.
TEST(Px8, SixteenBitGlobalAlphaStepsEqualTheirOnePixelForms)
{
    set_mode(16);
    build_blend_tables16();
    for (int alpha : {0, 1, 77, 128, 200, 254, 255}) {
        SCOPED_TRACE(alpha);
        blt_alpha = alpha;
        FX_alpha16_tablep = FX_alpha16_table + alpha * 128 + 63;
        px8_rows_match<Alpha16<true>>(50 + alpha);
        px8_rows_match<Alpha16<false>>(51 + alpha);
        px8_rows_match<LogicAlpha<uint16_t, OpAnd, true>>(52 + alpha);
        px8_rows_match<LogicAlpha<uint16_t, OpOr, false>>(53 + alpha);
        px8_rows_match<LogicAlpha<uint16_t, OpXor, false>>(54 + alpha);
        px8_rows_match<arith::Arith16Alpha<arith::OpAdd, true>>(55 + alpha);
        px8_rows_match<arith::Arith16Alpha<arith::OpSub, false>>(56 + alpha);
        px8_rows_match<pd::SrcAtop<uint16_t, pd::Global>>(60 + alpha);
        px8_rows_match<pd::SrcAtop<uint16_t, pd::Plain>>(61 + alpha);
        if (alpha == 255) {
            px8_rows_match<arith::Arith16<arith::OpAdd, true>>(57);
            px8_rows_match<arith::Arith16<arith::OpAdd, false>>(58);
            px8_rows_match<arith::Arith16<arith::OpAvg, true>>(59);
        }
        if (HasFatalFailure()) return;
    }
}
