// The graphics module's registered tables as a whole: every integer
// constant, the declaration texts and every script-function record, in
// order, with its result, flags and the function it shares with its
// aliases and overloads, against registration.inc.  That list is kept
// apart from the module's own (function_table.inc), so a record that
// drifts or goes missing shows here.
#include <gtest/gtest.h>

#include "kvz_host.h"
#include "registration_table.h"

namespace {

const kvz::RegistrationRow kRegistration[] = {
#include "registration.inc"
};

TEST(GraphicsRegistration, RegistersExactlyItsTables) {
    kvz::Host host;
    ASSERT_TRUE(host.load("graphics2D")) << host.last_error();
    kvz::expect_registration(*host.module("graphics2D"), kRegistration);
}

}  // namespace
