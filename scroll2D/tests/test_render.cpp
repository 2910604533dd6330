// The plane renderers' pixel rules: one destination pixel per case, drawn
// into a 1 x 1 destination graph from 1 x 1 planes.
#include <cstring>

#include "scroll_fixture.h"
#include "kvz_cpu.h"
#include "kvz_isa.h"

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
    EXPECT_EQ(setting_scroll, scroll_ring_routines(32).setting_scroll);
    set_mode(320, 200, 16);
    EXPECT_EQ(setting_scroll, scroll_ring_routines(16).setting_scroll);
    set_mode(320, 200, 8);
    EXPECT_EQ(moving_scroll_down, scroll_ring_routines(8).moving_scroll_down);
}

}  // namespace

namespace {

// The row form of the two-plane window in 32 bits of a kernel set against
// the pixel rule (plane 1 unless 0, else plane 2, keyed: else the
// destination) over rows of every width 0..40 whose pixels are 0 half of
// the time, with guard pixels on both sides of the destination row.
void check_planes_row(ScrollPlanesRowFn (*form)(bool keyed)) {
    for (bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "keyed" : "unkeyed");
        const ScrollPlanesRowFn row = form(keyed);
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
            // A window drawn from its composed picture with the colour key
            // passes the destination row as the lower plane of the unkeyed
            // form: a pixel of 0 keeps the destination.
            if (!keyed) {
                std::vector<uint32_t> e = d;
                for (int i = 0; i < w; ++i) {
                    e[i + 1] = rnd();
                    d[i + 1] = e[i + 1];
                    if (!a[i]) continue;
                    e[i + 1] = a[i];
                }
                row(d.data() + 1, a.data(), d.data() + 1, w);
                ASSERT_EQ(d, e) << "width " << w << ", the destination as plane 2";
            }
        }
    }
}

}  // namespace

namespace kvz_scroll_isa {
KVZ_ISA_BOTH(const ScrollRoutines &scroll_ring_routines(int bpp); void scroll_fill_render_routines(ScrollRoutines &r, int bpp);
             ScrollPlanesRowFn scroll_planes_row32(bool keyed);)
}

namespace {

TEST(PlanesRow, TheSse2SetsFormFollowsThePixelRule) { check_planes_row(kvz_scroll_isa::sse2::scroll_planes_row32); }

TEST(PlanesRow, TheAvx2SetsFormFollowsThePixelRule) {
    if (!kvzcpu::avx2())
        GTEST_SKIP() << "the probe allows no AVX2 here, so the AVX2 set cannot run; its windows take the SSE2 "
                        "set's form, checked by TheSse2SetsFormFollowsThePixelRule";
    check_planes_row(kvz_scroll_isa::avx2::scroll_planes_row32);
}

}  // namespace

namespace {

// The ring refill, the renderers and the two-plane rows come from the
// kernel set the processor probe chose: the SSE2 one where its switch
// turned AVX2 off (scroll_tests_sse2), whatever the processor has.
TEST(ProcessorProbe, EveryScrollPathFollowsTheProbe) {
    const bool avx2 = kvzcpu::avx2();
    for (int bpp : {8, 16, 32}) {
        EXPECT_EQ(&scroll_ring_routines(bpp), avx2 ? &kvz_scroll_isa::avx2::scroll_ring_routines(bpp)
                                                   : &kvz_scroll_isa::sse2::scroll_ring_routines(bpp));
        ScrollRoutines got{}, want{};
        scroll_fill_render_routines(got, bpp);
        (avx2 ? kvz_scroll_isa::avx2::scroll_fill_render_routines : kvz_scroll_isa::sse2::scroll_fill_render_routines)(
            want, bpp);
        EXPECT_EQ(memcmp(&got, &want, sizeof got), 0) << bpp;
    }
}

}  // namespace

