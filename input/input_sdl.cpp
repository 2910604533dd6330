// The deviceInput table and the SDL 1.2 back end's start and stop.  The
// script layer reaches the devices only through the VID_* operation
// pointers, which the back end's start fills in.
#include <cstring>

#include "input.h"

namespace {
Uint8 real_get_mouse_state(int *x, int *y) { return SDL_GetMouseState(x, y); }
}  // namespace

const KVZInputSdlApi input_sdl_real = {
    real_get_mouse_state, SDL_GetModState,       SDL_WarpMouse,        SDL_NumJoysticks,
    SDL_JoystickOpen,     SDL_JoystickName,      SDL_JoystickNumAxes,  SDL_JoystickNumButtons,
    SDL_JoystickNumHats,  SDL_JoystickGetAxis,   SDL_JoystickGetHat,   SDL_JoystickGetButton,
    SDL_JoystickUpdate,   SDL_JoystickClose,
};
KVZInputSdlApi input_sdl = input_sdl_real;

__KVZDeviceInput__ deviceInput;

void (*VID_UpdateKeyboard)(void) = nullptr;
void (*VID_UpdateMouse)(void) = nullptr;
bool (*VID_UpdateJoystick)(int j, int what) = nullptr;
void (*VID_UpdateJoysticks)(void) = nullptr;
void (*VID_Quit_Input)(void) = nullptr;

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
    if (_shift_status_) *_shift_status_ = (int32_t)(((mod & KMOD_NUM) >> 7) + ((mod & KMOD_CAPS) >> 7));
    mouse_present = SDL_GetCursor() != nullptr;
    mouse_pos_x = (float)(mode_w_input >> 1);
    mouse_pos_y = (float)(mode_h_input >> 1);
    mouse_x = (int32_t)mouse_pos_x;
    mouse_y = (int32_t)mouse_pos_y;
    return ok;
}

bool SDLMAC_Init_Input() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) {
        kvzre->FatalError(2, "SDL load error, reinstall SDL!");
        return false;
    }
    VID_Quit_Input = SDLMAC_Quit_Input;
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
    SDLMAC_DelDevice_Joysticks();
    if (SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

int SDLMAC_ResetDevices() {
    kvzre->deviceSystem->windowManager->ResetInputState();
    if (keybuffer) memset(keybuffer, 0, KVZ_SDL_KEYS);
    return 1;
}

int SDLMAC_ConnectKeyboard() { return 0; }
int SDLMAC_DisconnectKeyboard() { return 0; }
