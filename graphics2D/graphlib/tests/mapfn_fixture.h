// Shared helpers of the map editing function tests: graphs of any depth,
// argument lists built at run time and signatures of N int arguments.
#ifndef KVZ_MAPFN_FIXTURE_H
#define KVZ_MAPFN_FIXTURE_H

#include <string>
#include <vector>

#include "graphlib_fixture.h"

class MapFnTest : public GraphlibTest {
  public:
    // These tests hold the software loops to their values; where the MMX
    // render type is chosen at load (the Windows build), the MMX members
    // are compared with the software ones by their own tests.
    void SetUp() override {
        GraphlibTest::SetUp();
        rendering2D_type = 1;
    }
    void TearDown() override {
        rendering2D_type = saved_render_type;
        GraphlibTest::TearDown();
    }
    const int32_t saved_render_type = rendering2D_type;

    // A cleared graph of library 0 in the mode's depth.
    int make(int w, int h) { return ok("map_new(I,I)", {w, h}); }
    // A cleared graph of library 0 in any depth (as one left from another
    // video mode).
    static int make_depth(int w, int h, int bpp) {
        __KVZSurface2D__ *s = device2D.CreateGFXSurface(w, h, bpp, 1);
        int code = device2D.GetMAPCode(0);
        device2D.RecMAPCode(0, code, s);
        return code;
    }
    static __KVZSurface2D__ *g(int code) { return graph(0, code); }
    // A w x h graph of library 0 in the mode's depth, every pixel `v`, with
    // or without an alpha channel.
    int solid(int w, int h, uint32_t v, bool alpha = false) {
        const int G = make(w, h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) put(g(G), x, y, v);
        g(G)->alphachannel = alpha;
        return G;
    }

    // "name(I,...,I)" with n letters.
    static std::string sig(const std::string &name, int n) {
        std::string s = name + "(";
        for (int i = 0; i < n; i++) s += i ? ",I" : "I";
        return s + ")";
    }
    static std::vector<kvz::Arg> args(const std::vector<int32_t> &v) {
        return std::vector<kvz::Arg>(v.begin(), v.end());
    }
    kvz::Result callv(const std::string &name, const std::vector<int32_t> &v) {
        return call(sig(name, (int)v.size()), args(v));
    }
    // The single report of the last call, as (code, position); (0, 0) for
    // none and (-1, -1) for several.
    std::pair<int, int> report() const {
        if (host.errors.empty()) return {0, 0};
        if (host.errors.size() > 1) return {-1, -1};
        return {host.errors[0].code, host.errors[0].argument};
    }
    // Counts pixels of s equal to c.
    static int count(const __KVZSurface2D__ *s, uint32_t c) {
        int n = 0;
        for (int y = 0; y < s->height; y++)
            for (int x = 0; x < s->width; x++) n += pixel(s, x, y) == c;
        return n;
    }
};

#endif
