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
#include "mmx_test.h"

using namespace mmxtest;

namespace {

// Each RGB565 field of `mmx` equals that of `plain` or is one lower.
::testing::AssertionResult fields_close(uint16_t plain, uint16_t mmx)
{
    // The shifts and masks pick red, green and blue out of an RGB565 pixel in that order, so a
    // borrow cannot hide in a whole-word comparison. For example, plain 0x8000 and MMX 0x7800
    // differ by 2048 as numbers but only by 16 against 15 in red, which passes.
    const int sh[3] = {11, 5, 0}, mk[3] = {31, 63, 31};
    for (int f = 0; f < 3; ++f) {
        // The shift binds tighter than the mask, so each field is moved down first and then cut to
        // its 5 or 6 bits. Both values are signed ints: for a plain field of 0, p - 1 is -1, which
        // a masked field cannot equal, so only 0 is accepted there.
        const int p = plain >> sh[f] & mk[f], m = mmx >> sh[f] & mk[f];
        if (m != p && m != p - 1)
            return ::testing::AssertionFailure() << "plain " << std::hex << plain << " mmx " << mmx;
    }
    return ::testing::AssertionSuccess();
}

// Each RGB565 field of `mmx` equals that of `plain` or is one or two lower:
// an operand one lower blended with the MMX rounding.
::testing::AssertionResult fields_within_two(uint16_t plain, uint16_t mmx)
{
    const int sh[3] = {11, 5, 0}, mk[3] = {31, 63, 31};
    for (int f = 0; f < 3; ++f) {
        const int p = plain >> sh[f] & mk[f], m = mmx >> sh[f] & mk[f];
        // The bound is one-sided: a brighter MMX field fails even by one step. Near black the
        // lower limit goes negative, as with p = 1, where it is -1, and so 0 and 1 both pass.
        if (m > p || m < p - 2)
            return ::testing::AssertionFailure() << "plain " << std::hex << plain << " mmx " << mmx;
    }
    return ::testing::AssertionSuccess();
}

// Each RGB565 field of `mmx` is max(0, plain field - 1): the subtractive
// blend takes 32 (64 for green) off the sum where the plain loop takes 31
// (63).
::testing::AssertionResult fields_one_below(uint16_t plain, uint16_t mmx)
{
    const int sh[3] = {11, 5, 0}, mk[3] = {31, 63, 31};
    for (int f = 0; f < 3; ++f) {
        const int p = plain >> sh[f] & mk[f], m = mmx >> sh[f] & mk[f];
        // This is an exact demand, not a tolerance: a plain field of 31 needs 30, and an equal
        // field fails unless both are 0. Pixels that neither loop writes would therefore fail here
        // and have to be sorted out by the caller first.
        if (m != (p > 0 ? p - 1 : 0))
            return ::testing::AssertionFailure() << "plain " << std::hex << plain << " mmx " << mmx;
    }
    return ::testing::AssertionSuccess();
}

// How an MMX member's pixels compare with the plain loop's.
enum Cmp {
    Same,        // the same pixels
    AlphaLower,  // global alpha: each field the plain one or one lower
    // Unlike Same, this value also makes global_alpha true, so the member is run with the five
    // alpha values and must leave the destination untouched at alpha 0.
    AlphaSame,   // global alpha, the same pixels
    AlphaLower2, // global alpha over an operand that may be one lower:
                 // each field the plain one or up to two lower
    SubLower,    // each field max(0, plain - 1)
    // The tolerance is that of AlphaLower, but global_alpha is false for it: such members run at
    // alpha 255 only and skip the alpha-0 check.
    FieldLower,  // each field the plain one or one lower
    Colour32,    // 32 bits: the same colour bytes; the top byte as well into
                 // a destination with an alpha channel (run with and without)
};

// One row of the test tables. It pairs an MMX member with the plain loop it is measured against,
// and carries the pixel size, the draw flags and the comparison rule that the run functions need.
struct Member {
    const char *name;
    KVZLoopFn mmx;
    // This holds the address of the cell, not the function in it, so the plain loop is fetched
    // from the table when the test runs rather than when the row is initialised.
    const KVZLoopFn *plain_cell; // the plain table cell of the member's first slot
    int bpp;
    // The draw runs OR a mirror value of 0 to 3 into these flags, so bits 0 and 1 have to stay
    // clear here.
    int column_flags;            // 0 normal, 4 ghost, 8 no key
    Cmp cmp;
};
// The comparison rule doubles as the mark of a global-alpha member. A row that points into an
// alpha table but carries one of the other rules would be run at alpha 255 only, without the sweep
// of alpha values.
bool global_alpha(const Member &m) { return m.cmp == AlphaLower || m.cmp == AlphaSame || m.cmp == AlphaLower2; }

// The plain draw tables are indexed as blend times 3 plus column, where column 0 is normal, 1
// ghost and 2 no key. For instance, 14 * 3 + 2 = 44 is the no-key cell of the subtractive blend.
// The column in the index and the flags in the same row have to agree, or the two loops are
// compared under different keying. The normalnokey members are listed once, with the normal
// column.
const Member kDraws[] = {
    {"draw_8to8_normal_mmx", draw_8to8_normal_mmx, &SOFT_drawloop8[0], 8, 0, Same},
    {"draw_8to8_ghost_mmx", draw_8to8_ghost_mmx, &SOFT_drawloop8[1], 8, 4, Same},
    {"draw_8to8_nokey_mmx", draw_8to8_nokey_mmx, &SOFT_drawloop8[2], 8, 8, Same},
    {"draw_16to16_normal_mmx", draw_16to16_normal_mmx, &SOFT_drawloop16[0], 16, 0, Same},
    {"draw_16to16_normal_alphablend_mmx", draw_16to16_normal_alphablend_mmx, &SOFT_drawloop_alpha16[0], 16, 0, AlphaLower},
    {"draw_16to16_nokey_alphablend_mmx", draw_16to16_nokey_alphablend_mmx, &SOFT_drawloop_alpha16[2], 16, 8, AlphaLower},
    {"draw_32to32_normalnokey_additiveblend_mmx", draw_32to32_normalnokey_additiveblend_mmx, &SOFT_drawloop32[13 * 3], 32, 0, Colour32},
    {"draw_16to16_normalnokey_additiveblend_mmx", draw_16to16_normalnokey_additiveblend_mmx, &SOFT_drawloop16[13 * 3], 16, 0, Same},
    {"draw_16to16_normalnokey_alphaadditiveblend_mmx", draw_16to16_normalnokey_alphaadditiveblend_mmx, &SOFT_drawloop_alpha16[13 * 3], 16, 0, AlphaSame},
    {"draw_16to16_normal_subtractiveblend_mmx", draw_16to16_normal_subtractiveblend_mmx, &SOFT_drawloop16[14 * 3], 16, 0, SubLower},
    {"draw_16to16_nokey_subtractiveblend_mmx", draw_16to16_nokey_subtractiveblend_mmx, &SOFT_drawloop16[14 * 3 + 2], 16, 8, SubLower},
    {"draw_16to16_normal_alphasubtractiveblend_mmx", draw_16to16_normal_alphasubtractiveblend_mmx, &SOFT_drawloop_alpha16[14 * 3], 16, 0, AlphaLower2},
    {"draw_16to16_nokey_alphasubtractiveblend_mmx", draw_16to16_nokey_alphasubtractiveblend_mmx, &SOFT_drawloop_alpha16[14 * 3 + 2], 16, 8, AlphaLower2},
    {"draw_16to16_normal_alphamultiplyblend_mmx", draw_16to16_normal_alphamultiplyblend_mmx, &SOFT_drawloop_alpha16[15 * 3], 16, 0, AlphaLower2},
    {"draw_16to16_nokey_alphamultiplyblend_mmx", draw_16to16_nokey_alphamultiplyblend_mmx, &SOFT_drawloop_alpha16[15 * 3 + 2], 16, 8, AlphaLower2},
    {"draw_16to16_normal_multiplyblend_mmx", draw_16to16_normal_multiplyblend_mmx, &SOFT_drawloop16[15 * 3], 16, 0, FieldLower},
    {"draw_16to16_nokey_multiplyblend_mmx", draw_16to16_nokey_multiplyblend_mmx, &SOFT_drawloop16[15 * 3 + 2], 16, 8, FieldLower},
    {"draw_16to16_normal_alphaaverageblend_mmx", draw_16to16_normal_alphaaverageblend_mmx, &SOFT_drawloop_alpha16[16 * 3], 16, 0, AlphaLower},
    {"draw_16to16_nokey_alphaaverageblend_mmx", draw_16to16_nokey_alphaaverageblend_mmx, &SOFT_drawloop_alpha16[16 * 3 + 2], 16, 8, AlphaLower},
    {"draw_16to16_normal_alphascreenblend_mmx", draw_16to16_normal_alphascreenblend_mmx, &SOFT_drawloop_alpha16[17 * 3], 16, 0, AlphaLower},
    {"draw_16to16_nokey_alphascreenblend_mmx", draw_16to16_nokey_alphascreenblend_mmx, &SOFT_drawloop_alpha16[17 * 3 + 2], 16, 8, AlphaLower},
    {"draw_16to16_normal_andblend_mmx", draw_16to16_normal_andblend_mmx, &SOFT_drawloop16[24 * 3], 16, 0, Same},
    {"draw_16to16_nokey_andblend_mmx", draw_16to16_nokey_andblend_mmx, &SOFT_drawloop16[24 * 3 + 2], 16, 8, Same},
    {"draw_16to16_normal_alphaandblend_mmx", draw_16to16_normal_alphaandblend_mmx, &SOFT_drawloop_alpha16[24 * 3], 16, 0, AlphaLower},
    {"draw_16to16_nokey_alphaandblend_mmx", draw_16to16_nokey_alphaandblend_mmx, &SOFT_drawloop_alpha16[24 * 3 + 2], 16, 8, AlphaLower},
    {"draw_16to16_normalnokey_orblend_mmx", draw_16to16_normalnokey_orblend_mmx, &SOFT_drawloop16[25 * 3], 16, 0, Same},
    {"draw_16to16_normal_alphaorblend_mmx", draw_16to16_normal_alphaorblend_mmx, &SOFT_drawloop_alpha16[25 * 3], 16, 0, AlphaLower},
    {"draw_16to16_normalnokey_xorblend_mmx", draw_16to16_normalnokey_xorblend_mmx, &SOFT_drawloop16[26 * 3], 16, 0, Same},
    {"draw_16to16_normal_alphaxorblend_mmx", draw_16to16_normal_alphaxorblend_mmx, &SOFT_drawloop_alpha16[26 * 3], 16, 0, AlphaLower},
};

// The tile tables have two columns per blend, normal and no key, with no ghost column, so the
// index is blend times 2 plus 0 or 1. The no-key averaging tile, for example, is at 16 * 2 + 1 =
// 33; using the draw tables' factor of 3 here would land on another blend.
const Member kTiles[] = {
    {"tile_8to8_normal_mmx", tile_8to8_normal_mmx, &SOFT_tileloop8[0], 8, 0, Same},
    {"tile_8to8_nokey_mmx", tile_8to8_nokey_mmx, &SOFT_tileloop8[1], 8, 8, Same},
    {"tile_16to16_nokey_alphablend_mmx", tile_16to16_nokey_alphablend_mmx, &SOFT_tileloop_alpha16[1], 16, 8, AlphaLower},
    {"tile_32to32_normalnokey_additiveblend_mmx", tile_32to32_normalnokey_additiveblend_mmx, &SOFT_tileloop32[13 * 2], 32, 0, Colour32},
    {"tile_16to16_nokey_subtractiveblend_mmx", tile_16to16_nokey_subtractiveblend_mmx, &SOFT_tileloop16[14 * 2 + 1], 16, 8, SubLower},
    {"tile_16to16_nokey_alphasubtractiveblend_mmx", tile_16to16_nokey_alphasubtractiveblend_mmx, &SOFT_tileloop_alpha16[14 * 2 + 1], 16, 8, AlphaLower2},
    {"tile_16to16_nokey_alphamultiplyblend_mmx", tile_16to16_nokey_alphamultiplyblend_mmx, &SOFT_tileloop_alpha16[15 * 2 + 1], 16, 8, AlphaLower2},
    {"tile_16to16_nokey_multiplyblend_mmx", tile_16to16_nokey_multiplyblend_mmx, &SOFT_tileloop16[15 * 2 + 1], 16, 8, FieldLower},
    {"tile_16to16_nokey_averageblend_mmx", tile_16to16_nokey_averageblend_mmx, &SOFT_tileloop16[16 * 2 + 1], 16, 8, Same},
    {"tile_16to16_nokey_alphaaverageblend_mmx", tile_16to16_nokey_alphaaverageblend_mmx, &SOFT_tileloop_alpha16[16 * 2 + 1], 16, 8, AlphaLower},
    {"tile_16to16_nokey_alphascreenblend_mmx", tile_16to16_nokey_alphascreenblend_mmx, &SOFT_tileloop_alpha16[17 * 2 + 1], 16, 8, AlphaLower},
    {"tile_16to16_nokey_alphaandblend_mmx", tile_16to16_nokey_alphaandblend_mmx, &SOFT_tileloop_alpha16[24 * 2 + 1], 16, 8, AlphaLower},
};

// Fixture that runs an MMX member and its plain loop on identical surfaces and compares the
// results pixel by pixel. It swaps the global ghost table for one of its own while a test runs, so
// the ghost loops have a known table to read.
class MmxLoops : public ::testing::Test {
protected:
    std::vector<uint8_t> ghost;
    uint8_t *saved_ghost = nullptr;
    void SetUp() override
    {
        // Any table shows whether the member looks up the right byte.
        ghost.resize(256 * 256);
        // The fixed seed keeps the table the same from run to run, so a failure can be repeated.
        uint32_t seed = 99;
        for (auto &g : ghost) g = (uint8_t)noise(seed);
        saved_ghost = table_ghost8;
        // The global now points into the fixture's own vector, which must not be resized while a
        // test runs, since that could move the bytes.
        table_ghost8 = ghost.data();
    }
    // The old pointer goes back before the fixture is destroyed; otherwise the global would keep
    // pointing at the freed vector.
    void TearDown() override { table_ghost8 = saved_ghost; }

