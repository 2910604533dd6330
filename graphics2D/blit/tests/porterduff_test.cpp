// The Porter-Duff blend modes (src, dstoversrc .. srcxordst) in 8, 16 and
// 32 bits: one source pixel over one destination pixel, each case through
// draw, tile, scale and rotscale, keyed and unkeyed, with global alpha,
// from alpha-channel sources, onto destinations with and without alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "blit_test.h"

using namespace blittest;

namespace {

// The aliases serve as values for the fxmode field, as indexes into kNames and as loop bounds:
// GhostAndNoKeyFlagsTakeTheBaseLoops counts from DSTOVER up to XOR, so it needs the constants
// between them to be consecutive. OVER has no case table here; it is the reference that the no-key
// and ghost results are compared with.
enum { SRC = kvzblit::fx_src, OVER = kvzblit::fx_srcoverdst, DSTOVER = kvzblit::fx_dstoversrc,
    SRCIN = kvzblit::fx_srcindst, DSTIN = kvzblit::fx_dstinsrc, SRCOUT = kvzblit::fx_srcoutdst,
    DSTOUT = kvzblit::fx_dstoutsrc, SRCATOP = kvzblit::fx_srcatopdst,
    DSTATOP = kvzblit::fx_dstatopsrc, CLEAR = kvzblit::fx_srccleardst, XOR = kvzblit::fx_srcxordst };

// Indexed by the fx value, so the order has to follow the numbering of the library's constants:
// index 4 must be dstoversrc and index 12 srcxordst. Renumbering the constants without reordering
// this table makes run() look for the wrong member name.
const char *const kNames[13] = {"", "src", "", "srcoverdst", "dstoversrc", "srcindst", "dstinsrc",
                                "srcoutdst", "dstoutsrc", "srcatopdst", "dstatopsrc", "srccleardst",
                                "srcxordst"};

// One row of a table, filled by position in the helpers below and in a brace list in the first
// test, so reordering the fields silently changes what those lists mean.
struct Case {
    // flags is 0 for a normal blit, 1 mirrored, 4 ghost and 8 no-key. alpha is the global alpha,
    // where 255 leaves the source at full weight and 0 gives it none.
    int bpp, fx, flags, alpha;
    bool chn, ad;  // source alpha channel, destination alpha channel
    // Raw pixel words at the depth bpp: source, destination before the blit, and destination
    // expected after it. In 32 bits the top byte counts as part of the value even where a surface
    // has no alpha channel.
    uint32_t s, d, want;
};

// Gives the loop pointer that the blit of operation op has selected. The pointers are shared
// globals, so a result is meaningful only after that blit has run and before another one replaces
// it. The numbering has to agree with blit_with, where 1 is likewise the tile.
KVZLoopFn chosen(int op)
{
    switch (op) {
    case 0: return kvzblit::draw;
    case 1: return kvzblit::tile;
    case 2: return kvzblit::scale;
    default: return kvzblit::rotscale;
    }
}

// Draws one source pixel over one destination pixel with each operation;
// with the normal flags and alpha above 0 the operator's own member runs.
void run(const Case &c)
{
    // The callback gets the number of the operation, which is how the name check finds the loop
    // pointer belonging to it.
    expect_each_entry({c.bpp, c.fx, c.flags, c.alpha, c.chn, c.ad, c.s, c.d}, {c.want}, [&](int op) {
        // Other flags or a global alpha of 0 may lead to a loop that does not carry the operator's
        // name, so for them the pixel result alone is tested.
        if (c.flags == 0 && c.alpha > 0) {
            // A substring search, because a member name also holds the operation, the depths and
            // the channel variant, as in tile_32to32_srcxordst_alphachn.
            EXPECT_NE(member_of(chosen(op)).find(kNames[c.fx]), std::string::npos) << member_of(chosen(op));
        }
    });
}

// Destination with (A) and without (N) alpha channel, source plain (P) or
// with alpha channel (C).
Case p8(int fx, uint32_t s, uint32_t d, uint32_t w) { return {8, fx, 0, 255, false, false, s, d, w}; }
// The trailing alpha is optional in this and the following helpers, so a row ending after its
// expected pixel runs at full weight.
Case p16(int fx, uint32_t s, uint32_t d, uint32_t w, int alpha = 255) { return {16, fx, 0, alpha, false, false, s, d, w}; }
// With no alpha channel on either side a pixel is either empty, meaning the whole word is 0, or
// present. The top byte is copied with the colour at full weight, but becomes 0 once the source or
// destination colour is scaled.
Case pn(int fx, uint32_t s, uint32_t d, uint32_t w, int alpha = 255) { return {32, fx, 0, alpha, false, false, s, d, w}; }
// The source's top byte carries no weight here: a source word other than 0 counts as opaque before
// the global alpha, so argb(18, 1, 2, 3) is stored by src with alpha 255.
Case pa(int fx, uint32_t s, uint32_t d, uint32_t w, int alpha = 255) { return {32, fx, 0, alpha, false, true, s, d, w}; }
// The source's alpha scales the colour itself, as the destination has nowhere to keep it; the
// scaled results have a top byte of 0.
Case cn(int fx, uint32_t s, uint32_t d, uint32_t w, int alpha = 255) { return {32, fx, 0, alpha, true, false, s, d, w}; }
// Both sides carry coverage, so colours stay unscaled in the result and the weight goes into the
// alpha byte, with a division by the resulting alpha where two colours are mixed.
Case ca(int fx, uint32_t s, uint32_t d, uint32_t w, int alpha = 255) { return {32, fx, 0, alpha, true, true, s, d, w}; }

// Half of the 5-bit maximum 31 and of the 6-bit maximum 63, each rounded down: 31 * 128 / 255
// gives 15 and 63 * 128 / 255 gives 31.
const uint16_t kHalfWhite16 = rgb565(15, 31, 15);  // 0xFFFF at alpha 128

}  // namespace

