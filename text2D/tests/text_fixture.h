// Test fixture of the text module: the graphics and text modules loaded
// into the stand-in host, a few script variables of our own, and a writer
// of FNT files for the tests to load.
#ifndef KVZ_TEXT_FIXTURE_H
#define KVZ_TEXT_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kvz_graphics.h"
#include "kvz_host.h"
#include "surface_pixels.h"

// One glyph of a test font.
struct TestGlyph {
    int code;
    int width, height, yoffset;
    std::vector<uint32_t> pixels;  // width x height, rows from the top; empty: all 1
    bool present = true;           // false: offset 0 in the table
};

// FNT format bytes.
enum : uint8_t { kFntOld = 0x0A, kFnt8 = 0x08, kFnt16 = 0x16, kFnt32 = 0x32 };

inline void put32(std::vector<uint8_t> &b, size_t at, int32_t v) {
    for (int k = 0; k < 4; k++) b[at + k] = (uint8_t)((uint32_t)v >> (8 * k));
}

// The bytes of an FNT file.  palette: 768 bytes for the 8-bit formats
// (defaults to entry i = {i, i, i} scaled to the format's units).
inline std::vector<uint8_t> make_fnt(uint8_t format, const std::vector<TestGlyph> &glyphs, int32_t flags = 0,
                                     std::vector<uint8_t> palette = {}) {
    int depth = format == kFnt16 ? 16 : format == kFnt32 ? 32 : 8;
    int bpp = depth / 8;
    bool old = format == kFntOld;
    std::vector<uint8_t> b = {'f', 'n', 't', 0x1A, 0x0D, format, 0x00, 0x00};
    if (depth == 8) {
        if (palette.empty())
            for (int k = 0; k < 256; k++)
                for (int c = 0; c < 3; c++) palette.push_back((uint8_t)(old ? k >> 2 : k));
        b.insert(b.end(), palette.begin(), palette.end());
        if (old) b.insert(b.end(), 576, 0xEE);
    }
    size_t flags_at = b.size();
    b.resize(b.size() + 4 + 4096);
    put32(b, flags_at, flags);
    size_t table = flags_at + 4;
    for (const TestGlyph &g : glyphs) {
        size_t e = table + 16 * g.code;
        put32(b, e, g.width);
        put32(b, e + 4, g.height);
        put32(b, e + 8, g.yoffset);
    }
    // Pixel data in code order.
    std::vector<const TestGlyph *> by_code(256, nullptr);
    for (const TestGlyph &g : glyphs) by_code[g.code] = &g;
    for (int c = 0; c < 256; c++) {
        const TestGlyph *g = by_code[c];
        if (!g || !g->present) continue;
        put32(b, table + 16 * c + 12, (int32_t)b.size());
        if (g->width <= 0) continue;
        for (int k = 0; k < g->width * g->height; k++) {
            uint32_t p = g->pixels.empty() ? 1 : g->pixels[k];
            for (int i = 0; i < bpp; i++) b.push_back((uint8_t)(p >> (8 * i)));
        }
    }
    return b;
}

inline void write_file(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

class TextTest : public ::testing::Test {
  protected:
    kvz::Host h;
    __KVZDevice2D__ *d = nullptr;

    void SetUp() override {
        ASSERT_TRUE(h.load("graphics2D")) << h.last_error();
        ASSERT_TRUE(h.load("text2D")) << h.last_error();
        // Script variables the tests follow.
        h.registrar()->DeclareGlobals("string tst_s; string tst_short[4]; int tst_i; float tst_f; double tst_d;");
        h.init();
        ASSERT_TRUE(h.fatals.empty());
        d = (__KVZDevice2D__ *)h.runtime()->device2D;
        ASSERT_NE(d, nullptr);
        h.frame();  // from here on a mode set runs the update hooks
        settle();
    }

    // Runs frames until the graphics module has finished fading the
    // picture in, so that screen pixels hold what was drawn.
    void settle() {
        for (int k = 0; k < 500 && h.global_int("fading") != 0; k++) h.frame();
        ASSERT_EQ(h.global_int("fading"), 0);
    }

    // A new video mode through the graphics module's script function
    // (flag 64: without fading the picture in).
    void set_mode(int bpp, int w = 320, int hh = 200) {
        kvz::Result r = h.call("mode_set(I,I,I,I)", {w, hh, bpp, 64});
        ASSERT_TRUE(r.found);
        ASSERT_EQ(d->mode->bpp, bpp);
        settle();
    }

    int call_i(const std::string &sig, const std::vector<kvz::Arg> &args = {}) {
        kvz::Result r = h.call(sig, args);
        EXPECT_TRUE(r.found) << sig;
        return r.i;
    }

    // Writes bytes to a file of this test and loads it as a font.
    int load_font(const std::vector<uint8_t> &bytes, const char *key = nullptr) {
        std::string name = file_name();
        write_file(name, bytes);
        if (key) return call_i("fnt_load(S,S)", {name.c_str(), key});
        return call_i("fnt_load(S)", {name.c_str()});
    }
    std::string file_name() const {
        const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string n = std::string(t->test_suite_name()) + "_" + t->name() + ".fnt";
        for (char &c : n)
            if (c == '/') c = '_';
        return n;
    }

    static uint32_t pixel(const __KVZSurface2D__ *s, int x, int y) { return kvz::get_pixel(s, x, y); }
    // The x of every pixel of a row of a rectangle that is not 0.
    static std::string row_mask(const __KVZSurface2D__ *s, int x0, int y, int w) {
        std::string m;
        for (int x = x0; x < x0 + w; x++) m += pixel(s, x, y) ? '#' : '.';
        return m;
    }
    const kvz::ErrorReport *last() const { return h.last_error_report(); }
    void expect_error(int code, const char *name, int arg, int32_t value) {
        ASSERT_FALSE(h.errors.empty());
        const kvz::ErrorReport &e = h.errors.back();
        EXPECT_EQ(e.code, code);
        EXPECT_EQ(e.name, name);
        EXPECT_EQ(e.argument, arg);
        EXPECT_EQ(e.value, value);
    }
};

#endif
