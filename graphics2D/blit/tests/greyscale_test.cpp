// The grey-scale and channel-scale blend modes (grayscale, rscale, gscale,
// bscale, rgscale, rbscale, gbscale) in 16 and 32 bits: their grey tables,
// the worked values of their descriptions through the four operations, and
// every member against a per-pixel model over random pictures.
#include <gtest/gtest.h>

#include "blit_test.h"

using namespace blittest;

namespace {

// The order matters: channels() indexes its table by fx - GREY, and the whole-picture tests loop
// from GREY to GB. Both need the seven kvzblit values to be consecutive in exactly this order.
enum { GREY = kvzblit::fx_grayscale, RS = kvzblit::fx_rscale, GS = kvzblit::fx_gscale,
    BS = kvzblit::fx_bscale, RG = kvzblit::fx_rgscale, RB = kvzblit::fx_rbscale,
    GB = kvzblit::fx_gbscale };

// ------------------------------------------------------------------
// The model: the rules written out with plain integer arithmetic.
// ------------------------------------------------------------------

// Channels a mode fills: 4 red, 2 green, 1 blue.
int channels(int fx)
{
    // Masks in the order of the enum above, built from the bits 4, 2 and 1. For RB the index is 5
    // and the mask 5 = 4 + 1, so red and blue are filled. A mode outside GREY..GB would read past
    // the array.
    static const int m[7] = {7, 4, 2, 1, 6, 5, 3};
    return m[fx - GREY];
}

// Grey level of an RGB565 pixel, 0..249: fields widened by shifts, each
// weighted term floored on its own.
int grey16(uint32_t p)
{
    // The shifts leave the low bits zero, so a full field widens to 248 (red, blue) or 252
    // (green), not 255. Red is taken without a mask, so p must not exceed 0xFFFF.
    const int r8 = (int)(p >> 11) << 3, g8 = (int)((p >> 5) & 63) << 2, b8 = (int)(p & 31) << 3;
    // The three divisions must stay apart. White gives 73 + 148 + 28 = 249, while one division of
    // the whole sum would give 250 and no longer agree with the tables.
    return 76 * r8 / 255 + 150 * g8 / 255 + 29 * b8 / 255;
}

// Grey level of a 32-bit pixel, 0..255; the top byte is ignored. The weights add up to 255, so
// white reaches 255 exactly, and the result fits a byte without a clamp. Each term is floored on
// its own: 0x204060 gives 9 + 37 + 10 = 56.
int grey32(uint32_t p)
{
    return 76 * (int)((p >> 16) & 255) / 255 + 150 * (int)((p >> 8) & 255) / 255 + 29 * (int)(p & 255) / 255;
}

// The colour a mode makes of a 16-bit source pixel, before any alpha. Channels the mode doesn't
// fill become 0; they don't keep the destination's value.
uint32_t op16(int fx, uint32_t s)
{
    const int m = channels(fx), y = grey16(s);
    // One grey level is cut to 5 bits for red and blue and to 6 bits for green. Pure red has grey
    // 73, so GREY gives the fields 9, 18, 9, which is 0x4A49. White's 249 gives 31, 62, 31, which
    // is 0xFFDF.
    return (uint32_t)((m & 4 ? (y >> 3) << 11 : 0) | (m & 2 ? (y >> 2) << 5 : 0) | (m & 1 ? y >> 3 : 0));
}

// The 32-bit counterpart of op16. The grey goes into each filled byte uncut, and the alpha byte is
// left 0 for model() to set where the destination has an alpha channel.
uint32_t op32(int fx, uint32_t s)
{
    const int m = channels(fx);
    const uint32_t g = (uint32_t)grey32(s);
    return (m & 4 ? g << 16 : 0) | (m & 2 ? g << 8 : 0) | (m & 1 ? g : 0);
}

// Product of two values in 0..255 scaled back to 0..255 and floored, so 128 by 128 gives 64. A
// factor of 255 returns the other value unchanged.
int P(int x, int y) { return x * y / 255; }
// Undoes a premultiplication: p is a channel already multiplied by its alpha, q that alpha. For
// example U(28, 192) = 7140 / 192 = 37.
int U(int p, int q)
{
    // An alpha of 0 has no colour to recover; returning 0 here also keeps the division below from
    // dividing by zero.
    if (q == 0) return 0;
    const int v = 255 * p / q;
    // A quotient above 255, which occurs when p is larger than q, becomes 0 and is not clamped to
    // 255.
    return v <= 255 ? v : 0;
}
// One byte of a 32-bit pixel: shift 0, 8 or 16 for a colour channel, 24 for alpha.
int byte(uint32_t v, int sh) { return (int)((v >> sh) & 255); }

// Each channel d + ((o - d) * k >> 8) (a floor), alpha byte 0.
uint32_t mix32(uint32_t o, uint32_t d, int k)
{
    // The loop stops before shift 24, so the alpha byte of the result stays 0 whatever o and d
    // hold there.
    uint32_t v = 0;
    for (int sh = 0; sh < 24; sh += 8) {
        const int dc = byte(d, sh), oc = byte(o, sh);
        // The shift divides by 256, not 255, and rounds a negative step down. From 100 towards 56
        // with k = 128 the step is -5632 >> 8 = -22, giving 78. From 0 towards 255 even k = 255
        // only reaches 254, so full weight needs a case of its own in model().
        v |= (uint32_t)(dc + (((oc - dc) * k) >> 8)) << sh;
    }
    return v;
}

// The colour o of weight w over d, through premultiplied channels.
uint32_t over(uint32_t o, uint32_t d, int w)
{
    // The new alpha is the union of both coverages: 128 over 128 gives 128 + 128 - 64 = 192. Over
    // a transparent pixel it is simply w, and it is 0 only when both w and dA are 0.
    const int dA = byte(d, 24), n = w + dA - P(dA, w);
    uint32_t v = (uint32_t)n << 24;
    // Both colours are premultiplied, added and divided by the new alpha, with a floor at each
    // step. Grey 56 of weight 77 over an opaque 100 gives 69 + 16 = 85. Over a transparent pixel
    // the floors cost some colour: 16 of alpha 77 comes back as 52, not 56.
    for (int sh = 0; sh < 24; sh += 8)
        v |= (uint32_t)U(P(P(byte(d, sh), dA), 255 - w) + P(byte(o, sh), w), n) << sh;
    return v;
}

// Each field d + a * (o - d) / 255, truncated toward zero.
uint32_t mix16(uint32_t o, uint32_t d, int a)
{
    const int sh[3] = {11, 5, 0}, mk[3] = {31, 63, 31};
    uint32_t v = 0;
    for (int i = 0; i < 3; ++i) {
        const int dc = (int)(d >> sh[i]) & mk[i], oc = (int)(o >> sh[i]) & mk[i];
        // The integer division truncates toward zero, unlike the shift in mix32. A field of 31
        // moving to 0 with a = 1 changes by -31 / 255 = 0 and stays 31; with a = 128 it changes by
        // -15 and becomes 16.
        v |= (uint32_t)(dc + a * (oc - dc) / 255) << sh[i];
    }
    return v;
}

// What one source pixel does to one destination pixel.
uint32_t model(int bpp, int fx, bool key, int alpha, bool chn, bool ad, uint32_t s, uint32_t d)
{
    // In 16 bits chn and ad have no effect; only the key and the global alpha matter.
    if (bpp == 16) {
        // The key looks at the source pixel, not at the mode's result. A source of 0x0001 has grey
        // 0 but is still drawn, as black.
        if (key && s == 0) return d;
        return alpha == 255 ? op16(fx, s) : mix16(op16(fx, s), d, alpha);
    }
    // From here on the pixel is 32 bits wide. The tests below go from the simplest case to the
    // composite, and their order decides which rule applies.
    const uint32_t o = op32(fx, s);
    if (!chn) {
        if (key && s == 0) return d;
        // At full alpha the colour is written unmixed. The alpha byte becomes 255 if the
        // destination has an alpha channel and 0 if not; the source's own top byte plays no part.
        if (alpha == 255) return o | (ad ? 0xFF000000u : 0u);
        if (!ad) return mix32(o, d, alpha);
        // A transparent destination pixel takes the exact colour with the blit's alpha as its own.
        // Sending it through over() would lose colour to rounding: grey 56 at alpha 77 would come
        // out as 52.
        return byte(d, 24) == 0 ? o | (uint32_t)alpha << 24 : over(o, d, alpha);
    }
    // With a source alpha channel the key is not consulted; the weight alone decides whether a
    // pixel is drawn. The global alpha scales the source alpha, so alpha 128 with a source alpha
    // of 1 gives weight 0.
    const int w = alpha == 255 ? byte(s, 24) : P(alpha, byte(s, 24));
    if (w == 0) return d;
    // Unlike the global-alpha case above, a transparent destination pixel is composited here too,
    // rounding losses included.
    if (ad) return over(o, d, w);
    // Weight 255 has to skip mix32, which would stop one short of the colour: 255 over 0 would
    // give 254.
    return w == 255 ? o : mix32(o, d, w);
}

// ------------------------------------------------------------------
// One source pixel over one destination pixel, through the four entry
// points.
// ------------------------------------------------------------------

struct Case {
    // The tables below fill these fields by position. In flags, 8 turns the key off and 4 asks for
    // a ghost; chn and ad give the source and the destination an alpha channel.
    int bpp, fx, flags, alpha;
    bool chn, ad;
    uint32_t s, d, want;
};

// Checks one table row twice: the model must agree with the handwritten value, and so must the
// blitter's entry points. That ties the model to worked numbers before the random pictures rely on
// it.
void run(const Case &c)
{
    // The model has no ghost rule, so a row with flags 4 is checked through the entry points
    // alone. The comparison is with 4 exactly, not with the bit.
    if (c.flags != 4) {
        EXPECT_EQ(c.want, model(c.bpp, c.fx, !(c.flags & 8), c.alpha, c.chn, c.ad, c.s, c.d))
            << "model, fx " << c.fx << std::hex << " s " << c.s << " d " << c.d;
    }
    // tiles take no ghost
    expect_each_entry({c.bpp, c.fx, c.flags, c.alpha, c.chn, c.ad, c.s, c.d},
                      {c.want, kAsDraw, c.flags == 0 || c.flags == 8});
}

}  // namespace

