// The host the graphics module runs under: its runtime table and its
// system device (kept from the init hook on), and the module's fatal
// report.
#ifndef KVZ_GFX_MODULE_HOST_H
#define KVZ_GFX_MODULE_HOST_H

#include "kvz_api.h"

extern __KVZRuntime__ *kvzre;
extern __KVZDeviceSystem__ *deviceSystem_graphics2D;

// Formats into a bounded buffer and reports FatalError(2, text).
void gfx_fatal(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

#endif
