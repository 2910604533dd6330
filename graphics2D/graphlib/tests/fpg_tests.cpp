// Whole graphic libraries: FPG files and the library script functions.
#include <cstdlib>
#include <functional>

#include "graphlib_fixture.h"

namespace {

using Fpgs = GraphlibTest;

// A library with graphs 3, 10 and 1 (made in this order) in the mode's
// depth; returns its number.
int sample_library(GraphlibTest &t) {
    int lib = t.ok("fpg_new()");
    const int codes[] = {3, 10, 1};
    for (int k = 0; k < 3; k++) {
        int code = codes[k];
        // The widths follow the order of making, so graph 3 is 4 wide, graph 10 is 5 and graph 1
        // is 6, each 3 high with control point 0 at (1, 2).
        t.ok("fpg_new_map(I,I,I,I,I,I,I)", {lib, code, 4 + k, 3, 1, 2, 0});
        __KVZSurface2D__ *s = GraphlibTest::graph(lib, code);
        GraphlibTest::pattern(s, (uint32_t)code);
        snprintf(fpg[lib].maps[code].desc, 256, "graph %d", code);
        snprintf(fpg[lib].maps[code].name, 260, "g%d.map", code);
    }
    // Only graph 10 gets an alpha flag, so a round trip that drops the flag or sets it everywhere
    // shows up.
    GraphlibTest::graph(lib, 10)->alphachannel = 1;
    return lib;
}

// The point (1, 2) and the ids are compared with fixed values, so this fits only libraries made by
// sample_library or read from its files. The ASSERT leaves this helper alone; the calling test
// goes on.
void expect_same_library(int a, int b) {
    EXPECT_EQ(fpg[a].num_maps, fpg[b].num_maps);
    for (int code = 1; code < 1000; code++) {
        const __KVZMap2D__ &x = fpg[a].maps[code], &y = fpg[b].maps[code];
        ASSERT_EQ(x.surface != nullptr, y.surface != nullptr) << code;
        if (!x.surface) continue;
        EXPECT_TRUE(GraphlibTest::same_pixels(x.surface, y.surface)) << code;
        EXPECT_STREQ(x.desc, y.desc);
        EXPECT_STREQ(x.name, y.name);
        EXPECT_EQ(y.code, code);
        EXPECT_EQ(y.id, code);
        EXPECT_EQ(x.surface->alphachannel, y.surface->alphachannel);
        EXPECT_EQ(y.surface->cpoint[0].x, 1);
        EXPECT_EQ(y.surface->cpoint[0].y, 2);
        EXPECT_EQ(y.surface->num_cpoints, 1);
    }
}

// A null key means the file is saved with an empty key and read back through load_fpg, so that
// name of the loader is exercised as well.
struct Container {
    const char *label;
    int compression;
    const char *key;
};
const Container kContainers[] = {
    {"plain", 0, nullptr}, {"compressed", -1, nullptr}, {"encrypted", 0, "secret"}, {"both", 1, "secret"}};

TEST_F(Fpgs, LibrariesRoundTripInEveryDepthAndContainer) {
    for (int bpp : {8, 16, 32}) {
        depth(bpp);
        for (const Container &c : kContainers) {
            SCOPED_TRACE(std::to_string(bpp) + " " + c.label);
            int lib = sample_library(*this);
            std::string file = std::string("rt_") + c.label + ".fpg";
            EXPECT_EQ(ok("fpg_save(I,S,I,S)", {lib, file, c.compression, c.key ? c.key : ""}), 1);
            int back = c.key ? ok("fpg_load(S,S)", {file, c.key}) : ok("load_fpg(S)", {file});
            // The saved library is still loaded, so the reader has to take a higher free number
            // rather than reuse its place.
            ASSERT_GT(back, lib);
            expect_same_library(lib, back);
            EXPECT_EQ(ok("fpg_get_nummaps(I)", {back}), 3);
            EXPECT_EQ(ok("fpg_exists(I)", {back}), 1);
            // Read graphs count their points and pixels.
            uint32_t memory = 16;
            for (int code : {1, 3, 10}) memory += 616 + (uint32_t)graph(back, code)->size;
            EXPECT_EQ(fpg[back].memoryusage, memory);
            // The two are the sample and its reloaded copy. Removing both lets the next container
            // start from an empty table.
            EXPECT_EQ(ok("fpg_unload(I)", {-1}), 2);
        }
    }
}

// The sample is made in the order 3, 10, 1, so ascending codes in the file cannot come from the
// order of making.
TEST_F(Fpgs, FileHoldsGraphsInAscendingCodeOrder) {
    depth(16);
    int lib = sample_library(*this);
    ok("fpg_save(I,S)", {lib, "order.fpg"});
    Bytes b = read_file("order.fpg");
    ASSERT_GT(b.size(), 8u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), magic("fpg", 0x16));
    size_t at = 8;
    for (int code : {1, 3, 10}) {
        ASSERT_LT(at + 536, b.size());
        uint32_t got = b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
        EXPECT_EQ(got, (uint32_t)code);
        // An entry has two 4-byte fields, 256 bytes of description and 260 of name before the
        // width, hence 524. The low byte of the height is enough for a height of 3.
        uint32_t w = b[at + 524] | b[at + 525] << 8, h = b[at + 528];
        uint32_t word = b[at + 532] | b[at + 533] << 8;
        EXPECT_EQ(word, code == 10 ? 0x1001u : 1u);
        // One control point takes 4 bytes and a 16-bit pixel 2, so graph 1, at 6 by 3, advances
        // 536 + 4 + 36 = 576 bytes.
        at += 536 + 4 + w * h * 2;
    }
    // Landing exactly on the end shows that the file has nothing after the last graph.
    EXPECT_EQ(at, b.size());
}

