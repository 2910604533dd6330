// The MMX members of the inverts against the plain loops of their slots
// and against a model of their own arithmetic: without global alpha the
// same pixels (the source with the mode's fields complemented, keyed on
// the source before inversion); with global alpha the inverted pixel
// blended by the MMX step, each field the plain one or one lower.
#include <gtest/gtest.h>

#include "blit.h"
#include "mmx.h"
#include "mmx_members.h"
#include "mmx_test.h"
#ifdef _WIN32
#include "engine_fixture.h"
#endif

using namespace mmxtest;

namespace {

// The source with the bits of M complemented; blended field by field with
// the MMX step below alpha 255.
template <uint16_t M>
uint32_t inverted(uint32_t s, uint32_t d, int alpha)
{
    // The mask keeps the result to one 16-bit pixel, since s arrives in 32 bits. The key plays no
    // part in this model: s = 0 simply yields M, so a keyed loop matches it only where the source
    // is not zero. With M = 0xF800, a source of 0xF800 gives 0, which is still a pixel to be
    // written.
    const uint32_t x = (s ^ M) & 0xFFFFu;
    // At 255 the destination has no say and the inverted source is the answer. The blend could not
    // take over this case: in the worked values below it lifts a field from 0 to only 30 of 31 at
    // alpha 254.
    if (alpha >= 255) return x;
    // Every field is blended, also those M leaves alone, because they still move from the
    // destination's value to the source's. For M = 0xF800, s = 0, d = 0x07FF and alpha 128, red
    // goes from 0 to 15, green from 63 to 31 and blue from 31 to 15, which packs to 0x7BEF.
    return pack565(mix_field(field565(x, 0), field565(d, 0), alpha), mix_field(field565(x, 1), field565(d, 1), alpha),
                   mix_field(field565(x, 2), field565(d, 2), alpha));
}

// The parts of a row must agree. Keyed members take flags 0 and column 0 of their mode's three,
// unkeyed ones flags 8 and column 2. Loops from the opaque table must be the Same as the plain
// one, while those from the alpha table may be one lower per field. The mask is the union of the
// mode's fields: red 0xF800 and blue 0x001F make 0xF81F for rbinvert. The whole-pixel invert has
// no opaque unkeyed row, as that slot keeps the plain loop. Slots are given by address, so no
// table entry is read while this array is initialised.
const Member kDraws[] = {
    {"draw_16to16_normal_invert_mmx", draw_16to16_normal_invert_mmx, &SOFT_drawloop16[kvzblit::fx::invert * 3], 16, 0, Same, nullptr, inverted<0xFFFF>},
    {"draw_16to16_normal_alphainvert_mmx", draw_16to16_normal_alphainvert_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::invert * 3], 16, 0, AlphaLower, nullptr, inverted<0xFFFF>},
    {"draw_16to16_nokey_alphainvert_mmx", draw_16to16_nokey_alphainvert_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::invert * 3 + 2], 16, 8, AlphaLower, nullptr, inverted<0xFFFF>},
    {"draw_16to16_normal_rinvert_mmx", draw_16to16_normal_rinvert_mmx, &SOFT_drawloop16[kvzblit::fx::rinvert * 3], 16, 0, Same, nullptr, inverted<0xF800>},
    {"draw_16to16_nokey_rinvert_mmx", draw_16to16_nokey_rinvert_mmx, &SOFT_drawloop16[kvzblit::fx::rinvert * 3 + 2], 16, 8, Same, nullptr, inverted<0xF800>},
    {"draw_16to16_normal_alpharinvert_mmx", draw_16to16_normal_alpharinvert_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::rinvert * 3], 16, 0, AlphaLower, nullptr, inverted<0xF800>},
    {"draw_16to16_nokey_alpharinvert_mmx", draw_16to16_nokey_alpharinvert_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::rinvert * 3 + 2], 16, 8, AlphaLower, nullptr, inverted<0xF800>},
    {"draw_16to16_normal_ginvert_mmx", draw_16to16_normal_ginvert_mmx, &SOFT_drawloop16[kvzblit::fx::ginvert * 3], 16, 0, Same, nullptr, inverted<0x07E0>},
    {"draw_16to16_nokey_ginvert_mmx", draw_16to16_nokey_ginvert_mmx, &SOFT_drawloop16[kvzblit::fx::ginvert * 3 + 2], 16, 8, Same, nullptr, inverted<0x07E0>},
    {"draw_16to16_normal_alphaginvert_mmx", draw_16to16_normal_alphaginvert_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::ginvert * 3], 16, 0, AlphaLower, nullptr, inverted<0x07E0>},
    {"draw_16to16_nokey_alphaginvert_mmx", draw_16to16_nokey_alphaginvert_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::ginvert * 3 + 2], 16, 8, AlphaLower, nullptr, inverted<0x07E0>},
    {"draw_16to16_normal_binvert_mmx", draw_16to16_normal_binvert_mmx, &SOFT_drawloop16[kvzblit::fx::binvert * 3], 16, 0, Same, nullptr, inverted<0x001F>},
    {"draw_16to16_nokey_binvert_mmx", draw_16to16_nokey_binvert_mmx, &SOFT_drawloop16[kvzblit::fx::binvert * 3 + 2], 16, 8, Same, nullptr, inverted<0x001F>},
    {"draw_16to16_normal_alphabinvert_mmx", draw_16to16_normal_alphabinvert_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::binvert * 3], 16, 0, AlphaLower, nullptr, inverted<0x001F>},
    {"draw_16to16_nokey_alphabinvert_mmx", draw_16to16_nokey_alphabinvert_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::binvert * 3 + 2], 16, 8, AlphaLower, nullptr, inverted<0x001F>},
    {"draw_16to16_normal_rginvert_mmx", draw_16to16_normal_rginvert_mmx, &SOFT_drawloop16[kvzblit::fx::rginvert * 3], 16, 0, Same, nullptr, inverted<0xFFE0>},
    {"draw_16to16_nokey_rginvert_mmx", draw_16to16_nokey_rginvert_mmx, &SOFT_drawloop16[kvzblit::fx::rginvert * 3 + 2], 16, 8, Same, nullptr, inverted<0xFFE0>},
    {"draw_16to16_normal_alpharginvert_mmx", draw_16to16_normal_alpharginvert_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::rginvert * 3], 16, 0, AlphaLower, nullptr, inverted<0xFFE0>},
    {"draw_16to16_nokey_alpharginvert_mmx", draw_16to16_nokey_alpharginvert_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::rginvert * 3 + 2], 16, 8, AlphaLower, nullptr, inverted<0xFFE0>},
    {"draw_16to16_normal_rbinvert_mmx", draw_16to16_normal_rbinvert_mmx, &SOFT_drawloop16[kvzblit::fx::rbinvert * 3], 16, 0, Same, nullptr, inverted<0xF81F>},
    {"draw_16to16_nokey_rbinvert_mmx", draw_16to16_nokey_rbinvert_mmx, &SOFT_drawloop16[kvzblit::fx::rbinvert * 3 + 2], 16, 8, Same, nullptr, inverted<0xF81F>},
    {"draw_16to16_normal_alpharbinvert_mmx", draw_16to16_normal_alpharbinvert_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::rbinvert * 3], 16, 0, AlphaLower, nullptr, inverted<0xF81F>},
    {"draw_16to16_nokey_alpharbinvert_mmx", draw_16to16_nokey_alpharbinvert_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::rbinvert * 3 + 2], 16, 8, AlphaLower, nullptr, inverted<0xF81F>},
    {"draw_16to16_normal_gbinvert_mmx", draw_16to16_normal_gbinvert_mmx, &SOFT_drawloop16[kvzblit::fx::gbinvert * 3], 16, 0, Same, nullptr, inverted<0x07FF>},
    {"draw_16to16_nokey_gbinvert_mmx", draw_16to16_nokey_gbinvert_mmx, &SOFT_drawloop16[kvzblit::fx::gbinvert * 3 + 2], 16, 8, Same, nullptr, inverted<0x07FF>},
    {"draw_16to16_normal_alphagbinvert_mmx", draw_16to16_normal_alphagbinvert_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::gbinvert * 3], 16, 0, AlphaLower, nullptr, inverted<0x07FF>},
    {"draw_16to16_nokey_alphagbinvert_mmx", draw_16to16_nokey_alphagbinvert_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::gbinvert * 3 + 2], 16, 8, AlphaLower, nullptr, inverted<0x07FF>},
};

