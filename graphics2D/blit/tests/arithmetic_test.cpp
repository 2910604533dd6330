// The arithmetic blend modes (additive, subtractive, multiply, average,
// screen) in 16 and 32 bits: worked values through the four entry points,
// every member against a reference written from the pixel formulas (no
// blend tables) through each walk, the blend tables entry by entry, and
// the operators of four pixels for every channel pair (steps_test.cpp
// checks the steps' vector forms).
#include <gtest/gtest.h>

#include <algorithm>

#include "blit_arithmetic.h"
#include "blit_test.h"

using namespace blittest;

namespace {

// each_member and the ghost test count from ADD up to SCR, so the five modes have to be
// consecutive in this order; the same numbers pick the table row in member.
enum { ADD = kvzblit::fx_additiveblend, SUB = kvzblit::fx_subtractiveblend,
    MUL = kvzblit::fx_multiplyblend, AVG = kvzblit::fx_averageblend, SCR = kvzblit::fx_screenblend };
// Op numbers as kvz_blit_tables holds them in ti.op. blit_with in blit_test.cpp counts differently
// (1 is tile, 2 scale, 3 rotscale), so the two numberings must not be mixed.
enum { DRAW = 0, SCALE = 1, ROTSCALE = 2, TILE = 3 };

// ------------------------------------------------------------------
// Reference
// ------------------------------------------------------------------

// One channel of the plain blend; n is the full scale (31, 63 or 255).
int plain(int fx, int s, int d, int n)
{
    // Every division here acts on non-negative values and so rounds down. For the 8-bit channels
    // 100 and 200, ADD gives 255, SUB 300 - 255 = 45, MUL 20000 / 255 = 78 and AVG 150.
    switch (fx) {
    case ADD: return std::min(s + d, n);
    case SUB: return std::max(s + d - n, 0);
    case MUL: return s * d / n;
    case AVG: return (s + d) / 2;
    // SCR. For 100 and 200 in 8 bits, 155 * 55 / 255 = 33 and 255 - 33 = 222. The shift divides by
    // n + 1, so in 16 bits black on black does not stay black: 31 - (961 >> 5) = 1.
    default:
        // 16 bits divide the complements' product by 32 and 64
        return n == 255 ? 255 - (255 - s) * (255 - d) / 255 : n - (((n - s) * (n - d)) >> (n == 31 ? 5 : 6));
    }
}

// Rounds down where the built-in division rounds toward zero: -19840 gives -78, not -77. Falling
// channels in ref32 depend on this, as their difference times the weight is negative.
int floor256(int x) { return x >= 0 ? x / 256 : -((-x + 255) / 256); }

// One 32-bit pixel: keyed skips the source word 0, alpha is the global
// alpha, chn a source with alpha channel, ad a destination with one.
uint32_t ref32(int fx, bool keyed, int alpha, bool chn, bool ad, uint32_t s, uint32_t d)
{
    // 256 is kept apart from 255 because it bypasses the mixing below; with 255 a rising channel
    // stops one short of the blend.
    int w = 256;  // weight; 256: the blend itself
    if (chn) {
        const int sa = (int)(s >> 24);
        // The two alphas multiply, rounded down: 128 with a source alpha of 255 weighs 128, while
        // 1 with 200 weighs 0.
        w = alpha < 255 ? alpha * sa / 255 : sa;
        // Both cases return d whole, so its alpha byte survives even where ad is false. A global
        // alpha of 0 without a source channel behaves differently: it still writes the pixel and
        // clears that byte.
        if (w == 0 || (ad && (d >> 24) == 0)) return d;
        // Without destination alpha, full weight becomes the exact blend. With it 255 stays a
        // weight: ADD of 255 onto 0 gives 255 * 255 / 256 = 254.
        if (!ad && w == 255) w = 256;
    } else {
        // The whole word is compared, so 0xFF000000, black with an alpha byte, is not the key and
        // gets blended.
        if (keyed && s == 0) return d;
        if (alpha < 255) w = alpha;
    }
    // Without destination alpha a written pixel loses its top byte. An old value of 77 there
    // turning into 0 is how the cases tell a combined key from a skipped one.
    uint32_t out = ad ? d & 0xFF000000u : 0;
    for (int sh = 0; sh < 24; sh += 8) {
        const int sc = (int)(s >> sh) & 255, dc = (int)(d >> sh) & 255;
        const int t = plain(fx, sc, dc, 255);
        // ADD of 100 onto 200 at weight 128 has t = 255 and gives 200 + 27 = 227; SUB of the same
        // pair has t = 45 and gives 200 - 78 = 122.
        out |= (uint32_t)(w == 256 ? t : dc + floor256((t - dc) * w)) << sh;
    }
    return out;
}

// One RGB565 pixel.
uint32_t ref16(int fx, bool keyed, int alpha, uint32_t s, uint32_t d)
{
    // A zero source is not neutral in every mode: without the key, MUL would turn the pixel black
    // and SCR would raise black by one step.
    if (keyed && s == 0) return d;
    static const int shift[3] = {11, 5, 0}, bits[3] = {5, 6, 5};
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        const int n = (1 << bits[i]) - 1;
        const int sc = (int)(s >> shift[i]) & n, dc = (int)(d >> shift[i]) & n;
        int c = plain(fx, sc, dc, n);
        if (alpha < 255) {
            if (fx == ADD) {
                // widened to 8 bits by a plain shift, saturated at 255
                const int e = 8 - bits[i], s8 = sc << e, d8 = dc << e, t = std::min(s8 + d8, 255);
                // d8 never exceeds t, so there is nothing negative to round. 10 onto 10 in five
                // bits at alpha 128 widens to 80 and 80: t = 160, 80 + 40 = 120, and 120 >> 3 =
                // 15.
                c = (d8 + (t - d8) * alpha / 256) >> e;
            } else {
                // SUB of 5 onto 20 at alpha 128 has c = 0 and 128 * -20 / 255 = -10, which leaves
                // 10. Rounding down would leave 9, so floor256 does not belong here.
                c = dc + alpha * (c - dc) / 255;  // toward zero
            }
        }
        out |= (uint32_t)c << shift[i];
    }
    return out;
}

