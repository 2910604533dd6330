// Blit lists: named, growable queues of blit records with a z-order table.
// "GRAPHICS2D" (index 0) is the list every module draws into each frame.
#include "blitlist.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "module_host.h"

__KVZBlitLists2D__ *blitlists = nullptr;

namespace {

// The list UseBlitList chose, which the queue and sort functions serve.
__KVZBlitList2D__ *current_blitlist = nullptr;

constexpr uint32_t kListsStep = 4;
constexpr uint32_t kListsLimit = 0x7FFFFFFF;
constexpr uint32_t kRecordsLimit = 0xFFFFFFFE;

}  // namespace

int KVZGI2D_Internal_CreateBlitLists() {
    blitlists = (__KVZBlitLists2D__ *)calloc(1, sizeof(__KVZBlitLists2D__));
    if (!blitlists) return 0;
    blitlists->lists = (__KVZBlitList2D__ *)calloc(kListsStep, sizeof(__KVZBlitList2D__));
    if (!blitlists->lists) {
        free(blitlists);
        blitlists = nullptr;
        return 0;
    }
    blitlists->capacity = kListsStep;
    current_blitlist = nullptr;
    return 1;
}

int KVZGI2D_Internal_ResizeBlitLists() {
    if (blitlists->capacity == kListsLimit) {
        gfx_fatal("GRAPHICS2D: BLIT2D lists out of capacity");
        return 0;
    }
    uint64_t n = (uint64_t)blitlists->capacity + kListsStep;
    __KVZBlitList2D__ *lists = (__KVZBlitList2D__ *)calloc((size_t)n, sizeof(__KVZBlitList2D__));
    if (!lists) {
        gfx_fatal("GRAPHICS2D: Error to Resize BLIT2D list");
        return 0;
    }
    memcpy(lists, blitlists->lists, blitlists->capacity * sizeof(__KVZBlitList2D__));
    free(blitlists->lists);
    blitlists->lists = lists;
    blitlists->capacity += kListsStep;
    return 1;
}

void KVZGI2D_Internal_DeleteBlitLists() {
    if (!blitlists) return;
    for (uint32_t i = 0; i < blitlists->count; i++) {
        __KVZBlitList2D__ *l = &blitlists->lists[i];
        if (!l->blits) continue;
        free(l->name);
        free(l->blits);
        free(l->zorder);
    }
    free(blitlists->lists);
    free(blitlists);
    blitlists = nullptr;
    current_blitlist = nullptr;
}

void KVZGI2D_Internal_ForgetQueuedSurface(const __KVZSurface2D__ *s) {
    if (!blitlists || !s) return;
    for (uint32_t i = 0; i < blitlists->count; i++) {
        __KVZBlitList2D__ &l = blitlists->lists[i];
        if (!l.blits) continue;
        for (uint32_t k = 0; k < l.count; k++) {
            __KVZBlit2D__ &b = l.blits[k];
            if (b.src == s) b.src = nullptr;
            if (b.dst == s) b.dst = nullptr;
        }
    }
}

int CreateBlitList(const char *name, uint32_t capacity, uint32_t grow) {
    if (!name || capacity == 0 || grow == 0 || capacity == 0xFFFFFFFFu || !blitlists) return -1;
    if (blitlists->count == blitlists->capacity && !KVZGI2D_Internal_ResizeBlitLists()) return -1;
    uint32_t index = blitlists->next;
    __KVZBlitList2D__ *l = &blitlists->lists[index];
    current_blitlist = l;
    l->blits = (__KVZBlit2D__ *)calloc(capacity, sizeof(__KVZBlit2D__));
    if (!l->blits) {
        gfx_fatal("%s: Error to create BLIT2D space", name);
        return -1;
    }
    l->zorder = (__KVZBlit2D__ **)calloc(capacity, sizeof(__KVZBlit2D__ *));
    if (!l->zorder) {
        gfx_fatal("%s: Error to create BLIT2DZOrder table", name);
        return -1;
    }
    l->name = strdup(name);
    l->capacity = capacity;
    l->grow = grow;
    l->zcapacity = capacity;
    l->count = 0;
    blitlists->count++;
    blitlists->next++;
    return (int)index;
}

int UseBlitList(uint32_t index) {
    if (!blitlists || index >= blitlists->count) return 0;
    current_blitlist = &blitlists->lists[index];
    return 1;
}

int ResizeBlitList() {
    __KVZBlitList2D__ *l = current_blitlist;
    const char *name = l->name ? l->name : "";
    if (l->capacity == kRecordsLimit) {
        gfx_fatal("%s: BLIT2D list out of capacity", name);
        return 0;
    }
    uint64_t wanted = (uint64_t)l->capacity + l->grow;
    uint32_t cap = wanted >= 0xFFFFFFFFull ? kRecordsLimit : (uint32_t)wanted;
    // The byte size of the arrays must fit the address space.
    __KVZBlit2D__ *blits = nullptr;
    if ((uint64_t)cap * sizeof(__KVZBlit2D__) <= 0x7FFFFFFFull)
        blits = (__KVZBlit2D__ *)calloc(cap, sizeof(__KVZBlit2D__));
    if (!blits) {
        gfx_fatal("%s: Error to resize BLIT2D list", name);
        return 0;
    }
    memcpy(blits, l->blits, (size_t)l->capacity * sizeof(__KVZBlit2D__));
    free(l->blits);
    l->blits = blits;
    l->capacity = cap;

    uint64_t zwanted = (uint64_t)l->zcapacity + l->grow;
    uint32_t zcap = zwanted >= 0xFFFFFFFFull ? kRecordsLimit : (uint32_t)zwanted;
    __KVZBlit2D__ **zorder = nullptr;
    if ((uint64_t)zcap * sizeof(void *) <= 0x7FFFFFFFull)
        zorder = (__KVZBlit2D__ **)calloc(zcap, sizeof(__KVZBlit2D__ *));
    if (!zorder) {
        gfx_fatal("%s: Error to resize BLIT2DZOrder table", name);
        return 0;
    }
    memcpy(zorder, l->zorder, (size_t)l->zcapacity * sizeof(__KVZBlit2D__ *));
    free(l->zorder);
    l->zorder = zorder;
    l->zcapacity = zcap;
    return 1;
}

