// PCX images: the signature test, the palette reader and the reader of
// 8-bit one-plane and 24-bit three-plane files, all on a file's bytes in
// memory, the writer and its run-length line coder.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "graphlib.h"
#include "images.h"
#include "kvz_little_endian.h"

namespace {

constexpr int kHeaderSize = 128;
constexpr int kPaletteTail = 769;  // marker byte 12 and 768 palette bytes

struct PcxHeader {
    int planes = 0;
    int64_t w = 0, h = 0;
    int64_t bytes_per_line = 0;
};

// The header fields the readers accept: manufacturer 10, version 5,
// run-length encoding, 8 bits per pixel and plane, one or three planes.
bool parse_header(const FileBytes &b, PcxHeader &h) {
    if (b.size() < (size_t)kHeaderSize) return false;
    const uint8_t *p = b.data();
    if (p[0] != 10 || p[1] != 5 || p[2] != 1 || p[3] != 8) return false;
    if (p[65] != 1 && p[65] != 3) return false;
    h.planes = p[65];
    h.w = (int64_t)kvz::read_le16(p + 8) - kvz::read_le16(p + 4) + 1;
    h.h = (int64_t)kvz::read_le16(p + 10) - kvz::read_le16(p + 6) + 1;
    h.bytes_per_line = kvz::read_le16(p + 66);
    return true;
}

// The palette after marker 12 at 769 bytes before the end.
bool read_tail_palette(const FileBytes &b, StagedImage &img) {
    if (b.size() < (size_t)(kHeaderSize + kPaletteTail)) return false;
    const uint8_t *tail = b.data() + b.size() - kPaletteTail;
    if (tail[0] != 12) return false;
    for (int i = 0; i < 256; i++) img.set_colour(i, tail[1 + 3 * i], tail[2 + 3 * i], tail[3 + 3 * i]);
    return true;
}

// Decodes one scan line of `length` bytes from b[*in..end): stores the
// bytes at positions below `keep` into out, drops the rest; a run that
// crosses `keep` is cut there.  False when the data ends before the line.
bool decode_line(const FileBytes &b, size_t *in, size_t end, uint8_t *out, int64_t length, int64_t keep) {
    int64_t pos = 0;
    size_t i = *in;
    while (pos < length) {
        if (i >= end) return false;
        uint8_t c = b[i++];
        int64_t n = 1;
        if ((c & 0xC0) == 0xC0) {
            if (i >= end) return false;
            n = c & 0x3F;
            c = b[i++];
        }
        for (int64_t k = 0; k < n && pos + k < keep; k++) out[pos + k] = c;
        pos += n;
    }
    *in = i;
    return true;
}

}  // namespace

int EncodePcxRleLine(const uint8_t *src, uint8_t *dst, int length) {
    int out = 0;
    for (int i = 0; i < length;) {
        uint8_t v = src[i];
        int n = 1;
        while (i + n < length && n < 63 && src[i + n] == v) n++;
        if (n >= 2) {
            dst[out++] = (uint8_t)(0xC0 | n);
            dst[out++] = v;
        } else {
            if (v >= 0xC0) dst[out++] = 0xC1;
            dst[out++] = v;
        }
        i += n;
    }
    return out;
}

bool pcx_test(const uint8_t *p, size_t n) { return n >= 2 && p[0] == 10 && p[1] <= 5; }

bool pcx_read_palette(const uint8_t *p, size_t n, StagedImage &img) {
    img.clear();
    const FileBytes b{p, n};
    PcxHeader h;
    if (!parse_header(b, h)) return false;
    img.bpp = 8 * h.planes;
    return h.planes == 1 && read_tail_palette(b, img);
}

bool pcx_read(const uint8_t *p, size_t n, StagedImage &img) {
    img.clear();
    const FileBytes b{p, n};
    PcxHeader h;
    if (!parse_header(b, h)) return false;
    if (h.planes == 3 && mode.bpp != 32) return false;
    // A line shorter than the image is a lying header: its pixels would be
    // read from the next plane or past the line.
    if (h.w < 1 || h.w > 65535 || h.h < 1 || h.h > 65535 || h.bytes_per_line < h.w) return false;
    if (h.planes == 1 && !read_tail_palette(b, img)) return false;
    // A run covers at most 63 bytes of a line and never crosses into the
    // next one, so the data bounds the lines it can fill: a header that
    // claims more is refused before anything is allocated.
    const int64_t line = h.planes * h.bytes_per_line;
    const int64_t densest = 2 * (line / 63) + (line % 63 < 2 ? line % 63 : 2);
    const int64_t coded = (int64_t)b.size() - kHeaderSize - (h.planes == 1 ? kPaletteTail : 0);
    if (densest * h.h > coded) return false;
    const int bpp = h.planes == 1 ? 8 : 32;
    uint8_t *data = (uint8_t *)img_alloc_pixels(h.w, h.h, bpp);
    if (!data) return false;
    memset(data, 0, (size_t)graph_pixel_bytes(h.w, h.h, bpp));
    size_t in = kHeaderSize;
    const size_t end = (size_t)(kHeaderSize + coded);
    bool complete = true;
    if (h.planes == 1) {
        for (int64_t y = 0; y < h.h && complete; y++)
            complete = decode_line(b, &in, end, data + y * h.w, h.bytes_per_line, h.w);
    } else {
        const int64_t bpl = h.bytes_per_line;
        std::unique_ptr<uint8_t[]> line(new (std::nothrow) uint8_t[(size_t)(3 * bpl)]);
        if (!line) {
            aligned_free(data);
            return false;
        }
        uint32_t *px = (uint32_t *)data;
        for (int64_t y = 0; y < h.h && complete; y++) {
            memset(line.get(), 0, (size_t)(3 * bpl));
            complete = decode_line(b, &in, end, line.get(), 3 * bpl, 3 * bpl);
            for (int64_t x = 0; x < h.w; x++)
                px[y * h.w + x] = line[2 * bpl + x] | (uint32_t)line[bpl + x] << 8 | (uint32_t)line[x] << 16;
        }
    }
    // A file that ends before its last line is cut, not a picture.
    if (!complete) {
        aligned_free(data);
        return false;
    }
    img.w = (int32_t)h.w;
    img.h = (int32_t)h.h;
    img.bpp = bpp;
    img.alphachannel = 0;
    img.data = data;
    return true;
}

