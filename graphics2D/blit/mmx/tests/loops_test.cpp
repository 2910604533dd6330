// The MMX draw and tile members against the plain loops of their slots:
// widths 1 to 17 (single pixels, the block of four, blocks of eight and
// every mix), every mirror, keyed and unkeyed, sources that wrap in a
// tile; the 16-bit global-alpha members may be one lower per field, never
// more (the additive one is exact), the subtractive fields are one lower
// wherever the plain field is not 0; x87 arithmetic works right after each
// member.
#include <gtest/gtest.h>

#include <string>

#include "blit.h"
#include "blit_env.h"
#include "mmx.h"
#include "mmx_members.h"
#include "mmx_test.h"

using namespace mmxtest;

namespace {

// The arithmetic of the members, field by field (max 31 or 63).
int sub_field(int s, int d, int max) { return s + d > max ? s + d - (max + 1) : 0; }
// The shift divides by max + 1, not max, so two full fields give one below full: 31 * 31 = 961,
// and 961 >> 5 = 30; for green 63 * 63 = 3969, and 3969 >> 6 = 62.
int mul_field(int s, int d, int max) { return (s * d) >> (max == 63 ? 6 : 5); }
// The third parameter stays unnamed because the average needs no limit, but it must be there to
// fit the function type that per_field takes. The half is dropped: 31 and 0 give 15.
int avg_field(int s, int d, int) { return (s + d) >> 1; }
// The product of the two complements uses the same shift as mul_field, so two zero fields give 31
// - (961 >> 5) = 1, not 0. A full source field makes its complement 0 and gives max whatever the
// destination holds.
int screen_field(int s, int d, int max) { return max - (((max - s) * (max - d)) >> (max == 63 ? 6 : 5)); }
int and_field(int s, int d, int) { return s & d; }
// Each model is a per_field instantiation that unpacks the three RGB565 fields, applies the
// operation and, for alpha below 255, mixes the result with the destination field, rounding down.
// The same constant therefore serves the plain and the global-alpha member of an effect.
constexpr PixelModel kSub = per_field<sub_field>, kMul = per_field<mul_field>, kAvg = per_field<avg_field>,
                     kScreen = per_field<screen_field>, kAnd = per_field<and_field>;

// A draw table has three cells per effect, so the index is effect * 3 + column: 0 normal, 1 ghost,
// 2 no key. The column flags must agree with the cell: check_model treats a row without flag 8 as
// keyed and expects the destination to stay under source pixels of 0. Rows with a model pass
// nullptr as the relation, since compare would use a relation in place of the Cmp value. The
// cell's address is stored, so the plain loop is read from the table when the row runs.
const Member kDraws[] = {
    {"draw_8to8_normal_mmx", draw_8to8_normal_mmx, &SOFT_drawloop8[0], 8, 0, Same},
    {"draw_8to8_ghost_mmx", draw_8to8_ghost_mmx, &SOFT_drawloop8[1], 8, 4, Same},
    {"draw_8to8_nokey_mmx", draw_8to8_nokey_mmx, &SOFT_drawloop8[2], 8, 8, Same},
    {"draw_16to16_normal_mmx", draw_16to16_normal_mmx, &SOFT_drawloop16[0], 16, 0, Same},
    {"draw_16to16_normal_alphablend_mmx", draw_16to16_normal_alphablend_mmx, &SOFT_drawloop_alpha16[0], 16, 0, AlphaLower},
    {"draw_16to16_nokey_alphablend_mmx", draw_16to16_nokey_alphablend_mmx, &SOFT_drawloop_alpha16[2], 16, 8, AlphaLower},
    {"draw_32to32_normalnokey_additiveblend_mmx", draw_32to32_normalnokey_additiveblend_mmx, &SOFT_drawloop32[kvzblit::fx::additiveblend * 3], 32, 0, Colour32},
    {"draw_16to16_normalnokey_additiveblend_mmx", draw_16to16_normalnokey_additiveblend_mmx, &SOFT_drawloop16[kvzblit::fx::additiveblend * 3], 16, 0, Same},
    {"draw_16to16_normalnokey_alphaadditiveblend_mmx", draw_16to16_normalnokey_alphaadditiveblend_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::additiveblend * 3], 16, 0, AlphaSame},
    {"draw_16to16_normal_subtractiveblend_mmx", draw_16to16_normal_subtractiveblend_mmx, &SOFT_drawloop16[kvzblit::fx::subtractiveblend * 3], 16, 0, SubLower, nullptr, kSub},
    {"draw_16to16_nokey_subtractiveblend_mmx", draw_16to16_nokey_subtractiveblend_mmx, &SOFT_drawloop16[kvzblit::fx::subtractiveblend * 3 + 2], 16, 8, SubLower, nullptr, kSub},
    {"draw_16to16_normal_alphasubtractiveblend_mmx", draw_16to16_normal_alphasubtractiveblend_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::subtractiveblend * 3], 16, 0, AlphaLower2, nullptr, kSub},
    {"draw_16to16_nokey_alphasubtractiveblend_mmx", draw_16to16_nokey_alphasubtractiveblend_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::subtractiveblend * 3 + 2], 16, 8, AlphaLower2, nullptr, kSub},
    {"draw_16to16_normal_alphamultiplyblend_mmx", draw_16to16_normal_alphamultiplyblend_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::multiplyblend * 3], 16, 0, AlphaLower2, nullptr, kMul},
    {"draw_16to16_nokey_alphamultiplyblend_mmx", draw_16to16_nokey_alphamultiplyblend_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::multiplyblend * 3 + 2], 16, 8, AlphaLower2, nullptr, kMul},
    {"draw_16to16_normal_multiplyblend_mmx", draw_16to16_normal_multiplyblend_mmx, &SOFT_drawloop16[kvzblit::fx::multiplyblend * 3], 16, 0, FieldLower, nullptr, kMul},
    {"draw_16to16_nokey_multiplyblend_mmx", draw_16to16_nokey_multiplyblend_mmx, &SOFT_drawloop16[kvzblit::fx::multiplyblend * 3 + 2], 16, 8, FieldLower, nullptr, kMul},
    {"draw_16to16_normal_alphaaverageblend_mmx", draw_16to16_normal_alphaaverageblend_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::averageblend * 3], 16, 0, AlphaLower, nullptr, kAvg},
    {"draw_16to16_nokey_alphaaverageblend_mmx", draw_16to16_nokey_alphaaverageblend_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::averageblend * 3 + 2], 16, 8, AlphaLower, nullptr, kAvg},
    {"draw_16to16_normal_alphascreenblend_mmx", draw_16to16_normal_alphascreenblend_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::screenblend * 3], 16, 0, AlphaLower, nullptr, kScreen},
    {"draw_16to16_nokey_alphascreenblend_mmx", draw_16to16_nokey_alphascreenblend_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::screenblend * 3 + 2], 16, 8, AlphaLower, nullptr, kScreen},
    {"draw_16to16_normal_andblend_mmx", draw_16to16_normal_andblend_mmx, &SOFT_drawloop16[kvzblit::fx::andblend * 3], 16, 0, Same},
    {"draw_16to16_nokey_andblend_mmx", draw_16to16_nokey_andblend_mmx, &SOFT_drawloop16[kvzblit::fx::andblend * 3 + 2], 16, 8, Same},
    {"draw_16to16_normal_alphaandblend_mmx", draw_16to16_normal_alphaandblend_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::andblend * 3], 16, 0, AlphaLower, nullptr, kAnd},
    {"draw_16to16_nokey_alphaandblend_mmx", draw_16to16_nokey_alphaandblend_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::andblend * 3 + 2], 16, 8, AlphaLower, nullptr, kAnd},
    {"draw_16to16_normalnokey_orblend_mmx", draw_16to16_normalnokey_orblend_mmx, &SOFT_drawloop16[kvzblit::fx::orblend * 3], 16, 0, Same},
    {"draw_16to16_normal_alphaorblend_mmx", draw_16to16_normal_alphaorblend_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::orblend * 3], 16, 0, AlphaLower},
    {"draw_16to16_normalnokey_xorblend_mmx", draw_16to16_normalnokey_xorblend_mmx, &SOFT_drawloop16[kvzblit::fx::xorblend * 3], 16, 0, Same},
    {"draw_16to16_normal_alphaxorblend_mmx", draw_16to16_normal_alphaxorblend_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::xorblend * 3], 16, 0, AlphaLower},
};

