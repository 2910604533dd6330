/*
 * Converts a surface to 24-bit RGB and streams it through libpng, reusing one row buffer and only
 * reading the surface. The target is opened before anything is encoded, so a false result can
 * leave an empty or partial file behind.
 */
#include "png_out.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

bool write_png(const std::string &path, const __KVZSurface2D__ *s, const __KVZPalette2D__ *palette) {
    if (!s || !s->data) return false;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<unsigned char> row((size_t)s->width * 3);
    bool ok = false;
    // A libpng error jumps back here with a nonzero value, which skips the block and continues at
    // the cleanup.
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        png_set_IHDR(png, info, s->width, s->height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < s->height; y++) {
            const unsigned char *base = (const unsigned char *)s->data + (size_t)y * s->pitch;
            for (int x = 0; x < s->width; x++) {
                unsigned r = 0, g = 0, b = 0;
                if (s->bpp == 8) {
                    unsigned i = base[x];
                    if (palette) { r = palette[i].r; g = palette[i].g; b = palette[i].b; }
                    else r = g = b = i;
                } else if (s->bpp == 16) {
                    unsigned c = ((const uint16_t *)base)[x];
                    // Scaling stretches each channel to 0..255: red 31 gives 255, red 16 gives 16
                    // * 255 / 31 = 131.
                    r = ((c >> 11) & 31) * 255 / 31;
                    g = ((c >> 5) & 63) * 255 / 63;
                    b = (c & 31) * 255 / 31;
                } else {
                    uint32_t c = ((const uint32_t *)base)[x];
                    r = (c >> 16) & 255; g = (c >> 8) & 255; b = c & 255;
                }
                row[x * 3] = (unsigned char)r;
                row[x * 3 + 1] = (unsigned char)g;
                row[x * 3 + 2] = (unsigned char)b;
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        // Set after the last libpng write, so an error in any earlier step leaves it false.
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Buffered bytes may be written only at close, so a failing fclose also fails the call.
    if (std::fclose(f) != 0) ok = false;
    return ok;
}
