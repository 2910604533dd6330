// Single graphs: MAP files, blank graphs, clones and the graph queries.
#include <cstdlib>

#include "graphlib_fixture.h"
#include "palette_file.h"

namespace {

using Maps = GraphlibTest;

// A graph of library 0 with a description, three control points (the
// second unset) and a pattern; returns its code.
int sample_graph(GraphlibTest &t, int w, int h, uint32_t seed) {
    // Called from the tests with the fixture itself, so the graph goes through the same script
    // call a program would use and gets the next free code of library 0.
    int code = t.ok("map_new(I,I)", {w, h});
    __KVZSurface2D__ *s = GraphlibTest::graph(0, code);
    GraphlibTest::pattern(s, seed);
    // A new graph already owns a point block (even one without points has its centre in entry 0),
    // so that block is released before the larger one takes its place.
    free(s->cpoint);
    s->cpoint = (__KVZCPoint2D__ *)calloc(3, sizeof(__KVZCPoint2D__));
    s->cpoint[0] = {1, 2, 1};
    s->cpoint[1] = {65535, 65535, 0};
    s->cpoint[2] = {w - 1, h - 1, 1};
    // One field is the highest index in use, the other the number of points set: entries 0 and 2
    // are set and 1 is not, which gives 2 for both although the array holds three entries.
    s->max_cpoint_defined = 2;
    s->num_cpoints = 2;
    t.ok("map_set_desc(I,I,S)", {0, code, "a sample graph"});
    return code;
}

TEST_F(Maps, NewGraphsTakeEveryFormAndRefuseBadArguments) {
    // Library 0 hands out codes from 1000 upwards, and the calls below expect 1001, 1002 and 1003
    // in turn, so they depend on their order.
    EXPECT_EQ(ok("map_new(I,I)", {10, 6}), 1000);
    __KVZSurface2D__ *s = graph(0, 1000);
    EXPECT_EQ(s->bpp, 8);
    // Without a point argument entry 0 still receives the centre, 10 / 2 = 5, but it is not
    // counted as a defined point.
    EXPECT_EQ(s->cpoint[0].x, 5);
    EXPECT_EQ(s->num_cpoints, 0);
    EXPECT_EQ(pixel(s, 9, 5), 0u);
    EXPECT_EQ(ok("map_new(I,I,I,I,I)", {10, 6, 2, 3, 0}), 1001);
    s = graph(0, 1001);
    EXPECT_EQ(s->cpoint[0].defined, 1);
    EXPECT_EQ(s->num_cpoints, 1);
    EXPECT_EQ(ok("new_map(I,I,I,I,I)", {4, 4, 1, 1, 0}), 1002);
    // With four arguments the third is the colour and the fourth the alpha flag; a point can only
    // be given in the forms with five or six.
    EXPECT_EQ(ok("map_new(I,I,I,I)", {4, 4, 0, 1}), 1003);
    EXPECT_EQ(graph(0, 1003)->alphachannel, 1);
    EXPECT_EQ(fpg[0].maps[1003].id, 1);

    refused("map_new(I,I)", {0, 5}, 153, "MAP_NEW", 1);
    refused("map_new(I,I)", {5, 65536}, 153, "MAP_NEW", 2);
    // The colour is the third argument here, yet the report says 5, its place in the form that
    // also has a point.
    refused("map_new(I,I,I)", {10, 10, 300}, 154, "MAP_NEW", 5);
    // A point must lie inside the graph: for a width of 10 the last valid x is 9, so 10 is
    // refused, as is y = 10 below.
    refused("map_new(I,I,I,I,I)", {10, 10, 10, 0, 0}, 155, "MAP_NEW", 3);
    refused("map_new(I,I,I,I,I)", {10, 10, 5, 10, 0}, 155, "MAP_NEW", 4);
    silent_fail("map_new(I,I,I,I)", {10, 10, 0, 2});
    depth(16);
    // A colour that does not fit in 16 bits fails without a report, unlike the same mistake in 8
    // bits above.
    silent_fail("map_new(I,I,I)", {10, 10, 65536});
}

// map_new and fpg_new_map read the same trailing arguments: each form
// makes the same graph in both, and each refusal has the same code, two
// positions further on in fpg_new_map (after its library and graph).
TEST_F(Maps, NewGraphFormsAreTheSameInMapNewAndFpgNewMap) {
    // Builds the signature from the argument count, so the table rows need not repeat it: n = 3
    // gives "map_new(I,I,I)".
    auto sig = [](const char *fn, size_t n) {
        std::string s = std::string(fn) + "(I";
        for (size_t i = 1; i < n; i++) s += ",I";
        return s + ")";
    };
    // The arguments are taken by value, so putting the library and graph code 7 in front leaves
    // the table row as it was for the map_new call.
    auto in_library = [](int lib, std::vector<kvz::Arg> args) {
        args.insert(args.begin(), {lib, 7});
        return args;
    };
    depth(16);
    int lib = ok("fpg_new()");
    struct Form {
        std::vector<kvz::Arg> args;
        int cx, cy, defined, alpha;
        uint32_t colour;
    };
    const Form forms[] = {
        {{6, 4}, 3, 2, 0, 0, 0},
        {{6, 4, 0x1234}, 3, 2, 0, 0, 0x1234},
        {{6, 4, 0x1234, 1}, 3, 2, 0, 1, 0x1234},
        {{6, 4, 1, 3, 0x1234}, 1, 3, 1, 0, 0x1234},
        {{6, 4, 5, 0, 0, 1}, 5, 0, 1, 1, 0},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(sig("map_new", f.args.size()));
        int code = ok(sig("map_new", f.args.size()), f.args);
        // Code 7 is used again for each form, so from the second pass on the new graph has to take
        // the place of the one before it.
        EXPECT_EQ(ok(sig("fpg_new_map", f.args.size() + 2), in_library(lib, f.args)), 7);
        for (const __KVZSurface2D__ *s : {graph(0, code), graph(lib, 7)}) {
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->width, 6);
            EXPECT_EQ(s->height, 4);
            EXPECT_EQ(s->cpoint[0].x, f.cx);
            EXPECT_EQ(s->cpoint[0].y, f.cy);
            EXPECT_EQ(s->cpoint[0].defined, f.defined);
            // These forms can set point 0 only, so the count of points equals its defined flag, 0
            // or 1.
            EXPECT_EQ(s->num_cpoints, f.defined);
            EXPECT_EQ(s->alphachannel, f.alpha);
            // (5, 3) is the last pixel of a 6 x 4 graph, which shows that the fill reached the
            // end.
            EXPECT_EQ(pixel(s, 5, 3), f.colour);
        }
    }
    struct Bad {
        int bpp;
        std::vector<kvz::Arg> args;
        int code, position;  // 0: refused without a report
    };
    // Sizes, points and 8-bit colours are refused with a code; a colour too large for 16 bits and
    // an alpha flag other than 0 or 1 are refused silently. Position 5 in map_new has to come out
    // as 7 in fpg_new_map.
    const Bad bad[] = {
        {16, {0, 4}, 153, 1},           {16, {6, -1}, 153, 2},         {16, {6, 4, 6, 0, 0}, 155, 3},
        {16, {6, 4, 0, 4, 0}, 155, 4},  {16, {6, 4, -1, 0, 0}, 155, 3}, {8, {6, 4, 256}, 154, 5},
        {8, {6, 4, 1, 1, 300, 0}, 154, 5}, {16, {6, 4, 65536}, 0, 0},  {16, {6, 4, 0, 2}, 0, 0},
        {32, {6, 4, 1, 1, 0, 2}, 0, 0},
    };
    for (const Bad &b : bad) {
        depth(b.bpp);
        // The library is made after the depth is set and unloaded at the end of the pass, so no
        // case works on a library from another depth.
        lib = ok("fpg_new()");
        SCOPED_TRACE(sig("map_new", b.args.size()) + " in " + std::to_string(b.bpp) + " bits, case " +
                     std::to_string(&b - bad));
        std::string m = sig("map_new", b.args.size()), n = sig("fpg_new_map", b.args.size() + 2);
        if (b.code) {
            refused(m, b.args, b.code, "MAP_NEW", b.position);
            refused(n, in_library(lib, b.args), b.code, "FPG_NEW_MAP", b.position + 2);
        } else {
            silent_fail(m, b.args);
            silent_fail(n, in_library(lib, b.args));
        }
        ok("fpg_unload(I)", {lib});
    }
}

