// Internal declarations of the mode 7 module: perspective floor planes
// ("views") seen from a camera process, drawn through device2D.
#ifndef KVZ_MODE7_H
#define KVZ_MODE7_H

#include <cstddef>
#include <cstdint>

#include "kvz_api.h"
#include "kvz_module.h"
#include "kvz_device2d.h"
#include "kvz_graphics.h"

extern __KVZRuntime__ *kvzre;

using kvz::d2d;

#define MODE7_VIEWS 10
#define MODE7_CTYPE 2

// One view of the view table.
typedef struct __KVZMode7View__ {
    uint8_t used;
    int32_t file;
    int32_t graph1;
    int32_t graph2;
    int32_t x, y;
    int32_t width, height;
    __KVZRegion__ box;
    int32_t region;
    void *pixels1;
    void *pixels2;
    int32_t width1, height1;
    int32_t width2, height2;
    int32_t destination_file, destination_graph;
    __KVZSurface2D__ *destination;
} __KVZMode7View__;

// One element of the script global m7[10], 48 bytes.
struct M7Fields {
    int32_t camera, height, distance, horizon, focus, z, color, flags, visible, fog, fogcolor;
    float fogdensity;
};
static_assert(sizeof(M7Fields) == 48, "m7 element");

// An entry of the list of processes on the plane being drawn.
typedef struct __KVZMode7Object__ {
    __KVZProcess__ *process;
    int32_t depth;
    int32_t lateral;
    int32_t z;
} __KVZMode7Object__;

// Module state (mode7_module.cpp).
extern __KVZMode7View__ mode7_sys[MODE7_VIEWS];
extern __KVZMode7System__ mode7System;
extern int32_t sin_table[4097];
extern int32_t cos_table[4097];
extern int cur_bpp;
extern int mode7_num;
extern int m7_offset, local_height_offset, local_m7_angle_offset, local_m7_fog_offset;

// Allocation used for the fog tables and the object list; a test may put
// a failing one in its place.
extern void *(*mode7_calloc)(size_t count, size_t size);

M7Fields *m7_fields(int n);
inline int32_t &process_local(__KVZProcess__ *p, int offset) { return *(int32_t *)((uint8_t *)p + offset); }

void build_trig_tables();
void stop_mode7(int n);
void delete_mode7_processes();
void StopAllMode7();
// The surface the view draws into now (NULL when its graph is gone).
__KVZSurface2D__ *view_destination(__KVZMode7View__ &v);
// Recomputes x, y, width, height and box from the region and destination.
void compute_view_rect(__KVZMode7View__ &v);

// Camera and projection (mode7_view.cpp).
struct CameraEye {
    __KVZProcess__ *camera;
    int32_t A;       // angle normalised into 0..360000
    float theta;     // A in radians, single precision
    int32_t a;       // angle index 0..4096
    int32_t Ex, Ey;  // eye point, 16.16
};
// Takes the view's camera; false when it is not a live process.
bool camera_eye(int n, bool write_back, CameraEye &eye);
// The floor mapping of view line j: false when the line shows no plane.
struct LineMap {
    int32_t Sk, Ck, U0, V0;
};
bool floor_line(const CameraEye &eye, int32_t H14, int32_t horizon, int32_t focus, int32_t width, int j,
                LineMap &out);
// The position of a point (sixteenths of a floor pixel) in front of the eye.
bool view_position(const CameraEye &eye, int32_t px, int32_t py, int32_t &depth, int32_t &lateral);
struct Projection {
    int32_t sx, sy, P;
};
Projection project(const __KVZMode7View__ &v, const M7Fields &m, int32_t depth, int32_t lateral, int32_t e);
inline int32_t view_factor(const __KVZMode7View__ &v, const M7Fields &m) { return (v.width * m.focus) / 20; }

// Floor drawing and fog (mode7_draw.cpp).
// What the renderers read of the view being drawn, gathered by draw_mode7.
namespace kvz_mode7_floor {
struct DrawParams {
    const __KVZMode7View__ *view;
    int32_t horizon, focus, color, flags, fog, fogcolor;
};
extern DrawParams cur;
}  // namespace kvz_mode7_floor
// A floor renderer (mode7_floor.cpp: kvz_mode7_isa::<set>::renderers).
typedef void (*FloorRenderer)(int32_t Ex, int32_t H14, int32_t Ey, int32_t a);
// v held to 0 .. 255; internal to each unit, as the renderers of both
// kernel sets use it (include/kvz_isa.h).
static inline int clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
extern int fogscanline, fogscanlines;
extern float fog_density;   // clamped fogdensity of the view being drawn
extern int fog_horizon;     // horizon of the view being drawn
typedef int (*FogCurve)(void);
extern FogCurve get_fog_intensity_at_scanline[16];
extern int8_t *FOG16_table[256];
extern int16_t *FOG32_table[256];
extern bool fog16_ready, fog32_ready;
// Builds the blend table of a depth (16 or 32) when it is not there yet;
// -1 on success, else the row that could not be allocated.
int build_fog_table(int depth);
void free_fog_tables();
// True when the fog of the view being drawn has a blend table at cur_bpp.
bool fog_available();
void set_mode7_drawing_routines();
void draw_mode7();
int clamp_fog(int fog);
float clamp_fogdensity(float d);

// Processes on the plane (mode7_sprites.cpp).
extern __KVZMode7Object__ *M7ObjectsList;
extern int num_objects_list;
void SortMode7ObjectsList(int last);
void draw_mode7_sprites(int32_t Ex, int32_t Ey, float theta);
void free_mode7_objects();

extern "C" KVZ_EXPORT int KVZ_mod_mode72D_MainLibraryExports(__KVZRegistrar__ *registrar);

// Script functions.
int KVZ_mode7_start(void);
int KVZ_mode7_stop(void);
int KVZ_mode7_get_scalefactor(void);
int KVZ_mode7_set_destination(void);
int KVZ_mode7_to_screen(void);
int KVZ_screen_to_mode7(void);

// Float to int conversion truncating toward zero as the processor does:
// values out of range (and NaN) give 0x80000000 instead of undefined behaviour.
inline int32_t trunc_int(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
    return (int32_t)v;
}

#endif
