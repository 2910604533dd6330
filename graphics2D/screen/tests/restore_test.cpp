// Clearing and background restore, whole and by the previous frame's dirty
// zones; the pixel-run fills; colour replacement.
#include <string>

#include "screen_test.h"

using namespace screen_test;

namespace {

// The routines work on globals that point at surfaces local to each test, so the state is reset on
// both sides and no pointer carries over into the next test.
class Restore : public ::testing::Test {
protected:
    void SetUp() override { reset_env(); }
    void TearDown() override { reset_env(); }
};

// What a restored pixel becomes: 0, the low bits of screen_color, or the ground's pixel at the
// same place.
enum Kind { kZero, kColour, kGround };
struct Routine {
    const char *name;
    void (*fn)(int);
    int bpp;
    Kind kind;
};
const Routine kRoutines[] = {
    {"clear_screen_8bits", clear_screen_8bits, 8, kZero},
    {"clear_screen_16bits", clear_screen_16bits, 16, kZero},
    {"clear_screen_32bits", clear_screen_32bits, 32, kZero},
    {"clear_screen_color_8bits", clear_screen_color_8bits, 8, kColour},
    {"clear_screen_color_16bits", clear_screen_color_16bits, 16, kColour},
    {"clear_screen_color_32bits", clear_screen_color_32bits, 32, kColour},
    {"draw_ground_8bits", draw_ground_8bits, 8, kGround},
    {"draw_ground_16bits", draw_ground_16bits, 16, kGround},
    {"draw_ground_32bits", draw_ground_32bits, 32, kGround},
};

TEST_F(Restore, WholeOrByClippedZones) {
    const int W = 11, H = 7;
    // On the 11 x 7 screen these are a zone fully inside, one cut at the left and bottom (columns
    // 0 to 1, rows 5 to 6), one cut at the top and right (columns 9 to 10, row 0), one wholly
    // outside, and a single pixel.
    const std::vector<KVZFrameZone> zones = {zone(2, 1, 3, 2), zone(-3, 5, 5, 4), zone(9, -2, 6, 3),
                                             zone(20, 20, 2, 2), zone(6, 4, 1, 1)};
    // Restore 1, a complete frame or a fading run each force the whole screen although zones are
    // set. The second call restores the zones alone, and the last, with none of these, must change
    // nothing.
    struct Call {
        int restore;
        bool complete, fading, with_zones;
    } const calls[] = {
        {1, false, false, true}, {0, false, false, true}, {0, true, false, true},
        {0, false, true, true},  {0, false, false, false},
    };
    for (const Routine &r : kRoutines) {
        for (const Call &c : calls) {
            SCOPED_TRACE(std::string(r.name) + " restore " + std::to_string(c.restore) + " complete " +
                         std::to_string(c.complete) + " fading " + std::to_string(c.fading));
            TestSurface scr(W, H, r.bpp), gnd(W, H, r.bpp);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    scr.put(x, y, 0xDEADBEEFu + (uint32_t)(y * W + x));
                    gnd.put(x, y, 0x80C0FFEEu ^ (uint32_t)(y * 977 + x * 31));
                }
            device2D.screen = &scr.s;
            device2D.ground = &gnd.s;
            screen_color = 0xAB12F801u;  // only its low bits reach 8 and 16 bits
            complete_frame = c.complete;
            fading_run = c.fading;
            set_zones(c.with_zones ? zones : std::vector<KVZFrameZone>{});
            // Taken before the routine runs, so pixels outside the restored area are expected to
            // keep their old values.
            TestSurface want = scr;
            auto expect_at = [&](int x, int y) -> uint32_t {
                // 32 bits is handled apart because shifting a 32-bit value by 32 is undefined. The
                // mask leaves 0x01 of screen_color at 8 bits and 0xF801 at 16.
                uint32_t mask = r.bpp == 32 ? 0xFFFFFFFFu : (1u << r.bpp) - 1;
                return r.kind == kZero ? 0 : r.kind == kColour ? screen_color & mask : gnd.get(x, y);
            };
            const bool whole = c.restore == 1 || c.complete || c.fading;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    bool in = whole;
                    // The zones are tested unclipped, but x and y visit only screen pixels, so the
                    // result is the clipped area. Zone (-3, 5, 5, 4) spans x from -3 to 1 and
                    // contributes columns 0 and 1.
                    if (c.with_zones)
                        for (const auto &z : zones)
                            in |= x >= z.x0 && x < z.x0 + z.w && y >= z.y0 && y < z.y0 + z.h;
                    if (in) want.put(x, y, expect_at(x, y));
                }
            r.fn(c.restore);
            EXPECT_TRUE(scr.mem == want.mem);
        }
    }
}

