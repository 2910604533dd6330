/*
 * Grey-scale and channel-scale blends (rows 34 to 40): the steps of blit_greyscale.h over the four walks.
 */
#include "blit_greyscale.h"

namespace kvzblit {

namespace {

using namespace grey;

template <Op O, int D, int Ch>
KVZLoopFn grey_loop(Kind k)
{
    using T = typename PixelOf<D>::T;
    constexpr bool X = O == Op::Tile;
    switch (k) {
    case K_NORMAL_M: return walk<O, GreyCopy<T, Ch, true, X>>();
    case K_NOKEY_M: return walk<O, GreyCopy<T, Ch, false, X>>();
    case K_NORMAL_ALPHA_M:
        if constexpr (D == 16) return walk<O, GreyAlpha16<Ch, true>>();
        else return walk<O, GreyAlpha32<Ch, true, X>>();
    case K_NOKEY_ALPHA_M:
        if constexpr (D == 16) return walk<O, GreyAlpha16<Ch, false>>();
        else return walk<O, GreyAlpha32<Ch, false, X>>();
    case K_M_ALPHACHN:
        if constexpr (D == 32) return walk<O, GreyAlphachn32<Ch, false, X>>();
        else return nullptr;
    case K_ALPHA_M_ALPHACHN:
        if constexpr (D == 32) return walk<O, GreyAlphachn32<Ch, true, X>>();
        else return nullptr;
    default: return nullptr;
    }
}

} // namespace

struct GreyFamily {
    template <Op O, int D>
    static KVZLoopFn loop(Form f)
    {
        if constexpr (D == 8) {
            return nullptr; /* an 8-bit destination has no grey modes */
        } else {
            switch (f.row) {
            case 34: return grey_loop<O, D, channels_of(34)>(f.kind);
            case 35: return grey_loop<O, D, channels_of(35)>(f.kind);
            case 36: return grey_loop<O, D, channels_of(36)>(f.kind);
            case 37: return grey_loop<O, D, channels_of(37)>(f.kind);
            case 38: return grey_loop<O, D, channels_of(38)>(f.kind);
            case 39: return grey_loop<O, D, channels_of(39)>(f.kind);
            case 40: return grey_loop<O, D, channels_of(40)>(f.kind);
            default: return nullptr;
            }
        }
    }
};

KVZLoopFn greyscale_loop(Op op, int depth, Form f) { return family_loop<GreyFamily>(op, depth, f); }

} // namespace kvzblit
