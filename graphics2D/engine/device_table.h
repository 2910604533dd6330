// The device2D table itself (defined in device2d.cpp): the screen, the
// ground and the per-depth routines that the engine's owners and the other
// modules read.  device2d.h holds what fills it.
#ifndef KVZ_GFX_DEVICE_TABLE_H
#define KVZ_GFX_DEVICE_TABLE_H

#include "kvz_graphics.h"

extern __KVZDevice2D__ device2D;

#endif
