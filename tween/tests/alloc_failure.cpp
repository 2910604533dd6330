// Allocation failure on demand for the tests of the module's out-of-memory
// paths.  The module is loaded into this program, so its calloc calls bind
// to the definition below, which makes the requested one fail and hands
// every other to the allocator the build runs on: the C library's, or the
// AddressSanitizer's in the sanitizer build (its calloc, which this one
// stands in front of, is still reached under its interceptor name).
#include <cstddef>

#include "tween_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" void *__interceptor_calloc(size_t count, size_t size);
#define KVZ_NEXT_CALLOC __interceptor_calloc
#else
extern "C" void *__libc_calloc(size_t count, size_t size);
#define KVZ_NEXT_CALLOC __libc_calloc
#endif

namespace {
size_t fail_size = 0;
}

extern "C" __attribute__((visibility("default"))) void *calloc(size_t count, size_t size) {
    if (fail_size && count * size == fail_size) {
        fail_size = 0;
        return nullptr;
    }
    return KVZ_NEXT_CALLOC(count, size);
}

void tween_fail_next_calloc(size_t size) { fail_size = size; }
