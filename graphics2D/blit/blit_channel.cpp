/*
 * Channel blends and tint (rblend to gbblend, and tint): the steps of blit_channel.h over the four walks.
 */
#include "blit_channel.h"

namespace kvzblit {
// Selects the loop for the channel-blend rows and the tint row. channel_loop gives family_loop the
// ChannelFamily type, whose loop splits on the row: the channel blends share one template told
// apart by a mask index, and the tint has its own set of steps. Both then choose by kind the step
// that walk is instantiated with, and return null for a kind they do not list.
KVZ_ISA_BEGIN

namespace {

using namespace channel;

/* ---------------------------------------------------------------- */
/* Members                                                           */
/* ---------------------------------------------------------------- */

struct ChannelFamily {
    template <Op O, int D, int I>
    static KVZLoopFn blend(Kind k)
    {
        if constexpr (D == 16) {
            // The mask is a template argument of the steps, so it must be a compile-time constant.
            // With I = 0 it is 0x07FF: source 0x1234 over destination 0xF800 gives 0x0234 | 0xF800
            // = 0xFA34, the destination's red with the source's green and blue.
            constexpr uint16_t m = kSrc16[I];
            // The merged K_NORMALNOKEY kinds are not listed, so a row served here needs a rule for
            // which cell_form gives separate normal and nokey forms; otherwise its cells get null.
            switch (k) {
            case K_NORMAL_M: return walk<O, Channel16<m, true>>();
            case K_NOKEY_M: return walk<O, Channel16<m, false>>();
            case K_NORMAL_ALPHA_M: return walk<O, ChannelAlpha16<m, true>>();
            case K_NOKEY_ALPHA_M: return walk<O, ChannelAlpha16<m, false>>();
            default: return nullptr;
            }
        } else {
            constexpr uint32_t m = kSrc32[I];
            switch (k) {
            case K_NORMAL_M: return walk<O, Channel32<m, true>>();
            case K_NOKEY_M: return walk<O, Channel32<m, false>>();
            case K_NORMAL_ALPHA_M: return walk<O, ChannelAlpha32<m, true>>();
            case K_NOKEY_ALPHA_M: return walk<O, ChannelAlpha32<m, false>>();
            // No key test from here on: the bool is the global-alpha flag, and a pixel is skipped
            // for weight 0, not for source value 0.
            case K_M_ALPHACHN: return walk<O, ChannelChn32<m, false>>();
            case K_ALPHA_M_ALPHACHN: return walk<O, ChannelChn32<m, true>>();
            default: return nullptr;
            }
        }
    }

    template <Op O, int D>
    static KVZLoopFn tint(Kind k)
    {
        if constexpr (D == 16) {
            switch (k) {
            case K_NORMAL_M: return walk<O, Tint16<true>>();
            case K_NOKEY_M: return walk<O, Tint16<false>>();
            case K_NORMAL_ALPHA_M: return walk<O, TintAlpha16<true>>();
            case K_NOKEY_ALPHA_M: return walk<O, TintAlpha16<false>>();
            default: return nullptr;
            }
        } else {
            switch (k) {
            case K_NORMAL_M: return walk<O, Tint32<true>>();
            case K_NOKEY_M: return walk<O, Tint32<false>>();
            // Without destination alpha, a tinted byte 200 over 100 at alpha 128 gives 100 + (100
            // * 128 >> 8) = 150.
            case K_NORMAL_ALPHA_M: return walk<O, TintAlpha32<true>>();
            case K_NOKEY_ALPHA_M: return walk<O, TintAlpha32<false>>();
            case K_M_ALPHACHN: return walk<O, TintChn32<false>>();
            case K_ALPHA_M_ALPHACHN: return walk<O, TintChn32<true>>();
            default: return nullptr;
            }
        }
    }

    template <Op O, int D>
    static KVZLoopFn loop(Form f)
    {
        if constexpr (D == 8) {
            return nullptr;
        } else {
            switch (f.row) {
            // The last argument indexes kSrc16 and kSrc32, so these numbers must follow the order
            // of both tables; a swapped pair would still compile but keep the wrong channels.
            case fx::rblend: return blend<O, D, 0>(f.kind);
            case fx::gblend: return blend<O, D, 1>(f.kind);
            case fx::bblend: return blend<O, D, 2>(f.kind);
            case fx::rgblend: return blend<O, D, 3>(f.kind);
            case fx::rbblend: return blend<O, D, 4>(f.kind);
            case fx::gbblend: return blend<O, D, 5>(f.kind);
            // The tint has no entry in the six-element mask tables, hence its own selector.
            case fx::tint: return tint<O, D>(f.kind);
            default: return nullptr;
            }
        }
    }
};

} // namespace

KVZLoopFn channel_loop(Op op, int depth, Form f) { return family_loop<ChannelFamily>(op, depth, f); }

KVZ_ISA_END
} // namespace kvzblit
