// BMP files: the RLE8 line coder, the loader for every header size, bit
// depth and compression, the writer's layout and round trips.
#include <cstdlib>

#include "graphlib_fixture.h"
#include "images.h"

namespace {

using Bmp = GraphlibTest;

// The description of one hand-made BMP that bmp_file turns into bytes. The test tables fill it by
// position, so the order of the fields is part of its use: a new field belongs at the end, where
// cases that leave it out get its default.
struct BmpLayout {
    int header = 40;
    int32_t w = 1, h = 1;
    int bits = 8, compression = 0;
    uint32_t colours_used = 0;
    std::vector<uint32_t> table;     // 0x00RRGGBB entries
    std::vector<uint32_t> masks;     // in the header (56, 72) or after it
    Bytes pixels;
    // Written as given, never worked out from the other fields, so a case can state a wrong offset
    // on purpose. 0 stands for a header that gives none.
    uint32_t offset = 0;             // the file header's pixel offset
    size_t gap = 0;                  // bytes of 0xEE before the pixels
};

// Lays the parts out in file order: 14-byte file header, info header, colour table, masks that
// follow a 40-byte header, gap, pixels. The file size field stays 0, so cases built here load
// without a correct one. The pixels are copied as they are: row padding and bottom-up order are up
// to the caller.
Bytes bmp_file(const BmpLayout &s) {
    Bytes b = {'B', 'M'};
    put32(b, 0);
    put32(b, 0);
    put32(b, s.offset);
    put32(b, (uint32_t)s.header);
    // The 12-byte header holds width and height as 16-bit values and ends after the bit count. A
    // height of -2 is stored as 0xFFFE, which the top-down core case needs read back as signed.
    if (s.header == 12) {
        put16(b, (uint32_t)s.w);
        put16(b, (uint32_t)s.h);
        put16(b, 1);
        put16(b, (uint32_t)s.bits);
    } else {
        put32(b, (uint32_t)s.w);
        put32(b, (uint32_t)s.h);
        put16(b, 1);
        put16(b, (uint32_t)s.bits);
        put32(b, (uint32_t)s.compression);
        // Three 32-bit fields left at zero: the image size and the two resolutions.
        put_fill(b, 12);
        put32(b, s.colours_used);
        put32(b, 0);
        // For these two sizes the masks belong to the header, from byte 54 on. Four are written,
        // with 0 for those the case doesn't name, so a 5-6-5 file has an alpha mask of 0.
        if (s.header == 56 || s.header == 72)
            for (int i = 0; i < 4; i++) put32(b, i < (int)s.masks.size() ? s.masks[i] : 0);
    }
    // Fits the header to its stated size in either direction. A 16-byte header is cut at byte 30,
    // which drops compression and colour count, while headers of 64, 108 or 124 bytes are filled
    // up with zeros.
    b.resize(14 + (size_t)s.header, 0);
    // Colour entries after a 12-byte header take three bytes, blue first; the other headers add a
    // fourth, zero byte.
    const bool three = s.header == 12;
    for (uint32_t e : s.table) {
        b.push_back((uint8_t)e);
        b.push_back((uint8_t)(e >> 8));
        b.push_back((uint8_t)(e >> 16));
        if (!three) b.push_back(0);
    }
    if (s.header != 56 && s.header != 72)
        for (uint32_t m : s.masks) put32(b, m);
    // The filler differs from the pixel values used in the gap cases, so a loader that starts at
    // the gap instead of the offset stages visibly wrong pixels.
    b.resize(b.size() + s.gap, 0xEE);
    put_bytes(b, s.pixels.data(), s.pixels.size());
    return b;
}

// Fixes the coder's choices byte for byte. A literal block needs at least three pixels, because 0
// followed by 0, 1 or 2 is an escape code in RLE8; shorter leftovers become runs of one, as in 1 1
// 1 2. An odd literal block gets a pad byte, and three equal pixels amid literals stay in the
// block.
TEST(BmpCoder, RowsEncodeAsRunsAndLiteralBlocks) {
    struct Case {
        Bytes row, want;
    };
    Bytes sixes(300, 6);
    // The values wrap at 256 but neighbours still differ, so no run can form. The row has to split
    // into literal blocks of 254 and 46, both even and therefore without a pad byte.
    Bytes many(300);
    for (int i = 0; i < 300; i++) many[i] = (uint8_t)i;
    Bytes many_want = {0, 254};
    many_want.insert(many_want.end(), many.begin(), many.begin() + 254);
    many_want.insert(many_want.end(), {0, 46});
    many_want.insert(many_want.end(), many.begin() + 254, many.end());
    const Case cases[] = {
        {{5, 5, 5, 5, 7}, {4, 5, 1, 7}},
        {{1, 2, 3}, {0, 3, 1, 2, 3, 0}},
        {{9, 9}, {1, 9, 1, 9}},
        {{1, 2, 3, 3, 3, 3, 3, 4}, {1, 1, 1, 2, 5, 3, 1, 4}},
        {sixes, {255, 6, 45, 6}},
        {{1, 2, 8, 8, 8, 4}, {0, 6, 1, 2, 8, 8, 8, 4}},
        {many, many_want},
    };
    for (const Case &c : cases) {
        // The largest expansion among these rows is two bytes per pixel, as when 9 9 becomes 1 9 1
        // 9; the 8 bytes on top are slack.
        std::vector<uint8_t> out(2 * c.row.size() + 8);
        uint8_t scratch[254];
        int n = EncodeBmpRleLine(c.row.data(), out.data(), (int)c.row.size(), scratch);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + n), c.want);
    }
}

