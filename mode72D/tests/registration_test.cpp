// What the module registers with the host, checked whole against
// registration.inc, and what its init hook installs in device2D.
#include "host_platform.h"
#include "mode7_fixture.h"
#include "registration_table.h"

namespace {

// A registration that is added, dropped or changed in the module needs the same change in
// registration.inc, or the comparison below fails.
const kvz::RegistrationRow kRegistration[] = {
#include "registration.inc"
};

}  // namespace

TEST_F(Mode7Test, RegistersExactlyItsTables) {
    const kvz::ModuleInfo *m = h.module("mode72D");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->export_result, 1);
    // RegisterIntConstants, DeclareGlobals, DeclareLocals, RegisterFunctions,
    // RegisterHooks, GetRuntime, each once.
    EXPECT_EQ(m->slots_called, (std::vector<int>{0, 16, 20, 24, 28, 36}));
    EXPECT_FALSE(m->has_priority);
    EXPECT_EQ(m->dependencies, (std::vector<std::string>{"KVZ_mod_graphics2D"}));

    kvz::expect_registration(*m, kRegistration);

    // The size is asserted first so that the loop cannot index past the end. The hooks must come
    // in the order of their numbers, 1 to 4.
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
    // Opens the library file directly instead of asking the host, so the lookups below see what
    // the binary itself exports.
    void *lib = plat::open_library(m->path, nullptr);
    ASSERT_NE(lib, nullptr);
    auto deps = (const char *const *)plat::find_symbol(lib, "KVZ_mod_mode72D_MainLibraryDependencies");
    ASSERT_NE(deps, nullptr);
    EXPECT_STREQ(deps[0], "KVZ_mod_graphics2D");
    // A null pointer ends the dependency list, so this also proves that it has one entry.
    EXPECT_EQ(deps[1], nullptr);
    EXPECT_NE(plat::find_symbol(lib, "KVZ_mod_mode72D_MainLibraryExports"), nullptr);
    // Names used inside the module must not be found from outside.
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
    // Reading the defaults from all ten elements also checks the stride: with any other element
    // size the later ones would be read from the wrong bytes.
    for (int n = 0; n < 10; n++) {
        const m7ref::Fields &f = m7(n);
        EXPECT_EQ(f.camera, 0);
        EXPECT_EQ(f.height, 32);
        EXPECT_EQ(f.distance, 64);
        EXPECT_EQ(f.horizon, 0);
        EXPECT_EQ(f.focus, 256);
        EXPECT_EQ(f.z, 256);
        EXPECT_EQ(f.color, 0);
        // Flag 8 is the one draw_floor() tests, so by default zero pixels of the floor are written
        // too.
        EXPECT_EQ(f.flags, 8);
        EXPECT_EQ(f.visible, 1);
        EXPECT_EQ(f.fog, 0);
        EXPECT_EQ(f.fogcolor, 0);
        // 0.5 is exact in binary, so comparing floats for equality is sound here.
        EXPECT_EQ(f.fogdensity, 0.5f);
    }
    __KVZProcess__ *p = h.spawn();
    EXPECT_EQ(h.local_int(p, "height"), 0);
    EXPECT_EQ(h.local_int(p, "m7_angle"), 0);
    // Processes take part in the view's fog unless a script sets this to 0 or less.
    EXPECT_EQ(h.local_int(p, "m7_fog"), 1);
}
