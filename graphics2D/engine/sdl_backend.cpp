// Video back end over SDL 1.2: opens the window or the full-screen display,
// keeps the output buffer (a wrapper over SDL's pixels), makes the screen
// and background surfaces in the mode's size and depth, and presents each
// composed frame.  The rest of the module sees only the VID_* front.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "collision.h"
#include "drawobjects.h"
#include "engine.h"
#include "sdl_api.h"
#include "video_backend.h"

// Turns the requested mode into an SDL display surface and points the shared `buffer` record at
// its pixels. VID_Init_Graphics2D has to come first, since it brings up SDL video and the mode
// list; VID_SetGFXMode then takes the windowed or full-screen path and stores the matching frame
// routine in VID_DrawFrame. Each frame locks the surface if needed, reads its pixel address again,
// lets draw_screen compose into it, unlocks it and presents it. video_ready stays 0 while a mode
// is being set, so the frame routines return early until it succeeds.
const KVZSdlApi kvz_sdl_real = {
    SDL_WasInit,    SDL_InitSubSystem, SDL_QuitSubSystem, SDL_ListModes, SDL_SetVideoMode,
    SDL_SetPalette, SDL_SetColors,     SDL_LockSurface,   SDL_UnlockSurface, SDL_Flip,
    SDL_UpdateRect, SDL_ShowCursor,    SDL_FillRect,
};
// Calls in this file go through this writable copy, so an entry can be replaced while kvz_sdl_real
// keeps the SDL functions.
KVZSdlApi kvz_sdl = kvz_sdl_real;

SDL_Surface *pSDLScreen = nullptr;
// Size of the last full-screen surface. SDLX11_SetFullScreenMode compares it, with sdl_fullscreen,
// to decide whether the present surface can be kept.
int32_t sdl_w = 0, sdl_h = 0;
uint8_t sdl_fullscreen = 0;
SDL_Color palentry[256];
int SDLRes = 0;

namespace {

void *hWndProg = nullptr;

bool must_lock(SDL_Surface *s) { return s && SDL_MUSTLOCK(s); }

// Returns whether a lock was taken; hand the result to unlock_screen so that locks and unlocks
// stay paired.
bool lock_screen() {
    if (!must_lock(pSDLScreen)) return false;
    kvz_sdl.LockSurface(pSDLScreen);
    return true;
}

void unlock_screen(bool locked) {
    if (locked) kvz_sdl.UnlockSurface(pSDLScreen);
}

// The picture's first pixel inside the SDL surface (offset in an emulated
// full-screen mode).
void *picture_pixels() {
    uint8_t *p = (uint8_t *)pSDLScreen->pixels;
    if (!p) return nullptr;
    // A 640x480 picture centred in an 800x600, 32-bit surface with a pitch of 3200 starts at 60 *
    // 3200 + 80 * 4 = 192320 bytes.
    if (emulated_mode)
        p += emulated_y * pSDLScreen->pitch + emulated_x * pSDLScreen->format->BytesPerPixel;
    return p;
}

// Needs both pSDLScreen and buffer, and runs under the lock because SDL guarantees `pixels` only
// then. The pitch is the whole surface's even when the picture is narrower, so a step of one pitch
// also skips the side borders.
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
        // Example: 640x600 centred in 800x600 at pitch 3200 starts 320 bytes in, so 1920000 is cut
        // to 1919680.
        if (after < size) size = after;
    }
    buffer->size = (int32_t)size;
}

// SDL reports success only when all the colours were set on a palettized surface, so the
// mode-setting callers use this at 8 bits only.
bool send_palette(const __KVZPalette2D__ *p) {
    for (int i = 0; i < 256; i++) {
        palentry[i].r = p[i].r;
        palentry[i].g = p[i].g;
        palentry[i].b = p[i].b;
    }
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
    // Callers still return 0 after this, which covers a host without ExitProgram.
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
        // Null means no mode at this depth and -1 means any size will do; neither is an array that
        // can be walked.
        if (!modes || modes == (SDL_Rect **)-1) continue;
        for (int i = 0; modes[i]; i++)
            if (!AppendVideoMode(modes[i]->w, modes[i]->h, bpp, 0)) return 0;
    }
    AdjustVideoModesList();
    CreateVideoModesXList();
    return 1;
}