TEST(PorterDuffSource, ReplacesTheDestination)
{
    // At alpha 128 a channel becomes c * 128 / 255 rounded down, so 255, 128, 64 give 128, 64, 32
    // without a destination alpha channel. With one, the colour stays and the alpha becomes 128.
    // For alpha-channel sources both weights multiply first: 128 * 128 / 255 is 64. A source alpha
    // of 1 at global alpha 128 rounds to weight 0 and writes a zero pixel.
    const Case cases[] = {
        p8(SRC, 0, 5, 0), p8(SRC, 9, 5, 9),
        p16(SRC, 0, 0x1234, 0), p16(SRC, 0x1234, 0xFFFF, 0x1234),
        {16, SRC, 8, 255, false, false, 0, 0x1234, 0},  // the no-key flags draw the same member
        p16(SRC, 0xFFFF, 0x1234, kHalfWhite16, 128), p16(SRC, 0, 0x1234, 0, 128),
        pn(SRC, argb(18, 1, 2, 3), argb(255, 9, 9, 9), argb(18, 1, 2, 3)), pn(SRC, 0, argb(255, 9, 9, 9), 0),
        pa(SRC, argb(18, 1, 2, 3), argb(200, 9, 9, 9), argb(255, 1, 2, 3)), pa(SRC, 0, argb(200, 9, 9, 9), 0),
        pa(SRC, argb(0, 255, 128, 64), argb(200, 9, 9, 9), argb(128, 255, 128, 64), 128),
        pn(SRC, argb(0, 255, 128, 64), argb(200, 9, 9, 9), argb(0, 128, 64, 32), 128),
        pn(SRC, 0, argb(200, 9, 9, 9), 0, 128),
        cn(SRC, argb(128, 255, 0, 0), argb(9, 9, 9, 9), argb(0, 128, 0, 0)),
        cn(SRC, argb(0, 9, 9, 9), argb(9, 9, 9, 9), 0),
        cn(SRC, argb(255, 1, 2, 3), 0, argb(0, 1, 2, 3)),
        ca(SRC, argb(0, 9, 9, 9), argb(200, 1, 1, 1), argb(0, 9, 9, 9)),  // all four bytes copied
        ca(SRC, argb(128, 255, 0, 0), argb(200, 1, 1, 1), argb(64, 255, 0, 0), 128),
        cn(SRC, argb(128, 255, 0, 0), argb(200, 1, 1, 1), argb(0, 64, 0, 0), 128),
        cn(SRC, argb(1, 255, 0, 0), argb(200, 1, 1, 1), 0, 128),
    };
    for (const Case &c : cases) run(c);
}

// An alpha-channel source copied into an alpha-channel destination: every
// width and every start within a vector's reach moves each of its pixels
// unchanged and touches nothing beside them.  On one surface, where source
// and destination rows meet, the pixels go left to right as one by one.
TEST(PorterDuffSource, CopiesEveryWidthAndStartIntoAnAlphaDestination)
{
    // The mode is set before the surfaces are made and used, as in the other tests that build
    // their own blits.
    set_mode(32);
    // A fixed seed keeps the pixels the same from run to run, so a reported width and start can be
    // reproduced.
    Rng r(5);
    // Widths 1 to 40 combined with starts 0 to 8 reach short rows, whole vectors and leftovers at
    // differing alignments. The furthest column written is 8 + 40 - 1 = 47, which leaves a border
    // on the right of the 64-pixel row.
    for (int w = 1; w <= 40; ++w)
        for (int dx = 0; dx < 9; ++dx) {
            // The destination has two rows more than the source, so rows 0 and 3 stay as borders
            // that reveal a write above or below.
            Surface src(w, 2, 32, true), dst(64, 4, 32, true);
            // Random words include differing alpha bytes; the copy has to carry them over
            // unweighted, whatever their value.
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < w; ++i) src.set(i, j, r.next());
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 64; ++i) dst.set(i, j, r.next());
            // Taken before the blit, as the pixels outside the copied rectangle are compared with
            // it.
            const Surface before(dst);
            // The position given is the centre of the source, so adding w / 2 puts its left edge
            // at dx. For w = 5 and dx = 3 the centre is 5 and the columns are 3 to 7; centre row 2
            // puts the two source rows at 1 and 2.
            __KVZBlit2D__ b = record(src, dst, dx + w / 2, 2);
            b.fxmode = SRC;
            ASSERT_EQ(KVZGI2D_Blit(&b), 1);
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 64; ++i) {
                    // The rectangle the blit should cover; the lookup then subtracts the same
                    // offsets to find the source pixel.
                    const bool in = j >= 1 && j <= 2 && i >= dx && i < dx + w;
                    ASSERT_EQ(dst.at(i, j), in ? src.at(i - dx, j - 1) : before.at(i, j))
                        << "width " << w << " start " << dx << " at " << i << "," << j;
                }
        }
    // Distances on both sides of 0 make the rows overlap closer than, at and beyond a few vector
    // widths, with shift 0 copying the row onto itself.
    for (int shift = -9; shift <= 9; ++shift) {
        Surface s(48, 1, 32, true);
        for (int i = 0; i < 48; ++i) s.set(i, 0, r.next());
        // The model is built in place, reading pixels it may already have written. With shift 2,
        // pixel 4 takes the new pixel 2, which is the old pixel 0, so the first two pixels repeat
        // along the row. A copy that preserves overlapping data, as memmove does, would give a
        // different row for positive shifts.
        Surface want(s);
        // the whole row drawn 'shift' pixels to the right of itself
        for (int i = 0; i < 48; ++i)
            if (i + shift >= 0 && i + shift < 48) want.set(i + shift, 0, want.at(i, 0));
        // 24 is the centre of the 48-pixel row, so the shift moves the row by that amount and the
        // part leaving the surface is clipped.
        __KVZBlit2D__ b = record(s, s, 24 + shift, 0);
        b.fxmode = SRC;
        ASSERT_EQ(KVZGI2D_Blit(&b), 1);
        for (int i = 0; i < 48; ++i) ASSERT_EQ(s.at(i, 0), want.at(i, 0)) << "shift " << shift << " at " << i;
    }
}

