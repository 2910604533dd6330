// The image staging record of the format functions, the staged-image
// value the readers hand over, and the one way a staged image becomes a
// graph of the mode: taking over its palette, its surface, the conversion
// to the mode's depth and the entry.
#include <cstdlib>
#include <cstring>

#include "graphlib.h"
#include "palette_file.h"

// Holds a decoded image between its reader and its use, and turns it into an entry of fpg[0].
// install_staged_image copies the description into the global image_* record, lets an 8-bit image
// in an 8-bit mode offer its palette, wraps the pixels in a surface, converts the depth where
// needed and registers the result. record_staged_image is the other way out: it hands the blocks
// to the record instead. The palette functions share palette_loaded, palette_forced and
// palette_crc, so the palette has to be adopted before a surface is compared with it. Pixel and
// control point blocks have one owner at a time, and each handover nulls the old pointer.
void *image_data = nullptr;
int32_t image_error = 0;
int32_t image_max_cpoint_defined = 0;
int32_t image_num_cpoints = 0;
int32_t image_id = 1;
uint8_t image_alphachannel = 0;
int32_t image_bpp = 0;
int32_t image_h = 0;
int32_t image_w = 0;
uint32_t image_palette_crc = 0;
int32_t image_flags = 0;
char *image_name = nullptr;
char image_desc[260] = {};
__KVZSurface2D__ *image_surface = nullptr;
__KVZCPoint2D__ *image_cpoint = nullptr;
__KVZPalette2D__ image_palette[256] = {};

uint8_t palette_loaded_units[768] = {};
uint8_t palette_loaded_units_set = 0;
// palette_crc as remember_loaded_palette left it: a palette load that did
// not pass its palette here shows as a changed checksum.
static int32_t palette_loaded_units_crc = 0;

// Returns -1 for a side outside 1..65535, an unknown depth or a total above the surface limit. 640
// x 480 at 16 bits gives 614400. The largest sides at 32 bits pass 17 billion bytes, hence the
// 64-bit arithmetic.
int64_t graph_pixel_bytes(int64_t w, int64_t h, int bpp) {
    if (w < 1 || w > 65535 || h < 1 || h > 65535) return -1;
    if (bpp != 8 && bpp != 16 && bpp != 32) return -1;
    int64_t bytes = w * h * (bpp / 8);
    return bytes > KVZ_SURFACE_MAX_BYTES ? -1 : bytes;
}

// Keeps the units and two copies of their checksum. palette_matches_loaded trusts the stored bytes
// only while both copies agree.
void remember_loaded_palette(const uint8_t *units768) {
    memcpy(palette_loaded_units, units768, sizeof palette_loaded_units);
    palette_loaded_units_set = 1;
    palette_crc = (int32_t)palette_checksum(units768);
    palette_loaded_units_crc = palette_crc;
}

// Compares byte for byte while the remembered units are current; otherwise only the checksum can
// decide.
bool palette_matches_loaded(const uint8_t *units768) {
    if (palette_loaded_units_set && palette_crc == palette_loaded_units_crc) return memcmp(palette_loaded_units, units768, sizeof palette_loaded_units) == 0;
    return palette_checksum(units768) == (uint32_t)palette_crc;
}

namespace {

// Passes the units on unscaled, merely viewed as palette entries.
void force_palette_units(const uint8_t *units768) {
    __KVZPalette2D__ p[256];
    memcpy(p, units768, sizeof p);
    init_force_palette(p);
}

}  // namespace

// Only the first palette becomes the screen palette; later ones leave it alone. A forced palette
// is applied on every call, from the units and not from rgb. Returns whether this call was the
// first.
bool adopt_loaded_palette(const __KVZPalette2D__ *rgb, const uint8_t *units768) {
    const bool first = !palette_loaded;
    if (first) {
        // The screen fades out and back in around the new colours.
        if (palette) memcpy(palette, rgb, 768);
        fade_off();
        palette_loaded = 1;
        palette_changed(SystemFont::recolour);
        fade_on();
    }
    if (palette_forced) force_palette_units(units768);
    return first;
}

void adopt_image_palette(const __KVZPalette2D__ *pal) {
    uint8_t units[768];
    palette_to_units(pal, units);
    // The checksum is recorded only when a palette was already loaded and one is forced.
    if (!adopt_loaded_palette(pal, units) && palette_forced) image_palette_crc = palette_checksum(units);
}

void force_image_surface(__KVZSurface2D__ *s, const uint8_t *units768) {
    if (s && s->bpp == 8 && palette_forced && !palette_matches_loaded(units768)) ForceSurface(s);
}

namespace {

// Runs over the source's pixel count, so both surfaces must have the same dimensions.
template <typename Dst, typename Src, typename Fn>
void convert_pixels(const __KVZSurface2D__ *from, __KVZSurface2D__ *to, Fn fn) {
    const Src *s = (const Src *)from->data;
    Dst *d = (Dst *)to->data;
    for (int32_t i = 0; i < from->num_pixels; i++) d[i] = (Dst)fn(s[i]);
}

}  // namespace

