// The device2D table through which the other modules reach the engine, and
// the selection of the routines that depend on the pixel depth and on the
// output filter.
#include "device2d.h"

#include <cstdarg>
#include <cstdio>

#include "blit/blit.h"
#include "blitlist.h"
#include "fading.h"
#include "graphlib/primitives/primitives.h"
#include "graphlib/store/store.h"
#include "module_host.h"
#include "palette.h"
#include "regions.h"
#include "render_type.h"
#include "screen/screen.h"
#include "screen/mmx/screen_mmx.h"
#include "surfaces.h"
#include "video.h"
#include "videomodes.h"
#if defined(_WIN32)
#include "blit/mmx/mmx.h"
#endif

// The layers below redeclare what this file defines (their *_env.h): each
// is included so that the compiler holds its declarations to the
// definitions here.
#include "blit/blit_env.h"
#include "graphlib/graphlib_env.h"
#include "screen/screen_env.h"

// Fills the device2D function table and picks, from lookup tables, the routines that suit the
// video depth and the output filter. The init clears the table and sets the slots that do not
// depend on depth, then creates the surface list and the blit lists. set_blitter_routines and
// set_graphics2D_drawing_routines fill the slots that do depend on it, and set_screen_routines
// sets the three screen function pointers. These read mode.bpp, rendering2D_type and the filter
// globals once, when called, so they must run after those are set and again when they change. A
// new init empties the depth slots, so the selection has to follow it.
__KVZRuntime__ *kvzre = nullptr;
__KVZDeviceSystem__ *deviceSystem_graphics2D = nullptr;
__KVZDevice2D__ device2D;

KVZScreenFn draw_screen = nullptr, clear_screen = nullptr, draw_ground = nullptr;
// The colour replacement of the video depth (device2D slot 62).
static void (*draw_pixels)(__KVZSurface2D__ *s, uint32_t from, uint32_t to) = nullptr;

// Formats into a fixed buffer, so a message longer than 1023 characters is cut off. Without a
// runtime, or without its FatalError entry, the message is dropped. Callers must still return on
// their own after the call, since control can come back here.
void gfx_fatal(const char *fmt, ...) {
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    if (kvzre && kvzre->FatalError) kvzre->FatalError(2, text);
}


