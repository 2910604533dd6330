// Helpers of the blitter tests: surfaces that own their pixels, blit
// records, pixel values packed from their channels, and the engine state
// the stub provides.
#ifndef KVZ_GFX_BLIT_TEST_H
#define KVZ_GFX_BLIT_TEST_H

#include <stdint.h>
#include <string.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "blit.h"
#include "blit_env.h"
#include "surface_pixels.h"

namespace blittest {

// The packers every test program of the graphics module shares
// (host/tests/surface_pixels.h).
using kvz::argb;
using kvz::rgb565;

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

// A 32-bit word from v: keys, opaque and transparent alphas mixed in.
inline uint32_t mixed_word32(uint32_t v)
{
    switch (v % 8) {
    case 0: return 0;
    case 1: return 0xFF000000u;
    case 2: return v | 0xFF000000u;
    case 3: return v & 0x00FFFFFFu;
    default: return v;
    }
}

// Runs `b` through one of the four entry points: 0 draw, 1 tile, 2 scale,
// 3 rotscale.
int blit_with(int op, __KVZBlit2D__ *b);
const char *op_name(int op);

// One source pixel over one destination pixel.
struct OnePixel {
    int bpp, fx, flags, alpha;
    bool chn, ad;  // source / destination with an alpha channel
    uint32_t s, d;
    uint32_t colour = 0;  // fxcolor
    int intensity = 0;    // fxintensity
};

const uint64_t kAsDraw = ~0ull;

// The destination pixel a one-pixel draw leaves.
struct Want {
    uint32_t pixel;
    uint64_t rows = kAsDraw;  // scale and rotscale, where they differ
    bool tile = true;         // false: the tile entry point is not run
};

// Sets the video mode of p.bpp, then draws p through each entry point
// (fresh surfaces each time) and expects success and the wanted pixel;
// `after(op)` runs after each draw.
void expect_each_entry(const OnePixel &p, const Want &w, const std::function<void(int op)> &after = {});

// The ghost flag (4) draws mode `fx` as the plain ghost: white over white
// gives 0x00FEFEFE in 32 bits.
void expect_plain_ghost(int fx);
// Mode `fx` refuses 8-bit draws and tiles and leaves the destination alone.
void expect_refused_in_8_bits(int fx);

// Points the tile loop state at src/dst: a w x h area at (x, y) of dst,
// filled from the whole of src as pattern from (sx, sy) on.
void set_tile(Surface &src, Surface &dst, int x, int y, int w, int h, int sx, int sy);

// Sets up the engine state of a video mode of `bpp` with `n` defined
// regions (region 0 the whole w x h screen) and builds the blend tables.
void set_mode(int bpp, int w = 320, int h = 200);
// Name of the member a loop pointer belongs to ("" when not found).
std::string member_of(KVZLoopFn f);

// What the program found before its first test, once every static
// initialiser (the blitter's among them) had run: the processor probe's
// word (kvz_cpu.h: 0 while nothing has asked the probe), whether the
// dispatch tables were filled, and whether they were after one blit, which
// the program then makes (a 32-bit keyed draw).
struct AtStart {
    unsigned probe_word;
    bool tables_filled, filled_by_first_blit;
};
extern AtStart at_start;

// Writes `text` as `file` into the folder KVZ_BLIT_GOLDEN_DIR names, when
// it names one: how a test's committed table (golden/) is made anew, on
// purpose.  Nothing happens without the variable.
void write_golden(const char *file, const std::string &text);

}  // namespace blittest

#endif
