// The palette file reader of palette_load (the seven headers, then the image
// formats' palette readers) in every depth; in 8 bits palette_load and
// palette_force themselves, which must take exactly what the reader
// gives; and the MAP signature test, plain and with keys.
#include <cstring>

#include "fuzz_env.h"
#include "graphlib/palette_file.h"

using namespace kvzfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string name = put_file("input.pal", data, size);
    uint8_t units[kPaletteBytes];
    const bool headed = read_header_palette(data, size, units);
    __KVZPalette2D__ rgb[256];
    const int error = read_palette_file(name.c_str(), rgb);
    if (error != 0 && error != 103) finding("the palette reader answered a code other than 0 and 103");
    if (headed) {
        __KVZPalette2D__ want[256];
        units_to_palette(units, want);
        if (error || memcmp(rgb, want, sizeof want) != 0) finding("a header palette read otherwise from the file");
    }

    if (mode.bpp == 8 && palette) {
        // Each input starts from the default palette, not forced.
        memcpy(palette, default_palette, kPaletteBytes);
        palette_forced = 0;
        const bool changes = !error && memcmp(rgb, default_palette, sizeof rgb) != 0;
        const int32_t loaded = call("palette_load(I)", {name});
        if (loaded != (changes ? 1 : KVZ_FAIL)) finding("palette_load disagrees with its reader");
        if (changes) {
            uint8_t adopted[kPaletteBytes];
            palette_to_units(rgb, adopted);
            if (memcmp(palette, rgb, sizeof rgb) != 0) finding("palette_load adopted another palette");
            if ((uint32_t)palette_crc != palette_checksum(adopted)) finding("palette_crc is not the adopted palette's");
            memcpy(palette, default_palette, kPaletteBytes);
        }
        if (call("palette_force(S)", {name}) != (changes ? 1 : KVZ_FAIL)) finding("palette_force disagrees with its reader");
        if (palette_forced != (changes ? 1 : 0)) finding("palette_force left forcing wrong");
        call("palette_force(S)", {kvz::Arg::word(0)});
        if (palette_forced) finding("palette_force(0) left forcing on");
    }

    for (const char *key : {(const char *)nullptr, "", "k"}) KVZ_CheckMAPHeader(name.c_str(), key);
    expect_clean("after the palette reader");
    return 0;
}
