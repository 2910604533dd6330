// Pixels of one graph: reads and writes per depth, components, colour
// checks, colour replacement, clearing, palette remapping, effects applied
// to a graph and the address of its pixels.
#include <cstring>

#include "blit/blit.h"
#include "mapfn_fixture.h"

namespace {

using MapPixels = MapFnTest;

// The colour of each case uses the width of its depth, and depth() must run before make(), which
// takes its depth from the mode.
TEST_F(MapPixels, PixelsAreWrittenAndReadBackInEveryDepth) {
    struct Case {
        int bpp;
        uint32_t colour;
    } cases[] = {{8, 200}, {16, 0xF81F}, {32, 0x00ABCDEF}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bpp);
        depth(c.bpp);
        const int G = make(5, 4);
        EXPECT_EQ(ok("map_put_pixel(I,I,I,I,I)", {0, G, 1, 2, c.colour}), 1);
        EXPECT_EQ(pixel(g(G), 1, 2), c.colour);
        // 5 x 4 gives 20 pixels; 19 zeros mean that only (1, 2) was written.
        EXPECT_EQ(count(g(G), 0), 19);
        EXPECT_EQ((uint32_t)ok("map_get_pixel(I,I,I,I)", {0, G, 1, 2}), c.colour);
        // Outside the graph: nothing written, 0 read.
        for (auto xy : {std::make_pair(-1, 0), {5, 0}, {0, 4}, {0, -1}}) {
            // A write outside the graph still returns 1, so the result cannot tell a stored pixel
            // from a skipped one. The count of zeros after the loop does.
            EXPECT_EQ(ok("map_put_pixel(I,I,I,I,I)", {0, G, xy.first, xy.second, c.colour}), 1);
            EXPECT_EQ(ok("map_get_pixel(I,I,I,I)", {0, G, xy.first, xy.second}), 0);
        }
        EXPECT_EQ(count(g(G), 0), 19);
        // keep_alpha 1 changes nothing below 32 bits; 2 is refused.
        EXPECT_EQ(ok("map_put_pixel(I,I,I,I,I,I)", {0, G, 0, 0, c.colour, 1}), 1);
        EXPECT_EQ(pixel(g(G), 0, 0), c.colour);
        silent_fail("map_put_pixel(I,I,I,I,I,I)", {0, G, 3, 3, c.colour, 2});
        silent_fail("map_put_pixel(I,I,I,I,I,I)", {0, G, 3, 3, c.colour, -1});
        EXPECT_EQ(pixel(g(G), 3, 3), 0u);
        refused("map_get_pixel(I,I,I,I)", {0, G + 1, 0, 0}, 121, "MAP_GET_PIXEL", 2);
        refused("map_put_pixel(I,I,I,I,I)", {5, G, 0, 0, 1}, 109, "MAP_PUT_PIXEL", 1);
    }
}

// Both graphs get the same raw word through put(), so any difference in what is read comes from
// the alpha setting, the last argument of map_new.
TEST_F(MapPixels, ThirtyTwoBitReadsDropTheAlphaByteOfGraphsWithoutOne) {
    depth(32);
    const int G = make(2, 1), A = ok("map_new(I,I,I,I)", {2, 1, 0, 1});
    put(g(G), 0, 0, 0xAB123456);
    put(g(A), 0, 0, 0xAB123456);
    EXPECT_EQ(ok("map_get_pixel(I,I,I,I)", {0, G, 0, 0}), 0x123456);
    // With the top bit set the value is negative as an int, so it is compared as unsigned. The
    // read above fits a positive int and needs no cast.
    EXPECT_EQ((uint32_t)ok("map_get_pixel(I,I,I,I)", {0, A, 0, 0}), 0xAB123456u);
    // keep_alpha 1 writes the colour bits only.
    put(g(G), 1, 0, 0xFF000000);
    ok("map_put_pixel(I,I,I,I,I,I)", {0, G, 1, 0, 0x11654321, 1});
    // The top byte 0xFF stays from the old pixel and 0x654321 comes from the new colour. With
    // keep_alpha 0, below, the 0x11 is written as well.
    EXPECT_EQ(pixel(g(G), 1, 0), 0xFF654321u);
    ok("map_put_pixel(I,I,I,I,I,I)", {0, G, 1, 0, 0x11654321, 0});
    EXPECT_EQ(pixel(g(G), 1, 0), 0x11654321u);
    // Every colour is accepted and written whole.
    ok("map_put_pixel(I,I,I,I,I)", {0, G, 1, 0, 0xFFFFFFFFu});
    EXPECT_EQ(pixel(g(G), 1, 0), 0xFFFFFFFFu);
}

