// The Porter-Duff blend modes (src, dstoversrc .. srcxordst) from scripts:
// map_block_copy, map_put_tile and map_xxput drawing one graph into
// another, map_apply_fx blending a graph with itself or over a colour, and
// processes drawn by the frame with their fxmode and alpha locals.
#include "blit_modes.h"
#include "mapfn_fixture.h"

namespace {

enum { SRC = kvzblit::fx_src, DSTOVER = kvzblit::fx_dstoversrc, SRCIN = kvzblit::fx_srcindst,
    DSTIN = kvzblit::fx_dstinsrc, SRCOUT = kvzblit::fx_srcoutdst, DSTOUT = kvzblit::fx_dstoutsrc,
    SRCATOP = kvzblit::fx_srcatopdst, DSTATOP = kvzblit::fx_dstatopsrc,
    CLEAR = kvzblit::fx_srccleardst, XOR = kvzblit::fx_srcxordst };

struct Case {
    int bpp, fx, alpha;
    bool chn, ad;  // source alpha channel, destination alpha channel
    uint32_t s, d, want;
};

class MapBlendPorterDuff : public MapFnTest {
  protected:
    // Every pixel of G is `keep` or `want`, and at least `n` are `want`.
    void expect_drawn(int G, uint32_t keep, uint32_t want, int n, const char *what) {
        const int got = count(g(G), want);
        EXPECT_GE(got, n) << what;
        EXPECT_EQ(got + (keep == want ? 0 : count(g(G), keep)), g(G)->width * g(G)->height) << what;
    }
};

const Case kCases[] = {
    {32, SRC, 255, false, true, argb(18, 1, 2, 3), argb(9, 9, 9, 9), argb(255, 1, 2, 3)},
    {32, DSTOVER, 255, true, true, argb(128, 200, 200, 200), argb(128, 100, 100, 100), argb(192, 131, 131, 131)},
    {32, SRCIN, 128, false, false, argb(255, 200, 100, 50), 3, argb(0, 100, 50, 25)},
    {32, DSTIN, 255, true, true, argb(128, 1, 1, 1), argb(255, 200, 100, 50), argb(128, 200, 100, 50)},
    {32, SRCOUT, 255, false, true, argb(9, 255, 128, 64), argb(64, 1, 1, 1), argb(191, 255, 128, 64)},
    {32, DSTOUT, 255, true, false, argb(128, 1, 1, 1), argb(7, 255, 128, 64), argb(0, 127, 63, 31)},
    {32, SRCATOP, 128, false, true, argb(255, 200, 100, 50), argb(64, 100, 100, 100), argb(64, 149, 99, 74)},
    {32, DSTATOP, 255, false, true, argb(0, 200, 100, 50), argb(128, 100, 200, 50), argb(255, 150, 150, 50)},
    {32, CLEAR, 128, true, false, argb(0, 1, 2, 3), argb(9, 1, 2, 3), 0},
    {32, XOR, 255, true, true, argb(128, 200, 200, 200), argb(64, 100, 100, 100), argb(128, 171, 171, 171)},
    {32, XOR, 100, true, true, argb(0, 200, 200, 200), argb(64, 100, 100, 100), argb(64, 100, 100, 100)},
    {16, SRCIN, 128, false, false, 0xFFFF, 0x0001, 0x7BEF},
    {16, DSTOUT, 64, false, false, 0x0001, 0xFFFF, 0xBDF7},
    {16, XOR, 255, false, false, 0x1234, 0x4321, 0},
};

}  // namespace

TEST_F(MapBlendPorterDuff, BlockCopyTileAndXxputDrawTheModes) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(::testing::Message() << "fx " << c.fx << " bpp " << c.bpp << " alpha " << c.alpha << " chn "
                                          << c.chn << " ad " << c.ad);
        depth(c.bpp);
        const int S = solid(2, 2, c.s, c.chn);
        int D = solid(4, 4, c.d, c.ad);
        EXPECT_EQ(ok("map_block_copy(I,I,I,I,I,I,I,I,I,I,I,I)", {0, D, 1, 1, S, 0, 0, 2, 2, 0, c.alpha, c.fx}), 1);
        expect_drawn(D, c.d, c.want, 4, "map_block_copy");
        if (c.want != c.d) {
            EXPECT_EQ(count(g(D), c.want), 4);  // the 2 x 2 block at (1, 1)
        }

        D = solid(4, 4, c.d, c.ad);
        EXPECT_EQ(ok("map_put_tile(I,I,I,I,I,I,I,I)", {0, D, S, 0, 0, 0, c.alpha, c.fx}), 1);
        expect_drawn(D, c.d, c.want, 16, "map_put_tile");

        // Scaled to twice the size, then turned by a quarter.
        for (int angle : {0, 90000}) {
            D = solid(4, 4, c.d, c.ad);
            EXPECT_EQ(ok("map_xxput(I,I,I,I,I,I,I,I,I,I,I,I,I,I)",
                         {0, D, S, 2, 2, angle, angle ? 100 : 200, angle ? 100 : 200, 0, 0, 0, 0, c.alpha, c.fx}),
                      1);
            expect_drawn(D, c.d, c.want, 4, angle ? "map_xxput rotated" : "map_xxput scaled");
        }
    }
}

