// The ellipse inscribed in a box of two inclusive corners, shared by the
// primitive draw_ellipse* (clipped to the surface) and the draw-object
// renderers drawing_ellipse* (clipped to the draw clip box, maybe blended).
//
// The box is turned into a table of symmetric row pairs, outermost first,
// with a floating-point half-width per row; a filled walk then draws each
// row once, an outline walk draws, per row, the runs that join its ends to
// the next row outward.  No pixel is written twice, which the blended
// writers rely on.  The caller's writer supplies span(xa, xb, y) and
// point(x, y), both clipped by the writer.
#ifndef KVZ_GFX_ELLIPSE_ROWS_H
#define KVZ_GFX_ELLIPSE_ROWS_H

#include <cmath>
#include <cstdint>

struct KVZEllipseRow {
    int32_t xl, xr, ytop, ybottom;
};

// Boxes taller than this draw nothing.
constexpr int KVZ_ELLIPSE_MAX_ROWS = 4096;
// A box of 4096 rows yields 2049 row pairs before the halves are merged.
constexpr int KVZ_ELLIPSE_TABLE = KVZ_ELLIPSE_MAX_ROWS / 2 + 1;
extern KVZEllipseRow ellipse_rows[KVZ_ELLIPSE_TABLE];

// Fills ellipse_rows for the box; the number of entries, or 0 when the
// box is refused (more than KVZ_ELLIPSE_MAX_ROWS rows).
int build_ellipse_rows(int x0, int y0, int x1, int y1);

template <class Writer>
void walk_ellipse_rows(int k, bool fill, Writer &w) {
    if (k <= 0) return;
    if (fill) {
        for (int e = k - 1; e >= 0; e--) {
            const KVZEllipseRow &r = ellipse_rows[e];
            w.span(r.xl, r.xr, r.ytop);
            if (r.ybottom != r.ytop) w.span(r.xl, r.xr, r.ybottom);
        }
        return;
    }
    for (int e = k - 1; e >= 1; e--) {
        const KVZEllipseRow &r = ellipse_rows[e];
        const KVZEllipseRow &o = ellipse_rows[e - 1];
        for (int half = 0; half < 2; half++) {
            const int row = half ? r.ybottom : r.ytop;
            if (half && r.ybottom == r.ytop) break;
            if (r.xr > o.xr + 1) {
                // The run from this row's end out to one pixel short of
                // the outer row's end, on both sides.
                w.span(r.xl, o.xl - 1, row);
                w.span(o.xr + 1, r.xr, row);
            } else {
                w.point(r.xl, row);
                if (r.xr != r.xl) w.point(r.xr, row);
            }
        }
    }
    const KVZEllipseRow &top = ellipse_rows[0];
    w.span(top.xl, top.xr, top.ytop);
    if (top.ybottom != top.ytop) w.span(top.xl, top.xr, top.ybottom);
}

template <class Writer>
void draw_box_ellipse(int x0, int y0, int x1, int y1, bool fill, Writer &w) {
    walk_ellipse_rows(build_ellipse_rows(x0, y0, x1, y1), fill, w);
}

#endif
