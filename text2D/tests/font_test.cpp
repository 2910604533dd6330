// FNT loading, the font list, the system font and the font functions.
#include "text_fixture.h"

namespace {

// Two glyphs, 'a' (3 x 2, yoffset 1) and 'b' (2 x 4), pixels given per depth.
std::vector<TestGlyph> two_glyphs(uint32_t pa, uint32_t pb) {
    return {{'a', 3, 2, 1, std::vector<uint32_t>(6, pa)}, {'b', 2, 4, 0, std::vector<uint32_t>(8, pb)}};
}

uint32_t expected_memory(int glyphs, std::vector<int> surface_bytes) {
    uint32_t m = 5224 + 72 * glyphs;
    for (int b : surface_bytes) m += b;
    return m;
}

}  // namespace

// Every file depth in every video depth it may load in: the glyphs arrive
// converted to the video depth, the metrics and memory use as computed.
TEST_F(TextTest, LoadsEveryDepthConvertedToTheVideoDepth) {
    struct Case {
        uint8_t format;
        int video;
        uint32_t pa, pb;          // pixel values in the file
        uint32_t want_a, want_b;  // pixel values after conversion
    };
    // Palette entry i is {i, i, i} (old format: i >> 2 in 6-bit units).
    const Case cases[] = {
        {kFnt8, 8, 7, 200, 7, 200},
        {kFntOld, 8, 8, 200, 8, 200},
        {kFnt8, 16, 0x80, 0xFF, (0x80 >> 3) << 11 | (0x80 >> 2) << 5 | (0x80 >> 3), 0xFFFF},
        {kFnt8, 32, 0x12, 0xFF, 0x121212, 0xFFFFFF},
        // Old format: 6-bit entry 63 becomes 252.
        {kFntOld, 32, 255, 4, 0xFCFCFC, 0x040404},
        {kFnt16, 16, 0xF800, 0x07E0, 0xF800, 0x07E0},
        {kFnt16, 32, 0xF800, 0x001F, 0xF80000, 0x0000F8},
        {kFnt32, 32, 0x80102030, 0x00FFFFFF, 0x80102030, 0x00FFFFFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << (int)c.format << " video " << c.video);
        if (d->mode->bpp != c.video) set_mode(c.video);
        h.clear_reports();
        int font = load_font(make_fnt(c.format, two_glyphs(c.pa, c.pb)));
        ASSERT_GE(font, 1);
        EXPECT_TRUE(h.errors.empty());
        EXPECT_EQ(call_i("fnt_get_strheight(I,S)", {font, "ab"}), 4);  // max(2 + 1, 4 + 0)
        EXPECT_EQ(call_i("fnt_get_strwidth(I,S)", {font, "abba"}), 10);
        int bpp = c.video / 8;
        EXPECT_EQ((uint32_t)call_i("fnt_get_memoryusage(I)", {font}), expected_memory(2, {6 * bpp, 8 * bpp}));
        // Render it and look at the pixels.
        int code = call_i("write_in_map(I,V,I)", {font, "ab", 0});
        ASSERT_GE(code, 1000);
        __KVZSurface2D__ *s = d->GetMAP(0, code)->surface;
        ASSERT_EQ(s->bpp, c.video);
        ASSERT_EQ(s->width, 5);
        ASSERT_EQ(s->height, 4);
        EXPECT_EQ(pixel(s, 0, 0), 0u);  // 'a' starts one row down
        EXPECT_EQ(pixel(s, 0, 1), c.want_a);
        EXPECT_EQ(pixel(s, 2, 2), c.want_a);
        EXPECT_EQ(pixel(s, 3, 0), c.want_b);
        EXPECT_EQ(pixel(s, 4, 3), c.want_b);
        EXPECT_EQ(call_i("fnt_unload(I)", {font}), 1);
        EXPECT_EQ(call_i("fnt_get_memoryusage(I)", {font}), KVZ_FAIL);
    }
    EXPECT_EQ(call_i("textlib_get_fntsloaded()"), 0);
}

