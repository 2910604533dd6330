// Global alpha 0 takes the global-alpha members like any alpha below 255,
// and each draws what its rule gives with that weight, which is not always
// the destination as it was: the source and source-in operators write 0, a
// mix into a destination without alpha channel writes its colour back with
// alpha byte 0 (so an opaque black pixel becomes the colour key), a
// composite over an alpha destination loses low bits, and a transparent
// destination pixel takes the operator's colour with alpha 0.  One table of
// such pixels, every blend family, each pixel through the draw, tile, scale
// and rotscale entry points.
#include <gtest/gtest.h>

#include "blit_test.h"

using namespace blittest;
using namespace kvzblit;

namespace {

struct Case {
    int bpp, fx, flags;
    bool chn, ad;  // source / destination with an alpha channel
    uint32_t s, d;
    Want want;
    uint32_t colour = 0;  // tint colour
    int intensity = 0;
    int alpha = 0;
};

void run(const Case &c)
{
    expect_each_entry({c.bpp, c.fx, c.flags, c.alpha, c.chn, c.ad, c.s, c.d, c.colour, c.intensity}, c.want);
}

// A blend mode and the colour it makes of the source, alpha byte 0.
struct ModeColour {
    int fx;
    uint32_t op;
};

const int kNormal = 0, kNokey = 8, kGhost = 4;
const uint32_t D32 = argb(200, 10, 20, 30), D16 = 0x1234;
const bool N = false, Y = true;

}  // namespace

