// Allocation failure on demand for the tests of the module's out-of-memory
// paths.  The module is loaded into this program, so its calloc calls bind
// to the definition below, which forwards to the C library's allocator
// unless a failure has been requested.  Sanitizer builds keep their own
// allocator and cannot inject failures.
#include <cstddef>

#include "tween_fixture.h"

#if defined(__SANITIZE_ADDRESS__)

bool tween_fail_next_calloc(size_t) { return false; }

#else

extern "C" void *__libc_calloc(size_t count, size_t size);

namespace {
size_t fail_size = 0;
}

extern "C" __attribute__((visibility("default"))) void *calloc(size_t count, size_t size) {
    if (fail_size && count * size == fail_size) {
        fail_size = 0;
        return nullptr;
    }
    return __libc_calloc(count, size);
}

bool tween_fail_next_calloc(size_t size) {
    fail_size = size;
    return true;
}

#endif
