// The DirectInput 8 back end: the deviceInput table, the start and stop,
// the keyboard device and the key table, the keyboard status from the
// host's window messages, the mouse from the host's reports and the cursor
// calls, and the joystick devices.
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "input_dinput.h"

namespace {
HMODULE real_load_library(const char *name) { return LoadLibraryA(name); }
FARPROC real_get_proc_address(HMODULE lib, const char *name) { return GetProcAddress(lib, name); }
BOOL real_free_library(HMODULE lib) { return FreeLibrary(lib); }
BOOL real_get_keyboard_state(BYTE *state) { return GetKeyboardState(state); }
int real_get_system_metrics(int index) { return GetSystemMetrics(index); }
BOOL real_get_cursor_pos(POINT *p) { return GetCursorPos(p); }
BOOL real_set_cursor_pos(int x, int y) { return SetCursorPos(x, y); }
BOOL real_screen_to_client(HWND w, POINT *p) { return ScreenToClient(w, p); }
BOOL real_client_to_screen(HWND w, POINT *p) { return ClientToScreen(w, p); }
HCURSOR real_set_cursor(HCURSOR c) { return SetCursor(c); }
}  // namespace

// The initialisers are positional, so their order must follow the members of KVZInputDiApi.
// ScreenToClient and ClientToScreen share one signature: swapping those two would still compile
// and would turn every conversion round.
const KVZInputDiApi kvz_di_real = {
    real_load_library,   real_get_proc_address, real_free_library,     real_get_keyboard_state,
    real_get_system_metrics, real_get_cursor_pos, real_set_cursor_pos, real_screen_to_client,
    real_client_to_screen, real_set_cursor,
};
// The writable copy that the code below calls through. Replacing an entry here changes what the
// back end sees, while kvz_di_real keeps the values needed to put it back.
KVZInputDiApi kvz_di = kvz_di_real;

__KVZDeviceInput__ deviceInput;

// These hooks are null until input_backend_reset or DI8_Init_Input fills them, and the joystick
// queries call VID_UpdateJoystick without a null check, so one of the two must have run first.
void (*VID_UpdateKeyboard)(void) = nullptr;
void (*VID_UpdateMouse)(void) = nullptr;
bool (*VID_UpdateJoystick)(int j, int what) = nullptr;
void (*VID_UpdateJoysticks)(void) = nullptr;
void (*VID_Quit_Input)(void) = nullptr;

HMODULE hDInput8 = nullptr;
IDirectInput8A *pDI = nullptr;
IDirectInputDevice8A *pDIKeyboard = nullptr;
// Slot i belongs with di_joystick_guids[i] and joysticks[i]. A slot stays null when its device
// could not be created, although num_joysticks still counts it, so loops over the slots test the
// pointer.
IDirectInputDevice8A *pDIJoysticks[KVZ_MAX_JOYSTICKS];
GUID di_joystick_guids[KVZ_MAX_JOYSTICKS];
HWND di_window = nullptr;
// Set by DI8_UpdateMouseWheelStatus and cleared by the next DI8_UpdateMouse. It lets the wheel
// values survive that one update before the following one zeroes them.
uint8_t mouse_wheel_event = 0;

