// The foreign image formats of the graphics module.  Every format has a
// reader and the four functions of the staging record's convention:
//   <f>_read(name, img)        true with the picture in img, a value that
//                              owns its pixels and palette (nothing is
//                              left allocated on failure);
//   KVZ_Check<F>Header(name)   nonzero when the file is of the format
//                              (reads a few bytes, changes nothing);
//   KVZ_Load<F>Palette(name)   nonzero when image_palette was filled;
//   KVZ_Load<F>(name)          the reader's picture handed to the staging
//                              record of graphlib.h (image_w, image_h,
//                              image_bpp, image_data, image_alphachannel,
//                              the image_palette entries the file gives):
//                              1, or 0 with image_data NULL;
//   KVZ_Save<F>(name, option)  1 when the staged image (image_w, image_h,
//                              image_bpp, image_data, image_alphachannel,
//                              the system palette for 8 bits) is written,
//                              0 otherwise.
// The script functions install a reader's value as a graph
// (install_staged_image).  Names are resolved through the host's FileFind
// (mode 1 for reading, 2 for writing).
#ifndef KVZ_GFX_IMAGES_H
#define KVZ_GFX_IMAGES_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "graphlib.h"

// Resolves `name` through the host's FileFind (mode 1 to read, 2 to write)
// and opens it as a binary standard stream; NULL when either fails.
inline FILE *image_fopen(const char *name, bool write) {
    if (!name || !kvzre || !kvzre->deviceSystem || !kvzre->deviceSystem->FileFind) return nullptr;
    const char *path = kvzre->deviceSystem->FileFind(name, write ? 2 : 1);
    return path ? fopen(path, write ? "wb" : "rb") : nullptr;
}

// ---------------------------------------------------------------------
// PNG (img_png.cpp).  Save option: 0 to 9 the compression level, any
// other value zlib's default level.
// ---------------------------------------------------------------------
bool png_read(const char *name, StagedImage &img);
int KVZ_CheckPNGHeader(const char *name);
int KVZ_LoadPNGPalette(const char *name);
int KVZ_LoadPNG(const char *name);
int KVZ_SavePNG(const char *name, int option);

// ---------------------------------------------------------------------
// JPEG (img_jpeg.cpp).  Save option: 0 to 100 for the quality
// 100 - option, any other value the library's default quality.
// ---------------------------------------------------------------------
bool jpeg_read(const char *name, StagedImage &img);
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
// PCX: the save option is ignored.  BMP: option 1 writes 8-bit images
// run-length encoded.  TGA: option 1 writes run-length packets.
bool pcx_read(const char *name, StagedImage &img);
int KVZ_CheckPCXHeader(const char *name);
int KVZ_LoadPCXPalette(const char *name);
int KVZ_LoadPCX(const char *name);
int KVZ_SavePCX(const char *name, int option);
bool bmp_read(const char *name, StagedImage &img);
int KVZ_CheckBMPHeader(const char *name);
int KVZ_LoadBMPPalette(const char *name);
int KVZ_LoadBMP(const char *name);
int KVZ_SaveBMP(const char *name, int option);
bool tga_read(const char *name, StagedImage &img);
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
    int (*check)(const char *);
    bool (*read)(const char *, StagedImage &);
    int (*load_palette)(const char *);
};
// The format of the file, or NULL when it is none of them.
const ImageFormat *probe_image_format(const char *name);

// Shared file plumbing of these readers and writers (img_file.cpp).
// The whole file named `name` (resolved for reading); false when it does
// not resolve, does not open, or is too large to hold.
bool img_read_file(const char *name, std::vector<uint8_t> &out);
// Up to n leading bytes of the file; the count read, -1 when it does not
// open.
int img_read_head(const char *name, uint8_t *buf, int n);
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
