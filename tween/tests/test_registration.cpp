// What the module registers, checked against registration.inc, and what
// the release hook leaves behind.
#include "registration_table.h"
#include "tween_fixture.h"

namespace {

// The tests compare the loaded module's registration with a table, call overloads by bare name
// with differing argument lists, and run the release hook over a mixed list of records. Each test
// gets its own host from the fixture.
const kvz::RegistrationRow kRegistration[] = {
#include "registration.inc"
};

TEST_F(TweenTest, RegistersExactlyItsInterface) {
    const kvz::ModuleInfo *m = host.module("tween");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->export_result, 1);
    EXPECT_EQ(m->slots_called, (std::vector<int>{0, 24, 28, 36}));

    kvz::expect_registration(*m, kRegistration);

    ASSERT_EQ(m->hooks.size(), 2u);
    EXPECT_EQ(m->hooks[0].first, KVZ_HOOK_FRAME);
    EXPECT_EQ(m->hooks[1].first, KVZ_HOOK_RELEASE);
    EXPECT_NE(m->hooks[0].second, nullptr);
    EXPECT_NE(m->hooks[1].second, nullptr);
    EXPECT_FALSE(m->has_priority);
    EXPECT_TRUE(m->dependencies.empty());
}

TEST_F(TweenTest, OverloadsReachTheirForms) {
    int32_t t = 0;
    int8_t sb = 0;
    // Eight and nine arguments reach the same creating function.
    EXPECT_NE(ok("tween_new", {&sb, 1, 2, 100, 0, 0, 0, 0}), 0);
    // The ninth argument is target_init, so the start value 3 reaches sb at creation, before any
    // frame runs.
    EXPECT_NE(ok("tween_new", {&sb, 3, 2, 100, 0, 0, 0, 0, 1}), 0);
    EXPECT_EQ(sb, 3);
    int32_t h = new_int(&t, 7, 8, 100);
    int32_t g = new_group(0);
    attach_int(g, &t, 9, 10, 100);
    EXPECT_FLOAT_EQ(call("tween_get_start", {h}).f, 7);
    EXPECT_FLOAT_EQ(call("tween_get_start", {g, 1}).f, 9);
}

TEST_F(TweenTest, ReleaseEmptiesTheModuleList) {
    int32_t t = 0;
    new_int(&t, 0, 10, 100);
    // Autoplay 0 leaves this tween stopped, so the list holds both playing and idle records at
    // release.
    new_int(&t, 0, 10, 100, 0, 0, 0);
    int32_t g = new_group(1);
    attach_int(g, &t, 0, 10, 100);
    attach_int(g, &t, 0, 10, 100);
    new_group(0);
    host.frame();
    host.call_hooks(KVZ_HOOK_RELEASE);
    EXPECT_EQ(ok("tweenlib_get_numtweens()"), 0);
    EXPECT_EQ(ok("tweenlib_get_numtweengroups()"), 0);
    // The stale handle is only compared with list entries, not dereferenced.
    EXPECT_EQ(ok("tweengroup_exists(I)", {g}), 0);
    // Handle 0 fails silently only when the list is empty; otherwise it deletes every stand-alone
    // tween and returns 1.
    silent_fail("tween_delete(I)", {0});
    // Both list ends were cleared: a new record becomes the whole list.
    int32_t h = new_int(&t, 0, 10, kMs2Frames);
    // 60 * 34 / 1000 truncates to 2 frames; updates evaluate frames 0, 1 and 2, so the third
    // writes the end value.
    host.frames(3);
    EXPECT_EQ(t, 10);
    // A finished tween is stopped but stays listed until deleted.
    EXPECT_EQ(ok("tweenlib_get_numtweens()"), 1);
    ok("tween_delete(I)", {h});
    silent_fail("tween_delete(I)", {0});
}

}  // namespace
