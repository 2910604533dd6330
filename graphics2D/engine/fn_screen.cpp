// Screen script functions and colour script functions: the screen surface
// (cleared, copied, read, loaded, drawn on through queued records), the
// screen colour, the screen fade and the packing of script colours.
#include <cstdlib>
#include <initializer_list>

#include "blit/blit.h"
#include "device2d.h"
#include "fading.h"
#include "fn_common.h"
#include "graphlib/images.h"
#include "graphlib/store/store.h"
#include "kvz_module.h"
#include "module_host.h"
#include "palette.h"
#include "script_functions.h"
#include "script_globals.h"
#include "script_result.h"
#include "video.h"
#include "videomodes.h"

using namespace kvzfn;

// ---------------------------------------------------------------------
// Immediate functions
// ---------------------------------------------------------------------
int KVZ_screen_clear(void) { return push(device2D.ClearScreen()); }
int KVZ_screen_copy(void) { return copy_region_into_graph(device2D.screen, "SCREEN_COPY"); }
int KVZ_screen_get(void) { return get_surface_into_graph(device2D.screen, "SCREEN_GET"); }
int KVZ_screen_get_pixel(void) { return get_surface_pixel(device2D.screen); }

namespace {

// Blits the loaded graph onto the cleared ground, then drops it from
// library 0.
void show_and_drop(int code) {
    __KVZMap2D__ *m = GetMAP(0, code);
    if (!m || !m->surface) return;
    __KVZSurface2D__ *s = m->surface;
    device2D.ClearScreen();
    __KVZBlit2D__ b;
    reset_record(&b);
    b.userdata = nullptr;
    if (s->width == mode.width && s->height == mode.height) graph_centre(s, &b.x, &b.y);
    else b.x = mode.width / 2, b.y = mode.height / 2;
    b.src = s;
    b.dst = device2D.ground;
    device2D.Blit(&b);
    // Dropped as an unload drops it, whatever its format: the graph count,
    // the graphs loaded and the library's memory all stop counting it.
    unload_marked_graphs(code, [](int32_t) { return true; });
}

}  // namespace

int KVZ_screen_load(void) {
    const int n = argc();
    const kvz::TextArg key_arg = kvz::pop_text_if(kvzre, n == 2);
    const kvz::TextArg name_arg = kvz::pop_text(kvzre);
    const char *key = key_arg.c_str(), *name = name_arg.c_str();
    kvzre->UnpopArgs(n);
    // The loader pops the arguments; every path that does not call one
    // pops them itself so that the stack stays balanced.
    auto drop_args = [n] {
        int32_t words[2];
        kvz::pop_ints(kvzre, words, n);
    };
    int (*loader)(void) = nullptr;
    if (KVZ_CheckMAPHeader(name, key)) {
        loader = KVZ_map_load;
    } else if (probe_image_format(name)) {
        if (key) {
            drop_args();
            return push(0);
        }
        loader = KVZ_image_load;
    } else {
        drop_args();
        report_text(143, "SCREEN_LOAD", 1, name);
        return fail();
    }
    loader();
    const int code = kvzre->PeekResult();
    if (code <= 0) return push(0);
    show_and_drop(code);
    return push(1);
}

// ---------------------------------------------------------------------
// Screen colour
// ---------------------------------------------------------------------
int KVZ_screen_get_color(void) {
    if (argc() == 3) {
        int32_t *out[3];
        kvz::pop_array(kvzre, out, 3);
        int v[3];
        if (mode.bpp == 8 && palette) {
            const __KVZPalette2D__ &e = palette[screen_color & 255];
            v[0] = e.r / 4, v[1] = e.g / 4, v[2] = e.b / 4;
        } else {
            for (int k = 0; k < 3; k++) v[k] = screen_color_rgb[k];
        }
        for (int k = 0; k < 3; k++)
            if (out[k]) *out[k] = v[k];
    }
    return push((int)screen_color);
}