TEST_F(Fpgs, DepthRules) {
    depth(16);
    int lib = sample_library(*this);
    ((uint16_t *)graph(lib, 1)->data)[0] = 0xFFFF;
    ok("fpg_save(I,S)", {lib, "deep.fpg"});
    depth(32);
    int wide = ok("fpg_load(S)", {"deep.fpg"});
    EXPECT_EQ(graph(wide, 1)->bpp, 32);
    // 0xFFFF splits into 5, 6 and 5 bits, 31, 63 and 31. Shifted up by 3, 2 and 3 they become F8,
    // FC and F8; the low bits stay 0 and so does the top byte.
    EXPECT_EQ(pixel(graph(wide, 1), 0, 0), 0x00F8FCF8u);
    EXPECT_EQ(graph(wide, 3)->cpoint[0].defined, 1);
    depth(8);
    refused("fpg_load(S)", {"deep.fpg"}, 106, "FPG_LOAD", 1);
    refused("fpg_load_map(S,I,I)", {"deep.fpg", 1, 3}, 106, "FPG_LOAD_MAP", 1);
    refused("fpg_load(S)", {"nothing.fpg"}, 105, "FPG_LOAD", 1);
}

// An 8-bit file of the first kind: 32-byte descriptions, 12-byte names,
// and entries with codes 0 and 1000 between the graphs.
Bytes old_style_fpg() {
    Bytes b = magic("fpg", 0x0A);
    for (int i = 0; i < 256; i++) put_fill(b, 3, (uint8_t)(i & 63));
    put_fill(b, 576);
    // An entry header is 4 + 4 + 32 + 12 + 4 + 4 + 4 = 64 bytes, followed by 4 bytes for each
    // point and one for each pixel. Other tests compute patch positions from this layout.
    auto entry = [&](int32_t code, int w, int h, uint8_t value, int points) {
        put32(b, (uint32_t)code);
        put32(b, 0);
        // Both fields are filled to the last byte with no terminator, so the reader has to cut
        // them to 31 and 11 characters itself.
        Bytes desc(32, 'D'), name(12, 'N');
        put_bytes(b, desc.data(), 32);
        put_bytes(b, name.data(), 12);
        put32(b, (uint32_t)w);
        put32(b, (uint32_t)h);
        put32(b, (uint32_t)points);
        for (int p = 0; p < points; p++) {
            // Point 0 is stored with x 65535, which the reader takes as undefined: graph 2 ends up
            // with two points counted although its highest index is 2.
            put16(b, p == 0 ? 65535 : (uint32_t)p);
            put16(b, (uint32_t)p);
        }
        put_fill(b, (size_t)(w * h), value);
    };
    entry(2, 3, 2, 7, 3);
    entry(0, 4, 4, 1, 1);
    entry(1000, 2, 2, 1, 0);
    entry(5, 2, 3, 9, 0);
    return b;
}

