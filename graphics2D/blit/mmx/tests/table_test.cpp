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

// Whether a slot takes an MMX member: the MMX column of the mode list.
bool listed(int t, int row, int col)
{
    return kvzblit::kBlendModes[row].mmx >> (4 * t) >> col & 1;
}

// The name the slot's MMX member bears: the plain member's with _mmx; the
// 8-bit ghost column of the dst row, empty in the plain table, takes the
// ghost member.
std::string mmx_name(int t, int row, int col)
{
    const KVZMmxTableInfo &ti = kvz_mmx_tables[t];
    if (t == D8 && row == kvzblit::fx::dst && col == 1) return "draw_8to8_ghost_mmx";
    char buf[96];
    kvz_blit_cell_member(ti.plain, row * ti.cols + col, buf, sizeof buf);
    return std::string(buf) + "_mmx";
}

TEST(MmxTables, ListedSlotsHoldTheirMmxMemberAndEveryOtherSlotThePlainOne)
{
    std::map<std::pair<int, int>, std::string> expect; // (table, index) -> member
    std::set<std::string> draws, tiles;
    for (int t = 0; t < 8; ++t)
        for (int r = 0; r < kvz_mmx_tables[t].rows; ++r)
            for (int c = 0; c < kvz_mmx_tables[t].cols; ++c) {
                if (!listed(t, r, c)) continue;
                const std::string n = mmx_name(t, r, c);
                expect[{t, r * kvz_mmx_tables[t].cols + c}] = n;
                (t >= T8 ? tiles : draws).insert(n);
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
        {MMX_drawloop8.data(), 1 * 3 + 2, SOFT_drawloop8[kvzblit::fx::src * 3 + 2]},
        {MMX_drawloop16.data(), 0, draw_16to16_normal_mmx},
        {MMX_drawloop16.data(), 1, SOFT_drawloop16[1]},  // every 16-bit ghost blit: the plain ghost loop
        {MMX_drawloop16.data(), 2, SOFT_drawloop16[2]},
        {MMX_drawloop_alpha16.data(), 1, draw_16to16_normal_alphablend_mmx},
        {MMX_drawloop_alpha16.data(), 7 * 3 + 2, draw_16to16_nokey_alphablend_mmx},
        {MMX_drawloop_alpha16.data(), 7 * 3 + 0, SOFT_drawloop_alpha16[kvzblit::fx::srcoutdst * 3 + 0]},
        {MMX_tileloop8.data(), 0 * 2 + 1, tile_8to8_nokey_mmx},
        {MMX_tileloop8.data(), 3 * 2 + 0, tile_8to8_normal_mmx},
        {MMX_tileloop8.data(), 4 * 2 + 0, SOFT_tileloop8[kvzblit::fx::dstoversrc * 2 + 0]},
        {MMX_tileloop_alpha16.data(), 12 * 2 + 1, tile_16to16_nokey_alphablend_mmx},
        {MMX_drawloop32.data(), 0, SOFT_drawloop32[0]},
        // grey-scale and channel scales: the ghost column holds the normal member;
        // colour-keyed alpha tiles and blits without global alpha stay plain
        {MMX_drawloop_alpha16.data(), 34 * 3 + 1, draw_16to16_normal_alphagrayscale_mmx},
        {MMX_drawloop_alpha16.data(), 40 * 3 + 2, draw_16to16_nokey_alphagbscale_mmx},
        {MMX_tileloop_alpha16.data(), 37 * 2 + 1, tile_16to16_nokey_alphabscale_mmx},
        {MMX_tileloop_alpha16.data(), 34 * 2 + 0, SOFT_tileloop_alpha16[kvzblit::fx::grayscale * 2 + 0]},
        {MMX_drawloop16.data(), 35 * 3 + 0, SOFT_drawloop16[kvzblit::fx::rscale * 3 + 0]},
    };
    for (const Case &c : cases) EXPECT_EQ(c.table[c.index], c.member) << c.index;
}

} // namespace
