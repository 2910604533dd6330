/*
 * The MMX draw and tile members and the eight MMX dispatch tables.
 *
 * The tables come from two lists: the slots that take an MMX member
 * (kSlots), and the members (kMembers), each known by the form of the
 * plain member whose slots it fills.  A listed slot holds the MMX member of
 * the form the plain table has there; every other slot holds the plain
 * member of the same slot.  A member is one line in kMembers.
 */
#include "mmx.h"

#include "blit.h"
#include "blit_dispatch.h"
#include "mmx_loops.h"

namespace kvzblit {
/* The plain loop of a member form (blit_dispatch.cpp). */
KVZLoopFn plain_loop(Op op, int depth, Form f);
} // namespace kvzblit

using namespace kvzmmx;
using kvzblit::Cls;
using kvzblit::Form;
using kvzblit::Op;
using kvzblit::form;


/* ------------------------------------------------------------------ */
/* Members                                                             */
/* ------------------------------------------------------------------ */

void draw_8to8_normal_mmx(void) { draw_bands<true, uint8_t, CopyOp>(); }
// The first template argument is the key test: true in the normal members, which skip source
// pixels of 0, and false in the nokey ones.
void draw_8to8_nokey_mmx(void) { draw_rows<false, uint8_t, CopyOp>(); }

/* No MMX register: the ghost table is a lookup per pixel. */
void draw_8to8_ghost_mmx(void)
{
    // The table is indexed by source, then destination: source 3 over destination 5 reads t[3 *
    // 256 + 5] = t[773]. The table thus needs 256 x 256 entries.
    const uint8_t *const t = ::table_ghost8;
    const uint8_t *S = draw_source<uint8_t>();
    uint8_t *D = draw_destination<uint8_t>();
    // Local copies matter in the loop: a store through a uint8_t pointer may alias the globals, so
    // the compiler would otherwise have to read them again after each pixel.
    const int w = blt_w, sinc = src_inc, dinc = dst_inc;
    // Bit 0 of blt_flags mirrors the row: the source is read backwards while the destination still
    // runs forwards. draw_source must then have placed S on the pixel that lands leftmost.
    const int step = blt_flags & 1 ? -1 : 1;
    for (int j = blt_h; j > 0; --j) {
        for (int i = 0; i < w; ++i) {
            const uint8_t s = *S;
            // Source 0 is the colour key and leaves the destination as it is; the table is not
            // consulted for it.
            if (s) *D = t[s * 256 + *D];
            S += step;
            ++D;
        }
        // Added to where the row left S, not to where it began. After a mirrored row S lies w
        // pixels before its start, so src_inc has to make up for that as well as for the step to
        // the next row.
        S += sinc;
        D += dinc;
    }
}

// Only the unmirrored copy runs through the MMX bands. Both paths take their arguments from the
// blt_ globals, so the plain loop can be called with nothing passed on.
void draw_16to16_normal_mmx(void)
{
    // Bit 0 is the same mirror flag the ghost loop reads.
    if (blt_flags & 1) {
        /* the mirrored keyed copy is the plain loop's */
        kvzblit::plain_loop(Op::Draw, 16, form(kvzblit::K_NORMAL))();
        // Marks the x87 registers, which MMX shares, as free, so that floating-point code after
        // the draw works on this path too.
        _mm_empty();
        return;
    }
    draw_bands<true, uint16_t, CopyOp>();
}

// The two alpha members share the pixel operation AlphaMix16 and differ only in the key test.
void draw_16to16_normal_alphablend_mmx(void) { draw_rows<true, uint16_t, AlphaMix16>(); }
void draw_16to16_nokey_alphablend_mmx(void) { draw_rows<false, uint16_t, AlphaMix16>(); }

