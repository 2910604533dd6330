// Registration of the input module (constants, script globals, functions,
// hooks, priority, dependency list) and its four hooks.
#include <cstring>

#include "input.h"

// Registers the module with the host and keeps the state that the mouse, keyboard, joystick and
// back end code share. Registration only hands over the tables; the work begins in the init hook,
// which clears the state, copies the graphics geometry, publishes the deviceInput table, binds
// pointers to the script globals and starts the back end last. From then on the frame hook moves
// device readings into the script globals through those pointers, while the update hook renews the
// geometry copies. The release hook shuts the back end down. Init dereferences kvzre, so it has to
// be set by then.
__KVZRuntime__ *kvzre = nullptr;

// These point into the host's global data, so a write through them is what a script reads next.
// They are null until KVZ_mod_input_init binds them.
int32_t *_ascii_ = nullptr, *_scan_code_ = nullptr, *_shift_status_ = nullptr;
int32_t *_mouse_status_ = nullptr, *_joy_filter_ = nullptr, *_joy_status_ = nullptr;
KVZMouseVars *_mouse_ = nullptr;
int32_t _mouse_offset_ = 0;
KVZJoyVars *_joy_ = nullptr;
int32_t _joy_offset_ = 0;

int32_t mode_w_input = 0, mode_h_input = 0;
uint8_t filterNx_mode_input = 0, emulated_mode_input = 0, virtual_resolution_input = 0;
int32_t emulated_mode_w_input = 0, emulated_mode_h_input = 0, emulated_mode_x_input = 0, emulated_mode_y_input = 0;
int32_t virtual_resolution_w_input = 0, virtual_resolution_h_input = 0;
int32_t virtual_resolution_x_input = 0, virtual_resolution_y_input = 0;

// Addresses of the host's own fields, not copies, so a later desktop size or full screen change
// shows through them.
int32_t *screen_w_input = nullptr, *screen_h_input = nullptr;
uint8_t *full_screen_input = nullptr;

