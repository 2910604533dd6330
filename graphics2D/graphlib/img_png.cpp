// PNG images through libpng: the signature test, the palette reader and
// the reader of a staged image, all on a file's bytes in memory, and the
// writer of a picture.
//
// libpng reports errors by long-jumping back to the set-up point.  Each
// libpng session therefore keeps everything it owns in a plain record
// held by its caller (no object with a destructor lives in the frame that
// calls setjmp), and the caller releases the record on every path.
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "images.h"

namespace {

constexpr uint32_t kPngMaxSide = 65535;

// Errors end the session silently (the caller reports); warnings are
// dropped rather than printed on the user's terminal.
void png_silent_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_silent_warning(png_structp, png_const_charp) {}

struct PngRead {
    const uint8_t *bytes;
    size_t size, at;
    png_structp png;
    png_infop info;
    png_bytep *rows;
    void *data;
};

void png_read_release(PngRead *r) {
    if (r->png) png_destroy_read_struct(&r->png, r->info ? &r->info : nullptr, nullptr);
    free(r->rows);
    aligned_free(r->data);
    memset(r, 0, sizeof *r);
}

// libpng's input: the bytes after the signature.  A read past the end is
// a libpng error, as a short file read is.
void png_read_bytes(png_structp png, png_bytep out, png_size_t n) {
    PngRead *r = (PngRead *)png_get_io_ptr(png);
    if (n > r->size - r->at) png_error(png, "Read Error");
    memcpy(out, r->bytes + r->at, n);
    r->at += n;
}

// Checks the signature and creates the libpng structures.  false when
// any step fails (the record keeps what was made).
bool png_read_open(PngRead *r, const uint8_t *p, size_t n) {
    memset(r, 0, sizeof *r);
    if (!png_test(p, n)) return false;
    r->bytes = p;
    r->size = n;
    r->at = 8;
    r->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_silent_error, png_silent_warning);
    if (!r->png) return false;
    r->info = png_create_info_struct(r->png);
    return r->info != nullptr;
}

// Reads up to the image data.  Call only under the session's jump point.
void png_read_head(PngRead *r) {
    png_set_read_fn(r->png, r, png_read_bytes);
    png_set_sig_bytes(r->png, 8);
    png_set_user_limits(r->png, kPngMaxSide, kPngMaxSide);
    png_read_info(r->png, r->info);
}

// Copies the PLTE entries (as many as the chunk has) into img.
void png_copy_palette(PngRead *r, StagedImage *img) {
    png_colorp plte = nullptr;
    int n = 0;
    if (!png_get_PLTE(r->png, r->info, &plte, &n) || !plte) return;
    if (n > 256) n = 256;
    for (int i = 0; i < n; i++) img->set_colour(i, plte[i].red, plte[i].green, plte[i].blue);
}

int png_palette_session(PngRead *r, StagedImage *img) {
    if (setjmp(png_jmpbuf(r->png))) return 0;
    png_read_head(r);
    switch (png_get_color_type(r->png, r->info)) {
    case PNG_COLOR_TYPE_GRAY: img->grey_ramp(); return 1;
    case PNG_COLOR_TYPE_PALETTE: png_copy_palette(r, img); return 1;
    default: return 0;
    }
}

// The whole load: transformations by colour type, the depth test, the
// pixel block (its size checked in 64 bits) and the rows.
int png_load_session(PngRead *r, StagedImage *img) {
    if (setjmp(png_jmpbuf(r->png))) return 0;
    png_read_head(r);
    png_uint_32 w = 0, h = 0;
    int depth = 0, type = 0;
    png_get_IHDR(r->png, r->info, &w, &h, &depth, &type, nullptr, nullptr, nullptr);
    if (depth == 16) png_set_strip_16(r->png);
    if (depth < 8 && type == PNG_COLOR_TYPE_PALETTE) png_set_packing(r->png);
    int bpp = 32;
    uint8_t alpha = 0;
    switch (type) {
    case PNG_COLOR_TYPE_GRAY:
        png_set_expand_gray_1_2_4_to_8(r->png);
        bpp = 8;
        break;
    case PNG_COLOR_TYPE_PALETTE: bpp = 8; break;
    case PNG_COLOR_TYPE_RGB:
        png_set_bgr(r->png);
        png_set_filler(r->png, 0, PNG_FILLER_AFTER);
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        png_set_bgr(r->png);
        alpha = 1;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        png_set_expand_gray_1_2_4_to_8(r->png);
        png_set_gray_to_rgb(r->png);
        alpha = 1;
        break;
    default: return 0;
    }
    if (bpp == 32 && mode.bpp != 32) return 0;
    png_set_interlace_handling(r->png);
    png_read_update_info(r->png, r->info);
    int64_t bytes = graph_pixel_bytes(w, h, bpp);
    size_t row_bytes = (size_t)w * (size_t)(bpp / 8);
    // The transformations must give exactly one staged row per image row;
    // anything else would write past the rows.
    if (bytes < 0 || png_get_rowbytes(r->png, r->info) != row_bytes) return 0;
    r->data = aligned_malloc((size_t)bytes);
    if (!r->data) return 0;
    r->rows = (png_bytep *)malloc(sizeof(png_bytep) * h);
    if (!r->rows) return 0;
    for (png_uint_32 i = 0; i < h; i++) r->rows[i] = (png_bytep)r->data + (size_t)i * row_bytes;
    png_read_image(r->png, r->rows);
    png_read_end(r->png, nullptr);
    if (type == PNG_COLOR_TYPE_GRAY) img->grey_ramp();
    if (type == PNG_COLOR_TYPE_PALETTE) png_copy_palette(r, img);
    img->w = (int32_t)w;
    img->h = (int32_t)h;
    img->bpp = bpp;
    img->alphachannel = alpha;
    return 1;
}

