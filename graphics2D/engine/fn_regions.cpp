// Region script functions: define, drop and query the numbered clipping
// rectangles, grow the table, and the two out tests that tell whether a
// process's transformed graphic lies outside a region and by how much.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "blit/blit.h"
#include "device2d.h"
#include "fn_common.h"
#include "frame.h"
#include "graphlib/store/store.h"
#include "module_host.h"
#include "regions.h"
#include "script_result.h"
#include "videomodes.h"

using namespace kvzfn;


namespace {
// Keeps a growable table of inclusive rectangles with a parallel array of defined flags, and
// measures process graphics against them. Defining a region grows both arrays on demand, and
// device2D holds a copy of the table pointer that must follow every move. The out tests share one
// path: out_test picks the box, place_process computes the graphic's four corners, and a measure
// compares the two quadrilaterals. For a process with ctype 1 tested against a numbered region,
// the measure runs on the rectangles the scroll system returns instead of on the corners.
constexpr int kRegionLimit = 65537;
}

// ---------------------------------------------------------------------
// Table growth
// ---------------------------------------------------------------------
bool ResizeRegionList(int index) {
    // The limit allows indices 0 to 65536, the same range KVZ_region_define accepts.
    if (max_region >= kRegionLimit) return false;
    // Grows by at least four entries, or far enough to hold index: from 10 entries, index 10 gives
    // 14 and index 50 gives 51.
    int64_t n = (int64_t)max_region + 4;
    if ((int64_t)index + 1 > n) n = (int64_t)index + 1;
    if (n > kRegionLimit) n = kRegionLimit;
    __KVZRegion__ *t = (__KVZRegion__ *)realloc(regions, (size_t)n * sizeof(__KVZRegion__));
    // Stored at once because a successful realloc has already released the old block. If the flags
    // then fail to grow, max_region still has the old size, which both arrays can hold.
    if (t) regions = t;
    uint8_t *f = t ? (uint8_t *)realloc(regions_defined_flags, (size_t)n) : nullptr;
    if (!t || !f) {
        device2D.regions = regions;
        gfx_fatal("ENGINE 2D: Error to Resize REGION list");
        return false;
    }
    regions_defined_flags = f;
    // Only the added entries are reset; existing regions keep their rectangles and flags.
    for (int64_t i = max_region; i < n; i++) {
        regions[i] = {-1, -1, -1, -1};
        regions_defined_flags[i] = 0;
    }
    max_region = (int32_t)n;
    device2D.regions = regions;
    return true;
}

void DeleteRegionList() {
    free(regions);
    free(regions_defined_flags);
    regions = nullptr;
    regions_defined_flags = nullptr;
    device2D.regions = nullptr;
}

// ---------------------------------------------------------------------
// Define, undefine, query
// ---------------------------------------------------------------------
int KVZ_region_define(void) {
    int32_t a[5];
    kvz::pop_ints(kvzre, a, 5);
    const int n = a[0];
    // 64-bit, so that no corner wraps; each is held to the int range.
    int64_t x = a[1], y = a[2], w = a[3], h = a[4];
    if (n < 0 || n > 65536) {
        report(108, "REGION_DEFINE", 1, n);
        return fail();
    }
    // Region 0 is clipped to the screen: x -10 with width 100 becomes x 0 with width 90. A start
    // beyond the right edge ends up with a width of zero or less.
    if (n == 0) {
        const int64_t W = mode.width, H = mode.height;
        if (x < 0) w += x, x = 0;
        if (y < 0) h += y, y = 0;
        if (x > W) x = W;
        if (y > H) y = H;
        if (x + w > W) w = W - x;
        if (y + h > H) h = H - y;
    }
    // The largest int as a size means as far as possible; taking off the distance from zero keeps
    // the far corner in range. With x 10, x1 becomes 2147483646.
    if (w == 0x7FFFFFFF) w -= std::llabs(x);
    if (h == 0x7FFFFFFF) h -= std::llabs(y);
    if (n >= max_region && !ResizeRegionList(n)) return fail();
    auto held = [](int64_t v) { return (int32_t)std::min<int64_t>(std::max<int64_t>(v, INT32_MIN), INT32_MAX); };
    // Corners are inclusive and stored as x0, x1, y0, y1: x 10 with width 20 gives 10 to 29.
    regions[n] = {held(x), held(x + w - 1), held(y), held(y + h - 1)};
    // Redefining a region replaces its rectangle without counting it twice.
    if (!regions_defined_flags[n]) regions_defined++;
    regions_defined_flags[n] = 1;
    return push(1);
}

