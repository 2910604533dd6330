// Helpers of the blitter tests: surfaces that own their pixels, blit
// records, and the engine state the stub provides.
#ifndef KVZ_GFX_BLIT_TEST_H
#define KVZ_GFX_BLIT_TEST_H

#include <stdint.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "blit.h"
#include "blit_env.h"

namespace blittest {

extern int max_regions;
extern int region_defined[64];
extern int ghost_updates;
extern int palette_table_calls;

struct Surface {
    __KVZSurface2D__ s{};
    std::vector<uint32_t> mem;  // 4-byte aligned storage for any depth
    __KVZCPoint2D__ cp{KVZ_CPOINT_UNSET, KVZ_CPOINT_UNSET, 0};

    Surface(int w, int h, int bpp = 32, bool alpha = false)
    {
        s.width = w;
        s.height = h;
        s.bpp = bpp;
        s.pitch = w * bpp / 8;
        s.num_pixels = w * h;
        s.size = w * h * bpp / 8;
        mem.assign((size_t)(s.size + 3) / 4 + 1, 0);
        s.data = mem.data();
        s.alphachannel = alpha;
        s.num_cpoints = 1;
        s.cpoint = &cp;
    }
    __KVZSurface2D__ *get() { return &s; }
    Surface(const Surface &o) : s(o.s), mem(o.mem), cp(o.cp)
    {
        s.data = mem.data();
        s.cpoint = &cp;
    }
    Surface &operator=(const Surface &) = delete;
    template <class T> T *px() { return (T *)s.data; }
    uint32_t at(int x, int y) const
    {
        const int i = y * s.width + x;
        switch (s.bpp) {
        case 8: return ((const uint8_t *)s.data)[i];
        case 16: return ((const uint16_t *)s.data)[i];
        default: return ((const uint32_t *)s.data)[i];
        }
    }
    void set(int x, int y, uint32_t v)
    {
        const int i = y * s.width + x;
        switch (s.bpp) {
        case 8: ((uint8_t *)s.data)[i] = (uint8_t)v; break;
        case 16: ((uint16_t *)s.data)[i] = (uint16_t)v; break;
        default: ((uint32_t *)s.data)[i] = v; break;
        }
    }
    void fill(uint32_t v)
    {
        for (int j = 0; j < s.height; ++j)
            for (int i = 0; i < s.width; ++i) set(i, j, v);
    }
    void centre(int x, int y)
    {
        cp.x = x;
        cp.y = y;
    }
    std::vector<uint32_t> pixels() const
    {
        std::vector<uint32_t> v;
        for (int j = 0; j < s.height; ++j)
            for (int i = 0; i < s.width; ++i) v.push_back(at(i, j));
        return v;
    }
};

// A record drawing `src` onto `dst` at (x, y), region -1, opaque.
inline __KVZBlit2D__ record(Surface &src, Surface &dst, int x, int y)
{
    __KVZBlit2D__ b;
    memset(&b, 0, sizeof b);
    b.src = src.get();
    b.dst = dst.get();
    b.x = x;
    b.y = y;
    b.region = -1;
    b.alpha = 255;
    b.size = 100;
    b.size_x = 100;
    b.size_y = 100;
    return b;
}

// Deterministic pseudo-random words.
struct Rng {
    uint32_t v;
    explicit Rng(uint32_t seed) : v(seed * 2654435761u + 1) {}
    uint32_t next()
    {
        v ^= v << 13;
        v ^= v >> 17;
        v ^= v << 5;
        return v;
    }
};

// Sets up the engine state of a video mode of `bpp` with `n` defined
// regions (region 0 the whole w x h screen) and builds the blend tables.
void set_mode(int bpp, int w = 320, int h = 200);
// Name of the member a loop pointer belongs to ("" when not found).
std::string member_of(KVZLoopFn f);

}  // namespace blittest

#endif