TEST_F(TextTest, FontsDeeperThanTheModeOrWithABadMagicAreRefused) {
    struct Case {
        int video;
        std::vector<uint8_t> bytes;
    };
    auto byte6 = make_fnt(kFnt8, two_glyphs(1, 1));
    byte6[6] = 1;
    auto byte7 = make_fnt(kFnt8, two_glyphs(1, 1));
    byte7[7] = 0x77;
    auto bad_format = make_fnt(kFnt8, two_glyphs(1, 1));
    bad_format[5] = 0x24;
    std::vector<Case> refused = {
        {8, make_fnt(kFnt16, two_glyphs(1, 1))},
        {8, make_fnt(kFnt32, two_glyphs(1, 1))},
        {16, make_fnt(kFnt32, two_glyphs(1, 1))},
        {32, byte6},
        {32, bad_format},
    };
    for (Case &c : refused) {
        if (d->mode->bpp != c.video) set_mode(c.video);
        h.clear_reports();
        EXPECT_EQ(load_font(c.bytes), KVZ_FAIL);
        expect_error(115, "FNT_LOAD", 1, last()->value);
        EXPECT_EQ(last()->is_text, 1);
        EXPECT_EQ(last()->text, file_name());
    }
    // Byte 7 is not examined.
    EXPECT_EQ(load_font(byte7), 1);
    h.clear_reports();
    EXPECT_EQ(call_i("fnt_load(S)", {"no_such_file.fnt"}), KVZ_FAIL);
    expect_error(114, "FNT_LOAD", 1, last()->value);
    EXPECT_EQ(last()->text, "no_such_file.fnt");
    EXPECT_EQ(call_i("textlib_get_fntsloaded()"), 1);
}

// A file that ends early or whose table promises more than it holds is
// refused; the slot stays free, no surface is left, and the next load
// takes the same slot.
TEST_F(TextTest, TruncatedAndLyingFilesAreRefusedWholly) {
    set_mode(32);
    std::vector<TestGlyph> g = two_glyphs(0x11223344, 0x55667788);
    std::vector<uint8_t> good = make_fnt(kFnt32, g);
    std::vector<std::vector<uint8_t>> bad;
    for (size_t cut : {size_t(5), size_t(8), size_t(8 + 4 + 100), good.size() - 1}) bad.emplace_back(good.begin(), good.begin() + cut);
    // 'b' claims 2000 rows of pixels.
    std::vector<uint8_t> tall = good;
    put32(tall, 8 + 4 + 16 * 'b' + 4, 2000);
    bad.push_back(tall);
    // A line height beyond any surface.
    std::vector<uint8_t> far = good;
    put32(far, 8 + 4 + 16 * 'a' + 8, 0x7FFFFFF0);
    bad.push_back(far);
    // Old format: a glyph offset beyond the end and one that is negative.
    set_mode(8);
    std::vector<uint8_t> old = make_fnt(kFntOld, two_glyphs(3, 4));
    size_t old_table = 8 + 768 + 576 + 4;
    for (int32_t off : {(int32_t)old.size() + 10, -40}) {
        std::vector<uint8_t> o = old;
        put32(o, old_table + 16 * 'a' + 12, off);
        bad.push_back(o);
    }
    for (size_t k = 0; k < bad.size(); k++) {
        SCOPED_TRACE(k);
        if (k < 6 && d->mode->bpp != 32) set_mode(32);
        if (k >= 6 && d->mode->bpp != 8) set_mode(8);
        h.clear_reports();
        EXPECT_EQ(load_font(bad[k]), KVZ_FAIL);
        ASSERT_EQ(h.errors.size(), 1u);
        EXPECT_EQ(h.errors[0].code, 115);
        EXPECT_EQ(call_i("textlib_get_fntsloaded()"), 0);
        EXPECT_EQ(call_i("fnt_get_memoryusage(I)", {1}), KVZ_FAIL);
    }
    EXPECT_EQ(load_font(old), 1);
}

TEST_F(TextTest, SpaceWidthAndAbsentGlyphs) {
    // Space with width 0 and glyphs of widths 8 and 6: a space advances 3.
    std::vector<TestGlyph> g = {{' ', 0, 0, 0, {}}, {'x', 8, 5, 0, {}}, {'y', 6, 5, 0, {}}, {'q', 4, 5, 0, {}, false}};
    int font = load_font(make_fnt(kFnt8, g));
    ASSERT_EQ(font, 1);
    EXPECT_EQ(call_i("fnt_get_strwidth(I,S)", {font, " "}), 3);
    EXPECT_EQ(call_i("fnt_get_strwidth(I,S)", {font, "x y"}), 17);
    // 'q' is absent and 'z' not in the file: no room.
    EXPECT_EQ(call_i("fnt_get_strwidth(I,S)", {font, "xqz"}), 8);
    // Glyphs counted: space, x, y (the space with a cleared spacewidth x height surface).
    EXPECT_EQ((uint32_t)call_i("fnt_get_memoryusage(I)", {font}), expected_memory(3, {3 * 5, 8 * 5, 6 * 5}));
    // No glyph with a width: no space width.
    int none = load_font(make_fnt(kFnt8, {{' ', 0, 0, 0, {}}}));
    EXPECT_EQ(call_i("fnt_get_strwidth(I,S)", {none, "  "}), 0);
}

