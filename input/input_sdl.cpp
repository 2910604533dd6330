// The SDL 1.2 back end: the deviceInput table, the start and stop, the key
// table and keyboard status, the mouse reading and warps, and the joystick
// enumeration, polling and closing.  The script layer reaches the devices
// only through the VID_* operation pointers, which the start fills in.
#include <cstdlib>
#include <cstring>

#include "input_sdl.h"

namespace {
// Connects the input module to SDL 1.2, partly through a table of replaceable SDL calls. The start
// brings up video if needed, takes SDL's live key array, builds the code table, sets the VID_*
// pointers and opens the joysticks. Each frame the mouse update compares the script's position
// with the last one published, warps or reads the pointer, and converts between window and game
// coordinates. Joystick handles and joystick records are parallel arrays under one index, and a
// null handle reads as a device at rest. The stop closes the handles before the joystick subsystem
// goes down.
Uint8 real_get_mouse_state(int *x, int *y) { return SDL_GetMouseState(x, y); }
}  // namespace

// Filled by position, so the order must follow the members of KVZInputSdlApi.
const KVZInputSdlApi input_sdl_real = {
    real_get_mouse_state, SDL_GetModState,       SDL_WarpMouse,        SDL_NumJoysticks,
    SDL_JoystickOpen,     SDL_JoystickName,      SDL_JoystickNumAxes,  SDL_JoystickNumButtons,
    SDL_JoystickNumHats,  SDL_JoystickGetAxis,   SDL_JoystickGetHat,   SDL_JoystickGetButton,
    SDL_JoystickUpdate,   SDL_JoystickClose,
};
// The working copy that the code below calls through. Entries can be exchanged here while
// input_sdl_real keeps the real functions.
KVZInputSdlApi input_sdl = input_sdl_real;

// Entry i belongs to joysticks[i]; null means that the device is not open.
SDL_Joystick *pSDLJoysticks[KVZ_MAX_JOYSTICKS];

__KVZDeviceInput__ deviceInput;

void (*VID_UpdateKeyboard)(void) = nullptr;
void (*VID_UpdateMouse)(void) = nullptr;
bool (*VID_UpdateJoystick)(int j, int what) = nullptr;
void (*VID_UpdateJoysticks)(void) = nullptr;
void (*VID_Quit_Input)(void) = nullptr;

// Only stores addresses and makes no SDL call, so init can run it before SDL video is up.
int KVZII_Internal_InitINDevice() {
    deviceInput.ResetDevices = SDLMAC_ResetDevices;
    deviceInput.ConnectKeyboard = SDLMAC_ConnectKeyboard;
    deviceInput.UpdateKeyboardStatus = SDLMAC_UpdateKeyboardStatus;
    deviceInput.DisconnectKeyboard = SDLMAC_DisconnectKeyboard;
    deviceInput.UpdateMouseButtonsStatus = SDLMAC_UpdateMouseButtonsStatus;
    deviceInput.UpdateMouseWheelStatus = SDLMAC_UpdateMouseWheelStatus;
    deviceInput.UpdateMouseMovementStatus = SDLMAC_UpdateMouseMovementStatus;
    deviceInput.PositionMouse = SDLMAC_PositionMouse;
    deviceInput.ConnectJoysticks = SDLMAC_ConnectJoysticks;
    deviceInput.DisconnectJoysticks = SDLMAC_DisconnectJoysticks;
    return 1;
}

bool VID_Init_Input() {
    bool ok = SDLMAC_Init_Input();
    unsigned mod = (unsigned)input_sdl.GetModState();
    // The shift by 7 turns SDL's lock bits into the script's: Num Lock 0x1000 becomes 32 and Caps
    // Lock 0x2000 becomes 64. Held Shift, Ctrl and Alt are left out until the first keyboard
    // status update.
    if (_shift_status_) *_shift_status_ = (int32_t)(((mod & KMOD_NUM) >> 7) + ((mod & KMOD_CAPS) >> 7));
    mouse_present = SDL_GetCursor() != nullptr;
    // Centre of the game picture in game coordinates: a mode 320 wide gives 160.
    mouse_pos_x = (float)(mode_w_input >> 1);
    mouse_pos_y = (float)(mode_h_input >> 1);
    mouse_x = (int32_t)mouse_pos_x;
    mouse_y = (int32_t)mouse_pos_y;
    return ok;
}

