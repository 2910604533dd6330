// Script functions on the control points of a graph: creating, moving,
// reading, testing and deleting them, the graph's centre (point 0), and a
// point of the graph a process shows turned into screen coordinates.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "graphlib.h"

namespace {

constexpr int kMaxPoint = 999;
constexpr int kMaxDefined = 1000;
constexpr uint32_t kPointBytes = sizeof(__KVZCPoint2D__);

int clamp(int v, int size) { return v < 0 ? 0 : v >= size ? size - 1 : v; }

// A stored coordinate as the files keep it: its low 16 bits, signed.
int32_t low16(int32_t v) { return (int16_t)(uint16_t)v; }

// Only the low 16 bits count, so -1 as this code stores it and 65535 as the FPG reader stores it
// get the same answer.
bool unset(int32_t v) { return (v & 0xFFFF) == KVZ_CPOINT_UNSET; }

// Highest index of a graph's point array (-1 when it has none).
int last_point(const __KVZSurface2D__ *s) { return s->cpoint ? s->max_cpoint_defined : -1; }

// The bounds test comes first: without an array last_point is -1, so every index is refused before
// cpoint is touched.
bool defined(const __KVZSurface2D__ *s, int point) {
    return point >= 0 && point <= last_point(s) && s->cpoint[point].defined;
}

// A looked-up graph and its library, for the memory accounting.
struct Graph {
    // Points at the store's own entry, which this record does not own. s() reads the surface from
    // it at every call and needs a successful take_graph first.
    __KVZMap2D__ *entry = nullptr;
    int file = 0, code = 0;
    __KVZSurface2D__ *s() const { return entry->surface; }
};

// Keeps file and graph beside the entry because account() has to decide whether the library's
// total moves too. On false the callers fail without a report of their own.
bool take_graph(const char *name, int file, int graph, Graph &g) {
    g.entry = lookup_graph(name, file, graph, 1, 2);
    g.file = file;
    g.code = graph;
    return g.entry != nullptr;
}

// A negative amount works through unsigned wraparound: -12 becomes 4294967284, and 628 plus that
// wraps to 616. The entry's figure and the library's must move together.
void account(const Graph &g, int32_t bytes) {
    g.entry->memoryusage += (uint32_t)bytes;
    if (counted_in_library(g.file, g.code)) fpg[g.file].memoryusage += (uint32_t)bytes;
}

// The array must already reach `point`. The counter moves only when an undefined record becomes
// defined, so moving a point twice does not count it twice. Coordinates are pulled inside the
// graph: in a width of 320, -5 becomes 0 and 320 becomes 319.
void set_point(__KVZSurface2D__ *s, int point, int x, int y) {
    if (!s->cpoint[point].defined) s->num_cpoints++;
    s->cpoint[point] = {clamp(x, s->width), clamp(y, s->height), 1};
}

// Grows the point array to point + 1 records, the new ones before `point`
// undefined.  False when memory runs out (the array unchanged).
bool grow_points(__KVZSurface2D__ *s, int point) {
    const int old = last_point(s) + 1;
    __KVZCPoint2D__ *cp = (__KVZCPoint2D__ *)malloc((size_t)(point + 1) * kPointBytes);
    if (!cp) return false;
    // Without an old array cpoint is NULL, so nothing may be copied. Growing from one record to
    // point 4 allocates five, copies record 0 and leaves 1 to 4 undefined; the caller then sets
    // the new one.
    if (old > 0) memcpy(cp, s->cpoint, (size_t)old * kPointBytes);
    for (int i = old; i <= point; i++) cp[i] = {-1, -1, 0};
    // The old block goes only after the copy, and the highest index changes together with the
    // pointer, since last_point relies on both.
    free(s->cpoint);
    s->cpoint = cp;
    s->max_cpoint_defined = point;
    return true;
}

}  // namespace

// Answers 1 for a new point, 0 when it exists already and -1 when the graph is full. Point 0 is
// refused here because the centre has its own function.
int KVZ_map_new_cpoint() {
    int32_t a[5];
    kvz::pop_ints(kvzre, a, 5);
    static const char *const name = "MAP_NEW_CPOINT";
    Graph g;
    if (!take_graph(name, a[0], a[1], g)) return fail();
    __KVZSurface2D__ *s = g.s();
    const int point = a[2];
    if (point < 1 || point > kMaxPoint) {
        kvz::report(133, name, 3, point);
        return fail();
    }
    if (defined(s, point)) return push(0);
    // A graph from an FPG file can carry up to 4095 points, so the total may reach this limit
    // while an index below 1000 is still free.
    if (s->num_cpoints >= kMaxDefined) return push(-1);
    if (point > last_point(s) && !grow_points(s, point)) {
        kvz::report(100, name, 0, 0);
        return fail();
    }
    set_point(s, point, a[3], a[4]);
    // Memory is charged by defined point and not by allocated record: creating point 50 in a short
    // array costs one record. KVZ_map_delete_cpoint gives the same amount back.
    account(g, kPointBytes);
    return push(1);
}

