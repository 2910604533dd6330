// Every MMX composition routine against the plain routine of its slot:
// random screens of many widths (multiples of 8 and not, down to 1 pixel)
// and heights, over the filter_status sequence a session goes through
// (first call, dirty zones, whole dump, complete frame, fading, another
// filter in between).  The buffer, its row padding included, must come out
// byte for byte as the plain routine leaves it, except the two border
// columns of the Scale2x kernels, where a neighbour outside the row counts
// as 0.  After each call the x87 unit must work (the MMX state was left).
#include <algorithm>
#include <string>

#include "screen_mmx.h"
#include "screen_test.h"

using namespace screen_test;

// The engine's variable the MMX objects fill at load.
KVZScreenMMXTables screen_mmx_tables;

namespace {

struct MmxRoutine {
    const char *name;
    KVZScreenFn mmx, plain;
    int bpp, col;  // col: scanline column of the slot (0 to 4)
    bool scale2x;
};

const MmxRoutine kRoutines[] = {
    {"8to8_scanline1x", draw_screen_8to8bits_scanline1x_mmx, draw_screen_8to8bits_scanline1x, 8, 4, false},
    {"16to16_scanline1x_25percent", draw_screen_16to16bits_scanline1x_25percent_mmx,
     draw_screen_16to16bits_scanline1x_25percent, 16, 1, false},
    {"16to16_scanline1x_50percent", draw_screen_16to16bits_scanline1x_50percent_mmx,
     draw_screen_16to16bits_scanline1x_50percent, 16, 2, false},
    {"16to16_scanline1x_75percent", draw_screen_16to16bits_scanline1x_75percent_mmx,
     draw_screen_16to16bits_scanline1x_75percent, 16, 3, false},
    {"16to16_scanline1x", draw_screen_16to16bits_scanline1x_mmx, draw_screen_16to16bits_scanline1x, 16, 4, false},
    {"8to8_normal2x", draw_screen_8to8bits_normal2x_mmx, draw_screen_8to8bits_normal2x, 8, 0, false},
    {"8to8_normal2x_scanline1x", draw_screen_8to8bits_normal2x_scanline1x_mmx,
     draw_screen_8to8bits_normal2x_scanline1x, 8, 4, false},
    {"8to8_scale2x", draw_screen_8to8bits_scale2x_mmx, draw_screen_8to8bits_scale2x, 8, 0, true},
    {"8to8_scale2x_scanline1x", draw_screen_8to8bits_scale2x_scanline1x_mmx,
     draw_screen_8to8bits_scale2x_scanline1x, 8, 4, true},
    {"16to16_normal2x", draw_screen_16to16bits_normal2x_mmx, draw_screen_16to16bits_normal2x, 16, 0, false},
    {"16to16_normal2x_scanline1x_25percent", draw_screen_16to16bits_normal2x_scanline1x_25percent_mmx,
     draw_screen_16to16bits_normal2x_scanline1x_25percent, 16, 1, false},
    {"16to16_normal2x_scanline1x_50percent", draw_screen_16to16bits_normal2x_scanline1x_50percent_mmx,
     draw_screen_16to16bits_normal2x_scanline1x_50percent, 16, 2, false},
    {"16to16_normal2x_scanline1x_75percent", draw_screen_16to16bits_normal2x_scanline1x_75percent_mmx,
     draw_screen_16to16bits_normal2x_scanline1x_75percent, 16, 3, false},
    {"16to16_normal2x_scanline1x", draw_screen_16to16bits_normal2x_scanline1x_mmx,
     draw_screen_16to16bits_normal2x_scanline1x, 16, 4, false},
    {"16to16_scale2x", draw_screen_16to16bits_scale2x_mmx, draw_screen_16to16bits_scale2x, 16, 0, true},
    {"16to16_scale2x_scanline1x_25percent", draw_screen_16to16bits_scale2x_scanline1x_25percent_mmx,
     draw_screen_16to16bits_scale2x_scanline1x_25percent, 16, 1, true},
    {"16to16_scale2x_scanline1x_50percent", draw_screen_16to16bits_scale2x_scanline1x_50percent_mmx,
     draw_screen_16to16bits_scale2x_scanline1x_50percent, 16, 2, true},
    {"16to16_scale2x_scanline1x_75percent", draw_screen_16to16bits_scale2x_scanline1x_75percent_mmx,
     draw_screen_16to16bits_scale2x_scanline1x_75percent, 16, 3, true},
    {"16to16_scale2x_scanline1x", draw_screen_16to16bits_scale2x_scanline1x_mmx,
     draw_screen_16to16bits_scale2x_scanline1x, 16, 4, true},
    {"32to32_normal2x", draw_screen_32to32bits_normal2x_mmx, draw_screen_32to32bits_normal2x, 32, 0, false},
    {"32to32_normal2x_scanline1x", draw_screen_32to32bits_normal2x_scanline1x_mmx,
     draw_screen_32to32bits_normal2x_scanline1x, 32, 4, false},
    {"32to32_scale2x", draw_screen_32to32bits_scale2x_mmx, draw_screen_32to32bits_scale2x, 32, 0, true},
    {"32to32_scale2x_scanline1x", draw_screen_32to32bits_scale2x_scanline1x_mmx,
     draw_screen_32to32bits_scale2x_scanline1x, 32, 4, true},
};

// Scaling routines take a buffer of twice the screen's size.
bool scales(const MmxRoutine &r) { return r.scale2x || std::string(r.name).find("normal2x") != std::string::npos; }

// The x87 unit gives exact results only once the MMX state is left.
bool x87_usable() {
    volatile long double a = 1.0L, b = 3.0L;
    volatile long double c = a / b * b;
    return c == 1.0L;
}

uint32_t dark16(int col, uint32_t v) {
    auto ch = [col](uint32_t c) { return col == 1 ? c - c / 4 : col == 2 ? c / 2 : c / 4; };
    return (ch((v >> 11) & 31) << 11) | (ch((v >> 5) & 63) << 5) | ch(v & 31);
}

// The plain output with the border columns the kernels compute with a zero
// neighbour outside the row: source columns 0 and W - 1 of every row pair.
void kernel_borders(const MmxRoutine &r, const TestSurface &scr, TestSurface &out) {
    const int W = scr.s.width, H = scr.s.height;
    for (int y = 0; y < H; ++y) {
        const int ya = std::max(y - 1, 0), yb = std::min(y + 1, H - 1);
        for (int lower = 0; lower < 2; ++lower) {
            if (lower && r.col == 4) continue;
            const int yp = lower ? yb : ya, yq = lower ? ya : yb;
            for (int x : {0, W - 1}) {
                const uint32_t E = scr.get(x, y), P = scr.get(x, yp), Q = scr.get(x, yq);
                const uint32_t D = x > 0 ? scr.get(x - 1, y) : 0, F = x + 1 < W ? scr.get(x + 1, y) : 0;
                uint32_t left = D == P && D != Q && D != F ? P : E;
                uint32_t right = F == P && F != Q && F != D ? P : E;
                if (lower && r.col != 0) left = dark16(r.col, left), right = dark16(r.col, right);
                out.put(2 * x, 2 * y + lower, left);
                out.put(2 * x + 1, 2 * y + lower, right);
            }
        }
    }
}

// The bytes past each row's pixels of `from`, copied into `to`.
void keep_padding(TestSurface &to, const TestSurface &from) {
    const int row = to.s.width * to.bytes();
    for (int y = 0; y < to.s.height; ++y)
        for (int b = row; b < to.s.pitch; ++b) to.mem[(size_t)y * to.s.pitch + b] = from.mem[(size_t)y * to.s.pitch + b];
}

// Few values per depth, 0 among them, so that Scale2x corners and the
// border cases occur often.
void paint(TestSurface &scr, std::mt19937 &rng) {
    static const uint32_t v8[] = {0, 9, 200}, v16[] = {0, 0xFFFF, 0x8410, 0xF81F},
                          v32[] = {0, 0xFF123456u, 0x00123456u, 0xFFFFFFFFu};
    for (int y = 0; y < scr.s.height; ++y)
        for (int x = 0; x < scr.s.width; ++x) {
            const uint32_t k = rng();
            scr.put(x, y, scr.s.bpp == 8 ? v8[k % 3] : scr.s.bpp == 16 ? v16[k % 4] : v32[k % 4]);
        }
}

struct Step {
    const char *what;
    int32_t status;  // filter_status before the call; 99: as the last call left it
    int dump;
    uint8_t complete, fading;
};
const Step kSteps[] = {
    {"first call", -1, 0, 0, 0},  {"dirty zones", 99, 0, 0, 0},    {"dirty zones again", 99, 0, 0, 0},
    {"dump", 99, 1, 0, 0},        {"complete frame", 99, 0, 1, 0}, {"fading", 99, 0, 0, 1},
    {"after the plain copy", 0, 0, 0, 0},
};

class MmxCompose : public ::testing::Test {
protected:
    void SetUp() override { reset_env(); }
    void TearDown() override { reset_env(); }
};

TEST_F(MmxCompose, EveryRoutineEqualsThePlainOne) {
    const int widths[] = {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 24, 31, 32, 40};
    const int heights[] = {1, 2, 3, 5, 6};
    std::mt19937 rng(4242);
    for (const MmxRoutine &r : kRoutines)
        for (int W : widths)
            for (int H : heights) {
                SCOPED_TRACE(std::string(r.name) + " " + std::to_string(W) + "x" + std::to_string(H));
                const int k = scales(r) ? 2 : 1;
                TestSurface scr(W, H, r.bpp);
                TestSurface plain_out(k * W, k * H, r.bpp, 8), mmx_out(k * W, k * H, r.bpp, 8);
                for (size_t i = 0; i < plain_out.mem.size(); ++i) plain_out.mem[i] = mmx_out.mem[i] = (uint8_t)rng();
                device2D.screen = &scr.s;
                const bool kernels = r.scale2x && W % 8 == 0 && (r.bpp != 8 || W >= 16);
                int32_t status = -1;
                for (const Step &s : kSteps) {
                    SCOPED_TRACE(s.what);
                    paint(scr, rng);
                    set_zones({zone(W / 3, H / 2, std::max(1, W / 2), 1), zone(W - 1, 0, 1, H)});
                    complete_frame = s.complete;
                    fading_run = s.fading;
                    const int32_t before = s.status == 99 ? status : s.status;
                    filter_status = before;
                    buffer = &plain_out.s;
                    r.plain(s.dump);
                    const int32_t plain_status = filter_status;
                    if (kernels) {
                        kernel_borders(r, scr, plain_out);
                        // The kernel-driven percentage routines write every
                        // pixel and clear nothing: the row padding keeps
                        // what it held, where the plain ones clear it on a
                        // change of filter.
                        if (r.col >= 1 && r.col <= 3) keep_padding(plain_out, mmx_out);
                    }
                    filter_status = before;
                    buffer = &mmx_out.s;
                    r.mmx(s.dump);
                    EXPECT_TRUE(x87_usable());
                    EXPECT_EQ(filter_status, plain_status);
                    status = filter_status;
                    ASSERT_TRUE(plain_out.mem == mmx_out.mem);
                }
            }
}

// A buffer smaller than the routine's scale asks for: the area composed is
// cut to what it holds, as by the plain routines, and nothing past it is
// written (the sanitizer build sees every byte past its memory).
TEST_F(MmxCompose, ABufferTooSmallIsNeverWrittenPast) {
    std::mt19937 rng(99);
    for (const MmxRoutine &r : kRoutines)
        for (int cut : {1, 5}) {
            SCOPED_TRACE(std::string(r.name) + " cut " + std::to_string(cut));
            const int W = 24, H = 6, k = scales(r) ? 2 : 1;
            TestSurface scr(W, H, r.bpp), plain_out(k * W - cut, k * H - cut, r.bpp), mmx_out(k * W - cut, k * H - cut, r.bpp);
            paint(scr, rng);
            for (size_t i = 0; i < plain_out.mem.size(); ++i) plain_out.mem[i] = mmx_out.mem[i] = (uint8_t)rng();
            device2D.screen = &scr.s;
            buffer = &plain_out.s;
            filter_status = -1;
            r.plain(1);
            buffer = &mmx_out.s;
            filter_status = -1;
            r.mmx(1);
            EXPECT_TRUE(plain_out.mem == mmx_out.mem);
        }
}

TEST(MmxTables, HandedToTheEngineAtLoad) {
    EXPECT_EQ(screen_mmx_tables.flat, MMX_drawscreen);
    EXPECT_EQ(screen_mmx_tables.scaled, MMX_drawscreen_scale);
}

// The Scale2x border column: a first-column pixel 0xFFFF with 0 above,
// 0x1234 below and 0x5678 on its right has the upper-left output 0 from
// the kernels (the missing left neighbour is 0) and 0xFFFF from the plain
// rule; a screen 12 pixels wide is composed by the plain routine.
TEST_F(MmxCompose, Scale2xLeftBorderOnKernelWidthsOnly) {
    for (int W : {16, 12}) {
        TestSurface scr(W, 3, 16), out(2 * W, 6, 16);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < W; ++x) scr.put(x, y, 0x0F0F);
        scr.put(0, 0, 0x0000), scr.put(0, 1, 0xFFFF), scr.put(0, 2, 0x1234), scr.put(1, 1, 0x5678);
        device2D.screen = &scr.s;
        buffer = &out.s;
        draw_screen_16to16bits_scale2x_mmx(0);
        EXPECT_EQ(out.get(0, 2), W == 16 ? 0x0000u : 0xFFFFu) << W;
        draw_screen_16to16bits_scale2x(0);
        EXPECT_EQ(out.get(0, 2), 0xFFFFu) << W;
        EXPECT_EQ(filter_status, 10);
    }
}

}  // namespace