// One file and what the staging record must hold after loading it: its depth, its alpha flag and
// its pixels. Paletted files of 1 and 4 bits are expected as 8-bit indexes.
struct LoadCase {
    const char *label;
    BmpLayout layout;
    int bpp;
    uint8_t alpha;
    std::vector<uint32_t> want;  // the staged pixels, top row first
};

TEST_F(Bmp, EveryDepthAndCompressionLoads) {
    // The mode limits which files load: a 24-bit file is refused in a 16-bit mode. At 32 bits all
    // the depths in the table are accepted.
    depth(32);
    // The colours don't matter here, since the staged pixels are indexes. The lengths do: with a
    // colour count of 0 and no offset, the pixels are looked for after 2^bits entries.
    std::vector<uint32_t> two = {0x000000, 0xFFFFFF};
    std::vector<uint32_t> sixteen(16, 0x102030);
    std::vector<uint32_t> many(256, 0x010203);
    // File rows run bottom-up and are padded to four bytes, unless a negative height makes them
    // top-down. In "delta and drop", 0 2 3 1 moves to column 3 of the upper row, 1 6 sets that
    // pixel, and the run of nine 3s falls beyond the row's end and is dropped. For 5-5-5, 0x7FFF
    // becomes 0xFFDF: green gains a low bit of 0.
    const LoadCase cases[] = {
        {"1 bit", {40, 10, 2, 1, 0, 0, two, {}, {0x80, 0x40, 0, 0, 0xFF, 0xC0, 0, 0}}, 8, 0,
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"4 bits", {40, 3, 1, 4, 0, 0, sixteen, {}, {0x12, 0x30, 0, 0}}, 8, 0, {1, 2, 3}},
        {"8 bits top-down", {40, 3, -2, 8, 0, 0, many, {}, {1, 2, 3, 0, 4, 5, 6, 0}}, 8, 0, {1, 2, 3, 4, 5, 6}},
        {"RLE8", {40, 4, 3, 8, 1, 0, many, {}, {2, 5, 0, 0, 0, 3, 7, 8, 9, 0, 1, 1, 0, 2, 2, 0, 0, 1}}, 8, 0,
         {0, 0, 0, 0, 7, 8, 9, 1, 5, 5, 0, 0}},
        {"RLE8 delta and drop", {40, 4, 2, 8, 1, 0, many, {}, {0, 2, 3, 1, 1, 6, 9, 3, 0, 1}}, 8, 0,
         {0, 0, 0, 6, 0, 0, 0, 0}},
        {"RLE4", {40, 8, 1, 4, 2, 0, sixteen, {}, {3, 0x12, 0, 3, 0x45, 0x60, 2, 0x77, 0, 1}}, 8, 0,
         {1, 2, 1, 4, 5, 6, 7, 7}},
        {"16 bits 5-5-5", {40, 2, 1, 16, 0, 0, {}, {}, {0xFF, 0x7F, 0x1F, 0x00}}, 16, 0, {0xFFDF, 0x1F}},
        {"16 bits 4-4-4", {40, 1, 1, 16, 3, 0, {}, {0xF00, 0xF0, 0xF}, {0xFF, 0x0F, 0, 0}}, 16, 0, {0xF79E}},
        {"16 bits 5-5-5 fields", {40, 1, 1, 16, 3, 0, {}, {0x7C00, 0x3E0, 0x1F}, {0xFF, 0x7F, 0, 0}}, 16, 0, {0xFFDF}},
        {"16 bits 5-6-5", {56, 1, 1, 16, 3, 0, {}, {0xF800, 0x7E0, 0x1F, 0}, {0x34, 0x12, 0, 0}}, 16, 0, {0x1234}},
        {"24 bits", {40, 2, 1, 24, 0, 0, {}, {}, {1, 2, 3, 4, 5, 6, 0, 0}}, 32, 0, {0x030201, 0x060504}},
        {"32 bits", {40, 1, 1, 32, 0, 0, {}, {}, {0x33, 0x22, 0x11, 0x80}}, 32, 1, {0x80112233}},
        {"32 bits fields", {72, 1, 1, 32, 3, 0, {}, {0xFF00, 0xFF0000, 0xFF000000, 0xFF}, {0x11, 0x22, 0x33, 0x44}}, 32, 1,
         {0x11223344}},
        {"32 bits fields no alpha", {40, 1, 1, 32, 3, 0, {}, {0xFF0000, 0xFF00, 0xFF}, {0x11, 0x22, 0x33, 0x44}}, 32, 0,
         {0x332211}},
        {"core header", {12, 2, 1, 8, 0, 0, many, {}, {7, 9, 0, 0}}, 8, 0, {7, 9}},
        {"core header top-down", {12, 2, -2, 8, 0, 0, many, {}, {1, 2, 0, 0, 3, 4, 0, 0}}, 8, 0, {1, 2, 3, 4}},
        {"few colours", {40, 2, 1, 1, 0, 4, {0x0A0B0C, 0x0D0E0F, 0x111111, 0x222222}, {}, {0x40, 0, 0, 0}}, 8, 0, {0, 1}},
    };
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.label);
        write_file("case.bmp", bmp_file(c.layout));
        ASSERT_NE(KVZ_CheckBMPHeader("case.bmp"), 0);
        ASSERT_EQ(KVZ_LoadBMP("case.bmp"), 1);
        EXPECT_EQ(image_bpp, c.bpp);
        EXPECT_EQ(image_alphachannel, c.alpha);
        EXPECT_EQ(staged_pixels(), c.want);
        // The staged pixels outlive the loader call, so they are released before the next case
        // loads over them.
        free_staged_image();
    }
    // A colour table that names two colours fills only those entries.
    for (int i = 0; i < 256; i++) image_palette[i] = {1, 1, 1};
    write_file("pal.bmp", bmp_file({40, 1, 1, 8, 0, 2, {0x0A0B0C, 0x0D0E0F}, {}, {0, 0, 0, 0}}));
    ASSERT_EQ(KVZ_LoadBMPPalette("pal.bmp"), 1);
    EXPECT_EQ(image_palette[0].r, 0x0A);
    EXPECT_EQ(image_palette[1].b, 0x0F);
    // Entry 2 keeps the value set before the load, which shows that the palette loader doesn't
    // clear what the file leaves out.
    EXPECT_EQ(image_palette[2].r, 1);
    // A 24-bit file has no palette to give, so the palette loader returns 0 although the picture
    // itself is valid.
    write_file("deep.bmp", bmp_file({40, 1, 1, 24, 0, 0, {}, {}, {1, 2, 3, 0}}));
    EXPECT_EQ(KVZ_LoadBMPPalette("deep.bmp"), 0);
}

