// The draw-object renderers: clipping to the draw clip box, the blends of
// each depth, and that a blended shape changes each of its pixels once.
#include <gtest/gtest.h>

#include <vector>

#include "draw_canvas.h"
#include "engine.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

void set_state(uint32_t colour, int alpha, int x0, int y0, int x1, int y1) {
    colorfx = colour;
    pcolorfx = &colorfx;
    alphafx = alpha;
    draw_clipx0 = x0;
    draw_clipy0 = y0;
    draw_clipx1 = x1;
    draw_clipy1 = y1;
}

uint16_t blend16(uint16_t d, uint16_t c, int a) {
    auto ch = [a](int dv, int cv) { return dv + (((cv - dv) * a) >> 8); };
    return (uint16_t)((ch(d >> 11, c >> 11) << 11) | (ch((d >> 5) & 63, (c >> 5) & 63) << 5) | ch(d & 31, c & 31));
}

TEST(Renderers, Blend16And32FollowTheChannelFormula) {
    Canvas<uint16_t> c(4, 1);
    set_state(31u << 11, 254, 0, 0, 3, 0);
    drawing_line16_alpha(c.surf(), 0, 0, 0, 0);
    EXPECT_EQ(c.at(0, 0) >> 11, 30);  // full red at 254 over black
    set_state(0xFFFF, 0, 0, 0, 3, 0);
    c.ref(1, 0) = 0x1234;
    drawing_line16_alpha(c.surf(), 1, 0, 1, 0);
    EXPECT_EQ(c.at(1, 0), 0x1234);
    set_state(0x07E0, 128, 0, 0, 3, 0);
    c.ref(2, 0) = 0xF81F;
    drawing_line16_alpha(c.surf(), 2, 0, 2, 0);
    EXPECT_EQ(c.at(2, 0), blend16(0xF81F, 0x07E0, 128));

    Canvas<uint32_t> d(3, 1, 0xFF102030u);
    set_state(0xFF00FF80u, 128, 0, 0, 2, 0);
    drawing_line32_alpha(d.surf(), 0, 0, 0, 0);
    // blue 0x30 + (0x50 * 128 >> 8) = 0x58; green 0x20 + (0xDF * 128 >> 8) =
    // 0x8F; red 0x10 + (-0x10 * 128 >> 8) = 0x08 (the shift floors); the
    // alpha byte is cleared.
    EXPECT_EQ(d.at(0, 0), 0x00088F58u);
    drawing_line32(d.surf(), 1, 0, 1, 0);
    EXPECT_EQ(d.at(1, 0), 0xFF00FF80u);
}

TEST(Renderers, Blend8TakesTheFirstMixThatChangesThePixel) {
    // A ghost table of the mean of two indices, as a grey ramp gives.
    std::vector<uint8_t> table(65536 + 64 * 64 * 4);
    for (int a = 0; a < 256; a++)
        for (int b = 0; b < 256; b++) table[a * 256 + b] = (uint8_t)((a + b) / 2);
    uint8_t *saved = table_ghost8;
    const uint8_t saved_fake = fake_ghost_table;
    table_ghost8 = table.data();
    fake_ghost_table = 0;
    colorfx = 200;
    alphafx = 7;
    EXPECT_EQ(do_pixelfx_8bits(100), 150);  // mix(d, c)
    EXPECT_EQ(do_pixelfx_8bits(200), 200);  // every mix equals d: c
    EXPECT_EQ(do_pixelfx_8bits(199), 200);  // mix(199, 200) = 199 = d: then c
    alphafx = 3;
    EXPECT_EQ(do_pixelfx_8bits(100), 125);  // 1/4
    alphafx = 11;
    EXPECT_EQ(do_pixelfx_8bits(100), 175);  // 3/4
    alphafx = 0;
    EXPECT_EQ(do_pixelfx_8bits(40), 50);    // mix(d, m3): 40 + 160/16
    alphafx = 14;
    EXPECT_EQ(do_pixelfx_8bits(40), 190);   // mix(c, p3): 15/16
    alphafx = 15;
    EXPECT_EQ(do_pixelfx_8bits(40), 40);
    alphafx = -1;
    EXPECT_EQ(do_pixelfx_8bits(40), 40);

    Canvas<uint8_t> c(5, 1, 100);
    set_state(200, 7, 0, 0, 4, 0);
    drawing_rect8_alpha(c.surf(), 0, 0, 4, 0, 0);  // one-row outline: each pixel once
    for (int x = 0; x < 5; x++) EXPECT_EQ(c.at(x, 0), 150) << x;
    table_ghost8 = saved;
    fake_ghost_table = saved_fake;
}

