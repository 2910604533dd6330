// Video-mode script functions through the host: every mode_set form and
// refusal, mode_change, filters, render type, frame rate, virtual
// resolution and the queries.
#include "fn_tests.h"

namespace {

using kvz::Arg;

class VideoScripts : public ScriptTest {};

TEST_F(VideoScripts, ModeSetReadsEveryForm) {
    struct Case {
        const char *sig;
        std::vector<Arg> args;
        int before_bpp;
        int w, h, bpp, rate, scale, scanline, scanlinepercent, column, filter_w;
    };
    const Case cases[] = {
        // The one-argument form is 8 bits whatever the current depth.
        {"mode_set(I)", {640480}, 32, 640, 480, 8, 0, 0, 0, 0, 0, 640},
        {"set_mode(I)", {12801024}, 16, 1280, 1024, 8, 0, 0, 0, 0, 0, 1280},
        // A code written as width x 1000 + height for a wide mode reads
        // with a four-digit height.
        {"mode_set(I)", {1366768}, 8, 136, 6768, 8, 0, 0, 0, 0, 0, 136},
        {"mode_set(I,I)", {400, 300}, 16, 400, 300, 16, 0, 0, 0, 0, 0, 400},
        {"mode_set(I,I,I)", {320, 240, 32}, 8, 320, 240, 32, 0, 0, 0, 0, 0, 320},
        {"mode_set(I,I,I,I)", {320, 200, 16, 1}, 8, 320, 200, 16, 0, 0, 0, 0, 0, 320},
        {"mode_set(I,I,I,I,I)", {320, 200, 8, 0, 75}, 8, 320, 200, 8, 75, 0, 0, 0, 0, 320},
        {"mode_set(I,I,I,I,I,I)", {320, 200, 16, 0, 1, 16}, 8, 320, 200, 16, 0, 1, 0, 16, 1, 640},
        // Scanline 1 alone: the 1x flag and 100 %.
        {"mode_set(I,I,I,I,I,I,I)", {320, 200, 32, 0, 60, 2, 1}, 16, 320, 200, 32, 60, 2, 1, 128, 4, 640},
        {"mode_set(I,I,I,I,I,I,I)", {320, 200, 8, 0, 0, 0, 65}, 8, 320, 200, 8, 0, 0, 1, 64, 3, 320},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sig);
        set_mode(320, 200, c.before_bpp);
        filter_scale = filter_scanline = filter_scanlinepercent = filter_scanline_percent = 0;
        mode.rate = 0;
        ASSERT_EQ(ci(c.sig, c.args), 1);
        expect_no_error();
        EXPECT_EQ(mode.width, c.w);
        EXPECT_EQ(mode.height, c.h);
        EXPECT_EQ(mode.bpp, c.bpp);
        EXPECT_EQ(cur_mode, c.bpp);
        EXPECT_EQ(mode.rate, c.rate);
        EXPECT_EQ(mode.geometry_reset, 0);
        EXPECT_EQ(filter_scale, c.scale);
        EXPECT_EQ(filter_scanline, c.scanline);
        EXPECT_EQ(filter_scanlinepercent, c.scanlinepercent);
        EXPECT_EQ(filter_scanline_percent, c.column);
        EXPECT_EQ(filter_w, c.filter_w);
        ASSERT_NE(device2D.screen, nullptr);
        EXPECT_EQ(device2D.screen->width, c.w);
        EXPECT_EQ(device2D.screen->bpp, c.bpp);
        EXPECT_EQ(regions[0].x1, c.w - 1);
        EXPECT_EQ(display.requests().back().w, c.filter_w);
    }
}

TEST_F(VideoScripts, ModeSetRefusalsChangeNothing) {
    set_mode(320, 200, 16);
    struct Case {
        const char *sig;
        std::vector<Arg> args;
    } const cases[] = {
        {"mode_set(I,I)", {31, 200}},
        {"mode_set(I,I)", {320, 31}},
        {"mode_set(I,I,I)", {320, 200, 24}},
        {"mode_set(I,I,I)", {320, 200, 0}},
        {"mode_set(I)", {31200}},
        {"mode_set(I,I,I,I,I)", {320, 200, 8, 0, -1}},
        {"mode_set(I,I,I,I,I,I)", {320, 200, 8, 0, 3, 0}},
        {"mode_set(I,I,I,I,I,I,I)", {320, 200, 8, 0, 0, -1, 0}},
    };
    const size_t requests = display.requests().size();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sig);
        EXPECT_TRUE(call(c.sig, c.args).is_fail());
        EXPECT_EQ(mode.width, 320);
        EXPECT_EQ(mode.height, 200);
        EXPECT_EQ(mode.bpp, 16);
        EXPECT_EQ(filter_scale, 0);
    }
    expect_no_error();
    EXPECT_EQ(display.requests().size(), requests);
}