// Tiles go through tile_rows with the same operations as the draws. There is no 16-bit keyed
// member in this group, so such slots are not listed in kSlots and stay plain.
void tile_8to8_normal_mmx(void) { tile_rows<true, uint8_t, CopyOp>(); }
void tile_8to8_nokey_mmx(void) { tile_rows<false, uint8_t, CopyOp>(); }
void tile_16to16_nokey_alphablend_mmx(void) { tile_rows<false, uint16_t, AlphaMix16>(); }

/* ------------------------------------------------------------------ */
/* The two lists                                                       */
/* ------------------------------------------------------------------ */

namespace {

using namespace kvzblit;

/* The eight tables: operation, depth, alpha class, rows, columns and the
 * plain table they mirror (index in kvz_blit_tables). */
enum { D8, D16, DA16, D32, T8, T16, TA16, T32 };
// Shape and meaning of one table. A slot is found by row and column, stored at row * cols +
// column: draw tables have 3 columns and tile tables 2, and the 8-bit tables have 13 rows where
// the others have 42.
struct TableDef {
    Op op;
    int depth;
    Cls cls;
    int rows, cols, plain;
};
// Indexed by the enum above, so the order of the two must agree; kvz_mmx_tables lists its tables
// in this order as well. The plain indexes do not rise evenly: the alpha table of 16 bits comes
// after the 32-bit one (1, 3, 2 and 22, 24, 23).
constexpr TableDef kDefs[8] = {
    {Op::Draw, 8, Cls::Plain, 13, 3, 0},  {Op::Draw, 16, Cls::Plain, 42, 3, 1},
    {Op::Draw, 16, Cls::Alpha, 42, 3, 3}, {Op::Draw, 32, Cls::Plain, 42, 3, 2},
    {Op::Tile, 8, Cls::Plain, 13, 2, 21}, {Op::Tile, 16, Cls::Plain, 42, 2, 22},
    {Op::Tile, 16, Cls::Alpha, 42, 2, 24}, {Op::Tile, 32, Cls::Plain, 42, 2, 23},
};

/* Slots that take an MMX member: table, rows r0..r1, columns (bit c). */
struct SlotRange {
    // Both row ends are included. In cols bit 0 stands for column 0 and so on: 7 is all three draw
    // columns, 3 the first two, 2 column 1 alone and 4 column 2 alone.
    int table, r0, r1, cols;
};
// Order and overlap do not matter, since mmx_slot asks only whether some range covers the slot.
// The list says where MMX is wanted, not which member goes there: that follows from the slot's
// form. A new range that names a new form also changes the counts asserted below.
constexpr SlotRange kSlots[] = {
    {D8, 0, 0, 7},     {D8, 1, 12, 2},    {D8, 3, 12, 4},
    {D16, 0, 0, 1},    {D16, 13, 15, 7},  {D16, 24, 26, 7},  {D16, 28, 33, 7},
    {D16, 41, 41, 7},  {D16, 18, 23, 3},  {D16, 27, 27, 3},
    {DA16, 0, 0, 7},   {DA16, 3, 12, 4},  {DA16, 13, 41, 7},
    {D32, 13, 13, 7},
    {T8, 0, 0, 3},     {T8, 3, 3, 3},     {T8, 1, 1, 2},     {T8, 4, 12, 2},
    {T16, 14, 16, 2},  {T16, 18, 23, 2},  {T16, 27, 33, 2},  {T16, 41, 41, 2},
    {TA16, 0, 0, 2},   {TA16, 3, 12, 2},  {TA16, 14, 20, 2}, {TA16, 24, 24, 2},
    {TA16, 27, 41, 2},
    {T32, 13, 13, 3},
};

// Constexpr because the static_asserts below reach it through count_members, as well as make_table
// at load time.
constexpr bool mmx_slot(int t, int row, int col)
{
    // The shift binds before the &: with cols 4, column 2 gives 4 >> 2 & 1 = 1 and is listed,
    // while column 1 gives 2 & 1 = 0 and is not.
    for (const SlotRange &s : kSlots)
        if (s.table == t && row >= s.r0 && row <= s.r1 && (s.cols >> col & 1)) return true;
    return false;
}

/* The form of the member in a listed slot: the plain table's, except the
 * 8-bit ghost column of the refused mode 2, which the plain table leaves
 * empty. */
constexpr Form slot_form(int t, int row, int col)
{
    const TableDef &d = kDefs[t];
    // Has to be tested before cell_form is asked. The range {D8, 1, 12, 2} covers row 2, column 1,
    // and with this form the lookup ends at draw_8to8_ghost_mmx.
    if (t == D8 && row == 2 && col == 1) return form(K_GHOST);
    return cell_form(d.op, d.cls, d.cols, row, col);
}

/* The members, by operation, depth and form. */
struct Member {
    // op, depth and f together are the key that member_for searches by; fn and name are what a
    // lookup gives back.
    Op op;
    int depth;
    // Holds a kind and a row. The row is 0 for kinds that do not depend on the blend, such as
    // K_NORMAL, and the table row for the blend kinds, such as 13 for the additive members.
    Form f;
    KVZLoopFn fn;
    const char *name;
};
// Takes the name from the function's own identifier, so name and pointer cannot drift apart.
#define KVZ_MMX(O, D, K, R, fn) {Op::O, D, form(K, R), &fn, #fn},
// Keys must be unique: member_for returns the first match, and a second line with the same
// operation, depth and form would never be reached. One line can fill many slots: the 8-bit draw
// table lists column 1 in rows 1 to 12, but has only three members to share out. The order of the
// lines is otherwise free, as the groups here show.
const Member kMembers[] = {
    KVZ_MMX(Draw, 8, K_NORMAL, 0, draw_8to8_normal_mmx)
    KVZ_MMX(Draw, 8, K_GHOST, 0, draw_8to8_ghost_mmx)
    KVZ_MMX(Draw, 8, K_NOKEY, 0, draw_8to8_nokey_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL, 0, draw_16to16_normal_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHABLEND, 0, draw_16to16_normal_alphablend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHABLEND, 0, draw_16to16_nokey_alphablend_mmx)
    KVZ_MMX(Tile, 8, K_NORMAL, 0, tile_8to8_normal_mmx)
    KVZ_MMX(Tile, 8, K_NOKEY, 0, tile_8to8_nokey_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHABLEND, 0, tile_16to16_nokey_alphablend_mmx)
    KVZ_MMX(Draw, 16, K_NORMALNOKEY_M, 13, draw_16to16_normalnokey_additiveblend_mmx)
    KVZ_MMX(Draw, 32, K_NORMALNOKEY_M, 13, draw_32to32_normalnokey_additiveblend_mmx)
    KVZ_MMX(Tile, 32, K_NORMALNOKEY_M, 13, tile_32to32_normalnokey_additiveblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMALNOKEY_ALPHA_M, 13, draw_16to16_normalnokey_alphaadditiveblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, 14, draw_16to16_normal_subtractiveblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_M, 14, draw_16to16_nokey_subtractiveblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, 14, tile_16to16_nokey_subtractiveblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, 15, draw_16to16_normal_multiplyblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_M, 15, draw_16to16_nokey_multiplyblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, 15, tile_16to16_nokey_multiplyblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 14, draw_16to16_normal_alphasubtractiveblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 14, draw_16to16_nokey_alphasubtractiveblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, 14, tile_16to16_nokey_alphasubtractiveblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 15, draw_16to16_normal_alphamultiplyblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 15, draw_16to16_nokey_alphamultiplyblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, 15, tile_16to16_nokey_alphamultiplyblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, 16, tile_16to16_nokey_averageblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 16, draw_16to16_normal_alphaaverageblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 16, draw_16to16_nokey_alphaaverageblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, 16, tile_16to16_nokey_alphaaverageblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 17, draw_16to16_normal_alphascreenblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 17, draw_16to16_nokey_alphascreenblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, 17, tile_16to16_nokey_alphascreenblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, 24, draw_16to16_normal_andblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_M, 24, draw_16to16_nokey_andblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 24, draw_16to16_normal_alphaandblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 24, draw_16to16_nokey_alphaandblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, 24, tile_16to16_nokey_alphaandblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMALNOKEY_M, 25, draw_16to16_normalnokey_orblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 25, draw_16to16_normal_alphaorblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMALNOKEY_M, 26, draw_16to16_normalnokey_xorblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 26, draw_16to16_normal_alphaxorblend_mmx)

    /* inverts */
    KVZ_MMX(Draw, 16, K_NORMAL_M, 27, draw_16to16_normal_invert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 27, draw_16to16_normal_alphainvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 27, draw_16to16_nokey_alphainvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, 27, tile_16to16_nokey_invert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, 27, tile_16to16_nokey_alphainvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, 28, draw_16to16_normal_rinvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_M, 28, draw_16to16_nokey_rinvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 28, draw_16to16_normal_alpharinvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 28, draw_16to16_nokey_alpharinvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, 28, tile_16to16_nokey_rinvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, 28, tile_16to16_nokey_alpharinvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, 29, draw_16to16_normal_ginvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_M, 29, draw_16to16_nokey_ginvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 29, draw_16to16_normal_alphaginvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 29, draw_16to16_nokey_alphaginvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, 29, tile_16to16_nokey_ginvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, 29, tile_16to16_nokey_alphaginvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, 30, draw_16to16_normal_binvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_M, 30, draw_16to16_nokey_binvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 30, draw_16to16_normal_alphabinvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 30, draw_16to16_nokey_alphabinvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, 30, tile_16to16_nokey_binvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, 30, tile_16to16_nokey_alphabinvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, 31, draw_16to16_normal_rginvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_M, 31, draw_16to16_nokey_rginvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 31, draw_16to16_normal_alpharginvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 31, draw_16to16_nokey_alpharginvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, 31, tile_16to16_nokey_rginvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, 31, tile_16to16_nokey_alpharginvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, 32, draw_16to16_normal_rbinvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_M, 32, draw_16to16_nokey_rbinvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 32, draw_16to16_normal_alpharbinvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 32, draw_16to16_nokey_alpharbinvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, 32, tile_16to16_nokey_rbinvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, 32, tile_16to16_nokey_alpharbinvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, 33, draw_16to16_normal_gbinvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_M, 33, draw_16to16_nokey_gbinvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 33, draw_16to16_normal_alphagbinvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 33, draw_16to16_nokey_alphagbinvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, 33, tile_16to16_nokey_gbinvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, 33, tile_16to16_nokey_alphagbinvert_mmx)

    /* channel blends and tint */
    KVZ_MMX(Draw, 16, K_NORMAL_M, 18, draw_16to16_normal_rblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, 19, draw_16to16_normal_gblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, 20, draw_16to16_normal_bblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, 21, draw_16to16_normal_rgblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, 22, draw_16to16_normal_rbblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, 23, draw_16to16_normal_gbblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, 41, draw_16to16_normal_tint_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_M, 41, draw_16to16_nokey_tint_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 18, draw_16to16_normal_alpharblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 18, draw_16to16_nokey_alpharblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 19, draw_16to16_normal_alphagblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 19, draw_16to16_nokey_alphagblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 20, draw_16to16_normal_alphabblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 20, draw_16to16_nokey_alphabblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 21, draw_16to16_normal_alphargblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 21, draw_16to16_nokey_alphargblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 22, draw_16to16_normal_alpharbblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 22, draw_16to16_nokey_alpharbblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 23, draw_16to16_normal_alphagbblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 23, draw_16to16_nokey_alphagbblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 41, draw_16to16_normal_alphatint_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 41, draw_16to16_nokey_alphatint_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, 18, tile_16to16_nokey_rblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, 19, tile_16to16_nokey_gblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, 20, tile_16to16_nokey_bblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, 21, tile_16to16_nokey_rgblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, 22, tile_16to16_nokey_rbblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, 23, tile_16to16_nokey_gbblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, 41, tile_16to16_nokey_tint_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, 18, tile_16to16_nokey_alpharblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, 19, tile_16to16_nokey_alphagblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, 20, tile_16to16_nokey_alphabblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, 41, tile_16to16_nokey_alphatint_mmx)

    /* grey-scale and channel scales */
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 34, draw_16to16_normal_alphagrayscale_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 34, draw_16to16_nokey_alphagrayscale_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, 34, tile_16to16_nokey_alphagrayscale_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 35, draw_16to16_normal_alpharscale_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 35, draw_16to16_nokey_alpharscale_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, 35, tile_16to16_nokey_alpharscale_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 36, draw_16to16_normal_alphagscale_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 36, draw_16to16_nokey_alphagscale_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, 36, tile_16to16_nokey_alphagscale_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 37, draw_16to16_normal_alphabscale_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 37, draw_16to16_nokey_alphabscale_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, 37, tile_16to16_nokey_alphabscale_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 38, draw_16to16_normal_alphargscale_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 38, draw_16to16_nokey_alphargscale_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, 38, tile_16to16_nokey_alphargscale_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 39, draw_16to16_normal_alpharbscale_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 39, draw_16to16_nokey_alpharbscale_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, 39, tile_16to16_nokey_alpharbscale_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, 40, draw_16to16_normal_alphagbscale_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, 40, draw_16to16_nokey_alphagbscale_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, 40, tile_16to16_nokey_alphagbscale_mmx)
};
#undef KVZ_MMX

