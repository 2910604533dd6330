// Shared helpers of the math module tests: one host with the module
// loaded and initialised, and typed calls.
#ifndef KVZ_MATH_TESTS_FIXTURE_H
#define KVZ_MATH_TESTS_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "kvz_host.h"

namespace mt {

using kvz::Arg;
template <class T, size_t N> using A = std::array<T, N>;
using f2 = A<float, 2>;
using f3 = A<float, 3>;
using f4 = A<float, 4>;
using i2 = A<int32_t, 2>;
using i3 = A<int32_t, 3>;
using i4 = A<int32_t, 4>;
using d2 = A<double, 2>;
using d3 = A<double, 3>;
using d4 = A<double, 4>;

constexpr int32_t kFail = (int32_t)0x80000000u;
constexpr int32_t kIntMax = 2147483647;
const float fnan = std::numeric_limits<float>::quiet_NaN();
const double dnan = std::numeric_limits<double>::quiet_NaN();
const float finf = std::numeric_limits<float>::infinity();
const double dinf = std::numeric_limits<double>::infinity();

// The host shared by every test of the program: the module is loaded and
// its init hook has run.
inline kvz::Host &host() {
    static kvz::Host *h = [] {
        auto *p = new kvz::Host;
        if (!p->load("math")) ADD_FAILURE() << "cannot load math: " << p->last_error();
        p->init();
        return p;
    }();
    return *h;
}

inline kvz::Result call(const std::string &sig, const std::vector<Arg> &args = {}) {
    kvz::Result r = host().call(sig, args);
    EXPECT_TRUE(r.found) << sig << " is not registered";
    EXPECT_FALSE(r.ended) << sig;
    return r;
}
inline int32_t ci(const std::string &sig, const std::vector<Arg> &args = {}) {
    kvz::Result r = call(sig, args);
    EXPECT_EQ(r.kind, 'I') << sig;
    return r.i;
}
inline float cf(const std::string &sig, const std::vector<Arg> &args = {}) {
    kvz::Result r = call(sig, args);
    EXPECT_EQ(r.kind, 'F') << sig;
    return r.f;
}
inline double cd(const std::string &sig, const std::vector<Arg> &args = {}) {
    kvz::Result r = call(sig, args);
    EXPECT_EQ(r.kind, 'D') << sig;
    return r.d;
}
// A struct result read as T (a std::array of its elements).
template <class T>
inline T cs(const std::string &sig, const std::vector<Arg> &args = {}) {
    kvz::Result r = call(sig, args);
    T v{};
    EXPECT_EQ(r.kind, 'T') << sig;
    EXPECT_EQ(r.bytes.size(), sizeof(T)) << sig;
    if (r.bytes.size() == sizeof(T)) std::memcpy(&v, r.bytes.data(), sizeof(T));
    return v;
}

template <class T> inline uint64_t bits(T x) {
    uint64_t b = 0;
    std::memcpy(&b, &x, sizeof x);
    return b;
}
// Equal values, NaN matching NaN, and zeros matching in sign.
template <class T> inline bool same(T a, T b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

}  // namespace mt

#endif
