// What the module registers with the host: constants, globals and the 98
// function records against registration.inc, and the hooks.
#include "registration_table.h"
#include "text_fixture.h"

namespace {

const kvz::RegistrationRow kRegistration[] = {
#include "registration.inc"
};

}  // namespace

TEST_F(TextTest, RegistersExactlyItsTables) {
    const kvz::ModuleInfo *m = h.module("text2D");
    ASSERT_NE(m, nullptr);
    kvz::expect_registration(*m, kRegistration);
}

TEST_F(TextTest, RegistersHooksAndDependency) {
    const kvz::ModuleInfo *m = h.module("text2D");
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->has_priority);
    // Registrar slots in order: int constants, globals, functions, hooks, runtime.
    EXPECT_EQ(m->slots_called, (std::vector<int>{0, 16, 24, 28, 36}));
    ASSERT_EQ(m->hooks.size(), 4u);
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(m->hooks[k].first, k + 1);
        EXPECT_NE(m->hooks[k].second, nullptr);
    }
    EXPECT_EQ(m->dependencies, std::vector<std::string>{"KVZ_mod_graphics2D"});
    EXPECT_EQ(m->export_result, 1);
    // The globals start at their declared values.
    EXPECT_EQ(h.global_int("text_z"), -256);
    EXPECT_EQ(h.global_int("text_alpha"), 255);
    EXPECT_EQ(h.global_int("text_size_y"), 100);
    EXPECT_EQ(h.global_int("text_visible"), 1);
}
