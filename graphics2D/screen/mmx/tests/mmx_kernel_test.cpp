// The Scale2x row kernels against the rule written pixel by pixel, on rows
// held in memory of exactly their size (so a read or write past a row is
// caught by the sanitizer), and the cases whose results are known by heart:
// the zero neighbour at the row ends, the top byte of 32-bit pixels, and
// the darkening stores.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "screen_mmx.h"

namespace {

// The rule with 0 for the neighbours outside the row; darkening as the
// RGB565 channels say (Col 1 to 3: c - c/4, c/2, c/4 of every channel).
template <class T>
std::vector<T> reference(const std::vector<T> &cmp, const std::vector<T> &ctr, const std::vector<T> &opp, int col) {
    const int w = (int)ctr.size();
    std::vector<T> out(2 * w);
    auto dk = [col](uint32_t v) -> T {
        if (col == 0) return (T)v;
        auto ch = [col](uint32_t c) { return col == 1 ? c - c / 4 : col == 2 ? c / 2 : c / 4; };
        return (T)((ch((v >> 11) & 31) << 11) | (ch((v >> 5) & 63) << 5) | ch(v & 31));
    };
    for (int x = 0; x < w; ++x) {
        const T E = ctr[x], P = cmp[x], Q = opp[x];
        const T D = x > 0 ? ctr[x - 1] : 0, F = x + 1 < w ? ctr[x + 1] : 0;
        out[2 * x] = dk(D == P && D != Q && D != F ? P : E);
        out[2 * x + 1] = dk(F == P && F != Q && F != D ? P : E);
    }
    return out;
}

template <class T>
using Kernel = void (*)(T *, const T *, const T *, const T *, int);

// Runs the kernel on rows of their exact size; G pixels a word.
template <class T>
std::vector<T> run(Kernel<T> k, const std::vector<T> &cmp, const std::vector<T> &ctr, const std::vector<T> &opp) {
    const int G = 8 / sizeof(T);
    std::vector<T> out(2 * ctr.size(), (T)0xA5A5A5A5u);
    std::vector<T> c(cmp), e(ctr), o(opp);  // own heap blocks, exact size
    k(out.data(), c.data(), e.data(), o.data(), (int)ctr.size() - 2 * G);
    return out;
}

template <class T>
void random_rows(Kernel<T> k, int col, uint16_t mask, const std::vector<T> &values) {
    std::mt19937 rng(77);
    const int G = 8 / sizeof(T);
    for (int w = 2 * G; w <= 2 * G + 6 * G; w += G)
        for (int rep = 0; rep < 40; ++rep) {
            std::vector<T> rows[3];
            for (auto &r : rows) {
                r.resize(w);
                for (auto &p : r) p = values[rng() % values.size()];
            }
            kvz_screen_mmx::mmx_mask = 0x0001000100010001ull * mask;
            ASSERT_EQ(run(k, rows[0], rows[1], rows[2]), reference(rows[0], rows[1], rows[2], col))
                << "width " << w << " rep " << rep;
        }
}

TEST(Scale2xKernels, MatchTheRuleOnRandomRows) {
    const std::vector<uint8_t> v8 = {0, 9, 200, 255};
    const std::vector<uint16_t> v16 = {0, 0xFFFF, 0x8410, 0x1234, 0xF81F};
    // 32-bit values that differ only in the top byte count as different.
    const std::vector<uint32_t> v32 = {0, 0xFF123456u, 0x00123456u, 0xFFFFFFFFu};
    random_rows<uint8_t>(scale2x_8_mmx, 0, 0, v8);
    random_rows<uint16_t>(scale2x_16_mmx, 0, 0, v16);
    random_rows<uint16_t>(scale2x_16_mmx_25percent, 1, 0x39E7, v16);
    random_rows<uint16_t>(scale2x_16_mmx_50percent, 2, 0x7BEF, v16);
    random_rows<uint16_t>(scale2x_16_mmx_75percent, 3, 0x39E7, v16);
    random_rows<uint32_t>(scale2x_32_mmx, 0, 0, v32);
}

TEST(Scale2xKernels, RowEndsAndKnownPixels) {
    // 8 bits, 16 pixels (count 0): the first pixel E = 9 with P = 0, Q = 3
    // and right neighbour 4 has the missing left neighbour 0: left 0,
    // right 9; every one of the 32 output pixels is written.
    std::vector<uint8_t> cmp(16, 1), ctr(16, 1), opp(16, 1);
    cmp[0] = 0, ctr[0] = 9, opp[0] = 3, ctr[1] = 4;
    std::vector<uint8_t> out8 = run<uint8_t>(scale2x_8_mmx, cmp, ctr, opp);
    EXPECT_EQ(out8[0], 0);
    EXPECT_EQ(out8[1], 9);
    EXPECT_EQ(out8, reference(cmp, ctr, opp, 0));

    // 16 bits, last pixel E = 0x8410 with P = 0, Q = 0x1234, left
    // neighbour 0x5678: right 0, left 0x8410.
    std::vector<uint16_t> c16(8, 7), e16(8, 7), o16(8, 7);
    c16[7] = 0, e16[7] = 0x8410, o16[7] = 0x1234, e16[6] = 0x5678;
    std::vector<uint16_t> out16 = run<uint16_t>(scale2x_16_mmx, c16, e16, o16);
    EXPECT_EQ(out16[14], 0x8410);
    EXPECT_EQ(out16[15], 0x0000);

    // One colour everywhere: the output is that colour.
    std::vector<uint16_t> flat(12, 0x4321);
    EXPECT_EQ(run<uint16_t>(scale2x_16_mmx, flat, flat, flat), std::vector<uint16_t>(24, 0x4321));

    // Darkening stores on white: 50 percent gives 15/31/15, 25 percent with
    // 0x39E7 gives 24/48/24.
    std::vector<uint16_t> white(8, 0xFFFF);
    kvz_screen_mmx::mmx_mask = 0x7BEF7BEF7BEF7BEFull;
    EXPECT_EQ(run<uint16_t>(scale2x_16_mmx_50percent, white, white, white)[3], (15 << 11) | (31 << 5) | 15);
    kvz_screen_mmx::mmx_mask = 0x39E739E739E739E7ull;
    EXPECT_EQ(run<uint16_t>(scale2x_16_mmx_25percent, white, white, white)[3], (24 << 11) | (48 << 5) | 24);

    // 32 bits: pixels equal but for the top byte are different pixels.
    // Pixel 1 (0x77) has D = 0x00000001 and P = 0xFF000001: no corner.
    std::vector<uint32_t> e32 = {0x00000001u, 0x77, 5, 5}, c32 = {5, 0xFF000001u, 5, 5}, o32(4, 5);
    EXPECT_EQ(run<uint32_t>(scale2x_32_mmx, c32, e32, o32)[2], 0x77u);
    c32[1] = 0x00000001u;
    EXPECT_EQ(run<uint32_t>(scale2x_32_mmx, c32, e32, o32)[2], 0x00000001u);
}

}  // namespace