namespace {

HINSTANCE di_instance = nullptr;
// input_backend_reset points keybuffer at this array, so input_raw_down sees whatever
// read_keyboard last stored, without a copy.
uint8_t di_keys[256];  // the keyboard device's state, indexed by key code

// Callers still tidy their pointers and return after this call, so none of them depends on
// FatalError ending the program.
void fatal(const char *text) { kvzre->FatalError(2, text); }

bool full_screen() { return full_screen_input && *full_screen_input; }

// The level is worked out from the screen mode at the moment of the call. A later mode change
// reaches the device only when DI8_ResetDevices applies it again.
DWORD keyboard_level() { return KVZ_DI_KEYBOARD_LEVEL | (full_screen() ? DISCL_NOWINKEY : 0); }

// Whether an acquire or unacquire went through: the low byte of its result
// is 0 (an already acquired device answers 1 and counts as not).
int low_byte_ok(HRESULT r) { return (r & 0xFF) == 0 ? 1 : 0; }

// Reads the keyboard device into the key-state array; a failed read
// clears it.  False when there is no keyboard or the read failed.
bool read_keyboard() {
    if (!pDIKeyboard) return false;
    if (FAILED(pDIKeyboard->GetDeviceState(sizeof di_keys, di_keys))) {
        // A foreground device stops delivering data when the window loses focus. Without the
        // clearing, keys held at that moment would go on reading as pressed.
        memset(di_keys, 0, sizeof di_keys);
        return false;
    }
    return true;
}

// The Windows lock keys toggled on, as shift_status bits.
int32_t lock_bits(const BYTE *state) {
    // In a GetKeyboardState byte, bit 0 is the toggle and bit 7 is the key being down, so the mask
    // is 1 here and 0x80 for held keys. Num Lock and Caps Lock both on give 32 + 64 = 96.
    return (state[VK_SCROLL] & 1 ? 16 : 0) + (state[VK_NUMLOCK] & 1 ? 32 : 0) + (state[VK_CAPITAL] & 1 ? 64 : 0) +
           (state[VK_INSERT] & 1 ? 128 : 0);
}

// ---------------------------------------------------------------------
// Mouse helpers
// ---------------------------------------------------------------------
// The real pointer in game coordinates.
void read_pointer_game(int32_t *x, int32_t *y) {
    POINT p = {0, 0};
    kvz_di.GetCursorPos(&p);
    // GetCursorPos answers in screen coordinates. In full screen they are used as window
    // coordinates directly; in a window the client origin has to be taken off before the scaling
    // to game coordinates.
    if (!full_screen()) kvz_di.ScreenToClient(di_window, &p);
    *x = p.x;
    *y = p.y;
    input_window_to_game(x, y);
}

// Moves the real pointer to a window point.
void set_cursor_window(int32_t x, int32_t y) {
    POINT p = {x, y};
    if (!full_screen()) kvz_di.ClientToScreen(di_window, &p);
    kvz_di.SetCursorPos(p.x, p.y);
}

// The reverse path of read_pointer_game. The parameters are local copies that input_game_to_window
// rewrites in place, so the caller's values do not change.
void warp_game(int32_t x, int32_t y) {
    input_game_to_window(&x, &y);
    set_cursor_window(x, y);
}

// ---------------------------------------------------------------------
// Joystick helpers
// ---------------------------------------------------------------------
struct ObjectContext {
    int joystick;
    int sliders;
    bool mark;  // record the axes found (at open), or only set the range
};

// Called by EnumObjects once per object of the device; whatever is not an axis is passed over. At
// open, mark is true and the axis is recorded in axis_exists; a later change of range passes
// false, which leaves that record alone. In both cases the axis then gets its range, including
// axes of a type that has no slot in axis_exists.
BOOL CALLBACK object_callback(LPCDIDEVICEOBJECTINSTANCEA obj, LPVOID ctx) {
    ObjectContext *c = (ObjectContext *)ctx;
    if (!(obj->dwType & DIDFT_AXIS)) return DIENUM_CONTINUE;
    if (c->mark) {
        uint8_t *exists = joysticks[c->joystick].axis_exists;
        if (obj->guidType == GUID_XAxis) exists[0] = 1;
        else if (obj->guidType == GUID_YAxis) exists[1] = 1;
        else if (obj->guidType == GUID_ZAxis) exists[2] = 1;
        else if (obj->guidType == GUID_RzAxis) exists[3] = 1;
        else if (obj->guidType == GUID_Slider) {
            // DIJOYSTATE2 carries two values in rglSlider, so the first two sliders take slots 4
            // and 5. Further ones are counted but not recorded, which keeps the index within the
            // array.
            if (c->sliders < 2) exists[4 + c->sliders] = 1;
            c->sliders++;
        }
    }
    DIPROPRANGE range;
    memset(&range, 0, sizeof range);
    range.diph.dwSize = sizeof range;
    range.diph.dwHeaderSize = sizeof range.diph;
    // DIPH_BYID makes dwObj an object identifier, which is what dwType holds, so the range applies
    // to this one axis and not to the whole device.
    range.diph.dwHow = DIPH_BYID;
    range.diph.dwObj = obj->dwType;
    // The negative side reaches one step further than the positive one: joy_range 32767 gives
    // -32768 to 32767, and a filter of 50 gives 10000 / 50 = 200, hence -201 to 200.
    range.lMin = -joy_range - 1;
    range.lMax = joy_range;
    // Stopping here means the objects after this one are neither recorded nor given a range.
    if (FAILED(pDIJoysticks[c->joystick]->SetProperty(DIPROP_RANGE, &range.diph))) return DIENUM_STOP;
    return DIENUM_CONTINUE;
}

// Only the identifiers are collected here; DI8_SetDevice_Joysticks creates the devices afterwards.
// The limit is tested before the store, so a full table is never written past, and again after it,
// so the enumeration ends once the last slot is taken.
BOOL CALLBACK device_callback(LPCDIDEVICEINSTANCEA inst, LPVOID) {
    if (!inst) return DIENUM_STOP;
    if (num_joysticks >= KVZ_MAX_JOYSTICKS) return DIENUM_STOP;
    di_joystick_guids[num_joysticks++] = inst->guidInstance;
    return num_joysticks < KVZ_MAX_JOYSTICKS ? DIENUM_CONTINUE : DIENUM_STOP;
}

// Polls device j into a cleared state; a failed read leaves zeros.
void read_joystick(int j, DIJOYSTATE2 *st) {
    memset(st, 0, sizeof *st);
    IDirectInputDevice8A *d = j >= 0 && j < KVZ_MAX_JOYSTICKS ? pDIJoysticks[j] : nullptr;
    if (!d) return;
    // Some devices deliver new data only when polled and others need no poll. The result is
    // therefore ignored and GetDeviceState decides whether the read worked.
    d->Poll();
    if (FAILED(d->GetDeviceState(sizeof *st, st))) memset(st, 0, sizeof *st);
}

void copy_axes(__KVZJoystick__ &r, const DIJOYSTATE2 &st) {
    // The order must match the slots object_callback marks in axis_exists: X, Y, Z, Rz, then the
    // two sliders. Otherwise a script would test one axis and read another.
    const LONG v[KVZ_JOY_AXES] = {st.lX, st.lY, st.lZ, st.lRz, st.rglSlider[0], st.rglSlider[1]};
    for (int k = 0; k < KVZ_JOY_AXES; k++) r.axes[k] = v[k];
}

// Slots below numhats get a direction code from DI8_HatCode. The rest keep the raw value, which
// KVZ_joy_get_hat does not hand out because it answers -1 for them.
void copy_hats(__KVZJoystick__ &r, const DIJOYSTATE2 &st) {
    for (int k = 0; k < KVZ_JOY_HATS; k++)
        r.hats[k] = k < r.numhats ? DI8_HatCode(st.rgdwPOV[k]) : (int32_t)st.rgdwPOV[k];
}

void copy_buttons(__KVZJoystick__ &r, const DIJOYSTATE2 &st) {
    // numbuttons can exceed the size of the record, so the count is capped. Buttons the device
    // does not have are written as 0, and for the others bit 7 of the state byte means pressed.
    const int n = r.numbuttons < KVZ_JOY_BUTTONS ? r.numbuttons : KVZ_JOY_BUTTONS;
    for (int k = 0; k < KVZ_JOY_BUTTONS; k++) r.buttons[k] = k < n && (st.rgbButtons[k] & 0x80) ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------------
// Table and start
// ---------------------------------------------------------------------
int KVZII_Internal_InitINDevice() {
    // Only fills the table and touches no device, so it does not depend on DI8_Init_Input having
    // run. The connect and reset entries test their device pointers themselves.
    deviceInput.ResetDevices = DI8_ResetDevices;
    deviceInput.ConnectKeyboard = DI8_ConnectKeyboard;
    deviceInput.UpdateKeyboardStatus = DI8_UpdateKeyboardStatus;
    deviceInput.DisconnectKeyboard = DI8_DisconnectKeyboard;
    deviceInput.UpdateMouseButtonsStatus = DI8_UpdateMouseButtonsStatus;
    deviceInput.UpdateMouseWheelStatus = DI8_UpdateMouseWheelStatus;
    deviceInput.UpdateMouseMovementStatus = DI8_UpdateMouseMovementStatus;
    deviceInput.PositionMouse = DI8_PositionMouse;
    deviceInput.ConnectJoysticks = DI8_ConnectJoysticks;
    deviceInput.DisconnectJoysticks = DI8_DisconnectJoysticks;
    return 1;
}

// The operations start as ones that cope without devices, so that a failed
// start leaves nothing to call through a null pointer.
void input_backend_reset() {
    // The pointers are dropped without a Release, so this must run before any joystick device
    // exists or after DI8_Quit_Input; otherwise the devices would leak.
    memset(pDIJoysticks, 0, sizeof pDIJoysticks);
    memset(di_joystick_guids, 0, sizeof di_joystick_guids);
    memset(di_keys, 0, sizeof di_keys);
    keybuffer = di_keys;
    mouse_wheel_event = 0;
    VID_UpdateKeyboard = DI8_UpdateKeyboard;
    VID_UpdateMouse = DI8_UpdateMouse;
    VID_UpdateJoystick = DI8_UpdateJoystick;
    VID_UpdateJoysticks = DI8_UpdateJoysticks;
    VID_Quit_Input = DI8_Quit_Input;
}

bool VID_Init_Input() {
    // A failed start does not cut this short: lock keys, mouse presence and the centred position
    // are still set up, and the failure is only passed on in the result.
    bool ok = DI8_Init_Input();
    BYTE state[256] = {};
    kvz_di.GetKeyboardState(state);
    if (_shift_status_) *_shift_status_ = lock_bits(state);
    mouse_present = kvz_di.GetSystemMetrics(SM_MOUSEPRESENT) != 0;
    // The position starts at the middle of the game screen, rounded down: a width of 641 gives
    // 320.
    mouse_pos_x = (float)(mode_w_input >> 1);
    mouse_pos_y = (float)(mode_h_input >> 1);
    mouse_x = (int32_t)mouse_pos_x;
    mouse_y = (int32_t)mouse_pos_y;
    return ok;
}

// The order matters: the window handle is needed for the cooperative levels, the library for the
// create function, and pDI for every device. A false result means the library or the DirectInput
// object is missing. Trouble with a single device is reported through fatal, but the start carries
// on and returns true.
bool DI8_Init_Input() {
    __KVZWindowManager__ *wm = kvzre->deviceSystem->windowManager;
    di_instance = (HINSTANCE)wm->GetInstanceHandle();
    di_window = (HWND)wm->GetWindowHandle();
    wm->ResetInputState();

    hDInput8 = kvz_di.LoadLibrary("DINPUT8.DLL");
    if (!hDInput8) {
        fatal("DINPUT8.DLL load error, reinstall DirectX!");
        return false;
    }
    KVZDirectInput8Create create = (KVZDirectInput8Create)(void *)kvz_di.GetProcAddress(hDInput8, "DirectInput8Create");
    pDI = nullptr;
    // Any result other than 0 counts as a failure, as does a success that left no object. Setting
    // pDI back to null keeps DI8_Quit_Input from releasing it.
    if (!create || create(di_instance, 0x0800, IID_IDirectInput8A, (void **)&pDI, nullptr) != 0 || !pDI) {
        pDI = nullptr;
        fatal("Error to create Direct Input 8 Object");
        return false;
    }
    VID_Quit_Input = DI8_Quit_Input;

    DI8_SetDevice_Keyboard();
    VID_CreateKeyboardBuffer();
    DI8_ConnectKeyboard();
    VID_UpdateKeyboard = DI8_UpdateKeyboard;
    VID_UpdateMouse = DI8_UpdateMouse;

    num_joysticks = 0;
    memset(di_joystick_guids, 0, sizeof di_joystick_guids);
    pDI->EnumDevices(DI8DEVCLASS_GAMECTRL, device_callback, nullptr, DIEDFL_ATTACHEDONLY);
    if (num_joysticks) {
        // Devices are set up first and acquired second, because DirectInput refuses a new data
        // format or cooperative level on an acquired device.
        DI8_SetDevice_Joysticks();
        DI8_ConnectJoysticks();
    }
    VID_UpdateJoystick = DI8_UpdateJoystick;
    VID_UpdateJoysticks = DI8_UpdateJoysticks;
    return true;
}

// Releases in reverse order of creation: devices, the DirectInput object, then the library, since
// the code of those objects lives in the DLL. Each pointer is cleared, so a second call does
// nothing.
void DI8_Quit_Input() {
    if (pDI) {
        if (pDIKeyboard) {
            pDIKeyboard->Unacquire();
            pDIKeyboard->Release();
            pDIKeyboard = nullptr;
        }
        DI8_DelDevice_Joysticks();
        pDI->Release();
        pDI = nullptr;
    }
    // Outside the pDI test on purpose of order: after a start that loaded the library but failed
    // to create the object, pDI is null and the library still has to be freed.
    if (hDInput8) kvz_di.FreeLibrary(hDInput8);
    hDInput8 = nullptr;
}

// ---------------------------------------------------------------------
// Keyboard
// ---------------------------------------------------------------------
void DI8_SetDevice_Keyboard() {
    // An earlier device is released before its pointer is overwritten. The new one is left
    // unacquired for DI8_ConnectKeyboard, and pDI must already exist.
    if (pDIKeyboard) {
        pDIKeyboard->Unacquire();
        pDIKeyboard->Release();
        pDIKeyboard = nullptr;
    }
    if (FAILED(pDI->CreateDevice(GUID_SysKeyboard, &pDIKeyboard, nullptr)) || !pDIKeyboard) {
        pDIKeyboard = nullptr;
        fatal("Error to create Keyboard Device object");
        return;
    }
    if (FAILED(pDIKeyboard->SetDataFormat(&c_dfDIKeyboard))) fatal("Error to set Keyboard Data format");
    if (FAILED(pDIKeyboard->SetCooperativeLevel(di_window, keyboard_level())))
        fatal("Error to set Keyboard Cooperative level");
}

// Key code -> DirectInput key code: the same number but for the keypad
// divide key, the cursor block (whose keypad twins carry the plain codes)
// and the module's own left Ctrl and left Alt codes.
void VID_CreateKeyboardBuffer() {
    // Codes not listed below stay 0, meaning no DirectInput key. Code 30 maps to 30, while 72 maps
    // to 200, the cursor key, and leaves the plain 72 to its keypad twin.
    memset(KVZ_keys, 0, sizeof KVZ_keys);
    for (uint32_t c = 1; c <= 70; c++) KVZ_keys[c] = c;
    for (uint32_t c : {74u, 76u, 78u, 86u, 87u, 88u, 157u, 184u, 197u, 219u, 220u}) KVZ_keys[c] = c;
    static const uint8_t kRemap[][2] = {
        {53, 181}, {71, 199}, {72, 200}, {73, 201}, {75, 203}, {77, 205}, {79, 207},
        {80, 208}, {81, 209}, {82, 210}, {83, 211}, {192, 29}, {193, 56},
    };
    // Has to come after the loop over 1 to 70, which already gave code 53 the value 53; this
    // replaces it with 181.
    for (const auto &r : kRemap) KVZ_keys[r[0]] = r[1];
}

// Takes a DirectInput key code, not an index into KVZ_keys.
bool input_raw_down(uint32_t key) { return keybuffer && key < 256 && (keybuffer[key] & 0x80); }

// Gives the second physical key that shares a key code, or 0 if there is none. For code 72
// KVZ_keys yields 200 and this yields 72, so the two together cover the cursor key and the keypad
// key.
uint32_t input_key_twin(uint32_t code) {
    switch (code) {
    case 28: return 156;  // keypad Enter
    case 53:              // the main slash
    case 71: case 72: case 73: case 75: case 77:
    case 79: case 80: case 81: case 82: case 83: return code;  // the keypad keys
    default: return 0;
    }
}

void DI8_UpdateKeyboard() { read_keyboard(); }

int DI8_ResetDevices() {
    kvzre->deviceSystem->windowManager->ResetInputState();
    if (pDIKeyboard) {
        // The cooperative level cannot be changed while the device is acquired, hence the release
        // and the new acquire around it.
        pDIKeyboard->Unacquire();
        if (FAILED(pDIKeyboard->SetCooperativeLevel(di_window, keyboard_level())))
            fatal("Error to reset Keyboard Cooperative level");
        pDIKeyboard->Acquire();
    }
    return 1;
}

int DI8_ConnectKeyboard() { return pDIKeyboard ? low_byte_ok(pDIKeyboard->Acquire()) : 0; }
int DI8_DisconnectKeyboard() { return pDIKeyboard ? low_byte_ok(pDIKeyboard->Unacquire()) : 0; }

// The host passes a window message's character or key data: a character
// message (WM_CHAR) gives ascii, every other message the key's state.
void DI8_UpdateKeyboardStatus(unsigned ascii, unsigned lparam, unsigned message) {
    // Bit 31 of the key data is the transition state: 1 when the key is going up.
    const bool release = (lparam & 0x80000000u) != 0;
    if (message == WM_CHAR) {
        *_ascii_ = release ? 0 : (int32_t)ascii;
        return;
    }
    BYTE state[256] = {};
    kvz_di.GetKeyboardState(state);
    int32_t shift = lock_bits(state);
    if (release) {
        *_ascii_ = 0;
        *_scan_code_ = 0;
    } else {
        // Held modifiers are added only on a press, so a release leaves just the lock bits. Left
        // Shift and Ctrl held with Num Lock on give 2 + 4 + 32 = 38. The scan code sits in bits 16
        // to 23: key data 0x001E0001 gives 30.
        shift += (state[VK_RSHIFT] & 0x80 ? 1 : 0) + (state[VK_LSHIFT] & 0x80 ? 2 : 0) +
                 (state[VK_CONTROL] & 0x80 ? 4 : 0) + (state[VK_MENU] & 0x80 ? 8 : 0);
        *_scan_code_ = (int32_t)((lparam >> 16) & 0xFF);
    }
    *_shift_status_ = shift;
}

// ---------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------
void DI8_UpdateMouseButtonsStatus(unsigned flags) {
    // The bits are those of the Windows mouse messages: 1 left, 2 right, 16 middle. Flags of 0x11
    // mean left and middle together.
    mouse_left = flags & 1;
    mouse_right = (flags >> 1) & 1;
    mouse_middle = (flags >> 4) & 1;
}

void DI8_UpdateMouseWheelStatus(int delta) {
    mouse_wheel_event = 1;
    mouse_wheelup = delta > 0;
    mouse_wheeldown = delta < 0;
    // One wheel notch is 120 and the division drops the remainder: 240 gives 2, while 60 gives 0
    // although mouse_wheelup is still set.
    mouse_wheelroll = delta / 120;
}

void DI8_UpdateMouseMovementStatus(int x, int y) {
    // These are window coordinates until the next DI8_UpdateMouse converts them in place to game
    // coordinates.
    mouse_x = x;
    mouse_y = y;
}

void DI8_UpdateMouse() {
    KVZMouseVars *m = _mouse_;

    // The wheel values of the host's last wheel call last one frame.
    if (mouse_wheel_event) mouse_wheel_event = 0;
    else mouse_wheelup = mouse_wheeldown = mouse_wheelroll = 0;

    // old_mouse_x and old_mouse_y hold the last game position settled here. If the script
    // variables still equal it, the script has not moved the mouse and a host report may be taken;
    // if they differ, the script's position wins and overwrites any report waiting in mouse_x and
    // mouse_y.
    if (m->x == old_mouse_x && m->y == old_mouse_y) {
        // A new position from the host, in window client coordinates.  In
        // a window the client area already excludes the emulated frame.
        if (mouse_x != old_mouse_x || mouse_y != old_mouse_y) {
            // Runs only when the position differs from the old one. Afterwards both are equal in
            // game coordinates, so an unchanged position is not converted a second time on the
            // next update.
            input_window_to_game(&mouse_x, &mouse_y, full_screen());
            old_mouse_x = mouse_x;
            old_mouse_y = mouse_y;
            mouse_pos_x = (float)mouse_x;
            mouse_pos_y = (float)mouse_y;
        }
    } else {
        // A script write to mouse.x or mouse.y moves the real pointer.
        warp_game(m->x, m->y);
        mouse_x = old_mouse_x = m->x;
        mouse_y = old_mouse_y = m->y;
        mouse_pos_x = (float)m->x;
        mouse_pos_y = (float)m->y;
    }

    if (!mouse_present || !m->cursor) return;
    if (!read_keyboard()) return;
    // The factor falls as speed rises: 0 gives 1.0, 5 gives about 0.67 and 15 gives 0.
    input_keyboard_mouse((float)(1.0 - (double)m->speed / 15.0), read_pointer_game, warp_game);
}

void DI8_PositionMouse(unsigned char center) {
    int32_t x, y;
    input_position_point(center, &x, &y);
    POINT p = {x, y};
    if (!full_screen()) kvz_di.ClientToScreen(di_window, &p);
    // A null cursor takes the pointer off the screen, so moving it does not make it show up when
    // the system mouse is meant to be hidden.
    if (!kvzre->deviceSystem->IsSystemMouseShown()) kvz_di.SetCursor(nullptr);
    kvz_di.SetCursorPos(p.x, p.y);
}

// ---------------------------------------------------------------------
// Joysticks
// ---------------------------------------------------------------------
int32_t DI8_HatCode(DWORD pov) {
    switch (pov) {
    case 0: return 1;
    case 4500: return 3;
    case 9000: return 2;
    case 13500: return 6;
    case 18000: return 4;
    case 22500: return 12;
    case 27000: return 8;
    case 31500: return 9;
    case 65535: case 0xFFFFFFFFu: return 0;
    default: return (int32_t)pov;
    }
}

void DI8_SetDevice_Joysticks() {
    DI8_DelDevice_Joysticks();
    for (int i = 0; i < num_joysticks && i < KVZ_MAX_JOYSTICKS; i++) {
        pjoystick = &joysticks[i];
        IDirectInputDevice8A *d = nullptr;
        if (FAILED(pDI->CreateDevice(di_joystick_guids[i], &d, nullptr)) || !d) {
            fatal("Error to create Joystick Device object");
            // Skipping keeps slot numbers in step with the identifiers. The record stays closed,
            // because DI8_DelDevice_Joysticks has just set its used to 0.
            continue;
        }
        pDIJoysticks[i] = d;
        if (FAILED(d->SetDataFormat(&c_dfDIJoystick2))) fatal("Error to set Joystick Data format");
        if (FAILED(d->SetCooperativeLevel(di_window, KVZ_DI_JOYSTICK_LEVEL)))
            fatal("Error to set Joystick Cooperative level");
        // object_callback only ever sets entries to 1, so marks of a device that held this slot
        // before must be cleared first.
        memset(pjoystick->axis_exists, 0, sizeof pjoystick->axis_exists);
        ObjectContext ctx = {i, 0, true};
        if (FAILED(d->EnumObjects(object_callback, &ctx, DIDFT_ALL))) fatal("Error to get Joystick objects");

        DIDEVICEINSTANCEA info;
        memset(&info, 0, sizeof info);
        // DirectInput checks dwSize and rejects the call without it; the same holds for the
        // capabilities below.
        info.dwSize = sizeof info;
        if (FAILED(d->GetDeviceInfo(&info))) fatal("Error to get Joystick device info");
        DIDEVCAPS caps;
        memset(&caps, 0, sizeof caps);
        caps.dwSize = sizeof caps;
        if (FAILED(d->GetCapabilities(&caps))) fatal("Error to get Joystick capabilities");

        // The record's texts need not be terminated: at most 255 characters.
        pjoystick->model = input_copy_text(info.tszProductName, 255);
        pjoystick->name = input_copy_text(info.tszInstanceName, 255);
        pjoystick->numaxes = (uint8_t)caps.dwAxes;
        pjoystick->numbuttons = (uint8_t)caps.dwButtons;
        pjoystick->numhats = (uint8_t)caps.dwPOVs;
        pjoystick->forcefeedback = (caps.dwFlags & DIDC_FORCEFEEDBACK) ? 1 : 0;
        // This opens the record for the query functions, which treat a slot with used at 0 as
        // having no device.
        pjoystick->used = 1;
    }
}

// Leaves num_joysticks alone, because DI8_SetDevice_Joysticks calls this first and then loops up
// to that count. The texts come from input_copy_text and are owned by the record; clearing the
// pointers after the free prevents a second free on the next call.
void DI8_DelDevice_Joysticks() {
    for (int i = 0; i < KVZ_MAX_JOYSTICKS; i++) {
        if (pDIJoysticks[i]) {
            pDIJoysticks[i]->Unacquire();
            pDIJoysticks[i]->Release();
            pDIJoysticks[i] = nullptr;
        }
        free(joysticks[i].model);
        free(joysticks[i].name);
        joysticks[i].model = joysticks[i].name = nullptr;
        joysticks[i].used = 0;
    }
}

void DI8_UpdateJoysticks() {
    if (joy_filter_changed) {
        joy_filter_changed = false;
        for (int i = 0; i < KVZ_MAX_JOYSTICKS; i++) {
            if (!pDIJoysticks[i]) continue;
            ObjectContext ctx = {i, 0, false};
            pDIJoysticks[i]->EnumObjects(object_callback, &ctx, DIDFT_ALL);
        }
    }
    for (int j = 0; j < num_joysticks && j < KVZ_MAX_JOYSTICKS; j++) {
        if (!pDIJoysticks[j]) continue;
        __KVZJoystick__ &r = joysticks[j];
        DIJOYSTATE2 st;
        read_joystick(j, &st);
        copy_axes(r, st);
        // Digital directions follow from the sign of the first two axes alone: -5 on X sets left,
        // and 0 sets neither left nor right.
        r.left = r.axes[0] < 0;
        r.right = r.axes[0] > 0;
        r.up = r.axes[1] < 0;
        r.down = r.axes[1] > 0;
        copy_hats(r, st);
        copy_buttons(r, st);
    }
}

// Reads the device anew for a single query and refreshes just the requested part; the four
// direction flags change only in DI8_UpdateJoysticks. False means joysticks are switched off
// through joy_status, which makes the button and axis queries answer 0. An index out of range
// changes nothing and still returns true.
bool DI8_UpdateJoystick(int j, int what) {
    if (joy_status == 0) return false;
    if (j < 0 || j >= KVZ_MAX_JOYSTICKS) return true;
    DIJOYSTATE2 st;
    read_joystick(j, &st);
    switch (what) {
    case KVZ_JOY_PART_AXES: copy_axes(joysticks[j], st); break;
    case KVZ_JOY_PART_HATS: copy_hats(joysticks[j], st); break;
    case KVZ_JOY_PART_BUTTONS: copy_buttons(joysticks[j], st); break;
    default: break;
    }
    return true;
}

// Tries every open device and answers with the outcome of the last one tried, or 0 if no slot is
// open.
int DI8_ConnectJoysticks() {
    int ok = 0, any = 0;
    for (IDirectInputDevice8A *d : pDIJoysticks) {
        if (!d) continue;
        any = 1;
        ok = low_byte_ok(d->Acquire());
    }
    return any ? ok : 0;
}

int DI8_DisconnectJoysticks() {
    int ok = 0, any = 0;
    for (IDirectInputDevice8A *d : pDIJoysticks) {
        if (!d) continue;
        any = 1;
        ok = low_byte_ok(d->Unacquire());
    }
    return any ? ok : 0;
}
