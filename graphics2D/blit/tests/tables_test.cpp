// Blend tables and dispatch tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "blit_cell_forms.h"
#include "blit_test.h"
#include "kvz_cpu.h"
#include "kvz_isa.h"

using namespace blittest;

// Checks two groups of global lookup tables: blend tables filled by the 16-bit and 32-bit
// builders, and dispatch tables that lead from a row and column to a loop. The blend tests run the
// builders, or do_tables, and then compare stored entries with worked values or with formulas
// evaluated through floating point. The dispatch tests walk flat cell indexes, row * cols + col,
// and compare member names with a committed list and loop pointers with the set the processor
// probe chose. The tables and mode.bpp are shared state that outlives a single test, so the blend
// tests build before they read.
TEST(BlendTables, HoldTheirEdgeEntries)
{
    build_blend_tables16();
    build_blend_tables32();
    for (int c = 0; c < 256; ++c) {
        // Row 255 leaves a channel unchanged and row 0 clears it, so full and zero alpha must be
        // exact for every channel value.
        EXPECT_EQ(FX_alpha32_table[255 * 256 + c], c);
        EXPECT_EQ(FX_alpha32_table[0 * 256 + c], 0);
    }
    EXPECT_EQ(FX_alpha32_table[128 * 256 + 255], 128);
    EXPECT_EQ(FX_screenblend32_table[0], 0);
    // The product of the complements is truncated before the subtraction: 127 * 127 / 255 gives
    // 63, and 255 - 63 = 192.
    EXPECT_EQ(FX_screenblend32_table[128 * 256 + 128], 192);
    // Black screened with black is 1 here, not 0, because the divisor is 32: 31 * 31 / 32
    // truncates to 30, and 31 - 30 = 1. Green does the same with 63 * 63 / 64 = 62.
    EXPECT_EQ(FX_screenblendRB16_table[0], 1);
    EXPECT_EQ(FX_screenblendG16_table[0], 1);
    // The row is the value and the column the alpha it is divided by: 255 * 100 / 200 truncates to
    // 127. With the two swapped the quotient is 510, which is out of range and stored as 0, not
    // clamped to 255.
    EXPECT_EQ(FX_compositing32_table[100 * 256 + 200], 127);
    EXPECT_EQ(FX_compositing32_table[200 * 256 + 100], 0);
    for (int x = 0; x < 256; ++x) EXPECT_EQ(FX_compositing32_table[x * 256 + 0], 0);
    EXPECT_EQ(FX_compositing32_table[255 * 256 + 255], 255);
    // Columns stand for differences from -255 to 255, stored with 255 added, so column 255 is a
    // difference of zero and column 510 the largest.
    EXPECT_EQ(FX_tint32_table[255 * 512 + 0], -255);
    EXPECT_EQ(FX_tint32_table[255 * 512 + 255], 0);
    EXPECT_EQ(FX_tint32_table[255 * 512 + 510], 255);
    // Rounding is toward zero: 1 * -1 / 255 must give 0, where an arithmetic shift or a floor
    // would give -1.
    EXPECT_EQ(FX_tint32_table[1 * 512 + 254], 0);
    // Column 511 lies past the largest difference and only pads the row to 512 entries; it holds
    // 0.
    EXPECT_EQ(FX_tint32_table[7 * 512 + 511], 0);
    EXPECT_EQ(FX_scaleRB16_table[0xFFFF], 31);
    // White reaches 62 and not 63, since its fields widen to 248, 252 and 248: the weighted parts
    // are 73 + 148 + 28 = 249, and 249 / 4 = 62.
    EXPECT_EQ(FX_scaleG16_table[0xFFFF], 62);
    // Index 511 is padding, one past the largest real index of 510, and does not follow the i -
    // 255 rule of the entries before it.
    EXPECT_EQ(FX_subtractiveblend32_table[511], 0);
    EXPECT_EQ(FX_subtractiveblend32_table[510], 255);
    EXPECT_EQ(FX_subtractiveblend32_table[255], 0);
    EXPECT_EQ(FX_additiveblend32_table[300], 255);
    EXPECT_EQ(FX_additiveblendRB16_table[40], 31);
    EXPECT_EQ(FX_additiveblendG16_table[40], 40);
    EXPECT_EQ(FX_subtractiveblendRB16_table[40], 9);
    // Unlike the 32-bit table, the last entry here follows the plain rule, 127 - 63 = 64, although
    // 64 does not fit a six-bit field.
    EXPECT_EQ(FX_subtractiveblendG16_table[127], 64);
    EXPECT_EQ(FX_multiplyblendRB16_table[31 * 32 + 31], 31);
    EXPECT_EQ(FX_multiplyblendG16_table[32 * 64 + 32], 16);
    // The three weights 76, 150 and 29 add up to 255, so white keeps its full brightness.
    EXPECT_EQ(FX_scaleR32_table[255] + FX_scaleG32_table[255] + FX_scaleB32_table[255], 255);
    // Signed delta rows: T[d] = a * d / 255 toward zero, centred at 63.
    EXPECT_EQ(FX_alpha16_table[128 * 128 + 63 + 31], 15);
    // 128 * -31 / 255 is about -15.56 and truncates to -15, the mirror of the positive entry;
    // flooring would give -16.
    EXPECT_EQ(FX_alpha16_table[128 * 128 + 63 - 31], -15);
    EXPECT_EQ(FX_alpha16_table[255 * 128 + 0], -63);
    EXPECT_EQ(FX_alpha16_table[255 * 128 + 127], 0);
    EXPECT_EQ(FX_tint16_table[255 * 128 + 126], 63);
    // This table has no centre offset: its column is the field value itself, so 128 * 63 / 255
    // truncates to 31.
    EXPECT_EQ(FX_alpha16_tableN[128 * 64 + 63], 31);
}