// Source words with keys, opaque and transparent alphas mixed in.
uint32_t random_word(Rng &r, int bpp)
{
    const uint32_t v = r.next();
    // About one word in six becomes the key, which evenly random 16-bit words would hardly ever
    // hit.
    if (bpp == 16) return v % 6 == 0 ? 0 : (v >> 8) & 0xFFFF;
    return mixed_word32(v);
}

// ------------------------------------------------------------------
// Worked values through the four entry points
// ------------------------------------------------------------------

struct Case {
    // Filled by position, so the order of the members is part of every table below. flags 0
    // selects the key column and 8 the no-key column; s and d are raw words of the depth in bpp.
    int bpp, fx, flags, alpha;
    bool chn, ad;
    uint32_t s, d, want;
    uint64_t want_rows = kAsDraw;  // scale and rotscale, where they differ
};

// Holds one case against the reference and then against the library, so a mistyped expectation
// shows up as a reference failure. want is what draw and tile must give; want_rows replaces it for
// scale and rotscale and is not compared with the reference.
void run(const Case &c)
{
    // The worked values are the formulas' too.
    const bool keyed = c.flags == 0 || c.fx == ADD;
    // ADD counts as keyed even with flags 8, since want describes draw, which skips the key there
    // too. ref32 disregards keyed for a source with alpha.
    const uint32_t r = c.bpp == 16 ? ref16(c.fx, keyed, c.alpha, c.s, c.d)
                                   : ref32(c.fx, keyed, c.alpha, c.chn, c.ad, c.s, c.d);
    EXPECT_EQ(r, c.want) << "reference, fx " << c.fx << std::hex << " s " << c.s << " d " << c.d;
    expect_each_entry({c.bpp, c.fx, c.flags, c.alpha, c.chn, c.ad, c.s, c.d}, {c.want, c.want_rows});
}

const uint32_t W = 0x00FFFFFFu;  // white, alpha byte 0

}  // namespace

// Green 32 onto 32 at alpha 128 pins the order of saturating and weighting: 128 + 128 is cut to
// 255 first, 128 + 63 = 191, and 191 >> 2 = 47. Weighting the uncut sum would give 48.
TEST(AdditiveBlend, SaturatesEachChannelAndKeepsTheKeyInBothColumns)
{
    // The columns are depth, mode, flags, global alpha, source alpha channel, destination alpha
    // channel, s, d, want and, in the two rows with the key under flags 8, want_rows.
    const Case cases[] = {
        {16, ADD, 0, 255, false, false, 0x8410, 0x8410, 0xFFFF},
        {16, ADD, 8, 255, false, false, 0x0841, 0x0841, 0x1082},
        {16, ADD, 0, 255, false, false, 0x001F, 0x07E0, 0x07FF},
        {16, ADD, 8, 255, false, false, rgb565(15, 31, 16), rgb565(16, 32, 15), rgb565(31, 63, 31)},
        {16, ADD, 8, 255, false, false, 0, 0x1234, 0x1234},
        {16, ADD, 0, 128, false, false, rgb565(10, 40, 0), rgb565(10, 40, 0), rgb565(15, 51, 0)},
        {16, ADD, 8, 254, false, false, rgb565(31, 0, 0), 0, rgb565(30, 0, 0)},
        {16, ADD, 0, 128, false, false, rgb565(1, 32, 0), rgb565(31, 32, 0), rgb565(31, 47, 0)},
        {16, ADD, 8, 0, false, false, 0xFFFF, 0x1234, 0x1234},
        {32, ADD, 0, 255, false, false, argb(0, 200, 55, 1), argb(9, 100, 200, 0), argb(0, 255, 255, 1)},
        {32, ADD, 0, 128, false, false, argb(0, 100, 0, 0), argb(0, 200, 0, 0), argb(0, 227, 0, 0)},
        {32, ADD, 0, 254, false, false, W, 0, argb(0, 253, 253, 253)},
        {32, ADD, 8, 128, false, false, W, 0, argb(0, 127, 127, 127)},
        // the key in the no-key column: draw and tile leave the pixel, alpha
        // byte included; scale and rotscale combine it
        {32, ADD, 8, 255, false, false, 0, argb(77, 1, 2, 3), argb(77, 1, 2, 3), argb(0, 1, 2, 3)},
        {32, ADD, 8, 100, false, false, 0, argb(77, 1, 2, 3), argb(77, 1, 2, 3), argb(0, 1, 2, 3)},
        {32, ADD, 0, 255, false, false, 0, argb(77, 1, 2, 3), argb(77, 1, 2, 3)},
        {32, ADD, 0, 255, false, false, 0xFF000000u, argb(77, 1, 2, 3), argb(0, 1, 2, 3)},
        {32, ADD, 0, 255, false, true, argb(0, 10, 20, 30), argb(0, 1, 2, 3), argb(0, 11, 22, 33)},
        {32, ADD, 8, 100, false, true, argb(200, 250, 1, 0), argb(66, 10, 2, 0), argb(66, 105, 2, 0)},
        {32, ADD, 8, 0, false, false, argb(0, 1, 1, 1), argb(77, 1, 2, 3), argb(0, 1, 2, 3)},
        // per-pixel alpha: 255 is the sum without destination alpha, one
        // short of it with
        {32, ADD, 0, 255, true, true, argb(255, 255, 0, 0), argb(9, 0, 0, 0), argb(9, 254, 0, 0)},
        {32, ADD, 8, 255, true, false, argb(255, 255, 0, 0), argb(9, 0, 0, 0), argb(0, 255, 0, 0)},
        {32, ADD, 0, 128, true, false, argb(255, 255, 255, 255), argb(9, 0, 0, 0), argb(0, 127, 127, 127)},
        {32, ADD, 0, 1, true, false, argb(200, 255, 255, 255), argb(9, 1, 2, 3), argb(9, 1, 2, 3)},
        {32, ADD, 0, 255, true, true, argb(0, 255, 255, 255), argb(9, 1, 2, 3), argb(9, 1, 2, 3)},
        {32, ADD, 0, 255, true, true, argb(255, 255, 255, 255), argb(0, 1, 2, 3), argb(0, 1, 2, 3)},
        {32, ADD, 0, 255, true, false, argb(0, 255, 255, 255), argb(9, 1, 2, 3), argb(9, 1, 2, 3)},
    };
    for (const Case &c : cases) run(c);
}

