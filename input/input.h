// Internal interface of the input module: the module state shared by the
// keyboard, mouse and joystick parts, the back-end operation pointers, and
// the few SDL state queries, held in one table so that tests can stand
// simulated devices in for the real ones.
#ifndef KVZ_INPUT_H
#define KVZ_INPUT_H

#include <cstdint>

#include <SDL/SDL.h>

#include "kvz_graphics.h"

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
// SDL state queries.  Events themselves go through the real SDL queue.
// ---------------------------------------------------------------------
struct KVZInputSdlApi {
    Uint8 (*GetMouseState)(int *x, int *y);
    SDLMod (*GetModState)(void);
    void (*WarpMouse)(Uint16 x, Uint16 y);
    int (*NumJoysticks)(void);
    SDL_Joystick *(*JoystickOpen)(int index);
    const char *(*JoystickName)(int index);
    int (*JoystickNumAxes)(SDL_Joystick *j);
    int (*JoystickNumButtons)(SDL_Joystick *j);
    int (*JoystickNumHats)(SDL_Joystick *j);
    Sint16 (*JoystickGetAxis)(SDL_Joystick *j, int axis);
    Uint8 (*JoystickGetHat)(SDL_Joystick *j, int hat);
    Uint8 (*JoystickGetButton)(SDL_Joystick *j, int button);
    void (*JoystickUpdate)(void);
    void (*JoystickClose)(SDL_Joystick *j);
};

// The table in use; starts as the real SDL.
extern KVZInputSdlApi input_sdl;
extern const KVZInputSdlApi input_sdl_real;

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
extern uint8_t *keybuffer;        // SDL's key-state array, indexed by key symbol
extern uint32_t KVZ_keys[256];    // key code -> back-end key number
#define KVZ_SDL_KEYS 323          // entries of SDL's key-state array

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
extern SDL_Joystick *pSDLJoysticks[KVZ_MAX_JOYSTICKS];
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

// SDL back end.
bool SDLMAC_Init_Input(void);
void SDLMAC_Quit_Input(void);
void SDLMAC_UpdateKeyboard(void);
void SDLMAC_UpdateMouse(void);
bool SDLMAC_UpdateJoystick(int j, int what);
void SDLMAC_UpdateJoysticks(void);
bool SDLMAC_EnumJoysticks(void);
void SDLMAC_OpenJoysticks(void);
void SDLMAC_DelDevice_Joysticks(void);
int SDLMAC_ResetDevices(void);
int SDLMAC_ConnectKeyboard(void);
void SDLMAC_UpdateKeyboardStatus(unsigned ascii, unsigned scancode, unsigned message);
int SDLMAC_DisconnectKeyboard(void);
void SDLMAC_UpdateMouseButtonsStatus(unsigned buttons);
void SDLMAC_UpdateMouseWheelStatus(int delta);
void SDLMAC_UpdateMouseMovementStatus(int x, int y);
void SDLMAC_PositionMouse(unsigned char center);
int SDLMAC_ConnectJoysticks(void);
int SDLMAC_DisconnectJoysticks(void);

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
void input_window_to_game(int32_t *x, int32_t *y);
void input_game_to_window(int32_t *x, int32_t *y);
void input_warp_game(int32_t x, int32_t y);
// Whether the key of a key code (through KVZ_keys) is down.
bool input_code_down(uint32_t code);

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
