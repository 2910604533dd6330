/*
 * Transform geometry, built once: the corner functions map the four corner
 * pixels of a graph through scale (s), rotation (r) and shear (h) in the
 * order its tfmorder names them, and the sort functions put the corners in
 * the order the rasteriser (blit_transform.cpp) walks them.
 */
#include <math.h>
#include <stdint.h>

#include "blit.h"
#include "blit_corners.h"
#include "blit_env.h"
#include "blit_internal.h"

using namespace kvzblit;

namespace {

inline int imax(int a, int b) { return a > b ? a : b; }
inline int imin(int a, int b) { return a < b ? a : b; }

// Everything transform() needs, worked out once per call: sx, sy, hx and hy are factors (1.0 means
// 100 percent), c and s the cosine and sine of the angle, and mx and my are +1, or -1 for a
// mirrored axis.
struct Xform {
    float sx, sy, hx, hy, c, s, mx, my;
    int w, h, cx, cy;
};

Xform make_xform(__KVZSurface2D__ *src_, int size_x_, int size_y_, int shear_x_, int shear_y_,
                 int angle_, int flags_)
{
    Xform t;
    t.w = src_->width;
    t.h = src_->height;
    source_centre(src_, &t.cx, &t.cy);
    t.sx = size_x_ / 100.0f;
    t.sy = size_y_ / 100.0f;
    t.hx = -shear_x_ / 100.0f;
    t.hy = -shear_y_ / 100.0f;
    // Angles are in thousandths of a degree. Negated because y grows downward: 90000 gives c = 0,
    // s = -1, so a point one pixel right of the centre lands one pixel above it, a
    // counter-clockwise turn on screen.
    const double th = -(double)angle_ * M_PI / 180000.0;
    t.c = (float)cos(th);
    t.s = (float)sin(th);
    t.mx = flags_ & 1 ? -1.0f : 1.0f;
    t.my = flags_ & 2 ? -1.0f : 1.0f;
    return t;
}

/* Applies the operations named by `ops` ('s', 'r', 'h') in order to the four
 * corners and lands them at (x, y).  When scaling comes first the far edges
 * are taken after scaling. */
void transform(const Xform &t, int x0, int y0, const char *ops, __FPoint__ out[4])
{
    float L, T, R, B;
    const bool scale_first = ops[0] == 's';
    if (scale_first) {
        L = -t.cx * t.sx;
        T = -t.cy * t.sy;
        // Taking the last pixel after scaling keeps the full width: w = 10, cx = 5, sx = 2 gives L
        // = -10 and R = 9, 20 pixels. Scaling the unscaled last pixel (4) would give R = 8 and
        // lose one.
        R = t.sx * (t.w - t.cx) - 1;
        B = t.sy * (t.h - t.cy) - 1;
        // The scale is already in the edges, so its letter is skipped or the loop would apply it
        // twice.
        ++ops;
    } else {
        L = (float)-t.cx;
        T = (float)-t.cy;
        R = (float)(t.w - t.cx - 1);
        B = (float)(t.h - t.cy - 1);
    }
    // Corners run top-left, top-right, bottom-left, bottom-right. This is row order, not a walk
    // round the outline; calculate_corners() relies on it when it calls clockwise().
    const float X0[4] = {L, R, L, R}, Y0[4] = {T, T, B, B};
    for (int k = 0; k < 4; ++k) {
        float X = X0[k], Y = Y0[k];
        for (const char *o = ops; *o; ++o) {
            if (*o == 's') {
                X = t.sx * X;
                Y = t.sy * Y;
            } else if (*o == 'r') {
                // Both results come from the old X and Y, so neither may be stored before the
                // other is computed; the shear below has the same need.
                const float nx = t.c * X - t.s * Y, ny = t.s * X + t.c * Y;
                X = nx;
                Y = ny;
            } else {
                const float nx = X + t.hx * Y, ny = Y + t.hy * X;
                X = nx;
                Y = ny;
            }
        }
        // Mirroring comes last, about (x0, y0), whatever the order of the other operations.
        out[k].x = x0 + t.mx * X;
        out[k].y = y0 + t.my * Y;
    }
}

// Indexed by the transform order. The two-operation functions below use the same list with the
// absent letter dropped: order 0, "hsr", becomes "sr" without shear and "hs" without rotation.
const char *const kOrders[6] = {"hsr", "hrs", "shr", "srh", "rhs", "rsh"};

void clockwise(__FPoint__ p[4])
{
    const __FPoint__ bl = p[BL];
    p[BL] = p[BR];
    p[BR] = bl;
}

} // namespace