// Compares the saved file byte by byte with one built by hand, first in 16 bits with a point and
// alpha, then in 8 bits, where a palette block comes between the description and the points.
TEST_F(Maps, SavedFileHasTheExactLayout) {
    depth(16);
    int code = ok("map_new(I,I,I,I,I,I)", {3, 2, 1, 0, 0, 1});
    __KVZSurface2D__ *s = graph(0, code);
    for (int i = 0; i < 6; i++) ((uint16_t *)s->data)[i] = (uint16_t)(0x1234 + i);
    ok("map_set_desc(I,I,S)", {0, code, "hello"});
    EXPECT_EQ(ok("map_save(I,I,S)", {0, code, "layout.map"}), 1);

    Bytes want = magic("map", 0x16);
    put16(want, 3);
    put16(want, 2);
    // The number stored is the id field, which is 1 for a new graph, and not its code in the
    // library.
    put32(want, 1);
    Bytes desc(256, 0);
    // The description takes 256 bytes whatever its length; the 251 after "hello" must be zero.
    memcpy(desc.data(), "hello", 5);
    put_bytes(want, desc.data(), desc.size());
    put16(want, 0x1001);
    put16(want, 1);
    put16(want, 0);
    for (int i = 0; i < 6; i++) put16(want, 0x1234 + i);
    EXPECT_EQ(read_file("layout.map"), want);

    depth(8);
    // The blue values wrap at 256, so that the three components run differently and a swapped
    // order would show in the file.
    for (int i = 0; i < 256; i++) palette[i] = {(uint8_t)i, (uint8_t)(255 - i), (uint8_t)(i * 3)};
    code = ok("map_new(I,I)", {2, 1});
    ((uint8_t *)graph(0, code)->data)[1] = 9;
    EXPECT_EQ(ok("save_map(I,I,S)", {0, code, "layout8.map"}), 1);
    want = magic("map", 0x08);
    put16(want, 2);
    put16(want, 1);
    put32(want, 1);
    put_fill(want, 256);
    // Palette components are stored in 6 bits. The blue value is cut to a byte before the shift:
    // for i = 100, 300 becomes 44 and is stored as 11, not 75.
    for (int i = 0; i < 256; i++) {
        want.push_back((uint8_t)(i >> 2));
        want.push_back((uint8_t)((255 - i) >> 2));
        want.push_back((uint8_t)((uint8_t)(i * 3) >> 2));
    }
    // Sixteen records of 1 + 3 + 32 = 36 bytes make the 576 bytes that follow the palette in an
    // 8-bit file.
    for (int r = 0; r < 16; r++) {
        want.push_back(16);
        put_fill(want, 3);
        put_fill(want, 32, (uint8_t)(16 * r));
    }
    put16(want, 0);
    want.push_back(0);
    want.push_back(9);
    EXPECT_EQ(read_file("layout8.map"), want);
}