// Depth is part of the key because one form can exist at several: K_NORMALNOKEY_M with row 13 is
// one draw function at 16 bits and another at 32. Returns null when no line matches, which
// make_table takes as a request for the plain loop. The linear search is run only while the tables
// are built.
KVZLoopFn member_for(Op op, int depth, Form f)
{
    for (const Member &m : kMembers)
        if (m.op == op && m.depth == depth && m.f.kind == f.kind && m.f.row == f.row) return m.fn;
    return nullptr;
}

// Builds one table from kDefs[T]. N must be rows * cols of that entry, since the loops write that
// many slots and do not check against N: 13 * 3 = 39 for D8, 42 * 2 = 84 for T16.
template <int T, size_t N>
std::array<KVZLoopFn, N> make_table()
{
    const TableDef &d = kDefs[T];
    std::array<KVZLoopFn, N> t{};
    for (int r = 0; r < d.rows; ++r)
        for (int c = 0; c < d.cols; ++c) {
            // An unlisted slot never reaches the member lookup, even where a member of its form
            // exists. Row 5, column 0 of D8 is in no range, so it gets the plain loop, while
            // column 1 of that row is looked up.
            KVZLoopFn fn = mmx_slot(T, r, c) ? member_for(d.op, d.depth, slot_form(T, r, c)) : nullptr;
            // The fallback asks cell_form and not slot_form, so a slot without a member matches
            // the plain table exactly, without the ghost exception. Slots run row by row: row 13,
            // column 2 of a draw table is 13 * 3 + 2 = 41.
            t[r * d.cols + c] = fn ? fn : plain_loop(d.op, d.depth, cell_form(d.op, d.cls, d.cols, r, c));
        }
    return t;
}

