/*
 * The MMX draw and tile members and the eight MMX dispatch tables.
 *
 * The tables come from two lists: the slots that take an MMX member (the
 * MMX column of the mode list, blit_modes.h), and the members (kMembers),
 * each known by the form of the plain member whose slots it fills.  A listed slot holds the MMX member of
 * the form the plain table has there; every other slot holds the plain
 * member of the same slot.  A member is one line in kMembers.  So a member
 * the MMX level lacks is taken from the level below, the plain tables, here
 * where the tables are built: in slots of the eight tables, and as whole
 * tables where the MMX level has none (kMmxDrawTables, kMmxTileTables).
 */
#include "mmx.h"

#include "blit.h"
#include "blit_cell_forms.h"
#include "blit_internal.h"
#include "mmx_loops.h"

using namespace kvzmmx;
using kvzblit::Cls;
using kvzblit::Form;
using kvzblit::Op;
using kvzblit::form;


/* ------------------------------------------------------------------ */
/* Members                                                             */
/* ------------------------------------------------------------------ */

void draw_8to8_normal_mmx(void) { draw_bands<true, uint8_t, CopyOp>(); }
// The template's first argument is the key flag. With false, colour 0 is copied like any other
// value, whereas draw_8to8_normal_mmx passes true and leaves the destination where the source is
// 0.
void draw_8to8_nokey_mmx(void) { draw_rows<false, uint8_t, CopyOp>(); }

/* No MMX register: the ghost table is a lookup per pixel. */
void draw_8to8_ghost_mmx(void)
{
    // The table holds 256 entries for each source value, indexed by the destination value, so the
    // loop needs 65536 bytes behind this pointer: the highest index is 255 * 256 + 255 = 65535.
    const uint8_t *const t = ::table_ghost8;
    const uint8_t *S = draw_source<uint8_t>();
    uint8_t *D = draw_destination<uint8_t>();
    // The globals are copied to locals because a store through a uint8_t pointer may alias any
    // object, so the compiler would otherwise have to read them again after each pixel written.
    const int w = blt_w, sinc = src_inc, dinc = dst_inc;
    // Bit 0 of blt_flags mirrors the draw: the source is walked backwards while the destination
    // still runs forwards, so draw_source must already point at the pixel that lands leftmost.
    const int step = blt_flags & 1 ? -1 : 1;
    // A height or width below 1 writes no pixel, as neither loop body is then entered for it.
    for (int j = blt_h; j > 0; --j) {
        for (int i = 0; i < w; ++i) {
            const uint8_t s = *S;
            // Source 0 is the colour key and leaves the destination as it is, so the first 256
            // table entries are not read here. Source 3 over destination 16 reads entry 3 * 256 +
            // 16 = 784.
            if (s) *D = t[s * 256 + *D];
            S += step;
            ++D;
        }
        // After a row S stands w pixels from where it began, in the direction of step, and src_inc
        // has to bring it to the start of the next row. With rows 10 bytes apart and w = 4 that is
        // 6 for a plain draw and 14 for a mirrored one.
        S += sinc;
        D += dinc;
    }
}

// Keyed 16-bit copy with two paths: a mirrored draw is handed to the plain loop, any other goes
// through the MMX band loop. The 8-bit keyed copy has no such split and gives both directions to
// draw_bands.
void draw_16to16_normal_mmx(void)
{
    // The call goes through the table slot and not to a named function, so it runs whichever plain
    // member was chosen for this processor. The plain tables must therefore be filled before this
    // member is called, even when it is called directly.
    if (blt_flags & 1) {
        /* the mirrored keyed copy is the plain loop's (row 0, normal) */
        SOFT_drawloop16[0]();
        // MMX registers share storage with the x87 stack, and this marks them empty again. This
        // path bypasses draw_bands, so it does so itself; MMX state left behind would spoil later
        // x87 arithmetic. It does no harm if the plain loop used no MMX.
        _mm_empty();
        return;
    }
    draw_bands<true, uint16_t, CopyOp>();
}

// The plain global-alpha mix has an operation of its own, AlphaMix16, whereas most other alpha
// members wrap their blend in AlphaOp16. The keyed and unkeyed forms differ only in the key flag.
void draw_16to16_normal_alphablend_mmx(void) { draw_rows<true, uint16_t, AlphaMix16>(); }
void draw_16to16_nokey_alphablend_mmx(void) { draw_rows<false, uint16_t, AlphaMix16>(); }