// One way of writing the file. A null key means that none is given when loading; for saving it is
// turned into the empty text.
struct Container {
    const char *label;
    int compression;
    const char *key;
};
const Container kContainers[] = {
    {"plain", 0, nullptr}, {"compressed", 1, nullptr}, {"encrypted", 0, "secret"}, {"both", 1, "secret"}};

// Saves a graph and loads it back for each depth and container, then compares pixels, texts and
// points. The loader is never told about the compression, so it has to find that out from the
// file.
TEST_F(Maps, GraphsRoundTripInEveryDepthAndContainer) {
    for (int bpp : {8, 16, 32}) {
        depth(bpp);
        for (const Container &c : kContainers) {
            SCOPED_TRACE(std::to_string(bpp) + " " + c.label);
            int code = sample_graph(*this, 7, 5, bpp + c.compression);
            std::string file = std::string("rt_") + c.label + ".map";
            std::string key = c.key ? c.key : "";
            EXPECT_EQ(ok("map_save(I,I,S,I,S)", {0, code, file, c.compression, key}), 1);
            Bytes disk = read_file(file);
            EXPECT_GT(disk.size(), 8u);
            if (c.key) {
                // The description is a known text in the graph, so finding it in the raw bytes
                // would mean that the key was not applied.
                EXPECT_EQ(std::string(disk.begin(), disk.end()).find("a sample graph"), std::string::npos);
            }
            int back = c.key ? ok("map_load(S,S)", {file, key}) : ok("map_load(S)", {file});
            ASSERT_GT(back, code);
            __KVZSurface2D__ *a = graph(0, code), *b = graph(0, back);
            EXPECT_TRUE(same_pixels(a, b));
            EXPECT_STREQ(fpg[0].maps[back].desc, "a sample graph");
            EXPECT_STREQ(fpg[0].maps[back].name, file.c_str());
            EXPECT_EQ(b->max_cpoint_defined, 2);
            EXPECT_EQ(b->num_cpoints, 2);
            // The last point was set at width - 1, which is 6 for a width of 7.
            EXPECT_EQ(b->cpoint[2].x, 6);
            EXPECT_EQ(b->cpoint[1].defined, 0);
            EXPECT_EQ(ok("map_get_memoryusage(I,I)", {0, back}), 604 + 24 + b->size);
            EXPECT_EQ(image_loaded[back - 1000], 1);
            // Removes both the original and the loaded graph, so the next container does not pile
            // up on them.
            ok("map_unload(I)", {-1});
        }
    }
}