TEST_F(Fpgs, OldStyleFilesReadAndOutOfRangeCodesAreSkipped) {
    write_file("old.fpg", old_style_fpg());
    int lib = ok("fpg_load(S)", {"old.fpg"});
    EXPECT_EQ(fpg[lib].num_maps, 2);
    // These are the last pixels of their graphs. Graph 5 lies behind both skipped entries, so its
    // value is right only if each skip moved by the exact entry length.
    EXPECT_EQ(pixel(graph(lib, 2), 2, 1), 7u);
    EXPECT_EQ(pixel(graph(lib, 5), 1, 2), 9u);
    EXPECT_EQ(strlen(fpg[lib].maps[2].desc), 31u);
    EXPECT_EQ(strlen(fpg[lib].maps[2].name), 11u);
    EXPECT_EQ(graph(lib, 2)->max_cpoint_defined, 2);
    EXPECT_EQ(graph(lib, 2)->num_cpoints, 2);
    // Graph 2 counts 36 bytes for its three points and 6 for its pixels, 658 in total. Graph 5 has
    // no points and comes to 622.
    EXPECT_EQ(fpg[lib].maps[2].memoryusage, 616u + 36 + 6);
    EXPECT_EQ(fpg[lib].maps[5].memoryusage, 616u + 6);
    EXPECT_EQ(fpg[lib].memoryusage, 16u + 658 + 622);
    ok("fpg_save(I,S)", {lib, "new.fpg"});
    Bytes b = read_file("new.fpg");
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), magic("fpg", 0x08));
    // The first 1352 bytes are 8 of header, 768 of palette and 576 after it. The three points of
    // graph 2 take 12 bytes, and each graph has 6 pixels, giving 2448.
    EXPECT_EQ(b.size(), 1352u + 2 * 536 + 12 + 6 + 6);
}

TEST_F(Fpgs, LoadingOneGraph) {
    write_file("old.fpg", old_style_fpg());
    // The file already exists when fpg_save runs, so the save has to replace it.
    write_file("new.fpg", {});
    int lib = ok("fpg_load(S)", {"old.fpg"});
    ok("fpg_save(I,S)", {lib, "new.fpg"});
    ok("fpg_unload(I)", {lib});
    EXPECT_EQ(ok("fpg_load_map(S,I,I)", {"new.fpg", 3, 5}), 5);
    // Loading one graph makes library 3 used without counting it in fpgs_loaded, unlike loading a
    // whole library.
    EXPECT_EQ(fpg[3].used, 1);
    EXPECT_EQ(fpgs_loaded, 0);
    // Unloading a library that was never counted leaves the count at 0.
    EXPECT_EQ(ok("fpg_new()"), 0);
    EXPECT_EQ(ok("fpg_unload(I)", {-1}), 2);
    EXPECT_EQ(fpgs_loaded, 0);
    EXPECT_EQ(ok("fpg_load_map(S,I,I)", {"new.fpg", 3, 5}), 5);
    EXPECT_EQ(pixel(graph(3, 5), 0, 0), 9u);
    // Graph 2 is the first entry of the old file, so it is found before the entry with code 0 that
    // ends the search for the later ones.
    EXPECT_EQ(ok("fpg_load_map(S,I,I)", {"old.fpg", 3, 2}), 2);
    EXPECT_EQ(fpg[3].num_maps, 2);
    __KVZSurface2D__ *first = graph(3, 2);
    EXPECT_EQ(ok("fpg_load_map(S,S,I,I)", {"old.fpg", "", 3, 2}), 2) << "a reload replaces the graph";
    // The old pointer is only compared, never followed. install_graph deletes the old surface
    // after the new one has been built, so the two addresses cannot be the same.
    EXPECT_NE(graph(3, 2), first);
    EXPECT_EQ(fpg[3].num_maps, 2);
    // The one-graph reader stops at the first entry whose code is out of range.
    EXPECT_EQ(ok("fpg_load_map(S,I,I)", {"old.fpg", 3, 5}), 0);
    EXPECT_EQ(ok("fpg_load_map(S,I,I)", {"old.fpg", 3, 9}), 0);
    EXPECT_EQ(ok("fpg_load_map(S,I,I)", {"old.fpg", 2, 9}), 0);
    EXPECT_EQ(fpg[2].maps, nullptr) << "a graph not found leaves the library as it was";
    // The table starts with four libraries and loading one graph does not grow it, so number 4 is
    // already out of range.
    refused("fpg_load_map(S,I,I)", {"old.fpg", 4, 2}, 109, "FPG_LOAD_MAP", 2);
    refused("fpg_load_map(S,S,I,I)", {"old.fpg", "", -1, 2}, 109, "FPG_LOAD_MAP", 2);
    refused("fpg_load_map(S,I,I)", {"old.fpg", 1, 1000}, 110, "FPG_LOAD_MAP", 3);
    depth(16);
    // A complete 536-byte entry header with code 0 comes first, so the search ends with 0 and no
    // report.
    Bytes zero_first = magic("fpg", 0x16);
    put32(zero_first, 0);
    put_fill(zero_first, 532);
    write_file("zero.fpg", zero_first);
    EXPECT_EQ(ok("fpg_load_map(S,I,I)", {"zero.fpg", 1, 1}), 0);
}

