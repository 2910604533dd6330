// TGA images: the signature test, the palette reader and the reader of
// colour-mapped, grey and true-colour files in both storage forms and
// every pixel order, all on a file's bytes in memory, the writers and
// their run-length packet coder.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "graphlib.h"
#include "images.h"
#include "kvz_little_endian.h"

namespace {

// Turns TGA bytes into a staged picture, and a picture back into a file. Both readers and the test
// first parse the fixed 18-byte header and then ask whether the combination of its fields is
// supported; nothing after the header is touched before that. The full reader then walks one
// position through ID text, colour map and pixels, decodes in file order, and reorders rows or
// columns only at the end. The writers share one routine that emits rows bottom first and, for
// packets, hands each row to the line coder.
constexpr int kHeaderSize = 18;

struct TgaHeader {
    int id_length, map_type, type;
    int map_first, map_length, map_bits;
    int64_t w, h;
    // Because 15 becomes 16 here, dividing the depth by 8 gives the true byte count of a file
    // pixel, 2.
    int depth;   // 15 read as 16
    // Bit 0 of this value means columns run right to left, bit 1 means rows run top to bottom. So
    // 2 is the staged order and 0 is bottom row first.
    int order;   // descriptor bits 5 and 4
};

int read_depth(int d) { return d == 15 ? 16 : d; }

// Reads up to p[17] without knowing the size, so the caller must have checked for 18 bytes. It
// judges nothing and always returns true, which lets tga_test chain it with &&.
bool parse_header(const uint8_t *p, TgaHeader &h) {
    h.id_length = p[0];
    h.map_type = p[1];
    h.type = p[2];
    h.map_first = (int)kvz::read_le16(p + 3);
    h.map_length = (int)kvz::read_le16(p + 5);
    h.map_bits = read_depth(p[7]);
    h.w = kvz::read_le16(p + 12);
    h.h = kvz::read_le16(p + 14);
    h.depth = read_depth(p[16]);
    h.order = (p[17] >> 4) & 3;
    return true;
}

// The accepted combinations of map type, image type, depth and map.
bool accepted(const TgaHeader &h) {
    if (h.map_type != 0 && h.map_type != 1) return false;
    const int t = h.type;
    if (t != 1 && t != 2 && t != 3 && t != 9 && t != 10 && t != 11) return false;
    if ((t == 1 || t == 9) && h.map_type != 1) return false;
    const int d = h.depth;
    if (d != 8 && d != 16 && d != 24 && d != 32) return false;
    // Depth 8 goes only with mapped and grey types, the other depths only with true colour, so a
    // 16-bit grey file is refused.
    if (d == 8 ? (t == 2 || t == 10) : (t != 2 && t != 10)) return false;
    if (h.map_type == 1) {
        // Keeps every palette index in 0..255: first 16 with length 240 passes, length 241 does
        // not. Images that carry a map without using it are held to this too, since its size is
        // needed to skip it.
        if (h.map_length < 1 || h.map_length > 256 || h.map_first + h.map_length > 256) return false;
        if (h.map_bits != 16 && h.map_bits != 24 && h.map_bits != 32) return false;
    }
    return true;
}

int map_entry_bytes(const TgaHeader &h) { return h.map_type == 1 ? (h.map_bits + 7) / 8 : 0; }
// Zero without a map, so the reader can add it to its position unconditionally. 256 entries of 24
// bits give 768.
int64_t map_bytes(const TgaHeader &h) { return h.map_type == 1 ? (int64_t)h.map_length * map_entry_bytes(h) : 0; }

bool colour_mapped(const TgaHeader &h) { return h.type == 1 || h.type == 9; }

// Fills img's palette from the colour map at b[pos..] (a grey ramp for
// grey images); false when the map is cut short.
bool read_palette(const FileBytes &b, int64_t pos, const TgaHeader &h, StagedImage &img) {
    if (!colour_mapped(h)) {
        img.grey_ramp();
        return true;
    }
    if (pos + map_bytes(h) > (int64_t)b.size()) return false;
    // Entry 0 is black unless the map starts at 0 and overwrites it.
    img.set_colour(0, 0, 0, 0);
    const int eb = map_entry_bytes(h);
    for (int i = 0; i < h.map_length; i++) {
        const uint8_t *e = &b[(size_t)(pos + (int64_t)i * eb)];
        if (eb == 2) {
            uint32_t v = kvz::read_le16(e);
            // Each 5-bit channel lands in the top bits of its byte with the low three zero: v =
            // 0x7C00 gives red 0xF8, that is 248, not 255.
            img.set_colour(h.map_first + i, (uint8_t)((v >> 7) & 0xF8), (uint8_t)((v >> 2) & 0xF8), (uint8_t)((v << 3) & 0xF8));
        } else {
            img.set_colour(h.map_first + i, e[2], e[1], e[0]);
        }
    }
    return true;
}

// One file pixel of `size` bytes to its staged form.
void store_pixel(uint8_t *d, const uint8_t *s, int size) {
    switch (size) {
    case 1: *d = *s; break;
    case 2: {
        uint32_t v = kvz::read_le16(s);
        uint16_t c = (uint16_t)(((v << 1) & 0xFFE0) | (v & 0x1F));
        memcpy(d, &c, 2);
        break;
    }
    // A 24-bit pixel is widened to four bytes, so d must have room for one more byte than s
    // supplies.
    case 3:
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = 0;
        break;
    default: memcpy(d, s, 4); break;
    }
}

// Writes the picture, `rle` as packets; `old_form` stores 16-bit images
// as 5-5-5 pixels of depth 16.
int save_tga(const char *name, const ImageView &img, bool rle, bool old_form) {
    const int32_t w = img.w, h = img.h, bpp = img.bpp;
    ImgWriter out;
    if (!out.open(name)) return 0;
    const bool alpha = img.alpha;
    // Only the one-argument save sets old_form; through tga_write a 16-bit picture is widened to
    // 24 bits instead.
    const bool old16 = old_form && bpp == 16;
    // Bytes per written pixel.
    const int size = bpp == 8 ? 1 : alpha ? 4 : old16 ? 2 : 3;
    uint8_t head[kHeaderSize] = {};
    head[1] = bpp == 8 ? 1 : 0;
    head[2] = (uint8_t)((bpp == 8 ? 1 : 2) + (rle ? 8 : 0));
    head[6] = bpp == 8 ? 1 : 0;  // 256 entries
    head[7] = bpp == 8 ? 24 : 0;
    kvz::write_le16(head + 12, (uint32_t)w);
    kvz::write_le16(head + 14, (uint32_t)h);
    head[16] = (uint8_t)(size * 8);
    head[17] = alpha ? 8 : 0;
    out.put(head, sizeof head);
    if (bpp == 8) {
        const __KVZPalette2D__ *pal = img_system_palette();
        for (int i = 0; i < 256; i++) {
            const uint8_t e[3] = {pal[i].b, pal[i].g, pal[i].r};
            out.put(e, 3);
        }
    }
    const size_t row_bytes = (size_t)w * size;
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[row_bytes]);
    // No packet takes more than twice the bytes of the pixels it covers (the worst is one header
    // for one 1-byte pixel), so twice the row is enough. The scratch block holds the longest
    // literal packet, 128 pixels of up to 4 bytes.
    std::unique_ptr<uint8_t[]> enc(rle ? new (std::nothrow) uint8_t[2 * row_bytes + 2] : nullptr);
    std::unique_ptr<uint8_t[]> scratch(rle ? new (std::nothrow) uint8_t[128 * 4] : nullptr);
    if (!row || (rle && (!enc || !scratch))) {
        out.finish();
        return 0;
    }
    const size_t pix = (size_t)bpp / 8;
    // The descriptor's order bits are left at 0, which means bottom row first, so the rows must go
    // out in this direction.
    for (int32_t y = h - 1; y >= 0; y--) {
        const uint8_t *s = img.row(y);
        for (int32_t x = 0; x < w; x++) {
            uint8_t *d = row.get() + (size_t)x * size;
            if (bpp == 16) {
                uint16_t c;
                memcpy(&c, s + 2 * (size_t)x, 2);
                if (old16) {
                    // 5-6-5 to 5-5-5: red and green move down one bit and green loses its lowest,
                    // so 0xF800 becomes 0x7C00.
                    kvz::write_le16(d, ((c >> 1) & 0x7FE0) | (c & 0x1F));
                } else {
                    d[0] = (uint8_t)((c & 0x1F) << 3);
                    d[1] = (uint8_t)((c & 0x7E0) >> 3);
                    d[2] = (uint8_t)((c & 0xF800) >> 8);
                }
            } else {
                // For 32-bit pixels without alpha, size is 3 while the source step is 4, which
                // drops the fourth byte.
                memcpy(d, s + (size_t)x * pix, (size_t)size);
            }
        }
        if (rle) out.put(enc.get(), (size_t)EncodeTGARLELine(row.get(), enc.get(), w, size, scratch.get()));
        else out.put(row.get(), row_bytes);
    }
    return out.finish() ? 1 : 0;
}

}  // namespace