int KVZ_screen_set_color(void) {
    if (argc() == 1) {
        const uint32_t c = kvz::pop<uint32_t>(kvzre);
        if (mode.bpp == 8 && c > 255) {
            report(154, "SCREEN_SET_COLOR", 3, (int32_t)c);
            return fail();
        }
        if (mode.bpp == 16 && c > 0xFFFF) return fail();
        screen_color_set_pixel(c, mode.bpp);
    } else {
        int32_t a[3];
        kvz::pop_ints(kvzre, a, 3);
        if (mode.bpp == 8) {
            int v[3];
            for (int k = 0; k < 3; k++) v[k] = abs(a[k]) & 63;
            screen_color_set_pixel((uint32_t)find_color(v[0], v[1], v[2]), 8);
            for (int k = 0; k < 3; k++) screen_color_rgb[k] = (uint8_t)(v[k] * 4);
        } else {
            screen_color_set_rgb(a[0], a[1], a[2]);
            // 16 bits keep what RGB565 holds of each component.
            if (mode.bpp == 16) {
                screen_color_rgb[0] &= 0xF8;
                screen_color_rgb[1] &= 0xFC;
                screen_color_rgb[2] &= 0xF8;
            }
        }
    }
    set_screen_routines();
    return push(1);
}

// ---------------------------------------------------------------------
// Fading
// ---------------------------------------------------------------------
namespace {

bool fade_target_is(int r, int g, int b) { return fade_to[0] == r && fade_to[1] == g && fade_to[2] == b; }

void start_script_fade(int r, int g, int b, int inc) {
    const uint8_t to[3] = {(uint8_t)r, (uint8_t)g, (uint8_t)b};
    for (int k = 0; k < 3; k++) {
        fade_to[k] = to[k];
        fade_from[k] = fade_pos[k];
    }
    fade_step = 0;
    fade_inc = inc;
    fadefx = {0, 256};
    if (g_fading) *g_fading = 1;
    fading_run = 1;
}

int clamp_level(int v) { return v < 0 ? 0 : v > 200 ? 200 : v; }

}  // namespace

int KVZ_screen_fade(void) {
    int32_t a[4];
    kvz::pop_ints(kvzre, a, 4);
    const int r = clamp_level(a[0]), g = clamp_level(a[1]), b = clamp_level(a[2]);
    const int speed = a[3] < 1 ? 1 : a[3];
    if (!fade_init && fade_target_is(r, g, b)) return push(0);
    start_script_fade(r, g, b, speed);
    fade_init = 0;
    return push(1);
}

int KVZ_screen_fade_in(void) {
    if (fade_target_is(100, 100, 100)) return push(0);
    start_script_fade(100, 100, 100, 8);
    return push(1);
}

namespace {

// Runs the fade in force to its end now and presents the picture, so that
// the call returns with the picture at the fade's target.
void finish_fade() {
    if (g_fading) {
        while (*g_fading) update_fade();
    } else {
        while (fade_step < 64) update_fade();
    }
    if (VID_DrawFrame) VID_DrawFrame();
}

}  // namespace

int KVZ_screen_fade_out(void) {
    // The script's own fade to black is already under way: it is run to
    // its end rather than stopped where it stands, which would hold the
    // picture half faded.
    if (!fade_init && fade_target_is(0, 0, 0)) {
        finish_fade();
        return push(0);
    }
    start_script_fade(0, 0, 0, 8);
    fade_init = 0;
    finish_fade();
    return push(1);
}

// ---------------------------------------------------------------------
// Queued drawing
// ---------------------------------------------------------------------
namespace {

// A record of the current blit list for a graphic drawn onto the screen,
// or NULL after the refusal has been pushed.
__KVZBlit2D__ *queue_record(const char *name, int file, int graph, int region, int region_position) {
    __KVZSurface2D__ *s = graph_surface(file, graph, name, 1, 2);
    if (!s || !region_check(region, name, region_position)) return nullptr;
    __KVZBlit2D__ *b = device2D.GetAndUpdateBlitList ? device2D.GetAndUpdateBlitList() : nullptr;
    if (!b) return nullptr;
    reset_record(b);
    b->file = file;
    b->graph = graph;
    b->region = region;
    b->src = s;
    b->dst = device2D.screen;
    return b;
}

void take_fx(__KVZBlit2D__ *b, const int32_t *t, int extra) {
    if (extra >= 2) b->alpha = t[0], b->fxmode = t[1];
    if (extra >= 4) b->fxcolor = t[2], b->fxintensity = t[3];
}

}  // namespace