TEST_F(TextTest, OldFormatTextsGoThroughTheCodePageTable) {
    set_mode(8);
    // In code page 858 e-acute is 0x82.
    std::vector<TestGlyph> g = {{0x82, 5, 3, 0, {}}, {0xE9, 2, 3, 0, {}}};
    int old = load_font(make_fnt(kFntOld, g));
    int neu = load_font(make_fnt(kFnt8, g));
    EXPECT_EQ(call_i("fnt_get_strwidth(I,S)", {old, "\xE9"}), 5);
    EXPECT_EQ(call_i("fnt_get_strwidth(I,S)", {neu, "\xE9"}), 2);
    int t = call_i("write(I,I,I,I,S)", {old, 0, 0, 0, "\xE9\xE9"});
    h.frame();
    EXPECT_EQ(call_i("text_get_width(I)", {t}), 10);
}

TEST_F(TextTest, FontListGrowsByFourAndReusesFreedSlots) {
    auto bytes = make_fnt(kFnt8, two_glyphs(1, 2));
    for (int k = 1; k <= 5; k++) EXPECT_EQ(load_font(bytes), k);
    EXPECT_EQ(call_i("textlib_get_fntsloaded()"), 5);
    // Slots 5 to 8 exist now; 9 does not.
    EXPECT_EQ(call_i("fnt_get_memoryusage(I)", {8}), KVZ_FAIL);
    expect_error(116, "FNT_GET_MEMORYUSAGE", 1, 8);
    h.clear_reports();
    EXPECT_EQ(call_i("fnt_get_memoryusage(I)", {9}), KVZ_FAIL);
    expect_error(116, "FNT_GET_MEMORYUSAGE", 1, 9);
    EXPECT_EQ(call_i("unload_fnt(I)", {3}), 1);
    EXPECT_EQ(load_font(bytes), 3);
    EXPECT_EQ(call_i("fnt_get_memoryusage(I)", {0}), 0);
}

// The new 8-bit format stores 8-bit palette components; the forced-palette
// remap takes 6-bit ones.  Both formats must pick the same entries.
TEST_F(TextTest, ForcedPaletteGetsSixBitComponentsFromBothFormats) {
    set_mode(8);
    // The screen palette (6-bit components): entry 10 is half red, every
    // other entry a dark blue that lies nearer to black than entry 10 does.
    for (int k = 1; k < 255; k++) call_i("palette_set_color(I,I,I,I)", {k, 0, 0, 15});
    call_i("palette_set_color(I,I,I,I)", {10, 32, 0, 0});
    ASSERT_NE(d->palette_forced, nullptr);
    *d->palette_forced = 1;
    // Font palette entry 5 is half red, in each format's units (8-bit 128,
    // 6-bit 32); handed over unscaled the 8-bit one would wrap to black.
    std::vector<uint8_t> pal8(768, 0), pal6(768, 0);
    pal8[15] = 128;
    pal6[15] = 32;
    std::vector<TestGlyph> g = {{'r', 2, 1, 0, {5, 5}}};
    for (auto [fmt, pal] : {std::pair{kFnt8, pal8}, std::pair{kFntOld, pal6}}) {
        int font = load_font(make_fnt(fmt, g, 0, pal));
        ASSERT_GE(font, 1);
        int code = call_i("write_in_map(I,V,I)", {font, "r", 0});
        __KVZSurface2D__ *s = d->GetMAP(0, code)->surface;
        EXPECT_EQ(pixel(s, 0, 0), 10u) << "format " << (int)fmt;
    }
    *d->palette_forced = 0;
}

namespace {
// The surfaces the text module asks the graphics module for while a test
// watches.
__KVZSurface2D__ *(*g_create)(int, int, int, uint8_t) = nullptr;
std::vector<__KVZSurface2D__ *> g_created;
__KVZSurface2D__ *RecordingCreate(int w, int hh, int bpp, uint8_t clear) {
    __KVZSurface2D__ *s = g_create(w, hh, bpp, clear);
    g_created.push_back(s);
    return s;
}
}  // namespace

