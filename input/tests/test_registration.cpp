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

#include <set>
#include <string>
#include <vector>

#include "kvz_graphics.h"
#include "kvz_host.h"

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

const std::pair<const char *, int> kConstants[] = {
    {"_esc", 1}, {"_f1", 59}, {"_f2", 60}, {"_f3", 61},
    {"_f4", 62}, {"_f5", 63}, {"_f6", 64}, {"_f7", 65},
    {"_f8", 66}, {"_f9", 67}, {"_f10", 68}, {"_f11", 87},
    {"_f12", 88}, {"_prn_scr", 55}, {"_scroll_lock", 70}, {"_wave", 41},
    {"_1", 2}, {"_2", 3}, {"_3", 4}, {"_4", 5},
    {"_5", 6}, {"_6", 7}, {"_7", 8}, {"_8", 9},
    {"_9", 10}, {"_0", 11}, {"_minus", 12}, {"_plus", 13},
    {"_backspace", 14}, {"_tab", 15}, {"_q", 16}, {"_w", 17},
    {"_e", 18}, {"_r", 19}, {"_t", 20}, {"_y", 21},
    {"_u", 22}, {"_i", 23}, {"_o", 24}, {"_p", 25},
    {"_l_bracket", 26}, {"_r_bracket", 27}, {"_enter", 28}, {"_caps_lock", 58},
    {"_a", 30}, {"_s", 31}, {"_d", 32}, {"_f", 33},
    {"_g", 34}, {"_h", 35}, {"_j", 36}, {"_k", 37},
    {"_l", 38}, {"_semicolon", 39}, {"_apostrophe", 40}, {"_backslash", 43},
    {"_l_shift", 42}, {"_z", 44}, {"_x", 45}, {"_c", 46},
    {"_v", 47}, {"_b", 48}, {"_n", 49}, {"_m", 50},
    {"_comma", 51}, {"_point", 52}, {"_slash", 53}, {"_r_shift", 54},
    {"_control", 29}, {"_alt", 56}, {"_space", 57}, {"_ins", 82},
    {"_home", 71}, {"_pgup", 73}, {"_del", 83}, {"_end", 79},
    {"_pgdn", 81}, {"_up", 72}, {"_down", 80}, {"_left", 75},
    {"_right", 77}, {"_num_lock", 69}, {"_c_backslash", 53}, {"_c_asterisk", 55},
    {"_c_minus", 74}, {"_c_home", 71}, {"_c_up", 72}, {"_c_pgup", 73},
    {"_c_left", 75}, {"_c_center", 76}, {"_c_right", 77}, {"_c_end", 79},
    {"_c_down", 80}, {"_c_pgdn", 81}, {"_c_ins", 82}, {"_c_del", 83},
    {"_c_plus", 78}, {"_c_enter", 28}, {"_less", 86}, {"_shift", 190},
    {"_l_alt", 193}, {"_r_alt", 184}, {"_l_control", 192}, {"_r_control", 157},
    {"_oem_102", 86}, {"_pause", 197}, {"_meta", 218}, {"_l_meta", 219},
    {"_r_meta", 220}, {"_alt_x", 1000}, {"_command_q", 1001}, {"joy_button1", 0},
    {"joy_button2", 1}, {"joy_button3", 2}, {"joy_button4", 3}, {"joy_button5", 4},
    {"joy_button6", 5}, {"joy_button7", 6}, {"joy_button8", 7}, {"joy_button9", 8},
    {"joy_button10", 9}, {"joy_button11", 10}, {"joy_button12", 11}, {"joy_button13", 12},
    {"joy_button14", 13}, {"joy_button15", 14}, {"joy_button16", 15}, {"joy_button17", 16},
    {"joy_button18", 17}, {"joy_button19", 18}, {"joy_button20", 19}, {"joy_button21", 20},
    {"joy_button22", 21}, {"joy_button23", 22}, {"joy_button24", 23}, {"joy_button25", 24},
    {"joy_button26", 25}, {"joy_button27", 26}, {"joy_button28", 27}, {"joy_button29", 28},
    {"joy_button30", 29}, {"joy_button31", 30}, {"joy_button32", 31}, {"joy_axis_x", 0},
    {"joy_axis_y", 1}, {"joy_axis_z", 2}, {"joy_axis_r", 3}, {"joy_axis_u", 4},
    {"joy_axis_v", 5}, {"joy_hat1", 0}, {"joy_hat2", 1}, {"joy_hat3", 2},
    {"joy_hat4", 3}, {"joy_hat_notavailable", -1}, {"joy_hat_centered", 0}, {"joy_hat_up", 1},
    {"joy_hat_right", 2}, {"joy_hat_down", 4}, {"joy_hat_left", 8}, {"joy_hat_rightup", 3},
    {"joy_hat_rightdown", 6}, {"joy_hat_leftdown", 12}, {"joy_hat_leftup", 9}, {"mouse_status_off", 0},
    {"mouse_status_on", 1}, {"joy_status_off", 0}, {"joy_status_on", 1}, {"joy_status_forced", 2},
};