// For a destination without alpha channel, presence is decided by the whole word: argb(255, 0, 0,
// 0) is black yet not empty, so it stays, while 0 takes the source. With a destination alpha
// channel, the alpha byte decides how much source shows.
TEST(PorterDuffDestinationOver, SourceShowsOnlyThroughTheDestination)
{
    // An opaque source moves each channel by a fraction truncated towards zero: over alpha 254,
    // 200 - 100 * 254 / 255 gives 101 and 100 + 100 * 254 / 255 gives 199. At partial weight the
    // colours are scaled and divided back: 200 at 128 becomes 100, then 100 * 255 / 128 is 199.
    // Two half-covered pixels give alpha 128 + 128 - 64 = 192 and colour (50 + 49) * 255 / 192 =
    // 131.
    const Case cases[] = {
        p8(DSTOVER, 0, 0, 0), p8(DSTOVER, 9, 0, 9), p8(DSTOVER, 9, 5, 5),
        p16(DSTOVER, 0x1234, 0, 0x1234), p16(DSTOVER, 0x1234, 5, 5),
        p16(DSTOVER, 0xFFFF, 0, kHalfWhite16, 128), p16(DSTOVER, 0xFFFF, 0x1234, 0x1234, 128),
        p16(DSTOVER, 0, 0, 0, 128),
        pn(DSTOVER, argb(128, 1, 2, 3), 0, argb(128, 1, 2, 3)),
        pn(DSTOVER, argb(128, 1, 2, 3), argb(255, 0, 0, 0), argb(255, 0, 0, 0)),
        pa(DSTOVER, argb(0, 1, 2, 3), argb(255, 9, 9, 9), argb(255, 9, 9, 9)),
        pa(DSTOVER, argb(0, 200, 100, 50), argb(0, 9, 9, 9), argb(255, 200, 100, 50)),
        pa(DSTOVER, 0, argb(0, 9, 9, 9), argb(0, 9, 9, 9)),
        pa(DSTOVER, argb(0, 200, 100, 200), argb(128, 100, 200, 100), argb(255, 150, 150, 150)),
        pa(DSTOVER, argb(0, 200, 100, 200), argb(254, 100, 200, 100), argb(255, 101, 199, 101)),
        pn(DSTOVER, argb(77, 200, 100, 50), 0, argb(0, 100, 50, 25), 128),
        pn(DSTOVER, argb(77, 200, 100, 50), 5, 5, 128),
        pa(DSTOVER, argb(0, 200, 200, 200), argb(0, 0, 0, 0), argb(128, 199, 199, 199), 128),
        pa(DSTOVER, argb(0, 200, 200, 200), argb(255, 1, 2, 3), argb(255, 1, 2, 3), 128),
        pa(DSTOVER, 0, argb(0, 1, 2, 3), argb(0, 1, 2, 3), 128),
        ca(DSTOVER, argb(0, 200, 200, 200), argb(0, 1, 2, 3), argb(0, 1, 2, 3)),
        ca(DSTOVER, argb(128, 200, 200, 200), argb(255, 1, 2, 3), argb(255, 1, 2, 3)),
        ca(DSTOVER, argb(128, 200, 200, 200), argb(0, 0, 0, 0), argb(128, 199, 199, 199)),
        ca(DSTOVER, argb(255, 200, 200, 200), argb(0, 0, 0, 0), argb(255, 200, 200, 200)),
        ca(DSTOVER, argb(128, 200, 200, 200), argb(128, 100, 100, 100), argb(192, 131, 131, 131)),
        cn(DSTOVER, argb(128, 200, 100, 50), 0, argb(0, 100, 50, 25)),
        cn(DSTOVER, argb(255, 200, 100, 50), 0, argb(0, 200, 100, 50)),
        cn(DSTOVER, argb(255, 200, 100, 50), argb(0, 0, 0, 1), argb(0, 0, 0, 1)),
        ca(DSTOVER, argb(1, 200, 200, 200), argb(0, 1, 2, 3), argb(0, 1, 2, 3), 128),
        ca(DSTOVER, argb(255, 200, 200, 200), argb(128, 100, 100, 100), argb(192, 131, 131, 131), 128),
    };
    for (const Case &c : cases) run(c);
}

// The destination contributes its coverage and none of its colour. Over an alpha destination the
// colour is kept even when the resulting alpha is 0, but a source that is empty or has weight 0
// writes a whole zero word.
TEST(PorterDuffSourceIn, SourceOnlyWhereTheDestinationIs)
{
    // The alphas multiply and round down: source alpha 128 over destination alpha 128 gives 128 *
    // 128 / 255 = 64. A destination alpha of 1 at global alpha 128 becomes 0 with the colour left
    // in place, whereas a source alpha of 1 at 128 clears the colour too.
    const Case cases[] = {
        p8(SRCIN, 9, 0, 0), p8(SRCIN, 9, 7, 9), p8(SRCIN, 0, 7, 0),
        p16(SRCIN, 0x1234, 7, 0x1234), p16(SRCIN, 0x1234, 0, 0),
        p16(SRCIN, 0xFFFF, 0x0001, kHalfWhite16, 128), p16(SRCIN, 0xFFFF, 0, 0, 128), p16(SRCIN, 0, 7, 0, 128),
        pn(SRCIN, argb(128, 200, 100, 50), argb(255, 0, 0, 0), argb(128, 200, 100, 50)),
        pn(SRCIN, argb(128, 200, 100, 50), 0, 0), pn(SRCIN, 0, argb(255, 0, 0, 0), 0),
        pa(SRCIN, argb(128, 200, 100, 50), argb(64, 17, 34, 51), argb(64, 200, 100, 50)),
        pa(SRCIN, argb(128, 200, 100, 50), argb(0, 17, 34, 51), argb(0, 200, 100, 50)),
        pa(SRCIN, 0, argb(64, 17, 34, 51), 0),
        pn(SRCIN, argb(255, 200, 100, 50), 3, argb(0, 100, 50, 25), 128),
        pn(SRCIN, argb(255, 200, 100, 50), 0, 0, 128),
        pa(SRCIN, argb(255, 200, 100, 50), argb(255, 1, 1, 1), argb(128, 200, 100, 50), 128),
        pa(SRCIN, argb(255, 200, 100, 50), argb(1, 1, 1, 1), argb(0, 200, 100, 50), 128),
        pa(SRCIN, 0, argb(255, 1, 1, 1), 0, 128),
        cn(SRCIN, argb(128, 200, 100, 50), 3, argb(0, 100, 50, 25)), cn(SRCIN, argb(128, 200, 100, 50), 0, 0),
        ca(SRCIN, argb(128, 200, 100, 50), argb(255, 1, 1, 1), argb(128, 200, 100, 50)),
        ca(SRCIN, argb(128, 200, 100, 50), argb(128, 1, 1, 1), argb(64, 200, 100, 50)),
        ca(SRCIN, argb(0, 200, 100, 50), argb(128, 1, 1, 1), 0), cn(SRCIN, argb(0, 200, 100, 50), 3, 0),
        ca(SRCIN, argb(255, 200, 100, 50), argb(128, 1, 1, 1), argb(64, 200, 100, 50), 128),
        ca(SRCIN, argb(1, 200, 100, 50), argb(128, 1, 1, 1), 0, 128),
    };
    for (const Case &c : cases) run(c);
}