/* Distinct MMX members the listed slots name, draw or tile. */
constexpr int count_members(bool tile)
{
    // One flag for each operation, depth, kind and row; 42 covers the highest row of any table.
    // The initialiser is needed because the function is evaluated at compile time, where unset
    // flags could not be read.
    bool seen[2][3][K_COUNT][42] = {};
    int n = 0;
    for (int t = 0; t < 8; ++t) {
        const TableDef &d = kDefs[t];
        // Each call looks at one operation only, so draw and tile are counted apart.
        if ((d.op == Op::Tile) != tile) continue;
        for (int r = 0; r < d.rows; ++r)
            for (int c = 0; c < d.cols; ++c) {
                if (!mmx_slot(t, r, c)) continue;
                const Form f = slot_form(t, r, c);
                // Depths 8, 16 and 32 become 0, 1 and 2. The alpha class has no index of its own,
                // so a form named by both D16 and DA16 is counted once, just as one line of
                // kMembers serves both.
                bool &b = seen[tile][d.depth == 8 ? 0 : d.depth == 16 ? 1 : 2][f.kind][f.row];
                if (!b) {
                    b = true;
                    ++n;
                }
            }
    }
    return n;
}
// Stops the build when an edit to kSlots, or to the forms, changes what the slots name; a
// deliberate change must update the number. kMembers has 92 draw and 44 tile lines to match, but
// is not itself consulted: a form with no line still compiles, and its slots take the plain loop.
static_assert(count_members(false) == 92, "the MMX slots name 92 draw members");
static_assert(count_members(true) == 44, "the MMX slots name 44 tile members");

} // namespace