namespace {

// Composition tables, indexed as the selection below describes.
#define KVZ_PAIR_8(P)                                                                                  \
    draw_screen_##P##bits, draw_screen_##P##bits_scanline1x, draw_screen_##P##bits_scanline1x,        \
        draw_screen_##P##bits_scanline1x, draw_screen_##P##bits_scanline1x
// The five cells are the columns for filter_scanline_percent 0 to 4: no scanlines, 25, 50 and 75
// percent, then the plain scanline routine. An 8-bit source has a single scanline routine, which
// its macro repeats in columns 1 to 4 so that each row stays five cells wide.
#define KVZ_PAIR_W(P)                                                                                  \
    draw_screen_##P##bits, draw_screen_##P##bits_scanline1x_25percent,                                 \
        draw_screen_##P##bits_scanline1x_50percent, draw_screen_##P##bits_scanline1x_75percent,        \
        draw_screen_##P##bits_scanline1x
#define KVZ_SCALE_8(P, F)                                                                              \
    draw_screen_##P##bits_##F, draw_screen_##P##bits_##F##_scanline1x, draw_screen_##P##bits_##F##_scanline1x, \
        draw_screen_##P##bits_##F##_scanline1x, draw_screen_##P##bits_##F##_scanline1x
// Same five columns as the unscaled rows, for one scaler F. The token pasting builds the routine's
// name, so a new scaler needs routines named to this pattern.
#define KVZ_SCALE_W(P, F)                                                                              \
    draw_screen_##P##bits_##F, draw_screen_##P##bits_##F##_scanline1x_25percent,                       \
        draw_screen_##P##bits_##F##_scanline1x_50percent, draw_screen_##P##bits_##F##_scanline1x_75percent, \
        draw_screen_##P##bits_##F##_scanline1x
// Only column 0 is filled. choose_screen_routine returns pair * 5 for this table, so the null
// cells are there for the common row width and are not selected.
#define KVZ_RES(P) draw_screen_resolution_##P##bits, nullptr, nullptr, nullptr, nullptr

// Six depth pairs of five columns. The order of the pairs must match the pair numbers in
// choose_screen_routine: 16to32 is pair 4, so its 50 percent routine is cell 4 * 5 + 2 = 22.
const KVZScreenFn drawscreen[30] = {
    KVZ_PAIR_8(8to8), KVZ_PAIR_8(8to16), KVZ_PAIR_8(8to32),
    KVZ_PAIR_W(16to16), KVZ_PAIR_W(16to32), KVZ_PAIR_W(32to32),
};
// Ten cells per depth pair, normal2x first and scale2x second. 16to16 (pair 3) with scale2x and 75
// percent is cell 30 + 5 + 3 = 38.
const KVZScreenFn drawscreen_scale[60] = {
    KVZ_SCALE_8(8to8, normal2x),     KVZ_SCALE_8(8to8, scale2x),
    KVZ_SCALE_8(8to16, normal2x),    KVZ_SCALE_8(8to16, scale2x),
    KVZ_SCALE_8(8to32, normal2x),    KVZ_SCALE_8(8to32, scale2x),
    KVZ_SCALE_W(16to16, normal2x),   KVZ_SCALE_W(16to16, scale2x),
    KVZ_SCALE_W(16to32, normal2x),   KVZ_SCALE_W(16to32, scale2x),
    KVZ_SCALE_W(32to32, normal2x),   KVZ_SCALE_W(32to32, scale2x),
};
const KVZScreenFn drawscreen_resolution[30] = {
    KVZ_RES(8to8), KVZ_RES(8to16), KVZ_RES(8to32), KVZ_RES(16to16), KVZ_RES(16to32), KVZ_RES(32to32),
};
#undef KVZ_PAIR_8
#undef KVZ_PAIR_W
#undef KVZ_SCALE_8
#undef KVZ_SCALE_W
#undef KVZ_RES

// Routines chosen per depth: index 0 for 8 bits, 1 for 16, 2 for 32.
struct DepthRoutines {
    // Goes to the global do_fading; the other members feed device2D slots.
    void (*fading)(__FadeFX__ *);
    // The six colour packing and unpacking members, from here to get_rgba, are null at 8 bits, and
    // so are the slots they feed.
    uint32_t (*rgb)(int, int, int);
    uint32_t (*rgbx)(int, int, int);
    uint32_t (*rgba)(int, int, int, int);
    void (*get_rgb)(uint32_t, int *, int *, int *);
    void (*get_rgba)(uint32_t, int *, int *, int *, int *);
    uint32_t (*get_pixel)(__KVZSurface2D__ *, int, int);
    void (*pixel)(__KVZSurface2D__ *, int, int, uint32_t, int);
    void (*circle)(__KVZSurface2D__ *, int, int, int, uint32_t, int);
    void (*csellipse)(__KVZSurface2D__ *, int, int, int, int, uint32_t, int);
    void (*ellipse)(__KVZSurface2D__ *, int, int, int, int, uint32_t, int);
    void (*line)(__KVZSurface2D__ *, int, int, int, int, uint32_t);
    void (*hline)(__KVZSurface2D__ *, int, int, int, uint32_t);
    void (*vline)(__KVZSurface2D__ *, int, int, int, uint32_t);
    void (*csrect)(__KVZSurface2D__ *, int, int, int, int, uint32_t, int);
    void (*rect)(__KVZSurface2D__ *, int, int, int, int, uint32_t, int);
    void (*srect)(__KVZSurface2D__ *, int, int, int, int, uint32_t, int);
};

// Expands by position, so the order here must be that of the members from get_pixel to srect.
// Neighbours such as hline and vline share a signature, and swapping them would still compile.
#define KVZ_DEPTH_PRIMS(D)                                                                                   \
    get_pixel##D, draw_pixel##D, draw_circle##D, draw_csellipse##D, draw_ellipse##D, draw_line##D,           \
        draw_hline##D, draw_vline##D, draw_csrect##D, draw_rect##D, draw_srect##D

const DepthRoutines depth_routines[3] = {
    {do_fading_8bits, nullptr, nullptr, nullptr, nullptr, nullptr, KVZ_DEPTH_PRIMS(8)},
    {do_fading_16bits, set_rgb_16bits, set_rgbx_16bits, set_rgba_16bits, get_rgb_16bits, get_rgba_16bits,
     KVZ_DEPTH_PRIMS(16)},
    {do_fading_32bits, set_rgb_32bits, set_rgbx_32bits, set_rgba_32bits, get_rgb_32bits, get_rgba_32bits,
     KVZ_DEPTH_PRIMS(32)},
};
#undef KVZ_DEPTH_PRIMS

// Wrappers with the result words device2D promises.
int slot_set_color(uint32_t index, int r, int g, int b) {
    set_color(index, r, g, b);
    return 1;
}
// A null surface is answered with 0 and never reaches ForceSurface.
int slot_force_surface(__KVZSurface2D__ *s) {
    if (!s) return 0;
    ForceSurface(s);
    return 1;
}
// The unpacking routine is a template argument, not a run-time value, so each instance is an
// ordinary function whose address fits a table slot.
template <void (*F)(uint32_t, int *, int *, int *)>
int slot_get_rgb(uint32_t c, int *r, int *g, int *b) {
    F(c, r, g, b);
    return 1;
}
template <void (*F)(uint32_t, int *, int *, int *, int *)>
int slot_get_rgba(uint32_t c, int *r, int *g, int *b, int *a) {
    F(c, r, g, b, a);
    return 1;
}
int slot_set_mode() { return VID_SetGFXMode(); }

}  // namespace