// Codes one row: runs of 4 to 128 equal pixels become a run packet, and shorter ones gather in
// scratch as literals. With 1-byte pixels, A A A A A B C becomes 0x84 A, 0x01 B C: 5 bytes for 7.
// The caller supplies scratch for 128 pixels.
int EncodeTGARLELine(const uint8_t *src, uint8_t *dst, int count, int size, uint8_t *scratch) {
    int out = 0, pending = 0;
    auto flush = [&] {
        if (!pending) return;
        dst[out++] = (uint8_t)(pending - 1);
        memcpy(dst + out, scratch, (size_t)pending * size);
        out += pending * size;
        pending = 0;
    };
    auto same = [&](int a, int b) { return memcmp(src + (size_t)a * size, src + (size_t)b * size, (size_t)size) == 0; };
    for (int i = 0; i < count;) {
        int run = 1;
        while (i + run < count && run < 128 && same(i + run, i)) run++;
        if (run >= 4) {
            // Waiting literals come before this run in the row, so they must be written first.
            flush();
            dst[out++] = (uint8_t)(0x80 | (run - 1));
            memcpy(dst + out, src + (size_t)i * size, (size_t)size);
            out += size;
        } else {
            for (int k = 0; k < run; k++) {
                memcpy(scratch + (size_t)pending * size, src + (size_t)(i + k) * size, (size_t)size);
                // A packet header stores the count less one in 7 bits, so 128 is the most a packet
                // can hold.
                if (++pending == 128) flush();
            }
        }
        i += run;
    }
    flush();
    return out;
}