// A difference of -1 shows the two roundings: in 16 bits 254 * -1 / 255 is 0 and keeps 10, while
// in 32 bits -1 / 256 rounds down to -1 and takes 100 to 99 even at alpha 1.
TEST(SubtractiveBlend, ClampsAtZeroWithDepthDependentRounding)
{
    // The two rows of 100 onto 200 with source alpha 255 both end at 45, with or without
    // destination alpha: -155 * 255 / 256 = -154.4 rounds down to -155, so weight 255 falls the
    // full way.
    const Case cases[] = {
        {32, SUB, 0, 128, false, false, argb(0, 100, 0, 0), argb(0, 200, 0, 0), argb(0, 122, 0, 0)},
        {16, SUB, 0, 128, false, false, rgb565(5, 0, 0), rgb565(20, 0, 0), rgb565(10, 0, 0)},
        // thresholds: sums at full scale give 0, one above give 1
        {16, SUB, 8, 255, false, false, rgb565(16, 32, 16), rgb565(15, 31, 15), 0},
        {16, SUB, 8, 255, false, false, rgb565(16, 32, 16), rgb565(16, 32, 16), rgb565(1, 1, 1)},
        {32, SUB, 8, 255, false, false, argb(0, 128, 128, 128), argb(0, 127, 128, 200), argb(0, 0, 1, 73)},
        {16, SUB, 0, 255, false, false, 0xFFFF, 0x1234, 0x1234},
        {32, SUB, 0, 77, false, true, W, argb(5, 1, 2, 3), argb(5, 1, 2, 3)},
        {32, SUB, 0, 255, false, false, argb(0, 1, 2, 3), argb(9, 0, 0, 0), 0},
        {32, SUB, 8, 255, false, false, 0, argb(77, 10, 20, 30), 0},
        {32, SUB, 0, 255, false, false, 0, argb(77, 10, 20, 30), argb(77, 10, 20, 30)},
        {32, SUB, 0, 255, false, false, 0xFF000000u, argb(77, 10, 20, 30), 0},
        {16, SUB, 0, 255, false, false, 0, 0x1234, 0x1234},
        {16, SUB, 8, 255, false, false, 0, 0x1234, 0},
        // one step short: kept by the 16-bit truncation, taken by the
        // 32-bit floor
        {32, SUB, 0, 1, false, false, argb(0, 254, 255, 255), argb(0, 100, 9, 9), argb(0, 99, 9, 9)},
        {16, SUB, 0, 254, false, false, rgb565(30, 63, 31), rgb565(10, 5, 5), rgb565(10, 5, 5)},
        {16, SUB, 8, 0, false, false, 0, 0x1234, 0x1234},
        {32, SUB, 0, 255, true, true, argb(255, 100, 0, 0), argb(9, 200, 0, 0), argb(9, 45, 0, 0)},
        {32, SUB, 0, 255, true, false, argb(255, 100, 0, 0), argb(9, 200, 0, 0), argb(0, 45, 0, 0)},
        {32, SUB, 0, 255, true, false, argb(128, 0, 0, 0), argb(9, 201, 0, 0), argb(0, 100, 0, 0)},
        {32, SUB, 0, 255, true, true, argb(128, 0, 0, 0), argb(0, 201, 0, 0), argb(0, 201, 0, 0)},
    };
    for (const Case &c : cases) run(c);
}