TEST(GlobalAlphaZero, BaseCopiesAndLogicalModes)
{
    const Want no_tile{argb(0, 0xFE, 0xFE, 0xFE), kAsDraw, false};
    const Case cases[] = {
        // a mix by 0: the colour stays, the alpha byte under every drawn
        // pixel becomes 0; the key stays out of it
        {32, fx_solid, kNormal, N, N, argb(0, 9, 9, 9), D32, {argb(0, 10, 20, 30)}},
        {32, fx_solid, kNormal, N, N, 0, D32, {D32}},
        {32, fx_solid, kNokey, N, N, 0, D32, {argb(0, 10, 20, 30)}},
        {32, fx_srcoverdst, kNormal, N, N, argb(255, 200, 100, 50), 0xFF000000u, {0}},
        {32, fx_solid, kNormal, N, N, argb(0, 9, 9, 9), D32, {argb(0, 10, 20, 30)}, 0, 0, -5},  // clamped to 0
        // over an alpha destination: the source word into a transparent
        // pixel, else the composite of weight 0
        {32, fx_solid, kNormal, N, Y, argb(5, 9, 9, 9), argb(0, 1, 2, 3), {argb(5, 9, 9, 9)}},
        {32, fx_solid, kNokey, N, Y, argb(0, 9, 9, 9), argb(10, 100, 100, 100), {argb(10, 76, 76, 76)}},
        {16, fx_solid, kNormal, N, N, 0xFFFF, D16, {D16}},
        {16, fx_solid, kNokey, N, N, 0, D16, {D16}},
        // an alpha-channel source weighs 0 everywhere: left out without
        // destination alpha, composited with weight 0 over one
        {32, fx_solid, kNormal, Y, N, argb(200, 9, 9, 9), argb(77, 1, 2, 3), {argb(77, 1, 2, 3)}},
        {32, fx_solid, kNormal, Y, Y, argb(200, 9, 9, 9), argb(10, 100, 100, 100), {argb(10, 76, 76, 76)}},
        {32, fx_solid, kNokey, Y, Y, argb(200, 9, 8, 7), argb(0, 1, 2, 3), {argb(0, 9, 8, 7)}},
        {32, fx_solid, kNormal, Y, Y, argb(0, 9, 8, 7), argb(0, 1, 2, 3), {argb(0, 1, 2, 3)}},
        // a ghost blit takes no alpha (and no tile takes the ghost flags)
        {32, fx_solid, kGhost, N, N, 0x00FFFFFFu, 0x00FFFFFFu, no_tile},
        {16, fx_xorblend, kGhost, N, N, 0xFFFF, 0xFFFF, {0xF7DE, kAsDraw, false}},
        // xor, or, and: the colours stay, the alpha byte under every drawn
        // pixel becomes 0; nothing changes over an alpha destination or in
        // 16 bits
        {32, fx_xorblend, kNormal, N, N, argb(0, 255, 255, 255), argb(255, 18, 52, 86), {argb(0, 18, 52, 86)}},
        {32, fx_xorblend, kNokey, N, N, 0, argb(255, 18, 52, 86), {argb(255, 18, 52, 86)}},
        {32, fx_orblend, kNormal, N, N, argb(0, 1, 1, 1), argb(200, 18, 52, 86), {argb(0, 18, 52, 86)}},
        {32, fx_orblend, kNokey, N, N, 0, argb(200, 18, 52, 86), {argb(200, 18, 52, 86)}},
        {32, fx_andblend, kNormal, N, N, argb(0, 255, 255, 255), argb(255, 18, 52, 86), {argb(0, 18, 52, 86)}},
        {32, fx_andblend, kNormal, N, N, 0, argb(255, 18, 52, 86), {argb(255, 18, 52, 86)}},
        {32, fx_andblend, kNokey, N, N, 0, argb(255, 18, 52, 86), {argb(0, 18, 52, 86)}},
        {32, fx_andblend, kNormal, N, Y, argb(0, 255, 255, 255), argb(255, 18, 52, 86), {argb(255, 18, 52, 86)}},
        {32, fx_xorblend, kNormal, N, Y, argb(192, 255, 255, 255), argb(128, 16, 32, 48), {argb(128, 16, 32, 48)}},
        {16, fx_xorblend, kNormal, N, N, 0xFFFF, D16, {D16}},
        {16, fx_orblend, kNokey, N, N, 0xFFFF, D16, {D16}},
        {16, fx_andblend, kNokey, N, N, 0, D16, {D16}},
        {32, fx_xorblend, kNormal, Y, N, argb(255, 255, 255, 255), argb(9, 1, 2, 3), {argb(9, 1, 2, 3)}},
        {32, fx_andblend, kNormal, Y, Y, argb(255, 0, 0, 0), argb(255, 255, 255, 255), {argb(255, 255, 255, 255)}},
    };
    for (const Case &c : cases) run(c);
}

