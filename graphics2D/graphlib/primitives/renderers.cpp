// Renderers of the draw objects: lines, rectangles and box ellipses in the
// colour colorfx, clipped to the inclusive box draw_clipx0..draw_clipy1,
// opaque or blended by alphafx.  One template per shape over the pixel
// type and the pixel writer; every pixel of a shape is written once, so a
// blended shape blends each pixel once.
#include <algorithm>

#include "ellipse_rows.h"
#include "../graphlib_env.h"
#include "primitives.h"
#include "raster.h"

uint32_t colorfx = 0;
uint32_t *pcolorfx = &colorfx;
int32_t alphafx = 255;
int32_t draw_clipx0 = 0, draw_clipy0 = 0, draw_clipx1 = -1, draw_clipy1 = -1;

using namespace kvzraster;

// ---------------------------------------------------------------------
// 8-bit translucency from the ghost table
// ---------------------------------------------------------------------
namespace {

// Values of the mix chain: the destination, the colour, and the mixes
// that weight the colour by 1/2, 1/4, 1/8, 3/8, 3/4, 5/8 and 7/8, then the
// level's last mix.
enum Mix : uint8_t { D, C, M1, M2, M3, T, P1, P2, P3, R, NONE };

// How each mix is made from two earlier values.
constexpr Mix kMixOf[R][2] = {
    {NONE, NONE}, {NONE, NONE},  // D, C are given
    {D, C},                      // M1: 1/2
    {D, M1},                     // M2: 1/4
    {D, M2},                     // M3: 1/8
    {M2, M1},                    // T:  3/8
    {C, M1},                     // P1: 3/4
    {P1, M1},                    // P2: 5/8
    {C, P1},                     // P3: 7/8
};

struct Level {
    Mix ra, rb;      // the level's last mix r = mix(ra, rb), or NONE
    Mix cand[4];     // candidates in order, NONE-terminated
};

// Level k weights the colour by (k + 1) / 16.
constexpr Level kLevels[15] = {
    {D, M3, {R, M3, M2, M1}},     {NONE, NONE, {M3, M2, M1, NONE}}, {M3, M2, {R, M3, M2, M1}},
    {NONE, NONE, {M2, M1, NONE}}, {T, M2, {R, T, M2, M1}},          {NONE, NONE, {T, M2, M1, NONE}},
    {T, M1, {R, T, M2, M1}},      {NONE, NONE, {M1, NONE}},         {P2, M1, {R, P2, P1, M1}},
    {NONE, NONE, {P2, P1, M1, NONE}}, {P2, P1, {R, P2, P1, M1}},    {NONE, NONE, {P1, M1, NONE}},
    {P3, P1, {R, P3, P1, M1}},    {NONE, NONE, {P3, P1, M1, NONE}}, {C, P3, {R, P3, P1, M1}},
};

struct MixChain {
    const uint8_t *table;
    uint8_t value[R + 1];
    uint16_t known;

    uint8_t mix(uint8_t a, uint8_t b) const { return table[a * 256 + b]; }
    uint8_t get(Mix m, const Level &lv) {
        if (known & (1u << m)) return value[m];
        uint8_t v = m == R ? mix(get(lv.ra, lv), get(lv.rb, lv)) : mix(get(kMixOf[m][0], lv), get(kMixOf[m][1], lv));
        value[m] = v;
        known |= (uint16_t)(1u << m);
        return v;
    }
};

}  // namespace

uint8_t do_pixelfx_8bits(uint8_t d) {
    if (fake_ghost_table) update_ghost_table();
    if ((uint32_t)alphafx > 14 || !table_ghost8) return d;
    const uint8_t c = (uint8_t)colorfx;
    const Level &lv = kLevels[alphafx];
    MixChain ch{table_ghost8, {}, (uint16_t)((1u << D) | (1u << C))};
    ch.value[D] = d;
    ch.value[C] = c;
    for (Mix m : lv.cand) {
        if (m == NONE) break;
        uint8_t v = ch.get(m, lv);
        if (v != d) return v;
    }
    return c;
}