int KVZ_region_undefine(void) {
    const int32_t n = kvz::pop<int32_t>(kvzre);
    // Region 0 can be defined and queried but not undefined, hence the lower bound of 1.
    if (n < 1 || n >= max_region) {
        report(108, "REGION_UNDEFINE", 1, n);
        return fail();
    }
    if (!regions_defined_flags[n]) return push(0);
    regions[n] = {-1, -1, -1, -1};
    regions_defined_flags[n] = 0;
    regions_defined--;
    return push(1);
}

int KVZ_region_is_defined(void) {
    const int32_t n = kvz::pop<int32_t>(kvzre);
    if (n < 0 || n >= max_region) {
        report(108, "REGION_IS_DEFINED", 1, n);
        return fail();
    }
    return push(regions_defined_flags[n]);
}

namespace {

// F is a compile-time accessor, so the six getters share one pop, check and push and differ only
// in the value read.
template <int32_t (*F)(const __KVZRegion__ &)>
int region_query(const char *name) {
    const int32_t n = kvz::pop<int32_t>(kvzre);
    if (!region_check(n, name, 1)) return fail();
    return push(F(regions[n]));
}
int32_t f_x0(const __KVZRegion__ &r) { return r.x0; }
int32_t f_x1(const __KVZRegion__ &r) { return r.x1; }
int32_t f_y0(const __KVZRegion__ &r) { return r.y0; }
int32_t f_y1(const __KVZRegion__ &r) { return r.y1; }
// Both edges belong to the region, so 10 to 29 is 20 wide.
int32_t f_w(const __KVZRegion__ &r) { return r.x1 - r.x0 + 1; }
int32_t f_h(const __KVZRegion__ &r) { return r.y1 - r.y0 + 1; }

}  // namespace

// Common gate for reading a numbered region; on refusal it reports the argument at the given
// position, and the caller only has to return its failure value.
bool kvzfn::region_check(int region, const char *name, int position) {
    if (region >= 0 && region < max_region && regions_defined_flags && regions_defined_flags[region]) return true;
    report(108, name, position, region);
    return false;
}

int KVZ_region_get_x0(void) { return region_query<f_x0>("REGION_GET_X0"); }
int KVZ_region_get_x1(void) { return region_query<f_x1>("REGION_GET_X1"); }
int KVZ_region_get_y0(void) { return region_query<f_y0>("REGION_GET_Y0"); }
int KVZ_region_get_y1(void) { return region_query<f_y1>("REGION_GET_Y1"); }
int KVZ_region_get_width(void) { return region_query<f_w>("REGION_GET_WIDTH"); }
int KVZ_region_get_height(void) { return region_query<f_h>("REGION_GET_HEIGHT"); }

int KVZ_region_get_box(void) {
    int32_t n;
    int32_t *out[4];
    kvz::pop_args(kvzre, n, out);
    if (!region_check(n, "REGION_GET_BOX", 1)) return fail();
    const __KVZRegion__ &r = regions[n];
    // Scripts receive x0, y0, x1, y1, which is not the order of the struct's fields; null
    // destinations are skipped.
    const int32_t v[4] = {r.x0, r.y0, r.x1, r.y1};
    for (int k = 0; k < 4; k++)
        if (out[k]) *out[k] = v[k];
    return push(1);
}