TEST_F(MapBlendPorterDuff, ApplyFxBlendsAGraphWithItselfOrOverAColour) {
    for (int bpp : {16, 32}) {
        SCOPED_TRACE(bpp);
        depth(bpp);
        const uint32_t v = bpp == 16 ? 0x1234 : 0x00123456, bg = bpp == 16 ? 0xF800 : 0x00FF0000;
        // In place, source and destination are the same pixels: a pixel
        // present in both is kept by src, srcin, dstin, dstover and atop,
        // and removed by out, clear and xor.
        struct Self {
            int fx;
            bool kept;
        } self[] = {{SRC, true},     {DSTOVER, true}, {SRCIN, true},  {DSTIN, true},  {SRCATOP, true},
                    {DSTATOP, true}, {SRCOUT, false}, {DSTOUT, false}, {CLEAR, false}, {XOR, false}};
        for (const Self &k : self) {
            SCOPED_TRACE(k.fx);
            const int G = solid(4, 2, v, false);
            put(g(G), 1, 1, 0);
            EXPECT_EQ(ok("map_apply_fx(I,I,I,I,I)", {0, G, 0, 255, k.fx}), 1);
            EXPECT_EQ(count(g(G), k.kept ? v : 0), 8 - (k.kept ? 1 : 0));
        }
        // Over a colour: the graph is the source, the colour the destination.
        struct Over {
            int fx;
            uint32_t on_pixel, on_empty;
        } over[] = {{SRC, v, 0},         {DSTOVER, bg, bg}, {SRCIN, v, 0},   {DSTIN, bg, 0},  {SRCOUT, 0, 0},
                    {DSTOUT, 0, bg},     {SRCATOP, v, bg},  {DSTATOP, bg, 0}, {CLEAR, 0, 0},  {XOR, 0, bg}};
        for (const Over &k : over) {
            SCOPED_TRACE(k.fx);
            const int G = solid(4, 2, v, false);
            put(g(G), 1, 1, 0);
            EXPECT_EQ(ok("map_apply_fx(I,I,I,I,I,I)", {0, G, 0, 255, k.fx, (int32_t)bg}), 1);
            for (int i = 0; i < 8; i++)
                EXPECT_EQ(pixel(g(G), i % 4, i / 4), i == 5 ? k.on_empty : k.on_pixel) << i;
        }
    }
}

TEST_F(MapBlendPorterDuff, ProcessesDrawWithTheirBlendMode) {
    depth(32);
    for (int i = 0; i < 10 && host.global_int("fading"); i++) host.frame();
    host.frame();
    const uint32_t red = 0x00FF0000, blue = 0x000000FF;
    const int under = solid(4, 4, red, false), over = solid(2, 2, blue, false);
    // The red square covers x 8..11, the blue one x 11..12 of rows 9..10:
    // its left column lies on red, its right one on the empty screen.
    struct K {
        int fx, alpha;
        uint32_t on_red, on_empty;
    } cases[] = {
        {SRC, 255, blue, blue},   {DSTOVER, 255, red, blue}, {SRCIN, 255, blue, 0},   {SRCIN, 128, 0x80, 0},
        {DSTIN, 255, red, 0},     {SRCOUT, 255, 0, blue},    {DSTOUT, 255, 0, 0},     {DSTOUT, 128, 0x7F0000, 0},
        {SRCATOP, 255, blue, 0},  {DSTATOP, 255, red, blue}, {CLEAR, 255, 0, 0},      {XOR, 255, 0, blue},
        {XOR, 0, red, 0},
    };
    for (const K &k : cases) {
        SCOPED_TRACE(::testing::Message() << "fx " << k.fx << " alpha " << k.alpha);
        __KVZProcess__ *a = host.spawn();
        a->graph = under;
        a->x = a->y = 10;
        a->z = 0;
        a->alpha = 255;
        a->fxmode = 0;
        __KVZProcess__ *b = host.spawn();
        b->graph = over;
        b->x = 12;
        b->y = 10;
        b->z = -1;
        b->fxmode = k.fx;
        b->alpha = k.alpha;
        host.frame();
        const __KVZSurface2D__ *s = device2D.screen;
        for (int y : {9, 10}) {
            EXPECT_EQ(pixel(s, 11, y), k.on_red);
            EXPECT_EQ(pixel(s, 12, y), k.on_empty);
        }
        EXPECT_EQ(pixel(s, 10, 10), red);
        host.kill(a);
        host.kill(b);
    }
}
