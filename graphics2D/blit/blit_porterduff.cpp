/*
 * Porter-Duff compositing (src and dstoversrc to srcxordst): the members, one walk over
 * one step of blit_porterduff.h each.
 */
#include "blit_porterduff.h"

namespace kvzblit {
KVZ_ISA_BEGIN
namespace pd {

/* ------------------------------------------------------------------ */
/* Members                                                             */
/* ------------------------------------------------------------------ */

template <Op O, class T, int V>
KVZLoopFn operator_loop(int row)
{
    // Clear takes no variant: it writes 0 whatever the weights, so each variant of that row gets
    // the same step. A row outside this list yields a null loop.
    switch (row) {
    case fx::src: return walk<O, Src<T, V>>();
    case fx::dstoversrc: return walk<O, DstOver<T, V>>();
    case fx::srcindst: return walk<O, SrcIn<T, V>>();
    case fx::dstinsrc: return walk<O, DstIn<T, V>>();
    case fx::srcoutdst: return walk<O, SrcOut<T, V>>();
    case fx::dstoutsrc: return walk<O, DstOut<T, V>>();
    case fx::srcatopdst: return walk<O, SrcAtop<T, V>>();
    case fx::dstatopsrc: return walk<O, DstAtop<T, V>>();
    case fx::srccleardst: return walk<O, Clear<T>>();
    case fx::srcxordst: return walk<O, Xor<T, V>>();
    default: return nullptr;
    }
}

// Picks a loop by form kind, from the variants valid at every depth down to those of 32 bits only;
// a null result means the family has no loop for that form.
struct PorterDuffFamily {
    template <Op O, int D>
    static KVZLoopFn loop(Form f)
    {
        using T = typename PixelOf<D>::T;
        const int r = f.row;
        switch (f.kind) {
        // The src row is served under the no-key kind because its plain step also writes source
        // pixels of value 0; the other rows come under K_NORMAL_M.
        case K_NORMALNOKEY_M: return r == fx::src ? operator_loop<O, T, Plain>(r) : nullptr;
        case K_NORMAL_M: return r != fx::src ? operator_loop<O, T, Plain>(r) : nullptr;
        default: break;
        }
        // The branch is decided at compile time because PdStep's static_assert rejects Global for
        // one-byte pixels, so that step must not even be instantiated here.
        if constexpr (D == 8) {
            return nullptr;
        } else {
            switch (f.kind) {
            case K_NORMALNOKEY_ALPHA_M: return r == fx::src ? operator_loop<O, T, Global>(r) : nullptr;
            // Clear has no loop under a global alpha alone.
            case K_NORMAL_ALPHA_M: return r != fx::src && r != fx::srccleardst ? operator_loop<O, T, Global>(r) : nullptr;
            default: break;
            }
            // Chn and GlobalChn read the weight from the source's top byte, so they compile for
            // four-byte pixels only; here src and clear need no separate test.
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

KVZ_ISA_END
} // namespace kvzblit
