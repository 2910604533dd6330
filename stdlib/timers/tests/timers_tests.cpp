// The timers module through the host: its registration, the timers and
// their status over frames, and the time and date functions.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/time.h>
#include <thread>

#include "kvz_host.h"
#include "registration_table.h"
#include "timers_core.h"

namespace {

// True when text has the shape of pattern, each '9' standing for a digit.
bool shaped(const std::string &text, const std::string &pattern)
{
    if (text.size() != pattern.size()) return false;
    for (size_t k = 0; k < text.size(); k++) {
        bool digit = text[k] >= '0' && text[k] <= '9';
        if (pattern[k] == '9' ? !digit : text[k] != pattern[k]) return false;
    }
    return true;
}

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Wall-clock milliseconds of a monotonic clock.
long long wall_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

const kvz::RegistrationRow kRegistration[] = {
#include "registration.inc"
};

class TimersTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
#if defined(_WIN32)
        _putenv_s("TZ", "UTC0");
#else
        setenv("TZ", "UTC0", 1);
#endif
        tzset();
        ASSERT_TRUE(host.load("timers")) << host.last_error();
        host.init();
        timer = (int32_t *)host.global("timer");
        ASSERT_NE(timer, nullptr);
    }
    int32_t &status() { return host.global_int("timer_status"); }
    kvz::Host host;
    int32_t *timer = nullptr;
};

}  // namespace

TEST_F(TimersTest, RegistersExactlyItsRecords)
{
    const kvz::ModuleInfo *m = host.module("timers");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->slots_called, (std::vector<int>{0, 16, 24, 28, 32, 36}));
    kvz::expect_registration(*m, kRegistration);
    ASSERT_EQ(m->hooks.size(), 2u);
    EXPECT_EQ(m->hooks[0].first, KVZ_HOOK_INIT);
    EXPECT_EQ(m->hooks[1].first, KVZ_HOOK_FRAME);
    EXPECT_TRUE(m->has_priority);
    EXPECT_EQ(m->priority, 256);
    EXPECT_TRUE(m->types.empty() && m->locals.empty() && m->float_constants.empty());
    // The declared defaults.
    EXPECT_EQ(status(), 1);
    for (int k = 0; k < 10; k++) EXPECT_EQ(timer[k], 0);
}

TEST_F(TimersTest, TimersCountHundredthsWhileOn)
{
    timer[3] = 0;
    timer[5] = 1000;
    host.frame();
    int32_t t3 = timer[3], t5 = timer[5];
    sleep_ms(50);
    host.frame();
    int32_t d = timer[3] - t3;
    EXPECT_GE(d, 4);
    EXPECT_LT(d, 100);
    EXPECT_EQ(timer[5] - t5, d);
    for (int k = 0; k < 10; k++) EXPECT_EQ(timer[k], k == 5 ? 1000 + timer[3] : timer[3]) << k;
}

TEST_F(TimersTest, StatusIsObeyedAndClamped)
{
    status() = 5;
    host.frame();
    EXPECT_EQ(status(), 1);
    status() = -2;
    host.frame();
    EXPECT_EQ(status(), 0);
    int32_t stopped = timer[0];
    sleep_ms(30);
    host.frames(3);
    EXPECT_EQ(timer[0], stopped);
}

// 0.3 s running, 0.5 s stopped, then one frame running again: the stopped
// time is counted on that frame, so the timer reads about 80. A negative
// status is clamped to 0 and stops the timers the same way.
TEST_F(TimersTest, ResumingAddsTheStoppedTime)
{
    for (int32_t off : {0, -2}) {
        status() = 1;
        const long long start = wall_ms();
        host.frame();
        timer[0] = 0;
        sleep_ms(300);
        host.frame();
        const int32_t on = timer[0];
        EXPECT_GE(on, 30) << off;
        status() = off;
        host.frame();
        EXPECT_EQ(status(), 0) << off;
        sleep_ms(250);
        host.frame();
        sleep_ms(250);
        host.frames(2);
        EXPECT_EQ(timer[0], on) << off;
        status() = 1;
        host.frame();
        const long long took = wall_ms() - start;
        EXPECT_GE(timer[0], 80) << off;
        EXPECT_LE(timer[0], took / 10 + 2) << off;
        // From then on it counts frame by frame again.
        const int32_t back = timer[0];
        sleep_ms(20);
        host.frame();
        EXPECT_GE(timer[0] - back, 2) << off;
        EXPECT_LT(timer[0] - back, 50) << off;
    }
}

