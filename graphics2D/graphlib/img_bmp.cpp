// BMP images: the signature test, the palette reader and the reader of
// 1, 4, 8, 16, 24 and 32-bit files (uncompressed, RLE8, RLE4, bit fields),
// all on a file's bytes in memory, the writer and its RLE8 line coder.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "graphlib.h"
#include "images.h"
#include "kvz_little_endian.h"

namespace {

constexpr int64_t kFileHeader = 14;

// A bounded view of the file: reads past the end give 0 and are noted.
struct Bytes {
    const FileBytes &b;
    bool has(int64_t pos, int64_t n) const { return pos >= 0 && n >= 0 && pos + n <= (int64_t)b.size(); }
    uint32_t u8(int64_t pos) const { return has(pos, 1) ? b[(size_t)pos] : 0; }
};

struct BmpHeader {
    uint32_t size = 0;
    int64_t width = 0, height = 0;
    int bits = 0;
    uint32_t compression = 0, colours_used = 0;
    uint32_t masks[4] = {};   // red, green, blue, alpha
    bool header_masks = false;
    int entry_size = 4;
    int64_t table_pos = 0;
    int64_t data_offset = 0;  // the file header's offset of the pixels
};

bool parse_header(const FileBytes &b, BmpHeader &h) {
    if (b.size() < 18 || b[0] != 'B' || b[1] != 'M') return false;
    h.data_offset = kvz::read_le32(&b[10]);
    h.size = kvz::read_le32(&b[14]);
    const uint8_t *p = &b[18];
    switch (h.size) {
    case 12:
        // The first OS/2 form: 16-bit sizes and 3-byte colour entries.
        if (b.size() < 26) return false;
        h.width = kvz::read_le16s(p);
        h.height = kvz::read_le16s(p + 2);
        h.bits = (int)kvz::read_le16(p + 6);
        h.entry_size = 3;
        break;
    case 16:
        // The shortest OS/2 2.x header stops after the bit count; the
        // fields it leaves out are 0.
        if (b.size() < 30) return false;
        h.width = kvz::read_le32s(p);
        h.height = kvz::read_le32s(p + 4);
        h.bits = (int)kvz::read_le16(p + 10);
        break;
    case 40: case 56: case 64: case 72:
        if (b.size() < 18 + 36 + (h.size == 56 || h.size == 72 ? 16 : 0)) return false;
        h.width = kvz::read_le32s(p);
        h.height = kvz::read_le32s(p + 4);
        h.bits = (int)kvz::read_le16(p + 10);
        h.compression = kvz::read_le32(p + 12);
        h.colours_used = kvz::read_le32(p + 28);
        if (h.size == 56 || h.size == 72) {
            for (int i = 0; i < 4; i++) h.masks[i] = kvz::read_le32(p + 36 + 4 * i);
            h.header_masks = true;
        }
        break;
    default:
        return false;
    }
    h.table_pos = kFileHeader + h.size;
    return true;
}

// The pixel offset of the file header when it can be believed: inside the
// file and not before `headers_end`; otherwise -1.
int64_t given_offset(const FileBytes &b, const BmpHeader &h, int64_t headers_end) {
    return h.data_offset >= headers_end && h.data_offset < (int64_t)b.size() ? h.data_offset : -1;
}

bool indexed(int bits) { return bits == 1 || bits == 4 || bits == 8; }

// Whether the header gives the colour table's length: a colours-used
// count of at most 2^bits.  The table then ends where the count says, and
// a pixel offset inside it is wrong.
bool counted_table(const BmpHeader &h) { return h.colours_used && h.colours_used <= (uint32_t)1 << h.bits; }

// Reads the colour table into img; the position after it.  The
// table holds 2^bits entries, or the colours-used count when that is
// smaller; when the header gives no count, never more than fit before the
// pixel offset the file gives.
int64_t read_colour_table(const FileBytes &b, const BmpHeader &h, StagedImage &img) {
    Bytes f{b};
    int64_t entries = (int64_t)1 << h.bits;
    int64_t stored = entries;
    if (h.colours_used) {
        stored = h.colours_used;
        if (h.colours_used < entries) entries = h.colours_used;
    }
    const int64_t offset = counted_table(h) ? -1 : given_offset(b, h, h.table_pos);
    if (offset >= 0 && (offset - h.table_pos) / h.entry_size < entries) entries = (offset - h.table_pos) / h.entry_size;
    img.set_colour(0, 0, 0, 0);
    for (int64_t i = 0; i < entries; i++) {
        int64_t e = h.table_pos + i * h.entry_size;
        if (!f.has(e, 3)) break;
        img.set_colour((int)i, (uint8_t)f.u8(e + 2), (uint8_t)f.u8(e + 1), (uint8_t)f.u8(e));
    }
    return h.table_pos + stored * h.entry_size;
}

int lowest_bit(uint32_t m) {
    if (!m) return 0;
    int s = 0;
    while (!(m & 1)) {
        m >>= 1;
        s++;
    }
    return s;
}

// Places decoded indices of the run-length forms: file row `row` (from the
// first stored), column `col`; anything outside the image is dropped.
struct RleTarget {
    uint8_t *data;
    int64_t w, h;
    bool bottom_up;
    void put(int64_t row, int64_t col, uint8_t v) const {
        if (row < 0 || row >= h || col < 0 || col >= w) return;
        int64_t y = bottom_up ? h - 1 - row : row;
        data[y * w + col] = v;
    }
};

// RLE8 (nibbles false) and RLE4 (nibbles true) from b[pos..]; true when
// the picture is complete: the end-of-bitmap code was read or every row
// was passed.  Data that ends before either is a cut file.
bool decode_rle(const FileBytes &b, int64_t pos, const RleTarget &t, bool nibbles) {
    Bytes f{b};
    int64_t row = 0, col = 0;
    const int64_t end = (int64_t)b.size();
    while (row < t.h) {
        if (pos + 2 > end) return false;
        uint32_t n = f.u8(pos), v = f.u8(pos + 1);
        pos += 2;
        if (n > 0) {
            for (uint32_t k = 0; k < n; k++, col++)
                t.put(row, col, (uint8_t)(nibbles ? (k & 1 ? v & 0xF : v >> 4) : v));
            continue;
        }
        if (v == 0) {
            row++;
            col = 0;
        } else if (v == 1) {
            return true;
        } else if (v == 2) {
            if (pos + 2 > end) return false;
            col += f.u8(pos);
            row += f.u8(pos + 1);
            pos += 2;
        } else {
            int64_t bytes = nibbles ? (v + 1) / 2 : v;
            if (pos + bytes > end) return false;
            for (uint32_t k = 0; k < v; k++, col++) {
                uint32_t c = f.u8(pos + (nibbles ? k / 2 : k));
                t.put(row, col, (uint8_t)(nibbles ? (k & 1 ? c & 0xF : c >> 4) : c));
            }
            pos += bytes + (bytes & 1);
        }
    }
    return true;
}

// Whether the bit fields of a 16 or 32-bit file are a layout the loader
// converts: 4-4-4, 5-5-5 or 5-6-5 for 16 bits; for 32 bits channels of at
// most 8 bits each.  Others would come out in wrong colours.
bool converted_fields(int bits, const uint32_t masks[4]) {
    if (bits == 16) {
        const uint32_t known[3][3] = {{0xF00, 0xF0, 0xF}, {0x7C00, 0x3E0, 0x1F}, {0xF800, 0x7E0, 0x1F}};
        for (const auto &k : known)
            if (masks[0] == k[0] && masks[1] == k[1] && masks[2] == k[2]) return true;
        return false;
    }
    if (bits == 32) {
        for (int i = 0; i < 4; i++)
            if ((masks[i] >> lowest_bit(masks[i])) > 0xFF) return false;
    }
    return true;
}

}  // namespace

