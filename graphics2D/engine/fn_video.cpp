// Script functions of the video mode: resolution, depth, window or full
// screen, buffering, rate, vertical sync, output filters, render type,
// frame rate and virtual resolution.  A refused argument gives 0x80000000
// and leaves every setting as it was; none of them reports an error.
#include "device2d.h"
#include "fading.h"
#include "fn_common.h"
#include "module_host.h"
#include "palette.h"
#include "render_type.h"
#include "script_globals.h"
#include "script_result.h"
#include "videomodes.h"

using namespace kvzfn;

namespace {

// The setters write shared globals (mode, full_screen, the filter_ and virtual_resolution_ values)
// and have the device rebuild the screen from them; the getters push those globals back. Range
// checks come before the first write, so a refusal changes nothing. KVZ_mode_set and
// KVZ_virtualresolution_set go through full_mode_set, while KVZ_mode_change and
// KVZ_mode_set_filter call VID_SetGFXMode themselves, and only when the change needs it.
// change_mode, filtering_mode and mode.geometry_reset are raised before such a call and lowered
// after it.
void mirror_full_screen() {
    if (deviceSystem_graphics2D && deviceSystem_graphics2D->fullScreen)
        *deviceSystem_graphics2D->fullScreen = full_screen;
}

// mode.type (2 or 1) and full_screen (1 or 0) hold the same fact in two encodings, so they must
// change together.
void set_window(bool full) {
    mode.type = full ? 2 : 1;
    full_screen = full ? 1 : 0;
    mirror_full_screen();
}

// The script's own variable is written too: the frame hook copies *g_vsync into vsync_mode at each
// frame, and would undo a change made to vsync_mode alone.
void set_vsync(int v) {
    vsync_mode = v;
    if (g_vsync) *g_vsync = v;
}

// The flag pairs that mode_set and mode_change treat alike: the first bit
// of a pair wins, a pair with neither bit leaves its setting alone.
void apply_common_flags(int flags) {
    if (flags & 4) mode_centerwindow = 0;
    else if (flags & 8) mode_centerwindow = 1;
    if (flags & 16) mode_centermouse = 0;
    else if (flags & 32) mode_centermouse = 1;
    if (flags & 64) mode_fade = 0;
    else if (flags & 128) mode_fade = 1;
    if (flags & 4096) set_vsync(0);
    else if (flags & 8192) set_vsync(1);
}

// The scanline argument: 0 switches scanlines off; otherwise bit 1 sets
// the 1x flag and the first of 16, 32, 64 picks the strength, 100 % when
// none is given.
void apply_scanline(int v) {
    if (v == 0) {
        filter_scanline = 0;
        filter_scanlinepercent = 0;
        filter_scanline_percent = 0;
        return;
    }
    if (v & 1) filter_scanline = 1;
    if (v & 16) filter_scanlinepercent = 16, filter_scanline_percent = 1;
    else if (v & 32) filter_scanlinepercent = 32, filter_scanline_percent = 2;
    else if (v & 64) filter_scanlinepercent = 64, filter_scanline_percent = 3;
    else filter_scanlinepercent = 128, filter_scanline_percent = 4;
}

// The full mode set shared by mode_set and virtualresolution_set: the
// screen and ground are rebuilt, so the queued records that name them go.
int full_mode_set() {
    drop_queued_blits();
    // cur_mode is the depth of the last full set, so tables and routines are redone only when the
    // depth differs. They are picked before the device call, and cur_mode catches up after it,
    // whatever r is.
    if (mode.bpp != cur_mode) {
        engine_do_tables();
        set_blitter_routines();
        set_graphics2D_drawing_routines();
    }
    int r = device2D.VID_SetGFXMode();
    if (mode_fade) fade_on();
    mode.geometry_reset = 0;
    cur_mode = mode.bpp;
    return r;
}

}  // namespace