TEST(GlobalAlphaZero, PorterDuffOperators)
{
    const uint32_t S = argb(18, 255, 128, 64), Z = 0;
    // Each operator in 16 bits, in 32 bits without and with destination
    // alpha, and from an alpha-channel source into either: source, source
    // in, destination in and destination atop turn every pixel of the
    // rectangle into 0; destination over and out, source atop and xor
    // change nothing.
    for (int fx : {fx_src, fx_srcindst, fx_dstinsrc, fx_dstatopsrc, fx_dstoversrc, fx_dstoutsrc, fx_srcatopdst,
                   fx_srcxordst}) {
        const bool zero = fx == fx_src || fx == fx_srcindst || fx == fx_dstinsrc || fx == fx_dstatopsrc;
        const Case cases[] = {
            {16, fx, kNormal, N, N, 0xFFFF, D16, {zero ? Z : D16}},
            {32, fx, kNormal, N, N, S, D32, {zero ? Z : D32}},
            {32, fx, kNormal, N, Y, S, D32, {zero ? Z : D32}},
            {32, fx, kNormal, Y, N, argb(128, 1, 2, 3), D32, {zero ? Z : D32}},
            {32, fx, kNormal, Y, Y, argb(128, 1, 2, 3), D32, {zero ? Z : D32}},
        };
        for (const Case &c : cases) run(c);
    }
    const Case cases[] = {
        // the source operator serves the no-key flags too
        {16, fx_src, kNokey, N, N, 0, D16, {Z}},
        {32, fx_src, kNokey, N, Y, S, D32, {Z}},
        // an empty destination takes nothing under destination over, and a
        // transparent one nothing under source atop
        {16, fx_dstoversrc, kNormal, N, N, 0xFFFF, 0, {0}},
        {32, fx_dstoversrc, kNormal, N, N, S, 0, {0}},
        {32, fx_dstoversrc, kNormal, Y, Y, argb(255, 200, 0, 0), argb(0, 1, 2, 3), {argb(0, 1, 2, 3)}},
        {32, fx_srcatopdst, kNormal, Y, Y, argb(255, 200, 100, 50), argb(0, 100, 100, 100), {argb(0, 100, 100, 100)}},
        {16, fx_srcatopdst, kNormal, N, N, 0xFFFF, 0x0001, {0x0001}},
        {32, fx_srcxordst, kNormal, N, N, S, 0, {0}},
        {32, fx_srcxordst, kNormal, N, Y, S, argb(255, 1, 2, 3), {argb(255, 1, 2, 3)}},
        // source out: 0, but over an alpha destination a source pixel
        // leaves its colour with alpha 0 (the alpha is no test there)
        {16, fx_srcoutdst, kNormal, N, N, 0xFFFF, 0, {Z}},
        {16, fx_srcoutdst, kNormal, N, N, 0xFFFF, D16, {Z}},
        {32, fx_srcoutdst, kNormal, N, N, S, 0, {Z}},
        {32, fx_srcoutdst, kNormal, N, Y, S, argb(64, 1, 2, 3), {argb(0, 255, 128, 64)}},
        {32, fx_srcoutdst, kNormal, N, Y, 0x00C86432u, 0x80646464u, {0x00C86432u}},
        {32, fx_srcoutdst, kNormal, N, Y, 0, 0x80646464u, {Z}},
        {32, fx_srcoutdst, kNormal, Y, N, argb(128, 255, 128, 64), 0, {Z}},
        {32, fx_srcoutdst, kNormal, Y, Y, argb(128, 255, 128, 64), argb(64, 1, 2, 3), {Z}},
        // clear: as at any other alpha
        {16, fx_srccleardst, kNormal, N, N, 0, D16, {Z}},
        {32, fx_srccleardst, kNormal, N, Y, 0, D32, {Z}},
        {32, fx_srccleardst, kNormal, Y, N, 0, D32, {Z}},
        // the no-key flags draw as source over (a tile of an alpha-channel
        // source aside)
        {32, fx_dstoversrc, kNokey, N, N, argb(0, 9, 9, 9), D32, {argb(0, 10, 20, 30)}},
    };
    for (const Case &c : cases) run(c);
}

TEST(GlobalAlphaZero, ArithmeticBlends)
{
    for (int fx : {fx_additiveblend, fx_subtractiveblend, fx_multiplyblend, fx_averageblend, fx_screenblend}) {
        const bool add = fx == fx_additiveblend;
        const Case cases[] = {
            // every pixel that passes the key is written: the colour
            // stays, and without destination alpha the alpha byte is 0
            {32, fx, kNormal, N, N, argb(0, 200, 100, 50), D32, {argb(0, 10, 20, 30)}},
            {32, fx, kNormal, N, N, 0xFF000000u, D32, {argb(0, 10, 20, 30)}},
            {32, fx, kNormal, N, N, 0, D32, {D32}},
            // the additive draw and tile keep the key under the no-key
            // flags; its spans and the other modes blend the key too
            {32, fx, kNokey, N, N, 0, D32, {add ? D32 : argb(0, 10, 20, 30), argb(0, 10, 20, 30)}},
            {32, fx, kNormal, N, Y, argb(0, 200, 100, 50), argb(77, 10, 20, 30), {argb(77, 10, 20, 30)}},
            {16, fx, kNormal, N, N, 0xFFFF, D16, {D16}},
            {16, fx, kNokey, N, N, 0, D16, {D16}},
            // with an alpha-channel source every weight is 0
            {32, fx, kNormal, Y, N, argb(255, 200, 100, 50), D32, {D32}},
            {32, fx, kNokey, Y, Y, argb(255, 200, 100, 50), argb(77, 10, 20, 30), {argb(77, 10, 20, 30)}},
        };
        for (const Case &c : cases) run(c);
    }
}

