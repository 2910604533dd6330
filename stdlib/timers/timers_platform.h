// What the timers module needs of the operating system, written once for
// POSIX and once for Windows, so that the module itself is the same in both
// builds.
#ifndef KVZ_TIMERS_PLATFORM_H
#define KVZ_TIMERS_PLATFORM_H

#include <stdint.h>
#include <time.h>

namespace kvztimers {

// A monotonic clock in hundredths of a second, kept to 32 bits.
int32_t monotonic_hundredths(void);

// The time of day in milliseconds since 1970, kept to its low 32 bits.
uint32_t epoch_millisecs(void);

// The processor time this program has used, in milliseconds.
int32_t processor_millisecs(void);

// The local time of t; false when the system cannot give it.
bool local_time(time_t t, struct tm *out);

}  // namespace kvztimers

#endif
