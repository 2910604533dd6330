// The tween, sound, input and pathfinding modules at work.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "demo.h"

namespace {

// A missing module and a name the module does not list give the same fallback, so callers pass the
// value they can go on with.
int constant(const Demo &d, const char *module, const char *name, int fallback) {
    const kvz::ModuleInfo *m = d.host.module(module);
    if (m)
        for (const auto &c : m->int_constants)
            if (c.first == name) return c.second;
    return fallback;
}

bool ok(int v) { return v != KVZ_FAIL; }

// A mono 16-bit PCM WAV file holding a sine tone.
bool write_sine_wav(const std::string &path, int rate, int ms, double hz) {
    // The product comes first, so that short tones keep their precision: 22050 * 300 / 1000 gives
    // 6615 samples, where dividing ms first would give 0.
    int samples = rate * ms / 1000;
    std::vector<uint8_t> b;
    // Shifting the bytes out low end first gives the little-endian order WAV needs, whatever the
    // machine's own order is.
    auto u32 = [&](uint32_t v) { for (int k = 0; k < 4; k++) b.push_back((uint8_t)(v >> (8 * k))); };
    auto u16 = [&](uint16_t v) { b.push_back((uint8_t)v); b.push_back((uint8_t)(v >> 8)); };
    // Copies exactly four characters and no terminator, which is why the "fmt " tag carries a
    // trailing space.
    auto tag = [&](const char *t) { b.insert(b.end(), t, t + 4); };
    // The RIFF size leaves out its own tag and size field: 36 header bytes plus 2 per sample, so
    // 6615 samples give 13266 in a file of 13274 bytes.
    tag("RIFF"); u32(36 + samples * 2); tag("WAVE");
    tag("fmt "); u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    tag("data"); u32(samples * 2);
    for (int i = 0; i < samples; i++) {
        // The ramp lasts a hundredth of a second at either end. At 22050 Hz that is 220.5 samples,
        // so sample 0 is silent and sample 110 has about half the volume.
        double fade = std::min(1.0, std::min(i, samples - i) / (rate * 0.01));  // no clicks at the ends
        // The peak of 12000 fits 16 signed bits, and the second cast keeps the bit pattern, so -1
        // is stored as FF FF.
        u16((uint16_t)(int16_t)std::lround(12000 * fade * std::sin(6.283185307 * hz * i / rate)));
    }
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool good = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // fclose stands first so that the file is closed even after a short write; it can also fail
    // itself, when buffered bytes cannot be flushed.
    return std::fclose(f) == 0 && good;
}

}  // namespace

// A box moved across the screen by a tween on its x local, with a text
// following that local.
void scene_tween(Demo &d) {
    const char *scene = "tween";
    if (!d.has_module("tween") || !d.has("tween_new(IP,I,I,I,I,I,I,I)")) {
        std::printf("%s: module not present, nothing moved\n", scene);
        return;
    }
    int box = d.make_graph(24, 24, [&](int x, int y) {
        bool edge = x < 2 || y < 2 || x > 21 || y > 21;
        return edge ? d.rgb(255, 255, 255) : d.rgb(200, 40, 200);
    });
    if (!box) return;
    __KVZProcess__ *p = d.spawn(box, 30, 250, -40);
    // This is the address of the local, not its value: the tween is given it as its target and the
    // text as its source, so both use the same int.
    int32_t *x = (int32_t *)d.host.local(p, "x");
    int quad = constant(d, "tween", "tween_type_quad", 1), inout = constant(d, "tween", "tween_ease_inout", 3);
    // target, start, end, duration (ms), type, easing, autoplay, loop
    int t = d.call(scene, "tween_new(IP,I,I,I,I,I,I,I)", {x, 30, 310, 600, quad, inout, 1, 0});
    // Without a tween the box stays on the screen where it was spawned, and no frame hooks are
    // added.
    if (!ok(t)) return;
    if (d.has("write(I,I,I,I,IP)")) {
        d.call(scene, "write(I,I,I,I,S)", {0, 10, 226, 0, "tween on x:"});
        d.call(scene, "write(I,I,I,I,IP)", {0, 100, 226, 0, x});
    }
    // Both hooks below run after this function has returned, so they share ownership of the list.
    // The process p is held as a plain pointer and has to outlive them.
    auto seen = std::make_shared<std::vector<int>>();
    d.each_frame.push_back([&d, p, seen](int f) {
        if (f % 6 == 0) seen->push_back(p->x);
        // A trail of the positions on the ground.
        if (d.d2d->draw_circle && d.d2d->ground && f % 3 == 0)
            d.d2d->draw_circle(d.d2d->ground, p->x, p->y + 16, 2, d.rgb(200, 40, 200), 1);
    });
    std::printf("%s: tween %08x moves a box from x 30 to 310 (quad in-out)\n", scene, (unsigned)t);
    d.each_frame.push_back([seen, p, scene](int f) {
        // 29 is no multiple of 6, so the hook above adds no sample in the frame that prints, and
        // the order of the two hooks does not matter.
        if (f == 29) {
            std::printf("%s: x seen every 6 frames:", scene);
            for (int v : *seen) std::printf(" %d", v);
            std::printf(", now %d\n", p->x);
        }
    });
}

