// Scale2x on the pictures whose results are known by heart: a lone pixel,
// a square, a corner pixel, a diagonal line, palette aliases, alpha-only
// differences, one-pixel-wide and one-row-high screens, and the scanline
// members' one-time clear.
#include <string>

#include "screen_test.h"

using namespace screen_test;

namespace {

constexpr uint32_t A = 0xFF0000FFu, C = 0xFF00FF00u;

class Scale2x : public ::testing::Test {
protected:
    Tables tables;
    void SetUp() override {
        reset_env();
        tables.install();
    }
    void TearDown() override { reset_env(); }

    // Composes a 32-bit picture given as rows of 'A' and 'C' and returns
    // the output as rows of the same letters ('?' for anything else).
    std::vector<std::string> run(const std::vector<std::string> &pic, KVZScreenFn fn = draw_screen_32to32bits_scale2x) {
        const int W = (int)pic[0].size(), H = (int)pic.size();
        TestSurface scr(W, H, 32), out(2 * W, 2 * H, 32, 8);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) scr.put(x, y, pic[y][x] == 'A' ? A : C);
        device2D.screen = &scr.s;
        buffer = &out.s;
        fn(0);
        std::vector<std::string> rows;
        for (int y = 0; y < 2 * H; ++y) {
            std::string r;
            for (int x = 0; x < 2 * W; ++x) {
                uint32_t v = out.get(x, y);
                r += v == A ? 'A' : v == C ? 'C' : '?';
            }
            rows.push_back(r);
        }
        for (int y = 0; y < 2 * H; ++y)
            for (int i = 0; i < 8; ++i) EXPECT_EQ(out.at(2 * W, y)[i], 0) << "pitch padding written";
        return rows;
    }
};

TEST_F(Scale2x, KnownPictures) {
    struct Case {
        const char *what;
        std::vector<std::string> in, out;
    } const cases[] = {
        {"one colour", {"CCC", "CCC"}, {"CCCCCC", "CCCCCC", "CCCCCC", "CCCCCC"}},
        {"lone pixel", {"CCC", "CAC", "CCC"}, {"CCCCCC", "CCCCCC", "CCAACC", "CCAACC", "CCCCCC", "CCCCCC"}},
        {"square",
         {"CCCC", "CAAC", "CAAC", "CCCC"},
         {"CCCCCCCC", "CCCCCCCC", "CCCAACCC", "CCAAAACC", "CCAAAACC", "CCCAACCC", "CCCCCCCC", "CCCCCCCC"}},
        {"corner pixel", {"ACC", "CCC", "CCC"}, {"AACCCC", "ACCCCC", "CCCCCC", "CCCCCC", "CCCCCC", "CCCCCC"}},
        {"diagonal",
         {"CCCCCC", "CACCCC", "CCACCC", "CCCACC", "CCCCAC", "CCCCCC"},
         {"CCCCCCCCCCCC", "CCCCCCCCCCCC", "CCAACCCCCCCC", "CCAAACCCCCCC", "CCCAAACCCCCC", "CCCCAAACCCCC",
          "CCCCCAAACCCC", "CCCCCCAAACCC", "CCCCCCCAAACC", "CCCCCCCCAACC", "CCCCCCCCCCCC", "CCCCCCCCCCCC"}},
        {"one pixel wide", {"A", "C", "A"}, {"AA", "AA", "CC", "CC", "AA", "AA"}},
        {"one row high", {"ACCA"}, {"AACCCCAA", "AACCCCAA"}},
        {"one pixel", {"A"}, {"AA", "AA"}},
    };
    for (const Case &c : cases) EXPECT_EQ(run(c.in), c.out) << c.what;
}

// Equal colours under different palette indices, and 32-bit pixels that
// differ only in alpha, compare as different.
TEST_F(Scale2x, ComparesSourceValuesNotColours) {
    tables.t8to32[1] = tables.t8to32[2] = 0x00ABCDEFu;
    tables.t8to32[9] = 0x00111111u;
    // E = 9 at (1, 1); above it index 1, left of it index 2 (same colour),
    // right and below equal to E.
    TestSurface scr(3, 3, 8), out(6, 6, 32);
    const uint8_t pic[3][3] = {{9, 1, 9}, {2, 9, 9}, {9, 9, 9}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) scr.put(x, y, pic[y][x]);
    device2D.screen = &scr.s;
    buffer = &out.s;
    draw_screen_8to32bits_scale2x(0);
    EXPECT_EQ(out.get(2, 2), 0x00111111u);  // E0 of (1, 1) keeps E
    scr.put(0, 1, 1);  // now D == B: the corner takes it
    draw_screen_8to32bits_scale2x(0);
    EXPECT_EQ(out.get(2, 2), 0x00ABCDEFu);

    TestSurface s32(3, 3, 32), o32(6, 6, 32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) s32.put(x, y, 0xFF000000u);
    s32.put(1, 0, 0x00123456u);
    s32.put(0, 1, 0x01123456u);
    device2D.screen = &s32.s;
    buffer = &o32.s;
    draw_screen_32to32bits_scale2x(0);
    EXPECT_EQ(o32.get(2, 2), 0xFF000000u);
}

// Scale2x composes the whole screen on every call, dump 0 and no zones
// included; the scanline members clear the whole buffer (padding too) only
// on their first call after another routine.
TEST_F(Scale2x, WholeEveryCallAndOneTimeClear) {
    TestSurface scr(3, 2, 32), out(6, 4, 32, 8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) scr.put(x, y, A);
    device2D.screen = &scr.s;
    buffer = &out.s;
    filter_status = 10;
    out.fill_bytes(0x11);
    draw_screen_32to32bits_scale2x(0);
    EXPECT_EQ(out.get(5, 3), A);
    EXPECT_EQ(out.at(6, 3)[0], 0x11);
    EXPECT_EQ(filter_status, 10);

    out.fill_bytes(0x11);
    draw_screen_32to32bits_scale2x_scanline1x(0);
    EXPECT_EQ(filter_status, 14);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) EXPECT_EQ(out.get(x, y), y % 2 ? 0u : A);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(out.at(6, y)[i], 0);
    }
    // A second call writes the even rows only.
    for (int x = 0; x < 6; ++x) out.put(x, 1, 0x12345678u);
    draw_screen_32to32bits_scale2x_scanline1x(0);
    EXPECT_EQ(out.get(0, 1), 0x12345678u);
}

}  // namespace
