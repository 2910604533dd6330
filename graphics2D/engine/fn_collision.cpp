// Script functions on the relation between processes: collision and
// overlap (with other processes, the mouse pointer or a point), the alpha
// threshold of the pixel tests, angle and distance between two processes,
// and moving a process along an angle.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "collision.h"
#include "graphlib/store/store.h"
#include "module_host.h"
#include "script_result.h"

namespace {

constexpr double kMilliDegreesPerRadian = 57295.77951;


__KVZProcesses__ *procs() { return kvzre->processTable; }

bool is_process(int id) { return id != 0 && procs()->IsProcess && procs()->IsProcess(id); }

__KVZProcess__ *as_process(int id) { return (__KVZProcess__ *)(intptr_t)id; }

int pid(const __KVZProcess__ *p) { return (int)(intptr_t)p; }

// The process a two-form function works on: the first argument of the
// longer form, else the caller; NULL when it is not a live process.
__KVZProcess__ *subject(bool longer) {
    if (longer) {
        const int32_t id = kvz::pop<int32_t>(kvzre);
        return is_process(id) ? as_process(id) : nullptr;
    }
    __KVZProcess__ *p = procs()->GetCallerProcess ? procs()->GetCallerProcess() : nullptr;
    return p && is_process(pid(p)) ? p : nullptr;
}

// The mouse pointer's script structure (declared by the input module):
// file, graph, x, y, z, angle, size, flags ...
struct MouseVars {
    int32_t file, graph, x, y, z, angle, size, flags;
};

const MouseVars *mouse_vars() {
    const int off = kvzre->FindVariable ? kvzre->FindVariable(0, "mouse") : -1;
    return off < 0 ? nullptr : (const MouseVars *)(kvzre->globalData + off);
}

// Shared body of "collision" and "overlap" with one or two arguments.
int probe_call(KVZProbeTest t) {
    const bool overlap = t == KVZProbeTest::overlap;
    const char *name = overlap ? "OVERLAP" : "COLLISION";
    const bool longer = kvzre->GetArgCount() >= 2;
    const int32_t target = kvz::pop<int32_t>(kvzre);
    __KVZProcess__ *p = subject(longer);
    if (!p || target == pid(p)) return push(0);

    if (p->ctype > 1) {
        kvz::report(139, name, overlap ? 0 : 1, target);
        return push(0);
    }
    switch (load_probe(&collision_proc, p)) {
    case KVZProbeLoad::ok: break;
    case KVZProbeLoad::bad_file: kvz::report(109, name, 0, p->file); return push(0);
    case KVZProbeLoad::bad_xgraph: return push(0);
    case KVZProbeLoad::bad_graph: kvz::report(110, name, 0, collision_proc.graph); return push(0);
    case KVZProbeLoad::no_library: kvz::report(111, name, 0, p->file); return push(0);
    case KVZProbeLoad::no_pixels: kvz::report(121, name, 0, collision_proc.graph); return push(0);
    }
    const int scroll = probe_scroll_placement(&collision_proc);

    if (target == -1) return push(collision_walk_all(p, t, scroll));
    if (target == 0) {
        const MouseVars *m = mouse_vars();
        if (!m || m->file < 0 || m->file >= GetMaxFPG() || m->graph <= 0) return push(0);
        collision_scan.file = m->file;
        collision_scan.graph = m->graph;
        collision_scan.x = m->x;
        collision_scan.y = m->y;
        if (!overlap) collision_scan.flags = m->flags;
        const bool on = overlap ? check_mouse_overlap() : check_mouse_collision();
        return push(on ? pid(p) : 0);
    }
    if (is_process(target)) return push(collision_test_one(p, as_process(target), t, scroll));
    return push(collision_walk_type(p, target, t, scroll));
}

// Shared body of "collision(I,I,I)" and "overlap(I,I,I)".
int point_call(KVZProbeTest t) {
    int x, y, target;
    kvz::pop_args(kvzre, x, y, target);
    if (target == 0) {
        const MouseVars *m = mouse_vars();
        return push(m && m->x == x && m->y == y ? 1 : 0);
    }
    if (target != -1 && is_process(target)) return push(collision_point_one(x, y, as_process(target), t));
    return push(collision_point_walk(x, y, target, t));
}

// The two processes of the angle and distance functions; false when
// either is not live.
bool pair(__KVZProcess__ *&p, __KVZProcess__ *&q) {
    const bool longer = kvzre->GetArgCount() >= 2;
    const int32_t target = kvz::pop<int32_t>(kvzre);
    p = subject(longer);
    if (!p || !is_process(target)) return false;
    q = as_process(target);
    return true;
}

// |dx| and |dy| halved together until their sum is at most 45999; k is
// the scale that was taken out.
void scaled_delta(const __KVZProcess__ *p, const __KVZProcess__ *q, int64_t &dx, int64_t &dy, int64_t &k) {
    dx = std::llabs((int64_t)q->x - p->x);
    dy = std::llabs((int64_t)p->y - q->y);
    k = 1;
    while (dx + dy > 45999) {
        dx >>= 1;
        dy >>= 1;
        k <<= 1;
    }
}

int saturate(long double v) { return v >= 2147483647.0L ? 0x7FFFFFFF : (int)v; }

// Moves the process by distance along the angle (thousandths of a degree,
// y up).
void move_along(__KVZProcess__ *p, int angle, int distance) {
    const double rad = angle / kMilliDegreesPerRadian;
    const float c = (float)std::cos(rad), s = (float)std::sin(rad);
    p->x += (int32_t)(c * (double)distance);
    p->y -= (int32_t)(s * (double)distance);
}

}  // namespace

