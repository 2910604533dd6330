// JPEG images through libjpeg: the signature test, the palette reader and
// the reader of a staged image, all on a file's bytes in memory, and the
// writer of a picture.
//
// libjpeg reports a fatal error through error_exit, which here long-jumps
// back to the session's set-up point.  Each session keeps what it owns in
// a plain record held by its caller (no object with a destructor lives in
// the frame that calls setjmp); the caller releases the record on every
// path.  Messages are never printed: a truncated file ends the session as
// an error, other warnings are dropped.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "img_jpeg.h"

namespace {

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void jpeg_silent_exit(j_common_ptr c) { longjmp(((JpegError *)c->err)->jump, 1); }
void jpeg_silent_output(j_common_ptr) {}
void jpeg_watch_message(j_common_ptr c, int level) {
    // A file that ends early would be decoded as grey padding: refuse it.
    if (level < 0 && c->err->msg_code == JWRN_JPEG_EOF) longjmp(((JpegError *)c->err)->jump, 1);
}

void jpeg_silent_errors(JpegError *e) {
    jpeg_std_error(&e->mgr);
    e->mgr.error_exit = jpeg_silent_exit;
    e->mgr.output_message = jpeg_silent_output;
    e->mgr.emit_message = jpeg_watch_message;
}

struct JpegRead {
    const uint8_t *bytes;
    size_t size;
    JpegError err;
    jpeg_decompress_struct cinfo;
    bool created;
    uint8_t *row;
    void *data;
};

void jpeg_read_release(JpegRead *r) {
    if (r->created) jpeg_destroy_decompress(&r->cinfo);
    free(r->row);
    aligned_free(r->data);
    r->created = false;
    r->row = nullptr;
    r->data = nullptr;
}

void jpeg_read_open(JpegRead *r, const uint8_t *p, size_t n) {
    memset(r, 0, sizeof *r);
    r->bytes = p;
    r->size = n;
    jpeg_silent_errors(&r->err);
    r->cinfo.err = &r->err.mgr;
}

// Creates the decompressor and reads the header.  Call only under the
// session's jump point.
void jpeg_read_head(JpegRead *r, bool keep_icc) {
    r->created = true;  // destroying a half-made record is safe
    jpeg_create_decompress(&r->cinfo);
    // An empty source is a libjpeg error, as an empty file is.
    jpeg_mem_src(&r->cinfo, r->bytes, (unsigned long)r->size);
    if (keep_icc) jpeg_save_markers(&r->cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&r->cinfo, TRUE);
}

int jpeg_palette_session(JpegRead *r) {
    if (setjmp(r->err.jump)) return 0;
    jpeg_read_head(r, false);
    return r->cinfo.jpeg_color_space == JCS_GRAYSCALE;
}

int jpeg_load_session(JpegRead *r, StagedImage *img) {
    if (setjmp(r->err.jump)) return 0;
    jpeg_read_head(r, true);
    jpeg_decompress_struct *c = &r->cinfo;
    if (c->image_width >= 65536 || c->image_height >= 65536) return 0;
    switch (c->jpeg_color_space) {
    case JCS_GRAYSCALE: break;
    case JCS_RGB:
    case JCS_CMYK:
        if (mode.bpp != 32) return 0;
        break;
    case JCS_YCbCr:
        if (mode.bpp != 32) return 0;
        c->out_color_space = JCS_RGB;
        break;
    case JCS_YCCK:
        if (mode.bpp != 32) return 0;
        c->out_color_space = JCS_CMYK;
        break;
    default: return 0;
    }
    // The output size is known before decompression starts, so the pixel
    // block is checked and taken before libjpeg's own buffers are.
    jpeg_calc_output_dimensions(c);
    const int comps = c->output_components;
    if (comps != 1 && comps != 3 && comps != 4) return 0;
    const uint32_t w = c->output_width, h = c->output_height;
    // A sequential file spends at least two bits on every 8 x 8 block of
    // every component; progressive scans can end thousands of blocks with
    // one code, so a few hundred bytes could claim a picture of gigabytes.
    // Above kUncoveredPictureLimit pixels a picture must come with at least
    // a byte of file for every 256 pixels.
    if ((int64_t)w * h > kUncoveredPictureLimit && (int64_t)w * h > 256 * (int64_t)r->size) return 0;
    const int bpp = comps == 1 ? 8 : 32;
    int64_t bytes = graph_pixel_bytes(w, h, bpp);
    if (bytes < 0) return 0;
    r->data = aligned_malloc((size_t)bytes);
    if (!r->data) return 0;
    r->row = (uint8_t *)malloc((size_t)comps * w);
    if (!r->row) return 0;
    jpeg_start_decompress(c);
    if (c->output_components != comps || c->output_width != w || c->output_height != h) return 0;
    const size_t pitch = (size_t)w * (size_t)(bpp / 8);
    while (c->output_scanline < h) {
        uint8_t *dst = (uint8_t *)r->data + (size_t)c->output_scanline * pitch;
        JSAMPROW row = comps == 3 ? r->row : dst;
        if (jpeg_read_scanlines(c, &row, 1) != 1) return 0;
        if (comps == 3) {
            for (uint32_t x = 0; x < w; x++) {
                dst[4 * x] = r->row[3 * x + 2];
                dst[4 * x + 1] = r->row[3 * x + 1];
                dst[4 * x + 2] = r->row[3 * x];
                dst[4 * x + 3] = 0;
            }
        }
    }
    if (comps == 4) jpeg_convert_cmyk(c, (uint8_t *)r->data, w * h);
    jpeg_finish_decompress(c);
    if (comps == 1) img->grey_ramp();
    img->w = (int32_t)w;
    img->h = (int32_t)h;
    img->bpp = bpp;
    img->alphachannel = 0;
    return 1;
}

struct JpegWrite {
    FILE *f;
    JpegError err;
    jpeg_compress_struct cinfo;
    bool created;
    uint8_t *row;
};

// One staged row as R, G, B.
void jpeg_rgb_row(const uint8_t *src, uint8_t *out, int32_t w, int bpp, bool alpha, const __KVZPalette2D__ *pal) {
    for (int32_t x = 0; x < w; x++, out += 3) {
        if (bpp == 8) {
            const __KVZPalette2D__ &e = pal[src[x]];
            out[0] = e.r, out[1] = e.g, out[2] = e.b;
        } else if (bpp == 16) {
            uint16_t c = ((const uint16_t *)src)[x];
            out[0] = (uint8_t)((c & 0xF800) >> 8);
            out[1] = (uint8_t)((c & 0x7E0) >> 3);
            out[2] = (uint8_t)((c & 0x1F) << 3);
        } else {
            const uint8_t *p = src + 4 * x;
            for (int k = 0; k < 3; k++) {
                int v = p[2 - k];
                // Over white: 255 + floor((v - 255) * a / 256).
                out[k] = alpha ? (uint8_t)(255 + (((v - 255) * p[3]) >> 8)) : (uint8_t)v;
            }
        }
    }
}

int jpeg_save_session(JpegWrite *w, const ImageView &img, int option) {
    if (setjmp(w->err.jump)) return 0;
    jpeg_compress_struct *c = &w->cinfo;
    w->created = true;
    jpeg_create_compress(c);
    jpeg_stdio_dest(c, w->f);
    c->image_width = (JDIMENSION)img.w;
    c->image_height = (JDIMENSION)img.h;
    c->input_components = 3;
    c->in_color_space = JCS_RGB;
    jpeg_set_defaults(c);
    if (option >= 0 && option <= 100) jpeg_set_quality(c, 100 - option, TRUE);
    jpeg_start_compress(c, TRUE);
    w->row = (uint8_t *)malloc((size_t)img.w * 3);
    if (!w->row) return 0;
    const __KVZPalette2D__ *pal = img_system_palette();
    for (int32_t y = 0; y < img.h; y++) {
        jpeg_rgb_row(img.row(y), w->row, img.w, img.bpp, img.alpha, pal);
        JSAMPROW row = w->row;
        jpeg_write_scanlines(c, &row, 1);
    }
    jpeg_finish_compress(c);
    return 1;
}

}  // namespace

