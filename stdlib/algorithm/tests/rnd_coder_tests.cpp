// The byte generator shared by the file, memory and sorting modules.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "rnd_coder.h"

namespace {

std::vector<int> steps(RndCoder &c, int n)
{
    std::vector<int> out;
    for (int k = 0; k < n; k++) out.push_back(rnd_step(c));
    return out;
}

}  // namespace

// From the all-zero state each step adds the old position plus one at the
// new position: the first values follow the Fibonacci numbers until the
// position wraps past 127.
TEST(RndCoder, SequenceFromTheAllZeroState)
{
    RndCoder c = {};
    EXPECT_EQ(steps(c, 11), (std::vector<int>{1, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89}));
    // Positions so far: 0, 1, 2, 4, 7, 12, 20, 33, 54, 88, then (55 + 88) & 127.
    EXPECT_EQ(c.s[127], 15);
    EXPECT_EQ(c.s[88], 55);
    EXPECT_EQ(c.s[15], 89);
    // The state alone determines the sequence.
    RndCoder d = c;
    EXPECT_EQ(steps(c, 500), steps(d, 500));
    for (int k = 0; k < 5000; k++) {
        rnd_step(c);
        ASSERT_LT(c.s[127], 127);
    }
}

TEST(RndCoder, PositionAt127WrapsToZero)
{
    RndCoder c = {};
    c.s[127] = 64;
    c.s[64] = 63;   // q = (63 + 64) & 127 = 127 -> 0
    EXPECT_EQ(rnd_step(c), 65);
    EXPECT_EQ(c.s[127], 0);
    EXPECT_EQ(c.s[0], 65);
}

TEST(RndCoder, SeedingFillsKeysAndMixes)
{
    RndCoder a, b;
    // The seed fills the state little-endian, the key is XOR-ed into the front.
    rnd_seed(a, 0x04030201, nullptr);
    RndCoder manual;
    for (int k = 0; k < 128; k++) manual.s[k] = (uint8_t)(1 + (k & 3));
    manual.s[127] &= 127;
    for (int k = 0; k < 2048; k++) rnd_step(manual);
    EXPECT_EQ(memcmp(a.s, manual.s, 128), 0);

    rnd_seed(a, 77, "key");
    for (int k = 0; k < 128; k++) manual.s[k] = (uint8_t)(k % 4 == 0 ? 77 : 0);
    manual.s[0] ^= 'k';
    manual.s[1] ^= 'e';
    manual.s[2] ^= 'y';
    for (int k = 0; k < 2048; k++) rnd_step(manual);
    EXPECT_EQ(memcmp(a.s, manual.s, 128), 0);

    // An empty key is no key; only the first 127 bytes of a key count.
    rnd_seed(a, 5, "");
    rnd_seed(b, 5, nullptr);
    EXPECT_EQ(memcmp(a.s, b.s, 128), 0);
    std::string k127(127, 'x'), k200(200, 'x');
    k200[150] = 'y';
    rnd_seed(a, 5, k127.c_str());
    rnd_seed(b, 5, k200.c_str());
    EXPECT_EQ(memcmp(a.s, b.s, 128), 0);
    rnd_seed(b, 5, "x");
    EXPECT_NE(memcmp(a.s, b.s, 128), 0);
    rnd_seed(b, 6, k127.c_str());
    EXPECT_NE(memcmp(a.s, b.s, 128), 0);
    // The top byte of the seed lands in the position byte and is reduced.
    rnd_seed(a, (int32_t)0xFF000000u, nullptr);
    for (int k = 0; k < 128; k++) manual.s[k] = (uint8_t)(k % 4 == 3 ? 0xFF : 0);
    manual.s[127] &= 127;
    for (int k = 0; k < 2048; k++) rnd_step(manual);
    EXPECT_EQ(memcmp(a.s, manual.s, 128), 0);
}

TEST(RndCoder, ApplyingTwiceRestores)
{
    std::string data = "The same seed and key applied a second time restore the data.";
    std::string orig = data;
    RndCoder c;
    rnd_seed(c, (int32_t)data.size(), "pass");
    rnd_apply(c, (uint8_t *)&data[0], data.size());
    EXPECT_NE(data, orig);
    rnd_seed(c, (int32_t)data.size(), "pass");
    rnd_apply(c, (uint8_t *)&data[0], data.size());
    EXPECT_EQ(data, orig);
    // The module-state form is the same generator.
    init_rnd_coder(9, "k");
    RndCoder d;
    rnd_seed(d, 9, "k");
    for (int k = 0; k < 100; k++) ASSERT_EQ(rnd(), rnd_step(d));
}