// The size test must stay first, as it guards the header reads.
bool tga_test(const uint8_t *p, size_t n) {
    TgaHeader h;
    return n >= (size_t)kHeaderSize && parse_header(p, h) && accepted(h);
}

bool tga_read_palette(const uint8_t *p, size_t n, StagedImage &img) {
    img.clear();
    const FileBytes b{p, n};
    TgaHeader h;
    if (b.size() < (size_t)kHeaderSize) return false;
    parse_header(b.data(), h);
    if (h.depth != 8 || !accepted(h)) return false;
    return read_palette(b, kHeaderSize + h.id_length, h, img);
}

// On success img takes over the pixel block; on failure the block is freed here. Size, depth and
// data are set last, but the ID text and palette may already be in img when a later step fails.
bool tga_read(const uint8_t *p, size_t size, StagedImage &img) {
    img.clear();
    const FileBytes b{p, size};
    TgaHeader h;
    if (b.size() < (size_t)kHeaderSize) return false;
    parse_header(b.data(), h);
    if (h.depth > mode.bpp || !accepted(h)) return false;
    if (h.w < 1 || h.h < 1) return false;
    int64_t pos = kHeaderSize;
    if (pos + h.id_length > (int64_t)b.size()) return false;
    // The length comes from one byte, so with the terminator at most 256 bytes of desc are
    // written.
    memcpy(img.desc, &b[(size_t)pos], (size_t)h.id_length);
    img.desc[h.id_length] = 0;
    pos += h.id_length;
    if (h.depth == 8 && !read_palette(b, pos, h, img)) return false;
    pos += map_bytes(h);

    const int fsize = h.depth / 8;           // bytes per file pixel
    const int out_bpp = h.depth == 8 ? 8 : h.depth == 16 ? 16 : 32;
    const int osize = out_bpp / 8;
    const int64_t total = h.w * h.h;
    // Uncompressed, the pixels take total x fsize bytes; as packets, at
    // least one header and one pixel for every 128 pixels.  A header that
    // claims more than its data could hold is refused before allocating.
    const bool rle = h.type >= 9;
    // 300 packed 24-bit pixels need at least 3 packets of 4 bytes, so 12 bytes. The count is
    // 64-bit because two 16-bit sides can multiply past 32 bits.
    const int64_t densest = rle ? (total + 127) / 128 * (1 + fsize) : total * fsize;
    if (densest > (int64_t)b.size() - pos) return false;
    uint8_t *dec = (uint8_t *)img_alloc_pixels(h.w, h.h, out_bpp);
    if (!dec) return false;
    const int64_t end = (int64_t)b.size();
    int64_t n = 0;
    while (n < total) {
        // No end check is needed here: the size test above already proved that all total x fsize
        // bytes are present.
        if (!rle) {
            store_pixel(dec + n * osize, &b[(size_t)pos], fsize);
            pos += fsize;
            n++;
            continue;
        }
        if (pos >= end) break;
        const uint8_t hd = b[(size_t)pos++];
        int64_t count = (hd & 0x7F) + 1;
        // A last packet may claim more pixels than remain: with 4 left, header 0x87 asks for 8 and
        // is cut to 4, which keeps writes inside the block. Packets may run across row ends, since
        // n counts over the whole picture.
        if (count > total - n) count = total - n;
        if (hd & 0x80) {
            if (pos + fsize > end) break;
            for (int64_t k = 0; k < count; k++) store_pixel(dec + (n + k) * osize, &b[(size_t)pos], fsize);
            pos += fsize;
            n += count;
        } else {
            for (int64_t k = 0; k < count && pos + fsize <= end; k++, n++, pos += fsize)
                store_pixel(dec + n * osize, &b[(size_t)pos], fsize);
            if (pos + fsize > end) break;
        }
    }
    // A file that ends before its last pixel is cut, not a picture.
    if (n < total) {
        aligned_free(dec);
        return false;
    }
    uint8_t *data = dec;
    // Order 2 already matches the staged layout and keeps the decoded block. The others need a
    // second block, and both exist until the copy is done.
    if (h.order != 2) {
        data = (uint8_t *)img_alloc_pixels(h.w, h.h, out_bpp);
        if (!data) {
            aligned_free(dec);
            return false;
        }
        const size_t row = (size_t)(h.w * osize);
        for (int64_t y = 0; y < h.h; y++) {
            const bool flip_rows = h.order == 0 || h.order == 1;
            const bool mirror = h.order == 1 || h.order == 3;
            const uint8_t *s = dec + (flip_rows ? h.h - 1 - y : y) * row;
            uint8_t *d = data + y * row;
            if (!mirror) {
                memcpy(d, s, row);
            } else {
                for (int64_t x = 0; x < h.w; x++) memcpy(d + x * osize, s + (h.w - 1 - x) * osize, (size_t)osize);
            }
        }
        aligned_free(dec);
    }
    img.w = (int32_t)h.w;
    img.h = (int32_t)h.h;
    img.bpp = out_bpp;
    img.alphachannel = h.depth == 32 ? 1 : 0;
    img.data = data;
    return true;
}

int tga_write(const char *name, const ImageView &img, int option) { return save_tga(name, img, option == 1, false); }

int KVZ_CheckTGAHeader(const char *name) { return img_check_file(name, kHeaderSize, tga_test); }
int KVZ_LoadTGAPalette(const char *name) { return img_load_file_palette(name, tga_read_palette); }
int KVZ_LoadTGA(const char *name) { return img_load_file(name, tga_read); }
int KVZ_SaveTGA(const char *name, int option) { return img_save_staged(name, option, tga_write); }
// Writes 16-bit pictures as 5-5-5 without packets, and returns 0 when no picture is staged.
int KVZ_SaveTGA(const char *name) {
    const std::optional<ImageView> v = ImageView::staged();
    return v ? save_tga(name, *v, false, true) : 0;
}