bool SDLMAC_Init_Input() {
    // SDL 1.2 delivers keyboard and mouse through its video subsystem, so that must run first. It
    // is started here only if it is not running yet.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) {
        kvzre->FatalError(2, "SDL load error, reinstall SDL!");
        return false;
    }
    VID_Quit_Input = SDLMAC_Quit_Input;
    // SDL returns its own key array, which stays valid and changes as events are pumped. No copy
    // is made, which is why SDLMAC_UpdateKeyboard has nothing to do.
    keybuffer = SDL_GetKeyState(nullptr);
    VID_CreateKeyboardBuffer();
    VID_UpdateKeyboard = SDLMAC_UpdateKeyboard;
    VID_UpdateMouse = SDLMAC_UpdateMouse;
    if (SDLMAC_EnumJoysticks()) SDLMAC_OpenJoysticks();
    VID_UpdateJoystick = SDLMAC_UpdateJoystick;
    VID_UpdateJoysticks = SDLMAC_UpdateJoysticks;
    return true;
}

void SDLMAC_Quit_Input() {
    // The handles belong to the joystick subsystem, so they are closed before it is shut down.
    SDLMAC_DelDevice_Joysticks();
    if (SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

int SDLMAC_ResetDevices() {
    kvzre->deviceSystem->windowManager->ResetInputState();
    // This clears SDL's own array, so a key still held reads as up until SDL records it as pressed
    // again.
    if (keybuffer) memset(keybuffer, 0, KVZ_SDL_KEYS);
    return 1;
}

int SDLMAC_ConnectKeyboard() { return 0; }
int SDLMAC_DisconnectKeyboard() { return 0; }

void input_backend_reset() { memset(pSDLJoysticks, 0, sizeof pSDLJoysticks); }

// ---------------------------------------------------------------------
// Keyboard
// ---------------------------------------------------------------------
namespace {

// Key code -> SDL 1.2 key symbol.  Codes missing here read entry 0 of the
// key-state array, SDL's entry for keys without a symbol of their own.
struct KeyMap {
    uint8_t code;
    // Needs 16 bits because SDL symbols go beyond 255; SDLK_UP, for one, is 273.
    uint16_t sym;
};
// Two codes may share a symbol, as 29 and 192 do for left Ctrl. The combined codes 190 and 218
// have no row because key_down works them out from the separate left and right keys.
const KeyMap kSdlKeys[] = {
    {1, SDLK_ESCAPE},
    {2, SDLK_1}, {3, SDLK_2}, {4, SDLK_3}, {5, SDLK_4}, {6, SDLK_5},
    {7, SDLK_6}, {8, SDLK_7}, {9, SDLK_8}, {10, SDLK_9}, {11, SDLK_0},
    {12, SDLK_MINUS}, {13, SDLK_EQUALS}, {14, SDLK_BACKSPACE}, {15, SDLK_TAB},
    {16, SDLK_q}, {17, SDLK_w}, {18, SDLK_e}, {19, SDLK_r}, {20, SDLK_t},
    {21, SDLK_y}, {22, SDLK_u}, {23, SDLK_i}, {24, SDLK_o}, {25, SDLK_p},
    {26, SDLK_LEFTBRACKET}, {27, SDLK_RIGHTBRACKET}, {28, SDLK_RETURN}, {29, SDLK_LCTRL},
    {30, SDLK_a}, {31, SDLK_s}, {32, SDLK_d}, {33, SDLK_f}, {34, SDLK_g},
    {35, SDLK_h}, {36, SDLK_j}, {37, SDLK_k}, {38, SDLK_l},
    {39, SDLK_SEMICOLON}, {40, SDLK_QUOTE}, {41, SDLK_BACKQUOTE}, {42, SDLK_LSHIFT}, {43, SDLK_BACKSLASH},
    {44, SDLK_z}, {45, SDLK_x}, {46, SDLK_c}, {47, SDLK_v}, {48, SDLK_b}, {49, SDLK_n}, {50, SDLK_m},
    {51, SDLK_COMMA}, {52, SDLK_PERIOD}, {53, SDLK_KP_DIVIDE}, {54, SDLK_RSHIFT},
    {55, SDLK_KP_MULTIPLY}, {56, SDLK_LALT}, {57, SDLK_SPACE}, {58, SDLK_CAPSLOCK},
    {59, SDLK_F1}, {60, SDLK_F2}, {61, SDLK_F3}, {62, SDLK_F4}, {63, SDLK_F5},
    {64, SDLK_F6}, {65, SDLK_F7}, {66, SDLK_F8}, {67, SDLK_F9}, {68, SDLK_F10},
    {69, SDLK_NUMLOCK}, {70, SDLK_SCROLLOCK},
    {71, SDLK_HOME}, {72, SDLK_UP}, {73, SDLK_PAGEUP}, {74, SDLK_KP_MINUS},
    {75, SDLK_LEFT}, {76, SDLK_KP5}, {77, SDLK_RIGHT}, {78, SDLK_KP_PLUS},
    {79, SDLK_END}, {80, SDLK_DOWN}, {81, SDLK_PAGEDOWN}, {82, SDLK_INSERT}, {83, SDLK_DELETE},
    {86, SDLK_LESS}, {87, SDLK_F11}, {88, SDLK_F12},
    {157, SDLK_RCTRL}, {184, SDLK_MODE},
    {192, SDLK_LCTRL}, {193, SDLK_LALT},
    {219, SDLK_LMETA}, {220, SDLK_RMETA},
};


bool raw_down(uint32_t sym) { return keybuffer && sym < KVZ_SDL_KEYS && keybuffer[sym] != 0; }

}  // namespace

bool input_raw_down(uint32_t key) { return raw_down(key); }

// Returns an SDL symbol, not a key code, so the result goes to input_raw_down and not through
// KVZ_keys. For example, key(72) is true for SDLK_UP from the table or for SDLK_KP8 from here. A
// code marked `twin` in kRules needs a case here, since 0 means no second key.
uint32_t input_key_twin(uint32_t code) {
    switch (code) {
    case 28: return SDLK_KP_ENTER;
    case 53: return SDLK_SLASH;
    case 71: return SDLK_KP7;
    case 72: return SDLK_KP8;
    case 73: return SDLK_KP9;
    case 75: return SDLK_KP4;
    case 77: return SDLK_KP6;
    case 79: return SDLK_KP1;
    case 80: return SDLK_KP2;
    case 81: return SDLK_KP3;
    case 82: return SDLK_KP0;
    case 83: return SDLK_KP_PERIOD;
    default: return 0;
    }
}

void VID_CreateKeyboardBuffer() {
    // Clearing first gives codes without a row the value 0.
    memset(KVZ_keys, 0, sizeof KVZ_keys);
    for (const KeyMap &m : kSdlKeys) KVZ_keys[m.code] = m.sym;
}

void SDLMAC_UpdateKeyboard() {}

// Modifier bits of SDL as the scripts' shift_status: left Shift 1, right
// Shift 2, Ctrl 4, Alt 8, Num Lock 32, Caps Lock 64.
void SDLMAC_UpdateKeyboardStatus(unsigned ascii, unsigned scancode, unsigned message) {
    unsigned mod = (unsigned)input_sdl.GetModState();
    *_shift_status_ = (int32_t)((mod & KMOD_LSHIFT) + (mod & KMOD_RSHIFT) + ((mod & KMOD_CTRL) ? 4 : 0) +
                                ((mod & KMOD_ALT) ? 8 : 0) + ((mod & KMOD_NUM) >> 7) + ((mod & KMOD_CAPS) >> 7));
    if (ascii) {
        // Only a to z are raised, 'a' 97 to 'A' 65. Shift, Caps Lock or both together give the
        // capital.
        if (ascii >= 'a' && ascii <= 'z' && ((mod & KMOD_SHIFT) || raw_down(SDLK_CAPSLOCK))) ascii -= 32;
        *_ascii_ = (int32_t)ascii;
    } else {
        *_ascii_ = 0;
    }
    *_scan_code_ = (int32_t)scancode;
}

// ---------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------
namespace {
// Passed to input_keyboard_mouse together with input_warp_game; both work in game coordinates, so
// the keyboard pointer needs no conversion of its own.
void read_pointer_game(int32_t *x, int32_t *y) {
    input_sdl.GetMouseState(x, y);
    input_window_to_game(x, y);
}
}  // namespace

void input_warp_game(int32_t x, int32_t y) {
    input_game_to_window(&x, &y);
    input_sdl.WarpMouse((Uint16)x, (Uint16)y);
}

void SDLMAC_UpdateMouse() {
    KVZMouseVars *m = _mouse_;

    // A script write to mouse.x or mouse.y moves the real pointer.
    if (m->x != old_mouse_x || m->y != old_mouse_y) {
        mouse_pos_x = (float)m->x;
        mouse_pos_y = (float)m->y;
        input_warp_game(m->x, m->y);
        // Records the new position as known, so that the same write is not taken for another one.
        mouse_x = old_mouse_x = m->x;
        mouse_y = old_mouse_y = m->y;
    }

    // The wheel comes as button 4 and 5 presses; every other mouse event
    // queued since the last frame is dropped.
    mouse_wheelup = mouse_wheeldown = mouse_wheelroll = 0;
    SDL_Event ev;
    // SDL_GETEVENT removes the mouse events from the queue, so code that reads the queue later
    // does not see them. An error returns -1 and also ends the loop.
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_MOUSEMOTIONMASK | SDL_MOUSEBUTTONDOWNMASK | SDL_MOUSEBUTTONUPMASK) >= 1) {
        if (ev.type != SDL_MOUSEBUTTONDOWN) continue;
        if (ev.button.button == SDL_BUTTON_WHEELUP) {
            // The flags say that a direction occurred, while wheelroll holds the net count: three
            // steps up and one down set both flags and leave 2.
            mouse_wheelup = 1;
            mouse_wheelroll++;
        } else if (ev.button.button == SDL_BUTTON_WHEELDOWN) {
            mouse_wheeldown = 1;
            mouse_wheelroll--;
        }
    }

    // Brings SDL's pointer and button state up to date for the read below. Mouse events collected
    // by this pump stay queued for the next drain.
    SDL_PumpEvents();
    uint8_t buttons = input_sdl.GetMouseState(&mouse_x, &mouse_y);
    input_window_to_game(&mouse_x, &mouse_y);
    // SDL reports buttons as bits, left 1, middle 2, right 4, so a value of 5 means left and right
    // are down.
    mouse_left = buttons & 1;
    mouse_middle = (buttons >> 1) & 1;
    mouse_right = (buttons >> 2) & 1;
    // input_frame_mouse copies mouse_x and mouse_y to the script after this call, so any
    // difference at the next update is a script write.
    old_mouse_x = mouse_x;
    old_mouse_y = mouse_y;
    mouse_pos_x = (float)mouse_x;
    mouse_pos_y = (float)mouse_y;

    if (!m->cursor) return;
    // Runs after the real reading so that Return can add a left press to it. The step is 1 - speed
    // / 15: speed 0 gives 1, speed 3 gives 0.8 and speed 15 gives 0.
    input_keyboard_mouse((float)((double)(float)m->speed / -15.0 + 1.0), read_pointer_game, input_warp_game);
}