int KVZ_mode_set(void) {
    const int n = argc();
    int32_t a[7] = {0};
    if (n < 1 || n > 7) return fail();
    kvz::pop_ints(kvzre, a, n);
    int w = 0, h = 0, depth = mode.bpp, rate = mode.rate, flags = 0;
    // Without a scanline argument the stored state is packed back into one that apply_scanline
    // decodes to the same values: strength 32 with the 1x flag gives 33, and 0 stays off.
    int scale = filter_scale, scanline = filter_scanlinepercent | filter_scanline;
    switch (n) {
    case 1:
        // One argument packs both sides in decimal. Up to 1280960 the height has three digits, so
        // 640480 is 640 x 480; above it the height has four, so 19201080 is 1920 x 1080.
        if (a[0] > 1280960) w = a[0] / 10000, h = a[0] % 10000;
        else w = a[0] / 1000, h = a[0] % 1000;
        depth = 8;
        break;
    // Cases 7, 4, 3 and 2 share their leading arguments and fall through. Cases 5 and 6 stand
    // apart because the fifth argument is the rate in one and the scale in the other.
    case 7: rate = a[4], scale = a[5], scanline = a[6]; [[fallthrough]];
    case 4: flags = a[3]; [[fallthrough]];
    case 3: depth = a[2]; [[fallthrough]];
    case 2: w = a[0], h = a[1]; break;
    case 5: w = a[0], h = a[1], depth = a[2], flags = a[3], rate = a[4]; break;
    case 6: w = a[0], h = a[1], depth = a[2], flags = a[3], scale = a[4], scanline = a[5]; break;
    }
    if (w <= 31 || h <= 31 || scale < 0 || scale > 2 || filter_fx < 0 || filter_fx > 15 || rate < 0) return fail();
    if (depth != 8 && depth != 16 && depth != 32) return fail();

    mode.width = w;
    mode.height = h;
    mode.bpp = depth;
    mode.rate = rate;
    if (flags & 1) set_window(false);
    else if (flags & 2) set_window(true);
    apply_common_flags(flags);
    if (flags & 1024) mode.bufferbehaviour = 1024;
    else if (flags & 2048) mode.bufferbehaviour = 2048;
    apply_scanline(scanline);
    filter_scale = scale;
    update_output_size();

    mode.geometry_reset = 1;
    // A full set covers whatever a smaller change would have asked for, so both markers are
    // cleared first.
    change_mode = 0;
    filtering_mode = 0;
    // mode_fade may just have been changed by flag 64 or 128 of this same call. full_mode_set
    // tests the same value, so the fade off here is matched by its fade on.
    if (mode_fade) fade_off();
    return push(full_mode_set());
}

int KVZ_mode_change(void) {
    // The optional last argument is popped first. When it is missing the current rate stands in,
    // so the rate comparison below finds no change.
    const int32_t rate = argc() == 2 ? kvz::pop<int32_t>(kvzre) : mode.rate;
    const int32_t flags = kvz::pop<int32_t>(kvzre);
    if (rate < 0 || flags < 0) return fail();
    if (flags & 1) {
        // change_mode collects whether anything needs a new mode set. Asking for the state already
        // in force does not raise it, and centring, fade and vsync flags are stored without
        // raising it, so such a call pushes 0.
        if (full_screen) set_window(false), change_mode = 1;
    } else if (flags & 2) {
        if (!full_screen) set_window(true), change_mode = 1;
    }
    apply_common_flags(flags);
    if (flags & 1024) {
        if (mode.bufferbehaviour != 1024) mode.bufferbehaviour = 1024, change_mode = 1;
    } else if (flags & 2048) {
        if (mode.bufferbehaviour != 2048) mode.bufferbehaviour = 2048, change_mode = 1;
    }
    if (rate != mode.rate) {
        mode.rate = rate;
        // The rate is remembered in a window as well, but only full screen needs a mode set for
        // it.
        if (full_screen) change_mode = 1;
    }
    if (!change_mode) return push(0);
    int r = device2D.VID_SetGFXMode();
    change_mode = 0;
    return push(r);
}

int KVZ_mode_exists(void) {
    const int32_t rate = argc() == 4 ? kvz::pop<int32_t>(kvzre) : 0;
    int32_t a[3];
    kvz::pop_ints(kvzre, a, 3);
    bool found;
    if (a[2] == 16) found = find_video_mode16(a[0], a[1], 16, rate);
    else if (a[2] == 32) found = find_video_mode32(a[0], a[1], 32, rate);
    else found = find_video_mode8(a[0], a[1], a[2], rate);
    return push(found ? 1 : 0);
}

int KVZ_mode_set_filter(void) {
    const int n = argc();
    // Omitted arguments stay 0, so a call with the scale alone also switches scanlines off and
    // sets filter_fx to 0.
    int32_t a[3] = {0, 0, 0};
    kvz::pop_ints(kvzre, a, n);
    const int scale = a[0], scanline = a[1], variant = a[2];
    if (scale < 0 || scale > 2 || scanline < 0 || variant < 0 || variant > 15) return fail();
    if (virtual_resolution) return push(0);
    filtering_mode = 1;
    apply_scanline(scanline);
    filter_fx = variant;
    int r = 1;
    // The output size and mode are redone only when scaling goes on or off. From 1 to 2, or from 0
    // to 0, picking the screen routines again is enough and r stays 1; from 0 to 2 the result is
    // that of VID_SetGFXMode.
    if (scale != 0 && filter_scale != 0) {
        filter_scale = scale;
        set_screen_routines();
    } else if (scale != 0) {
        filter_scale = scale;
        update_output_size();
        r = device2D.VID_SetGFXMode();
    } else if (filter_scale != 0) {
        filter_scale = 0;
        update_output_size();
        r = device2D.VID_SetGFXMode();
    } else {
        set_screen_routines();
    }
    filtering_mode = 0;
    return push(r);
}

