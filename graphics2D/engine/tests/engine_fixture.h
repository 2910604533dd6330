// Test fixture for the engine linked into the test program: the stand-in
// host registers it by hand, so the tests reach the engine's internals.
#ifndef KVZ_ENGINE_FIXTURE_H
#define KVZ_ENGINE_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>

#include "engine.h"
#include "kvz_host.h"

extern "C" int KVZ_mod_graphics2D_MainLibraryExports(__KVZRegistrar__ *registrar);

class EngineTest : public ::testing::Test {
  protected:
    kvz::Host host;

    void SetUp() override {
        host.system()->desktopWidth = 1024;
        host.system()->desktopHeight = 768;
        host.system()->desktopBpp = 32;
        ASSERT_EQ(KVZ_mod_graphics2D_MainLibraryExports(host.registrar()), 1);
    }
    // Runs the init hooks; true when nothing fatal happened.
    bool start() {
        host.init();
        return host.fatals.empty() && host.exit_programs.empty();
    }
    // Runs f inside the host's guard; false when it ended the call.
    bool guarded(std::function<void()> f) {
        static std::function<void()> *pending;
        pending = &f;
        return host.guarded([] { (*pending)(); });
    }
    // A full mode set as the mode script functions run it.
    bool apply_mode(int w, int h, int bpp, bool fullscreen = false) {
        int result = 0;
        bool ok = guarded([&] {
            mode.width = w;
            mode.height = h;
            mode.bpp = bpp;
            full_screen = fullscreen;
            change_mode = filtering_mode = 0;
            if (bpp != cur_mode) {
                engine_do_tables();
                set_blitter_routines();
                set_graphics2D_drawing_routines();
            }
            result = device2D.VID_SetGFXMode();
            cur_mode = bpp;
        });
        return ok && result == 1;
    }
};

#endif
