// The SDL 1.2 back end of the input module: its state queries, held in one
// table so that tests can stand simulated devices in for the real ones, and
// its operations.  Events themselves go through the real SDL queue.
#ifndef KVZ_INPUT_SDL_H
#define KVZ_INPUT_SDL_H

#include <SDL/SDL.h>

#include "input.h"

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

#define KVZ_SDL_KEYS 323  // entries of SDL's key-state array

extern SDL_Joystick *pSDLJoysticks[KVZ_MAX_JOYSTICKS];

void input_warp_game(int32_t x, int32_t y);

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

#endif
