// Fixture of the draw-object and collision tests: the engine registered
// by hand, a `mouse` structure laid out as the input module declares it,
// graphs made in library 0, and a frame that queues processes and draw
// objects and draws them.
#ifndef KVZ_DRAW_FIXTURE_H
#define KVZ_DRAW_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "collision.h"
#include "drawobjects.h"
#include "engine_fixture.h"
#include "surface_pixels.h"

struct MouseView {
    int32_t file, graph, x, y, z, angle, size, flags;
};

class DrawTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        host.registrar()->DeclareGlobals(
            "struct mouse int file = 0;int graph = 0;int x = 0;int y = 0;int z = -512;int angle = 0;"
            "int size = 100;int flags = 0;end ");
        ASSERT_TRUE(start());
        // The video system's start makes these; make them here when the
        // engine in this build does not.
        if (!draws) {
            ASSERT_TRUE(CreateDrawList());
        }
        create_collision_surfaces();
        collision_alphathreshold = 128;
    }
    void TearDown() override {
        delete_collision_surfaces();
        DeleteDrawList();
    }

    MouseView &mouse() { return *(MouseView *)host.global("mouse"); }

    // The frame hook's drawing steps, with the start-up fade finished so
    // that pixels read back as drawn.
    void frame() {
        fade_pos[0] = fade_pos[1] = fade_pos[2] = 100;
        if (g_fading) *g_fading = 0;
        ASSERT_TRUE(guarded([] {
            if (UseBlitList((uint32_t)graphics2D_blitlist)) {
                do_processes();
                do_drawings();
                draw_frame();
            }
        }));
    }

    bool mode_set(int w, int h, int bpp) { return apply_mode(w, h, bpp); }

    // A graph of library 0 filled with `fill`; its code.
    int graph(int w, int h, uint32_t fill = 0, int bpp = 0) {
        __KVZSurface2D__ *s = device2D.CreateGFXSurface(w, h, bpp ? bpp : mode.bpp, 1);
        if (!s) return 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) put(s, x, y, fill);
        int code = device2D.GetMAPCode(0);
        return device2D.RecMAPCode(0, code, s) ? code : 0;
    }
    __KVZSurface2D__ *surface(int code) { return GetMAP(0, code)->surface; }

    static void put(__KVZSurface2D__ *s, int x, int y, uint32_t v) { kvz::put_pixel(s, x, y, v); }
    static uint32_t get(const __KVZSurface2D__ *s, int x, int y) { return kvz::get_pixel(s, x, y); }
    uint32_t screen(int x, int y) { return get(device2D.screen, x, y); }

    __KVZProcess__ *process(int code, int x, int y, int type = 1) {
        __KVZProcess__ *p = host.spawn(type);
        p->file = 0;
        p->graph = code;
        p->x = x;
        p->y = y;
        return p;
    }
    static int id(const __KVZProcess__ *p) { return (int)(intptr_t)p; }

    int call(const std::string &sig, const std::vector<kvz::Arg> &args = {}) {
        kvz::Result r = host.call(sig, args);
        EXPECT_TRUE(r.found) << sig;
        return r.i;
    }
    // The only report since the last check: (code, name, argument, value).
    void expect_report(int code, const char *name, int argument, int value) {
        ASSERT_EQ(host.errors.size(), 1u) << name;
        EXPECT_EQ(host.errors[0].code, code) << name;
        EXPECT_EQ(host.errors[0].name, name);
        EXPECT_EQ(host.errors[0].argument, argument) << name;
        EXPECT_EQ(host.errors[0].value, value) << name;
        host.errors.clear();
    }
    void expect_no_report() {
        EXPECT_TRUE(host.errors.empty()) << (host.errors.empty() ? "" : host.errors[0].name);
        host.errors.clear();
    }
};

#endif