// MUL never raises a channel, so weighting can only lower it: 100 onto 200 at alpha 100 heads for
// 78, and -122 * 100 / 256 = -47.7 rounds down to -48, giving 152.
TEST(MultiplyBlend, TruncatesTheProduct)
{
    // The 16-bit row at alpha 128 truncates instead: red is 20 - 7 = 13 and green 50 - 9 = 41,
    // where rounding down would give 12 and 40.
    const Case cases[] = {
        {32, MUL, 0, 255, false, false, argb(0, 100, 0, 0), argb(0, 200, 0, 0), argb(0, 78, 0, 0)},
        {32, MUL, 0, 100, false, false, argb(0, 100, 0, 0), argb(0, 200, 0, 0), argb(0, 152, 0, 0)},
        {16, MUL, 0, 255, false, false, rgb565(10, 40, 0), rgb565(20, 50, 0), rgb565(6, 31, 0)},
        {16, MUL, 8, 128, false, false, rgb565(10, 40, 0), rgb565(20, 50, 0), rgb565(13, 41, 0)},
        {16, MUL, 0, 255, false, false, rgb565(16, 62, 30), rgb565(16, 1, 1), rgb565(8, 0, 0)},
        {32, MUL, 0, 255, false, false, argb(0, 128, 254, 0), argb(0, 128, 1, 0), argb(0, 64, 0, 0)},
        {16, MUL, 0, 255, false, false, 0x1234, 0xFFFF, 0x1234},
        {16, MUL, 0, 255, false, false, 0xFFFF, 0x1234, 0x1234},
        // white with alpha byte 0 is not the key
        {32, MUL, 0, 255, false, false, W, argb(77, 1, 2, 3), argb(0, 1, 2, 3)},
        {32, MUL, 0, 255, false, false, 0xFF000000u, argb(77, 1, 2, 3), 0},
        {32, MUL, 8, 255, false, true, 0, argb(77, 1, 2, 3), argb(77, 0, 0, 0)},
        {32, MUL, 0, 1, false, false, argb(0, 254, 255, 255), argb(0, 255, 9, 9), argb(0, 254, 9, 9)},
        {16, MUL, 0, 254, false, false, rgb565(30, 63, 31), rgb565(31, 5, 5), rgb565(31, 5, 5)},
        {32, MUL, 8, 0, false, false, argb(0, 0, 0, 0), argb(77, 1, 2, 3), argb(0, 1, 2, 3)},
        {32, MUL, 0, 255, true, true, argb(255, 100, 0, 0), argb(5, 200, 0, 0), argb(5, 78, 0, 0)},
        {32, MUL, 0, 128, true, true, argb(255, 0, 0, 0), argb(5, 200, 0, 0), argb(5, 100, 0, 0)},
        {32, MUL, 0, 1, true, false, argb(200, 0, 0, 0), argb(5, 200, 0, 0), argb(5, 200, 0, 0)},
    };
    for (const Case &c : cases) run(c);
}

// The mean can move a channel either way, so one pixel can show both roundings. With source alpha
// 255 over destination alpha, red rises from 0 to 127 * 255 / 256 = 126, one short, while green
// falls from 255 to exactly 127.
TEST(AverageBlend, RoundsTheMeanDown)
{
    // White on black at full alpha is 15, 31, 15, or 0x7BEF. At alpha 128 these become 15 * 128 /
    // 255 = 7 and 31 * 128 / 255 = 15, which pack to 0x39E7.
    const Case cases[] = {
        {16, AVG, 8, 255, false, false, 0x0001, 0x0000, 0x0000},
        {16, AVG, 8, 255, false, false, 0xFFFF, 0x0000, 0x7BEF},
        {16, AVG, 8, 255, false, false, rgb565(31, 0, 31), rgb565(1, 63, 0), rgb565(16, 31, 15)},
        {32, AVG, 0, 255, false, false, argb(0, 255, 0, 0), argb(0, 254, 0, 0), argb(0, 254, 0, 0)},
        {16, AVG, 8, 255, false, false, 0, 0xFFFF, 0x7BEF},
        {16, AVG, 0, 255, false, false, 0, 0xFFFF, 0xFFFF},
        {32, AVG, 8, 255, false, false, 0, argb(0, 255, 101, 3), argb(0, 127, 50, 1)},
        {32, AVG, 0, 255, false, false, 0xFF000000u, argb(0, 200, 0, 0), argb(0, 100, 0, 0)},
        {32, AVG, 0, 255, false, false, argb(255, 255, 255, 255), argb(128, 0, 0, 0), argb(0, 127, 127, 127)},
        {32, AVG, 0, 255, false, true, argb(255, 255, 255, 255), argb(128, 0, 0, 0), argb(128, 127, 127, 127)},
        {16, AVG, 8, 128, false, false, 0xFFFF, 0x0000, 0x39E7},
        {16, AVG, 8, 128, false, false, 0x0000, 0xFFFF, 0xBDF7},
        {16, AVG, 0, 128, false, false, 0x0000, 0xFFFF, 0xFFFF},
        {16, AVG, 8, 1, false, false, 0xFFFF, 0x0000, 0x0000},
        {32, AVG, 8, 1, false, false, argb(0, 0, 255, 0), argb(0, 255, 0, 0), argb(0, 254, 0, 0)},
        {32, AVG, 8, 254, false, false, argb(0, 0, 255, 0), argb(0, 255, 0, 0), argb(0, 128, 126, 0)},
        {32, AVG, 8, 0, false, false, argb(0, 0, 255, 0), argb(7, 255, 0, 0), argb(0, 255, 0, 0)},
        {32, AVG, 0, 255, true, false, argb(255, 255, 0, 0), argb(9, 0, 255, 0), argb(0, 127, 127, 0)},
        {32, AVG, 0, 255, true, true, argb(255, 255, 0, 0), argb(9, 0, 255, 0), argb(9, 126, 127, 0)},
        {32, AVG, 0, 128, true, false, argb(255, 255, 0, 0), argb(9, 0, 0, 0), argb(0, 63, 0, 0)},
        {32, AVG, 0, 128, true, false, argb(1, 255, 0, 0), argb(9, 0, 0, 0), argb(9, 0, 0, 0)},
        {32, AVG, 0, 255, true, true, argb(255, 255, 0, 0), argb(0, 0, 255, 0), argb(0, 0, 255, 0)},
    };
    for (const Case &c : cases) run(c);
}