// Both 8-bit tile members use the row loop; unlike the keyed draw, the keyed tile has no band
// loop.
void tile_8to8_normal_mmx(void) { tile_rows<true, uint8_t, CopyOp>(); }
void tile_8to8_nokey_mmx(void) { tile_rows<false, uint8_t, CopyOp>(); }
// The 16-bit tile members in kMembers are all unkeyed. A listed slot with a keyed 16-bit tile form
// would find no member and keep the plain loop.
void tile_16to16_nokey_alphablend_mmx(void) { tile_rows<false, uint16_t, AlphaMix16>(); }

/* ------------------------------------------------------------------ */
/* The two lists                                                       */
/* ------------------------------------------------------------------ */

namespace {

using namespace kvzblit;

/* The eight tables: operation, depth, alpha class, rows, columns and the
 * plain table they mirror (index in kvz_blit_tables). */
enum { D8, D16, DA16, D32, T8, T16, TA16, T32 };
// Shape and source of one table. Operation and depth pick the candidates in kMembers, while the
// alpha class acts only through the form that cell_form returns, so D16 and DA16 search the same
// group of members.
struct TableDef {
    Op op;
    int depth;
    Cls cls;
    int rows, cols, plain;
};
// Indexed by the enumerators above, so the order must match them. It also fixes which bits of the
// mode list belong to a table (mmx_slot). The last number does not rise with the position: DA16
// mirrors plain table 3 and D32 plain table 2.
constexpr TableDef kDefs[8] = {
    {Op::Draw, 8, Cls::Plain, kBlendRows8, 3, 0},  {Op::Draw, 16, Cls::Plain, kBlendRows, 3, 1},
    {Op::Draw, 16, Cls::Alpha, kBlendRows, 3, 3}, {Op::Draw, 32, Cls::Plain, kBlendRows, 3, 2},
    {Op::Tile, 8, Cls::Plain, kBlendRows8, 2, 21}, {Op::Tile, 16, Cls::Plain, kBlendRows, 2, 22},
    {Op::Tile, 16, Cls::Alpha, kBlendRows, 2, 24}, {Op::Tile, 32, Cls::Plain, kBlendRows, 2, 23},
};

/* Slots that take an MMX member: the mode list's MMX columns of the row. */
constexpr bool mmx_slot(int t, int row, int col)
{
    // Each table owns four bits of the row's mask, lowest column first, so eight tables take 32
    // bits. For T16 (5) and column 1 the bit tested is 4 * 5 + 1 = 21. No table has more than
    // three columns, so the top bit of each group is not read.
    return kBlendModes[row].mmx >> (4 * t) >> col & 1;
}

/* The form of the member in a listed slot: the plain table's, except the
 * 8-bit ghost column of the refused dst row, which the plain table leaves
 * empty. */
constexpr Form slot_form(int t, int row, int col)
{
    // The form returned must equal one in kMembers in both kind and row, or member_for finds
    // nothing. That is why the exception below yields the very form under which
    // draw_8to8_ghost_mmx is entered; the empty plain form would leave the slot without its MMX
    // member.
    const TableDef &d = kDefs[t];
    if (t == D8 && row == fx::dst && col == 1) return form(K_GHOST);
    return cell_form(d.op, d.cls, d.cols, row, col);
}

/* The members, by operation, depth and form. */
struct Member {
    // Operation, depth and form together are the search key. Depth is needed because one form can
    // occur at several depths: the additive K_NORMALNOKEY_M draw has one member at 16 bits and
    // another at 32.
    Op op;
    int depth;
    Form f;
    // Address of the member, stored in every listed slot whose form matches; kvz_mmx_member_name
    // also compares against it.
    KVZLoopFn fn;
    const char *name;
};
// Builds one entry from short names: O and R are completed with Op:: and fx::, and #fn turns the
// function's identifier into its name string, so pointer and name cannot drift apart. The comma is
// part of the macro, so the lines below carry none.
#define KVZ_MMX(O, D, K, R, fn) {Op::O, D, form(K, fx::R), &fn, #fn},
// A key should occur once, since member_for takes the first match and a second entry would stay
// unused. Kinds without the _M ending are entered with row solid, the others with the row of their
// blend mode. An entry alone changes no table: the mode list must also mark a slot with that form.
const Member kMembers[] = {
    KVZ_MMX(Draw, 8, K_NORMAL, solid, draw_8to8_normal_mmx)
    KVZ_MMX(Draw, 8, K_GHOST, solid, draw_8to8_ghost_mmx)
    KVZ_MMX(Draw, 8, K_NOKEY, solid, draw_8to8_nokey_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL, solid, draw_16to16_normal_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHABLEND, solid, draw_16to16_normal_alphablend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHABLEND, solid, draw_16to16_nokey_alphablend_mmx)
    KVZ_MMX(Tile, 8, K_NORMAL, solid, tile_8to8_normal_mmx)
    KVZ_MMX(Tile, 8, K_NOKEY, solid, tile_8to8_nokey_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHABLEND, solid, tile_16to16_nokey_alphablend_mmx)
    KVZ_MMX(Draw, 16, K_NORMALNOKEY_M, additiveblend, draw_16to16_normalnokey_additiveblend_mmx)
    KVZ_MMX(Draw, 32, K_NORMALNOKEY_M, additiveblend, draw_32to32_normalnokey_additiveblend_mmx)
    KVZ_MMX(Tile, 32, K_NORMALNOKEY_M, additiveblend, tile_32to32_normalnokey_additiveblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMALNOKEY_ALPHA_M, additiveblend, draw_16to16_normalnokey_alphaadditiveblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, subtractiveblend, draw_16to16_normal_subtractiveblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_M, subtractiveblend, draw_16to16_nokey_subtractiveblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, subtractiveblend, tile_16to16_nokey_subtractiveblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, multiplyblend, draw_16to16_normal_multiplyblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_M, multiplyblend, draw_16to16_nokey_multiplyblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, multiplyblend, tile_16to16_nokey_multiplyblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, subtractiveblend, draw_16to16_normal_alphasubtractiveblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, subtractiveblend, draw_16to16_nokey_alphasubtractiveblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, subtractiveblend, tile_16to16_nokey_alphasubtractiveblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, multiplyblend, draw_16to16_normal_alphamultiplyblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, multiplyblend, draw_16to16_nokey_alphamultiplyblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, multiplyblend, tile_16to16_nokey_alphamultiplyblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, averageblend, tile_16to16_nokey_averageblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, averageblend, draw_16to16_normal_alphaaverageblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, averageblend, draw_16to16_nokey_alphaaverageblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, averageblend, tile_16to16_nokey_alphaaverageblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, screenblend, draw_16to16_normal_alphascreenblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, screenblend, draw_16to16_nokey_alphascreenblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, screenblend, tile_16to16_nokey_alphascreenblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, andblend, draw_16to16_normal_andblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_M, andblend, draw_16to16_nokey_andblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, andblend, draw_16to16_normal_alphaandblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, andblend, draw_16to16_nokey_alphaandblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, andblend, tile_16to16_nokey_alphaandblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMALNOKEY_M, orblend, draw_16to16_normalnokey_orblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, orblend, draw_16to16_normal_alphaorblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMALNOKEY_M, xorblend, draw_16to16_normalnokey_xorblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, xorblend, draw_16to16_normal_alphaxorblend_mmx)

    /* inverts */
    KVZ_MMX(Draw, 16, K_NORMAL_M, invert, draw_16to16_normal_invert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, invert, draw_16to16_normal_alphainvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, invert, draw_16to16_nokey_alphainvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, invert, tile_16to16_nokey_invert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, invert, tile_16to16_nokey_alphainvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, rinvert, draw_16to16_normal_rinvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_M, rinvert, draw_16to16_nokey_rinvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, rinvert, draw_16to16_normal_alpharinvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, rinvert, draw_16to16_nokey_alpharinvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, rinvert, tile_16to16_nokey_rinvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, rinvert, tile_16to16_nokey_alpharinvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, ginvert, draw_16to16_normal_ginvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_M, ginvert, draw_16to16_nokey_ginvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, ginvert, draw_16to16_normal_alphaginvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, ginvert, draw_16to16_nokey_alphaginvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, ginvert, tile_16to16_nokey_ginvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, ginvert, tile_16to16_nokey_alphaginvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, binvert, draw_16to16_normal_binvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_M, binvert, draw_16to16_nokey_binvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, binvert, draw_16to16_normal_alphabinvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, binvert, draw_16to16_nokey_alphabinvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, binvert, tile_16to16_nokey_binvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, binvert, tile_16to16_nokey_alphabinvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, rginvert, draw_16to16_normal_rginvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_M, rginvert, draw_16to16_nokey_rginvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, rginvert, draw_16to16_normal_alpharginvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, rginvert, draw_16to16_nokey_alpharginvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, rginvert, tile_16to16_nokey_rginvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, rginvert, tile_16to16_nokey_alpharginvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, rbinvert, draw_16to16_normal_rbinvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_M, rbinvert, draw_16to16_nokey_rbinvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, rbinvert, draw_16to16_normal_alpharbinvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, rbinvert, draw_16to16_nokey_alpharbinvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, rbinvert, tile_16to16_nokey_rbinvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, rbinvert, tile_16to16_nokey_alpharbinvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, gbinvert, draw_16to16_normal_gbinvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_M, gbinvert, draw_16to16_nokey_gbinvert_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, gbinvert, draw_16to16_normal_alphagbinvert_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, gbinvert, draw_16to16_nokey_alphagbinvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, gbinvert, tile_16to16_nokey_gbinvert_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, gbinvert, tile_16to16_nokey_alphagbinvert_mmx)

    /* channel blends and tint */
    KVZ_MMX(Draw, 16, K_NORMAL_M, rblend, draw_16to16_normal_rblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, gblend, draw_16to16_normal_gblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, bblend, draw_16to16_normal_bblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, rgblend, draw_16to16_normal_rgblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, rbblend, draw_16to16_normal_rbblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, gbblend, draw_16to16_normal_gbblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_M, tint, draw_16to16_normal_tint_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_M, tint, draw_16to16_nokey_tint_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, rblend, draw_16to16_normal_alpharblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, rblend, draw_16to16_nokey_alpharblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, gblend, draw_16to16_normal_alphagblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, gblend, draw_16to16_nokey_alphagblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, bblend, draw_16to16_normal_alphabblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, bblend, draw_16to16_nokey_alphabblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, rgblend, draw_16to16_normal_alphargblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, rgblend, draw_16to16_nokey_alphargblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, rbblend, draw_16to16_normal_alpharbblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, rbblend, draw_16to16_nokey_alpharbblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, gbblend, draw_16to16_normal_alphagbblend_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, gbblend, draw_16to16_nokey_alphagbblend_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, tint, draw_16to16_normal_alphatint_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, tint, draw_16to16_nokey_alphatint_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, rblend, tile_16to16_nokey_rblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, gblend, tile_16to16_nokey_gblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, bblend, tile_16to16_nokey_bblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, rgblend, tile_16to16_nokey_rgblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, rbblend, tile_16to16_nokey_rbblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, gbblend, tile_16to16_nokey_gbblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_M, tint, tile_16to16_nokey_tint_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, rblend, tile_16to16_nokey_alpharblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, gblend, tile_16to16_nokey_alphagblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, bblend, tile_16to16_nokey_alphabblend_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, tint, tile_16to16_nokey_alphatint_mmx)

    /* grey-scale and channel scales */
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, grayscale, draw_16to16_normal_alphagrayscale_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, grayscale, draw_16to16_nokey_alphagrayscale_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, grayscale, tile_16to16_nokey_alphagrayscale_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, rscale, draw_16to16_normal_alpharscale_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, rscale, draw_16to16_nokey_alpharscale_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, rscale, tile_16to16_nokey_alpharscale_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, gscale, draw_16to16_normal_alphagscale_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, gscale, draw_16to16_nokey_alphagscale_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, gscale, tile_16to16_nokey_alphagscale_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, bscale, draw_16to16_normal_alphabscale_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, bscale, draw_16to16_nokey_alphabscale_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, bscale, tile_16to16_nokey_alphabscale_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, rgscale, draw_16to16_normal_alphargscale_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, rgscale, draw_16to16_nokey_alphargscale_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, rgscale, tile_16to16_nokey_alphargscale_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, rbscale, draw_16to16_normal_alpharbscale_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, rbscale, draw_16to16_nokey_alpharbscale_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, rbscale, tile_16to16_nokey_alpharbscale_mmx)
    KVZ_MMX(Draw, 16, K_NORMAL_ALPHA_M, gbscale, draw_16to16_normal_alphagbscale_mmx)
    KVZ_MMX(Draw, 16, K_NOKEY_ALPHA_M, gbscale, draw_16to16_nokey_alphagbscale_mmx)
    KVZ_MMX(Tile, 16, K_NOKEY_ALPHA_M, gbscale, tile_16to16_nokey_alphagbscale_mmx)
};
#undef KVZ_MMX