__KVZBlit2D__ *GetAndUpdateBlitList() {
    __KVZBlitList2D__ *l = current_blitlist;
    if (!l) return nullptr;
    l->count++;
    if (l->count == l->capacity && !ResizeBlitList()) {
        l->count--;
        return nullptr;
    }
    return &l->blits[l->count - 1];
}

int ChangeBlitList(uint32_t index, __KVZBlit2D__ *b) {
    __KVZBlitList2D__ *l = current_blitlist;
    if (!b || !l || index >= l->count) return -1;
    __KVZBlit2D__ *t = &l->blits[index];
    t->id = b->id;
    t->owner = b->owner;
    // file .. destination_graph
    memcpy(&t->file, &b->file, offsetof(__KVZBlit2D__, tfmorder) - offsetof(__KVZBlit2D__, file));
    // angle .. fxintensity, block
    memcpy(&t->angle, &b->angle, offsetof(__KVZBlit2D__, use_clip) - offsetof(__KVZBlit2D__, angle));
    t->clip = b->clip;
    t->box = b->box;
    t->src = b->src;
    t->blit = b->blit;
    return (int)index;
}

namespace {

// Scratch of the sort, kept from frame to frame so that a frame allocates
// nothing once the list has reached its size.
std::vector<uint32_t> sort_keys, sort_keys_tmp;
std::vector<__KVZBlit2D__ *> sort_tmp;

// Sort key: ascending keys are descending z.
inline uint32_t z_key(const __KVZBlit2D__ *b) { return ~((uint32_t)b->z ^ 0x80000000u); }

// Stable sort of zo by key, least significant byte first; bytes that are
// the same in every key (most of them: z values lie close together) need
// no pass.
// False, with nothing sorted, when the scratch cannot grow.
bool radix_sort(__KVZBlit2D__ **zo, uint32_t n) {
    if (sort_keys.size() < n) {
        try {
            sort_keys.resize(n);
            sort_keys_tmp.resize(n);
            sort_tmp.resize(n);
        } catch (...) {
            return false;
        }
    }
    uint32_t *key = sort_keys.data(), *key2 = sort_keys_tmp.data();
    __KVZBlit2D__ **from = zo, **to = sort_tmp.data();
    uint32_t count[4][256] = {};
    uint32_t all_or = 0, all_and = ~0u;
    for (uint32_t i = 0; i < n; i++) {
        const uint32_t k = z_key(zo[i]);
        key[i] = k;
        all_or |= k;
        all_and &= k;
        count[0][k & 255]++;
        count[1][(k >> 8) & 255]++;
        count[2][(k >> 16) & 255]++;
        count[3][k >> 24]++;
    }
    const uint32_t varies = all_or ^ all_and;
    for (int d = 0; d < 4; d++) {
        const int shift = 8 * d;
        if (((varies >> shift) & 255) == 0) continue;
        uint32_t at[256], sum = 0;
        for (int v = 0; v < 256; v++) {
            at[v] = sum;
            sum += count[d][v];
        }
        for (uint32_t i = 0; i < n; i++) {
            const uint32_t j = at[(key[i] >> shift) & 255]++;
            key2[j] = key[i];
            to[j] = from[i];
        }
        std::swap(key, key2);
        std::swap(from, to);
    }
    if (from != zo) memcpy(zo, from, (size_t)n * sizeof *zo);
    return true;
}

}  // namespace

void SortBlitList() {
    __KVZBlitList2D__ *l = current_blitlist;
    if (!l) return;
    uint32_t n = l->count;
    __KVZBlit2D__ **zo = l->zorder;
    for (uint32_t i = 0; i < n; i++) zo[i] = &l->blits[i];
    if (n < 2) return;
    // Highest z first, equals in the order they were queued: a stable sort.
    // A list already in order (the usual frame: one z for most) costs one
    // pass; a short list an insertion sort; any other a linear radix sort.
    auto higher = [](const __KVZBlit2D__ *a, const __KVZBlit2D__ *b) { return a->z > b->z; };
    uint32_t i = 1;
    while (i < n && !higher(zo[i], zo[i - 1])) i++;
    if (i == n) return;
    if (n > 32) {
        // Without memory for the scratch, the library's sort does without.
        if (!radix_sort(zo, n)) std::stable_sort(zo, zo + n, higher);
        return;
    }
    for (; i < n; i++) {
        __KVZBlit2D__ *b = zo[i];
        uint32_t j = i;
        for (; j > 0 && higher(b, zo[j - 1]); j--) zo[j] = zo[j - 1];
        zo[j] = b;
    }
}

void ResetBlitList() {
    if (current_blitlist) current_blitlist->count = 0;
}

__KVZBlitList2D__ *GetPtrBlitList() { return current_blitlist; }

uint32_t GetNumsBlitOnList() { return current_blitlist ? current_blitlist->count : 0; }

__KVZBlit2D__ *GetNumBlitOnList(uint32_t index) {
    if (!current_blitlist || index >= current_blitlist->count) return nullptr;
    return &current_blitlist->blits[index];
}
