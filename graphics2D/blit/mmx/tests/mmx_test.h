// Surfaces and blit state for driving the MMX members and the plain loops
// with the same state, as the entry points set it.
#ifndef KVZ_MMX_TEST_H
#define KVZ_MMX_TEST_H

#include <stdint.h>

#include <vector>

#include "blit.h"
#include "kvz_graphics.h"

namespace mmxtest {

// A surface whose pixels are a heap block of exactly width * height pixels,
// so that a loop reading or writing past its rectangle at a row end hits
// the sanitizer.
struct Surface {
    __KVZSurface2D__ s{};
    std::vector<uint8_t> pixels;
    Surface(int w, int h, int bpp) : pixels((size_t)w * h * bpp / 8)
    {
        s.width = w;
        s.height = h;
        s.bpp = bpp;
        s.pitch = w * bpp / 8;
        s.num_pixels = w * h;
        s.size = (int)pixels.size();
        s.data = pixels.data();
    }
    template <class P>
    P *px() { return (P *)pixels.data(); }
};

// Deterministic pixel noise; about one pixel in `zeros` is 0.
uint32_t noise(uint32_t &seed);
template <class P>
void scatter(Surface &s, uint32_t seed, int zeros = 4)
{
    P *p = s.px<P>();
    for (int i = 0; i < s.s.num_pixels; ++i) {
        const uint32_t v = noise(seed);
        p[i] = (v >> 24) % zeros == 0 ? 0 : (P)(v | 1);
    }
}

// Blit state of a draw of the whole source (w x h) to (dx, dy) with the
// flags, set as the entry point sets it.
void set_draw(Surface &src, Surface &dst, int dx, int dy, int flags, int alpha = 255);
// Tile state of a w x h region at (x, y) starting at source pixel (sx, sy).
void set_tile(Surface &src, Surface &dst, int x, int y, int w, int h, int sx, int sy, int alpha = 255);

// A blit record for the module's entry points: the whole of s onto d at
// (5, 2), no region.
inline __KVZBlit2D__ entry_blit(Surface &s, Surface &d, int flags, int fxmode, int alpha)
{
    __KVZBlit2D__ b{};
    b.src = &s.s;
    b.dst = &d.s;
    b.x = 5;
    b.y = 2;
    b.region = -1;
    b.flags = flags;
    b.alpha = alpha;
    b.fxmode = fxmode;
    return b;
}

// x87 arithmetic works (the MMX state was left): a stale MMX state makes
// the first x87 load overflow the register stack and give NaN.
bool x87_works();

} // namespace mmxtest

#endif