// Tile tables have two columns per mode, so the unkeyed slot is row * 2 + 1 and every row here
// carries flags 8. Unlike the draws, the whole-pixel invert does have an opaque unkeyed member
// here. Opaque and global-alpha rows alternate, and the relation has to alternate with them.
const Member kTiles[] = {
    {"tile_16to16_nokey_invert_mmx", tile_16to16_nokey_invert_mmx, &SOFT_tileloop16[kvzblit::fx::invert * 2 + 1], 16, 8, Same, nullptr, inverted<0xFFFF>},
    {"tile_16to16_nokey_alphainvert_mmx", tile_16to16_nokey_alphainvert_mmx, &SOFT_tileloop_alpha16[kvzblit::fx::invert * 2 + 1], 16, 8, AlphaLower, nullptr, inverted<0xFFFF>},
    {"tile_16to16_nokey_rinvert_mmx", tile_16to16_nokey_rinvert_mmx, &SOFT_tileloop16[kvzblit::fx::rinvert * 2 + 1], 16, 8, Same, nullptr, inverted<0xF800>},
    {"tile_16to16_nokey_alpharinvert_mmx", tile_16to16_nokey_alpharinvert_mmx, &SOFT_tileloop_alpha16[kvzblit::fx::rinvert * 2 + 1], 16, 8, AlphaLower, nullptr, inverted<0xF800>},
    {"tile_16to16_nokey_ginvert_mmx", tile_16to16_nokey_ginvert_mmx, &SOFT_tileloop16[kvzblit::fx::ginvert * 2 + 1], 16, 8, Same, nullptr, inverted<0x07E0>},
    {"tile_16to16_nokey_alphaginvert_mmx", tile_16to16_nokey_alphaginvert_mmx, &SOFT_tileloop_alpha16[kvzblit::fx::ginvert * 2 + 1], 16, 8, AlphaLower, nullptr, inverted<0x07E0>},
    {"tile_16to16_nokey_binvert_mmx", tile_16to16_nokey_binvert_mmx, &SOFT_tileloop16[kvzblit::fx::binvert * 2 + 1], 16, 8, Same, nullptr, inverted<0x001F>},
    {"tile_16to16_nokey_alphabinvert_mmx", tile_16to16_nokey_alphabinvert_mmx, &SOFT_tileloop_alpha16[kvzblit::fx::binvert * 2 + 1], 16, 8, AlphaLower, nullptr, inverted<0x001F>},
    {"tile_16to16_nokey_rginvert_mmx", tile_16to16_nokey_rginvert_mmx, &SOFT_tileloop16[kvzblit::fx::rginvert * 2 + 1], 16, 8, Same, nullptr, inverted<0xFFE0>},
    {"tile_16to16_nokey_alpharginvert_mmx", tile_16to16_nokey_alpharginvert_mmx, &SOFT_tileloop_alpha16[kvzblit::fx::rginvert * 2 + 1], 16, 8, AlphaLower, nullptr, inverted<0xFFE0>},
    {"tile_16to16_nokey_rbinvert_mmx", tile_16to16_nokey_rbinvert_mmx, &SOFT_tileloop16[kvzblit::fx::rbinvert * 2 + 1], 16, 8, Same, nullptr, inverted<0xF81F>},
    {"tile_16to16_nokey_alpharbinvert_mmx", tile_16to16_nokey_alpharbinvert_mmx, &SOFT_tileloop_alpha16[kvzblit::fx::rbinvert * 2 + 1], 16, 8, AlphaLower, nullptr, inverted<0xF81F>},
    {"tile_16to16_nokey_gbinvert_mmx", tile_16to16_nokey_gbinvert_mmx, &SOFT_tileloop16[kvzblit::fx::gbinvert * 2 + 1], 16, 8, Same, nullptr, inverted<0x07FF>},
    {"tile_16to16_nokey_alphagbinvert_mmx", tile_16to16_nokey_alphagbinvert_mmx, &SOFT_tileloop_alpha16[kvzblit::fx::gbinvert * 2 + 1], 16, 8, AlphaLower, nullptr, inverted<0x07FF>},
};