int KVZ_collision() { return probe_call(KVZProbeTest::collision); }
int KVZ_overlap() { return probe_call(KVZProbeTest::overlap); }
int KVZ_collision_hit() { return point_call(KVZProbeTest::collision); }
int KVZ_overlap_hit() { return point_call(KVZProbeTest::overlap); }

int KVZ_collision_get_alphathreshold() { return push(collision_alphathreshold); }

int KVZ_collision_set_alphathreshold() {
    const int32_t v = kvz::pop<int32_t>(kvzre);
    if ((uint32_t)v > 254) return fail();
    collision_alphathreshold = v;
    return push(1);
}

int KVZ_get_angle() {
    __KVZProcess__ *p, *q;
    if (!pair(p, q)) return fail();
    const int64_t dx = (int64_t)q->x - p->x, dy = (int64_t)p->y - q->y;
    if (dx == 0 && dy == 0) return push(0);
    const float a = (float)std::atan2((double)dy, (double)dx);
    return push((int)(a * kMilliDegreesPerRadian));
}

int KVZ_get_dist() {
    __KVZProcess__ *p, *q;
    if (!pair(p, q)) return fail();
    int64_t dx, dy, k;
    scaled_delta(p, q, dx, dy, k);
    return push(saturate(std::sqrt((long double)(dx * dx + dy * dy)) * k));
}

// The squared distance: the halved deltas squared, times the square of
// the scale taken out, in 64 bits and held to the int range.
int KVZ_get_distsq() {
    __KVZProcess__ *p, *q;
    if (!pair(p, q)) return fail();
    int64_t dx, dy, k;
    scaled_delta(p, q, dx, dy, k);
    const long double sq = (long double)(dx * dx + dy * dy) * (long double)k * (long double)k;
    return push(saturate(sq));
}

int KVZ_advance() {
    const bool longer = kvzre->GetArgCount() >= 2;
    const int32_t distance = kvz::pop<int32_t>(kvzre);
    __KVZProcess__ *p = subject(longer);
    if (!p) return fail();
    move_along(p, p->angle, distance);
    return push(1);
}

int KVZ_xadvance() {
    const bool longer = kvzre->GetArgCount() >= 3;
    int angle, distance;
    kvz::pop_args(kvzre, angle, distance);
    __KVZProcess__ *p = subject(longer);
    if (!p) return fail();
    move_along(p, angle, distance);
    return push(1);
}
