// Virtual-resolution composition: the screen mapped into the window
// through the column and row maps, letterbox entries (-1) left alone, and
// no composition from maps that do not fit the buffer or the screen.
#include "screen_test.h"

using namespace screen_test;

namespace {

// One composition routine with the depths of its source screen (sbpp) and destination buffer
// (dbpp). A test needs both to size the surfaces and to pick the expected conversion.
struct Pair {
    KVZScreenFn fn;
    int sbpp, dbpp;
};
const Pair kPairs[] = {
    {draw_screen_resolution_8to8bits, 8, 8},     {draw_screen_resolution_8to16bits, 8, 16},
    {draw_screen_resolution_8to32bits, 8, 32},   {draw_screen_resolution_16to16bits, 16, 16},
    {draw_screen_resolution_16to32bits, 16, 32}, {draw_screen_resolution_32to32bits, 32, 32},
};

// Expected buffer pixel for a source pixel p. p comes from TestSurface::get, which zero-extends,
// so it stays inside the 256- or 65536-entry table; equal depths pass through unchanged.
uint32_t conv(int sbpp, int dbpp, uint32_t p) {
    if (sbpp == 8 && dbpp == 16) return table_color8to16[p];
    if (sbpp == 8 && dbpp == 32) return table_color8to32[p];
    if (sbpp == 16 && dbpp == 32) return table_color16to32[p];
    return p;
}

class VirtualResolution : public ::testing::Test {
protected:
    Tables tables;
    std::vector<int32_t> cols, rows;
    void SetUp() override {
        reset_env();
        tables.install();
    }
    void TearDown() override { reset_env(); }
    // Takes over both maps and points the engine globals at them. The globals borrow the fixture's
    // vectors, so the pointers are taken after the moves, and changing a map means calling this
    // again. Column entries are x positions; row entries are pixel offsets of a row's start, y *
    // width.
    void maps(std::vector<int32_t> c, std::vector<int32_t> r) {
        cols = std::move(c);
        rows = std::move(r);
        virtual_buffer_w = cols.data();
        virtual_buffer_h = rows.data();
        virtual_buffer_w_count = virtual_resolution_w = (int32_t)cols.size();
        virtual_buffer_h_count = virtual_resolution_h = (int32_t)rows.size();
    }
};

// The multiplier is odd, so distinct y * 64 + x + 1 give distinct products, even in the low 8 bits
// for the small screens used here. A pixel fetched from the wrong place therefore shows.
void paint(TestSurface &s) {
    for (int y = 0; y < s.s.height; ++y)
        for (int x = 0; x < s.s.width; ++x) s.put(x, y, (uint32_t)(0x9E3779B9u * (uint32_t)(y * 64 + x + 1)));
}

TEST_F(VirtualResolution, MapsEveryPairWithLetterbox) {
    const int W = 4, H = 3;
    // A stretched picture (every entry valid: each pixel a 2 x 2 block) and
    // a letterboxed one with bars of -1 on every side.
    const std::vector<int32_t> stretch_c = {0, 0, 1, 1, 2, 2, 3, 3}, stretch_r = {0, 0, W, W, 2 * W, 2 * W};
    const std::vector<int32_t> box_c = {-1, -1, 0, 1, 1, 2, 3, -1, -1}, box_r = {-1, 0, 0, W, 2 * W, -1, -1};
    for (const Pair &p : kPairs) {
        for (int shape = 0; shape < 2; ++shape) {
            maps(shape ? box_c : stretch_c, shape ? box_r : stretch_r);
            TestSurface scr(W, H, p.sbpp), out((int)cols.size(), (int)rows.size(), p.dbpp, 8);
            paint(scr);
            out.fill_bytes(0x5C);
            // The copy has its own mem, which put and get use, but its s.data still points at out.
            // Only out.s goes to the routine.
            TestSurface want = out;
            // With the boxed maps, output (4, 3) has column entry 1 and row entry 4, so it expects
            // screen pixel (4 / 4 = 1 down, 1 across). Positions with a -1 keep 0x5C.
            for (size_t j = 0; j < rows.size(); ++j)
                for (size_t i = 0; i < cols.size(); ++i)
                    if (rows[j] != -1 && cols[i] != -1)
                        want.put((int)i, (int)j, conv(p.sbpp, p.dbpp, scr.get(cols[i], rows[j] / W)));
            device2D.screen = &scr.s;
            buffer = &out.s;
            filter_status = 7;
            p.fn(0);
            // Compares whole memory, so the 8 padding bytes of each row must keep 0x5C too.
            EXPECT_TRUE(out.mem == want.mem) << p.sbpp << "to" << p.dbpp << " shape " << shape;
            EXPECT_EQ(filter_status, 7);
        }
    }
}

// Maps that are missing, sized for another buffer, or pointing outside the
// screen compose nothing.
TEST_F(VirtualResolution, ComposesOnlyFromMapsThatFit) {
    const int W = 4, H = 3;
    TestSurface scr(W, H, 32), out(6, 4, 32);
    paint(scr);
    device2D.screen = &scr.s;
    buffer = &out.s;
    out.fill_bytes(0x5C);
    const std::vector<uint8_t> before = out.mem;
    draw_screen_resolution_32to32bits(1);  // no maps
    EXPECT_TRUE(out.mem == before);

    // Each case breaks one rule while its other map fits the 6 x 4 buffer. For example, row entry
    // 3 * W = 12 is one row past a screen of 3 rows.
    struct Case {
        const char *what;
        std::vector<int32_t> c, r;
    } const cases[] = {
        {"column map too short", {0, 1, 2, 3, 3}, {0, 0, W, 2 * W}},
        {"row map too long", {0, 1, 1, 2, 3, 3}, {0, 0, W, W, 2 * W}},
        {"column past the screen", {0, 1, 2, 3, 4, -1}, {0, 0, W, 2 * W}},
        {"row past the screen", {0, 1, 1, 2, 3, 3}, {0, W, 2 * W, 3 * W}},
        {"negative column", {0, -2, 1, 2, 3, 3}, {0, 0, W, 2 * W}},
        {"row off a row start", {0, 1, 1, 2, 3, 3}, {0, 1, W, 2 * W}},
    };
    for (const Case &c : cases) {
        maps(c.c, c.r);
        draw_screen_resolution_32to32bits(1);
        // Valid entries in the same maps must write nothing either: a bad map rejects the whole
        // composition, not single pixels.
        EXPECT_TRUE(out.mem == before) << c.what;
    }
    // A map that fits composes.
    maps({0, 1, 1, 2, 3, 3}, {0, 0, W, 2 * W});
    // Same surfaces as the refused cases, so those refusals came from the maps. Output (5, 3) has
    // entries 3 and 8, which is screen pixel (3, 8 / 4 = 2).
    draw_screen_resolution_32to32bits(1);
    EXPECT_EQ(out.get(5, 3), scr.get(3, 2));
}

}  // namespace