// ---------------------------------------------------------------------
// Geometry of the out tests
// ---------------------------------------------------------------------
namespace {

using Quad = __FPoint__[4];

// Starts at the minimum corner and puts the maximum corner at index 2. The intersection and
// clipping code read the box limits from b[0] and b[2], so this order must hold.
void box_quad(const __KVZRegion__ &r, Quad q) {
    q[0] = {(float)r.x0, (float)r.y0};
    q[1] = {(float)r.x1, (float)r.y0};
    q[2] = {(float)r.x1, (float)r.y1};
    q[3] = {(float)r.x0, (float)r.y1};
}

// Finds the span the quad covers along an axis. The axis need not have unit length, because both
// quads are projected on the same one and only their order matters.
void project(const Quad q, float nx, float ny, float *lo, float *hi) {
    *lo = *hi = q[0].x * nx + q[0].y * ny;
    for (int i = 1; i < 4; i++) {
        const float d = q[i].x * nx + q[i].y * ny;
        if (d < *lo) *lo = d;
        if (d > *hi) *hi = d;
    }
}

}  // namespace

// True when the convex quadrilateral a and the box quadrilateral b overlap
// or touch.
bool convex_polygon_intersection(const __FPoint__ a[4], const __FPoint__ b[4]) {
    float minx = 2147483648.0f, miny = 2147483648.0f, maxx = -2147483648.0f, maxy = -2147483648.0f;
    for (int i = 0; i < 4; i++) {
        minx = fminf(minx, a[i].x);
        maxx = fmaxf(maxx, a[i].x);
        miny = fminf(miny, a[i].y);
        maxy = fmaxf(maxy, a[i].y);
    }
    // Quick rejection by bounding box, valid because b is axis-aligned. The strict comparisons let
    // touching edges count as overlap.
    if (maxx < b[0].x || minx > b[2].x || maxy < b[0].y || miny > b[2].y) return false;
    for (int i = 0; i < 4; i++)
        if (point_in_quad(a, b[i].x, b[i].y) || point_in_quad(b, a[i].x, a[i].y)) return true;
    // Separating axis test for shapes that cross without either holding a corner of the other,
    // such as a plus sign. If the projections on any edge normal are disjoint, the quads are
    // apart.
    for (int k = 0; k < 4; k++) {
        for (const __FPoint__ *q : {a, b}) {
            const __FPoint__ &s = q[k == 0 ? 3 : k - 1], &e = q[k];
            // The edge turned by a right angle. An edge of zero length gives a zero axis, on which
            // both spans are 0, so it never separates.
            const float nx = -(e.y - s.y), ny = e.x - s.x;
            float alo, ahi, blo, bhi;
            project(a, nx, ny, &alo, &ahi);
            project(b, nx, ny, &blo, &bhi);
            if (alo > bhi || blo > ahi) return false;
        }
    }
    return true;
}

// Shoelace formula; the absolute value makes the winding irrelevant. The doubled area is cut to a
// whole number first, so results come in steps of one half: a 10 by 4 rectangle sums to 80 and
// gives 40.
double get_convex_polygon_area(int n, const __FPoint__ *p) {
    if (n < 3) return 0;
    double sum = 0;
    for (int i = 0; i < n; i++) {
        const __FPoint__ &s = p[i], &e = p[(i + 1) % n];
        sum += (double)s.x * e.y - (double)e.x * s.y;
    }
    return fabs(trunc(sum)) / 2;
}

namespace {

// One Sutherland-Hodgman step against the line of a box edge; `inside`
// says whether a point is on the kept side, `cross` gives the crossing.
template <class Inside, class Cross>
int clip_polygon(const __FPoint__ *in, int n, __FPoint__ *out, Inside inside, Cross cross) {
    int m = 0;
    for (int i = 0; i < n; i++) {
        const __FPoint__ &s = in[i], &e = in[(i + 1) % n];
        const bool si = inside(s), ei = inside(e);
        if (si && ei) {
            // Only the end point is written, as the start was handled by the edge before;
            // otherwise corners would appear twice.
            out[m++] = e;
        } else if (si) {
            out[m++] = cross(s, e);
        } else if (ei) {
            out[m++] = cross(s, e);
            out[m++] = e;
        }
    }
    return m;
}

// The division is sound only when the ends differ in x, which holds because clip_polygon asks for
// a crossing only when exactly one end is kept.
__FPoint__ at_x(const __FPoint__ &s, const __FPoint__ &e, float x) {
    return {x, s.y + (x - s.x) * (e.y - s.y) / (e.x - s.x)};
}
__FPoint__ at_y(const __FPoint__ &s, const __FPoint__ &e, float y) {
    return {s.x + (y - s.y) * (e.x - s.x) / (e.y - s.y), y};
}

}  // namespace

