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

namespace {

const std::vector<std::pair<std::string, int32_t>> kConstants = {
    {"c_scroll", 1},      {"all_scroll", -1},       {"scroll_normal", 0},
    {"scroll_layers", 1}, {"scroll_normal_key", 2}, {"scroll_layers_key", 3},
};

const char kGlobals[] =
    "struct scroll[10] int camera  = 0;int ratio   = 200;int file    = 0;int graph1  = 0;int graph2  = 0;"
    "int region1 = -1;int region2 = -1;int speed   = 0;int x0      = 0;int y0      = 0;int x1      = 0;"
    "int y1      = 0;int z       = 512;int alpha   = 255;int visible = 1;end ";

struct Fn {
    const char *signature, *implementation;
};
// Records in table order, each with result "I" and flags 0; records that
// share an implementation must share the function pointer.
const Fn kFunctions[] = {
    {"move_scroll(I)", "KVZ_scroll_move"},
    {"refresh_scroll(I)", "KVZ_scroll_refresh"},
    {"start_scroll(I,I,I,I,I,I)", "KVZ_scroll_start"},
    {"start_scroll(I,I,I,I,I,I,I)", "KVZ_scroll_start"},
    {"stop_scroll(I)", "KVZ_scroll_stop"},
    {"scroll_move(I)", "KVZ_scroll_move"},
    {"scroll_refresh(I)", "KVZ_scroll_refresh"},
    {"scroll_set_destination(I,I,I,I)", "KVZ_scroll_set_destination"},
    {"scroll_start(I,I,I,I,I,I)", "KVZ_scroll_start"},
    {"scroll_start(I,I,I,I,I,I,I)", "KVZ_scroll_start"},
    {"scroll_stop(I)", "KVZ_scroll_stop"},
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
    EXPECT_EQ(m->int_constants, kConstants);
    EXPECT_TRUE(m->float_constants.empty());
    EXPECT_TRUE(m->double_constants.empty());
    EXPECT_EQ(m->types, "");
    EXPECT_EQ(m->locals, "");
    EXPECT_EQ(m->globals, kGlobals);
    EXPECT_FALSE(m->has_priority);

    ASSERT_EQ(m->functions.size(), sizeof kFunctions / sizeof kFunctions[0]);
    std::map<std::string, KVZScriptFn> impl;
    for (size_t i = 0; i < m->functions.size(); ++i) {
        const kvz::FunctionRecord &f = m->functions[i];
        EXPECT_EQ(f.signature, kFunctions[i].signature);
        EXPECT_EQ(f.result, "I") << f.signature;
        EXPECT_EQ(f.flags, 0) << f.signature;
        ASSERT_NE(f.function, nullptr);
        auto it = impl.emplace(kFunctions[i].implementation, f.function).first;
        EXPECT_EQ(it->second, f.function) << f.signature << " shares " << kFunctions[i].implementation;
    }
    EXPECT_EQ(impl.size(), 5u);
    std::set<KVZScriptFn> distinct;
    for (auto &kv : impl) distinct.insert(kv.second);
    EXPECT_EQ(distinct.size(), 5u);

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
