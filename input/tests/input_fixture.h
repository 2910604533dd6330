// Test fixture of the input module: the module's sources are compiled into
// the test program, registered by hand with the stand-in host next to the
// real graphics module, and run over simulated devices: the SDL state
// queries (pointer, modifiers, joysticks, warps) go to the fakes below,
// while events travel through the real SDL queue.
#ifndef KVZ_INPUT_FIXTURE_H
#define KVZ_INPUT_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input_sdl.h"
#include "kvz_host.h"

extern "C" int KVZ_mod_input_MainLibraryExports(__KVZRegistrar__ *registrar);

struct FakePad {
    std::string name = "Fake Pad";
    bool null_name = false;
    bool fail_open = false;
    int naxes = 2, nbuttons = 4, nhats = 1;
    Sint16 axes[8] = {};
    Uint8 hats[8] = {};
    Uint8 buttons[64] = {};
    int max_hat_read = -1, max_button_read = -1;
    int closed = 0;
};

struct FakeSdl {
    int x = 0, y = 0;
    Uint8 buttons = 0;
    SDLMod mod = KMOD_NONE;
    std::vector<std::pair<int, int>> warps;
    std::vector<FakePad> pads;
    int joystick_updates = 0;
};

extern FakeSdl fake;

// Video geometry as the graphics module's slots 46 to 59 answer it.
struct VideoGeometry {
    int filter = 0;
    int emulated = 0, ew = 0, eh = 0, ex = 0, ey = 0;
    int virt = 0, vw = 0, vh = 0, vx = 0, vy = 0;
};

// The fake table; warps move the fake pointer as SDL moves the real one.
KVZInputSdlApi fake_sdl_api();

class InputTest : public ::testing::Test {
  protected:
    std::unique_ptr<kvz::Host> host;

    void SetUp() override { start(); }
    void TearDown() override {
        stop();
        fake = FakeSdl();
    }

    // Makes a new host with the graphics module and this module, and runs
    // the init hooks.  Settings of `fake` made before are seen by the init.
    void start();
    void stop();
    void restart() {
        stop();
        start();
    }

    kvz::Host &h() { return *host; }
    __KVZDevice2D__ *d2d() { return (__KVZDevice2D__ *)host->runtime()->device2D; }
    __KVZDeviceInput__ *input() { return (__KVZDeviceInput__ *)host->runtime()->deviceInput; }
    int32_t &g(const char *name) { return host->global_int(name); }
    // Field of entry i of the script array joy (entries of 144 bytes).
    int32_t &joy(int i, const std::string &field) {
        return *(int32_t *)((uint8_t *)&host->global_int("joy." + field) + i * sizeof(KVZJoyVars));
    }
    kvz::Result call(const std::string &sig, const std::vector<kvz::Arg> &args = {}) { return host->call(sig, args); }

    // Plays the host's keyboard handling: takes the key events queued in
    // SDL, keeps SDL's key-state array and the modifiers as the video
    // driver does, and hands each event to UpdateKeyboardStatus.
    void pump_keys();
    void push_key(bool down, SDLKey sym, SDLMod mod = KMOD_NONE, Uint16 unicode = 0, Uint8 scancode = 0);
    void press(SDLKey sym) { push_key(true, sym); pump_keys(); }
    void release(SDLKey sym) { push_key(false, sym); pump_keys(); }
    void release_all_keys();

    using Geometry = VideoGeometry;
    void set_geometry(const Geometry &g);
};

#endif
