// Pixel blocks: the memory of surfaces, loaded images and scroll buffers.
//
// A block is 16-byte aligned.  Blocks of a megabyte and more (a screen, a
// background graph, a scroll plane buffer) get a mapping of their own that
// starts on a 2 MiB boundary and asks the kernel for large pages: a frame
// that reads every row of a few such blocks otherwise spends its address
// translations on them, and a column refill that touches every row of a
// graph misses one translation a row (measured: a moving 640x480 two-plane
// scroll frame about 10 % faster).  The mapping is cut to whole large pages,
// so no address space is left unused around it; a 32-bit process has little
// of it.  The Windows build and the sanitizer builds (whose checks follow
// malloc's blocks) take every block from malloc.
#ifndef KVZ_PIXEL_BLOCKS_H
#define KVZ_PIXEL_BLOCKS_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVZ_PIXEL_BLOCKS_MALLOC 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(_WIN32)
#define KVZ_PIXEL_BLOCKS_MALLOC 1
#endif

#if !defined(KVZ_PIXEL_BLOCKS_MALLOC)
#include <sys/mman.h>
#endif

namespace kvz {

namespace pixel_blocks {
constexpr size_t kLargePage = (size_t)2 << 20;
constexpr size_t kMapped = (size_t)1 << 20;  // blocks from this size on are mapped
constexpr size_t kHeader = 32;               // bytes before a block's first pixel
constexpr size_t kMax = (size_t)0x7FFFFFFF - kLargePage;

// The two words before a block: the start of what holds it, and the
// length of its mapping (0 for a malloc block).
inline void **words(void *p) { return (void **)p - 2; }
}  // namespace pixel_blocks

// n bytes (n below 2 GiB), or null.
inline void *alloc_pixel_block(size_t n) {
    using namespace pixel_blocks;
    if (n > kMax) return nullptr;
#if !defined(KVZ_PIXEL_BLOCKS_MALLOC)
    if (n >= kMapped) {
        const size_t length = (n + kHeader + kLargePage - 1) & ~(kLargePage - 1);
        uint8_t *map = (uint8_t *)mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE,
                                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map != (uint8_t *)MAP_FAILED) {
            uint8_t *base = (uint8_t *)(((uintptr_t)map + kLargePage - 1) & ~(uintptr_t)(kLargePage - 1));
            // The range before the boundary, and the rest of the extra page
            // after the block's pages, go back.
            const size_t before = (size_t)(base - map);
            if (before) munmap(map, before);
            munmap(base + length, kLargePage - before);
            // Only a hint: without large pages the block works the same.
            madvise(base, length, MADV_HUGEPAGE);
            void *p = base + kHeader;
            words(p)[0] = base;
            words(p)[1] = (void *)length;
            return p;
        }
        // No address range of that size and alignment: malloc may still
        // find the block itself.
    }
#endif
    uint8_t *block = (uint8_t *)malloc(n + kHeader);
    if (!block) return nullptr;
    void *p = (void *)(((uintptr_t)block + kHeader) & ~(uintptr_t)15);
    words(p)[0] = block;
    words(p)[1] = nullptr;
    return p;
}

inline void free_pixel_block(void *p) {
    using namespace pixel_blocks;
    if (!p) return;
    void *start = words(p)[0];
    const size_t length = (size_t)words(p)[1];
#if !defined(KVZ_PIXEL_BLOCKS_MALLOC)
    if (length) {
        munmap(start, length);
        return;
    }
#endif
    (void)length;
    free(start);
}

}  // namespace kvz

#endif
