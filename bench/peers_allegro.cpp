// Allegro 4 side of the peer benchmarks (see peers_allegro.h).
#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>

#include "peers_allegro.h"

namespace peers {

struct AlBitmap {
    BITMAP *b;
};

bool allegro_start()
{
    static int ok = -1;
    if (ok < 0) {
        ok = install_allegro(SYSTEM_NONE, &errno, atexit) == 0;
        if (ok) set_color_depth(32);
    }
    return ok;
}

AlBitmap *al_bitmap(int w, int h, int bpp, const void *px, bool keyed)
{
    BITMAP *b = create_bitmap_ex(bpp, w, h);
    if (!b) return nullptr;
    const uint32_t mask = (uint32_t)bitmap_mask_color(b);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = y * w + x;
            uint32_t p = bpp == 8 ? ((const uint8_t *)px)[i] : bpp == 16 ? ((const uint16_t *)px)[i]
                                                                         : ((const uint32_t *)px)[i];
            if (keyed && p == 0) p = mask;
            if (bpp == 8) b->line[y][x] = (uint8_t)p;
            else if (bpp == 16) ((uint16_t *)b->line[y])[x] = (uint16_t)p;
            else ((uint32_t *)b->line[y])[x] = p;
        }
    return new AlBitmap{b};
}

void al_free(AlBitmap *b)
{
    if (!b) return;
    destroy_bitmap(b->b);
    delete b;
}

void al_sprite(AlBitmap *dst, AlBitmap *spr, int cx, int cy)
{
    draw_sprite(dst->b, spr->b, cx - spr->b->w / 2, cy - spr->b->h / 2);
}

void al_trans_sprite(AlBitmap *dst, AlBitmap *spr, int cx, int cy)
{
    set_alpha_blender();
    draw_trans_sprite(dst->b, spr->b, cx - spr->b->w / 2, cy - spr->b->h / 2);
}

void al_rotate_scaled(AlBitmap *dst, AlBitmap *spr, int cx, int cy, double degrees, double scale)
{
    // Allegro's angles run 256 to the turn.
    // Allegro's angles run 256 to the turn; (x, y) is the top left corner
    // of the scaled, unturned sprite, which turns about its centre.
    const int x = cx - (int)(spr->b->w * scale / 2), y = cy - (int)(spr->b->h * scale / 2);
    rotate_scaled_sprite(dst->b, spr->b, x, y, ftofix(degrees * 256.0 / 360.0), ftofix(scale));
}

} // namespace peers