TEST_F(MapPixels, ColourChecksFollowTheModeDepth) {
    // 8 bits: error 154 at the colour's position.
    int G = make(4, 4);
    refused("map_put_pixel(I,I,I,I,I)", {0, G, 0, 0, 256}, 154, "MAP_PUT_PIXEL", 5);
    refused("map_set_color(I,I,I,I)", {0, G, 256, 1}, 154, "MAP_SET_COLOR", 3);
    // Both spellings of the function report under the one name MAP_SET_COLOR. The position tells
    // which colour was refused: 3 for the one searched, 4 for the replacement.
    refused("map_set_colour(I,I,I,I)", {0, G, 1, 256}, 154, "MAP_SET_COLOR", 4);
    refused("map_clear(I,I,I)", {0, G, 300}, 154, "MAP_CLEAR", 3);
    // -1 is out of range here, while a 32-bit mode takes the same bits as the colour 0xFFFFFFFF.
    refused("map_put_pixel(I,I,I,I,I)", {0, G, 0, 0, -1}, 154, "MAP_PUT_PIXEL", 5);
    EXPECT_EQ(count(g(G), 0), 16);
    // 16 bits: 0x10000 and more refused without a report.
    depth(16);
    G = make(4, 4);
    silent_fail("map_put_pixel(I,I,I,I,I)", {0, G, 0, 0, 0x10000});
    silent_fail("map_set_color(I,I,I,I)", {0, G, 0x10000, 1});
    silent_fail("map_set_color(I,I,I,I)", {0, G, 0, 0x10000});
    silent_fail("map_clear(I,I,I)", {0, G, 0x10000});
    EXPECT_EQ(count(g(G), 0), 16);
    // 0xFFFF is the highest colour a 16-bit mode takes, one below the refused 0x10000.
    EXPECT_EQ(ok("map_put_pixel(I,I,I,I,I)", {0, G, 0, 0, 0xFFFF}), 1);
    EXPECT_EQ(pixel(g(G), 0, 0), 0xFFFFu);
}

TEST_F(MapPixels, ComponentsFollowTheModeDepth) {
    // No component can be -1, so a variable still holding it was not written. The lambdas share
    // these four and do not reset them: each check sees the last call that wrote.
    int r = -1, gg = -1, b = -1, a = -1;
    auto rgb = [&](int G, int x) {
        return call("map_get_rgb(I,I,I,I,IP,IP,IP)", {0, G, x, 0, &r, &gg, &b}).i;
    };
    auto rgba = [&](int G, int x) {
        return call("map_get_rgba(I,I,I,I,IP,IP,IP,IP)", {0, G, x, 0, &r, &gg, &b, &a}).i;
    };
    // 8 bits: 0, nothing written, not even a lookup.
    int G = make(2, 1);
    EXPECT_EQ(rgb(G, 0), 0);
    // G + 50 names no graph, yet no error may be reported: in 8-bit modes the function returns
    // before it looks the graph up.
    EXPECT_EQ(rgba(G + 50, 0), 0);
    EXPECT_TRUE(host.errors.empty());
    EXPECT_EQ(r, -1);

    depth(16);
    G = make(2, 1);
    put(g(G), 0, 0, 0xF81F);  // red and blue full
    put(g(G), 1, 0, 0x07E0);  // green full
    EXPECT_EQ(rgb(G, 0), 1);
    // Components are shifted up to 8 bits without filling the low bits: full 5-bit red or blue is
    // 31 * 8 = 248, and full 6-bit green is 63 * 4 = 252.
    EXPECT_EQ(std::make_tuple(r, gg, b), std::make_tuple(248, 0, 248));
    EXPECT_EQ(rgba(G, 1), 1);
    EXPECT_EQ(std::make_tuple(r, gg, b, a), std::make_tuple(0, 252, 0, -1));  // a untouched
    EXPECT_EQ(rgb(G, 9), 1);  // outside: black
    EXPECT_EQ(std::make_tuple(r, gg, b), std::make_tuple(0, 0, 0));
    refused("map_get_rgb(I,I,I,I,IP,IP,IP)", {0, G + 1, 0, 0, &r, &gg, &b}, 121, "MAP_GET_RGB", 2, 0);
    refused("map_get_rgba(I,I,I,I,IP,IP,IP,IP)", {-1, G, 0, 0, &r, &gg, &b, &a}, 109, "MAP_GET_RGBA", 1, 0);

    depth(32);
    G = make(1, 1);
    const int A = ok("map_new(I,I,I,I)", {1, 1, 0, 1});
    put(g(G), 0, 0, 0x80102030);
    put(g(A), 0, 0, 0x80102030);
    EXPECT_EQ(rgba(G, 0), 1);
    // The stored byte 0x80 reads as alpha 0 in the graph without an alpha channel and as 0x80 in
    // A, although the two pixels are equal.
    EXPECT_EQ(std::make_tuple(r, gg, b, a), std::make_tuple(0x10, 0x20, 0x30, 0));
    EXPECT_EQ(rgba(A, 0), 1);
    EXPECT_EQ(std::make_tuple(r, gg, b, a), std::make_tuple(0x10, 0x20, 0x30, 0x80));
    // Null pointers are skipped.
    EXPECT_EQ(call("map_get_rgb(I,I,I,I,IP,IP,IP)", {0, G, 0, 0, nullptr, &gg, nullptr}).i, 1);
}

