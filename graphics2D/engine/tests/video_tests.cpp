// Video modes under the build's back end (SDL's dummy driver, or
// Direct3D 9 under Wine) and a scripted display, and the device2D table.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine_fixture.h"
#include "scripted_display.h"
#include "video_backend.h"

namespace {

// ---------------------------------------------------------------------
// With the real back end
// ---------------------------------------------------------------------
class Video : public EngineTest {};

TEST_F(Video, InitOpensAWindowAndEveryModeSetFollowsTheDepth) {
    ASSERT_TRUE(start());
    EXPECT_EQ(host.runtime()->device2D, &device2D);
    EXPECT_EQ(device2D.mode, &mode);
    EXPECT_EQ(device2D.regions, regions);
    EXPECT_EQ(device2D.scrollSystem, nullptr);
    EXPECT_EQ(device2D.mode7System, nullptr);
    EXPECT_EQ(device2D.unused37, nullptr);

    struct Step {
        int w, h, bpp;
    } const steps[] = {{320, 200, 8}, {640, 480, 16}, {400, 300, 32}, {400, 300, 32}, {320, 240, 8}, {256, 192, 16}};
    for (const Step &s : steps) {
        if (&s != &steps[0]) {
            ASSERT_TRUE(apply_mode(s.w, s.h, s.bpp)) << s.bpp;
        }
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << "x" << s.bpp);
        for (__KVZSurface2D__ *surf : {device2D.screen, device2D.ground}) {
            ASSERT_NE(surf, nullptr);
            EXPECT_EQ(surf->width, s.w);
            EXPECT_EQ(surf->height, s.h);
            EXPECT_EQ(surf->bpp, s.bpp);
            EXPECT_EQ(surf->is_wrapper, 0);
            EXPECT_EQ((uintptr_t)surf->data % 16, 0u);
        }
        EXPECT_NE(device2D.screen, device2D.ground);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->is_wrapper, 1);
        EXPECT_EQ(buffer->width, s.w);
        EXPECT_EQ(buffer->height, s.h);
        EXPECT_EQ(buffer->bpp, BackEndOutput::bpp(s.bpp));
        EXPECT_EQ(buffer->data, BackEndOutput::pixels());
        EXPECT_EQ(buffer->size, buffer->pitch * s.h);
        EXPECT_EQ(regions[0].x0, 0);
        EXPECT_EQ(regions[0].x1, s.w - 1);
        EXPECT_EQ(regions[0].y0, 0);
        EXPECT_EQ(regions[0].y1, s.h - 1);
        EXPECT_EQ(RegionExists(0), 1);
        EXPECT_EQ(RegionExists(1), 0);
        EXPECT_EQ(RegionExists(32), 0);
        // Per-depth slots: the packers exist above 8 bits only.
        bool wide = s.bpp != 8;
        EXPECT_EQ(device2D.set_rgb != nullptr, wide);
        EXPECT_EQ(device2D.set_rgbx != nullptr, wide);
        EXPECT_EQ(device2D.set_rgba != nullptr, wide);
        EXPECT_EQ(device2D.get_rgb_bits != nullptr, wide);
        EXPECT_EQ(device2D.get_rgba_bits != nullptr, wide);
        if (wide) {
            EXPECT_EQ(device2D.set_rgb(255, 0, 0), s.bpp == 16 ? 0xF800u : 0xFF0000u);
            int r = 0, g = 0, b = 0, a = 99;
            EXPECT_EQ(device2D.get_rgba_bits(s.bpp == 16 ? 0xFFFF : 0x80FFFFFF, &r, &g, &b, &a), 1);
            EXPECT_EQ(r, s.bpp == 16 ? 248 : 255);
            EXPECT_EQ(a, s.bpp == 16 ? 99 : 128);
        }
        EXPECT_EQ(do_fading, s.bpp == 8 ? do_fading_8bits : s.bpp == 16 ? do_fading_16bits : do_fading_32bits);
        EXPECT_EQ(palette != nullptr, s.bpp == 8);
        EXPECT_EQ(table_color16to32 != nullptr, s.bpp == 16);
    }
}

TEST_F(Video, ResizingKeepsTheSurfacesAtTheSameDepthAndGeometryResetIsClear) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(apply_mode(320, 200, 16));
    __KVZSurface2D__ *screen = device2D.screen;
    int count = gfxsurfaces->count;
    ASSERT_TRUE(apply_mode(640, 400, 16));
    EXPECT_EQ(device2D.screen, screen);  // resized, not re-created
    EXPECT_EQ(screen->width, 640);
    EXPECT_EQ(gfxsurfaces->count, count);
    EXPECT_EQ(mode.geometry_reset, 0);
}

