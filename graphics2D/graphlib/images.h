// The foreign image formats of the graphics module.  Every format has
// readers that work on a file's bytes in memory, a writer that takes the
// picture it writes, and the four functions of the staging record's
// convention over them:
//   <f>_test(p, n)             true when the bytes start like the format;
//   <f>_read_palette(p, n, img) true with the colours the file gives;
//   <f>_read(p, n, img)        true with the picture in img, a value that
//                              owns its pixels and palette (nothing is
//                              left allocated on failure);
//   <f>_write(name, view, option) 1 when the picture is written, else 0;
//   KVZ_Check<F>Header(name)   the test on the file's first bytes;
//   KVZ_Load<F>Palette(name)   nonzero when image_palette was filled;
//   KVZ_Load<F>(name)          the reader's picture handed to the staging
//                              record of graphlib.h (image_w, image_h,
//                              image_bpp, image_data, image_alphachannel,
//                              the image_palette entries the file gives):
//                              1, or 0 with image_data NULL;
//   KVZ_Save<F>(name, option)  the writer on what the staging record
//                              describes (image_w, image_h, image_bpp,
//                              image_data, image_alphachannel).
// 8-bit pictures are written with the system palette.  The script
// functions read a file once and install a reader's value as a graph
// (install_staged_image).  Names are resolved through the host's FileFind
// (mode 1 for reading, 2 for writing).
#ifndef KVZ_GFX_IMAGES_H
#define KVZ_GFX_IMAGES_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "graphlib.h"

// A file's bytes as a reader walks them (the readers check every offset
// against size() before they index).
struct FileBytes {
    const uint8_t *p;
    size_t n;
    size_t size() const { return n; }
    const uint8_t *data() const { return p; }
    const uint8_t &operator[](size_t i) const { return p[i]; }
};

// The picture a writer writes: w x h pixels of bpp bits, rows top to
// bottom and packed, that the writer only reads.  Only of() makes one, so
// a writer is never handed a picture it cannot write.
struct ImageView {
    int32_t w, h, bpp;
    bool alpha;  // 32-bit pixels whose fourth byte is alpha
    const uint8_t *data;

    // The view, or nothing when the sizes are outside 1..65535, the depth
    // is not 8, 16 or 32, the block would not fit a surface or there are
    // no pixels.
    static std::optional<ImageView> of(int32_t w, int32_t h, int32_t bpp, uint8_t alphachannel, const void *data);
    // A graph's pixels.  Graphs made in the current mode have its depth;
    // one left from another mode is written with its own, so the block is
    // read as what it is.
    static std::optional<ImageView> of(const __KVZSurface2D__ *s) {
        return of(s->width, s->height, s->bpp, s->alphachannel, s->data);
    }
    // What the staging record describes.
    static std::optional<ImageView> staged() {
        return of(image_w, image_h, image_bpp, image_alphachannel, image_data);
    }
    const uint8_t *row(int32_t y) const { return data + (size_t)y * (size_t)w * (size_t)(bpp / 8); }

  private:
    ImageView() = default;
};

// ---------------------------------------------------------------------
// PNG (img_png.cpp).  Save option: 0 to 9 the compression level, any
// other value zlib's default level.
// ---------------------------------------------------------------------
bool png_test(const uint8_t *p, size_t n);
bool png_read_palette(const uint8_t *p, size_t n, StagedImage &img);
bool png_read(const uint8_t *p, size_t n, StagedImage &img);
int png_write(const char *name, const ImageView &img, int option);
int KVZ_CheckPNGHeader(const char *name);
int KVZ_LoadPNGPalette(const char *name);
int KVZ_LoadPNG(const char *name);
int KVZ_SavePNG(const char *name, int option);

// ---------------------------------------------------------------------
// JPEG (img_jpeg.cpp).  Save option: 0 to 100 for the quality
// 100 - option, any other value the library's default quality.
// ---------------------------------------------------------------------
bool jpeg_test(const uint8_t *p, size_t n);
bool jpeg_read_palette(const uint8_t *p, size_t n, StagedImage &img);
bool jpeg_read(const uint8_t *p, size_t n, StagedImage &img);
int jpeg_write(const char *name, const ImageView &img, int option);
int KVZ_CheckJPEGHeader(const char *name);
int KVZ_LoadJPEGPalette(const char *name);
int KVZ_LoadJPEG(const char *name);
int KVZ_SaveJPEG(const char *name, int option);

// Reassembles the ICC profile carried in the APP2 markers a decompressor
// saved (jpeg_save_markers(0xE2, 0xFFFF) before jpeg_read_header).  1 with
// a malloc'd block the caller frees; 0 when there is none or the markers
// disagree.
struct jpeg_decompress_struct;
int jpeg_icc_read_profile(jpeg_decompress_struct *cinfo, uint8_t **profile, uint32_t *length);

