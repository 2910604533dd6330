// The Direct3D 9 video back end, run for real under Wine: start-up and the
// mode list, window and full-screen mode sets with their presentation
// parameters, frames presented as composed, device loss and its recovery,
// shut-down, and the critical-failure report.  The seam over the
// Direct3D and Windows calls records them and injects failures.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "d3d9_seam.h"
#include "engine_fixture.h"

using namespace kvz_d3d9_seam;

namespace {

class D3D9Test : public EngineTest {
  protected:
    void SetUp() override {
        seam = Seam{};
        kvz_d3d = kSeam;
        remove(KVZ_D3D9_ERROR_LOG);
        EngineTest::SetUp();
    }
    void TearDown() override {
        host.shutdown();
        kvz_d3d = kvz_d3d_real;
    }
    // Paints the screen surface with a pattern of the mode's depth.
    void paint_screen() {
        __KVZSurface2D__ *s = device2D.screen;
        for (int y = 0; y < s->height; y++)
            for (int x = 0; x < s->width; x++) {
                uint8_t *row = (uint8_t *)s->data + y * s->pitch;
                const uint32_t v = (uint32_t)(x * 7 + y * 131) * 2654435761u;
                if (s->bpp == 32) ((uint32_t *)row)[x] = v | 0xFF000000u;
                else ((uint16_t *)row)[x] = (uint16_t)(v >> 7);
            }
    }
    // Paints the screen, presents one whole frame and reads it back from the
    // back buffer (kept by the copy swap effect): it must hold what the
    // composition writes into memory.
    void expect_frame_presented_as_composed() {
        paint_screen();
        const int before = count("Present");
        old_dump_type = 1;
        VID_DrawFrame();
        ASSERT_EQ(count("Present"), before + 1);
        D3DLOCKED_RECT lr;
        RECT all = {0, 0, buffer->width, buffer->height};
        ASSERT_EQ(kvz_d3d_real.LockRect(d3d9_video.pD3DBackBuffer, &lr, &all, D3DLOCK_READONLY), S_OK);
        std::vector<uint8_t> shown(lr.Pitch * buffer->height), composed(shown.size());
        memcpy(shown.data(), lr.pBits, shown.size());
        kvz_d3d_real.UnlockRect(d3d9_video.pD3DBackBuffer);
        void *saved = buffer->data;
        buffer->data = composed.data();
        draw_screen(1);
        buffer->data = saved;
        const int row = buffer->width * buffer->bpp / 8;
        for (int y = 0; y < buffer->height; y++)
            for (int b = 0; b < row; b += 4) {
                uint32_t a, e;
                memcpy(&a, shown.data() + y * lr.Pitch + b, 4);
                memcpy(&e, composed.data() + y * lr.Pitch + b, 4);
                // the X byte of the back buffer's format is not kept
                const uint32_t kept = buffer->bpp == 32 ? 0x00FFFFFFu : 0xFFFFFFFFu;
                ASSERT_EQ(a & kept, e & kept) << "row " << y << " byte " << b;
            }
    }
};

std::string file_text(const char *path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace

TEST_F(D3D9Test, StartsDirect3DAndListsTheDisplayModes) {
    seam.list_modes = true;
    seam.modes = {display_mode(640, 480, 32, 60), display_mode(800, 600, 16, 75), display_mode(640, 480, 32, 60),
                  display_mode(1280, 1024, 32, 60)};
    ASSERT_TRUE(start());
    ASSERT_GE(seam.calls.size(), 2u);
    EXPECT_EQ(seam.calls[0], "LoadLibrary D3D9.DLL");
    EXPECT_EQ(seam.calls[1], "Direct3DCreate9 32");
    EXPECT_NE(d3d9_video.hWndProg, nullptr);  // the host's program window
    // Every listed mode, repeats too, in the order listed.
    const KVZVideoModeList listed = listed_video_modes();
    ASSERT_EQ(listed.count, 4);
    EXPECT_EQ(listed.modes[1].width, 800);
    EXPECT_EQ(listed.modes[1].bpp, 16);
    EXPECT_EQ(listed.modes[1].rate, 75);
    EXPECT_EQ(listed.modes[1].code, 800600);
    EXPECT_EQ(listed.modes[3].code, 12801024);
}

TEST_F(D3D9Test, AMissingLibraryIsACriticalStartFailure) {
    seam.no_library = true;
    EXPECT_FALSE(start());
    ASSERT_FALSE(host.fatals.empty());
    EXPECT_EQ(host.fatals[0].text, "D3D9.DLL load error, reinstall DirectX!");
}

TEST_F(D3D9Test, WindowedModesCreateTheDeviceOnceAndResetItForANewSize) {
    ASSERT_TRUE(start());  // the start-up mode set creates the device
    EXPECT_EQ(count("CreateDevice"), 1);
    EXPECT_EQ(count("Reset"), 0);
    ASSERT_TRUE(apply_mode(320, 240, 32));
    EXPECT_EQ(count("CreateDevice"), 1);
    EXPECT_EQ(count("Reset"), 1);
    const D3DPRESENT_PARAMETERS &pp = seam.pp;
    EXPECT_EQ(pp.BackBufferWidth, 320u);
    EXPECT_EQ(pp.BackBufferHeight, 240u);
    EXPECT_EQ(pp.BackBufferFormat, D3DFMT_UNKNOWN);  // the desktop's
    EXPECT_EQ(pp.BackBufferCount, 1u);
    EXPECT_EQ(pp.SwapEffect, D3DSWAPEFFECT_COPY);  // the default buffer behaviour copies
    EXPECT_EQ(pp.hDeviceWindow, d3d9_video.hWndProg);
    EXPECT_TRUE(pp.Windowed);
    EXPECT_EQ(pp.Flags, (DWORD)D3DPRESENTFLAG_LOCKABLE_BACKBUFFER);
    EXPECT_EQ(pp.PresentationInterval, (UINT)D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(buffer->width, 320);
    EXPECT_EQ(buffer->bpp, 32);
    EXPECT_EQ(d3d9_video.d3d_ready, 1);
    // The same size again: the device stays as it is, and a 16-bit mode
    // in a 32-bit window composes into a 32-bit back buffer.
    ASSERT_TRUE(apply_mode(320, 240, 16));
    EXPECT_EQ(count("Reset"), 1);
    EXPECT_EQ(buffer->bpp, 32);
    ASSERT_TRUE(apply_mode(400, 300, 32));
    EXPECT_EQ(count("CreateDevice"), 1);
    EXPECT_EQ(count("Reset"), 2);
    EXPECT_EQ(seam.pp.BackBufferWidth, 400u);
    EXPECT_EQ(d3d9_video.d3d_w, 400);
}

TEST_F(D3D9Test, AModeSetRunsItsStepsInOrder) {
    ASSERT_TRUE(start());
    seam.calls.clear();
    ASSERT_TRUE(apply_mode(320, 240, 32));
    // The back buffer is given up before the reset and fetched again.
    const std::vector<std::string> want = {"Reset", "GetBackBuffer", "ColorFill", "LockRect", "UnlockRect"};
    EXPECT_EQ(seam.calls, want);
}

// Full screen: the start-up mode (320x200) is not offered and is shown
// centred in the one mode listed.
TEST_F(D3D9Test, FullScreenCentresAModeTheDisplayDoesNotOffer) {
    seam.list_modes = true;
    seam.modes = {display_mode(1280, 1024, 8, 60), display_mode(1280, 1024, 32, 60)};
    seam.windowed_full_screen = true;
    host.full_screen = 1;
    ASSERT_TRUE(start()) << (host.messages.empty() ? "" : host.messages.back().first);
    EXPECT_EQ(count("CreateDevice"), 1);
    EXPECT_FALSE(seam.pp.Windowed);
    EXPECT_EQ(seam.pp.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(seam.pp.BackBufferWidth, 1280u);
    EXPECT_EQ(seam.pp.BackBufferHeight, 1024u);
    EXPECT_EQ(seam.pp.FullScreen_RefreshRateInHz, 0u);
    EXPECT_EQ(emulated_mode, 1);
    EXPECT_EQ(emulated_x, (1280 - 320) / 2);
    EXPECT_EQ(emulated_y, (1024 - 200) / 2);
    EXPECT_EQ(mode.width, 320);  // the mode's own size is back
    EXPECT_EQ(mode.x, 0);
    EXPECT_EQ(buffer->width, 320);  // the picture's area of the back buffer
    EXPECT_EQ(buffer->height, 200);
    // A frame composes into that area and presents.
    VID_DrawFrame();
    EXPECT_EQ(count("Present"), 1);

    // A window ends the emulation; its back buffer lies in the desktop's
    // mode, so the real size reads 0 x 0.
    ASSERT_TRUE(apply_mode(320, 200, 32, false));
    EXPECT_EQ(GetEmulatedMode(), 0);
    EXPECT_EQ(GetEmulatedXOffset(), 0);
    EXPECT_EQ(GetEmulatedYOffset(), 0);
    EXPECT_EQ(GetEmulatedWidth(), 0);
    EXPECT_EQ(GetEmulatedHeight(), 0);
}

// Every frame presented holds what the composition writes: read back from
// the back buffer (kept by the copy swap effect) and compared with the
// same composition into memory.
TEST_F(D3D9Test, PresentedFramesHoldTheComposedScreen) {
    ASSERT_TRUE(start());
    struct Case {
        int bpp, scale;
    } cases[] = {{32, 0}, {16, 0}, {32, 1}, {32, 2}, {16, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.bpp) + " bits, filter " + std::to_string(c.scale));
        filter_scale = c.scale;
        ASSERT_TRUE(apply_mode(160, 120, c.bpp));
        expect_frame_presented_as_composed();
        EXPECT_EQ(buffer->width, 160 * (c.scale ? 2 : 1));
    }
    filter_scale = 0;
}

// A full-screen mode of another depth at the same size resets the device
// for a back buffer of that depth, refreshes the window as every reset in
// full screen does, and its frames are composed and presented; 16 to 32
// bits and back, in both render types.
TEST_F(D3D9Test, AFullScreenDepthChangeAtTheSameSizeResetsTheBackBuffer) {
    seam.list_modes = true;
    seam.modes = {display_mode(1280, 1024, 16, 60), display_mode(1280, 1024, 32, 60)};
    seam.windowed_full_screen = true;
    ASSERT_TRUE(start());
    for (int type : {1, 2}) {
        SCOPED_TRACE("render type " + std::to_string(type));
        rendering2D_type = type;
        ASSERT_TRUE(apply_mode(1280, 1024, 16, false));
        ASSERT_TRUE(apply_mode(1280, 1024, 16, true));
        EXPECT_EQ(seam.pp.BackBufferFormat, D3DFMT_R5G6B5);
        EXPECT_EQ(buffer->bpp, 16);
        VID_DrawFrame();
        VID_DrawFrame();
        for (int bpp : {32, 16}) {
            SCOPED_TRACE(bpp);
            const int resets = count("Reset");
            host.wm_calls.clear();
            ASSERT_TRUE(apply_mode(1280, 1024, bpp, true));
            EXPECT_EQ(count("Reset"), resets + 1);
            EXPECT_FALSE(seam.pp.Windowed);
            EXPECT_EQ(seam.pp.BackBufferFormat, bpp == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8);
            EXPECT_NE(std::find(host.wm_calls.begin(), host.wm_calls.end(), "WindowRefresh"), host.wm_calls.end());
            EXPECT_EQ(buffer->bpp, bpp);
            expect_frame_presented_as_composed();
        }
        // The same depth again leaves the device as it is.
        const int resets = count("Reset");
        ASSERT_TRUE(apply_mode(1280, 1024, 16, true));
        EXPECT_EQ(count("Reset"), resets);
    }
    rendering2D_type = 1;
}

TEST_F(D3D9Test, ALostDeviceSkipsFramesUntilItIsReset) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(apply_mode(160, 120, 32));
    seam.present_results = {D3DERR_DEVICELOST};
    VID_DrawFrame();
    EXPECT_EQ(d3d9_video.d3d_device_lost, 1);
    seam.cooperative_results = {D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET};
    seam.calls.clear();
    VID_DrawFrame();  // still lost: nothing drawn
    EXPECT_EQ(seam.calls, std::vector<std::string>{"TestCooperativeLevel"});
    seam.calls.clear();
    VID_DrawFrame();  // may be reset: reset, new back buffer cleared, the frame drawn
    const std::vector<std::string> want = {"TestCooperativeLevel", "Reset",      "GetBackBuffer", "ColorFill",
                                           "LockRect",             "UnlockRect", "Present"};
    EXPECT_EQ(seam.calls, want);
    EXPECT_EQ(d3d9_video.d3d_device_lost, 0);
}

TEST_F(D3D9Test, AVsyncChangeResetsTheDeviceAtTheNextFrame) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(apply_mode(160, 120, 32));
    vsync_mode = 1;
    const int resets = count("Reset");
    VID_DrawFrame();
    EXPECT_EQ(count("Reset"), resets + 1);
    EXPECT_EQ(d3d9_video.d3dpp.PresentationInterval, (UINT)D3DPRESENT_INTERVAL_ONE);
    EXPECT_EQ(d3d9_video.d3d_vsync, 1);
    vsync_mode = 0;
}

TEST_F(D3D9Test, ShutDownReleasesEverythingAndTheLibrary) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(apply_mode(160, 120, 32));
    seam.calls.clear();
    host.shutdown();
    EXPECT_EQ(d3d9_video.pD3DBackBuffer, nullptr);
    EXPECT_EQ(d3d9_video.pD3DDevice, nullptr);
    EXPECT_EQ(d3d9_video.pD3D, nullptr);
    EXPECT_EQ(d3d9_video.hD3DLibrary, nullptr);
    EXPECT_EQ(count("FreeLibrary"), 1);
}