TEST(VideoModeSort, ByCodeThenRateKeepingEqualsInOrder) {
    KVZVideoMode in[6] = {{640, 480, 16, 75, 640480}, {320, 200, 16, 0, 320200}, {640, 480, 16, 60, 640480},
                          {640, 480, 16, 60, 1},      {800, 600, 16, 70, 800600}, {640, 480, 16, 60, 640480}};
    in[3].code = 640480;
    in[3].width = 641;  // marks which of the equal entries is which
    sort_video_modes(in, 6);
    int want_w[6] = {320, 640, 641, 640, 640, 800};
    int want_rate[6] = {0, 60, 60, 60, 75, 70};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(in[i].width, want_w[i]) << i;
        EXPECT_EQ(in[i].rate, want_rate[i]) << i;
    }
    EXPECT_EQ(in[2].width, 641);  // the first of the equal 60 Hz entries stays first
    EXPECT_EQ(video_mode_code(1280, 1024), 12801024);
    EXPECT_EQ(video_mode_code(1280, 960), 1280960);
}

// The largest mode the back ends make: sides up to 16,384 and up to
// 8,192 x 8,192 pixels, for the game's surfaces and the output alike.
TEST(VideoModeLimit, SidesAndPixelsOfTheGameAndTheOutput) {
    struct Case {
        int w, h, out_w, out_h;
        bool fits;
    } const cases[] = {
        {320, 200, 320, 200, true},        {16384, 4096, 16384, 4096, true}, {8192, 8192, 8192, 8192, true},
        {8192, 8193, 320, 200, false},     {320, 200, 8193, 8192, false},    {16385, 1, 320, 200, false},
        {320, 200, 1, 16385, false},       {0, 200, 320, 200, false},        {320, 200, 320, 0, false},
        {320, 200, -2147483008, 400, false},  // a doubled width that wrapped
    };
    const int saved_w = filter_w, saved_h = filter_h;
    for (const Case &c : cases) {
        filter_w = c.out_w;
        filter_h = c.out_h;
        EXPECT_EQ(vid_mode_fits(c.w, c.h), c.fits) << c.w << " x " << c.h << ", output " << c.out_w << " x " << c.out_h;
    }
    filter_w = saved_w;
    filter_h = saved_h;
}

// ---------------------------------------------------------------------
// With a scripted display
// ---------------------------------------------------------------------
class DisplayVideo : public EngineTest {
  protected:
    ScriptedDisplay display;
    void SetUp() override {
        EngineTest::SetUp();
        display.offer(8, {{800, 600}, {320, 240}, {640, 480}, {640, 480}, {1280, 1024}, {1280, 960}});
        display.offer(16, {{640, 480}, {320, 200}});
    }
};

// Full screen takes an offered mode of the picture's size, or centres the
// picture in a larger one; with none large enough the program ends with
// the step named.
TEST_F(DisplayVideo, FullScreenTakesAnOfferedModeOrCentresThePictureInALargerOne) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(apply_mode(640, 480, 8, true));
    EXPECT_EQ(emulated_mode, 0);
    ASSERT_FALSE(display.requests().empty());
    EXPECT_EQ(display.requests().back().w, 640);
    EXPECT_EQ(display.requests().back().h, 480);
    EXPECT_TRUE(display.requests().back().full_screen);

    ASSERT_TRUE(apply_mode(400, 300, 8, true));
    EXPECT_EQ(GetEmulatedMode(), 1);
    EXPECT_EQ(GetEmulatedWidth(), 640);
    EXPECT_EQ(GetEmulatedHeight(), 480);
    EXPECT_EQ(GetEmulatedXOffset(), 120);
    EXPECT_EQ(GetEmulatedYOffset(), 90);
    EXPECT_EQ(display.requests().back().w, 640);
    EXPECT_EQ(display.requests().back().h, 480);
    EXPECT_TRUE(display.requests().back().full_screen);
    // The buffer is the picture's place inside the display mode.
    EXPECT_EQ(buffer->width, 400);
    EXPECT_EQ(buffer->height, 300);
    EXPECT_EQ(device2D.screen->width, 400);
    const int presents = display.presents();
    VID_DrawFrame();
    EXPECT_EQ(display.presents(), presents + 1);

    host.program_name = "mygame";
    host.clear_reports();
    host.messages.clear();
    EXPECT_FALSE(apply_mode(2000, 2000, 8, true));
    ASSERT_EQ(host.exit_programs.size(), 1u);
    EXPECT_EQ(host.exit_programs[0], ScriptedDisplay::kNoModeExit);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_NE(host.messages.back().first.find(ScriptedDisplay::kNoModeStep), std::string::npos)
        << host.messages.back().first;
    EXPECT_EQ(host.messages.back().second, "mygame: Critical Error");
}

