// The timer logic driven by a clock the test sets, and the date and time
// texts of fixed instants under fixed time zones.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "timers_core.h"

using namespace kvztimers;

namespace {

int32_t fake_now;
int32_t fake_clock() { return fake_now; }

class TimerCore : public ::testing::Test {
  protected:
    void SetUp() override
    {
        clock_hundredths = fake_clock;
        fake_now = 1000;
        timers_start(st);
        for (int32_t &t : timer) t = 0;
    }
    void TearDown() override { clock_hundredths = system_hundredths; }
    // One frame at time `now` with the script's status `s`.
    void frame_at(int32_t now, int32_t s)
    {
        fake_now = now;
        status = s;
        timers_frame(st, &status, timer);
    }
    TimerState st;
    int32_t status = 1;
    int32_t timer[kTimers];
};

}  // namespace

TEST_F(TimerCore, StartReadsTheClockAndSwitchesOn)
{
    EXPECT_EQ(st.last_time, 1000);
    EXPECT_EQ(st.status, 1);
}

TEST_F(TimerCore, AdvancesEveryTimerByTheElapsedHundredths)
{
    timer[3] = 0;
    timer[7] = -50;
    frame_at(1100, 1);
    EXPECT_EQ(timer[3], 100);
    EXPECT_EQ(timer[7], 50);
    frame_at(1100, 1);   // no time passed
    EXPECT_EQ(timer[3], 100);
    frame_at(1107, 1);
    for (int k = 0; k < kTimers; k++) EXPECT_EQ(timer[k], k == 7 ? 57 : 107) << k;
}

TEST_F(TimerCore, StatusIsClampedToZeroOrOne)
{
    const struct { int32_t set, reads; int32_t advance; } rows[] = {
        {5, 1, 10}, {1, 1, 10}, {0, 0, 0}, {-2, 0, 0}, {INT32_MIN, 0, 0}, {INT32_MAX, 1, 10},
    };
    int32_t now = 1000;
    for (const auto &r : rows) {
        // Each row starts running so that a stopped row proves it stopped.
        frame_at(now += 10, 1);
        int32_t before = timer[0];
        frame_at(now += 10, r.set);
        EXPECT_EQ(status, r.reads) << r.set;
        EXPECT_EQ(timer[0] - before, r.advance) << r.set;
    }
}

// While stopped the timers stand still and last_time stays where the last
// advance left it, so the first frame back adds the stopped time as well.
// A negative status is clamped to 0 and stops them the same way.
TEST_F(TimerCore, ResumingAddsTheWholeTimeSinceTheLastAdvance)
{
    for (int32_t off : {0, -2, INT32_MIN}) {
        SetUp();
        frame_at(1030, 1);
        EXPECT_EQ(timer[0], 30) << off;
        frame_at(1040, off);
        EXPECT_EQ(status, 0) << off;
        EXPECT_EQ(st.last_time, 1030) << off;
        frame_at(1300, 0);
        frame_at(1580, 0);
        EXPECT_EQ(timer[0], 30) << off;
        EXPECT_EQ(st.last_time, 1030) << off;
        frame_at(1580, 1);
        for (int k = 0; k < kTimers; k++) EXPECT_EQ(timer[k], 580) << off << " " << k;
        EXPECT_EQ(st.last_time, 1580) << off;
        frame_at(1590, 1);
        EXPECT_EQ(timer[0], 590) << off;
    }
}

// A stop that spans the clock's wrap still adds the right difference.
TEST_F(TimerCore, CatchUpAcrossTheClockWrap)
{
    fake_now = INT32_MAX - 50;
    timers_start(st);
    frame_at(INT32_MAX - 20, 0);
    frame_at(INT32_MIN + 40, 1);
    EXPECT_EQ(timer[0], 91);
}

TEST_F(TimerCore, ClockWrapKeepsDifferences)
{
    fake_now = INT32_MAX - 5;
    timers_start(st);
    frame_at(INT32_MIN + 4, 1);
    EXPECT_EQ(timer[0], 10);
}

TEST(TimerClock, SystemClockCountsHundredths)
{
    int32_t a = system_hundredths();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    int32_t d = system_hundredths() - a;
    EXPECT_GE(d, 2);
    EXPECT_LT(d, 100);
}

namespace {

void set_tz(const char *tz)
{
#if defined(_WIN32)
    _putenv_s("TZ", tz);
#else
    setenv("TZ", tz, 1);
#endif
    tzset();
}

}  // namespace

// 1700000000 is Tuesday 14 November 2023, 22:13:20 UTC.
TEST(DateTexts, FormatsOfAFixedInstant)
{
    set_tz("UTC0");
    const time_t t = 1700000000;
    const char *expected[] = {
        "14/11/23", "14/11/2023", "14 Nov 2023", "14 November 2023",
        "Tue 14 Nov 2023", "Tue 14 November 2023", "Tuesday 14 November 2023",
    };
    char b[256];
    for (int kind = 1; kind <= 7; kind++) {
        ASSERT_TRUE(format_date(kind, t, b, sizeof b));
        EXPECT_STREQ(b, expected[kind - 1]) << kind;
    }
    for (int kind : {0, 8, -1}) EXPECT_FALSE(format_date(kind, t, b, sizeof b)) << kind;
    EXPECT_EQ(format_time(t, b, 10), 8u);
    EXPECT_STREQ(b, "22:13:20");
}

TEST(DateTexts, LocalTimeZone)
{
    const time_t t = 1700000000;
    char b[256];
    set_tz("JST-9");
    format_time(t, b, 10);
    EXPECT_STREQ(b, "07:13:20");
    format_date(7, t, b, sizeof b);
    EXPECT_STREQ(b, "Wednesday 15 November 2023");
    set_tz("EST5");
    format_time(t, b, 10);
    EXPECT_STREQ(b, "17:13:20");
    format_date(1, t, b, sizeof b);
    EXPECT_STREQ(b, "14/11/23");
    set_tz("UTC0");
}