TEST_F(TextTest, AlphaFlagOnlyOnGlyphsReadWithANegativeFlagsWord) {
    set_mode(32);
    // Each glyph surface read from a file with a negative flags word carries
    // the alpha flag; with any other flags word none does.
    g_create = d->CreateGFXSurface;
    d->CreateGFXSurface = RecordingCreate;
    for (int32_t flags : {-1, 5, 0}) {
        g_created.clear();
        int font = load_font(make_fnt(kFnt32, two_glyphs(0x80FFFFFF, 0x40FFFFFF), flags));
        ASSERT_GE(font, 1) << flags;
        int glyphs = 0;
        for (__KVZSurface2D__ *g : g_created) {
            if (!g || g->width == 0) continue;
            glyphs++;
            EXPECT_EQ(g->alphachannel, flags < 0 ? 1 : 0) << flags << " glyph " << g->width << "x" << g->height;
        }
        EXPECT_EQ(glyphs, 2) << flags;
        EXPECT_EQ(call_i("fnt_unload(I)", {font}), 1);
    }
    d->CreateGFXSurface = g_create;

    int a = load_font(make_fnt(kFnt32, two_glyphs(0x80FFFFFF, 0x40FFFFFF), -1));
    int n = load_font(make_fnt(kFnt32, two_glyphs(0x80FFFFFF, 0x40FFFFFF), 5));
    int ta = call_i("write_in_map(I,V,I)", {a, "ab", 0});
    int tn = call_i("write_in_map(I,V,I)", {n, "ab", 0});
    EXPECT_EQ(d->GetMAP(0, ta)->surface->alphachannel, 1);
    EXPECT_EQ(d->GetMAP(0, tn)->surface->alphachannel, 0);
}

TEST_F(TextTest, EncryptedContainerNeedsAKey) {
    std::vector<uint8_t> fnt = make_fnt(kFnt8, two_glyphs(1, 2));
    std::vector<uint8_t> enc = {'q', 'z', '!', 0x1A, 0x0D, 0x0A, 0xFF, 0x00};
    const char check[] = "kvz key check ok";
    std::vector<uint8_t> wrong(16, 'x');
    auto with_block = [&](const std::vector<uint8_t> &block) {
        std::vector<uint8_t> b = enc;
        b.insert(b.end(), block.begin(), block.end());
        b.insert(b.end(), fnt.begin(), fnt.end());
        return b;
    };
    std::vector<uint8_t> good_block(check, check + 16);
    EXPECT_EQ(load_font(with_block(good_block)), KVZ_FAIL);
    expect_error(204, "FNT_LOAD", 2, last()->value);
    EXPECT_EQ(last()->text, file_name());
    h.clear_reports();
    EXPECT_EQ(load_font(with_block(wrong), ""), KVZ_FAIL);
    expect_error(204, "FNT_LOAD", 2, last()->value);
    h.clear_reports();
    EXPECT_EQ(load_font(with_block(good_block), ""), 1);
    EXPECT_EQ(load_font(with_block(wrong), "some key"), 2);
    EXPECT_TRUE(h.errors.empty());
}

// ---------------------------------------------------------------------
// System font
// ---------------------------------------------------------------------
TEST_F(TextTest, SystemFontGlyphsAndColoursInEveryDepth) {
    struct Case {
        int bpp;
        uint32_t face, shadow;
    };
    for (Case c : {Case{8, 15, 1}, Case{16, 0xFFFF, 0x0020}, Case{32, 0xFFFFFF, 0x040404}}) {
        SCOPED_TRACE(c.bpp);
        if (d->mode->bpp != c.bpp) set_mode(c.bpp);
        int code = call_i("write_in_map(I,V,I)", {0, 'A', 0});
        ASSERT_GE(code, 1000);
        __KVZSurface2D__ *s = d->GetMAP(0, code)->surface;
        ASSERT_EQ(s->width, 6);
        ASSERT_EQ(s->height, 8);
        ASSERT_EQ(s->bpp, c.bpp);
        const char *rows[8] = {".###o.", "#o..#o", "#o..#o", "#####o", "#o..#o", "#o..#o", "#o..#o", "......"};
        for (int y = 0; y < 8; y++) {
            std::string got;
            for (int x = 0; x < 6; x++) {
                uint32_t p = pixel(s, x, y);
                got += p == c.face ? '#' : p == c.shadow ? 'o' : p == 0 ? '.' : '?';
            }
            EXPECT_EQ(got, rows[y]) << "row " << y;
        }
        EXPECT_EQ(call_i("fnt_get_strwidth(I,S)", {0, "Hello"}), 30);
        EXPECT_EQ(call_i("fnt_get_strheight(I,S)", {0, "x"}), 8);
    }
    // After a depth change a clone of the system font has the new depth.
    int clone = call_i("fnt_clone(I)", {0});
    EXPECT_EQ(clone, 1);
    EXPECT_EQ(call_i("textlib_get_fntsloaded()"), 1);
    int code = call_i("write_in_map(I,V,I)", {clone, "A", 0});
    EXPECT_EQ(pixel(d->GetMAP(0, code)->surface, 1, 0), 0xFFFFFFu);
}

