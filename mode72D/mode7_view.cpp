// The camera's eye, the mapping between view lines and the floor, the
// projection of floor points, and the script functions that start, stop and
// redirect views and answer coordinate queries.
#include <cmath>
#include <cstdlib>

#include "mode7.h"

using kvz::push;
using kvz::refuse;

namespace {

// Maps between the screen and the floor in both directions. camera_eye derives the eye from the
// view's camera process; floor_line then takes a view line to the floor in 16.16 fixed point,
// while view_position and project take a floor point, in sixteenths of a unit, to depth and
// lateral distance and on to the screen. The script functions pop and check their arguments, then
// push a result. Starting or redirecting a view fills its entry in mode7_sys, which the queries
// read.
inline int32_t fixmul(int32_t p, int32_t q) { return (int32_t)(((int64_t)p * q) >> 16); }
inline int32_t mul24(int32_t p, int32_t q) { return (int32_t)(((int64_t)p * q) >> 24); }

bool has_surface(const __KVZMap2D__ *m) { return m && m->surface; }

bool file_ok(int file) { return file >= 0 && file < d2d()->GetMaxFPG(); }

bool region_ok(int region) {
    __KVZDevice2D__ *d = d2d();
    if (region == -1) return true;
    return region >= 0 && region < d->GetMaxREGION() && d->RegionExists(region);
}

}  // namespace

bool camera_eye(int n, bool write_back, CameraEye &eye) {
    const M7Fields &m = *m7_fields(n);
    // The camera field is an integer holding a process pointer, so the process table must confirm
    // it before the cast.
    if (!m.camera || !kvzre->processTable->IsProcess(m.camera)) return false;
    __KVZProcess__ *c = (__KVZProcess__ *)(intptr_t)m.camera;
    int32_t A = c->angle;
    while (A > 360000) A -= 360000;
    while (A < 0) A += 360000;
    if (write_back) c->angle = A;
    eye.camera = c;
    eye.A = A;
    eye.theta = (float)A / 57295.78f;
    // An angle of exactly 360000 is not folded to 0, so the index can reach 4096, which the tables
    // hold as a last entry. The product still fits 32 bits.
    eye.a = (A * 4096) / 360000;
    float s = sinf(eye.theta), co = cosf(eye.theta);
    int32_t D = m.distance * 65536;
    int32_t X, Y;
    if (c->resolution < 1) {
        X = c->x * 65536;
        Y = c->y * 65536;
    } else {
        // Multiplying before the division keeps a fraction: x 5 at resolution 2 gives 1280 / 2 *
        // 256 = 163840, which is 2.5.
        X = ((c->x * 256) / c->resolution) * 256;
        Y = ((c->y * 256) / c->resolution) * 256;
    }
    // The eye sits the given distance behind the camera process along its heading. Floor y grows
    // downward, hence the opposite sign for the sine.
    eye.Ex = X - trunc_int(co * (float)D);
    eye.Ey = Y + trunc_int(s * (float)D);
    return true;
}

bool floor_line(const CameraEye &eye, int32_t H14, int32_t horizon, int32_t focus, int32_t width, int j,
                LineMap &out) {
    int32_t d = horizon - j - 1;
    // With a positive height the plane is seen only below the horizon, where d is negative,
    // otherwise only above it. A d of 0 fails both tests, so the division below cannot be by zero.
    if (!((H14 > 0 && d < 0) || (H14 <= 0 && d > 0))) return false;
    int32_t k = -H14 / d;
    int32_t f16 = ((focus * width) / 320) * 65536;
    int32_t HW = -((width >> 1) * 65536);
    out.Sk = mul24(k, sin_table[eye.a]);
    out.Ck = mul24(k, cos_table[eye.a]);
    // The floor point of the leftmost pixel: forward by the focal length, then back by half the
    // width. Pixel i lies at U0 + i * Sk, V0 + i * Ck.
    out.U0 = eye.Ex + fixmul(out.Ck, f16) + fixmul(HW, out.Sk);
    out.V0 = eye.Ey + fixmul(HW, out.Ck) - fixmul(out.Sk, f16);
    return true;
}

bool view_position(const CameraEye &eye, int32_t px, int32_t py, int32_t &depth, int32_t &lateral) {
    int32_t dx = px - eye.Ex / 4096;
    int32_t dy = eye.Ey / 4096 - py;
    // The reach test in 64 bits, so that a far point cannot wrap into range.
    int64_t reach = std::llabs((int64_t)dx) + std::llabs((int64_t)dy);
    // On false the outputs are not written. The limit, 2800 floor units, also keeps dx * dx + dy *
    // dy at or below 2007040000, within 32 bits.
    if ((dx == 0 && dy == 0) || reach > 44800) return false;
    int32_t dist = (int32_t)std::sqrt((double)(dx * dx + dy * dy));
    float alpha = (float)std::atan2((double)dy, (double)dx);
    // With dy already flipped to point up, delta runs clockwise from the heading, so lateral is
    // positive to the right.
    double delta = (double)(eye.theta - alpha);
    depth = trunc_int(dist * std::cos(delta));
    lateral = trunc_int(std::sin(delta) * dist);
    return true;
}