int KVZ_mode_set_render(void) {
    const int32_t type3d = argc() == 2 ? kvz::pop<int32_t>(kvzre) : 1;
    const int32_t type2d = kvz::pop<int32_t>(kvzre);
    if (type2d < 0 || type2d > 2 || type3d < 0 || type3d > 2) return fail();
    const bool mmx = render_mmx_available();
    // 0 picks the best type available. A 2 without MMX keeps the current type and the call still
    // pushes 1. type3d is only range-checked, which is why KVZ_mode_get_render answers 0 for it.
    if (type2d == 1) rendering2D_type = 1;
    else if (type2d == 2 && mmx) rendering2D_type = 2;
    else if (type2d == 0) rendering2D_type = mmx ? 2 : 1;
    set_screen_color();
    set_screen_routines();
    set_blitter_routines();
    // The hooks run last, once this module's own routines match the new type.
    if (kvzre->CallHooks) kvzre->CallHooks(KVZ_HOOK_UPDATE);
    return push(1);
}

int KVZ_mode_get_render(void) {
    const int32_t which = kvz::pop<int32_t>(kvzre);
    if (which == 0) return push(rendering2D_type);
    if (which == 1) return push(0);
    return fail();
}

int KVZ_mode_get_filter(void) {
    // The order is the numbering scripts use, so entries must not be moved. Index 2 gives the
    // stored strength, 128 for 100 %, not a percentage.
    static int32_t *const fields[] = {&filter_scale, &filter_scanline, &filter_scanlinepercent, &filter_fx};
    const int32_t which = kvz::pop<int32_t>(kvzre);
    if (which < 0 || which > 3) return fail();
    return push(*fields[which]);
}

int KVZ_mode_get_width(void) { return push(mode.width); }
int KVZ_mode_get_height(void) { return push(mode.height); }
int KVZ_mode_get_bpp(void) { return push(mode.bpp); }
int KVZ_mode_get_type(void) { return push(mode.type); }
int KVZ_mode_get_bufferbehaviour(void) { return push(mode.bufferbehaviour); }
int KVZ_mode_get_rate(void) { return push(mode.rate); }
int KVZ_mode_get_realwidth(void) { return push(emulated_w); }
int KVZ_mode_get_realheight(void) { return push(emulated_h); }
int KVZ_mode_get_vsync(void) { return push(vsync_mode); }
int KVZ_mode_is_emulated(void) { return push(emulated_mode); }

int KVZ_set_fps(void) {
    int fps, jump;
    kvz::pop_args(kvzre, fps, jump);
    // A negative rate becomes 1, but 0 is passed on as 0: (-5, 250) reaches the host as (1, 100).
    if (fps < 0) fps = 1;
    else if (fps > 1000) fps = 1000;
    jump = jump < 0 ? 0 : jump > 100 ? 100 : jump;
    if (deviceSystem_graphics2D && deviceSystem_graphics2D->SetFps) deviceSystem_graphics2D->SetFps(fps, jump);
    return push(1);
}

int KVZ_virtualresolution_set(void) {
    int32_t a[4];
    kvz::pop_ints(kvzre, a, 4);
    const int w = a[0], h = a[1], aspect = a[2], apply = a[3];
    if (w < 0 || h < 0 || (aspect != 0 && aspect != 1) || (apply != 0 && apply != 1)) return fail();
    // One side 0 would divide by zero when the maps are built.
    if ((w == 0) != (h == 0)) return fail();
    // 0 x 0 switches the virtual resolution off. This is carried out at once, whatever apply says,
    // and pushes 1 without looking at the mode set's result.
    if (w == 0) {
        delete_virtual_resolution_maps();
        virtual_resolution = 0;
        update_output_size();
        if (mode_fade) fade_off();
        full_mode_set();
        return push(1);
    }
    virtual_resolution = 1;
    virtual_resolution_w = w;
    virtual_resolution_h = h;
    virtual_resolution_aspectratio = (uint8_t)aspect;
    // With apply 0 the values are only stored and the screen is not rebuilt here.
    // virtual_resolution is already 1, though, so KVZ_mode_set_filter does nothing from now on.
    if (!apply) return push(1);
    change_mode = 0;
    filtering_mode = 0;
    mode.geometry_reset = 1;
    update_output_size();
    if (mode_fade) fade_off();
    return push(full_mode_set());
}

int KVZ_virtualresolution_get_width(void) { return push(virtual_resolution_w); }
int KVZ_virtualresolution_get_height(void) { return push(virtual_resolution_h); }
int KVZ_virtualresolution_get_ratiowidth(void) { return push(virtual_resolution_ratiow); }
int KVZ_virtualresolution_get_ratioheight(void) { return push(virtual_resolution_ratioh); }
int KVZ_virtualresolution_get_xoffset(void) { return push(virtual_resolution_xoffset); }
int KVZ_virtualresolution_get_yoffset(void) { return push(virtual_resolution_yoffset); }
int KVZ_virtualresolution_get_aspectratio(void) { return push(virtual_resolution_aspectratio); }
int KVZ_virtualresolution_is_emulated(void) { return push(virtual_resolution); }
