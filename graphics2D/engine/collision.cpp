// Collision engine.  Probe records are loaded from process locals the way
// the frame queues a process; pixel-exact tests draw the shapes with the
// ordinary blit entry points into two scratch surfaces at the video depth
// and compare them, overlap tests intersect the transformed rectangles.
// Boxes come first, so shapes that cannot touch cost no drawing.
#include "collision.h"

#include <algorithm>

#include "blit/blit.h"
#include "device2d.h"
#include "frame.h"
#include "graphlib/store/store.h"
#include "kvz_module.h"
#include "module_host.h"
#include "surfaces.h"
#include "videomodes.h"

__KVZBlit2D__ collision_proc, collision_scan;
int32_t collision_alphathreshold = 128;
// The two probe surfaces a collision draws into, the threshold in force
// (collision_alphathreshold << 24) and whether each probe has an alpha
// channel.
static __KVZSurface2D__ *collision_surface[2] = {nullptr, nullptr};
static uint32_t alphathreshold = 128u << 24;
static uint8_t proc_alpha = 0, scan_alpha = 0;

namespace {

void report_surface_failure() {
    if (kvzre) kvz::report(100, "COLLISION", 0, 0);
}

// ---------------------------------------------------------------------
// Pixel tests
// ---------------------------------------------------------------------
template <class P>
inline bool solid(P v, bool alpha) {
    if constexpr (sizeof(P) == 4) {
        if (alpha) return (v & 0xFF000000u) > alphathreshold;
    }
    (void)alpha;
    return v != 0;
}

template <class P>
bool point_test(int x, int y, int width, const void *pixels, bool alpha) {
    return solid<P>(((const P *)pixels)[(intptr_t)y * width + x], alpha);
}

template <class P>
bool area_test(const void *a, const void *b, int width, int height) {
    const P *pa = (const P *)a, *pb = (const P *)b;
    const int64_t n = (int64_t)width * height;
    const bool aa = proc_alpha != 0, ba = scan_alpha != 0;
    int64_t i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; k++)
            if (solid<P>(pa[i + k], aa) && solid<P>(pb[i + k], ba)) return true;
    for (; i < n; i++)
        if (solid<P>(pa[i], aa) && solid<P>(pb[i], ba)) return true;
    return false;
}

typedef bool (*PointTest)(int, int, int, void *);
typedef bool (*AreaTest)(void *, void *, int, int);

PointTest mouse_test_for(int bpp) {
    return bpp == 8 ? mouse_collision_8bits : bpp == 16 ? mouse_collision_16bits : bpp == 32 ? mouse_collision_32bits : nullptr;
}
PointTest hit_test_for(int bpp) {
    return bpp == 8 ? hit_collision_8bits : bpp == 16 ? hit_collision_16bits : bpp == 32 ? hit_collision_32bits : nullptr;
}
AreaTest area_test_for(int bpp) {
    return bpp == 8 ? process_collision_8bits
           : bpp == 16 ? process_collision_16bits
           : bpp == 32 ? process_collision_32bits
                       : nullptr;
}

}  // namespace

bool mouse_collision_8bits(int x, int y, int w, void *p) { return point_test<uint8_t>(x, y, w, p, false); }
bool mouse_collision_16bits(int x, int y, int w, void *p) { return point_test<uint16_t>(x, y, w, p, false); }
bool mouse_collision_32bits(int x, int y, int w, void *p) { return point_test<uint32_t>(x, y, w, p, proc_alpha != 0); }
bool hit_collision_8bits(int x, int y, int w, void *p) { return point_test<uint8_t>(x, y, w, p, false); }
bool hit_collision_16bits(int x, int y, int w, void *p) { return point_test<uint16_t>(x, y, w, p, false); }
bool hit_collision_32bits(int x, int y, int w, void *p) { return point_test<uint32_t>(x, y, w, p, scan_alpha != 0); }
bool process_collision_8bits(void *a, void *b, int w, int h) { return area_test<uint8_t>(a, b, w, h); }
bool process_collision_16bits(void *a, void *b, int w, int h) { return area_test<uint16_t>(a, b, w, h); }
bool process_collision_32bits(void *a, void *b, int w, int h) { return area_test<uint32_t>(a, b, w, h); }