    // Compares the destinations after plain and MMX; `before` for the
    // alpha-0 check.
    template <class P>
    void compare(const Member &m, Surface &plain, Surface &mmx, const Surface &before, int alpha,
                 const std::string &what)
    {
        const P *p = (const P *)plain.pixels.data(), *q = (const P *)mmx.pixels.data();
        const P *b = (const P *)before.pixels.data();
        // The walk covers the whole destination, including the margin around the drawn rectangle,
        // so a member that writes past its edge is caught as well.
        for (int i = 0; i < plain.s.num_pixels; ++i) {
            // At alpha 0 the MMX result is held to the untouched destination and the plain result
            // is not consulted. This is stricter than the field rules, which would let a field
            // drop by one or two.
            if (global_alpha(m) && alpha == 0) {
                ASSERT_EQ(q[i], b[i]) << m.name << " " << what << " pixel " << i;
            } else if (m.cmp == SubLower) {
                // pixels that both leave (keyed, or outside the rectangle) stay as they were
                const bool kept = p[i] == b[i] && q[i] == b[i];
                ASSERT_TRUE(kept || fields_one_below((uint16_t)p[i], (uint16_t)q[i]))
                    << m.name << " " << what << " pixel " << i;
            } else if (m.cmp == AlphaLower2) {
                ASSERT_TRUE(fields_within_two((uint16_t)p[i], (uint16_t)q[i])) << m.name << " " << what << " pixel " << i;
            } else if (m.cmp == AlphaLower || m.cmp == FieldLower) {
                ASSERT_TRUE(fields_close((uint16_t)p[i], (uint16_t)q[i])) << m.name << " " << what << " pixel " << i;
            } else if (m.cmp == Colour32 && !plain.s.alphachannel) {
                // Without an alpha channel the two loops put different values in the top byte, so
                // it is masked off. With one, the comparison falls through to the full 32-bit
                // equality below.
                ASSERT_EQ(p[i] & 0x00FFFFFFu, q[i] & 0x00FFFFFFu) << m.name << " " << what << " pixel " << i;
            } else {
                // Same, AlphaSame and Colour32 with an alpha channel end up here and have to match
                // bit for bit.
                ASSERT_EQ(p[i], q[i]) << m.name << " " << what << " pixel " << i;
            }
        }
    }

