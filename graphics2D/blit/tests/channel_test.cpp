// The channel blends (keep the destination's named channels) and the tint
// in 16 and 32 bits: keyed and unkeyed, with global alpha, from sources
// with an alpha channel, onto destinations with and without one, through
// each of the four operations (draw, tile, scale, rotscale).
#include <gtest/gtest.h>

#include "blit_test.h"

using namespace blittest;

namespace {

enum { RB = kvzblit::fx_rblend, GB = kvzblit::fx_gblend, BB = kvzblit::fx_bblend,
    RGB_ = kvzblit::fx_rgblend, RBB = kvzblit::fx_rbblend, GBB = kvzblit::fx_gbblend,
    TINT = kvzblit::fx_tint };

struct Case {
    int bpp, fx, flags, alpha;
    bool chn, ad;               // source / destination with an alpha channel
    int intensity;              // tint only
    uint32_t colour;            // tint colour (fxcolor)
    uint32_t s, d, want;
};

// Draws one source pixel over one destination pixel with each operation.
void run(const Case &c)
{
    expect_each_entry({c.bpp, c.fx, c.flags, c.alpha, c.chn, c.ad, c.s, c.d, c.colour, c.intensity}, {c.want});
}

void run_all(std::initializer_list<Case> cases)
{
    for (const Case &c : cases) run(c);
}

}  // namespace

TEST(ChannelBlend16, KeepsTheNamedChannelsOfTheDestination)
{
    run_all({
        {16, RB, 0, 255, false, false, 0, 0, 0xF81F, 0x07E0, 0x001F},
        {16, GB, 0, 255, false, false, 0, 0, 0xF81F, 0x07E0, 0xFFFF},
        {16, BB, 0, 255, false, false, 0, 0, 0xF81F, 0x07E0, 0xF800},
        {16, RGB_, 8, 255, false, false, 0, 0, 0xF81F, 0x07E0, 0x07FF},
        {16, RBB, 8, 255, false, false, 0, 0, 0xF81F, 0x07E0, 0x0000},
        {16, GBB, 8, 255, false, false, 0, 0, 0xF81F, 0x07E0, 0xFFE0},
        // a source 0: skipped with the key, the kept channels alone without
        {16, RB, 0, 255, false, false, 0, 0, 0x0000, 0x1234, 0x1234},
        {16, RB, 8, 255, false, false, 0, 0, 0x0000, 0xFFFF, 0xF800},
        {16, RBB, 8, 255, false, false, 0, 0, 0x0000, 0xFFFF, 0xF81F},
    });
}

TEST(ChannelBlend16, GlobalAlphaFadesTheOtherChannelsThroughTheDeltaRow)
{
    run_all({
        {16, RB, 0, 128, false, false, 0, 0, 0xF81F, 0x07E0, 0x040F},
        {16, GB, 0, 128, false, false, 0, 0, 0xF81F, 0x07E0, 0x7FEF},
        {16, BB, 0, 128, false, false, 0, 0, 0xF81F, 0x07E0, 0x7C00},
        {16, RGB_, 8, 128, false, false, 0, 0, 0xF81F, 0x07E0, 0x07EF},
        {16, RBB, 8, 128, false, false, 0, 0, 0xF81F, 0x07E0, 0x0400},
        {16, GBB, 8, 128, false, false, 0, 0, 0xF81F, 0x07E0, 0x7FE0},
        {16, RB, 0, 254, false, false, 0, 0, 0xF81F, 0x07E0, rgb565(0, 1, 30)},
        {16, GB, 0, 254, false, false, 0, 0, 0xF81F, 0x07E0, rgb565(30, 63, 30)},
        {16, BB, 8, 254, false, false, 0, 0, 0xF81F, 0x07E0, rgb565(30, 1, 0)},
        {16, RGB_, 0, 254, false, false, 0, 0, 0xF81F, 0x07E0, rgb565(0, 63, 30)},
        {16, RBB, 8, 254, false, false, 0, 0, 0xF81F, 0x07E0, rgb565(0, 1, 0)},
        {16, GBB, 0, 254, false, false, 0, 0, 0xF81F, 0x07E0, rgb565(30, 63, 0)},
        // one step never moves; two steps move by one from alpha 128 on
        {16, GBB, 0, 254, false, false, 0, 0, rgb565(5, 0, 0), rgb565(4, 9, 9), rgb565(4, 9, 9)},
        {16, GBB, 0, 254, false, false, 0, 0, rgb565(3, 0, 0), rgb565(4, 9, 9), rgb565(4, 9, 9)},
        {16, GBB, 0, 128, false, false, 0, 0, rgb565(6, 0, 0), rgb565(4, 9, 9), rgb565(5, 9, 9)},
        {16, GBB, 0, 127, false, false, 0, 0, rgb565(6, 0, 0), rgb565(4, 9, 9), rgb565(4, 9, 9)},
        {16, GBB, 0, 128, false, false, 0, 0, rgb565(2, 0, 0), rgb565(4, 9, 9), rgb565(3, 9, 9)},
        // alpha 1 changes nothing
        {16, RB, 8, 1, false, false, 0, 0, 0xF81F, 0x07E0, 0x07E0},
        // a source 0: skipped with the key, faded toward without
        {16, RB, 0, 128, false, false, 0, 0, 0x0000, 0xFFFF, 0xFFFF},
        {16, RB, 8, 128, false, false, 0, 0, 0x0000, 0xFFFF, rgb565(31, 32, 16)},
    });
}