// The mirror image of source-in: the source's colour is never used, just whether it is there and
// with what weight.
TEST(PorterDuffDestinationIn, SourceMasksTheDestination)
{
    // Without a destination alpha channel the colour takes the weight, 200, 100, 50 becoming 100,
    // 50, 25 at 128; with one the alpha does, 255 becoming 128. A plain source of 9 counts as
    // fully present, and argb(255, 0, 0, 0) does too, since the word is not 0.
    const Case cases[] = {
        p8(DSTIN, 0, 7, 0), p8(DSTIN, 9, 7, 7), p8(DSTIN, 9, 0, 0),
        p16(DSTIN, 0, 0x1234, 0), p16(DSTIN, 9, 0x1234, 0x1234),
        p16(DSTIN, 9, 0xFFFF, kHalfWhite16, 128), p16(DSTIN, 0, 0xFFFF, 0, 128),
        pn(DSTIN, 0, argb(200, 1, 2, 3), 0), pa(DSTIN, 0, argb(200, 1, 2, 3), 0),
        pn(DSTIN, argb(255, 0, 0, 0), argb(200, 1, 2, 3), argb(200, 1, 2, 3)),
        pa(DSTIN, argb(0, 17, 34, 51), argb(200, 1, 2, 3), argb(200, 1, 2, 3)),
        pn(DSTIN, 9, argb(255, 200, 100, 50), argb(0, 100, 50, 25), 128),
        pa(DSTIN, 9, argb(255, 200, 100, 50), argb(128, 200, 100, 50), 128),
        pa(DSTIN, 9, argb(1, 200, 100, 50), argb(0, 200, 100, 50), 128),
        pa(DSTIN, 0, argb(255, 200, 100, 50), 0, 128),
        cn(DSTIN, argb(128, 1, 1, 1), argb(0, 200, 100, 50), argb(0, 100, 50, 25)),
        ca(DSTIN, argb(128, 1, 1, 1), argb(255, 200, 100, 50), argb(128, 200, 100, 50)),
        ca(DSTIN, argb(128, 1, 1, 1), argb(128, 200, 100, 50), argb(64, 200, 100, 50)),
        cn(DSTIN, argb(0, 1, 1, 1), argb(0, 200, 100, 50), 0), ca(DSTIN, argb(0, 1, 1, 1), argb(128, 2, 2, 2), 0),
        ca(DSTIN, argb(255, 1, 1, 1), argb(128, 200, 100, 50), argb(64, 200, 100, 50), 128),
        cn(DSTIN, argb(1, 1, 1, 1), argb(0, 200, 100, 50), 0, 128),
    };
    for (const Case &c : cases) run(c);
}

// Over an alpha destination the source is weighted by 255 minus the destination's alpha; without
// one, a destination word other than 0 blocks the source completely.
TEST(PorterDuffSourceOut, SourceOnlyWhereTheDestinationIsEmpty)
{
    // Destination alpha 64 leaves 255 - 64 = 191 for an opaque source, and 191 * 128 / 255 = 95 at
    // global alpha 128. Source alpha 128 at global alpha 128 is weight 64, giving 64 * 191 / 255 =
    // 47. Full coverage leaves alpha 0 with the source's colour, except for an empty or weightless
    // source, which gives 0.
    const Case cases[] = {
        p8(SRCOUT, 9, 7, 0), p8(SRCOUT, 0, 7, 0), p8(SRCOUT, 9, 0, 9),
        p16(SRCOUT, 0x1234, 7, 0), p16(SRCOUT, 0x1234, 0, 0x1234),
        p16(SRCOUT, 0xFFFF, 0, kHalfWhite16, 128), p16(SRCOUT, 0xFFFF, 7, 0, 128),
        pa(SRCOUT, argb(9, 255, 128, 64), argb(64, 1, 1, 1), argb(191, 255, 128, 64)),
        pa(SRCOUT, argb(9, 255, 128, 64), argb(0, 1, 1, 1), argb(255, 255, 128, 64)),
        pa(SRCOUT, argb(9, 255, 128, 64), argb(255, 1, 1, 1), argb(0, 255, 128, 64)),
        pa(SRCOUT, 0, argb(64, 1, 1, 1), 0),
        pa(SRCOUT, argb(9, 255, 128, 64), argb(64, 1, 1, 1), argb(95, 255, 128, 64), 128),
        pn(SRCOUT, argb(18, 255, 128, 64), 0, argb(18, 255, 128, 64)),
        pn(SRCOUT, argb(18, 255, 128, 64), 0, argb(0, 128, 64, 32), 128),
        pn(SRCOUT, argb(18, 255, 128, 64), 1, 0), pn(SRCOUT, argb(18, 255, 128, 64), 1, 0, 128),
        cn(SRCOUT, argb(128, 255, 128, 64), 0, argb(0, 128, 64, 32)),
        ca(SRCOUT, argb(128, 255, 128, 64), argb(64, 1, 1, 1), argb(95, 255, 128, 64)),
        cn(SRCOUT, argb(128, 255, 128, 64), 0, argb(0, 64, 32, 16), 128),
        ca(SRCOUT, argb(128, 255, 128, 64), argb(64, 1, 1, 1), argb(47, 255, 128, 64), 128),
        cn(SRCOUT, argb(128, 255, 128, 64), 1, 0), ca(SRCOUT, argb(0, 255, 128, 64), argb(64, 1, 1, 1), 0),
    };
    for (const Case &c : cases) run(c);
}

