// The MMX fills and colour replacements against the plain ones, over
// counts that use only single pixels, only blocks, and both; where the
// plain replacement compares the whole of `from`, the MMX one its low 8 or
// 16 bits.
#include <gtest/gtest.h>

#include <vector>

#include "mmx.h"
#include "mmx_test.h"
#include "screen.h"

using namespace mmxtest;

namespace {

typedef void *(*MmxFill)(void *, uint32_t, int32_t);
typedef void (*PlainFill)(void *, uint32_t, int32_t);

TEST(MmxFills, EqualThePlainFills)
{
    struct Case {
        const char *name;
        MmxFill mmx;
        PlainFill plain;
        int bytes;
    } const cases[] = {
        {"memset8_mmx", memset8_mmx, memset8, 1},
        {"memset16_mmx", memset16_mmx, memset16, 2},
        {"memset32_mmx", memset32_mmx, memset32, 4},
        {"memset32_alphachn_unchanged_mmx", memset32_alphachn_unchanged_mmx, memset32_alphachn_unchanged, 4},
    };
    for (const Case &c : cases)
        for (int n : {0, 1, 3, 7, 8, 9, 15, 16, 17, 64, 70})
            for (uint32_t colour : {0x12345678u, 0xFF0000FFu}) {
                // exact-size runs (one pixel more for the empty run, which
                // must stay untouched)
                const size_t bytes = (size_t)(n ? n : 1) * c.bytes;
                std::vector<uint8_t> a(bytes), b(bytes);
                uint32_t seed = (uint32_t)n;
                for (size_t i = 0; i < bytes; ++i) a[i] = b[i] = (uint8_t)noise(seed);
                c.plain(a.data(), colour, n);
                EXPECT_EQ(c.mmx(b.data(), colour, n), (void *)b.data());
                ASSERT_TRUE(x87_works()) << c.name;
                EXPECT_EQ(a, b) << c.name << " count " << n;
            }
}

TEST(MmxFills, KeepAlphaFillTakesOnlyTheColoursLow24Bits)
{
    uint32_t px[9];
    for (uint32_t &p : px) p = 0x12000000u | 0x00ABCDEFu;
    memset32_alphachn_unchanged_mmx(px, 0x77102030u, 9);
    for (uint32_t p : px) EXPECT_EQ(p, 0x12102030u);
}

TEST(MmxColourReplacement, EqualsThePlainOneWithinTheDepthsRange)
{
    struct Case {
        void (*mmx)(__KVZSurface2D__ *, uint32_t, uint32_t);
        void (*plain)(__KVZSurface2D__ *, uint32_t, uint32_t);
        int bpp;
    } const cases[] = {
        {draw_pixels_8to8bits_mmx, draw_pixels_8to8bits, 8},
        {draw_pixels_16to16bits_mmx, draw_pixels_16to16bits, 16},
        {draw_pixels_32to32bits_mmx, draw_pixels_32to32bits, 32},
    };
    for (const Case &c : cases)
        for (int n : {1, 5, 7, 8, 13, 16, 17, 40}) {
            Surface a(n, 1, c.bpp);
            uint32_t seed = 5u * n;
            // few distinct values, so that many pixels match
            for (size_t i = 0; i < a.pixels.size(); ++i) a.pixels[i] = (uint8_t)(noise(seed) % 3);
            Surface b = a;
            b.s.data = b.pixels.data();
            const uint32_t from = c.bpp == 8 ? 1u : c.bpp == 16 ? 0x0101u : 0x01000201u;
            for (uint32_t f : {from, 0u}) {
                c.plain(&a.s, f, 0xFFFFFFFEu);
                c.mmx(&b.s, f, 0xFFFFFFFEu);
                ASSERT_TRUE(x87_works());
                EXPECT_EQ(a.pixels, b.pixels) << c.bpp << " bits, " << n << " pixels, from " << f;
            }
            // from == to leaves the surface as it is
            const std::vector<uint8_t> kept = b.pixels;
            c.mmx(&b.s, 2, 2);
            EXPECT_EQ(b.pixels, kept);
        }
}

TEST(MmxColourReplacement, ComparesOnlyTheLowBitsOfFrom)
{
    Surface a(9, 1, 8), b(9, 1, 16);
    for (int i = 0; i < 9; ++i) {
        a.pixels[i] = i % 2 ? 3 : 4;
        b.px<uint16_t>()[i] = i % 2 ? 3 : 4;
    }
    draw_pixels_8to8bits(&a.s, 0x103, 7);
    EXPECT_EQ(a.pixels[1], 3);  // the plain one replaces nothing
    draw_pixels_8to8bits_mmx(&a.s, 0x103, 7);
    draw_pixels_16to16bits_mmx(&b.s, 0x10003, 0x12345);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(a.pixels[i], i % 2 ? 7 : 4);
        EXPECT_EQ(b.px<uint16_t>()[i], i % 2 ? 0x2345 : 4);
    }
    // a surface of another depth, or none, is left alone
    draw_pixels_16to16bits_mmx(&a.s, 7, 1);
    EXPECT_EQ(a.pixels[1], 7);
    draw_pixels_32to32bits_mmx(nullptr, 0, 1);
}

} // namespace
