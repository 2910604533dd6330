// The eight MMX tables: the slots listed for MMX members hold the MMX
// version of the plain member of that slot (its name with _mmx) once that
// member is built; every other slot holds the plain table's member.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "blit.h"
#include "mmx.h"

namespace {

enum { D8, D16, DA16, D32, T8, T16, TA16, T32 };

struct Listed {
    int table;
    std::vector<int> rows;
    std::vector<int> cols;
};
std::vector<int> span(int a, int b)
{
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
}
std::vector<int> cat(std::vector<int> a, const std::vector<int> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The slots that take an MMX member.
const std::vector<Listed> &listed()
{
    static const std::vector<Listed> l = {
        {D8, {0}, {0, 1, 2}},
        {D8, span(1, 12), {1}},
        {D8, span(3, 12), {2}},
        {D16, {0}, {0}},
        {D16, {13}, {0, 1, 2}},
        {D16, cat(cat({14, 15, 24}, span(28, 33)), {41}), {0, 1, 2}},
        {D16, cat(span(18, 23), {27}), {0, 1}},
        {D16, {25, 26}, {0, 1, 2}},
        {DA16, {0}, {0, 1, 2}},
        {DA16, span(3, 12), {2}},
        {DA16, span(13, 41), {0, 1, 2}},
        {D32, {13}, {0, 1, 2}},
        {T8, {0, 3}, {0, 1}},
        {T8, cat({1}, span(4, 12)), {1}},
        {T16, cat(cat(cat(span(14, 16), span(18, 23)), span(27, 33)), {41}), {1}},
        {TA16, cat({0}, span(3, 12)), {1}},
        {TA16, cat(cat(span(14, 20), {24}), span(27, 41)), {1}},
        {T32, {13}, {0, 1}},
    };
    return l;
}

// The name the slot's MMX member bears: the plain member's with _mmx; the
// 8-bit ghost column of mode 2, empty in the plain table, takes the ghost
// member.
std::string mmx_name(int t, int row, int col)
{
    const KVZMmxTableInfo &ti = kvz_mmx_tables[t];
    if (t == D8 && row == 2 && col == 1) return "draw_8to8_ghost_mmx";
    char buf[96];
    kvz_blit_cell_member(ti.plain, row * ti.cols + col, buf, sizeof buf);
    return std::string(buf) + "_mmx";
}

// Members built so far.
const std::set<std::string> kBuilt = {
    "draw_8to8_normal_mmx",  "draw_8to8_ghost_mmx",
    "draw_8to8_nokey_mmx",   "draw_16to16_normal_mmx",
    "draw_16to16_normal_alphablend_mmx", "draw_16to16_nokey_alphablend_mmx",
    "tile_8to8_normal_mmx",  "tile_8to8_nokey_mmx",
    "tile_16to16_nokey_alphablend_mmx",
    "draw_32to32_normalnokey_additiveblend_mmx", "tile_32to32_normalnokey_additiveblend_mmx",
    "draw_16to16_normalnokey_additiveblend_mmx", "draw_16to16_normalnokey_alphaadditiveblend_mmx",
    "draw_16to16_normal_subtractiveblend_mmx", "draw_16to16_nokey_subtractiveblend_mmx",
    "tile_16to16_nokey_subtractiveblend_mmx",
    "draw_16to16_normal_multiplyblend_mmx",
    "draw_16to16_nokey_multiplyblend_mmx",
    "tile_16to16_nokey_multiplyblend_mmx",
    "tile_16to16_nokey_averageblend_mmx",
    "draw_16to16_normal_alphaaverageblend_mmx",
    "draw_16to16_nokey_alphaaverageblend_mmx",
    "tile_16to16_nokey_alphaaverageblend_mmx",
    "draw_16to16_normal_alphascreenblend_mmx",
    "draw_16to16_nokey_alphascreenblend_mmx",
    "tile_16to16_nokey_alphascreenblend_mmx",
    "draw_16to16_normal_alphasubtractiveblend_mmx",
    "draw_16to16_nokey_alphasubtractiveblend_mmx",
    "tile_16to16_nokey_alphasubtractiveblend_mmx",
    "draw_16to16_normal_alphamultiplyblend_mmx",
    "draw_16to16_nokey_alphamultiplyblend_mmx",
    "tile_16to16_nokey_alphamultiplyblend_mmx",
    "draw_16to16_normal_andblend_mmx", "draw_16to16_nokey_andblend_mmx",
    "draw_16to16_normal_alphaandblend_mmx", "draw_16to16_nokey_alphaandblend_mmx",
    "tile_16to16_nokey_alphaandblend_mmx",
    "draw_16to16_normalnokey_orblend_mmx", "draw_16to16_normal_alphaorblend_mmx",
    "draw_16to16_normalnokey_xorblend_mmx", "draw_16to16_normal_alphaxorblend_mmx",
    /* channel blends and tint */
    "draw_16to16_normal_rblend_mmx", "draw_16to16_normal_gblend_mmx",
    "draw_16to16_normal_bblend_mmx", "draw_16to16_normal_rgblend_mmx",
    "draw_16to16_normal_rbblend_mmx", "draw_16to16_normal_gbblend_mmx",
    "draw_16to16_normal_tint_mmx", "draw_16to16_nokey_tint_mmx",
    "draw_16to16_normal_alpharblend_mmx", "draw_16to16_nokey_alpharblend_mmx",
    "draw_16to16_normal_alphagblend_mmx", "draw_16to16_nokey_alphagblend_mmx",
    "draw_16to16_normal_alphabblend_mmx", "draw_16to16_nokey_alphabblend_mmx",
    "draw_16to16_normal_alphargblend_mmx", "draw_16to16_nokey_alphargblend_mmx",
    "draw_16to16_normal_alpharbblend_mmx", "draw_16to16_nokey_alpharbblend_mmx",
    "draw_16to16_normal_alphagbblend_mmx", "draw_16to16_nokey_alphagbblend_mmx",
    "draw_16to16_normal_alphatint_mmx", "draw_16to16_nokey_alphatint_mmx",
    "tile_16to16_nokey_rblend_mmx", "tile_16to16_nokey_gblend_mmx",
    "tile_16to16_nokey_bblend_mmx", "tile_16to16_nokey_rgblend_mmx",
    "tile_16to16_nokey_rbblend_mmx", "tile_16to16_nokey_gbblend_mmx",
    "tile_16to16_nokey_tint_mmx", "tile_16to16_nokey_alpharblend_mmx",
    "tile_16to16_nokey_alphagblend_mmx", "tile_16to16_nokey_alphabblend_mmx",
    "tile_16to16_nokey_alphatint_mmx",
    // grey-scale and channel scales
    "draw_16to16_normal_alphagrayscale_mmx", "draw_16to16_nokey_alphagrayscale_mmx", "tile_16to16_nokey_alphagrayscale_mmx",
    "draw_16to16_normal_alpharscale_mmx", "draw_16to16_nokey_alpharscale_mmx", "tile_16to16_nokey_alpharscale_mmx",
    "draw_16to16_normal_alphagscale_mmx", "draw_16to16_nokey_alphagscale_mmx", "tile_16to16_nokey_alphagscale_mmx",
    "draw_16to16_normal_alphabscale_mmx", "draw_16to16_nokey_alphabscale_mmx", "tile_16to16_nokey_alphabscale_mmx",
    "draw_16to16_normal_alphargscale_mmx", "draw_16to16_nokey_alphargscale_mmx", "tile_16to16_nokey_alphargscale_mmx",
    "draw_16to16_normal_alpharbscale_mmx", "draw_16to16_nokey_alpharbscale_mmx", "tile_16to16_nokey_alpharbscale_mmx",
    "draw_16to16_normal_alphagbscale_mmx", "draw_16to16_nokey_alphagbscale_mmx", "tile_16to16_nokey_alphagbscale_mmx",
    // inverts
    "draw_16to16_normal_invert_mmx",
    "draw_16to16_normal_alphainvert_mmx",
    "draw_16to16_nokey_alphainvert_mmx",
    "tile_16to16_nokey_invert_mmx",
    "tile_16to16_nokey_alphainvert_mmx",
    "draw_16to16_normal_rinvert_mmx",
    "draw_16to16_nokey_rinvert_mmx",
    "draw_16to16_normal_alpharinvert_mmx",
    "draw_16to16_nokey_alpharinvert_mmx",
    "tile_16to16_nokey_rinvert_mmx",
    "tile_16to16_nokey_alpharinvert_mmx",
    "draw_16to16_normal_ginvert_mmx",
    "draw_16to16_nokey_ginvert_mmx",
    "draw_16to16_normal_alphaginvert_mmx",
    "draw_16to16_nokey_alphaginvert_mmx",
    "tile_16to16_nokey_ginvert_mmx",
    "tile_16to16_nokey_alphaginvert_mmx",
    "draw_16to16_normal_binvert_mmx",
    "draw_16to16_nokey_binvert_mmx",
    "draw_16to16_normal_alphabinvert_mmx",
    "draw_16to16_nokey_alphabinvert_mmx",
    "tile_16to16_nokey_binvert_mmx",
    "tile_16to16_nokey_alphabinvert_mmx",
    "draw_16to16_normal_rginvert_mmx",
    "draw_16to16_nokey_rginvert_mmx",
    "draw_16to16_normal_alpharginvert_mmx",
    "draw_16to16_nokey_alpharginvert_mmx",
    "tile_16to16_nokey_rginvert_mmx",
    "tile_16to16_nokey_alpharginvert_mmx",
    "draw_16to16_normal_rbinvert_mmx",
    "draw_16to16_nokey_rbinvert_mmx",
    "draw_16to16_normal_alpharbinvert_mmx",
    "draw_16to16_nokey_alpharbinvert_mmx",
    "tile_16to16_nokey_rbinvert_mmx",
    "tile_16to16_nokey_alpharbinvert_mmx",
    "draw_16to16_normal_gbinvert_mmx",
    "draw_16to16_nokey_gbinvert_mmx",
    "draw_16to16_normal_alphagbinvert_mmx",
    "draw_16to16_nokey_alphagbinvert_mmx",
    "tile_16to16_nokey_gbinvert_mmx",
    "tile_16to16_nokey_alphagbinvert_mmx",
};

TEST(MmxTables, ListedSlotsHoldTheirMmxMemberAndEveryOtherSlotThePlainOne)
{
    std::map<std::pair<int, int>, std::string> expect; // (table, index) -> member
    std::set<std::string> draws, tiles;
    for (const Listed &l : listed())
        for (int r : l.rows)
            for (int c : l.cols) {
                const std::string n = mmx_name(l.table, r, c);
                expect[{l.table, r * kvz_mmx_tables[l.table].cols + c}] = n;
                (l.table >= T8 ? tiles : draws).insert(n);
            }
    EXPECT_EQ(draws.size(), 92u);
    EXPECT_EQ(tiles.size(), 44u);

    std::set<std::string> seen;
    for (int t = 0; t < 8; ++t) {
        const KVZMmxTableInfo &ti = kvz_mmx_tables[t];
        const KVZBlitTableInfo &pi = kvz_blit_tables[ti.plain];
        ASSERT_EQ(ti.rows, pi.rows) << ti.name;
        ASSERT_EQ(ti.cols, pi.cols) << ti.name;
        for (int i = 0; i < ti.rows * ti.cols; ++i) {
            const auto e = expect.find({t, i});
            const KVZLoopFn cell = ti.cells[i];
            const char *got = kvz_mmx_member_name(cell);
            if (e != expect.end() && kBuilt.count(e->second)) {
                ASSERT_NE(got, nullptr) << ti.name << " slot " << i << " wants " << e->second;
                EXPECT_EQ(std::string(got), e->second) << ti.name << " slot " << i;
                seen.insert(got);
            } else {
                EXPECT_EQ(cell, pi.cells[i]) << ti.name << " slot " << i << " holds "
                                             << (got ? got : "another loop") << ", not the plain member";
            }
        }
    }
    EXPECT_EQ(seen, kBuilt);
}

// The slots of the members built so far, as they are used.
TEST(MmxTables, BuiltMembersSitInTheirSlots)
{
    struct Case {
        const KVZLoopFn *table;
        int index;
        KVZLoopFn member;
    } const cases[] = {
        {MMX_drawloop8.data(), 0, draw_8to8_normal_mmx},
        {MMX_drawloop8.data(), 5 * 3 + 1, draw_8to8_ghost_mmx},
        {MMX_drawloop8.data(), 12 * 3 + 2, draw_8to8_nokey_mmx},
        {MMX_drawloop8.data(), 1 * 3 + 2, SOFT_drawloop8[1 * 3 + 2]},
        {MMX_drawloop16.data(), 0, draw_16to16_normal_mmx},
        {MMX_drawloop16.data(), 1, SOFT_drawloop16[1]},  // every 16-bit ghost blit: the plain ghost loop
        {MMX_drawloop16.data(), 2, SOFT_drawloop16[2]},
        {MMX_drawloop_alpha16.data(), 1, draw_16to16_normal_alphablend_mmx},
        {MMX_drawloop_alpha16.data(), 7 * 3 + 2, draw_16to16_nokey_alphablend_mmx},
        {MMX_drawloop_alpha16.data(), 7 * 3 + 0, SOFT_drawloop_alpha16[7 * 3 + 0]},
        {MMX_tileloop8.data(), 0 * 2 + 1, tile_8to8_nokey_mmx},
        {MMX_tileloop8.data(), 3 * 2 + 0, tile_8to8_normal_mmx},
        {MMX_tileloop8.data(), 4 * 2 + 0, SOFT_tileloop8[4 * 2 + 0]},
        {MMX_tileloop_alpha16.data(), 12 * 2 + 1, tile_16to16_nokey_alphablend_mmx},
        {MMX_drawloop32.data(), 0, SOFT_drawloop32[0]},
        // grey-scale and channel scales: the ghost column holds the normal member;
        // colour-keyed alpha tiles and blits without global alpha stay plain
        {MMX_drawloop_alpha16.data(), 34 * 3 + 1, draw_16to16_normal_alphagrayscale_mmx},
        {MMX_drawloop_alpha16.data(), 40 * 3 + 2, draw_16to16_nokey_alphagbscale_mmx},
        {MMX_tileloop_alpha16.data(), 37 * 2 + 1, tile_16to16_nokey_alphabscale_mmx},
        {MMX_tileloop_alpha16.data(), 34 * 2 + 0, SOFT_tileloop_alpha16[34 * 2 + 0]},
        {MMX_drawloop16.data(), 35 * 3 + 0, SOFT_drawloop16[35 * 3 + 0]},
    };
    for (const Case &c : cases) EXPECT_EQ(c.table[c.index], c.member) << c.index;
}

} // namespace
