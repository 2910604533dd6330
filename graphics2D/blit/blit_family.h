/*
 * The blend families.
 *
 * Every member of the dispatch tables is one walk instantiated over one
 * pixel step (blit_loops.h).  The base members and the logical modes are
 * built in blit_dispatch.cpp; each other family builds its members in a
 * source file of its own, so that the families compile apart.  The family
 * column of the mode list (blit_modes.h) says which file a mode's members
 * come from:
 *
 *   blit_porterduff.cpp   PorterDuff   (Porter-Duff compositing)
 *   blit_arithmetic.cpp   Arithmetic   (additive .. screen)
 *   blit_channel.cpp      Channel      (channel blends and tint)
 *   blit_invert.cpp       Invert       (whole-pixel and channel inverts)
 *   blit_greyscale.cpp    Greyscale    (grey-scale and channel scales)
 *
 * A family's function answers the loop of a member form (kind and row) for
 * one operation and depth, or NULL for a form it does not hold.  A family
 * writes its steps and a struct with
 *
 *   template <Op O, int D> static KVZLoopFn loop(Form f);
 *
 * and its function is family_loop<ThatStruct>(op, depth, f).
 */
#ifndef KVZ_GFX_BLIT_FAMILY_H
#define KVZ_GFX_BLIT_FAMILY_H

#include <vector>

#include "blit.h"
#include "blit_cell_forms.h"
#include "blit_loops.h"

namespace kvzblit {

/* Steps with a vector form (px4, px4_alpha, px8 or wide_rows) note their
 * names, once each, as the tables are filled with the members built over
 * them: the blitter's tests check every noted step against its one-pixel
 * form and fail for one missing from their list.  vector_steps() is the
 * list noted so far. */
template <class St>
constexpr bool has_vector_form = St::has_px4 || St::has_px4_alpha || St::has_px8 || St::has_wide_rows;
const char *note_vector_step(const char *name);
const std::vector<const char *> &vector_steps();
/* A name as the compiler spells it, without the instruction set's
 * namespace (kvz_isa.h): both sets note the same names. */
const char *isa_free_name(const char *name);

KVZ_ISA_BEGIN
/* The step's type as the compiler spells it, the same in every unit. */
template <class St>
const char *step_name()
{
    static const char *const name = isa_free_name(__PRETTY_FUNCTION__);
    return name;
}

/* The loop of walk O over pixel step St (taken as the tables are filled,
 * in the set the processor runs; both sets note the same names). */
template <Op O, class St>
KVZLoopFn walk()
{
    if constexpr (has_vector_form<St>) note_vector_step(step_name<St>());
    if constexpr (O == Op::Draw) return &draw_walk<St>;
    else if constexpr (O == Op::Scale) return &scale_walk<St>;
    else if constexpr (O == Op::Rotscale) return &rotscale_walk<St>;
    else return &tile_walk<St>;
}

template <class Fam, int D>
KVZLoopFn family_loop_at(Op op, Form f)
{
    switch (op) {
    case Op::Draw: return Fam::template loop<Op::Draw, D>(f);
    case Op::Scale: return Fam::template loop<Op::Scale, D>(f);
    case Op::Rotscale: return Fam::template loop<Op::Rotscale, D>(f);
    case Op::Tile: return Fam::template loop<Op::Tile, D>(f);
    }
    return nullptr;
}

/* Fam::loop<O, D>(f) for a run-time operation and depth (8, 16 or 32). */
template <class Fam>
KVZLoopFn family_loop(Op op, int depth, Form f)
{
    switch (depth) {
    case 8: return family_loop_at<Fam, 8>(op, f);
    case 16: return family_loop_at<Fam, 16>(op, f);
    case 32: return family_loop_at<Fam, 32>(op, f);
    default: return nullptr;
    }
}

/* The loop of a member form in this set, or NULL for an empty cell. */
KVZLoopFn loop_for(Op op, int depth, Form f);

KVZLoopFn porterduff_loop(Op op, int depth, Form f);
KVZLoopFn arithmetic_loop(Op op, int depth, Form f);
KVZLoopFn channel_loop(Op op, int depth, Form f);
KVZLoopFn invert_loop(Op op, int depth, Form f);
KVZLoopFn greyscale_loop(Op op, int depth, Form f);
KVZ_ISA_END

} // namespace kvzblit

#endif /* KVZ_GFX_BLIT_FAMILY_H */
