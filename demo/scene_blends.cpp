// Every blend mode side by side: one sprite drawn over a gradient in each
// mode the graphics module registers (its fx_* constants), labelled, in a
// picture of its own.  The sprites go into a graph with map_xxput, so the
// picture shows exactly what the blitter writes.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "demo.h"
#include "png_out.h"

namespace {

const char *const kScene = "blends";

// The fx_* constants in registration order.
std::vector<std::pair<std::string, int>> blend_modes(const Demo &d) {
    std::vector<std::pair<std::string, int>> modes;
    const kvz::ModuleInfo *m = d.host.module("graphics2D");
    if (!m) return modes;
    for (const auto &c : m->int_constants)
        if (c.first.compare(0, 3, "fx_") == 0) modes.push_back(c);
    return modes;
}

// Within each cell: hue from left to right, dark to light from top to
// bottom, so that every mode is seen over every colour; a dark band
// under the label.
uint32_t gradient(const Demo &d, int x, int y, int w, int h) {
    if (y >= h - 20) return d.rgb(24, 24, 24);  // under the label
    h -= 20;
    const int seg = x * 6 * 256 / w, f = seg & 255;
    int r = 0, g = 0, b = 0;
    switch (seg >> 8) {
    case 0: r = 255, g = f; break;
    case 1: r = 255 - f, g = 255; break;
    case 2: g = 255, b = f; break;
    case 3: g = 255 - f, b = 255; break;
    case 4: r = f, b = 255; break;
    default: r = 255, b = 255 - f; break;
    }
    const int k = 64 + 191 * y / h;
    return d.rgb(r * k / 255, g * k / 255, b * k / 255);
}

// A keyed sprite: a disc of four colour quarters with a white rim.
uint32_t sprite(const Demo &d, int x, int y, int w) {
    const int dx = 2 * x - w + 1, dy = 2 * y - w + 1, r2 = dx * dx + dy * dy, rad = w * w;
    if (r2 > rad) return 0;
    if (r2 > rad * 81 / 100) return d.rgb(255, 255, 255);
    const bool left = dx < 0, top = dy < 0;
    if (top && left) return d.rgb(255, 40, 40);
    if (top) return d.rgb(40, 255, 40);
    if (left) return d.rgb(40, 40, 255);
    return d.rgb(128, 128, 128);
}

}  // namespace

void scene_blends(Demo &d) {
    const auto modes = blend_modes(d);
    if (modes.empty() || !d.has("map_xxput(I,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I)")) {
        std::printf("%s: no blend modes to show\n", kScene);
        return;
    }
    const int cols = 7, cw = 640 / cols, ch = 80;
    const int rows = ((int)modes.size() + cols - 1) / cols;
    const int w = cw * cols, h = ch * rows;
    const int canvas = d.make_graph(w, h, [&](int x, int y) { return gradient(d, x % cw, y % ch, cw, ch); });
    const int spr = d.make_graph(48, 48, [&](int x, int y) { return sprite(d, x, y, 48); });
    if (!canvas || !spr) {
        std::printf("%s: cannot make the graphs\n", kScene);
        return;
    }
    const bool labels = d.has("write_in_map(I,V,I)") && d.has("map_put(I,I,I,I,I)");
    int drawn = 0;
    std::string refused;
    for (size_t i = 0; i < modes.size(); i++) {
        const int cx = (int)(i % cols) * cw + cw / 2, cy = (int)(i / cols) * ch + 30;
        // The tint mode takes its colour and strength from fxcolor and
        // fxintensity; the others ignore them.
        const int r = d.call(kScene, "map_xxput(I,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I)",
                             {0, canvas, spr, cx, cy, 0, 100, 100, 0, 0, 0, 0, 255, modes[i].second,
                              (int)d.rgb(255, 200, 0), 160});
        if (r == 1) drawn++;
        else refused += (refused.empty() ? "" : ", ") + modes[i].first;
        if (labels) {
            const std::string name = modes[i].first.substr(3);
            const int text = d.call(kScene, "write_in_map(I,V,I)", {0, name, 4});
            if (text > 0 && text != KVZ_FAIL) {
                d.call(kScene, "map_put(I,I,I,I,I)", {0, canvas, text, cx, cy + 40});
                if (d.has("map_unload(I)")) d.call(kScene, "map_unload(I)", {text});
            }
        }
    }
    const std::string file = d.path("_blends.png");
    __KVZPalette2D__ *pal = nullptr;
    if (d.d2d->get_palette) d.d2d->get_palette(&pal);
    if (!write_png(file, d.surface(0, canvas), pal)) {
        std::printf("%s: cannot write %s\n", kScene, file.c_str());
        return;
    }
    std::printf("%s: %d of %zu blend modes drawn over a gradient, written to %s\n", kScene, drawn, modes.size(),
                file.c_str());
    if (!refused.empty()) std::printf("%s: drew nothing in %s\n", kScene, refused.c_str());
}
