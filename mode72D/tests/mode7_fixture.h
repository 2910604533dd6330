// Test fixture of the mode 7 module: the graphics and mode 7 modules in the
// stand-in host, helpers for graphs, views and the camera, and a plain
// per-pixel model of the projection, the floor and the fog written from
// their formulas, against which the module's fast paths are checked.
#ifndef KVZ_MODE7_FIXTURE_H
#define KVZ_MODE7_FIXTURE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kvz_graphics.h"
#include "kvz_host.h"
#include "surface_pixels.h"

namespace m7ref {

// One element of m7[10] as the script sees it.
struct Fields {
    // Eleven 4-byte integers and one float make 48 bytes. m7() lays this struct over the module's
    // own memory, so the order and sizes must match the global exactly: fogdensity sits at byte
    // 44.
    int32_t camera, height, distance, horizon, focus, z, color, flags, visible, fog, fogcolor;
    float fogdensity;
};

// Truncates toward zero. A value that does not fit, or a NaN, gives INT32_MIN, because the plain
// cast would be undefined there. The test is written as a negated range so that NaN, which fails
// every comparison, takes that branch too.
inline int32_t trunc_i(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
    return (int32_t)v;
}

// sine and cosine in 8.24 over 4096 steps of a turn.
struct Trig {
    // One entry more than a turn has steps, because eye() lets the angle 360000 stand and that
    // maps to index 4096.
    int32_t sin[4097], cos[4097];
    Trig() {
        for (int k = 0; k <= 4096; k++) sin[k] = cos[k] = 0;
        for (int i = 0; i < 1024; i++) {
            // The step 1131 / 737280 is about 0.0015340 radians, close to a 4096th of a turn.
            float x = ((float)i * 1131.0f) / 737280.0f;
            int32_t v = (int32_t)(std::sin((double)x) * 256.0 * 65536.0);
            // Only one quarter is computed. The other quarters and the cosine are mirrored from
            // the same v, so opposite directions have exactly opposite values.
            sin[i] = sin[2048 - i] = v;
            sin[2048 + i] = sin[4096 - i] = -v;
            cos[1024 - i] = v;
            cos[1024 + i] = -v;
            cos[3072 - i] = -v;
            cos[3072 + i] = v;
        }
        // The mirroring never reaches sin[1024], sin[3072], cos[0], cos[2048] and cos[4096], so
        // the axis values are written by hand. 16777216 is 1.0 in 8.24.
        sin[0] = sin[2048] = sin[4096] = 0;
        sin[1024] = 16777216;
        sin[3072] = -16777216;
        cos[0] = cos[4096] = 16777216;
        cos[1024] = cos[3072] = 0;
        cos[2048] = -16777216;
    }
};
inline const Trig &trig() {
    static Trig t;
    return t;
}

struct Eye {
    // A is the wrapped angle in thousandths of a degree, a its index into the tables, Ex and Ey
    // the eye on the floor in 16.16, and theta the angle in radians.
    int32_t A, a, Ex, Ey;
    float theta;
};

// The eye stands distance floor pixels behind the camera, against its facing. Floor y grows
// downward, so the sine is added to Y. A camera at 0, 0 with angle 0 and distance 64 has its eye
// at x -64, y 0.
inline Eye eye(int32_t x, int32_t y, int32_t resolution, int32_t angle, int32_t distance) {
    Eye e;
    int32_t A = angle;
    while (A > 360000) A -= 360000;
    while (A < 0) A += 360000;
    e.A = A;
    e.theta = (float)A / 57295.78f;
    // With A at most 360000 the product is at most 1474560000, which still fits in 32 bits.
    e.a = (A * 4096) / 360000;
    // The eye's place uses float sine and cosine, while floor_point() takes its steps from the
    // integer tables. Swapping one for the other would change the low bits of the results.
    float s = sinf(e.theta), c = cosf(e.theta);
    int32_t D = distance * 65536;
    // A position with a resolution keeps only 8 fractional bits: x 5 at resolution 3 gives 1280 /
    // 3 = 426, then 109056, about 1.664.
    int32_t X = resolution < 1 ? x * 65536 : ((x * 256) / resolution) * 256;
    int32_t Y = resolution < 1 ? y * 65536 : ((y * 256) / resolution) * 256;
    e.Ex = X - trunc_i(c * (float)D);
    e.Ey = Y + trunc_i(s * (float)D);
    return e;
}

// Where pixel i of line j of a view shows the floor, in 16.16; false when
// the line is on the wrong side of the horizon.
inline bool floor_point(const Eye &e, const Fields &m, int width, int j, int i, int32_t &U, int32_t &V) {
    // A quarter of the height in 16.16.
    int32_t H14 = m.height * 16384;
    // On line horizon - 1 this is 0. The test below refuses that line for both floor and ceiling,
    // which also keeps the division by d away from zero.
    int32_t d = m.horizon - j - 1;
    // Height 0 passes this test for lines above the horizon, so callers must rule it out
    // themselves.
    bool shows = (H14 > 0 && d < 0) || (H14 <= 0 && d > 0);
    if (!shows) return false;
    int32_t k = -H14 / d;
    int32_t Sk = (int32_t)(((int64_t)k * trig().sin[e.a]) >> 24);
    int32_t Ck = (int32_t)(((int64_t)k * trig().cos[e.a]) >> 24);
    int32_t f16 = ((m.focus * width) / 320) * 65536;
    int32_t HW = -((width >> 1) * 65536);
    auto fm = [](int32_t p, int32_t q) { return (int32_t)(((int64_t)p * q) >> 16); };
    // U0 and V0 belong to the left edge of the line: forward by the focus, then half a width to
    // the left. Pixel i is i equal steps from there.
    int32_t U0 = e.Ex + fm(Ck, f16) + fm(HW, Sk);
    int32_t V0 = e.Ey + fm(HW, Ck) - fm(Sk, f16);
    // Unsigned arithmetic lets far points wrap around, where signed overflow would be undefined.
    U = (int32_t)((uint32_t)U0 + (uint32_t)i * (uint32_t)Sk);
    V = (int32_t)((uint32_t)V0 + (uint32_t)i * (uint32_t)Ck);
    return true;
}

// Depth and lateral offset of a point given in sixteenths of a floor pixel.
inline bool position(const Eye &e, int32_t px, int32_t py, int32_t &depth, int32_t &lateral) {
    // Dividing 16.16 by 4096 gives sixteenths. dy is turned round so that the angle runs
    // counterclockwise like theta.
    int32_t dx = px - e.Ex / 4096, dy = e.Ey / 4096 - py;
    if (dx == 0 && dy == 0) return false;
    // The limit is 2800 floor pixels, measured as the sum of both axes and not as a straight
    // distance. Exactly 44800 is still accepted.
    if (std::llabs(dx) + std::llabs(dy) > 44800) return false;
    int32_t dist = (int32_t)std::sqrt((double)dx * dx + (double)dy * dy);
    float alpha = (float)std::atan2((double)dy, (double)dx);
    // A point to the right of the view direction gets a positive delta and so a positive lateral
    // offset.
    double delta = (double)(e.theta - alpha);
    depth = trunc_i(dist * std::cos(delta));
    lateral = trunc_i(std::sin(delta) * dist);
    return true;
}

struct Screen {
    // P is the scale in thousandths: 1000 is full size, 390 is 39 %.
    int32_t sx, sy, P;
};
// Depth must not be 0, so callers check it against 32 first. Default fields, width 320 and depth
// 2624 give F 4096 and T 32 + 17 = 49, hence sy 49 / 4 = 12. The order of the integer divisions
// matters to the last unit.
inline Screen project(const Fields &m, int vx, int vy, int vw, int32_t depth, int32_t lateral, int32_t e) {
    int32_t F = (vw * m.focus) / 20;
    int32_t HD = m.height - e;
    int32_t T = HD - (HD * (depth - F)) / depth;
    Screen s;
    s.sy = vy + m.horizon + T / 4;
    s.sx = (lateral * F) / (depth * 16) + (vw >> 1) + vx;
    // The scale is the screen distance between the point and one 1000 units away from it in
    // height. In the same example (1032 + 578) / 4 - 12 = 390.
    s.P = ((HD + 1000) - ((depth - F) * (HD + 1000)) / depth) / 4 - T / 4;
    return s;
}

// Fog intensity of a curve at distance s from the horizon with band L.
inline int fog_intensity(int curve, int s, int L) {
    // A band of no length means no fog, and the curves below divide by L.
    if (L == 0) return 0;
    float x = (float)s / (float)L, u = x - 1.0f;
    auto c01 = [](float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; };
    auto c255 = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
    switch (curve) {
    case 1: {
        // With L 128 and s 64 this is 255 - 127 = 128. Like the other curves it starts at 255 on
        // the horizon and falls to 0 at the end of the band.
        int v = 255 - (s * 255) / L;
        return v < 0 ? 0 : v;
    }
    case 2: {
        float y = c01(x);
        return 255 - (int)((y * -255.0f) * (y - 2.0f));
    }
    case 3: return c255((int)((u * u * u + 1.0f) * -255.0f + 255.0f));
    case 4: {
        float w = u < -1 ? -1.0f : u > 0 ? 0.0f : u;
        return (int)((w * w * w * w - 1.0f) * 255.0f + 255.0f);
    }
    case 5: return c255((int)((u * u * u * u * u + 1.0f) * -255.0f + 255.0f));
    case 6: return (int)(std::sin((double)(c01(x) * 1.5707964f)) * -255.0 + 255.0);
    case 7:
        if (s >= L) return 0;
        return (int)((1.0 - std::pow(2.0, (double)(x * -10.0f))) * -255.2550048828125 + 255.0);
    case 8:
        // Beyond the band the circle would rise again, and past twice its length the root would be
        // of a negative number.
        if (s >= L) return 0;
        return (int)(std::sqrt((double)(1.0f - u * u)) * -255.0 + 255.0);
    }
    return 0;
}

// A pixel fogged channel by channel toward the fog colour.
inline uint32_t fog_pixel(uint32_t v, uint32_t fc, int I, int bpp) {
    // Intensity 0 keeps the channel and 255 gives the fog colour exactly. Between them the
    // division truncates toward the original: 200 toward 100 at 128 moves by -50 to 150.
    auto mix = [I](int c, int f) { return c + (I * (f - c)) / 255; };
    if (bpp == 16) {
        int b = mix(v & 31, fc & 31), g = mix((v >> 5) & 63, (fc >> 5) & 63), r = mix((v >> 11) & 31, (fc >> 11) & 31);
        return (uint32_t)(b + g * 32 + r * 2048);
    }
    int b = mix(v & 255, fc & 255), g = mix((v >> 8) & 255, (fc >> 8) & 255), r = mix((v >> 16) & 255, (fc >> 16) & 255);
    // The top byte of a 32-bit pixel is dropped and comes out as 0.
    return (uint32_t)(b + g * 256 + r * 65536);
}

struct Graph {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    // Does no range check; the caller keeps x and y inside the graph.
    uint32_t at(int x, int y) const { return px[(size_t)y * w + x]; }
};

// The whole floor of one view drawn pixel by pixel into dst (a copy of the
// destination of width dw and depth bpp).  fog_on: fog applies at this depth.
inline void draw_floor(std::vector<uint32_t> &dst, int dw, int bpp, const Fields &m, const Eye &e, int vx, int vy,
                       int vw, int vh, const Graph &floor, const Graph *outer, bool fog_on) {
    if (m.height == 0) return;
    int fog = m.fog < 0 ? 0 : m.fog > 8 ? 8 : m.fog;
    if (!fog_on || bpp == 8) fog = 0;
    float density = m.fogdensity < 0 ? 0.0f : m.fogdensity > 1 ? 1.0f : m.fogdensity;
    int32_t F = (vw * m.focus) / 20;
    // The screen offset, in quarter lines, of a floor point at depth 32, the same term as T in
    // project(). The fog band is a share of the lines it spans: the defaults at width 320 give
    // 4096, then 257 lines, and density 0.5 makes L 128.
    int32_t T0 = m.height - ((32 - F) * m.height) / 32;
    int lines = std::abs(T0 / 4) / 4 + 1;
    int L = (int)((float)lines * density);
    uint32_t mask = bpp == 8 ? 0xFF : bpp == 16 ? 0xFFFF : 0xFFFFFFFF;
    for (int j = 0; j < vh; j++) {
        int I = fog ? fog_intensity(fog, std::abs(m.horizon - j), L) : 0;
        for (int i = 0; i < vw; i++) {
            int32_t U, V;
            // Whether the floor shows depends on the line alone, so the first refusal ends the
            // whole line.
            if (!floor_point(e, m, vw, j, i, U, V)) break;
            int32_t tu = U >> 16, tv = V >> 16;
            bool inside = U >= 0 && tu <= floor.w - 1 && V >= 0 && tv <= floor.h - 1;
            uint32_t value;
            bool skip;
            if (inside) {
                value = floor.at(tu, tv);
                skip = value == 0;
            } else if (outer) {
                // The outer graph repeats without end. The mask works only for sides that are
                // powers of two, and it wraps negative coordinates too: -1 & 7 is 7.
                value = outer->at(tu & (outer->w - 1), tv & (outer->h - 1));
                skip = value == 0;
            } else {
                value = (uint32_t)m.color & mask;
                // In 16 bits with fog only the low half of the colour decides. A colour of 0x10000
                // is then skipped, while without fog it is drawn as 0.
                skip = (bpp == 16 && fog) ? (m.color & 0xFFFF) == 0 : m.color == 0;
            }
            // With flag 8 zero pixels are written as well, and they take the fog like any other.
            if (!(m.flags & 8) && skip) continue;
            if (fog) value = fog_pixel(value, (uint32_t)m.fogcolor, I, bpp);
            dst[(size_t)(vy + j) * dw + vx + i] = value;
        }
    }
}

}  // namespace m7ref