// The destination is scaled by 255 minus the source's weight. A weight that rounds to 0 has to
// leave the word exactly as it was, including the top byte of a destination without alpha channel.
TEST(PorterDuffDestinationOut, SourcePunchesTheDestinationOut)
{
    // Weight 128 leaves 127: 255, 128, 64 become 127, 63, 31, and alpha 200 becomes 200 * 127 /
    // 255 = 99. In 16 bits, weight 64 leaves 191, so 31 and 63 become 23 and 47, which is 0xBDF7.
    // Source alpha 128 at global alpha 128 is weight 64, and 200 * 191 / 255 is 149.
    const Case cases[] = {
        p8(DSTOUT, 9, 7, 0), p8(DSTOUT, 0, 7, 7),
        p16(DSTOUT, 9, 0x1234, 0), p16(DSTOUT, 0, 0x1234, 0x1234),
        p16(DSTOUT, 9, 0xFFFF, 0xBDF7, 64), p16(DSTOUT, 0, 0xFFFF, 0xFFFF, 64),
        pn(DSTOUT, 9, argb(200, 1, 2, 3), 0), pa(DSTOUT, 9, argb(200, 1, 2, 3), 0),
        pa(DSTOUT, 0, argb(200, 1, 2, 3), argb(200, 1, 2, 3)),
        pn(DSTOUT, 9, argb(7, 255, 128, 64), argb(0, 127, 63, 31), 128),
        pa(DSTOUT, 9, argb(200, 255, 128, 64), argb(99, 255, 128, 64), 128),
        pa(DSTOUT, 0, argb(200, 255, 128, 64), argb(200, 255, 128, 64), 128),
        cn(DSTOUT, argb(128, 1, 1, 1), argb(7, 255, 128, 64), argb(0, 127, 63, 31)),
        ca(DSTOUT, argb(128, 1, 1, 1), argb(200, 255, 128, 64), argb(99, 255, 128, 64)),
        cn(DSTOUT, argb(255, 1, 1, 1), argb(7, 255, 128, 64), 0),
        ca(DSTOUT, argb(255, 1, 1, 1), argb(200, 255, 128, 64), argb(0, 255, 128, 64)),
        cn(DSTOUT, argb(0, 1, 1, 1), argb(7, 255, 128, 64), argb(7, 255, 128, 64)),
        ca(DSTOUT, argb(0, 1, 1, 1), argb(200, 255, 128, 64), argb(200, 255, 128, 64)),
        ca(DSTOUT, argb(128, 1, 1, 1), argb(200, 255, 128, 64), argb(149, 255, 128, 64), 128),
        cn(DSTOUT, argb(1, 1, 1, 1), argb(7, 255, 128, 64), argb(7, 255, 128, 64), 128),
    };
    for (const Case &c : cases) run(c);
}

// The destination's alpha byte is kept in the alpha-destination cases while its colour moves
// towards the source. A plain source skips pixels whose destination alpha is 0, but an
// alpha-channel source still blends their colour.
TEST(PorterDuffSourceAtop, SourceRecoloursTheDestinationsShape)
{
    // The rounding differs by variant. Without alpha channels, 100 + (200 - 100) * 128 / 255 is
    // 150; with a destination alpha channel two products are rounded separately, 200 * 128 / 255 +
    // 100 * 127 / 255 = 100 + 49 = 149. An alpha-channel source on a destination without one
    // divides by 256: 255 * 255 / 256 gives 254 for opaque white over 0, and opaque black over
    // white rounds downwards to 0.
    const Case cases[] = {
        p8(SRCATOP, 9, 0, 0), p8(SRCATOP, 9, 7, 9), p8(SRCATOP, 0, 7, 7),
        p16(SRCATOP, 9, 0, 0), p16(SRCATOP, 9, 7, 9),
        p16(SRCATOP, 0xFFFF, rgb565(0, 0, 1), rgb565(15, 31, 16), 128),
        p16(SRCATOP, rgb565(0, 0, 1), 0xFFFF, rgb565(16, 32, 16), 128),
        p16(SRCATOP, 0xFFFF, 0, 0, 128), p16(SRCATOP, 0, 0xFFFF, 0xFFFF, 128),
        pn(SRCATOP, argb(128, 200, 100, 50), argb(255, 0, 0, 0), argb(128, 200, 100, 50)),
        pn(SRCATOP, argb(128, 200, 100, 50), 0, 0),
        pa(SRCATOP, argb(128, 200, 100, 50), argb(64, 17, 34, 51), argb(64, 200, 100, 50)),
        pa(SRCATOP, argb(128, 200, 100, 50), argb(0, 17, 34, 51), argb(0, 17, 34, 51)),
        pa(SRCATOP, 0, argb(64, 17, 34, 51), argb(64, 17, 34, 51)),
        pa(SRCATOP, argb(128, 0, 0, 0), argb(64, 17, 34, 51), argb(64, 0, 0, 0)),
        pn(SRCATOP, argb(255, 200, 100, 50), argb(0, 100, 100, 100), argb(0, 150, 100, 75), 128),
        pa(SRCATOP, argb(255, 200, 100, 50), argb(64, 100, 100, 100), argb(64, 149, 99, 74), 128),
        pa(SRCATOP, argb(255, 200, 100, 50), argb(0, 100, 100, 100), argb(0, 100, 100, 100), 128),
        ca(SRCATOP, argb(128, 200, 200, 200), argb(64, 100, 100, 100), argb(64, 149, 149, 149)),
        ca(SRCATOP, argb(128, 200, 200, 200), argb(0, 100, 100, 100), argb(0, 149, 149, 149)),
        ca(SRCATOP, argb(255, 200, 201, 202), argb(64, 100, 100, 100), argb(64, 200, 201, 202)),
        ca(SRCATOP, argb(0, 200, 200, 200), argb(64, 100, 100, 100), argb(64, 100, 100, 100)),
        cn(SRCATOP, argb(255, 255, 255, 255), argb(0, 0, 0, 1), argb(0, 254, 254, 254)),
        cn(SRCATOP, argb(255, 0, 0, 0), argb(0, 255, 255, 255), 0),
        cn(SRCATOP, argb(255, 255, 255, 255), 0, 0),
        cn(SRCATOP, argb(1, 200, 100, 50), argb(0, 100, 100, 100), argb(0, 100, 100, 100), 128),
        cn(SRCATOP, argb(255, 200, 100, 50), argb(0, 100, 100, 100), argb(0, 150, 100, 75), 128),
        ca(SRCATOP, argb(255, 200, 100, 50), argb(0, 100, 100, 100), argb(0, 149, 99, 74), 128),
    };
    for (const Case &c : cases) run(c);
}