const char kGlobals[] =
    "int ascii        = 0;int scan_code    = 0;int shift_status = 0;"
    "int mouse_status = mouse_status_on;int joy_filter   = 10;"
    "int joy_status   = joy_status_on;struct mouse int file        = 0;int graph       = 0;"
    "int x           = 0;int y           = 0;int z           = -512;int angle       = 0;"
    "int size        = 100;int flags       = 0;int region      = 0;int left        = 0;"
    "int middle      = 0;int right       = 0;int cursor      = 0;int speed       = 0;"
    "int wheelup     = 0;int wheeldown   = 0;int wheelroll   = 0;int fxmode      = 0;"
    "int fxcolor     = 0;int fxintensity = 0;int alpha       = 255;int tfmorder    = 0;"
    "int shear_x     = 0;int shear_y     = 0;int visible     = 1;"
    "end struct joy[8]int left     = 0;int right    = 0;int up       = 0;int down     = 0;"
    "int button1  = 0;int button2  = 0;int button3  = 0;int button4  = 0;int button5  = 0;"
    "int button6  = 0;int button7  = 0;int button8  = 0;int button9  = 0;int button10 = 0;"
    "int button11 = 0;int button12 = 0;int button13 = 0;int button14 = 0;int button15 = 0;"
    "int button16 = 0;int button17 = 0;int button18 = 0;int button19 = 0;int button20 = 0;"
    "int button21 = 0;int button22 = 0;int button23 = 0;int button24 = 0;int button25 = 0;"
    "int button26 = 0;int button27 = 0;int button28 = 0;int button29 = 0;int button30 = 0;"
    "int button31 = 0;int button32 = 0;end ";

struct FunctionRow {
    const char *signature, *result;
    int group;   // rows of one group share their function
};
const FunctionRow kFunctions[] = {
    {"key(I)", "I", 1},
    {"keydown(I)", "I", 1},
    {"get_joy_button(I)", "I", 2},
    {"get_joy_position(I)", "I", 3},
    {"key_disable_shortcut(I)", "I", 4},
    {"key_enable_shortcut(I)", "I", 5},
    {"systemmouse_hide()", "I", 6},
    {"systemmouse_is_visible()", "I", 7},
    {"systemmouse_show()", "I", 8},
    {"joy_axis_exists(I,I)", "I", 9},
    {"joy_get_button(I)", "I", 2},
    {"joy_get_button(I,I)", "I", 2},
    {"joy_get_forcefeedback(I)", "I", 10},
    {"joy_get_hat(I,I)", "I", 11},
    {"joy_get_model(I)", "S", 12},
    {"joy_get_name(I)", "S", 13},
    {"joy_get_numaxes(I)", "I", 14},
    {"joy_get_numbuttons(I)", "I", 15},
    {"joy_get_numhats(I)", "I", 16},
    {"joy_get_position(I)", "I", 3},
    {"joy_get_position(I,I)", "I", 3},
    {"inputlib_get_mouseavailable()", "I", 17},
    {"inputlib_get_joysconnected()", "I", 18},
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
    EXPECT_TRUE(m->float_constants.empty());
    EXPECT_TRUE(m->double_constants.empty());
    EXPECT_TRUE(m->types.empty());
    EXPECT_TRUE(m->locals.empty());
    EXPECT_TRUE(h.warnings.empty()) << h.warnings[0];
}

TEST_F(RegistrationTest, IntConstants) {
    std::vector<std::pair<std::string, int32_t>> expected;
    for (auto &c : kConstants) expected.push_back({c.first, c.second});
    ASSERT_EQ(expected.size(), 168u);
    EXPECT_EQ(m->int_constants, expected);
}

TEST_F(RegistrationTest, FunctionRecords) {
    ASSERT_EQ(m->functions.size(), sizeof kFunctions / sizeof kFunctions[0]);
    std::map<int, KVZScriptFn> by_group;
    std::set<KVZScriptFn> distinct;
    for (size_t i = 0; i < m->functions.size(); i++) {
        const kvz::FunctionRecord &r = m->functions[i];
        const FunctionRow &e = kFunctions[i];
        EXPECT_EQ(r.signature, e.signature) << i;
        EXPECT_EQ(r.result, e.result) << e.signature;
        EXPECT_EQ(r.flags, 0) << e.signature;
        ASSERT_NE(r.function, nullptr) << e.signature;
        auto it = by_group.find(e.group);
        if (it == by_group.end()) by_group[e.group] = r.function;
        else EXPECT_EQ(it->second, r.function) << e.signature << " shares its function";
        distinct.insert(r.function);
    }
    EXPECT_EQ(distinct.size(), by_group.size()) << "different names, different functions";
}

TEST_F(RegistrationTest, Hooks) {
    ASSERT_EQ(m->hooks.size(), 4u);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(m->hooks[i].first, i + 1);
        EXPECT_NE(m->hooks[i].second, nullptr);
    }
}

TEST_F(RegistrationTest, GlobalsLaidOutWithTheirInitialValues) {
    EXPECT_EQ(m->globals, kGlobals);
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