// A mode no display shows and whose surfaces a 32-bit process cannot hold
// (a side above 16,384 or more than 8,192 x 8,192 pixels, in the game or
// the output) ends the program as a refused mode set does, before the
// display is asked for it or any surface is made.
TEST_F(VideoScripts, ModeSetTooLargeForAnyDisplayEndsTheProgramFirst) {
    struct Case {
        const char *sig;
        std::vector<Arg> args;
        int virtual_w, virtual_h;  // a virtual resolution stored before, or 0
        bool full_screen;
    } const cases[] = {
        {"mode_set(I)", {0x7FFFFFFF}, 0, 0, false},  // 214,748 x 3,647
        {"mode_set(I,I)", {1000, 1000000}, 0, 0, false},
        {"mode_set(I,I)", {16385, 32}, 0, 0, false},
        {"mode_set(I,I)", {32, 16385}, 0, 0, false},
        {"mode_set(I,I,I)", {8192, 8193, 32}, 0, 0, false},
        {"mode_set(I,I,I,I,I,I)", {16384, 32, 8, 0, 1, 0}, 0, 0, false},  // doubled to 32,768
        {"mode_set(I,I)", {1000, 1000000}, 320, 200, false},              // a small output
        {"virtualresolution_set(I,I,I,I)", {100000, 100, 0, 1}, 0, 0, false},
        {"mode_set(I,I,I,I)", {214748, 3647, 8, 2}, 0, 0, true},
    };
    host.program_name = "mygame";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sig + std::string(" ") + std::to_string(c.args[0].i));
        ASSERT_EQ(ci("mode_set(I,I,I,I,I,I,I)", {320, 200, 8, 1, 0, 0, 0}), 1);
        if (c.virtual_w) {
            ASSERT_EQ(ci("virtualresolution_set(I,I,I,I)", {c.virtual_w, c.virtual_h, 0, 0}), 1);
        }
        host.clear_reports();
        host.messages.clear();
        const size_t requests = display.requests().size();
        const int surfaces = gfxsurfaces->count;
        __KVZSurface2D__ *const screen = device2D.screen;
        EXPECT_TRUE(call(c.sig, c.args).ended);
        ASSERT_EQ(host.exit_programs.size(), 1u);
        EXPECT_EQ(host.exit_programs[0], c.full_screen ? ScriptedDisplay::kNoModeExit : ScriptedDisplay::kTooLargeWindowExit);
        ASSERT_EQ(host.messages.size(), 1u);
        const char *step = c.full_screen ? ScriptedDisplay::kNoModeStep : ScriptedDisplay::kTooLargeWindowStep;
        EXPECT_NE(host.messages[0].first.find(step), std::string::npos) << host.messages[0].first;
        EXPECT_EQ(host.messages[0].second, "mygame: Critical Error");
        EXPECT_TRUE(host.fatals.empty());
        EXPECT_EQ(display.requests().size(), requests);
        EXPECT_EQ(gfxsurfaces->count, surfaces);
        EXPECT_EQ(device2D.screen, screen);
        EXPECT_EQ(device2D.screen->width, 320);
        // The program would have ended; the test carries on from a plain
        // mode.
        virtual_resolution = 0;
    }
    host.clear_reports();
    // The largest sides are made.
    ASSERT_EQ(ci("mode_set(I,I,I,I,I,I,I)", {16384, 32, 8, 1, 0, 0, 0}), 1);
    EXPECT_EQ(display.requests().back().w, 16384);
    EXPECT_EQ(device2D.screen->width, 16384);
    ASSERT_EQ(ci("mode_set(I,I,I)", {32, 16384, 8}), 1);
    EXPECT_EQ(device2D.screen->height, 16384);
    EXPECT_TRUE(host.exit_programs.empty());
}