// ------------------------------------------------------------------
// Grey tables
// ------------------------------------------------------------------

TEST(GreyTables, SixteenBitTablesHoldTheGreyOfEveryPixel)
{
    build_blend_tables16();
    // The tables are indexed by the whole 16-bit pixel, so every possible index is checked. As the
    // grey stops at 249, the green table peaks at 62 and never reaches 63.
    for (uint32_t p = 0; p < 65536; ++p) {
        const int y = grey16(p);
        ASSERT_EQ(FX_scaleRB16_table[p], y >> 3) << std::hex << p;
        ASSERT_EQ(FX_scaleG16_table[p], y >> 2) << std::hex << p;
    }
    // white: 249, so 31 and 62; pure red 73, pure green 148, pure blue 28;
    // 0x0020 has grey 2, both tables 0
    const struct { uint16_t p; int y5, y6; } named[] = {
        {0xFFFF, 31, 62}, {0xF800, 9, 18}, {0x07E0, 18, 37}, {0x001F, 3, 7}, {0x0001, 0, 0}, {0x0020, 0, 0}};
    // These literals don't depend on grey16(), so they also catch a mistake that the model and the
    // tables might share.
    for (const auto &n : named) {
        EXPECT_EQ(FX_scaleRB16_table[n.p], n.y5) << std::hex << n.p;
        EXPECT_EQ(FX_scaleG16_table[n.p], n.y6) << std::hex << n.p;
    }
}

