// FNT reader of the text module: any input is loaded as a font with no key,
// an empty key and a key; a font that loads is measured, cloned, drawn in
// a frame and unloaded, which must leave no font and no surface behind.
// Run in 8, 16 or 32 bits ($KVZ_FUZZ_BPP).  Started with an empty corpus
// folder, the target first writes seed fonts there: the module's own
// system font in every FNT format, plain, compressed and encrypted.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_env.h"
#include "fuzz_fnt_view.h"

extern "C" int KVZ_mod_text2D_MainLibraryExports(__KVZRegistrar__ *registrar);

using namespace kvzfuzz;

namespace {

struct Format {
    uint8_t tag;
    int depth;
    bool old;
};
const Format kFormats[] = {{0x0A, 8, true}, {0x08, 8, false}, {0x16, 16, false}, {0x32, 32, false}};

void put32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; k++) b[at + k] = (uint8_t)(v >> (8 * k));
}

// The system font's glyphs `codes` as an FNT file of format f: set pixels
// in `ink`, the space glyph without width.
std::vector<uint8_t> font_file(const Format &f, const char *codes, uint32_t ink, int32_t flags) {
    std::vector<uint8_t> b = {'f', 'n', 't', 0x1A, 0x0D, f.tag, 0x00, 0x00};
    if (f.depth == 8) {
        for (int k = 0; k < 256; k++)
            for (int c = 0; c < 3; c++) b.push_back((uint8_t)(f.old ? (k * (c + 1)) & 63 : k * (c + 1)));
        if (f.old) b.resize(b.size() + 576, 0);
    }
    const size_t flags_at = b.size();
    b.resize(b.size() + 4 + 4096, 0);
    put32(b, flags_at, (uint32_t)flags);
    const size_t table = flags_at + 4;
    const int bpp = f.depth / 8;
    for (const char *p = codes; *p; p++) {
        const int c = (uint8_t)*p;
        const FontGlyph g = font_glyph(0, c);
        const size_t e = table + 16 * c;
        const int w = c == ' ' || !g.pixels ? 0 : g.width, h = g.pixels ? g.height : g.line_height;
        put32(b, e, (uint32_t)w);
        put32(b, e + 4, (uint32_t)h);
        put32(b, e + 8, (uint32_t)g.yoffset);
        put32(b, e + 12, (uint32_t)b.size());
        for (int y = 0; y < h && w; y++) {
            const uint8_t *row = g.pixels + (size_t)y * g.pitch;
            for (int x = 0; x < w; x++) {
                bool set = false;
                for (int k = 0; k < g.bytes_per_pixel; k++) set |= row[x * g.bytes_per_pixel + k] != 0;
                const uint32_t v = set ? ink + (uint32_t)(x + y) : 0;
                for (int k = 0; k < bpp; k++) b.push_back((uint8_t)(v >> (8 * k)));
            }
        }
    }
    return b;
}

// Writes a seed through the graphics module's container writer into the
// host's folder and copies it to the corpus folder.  In an encrypted file
// only the glyph pixels are enciphered (the reader takes the headers and
// the table as they are); the old format's pixels never are.
void write_seed(const std::string &dir, const std::string &name, const std::vector<uint8_t> &bytes, size_t pixels_at,
                bool compressed, const char *key) {
    {
        KVZOutStream out;
        if (!out.open(name.c_str(), compressed, key)) finding("cannot open a seed");
        out.write(bytes.data(), pixels_at);
        out.write(bytes.data() + pixels_at, bytes.size() - pixels_at, key && *key && bytes[5] != 0x0A ? 1 : 0);
        if (!out.finish()) finding("cannot write a seed");
    }
    std::string cmd = "cp '" + host().working_path + "/" + name + "' '" + dir + "/'";
    if (system(cmd.c_str()) != 0) finding("seed copy");
}

bool empty_folder(const std::string &dir) {
    std::string probe = "ls -A '" + dir + "' 2>/dev/null | head -c1 | wc -c";
    FILE *p = popen(probe.c_str(), "r");
    int c = p ? fgetc(p) : EOF;
    if (p) pclose(p);
    return c == '0';
}

void seed_corpus(int argc, char **argv) {
    std::string dir;
    for (int i = 1; i < argc && dir.empty(); i++)
        if (argv[i][0] != '-') dir = argv[i];
    if (dir.empty() || !empty_folder(dir)) return;
    for (const Format &f : kFormats) {
        for (int32_t flags : {0, -1}) {
            if (flags && f.depth == 8) continue;
            const uint32_t ink = f.depth == 8 ? 15 : f.depth == 16 ? 0xF800 : 0x80FF0000;
            const std::vector<uint8_t> b = font_file(f, " AZaz09!~", ink, flags);
            const size_t pixels_at = 8 + (f.depth == 8 ? 768 : 0) + (f.old ? 576 : 0) + 4 + 4096;
            const std::string stem = "seed" + std::to_string(f.tag) + (flags ? "a" : "");
            write_seed(dir, stem + ".fnt", b, pixels_at, false, nullptr);
            write_seed(dir, stem + "z.fnt", b, pixels_at, true, nullptr);
            write_seed(dir, stem + "enc.fnt", b, pixels_at, false, "k");
            write_seed(dir, stem + "zenc.fnt", b, pixels_at, true, "k");
        }
    }
}

void register_text(__KVZRegistrar__ *r) {
    if (KVZ_mod_text2D_MainLibraryExports(r) != 1) finding("text module registration failed");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    also_register(register_text);
    host();
    seed_corpus(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string name = put_file("input.fnt", data, size);
    for (const char *key : {(const char *)nullptr, "", "k"}) {
        const int32_t font = key ? call("fnt_load(S,S)", {name, key}) : call("fnt_load(S)", {name});
        if (font == KVZ_FAIL) {
            if (fonts_loaded() != 0) finding("a refused font counts as loaded");
            continue;
        }
        if (font < 1 || !font_used(font)) finding("bad font number");
        call("fnt_get_strwidth(I,S)", {font, "Az 9~\xE9"});
        call("fnt_get_strheight(I,S)", {font, "Az 9~\xE9"});
        const int32_t copy = call("fnt_clone(I)", {font});
        call("write(I,I,I,I,S)", {font, 10, 10, 0, "Az 9~"});
        host().frame();
        call("delete_text(I)", {0});
        call("fnt_unload(I)", {font});
        if (copy != KVZ_FAIL) call("fnt_unload(I)", {copy});
        if (fonts_loaded() != 0) finding("fonts left loaded");
    }
    expect_clean("after the FNT reader");
    return 0;
}
