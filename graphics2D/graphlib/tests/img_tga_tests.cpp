// TGA files: the packet coder, the loader for every accepted type, depth
// and pixel order, the identification field, the writers and round trips.
#include "graphlib_fixture.h"
#include "images.h"

namespace {

using Tga = GraphlibTest;

// The tables below fill this by position, in declaration order. The defaults describe a 1 x 1
// uncompressed true-colour image of 24 bits.
struct TgaLayout {
    int map_type = 0, type = 2;
    int map_first = 0, map_length = 0, map_bits = 0;
    int w = 1, h = 1, depth = 24, descriptor = 0;
    std::string id;
    Bytes map, pixels;
};

// Writes the 18-byte header, then the identification, map and pixels. Nothing is checked against
// the header, which lets the tests build files that contradict themselves.
Bytes tga_file(const TgaLayout &s) {
    Bytes b;
    // The length has one byte, so an identification can hold at most 255 characters.
    b.push_back((uint8_t)s.id.size());
    b.push_back((uint8_t)s.map_type);
    b.push_back((uint8_t)s.type);
    put16(b, (uint32_t)s.map_first);
    put16(b, (uint32_t)s.map_length);
    b.push_back((uint8_t)s.map_bits);
    // The x and y origin, 16 bits each, left at 0.
    put32(b, 0);
    put16(b, (uint32_t)s.w);
    put16(b, (uint32_t)s.h);
    b.push_back((uint8_t)s.depth);
    b.push_back((uint8_t)s.descriptor);
    put_bytes(b, s.id.data(), s.id.size());
    put_bytes(b, s.map.data(), s.map.size());
    put_bytes(b, s.pixels.data(), s.pixels.size());
    return b;
}

// A packet starts with a byte whose high bit marks a run and whose low seven bits hold the pixel
// count less one. 0x83, 1 is thus four pixels of value 1, and 0x02 introduces three raw pixels.
TEST(TgaCoder, RowsEncodeAsRunAndRawPackets) {
    struct Case {
        int size;
        Bytes row, want;
    };
    // One packet covers at most 128 pixels, so 129 equal ones become a full run and a raw packet
    // of one.
    Bytes many(129, 4), many_want = {0xFF, 4, 0x00, 4};
    Bytes raw(130);
    for (int i = 0; i < 130; i++) raw[i] = (uint8_t)i;
    Bytes raw_want = {127};
    raw_want.insert(raw_want.end(), raw.begin(), raw.begin() + 128);
    raw_want.insert(raw_want.end(), {1, 128, 129});
    // Two equal pixels alone do not start a run: 5, 5, 7 stays raw. With 3-byte pixels the count
    // is still in pixels, and a run stores its pixel once.
    const Case cases[] = {
        {1, {1, 1, 1, 1, 2}, {0x83, 1, 0x00, 2}},
        {1, {5, 5, 7}, {0x02, 5, 5, 7}},
        {1, many, many_want},
        {1, raw, raw_want},
        {3, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 9, 9, 9}, {0x83, 1, 2, 3, 0x00, 9, 9, 9}},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> out(2 * c.row.size() + 4);
        uint8_t scratch[128 * 4];
        // The coder takes the width in pixels, not bytes, and returns the number of bytes it
        // wrote.
        int n = EncodeTGARLELine(c.row.data(), out.data(), (int)c.row.size() / c.size, c.size, scratch);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + n), c.want);
    }
}

struct LoadCase {
    const char *label;
    // The video depth to set before loading; `bpp` below is the depth the staged image must have,
    // which can differ.
    int mode;
    TgaLayout layout;
    int bpp;
    uint8_t alpha;
    // Expected pixels row by row from the top, whatever order the file uses.
    std::vector<uint32_t> want;
};