// The report of a critical failure: file, message, caption, exit code.
TEST(D3D9Report, ACriticalFailureIsReportedAndEndsTheProgram) {
    kvz_d3d = kSeam;
    struct Case {
        HRESULT result;
        const char *message;
    } cases[] = {
        {E_OUTOFMEMORY, "GRAPHICS2D: CreateDevice (WINDOWED): Out of memory"},
        {(HRESULT)0x8876ABCDu, "CreateDevice (WINDOWED): Unknown Direct3D 9 error: 0x8876abcd"},
    };
    for (const Case &c : cases) {
        seam = Seam{};
        seam.create_result = c.result;
        kvz::Host h;
        h.system()->desktopWidth = 1024;
        h.system()->desktopHeight = 768;
        h.system()->desktopBpp = 32;
        ASSERT_EQ(KVZ_mod_graphics2D_MainLibraryExports(h.registrar()), 1);
        h.init();  // the start-up mode set creates the device
        ASSERT_EQ(h.exit_programs, std::vector<int>{(int)c.result});
        ASSERT_FALSE(h.messages.empty());
        EXPECT_EQ(h.messages.back().first, c.message);
        EXPECT_EQ(h.messages.back().second.substr(h.messages.back().second.size() - 16), ": Critical Error");
        const std::string want = std::string("*** Quorl Graphic2D Error Report ***\n") +
                                 "------------------------------------\n" + "WIDTH...........: 320\n" +
                                 "HEIGHT..........: 200\n" + "DEPTH...........: 8\n" + "\n" +
                                 "MODE IS EMULATED: 0\n" + "REAL WIDTH......: 0\n" + "REAL HEIGHT.....: 0\n" +
                                 "FILTER WIDTH....: 320\n" + "FILTER HEIGHT...: 200\n" + "\n" +
                                 "MODE IS VIRTUAL.: 0\n" + "VIRTUAL WIDTH...: 0\n" + "VIRTUAL HEIGHT..: 0\n" +
                                 "\n" + c.message + "\n";
        std::string got = file_text(KVZ_D3D9_ERROR_LOG);
        // text mode writes CR LF
        std::string plain;
        for (char ch : got)
            if (ch != '\r') plain += ch;
        EXPECT_EQ(plain, want);
        EXPECT_NE(got.find("\r\n"), std::string::npos);
        h.shutdown();
    }
    kvz_d3d = kvz_d3d_real;
}
