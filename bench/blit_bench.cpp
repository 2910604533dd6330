// Blitter speed against the usual peers, each printed as a ratio:
//   copy      640x480 32-bit opaque blit        vs memcpy of the same bytes
//   sprites   1,000 colour-keyed 32x32 sprites  vs SDL 1.2 SDL_BlitSurface
//   alpha     64x64 alpha-channel sprite x1,000 vs pixman OVER, the two
//             timed alternately in rounds (the ratio's spread too)
//   rotozoom  128x128 sprite, 30 deg, 150 %     vs SDL_gfx rotozoomSurface
#include <SDL/SDL.h>
#include <SDL/SDL_rotozoom.h>
#include <benchmark/benchmark.h>
#include <pixman-1/pixman.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "blit_work.h"

namespace {

using namespace blitwork;
using kvzbench::premultiplied;

// --- (a) opaque copy --------------------------------------------------

void BM_copy_blit(benchmark::State &st)
{
    Surface src(640, 480), dst(640, 480);
    for (auto &p : src.px) p = rnd();
    for (auto _ : st) {
        __KVZBlit2D__ b = record(src, dst, 320, 240, 8);
        KVZGI2D_Blit(&b);
        benchmark::DoNotOptimize(dst.px.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_copy_blit);

void BM_copy_memcpy(benchmark::State &st)
{
    std::vector<uint32_t> src(640 * 480), dst(640 * 480);
    for (auto &p : src) p = rnd();
    for (auto _ : st) {
        memcpy(dst.data(), src.data(), src.size() * 4);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_copy_memcpy);

// --- (b) colour-keyed sprites ----------------------------------------

void BM_sprites_blit(benchmark::State &st) { sprites_blit(st); }
BENCHMARK(BM_sprites_blit);

void BM_sprites_sdl(benchmark::State &st)
{
    Surface spr(32, 32);
    keyed_sprite(spr);
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 32, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_Surface *screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_LockSurface(s);
    for (int j = 0; j < 32; ++j) memcpy((uint8_t *)s->pixels + j * s->pitch, &spr.px[j * 32], 128);
    SDL_UnlockSurface(s);
    SDL_SetColorKey(s, SDL_SRCCOLORKEY, 0);
    Positions pos(1000, 640, 480, 0);
    for (auto _ : st) {
        for (int i = 0; i < 1000; ++i) {
            // Same placement as the blit: the centre at the position.
            SDL_Rect r = {(Sint16)(pos.x[i] - 16), (Sint16)(pos.y[i] - 16), 32, 32};
            SDL_BlitSurface(s, nullptr, screen, &r);
        }
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(s);
    SDL_FreeSurface(screen);
}
BENCHMARK(BM_sprites_sdl);

// --- (c) alpha-channel compositing ------------------------------------

void BM_alpha_blit(benchmark::State &st) { alpha_blit(st); }
BENCHMARK(BM_alpha_blit);

// The alpha-channel sprite, the screen and the positions both sides draw
// with, and pixman's images of them (pixman wants premultiplied colour).
struct AlphaScene {
    Surface spr{64, 64, true}, screen{640, 480};
    std::vector<uint32_t> pre = std::vector<uint32_t>(64 * 64);
    Positions pos{1000, 640, 480, 32};
    pixman_image_t *s, *d;
    AlphaScene()
    {
        alpha_sprite(spr);
        for (auto &p : screen.px) p = rnd() & 0x00FFFFFFu;
        for (int i = 0; i < 64 * 64; ++i) pre[i] = premultiplied(spr.px[i]);
        s = pixman_image_create_bits(PIXMAN_a8r8g8b8, 64, 64, pre.data(), 256);
        d = pixman_image_create_bits(PIXMAN_x8r8g8b8, 640, 480, screen.px.data(), 2560);
    }
    ~AlphaScene()
    {
        pixman_image_unref(s);
        pixman_image_unref(d);
    }
    void ours()
    {
        for (int i = 0; i < 1000; ++i) {
            __KVZBlit2D__ b = record(spr, screen, pos.x[i], pos.y[i], 0);
            KVZGI2D_Blit(&b);
        }
    }
    void theirs() const
    {
        for (int i = 0; i < 1000; ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, pos.x[i] - 32, pos.y[i] - 32, 64, 64);
    }
};

void BM_alpha_pixman(benchmark::State &st)
{
    AlphaScene sc;
    for (auto _ : st) {
        sc.theirs();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_alpha_pixman);

// The alpha ratio from ours and pixman's timed alternately in this process
// (bench_median.h's paired rounds), both drawing the same sprite at the
// same positions into one shared screen: pixman's time alone moves between
// runs more than the ratio of medians can hide.
benchmedian::Paired alpha_paired;

void BM_alpha_paired(benchmark::State &st)
{
    AlphaScene sc;
    const benchmedian::Side ours{nullptr, [&] { sc.ours(); }};
    const benchmedian::Side theirs{nullptr, [&] { sc.theirs(); }};
    for (auto _ : st) alpha_paired = benchmedian::paired_ratio(ours, theirs, 41, 0.01);
}
BENCHMARK(BM_alpha_paired)->Iterations(1)->Repetitions(1);

// --- (d) rotated and scaled sprite ------------------------------------

void BM_rotozoom_blit(benchmark::State &st) { rotozoom_blit(st); }
BENCHMARK(BM_rotozoom_blit);

void BM_rotozoom_sdlgfx(benchmark::State &st)
{
    Surface spr(128, 128);
    keyed_sprite(spr);
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, 128, 128, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_Surface *screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    for (int j = 0; j < 128; ++j) memcpy((uint8_t *)s->pixels + j * s->pitch, &spr.px[j * 128], 512);
    SDL_SetColorKey(s, SDL_SRCCOLORKEY, 0);
    for (auto _ : st) {
        // rotozoom makes a new surface; putting it on the screen is part of
        // what the blit does.
        SDL_Surface *r = rotozoomSurface(s, 30.0, 1.5, SMOOTHING_OFF);
        SDL_SetColorKey(r, SDL_SRCCOLORKEY, 0);
        SDL_Rect at = {(Sint16)(320 - r->w / 2), (Sint16)(240 - r->h / 2), 0, 0};
        SDL_BlitSurface(r, nullptr, screen, &at);
        SDL_FreeSurface(r);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(s);
    SDL_FreeSurface(screen);
}
BENCHMARK(BM_rotozoom_sdlgfx);

}  // namespace

int main(int argc, char **argv)
{
    build_blend_tables32();
    benchmedian::Args args(argc, argv);
    benchmark::Initialize(&args.argc, args.argv());
    blitwork::RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    const char *const pairs[][3] = {
        {"copy", "BM_copy_blit", "BM_copy_memcpy"},
        {"sprites/sdl12", "BM_sprites_blit", "BM_sprites_sdl"},
        {"rotozoom/sdlgfx", "BM_rotozoom_blit", "BM_rotozoom_sdlgfx"},
    };
    printf("\nblitter time / peer time (below 1: faster than the peer)\n");
    rep.print_ratios(pairs, sizeof pairs / sizeof pairs[0]);
    if (alpha_paired.rounds) benchmedian::print_paired("alpha", alpha_paired);
    benchmark::Shutdown();
    return 0;
}
