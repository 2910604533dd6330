// The Windows build's standard generator against the Linux build's C
// library: for every seed the same values, and the same again after
// reseeding mid-sequence.
#include <gtest/gtest.h>

#include <cstdlib>

#include "additive_random.h"

namespace {

TEST(AdditiveRandom, DrawsWhatTheCLibraryDraws) {
    static_assert(RAND_MAX == 2147483647, "the C library's rand() is the reference");
    const uint32_t seeds[] = {0, 1, 2, 99, 12345, 16807, 127773, 2147483646u, 2147483647u, 2147483648u,
                              2836u * 127773u, 0x9E3779B9u, 4294967295u};
    kvzmath::AdditiveRandom g;
    std::srand(1);
    for (int k = 0; k < 1000; k++) ASSERT_EQ(g.next(), std::rand()) << "unseeded, value " << k;
    for (uint32_t seed : seeds) {
        g.seed(seed);
        std::srand(seed);
        for (int k = 0; k < 5000; k++) ASSERT_EQ(g.next(), std::rand()) << "seed " << seed << ", value " << k;
    }
}

}  // namespace