namespace {

// Scripts count buttons from 1 and the handlers from 0: KVZ_JOY_BUTTON(1) gives joy_button1 the
// value 0. The argument must be a plain number, since it is also pasted into the name.
#define KVZ_JOY_BUTTON(n) {"joy_button" #n, n - 1}

// Keypad names share the code of their cursor block key (_home and _c_home are both 71), and
// key_down accepts either key. _alt_x and _command_q lie above 255, which KVZ_key refuses, while
// the shortcut functions pass any number on. Hat directions are bits, so a diagonal is a sum:
// right 2 plus up 1 is joy_hat_rightup, 3.
const __KVZIntConstant__ kConstants[] = {
    {"_esc", 1}, {"_f1", 59}, {"_f2", 60}, {"_f3", 61}, {"_f4", 62},
    {"_f5", 63}, {"_f6", 64}, {"_f7", 65}, {"_f8", 66}, {"_f9", 67},
    {"_f10", 68}, {"_f11", 87}, {"_f12", 88}, {"_prn_scr", 55}, {"_scroll_lock", 70},
    {"_wave", 41}, {"_1", 2}, {"_2", 3}, {"_3", 4}, {"_4", 5},
    {"_5", 6}, {"_6", 7}, {"_7", 8}, {"_8", 9}, {"_9", 10},
    {"_0", 11}, {"_minus", 12}, {"_plus", 13}, {"_backspace", 14}, {"_tab", 15},
    {"_q", 16}, {"_w", 17}, {"_e", 18}, {"_r", 19}, {"_t", 20},
    {"_y", 21}, {"_u", 22}, {"_i", 23}, {"_o", 24}, {"_p", 25},
    {"_l_bracket", 26}, {"_r_bracket", 27}, {"_enter", 28}, {"_caps_lock", 58}, {"_a", 30},
    {"_s", 31}, {"_d", 32}, {"_f", 33}, {"_g", 34}, {"_h", 35},
    {"_j", 36}, {"_k", 37}, {"_l", 38}, {"_semicolon", 39}, {"_apostrophe", 40},
    {"_backslash", 43}, {"_l_shift", 42}, {"_z", 44}, {"_x", 45}, {"_c", 46},
    {"_v", 47}, {"_b", 48}, {"_n", 49}, {"_m", 50}, {"_comma", 51},
    {"_point", 52}, {"_slash", 53}, {"_r_shift", 54}, {"_control", 29}, {"_alt", 56},
    {"_space", 57}, {"_ins", 82}, {"_home", 71}, {"_pgup", 73}, {"_del", 83},
    {"_end", 79}, {"_pgdn", 81}, {"_up", 72}, {"_down", 80}, {"_left", 75},
    {"_right", 77}, {"_num_lock", 69}, {"_c_backslash", 53}, {"_c_asterisk", 55}, {"_c_minus", 74},
    {"_c_home", 71}, {"_c_up", 72}, {"_c_pgup", 73}, {"_c_left", 75}, {"_c_center", 76},
    {"_c_right", 77}, {"_c_end", 79}, {"_c_down", 80}, {"_c_pgdn", 81}, {"_c_ins", 82},
    {"_c_del", 83}, {"_c_plus", 78}, {"_c_enter", 28}, {"_less", 86}, {"_shift", 190},
    {"_l_alt", 193}, {"_r_alt", 184}, {"_l_control", 192}, {"_r_control", 157}, {"_oem_102", 86},
    {"_pause", 197}, {"_meta", 218}, {"_l_meta", 219}, {"_r_meta", 220}, {"_alt_x", 1000},
    {"_command_q", 1001},
    KVZ_JOY_BUTTON(1), KVZ_JOY_BUTTON(2), KVZ_JOY_BUTTON(3), KVZ_JOY_BUTTON(4),
    KVZ_JOY_BUTTON(5), KVZ_JOY_BUTTON(6), KVZ_JOY_BUTTON(7), KVZ_JOY_BUTTON(8),
    KVZ_JOY_BUTTON(9), KVZ_JOY_BUTTON(10), KVZ_JOY_BUTTON(11), KVZ_JOY_BUTTON(12),
    KVZ_JOY_BUTTON(13), KVZ_JOY_BUTTON(14), KVZ_JOY_BUTTON(15), KVZ_JOY_BUTTON(16),
    KVZ_JOY_BUTTON(17), KVZ_JOY_BUTTON(18), KVZ_JOY_BUTTON(19), KVZ_JOY_BUTTON(20),
    KVZ_JOY_BUTTON(21), KVZ_JOY_BUTTON(22), KVZ_JOY_BUTTON(23), KVZ_JOY_BUTTON(24),
    KVZ_JOY_BUTTON(25), KVZ_JOY_BUTTON(26), KVZ_JOY_BUTTON(27), KVZ_JOY_BUTTON(28),
    KVZ_JOY_BUTTON(29), KVZ_JOY_BUTTON(30), KVZ_JOY_BUTTON(31), KVZ_JOY_BUTTON(32),
    {"joy_axis_x", 0}, {"joy_axis_y", 1}, {"joy_axis_z", 2},
    {"joy_axis_r", 3}, {"joy_axis_u", 4}, {"joy_axis_v", 5},
    {"joy_hat1", 0}, {"joy_hat2", 1}, {"joy_hat3", 2}, {"joy_hat4", 3},
    {"joy_hat_notavailable", -1}, {"joy_hat_centered", 0}, {"joy_hat_up", 1},
    {"joy_hat_right", 2}, {"joy_hat_down", 4}, {"joy_hat_left", 8},
    {"joy_hat_rightup", 3}, {"joy_hat_rightdown", 6}, {"joy_hat_leftdown", 12},
    {"joy_hat_leftup", 9},
    {"mouse_status_off", 0}, {"mouse_status_on", 1},
    {"joy_status_off", 0}, {"joy_status_on", 1}, {"joy_status_forced", 2},
    {nullptr, 0},
};
#undef KVZ_JOY_BUTTON
static_assert(sizeof kConstants / sizeof kConstants[0] == 168 + 1, "168 constants and the end record");

// Script source that declares the globals. The mouse and joy blocks are later read through
// KVZMouseVars and KVZJoyVars, so order, number and type of their fields must change together with
// those structures. The pieces join into one string with nothing between them, so each must end
// where the next can follow.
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

// The letters in brackets are the argument types and the second field is the result type, S for
// the two text results. One handler may serve several names or argument counts. A handler must pop
// just what its signature lists and push one result, as KVZ_key does.
const __KVZFunction__ kFunctions[] = {
    {"key(I)", "I", 0, KVZ_key},
    {"keydown(I)", "I", 0, KVZ_key},
    {"get_joy_button(I)", "I", 0, KVZ_joy_get_button},
    {"get_joy_position(I)", "I", 0, KVZ_joy_get_position},
    {"key_disable_shortcut(I)", "I", 0, KVZ_key_disable_shortcut},
    {"key_enable_shortcut(I)", "I", 0, KVZ_key_enable_shortcut},
    {"systemmouse_hide()", "I", 0, KVZ_systemmouse_hide},
    {"systemmouse_is_visible()", "I", 0, KVZ_systemmouse_is_visible},
    {"systemmouse_show()", "I", 0, KVZ_systemmouse_show},
    {"joy_axis_exists(I,I)", "I", 0, KVZ_joy_axis_exists},
    {"joy_get_button(I)", "I", 0, KVZ_joy_get_button},
    {"joy_get_button(I,I)", "I", 0, KVZ_joy_get_button},
    {"joy_get_forcefeedback(I)", "I", 0, KVZ_joy_get_forcefeedback},
    {"joy_get_hat(I,I)", "I", 0, KVZ_joy_get_hat},
    {"joy_get_model(I)", "S", 0, KVZ_joy_get_model},
    {"joy_get_name(I)", "S", 0, KVZ_joy_get_name},
    {"joy_get_numaxes(I)", "I", 0, KVZ_joy_get_numaxes},
    {"joy_get_numbuttons(I)", "I", 0, KVZ_joy_get_numbuttons},
    {"joy_get_numhats(I)", "I", 0, KVZ_joy_get_numhats},
    {"joy_get_position(I)", "I", 0, KVZ_joy_get_position},
    {"joy_get_position(I,I)", "I", 0, KVZ_joy_get_position},
    {"inputlib_get_mouseavailable()", "I", 0, KVZ_inputlib_get_mouseavailable},
    {"inputlib_get_joysconnected()", "I", 0, KVZ_inputlib_get_joysconnected},
    {nullptr, nullptr, 0, nullptr},
};

const __KVZHook__ kHooks[] = {
    {KVZ_HOOK_INIT, KVZ_mod_input_init},
    {KVZ_HOOK_FRAME, KVZ_mod_input_frame},
    {KVZ_HOOK_UPDATE, KVZ_mod_input_update},
    {KVZ_HOOK_RELEASE, KVZ_mod_input_release},
    {0, nullptr},
};

// Address of a declared global in the host's data.
template <typename T>
T *bind_global(const char *name, int32_t *offset = nullptr) {
    // The name has to be one that kGlobals declares, and T has to match its layout there, because
    // the address is simply cast. The pointer holds only as long as globalData stays where it is.
    int32_t off = kvzre->FindVariable(0, name);
    if (offset) *offset = off;
    return (T *)(kvzre->globalData + off);
}

// Start values of the module state, set again at every start so that a
// module started twice in one process begins from the same state.
void reset_module_state() {
    // The zero in old_mouse_x and old_mouse_y equals the start value of mouse.x and mouse.y in
    // kGlobals. The first SDLMAC_UpdateMouse therefore sees no script write and leaves the pointer
    // where it is.
    mouse_x = mouse_y = old_mouse_x = old_mouse_y = 0;
    mouse_pos_x = mouse_pos_y = 0;
    ptMouse = {0, 0};
    mouse_left = mouse_middle = mouse_right = 0;
    mouse_wheelup = mouse_wheeldown = mouse_wheelroll = 0;
    mouse_emu_x = mouse_emu_y = mouse_emu_speed = 0;
    mouse_key = 0;
    mouse_present = 0;
    pbltMouse = nullptr;
    mouse_status = 0;
    // This drops the model and name pointers without freeing them. SDLMAC_DelDevice_Joysticks
    // frees them at release, so a restart has to come after the release of the previous run.
    memset(joysticks, 0, sizeof joysticks);
    input_backend_reset();
    pjoystick = nullptr;
    num_joysticks = num_joy = 0;
}

}  // namespace

