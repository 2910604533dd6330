// Memory module: zeroed memory blocks for scripts, keyed encoding of a
// memory area, and the machine's physical memory figures.
//
// A block's handle is its address made odd, so the handle itself is a
// usable address inside the block: every block has 8 spare bytes, which
// keeps `size` bytes available from the handle on.
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dynmem_platform.h"
#include "kvz_api.h"
#include "kvz_module.h"
#include "rnd_coder.h"

using kvz::fail;
using kvz::push;
using kvz::refuse;

__KVZRuntime__ *kvzre;

enum {
    DYNMEM_ERR_NOMEM = 100,
    DYNMEM_ERR_FULL = 179,
    DYNMEM_ERR_HANDLE = 180,
    DYNMEM_ERR_SIZE = 181,
};

#define DYNMEM_BLOCKS 1024
#define DYNMEM_SPARE 8
// Added to the element count to seed the generator for encode().
#define DYNMEM_CODER_SEED 0x6D656D31

struct DynMemBlock {
    int32_t handle;
    uint8_t *address;   // NULL: the record is free
    uint32_t bytes;     // usable bytes from the handle on
};

static DynMemBlock dynmem[DYNMEM_BLOCKS];
static DynMemBlock *pdm;

static int KVZ_malloc(void)
{
    const int32_t count = kvz::pop<int32_t>(kvzre);
    int64_t wide = (int64_t)count * kvzre->GetSizeUnit();
    int32_t size = (int32_t)(uint32_t)wide;
    if (wide <= 0) return refuse(DYNMEM_ERR_SIZE, "MALLOC", 1, size);
    pdm = NULL;
    for (int i = 0; i < DYNMEM_BLOCKS; i++) {
        if (!dynmem[i].address) { pdm = &dynmem[i]; break; }
    }
    if (!pdm) return refuse(DYNMEM_ERR_FULL, "MALLOC", 0, 0);
    // A size past what one 32-bit block can hold is out of memory as well.
    uint8_t *block = wide > INT_MAX ? NULL : (uint8_t *)calloc((size_t)wide + DYNMEM_SPARE, 1);
    if (!block) return refuse(DYNMEM_ERR_NOMEM, "MALLOC", 0, 0);
    uintptr_t a = (uintptr_t)block;
    pdm->address = block;
    pdm->handle = (int32_t)(a | 1);
    pdm->bytes = (uint32_t)wide;
    return push(pdm->handle);
}

static int free_all()
{
    int n = 0;
    for (int i = 0; i < DYNMEM_BLOCKS; i++) {
        if (dynmem[i].address) {
            free(dynmem[i].address);
            dynmem[i].address = NULL;
            n++;
        }
    }
    return n;
}

static int KVZ_free(void)
{
    const int32_t handle = (int32_t)(uintptr_t)kvz::pop<uint8_t *>(kvzre);
    if (handle == 0) {
        int n = free_all();
        return push(n);
    }
    // A live block with this handle comes first: a stale record that kept
    // the same value (the C library handed the address out again) must not
    // hide the block that now owns it.
    pdm = NULL;
    for (int i = 0; i < DYNMEM_BLOCKS && !pdm; i++) {
        if (dynmem[i].address && dynmem[i].handle == handle) pdm = &dynmem[i];
    }
    for (int i = 0; i < DYNMEM_BLOCKS && !pdm; i++) {
        if (dynmem[i].handle == handle) pdm = &dynmem[i];
    }
    if (!pdm) return refuse(DYNMEM_ERR_HANDLE, "FREE", 1, handle);
    int r = 0;
    if (pdm->address) {
        free(pdm->address);
        pdm->address = NULL;
        r = 1;
    }
    return push(r);
}

// The block holding addr, or NULL when addr is not inside one of ours.
static const DynMemBlock *block_of(uintptr_t addr)
{
    for (int i = 0; i < DYNMEM_BLOCKS; i++) {
        uintptr_t a = (uintptr_t)dynmem[i].address;
        if (a && addr >= a && addr < a + dynmem[i].bytes + DYNMEM_SPARE) return &dynmem[i];
    }
    return NULL;
}

static int KVZ_encode(void)
{
    int32_t *buffer_arg;
    int32_t count;
    kvz::TextWord keyword;
    kvz::pop_args(kvzre, buffer_arg, count, keyword);
    uint8_t *buffer = (uint8_t *)buffer_arg;
    const char *key = keyword.c_str();
    if (keyword.is_char() || kvzre->IsNullString(key)) return fail();
    int64_t bytes = (int64_t)count * kvzre->GetSizeUnit();
    if (bytes < 0) bytes = 0;
    if (bytes > 0 && !buffer) return fail();
    // Within one of our own blocks the area must not run past its end.
    const DynMemBlock *b = block_of((uintptr_t)buffer);
    if (b && (uintptr_t)buffer + (uint64_t)bytes > (uintptr_t)b->address + b->bytes + DYNMEM_SPARE)
        return fail();
    init_rnd_coder(count + DYNMEM_CODER_SEED, key);
    for (int64_t i = 0; i < bytes; i++) buffer[i] ^= (uint8_t)rnd();
    return push(1);
}

// Physical memory figures in KiB, computed in 64 bits and held to what a
// script int can carry.
static int32_t kib(uint64_t bytes)
{
    uint64_t k = bytes / 1024;
    return k > INT_MAX ? INT_MAX : (int32_t)k;
}

static int32_t system_kib()
{
    uint64_t total, available;
    return physical_memory(&total, &available) ? kib(total) : 0;
}

static int32_t free_kib()
{
    uint64_t total, available;
    return physical_memory(&total, &available) ? kib(available) : 0;
}

static int KVZ_memory_system(void)
{
    return push(system_kib());
}

static int KVZ_memory_free(void)
{
    return push(free_kib());
}

static void KVZ_mod_dynmem_init(void)
{
    for (int i = 0; i < DYNMEM_BLOCKS; i++) dynmem[i].address = NULL;
}

static void KVZ_mod_dynmem_release(void) { free_all(); }

extern "C" KVZ_EXPORT int KVZ_mod_dynmem_MainLibraryExports(__KVZRegistrar__ *reg)
{
    const __KVZIntConstant__ constants[] = {
        {"all_free", 0},
        {NULL, 0},
    };
    const __KVZFunction__ functions[] = {
        {"malloc(I)", "VP", 0, KVZ_malloc},
        {"free(V)", "I", 0, KVZ_free},
        {"memory_free()", "I", 0, KVZ_memory_free},
        {"memory_system()", "I", 0, KVZ_memory_system},
        {"encode(VP,I,S)", "I", 0, KVZ_encode},
        {NULL, NULL, 0, NULL},
    };
    const __KVZHook__ hooks[] = {
        {KVZ_HOOK_INIT, KVZ_mod_dynmem_init},
        {KVZ_HOOK_RELEASE, KVZ_mod_dynmem_release},
        {0, NULL},
    };
    return kvz::register_module(reg, constants, functions, hooks);
}
