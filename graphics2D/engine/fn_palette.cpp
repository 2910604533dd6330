// Palette script functions and PAL files: load (from PAL, FPG, FNT, MAP
// headers or the image readers), save, force, rotate, edit and search the
// 8-bit palette.  Everything works only while an 8-bit mode is set.
#include <cstdlib>
#include <cstring>

#include "fn_common.h"
#include "graphlib/images.h"
#include "kvz_module.h"

using namespace kvzfn;


namespace {

constexpr int kPalFileSize = 1352;
constexpr int kRangeBlockSize = 576;

struct PaletteHeader {
    char magic[8];  // seven bytes compared
    int offset;
};
const PaletteHeader kPaletteHeaders[] = {
    {"pal\x1A\x0D\x0A\x00", 8},   {"fpg\x1A\x0D\x0A\x00", 8}, {"fpg\x1A\x0D\x08\x00", 8},
    {"fnt\x1A\x0D\x0A\x00", 8},   {"fnt\x1A\x0D\x08\x00", 8}, {"map\x1A\x0D\x0A\x00", 48},
    {"map\x1A\x0D\x08\x00", 272},
};

// crc = (((crc + r) * 2 + g) * 2 + b) * 2 over the 256 entries, 32 bits.
int32_t palette_checksum(const uint8_t *rgb) {
    uint32_t crc = 0;
    for (int i = 0; i < 768; i += 3) crc = (((crc + rgb[i]) * 2 + rgb[i + 1]) * 2 + rgb[i + 2]) * 2;
    return (int32_t)crc;
}

__KVZDeviceSystem__ *sys() { return deviceSystem_graphics2D; }

// Reads the palette a file carries into out (8-bit components); 0 on
// success, else the error code to report.
int read_palette_file(const char *name, uint8_t out[768], int32_t *crc) {
    __KVZDeviceSystem__ *s = sys();
    __KVZFile__ *f = s && s->FileOpen ? s->FileOpen(name, KVZ_FILE_READ, 1, nullptr) : nullptr;
    if (!f) return 102;
    // Bytes a short file does not reach read as 0.
    uint8_t buf[kPalFileSize];
    memset(buf, 0, sizeof buf);
    s->FileRead(buf, 1, kPalFileSize, 0, f);
    s->FileClose(f);
    for (const PaletteHeader &h : kPaletteHeaders) {
        if (memcmp(buf, h.magic, 7) != 0) continue;
        for (int i = 0; i < 768; i++) out[i] = (uint8_t)(buf[h.offset + i] * 4);
        *crc = palette_checksum(buf + h.offset);
        return 0;
    }
    const ImageFormat *format = probe_image_format(name);
    if (!format) return 103;
    if (!format->load_palette(name)) return 103;
    memcpy(out, image_palette, 768);
    *crc = palette_checksum(out);
    return 0;
}

void pop_and_drop() { kvzre->PopInt(); }

}  // namespace

int KVZ_palette_load(void) {
    if (mode.bpp != 8 || !palette) {
        pop_and_drop();
        return fail();
    }
    const kvz::TextArg name_arg = kvz::pop_text(kvzre);
    const char *name = name_arg.c_str();
    if (palette_forced) {
        report_text(183, "PALETTE_LOAD", 1, name);
        return fail();
    }
    uint8_t rgb[768];
    int32_t crc = 0;
    if (int code = read_palette_file(name, rgb, &crc)) {
        report_text(code, "PALETTE_LOAD", 1, name);
        return fail();
    }
    if (memcmp(rgb, palette, 768) == 0) return fail();
    fade_off();
    memcpy(palette, rgb, 768);
    palette_crc = crc;
    {
        // The graphic libraries compare whole palettes, in 6-bit units,
        // to decide whether a loaded 8-bit graph needs remapping.
        uint8_t units[768];
        for (int i = 0; i < 768; i++) units[i] = rgb[i] >> 2;
        remember_loaded_palette(units);
    }
    palette_loaded = 1;
    palette_changed(SystemFont::recolour);
    refresh_screen_color_rgb();
    fade_on();
    return push(1);
}