TEST_F(MapPixels, SetColourReplacesEqualPixelsOnly) {
    for (int bpp : {8, 16, 32}) {
        SCOPED_TRACE(bpp);
        depth(bpp);
        const int G = make(4, 3);
        // The 32-bit colour has its top byte set, so a comparison of the low 24 bits alone would
        // show up in the check after the loop.
        const uint32_t from = bpp == 8 ? 7 : bpp == 16 ? 0x1234 : 0x80001234, to = bpp == 8 ? 9 : 0x4321;
        put(g(G), 0, 0, from);
        put(g(G), 3, 2, from);
        // A near miss: from ^ 1 differs in the lowest bit only (7 becomes 6) and must survive the
        // replacement.
        put(g(G), 1, 1, from ^ 1);
        EXPECT_EQ(ok("map_set_color(I,I,I,I)", {0, G, from, to}), 1);
        EXPECT_EQ(pixel(g(G), 0, 0), to);
        EXPECT_EQ(pixel(g(G), 3, 2), to);
        EXPECT_EQ(pixel(g(G), 1, 1), from ^ 1);
        // 12 pixels less the two replaced and the near miss leave 9 untouched zeros.
        EXPECT_EQ(count(g(G), 0), 9);
    }
    // At 32 bits the whole word is compared.
    const int G = make(2, 1);
    // The loop ended at 32 bits, so this graph has that depth. Its pixel matches the searched
    // colour in the low 24 bits but not in the top byte, and stays.
    put(g(G), 0, 0, 0x00001234);
    ok("map_set_color(I,I,I,I)", {0, G, 0x80001234, 5});
    EXPECT_EQ(pixel(g(G), 0, 0), 0x1234u);
}

TEST_F(MapPixels, ClearFillsTheGraphAfterItsOwnOrderOfChecks) {
    int G = make(3, 3);
    EXPECT_EQ(ok("map_clear(I,I,I)", {0, G, 17}), 1);
    EXPECT_EQ(count(g(G), 17), 9);
    // keep_alpha and the colour are tested before the library is read.
    silent_fail("map_clear(I,I,I,I)", {1, 5, 1, 2});
    // The calls with two bad arguments show which check comes first. Here colour 256 wins over
    // library 1 (154, not 111), but below an out-of-range library (109) and graph 0 (110) win over
    // colour 300.
    refused("map_clear(I,I,I,I)", {1, 5, 256, 0}, 154, "MAP_CLEAR", 3);
    refused("map_clear(I,I,I)", {1, 5, 1}, 111, "MAP_CLEAR", 1);
    refused("map_clear(I,I,I)", {-1, 5, 300}, 109, "MAP_CLEAR", 1);
    refused("map_clear(I,I,I)", {0, 0, 300}, 110, "MAP_CLEAR", 2);
    refused("map_clear(I,I,I)", {0, G + 1, 1}, 121, "MAP_CLEAR", 2);

    depth(32);
    G = make(2, 1);
    // Two different top bytes show that keep_alpha works pixel by pixel: 0x11223344 becomes
    // 0xAA223344 on one and 0x55223344 on the other.
    put(g(G), 0, 0, 0xAA000000);
    put(g(G), 1, 0, 0x55000000);
    ok("map_clear(I,I,I,I)", {0, G, 0x11223344, 1});
    EXPECT_EQ(pixel(g(G), 0, 0), 0xAA223344u);
    EXPECT_EQ(pixel(g(G), 1, 0), 0x55223344u);
    ok("map_clear(I,I,I,I)", {0, G, 0x11223344, 0});
    EXPECT_EQ(count(g(G), 0x11223344), 2);
}