// Both stay null until something fills them. The tables they point to must have the layout of
// drawscreen and drawscreen_scale, because set_screen_routines uses the same index on either set.
KVZScreenMMXTables screen_mmx_tables = {nullptr, nullptr};

void engine_do_tables() { do_tables(); }

int KVZGI2D_Internal_InitGFXDevice() {
    __KVZDevice2D__ &d = device2D;
    // Clears each slot first, so anything not assigned below, such as the pixel and colour
    // routines, reads as null until its own setter runs.
    d = __KVZDevice2D__{};
    // These four slots hold addresses of the engine's variables, so other modules see later
    // changes without the table being filled again.
    d.mode = &mode;
    d.rendering2D_type = &rendering2D_type;
    d.force_sys_fnt = &force_sys_fnt;
    d.palette_forced = &palette_forced;
    d.VID_GetGFXDC = VID_GetGFXDC;
    d.VID_ReleaseGFXDC = VID_ReleaseGFXDC;
    d.VID_SetGFXMode = slot_set_mode;
    d.VID_RestoreGFXMode = VID_RestoreGFXMode;
    d.VID_GFXPaint = VID_GFXPaint;
    d.CreateGFXSurface = KVZGI2D_CreateGFXSurface;
    d.CreateGFXSurfaceWrapper = KVZGI2D_CreateGFXSurfaceWrapper;
    d.ResizeGFXSurface = KVZGI2D_ResizeGFXSurface;
    d.ResizeGFXSurfaceWrapper = KVZGI2D_ResizeGFXSurfaceWrapper;
    d.DeleteGFXSurface = KVZGI2D_DeleteGFXSurface;
    d.DeleteGFXSurfaceBufferData = KVZGI2D_DeleteGFXSurfaceBufferData;
    d.ForceSurface = slot_force_surface;
    d.Blit = KVZGI2D_Blit;
    d.BlitScale = KVZGI2D_BlitScale;
    d.BlitRotate = KVZGI2D_BlitRotate;
    d.BlitRotScale = KVZGI2D_BlitRotScale;
    d.BlitScaleShear = KVZGI2D_BlitScaleShear;
    d.BlitRotScaleShear = KVZGI2D_BlitRotScaleShear;
    d.BlitTile = KVZGI2D_BlitTile;
    d.BlitBlock = KVZGI2D_BlitBlock;
    d.BlitFill = KVZGI2D_BlitFill;
    d.ClearScreen = KVZGI2D_ClearScreen;
    d.CreateBlitList = CreateBlitList;
    d.UseBlitList = UseBlitList;
    d.GetAndUpdateBlitList = GetAndUpdateBlitList;
    d.ChangeBlitList = ChangeBlitList;
    d.SortBlitList = SortBlitList;
    d.ResetBlitList = ResetBlitList;
    d.GetPtrBlitList = GetPtrBlitList;
    d.GetNumsBlitOnList = GetNumsBlitOnList;
    d.GetMAPCode = GetMAPCode;
    d.RecMAPCode = RecMAPCode;
    d.GetFPG = GetFPG;
    d.GetMaxFPG = GetMaxFPG;
    d.GetMaxMAP = GetMaxMAP;
    d.GetMaxREGION = GetMaxREGION;
    d.GetMAP = GetMAP;
    d.RegionExists = RegionExists;
    d.GetFilterNxMode = GetFilterNxMode;
    d.GetEmulatedMode = GetEmulatedMode;
    d.GetEmulatedWidth = GetEmulatedWidth;
    d.GetEmulatedHeight = GetEmulatedHeight;
    d.GetEmulatedXOffset = GetEmulatedXOffset;
    d.GetEmulatedYOffset = GetEmulatedYOffset;
    d.GetVirtualResolution = GetVirtualResolution;
    d.GetVirtualResolutionAspectRatio = GetVirtualResolutionAspectRatio;
    d.GetVirtualResolutionWidth = GetVirtualResolutionWidth;
    d.GetVirtualResolutionHeight = GetVirtualResolutionHeight;
    d.GetVirtualResolutionRatioWidth = GetVirtualResolutionRatioWidth;
    d.GetVirtualResolutionRatioHeight = GetVirtualResolutionRatioHeight;
    d.GetVirtualResolutionXOffset = GetVirtualResolutionXOffset;
    d.GetVirtualResolutionYOffset = GetVirtualResolutionYOffset;
    d.set_color = slot_set_color;
    d.find_color = find_color;
    d.init_force_palette = init_force_palette;
    d.get_palette = get_palette;
    d.set_palette = set_palette;
    d.copy_palette = copy_palette;
    d.fade_off = fade_off;
    d.fade_on = fade_on;
    // If the surface list cannot be made, the blit lists are not attempted and the result is 0.
    // Otherwise the result is that of the blit list creation.
    if (!KVZGI2D_Internal_CreateGFXSurfaceList()) return 0;
    return KVZGI2D_Internal_CreateBlitLists();
}

