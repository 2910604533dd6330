// Shared state of the demo scenes: the host, the graphics table, the
// per-frame work each scene adds, and small helpers that call script
// functions and report what went wrong.
#ifndef KVZ_DEMO_DEMO_H
#define KVZ_DEMO_DEMO_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kvz_graphics.h"
#include "kvz_host.h"

struct Demo {
    kvz::Host &host;
    __KVZDevice2D__ *d2d = nullptr;
    std::string out_base;   // output PNG path without ".png"; extra files add a suffix
    int frame = 0;          // the frame being prepared, counted by the run loop
    std::vector<std::function<void(int)>> each_frame;  // run before every host frame

    explicit Demo(kvz::Host &h) : host(h) {}

    bool has_module(const char *name) const { return host.module(name) != nullptr; }
    bool has(const std::string &sig) const { return host.find_function(sig, 0) != nullptr; }

    // Calls a script function by its full signature.  Returns the result
    // word, or KVZ_FAIL when the function is missing, ended the call or
    // refused (a report is printed with the scene name then).
    int call(const char *scene, const std::string &sig, const std::vector<kvz::Arg> &args = {});
    // The result of the last call() (for text results).
    kvz::Result last;

    // A colour of the video mode.
    uint32_t rgb(int r, int g, int b) const;
    // A graph of library 0 at the mode depth, painted by paint(x, y);
    // returns its code or 0.
    int make_graph(int w, int h, const std::function<uint32_t(int, int)> &paint);
    __KVZSurface2D__ *surface(int file, int graph) const;
    // A process drawing graph at (x, y).
    __KVZProcess__ *spawn(int graph, int x, int y, int z = 0);
    int32_t id(const __KVZProcess__ *p) const { return (int32_t)(intptr_t)p; }
    std::string path(const std::string &suffix) const { return out_base + suffix; }
};

// The scenes, in the order the demo sets them up.  Each prints one line.
void scene_sprites(Demo &d);
void scene_text(Demo &d);
void scene_graphics(Demo &d);
void scene_scroll(Demo &d);
void scene_mode7(Demo &d);
void scene_tween(Demo &d);
void scene_sound(Demo &d);
// The mix the sound output hands its device, copied to a file (the
// engine's tap, KVZ_FMODEX_TAP): started before the modules start, cut to
// the frames from the first sound to the last once they are shut down, so
// that a Linux and a Windows run give the same file.  Gives its path.
std::string start_sound_tap(const std::string &png_path);
void finish_sound_tap(const std::string &path);
void scene_input(Demo &d);
void scene_pathfind(Demo &d);
// Run after the main picture: the output filters, written to their own PNG.
void scene_filters(Demo &d);
// Called before the modules start, so that the filter scene can read the
// output the video back end presents.
void watch_output();
// Run last: every blend mode over a gradient, written to its own PNG.
void scene_blends(Demo &d);

#endif