int SDLX11_Init() {
    // An already running video subsystem is used as it is.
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
    // Cleared first, so that a failed return below leaves drawing disabled.
    video_ready = 0;
    emulated_mode = 0;
    emulated_x = emulated_y = mode_x = mode_y = 0;
    emulated_w = filter_w;
    emulated_h = filter_h;
    pSDLScreen = nullptr;  // SDL releases the previous video surface itself
    Uint32 pal = mode.bpp == 8 ? SDL_HWPALETTE : 0;
    SDL_Surface *s = kvz_sdl.SetVideoMode(filter_w, filter_h, mode.bpp, SDL_HWSURFACE | pal);
    // Second try without SDL_HWSURFACE, which lets SDL keep the pixels in system memory.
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
        // Half the spare desktop on each side: a 640-wide window on a 1920-wide desktop gets x =
        // 640.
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
    // The exact mode is preferred. Otherwise the picture is centred in a larger one: 640x400 shown
    // in 640x480 gives an emulated_y of 40.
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
        // Keeping the surface avoids another mode switch, but the old picture has to be wiped,
        // borders included.
        kvz_sdl.FillRect(pSDLScreen, nullptr, 0);
    } else {
        pSDLScreen = nullptr;
        Uint32 flags = SDL_FULLSCREEN | (mode.bpp == 8 ? SDL_HWPALETTE : 0);
        if (mode.bufferbehaviour == 2048) {
            // A centred picture is presented as a rectangle, not by flipping, so the double-buffer
            // request is dropped.
            if (emulated_mode) mode.bufferbehaviour = 1024;
            else flags |= SDL_DOUBLEBUF;
        }
        SDL_Surface *s = kvz_sdl.SetVideoMode(w, h, mode.bpp, flags | SDL_HWSURFACE);
        if (!s) {
            // The retry gives up both hardware memory and double buffering. The setting is changed
            // too, so that mode_bufferflipping below matches the surface obtained.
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
    // The window stays hidden while first_frame is set.
    if (wm && wm->WindowSetVisible) wm->WindowSetVisible(first_frame ? 0 : 1);
    sdl_w = w;
    sdl_h = h;
    video_ready = 1;
    sdl_fullscreen = full_screen;
    return 1;
}

int SDLX11_SetMode() {
    // The requested size is kept here because mode.width and mode.height hold the virtual size
    // while the surface and wrapper are made.
    const int W = mode.width, H = mode.height;
    update_output_size();
    if (!vid_mode_fits(W, H)) {
        // Refused the way SDL refuses a mode: no listed mode is that large
        // in full screen, no window surface can be made that large.
        SDLX11_Error(full_screen ? "SetMode (FULLSCREEN)" : "SetVideoMode (WINDOWED: FRAMEBUFFER - SYSTEMMEMORY)");
        return 0;
    }
    if (virtual_resolution) {
        mode.width = virtual_resolution_w;
        mode.height = virtual_resolution_h;
    }
    const bool pause = change_mode || full_screen;
    if (pause) vid_pause_sound(1);
    if (full_screen) {
        if (!SDLX11_SetFullScreenMode()) return 0;
        VID_DrawFrame = SDLX11_DrawFrame_FullScreen;
    } else {
        if (!SDLX11_SetWindowedMode()) return 0;
        VID_DrawFrame = SDLX11_DrawFrame_Windowed;
    }
    // Made once and kept across mode changes. As a wrapper it owns no pixels: data is null until
    // follow_sdl_surface sets it, and deleting the record does not free SDL's memory.
    if (!buffer) {
        buffer = KVZGI2D_CreateGFXSurfaceWrapper(filter_w, filter_h, mode.bpp);
        if (!buffer) {
            gfx_fatal("Error to Create Video Buffer Surface");
            return 0;
        }
    }
    // Held from reading the pixel address until the redraw below has finished writing through it.
    const bool locked = lock_screen();
    follow_sdl_surface();
    if (virtual_resolution) {
        mode.width = W;
        mode.height = H;
    }
    if (!change_mode && !filtering_mode) vid_follow_game_surfaces(W, H);
    if (virtual_resolution) compute_virtual_resolution();
    // Per-depth routines follow the depth the surfaces now have.
    vid_follow_depth();
    set_screen_color();
    set_screen_routines();
    if (change_mode || filtering_mode || virtual_resolution) {
        // The background is restored before draw_screen, from the ground if one is put, else by
        // clearing; -1 skips this step.
        if (frame_restore_type != -1) {
            if (ground_puting) {
                if (draw_ground) draw_ground(1);
            } else if (clear_screen) {
                clear_screen(1);
            }
        }
        if (draw_screen) draw_screen(1);
    }
    unlock_screen(locked);
    vid_reset_input();
    if (pause) vid_pause_sound(0);
    return 1;
}

void SDLX11_DrawFrame_Windowed() {
    if (!video_ready || !pSDLScreen) return;
    const bool locked = lock_screen();
    // SDL may move the pixels between locks, so an address from an earlier frame cannot be reused.
    if (buffer) buffer->data = picture_pixels();
    if (draw_screen) draw_screen(old_dump_type);
    unlock_screen(locked);
    // SDL does not allow this update while the surface is locked, hence the unlock first.
    kvz_sdl.UpdateRect(pSDLScreen, 0, 0, filter_w, filter_h);
}

void SDLX11_DrawFrame_FullScreen() {
    if (!video_ready || !pSDLScreen) return;
    const bool locked = lock_screen();
    if (buffer) buffer->data = picture_pixels();
    if (draw_screen) draw_screen(old_dump_type);
    unlock_screen(locked);
    // A flip presents the whole surface; otherwise only the picture's rectangle is sent, at its
    // offset inside an emulated mode.
    if (mode_bufferflipping) kvz_sdl.Flip(pSDLScreen);
    else kvz_sdl.UpdateRect(pSDLScreen, emulated_x, emulated_y, filter_w, filter_h);
}

int SDLX11_RestoreMode() { return 1; }

void SDLX11_Quit() {
    if (kvz_sdl.WasInit(SDL_INIT_VIDEO)) kvz_sdl.QuitSubSystem(SDL_INIT_VIDEO);
    // SDL frees the display surface with the subsystem, so the pointer must not outlive it.
    pSDLScreen = nullptr;
    video_ready = 0;
}

// ---------------------------------------------------------------------
// The VID_* front
// ---------------------------------------------------------------------
int VID_Init_Graphics2D() {
    // Forgets any earlier display, so the first full-screen request cannot match a stale size.
    pSDLScreen = nullptr;
    sdl_w = sdl_h = 0;
    sdl_fullscreen = 0;
    if (!vid_start()) return 0;
    return SDLX11_Init();
}

int VID_SetGFXMode() { return SDLX11_SetMode(); }
int VID_RestoreGFXMode() { return SDLX11_RestoreMode(); }
void VID_GFXPaint() { SDLX11_DrawFrame_Windowed(); }
void VID_GetGFXDC() {}
void VID_ReleaseGFXDC() {}

bool VID_UpdatePalette(const __KVZPalette2D__ *p) {
    if (!p) return false;
    update_depth_tables(p);
    // 768 is 256 entries of three bytes. The copy is skipped when the caller passes fadepalette
    // itself, as memcpy must not be given overlapping blocks.
    if (fadepalette && fadepalette != p) memcpy(fadepalette, p, 768);
    for (int i = 0; i < 256; i++) {
        palentry[i].r = p[i].r;
        palentry[i].g = p[i].g;
        palentry[i].b = p[i].b;
    }
    // Without a surface the result is false, although the depth tables, fadepalette and palentry
    // have been updated by then; a later 8-bit mode set sends fadepalette.
    SDLRes = pSDLScreen ? kvz_sdl.SetColors(pSDLScreen, palentry, 0, 256) : 0;
    return SDLRes != 0;
}

void VID_Quit_Graphics2D() {
    SDLX11_Quit();
    vid_release();
}