// Finds the member for a slot's form. Kind and row must both agree, so a subtractive member cannot
// land in a multiply slot although both have the kind K_NORMAL_M.
KVZLoopFn member_for(Op op, int depth, Form f)
{
    // A linear search is enough, because it runs only while the tables are filled and not for each
    // blit.
    for (const Member &m : kMembers)
        if (m.op == op && m.depth == depth && m.f.kind == f.kind && m.f.row == f.row) return m.fn;
    // Null is an ordinary result here: fill_table then takes the plain member.
    return nullptr;
}

// T selects the table's description and N is deduced from the array, so one body serves all sizes.
// The loops are bounded by kDefs[T] alone, so the caller must pair T with the array that has rows
// * cols slots.
template <int T, size_t N>
void fill_table(std::array<KVZLoopFn, N> &t)
{
    const TableDef &d = kDefs[T];
    // Slots lie row by row, the layout shared with the plain tables. Row 5, column 2 is slot 17 in
    // a three-column draw table; row 5, column 1 is slot 11 in a two-column tile table.
    for (int r = 0; r < d.rows; ++r)
        for (int c = 0; c < d.cols; ++c) {
            // The mask is tested first, so an MMX member whose form also occurs in an unlisted
            // slot does not spread there.
            KVZLoopFn fn = mmx_slot(T, r, c) ? member_for(d.op, d.depth, slot_form(T, r, c)) : nullptr;
            // Copies the plain pointer as it stands at this moment, so the plain tables must be
            // complete before; a later change to them would not reach this table.
            t[r * d.cols + c] = fn ? fn : kvz_blit_tables[d.plain].cells[r * d.cols + c];
        }
}