TEST_F(Maps, EncryptedFilesNeedTheirKey) {
    int code = sample_graph(*this, 4, 4, 1);
    ok("map_save(I,I,S,I,S)", {0, code, "locked.map", 0, "k1"});
    refused("map_load(S)", {"locked.map"}, 194, "MAP_LOAD", 1);
    EXPECT_EQ(host.errors[0].text, "locked.map");
    EXPECT_EQ(host.errors[0].is_text, 1);
    // While the host has no key of its own, an empty key counts as a missing one and gives the
    // same refusal as a wrong key.
    refused("map_load(S,S)", {"locked.map", ""}, 194, "MAP_LOAD", 1);
    refused("map_load(S,S)", {"locked.map", "k2"}, 194, "MAP_LOAD", 1);
    EXPECT_GT(ok("map_load(S,S)", {"locked.map", "k1"}), code);
    // An empty key writes no encrypted container.
    ok("map_save(I,I,S,I,S)", {0, code, "open.map", 0, ""});
    EXPECT_GT(ok("map_load(S)", {"open.map"}), code);
    // The host's key also opens it; with the empty key the check block is
    // then compared and matches.
    host.default_key = "k1";
    EXPECT_GT(ok("map_load(S,S)", {"locked.map", ""}), code);
    // The form without a key argument does not fall back on the host's key: the file that just
    // opened with an empty key is refused here.
    refused("map_load(S)", {"locked.map"}, 194, "MAP_LOAD", 1);
}

// Builds a 2 x 2 file of 8 bits with a 32-byte description instead of 256, a palette, no points
// and all four pixels set to the given value. The description has no terminating zero on purpose,
// and the id 77 differs from the default.
Bytes short_desc_map(uint8_t pixel_value) {
    Bytes b = magic("map", 0x0A);
    put16(b, 2);
    put16(b, 2);
    put32(b, 77);
    Bytes desc(32, 'd');
    put_bytes(b, desc.data(), desc.size());
    for (int i = 0; i < 256; i++) {
        b.push_back(63);
        // 64 is one past the 6-bit range. Scaled by 4 it is 256, which leaves 0 in a byte, and the
        // tests expect exactly that for green.
        b.push_back(64);
        b.push_back((uint8_t)(i & 63));
    }
    put_fill(b, 576);
    put16(b, 0);
    put_fill(b, 4, pixel_value);
    return b;
}

