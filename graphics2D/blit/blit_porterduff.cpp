/*
 * Porter-Duff compositing (rows 1 and 4 to 12): the members, one walk over
 * one step of blit_porterduff.h each.
 */
#include "blit_porterduff.h"

namespace kvzblit {
namespace pd {

/* ------------------------------------------------------------------ */
/* Members                                                             */
/* ------------------------------------------------------------------ */

template <Op O, class T, int V>
KVZLoopFn operator_loop(int row)
{
    switch (row) {
    case 1: return walk<O, Src<T, V>>();
    case 4: return walk<O, DstOver<T, V>>();
    case 5: return walk<O, SrcIn<T, V>>();
    case 6: return walk<O, DstIn<T, V>>();
    case 7: return walk<O, SrcOut<T, V>>();
    case 8: return walk<O, DstOut<T, V>>();
    case 9: return walk<O, SrcAtop<T, V>>();
    case 10: return walk<O, DstAtop<T, V>>();
    case 11: return walk<O, Clear<T>>();
    case 12: return walk<O, Xor<T, V>>();
    default: return nullptr;
    }
}

struct PorterDuffFamily {
    template <Op O, int D>
    static KVZLoopFn loop(Form f)
    {
        using T = typename PixelOf<D>::T;
        const int r = f.row;
        switch (f.kind) {
        case K_NORMALNOKEY_M: return r == 1 ? operator_loop<O, T, Plain>(r) : nullptr;
        case K_NORMAL_M: return r >= 4 ? operator_loop<O, T, Plain>(r) : nullptr;
        default: break;
        }
        if constexpr (D == 8) {
            return nullptr;
        } else {
            switch (f.kind) {
            case K_NORMALNOKEY_ALPHA_M: return r == 1 ? operator_loop<O, T, Global>(r) : nullptr;
            case K_NORMAL_ALPHA_M: return r >= 4 && r != 11 ? operator_loop<O, T, Global>(r) : nullptr;
            default: break;
            }
            if constexpr (D == 32) {
                switch (f.kind) {
                case K_M_ALPHACHN: return operator_loop<O, T, Chn>(r);
                case K_ALPHA_M_ALPHACHN: return operator_loop<O, T, GlobalChn>(r);
                default: break;
                }
            }
            return nullptr;
        }
    }
};

} // namespace pd

KVZLoopFn porterduff_loop(Op op, int depth, Form f) { return family_loop<pd::PorterDuffFamily>(op, depth, f); }

} // namespace kvzblit