TEST(GreyTables, ThirtyTwoBitWeightsAddUpToTheGrey)
{
    build_blend_tables32();
    // Unlike in 16 bits there is one table per channel, indexed by the channel's byte; the grey is
    // the sum of three lookups.
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(FX_scaleR32_table[c], 76 * c / 255);
        EXPECT_EQ(FX_scaleG32_table[c], 150 * c / 255);
        EXPECT_EQ(FX_scaleB32_table[c], 29 * c / 255);
    }
    // The separate floors show in a neutral grey: 0x808080 gives 38 + 75 + 14 = 127, one below its
    // own level, while white keeps 255.
    EXPECT_EQ(grey32(0x808080), 127);
    EXPECT_EQ(grey32(0x204060), 56);
    EXPECT_EQ(grey32(0xFFFFFF), 255);
}

// ------------------------------------------------------------------
// Worked values
// ------------------------------------------------------------------

TEST(GreyScaleBlend, SixteenBitValues)
{
    // Columns follow Case: depth, mode, flags, alpha, chn, ad, source, destination, wanted pixel.
    // The destination 0x1234 has bits in every field, so a channel that was kept instead of
    // cleared would show. Example: green 0x07E0 has grey 148, and RS gives 148 >> 3 = 18 in red,
    // 0x9000.
    const Case cases[] = {
        // white is 31, 62, 31, not white
        {16, GREY, 0, 255, false, false, 0xFFFF, 0x1234, 0xFFDF},
        {16, GREY, 0, 255, false, false, 0xF800, 0x1234, 0x4A49},
        {16, RS, 0, 255, false, false, 0xFFFF, 0x1234, 0xF800},
        {16, RS, 8, 255, false, false, 0x07E0, 0x1234, 0x9000},
        {16, RS, 0, 255, false, false, 0x001F, 0x1234, 0x1800},
        {16, GS, 0, 255, false, false, 0xFFFF, 0x1234, 0x07C0},
        {16, GS, 0, 255, false, false, 0xF800, 0x1234, 0x0240},
        {16, GS, 8, 255, false, false, 0x001F, 0x1234, 0x00E0},
        {16, BS, 0, 255, false, false, 0xFFFF, 0x1234, 0x001F},
        {16, BS, 0, 255, false, false, 0x07E0, 0x1234, 0x0012},
        {16, BS, 8, 255, false, false, 0xF800, 0x1234, 0x0009},
        {16, RG, 0, 255, false, false, 0xFFFF, 0x1234, 0xFFC0},
        {16, RG, 0, 255, false, false, 0x001F, 0x1234, 0x18E0},
        {16, RB, 0, 255, false, false, 0xFFFF, 0x1234, 0xF81F},
        {16, RB, 0, 255, false, false, 0xF800, 0x1234, 0x4809},
        {16, RB, 8, 255, false, false, 0x07E0, 0x1234, 0x9012},
        {16, RB, 0, 255, false, false, 0x001F, 0x1234, 0x1803},
        {16, GB, 0, 255, false, false, 0xFFFF, 0x1234, 0x07DF},
        {16, GB, 0, 255, false, false, 0xF800, 0x1234, 0x0249},
        {16, GB, 0, 255, false, false, 0x07E0, 0x1234, 0x04B2},
        {16, GB, 8, 255, false, false, 0x001F, 0x1234, 0x00E3},
        // the key is the source value 0, not a grey of 0
        {16, GREY, 0, 255, false, false, 0x0001, 0x1234, 0x0000},
        {16, GB, 0, 255, false, false, 0x0020, 0x1234, 0x0000},
        {16, GREY, 0, 255, false, false, 0x0000, 0x1234, 0x1234},
        {16, RB, 8, 255, false, false, 0x0000, 0x1234, 0x0000},
        // global alpha: each field moves by T[o - d], toward 0 where unfilled
        {16, GREY, 0, 128, false, false, 0xFFFF, 0x0000, 0x7BEF},
        {16, RS, 0, 128, false, false, 0xFFFF, 0x0000, 0x7800},
        {16, RS, 0, 128, false, false, 0xFFFF, 0xFFFF, 0xFC10},
        {16, RS, 8, 1, false, false, 0x0001, 0x001F, 0x001F},  // T truncates toward zero
        {16, GS, 0, 128, false, false, 0xFFFF, 0x0000, 0x03E0},
        {16, GS, 0, 128, false, false, 0xFFFF, 0xFFFF, 0x87F0},
        {16, GS, 0, 128, false, false, 0xFFFF, 0xF81F, 0x83F0},
        {16, GS, 0, 254, false, false, 0x0001, 0xFFFF, 0x0821},
        {16, BS, 0, 128, false, false, 0xFFFF, 0x0000, 0x000F},
        {16, BS, 8, 128, false, false, 0xFFFF, 0xFFFF, 0x841F},
        {16, RG, 0, 128, false, false, 0x0001, 0x001F, 0x0010},
        {16, RB, 0, 128, false, false, 0x0001, 0x07E0, 0x0400},
        {16, RB, 0, 128, false, false, 0xFFFF, 0xFFFF, 0xFC1F},
        {16, RB, 0, 128, false, false, 0xFFFF, 0x0000, 0x780F},
        {16, GB, 0, 128, false, false, 0xFFFF, 0x0000, 0x03EF},
        {16, GB, 8, 128, false, false, 0xFFFF, 0xFFFF, 0x87FF},
        {16, GREY, 0, 128, false, false, 0x0000, 0xFFFF, 0xFFFF},
        {16, GREY, 8, 128, false, false, 0x0000, 0xFFFF, 0x8410},
        // global alpha 0 leaves 16-bit pixels as they are
        {16, GS, 0, 0, false, false, 0xFFFF, 0x1234, 0x1234},
        {16, RB, 8, 0, false, false, 0x0000, 0x1234, 0x1234},
        // a ghost blit draws the plain ghost whatever the mode
        {16, GREY, 4, 255, false, false, 0xF800, 0x001F, 0x780F},
    };
    for (const Case &c : cases) run(c);
}

