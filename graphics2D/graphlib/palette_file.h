// Palettes in files: the PAL format, and the palette the PAL, FPG, FNT and
// MAP files of this system carry after their header, 256 entries of red,
// green and blue in 6-bit units (0 to 63, as stored), followed in most of
// them by a block of 16 colour ranges.  palette_load and
// palette_save, the MAP and FPG readers and writers, and the palette fuzz
// target all read and write palettes through these functions.
#ifndef KVZ_GFX_PALETTE_FILE_H
#define KVZ_GFX_PALETTE_FILE_H

#include <cstddef>
#include <cstdint>

#include "kvz_graphics.h"

struct KVZInStream;
struct KVZOutStream;

constexpr size_t kPaletteBytes = 768;       // 256 entries of red, green, blue
constexpr size_t kColourRangesBytes = 576;  // 16 records of 36 bytes
// A PAL file: the 8-byte header, the palette, the colour ranges.
constexpr size_t kPalFileBytes = 8 + kPaletteBytes + kColourRangesBytes;

// crc = (((crc + r) * 2 + g) * 2 + b) * 2 over the 256 entries of a palette
// in 6-bit units, modulo 2^32.
uint32_t palette_checksum(const uint8_t *units768);
// 8-bit components as 6-bit units (each divided by 4) ...
void palette_to_units(const __KVZPalette2D__ *p, uint8_t *units768);
// ... and 6-bit units as 8-bit components: each unit times 4, kept to 8
// bits (a unit of 64 or more wraps).
void units_to_palette(const uint8_t *units768, __KVZPalette2D__ *p);

// The palette that the first n bytes of a file carry after one of the
// seven headers (the first seven bytes of a PAL file, of an FPG or FNT
// file in either form, of an 8-bit MAP file in either form), in 6-bit
// units as stored.  Bytes past n read as 0.  False when no header matches.
bool read_header_palette(const uint8_t *bytes, size_t n, uint8_t *units768);

// The palette of file `name` as palette_load takes it (8-bit components):
// the first 1,352 bytes read through the host's file layer, as they are
// stored, and their header palette; any other file offered to the image
// formats' palette readers in the probe order (BMP, JPEG, PCX, PNG, TGA),
// whose palette is the staging record's image_palette after the reader.
// 0 with the palette in rgb; 102 when the file does not open; 103 when no
// header matches and no image reader takes the file.
int read_palette_file(const char *name, __KVZPalette2D__ *rgb);

// The colour-range block the writers put after a palette: record k (0 to
// 15) the byte 16, three bytes 0 and 32 bytes of 16 x k.
void fill_colour_ranges(uint8_t *ranges576);
// The whole PAL file of palette p: header (version 0), p in 6-bit units,
// the colour ranges.
void fill_pal_file(const __KVZPalette2D__ *p, uint8_t *file1352);

// The palette block of an 8-bit MAP or FPG file, read from the stream:
// the palette (6-bit units, as stored) and the colour ranges after it,
// which are passed over.  False when the stream ends before both.
bool read_palette_block(KVZInStream &in, uint8_t *units768);
// Writes the system palette in 6-bit units (zeros when there is none) and
// the colour ranges.
void write_palette_block(KVZOutStream &out);

#endif