/* Distinct MMX members the listed slots name, draw or tile. */
constexpr int count_members(bool tile)
{
    // One flag for each possible member key: operation, depth class, kind and row. The initialiser
    // is required, as the function is evaluated at compile time and reads flags before setting
    // them.
    bool seen[2][3][K_COUNT][kBlendRows] = {};
    int n = 0;
    for (int t = 0; t < 8; ++t) {
        const TableDef &d = kDefs[t];
        if ((d.op == Op::Tile) != tile) continue;
        for (int r = 0; r < d.rows; ++r)
            for (int c = 0; c < d.cols; ++c) {
                if (!mmx_slot(t, r, c)) continue;
                const Form f = slot_form(t, r, c);
                // The alpha class is left out of the key, as it is in member_for. A form that
                // recurs in many rows, or in both the plain and the alpha table of one depth, is
                // thus counted once.
                bool &b = seen[tile][d.depth == 8 ? 0 : d.depth == 16 ? 1 : 2][f.kind][f.row];
                if (!b) {
                    b = true;
                    ++n;
                }
            }
    }
    return n;
}
// Guards the mode list at compile time: marking or clearing a slot so that the set of distinct
// forms changes breaks the build. kMembers holds 92 draw and 44 tile entries to match, but its
// length is not tested here, so mask, entry and number have to be changed together.
static_assert(count_members(false) == 92, "the MMX slots name 92 draw members");
static_assert(count_members(true) == 44, "the MMX slots name 44 tile members");

} // namespace