TEST_F(DisplayVideo, VirtualResolutionMapsTheScreenIntoTheOutput) {
    ASSERT_TRUE(start());
    struct Case {
        bool aspect;
        int vw, vh;
        int ratiow, ratioh, xoff, yoff;
    } const cases[] = {
        {true, 640, 480, 640, 400, 0, 40},
        {false, 640, 480, 640, 480, 0, 0},
        {true, 800, 400, 640, 400, 80, 0},   // wide output, height fitted
        {true, 400, 640, 400, 250, 0, 195},  // tall output, width fitted
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.vw << "x" << c.vh << " aspect " << c.aspect);
        virtual_resolution = 1;
        virtual_resolution_aspectratio = c.aspect;
        virtual_resolution_w = c.vw;
        virtual_resolution_h = c.vh;
        ASSERT_TRUE(apply_mode(320, 200, 8));
        EXPECT_EQ(mode.width, 320);  // the game size comes back
        EXPECT_EQ(filter_w, c.vw);
        EXPECT_EQ(filter_h, c.vh);
        EXPECT_EQ(GetFilterNxMode(), 0);
        EXPECT_EQ(buffer->width, c.vw);
        EXPECT_EQ(device2D.screen->width, 320);
        EXPECT_EQ(GetVirtualResolutionRatioWidth(), c.ratiow);
        EXPECT_EQ(GetVirtualResolutionRatioHeight(), c.ratioh);
        EXPECT_EQ(GetVirtualResolutionXOffset(), c.xoff);
        EXPECT_EQ(GetVirtualResolutionYOffset(), c.yoff);
        // Every mapped entry lies inside the screen; blank bars are -1.
        int mapped_rows = 0, mapped_cols = 0;
        for (int y = 0; y < c.vh; y++) {
            int v = virtual_buffer_h[y];
            if (v == -1) continue;
            mapped_rows++;
            EXPECT_EQ(v % 320, 0);
            EXPECT_LT(v / 320, 200);
        }
        for (int x = 0; x < c.vw; x++) {
            int v = virtual_buffer_w[x];
            if (v == -1) continue;
            mapped_cols++;
            EXPECT_LT(v, 320);
        }
        EXPECT_EQ(mapped_rows, c.ratioh);
        EXPECT_EQ(mapped_cols, c.ratiow);
    }
    // The first case in detail.
    virtual_resolution_aspectratio = 1;
    virtual_resolution_w = 640;
    virtual_resolution_h = 480;
    ASSERT_TRUE(apply_mode(320, 200, 8));
    EXPECT_EQ(virtual_buffer_h[39], -1);
    EXPECT_EQ(virtual_buffer_h[40], 0);
    EXPECT_EQ(virtual_buffer_h[42], 320);
    EXPECT_EQ(virtual_buffer_h[439], 199 * 320);
    EXPECT_EQ(virtual_buffer_h[440], -1);
    EXPECT_EQ(virtual_buffer_w[0], 0);
    EXPECT_EQ(virtual_buffer_w[1], 0);
    EXPECT_EQ(virtual_buffer_w[2], 1);
    EXPECT_EQ(virtual_buffer_w[639], 319);
    virtual_resolution = 0;
    ASSERT_TRUE(apply_mode(320, 200, 8));
    EXPECT_EQ(filter_w, 320);
}

