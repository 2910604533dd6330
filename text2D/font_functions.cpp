// Script functions on fonts: unloading, cloning, recolouring, palette
// conversion, memory use and measurements.
#include <cstring>
#include <memory>

#include "text2d.h"

namespace {

// Reports error 116 against argument 1 itself, so callers only return KVZ_FAIL.
bool font_ok(int font, const char *name) {
    if (!fnt_valid(font)) {
        kvz::report(116, name, 1, font);
        return false;
    }
    return true;
}

int fnt_unload() {
    const int32_t font = kvz::pop<int32_t>(kvzre);
    // Only the range is checked: an unused slot inside the list is no error and gives 0.
    if (font < 0 || font >= max_fnt) return report(116, "FNT_UNLOAD", 1, font);
    // Font 0 stands for every font except slot 0, which is never unloaded here. With max_fnt at 8
    // it covers slots 1 to 7, while font 3 covers slot 3 alone.
    int first = font == 0 ? 1 : font, last = font == 0 ? max_fnt - 1 : font;
    int n = 0;
    for (int k = first; k <= last; k++) {
        __KVZFnt2D__ &f = fnt[k];
        if (!f.used) continue;
        // Texts using the font go before its glyphs are freed, so none is left naming an empty
        // slot.
        for (int t = 0; t < max_text && texts_written; t++)
            if (text[t].used && text[t].font == k) text_delete_slot(t);
        fnt_free_glyphs(f);
        f.memoryusage = 0;
        f.used = 0;
        fnts_loaded--;
        n++;
    }
    return n;
}

// A clone being built: its surfaces go unless it is entered in the list.
struct CloneBuild {
    __KVZFnt2D__ f{};
    ~CloneBuild() { fnt_free_glyphs(f); }
};

int fnt_clone() {
    const char *NAME = "FNT_CLONE";
    const int32_t font = kvz::pop<int32_t>(kvzre);
    if (!font_ok(font, NAME)) return KVZ_FAIL;
    // The slot is found before src is bound, because the search may grow the list and a reference
    // into fnt taken earlier could then dangle.
    int slot = fnt_find_free_slot();
    if (slot < 0) return report(113, NAME, 1, font);
    const __KVZFnt2D__ &src = fnt[font];
    std::unique_ptr<CloneBuild> build(new CloneBuild);
    __KVZFnt2D__ &f = build->f;
    memcpy(f.name, src.name, sizeof f.name);
    f.spacewidth = src.spacewidth;
    f.bpp = src.bpp;
    f.height = src.height;
    f.newformat = src.newformat;
    f.alpha = src.alpha;
    for (int c = 0; c < 256; c++) {
        if (__KVZSurface2D__ *s = src.surfaces[c]) {
            __KVZSurface2D__ *n = d2d()->CreateGFXSurface(s->width, s->height, s->bpp, 1);
            // On this return the build's destructor deletes the glyphs copied so far, and the slot
            // is still unused.
            if (!n) return report(100, NAME, 1, font);
            n->alphachannel = s->alphachannel;
            if (s->data && n->data) memcpy(n->data, s->data, (size_t)(s->size < n->size ? s->size : n->size));
            f.surfaces[c] = n;
        }
        f.glyphs[c] = src.glyphs[c];
    }
    f.memoryusage = src.memoryusage;
    f.used = 1;
    fnt[slot] = f;
    // The slot now owns the surfaces. Without clearing these pointers the destructor would free
    // the glyphs just entered in the list.
    memset(f.surfaces, 0, sizeof f.surfaces);
    fnts_loaded++;
    return slot;
}

int fnt_set_color() {
    const char *NAME = "FNT_SET_COLOR";
    int32_t font, apply_word;
    uint32_t from, to;
    kvz::pop_args(kvzre, font, from, to, apply_word);
    // As an unsigned value a negative word fails the one test below: -1 becomes 4294967295, which
    // is above 1.
    const uint32_t apply = (uint32_t)apply_word;
    if (!font_ok(font, NAME)) return KVZ_FAIL;
    if (!text_colour_args_ok(NAME, from, to)) return KVZ_FAIL;
    if (apply > 1) return KVZ_FAIL;
    for (auto s : fnt[font].surfaces) text_replace_pixels(s, from, to);
    if (apply == 1 && texts_written) {
        int done = 0;
        for (int k = 0; k < max_text && done < texts_written; k++) {
            __KVZText2D__ &t = text[k];
            if (!t.used || t.font != font) continue;
            // A text not rendered yet is rendered first; if there is still no surface it is
            // skipped and not counted in done.
            if (!t.blit.src) make_text(k);
            if (!t.blit.src) continue;
            text_replace_pixels(t.blit.src, from, to);
            done++;
        }
    }
    return 1;
}

// Calls fn on every 8-bit surface the conversion touches.
template <typename Fn>
void each_converted(int font, bool texts, Fn fn) {
    for (auto s : fnt[font].surfaces)
        if (s && s->data && s->bpp == 8) fn(s);
    if (!texts) return;
    for (int k = 0; k < max_text; k++) {
        __KVZSurface2D__ *s = text[k].blit.src;
        if (text[k].used && text[k].font == font && s && s->data && s->bpp == 8) fn(s);
    }
}

int fnt_convert_palette() {
    const char *NAME = "FNT_CONVERT_PALETTE";
    int32_t font, apply_word;
    int32_t *table;
    kvz::pop_args(kvzre, font, table, apply_word);
    const uint32_t apply = (uint32_t)apply_word;
    // This comes before the font check, so outside 8-bit modes even a bad font number gives 0 and
    // no report.
    if (d2d()->mode->bpp != 8) return 0;
    if (!font_ok(font, NAME)) return KVZ_FAIL;
    if (apply > 1) return KVZ_FAIL;
    if (!table) return 0;
    // Read only the entries of the pixel values present: a table is the
    // script's, and entries no pixel asks for need not exist.
    bool present[256] = {false};
    // Both passes must take the same font and texts flag, so that every pixel rewritten below was
    // marked here.
    each_converted(font, apply == 1, [&](__KVZSurface2D__ *s) {
        const uint8_t *p = (const uint8_t *)s->data;
        for (int k = 0; k < s->size; k++) present[p[k]] = true;
    });
    uint8_t map[256];
    // Each pixel is looked up once, so entries do not chain: with table[1] = 2 and table[2] = 1
    // the two colours swap. Only the low byte of an entry counts, so 300 becomes 44.
    for (int k = 0; k < 256; k++) map[k] = present[k] ? (uint8_t)table[k] : (uint8_t)k;
    each_converted(font, apply == 1, [&](__KVZSurface2D__ *s) {
        uint8_t *p = (uint8_t *)s->data;
        for (int k = 0; k < s->size; k++) p[k] = map[p[k]];
    });
    return 1;
}

int fnt_get_memoryusage() {
    const int32_t font = kvz::pop<int32_t>(kvzre);
    if (!font_ok(font, "FNT_GET_MEMORYUSAGE")) return KVZ_FAIL;
    return (int)fnt[font].memoryusage;
}

int fnt_get_strwidth() {
    int32_t font;
    kvz::TextArg s;
    kvz::pop_args(kvzre, font, s);
    if (!font_ok(font, "FNT_GET_STRWIDTH")) return KVZ_FAIL;
    if (!*s.c_str()) return KVZ_FAIL;
    return text_measure(fnt[font], s.c_str(), fnt[font].newformat != 0);
}

int fnt_get_strheight() {
    int32_t font;
    kvz::TextArg s;
    kvz::pop_args(kvzre, font, s);
    // Unlike font_ok, only a number out of range is reported; an unused slot fails silently, as an
    // empty text does.
    if (font < 0 || font >= max_fnt) return report(116, "FNT_GET_STRHEIGHT", 1, font);
    if (!fnt[font].used || !*s.c_str()) return KVZ_FAIL;
    // The text does not affect the result, which is the height stored for the whole font.
    return fnt[font].height;
}

}  // namespace

int KVZ_fnt_unload() { return push(fnt_unload()); }
int KVZ_fnt_clone() { return push(fnt_clone()); }
int KVZ_fnt_set_color() { return push(fnt_set_color()); }
int KVZ_fnt_convert_palette() { return push(fnt_convert_palette()); }
int KVZ_fnt_get_memoryusage() { return push(fnt_get_memoryusage()); }
int KVZ_fnt_get_strwidth() { return push(fnt_get_strwidth()); }
int KVZ_fnt_get_strheight() { return push(fnt_get_strheight()); }