// Init already reads the 2D device through input_read_geometry, hence the dependency on the
// graphics module. The null ends the list.
extern "C" KVZ_EXPORT const char *const KVZ_mod_input_MainLibraryDependencies[] = {"KVZ_mod_graphics2D", nullptr};

extern "C" KVZ_EXPORT int KVZ_mod_input_MainLibraryExports(__KVZRegistrar__ *registrar) {
    return kvz::register_module(registrar, kConstants, kvz::Globals{kGlobals}, kFunctions, kHooks,
                                kvz::Priority{16384});
}

// Mode size, filter, emulated mode and virtual resolution of the graphics
// module; the mouse mapping works from these copies.
void input_read_geometry() {
    __KVZDevice2D__ *d = kvz::d2d();
    mode_w_input = d->mode->width;
    mode_h_input = d->mode->height;
    // The mouse mapping tests this flag and the two mode flags below just for zero or not zero.
    filterNx_mode_input = (uint8_t)d->GetFilterNxMode();
    emulated_mode_input = (uint8_t)d->GetEmulatedMode();
    emulated_mode_w_input = d->GetEmulatedWidth();
    emulated_mode_h_input = d->GetEmulatedHeight();
    emulated_mode_x_input = d->GetEmulatedXOffset();
    emulated_mode_y_input = d->GetEmulatedYOffset();
    virtual_resolution_input = (uint8_t)d->GetVirtualResolution();
    // Size of the picture in window pixels, the divisor when window points become game points.
    // With a mode 320 wide, a picture 640 wide and an offset of 80, pointer x 400 gives (400 - 80)
    // * 320 / 640 = 160.
    virtual_resolution_w_input = d->GetVirtualResolutionRatioWidth();
    virtual_resolution_h_input = d->GetVirtualResolutionRatioHeight();
    virtual_resolution_x_input = d->GetVirtualResolutionXOffset();
    virtual_resolution_y_input = d->GetVirtualResolutionYOffset();
}