namespace {

// n / d rounded toward zero, by way of floating point (exact for these
// small operands), so that the check does not repeat the integer code.
int tdiv(int n, int d) { return (int)std::trunc((double)n / (double)d); }

// The accessors return int so that tables of different element types can share one comparison
// loop, signed entries included.
struct TableFormula {
    const char *name;
    int entries;
    std::function<int(int)> at;       // entry i as stored
    std::function<int(int)> formula;  // entry i as defined
};

}  // namespace

// Every entry of every blend table against the formula that defines it.
TEST(BlendTables, EveryEntryFollowsItsFormula)
{
    // With these two tables zeroed, their right values can only come from the builds that follow,
    // not from an earlier test.
    memset(FX_alpha16_table, 0, sizeof FX_alpha16_table);
    memset(FX_alpha32_table, 0, sizeof FX_alpha32_table);
    build_blend_tables16();
    build_blend_tables32();
    auto sat = [](int i, int top) { return std::min(i, top); };
    auto grey565 = [](int p) {
        // Fields are widened by shifting alone, without copying high bits into the low ones, so a
        // full red or blue becomes 248 and a full green 252. Each weighted part is then truncated
        // on its own before the sum; truncating once at the end could give a larger grey.
        const int r8 = (p >> 11 & 31) << 3, g8 = (p >> 5 & 63) << 2, b8 = (p & 31) << 3;
        return tdiv(76 * r8, 255) + tdiv(150 * g8, 255) + tdiv(29 * b8, 255);
    };
    // Signed delta rows: [a][j] = a (j - centre) / 255, the last entry 0.
    auto delta_row = [](int i, int width, int centre) {
        const int a = i / width, j = i % width;
        // The last column is tested first because the formula would give it a nonzero value: with
        // width 128 and centre 63, column 127 would be a difference of 64, beyond the six-bit
        // range of -63 to 63.
        return j == width - 1 ? 0 : tdiv(a * (j - centre), 255);
    };
    // Some of these lambdas hold sat, grey565 and delta_row by reference, so the array must not
    // outlive this function.
    const TableFormula tables[] = {
        {"FX_alpha32_table", 65536, [](int i) { return FX_alpha32_table[i]; },
         [](int i) { return tdiv((i >> 8) * (i & 255), 255); }},
        {"FX_multiplyblend32_table", 65536, [](int i) { return FX_multiplyblend32_table[i]; },
         [](int i) { return tdiv((i >> 8) * (i & 255), 255); }},
        {"FX_screenblend32_table", 65536, [](int i) { return FX_screenblend32_table[i]; },
         [](int i) { return 255 - tdiv((255 - (i >> 8)) * (255 - (i & 255)), 255); }},
        {"FX_compositing32_table", 65536, [](int i) { return FX_compositing32_table[i]; },
         [](int i) {
             const int x = i >> 8, a = i & 255;
             // Alpha zero is answered before the division by it. Further down, the quotient passes
             // 255 exactly when x is greater than a: for x = 255 and a = 254 it is 256, so the
             // entry is 0.
             if (a == 0) return 0;
             const int q = tdiv(255 * x, a);
             return q <= 255 ? q : 0;
         }},
        {"FX_additiveblend32_table", 512, [](int i) { return FX_additiveblend32_table[i]; },
         [&](int i) { return sat(i, 255); }},
        {"FX_subtractiveblend32_table", 512, [](int i) { return FX_subtractiveblend32_table[i]; },
         [](int i) { return i <= 255 || i == 511 ? 0 : i - 255; }},
        {"FX_scaleR32_table", 256, [](int i) { return FX_scaleR32_table[i]; }, [](int i) { return tdiv(76 * i, 255); }},
        {"FX_scaleG32_table", 256, [](int i) { return FX_scaleG32_table[i]; }, [](int i) { return tdiv(150 * i, 255); }},
        {"FX_scaleB32_table", 256, [](int i) { return FX_scaleB32_table[i]; }, [](int i) { return tdiv(29 * i, 255); }},
        {"FX_tint32_table", 256 * 512, [](int i) { return FX_tint32_table[i]; },
         [&](int i) { return delta_row(i, 512, 255); }},
        {"FX_alpha16_table", 256 * 128, [](int i) { return FX_alpha16_table[i]; },
         [&](int i) { return delta_row(i, 128, 63); }},
        {"FX_tint16_table", 256 * 128, [](int i) { return FX_tint16_table[i]; },
         [&](int i) { return delta_row(i, 128, 63); }},
        {"FX_alpha16_tableN", 256 * 64, [](int i) { return FX_alpha16_tableN[i]; },
         [](int i) { return tdiv((i / 64) * (i % 64), 255); }},
        {"FX_additiveblendRB16_table", 64, [](int i) { return FX_additiveblendRB16_table[i]; },
         [&](int i) { return sat(i, 31); }},
        {"FX_additiveblendG16_table", 128, [](int i) { return FX_additiveblendG16_table[i]; },
         [&](int i) { return sat(i, 63); }},
        {"FX_alphaadditiveblend16_table", 512, [](int i) { return FX_alphaadditiveblend16_table[i]; },
         [&](int i) { return sat(i, 255); }},
        {"FX_subtractiveblendRB16_table", 64, [](int i) { return FX_subtractiveblendRB16_table[i]; },
         [](int i) { return std::max(i - 31, 0); }},
        {"FX_subtractiveblendG16_table", 128, [](int i) { return FX_subtractiveblendG16_table[i]; },
         [](int i) { return std::max(i - 63, 0); }},
        {"FX_multiplyblendRB16_table", 32 * 32, [](int i) { return FX_multiplyblendRB16_table[i]; },
         [](int i) { return tdiv((i / 32) * (i % 32), 31); }},
        {"FX_multiplyblendG16_table", 64 * 64, [](int i) { return FX_multiplyblendG16_table[i]; },
         [](int i) { return tdiv((i / 64) * (i % 64), 63); }},
        // Screen at 16 bits divides by 32 and 64, not by 31 and 63.
        {"FX_screenblendRB16_table", 32 * 32, [](int i) { return FX_screenblendRB16_table[i]; },
         [](int i) { return 31 - tdiv((31 - i / 32) * (31 - i % 32), 32); }},
        {"FX_screenblendG16_table", 64 * 64, [](int i) { return FX_screenblendG16_table[i]; },
         [](int i) { return 63 - tdiv((63 - i / 64) * (63 - i % 64), 64); }},
        {"FX_scaleRB16_table", 65536, [](int i) { return FX_scaleRB16_table[i]; },
         [&](int i) { return grey565(i) / 8; }},
        {"FX_scaleG16_table", 65536, [](int i) { return FX_scaleG16_table[i]; },
         [&](int i) { return grey565(i) / 4; }},
    };
    for (const TableFormula &t : tables) {
        int wrong = 0, first = -1;
        // Mismatches are counted and only the first index is kept, so a broken table gives one
        // failure instead of as many as 131072.
        for (int i = 0; i < t.entries; ++i)
            if (t.at(i) != t.formula(i) && wrong++ == 0) first = i;
        // first stays -1 for a table without mismatches, and the conditions in the message keep
        // that value from being used as an index.
        EXPECT_EQ(wrong, 0) << t.name << ": first wrong entry " << first << " holds "
                            << (first >= 0 ? t.at(first) : 0) << ", not " << (first >= 0 ? t.formula(first) : 0);
    }
}

