// The eight MMX tables: the slots listed for MMX members hold the MMX
// version of the plain member of that slot (its name with _mmx); every
// other slot holds the plain table's member.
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
            if (e != expect.end()) {
                ASSERT_NE(got, nullptr) << ti.name << " slot " << i << " wants " << e->second;
                EXPECT_EQ(std::string(got), e->second) << ti.name << " slot " << i;
                seen.insert(got);
            } else {
                EXPECT_EQ(cell, pi.cells[i]) << ti.name << " slot " << i << " holds "
                                             << (got ? got : "another loop") << ", not the plain member";
            }
        }
    }
    std::set<std::string> named = draws;
    named.insert(tiles.begin(), tiles.end());
    EXPECT_EQ(seen, named);
}

// A few slots of the members, as the entry points use them.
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
