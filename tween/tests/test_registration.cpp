// What the module registers, checked against its interface list, and what
// the release hook leaves behind.
#include <map>

#include "tween_fixture.h"

namespace {

const std::pair<const char *, int32_t> kConstants[] = {
    {"all_tween", 0},
    {"all_tweengroup", 0},
    {"tween_loop_none", 0},
    {"tween_loop_infinite", -1},
    {"tween_paused", 0},
    {"tween_playing", 1},
    {"tween_stopped", 2},
    {"tween_autoplay", 1},
    {"tween_ease_none", 0},
    {"tween_ease_in", 1},
    {"tween_ease_out", 2},
    {"tween_ease_inout", 3},
    {"tween_ease_outin", 4},
    {"tween_type_linear", 0},
    {"tween_type_quad", 1},
    {"tween_type_cubic", 2},
    {"tween_type_quart", 3},
    {"tween_type_quint", 4},
    {"tween_type_sine", 5},
    {"tween_type_exp", 6},
    {"tween_type_circ", 7},
    {"tween_type_back", 8},
    {"tween_type_bounce", 9},
    {"tween_type_elastic", 10},
    {"tween_target_init_off", 0},
    {"tween_target_init_on", 1},
    {"tweengroup_type_parallel", 0},
    {"tweengroup_type_sequential", 1},
    {"tween_move_first", -1},
    {"tween_move_last", -2},
    {"tween_move_backward", -3},
    {"tween_move_forward", -4},
};

struct Record {
    const char *signature, *result, *function;
};
const Record kRecords[] = {
    {"tween_delete(I)", "I", "tween_delete"},
    {"tween_new(SBP,I,I,I,I,I,I,I)", "I", "tween_new_SB"},
    {"tween_new(SBP,I,I,I,I,I,I,I,I)", "I", "tween_new_SB"},
    {"tween_new(BP,I,I,I,I,I,I,I)", "I", "tween_new_B"},
    {"tween_new(BP,I,I,I,I,I,I,I,I)", "I", "tween_new_B"},
    {"tween_new(SWP,I,I,I,I,I,I,I)", "I", "tween_new_SW"},
    {"tween_new(SWP,I,I,I,I,I,I,I,I)", "I", "tween_new_SW"},
    {"tween_new(WP,I,I,I,I,I,I,I)", "I", "tween_new_W"},
    {"tween_new(WP,I,I,I,I,I,I,I,I)", "I", "tween_new_W"},
    {"tween_new(IP,I,I,I,I,I,I,I)", "I", "tween_new_I"},
    {"tween_new(IP,I,I,I,I,I,I,I,I)", "I", "tween_new_I"},
    {"tween_new(DWP,I,I,I,I,I,I,I)", "I", "tween_new_DW"},
    {"tween_new(DWP,I,I,I,I,I,I,I,I)", "I", "tween_new_DW"},
    {"tween_new(FP,F,F,I,I,I,I,I)", "I", "tween_new_F"},
    {"tween_new(FP,F,F,I,I,I,I,I,I)", "I", "tween_new_F"},
    {"tween_is_playing(I)", "I", "tween_is_playing"},
    {"tween_pause(I)", "I", "tween_pause"},
    {"tween_play(I)", "I", "tween_play"},
    {"tween_resume(I)", "I", "tween_resume"},
    {"tween_stop(I)", "I", "tween_stop"},
    {"tween_exists(I)", "I", "tween_exists"},
    {"tween_get_amplitude(I)", "F", "tween_get_amplitude"},
    {"tween_get_duration(I)", "I", "tween_get_duration"},
    {"tween_get_easing(I)", "I", "tween_get_easing"},
    {"tween_get_end(I)", "F", "tween_get_end"},
    {"tween_get_loop(I)", "I", "tween_get_loop"},
    {"tween_get_loopcount(I)", "I", "tween_get_loopcount"},
    {"tween_get_overshoot(I)", "F", "tween_get_overshoot"},
    {"tween_get_period(I)", "F", "tween_get_period"},
    {"tween_get_start(I)", "F", "tween_get_start"},
    {"tween_get_status(I)", "I", "tween_get_status"},
    {"tween_get_type(I)", "I", "tween_get_type"},
    {"tween_set_amplitude(I,F)", "F", "tween_set_amplitude"},
    {"tween_set_duration(I,I)", "I", "tween_set_duration"},
    {"tween_set_easing(I,I)", "I", "tween_set_easing"},
    {"tween_set_end(I,F)", "F", "tween_set_end"},
    {"tween_set_loop(I,I)", "I", "tween_set_loop"},
    {"tween_set_overshoot(I,F)", "F", "tween_set_overshoot"},
    {"tween_set_period(I,F)", "F", "tween_set_period"},
    {"tween_set_start(I,F)", "F", "tween_set_start"},
    {"tween_set_type(I,I)", "I", "tween_set_type"},
    {"tweengroup_delete(I)", "I", "tweengroup_delete"},
    {"tweengroup_new(I)", "I", "tweengroup_new"},
    {"tweengroup_attach_tween(I,I)", "I", "tweengroup_attach_tween"},
    {"tweengroup_attach_tween(I,SBP,I,I,I,I,I)", "I", "tweengroup_attach_tween_SB"},
    {"tweengroup_attach_tween(I,SBP,I,I,I,I,I,I)", "I", "tweengroup_attach_tween_SB"},
    {"tweengroup_attach_tween(I,BP,I,I,I,I,I)", "I", "tweengroup_attach_tween_B"},
    {"tweengroup_attach_tween(I,BP,I,I,I,I,I,I)", "I", "tweengroup_attach_tween_B"},
    {"tweengroup_attach_tween(I,SWP,I,I,I,I,I)", "I", "tweengroup_attach_tween_SW"},
    {"tweengroup_attach_tween(I,SWP,I,I,I,I,I,I)", "I", "tweengroup_attach_tween_SW"},
    {"tweengroup_attach_tween(I,WP,I,I,I,I,I)", "I", "tweengroup_attach_tween_W"},
    {"tweengroup_attach_tween(I,WP,I,I,I,I,I,I)", "I", "tweengroup_attach_tween_W"},
    {"tweengroup_attach_tween(I,IP,I,I,I,I,I)", "I", "tweengroup_attach_tween_I"},
    {"tweengroup_attach_tween(I,IP,I,I,I,I,I,I)", "I", "tweengroup_attach_tween_I"},
    {"tweengroup_attach_tween(I,DWP,I,I,I,I,I)", "I", "tweengroup_attach_tween_DW"},
    {"tweengroup_attach_tween(I,DWP,I,I,I,I,I,I)", "I", "tweengroup_attach_tween_DW"},
    {"tweengroup_attach_tween(I,FP,F,F,I,I,I)", "I", "tweengroup_attach_tween_F"},
    {"tweengroup_attach_tween(I,FP,F,F,I,I,I,I)", "I", "tweengroup_attach_tween_F"},
    {"tweengroup_delete_tween(I,I)", "I", "tweengroup_delete_tween"},
    {"tweengroup_detach_tween(I,I)", "I", "tweengroup_detach_tween"},
    {"tweengroup_move_tween(I,I,I)", "I", "tweengroup_move_tween"},
    {"tweengroup_is_playing(I)", "I", "tweengroup_is_playing"},
    {"tweengroup_pause(I)", "I", "tweengroup_pause"},
    {"tweengroup_play(I)", "I", "tweengroup_play"},
    {"tweengroup_resume(I)", "I", "tweengroup_resume"},
    {"tweengroup_stop(I)", "I", "tweengroup_stop"},
    {"tweengroup_exists(I)", "I", "tweengroup_exists"},
    {"tweengroup_tween_exists(I,I)", "I", "tweengroup_tween_exists"},
    {"tween_get_amplitude(I,I)", "F", "tween_get_amplitude_TG"},
    {"tween_get_duration(I,I)", "I", "tween_get_duration_TG"},
    {"tween_get_easing(I,I)", "I", "tween_get_easing_TG"},
    {"tween_get_end(I,I)", "F", "tween_get_end_TG"},
    {"tween_get_overshoot(I,I)", "F", "tween_get_overshoot_TG"},
    {"tween_get_period(I,I)", "F", "tween_get_period_TG"},
    {"tween_get_start(I,I)", "F", "tween_get_start_TG"},
    {"tween_get_type(I,I)", "I", "tween_get_type_TG"},
    {"tweengroup_get_numtweens(I)", "I", "tweengroup_get_numtweens"},
    {"tweengroup_get_loop(I)", "I", "tweengroup_get_loop"},
    {"tweengroup_get_loopcount(I)", "I", "tweengroup_get_loopcount"},
    {"tweengroup_get_status(I)", "I", "tweengroup_get_status"},
    {"tweengroup_get_tweenplaying(I)", "I", "tweengroup_get_tweenplaying"},
    {"tweengroup_get_type(I)", "I", "tweengroup_get_type"},
    {"tween_set_amplitude(I,I,F)", "F", "tween_set_amplitude_TG"},
    {"tween_set_easing(I,I,I)", "I", "tween_set_easing_TG"},
    {"tween_set_end(I,I,F)", "F", "tween_set_end_TG"},
    {"tween_set_duration(I,I,I)", "I", "tween_set_duration_TG"},
    {"tween_set_overshoot(I,I,F)", "F", "tween_set_overshoot_TG"},
    {"tween_set_period(I,I,F)", "F", "tween_set_period_TG"},
    {"tween_set_start(I,I,F)", "F", "tween_set_start_TG"},
    {"tween_set_type(I,I,I)", "I", "tween_set_type_TG"},
    {"tweengroup_set_loop(I,I)", "I", "tweengroup_set_loop"},
    {"tween_interpolate(F,F,F,F,I,I)", "F", "tween_interpolate"},
    {"tween_interpolate(F,F,F,F,I,I,F,F,F)", "F", "tween_interpolateEx"},
    {"tweenlib_get_numtweens()", "I", "tweenlib_get_numtweens"},
    {"tweenlib_get_numtweengroups()", "I", "tweenlib_get_numtweengroups"},
    {"tweenlib_get_tweensplaying()", "I", "tweenlib_get_tweensplaying"},
    {"tweenlib_get_tweengroupsplaying()", "I", "tweenlib_get_tweengroupsplaying"},
};

TEST_F(TweenTest, RegistersExactlyItsInterface) {
    const kvz::ModuleInfo *m = host.module("tween");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->export_result, 1);
    EXPECT_EQ(m->slots_called, (std::vector<int>{0, 24, 28, 36}));