// Never grows the array: any index inside it is accepted, the centre included, and a record left
// undefined there becomes defined and counted.
int KVZ_map_set_cpoint() {
    int32_t a[5];
    kvz::pop_ints(kvzre, a, 5);
    static const char *const name = "MAP_SET_CPOINT";
    Graph g;
    if (!take_graph(name, a[0], a[1], g)) return fail();
    const int point = a[2];
    if (point < 0 || point > last_point(g.s())) {
        kvz::report(133, name, 3, point);
        return fail();
    }
    set_point(g.s(), point, a[3], a[4]);
    return push(1);
}

int KVZ_map_get_cpoint() {
    int32_t a[3];
    int32_t *px, *py;
    kvz::pop_args(kvzre, a, px, py);
    static const char *const name = "MAP_GET_CPOINT";
    Graph g;
    if (!take_graph(name, a[0], a[1], g)) return fail();
    const __KVZSurface2D__ *s = g.s();
    const int point = a[2];
    // Point 0 passes even when undefined, provided there is an array; the others must be defined.
    // An unset centre stored as -1 or 65535 is handed back as -1 by low16.
    if (point < 0 || point > last_point(s) || (point > 0 && !s->cpoint[point].defined)) {
        kvz::report(133, name, 3, point);
        return fail();
    }
    if (px) *px = low16(s->cpoint[point].x);
    if (py) *py = low16(s->cpoint[point].y);
    return push(1);
}

int KVZ_map_delete_cpoint() {
    int32_t a[3];
    kvz::pop_ints(kvzre, a, 3);
    static const char *const name = "MAP_DELETE_CPOINT";
    Graph g;
    if (!take_graph(name, a[0], a[1], g)) return fail();
    __KVZSurface2D__ *s = g.s();
    const int point = a[2];
    // The centre cannot be deleted, and deleting an undefined point is an error, which keeps
    // num_cpoints from falling twice for one point.
    if (point < 1 || !defined(s, point)) {
        kvz::report(133, name, 3, point);
        return fail();
    }
    // The record is blanked in place and the array keeps its length, so the index can still be set
    // again through KVZ_map_set_cpoint.
    s->cpoint[point] = {-1, -1, 0};
    s->num_cpoints--;
    account(g, -(int32_t)kPointBytes);
    return push(1);
}

int KVZ_map_cpoint_exists() {
    int32_t a[3];
    kvz::pop_ints(kvzre, a, 3);
    const int file = a[0], graph = a[1];
    // This question reports no error, so the checks are made here and end in 0. Their order
    // matters: the file number is tested before it indexes fpg, and maps before the entry is read.
    if (!library_in_range(file) || graph < 1 || graph >= library_limit(file) || !fpg[file].maps) return push(0);
    const __KVZSurface2D__ *s = fpg[file].maps[graph].surface;
    return push(s && defined(s, a[2]) ? 1 : 0);
}

namespace {

// map_get_xcenter and map_get_ycenter: point 0 as stored, set or not.
int centre_query(const char *name, bool want_x) {
    int32_t a[2];
    kvz::pop_ints(kvzre, a, 2);
    Graph g;
    if (!take_graph(name, a[0], a[1], g)) return fail();
    const __KVZSurface2D__ *s = g.s();
    // Without an array the centre is the middle rounded down: a width of 101 gives 50.
    if (!s->cpoint) return push(want_x ? s->width / 2 : s->height / 2);
    return push(want_x ? s->cpoint[0].x : s->cpoint[0].y);
}

}  // namespace

int KVZ_map_get_xcenter() { return centre_query("MAP_GET_XCENTER", true); }
int KVZ_map_get_ycenter() { return centre_query("MAP_GET_YCENTER", false); }

int KVZ_map_set_center() {
    int32_t a[4];
    kvz::pop_ints(kvzre, a, 4);
    Graph g;
    if (!take_graph("MAP_SET_CENTER", a[0], a[1], g)) return fail();
    __KVZSurface2D__ *s = g.s();
    // One record is enough here, because an existing array already has record 0. set_point then
    // counts the centre the first time it is defined.
    if (!s->cpoint && !grow_points(s, 0)) {
        kvz::report(100, "MAP_SET_CENTER", 0, 0);
        return fail();
    }
    set_point(s, 0, a[2], a[3]);
    return push(1);
}

// ---------------------------------------------------------------------
// A control point on the screen
// ---------------------------------------------------------------------