// Runs do_tables through a series of depths and checks that both sets hold right entries at the
// end, whichever depth came last. It leaves mode.bpp at 16.
TEST(BlendTables, DepthChangesRebuildBothSets)
{
    // The counter is global and may already have moved, so only its growth is compared.
    const int before = palette_table_calls;
    memset(FX_alpha16_table, 0, sizeof FX_alpha16_table);
    memset(FX_alpha32_table, 0, sizeof FX_alpha32_table);
    // 16 comes twice, the second time after 32, so the series includes a return to a depth used
    // before.
    for (int bpp : {8, 16, 32, 16}) {
        mode.bpp = bpp;
        do_tables();
    }
    // Four passes must add four calls in total, the pass at 8 bits and the repeated 16 included.
    EXPECT_EQ(palette_table_calls - before, 4);
    // The table was zeroed above and the last depth was 16, so this shows that a 32-bit entry was
    // built and survived the later change.
    EXPECT_EQ(FX_alpha32_table[128 * 256 + 255], 128);
    EXPECT_EQ(FX_alpha16_table[255 * 128 + 0], -63);
    EXPECT_EQ(FX_scaleG16_table[0xFFFF], 62);
}

// ------------------------------------------------------------------
// Dispatch tables, checked cell by cell against the committed list of the
// members they hold, golden/cell_members.inc, made once from the tables.
// Regenerate it only on purpose, with the reason in the commit:
//   KVZ_BLIT_GOLDEN_DIR=graphics2D/blit/tests/golden
//       build/graphics2D/blit/tests/gfx_blit_tests --gtest_filter='DispatchTables.*'
// writes the file anew (and still compares with the one built in).
// ------------------------------------------------------------------

