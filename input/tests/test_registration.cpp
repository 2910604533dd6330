// Registration of the input module as the host sees it when it loads the
// library: constants, declaration text and the globals laid out from it,
// function records, hooks, priority, dependency list, and the deviceInput
// table published by the init hook.  Both builds run it: what differs is
// where the lock keys and the joysticks are read from, and how the table's
// slots answer.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#include <dinput.h>
#else
#include <SDL/SDL.h>
#endif

#include <string>
#include <vector>

#include "kvz_graphics.h"
#include "kvz_host.h"
#include "registration_table.h"

namespace {

// The lock keys as the module reads them at start: Num Lock 32 and Caps
// Lock 64, and in the Windows build also Scroll Lock 16 and Insert 128.
int lock_bits() {
#if defined(_WIN32)
    BYTE k[256] = {};
    GetKeyboardState(k);
    return (k[VK_SCROLL] & 1 ? 16 : 0) + (k[VK_NUMLOCK] & 1 ? 32 : 0) + (k[VK_CAPITAL] & 1 ? 64 : 0) +
           (k[VK_INSERT] & 1 ? 128 : 0);
#else
    SDLMod mod = SDL_GetModState();
    return ((mod & KMOD_NUM) ? 32 : 0) + ((mod & KMOD_CAPS) ? 64 : 0);
#endif
}

#if defined(_WIN32)
BOOL CALLBACK count_device(LPCDIDEVICEINSTANCEA, LPVOID count) {
    ++*(int *)count;
    return DIENUM_CONTINUE;
}
#endif

// The game controllers the back end finds, at most 8.
int joysticks_attached() {
#if defined(_WIN32)
    IDirectInput8A *di = nullptr;
    if (FAILED(DirectInput8Create(GetModuleHandleA(nullptr), 0x0800, IID_IDirectInput8A, (void **)&di, nullptr)))
        return 0;
    int n = 0;
    di->EnumDevices(DI8DEVCLASS_GAMECTRL, count_device, &n, DIEDFL_ATTACHEDONLY);
    di->Release();
    return n < 8 ? n : 8;
#else
    return SDL_NumJoysticks() < 8 ? SDL_NumJoysticks() : 8;
#endif
}

const kvz::RegistrationRow kRegistration[] = {
#include "registration.inc"
};

const char *const kMouseFields[] = {"file", "graph", "x", "y", "z", "angle", "size", "flags", "region",
                                    "left", "middle", "right", "cursor", "speed", "wheelup", "wheeldown",
                                    "wheelroll", "fxmode", "fxcolor", "fxintensity", "alpha", "tfmorder",
                                    "shear_x", "shear_y", "visible"};

class RegistrationTest : public ::testing::Test {
  protected:
    kvz::Host h;
    const kvz::ModuleInfo *m = nullptr;
    void SetUp() override {
        ASSERT_TRUE(h.load("input")) << h.last_error();
        m = h.module("input");
        ASSERT_NE(m, nullptr);
    }
};

TEST_F(RegistrationTest, RegistrarSlotsInOrderAndPriority) {
    EXPECT_EQ(m->export_result, 1);
    EXPECT_EQ(m->slots_called, (std::vector<int>{0, 16, 24, 28, 32, 36}));
    EXPECT_TRUE(m->has_priority);
    EXPECT_EQ(m->priority, 16384);
    EXPECT_EQ(m->dependencies, (std::vector<std::string>{"KVZ_mod_graphics2D"}));
    EXPECT_NE(h.module("graphics2D"), nullptr) << "the dependency is loaded first";
    EXPECT_TRUE(h.warnings.empty()) << h.warnings[0];
}

// Constants, declarations and function records: registration.inc.
TEST_F(RegistrationTest, Tables) { kvz::expect_registration(*m, kRegistration); }

TEST_F(RegistrationTest, Hooks) {
    ASSERT_EQ(m->hooks.size(), 4u);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(m->hooks[i].first, i + 1);
        EXPECT_NE(m->hooks[i].second, nullptr);
    }
}

