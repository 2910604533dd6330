// Screen fading: each colour channel moves between black (0 %), unchanged
// (100 %) and white (200 %) in 64 steps, one per drawn frame.  At 8 bits the
// fade works on a copy of the palette; at 16 and 32 bits on the pixels of
// the screen surface after all blits.
#include "fading.h"

#include "device_table.h"
#include "palette.h"
#include "script_globals.h"

// The layers below redeclare what this file defines (their *_env.h): each
// is included so that the compiler holds its declarations to the
// definitions here.
#include "graphlib/graphlib_env.h"
#include "screen/screen_env.h"

uint8_t fade_pos[3] = {100, 100, 100}, fade_from[3] = {100, 100, 100}, fade_to[3] = {100, 100, 100};
int32_t fade_step = 64, fade_inc = 0;
uint8_t fade_init = 0;
uint8_t fading_run = 0;
__FadeFX__ fadefx = {0, 256};
void (*do_fading)(__FadeFX__ *fx) = do_fading_8bits;

namespace {

void start_fade(uint8_t target) {
    fadefx = {0, 256};
    for (int c = 0; c < 3; c++) {
        fade_from[c] = fade_pos[c];
        fade_to[c] = target;
    }
    fade_inc = 8;
    fade_step = 0;
    if (g_fading) *g_fading = 1;
    fading_run = 1;
    fade_init = 1;
}

// Channel formulas; f is the channel's fade position in percent.
inline int fade8(int c, int f) { return f <= 100 ? c * f / 100 : c + (252 - c) * (f - 100) / 100; }
inline int fade5(int v, int f) { return f <= 100 ? (8 * v + 7) * f / 800 : ((248 - 8 * v) * (f - 100) / 100 + 8 * v + 7) >> 3; }
inline int fade6(int v, int f) { return f <= 100 ? (4 * v + 3) * f / 400 : ((252 - 4 * v) * (f - 100) / 100 + 4 * v + 3) >> 2; }
inline int fade32(int v, int f) { return f <= 100 ? v * f / 100 : v + (255 - v) * (f - 100) / 100; }

__KVZSurface2D__ *fade_target() {
    __KVZSurface2D__ *s = device2D.screen;
    return s && s->data ? s : nullptr;
}

}  // namespace

void fade_on() { start_fade(100); }

void fade_off() {
    start_fade(0);
    do update_fade();
    while (g_fading ? *g_fading != 0 : fade_step > 0 && fade_step < 64);
}

void update_fade() {
    fade_step += fade_inc;
    if (fade_step <= 0) {
        fade_step = 0;
        if (g_fading) *g_fading = 0;
    } else if (fade_step > 63) {
        fade_step = 64;
        if (g_fading) *g_fading = 0;
    }
    for (int c = 0; c < 3; c++) fade_pos[c] = (uint8_t)((fade_from[c] * (64 - fade_step) + fade_to[c] * fade_step) >> 6);
    if (do_fading) do_fading(&fadefx);
}

void do_fading_8bits(__FadeFX__ *fx) {
    if (!palette || !fadepalette) return;
    for (int i = fx->first; i < fx->end && i < 256; i++) {
        if (i < 0) continue;
        fadepalette[i].r = (uint8_t)fade8(palette[i].r, fade_pos[0]);
        fadepalette[i].g = (uint8_t)fade8(palette[i].g, fade_pos[1]);
        fadepalette[i].b = (uint8_t)fade8(palette[i].b, fade_pos[2]);
    }
    VID_UpdatePalette(fadepalette);
}

void do_fading_16bits(__FadeFX__ *) {
    __KVZSurface2D__ *s = fade_target();
    if (!s || s->bpp != 16) return;
    uint16_t red[32], green[64], blue[32];
    for (int v = 0; v < 32; v++) {
        red[v] = (uint16_t)(fade5(v, fade_pos[0]) << 11);
        blue[v] = (uint16_t)fade5(v, fade_pos[2]);
    }
    for (int v = 0; v < 64; v++) green[v] = (uint16_t)(fade6(v, fade_pos[1]) << 5);
    uint16_t *p = (uint16_t *)s->data;
    for (int32_t i = 0; i < s->num_pixels; i++) {
        uint16_t c = p[i];
        p[i] = red[c >> 11] | green[(c >> 5) & 63] | blue[c & 31];
    }
}

void do_fading_32bits(__FadeFX__ *) {
    __KVZSurface2D__ *s = fade_target();
    if (!s || s->bpp != 32) return;
    uint32_t red[256], green[256], blue[256];
    for (int v = 0; v < 256; v++) {
        red[v] = (uint32_t)fade32(v, fade_pos[0]) << 16;
        green[v] = (uint32_t)fade32(v, fade_pos[1]) << 8;
        blue[v] = (uint32_t)fade32(v, fade_pos[2]);
    }
    uint32_t *p = (uint32_t *)s->data;
    for (int32_t i = 0; i < s->num_pixels; i++) {
        uint32_t c = p[i];
        p[i] = red[(c >> 16) & 255] | green[(c >> 8) & 255] | blue[c & 255];
    }
}

int update_system_colors() {
    if (fade_pos[0] == 100 && fade_pos[1] == 100 && fade_pos[2] == 100) {
        VID_UpdatePalette(palette);
    } else if (!g_fading || *g_fading == 0) {
        __FadeFX__ fx = {0, 256};
        if (do_fading) do_fading(&fx);
    }
    palette_update = 0;
    return 1;
}
