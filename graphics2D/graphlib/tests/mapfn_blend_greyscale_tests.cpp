// Graphs and processes drawn in the grey-scale and channel-scale blend
// modes (fx_grayscale to fx_gbscale): map_xxput through its 1:1, scaled and
// rotated forms, map_put_tile, map_apply_fx in place, and a process drawn by
// the frame with its fxmode and alpha locals.
#include "blit_modes.h"
#include "mapfn_fixture.h"

namespace {

enum { GREY = kvzblit::fx_grayscale, RS = kvzblit::fx_rscale, GS = kvzblit::fx_gscale,
    BS = kvzblit::fx_bscale, RG = kvzblit::fx_rgscale, RB = kvzblit::fx_rbscale,
    GB = kvzblit::fx_gbscale };

const char *const kXxput = "map_xxput(I,I,I,I,I,I,I,I,I,I,I,I,I,I)";
const char *const kTile = "map_put_tile(I,I,I,I,I,I,I,I)";

class MapBlendGrey : public MapFnTest {
  protected:
    // A w x h graph of one colour, with or without an alpha channel.
    int solid(int w, int h, uint32_t c, bool alpha = false) {
        const int code = ok("map_new(I,I,I,I)", {w, h, 1, alpha ? 1 : 0});
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) put(g(code), x, y, c);
        return code;
    }
};

}  // namespace

// Each mode in both depths: a 4 x 4 source of one colour with a transparent
// corner, drawn 1:1, doubled, turned a quarter and tiled.
TEST_F(MapBlendGrey, XxputAndTileDrawEveryModeInBothDepths) {
    const struct Case {
        int bpp, fx;
        uint32_t s, want;
    } cases[] = {
        {16, GREY, 0xFFFF, 0xFFDF}, {16, RS, 0xF800, 0x4800}, {16, GS, 0x07E0, 0x04A0}, {16, BS, 0x001F, 0x0003},
        {16, RG, 0xFFFF, 0xFFC0},   {16, RB, 0xFFFF, 0xF81F}, {16, GB, 0xFFFF, 0x07DF},
        {32, GREY, 0x00204060, 0x00383838}, {32, RS, 0x00FF0000, 0x004C0000}, {32, GS, 0x0000FF00, 0x00009600},
        {32, BS, 0x000000FF, 0x0000001D},   {32, RG, 0x00FFFFFF, 0x00FFFF00}, {32, RB, 0x0000FF00, 0x00960096},
        {32, GB, 0x00FF0000, 0x00004C4C},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bpp << " fx " << c.fx);
        depth(c.bpp);
        for (bool alpha_dst : {false, true}) {
            if (c.bpp == 16 && alpha_dst) continue;
            const uint32_t bg = c.bpp == 16 ? 0x1234 : 0x00123456;
            const uint32_t want = c.want | (alpha_dst ? 0xFF000000u : 0u);
            const int S = solid(4, 4, c.s);
            put(g(S), 0, 0, 0);
            struct Form {
                int angle, size, drawn;
            } const forms[] = {{0, 100, 15}, {0, 200, 60}, {90000, 100, 15}};
            for (const Form &f : forms) {
                const int D = solid(16, 16, bg, alpha_dst);
                EXPECT_EQ(ok(kXxput, {0, D, S, 8, 8, f.angle, f.size, f.size, 0, 0, 0, 0, 255, c.fx}), 1);
                EXPECT_EQ(count(g(D), want), f.drawn) << "angle " << f.angle << " size " << f.size;
                EXPECT_EQ(count(g(D), bg), 256 - f.drawn) << "the key pixel is left";
            }
            const int D = solid(16, 16, bg, alpha_dst);
            EXPECT_EQ(ok(kTile, {0, D, S, 0, 0, 0, 255, c.fx}), 1);
            EXPECT_EQ(count(g(D), want), 240);
            EXPECT_EQ(count(g(D), bg), 16);
            // without the key the corner is drawn as black
            EXPECT_EQ(ok(kTile, {0, D, S, 0, 0, 8, 255, c.fx}), 1);
            EXPECT_EQ(count(g(D), alpha_dst ? 0xFF000000u : 0u), 16);
        }
    }
}

