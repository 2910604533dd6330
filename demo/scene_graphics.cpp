// The graphics module at work: sprites on a tiled ground, draw objects, a
// collision between two processes, a graph drawn at run time, and the MAP
// and PNG round trips of that graph.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "demo.h"

namespace {

const char *const kScene = "graphics";

uint32_t ball_pixel(const Demo &d, int x, int y, int w, int r, int g, int b) {
    double dx = x - w / 2.0 + 0.5, dy = y - w / 2.0 + 0.5, rad = w / 2.0;
    double dist = std::sqrt(dx * dx + dy * dy);
    if (dist > rad) return 0;  // the colour key: transparent
    double k = 1.0 - 0.65 * dist / rad;
    return d.rgb((int)(r * k), (int)(g * k), (int)(b * k));
}

int make_ball(Demo &d, int w, int r, int g, int b) {
    return d.make_graph(w, w, [&](int x, int y) { return ball_pixel(d, x, y, w, r, g, b); });
}

int make_box(Demo &d, int w, int h) {
    return d.make_graph(w, h, [&](int x, int y) {
        bool edge = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
        return edge ? d.rgb(255, 255, 255) : d.rgb(0, x * 255 / w, y * 255 / h);
    });
}

// Text through the text module when it is there.
void label(Demo &d, int x, int y, const std::string &text, int align = 0) {
    if (d.has("write(I,I,I,I,S)")) d.call(kScene, "write(I,I,I,I,S)", {0, x, y, align, text});
}

// A graph drawn with the drawing script functions: a target of rings, a
// cross of lines and a sine wave of single pixels.  Falls back on the
// device2D primitives for the ones not registered.
int draw_runtime_graph(Demo &d, std::string *how) {
    const int w = 72, h = 72;
    int g = d.call(kScene, "map_new(I,I)", {w, h});
    if (g == KVZ_FAIL || g <= 0) return 0;
    __KVZSurface2D__ *s = d.surface(0, g);
    if (!s) return 0;
    bool scripted = true;
    uint32_t back = d.rgb(20, 20, 40);
    if (d.has("map_clear(I,I,I)")) d.call(kScene, "map_clear(I,I,I)", {0, g, back});
    else if (d.d2d->BlitFill) d.d2d->BlitFill(s, back, 0), scripted = false;
    const uint32_t ring[3] = {d.rgb(255, 80, 80), d.rgb(255, 255, 255), d.rgb(255, 80, 80)};
    for (int k = 0; k < 3; k++) {
        int r = 34 - k * 10;
        if (d.has("map_put_circle(I,I,I,I,I,I,I)"))
            d.call(kScene, "map_put_circle(I,I,I,I,I,I,I)", {0, g, w / 2, h / 2, r, ring[k], 1});
        else if (d.d2d->draw_circle) d.d2d->draw_circle(s, w / 2, h / 2, r, ring[k], 1), scripted = false;
    }
    uint32_t line = d.rgb(80, 255, 80);
    for (int k = 0; k < 2; k++) {
        int x0 = k ? w - 1 : 0, x1 = k ? 0 : w - 1;
        if (d.has("map_put_line(I,I,I,I,I,I,I)"))
            d.call(kScene, "map_put_line(I,I,I,I,I,I,I)", {0, g, x0, 0, x1, h - 1, line});
        else if (d.d2d->draw_line) d.d2d->draw_line(s, x0, 0, x1, h - 1, line), scripted = false;
    }
    uint32_t dot = d.rgb(255, 255, 0);
    for (int x = 0; x < w; x++) {
        int y = h / 2 + (int)std::lround(20 * std::sin(x * 6.2831853 / w));
        if (d.has("map_put_pixel(I,I,I,I,I)"))
            d.call(kScene, "map_put_pixel(I,I,I,I,I)", {0, g, x, y, dot});
        else if (d.d2d->draw_pixel) d.d2d->draw_pixel(s, x, y, dot, 0), scripted = false;
    }
    *how = scripted ? "drawing functions" : "device2D primitives";
    return g;
}

}  // namespace

// The existing sprites: plain, rotated, scaled, translucent, mirrored, on a
// tiled ground, moving over the left half of the screen.
void scene_sprites(Demo &d) {
    int tile = d.make_graph(64, 64, [&](int x, int y) {
        return ((x / 32) + (y / 32)) & 1 ? d.rgb(0x20, 0x30, 0x50) : d.rgb(0x30, 0x40, 0x60);
    });
    int ball = make_ball(d, 40, 255, 90, 40);
    int box = make_box(d, 48, 30);
    if (!tile || !ball || !box) {
        std::printf("sprites: cannot make the graphs\n");
        return;
    }
    // The background: the tile repeated over the ground, which every frame
    // restores before drawing the processes.
    bool tiled = false;
    if (d.has("ground_put_tile(I,I,I,I)")) {
        tiled = d.call("sprites", "ground_put_tile(I,I,I,I)", {0, tile, 0, 0}) == 1;
    }
    if (!tiled && d.d2d->BlitTile && d.d2d->ground) {
        __KVZBlit2D__ b{};
        b.src = d.surface(0, tile);
        b.dst = d.d2d->ground;
        b.alpha = 255;
        tiled = d.d2d->BlitTile(&b) != 0;
    }
    struct Sprite { __KVZProcess__ *p; int x0, y0, vx, vy, spin; };
    auto sprites = std::make_shared<std::vector<Sprite>>();
    for (int i = 0; i < 6; i++) {
        __KVZProcess__ *p = d.spawn((i & 1) ? box : ball, 0, 0, -i);
        p->size = 100 + 25 * (i % 4);          // 100 %, 125 %, 150 %, 175 %
        p->alpha = (i % 3 == 2) ? 128 : 255;    // every third one translucent
        p->flags = (i == 5) ? 1 : 0;            // one mirrored
        sprites->push_back({p, 40 + i * 45, 70 + (i % 3) * 50, 1 + i % 2, 1 + i % 2, (i & 1) ? 3000 : 0});
    }
    d.each_frame.push_back([sprites](int f) {
        for (auto &s : *sprites) {
            s.p->x = s.x0 + s.vx * f;
            s.p->y = s.y0 + s.vy * f;
            s.p->angle = s.spin * f;
        }
    });
    std::printf("sprites: %zu processes on a %s ground\n", sprites->size(), tiled ? "tiled" : "plain");
}