// Tile tables have no ghost column, so the index is effect * 2 + column with 0 normal and 1 no
// key. Flag 8 is not handed to set_tile; here it tells check_model that source pixels of 0 are
// written too.
const Member kTiles[] = {
    {"tile_8to8_normal_mmx", tile_8to8_normal_mmx, &SOFT_tileloop8[0], 8, 0, Same},
    {"tile_8to8_nokey_mmx", tile_8to8_nokey_mmx, &SOFT_tileloop8[1], 8, 8, Same},
    {"tile_16to16_nokey_alphablend_mmx", tile_16to16_nokey_alphablend_mmx, &SOFT_tileloop_alpha16[1], 16, 8, AlphaLower},
    {"tile_32to32_normalnokey_additiveblend_mmx", tile_32to32_normalnokey_additiveblend_mmx, &SOFT_tileloop32[kvzblit::fx::additiveblend * 2], 32, 0, Colour32},
    {"tile_16to16_nokey_subtractiveblend_mmx", tile_16to16_nokey_subtractiveblend_mmx, &SOFT_tileloop16[kvzblit::fx::subtractiveblend * 2 + 1], 16, 8, SubLower, nullptr, kSub},
    {"tile_16to16_nokey_alphasubtractiveblend_mmx", tile_16to16_nokey_alphasubtractiveblend_mmx, &SOFT_tileloop_alpha16[kvzblit::fx::subtractiveblend * 2 + 1], 16, 8, AlphaLower2, nullptr, kSub},
    {"tile_16to16_nokey_alphamultiplyblend_mmx", tile_16to16_nokey_alphamultiplyblend_mmx, &SOFT_tileloop_alpha16[kvzblit::fx::multiplyblend * 2 + 1], 16, 8, AlphaLower2, nullptr, kMul},
    {"tile_16to16_nokey_multiplyblend_mmx", tile_16to16_nokey_multiplyblend_mmx, &SOFT_tileloop16[kvzblit::fx::multiplyblend * 2 + 1], 16, 8, FieldLower, nullptr, kMul},
    {"tile_16to16_nokey_averageblend_mmx", tile_16to16_nokey_averageblend_mmx, &SOFT_tileloop16[kvzblit::fx::averageblend * 2 + 1], 16, 8, Same, nullptr, kAvg},
    {"tile_16to16_nokey_alphaaverageblend_mmx", tile_16to16_nokey_alphaaverageblend_mmx, &SOFT_tileloop_alpha16[kvzblit::fx::averageblend * 2 + 1], 16, 8, AlphaLower, nullptr, kAvg},
    {"tile_16to16_nokey_alphascreenblend_mmx", tile_16to16_nokey_alphascreenblend_mmx, &SOFT_tileloop_alpha16[kvzblit::fx::screenblend * 2 + 1], 16, 8, AlphaLower, nullptr, kScreen},
    {"tile_16to16_nokey_alphaandblend_mmx", tile_16to16_nokey_alphaandblend_mmx, &SOFT_tileloop_alpha16[kvzblit::fx::andblend * 2 + 1], 16, 8, AlphaLower, nullptr, kAnd},
};

