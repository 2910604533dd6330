// Graphs wider than 32,767 pixels drawn scaled, rotated and tiled into
// graphs, and a clear at every global alpha: the pixels each call leaves,
// through the script functions.
#include <functional>

#include "mapfn_fixture.h"

namespace {

class MapWide : public MapFnTest {};

// A w x h graph whose pixel (x, y) holds x (below 65536: in 16 and 32
// bits), or 0 (the colour key) where
// `key` says so; its centre at (0, 0).
int wide_graph(MapWide &t, int w, int h, const std::function<bool(int)> &key) {
    const int G = t.make(w, h);
    __KVZSurface2D__ *s = MapWide::g(G);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) MapWide::put(s, x, y, key && key(x) ? 0 : (uint32_t)x);
    t.ok("map_set_center(I,I,I,I)", {0, G, 0, 0});
    return G;
}

}  // namespace

// Each destination pixel shows the source column the transform gives it,
// also past column 32,767: no row squeezed toward it, no position wrapped
// or converted out of range.
TEST_F(MapWide, ScaledRotatedAndTiledRowsShowTheirOwnColumns) {
    const uint32_t kBack = 7;  // what a skipped (key) pixel leaves
    struct Case {
        const char *what;
        int sw, sh, dw, dh;
        const char *sig;
        std::vector<int32_t> rest;  // the arguments after the two graphs
        int row;                    // the destination row checked
        bool keyed;                 // source columns divisible by 3 are keys
        std::function<uint32_t(int)> want;
    };
    const Case cases[] = {
        {"half size", 40000, 2, 20000, 1, "map_xput(I,I,I,I,I,I,I,I)", {0, 0, 0, 50, 0}, 0, false,
         [](int d) { return (uint32_t)(1 + 2 * d); }},
        {"half size, mirrored", 40000, 2, 20000, 1, "map_xput(I,I,I,I,I,I,I,I)", {20000, 0, 0, 50, 1}, 0, false,
         [](int d) { return (uint32_t)(39999 - 2 * d); }},
        {"half size, keyed", 40000, 2, 20000, 1, "map_xput(I,I,I,I,I,I,I,I)", {0, 0, 0, 50, 0}, 0, true,
         [&](int d) { return (1 + 2 * d) % 3 ? (uint32_t)(1 + 2 * d) : kBack; }},
        {"180 degrees", 40000, 8, 20000, 16, "map_xput(I,I,I,I,I,I,I,I)", {20000, 10, 180000, 100, 0}, 10, false,
         [](int d) { return (uint32_t)(20000 - d); }},
        {"180 degrees, keyed", 40000, 8, 20000, 16, "map_xput(I,I,I,I,I,I,I,I)", {20000, 10, 180000, 100, 0}, 10,
         true, [&](int d) { return (20000 - d) % 3 ? (uint32_t)(20000 - d) : kBack; }},
        {"tiled", 40000, 2, 20000, 1, "map_put_tile(I,I,I,I,I)", {35000, 0}, 0, false,
         [&](int d) { return (35000 + d) % 40000 ? (uint32_t)((35000 + d) % 40000) : kBack; }},
    };
    for (int bpp : {16, 32}) {
        depth(bpp);
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << bpp << " bits");
            const int S = wide_graph(*this, c.sw, c.sh, c.keyed ? std::function<bool(int)>([](int x) { return x % 3 == 0; })
                                                                : nullptr);
            const int D = make(c.dw, c.dh);
            ok("map_clear(I,I,I)", {0, D, (int32_t)kBack});
            std::vector<int32_t> a = {0, D, S};
            a.insert(a.end(), c.rest.begin(), c.rest.end());
            EXPECT_EQ(ok(c.sig, args(a)), 1);
            int wrong = 0;
            for (int d = 0; d < c.dw; d++) {
                const uint32_t got = pixel(g(D), d, c.row), want = c.want(d);
                if (got != want && wrong++ < 5) ADD_FAILURE() << "pixel " << d << ": " << got << ", not " << want;
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// fx_srccleardst writes 0 over the covered area whatever the global alpha:
// 0, 128 and 254 clear as 255 does, in 16 and 32 bits, drawn as a block
// and as a tile; another blend at alpha 0 still leaves the pixel.
TEST_F(MapWide, ClearAtEveryGlobalAlphaClears) {
    for (int bpp : {16, 32}) {
        depth(bpp);
        const uint32_t d0 = bpp == 16 ? 0x1234u : 0xFF123456u;
        const int sp = make(1, 1), dp = make(1, 1);
        put(g(sp), 0, 0, bpp == 16 ? 0xFFFFu : 0xFFFFFFFFu);
        for (int fx : {11, 9})
            for (int alpha : {0, 128, 254, 255})
                for (int form = 0; form < 2; form++) {
                    SCOPED_TRACE(testing::Message() << bpp << " bits, fx " << fx << ", alpha " << alpha << ", form "
                                                    << form);
                    put(g(dp), 0, 0, d0);
                    if (form == 0)
                        EXPECT_EQ(ok("map_block_copy(I,I,I,I,I,I,I,I,I,I,I,I)", {0, dp, 0, 0, sp, 0, 0, 1, 1, 0, alpha, fx}), 1);
                    else
                        EXPECT_EQ(ok("map_put_tile(I,I,I,I,I,I,I,I)", {0, dp, sp, 0, 0, 0, alpha, fx}), 1);
                    if (fx == 11) {
                        EXPECT_EQ(pixel(g(dp), 0, 0), 0u);
                    } else if (alpha == 0) {
                        EXPECT_EQ(pixel(g(dp), 0, 0), d0);
                    }
                }
    }
}