TEST(GreyScaleBlend, ThirtyTwoBitOpaqueValues)
{
    // White with a zero alpha byte. The opaque rows that use it still draw in full, since without
    // a source alpha channel that byte is not a weight.
    const uint32_t W = 0x00FFFFFFu;
    const Case cases[] = {
        {32, GREY, 0, 255, false, false, W, 0x12345678u, 0x00FFFFFFu},
        {32, GREY, 0, 255, false, true, 0x80FFFFFFu, 0x12345678u, 0xFFFFFFFFu},
        {32, GREY, 8, 255, false, false, 0x00808080u, 0x12345678u, 0x007F7F7Fu},
        {32, RS, 0, 255, false, false, W, 0x12345678u, 0x00FF0000u},
        {32, RS, 0, 255, false, true, W, 0x12345678u, 0xFFFF0000u},
        {32, RS, 0, 255, false, false, 0x00FF0000u, 0x12345678u, 0x004C0000u},
        {32, RS, 8, 255, false, false, 0x0000FF00u, 0x12345678u, 0x00960000u},
        {32, RS, 0, 255, false, false, 0x000000FFu, 0x12345678u, 0x001D0000u},
        {32, GS, 0, 255, false, false, W, 0x12345678u, 0x0000FF00u},
        {32, GS, 0, 255, false, true, W, 0x12345678u, 0xFF00FF00u},
        {32, GS, 0, 255, false, false, 0x00FF0000u, 0x12345678u, 0x00004C00u},
        {32, GS, 8, 255, false, true, 0, 0x12345678u, 0xFF000000u},
        {32, BS, 0, 255, false, false, W, 0x12345678u, 0x000000FFu},
        {32, BS, 0, 255, false, true, W, 0x12345678u, 0xFF0000FFu},
        {32, BS, 8, 255, false, false, 0x0000FF00u, 0x12345678u, 0x00000096u},
        {32, RG, 0, 255, false, false, W, 0x12345678u, 0x00FFFF00u},
        {32, RG, 0, 255, false, true, W, 0x12345678u, 0xFFFFFF00u},
        {32, RG, 0, 255, false, false, 0x000000FFu, 0x12345678u, 0x001D1D00u},
        {32, RB, 0, 255, false, false, W, 0x12345678u, 0x00FF00FFu},
        {32, RB, 8, 255, false, true, 0x0000FF00u, 0x12345678u, 0xFF960096u},
        {32, GB, 0, 255, false, false, W, 0x12345678u, 0x0000FFFFu},
        {32, GB, 0, 255, false, true, W, 0x12345678u, 0xFF00FFFFu},
        {32, GB, 0, 255, false, false, 0x00FF0000u, 0x12345678u, 0x00004C4Cu},
        // the key is the whole word: 0 is skipped, opaque black is drawn
        {32, GREY, 0, 255, false, false, 0, 0x12345678u, 0x12345678u},
        {32, RS, 0, 255, false, false, 0xFF000000u, 0x12345678u, 0},
        {32, RB, 0, 255, false, true, 0xFF000000u, 0x12345678u, 0xFF000000u},
        {32, GREY, 0, 255, false, false, 0x00010101u, 0x12345678u, 0},
        {32, GREY, 8, 255, false, false, 0, 0x12345678u, 0},
        // a ghost blit draws the plain ghost whatever the mode
        {32, GB, 4, 255, false, false, W, 0x00000000u, 0x007F7F7Fu},
    };
    for (const Case &c : cases) run(c);
}