struct PngWrite {
    FILE *f;
    png_structp png;
    png_infop info;
    uint8_t *row;
};

void png_write_release(PngWrite *w) {
    if (w->png) png_destroy_write_struct(&w->png, w->info ? &w->info : nullptr);
    if (w->f) fclose(w->f);
    free(w->row);
    memset(w, 0, sizeof *w);
}

int png_save_session(PngWrite *w, const ImageView &img, int option) {
    if (setjmp(png_jmpbuf(w->png))) return 0;
    png_init_io(w->png, w->f);
    png_set_compression_level(w->png, option >= 0 && option <= 9 ? option : -1);
    const int bpp = img.bpp;
    int type = bpp == 8 ? PNG_COLOR_TYPE_PALETTE : img.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(w->png, w->info, (png_uint_32)img.w, (png_uint_32)img.h, 8, type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (bpp == 8) {
        png_color plte[256];
        const __KVZPalette2D__ *p = img_system_palette();
        for (int i = 0; i < 256; i++) plte[i] = {p[i].r, p[i].g, p[i].b};
        png_set_PLTE(w->png, w->info, plte, 256);
    }
    png_write_info(w->png, w->info);
    if (bpp == 32) {
        png_set_bgr(w->png);
        if (!img.alpha) png_set_filler(w->png, 0, PNG_FILLER_AFTER);
    }
    if (bpp == 16) {
        w->row = (uint8_t *)malloc((size_t)img.w * 3);
        if (!w->row) return 0;
    }
    for (int32_t y = 0; y < img.h; y++) {
        png_bytep src = (png_bytep)img.row(y);
        if (bpp == 16) {
            const uint16_t *px = (const uint16_t *)src;
            for (int32_t x = 0; x < img.w; x++) {
                uint16_t c = px[x];
                w->row[3 * x] = (uint8_t)((c & 0xF800) >> 8);
                w->row[3 * x + 1] = (uint8_t)((c & 0x7E0) >> 3);
                w->row[3 * x + 2] = (uint8_t)((c & 0x1F) << 3);
            }
            src = w->row;
        }
        png_write_row(w->png, src);
    }
    png_write_end(w->png, nullptr);
    return 1;
}

}  // namespace

bool png_test(const uint8_t *p, size_t n) { return n >= 8 && png_sig_cmp((png_const_bytep)p, 0, 8) == 0; }

bool png_read_palette(const uint8_t *p, size_t n, StagedImage &img) {
    img.clear();
    PngRead r;
    int ok = png_read_open(&r, p, n) ? png_palette_session(&r, &img) : 0;
    png_read_release(&r);
    return ok != 0;
}

bool png_read(const uint8_t *p, size_t n, StagedImage &img) {
    img.clear();
    PngRead r;
    int ok = png_read_open(&r, p, n) ? png_load_session(&r, &img) : 0;
    if (ok) {
        img.data = r.data;
        r.data = nullptr;
    }
    png_read_release(&r);
    return ok != 0;
}

int png_write(const char *name, const ImageView &img, int option) {
    PngWrite w;
    memset(&w, 0, sizeof w);
    w.f = img_open_write(name);
    int ok = 0;
    if (w.f) {
        w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_silent_error, png_silent_warning);
        if (w.png) w.info = png_create_info_struct(w.png);
        if (w.info) ok = png_save_session(&w, img, option);
    }
    if (ok && fflush(w.f) != 0) ok = 0;
    if (ok) {
        ok = fclose(w.f) == 0;
        w.f = nullptr;
    }
    png_write_release(&w);
    return ok;
}

int KVZ_CheckPNGHeader(const char *name) { return img_check_file(name, 8, png_test); }
int KVZ_LoadPNGPalette(const char *name) { return img_load_file_palette(name, png_read_palette); }
int KVZ_LoadPNG(const char *name) { return img_load_file(name, png_read); }
int KVZ_SavePNG(const char *name, int option) { return img_save_staged(name, option, png_write); }
