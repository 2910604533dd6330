// The surface fill's pixel runs, compiled once for each instruction set
// (include/kvz_isa.h): blit_entry.cpp calls the set the processor runs.
#include "kvz_graphics.h"
#include "screen/pixel_fill.h"

namespace kvzblit_fill {
KVZ_ISA_BEGIN

// Every pixel of the surface set to the colour at its depth (16 bits: the
// low half; 8 bits: the low byte), or at 32 bits with keep_alpha the colour's
// low 24 bits under each pixel's own alpha byte.
void fill_surface(__KVZSurface2D__ *s, uint32_t color, int keep_alpha)
{
    const int n = s->num_pixels;
    if (s->bpp == 16)
        kvz_fill::fill<uint16_t>((uint16_t *)s->data, (uint16_t)color, n);
    else if (s->bpp == 32 && keep_alpha)
        kvz_fill::fill_keep_alpha((uint32_t *)s->data, color, n);
    else if (s->bpp == 32)
        kvz_fill::fill<uint32_t>((uint32_t *)s->data, color, n);
    else
        kvz_fill::fill<uint8_t>((uint8_t *)s->data, (uint8_t)color, n);
}

KVZ_ISA_END
}  // namespace kvzblit_fill