// The resulting alpha is the source's weight, and the destination's alpha decides how the two
// colours are mixed. Without a destination alpha channel a plain source picks one colour or the
// other, then scales it.
TEST(PorterDuffDestinationAtop, ResultTakesTheSourcesShape)
{
    // Over destination alpha 64 the source colour weighs 191 and the destination's 64: 200 * 191 /
    // 255 + 100 * 64 / 255 = 149 + 25 = 174, with alpha 128 from the source's weight. Destination
    // alphas 0 and 255 give one colour exactly, with no rounding loss from mixing.
    const Case cases[] = {
        p8(DSTATOP, 0, 7, 0), p8(DSTATOP, 9, 0, 9), p8(DSTATOP, 9, 7, 7),
        p16(DSTATOP, 0, 7, 0), p16(DSTATOP, 9, 0, 9), p16(DSTATOP, 9, 7, 7),
        p16(DSTATOP, 9, 0xFFFF, kHalfWhite16, 128), p16(DSTATOP, 0xFFFF, 0, kHalfWhite16, 128),
        p16(DSTATOP, 0, 0xFFFF, 0, 128),
        pn(DSTATOP, argb(128, 200, 100, 50), 0, argb(128, 200, 100, 50)),
        pn(DSTATOP, argb(128, 200, 100, 50), argb(255, 0, 0, 0), argb(255, 0, 0, 0)),
        pn(DSTATOP, 0, argb(255, 0, 0, 0), 0),
        pa(DSTATOP, argb(0, 200, 100, 50), argb(128, 100, 200, 50), argb(255, 150, 150, 50)),
        pa(DSTATOP, argb(0, 200, 100, 200), argb(254, 100, 200, 100), argb(255, 101, 199, 101)),
        pa(DSTATOP, argb(0, 200, 100, 50), argb(0, 1, 2, 3), argb(255, 200, 100, 50)),
        pa(DSTATOP, argb(0, 200, 100, 50), argb(255, 1, 2, 3), argb(255, 1, 2, 3)),
        pa(DSTATOP, 0, argb(255, 1, 2, 3), 0),
        pn(DSTATOP, 9, argb(0, 200, 100, 50), argb(0, 100, 50, 25), 128),
        pn(DSTATOP, argb(0, 200, 100, 50), 0, argb(0, 100, 50, 25), 128),
        pa(DSTATOP, argb(0, 200, 100, 50), argb(64, 100, 100, 100), argb(128, 174, 99, 62), 128),
        pa(DSTATOP, argb(0, 200, 100, 50), argb(0, 100, 100, 100), argb(128, 200, 100, 50), 128),
        pa(DSTATOP, argb(0, 200, 100, 50), argb(255, 100, 100, 100), argb(128, 100, 100, 100), 128),
        cn(DSTATOP, argb(128, 1, 2, 3), argb(0, 200, 100, 50), argb(0, 100, 50, 25)),
        ca(DSTATOP, argb(128, 200, 100, 50), argb(64, 100, 100, 100), argb(128, 174, 99, 62)),
        cn(DSTATOP, argb(0, 1, 2, 3), argb(0, 200, 100, 50), 0), ca(DSTATOP, argb(0, 1, 2, 3), argb(64, 1, 1, 1), 0),
        ca(DSTATOP, argb(1, 200, 100, 50), argb(64, 100, 100, 100), 0, 128),
        ca(DSTATOP, argb(255, 200, 100, 50), argb(64, 100, 100, 100), argb(128, 174, 99, 62), 128),
    };
    for (const Case &c : cases) run(c);
}

// Sources that are empty, transparent or opaque are all included, because a loop that skipped key
// or transparent pixels would leave the destination standing.
TEST(PorterDuffClear, ClearsWhateverTheSourceHolds)
{
    const Case cases[] = {
        p8(CLEAR, 0, 7, 0), p8(CLEAR, 9, 7, 0), p16(CLEAR, 0, 0x1234, 0), p16(CLEAR, 9, 0x1234, 0, 128),
        pn(CLEAR, 0, argb(9, 1, 2, 3), 0), pa(CLEAR, 9, argb(9, 1, 2, 3), 0, 128),
        cn(CLEAR, argb(0, 1, 2, 3), argb(9, 1, 2, 3), 0), ca(CLEAR, argb(0, 1, 2, 3), argb(9, 1, 2, 3), 0, 254),
        ca(CLEAR, argb(255, 1, 2, 3), argb(255, 1, 2, 3), 0),
    };
    for (const Case &c : cases) run(c);
}

// Each side is weighted by 255 minus the other's alpha. Two opaque pixels cancel to a zero word,
// while a source of weight 0 leaves the destination word unchanged.
TEST(PorterDuffXor, EachShowsWhereTheOtherIsEmpty)
{
    // For alphas 128 and 64 the result is 128 + 64 - 2 * 32 = 128. The colour sums 200 * 128 / 255
    // = 100 scaled by 191 to 74, and 100 * 64 / 255 = 25 scaled by 127 to 12; 86 * 255 / 128 is
    // then 171. An opaque 200 over alpha 100 gives alpha 155 and 121 * 255 / 155 = 199, so
    // rounding loses one step.
    const Case cases[] = {
        p8(XOR, 0, 5, 5), p8(XOR, 9, 5, 0), p8(XOR, 9, 0, 9),
        p16(XOR, 0, 5, 5), p16(XOR, 0x1234, 5, 0), p16(XOR, 0x1234, 0, 0x1234),
        p16(XOR, 9, 0xFFFF, kHalfWhite16, 128), p16(XOR, 0xFFFF, 0, kHalfWhite16, 128),
        p16(XOR, 9, 0xFFFF, rgb565(23, 47, 23), 64), p16(XOR, 0xFFFF, 0, rgb565(7, 15, 7), 64),
        p16(XOR, 0, 0xFFFF, 0xFFFF, 64),
        pn(XOR, 0, 5, 5), pn(XOR, argb(128, 1, 2, 3), 1, 0), pn(XOR, argb(128, 1, 2, 3), 0, argb(128, 1, 2, 3)),
        pa(XOR, argb(0, 200, 200, 200), argb(100, 9, 9, 9), argb(155, 199, 199, 199)),
        pa(XOR, argb(7, 200, 100, 50), argb(0, 9, 9, 9), argb(255, 200, 100, 50)),
        pa(XOR, argb(7, 200, 200, 200), argb(128, 9, 9, 9), argb(127, 198, 198, 198)),
        pa(XOR, argb(7, 200, 200, 200), argb(255, 9, 9, 9), 0),
        pa(XOR, 0, argb(100, 9, 9, 9), argb(100, 9, 9, 9)),
        pn(XOR, 9, argb(7, 255, 128, 64), argb(0, 127, 63, 31), 128),
        pn(XOR, argb(9, 255, 128, 64), 0, argb(0, 128, 64, 32), 128),
        pn(XOR, 0, argb(7, 255, 128, 64), argb(7, 255, 128, 64), 128),
        pa(XOR, 9, argb(255, 1, 2, 3), argb(127, 1, 2, 3), 128),
        pa(XOR, argb(0, 100, 100, 100), argb(0, 5, 5, 5), argb(128, 99, 99, 99), 128),
        ca(XOR, argb(128, 200, 200, 200), argb(64, 100, 100, 100), argb(128, 171, 171, 171)),
        ca(XOR, argb(200, 240, 240, 240), argb(100, 60, 60, 60), argb(144, 208, 208, 208)),
        ca(XOR, argb(255, 200, 200, 200), argb(255, 9, 9, 9), 0),
        ca(XOR, argb(255, 200, 200, 200), argb(100, 9, 9, 9), argb(155, 199, 199, 199)),
        ca(XOR, argb(0, 200, 200, 200), argb(100, 9, 9, 9), argb(100, 9, 9, 9)),
        cn(XOR, argb(128, 1, 1, 1), argb(0, 255, 128, 64), argb(0, 127, 63, 31)),
        cn(XOR, argb(128, 255, 128, 64), 0, argb(0, 128, 64, 32)),
        cn(XOR, argb(0, 255, 128, 64), 3, 3),
        ca(XOR, argb(255, 200, 200, 200), argb(64, 100, 100, 100), argb(128, 171, 171, 171), 128),
        ca(XOR, argb(1, 200, 200, 200), argb(64, 100, 100, 100), argb(64, 100, 100, 100), 128),
    };
    for (const Case &c : cases) run(c);
}

