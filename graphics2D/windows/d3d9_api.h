// The Windows and Direct3D 9 calls of the video back end, behind one table
// so that a test can make one of them fail where the real library will
// not (a missing library, a lost device, a refused reset); every entry
// starts as the real call.
#ifndef KVZ_GFX_D3D9_API_H
#define KVZ_GFX_D3D9_API_H

#include <windows.h>
#include <d3d9.h>

#include <cstdint>

#include "video_backend.h"

struct KVZD3D9Api {
    HMODULE (*LoadLibrary)(const char *name);
    BOOL (*FreeLibrary)(HMODULE lib);
    // Direct3DCreate9 of the loaded library
    IDirect3D9 *(*Create)(HMODULE lib, UINT sdk_version);
    BOOL (*EnumDisplaySettings)(DWORD mode_number, DEVMODEA *mode);
    BOOL (*IsIconic)(HWND window);
    HRESULT (*CreateDevice)(IDirect3D9 *d3d, HWND window, D3DPRESENT_PARAMETERS *pp, IDirect3DDevice9 **device);
    HRESULT (*TestCooperativeLevel)(IDirect3DDevice9 *device);
    HRESULT (*Reset)(IDirect3DDevice9 *device, D3DPRESENT_PARAMETERS *pp);
    HRESULT (*Present)(IDirect3DDevice9 *device);
    HRESULT (*GetBackBuffer)(IDirect3DDevice9 *device, IDirect3DSurface9 **surface);
    HRESULT (*ColorFill)(IDirect3DDevice9 *device, IDirect3DSurface9 *surface, D3DCOLOR color);
    HRESULT (*GetDesc)(IDirect3DSurface9 *surface, D3DSURFACE_DESC *desc);
    HRESULT (*LockRect)(IDirect3DSurface9 *surface, D3DLOCKED_RECT *locked, const RECT *rect, DWORD flags);
    HRESULT (*UnlockRect)(IDirect3DSurface9 *surface);
};

// The table in use; starts as the real calls.
extern KVZD3D9Api kvz_d3d;
// The real calls, to restore after a test.
extern const KVZD3D9Api kvz_d3d_real;

// The back end's state.
struct KVZD3D9Video {
    HMODULE hD3DLibrary;               // kept from start-up to shut-down
    IDirect3D9 *pD3D;
    IDirect3DDevice9 *pD3DDevice;      // NULL until the first mode set
    IDirect3DSurface9 *pD3DBackBuffer; // NULL while given up
    // Kept between calls: every reset after a lost device or a change of
    // vsync reuses them.
    D3DPRESENT_PARAMETERS d3dpp;
    RECT d3d_lockrect;                 // the area of the last lock
    D3DLOCKED_RECT d3d_lockedrect;
    uint8_t d3d_ready;                 // 0 while a mode set runs: no frame is drawn
    uint8_t d3d_device_lost;           // the next frame first brings the device back
    // The full-screen flag and back-buffer size the device was last made
    // or reset with, and the vsync its presentation interval follows.
    uint8_t d3d_fullscreen;
    int32_t d3d_w, d3d_h, d3d_vsync;
    HWND hWndProg;                     // the host's program window
    KVZVideoOutput output;             // the output the last successful mode call opened
};
extern KVZD3D9Video d3d9_video;

// The report file of a critical failure, in the working directory.
#define KVZ_D3D9_ERROR_LOG "KVZ_mod_graphics2DSW_Direct3D9_ErrorLog.txt"
// The message of the last report.
extern char d3d_error_message[1024];

int D3D9_Init();
int D3D9_GetModes();
int D3D9_SetWindowedMode(KVZVideoOutput *out);
int D3D9_SetFullScreenMode(KVZVideoOutput *out);
int D3D9_SetMode();
int D3D9_RestoreMode();
void D3D9_DrawFrame_Windowed();
void D3D9_DrawFrame_FullScreen();
void D3D9_Quit();
// Reports a critical failure: message box, report file, ExitProgram(result).
void D3D9_Error(const char *step, HRESULT result);

#endif