namespace {

// One row of the committed list; index is the flat cell number, row * cols + col, within the named
// table.
struct CellMember {
    const char *table;
    int index;
    const char *member;  // "" for a cell of the empty row
};

const CellMember kCellMembers[] = {
#include "golden/cell_members.inc"
};

}  // namespace

// Matches names in both directions: each cell must be found in the list, and equal sizes then rule
// out list entries without a cell. The checks do not stop at a failure, so the generated list is
// complete even when cells differ.
TEST(DispatchTables, EveryCellHoldsItsCommittedMember)
{
    std::map<std::pair<std::string, int>, std::string> committed;
    for (const CellMember &c : kCellMembers) committed[{c.table, c.index}] = c.member;

    std::map<std::string, KVZLoopFn> by_name;
    std::ostringstream list;
    size_t cells = 0;
    char buf[96];
    for (int t = 0; t < 28; ++t) {
        const KVZBlitTableInfo &ti = kvz_blit_tables[t];
        // The row count depends on depth alone: 13 at 8 bits, 42 otherwise. A new blend row
        // changes these numbers and the committed list together.
        EXPECT_EQ(ti.rows, ti.depth == 8 ? 13 : 42) << ti.name;
        for (int i = 0; i < ti.rows * ti.cols; ++i, ++cells) {
            // The name is copied into a string because buf is reused for the next cell.
            const std::string got = kvz_blit_cell_member(t, i, buf, sizeof buf);
            const KVZLoopFn f = ti.cells[i];
            SCOPED_TRACE(std::string(ti.name) + " row " + std::to_string(i / ti.cols) + " col " +
                         std::to_string(i % ti.cols));
            // The line is added before any comparison, so a new or changed cell still reaches the
            // regenerated list.
            list << "{\"" << ti.name << "\", " << i << ", \"" << got << "\"},\n";
            const auto it = committed.find({ti.name, i});
            if (it == committed.end()) ADD_FAILURE() << "not in the committed list";
            else EXPECT_EQ(got, it->second);
            // Only the empty row has no loop; a name is one loop wherever
            // it sits.
            if (got.empty()) {
                EXPECT_EQ(f, nullptr);
                // Empty cells are left out of by_name, so the empty name does not count as a
                // member below.
                continue;
            }
            EXPECT_NE(f, nullptr) << got;
            // emplace keeps the loop first seen under a name and returns it for later cells, so
            // one name with two loops fails here. Two names sharing one loop would pass.
            auto named = by_name.emplace(got, f);
            EXPECT_EQ(named.first->second, f) << got << " is one loop wherever it sits";
        }
    }
    EXPECT_EQ(cells, committed.size());
    // The number of distinct names found in the cells must agree with the count the library
    // reports; adding or removing a member means updating both numbers.
    EXPECT_EQ(by_name.size(), 1452u);
    EXPECT_EQ(kvz_blit_member_count(), 1452);
    write_golden("cell_members.inc",
                 "// The member each dispatch-table cell holds (tables_test.cpp): {table, cell, member}.\n"
                 "// Written by the test; see there before changing.\n" +
                     list.str());
}

