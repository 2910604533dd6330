// The AND, OR and XOR blend modes in 16 and 32 bits, through each of the
// four operations (draw, tile, scale, rotscale) with the values of their
// descriptions.
#include <gtest/gtest.h>

#include "blit_test.h"

using namespace blittest;

namespace {

enum { AND = kvzblit::fx_andblend, OR = kvzblit::fx_orblend, XOR = kvzblit::fx_xorblend };

// One row of a table. bpp sets the format of s, d and want, which are raw pixel words: 565 in 16
// bits, alpha in the top byte in 32. chn gives the source an alpha channel and ad the destination.
// Value 8 in flags turns the colour key off, so a source word of 0 is blended instead of skipped.
// Rows are filled by position, so the field order must not change.
struct Case {
    int bpp, fx, flags, alpha;
    bool chn, ad;
    uint32_t s, d, want;
};

// Draws one source pixel over one destination pixel with each operation.
void run(const Case &c) { expect_each_entry({c.bpp, c.fx, c.flags, c.alpha, c.chn, c.ad, c.s, c.d}, {c.want}); }

}  // namespace

// Weight 0 is not the same as skipping in 32 bits. Without destination alpha, global alpha 0 turns
// argb(255, 18, 52, 86) into argb(0, 18, 52, 86): the colours stay but the top byte is cleared. A
// key pixel leaves the whole word as it was, and so does a source pixel of alpha 0 in an
// alpha-channel graph.
TEST(XorBlend, ResultsByDepthKeyAlphaChannelAndGlobalAlpha)
{
    // At alpha 128 the xor is mixed half and half with the destination, and the depths round a
    // falling channel differently. White over white has a xor of 0: in 32 bits 255 + floor(-127.5)
    // = 127, in 16 bits 31 - 15 = 16 and 63 - 31 = 32, which packs to 0x8410. In the first row the
    // colours are xored, 255 ^ 16 = 239, but the alpha is 192 and not 192 ^ 128 = 64.
    const Case cases[] = {
        {32, XOR, 0, 255, false, true, argb(192, 255, 255, 255), argb(128, 16, 32, 48), argb(192, 239, 223, 207)},
        {32, XOR, 8, 255, false, false, 0xFFFFFFFFu, 0x12345678u, 0xEDCBA987u},
        {32, XOR, 0, 255, false, false, 0, 0x12345678u, 0x12345678u},
        {16, XOR, 8, 255, false, false, 0x1234, 0xFFFF, 0xEDCB},
        {16, XOR, 0, 128, false, false, 0xFFFF, 0x0000, 0x7BEF},
        {16, XOR, 0, 128, false, false, 0xFFFF, 0xFFFF, 0x8410},
        {16, XOR, 8, 0, false, false, 0xFFFF, 0x1234, 0x1234},
        {32, XOR, 0, 128, false, false, argb(0, 255, 255, 255), 0, argb(0, 127, 127, 127)},
        {32, XOR, 0, 128, false, false, argb(0, 255, 255, 255), argb(0, 255, 255, 255), argb(0, 127, 127, 127)},
        {32, XOR, 0, 128, false, true, argb(192, 255, 255, 255), argb(128, 16, 32, 48), argb(128, 127, 127, 127)},
        {32, XOR, 0, 0, false, false, argb(0, 255, 255, 255), argb(255, 18, 52, 86), argb(0, 18, 52, 86)},
        {32, XOR, 0, 0, false, false, 0, argb(255, 18, 52, 86), argb(255, 18, 52, 86)},
        {32, XOR, 0, 255, true, false, argb(255, 255, 255, 255), 0, argb(255, 255, 255, 255)},
        {32, XOR, 0, 255, true, false, argb(0, 255, 255, 255), argb(9, 1, 2, 3), argb(9, 1, 2, 3)},
        {32, XOR, 0, 255, true, true, argb(255, 255, 255, 255), argb(0, 1, 2, 3), argb(0, 1, 2, 3)},
        {32, XOR, 0, 255, true, true, argb(255, 255, 255, 255), argb(255, 0, 0, 0), argb(255, 254, 254, 254)},
        {32, XOR, 0, 255, true, true, argb(255, 255, 255, 255), argb(255, 255, 255, 255), argb(255, 0, 0, 0)},
        {32, XOR, 0, 255, true, true, argb(255, 64, 64, 64), argb(255, 128, 128, 128), argb(255, 191, 191, 191)},
        {32, XOR, 8, 128, true, true, argb(255, 255, 255, 255), argb(255, 0, 0, 0), argb(255, 127, 127, 127)},
        {32, XOR, 0, 128, true, false, argb(255, 255, 0, 0), argb(77, 0, 0, 0), argb(0, 127, 0, 0)},
    };
    for (const Case &c : cases) run(c);
}

