// The pathfinding module: registration, hooks and the script functions
// "path_find", "path_free" and "path_line" over a graph of the graphics
// module, reached through device2D.
#include <cstdint>

#include "kvz_api.h"
#include "kvz_device2d.h"
#include "kvz_graphics.h"
#include "kvz_module.h"
#include "path_grid.h"

using kvz::fail;
using kvz::push;
using kvz::refuse;

__KVZRuntime__ *kvzre = nullptr;

namespace {

pathfind::PathSearch g_search;
// The video mode's depth, kept by the init and update hooks: the depth the
// graphics module makes new graphs at.  Maps are read at their own depth.
int g_map_depth = 8;

using kvz::d2d;


struct Point {
    int x, y;
};

Point ProcessPoint(int id) {
    const __KVZProcess__ *p = (const __KVZProcess__ *)(intptr_t)id;
    return {p->x, p->y};
}

// The caller's position; false when the host names no caller.
bool CallerPoint(Point *out) {
    const __KVZProcess__ *p = kvzre->processTable->GetCallerProcess();
    if (!p) return false;
    *out = {p->x, p->y};
    return true;
}

// The two ends given by the middle arguments a[0 .. middle-1]: a process
// (from the caller to it), a point (from the caller to it), a process and
// a point (from the process to the point), or two points.  False when a
// process argument is not a live process or the host names no caller.
bool DecodeEnds(const int32_t *a, int middle, Point *from, Point *to) {
    if (middle == 1 || middle == 3) {
        if (!kvzre->processTable->IsProcess(a[0])) return false;
        if (middle == 1) {
            if (!CallerPoint(from)) return false;
            *to = ProcessPoint(a[0]);
        } else {
            *from = ProcessPoint(a[0]);
            *to = {a[1], a[2]};
        }
    } else if (middle == 2) {
        if (!CallerPoint(from)) return false;
        *to = {a[0], a[1]};
    } else {
        *from = {a[0], a[1]};
        *to = {a[2], a[3]};
    }
    return true;
}

// Checks file, graph and cell size and sets the search's map view.  first
// is the argument position of the file (the graph follows, then the cell
// size).  On a refusal the result has been pushed and *result holds it.
bool OpenMap(const char *name, int first, int file, int graph, int cell, bool line, int *result) {
    __KVZDevice2D__ *d = d2d();
    if (cell < 1 || cell > 256) return *result = refuse(151, name, first + 2, cell), false;
    if (file < 0 || file >= d->GetMaxFPG()) return *result = refuse(109, name, first, file), false;
    int limit = file == 0 ? d->GetMaxMAP() : 1000;
    if (graph < 1 || graph >= limit) return *result = refuse(110, name, first + 1, graph), false;
    __KVZFpg2D__ *fpg = d->GetFPG(file);
    if (!fpg || !fpg->maps) return *result = refuse(111, name, first, file), false;
    __KVZMap2D__ *map = d->GetMAP(file, graph);
    __KVZSurface2D__ *s = map ? map->surface : nullptr;
    if (!s || !s->data) return *result = refuse(121, name, first + 1, graph, line ? 0 : KVZ_FAIL), false;
    if (s->width < 1 || s->width > pathfind::kMaxMapSide || s->height < 1 || s->height > pathfind::kMaxMapSide)
        return *result = refuse(152, name, first + 1, graph), false;
    // Graphs are made at the video mode's depth, but one left from another
    // mode is read at its own depth, never past its pixels.
    if (s->bpp != 8 && s->bpp != 16 && s->bpp != 32)
        return *result = refuse(121, name, first + 1, graph, line ? 0 : KVZ_FAIL), false;
    g_search.SetMap(s->data, s->width, s->height, s->pitch, s->bpp, cell);
    return true;
}

// What path_find and path_line share: pops the `middle` arguments that
// give the ends, then the cell size, graph and file (the file at argument
// position `first`), decodes the ends and opens the map.  False when the
// call ends there, its result pushed and in *result: the failure result
// for an unknown process or no caller, the map's refusal, or 0 when an end
// is outside the map.
bool TakeEnds(const char *name, int first, int middle, bool line, Point *from, Point *to, int *result) {
    int32_t a[4];
    kvz::pop_ints(kvzre, a, middle);
    int file, graph, cell;
    kvz::pop_args(kvzre, file, graph, cell);
    if (!DecodeEnds(a, middle, from, to)) return *result = fail(), false;
    if (!OpenMap(name, first, file, graph, cell, line, result)) return false;
    if (!g_search.InsideWorld(from->x, from->y) || !g_search.InsideWorld(to->x, to->y))
        return *result = push(0), false;
    return true;
}

// Points held by an array of size script units of unit bytes each; a point
// is two ints.
int PointCapacity(int size, int unit) {
    int64_t bytes = (int64_t)size * unit;
    if (bytes < 8) return 0;
    int64_t points = bytes / 8;
    return points > INT32_MAX ? INT32_MAX : (int)points;
}

}  // namespace

