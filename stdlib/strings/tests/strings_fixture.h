// Shared set-up of the strings tests: the strings module and the module
// with the string globals, loaded and initialised in one host, and the
// expected-result type of the case tables.
#ifndef STRINGS_FIXTURE_H
#define STRINGS_FIXTURE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kvz_host.h"

// What a call should set as its result.
struct Expect {
    enum Kind { INT, TEXT, NUL, DBL } kind;
    int32_t i = 0;
    std::string s;
    double d = 0;
    explicit Expect(Kind k) : kind(k) {}
};
inline Expect I(int32_t v) { Expect e(Expect::INT); e.i = v; return e; }
inline Expect T(const std::string &s) { Expect e(Expect::TEXT); e.s = s; return e; }
inline Expect NUL() { return Expect(Expect::NUL); }
inline Expect D(double v) { Expect e(Expect::DBL); e.d = v; return e; }
inline const Expect FAIL = I(KVZ_FAIL);

inline std::string describe(const kvz::Result &r)
{
    std::string k(1, r.kind ? r.kind : '-');
    return "kind " + k + " i " + std::to_string(r.i) + " d " + std::to_string(r.d) + " text \"" +
           r.str() + "\"";
}

inline void expect_result(const kvz::Result &r, const Expect &e, const std::string &what)
{
    ASSERT_TRUE(r.found) << what << ": not registered";
    EXPECT_EQ(r.pushes, 1) << what;
    switch (e.kind) {
    case Expect::INT:
        EXPECT_TRUE(r.kind == 'I' && r.i == e.i) << what << ": expected " << e.i << ", got " << describe(r);
        break;
    case Expect::TEXT:
        // A text result: PushString, or a buffer address set with PushInt.
        EXPECT_TRUE((r.kind == 'S' || r.kind == 'I') && (uint32_t)r.i >= 256 && r.str() == e.s)
            << what << ": expected \"" << e.s << "\" (" << e.s.size() << " chars), got " << describe(r);
        break;
    case Expect::NUL:
        EXPECT_TRUE(r.kind == 'I' && r.i == 0) << what << ": expected the null string, got " << describe(r);
        break;
    case Expect::DBL:
        // The same value, or both not a number.
        EXPECT_TRUE(r.kind == 'D' && (r.d == e.d || (std::isnan(r.d) && std::isnan(e.d))))
            << what << ": expected " << e.d << ", got " << describe(r);
        break;
    }
}

class StringsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.load("strings")) << host.last_error();
        ASSERT_TRUE(host.load(STRTEST_MODULE)) << host.last_error();
        host.init();
    }
    // Sets a string global's bytes directly (not through the module).
    char *var(const char *name, const std::string &text)
    {
        char *v = host.global_string(name);
        memcpy(v, text.c_str(), text.size() + 1);
        return v;
    }
    kvz::Host host;
};

#endif