void SDLMAC_PositionMouse(unsigned char center) {
    int32_t x, y;
    input_position_point(center, &x, &y);
    // The point is already in window coordinates; input_warp_game would convert it a second time.
    input_sdl.WarpMouse((Uint16)x, (Uint16)y);
}

// The mouse is polled in SDLMAC_UpdateMouse, so these notifications carry nothing that is needed,
// but their table entries must be callable.
void SDLMAC_UpdateMouseButtonsStatus(unsigned) {}
void SDLMAC_UpdateMouseWheelStatus(int) {}
void SDLMAC_UpdateMouseMovementStatus(int, int) {}


// ---------------------------------------------------------------------
// Joysticks
// ---------------------------------------------------------------------
namespace {

// Reads of one part of a record from its device.
void read_axes(int j) {
    __KVZJoystick__ &r = joysticks[j];
    SDL_Joystick *h = pSDLJoysticks[j];
    // The axis count is not checked here because SDL answers 0 for an axis the device does not
    // have.
    for (int k = 0; k < KVZ_JOY_AXES; k++) r.axes[k] = h ? input_sdl.JoystickGetAxis(h, k) : 0;
}

void read_hats(int j) {
    __KVZJoystick__ &r = joysticks[j];
    SDL_Joystick *h = pSDLJoysticks[j];
    // Limits the reads to what both the device and the record have; the remaining entries become
    // 0.
    int n = r.numhats < KVZ_JOY_HATS ? r.numhats : KVZ_JOY_HATS;
    for (int k = 0; k < KVZ_JOY_HATS; k++) r.hats[k] = h && k < n ? (input_sdl.JoystickGetHat(h, k) & 255) : 0;
}

void read_buttons(int j) {
    __KVZJoystick__ &r = joysticks[j];
    SDL_Joystick *h = pSDLJoysticks[j];
    int n = r.numbuttons < KVZ_JOY_BUTTONS ? r.numbuttons : KVZ_JOY_BUTTONS;
    // Stores exactly 0 or 1. A device with 12 buttons fills entries 0 to 11 and leaves the others
    // 0.
    for (int k = 0; k < KVZ_JOY_BUTTONS; k++) r.buttons[k] = h && k < n ? (input_sdl.JoystickGetButton(h, k) ? 1 : 0) : 0;
}

}  // namespace