TEST_F(VideoScripts, ModeSetFlagsAndModeChange) {
    // Full screen, flip, vsync, no fading: each pair's first bit wins.
    ASSERT_EQ(ci("mode_set(I,I,I,I)", {640, 480, 16, 2 | 2048 | 8192 | 64 | 4 | 16}), 1);
    EXPECT_EQ(mode.type, 2);
    EXPECT_EQ(full_screen, 1);
    EXPECT_EQ(host.full_screen, 1);
    EXPECT_EQ(mode.bufferbehaviour, 2048);
    EXPECT_EQ(ci("mode_get_vsync()"), 1);
    EXPECT_EQ(host.global_int("vsync"), 1);
    EXPECT_EQ(mode_fade, 0);
    EXPECT_EQ(mode_centerwindow, 0);
    EXPECT_EQ(mode_centermouse, 0);
    EXPECT_TRUE(display.requests().back().full_screen);
    EXPECT_EQ(ci("mode_get_type()"), 2);
    EXPECT_EQ(ci("mode_get_bufferbehaviour()"), 2048);
    EXPECT_EQ(ci("mode_get_realwidth()"), 640);
    EXPECT_EQ(ci("mode_get_realheight()"), 480);
    EXPECT_EQ(ci("mode_is_emulated()"), 0);

    // Back to a window: the ground keeps its surface and its contents.
    __KVZSurface2D__ *ground = device2D.ground;
    put(ground, 3, 3, 0x1234);
    ASSERT_EQ(ci("mode_change(I)", {1 | 1024 | 4096 | 128}), 1);
    EXPECT_EQ(mode.type, 1);
    EXPECT_EQ(host.full_screen, 0);
    EXPECT_EQ(mode.bufferbehaviour, 1024);
    EXPECT_EQ(vsync_mode, 0);
    EXPECT_EQ(mode_fade, 1);
    EXPECT_EQ(change_mode, 0);
    EXPECT_EQ(device2D.ground, ground);
    EXPECT_EQ(get(ground, 3, 3), 0x1234u);

    // Nothing left to change: 0 and no mode set.
    size_t requests = display.requests().size();
    EXPECT_EQ(ci("mode_change(I)", {1}), 0);
    EXPECT_EQ(ci("mode_change(I)", {1024}), 0);
    // A new rate is kept but only a full-screen mode is set again for it.
    EXPECT_EQ(ci("mode_change(I,I)", {0, 75}), 0);
    EXPECT_EQ(ci("mode_get_rate()"), 75);
    EXPECT_EQ(display.requests().size(), requests);
    EXPECT_EQ(ci("mode_change(I)", {2048}), 1);
    EXPECT_EQ(mode.bufferbehaviour, 2048);
    EXPECT_TRUE(call("mode_change(I)", {-1}).is_fail());
    EXPECT_TRUE(call("mode_change(I,I)", {1, -1}).is_fail());
    EXPECT_EQ(mode.bufferbehaviour, 2048);
    EXPECT_EQ(ci("mode_get_width()"), 640);
    EXPECT_EQ(ci("mode_get_height()"), 480);
    EXPECT_EQ(ci("mode_get_bpp()"), 16);
    expect_no_error();
}

TEST_F(VideoScripts, ModeExistsLooksUpTheDisplayModes) {
    EXPECT_EQ(ci("mode_exists(I,I,I)", {640, 480, 16}), 1);
    EXPECT_EQ(ci("mode_exists(I,I,I)", {800, 600, 32}), 1);
    EXPECT_EQ(ci("mode_exists(I,I,I)", {320, 200, 8}), 1);
    EXPECT_EQ(ci("mode_exists(I,I,I)", {640, 480, 24}), 0);
    EXPECT_EQ(ci("mode_exists(I,I,I)", {1024, 768, 8}), 0);
    EXPECT_EQ(ci("mode_exists(I,I,I,I)", {640, 480, 8, 0}), 1);
    // The display lists no rates: a given rate matches none.
    EXPECT_EQ(ci("mode_exists(I,I,I,I)", {640, 480, 8, 60}), 0);
}