// For each row run_draw gives the plain loop and the member equal copies of one noisy destination
// and compares the results under the row's Cmp value. Rows with a model are also checked against
// it, which pins the exact pixel where the comparison alone allows a range.
TEST_F(MmxLoops, DrawMembersGiveThePlainLoopsPixels)
{
    for (const Member &m : kDraws) {
        // The pixel type must match the row's depth: the helpers use it to fill the surfaces, to
        // step through them by pixel count and to choose the unkeyed copy loop that builds the
        // source map.
        if (m.bpp == 8) run_draw<uint8_t>(m);
        else if (m.bpp == 16) run_draw<uint16_t>(m);
        else run_draw<uint32_t>(m);
        // A failed ASSERT inside run_draw leaves only that function, so without this check the
        // loop would go on to the remaining members.
        if (HasFatalFailure()) return;
    }
}

// The same comparison for the tile members, with the start offset in the source varied as well, so
// that rows begin in the middle of a source line and wrap.
TEST_F(MmxLoops, TileMembersGiveThePlainLoopsPixels)
{
    for (const Member &m : kTiles) {
        // As for the draws, the depth picks the pixel type; a row that is neither 8 nor 16 bits is
        // run as 32.
        if (m.bpp == 8) run_tile<uint8_t>(m);
        else if (m.bpp == 16) run_tile<uint16_t>(m);
        else run_tile<uint32_t>(m);
        if (HasFatalFailure()) return;
    }
}