    // Sweeps one draw member over widths, heights, mirrors and alphas. P must be the pixel type
    // that matches the member's bpp, because the buffers are filled and compared through it. A
    // global-alpha member gets 17 * 3 * 4 * 5 = 1020 runs, a 32-bit colour member 408 and the
    // others 204.
    template <class P>
    void run_draw(const Member &m)
    {
        const int alphas_plain[] = {255};
        const int alphas_alpha[] = {0, 1, 77, 128, 254};
        const int *alphas = global_alpha(m) ? alphas_alpha : alphas_plain;
        // The 5 is the length of alphas_alpha and has to change with it.
        const int n_alpha = global_alpha(m) ? 5 : 1;
        for (int w = 1; w <= 17; ++w)
            for (int h = 1; h <= 3; ++h)
                for (int mirror = 0; mirror < 4; ++mirror)
                    for (int ai = 0; ai < n_alpha; ++ai)
                    for (int achn = 0; achn <= (m.cmp == Colour32); ++achn) {
                        const int flags = m.column_flags | mirror, alpha = alphas[ai];
                        // The destination is three columns and two rows larger than the source,
                        // matching the 3 and 2 given to set_draw, which leaves a margin that
                        // neither loop may touch.
                        Surface s(w, h, m.bpp), before(w + 3, h + 2, m.bpp);
                        scatter<P>(s, 1000u * w + 10u * h + mirror);
                        scatter<P>(before, 7u * w + h, 1000);
                        before.s.alphachannel = (uint8_t)achn;
                        Surface plain = before, mmx = before;
                        // Each copy's data pointer is aimed at its own pixels. If both still
                        // pointed at the buffer of the surface they were copied from, the two
                        // loops would draw over each other and spoil the reference for the alpha-0
                        // check.
                        plain.s.data = plain.pixels.data();
                        mmx.s.data = mmx.pixels.data();
                        const std::string what = "w " + std::to_string(w) + " h " + std::to_string(h) +
                                                 " flags " + std::to_string(flags) + " alpha " +
                                                 std::to_string(alpha);
                        // The loops take no arguments and work from the state set up here, so the
                        // setup is repeated for the second destination before the MMX member runs.
                        set_draw(s, plain, 3, 2, flags, alpha);
                        (*m.plain_cell)();
                        set_draw(s, mmx, 3, 2, flags, alpha);
                        m.mmx();
                        // MMX registers share storage with the x87 stack, and a routine that ends
                        // without emms leaves it marked as full. The check therefore comes
                        // straight after the member, before other code can disturb that state.
                        ASSERT_TRUE(x87_works()) << m.name;
                        compare<P>(m, plain, mmx, before, alpha, what);
                        // A failed ASSERT inside compare returns only from compare, so the sweep
                        // has to stop itself here.
                        if (HasFatalFailure()) return;
                    }
    }

