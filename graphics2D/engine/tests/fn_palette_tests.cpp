// Palette script functions and PAL files through the host.
#include <array>

#include "fn_tests.h"

namespace {

using kvz::Arg;

class PaletteScripts : public ScriptTest {
  protected:
    // A file of `magic` (seven bytes) with a palette at `offset` whose
    // entry i is (i & 63, (i + 1) & 63, 64 when i is 7 else 2).
    std::vector<uint8_t> palette_file(const char *magic, int offset, int size) {
        std::vector<uint8_t> f(size, 0);
        memcpy(f.data(), magic, 7);
        for (int i = 0; i < 256 && offset + i * 3 + 2 < size; i++) {
            f[offset + i * 3] = (uint8_t)(i & 63);
            f[offset + i * 3 + 1] = (uint8_t)((i + 1) & 63);
            f[offset + i * 3 + 2] = i == 7 ? 64 : 2;
        }
        return f;
    }
    static int32_t checksum(const uint8_t *p) {
        uint32_t crc = 0;
        for (int i = 0; i < 256; i++) crc = (((crc + p[i * 3]) * 2 + p[i * 3 + 1]) * 2 + p[i * 3 + 2]) * 2;
        return (int32_t)crc;
    }
    std::array<uint8_t, 768> current() {
        std::array<uint8_t, 768> a;
        memcpy(a.data(), palette, 768);
        return a;
    }
};

TEST_F(PaletteScripts, SavedFileIsByteExactAndLoadsBack) {
    ASSERT_EQ(ci("palette_save(I)", {"saved.pal"}), 1);
    std::vector<uint8_t> f = read_file("saved.pal");
    ASSERT_EQ(f.size(), 1352u);
    const uint8_t header[8] = {'p', 'a', 'l', 0x1A, 0x0D, 0x0A, 0x00, 0x00};
    EXPECT_EQ(memcmp(f.data(), header, 8), 0);
    for (int i = 0; i < 768; i++) ASSERT_EQ(f[8 + i], ((const uint8_t *)default_palette)[i] >> 2) << i;
    for (int k = 0; k < 16; k++) {
        const uint8_t *r = f.data() + 776 + k * 36;
        EXPECT_EQ(r[0], 16);
        EXPECT_EQ(r[1] | r[2] | r[3], 0);
        for (int j = 4; j < 36; j++) ASSERT_EQ(r[j], 16 * k) << k;
    }
    // The default palette has components that are not multiples of 4.
    EXPECT_EQ(palette[112].g, 14);
    ASSERT_EQ(ci("palette_load(I)", {"saved.pal"}), 1);
    EXPECT_EQ(palette[112].g, 12);
    EXPECT_EQ(palette_loaded, 1);
    EXPECT_EQ(palette_crc, checksum(f.data() + 8));
    // Saved again and loaded again: nothing changes.
    ASSERT_EQ(ci("palette_save(I)", {"saved.pal"}), 1);
    palette_update = 0;
    EXPECT_TRUE(call("load_pal(I)", {"saved.pal"}).is_fail());
    EXPECT_EQ(palette_update, 0);
    expect_no_error();
    remove("saved.pal");
}

TEST_F(PaletteScripts, LoadsThePaletteOfEveryKnownHeader) {
    struct Case {
        const char *magic;
        int offset, size;
    } const cases[] = {
        {"pal\x1A\x0D\x0A", 8, 1352},    {"fpg\x1A\x0D\x0A", 8, 1400},   {"fpg\x1A\x0D\x08", 8, 900},
        {"fnt\x1A\x0D\x0A", 8, 1352},    {"fnt\x1A\x0D\x08", 8, 1352},   {"map\x1A\x0D\x0A", 48, 1000},
        {"map\x1A\x0D\x08", 272, 1100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.magic);
        memcpy(palette, default_palette, 768);
        std::vector<uint8_t> f = palette_file(c.magic, c.offset, c.size);
        std::string name = temp_file("pal.bin", f);
        ASSERT_EQ(ci("palette_load(I)", {name}), 1);
        for (int i : {0, 1, 7, 100, 255}) {
            EXPECT_EQ(palette[i].r, (i & 63) * 4) << i;
            EXPECT_EQ(palette[i].g, ((i + 1) & 63) * 4) << i;
            EXPECT_EQ(palette[i].b, i == 7 ? 0 : 8) << i;  // 64 x 4 wraps to 0
        }
        EXPECT_EQ(palette_crc, checksum(f.data() + c.offset));
        EXPECT_EQ(palette_update, 1);
        EXPECT_EQ(fake_ghost_table, 1);
        EXPECT_EQ(force_sys_fnt, 1);
    }
    // A file shorter than the palette's end reads the rest as 0.
    memcpy(palette, default_palette, 768);
    std::vector<uint8_t> f = palette_file("pal\x1A\x0D\x0A", 8, 8 + 30);
    ASSERT_EQ(ci("palette_load(I)", {temp_file("short.pal", f)}), 1);
    EXPECT_EQ(palette[9].r, 36);
    EXPECT_EQ(palette[10].r, 0);
    EXPECT_EQ(palette[255].g, 0);
    expect_no_error();
}

// A BMP of one pixel, 8 bits with the colour table `rgb` (8-bit
// components) or 24 bits with none.
std::vector<uint8_t> bmp_file(int bits, const uint8_t *rgb) {
    std::vector<uint8_t> b = {'B', 'M'};
    auto put32 = [&](uint32_t v) {
        for (int k = 0; k < 4; k++) b.push_back((uint8_t)(v >> (8 * k)));
    };
    const uint32_t offset = 54 + (bits == 8 ? 1024 : 0);
    put32(offset + 4);
    put32(0);
    put32(offset);
    for (uint32_t v : {40u, 1u, 1u, 1u | (uint32_t)bits << 16, 0u, 4u, 0u, 0u, 0u, 0u}) put32(v);
    for (int i = 0; bits == 8 && i < 256; i++) {
        const uint8_t e[4] = {rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
        b.insert(b.end(), e, e + 4);
    }
    put32(0);
    return b;
}

// What palette_load takes from a file of none of the seven kinds (an image
// reader's 8-bit palette, or error 103), from a file cut inside its magic
// (the bytes it lacks read as 0), and the checksum it keeps: over the
// palette it adopted, in 6-bit units, whatever the file held.
TEST_F(PaletteScripts, LoadTakesImagePalettesAndKeepsTheChecksumOfWhatItAdopted) {
    uint8_t image_rgb[768], image_units[768], wide_units[768], wrapped[768], zeros[768] = {};
    for (int i = 0; i < 768; i++) {
        image_rgb[i] = (uint8_t)(i * 37 + 1);  // not multiples of 4
        image_units[i] = image_rgb[i] >> 2;
        wide_units[i] = (uint8_t)(i * 11);      // past 63 all along
        wrapped[i] = (uint8_t)(wide_units[i] * 4);
    }
    // Neither is the checksum of the bytes as read, so the cases tell the two apart.
    ASSERT_NE(checksum(image_rgb), checksum(image_units));
    uint8_t masked[768];
    for (int i = 0; i < 768; i++) masked[i] = wide_units[i] & 63;
    ASSERT_NE(checksum(wide_units), checksum(masked));
    std::vector<uint8_t> wide = palette_file("pal\x1A\x0D\x0A", 8, 1352);
    memcpy(wide.data() + 8, wide_units, 768);
    const std::vector<uint8_t> magic6 = {'p', 'a', 'l', 0x1A, 0x0D, 0x0A};
    struct Case {
        const char *label;
        std::vector<uint8_t> bytes;
        int error;             // 0: loaded
        const uint8_t *rgb;    // the palette it becomes
    } const cases[] = {
        {"8-bit BMP", bmp_file(8, image_rgb), 0, image_rgb},
        {"PAL bytes above 63", wide, 0, wrapped},
        {"magic cut to six bytes", magic6, 0, zeros},
        {"magic cut to five bytes", {'p', 'a', 'l', 0x1A, 0x0D}, 103, nullptr},
        {"24-bit BMP", bmp_file(24, nullptr), 103, nullptr},
        {"empty", {}, 103, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        memcpy(palette, default_palette, 768);
        palette_crc = 12345;
        const std::string name = temp_file("case.bin", c.bytes);
        if (c.error) {
            EXPECT_TRUE(call("palette_load(I)", {name}).is_fail());
            ASSERT_EQ(host.errors.size(), 1u);
            EXPECT_EQ(host.errors[0].code, c.error);
            EXPECT_EQ(host.errors[0].text, name);
            host.errors.clear();
            EXPECT_EQ(memcmp(palette, default_palette, 768), 0);
            EXPECT_EQ(palette_crc, 12345);
            continue;
        }
        ASSERT_EQ(ci("palette_load(I)", {name}), 1);
        ASSERT_EQ(memcmp(palette, c.rgb, 768), 0);
        uint8_t units[768];
        for (int i = 0; i < 768; i++) units[i] = c.rgb[i] >> 2;
        EXPECT_EQ(palette_crc, checksum(units));
        // The same file again changes nothing.
        EXPECT_TRUE(call("palette_load(I)", {name}).is_fail());
        expect_no_error();
    }
}

TEST_F(PaletteScripts, LoadAndSaveReportTheirErrors) {
    auto expect_text_error = [&](int code, const char *name, const std::string &text) {
        ASSERT_EQ(host.errors.size(), 1u);
        EXPECT_EQ(host.errors[0].code, code);
        EXPECT_EQ(host.errors[0].name, name);
        EXPECT_EQ(host.errors[0].is_text, 1);
        EXPECT_EQ(host.errors[0].argument, 1);
        EXPECT_EQ(host.errors[0].text, text);
        host.errors.clear();
    };
    EXPECT_TRUE(call("palette_load(I)", {"missing.pal"}).is_fail());
    expect_text_error(102, "PALETTE_LOAD", "missing.pal");
    // A character code is the one-character name.
    EXPECT_TRUE(call("palette_load(I)", {Arg::word('Q')}).is_fail());
    expect_text_error(102, "PALETTE_LOAD", "Q");
    ASSERT_EQ(ci("palette_save(I)", {Arg::word('Q')}), 1);
    EXPECT_EQ(read_file("Q").size(), 1352u);
    remove("Q");
    std::string junk = temp_file("junk.bin", std::vector<uint8_t>(100, 'x'));
    EXPECT_TRUE(call("palette_load(I)", {junk}).is_fail());
    expect_text_error(103, "PALETTE_LOAD", junk);
    EXPECT_TRUE(call("palette_save(I)", {"no_such_dir/x.pal"}).is_fail());
    expect_text_error(123, "PALETTE_SAVE", "no_such_dir/x.pal");
    EXPECT_TRUE(call("palette_save(I)", {""}).is_fail());
    expect_no_error();

    // Forced: loading is refused until forcing ends.
    std::string other = temp_file("other.pal", palette_file("pal\x1A\x0D\x0A", 8, 1352));
    ASSERT_EQ(ci("palette_force(S)", {other}), 1);
    EXPECT_EQ(palette_forced, 1);
    EXPECT_TRUE(call("palette_load(I)", {other}).is_fail());
    expect_text_error(183, "PALETTE_LOAD", other);
    // Forcing the palette already in place fails and leaves forcing off.
    EXPECT_TRUE(call("force_pal(S)", {other}).is_fail());
    EXPECT_EQ(palette_forced, 0);
    // A word of 0 is only peeked at and then discarded, as the host
    // expects of a function that does not take its argument.
    const int discards = host.discard_calls;
    ASSERT_EQ(ci("palette_force(S)", {Arg::word(0)}), 1);
    EXPECT_EQ(palette_forced, 0);
    EXPECT_EQ(host.discard_calls, discards + 1);
    expect_no_error();

    // Outside 8-bit modes nothing is read and nothing reported.
    set_mode(320, 200, 16);
    EXPECT_TRUE(call("palette_load(I)", {"missing.pal"}).is_fail());
    EXPECT_TRUE(call("palette_save(I)", {"x16.pal"}).is_fail());
    EXPECT_TRUE(call("palette_force(S)", {Arg::word(0)}).is_fail());
    EXPECT_TRUE(call("palette_force(S)", {other}).is_fail());
    EXPECT_TRUE(call("palette_find_color(I,I,I)", {63, 63, 63}).is_fail());
    EXPECT_EQ(ci("palette_roll(I,I,I)", {0, 16, 1}), 0);
    EXPECT_EQ(ci("palette_set_color(I,I,I,I)", {1, 2, 3, 4}), 0);
    int values[3] = {1, 2, 3};
    EXPECT_EQ(ci("palette_set_colors(I,I,IP)", {0, 1, (const void *)values}), 0);
    expect_no_error();
    EXPECT_TRUE(read_file("x16.pal").empty());
}

TEST_F(PaletteScripts, RollRotatesTheRangeByTheStepRemainder) {
    struct Case {
        int first, count, step;
        int result;
        int lo, n, shift;  // the rotated range and its effective upward shift
    } const cases[] = {
        {250, 10, 1, 1, 250, 6, 1},        // count cut to 256 - first
        {0, 16, 17, 1, 0, 16, 1},          // 17 is one place
        {0, 16, -1, 1, 0, 16, 15},         // one place down
        {-3, 4, 2, 1, 3, 4, 2},            // |first|
        {259, -5, -7, 1, 3, 5, 3},         // low byte of first, |count|, -7 is -2
        {0, 16, 0x7FFFFFFF, 1, 0, 16, 15}, // the remainder, however large the step
        {0, 16, 16, KVZ_FAIL, 0, 0, 0},
        {10, 1, 1, KVZ_FAIL, 0, 0, 0},
        {10, 0, 1, KVZ_FAIL, 0, 0, 0},     // nothing to rotate, and no endless loop
        {255, 5, 1, KVZ_FAIL, 0, 0, 0},    // cut to one entry
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.count << " " << c.step);
        memcpy(palette, default_palette, 768);
        palette_update = 0;
        EXPECT_EQ(ci("palette_roll(I,I,I)", {c.first, c.count, c.step}), c.result);
        if (c.result != 1) {
            EXPECT_EQ(memcmp(palette, default_palette, 768), 0);
            continue;
        }
        EXPECT_EQ(palette_update, 1);
        for (int i = 0; i < 256; i++) {
            int from = i;
            if (i >= c.lo && i < c.lo + c.n) from = c.lo + ((i - c.lo - c.shift) % c.n + c.n) % c.n;
            ASSERT_EQ(memcmp(&palette[i], &default_palette[from], 3), 0) << i;
        }
    }
    expect_no_error();
}

TEST_F(PaletteScripts, SetColorsFindColorAndTheScreenColour) {
    ASSERT_EQ(ci("palette_set_color(I,I,I,I)", {261, 63, 64, -1}), 1);
    EXPECT_EQ(palette[5].r, 252);
    EXPECT_EQ(palette[5].g, 0);
    EXPECT_EQ(palette[5].b, 4);

    ASSERT_EQ(ci("screen_set_color(I)", {9}), 1);
    ASSERT_EQ(ci("set_color(I,I,I,I)", {9, 10, 20, 30}), 1);
    EXPECT_EQ(screen_color_rgb[0], 40);
    EXPECT_EQ(screen_color_rgb[1], 80);
    EXPECT_EQ(screen_color_rgb[2], 120);

    std::vector<int> values;
    for (int i = 0; i < 30; i++) values.push_back(i == 1 ? -20 : i + 1);
    memcpy(palette, default_palette, 768);
    ASSERT_EQ(ci("palette_set_colors(I,I,IP)", {250, 10, (const void *)values.data()}), 1);
    EXPECT_EQ(memcmp(&palette[249], &default_palette[249], 3), 0);
    EXPECT_EQ(palette[250].r, 4);
    EXPECT_EQ(palette[250].g, 80);
    EXPECT_EQ(palette[255].b, 72);
    EXPECT_EQ(force_sys_fnt, 1);
    for (auto &bad : std::vector<std::vector<int>>{{256, 1}, {-1, 1}, {0, 0}, {0, 257}})
        EXPECT_TRUE(call("palette_set_colours(I,I,IP)", {bad[0], bad[1], (const void *)values.data()}).is_fail());
    EXPECT_TRUE(call("palette_set_colors(I,I,IP)", {0, 1, nullptr}).is_fail());

    memcpy(palette, default_palette, 768);
    EXPECT_EQ(ci("palette_find_color(I,I,I)", {63, 63, 63}), 15);
    EXPECT_EQ(ci("find_color(I,I,I)", {-63, 63, 63}), 15);
    EXPECT_EQ(ci("palette_find_colour(I,I,I)", {63, 0, 0}), 22);
    expect_no_error();
}

}  // namespace
