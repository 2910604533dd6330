// The few font-list facts the FNT fuzz target checks, kept apart because
// the text module's header and the graphics module's do not mix.
#include "fuzz_fnt_view.h"

#include "text2d.h"

namespace kvzfuzz {

int fonts_loaded() { return fnts_loaded; }

bool font_used(int font) { return font >= 0 && font < max_fnt && fnt && fnt[font].used; }

FontGlyph font_glyph(int font, int code) {
    FontGlyph g;
    if (!font_used(font) && font != 0) return g;
    const __KVZFnt2D__ &f = fnt[font];
    g.line_height = f.height;
    g.yoffset = f.glyphs[code].yoffset;
    if (const __KVZSurface2D__ *s = f.surfaces[code]) {
        g.width = s->width;
        g.height = s->height;
        g.bytes_per_pixel = s->bpp / 8;
        g.pitch = s->pitch;
        g.pixels = (const uint8_t *)s->data;
    }
    return g;
}

}  // namespace kvzfuzz