// Gives the box as its top-left and bottom-right pixels, whichever way the graph is mirrored. A
// negative size and a mirror flag on the same axis cancel out.
void calculate_corners_scale(__KVZSurface2D__ *s, int x0, int y0, int sx_, int sy_, int flags_,
                             __FPoint__ out[2])
{
    int cx, cy;
    source_centre(s, &cx, &cy);
    const int w = s->width, h = s->height;
    float sx = sx_ / 100.0f, sy = sy_ / 100.0f;
    if (flags_ & 1) sx = -sx;
    if (flags_ & 2) sy = -sy;
    if (sx > 0) {
        out[0].x = x0 - cx * sx;
        out[1].x = x0 + (w - cx) * sx - 1;
    } else {
        // Mirrored, the source's right edge becomes the left one: w = 10, cx = 4, x0 = 100 at -100
        // percent gives 94 to 103, against 96 to 105 unmirrored. A size of 0 also comes here and
        // gives x0 to x0 - 1.
        out[0].x = x0 + (w - cx) * sx;
        out[1].x = x0 - cx * sx - 1;
    }
    if (sy > 0) {
        out[0].y = y0 - cy * sy;
        out[1].y = y0 + (h - cy) * sy - 1;
    } else {
        out[0].y = y0 + (h - cy) * sy;
        out[1].y = y0 - cy * sy - 1;
    }
}

void calculate_corners_rotate(__KVZSurface2D__ *s, int x0, int y0, int angle_, int flags_,
                              __FPoint__ out[4])
{
    transform(make_xform(s, 100, 100, 0, 0, angle_, flags_), x0, y0, "r", out);
}

void calculate_corners_rotscale(__KVZSurface2D__ *s, int x0, int y0, int sx_, int sy_, int angle_,
                                int order, int flags_, __FPoint__ out[4])
{
    // True for the orders that name 's' before 'r'. Order 0 counts as scale-first here although
    // its full string starts with 'h', so the far edges are taken after scaling, which "hsr"
    // itself does not do.
    const bool scale_first = order == 0 || order == 2 || order == 3;
    transform(make_xform(s, sx_, sy_, 0, 0, angle_, flags_), x0, y0, scale_first ? "sr" : "rs",
              out);
}

void calculate_corners_scaleshear(__KVZSurface2D__ *s, int x0, int y0, int sx_, int sy_, int hx_,
                                  int hy_, int order, int flags_, __FPoint__ out[4])
{
    const bool scale_first = order == 2 || order == 3 || order == 5;
    transform(make_xform(s, sx_, sy_, hx_, hy_, 0, flags_), x0, y0, scale_first ? "sh" : "hs",
              out);
}

bool calculate_corners_rotscaleshear(__KVZSurface2D__ *s, int x0, int y0, int sx_, int sy_,
                                     int hx_, int hy_, int angle_, int order, int flags_,
                                     __FPoint__ out[4])
{
    // An unknown order leaves `out` untouched. calculate_corners() replaces such an order with 0
    // first, so it does not meet this result.
    if (order < 0 || order > 5) return false;
    const char *ops = kOrders[order];
    /* Far edges are taken after scaling only when scaling comes first. */
    transform(make_xform(s, sx_, sy_, hx_, hy_, angle_, flags_), x0, y0, ops, out);
    return true;
}