TEST_F(MapPixels, PaletteRemappingWorksOnEightBitGraphsOnly) {
    std::vector<int32_t> table(256), identity(256);
    for (int i = 0; i < 256; i++) {
        // Entry 0 is 0x1FF, low byte 255, and entry 255 is 0x100, low byte 0, so the table
        // reverses the palette.
        table[i] = 0x100 + 255 - i;  // only the low byte counts
        identity[i] = i;
    }
    const int G = make(16, 16);
    // 16 x 16 pixels hold each of the 256 values once, so every table entry is exercised. Value 35
    // lands at column 3, row 2.
    for (int i = 0; i < 256; i++) put(g(G), i % 16, i / 16, i);
    EXPECT_EQ(ok("map_convert_palette(I,I,I)", {0, G, identity.data()}), 1);
    for (int i = 0; i < 256; i++) EXPECT_EQ(pixel(g(G), i % 16, i / 16), (uint32_t)i);
    EXPECT_EQ(ok("convert_palette(I,I,I)", {0, G, table.data()}), 1);
    // The expected 255 - i relies on the identity pass having left pixel i at value i. A second
    // run of the reversing table would restore the graph.
    for (int i = 0; i < 256; i++) EXPECT_EQ(pixel(g(G), i % 16, i / 16), (uint32_t)(255 - i));
    refused("map_convert_palette(I,I,I)", {0, G + 1, table.data()}, 121, "MAP_CONVERT_PALETTE", 2);
    silent_fail("map_convert_palette(I,I,I)", {0, G, nullptr});

    depth(16);
    const int H = make(2, 2);
    put(g(H), 0, 0, 0x0102);
    EXPECT_EQ(ok("map_convert_palette(I,I,I)", {0, H, table.data()}), 0);
    EXPECT_EQ(pixel(g(H), 0, 0), 0x0102u);
    // No lookup outside 8-bit modes.
    EXPECT_EQ(ok("map_convert_palette(I,I,I)", {-1, 0, table.data()}), 0);
}

// The mode's routines would read and write a graph of another depth past
// its pixels: such graphs are refused without a report.
TEST_F(MapPixels, GraphsOfAnotherDepthAreRefusedByThePixelRoutines) {
    depth(32);
    const int E = make_depth(4, 4, 8);
    // The last pixel is where an access at four bytes per pixel would reach furthest past the data
    // of an 8-bit graph.
    put(g(E), 3, 3, 5);
    silent_fail("map_get_pixel(I,I,I,I)", {0, E, 3, 3});
    silent_fail("map_put_pixel(I,I,I,I,I)", {0, E, 3, 3, 0x01020304});
    silent_fail("map_set_color(I,I,I,I)", {0, E, 5, 6});
    int r = -1, gg = -1, b = -1;
    EXPECT_EQ(call("map_get_rgb(I,I,I,I,IP,IP,IP)", {0, E, 3, 3, &r, &gg, &b}).i, 0);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(pixel(g(E), 3, 3), 5u);
    // Fifteen zeros together with the 5 above account for all 16 pixels, so none of the refused
    // calls wrote.
    EXPECT_EQ(count(g(E), 0), 15);
    // Clearing goes by the graph's own depth.
    EXPECT_EQ(ok("map_clear(I,I,I)", {0, E, 9}), 1);
    EXPECT_EQ(count(g(E), 9), 16);

    depth(8);
    const int W = make_depth(2, 2, 16);
    // Every entry is 1, so a remapping that ran would leave no pixel at 0 and the count below
    // would fail.
    std::vector<int32_t> table(256, 1);
    silent_fail("map_convert_palette(I,I,I)", {0, W, table.data()});
    EXPECT_EQ(count(g(W), 0), 4);
}