// A screen of another depth than the routine's, or a ground that does not
// match the screen, is left alone.
TEST_F(Restore, LeavesMismatchedSurfacesAlone) {
    // One ground is a row short at the right depth, the other has the right size at 8 bits, so
    // size and depth are each checked alone.
    TestSurface scr(5, 4, 16), gnd(5, 3, 16), gnd8(5, 4, 8);
    scr.fill_bytes(0x42);
    gnd.fill_bytes(0x99);
    gnd8.fill_bytes(0x99);
    const std::vector<uint8_t> before = scr.mem;
    device2D.screen = &scr.s;
    screen_color = 7;
    // Restore 1 asks for the whole screen, so an unchanged screen here means the depth check
    // stopped the routine and not an empty zone list.
    clear_screen_color_32bits(1);
    clear_screen_8bits(1);
    device2D.ground = &gnd.s;
    draw_ground_16bits(1);
    device2D.ground = &gnd8.s;
    draw_ground_16bits(1);
    // A missing ground must be handled like a mismatched one, without being read.
    device2D.ground = nullptr;
    draw_ground_16bits(1);
    EXPECT_TRUE(scr.mem == before);
}

// Screen colour 0 and 0xF800 in 16 bits, as the engine's selector uses them.
TEST_F(Restore, ClearToZeroAndToColour) {
    TestSurface scr(3, 2, 16);
    scr.fill_bytes(0x55);
    device2D.screen = &scr.s;
    clear_screen_16bits(1);
    EXPECT_EQ(scr.get(2, 1), 0u);
    screen_color = 0xF800;
    clear_screen_color_16bits(1);
    EXPECT_EQ(scr.get(0, 0), 0xF800u);
    EXPECT_EQ(scr.get(2, 1), 0xF800u);
}

TEST(Fills, RunLengthsAndValues) {
    // count is in pixels, not bytes, and value is wider than the pixel on purpose: only its low
    // bits are stored, so 0x1F7 becomes 0xF7 in 8 bits. Zero and negative counts must write
    // nothing.
    struct Case {
        void (*fn)(void *, uint32_t, int32_t);
        int bytes;
        uint32_t value, want;
        int count;
    } const cases[] = {
        {memset8, 1, 0x1F7, 0xF7, 13},       {memset8, 1, 0xAB, 0xAB, 0},
        {memset16, 2, 0x1F3E5, 0xF3E5, 13},  {memset16, 2, 0xFFFF, 0xFFFF, 7},
        {memset32, 4, 0xAA123456, 0xAA123456, 17}, {memset32, 4, 1, 1, 0},
        {memset32, 4, 5, 5, -3},
    };
    for (const Case &c : cases) {
        const int guard = 4;
        // Four guard pixels of 0xCC bytes stand on each side of the run. The count is clamped at 0
        // for the size, so a count of -3 still gets its 8 guard pixels.
        std::vector<uint8_t> mem((size_t)(std::max(c.count, 0) + 2 * guard) * c.bytes, 0xCC);
        c.fn(mem.data() + guard * c.bytes, c.value, c.count);
        for (int i = 0; i < (int)mem.size() / c.bytes; ++i) {
            // memcpy fills only the low bytes of v on a little-endian machine, so v must start at
            // 0 for narrow pixels to compare correctly.
            uint32_t v = 0;
            memcpy(&v, mem.data() + (size_t)i * c.bytes, c.bytes);
            // For count -3 this asks for i >= 4 and i < 1, which no pixel meets, so all of them
            // must still hold the guard value.
            const bool inside = i >= guard && i < guard + c.count;
            const uint32_t cc = c.bytes == 4 ? 0xCCCCCCCCu : c.bytes == 2 ? 0xCCCCu : 0xCCu;
            EXPECT_EQ(v, inside ? c.want : cc) << "bytes " << c.bytes << " count " << c.count << " at " << i;
        }
    }
}