TEST(GlobalAlphaZero, ChannelBlendsAndTint)
{
    for (int fx : {fx_rblend, fx_gblend, fx_bblend, fx_rgblend, fx_rbblend, fx_gbblend}) {
        const Case cases[] = {
            {32, fx, kNormal, N, N, argb(255, 255, 0, 255), argb(128, 1, 200, 3), {argb(0, 1, 200, 3)}},
            {32, fx, kNokey, N, N, 0, argb(128, 1, 200, 3), {argb(0, 1, 200, 3)}},
            {32, fx, kNormal, N, N, 0, argb(128, 1, 200, 3), {argb(128, 1, 200, 3)}},
            {32, fx, kNormal, N, Y, argb(255, 255, 0, 255), argb(0, 1, 200, 3), {argb(0, 1, 200, 3)}},
            {16, fx, kNokey, N, N, 0xF81F, D16, {D16}},
            {32, fx, kNormal, Y, N, argb(255, 255, 0, 255), argb(128, 1, 200, 3), {argb(128, 1, 200, 3)}},
            {32, fx, kNormal, Y, Y, argb(255, 255, 0, 255), argb(128, 1, 200, 3), {argb(128, 1, 200, 3)}},
        };
        for (const Case &c : cases) run(c);
    }
    // At intensity 255 the tinted colour is the tint colour itself.
    const uint32_t W = 0x00FFFFFFu;
    const Case tint[] = {
        {32, fx_tint, kNormal, N, N, argb(255, 9, 9, 9), argb(77, 200, 1, 9), {argb(0, 200, 1, 9)}, W, 255},
        // a transparent destination pixel takes the tinted colour with
        // alpha 0; any other keeps its alpha and loses low bits
        {32, fx_tint, kNormal, N, Y, argb(255, 9, 9, 9), argb(0, 1, 2, 3), {argb(0, 255, 255, 255)}, W, 255},
        {32, fx_tint, kNokey, N, Y, 0, argb(128, 1, 200, 3), {argb(128, 0, 199, 1)}, W, 255},
        {32, fx_tint, kNormal, N, Y, 0, argb(128, 1, 200, 3), {argb(128, 1, 200, 3)}, W, 255},
        {16, fx_tint, kNokey, N, N, 0xF81F, D16, {D16}, 0xFFFF, 255},
        {32, fx_tint, kNormal, Y, Y, argb(255, 9, 9, 9), argb(0, 1, 2, 3), {argb(0, 1, 2, 3)}, W, 255},
        {32, fx_tint, kNormal, Y, N, argb(255, 9, 9, 9), argb(77, 1, 2, 3), {argb(77, 1, 2, 3)}, W, 255},
    };
    for (const Case &c : tint) run(c);
}