namespace {

// A window drawn again with its planes unchanged is drawn, from the second
// such frame on, from the planes' composed picture; every change of the
// plane buffers must replace it.  Frame by frame, on a destination of fresh
// pixels, the window must show plane 1 over plane 2 (keyed: over what the
// destination held) at the planes' present positions, and leave the rest
// of the destination alone.
enum class Before {
    Nothing,
    StepPlane1,      // one-pixel ring steps
    StepPlane2,
    JumpPlane1,      // beyond half the window: a full refill
    RedrawnGraph2,   // new pixels in plane 2's graph, then scroll_refresh
    OtherGraph1,     // plane 1 another graph of another size, scroll_refresh
    HalfAlpha,       // drawn translucent (not checked), then opaque again
    OpaqueAgain,
    NewBox,          // the region changes size: new buffers
    NoMemory,        // no buffer can be had (the picture neither)
    Memory,
};

struct StillCase {
    const char *what;
    int mode;
    int box[4];  // the window's region on the 100 x 70 destination; w 0: all of it
};

const StillCase kStill[] = {
    {"opaque, whole destination", kScrollNormal, {0, 0, 0, 0}},
    {"keyed, whole destination", kScrollNormalKey, {0, 0, 0, 0}},
    {"opaque, odd box", kScrollNormal, {3, 5, 37, 23}},
    {"keyed, odd box", kScrollNormalKey, {3, 5, 37, 23}},
    {"keyed, one pixel wide", kScrollNormalKey, {50, 2, 1, 40}},
};

TEST_F(ScrollTest, StillFramesShowThePlanesAsTheyAre) {
    using B = Before;
    const B kFrames[] = {B::Nothing,       B::Nothing,     B::Nothing,     B::Nothing,   B::StepPlane1,
                         B::Nothing,       B::Nothing,     B::Nothing,     B::StepPlane2, B::Nothing,
                         B::Nothing,       B::JumpPlane1,  B::Nothing,     B::Nothing,   B::RedrawnGraph2,
                         B::Nothing,       B::Nothing,     B::OtherGraph1, B::Nothing,   B::Nothing,
                         B::HalfAlpha,     B::OpaqueAgain, B::Nothing,     B::NewBox,    B::NoMemory,
                         B::Nothing,       B::StepPlane1,  B::Nothing,     B::Nothing,   B::Memory,
                         B::Nothing,       B::Nothing,     B::StepPlane2,  B::Nothing,   B::Nothing};
    for (const StillCase &c : kStill) {
        SCOPED_TRACE(c.what);
        start(160, 120, 32);
        const int dst = flat_graph(100, 70, 0);
        const int g1 = random_graph(61, 43, 1, 3), g2 = random_graph(47, 29, 2, 4), g3 = random_graph(29, 53, 3, 2);
        int region = -1;
        if (c.box[2]) {
            region = 1;
            define_region(1, c.box[0], c.box[1], c.box[2], c.box[3]);
        }
        ASSERT_EQ(call("scroll_set_destination(I,I,I,I)", {0, 0, dst, region}).i, 1);
        ASSERT_EQ(start_scroll(0, 0, g1, g2, region, 15, c.mode), 0);
        KVZScrollVars &e = elem(0);
        e.x0 = 5, e.y0 = 7, e.x1 = 11, e.y1 = 3;
        __KVZSurface2D__ *to = surface(dst);
        Lcg r(9);
        bool composed = false;
        for (size_t f = 0; f < sizeof kFrames / sizeof kFrames[0]; ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            switch (kFrames[f]) {
            case B::Nothing: break;
            case B::StepPlane1: e.x0 += 1, e.y0 -= 2; break;
            case B::StepPlane2: e.x1 -= 3, e.y1 += 1; break;
            case B::JumpPlane1: e.x0 += 40; break;
            case B::RedrawnGraph2:
                for (int y = 0; y < 29; ++y)
                    for (int x = 0; x < 47; ++x) put(surface(g2), x, y, (x + y) % 3 ? 0x00102030u + x : 0u);
                ASSERT_EQ(call("scroll_refresh(I)", {0}).i, 1);
                break;
            case B::OtherGraph1:
                e.graph1 = g3;
                ASSERT_EQ(call("scroll_refresh(I)", {0}).i, 1);
                break;
            case B::HalfAlpha: e.alpha = 128; break;
            case B::OpaqueAgain: e.alpha = 255; break;
            case B::NewBox:
                define_region(1, 2, 9, 45, 31);
                if (region != 1) {
                    ASSERT_EQ(call("scroll_set_destination(I,I,I,I)", {0, 0, dst, 1}).i, 1);
                }
                region = 1;
                break;
            case B::NoMemory: scroll_alloc = [](size_t) -> void * { return nullptr; }; break;
            case B::Memory: scroll_alloc = scroll_ring_alloc; break;
            }
            std::vector<uint32_t> held;
            for (int y = 0; y < 70; ++y)
                for (int x = 0; x < 100; ++x) {
                    held.push_back(r.next());
                    put(to, x, y, held.back());
                }
            __KVZBlit2D__ b{};
            b.id = 0;
            ASSERT_EQ(BlitScroll2D(&b), 1);
            const __KVZScroll2D__ &w = win(0);
            composed |= w.composite != nullptr;
            if (e.alpha != 255) continue;
            const __KVZSurface2D__ *p1 = surface(e.graph1), *p2 = surface(g2);
            int bad = 0;
            for (int y = 0; y < 70; ++y)
                for (int x = 0; x < 100; ++x) {
                    uint32_t want = held[y * 100 + x];
                    const int i = x - w.window_x, j = y - w.window_y;
                    if (i >= 0 && j >= 0 && i < w.window_width && j < w.window_height) {
                        auto at = [](const __KVZSurface2D__ *s, int u, int v) {
                            return get(s, ((u % s->width) + s->width) % s->width, ((v % s->height) + s->height) % s->height);
                        };
                        const uint32_t q1 = at(p1, e.x0 + i, e.y0 + j), q2 = at(p2, e.x1 + i, e.y1 + j);
                        want = q1 ? q1 : q2 ? q2 : c.mode == kScrollNormalKey ? want : 0u;
                    }
                    if (get(to, x, y) != want && bad++ == 0)
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ") shows " << std::hex << get(to, x, y) << ", not "
                                      << want;
                }
            ASSERT_EQ(bad, 0);
        }
        EXPECT_TRUE(composed) << "no frame was drawn from the composed picture";
        scroll_alloc = scroll_ring_alloc;
    }
}

}  // namespace