bool SDLMAC_EnumJoysticks() {
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0) {
            kvzre->FatalError(2, "Error to create Joystick Device object");
            return false;
        }
        // With joystick events on, SDL renews the joystick state whenever events are pumped, so
        // SDLMAC_UpdateJoysticks can read without a JoystickUpdate call.
        SDL_JoystickEventState(SDL_ENABLE);
    }
    int n = input_sdl.NumJoysticks();
    // A negative error result counts as no joysticks, and a count above the array size is cut to
    // it.
    num_joysticks = n < 0 ? 0 : (n > KVZ_MAX_JOYSTICKS ? KVZ_MAX_JOYSTICKS : n);
    return true;
}

void SDLMAC_OpenJoysticks() {
    if (!num_joysticks) return;
    num_joy = 0;
    for (int i = 0; i < num_joysticks; i++) {
        pjoystick = &joysticks[i];
        SDL_Joystick *h = input_sdl.JoystickOpen(i);
        pSDLJoysticks[i] = h;
        if (!h) {
            kvzre->FatalError(2, "Error to create Joystick Device object");
            // The slot stays unused and later devices keep their own index. num_joysticks thus
            // counts slots, while num_joy counts the devices that opened.
            continue;
        }
        int axes = input_sdl.JoystickNumAxes(h);
        int buttons = input_sdl.JoystickNumButtons(h);
        int hats = input_sdl.JoystickNumHats(h);
        for (int k = 0; k < KVZ_JOY_AXES; k++) pjoystick->axis_exists[k] = k < axes ? 1 : 0;
        const char *name = input_sdl.JoystickName(i);
        // Two separate copies of one text, because the close function frees model and name one by
        // one.
        pjoystick->model = input_copy_text(name, SIZE_MAX);
        pjoystick->name = input_copy_text(name, SIZE_MAX);
        pjoystick->numaxes = (uint8_t)axes;
        pjoystick->numbuttons = (uint8_t)buttons;
        pjoystick->numhats = (uint8_t)hats;
        pjoystick->forcefeedback = 0;
        pjoystick->used = 1;
        num_joy++;
    }
    // Fetches a first state at once, so that early reads do not have to wait for an event pump.
    input_sdl.JoystickUpdate();
}