void KVZ_mod_input_init() {
    reset_module_state();

    __KVZDeviceSystem__ *sys = kvzre->deviceSystem;
    screen_w_input = &sys->desktopWidth;
    screen_h_input = &sys->desktopHeight;
    full_screen_input = sys->fullScreen;

    input_read_geometry();

    // The table is filled before its address goes to the host, so the host does not see empty
    // entries.
    KVZII_Internal_InitINDevice();
    kvzre->deviceInput = &deviceInput;

    // The same start values as joy_filter and joy_status in kGlobals, so module and script agree
    // before the first frame.
    joy_filter = 10;
    joy_status = 1;
    joy_status_off = false;
    joy_filter_changed = false;
    joy_range = 32767;
    old_joy_range = 32767;

    // The binding has to precede VID_Init_Input, which stores the lock key state through
    // _shift_status_.
    _ascii_ = bind_global<int32_t>("ascii");
    _scan_code_ = bind_global<int32_t>("scan_code");
    _shift_status_ = bind_global<int32_t>("shift_status");
    _mouse_status_ = bind_global<int32_t>("mouse_status");
    _mouse_ = bind_global<KVZMouseVars>("mouse", &_mouse_offset_);
    _joy_filter_ = bind_global<int32_t>("joy_filter");
    _joy_status_ = bind_global<int32_t>("joy_status");
    _joy_ = bind_global<KVZJoyVars>("joy", &_joy_offset_);

    // Comes last because it also centres the pointer from the mode size read above. It returns
    // false when SDL video cannot be started.
    if (!VID_Init_Input()) kvzre->FatalError(2, "Error to init the Input System");
}

void KVZ_mod_input_frame() {
    input_frame_mouse();
    // Brings the script's value back to 0 or 1 after the mouse update: 7 reads back as 1 and -3 as
    // 0.
    if (_mouse_->visible < 0) _mouse_->visible = 0;
    else if (_mouse_->visible > 1) _mouse_->visible = 1;
    input_frame_joysticks();
}

void KVZ_mod_input_update() { input_read_geometry(); }

void KVZ_mod_input_release() {
    // The pointer is null until a start gets past the SDL video check, so a release after a failed
    // first start does nothing.
    if (VID_Quit_Input) VID_Quit_Input();
}
