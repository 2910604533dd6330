// Drawing the floor of a view: the scanline renderers per depth, outer
// graph and fog, the eight fog curves and the fog blend tables.
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "mode7.h"
#include "kvz_cpu.h"
#include "kvz_isa.h"

// The renderers are compiled once for each instruction set (kvz_isa.h); the
// rest of this file once, in the SSE2 compile.
#if !defined(KVZ_ISA_AVX2)
int fogscanline = 0, fogscanlines = 0;
float fog_density = 0.5f;
int fog_horizon = 0;
int8_t *FOG16_table[256];
int16_t *FOG32_table[256];
bool fog16_ready = false, fog32_ready = false;
#endif

namespace kvz_mode7_floor {
// What the renderers read of the view being drawn, gathered by draw_mode7.
struct DrawParams {
    const __KVZMode7View__ *view;
    int32_t horizon, focus, color, flags, fog, fogcolor;
};
extern DrawParams cur;
#if !defined(KVZ_ISA_AVX2)
DrawParams cur;
#endif
}  // namespace kvz_mode7_floor

#if !defined(KVZ_ISA_AVX2)
// The floor renderer of the view being drawn, from the kernel set the
// processor probe chose (set_mode7_drawing_routines).
void (*draw_mode7_world)(int32_t Ex, int32_t H14, int32_t Ey, int32_t a) = nullptr;
#endif