TEST(Tint16, MovesTheSourceTowardTheTintColour)
{
    run_all({
        {16, TINT, 0, 255, false, false, 128, 0x07E0, 0xF81F, 0x1234, 0x83F0},
        {16, TINT, 8, 255, false, false, 255, 0x07E0, 0xF81F, 0x1234, 0x07E0},
        {16, TINT, 0, 255, false, false, 0, 0x07E0, 0xF81F, 0x1234, 0xF81F},
        // intensity 254: green 0 under 63 becomes 62; one step stays
        {16, TINT, 0, 255, false, false, 254, 0x07E0, rgb565(1, 0, 1), 0, rgb565(1, 62, 1)},
        // a source 0 is transparent with the key, the tinted black without
        {16, TINT, 0, 255, false, false, 255, 0x07E0, 0x0000, 0x1234, 0x1234},
        {16, TINT, 8, 255, false, false, 255, 0x07E0, 0x0000, 0x1234, 0x07E0},
        {16, TINT, 8, 255, false, false, 128, 0xFFFF, 0x0000, 0x1234, rgb565(15, 31, 15)},
    });
}

TEST(Tint16, GlobalAlphaFadesTheDestinationByASlash256Step)
{
    run_all({
        {16, TINT, 0, 128, false, false, 128, 0x07E0, 0xF81F, 0x0000, rgb565(8, 15, 8)},
        {16, TINT, 8, 128, false, false, 128, 0x07E0, 0xF81F, 0xFFFF, rgb565(23, 47, 23)},
        {16, TINT, 0, 254, false, false, 255, 0x07E0, 0xF81F, 0x0000, 0x07C0},
        {16, TINT, 8, 254, false, false, 255, 0x07E0, 0xF81F, 0xFFFF, 0x07E0},
        // alpha 1: a channel above its tinted value falls one step, the
        // others stay
        {16, TINT, 0, 1, false, false, 0, 0, 0xF81F, 0x07E0, rgb565(0, 62, 0)},
        // the key skips a source 0; without it the destination fades
        // toward the tinted black
        {16, TINT, 0, 128, false, false, 255, 0x07E0, 0x0000, 0xFFFF, 0xFFFF},
        {16, TINT, 8, 128, false, false, 255, 0x07E0, 0x0000, 0xFFFF, rgb565(15, 63, 15)},
    });
}

TEST(Tint16, TheTintColourIsReadAsRGB565WhateverItsHighBits)
{
    run_all({
        {16, TINT, 0, 255, false, false, 128, 0xABCD07E0u, 0xF81F, 0x1234, 0x83F0},
        {16, TINT, 8, 255, false, false, 255, 0xFFFFFFFFu, 0x0000, 0x1234, 0xFFFF},
        {16, TINT, 8, 200, false, false, 255, 0x8000F800u, 0x0000, 0x0000, rgb565(24, 0, 0)},
    });
}

