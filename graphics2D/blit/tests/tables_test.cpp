// Blend tables and dispatch tables.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "blit_test.h"

using namespace blittest;

TEST(BlendTables, HoldTheListedValues)
{
    build_blend_tables16();
    build_blend_tables32();
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(FX_alpha32_table[255 * 256 + c], c);
        EXPECT_EQ(FX_alpha32_table[0 * 256 + c], 0);
    }
    EXPECT_EQ(FX_alpha32_table[128 * 256 + 255], 128);
    EXPECT_EQ(FX_screenblend32_table[0], 0);
    EXPECT_EQ(FX_screenblend32_table[128 * 256 + 128], 192);
    EXPECT_EQ(FX_screenblendRB16_table[0], 1);
    EXPECT_EQ(FX_screenblendG16_table[0], 1);
    EXPECT_EQ(FX_compositing32_table[100 * 256 + 200], 127);
    EXPECT_EQ(FX_compositing32_table[200 * 256 + 100], 0);
    for (int x = 0; x < 256; ++x) EXPECT_EQ(FX_compositing32_table[x * 256 + 0], 0);
    EXPECT_EQ(FX_compositing32_table[255 * 256 + 255], 255);
    EXPECT_EQ(FX_tint32_table[255 * 512 + 0], -255);
    EXPECT_EQ(FX_tint32_table[255 * 512 + 255], 0);
    EXPECT_EQ(FX_tint32_table[255 * 512 + 510], 255);
    EXPECT_EQ(FX_tint32_table[1 * 512 + 254], 0);
    EXPECT_EQ(FX_tint32_table[7 * 512 + 511], 0);
    EXPECT_EQ(FX_scaleRB16_table[0xFFFF], 31);
    EXPECT_EQ(FX_scaleG16_table[0xFFFF], 62);
    EXPECT_EQ(FX_subtractiveblend32_table[511], 0);
    EXPECT_EQ(FX_subtractiveblend32_table[510], 255);
    EXPECT_EQ(FX_subtractiveblend32_table[255], 0);
    EXPECT_EQ(FX_additiveblend32_table[300], 255);
    EXPECT_EQ(FX_additiveblendRB16_table[40], 31);
    EXPECT_EQ(FX_additiveblendG16_table[40], 40);
    EXPECT_EQ(FX_subtractiveblendRB16_table[40], 9);
    EXPECT_EQ(FX_subtractiveblendG16_table[127], 64);
    EXPECT_EQ(FX_multiplyblendRB16_table[31 * 32 + 31], 31);
    EXPECT_EQ(FX_multiplyblendG16_table[32 * 64 + 32], 16);
    EXPECT_EQ(FX_scaleR32_table[255] + FX_scaleG32_table[255] + FX_scaleB32_table[255], 255);
    // Signed delta rows: T[d] = a * d / 255 toward zero, centred at 63.
    EXPECT_EQ(FX_alpha16_table[128 * 128 + 63 + 31], 15);
    EXPECT_EQ(FX_alpha16_table[128 * 128 + 63 - 31], -15);
    EXPECT_EQ(FX_alpha16_table[255 * 128 + 0], -63);
    EXPECT_EQ(FX_alpha16_table[255 * 128 + 127], 0);
    EXPECT_EQ(FX_tint16_table[255 * 128 + 126], 63);
    EXPECT_EQ(FX_alpha16_tableN[128 * 64 + 63], 31);
}

TEST(BlendTables, DepthChangesRebuildBothSets)
{
    const int before = palette_table_calls;
    memset(FX_alpha16_table, 0, sizeof FX_alpha16_table);
    memset(FX_alpha32_table, 0, sizeof FX_alpha32_table);
    for (int bpp : {8, 16, 32, 16}) {
        mode.bpp = bpp;
        do_tables();
    }
    EXPECT_EQ(palette_table_calls - before, 4);
    EXPECT_EQ(FX_alpha32_table[128 * 256 + 255], 128);
    EXPECT_EQ(FX_alpha16_table[255 * 128 + 0], -63);
    EXPECT_EQ(FX_scaleG16_table[0xFFFF], 62);
}

// ------------------------------------------------------------------
// Dispatch tables, checked cell by cell against the selection rules.
// ------------------------------------------------------------------

static const char *const kModes[42] = {
    "solid", "src", "dst", "srcoverdst", "dstoversrc", "srcindst", "dstinsrc", "srcoutdst",
    "dstoutsrc", "srcatopdst", "dstatopsrc", "srccleardst", "srcxordst", "additiveblend",
    "subtractiveblend", "multiplyblend", "averageblend", "screenblend", "rblend", "gblend",
    "bblend", "rgblend", "rbblend", "gbblend", "andblend", "orblend", "xorblend", "invert",
    "rinvert", "ginvert", "binvert", "rginvert", "rbinvert", "gbinvert", "grayscale", "rscale",
    "gscale", "bscale", "rgscale", "rbscale", "gbscale", "tint"};