// Global alpha 0 weighs the source 0 in every operator that weighs by it,
// variant and depth: source, source-in, destination-in and destination-atop
// write 0, and source-out too but over an alpha destination, where a source
// without alpha channel leaves its colour with alpha 0; the others leave the
// destination as it is (clear, which takes no alpha, below).
TEST(PorterDuffModes, GlobalAlphaZeroWeighsTheSourceZero)
{
    for (int fx : {SRC, DSTOVER, SRCIN, DSTIN, SRCOUT, DSTOUT, SRCATOP, DSTATOP, XOR}) {
        for (int bpp : {16, 32})
            for (bool chn : {false, true})
                for (bool ad : {false, true}) {
                    // Alpha channels are tried in 32 bits alone, so 16 bits contributes one
                    // variant.
                    if (bpp == 16 && (chn || ad)) continue;
                    set_mode(bpp);
                    // Neither word is 0, so no result comes from a key or empty pixel. In 32 bits
                    // both alphas are partial, 0x80 and 0x40, which keeps full and empty coverage
                    // out of the way.
                    const uint32_t s = bpp == 16 ? 0xFFFFu : 0x80FFFFFFu, d = bpp == 16 ? 0x1234u : 0x40123456u;
                    uint32_t want = d;
                    if (fx == SRC || fx == SRCIN || fx == DSTIN || fx == DSTATOP || fx == SRCOUT) want = 0;
                    // Must follow the line above, which has set 0 for source-out. Here the alpha
                    // is (255 - 64) * 0 = 0 while the colour is still written.
                    if (fx == SRCOUT && ad && !chn) want = s & 0x00FFFFFFu;
                    for (int op = 0; op < 4; ++op) {
                        // New surfaces for each operation, as the previous one has already changed
                        // its destination.
                        Surface src(1, 1, bpp, chn), dst(1, 1, bpp, ad);
                        src.set(0, 0, s);
                        dst.set(0, 0, d);
                        __KVZBlit2D__ b = record(src, dst, 0, 0);
                        b.fxmode = fx;
                        b.alpha = 0;
                        ASSERT_EQ(blit_with(op, &b), 1);
                        EXPECT_EQ(dst.at(0, 0), want) << fx << " " << bpp << " " << chn << " " << ad << " op " << op;
                    }
                }
    }
}

// The clear takes no part of the global alpha: at 0, 128 and 254 it
// clears what it clears at 255, through every entry point, mirrored or
// not, with and without alpha channels, key pixels of the source too.
// With the no-key flags the no-key copy draws instead, and at alpha 0
// that leaves the colour (with alpha byte 0 where the destination has no
// alpha channel); a tile of an alpha-channel source clears whatever the
// flags.
TEST(PorterDuffModes, ClearIgnoresTheGlobalAlpha)
{
    for (int bpp : {16, 32})
        for (int var = 0; var < 4; ++var) {
            // Bit 0 of var gives the source an alpha channel and bit 1 the destination, so the
            // four values cover the combinations.
            const bool chn = var & 1, ad = var & 2;
            if (bpp == 16 && var) continue;
            set_mode(bpp);
            const uint32_t d0 = bpp == 16 ? 0x1234u : 0xFF123456u;
            for (int op = 0; op < 4; ++op)
                for (int flags : {0, 1, 8}) {
                    if (op == 1 && flags == 1) continue;  // a tile takes no mirror
                    std::vector<uint32_t> at255;
                    // 255 has to come first, since the other alphas are compared with the pixels
                    // it stored.
                    for (int alpha : {255, 0, 128, 254}) {
                        // The source is one pixel narrower than the destination, so a single blit
                        // leaves one pixel standing while a tile fills all three.
                        Surface src(2, 1, bpp, chn), dst(3, 1, bpp, ad);
                        // One key pixel and one visible pixel, so that a clear which honours the
                        // key would be caught by the count below.
                        src.set(0, 0, 0);
                        src.set(1, 0, bpp == 16 ? 0xFFFFu : 0x80FFFFFFu);
                        dst.fill(d0);
                        __KVZBlit2D__ b = record(src, dst, 1, 0);
                        b.fxmode = CLEAR;
                        b.flags = flags;
                        b.alpha = alpha;
                        ASSERT_EQ(blit_with(op, &b), 1);
                        const std::string what = std::string(op_name(op)) + " bpp " + std::to_string(bpp) +
                                                 " chn " + std::to_string(chn) + " ad " + std::to_string(ad) +
                                                 " flags " + std::to_string(flags) + " alpha " +
                                                 std::to_string(alpha);
                        // Under the no-key flags a clear remains only for a tile of a 32-bit
                        // alpha-channel source; the other blits are copies and are checked by
                        // colour at alpha 0.
                        const bool clears = flags != 8 || (op == 1 && chn && bpp == 32);
                        if (alpha == 255) {
                            at255 = dst.pixels();
                            // both source pixels, the key one too, cleared
                            if (clears) EXPECT_EQ(std::count(at255.begin(), at255.end(), 0u), op == 1 ? 3 : 2) << what;
                        } else if (clears) {
                            EXPECT_EQ(dst.pixels(), at255) << what;
                        } else if (alpha == 0) {
                            // the pixels the copy drew at 255 keep their colour
                            std::vector<uint32_t> kept(3, d0);
                            // A pixel that differs from d0 at alpha 255 is one the copy drew. For
                            // those, a plain 32-bit source on a destination without alpha channel
                            // turns 0xFF123456 into 0x00123456; elsewhere the word stays d0.
                            for (int i = 0; i < 3; ++i) {
                                if (bpp == 32 && !ad && !chn && at255[i] != d0) kept[i] = d0 & 0x00FFFFFFu;
                            }
                            EXPECT_EQ(dst.pixels(), kept) << what;
                        }
                    }
                }
        }
}