Projection project(const __KVZMode7View__ &v, const M7Fields &m, int32_t depth, int32_t lateral, int32_t e) {
    int32_t F = view_factor(v, m);
    int32_t HD = m.height - e;
    // Depth must not be 0; the callers let through 32 and up. With F 4096, depth 1024 and HD 32, T
    // is 128, which puts the point 32 lines below the horizon.
    int32_t T = HD - (HD * (depth - F)) / depth;
    Projection p;
    p.sy = v.y + m.horizon + T / 4;
    p.sx = (lateral * F) / (depth * 16) + (v.width >> 1) + v.x;
    // The projected height of something 1000 units tall. The same numbers give 4128 / 4 - 32 =
    // 1000, full size.
    p.P = ((HD + 1000) - ((depth - F) * (HD + 1000)) / depth) / 4 - T / 4;
    return p;
}

// start_mode7(n, file, graph, graph2, region, horizon)
int KVZ_mode7_start(void) {
    static const char name[] = "MODE7_START";
    __KVZDevice2D__ *d = d2d();
    int32_t n, file, graph, graph2, region, horizon;
    kvz::pop_args(kvzre, n, file, graph, graph2, region, horizon);
    if (n < 0 || n >= MODE7_VIEWS) return refuse(131, name, 1, n);
    int32_t limit = file == 0 ? d->GetMaxMAP() : 1000;
    if (!file_ok(file)) return refuse(109, name, 2, file);
    if (graph < 0 || graph >= limit) return refuse(110, name, 3, graph);
    if (graph2 < 0 || graph2 >= limit) return refuse(110, name, 4, graph2);
    __KVZFpg2D__ *fpg = d->GetFPG(file);
    if (!fpg || !fpg->maps) return refuse(111, name, 2, file);
    if (!region_ok(region)) return refuse(108, name, 5, region);

    __KVZMap2D__ *m1 = d->GetMAP(file, graph), *m2 = d->GetMAP(file, graph2);
    int32_t g1, g2;
    if (has_surface(m1)) {
        g1 = graph;
        g2 = has_surface(m2) ? graph2 : 0;
    } else if (has_surface(m2)) {
        g1 = graph2;
        g2 = 0;
        // The pixels are read through m1 below, so it must follow the graph that became the floor.
        m1 = m2;
    } else {
        return refuse(132, name, 3, graph);
    }

    __KVZMode7View__ &v = mode7_sys[n];
    if (v.used) stop_mode7(n);
    v.file = file;
    v.region = region;
    v.graph1 = g1;
    v.graph2 = g2;
    compute_view_rect(v);
    // Cleared before the size check, so that a refused start keeps no pointer to an earlier graph.
    v.pixels1 = v.pixels2 = nullptr;
    if (v.width == 0 || v.height == 0) return refuse(146, name, 5, region);

    __KVZSurface2D__ *s1 = m1->surface;
    v.width1 = s1->width;
    v.height1 = s1->height;
    v.pixels1 = s1->data;
    v.width2 = 0;
    v.height2 = 0;
    if (g2) {
        __KVZSurface2D__ *s2 = m2->surface;
        // Yields 0 for a side that is no power of two up to 8192, such as 100; pixels2 then stays
        // null and the outer graph is ignored.
        auto pow2 = [](int32_t x) { return x >= 1 && x <= 8192 && (x & (x - 1)) == 0 ? x : 0; };
        v.width2 = pow2(s2->width);
        v.height2 = pow2(s2->height);
        if (v.width2 && v.height2) v.pixels2 = s2->data;
    }
    v.used = 1;
    mode7_num = n;
    set_mode7_drawing_routines();
    m7_fields(n)->horizon = horizon;
    return push(n);
}

// stop_mode7(n): n from 0 to 9, or -1 for every view.
int KVZ_mode7_stop(void) {
    const int32_t n = kvz::pop<int32_t>(kvzre);
    if (n < -1 || n >= MODE7_VIEWS) return refuse(131, "MODE7_STOP", 1, n);
    int first = n == -1 ? 0 : n, last = n == -1 ? MODE7_VIEWS - 1 : n, count = 0;
    for (int i = first; i <= last; i++) {
        if (!mode7_sys[i].used) continue;
        stop_mode7(i);
        // Views not in use are left out of the result.
        count++;
    }
    return push(count);
}

