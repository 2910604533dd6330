// The invert blend modes (whole pixel, one channel, two channels) in 16 and
// 32 bits: worked values through all four entry points, every walk against
// a per-pixel model written from the blend formulas, and global alpha 0.
#include <gtest/gtest.h>

#include <algorithm>

#include "blit_test.h"

using namespace blittest;

namespace {

// mask16, mask32 and the cell arithmetic count from INV, so the seven values must be consecutive
// and in this order. INV sits in table row 27 and GBINV in row 33.
enum { INV = kvzblit::fx_invert, RINV = kvzblit::fx_rinvert, GINV = kvzblit::fx_ginvert,
    BINV = kvzblit::fx_binvert, RGINV = kvzblit::fx_rginvert, RBINV = kvzblit::fx_rbinvert,
    GBINV = kvzblit::fx_gbinvert };
// The walks below loop over this list, so a mode left out of it loses its draw, tile and span
// checks.
const int kModes[] = {INV, RINV, GINV, BINV, RGINV, RBINV, GBINV};

int ch(uint32_t p, int sh) { return (int)((p >> sh) & 255); }

// The complemented bits of each mode.
uint32_t mask16(int fx)
{
    // Indexed by distance from INV: RGINV is the fifth entry, 0xFFE0, which is the red mask 0xF800
    // joined with the green mask 0x07E0. A mode outside the seven would read past the table.
    static const uint16_t m[] = {0xFFFF, 0xF800, 0x07E0, 0x001F, 0xFFE0, 0xF81F, 0x07FF};
    return m[fx - INV];
}
uint32_t mask32(int fx)
{
    // The top byte is zero in each mask, so the XOR leaves alpha alone. What happens to the alpha
    // byte depends on the destination and is settled in model.
    static const uint32_t m[] = {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
    return m[fx - INV];
}

// One way of blending, without any pixels. Bit 8 of flags turns the colour key off, and alpha is
// the global alpha, which model clamps to 0..255.
struct Blend {
    int bpp, fx, flags, alpha;
    bool chn, ad;  // source / destination with an alpha channel
};

// A product of two 0..255 weights scaled back to that range and cut off, not rounded: M(128, 100)
// is 12800 / 255 = 50. The order in which such products are nested therefore changes results.
int M(int x, int y) { return x * y / 255; }

// Source colour o of weight k over d (destination alpha >= 1 or k >= 1).
uint32_t composite(uint32_t o, uint32_t d, int k)
{
    // R is the resulting alpha and also the divisor below, so k and dA must not both be 0. For dA
    // 128 and k 100 it is 128 + 100 - 50 = 178, or 0xB2.
    const int dA = (int)(d >> 24), R = dA + k - M(dA, k);
    uint32_t v = (uint32_t)R << 24;
    // Both colours are premultiplied, added and divided by R again. With o 203, d 171, dA 128 and
    // k 100: M(203, 100) = 79, M(171, 128) = 85, M(85, 155) = 51, and 255 * 130 / 178 = 186. Each
    // step truncates, so merging two of them would shift the result.
    for (int sh : {16, 8, 0}) v |= (uint32_t)(255 * (M(ch(o, sh), k) + M(M(ch(d, sh), dA), 255 - k)) / R) << sh;
    return v;
}

// d + floor((o - d) * k / 256) per colour byte, alpha byte 0.
uint32_t lerp(uint32_t o, uint32_t d, int k)
{
    uint32_t v = 0;
    for (int sh : {16, 8, 0}) {
        const int dc = ch(d, sh), diff = (ch(o, sh) - dc) * k;
        // C++ division truncates toward zero, so negative differences are rounded by hand to get a
        // floor. Colour 100 over 101 at weight 128 gives diff -128, which must become -1 and yield
        // 100; a plain division would give 0 and leave 101.
        v |= (uint32_t)(dc + (diff >= 0 ? diff / 256 : -((-diff + 255) / 256))) << sh;
    }
    return v;
}

// What one pixel becomes.
uint32_t model(const Blend &b, uint32_t s, uint32_t d)
{
    const bool key = !(b.flags & 8);
    // Clamped first, so that the comparisons with 255 and the weights below work on a value in
    // 0..255.
    const int a = b.alpha < 0 ? 0 : b.alpha > 255 ? 255 : b.alpha;
    if (b.bpp == 16) {
        // The key is tested on the source before the complement. A source of 0xFFFF under INV
        // turns into 0 and is still written.
        if (key && s == 0) return d;
        const uint32_t o = (s ^ mask16(b.fx)) & 0xFFFF;
        if (a == 255) return o;
        uint32_t v = 0;
        for (int f = 0; f < 3; ++f) {
            // The 5-6-5 layout: red starts at bit 11, green at bit 5 with six bits, blue at bit 0.
            const int sh = f == 0 ? 11 : f == 1 ? 5 : 0, m = f == 1 ? 63 : 31;
            const int dc = (int)(d >> sh) & m, oc = (int)(o >> sh) & m;
            // Rounding differs from lerp: the divisor is 255 and negative steps shrink toward
            // zero. Green 0 over 63 at alpha 128 is -8064 / 255 = -31, leaving 32, where a floor
            // would leave 31.
            v |= (uint32_t)(dc + (oc - dc) * a / 255) << sh;  // truncation toward zero
        }
        return v;
    }
    // The source's alpha byte is dropped here, so each branch that returns o as it is leaves alpha
    // 0, and the others have to put an alpha in.
    const uint32_t o = (s ^ mask32(b.fx)) & 0x00FFFFFF;
    if (b.chn) {
        // Pixel alpha and global alpha merge into one weight. A faint pixel can vanish in the
        // truncation: alpha 1 with global alpha 200 gives M(1, 200) = 0, and the destination stays
        // as it was.
        const int sa = (int)(s >> 24), e = a == 255 ? sa : M(sa, a);
        // Must come before composite, which would divide by zero for weight 0 over a transparent
        // destination. Sources with an alpha channel never reach the key test, so flag 8 makes no
        // difference to them.
        if (e == 0) return d;
        if (b.ad) return composite(o, d, e);
        // Full weight bypasses lerp because its divisor is 256: 255 over 0 at weight 255 would
        // come out as 254.
        return e == 255 ? o : lerp(o, d, e);
    }
    // The whole 32-bit word is compared, alpha byte included, so 0xFF000000 is not the key
    // although its colour is black.
    if (key && s == 0) return d;
    // Without destination alpha, INV complements all four bytes, so 0x00FFFFFF becomes 0xFF000000,
    // while the other modes leave the alpha byte 0. With destination alpha the result is opaque in
    // each mode.
    if (a == 255) return b.ad ? o | 0xFF000000u : b.fx == INV ? ~s : o;
    // A transparent destination takes the complemented colour unchanged, which keeps 223 at alpha
    // 77 as 223; composite would cut it to 67 and back to 221. The branch also keeps R from being
    // 0 when the global alpha is 0.
    if (b.ad) return (d >> 24) == 0 ? o | (uint32_t)a << 24 : composite(o, d, a);
    // At alpha 0 this is not a no-op: the colour stays but the alpha byte is cleared, so
    // 0x80ABCDEF turns into 0x00ABCDEF.
    return lerp(o, d, a);
}

// The expected word is written out as a constant and not taken from model, so a mistake in model
// shows up as a mismatch too.
struct Case {
    Blend b;
    uint32_t s, d, want;
};

// One source pixel over one destination pixel with each operation.
void run(const Case &c)
{
    SCOPED_TRACE(testing::Message() << "fx " << c.b.fx << " bpp " << c.b.bpp << " flags " << c.b.flags
                                    << " alpha " << c.b.alpha << " chn " << c.b.chn << " ad " << c.b.ad
                                    << std::hex << " s " << c.s << " d " << c.d);
    // The model is held to the constant first. The draw, tile and span tests take their expected
    // pixels from model, so these rows are what anchors them.
    EXPECT_EQ(model(c.b, c.s, c.d), c.want) << "model";
    // The operands go in by position: depth, mode, flags, alpha, the two alpha channel marks, then
    // source and destination pixel.
    expect_each_entry({c.b.bpp, c.b.fx, c.b.flags, c.b.alpha, c.b.chn, c.b.ad, c.s, c.d}, {c.want});
}

// Short forms: 16-bit plain, 16-bit alpha, 32-bit without / with source
// alpha channel, onto a destination without / with alpha channel.
Blend b16(int fx, int flags, int alpha = 255) { return {16, fx, flags, alpha, false, false}; }
// Flags come before alpha here but last in chn, where they default to 0. The values are plain
// ints, so swapping them compiles and quietly tests another blend.
Blend b32(int fx, int flags, int alpha, bool ad) { return {32, fx, flags, alpha, false, ad}; }
Blend chn(int fx, int alpha, bool ad, int flags = 0) { return {32, fx, flags, alpha, true, ad}; }

}  // namespace

TEST(InvertBlend, SixteenBitValues)
{
    // Pairs of rows separate the key from the formula. Under RGINV with the key on, a lone blue
    // bit is enough to get through and gives (31, 63, 1), while the word 0 needs flag 8 to be
    // written as 0xFFE0.
    const Case cases[] = {
        // the key is the whole word 0; the result 0 is written
        {b16(INV, 0), 0x0000, 0x1234, 0x1234},
        {b16(INV, 8), 0x0000, 0x1234, 0xFFFF},
        {b16(INV, 0), 0xFFFF, 0x1234, 0x0000},
        {b16(RINV, 0), 0x07FF, 0, 0xFFFF},
        {b16(GINV, 0), 0xF81F, 0, 0xFFFF},
        {b16(BINV, 0), 0xFFE0, 0, 0xFFFF},
        {b16(RGINV, 0), rgb565(0, 0, 1), 0x1234, rgb565(31, 63, 1)},
        {b16(RGINV, 8), 0, 0x1234, 0xFFE0},
        {b16(RBINV, 8), 0, 0x1234, 0xF81F},
        {b16(GBINV, 8), 0, 0x1234, 0x07FF},
        {b16(RGINV, 8), 0xFFFF, 0, 0x001F},
        {b16(RBINV, 8), 0xFFFF, 0, 0x07E0},
        {b16(GBINV, 8), 0xFFFF, 0, 0xF800},
        {b16(RGINV, 0), rgb565(2, 17, 20), 0, rgb565(29, 46, 20)},
        {b16(RBINV, 0), rgb565(2, 17, 20), 0, rgb565(29, 17, 11)},
        {b16(GBINV, 0), rgb565(2, 17, 20), 0, rgb565(2, 46, 11)},
        // global alpha: d + T[o - d], T truncating toward zero
        {b16(RINV, 8, 128), 0x0000, 0x0000, rgb565(15, 0, 0)},
        {b16(RINV, 0, 128), 0xF800, 0xF800, rgb565(16, 0, 0)},
        {b16(INV, 8, 128), 0x0000, 0x0000, 0x7BEF},
        {b16(INV, 0, 128), 0x0000, 0x0000, 0x0000},
        {b16(RGINV, 8, 128), 0x0000, 0xFFFF, rgb565(31, 63, 16)},
        {b16(RBINV, 0, 128), 0xFFFF, 0x0000, rgb565(0, 31, 0)},   // +63 gives +31
        {b16(RBINV, 0, 128), 0xF81F, 0x07E0, rgb565(0, 32, 0)},   // -63 gives -31
        {b16(RBINV, 0, 128), 0xF83F, 0x0000, 0x0000},             // +1 gives 0
        {b16(RBINV, 0, 128), 0xF81F, 0x0020, 0x0020},             // -1 gives 0
    };
    for (const Case &c : cases) run(c);
}

TEST(InvertBlend, OpaqueThirtyTwoBitAlphaBytes)
{
    // The same source is often given over both kinds of destination, as only the alpha byte should
    // differ: RINV on 0x00FF0000 yields 0 or 0xFF000000. The last row has 128 in a source byte
    // that is not an alpha channel, and the result is opaque all the same.
    const Case cases[] = {
        {b32(INV, 0, 255, false), 0, 0x12345678, 0x12345678},
        {b32(INV, 0, 255, false), 0xFF000000u, 0x12345678, 0x00FFFFFF},
        {b32(INV, 0, 255, true), 0xFF000000u, 0x12345678, 0xFFFFFFFF},
        {b32(INV, 0, 255, true), 0x00FFFFFF, 0x12345678, 0xFF000000u},
        {b32(INV, 0, 255, false), 0x00FFFFFF, 0x12345678, 0xFF000000u},  // alpha byte complemented
        {b32(INV, 0, 255, false), argb(255, 0x12, 0x34, 0x56), 0, argb(0, 0xED, 0xCB, 0xA9)},
        {b32(RINV, 0, 255, false), 0x00FF0000, 0x12345678, 0},
        {b32(RINV, 0, 255, true), 0x00FF0000, 0x12345678, 0xFF000000u},
        {b32(RGINV, 8, 255, false), 0, 0x12345678, 0x00FFFF00},
        {b32(RGINV, 8, 255, true), 0, 0x12345678, 0xFFFFFF00},
        {b32(RGINV, 0, 255, false), 0xFF000000u, 0x12345678, 0x00FFFF00},
        {b32(RGINV, 0, 255, true), 0xFF000000u, 0x12345678, 0xFFFFFF00},
        {b32(RGINV, 0, 255, false), argb(18, 52, 86, 120), 0, argb(0, 203, 169, 120)},
        {b32(RBINV, 0, 255, true), argb(18, 52, 86, 120), 0, argb(255, 203, 86, 135)},
        {b32(GBINV, 0, 255, false), argb(18, 52, 86, 120), 0, argb(0, 52, 169, 135)},
        {b32(RGINV, 0, 255, false), 0xFFFFFFFF, 0, 0x000000FF},
        {b32(RBINV, 0, 255, false), 0xFFFFFFFF, 0, 0x0000FF00},
        {b32(GBINV, 0, 255, false), 0xFFFFFFFF, 0, 0x00FF0000},
        {b32(RGINV, 0, 255, true), argb(128, 18, 52, 86), argb(7, 1, 2, 3), argb(255, 237, 203, 86)},
    };
    for (const Case &c : cases) run(c);
}

TEST(InvertBlend, ThirtyTwoBitGlobalAlpha)
{
    // Over D at alpha 100, INV turns red 0x34 into 203 against 171: 32 * 100 / 256 = 12, giving
    // 183 or 0xB7. RINV leaves green at 86 against 205: -11900 / 256 floors to -47, giving 158 or
    // 0x9E.
    const uint32_t S = 0x12345678, D = 0x80ABCDEF;
    // For RGINV at alpha 128 over argb(128, 0, 0, 0), the alpha is 128 + 128 - 64 = 192. Red 32
    // becomes 223, weighs M(223, 128) = 111, and 255 * 111 / 192 gives 147.
    const Case cases[] = {
        // without destination alpha: d + floor((o - d) * a / 256), alpha byte 0
        {b32(INV, 0, 100, false), S, D, argb(0, 0xB7, 0xBE, 0xC6)},
        {b32(RINV, 0, 100, false), S, D, argb(0, 0xB7, 0x9E, 0xC0)},
        {b32(GINV, 0, 100, false), S, D, argb(0, 0x7C, 0xBE, 0xC0)},
        {b32(BINV, 0, 100, false), S, D, argb(0, 0x7C, 0x9E, 0xC6)},
        {b32(INV, 8, 128, false), 0, 0, argb(0, 0x7F, 0x7F, 0x7F)},
        {b32(BINV, 0, 128, false), 0x01000000, 0, 0x7F},
        {b32(BINV, 0, 128, false), 0x010000FF, 0xFF, 0x7F},
        {b32(BINV, 0, 254, false), 0x34, 0xAB, 0xCA},  // 203 over 171: 202
        {b32(BINV, 0, 254, false), 0x56, 0xCD, 0xA9},  // 169 over 205: 169
        {b32(GBINV, 0, 128, false), 0x00640000, 0x00650000, 0x00647F7F},  // -1 rounds down
        {b32(GBINV, 0, 128, false), 0x00650000, 0x00640000, 0x00647F7F},  // +1 gives 0
        {b32(GBINV, 0, 254, false), 0x00FF0000, 0, 0x00FDFDFD},
        {b32(RGINV, 0, 128, false), argb(0, 32, 64, 96), 0, argb(0, 111, 95, 48)},
        {b32(RBINV, 0, 128, false), argb(0, 32, 64, 96), 0, argb(0, 111, 32, 79)},
        {b32(GBINV, 0, 128, false), argb(0, 32, 64, 96), 0, argb(0, 16, 95, 79)},
        {b32(RGINV, 0, 1, false), 0xFFFFFFFF, 0xFFFFFFFF, argb(0, 254, 254, 255)},
        {b32(RGINV, 0, 254, false), 0xFFFFFFFF, 0xFFFFFFFF, argb(0, 1, 1, 255)},
        {b32(RGINV, 0, 128, false), 0xFF000000u, argb(9, 100, 100, 100), argb(0, 177, 177, 50)},
        {b32(RGINV, 8, 128, false), 0, argb(9, 100, 100, 100), argb(0, 177, 177, 50)},
        {b32(RGINV, 0, 128, false), 0, argb(9, 100, 100, 100), argb(9, 100, 100, 100)},
        {b32(RGINV, 8, 254, false), 0, 0, argb(0, 253, 253, 0)},
        // with destination alpha: the source-over composite
        {b32(INV, 0, 100, true), S, D, argb(0xB2, 0xBA, 0xB7, 0xB1)},
        {b32(RINV, 0, 100, true), S, D, argb(0xB2, 0xBA, 0x88, 0xAA)},
        {b32(GINV, 0, 100, true), S, D, argb(0xB2, 0x65, 0xB7, 0xAA)},
        {b32(BINV, 0, 100, true), S, D, argb(0xB2, 0x65, 0x88, 0xB1)},
        {b32(INV, 0, 100, true), 0x00123456, 0x00FFFFFF, argb(0x64, 0xED, 0xCB, 0xA9)},  // dA 0
        {b32(RINV, 0, 100, true), 0xFF123456u, 0x00000000, argb(0x64, 0xED, 0x34, 0x56)},
        {b32(GINV, 0, 100, true), 0x00123456, 0x00FFFFFF, argb(0x64, 0x12, 0xCB, 0x56)},
        {b32(BINV, 0, 100, true), 0x00123456, 0x00FFFFFF, argb(0x64, 0x12, 0x34, 0xA9)},
        {b32(INV, 0, 128, true), 0x00123456, 0xFF654321u, argb(0xFF, 0xA8, 0x86, 0x64)},  // dA 255
        {b32(RINV, 0, 128, true), 0x00123456, 0xFF654321u, argb(0xFF, 0xA8, 0x3B, 0x3B)},
        {b32(GINV, 0, 128, true), 0x00123456, 0xFF654321u, argb(0xFF, 0x3B, 0x86, 0x3B)},
        {b32(BINV, 0, 128, true), 0x00123456, 0xFF654321u, argb(0xFF, 0x3B, 0x3B, 0x64)},
        {b32(INV, 0, 100, true), 0, D, D},  // keyed: untouched
        {b32(RGINV, 0, 77, true), argb(0, 32, 64, 96), argb(0, 5, 5, 5), argb(77, 223, 191, 96)},
        {b32(RBINV, 0, 77, true), argb(0, 32, 64, 96), argb(0, 5, 5, 5), argb(77, 223, 64, 159)},
        {b32(GBINV, 0, 77, true), argb(0, 32, 64, 96), argb(0, 5, 5, 5), argb(77, 32, 191, 159)},
        {b32(RGINV, 0, 128, true), argb(0, 32, 64, 96), argb(128, 0, 0, 0), argb(192, 147, 126, 63)},
    };
    for (const Case &c : cases) run(c);
}

TEST(InvertBlend, AlphaChannelSources)
{
    // Over a transparent destination these sources still go through composite, unlike a global
    // alpha: colour 200 at alpha 100 weighs 78, and 255 * 78 / 100 returns 198. The two routes
    // must not be merged.
    const Case cases[] = {
        {chn(INV, 255, false), 0x00FFFFFF, 0x11223344, 0x11223344},  // alpha 0 skips
        {chn(INV, 255, true, 8), 0x00FFFFFF, 0x11223344, 0x11223344},
        {chn(RGINV, 255, true), 0x00000000, 0x11223344, 0x11223344},
        {chn(INV, 255, false), 0xFF000000u, 0x11223344, 0x00FFFFFF},
        {chn(INV, 255, true), 0xFF000000u, 0x11223344, 0xFFFFFFFF},
        {chn(RGINV, 255, false), 0xFF000000u, 0x11223344, 0x00FFFF00},
        {chn(INV, 255, false), 0xFF123456u, 0x40AABBCC, argb(0, 0xED, 0xCB, 0xA9)},
        {chn(RINV, 255, false), 0xFF123456u, 0x40AABBCC, argb(0, 0xED, 0x34, 0x56)},
        {chn(GINV, 255, false), 0xFF123456u, 0x40AABBCC, argb(0, 0x12, 0xCB, 0x56)},
        {chn(BINV, 255, false), 0xFF123456u, 0x40AABBCC, argb(0, 0x12, 0x34, 0xA9)},
        {chn(INV, 255, true), 0xFF123456u, 0x40AABBCC, argb(0xFF, 0xED, 0xCB, 0xA9)},
        {chn(BINV, 255, true), 0xFF123456u, 0x00AABBCC, argb(0xFF, 0x12, 0x34, 0xA9)},
        {chn(INV, 255, false), 0x80000000u, 0x00FFFFFF, 0x00FFFFFF},
        {chn(RINV, 255, false), 0x80000000u, 0x00FFFFFF, 0x00FF7F7F},
        {chn(GINV, 255, false), 0x80000000u, 0x00FFFFFF, 0x007FFF7F},
        {chn(BINV, 255, false), 0x80000000u, 0x00FFFFFF, 0x007F7FFF},
        {chn(RGINV, 255, false), 0x80FFFFFFu, 0x00FFFFFF, argb(0, 127, 127, 255)},
        {chn(INV, 255, true), argb(100, 55, 55, 55), argb(0, 16, 32, 48), argb(100, 198, 198, 198)},  // dA 0
        {chn(INV, 255, true), argb(128, 0x12, 0x34, 0x56), 0xFF654321u, argb(255, 0xA8, 0x86, 0x64)},
        {chn(RGINV, 255, false), argb(128, 32, 64, 96), argb(0, 100, 100, 100), argb(0, 161, 145, 98)},
        {chn(RBINV, 255, false), argb(128, 32, 64, 96), argb(0, 100, 100, 100), argb(0, 161, 82, 129)},
        {chn(GBINV, 255, false), argb(128, 32, 64, 96), argb(0, 100, 100, 100), argb(0, 66, 145, 129)},
        {chn(RGINV, 255, false), argb(255, 18, 52, 86), argb(200, 1, 2, 3), argb(0, 237, 203, 86)},
        {chn(RGINV, 255, true), argb(128, 32, 64, 96), argb(128, 0, 0, 0), argb(192, 147, 126, 63)},
        {chn(RGINV, 255, true), argb(255, 32, 64, 96), argb(77, 100, 100, 100), argb(255, 223, 191, 96)},
        {chn(RGINV, 255, true), argb(77, 32, 64, 96), argb(0, 100, 100, 100), argb(77, 221, 188, 92)},
        {chn(RGINV, 255, true), argb(77, 32, 64, 96), argb(255, 100, 100, 100), argb(255, 136, 126, 97)},
        {chn(RBINV, 255, true), argb(77, 32, 64, 96), argb(255, 100, 100, 100), argb(255, 136, 88, 117)},
        {chn(GBINV, 255, true), argb(77, 32, 64, 96), argb(255, 100, 100, 100), argb(255, 78, 126, 117)},
        // with a global alpha the weight is floor(sA * alpha / 255), at most 254
        {chn(INV, 200, false), 0x01FFFFFF, 0x11223344, 0x11223344},
        {chn(RGINV, 128, false), argb(1, 32, 64, 96), 0x11223344, 0x11223344},
        {chn(RGINV, 128, false), argb(255, 32, 64, 96), argb(0, 100, 100, 100), argb(0, 161, 145, 98)},
        {chn(RGINV, 254, false), argb(255, 32, 64, 96), argb(0, 100, 100, 100), argb(0, 222, 190, 96)},
        {chn(RGINV, 200, false), argb(255, 255, 255, 255), argb(0, 255, 255, 255), argb(0, 55, 55, 255)},
        {chn(RGINV, 128, true), argb(255, 32, 64, 96), argb(128, 0, 0, 0), argb(192, 147, 126, 63)},
    };
    for (const Case &c : cases) run(c);
}

// Global alpha 0 weighs the complemented colour 0: 16-bit pixels stay,
// 32-bit ones keep their colour with alpha byte 0, or over an alpha
// destination go through the composite of weight 0 (a transparent pixel
// takes the complemented colour with alpha 0); an alpha-channel source
// weighs 0 everywhere.
TEST(InvertBlend, GlobalAlphaZeroWeighsTheComplementZero)
{
    // Weight 0 through composite still loses precision: red 171 at alpha 128 premultiplies to 85
    // and comes back as 255 * 85 / 128 = 169, hence 0xA9 for 0xAB.
    const Case cases[] = {
        {b16(INV, 8, 0), 0x1234, 0x5678, 0x5678},
        {b16(RGINV, 8, 0), 0, 0xFFFF, 0xFFFF},
        {b32(INV, 0, 0, false), 0x12345678, 0x80ABCDEF, 0x00ABCDEF},
        {b32(RGINV, 8, 0, false), 0, argb(200, 1, 2, 3), argb(0, 1, 2, 3)},
        {b32(RGINV, 0, 0, false), 0, argb(200, 1, 2, 3), argb(200, 1, 2, 3)},
        {b32(INV, 0, 0, true), 0x12345678, 0x80ABCDEF, 0x80A9CBED},
        {b32(GBINV, 0, 0, true), 0x12345678, argb(128, 100, 100, 100), argb(128, 99, 99, 99)},
        {b32(INV, 0, 0, true), 0x00123456, 0x00ABCDEF, 0x00EDCBA9},
        {b32(RGINV, 0, 0, true), argb(0, 32, 64, 96), argb(0, 5, 5, 5), argb(0, 223, 191, 96)},
        {chn(INV, 0, true), 0xFF123456u, 0x80ABCDEF, 0x80ABCDEF},
        {chn(RBINV, 0, false), 0xFF123456u, 0x80ABCDEF, 0x80ABCDEF},
    };
    for (const Case &c : cases) run(c);
}

namespace {

// Random source words that hit the key (0), alpha 0 and alpha 255 often.
uint32_t source_word(Rng &r, int bpp)
{
    // Two numbers are drawn before any return, so each word uses up the same amount of the
    // sequence whichever case is picked.
    const uint32_t v = r.next(), k = r.next() % 8;
    if (k == 0) return 0;
    // 0xFFFF complements to 0 under INV, a result that must be written and not taken for the key.
    if (bpp == 16) return k == 1 ? 0xFFFF : v & 0xFFFF;
    if (k == 1) return v & 0x00FFFFFF;
    // Alpha 255 reaches the full-weight branch of model, and alpha 0 in the line before reaches
    // the skip. Unforced random words would rarely hit either.
    if (k == 2) return v | 0xFF000000u;
    return v;
}

// Destination words: alpha 0, 255 or anything.
uint32_t dest_word(Rng &r, int bpp)
{
    // A quarter of the 32-bit words gets alpha 0 and another quarter 255, the two ends at which
    // composite behaves differently. The choice is drawn for 16 bits as well, though it goes
    // unused there.
    const uint32_t v = r.next(), k = r.next() % 4;
    if (bpp == 16) return v & 0xFFFF;
    if (k == 0) return v & 0x00FFFFFF;
    if (k == 1) return v | 0xFF000000u;
    return v;
}

// The classes of blend a depth has.
std::vector<Blend> blends(int bpp, int fx)
{
    std::vector<Blend> v;
    // Two key settings times the alphas opaque, partial and zero: 6 blends in 16 bits. In 32 bits
    // the four alpha channel combinations bring that to 24.
    for (int flags : {0, 8})
        for (int alpha : {255, 77, 0}) {
            // A 16-bit pixel has no alpha channel, so neither side is varied.
            if (bpp == 16) {
                v.push_back({16, fx, flags, alpha, false, false});
                continue;
            }
            for (bool sc : {false, true})
                for (bool ad : {false, true}) v.push_back({32, fx, flags, alpha, sc, ad});
        }
    return v;
}

}  // namespace

// Every draw member, every width around the blocks of four and eight, each
// mirror, pixel for pixel against the model (the four-pixel paths included).
TEST(InvertDraw, EveryWidthAndMirrorMatchesThePixelRule)
{
    for (int bpp : {16, 32}) {
        set_mode(bpp);
        for (int fx : kModes)
            for (const Blend &bl : blends(bpp, fx))
                for (int w = 1; w <= 23; ++w)
                    for (int mirror = 0; mirror < 4; ++mirror) {
                        // With an odd height a vertical mirror swaps the outer rows and leaves the
                        // middle one in place, which tells it from a walk that shifts rows.
                        const int h = 3;
                        Surface src(w, h, bpp, bl.chn), dst(w, h, bpp, bl.ad);
                        // The seed leaves out flags and alpha, so the blends of one depth run on
                        // the same words, and a failure can be repeated from the printed values.
                        Rng r(w * 131 + mirror * 7 + fx);
                        for (int j = 0; j < h; ++j)
                            for (int i = 0; i < w; ++i) {
                                src.set(i, j, source_word(r, bpp));
                                dst.set(i, j, dest_word(r, bpp));
                            }
                        // The blend reads the pixel it overwrites, so the model needs the
                        // destination as it stood before the blit.
                        const Surface before = dst;
                        // the mirrors flip the centre too
                        src.centre(0, 0);
                        // A mirrored image extends back from its position, so it is placed at the
                        // far edge to cover columns 0 to w - 1 and rows 0 to h - 1.
                        __KVZBlit2D__ b = record(src, dst, mirror & 1 ? w : 0, mirror & 2 ? h : 0);
                        b.fxmode = fx;
                        // Bit 1 mirrors horizontally and bit 2 vertically; neither overlaps the
                        // no-key bit 8, so the two sets can be joined with an OR.
                        b.flags = bl.flags | mirror;
                        b.alpha = bl.alpha;
                        ASSERT_EQ(KVZGI2D_Blit(&b), 1) << "fx " << fx << " bpp " << bpp << " flags " << b.flags << " w " << w;
                        for (int j = 0; j < h; ++j)
                            for (int i = 0; i < w; ++i) {
                                // At w 5 with a horizontal mirror, destination column 0 takes
                                // source column 4 and column 4 takes column 0.
                                const int si = mirror & 1 ? w - 1 - i : i, sj = mirror & 2 ? h - 1 - j : j;
                                const uint32_t want = model(bl, src.at(si, sj), before.at(i, j));
                                ASSERT_EQ(dst.at(i, j), want)
                                    << "fx " << fx << " bpp " << bpp << " flags " << b.flags << " alpha " << bl.alpha
                                    << " chn " << bl.chn << " ad " << bl.ad << " w " << w << " at " << i << "," << j
                                    << std::hex << " s " << src.at(si, sj) << " d " << before.at(i, j);
                            }
                    }
    }
}

// A surface drawn onto itself one pixel to the right: each pixel is read,
// blended and written before the next source pixel is read.
TEST(InvertDraw, OntoItselfPixelByPixel)
{
    for (int bpp : {16, 32}) {
        set_mode(bpp);
        for (int fx : {INV, RGINV})
            for (const Blend &bl : blends(bpp, fx)) {
                // Source and destination are the same surface here, so blends that give them
                // different alpha channels cannot be built.
                if (bl.chn != bl.ad) continue;  // one surface: both kinds alike
                const int w = 17;
                Surface s(w, 2, bpp, bl.chn);
                Rng r(fx + bl.alpha);
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < w; ++i) s.set(i, j, source_word(r, bpp));
                Surface want = s;
                // The expected chain is built in place, in ascending columns, and reads pixels
                // already blended. An opaque INV with the key off makes 0x1234 in column 0
                // alternate as 0xEDCB, 0x1234 and so on; reading a block ahead would break the
                // chain. The last source column falls off the edge, and column 0 is never written.
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i + 1 < w; ++i) want.set(i + 1, j, model(bl, want.at(i, j), want.at(i + 1, j)));
                s.centre(0, 0);
                __KVZBlit2D__ b = record(s, s, 1, 0);
                b.fxmode = fx;
                b.flags = bl.flags;
                b.alpha = bl.alpha;
                ASSERT_EQ(KVZGI2D_Blit(&b), 1);
                EXPECT_EQ(s.pixels(), want.pixels()) << "fx " << fx << " bpp " << bpp << " alpha " << bl.alpha
                                                     << " chn " << bl.chn << " flags " << bl.flags;
            }
    }
}