// Percentage of a's area outside the box b.
float get_xout_region_percent(const __FPoint__ a[4], const __FPoint__ b[4]) {
    const float x0 = b[0].x, y0 = b[0].y, x1 = b[2].x, y1 = b[2].y;
    // The four clips alternate between the buffers and leave the result in q. A convex shape gains
    // at most one corner per clip, so four corners grow to eight at most.
    __FPoint__ p[16], q[16];
    int n = clip_polygon(a, 4, p, [&](const __FPoint__ &v) { return v.x <= x1; },
                         [&](const __FPoint__ &s, const __FPoint__ &e) { return at_x(s, e, x1); });
    n = clip_polygon(p, n, q, [&](const __FPoint__ &v) { return v.x >= x0; },
                     [&](const __FPoint__ &s, const __FPoint__ &e) { return at_x(s, e, x0); });
    n = clip_polygon(q, n, p, [&](const __FPoint__ &v) { return v.y >= y0; },
                     [&](const __FPoint__ &s, const __FPoint__ &e) { return at_y(s, e, y0); });
    n = clip_polygon(p, n, q, [&](const __FPoint__ &v) { return v.y <= y1; },
                     [&](const __FPoint__ &s, const __FPoint__ &e) { return at_y(s, e, y1); });
    const float whole = (float)get_convex_polygon_area(4, a);
    // A graphic without area is wholly in or wholly out.
    if (whole == 0) return convex_polygon_intersection(a, b) ? 0.0f : 100.0f;
    // With a whole area of 100 and 75 left after clipping, the answer is 25. The next line turns
    // tiny or negative rounding remainders into an exact 0, which the callers test for.
    const float percent = (float)((whole - get_convex_polygon_area(n, q)) * 100 / whole);
    return percent < 0.0001f ? 0.0f : percent;
}

