// Draw objects: the table of objects, their script functions, and the
// frame's queueing (do_drawings) and drawing (BlitDrawing) of them.
//
// An object lives in a slot of one growable table and is named to
// scripts by the odd handle slot * 2 + 1.  Unlocked objects follow the
// script globals draw_z, draw_visible, draw_destination_file and
// draw_destination_graph as they stand at each frame; locked objects use
// their own depth, visibility and destination.
#include "drawobjects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "blit/clip_rect.h"
#include "blitlist.h"
#include "device2d.h"
#include "frame.h"
#include "graphlib/primitives/primitives.h"
#include "graphlib/store/store.h"
#include "module_host.h"
#include "regions.h"
#include "script_globals.h"
#include "script_result.h"
#include "videomodes.h"

// Keeps the drawing objects in one zero-filled array, lets scripts create, change and read them,
// and turns them into blit records each frame. A script function pops its arguments, makes the
// table if there is none, checks handle and values, and then pushes a result or refuses.
// do_drawings works out depth, destination and clip for each used slot and queues a record that
// carries the slot number; BlitDrawing later finds the object again by that number. The counters
// draws_painted, draws_fixed and draws_locked must move together with the slots' flags, since a
// draws_painted of zero ends the walks early. Growth moves the array, so no pointer into it may be
// held across ResizeDrawList.
__KVZDraw2D__ *draws = nullptr;
int32_t max_draw = 0;

// Drops any table already there, objects included, and zeroes the counters to match. If the
// allocation fails, max_draw is 0, so every handle is out of range.
bool CreateDrawList() {
    free(draws);
    draws = (__KVZDraw2D__ *)calloc(KVZ_DRAW_STEP, sizeof(__KVZDraw2D__));
    max_draw = draws ? KVZ_DRAW_STEP : 0;
    draws_painted = draws_fixed = draws_locked = 0;
    return draws != nullptr;
}

bool ResizeDrawList() {
    // At the limit growth is refused quietly; the caller reports it. A failed allocation, in
    // contrast, raises the fatal error, and the old table stays in use.
    if (max_draw >= KVZ_DRAW_MAX) return false;
    // Zeroed memory makes the added slots read as unused.
    __KVZDraw2D__ *grown = (__KVZDraw2D__ *)calloc((size_t)(max_draw + KVZ_DRAW_STEP), sizeof(__KVZDraw2D__));
    if (!grown) {
        gfx_fatal("ENGINE 2D: Error to Resize DRAW2D list");
        return false;
    }
    // Objects keep their slot numbers, so handles already given to scripts stay valid after
    // growth.
    if (draws) memcpy(grown, draws, (size_t)max_draw * sizeof(__KVZDraw2D__));
    free(draws);
    draws = grown;
    max_draw += KVZ_DRAW_STEP;
    return true;
}

// Leaves the counters alone: CreateDrawList zeroes them when have_table next makes a table, and
// do_drawings tests draws before it looks at draws_painted.
void DeleteDrawList() {
    free(draws);
    draws = nullptr;
    max_draw = 0;
}

