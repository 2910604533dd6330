// The few SDL 1.2 calls of the video back end, behind one table so that
// tests can stand a scripted display in for the real one.
#ifndef KVZ_GFX_SDL_API_H
#define KVZ_GFX_SDL_API_H

#include <SDL/SDL.h>

#include "video_backend.h"

struct KVZSdlApi {
    Uint32 (*WasInit)(Uint32 flags);
    int (*InitSubSystem)(Uint32 flags);
    void (*QuitSubSystem)(Uint32 flags);
    SDL_Rect **(*ListModes)(SDL_PixelFormat *format, Uint32 flags);
    SDL_Surface *(*SetVideoMode)(int width, int height, int bpp, Uint32 flags);
    int (*SetPalette)(SDL_Surface *s, int flags, SDL_Color *colors, int first, int n);
    int (*SetColors)(SDL_Surface *s, SDL_Color *colors, int first, int n);
    int (*LockSurface)(SDL_Surface *s);
    void (*UnlockSurface)(SDL_Surface *s);
    int (*Flip)(SDL_Surface *s);
    void (*UpdateRect)(SDL_Surface *s, Sint32 x, Sint32 y, Uint32 w, Uint32 h);
    int (*ShowCursor)(int toggle);
    int (*FillRect)(SDL_Surface *s, SDL_Rect *r, Uint32 color);
    // SDL_APPACTIVE is clear while the window is minimised
    Uint8 (*GetAppState)();
};

// The table in use; starts as the real SDL.
extern KVZSdlApi kvz_sdl;
// The real SDL's table, to restore after a test.
extern const KVZSdlApi kvz_sdl_real;

// The back end's state.
struct KVZSdlVideo {
    SDL_Surface *pSDLScreen;  // the surface of the last successful mode call
    // Size and full-screen flag of the surface the last full-screen set
    // made (sdl_fullscreen also after a windowed set).
    int32_t sdl_w, sdl_h;
    uint8_t sdl_fullscreen;
    uint8_t ready;             // 0 while a mode set runs: no frame is drawn
    bool screen_locked;        // the surface is locked for composing
    SDL_Color palentry[256];   // the colours handed to SDL
    int SDLRes;                // SDL's answer to the last palette
    void *hWndProg;            // the host's program window
    // The output the last successful mode call opened.
    KVZVideoOutput output;
};
extern KVZSdlVideo sdl_video;

int SDLX11_Init();
int SDLX11_GetModes();
int SDLX11_SetWindowedMode(KVZVideoOutput *out);
int SDLX11_SetFullScreenMode(KVZVideoOutput *out);
int SDLX11_SetMode();
void SDLX11_DrawFrame_FullScreen();
void SDLX11_DrawFrame_Windowed();
int SDLX11_RestoreMode();
void SDLX11_Quit();
void SDLX11_Error(const char *step);

#endif
