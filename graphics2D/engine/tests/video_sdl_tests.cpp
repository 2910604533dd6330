// The SDL back end alone: the dummy driver's empty mode list and, over a
// scripted SDL, the per-depth mode lists, the full-screen surface, flip
// buffering, the hardware-then-system-memory retries and the critical
// failures of SDL calls.
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "engine_fixture.h"
#include "fake_sdl.h"

namespace {

class DummyVideo : public EngineTest {};

TEST_F(DummyVideo, DummyDriverListsNoFullScreenModes) {
    ASSERT_TRUE(start());
    EXPECT_EQ(video_modes_of_depth(8).count + video_modes_of_depth(16).count + video_modes_of_depth(32).count, 0);
    EXPECT_EQ(host.global_int("num_video_modes"), 0);
    EXPECT_EQ(host.global_int("num_video_bits"), 0);
    EXPECT_EQ(host.global_int("num_video_rates"), 0);
}

// ---------------------------------------------------------------------
// With a scripted display
// ---------------------------------------------------------------------
class ScriptedVideo : public EngineTest {
  protected:
    FakeSdl fake;
    void SetUp() override {
        EngineTest::SetUp();
        fake.modes[8] = {{0, 0, 800, 600}, {0, 0, 320, 240}, {0, 0, 640, 480}, {0, 0, 640, 480}, {0, 0, 1280, 1024}, {0, 0, 1280, 960}};
        fake.modes[16] = {{0, 0, 640, 480}, {0, 0, 320, 200}};
        fake.modes[24] = {{0, 0, 1024, 768}};
        fake.any_size = {32};
    }
};

TEST_F(ScriptedVideo, ModeListsAreSortedPerDepthAndPublished) {
    ASSERT_TRUE(start());
    EXPECT_EQ(listed_video_modes().count, 9);  // the 24-bit mode stays in the full list only
    const KVZVideoModeList m8 = video_modes_of_depth(8), m16 = video_modes_of_depth(16);
    ASSERT_EQ(m8.count, 6);
    std::vector<int> codes;
    for (int i = 0; i < m8.count; i++) codes.push_back(m8.modes[i].code);
    EXPECT_EQ(codes, (std::vector<int>{320240, 640480, 640480, 800600, 1280960, 12801024}));
    ASSERT_EQ(m16.count, 2);
    EXPECT_EQ(m16.modes[0].code, 320200);
    EXPECT_EQ(video_modes_of_depth(32).count, 0);  // "any size" adds nothing

    EXPECT_EQ(host.global_int("num_video_modes"), 5);  // duplicates collapse
    const int32_t *vm = (const int32_t *)host.global("video_modes");
    ASSERT_NE(vm, nullptr);
    EXPECT_EQ(vm[4 * 1 + 0], 640);
    EXPECT_EQ(vm[4 * 1 + 1], 640);
    EXPECT_EQ(vm[4 * 1 + 2], 480);
    EXPECT_EQ(vm[4 * 1 + 3], 640480);
    EXPECT_EQ(vm[4 * 4 + 3], 12801024);
    EXPECT_EQ(host.global_int("num_video_bits"), 2);
    const int32_t *vb = (const int32_t *)host.global("video_bits");
    EXPECT_EQ(vb[0], 8);
    EXPECT_EQ(vb[1], 16);
    EXPECT_EQ(host.global_int("num_video_rates"), 0);
}

TEST_F(ScriptedVideo, FullScreenUsesAnExactModeOrEmulatesALargerOne) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(apply_mode(640, 480, 8, true));
    EXPECT_EQ(emulated_mode, 0);
    EXPECT_EQ(fake.requests.back().w, 640);
    EXPECT_TRUE(fake.requests.back().flags & SDL_FULLSCREEN);
    EXPECT_TRUE(fake.requests.back().flags & SDL_HWPALETTE);

    ASSERT_TRUE(apply_mode(400, 300, 8, true));
    EXPECT_EQ(emulated_mode, 1);
    EXPECT_EQ(GetEmulatedMode(), 1);
    EXPECT_EQ(GetEmulatedWidth(), 640);
    EXPECT_EQ(GetEmulatedHeight(), 480);
    EXPECT_EQ(GetEmulatedXOffset(), 120);
    EXPECT_EQ(GetEmulatedYOffset(), 90);
    EXPECT_EQ(fake.requests.back().w, 640);
    EXPECT_EQ(fake.requests.back().h, 480);
    // The buffer is the picture's place inside the display mode.
    EXPECT_EQ(buffer->width, 400);
    EXPECT_EQ(buffer->height, 300);
    EXPECT_EQ(buffer->pitch, 640);
    EXPECT_EQ((uint8_t *)buffer->data, (uint8_t *)sdl_video.pSDLScreen->pixels + 90 * 640 + 120);
    EXPECT_EQ(device2D.screen->width, 400);