// Files laid out as other programs write them: pixels at the offset the
// file header gives, OS/2 headers with their own colour-table forms.
TEST_F(Bmp, PixelOffsetsAndOs2TablesAreFollowed) {
    depth(32);
    struct Case {
        const char *label;
        BmpLayout layout;
        std::vector<uint32_t> want;     // staged pixels, top row first
        std::vector<uint32_t> palette;  // leading image_palette entries, 0xRRGGBB
    };
    std::vector<uint32_t> ramp(256);
    // Gives every entry a different colour with three unequal channels: entry 0 is 0x804020, entry
    // 1 is 0x814121. A table read from the wrong place, with the wrong entry size or with red and
    // blue swapped can't match.
    for (int i = 0; i < 256; i++) ramp[i] = (uint32_t)i * 0x010101u ^ 0x804020u;
    const std::vector<uint32_t> ramp16(ramp.begin(), ramp.begin() + 16);
    const std::vector<uint32_t> pal4 = {ramp[0], ramp[1], ramp[2], ramp[3]};
    // The offsets are sums of the parts before the pixels: 54 is both headers, 1024 a full table
    // of 4-byte entries. In "offset inside a counted table", four entries fill bytes 54 to 69, so
    // the stated 62 is passed over and the pixels are read from byte 70. In the OS/2 1.x case, 26
    // + 6 leaves room for two 3-byte entries.
    const Case cases[] = {
        // A true-colour file that carries a colour table before its pixels.
        {"24 bits with a table", {40, 2, 1, 24, 0, 2, {0x111111, 0x222222}, {}, {1, 2, 3, 4, 5, 6, 0, 0}, 54 + 8},
         {0x030201, 0x060504}, {}},
        {"32 bits fields with a table",
         {40, 1, 1, 32, 3, 1, {}, {0xFF0000, 0xFF00, 0xFF}, {0x33, 0x22, 0x11, 0}, 54 + 12 + 4, 4},
         {0x112233}, {}},
        {"8 bits after a gap", {40, 3, 1, 8, 0, 0, ramp, {}, {7, 8, 9, 0}, 54 + 1024 + 6, 6}, {7, 8, 9}, pal4},
        {"RLE8 after a gap", {40, 3, 1, 8, 1, 0, ramp, {}, {3, 4, 0, 1}, 54 + 1024 + 2, 2}, {4, 4, 4}, pal4},
        {"16 bits after a gap", {40, 1, 1, 16, 0, 0, {}, {}, {0xFF, 0x7F, 0, 0}, 54 + 2, 2}, {0xFFDF}, {}},
        // OS/2 2.x headers: 4-byte colour entries; the shortest header has
        // no compression and colour-count fields.
        {"OS/2 2.x 16-byte header", {16, 2, 1, 8, 0, 0, ramp, {}, {5, 6, 0, 0}, 30 + 1024}, {5, 6}, pal4},
        {"OS/2 2.x 64-byte header", {64, 2, 1, 4, 0, 0, ramp16, {}, {0x12, 0, 0, 0}, 78 + 64}, {1, 2}, pal4},
        {"OS/2 2.x without an offset", {64, 2, 1, 4, 0, 0, ramp16, {}, {0x12, 0, 0, 0}}, {1, 2}, pal4},
        // An OS/2 1.x table shorter than 2^bits entries, as the offset says.
        {"OS/2 1.x short table", {12, 2, 1, 8, 0, 0, {ramp[0], ramp[1]}, {}, {1, 0, 0, 0}, 26 + 6},
         {1, 0}, {ramp[0], ramp[1], 0x010101}},
        // A table whose length the header gives ends there: an offset
        // inside it is wrong, one at or after its end is followed.
        {"offset inside a counted table", {40, 2, 1, 8, 0, 4, pal4, {}, {2, 3, 0, 0}, 54 + 8}, {2, 3}, pal4},
        {"offset inside a counted 4-bit table", {40, 2, 1, 4, 0, 2, {ramp[0], ramp[1]}, {}, {0x10, 0, 0, 0}, 54 + 4},
         {1, 0}, {ramp[0], ramp[1]}},
        {"counted table after a gap", {40, 2, 1, 8, 0, 4, pal4, {}, {2, 3, 0, 0}, 54 + 16 + 2, 2}, {2, 3}, pal4},
        // An offset that cannot be right is not followed.
        {"offset past the end", {40, 1, 1, 24, 0, 0, {}, {}, {1, 2, 3, 0}, 4000}, {0x030201}, {}},
        {"offset inside the header", {40, 1, 1, 24, 0, 0, {}, {}, {1, 2, 3, 0}, 20}, {0x030201}, {}},
        // The last row may come without its padding.
        {"last row unpadded", {40, 1, 2, 24, 0, 0, {}, {}, {1, 2, 3, 0, 4, 5, 6}}, {0x060504, 0x030201}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // A known filler before each load; the OS/2 1.x case expects 0x010101 to survive in entry
        // 2, past the end of its short table.
        for (int i = 0; i < 256; i++) image_palette[i] = {1, 1, 1};
        write_file("case.bmp", bmp_file(c.layout));
        ASSERT_EQ(KVZ_LoadBMP("case.bmp"), 1);
        EXPECT_EQ(staged_pixels(), c.want);
        // Checks just the leading entries a case lists; an empty list, as for true-colour files,
        // checks nothing.
        for (size_t i = 0; i < c.palette.size(); i++) {
            const __KVZPalette2D__ &e = image_palette[i];
            EXPECT_EQ((uint32_t)(e.r << 16 | e.g << 8 | e.b), c.palette[i]) << "entry " << i;
        }
        free_staged_image();
    }
}

// Headers that claim far more pixels than their data holds.
TEST_F(Bmp, RunLengthPicturesTheDataCannotReachAreRefused) {
    depth(32);
    const int before = surfaces();
    // 5000 x 4000 pixels of skips: beyond what 8 bytes can fill and above
    // the limit for skipped pixels.
    write_file("skips.bmp", bmp_file({40, 5000, 4000, 8, 1, 0, {}, {}, {0, 2, 255, 255, 0, 1, 0, 1}, 54}));
    refused("image_load(S)", {"skips.bmp"}, 144, "IMAGE_LOAD", 1);
    // A refusal must leave neither staged pixels nor a registered surface behind.
    EXPECT_EQ(image_data, nullptr);
    EXPECT_EQ(surfaces(), before);
    // Below the limit a mostly skipped picture still loads.
    write_file("skips.bmp", bmp_file({40, 2000, 2000, 8, 1, 0, {}, {}, {0, 2, 3, 255, 1, 9, 0, 1}, 54}));
    ASSERT_EQ(KVZ_LoadBMP("skips.bmp"), 1);
    // The delta 3, 255 counts rows from the bottom, while the staged picture starts at the top:
    // the 9 lands in column 3 of row 2000 - 1 - 255 = 1744.
    EXPECT_EQ(((uint8_t *)image_data)[(2000 - 1 - 255) * 2000 + 3], 9);
    free_staged_image();
}

TEST_F(Bmp, BadHeadersDepthsAndShortFilesAreRefused) {
    struct Bad {
        const char *label;
        int mode;
        BmpLayout layout;
    };
    // Most cases break one thing in an otherwise plain header. The mode is part of the case,
    // because "24 bits in 16" is refused for the mode's depth and not for the file's form. "rows
    // missing" stops inside its second row, since a last row that lacks nothing but padding is
    // accepted.
    const Bad bad[] = {
        {"108-byte header", 32, {108, 1, 1, 24, 0, 0, {}, {}, {0, 0, 0, 0}}},
        {"124-byte header", 32, {124, 1, 1, 24, 0, 0, {}, {}, {0, 0, 0, 0}}},
        {"24 bits in 16", 16, {40, 1, 1, 24, 0, 0, {}, {}, {0, 0, 0, 0}}},
        {"16 bits in 8", 8, {40, 1, 1, 16, 0, 0, {}, {}, {0, 0, 0, 0}}},
        {"2 bits", 32, {40, 1, 1, 2, 0, 0, {}, {}, {0, 0, 0, 0}}},
        {"compression 4", 32, {40, 1, 1, 24, 4, 0, {}, {}, {0, 0, 0, 0}}},
        {"width 0", 32, {40, 0, 1, 24, 0, 0, {}, {}, {}}},
        {"height 65536", 32, {40, 1, 65536, 24, 0, 0, {}, {}, {}}},
        {"no masks", 32, {40, 1, 1, 16, 3, 0, {}, {}, {}}},
        // Bit fields the loader does not convert.
        {"16 bits 5-5-5-1 fields", 32, {40, 1, 1, 16, 3, 0, {}, {0xF800, 0x7C0, 0x3E}, {0, 0, 0, 0}}},
        {"16 bits blue-first 5-6-5", 32, {56, 1, 1, 16, 3, 0, {}, {0x1F, 0x7E0, 0xF800, 0}, {0, 0, 0, 0}}},
        {"32 bits 10-10-10", 32, {40, 1, 1, 32, 3, 0, {}, {0x3FF00000, 0xFFC00, 0x3FF}, {0, 0, 0, 0}}},
        {"32 bits wide alpha", 32, {72, 1, 1, 32, 3, 0, {}, {0xFF0000, 0xFF00, 0xFF, 0xFFFF000}, {0, 0, 0, 0}}},
        {"OS/2 Huffman", 32, {64, 8, 1, 1, 3, 0, {0, 0xFFFFFF}, {}, Bytes(16, 0)}},
        // Files that end before the picture is complete.
        {"rows missing", 32, {40, 1, 3, 24, 0, 0, {}, {}, {1, 2, 3, 0, 4}}},
        {"RLE8 without end", 32, {40, 4, 3, 8, 1, 0, {}, {}, {2, 5, 0, 0}}},
        {"RLE8 cut literal", 32, {40, 4, 1, 8, 1, 0, {}, {}, {0, 4, 1, 2}}},
        {"RLE8 cut delta", 32, {40, 4, 3, 8, 1, 0, {}, {}, {0, 2, 1}}},
        {"RLE4 without end", 32, {40, 4, 2, 4, 2, 0, {}, {}, {4, 0x12, 0, 0}}},
    };
    // Counted before the first mode change, so the comparison below also relies on depth() leaving
    // the number of surfaces as it was.
    const int before = surfaces();
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.label);
        depth(b.mode);
        write_file("bad.bmp", bmp_file(b.layout));
        refused("image_load(S)", {"bad.bmp"}, 144, "IMAGE_LOAD", 1);
        EXPECT_EQ(image_data, nullptr);
        EXPECT_EQ(surfaces(), before);
    }
    // Four bytes carry the BMP signature but end inside the 14-byte file header; both loaders have
    // to notice that before reading any field.
    write_file("stub.bmp", {'B', 'M', 0, 0});
    EXPECT_EQ(KVZ_LoadBMP("stub.bmp"), 0);
    EXPECT_EQ(KVZ_LoadBMPPalette("stub.bmp"), 0);
}