TEST_F(DisplayVideo, ModeSetTalksToSoundInputAndUpdateHooksAfterTheFirstFrame) {
    static std::vector<std::string> calls;
    calls.clear();
    static __KVZDeviceSound__ sound = {[](unsigned char p) {
        calls.push_back(p ? "pause" : "resume");
        return 1;
    }};
    static __KVZDeviceInput__ input = {};
    input.ResetDevices = [] {
        calls.push_back("reset");
        return 1;
    };
    input.PositionMouse = [](unsigned char c) { calls.push_back(c ? "centre" : "follow"); };
    ASSERT_TRUE(start());
    host.runtime()->deviceSound = &sound;
    host.runtime()->deviceInput = &input;
    mode_centermouse = 1;
    ASSERT_TRUE(apply_mode(640, 480, 8, true));
    EXPECT_EQ(calls, (std::vector<std::string>{"pause", "reset", "centre", "resume"}));
    calls.clear();
    ASSERT_TRUE(apply_mode(640, 480, 8, false));
    EXPECT_EQ(calls, (std::vector<std::string>{"reset", "centre"}));
    calls.clear();
    change_mode = 1;
    bool ok = guarded([] { device2D.VID_SetGFXMode(); });
    change_mode = 0;
    EXPECT_TRUE(ok);
    EXPECT_EQ(calls, (std::vector<std::string>{"pause", "reset", "follow", "resume"}));
    // A minimised window keeps the mouse where it is; the devices are
    // reset all the same.
    display.minimise(true);
    for (bool fullscreen : {false, true}) {
        calls.clear();
        ASSERT_TRUE(apply_mode(640, 480, 8, fullscreen));
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "reset"), 1) << fullscreen;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "centre"), 0) << fullscreen;
    }
    display.minimise(false);
    calls.clear();
    ASSERT_TRUE(apply_mode(640, 480, 8, false));
    EXPECT_EQ(calls, (std::vector<std::string>{"reset", "centre"}));
    host.runtime()->deviceSound = nullptr;
    host.runtime()->deviceInput = nullptr;
    mode_centermouse = 0;
}

}  // namespace

namespace {

TEST(ScreenRoutineChoice, IndexesTheCompositionTablesByPairFilterAndScanline) {
    __KVZSurface2D__ out{};
    __KVZSurface2D__ *saved_buffer = buffer;
    __KVZMode2D__ saved_mode = mode;
    buffer = &out;
    struct Case {
        int bpp, buffer_bpp, scale, scanline, vr;
        int table, index;
    } const cases[] = {
        {16, 16, 0, 2, 0, 0, 17},  // scanline 50 %
        {8, 16, 0, 2, 0, 0, 7},    // the 8-bit pairs have one scanline routine in every column
        {32, 32, 2, 1, 0, 1, 56},  // Scale2x, scanline 25 %
        {32, 8, 0, 0, 0, 0, 25},   // 32 bits uses pair 5 whatever the buffer
        {8, 8, 1, 0, 0, 1, 0},     {16, 32, 1, 4, 0, 1, 44},
        {16, 16, 0, 3, 1, 2, 15},  // virtual resolution: column 0 of the pair
        {8, 32, 2, 3, 1, 2, 10},
        {16, 8, 0, 0, 0, -2, -1},  // no 16-to-8 pair
        {8, 24, 0, 0, 0, -2, -1},
        {16, 16, 3, 0, 0, -1, -1},  // unknown scale filter keeps the routine
    };
    for (const Case &c : cases) {
        mode.bpp = c.bpp;
        out.bpp = c.buffer_bpp;
        filter_scale = c.scale;
        filter_scanline_percent = c.scanline;
        virtual_resolution = (uint8_t)c.vr;
        KVZScreenChoice got = choose_screen_routine();
        EXPECT_EQ(got.table, c.table) << c.bpp << "->" << c.buffer_bpp << " scale " << c.scale << " col " << c.scanline;
        EXPECT_EQ(got.index, c.index) << c.bpp << "->" << c.buffer_bpp << " scale " << c.scale << " col " << c.scanline;
    }
    buffer = nullptr;
    mode.bpp = 8;
    EXPECT_EQ(choose_screen_routine().table, -1);  // no output buffer yet
    buffer = saved_buffer;
    mode = saved_mode;
    filter_scale = filter_scanline_percent = 0;
    virtual_resolution = 0;
}

}  // namespace

namespace {

TEST_F(DisplayVideo, FullScreenStaysInvisibleUntilTheFirstFrameHasPassed) {
    ASSERT_TRUE(start());
    host.wm_calls.clear();
    ASSERT_TRUE(apply_mode(640, 480, 8, true));
    EXPECT_NE(std::find(host.wm_calls.begin(), host.wm_calls.end(), "WindowSetVisible:0"), host.wm_calls.end());
    EXPECT_NE(std::find(host.wm_calls.begin(), host.wm_calls.end(), "WindowRefresh"), host.wm_calls.end());
    host.frames(2);
    host.wm_calls.clear();
    ASSERT_TRUE(apply_mode(320, 240, 8, true));
    EXPECT_NE(std::find(host.wm_calls.begin(), host.wm_calls.end(), "WindowSetVisible:1"), host.wm_calls.end());
    // The repaint slot presents the buffer again.
    int presents = display.presents();
    device2D.VID_GFXPaint();
    EXPECT_EQ(display.presents(), presents + 1);
    EXPECT_EQ(device2D.VID_RestoreGFXMode(), 1);
}

}  // namespace