namespace {

// The member a blit of `bl` takes for an operation (0 draw, 1 scale,
// 2 rotscale, 3 tile), with the blend state its entry point would set.
KVZLoopFn member_for(int op, const Blend &bl)
{
    // Class 0 is opaque, 1 has a global alpha, 2 an alpha channel source and 3 both. Destination
    // alpha plays no part in choosing the member.
    const int cls = (bl.chn ? 2 : 0) + (bl.alpha != 255 ? 1 : 0);
    const int row = bl.fx - 974;
    // These globals stay set until the next call, so the returned member has to run before another
    // blend is looked up.
    kvzblit::blt_alpha = bl.alpha;
    // Each alpha owns 128 entries, and the pointer is set at offset 63 so that it can be indexed
    // by a signed channel difference of -63 to 63. For alpha 77 it points to entry 9919.
    kvzblit::FX_alpha16_tablep = FX_alpha16_table + bl.alpha * 128 + 63;
    // The 32-bit table has 256 entries per alpha and no centre offset, so the pointer is the start
    // of the row.
    kvzblit::FX_alpha32_tablep = FX_alpha32_table + bl.alpha * 256;
    for (const KVZBlitTableInfo &t : kvz_blit_tables)
        if (t.op == op && t.depth == bl.bpp && t.cls == cls) {
            // The first column is the keyed member and the last the one without a key, whether the
            // table has two columns or three. Single-column tables make no such distinction.
            const int col = t.cols == 1 ? 0 : (bl.flags & 8) ? t.cols - 1 : 0;
            return t.cells[row * t.cols + col];
        }
    return nullptr;
}

// A source whose pixels are random but distinct per position.
void randomise(Surface &s, uint32_t seed)
{
    Rng r(seed);
    for (int j = 0; j < s.s.height; ++j)
        for (int i = 0; i < s.s.width; ++i) s.set(i, j, source_word(r, s.s.bpp));
}

}  // namespace