// (d ^ s) ^ s gives d back, so a second blit must undo the first. This needs full weight, since a
// partial alpha rounds bits away. A source word of 0 is harmless here, as a pixel skipped twice is
// unchanged too.
TEST(XorBlend, TwiceRestoresADestinationWithoutAlpha)
{
    for (int bpp : {16, 32}) {
        set_mode(bpp);
        Surface src(5, 3, bpp), dst(5, 3, bpp);
        // The seed is fixed and set anew for each depth, so a failure repeats with the same words.
        Rng r(3);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 5; ++i) {
                src.set(i, j, r.next());
                dst.set(i, j, r.next());
            }
        const std::vector<uint32_t> before = dst.pixels();
        src.centre(0, 0);
        __KVZBlit2D__ b = record(src, dst, 0, 0);
        b.fxmode = XOR;
        ASSERT_EQ(KVZGI2D_Blit(&b), 1);
        // Without this check a blit that drew nothing would pass the comparison after the second
        // one.
        EXPECT_NE(dst.pixels(), before);
        ASSERT_EQ(KVZGI2D_Blit(&b), 1);
        EXPECT_EQ(dst.pixels(), before);
    }
}

TEST(OrBlend, ResultsByDepthKeyAlphaChannelAndGlobalAlpha)
{
    // Where the destination already holds the source's bits, the mix has nothing to move: white
    // over white stays 0xFFFF at alpha 128. Channels move on their own, so 0x001F over 0xF800
    // keeps red at 31 and takes blue from 0 to 15, giving 0xF80F. With alpha on both sides 64 |
    // 128 is expected as 191, one below the plain 192.
    const Case cases[] = {
        {32, OR, 0, 255, false, true, argb(192, 255, 255, 255), argb(128, 16, 32, 48), argb(192, 255, 255, 255)},
        {32, OR, 8, 255, false, false, 0x01020304u, 0x10203040u, 0x11223344u},
        {16, OR, 0, 128, false, false, 0xFFFF, 0x0000, 0x7BEF},
        {16, OR, 0, 128, false, false, 0xFFFF, 0xFFFF, 0xFFFF},
        {16, OR, 8, 128, false, false, 0x001F, 0xF800, 0xF80F},
        {32, OR, 0, 128, false, false, argb(0, 255, 255, 255), 0, argb(0, 127, 127, 127)},
        {32, OR, 0, 128, false, false, argb(0, 255, 255, 255), argb(0, 255, 255, 255), argb(0, 255, 255, 255)},
        {32, OR, 0, 0, false, false, argb(0, 1, 1, 1), argb(200, 18, 52, 86), argb(0, 18, 52, 86)},
        {32, OR, 0, 255, true, true, argb(255, 255, 255, 255), argb(255, 0, 0, 0), argb(255, 254, 254, 254)},
        {32, OR, 0, 255, true, true, argb(255, 64, 64, 64), argb(255, 128, 128, 128), argb(255, 191, 191, 191)},
        {32, OR, 0, 255, true, true, argb(255, 64, 64, 64), argb(0, 128, 128, 128), argb(0, 128, 128, 128)},
        {32, OR, 0, 255, true, false, argb(255, 1, 2, 3), argb(0, 16, 32, 48), argb(255, 17, 34, 51)},
    };
    for (const Case &c : cases) run(c);
}

