// Draw loops at 8, 16 and 32 bits, checked through KVZGI2D_Blit against
// per-pixel reference operators written from the pixel formulas.
#include <gtest/gtest.h>

#include <functional>

#include "blit_test.h"

using namespace blittest;

namespace {

int A(uint32_t p) { return (int)(p >> 24); }
// sh is 16 for red, 8 for green and 0 for blue.
int C(uint32_t p, int sh) { return (int)((p >> sh) & 255); }

// d_c + floor((s_c - d_c) * k / 256), alpha 0.
uint32_t lerp(uint32_t s, uint32_t d, int k)
{
    int out[3];
    for (int i = 0; i < 3; ++i) {
        const int sh = 16 - 8 * i;
        const int diff = (C(s, sh) - C(d, sh)) * k;
        // C++ division rounds toward zero, so a negative difference is floored by hand. For s = 0,
        // d = 255, k = 128, diff is -32640 and (32640 + 255) / 256 = 128, giving 127. Plain
        // division would give 128.
        out[i] = C(d, sh) + (diff >= 0 ? diff / 256 : -((-diff + 255) / 256));
    }
    return argb(0, out[0], out[1], out[2]);
}

// Product of two 0..255 values scaled back to 0..255 and rounded down. A factor of 255 returns the
// other value exactly.
int M(int x, int y) { return x * y / 255; }

// Composites s with weight k over a destination that has its own alpha. Red at k = 128 over
// argb(128, 0, 0, 255): o = 128 + 128 - 64 = 192, red is 255 * 128 / 192 = 170, and blue is 255 *
// 63 / 192 = 83. The caller must handle a destination alpha of 0 first. With dA above 0, o is at
// least dA, so the division by o is defined.
uint32_t over(uint32_t s, uint32_t d, int k)
{
    const int dA = A(d), o = k + dA - M(dA, k);
    int out[3];
    for (int i = 0; i < 3; ++i) {
        const int sh = 16 - 8 * i;
        // Each product is rounded down on its own, so even weight 0 can darken a pixel. With k =
        // 0, dA = 10 and a channel of 100, M(100, 10) = 3 and 255 * 3 / 10 = 76. The tables below
        // expect that 76, so the steps must not be merged into one more exact formula.
        const int v = M(C(s, sh), k) + M(M(C(d, sh), dA), 255 - k);
        const int q = 255 * v / o;
        out[i] = q <= 255 ? q : 0;
    }
    return argb(o, out[0], out[1], out[2]);
}

// Selects the pixel formula in ref32. A test row must pair it with the flags, alpha and source
// channel that make the blit use the same formula.
enum class Ref { Normal, Nokey, Ghost, AlphaKey, AlphaNokey, Chn, GhostChn, AlphaChn };

// One pixel of the 32-bit base members; alpha-destination copy when ad.
uint32_t ref32(Ref m, uint32_t s, uint32_t d, bool ad, int alpha)
{
    switch (m) {
    case Ref::Normal:
        // The key is the whole word being 0, so opaque black, 0xFF000000, is drawn.
        if (!s) return d;
        [[fallthrough]];
    case Ref::Nokey: return ad ? s | 0xFF000000u : s;
    case Ref::Ghost: {
        if (!s) return d;
        // Each side is halved before the sum, so both lose their low bit: 255 over 255 gives 254,
        // and 1 over 1 gives 0.
        if (!ad) return argb(0, C(s, 16) / 2 + C(d, 16) / 2, C(s, 8) / 2 + C(d, 8) / 2, C(s, 0) / 2 + C(d, 0) / 2);
        const int dA = A(d);
        if (!dA) return s | 0x80000000u;
        // The new alpha lies halfway from dA to 255, rounded down: dA = 128 gives 128 + 63 = 191.
        const int a = dA + (255 - dA) / 2;
        int out[3];
        for (int i = 0; i < 3; ++i) {
            const int sh = 16 - 8 * i;
            // The destination colour is weighted by its alpha and the sum is divided by the new
            // alpha. For red over argb(128, 0, 0, 255), red is (0 + 127) * 255 / 191 = 169 and
            // blue is (64 + 0) * 255 / 191 = 85.
            out[i] = ((C(d, sh) + 1) * dA / 512 + C(s, sh) / 2) * 255 / a;
        }
        return argb(a, out[0], out[1], out[2]);
    }
    case Ref::AlphaKey:
        if (!s) return d;
        [[fallthrough]];
    case Ref::AlphaNokey:
        if (!ad) return lerp(s, d, alpha);
        // A transparent destination has no colour to mix, so the source word is stored with the
        // global alpha ORed into its top byte. The source's own alpha bits are not masked off:
        // argb(5, 9, 9, 9) at alpha 0 stays argb(5, 9, 9, 9).
        return A(d) == 0 ? ((uint32_t)alpha << 24 | s) : over(s, d, alpha);
    case Ref::Chn: {
        const int sA = A(s);
        if (!sA) return d;
        // An opaque source replaces the whole word, including the top byte, with or without
        // destination alpha.
        if (sA == 255) return s;
        if (!ad) return lerp(s, d, sA);
        return A(d) == 0 ? s : over(s, d, sA);
    }
    case Ref::GhostChn: {
        // Half the source alpha, rounded up, so 255 gives 128 and 0 gives 0. The global alpha
        // plays no part in a ghost blit.
        const int k = (A(s) + 1) / 2;
        if (!ad) return lerp(s, d, k);
        const int o = k + A(d) - M(A(d), k);
        // The colours are mixed without regard to the destination's alpha; the alpha alone follows
        // the compositing rule.
        return (lerp(s, d, k) & 0xFFFFFF) | (uint32_t)o << 24;
    }
    case Ref::AlphaChn: {
        const int k = M(alpha, A(s));
        // A combined weight of 0 must return d itself, because lerp would clear its top byte.
        // Alpha 1 with source alpha 254 gives M = 0 and leaves argb(7, 0, 0, 255) whole.
        if (!ad) return k ? lerp(s, d, k) : d;
        // This tests the source alpha and not k. A source alpha of 254 at global alpha 1 has k =
        // 0, yet over a transparent pixel it still stores its colours with alpha 0.
        if (!A(s)) return d;
        return A(d) == 0 ? ((uint32_t)k << 24 | (s & 0xFFFFFF)) : over(s, d, k);
    }
    }
    return 0;
}

// Source words with keys, opaque and transparent alphas mixed in.
uint32_t random_word(Rng &r) { return mixed_word32(r.next()); }

}  // namespace