/* Empty (constant-initialised) until kvz_mmx_fill_tables. */
std::array<KVZLoopFn, kBlendRows8 * 3> MMX_drawloop8;
// The arrays have static storage, so their slots start as null pointers and their addresses are
// fixed from the start. The structures below can therefore point into them before they are filled.
std::array<KVZLoopFn, kBlendRows * 3> MMX_drawloop16, MMX_drawloop_alpha16, MMX_drawloop32;
std::array<KVZLoopFn, kBlendRows8 * 2> MMX_tileloop8;
std::array<KVZLoopFn, kBlendRows * 2> MMX_tileloop16, MMX_tileloop_alpha16, MMX_tileloop32;

// Must run before a loop is called through the MMX tables. Repeated calls cost only the check of
// the static.
void kvz_mmx_fill_tables(void)
{
    // The initialiser of a local static runs once, and other threads arriving meanwhile wait for
    // it, so no caller returns to half-filled tables. Nothing called inside may call this function
    // again, since re-entering the same initialisation is undefined.
    static const bool filled = [] {
        // Has to come first: fill_table copies plain pointers into the slots without an MMX
        // member. The order of the eight calls after it does not matter, as each writes an array
        // of its own.
        kvz_blit_fill_tables();
        fill_table<D8>(MMX_drawloop8);
        fill_table<D16>(MMX_drawloop16);
        fill_table<DA16>(MMX_drawloop_alpha16);
        fill_table<D32>(MMX_drawloop32);
        fill_table<T8>(MMX_tileloop8);
        fill_table<T16>(MMX_tileloop16);
        fill_table<TA16>(MMX_tileloop_alpha16);
        fill_table<T32>(MMX_tileloop32);
        return true;
    }();
    (void)filled;
}

