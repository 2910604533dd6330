// What the memory module needs of the operating system: the machine's
// physical memory figures, from sysinfo and /proc/meminfo on Linux and from
// the global memory status on Windows.
#ifndef KVZ_DYNMEM_PLATFORM_H
#define KVZ_DYNMEM_PLATFORM_H

#include <stdint.h>

// The total and the available (free) physical memory in bytes; false when
// the system does not tell.
bool physical_memory(uint64_t *total, uint64_t *available);

#endif
