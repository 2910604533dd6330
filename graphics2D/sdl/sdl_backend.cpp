// Video back end over SDL 1.2: opens the window or the full-screen display,
// points the output buffer at SDL's pixels, and shows each composed frame.
// These are the operations of the front's table (video_backend.h); the
// mode set, restore and frame are the front's.
#include <cstdio>
#include <cstring>

#include "engine.h"
#include "sdl_api.h"
#include "video_backend.h"

const KVZSdlApi kvz_sdl_real = {
    SDL_WasInit,    SDL_InitSubSystem, SDL_QuitSubSystem, SDL_ListModes, SDL_SetVideoMode,
    SDL_SetPalette, SDL_SetColors,     SDL_LockSurface,   SDL_UnlockSurface, SDL_Flip,
    SDL_UpdateRect, SDL_ShowCursor,    SDL_FillRect,      SDL_GetAppState,
};
KVZSdlApi kvz_sdl = kvz_sdl_real;

SDL_Surface *pSDLScreen = nullptr;
int32_t sdl_w = 0, sdl_h = 0;
uint8_t sdl_fullscreen = 0;
SDL_Color palentry[256];
int SDLRes = 0;

namespace {

void *hWndProg = nullptr;
bool screen_locked = false;

bool must_lock(SDL_Surface *s) { return s && SDL_MUSTLOCK(s); }

// The picture's first pixel inside the SDL surface (offset in an emulated
// full-screen mode).
void *picture_pixels() {
    uint8_t *p = (uint8_t *)pSDLScreen->pixels;
    if (!p) return nullptr;
    if (emulated_mode)
        p += emulated_y * pSDLScreen->pitch + emulated_x * pSDLScreen->format->BytesPerPixel;
    return p;
}

void follow_sdl_surface() {
    buffer->bpp = pSDLScreen->format->BitsPerPixel;
    buffer->pitch = pSDLScreen->pitch;
    if (emulated_mode) {
        buffer->width = filter_w;
        buffer->height = filter_h;
    } else {
        buffer->width = pSDLScreen->w;
        buffer->height = pSDLScreen->h;
    }
    buffer->num_pixels = buffer->width * buffer->height;
    buffer->data = picture_pixels();
    // In an emulated mode the picture starts inside the SDL surface: its
    // byte size must not reach past the surface's end, since whole-buffer
    // fills write `size` bytes from `data`.
    int64_t size = (int64_t)buffer->height * buffer->pitch;
    if (buffer->data) {
        int64_t after = (int64_t)pSDLScreen->h * pSDLScreen->pitch -
                        ((uint8_t *)buffer->data - (uint8_t *)pSDLScreen->pixels);
        if (after < size) size = after;
    }
    buffer->size = (int32_t)size;
}

void fill_palentry(const __KVZPalette2D__ *p) {
    for (int i = 0; i < 256; i++) {
        palentry[i].r = p[i].r;
        palentry[i].g = p[i].g;
        palentry[i].b = p[i].b;
    }
}

bool send_palette(const __KVZPalette2D__ *p) {
    fill_palentry(p);
    return kvz_sdl.SetPalette(pSDLScreen, SDL_LOGPAL | SDL_PHYSPAL, palentry, 0, 256) != 0;
}

}  // namespace

// ---------------------------------------------------------------------
// SDL operations
// ---------------------------------------------------------------------
void SDLX11_Error(const char *step) {
    char caption[2048];
    const char *name = kvzre && kvzre->GetProgramName ? kvzre->GetProgramName() : nullptr;
    snprintf(caption, sizeof caption, "%s: Critical Error", name ? name : "");
    __KVZWindowManager__ *wm = vid_window_manager();
    if (wm && wm->ShowMessage) wm->ShowMessage(step, caption);
    if (kvzre && kvzre->ExitProgram) kvzre->ExitProgram(1);
}

