// The image script functions: format probing, registration of loaded
// graphs, depth conversion, image_save's checks and image_unload.
#include <filesystem>
#include <iterator>
#include <sys/stat.h>

#include "graphlib_fixture.h"
#include "images.h"

namespace {

using Images = GraphlibTest;

// A 2 x 1 uncompressed 16-bit BMP (5-5-5) of the pixels a and b.
Bytes bmp16(uint16_t a, uint16_t b) {
    Bytes f = {'B', 'M'};
    put32(f, 0);
    put32(f, 0);
    put32(f, 54);
    put32(f, 40);
    put32(f, 2);
    put32(f, 1);
    put16(f, 1);
    put16(f, 16);
    put_fill(f, 24);
    put16(f, a);
    put16(f, b);
    return f;
}

// A 2 x 1 8-bit BMP whose colour table entry i is (i, 2i, 3i).
Bytes bmp8() {
    Bytes f = {'B', 'M'};
    put32(f, 0);
    put32(f, 0);
    put32(f, 0);
    put32(f, 40);
    put32(f, 2);
    put32(f, 1);
    put16(f, 1);
    put16(f, 8);
    put_fill(f, 24);
    for (int i = 0; i < 256; i++) f.insert(f.end(), {(uint8_t)(3 * i), (uint8_t)(2 * i), (uint8_t)i, 0});
    f.insert(f.end(), {4, 80, 0, 0});
    return f;
}

// bmp8 with a colour table of two entries, (10, 20, 30) and (40, 50, 60),
// and the pixels 1 and `second`.
Bytes bmp8_two_colours(uint8_t second) {
    Bytes f = bmp8();
    f.resize(54);
    f[46] = 2;  // colours used
    f.insert(f.end(), {30, 20, 10, 0, 60, 50, 40, 0});
    f.insert(f.end(), {1, second, 0, 0});
    return f;
}

// A 16-bit 5 x 3 MAP file with the given control points (x 65535: unset).
Bytes map16(const std::vector<std::pair<int, int>> &points) {
    Bytes f = magic("map", 0x16);
    put16(f, 5);
    put16(f, 3);
    put32(f, 42);
    put_fill(f, 256);
    put16(f, (uint32_t)points.size());
    for (const auto &p : points) {
        put16(f, (uint32_t)p.first);
        put16(f, (uint32_t)p.second);
    }
    for (int i = 0; i < 15; i++) put16(f, 0x0841u * (uint32_t)i);
    return f;
}

TEST_F(Images, FormatsAreProbedInOrderWhateverTheName) {
    int code = ok("map_new(I,I)", {3, 3});
    EXPECT_EQ(ok("map_save(I,I,S)", {0, code, "really_a_map.bmp"}), 1);
    int m = ok("image_load(S)", {"really_a_map.bmp"});
    EXPECT_EQ(image_loaded[m - 1000], IMG_FORMAT_MAP);
    EXPECT_EQ(fpg[0].maps[m].memoryusage, 604u + 9u);
    write_file("bmp.tga", bmp8());
    int b = ok("image_load(S)", {"bmp.tga"});
    EXPECT_EQ(image_loaded[b - 1000], IMG_FORMAT_BMP);
    // A TGA with a 10-byte identification field and a colour map looks
    // like a PCX (bytes 10 and 1), which is tried first and refuses it.
    Bytes t = {10, 1, 1, 0, 0, 1, 0, 24, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0};
    t.insert(t.end(), 10, 'x');
    t.insert(t.end(), {1, 2, 3, 0});
    write_file("pcx_like.tga", t);
    EXPECT_NE(KVZ_CheckTGAHeader("pcx_like.tga"), 0);
    refused("image_load(S)", {"pcx_like.tga"}, 144, "IMAGE_LOAD", 1);
    refused("image_load(S)", {"missing.png"}, 143, "IMAGE_LOAD", 1);
    write_file("junk.bin", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    refused("image_load(S,S)", {"junk.bin", "key"}, 144, "IMAGE_LOAD", 1);
}

TEST_F(Images, LoadedGraphsTakeTheModeDepth) {
    write_file("p8.bmp", bmp8());
    write_file("p16.bmp", bmp16(0x7FFF, 0x001F));
    depth(16);
    int a = ok("image_load(S)", {"p8.bmp"});
    __KVZSurface2D__ *s = graph(0, a);
    EXPECT_EQ(s->bpp, 16);
    // Index 80 is (80, 160, 240).
    EXPECT_EQ(pixel(s, 1, 0), (uint32_t)(((80 & 0xF8) << 8) | ((160 & 0xFC) << 3) | (240 >> 3)));
    EXPECT_EQ(fpg[0].maps[a].memoryusage, 604u + 4u);
    int b = ok("image_load(S)", {"p16.bmp"});
    EXPECT_EQ(pixel(graph(0, b), 0, 0), 0xFFDFu);
    depth(32);
    a = ok("image_load(S)", {"p8.bmp"});
    EXPECT_EQ(pixel(graph(0, a), 1, 0), 0x0050A0F0u);
    b = ok("image_load(S)", {"p16.bmp"});
    EXPECT_EQ(pixel(graph(0, b), 0, 0), 0x00F8F8F8u);
    EXPECT_EQ(pixel(graph(0, b), 1, 0), 0x000000F8u);
    EXPECT_EQ(fpg[0].maps[b].memoryusage, 604u + 8u);
    EXPECT_EQ(graph(0, b)->cpoint[0].x, 1);
}

TEST_F(Images, TheFirstPaletteIsAdoptedAndLaterOnesAreNot) {
    write_file("p8.bmp", bmp8());
    ok("image_load(S)", {"p8.bmp"});
    EXPECT_EQ(palette_loaded, 1);
    EXPECT_EQ(palette[80].g, 160);
    Bytes other = bmp8();
    other[54 + 4 * 80 + 1] = 7;
    write_file("other.bmp", other);
    int b = ok("image_load(S)", {"other.bmp"});
    EXPECT_EQ(palette[80].g, 160);
    EXPECT_EQ(pixel(graph(0, b), 1, 0), 80u);
}

TEST_F(Images, TheBaseNameIsStored) {
    std::filesystem::create_directories(path("dir/sub"));
    write_file("dir/sub/pic.bmp", bmp8());
    write_file("dir/pic.bmp", bmp8());
    write_file("plain.bmp", bmp8());
    struct Case {
        const char *arg, *name;
    };
    const Case cases[] = {{"dir\\sub/pic.bmp", "pic.bmp"}, {"dir\\pic.bmp", "pic.bmp"}, {"plain.bmp", "plain.bmp"}};
    for (const Case &c : cases) {
        int code = ok("image_load(S)", {c.arg});
        EXPECT_STREQ(fpg[0].maps[code].name, c.name) << c.arg;
        EXPECT_EQ(fpg[0].maps[code].id, 1);
    }
}

TEST_F(Images, FailedLoadsLeaveNothingBehind) {
    depth(16);
    int before = surfaces(), loaded = maps_loaded;
    uint32_t mem = fpg[0].memoryusage;
    Bytes deep = bmp16(1, 2);
    deep[28] = 24;
    write_file("deep.bmp", deep);
    refused("image_load(S)", {"deep.bmp"}, 144, "IMAGE_LOAD", 1);
    EXPECT_EQ(surfaces(), before);
    EXPECT_EQ(maps_loaded, loaded);
    EXPECT_EQ(fpg[0].memoryusage, mem);
    EXPECT_EQ(image_data, nullptr);
    EXPECT_EQ(fpg[0].maps[1000].surface, nullptr);
}

TEST_F(Images, SaveRefusesBadArgumentsAndFormats) {
    int code = ok("map_new(I,I)", {4, 4});
    silent_fail("image_save(I,I,S,I)", {0, code, "x.img", 0});
    silent_fail("image_save(I,I,S,I)", {0, code, "x.img", 7});
    silent_fail("image_save(I,I,S,I,I)", {0, code, "x.png", IMG_FORMAT_PNG, 2});
    silent_fail("image_save(I,I,S,I,I)", {0, code, "x.png", IMG_FORMAT_PNG, -2});
    EXPECT_FALSE(exists("x.png"));
    refused("image_save(I,I,S,I)", {-1, code, "x.bmp", 2}, 109, "IMAGE_SAVE", 1);
    refused("image_save(I,I,S,I)", {max_fpg, code, "x.bmp", 2}, 109, "IMAGE_SAVE", 1);
    refused("image_save(I,I,S,I)", {0, 0, "x.bmp", 2}, 110, "IMAGE_SAVE", 2);
    refused("image_save(I,I,S,I)", {0, max_map, "x.bmp", 2}, 110, "IMAGE_SAVE", 2);
    refused("image_save(I,I,S,I)", {1, 5, "x.bmp", 2}, 111, "IMAGE_SAVE", 1);
    refused("image_save(I,I,S,I)", {1, 1000, "x.bmp", 2}, 110, "IMAGE_SAVE", 2);
    refused("image_save(I,I,S,I)", {0, code + 1, "x.bmp", 2}, 121, "IMAGE_SAVE", 2);
    refused("image_save(I,I,S,I)", {0, code, "no/dir/x.bmp", 2}, 123, "IMAGE_SAVE", 3);
    // Every format writes through the same call; MAP keeps its key.
    EXPECT_EQ(ok("image_save(I,I,S,I,I,S)", {0, code, "k.map", IMG_FORMAT_MAP, 0, "key"}), 1);
    EXPECT_EQ(image_loaded[ok("image_load(S,S)", {"k.map", "key"}) - 1000], IMG_FORMAT_MAP);
    for (int format : {IMG_FORMAT_BMP, IMG_FORMAT_PCX, IMG_FORMAT_TGA}) {
        std::string file = "each" + std::to_string(format);
        EXPECT_EQ(ok("image_save(I,I,S,I)", {0, code, file, format}), 1);
        EXPECT_EQ(image_data, nullptr);  // no pointer into the graph is left behind
        EXPECT_EQ(image_loaded[ok("image_load(S)", {file}) - 1000], format);
    }
}

TEST_F(Images, UnloadTakesOnlyForeignFormats) {
    int blank = ok("map_new(I,I)", {2, 2});
    EXPECT_EQ(ok("map_save(I,I,S)", {0, blank, "m.map"}), 1);
    int m = ok("map_load(S)", {"m.map"});
    write_file("p8.bmp", bmp8());
    int b = ok("image_load(S)", {"p8.bmp"});
    int loaded = maps_loaded;
    uint32_t mem = fpg[0].memoryusage;
    silent_fail("image_unload(I)", {999});
    silent_fail("image_unload(I)", {max_map});
    silent_fail("image_unload(I)", {-2});
    EXPECT_EQ(ok("image_unload(I)", {m}), 0);
    EXPECT_EQ(ok("image_unload(I)", {-1}), 1);
    EXPECT_EQ(maps_loaded, loaded - 1);
    EXPECT_EQ(fpg[0].memoryusage, mem - (604u + 2u));
    EXPECT_EQ(fpg[0].maps[b].surface, nullptr);
    EXPECT_EQ(fpg[0].maps[b].code, 0);
    EXPECT_EQ(image_loaded[b - 1000], 0);
    EXPECT_NE(graph(0, m), nullptr);
    EXPECT_NE(graph(0, blank), nullptr);
    EXPECT_EQ(ok("image_unload(I)", {b}), 0);
}

// map_load and image_load hand a MAP file's graph over the same way: the
// file's control points when it has some, else control point 0 at the
// centre, not defined; the entry's memory counts the defined points.
TEST_F(Images, LoadedMapsTakeTheirControlPointsOrTheCentre) {
    depth(16);
    write_file("none.map", map16({}));
    write_file("three.map", map16({{1, 2}, {65535, 65535}, {4, 2}}));
    for (const char *load : {"map_load(S)", "image_load(S)"}) {
        SCOPED_TRACE(load);
        int code = ok(load, {"none.map"});
        const __KVZSurface2D__ *s = graph(0, code);
        EXPECT_EQ(s->cpoint[0].x, 2);
        EXPECT_EQ(s->cpoint[0].y, 1);
        EXPECT_EQ(s->cpoint[0].defined, 0);
        EXPECT_EQ(s->num_cpoints, 0);
        EXPECT_EQ(s->max_cpoint_defined, 0);
        EXPECT_EQ(fpg[0].maps[code].memoryusage, 604u + 30u);
        EXPECT_EQ(fpg[0].maps[code].id, 42);
        EXPECT_EQ(pixel(s, 4, 2), 0x0841u * 14);

        code = ok(load, {"three.map"});
        s = graph(0, code);
        EXPECT_EQ(s->cpoint[0].x, 1);
        EXPECT_EQ(s->cpoint[0].y, 2);
        EXPECT_EQ(s->cpoint[0].defined, 1);
        EXPECT_EQ(s->cpoint[1].defined, 0);
        EXPECT_EQ(s->cpoint[2].x, 4);
        EXPECT_EQ(s->cpoint[2].defined, 1);
        EXPECT_EQ(s->num_cpoints, 2);
        EXPECT_EQ(s->max_cpoint_defined, 2);
        EXPECT_EQ(fpg[0].maps[code].memoryusage, 604u + 24u + 30u);
        EXPECT_EQ(image_loaded[code - 1000], IMG_FORMAT_MAP);
    }
    EXPECT_EQ(image_data, nullptr);
    EXPECT_EQ(image_cpoint, nullptr);
}

// The colours a file's table does not give are black in its graph,
// whatever image was read before: the same file gives the same graph.
TEST_F(Images, ColoursTheFileDoesNotGiveAreBlack) {
    write_file("full.bmp", bmp8());
    write_file("two.bmp", bmp8_two_colours(5));
    // Adopted as the first palette of an 8-bit mode, after a read of a
    // full palette into the staging record.
    ASSERT_EQ(KVZ_LoadBMP("full.bmp"), 1);
    aligned_free(image_data);
    image_data = nullptr;
    EXPECT_EQ(image_palette[5].g, 10);
    auto rgb = [](const __KVZPalette2D__ &e) { return (uint32_t)e.r << 16 | (uint32_t)e.g << 8 | e.b; };
    int code = ok("image_load(S)", {"two.bmp"});
    EXPECT_EQ(palette_loaded, 1);
    EXPECT_EQ(rgb(palette[1]), 0x28323Cu);
    EXPECT_EQ(rgb(palette[5]), 0u);
    EXPECT_EQ(pixel(graph(0, code), 1, 0), 5u);
    // Converted in a 32-bit mode, after a graph with a full palette.
    depth(32);
    ok("image_load(S)", {"full.bmp"});
    code = ok("image_load(S)", {"two.bmp"});
    EXPECT_EQ(pixel(graph(0, code), 0, 0), 0x0028323Cu);
    EXPECT_EQ(pixel(graph(0, code), 1, 0), 0u);
    // The staging record keeps the entries the file does not give.
    ASSERT_EQ(KVZ_LoadBMP("two.bmp"), 1);
    aligned_free(image_data);
    image_data = nullptr;
    EXPECT_EQ(rgb(image_palette[1]), 0x28323Cu);
    EXPECT_EQ(rgb(image_palette[5]), 0x050A0Fu);
}

// image_save hands the writers the graph itself: whatever the staging
// record held before, every format writes the graph's own pixels, and the
// record then describes the graph written without pointing into it.
TEST_F(Images, SavesWriteTheGraphWhateverTheRecordHolds) {
    depth(32);
    const int code = ok("map_new(I,I,I)", {5, 3, 32});
    pattern(graph(0, code), 11);
    uint32_t stale[4] = {};
    for (int format : {IMG_FORMAT_MAP, IMG_FORMAT_BMP, IMG_FORMAT_PCX, IMG_FORMAT_PNG, IMG_FORMAT_TGA}) {
        SCOPED_TRACE(format);
        image_w = 2, image_h = 2, image_bpp = 8, image_alphachannel = 1;
        image_data = stale;
        const std::string file = "g" + std::to_string(format);
        EXPECT_EQ(ok("image_save(I,I,S,I)", {0, code, file, format}), 1);
        EXPECT_EQ(image_data, (void *)stale);
        image_data = nullptr;
        EXPECT_EQ(image_w, 5);
        EXPECT_EQ(image_h, 3);
        EXPECT_EQ(image_bpp, 32);
        const __KVZSurface2D__ *a = graph(0, code), *b = graph(0, ok("image_load(S)", {file}));
        ASSERT_NE(b, nullptr);
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 5; x++) EXPECT_EQ(pixel(a, x, y) & 0xFFFFFF, pixel(b, x, y) & 0xFFFFFF) << x << "," << y;
    }
}

// The one check every writer makes: a record that describes no picture a
// graph could be is refused before a file is made, by every format.
TEST_F(Images, WritersRefuseWhatNoGraphCouldBeBeforeMakingAFile) {
    uint8_t px[64] = {};
    const struct {
        int32_t w, h, bpp;
        void *data;
    } cases[] = {{0, 2, 8, px}, {2, 0, 8, px}, {-1, 2, 8, px}, {2, 2, 24, px}, {2, 2, 8, nullptr}};
    int (*const savers[])(const char *, int) = {KVZ_SaveBMP, KVZ_SaveJPEG, KVZ_SavePCX, KVZ_SavePNG, KVZ_SaveTGA};
    for (const auto &c : cases) {
        image_w = c.w, image_h = c.h, image_bpp = c.bpp, image_data = c.data;
        for (size_t i = 0; i < std::size(savers); i++) {
            EXPECT_EQ(savers[i]("bad", 0), 0) << c.w << "x" << c.h << "x" << c.bpp << " writer " << i;
            EXPECT_FALSE(exists("bad"));
        }
        EXPECT_EQ(KVZ_SaveTGA("bad"), 0);
        EXPECT_FALSE(exists("bad"));
    }
    image_data = nullptr;
    EXPECT_TRUE(ImageView::of(65535, 1, 8, 0, px));
    EXPECT_FALSE(ImageView::of(65536, 1, 8, 0, px));
    EXPECT_FALSE(ImageView::of(1, 65536, 8, 0, px));
}

// The readers take a file's bytes: what they read from memory is what the
// name-based loaders stage from the file, and a file cut short or empty
// gives nothing, with nothing left allocated.
TEST_F(Images, ReadersOnBytesMatchTheFileLoaders) {
    depth(32);
    const int code = ok("map_new(I,I,I)", {6, 4, 32});
    pattern(graph(0, code), 3);
    int (*const loaders[])(const char *) = {KVZ_LoadBMP, KVZ_LoadJPEG, KVZ_LoadPCX, KVZ_LoadPNG, KVZ_LoadTGA};
    for (int format = IMG_FORMAT_BMP; format <= IMG_FORMAT_TGA; format++) {
        SCOPED_TRACE(format);
        const ImageFormat *f = image_format(format);
        ASSERT_NE(f, nullptr);
        const std::string file = "r" + std::to_string(format);
        ASSERT_EQ(ok("image_save(I,I,S,I)", {0, code, file, format}), 1);
        const Bytes b = read_file(file);
        EXPECT_EQ(probe_image_bytes(b.data(), b.size()), f);
        EXPECT_EQ(probe_image_format(file.c_str()), f);
        StagedImage img;
        ASSERT_TRUE(f->read(b.data(), b.size(), img));
        ASSERT_EQ(loaders[format - IMG_FORMAT_BMP](file.c_str()), 1);
        EXPECT_EQ(image_w, img.w);
        EXPECT_EQ(image_h, img.h);
        EXPECT_EQ(image_bpp, img.bpp);
        EXPECT_EQ(memcmp(image_data, img.data, (size_t)img.w * img.h * (img.bpp / 8)), 0);
        aligned_free(image_data);
        image_data = nullptr;
        for (size_t cut : {(size_t)0, (size_t)1, b.size() / 2}) {
            EXPECT_FALSE(f->read(b.data(), cut, img)) << cut;
            EXPECT_EQ(img.data, nullptr) << cut;
        }
    }
    for (int (*load)(const char *) : loaders) EXPECT_EQ(load("missing"), 0);
    EXPECT_EQ(probe_image_format("missing"), nullptr);
}

}  // namespace