// Every width from 1 to 17, every mirror, key and no key, ghost, with and
// without destination alpha, clipped on the left or not.
TEST(DrawLoops32, MatchTheirPixelOperatorsForEveryWidthAndMirror)
{
    set_mode(32);
    struct Member {
        Ref ref;
        int flags_variant;  // 0, 4 (ghost) or 8 (no key)
        bool chn;
        int alpha;
    } members[] = {
        {Ref::Normal, 0, false, 255},     {Ref::Nokey, 8, false, 255},
        {Ref::Ghost, 4, false, 255},      {Ref::Ghost, 4, false, 77},
        {Ref::AlphaKey, 0, false, 77},    {Ref::AlphaNokey, 8, false, 0},
        {Ref::Chn, 0, true, 255},         {Ref::Chn, 8, true, 255},
        {Ref::GhostChn, 4, true, 128},    {Ref::AlphaChn, 0, true, 1},
        {Ref::AlphaChn, 8, true, 200},    {Ref::AlphaChn, 0, true, 0},
    };
    // One generator runs through the nested loops, so the data of a combination depends on those
    // before it. Adding or reordering members changes the words that later ones see.
    Rng rng(7);
    for (const Member &m : members)
        for (int w = 1; w <= 17; ++w)
            for (int mir = 0; mir < 4; ++mir)
                for (int ad = 0; ad < 2; ++ad)
                    for (int clip = 0; clip < 2; ++clip) {
                        const int h = 3;
                        // Unclipped, the widest image spans columns 3 to 19 of 24 and rows 1 to 3
                        // of 6. The free border on each side shows writes outside the image.
                        Surface src(w, h, 32, m.chn), dst(24, 6, 32, ad);
                        for (int j = 0; j < h; ++j)
                            for (int i = 0; i < w; ++i) src.set(i, j, random_word(rng));
                        for (int j = 0; j < 6; ++j)
                            for (int i = 0; i < 24; ++i) dst.set(i, j, random_word(rng));
                        // Blending depends on the old destination, so it is saved before the blit
                        // overwrites it.
                        const std::vector<uint32_t> before = dst.pixels();
                        src.centre(0, 0);
                        // Mirrors are about the image: with cx = 0 and flags
                        // bit 0 the image's left edge is x0 - w.
                        const int left = clip ? -1 : 3, top = clip ? -1 : 1;
                        // Moves the anchor so that mirrored and plain images cover the same
                        // rectangle: with w = 5 and left = 3, a horizontal mirror is drawn at x0 =
                        // 8.
                        const int x0 = left + (mir & 1 ? w : 0), y0 = top + (mir & 2 ? h : 0);
                        __KVZBlit2D__ b = record(src, dst, x0, y0);
                        // mir supplies bits 0 and 1, horizontal and vertical, which do not overlap
                        // the variants 4 and 8.
                        b.flags = m.flags_variant | mir;
                        b.alpha = m.alpha;
                        if (w == 1 && clip) continue;  // wholly outside
                        ASSERT_EQ(KVZGI2D_Blit(&b), 1);
                        for (int j = 0; j < 6; ++j)
                            for (int i = 0; i < 24; ++i) {
                                const int u = i - left, v = j - top;
                                // Pixels outside the image keep this value, so they are checked
                                // for being untouched.
                                uint32_t want = before[j * 24 + i];
                                if (u >= 0 && u < w && v >= 0 && v < h) {
                                    const int sx = mir & 1 ? w - 1 - u : u, sy = mir & 2 ? h - 1 - v : v;
                                    want = ref32(m.ref, src.at(sx, sy), want, ad, m.alpha);
                                }
                                ASSERT_EQ(dst.at(i, j), want)
                                    << "member " << (int)m.ref << " w " << w << " mirror " << mir
                                    << " alpha dst " << ad << " clip " << clip << " at " << i << "," << j;
                            }
                    }
}

