// The plane renderers' pixel rules: one destination pixel per case, drawn
// into a 1 x 1 destination graph from 1 x 1 planes.
#include "scroll_fixture.h"

namespace {

struct PixelCase {
    const char *what;
    int bpp, mode, alpha;
    int planes;
    bool ac1, ac2;  // alpha channels of the plane graphs
    uint32_t d, p1, p2, want;
};

const PixelCase kPixels[] = {
    // 8 bits: the window alpha plays no part.
    {"8 simple copies", 8, 0, 128, 1, false, false, 9, 5, 0, 5},
    {"8 simple copies 0", 8, 0, 255, 1, false, false, 9, 0, 0, 0},
    {"8 keyed keeps d", 8, 2, 128, 1, false, false, 9, 0, 0, 9},
    {"8 parallax opaque p1", 8, 0, 255, 2, false, false, 9, 4, 3, 4},
    {"8 parallax opaque p2", 8, 0, 255, 2, false, false, 9, 0, 3, 3},
    {"8 parallax opaque 0", 8, 0, 255, 2, false, false, 9, 0, 0, 0},
    {"8 parallax keyed d", 8, 2, 40, 2, false, false, 9, 0, 0, 9},
    {"8 layers plane2 opaque", 8, 1, 255, 2, false, false, 9, 0, 0, 0},
    {"8 layers_key plane2 keyed", 8, 3, 255, 2, false, false, 9, 0, 0, 9},
    // 16 bits.
    {"16 simple blends white over black", 16, 0, 128, 1, false, false, 0x0000, 0xFFFF, 0, 0x7BEF},
    {"16 simple blends black too", 16, 0, 128, 1, false, false, 0xFFFF, 0x0000, 0, 0x7BEF},
    {"16 keyed skips black", 16, 2, 128, 1, false, false, 0xFFFF, 0x0000, 0, 0xFFFF},
    {"16 keyed blends", 16, 2, 128, 1, false, false, 0x0000, 0xFFFF, 0, 0x7BEF},
    {"16 simple full alpha copies", 16, 0, 255, 1, false, false, 0x1234, 0x8421, 0, 0x8421},
    {"16 parallax translucent p2 opaque", 16, 0, 128, 2, false, false, 0xFFFF, 0x0000, 0x1234, 0x1234},
    {"16 parallax translucent p1 over p2", 16, 0, 128, 2, false, false, 0x5555, 0xFFFF, 0x0000, 0x7BEF},
    {"16 parallax keyed keeps d", 16, 2, 255, 2, false, false, 0x5555, 0, 0, 0x5555},
    // 32 bits without alpha channels.
    {"32 simple copies with alpha byte", 32, 0, 255, 1, false, false, 0x123456, 0x80ABCDEF, 0, 0x80ABCDEF},
    {"32 simple blends", 32, 0, 128, 1, false, false, 0x000000, 0x00FF8040, 0, 0x007F4020},
    {"32 blend floors", 32, 0, 128, 1, false, false, 0x00FFFFFF, 0x00000000, 0, 0x007F7F7F},
    // 32 bits, plane 1 with an alpha channel.
    {"32 ac simple a1 0 writes 0", 32, 0, 255, 1, true, false, 0x00ABCDEF, 0x00FFFFFF, 0, 0},
    {"32 ac simple a1 255 copies", 32, 0, 255, 1, true, false, 0x00ABCDEF, 0xFF102030, 0, 0xFF102030},
    {"32 ac simple over black", 32, 0, 255, 1, true, false, 0x00ABCDEF, 0x80FF8040, 0, 0x00804020},
    {"32 ac simple alpha 254 keeps d", 32, 0, 254, 1, true, false, 0x00ABCDEF, 0x00FFFFFF, 0, 0x00ABCDEF},
    {"32 ac simple scaled alpha", 32, 0, 128, 1, true, false, 0x00000000, 0xFFFF8040, 0, 0x007F4020},
    {"32 ac keyed a1 0 keeps d", 32, 2, 255, 1, true, false, 0x00ABCDEF, 0x00FFFFFF, 0, 0x00ABCDEF},
    {"32 ac keyed blends by a1", 32, 2, 255, 1, true, false, 0x00000000, 0x80FF8040, 0, 0x007F4020},
    {"32 ac parallax opaque a1 0 shows p2", 32, 0, 255, 2, true, false, 0x00ABCDEF, 0x00FFFFFF, 0x00112233, 0x00112233},
    {"32 ac parallax opaque blends over p2", 32, 0, 255, 2, true, false, 0x00ABCDEF, 0x80FF8040, 0, 0x007F4020},
    {"32 ac parallax keyed a1 0 p2 0 keeps d", 32, 2, 255, 2, true, false, 0x00ABCDEF, 0x00FFFFFF, 0, 0x00ABCDEF},
    {"32 ac parallax keyed blends over d", 32, 2, 255, 2, true, false, 0x00000000, 0x80FF8040, 0, 0x007F4020},
    // 32 bits, plane 2 with an alpha channel.
    {"32 ac2 parallax opaque p2 over black", 32, 0, 255, 2, false, true, 0x00ABCDEF, 0, 0x80FF8040, 0x00804020},
    {"32 ac2 parallax keyed p2 over d", 32, 2, 255, 2, false, true, 0x00000000, 0, 0x80FF8040, 0x007F4020},
    {"32 ac2 parallax p1 wins", 32, 2, 255, 2, false, true, 0x00000000, 0x00010203, 0x80FF8040, 0x00010203},
    {"32 ac2 layers plane2 a2 0 writes 0", 32, 1, 255, 2, false, true, 0x00ABCDEF, 0, 0x00FFFFFF, 0},
    {"32 ac2 layers_key plane2 a2 0 keeps d", 32, 3, 255, 2, false, true, 0x00ABCDEF, 0, 0x00FFFFFF, 0x00ABCDEF},
    // 32 bits, both.
    {"32 both opaque a1 0 a2 0 writes 0", 32, 0, 255, 2, true, true, 0x00ABCDEF, 0x00FFFFFF, 0x00FFFFFF, 0},
    {"32 both keyed a1 0 a2 0 keeps d", 32, 2, 255, 2, true, true, 0x00ABCDEF, 0x00FFFFFF, 0x00FFFFFF, 0x00ABCDEF},
    {"32 both keyed a1 half a2 0", 32, 2, 255, 2, true, true, 0x00000000, 0x80FF8040, 0x00FFFFFF, 0x007F4020},
    {"32 both opaque a1 255", 32, 0, 255, 2, true, true, 0x00000000, 0xFF010203, 0xFFFFFFFF, 0xFF010203},
    {"32 both opaque a1 0 p2 over black", 32, 0, 255, 2, true, true, 0x00ABCDEF, 0x00FFFFFF, 0x80FF8040, 0x00804020},
};

TEST_F(ScrollTest, RendererPixelRules) {
    int depth = 0;
    for (const PixelCase &c : kPixels) {
        SCOPED_TRACE(c.what);
        if (c.bpp != depth) start(64, 48, depth = c.bpp);
        const int dst = graph(1, 1, [&](int, int) { return c.d; });
        const int g1 = graph(1, 1, [&](int, int) { return c.p1; });
        const int g2 = c.planes == 2 ? graph(1, 1, [&](int, int) { return c.p2; }) : 0;
        surface(g1)->alphachannel = c.ac1;
        if (g2) surface(g2)->alphachannel = c.ac2;
        ASSERT_EQ(call("scroll_set_destination(I,I,I,I)", {0, 0, dst, -1}).i, 1);
        ASSERT_EQ(start_scroll(0, 0, g1, g2, -1, 15, c.mode), 0);
        elem(0).alpha = c.alpha;
        __KVZBlit2D__ b{};
        b.id = 0;
        ASSERT_EQ(BlitScroll2D(&b), 1);
        EXPECT_EQ(b.drawn, 1);
        EXPECT_EQ(get(surface(dst), 0, 0), c.want) << std::hex << "got 0x" << get(surface(dst), 0, 0);
        call("scroll_stop(I)", {0});
    }
}

// In the layer modes plane 1 is drawn keyed among the window's processes,
// not by the window itself.
TEST_F(ScrollTest, LayerModesLeavePlaneOneToTheProcessList) {
    const int dst = flat_graph(4, 4, 0x00112233);
    const int g1 = graph(4, 4, [](int x, int) { return x < 2 ? 0u : 0x00445566u; });
    ASSERT_EQ(call("scroll_set_destination(I,I,I,I)", {0, 0, dst, -1}).i, 1);
    ASSERT_EQ(start_scroll(0, 0, g1, 0, -1, 15, kScrollLayers), 0);
    __KVZBlit2D__ b{};
    b.id = 0;
    ASSERT_EQ(BlitScroll2D(&b), 1);
    EXPECT_EQ(get(surface(dst), 0, 0), 0x00112233u);
    EXPECT_EQ(get(surface(dst), 3, 0), 0x00445566u);
    // With the process list unusable nothing of plane 1 is drawn.
    put(surface(dst), 3, 0, 0x00112233);
    const int list = scroll2D_blitlist;
    scroll2D_blitlist = 1000;
    EXPECT_EQ(BlitScroll2D(&b), 1);
    scroll2D_blitlist = list;
    EXPECT_EQ(get(surface(dst), 3, 0), 0x00112233u);
}

// A mode depth other than 16 or 32 selects the 8-bit members; the update
// hook after a mode change picks the new depth's members.
TEST_F(ScrollTest, RoutinesFollowTheDepth) {
    EXPECT_EQ(setting_scroll, scroll_ring_routines_32bits.setting_scroll);
    set_mode(320, 200, 16);
    EXPECT_EQ(setting_scroll, scroll_ring_routines_16bits.setting_scroll);
    set_mode(320, 200, 8);
    EXPECT_EQ(moving_scroll_down, scroll_ring_routines_8bits.moving_scroll_down);
}

}  // namespace