TEST(ChannelBlend32, DestinationMaskAndTopByte)
{
    const uint32_t s = 0xAA112233u, d = 0x55445566u;
    run_all({
        {32, RB, 0, 255, false, false, 0, 0, s, d, 0x00442233u},
        {32, GB, 0, 255, false, false, 0, 0, s, d, 0x00115533u},
        {32, BB, 0, 255, false, false, 0, 0, s, d, 0x00112266u},
        {32, RGB_, 8, 255, false, false, 0, 0, s, d, 0x00445533u},
        {32, RBB, 8, 255, false, false, 0, 0, s, d, 0x00442266u},
        {32, GBB, 8, 255, false, false, 0, 0, s, d, 0x00115566u},
        {32, RB, 8, 255, false, true, 0, 0, s, d, 0x55442233u},
        {32, GB, 8, 255, false, true, 0, 0, s, d, 0x55115533u},
        {32, BB, 0, 255, false, true, 0, 0, s, d, 0x55112266u},
        {32, RGB_, 0, 255, false, true, 0, 0, s, d, 0x55445533u},
        {32, RBB, 0, 255, false, true, 0, 0, s, d, 0x55442266u},
        {32, GBB, 8, 255, false, true, 0, 0, s, d, 0x55115566u},
        // the key looks at all 32 bits: black with a top byte is drawn
        {32, RB, 0, 255, false, false, 0, 0, 0x00000000u, d, d},
        {32, RB, 0, 255, false, false, 0, 0, 0xFF000000u, d, d & 0x00FF0000u},
        {32, RB, 8, 255, false, true, 0, 0, 0x00000000u, d, d & 0xFFFF0000u},
    });
}

TEST(Tint32, TopByteFollowsTheDestination)
{
    run_all({
        {32, TINT, 0, 255, false, false, 128, 0xFF00FF, 0x0000FF00u, 0x12345678u, 0x00807F80u},
        {32, TINT, 8, 255, false, true, 128, 0xFF00FF, 0x7F00FF00u, 0x12345678u, 0xFF807F80u},
        {32, TINT, 0, 255, false, false, 0, 0xFF00FF, 0x7F00FF00u, 0x12345678u, 0x0000FF00u},
        {32, TINT, 0, 255, false, false, 255, 0x123456, 0x01ABCDEFu, 0x0u, 0x00123456u},
        // source 0: skipped with the key; without it T[tint] per channel
        {32, TINT, 0, 255, false, true, 128, 0xFF00FF, 0, 0x12345678u, 0x12345678u},
        {32, TINT, 8, 255, false, false, 128, 0xFF40FF, 0, 0x12345678u, 0x00802080u},
    });
}

TEST(ChannelBlend32, GlobalAlphaFadesByASlash256StepRoundedDown)
{
    run_all({
        // 254: 255 toward 0 gives 1, 0 toward 255 gives 253; 128: both 127
        {32, GBB, 0, 254, false, false, 0, 0, argb(9, 0, 0, 0), argb(0, 255, 1, 2), argb(0, 1, 1, 2)},
        {32, GBB, 0, 254, false, false, 0, 0, argb(9, 255, 0, 0), argb(0, 0, 1, 2), argb(0, 253, 1, 2)},
        {32, RGB_, 8, 128, false, false, 0, 0, argb(0, 9, 9, 0), argb(0, 1, 2, 255), argb(0, 1, 2, 127)},
        {32, RGB_, 8, 128, false, false, 0, 0, argb(0, 9, 9, 255), argb(0, 1, 2, 0), argb(0, 1, 2, 127)},
        // 1 toward 0 at 254 reaches 0; weight 1 moves down only
        {32, RBB, 0, 254, false, false, 0, 0, argb(5, 9, 0, 9), argb(0, 1, 1, 1), argb(0, 1, 0, 1)},
        {32, RGB_, 8, 1, false, false, 0, 0, argb(0, 0, 0, 0), argb(0, 0, 0, 255), argb(0, 0, 0, 254)},
        {32, RGB_, 8, 1, false, false, 0, 0, argb(0, 0, 0, 255), argb(0, 0, 0, 0), argb(0, 0, 0, 0)},
        // white over (0x80, 0x40, 0x20) at 128
        {32, RB, 0, 128, false, false, 0, 0, 0xFFFFFFFFu, argb(77, 0x80, 0x40, 0x20), argb(0, 0x80, 0x9F, 0x8F)},
        {32, GB, 0, 128, false, false, 0, 0, 0xFFFFFFFFu, argb(77, 0x80, 0x40, 0x20), argb(0, 0xBF, 0x40, 0x8F)},
        {32, BB, 0, 128, false, false, 0, 0, 0xFFFFFFFFu, argb(77, 0x80, 0x40, 0x20), argb(0, 0xBF, 0x9F, 0x20)},
        // with a destination alpha its byte stays, transparent pixels fade too
        {32, RB, 0, 128, false, true, 0, 0, 0xFFFFFFFFu, argb(77, 0x80, 0x40, 0x20), argb(77, 0x80, 0x9F, 0x8F)},
        {32, RB, 8, 128, false, true, 0, 0, 0xFFFFFFFFu, argb(0, 0x80, 0x40, 0x20), argb(0, 0x80, 0x9F, 0x8F)},
        // the key skips a whole 0, keeping the old top byte
        {32, RB, 0, 128, false, false, 0, 0, 0, argb(77, 1, 2, 3), argb(77, 1, 2, 3)},
        {32, RB, 8, 128, false, false, 0, 0, 0, argb(77, 1, 200, 100), argb(0, 1, 100, 50)},
        {32, GBB, 0, 128, false, false, 0, 0, 0xFF000000u, argb(77, 200, 2, 3), argb(0, 100, 2, 3)},
    });
}