TEST(DrawLoops32, KeyGlobalAlphaAndAlphaChannelCases)
{
    set_mode(32);
    struct Case {
        int flags, alpha;
        bool chn, ad;
        uint32_t s, d, want;
    } cases[] = {
        {0, 255, false, false, 0x00000000u, 0x12345678u, 0x12345678u},  // key skipped
        {8, 255, false, false, 0x00000000u, 0x12345678u, 0x00000000u},
        {8, 255, false, true, 0x00000000u, 0x12345678u, 0xFF000000u},
        {0, 255, false, true, 0xFF000000u, 0x12345678u, 0xFF000000u},
        {0, 255, false, true, 0x00123456u, 0x80000000u, 0xFF123456u},
        {4, 255, false, false, 0x00FFFFFFu, 0x00FFFFFFu, 0x00FEFEFEu},
        {4, 255, false, false, 0x00010101u, 0x00010101u, 0x00000000u},
        {5, 255, false, false, argb(255, 18, 52, 86), 0, argb(0, 9, 26, 43)},
        {4, 255, false, true, argb(0, 255, 0, 0), argb(128, 0, 0, 255), argb(191, 169, 0, 85)},
        {4, 255, false, true, 0x00FFFFFFu, 0xFFFFFFFFu, argb(255, 254, 254, 254)},
        {4, 255, false, true, 0x00123456u, 0x00ABCDEFu, 0x80123456u},
        // global alpha 0: colours kept and the alpha byte cleared; over an
        // alpha destination the source word into a transparent pixel, else
        // the composite of weight 0
        {0, 0, false, false, argb(0, 9, 9, 9), argb(200, 1, 2, 3), argb(0, 1, 2, 3)},
        {0, 0, false, true, argb(5, 9, 9, 9), argb(0, 1, 2, 3), argb(5, 9, 9, 9)},
        {0, 0, false, true, argb(0, 9, 9, 9), argb(10, 100, 100, 100), argb(10, 76, 76, 76)},
        {8, 0, true, true, argb(200, 9, 9, 9), argb(10, 100, 100, 100), argb(10, 76, 76, 76)},
        {4, 0, false, false, 0x00FFFFFFu, 0x00FFFFFFu, 0x00FEFEFEu},  // a ghost blit ignores the alpha
        {0, 128, false, true, argb(0, 255, 0, 0), argb(255, 0, 0, 255), argb(255, 128, 0, 127)},
        {0, 128, false, true, argb(0, 255, 0, 0), argb(128, 0, 0, 255), argb(192, 170, 0, 83)},
        {0, 128, false, false, 0x00FFFFFFu, 0, argb(0, 127, 127, 127)},
        {0, 128, false, false, 0, 0x00FFFFFFu, 0x00FFFFFFu},  // key pixel skipped
        {8, 128, false, false, 0, 0x00FFFFFFu, argb(0, 127, 127, 127)},
        {0, 255, true, false, argb(255, 1, 2, 3), argb(9, 9, 9, 9), argb(255, 1, 2, 3)},
        {8, 255, true, true, argb(0, 1, 2, 3), argb(9, 9, 9, 9), argb(9, 9, 9, 9)},
        {0, 255, true, false, argb(255, 255, 0, 0), argb(0, 0, 0, 255), argb(255, 255, 0, 0)},
        {4, 100, true, true, argb(0, 50, 50, 50), argb(77, 1, 2, 3), argb(77, 1, 2, 3)},
        {4, 100, true, false, argb(255, 255, 0, 0), argb(0, 0, 0, 255), argb(0, 127, 0, 127)},
        {0, 1, true, false, argb(254, 255, 0, 0), argb(7, 0, 0, 255), argb(7, 0, 0, 255)},
        {0, 1, true, true, argb(254, 255, 0, 0), argb(0, 0, 0, 255), argb(0, 255, 0, 0)},
    };
    // Each case through the draw, tile, scale and rotscale members.
    for (const Case &c : cases)
        for (int op = 0; op < 4; ++op) {
            if (op == 1 && c.flags != 0 && c.flags != 8) continue;  // tiles: no ghost, no mirror
            // New surfaces for each operation, since a blend onto the previous result would change
            // the expected value.
            Surface src(1, 1, 32, c.chn), dst(1, 1, 32, c.ad);
            src.set(0, 0, c.s);
            dst.set(0, 0, c.d);
            // mirrored, the 1:1 and scale blits put the graph left of x
            __KVZBlit2D__ b = record(src, dst, op == 0 || op == 2 ? c.flags & 1 : 0, 0);
            b.flags = c.flags;
            b.alpha = c.alpha;
            const int res = op == 0   ? KVZGI2D_Blit(&b)
                            : op == 1 ? KVZGI2D_BlitTile(&b)
                            : op == 2 ? KVZGI2D_BlitScale(&b)
                                      : KVZGI2D_BlitRotate(&b);
            ASSERT_EQ(res, 1) << op;
            EXPECT_EQ(dst.at(0, 0), c.want) << "op " << op << std::hex << " " << c.s << " over " << c.d
                                            << " flags " << c.flags << " alpha " << std::dec << c.alpha;
        }
}

