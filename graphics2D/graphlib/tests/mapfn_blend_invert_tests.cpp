// The invert blend modes reached from the script functions that blit into
// graphs: the effect applied in place, the four blit operations with their
// blend arguments, and a global alpha of 0.
#include "blit_modes.h"
#include "mapfn_fixture.h"

namespace {

enum { INV = kvzblit::fx_invert, RINV = kvzblit::fx_rinvert, GINV = kvzblit::fx_ginvert,
    BINV = kvzblit::fx_binvert, RGINV = kvzblit::fx_rginvert, RBINV = kvzblit::fx_rbinvert,
    GBINV = kvzblit::fx_gbinvert };
const int kModes[] = {INV, RINV, GINV, BINV, RGINV, RBINV, GBINV};

class MapInvert : public MapFnTest {};

// The ways a graph is drawn into another with a blend mode and an alpha:
// 0 block copy (draw), 1 tile, 2 scaled, 3 rotated.
int draw_with(MapInvert &t, int how, int D, int S, int flags, int alpha, int fx) {
    switch (how) {
    case 0: return t.ok("map_block_copy(I,I,I,I,I,I,I,I,I,I,I,I)", {0, D, 2, 2, S, 0, 0, 4, 4, flags, alpha, fx});
    case 1: return t.ok("map_put_tile(I,I,I,I,I,I,I,I)", {0, D, S, 0, 0, flags, alpha, fx});
    case 2:
        return t.ok("map_xxput(I,I,I,I,I,I,I,I,I,I,I,I,I,I)", {0, D, S, 4, 4, 0, 150, 120, 0, 0, 0, flags, alpha, fx});
    default:
        return t.ok("map_xxput(I,I,I,I,I,I,I,I,I,I,I,I,I,I)",
                    {0, D, S, 4, 4, 30000, 100, 100, 0, 0, 0, flags, alpha, fx});
    }
}

}  // namespace

