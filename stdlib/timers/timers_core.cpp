#include "timers_core.h"

#include "timers_platform.h"

namespace kvztimers {

int32_t system_hundredths(void) { return monotonic_hundredths(); }

ClockFn clock_hundredths = system_hundredths;

void timers_start(TimerState &st)
{
    st.last_time = clock_hundredths();
    st.status = 1;
}

void timers_frame(TimerState &st, int32_t *status, int32_t *timer)
{
    if (*status < 0) *status = 0;
    if (*status > 1) *status = 1;
    st.status = *status;
    // Stopped: neither the timers nor last_time move, so the first frame
    // after the status is back at 1 adds all the time since the last
    // advance, the stopped time included.
    if (*status != 1) return;
    int32_t now = clock_hundredths();
    // Wrapping differences: the clock is a 32-bit count.
    uint32_t elapsed = (uint32_t)now - (uint32_t)st.last_time;
    for (int k = 0; k < kTimers; k++) timer[k] = (int32_t)((uint32_t)timer[k] + elapsed);
    st.last_time = now;
}

size_t format_time(time_t t, char *out, size_t size)
{
    struct tm tm;
    if (!size) return 0;
    out[0] = 0;
    if (!local_time(t, &tm)) return 0;
    return strftime(out, size, "%H:%M:%S", &tm);
}

bool format_date(int kind, time_t t, char *out, size_t size)
{
    static const char *const formats[] = {
        "%d/%m/%y", "%d/%m/%Y", "%d %b %Y", "%d %B %Y",
        "%a %d %b %Y", "%a %d %B %Y", "%A %d %B %Y",
    };
    if (kind < 1 || kind > 7 || !size) return false;
    struct tm tm;
    out[0] = 0;
    if (!local_time(t, &tm)) return true;
    if (!strftime(out, size, formats[kind - 1], &tm)) out[0] = 0;
    return true;
}

}  // namespace kvztimers
