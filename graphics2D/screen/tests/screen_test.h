// Helpers of the screen routine tests: surfaces with their own pixel
// memory, the engine state reset, and the colour tables.
#ifndef KVZ_SCREEN_TEST_H
#define KVZ_SCREEN_TEST_H

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "screen.h"
#include "screen_env.h"

namespace screen_test {

// A surface whose rows may carry `pad` bytes past the last pixel.  The
// memory is exactly pitch x height bytes, so the sanitizer catches any
// write past it.
struct TestSurface {
    std::vector<uint8_t> mem;
    __KVZSurface2D__ s{};
    TestSurface(int w, int h, int bpp, int pad = 0) {
        s.width = w;
        s.height = h;
        s.bpp = bpp;
        s.pitch = w * bpp / 8 + pad;
        s.num_pixels = w * h;
        s.size = s.pitch * h;
        mem.assign((size_t)s.size, 0);
        s.data = mem.data();
    }
    int bytes() const { return s.bpp / 8; }
    uint8_t *at(int x, int y) { return mem.data() + (size_t)y * s.pitch + (size_t)x * bytes(); }
    const uint8_t *at(int x, int y) const { return mem.data() + (size_t)y * s.pitch + (size_t)x * bytes(); }
    uint32_t get(int x, int y) const {
        const uint8_t *p = at(x, y);
        if (s.bpp == 8) return *p;
        if (s.bpp == 16) { uint16_t v; memcpy(&v, p, 2); return v; }
        uint32_t v;
        memcpy(&v, p, 4);
        return v;
    }
    void put(int x, int y, uint32_t v) {
        uint8_t *p = at(x, y);
        if (s.bpp == 8) *p = (uint8_t)v;
        else if (s.bpp == 16) { uint16_t t = (uint16_t)v; memcpy(p, &t, 2); }
        else memcpy(p, &v, 4);
    }
    void fill_bytes(uint8_t b) { memset(mem.data(), b, mem.size()); }
};

// The conversion tables, filled with seeded random values (alpha bytes
// included) so that every lookup is visible.
struct Tables {
    std::vector<uint16_t> t8to16 = std::vector<uint16_t>(256);
    std::vector<uint32_t> t8to32 = std::vector<uint32_t>(256);
    std::vector<uint32_t> t16to32 = std::vector<uint32_t>(65536);
    Tables() {
        std::mt19937 rng(20240611);
        for (auto &v : t8to16) v = (uint16_t)rng();
        for (auto &v : t8to32) v = (uint32_t)rng();
        for (auto &v : t16to32) v = (uint32_t)rng();
    }
    void install() {
        table_color8to16 = t8to16.data();
        table_color8to32 = t8to32.data();
        table_color16to32 = t16to32.data();
    }
};

// Every piece of engine state the routines read, back to a neutral start.
inline void reset_env() {
    device2D = __KVZDevice2D__{};
    buffer = nullptr;
    memset(framezones, 0, sizeof framezones);
    num_framezones = 0;
    complete_frame = 0;
    fading_run = 0;
    screen_color = 0;
    filter_status = -1;
    virtual_buffer_w = virtual_buffer_h = nullptr;
    virtual_resolution_w = virtual_resolution_h = 0;
    virtual_buffer_w_count = virtual_buffer_h_count = 0;
}

inline KVZFrameZone zone(int x0, int y0, int w, int h) { return {x0, y0, x0 + w - 1, y0 + h - 1, w, h}; }

inline void set_zones(const std::vector<KVZFrameZone> &z) {
    num_framezones = (int32_t)z.size();
    for (size_t i = 0; i < z.size(); ++i) framezones[i] = z[i];
}

}  // namespace screen_test

#endif
