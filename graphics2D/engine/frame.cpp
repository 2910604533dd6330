// One frame: queue the visible processes, restore the screen, draw the
// blit list in depth order, collect the dirty zones, fade and present.
#include "frame.h"

#include <cstdlib>
#include <cstring>

#include "blit/blit.h"
#include "blitlist.h"
#include "device2d.h"
#include "fading.h"
#include "graphlib/store/store.h"
#include "module_host.h"
#include "palette.h"
#include "script_globals.h"
#include "surfaces.h"
#include "video.h"
#include "videomodes.h"

// The layers below redeclare what this file defines (their *_env.h): each
// is included so that the compiler holds its declarations to the
// definitions here.
#include "blit/blit_env.h"
#include "graphlib/graphlib_env.h"
#include "screen/screen_env.h"

uint8_t complete_frame = 0, ground_puting = 0;
// The records on the blit list of the frame being drawn.
static uint32_t num_blits2D = 0;
KVZFrameZone framezones[KVZ_MAX_FRAMEZONES];
int32_t num_framezones = 0;

// ---------------------------------------------------------------------
// Process queueing
// ---------------------------------------------------------------------
namespace {

bool alive(const __KVZProcess__ *p) { return p->status == 2 || p->status >= 4; }

int graph_limit(int file) { return file != 0 ? 1000 : GetMaxMAP(); }

// Picks the graph of an angle-sector table and normalises the process's
// angle and flags; false when the table is unusable.
bool apply_graph_table(__KVZProcess__ *p, const int32_t *table) {
    KVZXgraphChoice c;
    if (!choose_xgraph(table, p->angle, &c)) return false;
    p->angle = c.angle;
    p->flags = (p->flags & 0xFE) | (c.mirror ? 1 : 0);
    p->graph = c.graph;
    return true;
}

// A graph picked from an angle-sector table is drawn unrotated; a size
// other than 100 stands for both axes.
KVZBlitFn choose_blit(const __KVZBlit2D__ *b, bool has_table) {
    const int sx = b->size != 100 ? b->size : b->size_x, sy = b->size != 100 ? b->size : b->size_y;
    return choose_transform_blit(has_table ? 0 : b->angle, sx, sy, b->shear_x, b->shear_y);
}

void queue_process(__KVZProcess__ *p) {
    if (!alive(p) || p->visible < 1) return;
    if (p->file < 0 || p->file >= GetMaxFPG()) return;
    const int32_t *table = (const int32_t *)(intptr_t)p->xgraph;
    if (table && !apply_graph_table(p, table)) return;
    const int limit = graph_limit(p->file);
    if (p->graph < 1 || p->graph >= limit) return;
    __KVZFpg2D__ *lib = GetFPG(p->file);
    if (!lib || lib->num_maps == 0) return;
    __KVZMap2D__ *m = GetMAP(p->file, p->graph);
    if (!m || !m->surface) return;

    if (p->destination_file < 0 || p->destination_file >= GetMaxFPG()) return;
    if (p->destination_graph < 0 || p->destination_graph >= limit) return;
    __KVZSurface2D__ *dst;
    if (p->destination_file == 0 && p->destination_graph == 0) {
        dst = device2D.screen;
    } else {
        if (p->destination_graph == 0) return;
        __KVZMap2D__ *d = GetMAP(p->destination_file, p->destination_graph);
        if (!d || !d->surface) return;
        dst = d->surface;
    }

    __KVZBlit2D__ *b = device2D.GetAndUpdateBlitList();
    if (!b) return;
    b->owner = p;
    b->x = p->x;
    b->y = p->y;
    b->z = p->z;
    b->region = p->region;
    b->resolution = p->resolution;
    b->destination_file = p->destination_file;
    b->destination_graph = p->destination_graph;
    b->tfmorder = p->tfmorder;
    b->angle = p->angle % 360000;
    b->size = p->size;
    b->size_x = p->size_x;
    b->size_y = p->size_y;
    b->shear_x = p->shear_x;
    b->shear_y = p->shear_y;
    b->flags = p->flags;
    b->alpha = p->alpha;
    b->fxmode = p->fxmode;
    b->fxcolor = p->fxcolor;
    b->fxintensity = p->fxintensity;
    b->use_clip = 0;
    b->src = m->surface;
    b->dst = dst;
    b->blit = choose_blit(b, table != nullptr);
    if (p->resolution > 0) {
        b->x /= p->resolution;
        b->y /= p->resolution;
    }
}

}  // namespace

bool choose_xgraph(const int32_t *table, int32_t angle, KVZXgraphChoice *out) {
    const int32_t n = table[0];
    if (n < 1 || n > 256) return false;
    angle %= 360000;
    if (angle < 0) angle += 360000;
    int32_t index = (int32_t)(((int64_t)angle + 360000 / (2 * n)) * n / 360000);
    if (index >= n) index = 0;
    const int32_t code = table[1 + index];
    out->graph = code < 0 ? -code : code;
    out->mirror = code < 0;
    out->angle = angle;
    return true;
}

void do_processes() {
    __KVZProcesses__ *pt = kvzre ? kvzre->processTable : nullptr;
    if (!pt || !pt->FirstOfCtype) return;
    for (__KVZProcessNode__ *n = pt->FirstOfCtype(0); n; n = n->nextOfCtype)
        if (n->process) queue_process(n->process);
}

