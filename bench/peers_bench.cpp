// Blitter speed against the peers users compare it with, each printed as a
// ratio (ours / theirs), in a program of its own because SDL 2 and SDL 1.2
// cannot share one:
//   sprites   1,000 colour-keyed 32x32 sprites  vs SDL 2 SDL_BlitSurface with
//             a colour key, and Allegro 4 draw_sprite, in 32, 16 and 8 bits
//   alpha     64x64 alpha-channel sprite x1,000 vs SDL 2 SDL_BlitSurface with
//             per-pixel alpha, and Allegro 4 draw_trans_sprite
//   rotozoom  128x128 sprite, 30 deg, 150 %     vs Allegro 4 rotate_scaled_sprite,
//             the two timed alternately in rounds (the ratio's spread too)
// The peers draw into memory surfaces: no display is opened.
#include <SDL2/SDL.h>

#include "blit_work.h"
#include "peers_allegro.h"

namespace {

using namespace blitwork;

void BM_sprites_blit(benchmark::State &st) { sprites_blit(st, (int)st.range(0)); }
BENCHMARK(BM_sprites_blit)->Arg(32)->Arg(16)->Arg(8);
void BM_alpha_blit(benchmark::State &st) { alpha_blit(st); }
BENCHMARK(BM_alpha_blit);
void BM_rotozoom_blit(benchmark::State &st) { rotozoom_blit(st); }
BENCHMARK(BM_rotozoom_blit);

// --- SDL 2 ------------------------------------------------------------

SDL_Surface *sdl2_surface(kvzbench::Surface &from, Uint32 format)
{
    const int w = from.s.width, h = from.s.height, bpp = from.s.bpp;
    SDL_Surface *s = SDL_CreateRGBSurfaceWithFormat(0, w, h, bpp, format);
    for (int j = 0; j < h; ++j)
        memcpy((uint8_t *)s->pixels + j * s->pitch, (const uint8_t *)from.s.data + j * from.s.pitch,
               (size_t)w * bpp / 8);
    return s;
}

// The SDL 2 pixel format of a depth: indexed, RGB565 or RGB888.
Uint32 sdl2_format(int bpp)
{
    return bpp == 8 ? SDL_PIXELFORMAT_INDEX8 : bpp == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
}

void sdl2_many(benchmark::State &st, SDL_Surface *s, SDL_Surface *screen, int margin)
{
    Positions pos(1000, 640, 480, margin);
    for (auto _ : st) {
        for (int i = 0; i < 1000; ++i) {
            // The centre at the position, as the blit places it.
            SDL_Rect r = {pos.x[i] - s->w / 2, pos.y[i] - s->h / 2, s->w, s->h};
            SDL_BlitSurface(s, nullptr, screen, &r);
        }
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(s);
    SDL_FreeSurface(screen);
}

// At 8 bits both surfaces get SDL's default palette, so the blit maps
// every index to itself.
void BM_sprites_sdl2(benchmark::State &st)
{
    const int bpp = (int)st.range(0);
    kvzbench::Surface spr(32, 32, bpp), scr(640, 480, bpp);
    keyed_sprite(spr);
    SDL_Surface *s = sdl2_surface(spr, sdl2_format(bpp));
    SDL_SetColorKey(s, SDL_TRUE, 0);
    sdl2_many(st, s, sdl2_surface(scr, sdl2_format(bpp)), 0);
}
BENCHMARK(BM_sprites_sdl2)->Arg(32)->Arg(16)->Arg(8);

void BM_alpha_sdl2(benchmark::State &st)
{
    Surface spr(64, 64, true), scr(640, 480);
    alpha_sprite(spr);
    for (auto &p : scr.px) p = rnd() & 0x00FFFFFFu;
    SDL_Surface *s = sdl2_surface(spr, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    sdl2_many(st, s, sdl2_surface(scr, SDL_PIXELFORMAT_RGB888), 32);
}
BENCHMARK(BM_alpha_sdl2);

// --- Allegro 4 --------------------------------------------------------

template <class Draw>
void allegro_many(benchmark::State &st, kvzbench::Surface &spr, bool keyed, kvzbench::Surface &scr, int margin,
                  Draw draw)
{
    if (!peers::allegro_start()) {
        st.SkipWithError("Allegro did not start");
        return;
    }
    peers::AlBitmap *s = peers::al_bitmap(spr.s.width, spr.s.height, spr.s.bpp, spr.s.data, keyed);
    peers::AlBitmap *d = peers::al_bitmap(640, 480, scr.s.bpp, scr.s.data, false);
    Positions pos(1000, 640, 480, margin);
    for (auto _ : st) {
        for (int i = 0; i < 1000; ++i) draw(d, s, pos.x[i], pos.y[i]);
        benchmark::ClobberMemory();
    }
    peers::al_free(s);
    peers::al_free(d);
}

void BM_sprites_allegro(benchmark::State &st)
{
    const int bpp = (int)st.range(0);
    kvzbench::Surface spr(32, 32, bpp), scr(640, 480, bpp);
    keyed_sprite(spr);
    allegro_many(st, spr, true, scr, 0, peers::al_sprite);
}
BENCHMARK(BM_sprites_allegro)->Arg(32)->Arg(16)->Arg(8);

void BM_alpha_allegro(benchmark::State &st)
{
    Surface spr(64, 64, true), scr(640, 480);
    alpha_sprite(spr);
    for (auto &p : scr.px) p = rnd() & 0x00FFFFFFu;
    allegro_many(st, spr, false, scr, 32, peers::al_trans_sprite);
}
BENCHMARK(BM_alpha_allegro);

// A 128x128 keyed sprite over a 640x480 screen, and the same pixels as
// Allegro's bitmaps: 30 degrees at 150 % onto the screen's centre.
struct RotozoomScene {
    Surface spr, scr;
    peers::AlBitmap *s, *d;
    RotozoomScene() : spr(128, 128), scr(640, 480)
    {
        keyed_sprite(spr);
        s = peers::al_bitmap(128, 128, 32, spr.px.data(), true);
        d = peers::al_bitmap(640, 480, 32, scr.px.data(), false);
    }
    ~RotozoomScene()
    {
        peers::al_free(s);
        peers::al_free(d);
    }
    void theirs() const { peers::al_rotate_scaled(d, s, 320, 240, 30.0, 1.5); }
};

void BM_rotozoom_allegro(benchmark::State &st)
{
    if (!peers::allegro_start()) {
        st.SkipWithError("Allegro did not start");
        return;
    }
    RotozoomScene sc;
    for (auto _ : st) {
        sc.theirs();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_rotozoom_allegro);

// The rotozoom ratio from ours and Allegro's timed alternately in this
// process (bench_median.h's paired rounds): Allegro's time alone moves
// between processes, and between runs of one process, more than the
// ratio of medians can hide.
benchmedian::Paired rotozoom_paired;

void BM_rotozoom_paired(benchmark::State &st)
{
    if (!peers::allegro_start()) {
        st.SkipWithError("Allegro did not start");
        return;
    }
    RotozoomScene sc;
    const benchmedian::Side ours{nullptr, [&] { rotozoom_once(sc.spr, sc.scr); }};
    const benchmedian::Side theirs{nullptr, [&] { sc.theirs(); }};
    for (auto _ : st) rotozoom_paired = benchmedian::paired_ratio(ours, theirs, 61);
}
BENCHMARK(BM_rotozoom_paired)->Iterations(1)->Repetitions(1);

}  // namespace

int main(int argc, char **argv)
{
    build_blend_tables32();
    benchmedian::Args args(argc, argv);
    benchmark::Initialize(&args.argc, args.argv());
    RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    const char *const pairs[][3] = {
        {"sprites/sdl2", "BM_sprites_blit/32", "BM_sprites_sdl2/32"},
        {"sprites/allegro", "BM_sprites_blit/32", "BM_sprites_allegro/32"},
        {"sprites/sdl2/16", "BM_sprites_blit/16", "BM_sprites_sdl2/16"},
        {"sprites/allegro/16", "BM_sprites_blit/16", "BM_sprites_allegro/16"},
        {"sprites/sdl2/8", "BM_sprites_blit/8", "BM_sprites_sdl2/8"},
        {"sprites/allegro/8", "BM_sprites_blit/8", "BM_sprites_allegro/8"},
        {"alpha/sdl2", "BM_alpha_blit", "BM_alpha_sdl2"},
        {"alpha/allegro", "BM_alpha_blit", "BM_alpha_allegro"},
    };
    printf("\nblitter time / peer time (below 1: faster than the peer)\n");
    rep.print_ratios(pairs, sizeof pairs / sizeof pairs[0]);
    if (rotozoom_paired.rounds) benchmedian::print_paired("rotozoom/allegro", rotozoom_paired);
    benchmark::Shutdown();
    return 0;
}
