// Time of day as both builds' systems give it: the local time of a
// time_t (localtime_r, or localtime_s in the Windows build), and where the
// Windows system times count from.
#ifndef KVZ_STDLIB_OS_TIME_H
#define KVZ_STDLIB_OS_TIME_H

#include <stdint.h>
#include <time.h>

namespace kvzstd {

// 100-nanosecond steps from 1601, where a Windows file time starts, to
// 1970.
constexpr uint64_t kFileTimeEpoch = 116444736000000000ull;

// The local time of t; false when the system cannot give it.
inline bool local_time(time_t t, struct tm *out)
{
#if defined(_WIN32)
    return localtime_s(out, &t) == 0;
#else
    return localtime_r(&t, out) != nullptr;
#endif
}

}  // namespace kvzstd

#endif