// A generated sine tone, loaded and played.
void scene_sound(Demo &d) {
    const char *scene = "sound";
    if (!d.has_module("sound") || !d.has("sound_load(S)") || !d.has("sound_play(I)")) {
        std::printf("%s: module not present, no sound\n", scene);
        return;
    }
    std::string file = d.path("_tone.wav");
    if (!write_sine_wav(file, 22050, 300, 440.0)) {
        std::printf("%s: cannot write %s\n", scene, file.c_str());
        return;
    }
    int id = d.call(scene, "sound_load(S)", {file});
    if (!ok(id) || id < 0) {  // ids count from 0

        std::printf("%s: sound_load(%s) gave %d\n", scene, file.c_str(), id);
        return;
    }
    int channel = d.call(scene, "sound_play(I)", {id});
    // -1 in the report marks a value for which the module has no function.
    int ms = d.has("sound_get_lengthms(I)") ? d.call(scene, "sound_get_lengthms(I)", {id}) : -1;
    int hz = d.has("sound_get_frequency(I)") ? d.call(scene, "sound_get_frequency(I)", {id}) : -1;
    std::printf("%s: loaded %s as sound %d (%d ms, %d Hz), playing on channel %d\n", scene, file.c_str(), id, ms, hz,
                channel);
    // The tone plays out (in real time, up to two seconds) before the demo
    // goes on, so that the tap holds all of it.
    if (ok(channel) && channel >= 0 && d.has("soundchannel_is_playing(I)"))
        for (int i = 0; i < 200 && d.call(scene, "soundchannel_is_playing(I)", {channel}) == 1; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Returns the path that finish_sound_tap later needs. The ending is cut only from a longer name:
// "shot.png" gives "shot_sound.raw", while a bare ".png" is kept whole.
std::string start_sound_tap(const std::string &png_path) {
    std::string base = png_path.size() > 4 && png_path.compare(png_path.size() - 4, 4, ".png") == 0
                           ? png_path.substr(0, png_path.size() - 4)
                           : png_path;
    std::string path = base + "_sound.raw";
    // A file left by an earlier run would otherwise pass for this run's mix in finish_sound_tap,
    // which takes a missing file to mean that nothing was played.
    std::remove(path.c_str());
#ifdef _WIN32
    _putenv_s("KVZ_FMODEX_TAP", path.c_str());
#else
    setenv("KVZ_FMODEX_TAP", path.c_str(), 1);
#endif
    return path;
}

void finish_sound_tap(const std::string &path) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) {
        std::printf("sound: no mix was played\n");
        return;
    }
    // One element holds both channels of a frame, so comparing it with 0 tests left and right for
    // silence at once.
    std::vector<uint32_t> frames;  // 16-bit stereo
    uint32_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 4, 4096, f)) > 0) frames.insert(frames.end(), buf, buf + n);
    std::fclose(f);
    // The range from first up to, but not including, last is what stays. A mix of pure silence
    // ends with first equal to last, and the file is left empty.
    size_t first = 0, last = frames.size();
    while (first < last && frames[first] == 0) first++;
    while (last > first && frames[last - 1] == 0) last--;
    // Opening for writing empties the file, so this has to wait until all frames are in memory.
    f = std::fopen(path.c_str(), "wb");
    if (f && last > first) std::fwrite(frames.data() + first, 4, last - first, f);
    if (f) std::fclose(f);
    std::printf("sound: %zu frames of mix written to %s\n", last - first, path.c_str());
}

