// The video front: the VID_* functions, the choice of the display mode and
// of the picture's place in it, and the one mode set, restore and frame
// that serve both back ends through their operations (video_backend.h).
#include <cstdio>
#include <cstdlib>

#include "blitlist.h"
#include "collision.h"
#include "device2d.h"
#include "drawobjects.h"
#include "fading.h"
#include "frame.h"
#include "graphlib/store/store.h"
#include "module_host.h"
#include "palette.h"
#include "regions.h"
#include "render_type.h"
#include "surfaces.h"
#include "video.h"
#include "video_backend.h"
#include "videomodes.h"

// The layers below redeclare what this file defines (their *_env.h): each
// is included so that the compiler holds its declarations to the
// definitions here.
#include "screen/screen_env.h"

__KVZSurface2D__ *buffer = nullptr;
uint8_t mode_bufferflipping = 0;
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

// Pauses (1) or resumes (0) the sound module, when it is loaded.
void pause_sound(uint8_t pause) {
    __KVZDeviceSound__ *snd = kvzre ? (__KVZDeviceSound__ *)kvzre->deviceSound : nullptr;
    if (snd && snd->KVZSI_PauseSystem) snd->KVZSI_PauseSystem(pause);
}

// The start-up state and lists, before the back end starts its platform:
// false after a fatal report.
bool start_video() {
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
    *vid_device.ready = 0;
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

// The releases after the back end has stopped its platform.
void release_video() {
    *vid_device.ready = 0;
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

}  // namespace

__KVZWindowManager__ *vid_window_manager() {
    return deviceSystem_graphics2D ? deviceSystem_graphics2D->windowManager : nullptr;
}

int vid_desktop_width() { return deviceSystem_graphics2D ? deviceSystem_graphics2D->desktopWidth : 0; }
int vid_desktop_height() { return deviceSystem_graphics2D ? deviceSystem_graphics2D->desktopHeight : 0; }
int vid_desktop_depth() { return deviceSystem_graphics2D ? deviceSystem_graphics2D->desktopBpp : 0; }

bool vid_mode_fits(int W, int H) { return size_fits(W, H) && size_fits(filter_w, filter_h); }

void vid_write_state(FILE *f) {
    fprintf(f, "WIDTH...........: %d\n", (int)mode.width);
    fprintf(f, "HEIGHT..........: %d\n", (int)mode.height);
    fprintf(f, "DEPTH...........: %d\n", (int)mode.bpp);
    fprintf(f, "\n");
    fprintf(f, "MODE IS EMULATED: %d\n", (int)emulated_mode);
    fprintf(f, "REAL WIDTH......: %d\n", (int)emulated_w);
    fprintf(f, "REAL HEIGHT.....: %d\n", (int)emulated_h);
    fprintf(f, "FILTER WIDTH....: %d\n", (int)filter_w);
    fprintf(f, "FILTER HEIGHT...: %d\n", (int)filter_h);
    fprintf(f, "\n");
    fprintf(f, "MODE IS VIRTUAL.: %d\n", (int)virtual_resolution);
    fprintf(f, "VIRTUAL WIDTH...: %d\n", (int)virtual_resolution_w);
    fprintf(f, "VIRTUAL HEIGHT..: %d\n", (int)virtual_resolution_h);
}

void vid_refresh_window() {
    __KVZWindowManager__ *wm = vid_window_manager();
    if (wm && wm->WindowRefresh) wm->WindowRefresh();
}

void vid_show_window() {
    __KVZWindowManager__ *wm = vid_window_manager();
    if (wm && wm->WindowSetVisible) wm->WindowSetVisible(first_frame ? 0 : 1);
}

namespace {
// The mode record's own size while a display change shows the display's.
int32_t display_change_w = 0, display_change_h = 0;
}  // namespace

void vid_display_change_begin(int w, int h) {
    mode.x = mode.y = 0;
    display_change_w = mode.width;
    display_change_h = mode.height;
    mode.width = w;
    mode.height = h;
}

void vid_display_change_end(bool ok) {
    if (ok) {
        vid_refresh_window();
        vid_show_window();
    }
    mode.width = display_change_w;
    mode.height = display_change_h;
}


namespace {

// The background and screen surfaces follow a mode set: resized to W x H
// when they keep their depth, re-created otherwise; region 0 is the whole
// screen.
void follow_game_surfaces(int W, int H) {
    follow_game_surface(device2D.ground, W, H, "Error to Resize Ground 2D Surface", "Error to Create Ground 2D Surface");
    follow_game_surface(device2D.screen, W, H, "Error to Resize Screen 2D Surface", "Error to Create Screen 2D Surface");
    if (regions) regions[0] = {0, W - 1, 0, H - 1};
}

// The per-depth routines and the collision surfaces follow the depth the
// surfaces now have.
void follow_depth() {
    if (routines_bpp == mode.bpp) return;
    set_blitter_routines();
    set_graphics2D_drawing_routines();
    delete_collision_surfaces();
    create_collision_surfaces();
    routines_bpp = mode.bpp;
}

// The other modules' update hooks, once the mode is complete (its screen
// colour and composition routines in force); before the first frame they
// wait for it.
void run_update_hooks() {
    if (!first_frame && kvzre && kvzre->CallHooks)
        kvzre->CallHooks(KVZ_HOOK_UPDATE);
    else if (first_frame && engine_started)
        update_hooks_pending = 1;  // run them when the first frame starts
}

__KVZDeviceInput__ *input_device() { return kvzre ? (__KVZDeviceInput__ *)kvzre->deviceInput : nullptr; }

// After a mode set: the input module resets its devices and, with mouse
// centring and the window not minimised, positions the mouse.
void reset_input() {
    __KVZDeviceInput__ *input = input_device();
    if (!input) return;
    if (input->ResetDevices) input->ResetDevices();
    if (mode_centermouse && input->PositionMouse && !vid_device.IsMinimised())
        input->PositionMouse(change_mode ? 0 : 1);
}

// A window: no emulation, the picture at 0, 0 of a display mode that is
// the window itself, or none; the window centred on the desktop when
// mode_centerwindow says so.
void choose_window_geometry() {
    emulated_mode = 0;
    emulated_x = emulated_y = mode_x = mode_y = 0;
    emulated_w = vid_device.window_is_display ? filter_w : 0;
    emulated_h = vid_device.window_is_display ? filter_h : 0;
    if (mode_centerwindow) {
        mode.x = (vid_desktop_width() - filter_w) >> 1;
        mode.y = (vid_desktop_height() - filter_h) >> 1;
    }
}

// Full screen: the listed mode of the output's size at the mode's rate
// (any rate when it is 0); else the first listed mode large enough
// (FindEmulatedMode), with the picture centred in it.  False when the
// display has neither.
bool choose_full_screen_geometry() {
    emulated_mode = 0;
    emulated_x = emulated_y = mode_x = mode_y = 0;
    emulated_w = filter_w;
    emulated_h = filter_h;
    if (find_video_mode(filter_w, filter_h, mode.bpp, mode.rate)) return true;
    if (!FindEmulatedMode()) return false;
    emulated_x = mode_x = (emulated_w - filter_w) >> 1;
    emulated_y = mode_y = (emulated_h - filter_h) >> 1;
    return true;
}

// The record of the output the geometry just chosen describes.
KVZVideoOutput chosen_output() {
    KVZVideoOutput out = {};
    out.full_screen = full_screen != 0;
    out.bpp = mode.bpp;
    out.width = filter_w;
    out.height = filter_h;
    out.display_w = emulated_w;
    out.display_h = emulated_h;
    out.x = emulated_x;
    out.y = emulated_y;
    out.emulated = emulated_mode != 0;
    out.virtual_resolution = virtual_resolution != 0;
    out.centred_window = mode_centerwindow != 0;
    out.palette = fadepalette;
    out.buffer_behaviour = mode.bufferbehaviour;
    return out;
}

// Opens the window or the full-screen display and installs its
// presentation routine.  No frame is drawn until the output is open.
bool open_output() {
    *vid_device.ready = 0;
    if (full_screen) {
        if (!choose_full_screen_geometry()) {
            vid_device.RefuseMode(true);
            return false;
        }
    } else {
        choose_window_geometry();
    }
    KVZVideoOutput out = chosen_output();
    const int opened = full_screen ? vid_device.SetFullScreenMode(&out) : vid_device.SetWindowedMode(&out);
    mode.bufferbehaviour = out.buffer_behaviour;
    if (!opened) return false;
    mode_bufferflipping = out.flipping;
    VID_DrawFrame = full_screen ? vid_device.DrawFrame_FullScreen : vid_device.DrawFrame_Windowed;
    return true;
}

// The whole screen composed into the locked output: restored first
// (the background, or the clear) unless the restore type is -1.
void compose_whole_frame() {
    if (frame_restore_type != -1) {
        if (ground_puting) {
            if (draw_ground) draw_ground(1);
        } else if (clear_screen) {
            clear_screen(1);
        }
    }
    if (draw_screen) draw_screen(1);
}

}  // namespace

// The one routine every mode change goes through.
int vid_set_mode() {
    const int W = mode.width, H = mode.height;
    update_output_size();
    if (!vid_mode_fits(W, H)) {
        vid_device.RefuseMode(full_screen != 0);
        return 0;
    }
    // While the output opens, the mode record holds the output's size.
    if (virtual_resolution) {
        mode.width = filter_w;
        mode.height = filter_h;
    }
    const bool pause = change_mode || full_screen;
    if (pause) pause_sound(1);
    if (!open_output()) return 0;
    if (!buffer) {
        const int bpp = mode.bpp == 8 && !vid_device.indexed_output ? 32 : mode.bpp;
        buffer = KVZGI2D_CreateGFXSurfaceWrapper(filter_w, filter_h, bpp);
        if (!buffer) {
            gfx_fatal("Error to Create Video Buffer Surface");
            return 0;
        }
    }
    if (!change_mode && !filtering_mode) follow_game_surfaces(W, H);
    const int locked = vid_device.Lock(kVideoLockModeSet);
    if (locked < 0) return 0;
    if (virtual_resolution) {
        // The maps index the screen surface, which has the mode's own size:
        // built from the output's size they would read past its end.
        mode.width = W;
        mode.height = H;
        compute_virtual_resolution();
    }
    follow_depth();
    set_screen_color();
    set_screen_routines();
    run_update_hooks();
    if (locked && (change_mode || filtering_mode || virtual_resolution)) compose_whole_frame();
    if (locked) vid_device.Unlock();
    reset_input();
    if (pause) pause_sound(0);
    return 1;
}

// Applies the display again and repaints the whole output, where the back
// end's display can lose its picture; not during a mode set.
int vid_restore_mode() {
    if (!vid_device.restores || mode.geometry_reset || change_mode) return 1;
    if (full_screen) pause_sound(1);
    if (!open_output()) return 0;
    const int locked = vid_device.Lock(kVideoLockRestore);
    if (locked < 0) return 0;
    set_screen_color();
    set_screen_routines();
    if (mode.bpp == 8 && palette) update_depth_tables(palette);
    if (locked) {
        compose_whole_frame();
        vid_device.Unlock();
    }
    __KVZDeviceInput__ *input = input_device();
    if (input && input->ResetDevices) input->ResetDevices();
    if (full_screen) pause_sound(0);
    return 1;
}

// One frame: composed into the output (whole or by dirty zones, as the
// frame's dump type says) and shown; nothing while the output is not
// ready or cannot be locked now.
void vid_draw_frame(bool full_screen_routine) {
    if (!*vid_device.ready || !buffer) return;
    if (vid_device.Lock(kVideoLockFrame) <= 0) return;
    if (draw_screen) draw_screen(old_dump_type);
    vid_device.Unlock();
    vid_device.Present(full_screen_routine);
}

// ---------------------------------------------------------------------
// The VID_* front
// ---------------------------------------------------------------------
int VID_Init_Graphics2D() {
    if (!start_video() || !vid_device.Init()) return 0;
    // The display's modes are listed: the full list is cut to its count
    // and the per-depth lists are built from it.
    AdjustVideoModesList();
    CreateVideoModesXList();
    return 1;
}

int VID_SetGFXMode() { return vid_set_mode(); }
int VID_RestoreGFXMode() { return vid_restore_mode(); }
void VID_GFXPaint() { vid_device.DrawFrame_Windowed(); }
void VID_GetGFXDC() {}
void VID_ReleaseGFXDC() {}

void VID_Quit_Graphics2D() {
    vid_device.Quit();
    release_video();
}