TEST_F(TextTest, SystemFontFollowsThePaletteIn8Bits) {
    int t = call_i("write(I,I,I,I,S)", {0, 0, 0, 0, "A"});
    h.frame();
    __KVZSurface2D__ *before = nullptr;
    // White at 200, black at 201; nothing else near them.
    for (int k = 1; k < 255; k++) call_i("palette_set_color(I,I,I,I)", {k, 20, 40, 20});
    call_i("palette_set_color(I,I,I,I)", {200, 63, 63, 63});
    call_i("palette_set_color(I,I,I,I)", {201, 0, 0, 0});
    *d->force_sys_fnt = 1;
    h.frame();
    EXPECT_EQ(*d->force_sys_fnt, 0);
    int code = call_i("write_in_map(I,V,I)", {0, "A", 0});
    __KVZSurface2D__ *s = d->GetMAP(0, code)->surface;
    EXPECT_EQ(pixel(s, 1, 0), 200u);
    EXPECT_EQ(pixel(s, 4, 0), 201u);
    // The text rendered before the change shows the new colours too.
    (void)before;
    EXPECT_EQ(call_i("text_get_width(I)", {t}), 6);
    EXPECT_EQ(pixel(d->screen, 1, 0), 200u);
    EXPECT_EQ(pixel(d->screen, 4, 0), 201u);
    // Nearest entries unchanged: nothing recoloured, the flag stays set.
    *d->force_sys_fnt = 1;
    h.frame();
    EXPECT_EQ(*d->force_sys_fnt, 1);
}

// ---------------------------------------------------------------------
// Font functions
// ---------------------------------------------------------------------
TEST_F(TextTest, UnloadAllDeletesTheirTextsEvenFixedOnes) {
    auto bytes = make_fnt(kFnt8, two_glyphs(1, 2));
    int f1 = load_font(bytes), f2 = load_font(bytes);
    int t1 = call_i("write(I,I,I,I,S)", {f1, 0, 0, 0, "ab"});
    int t2 = call_i("write(I,I,I,I,S)", {f2, 0, 10, 0, "ab"});
    int t0 = call_i("write(I,I,I,I,S)", {0, 0, 20, 0, "ab"});
    call_i("text_fix(I,I)", {t2, 1});
    EXPECT_EQ(call_i("fnt_unload(I)", {0}), 2);
    EXPECT_EQ(call_i("text_exists(I)", {t1}), 0);
    EXPECT_EQ(call_i("text_exists(I)", {t2}), 0);
    EXPECT_EQ(call_i("text_exists(I)", {t0}), 1);
    EXPECT_EQ(call_i("textlib_get_textsfixed()"), 0);
    EXPECT_EQ(call_i("textlib_get_textswritten()"), 1);
    EXPECT_EQ(call_i("fnt_unload(I)", {0}), 0);
    EXPECT_EQ(call_i("fnt_unload(I)", {5}), KVZ_FAIL);
    expect_error(116, "FNT_UNLOAD", 1, 5);
}

