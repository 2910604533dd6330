// The demo: loads every module library found in the module folder through
// the stand-in host, prints what each one registered, then shows the
// modules at work: a 640x480 32-bit screen with processes drawing graphs
// made at start-up, written to a PNG file after a fixed number of frames.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// A 32-bit graph registered in library 0; returns its code or 0.
int make_graph(__KVZDevice2D__ *d2d, int w, int h, uint32_t (*paint)(int x, int y, int w, int h)) {
    if (!d2d->CreateGFXSurface || !d2d->GetMAPCode || !d2d->RecMAPCode) return 0;
    __KVZSurface2D__ *s = d2d->CreateGFXSurface(w, h, 32, 1);
    if (!s) return 0;
    uint32_t *px = (uint32_t *)s->data;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) px[y * w + x] = paint(x, y, w, h);
    int code = d2d->GetMAPCode(0);
    if (!code || !d2d->RecMAPCode(0, code, s)) {
        d2d->DeleteGFXSurface(s);
        return 0;
    }
    return code;
}

uint32_t paint_ball(int x, int y, int w, int h) {
    double dx = x - w / 2.0 + 0.5, dy = y - h / 2.0 + 0.5, r = w / 2.0;
    double d = std::sqrt(dx * dx + dy * dy);
    if (d > r) return 0;  // the colour key: transparent
    unsigned shade = (unsigned)(255 - 160 * d / r);
    return 0xFF000000u | (shade << 16) | ((shade / 3) << 8) | 40u;
}

uint32_t paint_box(int x, int y, int w, int h) {
    bool edge = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
    return edge ? 0xFFFFFFFFu : (0xFF000000u | ((x * 255 / w) << 8) | (y * 255 / h));
}

uint32_t paint_backdrop(int x, int y, int w, int h) {
    bool check = ((x / 32) + (y / 32)) & 1;
    return 0xFF000000u | (check ? 0x203050u : 0x304060u);
}

// Sets 640x480x32: through the script function when the module has it,
// otherwise through the mode record and device2D's mode set.
bool set_mode(kvz::Host &host, __KVZDevice2D__ *d2d) {
    if (host.find_function("mode_set(I,I,I)", 3)) {
        kvz::Result r = host.call("mode_set(I,I,I)", {640, 480, 32});
        return r.found && !r.ended;
    }
    if (!d2d->mode || !d2d->VID_SetGFXMode) return false;
    d2d->mode->width = 640;
    d2d->mode->height = 480;
    d2d->mode->bpp = 32;
    return d2d->VID_SetGFXMode() != 0;
}

int run_graphics(kvz::Host &host, const std::string &png_path, int frames) {
    auto *d2d = (__KVZDevice2D__ *)host.runtime()->device2D;
    if (!d2d) {
        std::printf("graphics: no device2D table\n");
        return 1;
    }
    if (!set_mode(host, d2d) || !d2d->screen) {
        std::printf("graphics: cannot set 640x480x32\n");
        return 1;
    }
    std::printf("graphics: mode %dx%dx%d\n", d2d->mode->width, d2d->mode->height, d2d->mode->bpp);

    int tile = make_graph(d2d, 64, 64, paint_backdrop);
    int ball = make_graph(d2d, 48, 48, paint_ball);
    int box = make_graph(d2d, 64, 40, paint_box);
    if (!tile || !ball || !box) {
        std::printf("graphics: cannot make the graphs\n");
        return 1;
    }

    // The background: a tile repeated over the whole ground surface, which
    // every frame restores before drawing the processes.
    if (d2d->BlitTile && d2d->ground) {
        __KVZBlit2D__ b{};
        b.src = d2d->GetMAP(0, tile)->surface;
        b.dst = d2d->ground;
        b.alpha = 255;
        d2d->BlitTile(&b);
    }

    // Sprites: plain, rotated, scaled, translucent, mirrored.
    struct Sprite { __KVZProcess__ *p; int x0, y0, vx, vy, spin; };
    std::vector<Sprite> sprites;
    for (int i = 0; i < 8; i++) {
        __KVZProcess__ *p = host.spawn(2);
        p->file = 0;
        p->graph = (i & 1) ? box : ball;
        p->z = -i;
        p->size = 100 + 25 * (i % 4);          // 100 %, 125 %, 150 %, 175 %
        p->alpha = (i % 3 == 2) ? 128 : 255;    // every third one translucent
        p->flags = (i == 5) ? 1 : 0;            // one mirrored
        sprites.push_back({p, 60 + i * 70, 80 + (i % 3) * 120, 2 + i % 3, 1 + i % 2, (i & 1) ? 3000 : 0});
    }

    for (int f = 0; f < frames; f++) {
        for (auto &s : sprites) {
            s.p->x = s.x0 + s.vx * f;
            s.p->y = s.y0 + s.vy * f;
            s.p->angle = s.spin * f;
        }
        host.frame();
    }

    __KVZPalette2D__ *pal = nullptr;
    if (d2d->get_palette) d2d->get_palette(&pal);
    if (!write_png(png_path, d2d->screen, pal)) {
        std::printf("graphics: cannot write %s\n", png_path.c_str());
        return 1;
    }
    std::printf("graphics: last frame written to %s\n", png_path.c_str());
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    std::string png_path = argc > 1 ? argv[1] : "demo.png";
    int frames = 30;

    kvz::Host host;
    host.load_all();
    if (host.modules().empty()) {
        std::fprintf(stderr, "no module found in %s\n", kvz::Host::module_dir().c_str());
        return 1;
    }
    std::printf("modules loaded from %s:\n", kvz::Host::module_dir().c_str());
    for (const auto &m : host.modules()) print_module(*m);

    host.init();
    int rc = 0;
    if (host.module("graphics2D"))
        rc = run_graphics(host, png_path, frames);
    else
        host.frames(3);
    host.shutdown();
    for (const auto &f : host.fatals) std::printf("fatal: %s\n", f.text.c_str());
    return rc != 0 ? rc : (host.fatals.empty() ? 0 : 1);
}
