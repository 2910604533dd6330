// What the deliverable registers, checked record by record against
// registration.inc, and the deviceSound table.
#include "registration_table.h"
#include "sound_fixture.h"

namespace {

// The rows are pasted in as initialisers, so registration.inc may hold nothing but rows of this
// type.
const kvz::RegistrationRow kRegistration[] = {
#include "registration.inc"
};

// The host is loaded but not initialised, so the records compared are those made by loading alone.
TEST(SoundRegistration, RegistersExactlyItsTables) {
    kvz::Host host;
    ASSERT_TRUE(host.load("sound")) << host.last_error();
    const kvz::ModuleInfo *m = host.module("sound");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->export_result, 1);
    // The whole list is compared, so a call to a further slot fails the test as much as a missing
    // one.
    EXPECT_EQ(m->slots_called, (std::vector<int>{0, 12, 16, 24, 28, 36}));
    EXPECT_FALSE(m->has_priority);
    kvz::expect_registration(*m, kRegistration);

    std::vector<int> hook_ids;
    for (auto &h : m->hooks) hook_ids.push_back(h.first);
    EXPECT_EQ(hook_ids, (std::vector<int>{1, 2, 4}));
}

TEST(SoundRegistration, DeviceSoundLivesFromInitToRelease) {
    // This test does not use the sound fixture, so it has to choose the capture output itself,
    // before init starts the engine.
    setenv("KVZ_FMODEX_OUTPUT", "capture", 1);
    setenv("KVZ_FMODEX_NO_DEVICES", "1", 1);
    kvz::Host host;
    ASSERT_TRUE(host.load("sound")) << host.last_error();
    EXPECT_EQ(host.runtime()->deviceSound, nullptr);
    host.init();
    EXPECT_TRUE(host.fatals.empty());
    auto *dev = (__KVZDeviceSound__ *)host.runtime()->deviceSound;
    ASSERT_NE(dev, nullptr);
    ASSERT_NE(dev->KVZSI_PauseSystem, nullptr);
    EXPECT_EQ(dev->KVZSI_PauseSystem(1), 0);
    EXPECT_EQ(dev->KVZSI_PauseSystem(0), 0);
    host.shutdown();
    // The module clears the pointer at shutdown, so dev must not be used from here on.
    EXPECT_EQ(host.runtime()->deviceSound, nullptr);
}

}  // namespace