int KVZ_CheckPCXHeader(const char *name) { return img_check_file(name, 2, pcx_test); }

int KVZ_LoadPCXPalette(const char *name) {
    std::vector<uint8_t> b;
    StagedImage img;
    if (!img_read_file(name, b)) return 0;
    bool ok = pcx_read_palette(b.data(), b.size(), img);
    // The depth of the planes is told once the header passes, even when
    // there is no palette to read.
    if (img.bpp) image_bpp = img.bpp;
    if (ok) record_staged_palette(img);
    return ok ? 1 : 0;
}

int KVZ_LoadPCX(const char *name) { return img_load_file(name, pcx_read); }
int KVZ_SavePCX(const char *name, int option) { return img_save_staged(name, option, pcx_write); }

int pcx_write(const char *name, const ImageView &img, int) {
    const int32_t w = img.w, h = img.h, bpp = img.bpp;
    ImgWriter out;
    if (!out.open(name)) return 0;
    const int bpl = (w + 1) & ~1;
    const int planes = bpp == 8 ? 1 : 3;
    const __KVZPalette2D__ *pal = img_system_palette();
    uint8_t head[kHeaderSize] = {};
    head[0] = 10;
    head[1] = 5;
    head[2] = 1;
    head[3] = 8;
    kvz::write_le16(head + 8, (uint32_t)(w - 1));
    kvz::write_le16(head + 10, (uint32_t)(h - 1));
    head[12] = 72;
    head[14] = 72;
    for (int i = 0; i < 16; i++) {
        uint8_t *e = head + 16 + 3 * i;
        if (bpp == 8) {
            e[0] = pal[i].r;
            e[1] = pal[i].g;
            e[2] = pal[i].b;
        } else {
            e[0] = e[1] = e[2] = (uint8_t)(15 - i);
        }
    }
    head[65] = (uint8_t)planes;
    kvz::write_le16(head + 66, (uint32_t)bpl);
    head[68] = 1;
    out.put(head, sizeof head);

    std::unique_ptr<uint8_t[]> enc(new (std::nothrow) uint8_t[2 * (size_t)bpl]);
    std::unique_ptr<uint8_t[]> planebuf(new (std::nothrow) uint8_t[3 * (size_t)bpl]);
    if (!enc || !planebuf) {
        out.finish();
        return 0;
    }
    uint8_t *r = planebuf.get(), *g = r + bpl, *bl = g + bpl;
    for (int32_t y = 0; y < h; y++) {
        memset(planebuf.get(), 0, 3 * (size_t)bpl);
        if (bpp == 8) {
            memcpy(r, img.row(y), (size_t)w);
            out.put(enc.get(), (size_t)EncodePcxRleLine(r, enc.get(), bpl));
            continue;
        }
        for (int32_t x = 0; x < w; x++) {
            if (bpp == 16) {
                uint16_t c = ((const uint16_t *)img.row(y))[x];
                r[x] = (uint8_t)((c & 0xF800) >> 8);
                g[x] = (uint8_t)((c & 0x7E0) >> 3);
                bl[x] = (uint8_t)((c & 0x1F) << 3);
                continue;
            }
            uint32_t c = ((const uint32_t *)img.row(y))[x];
            int32_t ch[3] = {(int32_t)(c >> 16) & 0xFF, (int32_t)(c >> 8) & 0xFF, (int32_t)c & 0xFF};
            if (img.alpha) {
                // Composed over white: v + (v - 255) * a / 256, rounded down.
                int32_t a = (int32_t)(c >> 24);
                for (int32_t &v : ch) v = 255 + (((v - 255) * a) >> 8);
            }
            r[x] = (uint8_t)ch[0];
            g[x] = (uint8_t)ch[1];
            bl[x] = (uint8_t)ch[2];
        }
        for (uint8_t *p : {r, g, bl}) out.put(enc.get(), (size_t)EncodePcxRleLine(p, enc.get(), bpl));
    }
    if (bpp == 8) {
        out.put8(12);
        for (int i = 0; i < 256; i++) {
            const uint8_t e[3] = {pal[i].r, pal[i].g, pal[i].b};
            out.put(e, 3);
        }
    }
    return out.finish() ? 1 : 0;
}