// Half alpha: the MMX mix rounds toward minus infinity, the plain loops
// toward zero, so only a falling field differs.
TEST_F(MmxLoops, GlobalAlphaRoundsDownWhereThePlainLoopRoundsToZero)
{
    // With alpha 128 a rising field gives 0 + ((31 * 128) >> 8) = 15 in both loops. A falling one
    // has -31 * 128 / 256 = -15.5: rounded down to -16 it leaves 15, rounded toward zero to -15 it
    // leaves 16.
    struct Case {
        uint16_t s, d, mmx, plain;
    } const cases[] = {
        {31 << 11, 0, 15 << 11, 15 << 11},
        {0, 31 << 11, 15 << 11, 16 << 11},
        {63 << 5, 0, 31 << 5, 31 << 5},
        {0, 31, 15, 16},
    };
    for (const Case &c : cases) {
        // Both functions belong to the no-key column, which the cases with source 0 need: a keyed
        // loop would leave the destination alone and show no rounding.
        for (KVZLoopFn f : {draw_16to16_nokey_alphablend_mmx, SOFT_drawloop_alpha16[2]}) {
            // New surfaces for each function, because the blit overwrites the destination that the
            // next run has to start from.
            Surface s(1, 1, 16), d(1, 1, 16);
            *s.px<uint16_t>() = c.s;
            *d.px<uint16_t>() = c.d;
            set_draw(s, d, 0, 0, 8, 128);
            f();
            EXPECT_EQ(*d.px<uint16_t>(), f == SOFT_drawloop_alpha16[2] ? c.plain : c.mmx)
                << std::hex << c.s << " over " << c.d;
        }
    }
}

// A keyed source pixel 0 leaves the destination in blocks and in single
// pixels; the no-key column writes it.
TEST_F(MmxLoops, ZeroSourcePixelsAreKeyedOnlyInTheNormalColumn)
{
    // Width 3 has single pixels only, 4 is one block of four, 8 one block of eight, and 15 = 8 + 4
    // + 3 mixes them all.
    for (int w : {3, 4, 8, 15}) {
        const struct {
            KVZLoopFn fn;
            bool keyed;
        } members[] = {{draw_8to8_normal_mmx, true}, {draw_8to8_nokey_mmx, false}};
        for (auto [fn, keyed] : members) {
            Surface s(w, 1, 8), d(w, 1, 8);
            memset(s.pixels.data(), 0, w);
            memset(d.pixels.data(), 9, w);
            // The flag has to follow the member: 0 for the keyed one, 8 for the no-key one. The 9
            // in the destination tells a pixel left alone from a written 0.
            set_draw(s, d, 0, 0, keyed ? 0 : 8);
            fn();
            for (int i = 0; i < w; ++i) EXPECT_EQ(d.pixels[i], keyed ? 9 : 0) << w;
        }
        // Nothing is written to this source, so the checks below count on a new Surface holding
        // zeros.
        Surface s(w, 1, 16), d(w, 1, 16);
        for (int i = 0; i < w; ++i) d.px<uint16_t>()[i] = 0x1234;
        // Alpha is 100 because alpha 0 would keep the destination even without a key. If the zeros
        // were blended in, the red field of 0x1234 would fall from 2 to 2 + ((-2 * 100) >> 8) = 1.
        set_draw(s, d, 0, 0, 0, 100);
        draw_16to16_normal_alphablend_mmx();
        for (int i = 0; i < w; ++i) EXPECT_EQ(d.px<uint16_t>()[i], 0x1234) << w;
        // The destination is used again without a refill, as the keyed blend before it should have
        // left 0x1234 everywhere. The state is set anew to drop the alpha of 100.
        set_draw(s, d, 0, 0, 0);
        draw_16to16_normal_mmx();
        for (int i = 0; i < w; ++i) EXPECT_EQ(d.px<uint16_t>()[i], 0x1234) << w;
    }
}

