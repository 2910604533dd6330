// The timers module's operating-system layer (timers_platform.h): the
// POSIX clocks (clock_gettime, gettimeofday, localtime_r), or their Windows
// counterparts (the performance counter, the system time as a file time,
// localtime_s), in the same units; and the C library's clock() of each.
#include "timers_platform.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/time.h>
#endif

namespace kvztimers {

#if defined(_WIN32)

namespace {

// A FILETIME as one number of 100-nanosecond steps.
uint64_t ticks(const FILETIME &f) { return (uint64_t)f.dwHighDateTime << 32 | f.dwLowDateTime; }

}  // namespace

int32_t monotonic_hundredths(void)
{
    LARGE_INTEGER c, f;
    QueryPerformanceCounter(&c);
    QueryPerformanceFrequency(&f);
    uint64_t n = (uint64_t)c.QuadPart, hz = (uint64_t)f.QuadPart;
    return (int32_t)(uint32_t)(n / hz * 100 + n % hz * 100 / hz);
}

uint32_t epoch_millisecs(void)
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return (uint32_t)((ticks(now) - kvzstd::kFileTimeEpoch) / 10000);
}

#else

int32_t monotonic_hundredths(void)
{
    // A monotonic clock: setting the wall clock does not make the timers
    // jump.
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int32_t)((uint32_t)ts.tv_sec * 100u + (uint32_t)(ts.tv_nsec / 10000000));
}

uint32_t epoch_millisecs(void)
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return (uint32_t)tv.tv_sec * 1000u + (uint32_t)(tv.tv_usec / 1000);
}

#endif

int32_t clock_millisecs(void)
{
    // Each build's own C library: glibc counts the processor time at
    // 1,000,000 ticks a second, the Windows C library the time since the
    // program started at 1000. Either way the value is brought to 1000
    // ticks a second, the scripts' clocks_sec.
    clock_t c = clock();
    if (c == (clock_t)-1) return -1;
    return (int32_t)((long long)c * 1000 / CLOCKS_PER_SEC);
}

}  // namespace kvztimers