// Deletes the surfaces while their list still exists, then the list itself, then the blit lists.
void KVZGI2D_Internal_QuitGFXDevice() {
    KVZGI2D_DeleteAllGFXSurfaces();
    KVZGI2D_Internal_DeleteGFXSurfaceList();
    KVZGI2D_Internal_DeleteBlitLists();
    // These would otherwise still point at surfaces from before the shutdown;
    // choose_screen_routine, for one, tests buffer for null before reading its depth.
    device2D.ground = device2D.screen = nullptr;
    buffer = nullptr;
}

void set_blitter_routines() {
#if defined(_WIN32)
    // Render type 2 takes the MMX replacements and returns early, so the portable choice below
    // does not overwrite them.
    if (rendering2D_type == 2) {
        draw_pixels = mode.bpp == 8    ? draw_pixels_8to8bits_mmx
                      : mode.bpp == 16 ? draw_pixels_16to16bits_mmx
                                       : draw_pixels_32to32bits_mmx;
        device2D.draw_pixels = draw_pixels;
        return;
    }
#endif
    // Any depth other than 8 or 16 takes the 32-bit routine, whereas
    // set_graphics2D_drawing_routines changes nothing for a depth it does not know.
    draw_pixels = mode.bpp == 8 ? draw_pixels_8to8bits : mode.bpp == 16 ? draw_pixels_16to16bits : draw_pixels_32to32bits;
    device2D.draw_pixels = draw_pixels;
}

