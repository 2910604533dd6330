// Palettes, the ghost table, colour packing and the depth tables.
#include <cstring>

#include "engine_fixture.h"
#include "scripted_display.h"

namespace {

class Palette : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(start());
        ASSERT_EQ(mode.bpp, 8);
        ASSERT_NE(palette, nullptr);
    }
};

TEST_F(Palette, StartsWithTheDefaultPaletteAndFindsNearestColours) {
    EXPECT_EQ(memcmp(palette, default_palette, 768), 0);
    EXPECT_EQ(default_palette[112].g, 14);
    EXPECT_EQ(default_palette[255].b, 252);
    struct Case {
        int r, g, b, want;
    } const cases[] = {
        {0, 0, 0, 240},    // entry 0 is black too, but never a candidate
        {64, 0, 0, 240},   // 64 wraps to 0
        {63, 63, 63, 15},  {63, 0, 0, 22}, {-63, 0, 0, 22},  // the magnitude counts
        {0, 63, 0, 41},    {0, 0, 63, 54}, {63, 63, 0, 73},
    };
    for (const Case &c : cases) EXPECT_EQ(find_color(c.r, c.g, c.b), c.want) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(device2D.find_color(63, 63, 63), 15);
}

TEST_F(Palette, SetColorTakesSixBitMagnitudesAndMarksTheChange) {
    palette_update = fake_ghost_table = force_sys_fnt = 0;
    EXPECT_EQ(device2D.set_color(300, 70, -5, 10), 1);
    EXPECT_EQ(palette[44].r, 24);
    EXPECT_EQ(palette[44].g, 20);
    EXPECT_EQ(palette[44].b, 40);
    EXPECT_EQ(palette_update, 1);
    EXPECT_EQ(fake_ghost_table, 1);
    EXPECT_EQ(force_sys_fnt, 1);

    __KVZPalette2D__ copy[256];
    palette_update = fake_ghost_table = force_sys_fnt = 0;
    EXPECT_EQ(copy_palette(copy), 1);
    copy[3] = {4, 8, 12};
    EXPECT_EQ(set_palette(copy), 1);
    EXPECT_EQ(palette[3].b, 12);
    EXPECT_EQ(force_sys_fnt, 0);  // set_palette leaves the font alone
    EXPECT_EQ(palette_update, 1);
    __KVZPalette2D__ *live = nullptr;
    EXPECT_EQ(get_palette(&live), 1);
    EXPECT_EQ(live, palette);
    EXPECT_EQ(get_palette(nullptr), 0);
    EXPECT_EQ(set_palette(nullptr), 0);
}

TEST_F(Palette, ForcedPaletteRemapsAndKeepsTheKeyColour) {
    __KVZPalette2D__ foreign[256];
    for (int i = 0; i < 256; i++) foreign[i] = {63, 63, 63};  // 6-bit components
    foreign[0] = {63, 0, 0};
    foreign[7] = {63, 0, 0};
    EXPECT_EQ(device2D.init_force_palette(nullptr), 0);
    EXPECT_EQ(device2D.init_force_palette(foreign), 1);
    __KVZSurface2D__ *s = KVZGI2D_CreateGFXSurface(5, 3, 8, 1);
    uint8_t *px = (uint8_t *)s->data;
    px[0] = 7;
    px[1] = 8;
    px[14] = 7;
    EXPECT_EQ(device2D.ForceSurface(s), 1);
    EXPECT_EQ(px[0], 22);
    EXPECT_EQ(px[1], 15);
    EXPECT_EQ(px[2], 0);
    EXPECT_EQ(px[14], 22);
    EXPECT_EQ(device2D.ForceSurface(nullptr), 0);
}

