// The window module through the host: its registration, every command
// reaching its window-manager slot with the slot's answer, and the rules
// for null pointers and character-code titles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvz_host.h"
#include "registration_table.h"

namespace {

class WmTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.load("wm")) << host.last_error();
        host.init();
        host.clear_reports();
    }
    kvz::Host host;
};

const kvz::RegistrationRow kRegistration[] = {
#include "registration.inc"
};

}  // namespace

TEST_F(WmTest, RegistersExactlyItsRecords)
{
    const kvz::ModuleInfo *m = host.module("wm");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->slots_called, (std::vector<int>{24, 36}));
    kvz::expect_registration(*m, kRegistration);
    EXPECT_TRUE(m->hooks.empty());
}

// Each command calls its slot once and answers what the slot answered.
TEST_F(WmTest, CommandsForwardToTheirSlots)
{
    struct Row {
        const char *sig;
        const char *slot;
        int kvz::Host::*state;   // host answer to set first, or nullptr
        int value;
        int answer;
    };
    const Row rows[] = {
        {"window_close()", "WindowClose", nullptr, 0, 1},
        {"window_hide()", "WindowHide", nullptr, 0, 1},
        {"window_hide_frame()", "WindowHideFrame", nullptr, 0, 1},
        {"window_is_frameless()", "WindowIsFrameless", &kvz::Host::wm_frameless, 1, 1},
        {"window_is_frameless()", "WindowIsFrameless", &kvz::Host::wm_frameless, 0, 0},
        {"window_is_minimized()", "WindowIsMinimized", &kvz::Host::wm_minimized, 1, 1},
        {"window_is_minimized()", "WindowIsMinimized", &kvz::Host::wm_minimized, 0, 0},
        {"window_is_visible()", "WindowIsVisible", &kvz::Host::wm_visible, 0, 0},
        {"window_is_visible()", "WindowIsVisible", &kvz::Host::wm_visible, 1, 1},
        {"window_minimize()", "WindowMinimize", nullptr, 0, 1},
        {"window_restore()", "WindowRestore", nullptr, 0, 1},
        {"window_show()", "WindowShow", nullptr, 0, 1},
        {"window_show_frame()", "WindowShowFrame", nullptr, 0, 1},
    };
    for (const Row &r : rows) {
        host.clear_reports();
        if (r.state) host.*r.state = r.value;
        kvz::Result res = host.call(r.sig);
        EXPECT_TRUE(res.kind == 'I' && res.i == r.answer) << r.sig << " gave " << res.i;
        EXPECT_EQ(host.wm_calls, (std::vector<std::string>{r.slot})) << r.sig;
    }
}

TEST_F(WmTest, MoveAndTitle)
{
    kvz::Result r = host.call("window_move(I,I)", {10, -20});
    EXPECT_EQ(r.i, 1);
    EXPECT_EQ(host.wm_calls, (std::vector<std::string>{"WindowMove:10,-20"}));
    EXPECT_EQ(host.wm_x, 10);
    EXPECT_EQ(host.wm_y, -20);

    host.clear_reports();
    int commits = host.commit_calls;
    r = host.call("window_set_title(S)", {"My game"});
    EXPECT_EQ(r.i, 1);
    EXPECT_EQ(host.wm_calls, (std::vector<std::string>{"WindowSetTitle:My game"}));
    EXPECT_EQ(host.commit_calls, commits + 1);

    host.clear_reports();
    r = host.call("window_set_title(S)", {'A'});
    EXPECT_TRUE(r.is_fail());
    EXPECT_TRUE(host.wm_calls.empty());
    r = host.call("window_set_title(S)", {0});
    EXPECT_TRUE(r.is_fail());
    EXPECT_TRUE(host.wm_calls.empty());
    EXPECT_TRUE(host.errors.empty());
}

// The queries that fill two ints: each non-null pointer gets its value;
// with both null nothing is asked and the answer is 0.
TEST_F(WmTest, PairQueriesWithNullPointers)
{
    host.wm_x = 11;
    host.wm_y = 22;
    host.wm_w = 333;
    host.wm_h = 444;
    host.system()->desktopWidth = 1920;
    host.system()->desktopHeight = 1080;
    struct Row {
        const char *sig;
        const char *slot;
        int first, second;
    };
    const Row rows[] = {
        {"window_get_pos(IP,IP)", "WindowGetPos", 11, 22},
        {"window_get_size(IP,IP)", "WindowGetSize", 333, 444},
        {"desktop_get_size(IP,IP)", "DesktopGetSize", 1920, 1080},
    };
    for (const Row &r : rows) {
        for (int mask = 0; mask < 4; mask++) {
            host.clear_reports();
            int a = -7, b = -7;
            kvz::Arg pa = (mask & 1) ? kvz::Arg(&a) : kvz::Arg(nullptr);
            kvz::Arg pb = (mask & 2) ? kvz::Arg(&b) : kvz::Arg(nullptr);
            kvz::Result res = host.call(r.sig, {pa, pb});
            std::string w = std::string(r.sig) + " mask " + std::to_string(mask);
            EXPECT_EQ(res.i, mask ? 1 : 0) << w;
            EXPECT_EQ(host.wm_calls, mask ? std::vector<std::string>{r.slot} : std::vector<std::string>{}) << w;
            EXPECT_EQ(a, (mask & 1) ? r.first : -7) << w;
            EXPECT_EQ(b, (mask & 2) ? r.second : -7) << w;
        }
    }
}