TEST_F(Tga, EveryTypeDepthAndOrderLoads) {
    const Bytes grey = {1, 2, 3, 4};
    // Descriptor bit 0x20 means rows run from the top and 0x10 means pixels run from the right.
    // Stored as 1, 2, 3, 4, a 2 x 2 image without either bit reads 3, 4, 1, 2. Among the 16-bit
    // cases, 0x7FEF becomes 0xFFCF and 0x001F becomes 0x003F: the low green bit of the result
    // matches the top blue bit. The packet 0x85 promises six pixels where two remain, and the
    // surplus is dropped.
    const LoadCase cases[] = {
        {"order 0", 8, {0, 3, 0, 0, 0, 2, 2, 8, 0x00, "", {}, grey}, 8, 0, {3, 4, 1, 2}},
        {"order 1", 8, {0, 3, 0, 0, 0, 2, 2, 8, 0x10, "", {}, grey}, 8, 0, {4, 3, 2, 1}},
        {"order 2", 8, {0, 3, 0, 0, 0, 2, 2, 8, 0x20, "", {}, grey}, 8, 0, {1, 2, 3, 4}},
        {"order 3", 8, {0, 3, 0, 0, 0, 2, 2, 8, 0x30, "", {}, grey}, 8, 0, {2, 1, 4, 3}},
        {"grey packets", 8, {0, 11, 0, 0, 0, 3, 1, 8, 0x20, "", {}, {0x81, 7, 0x00, 9}}, 8, 0, {7, 7, 9}},
        {"packet cut at the end", 8, {0, 11, 0, 0, 0, 2, 1, 8, 0x20, "", {}, {0x85, 7}}, 8, 0, {7, 7}},
        {"mapped", 8, {1, 1, 0, 2, 24, 2, 1, 8, 0x20, "", {1, 2, 3, 4, 5, 6}, {1, 0}}, 8, 0, {1, 0}},
        {"16 bits", 16, {0, 2, 0, 0, 0, 3, 1, 16, 0x20, "", {}, {0xFF, 0x7F, 0xEF, 0x7F, 0xFF, 0xFF}}, 16, 0,
         {0xFFFF, 0xFFCF, 0xFFFF}},
        {"15 bits packets", 32, {0, 10, 0, 0, 0, 2, 1, 15, 0x20, "", {}, {0x81, 0x1F, 0x00}}, 16, 0, {0x3F, 0x3F}},
        {"24 bits", 32, {0, 2, 0, 0, 0, 1, 1, 24, 0, "", {}, {1, 2, 3}}, 32, 0, {0x030201}},
        {"32 bits", 32, {0, 10, 0, 0, 0, 2, 1, 32, 0x20, "", {}, {0x01, 1, 2, 3, 4, 5, 6, 7, 8}}, 32, 1,
         {0x04030201, 0x08070605}},
        {"unused map skipped", 32, {1, 2, 0, 2, 32, 1, 1, 24, 0, "", Bytes(8, 0xEE), {1, 2, 3}}, 32, 0, {0x030201}},
    };
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.label);
        depth(c.mode);
        write_file("case.tga", tga_file(c.layout));
        ASSERT_NE(KVZ_CheckTGAHeader("case.tga"), 0);
        ASSERT_EQ(KVZ_LoadTGA("case.tga"), 1);
        EXPECT_EQ(image_bpp, c.bpp);
        EXPECT_EQ(image_alphachannel, c.alpha);
        EXPECT_EQ(staged_pixels(), c.want);
        free_staged_image();
    }
}

TEST_F(Tga, ColourMapsAndGreyRampsFillThePalette) {
    for (int i = 0; i < 256; i++) image_palette[i] = {9, 9, 9};
    // The map holds two 16-bit entries for indices 10 and 11: 0x7FFF, white, and 0x001F, blue.
    // Each 5-bit channel moves up three bits, so 31 becomes 0xF8.
    TgaLayout s{1, 1, 10, 2, 16, 1, 1, 8, 0, "", {0xFF, 0x7F, 0x1F, 0x00}, {10}};
    write_file("map16.tga", tga_file(s));
    ASSERT_EQ(KVZ_LoadTGAPalette("map16.tga"), 1);
    // Entry 0 comes back as 0 although the map starts at 10, while entries 5 and 12, also outside
    // the map, keep their 9.
    EXPECT_EQ(image_palette[0].r, 0);
    EXPECT_EQ(image_palette[5].r, 9);
    EXPECT_EQ(image_palette[10].r, 0xF8);
    EXPECT_EQ(image_palette[10].g, 0xF8);
    EXPECT_EQ(image_palette[11].r, 0);
    EXPECT_EQ(image_palette[11].b, 0xF8);
    EXPECT_EQ(image_palette[12].r, 9);
    write_file("grey.tga", tga_file({0, 3, 0, 0, 0, 1, 1, 8, 0, "", {}, {0}}));
    ASSERT_EQ(KVZ_LoadTGAPalette("grey.tga"), 1);
    EXPECT_EQ(image_palette[200].g, 200);
    write_file("deep.tga", tga_file({0, 2, 0, 0, 0, 1, 1, 24, 0, "", {}, {0, 0, 0}}));
    EXPECT_EQ(KVZ_LoadTGAPalette("deep.tga"), 0);
}