TEST_F(RegistrationTest, GlobalsLaidOutWithTheirInitialValues) {
    h.init();
    ASSERT_TRUE(h.fatals.empty()) << h.fatals[0].text;

    // Declaration order, four bytes each (sanitizer builds leave a gap
    // after each global).
    const char *const scalars[] = {"ascii", "scan_code", "shift_status", "mouse_status", "joy_filter", "joy_status"};
    int base = h.find_variable(0, "ascii");
    ASSERT_GE(base, 0);
    for (int i = 1; i < 6; i++)
        EXPECT_GE(h.find_variable(0, scalars[i]), h.find_variable(0, scalars[i - 1]) + 4) << scalars[i];
    int mouse = h.find_variable(0, "mouse");
    EXPECT_GE(mouse, h.find_variable(0, "joy_status") + 4);
    for (int i = 0; i < 25; i++)
        EXPECT_EQ(h.find_variable(0, std::string("mouse.") + kMouseFields[i]), mouse + 4 * i) << kMouseFields[i];
    int joy = h.find_variable(0, "joy");
    EXPECT_GE(joy, mouse + 100);
    EXPECT_EQ(h.find_variable(0, "joy.left"), joy);
    EXPECT_EQ(h.find_variable(0, "joy.down"), joy + 12);
    EXPECT_EQ(h.find_variable(0, "joy.button1"), joy + 16);
    EXPECT_EQ(h.find_variable(0, "joy.button32"), joy + 140);
    const kvz::Variable *jv = h.variable(0, "joy");
    ASSERT_NE(jv, nullptr);
    EXPECT_EQ(jv->count, 8);
    EXPECT_EQ(jv->size, 144);

    const int locks = lock_bits();
    EXPECT_EQ(h.global_int("ascii"), 0);
    EXPECT_EQ(h.global_int("scan_code"), 0);
    EXPECT_EQ(h.global_int("shift_status"), locks);
    EXPECT_EQ(h.global_int("mouse_status"), 1);
    EXPECT_EQ(h.global_int("joy_filter"), 10);
    EXPECT_EQ(h.global_int("joy_status"), 1);
    for (const char *f : kMouseFields) {
        std::string name = std::string("mouse.") + f;
        int expected = name == "mouse.z" ? -512 : name == "mouse.size" ? 100 : name == "mouse.alpha" ? 255
                     : name == "mouse.visible" ? 1 : 0;
        EXPECT_EQ(h.global_int(name), expected) << name;
    }
    const int32_t *j = (const int32_t *)h.global("joy");
    for (int i = 0; i < 8 * 36; i++) EXPECT_EQ(j[i], 0) << "joy word " << i;
}

TEST_F(RegistrationTest, InitPublishesDeviceInput) {
    EXPECT_EQ(h.runtime()->deviceInput, nullptr);
    h.init();
    auto *t = (__KVZDeviceInput__ *)h.runtime()->deviceInput;
    ASSERT_NE(t, nullptr);
    void *const *slots = (void *const *)t;
    for (int i = 0; i < 10; i++) EXPECT_NE(slots[i], nullptr) << "slot " << i;
#if !defined(_WIN32)
    // The SDL build reads the devices itself: these slots do nothing.
    EXPECT_EQ(t->ConnectKeyboard(), 0);
    EXPECT_EQ(t->DisconnectKeyboard(), 0);
    EXPECT_EQ(t->ConnectJoysticks(), 0);
    EXPECT_EQ(t->DisconnectJoysticks(), 0);
#endif
    t->UpdateMouseButtonsStatus(7);
    t->UpdateMouseWheelStatus(3);
    t->UpdateMouseMovementStatus(10, 10);
    EXPECT_EQ(t->ResetDevices(), 1);
    h.frames(2);
    EXPECT_EQ(h.global_int("mouse.wheelroll"), 0);
#if defined(_WIN32)
    // The Windows build takes the buttons from the host's last report.
    EXPECT_EQ(h.global_int("mouse.left"), 1);
    EXPECT_EQ(h.global_int("mouse.right"), 1);
    EXPECT_EQ(h.global_int("mouse.middle"), 0);
#else
    EXPECT_EQ(h.global_int("mouse.left"), 0);
#endif
    EXPECT_EQ(h.call("inputlib_get_joysconnected()").i, joysticks_attached());
    h.shutdown();
    EXPECT_EQ(h.runtime()->deviceInput, t) << "left in place at release";
}

}  // namespace
