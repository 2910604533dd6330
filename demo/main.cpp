// The demo: loads every module library found in the module folder through
// the stand-in host, prints what each one registered, then shows the
// modules at work through their script functions: one scene per module
// (sprites and graphics functions, texts, a scroll, a mode 7 floor, a
// tween, a sound, the mouse, a path) on a 640x480 32-bit screen, written to
// a PNG file after a fixed number of frames, then the output filters, each
// written to a PNG of its own, and every blend mode in a picture of its own.  A scene whose module is missing is left out.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "demo.h"
#include "kvz_graphics.h"
#include "kvz_host.h"
#include "png_out.h"

namespace {

void print_module(const kvz::ModuleInfo &m) {
    std::printf("%s\n", m.name.c_str());
    std::printf("  registrar slots:");
    for (int s : m.slots_called) std::printf(" +%d", s);
    std::printf("\n");
    std::printf("  constants: %zu int, %zu float, %zu double\n", m.int_constants.size(),
                m.float_constants.size(), m.double_constants.size());
    std::printf("  functions: %zu\n", m.functions.size());
    std::printf("  hooks:");
    for (const auto &h : m.hooks) std::printf(" %d", h.first);
    std::printf("\n");
    if (m.has_priority) std::printf("  priority: %d\n", m.priority);
    if (!m.dependencies.empty()) {
        std::printf("  depends on:");
        for (const auto &d : m.dependencies) std::printf(" %s", d.c_str());
        std::printf("\n");
    }
}

// Sets 640x480x32: through the script function when the module has it,
// otherwise through the mode record and device2D's mode set.
bool set_mode(Demo &d) {
    // A mode set before the engine's first frame does not run the other
    // modules' update hooks, so they would keep the start-up depth: let the
    // first frame pass at the start-up mode.
    d.host.frame();
    if (d.has("mode_set(I,I,I)")) return d.call("graphics", "mode_set(I,I,I)", {640, 480, 32}) != KVZ_FAIL;
    if (!d.d2d->mode || !d.d2d->VID_SetGFXMode) return false;
    d.d2d->mode->width = 640;
    d.d2d->mode->height = 480;
    d.d2d->mode->bpp = 32;
    return d.d2d->VID_SetGFXMode() != 0;
}

int run_graphics(kvz::Host &host, const std::string &png_path, int frames) {
    Demo d(host);
    d.d2d = (__KVZDevice2D__ *)host.runtime()->device2D;
    d.out_base = png_path.size() > 4 && png_path.compare(png_path.size() - 4, 4, ".png") == 0
                     ? png_path.substr(0, png_path.size() - 4)
                     : png_path;
    if (!d.d2d) {
        std::printf("graphics: no device2D table\n");
        return 1;
    }
    if (!set_mode(d) || !d.d2d->screen) {
        std::printf("graphics: cannot set 640x480x32\n");
        return 1;
    }
    std::printf("graphics: mode %dx%dx%d\n", d.d2d->mode->width, d.d2d->mode->height, d.d2d->mode->bpp);

    // Every scene sets itself up and adds its per-frame work; a missing
    // module or function leaves its scene out.
    scene_sprites(d);
    scene_text(d);
    scene_graphics(d);
    scene_scroll(d);
    scene_mode7(d);
    scene_tween(d);
    scene_sound(d);
    scene_input(d);
    scene_pathfind(d);
    std::printf("flic: skipped (it plays into 8-bit modes only)\n");

    for (d.frame = 0; d.frame < frames; d.frame++) {
        for (auto &f : d.each_frame) f(d.frame);
        host.frame();
    }

    __KVZPalette2D__ *pal = nullptr;
    if (d.d2d->get_palette) d.d2d->get_palette(&pal);
    if (!write_png(png_path, d.d2d->screen, pal)) {
        std::printf("graphics: cannot write %s\n", png_path.c_str());
        return 1;
    }
    std::printf("graphics: last frame written to %s\n", png_path.c_str());

    scene_filters(d);
    scene_blends(d);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // lines show up in order with the modules' messages
    std::string png_path = argc > 1 ? argv[1] : "demo.png";
    int frames = argc > 2 ? std::atoi(argv[2]) : 30;  // frames before the picture is taken
    if (frames < 1) frames = 30;

    kvz::Host host;
    host.load_all();
    if (host.modules().empty()) {
        std::fprintf(stderr, "no module found in %s\n", kvz::Host::module_dir().c_str());
        return 1;
    }
    std::printf("modules loaded from %s:\n", kvz::Host::module_dir().c_str());
    for (const auto &m : host.modules()) print_module(*m);

    watch_output();
    std::string tap = start_sound_tap(png_path);
    host.init();
    int rc = 0;
    if (host.module("graphics2D"))
        rc = run_graphics(host, png_path, frames);
    else {
        std::printf("graphics: module not present, no picture\n");
        host.frames(3);
    }
    host.shutdown();
    finish_sound_tap(tap);
    for (const auto &f : host.fatals) std::printf("fatal: %s\n", f.text.c_str());
    return rc != 0 ? rc : (host.fatals.empty() ? 0 : 1);
}