TEST_F(MapPixels, BufferIsTheGraphsPixels) {
    const int G = make(4, 4);
    // The address comes back in an int. Going through uint32_t stops a high address from being
    // sign-extended when widened, and the comparison holds only for addresses that fit in 32 bits.
    EXPECT_EQ((uintptr_t)(uint32_t)ok("map_get_buffer(I,I)", {0, G}), (uintptr_t)g(G)->data);
    refused("map_get_buffer(I,I)", {9, G}, 109, "MAP_GET_BUFFER", 1, 0);
    refused("map_get_buffer(I,I)", {0, 0}, 110, "MAP_GET_BUFFER", 2, 0);
    refused("map_get_buffer(I,I)", {1, 5}, 111, "MAP_GET_BUFFER", 1);
    refused("map_get_buffer(I,I)", {0, G + 1}, 121, "MAP_GET_BUFFER", 2);
}

// ---------------------------------------------------------------------
// Effects
// ---------------------------------------------------------------------

class MapFx : public MapFnTest {
  protected:
    // A 4 x 2 graph: row 0 = 1, 2, 0, 3; row 1 = 4, 0, 5, 6, scaled by `unit`.
    int sample(uint32_t unit) {
        const int G = make(4, 2);
        const uint32_t v[8] = {1, 2, 0, 3, 4, 0, 5, 6};
        // Multiplying keeps the two zeros at 0 for any unit, so the transparent pixels are the
        // same at each depth and the others stay distinct.
        for (int i = 0; i < 8; i++) put(g(G), i % 4, i / 4, v[i] * unit);
        return G;
    }
};

TEST_F(MapFx, EightBitModesChangeNothing) {
    const int G = sample(1);
    Bytes before((uint8_t *)g(G)->data, (uint8_t *)g(G)->data + 8);
    EXPECT_EQ(ok("map_apply_fx(I,I,I,I,I)", {0, G, 1, 255, 0}), 0);
    EXPECT_EQ(ok("map_apply_fx(I,I,I,I,I,I)", {0, G, 0, 255, 0, 9}), 0);
    // Library -1 and graph 0 are not reported either: an 8-bit mode returns 0 before any lookup.
    EXPECT_EQ(ok("map_apply_fx(I,I,I,I,I)", {-1, 0, 1, 255, 0}), 0);
    EXPECT_EQ(Bytes((uint8_t *)g(G)->data, (uint8_t *)g(G)->data + 8), before);
}

TEST_F(MapFx, MirrorInvertAndBackgroundColour) {
    for (int bpp : {16, 32}) {
        SCOPED_TRACE(bpp);
        depth(bpp);
        const uint32_t unit = bpp == 16 ? 0x0421 : 0x00010101;
        // Mirrored horizontally, transparent pixels still 0.
        int G = sample(unit);
        ok("map_new_cpoint(I,I,I,I,I)", {0, G, 1, 3, 1});
        __KVZSurface2D__ *old = g(G);
        const uint32_t usage = fpg[0].maps[G].memoryusage;
        const int live = surfaces();
        EXPECT_EQ(ok("map_apply_fx(I,I,I,I,I)", {0, G, 1, 255, 0}), 1);
        // Mirroring gives the graph a new surface, so a pointer taken from g(G) before the call
        // must not be used as the graph afterwards. The unchanged surface count shows that the old
        // one was released.
        EXPECT_NE(g(G), old);
        EXPECT_EQ(surfaces(), live);
        const uint32_t mirrored[8] = {3, 0, 2, 1, 6, 5, 0, 4};
        for (int i = 0; i < 8; i++) EXPECT_EQ(pixel(g(G), i % 4, i / 4), mirrored[i] * unit) << i;
        // The graph keeps its points and its accounting.
        EXPECT_EQ(g(G)->num_cpoints, 1);
        EXPECT_EQ(g(G)->max_cpoint_defined, 1);
        // Points are carried over as they were, not mirrored with the pixels: x stays 3, where a
        // mirrored point would be at 0.
        EXPECT_EQ(g(G)->cpoint[1].x, 3);
        EXPECT_EQ(fpg[0].maps[G].memoryusage, usage);

        // Blended with itself in place: xor leaves every pixel 0.
        G = sample(unit);
        old = g(G);
        EXPECT_EQ(ok("map_apply_fx(I,I,I,I,I)", {0, G, 0, 255, 26}), 1);
        // Without flags or a background the effect works on the existing surface, so here the
        // pointer stays the same.
        EXPECT_EQ(g(G), old);
        EXPECT_EQ(count(g(G), 0), 8);
        // These must match the values in sample(), since the checks below derive their expected
        // pixels from them.
        const uint32_t v[8] = {1, 2, 0, 3, 4, 0, 5, 6};
        // Inverted in place: every non-transparent pixel.
        G = sample(unit);
        EXPECT_EQ(ok("map_apply_fx(I,I,I,I,I)", {0, G, 0, 255, kvzblit::fx_invert}), 1);
        // At 32 bits the top byte is left out of the comparison: 0x00010101 is expected to give
        // 0xFEFEFE whatever that byte holds.
        const uint32_t mask = bpp == 16 ? 0xFFFF : 0x00FFFFFF;
        for (int i = 0; i < 8; i++) {
            const uint32_t p = pixel(g(G), i % 4, i / 4) & mask;
            EXPECT_EQ(p, v[i] ? (~(v[i] * unit)) & mask : 0u) << i;
        }

        // Over a background colour: the transparent pixels take it.
        G = sample(unit);
        const uint32_t bg = bpp == 16 ? 0xF800 : 0xFFFF0000;
        EXPECT_EQ(ok("map_apply_fx(I,I,I,I,I,I)", {0, G, 0, 255, 0, bg}), 1);
        for (int i = 0; i < 8; i++) EXPECT_EQ(pixel(g(G), i % 4, i / 4), v[i] ? v[i] * unit : bg) << i;
    }
}