class Mode7Test : public ::testing::Test {
  protected:
    kvz::Host h;
    __KVZDevice2D__ *d = nullptr;
    // The fixed seed makes each run draw the same graphs and cameras.
    std::mt19937 rng{12345};

    // Loads the graphics module and the mode 7 module (the library, unless
    // a test program registers the module's objects by hand).
    virtual void load_mode7() { ASSERT_TRUE(h.load("mode72D")) << h.last_error(); }

    void SetUp() override {
        ASSERT_TRUE(h.load("graphics2D")) << h.last_error();
        load_mode7();
        h.init();
        ASSERT_TRUE(h.fatals.empty());
        d = (__KVZDevice2D__ *)h.runtime()->device2D;
        ASSERT_NE(d, nullptr);
        h.frame();
    }

    void set_mode(int bpp, int w = 64, int hh = 48) {
        kvz::Result r = h.call("mode_set(I,I,I)", {w, hh, bpp});
        ASSERT_TRUE(r.found);
        ASSERT_EQ(d->mode->bpp, bpp);
    }

    // Gives a reference into the module's live memory, so a write takes effect on the next call. n
    // must be 0 to 9.
    m7ref::Fields &m7(int n) { return ((m7ref::Fields *)h.global("m7.camera"))[n]; }

    int call_i(const std::string &sig, const std::vector<kvz::Arg> &args = {}) {
        kvz::Result r = h.call(sig, args);
        EXPECT_TRUE(r.found) << sig;
        return r.i;
    }
    void expect_error(int code, const char *name, int arg, int32_t value) {
        ASSERT_FALSE(h.errors.empty());
        const kvz::ErrorReport &e = h.errors.back();
        EXPECT_EQ(e.code, code);
        EXPECT_EQ(e.name, name);
        EXPECT_EQ(e.is_text, 0);
        EXPECT_EQ(e.argument, arg);
        EXPECT_EQ(e.value, value);
    }

