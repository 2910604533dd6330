/*
 * The blend modes: one list, from which the script values, the member
 * names, the dispatch-table rows, the validity test, the rule that fills
 * each row's cells, the family that builds its members and the MMX slots
 * all come.
 *
 * The row of a mode is its place in the list.  The script values are the
 * row itself up to xorblend, then a second run (invert = 1001 ...) whose
 * offset to the row the list gives; the static_asserts below hold the list
 * to those two runs, so that the row of a value is one comparison.
 */
#ifndef KVZ_GFX_BLIT_MODES_H
#define KVZ_GFX_BLIT_MODES_H

#include <stdint.h>

namespace kvzblit {

/* Which source builds a mode's members (blit_family.h). */
enum class Family : uint8_t {
    None,       /* no members: the value is refused */
    Copy,       /* the base copies of blit_dispatch.cpp */
    PorterDuff, /* blit_porterduff.cpp */
    Arithmetic, /* blit_arithmetic.cpp */
    Channel,    /* blit_channel.cpp */
    Logic,      /* blit_dispatch.cpp */
    Invert,     /* blit_invert.cpp */
    Greyscale,  /* blit_greyscale.cpp */
};

/* How the cells of a mode's row are filled (cell_form in blit_cell_forms.h):
 * Copy   the plain, ghost and no-key copies in their columns;
 * Src    one member for both key columns (but the copy in a tile's no-key
 *        column at full alpha), the ghost copy in the ghost one;
 * Over   the mode's keyed member in the normal column, copies in the others;
 * Clear  as Over, and the plain member also serves global alpha;
 * Keyed  a keyed and a no-key member;
 * One    one member for both key columns (the global-alpha one too);
 * OneDT  one member for both key columns in draw and tile, Keyed else. */
enum class Rule : uint8_t { None, Copy, Src, Over, Clear, Keyed, One, OneDT };

/* The columns of each MMX table that take an MMX member in a mode's row,
 * one bit per column: draw 8, 16, 16 with global alpha, 32, then tile 8,
 * 16, 16 with global alpha, 32 (the table order of mmx_blit.cpp). */
constexpr uint32_t mmx_slots(int d8, int d16, int da16, int d32, int t8, int t16, int ta16, int t32)
{
    return (uint32_t)d8 | (uint32_t)d16 << 4 | (uint32_t)da16 << 8 | (uint32_t)d32 << 12 |
           (uint32_t)t8 << 16 | (uint32_t)t16 << 20 | (uint32_t)ta16 << 24 | (uint32_t)t32 << 28;
}

/* X(value, name, family, d8, rule, mmx, also): the script value, the name
 * (of the member names and of the script constant fx_<name>), the family,
 * whether the 8-bit tables hold the mode (the only modes valid while the
 * video mode or the destination has 8 bits), the cell rule, the MMX slots,
 * and a second name of the script constant (_ for none). */
// clang-format off
#define KVZ_BLEND_MODES(X)                                                                            \
    X(0,    solid,            Copy,       true,  Copy,  mmx_slots(7, 1, 7, 0, 3, 0, 2, 0), _        ) \
    X(1,    src,              PorterDuff, true,  Src,   mmx_slots(2, 0, 0, 0, 2, 0, 0, 0), _        ) \
    X(2,    dst,              None,       true,  None,  mmx_slots(2, 0, 0, 0, 0, 0, 0, 0), _        ) \
    X(3,    srcoverdst,       Copy,       true,  Copy,  mmx_slots(6, 0, 4, 0, 3, 0, 2, 0), _        ) \
    X(4,    dstoversrc,       PorterDuff, true,  Over,  mmx_slots(6, 0, 4, 0, 2, 0, 2, 0), _        ) \
    X(5,    srcindst,         PorterDuff, true,  Over,  mmx_slots(6, 0, 4, 0, 2, 0, 2, 0), _        ) \
    X(6,    dstinsrc,         PorterDuff, true,  Over,  mmx_slots(6, 0, 4, 0, 2, 0, 2, 0), _        ) \
    X(7,    srcoutdst,        PorterDuff, true,  Over,  mmx_slots(6, 0, 4, 0, 2, 0, 2, 0), _        ) \
    X(8,    dstoutsrc,        PorterDuff, true,  Over,  mmx_slots(6, 0, 4, 0, 2, 0, 2, 0), _        ) \
    X(9,    srcatopdst,       PorterDuff, true,  Over,  mmx_slots(6, 0, 4, 0, 2, 0, 2, 0), _        ) \
    X(10,   dstatopsrc,       PorterDuff, true,  Over,  mmx_slots(6, 0, 4, 0, 2, 0, 2, 0), _        ) \
    X(11,   srccleardst,      PorterDuff, true,  Clear, mmx_slots(6, 0, 4, 0, 2, 0, 2, 0), _        ) \
    X(12,   srcxordst,        PorterDuff, true,  Over,  mmx_slots(6, 0, 4, 0, 2, 0, 2, 0), _        ) \
    X(13,   additiveblend,    Arithmetic, false, OneDT, mmx_slots(0, 7, 7, 7, 0, 0, 0, 3), _        ) \
    X(14,   subtractiveblend, Arithmetic, false, Keyed, mmx_slots(0, 7, 7, 0, 0, 2, 2, 0), _        ) \
    X(15,   multiplyblend,    Arithmetic, false, Keyed, mmx_slots(0, 7, 7, 0, 0, 2, 2, 0), _        ) \
    X(16,   averageblend,     Arithmetic, false, Keyed, mmx_slots(0, 0, 7, 0, 0, 2, 2, 0), _        ) \
    X(17,   screenblend,      Arithmetic, false, Keyed, mmx_slots(0, 0, 7, 0, 0, 0, 2, 0), _        ) \
    X(18,   rblend,           Channel,    false, Keyed, mmx_slots(0, 3, 7, 0, 0, 2, 2, 0), _        ) \
    X(19,   gblend,           Channel,    false, Keyed, mmx_slots(0, 3, 7, 0, 0, 2, 2, 0), _        ) \
    X(20,   bblend,           Channel,    false, Keyed, mmx_slots(0, 3, 7, 0, 0, 2, 2, 0), _        ) \
    X(21,   rgblend,          Channel,    false, Keyed, mmx_slots(0, 3, 7, 0, 0, 2, 0, 0), _        ) \
    X(22,   rbblend,          Channel,    false, Keyed, mmx_slots(0, 3, 7, 0, 0, 2, 0, 0), _        ) \
    X(23,   gbblend,          Channel,    false, Keyed, mmx_slots(0, 3, 7, 0, 0, 2, 0, 0), _        ) \
    X(24,   andblend,         Logic,      false, Keyed, mmx_slots(0, 7, 7, 0, 0, 0, 2, 0), _        ) \
    X(25,   orblend,          Logic,      false, One,   mmx_slots(0, 7, 7, 0, 0, 0, 0, 0), _        ) \
    X(26,   xorblend,         Logic,      false, One,   mmx_slots(0, 7, 7, 0, 0, 0, 0, 0), _        ) \
    X(1001, invert,           Invert,     false, Keyed, mmx_slots(0, 3, 7, 0, 0, 2, 2, 0), _        ) \
    X(1002, rinvert,          Invert,     false, Keyed, mmx_slots(0, 7, 7, 0, 0, 2, 2, 0), _        ) \
    X(1003, ginvert,          Invert,     false, Keyed, mmx_slots(0, 7, 7, 0, 0, 2, 2, 0), _        ) \
    X(1004, binvert,          Invert,     false, Keyed, mmx_slots(0, 7, 7, 0, 0, 2, 2, 0), _        ) \
    X(1005, rginvert,         Invert,     false, Keyed, mmx_slots(0, 7, 7, 0, 0, 2, 2, 0), _        ) \
    X(1006, rbinvert,         Invert,     false, Keyed, mmx_slots(0, 7, 7, 0, 0, 2, 2, 0), _        ) \
    X(1007, gbinvert,         Invert,     false, Keyed, mmx_slots(0, 7, 7, 0, 0, 2, 2, 0), _        ) \
    X(1008, grayscale,        Greyscale,  false, Keyed, mmx_slots(0, 0, 7, 0, 0, 0, 2, 0), greyscale) \
    X(1009, rscale,           Greyscale,  false, Keyed, mmx_slots(0, 0, 7, 0, 0, 0, 2, 0), _        ) \
    X(1010, gscale,           Greyscale,  false, Keyed, mmx_slots(0, 0, 7, 0, 0, 0, 2, 0), _        ) \
    X(1011, bscale,           Greyscale,  false, Keyed, mmx_slots(0, 0, 7, 0, 0, 0, 2, 0), _        ) \
    X(1012, rgscale,          Greyscale,  false, Keyed, mmx_slots(0, 0, 7, 0, 0, 0, 2, 0), _        ) \
    X(1013, rbscale,          Greyscale,  false, Keyed, mmx_slots(0, 0, 7, 0, 0, 0, 2, 0), _        ) \
    X(1014, gbscale,          Greyscale,  false, Keyed, mmx_slots(0, 0, 7, 0, 0, 0, 2, 0), _        ) \
    X(1015, tint,             Channel,    false, Keyed, mmx_slots(0, 7, 7, 0, 0, 2, 2, 0), _        )
// clang-format on

/* The script constants of the modes, in the list's order, each second name
 * right after the first: {"fx_invert", 1001}, ... */
#define KVZ_BLEND_CONSTANT(value, name, family, d8, rule, mmx, also) {"fx_" #name, value}, KVZ_BLEND_ALSO_##also(value)
#define KVZ_BLEND_ALSO__(value)
#define KVZ_BLEND_ALSO_greyscale(value) {"fx_greyscale", value},
#define KVZ_BLEND_CONSTANTS KVZ_BLEND_MODES(KVZ_BLEND_CONSTANT)

/* The rows by name: fx::additiveblend is the row of the additive blend. */
namespace fx {
#define KVZ_BLEND_ROW(value, name, family, d8, rule, mmx, also) name,
enum Row : int { KVZ_BLEND_MODES(KVZ_BLEND_ROW) };
#undef KVZ_BLEND_ROW
} // namespace fx

/* The script values by the names of the script constants: fx_invert is
 * 1001. */
#define KVZ_BLEND_VALUE(value, name, family, d8, rule, mmx, also) fx_##name = value,
enum FxMode : int { KVZ_BLEND_MODES(KVZ_BLEND_VALUE) };
#undef KVZ_BLEND_VALUE

struct BlendMode {
    int value;
    const char *name;
    Family family;
    bool d8;
    Rule rule;
    uint32_t mmx;
};

#define KVZ_BLEND_ENTRY(value, name, family, d8, rule, mmx, also) \
    {value, #name, Family::family, d8, Rule::rule, mmx},
inline constexpr BlendMode kBlendModes[] = {KVZ_BLEND_MODES(KVZ_BLEND_ENTRY)};
#undef KVZ_BLEND_ENTRY

/* Rows of the 16- and 32-bit tables, and of the 8-bit ones (the leading
 * modes that the 8-bit tables hold). */
constexpr int kBlendRows = (int)(sizeof kBlendModes / sizeof kBlendModes[0]);

constexpr int count_rows8()
{
    int n = 0;
    while (n < kBlendRows && kBlendModes[n].d8) ++n;
    return n;
}
constexpr int kBlendRows8 = count_rows8();

/* The first row whose value is not the row, and the offset of the values
 * from there on. */
constexpr int first_shifted_row()
{
    int r = 0;
    while (r < kBlendRows && kBlendModes[r].value == r) ++r;
    return r;
}
constexpr int kShiftedRow = first_shifted_row();
constexpr int kShiftedOffset = kBlendModes[kShiftedRow].value - kShiftedRow;

constexpr bool list_is_well_formed()
{
    for (int r = 0; r < kBlendRows; ++r) {
        const BlendMode &m = kBlendModes[r];
        if (m.value != (r < kShiftedRow ? r : r + kShiftedOffset)) return false;
        /* the 8-bit rows lead, and only they follow the copy-column rules */
        if (m.d8 != (r < kBlendRows8)) return false;
        const bool rule8 = m.rule == Rule::None || m.rule == Rule::Copy || m.rule == Rule::Src ||
                           m.rule == Rule::Over || m.rule == Rule::Clear;
        if (rule8 != m.d8) return false;
        if ((m.rule == Rule::None) != (m.family == Family::None)) return false;
    }
    return true;
}
static_assert(list_is_well_formed(), "the blend-mode list: two runs of values, 8-bit rows first");
static_assert(kBlendRows == 42 && kBlendRows8 == 13, "42 table rows, 13 of them at 8 bits");
static_assert(kShiftedOffset > 0, "the second run of values lies above the rows");

/* Table row of a valid blend mode (the value itself, or minus the offset
 * in the second run); row_of answers -1 for a value no row has. */
constexpr int fx_row(int m) { return m >= kShiftedRow ? m - kShiftedOffset : m; }
constexpr int row_of(int m)
{
    if (m >= 0 && m < kShiftedRow) return m;
    if (m >= kShiftedRow + kShiftedOffset && m < kBlendRows + kShiftedOffset) return m - kShiftedOffset;
    return -1;
}
/* The script value of a row. */
constexpr int fx_value(int row) { return kBlendModes[row].value; }

} // namespace kvzblit

#endif /* KVZ_GFX_BLIT_MODES_H */
