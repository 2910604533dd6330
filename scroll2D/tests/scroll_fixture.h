// Test fixture of the scroll module: the module's sources are compiled into
// the test program and registered by hand with the stand-in host next to
// the real graphics module, so that tests can reach the window records and
// make buffer allocations fail.
#ifndef KVZ_SCROLL_FIXTURE_H
#define KVZ_SCROLL_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kvz_host.h"
#include "scroll2d.h"

extern "C" int KVZ_mod_scroll2D_MainLibraryExports(__KVZRegistrar__ *registrar);

// Small deterministic generator for test pictures.
struct Lcg {
    uint32_t s;
    explicit Lcg(uint32_t seed) : s(seed * 2654435761u + 1) {}
    uint32_t next() {
        s = s * 1103515245u + 12345u;
        return s >> 8;
    }
    int range(int lo, int hi) { return lo + (int)(next() % (uint32_t)(hi - lo + 1)); }
};

class ScrollTest : public ::testing::Test {
  public:
    static uint32_t get(const __KVZSurface2D__ *s, int x, int y);
    static void put(__KVZSurface2D__ *s, int x, int y, uint32_t v);

  protected:
    std::unique_ptr<kvz::Host> host;

    void SetUp() override { start(320, 200, 32); }
    void TearDown() override {
        scroll_alloc = scroll_ring_alloc;
        host.reset();
    }

    // A new host with the graphics module and this module in a video mode.
    void start(int w, int h, int bpp);
    void set_mode(int w, int h, int bpp);

    kvz::Host &h() { return *host; }
    __KVZDevice2D__ *d() { return (__KVZDevice2D__ *)host->runtime()->device2D; }
    int bpp() { return d()->mode->bpp; }
    kvz::Result call(const std::string &sig, const std::vector<kvz::Arg> &args = {}) { return host->call(sig, args); }
    KVZScrollVars &elem(int n) { return *(KVZScrollVars *)((uint8_t *)&host->global_int("scroll.camera") + 60 * n); }
    __KVZScroll2D__ &win(int n) { return scroll_sys[n]; }

    // A graph of library 0 in the video depth; pixels from pick(x, y)
    // masked to the depth.  Returns its code.
    template <typename F>
    int graph(int w, int h, F pick, int depth = 0) {
        __KVZSurface2D__ *s = d()->CreateGFXSurface(w, h, depth ? depth : bpp(), 1);
        if (!s) return 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) put(s, x, y, pick(x, y));
        int code = d()->GetMAPCode(0);
        d()->RecMAPCode(0, code, s);
        return code;
    }
    // A graph of random pixels, about one in `zero_every` transparent (0).
    int random_graph(int w, int h, uint32_t seed, int zero_every = 0, uint32_t alpha_mask = 0);
    int flat_graph(int w, int h, uint32_t colour) {
        return graph(w, h, [colour](int, int) { return colour; });
    }
    // A graph code of library 0 whose entry holds no graph.
    int missing_graph() {
        const int code = d()->GetMaxMAP() - 1;
        __KVZMap2D__ *m = d()->GetMAP(0, code);
        EXPECT_TRUE(m == nullptr || m->surface == nullptr);
        return code;
    }
    __KVZSurface2D__ *surface(int code) { return d()->GetMAP(0, code)->surface; }

    uint32_t screen(int x, int y) { return get(d()->screen, x, y); }

    int define_region(int n, int x, int y, int w, int h) {
        return call("region_define(I,I,I,I,I)", {n, x, y, w, h}).i;
    }
    int start_scroll(int n, int file, int g1, int g2, int region, int repeat, int mode = -1) {
        if (mode < 0) return call("scroll_start(I,I,I,I,I,I)", {n, file, g1, g2, region, repeat}).i;
        return call("scroll_start(I,I,I,I,I,I,I)", {n, file, g1, g2, region, repeat, mode}).i;
    }

    // What a full redraw of window n shows at its present plane positions
    // (element x0, y0, x1, y1), for the opaque modes: one plane copied, or
    // plane 1 over plane 2 where plane 1 is not 0.  Compared with the
    // window's pixels on its destination; returns the number of pixels
    // that differ (and reports the first).
    int compare_with_full_redraw(int n);
};

#endif