// ---------------------------------------------------------------------
// Dirty zones
// ---------------------------------------------------------------------
namespace {

struct Box {
    int32_t x0, y0, x1, y1, w, h;
};

// The record's drawn box as a zone candidate, or false when it adds none.
// Only what was drawn into the screen changes the picture, and a zone is
// kept inside the screen so that the restore and the composition never
// touch pixels outside it.
bool zone_box(const __KVZBlit2D__ *b, Box &out) {
    if (b->dst && b->dst != device2D.screen) return false;
    int32_t x0 = abs(b->box.x0), x1 = abs(b->box.x1), y0 = abs(b->box.y0), y1 = abs(b->box.y1);
    if (x1 > mode.width - 1) x1 = mode.width - 1;
    if (y1 > mode.height - 1) y1 = mode.height - 1;
    out = {x0, y0, x1, y1, x1 - x0 + 1, y1 - y0 + 1};
    return out.w >= 1 && out.h >= 1;
}

bool touches(const KVZFrameZone &z, const Box &b) {
    bool tx = (z.x0 <= b.x0 && b.x0 <= z.x1 + 1) || (z.x0 - 1 <= b.x1 && b.x1 <= z.x1);
    bool ty = (z.y0 <= b.y0 && b.y0 <= z.y1 + 1) || (z.y0 - 1 <= b.y1 && b.y1 <= z.y1);
    return tx && ty;
}

// Merges the box into the last zone it touches, or appends it when there
// is room; returns the zone, or NULL when it was not recorded.
KVZFrameZone *add_box(const Box &b) {
    for (int i = num_framezones - 1; i >= 0; i--) {
        KVZFrameZone &z = framezones[i];
        if (!touches(z, b)) continue;
        if (b.x0 < z.x0) z.x0 = b.x0;
        if (b.y0 < z.y0) z.y0 = b.y0;
        if (b.x1 > z.x1) z.x1 = b.x1;
        if (b.y1 > z.y1) z.y1 = b.y1;
        z.w = z.x1 - z.x0 + 1;
        z.h = z.y1 - z.y0 + 1;
        return &z;
    }
    if (num_framezones >= KVZ_MAX_FRAMEZONES) return nullptr;
    KVZFrameZone &z = framezones[num_framezones++];
    z = {b.x0, b.y0, b.x1, b.y1, b.w, b.h};
    return &z;
}

// Clamps a zone to the mode; true when it then covers the whole screen.
bool clamp_zone(KVZFrameZone &z) {
    if (z.w > mode.width) z.w = mode.width;
    if (z.h > mode.height) z.h = mode.height;
    return z.w == mode.width && z.h == mode.height;
}

}  // namespace

void update_frame_zone(const __KVZBlit2D__ *b) {
    Box box;
    if (!zone_box(b, box)) return;
    if (box.w >= mode.width && box.h >= mode.height) complete_frame = 1;
    KVZFrameZone *z = add_box(box);
    if (z && clamp_zone(*z)) complete_frame = 1;
}

void update_frame_zones() {
    __KVZBlitList2D__ *l = GetPtrBlitList();
    if (!l || l->count == 0) return;
    for (uint32_t i = 0; i < l->count; i++) {
        const __KVZBlit2D__ *b = l->zorder[i];
        if (!b->drawn) continue;
        Box box;
        if (!zone_box(b, box)) continue;
        if (box.w >= mode.width && box.h >= mode.height) {
            complete_frame = 1;
            return;
        }
        KVZFrameZone *z = add_box(box);
        if (!z) {
            complete_frame = 1;
            return;
        }
        if (clamp_zone(*z)) {
            complete_frame = 1;
            return;
        }
    }
}

// ---------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------
namespace {

inline void prefetch_record(const __KVZBlit2D__ *b) {
    const char *p = (const char *)b;
    for (size_t k = 0; k < sizeof *b; k += 64) __builtin_prefetch(p + k);
    __builtin_prefetch(p + sizeof *b - 1);
}

// Restores the screen before drawing.  Until a video mode has chosen the
// restore routines, the whole screen is restored directly.
void restore_screen() {
    __KVZSurface2D__ *screen = device2D.screen;
    if (ground_puting) {
        if (draw_ground) {
            draw_ground(old_restore_type);
        } else if (screen && screen->data && device2D.ground && device2D.ground->data &&
                   device2D.ground->size == screen->size) {
            memcpy(screen->data, device2D.ground->data, (size_t)screen->size);
        }
    } else if (clear_screen) {
        clear_screen(old_restore_type);
    } else {
        gfx_clear_surface(screen);
    }
}

}  // namespace

void draw_frame() {
    if (palette_update) update_system_colors();
    if (frame_restore_type != -1) restore_screen();
    complete_frame = 0;

    num_blits2D = GetNumsBlitOnList();
    if (num_blits2D) {
        SortBlitList();
        __KVZBlitList2D__ *l = GetPtrBlitList();
        for (uint32_t i = 0; i < num_blits2D; i++) {
            __KVZBlit2D__ *b = l->zorder[i];
            // In depth order the records are read out of queue order: ask
            // for the next one while this one draws.
            if (i + 1 < num_blits2D) prefetch_record(l->zorder[i + 1]);
            if (b->blit) b->blit(b);
            if (old_dump_type == 0 && num_framezones <= 127 && b->drawn && !complete_frame) update_frame_zone(b);
        }
        if (old_dump_type == 0 && num_framezones > 127) complete_frame = 1;
    }

    if (g_fading && *g_fading) {
        update_fade();
    } else if (mode.bpp > 8 && (fade_pos[0] != 100 || fade_pos[1] != 100 || fade_pos[2] != 100)) {
        if (do_fading) do_fading(&fadefx);
    } else {
        fading_run = 0;
    }

    if (VID_DrawFrame) VID_DrawFrame();

    if (num_blits2D && (frame_dump_type == 0 || frame_restore_type == 0)) {
        num_framezones = 0;
        update_frame_zones();
    }
    ResetBlitList();
}