    // Sweeps one tile member over source sizes, region sizes and starting points, at a single
    // alpha: 128 for global-alpha members, 255 for the rest. That makes 6 * 18 * 2 * 3 * 2 = 1296
    // runs, doubled for the 32-bit members.
    template <class P>
    void run_tile(const Member &m)
    {
        struct Src {
            int w, h;
        } const sources[] = {{1, 1}, {4, 1}, {5, 2}, {8, 3}, {9, 2}, {17, 3}};
        const int alpha = global_alpha(m) ? 128 : 255;
        // The starting points are the first, middle and last column and the first and last row of
        // the source. Starting at the last one forces a wrap after a single pixel or row. A region
        // of 4 rows is taller than the tallest source, so from row 2 of 3 the rows read are 2, 0,
        // 1, 2.
        for (const Src &sz : sources)
            for (int w = 1; w <= 18; ++w)
                for (int h : {1, 4})
                    for (int sx : {0, sz.w / 2, sz.w - 1})
                        for (int sy : {0, sz.h - 1})
                        for (int achn = 0; achn <= (m.cmp == Colour32); ++achn) {
                            // The last step stands for a width of 40, which crosses even the
                            // 17-pixel source more than twice.
                            const int tw = w == 18 ? 40 : w;
                            Surface s(sz.w, sz.h, m.bpp), before(tw + 2, h + 1, m.bpp);
                            scatter<P>(s, 31u * sz.w + 7u * sz.h + sx);
                            scatter<P>(before, 3u * tw + h, 1000);
                            before.s.alphachannel = (uint8_t)achn;
                            Surface plain = before, mmx = before;
                            plain.s.data = plain.pixels.data();
                            mmx.s.data = mmx.pixels.data();
                            set_tile(s, plain, 2, 1, tw, h, sx, sy, alpha);
                            (*m.plain_cell)();
                            set_tile(s, mmx, 2, 1, tw, h, sx, sy, alpha);
                            m.mmx();
                            ASSERT_TRUE(x87_works()) << m.name;
                            const std::string what = "source " + std::to_string(sz.w) + "x" +
                                                     std::to_string(sz.h) + " region " + std::to_string(tw) +
                                                     "x" + std::to_string(h) + " from " + std::to_string(sx) +
                                                     "," + std::to_string(sy);
                            compare<P>(m, plain, mmx, before, alpha, what);
                            if (HasFatalFailure()) return;
                        }
    }
};

TEST_F(MmxLoops, DrawMembersGiveThePlainLoopsPixels)
{
    for (const Member &m : kDraws) {
        // The pixel type has to follow bpp; anything other than 8 or 16 is taken as 32 bits.
        if (m.bpp == 8) run_draw<uint8_t>(m);
        else if (m.bpp == 16) run_draw<uint16_t>(m);
        else run_draw<uint32_t>(m);
        if (HasFatalFailure()) return;
    }
}

TEST_F(MmxLoops, TileMembersGiveThePlainLoopsPixels)
{
    for (const Member &m : kTiles) {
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
    // Half of a fall from 31 to 0 is -15.5. Rounded down it is -16 and leaves 15; rounded toward
    // zero it is -15 and leaves 16. A rise from 0 to 31 gives 15 either way.
    struct Case {
        uint16_t s, d, mmx, plain;
    } const cases[] = {
        {31 << 11, 0, 15 << 11, 15 << 11},
        {0, 31 << 11, 15 << 11, 16 << 11},
        {63 << 5, 0, 31 << 5, 31 << 5},
        {0, 31, 15, 16},
    };
    for (const Case &c : cases) {
        for (KVZLoopFn f : {draw_16to16_nokey_alphablend_mmx, SOFT_drawloop_alpha16[2]}) {
            Surface s(1, 1, 16), d(1, 1, 16);
            *s.px<uint16_t>() = c.s;
            *d.px<uint16_t>() = c.d;
            // Flag 8 selects no key, which the cases with a zero source need: under the key they
            // would leave the destination at its full value.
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
    // Width 3 uses single pixels only, 4 and 8 are whole blocks, and 15 is 8 + 4 + 3, so the key
    // is tested on every path.
    for (int w : {3, 4, 8, 15}) {
        const struct {
            KVZLoopFn fn;
            bool keyed;
        } members[] = {{draw_8to8_normal_mmx, true}, {draw_8to8_nokey_mmx, false}};
        for (auto [fn, keyed] : members) {
            Surface s(w, 1, 8), d(w, 1, 8);
            memset(s.pixels.data(), 0, w);
            memset(d.pixels.data(), 9, w);
            set_draw(s, d, 0, 0, keyed ? 0 : 8);
            fn();
            for (int i = 0; i < w; ++i) EXPECT_EQ(d.pixels[i], keyed ? 9 : 0) << w;
        }
        // The source is not filled in: the expectation that nothing is drawn relies on a new
        // Surface starting with zero pixels.
        Surface s(w, 1, 16), d(w, 1, 16);
        for (int i = 0; i < w; ++i) d.px<uint16_t>()[i] = 0x1234;
        set_draw(s, d, 0, 0, 0, 100);
        draw_16to16_normal_alphablend_mmx();
        for (int i = 0; i < w; ++i) EXPECT_EQ(d.px<uint16_t>()[i], 0x1234) << w;
        // The destination is reused without a refill, which works because the blended draw above
        // must have left it at 0x1234.
        set_draw(s, d, 0, 0, 0);
        draw_16to16_normal_mmx();
        for (int i = 0; i < w; ++i) EXPECT_EQ(d.px<uint16_t>()[i], 0x1234) << w;
    }
}

// Field values at the saturation edges, MMX member against the plain loop
// of its slot, for one pixel and for a block of four.
TEST_F(MmxLoops, ArithmeticAndLogicalEdgeValues)
{
    const KVZLoopFn add = draw_16to16_normalnokey_additiveblend_mmx, sub = draw_16to16_nokey_subtractiveblend_mmx;
    const KVZLoopFn plain_add = SOFT_drawloop16[13 * 3 + 2], plain_sub = SOFT_drawloop16[14 * 3 + 2];
    const KVZLoopFn mul = draw_16to16_nokey_multiplyblend_mmx, plain_mul = SOFT_drawloop16[15 * 3 + 2];
    const KVZLoopFn avg = tile_16to16_nokey_averageblend_mmx, plain_avg = SOFT_tileloop16[16 * 2 + 1];
    // Expected results are given separately for the two loops. In the subtractive rows 31 + 31
    // gives 30 after taking off 32 and 31 after taking off 31, and 16 + 16 gives 0 against 1. In
    // the multiply rows 31 * 31 = 961 gives 30 when divided by 32 and 31 when divided by 31. The
    // additive rows clamp 20 + 20 to 31 in red and 40 + 40 to 63 in green.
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
        {draw_16to16_nokey_andblend_mmx, SOFT_drawloop16[24 * 3 + 2], 8, 0, 0x1234, 0, 0},
        {draw_16to16_normal_andblend_mmx, SOFT_drawloop16[24 * 3], 0, 0, 0x1234, 0x1234, 0x1234},
        {draw_16to16_normal_andblend_mmx, SOFT_drawloop16[24 * 3], 0, 0xF0F0, 0x1234, 0x1030, 0x1030},
        {draw_16to16_normalnokey_orblend_mmx, SOFT_drawloop16[25 * 3], 0, 0xF0F0, 0x1234, 0xF2F4, 0xF2F4},
        {draw_16to16_normalnokey_xorblend_mmx, SOFT_drawloop16[26 * 3], 0, 0xF0F0, 0x1234, 0xE2C4, 0xE2C4},
    };
    for (const Case &c : cases)
        for (int w : {1, 4})
            for (KVZLoopFn f : {c.mmx, c.plain}) {
                Surface s(w, 1, 16), d(w, 1, 16);
                for (int i = 0; i < w; ++i) {
                    s.px<uint16_t>()[i] = c.s;
                    d.px<uint16_t>()[i] = c.d;
                }
                // The averaging member is a tile loop and needs the tile setup. Source and region
                // are the same size and start at 0,0, so no wrap takes place and each pixel meets
                // its own partner.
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
    // With both fields at 31, the subtractive MMX operand is 30. Mixing it at half alpha over 31
    // gives 31 - 0.5, rounded down to 30. The plain operand is 31, equal to the destination, so
    // the mix stays at 31.
    struct Case {
        KVZLoopFn mmx, plain;
        uint16_t s, d, want_mmx, want_plain;
    } const cases[] = {
        {draw_16to16_nokey_alphasubtractiveblend_mmx, SOFT_drawloop_alpha16[14 * 3 + 2], 31 << 11, 31 << 11, 30 << 11, 31 << 11},
        {draw_16to16_nokey_alphasubtractiveblend_mmx, SOFT_drawloop_alpha16[14 * 3 + 2], 63 << 5, 63 << 5, 62 << 5, 63 << 5},
        {draw_16to16_nokey_alphamultiplyblend_mmx, SOFT_drawloop_alpha16[15 * 3 + 2], 31 << 11, 31 << 11, 30 << 11, 31 << 11},
    };
    for (const Case &c : cases)
        for (KVZLoopFn f : {c.mmx, c.plain}) {
            Surface s(1, 1, 16), d(1, 1, 16);
            *s.px<uint16_t>() = c.s;
            *d.px<uint16_t>() = c.d;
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
    // In the first two rows the byte sums are 0xF0 + 0x20, clamped to 0xFF, then 0x10 + 0x30 =
    // 0x40 and 0x20 + 0x40 = 0x60. The top byte stays 0x90 with an alpha channel; without one,
    // 0x80 + 0x90 clamps to 0xFF.
    struct Case {
        uint8_t achn;
        uint32_t s, d, want;
    } const cases[] = {
        {1, 0x80F01020u, 0x90203040u, 0x90FF4060u},
        {0, 0x80F01020u, 0x90203040u, 0xFFFF4060u},
        {0, 0x10000001u, 0x20000002u, 0x30000003u},
        {0, 0, 0x55667788u, 0x55667788u},
    };
    for (const Case &c : cases)
        for (int w : {1, 2, 4, 9})
            for (KVZLoopFn f : {draw_32to32_normalnokey_additiveblend_mmx, tile_32to32_normalnokey_additiveblend_mmx}) {
                Surface s(w, 1, 32), d(w, 1, 32);
                d.s.alphachannel = c.achn;
                for (int i = 0; i < w; ++i) {
                    s.px<uint32_t>()[i] = c.s;
                    d.px<uint32_t>()[i] = c.d;
                }
                // The two members share one table of expectations but not their setup; the tile
                // region equals the source, so no pixel is repeated.
                if (f == tile_32to32_normalnokey_additiveblend_mmx) set_tile(s, d, 0, 0, w, 1, 0, 0);
                else set_draw(s, d, 0, 0, 0);
                f();
                for (int i = 0; i < w; ++i)
                    EXPECT_EQ(d.px<uint32_t>()[i], c.want) << std::hex << c.s << " over " << c.d << " width " << w;
            }
}

} // namespace
