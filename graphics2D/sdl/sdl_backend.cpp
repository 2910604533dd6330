// Video back end over SDL 1.2: lists the display's modes, opens the window
// or the full-screen display mode the front chose, points the output
// buffer at SDL's pixels, and shows each composed frame.  These are the
// operations of the front's table (video_backend.h); the mode choice, the
// mode set, restore and frame are the front's.
#include <cstdio>
#include <cstring>

#include "module_host.h"
#include "sdl_api.h"
#include "video.h"
#include "video_backend.h"
// AppendVideoMode, the mode list Init fills with the display's modes.
#include "videomodes.h"

const KVZSdlApi kvz_sdl_real = {
    SDL_WasInit,    SDL_InitSubSystem, SDL_QuitSubSystem, SDL_ListModes, SDL_SetVideoMode,
    SDL_SetPalette, SDL_SetColors,     SDL_LockSurface,   SDL_UnlockSurface, SDL_Flip,
    SDL_UpdateRect, SDL_ShowCursor,    SDL_FillRect,      SDL_GetAppState,
};
KVZSdlApi kvz_sdl = kvz_sdl_real;

KVZSdlVideo sdl_video = {};

namespace {

// The state, under a short name.
KVZSdlVideo &sdl = sdl_video;

bool must_lock(SDL_Surface *s) { return s && SDL_MUSTLOCK(s); }

// The picture's first pixel inside the SDL surface (offset in an emulated
// full-screen mode).
void *picture_pixels() {
    uint8_t *p = (uint8_t *)sdl.pSDLScreen->pixels;
    if (!p) return nullptr;
    if (sdl.output.emulated)
        p += sdl.output.y * sdl.pSDLScreen->pitch + sdl.output.x * sdl.pSDLScreen->format->BytesPerPixel;
    return p;
}

void follow_sdl_surface() {
    buffer->bpp = sdl.pSDLScreen->format->BitsPerPixel;
    buffer->pitch = sdl.pSDLScreen->pitch;
    if (sdl.output.emulated) {
        buffer->width = sdl.output.width;
        buffer->height = sdl.output.height;
    } else {
        buffer->width = sdl.pSDLScreen->w;
        buffer->height = sdl.pSDLScreen->h;
    }
    buffer->num_pixels = buffer->width * buffer->height;
    buffer->data = picture_pixels();
    // In an emulated mode the picture starts inside the SDL surface: its
    // byte size must not reach past the surface's end, since whole-buffer
    // fills write `size` bytes from `data`.
    int64_t size = (int64_t)buffer->height * buffer->pitch;
    if (buffer->data) {
        int64_t after = (int64_t)sdl.pSDLScreen->h * sdl.pSDLScreen->pitch -
                        ((uint8_t *)buffer->data - (uint8_t *)sdl.pSDLScreen->pixels);
        if (after < size) size = after;
    }
    buffer->size = (int32_t)size;
}

void fill_palentry(const __KVZPalette2D__ *p) {
    for (int i = 0; i < 256; i++) {
        sdl.palentry[i].r = p[i].r;
        sdl.palentry[i].g = p[i].g;
        sdl.palentry[i].b = p[i].b;
    }
}

bool send_palette(const __KVZPalette2D__ *p) {
    fill_palentry(p);
    return kvz_sdl.SetPalette(sdl.pSDLScreen, SDL_LOGPAL | SDL_PHYSPAL, sdl.palentry, 0, 256) != 0;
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
    return 1;
}

int SDLX11_Init() {
    if (!kvz_sdl.WasInit(SDL_INIT_VIDEO) && kvz_sdl.InitSubSystem(SDL_INIT_VIDEO) < 0) {
        gfx_fatal("libSDL.so load error, reinstall SDL!");
        return 0;
    }
    __KVZWindowManager__ *wm = vid_window_manager();
    sdl.hWndProg = wm && wm->GetWindowHandle ? wm->GetWindowHandle() : nullptr;
    if (!SDLX11_GetModes()) {
        SDLX11_Error("GetModes");
        return 0;
    }
    return 1;
}

// An 8-bit output is given the palette it starts with; false after a
// critical report.
bool start_palette(const KVZVideoOutput &out) {
    if (out.bpp != 8 || !out.palette || send_palette(out.palette)) return true;
    SDLX11_Error("SetPalette");
    return false;
}

int SDLX11_SetWindowedMode(KVZVideoOutput *out) {
    sdl.pSDLScreen = nullptr;  // SDL releases the previous video surface itself
    Uint32 pal = out->bpp == 8 ? SDL_HWPALETTE : 0;
    SDL_Surface *s = kvz_sdl.SetVideoMode(out->width, out->height, out->bpp, SDL_HWSURFACE | pal);
    if (!s) s = kvz_sdl.SetVideoMode(out->width, out->height, out->bpp, pal);
    if (!s) {
        SDLX11_Error("SetVideoMode (WINDOWED: FRAMEBUFFER - SYSTEMMEMORY)");
        return 0;
    }
    sdl.pSDLScreen = s;
    if (!start_palette(*out)) return 0;
    kvz_sdl.ShowCursor(SDL_DISABLE);
    // The window is at its centred place.
    if (out->centred_window) vid_refresh_window();
    out->flipping = false;
    sdl.output = *out;
    sdl.ready = 1;
    sdl.sdl_fullscreen = out->full_screen;
    return 1;
}

int SDLX11_SetFullScreenMode(KVZVideoOutput *out) {
    const int w = out->display_w, h = out->display_h;
    if (sdl.pSDLScreen && sdl.sdl_fullscreen == out->full_screen && sdl.sdl_w == w && sdl.sdl_h == h) {
        kvz_sdl.FillRect(sdl.pSDLScreen, nullptr, 0);
    } else {
        sdl.pSDLScreen = nullptr;
        Uint32 flags = SDL_FULLSCREEN | (out->bpp == 8 ? SDL_HWPALETTE : 0);
        if (out->buffer_behaviour == 2048) {
            // A flip shows the whole surface, not the picture inside it.
            if (out->emulated) out->buffer_behaviour = 1024;
            else flags |= SDL_DOUBLEBUF;
        }
        SDL_Surface *s = kvz_sdl.SetVideoMode(w, h, out->bpp, flags | SDL_HWSURFACE);
        if (!s) {
            if (out->buffer_behaviour == 2048) out->buffer_behaviour = 1024;
            flags &= ~(Uint32)SDL_DOUBLEBUF;
            s = kvz_sdl.SetVideoMode(w, h, out->bpp, flags);
        }
        if (!s) {
            SDLX11_Error("SetVideoMode (FULLSCREEN: FRAMEBUFFER - SYSTEMMEMORY)");
            return 0;
        }
        sdl.pSDLScreen = s;
    }
    out->flipping = out->buffer_behaviour == 2048;
    if (!start_palette(*out)) return 0;
    kvz_sdl.ShowCursor(SDL_DISABLE);
    vid_refresh_window();
    vid_show_window();
    sdl.output = *out;
    sdl.sdl_w = w;
    sdl.sdl_h = h;
    sdl.ready = 1;
    sdl.sdl_fullscreen = out->full_screen;
    return 1;
}

int SDLX11_SetMode() { return vid_set_mode(); }
void SDLX11_DrawFrame_Windowed() { vid_draw_frame(false); }
void SDLX11_DrawFrame_FullScreen() { vid_draw_frame(true); }
int SDLX11_RestoreMode() { return vid_restore_mode(); }

void SDLX11_Quit() {
    if (kvz_sdl.WasInit(SDL_INIT_VIDEO)) kvz_sdl.QuitSubSystem(SDL_INIT_VIDEO);
    sdl.pSDLScreen = nullptr;
    sdl.ready = 0;
}

// ---------------------------------------------------------------------
// The back end's table
// ---------------------------------------------------------------------
namespace {

int sdl_init() {
    sdl.pSDLScreen = nullptr;
    sdl.sdl_w = sdl.sdl_h = 0;
    sdl.sdl_fullscreen = 0;
    return SDLX11_Init();
}

// SDL refuses such a mode itself: no listed mode holds it in full screen,
// no window surface can be made that large.
void sdl_refuse_mode(bool full_screen) {
    SDLX11_Error(full_screen ? "SetMode (FULLSCREEN)" : "SetVideoMode (WINDOWED: FRAMEBUFFER - SYSTEMMEMORY)");
}

// The SDL surface is locked when SDL requires it; its pixels are always
// there to compose into.
int sdl_lock(KVZVideoLock why) {
    if (!sdl.pSDLScreen) return 0;
    sdl.screen_locked = must_lock(sdl.pSDLScreen);
    if (sdl.screen_locked) kvz_sdl.LockSurface(sdl.pSDLScreen);
    if (why == kVideoLockFrame) buffer->data = picture_pixels();
    else follow_sdl_surface();
    return 1;
}

void sdl_unlock() {
    if (sdl.screen_locked) kvz_sdl.UnlockSurface(sdl.pSDLScreen);
    sdl.screen_locked = false;
}

// Full screen with flip buffering flips; otherwise the picture's rectangle
// is updated (a window's at 0, 0).
void sdl_present(bool full_screen_routine) {
    const KVZVideoOutput &o = sdl.output;
    if (!full_screen_routine) kvz_sdl.UpdateRect(sdl.pSDLScreen, 0, 0, o.width, o.height);
    else if (o.flipping) kvz_sdl.Flip(sdl.pSDLScreen);
    else kvz_sdl.UpdateRect(sdl.pSDLScreen, o.x, o.y, o.width, o.height);
}

bool sdl_set_palette(const __KVZPalette2D__ *p) {
    fill_palentry(p);
    sdl.SDLRes = sdl.pSDLScreen ? kvz_sdl.SetColors(sdl.pSDLScreen, sdl.palentry, 0, 256) : 0;
    return sdl.SDLRes != 0;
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
    &sdl_video.ready,
    true,   // SDL keeps the palette of an 8-bit mode
    false,  // an SDL surface keeps its picture
    true,   // a window is an SDL surface of the output's size
};