// Rows of alpha-channel pixels in runs of four opaque, four transparent and
// mixed, at every start offset, against the pixel operator.
TEST(DrawLoops32, AlphaChannelRunsOfOpaqueAndTransparentPixels)
{
    set_mode(32);
    const uint8_t alphas[24] = {255, 255, 255, 255, 0, 0, 0, 0, 255, 0, 128, 255,
                                0, 0, 0, 0, 1, 254, 255, 255, 255, 255, 255, 255};
    for (int off = 0; off < 4; ++off)
        for (int alpha : {255, 90}) {
            Surface src(24, 1, 32, true), dst(30, 1);
            // The colour is never 0, so a transparent pixel still has a non-zero word and must be
            // skipped for its alpha, not as the key. The largest factor is 24, which keeps each
            // channel within its byte.
            for (int i = 0; i < 24; ++i) src.set(i, 0, (uint32_t)alphas[i] << 24 | (0x10203 * (i + 1)));
            for (int i = 0; i < 30; ++i) dst.set(i, 0, 0x00F0E0D0u - 0x10101u * i);
            const std::vector<uint32_t> before = dst.pixels();
            src.centre(0, 0);
            __KVZBlit2D__ b = record(src, dst, off, 0);
            b.alpha = alpha;
            ASSERT_EQ(KVZGI2D_Blit(&b), 1);
            for (int i = 0; i < 30; ++i) {
                const int u = i - off;
                // At alpha 90 the weight of the pixel with source alpha 1 is M(90, 1) = 0, so it
                // must leave the destination as it was.
                const uint32_t want = u >= 0 && u < 24
                                          ? ref32(alpha == 255 ? Ref::Chn : Ref::AlphaChn, src.at(u, 0), before[i], false, alpha)
                                          : before[i];
                EXPECT_EQ(dst.at(i, 0), want) << off << " " << alpha << " " << i;
            }
        }
}

