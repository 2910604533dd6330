// Palette script functions: load (through the graphic libraries' palette
// file reader), save, force, rotate, edit and search the 8-bit palette.
// Everything works only while an 8-bit mode is set.
#include <cstdlib>
#include <cstring>

#include "fading.h"
#include "fn_common.h"
#include "graphlib/graphlib.h"
#include "graphlib/palette_file.h"
#include "kvz_module.h"
#include "module_host.h"
#include "palette.h"
#include "script_result.h"
#include "videomodes.h"

using namespace kvzfn;


namespace {

// Works on the one live palette array shared by the whole engine, and refuses when the mode is not
// 8-bit or that array is null. An edit changes entries in place, then calls palette_changed and
// refresh_screen_color_rgb so that state derived from the colours follows. Forcing is built on
// loading: it clears palette_forced, runs the load, and sets the flag again only if the load
// answered 1.
void pop_and_drop() { kvz::pop<int32_t>(kvzre); }

}  // namespace

int KVZ_palette_load(void) {
    if (mode.bpp != 8 || !palette) {
        pop_and_drop();
        return fail();
    }
    const kvz::TextArg name_arg = kvz::pop_text(kvzre);
    const char *name = name_arg.c_str();
    // A forced palette blocks ordinary loads; KVZ_palette_force clears the flag first so that its
    // own call gets past this test.
    if (palette_forced) {
        report_text(183, "PALETTE_LOAD", 1, name);
        return fail();
    }
    // Read into a local buffer, so a failed read leaves the live palette untouched.
    __KVZPalette2D__ rgb[256];
    if (int code = read_palette_file(name, rgb)) {
        report_text(code, "PALETTE_LOAD", 1, name);
        return fail();
    }
    // An identical palette counts as a refusal: palette_loaded stays as it was, and a force that
    // led here does not set palette_forced.
    if (memcmp(rgb, palette, sizeof rgb) == 0) return fail();
    // Everything up to fade_on must run through; an early return added in between would leave the
    // fade off.
    fade_off();
    memcpy(palette, rgb, sizeof rgb);
    {
        // The graphic libraries compare whole palettes, in 6-bit units,
        // to decide whether a loaded 8-bit graph needs remapping; the
        // checksum palette_crc is taken over the same units.
        uint8_t units[kPaletteBytes];
        palette_to_units(rgb, units);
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
    __KVZDeviceSystem__ *s = deviceSystem_graphics2D;
    if (!s || (s->FileCheckName && s->FileCheckName(name, "PAL") == -1)) return fail();
    __KVZFile__ *f = s->FileOpen ? s->FileOpen(name, KVZ_FILE_WRITE, 1, nullptr) : nullptr;
    if (!f) {
        report_text(123, "PALETTE_SAVE", 1, name);
        return fail();
    }
    uint8_t out[kPalFileBytes];
    fill_pal_file(palette, out);
    s->FileWrite(out, 1, 8, 0, f);
    s->FileWrite(out + 8, 1, (int)kPaletteBytes, 0, f);
    s->FileWrite(out + 8 + kPaletteBytes, 1, (int)kColourRangesBytes, 0, f);
    s->FileClose(f);
    return push(1);
}

int KVZ_palette_force(void) {
    // Peeked, not popped, because KVZ_palette_load pops the same argument as its file name.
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
    // The start wraps into the table: -3 gives 3 and 300 gives 44.
    const int first = abs(a[0]) & 255;
    // Only the size of count matters, since the direction comes from the step; 64 bits let the
    // lowest int be negated.
    int64_t count = a[1] < 0 ? -(int64_t)a[1] : a[1];
    // The range stops at the last entry: first 250 with count 10 rotates 6 entries.
    if (first + count > 256) count = 256 - first;
    // Nothing to rotate with fewer than two entries.
    if (count < 2) return fail();
    // The remainder keeps the step's sign: -count+1 .. count-1.
    const int n = (int)count;
    const int step = a[2] % n;
    if (step == 0) return fail();
    // Adding n keeps the index from going negative: with n 10 and step -3, entry 0 moves to 7. The
    // scratch copy keeps sources from being overwritten before they are read.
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
    int32_t first, count;
    int32_t *values;
    kvz::pop_args(kvzre, first, count, values);
    if (mode.bpp != 8 || !palette) return push(0);
    if (first < 0 || first > 255 || count < 1 || count > 256 || !values) return fail();
    // A run past the end is cut, not refused: first 250 with count 10 sets 6 entries and reads 18
    // values.
    for (int i = 0; i < count && first + i <= 255; i++) {
        __KVZPalette2D__ &e = palette[first + i];
        // Script components are in 6-bit units, so 63 is stored as 252; the byte cast wraps larger
        // values, and 64 becomes 0.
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
    // screen_color is a palette index only if it was set at 8 bits; otherwise its cached
    // components must stay as they are.
    if (mode.bpp != 8 || !palette || screen_color_bpp != 8) return;
    const __KVZPalette2D__ &e = palette[screen_color & 255];
    screen_color_rgb[0] = e.r;
    screen_color_rgb[1] = e.g;
    screen_color_rgb[2] = e.b;
}
