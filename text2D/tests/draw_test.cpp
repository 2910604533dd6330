// Texts drawn in the frame (screen and graphs, alignment, globals against
// locked settings, destinations that go away) and immediate drawing.
#include "text_fixture.h"

namespace {

struct Box {
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    bool operator==(const Box &o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
    bool operator!=(const Box &o) const { return !(*this == o); }
};

std::ostream &operator<<(std::ostream &os, const Box &b) {
    return os << "{" << b.x0 << "," << b.y0 << "," << b.x1 << "," << b.y1 << "}";
}

// The box of the pixels that are not 0.
Box drawn(const __KVZSurface2D__ *s) {
    Box b;
    for (int y = 0; y < s->height; y++)
        for (int x = 0; x < s->width; x++) {
            const uint8_t *row = (const uint8_t *)s->data + (size_t)y * s->pitch;
            uint32_t p = s->bpp == 8 ? row[x] : s->bpp == 16 ? ((const uint16_t *)row)[x] : ((const uint32_t *)row)[x];
            if (!p) continue;
            if (b.x0 < 0 || x < b.x0) b.x0 = x;
            if (b.y0 < 0 || y < b.y0) b.y0 = y;
            if (x > b.x1) b.x1 = x;
            if (y > b.y1) b.y1 = y;
        }
    return b;
}

// A font whose glyph 'a' is a solid 7 x 8 block of colour 9.
std::vector<uint8_t> block_font() { return make_fnt(kFnt8, {{'a', 7, 8, 0, std::vector<uint32_t>(56, 9)}}); }

}  // namespace

TEST_F(TextTest, AlignmentsPlaceTheControlPoint) {
    int font = load_font(block_font());
    // "aaa" is 21 x 8: centre (10, 4), bottom right (20, 7).
    const int cx[3] = {0, 10, 20}, cy[3] = {0, 4, 7};
    for (int align = 0; align < 9; align++) {
        SCOPED_TRACE(align);
        int t = call_i("write(I,I,I,I,S)", {font, 100, 50, align, "aaa"});
        h.frame();
        int x0 = 100 - cx[align % 3], y0 = 50 - cy[align / 3];
        EXPECT_EQ(drawn(d->screen), (Box{x0, y0, x0 + 20, y0 + 7}));
        call_i("text_delete(I)", {t});
    }
    h.frame();
    EXPECT_EQ(drawn(d->screen), Box{});
}

TEST_F(TextTest, UnlockedTextsFollowTheGlobalsLockedOnesKeepTheirOwn) {
    int font = load_font(block_font());
    int a = call_i("write(I,I,I,I,S)", {font, 0, 0, 0, "a"});
    int b = call_i("write(I,I,I,I,S)", {font, 50, 0, 0, "a"});
    h.frame();
    EXPECT_EQ(call_i("text_lock(I)", {b}), 1);
    h.global_int("text_z") = 12;
    h.global_int("text_visible") = 0;
    h.frame();
    EXPECT_EQ(drawn(d->screen), (Box{50, 0, 56, 7}));
    h.global_int("text_visible") = 1;
    h.global_int("text_size_x") = 200;
    h.frame();
    EXPECT_EQ(drawn(d->screen), (Box{0, 0, 56, 7}));
    EXPECT_EQ(pixel(d->screen, 13, 0), 9u);   // text a is twice as wide
    EXPECT_EQ(pixel(d->screen, 14, 0), 0u);
    EXPECT_EQ(call_i("text_get_z(I)", {a}), 12);
    EXPECT_EQ(call_i("text_get_z(I)", {b}), -256);
    // A locked text hidden with text_set_visible is not queued.
    EXPECT_EQ(call_i("text_set_visible(I,I)", {b, 0}), 1);
    h.frame();
    EXPECT_EQ(drawn(d->screen).x1, 13);
}

TEST_F(TextTest, TextsDrawIntoAGraphChosenByTheGlobals) {
    int font = load_font(block_font());
    call_i("write(I,I,I,I,S)", {font, 2, 1, 0, "a"});
    int code = d->GetMAPCode(0);
    h.global_int("text_destination_graph") = code;
    h.frame();   // no such graph yet: not drawn anywhere
    EXPECT_EQ(drawn(d->screen), Box{});
    __KVZSurface2D__ *g = d->CreateGFXSurface(20, 20, 8, 1);
    ASSERT_EQ(d->RecMAPCode(0, code, g), 1);
    h.frame();
    EXPECT_EQ(drawn(g), (Box{2, 1, 8, 8}));
    EXPECT_EQ(drawn(d->screen), Box{});
    // A library other than 0 with graph 0 is skipped.
    h.global_int("text_destination_graph") = 0;
    h.global_int("text_destination_file") = 1;
    h.frame();
    EXPECT_EQ(drawn(d->screen), Box{});
}

// A locked text draws where text_set_destination put it, looked up every
// frame: when that graph goes away it draws nothing, and after a mode
// change a text on the screen draws on the new screen.
TEST_F(TextTest, LockedTextsResolveTheirDestinationEveryFrame) {
    int font = load_font(block_font());
    int t = call_i("write(I,I,I,I,S)", {font, 0, 0, 0, "a"});
    int s = call_i("write(I,I,I,I,S)", {0, 30, 0, 0, "A"});
    call_i("text_lock(I)", {0});
    int code = d->GetMAPCode(0);
    __KVZSurface2D__ *g = d->CreateGFXSurface(10, 10, 8, 1);
    ASSERT_EQ(d->RecMAPCode(0, code, g), 1);
    EXPECT_EQ(call_i("text_set_destination(I,I,I)", {t, 0, code}), 1);
    int f = -1, gr = -1;
    call_i("text_get_destination(I,IP,IP)", {t, &f, &gr});
    EXPECT_EQ(std::vector<int>({f, gr}), std::vector<int>({0, code}));
    h.frame();
    EXPECT_EQ(drawn(g), (Box{0, 0, 6, 7}));
    // The graph goes away (its surface freed, its entry emptied).
    __KVZMap2D__ *m = d->GetMAP(0, code);
    d->DeleteGFXSurface(m->surface);
    m->surface = nullptr;
    m->code = 0;
    h.frame();
    EXPECT_EQ(drawn(d->screen), (Box{30, 0, 35, 6}));
    // New screen, new depth: the locked screen text follows.
    set_mode(32, 160, 120);
    h.frame();
    EXPECT_EQ(d->screen->bpp, 32);
    EXPECT_EQ(drawn(d->screen), (Box{30, 0, 35, 6}));
    EXPECT_EQ(pixel(d->screen, 31, 0), 0xFFFFFFu);
    // Glyphs of a file font made for 8 bits are not mixed into 32-bit texts.
    EXPECT_EQ(call_i("text_set_destination(I,I,I)", {t, 0, 0}), 1);
    h.frame();
    EXPECT_EQ(drawn(d->screen), (Box{30, 0, 35, 6}));
    EXPECT_EQ(call_i("text_set_destination(I,I,I)", {t, 0, d->GetMaxMAP()}), KVZ_FAIL);
    expect_error(110, "TEXT_SET_DESTINATION", 3, d->GetMaxMAP());
    EXPECT_EQ(call_i("text_set_destination(I,I,I)", {t, -1, 0}), KVZ_FAIL);
    expect_error(109, "TEXT_SET_DESTINATION", 2, -1);
    EXPECT_EQ(call_i("text_set_destination(I,I,I)", {s, 0, code}), 0);   // no graph there
}

TEST_F(TextTest, TextsOfADepthChangeAreRenderedAgain) {
    int t = call_i("write(I,I,I,I,S)", {0, 0, 0, 0, "A"});
    h.frame();
    EXPECT_EQ(pixel(d->screen, 1, 0), 15u);
    set_mode(16);
    h.frame();
    EXPECT_EQ(pixel(d->screen, 1, 0), 0xFFFFu);
    EXPECT_EQ(pixel(d->screen, 4, 0), 0x0020u);
    set_mode(16, 200, 100);   // same depth: nothing rebuilt
    h.frame();
    EXPECT_EQ(pixel(d->screen, 1, 0), 0xFFFFu);
    EXPECT_EQ(call_i("text_get_width(I)", {t}), 6);
}

TEST_F(TextTest, AnglesAndSkippedFrames) {
    int t = call_i("write(I,I,I,I,S)", {0, 50, 50, 4, "A"});
    h.global_int("text_angle") = -370000;
    h.frame();
    EXPECT_EQ(call_i("text_get_angle(I)", {t}), -10000);
    h.global_int("text_angle") = 720000;
    h.frame();
    EXPECT_EQ(call_i("text_get_angle(I)", {t}), 0);
    h.global_int("text_angle") = 90000;
    h.frame();
    Box r = drawn(d->screen);
    // Rotated a quarter turn the 6 x 8 cell stands 8 wide and 6 high.
    EXPECT_EQ(r.x1 - r.x0 <= 7 && r.y1 - r.y0 <= 5, true) << r;
    EXPECT_NE(r, Box{});
    // While the host skips drawing nothing is queued.
    h.skip_draw = 1;
    call_i("text_move(I,I,I)", {t, 10, 10});
    h.frame();
    h.skip_draw = 0;
    EXPECT_EQ(call_i("text_get_angle(I)", {t}), 90000);
}

// ---------------------------------------------------------------------
// Immediate drawing
// ---------------------------------------------------------------------
TEST_F(TextTest, MapAndGroundPutText) {
    int font = load_font(block_font());
    int code = d->GetMAPCode(0);
    __KVZSurface2D__ *g = d->CreateGFXSurface(30, 20, 8, 1);
    ASSERT_EQ(d->RecMAPCode(0, code, g), 1);
    EXPECT_EQ(call_i("map_put_text(I,S,I,I,I,I,I)", {font, "aa", 4, 0, code, 15, 10}), 1);
    EXPECT_EQ(drawn(g), (Box{8, 6, 21, 13}));
    EXPECT_EQ(call_i("text_exists(I)", {1}), 0);
    // With every setting: size 50% in x.
    __KVZSurface2D__ *g2 = d->CreateGFXSurface(30, 20, 8, 1);
    int code2 = d->GetMAPCode(0);
    ASSERT_EQ(d->RecMAPCode(0, code2, g2), 1);
    EXPECT_EQ(call_i("map_put_text(I,S,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I)",
                     {font, "aa", 0, 0, code2, 0, 0, 0, 50, 100, 0, 0, 0, 0, 0, 255, 0}),
              1);
    EXPECT_EQ(drawn(g2), (Box{0, 0, 6, 7}));

    struct Refusal {
        const char *sig;
        std::vector<kvz::Arg> args;
        int code;
        const char *name;
        int arg;
        int32_t value;
    };
    std::vector<Refusal> refusals = {
        {"map_put_text(I,S,I,I,I,I,I)", {font, "a", 0, 0, 0, 0, 0}, 110, "MAP_PUT_TEXT", 5, 0},
        {"map_put_text(I,S,I,I,I,I,I)", {font, "a", 0, 1, 1000, 0, 0}, 110, "MAP_PUT_TEXT", 5, 1000},
        {"map_put_text(I,S,I,I,I,I,I)", {font, "a", 0, -1, 1, 0, 0}, 109, "MAP_PUT_TEXT", 4, -1},
        {"map_put_text(I,S,I,I,I,I,I)", {font, "a", 9, 0, code, 0, 0}, 117, "MAP_PUT_TEXT", 3, 9},
        {"map_put_text(I,S,I,I,I,I,I)", {9, "a", 0, 0, code, 0, 0}, 116, "MAP_PUT_TEXT", 1, 9},
        {"ground_put_text(I,S,I,I,I,I,I,I,I,I,I,I,I,I,I)", {font, "a", 0, 0, 0, 0, 100, 100, 0, 0, 0, 0, 99, 255, 0},
         108, "GROUND_PUT_TEXT", 13, 99},
        {"map_put_text(I,S,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I)", {font, "a", 0, 0, code, 0, 0, 0, 100, 100, 0, 0, 0, 0, -1, 255, 0},
         108, "MAP_PUT_TEXT", 15, -1},
        {"screen_draw_text(I,S,I,I,I,I)", {font, "a", 12, 0, 0, 0}, 117, "SCREEN_DRAW_TEXT", 3, 12},
        {"screen_draw_text(I,S,I,I,I,I,I,I,I,I,I,I,I,I)", {font, "a", 0, 0, 0, 0, 0, 100, 100, 0, 0, 0, 0, 70},
         108, "SCREEN_DRAW_TEXT", 14, 70},
        {"write_in_map(I,V,I)", {font, "a", 9}, 117, "WRITE_IN_MAP", 3, 9},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.name);
        h.clear_reports();
        EXPECT_EQ(call_i(r.sig, r.args), KVZ_FAIL);
        expect_error(r.code, r.name, r.arg, r.value);
    }
    // Silent refusals: an empty text, a text of absent glyphs, a graph with no surface.
    h.clear_reports();
    EXPECT_EQ(call_i("ground_put_text(I,S,I,I,I)", {font, "", 0, 0, 0}), KVZ_FAIL);
    EXPECT_EQ(call_i("ground_put_text(I,S,I,I,I)", {font, "zz", 0, 0, 0}), KVZ_FAIL);
    EXPECT_EQ(call_i("map_put_text(I,S,I,I,I,I,I)", {font, "a", 0, 0, 999, 0, 0}), KVZ_FAIL);
    EXPECT_TRUE(h.errors.empty());
    // Into the background.
    if (d->ground) {
        EXPECT_EQ(call_i("ground_put_text(I,S,I,I,I)", {font, "a", 0, 3, 4}), 1);
        EXPECT_EQ(drawn(d->ground), (Box{3, 4, 9, 11}));
    }
}

