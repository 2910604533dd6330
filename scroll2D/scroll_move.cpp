// Camera following and plane movement of the current window.
//
// Plane 1 follows the window's camera process within the free box of
// `region1`, the catch-up box of `region2` and the step limit `speed`;
// plane 2 follows plane 1 at 100 / `ratio`.  Without a camera the planes go
// where the script put them.  A movement becomes one-pixel ring steps, or
// one full refill when it is more than half the window.
#include "scroll2d.h"

namespace {

// The box of a region on the window's destination, or false when the
// number means no region (outside 0 .. 65536 or beyond the region table).
bool region_box(int32_t region, int32_t &x0, int32_t &y0, int32_t &x1, int32_t &y1) {
    if ((uint32_t)region > 65536u) return false;
    __KVZDevice2D__ *d = d2d();
    if (region >= d->GetMaxREGION() || !d->regions) return false;
    const __KVZRegion__ r = d->regions[region];
    const __KVZSurface2D__ *dst = pscroll->destination;
    const int32_t dw = dst ? dst->width : 0, dh = dst ? dst->height : 0;
    x0 = r.x0 < 0 ? 0 : r.x0;
    y0 = r.y0 < 0 ? 0 : r.y0;
    x1 = r.x1 < dw - 1 ? r.x1 : dw - 1;
    y1 = r.y1 < dh - 1 ? r.y1 : dh - 1;
    return true;
}

// Step of one axis once the catch-up box is known: out of the box the
// plane jumps to bring the camera onto its edge, inside it the step is
// limited to `speed`.
int32_t catch_up(int32_t d, int32_t c, int32_t lo, int32_t hi, int32_t speed) {
    if (c > hi) return c < lo ? c - lo : c - hi;
    if (c < lo) return c - lo;
    if (speed >= 1) {
        if (d > speed) return speed;
        if (d < -speed) return -speed;
    }
    return d;
}

int32_t free_box(int32_t c, int32_t lo, int32_t hi) {
    if (c > hi) return c - hi;
    if (c < lo) return c - lo;
    return 0;
}

}  // namespace

void set_scroll(int plane, int x, int y) {
    ++pscroll->ring_writes;
    scroll_routines(pscroll->depth).setting_scroll(plane, x, y);
    __KVZScroll2D__ &w = *pscroll;
    _scroll_->x0 = w.plane1_x;
    _scroll_->y0 = w.plane1_y;
    _scroll_->x1 = w.plane2_x;
    _scroll_->y1 = w.plane2_y;
}

void moving_scroll(int plane, int dx, int dy) {
    __KVZScroll2D__ &w = *pscroll;
    ScrollPlane p = scroll_plane(w, *_scroll_, plane);
    const int32_t W = w.window_width, H = w.window_height;
    const int32_t ox = p.x, oy = p.y;
    int32_t nx = ox + dx, ny = oy + dy;
    if (!(w.repeat_flags & p.repeat_h)) {
        if (nx < 0) nx = 0;
        else if (nx + W >= p.width) nx = p.width - W;
    }
    if (!(w.repeat_flags & p.repeat_v)) {
        if (ny < 0) ny = 0;
        else if (ny + H >= p.height) ny = p.height - H;
    }
    const int32_t mx = nx - ox, my = ny - oy;
    if ((mx < 0 ? -mx : mx) > (W >> 1) || (my < 0 ? -my : my) > (H >> 1)) {
        set_scroll(plane, nx, ny);
        return;
    }
    p.x = nx;
    p.y = ny;
    if (mx != 0 || my != 0) ++w.ring_writes;
    const ScrollRoutines &r = scroll_routines(w.depth);
    if (r.moving_scroll_right_n && nx > ox) r.moving_scroll_right_n(plane, ox, oy, nx - ox);
    else
        for (int32_t x = ox; x < nx; ++x) r.moving_scroll_right(plane, x, oy);
    if (r.moving_scroll_left_n && nx < ox) r.moving_scroll_left_n(plane, ox, oy, ox - nx);
    else
        for (int32_t x = ox; x > nx; --x) r.moving_scroll_left(plane, x, oy);
    for (int32_t y = oy; y < ny; ++y) r.moving_scroll_down(plane, nx, y);
    for (int32_t y = oy; y > ny; --y) r.moving_scroll_up(plane, nx, y);
    p.elem_x = nx;
    p.elem_y = ny;
}

void move_scroll(int planes) {
    __KVZScroll2D__ &w = *pscroll;
    KVZScrollVars &e = *_scroll_;
    if (e.alpha < 0) e.alpha = 0;
    if (e.alpha > 255) e.alpha = 255;
    w.alpha = e.alpha;

    if (e.camera == 0) {
        // Plane 2's target is read first: a full refill of plane 1 writes
        // all four positions back into the element.
        const int32_t x1 = e.x1, y1 = e.y1;
        if (e.x0 != w.plane1_x || e.y0 != w.plane1_y) moving_scroll(1, e.x0 - w.plane1_x, e.y0 - w.plane1_y);
        if (planes == 2 && (x1 != w.plane2_x || y1 != w.plane2_y)) moving_scroll(2, x1 - w.plane2_x, y1 - w.plane2_y);
        return;
    }

    if (!kvzre->processTable->IsProcess(e.camera)) return;
    const __KVZProcess__ *cam = (const __KVZProcess__ *)(intptr_t)e.camera;
    int32_t x = cam->x, y = cam->y;
    if (cam->resolution > 0) {
        x /= cam->resolution;
        y /= cam->resolution;
    }
    const int32_t cx = w.window_x + x - w.plane1_x, cy = w.window_y + y - w.plane1_y;

    int32_t dx, dy, bx0, by0, bx1, by1;
    if (!region_box(e.region1, bx0, by0, bx1, by1)) {
        dx = x - (w.window_width >> 1) - w.plane1_x;
        dy = y - (w.window_height >> 1) - w.plane1_y;
    } else {
        dx = free_box(cx, bx0, bx1);
        dy = free_box(cy, by0, by1);
    }
    if (region_box(e.region2, bx0, by0, bx1, by1)) {
        dx = catch_up(dx, cx, bx0, bx1, e.speed);
        dy = catch_up(dy, cy, by0, by1, e.speed);
    }

    const int32_t ox = w.plane1_x, oy = w.plane1_y;
    moving_scroll(1, dx, dy);
    if (planes == 2 && e.ratio != 0) {
        const int32_t mx = w.plane1_x - ox, my = w.plane1_y - oy;
        // In 64 bits so that no quotient can trap (INT_MIN / -1).
        moving_scroll(2, (int32_t)((int64_t)mx * 100 / e.ratio), (int32_t)((int64_t)my * 100 / e.ratio));
    }
}
