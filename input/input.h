// Internal interface of the input module: the module state shared by the
// keyboard, mouse and joystick parts and the back-end operation pointers.
// This is the script layer's view, free of any platform library; each back
// end (SDL in input_sdl.h, DirectInput in input_dinput.h) fills the
// operations and supplies the few functions declared at the end.
#ifndef KVZ_INPUT_H
#define KVZ_INPUT_H

#include <cstddef>
#include <cstdint>

#include "kvz_device2d.h"
#include "kvz_graphics.h"
#include "kvz_module.h"

using kvz::fail;
using kvz::push;
using kvz::refuse;

// ---------------------------------------------------------------------
// Script variables (laid out by the host as declared, 4 bytes per int)
// ---------------------------------------------------------------------
struct KVZMouseVars {
    int32_t file, graph, x, y, z, angle, size, flags, region;
    int32_t left, middle, right, cursor, speed;
    int32_t wheelup, wheeldown, wheelroll;
    int32_t fxmode, fxcolor, fxintensity, alpha, tfmorder, shear_x, shear_y;
    int32_t visible;
};
static_assert(sizeof(KVZMouseVars) == 25 * 4, "mouse is 25 ints");

struct KVZJoyVars {
    int32_t left, right, up, down;
    int32_t button[32];
};
static_assert(sizeof(KVZJoyVars) == 144, "one joy entry is 36 ints");

#define KVZ_MAX_JOYSTICKS 8
#define KVZ_JOY_AXES 6
#define KVZ_JOY_HATS 4
#define KVZ_JOY_BUTTONS 32

// ---------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------
extern __KVZRuntime__ *kvzre;
extern __KVZDeviceInput__ deviceInput;

// Addresses of the script globals.
extern int32_t *_ascii_, *_scan_code_, *_shift_status_, *_mouse_status_, *_joy_filter_, *_joy_status_;
extern KVZMouseVars *_mouse_;
extern int32_t _mouse_offset_;
extern KVZJoyVars *_joy_;
extern int32_t _joy_offset_;

// Video geometry, copied from the graphics module.
extern int32_t mode_w_input, mode_h_input;
extern uint8_t filterNx_mode_input, emulated_mode_input, virtual_resolution_input;
extern int32_t emulated_mode_w_input, emulated_mode_h_input, emulated_mode_x_input, emulated_mode_y_input;
extern int32_t virtual_resolution_w_input, virtual_resolution_h_input;
extern int32_t virtual_resolution_x_input, virtual_resolution_y_input;

// From the host's system table.
extern int32_t *screen_w_input, *screen_h_input;
extern uint8_t *full_screen_input;

// Keyboard.
extern uint8_t *keybuffer;        // the back end's key-state array
extern uint32_t KVZ_keys[256];    // key code -> back-end key number

// Mouse.
extern int32_t mouse_x, mouse_y, old_mouse_x, old_mouse_y;
extern float mouse_pos_x, mouse_pos_y;
extern __KVZPoint2D__ ptMouse;
extern int32_t mouse_left, mouse_middle, mouse_right;
extern int32_t mouse_wheelup, mouse_wheeldown, mouse_wheelroll;
extern float mouse_emu_x, mouse_emu_y, mouse_emu_speed;
extern int32_t mouse_key;
extern uint8_t mouse_present;
extern __KVZBlit2D__ *pbltMouse;
extern int32_t mouse_status;

// Joysticks.
struct __KVZJoystick__ {
    uint8_t used;
    char *model;
    char *name;
    uint8_t numaxes, numbuttons, numhats;
    uint8_t forcefeedback;
    uint8_t axis_exists[KVZ_JOY_AXES];
    int32_t axes[KVZ_JOY_AXES];
    int32_t hats[KVZ_JOY_HATS];
    uint8_t left, right, up, down;
    uint8_t buttons[KVZ_JOY_BUTTONS];
};
extern __KVZJoystick__ joysticks[KVZ_MAX_JOYSTICKS];
extern __KVZJoystick__ *pjoystick;
extern int32_t num_joysticks;
extern int32_t num_joy;
extern int32_t joy_filter, joy_range, old_joy_range, joy_status;
extern bool joy_filter_changed, joy_status_off;

// ---------------------------------------------------------------------
// Back-end operations, filled when the back end starts
// ---------------------------------------------------------------------
extern void (*VID_UpdateKeyboard)(void);
extern void (*VID_UpdateMouse)(void);
extern bool (*VID_UpdateJoystick)(int j, int what);
extern void (*VID_UpdateJoysticks)(void);
extern void (*VID_Quit_Input)(void);

enum { KVZ_JOY_PART_AXES = 0, KVZ_JOY_PART_HATS = 1, KVZ_JOY_PART_BUTTONS = 2 };

bool VID_Init_Input(void);
void VID_CreateKeyboardBuffer(void);
int KVZII_Internal_InitINDevice(void);

// ---------------------------------------------------------------------
// Script layer
// ---------------------------------------------------------------------
void KVZ_mod_input_init(void);
void KVZ_mod_input_frame(void);
void KVZ_mod_input_update(void);
void KVZ_mod_input_release(void);

void input_read_geometry(void);
void input_frame_mouse(void);
void input_frame_joysticks(void);
void update_mouse(void);
void do_mouse(void);
// Window <-> game coordinates in the current geometry.
// The emulated-mode offset is left out when `emulated` is false (the
// Windows build's reading of host positions in a window).
void input_window_to_game(int32_t *x, int32_t *y, bool emulated = true);
void input_game_to_window(int32_t *x, int32_t *y);
// The window point of a PositionMouse call (see input_mouse.cpp).
void input_position_point(unsigned char center, int32_t *x, int32_t *y);
// Whether the key of a key code (through KVZ_keys) is down.
bool input_code_down(uint32_t code);
// The keyboard-driven pointer (mouse.cursor set): arrow keys steer it by
// step f, Return presses the left button.  `read_pointer` gives the real
// pointer in game coordinates, `warp` moves it to a game position.
void input_keyboard_mouse(float f, void (*read_pointer)(int32_t *x, int32_t *y), void (*warp)(int32_t x, int32_t y));
// A heap copy of a device text, at most 255 characters and the terminator
// whatever the source holds (NULL gives "").
char *input_copy_text(const char *s, size_t max = 255);  // SIZE_MAX: unbounded

// ---------------------------------------------------------------------
// Supplied by the back end
// ---------------------------------------------------------------------
// Whether entry `key` of the key-state array reads as down.
bool input_raw_down(uint32_t key);
// The raw key read besides the table entry for key code `code` (keypad
// Enter for 28, the other slash for 53, the keypad twin of the cursor
// block 71 to 83); 0 for none.
uint32_t input_key_twin(uint32_t code);
// Clears the back end's own device state before a start.
void input_backend_reset(void);

int KVZ_key(void);
int KVZ_key_enable_shortcut(void);
int KVZ_key_disable_shortcut(void);
int KVZ_systemmouse_hide(void);
int KVZ_systemmouse_show(void);
int KVZ_systemmouse_is_visible(void);
int KVZ_inputlib_get_mouseavailable(void);
int KVZ_joy_axis_exists(void);
int KVZ_joy_get_button(void);
int KVZ_joy_get_forcefeedback(void);
int KVZ_joy_get_hat(void);
int KVZ_joy_get_model(void);
int KVZ_joy_get_name(void);
int KVZ_joy_get_numaxes(void);
int KVZ_joy_get_numbuttons(void);
int KVZ_joy_get_numhats(void);
int KVZ_joy_get_position(void);
int KVZ_inputlib_get_joysconnected(void);

#endif
