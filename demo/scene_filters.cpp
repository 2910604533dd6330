// The output filters: the same picture doubled, smoothed with Scale2x and
// given scanlines, each written from the output buffer (the SDL video
// surface the screen is composed into), not from the screen surface.
#if defined(KVZ_DEMO_OUTPUT_BUFFER)
#include <SDL/SDL.h>
#endif

#include <cstdio>
#include <string>

#include "demo.h"
#include "png_out.h"

namespace {

int constant(const Demo &d, const char *name, int fallback) {
    const kvz::ModuleInfo *m = d.host.module("graphics2D");
    if (m)
        for (const auto &c : m->int_constants)
            if (c.first == name) return c.second;
    return fallback;
}

// Writes the SDL video surface; false when there is none or it cannot be
// written.
#if defined(KVZ_DEMO_OUTPUT_BUFFER)
bool write_output(const std::string &path, int *w, int *h) {
    SDL_Surface *out = SDL_GetVideoSurface();
    if (!out || !out->pixels) return false;
    int bpp = out->format->BitsPerPixel;
    if (bpp != 8 && bpp != 16 && bpp != 32) return false;
    if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return false;
    __KVZSurface2D__ s{};
    s.is_wrapper = 1;
    s.width = out->w;
    s.height = out->h;
    s.bpp = bpp;
    s.pitch = out->pitch;
    s.data = out->pixels;
    __KVZPalette2D__ pal[256] = {};
    if (bpp == 8 && out->format->palette)
        for (int k = 0; k < out->format->palette->ncolors && k < 256; k++)
            pal[k] = {out->format->palette->colors[k].r, out->format->palette->colors[k].g,
                      out->format->palette->colors[k].b};
    bool ok = write_png(path, &s, pal);
    if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
    *w = s.width, *h = s.height;
    return ok;
}
#else
bool write_output(const std::string &, int *, int *) { return false; }
#endif

}  // namespace

void scene_filters(Demo &d) {
    const char *scene = "filters";
    if (!d.has("mode_set_filter(I,I)")) {
        std::printf("%s: mode_set_filter is not registered\n", scene);
        return;
    }
    struct Run { const char *suffix, *what; int scale, scanline; };
    const Run runs[] = {
        {"_out_2x.png", "2x", constant(d, "filter_scale_normal2x", 1), 0},
        {"_out_scale2x.png", "Scale2x", constant(d, "filter_scale_scale2x", 2), 0},
        {"_out_scale2x_scanlines.png", "Scale2x with 50 % scanlines", constant(d, "filter_scale_scale2x", 2),
         constant(d, "filter_scanline_50percent", 32)},
    };
    for (const Run &r : runs) {
        if (d.call(scene, "mode_set_filter(I,I)", {r.scale, r.scanline}) != 1) continue;
        for (auto &f : d.each_frame) f(d.frame);
        d.host.frame();
        int w = 0, h = 0;
        std::string file = d.path(r.suffix);
        if (write_output(file, &w, &h))
            std::printf("%s: %s output buffer (%dx%d) written to %s\n", scene, r.what, w, h, file.c_str());
        else
            std::printf("%s: %s: no output buffer to write\n", scene, r.what);
    }
    d.call(scene, "mode_set_filter(I,I)", {0, 0});
}