TEST(AndBlend, ResultsByDepthKeyAlphaChannelAndGlobalAlpha)
{
    // A source of 0 shows the key best, because an AND with 0 would blacken the pixel: 0x1234
    // stays with the key and becomes 0 with flags 8. The rows at alpha 1 and 254 pin the rounding.
    // A drop of 1 at weight 1 shows in 32 bits, 255 to 254, but is lost in 16 bits, where 31 stays
    // 31.
    const Case cases[] = {
        {16, AND, 0, 255, false, false, 0xF800, 0xFFFF, 0xF800},
        {32, AND, 0, 255, false, false, argb(0, 255, 0, 0), argb(255, 18, 52, 86), argb(0, 18, 0, 0)},
        {32, AND, 0, 255, false, true, argb(0, 255, 0, 0), argb(255, 18, 52, 86), argb(255, 18, 0, 0)},
        {32, AND, 0, 255, false, false, argb(255, 255, 255, 255), argb(0, 1, 2, 3), argb(0, 1, 2, 3)},
        {32, AND, 0, 255, false, false, argb(0, 255, 255, 255), argb(200, 1, 2, 3), argb(0, 1, 2, 3)},
        {16, AND, 0, 255, false, false, 0, 0x1234, 0x1234},
        {16, AND, 8, 255, false, false, 0, 0x1234, 0},
        {32, AND, 8, 255, false, false, 0, argb(255, 18, 52, 86), 0},
        {32, AND, 8, 255, false, true, 0, argb(255, 18, 52, 86), argb(255, 0, 0, 0)},
        {32, AND, 0, 255, false, false, argb(255, 0, 0, 0), argb(128, 18, 52, 86), argb(128, 0, 0, 0)},
        {32, AND, 0, 255, false, true, argb(255, 0, 0, 0), argb(128, 18, 52, 86), argb(128, 0, 0, 0)},
        {16, AND, 8, 128, false, false, 0x0000, 0xFFFF, 0x8410},
        {16, AND, 0, 128, false, false, 0x0000, 0xFFFF, 0xFFFF},
        {16, AND, 0, 128, false, false, 0x001F, 0xFFFF, rgb565(16, 32, 31)},
        {16, AND, 0, 128, false, false, 0xFFFF, 0x0000, 0x0000},
        {32, AND, 0, 128, false, false, argb(0, 0, 0, 255), argb(0, 255, 255, 255), argb(0, 127, 127, 255)},
        {32, AND, 0, 128, false, true, argb(0, 0, 0, 255), argb(192, 255, 255, 255), argb(192, 127, 127, 255)},
        {32, AND, 0, 0, false, false, argb(0, 255, 255, 255), argb(255, 18, 52, 86), argb(0, 18, 52, 86)},
        {32, AND, 0, 0, false, true, argb(0, 255, 255, 255), argb(255, 18, 52, 86), argb(255, 18, 52, 86)},
        {16, AND, 0, 0, false, false, 0x0001, 0xFFFF, 0xFFFF},
        {32, AND, 0, 1, false, false, argb(0, 254, 255, 255), argb(0, 255, 255, 255), argb(0, 254, 255, 255)},
        {16, AND, 0, 1, false, false, rgb565(30, 63, 31), 0xFFFF, 0xFFFF},
        {32, AND, 0, 254, false, false, argb(0, 0, 255, 255), argb(0, 255, 255, 255), argb(0, 1, 255, 255)},
        {16, AND, 0, 254, false, false, rgb565(0, 63, 31), 0xFFFF, rgb565(1, 63, 31)},
        {32, AND, 0, 255, true, true, argb(128, 0, 0, 0), argb(0, 255, 255, 255), argb(0, 255, 255, 255)},
        {32, AND, 0, 255, true, true, argb(128, 0, 0, 0), argb(255, 255, 255, 255), argb(255, 127, 127, 127)},
        {32, AND, 0, 255, true, true, argb(255, 0, 0, 0), argb(255, 255, 255, 255), argb(255, 0, 0, 0)},
        {32, AND, 0, 255, true, true, argb(255, 255, 255, 255), argb(128, 128, 128, 128), argb(128, 128, 128, 128)},
        {32, AND, 0, 255, true, false, argb(255, 0, 255, 0), argb(18, 255, 255, 255), argb(18, 0, 255, 0)},
        {32, AND, 0, 255, true, false, argb(128, 0, 0, 0), argb(255, 255, 255, 255), argb(0, 127, 127, 127)},
        {32, AND, 8, 255, true, false, argb(0, 0, 0, 0), argb(255, 255, 255, 255), argb(255, 255, 255, 255)},
        {32, AND, 0, 128, true, true, argb(255, 0, 0, 0), argb(255, 255, 255, 255), argb(255, 127, 127, 127)},
    };
    for (const Case &c : cases) run(c);
}

TEST(LogicBlends, GhostDrawsThePlainGhostAndEightBitsRefuse)
{
    // The ghost check covers XOR alone, while the refusal in 8 bits is checked for the three
    // modes.
    expect_plain_ghost(XOR);
    for (int fx : {AND, OR, XOR}) expect_refused_in_8_bits(fx);
}
