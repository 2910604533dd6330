/*
 * The rule that fills the dispatch tables: which member form every cell
 * holds, by operation, alpha class, blend-mode row and column.
 */
#ifndef KVZ_GFX_BLIT_CELL_FORMS_H
#define KVZ_GFX_BLIT_CELL_FORMS_H

#include <stdint.h>

#include "blit_modes.h"
#include "kvz_isa.h"

namespace kvzblit {

enum class Op { Draw = 0, Scale = 1, Rotscale = 2, Tile = 3 };
/* Plain: alpha 255 (and every ghost blit); Alpha: global alpha below 255;
 * Alphachn: source with alpha channel; AlphaAlphachn: both. */
enum class Cls { Plain = 0, Alpha = 1, Alphachn = 2, AlphaAlphachn = 3 };

/* Member forms; the _M forms carry a blend mode (the row). */
enum Kind : uint8_t {
    K_NONE,
    K_NORMAL,               /* normal */
    K_GHOST,                /* ghost */
    K_NOKEY,                /* nokey */
    K_NORMAL_M,             /* normal_<mode> */
    K_NOKEY_M,              /* nokey_<mode> */
    K_NORMALNOKEY_M,        /* normalnokey_<mode> */
    K_NORMAL_ALPHABLEND,    /* normal_alphablend */
    K_NOKEY_ALPHABLEND,     /* nokey_alphablend */
    K_NORMAL_ALPHA_M,       /* normal_alpha<mode> */
    K_NOKEY_ALPHA_M,        /* nokey_alpha<mode> */
    K_NORMALNOKEY_ALPHA_M,  /* normalnokey_alpha<mode> */
    K_ALPHACHN,             /* alphachn */
    K_GHOST_ALPHACHN,       /* ghost_alphachn */
    K_M_ALPHACHN,           /* <mode>_alphachn */
    K_ALPHABLEND_ALPHACHN,  /* alphablend_alphachn (draw: alphaalphachn) */
    K_ALPHA_M_ALPHACHN,     /* alpha<mode>_alphachn */
    K_COUNT
};

struct Form {
    Kind kind;
    uint8_t row; /* blend-mode row for the _M forms, else 0 */
};

KVZ_ISA_BEGIN
constexpr Form form(Kind k, int row = 0)
{
    return Form{k, (uint8_t)(k == K_NORMAL_M || k == K_NOKEY_M || k == K_NORMALNOKEY_M ||
                                     k == K_NORMAL_ALPHA_M || k == K_NOKEY_ALPHA_M ||
                                     k == K_NORMALNOKEY_ALPHA_M || k == K_M_ALPHACHN ||
                                     k == K_ALPHA_M_ALPHACHN
                                 ? row
                                 : 0)};
}

/* cols: 3 (normal, ghost, no key), 2 (tile: normal, no key) or 1 (tile
 * tables of alpha-channel sources).  The mode's rule (blit_modes.h) says
 * how its row is filled. */
constexpr Form cell_form(Op op, Cls cls, int cols, int row, int col)
{
    enum { N, G, K };
    const int v = cols == 3 ? col : cols == 2 ? (col == 0 ? N : K) : N;
    const bool tile = op == Op::Tile;
    const Rule rule = kBlendModes[row].rule;
    /* the rows after the copies that the 8-bit tables hold */
    const bool over = rule == Rule::Over || rule == Rule::Clear;
    const bool one_member = rule == Rule::One || (rule == Rule::OneDT && (op == Op::Draw || tile));
    if (rule == Rule::None) return form(K_NONE);
    switch (cls) {
    case Cls::Plain:
        if (rule == Rule::Copy) return form(v == N ? K_NORMAL : v == G ? K_GHOST : K_NOKEY);
        if (rule == Rule::Src)
            return v == G ? form(K_GHOST)
                 : (tile && v == K) ? form(K_NOKEY)
                                    : form(K_NORMALNOKEY_M, row);
        if (over) return v == N ? form(K_NORMAL_M, row) : form(v == G ? K_GHOST : K_NOKEY);
        if (one_member) return form(K_NORMALNOKEY_M, row);
        return form(v == K ? K_NOKEY_M : K_NORMAL_M, row);
    case Cls::Alpha:
        if (rule == Rule::Copy) return form(v == K ? K_NOKEY_ALPHABLEND : K_NORMAL_ALPHABLEND);
        /* the ghost column is never read past the first row: the plain member */
        if (rule == Rule::Src) return v == G ? form(K_NORMAL_ALPHABLEND) : form(K_NORMALNOKEY_ALPHA_M, row);
        if (over) {
            if (v == K) return form(K_NOKEY_ALPHABLEND);
            if (v == G) return form(K_NORMAL_ALPHABLEND);
            return rule == Rule::Clear ? form(K_NORMAL_M, row) : form(K_NORMAL_ALPHA_M, row);
        }
        if (rule == Rule::One) return form(K_NORMAL_ALPHA_M, row);
        if (one_member) return form(K_NORMALNOKEY_ALPHA_M, row);
        return form(v == K ? K_NOKEY_ALPHA_M : K_NORMAL_ALPHA_M, row);
    case Cls::Alphachn:
        if (tile) return rule == Rule::Copy ? form(K_ALPHACHN) : form(K_M_ALPHACHN, row);
        if (rule == Rule::Copy) return form(v == G ? K_GHOST_ALPHACHN : K_ALPHACHN);
        if (rule == Rule::Src) return v == G ? form(K_GHOST_ALPHACHN) : form(K_M_ALPHACHN, row);
        if (over)
            return v == N ? form(K_M_ALPHACHN, row) : form(v == G ? K_GHOST_ALPHACHN : K_ALPHACHN);
        return form(K_M_ALPHACHN, row);
    case Cls::AlphaAlphachn:
        if (tile)
            return rule == Rule::Copy ? form(K_ALPHABLEND_ALPHACHN) : form(K_ALPHA_M_ALPHACHN, row);
        if (rule == Rule::Copy) return form(K_ALPHABLEND_ALPHACHN);
        if (rule == Rule::Src) return v == G ? form(K_ALPHABLEND_ALPHACHN) : form(K_ALPHA_M_ALPHACHN, row);
        if (over) return v == N ? form(K_ALPHA_M_ALPHACHN, row) : form(K_ALPHABLEND_ALPHACHN);
        return form(K_ALPHA_M_ALPHACHN, row);
    }
    return form(K_NONE);
}
KVZ_ISA_END

template <int D> struct PixelOf;
template <> struct PixelOf<8> { using T = uint8_t; };
template <> struct PixelOf<16> { using T = uint16_t; };
template <> struct PixelOf<32> { using T = uint32_t; };

} // namespace kvzblit

#endif /* KVZ_GFX_BLIT_CELL_FORMS_H */