TEST(Tint32, GlobalAlphaFadesOrComposesOverTheDestination)
{
    run_all({
        // without destination alpha: faded toward the tinted colour
        {32, TINT, 0, 128, false, false, 128, 0xFF00FF, 0x0000FF00u, argb(9, 0, 0, 0), argb(0, 64, 63, 64)},
        {32, TINT, 8, 128, false, false, 255, 0x000000, 0x00123456u, argb(9, 255, 255, 255), argb(0, 127, 127, 127)},
        {32, TINT, 0, 128, false, false, 0, 0x000000, 0x00FF00FFu, argb(9, 0, 255, 0), argb(0, 127, 127, 127)},
        // a transparent destination pixel takes the tinted colour, alpha a
        {32, TINT, 0, 128, false, true, 0, 0, argb(0, 100, 255, 0), argb(0, 9, 9, 9), argb(128, 100, 255, 0)},
        {32, TINT, 8, 77, false, true, 255, 0x102030, argb(0, 100, 255, 0), argb(0, 9, 9, 9), argb(77, 16, 32, 48)},
        // an opaque one stays opaque: dR 200 under tR 40 at 128 gives 119
        {32, TINT, 0, 128, false, true, 0, 0, argb(0, 40, 255, 0), argb(255, 200, 0, 255), argb(255, 119, 128, 127)},
        // dA 128 at 128: alpha 192
        {32, TINT, 0, 128, false, true, 0, 0, argb(0, 100, 255, 0), argb(128, 0x12, 0x34, 0x56), 0xC047B91Bu},
        {32, TINT, 0, 128, false, true, 0, 0, argb(1, 0, 0, 0), argb(128, 255, 0, 0), argb(192, 83, 0, 0)},
        // source 0 without key: the tinted colour is T[tint]
        {32, TINT, 8, 128, false, false, 128, 0xFFFFFF, 0, argb(0, 0, 0, 0), argb(0, 64, 64, 64)},
    });
}

TEST(AlphaChannelSource, ChannelBlendsWeighBySourceAlpha)
{
    const uint32_t d = argb(0x55, 0x80, 0x40, 0x20);
    for (int flags : {0, 8})
        run_all({
            {32, RB, flags, 255, true, false, 0, 0, argb(0x80, 255, 255, 255), d, argb(0, 0x80, 0x9F, 0x8F)},
            // opaque onto a destination without alpha: the copy form
            {32, RB, flags, 255, true, false, 0, 0, argb(255, 0x10, 0x20, 0x30), d, argb(0, 0x80, 0x20, 0x30)},
            {32, GBB, flags, 255, true, false, 0, 0, argb(255, 0xFF, 0x20, 0x30), argb(0, 0, 1, 2), argb(0, 255, 1, 2)},
            // with a destination alpha no copy form: rising ends one short
            {32, RB, flags, 255, true, true, 0, 0, 0xFFFFFFFFu, argb(0x7F, 0x80, 0x40, 0x20), argb(0x7F, 0x80, 0xFE, 0xFE)},
            {32, RB, flags, 255, true, true, 0, 0, 0xFFFFFFFFu, argb(0, 0x80, 0x40, 0x20), argb(0, 0x80, 0x40, 0x20)},
            {32, GBB, flags, 255, true, false, 0, 0, argb(0x7F, 0x10, 0, 0), argb(0x99, 0x34, 0x56, 0x78), argb(0, 0x22, 0x56, 0x78)},
            {32, GBB, flags, 255, true, true, 0, 0, argb(0x7F, 0x10, 0, 0), argb(0x99, 0x34, 0x56, 0x78), argb(0x99, 0x22, 0x56, 0x78)},
            // weight 1: down by one, never up
            {32, RGB_, flags, 255, true, false, 0, 0, argb(1, 0, 0, 0), argb(0, 0, 0, 255), argb(0, 0, 0, 254)},
            {32, RGB_, flags, 255, true, false, 0, 0, argb(1, 0, 0, 255), argb(7, 0, 0, 0), argb(0, 0, 0, 0)},
            // alpha 0 is never drawn, a source 0 included
            {32, BB, flags, 255, true, false, 0, 0, argb(0, 255, 255, 255), d, d},
            {32, BB, flags, 255, true, true, 0, 0, 0, d, d},
            {32, RBB, flags, 255, true, false, 0, 0, argb(255, 0, 0, 0), d, argb(0, 0x80, 0, 0x20)},
        });
}

