// The few SDL 1.2 calls of the video back end, behind one table so that
// tests can stand a scripted display in for the real one.
#ifndef KVZ_GFX_SDL_API_H
#define KVZ_GFX_SDL_API_H

#include <SDL/SDL.h>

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

// Back-end state tests look at.
extern SDL_Surface *pSDLScreen;
extern int32_t sdl_w, sdl_h;
extern uint8_t sdl_fullscreen;
extern SDL_Color palentry[256];
extern int SDLRes;

int SDLX11_Init();
int SDLX11_GetModes();
int SDLX11_SetWindowedMode();
int SDLX11_SetFullScreenMode();
int SDLX11_SetMode();
void SDLX11_DrawFrame_FullScreen();
void SDLX11_DrawFrame_Windowed();
int SDLX11_RestoreMode();
void SDLX11_Quit();
void SDLX11_Error(const char *step);

#endif
