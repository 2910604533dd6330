// The font list and the FNT reader.
//
// An FNT file is outside input: every read is checked, a file that ends
// early or whose table asks for more than it holds is refused, and a font
// is built aside and entered in its slot only when the whole file has been
// read, so that a refused file leaves neither a half-filled slot nor
// surfaces behind.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "kvz_little_endian.h"
#include "text2d.h"

__KVZFnt2D__ *fnt = nullptr;
int max_fnt = 0;
int fnts_loaded = 0;

int CreateFNTList() {
    fnt = (__KVZFnt2D__ *)calloc(kFntListFirst, sizeof(__KVZFnt2D__));
    if (!fnt) return 0;
    max_fnt = kFntListFirst;
    fnts_loaded = 0;
    return 1;
}

int ResizeFNTList() {
    return grow_list(fnt, max_fnt, kFntListStep, kFntListMax, "TEXT 2D: Error to Resize FNT list");
}

void DeleteFNTList() {
    free(fnt);
    fnt = nullptr;
    max_fnt = 0;
}

void fnt_free_glyphs(__KVZFnt2D__ &f) {
    for (auto &s : f.surfaces) kvz::delete_surface(s);
}

int fnt_find_free_slot() {
    for (int k = 1; k < max_fnt; k++)
        if (!fnt[k].used) return k;
    int first_new = max_fnt;
    if (!ResizeFNTList()) return -1;
    return first_new;
}

bool fnt_valid(int font) { return font >= 0 && font < max_fnt && fnt && fnt[font].used; }