bool jpeg_test(const uint8_t *p, size_t n) { return n >= 2 && p[0] == 0xFF && p[1] == 0xD8; }

bool jpeg_read_palette(const uint8_t *p, size_t n, StagedImage &img) {
    img.clear();
    JpegRead r;
    jpeg_read_open(&r, p, n);
    int ok = jpeg_palette_session(&r);
    jpeg_read_release(&r);
    // A grey picture's palette is the ramp.
    if (ok) img.grey_ramp();
    return ok != 0;
}

bool jpeg_read(const uint8_t *p, size_t n, StagedImage &img) {
    img.clear();
    JpegRead r;
    jpeg_read_open(&r, p, n);
    int ok = jpeg_load_session(&r, &img);
    if (ok) {
        img.data = r.data;
        r.data = nullptr;
    }
    jpeg_read_release(&r);
    return ok != 0;
}

int jpeg_write(const char *name, const ImageView &img, int option) {
    JpegWrite w;
    memset(&w, 0, sizeof w);
    w.f = img_open_write(name);
    if (!w.f) return 0;
    jpeg_silent_errors(&w.err);
    w.cinfo.err = &w.err.mgr;
    int ok = jpeg_save_session(&w, img, option);
    if (w.created) jpeg_destroy_compress(&w.cinfo);
    free(w.row);
    if (fflush(w.f) != 0) ok = 0;
    if (fclose(w.f) != 0) ok = 0;
    return ok;
}

int KVZ_CheckJPEGHeader(const char *name) { return img_check_file(name, 2, jpeg_test); }
int KVZ_LoadJPEGPalette(const char *name) { return img_load_file_palette(name, jpeg_read_palette); }
int KVZ_LoadJPEG(const char *name) { return img_load_file(name, jpeg_read); }
int KVZ_SaveJPEG(const char *name, int option) { return img_save_staged(name, option, jpeg_write); }