    fake.updates = 0;
    VID_DrawFrame();
    EXPECT_EQ(fake.updates, 1);
    EXPECT_EQ(fake.last_update.x, 120);
    EXPECT_EQ(fake.last_update.y, 90);
    EXPECT_EQ(fake.last_update.w, 400);
    EXPECT_EQ(fake.last_update.h, 300);

    // A picture as tall as the display mode but narrower: the buffer's byte
    // size must end inside the SDL surface, not emulated_x pixels past it.
    ASSERT_TRUE(apply_mode(400, 480, 8, true));
    EXPECT_EQ(emulated_mode, 1);
    EXPECT_EQ(GetEmulatedXOffset(), 120);
    EXPECT_EQ(GetEmulatedYOffset(), 0);
    EXPECT_LE((uint8_t *)buffer->data + buffer->size,
              (uint8_t *)sdl_video.pSDLScreen->pixels + (size_t)sdl_video.pSDLScreen->h * sdl_video.pSDLScreen->pitch);
    EXPECT_GE(buffer->size, (buffer->height - 1) * buffer->pitch + buffer->width);
    ASSERT_TRUE(apply_mode(400, 300, 8, true));

    // The same full-screen size again keeps the SDL surface and clears it.
    size_t n = fake.requests.size();
    int fills = fake.fills;
    ASSERT_TRUE(apply_mode(400, 300, 8, true));
    EXPECT_EQ(fake.requests.size(), n);
    EXPECT_EQ(fake.fills, fills + 1);

    // A window ends the emulation: it is a surface of the output's size.
    ASSERT_TRUE(apply_mode(400, 300, 8, false));
    EXPECT_EQ(GetEmulatedMode(), 0);
    EXPECT_EQ(GetEmulatedXOffset(), 0);
    EXPECT_EQ(GetEmulatedYOffset(), 0);
    EXPECT_EQ(GetEmulatedWidth(), 400);
    EXPECT_EQ(GetEmulatedHeight(), 300);
    EXPECT_EQ(buffer->data, sdl_video.pSDLScreen->pixels);
}

TEST_F(ScriptedVideo, FlipBufferingFallsBackToCopy) {
    ASSERT_TRUE(start());
    // Emulated: flip becomes copy before asking.
    mode.bufferbehaviour = 2048;
    ASSERT_TRUE(apply_mode(400, 300, 8, true));
    EXPECT_EQ(mode.bufferbehaviour, 1024);
    EXPECT_FALSE(fake.requests.back().flags & SDL_DOUBLEBUF);
    EXPECT_EQ(mode_bufferflipping, 0);

    // Exact mode: a double-buffered request; refused, the retry drops the
    // double buffer and the hardware surface.
    fake.refuse = [](int, int, int, Uint32 flags) { return (flags & SDL_DOUBLEBUF) != 0; };
    mode.bufferbehaviour = 2048;
    ASSERT_TRUE(apply_mode(320, 240, 8, true));
    ASSERT_GE(fake.requests.size(), 2u);
    const auto &first = fake.requests[fake.requests.size() - 2];
    const auto &retry = fake.requests.back();
    EXPECT_TRUE(first.flags & SDL_DOUBLEBUF);
    EXPECT_TRUE(first.flags & SDL_HWSURFACE);
    EXPECT_FALSE(first.granted);
    EXPECT_FALSE(retry.flags & (SDL_DOUBLEBUF | SDL_HWSURFACE));
    EXPECT_TRUE(retry.granted);
    EXPECT_EQ(mode.bufferbehaviour, 1024);
    EXPECT_EQ(mode_bufferflipping, 0);

    // Granted: frames flip.
    fake.refuse = nullptr;
    mode.bufferbehaviour = 2048;
    ASSERT_TRUE(apply_mode(640, 480, 8, true));
    EXPECT_EQ(mode_bufferflipping, 1);
    fake.flips = fake.updates = 0;
    VID_DrawFrame();
    EXPECT_EQ(fake.flips, 1);
    EXPECT_EQ(fake.updates, 0);

    // A window never flips.
    ASSERT_TRUE(apply_mode(640, 480, 8, false));
    EXPECT_EQ(mode_bufferflipping, 0);
    VID_DrawFrame();
    EXPECT_EQ(fake.flips, 1);
    EXPECT_EQ(fake.updates, 1);
}

