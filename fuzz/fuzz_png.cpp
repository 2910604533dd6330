// PNG reader: any input's bytes go through the signature test, the
// palette reader and the reader; a picture that reads must write and read
// back with the same pixels, and must save as a graph; a failed read keeps
// nothing.  Built with KVZ_FUZZ_SEEDS it is instead the program that
// writes the seed corpus.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fuzz_images.inc"

const kvzfuzz::ImageTarget kvzfuzz::kImageTarget = {IMG_FORMAT_PNG, "copy.png", {6, 0}, true, INT64_MAX, false};

#ifdef KVZ_FUZZ_SEEDS

using namespace kvzfuzz;

// Seeds: the module's writer in each depth, and libpng's own files of the
// kinds the writer does not make (grey, grey with alpha, low bit depths,
// 16 bits per channel, interlaced, a transparency chunk).
namespace {

void write_with_libpng(const std::string &path, int w, int h, int depth, int type, bool interlace) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) finding("cannot write a seed");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, depth, type, interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color plte[16];
    for (int i = 0; i < 16; i++) plte[i] = {(uint8_t)(i * 16), (uint8_t)(255 - i * 16), (uint8_t)i};
    if (type == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, plte, 1 << (depth > 4 ? 4 : depth));
        png_byte trans[1] = {0};
        png_set_tRNS(png, info, trans, 1, nullptr);
    }
    png_write_info(png, info);
    int channels = type == PNG_COLOR_TYPE_RGB ? 3 : type == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    std::vector<uint8_t> row(((size_t)w * channels * depth + 7) / 8);
    std::vector<png_bytep> rows(h);
    std::vector<std::vector<uint8_t>> store(h, row);
    for (int y = 0; y < h; y++) {
        for (size_t i = 0; i < row.size(); i++) store[y][i] = (uint8_t)(type == PNG_COLOR_TYPE_PALETTE && depth == 8 ? (i + y) % 16 : i * 29 + y * 7);
        rows[y] = store[y].data();
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    fclose(f);
}

}  // namespace

void kvzfuzz::write_seeds(const std::string &out) {
    host();
    set_depth(32);
    int n = 0;
    for (int bpp : {8, 16, 32, 33}) {
        std::vector<uint8_t> px((size_t)7 * 5 * 4);
        for (size_t i = 0; i < px.size(); i++) px[i] = (uint8_t)(i * 37);
        const std::optional<ImageView> v = ImageView::of(7, 5, bpp > 32 ? 32 : bpp, bpp > 32, px.data());
        std::string name = "seed" + std::to_string(n++) + ".png";
        if (!v || png_write(name.c_str(), *v, 9) != 1) finding("seed PNG");
        std::string from = host().working_path + "/" + name, to = out + "/" + name;
        if (rename(from.c_str(), to.c_str()) != 0) {
            std::string cmd = "cp '" + from + "' '" + to + "'";
            if (system(cmd.c_str()) != 0) finding("cannot copy a seed");
        }
    }
    const struct {
        int depth, type;
        bool interlace;
    } kinds[] = {{1, PNG_COLOR_TYPE_GRAY, false}, {4, PNG_COLOR_TYPE_GRAY, true},  {16, PNG_COLOR_TYPE_GRAY, false},
                 {2, PNG_COLOR_TYPE_PALETTE, true}, {8, PNG_COLOR_TYPE_PALETTE, false}, {16, PNG_COLOR_TYPE_RGB, true},
                 {8, PNG_COLOR_TYPE_GRAY_ALPHA, false}, {16, PNG_COLOR_TYPE_RGB_ALPHA, true}};
    for (const auto &k : kinds)
        write_with_libpng(out + "/seed" + std::to_string(n++) + ".png", 9, 6, k.depth, k.type, k.interlace);
}

#endif
