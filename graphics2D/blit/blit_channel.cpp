/*
 * Channel blends and tint (rows 18 to 23 and 41): the steps of blit_channel.h over the four walks.
 */
#include "blit_channel.h"

namespace kvzblit {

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
            constexpr uint16_t m = kSrc16[I];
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
            case 18: return blend<O, D, 0>(f.kind);
            case 19: return blend<O, D, 1>(f.kind);
            case 20: return blend<O, D, 2>(f.kind);
            case 21: return blend<O, D, 3>(f.kind);
            case 22: return blend<O, D, 4>(f.kind);
            case 23: return blend<O, D, 5>(f.kind);
            case 41: return tint<O, D>(f.kind);
            default: return nullptr;
            }
        }
    }
};

} // namespace

KVZLoopFn channel_loop(Op op, int depth, Form f) { return family_loop<ChannelFamily>(op, depth, f); }

} // namespace kvzblit
