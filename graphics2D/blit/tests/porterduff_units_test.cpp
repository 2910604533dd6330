// The products and the un-premultiply of the Porter-Duff vector forms
// against their tables, on each vector unit of the kernel set the file is
// compiled for (kvz_isa.h: gfx_blit_tests the SSE2 set, gfx_blit_steps_avx2 the
// AVX2 set); steps_test.cpp checks the forms themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "blit.h"
#include "blit_porterduff.h"

using namespace kvzblit;

namespace {

// 255 * p / o for every 1 <= o <= 255 and p <= o (out[o][p]) through the
// un-premultiply of unit U, a vector of p at a time (lanes past o repeat
// o), o held as the weights of a block are.
template <class U>
void unpremultiply_all(uint32_t (*out)[264])
{
    constexpr int n = U::bytes / 4;
    for (int o = 1; o < 256; ++o) {
        const typename U::F r = pd::unpre_r<U>(U::set16(o));
        for (int p = 0; p <= o; p += n) {
            int32_t in[8];
            for (int i = 0; i < n; ++i) in[i] = std::min(p + i, o);
            U::store(out[o] + p, pd::unpre4<U>(U::load(in), r));
        }
    }
}

} // namespace

TEST(PorterDuffPx4, ProductAndUnpremultiplyEqualTheirTables)
{
    build_blend_tables32();
    for (int x = 0; x < 256; ++x) {
        alignas(16) uint16_t got[8];
        for (int y = 0; y < 256; y += 8) {
            _mm_store_si128((__m128i *)got, pd::mul4(_mm_set1_epi16((short)x),
                                                     _mm_setr_epi16(y, y + 1, y + 2, y + 3, y + 4, y + 5, y + 6, y + 7)));
            for (int i = 0; i < 8; ++i) ASSERT_EQ(got[i], FX_alpha32_table[x * 256 + y + i]) << x << " " << y + i;
        }
    }
    // every pair on each unit of the set
    std::vector<uint32_t> buf(256 * 264);
    uint32_t(*got)[264] = (uint32_t(*)[264])buf.data();
    for (int unit = 0; unit < (UWide::bytes == 32 ? 2 : 1); ++unit) {
        if (unit) unpremultiply_all<UWide>(got);
        else unpremultiply_all<U128>(got);
        for (int o = 1; o < 256; ++o)
            for (int p = 0; p <= o; ++p) ASSERT_EQ(got[o][p], FX_compositing32_table[p * 256 + o]) << p << " " << o << " unit " << unit;
    }
}
