// Drawing a view's floor, built once: what the floor renderers read of
// the view being drawn, the eight fog curves and the fog blend tables, the
// choice of a renderer from the kernel set the processor runs and
// draw_mode7.  The renderers themselves are mode7_floor.cpp, compiled once
// for each instruction set (include/kvz_isa.h).
#include <cmath>
#include <cstdlib>

#include "mode7.h"
#include "kvz_isa_choice.h"

// draw_mode7 draws the view selected by mode7_num: it copies the view's script fields into shared
// state, picks a renderer, runs it over the floor and then draws the processes on the plane. The
// renderer calls back into the fog curves here, which take no arguments and read fogscanline,
// fogscanlines, fog_density and fog_horizon, so those must be set before a curve runs. A curve
// yields an intensity that falls from 255 at the horizon line to 0 at the fog's reach, and that
// intensity selects a row of the blend tables.
int fogscanline = 0, fogscanlines = 0;
float fog_density = 0.5f;
int fog_horizon = 0;
int8_t *FOG16_table[256];
int16_t *FOG32_table[256];
bool fog16_ready = false, fog32_ready = false;

kvz_mode7_floor::DrawParams kvz_mode7_floor::cur;

// The floor renderer of the view being drawn, from the kernel set the
// processor probe chose (set_mode7_drawing_routines).
void (*draw_mode7_world)(int32_t Ex, int32_t H14, int32_t Ey, int32_t a) = nullptr;

namespace {

using kvz_mode7_floor::cur;

// ---- fog curves -----------------------------------------------------------

int fog_reach() { return trunc_int((float)fogscanlines * fog_density); }
// The subtraction is done in 64 bits because the horizon comes from the script and could overflow
// an int.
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
    // An even power is positive on both sides of 0, so without the upper clamp the fog would
    // thicken again past the reach.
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
    // The factor slightly above 255 makes up for 2^-10 not being 0, so the curve still truncates
    // to 0 as s nears L.
    return trunc_int((1.0 - e) * -255.2550048828125 + 255.0);
}

int get_fog_intensity_at_scanline_circ() {
    int L = fog_reach();
    int s = fog_distance();
    // Past twice the reach w would be negative and have no real square root; returning early also
    // keeps the fog at 0 there.
    if (L == 0 || s >= L) return 0;
    float u = (float)s / (float)L - 1.0f;
    float w = 1.0f - u * u;
    return trunc_int(std::sqrt((double)w) * -255.0 + 255.0);
}

}  // namespace

// The renderers of each kernel set (mode7_floor.cpp).
namespace kvz_mode7_isa {
KVZ_ISA_BOTH(extern const FloorRenderer renderers[3][2][2];)
}  // namespace kvz_mode7_isa

namespace {

// Returns -1 on success or when the table already exists. On failure the earlier rows are released
// and ready stays false, so a later call starts afresh.
template <typename T> int alloc_rows(T **rows, int entries, int span, bool &ready) {
    if (ready) return -1;
    for (int I = 0; I < 256; I++) {
        rows[I] = (T *)mode7_calloc(entries, sizeof(T));
        if (!rows[I]) {
            for (int k = 0; k < I; k++) free(rows[k]), rows[k] = nullptr;
            return I;
        }
        // Entry m holds the step for a channel difference of m - span: row 128 with difference 20
        // gives 128 * 20 / 255 = 10. Row 255 gives the whole difference, row 0 none.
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

// Entry 0 is null, so callers test for fog before calling; clamp_fog keeps the index off the
// unfilled entries after 8.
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
    // Span 63 covers the 6-bit green channel, and the 5-bit channels share the same rows.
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
    const FloorRenderer(&renderers)[3][2][2] = KVZ_ISA_CHOSEN(kvz_mode7_isa, renderers);
    // A second graph selects the outer-graph renderer, its absence the plain-colour one.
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
        // For width 320, focus 256 and height 32, F is 4096, G is -4064 and T0 is 4096; with v.y
        // equal to box.y0 that makes 1024 / 4 + 1 = 257 scanlines.
        int32_t T0 = m.height - (G * m.height) / 32;
        fogscanlines = std::abs(v.y + T0 / 4 - v.box.y0) / 4 + 1;
    }
    // The renderers evaluate a curve whenever cur.fog is nonzero, so it is cleared when no blend
    // table can be used.
    if (!fog_on) cur.fog = 0;
    set_mode7_drawing_routines();
    // A height of 0 skips the floor, but the processes are still drawn, and always after the floor
    // so that they cover it.
    if (m.height != 0) draw_mode7_world(eye.Ex, m.height * 16384, eye.Ey, eye.a);
    draw_mode7_sprites(eye.Ex, eye.Ey, eye.theta);
}