    ASSERT_EQ(m->int_constants.size(), 32u);
    for (size_t k = 0; k < 32; k++) {
        EXPECT_EQ(m->int_constants[k].first, kConstants[k].first) << k;
        EXPECT_EQ(m->int_constants[k].second, kConstants[k].second) << kConstants[k].first;
    }

    ASSERT_EQ(m->functions.size(), 97u);
    // Records that name one function share its pointer; different functions differ.
    std::map<std::string, KVZScriptFn> by_name;
    std::map<KVZScriptFn, std::string> by_pointer;
    for (size_t k = 0; k < 97; k++) {
        const kvz::FunctionRecord &f = m->functions[k];
        EXPECT_EQ(f.signature, kRecords[k].signature) << k;
        EXPECT_EQ(f.result, kRecords[k].result) << f.signature;
        EXPECT_EQ(f.flags, 0) << f.signature;
        ASSERT_NE(f.function, nullptr) << f.signature;
        auto named = by_name.emplace(kRecords[k].function, f.function);
        EXPECT_EQ(named.first->second, f.function) << f.signature;
        auto pointed = by_pointer.emplace(f.function, kRecords[k].function);
        EXPECT_EQ(pointed.first->second, kRecords[k].function) << f.signature;
    }
    EXPECT_EQ(by_name.size(), 83u);