// Files that lie about their entries are refused whole: nothing of them
// stays in the library, and no skip runs backwards or past the end.
TEST_F(Fpgs, HostileFilesAreRefusedCleanly) {
    Bytes good = old_style_fpg();
    auto patch32 = [](Bytes b, size_t at, uint32_t v) {
        for (int k = 0; k < 4; k++) b[at + k] = (uint8_t)(v >> (8 * k));
        return b;
    };
    size_t first = 1352, second = first + 64 + 12 + 6;  // entries 2 and 0
    // Width and height lie at 52 and 56 in a header. The first three cases damage the entry with
    // code 0, which is skipped, not read. In the overflowing one 0x10000 * 0x10000 is 2^32, which
    // 32-bit arithmetic would turn into a skip of 0 bytes. A height of 5000 asks for 15000 pixels
    // of graph 2, and the palette cut falls at byte 500 of a palette ending at 776.
    struct Case {
        const char *label;
        Bytes bytes;
        int code;
    } cases[] = {
        {"negative skip", patch32(good, second + 52, 0xFFFFFFF0u), 106},
        {"skip past the end", patch32(good, second + 52, 100000), 106},
        {"overflowing skip", patch32(patch32(good, second + 52, 0x10000), second + 56, 0x10000), 106},
        {"pixels past the end", patch32(good, first + 56, 5000), 106},
        {"negative width", patch32(good, first + 52, 0xFFFFFFFFu), 100},
        {"cut in an entry", Bytes(good.begin(), good.begin() + (long)first + 30), 106},
        {"cut in the palette", Bytes(good.begin(), good.begin() + 500), 106},
        {"not an fpg", Bytes(64, 'z'), 106},
    };
    // Surfaces are counted before the loop, so one left behind by any refused load changes the
    // number.
    int base = surfaces();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        write_file("bad.fpg", c.bytes);
        refused("fpg_load(S)", {"bad.fpg"}, c.code, "FPG_LOAD", 1);
        EXPECT_EQ(surfaces(), base);
        EXPECT_EQ(fpg[0].num_maps, 0);
        EXPECT_EQ(fpg[0].used, 0);
        EXPECT_EQ(fpgs_loaded, 0);
        host.clear_reports();
        kvz::Result r = call("fpg_load_map(S,I,I)", {"bad.fpg", 1, 5});
        // Graph 5 is the last entry, behind the damage. Only the result is tested here, since the
        // one-graph reader may also end without a report.
        EXPECT_NE(r.i, 5);
        EXPECT_EQ(surfaces(), base);
        EXPECT_EQ(fpg[1].maps, nullptr);
    }
}