TEST_F(Maps, ShortDescriptionFilesReadAndAreSavedInTheLongForm) {
    write_file("short.map", short_desc_map(5));
    int code = ok("map_load(S)", {"short.map"});
    __KVZSurface2D__ *s = graph(0, code);
    EXPECT_EQ(s->bpp, 8);
    EXPECT_EQ(pixel(s, 1, 1), 5u);
    EXPECT_EQ(fpg[0].maps[code].id, 77);
    // The 32 bytes are all 'd', so the loader has to give up the last one to end the text.
    EXPECT_EQ(strlen(fpg[0].maps[code].desc), 31u);
    // 63 * 4 = 252: loaded components are scaled by 4 and do not reach 255.
    EXPECT_EQ(image_palette[0].r, 252);
    EXPECT_EQ(image_palette[0].g, 0);
    EXPECT_EQ(palette[7].b, 28) << "the first palette becomes the system palette";
    EXPECT_EQ(palette_loaded, 1);
    EXPECT_EQ(ok("map_save(I,I,S)", {0, code, "long.map"}), 1);
    Bytes saved = read_file("long.map");
    ASSERT_GE(saved.size(), 8u);
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 8), magic("map", 0x08));
    // The description grows from 32 to 256 bytes, so the saved file is 224 bytes longer than the
    // one loaded: 1622 against 1398.
    EXPECT_EQ(saved.size(), 8u + 8 + 256 + 768 + 576 + 2 + 4);
}

// A 16-bit file loads in 16 and 32 bits but not in 8, while an 8-bit file is widened through its
// own palette.
TEST_F(Maps, DepthRulesOfTheLoader) {
    depth(16);
    int code = sample_graph(*this, 3, 3, 4);
    ((uint16_t *)graph(0, code)->data)[0] = 0xFFFF;
    ok("map_save(I,I,S)", {0, code, "deep.map"});
    EXPECT_GT(ok("map_load(S)", {"deep.map"}), code);
    depth(32);
    int wide = ok("map_load(S)", {"deep.map"});
    EXPECT_EQ(graph(0, wide)->bpp, 32);
    // Full 5-bit and 6-bit components are only shifted up, 31 * 8 = 0xF8 and 63 * 4 = 0xFC; the
    // low bits are not filled and the top byte stays 0.
    EXPECT_EQ(pixel(graph(0, wide), 0, 0), 0x00F8FCF8u);
    EXPECT_EQ(graph(0, wide)->max_cpoint_defined, 2);
    depth(8);
    // A file too deep for the video mode gives the same code as one that does not exist.
    refused("map_load(S)", {"deep.map"}, 144, "MAP_LOAD", 1);
    refused("map_load(S)", {"missing.map"}, 144, "MAP_LOAD", 1);
    write_file("short.map", short_desc_map(3));
    depth(32);
    int conv = ok("map_load(S)", {"short.map"});
    // The pixel value 3 is looked up in the file's palette: red 63 * 4 = 252, green 64 wrapped to
    // 0, blue 3 * 4 = 12.
    EXPECT_EQ(pixel(graph(0, conv), 0, 0), (252u << 16) | (0u << 8) | 12u);
}