int KVZ_path_find(void) {
    int unit = kvzre->GetSizeUnit();
    int nargs = kvzre->GetArgCount();
    int32_t *points;
    int bytes;
    kvz::pop_args(kvzre, points, bytes);
    int middle = nargs - 6;
    if (middle < 1 || middle > 4) return fail();
    Point from, to;
    int refused;
    if (!TakeEnds("PATH_FIND", 2, middle, false, &from, &to, &refused)) return refused;
    const int32_t mode = kvz::pop<int32_t>(kvzre);
    int found = g_search.FindPath(mode, from.x, from.y, to.x, to.y, points, PointCapacity(bytes, unit));
    if (found == pathfind::kBadMode) return fail();
    if (found == pathfind::kNoMemory) return refuse(100, "PATH_FIND", 0, 0, 0);
    return push(found);
}

int KVZ_path_free(void) {
    int file, graph, cell, x, y;
    kvz::pop_args(kvzre, file, graph, cell, x, y);
    int refused;
    if (!OpenMap("PATH_FREE", 1, file, graph, cell, false, &refused)) return refused;
    return push(g_search.InsideWorld(x, y) && g_search.FreeAt(x, y) ? 1 : 0);
}

int KVZ_path_line(void) {
    int nargs = kvzre->GetArgCount();
    int middle = nargs - 3;
    if (middle < 1 || middle > 4) return fail();
    Point from, to;
    int refused;
    if (!TakeEnds("PATH_LINE", 1, middle, true, &from, &to, &refused)) return refused;
    return push(g_search.GridLineOfSight(from.x, from.y, to.x, to.y) ? 0 : 1);
}

namespace {

void KVZ_mod_pathfind2D_init(void) { g_map_depth = d2d()->mode->bpp; }

void KVZ_mod_pathfind2D_update(void) {
    int bpp = d2d()->mode->bpp;
    if (bpp != g_map_depth) g_map_depth = bpp;
}

void KVZ_mod_pathfind2D_release(void) { g_search.FreePathGrids(); }

const __KVZIntConstant__ kConstants[] = {
    {"pf_fast", pathfind::kFast},
    {"pf_accurate", pathfind::kAccurate},
    {"pf_fast_nodiag", pathfind::kFastNoDiag},
    {"pf_accurate_nodiag", pathfind::kAccurateNoDiag},
    {nullptr, 0},
};

const __KVZFunction__ kFunctions[] = {
    {"path_find(I,I,I,I,I,VP,I)", "I", 0, KVZ_path_find},
    {"path_find(I,I,I,I,I,I,VP,I)", "I", 0, KVZ_path_find},
    {"path_find(I,I,I,I,I,I,I,VP,I)", "I", 0, KVZ_path_find},
    {"path_find(I,I,I,I,I,I,I,I,VP,I)", "I", 0, KVZ_path_find},
    {"path_free(I,I,I,I,I)", "I", 0, KVZ_path_free},
    {"path_line(I,I,I,I)", "I", 0, KVZ_path_line},
    {"path_line(I,I,I,I,I)", "I", 0, KVZ_path_line},
    {"path_line(I,I,I,I,I,I)", "I", 0, KVZ_path_line},
    {"path_line(I,I,I,I,I,I,I)", "I", 0, KVZ_path_line},
    {nullptr, nullptr, 0, nullptr},
};

const __KVZHook__ kHooks[] = {
    {KVZ_HOOK_INIT, KVZ_mod_pathfind2D_init},
    {KVZ_HOOK_UPDATE, KVZ_mod_pathfind2D_update},
    {KVZ_HOOK_RELEASE, KVZ_mod_pathfind2D_release},
    {0, nullptr},
};


}  // namespace

extern "C" KVZ_EXPORT const char *const KVZ_mod_pathfind2D_MainLibraryDependencies[] = {"KVZ_mod_graphics2D", nullptr};

extern "C" KVZ_EXPORT int KVZ_mod_pathfind2D_MainLibraryExports(__KVZRegistrar__ *registrar) {
    return kvz::register_module(registrar, kConstants, kFunctions, kHooks);
}
