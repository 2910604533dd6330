// FPG files: a whole graphic library of one depth, graphs 1 to 999 one
// after the other.  The readers build graphs outside the store and hand
// them over only when the file has been read without fault, so a refused
// file leaves nothing behind.
#include <cstdlib>
#include <cstring>

#include "graphlib.h"
#include "kvz_little_endian.h"
#include "palette_file.h"

namespace {

// The seven bytes settle the depth and also how long the text fields of every entry are, so
// nothing after the magic can be read before a row is chosen.
struct FpgMagic {
    uint8_t bytes[7];
    int bpp;
    int desc_len;
    int name_len;
};

// The two 8-bit rows differ in their text lengths. The largest lengths, 256 and 260, equal the
// arrays in EntryHeader, so a row with longer fields would need those arrays enlarged.
const FpgMagic kFpgMagics[] = {
    {{'f', 'p', 'g', 0x1A, 0x0D, 0x0A, 0x00}, 8, 32, 12},
    {{'f', 'p', 'g', 0x1A, 0x0D, 0x08, 0x00}, 8, 256, 260},
    {{'f', 'p', 'g', 0x1A, 0x0D, 0x16, 0x00}, 16, 256, 260},
    {{'f', 'p', 'g', 0x1A, 0x0D, 0x32, 0x00}, 32, 256, 260},
};

// The file palette of the last header step that computed its checksum
// (a forced palette already loaded); none before the first.
uint8_t fpg_palette_units[768];
// While false, graph_step cannot compare palettes and decides from palette_loaded_units_set and
// palette_crc.
bool fpg_palette_units_set = false;

struct FpgHeader {
    const FpgMagic *magic = nullptr;
    __KVZPalette2D__ conversion[256] = {};   // 8-bit files in 16- and 32-bit modes
};

// One entry's fields as read, with code and sizes still unchecked. In cpword the low 12 bits are
// the point count and 0x1000 is the alpha flag: 0x1005 means five points and alpha.
struct EntryHeader {
    int32_t code;
    char desc[256];
    char name[260];
    int32_t w, h;
    uint32_t cpword;
    int32_t points() const { return (int32_t)(cpword & 0xFFF); }
};

// Leaves the stream at the first entry with h.magic set, which the later steps depend on. The
// palette work for the whole file happens here, before any graph is built.
FpgStatus header_step(KVZInStream &in, const char *name, const char *key, FpgHeader &h) {
    switch (in.open(name, key)) {
    case ProbeStatus::ok: break;
    case ProbeStatus::open_failed: return FpgStatus::open_failed;
    case ProbeStatus::reopen_failed: return FpgStatus::reopen_failed;
    case ProbeStatus::key_error: return FpgStatus::key_error;
    default: return FpgStatus::depth_error;
    }
    for (const FpgMagic &m : kFpgMagics)
        if (memcmp(m.bytes, in.magic, 7) == 0) h.magic = &m;
    // A file may be shallower than the video mode but not deeper: 8 bits in a 16-bit mode is
    // converted later, 32 bits in a 16-bit mode is refused.
    if (!h.magic || h.magic->bpp > mode.bpp) return FpgStatus::depth_error;
    if (h.magic->bpp != 8) return FpgStatus::ok;

    uint8_t units[kPaletteBytes];
    if (!read_palette_block(in, units)) return FpgStatus::bad_file;
    // In a deeper mode the colours serve only to convert this file's graphs, so the module's
    // palette is left alone.
    if (mode.bpp != 8) {
        units_to_palette(units, h.conversion);
        return FpgStatus::ok;
    }
    if (tmppalette) memcpy(tmppalette, units, sizeof units);
    __KVZPalette2D__ rgb[256];
    units_to_palette(units, rgb);
    // adopt_loaded_palette stands first because it must run whether or not a palette is forced.
    // The units are kept when it did not take the palette over, for graph_step to compare.
    if (!adopt_loaded_palette(rgb, units) && palette_forced) {
        memcpy(fpg_palette_units, units, sizeof units);
        fpg_palette_units_set = true;
    }
    return FpgStatus::ok;
}

// 1 read, 0 clean end of the entries, -1 an entry cut short.
int read_entry_header(KVZInStream &in, const FpgHeader &h, EntryHeader &e) {
    uint8_t word[4];
    // The end of the file is acceptable only before an entry's first field; running out anywhere
    // later is a torn entry.
    int first = in.read_or_end(word, 4);
    if (first <= 0) return first;
    e.code = kvz::read_le32s(word);
    uint8_t sizes[12];
    int dl = h.magic->desc_len, nl = h.magic->name_len;
    memset(e.desc, 0, sizeof e.desc);
    memset(e.name, 0, sizeof e.name);
    // The word after the code is read to move past it and its value is dropped; fpg_write puts 0
    // there.
    if (!in.read(word, 4) || !in.read(e.desc, (size_t)dl) || !in.read(e.name, (size_t)nl) || !in.read(sizes, 12))
        return -1;
    // The file need not end its texts, so the last byte of each field is forced to zero. In the
    // short layout that is desc[31] and name[11], and the clearing above covers the rest.
    e.desc[dl - 1] = 0;
    e.name[nl - 1] = 0;
    e.w = kvz::read_le32s(sizes);
    e.h = kvz::read_le32s(sizes + 4);
    e.cpword = kvz::read_le32(sizes + 8);
    return 1;
}

// Passes over an entry's control points and pixels.  Negative, oversized
// and backward skips are refused: they would loop or read elsewhere.
FpgStatus skip_entry(KVZInStream &in, const FpgHeader &h, const EntryHeader &e) {
    __KVZDeviceSystem__ *sys = kvzre->deviceSystem;
    if (in.f->unbuffered == 1) {
        if (e.points() > 0 && !in.skip(12 * (int64_t)e.points())) return FpgStatus::bad_file;
        int32_t sizes[2] = {0, 0};
        if (!sys->FileReadOp(sizes, 4, 2, 0, in.f)) return FpgStatus::skip_failed;
        return in.skip(sizes[0] ? sizes[0] : sizes[1]) ? FpgStatus::ok : FpgStatus::bad_file;
    }
    // Each side is tested by itself, since two negative sides would multiply to a believable
    // positive size.
    if (e.w < 0 || e.h < 0) return FpgStatus::bad_file;
    // The cast comes before the multiplications so they run in 64 bits. A 16-bit entry of 10 x 20
    // with 3 points skips 12 + 400 = 412 bytes.
    int64_t bytes = 4 * (int64_t)e.points() + (int64_t)e.w * e.h * (h.magic->bpp / 8);
    return in.skip(bytes) ? FpgStatus::ok : FpgStatus::bad_file;
}

// The graph step: one entry's graph built into g, in the mode's depth.
FpgStatus graph_step(KVZInStream &in, const FpgHeader &h, const EntryHeader &e, KVZGraph &g) {
    int bpp = h.magic->bpp;
    int32_t n = e.points();
    int64_t bytes = graph_pixel_bytes(e.w, e.h, bpp);
    if (bytes < 0) return FpgStatus::memory;
    // Sizes are held against the bytes left before anything is allocated, so a short file with
    // huge sides costs no memory. When the stream's length is unknown, remaining() is INT64_MAX
    // and the reads themselves find the shortage.
    if (bytes + 4 * (int64_t)n > in.remaining()) return FpgStatus::bad_file;

    __KVZSurface2D__ *s = KVZGI2D_CreateGFXSurface(e.w, e.h, bpp, 0);
    if (!s) return FpgStatus::memory;
    // From here g holds the surface, so each later failure gives it up through discard_graph.
    g.surface = s;
    s->alphachannel = (e.cpword & 0x1000) ? 1 : 0;
    g.code = g.id = e.code;
    memcpy(g.desc, e.desc, sizeof g.desc);
    memcpy(g.name, e.name, sizeof g.name);
    // The starting figure includes 12 bytes for the centre. If the file defines point 0, those are
    // taken off again before its points are added: 3 points give 616 - 12 + 36 = 640.
    g.memoryusage = 616;
    if (n > 0) {
        __KVZCPoint2D__ *cp = (__KVZCPoint2D__ *)calloc((size_t)n, sizeof(__KVZCPoint2D__));
        uint8_t *raw = (uint8_t *)malloc((size_t)n * 4);
        if (!cp || !raw) {
            free(cp);
            free(raw);
            discard_graph(g);
            return FpgStatus::memory;
        }
        // The file's points replace whatever array the new surface came with. The surface holds cp
        // from here on, so the failure path below frees only raw by hand.
        free(s->cpoint);
        s->cpoint = cp;
        s->max_cpoint_defined = n - 1;
        bool ok = in.read(raw, (size_t)n * 4);
        s->num_cpoints = 0;
        for (int32_t i = 0; ok && i < n; i++) {
            // Coordinates stay as unsigned 16-bit values, so a -1 written to the file returns as
            // 65535. The x value alone decides whether the point is defined.
            cp[i].x = (int32_t)kvz::read_le16(raw + 4 * i);
            cp[i].y = (int32_t)kvz::read_le16(raw + 4 * i + 2);
            cp[i].defined = cp[i].x != KVZ_CPOINT_UNSET;
            s->num_cpoints += cp[i].defined;
        }
        free(raw);
        if (!ok) {
            discard_graph(g);
            return FpgStatus::bad_file;
        }
        if (cp[0].defined) g.memoryusage -= 12;
        g.memoryusage += 12 * (uint32_t)n;
    }
    // The flag asks for deciphering and is passed for the pixels but not for the points, matching
    // the way fpg_write writes them.
    if (!in.read(s->data, (size_t)s->size, in.decipher ? 1 : 0)) {
        discard_graph(g);
        return FpgStatus::bad_file;
    }
    if (bpp == 8 && mode.bpp == 8) {
        // Without a forced palette the pixel values are kept as read. With one, the graph is
        // remapped unless its palette is known to be the one last loaded.
        if (palette_forced) {
            bool same = fpg_palette_units_set ? palette_matches_loaded(fpg_palette_units)
                                              : !palette_loaded_units_set && palette_crc == 0;
            if (!same) ForceSurface(s);
        }
    } else if (depth_converts(bpp, mode.bpp)) {
        // On success the old surface is gone and its control points have moved to c, so g must be
        // pointed at c. On failure g still holds s and discards it.
        __KVZSurface2D__ *c = convert_surface_depth(s, mode.bpp, h.conversion);
        if (!c) {
            discard_graph(g);
            return FpgStatus::memory;
        }
        g.surface = c;
    }
    // Added after any conversion, so the figure is for the pixels at the depth finally kept.
    g.memoryusage += (uint32_t)g.surface->size;
    return FpgStatus::ok;
}

}  // namespace

