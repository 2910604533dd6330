// Allegro 4 memory bitmaps for the peer benchmarks, behind plain functions:
// Allegro's header defines names that clash with other headers, so only
// peers_allegro.cpp includes it.
#ifndef KVZ_BENCH_PEERS_ALLEGRO_H
#define KVZ_BENCH_PEERS_ALLEGRO_H

#include <stdint.h>

namespace peers {

struct AlBitmap;
// Starts Allegro without a display; false when it cannot.
bool allegro_start();
// A memory bitmap of depth bpp (8, 16 or 32) with a copy of px (w x h, no
// padding); with keyed, pixels of 0 become Allegro's mask colour.
AlBitmap *al_bitmap(int w, int h, int bpp, const void *px, bool keyed);
void al_free(AlBitmap *b);
// draw_sprite, draw_trans_sprite (alpha blender) and rotate_scaled_sprite,
// each with the sprite's centre at (cx, cy).
void al_sprite(AlBitmap *dst, AlBitmap *spr, int cx, int cy);
void al_trans_sprite(AlBitmap *dst, AlBitmap *spr, int cx, int cy);
void al_rotate_scaled(AlBitmap *dst, AlBitmap *spr, int cx, int cy, double degrees, double scale);

} // namespace peers

#endif