TEST_F(Tga, BadHeadersAndDeepFilesAreRefused) {
    struct Bad {
        const char *label;
        int mode;
        TgaLayout layout;
    };
    // Several cases turn on sizes. A map from 200 with 100 entries would end at 300. A hundred
    // bytes of packets can describe at most 50 * 128 = 6400 pixels, not a million. The 256-entry
    // map needs 768 bytes and has 30, and 100 x 100 grey pixels need 10000 bytes and have 9000.
    const Bad bad[] = {
        {"24 bits in 16", 16, {0, 2, 0, 0, 0, 1, 1, 24, 0, "", {}, {0, 0, 0}}},
        {"16 bits in 8", 8, {0, 2, 0, 0, 0, 1, 1, 16, 0, "", {}, {0, 0}}},
        {"mapped without a map", 8, {0, 1, 0, 0, 0, 1, 1, 8, 0, "", {}, {0}}},
        {"map past 256", 8, {1, 1, 200, 100, 24, 1, 1, 8, 0, "", Bytes(300, 0), {0}}},
        {"map of 8-bit entries", 8, {1, 1, 0, 1, 8, 1, 1, 8, 0, "", {0}, {0}}},
        {"8 bits true colour", 8, {0, 2, 0, 0, 0, 1, 1, 8, 0, "", {}, {0}}},
        {"type 4", 32, {0, 4, 0, 0, 0, 1, 1, 24, 0, "", {}, {0, 0, 0}}},
        {"width 0", 32, {0, 2, 0, 0, 0, 0, 1, 24, 0, "", {}, {}}},
        {"more pixels than the file could hold", 8, {0, 11, 0, 0, 0, 1000, 1000, 8, 0, "", {}, Bytes(100, 0xFF)}},
        {"map cut short", 8, {1, 1, 0, 256, 24, 1, 1, 8, 0, "", Bytes(30, 0), {}}},
        {"more rows than the file holds", 8, {0, 3, 0, 0, 0, 100, 100, 8, 0, "", {}, Bytes(9000, 1)}},
        {"pixels cut", 32, {0, 2, 0, 0, 0, 2, 1, 24, 0x20, "", {}, {1, 2, 3, 4}}},
        {"packets cut", 32, {0, 10, 0, 0, 0, 2, 2, 24, 0, "", {}, {0x81, 1, 2, 3, 0x01, 4, 5, 6}}},
    };
    // The count must not change, so a refused file can't leave a surface behind.
    const int before = surfaces();
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.label);
        depth(b.mode);
        write_file("bad.tga", tga_file(b.layout));
        EXPECT_EQ(KVZ_LoadTGA("bad.tga"), 0);
        EXPECT_EQ(image_data, nullptr);
        EXPECT_EQ(surfaces(), before);
    }
    // Three bytes, far less than the header.
    write_file("stub.tga", {0, 0, 2});
    EXPECT_EQ(KVZ_CheckTGAHeader("stub.tga"), 0);
    EXPECT_EQ(KVZ_LoadTGA("stub.tga"), 0);
}

TEST_F(Tga, TheIdentificationFieldBecomesTheDescription) {
    depth(32);
    TgaLayout s{0, 2, 0, 0, 0, 1, 1, 24, 0, "a rather long description", {}, {1, 2, 3}};
    write_file("long.tga", tga_file(s));
    int a = ok("image_load(S)", {"long.tga"});
    EXPECT_STREQ(fpg[0].maps[a].desc, "a rather long description");
    s.id = "short";
    // Loaded after a longer one, so leftovers of the previous description would show.
    write_file("short.tga", tga_file(s));
    int b = ok("image_load(S)", {"short.tga"});
    EXPECT_STREQ(fpg[0].maps[b].desc, "short");
    // image_loaded is indexed from code 1000 and remembers the format the graph came from.
    EXPECT_EQ(image_loaded[b - 1000], IMG_FORMAT_TGA);
    s.id = "";
    write_file("none.tga", tga_file(s));
    int c = ok("image_load(S)", {"none.tga"});
    EXPECT_STREQ(fpg[0].maps[c].desc, "");
}

