// The stand-in host with the graphics module loaded, for the benchmarks that
// time whole frames: dummy SDL drivers, the module initialised, a 32-bit
// mode of w x h set and its start-up fade run out.
#ifndef KVZ_BENCH_HOST_H
#define KVZ_BENCH_HOST_H

#include <stdio.h>
#include <stdlib.h>

#include <functional>
#include <memory>

#include "kvz_graphics.h"
#include "kvz_host.h"

namespace benchhost {

// `before_init` registers further modules linked into the program; a
// failure to load or to get a 32-bit mode ends the program.
inline std::unique_ptr<kvz::Host> graphics_host(const char *program, int w, int h,
                                                const std::function<void(kvz::Host &)> &before_init = {})
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto host = std::make_unique<kvz::Host>();
    if (!host->load("graphics2D")) {
        fprintf(stderr, "%s: %s\n", program, host->last_error().c_str());
        exit(1);
    }
    if (before_init) before_init(*host);
    host->init();
    host->frame();
    host->call("mode_set(I,I,I)", {w, h, 32});
    for (int k = 0; k < 200 && host->global_int("fading") != 0; ++k) host->frame();
    const __KVZDevice2D__ *d = (const __KVZDevice2D__ *)host->runtime()->device2D;
    if (!d || d->mode->bpp != 32) {
        fprintf(stderr, "%s: no 32-bit mode\n", program);
        exit(1);
    }
    return host;
}

}  // namespace benchhost

#endif
