// PNG images: every colour type and bit depth into the staging record in
// each video depth, the writer's layout and options, round trips, and
// files that are cut short or lie about themselves.
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdlib>

#include "graphlib_fixture.h"
#include "images.h"

namespace {

// A PNG written with libpng's low-level interface: `samples` holds one
// value per channel per pixel (0 to 2^depth - 1), rows top to bottom.
struct PngLayout {
    // Tests fill these by position, as in {13, 7, depth, type, interlace}, so the order of the
    // fields matters to every braced layout.
    int w, h, depth, type;
    bool interlace = false;
    std::vector<uint32_t> samples = {};
    // Zero leaves the PLTE chunk out. A palette image needs at least one entry, or libpng refuses
    // to write it and encode_png reports a failure.
    int plte_entries = 0;
    // Adds a one-entry tRNS chunk: palette entry 0 becomes fully transparent, or black becomes the
    // transparent colour of an RGB image.
    bool trns = false;
};

// Samples per pixel, used both to lay out fixtures and to step through rows that decode_png read
// back. RGB with alpha falls to the default.
int channels(int type) {
    switch (type) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    default: return 4;
    }
}

// Packs the samples into rows as PNG stores them, then lets libpng write the file into memory. A
// libpng error records a test failure and gives an empty result, so callers need no check of their
// own.
Bytes encode_png(const PngLayout &s) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<Bytes> rows(s.h);
    const int ch = channels(s.type);
    for (int y = 0; y < s.h; y++) {
        Bytes &r = rows[y];
        // Rounds a row up to whole bytes: 13 one-bit pixels take (13 + 7) / 8 = 2 bytes. The zero
        // fill is needed because samples below 8 bits are ORed in.
        r.assign(((size_t)s.w * ch * s.depth + 7) / 8, 0);
        for (int i = 0; i < s.w * ch; i++) {
            uint32_t v = s.samples[(size_t)y * s.w * ch + i];
            if (s.depth == 16) {
                // PNG stores 16-bit samples with the high byte first.
                r[2 * i] = (uint8_t)(v >> 8);
                r[2 * i + 1] = (uint8_t)v;
            } else if (s.depth == 8) {
                r[i] = (uint8_t)v;
            } else {
                int bit = i * s.depth;
                // The leftmost pixel goes into the highest bits. At depth 2, sample 5 starts at
                // bit 10, which is byte 1 with a shift of 8 - 2 - 2 = 4. Depths 1, 2 and 4 divide
                // 8, so no sample crosses a byte.
                r[bit / 8] |= (uint8_t)(v << (8 - s.depth - bit % 8));
            }
        }
    }
    // libpng reports errors by jumping back here, so this point is set before the first write
    // call.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "fixture PNG not written";
        return {};
    }
    // The output goes to memory: libpng hands each piece to the callback, which finds `out`
    // through the io pointer and appends to it.
    png_set_write_fn(
        png, &out, [](png_structp p, png_bytep d, png_size_t n) {
            Bytes *b = (Bytes *)png_get_io_ptr(p);
            b->insert(b->end(), d, d + n);
        },
        nullptr);
    png_set_IHDR(png, info, s.w, s.h, s.depth, s.type, s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> plte(s.plte_entries);
    // The products wrap at 256, so entry 85 has red 0. The load test repeats this formula for its
    // expected palette; change both together.
    for (int i = 0; i < s.plte_entries; i++) plte[i] = {(uint8_t)(i * 3 + 1), (uint8_t)(255 - i), (uint8_t)(i * 7)};
    if (s.plte_entries) png_set_PLTE(png, info, plte.data(), s.plte_entries);
    png_byte trans[1] = {0};
    png_color_16 trans_rgb = {};
    if (s.trns) png_set_tRNS(png, info, trans, 1, &trans_rgb);
    png_write_info(png, info);
    std::vector<png_bytep> ptrs(s.h);
    for (int y = 0; y < s.h; y++) ptrs[y] = rows[y].data();
    // Takes the whole image at once, and so runs the seven Adam7 passes itself when the header
    // asks for interlacing.
    png_write_image(png, ptrs.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A PNG read back with libpng: header fields and rows as stored.
struct PngRead {
    png_uint_32 w = 0, h = 0;
    int depth = 0, type = 0;
    std::vector<png_color> plte;
    std::vector<Bytes> rows;
};

// Returns false when the file can't be opened or libpng rejects it; `r` may then be partly filled.
// No conversions are requested, so depth, type and row bytes are what the file holds, and the
// writer's choices can be checked directly.
bool decode_png(const std::string &path, PngRead &r) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    png_get_IHDR(png, info, &r.w, &r.h, &r.depth, &r.type, nullptr, nullptr, nullptr);
    png_colorp p;
    int n = 0;
    // The palette belongs to libpng's info struct, so it is copied out before that struct is
    // destroyed. `plte` stays empty for files without one.
    if (png_get_PLTE(png, info, &p, &n)) r.plte.assign(p, p + n);
    r.rows.assign(r.h, Bytes(png_get_rowbytes(png, info)));
    std::vector<png_bytep> ptrs(r.h);
    for (png_uint_32 y = 0; y < r.h; y++) ptrs[y] = r.rows[y].data();
    png_read_image(png, ptrs.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(f);
    return true;
}

// A repeatable sequence of values that fit in `depth` bits. With depth 8 and seed 5 it starts 0,
// 255, 103: the first two are forced, and the third is 2 * 2654435761 + 5 modulo 256.
std::vector<uint32_t> samples(int n, int depth, uint32_t seed) {
    std::vector<uint32_t> v(n);
    uint32_t max = (1u << depth) - 1;
    for (int i = 0; i < n; i++) v[i] = ((uint32_t)i * 2654435761u + seed) % (max + 1);
    // The extremes are always present.
    if (n > 1) v[0] = 0, v[1] = max;
    return v;
}

// The 8-bit value expected from a sample. Lower depths are stretched over the full range: 4-bit 5
// gives 5 * 255 / 15 = 85 and 1-bit 1 gives 255. A 16-bit 0xABCD gives 0xAB.
uint8_t to8(uint32_t v, int depth) {
    if (depth == 16) return (uint8_t)(v >> 8);  // stripped, not scaled
    return (uint8_t)(v * 255 / ((1u << depth) - 1));
}

// The loaders and writers exchange images through the global staging record, so this fixture owns
// whatever image_data points to and releases it between loads and after each test.
class Png : public GraphlibTest {
  public:
    void TearDown() override {
        free_staged();
        GraphlibTest::TearDown();
    }
    // Frees what a loader or a test staged.
    void free_staged() {
        aligned_free(image_data);
        // Cleared so that a later call does not free the same block again, and so that tests can
        // tell a refused load by a null pointer.
        image_data = nullptr;
    }
    // Loads a file written from the layout; returns the loader's result.
    int load(const PngLayout &s, const char *name = "t.png") {
        write_file(name, encode_png(s));
        // The old image goes first, so a non-null image_data afterwards can only come from this
        // load.
        free_staged();
        return KVZ_LoadPNG(name);
    }
    const uint8_t *staged() const { return (const uint8_t *)image_data; }
    // Stages a copy of `px` (w x h at bpp) for a writer.
    Bytes stage(int w, int h, int bpp, uint8_t alpha, uint32_t seed) {
        Bytes px((size_t)w * h * (bpp / 8));
        for (size_t i = 0; i < px.size(); i++) px[i] = (uint8_t)((i * 2654435761u + seed) >> 7);
        free_staged();
        // Must come from aligned_malloc, since free_staged releases it with aligned_free.
        image_data = aligned_malloc(px.size());
        memcpy(image_data, px.data(), px.size());
        // KVZ_SavePNG receives only a name and an option; the size, depth and alpha flag of the
        // image reach it through these globals. The returned copy lets a test compare after the
        // staged block is gone.
        image_w = w, image_h = h, image_bpp = bpp, image_alphachannel = alpha;
        return px;
    }
};

struct LoadCase {
    int type, depth;
    bool interlace;
};

// Runs 15 files in each of three video depths. Grey and palette images must load in all of them as
// 8 bits, while RGB and images with alpha are accepted only in 32-bit mode.
TEST_F(Png, EveryColourTypeAndDepthStagesItsPixelsAndPalette) {
    const LoadCase cases[] = {
        {PNG_COLOR_TYPE_GRAY, 1, false},       {PNG_COLOR_TYPE_GRAY, 2, false},
        {PNG_COLOR_TYPE_GRAY, 4, true},        {PNG_COLOR_TYPE_GRAY, 8, false},
        {PNG_COLOR_TYPE_GRAY, 16, true},       {PNG_COLOR_TYPE_PALETTE, 1, false},
        {PNG_COLOR_TYPE_PALETTE, 2, true},     {PNG_COLOR_TYPE_PALETTE, 4, false},
        {PNG_COLOR_TYPE_PALETTE, 8, true},     {PNG_COLOR_TYPE_RGB, 8, false},
        {PNG_COLOR_TYPE_RGB, 16, true},        {PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
        {PNG_COLOR_TYPE_RGB_ALPHA, 16, false}, {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 16, true},
    };
    for (int bpp : {8, 16, 32}) {
        depth(bpp);
        for (const LoadCase &c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << bpp << " type " << c.type << " depth " << c.depth
                                            << (c.interlace ? " interlaced" : ""));
            // The odd size makes rows below 8 bits end inside a byte: 13 four-bit pixels fill six
            // and a half.
            PngLayout s{13, 7, c.depth, c.type, c.interlace};
            const int ch = channels(c.type);
            s.samples = samples(s.w * s.h * ch, c.depth, (uint32_t)(c.type * 31 + c.depth));
            // One entry for each index the depth can express, so no sample points outside the
            // palette.
            if (c.type == PNG_COLOR_TYPE_PALETTE) s.plte_entries = 1 << c.depth;
            const bool deep = c.type != PNG_COLOR_TYPE_GRAY && c.type != PNG_COLOR_TYPE_PALETTE;
            // Entries a palette image does not give keep what they held.
            for (int i = 0; i < 256; i++) image_palette[i] = {9, 9, 9};
            int r = load(s);
            // load() emptied the record beforehand, so the null pointer shows that the refused
            // load staged nothing.
            if (deep && bpp != 32) {
                EXPECT_EQ(r, 0);
                EXPECT_EQ(image_data, nullptr);
                continue;
            }
            ASSERT_EQ(r, 1);
            EXPECT_EQ(image_w, 13);
            EXPECT_EQ(image_h, 7);
            EXPECT_EQ(image_bpp, deep ? 32 : 8);
            EXPECT_EQ(image_alphachannel, c.type == PNG_COLOR_TYPE_RGB_ALPHA || c.type == PNG_COLOR_TYPE_GRAY_ALPHA);
            for (int i = 0; i < s.w * s.h; i++) {
                const uint32_t *v = &s.samples[(size_t)i * ch];
                if (!deep) {
                    // Grey samples are scaled to intensities but palette samples stay as indices:
                    // a 4-bit 5 is staged as 85 in a grey image and as 5 in a palette one.
                    uint8_t want = c.type == PNG_COLOR_TYPE_GRAY ? to8(v[0], c.depth) : (uint8_t)v[0];
                    ASSERT_EQ(staged()[i], want) << "pixel " << i;
                    continue;
                }
                // Staged 32-bit pixels lie in memory as blue, green, red, alpha, the reverse of
                // PNG's colour order. Without an alpha channel the fourth byte is 0, not 255.
                const uint8_t *p = staged() + 4 * i;
                uint8_t r8, g8, b8, a8 = 0;
                if (ch >= 3) r8 = to8(v[0], c.depth), g8 = to8(v[1], c.depth), b8 = to8(v[2], c.depth);
                else r8 = g8 = b8 = to8(v[0], c.depth);
                if (ch == 4) a8 = to8(v[3], c.depth);
                // Grey with alpha has its alpha in the second sample; the grey value fills all
                // three colours.
                if (ch == 2) a8 = to8(v[1], c.depth);
                ASSERT_EQ(p[0], b8) << "pixel " << i;
                ASSERT_EQ(p[1], g8) << "pixel " << i;
                ASSERT_EQ(p[2], r8) << "pixel " << i;
                ASSERT_EQ(p[3], a8) << "pixel " << i;
            }
            if (c.type == PNG_COLOR_TYPE_GRAY) {
                // A grey image brings a ramp in which each index equals its intensity, whatever
                // the file's own depth.
                for (int i = 0; i < 256; i++) ASSERT_EQ(image_palette[i].g, i);
            } else if (c.type == PNG_COLOR_TYPE_PALETTE) {
                for (int i = 0; i < 256; i++) {
                    // With depth 2 the file gives entries 0 to 3, so entry 3 has red 10 and green
                    // 252, while entry 4 still holds the 9 set before the load.
                    bool given = i < s.plte_entries;
                    ASSERT_EQ(image_palette[i].r, given ? (uint8_t)(i * 3 + 1) : 9) << i;
                    ASSERT_EQ(image_palette[i].g, given ? 255 - i : 9) << i;
                }
            }
        }
    }
}

TEST_F(Png, TransparencyChunkDoesNotBecomeAlpha) {
    depth(32);
    PngLayout rgb{4, 2, 8, PNG_COLOR_TYPE_RGB};
    rgb.samples = samples(4 * 2 * 3, 8, 5);
    rgb.trns = true;
    ASSERT_EQ(load(rgb), 1);
    EXPECT_EQ(image_alphachannel, 0);
    // The first pixel is (0, 255, 103) and does not match the black colour key. Had the chunk been
    // expanded into alpha, this byte would be 255.
    EXPECT_EQ(staged()[3], 0);
    PngLayout pal{4, 2, 8, PNG_COLOR_TYPE_PALETTE};
    // Two-bit values in an 8-bit file keep the indices within the four entries.
    pal.samples = samples(8, 2, 1);
    pal.plte_entries = 4;
    pal.trns = true;
    ASSERT_EQ(load(pal), 1);
    EXPECT_EQ(image_bpp, 8);
    EXPECT_EQ(image_alphachannel, 0);
}

// The palette reader accepts grey and palette files, and returns 0 for RGB, short and missing
// ones.
TEST_F(Png, SignatureTestAndPaletteReader) {
    PngLayout grey{3, 3, 4, PNG_COLOR_TYPE_GRAY};
    grey.samples = samples(9, 4, 0);
    write_file("grey.png", encode_png(grey));
    PngLayout pal{3, 3, 8, PNG_COLOR_TYPE_PALETTE};
    pal.samples = samples(9, 4, 0);
    pal.plte_entries = 16;
    write_file("pal.png", encode_png(pal));
    PngLayout rgb{3, 3, 8, PNG_COLOR_TYPE_RGB};
    rgb.samples = samples(27, 8, 0);
    write_file("rgb.png", encode_png(rgb));
    // Seven of the eight signature bytes, one too few to be recognised.
    write_file("short.png", Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A});
    EXPECT_NE(KVZ_CheckPNGHeader("grey.png"), 0);
    EXPECT_EQ(KVZ_CheckPNGHeader("short.png"), 0);
    EXPECT_EQ(KVZ_CheckPNGHeader("missing.png"), 0);

    // A known filling, to tell entries the reader wrote from those it left alone.
    for (int i = 0; i < 256; i++) image_palette[i] = {1, 2, 3};
    EXPECT_NE(KVZ_LoadPNGPalette("grey.png"), 0);
    EXPECT_EQ(image_palette[200].r, 200);
    for (int i = 0; i < 256; i++) image_palette[i] = {1, 2, 3};
    EXPECT_NE(KVZ_LoadPNGPalette("pal.png"), 0);
    EXPECT_EQ(image_palette[15].r, 15 * 3 + 1);
    // The file has 16 entries, 0 to 15, so entry 16 is the first to keep its filling.
    EXPECT_EQ(image_palette[16].r, 1);
    EXPECT_EQ(KVZ_LoadPNGPalette("rgb.png"), 0);
    EXPECT_EQ(KVZ_LoadPNGPalette("short.png"), 0);
    EXPECT_EQ(KVZ_LoadPNGPalette("missing.png"), 0);
}

TEST_F(Png, WriterLayoutByDepth) {
    struct Case {
        int bpp;
        uint8_t alpha;
        int type;
    } cases[] = {{8, 0, PNG_COLOR_TYPE_PALETTE}, {16, 0, PNG_COLOR_TYPE_RGB}, {32, 0, PNG_COLOR_TYPE_RGB},
                 {32, 1, PNG_COLOR_TYPE_RGB_ALPHA}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bits, alpha " << (int)c.alpha);
        // The system palette exists in 8-bit modes.
        depth(c.bpp == 8 ? 8 : 32);
        if (c.bpp == 8) {
            ASSERT_NE(palette, nullptr);
            // The three channels differ from one another in every entry, so swapped colours can't
            // go unnoticed.
            for (int i = 0; i < 256; i++) palette[i] = {(uint8_t)i, (uint8_t)(i ^ 0x55), (uint8_t)(255 - i)};
        }
        const int w = 9, h = 5;
        Bytes px = stage(w, h, c.bpp, c.alpha, (uint32_t)c.bpp);
        ASSERT_EQ(KVZ_SavePNG("out.png", -1), 1);
        PngRead r;
        ASSERT_TRUE(decode_png(path("out.png"), r));
        EXPECT_EQ(r.w, (png_uint_32)w);
        EXPECT_EQ(r.h, (png_uint_32)h);
        EXPECT_EQ(r.depth, 8);
        EXPECT_EQ(r.type, c.type);
        if (c.bpp == 8) {
            ASSERT_EQ(r.plte.size(), 256u);
            // The colours written come from the system palette, not from image_palette.
            for (int i = 0; i < 256; i++) EXPECT_EQ(r.plte[i].green, palette[i].g);
        }
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                const uint8_t *got = &r.rows[y][(size_t)x * channels(c.type)];
                size_t i = (size_t)y * w + x;
                if (c.bpp == 8) {
                    ASSERT_EQ(got[0], px[i]);
                } else if (c.bpp == 16) {
                    // Staged 16-bit pixels are little-endian 5-6-5. The writer moves each field to
                    // the top of its byte and leaves the low bits 0: 0x07E1 becomes (0, 252, 8).
                    uint16_t v = (uint16_t)(px[2 * i] | px[2 * i + 1] << 8);
                    ASSERT_EQ(got[0], (v & 0xF800) >> 8);
                    ASSERT_EQ(got[1], (v & 0x7E0) >> 3);
                    ASSERT_EQ(got[2], (v & 0x1F) << 3);
                } else {
                    ASSERT_EQ(got[0], px[4 * i + 2]);
                    ASSERT_EQ(got[1], px[4 * i + 1]);
                    ASSERT_EQ(got[2], px[4 * i]);
                    if (c.alpha) {
                        ASSERT_EQ(got[3], px[4 * i + 3]);
                    }
                }
            }
        }
        // Lossless round trips: what the writer keeps comes back exactly.
        free_staged();
        ASSERT_EQ(KVZ_LoadPNG("out.png"), 1);
        for (size_t i = 0; i < (size_t)w * h; i++) {
            if (c.bpp == 8) {
                ASSERT_EQ(staged()[i], px[i]);
            }
            if (c.bpp == 32) {
                for (int k = 0; k < 3; k++) ASSERT_EQ(staged()[4 * i + k], px[4 * i + k]);
                // Without the alpha flag the fourth byte never reaches the file, so it comes back
                // as 0 although the staged bytes there were arbitrary.
                ASSERT_EQ(staged()[4 * i + 3], c.alpha ? px[4 * i + 3] : 0);
            }
        }
        if (c.bpp == 8) {
            for (int i = 0; i < 256; i++) EXPECT_EQ(image_palette[i].b, palette[i].b);
        }
    }
}