    // A graph of library 0 at the current depth, filled from g (or random).
    int new_graph(int w, int hh, m7ref::Graph *g = nullptr, int zero_percent = 20) {
        int bpp = d->mode->bpp;
        __KVZSurface2D__ *s = d->CreateGFXSurface(w, hh, bpp, 1);
        EXPECT_NE(s, nullptr);
        m7ref::Graph local;
        m7ref::Graph &gr = g ? *g : local;
        gr.w = w, gr.h = hh;
        gr.px.resize((size_t)w * hh);
        for (auto &p : gr.px) {
            p = (int)(rng() % 100) < zero_percent ? 0 : random_pixel(bpp);
            // A random pixel can itself be 0, so a graph asked for without holes gets 1 there
            // instead.
            if (p == 0 && zero_percent == 0) p = 1;
        }
        for (int k = 0; k < w * hh; k++) set_px(s, k, gr.px[k]);
        int code = d->GetMAPCode(0);
        EXPECT_EQ(d->RecMAPCode(0, code, s), 1);
        return code;
    }
    uint32_t random_pixel(int bpp) {
        uint32_t v = rng();
        return bpp == 8 ? v & 0xFF : bpp == 16 ? v & 0xFFFF : v;
    }
    static void set_px(__KVZSurface2D__ *s, int k, uint32_t v) { kvz::put_pixel(s, k % s->width, k / s->width, v); }
    static uint32_t get_px(const __KVZSurface2D__ *s, int k) { return kvz::get_pixel(s, k % s->width, k / s->width); }
    // Row by row without padding, the layout draw_floor() expects of its destination.
    std::vector<uint32_t> pixels(const __KVZSurface2D__ *s) {
        std::vector<uint32_t> v((size_t)s->width * s->height);
        for (size_t k = 0; k < v.size(); k++) v[k] = get_px(s, (int)k);
        return v;
    }
    void fill_random(__KVZSurface2D__ *s) {
        for (int k = 0; k < s->width * s->height; k++) set_px(s, k, random_pixel(s->bpp));
    }