TEST_F(Fpgs, NewMapReplacesOnlyWhenTheNewGraphExists) {
    int lib = ok("fpg_new()");
    EXPECT_EQ(ok("fpg_new_map(I,I,I,I,I)", {lib, 4, 8, 8, 5}), 4);
    __KVZSurface2D__ *old = graph(lib, 4);
    EXPECT_EQ(fpg[lib].maps[4].id, 4);
    refused("fpg_new_map(I,I,I,I)", {lib, 4, 70000, 8}, 100, "FPG_NEW_MAP", 1);
    // The failed call must leave the very same surface in place, not an equal one made again.
    EXPECT_EQ(graph(lib, 4), old);
    EXPECT_EQ(fpg[lib].num_maps, 1);
    EXPECT_EQ(ok("fpg_new_map(I,I,I,I,I,I,I,I)", {lib, 4, 6, 6, 5, 4, 0, 1}), 4);
    EXPECT_EQ(fpg[lib].num_maps, 1);
    // A new graph counts 616 bytes without its pixels, while a graph read from a file counts them
    // too. The replaced 8 by 8 graph must have been taken off the total.
    EXPECT_EQ(fpg[lib].memoryusage, 16u + 616);
    EXPECT_EQ(graph(lib, 4)->alphachannel, 1);
    EXPECT_EQ(graph(lib, 4)->cpoint[0].x, 5);

    refused("fpg_new_map(I,I,I,I)", {9, 4, 8, 8}, 109, "FPG_NEW_MAP", 1);
    refused("fpg_new_map(I,I,I,I)", {lib, 1000, 8, 8}, 110, "FPG_NEW_MAP", 2);
    refused("fpg_new_map(I,I,I,I)", {lib, 4, 0, 8}, 153, "FPG_NEW_MAP", 3);
    refused("fpg_new_map(I,I,I,I)", {lib, 4, 8, -1}, 153, "FPG_NEW_MAP", 4);
    // Library 1 does not exist yet, but the colour is tested first and gets the report. The
    // parameter is given as 7, its place in the longest form, although this call has only five
    // arguments.
    refused("fpg_new_map(I,I,I,I,I)", {1, 10, 32, 32, 300}, 154, "FPG_NEW_MAP", 7);
    // Coordinates start at 0, so 8 is the first column outside a width of 8.
    refused("fpg_new_map(I,I,I,I,I,I,I)", {lib, 4, 8, 8, 8, 0, 0}, 155, "FPG_NEW_MAP", 5);
    refused("fpg_new_map(I,I,I,I,I,I,I)", {lib, 4, 8, 8, 0, 8, 0}, 155, "FPG_NEW_MAP", 6);
    silent_fail("fpg_new_map(I,I,I,I,I,I)", {lib, 4, 8, 8, 0, 2});
    silent_fail("fpg_new_map(I,I,I,I)", {2, 4, 8, 8});
}