// The tile walk: box pixel (c, r) from source ((sx + c) % mw, (sy + r) % mh),
// runs wrapping at the source's right edge, rows at its bottom.
TEST(InvertTile, EveryPixelFromItsPatternPosition)
{
    // mw and mh are the source size, sx and sy the source pixel at the box's top left corner, w
    // and h the size of the area to fill.
    struct Box {
        int mw, mh, sx, sy, w, h;
    } boxes[] = {
        {5, 2, 3, 0, 12, 2},   // columns 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4
        {3, 3, 2, 1, 10, 11},  // columns 2, 0, 1, ...; rows 1, 2, 0, ...
        {5, 1, 2, 0, 17, 1},   // runs of 3, 5, 5 and 4
        {1, 4, 0, 3, 6, 5},    // one column: single-pixel runs
        {8, 3, 1, 2, 4, 2},    // narrower than the first run: no wrap
        {3, 1, 1, 0, 7, 1},    // one row of three, from column 1
        {4, 4, 0, 0, 4, 4},    // the source once
        {6, 5, 4, 3, 1, 1},    // one pixel
    };
    for (int bpp : {16, 32}) {
        set_mode(bpp);
        for (int fx : kModes)
            for (const Blend &bl : blends(bpp, fx))
                for (const Box &x : boxes) {
                    // The destination is larger than the box, leaving two columns to the left, one
                    // to the right and a row above and below, so that writes outside the box are
                    // noticed.
                    Surface src(x.mw, x.mh, bpp, bl.chn), dst(x.w + 3, x.h + 2, bpp, bl.ad);
                    randomise(src, x.mw * 31 + x.sx + fx);
                    Rng r(x.w);
                    for (int j = 0; j < x.h + 2; ++j)
                        for (int i = 0; i < x.w + 3; ++i) dst.set(i, j, dest_word(r, bpp));
                    const Surface before = dst;
                    KVZLoopFn f = member_for(3, bl);
                    ASSERT_NE(f, nullptr);
                    // The box starts at column 2, row 1; the subtraction of 2 and 1 in the check
                    // below has to match.
                    set_tile(src, dst, 2, 1, x.w, x.h, x.sx, x.sy);
                    f();
                    for (int j = 0; j < x.h + 2; ++j)
                        for (int i = 0; i < x.w + 3; ++i) {
                            const int c = i - 2, rr = j - 1;
                            // Decided before any source lookup: outside the box c or rr can be
                            // negative, and the remainder of a negative number would not be a
                            // valid column.
                            const bool in = c >= 0 && c < x.w && rr >= 0 && rr < x.h;
                            // In the first box, destination column 6 is c 4, so the source column
                            // is (3 + 4) % 5 = 2. Pixels around the box must keep their old value.
                            const uint32_t want =
                                in ? model(bl, src.at((x.sx + c) % x.mw, (x.sy + rr) % x.mh), before.at(i, j))
                                   : before.at(i, j);
                            ASSERT_EQ(dst.at(i, j), want) << "fx " << fx << " bpp " << bpp << " box " << x.mw << "x"
                                                          << x.mh << " at " << i << "," << j << " alpha " << bl.alpha
                                                          << " chn " << bl.chn << " ad " << bl.ad;
                        }
                }
    }
}