// Picks the function for the operations really present and returns the four corners clockwise from
// the graph's top-left one, as used by calculate_graph_bbox().
void calculate_corners(__KVZSurface2D__ *s, int x0, int y0, int sx_, int sy_, int hx_, int hy_,
                       int angle_, int order, int flags_, __FPoint__ out[4])
{
    // Only tells whether there is any turn: 360000 or -720000 counts as unrotated and can take the
    // plain box path. The angle itself is passed on unreduced.
    const int a = angle_ % 360000;
    const bool shear = hx_ != 0 || hy_ != 0;
    /* A transform order the blits do not know is taken as the first one. */
    const int ord = order < 0 || order > 5 ? 0 : order;
    if (a != 0) {
        if (shear) calculate_corners_rotscaleshear(s, x0, y0, sx_, sy_, hx_, hy_, angle_, ord, flags_, out);
        else if (sx_ != 100 || sy_ != 100)
            calculate_corners_rotscale(s, x0, y0, sx_, sy_, angle_, ord, flags_, out);
        else calculate_corners_rotate(s, x0, y0, angle_, flags_, out);
    } else if (shear) {
        calculate_corners_scaleshear(s, x0, y0, sx_, sy_, hx_, hy_, ord, flags_, out);
    } else {
        __FPoint__ box[2];
        calculate_corners_scale(s, x0, y0, sx_, sy_, flags_, box);
        out[0] = {box[0].x, box[0].y};
        out[1] = {box[1].x, box[0].y};
        out[2] = {box[1].x, box[1].y};
        out[3] = {box[0].x, box[1].y};
        // The box corners were written clockwise already; falling through to clockwise() would
        // cross them.
        return;
    }
    clockwise(out);
}

// Rotation, shear or a negative size can make any corner the extreme one, so each side is taken
// over all four. Note that angle and flags come before the sizes here, unlike in
// calculate_corners(); all are ints, so a mix-up compiles.
void calculate_graph_bbox(__KVZRegion__ *out, __KVZSurface2D__ *s, int x0, int y0, int angle_,
                          int flags_, int sx_, int sy_, int hx_, int hy_, int order)
{
    __FPoint__ p[4];
    calculate_corners(s, x0, y0, sx_, sy_, hx_, hy_, angle_, order, flags_, p);
    int ix[4], iy[4];
    for (int k = 0; k < 4; ++k) {
        ix[k] = round_away(p[k].x);
        iy[k] = round_away(p[k].y);
    }
    out->x0 = imin(imin(ix[0], ix[1]), imin(ix[2], ix[3]));
    out->x1 = imax(imax(ix[0], ix[1]), imax(ix[2], ix[3]));
    out->y0 = imin(imin(iy[0], iy[1]), imin(iy[2], iy[3]));
    out->y1 = imax(imax(iy[0], iy[1]), imax(iy[2], iy[3]));
}

/* ------------------------------------------------------------------ */
/* Vertex order for the rasteriser                                     */
/* ------------------------------------------------------------------ */

static void reorder(__Vertex__ v[4], int a, int b, int c, int d)
{
    // Works from a copy because the slots are overwritten while a to d still refer to the old
    // positions.
    const __Vertex__ o[4] = {v[0], v[1], v[2], v[3]};
    v[0] = o[a];
    v[1] = o[b];
    v[2] = o[c];
    v[3] = o[d];
}

static void swap_v(__Vertex__ v[4], int i, int j)
{
    const __Vertex__ t = v[i];
    v[i] = v[j];
    v[j] = t;
}

// Expects v indexed by TL, TR, BL and BR and leaves it as top, upper middle, lower middle, bottom.
// The angle must lie within one turn either way, since only one turn is added to a negative one.
void sort_corners_rotscale(__Vertex__ v[4], int sx_, int sy_, int angle_, int order, int flags_)
{
    int a = angle_ < 0 ? angle_ + 360000 : angle_;
    // q >> 1 is the table row, so bit 0 does not affect the choice: a left-right mirror after the
    // rotation leaves heights alone. Bit 1 turns the picture upside down. For example, 135000
    // gives q = 6, row 3: BR on top, TL at the bottom.
    int q = a >= 1 && a <= 90000 ? 0 : a >= 90001 && a <= 180000 ? 6 : a >= 180001 && a <= 270000 ? 3 : 5;
    if (flags_ & 1) q ^= 1;
    if (flags_ & 2) q ^= 2;
    const bool rotate_first = !(order == 0 || order == 2 || order == 3);
    if (rotate_first) {
        if (sx_ < 0) q ^= 1;
        if (sy_ < 0) q ^= 2;
    } else {
        if (sx_ < 0) q ^= 4;
        if (sy_ < 0) q |= 8;
    }
    // Bit 3 marks a negative height applied before the rotation. The complement clears it and
    // brings q back to 0..7: at 45000 with only sy_ negative, q = 8 becomes 7, row 3, with BR on
    // top where TR was.
    if (q & 8) q = ~q & 15;
    /* top, bottom, and the middle pair in the order that wins a tie */
    static const int table[4][4] = {{TR, BL, TL, BR}, {BL, TR, BR, TL}, {TL, BR, TR, BL}, {BR, TL, BL, TR}};
    const int *t = table[q >> 1];
    int m1 = t[2], m2 = t[3];
    if (v[m2].y < v[m1].y) {
        const int k = m1;
        m1 = m2;
        m2 = k;
    }
    reorder(v, t[0], m1, m2, t[1]);
}