namespace {

using kvz_mode7_floor::cur;

typedef void (*FloorRenderer)(int32_t Ex, int32_t H14, int32_t Ey, int32_t a);

int clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

#if !defined(KVZ_ISA_AVX2)
// ---- fog curves -----------------------------------------------------------

int fog_reach() { return trunc_int((float)fogscanlines * fog_density); }
int fog_distance() { return (int)std::llabs((int64_t)fog_horizon - fogscanline); }

float clampf(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

int get_fog_intensity_at_scanline_linear() {
    int L = fog_reach();
    if (L == 0) return 0;
    int64_t v = 255 - ((int64_t)fog_distance() * 255) / L;
    return v < 0 ? 0 : (int)v;
}

int get_fog_intensity_at_scanline_quad() {
    int L = fog_reach();
    if (L == 0) return 0;
    float x = clampf((float)fog_distance() / (float)L, 0.0f, 1.0f);
    return 255 - trunc_int((x * -255.0f) * (x - 2.0f));
}

int get_fog_intensity_at_scanline_cubic() {
    int L = fog_reach();
    if (L == 0) return 0;
    float u = (float)fog_distance() / (float)L - 1.0f;
    return clamp255(trunc_int(((u * u) * u + 1.0f) * -255.0f + 255.0f));
}

int get_fog_intensity_at_scanline_quart() {
    int L = fog_reach();
    if (L == 0) return 0;
    float u = clampf((float)fog_distance() / (float)L - 1.0f, -1.0f, 0.0f);
    return trunc_int(((((u * u) * u) * u) - 1.0f) * 255.0f + 255.0f);
}

int get_fog_intensity_at_scanline_quint() {
    int L = fog_reach();
    if (L == 0) return 0;
    float u = (float)fog_distance() / (float)L - 1.0f;
    return clamp255(trunc_int(((((u * u) * u) * u) * u + 1.0f) * -255.0f + 255.0f));
}

int get_fog_intensity_at_scanline_sine() {
    int L = fog_reach();
    if (L == 0) return 0;
    float x = clampf((float)fog_distance() / (float)L, 0.0f, 1.0f);
    float y = x * 1.5707964f;
    return trunc_int(std::sin((double)y) * -255.0 + 255.0);
}

int get_fog_intensity_at_scanline_exp() {
    int L = fog_reach();
    int s = fog_distance();
    if (L == 0 || s >= L) return 0;
    float x = (float)s / (float)L;
    double e = std::pow(2.0, (double)(x * -10.0f));
    return trunc_int((1.0 - e) * -255.2550048828125 + 255.0);
}

int get_fog_intensity_at_scanline_circ() {
    int L = fog_reach();
    int s = fog_distance();
    if (L == 0 || s >= L) return 0;
    float u = (float)s / (float)L - 1.0f;
    float w = 1.0f - u * u;
    return trunc_int(std::sqrt((double)w) * -255.0 + 255.0);
}

#endif  // !KVZ_ISA_AVX2

}  // namespace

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

#if !defined(KVZ_ISA_AVX2)
namespace kvz_mode7_isa {
namespace avx2 {
extern const FloorRenderer renderers[3][2][2];
}
}  // namespace kvz_mode7_isa

namespace {

template <typename T> int alloc_rows(T **rows, int entries, int span, bool &ready) {
    if (ready) return -1;
    for (int I = 0; I < 256; I++) {
        rows[I] = (T *)mode7_calloc(entries, sizeof(T));
        if (!rows[I]) {
            for (int k = 0; k < I; k++) free(rows[k]), rows[k] = nullptr;
            return I;
        }
        for (int m = 0; m < entries - 1; m++) rows[I][m] = (T)((I * (m - span)) / 255);
    }
    ready = true;
    return -1;
}

template <typename T> void free_rows(T **rows, bool &ready) {
    if (!ready) return;
    for (int I = 0; I < 256; I++) free(rows[I]), rows[I] = nullptr;
    ready = false;
}

}  // namespace

FogCurve get_fog_intensity_at_scanline[16] = {
    nullptr,
    get_fog_intensity_at_scanline_linear,
    get_fog_intensity_at_scanline_quad,
    get_fog_intensity_at_scanline_cubic,
    get_fog_intensity_at_scanline_quart,
    get_fog_intensity_at_scanline_quint,
    get_fog_intensity_at_scanline_sine,
    get_fog_intensity_at_scanline_exp,
    get_fog_intensity_at_scanline_circ,
};

int clamp_fog(int fog) { return fog < 0 ? 0 : fog > 8 ? 8 : fog; }
float clamp_fogdensity(float d) { return d < 0.0f ? 0.0f : d > 1.0f ? 1.0f : d; }

int build_fog_table(int depth) {
    if (depth == 16) return alloc_rows(FOG16_table, 128, 63, fog16_ready);
    return alloc_rows(FOG32_table, 512, 255, fog32_ready);
}

void free_fog_tables() {
    free_rows(FOG16_table, fog16_ready);
    free_rows(FOG32_table, fog32_ready);
}

// Fog needs the blend table of the video depth; while there is none (8 bits,
// or the table could not be made) the view is drawn without fog.
bool fog_available() {
    if (cur_bpp == 8) return false;
    return cur_bpp == 16 ? fog16_ready : fog32_ready;
}

void set_mode7_drawing_routines() {
    const __KVZMode7View__ &v = mode7_sys[mode7_num];
    int depth = cur_bpp == 8 ? 0 : cur_bpp == 16 ? 1 : 2;
    bool fog = clamp_fog(m7_fields(mode7_num)->fog) != 0 && fog_available();
    const FloorRenderer(&renderers)[3][2][2] =
        kvzcpu::avx2() ? kvz_mode7_isa::avx2::renderers : kvz_mode7_isa::sse2::renderers;
    draw_mode7_world = renderers[depth][v.pixels2 != nullptr][fog];
}

void draw_mode7() {
    const int n = mode7_num;
    const M7Fields &m = *m7_fields(n);
    __KVZMode7View__ &v = mode7_sys[n];
    CameraEye eye;
    if (!kvzre->processTable->IsProcess(m.camera)) return;
    cur.view = &v;
    cur.horizon = m.horizon;
    cur.focus = m.focus;
    cur.color = m.color;
    cur.flags = m.flags;
    cur.fogcolor = m.fogcolor;
    cur.fog = clamp_fog(m.fog);
    fog_density = clamp_fogdensity(m.fogdensity);
    fog_horizon = m.horizon;
    if (!camera_eye(n, true, eye)) return;
    const int32_t F = view_factor(v, m);
    const bool fog_on = cur.fog != 0 && fog_available();
    if (cur.fog != 0) {
        int32_t G = 32 - F;
        int32_t T0 = m.height - (G * m.height) / 32;
        fogscanlines = std::abs(v.y + T0 / 4 - v.box.y0) / 4 + 1;
    }
    if (!fog_on) cur.fog = 0;
    set_mode7_drawing_routines();
    if (m.height != 0) draw_mode7_world(eye.Ex, m.height * 16384, eye.Ey, eye.a);
    draw_mode7_sprites(eye.Ex, eye.Ey, eye.theta);
}

#endif  // !KVZ_ISA_AVX2