TEST_F(Bmp, EightBitFilesHaveTheExactLayout) {
    // Red, green and blue run differently, so a swapped channel order in the written table shows
    // up.
    for (int i = 0; i < 256; i++) palette[i] = {(uint8_t)i, (uint8_t)(i / 2), (uint8_t)(255 - i)};
    int code = ok("map_new(I,I)", {3, 2});
    const uint8_t px[6] = {1, 2, 3, 4, 5, 6};
    // The graph is 8-bit in the mode the fixture starts in, so 3 x 2 pixels are exactly these 6
    // bytes.
    memcpy(graph(0, code)->data, px, 6);
    EXPECT_EQ(ok("image_save(I,I,S,I)", {0, code, "three.bmp", IMG_FORMAT_BMP}), 1);
    Bytes want = {'B', 'M'};
    // 1078 is 14 + 40 + 256 * 4, where the pixels start. The 8 is two rows of three pixels, each
    // padded to four bytes.
    put32(want, 1078 + 8);
    put32(want, 0);
    put32(want, 1078);
    put32(want, 40);
    put32(want, 3);
    put32(want, 2);
    put16(want, 1);
    put16(want, 8);
    // The six header fields after the bit count, all zero: no compression, and no image size or
    // colour count stated.
    put_fill(want, 24);
    for (int i = 0; i < 256; i++) want.insert(want.end(), {palette[i].b, palette[i].g, palette[i].r, 0});
    // The bottom row comes first, and each row ends in its pad byte.
    want.insert(want.end(), {4, 5, 6, 0, 1, 2, 3, 0});
    EXPECT_EQ(read_file("three.bmp"), want);

    EXPECT_EQ(ok("image_save(I,I,S,I,I)", {0, code, "rle.bmp", IMG_FORMAT_BMP, 1}), 1);
    Bytes rle = read_file("rle.bmp");
    // Each row takes 8 bytes: the code 0 3, three pixels, a pad byte and a two-byte end code. The
    // last row closes with 0 1, end of picture, in place of 0 0, end of line.
    ASSERT_EQ(rle.size(), 1078u + 16u);
    // Byte 30 is the compression field, where 1 means RLE8.
    EXPECT_EQ(rle[30], 1);
    EXPECT_EQ(Bytes(rle.begin() + 1078, rle.end()), (Bytes{0, 3, 4, 5, 6, 0, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}));
}

