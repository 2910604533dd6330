// MAP files: one graph with its size, depth, code, description, palette
// (8 bits), control points and pixels.  The reader stages the image in a
// value; the writer takes the graph it writes.  Every header field is
// checked against the stream before anything is allocated for it.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "graphlib.h"
#include "kvz_little_endian.h"
#include "palette_file.h"

namespace {

// The seven bytes are compared with the start of the stream's magic, and the matching entry then
// gives the pixel depth and the length of the description field that follows the header.
struct MapMagic {
    uint8_t bytes[7];
    int bpp;
    int desc_len;
};

const MapMagic kMapMagics[] = {
    {{'m', 'a', 'p', 0x1A, 0x0D, 0x0A, 0x00}, 8, 32},
    {{'m', 'a', 'p', 0x1A, 0x0D, 0x08, 0x00}, 8, 256},
    {{'m', 'a', 'p', 0x1A, 0x0D, 0x16, 0x00}, 16, 256},
    {{'m', 'a', 'p', 0x1A, 0x0D, 0x32, 0x00}, 32, 256},
};

// Answers null when no entry matches, which callers treat as "not a MAP file". Seven bytes take
// part in the comparison, so the eighth byte that map_write puts out does not matter here.
const MapMagic *find_map_magic(const uint8_t *m) {
    for (const MapMagic &k : kMapMagics)
        if (memcmp(k.bytes, m, 7) == 0) return &k;
    return nullptr;
}

// Turns a failed open into the error number the script functions report. Statuses without a case
// of their own share 144, the number map_read also gives for malformed content.
int probe_error(ProbeStatus st) {
    switch (st) {
    case ProbeStatus::open_failed: return 143;
    case ProbeStatus::reopen_failed: return 105;
    case ProbeStatus::key_error: return 194;
    default: return 144;
    }
}

}  // namespace

// The pixels and the control points come from different allocators, so each is released by its own
// counterpart. The pointers and counts are reset together so that the record never describes freed
// memory.
void free_staged_image() {
    aligned_free(image_data);
    image_data = nullptr;
    free(image_cpoint);
    image_cpoint = nullptr;
    image_num_cpoints = 0;
    image_max_cpoint_defined = 0;
}

int KVZ_CheckMAPHeader(const char *name, const char *key) {
    KVZInStream in;
    ProbeStatus st = in.open(name, key, false);
    // A container the host will not open without its key is left to the
    // loader, which reports the key error.
    if (st == ProbeStatus::key_error) return 1;
    return st == ProbeStatus::ok && find_map_magic(in.magic) ? 1 : 0;
}

// Answers 0 or an error number. The fields are read strictly in stream order, and `img` is cleared
// on entry and again after a failure that follows an allocation, so the caller never receives a
// half-read graph.
int map_read(const char *name, const char *key, StagedImage &img) {
    img.clear();
    KVZInStream in;
    ProbeStatus st = in.open(name, key);
    if (st != ProbeStatus::ok) return probe_error(st);
    const MapMagic *m = find_map_magic(in.magic);
    // A graph may be shallower than the video mode but not deeper: an 8-bit file is accepted in a
    // 16-bit mode, a 32-bit one is refused.
    if (!m || m->bpp > mode.bpp) return 144;

    uint8_t head[8];
    char desc[256];
    if (!in.read(head, 8) || !in.read(desc, (size_t)m->desc_len)) return 144;
    int32_t w = (int32_t)kvz::read_le16(head), h = (int32_t)kvz::read_le16(head + 2), id = kvz::read_le32s(head + 4);
    // The field need not be terminated in the stream, so its last byte is overwritten: at most 31
    // or 255 characters of the description survive.
    desc[m->desc_len - 1] = 0;

    uint8_t units[kPaletteBytes];
    if (m->bpp == 8 && !read_palette_block(in, units)) return 144;
    uint8_t word[2];
    if (!in.read(word, 2)) return 144;
    uint32_t cpword = kvz::read_le16(word);
    // The low 12 bits count the control points, 0 to 4095, and bit 0x1000 is the alpha flag used
    // further down. A word of 0x1003 means three points and an alpha channel.
    int32_t n = (int32_t)(cpword & 0xFFF);

    // A header that promises more than the stream holds is refused before
    // the pixel buffer is allocated.
    int64_t bytes = graph_pixel_bytes(w, h, m->bpp);
    if (bytes < 0) return 100;
    // Each point takes four bytes, so three points add 12 to the pixel bytes. The sum is made in
    // 64 bits so that it cannot wrap.
    if (bytes + 4 * (int64_t)n > in.remaining()) return 144;

    img.data = aligned_malloc((size_t)bytes);
    if (!img.data) return 100;
    if (n > 0) {
        img.cpoint = (__KVZCPoint2D__ *)calloc((size_t)n, sizeof(__KVZCPoint2D__));
        std::unique_ptr<uint8_t[]> raw(new (std::nothrow) uint8_t[(size_t)n * 4]);
        if (!img.cpoint || !raw) {
            img.clear();
            return 100;
        }
        if (!in.read(raw.get(), (size_t)n * 4)) {
            img.clear();
            return 144;
        }
        for (int32_t i = 0; i < n; i++) {
            __KVZCPoint2D__ &p = img.cpoint[i];
            p.x = (int32_t)kvz::read_le16(&raw[4 * (size_t)i]);
            p.y = (int32_t)kvz::read_le16(&raw[4 * (size_t)i + 2]);
            // The x value alone decides whether a point is defined. Unset points keep their place
            // in the array, so that the index of a point still matches its number.
            p.defined = p.x != KVZ_CPOINT_UNSET;
            img.num_cpoints += p.defined;
        }
        // This is the index of the last point read, whether or not it is set: with n = 3 it is 2,
        // even if num_cpoints is lower.
        img.max_cpoint_defined = n - 1;
    }
    if (!in.read(img.data, (size_t)bytes, in.decipher ? 1 : 0)) {
        img.clear();
        return 144;
    }
    img.w = w;
    img.h = h;
    img.bpp = m->bpp;
    img.id = id;
    // The short form copies 32 bytes, and the terminator placed earlier lies within them.
    memcpy(img.desc, desc, (size_t)m->desc_len);
    img.alphachannel = (cpword & 0x1000) ? 1 : 0;
    if (m->bpp == 8) {
        __KVZPalette2D__ rgb[256];
        units_to_palette(units, rgb);
        for (int i = 0; i < 256; i++) img.set_colour(i, rgb[i].r, rgb[i].g, rgb[i].b);
    }
    return 0;
}

