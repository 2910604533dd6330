// The module's registration as the host sees it when it loads the library:
// exactly the constants, the global declaration, the function records and
// the hooks of the module's interface, in order, and its dependency list.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kvz_graphics.h"
#include "kvz_host.h"
#include "registration_table.h"

namespace {

const kvz::RegistrationRow kRegistration[] = {
#include "registration.inc"
};

TEST(ScrollRegistration, ExactlyTheModulesInterface) {
    kvz::Host h;
    ASSERT_TRUE(h.load("scroll2D")) << h.last_error();
    const kvz::ModuleInfo *m = h.module("scroll2D");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->export_result, 1);
    EXPECT_EQ(m->dependencies, std::vector<std::string>{"KVZ_mod_graphics2D"});
    // The dependency was loaded first.
    EXPECT_NE(h.module("graphics2D"), nullptr);

    // RegisterIntConstants, DeclareGlobals, RegisterFunctions,
    // RegisterHooks, GetRuntime: nothing else, in that order.
    EXPECT_EQ(m->slots_called, (std::vector<int>{0, 16, 24, 28, 36}));
    EXPECT_FALSE(m->has_priority);
    kvz::expect_registration(*m, kRegistration);

    std::vector<int> hook_ids;
    for (auto &hk : m->hooks) hook_ids.push_back(hk.first);
    EXPECT_EQ(hook_ids, (std::vector<int>{1, 2, 3, 4}));

    // The declared structure: ten elements of fifteen ints.
    const kvz::Variable *v = h.variable(0, "scroll.camera");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(h.find_variable(0, "scroll.visible") - h.find_variable(0, "scroll.camera"), 56);

    // The init hook publishes scrollSystem in device2D slot 85.
    h.init();
    __KVZDevice2D__ *d = (__KVZDevice2D__ *)h.runtime()->device2D;
    ASSERT_NE(d->scrollSystem, nullptr);
    for (int s = 0; s < 8; ++s) EXPECT_NE(((void **)d->scrollSystem)[s], nullptr) << "slot " << s;
    EXPECT_EQ(h.global_int("scroll.ratio"), 200);
    EXPECT_EQ(*(&h.global_int("scroll.z") + 15 * 9), 512);
}

}  // namespace