// ---------------------------------------------------------------------
// Collision surfaces
// ---------------------------------------------------------------------
void create_collision_surfaces() {
    for (auto &s : collision_surface) {
        s = KVZGI2D_CreateGFXSurface(1, 1, mode.bpp, 1);
        if (!s) report_surface_failure();
    }
}

void delete_collision_surfaces() {
    for (auto &s : collision_surface) {
        KVZGI2D_DeleteGFXSurface(s);
        s = nullptr;
    }
}

namespace {

// Surface idx resized to w x h and cleared, at the current video depth
// (a surface left from another depth is made again); false, reported,
// when that fails.
__KVZSurface2D__ *prepare_surface(int idx, int w, int h) {
    __KVZSurface2D__ *&s = collision_surface[idx];
    if (s && s->bpp != mode.bpp) {
        KVZGI2D_DeleteGFXSurface(s);
        s = nullptr;
    }
    if (!s) s = KVZGI2D_CreateGFXSurface(1, 1, mode.bpp, 1);
    if (!s || !KVZGI2D_ResizeGFXSurface(s, w, h, 0, 1)) {
        report_surface_failure();
        return nullptr;
    }
    return s;
}

void release_pixels(__KVZSurface2D__ *s) {
    if (s) KVZGI2D_DeleteGFXSurfaceBufferData(s);
}

// ---------------------------------------------------------------------
// Shapes
// ---------------------------------------------------------------------
bool untransformed(const __KVZBlit2D__ *r) {
    return r->angle == 0 && r->size_x == 100 && r->size_y == 100 && r->shear_x == 0 && r->shear_y == 0;
}

// The hot spot as the 1:1 blit places the graph: control point 0 (a
// coordinate whose low 16 bits are all set is unset and takes the middle),
// mirrored as w - x and h - y.
void hot_spot(const __KVZSurface2D__ *s, int flags, int *hx, int *hy) {
    const bool have = s->cpoint && s->num_cpoints > 0;
    int x = have && (s->cpoint[0].x & 0xFFFF) != 0xFFFF ? s->cpoint[0].x : s->width / 2;
    int y = have && (s->cpoint[0].y & 0xFFFF) != 0xFFFF ? s->cpoint[0].y : s->height / 2;
    if (flags & 1) x = s->width - x;
    if (flags & 2) y = s->height - y;
    *hx = x;
    *hy = y;
}

__KVZRegion__ shape_box(const __KVZBlit2D__ *r) {
    __KVZRegion__ box{};
    if (untransformed(r)) {
        int hx, hy;
        hot_spot(r->src, r->flags, &hx, &hy);
        box.x0 = r->x - hx;
        box.y0 = r->y - hy;
        box.x1 = box.x0 + r->src->width - 1;
        box.y1 = box.y0 + r->src->height - 1;
        return box;
    }
    calculate_graph_bbox(&box, r->src, r->x, r->y, r->angle, r->flags, r->size_x, r->size_y, r->shear_x,
                         r->shear_y, r->tfmorder);
    return box;
}

// Draws the record into the surface with the area's top-left corner
// (ox, oy) at the surface's origin: solid, opaque, ghost bit removed,
// clipped to the surface only.
void draw_into(const __KVZBlit2D__ *r, __KVZSurface2D__ *s, int ox, int oy, bool reduce_angle) {
    __KVZBlit2D__ b = *r;
    b.owner = nullptr;
    b.region = -1;
    b.fxmode = 0;
    b.alpha = 255;
    if ((b.flags & 12) == 4) b.flags &= ~4;
    b.use_clip = 0;
    b.dst = s;
    b.x = r->x - ox;
    b.y = r->y - oy;
    if (reduce_angle) b.angle %= 360000;
    s->alphachannel = r->src->alphachannel;
    KVZBlitFn blit = choose_transform_blit(b.angle, b.size_x, b.size_y, b.shear_x, b.shear_y);
    // A one-shot centre belongs to the next real blit of the graph.
    const uint8_t centre = r->src->center_set;
    r->src->center_set = 0;
    if (blit) blit(&b);
    r->src->center_set = centre;
}

bool point_on(__KVZBlit2D__ *r, int idx, int px, int py, bool mouse) {
    const bool plain = untransformed(r);
    const bool in_place = plain && (r->flags == 0 || r->flags == 8);
    const __KVZRegion__ box = shape_box(r);
    (mouse ? proc_alpha : scan_alpha) = r->src->alphachannel;
    alphathreshold = (uint32_t)collision_alphathreshold << 24;
    if (px < box.x0 || px > box.x1 || py < box.y0 || py > box.y1) return false;

    __KVZSurface2D__ *pixels = r->src;
    if (!in_place) {
        pixels = prepare_surface(idx, box.x1 - box.x0 + 1, box.y1 - box.y0 + 1);
        if (!pixels) return false;
        draw_into(r, pixels, box.x0, box.y0, false);
    }
    // The pixels are read with their own depth: a graph left from another
    // video mode is tested in place with its own pixel size.
    PointTest test = mouse ? mouse_test_for(pixels->bpp) : hit_test_for(pixels->bpp);
    bool hit = test && pixels->data && test(px - box.x0, py - box.y0, pixels->width, pixels->data);
    if (!in_place) release_pixels(pixels);
    return hit;
}

// ---------------------------------------------------------------------
// Transformed rectangles
// ---------------------------------------------------------------------
struct Quad {
    __FPoint__ p[4];
};

Quad corners(const __KVZBlit2D__ *r) {
    Quad q{};
    calculate_corners(r->src, r->x, r->y, r->size_x, r->size_y, r->shear_x, r->shear_y, r->angle, r->tfmorder,
                      r->flags, q.p);
    return q;
}


bool quads_overlap(const Quad &a, const Quad &b) {
    auto bounds = [](const Quad &q, float &x0, float &y0, float &x1, float &y1) {
        x0 = x1 = q.p[0].x;
        y0 = y1 = q.p[0].y;
        for (int i = 1; i < 4; i++) {
            x0 = std::min(x0, q.p[i].x);
            x1 = std::max(x1, q.p[i].x);
            y0 = std::min(y0, q.p[i].y);
            y1 = std::max(y1, q.p[i].y);
        }
    };
    float ax0, ay0, ax1, ay1, bx0, by0, bx1, by1;
    bounds(a, ax0, ay0, ax1, ay1);
    bounds(b, bx0, by0, bx1, by1);
    if (bx0 > ax1 || ax0 > bx1 || by0 > ay1 || ay0 > by1) return false;
    for (const auto &p : b.p)
        if (point_in_quad(a.p, p.x, p.y)) return true;
    for (const auto &p : a.p)
        if (point_in_quad(b.p, p.x, p.y)) return true;
    // Separating axes: the normals of every edge of both.
    for (const Quad *e : {&a, &b}) {
        for (int i = 0; i < 4; i++) {
            const __FPoint__ &p1 = e->p[i], &p0 = e->p[(i + 3) & 3];
            const float nx = -(p1.y - p0.y), ny = p1.x - p0.x;
            float amin = 0, amax = 0, bmin = 0, bmax = 0;
            for (int k = 0; k < 4; k++) {
                const float pa = a.p[k].x * nx + a.p[k].y * ny, pb = b.p[k].x * nx + b.p[k].y * ny;
                if (k == 0 || pa < amin) amin = pa;
                if (k == 0 || pa > amax) amax = pa;
                if (k == 0 || pb < bmin) bmin = pb;
                if (k == 0 || pb > bmax) bmax = pb;
            }
            if (bmax < amin || amax < bmin) return false;
        }
    }
    return true;
}

}  // namespace

