// PCX files: the run-length coder, the loader's line decoding, the writer's
// layout, round trips through load_pcx and save_pcx in every video depth,
// and the PCX-only script functions.
#include "graphlib_fixture.h"
#include "images.h"

namespace {

using Pcx = GraphlibTest;

// A PCX header for a w x h image of `planes` planes and `bpl` bytes per line.
Bytes pcx_header(int w, int h, int planes, int bpl, int version = 5) {
    Bytes b(128, 0);
    b[0] = 10;
    b[1] = (uint8_t)version;
    b[2] = 1;
    b[3] = 8;
    b[8] = (uint8_t)(w - 1);
    b[9] = (uint8_t)((w - 1) >> 8);
    b[10] = (uint8_t)(h - 1);
    b[11] = (uint8_t)((h - 1) >> 8);
    b[65] = (uint8_t)planes;
    b[66] = (uint8_t)bpl;
    b[67] = (uint8_t)(bpl >> 8);
    return b;
}
// The palette trailer: entry i = (i, 255 - i, i / 2).
void pcx_palette(Bytes &b) {
    b.push_back(12);
    for (int i = 0; i < 256; i++) {
        b.push_back((uint8_t)i);
        b.push_back((uint8_t)(255 - i));
        b.push_back((uint8_t)(i / 2));
    }
}

TEST(PcxCoder, LinesEncodeAsRunsAndEscapedSingles) {
    struct Case {
        Bytes line, want;
    };
    Bytes hundred(100, 0x42), hundred_want = {0xFF, 0x42, 0xE5, 0x42};
    Bytes long_run(63 + 1, 9), long_want = {0xFF, 9, 9};
    const Case cases[] = {
        {{1, 1, 1, 0xC8, 2}, {0xC3, 1, 0xC1, 0xC8, 2}},
        {hundred, hundred_want},
        {long_run, long_want},
        {{0xC0, 0xC0}, {0xC2, 0xC0}},
        {{0xFF}, {0xC1, 0xFF}},
        {{}, {}},
    };
    for (const Case &c : cases) {
        uint8_t out[256];
        int n = EncodePcxRleLine(c.line.data(), out, (int)c.line.size());
        EXPECT_EQ(Bytes(out, out + n), c.want);
        EXPECT_LE(n, 2 * (int)c.line.size());
    }
}

TEST_F(Pcx, RunsCrossingTheWidthAreCutAndTheLineEndsAtItsBytes) {
    // 640 wide, bytes per line 646: at x = 638 a run of 5 stores two pixels
    // and moves to 643; three literal bytes then finish the line.
    Bytes f = pcx_header(640, 2, 1, 646);
    for (int x = 0; x < 638; x++) f.push_back((uint8_t)(x % 64));
    f.insert(f.end(), {0xC5, 0x07, 1, 2, 3});
    f.insert(f.end(), {0xC2, 0x21});  // row 1 starts afresh
    for (int k = 0; k < 10; k++) f.insert(f.end(), {0xFF, 0});
    f.insert(f.end(), {0xCE, 0});
    pcx_palette(f);
    write_file("wide.pcx", f);
    int code = ok("load_pcx(S)", {"wide.pcx"});
    __KVZSurface2D__ *s = graph(0, code);
    ASSERT_EQ(s->width, 640);
    EXPECT_EQ(pixel(s, 637, 0), 637u % 64);
    EXPECT_EQ(pixel(s, 638, 0), 7u);
    EXPECT_EQ(pixel(s, 639, 0), 7u);
    EXPECT_EQ(pixel(s, 0, 1), 0x21u);
    EXPECT_EQ(pixel(s, 1, 1), 0x21u);
    // The first 8-bit image of an 8-bit mode gives the system palette.
    EXPECT_EQ(palette[5].g, 250);
}

TEST_F(Pcx, LyingAndTruncatedFilesAreRefused) {
    depth(32);
    // Three planes of 2 bytes per line for a 4-pixel image: refused (the
    // line would be read past its planes).
    Bytes f = pcx_header(4, 1, 3, 2);
    f.insert(f.end(), {0xC6, 0x11});
    write_file("short_line.pcx", f);
    refused("load_pcx(S)", {"short_line.pcx"}, 144, "LOAD_PCX", 1);
    Bytes g = pcx_header(4, 1, 1, 2);
    g.insert(g.end(), {0xC2, 0x11});
    pcx_palette(g);
    write_file("short_line8.pcx", g);
    refused("load_pcx(S)", {"short_line8.pcx"}, 144, "LOAD_PCX", 1);
    // x min above x max.
    Bytes neg = pcx_header(4, 1, 1, 4);
    neg[4] = 9;
    pcx_palette(neg);
    write_file("neg.pcx", neg);
    refused("load_pcx(S)", {"neg.pcx"}, 144, "LOAD_PCX", 1);
    // Headers that claim more lines than their data could fill, even as
    // runs of 63: refused before the pixels are allocated.
    const int before = surfaces();
    for (int planes : {1, 3}) {
        Bytes big = pcx_header(20000, 3000, planes, 20000);
        big.insert(big.end(), 2000, 0xFF);
        if (planes == 1) pcx_palette(big);
        write_file("big.pcx", big);
        refused("load_pcx(S)", {"big.pcx"}, 144, "LOAD_PCX", 1);
        EXPECT_EQ(image_data, nullptr);
        EXPECT_EQ(surfaces(), before);
    }
    // Just enough data: one run of 63 and one of 1 per line of 64 bytes.
    depth(8);
    Bytes dense = pcx_header(64, 2, 1, 64);
    for (int y = 0; y < 2; y++) dense.insert(dense.end(), {0xFF, 5, 6});
    pcx_palette(dense);
    write_file("dense.pcx", dense);
    __KVZSurface2D__ *d = graph(0, ok("load_pcx(S)", {"dense.pcx"}));
    EXPECT_EQ(pixel(d, 62, 1), 5u);
    EXPECT_EQ(pixel(d, 63, 1), 6u);
    dense.erase(dense.begin() + 128 + 5);
    write_file("dense.pcx", dense);
    refused("load_pcx(S)", {"dense.pcx"}, 144, "LOAD_PCX", 1);
    depth(32);
    // A 24-bit file ending after one row of three, and an 8-bit one whose
    // last line runs into the palette: cut files, refused.
    Bytes t = pcx_header(2, 3, 3, 2);
    t.insert(t.end(), {0x10, 0x20, 0x30, 0x40, 0x50, 0x60});
    write_file("trunc.pcx", t);
    refused("load_pcx(S)", {"trunc.pcx"}, 144, "LOAD_PCX", 1);
    t.insert(t.end(), {0xCC, 0x11, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06});
    write_file("trunc.pcx", t);
    __KVZSurface2D__ *s = graph(0, ok("load_pcx(S)", {"trunc.pcx"}));
    EXPECT_EQ(pixel(s, 0, 0), 0x00103050u);
    EXPECT_EQ(pixel(s, 1, 0), 0x00204060u);
    EXPECT_EQ(pixel(s, 1, 1), 0x00111111u);
    EXPECT_EQ(pixel(s, 1, 2), 0x00020406u);
    Bytes cut8 = pcx_header(2, 2, 1, 2);
    cut8.insert(cut8.end(), {0xC2, 0x07, 0xC1});
    pcx_palette(cut8);
    write_file("cut8.pcx", cut8);
    const int loaded = surfaces();
    refused("load_pcx(S)", {"cut8.pcx"}, 144, "LOAD_PCX", 1);
    EXPECT_EQ(surfaces(), loaded);
    // Files too short for their header, or without the palette marker.
    write_file("tiny.pcx", {10, 5, 1});
    refused("load_pcx(S)", {"tiny.pcx"}, 144, "LOAD_PCX", 1);
    depth(8);
    Bytes nomark = pcx_header(2, 1, 1, 2);
    nomark.insert(nomark.end(), 769, 0);
    write_file("nomark.pcx", nomark);
    refused("load_pcx(S)", {"nomark.pcx"}, 144, "LOAD_PCX", 1);
    EXPECT_EQ(image_data, nullptr);
    refused("load_pcx(S)", {"missing.pcx"}, 144, "LOAD_PCX", 1);
}

TEST_F(Pcx, VersionsBelowFivePassTheTestOnly) {
    Bytes f = pcx_header(2, 1, 1, 2, 3);
    f.insert(f.end(), {1, 2});
    pcx_palette(f);
    write_file("v3.pcx", f);
    EXPECT_NE(KVZ_CheckPCXHeader("v3.pcx"), 0);
    EXPECT_EQ(KVZ_LoadPCXPalette("v3.pcx"), 0);
    EXPECT_EQ(KVZ_LoadPCX("v3.pcx"), 0);
    f[1] = 5;
    write_file("v5.pcx", f);
    EXPECT_NE(KVZ_LoadPCXPalette("v5.pcx"), 0);
    EXPECT_EQ(image_palette[7].g, 248);
    f[1] = 6;
    write_file("v6.pcx", f);
    EXPECT_EQ(KVZ_CheckPCXHeader("v6.pcx"), 0);
}

TEST_F(Pcx, EightBitFilesHaveTheExactLayout) {
    for (int i = 0; i < 256; i++) palette[i] = {(uint8_t)i, (uint8_t)(i ^ 0x55), (uint8_t)(255 - i)};
    int code = ok("map_new(I,I)", {3, 2});
    __KVZSurface2D__ *s = graph(0, code);
    const uint8_t px[6] = {1, 1, 0xC8, 4, 4, 4};
    memcpy(s->data, px, 6);
    EXPECT_EQ(ok("save_pcx(I,I,S)", {0, code, "three.pcx"}), 1);
    Bytes want = pcx_header(3, 2, 1, 4);
    want[12] = want[14] = 72;
    want[68] = 1;
    for (int i = 0; i < 16; i++) {
        want[16 + 3 * i] = palette[i].r;
        want[17 + 3 * i] = palette[i].g;
        want[18 + 3 * i] = palette[i].b;
    }
    want.insert(want.end(), {0xC2, 1, 0xC1, 0xC8, 0});
    want.insert(want.end(), {0xC3, 4, 0});
    want.push_back(12);
    for (int i = 0; i < 256; i++) want.insert(want.end(), {palette[i].r, palette[i].g, palette[i].b});
    EXPECT_EQ(read_file("three.pcx"), want);
    int back = ok("load_pcx(S)", {"three.pcx"});
    EXPECT_TRUE(same_pixels(s, graph(0, back)));
}

TEST_F(Pcx, GraphsRoundTripInEveryDepth) {
    // 8 bits exactly; 32 bits without alpha exactly; 16 bits with every
    // channel's low bits 0 (three 8-bit planes, loaded in a 32-bit mode).
    for (int bpp : {8, 32}) {
        depth(bpp);
        SCOPED_TRACE(bpp);
        int code = ok("map_new(I,I)", {5, 3});
        pattern(graph(0, code), 3);
        if (bpp == 32)
            for (int i = 0; i < 15; i++) ((uint32_t *)graph(0, code)->data)[i] &= 0xFFFFFF;
        EXPECT_EQ(ok("save_pcx(I,I,S)", {0, code, "rt.pcx"}), 1);
        int back = ok("load_pcx(S)", {"rt.pcx"});
        EXPECT_TRUE(same_pixels(graph(0, code), graph(0, back)));
        EXPECT_EQ(image_loaded[back - 1000], IMG_FORMAT_PCX);
        EXPECT_EQ(fpg[0].maps[back].memoryusage, 616u + (uint32_t)graph(0, back)->size);
        EXPECT_EQ(graph(0, back)->cpoint[0].x, 2);
        EXPECT_STREQ(fpg[0].maps[back].name, "rt.pcx");
    }
    depth(16);
    int code = ok("map_new(I,I)", {3, 1});
    const uint16_t px[3] = {0xFFFF, 0xF800, 0x07E1};
    memcpy(graph(0, code)->data, px, 6);
    EXPECT_EQ(ok("save_pcx(I,I,S)", {0, code, "rt16.pcx"}), 1);
    Bytes f = read_file("rt16.pcx");
    EXPECT_EQ(f[65], 3);
    EXPECT_EQ(f[16], 15);   // the grey ramp of a deep image
    EXPECT_EQ(f[16 + 45], 0);
    refused("load_pcx(S)", {"rt16.pcx"}, 144, "LOAD_PCX", 1);  // 24 bits need a 32-bit mode
    depth(32);
    int back = ok("load_pcx(S)", {"rt16.pcx"});
    __KVZSurface2D__ *s = graph(0, back);
    EXPECT_EQ(pixel(s, 0, 0), 0x00F8FCF8u);
    EXPECT_EQ(pixel(s, 1, 0), 0x00F80000u);
    EXPECT_EQ(pixel(s, 2, 0), 0x0000FC08u);
}

TEST_F(Pcx, AlphaIsComposedOverWhite) {
    depth(32);
    int code = ok("map_new(I,I,I,I)", {4, 1, 0, 1});
    const uint32_t px[4] = {0x00123456, 0xFF123456, 0x80000000, 0x40FF0080};
    memcpy(graph(0, code)->data, px, 16);
    EXPECT_EQ(ok("save_pcx(I,I,S)", {0, code, "alpha.pcx"}), 1);
    int back = ok("load_pcx(S)", {"alpha.pcx"});
    __KVZSurface2D__ *s = graph(0, back);
    EXPECT_EQ(pixel(s, 0, 0), 0x00FFFFFFu);
    // 255 + floor((v - 255) * 255 / 256).
    EXPECT_EQ(pixel(s, 1, 0), 0x00123456u);
    EXPECT_EQ(pixel(s, 2, 0), 0x007F7F7Fu);
    EXPECT_EQ(pixel(s, 3, 0), 0x00FFBFDFu);
    EXPECT_EQ(s->alphachannel, 0);
}

TEST_F(Pcx, EightBitFilesConvertInDeepModes) {
    Bytes f = pcx_header(2, 1, 1, 2);
    f.insert(f.end(), {5, 200 & 0x3F});
    pcx_palette(f);
    write_file("p8.pcx", f);
    depth(16);
    int code = ok("load_pcx(S)", {"p8.pcx"});
    EXPECT_EQ(graph(0, code)->bpp, 16);
    EXPECT_EQ(pixel(graph(0, code), 0, 0), (uint32_t)(((5 & 0xF8) << 8) | ((250 & 0xFC) << 3) | (2 >> 3)));
    depth(32);
    code = ok("load_pcx(S)", {"p8.pcx"});
    EXPECT_EQ(pixel(graph(0, code), 0, 0), 0x0005FA02u);
}

TEST_F(Pcx, FailedWritesAreReported) {
    int code = ok("map_new(I,I)", {300, 200});
    pattern(graph(0, code), 1);
    refused("save_pcx(I,I,S)", {0, code, "/dev/full"}, 123, "SAVE_PCX", 3);
    refused("save_pcx(I,I,S)", {0, code, "no/such/dir/x.pcx"}, 123, "SAVE_PCX", 3);
    refused("save_pcx(I,I,S)", {0, 5000, "x.pcx"}, 110, "SAVE_PCX", 2);
    refused("save_pcx(I,I,S)", {0, 1200, "x.pcx"}, 121, "SAVE_PCX", 2);
    refused("save_pcx(I,I,S)", {-1, 1000, "x.pcx"}, 109, "SAVE_PCX", 1);
    refused("save_pcx(I,I,S)", {2, 1, "x.pcx"}, 111, "SAVE_PCX", 1);
}

TEST_F(Pcx, UnloadPcxTakesOnlyPcxGraphs) {
    Bytes f = pcx_header(2, 2, 1, 2);
    f.insert(f.end(), {1, 2, 3, 4});
    pcx_palette(f);
    write_file("u.pcx", f);
    int blank = ok("map_new(I,I)", {2, 2});
    int a = ok("load_pcx(S)", {"u.pcx"});
    int b = ok("image_load(S)", {"u.pcx"});
    EXPECT_EQ(image_loaded[b - 1000], IMG_FORMAT_PCX);
    EXPECT_EQ(fpg[0].maps[b].memoryusage, 604u + 4u);
    EXPECT_EQ(fpg[0].maps[a].memoryusage, 616u + 4u);
    int before = maps_loaded;
    uint32_t mem = fpg[0].memoryusage;
    silent_fail("unload_pcx(I)", {999});
    silent_fail("unload_pcx(I)", {max_map});
    EXPECT_EQ(ok("unload_pcx(I)", {blank}), 0);
    EXPECT_EQ(ok("unload_pcx(I)", {-1}), 2);
    EXPECT_EQ(maps_loaded, before - 2);
    EXPECT_EQ(fpg[0].memoryusage, mem - 1228u);
    EXPECT_EQ(graph(0, a), nullptr);
    EXPECT_NE(graph(0, blank), nullptr);
    EXPECT_EQ(ok("unload_pcx(I)", {-1}), 0);
}

}  // namespace
