// What the timers module needs of the operating system, written once for
// POSIX and once for Windows, so that the module itself is the same in both
// builds.
#ifndef KVZ_TIMERS_PLATFORM_H
#define KVZ_TIMERS_PLATFORM_H

#include <stdint.h>
#include <time.h>

#include "os_time.h"

namespace kvztimers {

// A monotonic clock in hundredths of a second, kept to 32 bits.
int32_t monotonic_hundredths(void);

// The time of day in milliseconds since 1970, kept to its low 32 bits.
uint32_t epoch_millisecs(void);

// The C library's clock() in thousandths of a second (-1 where it has no
// value): this program's processor time in the Linux build, the time since
// the program started in the Windows build, as each C library counts it.
int32_t clock_millisecs(void);

// The local time of t; false when the system cannot give it.
using kvzstd::local_time;

}  // namespace kvztimers

#endif