// Where point (dx, dy), taken from the graph's centre, lands for the
// process's transform; KVZ_map_get_realcpoint adds the position.
void transform_offset(const __KVZProcess__ *p, int sx, int sy, double dx, double dy, double *X, double *Y) {
    // The untouched case returns the offset exactly, with no rounding from the trigonometry,
    // whatever tfmorder says.
    if (p->angle == 0 && sx == 100 && sy == 100 && p->shear_x == 0 && p->shear_y == 0) {
        *X = dx;
        *Y = dy;
        return;
    }
    // The screen's y axis points down: a positive angle turns points up.
    const float a = (float)(-(double)p->angle * M_PI / 180000.0);
    const double c = cosf(a), s = sinf(a);
    const double kx = sx / 100.0, ky = sy / 100.0;
    const double hx = -p->shear_x / 100.0, hy = -p->shear_y / 100.0;
    double u = dx, v = dy;
    // Both new values are worked out before either is stored, since each needs the old pair;
    // rotate does the same. With shear_x 50, hx is -0.5 and (0, 10) becomes (-5, 10).
    auto shear = [&] {
        const double nu = u + hx * v, nv = v + hy * u;
        u = nu, v = nv;
    };
    auto scale = [&] { u *= kx, v *= ky; };
    auto rotate = [&] {
        const double nu = c * u - s * v, nv = s * u + c * v;
        u = nu, v = nv;
    };
    // The order changes the result. With a width scale of 200 and an angle of 90000, (10, 0) ends
    // near (0, -20) when scaled first and near (0, -10) when rotated first.
    switch (p->tfmorder) {
    case 0: shear(), scale(), rotate(); break;
    case 1: shear(), rotate(), scale(); break;
    case 2: scale(), shear(), rotate(); break;
    case 3: scale(), rotate(), shear(); break;
    case 4: rotate(), shear(), scale(); break;
    case 5: rotate(), scale(), shear(); break;
    default: break;
    }
    *X = u;
    *Y = v;
}

int32_t to_int(double v) {
    // Written as a negated comparison so that NaN lands here too. Converting a double outside the
    // int32_t range is undefined in C++, hence both limits; the rest is cut towards zero.
    if (!(v > -2147483648.0)) return INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    return (int32_t)v;
}

int KVZ_map_get_realcpoint() {
    // The longer form has a process id in front. Arguments come off the stack from the last to the
    // first, so the id is popped after the others and the point's position in reports moves from 1
    // to 2.
    const bool by_id = kvzre->GetArgCount() == 4;
    int point;
    int32_t *px, *py;
    kvz::pop_args(kvzre, point, px, py);
    const int point_position = by_id ? 2 : 1;
    __KVZProcesses__ *pt = kvzre->processTable;
    __KVZProcess__ *p = nullptr;
    if (by_id) {
        const int32_t id = kvz::pop<int32_t>(kvzre);
        // The id is the process's address, so it is turned into a pointer only after the process
        // table has confirmed it.
        if (id && pt && pt->IsProcess && pt->IsProcess(id)) p = (__KVZProcess__ *)(intptr_t)id;
    } else if (pt && pt->GetCallerProcess) {
        p = pt->GetCallerProcess();
    }
    if (!p) return fail();

    static const char *const name = "MAP_GET_REALCPOINT";
    __KVZMap2D__ *m = lookup_graph(name, p->file, p->graph, 0, 0);
    if (!m) return fail();
    const __KVZSurface2D__ *s = m->surface;
    // This also guarantees an array for the reads below: without one last_point is -1 and every
    // point is refused.
    if (point < 0 || point > last_point(s) || (point > 0 && !s->cpoint[point].defined)) {
        kvz::report(133, name, point_position, point);
        return fail();
    }

    // A size other than 100 overrides both axis sizes; size_x and size_y count only while size is
    // exactly 100.
    const int sx = p->size != 100 ? p->size : p->size_x;
    const int sy = p->size != 100 ? p->size : p->size_y;
    int x = p->x, y = p->y;
    const int res = p->resolution;
    // Positions held in fractions of a pixel are brought to whole pixels before the offset is
    // added: at resolution 10, 1005 becomes 100. The result is scaled back at the end.
    if (res > 0) {
        x /= res;
        y /= res;
    }
    const __KVZCPoint2D__ &centre = s->cpoint[0];
    const int cx = unset(centre.x) ? s->width >> 1 : centre.x;
    const int cy = unset(centre.y) ? s->height >> 1 : centre.y;
    const __KVZCPoint2D__ &pt_rec = s->cpoint[s->num_cpoints == 0 ? 0 : point];
    const int ptx = low16(pt_rec.x), pty = low16(pt_rec.y);
    double dx = 0, dy = 0;
    // An unset point reads as negative and keeps the offset (0, 0), so the answer is the process's
    // own position.
    if (ptx >= 0 && pty >= 0) {
        dx = ptx - cx;
        dy = pty - cy;
    }
    double X, Y;
    transform_offset(p, sx, sy, dx, dy, &X, &Y);
    // Mirroring flips the finished offset before the position is added, so the picture turns about
    // the process and not about the screen's origin.
    if (p->flags & 1) X = -X;
    if (p->flags & 2) Y = -Y;
    X += x;
    Y += y;
    // With the cut in to_int this rounds halves away from zero: -2.5 becomes -3 and 2.4 becomes 2.
    X += X < 0 ? -0.5 : 0.5;
    Y += Y < 0 ? -0.5 : 0.5;
    if (res > 0) {
        X *= res;
        Y *= res;
    }
    if (px) *px = to_int(X);
    if (py) *py = to_int(Y);
    return push(1);
}
