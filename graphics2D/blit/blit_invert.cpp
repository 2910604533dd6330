/*
 * Whole-pixel, single-channel and two-channel inverts (invert to gbinvert): the steps of blit_invert.h over the four walks.
 */
#include "blit_invert.h"

namespace kvzblit {
// Turns an operation, depth and form into a loop pointer and touches no pixels itself. The form's
// row picks the channel masks, its kind picks the pixel step, and walk joins that step to the
// operation's traversal. A combination without a member gives a null pointer.
KVZ_ISA_BEGIN

namespace {

using namespace invert;

template <Op O, int D, class I>
KVZLoopFn invert_members(Kind k)
{
    using T = typename PixelOf<D>::T;
    switch (k) {
    case K_NORMAL_M: return walk<O, InvertPlain<T, I, true>>();
    // Without the key a zero source pixel is drawn too: at 16 bits rinvert turns 0 into 0xF800,
    // where the keyed step keeps the destination.
    case K_NOKEY_M: return walk<O, InvertPlain<T, I, false>>();
    case K_NORMAL_ALPHA_M:
        if constexpr (D == 16) return walk<O, InvertAlpha16<I, true>>();
        else return walk<O, InvertAlpha32<I, true>>();
    case K_NOKEY_ALPHA_M:
        if constexpr (D == 16) return walk<O, InvertAlpha16<I, false>>();
        else return walk<O, InvertAlpha32<I, false>>();
    // The flag here is Global, not Key: a weight of 0 skips the pixel instead.
    case K_M_ALPHACHN:
        if constexpr (D == 32) return walk<O, InvertAlphachn<I, false>>();
        else return nullptr;
    case K_ALPHA_M_ALPHACHN:
        if constexpr (D == 32) return walk<O, InvertAlphachn<I, true>>();
        else return nullptr;
    default: return nullptr;
    }
}

struct InvertFamily {
    template <Op O, int D>
    static KVZLoopFn loop(Form f)
    {
        /* the inverts have no 8-bit members */
        if constexpr (D == 8) {
            return nullptr;
        } else {
            // The row is not the script value: rinvert is 1002 but row 28, 1002 less the offset
            // 974.
            switch (f.row) {
            case fx::invert: return invert_members<O, D, InvRGB>(f.kind);
            case fx::rinvert: return invert_members<O, D, InvR>(f.kind);
            case fx::ginvert: return invert_members<O, D, InvG>(f.kind);
            case fx::binvert: return invert_members<O, D, InvB>(f.kind);
            case fx::rginvert: return invert_members<O, D, InvRG>(f.kind);
            case fx::rbinvert: return invert_members<O, D, InvRB>(f.kind);
            case fx::gbinvert: return invert_members<O, D, InvGB>(f.kind);
            default: return nullptr;
            }
        }
    }
};

} // namespace

KVZLoopFn invert_loop(Op op, int depth, Form f) { return family_loop<InvertFamily>(op, depth, f); }

KVZ_ISA_END
} // namespace kvzblit