TEST_F(Bmp, GraphsRoundTripInEveryDepth) {
    struct Case {
        int bpp, alpha, option, file_bits;
    };
    // A 32-bit graph without alpha is written with 24 bits per pixel, one with alpha with 32.
    // Option 1 asks for the run-length form, used here for 8-bit graphs.
    const Case cases[] = {{8, 0, 0, 8}, {8, 0, 1, 8}, {16, 0, 0, 16}, {32, 0, 0, 24}, {32, 1, 0, 32}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.bpp) + "/" + std::to_string(c.option) + "/" + std::to_string(c.alpha));
        depth(c.bpp);
        int code = ok("map_new(I,I,I,I)", {13, 7, 0, c.alpha});
        __KVZSurface2D__ *s = graph(0, code);
        pattern(s, (uint32_t)c.bpp);
        // Starts at the second row and covers two rows of 13, so these become runs while the rest
        // keeps the pattern's changing values.
        if (c.bpp == 8)  // long runs as well, for the run-length form
            memset((uint8_t *)s->data + 13, 9, 26);
        // The pattern can set bits above the low 24, which a 24-bit file can't carry. Without the
        // mask the reloaded graph would differ from the original.
        if (c.bpp == 32 && !c.alpha)
            for (int i = 0; i < 13 * 7; i++) ((uint32_t *)s->data)[i] &= 0xFFFFFF;
        EXPECT_EQ(ok("image_save(I,I,S,I,I)", {0, code, "rt.bmp", IMG_FORMAT_BMP, c.option}), 1);
        Bytes f = read_file("rt.bmp");
        // Stops the test before the header bytes below are indexed in a file that is too short.
        ASSERT_GT(f.size(), 54u);
        EXPECT_EQ(f[28], c.file_bits);
        // Three of the size field's four bytes are enough for files this small.
        EXPECT_EQ((uint32_t)(f[2] | f[3] << 8 | f[4] << 16), (uint32_t)f.size());
        int back = ok("image_load(S)", {"rt.bmp"});
        __KVZSurface2D__ *b = graph(0, back);
        EXPECT_TRUE(same_pixels(s, b));
        EXPECT_EQ(b->alphachannel, c.alpha);
        // Codes given to loaded graphs start at 1000, so the format record is indexed from there.
        EXPECT_EQ(image_loaded[back - 1000], IMG_FORMAT_BMP);
        EXPECT_EQ(fpg[0].maps[back].memoryusage, 604u + (uint32_t)b->size);
        // Unloads the graph image_load registered before the next case; the one made by map_new
        // isn't covered by this call.
        ok("image_unload(I)", {-1});
    }
}

// On Linux /dev/full opens normally but fails writes as a full disk would, so the error has to
// come from checking the writes and not the open. The 120,000 pixels are far more than a stdio
// buffer usually holds. Both the plain and the run-length form must report it against argument 3,
// the file name.
TEST_F(Bmp, FailedWritesAreReported) {
    for (int option : {0, 1}) {
        int code = ok("map_new(I,I)", {400, 300});
        pattern(graph(0, code), 5);
        refused("image_save(I,I,S,I,I)", {0, code, "/dev/full", IMG_FORMAT_BMP, option}, 123, "IMAGE_SAVE", 3);
    }
}

}  // namespace
