// The memory module's operating-system layer (dynmem_platform.h).
#include "dynmem_platform.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <stdio.h>
#include <sys/sysinfo.h>
#endif

#if defined(_WIN32)

bool physical_memory(uint64_t *total, uint64_t *available)
{
    MEMORYSTATUSEX ms;
    ms.dwLength = sizeof ms;
    if (!GlobalMemoryStatusEx(&ms)) return false;
    *total = ms.ullTotalPhys;
    *available = ms.ullAvailPhys;
    return true;
}

#else

bool physical_memory(uint64_t *total, uint64_t *available)
{
    struct sysinfo si;
    if (sysinfo(&si) != 0) return false;
    const uint64_t unit = si.mem_unit ? si.mem_unit : 1;
    *total = (uint64_t)si.totalram * unit;
    // The kernel's estimate of what can be had without swapping; the free
    // pages alone on kernels that do not give it.
    *available = (uint64_t)si.freeram * unit;
    if (FILE *f = fopen("/proc/meminfo", "r")) {
        char line[256];
        unsigned long long kib;
        while (fgets(line, sizeof line, f)) {
            if (sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
                *available = (uint64_t)kib * 1024;
                break;
            }
        }
        fclose(f);
    }
    return true;
}

#endif