// The form a cell must hold; `col` is normal (0), ghost (1) or no key (2);
// an empty string is the empty row, "*" a cell that is never read.
static std::string expected_form(const KVZBlitTableInfo &t, int row, int col)
{
    const std::string m = kModes[row];
    const bool tile = t.op == 3;
    const bool pd = row >= 4 && row <= 12;
    const bool base = row == 0 || row == 3;
    const bool one = m == "orblend" || m == "xorblend" || (m == "additiveblend" && (t.op == 0 || tile));
    if (row == 2) return "";
    switch (t.cls) {
    case 0:
        if (base) return col == 0 ? "normal" : col == 1 ? "ghost" : "nokey";
        if (row == 1) return col == 1 ? "ghost" : tile && col == 2 ? "nokey" : "normalnokey_src";
        if (pd) return col == 0 ? "normal_" + m : col == 1 ? "ghost" : "nokey";
        if (one) return "normalnokey_" + m;
        return col == 2 ? "nokey_" + m : "normal_" + m;
    case 1:
        if (base) return col == 2 ? "nokey_alphablend" : "normal_alphablend";
        if (col == 1 && row <= 12) return "*";
        if (row == 1) return "normalnokey_alphasrc";
        if (pd) return col == 2 ? "nokey_alphablend" : m == "srccleardst" ? "normal_srccleardst" : "normal_alpha" + m;
        if (m == "orblend" || m == "xorblend") return "normal_alpha" + m;
        if (one) return "normalnokey_alpha" + m;
        return col == 2 ? "nokey_alpha" + m : "normal_alpha" + m;
    case 2:
        if (tile) return base ? "alphachn" : m + "_alphachn";
        if (base) return col == 1 ? "ghost_alphachn" : "alphachn";
        if (row == 1) return col == 1 ? "ghost_alphachn" : "src_alphachn";
        if (pd) return col == 0 ? m + "_alphachn" : col == 1 ? "ghost_alphachn" : "alphachn";
        return m + "_alphachn";
    default: {
        const std::string X = t.op == 0 ? "alphaalphachn" : "alphablend_alphachn";
        if (tile) return base ? "alphablend_alphachn" : "alpha" + m + "_alphachn";
        if (base) return X;
        if (row == 1) return col == 1 ? X : "alphasrc_alphachn";
        if (pd) return col == 0 ? "alpha" + m + "_alphachn" : X;
        return "alpha" + m + "_alphachn";
    }
    }
}

TEST(DispatchTables, EveryCellHoldsTheMemberTheRulesName)
{
    static const char *const ops[4] = {"draw", "scale", "rotscale", "tile"};
    std::map<std::string, KVZLoopFn> by_name;
    std::set<std::string> names;
    char buf[96];
    for (int t = 0; t < 28; ++t) {
        const KVZBlitTableInfo &ti = kvz_blit_tables[t];
        EXPECT_EQ(ti.rows, ti.depth == 8 ? 13 : 42) << ti.name;
        const std::string prefix = std::string(ops[ti.op]) + "_" + std::to_string(ti.depth) + "to" +
                                   std::to_string(ti.depth) + "_";
        for (int r = 0; r < ti.rows; ++r)
            for (int c = 0; c < ti.cols; ++c) {
                const int col = ti.cols == 3 ? c : c == 0 ? 0 : 2;
                const std::string form = expected_form(ti, r, col);
                const std::string got = kvz_blit_cell_member(t, r * ti.cols + c, buf, sizeof buf);
                const KVZLoopFn f = ti.cells[r * ti.cols + c];
                SCOPED_TRACE(std::string(ti.name) + " row " + std::to_string(r) + " col " +
                             std::to_string(c));
                if (form.empty()) {
                    EXPECT_EQ(got, "");
                    EXPECT_EQ(f, nullptr);
                    continue;
                }
                names.insert(got);
                if (form != "*") {
                    EXPECT_EQ(got, prefix + form);
                }
                EXPECT_NE(f, nullptr) << got;
                auto it = by_name.find(got);
                if (it == by_name.end()) by_name[got] = f;
                else EXPECT_EQ(it->second, f) << got << " is one loop wherever it sits";
            }
    }
    EXPECT_EQ((int)names.size(), 1452);
    EXPECT_EQ(kvz_blit_member_count(), 1452);
}

TEST(DispatchTables, BaseMembersSitWhereTheirPartsPlaceThem)
{
    // A few cells named by the loop descriptions themselves.
    EXPECT_EQ(member_of(SOFT_drawloop16[1 * 3 + 1]), "draw_16to16_ghost");
    EXPECT_EQ(member_of(SOFT_drawloop_alpha16[7 * 3 + 2]), "draw_16to16_nokey_alphablend");
    EXPECT_EQ(member_of(SOFT_drawloop16[4 * 3 + 2]), "draw_16to16_nokey");
    char buf[96];
    EXPECT_STREQ(kvz_blit_cell_member(2, 13 * 3 + 1, buf, sizeof buf), "draw_32to32_normalnokey_additiveblend");
    EXPECT_EQ(member_of(SOFT_drawloop32[13 * 3 + 1]), "draw_32to32_normalnokey_additiveblend");
    EXPECT_EQ(member_of(SOFT_scaleloop_alphaalphachn32[5 * 3 + 2]), "scale_32to32_alphablend_alphachn");
    EXPECT_EQ(member_of(SOFT_scaleloop_alphaalphachn32[1 * 3 + 0]), "scale_32to32_alphasrc_alphachn");
    EXPECT_EQ(member_of(SOFT_tileloop_alphachn32[24]), "tile_32to32_andblend_alphachn");
    EXPECT_EQ(member_of(SOFT_tileloop16[26 * 2 + 1]), "tile_16to16_normalnokey_xorblend");
    EXPECT_EQ(SOFT_drawloop32[25 * 3 + 0], SOFT_drawloop32[25 * 3 + 2]);
    EXPECT_EQ(member_of(SOFT_rotscaleloop32[24 * 3 + 2]), "rotscale_32to32_nokey_andblend");
    EXPECT_EQ(member_of(SOFT_drawloop_alpha32[24 * 3 + 1]), "draw_32to32_normal_alphaandblend");
    for (int row : {0, 3}) {
        EXPECT_EQ(SOFT_drawloop32[row * 3 + 0], SOFT_drawloop32[0]);
        EXPECT_EQ(SOFT_scaleloop8[row * 3 + 2], SOFT_scaleloop8[2]);
    }
}