// Spans: nearest-lower sampling in 16.16 (the fraction dropped), the
// source row a plain number for scale and 16.16 for rotscale, and the
// coordinates left after the last pixel.
TEST(InvertSpans, SampleTheirPositionsAndAdvanceThem)
{
    // sx, xi and yi are 16.16 fixed point. sy is too for rotscale, but a whole row number for
    // scale, so the value 3 means row 3 in one and a tiny fraction above row 0 in the other.
    struct Span {
        bool rot;
        int32_t sx, xi, sy, yi;
        int w;
        // Written out by hand. The last span starts at column 9.5 and steps by -1.5, so 9.5, 8,
        // 6.5, 5 and 3.5 drop to 9, 8, 6, 5 and 3, while the row goes down from 3.5 in halves.
        std::vector<std::pair<int, int>> at;  // (column, row) of each pixel
    } spans[] = {
        {false, 0x00010000, 0x8000, 3, 0, 4, {{1, 3}, {1, 3}, {2, 3}, {2, 3}}},
        {false, 0x0009FFFF, -0x10000, 0, 0, 4, {{9, 0}, {8, 0}, {7, 0}, {6, 0}}},
        {false, 0x00038000, -0x10000, 1, 0, 4, {{3, 1}, {2, 1}, {1, 1}, {0, 1}}},
        {false, 0x00017FFF, 0, 2, 0, 3, {{1, 2}, {1, 2}, {1, 2}}},
        {false, 0x0001FFFF, 0x10000, 2, 0, 1, {{1, 2}}},
        {true, 0x00020000, 0x10000, 0x00030000, 0, 3, {{2, 3}, {3, 3}, {4, 3}}},
        {true, 0x00020000, 0, 3, 0x10000, 3, {{2, 0}, {2, 1}, {2, 2}}},
        {true, 0x0000FFFF, 0x10000, 0x0000FFFF, 0x10000, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {true, 0x00098000, -0x18000, 0x00038000, -0x8000, 5, {{9, 3}, {8, 3}, {6, 2}, {5, 2}, {3, 1}}},
    };
    for (int bpp : {16, 32}) {
        set_mode(bpp);
        for (int fx : kModes)
            for (const Blend &bl : blends(bpp, fx))
                for (const Span &sp : spans) {
                    // The source just holds the highest column 9 and row 3 that the spans name.
                    // The longest span covers destination columns 2 to 6, so there are untouched
                    // pixels on both sides and in the rows above and below.
                    Surface src(10, 4, bpp, bl.chn), dst(8, 3, bpp, bl.ad);
                    randomise(src, sp.sx + fx);
                    Rng r(sp.w + fx);
                    for (int j = 0; j < 3; ++j)
                        for (int i = 0; i < 8; ++i) dst.set(i, j, dest_word(r, bpp));
                    const Surface before = dst;
                    KVZLoopFn f = member_for(sp.rot ? 2 : 1, bl);
                    ASSERT_NE(f, nullptr);
                    // The member takes no arguments and works from these globals. It moves src_x,
                    // and for rotscale src_y, so the start values are set anew for each run.
                    kvzblit::src = src.get();
                    kvzblit::dst = dst.get();
                    kvzblit::dst_x = 2;
                    kvzblit::dst_y = 1;
                    kvzblit::blt_w = sp.w;
                    kvzblit::src_x = sp.sx;
                    kvzblit::src_y = sp.sy;
                    kvzblit::x_inc = sp.xi;
                    kvzblit::y_inc = sp.yi;
                    f();
                    // The position ends one step past the last pixel, and may be negative: 0x38000
                    // after four steps of -0x10000 is -0x8000. The sum is made in unsigned
                    // arithmetic, where wrapping is defined.
                    EXPECT_EQ(kvzblit::src_x, (int32_t)((uint32_t)sp.sx + (uint32_t)(sp.w * sp.xi)));
                    // A scale span stays on its row and must leave src_y alone. The last rotscale
                    // span goes from 0x38000 by five steps of -0x8000 to 0x10000.
                    EXPECT_EQ(kvzblit::src_y, sp.rot ? sp.sy + sp.w * sp.yi : sp.sy);
                    for (int j = 0; j < 3; ++j)
                        for (int i = 0; i < 8; ++i) {
                            const int k = i - 2;
                            const bool in = j == 1 && k >= 0 && k < sp.w;
                            // The sampled position comes from the handwritten list and not from
                            // the stepping formula, so an error in the stepping cannot hide in the
                            // expected value.
                            const uint32_t want =
                                in ? model(bl, src.at(sp.at[k].first, sp.at[k].second), before.at(i, j))
                                   : before.at(i, j);
                            ASSERT_EQ(dst.at(i, j), want) << "fx " << fx << " bpp " << bpp << " rot " << sp.rot
                                                          << " sx " << std::hex << sp.sx << " at " << std::dec << i
                                                          << " alpha " << bl.alpha << " chn " << bl.chn;
                        }
                }
    }
}

TEST(InvertBlend, GhostTakesThePlainGhostAndEightBitsRefuse)
{
    expect_plain_ghost(RGINV);
    // The ghost check takes one mode, while the refusal in 8 bits is checked for each of the
    // seven.
    for (int fx : kModes) expect_refused_in_8_bits(fx);
}

// Cells the invert members are listed at: (row - 974 for the mode) * columns
// + column.
TEST(InvertBlend, MembersSitInTheirListedCells)
{
    // Exactly one of the three table pointers is set in each row, and it tells the number of
    // columns: three, two or one, for 42 rows each.
    const struct {
        const std::array<KVZLoopFn, 126> *t3;
        const std::array<KVZLoopFn, 84> *t2;
        const std::array<KVZLoopFn, 42> *t1;
        // Cell 101 in a three-column table is 33 * 3 + 2, so GBINV without the key; cell 62 in a
        // two-column table is 31 * 2, the keyed RGINV. Cells 81 and 82 name the same member, as
        // the first two columns share it.
        int cell;
        const char *name;
    } cells[] = {
        {&SOFT_drawloop16, nullptr, nullptr, 81, "draw_16to16_normal_invert"},
        {&SOFT_drawloop16, nullptr, nullptr, 82, "draw_16to16_normal_invert"},
        {&SOFT_drawloop16, nullptr, nullptr, 83, "draw_16to16_nokey_invert"},
        {&SOFT_scaleloop16, nullptr, nullptr, 85, "scale_16to16_normal_rinvert"},
        {&SOFT_scaleloop16, nullptr, nullptr, 86, "scale_16to16_nokey_rinvert"},
        {&SOFT_rotscaleloop_alphachn32, nullptr, nullptr, 91, "rotscale_32to32_binvert_alphachn"},
        {&SOFT_drawloop_alphaalphachn32, nullptr, nullptr, 89, "draw_32to32_alphaginvert_alphachn"},
        {&SOFT_drawloop_alpha32, nullptr, nullptr, 93, "draw_32to32_normal_alpharginvert"},
        {&SOFT_drawloop_alpha16, nullptr, nullptr, 101, "draw_16to16_nokey_alphagbinvert"},
        {&SOFT_scaleloop_alphaalphachn32, nullptr, nullptr, 97, "scale_32to32_alpharbinvert_alphachn"},
        {nullptr, &SOFT_tileloop16, nullptr, 55, "tile_16to16_nokey_invert"},
        {nullptr, &SOFT_tileloop_alpha32, nullptr, 62, "tile_32to32_normal_alpharginvert"},
        {nullptr, &SOFT_tileloop32, nullptr, 67, "tile_32to32_nokey_gbinvert"},
        {nullptr, nullptr, &SOFT_tileloop_alphaalphachn32, 27, "tile_32to32_alphainvert_alphachn"},
        {nullptr, nullptr, &SOFT_tileloop_alphachn32, 32, "tile_32to32_rbinvert_alphachn"},
    };
    for (const auto &c : cells) {
        // The last table is dereferenced without a test, so a row with all three pointers null
        // would crash here.
        const KVZLoopFn f = c.t3 ? (*c.t3)[c.cell] : c.t2 ? (*c.t2)[c.cell] : (*c.t1)[c.cell];
        EXPECT_NE(f, nullptr) << c.name;
        EXPECT_EQ(member_of(f), c.name);
    }
}