// The blit's alpha mixes toward the mode's colour, channels it does not fill
// toward 0; alpha 0 leaves a 16-bit graph as it was, and over a graph with
// an alpha channel composes with weight 0 (low bits lost); a source with an
// alpha channel is weighed by it.
TEST_F(MapBlendGrey, XxputMixesByTheGlobalAndTheSourceAlpha) {
    const struct Case {
        int bpp, fx, alpha;
        bool src_alpha, dst_alpha;
        uint32_t s, d, want;
    } cases[] = {
        {16, GS, 128, false, false, 0xFFFF, 0xFFFF, 0x87F0},
        {16, RB, 128, false, false, 0xFFFF, 0x0000, 0x780F},
        {16, GREY, 0, false, false, 0xFFFF, 0x1234, 0x1234},
        {32, RS, 128, false, false, 0x00FFFFFF, 0x00FFFFFF, 0x00FF7F7F},
        {32, RB, 128, false, true, 0x00FFFFFF, argb(128, 255, 0, 0), argb(192, 253, 0, 170)},
        {32, GB, 128, false, true, 0x00FFFFFF, argb(0, 255, 0, 0), argb(128, 0, 255, 255)},
        {32, BS, 0, false, true, 0x00FFFFFF, argb(77, 1, 2, 3), argb(77, 0, 0, 0)},
        {32, GB, 255, true, true, argb(128, 202, 202, 202), 0, argb(128, 0, 199, 199)},
        {32, GS, 255, true, false, 0x80FFFFFF, 0x00FFFFFF, 0x007FFF7F},
        {32, GS, 128, true, true, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF7FFF7F},
        {32, GREY, 255, true, false, argb(0, 255, 255, 255), 0x00123456, 0x00123456},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bpp << " fx " << c.fx << " alpha " << c.alpha);
        depth(c.bpp);
        const int S = solid(4, 4, c.s, c.src_alpha), D = solid(8, 8, c.d, c.dst_alpha);
        call(kXxput, {0, D, S, 4, 4, 0, 100, 100, 0, 0, 0, 0, c.alpha, c.fx});
        EXPECT_TRUE(host.errors.empty());
        EXPECT_EQ(pixel(g(D), 3, 3), c.want);
        EXPECT_EQ(count(g(D), c.want), c.want == c.d ? 64 : 16);
    }
}

// map_apply_fx blends a graph onto itself: every pixel becomes its own grey.
TEST_F(MapBlendGrey, ApplyFxTurnsAGraphGreyInPlace) {
    for (int bpp : {16, 32}) {
        SCOPED_TRACE(bpp);
        depth(bpp);
        const int G = make(9, 5);
        pattern(g(G), 7);
        put(g(G), 2, 1, 0);
        std::vector<uint32_t> before;
        for (int i = 0; i < 45; i++) before.push_back(pixel(g(G), i % 9, i / 9));
        __KVZSurface2D__ *old = g(G);
        EXPECT_EQ(ok("map_apply_fx(I,I,I,I,I)", {0, G, 0, 255, GREY}), 1);
        EXPECT_EQ(g(G), old);
        for (int i = 0; i < 45; i++) {
            const uint32_t p = before[i];
            uint32_t want;
            if (bpp == 16) {
                const int y = 76 * (int)((p >> 11) << 3) / 255 + 150 * (int)(((p >> 5) & 63) << 2) / 255 +
                              29 * (int)((p & 31) << 3) / 255;
                want = (uint32_t)((y >> 3) << 11 | (y >> 2) << 5 | (y >> 3));
            } else {
                const int y = 76 * (int)((p >> 16) & 255) / 255 + 150 * (int)((p >> 8) & 255) / 255 +
                              29 * (int)(p & 255) / 255;
                want = (uint32_t)y * 0x010101u;
            }
            EXPECT_EQ(pixel(g(G), i % 9, i / 9), p ? want : 0u) << i << std::hex << " from " << p;
        }
    }
}

// A process drawn by the frame in a channel-scale mode, with its alpha.
TEST_F(MapBlendGrey, ProcessesAreDrawnInTheirFxmode) {
    const struct Case {
        int bpp, fx, alpha;
        uint32_t colour, want;
    } cases[] = {
        {16, GB, 255, 0xFFFF, 0x07DF},
        {16, RS, 128, 0xFFFF, 0x7800},
        {32, RS, 255, 0x00FFFFFF, 0x00FF0000},
        {32, GREY, 128, 0x00FFFFFF, 0x007F7F7F},
        {32, RG, 0, 0x00FFFFFF, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bpp << " fx " << c.fx << " alpha " << c.alpha);
        depth(c.bpp);
        for (int i = 0; i < 10 && host.global_int("fading"); i++) host.frame();  // the start-up fade
        ASSERT_EQ(host.global_int("fading"), 0);
        const int code = solid(4, 4, c.colour);
        __KVZProcess__ *p = host.spawn();
        p->graph = code;
        p->x = 10;
        p->y = 10;
        p->fxmode = c.fx;
        p->alpha = c.alpha;
        host.frame();
        const __KVZSurface2D__ *screen = device2D.screen;
        const uint32_t opaque = c.bpp == 32 && screen->alphachannel && c.alpha == 255 ? 0xFF000000u : 0u;
        EXPECT_EQ(pixel(screen, 8, 8), c.want | opaque);
        EXPECT_EQ(pixel(screen, 11, 11), c.want | opaque);
        EXPECT_EQ(pixel(screen, 7, 8), 0u);
        host.kill(p);
        host.frame();
    }
}