// A text given as a character code is the one-character text; 0 is the
// empty text.
TEST_F(TextTest, CharacterCodesAreOneCharacterTexts) {
    int font = load_font(block_font());
    const kvz::Arg a = kvz::Arg::word('a'), empty = kvz::Arg::word(0);
    int code = d->GetMAPCode(0);
    __KVZSurface2D__ *g = d->CreateGFXSurface(30, 20, 8, 1);
    ASSERT_EQ(d->RecMAPCode(0, code, g), 1);
    EXPECT_EQ(call_i("map_put_text(I,S,I,I,I,I,I)", {font, a, 0, 0, code, 2, 3}), 1);
    EXPECT_EQ(drawn(g), (Box{2, 3, 8, 10}));
    EXPECT_EQ(call_i("screen_draw_text(I,S,I,I,I,I)", {font, a, 0, 5, 6, 0}), 1);
    h.frame();
    EXPECT_EQ(drawn(d->screen), (Box{5, 6, 11, 13}));
    EXPECT_EQ(call_i("fnt_get_strwidth(I,S)", {font, a}), 7);
    EXPECT_EQ(call_i("fnt_get_strheight(I,S)", {font, a}), 8);
    EXPECT_EQ(call_i("fnt_get_strwidth(I,S)", {font, empty}), KVZ_FAIL);
    EXPECT_EQ(call_i("fnt_get_strheight(I,S)", {font, empty}), KVZ_FAIL);
    EXPECT_EQ(call_i("map_put_text(I,S,I,I,I,I,I)", {font, empty, 0, 0, code, 2, 3}), KVZ_FAIL);
    EXPECT_TRUE(h.errors.empty());
}