TEST(GlobalAlphaZero, Inverts)
{
    // the source (18, 52, 86) complemented in the mode's channels
    const ModeColour modes[] = {
        {fx_invert, argb(0, 0xED, 0xCB, 0xA9)},   {fx_rinvert, argb(0, 0xED, 0x34, 0x56)},
        {fx_ginvert, argb(0, 0x12, 0xCB, 0x56)},  {fx_binvert, argb(0, 0x12, 0x34, 0xA9)},
        {fx_rginvert, argb(0, 0xED, 0xCB, 0x56)}, {fx_rbinvert, argb(0, 0xED, 0x34, 0xA9)},
        {fx_gbinvert, argb(0, 0x12, 0xCB, 0xA9)},
    };
    const uint32_t S = argb(77, 0x12, 0x34, 0x56);
    for (const auto &m : modes) {
        const Case cases[] = {
            {32, m.fx, kNormal, N, N, S, argb(200, 0xAB, 0xCD, 0xEF), {argb(0, 0xAB, 0xCD, 0xEF)}},
            {32, m.fx, kNokey, N, N, 0, argb(200, 0xAB, 0xCD, 0xEF), {argb(0, 0xAB, 0xCD, 0xEF)}},
            {32, m.fx, kNormal, N, N, 0, argb(200, 0xAB, 0xCD, 0xEF), {argb(200, 0xAB, 0xCD, 0xEF)}},
            // over an alpha destination: the composite of weight 0, or the
            // complemented colour with alpha 0 into a transparent pixel
            {32, m.fx, kNormal, N, Y, S, 0x80ABCDEFu, {0x80A9CBEDu}},
            {32, m.fx, kNokey, N, Y, S, argb(128, 100, 100, 100), {argb(128, 99, 99, 99)}},
            {32, m.fx, kNormal, N, Y, S, argb(0, 1, 2, 3), {m.op}},
            {16, m.fx, kNormal, N, N, 0x1234, 0x5678, {0x5678}},
            {16, m.fx, kNokey, N, N, 0, 0xFFFF, {0xFFFF}},
            {32, m.fx, kNormal, Y, N, argb(255, 0x12, 0x34, 0x56), 0x80ABCDEFu, {0x80ABCDEFu}},
            {32, m.fx, kNormal, Y, Y, argb(255, 0x12, 0x34, 0x56), 0x80ABCDEFu, {0x80ABCDEFu}},
        };
        for (const Case &c : cases) run(c);
    }
}

TEST(GlobalAlphaZero, GreyAndChannelScales)
{
    // white's grey level is 255 in the channels the mode fills
    const ModeColour modes[] = {
        {fx_grayscale, argb(0, 255, 255, 255)}, {fx_rscale, argb(0, 255, 0, 0)},  {fx_gscale, argb(0, 0, 255, 0)},
        {fx_bscale, argb(0, 0, 0, 255)},        {fx_rgscale, argb(0, 255, 255, 0)}, {fx_rbscale, argb(0, 255, 0, 255)},
        {fx_gbscale, argb(0, 0, 255, 255)},
    };
    const uint32_t W = 0x00FFFFFFu;
    for (const auto &m : modes) {
        const Case cases[] = {
            {32, m.fx, kNormal, N, N, W, argb(200, 1, 2, 3), {argb(0, 1, 2, 3)}},
            {32, m.fx, kNormal, N, N, 0, argb(200, 1, 2, 3), {argb(200, 1, 2, 3)}},
            // a transparent destination pixel takes the mode's colour with
            // alpha 0; any other keeps its alpha, each channel through the
            // product and the quotient by that alpha
            {32, m.fx, kNokey, N, Y, W, argb(0, 1, 2, 3), {m.op}},
            {32, m.fx, kNormal, N, Y, W, argb(1, 1, 255, 1), {argb(1, 0, 255, 0)}},
            {32, m.fx, kNormal, N, Y, W, argb(1, 255, 128, 255), {argb(1, 255, 0, 255)}},
            {32, m.fx, kNormal, N, Y, W, argb(100, 200, 200, 200), {argb(100, 198, 198, 198)}},
            {16, m.fx, kNormal, N, N, 0xFFFF, D16, {D16}},
            {16, m.fx, kNokey, N, N, 0, D16, {D16}},
            {32, m.fx, kNormal, Y, N, 0xFFFFFFFFu, argb(5, 1, 2, 3), {argb(5, 1, 2, 3)}},
            {32, m.fx, kNormal, Y, Y, 0xFFFFFFFFu, argb(0, 1, 2, 3), {argb(0, 1, 2, 3)}},
        };
        for (const Case &c : cases) run(c);
    }
}