namespace {

// A row form of the two-plane window in 32 bits against the pixel rule
// (plane 1 unless 0, else plane 2, keyed: else the destination) over rows
// of every width 0..40 whose pixels are 0 half of the time, with guard
// pixels on both sides of the destination row.
void check_planes_row(const char *unit) {
    for (bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "keyed" : "unkeyed");
        const ScrollPlanesRowFn row = scroll_planes_row32_for(unit, keyed);
        ASSERT_NE(row, nullptr);
        uint32_t seed = 99;
        auto rnd = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return seed >> 8;
        };
        auto px = [&rnd] { return (rnd() & 1) ? 0u : rnd() | (rnd() << 24); };
        for (int n = 0; n < 4000; ++n) {
            const int w = n % 41;
            std::vector<uint32_t> a(w + 1), b(w + 1), d(w + 2), want;
            for (int i = 0; i < w; ++i) {
                a[i] = px();
                b[i] = px();
                d[i + 1] = rnd();
            }
            d[0] = d[w + 1] = 0xDEADBEEFu;
            want = d;
            for (int i = 0; i < w; ++i)
                want[i + 1] = a[i] ? a[i] : b[i] ? b[i] : keyed ? d[i + 1] : 0u;
            row(d.data() + 1, a.data(), b.data(), w);
            ASSERT_EQ(d, want) << "width " << w;
        }
    }
}

TEST(PlanesRow, ThePlainFormFollowsThePixelRule) { check_planes_row("plain"); }

TEST(PlanesRow, TheAvx2FormFollowsThePixelRule) {
    if (!scroll_planes_row32_for("avx2", false))
        GTEST_SKIP() << "this processor has no AVX2, so the AVX2 row form cannot run here; its windows take "
                        "the plain form, checked by ThePlainFormFollowsThePixelRule";
    check_planes_row("avx2");
}

}  // namespace
