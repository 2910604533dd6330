// Every member's picture, cell by cell, against a committed checksum: each
// cell an entry point reads is driven through that entry point over seeded
// random sources and destinations in a few sizes, mirrors, global alphas,
// scales and angles, and the destinations it leaves are folded into one
// CRC32 per cell.  A member that draws anything else (a plain copy, a
// wrong channel, a lost key) changes its cell's checksum; only the pixels
// go into it, so a faster loop with the same results keeps it.  The test
// also checks that its surfaces tell every member from the plain copy of
// its depth, so that none could be replaced by it unnoticed.
//
// The committed checksums are golden/cell_checksums.inc, made from what
// the members draw (the other tests check that against the pixel rules).
// Regenerate them only on purpose, with the reason in the commit:
//   KVZ_BLIT_GOLDEN_DIR=graphics2D/blit/tests/golden
//       build/graphics2D/blit/tests/gfx_blit_tests --gtest_filter='CompleteBlitter.*'
// writes the file anew (and still compares with the one built in).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "blit_internal.h"
#include "blit_test.h"

using namespace blittest;

namespace {

struct CellChecksum {
    const char *table;
    int index;
    uint32_t crc;
};

const CellChecksum kCommitted[] = {
#include "golden/cell_checksums.inc"
};

// The record of a cell an entry point reads: the blend mode of its row,
// the flags of its column and the alpha class of its table.
struct CellBlit {
    int fxmode, flags;
    bool global_alpha, alphachannel;
};

// How the entry points reach cell `index` of table `ti` (select_loop and
// KVZGI2D_BlitTile): false for a cell none of them reads (the empty row;
// in 16 and 32 bits every ghost blit takes cell 1 of the plain or
// alpha-channel table, so the other ghost cells are never read).
bool cell_blit(const KVZBlitTableInfo &ti, int index, CellBlit *c)
{
    const int row = index / ti.cols, col = index % ti.cols;
    if (kvzblit::kBlendModes[row].family == kvzblit::Family::None) return false;
    const bool tile = ti.op == 3;
    if (!tile && ti.depth != 8 && col == 1 && (index != 1 || ti.cls == 1 || ti.cls == 3)) return false;
    c->fxmode = kvzblit::fx_value(row);
    c->flags = tile ? (col ? 8 : 0) : col << 2;
    c->global_alpha = ti.cls == 1 || ti.cls == 3;
    c->alphachannel = ti.cls >= 2;
    return true;
}

// CRC-32 (the zlib polynomial, reflected) of n bytes, continuing `crc`.
uint32_t crc32(uint32_t crc, const void *data, size_t n)
{
    static uint32_t table[256];
    if (!table[1])
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
    const uint8_t *p = (const uint8_t *)data;
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// A source or destination pixel: keys (0), and in 32 bits opaque and
// transparent alphas, mixed in, so that the rules for empty pixels on
// either side show.
uint32_t random_pixel(int bpp, Rng &r)
{
    const uint32_t v = r.next();
    if (bpp == 32) return mixed_word32(v);
    if (v % 4 == 0) return 0;
    return bpp == 16 ? v >> 8 & 0xFFFF : v >> 8 & 0xFF;
}

// Where and how a cell is drawn: a source of w x h at (x, y) on the 16 x 12
// destination (some cut by its edges), with the scale and angle of the
// transformed entry points.
struct Shape {
    int w, h, x, y;
    int size, size_x, size_y, angle;
};
const Shape kShapes[] = {
    {1, 1, 3, 2, 100, 100, 100, 30000},
    {7, 3, 5, 6, 100, 150, 70, 135000},
    {13, 9, 2, 9, 250, 100, 100, -60000},
    {17, 5, 9, 3, 60, 100, 100, 270000},
};
const std::vector<int> kGlobalAlphas = {1, 100, 254}, kOpaque = {255};

// The folded checksum of the pictures cell `index` of table `t` draws;
// every blit must answer 1 and run the cell's own loop.  `as_copy` draws
// the same surfaces in the same shapes and mirrors with the plain copy of
// the depth instead (blend mode 0, opaque, no alpha channel, keyed).
uint32_t cell_checksum(int t, int index, const CellBlit &c, uint8_t ghost[65536], bool as_copy = false)
{
    const KVZBlitTableInfo &ti = kvz_blit_tables[t];
    const int bpp = ti.depth;
    set_mode(bpp);
    table_ghost8 = ghost;
    Rng r((uint32_t)(t * 4096 + index));
    uint32_t crc = 0;
    for (int i = 0; i < 65536; ++i) ghost[i] = (uint8_t)(r.next() >> 8);
    const bool tile = ti.op == 3;
    for (const Shape &sh : kShapes)
        for (int mirror = 0; mirror < (tile ? 1 : 4); ++mirror)
            for (int alpha : c.global_alpha ? kGlobalAlphas : kOpaque)
                for (int dst_alpha = 0; dst_alpha < (bpp == 32 ? 2 : 1); ++dst_alpha) {
                    Surface src(sh.w, sh.h, bpp, c.alphachannel && !as_copy), dst(16, 12, bpp, dst_alpha);
                    for (int y = 0; y < sh.h; ++y)
                        for (int x = 0; x < sh.w; ++x) src.set(x, y, random_pixel(bpp, r));
                    for (int y = 0; y < 12; ++y)
                        for (int x = 0; x < 16; ++x) dst.set(x, y, random_pixel(bpp, r));
                    __KVZBlit2D__ b = record(src, dst, sh.x, sh.y);
                    b.fxmode = as_copy ? 0 : c.fxmode;
                    b.flags = as_copy ? mirror : c.flags | mirror;
                    b.alpha = as_copy ? 255 : alpha;
                    b.fxcolor = (int32_t)r.next();
                    b.fxintensity = (int32_t)(r.next() % 256);
                    b.size = sh.size;
                    b.size_x = sh.size_x;
                    b.size_y = sh.size_y;
                    b.angle = sh.angle;
                    int got = 0;
                    KVZLoopFn ran = nullptr;
                    switch (ti.op) {
                    case 0: got = KVZGI2D_Blit(&b), ran = kvzblit::draw; break;
                    case 1: got = KVZGI2D_BlitScale(&b), ran = kvzblit::scale; break;
                    case 2: got = KVZGI2D_BlitRotScale(&b), ran = kvzblit::rotscale; break;
                    default: got = KVZGI2D_BlitTile(&b), ran = kvzblit::tile; break;
                    }
                    EXPECT_EQ(got, 1) << "shape " << sh.w << "x" << sh.h << " mirror " << mirror << " alpha "
                                      << alpha << " dst alpha " << dst_alpha;
                    if (!as_copy) {
                        EXPECT_EQ(ran, ti.cells[index]) << "the blit ran " << member_of(ran);
                    }
                    crc = crc32(crc, dst.s.data, (size_t)dst.s.size);
                }
    table_ghost8 = nullptr;
    return crc;
}

// The plain copy of the operation and depth of a table: cell 0 of its
// plain table.
KVZLoopFn plain_copy(const KVZBlitTableInfo &ti)
{
    for (int t = 0; t < 28; ++t)
        if (kvz_blit_tables[t].op == ti.op && kvz_blit_tables[t].depth == ti.depth && kvz_blit_tables[t].cls == 0)
            return kvz_blit_tables[t].cells[0];
    return nullptr;
}

}  // namespace

TEST(CompleteBlitter, EveryMemberDrawsItsCommittedPictures)
{
    std::map<std::pair<std::string, int>, uint32_t> committed;
    for (const CellChecksum &c : kCommitted) committed[{c.table, c.index}] = c.crc;

    static uint8_t ghost[65536];
    std::set<std::string> members;
    std::ostringstream table;
    int cells = 0, wrong = 0;
    char name[96];
    for (int t = 0; t < 28; ++t) {
        const KVZBlitTableInfo &ti = kvz_blit_tables[t];
        for (int i = 0; i < ti.rows * ti.cols; ++i) {
            CellBlit c;
            if (!cell_blit(ti, i, &c)) continue;
            kvz_blit_cell_member(t, i, name, sizeof name);
            SCOPED_TRACE(std::string(ti.name) + " cell " + std::to_string(i) + " (" + name + ")");
            const uint32_t crc = cell_checksum(t, i, c, ghost);
            ++cells;
            // The surfaces tell every member from the plain copy: the
            // checksum fails whichever member is made a plain copy.
            if (ti.cells[i] != plain_copy(ti)) {
                EXPECT_NE(crc, cell_checksum(t, i, c, ghost, true)) << "draws what the plain copy draws here";
            }
            members.insert(name);
            char line[160];
            snprintf(line, sizeof line, "{\"%s\", %d, 0x%08Xu},  // %s\n", ti.name, i, (unsigned)crc, name);
            table << line;
            const auto it = committed.find({ti.name, i});
            if (it == committed.end()) {
                ADD_FAILURE() << "no committed checksum";
            } else if (it->second != crc && ++wrong <= 40) {
                ADD_FAILURE() << std::hex << "draws other pictures: checksum " << crc << ", committed "
                              << it->second;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "cells whose pictures changed";
    EXPECT_EQ((size_t)cells, committed.size()) << "cells read by the entry points";
    EXPECT_EQ((int)members.size(), kvz_blit_member_count()) << "members reached through the entry points";
    EXPECT_EQ(members.size(), 1452u);
    write_golden("cell_checksums.inc",
                 "// The CRC32 of the pictures each cell an entry point reads draws (complete_test.cpp):\n"
                 "// {table, cell, checksum}, // member.  Written by the test; see there before changing.\n" +
                     table.str());
}

// An 8-bit destination has the modes of the 8-bit tables only: every entry
// point refuses the others and leaves the destination alone.
TEST(CompleteBlitter, EightBitDestinationsRefuseTheModesAbove12)
{
    set_mode(8);
    for (const kvzblit::BlendMode &m : kvzblit::kBlendModes) {
        if (m.d8) continue;
        const int mode = m.value;
        for (int op = 0; op < 4; ++op) {
            Surface src(4, 4, 8), dst(8, 8, 8);
            src.fill(0x7B);
            __KVZBlit2D__ b = record(src, dst, 4, 4);
            b.fxmode = mode;
            b.size = 150;
            b.angle = 30000;
            EXPECT_EQ(blit_with(op, &b), 0) << op_name(op) << " mode " << mode;
            EXPECT_EQ(dst.pixels(), std::vector<uint32_t>(64, 0)) << op_name(op) << " mode " << mode;
        }
    }
}
