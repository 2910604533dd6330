// The steps with a vector form (four or eight pixels at a time, or whole
// rows): one typed list of them, and one harness that checks each against
// its one-pixel form at several alphas, tint colours and intensities, on
// each vector unit of the kernel set it is compiled for (kvz_isa.h): the SSE2
// set's steps in gfx_blit_tests, the AVX2 set's (on both of its units) in
// gfx_blit_steps_avx2.  steps_test.cpp checks that the list holds every
// step the members are built over that has a vector form; it and the other
// steps_*_test.cpp run the harness over parts of the list.
#ifndef KVZ_GFX_BLIT_STEPS_HARNESS_H
#define KVZ_GFX_BLIT_STEPS_HARNESS_H

#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "blit_arithmetic.h"
#include "blit_channel.h"
#include "blit_family.h"
#include "blit_greyscale.h"
#include "blit_internal.h"
#include "blit_invert.h"
#include "blit_porterduff.h"
#include "blit_test.h"

using namespace blittest;
using namespace kvzblit;

namespace {

// ------------------------------------------------------------------
// The list
// ------------------------------------------------------------------

template <class... S>
struct List {};

template <class... L>
struct JoinOf;
template <>
struct JoinOf<> {
    using T = List<>;
};
template <class... A>
struct JoinOf<List<A...>> {
    using T = List<A...>;
};
template <class... A, class... B, class... R>
struct JoinOf<List<A...>, List<B...>, R...> {
    using T = typename JoinOf<List<A..., B...>, R...>::T;
};
template <class... L>
using Join = typename JoinOf<L...>::T;

// (OR and XOR with global alpha have one member, the keyed one: the
// cells of their rule, Rule::One, never take the no-key step.)
using BaseSteps = List<Copy<uint8_t, true>, Copy<uint16_t, true>, Copy<uint32_t, true>, Alpha16<true>, Alpha16<false>,
                       Alpha32<true>, Alpha32<false>, Alphachn32, GhostAlphachn32, AlphaAlphachn32,
                       LogicAlpha<uint16_t, OpAnd, true>, LogicAlpha<uint16_t, OpAnd, false>,
                       LogicAlpha<uint16_t, OpOr, true>, LogicAlpha<uint16_t, OpXor, true>>;

template <class O>
using Arith32Steps = List<arith::Arith32<O, true>, arith::Arith32<O, false>, arith::Arith32Alpha<O, true>,
                          arith::Arith32Alpha<O, false>, arith::Arith32Chn<O, true>, arith::Arith32Chn<O, false>>;
template <class O>
using Arith16Steps =
    List<arith::Arith16<O, true>, arith::Arith16<O, false>, arith::Arith16Alpha<O, true>, arith::Arith16Alpha<O, false>>;
using ArithSteps = Join<Arith32Steps<arith::OpAdd>, Arith32Steps<arith::OpSub>, Arith32Steps<arith::OpMul>,
                        Arith32Steps<arith::OpAvg>, Arith32Steps<arith::OpScreen>, Arith16Steps<arith::OpAdd>,
                        Arith16Steps<arith::OpSub>, Arith16Steps<arith::OpAvg>>;

template <int I>
using ChannelSteps = List<channel::Channel16<channel::kSrc16[I], true>, channel::Channel16<channel::kSrc16[I], false>,
                          channel::ChannelAlpha16<channel::kSrc16[I], true>,
                          channel::ChannelAlpha16<channel::kSrc16[I], false>, channel::Channel32<channel::kSrc32[I], true>, channel::Channel32<channel::kSrc32[I], false>,
                          channel::ChannelAlpha32<channel::kSrc32[I], true>,
                          channel::ChannelAlpha32<channel::kSrc32[I], false>,
                          channel::ChannelChn32<channel::kSrc32[I], true>,
                          channel::ChannelChn32<channel::kSrc32[I], false>>;
using TintSteps = List<channel::Tint16<true>, channel::Tint16<false>, channel::TintAlpha16<true>,
                       channel::TintAlpha16<false>, channel::Tint32<true>, channel::Tint32<false>,
                       channel::TintAlpha32<true>, channel::TintAlpha32<false>, channel::TintChn32<true>,
                       channel::TintChn32<false>>;

template <class I>
using InvertSteps = List<invert::InvertPlain<uint32_t, I, true>, invert::InvertPlain<uint32_t, I, false>,
                         invert::InvertAlpha16<I, true>, invert::InvertAlpha16<I, false>, invert::InvertAlpha32<I, true>,
                         invert::InvertAlpha32<I, false>, invert::InvertAlphachn<I, true>,
                         invert::InvertAlphachn<I, false>>;

template <int Row, bool X>
using GreyStepsOf = List<grey::GreyCopy<uint16_t, grey::channels_of(Row), true, X>,
                         grey::GreyCopy<uint16_t, grey::channels_of(Row), false, X>,
                         grey::GreyCopy<uint32_t, grey::channels_of(Row), true, X>,
                         grey::GreyCopy<uint32_t, grey::channels_of(Row), false, X>,
                         grey::GreyAlpha32<grey::channels_of(Row), true, X>,
                         grey::GreyAlpha32<grey::channels_of(Row), false, X>,
                         grey::GreyAlphachn32<grey::channels_of(Row), true, X>,
                         grey::GreyAlphachn32<grey::channels_of(Row), false, X>>;
template <int Row>
using GreySteps = Join<GreyStepsOf<Row, false>, GreyStepsOf<Row, true>,
                       List<grey::GreyAlpha16<grey::channels_of(Row), true>,
                            grey::GreyAlpha16<grey::channels_of(Row), false>>>;

template <template <class, int> class Op>
using PdSteps = List<Op<uint32_t, pd::Chn>, Op<uint32_t, pd::GlobalChn>>;
using PorterDuffSteps =
    Join<PdSteps<pd::Src>, PdSteps<pd::DstOver>, PdSteps<pd::SrcIn>, PdSteps<pd::DstIn>, PdSteps<pd::SrcOut>,
         PdSteps<pd::DstOut>, PdSteps<pd::SrcAtop>, PdSteps<pd::DstAtop>, PdSteps<pd::Xor>,
         List<pd::SrcAtop<uint16_t, pd::Plain>, pd::SrcAtop<uint16_t, pd::Global>, pd::SrcAtop<uint32_t, pd::Plain>,
              pd::SrcAtop<uint32_t, pd::Global>>>;

// Every step with a vector form.
using VectorSteps =
    Join<BaseSteps, ArithSteps, ChannelSteps<0>, ChannelSteps<1>, ChannelSteps<2>, ChannelSteps<3>, ChannelSteps<4>,
         ChannelSteps<5>, TintSteps, InvertSteps<invert::InvRGB>, InvertSteps<invert::InvR>, InvertSteps<invert::InvG>,
         InvertSteps<invert::InvB>, InvertSteps<invert::InvRG>, InvertSteps<invert::InvRB>,
         InvertSteps<invert::InvGB>, GreySteps<34>, GreySteps<35>, GreySteps<36>, GreySteps<37>, GreySteps<38>,
         GreySteps<39>, GreySteps<40>, PorterDuffSteps>;

template <class... S>
std::vector<std::string> names_of(List<S...>)
{
    return {step_name<S>()...};
}

// The type named in a step_name() text.
std::string short_name(const std::string &n)
{
    const size_t at = n.find("St = ");
    return at == std::string::npos ? n : n.substr(at + 5, n.size() - at - 6);
}

// ------------------------------------------------------------------
// The state a step reads
// ------------------------------------------------------------------

// What the entry points set before a member runs: the global alpha with
// its table rows, the tint colour (fxcolor of either depth) and intensity.
struct State {
    int alpha, intensity;
    uint32_t colour;
};

const State kStates[] = {
    {255, 128, 0x00F81F07u}, {254, 255, 0x0000FFFFu}, {128, 0, 0x00FFFFFFu}, {127, 1, 0x00808080u},
    {77, 254, 0x0012FE34u},  {1, 200, 0x00000000u},   {2, 77, 0x00FF0000u},  {200, 129, 0x00A5C3E1u},
    {0, 100, 0x0040C080u},
};

void apply(const State &st, int depth)
{
    const int a = st.alpha;
    blt_alpha = a;
    FX_alpha16_tablep = FX_alpha16_table + a * 128 + 63;
    FX_alpha16_tablep0 = FX_alpha16_tableN + a * 64;
    FX_alpha16_tablep255 = FX_alpha16_tableN + (255 - a) * 64;
    FX_alpha32_tablep = FX_alpha32_table + a * 256;
    FX_alpha32_tablep255 = FX_alpha32_table + (255 - a) * 256;
    __KVZBlit2D__ b{};
    b.fxintensity = st.intensity;
    kvzblit::fxcolor = depth == 16 ? st.colour & 0xFFFF : st.colour;
    prepare_tint(&b, depth);
}

// ------------------------------------------------------------------
// The harness
// ------------------------------------------------------------------

// Whether the set has the 256-bit unit (the AVX2 set).
constexpr bool kWide = UWide::bytes == 32;

// The units of the set: 8 (U128) and, in the AVX2 set, 16 (U256) 16-bit
// pixels a vector.
std::vector<int> units16()
{
    if (kWide) return {8, 16};
    return {8};
}

// A block of n (8 or 16) 16-bit pixels through px8 on the unit of that
// width and pixel by pixel through px<false>.
template <class St>
void px8_block(const St &st, int n, const uint16_t *S, const uint16_t *D)
{
    uint16_t got[16], want[16];
    if (n == 8) U128::store(got, st.px8(U128::load(S), U128::load(D)));
    else if constexpr (kWide) UWide::store(got, st.template px8<UWide>(UWide::load(S), UWide::load(D)));
    for (int i = 0; i < n; ++i) {
        want[i] = D[i];
        st.template px<false>(S[i], want + i);
        ASSERT_EQ(got[i], want[i]) << std::hex << "src " << S[i] << " dst " << D[i] << std::dec << " unit " << n;
    }
}

// Eight-pixel forms on every unit: every field pair in every field (red
// gets every pair of the low five bits, blue of the high five, green every
// pair), every source value over random destinations, and rows of every
// width 1..40 (a fifth of the sources the key 0) through the rows of each
// unit.
template <class St>
void check_px8(const St &st, Rng &r)
{
    for (int n : units16()) {
        uint16_t S[16], D[16];
        for (int t = 0; t < 64; ++t)
            for (int d = 0; d < 64; d += n) {
                for (int i = 0; i < n; ++i) {
                    const int di = (d + i) & 63;
                    S[i] = (uint16_t)((t & 31) << 11 | t << 5 | t >> 1);
                    D[i] = (uint16_t)((di & 31) << 11 | di << 5 | di >> 1);
                }
                px8_block(st, n, S, D);
                if (::testing::Test::HasFatalFailure()) return;
            }
        for (int p = 0; p < 65536; p += n) {
            for (int i = 0; i < n; ++i) {
                S[i] = (uint16_t)(p + i);
                D[i] = (uint16_t)r.next();
            }
            px8_block(st, n, S, D);
            if (::testing::Test::HasFatalFailure()) return;
        }
        for (int k = 0; k < 400; ++k) {
            const int w = 1 + k % 40;
            std::vector<uint16_t> Sr(w), got(w + 2, 0xBEEF), want(w);
            for (int i = 0; i < w; ++i) {
                Sr[i] = r.next() % 5 ? (uint16_t)r.next() : 0;
                want[i] = got[i + 1] = (uint16_t)r.next();
            }
            if (n == 8) px8_row16_on<U128>(st, Sr.data(), got.data() + 1, w);
            else if constexpr (kWide) px8_row16_wide(st, Sr.data(), got.data() + 1, w);
            for (int i = 0; i < w; ++i) st.template px<false>(Sr[i], &want[i]);
            ASSERT_EQ(got[0], 0xBEEF) << "wrote before the row, width " << w << " unit " << n;
            ASSERT_EQ(got[w + 1], 0xBEEF) << "wrote past the row, width " << w << " unit " << n;
            for (int i = 0; i < w; ++i) ASSERT_EQ(got[i + 1], want[i]) << "width " << w << " pixel " << i << " unit " << n;
        }
    }
}

// px4_alpha of eight 32-bit pixels on the 256-bit unit, keeps4 honoured.
template <class St>
void px4_alpha_wide(const St &st, const uint32_t *S, const uint32_t *D, uint32_t *got)
{
    const typename UWide::V s = UWide::load(S);
    UWide::store(got, st.template keeps4<UWide>(s) ? UWide::load(D) : st.template px4_alpha<UWide>(s, D));
}

// px4 of eight 32-bit pixels on the 256-bit unit.
template <class St>
void px4_wide(const St &st, const uint32_t *S, const uint32_t *D, uint32_t *got)
{
    UWide::store(got, st.template px4<UWide>(UWide::load(S), D));
}

// The block widths a step's four-pixel form (A false) or px4_alpha (A
// true) runs at: 4 on U128; 8 on U256 too, in the AVX2 set, for the forms
// over the unit.
template <bool A, class St>
std::vector<int> units32()
{
    if ((A ? St::px4_alpha_units : St::px4_units) && kWide) return {4, 8};
    return {4};
}

// A 32-bit block of n (4 or 8) pixels through px4 (A false) or px4_alpha
// (A true) on the unit of that width, keeps4 honoured as the walks honour
// it, and pixel by pixel through px<A>.
template <bool A, class St>
void px4_block(const St &st, const uint32_t *S, const uint32_t *D, int n = 4)
{
    uint32_t got[8], want[8];
    if constexpr (kWide && A && St::px4_alpha_units) {
        if (n == 8) px4_alpha_wide(st, S, D, got);
    } else if constexpr (kWide && !A && St::px4_units) {
        if (n == 8) px4_wide(st, S, D, got);
    }
    if (n == 4) {
        const __m128i s = _mm_loadu_si128((const __m128i *)S);
        _mm_storeu_si128((__m128i *)got, st.keeps4(s) ? _mm_loadu_si128((const __m128i *)D) : px4_of<A>(st, s, D));
    }
    for (int i = 0; i < n; ++i) {
        want[i] = D[i];
        st.template px<A>(S[i], want + i);
        ASSERT_EQ(got[i], want[i]) << std::hex << "src " << S[i] << " dst " << D[i] << std::dec << " unit " << n;
    }
}

// A source or destination alpha byte for lane i of pattern k.
uint32_t alpha_byte(int k, int i, uint32_t x, Rng &r)
{
    switch ((k + i) % 4) {
    case 0: return 0;
    case 1: return 255;
    case 2: return x;
    default: return r.next() & 255;
    }
}

// Four-pixel forms on every unit: every pair of channel values in every
// colour byte (swapped between the bytes) with alpha bytes 0, 255 and
// others; every pair of alpha bytes with random colours; random blocks
// mixing keys, transparent, opaque and other pixels, a quarter of them
// whole blocks of keys or transparent pixels, and another quarter opaque
// sources.
template <bool A, class St>
void check_px4(const St &st, Rng &r)
{
    for (int n : units32<A, St>()) {
        uint32_t S[8], D[8];
        for (int x = 0; x < 256; ++x)
            for (int y = 0; y < 256; y += n) {
                for (int i = 0; i < n; ++i) {
                    const uint32_t xi = (uint32_t)x, yi = (uint32_t)(y + i);
                    S[i] = alpha_byte(x, i, yi, r) << 24 | xi << 16 | yi << 8 | xi;
                    D[i] = alpha_byte(y, i + 1, xi, r) << 24 | yi << 16 | xi << 8 | yi;
                }
                px4_block<A>(st, S, D, n);
                if (::testing::Test::HasFatalFailure()) return;
                for (int i = 0; i < n; ++i) {
                    S[i] = (uint32_t)x << 24 | (r.next() & 0x00FFFFFFu);
                    D[i] = (uint32_t)(y + i) << 24 | (r.next() & 0x00FFFFFFu);
                    if (r.next() % 4 == 0) S[i] = S[0];
                }
                px4_block<A>(st, S, D, n);
                if (::testing::Test::HasFatalFailure()) return;
            }
        for (int k = 0; k < 1 << 14; ++k) {
            const bool whole = k % 4 == 0, opaque = k % 4 == 1;
            for (int i = 0; i < n; ++i) {
                S[i] = whole ? (r.next() % 2 ? 0 : r.next() & 0x00FFFFFFu) : mixed_word32(r.next());
                if (opaque) S[i] |= 0xFF000000u;
                D[i] = mixed_word32(r.next());
            }
            px4_block<A>(st, S, D, n);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

// Rows of every width 4..40 through px4_row (on the set's widest unit)
// against px<A>: a row's sources mix keys, transparent, opaque and other
// pixels, a third of the rows runs of transparent pixels eight long.
template <bool A, class St>
void check_px4_rows(const St &st, Rng &r)
{
    for (int n = 0; n < 400; ++n) {
        const int w = 4 + n % 37;
        std::vector<uint32_t> Sr(w), got(w + 2, 0xDEADBEEFu), want(w);
        for (int i = 0; i < w; ++i) {
            Sr[i] = n % 3 == 0 && i / 8 % 2 ? r.next() & 0x00FFFFFFu : mixed_word32(r.next());
            want[i] = got[i + 1] = A ? mixed_word32(r.next()) : r.next();
        }
        px4_row<St, A>(st, Sr.data(), got.data() + 1, w);
        for (int i = 0; i < w; ++i) st.template px<A>(Sr[i], &want[i]);
        ASSERT_EQ(got[0], 0xDEADBEEFu) << "wrote before the row, width " << w;
        ASSERT_EQ(got[w + 1], 0xDEADBEEFu) << "wrote past the row, width " << w;
        for (int i = 0; i < w; ++i) ASSERT_EQ(got[i + 1], want[i]) << "width " << w << " pixel " << i;
    }
}

// Steps whose px4 runs on either unit: on U256 (the AVX2 set) random
// blocks of eight (mixing keys, transparent, opaque and other pixels, a
// quarter of them all keys) against px<false>, and rows through px4_row.
template <class St>
void check_px4_units(const St &st, Rng &r)
{
    if constexpr (kWide) {
        for (int n = 0; n < 1 << 14; ++n) {
            uint32_t S[8], D[8], got[8], want[8];
            for (int i = 0; i < 8; ++i) {
                S[i] = n % 4 == 0 ? 0 : mixed_word32(r.next());
                want[i] = D[i] = mixed_word32(r.next());
                st.template px<false>(S[i], want + i);
            }
            px4_wide(st, S, D, got);
            for (int i = 0; i < 8; ++i) ASSERT_EQ(got[i], want[i]) << std::hex << "src " << S[i] << " dst " << D[i];
        }
        check_px4_rows<false>(st, r);
    }
}

// Whole rectangles through wide_rows and pixel by pixel through px<false>,
// with guard pixels around: widths 4..40, one to three rows.
template <class St>
void check_wide_rows(const St &st, Rng &r)
{
    using P = typename St::P;
    for (int n = 0; n < 300; ++n) {
        const int w = 4 + n % 37, h = 1 + n % 3, pitch = w + 3;
        std::vector<P> S((size_t)pitch * h), got((size_t)pitch * h + 2), want;
        for (auto &p : S) p = (P)(r.next() % 3 ? mixed_word32(r.next()) : 0);
        for (auto &p : got) p = (P)r.next();
        want = got;
        St::wide_rows(S.data(), got.data() + 1, w, h, pitch, pitch);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) st.template px<false>(S[j * pitch + i], &want[1 + j * pitch + i]);
        ASSERT_EQ(got, want) << "width " << w << " height " << h;
    }
}

template <class St>
void check_step(Rng &r)
{
    using P = typename St::P;
    for (const State &s : kStates) {
        SCOPED_TRACE("alpha " + std::to_string(s.alpha) + " intensity " + std::to_string(s.intensity));
        apply(s, sizeof(P) == 2 ? 16 : 32);
        const St st;
        if constexpr (St::has_px8) check_px8(st, r);
        else if constexpr (St::has_px4 && sizeof(P) == 4) check_px4<false>(st, r);
        if (::testing::Test::HasFatalFailure()) return;
        if constexpr (St::px4_units) check_px4_units(st, r);
        if (::testing::Test::HasFatalFailure()) return;
        if constexpr (St::has_px4_alpha) check_px4<true>(st, r);
        if (::testing::Test::HasFatalFailure()) return;
        if constexpr (St::px4_alpha_units) check_px4_rows<true>(st, r);
        if (::testing::Test::HasFatalFailure()) return;
        if constexpr (St::has_wide_rows) check_wide_rows(st, r);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

template <class... S>
void check_all(List<S...>)
{
    Rng r(2024);
    bool failed = false;
    auto one = [&](auto *tag, const char *name) {
        using St = std::remove_pointer_t<decltype(tag)>;
        if (failed) return;
        SCOPED_TRACE(short_name(name));
        check_step<St>(r);
        failed = ::testing::Test::HasFatalFailure();
    };
    (one((S *)nullptr, step_name<S>()), ...);
}

}  // namespace

#endif