// map_apply_fx with flags 0 and an invert mode complements the mode's
// channels of every non-transparent pixel; transparent pixels stay 0.
TEST_F(MapInvert, ApplyFxInvertsEveryVisiblePixelInPlace) {
    static const uint16_t m16[] = {0xFFFF, 0xF800, 0x07E0, 0x001F, 0xFFE0, 0xF81F, 0x07FF};
    static const uint32_t m32[] = {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
    for (int bpp : {16, 32}) {
        depth(bpp);
        for (int i = 0; i < 7; i++) {
            SCOPED_TRACE(testing::Message() << "bpp " << bpp << " fx " << kModes[i]);
            const int G = make(4, 2);
            __KVZSurface2D__ *s = g(G);
            const uint32_t v[8] = {0x12345678, 0, 0xFF000000, 0x00FFFFFF, 0xFFFFFFFF, 0x0000F00F, 0, 0x80808080};
            for (int k = 0; k < 8; k++) put(s, k % 4, k / 4, bpp == 16 ? v[k] & 0xFFFF : v[k]);
            EXPECT_EQ(ok("map_apply_fx(I,I,I,I,I)", {0, G, 0, 255, kModes[i]}), 1);
            EXPECT_EQ(g(G), s);
            for (int k = 0; k < 8; k++) {
                const uint32_t p = bpp == 16 ? v[k] & 0xFFFF : v[k];
                uint32_t want;
                if (bpp == 16) want = p ? p ^ m16[i] : 0;
                // no alpha channel: the whole-pixel invert complements the
                // alpha byte too, the others write alpha 0
                else want = !p ? 0 : kModes[i] == INV ? ~p : (p ^ m32[i]) & 0x00FFFFFF;
                EXPECT_EQ(pixel(s, k % 4, k / 4), want) << k;
            }
        }
    }
}

// Worked values through each operation: every destination pixel the blit
// covers takes the value, every other pixel keeps its own.
TEST_F(MapInvert, EveryOperationBlendsWithTheGlobalAlphaAndTheAlphaChannel) {
    struct Case {
        int bpp, fx, flags, alpha;
        bool src_alpha, dst_alpha;
        uint32_t s, d, want;
    } cases[] = {
        {32, GINV, 0, 100, false, false, 0x12345678, 0x80ABCDEF, 0x007CBEC0},
        {32, GINV, 0, 100, false, true, 0x12345678, 0x80ABCDEF, 0xB265B7AA},
        {32, INV, 0, 100, false, true, 0x00123456, 0x00ABCDEF, argb(0x64, 0xED, 0xCB, 0xA9)},
        {32, RINV, 0, 255, false, true, 0x00FF0000, 0x12345678, 0xFF000000u},
        {32, BINV, 8, 255, false, false, 0, 0x12345678, 0x000000FF},
        {32, RGINV, 0, 255, true, false, argb(128, 32, 64, 96), argb(0, 100, 100, 100), argb(0, 161, 145, 98)},
        {32, RGINV, 8, 254, true, false, argb(255, 32, 64, 96), argb(0, 100, 100, 100), argb(0, 222, 190, 96)},
        {32, RGINV, 0, 255, true, true, argb(77, 32, 64, 96), argb(255, 100, 100, 100), argb(255, 136, 126, 97)},
        {32, INV, 0, 255, true, true, argb(100, 55, 55, 55), argb(0, 16, 32, 48), argb(100, 198, 198, 198)},
        {16, RGINV, 8, 128, false, false, 0, 0xFFFF, rgb565(31, 63, 16)},
        {16, RBINV, 0, 255, false, false, rgb565(2, 17, 20), 0x1234, rgb565(29, 17, 11)},
        {16, INV, 0, 128, false, false, 0xFFFF, 0xFFFF, rgb565(16, 32, 16)},
    };
    for (const Case &c : cases) {
        depth(c.bpp);
        for (int how = 0; how < 4; how++) {
            SCOPED_TRACE(testing::Message() << "fx " << c.fx << " bpp " << c.bpp << " alpha " << c.alpha << " how "
                                            << how << std::hex << " s " << c.s << " d " << c.d);
            const int S = solid(4, 4, c.s, c.src_alpha), D = solid(8, 8, c.d, c.dst_alpha);
            EXPECT_EQ(draw_with(*this, how, D, S, c.flags, c.alpha, c.fx), 1);
            const int hit = count(g(D), c.want);
            EXPECT_GT(hit, 0);
            EXPECT_EQ(hit + count(g(D), c.d), 64);
        }
    }
}

// A global alpha of 0 weighs the complement 0, in every mode and
// operation: a 16-bit graph stays as it was; a 32-bit graph without alpha
// channel keeps every colour, its drawn pixels taking alpha byte 0; one
// with an alpha channel keeps every pixel's alpha (its colours go through
// the composite of weight 0, a transparent pixel takes the complement).
TEST_F(MapInvert, AlphaZeroWeighsTheComplementZero) {
    for (int bpp : {16, 32}) {
        depth(bpp);
        for (int fx : kModes)
            for (int how = 0; how < 4; how++)
                for (bool alpha_dst : {false, true}) {
                    if (bpp == 16 && alpha_dst) continue;
                    SCOPED_TRACE(testing::Message() << "bpp " << bpp << " fx " << fx << " how " << how);
                    const int S = make(4, 4), D = make(8, 8);
                    pattern(g(S), 3);
                    pattern(g(D), 9);
                    if (bpp == 32) put(g(D), 4, 4, 0x00ABCDEF);  // a transparent destination pixel
                    g(D)->alphachannel = alpha_dst;
                    std::vector<uint32_t> before;
                    for (int i = 0; i < 64; i++) before.push_back(pixel(g(D), i % 8, i / 8));
                    draw_with(*this, how, D, S, 0, 0, fx);
                    int cleared = 0;
                    for (int i = 0; i < 64; i++) {
                        const uint32_t was = before[i], now = pixel(g(D), i % 8, i / 8);
                        if (bpp == 16) {
                            EXPECT_EQ(now, was) << i;
                        } else if (alpha_dst) {
                            EXPECT_EQ(now >> 24, was >> 24) << i;
                        } else {
                            EXPECT_EQ(now & 0x00FFFFFFu, was & 0x00FFFFFFu) << i;
                            EXPECT_TRUE(now >> 24 == was >> 24 || now >> 24 == 0) << i;
                            cleared += now != was;
                        }
                    }
                    if (bpp == 32 && !alpha_dst) {
                        EXPECT_GT(cleared, 0);
                    }
                }
    }
}