int EncodeBmpRleLine(const uint8_t *src, uint8_t *dst, int length, uint8_t *scratch) {
    int out = 0, pending = 0;
    auto flush = [&] {
        if (pending <= 2) {
            for (int k = 0; k < pending; k++) {
                dst[out++] = 1;
                dst[out++] = scratch[k];
            }
        } else {
            dst[out++] = 0;
            dst[out++] = (uint8_t)pending;
            memcpy(dst + out, scratch, (size_t)pending);
            out += pending;
            if (pending & 1) dst[out++] = 0;
        }
        pending = 0;
    };
    for (int i = 0; i < length;) {
        int run = 1;
        while (i + run < length && run < 255 && src[i + run] == src[i]) run++;
        if (run >= 4) {
            flush();
            dst[out++] = (uint8_t)run;
            dst[out++] = src[i];
        } else {
            for (int k = 0; k < run; k++) {
                scratch[pending++] = src[i + k];
                if (pending == 254) flush();
            }
        }
        i += run;
    }
    flush();
    return out;
}

bool bmp_test(const uint8_t *p, size_t n) { return n >= 2 && p[0] == 'B' && p[1] == 'M'; }

bool bmp_read_palette(const uint8_t *p, size_t n, StagedImage &img) {
    img.clear();
    const FileBytes b{p, n};
    BmpHeader h;
    if (!parse_header(b, h) || !indexed(h.bits)) return false;
    read_colour_table(b, h, img);
    return true;
}

