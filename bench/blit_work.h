// The blitter's side of the blit benchmarks, shared by the programs that
// time it against different peers (SDL 1.2 and SDL 2 cannot share one
// program): surfaces, sprites, positions and the timed loops.
#ifndef KVZ_BENCH_BLIT_WORK_H
#define KVZ_BENCH_BLIT_WORK_H

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "bench_common.h"
#include "bench_median.h"
#include "blit.h"

namespace blitwork {

// 32-bit surfaces of the shared benchmark kind.
struct Surface : kvzbench::Surface {
    Surface(int w, int h, bool alpha = false) : kvzbench::Surface(w, h, 32, alpha) {}
};

// One seeded sequence for every sprite and position of a program.
inline kvzbench::Rng rng_state{12345};
inline uint32_t rnd() { return rng_state.next(); }

// The shared record (mode 0) with blit flags.
inline __KVZBlit2D__ record(Surface &src, Surface &dst, int x, int y, int flags)
{
    __KVZBlit2D__ b = kvzbench::record(src, dst, x, y, 0);
    b.flags = flags;
    return b;
}

// Keyed sprite of any depth: a disc of random non-zero pixels on
// transparent 0 (at 16 bits never Allegro's mask colour 0xF81F either).
inline void keyed_sprite(kvzbench::Surface &s)
{
    const int w = s.s.width, bpp = s.s.bpp;
    uint8_t *row = (uint8_t *)s.s.data;
    for (int j = 0; j < w; ++j, row += s.s.pitch)
        for (int i = 0; i < w; ++i) {
            const int dx = 2 * i - w + 1, dy = 2 * j - w + 1;
            const bool in = dx * dx + dy * dy < w * w;
            if (bpp == 8) {
                row[i] = in ? (uint8_t)(1 + rnd() % 255) : 0;
            } else if (bpp == 16) {
                uint16_t v = in ? (uint16_t)(rnd() | 1) : 0;
                if (v == 0xF81F) v = 0xF81D;
                ((uint16_t *)row)[i] = v;
            } else {
                ((uint32_t *)row)[i] = in ? (rnd() | 0xFF000000u) : 0;
            }
        }
}

// Alpha sprite: opaque centre, soft edge, transparent corners.
inline void alpha_sprite(Surface &s)
{
    const int w = s.s.width;
    for (int j = 0; j < w; ++j)
        for (int i = 0; i < w; ++i) {
            const int dx = 2 * i - w + 1, dy = 2 * j - w + 1, r2 = dx * dx + dy * dy;
            int a = r2 < w * w / 2 ? 255 : r2 < w * w ? 255 * (w * w - r2) / (w * w / 2) : 0;
            s.px[j * w + i] = ((uint32_t)a << 24) | (rnd() & 0x00FFFFFFu);
        }
}

struct Positions {
    std::vector<int> x, y;
    Positions(int n, int w, int h, int margin)
    {
        for (int i = 0; i < n; ++i) {
            x.push_back(margin + (int)(rnd() % (uint32_t)(w - 2 * margin)));
            y.push_back(margin + (int)(rnd() % (uint32_t)(h - 2 * margin)));
        }
    }
};

// 1,000 colour-keyed 32x32 sprites (0 transparent) on a 640x480 screen,
// both of depth bpp; the records are made before the timing, as the peers'
// rectangles are.
inline void sprites_blit(benchmark::State &st, int bpp = 32)
{
    kvzbench::Surface spr(32, 32, bpp), screen(640, 480, bpp);
    keyed_sprite(spr);
    Positions pos(1000, 640, 480, 0);
    std::vector<__KVZBlit2D__> recs;
    for (int i = 0; i < 1000; ++i) recs.push_back(kvzbench::record(spr, screen, pos.x[i], pos.y[i], 0));
    for (auto _ : st) {
        for (__KVZBlit2D__ &b : recs) KVZGI2D_Blit(&b);
        benchmark::ClobberMemory();
    }
}
// 1,000 64x64 alpha-channel sprites on a 640x480 screen.
inline void alpha_blit(benchmark::State &st)
{
    Surface spr(64, 64, true), screen(640, 480);
    alpha_sprite(spr);
    for (auto &p : screen.px) p = rnd() & 0x00FFFFFFu;
    Positions pos(1000, 640, 480, 32);
    for (auto _ : st) {
        for (int i = 0; i < 1000; ++i) {
            __KVZBlit2D__ b = record(spr, screen, pos.x[i], pos.y[i], 0);
            KVZGI2D_Blit(&b);
        }
        benchmark::ClobberMemory();
    }
}
// A keyed 128x128 sprite turned 30 degrees at 150 %, onto the screen's centre.
inline void rotozoom_once(Surface &spr, Surface &screen)
{
    __KVZBlit2D__ b = record(spr, screen, 320, 240, 0);
    b.angle = 30000;
    b.size = 150;
    KVZGI2D_BlitRotScale(&b);
}
inline void rotozoom_blit(benchmark::State &st)
{
    Surface spr(128, 128), screen(640, 480);
    keyed_sprite(spr);
    for (auto _ : st) {
        rotozoom_once(spr, screen);
        benchmark::ClobberMemory();
    }
}
using benchmedian::RatioReporter;

} // namespace blitwork

#endif