// Ghost flags draw the ghost loop and the no-key flags draw as srcoverdst,
// except for src and for tiles of alpha-channel sources, whose operator
// member runs whatever the flags.
TEST(PorterDuffModes, GhostAndNoKeyFlagsTakeTheBaseLoops)
{
    for (int fx = DSTOVER; fx <= XOR; ++fx)
        for (bool chn : {false, true})
            for (int flags : {4, 8}) {
                set_mode(32);
                std::vector<uint32_t> got[2];
                // Pass 0 draws with the operator under test and pass 1 with OVER, from identical
                // starting surfaces, so equal results mean the flags overrode the operator.
                for (int k = 0; k < 2; ++k) {
                    Surface src(2, 1, 32, chn), dst(2, 1, 32, true);
                    src.set(0, 0, 0x80C86432u);
                    // One partly covered and one opaque destination pixel, so that the operators
                    // would differ from source-over if their own loops ran.
                    dst.set(0, 0, 0x40112233u);
                    dst.set(1, 0, 0xFF445566u);
                    __KVZBlit2D__ b = record(src, dst, 1, 0);
                    b.fxmode = k == 0 ? fx : OVER;
                    b.flags = flags;
                    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
                    got[k] = dst.pixels();
                }
                EXPECT_EQ(got[0], got[1]) << fx << " chn " << chn << " flags " << flags;
            }
    // The exception for tiles: here the operator has to survive the no-key flag.
    set_mode(32);
    Surface src(1, 1, 32, true), dst(1, 1, 32, true);
    src.set(0, 0, argb(128, 200, 200, 200));
    dst.set(0, 0, argb(64, 100, 100, 100));
    __KVZBlit2D__ b = record(src, dst, 0, 0);
    b.fxmode = XOR;
    b.flags = 8;
    ASSERT_EQ(KVZGI2D_BlitTile(&b), 1);
    // Read straight after the tile blit, before another one can select a different loop.
    EXPECT_EQ(member_of(kvzblit::tile), "tile_32to32_srcxordst_alphachn");
    // Alpha 128 + 64 - 2 * 32 = 128, the same numbers as in the exclusive-or table, which
    // source-over would not give.
    EXPECT_EQ(dst.at(0, 0), argb(128, 171, 171, 171));
}

// Larger blits: the walks give each pixel its own rule result (four-pixel
// blocks with an overlapping last block, mirrored rows), checked against
// one-pixel blits of the same pixel pairs.
TEST(PorterDuffModes, EveryPixelOfALargerBlitFollowsItsOwnPair)
{
    Rng r(11);
    for (int fx : {SRC, DSTOVER, SRCIN, DSTIN, SRCOUT, DSTOUT, SRCATOP, DSTATOP, CLEAR, XOR})
        for (int bpp : {8, 16, 32})
            for (int var = 0; var < 4; ++var)
                for (int mirror : {0, 1}) {
                    const bool chn = var & 1, ad = var & 2;
                    if (bpp < 32 && (chn || ad)) continue;
                    set_mode(bpp);
                    // In 8 bits the alpha stays at 255. The other depths take 255 or 100 at
                    // random, and the fixed seed makes that choice repeatable.
                    const int alpha = bpp == 8 ? 255 : (r.next() & 1) ? 255 : 100;
                    const uint32_t mask = bpp == 8 ? 0xFFu : bpp == 16 ? 0xFFFFu : 0xFFFFFFFFu;
                    // Eleven pixels are two blocks of four and three left over, so a last block of
                    // four has to overlap the one before it.
                    Surface src(11, 3, bpp, chn), dst(11, 3, bpp, ad);
                    for (int j = 0; j < 3; ++j)
                        for (int i = 0; i < 11; ++i) {
                            const uint32_t v = r.next();
                            // About a quarter of the pixels are 0, a quarter of the rest get a top
                            // byte of 255, and the others are shifted down two places, which keeps
                            // a 32-bit alpha at 63 or less. The mask removes the forced top byte
                            // at lower depths.
                            src.set(i, j, (v & 3) == 0 ? 0 : (v & 12) == 0 ? (v | 0xFF000000u) & mask : (v >> 2) & mask);
                            const uint32_t w = r.next();
                            dst.set(i, j, (w & 3) == 0 ? 0 : (w & 12) == 0 ? (w | 0xFF000000u) & mask : (w >> 2) & mask);
                        }
                    // The single-pixel blits need the destination as it was, since dst holds the
                    // results by the time they run.
                    const Surface before(dst);
                    // centred at (5, 1), or (6, 1) mirrored: covers dst
                    __KVZBlit2D__ b = record(src, dst, 5 + mirror, 1);
                    b.fxmode = fx;
                    b.alpha = alpha;
                    b.flags = mirror;
                    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
                    for (int j = 0; j < 3; ++j)
                        for (int i = 0; i < 11; ++i) {
                            Surface s1(1, 1, bpp, chn), d1(1, 1, bpp, ad);
                            // In a mirrored row, destination column i takes source column 10 - i,
                            // so column 0 pairs with 10.
                            s1.set(0, 0, src.at(mirror ? 10 - i : i, j));
                            d1.set(0, 0, before.at(i, j));
                            // The mirror flag is not set on this blit, because the choice of
                            // source pixel above already accounts for it; the mode and alpha have
                            // to match the large blit.
                            __KVZBlit2D__ one = record(s1, d1, 0, 0);
                            one.fxmode = fx;
                            one.alpha = alpha;
                            ASSERT_EQ(KVZGI2D_Blit(&one), 1);
                            ASSERT_EQ(dst.at(i, j), d1.at(0, 0)) << fx << " bpp " << bpp << " var " << var
                                                                 << " mirror " << mirror << " at " << i << "," << j;
                        }
                }
}