// `graphs` must come in with empty slots, because a slot is discarded before it is filled and all
// of them are on failure. A file with no entries after its header succeeds with no graphs.
FpgStatus fpg_read_all(const char *name, const char *key, KVZGraph *graphs) {
    KVZInStream in;
    FpgHeader h;
    FpgStatus st = header_step(in, name, key, h);
    while (st == FpgStatus::ok && !in.eof()) {
        EntryHeader e;
        int r = read_entry_header(in, h, e);
        if (r == 0) break;
        if (r < 0) {
            st = FpgStatus::bad_file;
        } else if (e.code < 1 || e.code > 999) {
            // A code outside 1 to 999 does not spoil the file: its data is passed over and reading
            // goes on.
            st = skip_entry(in, h, e);
        } else {
            KVZGraph g;
            st = graph_step(in, h, e, g);
            if (st == FpgStatus::ok) {
                // A code met twice: the later graph replaces the earlier.
                discard_graph(graphs[e.code]);
                graphs[e.code] = g;
            }
        }
    }
    if (st != FpgStatus::ok)
        for (int code = 0; code < KVZ_FPG_ENTRIES; code++) discard_graph(graphs[code]);
    return st;
}

// Stops at the first entry with the wanted code, where fpg_read_all keeps the last, and does not
// look at what follows. An entry with a code outside 1 to 999 ends the search as not found.
FpgStatus fpg_read_one(const char *name, const char *key, int code, KVZGraph &g) {
    KVZInStream in;
    FpgHeader h;
    FpgStatus st = header_step(in, name, key, h);
    if (st != FpgStatus::ok) return st;
    for (;;) {
        if (in.eof()) return FpgStatus::not_found;
        EntryHeader e;
        int r = read_entry_header(in, h, e);
        if (r == 0 || (r > 0 && (e.code < 1 || e.code > 999))) return FpgStatus::not_found;
        if (r < 0) return FpgStatus::bad_file;
        if (e.code == code) return graph_step(in, h, e, g);
        st = skip_entry(in, h, e);
        if (st != FpgStatus::ok) return st;
    }
}