    __KVZProcess__ *camera(int x, int y, int angle = 0) {
        __KVZProcess__ *c = h.spawn();
        c->x = x, c->y = y, c->angle = angle;
        return c;
    }
    __KVZProcess__ *plane_process(int x, int y, int graph, int cnumber = 0) {
        __KVZProcess__ *p = h.spawn();
        // ctype 2 puts the process on the plane. A cnumber of 0 shows it in every view; otherwise
        // bit n stands for view n.
        p->ctype = 2;
        p->cnumber = cnumber;
        p->x = x, p->y = y, p->graph = graph;
        return p;
    }
    // The script function takes the file second. Here it comes last so that it can default to
    // library 0. Region -1 means the whole screen, and a successful start returns n.
    int start(int n, int graph, int graph2 = 0, int region = -1, int horizon = 0, int file = 0) {
        return call_i("mode7_start(I,I,I,I,I,I)", {n, file, graph, graph2, region, horizon});
    }
    // The view's blit, as the graphics frame would call it.
    int blit_view(int n) {
        __KVZBlit2D__ b;
        memset(&b, 0, sizeof b);
        b.id = n;
        return d->mode7System->BlitMode7(&b);
    }
    bool alive(__KVZProcess__ *p) { return h.process_table()->IsProcess((int32_t)(intptr_t)p) != 0; }
};

#endif