void set_graphics2D_drawing_routines() {
    int k = mode.bpp == 8 ? 0 : mode.bpp == 16 ? 1 : mode.bpp == 32 ? 2 : -1;
    if (k < 0) return;
    const DepthRoutines &r = depth_routines[k];
    __KVZDevice2D__ &d = device2D;
    do_fading = r.fading;
    d.set_rgb = r.rgb;
    d.set_rgbx = r.rgbx;
    d.set_rgba = r.rgba;
    // The wrapper needs its function at compile time, so 16 or 32 bits is decided again from k.
    // The table member only tells whether the depth has such a routine; at 8 bits the slot becomes
    // null.
    d.get_rgb_bits = !r.get_rgb ? nullptr : k == 1 ? slot_get_rgb<get_rgb_16bits> : slot_get_rgb<get_rgb_32bits>;
    d.get_rgba_bits = !r.get_rgba ? nullptr : k == 1 ? slot_get_rgba<get_rgba_16bits> : slot_get_rgba<get_rgba_32bits>;
    d.get_pixel_bits = r.get_pixel;
    d.draw_pixel = r.pixel;
    d.draw_circle = r.circle;
    d.draw_csellipse = r.csellipse;
    d.draw_ellipse = r.ellipse;
    d.draw_line = r.line;
    d.draw_hline = r.hline;
    d.draw_vline = r.vline;
    d.draw_csrect = r.csrect;
    d.draw_rect = r.rect;
    d.draw_srect = r.srect;
}

// Turns the current depths and filter settings into a table number and a cell, without changing
// any state.
KVZScreenChoice choose_screen_routine() {
    int pair = -1;
    if (mode.bpp == 8 || mode.bpp == 16) {
        if (!buffer || filter_scale < 0 || filter_scale > 2) return {-1, -1};
        int b = buffer->bpp;
        // In a pair's name the first number is mode.bpp and the second the depth of buffer. A
        // 16-bit mode with an 8-bit buffer has no pair and gives -2.
        if (mode.bpp == 8) pair = b == 8 ? 0 : b == 16 ? 1 : b == 32 ? 2 : -1;
        else pair = b == 16 ? 3 : b == 32 ? 4 : -1;
        if (pair < 0) return {-2, -1};
    } else {
        // Every other mode depth counts as 32to32, and buffer is not looked at.
        pair = 5;
    }
    // A virtual resolution takes precedence over scaler and scanlines, which are ignored here.
    if (virtual_resolution) return {2, pair * 5};
    if (filter_scale < 0 || filter_scale > 2) return {-1, -1};
    // Only filter_fx 0 has routines; any other variant takes the pair's
    // own routine of the same column.
    int col = filter_scanline_percent >= 0 && filter_scanline_percent <= 4 ? filter_scanline_percent : 0;
    if (filter_scale == 0) return {0, pair * 5 + col};
    // filter_scale 1 is normal2x and 2 is scale2x. Pair 5 with filter_scale 2 and column 4 gives
    // 50 + 5 + 4 = 59, the last cell.
    return {1, pair * 10 + (filter_scale - 1) * 5 + col};
}

void set_screen_routines() {
    KVZScreenChoice c = choose_screen_routine();
    // Returns before any assignment, so all three screen pointers keep their earlier values.
    if (c.table == -2) {
        gfx_fatal("Unsupported Video Buffer Depth.");
        return;
    }
    // The MMX render type composes through the MMX tables, cell for cell,
    // where the module has them.
    const KVZScreenFn *flat = drawscreen, *scaled = drawscreen_scale;
    if (rendering2D_type == 2 && screen_mmx_tables.flat && screen_mmx_tables.scaled) {
        flat = screen_mmx_tables.flat;
        scaled = screen_mmx_tables.scaled;
    }
    // Table -1 matches none of these branches: draw_screen stays as it was, while clear_screen and
    // draw_ground below are still renewed.
    if (c.table == 0) draw_screen = flat[c.index];
    else if (c.table == 1) draw_screen = scaled[c.index];
    else if (c.table == 2) draw_screen = drawscreen_resolution[c.index];
    // Whether screen_color is zero is tested here and not at each clear, so a change between zero
    // and nonzero takes effect when this function runs again.
    switch (mode.bpp) {
    case 8:
        clear_screen = screen_color ? clear_screen_color_8bits : clear_screen_8bits;
        draw_ground = draw_ground_8bits;
        break;
    case 16:
        clear_screen = screen_color ? clear_screen_color_16bits : clear_screen_16bits;
        draw_ground = draw_ground_16bits;
        break;
    default:
        clear_screen = screen_color ? clear_screen_color_32bits : clear_screen_32bits;
        draw_ground = draw_ground_32bits;
        break;
    }
}