TEST(GreyScaleBlend, ThirtyTwoBitGlobalAlphaValues)
{
    // Its grey of 56 makes the rows easy to follow: at alpha 128 over black, 56 * 128 >> 8 = 28 in
    // each filled channel.
    const uint32_t S = argb(0, 32, 64, 96);  // grey 56
    const uint32_t W = 0x00FFFFFFu;
    // Unfilled channels take part as 0, so they darken rather than stay. Over an opaque 100 at
    // alpha 77, a filled channel becomes 69 + 16 = 85 and an unfilled one 69.
    const Case cases[] = {
        // destination without alpha channel: d + ((o - d) * a >> 8), alpha byte 0
        {32, GREY, 0, 128, false, false, S, 0, argb(0, 28, 28, 28)},
        {32, RS, 0, 128, false, false, S, 0, argb(0, 28, 0, 0)},
        {32, GS, 8, 128, false, false, S, 0, argb(0, 0, 28, 0)},
        {32, BS, 0, 128, false, false, S, 0, argb(0, 0, 0, 28)},
        {32, GREY, 0, 128, false, false, S, argb(200, 100, 100, 100), argb(0, 78, 78, 78)},
        {32, RS, 0, 128, false, false, S, argb(0, 100, 100, 100), argb(0, 78, 50, 50)},
        {32, GS, 0, 128, false, false, S, argb(0, 100, 100, 100), argb(0, 50, 78, 50)},
        {32, BS, 8, 128, false, false, S, argb(0, 100, 100, 100), argb(0, 50, 50, 78)},
        {32, GREY, 0, 254, false, false, W, 0, argb(0, 253, 253, 253)},
        {32, RS, 0, 254, false, false, W, 0, argb(0, 253, 0, 0)},
        {32, RS, 0, 128, false, false, W, W, 0x00FF7F7Fu},
        {32, GS, 0, 128, false, false, W, W, 0x007FFF7Fu},
        {32, GS, 0, 1, false, false, W, 0x00010101u, 0x00000100u},  // the shift rounds down
        {32, BS, 0, 128, false, false, W, W, 0x007F7FFFu},
        {32, RB, 0, 128, false, false, W, 0x0000FF00u, 0x007F7F7Fu},
        {32, RB, 0, 128, false, false, W, 0, 0x007F007Fu},
        {32, GB, 0, 128, false, false, W, 0, 0x00007F7Fu},
        {32, GB, 0, 128, false, false, W, W, 0x007FFFFFu},
        {32, GREY, 8, 128, false, false, 0, argb(0, 100, 100, 100), argb(0, 50, 50, 50)},
        {32, GREY, 0, 128, false, false, 0, argb(0, 100, 100, 100), argb(0, 100, 100, 100)},
        // destination with alpha channel: a transparent pixel takes the colour
        // with the blit's alpha, any other is composited
        {32, GREY, 0, 77, false, true, S, argb(0, 9, 9, 9), argb(77, 56, 56, 56)},
        {32, RS, 0, 77, false, true, S, argb(0, 9, 9, 9), argb(77, 56, 0, 0)},
        {32, GREY, 0, 128, false, true, S, argb(128, 0, 0, 0), argb(192, 37, 37, 37)},
        {32, RS, 0, 128, false, true, S, argb(128, 0, 0, 0), argb(192, 37, 0, 0)},
        {32, GREY, 0, 77, false, true, S, argb(255, 100, 100, 100), argb(255, 85, 85, 85)},
        {32, RS, 0, 77, false, true, S, argb(255, 100, 100, 100), argb(255, 85, 69, 69)},
        {32, GS, 0, 77, false, true, S, argb(255, 100, 100, 100), argb(255, 69, 85, 69)},
        {32, BS, 8, 77, false, true, S, argb(255, 100, 100, 100), argb(255, 69, 69, 85)},
        {32, RS, 0, 128, false, true, W, 0x00123456u, 0x80FF0000u},
        {32, RS, 0, 128, false, true, W, 0x80FFFFFFu, 0xC0FD5353u},
        {32, GS, 0, 128, false, true, W, 0x00123456u, 0x8000FF00u},
        {32, GS, 0, 128, false, true, W, 0x80FFFFFFu, 0xC053FD53u},
        {32, GS, 0, 128, false, true, W, 0xFFFF00FFu, 0xFF7F807Fu},
        {32, GS, 0, 128, false, true, W, 0xFF00FF00u, 0xFF00FF00u},
        {32, BS, 0, 128, false, true, W, 0x00123456u, 0x800000FFu},
        {32, BS, 0, 128, false, true, W, 0x80FFFFFFu, 0xC05353FDu},
        {32, RB, 0, 128, false, true, W, argb(128, 255, 0, 0), argb(192, 253, 0, 170)},
        {32, RB, 0, 128, false, true, W, argb(0, 255, 0, 0), argb(128, 255, 0, 255)},
        {32, RB, 8, 100, false, true, W, argb(0, 1, 2, 3), 0x64FF00FFu},
        {32, GB, 0, 128, false, true, W, argb(128, 255, 0, 0), argb(192, 83, 170, 170)},
        {32, GB, 0, 128, false, true, W, argb(255, 255, 255, 255), argb(255, 127, 255, 255)},
        {32, GB, 0, 128, false, true, W, argb(0, 255, 0, 0), argb(128, 0, 255, 255)},
        // global alpha 0: the colour stays and the alpha byte becomes 0; a
        // transparent destination pixel takes the mode's colour with alpha
        // 0, any other goes through the composite of weight 0
        {32, GREY, 0, 0, false, false, W, argb(200, 1, 2, 3), argb(0, 1, 2, 3)},
        {32, RB, 8, 0, false, true, W, argb(0, 1, 2, 3), argb(0, 255, 0, 255)},
        {32, GB, 0, 0, false, true, W, argb(1, 255, 128, 255), argb(1, 255, 0, 255)},
    };
    for (const Case &c : cases) run(c);
}