int KVZ_screen_draw_graphic(void) {
    const int n = argc();
    int32_t a[18] = {0};
    kvz::pop_ints(kvzre, a, n);
    // Defaults of the short forms.
    if (n < 9) a[7] = a[8] = 100;
    const int region = n >= 14 ? a[13] : 0;
    __KVZBlit2D__ *b = queue_record("SCREEN_DRAW_GRAPHIC", a[0], a[1], region, 14);
    if (!b) return fail();
    b->x = a[2];
    b->y = a[3];
    b->z = a[4];
    b->resolution = a[5];
    b->angle = a[6] % 360000;
    b->size_x = a[7];
    b->size_y = a[8];
    b->shear_x = a[9];
    b->shear_y = a[10];
    b->tfmorder = a[11];
    b->flags = a[12];
    take_fx(b, a + 14, n - 14);
    if (b->resolution > 0) b->x /= b->resolution, b->y /= b->resolution;
    b->blit = choose_transform_blit(b->angle, b->size_x, b->size_y, b->shear_x, b->shear_y);
    return push(1);
}

int KVZ_screen_draw_block(void) {
    const int n = argc();
    int32_t a[15] = {0};
    kvz::pop_ints(kvzre, a, n);
    const int region = n >= 11 ? a[10] : 0;
    __KVZBlit2D__ *b = queue_record("SCREEN_DRAW_BLOCK", a[0], a[1], region, 11);
    if (!b) return fail();
    b->x = a[2];
    b->y = a[3];
    for (int k = 0; k < 4; k++) b->block[k] = a[4 + k];
    b->z = a[8];
    b->flags = a[9];
    take_fx(b, a + 11, n - 11);
    b->blit = device2D.BlitBlock;
    return push(1);
}

int KVZ_screen_draw_tile(void) {
    const int n = argc();
    int32_t a[11] = {0};
    kvz::pop_ints(kvzre, a, n);
    const int region = n >= 7 ? a[6] : 0;
    const int flags = a[5];
    // Check the graph and region before taking a record, and the flags
    // before the record is queued.
    if (!graph_surface(a[0], a[1], "SCREEN_DRAW_TILE", 1, 2) || !region_check(region, "SCREEN_DRAW_TILE", 7))
        return fail();
    if (flags != 0 && flags != 8) return fail();
    __KVZBlit2D__ *b = queue_record("SCREEN_DRAW_TILE", a[0], a[1], region, 7);
    if (!b) return fail();
    b->x = a[2];
    b->y = a[3];
    b->z = a[4];
    b->flags = flags;
    take_fx(b, a + 7, n - 7);
    b->blit = device2D.BlitTile;
    return push(1);
}

// ---------------------------------------------------------------------
// Colour packing
// ---------------------------------------------------------------------
int KVZ_rgb(void) {
    int32_t a[3];
    kvz::pop_ints(kvzre, a, 3);
    if (mode.bpp == 8 || !device2D.set_rgb) return push(0);
    return push((int)device2D.set_rgb(a[0], a[1], a[2]));
}

int KVZ_rgbx(void) {
    int32_t a[3];
    kvz::pop_ints(kvzre, a, 3);
    if (mode.bpp == 8 || !device2D.set_rgbx) return push(0);
    return push((int)device2D.set_rgbx(a[0], a[1], a[2]));
}

int KVZ_rgba(void) {
    int32_t a[4];
    kvz::pop_ints(kvzre, a, 4);
    if (mode.bpp == 8 || !device2D.set_rgba) return push(0);
    return push((int)device2D.set_rgba(a[0], a[1], a[2], a[3]));
}

int KVZ_get_rgb(void) {
    uint32_t c;
    int32_t *p[3];
    kvz::pop_args(kvzre, c, p);
    if (mode.bpp == 8 || (mode.bpp == 16 && c > 0xFFFF) || !device2D.get_rgb_bits) return push(0);
    device2D.get_rgb_bits(c, p[0], p[1], p[2]);
    return push(1);
}

int KVZ_get_rgba(void) {
    uint32_t c;
    int32_t *p[4];
    kvz::pop_args(kvzre, c, p);
    if (mode.bpp == 8 || (mode.bpp == 16 && c > 0xFFFF) || !device2D.get_rgba_bits) return push(0);
    device2D.get_rgba_bits(c, p[0], p[1], p[2], p[3]);
    return push(1);
}