// The FLEVEL bits of the zlib stream in the first IDAT chunk.
int zlib_level_bits(const Bytes &file) {
    // Starts after the 8-byte signature. The bound keeps the byte at i + 9 inside the file.
    for (size_t i = 8; i + 10 < file.size();) {
        uint32_t len = (uint32_t)file[i] << 24 | file[i + 1] << 16 | file[i + 2] << 8 | file[i + 3];
        // Chunk data starts 8 bytes in, after length and type. The second byte of a zlib stream
        // holds the level in its top two bits: 0x9C >> 6 is 2.
        if (memcmp(&file[i + 4], "IDAT", 4) == 0) return file[i + 9] >> 6;
        // Length, type and checksum take 12 bytes around the data, so the 13-byte IHDR leads from
        // 8 to 33.
        i += 12 + len;
    }
    return -1;
}

TEST_F(Png, CompressionOption) {
    depth(32);
    struct Case {
        // zlib records 0 for levels 0 and 1, 1 for 2 to 5, 2 for 6 and 3 for 7 to 9. Options 0 and
        // 1 therefore look alike here and only the file size tells them apart. The out-of-range 10
        // gives the same bits as -1.
        int option, flevel;
    } cases[] = {{0, 0}, {1, 0}, {5, 1}, {9, 3}, {-1, 2}, {10, 2}};
    for (const Case &c : cases) {
        stage(64, 64, 32, 1, 3);
        ASSERT_EQ(KVZ_SavePNG("c.png", c.option), 1);
        Bytes f = read_file("c.png");
        EXPECT_EQ(zlib_level_bits(f), c.flevel) << "option " << c.option;
        // Stored blocks: the file is larger than the pixels.
        if (c.option == 0) {
            EXPECT_GT(f.size(), 64u * 64 * 4);
        }
    }
    stage(4, 4, 8, 0, 1);
    // A file that can't be created makes the writer return 0.
    EXPECT_EQ(KVZ_SavePNG("no/such/folder/x.png", -1), 0);
}