namespace kvzblit {
// The initialisers are positional and follow OpTables, where the 32-bit table comes before the
// 16-bit alpha one, unlike the order of kDefs. Only addresses are stored, so filling the arrays
// later needs no update here.
const OpTables kMmxDrawTables = {
    MMX_drawloop8.data(),          MMX_drawloop16.data(),           MMX_drawloop32.data(),
    MMX_drawloop_alpha16.data(),   SOFT_drawloop_alpha32.data(),    SOFT_drawloop_alphachn32.data(),
    SOFT_drawloop_alphaalphachn32.data()};
// Same order of members as the draw set, so that code choosing a table by depth and alpha class
// can treat both alike.
const OpTables kMmxTileTables = {
    MMX_tileloop8.data(),          MMX_tileloop16.data(),           MMX_tileloop32.data(),
    MMX_tileloop_alpha16.data(),   SOFT_tileloop_alpha32.data(),    SOFT_tileloop_alphachn32.data(),
    SOFT_tileloop_alphaalphachn32.data()};
} // namespace kvzblit

// Same order, sizes and plain indices as kDefs, written out a second time, so a change to one must
// be made in the other. The cells point at the live arrays and read as null until
// kvz_mmx_fill_tables has run.
const KVZMmxTableInfo kvz_mmx_tables[8] = {
    {"MMX_drawloop8", 0, kvzblit::kBlendRows8, 3, MMX_drawloop8.data()},
    {"MMX_drawloop16", 1, kvzblit::kBlendRows, 3, MMX_drawloop16.data()},
    {"MMX_drawloop_alpha16", 3, kvzblit::kBlendRows, 3, MMX_drawloop_alpha16.data()},
    {"MMX_drawloop32", 2, kvzblit::kBlendRows, 3, MMX_drawloop32.data()},
    {"MMX_tileloop8", 21, kvzblit::kBlendRows8, 2, MMX_tileloop8.data()},
    {"MMX_tileloop16", 22, kvzblit::kBlendRows, 2, MMX_tileloop16.data()},
    {"MMX_tileloop_alpha16", 24, kvzblit::kBlendRows, 2, MMX_tileloop_alpha16.data()},
    {"MMX_tileloop32", 23, kvzblit::kBlendRows, 2, MMX_tileloop32.data()},
};

// Searches the member list and not the tables, so it works before they are filled. The string
// returned is a literal: it stays valid for the whole run and must not be freed.
const char *kvz_mmx_member_name(KVZLoopFn fn)
{
    for (const Member &m : kMembers)
        if (m.fn == fn) return m.name;
    // Reached for plain members and for a null fn, since every entry holds the address of a real
    // function.
    return nullptr;
}