TEST(AlphaChannelSource, TintFadesOrComposesBySourceAlpha)
{
    for (int flags : {0, 8})
        run_all({
            // opaque: the tinted colour exactly, top byte 0
            {32, TINT, flags, 255, true, false, 128, 0xFF00FF, argb(255, 0, 255, 0), argb(9, 1, 2, 3), argb(0, 0x80, 0x7F, 0x80)},
            // alpha 0x80 toward black at 255 over white
            {32, TINT, flags, 255, true, false, 255, 0, argb(0x80, 9, 9, 9), argb(0, 255, 255, 255), argb(0, 0x7F, 0x7F, 0x7F)},
            {32, TINT, flags, 255, true, false, 255, 0, argb(0, 9, 9, 9), argb(5, 255, 255, 255), argb(5, 255, 255, 255)},
            // composed over a destination alpha, transparent pixels too
            {32, TINT, flags, 255, true, true, 0, 0, argb(128, 100, 255, 0), argb(0, 9, 9, 9), argb(128, 99, 255, 0)},
            {32, TINT, flags, 255, true, true, 0, 0, argb(128, 40, 0, 0), argb(255, 200, 0, 0), argb(255, 119, 0, 0)},
            {32, TINT, flags, 255, true, true, 0, 0, argb(128, 100, 255, 0), argb(128, 0x12, 0x34, 0x56), 0xC047B91Bu},
            {32, TINT, flags, 255, true, true, 255, 0x102030, argb(255, 100, 255, 0), argb(128, 1, 2, 3), argb(255, 16, 32, 48)},
            {32, TINT, flags, 255, true, true, 0, 0, argb(0, 100, 255, 0), argb(128, 1, 2, 3), argb(128, 1, 2, 3)},
        });
}