TEST(GreyScaleBlend, AlphaChannelSourceValues)
{
    // Flags 0, which leaves the key on. Rows with 8 sit among these because the flag makes no
    // difference for a source with an alpha channel.
    const int C = 0;
    // Here the source's alpha byte is the weight, scaled by the global alpha when that is below
    // 255. Alpha 128 with source alpha 200 gives weight 100, and white over black becomes 255 *
    // 100 >> 8 = 99. Alpha 100 with source alpha 2 gives weight 0, so the pixel stays.
    const Case cases[] = {
        // destination without alpha channel: weight 255 writes the colour
        // exactly, alpha 0 leaves the pixel, anything else mixes
        {32, GREY, C, 255, true, false, argb(255, 32, 64, 96), argb(9, 1, 2, 3), argb(0, 56, 56, 56)},
        {32, RS, C, 255, true, false, argb(255, 32, 64, 96), argb(9, 1, 2, 3), argb(0, 56, 0, 0)},
        {32, RS, C, 255, true, false, argb(255, 128, 128, 128), argb(9, 1, 2, 3), argb(0, 127, 0, 0)},
        {32, GREY, C, 255, true, false, argb(255, 255, 255, 255), 0, argb(0, 255, 255, 255)},
        {32, GREY, C, 255, true, false, argb(0, 255, 255, 255), argb(9, 1, 2, 3), argb(9, 1, 2, 3)},
        {32, GREY, C, 255, true, false, argb(128, 32, 64, 96), argb(0, 100, 100, 100), argb(0, 78, 78, 78)},
        {32, RS, C, 255, true, false, argb(128, 32, 64, 96), argb(0, 100, 100, 100), argb(0, 78, 50, 50)},
        {32, GS, C, 255, true, false, argb(128, 32, 64, 96), argb(0, 100, 100, 100), argb(0, 50, 78, 50)},
        {32, BS, 8, 255, true, false, argb(128, 32, 64, 96), argb(0, 100, 100, 100), argb(0, 50, 50, 78)},
        {32, GS, C, 255, true, false, 0xFFFFFFFFu, 0x12345678u, 0x0000FF00u},
        {32, GS, C, 255, true, false, 0x80FFFFFFu, 0x00FFFFFFu, 0x007FFF7Fu},
        {32, RB, C, 255, true, false, argb(128, 0, 0, 0), argb(0, 200, 200, 200), argb(0, 100, 100, 100)},
        // destination with alpha channel: every pixel of weight >= 1 is
        // composited, a transparent destination pixel included
        {32, GREY, C, 255, true, true, argb(77, 32, 64, 96), argb(0, 9, 9, 9), argb(77, 52, 52, 52)},
        {32, RS, C, 255, true, true, argb(77, 32, 64, 96), argb(0, 9, 9, 9), argb(77, 52, 0, 0)},
        {32, GREY, C, 255, true, true, argb(128, 32, 64, 96), argb(128, 0, 0, 0), argb(192, 37, 37, 37)},
        {32, RS, C, 255, true, true, argb(128, 32, 64, 96), argb(128, 0, 0, 0), argb(192, 37, 0, 0)},
        {32, GREY, C, 255, true, true, argb(77, 32, 64, 96), argb(255, 100, 100, 100), argb(255, 85, 85, 85)},
        {32, RS, C, 255, true, true, argb(77, 32, 64, 96), argb(255, 100, 100, 100), argb(255, 85, 69, 69)},
        {32, GS, C, 255, true, true, argb(77, 32, 64, 96), argb(255, 100, 100, 100), argb(255, 69, 85, 69)},
        {32, BS, 8, 255, true, true, argb(77, 32, 64, 96), argb(255, 100, 100, 100), argb(255, 69, 69, 85)},
        {32, GREY, C, 255, true, true, argb(255, 32, 64, 96), argb(77, 100, 100, 100), argb(255, 56, 56, 56)},
        {32, RS, C, 255, true, true, 0x80FFFFFFu, 0x00FFFFFFu, 0x80FF0000u},
        {32, GS, C, 255, true, true, 0x80FFFFFFu, 0x00FFFFFFu, 0x8000FF00u},
        {32, BS, C, 255, true, true, 0x80FFFFFFu, 0x00FFFFFFu, 0x800000FFu},
        {32, BS, C, 255, true, true, 0xFFFFFFFFu, 0x80FF0000u, 0xFF0000FFu},
        {32, GB, C, 255, true, true, argb(128, 202, 202, 202), 0, argb(128, 0, 199, 199)},
        {32, GS, C, 255, true, true, argb(0, 255, 255, 255), argb(7, 1, 2, 3), argb(7, 1, 2, 3)},
        {32, GREY, C, 255, true, true, argb(128, 0, 0, 0), argb(255, 200, 200, 200), argb(255, 99, 99, 99)},
        // with a global alpha the weight is M[alpha][sA]
        {32, GREY, C, 128, true, false, argb(255, 32, 64, 96), argb(0, 100, 100, 100), argb(0, 78, 78, 78)},
        {32, RS, C, 128, true, true, argb(255, 32, 64, 96), argb(128, 0, 0, 0), argb(192, 37, 0, 0)},
        {32, GS, C, 128, true, false, 0x01FFFFFFu, 0x00123456u, 0x00123456u},
        {32, GS, 8, 128, true, false, 0xFFFFFFFFu, 0x00FFFFFFu, 0x007FFF7Fu},
        {32, GS, C, 128, true, true, 0xFFFFFFFFu, 0x00FFFFFFu, 0x8000FF00u},
        {32, GS, C, 128, true, true, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF7FFF7Fu},
        {32, RG, C, 100, true, true, argb(2, 255, 255, 255), argb(50, 1, 2, 3), argb(50, 1, 2, 3)},
        {32, GREY, C, 128, true, false, argb(200, 255, 255, 255), 0, argb(0, 99, 99, 99)},
        // global alpha 0 weighs every source pixel 0
        {32, GREY, C, 0, true, true, 0xFFFFFFFFu, argb(0, 1, 2, 3), argb(0, 1, 2, 3)},
        {32, GB, C, 0, true, false, 0xFFFFFFFFu, argb(5, 1, 2, 3), argb(5, 1, 2, 3)},
    };
    for (const Case &c : cases) run(c);
}

