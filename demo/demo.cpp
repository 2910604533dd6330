/*
 * Calls script functions through the host and builds the graphs and processes that scenes show. A
 * scene can paint a graph with make_graph, hand the returned code to spawn, and use call for
 * everything scripted. Paint callbacks can take their colours from rgb, which follows the video
 * mode.
 */
#include "demo.h"

#include <cstdio>

int Demo::call(const char *scene, const std::string &sig, const std::vector<kvz::Arg> &args) {
    // host.errors keeps earlier reports, so this count limits the loop below to those added by
    // this call.
    size_t errors_before = host.errors.size();
    last = host.call(sig, args);
    if (!last.found) {
        std::printf("%s: %s is not registered\n", scene, sig.c_str());
        return KVZ_FAIL;
    }
    if (last.ended) {
        std::printf("%s: %s ended the program\n", scene, sig.c_str());
        return KVZ_FAIL;
    }
    for (size_t k = errors_before; k < host.errors.size(); k++) {
        const kvz::ErrorReport &e = host.errors[k];
        std::printf("%s: %s reported error %d (%s, argument %d)\n", scene, sig.c_str(), e.code, e.name.c_str(),
                    e.argument);
    }
    if (last.is_fail()) std::printf("%s: %s refused\n", scene, sig.c_str());
    return last.i;
}

uint32_t Demo::rgb(int r, int g, int b) const {
    if (d2d && d2d->set_rgb) return d2d->set_rgb(r, g, b);
    // Without set_rgb the colour is packed as opaque ARGB: (255, 200, 0) gives 0xFFFFC800.
    return 0xFF000000u | ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b;
}

int Demo::make_graph(int w, int h, const std::function<uint32_t(int, int)> &paint) {
    if (!d2d->CreateGFXSurface || !d2d->GetMAPCode || !d2d->RecMAPCode || !d2d->mode) return 0;
    int bpp = d2d->mode->bpp;
    __KVZSurface2D__ *s = d2d->CreateGFXSurface(w, h, bpp, 1);
    if (!s) return 0;
    for (int y = 0; y < h; y++) {
        uint8_t *row = (uint8_t *)s->data + (size_t)y * s->pitch;
        for (int x = 0; x < w; x++) {
            uint32_t c = paint(x, y);
            // Nothing is converted here: narrower depths keep the low bits of c, so paint must
            // return pixels already in the mode's format.
            if (bpp == 32) ((uint32_t *)row)[x] = c;
            else if (bpp == 16) ((uint16_t *)row)[x] = (uint16_t)c;
            else row[x] = (uint8_t)c;
        }
    }
    int code = d2d->GetMAPCode(0);
    // The surface is still this function's to delete if no code is free or registration fails.
    if (!code || !d2d->RecMAPCode(0, code, s)) {
        d2d->DeleteGFXSurface(s);
        return 0;
    }
    return code;
}

__KVZSurface2D__ *Demo::surface(int file, int graph) const {
    if (!d2d->GetMAP) return nullptr;
    __KVZMap2D__ *m = d2d->GetMAP(file, graph);
    return m ? m->surface : nullptr;
}

__KVZProcess__ *Demo::spawn(int graph, int x, int y, int z) {
    __KVZProcess__ *p = host.spawn(2);
    p->file = 0;
    p->graph = graph;
    p->x = x;
    p->y = y;
    p->z = z;
    return p;
}