// mode7_set_destination(n, file, graph, region)
int KVZ_mode7_set_destination(void) {
    static const char name[] = "MODE7_SET_DESTINATION";
    __KVZDevice2D__ *d = d2d();
    int32_t n, file, graph, region;
    kvz::pop_args(kvzre, n, file, graph, region);
    if (n < -1 || n >= MODE7_VIEWS) return refuse(131, name, 1, n);
    if (!file_ok(file)) return refuse(109, name, 2, file);
    if (graph < 0 || graph >= d->GetMaxMAP()) return refuse(110, name, 3, graph);
    if (!region_ok(region)) return refuse(108, name, 4, region);
    __KVZSurface2D__ *dst;
    if (file == 0 && graph == 0) {
        dst = d->screen;
    } else {
        __KVZMap2D__ *m = graph ? d->GetMAP(file, graph) : nullptr;
        // Graph 0 means the screen only together with file 0; in another file it ends here.
        if (!has_surface(m)) return push(0);
        dst = m->surface;
    }
    int first = n == -1 ? 0 : n, last = n == -1 ? MODE7_VIEWS - 1 : n;
    for (int i = first; i <= last; i++) {
        __KVZMode7View__ &v = mode7_sys[i];
        v.destination_file = file;
        v.destination_graph = graph;
        v.destination = dst;
        v.region = region;
        compute_view_rect(v);
    }
    // Nonzero on success: n + 1 for one view, the number of views for -1.
    return push(last + 1);
}

// screen_to_mode7(n, screen x, screen y, &floor x, &floor y)
int KVZ_screen_to_mode7(void) {
    int32_t n, sx, sy, *fx, *fy;
    kvz::pop_args(kvzre, n, sx, sy, fx, fy);
    if (n < 0 || n >= MODE7_VIEWS) return refuse(131, "SCREEN_TO_MODE7", 1, n);
    const M7Fields &m = *m7_fields(n);
    CameraEye eye;
    if (!camera_eye(n, false, eye) || m.height == 0) return push(0);
    const __KVZMode7View__ &v = mode7_sys[n];
    int j = sy - v.box.y0, i = sx - v.box.x0;
    LineMap l;
    if (!floor_line(eye, m.height * 16384, m.horizon, m.focus, v.width, j, l)) return push(0);
    // The shift rounds toward negative infinity, so -0.5 becomes -1.
    if (fx) *fx = (i * l.Sk + l.U0) >> 16;
    if (fy) *fy = (i * l.Ck + l.V0) >> 16;
    return push(1);
}

// mode7_to_screen(n, floor x, floor y, elevation, &screen x, &screen y)
int KVZ_mode7_to_screen(void) {
    int32_t n, x, y, e, *sx, *sy;
    kvz::pop_args(kvzre, n, x, y, e, sx, sy);
    if (n < 0 || n >= MODE7_VIEWS) return refuse(131, "MODE7_TO_SCREEN", 1, n);
    CameraEye eye;
    if (!camera_eye(n, false, eye)) return push(0);
    int32_t depth, lateral;
    // Depth 32 itself is refused here, though a sprite at that depth is still drawn. The resulting
    // point may lie outside the view.
    if (!view_position(eye, 16 * x, 16 * y, depth, lateral) || depth <= 32) return push(0);
    Projection p = project(mode7_sys[n], *m7_fields(n), depth, lateral, e);
    if (sx) *sx = p.sx;
    if (sy) *sy = p.sy;
    return push(1);
}

// mode7_get_scalefactor(n, floor y, floor x, elevation, resolution)
int KVZ_mode7_get_scalefactor(void) {
    int32_t n, y, x, e, r;
    kvz::pop_args(kvzre, n, y, x, e, r);
    if (n < 0 || n >= MODE7_VIEWS) return refuse(131, "MODE7_GET_SCALEFACTOR", 1, n);
    __KVZMode7View__ &v = mode7_sys[n];
    if (!v.used) return push(0);
    compute_view_rect(v);
    if (v.width < 1 || v.height < 1) return push(0);
    CameraEye eye;
    // Unlike the two coordinate queries, this one stores the normalised angle back in the camera
    // process.
    if (!camera_eye(n, true, eye)) return push(0);
    int32_t px = 16 * x, py = 16 * y;
    // The same scaling as for sprites, so the result matches the P a process at that place is
    // drawn with.
    if (r >= 1) px /= r, py /= r;
    int32_t depth, lateral;
    if (!view_position(eye, px, py, depth, lateral) || depth <= 31) return push(0);
    return push(project(v, *m7_fields(n), depth, lateral, e).P);
}