// ------------------------------------------------------------------
// Whole pictures
// ------------------------------------------------------------------

// Every 16-bit value through the no-key draw of each mode.
TEST(GreyScaleBlend, EverySixteenBitPixelDrawsItsModesColour)
{
    set_mode(16);
    Surface src(256, 256, 16), dst(256, 256, 16);
    // The picture holds each 16-bit value exactly once, with the low byte as the column and the
    // high byte as the row.
    for (uint32_t p = 0; p < 65536; ++p) src.set(p & 255, p >> 8, p);
    for (int fx = GREY; fx <= GB; ++fx) {
        __KVZBlit2D__ b = record(src, dst, 0, 0);
        // With the centre at the top left corner and the blit at 0, 0, each pixel lands on its own
        // coordinates, so the check can find p at the same place in dst.
        src.centre(0, 0);
        b.fxmode = fx;
        // With the key off, the source value 0 is drawn as well and needs no exception in the
        // check.
        b.flags = 8;
        ASSERT_EQ(KVZGI2D_Blit(&b), 1);
        for (uint32_t p = 0; p < 65536; ++p)
            ASSERT_EQ(dst.at(p & 255, p >> 8), op16(fx, p)) << "fx " << fx << std::hex << " p " << p;
    }
}

// Every 24-bit colour through the four-pixel path of the 32-bit draw and
// through the tile (both compute the grey in registers): its grey level is
// the sum of the three tables.
TEST(GreyScaleBlend, EveryColourHasTheTablesGreyInTheComputedPaths)
{
    set_mode(32);
    Surface src(4096, 64), dst(4096, 64);
    src.centre(0, 0);
    // One surface holds 4096 * 64 = 2^18 pixels. The part number supplies the upper 6 bits and the
    // index the lower 18, so 64 rounds cover all 2^24 colours.
    for (uint32_t part = 0; part < 64; ++part) {
        for (uint32_t i = 0; i < 4096 * 64; ++i) src.px<uint32_t>()[i] = part << 18 | i;
        for (int op = 0; op < 2; ++op) {
            // Refilled before each of the two operations, so the tile can't pass on what the draw
            // left behind. The filler has a non-zero top byte, which no expected result has, so a
            // pixel that was not written fails.
            dst.fill(0xDEADBEEFu);
            __KVZBlit2D__ b = record(src, dst, 0, 0);
            b.fxmode = GREY;
            // Colour 0 occurs in the first part and must be drawn like the others, so the key is
            // off.
            b.flags = 8;
            ASSERT_EQ(op == 0 ? KVZGI2D_Blit(&b) : KVZGI2D_BlitTile(&b), 1);
            for (uint32_t i = 0; i < 4096 * 64; ++i) {
                const uint32_t c = part << 18 | i;
                // The sum is at most 255, so multiplying by 0x010101 copies it into the three
                // colour bytes without a carry and leaves the alpha byte 0.
                const uint32_t g = (uint32_t)FX_scaleR32_table[(c >> 16) & 255] + FX_scaleG32_table[(c >> 8) & 255] +
                                   FX_scaleB32_table[c & 255];
                ASSERT_EQ(dst.px<uint32_t>()[i], g * 0x010101u) << (op ? "tile " : "draw ") << std::hex << c;
            }
        }
    }
}