// A file that lies about itself is refused with the loader's code and
// leaves neither a graph nor a staging buffer behind.
TEST_F(Maps, HostileFilesAreRefusedCleanly) {
    depth(16);
    // A valid 4 x 4 file of 314 bytes that each case damages: 16 bytes up to the description, 256
    // of description, the point word at 272, two points of 4 bytes and 32 bytes of pixels from
    // 282.
    Bytes good = magic("map", 0x16);
    put16(good, 4);
    put16(good, 4);
    put32(good, 1);
    put_fill(good, 256);
    put16(good, 2);
    put32(good, 0x00010001);
    put32(good, 0x00020002);
    put_fill(good, 32, 0x55);
    // Returns a copy of the valid file with another size and point word, cut to the given length.
    // The length is capped at the real one, so the file never grows.
    auto with_size = [&](uint32_t w, uint32_t h, uint32_t cpword, size_t keep) {
        Bytes b = good;
        b[8] = (uint8_t)w, b[9] = (uint8_t)(w >> 8), b[10] = (uint8_t)h, b[11] = (uint8_t)(h >> 8);
        b[272] = (uint8_t)cpword, b[273] = (uint8_t)(cpword >> 8);
        b.resize(std::min(keep, b.size()));
        return b;
    };
    // Code 100 is for sizes refused as such, zero or 65535 x 65535; 144 is for a file that does
    // not hold what it announces. A length of 278 stops after the first of the two points, and
    // 0xFFF points would need 16380 bytes where 40 are left.
    struct Case {
        const char *label;
        Bytes bytes;
        int code;
    } cases[] = {
        {"cut in the magic", with_size(4, 4, 2, 5), 144},
        {"cut in the header", with_size(4, 4, 2, 40), 144},
        {"cut in the points", with_size(4, 4, 2, 278), 144},
        {"cut in the pixels", with_size(4, 4, 2, good.size() - 1), 144},
        {"zero width", with_size(0, 4, 2, good.size()), 100},
        {"too big for memory", with_size(65535, 65535, 2, good.size()), 100},
        {"bigger than the file", with_size(40000, 20000, 2, good.size()), 144},
        {"more points than the file", with_size(4, 4, 0xFFF, good.size()), 144},
        {"not a map", Bytes(300, 'x'), 144},
        {"empty", Bytes(), 144},
    };
    // Counted before the first load, so a surface leaked by any case shows up in that case.
    int base_surfaces = surfaces();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        write_file("bad.map", c.bytes);
        refused("map_load(S)", {"bad.map"}, c.code, "MAP_LOAD", 1);
        EXPECT_EQ(image_data, nullptr);
        EXPECT_EQ(image_cpoint, nullptr);
        EXPECT_EQ(surfaces(), base_surfaces);
        EXPECT_EQ(maps_loaded, 0);
        EXPECT_EQ(fpg[0].num_maps, 0);
    }
    write_file("good.map", good);
    // The undamaged file loads, which proves that the refusals came from the changes, and it still
    // gets code 1000, so no refused file used one up.
    EXPECT_EQ(ok("map_load(S)", {"good.map"}), 1000);
}

TEST_F(Maps, QueriesAnswerAndReportBadArguments) {
    int code = ok("map_new(I,I,I,I,I,I)", {6, 4, 2, 1, 0, 1});
    EXPECT_EQ(ok("map_get_width(I,I)", {0, code}), 6);
    EXPECT_EQ(ok("map_get_height(I,I)", {0, code}), 4);
    EXPECT_EQ(ok("map_get_numcpoints(I,I)", {0, code}), 1);
    EXPECT_EQ(ok("map_has_alphachannel(I,I)", {0, code}), 1);
    // The size and the point are chosen so that the first four answers all differ and a mix-up
    // between them would show.
    const int32_t info[] = {6, 4, 2, 1, 1, 1};
    for (int i = 0; i < 6; i++) EXPECT_EQ(ok("graphic_info(I,I,I)", {0, code, i}), info[i]) << i;
    refused("graphic_info(I,I,I)", {0, code, 6}, 110, "GRAPHIC_INFO", 2);
    // The value reported with a bad query number is the graph's code, not the number itself.
    EXPECT_EQ(host.errors[0].value, code);
    refused("map_get_width(I,I)", {-1, 1}, 109, "MAP_GET_WIDTH", 1);
    refused("map_get_width(I,I)", {4, 1}, 109, "MAP_GET_WIDTH", 1);
    refused("map_get_height(I,I)", {0, 0}, 110, "MAP_GET_HEIGHT", 2);
    // Code 1000 belongs to library 0 only. The graph number is checked before the library is
    // looked up: library 1 does not exist here, yet this gives 110, and only a valid number, as in
    // the next line, gets as far as 111.
    refused("map_get_height(I,I)", {1, 1000}, 110, "MAP_GET_HEIGHT", 2);
    refused("map_get_numcpoints(I,I)", {1, 5}, 111, "MAP_GET_NUMCPOINTS", 1);
    refused("map_has_alphachannel(I,I)", {0, 5}, 121, "MAP_HAS_ALPHACHANNEL", 2);
    EXPECT_EQ(call("map_get_memoryusage(I,I)", {-1, 1}).i, 0);
    refused("map_get_memoryusage(I,I)", {0, 5}, 121, "MAP_GET_MEMORYUSAGE", 2);
}