int SDLX11_GetModes() {
    static const int depths[] = {8, 16, 24, 32};
    for (int bpp : depths) {
        SDL_PixelFormat fmt;
        memset(&fmt, 0, sizeof fmt);
        fmt.BitsPerPixel = (Uint8)bpp;
        fmt.BytesPerPixel = (Uint8)((bpp + 7) / 8);
        SDL_Rect **modes = kvz_sdl.ListModes(&fmt, SDL_FULLSCREEN | SDL_HWPALETTE);
        if (!modes || modes == (SDL_Rect **)-1) continue;
        for (int i = 0; modes[i]; i++)
            if (!AppendVideoMode(modes[i]->w, modes[i]->h, bpp, 0)) return 0;
    }
    AdjustVideoModesList();
    CreateVideoModesXList();
    return 1;
}

int SDLX11_Init() {
    if (!kvz_sdl.WasInit(SDL_INIT_VIDEO) && kvz_sdl.InitSubSystem(SDL_INIT_VIDEO) < 0) {
        gfx_fatal("libSDL.so load error, reinstall SDL!");
        return 0;
    }
    __KVZWindowManager__ *wm = vid_window_manager();
    hWndProg = wm && wm->GetWindowHandle ? wm->GetWindowHandle() : nullptr;
    if (!SDLX11_GetModes()) {
        SDLX11_Error("GetModes");
        return 0;
    }
    return 1;
}

int SDLX11_SetWindowedMode() {
    video_ready = 0;
    emulated_mode = 0;
    emulated_x = emulated_y = mode_x = mode_y = 0;
    emulated_w = filter_w;
    emulated_h = filter_h;
    pSDLScreen = nullptr;  // SDL releases the previous video surface itself
    Uint32 pal = mode.bpp == 8 ? SDL_HWPALETTE : 0;
    SDL_Surface *s = kvz_sdl.SetVideoMode(filter_w, filter_h, mode.bpp, SDL_HWSURFACE | pal);
    if (!s) s = kvz_sdl.SetVideoMode(filter_w, filter_h, mode.bpp, pal);
    if (!s) {
        SDLX11_Error("SetVideoMode (WINDOWED: FRAMEBUFFER - SYSTEMMEMORY)");
        return 0;
    }
    pSDLScreen = s;
    if (mode.bpp == 8 && fadepalette && !send_palette(fadepalette)) {
        SDLX11_Error("SetPalette");
        return 0;
    }
    kvz_sdl.ShowCursor(SDL_DISABLE);
    if (mode_centerwindow) {
        mode.x = (vid_desktop_width() - filter_w) >> 1;
        mode.y = (vid_desktop_height() - filter_h) >> 1;
        __KVZWindowManager__ *wm = vid_window_manager();
        if (wm && wm->WindowRefresh) wm->WindowRefresh();
    }
    video_ready = 1;
    mode_bufferflipping = 0;
    sdl_fullscreen = full_screen;
    return 1;
}

int SDLX11_SetFullScreenMode() {
    video_ready = 0;
    emulated_mode = 0;
    int w = filter_w, h = filter_h;
    emulated_x = emulated_y = mode_x = mode_y = 0;
    emulated_w = filter_w;
    emulated_h = filter_h;
    if (!find_video_mode(filter_w, filter_h, mode.bpp, mode.rate)) {
        if (!FindEmulatedMode()) {
            SDLX11_Error("SetMode (FULLSCREEN)");
            return 0;
        }
        w = emulated_w;
        h = emulated_h;
        emulated_x = mode_x = (emulated_w - filter_w) >> 1;
        emulated_y = mode_y = (emulated_h - filter_h) >> 1;
    }
    if (pSDLScreen && sdl_fullscreen == full_screen && sdl_w == w && sdl_h == h) {
        kvz_sdl.FillRect(pSDLScreen, nullptr, 0);
    } else {
        pSDLScreen = nullptr;
        Uint32 flags = SDL_FULLSCREEN | (mode.bpp == 8 ? SDL_HWPALETTE : 0);
        if (mode.bufferbehaviour == 2048) {
            if (emulated_mode) mode.bufferbehaviour = 1024;
            else flags |= SDL_DOUBLEBUF;
        }
        SDL_Surface *s = kvz_sdl.SetVideoMode(w, h, mode.bpp, flags | SDL_HWSURFACE);
        if (!s) {
            if (mode.bufferbehaviour == 2048) mode.bufferbehaviour = 1024;
            flags &= ~(Uint32)SDL_DOUBLEBUF;
            s = kvz_sdl.SetVideoMode(w, h, mode.bpp, flags);
        }
        if (!s) {
            SDLX11_Error("SetVideoMode (FULLSCREEN: FRAMEBUFFER - SYSTEMMEMORY)");
            return 0;
        }
        pSDLScreen = s;
    }
    mode_bufferflipping = mode.bufferbehaviour == 2048;
    if (mode.bpp == 8 && fadepalette && !send_palette(fadepalette)) {
        SDLX11_Error("SetPalette");
        return 0;
    }
    kvz_sdl.ShowCursor(SDL_DISABLE);
    __KVZWindowManager__ *wm = vid_window_manager();
    if (wm && wm->WindowRefresh) wm->WindowRefresh();
    if (wm && wm->WindowSetVisible) wm->WindowSetVisible(first_frame ? 0 : 1);
    sdl_w = w;
    sdl_h = h;
    video_ready = 1;
    sdl_fullscreen = full_screen;
    return 1;
}

