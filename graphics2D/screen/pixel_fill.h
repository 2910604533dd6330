// Pixel-run fills shared by the screen restore routines and the blitter's
// surface fill: `count` pixels set to one value, or (32 bits) the colour
// replaced with each pixel's own alpha byte kept.  Each kernel set
// (include/kvz_isa.h) has its own copy: only kernel sources include this.
#ifndef KVZ_GFX_PIXEL_FILL_H
#define KVZ_GFX_PIXEL_FILL_H

#include <stdint.h>
#include <string.h>

#include "kvz_isa.h"

namespace kvz_fill {
KVZ_ISA_BEGIN

template <class P>
inline void fill(P *d, P v, int32_t count) {
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) d[i + k] = v;
    }
    for (; i < count; ++i) d[i] = v;
}

template <>
inline void fill<uint8_t>(uint8_t *d, uint8_t v, int32_t count) {
    if (count > 0) memset(d, v, (size_t)count);
}

inline void fill_keep_alpha(uint32_t *d, uint32_t value, int32_t count) {
    const uint32_t rgb = value & 0x00FFFFFFu;
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) d[i + k] = (d[i + k] & 0xFF000000u) | rgb;
    }
    for (; i < count; ++i) d[i] = (d[i] & 0xFF000000u) | rgb;
}

KVZ_ISA_END
}  // namespace kvz_fill

#endif