// A surface drawn onto itself: each pixel's source is read just before its
// destination is written, left to right, so a shift right smears the first
// column and a shift left moves the row.
TEST(DrawLoops, DrawASurfaceOntoItselfPixelByPixel)
{
    for (int bpp : {8, 16, 32}) {
        set_mode(bpp);
        Surface s(17, 2, bpp);
        for (int i = 0; i < 17; ++i) {
            s.set(i, 0, (uint32_t)(i + 1));
            s.set(i, 1, (uint32_t)(i + 40));
        }
        s.centre(0, 0);
        __KVZBlit2D__ b = record(s, s, 1, 0);
        // The key is off, so each pixel is copied. At x = 1 column 0 is not written, and pixel 1
        // takes its 1, pixel 2 takes the new 1 from pixel 1, and so on to the end of the row.
        b.flags = 8;
        ASSERT_EQ(KVZGI2D_Blit(&b), 1);
        for (int i = 0; i < 17; ++i) {
            EXPECT_EQ(s.at(i, 0), 1u) << bpp << " " << i;
            EXPECT_EQ(s.at(i, 1), 40u) << bpp << " " << i;
        }
        // The first blit smeared row 0, so it is refilled. Row 1 is not, and is not checked again.
        for (int i = 0; i < 17; ++i) s.set(i, 0, (uint32_t)(i + 1));
        b = record(s, s, -1, 0);
        b.flags = 8;
        ASSERT_EQ(KVZGI2D_Blit(&b), 1);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(s.at(i, 0), (uint32_t)(i + 2)) << bpp << " " << i;
        // Shifted left by one, the last column receives no source pixel and keeps its 17.
        EXPECT_EQ(s.at(16, 0), 17u);
    }
}

TEST(DrawLoops16, KeyGhostAndGlobalAlphaCases)
{
    set_mode(16);
    // In 16 bits a falling channel is rounded toward zero, unlike lerp: red 31 at alpha 128 toward
    // 0 becomes 31 - 15 = 16, where a floor would give 15. Ghosting white over white halves each
    // side first, 15 + 15 = 30 and 31 + 31 = 62, which is 0xF7DE.
    struct Case {
        int flags, alpha;
        uint16_t s, d, want;
    } cases[] = {
        {0, 255, 0x0000, 0x1234, 0x1234}, {8, 255, 0x0000, 0x1234, 0x0000},
        {4, 255, 0xFFFF, 0xFFFF, 0xF7DE}, {4, 255, 0xFFFF, 0x0000, 0x7BEF},
        {4, 255, 0x0000, 0x1234, 0x1234},
        {0, 128, 31 << 11, 0, 15 << 11}, {0, 128, 1, 31 << 11, (16 << 11) | 0},
        {0, 0, 0xFFFF, 0x1234, 0x1234}, {0, 128, 0, 0xFFFF, 0xFFFF}, {8, 128, 0, 0xFFFF, 0x8410},
    };
    for (const Case &c : cases) {
        Surface src(1, 1, 16), dst(1, 1, 16);
        src.set(0, 0, c.s);
        dst.set(0, 0, c.d);
        __KVZBlit2D__ b = record(src, dst, 0, 0);
        b.flags = c.flags;
        b.alpha = c.alpha;
        ASSERT_EQ(KVZGI2D_Blit(&b), 1);
        EXPECT_EQ(dst.at(0, 0), c.want) << std::hex << c.s << " over " << c.d;
    }
}