// ---------------------------------------------------------------------
// PCX, BMP and TGA (img_pcx.cpp, img_bmp.cpp, img_tga.cpp)
// ---------------------------------------------------------------------
// PCX: the save option is ignored; the palette reader also gives the
// depth of the file's planes (img.bpp, 8 x planes) once the header
// passes.  BMP: option 1 writes 8-bit images run-length encoded.  TGA:
// option 1 writes run-length packets.
bool pcx_test(const uint8_t *p, size_t n);
bool pcx_read_palette(const uint8_t *p, size_t n, StagedImage &img);
bool pcx_read(const uint8_t *p, size_t n, StagedImage &img);
int pcx_write(const char *name, const ImageView &img, int option);
int KVZ_CheckPCXHeader(const char *name);
int KVZ_LoadPCXPalette(const char *name);
int KVZ_LoadPCX(const char *name);
int KVZ_SavePCX(const char *name, int option);
bool bmp_test(const uint8_t *p, size_t n);
bool bmp_read_palette(const uint8_t *p, size_t n, StagedImage &img);
bool bmp_read(const uint8_t *p, size_t n, StagedImage &img);
int bmp_write(const char *name, const ImageView &img, int option);
int KVZ_CheckBMPHeader(const char *name);
int KVZ_LoadBMPPalette(const char *name);
int KVZ_LoadBMP(const char *name);
int KVZ_SaveBMP(const char *name, int option);
bool tga_test(const uint8_t *p, size_t n);
bool tga_read_palette(const uint8_t *p, size_t n, StagedImage &img);
bool tga_read(const uint8_t *p, size_t n, StagedImage &img);
int tga_write(const char *name, const ImageView &img, int option);
int KVZ_CheckTGAHeader(const char *name);
int KVZ_LoadTGAPalette(const char *name);
int KVZ_LoadTGA(const char *name);
int KVZ_SaveTGA(const char *name, int option);
// The older writer form: uncompressed, 16-bit images as 5-5-5 pixels.
int KVZ_SaveTGA(const char *name);

// One line of run-length codes; each returns the bytes written.
// PCX: at most 2 x length.  BMP RLE8 (no end-of-line code): scratch of
// at least 254 bytes.  TGA packets: scratch of 128 pixels.
int EncodePcxRleLine(const uint8_t *src, uint8_t *dst, int length);
int EncodeBmpRleLine(const uint8_t *src, uint8_t *dst, int length, uint8_t *scratch);
int EncodeTGARLELine(const uint8_t *src, uint8_t *dst, int count, int size, uint8_t *scratch);

// The foreign formats in the order a file is probed for them: the most
// distinctive signatures first, TGA (a header without a magic) last.
struct ImageFormat {
    int32_t number;  // IMG_FORMAT_*
    bool (*test)(const uint8_t *, size_t);
    bool (*read)(const uint8_t *, size_t, StagedImage &);
    bool (*read_palette)(const uint8_t *, size_t, StagedImage &);
    int (*write)(const char *, const ImageView &, int);
    // The same on a file name: KVZ_Check<F>Header, KVZ_Load<F>Palette.
    int (*check)(const char *);
    int (*load_palette)(const char *);
};
// The longest head of a file that a signature test reads.
constexpr size_t kImageHeadBytes = 18;
// The format whose test takes the bytes, or NULL when none does.
const ImageFormat *probe_image_bytes(const uint8_t *p, size_t n);
// The format of the file (its first bytes), or NULL when it is none of
// them or does not open.
const ImageFormat *probe_image_format(const char *name);
// The record of format `number`; NULL for MAP and unknown numbers.
const ImageFormat *image_format(int32_t number);

// Shared file plumbing of these readers and writers (img_file.cpp).
// The whole file named `name` (resolved for reading); false when it does
// not resolve, does not open, or is larger than any picture a surface
// could take (told by its size before anything is allocated).
bool img_read_file(const char *name, std::vector<uint8_t> &out);
// Up to n leading bytes of the file; the count read, -1 when it does not
// open.
int img_read_head(const char *name, uint8_t *buf, int n);
// The name-based forms over a format's byte readers and writer:
// the test on the file's first `head` bytes;
int img_check_file(const char *name, size_t head, bool (*test)(const uint8_t *, size_t));
// the palette reader, its colours copied into image_palette;
int img_load_file_palette(const char *name, bool (*read)(const uint8_t *, size_t, StagedImage &));
// the reader, its picture handed to the staging record;
int img_load_file(const char *name, bool (*read)(const uint8_t *, size_t, StagedImage &));
// the writer, on what the staging record describes (0 when that is no
// picture a writer can take).
int img_save_staged(const char *name, int option, int (*write)(const char *, const ImageView &, int));
// A standard stream opened for writing through FileFind mode 2; NULL when
// either fails.
FILE *img_open_write(const char *name);
// A file opened for writing through FileFind mode 2; remembers any write,
// seek or close that failed, so that a full disk is not reported as done.
struct ImgWriter {
    FILE *f = nullptr;
    bool failed = false;
    ~ImgWriter();
    bool open(const char *name);
    void put(const void *p, size_t n);
    void put8(uint32_t v);
    void put16(uint32_t v);
    void put32(uint32_t v);
    void seek(long offset);
    // Closes; true when every step succeeded.
    bool finish();
};
// A pixel block of w x h at `bpp` for a staged image (aligned_malloc), or
// NULL when the sizes are outside 1..65535 or the block does not fit.
void *img_alloc_pixels(int64_t w, int64_t h, int bpp);
// The system palette as the writers use it (the default one when the
// mode has none).
const __KVZPalette2D__ *img_system_palette();

#endif