// Pins a few cells independently of the committed list, so regenerating that list cannot hide a
// change in them. The index is row * 3 + column for draw, scale and rotscale tables, and row * 2 +
// column for the tile table indexed by row.
TEST(DispatchTables, NamedCellsHoldTheirMembers)
{
    // Single cells whose member is known by name, across families.
    EXPECT_EQ(member_of(SOFT_drawloop16[kvzblit::fx::src * 3 + 1]), "draw_16to16_ghost");
    EXPECT_EQ(member_of(SOFT_drawloop_alpha16[kvzblit::fx::srcoutdst * 3 + 2]), "draw_16to16_nokey_alphablend");
    EXPECT_EQ(member_of(SOFT_drawloop16[kvzblit::fx::dstoversrc * 3 + 2]), "draw_16to16_nokey");
    char buf[96];
    EXPECT_STREQ(kvz_blit_cell_member(2, 13 * 3 + 1, buf, sizeof buf), "draw_32to32_normalnokey_additiveblend");
    EXPECT_EQ(member_of(SOFT_drawloop32[kvzblit::fx::additiveblend * 3 + 1]), "draw_32to32_normalnokey_additiveblend");
    EXPECT_EQ(member_of(SOFT_scaleloop_alphaalphachn32[kvzblit::fx::srcindst * 3 + 2]), "scale_32to32_alphablend_alphachn");
    EXPECT_EQ(member_of(SOFT_scaleloop_alphaalphachn32[kvzblit::fx::src * 3 + 0]), "scale_32to32_alphasrc_alphachn");
    EXPECT_EQ(member_of(SOFT_tileloop_alphachn32[24]), "tile_32to32_andblend_alphachn");
    EXPECT_EQ(member_of(SOFT_tileloop16[kvzblit::fx::xorblend * 2 + 1]), "tile_16to16_normalnokey_xorblend");
    // Columns 0 and 2 of this row share one loop, so pointers are compared instead of names.
    EXPECT_EQ(SOFT_drawloop32[kvzblit::fx::orblend * 3 + 0], SOFT_drawloop32[kvzblit::fx::orblend * 3 + 2]);
    EXPECT_EQ(member_of(SOFT_rotscaleloop32[kvzblit::fx::andblend * 3 + 2]), "rotscale_32to32_nokey_andblend");
    EXPECT_EQ(member_of(SOFT_drawloop_alpha32[kvzblit::fx::andblend * 3 + 1]), "draw_32to32_normal_alphaandblend");
    for (int row : {0, 3}) {
        EXPECT_EQ(SOFT_drawloop32[row * 3 + 0], SOFT_drawloop32[0]);
        EXPECT_EQ(SOFT_scaleloop8[row * 3 + 2], SOFT_scaleloop8[2]);
    }
}

