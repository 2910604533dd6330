// The floor renderers of a view: one scanline loop per depth, outer graph
// and fog, compiled once for each instruction set (include/kvz_isa.h).
// What they read and the fog curves and tables they use are built once,
// in mode7_draw.cpp.
#include <type_traits>

#include "mode7.h"
#include "kvz_isa.h"

using kvz_mode7_floor::cur;

namespace kvz_mode7_isa {
KVZ_ISA_BEGIN
namespace {

// ---- pixel formats ----------------------------------------------------------

// Fog of one value: each channel moves toward the fog colour's by the row
// entry of their difference.
struct Fog16 {
    typedef uint16_t Pixel;
    const int8_t *row;  // through entry 63
    int fb, fg, fr;
    void set(int32_t fogcolor, int I) {
        row = FOG16_table[I] + 63;
        fb = fogcolor & 31, fg = (fogcolor >> 5) & 63, fr = (fogcolor >> 11) & 31;
    }
    Pixel operator()(Pixel v) const {
        int b = v & 31, g = (v >> 5) & 63, r = v >> 11;
        b += row[fb - b], g += row[fg - g], r += row[fr - r];
        return (Pixel)(b + g * 32 + r * 2048);
    }
};

struct Fog32 {
    typedef uint32_t Pixel;
    const int16_t *row;  // through entry 255
    int fb, fg, fr;
    void set(int32_t fogcolor, int I) {
        row = FOG32_table[I] + 255;
        fb = fogcolor & 255, fg = (fogcolor >> 8) & 255, fr = (fogcolor >> 16) & 255;
    }
    Pixel operator()(Pixel v) const {
        int b = v & 255, g = (v >> 8) & 255, r = (v >> 16) & 255;
        b += row[fb - b], g += row[fg - g], r += row[fr - r];
        return (Pixel)(b + g * 256 + r * 65536);
    }
};

struct NoFog {
    void set(int32_t, int) {}
    template <typename P> P operator()(P v) const { return v; }
};

// Intensity 0 leaves every channel as it is; in 32 bits the fogged value
// still loses its top byte.
struct ClearFog {
    void set(int32_t, int) {}
    template <typename P> P operator()(P v) const { return sizeof(P) == 4 ? (P)(v & 0xFFFFFFu) : v; }
};

// ---- the scanline loop --------------------------------------------------------

// One line of pixels: the floor graph inside its bounds, the outer graph
// (Complex) or the plain colour outside; keyed copies leave 0 unwritten.
template <typename Pixel, bool Complex, bool Keyed, typename FogStep>
inline void draw_line(Pixel *dst, int width, int32_t U, int32_t V, int32_t Sk, int32_t Ck, const FogStep &fog,
                      Pixel outside, bool outside_skip) {
    const __KVZMode7View__ &v = *cur.view;
    const Pixel *p1 = (const Pixel *)v.pixels1;
    const uint32_t w1 = (uint32_t)v.width1, h1 = (uint32_t)v.height1;
    const Pixel *p2 = (const Pixel *)v.pixels2;
    const int32_t w2 = v.width2, mw = v.width2 - 1, mh = v.height2 - 1;
    for (int i = 0; i < width; i++) {
        const int32_t tu = U >> 16, tv = V >> 16;
        U += Sk, V += Ck;
        Pixel value;
        if ((uint32_t)tu < w1 && (uint32_t)tv < h1) {
            value = p1[tv * (int32_t)w1 + tu];
            if (Keyed && value == 0) continue;
        } else if (Complex) {
            value = p2[(tv & mh) * w2 + (tu & mw)];
            if (Keyed && value == 0) continue;
        } else {
            if (Keyed && outside_skip) continue;
            value = outside;
        }
        dst[i] = fog(value);
    }
}

// The keyed or unkeyed copy of the loop, chosen once per line.
template <typename Pixel, bool Complex, typename FogStep>
inline void line(bool keyed, Pixel *P, int width, const LineMap &l, const FogStep &fog, Pixel outside,
                 bool outside_skip) {
    if (keyed) draw_line<Pixel, Complex, true>(P, width, l.U0, l.V0, l.Sk, l.Ck, fog, outside, outside_skip);
    else draw_line<Pixel, Complex, false>(P, width, l.U0, l.V0, l.Sk, l.Ck, fog, outside, outside_skip);
}

template <typename Pixel, bool Complex, typename FogStep>
void draw_mode7_world_t(int32_t Ex, int32_t H14, int32_t Ey, int32_t a) {
    const __KVZMode7View__ &v = *cur.view;
    __KVZSurface2D__ *dst = v.destination;
    const int row = dst->width;
    Pixel *P = (Pixel *)dst->data + (ptrdiff_t)v.y * row + v.x;
    const bool keyed = !(cur.flags & 8);
    const Pixel outside = (Pixel)cur.color;
    // The 16-bit fog renderers test the colour at pixel width, the others
    // the whole value.
    const bool fog16 = sizeof(Pixel) == 2 && !std::is_same<FogStep, NoFog>::value;
    const bool outside_skip = fog16 ? (uint16_t)cur.color == 0 : cur.color == 0;
    CameraEye eye;
    eye.a = a, eye.Ex = Ex, eye.Ey = Ey;
    FogStep fog;
    for (int j = 0; j < v.height; j++, P += row) {
        LineMap l;
        if (!floor_line(eye, H14, cur.horizon, cur.focus, v.width, j, l)) continue;
        fogscanline = j;
        const int I = cur.fog ? clamp255(get_fog_intensity_at_scanline[cur.fog]()) : 0;
        if (I == 0 && !std::is_same<FogStep, NoFog>::value) {
            line<Pixel, Complex>(keyed, P, v.width, l, ClearFog(), outside, outside_skip);
        } else {
            fog.set(cur.fogcolor, I);
            line<Pixel, Complex>(keyed, P, v.width, l, fog, outside, outside_skip);
        }
    }
}

}  // namespace

// The renderers by depth (8, 16, 32), kind (simple, complex) and fog.
extern const FloorRenderer renderers[3][2][2];
const FloorRenderer renderers[3][2][2] = {
    {{draw_mode7_world_t<uint8_t, false, NoFog>, draw_mode7_world_t<uint8_t, false, NoFog>},
     {draw_mode7_world_t<uint8_t, true, NoFog>, draw_mode7_world_t<uint8_t, true, NoFog>}},
    {{draw_mode7_world_t<uint16_t, false, NoFog>, draw_mode7_world_t<uint16_t, false, Fog16>},
     {draw_mode7_world_t<uint16_t, true, NoFog>, draw_mode7_world_t<uint16_t, true, Fog16>}},
    {{draw_mode7_world_t<uint32_t, false, NoFog>, draw_mode7_world_t<uint32_t, false, Fog32>},
     {draw_mode7_world_t<uint32_t, true, NoFog>, draw_mode7_world_t<uint32_t, true, Fog32>}},
};

KVZ_ISA_END
}  // namespace kvz_mode7_isa
