/*
 * Grey-scale and channel-scale blends (grayscale to gbscale): the steps of blit_greyscale.h over the four walks.
 */
#include "blit_greyscale.h"

namespace kvzblit {
KVZ_ISA_BEGIN

namespace {

using namespace grey;

// Turns a run-time kind into a step type: NORMAL kinds skip source pixels of 0 and NOKEY kinds
// draw them. A kind without a case gives NULL, an empty cell.
template <Op O, int D, int Ch>
KVZLoopFn grey_loop(Kind k)
{
    using T = typename PixelOf<D>::T;
    // Passed as the steps' Vec argument, so only the tile walk computes grey levels arithmetically
    // instead of by table; the levels are equal.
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
        // The weight is the source's alpha byte, which a 16-bit pixel does not have, so these
        // cells stay empty at 16 bits.
        if constexpr (D == 32) return walk<O, GreyAlphachn32<Ch, false, X>>();
        else return nullptr;
    case K_ALPHA_M_ALPHACHN:
        if constexpr (D == 32) return walk<O, GreyAlphachn32<Ch, true, X>>();
        else return nullptr;
    default: return nullptr;
    }
}

} // namespace

// The channel set must be a compile-time constant, hence one case per row: rgscale instantiates
// the steps with Ch = 4 | 2 = 6. A new row needs its case here and in channels_of().
struct GreyFamily {
    template <Op O, int D>
    static KVZLoopFn loop(Form f)
    {
        if constexpr (D == 8) {
            return nullptr; /* an 8-bit destination has no grey modes */
        } else {
            switch (f.row) {
            case fx::grayscale: return grey_loop<O, D, channels_of(fx::grayscale)>(f.kind);
            case fx::rscale: return grey_loop<O, D, channels_of(fx::rscale)>(f.kind);
            case fx::gscale: return grey_loop<O, D, channels_of(fx::gscale)>(f.kind);
            case fx::bscale: return grey_loop<O, D, channels_of(fx::bscale)>(f.kind);
            case fx::rgscale: return grey_loop<O, D, channels_of(fx::rgscale)>(f.kind);
            case fx::rbscale: return grey_loop<O, D, channels_of(fx::rbscale)>(f.kind);
            case fx::gbscale: return grey_loop<O, D, channels_of(fx::gbscale)>(f.kind);
            default: return nullptr;
            }
        }
    }
};

KVZLoopFn greyscale_loop(Op op, int depth, Form f) { return family_loop<GreyFamily>(op, depth, f); }

KVZ_ISA_END
} // namespace kvzblit
