// The channel blends and the tint as scripts reach them: a process drawn by
// the frame with its fxmode, fxcolor, fxintensity and alpha locals, and
// map_apply_fx on a graph in place or over a background colour.
#include <initializer_list>

#include "blit_modes.h"
#include "mapfn_fixture.h"

namespace {

class ChannelFx : public MapFnTest {
  protected:
    // The video depth with the start-up fade finished.
    void open(int bpp) {
        depth(bpp);
        for (int i = 0; i < 10 && host.global_int("fading"); i++) host.frame();
        host.frame();
        ASSERT_EQ(host.global_int("fading"), 0);
    }
    static uint32_t screen(int x, int y) { return pixel(device2D.screen, x, y); }
};

TEST_F(ChannelFx, AProcessIsTintedByItsColourAndIntensityLocals) {
    struct Case {
        int bpp;
        uint32_t src;
        bool src_alpha;
        int32_t colour;
        int intensity, alpha;
        uint32_t want;  // over the black background
    } const cases[] = {
        {16, 0xF81F, false, 0x07E0, 128, 255, 0x83F0},
        {16, 0xF81F, false, 0x07E0, 0, 255, 0xF81F},
        // only the RGB565 fields of the colour count
        {16, 0xF81F, false, (int32_t)0xABCD07E0, 255, 255, 0x07E0},
        {16, 0xF81F, false, 0x07E0, 128, 128, rgb565(8, 15, 8)},
        {32, 0x0000FF00, false, 0xFF00FF, 128, 255, 0x00807F80},
        {32, 0x00FFFFFF, false, 0x000000, 128, 128, 0x003F3F3F},
        {32, 0x00000001, false, 0xFFFFFF, 255, 128, 0x007F7F7F},
        // a graph with its own alpha: weighed by it, and by the alpha local
        {32, 0x80FFFFFF, true, 0xFFFFFF, 0, 255, 0x007F7F7F},
        {32, 0xFF0000FF, true, 0xFF0000, 255, 128, 0x007F0000},
        {32, 0x00FFFFFF, true, 0xFF0000, 255, 255, 0x00000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " src " << std::hex << c.src << " colour " << c.colour
                                        << std::dec << " intensity " << c.intensity << " alpha " << c.alpha);
        open(c.bpp);
        const int G = solid(2, 2, c.src, c.src_alpha);
        __KVZProcess__ *p = host.spawn();
        p->graph = G;
        p->x = 10;
        p->y = 10;
        p->fxmode = kvzblit::fx_tint;
        p->fxcolor = c.colour;
        p->fxintensity = c.intensity;
        p->alpha = c.alpha;
        host.frame();
        EXPECT_EQ(screen(9, 9), c.want);
        EXPECT_EQ(screen(10, 10), c.want);
        EXPECT_EQ(screen(11, 11), 0u);
        host.kill(p);
    }
}

TEST_F(ChannelFx, AProcessWithAChannelBlendKeepsTheScreensNamedChannels) {
    for (int bpp : {16, 32}) {
        SCOPED_TRACE(bpp);
        open(bpp);
        const uint32_t under = bpp == 16 ? 0xFFFF : 0x00FFFFFF;
        const uint32_t over = bpp == 16 ? 0x0001 : 0x00000001;
        const int B = solid(2, 2, under);
        const int G = solid(2, 2, over);
        __KVZProcess__ *back = host.spawn();
        back->graph = B;
        back->x = back->y = 10;
        back->z = 1;
        __KVZProcess__ *p = host.spawn();
        p->graph = G;
        p->x = p->y = 10;
        p->fxmode = kvzblit::fx_rblend;  // keeps red
        host.frame();
        EXPECT_EQ(screen(9, 9), bpp == 16 ? 0xF801u : 0x00FF0001u);
        p->fxmode = kvzblit::fx_gbblend;  // keeps green and blue; faded red at alpha 128
        p->alpha = 128;
        host.frame();
        EXPECT_EQ(screen(10, 10), bpp == 16 ? rgb565(16, 63, 31) : 0x007FFFFFu);
        host.kill(p);
        host.kill(back);
    }
}

TEST_F(ChannelFx, ApplyFxTintsAGraphInPlaceAndBlendsOverABackground) {
    for (int bpp : {16, 32}) {
        SCOPED_TRACE(bpp);
        depth(bpp);
        const uint32_t colour = bpp == 16 ? 0x07E0 : 0x00FF00;
        const uint32_t v[4] = {bpp == 16 ? 0xF81Fu : 0x00FF00FFu, 0, bpp == 16 ? 0x001Fu : 0x000000FFu, 0};
        const uint32_t tinted[4] = {bpp == 16 ? 0x83F0u : 0x007F807Fu, 0, bpp == 16 ? 0x03F0u : 0x0000807Fu, 0};
        int G = make(2, 2);
        for (int i = 0; i < 4; i++) put(g(G), i % 2, i / 2, v[i]);
        __KVZSurface2D__ *old = g(G);
        EXPECT_EQ(ok("map_apply_fx(I,I,I,I,I,I,I)", {0, G, 0, 255, kvzblit::fx_tint, (int32_t)colour, 128}), 1);
        EXPECT_EQ(g(G), old);
        for (int i = 0; i < 4; i++) EXPECT_EQ(pixel(g(G), i % 2, i / 2), tinted[i]) << i;

        // Over a background: the graph's transparent pixels keep it, the
        // others keep its red.
        G = make(2, 2);
        for (int i = 0; i < 4; i++) put(g(G), i % 2, i / 2, v[i]);
        const uint32_t bg = bpp == 16 ? 0xFFFF : 0x00FFFFFF;
        const uint32_t red = bpp == 16 ? 0xF800 : 0x00FF0000;
        EXPECT_EQ(ok("map_apply_fx(I,I,I,I,I,I,I,I)", {0, G, 0, 255, kvzblit::fx_rblend, 0, 0, (int32_t)bg}), 1);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(pixel(g(G), i % 2, i / 2), v[i] ? red | (v[i] & ~red) : bg) << i;

        // Alpha 0 changes nothing.
        G = make(2, 2);
        for (int i = 0; i < 4; i++) put(g(G), i % 2, i / 2, v[i]);
        ok("map_apply_fx(I,I,I,I,I,I,I)", {0, G, 0, 0, kvzblit::fx_tint, (int32_t)colour, 255});
        for (int i = 0; i < 4; i++) EXPECT_EQ(pixel(g(G), i % 2, i / 2), v[i]) << i;
    }
}

}  // namespace
