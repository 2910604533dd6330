// Scripts drawing with the arithmetic blend modes (additive, subtractive,
// multiply, average, screen): blocks, tiles, scaled and rotated graphs into
// graphs, and processes drawn by the frame with their fxmode and alpha.
#include "blit_modes.h"
#include "mapfn_fixture.h"

namespace {

enum { ADD = kvzblit::fx_additiveblend, SUB = kvzblit::fx_subtractiveblend,
    MUL = kvzblit::fx_multiplyblend, AVG = kvzblit::fx_averageblend, SCR = kvzblit::fx_screenblend };

// One source colour over one destination colour in each depth, and what
// each mode makes of them at alpha 255.
struct Colours {
    int bpp;
    uint32_t s, d, want[5];  // ADD .. SCR
};
const Colours kColours[] = {
    {32, argb(0, 100, 50, 0), argb(0, 200, 100, 30),
     {argb(0, 255, 150, 30), argb(0, 45, 0, 0), argb(0, 78, 19, 0), argb(0, 150, 75, 15), argb(0, 222, 131, 30)}},
    {16, rgb565(10, 40, 0), rgb565(20, 50, 3),
     {rgb565(30, 63, 3), rgb565(0, 27, 0), rgb565(6, 31, 0), rgb565(15, 45, 1), rgb565(24, 59, 4)}},
};

class MapBlendArithmetic : public MapFnTest {
  protected:
    int filled(int w, int h, uint32_t c) {
        const int code = make(w, h);
        ok("map_clear(I,I,I)", {0, code, (int32_t)c});
        return code;
    }
};

}  // namespace

TEST_F(MapBlendArithmetic, BlockCopyBlendsOnlyTheBlock) {
    for (const Colours &c : kColours) {
        depth(c.bpp);
        for (int fx = ADD; fx <= SCR; fx++) {
            SCOPED_TRACE(::testing::Message() << c.bpp << " bits, mode " << fx);
            const int S = filled(4, 4, c.s), D = filled(6, 6, c.d);
            // the 3 x 2 block at (1, 1) of the source, placed at (2, 3)
            EXPECT_EQ(ok("map_block_copy(I,I,I,I,I,I,I,I,I,I,I,I)", {0, D, 2, 3, S, 1, 1, 3, 2, 0, 255, fx}), 1);
            for (int y = 0; y < 6; y++)
                for (int x = 0; x < 6; x++) {
                    const bool in = x >= 2 && x <= 4 && y >= 3 && y <= 4;
                    EXPECT_EQ(pixel(g(D), x, y), in ? c.want[fx - ADD] : c.d) << x << "," << y;
                }
        }
    }
}

// A source whose every other pixel is the key 0: the additive blend skips
// it under both flags, the others only under flags 0.
TEST_F(MapBlendArithmetic, PutTileKeepsTheKeyByModeAndFlags) {
    for (const Colours &c : kColours) {
        depth(c.bpp);
        for (int fx = ADD; fx <= SCR; fx++)
            for (int flags : {0, 8}) {
                SCOPED_TRACE(::testing::Message() << c.bpp << " bits, mode " << fx << ", flags " << flags);
                const int S = make(2, 1), D = filled(6, 3, c.d);
                put(g(S), 1, 0, c.s);
                EXPECT_EQ(ok("map_put_tile(I,I,I,I,I,I,I,I)", {0, D, S, 0, 0, flags, 255, fx}), 1);
                // what the key pixels become when they are combined
                const uint32_t black[2][5] = {
                    {c.d, 0, 0, argb(0, 100, 50, 15), c.d},
                    {c.d, 0, 0, rgb565(10, 25, 1), rgb565(21, 51, 4)},
                };
                const uint32_t k = flags == 8 ? black[c.bpp == 16][fx - ADD] : c.d;
                ASSERT_NE(k, c.want[fx - ADD]);
                EXPECT_EQ(count(g(D), c.want[fx - ADD]), 9);
                EXPECT_EQ(count(g(D), k), 9);
            }
    }
}

