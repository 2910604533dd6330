// Every step with a vector form (four or eight pixels at a time, or whole
// rows) against its one-pixel form: the list of those steps holds every
// one the members are built over, and the harness of steps_harness.h
// checks the base, arithmetic, tint and Porter-Duff steps of it (the
// other steps_*_test.cpp the rest); and the computed forms of the 16-bit
// tables against the tables for every alpha.
#include "steps_harness.h"

// The members are built over no step with a vector form that the list
// leaves out, the list names no step twice and none that no member uses.
TEST(VectorSteps, TheListHoldsEveryStepWithAVectorForm)
{
    const std::vector<std::string> listed = names_of(VectorSteps());
    const std::set<std::string> in_list(listed.begin(), listed.end());
    EXPECT_EQ(in_list.size(), listed.size()) << "a step is listed twice";
    ASSERT_FALSE(vector_steps().empty());
    std::set<std::string> noted;
    for (const char *n : vector_steps()) {
        noted.insert(n);
        EXPECT_TRUE(in_list.count(n)) << short_name(n) << " has a vector form but is not in the list";
    }
    for (const std::string &n : listed)
        EXPECT_TRUE(noted.count(n)) << short_name(n) << " is listed, but no member is built over it";
}

TEST(VectorSteps, BaseArithmeticTintAndPorterDuffFormsEqualTheirOnePixelForms)
{
    build_blend_tables16();
    build_blend_tables32();
    check_all(Join<BaseSteps, ArithSteps, TintSteps, PorterDuffSteps>());
}

// The tint's vector forms at every intensity and tint colour value, every
// channel value in all three channels, at 32 and at 16 bits (the forms
// derive a multiplier from the intensity, exact only over the distances
// checked here).
TEST(VectorSteps, TintOfEveryChannelValueTowardEveryTintValueAtEveryIntensity)
{
    build_blend_tables16();
    build_blend_tables32();
    Rng r(7);
    const auto every_byte = [&r](const auto &st, int n, uint32_t a) {
        uint32_t S[8], D[8];
        for (int c = 0; c < 256; c += n) {
            for (int i = 0; i < n; ++i) {
                S[i] = a << 24 | (uint32_t)(c + i) * 0x010101u;
                D[i] = r.next();
            }
            px4_block<false>(st, S, D, n);
            if (HasFatalFailure()) return;
        }
    };
    // every red and blue value in the low five bits of c, every green
    const auto every_field = [&r](const auto &st) {
        for (int n : units16()) {
            uint16_t S[16], D[16];
            for (int c = 0; c < 64; c += n) {
                for (int i = 0; i < n; ++i) {
                    const int ci = c + i;
                    S[i] = (uint16_t)((ci & 31) << 11 | ci << 5 | ci >> 1);
                    D[i] = (uint16_t)r.next();
                }
                px8_block(st, n, S, D);
                if (HasFatalFailure()) return;
            }
        }
    };
    for (int in = 0; in < 256; ++in) {
        SCOPED_TRACE("intensity " + std::to_string(in));
        for (int t = 0; t < 256; ++t) {
            SCOPED_TRACE("tint value " + std::to_string(t));
            apply({128, in, (uint32_t)(t << 16 | (255 - t) << 8 | (t ^ 0xA5))}, 32);
            const channel::Tint32<false> plain;
            const channel::TintAlpha32<false> faded;
            for (int n : units32<false, channel::Tint32<false>>()) {
                every_byte(plain, n, (uint32_t)t);
                every_byte(faded, n, (uint32_t)in);
                if (HasFatalFailure()) return;
            }
            if (t >= 64) continue;
            apply({128, in, (uint32_t)((t & 31) << 11 | t << 5 | t >> 1)}, 16);
            every_field(channel::Tint16<false>());
            every_field(channel::TintAlpha16<false>());
            if (HasFatalFailure()) return;
        }
    }
}

// The alpha-channel step for every (source alpha, source colour,
// destination colour) triple, in blocks of one alpha.
TEST(VectorSteps, AlphaChannelStepForEveryTriple)
{
    set_mode(32);
    const Alphachn32 st;
    for (int a = 0; a < 256; ++a)
        for (int t = 0; t < 256; ++t)
            for (int d = 0; d < 256; d += 4) {
                uint32_t S[4], D[4];
                for (int i = 0; i < 4; ++i) {
                    const uint32_t di = (uint32_t)(d + i);
                    S[i] = (uint32_t)a << 24 | (uint32_t)t << 16 | di << 8 | (uint32_t)(t ^ (int)di);
                    D[i] = (di * 0x9Du & 0xFFu) << 24 | di << 16 | (uint32_t)t << 8 | (255u - di);
                }
                px4_block<false>(st, S, D);
                if (HasFatalFailure()) return;
            }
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
TEST(VectorSteps, SixteenBitBlendEqualsTheDeltaTableForEveryAlphaAndFieldPair)
{
    build_blend_tables16();
    for (int a = 0; a < 256; ++a) {
        SCOPED_TRACE(a);
        const int16_t *T = FX_alpha16_table + a * 128 + 63;
        const __m128i a8 = weight16x8(a);
        every_field_pair([a8](__m128i t, __m128i d) { return lerp16x8(t, d, a8); },
                         [T](uint16_t t, uint16_t d) { return lerp16(t, d, T); });
        if (HasFatalFailure()) return;
    }
}

// The arithmetic blends with an eight-pixel form against their tables: the
// operators for every field pair, and with global alpha for every alpha
// (the additive blend's own scheme included).
TEST(VectorSteps, SixteenBitArithmeticEqualsItsTablesForEveryFieldPair)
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