void scene_graphics(Demo &d) {
    std::vector<std::string> done;

    // Draw objects: a frame round the left panel, a translucent ellipse and
    // a line that turns every frame.
    if (d.has("draw_new(I,I,I,I,I,I,I,I)")) {
        int frame = d.call(kScene, "draw_new(I,I,I,I,I,I,I,I)", {2, d.rgb(255, 220, 0), 255, 0, 4, 26, 338, 468});
        int ellipse = d.call(kScene, "draw_new(I,I,I,I,I,I,I,I)", {5, d.rgb(0, 200, 255), 96, 0, 200, 300, 320, 360});
        int line = d.call(kScene, "draw_new(I,I,I,I,I,I,I,I)", {1, d.rgb(255, 255, 255), 255, 0, 260, 330, 330, 330});
        if (frame > 0 && ellipse > 0 && line > 0 && frame != KVZ_FAIL && line != KVZ_FAIL) {
            done.push_back("draw objects");
            if (d.has("draw_move(I,I,I,I,I)"))
                d.each_frame.push_back([&d, line](int f) {
                    double a = f * 0.12;
                    int cx = 260, cy = 330;
                    d.call(kScene, "draw_move(I,I,I,I,I)",
                           {line, cx - (int)(35 * std::cos(a)), cy - (int)(25 * std::sin(a)),
                            cx + (int)(35 * std::cos(a)), cy + (int)(25 * std::sin(a))});
                });
        }
    }

    // A collision: two balls that overlap, the first one asking.
    int red = make_ball(d, 36, 255, 40, 40), green = make_ball(d, 36, 40, 255, 40);
    if (red && green && d.has("collision(I)")) {
        __KVZProcess__ *a = d.spawn(red, 50, 300, -20);
        __KVZProcess__ *b = d.spawn(green, 76, 316, -21);
        d.host.frame();  // let the graphics module see both processes once
        d.host.set_caller(a);
        int hit = d.call(kScene, "collision(I)", {d.id(b)});
        d.host.set_caller(nullptr);
        bool ok = hit == d.id(b);
        std::printf("%s: collision(I) of the red ball with the green one: %s (result %d, green id %d)\n", kScene,
                    ok ? "hit" : "no hit", hit, d.id(b));
        label(d, 30, 340, ok ? "collision: hit" : "collision: none");
        if (ok) done.push_back("collision");
    }

    // A graph drawn at run time, shown as a process.
    std::string how;
    int drawn = d.has("map_new(I,I)") ? draw_runtime_graph(d, &how) : 0;
    if (drawn) {
        d.spawn(drawn, 60, 420, -30);
        label(d, 60, 458, "map_new", 1);
        done.push_back("run-time graph (" + how + ")");
    }

    // MAP round trip: save the drawn graph, load it back, show the copy.
    if (drawn && d.has("map_save(I,I,S)") && d.has("map_load(S)")) {
        std::string file = d.path("_drawn.map");
        int saved = d.call(kScene, "map_save(I,I,S)", {0, drawn, file});
        int loaded = saved == 1 ? d.call(kScene, "map_load(S)", {file}) : 0;
        if (loaded > 0 && loaded != KVZ_FAIL) {
            d.spawn(loaded, 150, 420, -30);
            label(d, 150, 458, "map_load", 1);
            done.push_back("MAP round trip (" + file + ")");
        } else {
            std::printf("%s: MAP round trip failed (save %d, load %d)\n", kScene, saved, loaded);
        }
    }

    // PNG round trip through the image functions, rotated on the way.
    if (drawn && d.has("image_save(I,I,S,I)") && d.has("image_load(S)")) {
        std::string file = d.path("_drawn.png");
        int saved = d.call(kScene, "image_save(I,I,S,I)", {0, drawn, file, 5});
        int loaded = saved == 1 ? d.call(kScene, "image_load(S)", {file}) : 0;
        if (loaded > 0 && loaded != KVZ_FAIL) {
            __KVZProcess__ *p = d.spawn(loaded, 240, 420, -30);
            p->angle = 30000;
            label(d, 240, 458, "image_load", 1);
            done.push_back("PNG round trip (" + file + ")");
        } else {
            std::printf("%s: PNG round trip failed (save %d, load %d)\n", kScene, saved, loaded);
        }
    }

    std::string list;
    for (const auto &s : done) list += (list.empty() ? "" : ", ") + s;
    std::printf("%s: %s\n", kScene, list.empty() ? "no graphics script function to show" : list.c_str());
}