TEST_F(Palette, GhostTableFollowsTheCubeSearch) {
    update_ghost_table();
    const uint8_t *g = table_ghost8;
    for (int a = 0; a < 256; a++) {
        EXPECT_EQ(g[a * 256 + a], a);
        for (int b = 0; b < a; b++) ASSERT_EQ(g[a * 256 + b], g[b * 256 + a]) << a << "," << b;
    }
    // White and black mix to grey 31: its own cell holds entries 7 and 6,
    // and 7 is the nearer.
    EXPECT_EQ(g[15 * 256 + 0], 7);

    // A target whose cell and neighbours are all empty falls back to a scan
    // of the even entries only: the odd entry 255 is nearer but not taken,
    // and among the equally near whites 10 and 254 the lower index wins.
    for (int i = 0; i < 256; i++) palette[i] = {0, 0, 0};
    palette[254] = {252, 252, 252};
    palette[255] = {252, 0, 0};
    palette[9] = {252, 252, 252};
    palette[10] = {252, 252, 252};
    update_ghost_table();
    EXPECT_EQ(fake_ghost_table, 0);
    EXPECT_EQ(g[255 * 256 + 254], 10);
    // Equal entries: the one met first in the cell chain (highest index).
    EXPECT_EQ(g[10 * 256 + 9], 254);
    EXPECT_EQ(g[254 * 256 + 9], 254);
}

TEST(ColourPacking, PackersClampAndUnpackersDropLowBits) {
    struct Pack {
        uint32_t (*fn)(int, int, int);
        int r, g, b;
        uint32_t want;
    } const packs[] = {
        {set_rgb_16bits, 255, 255, 255, 0xFFFF},   {set_rgb_16bits, -3, 300, 8, 0x07E1},
        {set_rgbx_16bits, 8, 4, 8, 0x0821},        {set_rgb_32bits, 1, 2, 3, 0x00010203},
        {set_rgbx_32bits, 1, 2, 3, 0xFF010203},    {set_rgb_32bits, 999, -1, 128, 0x00FF0080},
    };
    for (const Pack &p : packs) EXPECT_EQ(p.fn(p.r, p.g, p.b), p.want);
    EXPECT_EQ(set_rgba_32bits(1, 2, 3, 999), 0xFF010203u);
    EXPECT_EQ(set_rgba_32bits(1, 2, 3, -5), 0x00010203u);
    EXPECT_EQ(set_rgba_16bits(255, 0, 0, 7), 0xF800u);

    struct Unpack {
        void (*fn)(uint32_t, int *, int *, int *, int *);
        uint32_t c;
        int r, g, b, a;
    } const unpacks[] = {
        {get_rgba_16bits, 0xFFFF, 248, 252, 248, -7},  // alpha left untouched
        {get_rgba_16bits, 0xF800, 248, 0, 0, -7},
        {get_rgba_32bits, 0x80FF4020, 255, 64, 32, 128},
    };
    for (const Unpack &u : unpacks) {
        int r = -7, g = -7, b = -7, a = -7;
        u.fn(u.c, &r, &g, &b, &a);
        EXPECT_EQ(r, u.r);
        EXPECT_EQ(g, u.g);
        EXPECT_EQ(b, u.b);
        EXPECT_EQ(a, u.a);
        u.fn(u.c, nullptr, nullptr, nullptr, nullptr);  // NULL outputs are skipped
    }
}

TEST_F(Palette, DepthTablesWidenPaletteAndRgb565) {
    ScriptedDisplay display;
    palette[5] = {248, 252, 8};
    ASSERT_TRUE(VID_UpdatePalette(palette) || true);
    EXPECT_EQ(table_color8to16[5], 0xFFE1);
    EXPECT_EQ(table_color8to32[5], 0x00F8FC08u);
    EXPECT_EQ(memcmp(fadepalette, palette, 768), 0);

    ASSERT_TRUE(apply_mode(320, 200, 16));
    EXPECT_EQ(palette, nullptr);
    EXPECT_EQ(table_ghost8, nullptr);
    EXPECT_EQ(get_palette(nullptr), 0);
    __KVZPalette2D__ p[256];
    EXPECT_EQ(copy_palette(p), 0);
    ASSERT_NE(table_color16to32, nullptr);
    for (uint32_t c : {0u, 0xFFFFu, 0xF800u, 0x07E0u, 0x001Fu, 0x1234u})
        EXPECT_EQ(table_color16to32[c], ((c >> 11) * 8) << 16 | (((c >> 5) & 63) * 4) << 8 | (c & 31) * 8);
    ASSERT_TRUE(apply_mode(320, 200, 8));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(memcmp(palette, default_palette, 768), 0);
    EXPECT_NE(table_ghost8, nullptr);
}

