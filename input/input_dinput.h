// The DirectInput 8 back end of the Windows build: the keyboard and the
// joysticks through DirectInput (loaded at run time from DINPUT8.DLL), the
// mouse through the host's reports and the Windows cursor calls.  The few
// Windows calls sit in one table so that a test can stand in what the real
// system will not give (a missing library, a failed create, joysticks of
// chosen axes, hats and buttons); every entry starts as the real call.
#ifndef KVZ_INPUT_DINPUT_H
#define KVZ_INPUT_DINPUT_H

#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0800
#endif
#include <windows.h>
#include <dinput.h>

#include "input.h"

typedef HRESULT(WINAPI *KVZDirectInput8Create)(HINSTANCE instance, DWORD version, REFIID iid, void **out,
                                               IUnknown *outer);

struct KVZInputDiApi {
    HMODULE (*LoadLibrary)(const char *name);
    FARPROC (*GetProcAddress)(HMODULE lib, const char *name);
    BOOL (*FreeLibrary)(HMODULE lib);
    BOOL (*GetKeyboardState)(BYTE *state);
    int (*GetSystemMetrics)(int index);
    BOOL (*GetCursorPos)(POINT *p);
    BOOL (*SetCursorPos)(int x, int y);
    BOOL (*ScreenToClient)(HWND window, POINT *p);
    BOOL (*ClientToScreen)(HWND window, POINT *p);
    HCURSOR (*SetCursor)(HCURSOR cursor);
};

extern KVZInputDiApi kvz_di;
extern const KVZInputDiApi kvz_di_real;

// Back-end state tests look at.
extern HMODULE hDInput8;
extern IDirectInput8A *pDI;
extern IDirectInputDevice8A *pDIKeyboard;
extern IDirectInputDevice8A *pDIJoysticks[KVZ_MAX_JOYSTICKS];
extern GUID di_joystick_guids[KVZ_MAX_JOYSTICKS];
extern HWND di_window;
extern uint8_t mouse_wheel_event;

// Cooperative levels: the keyboard non-exclusive in the foreground (with the
// Windows key locked out in full screen), joysticks exclusive.
#define KVZ_DI_KEYBOARD_LEVEL (DISCL_NONEXCLUSIVE | DISCL_FOREGROUND)
#define KVZ_DI_JOYSTICK_LEVEL (DISCL_EXCLUSIVE | DISCL_FOREGROUND)

bool DI8_Init_Input(void);
void DI8_Quit_Input(void);
void DI8_SetDevice_Keyboard(void);
void DI8_SetDevice_Joysticks(void);
void DI8_DelDevice_Joysticks(void);
void DI8_UpdateKeyboard(void);
void DI8_UpdateMouse(void);
bool DI8_UpdateJoystick(int j, int what);
void DI8_UpdateJoysticks(void);
int DI8_ResetDevices(void);
int DI8_ConnectKeyboard(void);
void DI8_UpdateKeyboardStatus(unsigned ascii, unsigned lparam, unsigned message);
int DI8_DisconnectKeyboard(void);
void DI8_UpdateMouseButtonsStatus(unsigned flags);
void DI8_UpdateMouseWheelStatus(int delta);
void DI8_UpdateMouseMovementStatus(int x, int y);
void DI8_PositionMouse(unsigned char center);
int DI8_ConnectJoysticks(void);
int DI8_DisconnectJoysticks(void);
// A point-of-view value (hundredths of a degree) as a hat direction code.
int32_t DI8_HatCode(DWORD pov);

#endif