namespace {

const uint8_t kCompressedTag[8] = {'g', 'z', '!', 0x1A, 0x0D, 0x0A, 0xFF, 0x00};
const uint8_t kEncryptedTag[8] = {'q', 'z', '!', 0x1A, 0x0D, 0x0A, 0xFF, 0x00};
// Key-check block of an encrypted container opened with an empty key.
const uint8_t kKeyCheck[16] = {'k', 'v', 'z', ' ', 'k', 'e', 'y', ' ', 'c', 'h', 'e', 'c', 'k', ' ', 'o', 'k'};

// Format byte of each FNT magic and the depth of its pixels, in the order
// they are compared.
struct FntFormat {
    uint8_t tag;
    int depth;
    bool old;
};
const FntFormat kFormats[] = {{0x0A, 8, true}, {0x08, 8, false}, {0x16, 16, false}, {0x32, 32, false}};
constexpr int kUnknownDepth = 1000;  // deeper than any video mode

// The open file, closed on every way out.
struct FntFile {
    __KVZFile__ *h = nullptr;
    ~FntFile() { close(); }
    void close() {
        if (h) kvzre->deviceSystem->FileClose(h);
        h = nullptr;
    }
    bool open(const char *name, int mode, const char *key) {
        close();
        h = kvzre->deviceSystem->FileOpen(name, mode, 1, key);
        return h != nullptr;
    }
    // True only when all n bytes were read.
    bool read(void *buf, int n, int flag) { return n == 0 || kvzre->deviceSystem->FileRead(buf, n, 1, flag, h) == 1; }
    bool seek(int offset) { return kvzre->deviceSystem->FileSeek(h, offset, 0) == 0; }
};

// A font being built: its surfaces are deleted unless it is kept.
struct FontBuild {
    __KVZFnt2D__ f{};
    ~FontBuild() { fnt_free_glyphs(f); }
};

enum class LoadError { None, Open, Depth, Key, Glyph, Convert };

struct LoadResult {
    LoadError error = LoadError::None;
    int arg = 1;
};

// The largest space glyph, in pixels.
constexpr int64_t kFntSpaceLimit = (int64_t)1 << 20;

// Reads `rows` rows of `row` bytes into out, one read per row; rows longer
// than 64 KiB in pieces, so that out grows only with what was read.
bool read_pixels(FntFile &file, int64_t row, int rows, int flag, std::vector<uint8_t> &out) {
    constexpr int64_t kPiece = 65536;
    out.clear();
    for (int y = 0; y < rows; y++) {
        for (int64_t done = 0; done < row;) {
            const int64_t n = row - done < kPiece ? row - done : kPiece;
            const size_t at = out.size();
            out.resize(at + (size_t)n);
            if (!file.read(out.data() + at, (int)n, flag)) return false;
            done += n;
        }
    }
    return true;
}

// 8 or 16-bit pixels converted to the video depth, glyph by glyph.
bool convert_font(__KVZFnt2D__ &f, int from, int to, const uint8_t *pal) {
    for (auto &s : f.surfaces) {
        if (!s) continue;
        __KVZSurface2D__ *n = d2d()->CreateGFXSurface(s->width, s->height, to, 1);
        if (!n) return false;
        n->cpoint[0] = s->cpoint[0];
        for (int y = 0; y < s->height; y++) {
            const uint8_t *sr = (const uint8_t *)s->data + (size_t)y * s->pitch;
            uint8_t *dr = (uint8_t *)n->data + (size_t)y * n->pitch;
            for (int x = 0; x < s->width; x++) {
                uint32_t c;
                if (from == 8) {
                    const uint8_t *e = pal + 3 * sr[x];
                    if (to == 16) c = ((e[0] >> 3) << 11) | ((e[1] >> 2) << 5) | (e[2] >> 3);
                    else c = (uint32_t)e[0] << 16 | (uint32_t)e[1] << 8 | e[2];
                } else {
                    uint32_t p = (uint32_t)sr[2 * x] | (uint32_t)sr[2 * x + 1] << 8;
                    c = ((p & 0x1F) << 3) | ((p & 0x7E0) << 5) | ((p & 0xF800) << 8);
                }
                if (to == 16) memcpy(dr + 2 * x, &c, 2);
                else memcpy(dr + 4 * x, &c, 4);
            }
        }
        d2d()->DeleteGFXSurface(s);
        s = n;
    }
    return true;
}

LoadResult read_font(FntFile &file, const char *name, const char *key, int vbpp, FontBuild &out) {
    __KVZDevice2D__ *d = d2d();
    __KVZFnt2D__ &f = out.f;
    if (!file.open(name, 1, key)) return {LoadError::Open};

    // Bytes 8 to 15 tell a compressed container.
    uint8_t probe[16] = {0};
    if (file.read(probe, 4, 0) && file.read(probe, 4, 0)) file.read(probe, 8, 0);
    if (memcmp(probe, kCompressedTag, 8) == 0) {
        uint8_t skip[8];
        if (!file.open(name, 7, key)) return {LoadError::Open};
        if (!file.read(skip, 8, 0)) return {LoadError::Depth};
    } else if (!file.seek(0)) {
        return {LoadError::Depth};
    }

    uint8_t magic[8];
    if (!file.read(magic, 8, 0)) return {LoadError::Depth};
    bool encrypted = false;
    if (memcmp(magic, kEncryptedTag, 8) == 0) {
        uint8_t check[16];
        if (!file.read(check, 16, 1)) return {LoadError::Depth};
        if (!key) return {LoadError::Key, 2};
        if (!*key && memcmp(check, kKeyCheck, 16) != 0) return {LoadError::Key, 2};
        if (!file.read(magic, 8, 0)) return {LoadError::Depth};
        encrypted = true;
    }

    static const uint8_t kMagicHead[5] = {'f', 'n', 't', 0x1A, 0x0D};
    const FntFormat *format = nullptr;
    if (memcmp(magic, kMagicHead, 5) == 0 && magic[6] == 0)
        for (const FntFormat &k : kFormats)
            if (magic[5] == k.tag) {
                format = &k;
                break;
            }
    int depth = format ? format->depth : kUnknownDepth;
    if (depth > vbpp) return {LoadError::Depth};

    uint8_t palette[768] = {0};
    if (depth == 8) {
        if (!file.read(palette, 768, 0)) return {LoadError::Depth};
        if (format->old) {
            uint8_t skipped[576];
            if (!file.read(skipped, 576, 0)) return {LoadError::Depth};
        }
    }

    uint8_t head[4 + 4096];
    if (!file.read(head, sizeof head, 0)) return {LoadError::Depth};
    int32_t flags = kvz::read_le32s(head);
    struct FileGlyph {
        int32_t width, height, yoffset, offset;
    } table[256];
    int64_t width_sum = 0;
    int width_count = 0;
    int64_t height = 0;
    for (int c = 0; c < 256; c++) {
        const uint8_t *e = head + 4 + 16 * c;
        table[c] = {kvz::read_le32s(e), kvz::read_le32s(e + 4), kvz::read_le32s(e + 8), kvz::read_le32s(e + 12)};
        if (table[c].width != 0) {
            width_sum += table[c].width;
            width_count++;
        }
        if (table[c].height != 0 && (int64_t)table[c].height + table[c].yoffset > height)
            height = (int64_t)table[c].height + table[c].yoffset;
        f.glyphs[c] = {-1, -1, 0, 0};
    }
    // A line taller than any surface can be is a table that lies.
    if (height > 65535) return {LoadError::Depth};

    size_t name_len = strlen(name);
    if (name_len < sizeof f.name) memcpy(f.name, name, name_len + 1);
    f.spacewidth = table[32].width == 0 && width_count ? (int32_t)((width_sum / width_count) >> 1) : 0;
    f.height = (int32_t)height;
    f.bpp = depth;
    f.newformat = format->old ? 0 : 1;

    // The space glyph is made, cleared, from the other glyphs' widths
    // alone; a space beyond any real font's is a table that lies.
    if (f.spacewidth && (int64_t)f.spacewidth * f.height > kFntSpaceLimit) return {LoadError::Depth};

    int bytes_per_pixel = depth / 8;
    int pixel_flag = encrypted && key && *key ? 1 : 0;
    uint32_t counted = 0;
    std::vector<uint8_t> pixels;
    for (int c = 0; c < 256; c++) {
        const FileGlyph &g = table[c];
        if (g.offset == 0) continue;
        __KVZSurface2D__ *s = nullptr;
        if (c == 32 && f.spacewidth) {
            s = d->CreateGFXSurface(f.spacewidth, f.height, depth, 1);
            if (!s) return {LoadError::Glyph};
        } else if (g.width > 0) {
            // The pixels are read before the surface is made, so that a
            // table claiming more than the file holds costs no more memory
            // than the file's bytes.
            if (format->old && !file.seek(g.offset)) return {LoadError::Depth};
            const int64_t row = (int64_t)g.width * bytes_per_pixel;
            if (!read_pixels(file, row, g.height, format->old ? 0 : pixel_flag, pixels)) return {LoadError::Depth};
            s = d->CreateGFXSurface(g.width, g.height, depth, 0);
            if (!s) return {LoadError::Glyph};
            f.surfaces[c] = s;   // owned by the build from here on
            for (int y = 0; y < g.height; y++)
                memcpy((uint8_t *)s->data + (size_t)y * s->pitch, pixels.data() + (size_t)(y * row), (size_t)row);
            if (flags < 0) s->alphachannel = 1;
        }
        f.surfaces[c] = s;
        f.glyphs[c] = {g.offset, g.yoffset, g.width, g.height};
        counted++;
    }
    f.alpha = flags < 0 ? 1 : 0;
    file.close();

    // The file is good: only now touch the graphics module's forced palette.
    if (depth == 8 && vbpp == 8 && d->palette_forced && *d->palette_forced) {
        __KVZPalette2D__ forced[256];
        // init_force_palette takes 6-bit components; the new 8-bit format
        // stores 8-bit ones.
        for (int k = 0; k < 256; k++) {
            const uint8_t *e = palette + 3 * k;
            int shift = format->old ? 0 : 2;
            forced[k] = {(uint8_t)(e[0] >> shift), (uint8_t)(e[1] >> shift), (uint8_t)(e[2] >> shift)};
        }
        d->init_force_palette(forced);
        for (auto s : f.surfaces)
            if (s) d->ForceSurface(s);
    }

    if (format->old)
        for (auto &v : palette) v = (uint8_t)(v * 4);
    if (depth != vbpp && !convert_font(f, depth, vbpp, palette)) return {LoadError::Convert};

    uint32_t bytes = 0;
    for (auto s : f.surfaces)
        if (s) bytes += (uint32_t)s->size;
    f.memoryusage = kFntSlotBytes + kFntGlyphBytes * counted + bytes;
    return {};
}

}  // namespace