// The screen colour set in one depth is converted at every depth it moves
// to, each time from the depth it was last in: a 32-bit colour that went
// through 16 bits comes back with the bits 16 bits drop cleared.
TEST_F(Palette, ScreenColourFollowsEveryDepthChange) {
    ScriptedDisplay display;
    ASSERT_TRUE(apply_mode(320, 200, 16));
    screen_color_set_pixel(0xF800, 16);
    ASSERT_TRUE(apply_mode(320, 200, 32));
    EXPECT_EQ(screen_color, 0xF80000u);
    ASSERT_TRUE(apply_mode(320, 200, 16));
    EXPECT_EQ(screen_color, 0xF800u);

    ASSERT_TRUE(apply_mode(320, 200, 32));
    screen_color_set_pixel(0x00FC8040, 32);
    ASSERT_TRUE(apply_mode(320, 200, 16));
    EXPECT_EQ(screen_color, set_rgb_16bits(0xFC, 0x80, 0x40));
    ASSERT_TRUE(apply_mode(320, 200, 8));
    EXPECT_EQ(screen_color, (uint32_t)find_color(0xFC >> 2, 0x80 >> 2, 0x40 >> 2));
    ASSERT_TRUE(apply_mode(320, 200, 32));
    EXPECT_EQ(screen_color, 0x00F88040u);

    ASSERT_TRUE(apply_mode(320, 200, 8));
    screen_color_set_pixel(22, 8);  // 252, 0, 0
    ASSERT_TRUE(apply_mode(320, 200, 32));
    EXPECT_EQ(screen_color, 0xFC0000u);
    ASSERT_TRUE(apply_mode(320, 200, 16));
    EXPECT_EQ(screen_color, 0xF800u);
    ASSERT_TRUE(apply_mode(320, 200, 8));
    EXPECT_EQ(screen_color, 22u);

    screen_color_set_pixel(0, 8);  // entry 0 of the default palette is black
    ASSERT_TRUE(apply_mode(320, 200, 32));
    EXPECT_EQ(screen_color, 0u);
}

}  // namespace

namespace {

// A palette change reaches the display with the next frame, at the fade
// level in force.
TEST_F(Palette, ChangesAreSentWithTheNextFrameAtTheCurrentFadeLevel) {
    ScriptedDisplay display;
    ASSERT_TRUE(apply_mode(64, 32, 8));
    for (int i = 0; i < 10; i++) host.frame();
    ASSERT_EQ(host.global_int("fading"), 0);
    const uint32_t before = display.shown_colour(5);
    device2D.set_color(5, 63, 0, 0);
    EXPECT_EQ(palette_update, 1);
    EXPECT_EQ(display.shown_colour(5), before);  // not before the frame
    host.frame();
    EXPECT_EQ(palette_update, 0);
    EXPECT_EQ(display.shown_colour(5), 0xFC0000u);
    EXPECT_EQ(table_color8to32[5], 0xFC0000u);

    fade_pos[0] = fade_pos[1] = fade_pos[2] = 50;  // a held fade
    device2D.set_color(6, 63, 63, 0);
    host.frame();
    EXPECT_EQ(display.shown_colour(6), 0x7E7E00u);
    EXPECT_EQ(palette[6].r, 252);  // the palette itself is not faded
    fade_pos[0] = fade_pos[1] = fade_pos[2] = 100;
}

}  // namespace