// Reads into a local value first and hands it to the shared record only on success. The result is
// 0 with image_error set on failure, otherwise whatever record_staged_image answers.
int KVZ_LoadMAP(const char *name, const char *key) {
    StagedImage img;
    const int error = map_read(name, key, img);
    if (error) {
        // After a failure nothing stays allocated in the record.
        free_staged_image();
        image_error = error;
        return 0;
    }
    return record_staged_image(true, img);
}

// Writes the fields in the order map_read expects them, with the 256-byte description in every
// depth. Answers 1 on success and 0 on failure.
int map_write(const char *name, int compression, const char *key, const MapPicture &m) {
    const __KVZSurface2D__ *s = m.surface;
    KVZOutStream out;
    if (!out.open(name, compression >= 1, key)) return 0;
    int bpp = m.bpp == 16 || m.bpp == 32 ? m.bpp : 8;
    uint8_t magic[8] = {'m', 'a', 'p', 0x1A, 0x0D, (uint8_t)(bpp == 16 ? 0x16 : bpp == 32 ? 0x32 : 0x08), 0x00, 0x00};
    out.write(magic, 8);
    out.write_u16((uint32_t)m.w);
    out.write_u16((uint32_t)m.h);
    out.write_u32((uint32_t)m.id);
    char desc[256] = {};
    copy_text(desc, sizeof desc, m.desc);
    out.write(desc, sizeof desc);
    if (bpp == 8) write_palette_block(out);
    out.write_u16((uint32_t)m.flags & 0xFFFF);
    // The count comes from the same word that was just written, so exactly as many points must
    // follow as the header promises; otherwise the reader would take pixels for points.
    int32_t n = m.flags & 0xFFF;
    for (int32_t i = 0; i < n; i++) {
        // Points past the surface's own array are written as unset.
        bool have = s->cpoint && i <= s->max_cpoint_defined;
        out.write_u16(have ? (uint32_t)s->cpoint[i].x & 0xFFFF : KVZ_CPOINT_UNSET);
        out.write_u16(have ? (uint32_t)s->cpoint[i].y & 0xFFFF : KVZ_CPOINT_UNSET);
    }
    out.write(s->data, (size_t)s->size, out.encipher ? 1 : 0);
    return out.finish() ? 1 : 0;
}

// Saves the graph described by the image_* globals, which the caller must have filled beforehand;
// KVZ_map_save does so.
int KVZ_SaveMAP(const char *name, int compression, const char *key) {
    if (!image_surface) return 0;
    return map_write(name, compression, key, {image_w, image_h, image_bpp, image_id, image_flags, image_desc, image_surface});
}