TEST_F(TimersTest, TimeAndDateTexts)
{
    char before[256], after[256];
    for (int kind = 1; kind <= 7; kind++) {
        kvztimers::format_date(kind, time(nullptr), before, sizeof before);
        kvz::Result r = host.call("get_date(I)", {kind});
        kvztimers::format_date(kind, time(nullptr), after, sizeof after);
        EXPECT_EQ(r.kind, 'S');
        EXPECT_TRUE(r.str() == before || r.str() == after) << kind << ": " << r.str();
    }
    for (int kind : {0, 8, -1}) {
        kvz::Result r = host.call("get_date(I)", {kind});
        EXPECT_TRUE(r.kind == 'I' && r.i == 0) << kind;
    }
    EXPECT_TRUE(shaped(host.call("get_date(I)", {2}).str(), "99/99/9999"));
    kvztimers::format_time(time(nullptr), before, 10);
    std::string t = host.call("get_time()").str();
    kvztimers::format_time(time(nullptr), after, 10);
    EXPECT_TRUE(shaped(t, "99:99:99")) << t;
    EXPECT_TRUE(t == before || t == after) << t;
}

TEST_F(TimersTest, MillisecondsSecondsAndClock)
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    uint32_t ref = (uint32_t)tv.tv_sec * 1000u + (uint32_t)(tv.tv_usec / 1000);
    uint32_t a = (uint32_t)host.call("get_millisecs()").i;
    sleep_ms(20);
    uint32_t b = (uint32_t)host.call("get_millisecs()").i;
    EXPECT_LT(a - ref, 50u);
    EXPECT_GE(b - a, 19u);
    EXPECT_LT(b - a, 1000u);
    uint32_t s = (uint32_t)host.call("get_secs()").i;
    uint32_t m = (uint32_t)host.call("get_millisecs()").i;
    EXPECT_LE(m / 1000u - s, 1u);
    // clock() is this build's C library's clock() in thousandths of a
    // second.
    long long c0 = (long long)std::clock() * 1000 / CLOCKS_PER_SEC;
    int32_t c = host.call("clock()").i;
    long long c1 = (long long)std::clock() * 1000 / CLOCKS_PER_SEC;
    EXPECT_GE(c, c0);
    EXPECT_LE(c, c1);
}

#if defined(_WIN32)
// The Windows C library's clock() counts the time since the program
// started, 1000 ticks a second: it goes on while the program sleeps (a
// script waiting on clock() / clocks_sec waits as many seconds as it
// asks), and it never runs ahead of the wall time.
TEST_F(TimersTest, ClockCountsElapsedTime)
{
    static_assert(CLOCKS_PER_SEC == 1000, "the Windows C library counts milliseconds");
    for (int ms : {300, 50}) {
        const long long start = wall_ms();
        const int32_t before = host.call("clock()").i;
        sleep_ms(ms);
        const int32_t after = host.call("clock()").i;
        const long long took = wall_ms() - start;
        EXPECT_GE(after - before, ms - 20) << ms;
        EXPECT_LE(after - before, took + 20) << ms;
    }
}
#else
// The Linux C library's clock() counts this program's processor time,
// which the module scales to thousandths of a second: a sleep adds
// (almost) nothing, work adds at most the wall time it took.
TEST_F(TimersTest, ClockCountsProcessorTime)
{
    int32_t before = host.call("clock()").i;
    sleep_ms(300);
    EXPECT_LT(host.call("clock()").i - before, 150);

    const long long start = wall_ms();
    before = host.call("clock()").i;
    int32_t now = before;
    volatile uint32_t work = 0;
    while (now - before < 100 && wall_ms() - start < 30000) {
        for (int k = 0; k < 100000; k++) work = work * 3 + 1;
        now = host.call("clock()").i;
    }
    EXPECT_GE(now - before, 100);
    // One thread cannot use more processor time than wall time (up to the
    // granularity of both clocks).
    EXPECT_GE(wall_ms() - start, now - before - 40);
}
#endif