TEST_F(TextTest, WriteInMapMakesACentredGraph) {
    int code = call_i("write_in_map(I,V,I)", {0, "Hello", 4});
    ASSERT_GE(code, 1000);
    __KVZSurface2D__ *s = d->GetMAP(0, code)->surface;
    EXPECT_EQ(s->width, 30);
    EXPECT_EQ(s->cpoint[0].x, 15);
    EXPECT_EQ(s->cpoint[0].y, 4);
    int code2 = call_i("write_in_map(I,V,I)", {0, kvz::Arg::word('B'), 8});
    EXPECT_EQ(code2, code + 1);
    __KVZSurface2D__ *b = d->GetMAP(0, code2)->surface;
    EXPECT_EQ(b->width, 6);
    EXPECT_EQ(b->cpoint[0].x, 5);
    EXPECT_EQ(b->cpoint[0].y, 7);
}

TEST_F(TextTest, ScreenDrawTextShowsInOneFrameOnly) {
    int font = load_font(block_font());
    EXPECT_EQ(call_i("screen_draw_text(I,S,I,I,I,I)", {font, "aa", 0, 5, 6, 0}), 1);
    h.frame();
    EXPECT_EQ(drawn(d->screen), (Box{5, 6, 18, 13}));
    h.frame();
    EXPECT_EQ(drawn(d->screen), Box{});
    // With every setting.
    EXPECT_EQ(call_i("screen_draw_text(I,S,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I)",
                     {font, "a", 8, 20, 20, 0, 0, 100, 100, 0, 0, 0, 0, 0, 255, 0, 0, 0}),
              1);
    h.frame();
    EXPECT_EQ(drawn(d->screen), (Box{14, 13, 20, 20}));
}

