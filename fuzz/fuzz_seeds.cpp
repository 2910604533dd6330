// Writes the seed corpora of the fuzz targets: MAP and FPG files of every
// depth made by the module's own writers, plain, compressed and
// encrypted, plus hand-made files of the older 8-bit kinds; for the
// palette reader also a PAL file, 8-bit images of the formats it offers
// files to, and a font header.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_env.h"

using namespace kvzfuzz;

namespace {

// Set once by main, before the first copy_to reads it.
std::string out_dir;

// Reads from the host's working path, where the savers and put_file leave their files, so a file
// must be written before it is copied. The corpus subfolder must exist already, because fopen does
// not create it.
void copy_to(const std::string &from, const std::string &corpus, const std::string &name) {
    std::string src = host().working_path + "/" + from;
    std::string dst = out_dir + "/" + corpus + "/" + name;
    FILE *in = fopen(src.c_str(), "rb");
    FILE *out = fopen(dst.c_str(), "wb");
    if (!in || !out) finding("cannot copy a seed");
    // An int, so that a 0xFF byte stays distinct from EOF and does not end the copy early.
    int c;
    while ((c = fgetc(in)) != EOF) fputc(c, out);
    fclose(in);
    fclose(out);
}

// MAP and FPG files go to the palette corpus as well, under the same name, so names must differ
// between the two kinds; the extension sees to that.
void seed(const std::string &file, const std::string &kind) {
    copy_to(file, kind, file);
    copy_to(file, "palette", file);
}

// One way of saving a container. The tag becomes part of the file name and keeps the variants of a
// depth apart: depth 16 with zenc gives seed16zenc.map.
struct Container {
    const char *tag;
    int compression;
    const char *key;
};
const Container kContainers[] = {{"plain", 0, ""}, {"z", 1, ""}, {"enc", 0, "k"}, {"zenc", 1, "k"}};

void write_old_kinds() {
    std::vector<uint8_t> map = {'m', 'a', 'p', 0x1A, 0x0D, 0x0A, 0, 0, 2, 0, 2, 0, 9, 0, 0, 0};
    map.resize(map.size() + 32 + 768 + 576, 7);
    map.push_back(1);
    map.push_back(0);
    // Four bytes for the single point counted just above, then four for the 2 x 2 pixels; the
    // sizes in the header and these counts must change together.
    for (int k = 0; k < 4 + 4; k++) map.push_back((uint8_t)k);
    put_file("old.map", map.data(), map.size());
    seed("old.map", "map");
    std::vector<uint8_t> f = {'f', 'p', 'g', 0x1A, 0x0D, 0x0A, 0, 0};
    f.resize(f.size() + 768 + 576, 3);
    for (int32_t code : {2, 0, 1000, 5}) {
        // Only the low 16 bits of the code are stored, low byte first: 1000 becomes 232, 3.
        const uint8_t head[8] = {(uint8_t)code, (uint8_t)(code >> 8), 0, 0, 0, 0, 0, 0};
        f.insert(f.end(), head, head + 8);
        f.resize(f.size() + 32 + 12, 'x');
        // Little-endian 2, 2 and 1: they call for the one four-byte point and the four pixel bytes
        // that follow.
        const uint8_t sizes[12] = {2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0};
        f.insert(f.end(), sizes, sizes + 12);
        const uint8_t point[4] = {1, 0, 1, 0};
        f.insert(f.end(), point, point + 4);
        f.resize(f.size() + 4, (uint8_t)code);
    }
    put_file("old.fpg", f.data(), f.size());
    seed("old.fpg", "fpg");
}

// The palette reader's own kinds: a PAL file and 8-bit BMP, PCX, PNG and
// TGA images written by the module, and the header of an FNT file.
void write_palette_kinds() {
    set_depth(8);
    // The casts wrap at 256, and i / 2 * 2 rounds i down to even: entry 65 gets 4, 188 and 12.
    for (int i = 0; i < 256; i++) palette[i] = {(uint8_t)(i * 4), (uint8_t)(252 - i / 2 * 2), (uint8_t)(i * 12)};
    if (call("palette_save(I)", {"seed.pal"}) != 1) finding("seed pal");
    copy_to("seed.pal", "palette", "seed.pal");
    int32_t code = call("map_new(I,I,I)", {4, 3, 9});
    const struct {
        int format;
        const char *file;
    } images[] = {{2, "seed.bmp"}, {4, "seed.pcx"}, {5, "seed.png"}, {6, "seed.tga"}};
    for (const auto &im : images) {
        if (call("image_save(I,I,S,I)", {0, code, im.file, im.format}) != 1) finding("seed image");
        copy_to(im.file, "palette", im.file);
    }
    call("map_unload(I)", {-1});
    std::vector<uint8_t> fnt = {'f', 'n', 't', 0x1A, 0x0D, 0x0A, 0, 0};
    // The remainder keeps each component within 0 to 63.
    for (int i = 0; i < 768; i++) fnt.push_back((uint8_t)(i % 64));
    put_file("seed.fnt", fnt.data(), fnt.size());
    copy_to("seed.fnt", "palette", "seed.fnt");
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    out_dir = argv[1];
    // The empty suffix comes first, so the corpus folder exists before its subfolders. Results are
    // ignored, which lets existing folders be reused; a folder that could not be made shows up
    // when copy_to fails to open its file.
    for (const char *d : {"", "/map", "/fpg", "/palette"}) mkdir((out_dir + d).c_str(), 0755);
    host();
    for (int bpp : {8, 16, 32}) {
        set_depth(bpp);
        int32_t code = call("map_new(I,I,I,I,I)", {5, 3, 2, 1, 0});
        __KVZSurface2D__ *s = GetMAP(0, code)->surface;
        // Walks bytes, not pixels, so one loop serves each depth. As 37 is odd, the pattern
        // repeats only after 256 bytes.
        for (int i = 0; i < s->size; i++) ((uint8_t *)s->data)[i] = (uint8_t)(i * 37 + bpp);
        call("map_set_desc(I,I,S)", {0, code, "seed graph"});
        int32_t lib = call("fpg_new()", {});
        call("fpg_new_map(I,I,I,I,I,I,I)", {lib, 1, 3, 2, 1, 1, 0});
        call("fpg_add_map(I,I,I,I)", {lib, 7, 0, code});
        for (const Container &c : kContainers) {
            std::string m = "seed" + std::to_string(bpp) + c.tag + ".map";
            std::string p = "seed" + std::to_string(bpp) + c.tag + ".fpg";
            if (call("map_save(I,I,S,I,S)", {0, code, m, c.compression, c.key}) != 1) finding("seed map");
            if (call("fpg_save(I,S,I,S)", {lib, p, c.compression, c.key}) != 1) finding("seed fpg");
            seed(m, "map");
            seed(p, "fpg");
        }
        call("map_unload(I)", {-1});
        call("fpg_unload(I)", {-1});
    }
    write_old_kinds();
    // Leaves the depth at 8 and the palette overwritten, so nothing that relies on either may
    // follow it.
    write_palette_kinds();
    return 0;
}