// The blend is taken first and weighted afterwards, so the one step that black gains in 16 bits is
// lost again at alpha 128: 1 * 128 / 255 = 0.
TEST(ScreenBlend, LightensWithTheSixteenBitDivisors)
{
    // The small alphas straddle the first visible step. White on black at alpha 8 gives green 63 *
    // 8 / 255 = 1 but red 31 * 8 / 255 = 0; at alpha 9 red is 279 / 255 = 1.
    const Case cases[] = {
        {32, SCR, 0, 255, false, false, argb(0, 100, 0, 0), argb(0, 200, 0, 0), argb(0, 222, 0, 0)},
        {32, SCR, 0, 100, false, false, argb(0, 100, 0, 0), argb(0, 200, 0, 0), argb(0, 208, 0, 0)},
        // black blue on black blue still rises by one step
        {16, SCR, 0, 255, false, false, rgb565(10, 40, 0), rgb565(20, 50, 0), rgb565(24, 59, 1)},
        {16, SCR, 0, 128, false, false, rgb565(10, 40, 0), rgb565(20, 50, 0), rgb565(22, 54, 0)},
        {16, SCR, 8, 255, false, false, 0, 0, 0x0821},
        {16, SCR, 8, 255, false, false, 0, 0xFFFF, 0xFFFF},
        {16, SCR, 0, 255, false, false, 0, 0, 0},
        {16, SCR, 8, 128, false, false, 0, 0, 0},
        {16, SCR, 0, 255, false, false, 0x8410, 0x8410, rgb565(24, 48, 24)},
        {32, SCR, 0, 255, false, false, argb(0, 128, 0, 0), argb(0, 128, 7, 0), argb(0, 192, 7, 0)},
        {32, SCR, 0, 255, false, false, 0xFF000000u, argb(77, 1, 2, 3), argb(0, 1, 2, 3)},
        {32, SCR, 0, 255, false, false, W, argb(77, 1, 2, 3), W},
        // small alphas move nothing
        {16, SCR, 8, 4, false, false, 0xFFFF, 0, 0},
        {16, SCR, 8, 8, false, false, 0xFFFF, 0, rgb565(0, 1, 0)},
        {16, SCR, 8, 9, false, false, 0xFFFF, 0, rgb565(1, 2, 1)},
        {32, SCR, 8, 1, false, false, W, 0, 0},
        {32, SCR, 8, 2, false, false, argb(0, 128, 127, 0), 0, argb(0, 1, 0, 0)},
        {32, SCR, 8, 254, false, false, W, 0, argb(0, 253, 253, 253)},
        {16, SCR, 8, 254, false, false, 0xFFFF, 0, rgb565(30, 62, 30)},
        {32, SCR, 0, 255, true, false, argb(255, 255, 255, 255), argb(9, 0, 0, 0), W},
        {32, SCR, 0, 255, true, true, argb(255, 255, 255, 255), argb(9, 0, 0, 0), argb(9, 254, 254, 254)},
        {32, SCR, 0, 128, true, false, argb(255, 255, 255, 255), argb(9, 0, 0, 0), argb(0, 127, 127, 127)},
        {32, SCR, 0, 254, true, false, argb(1, 255, 255, 255), argb(9, 0, 0, 0), argb(9, 0, 0, 0)},
        {32, SCR, 0, 255, false, true, argb(255, 10, 0, 0), argb(0, 10, 0, 0), argb(0, 20, 0, 0)},
    };
    for (const Case &c : cases) run(c);
}

// Flag 4 has to give the same pixel whatever the mode, and 8-bit surfaces have to be refused. Both
// helpers call set_mode themselves, so neither relies on the depth the other leaves behind.
TEST(ArithmeticBlends, GhostFlagsDrawThePlainGhostAndEightBitsRefuse)
{
    for (int fx = ADD; fx <= SCR; ++fx) {
        expect_plain_ghost(fx);
        expect_refused_in_8_bits(fx);
    }
}

// ------------------------------------------------------------------
// Every member through its walk against the reference
// ------------------------------------------------------------------

