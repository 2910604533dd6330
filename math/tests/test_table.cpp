// The module's registration: constants, type declarations and the whole
// function table, record by record, against registration.inc, and the
// hook.
#include <set>

#include "math_fixture.h"
#include "registration_table.h"

namespace {

using namespace mt;

const kvz::RegistrationRow kRegistration[] = {
#include "registration.inc"
};

TEST(MathTable, RegistersExactlyItsTables) {
    const kvz::ModuleInfo *m = host().module("math");
    ASSERT_NE(m, nullptr);
    kvz::expect_registration(*m, kRegistration);
    // Every overload has a function of its own.
    std::set<KVZScriptFn> fns;
    for (auto &r : m->functions) fns.insert(r.function);
    EXPECT_EQ(fns.size(), m->functions.size());
    // The float constants to the bit: e and pi as 2.718281 and 3.141592,
    // three units in the last place below the floats nearest to them
    // (0x402DF854, 0x40490FDB), then infinity.
    ASSERT_EQ(m->float_constants.size(), 3u);
    EXPECT_EQ(bits(m->float_constants[0].second), 0x402DF851u);
    EXPECT_EQ(bits(m->float_constants[1].second), 0x40490FD8u);
    EXPECT_EQ(m->float_constants[0].second, 2.718281f);
    EXPECT_EQ(m->float_constants[1].second, 3.141592f);
    EXPECT_EQ(bits(m->float_constants[2].second), 0x7F800000u);
}

TEST(MathTable, SlotsAndHook) {
    const kvz::ModuleInfo *m = host().module("math");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->slots_called, (std::vector<int>{0, 4, 8, 12, 24, 28, 36}));
    EXPECT_EQ(m->export_result, 1);
    EXPECT_FALSE(m->has_priority);
    EXPECT_TRUE(m->dependencies.empty());
    ASSERT_EQ(m->hooks.size(), 1u);
    EXPECT_EQ(m->hooks[0].first, KVZ_HOOK_INIT);
}

}  // namespace