bool bmp_read(const uint8_t *p, size_t n, StagedImage &img) {
    img.clear();
    const FileBytes b{p, n};
    BmpHeader h;
    if (!parse_header(b, h)) return false;
    const int bits = h.bits;
    if (!indexed(bits) && bits != 16 && bits != 24 && bits != 32) return false;
    if ((bits > 8 ? (bits == 16 ? 16 : 32) : 8) > mode.bpp) return false;
    if (h.compression > 3) return false;
    const int64_t w = h.width, ht = h.height < 0 ? -h.height : h.height;
    if (w < 1 || w > 65535 || ht < 1 || ht > 65535) return false;
    // OS/2 2.x headers (16 and 64 bytes) give compression 3 to Huffman
    // coding, not to bit fields.
    if (h.compression == 3 && (h.size == 16 || h.size == 64)) return false;
    int64_t pos = h.table_pos;
    // The pixels cannot start inside a colour table of known length (a
    // true-colour file has none to read).
    const bool table_known = !indexed(bits) || counted_table(h);
    if (indexed(bits)) pos = read_colour_table(b, h, img);
    uint32_t masks[4];
    memcpy(masks, h.masks, sizeof masks);
    int64_t headers_end = table_known ? pos : h.table_pos;
    if (h.compression == 3 && !h.header_masks) {
        Bytes f{b};
        if (!f.has(pos, 12)) return false;
        for (int i = 0; i < 3; i++) masks[i] = kvz::read_le32(&b[(size_t)(pos + 4 * i)]);
        masks[3] = 0;
        pos += 12;
        if (table_known) headers_end = pos;
    }
    if (h.compression == 3 && !converted_fields(bits, masks)) return false;
    // The pixels start where the file header says, when that can be
    // believed (not before the end of the headers, of a counted colour
    // table and of the masks); else right after the colour table or the
    // masks.
    const int64_t offset = given_offset(b, h, headers_end);
    if (offset >= 0) pos = offset;
    const int64_t data = (int64_t)b.size() - pos;
    const bool rle = (bits == 8 && h.compression == 1) || (bits == 4 && h.compression == 2);
    const int64_t row_bytes = ((bits * w + 31) & ~(int64_t)31) / 8;
    if (rle) {
        // Every two bytes give at most 255 pixels; a picture larger than
        // that relies on skips and the end-of-bitmap code to leave pixels
        // unwritten, which is believed only up to kUncoveredPictureLimit pixels.
        if (data < 2 || (w * ht > 128 * data && w * ht > kUncoveredPictureLimit)) return false;
    } else if (data < row_bytes * (ht - 1) + (bits * w + 7) / 8) {
        return false;  // rows missing; the last row's padding may be left out
    }
    const int out_bpp = indexed(bits) ? 8 : bits == 16 ? 16 : 32;
    uint8_t *data_px = (uint8_t *)img_alloc_pixels(w, ht, out_bpp);
    if (!data_px) return false;
    const int64_t out_bytes = graph_pixel_bytes(w, ht, out_bpp);
    memset(data_px, 0, (size_t)out_bytes);
    const bool bottom_up = h.height > 0;
    uint8_t alpha = 0;

    if (rle) {
        if (!decode_rle(b, pos, RleTarget{data_px, w, ht, bottom_up}, bits == 4)) {
            aligned_free(data_px);
            return false;
        }
    } else {
        std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[(size_t)row_bytes]);
        if (!row) {
            aligned_free(data_px);
            return false;
        }
        const int sr = lowest_bit(masks[0]), sg = lowest_bit(masks[1]), sb = lowest_bit(masks[2]), sa = lowest_bit(masks[3]);
        const bool m444 = masks[0] == 0xF00 && masks[1] == 0xF0 && masks[2] == 0xF;
        const bool m555 = h.compression != 3 || (masks[0] == 0x7C00 && masks[1] == 0x3E0 && masks[2] == 0x1F);
        if (bits == 32) alpha = h.compression != 3 || masks[3] != 0;
        for (int64_t r = 0; r < ht; r++) {
            // Only the padding of the last row can lie past the end.
            memset(row.get(), 0, (size_t)row_bytes);
            int64_t at = pos + r * row_bytes;
            if (at < (int64_t)b.size()) {
                int64_t n = (int64_t)b.size() - at < row_bytes ? (int64_t)b.size() - at : row_bytes;
                memcpy(row.get(), &b[(size_t)at], (size_t)n);
            }
            const uint8_t *s = row.get();
            int64_t y = bottom_up ? ht - 1 - r : r;
            uint8_t *d8 = data_px + y * w;
            uint16_t *d16 = (uint16_t *)data_px + y * w;
            uint32_t *d32 = (uint32_t *)data_px + y * w;
            for (int64_t x = 0; x < w; x++) {
                switch (bits) {
                case 1: d8[x] = (s[x >> 3] >> (7 - (x & 7))) & 1; break;
                case 4: d8[x] = x & 1 ? s[x >> 1] & 0xF : s[x >> 1] >> 4; break;
                case 8: d8[x] = s[x]; break;
                case 16: {
                    uint32_t c = kvz::read_le16(s + 2 * x);
                    if (m444) c = ((c & 0xF00) << 4) | ((c & 0xF0) << 3) | ((c & 0xF) << 1);
                    else if (m555) c = ((c & 0x7C00) << 1) | ((c & 0x3E0) << 1) | (c & 0x1F);
                    d16[x] = (uint16_t)c;
                    break;
                }
                case 24: d32[x] = s[3 * x] | (uint32_t)s[3 * x + 1] << 8 | (uint32_t)s[3 * x + 2] << 16; break;
                default: {
                    uint32_t p = kvz::read_le32(s + 4 * x);
                    if (h.compression == 3)
                        p = ((p & masks[3]) >> sa) << 24 | ((p & masks[0]) >> sr) << 16 | ((p & masks[1]) >> sg) << 8 |
                            ((p & masks[2]) >> sb);
                    d32[x] = p;
                    break;
                }
                }
            }
        }
    }
    img.w = (int32_t)w;
    img.h = (int32_t)ht;
    img.bpp = out_bpp;
    img.alphachannel = alpha;
    img.data = data_px;
    return true;
}

