/*
 * The scaled, rotated and sheared blits, compiled once for each
 * instruction set (kvz_isa.h); blit_transform_entry.cpp hands each call to
 * the set the processor runs.
 *
 * The corners come from the transform geometry (blit_geometry.cpp, built
 * once).  The scale blit walks an axis-aligned box; the others rasterise
 * the four vertices row by row and hand each clipped row to a rotscale
 * span loop.
 */
#include <math.h>
#include <stdint.h>
#include <stdlib.h>

#include "blit.h"
#include "blit_corners.h"
#include "blit_env.h"
#include "blit_internal.h"
#include "kvz_isa.h"

using namespace kvzblit;

namespace {

inline int imax(int a, int b) { return a > b ? a : b; }
inline int imin(int a, int b) { return a < b ? a : b; }

} // namespace

/* ------------------------------------------------------------------ */
/* Entry points                                                        */
/* ------------------------------------------------------------------ */

namespace kvzxform {
KVZ_ISA_BEGIN

namespace {

enum class Kind { Scale, Rotate, RotScale, ScaleShear, RotScaleShear };

/* Prologue of every transformed blit.  Returns 1 to go on, 0 after a
 * refusal (the record already marked), -1 for an undefined region (the
 * record untouched). */
int prologue(__KVZBlit2D__ *b, Kind k, const OpTables &T, KVZLoopFn *loop)
{
    const bool scaled = k != Kind::Rotate;
    if (!take_record(b)) return not_drawn(b), 0;
    angle = b->angle;
    size = b->size;
    size_x = b->size_x;
    size_y = b->size_y;
    shear_x = b->shear_x;
    shear_y = b->shear_y;
    tfmorder = b->tfmorder;
    if (scaled && (size == 0 || (size == 100 && (size_x == 0 || size_y == 0)))) return not_drawn(b), 0;
    if (!fxmode_valid(fxmode)) return not_drawn(b), 0;
    normalise();
    if (scaled && size != 100) size_x = size_y = size;
    blt_flags = flags;
    blt_variant = flags < 4 ? 0 : flags < 8 ? 1 : 2;
    *loop = select_loop(T, b);
    if (!clip_box(b)) return -1;
    if (!*loop) return not_drawn(b), 0;
    return 1;
}

/* Box write-back: the graph's box cut to the clip box.  A graph wholly
 * outside the clip box is still reported as drawn, with that box as it
 * comes out (its left edge right of its right edge, or its top below its
 * bottom) in the record and the owner, for the frame's zone code to take
 * as it is.  As nothing was written, the background is not marked as drawn
 * on. */
int done(__KVZBlit2D__ *b, int minx, int maxx, int miny, int maxy)
{
    const int x0 = imax(minx, clipx0), x1 = imin(maxx, clipx1);
    const int y0 = imax(miny, clipy0), y1 = imin(maxy, clipy1);
    if (x0 <= x1 && y0 <= y1) return finish(b, x0, x1, y0, y1);
    return report_box(b, x0, x1, y0, y1);
}

/* Keeps a run of n samples start, start + inc, ... inside 0 .. limit - 1
 * pixels (16.16), limit at most 32768 (long sources take the 64-bit form
 * below).  The entry points' samples already lie inside; this only
 * guards against float rounding at the far ends. */
inline void keep_inside(int32_t &start, int32_t &inc, int n, int limit)
{
    const int32_t hi = limit >= 32768 ? INT32_MAX : limit * 65536 - 1;
    if (start < 0) start = 0;
    else if (start > hi) start = hi;
    if (n <= 1) return;
    /* start is now 0 .. hi: -start and hi - start fit 32 bits; the end
     * in 32 bits where it fits there (as for every source of a usual
     * size), else in 64 */
    int32_t step, end32;
    int64_t end;
    if (!__builtin_mul_overflow(inc, n - 1, &step) && !__builtin_add_overflow(start, step, &end32)) end = end32;
    else end = (int64_t)start + (int64_t)inc * (n - 1);
    if (end < 0) inc = -start / (n - 1);
    else if (end > hi) inc = (hi - start) / (n - 1);
}

inline int32_t fix(float v) { return (int32_t)(v * 65536.0f); }

/* Long sources: more than 32768 columns or rows.  A 32-bit 16.16 position
 * names no pixel past 32767, so their runs are worked out in 64 bits
 * (the same truncations and the same guard as for every other source,
 * without the overflow) and drawn in pieces whose positions the loops'
 * 32 bits hold.  No shorter source takes these functions.  long_rows():
 * rows of more than 32768 columns (what a scale loop's positions cross);
 * long_source(): that, or more than 32768 rows. */
inline bool long_rows() { return src->width > 32768; }
inline bool long_source() { return src->width > 32768 || src->height > 32768; }

/* fix() in 64 bits; values no graph reaches are held at +-2^62. */
inline int64_t fix64(float v)
{
    const float f = v * 65536.0f;
    const int64_t lim = (int64_t)1 << 62;
    if (!(f > -4.6e18f)) return -lim;
    if (f >= 4.6e18f) return lim;
    return (int64_t)f;
}

/* keep_inside() for 64-bit positions: the same clamp of the start and the
 * same step where the run's end would leave the source (tested without
 * forming the end, which an absurd step would overflow). */
inline void keep_inside64(int64_t &start, int64_t &inc, int n, int limit)
{
    const int64_t hi = (int64_t)limit * 65536 - 1;
    if (start < 0) start = 0;
    else if (start > hi) start = hi;
    if (n <= 1) return;
    const int64_t m = n - 1;
    if (inc > 0 && inc > (hi - start) / m) inc = (hi - start) / m;
    else if (inc < 0 && -inc > start / m) inc = -(start / m);
}

/* The first pixel of a window of `span` pixels that holds position p and
 * the samples after it, which move by d. */
inline int64_t window_base(int64_t p, int64_t d, int64_t span)
{
    const int64_t px = p >> 16;
    if (d >= 0) return px;
    return px - (span - 1) > 0 ? px - (span - 1) : 0;
}

/* How many samples r, r + d, ... lie in 0 .. lim - 1 (r does). */
inline int64_t samples_within(int64_t r, int64_t d, int64_t lim, int64_t most)
{
    int64_t k = most;
    if (d > 0) k = (lim - 1 - r) / d + 1;
    else if (d < 0) k = r / -d + 1;
    return k < most ? k : most;
}

/* Draws n samples at 16.16 positions (u, v) stepping by (du, dv), all
 * inside the source, to destination pixels (x0 .. x0 + n - 1, y0) through
 * `loop`.  Each piece reads through a view of the source that starts at a
 * pixel near its samples, so that within the piece the positions fit 32
 * bits and the loop's pixel indices (row * width + column) stay below
 * 2^31.  `rows` false: a scale loop, whose src_y is the source row v
 * itself. */
void draw_long(KVZLoopFn loop, bool rows, int64_t u, int64_t v, int64_t du, int64_t dv, int x0, int y0, int n)
{
    __KVZSurface2D__ *const whole = src;
    __KVZSurface2D__ view = *whole;
    const int64_t sw = whole->width, bytes = whole->bpp / 8;
    const int64_t col_span = 32768;
    const int64_t row_span = ((int64_t)1 << 31) / sw < 32768 ? ((int64_t)1 << 31) / sw : 32768;
    if (!rows) dv = 0;
    src = &view;
    for (int64_t k = 0; k < n;) {
        const int64_t uk = u + du * k, vk = v + dv * k;
        const int64_t bx = window_base(uk, du, col_span);
        const int64_t by = rows ? window_base(vk, dv, row_span) : 0;
        const int64_t ru = uk - bx * 65536, rv = rows ? vk - by * 65536 : vk;
        int64_t m = samples_within(ru, du, col_span * 65536, n - k);
        if (rows) m = samples_within(rv, dv, row_span * 65536, m);
        view.data = (uint8_t *)whole->data + (size_t)((by * sw + bx) * bytes);
        view.height = whole->height - (int)by;
        src_x = (int32_t)ru;
        src_y = (int32_t)rv;
        x_inc = m > 1 ? (int32_t)du : 0;
        y_inc = m > 1 ? (int32_t)dv : 0;
        dst_x = x0 + (int)k;
        dst_y = y0;
        blt_w = (int)m;
        loop();
        k += m;
    }
    src = whole;
}

/* v as a float, and n / d (truncated, d > 0), through 32-bit operations
 * where the values fit: the same results as the 64-bit ones, which this
 * 32-bit build makes on the x87 unit and in a library call, several times
 * slower, on every row of the rasteriser. */
inline float to_float(int64_t v) { return v == (int32_t)v ? (float)(int32_t)v : (float)v; }
inline float to_float(int32_t v) { return (float)v; }
inline int64_t quot(int64_t n, int64_t d)
{
    return n == (int32_t)n && d == (int32_t)d ? (int64_t)((int32_t)n / (int32_t)d) : n / d;
}

struct Vtx {
    int x, y;
    float u, v;
};

/* One edge of the rasteriser: segment S -> E, then E -> vertex 3.  The
 * segment's differences are kept from load() on; where the products of
 * the position's arithmetic fit 32 bits they are made there, the same
 * values as in 64 bits.  With I = int32_t the edge is one of a graph
 * whose corners all lie within 8192 pixels of the origin
 * (small_corners()): every difference, row count and product of its
 * arithmetic then fits 32 bits, so that it is made there throughout, with
 * the same values. */
template <class I> struct EdgeOf {
    static constexpr bool narrow = sizeof(I) == 4;
    const Vtx *V;
    int s, e;
    I i;
    bool from_end;
    I d_ = 0, ex_ = 0;
    float du_ = 0, dv_ = 0, fd_ = 0;
    bool small_ = false; /* |ex| and d at most 46340, so ex * i fits 32 bits for |i| <= 46340 */
    void load()
    {
        const Vtx &S = V[s], &E = V[e];
        d_ = (I)E.y - S.y;
        ex_ = (I)E.x - S.x;
        du_ = E.u - S.u;
        dv_ = E.v - S.v;
        fd_ = to_float(d_);
        small_ = d_ > 0 && d_ <= 46340 && ex_ >= -46340 && ex_ <= 46340;
    }
    I dy() const { return d_; }
    void at(int &x_, float &u_, float &v_, int left_disp) const
    {
        const Vtx &S = V[s], &E = V[e];
        const I d = d_, ex = ex_;
        if (!from_end) {
            if (d <= 0) {
                x_ = S.x;
                u_ = S.u;
                v_ = S.v;
                return;
            }
            if (narrow || (small_ && i >= -46340 && i <= 46340)) {
                const int32_t i32 = (int32_t)i;
                x_ = S.x + (int32_t)ex * i32 / (int32_t)d;
                const float fi = (float)i32;
                u_ = S.u + fi * du_ / fd_;
                v_ = S.v + fi * dv_ / fd_;
                return;
            }
            const float fi = to_float(i);
            x_ = (int)(S.x + quot(ex * i, d));
            u_ = S.u + fi * du_ / fd_;
            v_ = S.v + fi * dv_ / fd_;
        } else {
            if (d <= 0) {
                x_ = (int)((int64_t)E.x + left_disp);
                u_ = E.u;
                v_ = E.v;
                return;
            }
            /* narrow: past the segment's end too, where the 64-bit form
             * below makes the same values */
            if (narrow || (small_ && i >= 0 && i <= d)) {
                const int32_t k = (int32_t)i - (int32_t)d;
                x_ = E.x + (int32_t)ex * k / (int32_t)d;
                const float fr = (float)-k;
                u_ = E.u - fr * du_ / fd_;
                v_ = E.v - fr * dv_ / fd_;
                return;
            }
            const float fr = to_float(d - i), fd = fd_;
            x_ = (int)(E.x + quot(ex * (i - d), d));
            u_ = E.u - fr * du_ / fd;
            v_ = E.v - fr * dv_ / fd;
        }
    }
    void step()
    {
        if (i == dy() && e != 3) {
            s = e;
            e = 3;
            i = 1;
            load();
        } else {
            ++i;
        }
    }
    /* n steps at once. */
    void advance(int64_t n)
    {
        while (n > 0) {
            if (e == 3 || i > dy()) {
                i += (I)n;
                return;
            }
            const int64_t k = dy() - i;
            if (k == 0) {
                step();
                --n;
            } else {
                const int64_t t = k < n ? k : n;
                i += (I)t;
                n -= t;
            }
        }
    }
};

/* One clipped row of the rasteriser, ready to draw: the source position
 * and step (16.16) and the destination run. */
template <class I> struct SpanOf {
    I sx, sy, xi, yi;
    int32_t x, y, w;
};
using Span = SpanOf<int32_t>;
/* A span of a long source, its positions in 64 bits. */
using LongSpan = SpanOf<int64_t>;

/* The row yrow from xa (source ua, va) to xb (ub, vb), cut to the clip
 * box; false when nothing of it is inside. */
template <class I>
bool span_of(int yrow, int xa, float ua, float va, int xb, float ub, float vb, SpanOf<I> &out)
{
    if (yrow < clipy0 || yrow > clipy1 || xb < xa) return false;
    if (xb < clipx0 || xa > clipx1) return false;
    if (xa < clipx0) {
        const float k = (float)((int64_t)clipx0 - xa);
        ua += (ub - ua) / (float)((int64_t)xb - xa) * k;
        va += (vb - va) / (float)((int64_t)xb - xa) * k;
        xa = clipx0;
    }
    if (xb > clipx1 && xb >= clipx0 && xb > xa) {
        const float k = (float)((int64_t)xb - clipx1);
        ub -= (ub - ua) / (float)((int64_t)xb - xa) * k;
        vb -= (vb - va) / (float)((int64_t)xb - xa) * k;
        xb = clipx1;
    } else if (xb > clipx1) {
        xb = clipx1;
    }
    if (xa > xb) return false;
    out.x = xa;
    out.y = yrow;
    out.w = xb - xa + 1;
    if constexpr (sizeof(I) == 4) {
        out.sx = fix(ua);
        out.sy = fix(va);
        out.xi = xb > xa ? fix((ub - ua) / (xb - xa)) : 0;
        out.yi = xb > xa ? fix((vb - va) / (xb - xa)) : 0;
        keep_inside(out.sx, out.xi, out.w, src->width);
        keep_inside(out.sy, out.yi, out.w, src->height);
    } else {
        out.sx = fix64(ua);
        out.sy = fix64(va);
        out.xi = xb > xa ? fix64((ub - ua) / (xb - xa)) : 0;
        out.yi = xb > xa ? fix64((vb - va) / (xb - xa)) : 0;
        keep_inside64(out.sx, out.xi, out.w, src->width);
        keep_inside64(out.sy, out.yi, out.w, src->height);
    }
    return true;
}

void draw_span(const LongSpan &s) { draw_long(rotscale, true, s.sx, s.sy, s.xi, s.yi, s.x, s.y, s.w); }

void draw_span(const Span &s)
{
    src_x = s.sx;
    src_y = s.sy;
    x_inc = s.xi;
    y_inc = s.yi;
    dst_x = s.x;
    dst_y = s.y;
    blt_w = s.w;
    rotscale();
}

/* Draws the rows first .. last between the edges L and R.  Each row's
 * set-up (divisions mostly) is made before the row above it is drawn, so
 * that it runs while that row's pixels are drawn instead of between
 * rows. */
template <class I, class E>
void walk_rows(E &L, E &R, const Vtx *V, int64_t first, int64_t last)
{
    using Row = decltype(L.i); /* holds every row number of the walk */
    SpanOf<I> ready{};
    bool pending = false;
    for (Row yrow = (Row)first; yrow <= (Row)last; ++yrow) {
        int xa, xb;
        float ua, va, ub, vb;
        L.at(xa, ua, va, 0);
        R.at(xb, ub, vb, xa - V[L.s].x);
        SpanOf<I> next;
        const bool drawn = span_of((int)yrow, xa, ua, va, xb, ub, vb, next);
        L.step();
        R.step();
        if (pending) draw_span(ready);
        ready = next;
        pending = drawn;
    }
    if (pending) draw_span(ready);
}

/* The corners of a graph whose edges take the 32-bit arithmetic
 * (EdgeOf<int32_t>): all within +-8192, so that the edges' differences
 * are at most 16384, their rows as many, and their products below 2^29. */
bool small_corners(const Vtx *V)
{
    for (int n = 0; n < 4; ++n)
        if (V[n].x < -8192 || V[n].x > 8192 || V[n].y < -8192 || V[n].y > 8192) return false;
    return true;
}

/* The edges of the sorted corners V, walked over the rows inside the
 * clip box. */
template <class E> void walk(const Vtx *V, Kind k)
{
    E L{V, 0, 1, 0, false}, R{V, 0, 2, 0, false};
    if (k == Kind::ScaleShear || k == Kind::RotScaleShear) {
        R.from_end = true;
    } else if (V[2].x < V[1].x) {
        L.e = 2;
        R.e = 1;
    } else if (V[2].x == V[1].x) {
        R.s = 2;
        R.e = 3;
    }
    /* Only the rows inside the clip box draw: the edges start at the first
     * of them and the walk stops after the last. */
    const int64_t first = imax(V[0].y, clipy0), last = imin(V[3].y, clipy1);
    if (first > last) return;
    L.load();
    R.load();
    L.advance(first - V[0].y);
    R.advance(first - V[0].y);
    if (long_source()) walk_rows<int64_t>(L, R, V, first, last);
    else walk_rows<int32_t>(L, R, V, first, last);
}

/* Rasterises the four corners TL, TR, BL, BR (rounded) of the graph. */
int rasterise(__KVZBlit2D__ *b, const __FPoint__ p[4], float hx, float hy, Kind k)
{
    const int w = src->width, h = src->height;
    __Vertex__ vv[4];
    int minx = 0, maxx = 0, miny = 0, maxy = 0;
    for (int n = 0; n < 4; ++n) {
        const int ix = round_away(p[n].x), iy = round_away(p[n].y);
        vv[n].x = (float)ix;
        vv[n].y = (float)iy;
        vv[n].u = n == TL || n == BL ? hx : w - hx;
        vv[n].v = n == TL || n == TR ? hy : h - hy;
        if (n == 0 || ix < minx) minx = ix;
        if (n == 0 || ix > maxx) maxx = ix;
        if (n == 0 || iy < miny) miny = iy;
        if (n == 0 || iy > maxy) maxy = iy;
    }
    switch (k) {
    case Kind::ScaleShear: sort_corners_scaleshear(vv, size_x, size_y, shear_x, shear_y, flags); break;
    case Kind::RotScaleShear:
        sort_corners_rotscaleshear(vv, size_x, size_y, shear_x, shear_y, angle, flags);
        break;
    case Kind::Rotate: sort_corners_rotscale(vv, 100, 100, angle, 0, flags); break;
    default: sort_corners_rotscale(vv, size_x, size_y, angle, tfmorder, flags); break;
    }
    Vtx V[4];
    for (int n = 0; n < 4; ++n) V[n] = {to_int(vv[n].x), to_int(vv[n].y), vv[n].u, vv[n].v};

    if (small_corners(V)) walk<EdgeOf<int32_t>>(V, k);
    else walk<EdgeOf<int64_t>>(V, k);
    return done(b, minx, maxx, miny, maxy);
}

/* Rotation whose rounded corners form an upright or quarter-turned box:
 * straight rows or columns of the source, no rasteriser. */
int rotate_axis_aligned(__KVZBlit2D__ *b, int minx, int maxx, int miny, int maxy)
{
    const float w = (float)src->width, h = (float)src->height;
    if (angle < 0) angle += 360000;
    const int a = angle;
    bool columns;
    float u0, u1, v0, v1;
    auto pick = [](bool rev, float from, float to, float &s, float &e) {
        s = rev ? to : from;
        e = rev ? from : to;
    };
    if (a >= 45001 && a <= 134999) {
        columns = true;
        pick(flags & 2, w - 0.5f, 0.5f, u0, u1);
        pick(flags & 1, 0.5f, h - 0.5f, v0, v1);
    } else if (a >= 135001 && a <= 224999) {
        columns = false;
        pick(flags & 1, w - 0.5f, 0.5f, u0, u1);
        pick(flags & 2, h - 0.5f, 0.5f, v0, v1);
    } else if (a >= 225000 && a <= 315000) {
        columns = true;
        pick(flags & 2, 0.5f, w - 0.5f, u0, u1);
        pick(flags & 1, h - 0.5f, 0.5f, v0, v1);
    } else {
        columns = false;
        pick(flags & 1, 0.5f, w - 0.5f, u0, u1);
        pick(flags & 2, 0.5f, h - 0.5f, v0, v1);
    }
    /* along: the coordinate stepped within a row; per: stepped per row */
    const float along0 = columns ? v0 : u0, along1 = columns ? v1 : u1;
    const float per0 = columns ? u0 : v0, per1 = columns ? u1 : v1;
    const float step_along = maxx > minx ? (along1 - along0) / (float)((int64_t)maxx - minx) : 0.0f;
    const float step_per = maxy > miny ? (per1 - per0) / (float)((int64_t)maxy - miny) : 0.0f;
    const int xa = imax(minx, clipx0), xb = imin(maxx, clipx1);
    const float along = minx < clipx0 ? along0 + step_along * (float)((int64_t)clipx0 - minx) : along0;
    float per = per0;
    /* Rows below the clip box draw nothing; rows above it only carry the
     * source row forward (one addition each, as the rows inside take it). */
    if (xa > xb || maxy < clipy0 || miny > clipy1) return done(b, minx, maxx, miny, maxy);
    const int last = imin(maxy, clipy1);
    const bool in_pieces = long_source();
    for (int yrow = miny; yrow <= last; ++yrow, per += step_per) {
        if (yrow < clipy0) continue;
        if (in_pieces) {
            const int n = xb - xa + 1;
            int64_t su = fix64(columns ? per : along), sv = fix64(columns ? along : per);
            int64_t iu = columns ? 0 : fix64(step_along), iv = columns ? fix64(step_along) : 0;
            keep_inside64(su, iu, n, src->width);
            keep_inside64(sv, iv, n, src->height);
            draw_long(rotscale, true, su, sv, iu, iv, xa, yrow, n);
            continue;
        }
        dst_x = xa;
        dst_y = yrow;
        blt_w = xb - xa + 1;
        if (columns) {
            src_x = fix(per);
            src_y = fix(along);
            x_inc = 0;
            y_inc = fix(step_along);
        } else {
            src_x = fix(along);
            src_y = fix(per);
            x_inc = fix(step_along);
            y_inc = 0;
        }
        keep_inside(src_x, x_inc, blt_w, src->width);
        keep_inside(src_y, y_inc, blt_w, src->height);
        rotscale();
    }
    return done(b, minx, maxx, miny, maxy);
}

/* Half a source pixel in each axis; false when the graph is scaled below
 * half a pixel. */
bool half_steps(float &hx, float &hy)
{
    hx = 50.0f / (float)abs(size_x);
    hy = 50.0f / (float)abs(size_y);
    return hx < src->width && hy < src->height;
}

} // namespace

int KVZGI2D_BlitScale(__KVZBlit2D__ *b)
{
    const int r = prologue(b, Kind::Scale, kScaleTables, &scale);
    if (r <= 0) return 0;
    const int w = src->width, h = src->height;

    __FPoint__ p[2];
    calculate_corners_scale(src, x, y, size_x, size_y, flags, p);
    const int ax = round_away(p[0].x), bx = round_away(p[1].x);
    const int ay = round_away(p[0].y), by = round_away(p[1].y);
    const int x0 = imin(ax, bx), x1 = imax(ax, bx), y0 = imin(ay, by), y1 = imax(ay, by);

    float hx, hy;
    if (!half_steps(hx, hy)) return not_drawn(b);
    if (flags & 1) size_x = -size_x;
    if (flags & 2) size_y = -size_y;
    float us = hx, ue = w - hx, vs = hy, ve = h - hy;
    if (size_x < 1) {
        us = w - hx;
        ue = hx;
    }
    if (size_y < 1) {
        vs = h - hy;
        ve = hy;
    }
    const float du = x1 > x0 ? (ue - us) / (float)((int64_t)x1 - x0) : 0.0f;
    const float dv = y1 > y0 ? (ve - vs) / (float)((int64_t)y1 - y0) : 0.0f;
    int first = x0;
    if (x0 < clipx0) {
        us += (float)((int64_t)clipx0 - x0) * du;
        first = clipx0;
    }
    const int last = imin(x1, clipx1);
    if (y0 < clipy0) vs += (float)((int64_t)clipy0 - y0) * dv;
    const int row0 = imax(y0, clipy0), row1 = imin(y1, clipy1);
    if (first <= last && long_rows()) {
        const int n = last - first + 1;
        int64_t sx0 = fix64(us), inc = fix64(du);
        keep_inside64(sx0, inc, n, w);
        for (int yrow = row0; yrow <= row1; ++yrow) {
            const int sy0 = (int)vs;
            draw_long(scale, false, sx0, sy0 < 0 ? 0 : sy0 > h - 1 ? h - 1 : sy0, inc, 0, first, yrow, n);
            vs = vs + dv;
        }
    } else if (first <= last) {
        dst_x = first;
        blt_w = last - first + 1;
        int32_t sx0 = fix(us), inc = fix(du);
        keep_inside(sx0, inc, blt_w, w);
        x_inc = inc;
        for (int yrow = row0; yrow <= row1; ++yrow) {
            src_x = sx0;
            const int sy0 = (int)vs;
            src_y = sy0 < 0 ? 0 : sy0 > h - 1 ? h - 1 : sy0;
            dst_y = yrow;
            scale();
            vs = vs + dv;
        }
    }
    return done(b, x0, x1, y0, y1);
}

int KVZGI2D_BlitRotate(__KVZBlit2D__ *b)
{
    if (prologue(b, Kind::Rotate, kRotscaleTables, &rotscale) <= 0) return 0;
    __FPoint__ p[4];
    calculate_corners_rotate(src, x, y, angle, flags, p);
    int ix[4], iy[4];
    for (int k = 0; k < 4; ++k) {
        ix[k] = round_away(p[k].x);
        iy[k] = round_away(p[k].y);
    }
    const bool upright = ix[TL] == ix[BL] && iy[TL] == iy[TR] && ix[TR] == ix[BR] && iy[BR] == iy[BL];
    const bool quarter = ix[TR] == ix[TL] && iy[BR] == iy[TR] && ix[BL] == ix[BR] && iy[TL] == iy[BL];
    if (upright || quarter) {
        const int minx = imin(imin(ix[0], ix[1]), imin(ix[2], ix[3]));
        const int maxx = imax(imax(ix[0], ix[1]), imax(ix[2], ix[3]));
        const int miny = imin(imin(iy[0], iy[1]), imin(iy[2], iy[3]));
        const int maxy = imax(imax(iy[0], iy[1]), imax(iy[2], iy[3]));
        return rotate_axis_aligned(b, minx, maxx, miny, maxy);
    }
    return rasterise(b, p, 0.5f, 0.5f, Kind::Rotate);
}

int KVZGI2D_BlitRotScale(__KVZBlit2D__ *b)
{
    if (prologue(b, Kind::RotScale, kRotscaleTables, &rotscale) <= 0) return 0;
    float hx, hy;
    __FPoint__ p[4];
    calculate_corners_rotscale(src, x, y, size_x, size_y, angle, tfmorder, flags, p);
    if (!half_steps(hx, hy)) return not_drawn(b);
    return rasterise(b, p, hx, hy, Kind::RotScale);
}

int KVZGI2D_BlitScaleShear(__KVZBlit2D__ *b)
{
    if (prologue(b, Kind::ScaleShear, kRotscaleTables, &rotscale) <= 0) return 0;
    float hx, hy;
    __FPoint__ p[4];
    calculate_corners_scaleshear(src, x, y, size_x, size_y, shear_x, shear_y, tfmorder, flags, p);
    if (!half_steps(hx, hy)) return not_drawn(b);
    return rasterise(b, p, hx, hy, Kind::ScaleShear);
}

int KVZGI2D_BlitRotScaleShear(__KVZBlit2D__ *b)
{
    if (prologue(b, Kind::RotScaleShear, kRotscaleTables, &rotscale) <= 0) return 0;
    float hx, hy;
    __FPoint__ p[4];
    /* A transform order outside the six known ones has no corners. */
    if (!calculate_corners_rotscaleshear(src, x, y, size_x, size_y, shear_x, shear_y, angle,
                                         tfmorder, flags, p))
        return not_drawn(b);
    if (!half_steps(hx, hy)) return not_drawn(b);
    return rasterise(b, p, hx, hy, Kind::RotScaleShear);
}

KVZ_ISA_END
} // namespace kvzxform
