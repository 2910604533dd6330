// FNT tables that claim more than their file holds: glyph pictures larger
// than the file's pixel bytes, and a space glyph made from widths alone
// beyond any real font's, are refused as bad files before anything large
// is allocated; the slot stays free.
#include "text_fixture.h"

namespace {

TEST_F(TextTest, GlyphsAndSpacesLargerThanTheFileAreRefused) {
    set_mode(32);
    const std::vector<TestGlyph> two = {{'a', 2, 2, 0, {}}, {'b', 1, 1, 0, {}}};
    const size_t table = 8 + 4;
    // 'a' claims 60000 x 60000 pixels (about 14 GB) with 16 bytes of data.
    std::vector<uint8_t> huge = make_fnt(kFnt32, two);
    put32(huge, table + 16 * 'a', 60000);
    put32(huge, table + 16 * 'a' + 4, 60000);
    // The space (present, width 0) takes half the mean width of the other
    // glyphs, here of an absent one 2,000,000 wide: 1,000,000 x 40 pixels.
    std::vector<TestGlyph> spaced = two;
    spaced.push_back({' ', 0, 40, 0, {}});
    spaced.push_back({'z', 2000000, 0, 0, {}, false});
    std::vector<uint8_t> wide_space = make_fnt(kFnt32, spaced);
    put32(wide_space, table + 16 * 'a', 0);
    put32(wide_space, table + 16 * 'b', 0);
    for (const std::vector<uint8_t> *bytes : {&huge, &wide_space}) {
        h.clear_reports();
        EXPECT_EQ(load_font(*bytes), KVZ_FAIL);
        ASSERT_EQ(h.errors.size(), 1u);
        EXPECT_EQ(h.errors[0].code, 115);
        EXPECT_EQ(call_i("textlib_get_fntsloaded()"), 0);
    }
    // A space of ordinary size still loads.
    std::vector<TestGlyph> normal = two;
    normal.push_back({' ', 0, 2, 0, {}});
    EXPECT_EQ(load_font(make_fnt(kFnt32, normal)), 1);
}

}  // namespace