// Field values at the saturation edges, MMX member against the plain loop
// of its slot, for one pixel and for a block of four.
TEST_F(MmxLoops, ArithmeticAndLogicalEdgeValues)
{
    // The additive member serves both the normal and the no-key column, so the cases run it with
    // flags 0 and 8; a source of 0 adds nothing, and the result is the same either way.
    const KVZLoopFn add = draw_16to16_normalnokey_additiveblend_mmx, sub = draw_16to16_nokey_subtractiveblend_mmx;
    const KVZLoopFn plain_add = SOFT_drawloop16[kvzblit::fx::additiveblend * 3 + 2], plain_sub = SOFT_drawloop16[kvzblit::fx::subtractiveblend * 3 + 2];
    const KVZLoopFn mul = draw_16to16_nokey_multiplyblend_mmx, plain_mul = SOFT_drawloop16[kvzblit::fx::multiplyblend * 3 + 2];
    // The average is tested through its tile member, hence the tile table with two columns per
    // effect.
    const KVZLoopFn avg = tile_16to16_nokey_averageblend_mmx, plain_avg = SOFT_tileloop16[kvzblit::fx::averageblend * 2 + 1];
    // Separate expected values let one case state where the loops part: 16 + 16 in red gives 32 -
    // 32 = 0 in the member and 32 - 31 = 1 in the plain loop. In 0xFFE0 times 0xF81F only red is
    // set in both, so the member gives 30 << 11 = 0xF000.
    struct Case {
        KVZLoopFn mmx, plain;
        int flags;
        uint16_t s, d, want_mmx, want_plain;
    } const cases[] = {
        {add, plain_add, 8, 20 << 11, 20 << 11, 31 << 11, 31 << 11},
        {add, plain_add, 8, 40 << 5, 40 << 5, 63 << 5, 63 << 5},
        {add, plain_add, 0, 0, 0x1234, 0x1234, 0x1234},
        {add, plain_add, 8, 0, 0x1234, 0x1234, 0x1234},
        {sub, plain_sub, 8, 31 << 11, 31 << 11, 30 << 11, 31 << 11},
        {sub, plain_sub, 8, 16 << 11, 16 << 11, 0, 1 << 11},
        {sub, plain_sub, 8, 15 << 11, 16 << 11, 0, 0},
        {sub, plain_sub, 8, 63 << 5, 63 << 5, 62 << 5, 63 << 5},
        {sub, plain_sub, 8, 31, 31, 30, 31},
        {mul, plain_mul, 8, 31 << 11, 31 << 11, 30 << 11, 31 << 11},
        {mul, plain_mul, 8, 63 << 5, 63 << 5, 62 << 5, 63 << 5},
        {mul, plain_mul, 8, 0xFFE0, 0xF81F, 0xF000, 0xF800},
        {mul, plain_mul, 8, 0, 0xFFFF, 0, 0},
        {avg, plain_avg, 8, 31 << 11, 0, 15 << 11, 15 << 11},
        {avg, plain_avg, 8, 63 << 5, 0, 31 << 5, 31 << 5},
        {draw_16to16_nokey_andblend_mmx, SOFT_drawloop16[kvzblit::fx::andblend * 3 + 2], 8, 0, 0x1234, 0, 0},
        {draw_16to16_normal_andblend_mmx, SOFT_drawloop16[kvzblit::fx::andblend * 3], 0, 0, 0x1234, 0x1234, 0x1234},
        {draw_16to16_normal_andblend_mmx, SOFT_drawloop16[kvzblit::fx::andblend * 3], 0, 0xF0F0, 0x1234, 0x1030, 0x1030},
        {draw_16to16_normalnokey_orblend_mmx, SOFT_drawloop16[kvzblit::fx::orblend * 3], 0, 0xF0F0, 0x1234, 0xF2F4, 0xF2F4},
        {draw_16to16_normalnokey_xorblend_mmx, SOFT_drawloop16[kvzblit::fx::xorblend * 3], 0, 0xF0F0, 0x1234, 0xE2C4, 0xE2C4},
    };
    for (const Case &c : cases)
        for (int w : {1, 4})
            for (KVZLoopFn f : {c.mmx, c.plain}) {
                // Every pixel of the row gets the same values, so a width of 4 must repeat the
                // single-pixel result in each place of the block.
                Surface s(w, 1, 16), d(w, 1, 16);
                for (int i = 0; i < w; ++i) {
                    s.px<uint16_t>()[i] = c.s;
                    d.px<uint16_t>()[i] = c.d;
                }
                // Tile loops need the state that set_tile prepares, here a region as large as the
                // source starting at 0,0. The case's flags are used for draws only.
                if (f == avg || f == plain_avg) set_tile(s, d, 0, 0, w, 1, 0, 0);
                else set_draw(s, d, 0, 0, c.flags);
                f();
                for (int i = 0; i < w; ++i)
                    EXPECT_EQ(d.px<uint16_t>()[i], f == c.mmx ? c.want_mmx : c.want_plain)
                        << std::hex << c.s << " over " << c.d << " width " << w << (f == c.mmx ? " mmx" : " plain");
            }
}