// Library n must have its graph array, which KVZ_fpg_save checks beforehand. The text fields
// written below are 256 and 260 bytes long, which has to agree with the rows of kFpgMagics for
// these magics.
bool fpg_write(int n, const char *name, int compression, const char *key) {
    KVZOutStream out;
    if (!out.open(name, compression != 0, key)) return false;
    int bpp = mode.bpp == 16 || mode.bpp == 32 ? mode.bpp : 8;
    uint8_t magic[8] = {'f', 'p', 'g', 0x1A, 0x0D, (uint8_t)(bpp == 16 ? 0x16 : bpp == 32 ? 0x32 : 0x08), 0x00, 0x00};
    out.write(magic, 8);
    if (bpp == 8) write_palette_block(out);
    const __KVZFpg2D__ &lib = fpg[n];
    for (int code = 1; code < KVZ_FPG_ENTRIES; code++) {
        const __KVZMap2D__ &m = lib.maps[code];
        const __KVZSurface2D__ *s = m.surface;
        // A graph left from another video depth would not match the
        // file's depth and would make the rest of the file unreadable.
        if (!s || s->bpp != bpp) continue;
        out.write_u32((uint32_t)code);
        out.write_u32(0);
        char desc[256] = {}, fname[260] = {};
        copy_text(desc, sizeof desc, m.desc);
        copy_text(fname, sizeof fname, m.name);
        out.write(desc, sizeof desc);
        out.write(fname, sizeof fname);
        out.write_u32((uint32_t)s->width);
        out.write_u32((uint32_t)s->height);
        int32_t word = cpoint_word(s);
        out.write_u32((uint32_t)word);
        // The reader trusts the count in the word, so exactly that many pairs must follow; indexes
        // beyond the array are filled with the unset value.
        for (int32_t i = 0; i < (word & 0xFFF); i++) {
            bool have = s->cpoint && i <= s->max_cpoint_defined;
            out.write_u16(have ? (uint32_t)s->cpoint[i].x & 0xFFFF : KVZ_CPOINT_UNSET);
            out.write_u16(have ? (uint32_t)s->cpoint[i].y & 0xFFFF : KVZ_CPOINT_UNSET);
        }
        out.write(s->data, (size_t)s->size, out.encipher ? 1 : 0);
    }
    // The writes above are not tested one by one: the stream remembers a short one, and this is
    // where it shows.
    return out.finish();
}