TEST_F(Fpgs, LibraryFunctionsReportBadArguments) {
    // Library 0 is taken up first so that the sample gets number 1 and library 0 can serve as the
    // source of a dynamic graph.
    EXPECT_EQ(ok("fpg_new()"), 0);
    int lib = sample_library(*this);
    ASSERT_EQ(lib, 1);
    silent_fail("fpg_add_map(I,I,I,I)", {1, 5, 1, 5});
    refused("fpg_add_map(I,I,I,I)", {7, 5, 0, 1}, 109, "FPG_ADD_MAP", 1);
    refused("fpg_add_map(I,I,I,I)", {lib, 0, 0, 1}, 110, "FPG_ADD_MAP", 2);
    refused("fpg_add_map(I,I,I,I)", {lib, 5, -1, 1}, 109, "FPG_ADD_MAP", 3);
    // Library 2 was never made, yet graph 1000 is reported: the ranges are tested before the
    // library itself. With graph 1 the same call fails silently.
    refused("fpg_add_map(I,I,I,I)", {1, 5, 2, 1000}, 110, "FPG_ADD_MAP", 4);
    silent_fail("fpg_add_map(I,I,I,I)", {1, 5, 2, 1});
    int dyn = ok("map_new(I,I)", {3, 3});
    EXPECT_EQ(ok("fpg_add_map(I,I,I,I)", {lib, 5, 0, dyn}), 5);
    EXPECT_EQ(ok("fpg_add_map(I,I,I,I)", {lib, 5, 0, dyn}), 5);
    // The second call replaces graph 5, so three sample graphs and one added make four.
    EXPECT_EQ(fpg[lib].num_maps, 4);

    // -1 unloads every library, so the first negative number that is refused is -2.
    refused("fpg_unload(I)", {-2}, 109, "FPG_UNLOAD", 1);
    refused("fpg_unload_map(I,I)", {4, 1}, 109, "FPG_UNLOAD_MAP", 1);
    refused("fpg_unload_map(I,I)", {lib, 1000}, 110, "FPG_UNLOAD_MAP", 2);
    // A missing graph or an unused library is nothing to unload and gives 0 without a report; only
    // numbers out of range are refused.
    EXPECT_EQ(ok("fpg_unload_map(I,I)", {lib, 2}), 0);
    EXPECT_EQ(ok("fpg_unload_map(I,I)", {2, 2}), 0);
    refused("fpg_clone(I)", {4}, 109, "FPG_CLONE", 1);
    silent_fail("fpg_clone(I)", {3});
    refused("fpg_save(I,S)", {4, "x.fpg"}, 109, "FPG_SAVE", 1);
    EXPECT_EQ(ok("fpg_save(I,S)", {2, "empty.fpg"}), 0);
    EXPECT_FALSE(exists("empty.fpg"));
    refused("fpg_save(I,S)", {lib, "no/dir/x.fpg"}, 123, "FPG_SAVE", 2);
#if !defined(_WIN32)  // a device that refuses every write
    // This device opens normally and fails when data is written, so the error must be noticed
    // after a successful open.
    refused("fpg_save(I,S)", {lib, "/dev/full"}, 123, "FPG_SAVE", 2);
    refused("fpg_save(I,S,I,S)", {lib, "/dev/full", 1, "k"}, 123, "FPG_SAVE", 2);
#endif

    EXPECT_EQ(ok("fpg_exists(I)", {99}), 0);
    refused("fpg_get_memoryusage(I)", {99}, 109, "FPG_GET_MEMORYUSAGE", 1, 0);
    refused("fpg_get_nummaps(I)", {99}, 109, "FPG_GET_NUMMAPS", 1);
    refused("fpg_is_empty(I)", {-1}, 109, "FPG_IS_EMPTY", 1);
    refused("fpg_is_full(I)", {4}, 109, "FPG_IS_FULL", 1);
    EXPECT_EQ(ok("fpg_is_empty(I)", {2}), 1);
    EXPECT_EQ(ok("fpg_is_full(I)", {lib}), 0);
    // The loop fills codes 1 to 999. Entry 0 stays free, so a full library is one with no free
    // code from 1 up.
    for (int code = 1; code < 1000; code++)
        if (!fpg[lib].maps[code].surface) ok("fpg_new_map(I,I,I,I)", {lib, code, 1, 1});
    EXPECT_EQ(ok("fpg_is_full(I)", {lib}), 1);
    EXPECT_EQ(ok("fpg_is_empty(I)", {lib}), 0);
    EXPECT_EQ(ok("fpg_unload(I)", {lib}), 1);
    EXPECT_EQ(ok("fpg_unload(I)", {lib}), 0);
    // fpg_add_map put a separate surface into the library: unloading it left the dynamic graph in
    // library 0 alive.
    EXPECT_EQ(ok("map_exists(I,I)", {0, dyn}), 1);
}

