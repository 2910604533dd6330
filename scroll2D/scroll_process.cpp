// Processes inside scroll windows (coordinate type 1) and the scrollSystem
// table through which the graphics module converts plane-1 coordinates.
#include "scroll2d.h"

// Draws the processes that live in plane 1 coordinates and converts those coordinates for callers
// outside. For the current window, each process that passes the checks becomes a blit record moved
// by window origin minus plane 1 position; the records are then sorted and run, and the blit list
// is reset. The query functions apply the same offset for a window given by number and answer 0
// when it is out of range. Stopping a window also deletes the processes that no active window
// claims any more.
__KVZScrollSystem__ scrollSystem;

namespace {

constexpr int kCtypeScroll = 1;

// `cnumber` is a bit mask of windows, with 0 standing for every window: 5 (binary 101) claims
// windows 0 and 2.
bool claims(int32_t cnumber, int n) { return cnumber == 0 || (cnumber & (1 << n)) != 0; }
// The unsigned cast turns a negative number into a huge one, so a single compare rejects both
// ends.
bool window_ok(int n) { return (uint32_t)n < (uint32_t)kMaxScrolls; }

// The graph of an xgraph table for the process's angle (written back with
// the angle and the mirror bit); false when the table's count is invalid.
bool pick_xgraph(__KVZProcess__ *p, const int32_t *table) {
    // `table[0]` holds the number of graphs and the graphs follow from `table[1]`.
    const int32_t count = table[0];
    if (count < 1 || count > 256) return false;
    int32_t angle = p->angle;
    while (angle < 0) angle += 360000;
    while (angle >= 360000) angle -= 360000;
    p->angle = angle;
    // Cleared first, so that a mirror bit set for an earlier angle does not stay on when the new
    // entry is positive.
    p->flags &= ~1;
    // Adding half a sector rounds to the nearest direction. With 8 graphs, angle 30000 gives
    // (22500 + 30000) * 8 / 360000 = 1; angle 350000 gives 8, which the next line folds back to
    // sector 0.
    int32_t sector = (360000 / (2 * count) + angle) * count / 360000;
    if (sector >= count) sector = 0;
    int32_t graph = table[1 + sector];
    if (graph < 0) {
        graph = -graph;
        p->flags |= 1;
    }
    p->graph = graph;
    return true;
}

// With an xgraph table the angle has already selected the graph, so it must not rotate the picture
// as well. Shear takes precedence over scale in both branches.
KVZBlitFn choose_blit(const __KVZBlit2D__ &r, bool has_xgraph) {
    __KVZDevice2D__ *d = d2d();
    const bool scaled = r.size != 100 || r.size_x != 100 || r.size_y != 100;
    const bool sheared = r.shear_x != 0 || r.shear_y != 0;
    if (r.angle != 0 && !has_xgraph) return sheared ? d->BlitRotScaleShear : scaled ? d->BlitRotScale : d->BlitRotate;
    return sheared ? d->BlitScaleShear : scaled ? d->BlitScale : d->Blit;
}

// Queues one process into the current list; false when it is skipped.
void queue_process(__KVZProcess__ *p, const __KVZScroll2D__ &w, int n, int max_fpg, int max_region) {
    __KVZDevice2D__ *d = d2d();
    if (!(p->status == KVZ_STATUS_ALIVE || p->status >= KVZ_STATUS_FROZEN)) return;
    if (!claims(p->cnumber, n)) return;
    if (p->visible < 1 || p->file < 0 || p->file >= max_fpg) return;
    const int32_t *xgraph = (const int32_t *)(intptr_t)p->xgraph;
    if (xgraph && !pick_xgraph(p, xgraph)) return;
    const int32_t limit = p->file == 0 ? d->GetMaxMAP() : 1000;
    // From here on a process without a usable graph still counts as painted although it gets no
    // record; the earlier returns leave `is_painted` as it was.
    if (p->graph < 1 || p->graph >= limit) {
        p->is_painted = 1;
        return;
    }
    __KVZFpg2D__ *fpg = d->GetFPG(p->file);
    __KVZMap2D__ *m = fpg && fpg->num_maps != 0 ? d->GetMAP(p->file, p->graph) : nullptr;
    if (!m || m->code == 0) {
        p->is_painted = 1;
        return;
    }

    __KVZBlit2D__ *r = d->GetAndUpdateBlitList();
    r->owner = p;
    r->xgraph = (int32_t *)(intptr_t)p->xgraph;
    r->x = p->x;
    r->y = p->y;
    r->z = p->z;
    r->angle = p->angle;
    r->size = p->size;
    r->size_x = p->size_x;
    r->size_y = p->size_y;
    r->flags = p->flags;
    r->region = p->region;
    r->resolution = p->resolution;
    r->fxmode = p->fxmode;
    r->fxcolor = p->fxcolor;
    r->fxintensity = p->fxintensity;
    r->alpha = p->alpha;
    r->tfmorder = p->tfmorder;
    r->shear_x = p->shear_x;
    r->shear_y = p->shear_y;

    const int32_t W = w.window_width, H = w.window_height;
    // Offset from plane 1 to the destination: with the window at 10 and the plane at 200, a
    // process at x 250 lands on 60.
    const int32_t ox = w.window_x - w.plane1_x, oy = w.window_y - w.plane1_y;
    if (p->region >= 1 && p->region < max_region && d->RegionExists(p->region)) {
        const __KVZRegion__ rg = d->regions[p->region];
        __KVZRegion__ c;
        // The region scrolls with the plane and is cut to the window. With `window_x` 10, width
        // 320 and `plane1_x` 200, a region from 150 to 600 becomes -40 to 410, cut to 10 to 329.
        // One wholly left of the window ends with x1 below x0.
        c.x0 = rg.x0 + ox < w.window_x ? w.window_x : rg.x0 + ox;
        c.y0 = rg.y0 + oy < w.window_y ? w.window_y : rg.y0 + oy;
        c.x1 = rg.x1 + ox >= w.window_x + W ? w.window_x + W - 1 : rg.x1 + ox;
        c.y1 = rg.y1 + oy >= w.window_y + H ? w.window_y + H - 1 : rg.y1 + oy;
        r->clip = c;
    } else {
        r->clip = {w.window_x, w.window_x + W - 1, w.window_y, w.window_y + H - 1};
    }
    r->use_clip = 1;
    r->src = m->surface;
    r->dst = w.destination;

    int32_t x = p->x, y = p->y;
    if (p->resolution > 0) {
        x /= p->resolution;
        y /= p->resolution;
    }
    // Replaces the raw position copied earlier; the resolution division truncates toward zero and
    // comes before the offset, which is in whole pixels.
    r->x = x + ox;
    r->y = y + oy;
    // Must precede `choose_blit`, which tests this field: a full turn of 360000 becomes 0 and
    // needs no rotating blit.
    r->angle = p->angle % 360000;
    r->blit = choose_blit(*r, xgraph != nullptr);
    p->is_painted = 1;
}

}  // namespace