int KVZ_CheckBMPHeader(const char *name) { return img_check_file(name, 2, bmp_test); }
int KVZ_LoadBMPPalette(const char *name) { return img_load_file_palette(name, bmp_read_palette); }
int KVZ_LoadBMP(const char *name) { return img_load_file(name, bmp_read); }
int KVZ_SaveBMP(const char *name, int option) { return img_save_staged(name, option, bmp_write); }

int bmp_write(const char *name, const ImageView &img, int option) {
    const int32_t w = img.w, h = img.h, bpp = img.bpp;
    ImgWriter out;
    if (!out.open(name)) return 0;
    const bool rle = bpp == 8 && option == 1;
    const int file_bits = bpp == 32 ? (img.alpha ? 32 : 24) : bpp;
    const uint32_t offset = bpp == 8 ? 1078 : bpp == 16 ? 66 : 54;
    out.put("BM", 2);
    out.put32(offset);  // the final size goes here at the end
    out.put32(0);
    out.put32(offset);
    out.put32(40);
    out.put32((uint32_t)w);
    out.put32((uint32_t)h);
    out.put16(1);
    out.put16((uint32_t)file_bits);
    out.put32(rle ? 1 : bpp == 16 ? 3 : 0);
    for (int i = 0; i < 5; i++) out.put32(0);
    if (bpp == 16) {
        out.put32(0xF800);
        out.put32(0x7E0);
        out.put32(0x1F);
    }
    if (bpp == 8) {
        const __KVZPalette2D__ *pal = img_system_palette();
        for (int i = 0; i < 256; i++) {
            const uint8_t e[4] = {pal[i].b, pal[i].g, pal[i].r, 0};
            out.put(e, 4);
        }
    }
    uint64_t total = offset;
    if (rle) {
        std::unique_ptr<uint8_t[]> enc(new (std::nothrow) uint8_t[2 * (size_t)w + 4]);
        std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[256]);
        if (!enc || !scratch) {
            out.finish();
            return 0;
        }
        for (int32_t y = h - 1; y >= 0; y--) {
            int n = EncodeBmpRleLine(img.row(y), enc.get(), w, scratch.get());
            enc[n++] = 0;
            enc[n++] = y == 0 ? 1 : 0;
            out.put(enc.get(), (size_t)n);
            total += (uint64_t)n;
        }
    } else {
        const size_t raw = (size_t)w * (file_bits / 8);
        const size_t padded = (raw + 3) & ~(size_t)3;
        std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[padded]);
        if (!row) {
            out.finish();
            return 0;
        }
        memset(row.get(), 0, padded);
        for (int32_t y = h - 1; y >= 0; y--) {
            const uint8_t *s = img.row(y);
            if (file_bits == 24) {
                for (int32_t x = 0; x < w; x++) memcpy(row.get() + 3 * (size_t)x, s + 4 * (size_t)x, 3);
            } else {
                memcpy(row.get(), s, raw);
            }
            out.put(row.get(), padded);
            total += padded;
        }
    }
    out.seek(2);
    out.put32((uint32_t)total);
    return out.finish() ? 1 : 0;
}