// Scaled and rotated graphs reach the scale and rotscale members: every
// pixel drawn is the blend, at alpha 255 and below.
TEST_F(MapBlendArithmetic, XxputWithSizeAndAngleBlendsEveryPixelItDraws) {
    struct Case {
        int bpp, fx, angle, size_x, size_y, alpha;
        uint32_t want;
    } const cases[] = {
        {32, ADD, 0, 200, 150, 255, argb(0, 255, 150, 30)},
        {32, SCR, 0, 200, 200, 128, argb(0, 211, 115, 30)},
        {32, AVG, 90000, 100, 100, 255, argb(0, 150, 75, 15)},
        {32, ADD, 30000, 150, 150, 128, argb(0, 227, 125, 30)},
        {16, MUL, 45000, 200, 200, 128, rgb565(13, 41, 2)},
        {16, SUB, 0, 300, 100, 255, rgb565(0, 27, 0)},
        {16, SCR, -60000, 120, 80, 255, rgb565(24, 59, 4)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(::testing::Message() << k.bpp << " bits, mode " << k.fx << ", angle " << k.angle);
        depth(k.bpp);
        const Colours &c = kColours[k.bpp == 16];
        const int S = filled(4, 4, c.s), D = filled(20, 20, c.d);
        EXPECT_EQ(ok("map_xxput(I,I,I,I,I,I,I,I,I,I,I,I,I,I)",
                     {0, D, S, 10, 10, k.angle, k.size_x, k.size_y, 0, 0, 0, 0, k.alpha, k.fx}),
                  1);
        const int blended = count(g(D), k.want);
        EXPECT_EQ(blended + count(g(D), c.d), 400);
        EXPECT_GE(blended, 4 * 4 * k.size_x * k.size_y / 10000 * 3 / 4);
        EXPECT_LE(blended, 4 * 4 * k.size_x * k.size_y / 10000 * 3 / 2 + 8);
    }
}

// Processes drawn by the frame: the one drawn last (lower z) blends into
// the one under it by its fxmode and alpha locals.
TEST_F(MapBlendArithmetic, ProcessesBlendByTheirFxmodeAndAlpha) {
    for (const Colours &c : kColours) {
        depth(c.bpp);
        for (int i = 0; i < 10 && host.global_int("fading"); i++) host.frame();  // the start-up fade
        for (int fx = ADD; fx <= SCR; fx++)
            for (int alpha : {255, 128, 0}) {
                SCOPED_TRACE(::testing::Message() << c.bpp << " bits, mode " << fx << ", alpha " << alpha);
                __KVZProcess__ *back = host.spawn(), *front = host.spawn();
                back->graph = filled(40, 30, c.d);
                back->x = 20;
                back->y = 15;
                back->z = 1;
                front->graph = filled(4, 4, c.s);
                front->x = 20;
                front->y = 15;
                front->z = 0;
                front->fxmode = fx;
                front->alpha = alpha;
                host.frame();
                uint32_t want = c.want[fx - ADD];
                if (alpha == 0) want = c.d;
                if (alpha == 128) {
                    // 32 bits: d + ((r - d) * 128 >> 8); 16 bits the
                    // truncated delta row (the additive blend in 8-bit units)
                    const uint32_t half[2][5] = {
                        {argb(0, 227, 125, 30), argb(0, 122, 50, 15), argb(0, 139, 59, 15), argb(0, 175, 87, 22),
                         argb(0, 211, 115, 30)},
                        {rgb565(25, 56, 3), rgb565(10, 39, 2), rgb565(13, 41, 2), rgb565(18, 48, 2), rgb565(22, 54, 3)},
                    };
                    want = half[c.bpp == 16][fx - ADD];
                }
                EXPECT_EQ(pixel(device2D.screen, 19, 14), want);
                EXPECT_EQ(pixel(device2D.screen, 18, 13), want);
                EXPECT_EQ(pixel(device2D.screen, 21, 16), want);
                EXPECT_EQ(pixel(device2D.screen, 22, 14), c.d);
                EXPECT_EQ(pixel(device2D.screen, 5, 5), c.d);
                host.kill(front);
                host.kill(back);
            }
    }
}