namespace {

// Selects one member within a mode's row. Where cls has no global alpha, alpha must be 255,
// because the reference takes any smaller value as a weight.
struct Variant {
    int cls;    // 0 plain, 1 global alpha, 2 alpha channel, 3 both
    int col;    // 0 key, 2 no key
    int alpha;
};

// Alpha 1 is the smallest weight that is not 0. Combined with a source alpha it is 1 * sa / 255,
// which is 0 for every sa below 255, so those pixels must stay untouched. Classes 2 and 3 use
// column 0 only, as the reference has no key rule for them.
const Variant kVariants[] = {
    {0, 0, 255}, {0, 2, 255}, {1, 0, 77}, {1, 2, 254}, {1, 2, 1},
    {2, 0, 255}, {3, 0, 200}, {3, 0, 1},
};

// Tells whether the member skips the source word 0. The walk matters only in ADD's no-key column,
// which is why op is passed along with the mode.
bool keyed(int op, int fx, const Variant &v)
{
    return v.cls < 2 && (v.col == 0 || (fx == ADD && (op == DRAW || op == TILE)));
}

// s is the sampled source word and d the destination as it was before the blit, not what the
// member has left there.
uint32_t ref(int op, int bpp, int fx, const Variant &v, bool ad, uint32_t s, uint32_t d)
{
    return bpp == 16 ? ref16(fx, keyed(op, fx, v), v.alpha, s, d)
                     : ref32(fx, keyed(op, fx, v), v.alpha, v.cls >= 2, ad, s, d);
}

// The member of a cell, with the alpha state its entry point would set.
KVZLoopFn member(int op, int bpp, int fx, const Variant &v)
{
    // Takes the first table that agrees in op, depth and class. The alpha state set here is
    // global, so a caller has to run the cell before asking for one with another alpha.
    for (int t = 0; t < 28; ++t) {
        const KVZBlitTableInfo &ti = kvz_blit_tables[t];
        if (ti.op != op || ti.depth != bpp || ti.cls != v.cls) continue;
        // Tables differ in their columns: with three, col is used as it is; with two, no key (2)
        // becomes 1; with one, both variants share cell 0.
        const int col = ti.cols == 3 ? v.col : ti.cols == 2 ? v.col / 2 : 0;
        kvzblit::blt_alpha = v.alpha;
        // Each alpha has a row of 128 entries and the pointer sits at entry 63, so indexes down to
        // -63, the largest fall of a six-bit channel, stay inside the row. The 32-bit rows have
        // 256 entries and no such offset.
        kvzblit::FX_alpha16_tablep = FX_alpha16_table + v.alpha * 128 + 63;
        kvzblit::FX_alpha32_tablep = FX_alpha32_table + v.alpha * 256;
        return ti.cells[fx * ti.cols + col];
    }
    // No table fits. The tests that call cells directly assert against this first.
    return nullptr;
}

// Calls f(bpp, fx, variant, ad) for every member of rows 13 to 17.
template <class F>
void each_member(F f)
{
    for (int bpp : {16, 32}) {
        // Builds the blend tables of this depth, so it has to come before its members are called.
        set_mode(bpp);
        for (int fx = ADD; fx <= SCR; ++fx)
            for (const Variant &v : kVariants) {
                // RGB565 words have no alpha byte, so the source alpha classes, like ad below, are
                // left to 32 bits.
                if (bpp == 16 && v.cls >= 2) continue;
                for (int ad = 0; ad < (bpp == 32 ? 2 : 1); ++ad) f(bpp, fx, v, ad != 0);
            }
    }
}

// Fills the whole surface, including the border a blit must not touch, so that a stray write is
// likely to change something.
void randomise(Surface &s, Rng &r)
{
    for (int j = 0; j < s.s.height; ++j)
        for (int i = 0; i < s.s.width; ++i) s.set(i, j, random_word(r, s.s.bpp));
}

}  // namespace

// Widths 1 to 17 (single pixels, four-pixel blocks and their tails), every
// mirror, through the draw entry point.
TEST(ArithmeticDraw, EveryMemberMatchesThePixelRulesForEveryWidthAndMirror)
{
    Rng rng(11);
    // A failing ASSERT inside the lambda returns from this one call only; each_member then goes on
    // with the next member.
    each_member([&](int bpp, int fx, const Variant &v, bool ad) {
        for (int w = 1; w <= 17; ++w)
            for (int mir = 0; mir < 4; ++mir) {
                const int h = 3;
                // The widest case covers columns 2 to 18 of 20 and rows 1 to 3 of 5, which leaves
                // an untouched border on every side.
                Surface src(w, h, bpp, v.cls >= 2), dst(20, 5, bpp, ad);
                randomise(src, rng);
                randomise(dst, rng);
                // Copied before the blit, because the reference needs the old destination both as
                // an operand and for the pixels outside the rectangle.
                const std::vector<uint32_t> before = dst.pixels();
                src.centre(0, 0);
                const int left = 2, top = 1;
                // A mirrored blit extends left or up from its position, so it is placed at the far
                // edge and covers the same rectangle as the unmirrored one.
                __KVZBlit2D__ b = record(src, dst, left + (mir & 1 ? w : 0), top + (mir & 2 ? h : 0));
                b.fxmode = fx;
                // mir supplies the two low flag bits: 1 mirrors left to right, 2 top to bottom.
                b.flags = (v.col == 2 ? 8 : 0) | mir;
                b.alpha = v.alpha;
                ASSERT_EQ(KVZGI2D_Blit(&b), 1);
                for (int j = 0; j < 5; ++j)
                    for (int i = 0; i < 20; ++i) {
                        const int u = i - left, q = j - top;
                        uint32_t want = before[j * 20 + i];
                        // Outside the rectangle want stays the old pixel. Inside, a mirrored row
                        // is read from its end: with w = 5, u = 0 takes source column 4.
                        if (u >= 0 && u < w && q >= 0 && q < h)
                            want = ref(DRAW, bpp, fx, v, ad, src.at(mir & 1 ? w - 1 - u : u, mir & 2 ? h - 1 - q : q), want);
                        ASSERT_EQ(dst.at(i, j), want) << "fx " << fx << " bpp " << bpp << " cls " << v.cls << " col "
                                                      << v.col << " alpha " << v.alpha << " ad " << ad << " w " << w
                                                      << " mirror " << mir << " at " << i << "," << j;
                    }
            }
    });
}

