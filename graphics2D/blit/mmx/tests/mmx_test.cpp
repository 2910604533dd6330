/*
 * Puts the shared blit globals into the state a draw or tile loop reads, so that a test can call a
 * loop directly. The tables are filled once before the tests run, and a setter comes before the
 * loop call. The globals keep the addresses of both surfaces, which must outlive that call.
 */
#include "mmx_test.h"

#include <gtest/gtest.h>

#include "mmx.h"

namespace mmxtest {

namespace {

// The MMX tables, and the plain ones they take members from, are filled
// at the first blit of render type 2; the tests read them before any.
struct FilledTables : ::testing::Environment {
    void SetUp() override { kvz_mmx_fill_tables(); }
};
::testing::Environment *const filled_tables = ::testing::AddGlobalTestEnvironment(new FilledTables);

} // namespace

uint32_t noise(uint32_t &seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed ^ (seed >> 15);
}

void set_draw(Surface &src, Surface &dst, int dx, int dy, int flags, int alpha)
{
    using namespace kvzblit;
    kvzblit::src = &src.s;
    kvzblit::dst = &dst.s;
    const int w = src.s.width, h = src.s.height;
    blt_w = w;
    blt_h = h;
    dst_x = dx;
    dst_y = dy;
    src_x = flags & 1 ? w - 1 : 0;
    src_y = flags & 2 ? h - 1 : 0;
    // Step from where one source row ends to where the next starts. With w = 10 a mirrored row
    // runs from 9 down to -1 and the next starts at 19, hence 20.
    switch (flags & 3) {
    case 0: src_inc = 0; break;
    case 1: src_inc = 2 * w; break;
    case 2: src_inc = -2 * w; break;
    default: src_inc = 0; break;
    }
    dst_inc = dst.s.width - w;
    blt_flags = flags;
    blt_variant = flags >> 2;
    blt_alpha = alpha;
    ensure_blend_tables(src.s.bpp == 8 ? 16 : src.s.bpp);
    FX_alpha16_tablep = FX_alpha16_table + alpha * 128 + 63;
}

void set_tile(Surface &src, Surface &dst, int x, int y, int w, int h, int sx, int sy, int alpha)
{
    using namespace kvzblit;
    kvzblit::src = &src.s;
    kvzblit::dst = &dst.s;
    tile_x = x;
    tile_y = y;
    tile_w = w;
    tile_h = h;
    tile_sx = sx;
    tile_sy = sy;
    tile_mw = src.s.width;
    tile_mh = src.s.height;
    // The first piece ends at the source's edge: w = 10, tile_mw = 8 and sx = 3 give 5.
    tile_lx = w < tile_mw - sx ? w : tile_mw - sx;
    tile_ly = h < tile_mh - sy ? h : tile_mh - sy;
    blt_alpha = alpha;
    ensure_blend_tables(src.s.bpp == 32 ? 32 : 16);
    FX_alpha16_tablep = FX_alpha16_table + alpha * 128 + 63;
}

bool x87_works()
{
    // volatile keeps the arithmetic at run time; 3.5 is exact in binary, and a NaN fails the
    // comparison.
    volatile long double a = 1.5L, b = 2.25L;
    const long double r = a * b + 0.125L;
    return r == 3.5L;
}

} // namespace mmxtest
