// Shared between the JPEG reader and its colour conversion.
#ifndef KVZ_GFX_IMG_JPEG_H
#define KVZ_GFX_IMG_JPEG_H

#include "images.h"

// Turns `count` four-component pixels, as the decompressor delivered them
// (C, M, Y, K inverted), into B, G, R, 0 in place: through the embedded
// CMYK profile when one reassembles and Little CMS can use it, else by
// the formula channel x K / 255.
void jpeg_convert_cmyk(jpeg_decompress_struct *cinfo, uint8_t *px, uint32_t count);

#endif
