// The platform-independent part of the video front (video_backend.h).
#include <cstdlib>
#include <cstring>

#include "collision.h"
#include "drawobjects.h"
#include "video_backend.h"

__KVZSurface2D__ *buffer = nullptr;
uint8_t mode_bufferflipping = 0;
uint8_t video_ready = 0;
void (*VID_DrawFrame)() = nullptr;

namespace {

int routines_bpp = 0;

bool size_fits(int w, int h) {
    return w > 0 && h > 0 && w <= kMaxModeSide && h <= kMaxModeSide && (int64_t)w * h <= kMaxModePixels;
}

// Re-creates or resizes one of the game's surfaces for the new mode.
void follow_game_surface(__KVZSurface2D__ *&s, int W, int H, const char *resize_err, const char *create_err) {
    if (s && s->bpp == mode.bpp && cur_mode == mode.bpp) {
        if (!KVZGI2D_ResizeGFXSurface(s, W, H, 1, 1)) gfx_fatal("%s", resize_err);
        return;
    }
    KVZGI2D_DeleteGFXSurface(s);
    s = KVZGI2D_CreateGFXSurface(W, H, mode.bpp, 1);
    if (!s) gfx_fatal("%s", create_err);
}

}  // namespace

__KVZWindowManager__ *vid_window_manager() {
    return deviceSystem_graphics2D ? deviceSystem_graphics2D->windowManager : nullptr;
}

int vid_desktop_width() { return deviceSystem_graphics2D ? deviceSystem_graphics2D->desktopWidth : 0; }
int vid_desktop_height() { return deviceSystem_graphics2D ? deviceSystem_graphics2D->desktopHeight : 0; }
int vid_desktop_depth() { return deviceSystem_graphics2D ? deviceSystem_graphics2D->desktopBpp : 0; }

void vid_pause_sound(uint8_t pause) {
    __KVZDeviceSound__ *snd = kvzre ? (__KVZDeviceSound__ *)kvzre->deviceSound : nullptr;
    if (snd && snd->KVZSI_PauseSystem) snd->KVZSI_PauseSystem(pause);
}

bool vid_start() {
    mode = {0, 0, 320, 200, 8, 1, 1024, 0, 0};
    mode.x = (vid_desktop_width() - 320) >> 1;
    mode.y = (vid_desktop_height() - 200) >> 1;
    mode_centerwindow = 1;
    mode_centermouse = 0;
    mode_fade = 1;
    filter_scale = filter_scanline = filter_scanlinepercent = filter_scanline_percent = filter_fx = 0;
    virtual_resolution = 0;
    update_output_size();
    fade_pos[0] = fade_pos[1] = fade_pos[2] = 100;
    choose_render_type();
    buffer = nullptr;
    video_ready = 0;
    routines_bpp = 0;
    if (!CreateVideoModesList()) {
        gfx_fatal("ENGINE 2D: Error to Create VIDEO MODES list");
        return false;
    }
    if (!CreateFPGList()) {
        gfx_fatal("ENGINE 2D: Error to Create FPG list");
        return false;
    }
    if (!CreateDrawList()) {
        gfx_fatal("ENGINE 2D: Error to Create DRAW2D list");
        return false;
    }
    graphics2D_blitlist = CreateBlitList("GRAPHICS2D", 1024, 256);
    cur_mode = 0;
    engine_do_tables();
    cur_mode = mode.bpp;
    return true;
}

void vid_release() {
    video_ready = 0;
    delete_palette();
    delete_ghost_table();
    delete_depth_tables();
    delete_virtual_resolution_maps();
    DeleteDrawList();
    delete_collision_surfaces();
    free(regions);
    free(regions_defined_flags);
    regions = nullptr;
    device2D.regions = nullptr;
    regions_defined_flags = nullptr;
    DeleteFPGList();
    DeleteVideoModesXList();
    DeleteVideoModesList();
}

bool vid_mode_fits(int W, int H) { return size_fits(W, H) && size_fits(filter_w, filter_h); }

void vid_follow_game_surfaces(int W, int H) {
    follow_game_surface(device2D.ground, W, H, "Error to Resize Ground 2D Surface", "Error to Create Ground 2D Surface");
    follow_game_surface(device2D.screen, W, H, "Error to Resize Screen 2D Surface", "Error to Create Screen 2D Surface");
    if (regions) regions[0] = {0, W - 1, 0, H - 1};
}

void vid_follow_depth() {
    if (routines_bpp != mode.bpp) {
        set_blitter_routines();
        set_graphics2D_drawing_routines();
        // The collision surfaces take the new depth.
        delete_collision_surfaces();
        create_collision_surfaces();
        routines_bpp = mode.bpp;
    }
    if (!first_frame && kvzre && kvzre->CallHooks)
        kvzre->CallHooks(KVZ_HOOK_UPDATE);
    else if (first_frame && engine_started)
        update_hooks_pending = 1;  // run them when the first frame starts
}

void vid_reset_input() {
    __KVZDeviceInput__ *input = kvzre ? (__KVZDeviceInput__ *)kvzre->deviceInput : nullptr;
    if (!input) return;
    if (input->ResetDevices) input->ResetDevices();
    if (mode_centermouse && input->PositionMouse) input->PositionMouse(change_mode ? 0 : 1);
}