namespace {

int fnt_load() {
    const kvz::TextArg key_arg = kvz::pop_text_if(kvzre, kvzre->GetArgCount() == 2);
    const kvz::TextArg name_arg = kvz::pop_text(kvzre);
    const char *key = key_arg.c_str(), *name = name_arg.c_str();
    int vbpp = d2d()->mode->bpp;
    int slot = fnt_find_free_slot();
    if (slot < 0) {
        kvz::report_text(113, "FNT_LOAD", 1, name);
        return KVZ_FAIL;
    }

    FntFile file;
    std::unique_ptr<FontBuild> build(new FontBuild);
    LoadResult r = read_font(file, name, key, vbpp, *build);
    switch (r.error) {
    case LoadError::None:
        break;
    case LoadError::Open:
        kvz::report_text(114, "FNT_LOAD", 1, name);
        return KVZ_FAIL;
    case LoadError::Depth:
        kvz::report_text(115, "FNT_LOAD", 1, name);
        return KVZ_FAIL;
    case LoadError::Key:
        kvz::report_text(204, "FNT_LOAD", r.arg, name);
        return KVZ_FAIL;
    case LoadError::Glyph:
        kvz::report_text(100, "LOAD_FNT", 1, name);
        return KVZ_FAIL;
    case LoadError::Convert:
        kvz::report_text(100, "FNT_LOAD", 1, name);
        return KVZ_FAIL;
    }
    fnt[slot] = build->f;
    memset(build->f.surfaces, 0, sizeof build->f.surfaces);   // now the slot's
    fnt[slot].used = 1;
    fnts_loaded++;
    return slot;
}

}  // namespace

int KVZ_fnt_load() { return push(fnt_load()); }
