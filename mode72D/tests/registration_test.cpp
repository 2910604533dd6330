// What the module registers with the host, checked whole against the
// published lists, and what its init hook installs in device2D.

#include <map>
#include <set>

#include "host_platform.h"
#include "mode7_fixture.h"

namespace {

const std::vector<std::pair<std::string, int32_t>> kConstants = {
    {"c_m7", 2},         {"all_mode7", -1},   {"m7fog_none", 0}, {"m7fog_linear", 1},
    {"m7fog_quad", 2},   {"m7fog_cubic", 3},  {"m7fog_quart", 4}, {"m7fog_quint", 5},
    {"m7fog_sine", 6},   {"m7fog_exp", 7},    {"m7fog_circ", 8},
};

const char kGlobals[] =
    "struct m7[10] int   camera     = 0;int   height     = 32;int   distance   = 64;int   horizon    = 0;"
    "int   focus      = 256;int   z          = 256;int   color      = 0;int   flags      = 8;"
    "int   visible    = 1;int   fog        = 0;int   fogcolor   = 0;float fogdensity = 0.5f;end ";

const char kLocals[] = "int height   = 0;int m7_angle = 0;int m7_fog   = 1;";

// Signature and the implementation group (records of one group share it).
const std::vector<std::pair<std::string, int>> kFunctions = {
    {"start_mode7(I,I,I,I,I,I)", 0},
    {"stop_mode7(I)", 1},
    {"mode7_get_scalefactor(I,I,I,I,I)", 2},
    {"mode7_set_destination(I,I,I,I)", 3},
    {"mode7_start(I,I,I,I,I,I)", 0},
    {"mode7_stop(I)", 1},
    {"mode7_to_screen(I,I,I,I,IP,IP)", 4},
    {"screen_to_mode7(I,I,I,IP,IP)", 5},
};

}  // namespace

TEST_F(Mode7Test, RegistersExactlyItsTables) {
    const kvz::ModuleInfo *m = h.module("mode72D");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->export_result, 1);
    // RegisterIntConstants, DeclareGlobals, DeclareLocals, RegisterFunctions,
    // RegisterHooks, GetRuntime, each once.
    EXPECT_EQ(m->slots_called, (std::vector<int>{0, 16, 20, 24, 28, 36}));
    EXPECT_EQ(m->int_constants, kConstants);
    EXPECT_TRUE(m->float_constants.empty());
    EXPECT_TRUE(m->double_constants.empty());
    EXPECT_EQ(m->types, "");
    EXPECT_EQ(m->globals, kGlobals);
    EXPECT_EQ(m->locals, kLocals);
    EXPECT_FALSE(m->has_priority);
    EXPECT_EQ(m->dependencies, (std::vector<std::string>{"KVZ_mod_graphics2D"}));

    ASSERT_EQ(m->functions.size(), kFunctions.size());
    std::map<int, KVZScriptFn> impl;
    std::set<KVZScriptFn> distinct;
    for (size_t k = 0; k < kFunctions.size(); k++) {
        const kvz::FunctionRecord &r = m->functions[k];
        EXPECT_EQ(r.signature, kFunctions[k].first) << k;
        EXPECT_EQ(r.result, "I") << r.signature;
        EXPECT_EQ(r.flags, 0) << r.signature;
        ASSERT_NE(r.function, nullptr) << r.signature;
        auto it = impl.find(kFunctions[k].second);
        if (it == impl.end()) impl[kFunctions[k].second] = r.function;
        else EXPECT_EQ(it->second, r.function) << r.signature;
        distinct.insert(r.function);
    }
    EXPECT_EQ(distinct.size(), 6u);

    ASSERT_EQ(m->hooks.size(), 4u);
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(m->hooks[k].first, k + 1);
        EXPECT_NE(m->hooks[k].second, nullptr);
    }
}

TEST_F(Mode7Test, ExportsOnlyTheEntryPointsAndTheDependencyList) {
    const kvz::ModuleInfo *m = h.module("mode72D");
    ASSERT_NE(m, nullptr);
    namespace plat = kvz::platform;
    void *lib = plat::open_library(m->path, nullptr);
    ASSERT_NE(lib, nullptr);
    auto deps = (const char *const *)plat::find_symbol(lib, "KVZ_mod_mode72D_MainLibraryDependencies");
    ASSERT_NE(deps, nullptr);
    EXPECT_STREQ(deps[0], "KVZ_mod_graphics2D");
    EXPECT_EQ(deps[1], nullptr);
    EXPECT_NE(plat::find_symbol(lib, "KVZ_mod_mode72D_MainLibraryExports"), nullptr);
    for (const char *hidden : {"KVZ_mod_mode7_init", "kvzre", "BlitMode7", "sin_table", "mode7_sys"})
        EXPECT_EQ(plat::find_symbol(lib, hidden), nullptr) << hidden;
    plat::close_library(lib);
}

TEST_F(Mode7Test, InitPublishesTheSystemTableAndTheDefaults) {
    ASSERT_NE(d->mode7System, nullptr);
    EXPECT_NE(d->mode7System->BlitMode7, nullptr);
    EXPECT_NE(d->mode7System->StopMode7, nullptr);
    EXPECT_NE(d->mode7System->StopAllMode7, nullptr);
    // The twelve fields of every element at their defaults, 48 bytes apart.
    EXPECT_EQ(h.find_variable(0, "m7.fogdensity") - h.find_variable(0, "m7.camera"), 44);
    for (int n = 0; n < 10; n++) {
        const m7ref::Fields &f = m7(n);
        EXPECT_EQ(f.camera, 0);
        EXPECT_EQ(f.height, 32);
        EXPECT_EQ(f.distance, 64);
        EXPECT_EQ(f.horizon, 0);
        EXPECT_EQ(f.focus, 256);
        EXPECT_EQ(f.z, 256);
        EXPECT_EQ(f.color, 0);
        EXPECT_EQ(f.flags, 8);
        EXPECT_EQ(f.visible, 1);
        EXPECT_EQ(f.fog, 0);
        EXPECT_EQ(f.fogcolor, 0);
        EXPECT_EQ(f.fogdensity, 0.5f);
    }
    __KVZProcess__ *p = h.spawn();
    EXPECT_EQ(h.local_int(p, "height"), 0);
    EXPECT_EQ(h.local_int(p, "m7_angle"), 0);
    EXPECT_EQ(h.local_int(p, "m7_fog"), 1);
}
