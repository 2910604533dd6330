// A scripted display under the build's video back end: a stand-in SDL for
// the SDL back end (fake_sdl.h), the recording seam over the real
// Direct3D 9 for the Direct3D one (d3d9_seam.h).  A test states the
// full-screen modes the display offers and reads what the back end asked
// the display for, how many frames it showed and the colours it shows for
// an 8-bit picture, the same way under either back end; what only one back
// end has is reached through `sdl` or `seam`.
#ifndef KVZ_SCRIPTED_DISPLAY_H
#define KVZ_SCRIPTED_DISPLAY_H

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine.h"

#if defined(_WIN32)
#include "d3d9_seam.h"
#else
#include "fake_sdl.h"
#endif

// The render type the build chooses at load and for "best": MMX in the
// Windows build, the plain software loops elsewhere.
#if defined(_WIN32)
constexpr int kBuildRenderType = 2;
#else
constexpr int kBuildRenderType = 1;
#endif

#if defined(_WIN32)
// What the build's real back end composes into and shows.
struct BackEndOutput {
    // The depth of the buffer a mode of `bpp` is composed into: a window
    // on the 24-bit virtual display has an X8R8G8B8 back buffer.
    static int bpp(int) { return 32; }
    // The output's pixels, as the last mode set left them.
    static const void *pixels() { return d3d9_video.d3d_lockedrect.pBits; }
    // A pixel of the last presented frame (0xRRGGBB), read back from the
    // back buffer, which the copy swap effect keeps after a present.
    static uint32_t shown(int x, int y) {
        D3DLOCKED_RECT lr;
        RECT one = {x, y, x + 1, y + 1};
        if (FAILED(kvz_d3d_real.LockRect(d3d9_video.pD3DBackBuffer, &lr, &one, D3DLOCK_READONLY)))
            return 0xDEADBEEFu;
        const uint32_t c = *(const uint32_t *)lr.pBits;
        kvz_d3d_real.UnlockRect(d3d9_video.pD3DBackBuffer);
        return c & 0xFFFFFFu;
    }
    // A colour of a mode's depth as the output shows it.
    static uint32_t as_shown(uint32_t c, int bpp) {
        return (bpp == 8 ? table_color8to32[c] : bpp == 16 ? table_color16to32[c] : c) & 0xFFFFFFu;
    }
};
#else
// What the build's real back end composes into and shows.
struct BackEndOutput {
    // The depth of the buffer a mode of `bpp` is composed into: the SDL
    // video surface has the mode's own.
    static int bpp(int mode_bpp) { return mode_bpp; }
    static const void *pixels() { return sdl_video.pSDLScreen->pixels; }
    // A pixel of the video surface, at its depth.
    static uint32_t shown(int x, int y) {
        const uint8_t *row = (const uint8_t *)sdl_video.pSDLScreen->pixels + y * sdl_video.pSDLScreen->pitch;
        const int bpp = sdl_video.pSDLScreen->format->BitsPerPixel;
        return bpp == 8 ? row[x] : bpp == 16 ? ((const uint16_t *)row)[x] : ((const uint32_t *)row)[x];
    }
    static uint32_t as_shown(uint32_t c, int) { return c; }
};
#endif

class ScriptedDisplay {
  public:
    // One output the back end asked the display for.
    struct Request {
        int w, h;
        bool full_screen;
    };

#if defined(_WIN32)
    kvz_d3d9_seam::Seam &seam = kvz_d3d9_seam::seam;

    // Lists only the offered modes; a full-screen device is made as a
    // window of its size, since the virtual display cannot switch.
    ScriptedDisplay() {
        seam = kvz_d3d9_seam::Seam{};
        seam.list_modes = true;
        seam.windowed_full_screen = true;
        kvz_d3d = kvz_d3d9_seam::kSeam;
    }
    ~ScriptedDisplay() { kvz_d3d = kvz_d3d_real; }

    // The step a full-screen mode set names, and the exit code it ends
    // the program with, when no offered mode is large enough.
    static constexpr const char *kNoModeStep = "CreateDevice (FULLSCREEN: FindMode)";
    static constexpr int kNoModeExit = (int)E_FAIL;
    // The same for a window too large for any back buffer, once a device
    // exists.
    static constexpr const char *kTooLargeWindowStep = "Reset (WINDOWED)";
    static constexpr int kTooLargeWindowExit = (int)E_OUTOFMEMORY;

    void offer(int bpp, std::initializer_list<std::pair<int, int>> sizes) {
        for (const auto &s : sizes) seam.modes.push_back(kvz_d3d9_seam::display_mode(s.first, s.second, bpp, 0));
    }
    // Every device creation and reset, in order.
    std::vector<Request> requests() const {
        std::vector<Request> r;
        for (const D3DPRESENT_PARAMETERS &pp : seam.requests)
            r.push_back({(int)pp.BackBufferWidth, (int)pp.BackBufferHeight, !pp.Windowed});
        return r;
    }
    int presents() const { return kvz_d3d9_seam::count("Present"); }
    // The back buffer is never palettised: an 8-bit picture is shown
    // through the depth table.
    uint32_t shown_colour(int index) const { return table_color8to32[index] & 0xFFFFFFu; }
    // The program window reads as minimised (or not).
    void minimise(bool on) { seam.iconic = on; }
#else
    FakeSdl sdl;

    ScriptedDisplay() = default;

    static constexpr const char *kNoModeStep = "SetMode (FULLSCREEN)";
    static constexpr int kNoModeExit = 1;
    static constexpr const char *kTooLargeWindowStep = "SetVideoMode (WINDOWED: FRAMEBUFFER - SYSTEMMEMORY)";
    static constexpr int kTooLargeWindowExit = 1;

    void offer(int bpp, std::initializer_list<std::pair<int, int>> sizes) {
        for (const auto &s : sizes) sdl.modes[bpp].push_back({0, 0, (Uint16)s.first, (Uint16)s.second});
    }
    // Every video mode asked for, granted or not, in order.
    std::vector<Request> requests() const {
        std::vector<Request> r;
        for (const FakeSdl::Request &q : sdl.requests) r.push_back({q.w, q.h, (q.flags & SDL_FULLSCREEN) != 0});
        return r;
    }
    int presents() const { return sdl.flips + sdl.updates; }
    // The colours last given to the display's palette.
    uint32_t shown_colour(int index) const {
        const SDL_Color &c = sdl.last_colors[index];
        return (uint32_t)c.r << 16 | (uint32_t)c.g << 8 | c.b;
    }
    void minimise(bool on) { sdl.minimised = on; }
#endif

    ScriptedDisplay(const ScriptedDisplay &) = delete;
    ScriptedDisplay &operator=(const ScriptedDisplay &) = delete;
};

#endif