namespace {

// Every frame reaches the window's pixels in every depth, through the
// mode's composition routine.
TEST_F(Video, FramesAreComposedIntoTheWindow) {
    ASSERT_TRUE(start());
    for (int bpp : {8, 16, 32}) {
        SCOPED_TRACE(bpp);
        ASSERT_TRUE(apply_mode(40, 30, bpp));
        ASSERT_NE(draw_screen, nullptr);
        for (int i = 0; i < 10; i++) host.frame();
        __KVZSurface2D__ *s = device2D.screen;
        const uint32_t c = bpp == 8 ? 22 : bpp == 16 ? 0xF800 : 0x00FF0000;
        uint8_t *row = (uint8_t *)s->data + 7 * s->pitch;
        if (bpp == 8) row[5] = (uint8_t)c;
        else if (bpp == 16) ((uint16_t *)row)[5] = (uint16_t)c;
        else ((uint32_t *)row)[5] = c;
        int restore_type_keep = host.global_int("restore_type");
        host.global_int("restore_type") = -1;  // keep the pixel through the frame
        host.frame();
        host.global_int("restore_type") = restore_type_keep;
        EXPECT_EQ(BackEndOutput::shown(5, 7), BackEndOutput::as_shown(c, bpp));
    }
}

}  // namespace

// A client module that counts its update hooks and notes what the
// graphics module shows them: the screen colour and the composition
// routines in force.
namespace {
int client_updates = 0;
uint32_t seen_screen_color = 0;
KVZScreenFn seen_draw_screen = nullptr;
KVZScreenFn seen_clear_screen = nullptr;
void client_update() {
    client_updates++;
    seen_screen_color = screen_color;
    seen_draw_screen = draw_screen;
    seen_clear_screen = clear_screen;
}
int client_exports(__KVZRegistrar__ *r) {
    __KVZHook__ hooks[] = {{KVZ_HOOK_UPDATE, client_update}, {0, nullptr}};
    r->RegisterHooks(hooks);
    r->GetRuntime();
    return 1;
}
}  // namespace

// A mode set made before the first frame cannot run the other modules'
// update hooks yet; the first frame runs them, once, so no module keeps the
// start-up depth.  Later mode sets run them at once.
TEST_F(EngineTest, ModeSetBeforeTheFirstFrameRunsUpdateHooksThen) {
    ASSERT_EQ(client_exports(host.registrar()), 1);
    client_updates = 0;
    ASSERT_TRUE(start());
    EXPECT_EQ(client_updates, 0);  // the start-up mode set is not a change to report
    ASSERT_TRUE(apply_mode(320, 240, 16));
    EXPECT_EQ(client_updates, 0);
    host.frame();
    EXPECT_EQ(client_updates, 1);
    host.frame();
    EXPECT_EQ(client_updates, 1);
    ASSERT_TRUE(apply_mode(320, 240, 32));
    EXPECT_EQ(client_updates, 2);
}

// The update hooks run once the mode is complete: the screen colour and
// the composition routines they see are the new depth's, not the old.
TEST_F(EngineTest, UpdateHooksSeeTheNewModesScreenColourAndRoutines) {
    ASSERT_EQ(client_exports(host.registrar()), 1);
    ASSERT_TRUE(start());
    host.frame();
    ASSERT_TRUE(apply_mode(320, 240, 16));
    screen_color_set_rgb(255, 0, 0);
    struct Step {
        int bpp;
        uint32_t colour;
    } const steps[] = {{32, 0xF80000u}, {16, 0xF800u}, {32, 0xF80000u}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.bpp);
        client_updates = 0;
        seen_screen_color = 0;
        ASSERT_TRUE(apply_mode(320, 240, s.bpp));
        ASSERT_EQ(client_updates, 1);
        EXPECT_EQ(screen_color, s.colour);
        EXPECT_EQ(seen_screen_color, s.colour);
        EXPECT_EQ(seen_draw_screen, draw_screen);
        EXPECT_EQ(seen_clear_screen, clear_screen);
    }
}
