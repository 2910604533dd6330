/*
 * Arithmetic blends: additive, subtractive, multiply, average, screen
 * (additiveblend to screenblend): the steps of blit_arithmetic.h over the four walks.
 */
#include "blit_arithmetic.h"
#include "blit_family.h"

namespace kvzblit {
// Turns a blend-mode row and a member form into the loop that draws it. arithmetic_loop passes the
// runtime operation and depth to family_loop along with ArithmeticFamily, whose loop maps the row
// to an operator; mode_loop then maps the kind to a pixel step and instantiates walk with it. No
// state is kept here, and a null result means the combination has no loop.
KVZ_ISA_BEGIN

namespace {

using namespace arith;

/* ------------------------------------------------------------------ */
/* Members                                                             */
/* ------------------------------------------------------------------ */

template <Op W, int D, class O>
KVZLoopFn mode_loop(Kind k)
{
    if constexpr (D == 16) {
        switch (k) {
        // The keyed step also serves the merged kind, which cell_form can place in the no-key
        // column, so source 0 is skipped there too. Under multiply that 0 leaves the pixel alone,
        // while K_NOKEY_M turns it black.
        case K_NORMAL_M: case K_NORMALNOKEY_M: return walk<W, Arith16<O, true>>();
        case K_NOKEY_M: return walk<W, Arith16<O, false>>();
        case K_NORMAL_ALPHA_M: case K_NORMALNOKEY_ALPHA_M: return walk<W, Arith16Alpha<O, true>>();
        case K_NOKEY_ALPHA_M: return walk<W, Arith16Alpha<O, false>>();
        default: return nullptr;
        }
    } else {
        switch (k) {
        case K_NORMAL_M: case K_NORMALNOKEY_M: return walk<W, Arith32<O, true>>();
        case K_NOKEY_M: return walk<W, Arith32<O, false>>();
        case K_NORMAL_ALPHA_M: case K_NORMALNOKEY_ALPHA_M: return walk<W, Arith32Alpha<O, true>>();
        case K_NOKEY_ALPHA_M: return walk<W, Arith32Alpha<O, false>>();
        // The flag here selects the global alpha, not the key: these steps skip on weight 0, so
        // black with a nonzero alpha byte is still blended.
        case K_M_ALPHACHN: return walk<W, Arith32Chn<O, false>>();
        case K_ALPHA_M_ALPHACHN: return walk<W, Arith32Chn<O, true>>();
        default: return nullptr;
        }
    }
}

struct ArithmeticFamily {
    template <Op W, int D>
    static KVZLoopFn loop(Form f)
    {
        // mode_loop takes every depth but 16 as 32 bits, so 8 has to stop here.
        if constexpr (D == 8) {
            return nullptr;
        } else {
            switch (f.row) {
            case fx::additiveblend: return mode_loop<W, D, OpAdd>(f.kind);
            case fx::subtractiveblend: return mode_loop<W, D, OpSub>(f.kind);
            case fx::multiplyblend: return mode_loop<W, D, OpMul>(f.kind);
            case fx::averageblend: return mode_loop<W, D, OpAvg>(f.kind);
            case fx::screenblend: return mode_loop<W, D, OpScreen>(f.kind);
            default: return nullptr;
            }
        }
    }
};

} // namespace

KVZLoopFn arithmetic_loop(Op op, int depth, Form f) { return family_loop<ArithmeticFamily>(op, depth, f); }

KVZ_ISA_END
} // namespace kvzblit