void sort_corners_scaleshear(__Vertex__ v[4], int sx_, int sy_, int hx_, int hy_, int flags_)
{
    // Scale before shear, for the same orders as in calculate_corners_scaleshear(). It is read
    // from the global tfmorder, not a parameter, so that must match the order the corners were
    // computed with.
    const bool P = tfmorder == 2 || tfmorder == 3 || tfmorder == 5;
    const bool both = sy_ > 0 && sx_ > 0;
    const bool ypos_xneg = sy_ > 0 && sx_ < 0;
    const bool yneg_xpos = sy_ < 0 && sx_ > 0;
    if (hy_ > 0) {
        if (both) reorder(v, TR, BR, TL, BL);
        else if (ypos_xneg) P ? reorder(v, TL, BL, TR, BR) : reorder(v, TR, TL, BR, BL);
        else if (yneg_xpos) P ? reorder(v, BR, TR, BL, TL) : reorder(v, BL, BR, TL, TR);
        else reorder(v, BL, TL, BR, TR);
    } else {
        if (both) reorder(v, TL, TR, BL, BR);
        else if (ypos_xneg) P ? reorder(v, TR, TL, BR, BL) : reorder(v, TL, BL, TR, BR);
        else if (yneg_xpos) P ? reorder(v, BL, BR, TL, TR) : reorder(v, BR, TR, BL, TL);
        else reorder(v, BR, BL, TR, TL);
    }
    if (flags_ & 1) swap_v(v, 1, 2);
    if (flags_ & 2) swap_v(v, 0, 3);
    // With positive sizes, no flags, hx_ = 0 and hy_ = 20, the row TR, BR, TL, BL becomes TR, TL,
    // BR, BL. Shears of 100 and 100 give 10000 and keep the row as listed.
    if (hx_ * hy_ < 9800) swap_v(v, 1, 2);
}

void sort_corners_rotscaleshear(__Vertex__ v[4], int sx_, int sy_, int hx_, int hy_, int angle_,
                                int flags_)
{
    // The top corner is measured, the leftmost winning a tie. The corners form a parallelogram, so
    // the opposite one is the bottom and goes last in each row below; only the middle pair depends
    // on signs and flags.
    int top = 0;
    for (int k = 1; k < 4; ++k)
        if (v[k].y < v[top].y || (v[k].y == v[top].y && v[k].x < v[top].x)) top = k;
    const bool same = (sx_ > 0 && sy_ > 0) || (sx_ < 0 && sy_ < 0);
    switch (top) {
    case TL: same ? reorder(v, TL, BL, TR, BR) : reorder(v, TL, TR, BL, BR); break;
    case TR: same ? reorder(v, TR, TL, BR, BL) : reorder(v, TR, BR, TL, BL); break;
    case BL: same ? reorder(v, BL, BR, TL, TR) : reorder(v, BL, TL, BR, TR); break;
    default: same ? reorder(v, BR, TR, BL, TL) : reorder(v, BR, BL, TR, TL); break;
    }
    // One mirror reverses the winding and so exchanges the two middle corners; two mirrors amount
    // to a half turn and cancel.
    if (((flags_ & 1) != 0) != ((flags_ & 2) != 0)) swap_v(v, 1, 2);
    if (hx_ * hy_ >= 9800) swap_v(v, 1, 2);
}