TEST_F(Maps, DescriptionsAndNamesFitTheirFields) {
    int code = ok("map_new(I,I)", {2, 2});
    std::string long_text(300, 'n');
    EXPECT_EQ(ok("map_set_name(I,I,S)", {0, code, long_text}), 1);
    // A field holds 256 bytes with its terminator, so a text of 300 characters is cut to 255 and
    // the call still succeeds.
    EXPECT_EQ(call("map_get_name(I,I)", {0, code}).str(), std::string(255, 'n'));
    EXPECT_EQ(ok("map_set_desc(I,I,S)", {0, code, long_text}), 1);
    EXPECT_EQ(strlen(fpg[0].maps[code].desc), 255u);
    // A full field comes back whole and terminated inside 256 bytes.
    memset(fpg[0].maps[code].desc, 'q', 256);
    kvz::Result r = call("map_get_desc(I,I)", {0, code});
    EXPECT_EQ(r.str(), std::string(255, 'q'));
    r = call("map_get_desc(I,I)", {-1, 5});
    // Functions that return a text answer a bad argument with the text "(null)" and report the
    // error as well.
    EXPECT_EQ(r.str(), "(null)");
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].code, 109);
    EXPECT_EQ(call("map_get_name(I,I)", {0, 5}).str(), "(null)");
    // Index 0 is the error of the latest call, because the list starts again with each one.
    EXPECT_EQ(host.errors[0].code, 121);
    EXPECT_EQ(ok("map_set_desc(I,I,S)", {0, code, ""}), 1);
    EXPECT_EQ(call("map_get_desc(I,I)", {0, code}).str(), "");
    refused("map_set_name(I,I,S)", {0, 1500, "x"}, 110, "MAP_SET_NAME", 2);
}

// A text given as a character code is the one-character text: the file
// "A", the name "A"; 0 is the empty text.
TEST_F(Maps, CharacterCodesAreOneCharacterTexts) {
    int code = sample_graph(*this, 4, 3, 1);
    EXPECT_EQ(ok("map_set_name(I,I,S)", {0, code, kvz::Arg::word('A')}), 1);
    EXPECT_EQ(call("map_get_name(I,I)", {0, code}).str(), "A");
    EXPECT_EQ(ok("map_set_desc(I,I,S)", {0, code, kvz::Arg::word(0)}), 1);
    EXPECT_EQ(call("map_get_desc(I,I)", {0, code}).str(), "");
    EXPECT_EQ(ok("map_save(I,I,S)", {0, code, kvz::Arg::word('A')}), 1);
    EXPECT_TRUE(exists("A"));
    int back = ok("map_load(S)", {kvz::Arg::word('A')});
    ASSERT_GT(back, code);
    EXPECT_TRUE(same_pixels(graph(0, code), graph(0, back)));
    EXPECT_STREQ(fpg[0].maps[back].name, "A");
    refused("map_load(S)", {kvz::Arg::word('B')}, 144, "MAP_LOAD", 1);
    // The report carries the converted text, not the character code.
    EXPECT_EQ(host.errors[0].text, "B");
}

