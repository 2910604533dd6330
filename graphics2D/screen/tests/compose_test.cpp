// Composition routines against a reference written from the pixel rules:
// every depth pair, no filter, normal2x and Scale2x, every scanline column,
// whole frames and dirty zones, with the filter_status memory and a buffer
// whose rows carry padding that must never be written (except by the
// whole-buffer clear of the members that own one).
#include <algorithm>
#include <string>

#include "kvz_cpu.h"
#include "screen_test.h"

using namespace screen_test;

namespace {

struct Pair {
    const char *name;
    int sbpp, dbpp;
};
const Pair kPairs[6] = {{"8to8", 8, 8},     {"8to16", 8, 16},   {"8to32", 8, 32},
                        {"16to16", 16, 16}, {"16to32", 16, 32}, {"32to32", 32, 32}};

struct Routine {
    std::string name;
    KVZScreenFn fn;
    int pair, scale, col;  // scale 0 none, 1 normal2x, 2 Scale2x; col 0 to 4
};

#define R_COMMON(P, i)                                                                   \
    {#P, draw_screen_##P##bits, i, 0, 0}, {#P "_scanline1x", draw_screen_##P##bits_scanline1x, i, 0, 4}, \
        {#P "_normal2x", draw_screen_##P##bits_normal2x, i, 1, 0},                       \
        {#P "_normal2x_scanline1x", draw_screen_##P##bits_normal2x_scanline1x, i, 1, 4}, \
        {#P "_scale2x", draw_screen_##P##bits_scale2x, i, 2, 0},                         \
        {#P "_scale2x_scanline1x", draw_screen_##P##bits_scale2x_scanline1x, i, 2, 4}
#define R_PERCENT(P, i)                                                                                          \
    {#P "_scanline1x_25percent", draw_screen_##P##bits_scanline1x_25percent, i, 0, 1},                          \
        {#P "_scanline1x_50percent", draw_screen_##P##bits_scanline1x_50percent, i, 0, 2},                      \
        {#P "_scanline1x_75percent", draw_screen_##P##bits_scanline1x_75percent, i, 0, 3},                      \
        {#P "_normal2x_scanline1x_25percent", draw_screen_##P##bits_normal2x_scanline1x_25percent, i, 1, 1},    \
        {#P "_normal2x_scanline1x_50percent", draw_screen_##P##bits_normal2x_scanline1x_50percent, i, 1, 2},    \
        {#P "_normal2x_scanline1x_75percent", draw_screen_##P##bits_normal2x_scanline1x_75percent, i, 1, 3},    \
        {#P "_scale2x_scanline1x_25percent", draw_screen_##P##bits_scale2x_scanline1x_25percent, i, 2, 1},      \
        {#P "_scale2x_scanline1x_50percent", draw_screen_##P##bits_scale2x_scanline1x_50percent, i, 2, 2},      \
        {#P "_scale2x_scanline1x_75percent", draw_screen_##P##bits_scale2x_scanline1x_75percent, i, 2, 3}

const std::vector<Routine> &routines() {
    static const std::vector<Routine> r = {
        R_COMMON(8to8, 0),      R_COMMON(8to16, 1),      R_COMMON(8to32, 2),     R_COMMON(16to16, 3),
        R_COMMON(16to32, 4),    R_COMMON(32to32, 5),     R_PERCENT(16to16, 3),   R_PERCENT(16to32, 4),
        R_PERCENT(32to32, 5),
    };
    return r;
}

uint32_t ref_conv(int pair, uint32_t p) {
    switch (pair) {
    case 1: return table_color8to16[p];
    case 2: return table_color8to32[p];
    case 4: return table_color16to32[p];
    default: return p;
    }
}

// Darkening written per channel: 25 percent leaves c - c/4, 50 percent c/2,
// 75 percent c/4 of every colour channel; at 32 bits 25 percent keeps the
// alpha byte and the others clear it.
uint32_t ref_dark(int dbpp, int col, uint32_t v) {
    auto ch = [col](uint32_t c) { return col == 1 ? c - c / 4 : col == 2 ? c / 2 : c / 4; };
    if (dbpp == 16) {
        uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        return (ch(r) << 11) | (ch(g) << 5) | ch(b);
    }
    uint32_t a = v >> 24, r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
    return ((col == 1 ? a : 0) << 24) | (ch(r) << 16) | (ch(g) << 8) | ch(b);
}

struct Call {
    int32_t status_before;
    int dump;
    bool complete, fading;
    std::vector<KVZFrameZone> zones;
};

// The buffer `out` (holding what it held before the call) as the routine
// must leave it, and the filter_status it must leave.
int32_t reference(const Routine &r, const TestSurface &scr, TestSurface &out, const Call &c) {
    const int W = scr.s.width, H = scr.s.height;
    const int own = r.scale * 5 + r.col;
    const bool zones_ok = r.col == 0 && r.scale < 2;
    const bool whole = !zones_ok || c.dump == 1 || c.complete || c.fading || c.status_before != own;
    const bool clears = (r.col == 4 || (r.scale == 2 && r.col != 0)) && c.status_before != own;
    if (clears) out.fill_bytes(0);
    const int dbpp = kPairs[r.pair].dbpp;
    auto conv = [&](uint32_t p) { return ref_conv(r.pair, p); };
    auto dk = [&](uint32_t v) { return ref_dark(dbpp, r.col, v); };

    if (r.scale == 0) {
        if (r.col == 0) {
            auto copy = [&](int x0, int y0, int x1, int y1) {
                for (int y = std::max(y0, 0); y < std::min(y1, H); ++y)
                    for (int x = std::max(x0, 0); x < std::min(x1, W); ++x) out.put(x, y, conv(scr.get(x, y)));
            };
            if (whole) copy(0, 0, W, H);
            else
                for (const auto &z : c.zones) copy(z.x0, z.y0, z.x0 + z.w, z.y0 + z.h);
        } else {
            for (int k = 0; k < H / 2; ++k)
                for (int x = 0; x < W; ++x) {
                    out.put(x, 2 * k, conv(scr.get(x, 2 * k)));
                    if (r.col != 4) out.put(x, 2 * k + 1, dk(conv(scr.get(x, 2 * k + 1))));
                }
        }
    } else if (r.scale == 1) {
        auto block = [&](int x, int y) {
            uint32_t v = conv(scr.get(x, y));
            out.put(2 * x, 2 * y, v);
            out.put(2 * x + 1, 2 * y, v);
            if (r.col == 0) {
                out.put(2 * x, 2 * y + 1, v);
                out.put(2 * x + 1, 2 * y + 1, v);
            } else if (r.col != 4) {
                out.put(2 * x, 2 * y + 1, dk(v));
                out.put(2 * x + 1, 2 * y + 1, dk(v));
            }
        };
        auto copy = [&](int x0, int y0, int x1, int y1) {
            for (int y = std::max(y0, 0); y < std::min(y1, H); ++y)
                for (int x = std::max(x0, 0); x < std::min(x1, W); ++x) block(x, y);
        };
        if (whole) copy(0, 0, W, H);
        else
            for (const auto &z : c.zones) copy(z.x0, z.y0, z.x0 + z.w, z.y0 + z.h);
    } else {
        auto S = [&](int x, int y) { return scr.get(std::clamp(x, 0, W - 1), std::clamp(y, 0, H - 1)); };
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                uint32_t B = S(x, y - 1), D = S(x - 1, y), E = S(x, y), F = S(x + 1, y), Hn = S(x, y + 1);
                uint32_t e0 = E, e1 = E, e2 = E, e3 = E;
                if (B != Hn && D != F) {
                    e0 = D == B ? D : E;
                    e1 = B == F ? F : E;
                    e2 = D == Hn ? D : E;
                    e3 = Hn == F ? F : E;
                }
                out.put(2 * x, 2 * y, conv(e0));
                out.put(2 * x + 1, 2 * y, conv(e1));
                if (r.col == 0) {
                    out.put(2 * x, 2 * y + 1, conv(e2));
                    out.put(2 * x + 1, 2 * y + 1, conv(e3));
                } else if (r.col != 4) {
                    out.put(2 * x, 2 * y + 1, dk(conv(e2)));
                    out.put(2 * x + 1, 2 * y + 1, dk(conv(e3)));
                }
            }
    }
    return whole ? own : c.status_before;
}

// Three values per depth, so that the Scale2x equalities occur often.
const uint32_t *three_values(int bpp) {
    static const uint32_t v8[3] = {3, 7, 200}, v16[3] = {0x1234, 0xF81F, 0xFFFF},
                          v32[3] = {0x11223344u, 0xFF00FF00u, 0x80FFFFFFu};
    return bpp == 8 ? v8 : bpp == 16 ? v16 : v32;
}

// Screen pixels from the three values; `seed` varies the picture.
void paint(TestSurface &scr, uint32_t seed) {
    const uint32_t *v = three_values(scr.s.bpp);
    std::mt19937 rng(seed);
    for (int y = 0; y < scr.s.height; ++y)
        for (int x = 0; x < scr.s.width; ++x) scr.put(x, y, v[rng() % 3]);
}

class Composition : public ::testing::Test {
protected:
    Tables tables;
    void SetUp() override {
        reset_env();
        tables.install();
    }
    void TearDown() override { reset_env(); }
};

TEST_F(Composition, EveryRoutineFollowsThePixelRulesWholeAndByZones) {
    // Widths on both sides of where one vector fits between the edge
    // columns (9 and 10, 17 and 18, 33 and 34 wide at 32, 16 and 8 bits).
    const int sizes[][2] = {{7, 5}, {19, 6}, {1, 3}, {4, 1}, {2, 2}, {6, 4}, {12, 3}, {33, 7},
                            {9, 3}, {10, 3}, {17, 2}, {18, 3}, {34, 2}};
    // Each vector form of the 32-bit Scale2x rows the processor has, the
    // AVX2 one turned off and on by the probe's switch.
    const kvzcpu::SwitchGuard probe;
    for (bool avx2 : {false, true}) {
    if (avx2 && !probe.avx2) continue;
    kvzcpu::set_switch(avx2 ? "" : "avx2");
    for (const Routine &r : routines()) {
        for (const auto &sz : sizes) {
            const int W = sz[0], H = sz[1], k = r.scale ? 2 : 1;
            const Pair &p = kPairs[r.pair];
            TestSurface scr(W, H, p.sbpp);
            TestSurface out(W * k, H * k, p.dbpp, 12);
            device2D.screen = &scr.s;
            buffer = &out.s;
            filter_status = -1;
            const std::vector<KVZFrameZone> zones = {zone(1, 1, 2, 2), zone(-2, H - 2, 4, 5), zone(W + 3, 0, 2, 2),
                                                     zone(W - 1, 0, 1, 1)};
            const int own = r.scale * 5 + r.col;
            // First call after start-up, then frames with zones, a complete
            // dump, each flag, no zones, and after another routine.
            const Call calls[] = {
                {-1, 0, false, false, zones}, {own, 0, false, false, zones}, {own, 1, false, false, zones},
                {own, 0, true, false, zones}, {own, 0, false, true, zones},  {own, 0, false, false, {}},
                {own == 0 ? 5 : 0, 0, false, false, zones},
            };
            int step = 0;
            for (const Call &c : calls) {
                SCOPED_TRACE(r.name + " " + std::to_string(W) + "x" + std::to_string(H) + " step " +
                             std::to_string(step));
                paint(scr, 1000u * step + W * 31u + H);
                out.fill_bytes((uint8_t)(0xA0 + step));
                TestSurface want = out;
                filter_status = c.status_before;
                complete_frame = c.complete;
                fading_run = c.fading;
                set_zones(c.zones);
                const int32_t want_status = reference(r, scr, want, c);
                r.fn(c.dump);
                EXPECT_EQ(filter_status, want_status);
                EXPECT_TRUE(out.mem == want.mem) << (avx2 ? "avx2" : "sse2");
                ++step;
            }
        }
    }
    }
}

// Every neighbourhood of three values (B, D, E, F, H: 243 of them) at a
// column the vector forms draw, through each Scale2x member and each form:
// the middle row of a three-row screen holds them three columns apart.
TEST_F(Composition, Scale2xTakesEveryNeighbourhoodAsTheRuleDoes) {
    const kvzcpu::SwitchGuard probe;
    for (bool avx2 : {false, true}) {
        if (avx2 && !probe.avx2) continue;
        kvzcpu::set_switch(avx2 ? "" : "avx2");
        for (const Routine &r : routines()) {
            if (r.scale != 2) continue;
            const Pair &p = kPairs[r.pair];
            TestSurface scr(3 * 243 + 2, 3, p.sbpp);
            const uint32_t *v = three_values(p.sbpp);
            for (int k = 0; k < 243; ++k) {
                const int x = 3 * k + 2, d[5] = {k % 3, k / 3 % 3, k / 9 % 3, k / 27 % 3, k / 81};
                scr.put(x, 0, v[d[0]]);
                scr.put(x - 1, 1, v[d[1]]);
                scr.put(x, 1, v[d[2]]);
                scr.put(x + 1, 1, v[d[3]]);
                scr.put(x, 2, v[d[4]]);
            }
            TestSurface out(scr.s.width * 2, 6, p.dbpp, 4);
            device2D.screen = &scr.s;
            buffer = &out.s;
            out.fill_bytes(0x5A);
            TestSurface want = out;
            const Call call = {-1, 1, false, false, {}};
            filter_status = -1;
            set_zones({});
            reference(r, scr, want, call);
            r.fn(1);
            EXPECT_TRUE(out.mem == want.mem) << r.name << (avx2 ? " avx2" : " sse2");
        }
    }
}

// Whole-frame values straight from the rules, for one routine per family.
TEST_F(Composition, DoublingAndDarkeningValues) {
    TestSurface scr(8, 6, 16), out(16, 12, 16, 4);
    device2D.screen = &scr.s;
    buffer = &out.s;
    scr.put(3, 2, 0xF81F);
    draw_screen_16to16bits_normal2x(1);
    for (int r = 4; r <= 5; ++r)
        for (int c = 6; c <= 7; ++c) EXPECT_EQ(out.get(c, r), 0xF81Fu);
    EXPECT_EQ(out.get(5, 4), 0u);

    struct Case {
        KVZScreenFn fn;
        int sbpp, dbpp;
        uint32_t in, even, odd;
    } const cases[] = {
        {draw_screen_16to16bits_scanline1x_25percent, 16, 16, 0xFFFF, 0xFFFF, 0xC618},
        {draw_screen_16to16bits_scanline1x_50percent, 16, 16, 0xFFFF, 0xFFFF, 0x7BEF},
        {draw_screen_16to16bits_scanline1x_75percent, 16, 16, 0xFFFF, 0xFFFF, 0x39E7},
        {draw_screen_32to32bits_scanline1x_25percent, 32, 32, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFC0C0C0},
        {draw_screen_32to32bits_scanline1x_50percent, 32, 32, 0xFFFFFFFF, 0xFFFFFFFF, 0x007F7F7F},
        {draw_screen_32to32bits_scanline1x_75percent, 32, 32, 0xFFFFFFFF, 0xFFFFFFFF, 0x003F3F3F},
        {draw_screen_32to32bits_normal2x_scanline1x_50percent, 32, 32, 0x80402010, 0x80402010, 0x00201008},
        {draw_screen_16to16bits_scanline1x, 16, 16, 0xFFFF, 0xFFFF, 0},
        {draw_screen_8to32bits_scanline1x, 8, 32, 5, 0xCAFEBABE, 0},
    };
    tables.t8to32[5] = 0xCAFEBABE;
    for (const Case &c : cases) {
        TestSurface s(4, 4, c.sbpp), o(8, 8, c.dbpp, 8);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) s.put(x, y, c.in);
        o.fill_bytes(0x77);
        device2D.screen = &s.s;
        buffer = &o.s;
        filter_status = -1;
        c.fn(0);
        EXPECT_EQ(o.get(1, 0), c.even);
        EXPECT_EQ(o.get(1, 1), c.odd);
    }
}

// The 16to32 members darken the converted 32-bit value, not the RGB565 one.
TEST_F(Composition, SixteenToThirtyTwoDarkensAfterConversion) {
    tables.t16to32[0x1234] = 0xFF808080u;
    TestSurface scr(2, 2, 16), out(2, 2, 32), out2(4, 4, 32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) scr.put(x, y, 0x1234);
    device2D.screen = &scr.s;
    buffer = &out.s;
    draw_screen_16to32bits_scanline1x_50percent(1);
    EXPECT_EQ(out.get(0, 0), 0xFF808080u);
    EXPECT_EQ(out.get(0, 1), 0x00404040u);
    buffer = &out2.s;
    draw_screen_16to32bits_scale2x_scanline1x_75percent(1);
    EXPECT_EQ(out2.get(0, 0), 0xFF808080u);
    EXPECT_EQ(out2.get(3, 3), 0x00202020u);
}

// A zone of one pixel copies exactly that pixel; normal2x's zone (5, 7, 2x1)
// writes output pixels 10 to 13 of rows 14 and 15 and nothing else.
TEST_F(Composition, SmallZonesTouchOnlyTheirPixels) {
    TestSurface scr(10, 9, 32), out(10, 9, 32, 4), out2(20, 18, 32, 4);
    paint(scr, 5);
    device2D.screen = &scr.s;
    buffer = &out.s;
    filter_status = 0;
    set_zones({zone(4, 3, 1, 1)});
    out.fill_bytes(0xEE);
    draw_screen_32to32bits(0);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(out.get(x, y), x == 4 && y == 3 ? scr.get(4, 3) : 0xEEEEEEEEu) << x << "," << y;

    buffer = &out2.s;
    filter_status = 5;
    set_zones({zone(5, 7, 2, 1)});
    out2.fill_bytes(0xEE);
    draw_screen_32to32bits_normal2x(0);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 20; ++x) {
            bool in = x >= 10 && x <= 13 && (y == 14 || y == 15);
            EXPECT_EQ(out2.get(x, y), in ? scr.get(x / 2, y / 2) : 0xEEEEEEEEu) << x << "," << y;
        }
}

// Nothing is composed into a missing buffer, from a missing screen, from a
// screen or into a buffer of another depth than the routine's, or without
// the pair's colour table; and a buffer smaller than the filter's output is
// never written past its end.
TEST_F(Composition, RefusesWhatItCannotComposeSafely) {
    TestSurface scr(6, 4, 16), out(12, 8, 32, 4);
    paint(scr, 9);
    device2D.screen = &scr.s;
    draw_screen_16to32bits_normal2x(1);  // no buffer
    buffer = &out.s;
    out.fill_bytes(0x33);
    const std::vector<uint8_t> before = out.mem;
    draw_screen_32to32bits(1);  // 16-bit screen
    draw_screen_16to16bits(1);  // 32-bit buffer
    table_color16to32 = nullptr;
    draw_screen_16to32bits(1);
    EXPECT_TRUE(out.mem == before);
    tables.install();
    device2D.screen = nullptr;
    draw_screen_16to32bits(1);
    EXPECT_TRUE(out.mem == before);

    // Output buffer for 1x only, under a 2x routine: the picture is cut.
    device2D.screen = &scr.s;
    TestSurface small(6, 4, 32);
    buffer = &small.s;
    draw_screen_16to32bits_scale2x(1);
    draw_screen_16to32bits_normal2x_scanline1x(1);
    EXPECT_EQ(small.get(0, 0), table_color16to32[scr.get(0, 0)]);
}

}  // namespace