using MmxInverts = MmxLoops;

// The rows of kDraws supply all that differs between members, so a new draw member is covered by
// adding its row there.
TEST_F(MmxInverts, DrawMembersMatchThePlainLoopsAndTheirModel)
{
    for (const Member &m : kDraws) {
        run_draw<uint16_t>(m);
        // A fatal assertion inside run_draw returns from that helper only. Without this check the
        // loop would carry on with the next member after a failure.
        if (HasFatalFailure()) return;
    }
}

// Tiles go through a helper of their own, run_tile, because they are other loops with another
// table layout; the relations and models are the ones the draws use.
TEST_F(MmxInverts, TileMembersMatchThePlainLoopsAndTheirModel)
{
    for (const Member &m : kTiles) {
        run_tile<uint16_t>(m);
        // As with the draws, a fatal failure in the helper has to be passed on by hand to end the
        // test.
        if (HasFatalFailure()) return;
    }
}

// Worked values, MMX member against the plain loop of its slot, for single
// pixels, a block of four, a block of eight and all three kinds together.
TEST_F(MmxInverts, EdgeValuesAgainstThePlainLoop)
{
    // One source value over one destination value, with a single expected pixel for the whole row,
    // so a block path that disagrees with the single-pixel path shows up as a wrong element.
    struct Case {
        KVZLoopFn mmx, plain;
        bool tile;
        // The flags have to suit the loops of the row: 8 goes with the unkeyed members and slots,
        // 0 with the keyed ones. Alpha is 255 in the rows whose loops come from the opaque tables.
        int flags, alpha;
        // Two results are needed because the blends round apart when a field falls. Red 31 going
        // to 0 at alpha 128 changes by -15.5 in the MMX step, floored to -16, leaving 15 (0x7800);
        // the plain table's -15.56 is truncated to -15, leaving 16 (0x8000). A rising field gives
        // 15 in both.
        uint16_t s, d, want_mmx, want_plain;
    } const cases[] = {
        // a zero source is inverted without key, kept with it
        {draw_16to16_nokey_rinvert_mmx, SOFT_drawloop16[kvzblit::fx::rinvert * 3 + 2], false, 8, 255, 0x0000, 0x1234, 0xF800, 0xF800},
        {tile_16to16_nokey_invert_mmx, SOFT_tileloop16[kvzblit::fx::invert * 2 + 1], true, 8, 255, 0x0000, 0x1234, 0xFFFF, 0xFFFF},
        {draw_16to16_normal_rinvert_mmx, SOFT_drawloop16[kvzblit::fx::rinvert * 3], false, 0, 255, 0x0000, 0x1234, 0x1234, 0x1234},
        {draw_16to16_normal_invert_mmx, SOFT_drawloop16[kvzblit::fx::invert * 3], false, 0, 255, 0x0000, 0x1234, 0x1234, 0x1234},
        {draw_16to16_normal_gbinvert_mmx, SOFT_drawloop16[kvzblit::fx::gbinvert * 3], false, 0, 255, 0x0000, 0x1234, 0x1234, 0x1234},
        // the key tests the source before inversion: an inverted 0 is written
        {draw_16to16_normal_rinvert_mmx, SOFT_drawloop16[kvzblit::fx::rinvert * 3], false, 0, 255, 0xF800, 0x1234, 0x0000, 0x0000},
        {draw_16to16_normal_invert_mmx, SOFT_drawloop16[kvzblit::fx::invert * 3], false, 0, 255, 0xFFFF, 0x1234, 0x0000, 0x0000},
        {draw_16to16_normal_rbinvert_mmx, SOFT_drawloop16[kvzblit::fx::rbinvert * 3], false, 0, 255, 0xF81F, 0x1234, 0x0000, 0x0000},
        // each mode's fields
        {draw_16to16_nokey_ginvert_mmx, SOFT_drawloop16[kvzblit::fx::ginvert * 3 + 2], false, 8, 255, 0x1234, 0, 0x15D4, 0x15D4},
        {draw_16to16_nokey_binvert_mmx, SOFT_drawloop16[kvzblit::fx::binvert * 3 + 2], false, 8, 255, 0x1234, 0, 0x122B, 0x122B},
        {tile_16to16_nokey_rginvert_mmx, SOFT_tileloop16[kvzblit::fx::rginvert * 2 + 1], true, 8, 255, 0x1234, 0, 0xEDD4, 0xEDD4},
        {tile_16to16_nokey_gbinvert_mmx, SOFT_tileloop16[kvzblit::fx::gbinvert * 2 + 1], true, 8, 255, 0x1234, 0, 0x15CB, 0x15CB},
        // global alpha: the MMX step floors the /256 quotient, the plain
        // table truncates a /255 one
        {draw_16to16_nokey_alpharinvert_mmx, SOFT_drawloop_alpha16[kvzblit::fx::rinvert * 3 + 2], false, 8, 128, 0xF800, 0xF800, 0x7800, 0x8000},
        {draw_16to16_nokey_alpharinvert_mmx, SOFT_drawloop_alpha16[kvzblit::fx::rinvert * 3 + 2], false, 8, 128, 0x0000, 0x0000, 0x7800, 0x7800},
        {draw_16to16_nokey_alphainvert_mmx, SOFT_drawloop_alpha16[kvzblit::fx::invert * 3 + 2], false, 8, 254, 0x0000, 0x0000, 0xF7DE, 0xF7DE},
        {draw_16to16_nokey_alpharinvert_mmx, SOFT_drawloop_alpha16[kvzblit::fx::rinvert * 3 + 2], false, 8, 1, 0xF800, 0x0800, 0x0000, 0x0800},
        {tile_16to16_nokey_alphaginvert_mmx, SOFT_tileloop_alpha16[kvzblit::fx::ginvert * 2 + 1], true, 8, 128, 0x07E0, 0x07E0, 0x03E0, 0x0400},
        // a keyed zero source never blends; without key it blends toward
        // its inverted form (pure red under the red invert)
        {draw_16to16_normal_alpharinvert_mmx, SOFT_drawloop_alpha16[kvzblit::fx::rinvert * 3], false, 0, 128, 0x0000, 0x07FF, 0x07FF, 0x07FF},
        {draw_16to16_normal_alpharinvert_mmx, SOFT_drawloop_alpha16[kvzblit::fx::rinvert * 3], false, 0, 254, 0x0000, 0x07FF, 0x07FF, 0x07FF},
        {draw_16to16_nokey_alpharinvert_mmx, SOFT_drawloop_alpha16[kvzblit::fx::rinvert * 3 + 2], false, 8, 128, 0x0000, 0x07FF, 0x7BEF, 0x7C10},
        {draw_16to16_nokey_alpharinvert_mmx, SOFT_drawloop_alpha16[kvzblit::fx::rinvert * 3 + 2], false, 8, 254, 0x0000, 0x07FF, 0xF000, 0xF021},
    };
    // Width 15 splits into 8 + 4 + 3, so it passes through both block sizes and ends in single
    // pixels.
    for (const Case &c : cases)
        for (int w : {1, 4, 8, 15})
            for (KVZLoopFn f : {c.mmx, c.plain}) {
                const std::vector<uint16_t> got = run_row(f, c.tile, c.flags, c.alpha, w, c.s, c.d);
                // Which expected value applies is decided by comparing the loop with c.mmx, so a
                // row that named the same loop twice would be held to want_mmx both times.
                for (int i = 0; i < w; ++i)
                    EXPECT_EQ(got[i], f == c.mmx ? c.want_mmx : c.want_plain)
                        << std::hex << c.s << " over " << c.d << std::dec << " alpha " << c.alpha << " width " << w
                        << (f == c.mmx ? " mmx" : " plain");
            }
}