bool check_mouse_collision() {
    return point_on(&collision_proc, 0, collision_scan.x, collision_scan.y, true);
}

bool check_hittest_collision(int x, int y) { return point_on(&collision_scan, 1, x, y, false); }

bool check_process_collision() {
    const __KVZRegion__ a = shape_box(&collision_proc), b = shape_box(&collision_scan);
    const int ix0 = std::max(a.x0, b.x0), iy0 = std::max(a.y0, b.y0);
    const int ix1 = std::min(a.x1, b.x1), iy1 = std::min(a.y1, b.y1);
    if (ix1 < ix0 || iy1 < iy0) return false;
    proc_alpha = collision_proc.src->alphachannel;
    scan_alpha = collision_scan.src->alphachannel;
    alphathreshold = (uint32_t)collision_alphathreshold << 24;
    const int w = ix1 - ix0 + 1, h = iy1 - iy0 + 1;
    __KVZSurface2D__ *sa = prepare_surface(0, w, h);
    if (!sa) return false;
    draw_into(&collision_proc, sa, ix0, iy0, true);
    __KVZSurface2D__ *sb = prepare_surface(1, w, h);
    if (!sb) {
        release_pixels(sa);
        return false;
    }
    draw_into(&collision_scan, sb, ix0, iy0, true);
    AreaTest test = area_test_for(mode.bpp);
    const bool hit = test && sa->data && sb->data && test(sa->data, sb->data, w, h);
    release_pixels(sa);
    release_pixels(sb);
    return hit;
}