bool SDLMAC_UpdateJoystick(int j, int what) {
    // False means that joysticks are switched off. An index out of range still returns true but
    // reads nothing.
    if (joy_status == 0) return false;
    if (j < 0 || j >= KVZ_MAX_JOYSTICKS) return true;
    switch (what) {
    case KVZ_JOY_PART_AXES: read_axes(j); break;
    case KVZ_JOY_PART_HATS: read_hats(j); break;
    case KVZ_JOY_PART_BUTTONS: read_buttons(j); break;
    default: break;
    }
    return true;
}

void SDLMAC_UpdateJoysticks() {
    joy_filter_changed = false;
    // Covers unopened slots too; their null handles set every reading to 0.
    for (int j = 0; j < KVZ_MAX_JOYSTICKS; j++) {
        __KVZJoystick__ &r = joysticks[j];
        read_axes(j);
        read_hats(j);
        read_buttons(j);
        // Directions follow the sign of the first two axes: axis 0 at -200 sets left, axis 1 at
        // 200 sets down, and 0 sets neither side.
        r.left = r.axes[0] < 0;
        r.right = r.axes[0] > 0;
        r.up = r.axes[1] < 0;
        r.down = r.axes[1] > 0;
    }
}

void SDLMAC_DelDevice_Joysticks() {
    // Goes by slots, not by num_joy, because a device that failed to open may sit between open
    // ones. Its null texts are harmless to free, and clearing the pointers makes a second call
    // harmless as well.
    for (int i = 0; i < num_joysticks; i++) {
        if (pSDLJoysticks[i]) input_sdl.JoystickClose(pSDLJoysticks[i]);
        pSDLJoysticks[i] = nullptr;
        free(joysticks[i].model);
        free(joysticks[i].name);
        joysticks[i].model = joysticks[i].name = nullptr;
        joysticks[i].used = 0;
    }
}

// Joysticks are opened by the start and closed by the stop, so these two entries do no work and
// return 0.
int SDLMAC_ConnectJoysticks() { return 0; }
int SDLMAC_DisconnectJoysticks() { return 0; }