TEST_F(Tga, GraphsRoundTripAndHaveTheWrittenLayout) {
    struct Case {
        int bpp, alpha, option, type, file_depth;
    };
    // Option 1 selects packets, which adds 8 to the type: 1 becomes 9 and 2 becomes 10.
    const Case cases[] = {{8, 0, 0, 1, 8}, {8, 0, 1, 9, 8}, {32, 0, 0, 2, 24}, {32, 0, 1, 10, 24},
                          {32, 1, 0, 2, 32}, {32, 1, 1, 10, 32}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.bpp) + "/" + std::to_string(c.option) + "/" + std::to_string(c.alpha));
        depth(c.bpp);
        // A width of 131 exceeds the 128 pixels of one packet, so the coder has to split the
        // uniform row.
        int code = ok("map_new(I,I,I,I)", {131, 3, 0, c.alpha});
        __KVZSurface2D__ *s = graph(0, code);
        pattern(s, 11);
        memset(s->data, 0x33, (size_t)s->pitch);  // a long run in the top row
        // A 24-bit file has no room for the top byte and it loads as 0, so it is cleared here to
        // let the comparison succeed.
        if (!c.alpha && c.bpp == 32)
            for (int i = 0; i < 131 * 3; i++) ((uint32_t *)s->data)[i] &= 0xFFFFFF;
        EXPECT_EQ(ok("image_save(I,I,S,I,I)", {0, code, "rt.tga", IMG_FORMAT_TGA, c.option}), 1);
        Bytes f = read_file("rt.tga");
        ASSERT_GT(f.size(), 18u);
        EXPECT_EQ(f[1], c.bpp == 8 ? 1 : 0);
        EXPECT_EQ(f[2], c.type);
        EXPECT_EQ(f[16], c.file_depth);
        // The low descriptor bits give the number of alpha bits. The order bits are 0, so rows are
        // stored from the bottom.
        EXPECT_EQ(f[17], c.alpha ? 8 : 0);
        if (c.bpp == 8) {
            EXPECT_EQ(f[5] | f[6] << 8, 256);
            EXPECT_EQ(f[7], 24);
            // With no identification the map follows the header directly, blue first.
            EXPECT_EQ(f[18], palette[0].b);
        }
        int back = ok("image_load(S)", {"rt.tga"});
        EXPECT_TRUE(same_pixels(s, graph(0, back)));
        EXPECT_EQ(graph(0, back)->alphachannel, c.alpha);
        ok("image_unload(I)", {-1});
    }
    // A 16-bit graph becomes a 24-bit file (type 10 with the option 1).
    depth(16);
    int code = ok("map_new(I,I)", {2, 1});
    const uint16_t px[2] = {0xFFFF, 0x07E1};
    memcpy(graph(0, code)->data, px, 4);
    EXPECT_EQ(ok("image_save(I,I,S,I,I)", {0, code, "w16.tga", IMG_FORMAT_TGA, 1}), 1);
    Bytes f = read_file("w16.tga");
    EXPECT_EQ(f[2], 10);
    EXPECT_EQ(f[16], 24);
    // One raw packet of two pixels in blue, green, red order. 0x07E1 has blue 1 and green 63,
    // which give 1 << 3 = 8 and 63 << 2 = 252.
    EXPECT_EQ(Bytes(f.begin() + 18, f.end()), (Bytes{0x01, 0xF8, 0xFC, 0xF8, 0x08, 0xFC, 0x00}));
    // The older writer form keeps 16 bits as 5-5-5 pixels.
    image_w = 2;
    image_h = 1;
    image_bpp = 16;
    // Only borrowed: the pixels still belong to the graph, so the pointer is cleared after the
    // save and before the next load.
    image_data = graph(0, code)->data;
    ASSERT_EQ(KVZ_SaveTGA("old.tga"), 1);
    f = read_file("old.tga");
    EXPECT_EQ(f[2], 2);
    EXPECT_EQ(f[16], 16);
    // Green loses its lowest bit: 0x07E1 becomes 0x03E1, and loading gives 0x07C1.
    EXPECT_EQ(Bytes(f.begin() + 18, f.end()), (Bytes{0xFF, 0x7F, 0xE1, 0x03}));
    image_data = nullptr;
    int back = ok("image_load(S)", {"old.tga"});
    EXPECT_EQ(pixel(graph(0, back), 0, 0), 0xFFFFu);
    EXPECT_EQ(pixel(graph(0, back), 1, 0), 0x07C1u);
}

TEST_F(Tga, FailedWritesAreReported) {
    depth(32);
    for (int option : {0, 1}) {
        int code = ok("map_new(I,I)", {300, 200});
        pattern(graph(0, code), 2);
        // /dev/full can be opened but fails writes as a full disk would, so the error arises after
        // the file is open. Both the plain and the packet writer must report it.
        refused("image_save(I,I,S,I,I)", {0, code, "/dev/full", IMG_FORMAT_TGA, option}, 123, "IMAGE_SAVE", 3);
    }
}

}  // namespace