bool check_mouse_overlap() {
    return point_in_quad(corners(&collision_proc).p, (float)collision_scan.x, (float)collision_scan.y);
}

bool point_in_quad(const __FPoint__ q[4], float x, float y) {
    int crossings = 0;
    for (int i = 0, j = 3; i < 4; j = i++) {
        const float xi = q[i].x, yi = q[i].y, xj = q[j].x, yj = q[j].y;
        if ((yj > y) != (yi > y) && xi + (xj - xi) * (y - yi) / (yj - yi) > x) crossings++;
    }
    return crossings & 1;
}

bool check_hittest_overlap(int x, int y) { return point_in_quad(corners(&collision_scan).p, (float)x, (float)y); }

bool check_process_overlap() { return quads_overlap(corners(&collision_proc), corners(&collision_scan)); }

// ---------------------------------------------------------------------
// Probe records
// ---------------------------------------------------------------------
KVZProbeLoad load_probe(__KVZBlit2D__ *rec, __KVZProcess__ *p) {
    rec->ctype = p->ctype;
    rec->cnumber = p->cnumber;
    rec->file = p->file;
    if (p->file < 0 || p->file >= GetMaxFPG()) return KVZProbeLoad::bad_file;
    const int32_t *table = (const int32_t *)(intptr_t)p->xgraph;
    rec->xgraph = (int32_t *)(intptr_t)p->xgraph;
    rec->angle = p->angle;
    if (!table) {
        rec->graph = p->graph;
        rec->flags = p->flags;
    } else {
        // The frame's rule: the angle picks one of n sectors.
        KVZXgraphChoice c;
        if (!choose_xgraph(table, p->angle, &c)) return KVZProbeLoad::bad_xgraph;
        p->flags = (p->flags & ~1) | (c.mirror ? 1 : 0);
        rec->graph = c.graph;
        rec->angle = 0;
        rec->flags = p->flags;
    }
    const int limit = p->file != 0 ? 1000 : GetMaxMAP();
    if (rec->graph < 1 || rec->graph >= limit) return KVZProbeLoad::bad_graph;
    __KVZFpg2D__ *lib = GetFPG(p->file);
    // A library with its entry array (library 0 always) but not the graph
    // is a graph without pixels, as the store's validated lookup has it.
    if (!lib || !lib->maps) return KVZProbeLoad::no_library;
    __KVZMap2D__ *m = GetMAP(p->file, rec->graph);
    if (!m || !m->surface || !m->surface->data) return KVZProbeLoad::no_pixels;
    rec->src = m->surface;
    rec->x = p->x;
    rec->y = p->y;
    rec->size = p->size;
    rec->size_x = p->size_x;
    rec->size_y = p->size_y;
    rec->shear_x = p->shear_x;
    rec->shear_y = p->shear_y;
    rec->tfmorder = p->tfmorder;
    rec->resolution = p->resolution;
    if (rec->size != 100) rec->size_x = rec->size_y = rec->size;
    if (rec->resolution > 0) {
        rec->x /= rec->resolution;
        rec->y /= rec->resolution;
    }
    return KVZProbeLoad::ok;
}