/* Filled when the module loads: the plain members they take are plain
 * function addresses, not other tables. */
const std::array<KVZLoopFn, 13 * 3> MMX_drawloop8 = make_table<D8, 13 * 3>();
// kMembers is defined above these tables and so is ready when they are built, as objects in one
// file are initialised in order. Initialisers in other files have no such order: one that ran
// earlier would read null slots here, so the tables are for use once start-up is done.
const std::array<KVZLoopFn, 42 * 3> MMX_drawloop16 = make_table<D16, 42 * 3>();
const std::array<KVZLoopFn, 42 * 3> MMX_drawloop_alpha16 = make_table<DA16, 42 * 3>();
const std::array<KVZLoopFn, 42 * 3> MMX_drawloop32 = make_table<D32, 42 * 3>();
const std::array<KVZLoopFn, 13 * 2> MMX_tileloop8 = make_table<T8, 13 * 2>();
const std::array<KVZLoopFn, 42 * 2> MMX_tileloop16 = make_table<T16, 42 * 2>();
const std::array<KVZLoopFn, 42 * 2> MMX_tileloop_alpha16 = make_table<TA16, 42 * 2>();
const std::array<KVZLoopFn, 42 * 2> MMX_tileloop32 = make_table<T32, 42 * 2>();

// Describes each table by name, index of its plain counterpart, rows, columns and first slot. The
// numbers repeat those in kDefs, so a change of shape has to be made in both, and in the array
// sizes above. The pointers stay valid for the whole run, because the arrays are static.
const KVZMmxTableInfo kvz_mmx_tables[8] = {
    {"MMX_drawloop8", 0, 13, 3, MMX_drawloop8.data()},
    {"MMX_drawloop16", 1, 42, 3, MMX_drawloop16.data()},
    {"MMX_drawloop_alpha16", 3, 42, 3, MMX_drawloop_alpha16.data()},
    {"MMX_drawloop32", 2, 42, 3, MMX_drawloop32.data()},
    {"MMX_tileloop8", 21, 13, 2, MMX_tileloop8.data()},
    {"MMX_tileloop16", 22, 42, 2, MMX_tileloop16.data()},
    {"MMX_tileloop_alpha16", 24, 42, 2, MMX_tileloop_alpha16.data()},
    {"MMX_tileloop32", 23, 42, 2, MMX_tileloop32.data()},
};

// The reverse of member_for: from the pointer in a slot back to a name. A plain loop is not in
// kMembers and gives null, so the answer also tells whether a slot holds an MMX member. A null fn
// matches no line and gives null too.
const char *kvz_mmx_member_name(KVZLoopFn fn)
{
    for (const Member &m : kMembers)
        if (m.fn == fn) return m.name;
    return nullptr;
}
