/*
 * The loops of the members: one walk instantiated over one pixel step.
 * The base forms and the logical modes are built here, every other mode
 * in its family's own source file (blit_family.h).  Compiled once for
 * each instruction set (kvz_isa.h); blit_dispatch.cpp fills the tables from
 * the set the processor runs.
 */
#include "blit.h"
#include "blit_cell_forms.h"
#include "blit_family.h"
#include "blit_loops.h"

namespace kvzblit {
KVZ_ISA_BEGIN

/* ------------------------------------------------------------------ */
/* Loops: walk x step                                                  */
/* ------------------------------------------------------------------ */

template <Op O, class T, class L>
KVZLoopFn logic_loop(Kind k, bool has_key_member)
{
    switch (k) {
    case K_NORMALNOKEY_M: return walk<O, Logic<T, L, false>>();
    case K_NORMAL_M: return has_key_member ? walk<O, Logic<T, L, true>>() : nullptr;
    case K_NOKEY_M: return has_key_member ? walk<O, Logic<T, L, false>>() : nullptr;
    case K_NORMAL_ALPHA_M: return walk<O, LogicAlpha<T, L, true>>();
    case K_NOKEY_ALPHA_M: return has_key_member ? walk<O, LogicAlpha<T, L, false>>() : nullptr;
    case K_M_ALPHACHN:
        if constexpr (sizeof(T) == 4) return walk<O, LogicAlphachn<L, false>>();
        else return nullptr;
    case K_ALPHA_M_ALPHACHN:
        if constexpr (sizeof(T) == 4) return walk<O, LogicAlphachn<L, true>>();
        else return nullptr;
    default: return nullptr;
    }
}

/* The base members (copies, ghost, global alpha, alpha-channel sources)
 * and the logical blend modes. */
struct BaseFamily {
    template <Op O, int D>
    static KVZLoopFn loop(Form f)
    {
        using T = typename PixelOf<D>::T;
        switch (f.kind) {
        case K_NORMAL: return walk<O, Copy<T, true>>();
        case K_NOKEY: return walk<O, Copy<T, false>>();
        case K_GHOST:
            if constexpr (D == 8) return walk<O, Ghost8>();
            else if constexpr (D == 16) return walk<O, Ghost16>();
            else return walk<O, Ghost32>();
        default: break;
        }
        if constexpr (D == 8) {
            return nullptr;
        } else {
            switch (f.kind) {
            case K_NORMAL_ALPHABLEND:
                if constexpr (D == 16) return walk<O, Alpha16<true>>();
                else return walk<O, Alpha32<true>>();
            case K_NOKEY_ALPHABLEND:
                if constexpr (D == 16) return walk<O, Alpha16<false>>();
                else return walk<O, Alpha32<false>>();
            default: break;
            }
            if constexpr (D == 32) {
                switch (f.kind) {
                case K_ALPHACHN: return walk<O, Alphachn32>();
                case K_GHOST_ALPHACHN: return walk<O, GhostAlphachn32>();
                case K_ALPHABLEND_ALPHACHN: return walk<O, AlphaAlphachn32>();
                default: break;
                }
            }
            switch (f.row) {
            case fx::andblend: return logic_loop<O, T, OpAnd>(f.kind, true);
            case fx::orblend: return logic_loop<O, T, OpOr>(f.kind, false);
            case fx::xorblend: return logic_loop<O, T, OpXor>(f.kind, false);
            default: return nullptr;
            }
        }
    }
};

static KVZLoopFn base_loop(Op op, int depth, Form f) { return family_loop<BaseFamily>(op, depth, f); }

/* The loop of a member, or NULL for an empty cell: the base forms and the
 * logical modes here, every other mode in its family's own source file. */
KVZLoopFn loop_for(Op op, int depth, Form f)
{
    switch (f.kind) {
    case K_NONE: return nullptr;
    case K_NORMAL: case K_GHOST: case K_NOKEY: case K_NORMAL_ALPHABLEND: case K_NOKEY_ALPHABLEND:
    case K_ALPHACHN: case K_GHOST_ALPHACHN: case K_ALPHABLEND_ALPHACHN:
        return base_loop(op, depth, f);
    default: break;
    }
    switch (kBlendModes[f.row].family) {
    case Family::None: case Family::Copy: return nullptr;
    case Family::PorterDuff: return porterduff_loop(op, depth, f);
    case Family::Arithmetic: return arithmetic_loop(op, depth, f);
    case Family::Channel: return channel_loop(op, depth, f);
    case Family::Logic: return base_loop(op, depth, f);
    case Family::Invert: return invert_loop(op, depth, f);
    case Family::Greyscale: return greyscale_loop(op, depth, f);
    }
    return nullptr;
}

KVZ_ISA_END
} // namespace kvzblit