// Runs from tile_sx, wraps to column 0 and row 0, a one-pixel first column,
// no wrap at all, a 1 x 1 source.
TEST(ArithmeticTile, EveryMemberRepeatsTheSourceFromItsStart)
{
    // A source of mw x mh is repeated over w x h, starting at source pixel (sx, sy). {3, 2, 2, 1,
    // 8, 4} runs through columns 2, 0, 1, 2, 0, 1, 2, 0 and rows 1, 0, 1, 0.
    struct Geometry {
        int mw, mh, sx, sy, w, h;
    } const cases[] = {
        {3, 2, 0, 0, 3, 2}, {3, 2, 2, 1, 8, 4}, {3, 2, 1, 0, 2, 2}, {3, 2, 0, 1, 7, 1}, {1, 1, 0, 0, 6, 3},
        {5, 3, 4, 2, 9, 4},
    };
    Rng rng(5);
    each_member([&](int bpp, int fx, const Variant &v, bool ad) {
        for (const Geometry &g : cases) {
            Surface src(g.mw, g.mh, bpp, v.cls >= 2), dst(11, 6, bpp, ad);
            randomise(src, rng);
            randomise(dst, rng);
            const std::vector<uint32_t> before = dst.pixels();
            const KVZLoopFn f = member(TILE, bpp, fx, v);
            ASSERT_NE(f, nullptr);
            // f takes no arguments and reads globals, so both this call and member have to come
            // before it.
            set_tile(src, dst, 1, 1, g.w, g.h, g.sx, g.sy);
            f();
            for (int j = 0; j < 6; ++j)
                for (int i = 0; i < 11; ++i) {
                    uint32_t want = before[j * 11 + i];
                    // With sx = 2 and mw = 3, destination column 2 reads source column (2 + 2 - 1)
                    // % 3 = 0, the first wrap.
                    if (i >= 1 && j >= 1 && i < 1 + g.w && j < 1 + g.h)
                        want = ref(TILE, bpp, fx, v, ad, src.at((g.sx + i - 1) % g.mw, (g.sy + j - 1) % g.mh), want);
                    ASSERT_EQ(dst.at(i, j), want) << "fx " << fx << " bpp " << bpp << " cls " << v.cls << " col "
                                                  << v.col << " ad " << ad << " tile from " << g.sx << "," << g.sy
                                                  << " at " << i << "," << j;
                }
        }
    });
}

// Scale rows sample src_x >> 16 stepping by x_inc and leave src_x one step
// past the last sample (src_y, a row number, stays); rotscale rows sample
// (src_y >> 16, src_x >> 16) and leave both one step on.
TEST(ArithmeticRows, EveryMemberSamplesItsRowAndLeavesTheNextPosition)
{
    // sx, xinc and yinc are 16.16 fixed point; sy is too for rotscale, but a plain row number for
    // scale. A cell is row * 10 + column. The first entry starts at 0.5 and steps by 0.5, so 0.5,
    // 1, 1.5, 2, 2.5, 3 truncate to columns 0, 1, 1, 2, 2, 3 of row 2.
    struct Row {
        bool rot;
        int32_t sx, sy, xinc, yinc;
        int w;
        std::vector<int> cells;  // source elements, 10 a row
    } const rows[] = {
        {false, 0x8000, 2, 0x8000, 0, 6, {20, 21, 21, 22, 22, 23}},
        {false, 0, 1, 0x20000, 0, 5, {10, 12, 14, 16, 18}},
        {false, 9 * 65536 + 5, 3, -65536, 0, 4, {39, 38, 37, 36}},
        {false, 7 * 65536, 0, 1234567, 0, 1, {7}},
        // 2.5, 1 stepping 0.75, 0.25
        {true, 0x28000, 0x10000, 0xC000, 0x4000, 5, {12, 13, 14, 14, 25}},
        {true, 3 * 65536, 0, 0, 65536, 4, {3, 13, 23, 33}},
        {true, 9 * 65536, 3 * 65536 + 0xFFFF, -0x18000, -0x8000, 5, {39, 37, 26, 24, 13}},
    };
    Rng rng(9);
    each_member([&](int bpp, int fx, const Variant &v, bool ad) {
        for (const Row &r : rows) {
            const int op = r.rot ? ROTSCALE : SCALE;
            Surface src(10, 4, bpp, v.cls >= 2), dst(8, 3, bpp, ad);
            randomise(src, rng);
            randomise(dst, rng);
            // Guarantees that the key occurs in these rows instead of leaving it to chance. A cell
            // sampled twice, such as 21, is simply set twice.
            if (r.w >= 4)  // the key at the first three samples of the row
                for (int i = 0; i < 3; ++i) src.set(r.cells[i] % 10, r.cells[i] / 10, 0);
            const std::vector<uint32_t> before = dst.pixels();
            const KVZLoopFn f = member(op, bpp, fx, v);
            ASSERT_NE(f, nullptr);
            kvzblit::src = src.get();
            kvzblit::dst = dst.get();
            kvzblit::src_x = r.sx;
            kvzblit::src_y = r.sy;
            kvzblit::x_inc = r.xinc;
            kvzblit::y_inc = r.yinc;
            kvzblit::dst_x = 2;
            kvzblit::dst_y = 1;
            kvzblit::blt_w = r.w;
            f();
            // The first entry ends at 0x8000 + 6 * 0x8000 = 0x38000. The addition is unsigned so
            // that a wrap would be well defined.
            EXPECT_EQ(kvzblit::src_x, (int32_t)((uint32_t)r.sx + (uint32_t)(r.w * r.xinc)));
            EXPECT_EQ(kvzblit::src_y, r.rot ? r.sy + r.w * r.yinc : r.sy);
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 8; ++i) {
                    uint32_t want = before[j * 8 + i];
                    if (j == 1 && i >= 2 && i < 2 + r.w) {
                        const int e = r.cells[i - 2];
                        want = ref(op, bpp, fx, v, ad, src.at(e % 10, e / 10), want);
                    }
                    ASSERT_EQ(dst.at(i, j), want) << (r.rot ? "rotscale" : "scale") << " fx " << fx << " bpp " << bpp
                                                  << " cls " << v.cls << " col " << v.col << " ad " << ad << " at " << i;
                }
        }
    });
}