// Half alpha over an operand the MMX member forms one lower: the lower
// operand shows through the blend.
TEST_F(MmxLoops, GlobalAlphaOverTheLowerOperand)
{
    // The member's operand is 31 + 31 - 32 = 30 over a destination of 31, and 31 + ((-1 * 128) >>
    // 8) = 30, because -0.5 rounds down to -1. The multiply case gets its 30 from 961 >> 5. The
    // plain operand equals the destination, so blending changes nothing there.
    struct Case {
        KVZLoopFn mmx, plain;
        uint16_t s, d, want_mmx, want_plain;
    } const cases[] = {
        {draw_16to16_nokey_alphasubtractiveblend_mmx, SOFT_drawloop_alpha16[kvzblit::fx::subtractiveblend * 3 + 2], 31 << 11, 31 << 11, 30 << 11, 31 << 11},
        {draw_16to16_nokey_alphasubtractiveblend_mmx, SOFT_drawloop_alpha16[kvzblit::fx::subtractiveblend * 3 + 2], 63 << 5, 63 << 5, 62 << 5, 63 << 5},
        {draw_16to16_nokey_alphamultiplyblend_mmx, SOFT_drawloop_alpha16[kvzblit::fx::multiplyblend * 3 + 2], 31 << 11, 31 << 11, 30 << 11, 31 << 11},
    };
    for (const Case &c : cases)
        for (KVZLoopFn f : {c.mmx, c.plain}) {
            Surface s(1, 1, 16), d(1, 1, 16);
            *s.px<uint16_t>() = c.s;
            *d.px<uint16_t>() = c.d;
            // Flag 8 matches the no-key cells, and 128 is the half alpha the expected values are
            // worked out for.
            set_draw(s, d, 0, 0, 8, 128);
            f();
            EXPECT_EQ(*d.px<uint16_t>(), f == c.mmx ? c.want_mmx : c.want_plain) << std::hex << c.s << " over " << c.d;
        }
}

// The top byte of a 32-bit additive blend: kept where the destination has
// an alpha channel, the saturated sum of both top bytes where it has none
// (the plain loop writes 0 there); the colour bytes saturate at 255.
TEST_F(MmxLoops, AdditiveTopByteAt32Bits)
{
    // In the first two cases 0xF0 + 0x20 passes 255 and stops at 0xFF, while 0x10 + 0x30 = 0x40
    // and 0x20 + 0x40 = 0x60 fit. The top bytes 0x80 + 0x90 also saturate, but only with achn 0;
    // with achn 1 the destination's 0x90 stays. A source of 0 leaves all four bytes as they were.
    struct Case {
        uint8_t achn;
        uint32_t s, d, want;
    } const cases[] = {
        {1, 0x80F01020u, 0x90203040u, 0x90FF4060u},
        {0, 0x80F01020u, 0x90203040u, 0xFFFF4060u},
        {0, 0x10000001u, 0x20000002u, 0x30000003u},
        {0, 0, 0x55667788u, 0x55667788u},
    };
    // Only the MMX members run here, against fixed values, since the plain loop's top byte differs
    // without an alpha channel.
    for (const Case &c : cases)
        for (int w : {1, 2, 4, 9})
            for (KVZLoopFn f : {draw_32to32_normalnokey_additiveblend_mmx, tile_32to32_normalnokey_additiveblend_mmx}) {
                Surface s(w, 1, 32), d(w, 1, 32);
                // The flag is set on the destination before the blit state is prepared from it, as
                // the expected top byte depends on it.
                d.s.alphachannel = c.achn;
                for (int i = 0; i < w; ++i) {
                    s.px<uint32_t>()[i] = c.s;
                    d.px<uint32_t>()[i] = c.d;
                }
                // One case list serves both members, so the function decides whether draw or tile
                // state is set up; the tile region equals the source and does not wrap.
                if (f == tile_32to32_normalnokey_additiveblend_mmx) set_tile(s, d, 0, 0, w, 1, 0, 0);
                else set_draw(s, d, 0, 0, 0);
                f();
                for (int i = 0; i < w; ++i)
                    EXPECT_EQ(d.px<uint32_t>()[i], c.want) << std::hex << c.s << " over " << c.d << " width " << w;
            }
}

} // namespace