TEST_F(TextTest, SetColorAndConvertPalette) {
    set_mode(16);
    h.clear_reports();
    EXPECT_EQ(call_i("fnt_set_color(I,I,I,I)", {0, 0xFFFF, 0x10000, 0}), KVZ_FAIL);
    EXPECT_TRUE(h.errors.empty());
    EXPECT_EQ(call_i("fnt_convert_palette(I,IP,I)", {99, nullptr, 0}), 0);
    int t = call_i("write(I,I,I,I,S)", {0, 0, 0, 0, "A"});
    EXPECT_EQ(call_i("fnt_set_colour(I,I,I,I)", {0, 0xFFFF, 0x1234, 1}), 1);
    h.frame();
    EXPECT_EQ(pixel(d->screen, 1, 0), 0x1234u);
    EXPECT_EQ(call_i("text_get_width(I)", {t}), 6);

    set_mode(8);
    h.clear_reports();
    EXPECT_EQ(call_i("fnt_set_color(I,I,I,I)", {0, 15, 300, 0}), KVZ_FAIL);
    expect_error(154, "FNT_SET_COLOR", 3, 300);
    EXPECT_EQ(call_i("fnt_set_color(I,I,I,I)", {0, 256, 3, 0}), KVZ_FAIL);
    expect_error(154, "FNT_SET_COLOR", 2, 256);
    // The table lives in the script's data: a 256-int array.
    std::vector<int32_t> table(256);
    for (int k = 0; k < 256; k++) table[k] = 0x300 | (255 - k);
    int font = load_font(make_fnt(kFnt8, {{'a', 2, 1, 0, {7, 9}}}));
    EXPECT_EQ(call_i("fnt_convert_palette(I,IP,I)", {font, table.data(), 0}), 1);
    int code = call_i("write_in_map(I,V,I)", {font, "a", 0});
    __KVZSurface2D__ *s = d->GetMAP(0, code)->surface;
    EXPECT_EQ(pixel(s, 0, 0), 248u);
    EXPECT_EQ(pixel(s, 1, 0), 246u);
    // Only the entries of pixels present are read: a table of 10 ints
    // serves a font whose pixels are 0, 7 and 9 (ASan checks the rest).
    std::vector<int32_t> small(10, 0);
    small[0] = 0;
    small[7] = 1;
    small[9] = 2;
    int f2 = load_font(make_fnt(kFnt8, {{'a', 2, 1, 0, {7, 9}}, {'b', 1, 1, 0, {0}}}));
    EXPECT_EQ(call_i("fnt_convert_palette(I,IP,I)", {f2, small.data(), 0}), 1);
    code = call_i("write_in_map(I,V,I)", {f2, "a", 0});
    EXPECT_EQ(pixel(d->GetMAP(0, code)->surface, 1, 0), 2u);
    EXPECT_EQ(call_i("fnt_convert_palette(I,IP,I)", {f2, nullptr, 0}), 0);
    EXPECT_EQ(call_i("fnt_convert_palette(I,IP,I)", {f2, small.data(), 2}), KVZ_FAIL);
}

// Glyphs are clipped to the text surface: one with a negative vertical
// offset loses its top rows, and one that the measured width does not
// cover (a negative-width glyph before it shortens the measure) loses its
// right columns instead of running into the next row.
TEST_F(TextTest, GlyphsAboveAndPastTheTextSurfaceAreClipped) {
    set_mode(32);
    const uint32_t R0 = 0x10, R1 = 0x20, R2 = 0x30, R3 = 0x40, PA = 0xAA0000, PB = 0x00BB00;
    std::vector<TestGlyph> glyphs = two_glyphs(PA, PB);
    glyphs.push_back({'n', 1, 4, -2, {R0, R1, R2, R3}});
    glyphs.push_back({'c', -1, 0, 0, {}});
    int font = load_font(make_fnt(kFnt32, glyphs));
    ASSERT_GE(font, 1);
    EXPECT_EQ(call_i("fnt_get_strheight(I,S)", {font, "abn"}), 4);   // max(2 + 1, 4, 4 - 2)

    int code = call_i("write_in_map(I,V,I)", {font, "n", 0});
    ASSERT_GE(code, 1000);
    __KVZSurface2D__ *s = d->GetMAP(0, code)->surface;
    ASSERT_EQ(s->width, 1);
    ASSERT_EQ(s->height, 4);
    EXPECT_EQ(pixel(s, 0, 0), R2);
    EXPECT_EQ(pixel(s, 0, 1), R3);
    EXPECT_EQ(pixel(s, 0, 2), 0u);
    EXPECT_EQ(pixel(s, 0, 3), 0u);

    code = call_i("write_in_map(I,V,I)", {font, "acb", 0});
    ASSERT_GE(code, 1000);
    s = d->GetMAP(0, code)->surface;
    ASSERT_EQ(s->width, 4);   // 3 - 1 + 2
    ASSERT_EQ(s->height, 4);
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 3; x++) EXPECT_EQ(pixel(s, x, y), y == 1 || y == 2 ? PA : 0u) << x << "," << y;
        EXPECT_EQ(pixel(s, 3, y), PB) << y;
    }
}
