// Pieces the blitter benchmarks share: surfaces that own their pixels, a
// blit record, a seeded generator and a reporter that keeps each run's time
// for the ratio lines.
#ifndef KVZ_BENCH_COMMON_H
#define KVZ_BENCH_COMMON_H

#include <benchmark/benchmark.h>
#include <stdint.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "blit.h"

namespace kvzbench {

// One 32-bit word of storage per pixel, whatever the depth; the control
// point is unset (the graph is centred on the position drawn at).
struct Surface {
    __KVZSurface2D__ s{};
    std::vector<uint32_t> px;
    __KVZCPoint2D__ cp{KVZ_CPOINT_UNSET, KVZ_CPOINT_UNSET, 0};
    Surface(int w, int h, int bpp = 32, bool alpha = false) : px((size_t)w * h)
    {
        s.width = w;
        s.height = h;
        s.bpp = bpp;
        s.pitch = w * bpp / 8;
        s.num_pixels = w * h;
        s.size = w * h * bpp / 8;
        s.data = px.data();
        s.alphachannel = alpha;
        s.num_cpoints = 1;
        s.cpoint = &cp;
    }
};

// A record drawing `src` onto `dst` at (x, y) with mode `fx`: region -1,
// opaque, 100 %.
inline __KVZBlit2D__ record(Surface &src, Surface &dst, int x, int y, int fx)
{
    __KVZBlit2D__ b;
    memset(&b, 0, sizeof b);
    b.src = &src.s;
    b.dst = &dst.s;
    b.x = x;
    b.y = y;
    b.region = -1;
    b.alpha = 255;
    b.fxmode = fx;
    b.size = b.size_x = b.size_y = 100;
    return b;
}

// Xorshift words from a seed.
struct Rng {
    uint32_t v;
    explicit Rng(uint32_t seed) : v(seed) {}
    uint32_t next()
    {
        v ^= v << 13;
        v ^= v >> 17;
        v ^= v << 5;
        return v;
    }
};

// A straight-alpha pixel in pixman's premultiplied form.
inline uint32_t premultiplied(uint32_t p)
{
    const uint32_t a = p >> 24;
    return (a << 24) | ((((p >> 16) & 255) * a / 255) << 16) | ((((p >> 8) & 255) * a / 255) << 8) |
           ((p & 255) * a / 255);
}

}  // namespace kvzbench

#endif
