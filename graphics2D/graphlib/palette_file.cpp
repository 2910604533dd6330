// Palettes in files: the seven headers that carry one, the PAL file's
// layout, the colour ranges, and the reader of palette_load.
#include "palette_file.h"

#include <cstring>

#include "graphlib.h"
#include "images.h"

namespace {

// The magic stops at seven bytes, so the eighth header byte is not compared and files that differ
// only there still match.
struct PaletteHeader {
    uint8_t magic[7];
    size_t offset;  // of the palette
};

// The MAP offsets follow its 8-byte header, two 16-bit sizes, a 32-bit
// code and a description of 32 or 256 bytes.
const PaletteHeader kPaletteHeaders[] = {
    {{'p', 'a', 'l', 0x1A, 0x0D, 0x0A, 0x00}, 8},  {{'f', 'p', 'g', 0x1A, 0x0D, 0x0A, 0x00}, 8},
    {{'f', 'p', 'g', 0x1A, 0x0D, 0x08, 0x00}, 8},  {{'f', 'n', 't', 0x1A, 0x0D, 0x0A, 0x00}, 8},
    {{'f', 'n', 't', 0x1A, 0x0D, 0x08, 0x00}, 8},  {{'m', 'a', 'p', 0x1A, 0x0D, 0x0A, 0x00}, 48},
    {{'m', 'a', 'p', 0x1A, 0x0D, 0x08, 0x00}, 272},
};

// The bytes a palette file reader looks at: the longest header palette
// ends at 272 + 768, within a PAL file's length.
static_assert(272 + kPaletteBytes <= kPalFileBytes, "a header palette lies within the bytes read");

}  // namespace

uint32_t palette_checksum(const uint8_t *units768) {
    uint32_t crc = 0;
    for (int i = 0; i < 256; i++) {
        const uint8_t *e = units768 + 3 * i;
        // Each entry multiplies the running sum by 8, so entry order matters: from 0, the entry
        // (1, 2, 3) gives 4, then 11, then 22.
        crc = (((crc + e[0]) * 2 + e[1]) * 2 + e[2]) * 2;
    }
    return crc;
}

void palette_to_units(const __KVZPalette2D__ *p, uint8_t *units768) {
    for (int i = 0; i < 256; i++) {
        // The shift drops the two low bits: 255 becomes 63, which units_to_palette turns back into
        // 252, so a round trip is not exact.
        units768[3 * i] = p[i].r >> 2;
        units768[3 * i + 1] = p[i].g >> 2;
        units768[3 * i + 2] = p[i].b >> 2;
    }
}

void units_to_palette(const uint8_t *units768, __KVZPalette2D__ *p) {
    for (int i = 0; i < 256; i++)
        p[i] = {(uint8_t)(units768[3 * i] * 4), (uint8_t)(units768[3 * i + 1] * 4), (uint8_t)(units768[3 * i + 2] * 4)};
}

bool read_header_palette(const uint8_t *bytes, size_t n, uint8_t *units768) {
    uint8_t magic[7] = {};
    // The zeroed buffer stands in for bytes past n, and since every magic ends in 0, a six-byte
    // input can still match.
    if (n) memcpy(magic, bytes, n < sizeof magic ? n : sizeof magic);
    for (const PaletteHeader &h : kPaletteHeaders) {
        if (memcmp(magic, h.magic, sizeof magic) != 0) continue;
        // Tested before subtracting because size_t would wrap. With offset 48 and n = 100, 52
        // bytes are copied and the other 716 cleared.
        const size_t have = n > h.offset ? n - h.offset : 0;
        const size_t take = have < kPaletteBytes ? have : kPaletteBytes;
        if (take) memcpy(units768, bytes + h.offset, take);
        memset(units768 + take, 0, kPaletteBytes - take);
        return true;
    }
    return false;
}

int read_palette_file(const char *name, __KVZPalette2D__ *rgb) {
    __KVZDeviceSystem__ *s = deviceSystem_graphics2D;
    __KVZFile__ *f = s && s->FileOpen ? s->FileOpen(name, KVZ_FILE_READ, 1, nullptr) : nullptr;
    if (!f) return 102;
    uint8_t head[kPalFileBytes];
    const int got = s->FileRead(head, 1, (int)sizeof head, 0, f);
    // Closed before the bytes are judged, so none of the returns below leaves the file open.
    s->FileClose(f);
    uint8_t units[kPaletteBytes];
    // A failed read with a negative count is treated as an empty file, which matches no header and
    // goes on to the image formats.
    if (read_header_palette(head, got > 0 ? (size_t)got : 0, units)) {
        units_to_palette(units, rgb);
        return 0;
    }
    const ImageFormat *format = probe_image_format(name);
    // Returning here leaves rgb untouched, as the 102 return does.
    if (!format || !format->load_palette(name)) return 103;
    memcpy(rgb, image_palette, kPaletteBytes);
    return 0;
}

void fill_colour_ranges(uint8_t *ranges576) {
    for (int k = 0; k < 16; k++) {
        uint8_t *r = ranges576 + 36 * k;
        r[0] = 16;
        r[1] = r[2] = r[3] = 0;
        // The largest value is 16 * 15 = 240, which fits a byte; 4 + 32 bytes complete the 36-byte
        // record.
        memset(r + 4, 16 * k, 32);
    }
}

void fill_pal_file(const __KVZPalette2D__ *p, uint8_t *file1352) {
    // The first seven bytes are the magic that read_header_palette looks for, with its palette
    // offset of 8.
    memcpy(file1352, "pal\x1A\x0D\x0A\x00\x00", 8);
    palette_to_units(p, file1352 + 8);
    fill_colour_ranges(file1352 + 8 + kPaletteBytes);
}

bool read_palette_block(KVZInStream &in, uint8_t *units768) {
    uint8_t ranges[kColourRangesBytes];
    // The ranges must be consumed to leave the stream after the block. If only they fall short,
    // units768 is already filled despite the false result.
    return in.read(units768, kPaletteBytes) && in.read(ranges, sizeof ranges);
}

void write_palette_block(KVZOutStream &out) {
    // Zeroed so that the block keeps its 1,344 bytes when no palette is set.
    uint8_t units[kPaletteBytes] = {};
    if (palette) palette_to_units(palette, units);
    out.write(units, sizeof units);
    uint8_t ranges[kColourRangesBytes];
    fill_colour_ranges(ranges);
    out.write(ranges, sizeof ranges);
}