// ---------------------------------------------------------------------
// Pixel writers
// ---------------------------------------------------------------------
namespace {

template <class P>
struct Opaque {
    static inline void write(P &d) { d = (P)colorfx; }
};

struct Blend8 {
    static inline void write(uint8_t &d) { d = do_pixelfx_8bits(d); }
};

// d + ((c - d) * alpha) >> 8, the product signed and the shift rounding
// toward minus infinity.
inline int blend_channel(int d, int c) { return d + (((c - d) * alphafx) >> 8); }

struct Blend16 {
    static inline void write(uint16_t &d) {
        const uint32_t c = colorfx;
        const int r = blend_channel((d >> 11) & 31, (int)((c >> 11) & 31));
        const int g = blend_channel((d >> 5) & 63, (int)((c >> 5) & 63));
        const int b = blend_channel(d & 31, (int)(c & 31));
        d = (uint16_t)(((r & 31) << 11) | ((g & 63) << 5) | (b & 31));
    }
};

struct Blend32 {
    // The pixel is rewritten from its blended channels: its alpha byte
    // becomes 0.
    static inline void write(uint32_t &d) {
        const uint8_t *c = (const uint8_t *)pcolorfx;
        const int b = blend_channel((int)(d & 0xFF), c[0]);
        const int g = blend_channel((int)((d >> 8) & 0xFF), c[1]);
        const int r = blend_channel((int)((d >> 16) & 0xFF), c[2]);
        d = ((uint32_t)(r & 0xFF) << 16) | ((uint32_t)(g & 0xFF) << 8) | (uint32_t)(b & 0xFF);
    }
};

// The renderers of one pixel type and writer.
template <class P, class W>
struct Shapes {
    static inline bool in_clip(int64_t x, int64_t y) {
        return x >= draw_clipx0 && x <= draw_clipx1 && y >= draw_clipy0 && y <= draw_clipy1;
    }
    static inline void point(int64_t x, int64_t y) {
        if (in_clip(x, y)) W::write(row<P>((int)y)[x]);
    }
    static void span(int xa, int xb, int y) {
        if (y < draw_clipy0 || y > draw_clipy1) return;
        if (xa > xb) std::swap(xa, xb);
        xa = std::max(xa, (int)draw_clipx0);
        xb = std::min(xb, (int)draw_clipx1);
        P *p = row<P>(y);
        for (int x = xa; x <= xb; x++) W::write(p[x]);
    }
    static void column(int x, int64_t ya, int64_t yb) {
        if (x < draw_clipx0 || x > draw_clipx1) return;
        ya = std::max<int64_t>(ya, draw_clipy0);
        yb = std::min<int64_t>(yb, draw_clipy1);
        for (int64_t y = ya; y <= yb; y++) W::write(row<P>((int)y)[x]);
    }

    // The surface as target; the clip box is kept inside it whatever the
    // caller left there.
    static bool begin(__KVZSurface2D__ *s) {
        if (!set_target(s)) return false;
        draw_clipx0 = std::max(draw_clipx0, 0);
        draw_clipy0 = std::max(draw_clipy0, 0);
        draw_clipx1 = std::min(draw_clipx1, s->width - 1);
        draw_clipy1 = std::min(draw_clipy1, s->height - 1);
        return draw_clipx0 <= draw_clipx1 && draw_clipy0 <= draw_clipy1;
    }

    static void line(__KVZSurface2D__ *s, int x0, int y0, int x1, int y1) {
        if (!begin(s)) return;
        const ClipBox box{draw_clipx0, draw_clipy0, draw_clipx1, draw_clipy1};
        bresenham(x0, y0, x1, y1, box, true, [](int64_t x, int64_t y) { point(x, y); });
    }

