// What the screen routines read from the rest of the graphics engine.
//
// Every symbol here is defined by the engine; the screen routines only
// declare them, with the engine's own types.  The unit tests and the
// benchmarks that link the screen objects alone define them in a stub
// (tests/env_stub.cpp).
#ifndef KVZ_GFX_SCREEN_ENV_H
#define KVZ_GFX_SCREEN_ENV_H

#include <cstdint>

#include "kvz_api.h"
#include "kvz_graphics.h"

// The engine's interface table, whose screen and background surfaces the
// routines compose, clear and restore.
extern __KVZDevice2D__ device2D;
// The output buffer the composition writes: the display's picture.
extern __KVZSurface2D__ *buffer;

// The dirty zones of a frame, each a box with its size, in screen pixels.
struct KVZFrameZone {
    int32_t x0, y0, x1, y1, w, h;
};
constexpr int KVZ_MAX_FRAMEZONES = 128;
extern KVZFrameZone framezones[KVZ_MAX_FRAMEZONES];
extern int32_t num_framezones;
// complete_frame: the whole screen is drawn this frame, not its zones;
// fading_run: a fade is running.
extern uint8_t complete_frame, fading_run;

// Screen colour in the pixel format of the current depth.
extern uint32_t screen_color;
// Depth tables: 8-bit palette indices to 16- and 32-bit pixels, and
// RGB565 to 32 bits.
extern uint16_t *table_color8to16;
extern uint32_t *table_color8to32;
extern uint32_t *table_color16to32;

// Virtual resolution: the game size, and the maps of output columns and
// rows to game ones with their entry counts (0 without maps).
extern int32_t virtual_resolution_w, virtual_resolution_h;
extern int32_t *virtual_buffer_w, *virtual_buffer_h;
extern int32_t virtual_buffer_w_count, virtual_buffer_h_count;

#endif