TEST(AlphaChannelSource, GlobalAlphaScalesTheWeightThroughTheProductTable)
{
    const uint32_t d = argb(0x55, 0x80, 0x40, 0x20);
    for (int flags : {0, 8})
        run_all({
            {32, RB, flags, 128, true, false, 0, 0, argb(255, 0, 0, 0), d, argb(0, 0x80, 0x20, 0x10)},
            {32, RB, flags, 128, true, true, 0, 0, 0xFFFFFFFFu, argb(0xFF, 0x80, 0x40, 0x20), argb(0xFF, 0x80, 0x9F, 0x8F)},
            {32, RB, flags, 128, true, true, 0, 0, 0xFFFFFFFFu, argb(0, 0x80, 0x40, 0x20), argb(0, 0x80, 0x40, 0x20)},
            {32, RB, flags, 128, true, false, 0, 0, 0xFFFFFFFFu, argb(0, 0x80, 0x40, 0x20), argb(0, 0x80, 0x9F, 0x8F)},
            // 254 x 255: weight 254 (no copy form)
            {32, GBB, flags, 254, true, false, 0, 0, argb(255, 0, 0, 0), argb(0, 255, 1, 1), argb(0, 1, 1, 1)},
            {32, GBB, flags, 254, true, false, 0, 0, argb(255, 255, 0, 0), argb(0, 0, 1, 1), argb(0, 253, 1, 1)},
            // 254 x 0x7F: weight 126
            {32, GBB, flags, 254, true, false, 0, 0, argb(0x7F, 0x10, 0, 0), argb(0x99, 0x34, 0x56, 0x78), argb(0, 0x22, 0x56, 0x78)},
            // 100 x 2 and 1 x 254: weight 0, left alone; 1 x 255: weight 1
            {32, RB, flags, 100, true, false, 0, 0, argb(2, 255, 255, 255), d, d},
            {32, RGB_, flags, 1, true, false, 0, 0, argb(254, 0, 0, 0), argb(0, 0, 0, 255), argb(0, 0, 0, 255)},
            {32, RGB_, flags, 1, true, false, 0, 0, argb(255, 0, 0, 0), argb(0, 0, 0, 255), argb(0, 0, 0, 254)},
            // tint: faded by the weight, or composed over transparent
            // destination pixels as over any other
            {32, TINT, flags, 128, true, false, 255, 0, argb(255, 9, 9, 9), argb(0, 255, 255, 255), argb(0, 127, 127, 127)},
            {32, TINT, flags, 128, true, true, 0, 0, argb(255, 100, 255, 0), argb(0, 9, 9, 9), argb(128, 99, 255, 0)},
            {32, TINT, flags, 128, true, true, 0, 0, argb(255, 0, 255, 0), argb(255, 255, 0, 0), argb(255, 127, 128, 0)},
            {32, TINT, flags, 128, true, true, 0, 0, argb(255, 0, 0, 0), argb(128, 255, 0, 0), argb(192, 83, 0, 0)},
            {32, TINT, flags, 100, true, true, 0, 0, argb(2, 0, 0, 0), argb(128, 255, 0, 0), argb(128, 255, 0, 0)},
        });
}

// Global alpha 0 weighs every pixel 0: a channel blend keeps the colour
// (with alpha byte 0 where the destination has no alpha channel), an
// alpha-channel source changes nothing, and over an alpha destination the
// tint writes its colour with alpha 0 into a transparent pixel and composes
// with weight 0 over any other, losing low bits.
TEST(ChannelBlendsAndTint, GlobalAlphaZeroWeighsEveryPixelZero)
{
    const uint32_t d32[] = {argb(0, 1, 2, 3), argb(128, 1, 200, 3), argb(77, 200, 1, 9)};
    const uint32_t tinted[] = {argb(0, 255, 255, 255), argb(128, 0, 199, 1), argb(77, 198, 0, 6)};
    for (int fx : {RB, GB, BB, RGB_, RBB, GBB, TINT})
        for (int flags : {0, 8})
            for (bool chn : {false, true})
                for (bool ad : {false, true})
                    for (int k = 0; k < 3; ++k) {
                        const uint32_t d = d32[k];
                        const uint32_t want = chn ? d : !ad ? d & 0x00FFFFFFu : fx == TINT ? tinted[k] : d;
                        run({32, fx, flags, 0, chn, ad, 255, 0xFFFFFF, argb(255, 255, 0, 255), d, want});
                    }
    for (int fx : {RB, GB, BB, RGB_, RBB, GBB, TINT})
        for (int flags : {0, 8})
            run({16, fx, flags, 0, false, false, 255, 0x07E0, 0xF81F, 0x1234, 0x1234});
}

TEST(ChannelBlendsAndTint, EightBitDestinationsRefuseTheseModes)
{
    set_mode(8);
    for (int fx : {RB, GB, BB, RGB_, RBB, GBB, TINT}) {
        Surface src(2, 2, 8), dst(2, 2, 8);
        src.fill(5);
        dst.fill(9);
        __KVZBlit2D__ b = record(src, dst, 1, 1);
        b.fxmode = fx;
        b.fxintensity = 255;
        EXPECT_EQ(KVZGI2D_Blit(&b), 0) << fx;
        EXPECT_EQ(KVZGI2D_BlitTile(&b), 0) << fx;
        EXPECT_EQ(KVZGI2D_BlitScale(&b), 0) << fx;
        EXPECT_EQ(KVZGI2D_BlitRotate(&b), 0) << fx;
        EXPECT_EQ(dst.pixels(), std::vector<uint32_t>(4, 9u)) << fx;
    }
}

