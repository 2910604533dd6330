// An additive feedback generator of 31 words with values from 0 to
// 2147483647: the definition of the GNU C library's rand() (its random()
// of type 3), so that a build whose C library draws over a smaller range
// draws the same numbers as the Linux build.
//
// Seeding with s (0 taken as 1): r[0] = s, r[i] = 16807 * r[i-1] modulo
// 2147483647 for i = 1 to 30 (in 31-bit steps that never overflow, and
// with the seed read as a signed 32-bit word), then 310 values discarded.
// A value: r[i] = r[i-3] + r[i-31] modulo 2^32, answered shifted right
// by one.  Unseeded, it behaves as after seed(1).
#ifndef KVZ_MATH_ADDITIVE_RANDOM_H
#define KVZ_MATH_ADDITIVE_RANDOM_H

#include <cstdint>

namespace kvzmath {

class AdditiveRandom {
  public:
    AdditiveRandom() { seed(1); }

    void seed(uint32_t s) {
        if (s == 0) s = 1;
        int32_t word = (int32_t)s;
        r_[0] = word;
        for (int i = 1; i < kWords; i++) {
            const int32_t hi = word / 127773, lo = word % 127773;
            word = 16807 * lo - 2836 * hi;
            if (word < 0) word += 2147483647;
            r_[i] = word;
        }
        front_ = kSeparation;
        rear_ = 0;
        for (int i = 0; i < kWords * 10; i++) next();
    }

    // The next value, 0 to 2147483647.
    int32_t next() {
        const uint32_t v = (uint32_t)r_[front_] + (uint32_t)r_[rear_];
        r_[front_] = (int32_t)v;
        front_ = front_ + 1 == kWords ? 0 : front_ + 1;
        rear_ = rear_ + 1 == kWords ? 0 : rear_ + 1;
        return (int32_t)(v >> 1);
    }

  private:
    static constexpr int kWords = 31, kSeparation = 3;
    int32_t r_[kWords];
    int front_ = kSeparation, rear_ = 0;
};

}  // namespace kvzmath

#endif