int KVZ_palette_save(void) {
    const kvz::TextArg name_arg = kvz::pop_text(kvzre);
    const char *name = name_arg.c_str();
    if (mode.bpp != 8 || !palette) return fail();
    __KVZDeviceSystem__ *s = sys();
    if (!s || (s->FileCheckName && s->FileCheckName(name, "PAL") == -1)) return fail();
    __KVZFile__ *f = s->FileOpen ? s->FileOpen(name, KVZ_FILE_WRITE, 1, nullptr) : nullptr;
    if (!f) {
        report_text(123, "PALETTE_SAVE", 1, name);
        return fail();
    }
    uint8_t out[kPalFileSize];
    memcpy(out, "pal\x1A\x0D\x0A\x00\x00", 8);
    const uint8_t *p = (const uint8_t *)palette;
    for (int i = 0; i < 768; i++) out[8 + i] = (uint8_t)(p[i] >> 2);
    uint8_t *range = out + 8 + 768;
    for (int k = 0; k < 16; k++) {
        uint8_t *r = range + k * 36;
        r[0] = 16;
        r[1] = r[2] = r[3] = 0;
        memset(r + 4, 16 * k, 32);
    }
    static_assert(8 + 768 + kRangeBlockSize == kPalFileSize, "PAL layout");
    s->FileWrite(out, 1, 8, 0, f);
    s->FileWrite(out + 8, 1, 768, 0, f);
    s->FileWrite(range, 1, kRangeBlockSize, 0, f);
    s->FileClose(f);
    return push(1);
}

int KVZ_palette_force(void) {
    const int word = kvzre->PeekArg();
    if (mode.bpp != 8 || !palette) {
        pop_and_drop();
        return fail();
    }
    palette_forced = 0;
    if (word == 0) {
        // Only looked at, never popped: the host drops it.
        kvzre->DiscardArgs(2);
        return push(1);
    }
    KVZ_palette_load();
    if (kvzre->PeekResult() == 1) palette_forced = 1;
    return kvzre->PeekResult();
}

int KVZ_palette_roll(void) {
    int32_t a[3];
    kvz::pop_ints(kvzre, a, 3);
    if (mode.bpp != 8 || !palette || !tmppalette) return push(0);
    const int first = abs(a[0]) & 255;
    int64_t count = a[1] < 0 ? -(int64_t)a[1] : a[1];
    if (first + count > 256) count = 256 - first;
    // Nothing to rotate with fewer than two entries.
    if (count < 2) return fail();
    // The remainder keeps the step's sign: -count+1 .. count-1.
    const int n = (int)count;
    const int step = a[2] % n;
    if (step == 0) return fail();
    for (int j = 0; j < n; j++) tmppalette[first + (j + step + n) % n] = palette[first + j];
    memcpy(palette + first, tmppalette + first, (size_t)n * sizeof(__KVZPalette2D__));
    palette_changed(SystemFont::keep);
    refresh_screen_color_rgb();
    return push(1);
}

int KVZ_palette_set_color(void) {
    int32_t a[4];
    kvz::pop_ints(kvzre, a, 4);
    if (mode.bpp != 8 || !palette) return push(0);
    set_color((uint32_t)a[0], a[1], a[2], a[3]);
    if ((uint32_t)a[0] == screen_color) refresh_screen_color_rgb();
    return push(1);
}

int KVZ_palette_set_colors(void) {
    const int32_t *values = kvzre->PopIntPtr();
    const int count = kvzre->PopInt();
    const int first = kvzre->PopInt();
    if (mode.bpp != 8 || !palette) return push(0);
    if (first < 0 || first > 255 || count < 1 || count > 256 || !values) return fail();
    for (int i = 0; i < count && first + i <= 255; i++) {
        __KVZPalette2D__ &e = palette[first + i];
        e.r = (uint8_t)(abs(values[i * 3]) * 4);
        e.g = (uint8_t)(abs(values[i * 3 + 1]) * 4);
        e.b = (uint8_t)(abs(values[i * 3 + 2]) * 4);
    }
    refresh_screen_color_rgb();
    palette_changed(SystemFont::recolour);
    return push(1);
}

int KVZ_palette_find_color(void) {
    int32_t a[3];
    kvz::pop_ints(kvzre, a, 3);
    if (mode.bpp != 8 || !palette) return fail();
    return push(find_color(a[0], a[1], a[2]));
}

void kvzfn::refresh_screen_color_rgb() {
    if (mode.bpp != 8 || !palette || screen_color_bpp != 8) return;
    const __KVZPalette2D__ &e = palette[screen_color & 255];
    screen_color_rgb[0] = e.r;
    screen_color_rgb[1] = e.g;
    screen_color_rgb[2] = e.b;
}
