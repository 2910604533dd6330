// Shared pieces of the screen routines: pixel conversion per depth pair,
// the scanline darkening operators, the geometry of one composition call
// and the dirty-zone walk with clipping.  Internal to the screen sources.
#ifndef KVZ_GFX_SCREEN_PIXELS_H
#define KVZ_GFX_SCREEN_PIXELS_H

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "screen.h"
#include "screen_env.h"
#include "kvz_isa.h"

namespace kvz_screen {
KVZ_ISA_BEGIN

// Pixel conversion of a depth pair.  Same-depth pairs copy the value; the
// others look it up in the engine's colour tables, whose address is taken
// once per call.
template <class S, class D>
struct Conv {
    static_assert(sizeof(S) == sizeof(D), "no table for this pair");
    static constexpr bool identity = true;
    D operator()(S p) const { return p; }
};
template <>
struct Conv<uint8_t, uint16_t> {
    static constexpr bool identity = false;
    const uint16_t *t = table_color8to16;
    uint16_t operator()(uint8_t p) const { return t[p]; }
};
template <>
struct Conv<uint8_t, uint32_t> {
    static constexpr bool identity = false;
    const uint32_t *t = table_color8to32;
    uint32_t operator()(uint8_t p) const { return t[p]; }
};
template <>
struct Conv<uint16_t, uint32_t> {
    static constexpr bool identity = false;
    const uint32_t *t = table_color16to32;
    uint32_t operator()(uint16_t p) const { return t[p]; }
};

template <class S, class D>
bool conv_ready() {
    if constexpr (Conv<S, D>::identity) return true;
    else return Conv<S, D>().t != nullptr;
}

// Scanline darkening of a destination-depth value; Col is the scanline
// column: 1 takes 25 percent of every channel away, 2 takes 50, 3 takes 75.
// Every red, green and blue channel c becomes c - c/4, c/2 or c/4 (floor);
// at 32 bits the 25 percent operator keeps the alpha byte, the others clear
// it.
template <int Col>
inline uint16_t dark(uint16_t p) {
    static_assert(Col >= 1 && Col <= 3, "percentage columns only");
    if constexpr (Col == 1) return (uint16_t)(p - ((p >> 2) & 0x39E7));
    else if constexpr (Col == 2) return (uint16_t)((p >> 1) & 0x7BEF);
    else return (uint16_t)((p >> 2) & 0x39E7);
}
template <int Col>
inline uint32_t dark(uint32_t p) {
    static_assert(Col >= 1 && Col <= 3, "percentage columns only");
    if constexpr (Col == 1) return p - ((p >> 2) & 0x3F3F3Fu);
    else if constexpr (Col == 2) return (p >> 1) & 0x7F7F7Fu;
    else return (p >> 2) & 0x3F3F3Fu;
}

// One composition call: the screen as the source and the output buffer as
// the destination, with the part of the screen that is composed.  `w` and
// `h` are the screen's size cut to what the buffer holds at the filter's
// scale, so a buffer smaller than agreed is never written past its end.
template <class S, class D>
struct Frame {
    const uint8_t *src;  // screen pixels
    int32_t spitch;      // screen row step in bytes
    int32_t W, H;        // screen size
    uint8_t *dst;        // buffer pixels
    int32_t dpitch;      // buffer row step in bytes (may exceed the pixels)
    int32_t w, h;        // composed screen area from (0, 0)

    const S *srow(int y) const { return (const S *)(src + (size_t)y * spitch); }
    D *drow(int r) const { return (D *)(dst + (size_t)r * dpitch); }

    // False when there is nothing valid to compose from or into.
    bool begin(int scale) {
        const __KVZSurface2D__ *s = device2D.screen;
        const __KVZSurface2D__ *b = buffer;
        if (!s || !b || !s->data || !b->data) return false;
        if (s->bpp != (int)sizeof(S) * 8 || b->bpp != (int)sizeof(D) * 8) return false;
        if (!conv_ready<S, D>()) return false;
        src = (const uint8_t *)s->data;
        spitch = s->pitch;
        W = s->width;
        H = s->height;
        dst = (uint8_t *)b->data;
        dpitch = b->pitch;
        w = std::min(W, b->width / scale);
        h = std::min(H, b->height / scale);
        if (b->pitch < b->width * (int)sizeof(D)) return false;
        return w > 0 && h > 0;
    }
};

// Fills the whole buffer, the bytes past each row's last pixel included,
// with zeros.
inline void clear_buffer() {
    if (buffer && buffer->data && buffer->size > 0) memset(buffer->data, 0, (size_t)buffer->size);
}

// A dirty zone cut to a w x h area from (0, 0).
struct Zone {
    int32_t x, y, w, h;
};

inline bool clip_zone(const KVZFrameZone &z, int32_t w, int32_t h, Zone &out) {
    int64_t x0 = std::max<int64_t>(z.x0, 0), y0 = std::max<int64_t>(z.y0, 0);
    int64_t x1 = std::min<int64_t>((int64_t)z.x0 + z.w, w);
    int64_t y1 = std::min<int64_t>((int64_t)z.y0 + z.h, h);
    if (x1 <= x0 || y1 <= y0) return false;
    out = {(int32_t)x0, (int32_t)y0, (int32_t)(x1 - x0), (int32_t)(y1 - y0)};
    return true;
}

// Calls f(zone) for every dirty zone, from the last to the first, each cut
// to the w x h area; zones left empty by the cut are passed over.
template <class F>
inline void for_each_zone(int32_t w, int32_t h, F f) {
    int n = std::clamp<int32_t>(num_framezones, 0, KVZ_MAX_FRAMEZONES);
    for (int i = n - 1; i >= 0; --i) {
        Zone z;
        if (clip_zone(framezones[i], w, h, z)) f(z);
    }
}

// True when a routine that can copy dirty zones must compose the whole
// screen instead.
inline bool whole_frame(int dump, int32_t own) {
    return dump == 1 || complete_frame || fading_run || filter_status != own;
}

KVZ_ISA_END
}  // namespace kvz_screen

#endif