// Each member over random pictures against the model.  A first blit of a
// numbered source with a plain copy tells which source pixel lands where;
// then the blend of the random source must give, pixel by pixel, the model
// of that source pixel over the destination pixel before it.
TEST(GreyScaleBlend, EveryMemberMatchesThePixelModel)
{
    const int sw = 11, sh = 7, dw = 30, dh = 24;
    // One generator runs through all combinations, so the pictures of a combination depend on
    // those drawn before it. Skipping or reordering combinations changes the data of the later
    // ones.
    Rng r(34);
    for (int bpp : {16, 32}) {
        set_mode(bpp);
        // Alpha channels are varied in 32 bits only, as the 16-bit rules ignore them. The alphas
        // take both ends, their neighbours and the middle, where rounding and the special cases
        // meet. No ghost flag is in the list, because the model can't predict one.
        for (int fx = GREY; fx <= GB; ++fx)
            for (int chn = 0; chn < (bpp == 32 ? 2 : 1); ++chn)
                for (int ad = 0; ad < (bpp == 32 ? 2 : 1); ++ad)
                    for (int alpha : {255, 128, 254, 1, 0})
                        for (int op = 0; op < 4; ++op)
                            for (int flags : {0, 1, 2, 3, 8, 9, 10, 11}) {
                                // Operation 1 is run without the mirror bits, so only flags 0 and
                                // 8 remain for it.
                                if (op == 1 && flags != 0 && flags != 8) continue;
                                SCOPED_TRACE("bpp " + std::to_string(bpp) + " fx " + std::to_string(fx) +
                                             " chn " + std::to_string(chn) + " ad " + std::to_string(ad) +
                                             " alpha " + std::to_string(alpha) + " op " + std::to_string(op) +
                                             " flags " + std::to_string(flags));
                                Surface num(sw, sh, bpp), where(dw, dh, bpp);
                                // Numbering starts at 1, so that a 0 in the map can mean that no
                                // source pixel landed there.
                                for (int i = 0; i < sw * sh; ++i) num.set(i % sw, i / sw, (uint32_t)i + 1);
                                num.centre(4, 3);
                                __KVZBlit2D__ m = record(num, where, 13, 9);
                                // The mirror bits must match those of the blend below, or the map
                                // would name the wrong source pixels. Bit 8 turns the key off for
                                // this copy.
                                m.flags = 8 | (flags & 3);
                                m.size_x = 170;
                                m.size_y = 80;
                                m.angle = 33000;
                                ASSERT_EQ(blit_with(op, &m), 1);

                                // Only now do the alpha channel settings come in; the map above
                                // was made with plain surfaces of the same sizes.
                                Surface src(sw, sh, bpp, chn), dst(dw, dh, bpp, ad);
                                for (int j = 0; j < sh; ++j)
                                    for (int i = 0; i < sw; ++i) {
                                        uint32_t v = r.next();
                                        // Random words would seldom hit the special values, so
                                        // half of the pixels are steered: to 0, which the key
                                        // skips; to alpha 0; to alpha 255; and to a non-zero pixel
                                        // whose grey is 0, which tells a key on the source from a
                                        // key on the result.
                                        switch (v % 8) {
                                        case 0: v = 0; break;
                                        case 1: v &= 0x00FFFFFFu; break;
                                        case 2: v |= 0xFF000000u; break;
                                        case 3: v = bpp == 16 ? 1 : 0x00010101u; break;
                                        default: break;
                                        }
                                        src.set(i, j, v);
                                    }
                                for (int j = 0; j < dh; ++j)
                                    for (int i = 0; i < dw; ++i) {
                                        uint32_t v = r.next();
                                        // Two in five destination pixels get alpha 0 or 255, where
                                        // compositing behaves differently from the values in
                                        // between.
                                        if (v % 5 == 0) v &= 0x00FFFFFFu;
                                        else if (v % 5 == 1) v |= 0xFF000000u;
                                        dst.set(i, j, v);
                                    }
                                src.centre(4, 3);
                                // The copy has to be taken before the blit, since the model works
                                // on the destination pixel as it was.
                                const Surface before = dst;
                                // Starting from the mapping record keeps position, size and angle
                                // identical, which is what makes the map valid for this blit. Only
                                // the surfaces, mode, flags and alpha are replaced.
                                __KVZBlit2D__ b = m;
                                b.src = src.get();
                                b.dst = dst.get();
                                b.fxmode = fx;
                                b.flags = flags;
                                b.alpha = alpha;
                                ASSERT_EQ(blit_with(op, &b), 1);
                                int drawn = 0;
                                for (int j = 0; j < dh; ++j)
                                    for (int i = 0; i < dw; ++i) {
                                        const uint32_t n = where.at(i, j);
                                        const uint32_t d0 = before.at(i, j);
                                        // Pixels outside the map must come out unchanged, so a
                                        // write beyond the drawn area fails as well.
                                        uint32_t want = d0;
                                        if (n) {
                                            ++drawn;
                                            // Turns the number back into a position: 13 becomes
                                            // 12, which in a source 11 pixels wide is column 1,
                                            // row 1.
                                            const uint32_t s = src.at((int)(n - 1) % sw, (int)(n - 1) / sw);
                                            want = model(bpp, fx, !(flags & 8), alpha, chn, ad, s, d0);
                                        }
                                        ASSERT_EQ(dst.at(i, j), want)
                                            << "at " << i << "," << j << std::hex << " d " << d0;
                                    }
                                // Without this check a blit that landed almost nowhere would pass,
                                // because unmapped pixels are only required to stay the same.
                                ASSERT_GT(drawn, 20);
                            }
    }
}
