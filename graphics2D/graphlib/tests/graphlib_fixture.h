// Test fixture for the graphic libraries: the graphics module linked into
// the test program and registered by hand, a scratch folder as the host's
// working path, and helpers to call script functions, build files, pack
// pixel values and read the staging record.
#ifndef KVZ_GRAPHLIB_FIXTURE_H
#define KVZ_GRAPHLIB_FIXTURE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <filesystem>

#include "engine_fixture.h"
#include "host_platform.h"
#include "graphlib.h"
#include "surface_pixels.h"

using Bytes = std::vector<uint8_t>;

// The pixel packers the blitter's tests use too (host/tests/surface_pixels.h).
using kvz::argb;
using kvz::rgb565;

class GraphlibTest : public EngineTest {
  public:
    std::string dir;

    void SetUp() override {
        EngineTest::SetUp();
        dir = kvz::platform::make_temp_folder("kvz_graphlib");
        ASSERT_FALSE(dir.empty());
        host.working_path = dir;
        // The module's palette state outlives a test in this program.
        palette_loaded = palette_forced = 0;
        palette_loaded_units_set = 0;
        palette_crc = 0;
        ASSERT_TRUE(start());
    }
    void TearDown() override {
        std::error_code e;
        std::filesystem::remove_all(dir, e);
    }
    // Sets the video depth (320x200) and lets the start-up fade finish.
    void depth(int bpp) { ASSERT_TRUE(apply_mode(320, 200, bpp)); }

    kvz::Result call(const std::string &sig, const std::vector<kvz::Arg> &args = {}) {
        host.clear_reports();
        return host.call(sig, args);
    }
    int32_t ok(const std::string &sig, const std::vector<kvz::Arg> &args = {}) {
        kvz::Result r = call(sig, args);
        EXPECT_TRUE(r.found) << sig;
        EXPECT_TRUE(host.errors.empty()) << sig << " reported " << (host.errors.empty() ? 0 : host.errors[0].code);
        return r.i;
    }
    // The call fails with (code, NAME, position); the result is `result`.
    void refused(const std::string &sig, const std::vector<kvz::Arg> &args, int code, const char *name, int pos,
                 int32_t result = KVZ_FAIL) {
        kvz::Result r = call(sig, args);
        ASSERT_TRUE(r.found) << sig;
        EXPECT_EQ(r.i, result) << sig;
        ASSERT_EQ(host.errors.size(), 1u) << sig;
        EXPECT_EQ(host.errors[0].code, code) << sig;
        EXPECT_EQ(host.errors[0].name, name) << sig;
        EXPECT_EQ(host.errors[0].argument, pos) << sig;
    }
    // The call fails with 0x80000000 and no report.
    void silent_fail(const std::string &sig, const std::vector<kvz::Arg> &args) {
        kvz::Result r = call(sig, args);
        ASSERT_TRUE(r.found) << sig;
        EXPECT_EQ(r.i, KVZ_FAIL) << sig;
        EXPECT_TRUE(host.errors.empty()) << sig;
    }

    std::string path(const std::string &name) const { return dir + "/" + name; }
    void write_file(const std::string &name, const Bytes &b) {
        FILE *f = fopen(path(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (!b.empty()) fwrite(b.data(), 1, b.size(), f);
        fclose(f);
    }
    Bytes read_file(const std::string &name) {
        Bytes b;
        FILE *f = fopen(path(name).c_str(), "rb");
        if (!f) return b;
        int c;
        while ((c = fgetc(f)) != EOF) b.push_back((uint8_t)c);
        fclose(f);
        return b;
    }
    bool exists(const std::string &name) const { return access(path(name).c_str(), F_OK) == 0; }

    static __KVZSurface2D__ *graph(int file, int code) {
        __KVZMap2D__ *m = GetMAP(file, code);
        return m ? m->surface : nullptr;
    }
    static uint32_t pixel(const __KVZSurface2D__ *s, int x, int y) { return kvz::get_pixel(s, x, y); }
    static void put(__KVZSurface2D__ *s, int x, int y, uint32_t c) { kvz::put_pixel(s, x, y, c); }
    // Fills a graph with a pattern that depends on position and `seed`.
    static void pattern(__KVZSurface2D__ *s, uint32_t seed) {
        for (int y = 0; y < s->height; y++)
            for (int x = 0; x < s->width; x++) put(s, x, y, (x * 7 + y * 13 + seed) * 2654435761u >> 5);
    }
    static bool same_pixels(const __KVZSurface2D__ *a, const __KVZSurface2D__ *b) {
        return a && b && a->bpp == b->bpp && a->size == b->size && memcmp(a->data, b->data, (size_t)a->size) == 0;
    }
    static int surfaces() { return gfxsurfaces ? gfxsurfaces->count : -1; }
};

// Little-endian byte building for hand-made files.
inline void put16(Bytes &b, uint32_t v) {
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}
inline void put32(Bytes &b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
inline void put_bytes(Bytes &b, const void *p, size_t n) {
    const uint8_t *s = (const uint8_t *)p;
    b.insert(b.end(), s, s + n);
}
inline void put_fill(Bytes &b, size_t n, uint8_t v = 0) { b.insert(b.end(), n, v); }
inline Bytes magic(const char *three, uint8_t kind) {
    Bytes b = {(uint8_t)three[0], (uint8_t)three[1], (uint8_t)three[2], 0x1A, 0x0D, kind, 0x00, 0x00};
    return b;
}

// The staging record's pixels, top row first, one word each whatever the
// depth.
inline std::vector<uint32_t> staged_pixels() {
    std::vector<uint32_t> v;
    for (int i = 0; i < image_w * image_h; i++) {
        switch (image_bpp) {
        case 8: v.push_back(((uint8_t *)image_data)[i]); break;
        case 16: v.push_back(((uint16_t *)image_data)[i]); break;
        default: v.push_back(((uint32_t *)image_data)[i]); break;
        }
    }
    return v;
}

#endif