int SDLX11_SetMode() { return vid_set_mode(); }
void SDLX11_DrawFrame_Windowed() { vid_draw_frame(false); }
void SDLX11_DrawFrame_FullScreen() { vid_draw_frame(true); }
int SDLX11_RestoreMode() { return vid_restore_mode(); }

void SDLX11_Quit() {
    if (kvz_sdl.WasInit(SDL_INIT_VIDEO)) kvz_sdl.QuitSubSystem(SDL_INIT_VIDEO);
    pSDLScreen = nullptr;
    video_ready = 0;
}

// ---------------------------------------------------------------------
// The back end's table
// ---------------------------------------------------------------------
namespace {

int sdl_init() {
    pSDLScreen = nullptr;
    sdl_w = sdl_h = 0;
    sdl_fullscreen = 0;
    return SDLX11_Init();
}

// SDL refuses such a mode itself: no listed mode is that large in full
// screen, no window surface can be made that large.
void sdl_refuse_mode() {
    SDLX11_Error(full_screen ? "SetMode (FULLSCREEN)" : "SetVideoMode (WINDOWED: FRAMEBUFFER - SYSTEMMEMORY)");
}

// The SDL surface is locked when SDL requires it; its pixels are always
// there to compose into.
int sdl_lock(KVZVideoLock why) {
    if (!pSDLScreen) return 0;
    screen_locked = must_lock(pSDLScreen);
    if (screen_locked) kvz_sdl.LockSurface(pSDLScreen);
    if (why == kVideoLockFrame) buffer->data = picture_pixels();
    else follow_sdl_surface();
    return 1;
}

void sdl_unlock() {
    if (screen_locked) kvz_sdl.UnlockSurface(pSDLScreen);
    screen_locked = false;
}

// Full screen with flip buffering flips; otherwise the picture's rectangle
// is updated (a window's at 0, 0).
void sdl_present(bool full_screen_routine) {
    if (!full_screen_routine) kvz_sdl.UpdateRect(pSDLScreen, 0, 0, filter_w, filter_h);
    else if (mode_bufferflipping) kvz_sdl.Flip(pSDLScreen);
    else kvz_sdl.UpdateRect(pSDLScreen, emulated_x, emulated_y, filter_w, filter_h);
}

bool sdl_set_palette(const __KVZPalette2D__ *p) {
    fill_palentry(p);
    SDLRes = pSDLScreen ? kvz_sdl.SetColors(pSDLScreen, palentry, 0, 256) : 0;
    return SDLRes != 0;
}

bool sdl_is_minimised() { return !(kvz_sdl.GetAppState() & SDL_APPACTIVE); }

}  // namespace

const KVZVideoDevice vid_device = {
    sdl_init,
    sdl_refuse_mode,
    SDLX11_SetWindowedMode,
    SDLX11_SetFullScreenMode,
    SDLX11_DrawFrame_Windowed,
    SDLX11_DrawFrame_FullScreen,
    sdl_lock,
    sdl_unlock,
    sdl_present,
    sdl_set_palette,
    sdl_is_minimised,
    SDLX11_Quit,
    &video_ready,
    true,   // SDL keeps the palette of an 8-bit mode
    false,  // an SDL surface keeps its picture
};