// A blit onto itself one pixel to the right: every step reads the pixel
// that the step before it has just written, four-pixel blocks or not.
TEST(ArithmeticDraw, OntoItselfEachPixelReadsTheOneJustWritten)
{
    set_mode(32);
    Surface s(12, 1);
    s.fill(0x00010203u);
    s.centre(0, 0);
    // Pixel i + 1 gains pixel i, which by then already holds i + 1 units, so the row ends as 1, 2,
    // 3 and so on. A block that loaded four sources before storing would leave 2 units in all four
    // of its pixels.
    __KVZBlit2D__ b = record(s, s, 1, 0);
    b.fxmode = ADD;
    b.flags = 8;
    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
    // The largest channel is 12 * 3 = 36, so nothing saturates or carries and multiplying the
    // whole word is exact for each channel.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(s.at(i, 0), (uint32_t)(i + 1) * 0x00010203u) << i;
}

// ------------------------------------------------------------------
// Tables and four-pixel forms
// ------------------------------------------------------------------

TEST(ArithmeticTables, EveryEntryHoldsItsFormula)
{
    // Both builders are called directly because set_mode builds only the tables of the depth it is
    // given.
    build_blend_tables16();
    build_blend_tables32();
    // These tables are indexed by the sum s + d, which is at most 62 in five bits, 126 in six and
    // 510 in eight; the limits below cover those sums.
    for (int i = 0; i < 512; ++i) {
        if (i < 64) {
            ASSERT_EQ(FX_additiveblendRB16_table[i], std::min(i, 31)) << i;
            ASSERT_EQ(FX_subtractiveblendRB16_table[i], std::max(0, i - 31)) << i;
        }
        if (i < 128) {
            ASSERT_EQ(FX_additiveblendG16_table[i], std::min(i, 63)) << i;
            ASSERT_EQ(FX_subtractiveblendG16_table[i], std::max(0, i - 63)) << i;
        }
        // This 16-bit table saturates at 255, not at 31 or 63, just as ref16 does with its widened
        // channels.
        ASSERT_EQ(FX_alphaadditiveblend16_table[i], std::min(i, 255)) << i;
        ASSERT_EQ(FX_additiveblend32_table[i], std::min(i, 255)) << i;
        if (i <= 510) {
            ASSERT_EQ(FX_subtractiveblend32_table[i], std::max(0, i - 255)) << i;
        }
    }
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            // Two-operand tables are indexed by first * size + second, with rows of 256, 64 and 32
            // entries.
            ASSERT_EQ(FX_multiplyblend32_table[a * 256 + b], plain(MUL, a, b, 255)) << a << " " << b;
            ASSERT_EQ(FX_screenblend32_table[a * 256 + b], plain(SCR, a, b, 255)) << a << " " << b;
            if (a < 64 && b < 64) {
                ASSERT_EQ(FX_multiplyblendG16_table[a * 64 + b], plain(MUL, a, b, 63)) << a << " " << b;
                ASSERT_EQ(FX_screenblendG16_table[a * 64 + b], plain(SCR, a, b, 63)) << a << " " << b;
            }
            if (a < 32 && b < 32) {
                ASSERT_EQ(FX_multiplyblendRB16_table[a * 32 + b], plain(MUL, a, b, 31)) << a << " " << b;
                ASSERT_EQ(FX_screenblendRB16_table[a * 32 + b], plain(SCR, a, b, 31)) << a << " " << b;
            }
        }
    // Full scale stays full scale although the shift divides by 32: the complement of 31 is 0, so
    // nothing is taken off.
    EXPECT_EQ(FX_screenblendRB16_table[31 * 32 + 0], 31);
}


namespace {

using namespace kvzblit;
using namespace kvzblit::arith;

// x4 of an operator on every pair of channel values, in every byte lane.
template <class O>
void x4_every_pair(int fx)
{
    // Four values of d go into each call, d to d + 3, so 64 calls per s cover all 256 of them.
    for (int s = 0; s < 256; ++s)
        for (int d = 0; d < 256; d += 4) {
            uint32_t S[4], D[4], got[4];
            for (int i = 0; i < 4; ++i) {
                const uint32_t di = (uint32_t)(d + i), si = (uint32_t)s;
                // s and d alternate from byte to byte, and D holds them the other way round. Each
                // call thus tries both operand orders, and the top byte is blended like the rest.
                S[i] = si << 24 | di << 16 | si << 8 | di;
                D[i] = di << 24 | si << 16 | di << 8 | si;
            }
            // The unaligned forms are needed, since an array of uint32_t need not start on a
            // 16-byte boundary.
            _mm_storeu_si128((__m128i *)got,
                             O::x4(_mm_loadu_si128((const __m128i *)S), _mm_loadu_si128((const __m128i *)D)));
            for (int i = 0; i < 4; ++i) {
                // a belongs to bytes 3 and 1, b to bytes 2 and 0. The formulas are symmetric, so
                // an operator that treats its operands unequally fails here.
                const uint32_t a = (uint32_t)plain(fx, s, d + i, 255), b = (uint32_t)plain(fx, d + i, s, 255);
                ASSERT_EQ(got[i], a << 24 | b << 16 | a << 8 | b) << "fx " << fx << " " << s << " " << d + i;
            }
        }
}

}  // namespace

TEST(ArithmeticPx4, OperatorsOfFourEqualTheChannelRuleForEveryPair)
{
    // Operator and reference mode are separate arguments, so each pair has to be matched by hand.
    x4_every_pair<OpAdd>(ADD);
    x4_every_pair<OpSub>(SUB);
    x4_every_pair<OpMul>(MUL);
    x4_every_pair<OpAvg>(AVG);
    x4_every_pair<OpScreen>(SCR);
}
