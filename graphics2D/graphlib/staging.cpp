// The image staging record every loader fills and every writer reads, and
// the two steps that turn a staged image into a graph of the mode: taking
// over its palette and converting it to the mode's depth.
#include <cstdlib>
#include <cstring>

#include "graphlib.h"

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

int64_t graph_pixel_bytes(int64_t w, int64_t h, int bpp) {
    if (w < 1 || w > 65535 || h < 1 || h > 65535) return -1;
    if (bpp != 8 && bpp != 16 && bpp != 32) return -1;
    int64_t bytes = w * h * (bpp / 8);
    return bytes > KVZ_SURFACE_MAX_BYTES ? -1 : bytes;
}

uint32_t palette_checksum(const uint8_t *units768) {
    uint32_t crc = 0;
    for (int i = 0; i < 256; i++) {
        const uint8_t *e = units768 + 3 * i;
        crc = (((crc + e[0]) * 2 + e[1]) * 2 + e[2]) * 2;
    }
    return crc;
}

void palette_to_units(const __KVZPalette2D__ *p, uint8_t *units768) {
    for (int i = 0; i < 256; i++) {
        units768[3 * i] = p[i].r >> 2;
        units768[3 * i + 1] = p[i].g >> 2;
        units768[3 * i + 2] = p[i].b >> 2;
    }
}

void remember_loaded_palette(const uint8_t *units768) {
    memcpy(palette_loaded_units, units768, sizeof palette_loaded_units);
    palette_loaded_units_set = 1;
    palette_crc = (int32_t)palette_checksum(units768);
    palette_loaded_units_crc = palette_crc;
}

bool palette_matches_loaded(const uint8_t *units768) {
    if (palette_loaded_units_set && palette_crc == palette_loaded_units_crc) return memcmp(palette_loaded_units, units768, sizeof palette_loaded_units) == 0;
    return palette_checksum(units768) == (uint32_t)palette_crc;
}

namespace {

void force_palette_units(const uint8_t *units768) {
    __KVZPalette2D__ p[256];
    memcpy(p, units768, sizeof p);
    init_force_palette(p);
}

}  // namespace

void adopt_image_palette() {
    uint8_t units[768];
    palette_to_units(image_palette, units);
    if (palette_loaded) {
        if (palette_forced) {
            image_palette_crc = palette_checksum(units);
            force_palette_units(units);
        }
        return;
    }
    if (palette) memcpy(palette, image_palette, 768);
    fade_off();
    palette_update = 1;
    palette_loaded = 1;
    fake_ghost_table = 1;
    force_sys_fnt = 1;
    fade_on();
    if (palette_forced) force_palette_units(units);
}

void force_image_surface(__KVZSurface2D__ *s, const uint8_t *units768) {
    if (s && s->bpp == 8 && palette_forced && !palette_matches_loaded(units768)) ForceSurface(s);
}

namespace {

template <typename Dst, typename Src, typename Fn>
void convert_pixels(const __KVZSurface2D__ *from, __KVZSurface2D__ *to, Fn fn) {
    const Src *s = (const Src *)from->data;
    Dst *d = (Dst *)to->data;
    for (int32_t i = 0; i < from->num_pixels; i++) d[i] = (Dst)fn(s[i]);
}

}  // namespace

__KVZSurface2D__ *convert_surface_depth(__KVZSurface2D__ *s, int bpp, const __KVZPalette2D__ *pal) {
    __KVZSurface2D__ *n = KVZGI2D_CreateGFXSurface(s->width, s->height, bpp, 0);
    if (!n) return nullptr;
    if (s->bpp == 8 && bpp == 16) {
        convert_pixels<uint16_t, uint8_t>(s, n, [pal](uint8_t c) {
            return ((pal[c].g & 0xFC) << 3) | ((pal[c].r & 0xF8) << 8) | (pal[c].b >> 3);
        });
    } else if (s->bpp == 8) {
        convert_pixels<uint32_t, uint8_t>(s, n, [pal](uint8_t c) {
            return ((uint32_t)pal[c].r << 16) | ((uint32_t)pal[c].g << 8) | pal[c].b;
        });
    } else {
        convert_pixels<uint32_t, uint16_t>(s, n, [](uint16_t c) {
            return ((c & 0x1Fu) << 3) | ((c & 0x7E0u) << 5) | ((uint32_t)(c >> 11) << 19);
        });
    }
    free(n->cpoint);
    n->cpoint = s->cpoint;
    n->num_cpoints = s->num_cpoints;
    n->max_cpoint_defined = s->max_cpoint_defined;
    s->cpoint = nullptr;
    KVZGI2D_DeleteGFXSurface(s);
    return n;
}