namespace kvzblit {
// Declares loop_for for both instruction sets, so the test can ask each set for the same form
// whichever one the probe chose.
KVZ_ISA_BOTH(KVZLoopFn loop_for(Op op, int depth, Form f);)
}

// Every cell of every table holds its member from the one set of kernels
// the processor probe chose (AVX2 where the processor has it, SSE2 where
// it lacks it or the switch KVZ_CPU_DISABLE=avx2 turned it off), and the
// two sets build every member apart from each other.
TEST(DispatchTables, EveryCellComesFromTheSetTheProbeChose)
{
    const bool avx2 = kvzcpu::avx2();
    const char *sw = getenv("KVZ_CPU_DISABLE");
    // strstr finds avx2 anywhere in the variable, so a longer value containing it counts as well.
    // Without the switch, the probe must agree with the compiler's own processor check.
    if (sw && strstr(sw, "avx2")) EXPECT_FALSE(avx2) << "the switch did not turn the AVX2 unit off";
    else EXPECT_EQ(avx2, __builtin_cpu_supports("avx2") != 0);
    int cells = 0;
    for (const KVZBlitTableInfo &t : kvz_blit_tables) {
        const auto op = (kvzblit::Op)t.op;
        for (int i = 0; i < t.rows * t.cols; ++i) {
            const kvzblit::Form f = kvzblit::cell_form(op, (kvzblit::Cls)t.cls, t.cols, i / t.cols, i % t.cols);
            // Both loops are looked up and compared but not called.
            const KVZLoopFn a = kvzblit::avx2::loop_for(op, t.depth, f), s = kvzblit::sse2::loop_for(op, t.depth, f);
            ASSERT_EQ(t.cells[i], avx2 ? a : s) << t.name << " cell " << i;
            // Empty cells are skipped only after the assertion, so the chosen set must also give
            // null for them. The comparison between the sets applies to cells that hold a loop.
            if (!t.cells[i]) continue;
            EXPECT_NE(a, s) << t.name << " cell " << i << ": one loop in both sets";
            ++cells;
        }
    }
    // Without this lower bound, tables full of null cells could pass the loop above without
    // comparing a single pair of loops.
    EXPECT_GT(cells, 1400);
}

// The tables hold the loops of the set the processor probe chooses, so
// they are filled when the probe is first asked, at the first blit: as the
// program (or the module) loads nothing asks it (kvz_cpu.h), and nothing
// fills them.
TEST(DispatchTables, TheFirstBlitFillsThemAndNothingAsTheProgramLoads)
{
    // These checks read values recorded in at_start, because the live state may already have been
    // changed by blits in other tests.
    EXPECT_EQ(at_start.probe_word, 0u) << "something asked the processor probe as the program loaded";
    EXPECT_FALSE(at_start.tables_filled) << "the tables were filled as the program loaded";
    EXPECT_TRUE(at_start.filled_by_first_blit);
}