// Draws the shape opaque and blended; the blended one must change exactly
// the opaque one's pixels, each by one blend.
template <class Draw>
void expect_blended_once(Draw draw, int w, int h, const char *what) {
    Canvas<uint16_t> opaque(w, h), blended(w, h, 0x0841);
    set_state(0xFFFF, 255, 0, 0, w - 1, h - 1);
    draw(opaque.surf(), false);
    set_state(0xFFFF, 128, 0, 0, w - 1, h - 1);
    draw(blended.surf(), true);
    const uint16_t once = blend16(0x0841, 0xFFFF, 128);
    ASSERT_FALSE(opaque.lit().empty()) << what;
    EXPECT_EQ(blended.lit(0x0841), opaque.lit()) << what;
    for (auto p : blended.lit(0x0841)) ASSERT_EQ(blended.at(p.first, p.second), once) << what << " " << p.first << "," << p.second;
}

TEST(Renderers, BlendedShapesChangeEachPixelOnce) {
    struct Box {
        int x0, y0, x1, y1;
    } boxes[] = {{1, 1, 20, 12}, {3, 2, 3, 12}, {0, 5, 20, 5}, {2, 2, 4, 4}, {0, 0, 21, 1}, {5, 0, 9, 13}, {-3, -4, 18, 9}};
    for (const Box &b : boxes) {
        for (int fill = 0; fill < 2; fill++) {
            expect_blended_once(
                [&](__KVZSurface2D__ *s, bool a) {
                    (a ? drawing_ellipse16_alpha : drawing_ellipse16)(s, b.x0, b.y0, b.x1, b.y1, fill);
                },
                22, 14, fill ? "filled ellipse" : "ellipse");
            expect_blended_once(
                [&](__KVZSurface2D__ *s, bool a) {
                    (a ? drawing_rect16_alpha : drawing_rect16)(s, b.x0, b.y0, b.x1, b.y1, fill);
                },
                22, 14, fill ? "filled rectangle" : "rectangle");
        }
        expect_blended_once(
            [&](__KVZSurface2D__ *s, bool a) { (a ? drawing_line16_alpha : drawing_line16)(s, b.x0, b.y0, b.x1, b.y1); },
            22, 14, "line");
    }
}

TEST(Renderers, ShapesAreClippedToTheDrawClipBox) {
    Canvas<uint8_t> c(12, 12);
    set_state(7, 15, 2, 3, 9, 10);
    drawing_rect8(c.surf(), 0, 0, 5, 6, 0);  // top edge above the clip box
    Pixels want;
    for (int y = 3; y <= 6; y++) want.insert({5, y});
    for (int x = 2; x <= 5; x++) want.insert({x, 6});
    EXPECT_EQ(c.lit(), want);

    Canvas<uint8_t> l(12, 12);
    set_state(7, 15, 2, 3, 9, 10);
    drawing_line8(l.surf(), 0, 0, 11, 11);
    Pixels diag;
    for (int i = 3; i <= 9; i++) diag.insert({i, i});
    EXPECT_EQ(l.lit(), diag);
    drawing_line8(l.surf(), 1, 1, 1, 1);  // identical ends outside the clip: nothing
    EXPECT_EQ(l.lit(), diag);

    // A clip box reaching past the surface is held inside it.
    Canvas<uint32_t> e(6, 4);
    set_state(0xFFFFFFFFu, 255, -10, -10, 100, 100);
    drawing_ellipse32(e.surf(), -4, -4, 20, 20, 1);
    drawing_rect32(e.surf(), -4, -4, 20, 20, 1);
    EXPECT_EQ(e.lit().size(), 24u);

    Canvas<uint8_t> none(6, 6);
    set_state(7, 15, 4, 4, 2, 2);  // empty clip box
    drawing_rect8(none.surf(), 0, 0, 5, 5, 1);
    drawing_ellipse8(none.surf(), 0, 0, 5, 5, 1);
    drawing_line8(nullptr, 0, 0, 5, 5);
    EXPECT_TRUE(none.lit().empty());
}

TEST(Renderers, EllipsesMatchThePrimitiveInsideTheSurface) {
    for (int fill = 0; fill < 2; fill++) {
        Canvas<uint32_t> prim(40, 30), rend(40, 30);
        draw_ellipse32(prim.surf(), 3, -5, 35, 27, 9, fill);
        set_state(9, 255, 0, 0, 39, 29);
        drawing_ellipse32(rend.surf(), 3, -5, 35, 27, fill);
        EXPECT_EQ(rend.lit(), prim.lit());
    }
}

}  // namespace