// A keyed global-alpha member leaves the destination under a zero source
// at every alpha, and alpha 0 leaves every destination pixel.
TEST_F(MmxInverts, KeyedZeroSourceAndAlphaZeroLeaveTheDestination)
{
    // Flags 0 in the call below keep the key on. Alpha 255 is absent because opaque draws belong
    // to the other table. The three destinations are all fields clear, only red clear, and all
    // fields full.
    for (int alpha : {0, 1, 77, 128, 254})
        for (KVZLoopFn f : {draw_16to16_normal_alpharinvert_mmx, draw_16to16_normal_alphainvert_mmx,
                            draw_16to16_normal_alphagbinvert_mmx})
            for (uint16_t d : {0x0000, 0x07FF, 0xFFFF}) {
                // Width 13 is 8 + 4 + 1, so the key is tried in both block sizes and in a single
                // pixel. If it were lost, the red invert would turn 0x07FF into 0x7BEF at alpha
                // 128.
                const std::vector<uint16_t> got = run_row(f, false, 0, alpha, 13, 0x0000, d);
                for (uint16_t v : got) EXPECT_EQ(v, d) << std::hex << d << std::dec << " alpha " << alpha;
            }
    // Here no key protects the destination, so even a zero source is blended. The pixel survives
    // only because a step of alpha 0 adds nothing to any field.
    for (KVZLoopFn f : {draw_16to16_nokey_alphainvert_mmx, draw_16to16_nokey_alpharbinvert_mmx})
        for (uint16_t s : {0x0000, 0x1234, 0xFFFF}) {
            // 0x5A5A has the fields 11, 18 and 26, all different and none at an end of its range,
            // so a field that moved or was mixed up with another would change the pixel.
            const std::vector<uint16_t> got = run_row(f, false, 8, 0, 13, s, 0x5A5A);
            for (uint16_t v : got) EXPECT_EQ(v, 0x5A5A) << std::hex << s;
        }
    // The same alpha 0 rule for the tile walk, again without key, with a source of zero and one
    // that is not.
    for (uint16_t s : {0x0000, 0x1234}) {
        const std::vector<uint16_t> got = run_row(tile_16to16_nokey_alphainvert_mmx, true, 8, 0, 13, s, 0x5A5A);
        for (uint16_t v : got) EXPECT_EQ(v, 0x5A5A) << std::hex << s;
    }
}