// The delta rows the tint and the 16-bit channel blends read: every entry
// is (j - centre) * row / 255 rounded toward zero.
TEST(ChannelBlendsAndTint, DeltaRowsHoldTheirFormula)
{
    build_blend_tables16();
    build_blend_tables32();
    for (int a = 0; a < 256; ++a) {
        for (int j = 0; j < 127; ++j) {
            const int want = (j - 63) * a / 255;
            ASSERT_EQ(FX_tint16_table[a * 128 + j], want) << a << " " << j;
            ASSERT_EQ(FX_alpha16_table[a * 128 + j], want) << a << " " << j;
        }
        for (int x = -255; x <= 255; ++x) ASSERT_EQ(FX_tint32_table[a * 512 + 255 + x], a * x / 255) << a << " " << x;
        for (int c = 0; c < 256; ++c) {
            ASSERT_EQ(FX_alpha32_table[a * 256 + c], a * c / 255);
            if (c >= 1 && a <= c) {
                ASSERT_EQ(FX_compositing32_table[a * 256 + c], 255 * a / c) << a << " " << c;
            }
        }
    }
}

namespace {

// The one-row source (centred at 0, 0) tinted into d1 by the vector walk,
// and its mirror image into d2 by the pixel-by-pixel (mirrored) walk.
void tint_both_ways(Surface &src, Surface &flip, Surface &d1, Surface &d2, uint32_t colour, int intensity,
                    int alpha)
{
    __KVZBlit2D__ b = record(src, d1, 0, 0);
    b.fxmode = TINT;
    b.flags = 8;
    b.alpha = alpha;
    b.fxcolor = (int32_t)colour;
    b.fxintensity = intensity;
    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
    b.src = flip.get();
    b.dst = d2.get();
    b.flags = 9;
    b.x = src.get()->width;
    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
}

} // namespace

// The four-pixel tint computes its step in registers: for every intensity
// and every channel difference it equals the delta row the pixel-by-pixel
// walk reads.
TEST(ChannelBlendsAndTint, FourPixelTintEqualsTheDeltaRowForEveryIntensity)
{
    set_mode(32);
    for (bool chn : {false, true}) {
        Surface src(256, 1, 32, chn), flip(256, 1, 32, chn);
        for (int i = 0; i < 256; ++i) {
            const uint32_t v = argb(255, i, 255 - i, i ^ 0x5A);
            src.set(i, 0, v);
            flip.set(255 - i, 0, v);
        }
        src.centre(0, 0);
        flip.centre(0, 0);
        for (uint32_t colour : {0x000000u, 0xFFFFFFu, 0x80FF01u})
            for (int intensity = 0; intensity < 256; ++intensity) {
                Surface d1(256, 1, 32, false), d2(256, 1, 32, false);
                tint_both_ways(src, flip, d1, d2, colour, intensity, 255);
                ASSERT_EQ(d1.pixels(), d2.pixels()) << std::hex << colour << std::dec << " " << intensity;
            }
    }
}

// The 16-bit tint computes its step a vector of pixels at a time: for
// every intensity, every tint field value and every source field value it
// equals the delta row the pixel-by-pixel (mirrored) walk reads, plain and
// with a global alpha.  The 64 values go as one row (the widest unit), as
// eight rows of eight (rows under 16 pixels take the SSE2 form) and as rows
// of 21 (a last vector overlapping pixels already drawn).
TEST(ChannelBlendsAndTint, EightPixelTintEqualsTheDeltaRowForEveryIntensity)
{
    set_mode(16);
    for (int w : {64, 8, 21}) {
        const int h = (64 + w - 1) / w;
        Surface src(w, h, 16), flip(w, h, 16), d0(w, h, 16);
        Rng r(5);
        for (int i = 0; i < w * h; ++i) {
            // red every low five bits, green every value, blue every high five
            const int c = i % 64;
            const uint32_t v = (uint32_t)((c & 31) << 11 | c << 5 | c >> 1);
            src.set(i % w, i / w, v);
            flip.set(w - 1 - i % w, i / w, v);
            d0.set(i % w, i / w, r.next() & 0xFFFF);
        }
        src.centre(0, 0);
        flip.centre(0, 0);
        for (int alpha : {255, 77})
            for (int t = 0; t < 64; ++t)
                for (int intensity = 0; intensity < 256; ++intensity) {
                    Surface d1(d0), d2(d0);
                    tint_both_ways(src, flip, d1, d2, (uint32_t)((t & 31) << 11 | t << 5 | t >> 1), intensity,
                                   alpha);
                    ASSERT_EQ(d1.pixels(), d2.pixels()) << w << " wide, " << alpha << " " << t << " " << intensity;
                }
    }
}