TEST_F(Fpgs, EncryptedLibrariesNeedTheirKey) {
    int lib = sample_library(*this);
    ok("fpg_save(I,S,I,S)", {lib, "locked.fpg", 0, "abc"});
    refused("fpg_load(S)", {"locked.fpg"}, 193, "FPG_LOAD", 2);
    refused("fpg_load(S,S)", {"locked.fpg", ""}, 193, "FPG_LOAD", 2);
    refused("fpg_load_map(S,I,I)", {"locked.fpg", 1, 3}, 193, "FPG_LOAD_MAP", 2);
    int back = ok("fpg_load(S,S)", {"locked.fpg", "abc"});
    expect_same_library(lib, back);
    // The key works for a single graph too, and the graph can go into another library than the one
    // the file was saved from.
    EXPECT_EQ(ok("fpg_load_map(S,S,I,I)", {"locked.fpg", "abc", 3, 10}), 10);
    EXPECT_TRUE(same_pixels(graph(lib, 10), graph(3, 10)));
}

// Every palette change is shown by the next frame and has the ghost table
// built again; all but a rotation and a whole palette handed in also have
// the text module recolour its system font.  The first graph loaded with
// a palette makes it the palette; a later one under a forced palette only
// feeds the remap and marks nothing.
TEST_F(Fpgs, PaletteChangesMarkTheFrameTheGhostTableAndTheSystemFont) {
    depth(8);
    const int map = ok("map_new(I,I,I)", {4, 3, 8});
    ASSERT_EQ(ok("map_save(I,I,S)", {0, map, "p.map"}), 1);
    ASSERT_EQ(ok("fpg_save(I,S)", {sample_library(*this), "p.fpg"}), 1);
    Bytes pal = {'p', 'a', 'l', 0x1A, 0x0D, 0x0A, 0x00, 0x00};
    for (int i = 0; i < 768; i++) pal.push_back((uint8_t)(i % 61));
    // After 8 header bytes and 768 of palette, 576 zeros fill the file up to 1352 bytes.
    pal.resize(1352, 0);
    write_file("p.pal", pal);
    __KVZPalette2D__ handed_in[256];
    memcpy(handed_in, default_palette, 768);
    // One colour is made to differ from the default palette, so that handing it in is a real
    // change.
    handed_in[9].r ^= 4;
    const int values[3] = {1, 2, 3};

    // loaded and forced set the state before the change; marked and font are the flags expected
    // after it. The cases that load a first graph start with no palette loaded.
    struct Case {
        const char *label;
        bool loaded, forced;
        std::function<void()> change;
        uint8_t marked, font;
    } const cases[] = {
        {"set_color", true, false, [] { device2D.set_color(9, 1, 2, 3); }, 1, 1},
        {"palette_set_colors", true, false, [&] { ok("palette_set_colors(I,I,IP)", {9, 1, (const void *)values}); }, 1, 1},
        {"palette_load", true, false, [&] { EXPECT_EQ(ok("palette_load(I)", {"p.pal"}), 1); }, 1, 1},
        {"set_palette", true, false, [&] { set_palette(handed_in); }, 1, 0},
        {"palette_roll", true, false, [&] { ok("palette_roll(I,I,I)", {0, 16, 1}); }, 1, 0},
        {"first map", false, false, [&] { ok("map_load(S)", {"p.map"}); }, 1, 1},
        {"first library", false, false, [&] { ok("fpg_load(S)", {"p.fpg"}); }, 1, 1},
        {"later map, forced", true, true, [&] { ok("map_load(S)", {"p.map"}); }, 0, 0},
        {"later library, forced", true, true, [&] { ok("fpg_load(S)", {"p.fpg"}); }, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        memcpy(palette, default_palette, 768);
        palette_loaded = c.loaded;
        palette_forced = c.forced;
        // The three flags are cleared just before the change, so whatever is set afterwards comes
        // from that change alone.
        palette_update = fake_ghost_table = force_sys_fnt = 0;
        c.change();
        EXPECT_EQ(palette_update, c.marked);
        EXPECT_EQ(fake_ghost_table, c.marked);
        EXPECT_EQ(force_sys_fnt, c.font);
        EXPECT_EQ(palette_loaded, 1);
        // The last case runs under a forced palette, which would otherwise stay set after the
        // loop.
        palette_forced = 0;
    }
}

// The palette of an 8-bit MAP or FPG file in both header forms, as the
// loaders take it: each byte times 4 kept to 8 bits, the system palette
// when it is the first loaded in an 8-bit mode, the colours of the graph
// in a 32-bit mode; a file cut inside the palette or the range block is
// refused.
TEST_F(Fpgs, FilePalettesAsTheMapAndFpgLoadersTakeThem) {
    uint8_t units[768];
    // The values wrap at 8 bits and pass 63: byte 9 is 66, and 66 * 4 = 264 is kept as 8. A loader
    // that clamped or masked to 6 bits first would differ.
    for (int i = 0; i < 768; i++) units[i] = (uint8_t)(i * 7 + 3);  // past 63 too
    auto with_palette = [&](Bytes b) {
        put_bytes(b, units, sizeof units);
        put_fill(b, 576, 0xEE);
        return b;
    };
    // Pixel i has colour i, so a 16 by 16 graph shows each of the 256 palette entries once.
    auto pixels = [](Bytes &b) {
        for (int i = 0; i < 256; i++) b.push_back((uint8_t)i);
    };
    // The header is 8 bytes, two 2-byte sizes and a 4-byte code, 16 in all, so the palette starts
    // at 48 or 272 depending on the description.
    auto map_file = [&](uint8_t kind, size_t desc) {
        Bytes b = magic("map", kind);
        put16(b, 16);
        put16(b, 16);
        put32(b, 1);
        put_fill(b, desc, 'd');
        b = with_palette(b);
        put16(b, 0);
        pixels(b);
        return b;
    };
    auto fpg_file = [&](uint8_t kind, size_t desc, size_t name) {
        Bytes b = with_palette(magic("fpg", kind));
        put32(b, 7);
        put32(b, 0);
        put_fill(b, desc + name, 'n');
        put32(b, 16);
        put32(b, 16);
        put32(b, 0);
        pixels(b);
        return b;
    };
    struct Case {
        const char *label;
        Bytes bytes;
        size_t palette_at;
        bool library;
    } const cases[] = {
        {"MAP, short description", map_file(0x0A, 32), 48, false},
        {"MAP, long description", map_file(0x08, 256), 272, false},
        {"FPG, short names", fpg_file(0x0A, 32, 12), 8, true},
        {"FPG, long names", fpg_file(0x08, 256, 260), 8, true},
    };
    // A library load returns the library, whose one graph has code 7; a map load returns a code in
    // library 0.
    auto load = [&](const Case &c) {
        const int n = ok(c.library ? "fpg_load(S)" : "map_load(S)", {"p.bin"});
        return graph(c.library ? n : 0, c.library ? 7 : n);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        write_file("p.bin", c.bytes);
        depth(8);
        // Without this the palette counts as loaded already and the file's own would not become
        // the system palette.
        palette_loaded = 0;
        ASSERT_NE(load(c), nullptr);
        for (int i = 0; i < 768; i++) ASSERT_EQ(((const uint8_t *)palette)[i], (uint8_t)(units[i] * 4)) << i;
        depth(32);
        const __KVZSurface2D__ *s = load(c);
        ASSERT_NE(s, nullptr);
        for (int i = 0; i < 256; i++) {
            // For i = 3 the bytes 66, 73 and 80 become 8, 36 and 64, so the pixel must be
            // 0x082440.
            const uint32_t want = (uint32_t)(uint8_t)(units[3 * i] * 4) << 16 | (uint32_t)(uint8_t)(units[3 * i + 1] * 4) << 8 |
                                  (uint8_t)(units[3 * i + 2] * 4);
            ASSERT_EQ(pixel(s, i % 16, i / 16), want) << i;
        }
        ok("map_unload(I)", {-1});
        ok("fpg_unload(I)", {-1});
        depth(8);
        // The first cut falls 100 bytes into the 768 of the palette, the second 100 bytes into the
        // 576-byte block behind it. A loader that stops reading after the colours would miss the
        // second.
        for (size_t cut : {c.palette_at + 100, c.palette_at + 768 + 100}) {
            write_file("p.bin", Bytes(c.bytes.begin(), c.bytes.begin() + (long)cut));
            refused(c.library ? "fpg_load(S)" : "map_load(S)", {"p.bin"}, c.library ? 106 : 144,
                    c.library ? "FPG_LOAD" : "MAP_LOAD", 1);
        }
    }
}

}  // namespace