// Where the tables put the inverts: the whole-pixel invert without key
// keeps the plain draw member, the keyed tile column keeps the plain tile
// members, and the rest hold the MMX members.
TEST(MmxInvertSlots, MembersSitInTheirSlots)
{
    // An index is row * 3 + column for the draw tables and row * 2 + column for the tile tables.
    // The rows are written as numbers, 27 for the whole-pixel invert up to 33 for gbinvert, so a
    // change of the kvzblit::fx constants cannot shift both sides of the comparison together. Draw
    // columns 0 and 1 hold the same keyed member, and column 2 the unkeyed one.
    struct Case {
        // Only the address of the first cell is kept, so nothing checks the index against the size
        // of the table; a new row must stay inside it.
        const KVZLoopFn *table;
        int index;
        KVZLoopFn member;
    } const cases[] = {
        {MMX_drawloop16.data(), 27 * 3 + 0, draw_16to16_normal_invert_mmx},
        {MMX_drawloop16.data(), 27 * 3 + 1, draw_16to16_normal_invert_mmx},
        {MMX_drawloop16.data(), 27 * 3 + 2, SOFT_drawloop16[kvzblit::fx::invert * 3 + 2]},
        {MMX_drawloop16.data(), 28 * 3 + 1, draw_16to16_normal_rinvert_mmx},
        {MMX_drawloop16.data(), 28 * 3 + 2, draw_16to16_nokey_rinvert_mmx},
        {MMX_drawloop16.data(), 33 * 3 + 2, draw_16to16_nokey_gbinvert_mmx},
        {MMX_drawloop_alpha16.data(), 27 * 3 + 2, draw_16to16_nokey_alphainvert_mmx},
        {MMX_drawloop_alpha16.data(), 31 * 3 + 1, draw_16to16_normal_alpharginvert_mmx},
        {MMX_drawloop_alpha16.data(), 32 * 3 + 2, draw_16to16_nokey_alpharbinvert_mmx},
        {MMX_tileloop16.data(), 27 * 2 + 1, tile_16to16_nokey_invert_mmx},
        {MMX_tileloop16.data(), 28 * 2 + 0, SOFT_tileloop16[kvzblit::fx::rinvert * 2 + 0]},
        {MMX_tileloop16.data(), 30 * 2 + 1, tile_16to16_nokey_binvert_mmx},
        {MMX_tileloop_alpha16.data(), 28 * 2 + 0, SOFT_tileloop_alpha16[kvzblit::fx::rinvert * 2 + 0]},
        {MMX_tileloop_alpha16.data(), 33 * 2 + 1, tile_16to16_nokey_alphagbinvert_mmx},
    };
    // The loops are compared by address. A slot holding another loop fails even if that loop would
    // draw the same pixels.
    for (const Case &c : cases) EXPECT_EQ(c.table[c.index], c.member) << c.index;
    char name[96];
    // Index 83 is the unkeyed whole-pixel invert. The expected name lacks the _mmx ending, in line
    // with the case above in which this slot of MMX_drawloop16 keeps the plain loop.
    EXPECT_STREQ(kvz_blit_cell_member(1, 27 * 3 + 2, name, sizeof name), "draw_16to16_nokey_invert");
}