// ---------------------------------------------------------------------
// The out tests
// ---------------------------------------------------------------------
namespace {

// Carries the corners together with the process's ctype and cnumber, which out_test needs to
// choose between a direct and a scroll comparison.
struct Placed {
    __FPoint__ corners[4];
    int ctype, cnumber;
};

// Reads the process's graphic as the frame would draw it; false (after
// any report) when the test answers 0.
bool place_process(int id, const char *name, Placed *out) {
    __KVZProcesses__ *pt = kvzre->processTable;
    // A process id is also its address, so it must be confirmed as a live process before the cast
    // below.
    if (!pt || !pt->IsProcess || !pt->IsProcess(id)) return false;
    __KVZProcess__ *p = (__KVZProcess__ *)(intptr_t)id;
    if (p->ctype == 2) {
        report(137, name, 1, id);
        return false;
    }
    int graph = p->graph, angle = p->angle;
    if (const int32_t *table = (const int32_t *)(intptr_t)p->xgraph) {
        KVZXgraphChoice c;
        if (!choose_xgraph(table, angle, &c)) return false;
        graph = c.graph;
        // The mirror choice is written back to bit 0 of the process's own flags, so running an out
        // test can change the process.
        p->flags = (p->flags & ~1) | (c.mirror ? 1 : 0);
        // The angle has been used up in choosing the graph; keeping it would also rotate the
        // chosen picture.
        angle = 0;
    }
    // The graph addressing rule, every report at position 0.
    __KVZMap2D__ *m = lookup_graph(name, p->file, graph, 0, 0);
    if (!m) return false;
    int size_x = p->size_x, size_y = p->size_y, x = p->x, y = p->y;
    // A size other than 100 overrides both axes: size 50 with size_x 200 gives 50 on each.
    if (p->size != 100) size_x = size_y = p->size;
    // Integer division drops the fraction: x 1234 at resolution 10 becomes 123.
    if (p->resolution > 0) x /= p->resolution, y /= p->resolution;
    calculate_corners(m->surface, x, y, size_x, size_y, p->shear_x, p->shear_y, angle, p->tfmorder, p->flags,
                      out->corners);
    out->ctype = p->ctype;
    out->cnumber = p->cnumber;
    return true;
}

// The graphic's box as the scroll module takes it: the bounding box of
// all four corners, so that a rotated graphic is covered whole.
void corner_bbox(const __FPoint__ c[4], int *x, int *y, int *w, int *h) {
    // Coordinates are cut to whole numbers and the far edge is inclusive, so corners from 10 to 29
    // give a width of 20.
    float minx = c[0].x, maxx = c[0].x, miny = c[0].y, maxy = c[0].y;
    for (int i = 1; i < 4; i++) {
        minx = fminf(minx, c[i].x);
        maxx = fmaxf(maxx, c[i].x);
        miny = fminf(miny, c[i].y);
        maxy = fmaxf(maxy, c[i].y);
    }
    *x = (int)minx;
    *y = (int)miny;
    *w = (int)maxx - *x + 1;
    *h = (int)maxy - *y + 1;
}

// Runs one out test; `measure` turns (corners, box) into the answer and
// `hit` says whether an answer from a scroll ends the search.
template <class T, class Measure, class Hit>
T out_test(const char *name, Measure measure, Hit hit) {
    const int n = argc();
    int32_t a[5] = {0};
    // Five arguments are an id with x, y, width and height; otherwise there are two, an id and a
    // region number.
    kvz::pop_ints(kvzre, a, n == 5 ? 5 : 2);
    __KVZRegion__ box;
    if (n == 5) {
        if (a[3] < 0 || a[4] < 0) {
            report(120, name, a[3] < 0 ? 4 : 5, a[3] < 0 ? a[3] : a[4]);
            return T(0);
        }
        // A zero size is accepted and puts the far edge one before the near one.
        box = {a[1], a[1] + a[3] - 1, a[2], a[2] + a[4] - 1};
    } else {
        if (!region_check(a[1], name, 2)) return T(0);
        box = regions[a[1]];
    }
    Placed pl;
    if (!place_process(a[0], name, &pl)) return T(0);
    Quad bq;
    box_quad(box, bq);
    // An explicit box is compared with the process's own corners even when its ctype is 1; only
    // the region form goes through the scrolls.
    if (n == 5 || pl.ctype != 1) return measure(pl.corners, bq);
    __KVZScrollSystem__ *scroll = device2D.scrollSystem;
    if (!scroll || !scroll->GetScrollRegion) return T(0);
    int x, y, w, h;
    corner_bbox(pl.corners, &x, &y, &w, &h);
    // Tries scroll numbers 0 to 9, skipping those that give no rectangle. The first answer
    // accepted by hit is returned, so being out in one scroll is enough; if none is accepted the
    // result is 0.
    for (int s = 0; s < 10; s++) {
        __KVZRegion__ on_screen;
        if (!scroll->GetScrollRegion(s, pl.cnumber, x, y, w, h, &on_screen)) continue;
        Quad g;
        box_quad(on_screen, g);
        T r = measure(g, bq);
        if (hit(r)) return r;
    }
    return T(0);
}

}  // namespace

int KVZ_region_is_out(void) {
    // Answers 1 when the shapes neither overlap nor touch. The refusals inside out_test also come
    // back as 0, so 0 alone does not prove that the graphic is inside.
    int r = out_test<int>(
        "REGION_IS_OUT", [](const Quad g, const Quad b) { return convex_polygon_intersection(g, b) ? 0 : 1; },
        [](int v) { return v != 0; });
    return push(r);
}

int KVZ_region_is_xout(void) {
    float r = out_test<float>(
        "REGION_IS_XOUT", [](const Quad g, const Quad b) { return get_xout_region_percent(g, b); },
        [](float v) { return v > 0; });
    // Zero goes out through the integer push, while any other percentage is pushed as a float.
    if (r == 0) return push(0);
    kvzre->PushFloat(r);
    return 1;
}