TEST_F(Maps, ExistsUnloadAndClone) {
    int code = sample_graph(*this, 5, 3, 9);
    EXPECT_EQ(ok("map_exists(I,I)", {0, code}), 1);
    EXPECT_EQ(ok("map_exists(I,I)", {0, code + 1}), 0);
    // A library number out of range is simply answered with 0; this query does not report it.
    EXPECT_EQ(ok("map_exists(I,I)", {-3, code}), 0);
    int copy = ok("map_clone(I,I)", {0, code});
    EXPECT_TRUE(same_pixels(graph(0, code), graph(0, copy)));
    // The clone owns its point block, so changing or unloading one graph leaves the points of the
    // other alone.
    EXPECT_NE(graph(0, copy)->cpoint, graph(0, code)->cpoint);
    EXPECT_EQ(graph(0, copy)->cpoint[2].x, 4);
    EXPECT_STREQ(fpg[0].maps[copy].desc, "a sample graph");
    EXPECT_EQ(fpg[0].maps[copy].memoryusage, fpg[0].maps[code].memoryusage);
    refused("map_clone(I,I)", {0, 2000}, 110, "MAP_CLONE", 2);
    refused("map_clone(I,I)", {2, 5}, 111, "MAP_CLONE", 1);
    // 2000 lies beyond the codes that library 0 accepts, whereas 1100 is a possible code with no
    // graph in it, hence the different error.
    refused("map_clone(I,I)", {0, 1100}, 121, "MAP_CLONE", 2);
    // A graph left from another video depth is copied whole in its own depth.
    depth(32);
    int old = ok("map_clone(I,I)", {0, code});
    EXPECT_EQ(graph(0, old)->bpp, 8);
    EXPECT_TRUE(same_pixels(graph(0, code), graph(0, old)));

    // map_unload takes MAP marks only.
    image_loaded[old - 1000] = IMG_FORMAT_PNG;
    silent_fail("map_unload(I)", {999});
    EXPECT_EQ(ok("map_unload(I)", {-1}), 2);
    EXPECT_EQ(ok("map_exists(I,I)", {0, code}), 0);
    EXPECT_EQ(ok("map_exists(I,I)", {0, old}), 1);
    EXPECT_EQ(maps_loaded, 1);
}

TEST_F(Maps, SaveReportsItsFailures) {
    int code = ok("map_new(I,I)", {2, 2});
    silent_fail("map_save(I,I,S,I,S)", {0, code, "x.map", 2, ""});
    // The compression value is checked before the graph: with 2 the missing graph 5 is not
    // reported, with 0 in the next line it is.
    silent_fail("map_save(I,I,S,I,S)", {0, 5, "x.map", 2, ""});
    refused("map_save(I,I,S,I,S)", {0, 5, "x.map", 0, ""}, 121, "MAP_SAVE", 2);
    refused("map_save(I,I,S)", {0, code, "no/such/dir/x.map"}, 123, "MAP_SAVE", 3);
    // A write that fails after the open is a failure too, not a success.
#if !defined(_WIN32)  // a device that refuses every write
    refused("map_save(I,I,S)", {0, code, "/dev/full"}, 123, "MAP_SAVE", 3);
    refused("map_save(I,I,S,I,S)", {0, code, "/dev/full", 1, "k"}, 123, "MAP_SAVE", 3);
#endif
}

// The remap into a forced palette is decided on the whole palette: the old
// checksum only sees the last entries (each entry shifts it three bits), so
// two palettes that differ early compare equal under it.
TEST_F(Maps, ForcedPaletteComparesWholePalettes) {
    for (int i = 0; i < 256; i++) palette[i] = {0, 0, 0};
    // The system palette has one bright entry, 200, so a remapped bright pixel can only land
    // there.
    palette[200] = {252, 252, 252};
    uint8_t loaded[768] = {};
    remember_loaded_palette(loaded);
    palette_loaded = 1;
    palette_forced = 1;
    Bytes file = short_desc_map(3);
    for (int i = 0; i < 256; i++) {
        // The palette starts after 8 bytes of magic, 8 of header and 32 of description. Only entry
        // 3, the one all the pixels use, is made bright.
        uint8_t *e = &file[8 + 8 + 32 + 3 * i];
        e[0] = e[1] = e[2] = i == 3 ? 63 : 0;
    }
    uint8_t image_units[768] = {};
    // Entry 3 takes bytes 9 to 11, so this is the file's palette in the 6-bit units it is stored
    // in.
    image_units[9] = image_units[10] = image_units[11] = 63;
    // The rest of the test means something only if the checksums agree; otherwise a comparison by
    // checksum would pass it too.
    ASSERT_EQ(palette_checksum(image_units), palette_checksum(loaded));
    write_file("forced.map", file);
    int code = ok("map_load(S)", {"forced.map"});
    // The file's palette differs from the remembered one, so pixel 3 is moved to the entry with
    // its colour, 63 * 4 = 252, which is 200.
    EXPECT_EQ(pixel(graph(0, code), 0, 0), 200u);
    // The palette itself: no remap.
    remember_loaded_palette(image_units);
    code = ok("map_load(S)", {"forced.map"});
    EXPECT_EQ(pixel(graph(0, code), 0, 0), 3u);
}

}  // namespace
