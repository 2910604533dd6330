// The fixture of the script-level tests, which both builds run: the module
// compiled into the test program next to the real graphics module, over the
// SDL build's simulated devices or the Windows build's real DirectInput.
// What a test needs of the devices goes through the few calls below.
#ifndef KVZ_INPUT_SCRIPT_FIXTURE_H
#define KVZ_INPUT_SCRIPT_FIXTURE_H

#if defined(_WIN32)

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input_dinput.h"
#include "kvz_host.h"

extern "C" int KVZ_mod_input_MainLibraryExports(__KVZRegistrar__ *registrar);

class ScriptTest : public ::testing::Test {
  protected:
    std::unique_ptr<kvz::Host> host;

    void SetUp() override {
        host = std::make_unique<kvz::Host>();
        ASSERT_TRUE(host->load("graphics2D")) << host->last_error();
        ASSERT_EQ(KVZ_mod_input_MainLibraryExports(host->registrar()), 1);
        host->init();
        ASSERT_TRUE(host->fatals.empty()) << host->fatals[0].text;
    }
    void TearDown() override { host.reset(); }

    kvz::Host &h() { return *host; }
    __KVZDevice2D__ *d2d() { return (__KVZDevice2D__ *)host->runtime()->device2D; }
    __KVZDeviceInput__ *input() { return (__KVZDeviceInput__ *)host->runtime()->deviceInput; }
    int32_t &g(const char *name) { return host->global_int(name); }
    int32_t &joy(int i, const std::string &field) {
        return *(int32_t *)((uint8_t *)&host->global_int("joy." + field) + i * sizeof(KVZJoyVars));
    }
    kvz::Result call(const std::string &sig, const std::vector<kvz::Arg> &args = {}) { return host->call(sig, args); }

    // The pointer at a window point, as the host reports it.
    void move_to(int x, int y) { input()->UpdateMouseMovementStatus(x, y); }
    static int mouse_available() { return GetSystemMetrics(SM_MOUSEPRESENT) ? 1 : 0; }
};

#else

#include "input_fixture.h"

class ScriptTest : public InputTest {
  protected:
    void move_to(int x, int y) {
        fake.x = x;
        fake.y = y;
    }
    static int mouse_available() { return SDL_GetCursor() ? 1 : 0; }
};

#endif

#endif