namespace {

constexpr int kScrolls = 10;

__KVZScrollSystem__ *scrolls() { return device2D.scrollSystem; }

void add_offset(__KVZBlit2D__ *rec, const __KVZPoint2D__ &o) {
    rec->x += o.x;
    rec->y += o.y;
}

// Brings a candidate in scroll coordinates into the probing process's
// space; false when it is not to be compared.
bool place_candidate(__KVZBlit2D__ *rec, int probe_ctype, int scroll) {
    if (rec->ctype != 1) return true;
    __KVZScrollSystem__ *ss = scrolls();
    if (!ss) return false;
    __KVZPoint2D__ o{};
    if (probe_ctype == 0) {
        for (int n = 0; n < kScrolls; n++) {
            if (ss->GetProcessInScroll && ss->GetProcessInScroll(n, rec->cnumber)) {
                if (!ss->GetScrollPoint || !ss->GetScrollPoint(n, rec->cnumber, &o)) return false;
                add_offset(rec, o);
                return true;
            }
        }
        return false;
    }
    // A probing process that no scroll shows has no space to bring the
    // candidate into.
    if (scroll >= kScrolls) return false;
    if (ss->GetProcessOutScroll && ss->GetProcessOutScroll(scroll, rec->cnumber)) return false;
    if (!ss->GetScrollPoint || !ss->GetScrollPoint(scroll, rec->cnumber, &o)) return false;
    add_offset(rec, o);
    return true;
}

enum class Try { miss, hit, end };

bool alive(const __KVZProcess__ *p) { return p->status == 2 || p->status >= 4; }

// The candidate filter, loading and one test.  probe may be NULL (point
// tests): then nothing is excluded and no scroll placement applies.
Try try_candidate(__KVZProcess__ *probe, __KVZProcess__ *c, KVZProbeTest t, int scroll, const int *point) {
    if (c == probe || c->ctype > 1 || !alive(c)) return Try::miss;
    switch (load_probe(&collision_scan, c)) {
    case KVZProbeLoad::ok: break;
    case KVZProbeLoad::bad_xgraph: return Try::end;
    default: return Try::miss;
    }
    if (probe && !place_candidate(&collision_scan, probe->ctype, scroll)) return Try::miss;
    bool hit;
    if (point) hit = t == KVZProbeTest::collision ? check_hittest_collision(point[0], point[1])
                                                  : check_hittest_overlap(point[0], point[1]);
    else hit = t == KVZProbeTest::collision ? check_process_collision() : check_process_overlap();
    return hit ? Try::hit : Try::miss;
}

int pid(const __KVZProcess__ *p) { return (int)(intptr_t)p; }

__KVZProcesses__ *table() { return kvzre ? kvzre->processTable : nullptr; }

__KVZProcessNode__ *node_of(int id) { return (__KVZProcessNode__ *)(intptr_t)((__KVZProcess__ *)(intptr_t)id)->instance_pointer; }

// The node after the one of id_scan, read only while id_scan names a live
// process (the script can write any value there, and a process that ended
// may be freed).  A walk by type ends when id_scan's process is of another
// type; the type is the record's process_type, as the node's own words
// other than its record and links are the host's.
bool resume_node(int id, __KVZProcessNode__ *&out, bool of_type, int type) {
    __KVZProcesses__ *pt = table();
    if (!pt->IsProcess || !pt->IsProcess(id)) return false;
    __KVZProcessNode__ *n = node_of(id);
    if (!n) return false;
    if (of_type && ((const __KVZProcess__ *)(intptr_t)id)->process_type != type) return false;
    out = of_type ? n->nextOfType : n->nextProcess;
    return true;
}

int walk(__KVZProcess__ *probe, __KVZProcessNode__ *n, bool of_type, KVZProbeTest t, int scroll) {
    __KVZProcess__ *last = nullptr;
    for (; n; n = of_type ? n->nextOfType : n->nextProcess) {
        __KVZProcess__ *c = n->process;
        if (!c) continue;
        last = c;
        switch (try_candidate(probe, c, t, scroll, nullptr)) {
        case Try::hit: probe->id_scan = pid(c); return pid(c);
        case Try::end: return 0;
        case Try::miss: break;
        }
    }
    if (last) probe->id_scan = pid(last);
    return 0;
}

}  // namespace