namespace {

constexpr int kAll = -1;  // all_drawing

bool eight_bits() { return mode.bpp == 8; }

// The table as the video system made it, or made now when the engine has
// not made it yet.
bool have_table() { return draws || CreateDrawList(); }

// The script globals are reached through pointers that may be null; the fallback then stands in,
// such as 1 for visibility or -255 for depth.
int32_t global_or(const int32_t *g, int32_t fallback) { return g ? *g : fallback; }

// Handle checks; a failure has been reported.
bool handle_ok(int h, bool allow_all, const char *name) {
    // Valid handles are odd and below twice the table size: with 64 slots the last is 127, slot
    // 63. Since -1 is odd too, allow_all only has to lower the bound. The product is taken in 64
    // bits so that it cannot overflow.
    const bool ok = (h & 1) && h >= (allow_all ? kAll : 1) && (int64_t)h < 2 * (int64_t)max_draw;
    if (!ok) kvz::refuse(175, name, 1, h);
    return ok;
}

// Call only after handle_ok, because the index is not checked here. all_drawing must be tested
// first: -1 / 2 is 0 and would look at slot 0. The value reported is the slot, not the handle.
bool slot_ok(int h, const char *name) {
    if (h == kAll || draws[h / 2].used) return true;
    kvz::refuse(175, name, 1, h / 2);
    return false;
}

// Value checks in the pixel format of the current depth; false (with the
// result pushed) when refused.
bool color_ok(uint32_t c, const char *name) {
    // 8-bit colours must be at most 255 and 16-bit ones at most 0xFFFF; at 32 bits any word
    // passes.
    if (eight_bits() && c > 255) {
        kvz::refuse(154, name, 2, (int)c);
        return false;
    }
    if (mode.bpp == 16 && c > 0xFFFF) {
        fail();
        return false;
    }
    return true;
}

bool alpha_ok(int a, int argument, const char *name) {
    // The unsigned cast also catches negative values, as -1 becomes 4294967295. At 8 bits alpha
    // has only the steps 0 to 15, and 15 is what BlitDrawing treats as opaque there.
    if ((uint32_t)a > 255 || (eight_bits() && a > 15)) {
        if (eight_bits()) kvz::refuse(174, name, argument, a);
        else fail();
        return false;
    }
    return true;
}

bool region_ok(int r, int argument, const char *name) {
    // The range is tested first, so RegionExists is asked only about indices below GetMaxREGION.
    if (r < 0 || r >= GetMaxREGION() || !RegionExists(r)) {
        kvz::refuse(108, name, argument, r);
        return false;
    }
    return true;
}

// Visits the objects in use of the range (one handle or all_drawing) in
// ascending order; f returns whether it changed the object, and the
// count of changes is pushed.
template <class F>
int for_range(int h, F f) {
    // With no objects the result is 0 and no slot is visited.
    if (draws_painted == 0) return push(0);
    // A single handle gives a range of one slot: 7 / 2 is 3 for both ends.
    const int first = h == kAll ? 0 : h / 2, last = h == kAll ? max_draw - 1 : h / 2;
    int n = 0;
    for (int i = first; i <= last; i++)
        if (draws[i].used && f(draws[i])) n++;
    return push(n);
}

// Pops (handle, value) of a draw_set_* function.
struct SetArgs {
    int handle, value;
};
SetArgs pop_set() {
    SetArgs a;
    kvz::pop_args(kvzre, a.handle, a.value);
    return a;
}

template <class Store>
int set_locked(int h, Store store) {
    return for_range(h, [&](__KVZDraw2D__ &o) {
        // An unlocked object is skipped and not counted, so a draw_set_* call on one pushes 0 and
        // changes nothing.
        if (!o.locked) return false;
        store(o);
        return true;
    });
}

// A getter: one handle (all_drawing not accepted), one value.
template <class Get>
int get(const char *name, Get g) {
    // Reads the stored field, locked or not. For an unlocked object the depth and visibility
    // returned are therefore its own values, not the script globals the frame uses.
    const int32_t h = kvz::pop<int32_t>(kvzre);
    if (!have_table()) return fail();
    if (!handle_ok(h, false, name) || !slot_ok(h, name)) return 0;
    return push(g(draws[h / 2]));
}

// File 0 with graph 0 means the screen; graph 0 of another file has no surface. A graph without
// pixel data gives null as well, so callers need a single test.
__KVZSurface2D__ *graph_surface(int file, int graph) {
    if (file == 0 && graph == 0) return device2D.screen;
    if (graph == 0) return nullptr;
    __KVZMap2D__ *m = GetMAP(file, graph);
    return m && m->surface && m->surface->data ? m->surface : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------
// Script functions
// ---------------------------------------------------------------------
int KVZ_draw_new() {
    int32_t type, color_word, alpha, region, x0, y0, x1, y1;
    kvz::pop_args(kvzre, type, color_word, alpha, region, x0, y0, x1, y1);
    const uint32_t color = (uint32_t)color_word;
    const char *name = "DRAW_NEW";
    if (type < 1 || type > 5) return kvz::refuse(173, name, 1, type);
    // The check that fails has already pushed the result, so the plain return 0 must not push
    // another. The short circuit keeps it to one report.
    if (!color_ok(color, name) || !alpha_ok(alpha, 3, name) || !region_ok(region, 4, name)) return 0;
    if (!have_table()) return fail();
    // Takes the lowest free slot, so a deleted object's handle can come to name a newer object.
    int slot = 0;
    while (slot < max_draw && draws[slot].used) slot++;
    // When the table is full, slot equals the old max_draw, which after growth is the first of the
    // new empty slots.
    if (slot == max_draw && !ResizeDrawList()) return kvz::refuse(172, name, 1, type);
    // Taken only after the possible growth, which frees the old array.
    __KVZDraw2D__ &o = draws[slot];
    // Clears what an earlier object left in the slot. The destination file and graph become 0,
    // which agrees with the screen set below.
    o = __KVZDraw2D__{};
    o.used = 1;
    // Copies of the globals as they are now; they decide how the object is drawn once it is
    // locked.
    o.visible = (uint8_t)global_or(g_draw_visible, 1);
    o.z = global_or(g_draw_z, -255);
    o.destination = device2D.screen;
    o.type = type;
    o.color = color;
    o.alpha = alpha;
    o.region = region;
    o.x0 = x0;
    o.y0 = y0;
    o.x1 = x1;
    o.y1 = y1;
    draws_painted++;
    return push(slot * 2 + 1);
}

int KVZ_draw_delete() {
    const int32_t h = kvz::pop<int32_t>(kvzre);
    const char *name = "DRAW_DELETE";
    if (!have_table()) return fail();
    if (!handle_ok(h, true, name) || !slot_ok(h, name)) return 0;
    return for_range(h, [](__KVZDraw2D__ &o) {
        // Fixed objects survive deletion, also under all_drawing, and are not counted. Hence
        // draws_fixed needs no change here.
        if (o.fixed) return false;
        // Must precede the next line, which clears the flag being tested.
        if (o.locked) draws_locked--;
        o.used = o.locked = o.fixed = 0;
        draws_painted--;
        return true;
    });
}

int KVZ_draw_exists() {
    const int32_t h = kvz::pop<int32_t>(kvzre);
    // Checks the handle itself instead of using handle_ok, so a bad handle gives a quiet 0 rather
    // than a refusal. It does not create a table either.
    const bool valid = draws && (h & 1) && h >= 1 && (int64_t)h < 2 * (int64_t)max_draw;
    return push(valid && draws[h / 2].used ? 1 : 0);
}

int KVZ_draw_move() {
    const bool full = kvzre->GetArgCount() >= 7;
    int x0, y0, x1, y1;
    // Arguments come off from the last: the box, then colour and alpha if there are seven
    // arguments, and the handle at the end.
    kvz::pop_args(kvzre, x0, y0, x1, y1);
    int alpha = 0;
    uint32_t color = 0;
    if (full) {
        uint32_t alpha_word;
        kvz::pop_args(kvzre, color, alpha_word);
        alpha = (int)alpha_word;
    }
    const int32_t h = kvz::pop<int32_t>(kvzre);
    const char *name = "DRAW_MOVE";
    if (!have_table()) return fail();
    if (!handle_ok(h, false, name)) return 0;
    if (full && (!color_ok(color, name) || !alpha_ok(alpha, 3, name))) return 0;
    if (!slot_ok(h, name)) return 0;
    if (draws_painted == 0) return push(0);
    // Neither the locked nor the fixed flag is looked at, so this moves any object in use, and the
    // long form recolours even an unlocked one, which draw_set_color does not.
    __KVZDraw2D__ &o = draws[h / 2];
    if (full) {
        o.color = color;
        o.alpha = alpha;
    }
    o.x0 = x0;
    o.y0 = y0;
    o.x1 = x1;
    o.y1 = y1;
    return push(1);
}

int KVZ_draw_fix() {
    int h, flag;
    kvz::pop_args(kvzre, h, flag);
    const char *name = "DRAW_FIX";
    if (!have_table()) return fail();
    if (!handle_ok(h, true, name)) return 0;
    // Only 0 and 1 are accepted, which keeps the comparison with the stored flag and the counter
    // step below correct.
    if (flag != 0 && flag != 1) return fail();
    if (!slot_ok(h, name)) return 0;
    return for_range(h, [flag](__KVZDraw2D__ &o) {
        // Objects already in the wanted state are left out of the result, and draws_fixed is not
        // moved twice for them.
        if (o.fixed == flag) return false;
        o.fixed = (uint8_t)flag;
        draws_fixed += flag ? 1 : -1;
        return true;
    });
}

namespace {
int lock_call(uint8_t want, const char *name) {
    const int32_t h = kvz::pop<int32_t>(kvzre);
    if (!have_table()) return fail();
    if (!handle_ok(h, true, name) || !slot_ok(h, name)) return 0;
    return for_range(h, [want](__KVZDraw2D__ &o) {
        // The counter moves only on a real change, but each object visited counts in the result.
        // Locking a locked object therefore pushes 1, unlike fixing a fixed one, which pushes 0.
        if (o.locked != want) {
            o.locked = want;
            draws_locked += want ? 1 : -1;
        }
        return true;
    });
}
}  // namespace

int KVZ_draw_lock() { return lock_call(1, "DRAW_LOCK"); }
int KVZ_draw_unlock() { return lock_call(0, "DRAW_UNLOCK"); }

int KVZ_draw_set_alpha() {
    const SetArgs a = pop_set();
    const char *name = "DRAW_SET_ALPHA";
    if (!have_table()) return fail();
    // The value is checked before the slot, so a bad alpha is reported even when the handle names
    // an empty slot.
    if (!handle_ok(a.handle, true, name) || !alpha_ok(a.value, 2, name) || !slot_ok(a.handle, name)) return 0;
    return set_locked(a.handle, [&](__KVZDraw2D__ &o) { o.alpha = a.value; });
}

int KVZ_draw_set_color() {
    const SetArgs a = pop_set();
    const char *name = "DRAW_SET_COLOR";
    if (!have_table()) return fail();
    // As an unsigned word, a negative value fails the limits at 8 and 16 bits but passes at 32
    // bits, where -1 is 0xFFFFFFFF.
    if (!handle_ok(a.handle, true, name) || !color_ok((uint32_t)a.value, name) || !slot_ok(a.handle, name)) return 0;
    return set_locked(a.handle, [&](__KVZDraw2D__ &o) { o.color = (uint32_t)a.value; });
}

int KVZ_draw_set_region() {
    const SetArgs a = pop_set();
    const char *name = "DRAW_SET_REGION";
    if (!have_table()) return fail();
    if (!handle_ok(a.handle, true, name) || !region_ok(a.value, 2, name) || !slot_ok(a.handle, name)) return 0;
    return set_locked(a.handle, [&](__KVZDraw2D__ &o) { o.region = a.value; });
}

int KVZ_draw_set_visible() {
    const SetArgs a = pop_set();
    const char *name = "DRAW_SET_VISIBLE";
    if (!have_table()) return fail();
    if (!handle_ok(a.handle, true, name) || !slot_ok(a.handle, name)) return 0;
    return set_locked(a.handle, [&](__KVZDraw2D__ &o) { o.visible = (uint8_t)a.value; });
}

int KVZ_draw_set_z() {
    const SetArgs a = pop_set();
    const char *name = "DRAW_SET_Z";
    if (!have_table()) return fail();
    if (!handle_ok(a.handle, true, name) || !slot_ok(a.handle, name)) return 0;
    return set_locked(a.handle, [&](__KVZDraw2D__ &o) { o.z = a.value; });
}

int KVZ_draw_set_destination() {
    int h, file, graph;
    kvz::pop_args(kvzre, h, file, graph);
    const char *name = "DRAW_SET_DESTINATION";
    if (!have_table()) return fail();
    if (!handle_ok(h, true, name)) return 0;
    if (file < 0 || file >= GetMaxFPG()) return kvz::refuse(109, name, 2, file);
    if (graph < 0 || graph >= GetMaxMAP()) return kvz::refuse(110, name, 3, graph);
    __KVZSurface2D__ *dst = graph_surface(file, graph);
    // A graph within range but not loaded is no error: the result is 0 and no object is touched.
    if (!dst) return push(0);
    if (!slot_ok(h, name)) return 0;
    return set_locked(h, [&](__KVZDraw2D__ &o) {
        o.destination = dst;
        // File and graph are kept beside the pointer because placement looks the surface up from
        // them again each frame.
        o.destination_file = file;
        o.destination_graph = graph;
    });
}

int KVZ_draw_get_box() {
    int32_t h;
    int32_t *px0, *py0, *px1, *py1;
    kvz::pop_args(kvzre, h, px0, py0, px1, py1);
    const char *name = "DRAW_GET_BOX";
    if (!have_table()) return fail();
    if (!handle_ok(h, false, name) || !slot_ok(h, name)) return 0;
    const __KVZDraw2D__ &o = draws[h / 2];
    // Null pointers are skipped one by one. The corners come back as the script gave them, not
    // sorted.
    if (px0) *px0 = o.x0;
    if (py0) *py0 = o.y0;
    if (px1) *px1 = o.x1;
    if (py1) *py1 = o.y1;
    return push(1);
}

// The number of columns (rows) the object spans: |b - a| + 1, in 64 bits
// and held to the int range.
static int extent(int32_t a, int32_t b) {
    // Corners may come in either order: 10 and 3 span 8 columns. Across the whole int range the
    // count is 4294967296, which the next line holds to 2147483647.
    const int64_t n = std::llabs((int64_t)b - a) + 1;
    return n > 0x7FFFFFFF ? 0x7FFFFFFF : (int)n;
}

int KVZ_draw_get_type() { return get("DRAW_GET_TYPE", [](const __KVZDraw2D__ &o) { return o.type; }); }
// The bits are kept, so a 32-bit colour above 0x7FFFFFFF reads as a negative number.
int KVZ_draw_get_color() { return get("DRAW_GET_COLOR", [](const __KVZDraw2D__ &o) { return (int)o.color; }); }
int KVZ_draw_get_alpha() { return get("DRAW_GET_ALPHA", [](const __KVZDraw2D__ &o) { return o.alpha; }); }
int KVZ_draw_get_region() { return get("DRAW_GET_REGION", [](const __KVZDraw2D__ &o) { return o.region; }); }
int KVZ_draw_get_z() { return get("DRAW_GET_Z", [](const __KVZDraw2D__ &o) { return o.z; }); }
int KVZ_draw_get_visible() { return get("DRAW_GET_VISIBLE", [](const __KVZDraw2D__ &o) { return (int)o.visible; }); }
int KVZ_draw_get_x0() { return get("DRAW_GET_X0", [](const __KVZDraw2D__ &o) { return o.x0; }); }
int KVZ_draw_get_y0() { return get("DRAW_GET_Y0", [](const __KVZDraw2D__ &o) { return o.y0; }); }
int KVZ_draw_get_x1() { return get("DRAW_GET_X1", [](const __KVZDraw2D__ &o) { return o.x1; }); }
int KVZ_draw_get_y1() { return get("DRAW_GET_Y1", [](const __KVZDraw2D__ &o) { return o.y1; }); }
int KVZ_draw_is_fixed() { return get("DRAW_IS_FIXED", [](const __KVZDraw2D__ &o) { return (int)o.fixed; }); }
int KVZ_draw_is_locked() { return get("DRAW_IS_LOCKED", [](const __KVZDraw2D__ &o) { return (int)o.locked; }); }
int KVZ_draw_get_width() { return get("DRAW_GET_WIDTH", [](const __KVZDraw2D__ &o) { return extent(o.x0, o.x1); }); }
int KVZ_draw_get_height() { return get("DRAW_GET_HEIGHT", [](const __KVZDraw2D__ &o) { return extent(o.y0, o.y1); }); }

// ---------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------
namespace {

using Clip = kvzclip::Box;

// The object's region clipped to the destination surface.
bool region_clip(int region, const __KVZSurface2D__ *dst, Clip &c) {
    // Asked again at frame time because the region may have been removed since the object was
    // given it.
    if (!regions || region < 0 || region >= GetMaxREGION() || !RegionExists(region)) return false;
    const __KVZRegion__ &r = regions[region];
    c = kvzclip::intersect({r.x0, r.y0, r.x1, r.y1}, kvzclip::surface_box(dst));
    return true;
}

// Depth and destination of an object for this frame; false when it is
// not drawn.
bool placement(__KVZDraw2D__ &o, int32_t &z, __KVZSurface2D__ *&dst) {
    if (o.locked) {
        if (!o.visible) return false;
        // The own destination is looked up again: the graph may have been
        // unloaded or replaced, and a mode change makes a new screen.
        o.destination = graph_surface(o.destination_file, o.destination_graph);
        dst = o.destination;
        z = o.z;
    } else {
        if (global_or(g_draw_visible, 1) == 0) return false;
        const int file = global_or(g_draw_destination_file, 0), graph = global_or(g_draw_destination_graph, 0);
        // The script can put any number in these globals, so they are checked each frame; out of
        // range the object is just not drawn.
        if (file < 0 || file >= GetMaxFPG() || graph < 0 || graph >= GetMaxMAP()) return false;
        dst = graph_surface(file, graph);
        z = global_or(g_draw_z, -255);
    }
    // The renderers write pixels of the video depth: a graph of another
    // depth would be written past its end.
    return dst && dst->data && dst->bpp == mode.bpp;
}

}  // namespace

void do_drawings() {
    if (!draws || draws_painted == 0) return;
    for (int i = 0; i < max_draw; i++) {
        __KVZDraw2D__ &o = draws[i];
        if (!o.used) continue;
        // The stored corners can be in any order, so they are sorted for the tests below; the
        // object itself is not changed.
        const int64_t left = std::min(o.x0, o.x1), right = std::max(o.x0, o.x1);
        const int64_t top = std::min(o.y0, o.y1), bottom = std::max(o.y0, o.y1);
        int32_t z;
        __KVZSurface2D__ *dst;
        if (!placement(o, z, dst)) continue;
        Clip c;
        if (!region_clip(o.region, dst, c)) continue;
        // Edges are inclusive: an object whose right edge equals c.x0 still touches the clip and
        // is queued.
        if (c.x0 > right || c.x1 < left || c.y0 > bottom || c.y1 < top) continue;
        if (c.empty()) continue;  // the region misses the destination
        __KVZBlit2D__ *b = GetAndUpdateBlitList();
        // Without a free record the walk stops, so the objects in later slots are not queued this
        // frame either.
        if (!b) return;
        // The slot number, not a pointer, links the record to the object.
        b->id = i;
        b->owner = nullptr;
        b->drawn = 0;
        b->z = z;
        b->region = o.region;
        b->alpha = o.alpha;
        // The box the object can change, ordered and inside its clip, so
        // that the dirty zones of the frame cover it.
        b->box.x0 = (int32_t)std::max<int64_t>(left, c.x0);
        // With left 10, right 500 and a clip from 0 to 319, the box runs from 10 to 319.
        b->box.x1 = (int32_t)std::min<int64_t>(right, c.x1);
        b->box.y0 = (int32_t)std::max<int64_t>(top, c.y0);
        b->box.y1 = (int32_t)std::min<int64_t>(bottom, c.y1);
        // Clipping goes through the draw_clip globals, which BlitDrawing sets from the region.
        b->use_clip = 0;
        b->src = nullptr;
        b->dst = dst;
        b->blit = BlitDrawing;
    }
}

int BlitDrawing(__KVZBlit2D__ *b) {
    // The result is 1 on every path; whether something was drawn shows only in b->drawn, which
    // do_drawings set to 0.
    if (!draws || b->id < 0 || b->id >= max_draw) return 1;
    const __KVZDraw2D__ &o = draws[b->id];
    __KVZSurface2D__ *dst = b->dst;
    const KVZDrawingRoutines *r = drawing_routines_for(mode.bpp);
    Clip c;
    // Object, surface and region are tested again, since each may have changed between queueing
    // and drawing. The clip is also computed afresh, as the record does not carry it.
    if (!o.used || !r || !dst || !dst->data || dst->bpp != mode.bpp || !region_clip(o.region, dst, c)) return 1;
    // The drawing routines receive only the surface and the coordinates, so colour, alpha and clip
    // must be in these globals before the call.
    colorfx = o.color;
    pcolorfx = &colorfx;
    alphafx = o.alpha;
    draw_clipx0 = c.x0;
    draw_clipy0 = c.y0;
    draw_clipx1 = c.x1;
    draw_clipy1 = c.y1;
    // The highest alpha of the depth takes the routine without blending: 15 at 8 bits, 255
    // otherwise. An alpha of 14 at 8 bits goes to the blending one.
    const bool opaque = o.alpha == (eight_bits() ? 15 : 255);
    switch (o.type) {
    case 1: (opaque ? r->line : r->line_alpha)(dst, o.x0, o.y0, o.x1, o.y1); break;
    case 2:
    // Types 2 and 3 share one routine, as do 4 and 5; the last argument is true for the odd type
    // of each pair.
    case 3: (opaque ? r->rect : r->rect_alpha)(dst, o.x0, o.y0, o.x1, o.y1, o.type == 3); break;
    case 4:
    case 5: (opaque ? r->ellipse : r->ellipse_alpha)(dst, o.x0, o.y0, o.x1, o.y1, o.type == 5); break;
    default: return 1;
    }
    b->drawn = 1;
    return 1;
}