TEST(DrawLoops8, CopyKeyAndGhostTable)
{
    set_mode(8);
    // Static storage keeps the table valid for the global pointer even if an ASSERT leaves the
    // test early. It is indexed by source * 256 + destination, and its largest entry, (255 + 254)
    // / 2 + 1 = 255, still fits a byte.
    static uint8_t ghost[65536];
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) ghost[a * 256 + b] = (uint8_t)(a == b ? a : (a + b) / 2 + 1);
    table_ghost8 = ghost;
    Surface src(9, 1, 8), dst(9, 1, 8);
    for (int i = 0; i < 9; ++i) {
        // The key sits in the middle of nine pixels, so the mirror maps it onto itself and index 4
        // is the skipped pixel in each pass.
        src.set(i, 0, i == 4 ? 0 : (uint32_t)(i * 10 + 10));
        dst.set(i, 0, 200);
    }
    src.centre(0, 0);
    __KVZBlit2D__ b = record(src, dst, 9, 0);  // mirrored, the centre is w - 0
    b.flags = 1;  // mirrored: destination i takes source 8 - i
    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(dst.at(i, 0), i == 4 ? 200u : (uint32_t)((8 - i) * 10 + 10)) << i;
    dst.fill(200);
    b = record(src, dst, 0, 0);
    b.flags = 8;
    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
    EXPECT_EQ(dst.at(4, 0), 0u);
    dst.fill(200);
    b.flags = 4;
    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
    for (int i = 0; i < 9; ++i) {
        const int s = i == 4 ? 0 : i * 10 + 10;
        // Source 10 over 200 reads (10 + 200) / 2 + 1 = 106 from the table. A key pixel does not
        // use the table and keeps 200.
        EXPECT_EQ(dst.at(i, 0), s ? (uint32_t)ghost[s * 256 + 200] : 200u) << i;
    }
    // The pointer is global, so it is cleared for the tests that run afterwards.
    table_ghost8 = nullptr;
}

// A graph of another depth than the video mode's still blends through
// correct tables: they are built when first needed.
TEST(DrawLoops32, BlendTablesOfAnotherDepthAreBuiltOnFirstUse)
{
    set_mode(8);
    // Cleared after the mode is set, so the blits cannot pass on tables that earlier tests filled.
    memset(FX_alpha32_table, 0, sizeof FX_alpha32_table);
    memset(FX_compositing32_table, 0, sizeof FX_compositing32_table);
    memset(FX_alpha16_table, 0, sizeof FX_alpha16_table);
    Surface src(1, 1, 32), dst(1, 1, 32, true);
    src.set(0, 0, argb(0, 255, 0, 0));
    dst.set(0, 0, argb(128, 0, 0, 255));
    __KVZBlit2D__ b = record(src, dst, 0, 0);
    b.alpha = 128;
    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
    EXPECT_EQ(dst.at(0, 0), argb(192, 170, 0, 83));
    Surface s16(1, 1, 16), d16(1, 1, 16);
    s16.set(0, 0, 31 << 11);
    b = record(s16, d16, 0, 0);
    b.alpha = 128;
    ASSERT_EQ(KVZGI2D_Blit(&b), 1);
    // 31 * 128 / 256 is 15 after rounding down, as in the 16-bit cases above.
    EXPECT_EQ(d16.at(0, 0), 15u << 11);
}