int probe_scroll_placement(__KVZBlit2D__ *rec) {
    if (rec->ctype != 1) return kScrolls;
    __KVZScrollSystem__ *ss = scrolls();
    if (!ss || !ss->GetScrollPoint) return kScrolls;
    for (int n = 0; n < kScrolls; n++) {
        __KVZPoint2D__ o{};
        if (ss->GetScrollPoint(n, rec->cnumber, &o)) {
            add_offset(rec, o);
            return n;
        }
    }
    return kScrolls;
}

int collision_walk_all(__KVZProcess__ *probe, KVZProbeTest t, int scroll) {
    __KVZProcesses__ *pt = table();
    if (!pt) return 0;
    __KVZProcessNode__ *n = nullptr;
    if (probe->id_scan == 0) n = pt->FirstProcess ? pt->FirstProcess() : nullptr;
    else if (!resume_node(probe->id_scan, n, false, 0)) return 0;
    return n ? walk(probe, n, false, t, scroll) : 0;
}

int collision_walk_type(__KVZProcess__ *probe, int type, KVZProbeTest t, int scroll) {
    __KVZProcesses__ *pt = table();
    if (!pt) return 0;
    __KVZProcessNode__ *n = nullptr;
    if (probe->id_scan == 0 || probe->type_scan != type) {
        probe->type_scan = type;
        n = pt->FirstOfType ? pt->FirstOfType(type) : nullptr;
    } else if (!resume_node(probe->id_scan, n, true, type)) {
        return 0;
    }
    return n ? walk(probe, n, true, t, scroll) : 0;
}

int collision_test_one(__KVZProcess__ *probe, __KVZProcess__ *target, KVZProbeTest t, int scroll) {
    probe->id_scan = pid(target);
    return try_candidate(probe, target, t, scroll, nullptr) == Try::hit ? pid(target) : 0;
}

int collision_point_walk(int x, int y, int type, KVZProbeTest t) {
    __KVZProcesses__ *pt = table();
    if (!pt) return 0;
    const bool of_type = type != -1;
    __KVZProcessNode__ *n = of_type ? (pt->FirstOfType ? pt->FirstOfType(type) : nullptr)
                                    : (pt->FirstProcess ? pt->FirstProcess() : nullptr);
    const int point[2] = {x, y};
    for (; n; n = of_type ? n->nextOfType : n->nextProcess) {
        if (!n->process) continue;
        switch (try_candidate(nullptr, n->process, t, 0, point)) {
        case Try::hit: return pid(n->process);
        case Try::end: return 0;
        case Try::miss: break;
        }
    }
    return 0;
}

int collision_point_one(int x, int y, __KVZProcess__ *target, KVZProbeTest t) {
    const int point[2] = {x, y};
    return try_candidate(nullptr, target, t, 0, point) == Try::hit ? pid(target) : 0;
}
