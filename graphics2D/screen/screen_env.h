// What the screen routines read from the rest of the graphics engine: the
// screen and ground surfaces (device2D), the output buffer, the dirty zones
// and the flags complete_frame and fading_run, the colour tables, the
// screen colour and the virtual-resolution maps with their entry counts.
// All of it is declared by the engine; the unit tests define it in a stub.
#ifndef KVZ_GFX_SCREEN_ENV_H
#define KVZ_GFX_SCREEN_ENV_H

#include "engine.h"

#endif
