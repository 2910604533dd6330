// The engine's routine selection with the screen routines linked in: every
// cell of the three composition tables holds the routine its depth pair,
// scale filter and scanline column name, a filter variant other than 0
// stays on the pair's own routines, and the clear and restore routines
// follow the depth and the screen colour.
#include <gtest/gtest.h>

#include "engine.h"
#include "screen.h"

namespace {

// Checks which screen routine the engine picks, by comparing function pointers and never running a
// routine. A table lists, for each depth pair, the expected routine of every scale and scanline
// column. The fixture points the engine's globals at a surface of its own, and its select helper
// writes one combination into them, runs the selection and returns the pointer chosen. The clear
// and restore pointers are read straight from the globals after such a call.
struct PairRoutines {
    int bpp, buffer_bpp;
    KVZScreenFn plain[5], normal2x[5], scale2x[5], resolution;
};

// Expands to the last four members of PairRoutines, in their order. The 8-bit pairs have a single
// scanline routine per scale, so columns 1 to 4 all expect the same one.
#define P8(P)                                                                                           \
    {draw_screen_##P##bits, draw_screen_##P##bits_scanline1x, draw_screen_##P##bits_scanline1x,          \
     draw_screen_##P##bits_scanline1x, draw_screen_##P##bits_scanline1x},                                \
        {draw_screen_##P##bits_normal2x, draw_screen_##P##bits_normal2x_scanline1x,                      \
         draw_screen_##P##bits_normal2x_scanline1x, draw_screen_##P##bits_normal2x_scanline1x,           \
         draw_screen_##P##bits_normal2x_scanline1x},                                                     \
        {draw_screen_##P##bits_scale2x, draw_screen_##P##bits_scale2x_scanline1x,                        \
         draw_screen_##P##bits_scale2x_scanline1x, draw_screen_##P##bits_scale2x_scanline1x,             \
         draw_screen_##P##bits_scale2x_scanline1x},                                                      \
        draw_screen_resolution_##P##bits
// Here each scanline strength has its own routine: columns 1, 2 and 3 are 25, 50 and 75 percent,
// and column 4 is the plain scanline1x. For 16to32, scale 1 and column 2 expect
// draw_screen_16to32bits_normal2x_scanline1x_50percent.
#define PW(P)                                                                                                     \
    {draw_screen_##P##bits, draw_screen_##P##bits_scanline1x_25percent, draw_screen_##P##bits_scanline1x_50percent, \
     draw_screen_##P##bits_scanline1x_75percent, draw_screen_##P##bits_scanline1x},                                \
        {draw_screen_##P##bits_normal2x, draw_screen_##P##bits_normal2x_scanline1x_25percent,                      \
         draw_screen_##P##bits_normal2x_scanline1x_50percent, draw_screen_##P##bits_normal2x_scanline1x_75percent, \
         draw_screen_##P##bits_normal2x_scanline1x},                                                               \
        {draw_screen_##P##bits_scale2x, draw_screen_##P##bits_scale2x_scanline1x_25percent,                        \
         draw_screen_##P##bits_scale2x_scanline1x_50percent, draw_screen_##P##bits_scale2x_scanline1x_75percent,   \
         draw_screen_##P##bits_scale2x_scanline1x},                                                                \
        draw_screen_resolution_##P##bits

const PairRoutines kPairs[6] = {
    {8, 8, P8(8to8)},       {8, 16, P8(8to16)},     {8, 32, P8(8to32)},
    {16, 16, PW(16to16)},   {16, 32, PW(16to32)},   {32, 32, PW(32to32)},
};

class Selection : public ::testing::Test {
protected:
    // Only its bpp is ever filled in; no pixels are needed because nothing is drawn.
    __KVZSurface2D__ out{};
    __KVZSurface2D__ *saved_buffer = nullptr;
    __KVZMode2D__ saved_mode{};
    void SetUp() override {
        saved_buffer = buffer;
        saved_mode = mode;
        buffer = &out;
    }
    void TearDown() override {
        // The surface dies with the fixture, so the global must stop pointing at it here.
        buffer = saved_buffer;
        mode = saved_mode;
        filter_scale = filter_scanline_percent = filter_fx = 0;
        virtual_resolution = 0;
        screen_color = 0;
    }
    // Leaves screen_color alone: a caller that needs a colour sets it before the call.
    KVZScreenFn select(int bpp, int buffer_bpp, int scale, int col, int fx, int vr) {
        mode.bpp = bpp;
        out.bpp = buffer_bpp;
        filter_scale = scale;
        filter_scanline_percent = col;
        filter_fx = fx;
        virtual_resolution = (uint8_t)vr;
        // Cleared so that a pointer left by the previous combination cannot pass for a fresh
        // choice.
        draw_screen = nullptr;
        set_screen_routines();
        return draw_screen;
    }
};

TEST_F(Selection, EveryCellHoldsItsRoutine) {
    for (const PairRoutines &p : kPairs)
        for (int col = 0; col <= 4; ++col) {
            // A failure is labelled with its pair and column, such as "8to16 col 3".
            SCOPED_TRACE(std::to_string(p.bpp) + "to" + std::to_string(p.buffer_bpp) + " col " + std::to_string(col));
            EXPECT_EQ(select(p.bpp, p.buffer_bpp, 0, col, 0, 0), p.plain[col]);
            EXPECT_EQ(select(p.bpp, p.buffer_bpp, 1, col, 0, 0), p.normal2x[col]);
            EXPECT_EQ(select(p.bpp, p.buffer_bpp, 2, col, 0, 0), p.scale2x[col]);
            // A virtual resolution overrides both filters: one routine is expected whatever the
            // scale and column.
            for (int scale = 0; scale <= 2; ++scale)
                EXPECT_EQ(select(p.bpp, p.buffer_bpp, scale, col, 0, 1), p.resolution);
            // Variants other than 0 have no routines of their own: they
            // keep the pair's routine and never reach past the tables.
            for (int fx = 1; fx <= 15; ++fx) {
                EXPECT_EQ(select(p.bpp, p.buffer_bpp, 0, col, fx, 0), p.plain[col]);
                EXPECT_EQ(select(p.bpp, p.buffer_bpp, 2, col, fx, 0), p.scale2x[col]);
            }
        }
}

// Each depth appears with a zero and a nonzero colour: the clear routine must change between the
// two, while the restore routine depends on depth alone.
TEST_F(Selection, ClearAndRestoreFollowDepthAndColour) {
    struct Case {
        int bpp;
        uint32_t colour;
        KVZScreenFn clear, ground;
    } const cases[] = {
        {8, 0, clear_screen_8bits, draw_ground_8bits},        {8, 3, clear_screen_color_8bits, draw_ground_8bits},
        {16, 0, clear_screen_16bits, draw_ground_16bits},     {16, 0xF800, clear_screen_color_16bits, draw_ground_16bits},
        {32, 0, clear_screen_32bits, draw_ground_32bits},     {32, 1, clear_screen_color_32bits, draw_ground_32bits},
    };
    for (const Case &c : cases) {
        screen_color = c.colour;
        select(c.bpp, c.bpp, 0, 0, 0, 0);
        // The colour prints in decimal, so 0xF800 shows as 63488.
        EXPECT_EQ(clear_screen, c.clear) << c.bpp << " " << c.colour;
        EXPECT_EQ(draw_ground, c.ground) << c.bpp;
    }
}

}  // namespace