TEST(Fills, AlphaKeepingFillKeepsEachPixelsTopByte) {
    std::vector<uint32_t> px = {0x80000000u, 0x00FFFFFFu, 0xFF123456u, 0x01010101u, 0x7F000000u,
                                0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u, 0xCCCCCCCCu};
    // The fill value's own top byte, 0xAA, must not appear: 0x80000000 becomes 0x805B6C7D. The
    // count stops one short of the vector, and the tenth pixel shows an overrun.
    memset32_alphachn_unchanged(px.data(), 0xAA5B6C7Du, 9);
    const uint32_t tops[] = {0x80, 0x00, 0xFF, 0x01, 0x7F, 0x11, 0x22, 0x33, 0x44};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(px[i], (tops[i] << 24) | 0x5B6C7Du) << i;
    EXPECT_EQ(px[9], 0xCCCCCCCCu);
}

TEST(ColourReplacement, EveryDepth) {
    // from is compared at full width while to is cut to the pixel's depth. So 0x11F must not match
    // a stored 0x1F, yet 0x1234 is written as 0x34.
    struct Case {
        void (*fn)(__KVZSurface2D__ *, uint32_t, uint32_t);
        int bpp;
        uint32_t from, to, to_stored;
        bool matches;
    } const cases[] = {
        {draw_pixels_8to8bits, 8, 0x1F, 0x1234, 0x34, true},
        {draw_pixels_8to8bits, 8, 0x11F, 0x12, 0, false},  // above 255: no pixel holds it
        {draw_pixels_16to16bits, 16, 0x001F, 0xABCDEF, 0xCDEF, true},
        {draw_pixels_16to16bits, 16, 0x1001F, 0x1, 0, false},
        {draw_pixels_32to32bits, 32, 0x8000001F, 0x00FF00FF, 0x00FF00FF, true},
        {draw_pixels_32to32bits, 32, 0x0000001F, 0x1, 0, false},  // alpha differs: no match
    };
    for (const Case &c : cases) {
        TestSurface s(5, 3, c.bpp);  // 15 pixels: one block of 8 and 7 single ones
        const uint32_t hit = c.bpp == 32 ? 0x8000001Fu : 0x1Fu;
        // Hits fall on pixels 0, 3, 6, 9 and 12, so both the block of 8 and the single pixels
        // after it contain matches and non-matches.
        for (int i = 0; i < 15; ++i) s.put(i % 5, i / 5, i % 3 == 0 ? hit : 0x0Eu);
        c.fn(&s.s, c.from, c.to);
        for (int i = 0; i < 15; ++i) {
            const uint32_t was = i % 3 == 0 ? hit : 0x0Eu;
            EXPECT_EQ(s.get(i % 5, i / 5), i % 3 == 0 && c.matches ? c.to_stored : was) << c.bpp << " " << i;
        }
    }
    // A surface of another depth, or none, is left alone.
    TestSurface s16(4, 4, 16);
    s16.fill_bytes(0x1F);
    const std::vector<uint8_t> before = s16.mem;
    // Every byte is 0x1F, so an 8-bit pass over this 16-bit surface would find matches everywhere.
    // Only the depth check keeps the memory unchanged.
    draw_pixels_8to8bits(&s16.s, 0x1F, 0);
    draw_pixels_32to32bits(&s16.s, 0x1F1F, 0);
    draw_pixels_16to16bits(nullptr, 0, 1);
    EXPECT_TRUE(s16.mem == before);
}

}  // namespace
