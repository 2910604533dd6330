// Font-list facts for the FNT fuzz target (fuzz_fnt_view.cpp).
#ifndef KVZ_FUZZ_FNT_VIEW_H
#define KVZ_FUZZ_FNT_VIEW_H

#include <cstdint>

namespace kvzfuzz {

struct FontGlyph {
    int width = 0, height = 0, yoffset = 0, line_height = 0;
    int bytes_per_pixel = 0, pitch = 0;
    const uint8_t *pixels = nullptr;  // NULL: no picture
};

int fonts_loaded();
bool font_used(int font);
// The glyph `code` of a font (0: the system font).
FontGlyph font_glyph(int font, int code);

}  // namespace kvzfuzz

#endif