TEST_F(VideoScripts, FiltersDoubleTheOutputOrOnlySwapTheRoutine) {
    size_t requests = display.requests().size();
    ASSERT_EQ(ci("mode_set_filter(I)", {1}), 1);
    EXPECT_EQ(filter_w, 640);
    EXPECT_EQ(filter_h, 400);
    EXPECT_EQ(GetFilterNxMode(), 1);
    EXPECT_EQ(display.requests().size(), requests + 1);
    EXPECT_EQ(display.requests().back().w, 640);
    EXPECT_EQ(filtering_mode, 0);
    EXPECT_EQ(mode.geometry_reset, 0);
    // Another scale filter only swaps the routine.
    EXPECT_EQ(ci("mode_set_filter(I,I)", {2, 33}), 1);
    EXPECT_EQ(display.requests().size(), requests + 1);
    EXPECT_EQ(ci("mode_get_filter(I)", {0}), 2);
    EXPECT_EQ(ci("mode_get_filter(I)", {1}), 1);
    EXPECT_EQ(ci("mode_get_filter(I)", {2}), 32);
    EXPECT_EQ(filter_scanline_percent, 2);
    EXPECT_EQ(ci("mode_set_filter(I,I,I)", {2, 0, 7}), 1);
    EXPECT_EQ(ci("mode_get_filter(I)", {3}), 7);
    EXPECT_TRUE(call("mode_get_filter(I)", {4}).is_fail());
    // Scale 0 with one argument also switches the scanlines off.
    EXPECT_EQ(ci("mode_set_filter(I)", {0}), 1);
    EXPECT_EQ(filter_w, 320);
    EXPECT_EQ(GetFilterNxMode(), 0);
    EXPECT_EQ(filter_scanline, 0);
    EXPECT_EQ(filter_scanlinepercent, 0);
    EXPECT_EQ(display.requests().size(), requests + 2);
    EXPECT_EQ(ci("mode_set_filter(I,I)", {0, 16}), 1);
    EXPECT_EQ(display.requests().size(), requests + 2);
    EXPECT_EQ(filter_scanlinepercent, 16);

    for (auto &bad : std::vector<std::vector<Arg>>{{3, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 16}, {0, 0, -1}})
        EXPECT_TRUE(call("mode_set_filter(I,I,I)", bad).is_fail());
    EXPECT_EQ(filter_scanlinepercent, 16);
    // Under a virtual resolution the filters do not apply.
    ASSERT_EQ(ci("virtualresolution_set(I,I,I,I)", {640, 400, 0, 0}), 1);
    EXPECT_EQ(ci("mode_set_filter(I)", {1}), 0);
    EXPECT_EQ(filter_scale, 0);
}

// The MMX type is taken only where the build has the MMX loops; a refusal
// keeps the type in force.
TEST_F(VideoScripts, RenderTypeTakesMmxOnlyWhereTheBuildHasIt) {
    const int saved = rendering2D_type;
    const int mmx = kBuildRenderType;
    struct Case {
        std::vector<Arg> args;
        int result, type;
    } const cases[] = {{{1}, 1, 1},   {{2}, 1, mmx},         {{1}, 1, 1},          {{0}, 1, mmx},
                       {{0, 2}, 1, mmx}, {{3}, KVZ_FAIL, mmx}, {{-1}, KVZ_FAIL, mmx}, {{1, 3}, KVZ_FAIL, mmx}};
    for (const Case &c : cases) {
        EXPECT_EQ(ci(c.args.size() == 1 ? "mode_set_render(I)" : "mode_set_render(I,I)", c.args), c.result);
        EXPECT_EQ(rendering2D_type, c.type);
    }
    EXPECT_EQ(ci("mode_get_render(I)", {0}), mmx);
    EXPECT_EQ(ci("mode_get_render(I)", {1}), 0);
    EXPECT_TRUE(call("mode_get_render(I)", {2}).is_fail());
    ci("mode_set_render(I)", {saved});
}

TEST_F(VideoScripts, SetFpsClampsBeforeTheHostSeesIt) {
    struct Case {
        int fps, jump, want_fps, want_jump;
    } const cases[] = {{-5, 200, 1, 100}, {0, 0, 0, 0}, {5000, -3, 1000, 0}, {30, 2, 30, 2}, {1000, 100, 1000, 100}};
    for (const Case &c : cases) {
        host.set_fps_calls.clear();
        EXPECT_EQ(ci("set_fps(I,I)", {c.fps, c.jump}), 1);
        ASSERT_EQ(host.set_fps_calls.size(), 1u);
        EXPECT_EQ(host.set_fps_calls[0], std::make_pair(c.want_fps, c.want_jump));
    }
}