TEST_F(Png, CutOrLyingFilesAreRefusedQuietly) {
    depth(32);
    PngLayout s{20, 12, 8, PNG_COLOR_TYPE_RGB_ALPHA, true};
    s.samples = samples(20 * 12 * 4, 8, 77);
    Bytes good = encode_png(s);
    // libpng's default handlers print to stderr, so capturing it shows whether the loader keeps
    // its errors quiet.
    testing::internal::CaptureStderr();
    // Tries every proper prefix, from the empty file to one lacking just its last byte; even a
    // file with all its pixels is refused if its end is cut.
    for (size_t n = 0; n < good.size(); n++) {
        write_file("cut.png", Bytes(good.begin(), good.begin() + n));
        ASSERT_EQ(KVZ_LoadPNG("cut.png"), 0) << "cut at " << n;
        ASSERT_EQ(image_data, nullptr);
    }
    // A bad checksum in a critical chunk, an image larger than the limit,
    // and a header that promises more rows than the data holds.
    Bytes crc = good;
    // The signature takes 8 bytes, the chunk's length and type 8 more and its data 13, so the
    // checksum starts at 29.
    crc[29] ^= 1;  // the IHDR checksum
    write_file("crc.png", crc);
    EXPECT_EQ(KVZ_LoadPNG("crc.png"), 0);
    // One bit per pixel keeps the file itself small and valid; only its width is excessive.
    PngLayout wide{70000, 1, 1, PNG_COLOR_TYPE_GRAY};
    wide.samples.assign(70000, 1);
    write_file("wide.png", encode_png(wide));
    EXPECT_EQ(KVZ_LoadPNG("wide.png"), 0);
    Bytes lying = good;
    // The header data starts at 16 with the width, followed by the height in bytes 20 to 23; this
    // is its low byte.
    lying[16 + 7] = 200;  // height 200, data for 12 rows
    // The checksum covers the 4 type bytes and 13 data bytes. It is renewed, high byte first, so
    // that the refusal has to come from the missing rows and not from a bad checksum.
    uint32_t c = (uint32_t)crc32(0, &lying[12], 17);
    for (int k = 0; k < 4; k++) lying[29 + k] = (uint8_t)(c >> (24 - 8 * k));
    write_file("lying.png", lying);
    EXPECT_EQ(KVZ_LoadPNG("lying.png"), 0);
    EXPECT_EQ(KVZ_LoadPNG("missing.png"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(image_data, nullptr);
    // The whole file still loads.
    write_file("good.png", good);
    EXPECT_EQ(KVZ_LoadPNG("good.png"), 1);
}

}  // namespace

namespace {

// Through the script functions: the staged image becomes a graph of the
// mode's depth, and a refused load is reported.
TEST_F(Png, ImageLoadAndSaveThroughTheScriptFunctions) {
    depth(32);
    PngLayout pal{4, 2, 8, PNG_COLOR_TYPE_PALETTE};
    pal.samples = {0, 1, 2, 3, 3, 2, 1, 0};
    pal.plte_entries = 4;
    write_file("pal.png", encode_png(pal));
    int code = ok("image_load(S)", {"pal.png"});
    __KVZSurface2D__ *s = graph(0, code);
    ASSERT_NE(s, nullptr);
    // The file was staged at 8 bits, so its indices have been turned into colours for the 32-bit
    // mode.
    EXPECT_EQ(s->bpp, 32);
    // Entry 2 of the fixture palette: (7, 253, 14), alpha byte 0.
    EXPECT_EQ(pixel(s, 2, 0), 0x0007FD0Eu);

    depth(16);
    PngLayout deep{3, 3, 16, PNG_COLOR_TYPE_RGB};
    deep.samples = samples(27, 16, 4);
    write_file("deep.png", encode_png(deep));
    refused("image_load(S)", {"deep.png"}, 144, "IMAGE_LOAD", 1);

    // A 16-bit graph is written as RGB with 0 in the low bits.
    int g = ok("map_new(I,I)", {2, 1});
    ((uint16_t *)graph(0, g)->data)[0] = 0xFFFF;
    ((uint16_t *)graph(0, g)->data)[1] = 0x0000;
    EXPECT_EQ(ok("image_save(I,I,S,I)", {0, g, "white.png", IMG_FORMAT_PNG}), 1);
    PngRead r;
    ASSERT_TRUE(decode_png(path("white.png"), r));
    EXPECT_EQ(r.type, PNG_COLOR_TYPE_RGB);
    // White is 0xFFFF: 31 << 3 gives 248 for red and blue, and 63 << 2 gives 252 for green.
    EXPECT_EQ(r.rows[0][0], 248);
    EXPECT_EQ(r.rows[0][1], 252);
    EXPECT_EQ(r.rows[0][2], 248);
}

}  // namespace