TEST_F(MapFx, ABlitThatDrawsNothingKeepsTheGraphAndLeaksNoSurface) {
    depth(16);
    const int G = sample(0x0421);
    __KVZSurface2D__ *old = g(G);
    Bytes before((uint8_t *)old->data, (uint8_t *)old->data + old->size);
    const int live = surfaces();
    // A blend mode the blitter rejects, with a background colour.
    EXPECT_EQ(ok("map_apply_fx(I,I,I,I,I,I)", {0, G, 0, 255, 2, 0x1234}), 0);
    // Flags whose copy the blitter rejects after the in-place pass drew.
    EXPECT_EQ(ok("map_apply_fx(I,I,I,I,I)", {0, G, 12, 255, 0}), 0);
    EXPECT_EQ(ok("map_apply_fx(I,I,I,I,I,I,I,I)", {0, G, 12, 255, 0, 0, 0, 0x1234}), 0);
    EXPECT_EQ(g(G), old);
    EXPECT_EQ(surfaces(), live);
    // An unchanged pointer would not reveal pixels altered in place, so the whole buffer is
    // compared with the copy taken at the start.
    EXPECT_EQ(Bytes((uint8_t *)old->data, (uint8_t *)old->data + old->size), before);
    // A graph of another depth cannot be composed over a background of the
    // mode's depth.
    const int E = make_depth(4, 2, 32);
    EXPECT_EQ(ok("map_apply_fx(I,I,I,I,I,I)", {0, E, 0, 255, 0, 0x1234}), 0);
    // The one extra surface is E itself, made after the count was taken.
    EXPECT_EQ(surfaces(), live + 1);
    refused("map_apply_fx(I,I,I,I,I)", {0, G + 7, 0, 255, 0}, 121, "MAP_APPLY_FX", 2);
    refused("map_apply_fx(I,I,I,I,I,I,I)", {7, G, 0, 255, 0, 0, 0}, 109, "MAP_APPLY_FX", 1);
}

TEST_F(MapFx, GhostFlagsBlendAtHalfAndCopyWithoutTheGhost) {
    depth(32);
    const int G = sample(0x00010101);
    EXPECT_EQ(ok("map_apply_fx(I,I,I,I,I,I,I)", {0, G, 5, 10, 0, 0, 0}), 1);
    // Flags 5 = ghost + horizontal mirror: the copy runs with flags 1, alpha
    // 255, fxmode 0.
    EXPECT_EQ(bltGraphics2D.flags, 1);
    EXPECT_EQ(bltGraphics2D.alpha, 255);
    EXPECT_EQ(bltGraphics2D.fxmode, 0);
    EXPECT_EQ(bltGraphics2D.dst, g(G));
    // Row 1 mirrored is 6, 5, 0, 4 and row 0 is 3, 0, 2, 1, so (0, 1) must hold a colour and (1,
    // 0) must be 0.
    EXPECT_NE(pixel(g(G), 0, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(pixel(g(G), 1, 0), 0u);  // the transparent pixel stays transparent
}

}  // namespace