// Frames show the output the back end opened: a mode the display refuses
// (the program would end) leaves the picture's place and size as they were.
TEST_F(ScriptedVideo, ARefusedModeLeavesFramesOnTheOpenOutput) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(apply_mode(400, 300, 8, true));
    EXPECT_FALSE(apply_mode(20000, 300, 8, true));
    ASSERT_EQ(host.exit_programs.size(), 1u);
    fake.updates = 0;
    VID_DrawFrame();
    EXPECT_EQ(fake.updates, 1);
    const SDL_Rect &r = fake.last_update;
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{120, 90, 400, 300}));
}

TEST_F(ScriptedVideo, WindowTriesHardwareThenSystemMemoryAndIsCentred) {
    fake.refuse = [](int, int, int, Uint32 flags) { return (flags & SDL_HWSURFACE) != 0; };
    ASSERT_TRUE(start());
    ASSERT_GE(fake.requests.size(), 2u);
    EXPECT_EQ(fake.requests[0].flags, (Uint32)(SDL_HWSURFACE | SDL_HWPALETTE));
    EXPECT_EQ(fake.requests[1].flags, (Uint32)SDL_HWPALETTE);
    EXPECT_EQ(mode.x, (1024 - 320) >> 1);
    EXPECT_EQ(mode.y, (768 - 200) >> 1);
    EXPECT_GE(fake.palettes, 1);
    ASSERT_TRUE(apply_mode(320, 200, 32));
    EXPECT_EQ(fake.requests.back().flags, 0u);
}

TEST_F(ScriptedVideo, CriticalErrorsShowTheStepAndEndTheProgram) {
    ASSERT_TRUE(start());
    struct Case {
        int w, h;
        bool fs;
        std::function<bool(int, int, int, Uint32)> refuse;
        const char *step;
    } const cases[] = {
        {2000, 2000, true, nullptr, "SetMode (FULLSCREEN)"},
        {640, 480, true, [](int, int, int, Uint32) { return true; }, "SetVideoMode (FULLSCREEN: FRAMEBUFFER - SYSTEMMEMORY)"},
        {320, 200, false, [](int, int, int, Uint32) { return true; }, "SetVideoMode (WINDOWED: FRAMEBUFFER - SYSTEMMEMORY)"},
    };
    host.program_name = "mygame";
    for (const Case &c : cases) {
        host.clear_reports();
        host.messages.clear();
        fake.refuse = c.refuse;
        EXPECT_FALSE(apply_mode(c.w, c.h, 8, c.fs));
        ASSERT_EQ(host.exit_programs.size(), 1u) << c.step;
        EXPECT_EQ(host.exit_programs[0], 1);
        ASSERT_FALSE(host.messages.empty());
        EXPECT_EQ(host.messages.back().first, c.step);
        EXPECT_EQ(host.messages.back().second, "mygame: Critical Error");
    }
    fake.refuse = nullptr;
    fake.refuse_palette = true;
    host.messages.clear();
    host.clear_reports();
    EXPECT_FALSE(apply_mode(320, 200, 8));
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().first, "SetPalette");
}

// Every palette change is one SetColors call, with the next frame, at the
// fade level in force.
TEST_F(EngineTest, PaletteChangesAreOneSetColorsCallAtTheNextFrame) {
    FakeSdl fake;
    ASSERT_TRUE(start());
    ASSERT_TRUE(apply_mode(64, 32, 8));
    for (int i = 0; i < 10; i++) host.frame();
    ASSERT_EQ(host.global_int("fading"), 0);
    device2D.set_color(5, 63, 0, 0);
    int sent = fake.set_colors;
    host.frame();
    EXPECT_EQ(fake.set_colors, sent + 1);
    EXPECT_EQ(fake.last_colors[5].r, 252);
    fade_pos[0] = fade_pos[1] = fade_pos[2] = 50;  // a held fade
    device2D.set_color(6, 63, 63, 0);
    host.frame();
    EXPECT_EQ(fake.last_colors[6].r, 126);
    EXPECT_EQ(fake.last_colors[6].g, 126);
    fade_pos[0] = fade_pos[1] = fade_pos[2] = 100;
}

// The critical-failure text is built in a bounded buffer, whatever the
// program's name.
TEST_F(EngineTest, SdlFailureTextIsBoundedWhateverTheProgramName) {
    ASSERT_TRUE(start());
    host.program_name = std::string(5000, 'P');
    guarded([] { SDLX11_Error("GetModes"); });
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().first, "GetModes");
    EXPECT_LT(host.messages.back().second.size(), 2048u);
    EXPECT_EQ(host.exit_programs.back(), 1);
}

}  // namespace