// On success s is consumed and the new surface returned; on failure the result is null and s still
// belongs to the caller. Any pair other than 8 to 16 or 8 to 32 is read as 16 to 32.
__KVZSurface2D__ *convert_surface_depth(__KVZSurface2D__ *s, int bpp, const __KVZPalette2D__ *pal) {
    __KVZSurface2D__ *n = KVZGI2D_CreateGFXSurface(s->width, s->height, bpp, 0);
    if (!n) return nullptr;
    if (s->bpp == 8 && bpp == 16) {
        convert_pixels<uint16_t, uint8_t>(s, n, [pal](uint8_t c) {
            // Keeps the top 5, 6 and 5 bits: r 255, g 128, b 8 becomes 0xF800 | 0x0400 | 0x0001 =
            // 0xFC01.
            return ((pal[c].g & 0xFC) << 3) | ((pal[c].r & 0xF8) << 8) | (pal[c].b >> 3);
        });
    } else if (s->bpp == 8) {
        convert_pixels<uint32_t, uint8_t>(s, n, [pal](uint8_t c) {
            return ((uint32_t)pal[c].r << 16) | ((uint32_t)pal[c].g << 8) | pal[c].b;
        });
    } else {
        convert_pixels<uint32_t, uint16_t>(s, n, [](uint16_t c) {
            // The low bits freed by widening stay 0, so 0xFFFF becomes 0xF8FCF8.
            return ((c & 0x1Fu) << 3) | ((c & 0x7E0u) << 5) | ((uint32_t)(c >> 11) << 19);
        });
    }
    free(n->cpoint);
    n->cpoint = s->cpoint;
    n->num_cpoints = s->num_cpoints;
    n->max_cpoint_defined = s->max_cpoint_defined;
    // Detached first, so that deleting s cannot take along the points n now holds.
    s->cpoint = nullptr;
    KVZGI2D_DeleteGFXSurface(s);
    return n;
}

void StagedImage::clear() {
    // Pixels and control points come from different allocators, so each needs its own release
    // call.
    aligned_free(data);
    data = nullptr;
    free(cpoint);
    cpoint = nullptr;
    num_cpoints = max_cpoint_defined = 0;
    w = h = bpp = 0;
    alphachannel = 0;
    id = 1;
    desc[0] = 0;
    memset(palette, 0, sizeof palette);
    memset(given, 0, sizeof given);
}

// Entries the image did not supply keep their earlier colours in the record.
void record_staged_palette(const StagedImage &img) {
    for (int i = 0; i < 256; i++)
        if (img.given[i]) image_palette[i] = img.palette[i];
}

namespace {

// The record's description of img: everything but the blocks it owns.
void record_fields(const StagedImage &img) {
    image_w = img.w;
    image_h = img.h;
    image_bpp = img.bpp;
    image_alphachannel = img.alphachannel;
    image_id = img.id;
    copy_text(image_desc, sizeof image_desc, img.desc);
    image_num_cpoints = img.num_cpoints;
    image_max_cpoint_defined = img.max_cpoint_defined;
    record_staged_palette(img);
}

}  // namespace

// Without a loaded image only image_data is reset and the other fields keep their previous values.
// Otherwise the record takes both blocks, and img no longer refers to them.
int record_staged_image(bool loaded, StagedImage &img) {
    image_data = nullptr;
    if (!loaded) return 0;
    record_fields(img);
    image_data = img.data;
    image_cpoint = img.cpoint;
    img.data = nullptr;
    img.cpoint = nullptr;
    return 1;
}

// Takes the blocks of img on success and on failure alike. A palette adopted here stays adopted
// even if a later step fails.
bool install_staged_image(StagedImage &img, int code, const char *name, const char *fn, uint32_t base, int32_t mark) {
    // The record describes the last image staged, as the format functions
    // leave it; the graph takes the blocks themselves.
    record_fields(img);
    uint8_t units[768];
    palette_to_units(img.palette, units);
    if (img.bpp == 8 && mode.bpp == 8) adopt_image_palette(img.palette);

    __KVZSurface2D__ *s = KVZGI2D_CreateGFXSurfaceWrapper(img.w, img.h, img.bpp);
    if (!s) {
        img.clear();
        kvz::report_text(100, fn, 1, name);
        return false;
    }
    s->data = img.data;
    // From here the surface owns the pixels, so deleting it is enough if the conversion fails.
    s->is_wrapper = 0;
    s->alphachannel = img.alphachannel;
    if (img.cpoint) {
        free(s->cpoint);
        s->cpoint = img.cpoint;
        s->num_cpoints = img.num_cpoints;
        s->max_cpoint_defined = img.max_cpoint_defined;
    } else {
        // An image without control points gets its centre as point 0: 640 x 480 gives (320, 240).
        s->cpoint[0] = {img.w / 2, img.h / 2, 0};
    }
    img.data = nullptr;
    img.cpoint = nullptr;

    if (s->bpp == 8 && mode.bpp == 8) {
        force_image_surface(s, units);
    } else if (depth_converts(s->bpp, mode.bpp)) {
        __KVZSurface2D__ *c = convert_surface_depth(s, mode.bpp, img.palette);
        if (!c) {
            KVZGI2D_DeleteGFXSurface(s);
            kvz::report_text(100, fn, 1, name);
            return false;
        }
        s = c;
    }
    __KVZMap2D__ &m = fpg[0].maps[code];
    m.id = img.id;
    copy_text(m.desc, sizeof m.desc, img.desc);
    memset(m.name, 0, sizeof m.name);
    copy_text(m.name, 257, base_name(name));
    // s is the converted surface if there was a conversion, so the size added to base is that of
    // the mode's depth.
    register_dynamic_graph(code, s, base + (uint32_t)s->size, mark);
    return true;
}