#ifdef _WIN32
// Through the module's entry points at 16 bits: the render type 2 reaches
// the invert members (the whole-pixel invert without key stays plain, as
// does every keyed tile), and the half-alpha red invert of red over red
// gives 0x7800 where the software type gives 0x8000.
class MmxInvertEntry : public EngineTest {
protected:
    // The depth found before the test. SetUp runs ahead of the test body, so this is the value
    // from before start() and before the body sets 16.
    int bpp0 = 0;
    void SetUp() override { bpp0 = mode.bpp; }
    // GoogleTest also runs this after a failed ASSERT, so the shared settings are put back even
    // when the test stops halfway.
    void TearDown() override
    {
        mode.bpp = bpp0;
        // Both loops of the test finish on type 1; left that way, later tests in the same process
        // would start out with the software loops.
        rendering2D_type = 2;
        host.shutdown();
    }
};

TEST_F(MmxInvertEntry, EntryPointsReachTheInvertMembers)
{
    // Nothing below makes sense without a running engine, hence a fatal check.
    ASSERT_TRUE(start());
    // All the expected loops come from the 16-bit tables, so the depth must be set before the
    // first blit.
    mode.bpp = 16;
    // Rows with the same loop in both columns are slots the MMX tables leave plain: there both
    // render types must arrive at the same loop.
    struct Case {
        bool tile;
        // The mode is passed to the entry point as an fx_ constant, while the slots are indexed
        // with the kvzblit::fx:: row constants; the two sets are not to be swapped. Flags 9 is 8 +
        // 1, no key together with mirroring. Alpha 255 leads to the opaque tables, and 128, 100
        // and 77 to the global-alpha ones.
        int flags, fxmode, alpha;
        KVZLoopFn mmx, plain;
    } const cases[] = {
        {false, 0, kvzblit::fx_invert, 255, draw_16to16_normal_invert_mmx, SOFT_drawloop16[kvzblit::fx::invert * 3]},
        {false, 8, kvzblit::fx_invert, 255, SOFT_drawloop16[kvzblit::fx::invert * 3 + 2], SOFT_drawloop16[kvzblit::fx::invert * 3 + 2]},
        {false, 9, kvzblit::fx_rinvert, 255, draw_16to16_nokey_rinvert_mmx, SOFT_drawloop16[kvzblit::fx::rinvert * 3 + 2]},
        {false, 1, kvzblit::fx_gbinvert, 128, draw_16to16_normal_alphagbinvert_mmx, SOFT_drawloop_alpha16[kvzblit::fx::gbinvert * 3]},
        {false, 8, kvzblit::fx_invert, 100, draw_16to16_nokey_alphainvert_mmx, SOFT_drawloop_alpha16[kvzblit::fx::invert * 3 + 2]},
        {true, 8, kvzblit::fx_rginvert, 255, tile_16to16_nokey_rginvert_mmx, SOFT_tileloop16[kvzblit::fx::rginvert * 2 + 1]},
        {true, 8, kvzblit::fx_rbinvert, 77, tile_16to16_nokey_alpharbinvert_mmx, SOFT_tileloop_alpha16[kvzblit::fx::rbinvert * 2 + 1]},
        {true, 0, kvzblit::fx_rinvert, 255, SOFT_tileloop16[kvzblit::fx::rinvert * 2], SOFT_tileloop16[kvzblit::fx::rinvert * 2]},
        {true, 0, kvzblit::fx_rinvert, 128, SOFT_tileloop_alpha16[kvzblit::fx::rinvert * 2], SOFT_tileloop_alpha16[kvzblit::fx::rinvert * 2]},
    };
    for (const Case &c : cases)
        for (int type : {2, 1}) {
            // The type has to be in place before the entry call, since it decides which table the
            // loop is taken from.
            rendering2D_type = type;
            Surface s(10, 4, 16), d(12, 6, 16);
            scatter<uint16_t>(s, 5);
            __KVZBlit2D__ b = entry_blit(s, d, c.flags, c.fxmode, c.alpha);
            EXPECT_EQ(c.tile ? KVZGI2D_BlitTile(&b) : KVZGI2D_Blit(&b), 1);
            // The entry point leaves its choice in kvzblit::tile or kvzblit::draw, so these can be
            // read only after the call above. They keep their value between calls, which is why
            // each case is checked before the next one runs.
            EXPECT_EQ(c.tile ? kvzblit::tile : kvzblit::draw, type == 2 ? c.mmx : c.plain)
                << "type " << type << " flags " << c.flags << " mode " << c.fxmode << " alpha " << c.alpha;
        }
    // The choice of loop is checked above; this part checks the pixels that come out of the same
    // entry point.
    for (int type : {2, 1}) {
        rendering2D_type = type;
        Surface s(10, 4, 16), d(12, 6, 16);
        // The source holds 10 x 4 = 40 pixels and the destination 12 x 6 = 72, all the same red,
        // so every blended pixel must come out alike.
        for (int i = 0; i < 40; ++i) s.px<uint16_t>()[i] = 0xF800;
        for (int i = 0; i < 72; ++i) d.px<uint16_t>()[i] = 0xF800;
        // Inverting the red of 0xF800 gives 0, so red falls from 31 halfway to 0: to 15 with the
        // MMX step, 0x7800, and to 16 with the plain table, 0x8000.
        __KVZBlit2D__ b = entry_blit(s, d, 8, kvzblit::fx_rinvert, 128);
        ASSERT_EQ(KVZGI2D_Blit(&b), 1);
        int written = 0;
        for (int i = 0; i < 72; ++i) {
            const uint16_t v = d.px<uint16_t>()[i];
            // Neither expected result equals 0xF800, so a pixel still holding it was not drawn on
            // and does not count.
            if (v == 0xF800) continue;
            ++written;
            EXPECT_EQ(v, type == 2 ? 0x7800 : 0x8000) << "type " << type << " pixel " << i;
        }
        // Exactly the 40 source pixels must have landed, leaving the other 32 of the destination
        // as they were. Without this count a blit that drew nothing would pass, as the loop above
        // would skip every pixel.
        EXPECT_EQ(written, 40) << "type " << type;
    }
}
#endif

} // namespace