// A record queued before the screen is rebuilt draws on the screen that
// stands when it is drawn (ASan reports any use of the freed one).  A full
// mode set drops the queued records; a filter change keeps them.
TEST_F(TextTest, QueuedScreenTextDrawsOnTheCurrentScreen) {
    EXPECT_EQ(call_i("screen_draw_text(I,S,I,I,I,I)", {0, "A", 0, 10, 0, 0}), 1);
    __KVZSurface2D__ *old_screen = d->screen;
    ASSERT_TRUE(h.call("mode_set_filter(I)", {1}).found);
    h.frame();
    EXPECT_EQ(pixel(d->screen, 11, 0), 15u);
    EXPECT_EQ(drawn(d->screen), (Box{10, 0, 15, 6}));
    (void)old_screen;
    // Dropped by a full mode set, and by a skipped frame: let go later.
    EXPECT_EQ(call_i("screen_draw_text(I,S,I,I,I,I)", {0, "A", 0, 0, 0, 0}), 1);
    set_mode(32);
    EXPECT_EQ(call_i("screen_draw_text(I,S,I,I,I,I)", {0, "A", 0, 0, 0, 0}), 1);
    h.skip_draw = 1;
    h.frame();
    h.skip_draw = 0;
    h.frames(3);
    EXPECT_EQ(drawn(d->screen), Box{});
    EXPECT_EQ(call_i("screen_draw_text(I,S,I,I,I,I)", {0, "A", 0, 0, 0, 0}), 1);
    h.frame();
    EXPECT_EQ(pixel(d->screen, 1, 0), 0xFFFFFFu);
}