void draw_scroll_sprites(__KVZBlit2D__ *b) {
    __KVZDevice2D__ *d = d2d();
    if (scroll2D_blitlist < 0 || !d->UseBlitList((uint32_t)scroll2D_blitlist)) return;
    const int max_fpg = d->GetMaxFPG(), max_region = d->GetMaxREGION();
    const __KVZScroll2D__ &w = *pscroll;
    const int n = scroll_num;

    // In the layer modes plane 1 is itself a record with the z of `b`, so sorting places each
    // process before or behind it.
    if (w.draw_mode == kScrollLayers || w.draw_mode == kScrollLayersKey) {
        __KVZBlit2D__ *front = d->GetAndUpdateBlitList();
        front->z = b->z;
        front->blit = scroll_routines(w.depth).draw_scroll_layer_plane1;
    }
    for (__KVZProcessNode__ *node = kvzre->processTable->FirstOfCtype(kCtypeScroll); node; node = node->nextOfCtype)
        queue_process(node->process, w, n, max_fpg, max_region);

    const uint32_t count = d->GetNumsBlitOnList();
    // Even with nothing to draw, list 0 has to be selected again before leaving.
    if (count == 0) {
        d->ResetBlitList();
        d->UseBlitList(0);
        return;
    }
    d->SortBlitList();
    __KVZBlitList2D__ *list = d->GetPtrBlitList();
    for (uint32_t k = 0; k < count; ++k) {
        __KVZBlit2D__ *r = list->zorder[k];
        // The records' blit functions work on the current window; keep it
        // set whatever they do.
        make_current(n);
        if (r->blit) r->blit(r);
    }
    make_current(n);
    d->ResetBlitList();
    d->UseBlitList(0);
}