TEST_F(VideoScripts, VirtualResolutionAppliesNowOrAtTheNextModeSet) {
    ASSERT_EQ(ci("virtualresolution_set(I,I,I,I)", {640, 480, 1, 1}), 1);
    EXPECT_EQ(display.requests().back().w, 640);
    EXPECT_EQ(display.requests().back().h, 480);
    EXPECT_EQ(mode.width, 320);
    EXPECT_EQ(device2D.screen->width, 320);
    const std::pair<const char *, int> getters[] = {
        {"virtualresolution_get_width()", 640},      {"virtualresolution_get_height()", 480},
        {"virtualresolution_get_ratiowidth()", 640}, {"virtualresolution_get_ratioheight()", 400},
        {"virtualresolution_get_xoffset()", 0},      {"virtualresolution_get_yoffset()", 40},
        {"virtualresolution_get_aspectratio()", 1},  {"virtualresolution_is_emulated()", 1},
    };
    for (auto &g : getters) EXPECT_EQ(ci(g.first), g.second) << g.first;
    EXPECT_EQ(mode.geometry_reset, 0);

    // Refusals leave the setting alone; one side 0 is refused too, since
    // the maps would divide by it.
    const std::vector<Arg> bad[] = {{640, 0, 0, 1}, {0, 480, 0, 1}, {-1, 480, 0, 0}, {640, 480, 2, 0}, {640, 480, 0, 2}};
    size_t requests = display.requests().size();
    for (auto &b : bad) EXPECT_TRUE(call("virtualresolution_set(I,I,I,I)", b).is_fail());
    EXPECT_EQ(display.requests().size(), requests);
    EXPECT_EQ(virtual_resolution_w, 640);
    EXPECT_EQ(virtual_resolution_h, 480);

    // 0 x 0 switches it off at once, whatever apply says.
    EXPECT_EQ(ci("virtualresolution_set(I,I,I,I)", {0, 0, 0, 0}), 1);
    EXPECT_EQ(ci("virtualresolution_is_emulated()"), 0);
    EXPECT_EQ(display.requests().back().w, 320);
    EXPECT_EQ(virtual_buffer_w, nullptr);

    // Stored only, then applied by the next mode set.
    requests = display.requests().size();
    EXPECT_EQ(ci("virtualresolution_set(I,I,I,I)", {800, 600, 0, 0}), 1);
    EXPECT_EQ(display.requests().size(), requests);
    set_mode(320, 240, 8);
    EXPECT_EQ(display.requests().back().w, 800);
    EXPECT_EQ(display.requests().back().h, 600);
    EXPECT_EQ(mode.height, 240);
    EXPECT_EQ(ci("virtualresolution_get_ratioheight()"), 600);
    expect_no_error();
}

TEST_F(VideoScripts, FullModeSetDropsQueuedScreenDraws) {
    const int g = make_graph(8, 8, 8, 5);
    ASSERT_EQ(ci("screen_draw_graphic(I,I,I,I,I,I)", {0, g, 10, 10, 0, 0}), 1);
    ASSERT_EQ(GetNumsBlitOnList(), 1u);
    // The depth change frees the screen the record names (no fading, so
    // that the pixels drawn below stay as they are).
    ASSERT_EQ(ci("mode_set(I,I,I,I)", {320, 200, 16, 64}), 1);
    EXPECT_EQ(GetNumsBlitOnList(), 0u);
    host.frames(10);
    EXPECT_TRUE(host.fatals.empty());
    // A window change keeps the surfaces and the queue.
    ASSERT_EQ(ci("mode_change(I)", {2048}), 1);
    const int g16 = make_graph(8, 8, 16, 5);
    ASSERT_EQ(ci("screen_draw_graphic(I,I,I,I,I,I)", {0, g16, 10, 10, 0, 0}), 1);
    ASSERT_EQ(ci("mode_change(I)", {1024}), 1);
    EXPECT_EQ(GetNumsBlitOnList(), 1u);
    host.frame();
    EXPECT_EQ(get(device2D.screen, 10, 10), 5u);
}

}  // namespace
