// Sorting module: sorts an array of script records in place by one field
// (an int, a text held in the record, or a text pointer), ascending or
// descending, or shuffles it in an order drawn from the byte generator.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "kvz_api.h"
#include "kvz_module.h"
#include "rnd_coder.h"

using kvz::fail;
using kvz::push;

__KVZRuntime__ *kvzre;

enum { KEY_INT = 0, KEY_TEXT = 1, KEY_TEXTPTR = 2 };

// Read by the comparison functions while the C library's qsort runs.
static int32_t key_offset;
static int32_t record_bytes;
static uint8_t shuffle_table[256];

static int32_t int_at(const void *r) { int32_t v; memcpy(&v, (const uint8_t *)r + (key_offset & ~3), 4); return v; }
static const uint8_t *ptr_at(const void *r)
{
    uint32_t v;
    memcpy(&v, (const uint8_t *)r + (key_offset & ~3), 4);
    return (const uint8_t *)(uintptr_t)v;
}

static int cmp_values(int32_t a, int32_t b) { return (a > b) - (a < b); }

// Unsigned byte-by-byte text order; at most `limit` bytes are looked at
// (the end of the record for texts held in it), a null pointer is the
// empty text.
static int cmp_texts(const uint8_t *a, const uint8_t *b, size_t limit)
{
    static const uint8_t empty[1] = {0};
    if (!a) a = empty;
    if (!b) b = empty;
    for (size_t i = 0; i < limit; i++) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
        if (!a[i]) return 0;
    }
    return 0;
}

static int cmp_int_asc(const void *a, const void *b) { return cmp_values(int_at(a), int_at(b)); }
static int cmp_int_desc(const void *a, const void *b) { return cmp_values(int_at(b), int_at(a)); }
static int cmp_text_asc(const void *a, const void *b)
{
    return cmp_texts((const uint8_t *)a + key_offset, (const uint8_t *)b + key_offset, (size_t)(record_bytes - key_offset));
}
static int cmp_text_desc(const void *a, const void *b) { return cmp_text_asc(b, a); }
static int cmp_ptr_asc(const void *a, const void *b) { return cmp_texts(ptr_at(a), ptr_at(b), SIZE_MAX); }
static int cmp_ptr_desc(const void *a, const void *b) { return cmp_texts(ptr_at(b), ptr_at(a), SIZE_MAX); }

static int shuffle_hash(const void *r)
{
    const uint8_t *k = (const uint8_t *)r + key_offset;
    int h = shuffle_table[k[3]];
    h = (h >> 1) ^ shuffle_table[k[2]];
    h = (h >> 1) ^ shuffle_table[k[1]];
    h = (h >> 1) ^ shuffle_table[k[0]];
    return h;
}
static int cmp_shuffle(const void *a, const void *b) { return shuffle_hash(a) - shuffle_hash(b); }

typedef int (*Compare)(const void *, const void *);
static const Compare sorters[3][2] = {
    {cmp_int_asc, cmp_int_desc},
    {cmp_text_asc, cmp_text_desc},
    {cmp_ptr_asc, cmp_ptr_desc},
};

static int KVZ_qsort(void)
{
    int32_t base_word, size, count, offset, kind, mode_word;
    kvz::pop_args(kvzre, base_word, size, count, offset, kind, mode_word);
    uint8_t *base = (uint8_t *)(uintptr_t)(uint32_t)base_word;
    const uint32_t mode = (uint32_t)mode_word;

    bool shuffle = mode > 1;
    if (!shuffle && (kind < KEY_INT || kind > KEY_TEXTPTR)) return push(KVZ_FAIL);
    if (count <= 1) return push(1);

    int64_t bytes = (int64_t)size * kvzre->GetSizeUnit();
    // The key must lie inside the record: the shuffle and the int and
    // pointer keys read four bytes, a text key at least its first byte.
    int32_t key_start = (!shuffle && kind != KEY_TEXT) ? (offset & ~3) : offset;
    int32_t key_len = (!shuffle && kind == KEY_TEXT) ? 1 : 4;
    if (!base || bytes <= 0 || bytes > INT32_MAX || offset < 0 || (int64_t)key_start + key_len > bytes)
        return push(KVZ_FAIL);

    key_offset = offset;
    record_bytes = (int32_t)bytes;
    Compare cmp;
    if (shuffle) {
        for (int i = 0; i < 256; i++) shuffle_table[i] = (uint8_t)rnd();
        cmp = cmp_shuffle;
    } else {
        cmp = sorters[kind][mode];
    }
    qsort(base, (size_t)count, (size_t)bytes, cmp);
    return push(1);
}

extern "C" KVZ_EXPORT int KVZ_mod_algorithm_MainLibraryExports(__KVZRegistrar__ *reg)
{
    const __KVZFunction__ functions[] = {
        {"qsort(ST,I)", "I", KVZ_FN_SLOW, KVZ_qsort},
        {NULL, NULL, 0, NULL},
    };
    return kvz::register_module(reg, functions);
}