    static void rect(__KVZSurface2D__ *s, int x0, int y0, int x1, int y1, int fill) {
        if (!begin(s)) return;
        if ((x0 < draw_clipx0 && x1 < draw_clipx0) || (x0 > draw_clipx1 && x1 > draw_clipx1) ||
            (y0 < draw_clipy0 && y1 < draw_clipy0) || (y0 > draw_clipy1 && y1 > draw_clipy1))
            return;
        if (x0 > x1) std::swap(x0, x1);
        if (y0 > y1) std::swap(y0, y1);
        if (fill) {
            for (int y = std::max(y0, (int)draw_clipy0); y <= std::min(y1, (int)draw_clipy1); y++) span(x0, x1, y);
            return;
        }
        // Top and bottom rows whole, the sides without those rows: each
        // pixel once.
        span(x0, x1, y0);
        if (y1 != y0) span(x0, x1, y1);
        column(x0, (int64_t)y0 + 1, (int64_t)y1 - 1);
        if (x1 != x0) column(x1, (int64_t)y0 + 1, (int64_t)y1 - 1);
    }

    struct Writer {
        void span(int xa, int xb, int y) { Shapes::span(xa, xb, y); }
        void point(int x, int y) { Shapes::point(x, y); }
    };

    static void ellipse(__KVZSurface2D__ *s, int x0, int y0, int x1, int y1, int fill) {
        if (!begin(s)) return;
        Writer w;
        draw_box_ellipse(x0, y0, x1, y1, fill != 0, w);
    }
};

using Shapes8 = Shapes<uint8_t, Opaque<uint8_t>>;
using Shapes16 = Shapes<uint16_t, Opaque<uint16_t>>;
using Shapes32 = Shapes<uint32_t, Opaque<uint32_t>>;
using Shapes8A = Shapes<uint8_t, Blend8>;
using Shapes16A = Shapes<uint16_t, Blend16>;
using Shapes32A = Shapes<uint32_t, Blend32>;

}  // namespace

#define KVZ_RENDERERS(D, SUFFIX, S)                                                                        \
    void drawing_line##D##SUFFIX(__KVZSurface2D__ *s, int x0, int y0, int x1, int y1) {                    \
        S::line(s, x0, y0, x1, y1);                                                                        \
    }                                                                                                      \
    void drawing_rect##D##SUFFIX(__KVZSurface2D__ *s, int x0, int y0, int x1, int y1, int fill) {          \
        S::rect(s, x0, y0, x1, y1, fill);                                                                  \
    }                                                                                                      \
    void drawing_ellipse##D##SUFFIX(__KVZSurface2D__ *s, int x0, int y0, int x1, int y1, int fill) {       \
        S::ellipse(s, x0, y0, x1, y1, fill);                                                               \
    }                                                                                                      \
    void ellipse_linec##D##_drawing##SUFFIX(int xa, int xb, int y) { S::span(xa, xb, y); }

KVZ_RENDERERS(8, , Shapes8)
KVZ_RENDERERS(16, , Shapes16)
KVZ_RENDERERS(32, , Shapes32)
KVZ_RENDERERS(8, _alpha, Shapes8A)
KVZ_RENDERERS(16, _alpha, Shapes16A)
KVZ_RENDERERS(32, _alpha, Shapes32A)
#undef KVZ_RENDERERS

namespace {
const KVZDrawingRoutines kDrawing[3] = {
    {drawing_line8, drawing_line8_alpha, drawing_rect8, drawing_rect8_alpha, drawing_ellipse8, drawing_ellipse8_alpha},
    {drawing_line16, drawing_line16_alpha, drawing_rect16, drawing_rect16_alpha, drawing_ellipse16,
     drawing_ellipse16_alpha},
    {drawing_line32, drawing_line32_alpha, drawing_rect32, drawing_rect32_alpha, drawing_ellipse32,
     drawing_ellipse32_alpha},
};
}  // namespace

const KVZDrawingRoutines *drawing_routines_for(int bpp) {
    return bpp == 8 ? &kDrawing[0] : bpp == 16 ? &kDrawing[1] : bpp == 32 ? &kDrawing[2] : nullptr;
}