// The mouse: followed by a process on a real display, read once otherwise.
void scene_input(Demo &d) {
    const char *scene = "input";
    // The pointers are kept rather than the values, since the frame hook below reads the current
    // position through them each time.
    int32_t *mx = d.has_module("input") ? (int32_t *)d.host.global("mouse.x") : nullptr;
    int32_t *my = d.has_module("input") ? (int32_t *)d.host.global("mouse.y") : nullptr;
    if (!mx || !my) {
        std::printf("%s: module not present, no mouse\n", scene);
        return;
    }
    const char *display = std::getenv("DISPLAY");
    const char *driver = std::getenv("SDL_VIDEODRIVER");
    // An empty DISPLAY counts as none, and SDL's "dummy" driver counts as headless even when a
    // display is set.
    bool real = display && *display && !(driver && std::strcmp(driver, "dummy") == 0);
    if (!real) {
        std::printf("%s: headless; mouse at (%d, %d)\n", scene, *mx, *my);
        return;
    }
    int cross = d.make_graph(15, 15, [&](int x, int y) {
        return (x == 7 || y == 7) ? d.rgb(255, 255, 0) : 0u;
    });
    if (!cross) return;
    __KVZProcess__ *p = d.spawn(cross, *mx, *my, -100);
    d.each_frame.push_back([p, mx, my](int) { p->x = *mx; p->y = *my; });
    std::printf("%s: a cross follows the mouse, now at (%d, %d)\n", scene, *mx, *my);
}

// A path found round two walls of a small occupancy graph, drawn into a
// bigger graph shown on the screen.
void scene_pathfind(Demo &d) {
    const char *scene = "pathfind2D";
    const char *sig = "path_find(I,I,I,I,I,I,I,I,VP,I)";
    if (!d.has_module("pathfind2D") || !d.has(sig)) {
        std::printf("%s: module not present, no path\n", scene);
        return;
    }
    const int cw = 35, ch = 10, cell = 8;
    // The left wall is open only in rows 8 and 9 and the right one only in rows 0 and 1, so a path
    // has to go down, then up, passing the short bar in row 5 between them.
    auto wall = [](int x, int y) { return (x == 11 && y < 8) || (x == 23 && y > 1) || (x >= 15 && x <= 19 && y == 5); };
    int map = d.make_graph(cw, ch, [&](int x, int y) { return wall(x, y) ? d.rgb(255, 255, 255) : 0u; });
    int view = d.make_graph(cw * cell, ch * cell, [&](int x, int y) {
        // Integer division takes a view pixel to its map cell: pixel (90, 20) lies in cell (11,
        // 2), which is wall.
        if (wall(x / cell, y / cell)) return d.rgb(150, 150, 160);
        return ((x / cell + y / cell) & 1) ? d.rgb(20, 30, 30) : d.rgb(28, 40, 40);
    });
    __KVZSurface2D__ *vs = view ? d.surface(0, view) : nullptr;
    if (!map || !vs) return;
    // Room for 128 points, each an x followed by its y.
    int32_t points[2 * 128] = {0};
    // The buffer's size is passed in the host's units: its 1024 bytes are 256 units of 4. Falling
    // back to 1 avoids a division by zero.
    int unit = d.host.size_unit > 0 ? d.host.size_unit : 1;
    int mode = constant(d, "pathfind2D", "pf_accurate", 1);
    // Start and target are in view pixels, not cells: (4, 4) is in the first cell and (276, 76) in
    // the last, (34, 9).
    int sx = 4, sy = 4, tx = cw * cell - 4, ty = ch * cell - 4;
    int n = d.call(scene, sig, {mode, 0, map, cell, sx, sy, tx, ty, (void *)points, (int)(sizeof(points) / unit)});
    if (!ok(n) || n <= 0) {
        std::printf("%s: no path (result %d)\n", scene, n);
        return;
    }
    uint32_t line = d.rgb(255, 230, 0), dot = d.rgb(255, 60, 60);
    // Starting the pen at the start point joins it to the first way point even if the list leaves
    // the start out.
    int px = sx, py = sy;
    for (int k = 0; k < n; k++) {
        int x = points[2 * k], y = points[2 * k + 1];
        if (d.has("map_put_line(I,I,I,I,I,I,I)")) d.call(scene, "map_put_line(I,I,I,I,I,I,I)", {0, view, px, py, x, y, line});
        else if (d.d2d->draw_line) d.d2d->draw_line(vs, px, py, x, y, line);
        px = x, py = y;
    }
    // A second pass, so that no later line segment is drawn over a dot.
    for (int k = 0; k < n; k++)
        if (d.d2d->draw_circle) d.d2d->draw_circle(vs, points[2 * k], points[2 * k + 1], 2, dot, 1);
    // Half the view's size is added because x and y place the middle of the graph: (490, 426) puts
    // its corner at (350, 386).
    d.spawn(view, 350 + cw * cell / 2, 386 + ch * cell / 2, -5);
    std::printf("%s: %d way points from (%d, %d) to (%d, %d), last (%d, %d)\n", scene, n, sx, sy, tx, ty,
                points[2 * n - 2], points[2 * n - 1]);
}
