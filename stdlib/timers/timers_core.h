// The timer logic of the timers module, apart from its script interface:
// the clock in hundredths of a second behind a replaceable function
// pointer, the per-frame advance of the ten timers, and the date and time
// texts.  Linked into the module and into the unit test of this logic.
#ifndef KVZ_TIMERS_CORE_H
#define KVZ_TIMERS_CORE_H

#include <stddef.h>
#include <stdint.h>
#include <time.h>

namespace kvztimers {

const int kTimers = 10;

typedef int32_t (*ClockFn)(void);

// The system clock in hundredths of a second.  It wraps at 32 bits; only
// differences between two readings are meaningful.
int32_t system_hundredths(void);

// The clock the timers read; system_hundredths unless replaced.
extern ClockFn clock_hundredths;

struct TimerState {
    int32_t last_time = 0;   // when the timers were last advanced
    int32_t status = 0;      // the status as the last frame saw it
};

// Starts counting: the time is read into last_time and the status is on.
void timers_start(TimerState &st);

// One frame.  *status is clamped to 0 or 1; when it is 1 every timer gets
// the hundredths elapsed since the last advance.  While it is 0 nothing
// moves, last_time included: the first frame with the status back at 1
// adds the whole time since the last advance, the stopped time with it.
void timers_frame(TimerState &st, int32_t *status, int32_t *timer);

// The "%H:%M:%S" text of the local time t.  Returns the length.
size_t format_time(time_t t, char *out, size_t size);

// The local date of t in format `kind` (1 to 7); false for any other kind.
bool format_date(int kind, time_t t, char *out, size_t size);

}  // namespace kvztimers

#endif