// A process survives while at least one active window claims it, so one with `cnumber` 0 goes only
// when no window is active.
void delete_scroll_processes() {
    __KVZProcesses__ *pt = kvzre->processTable;
    __KVZProcessNode__ *node = pt->FirstOfCtype(kCtypeScroll);
    while (node) {
        __KVZProcess__ *p = node->process;
        bool keep = false;
        for (int i = 0; i < kMaxScrolls && !keep; ++i) keep = scroll_sys[i].active && claims(p->cnumber, i);
        if (keep) {
            node = node->nextOfCtype;
            continue;
        }
        node = kvzre->DeleteProcess(p, 2);
        // The node handed back continues the walk; should it belong to
        // another coordinate type, go on along the process list to the
        // next process of ours.
        while (node && node->process->ctype != kCtypeScroll) node = node->nextProcess;
    }
}

// ---------------------------------------------------------------------
// scrollSystem
// ---------------------------------------------------------------------
int GetScrollRegion(int n, int cnumber, int x, int y, int w, int h, __KVZRegion__ *out) {
    if (!out || !window_ok(n) || !scroll_sys[n].active || !claims(cnumber, n)) return 0;
    const __KVZScroll2D__ &s = scroll_sys[n];
    out->x0 = x + s.window_x - s.plane1_x;
    out->y0 = y + s.window_y - s.plane1_y;
    // The corners are inclusive: a width of 1 gives x1 equal to x0.
    out->x1 = out->x0 + w - 1;
    out->y1 = out->y0 + h - 1;
    return 1;
}

int GetScrollPoint(int n, int cnumber, __KVZPoint2D__ *out) {
    if (!out || !window_ok(n) || !scroll_sys[n].active || !claims(cnumber, n)) return 0;
    const __KVZScroll2D__ &s = scroll_sys[n];
    out->x = s.window_x - s.plane1_x;
    out->y = s.window_y - s.plane1_y;
    return 1;
}

// Either pointer may be null when only one plane is wanted, but not both.
int GetScrollPos(int n, int cnumber, __KVZPoint2D__ *plane1, __KVZPoint2D__ *plane2) {
    if (!window_ok(n) || (!plane1 && !plane2) || !scroll_sys[n].active || !claims(cnumber, n)) return 0;
    const __KVZScroll2D__ &s = scroll_sys[n];
    if (plane1) *plane1 = {s.plane1_x, s.plane1_y};
    if (plane2) *plane2 = {s.plane2_x, s.plane2_y};
    return 1;
}

int GetProcessInScroll(int n, int cnumber) {
    if (!window_ok(n) || !scroll_sys[n].active) return 0;
    return claims(cnumber, n) ? 1 : 0;
}

// Not the inverse of `GetProcessInScroll`: the active flag is not tested here, so for an inactive
// window that the mask names both return 0.
int GetProcessOutScroll(int n, int cnumber) {
    if (!window_ok(n) || cnumber == 0) return 0;
    return (cnumber & (1 << n)) == 0 ? 1 : 0;
}

void StopScroll(int n) {
    if (!window_ok(n)) return;
    stop_scroll(n);
    reset_scroll_element(n);
    // Comes last because the deletion decides by the windows' active flags.
    delete_scroll_processes();
}

void StopAllScroll(void) {
    for (int n = kMaxScrolls - 1; n >= 0; --n) {
        stop_scroll(n);
        reset_scroll_element(n);
    }
    // One pass after the loop is enough, since it checks every window for each process.
    delete_scroll_processes();
}