    ASSERT_EQ(m->hooks.size(), 2u);
    EXPECT_EQ(m->hooks[0].first, KVZ_HOOK_FRAME);
    EXPECT_EQ(m->hooks[1].first, KVZ_HOOK_RELEASE);
    EXPECT_NE(m->hooks[0].second, nullptr);
    EXPECT_NE(m->hooks[1].second, nullptr);
    EXPECT_FALSE(m->has_priority);
    EXPECT_TRUE(m->dependencies.empty());
    EXPECT_TRUE(m->globals.empty());
    EXPECT_TRUE(m->locals.empty());
    EXPECT_TRUE(m->types.empty());
}

TEST_F(TweenTest, OverloadsReachTheirForms) {
    int32_t t = 0;
    int8_t sb = 0;
    // Eight and nine arguments reach the same creating function.
    EXPECT_NE(ok("tween_new", {&sb, 1, 2, 100, 0, 0, 0, 0}), 0);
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
    new_int(&t, 0, 10, 100, 0, 0, 0);
    int32_t g = new_group(1);
    attach_int(g, &t, 0, 10, 100);
    attach_int(g, &t, 0, 10, 100);
    new_group(0);
    host.frame();
    host.call_hooks(KVZ_HOOK_RELEASE);
    EXPECT_EQ(ok("tweenlib_get_numtweens()"), 0);
    EXPECT_EQ(ok("tweenlib_get_numtweengroups()"), 0);
    EXPECT_EQ(ok("tweengroup_exists(I)", {g}), 0);
    silent_fail("tween_delete(I)", {0});
    // Both list ends were cleared: a new record becomes the whole list.
    int32_t h = new_int(&t, 0, 10, kMs2Frames);
    host.frames(3);
    EXPECT_EQ(t, 10);
    EXPECT_EQ(ok("tweenlib_get_numtweens()"), 1);
    ok("tween_delete(I)", {h});
    silent_fail("tween_delete(I)", {0});
}

}  // namespace
