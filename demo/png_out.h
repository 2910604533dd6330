// Writes a surface of the graphics module to a PNG file.
#ifndef KVZ_DEMO_PNG_OUT_H
#define KVZ_DEMO_PNG_OUT_H

#include <string>

#include "kvz_graphics.h"

// Writes s as an 8-bit RGB PNG; 8-bit surfaces go through palette (768
// bytes of r, g, b), 16-bit ones are RGB565, 32-bit ones ARGB.  Returns
// false when the file cannot be written.
bool write_png(const std::string &path, const __KVZSurface2D__ *s, const __KVZPalette2D__ *palette);

#endif
