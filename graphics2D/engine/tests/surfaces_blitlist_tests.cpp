// Surfaces and blit lists.
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "collision.h"
#include "engine_fixture.h"
#include "kvz_pixel_blocks.h"

namespace {

// Fixture for tests that start the engine and then count surfaces. The engine's own surfaces are
// already in the list by then, so the tests measure against base instead of expecting an empty
// list.
class Surfaces : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(start());
        base = gfxsurfaces->count;  // screen, ground and the output buffer
    }
    int base = 0;
    // Follows the next links from the head and returns the pointers as a copy, so a caller can
    // delete surfaces while looping over the result without reading a link from a deleted one.
    std::vector<__KVZSurface2D__ *> walk() {
        std::vector<__KVZSurface2D__ *> v;
        for (__KVZSurface2D__ *s = gfxsurfaces->first; s; s = s->next) v.push_back(s);
        return v;
    }
    // The list read forwards and backwards agrees with `want` after the
    // surfaces that existed at start.
    void expect_list(const std::vector<__KVZSurface2D__ *> &want) {
        std::vector<__KVZSurface2D__ *> fwd = walk();
        // The length has to be asserted first: std::equal below is given no end for fwd, so with a
        // shorter list it would read past the vector.
        ASSERT_EQ((int)fwd.size(), base + (int)want.size());
        ASSERT_EQ(gfxsurfaces->count, (int)fwd.size());
        EXPECT_TRUE(std::equal(want.begin(), want.end(), fwd.begin() + base));
        // Walking from last through prev and reversing must give the forward order again; a
        // deletion that mends only one direction of the links fails here.
        std::vector<__KVZSurface2D__ *> back;
        for (__KVZSurface2D__ *s = gfxsurfaces->last; s; s = s->prev) back.push_back(s);
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(back, fwd);
    }
};

TEST_F(Surfaces, CreateSetsGeometryAlignmentAndCentre) {
    // The expected centre is half of each side, rounded down: 17 x 9 gives 8, 4 and 1 x 1 gives 0,
    // 0.
    struct Case {
        int w, h, bpp, cx, cy;
    } const cases[] = {{1, 1, 8, 0, 0}, {3, 5, 16, 1, 2}, {17, 9, 32, 8, 4}, {640, 480, 8, 320, 240},
                       {640, 480, 32, 320, 240}};
    for (const Case &c : cases) {
        for (uint8_t clear : {0, 1}) {
            __KVZSurface2D__ *s = KVZGI2D_CreateGFXSurface(c.w, c.h, c.bpp, clear);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->is_wrapper, 0);
            // Rows are packed without padding, so 3 pixels at 16 bits make a pitch of 6 bytes.
            // Only the start of the block is held to 16-byte alignment, not each row.
            EXPECT_EQ(s->pitch, c.w * c.bpp / 8);
            EXPECT_EQ(s->num_pixels, c.w * c.h);
            EXPECT_EQ(s->size, c.w * c.h * c.bpp / 8);
            EXPECT_EQ((uintptr_t)s->data % 16, 0u);
            EXPECT_EQ(s->alphachannel, 0);
            EXPECT_EQ(s->num_cpoints, 0);
            EXPECT_EQ(s->max_cpoint_defined, 0);
            EXPECT_EQ(s->center_set, 0);
            EXPECT_EQ(s->cpoint[0].x, c.cx);
            EXPECT_EQ(s->cpoint[0].y, c.cy);
            EXPECT_EQ(s->cpoint[0].defined, 0);
            // Zeroed pixels are promised only when clear is asked for; without it the contents are
            // left unchecked.
            if (clear) {
                std::vector<uint8_t> zero(s->size, 0);
                EXPECT_EQ(memcmp(s->data, zero.data(), s->size), 0);
            }
            memset(s->data, 0xAB, s->size);  // the whole block is writable
            KVZGI2D_DeleteGFXSurface(s);
        }
    }
    EXPECT_EQ(gfxsurfaces->count, base);
}

// Pixel blocks on both sides of the size from which they are mapped: each is
// aligned and writable to its last byte; a mapped one sits just after a
// 2 MiB boundary, and a freed one gives its address range back (thousands
// of 1.5 MB blocks would not fit a 32-bit process otherwise).
TEST(PixelBlocks, AlignedWritableAndGivenBack) {
    // The sizes straddle the 1 MiB threshold: one byte below it, exactly on it, then 640 x 480 x 4
    // and a size that is no multiple of the alignment.
    for (size_t n : {(size_t)1, (size_t)1000, ((size_t)1 << 20) - 1, (size_t)1 << 20, (size_t)1228800,
                     ((size_t)4 << 20) + 3}) {
        uint8_t *p = (uint8_t *)kvz::alloc_pixel_block(n);
        ASSERT_NE(p, nullptr) << n;
        EXPECT_EQ((uintptr_t)p % 16, 0u) << n;
#if !defined(KVZ_PIXEL_BLOCKS_MALLOC)
        if (n >= ((size_t)1 << 20)) {
            // Together with the 16-byte check above, this requires kHeader to be a multiple of 16.
            EXPECT_EQ((uintptr_t)p % (2u << 20), kvz::pixel_blocks::kHeader) << n;
        }
#endif
        memset(p, 0x5A, n);
        EXPECT_EQ(p[n - 1], 0x5A);
        kvz::free_pixel_block(p);
    }
    // 3 << 19 is 1.5 MiB, so 3000 rounds ask for about 4.4 GiB in total, more than a 32-bit
    // address space holds. The loop can finish there only if each free really returns its range.
    for (int k = 0; k < 3000; ++k) {
        void *p = kvz::alloc_pixel_block((size_t)3 << 19);
        ASSERT_NE(p, nullptr) << k;
#if !defined(KVZ_PIXEL_BLOCKS_MALLOC)
        ASSERT_EQ((uintptr_t)p % (2u << 20), kvz::pixel_blocks::kHeader) << k;
#endif
        kvz::free_pixel_block(p);
    }
    EXPECT_EQ(kvz::alloc_pixel_block((size_t)0x7FFFFFFF), nullptr);
    kvz::free_pixel_block(nullptr);
}

TEST_F(Surfaces, RefusesBadSizesDepthsAndBlocksThatDoNotFit) {
    struct Case {
        int w, h, bpp;
    } const cases[] = {
        {0, 10, 8}, {10, 0, 8}, {-1, 10, 8}, {65536, 1, 8}, {1, 65536, 8}, {10, 10, 24}, {10, 10, 0},
        // Byte sizes beyond 32 bits: computed in 32 bits they would wrap
        // to small blocks (32768 x 32768 x 4 is exactly 2^32).
        {32768, 32768, 32}, {65535, 65535, 32}, {65535, 65535, 16}, {65535, 40000, 8},
    };
    // 65535 is the largest side accepted and 65536 is refused. 65535 x 40000 at 8 bits is
    // 2,621,400,000 bytes, which is below 2^32 but above INT32_MAX, so a check for 32-bit
    // wrap-around alone would let it through. Wrappers keep the same limits although they allocate
    // no pixels.
    for (const Case &c : cases) {
        EXPECT_EQ(KVZGI2D_CreateGFXSurface(c.w, c.h, c.bpp, 0), nullptr) << c.w << "x" << c.h << "x" << c.bpp;
        EXPECT_EQ(KVZGI2D_CreateGFXSurfaceWrapper(c.w, c.h, c.bpp), nullptr) << c.w << "x" << c.h << "x" << c.bpp;
    }
    EXPECT_EQ(gfxsurfaces->count, base);

    __KVZSurface2D__ *s = KVZGI2D_CreateGFXSurface(4, 4, 32, 1);
    ASSERT_NE(s, nullptr);
    void *old = s->data;
    // A refused resize must leave the surface whole, even with recentring and clearing both asked
    // for: the old block stays, and the size is still 4 x 4 x 4 = 64 bytes.
    EXPECT_EQ(KVZGI2D_ResizeGFXSurface(s, 32768, 32768, 1, 1), 0);
    EXPECT_EQ(s->data, old);
    EXPECT_EQ(s->width, 4);
    EXPECT_EQ(s->size, 64);
    // The largest sizes that fit still work.
    __KVZSurface2D__ *big = KVZGI2D_CreateGFXSurface(65535, 2, 32, 0);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->size, 65535 * 2 * 4);
    KVZGI2D_DeleteGFXSurface(big);
    KVZGI2D_DeleteGFXSurface(s);
}

TEST_F(Surfaces, ResizeKeepsOrReplacesPixels) {
    __KVZSurface2D__ *s = KVZGI2D_CreateGFXSurface(8, 6, 16, 1);
    ASSERT_NE(s, nullptr);
    // Set by hand so that the recentring resize further down can show that it moves the point but
    // keeps this flag.
    s->cpoint[0].defined = 1;
    ((uint16_t *)s->data)[5] = 0x1234;
    void *pixels = s->data;
    // The last two arguments are recentre and clear, in that order. The unchanged data pointer
    // shows that a resize to the same size does not reallocate.
    EXPECT_EQ(KVZGI2D_ResizeGFXSurface(s, 8, 6, 1, 0), 1);  // same size, no clear: nothing changes
    EXPECT_EQ(s->data, pixels);
    EXPECT_EQ(((uint16_t *)s->data)[5], 0x1234);
    EXPECT_EQ(KVZGI2D_ResizeGFXSurface(s, 8, 6, 0, 1), 1);
    EXPECT_EQ(((uint16_t *)s->data)[5], 0);

    // Dropping the pixels keeps the dimensions, so a resize cannot take equal width and height as
    // proof that there is nothing to do; it must also see that data is null.
    KVZGI2D_DeleteGFXSurfaceBufferData(s);
    EXPECT_EQ(s->data, nullptr);
    EXPECT_EQ(s->width, 8);
    EXPECT_EQ(KVZGI2D_ResizeGFXSurface(s, 8, 6, 0, 0), 1);  // same size brings pixels back
    ASSERT_NE(s->data, nullptr);
    EXPECT_EQ((uintptr_t)s->data % 16, 0u);

    // At 16 bits, 21 x 11 gives a pitch of 42, 231 pixels and 462 bytes, and the centre rounds
    // down to 10, 5.
    EXPECT_EQ(KVZGI2D_ResizeGFXSurface(s, 21, 11, 1, 1), 1);
    EXPECT_EQ(s->width, 21);
    EXPECT_EQ(s->height, 11);
    EXPECT_EQ(s->pitch, 42);
    EXPECT_EQ(s->num_pixels, 231);
    EXPECT_EQ(s->size, 462);
    EXPECT_EQ(s->cpoint[0].x, 10);
    EXPECT_EQ(s->cpoint[0].y, 5);
    EXPECT_EQ(s->cpoint[0].defined, 1);
    EXPECT_EQ((uintptr_t)s->data % 16, 0u);
    // Recentring would have given 15 here; without it the point keeps its old place.
    EXPECT_EQ(KVZGI2D_ResizeGFXSurface(s, 30, 30, 0, 0), 1);
    EXPECT_EQ(s->cpoint[0].x, 10);  // not recentred

    EXPECT_EQ(KVZGI2D_ResizeGFXSurface(s, 0, 5, 0, 0), 0);
    EXPECT_EQ(KVZGI2D_ResizeGFXSurface(nullptr, 5, 5, 0, 0), 0);
    // The two resize calls are not interchangeable: each returns 0 for the other's kind of
    // surface, as the wrapper w shows the other way round below.
    EXPECT_EQ(KVZGI2D_ResizeGFXSurfaceWrapper(s, 5, 5, 0, 0), 0);  // not a wrapper

    __KVZSurface2D__ *w = KVZGI2D_CreateGFXSurfaceWrapper(10, 10, mode.bpp);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->is_wrapper, 1);
    EXPECT_EQ(w->data, nullptr);
    EXPECT_EQ(KVZGI2D_ResizeGFXSurface(w, 5, 5, 0, 0), 0);  // a wrapper
    // The wrapper starts at 10 x 10, but the memory is already large enough for 40 x 20. Resizing
    // a wrapper only changes its geometry, so the caller must supply enough memory before asking
    // for a clear.
    std::vector<uint8_t> memory(40 * 20 * mode.bpp / 8, 0x5A);
    w->data = memory.data();
    EXPECT_EQ(KVZGI2D_ResizeGFXSurfaceWrapper(w, 40, 20, 1, 0), 1);
    EXPECT_EQ(w->pitch, 40 * mode.bpp / 8);
    EXPECT_EQ(w->cpoint[0].x, 20);
    EXPECT_EQ(memory[0], 0x5A);
    EXPECT_EQ(KVZGI2D_ResizeGFXSurfaceWrapper(w, 40, 20, 0, 1), 1);  // mode depth: cleared
    EXPECT_EQ(memory[0], 0);
    EXPECT_EQ(memory.back(), 0);
    KVZGI2D_DeleteGFXSurfaceBufferData(w);  // a wrapper keeps its memory
    EXPECT_EQ(w->data, memory.data());

    // Picks a depth that is sure to differ from the mode's. At most 4 x 4 x 2 = 32 bytes are
    // described, well inside the 64 supplied.
    __KVZSurface2D__ *other = KVZGI2D_CreateGFXSurfaceWrapper(4, 4, mode.bpp == 8 ? 16 : 8);
    std::vector<uint8_t> mem2(64, 0x77);
    other->data = mem2.data();
    EXPECT_EQ(KVZGI2D_ResizeGFXSurfaceWrapper(other, 4, 4, 0, 1), 1);  // other depth: not cleared
    EXPECT_EQ(mem2[0], 0x77);
    // The vectors own this memory, so the wrappers let go of it before they are deleted.
    w->data = nullptr;
    other->data = nullptr;
    KVZGI2D_DeleteGFXSurface(w);
    KVZGI2D_DeleteGFXSurface(other);
    KVZGI2D_DeleteGFXSurface(s);
    KVZGI2D_DeleteGFXSurface(nullptr);
    KVZGI2D_DeleteGFXSurfaceBufferData(nullptr);
}

// Removes a middle, a last, a first and an only member in turn, since each changes a different set
// of links and end pointers.
TEST_F(Surfaces, ListStaysConsistentWhateverIsDeleted) {
    std::vector<__KVZSurface2D__ *> s;
    for (int i = 0; i < 5; i++) s.push_back(KVZGI2D_CreateGFXSurface(2 + i, 2, 8, 0));
    expect_list(s);
    KVZGI2D_DeleteGFXSurface(s[2]);  // middle
    s.erase(s.begin() + 2);
    expect_list(s);
    KVZGI2D_DeleteGFXSurface(s.back());  // last
    s.pop_back();
    expect_list(s);
    // Delete everything, first first, including the engine's own (the
    // collision surfaces are dropped through their owner).
    delete_collision_surfaces();
    for (__KVZSurface2D__ *p : walk()) KVZGI2D_DeleteGFXSurface(p);
    // These pointers named surfaces that are now gone; clearing them keeps later code, teardown
    // included, from reaching freed memory through them.
    device2D.screen = device2D.ground = nullptr;
    buffer = nullptr;
    EXPECT_EQ(gfxsurfaces->count, 0);
    EXPECT_EQ(gfxsurfaces->first, nullptr);
    // expect_list skips base entries at the front, and the engine's own surfaces are no longer
    // there to skip.
    base = 0;
    __KVZSurface2D__ *only = KVZGI2D_CreateGFXSurface(3, 3, 32, 0);
    expect_list({only});
    EXPECT_EQ(gfxsurfaces->first, only);
    EXPECT_EQ(gfxsurfaces->last, only);
    KVZGI2D_DeleteGFXSurface(only);  // the only member
    EXPECT_EQ(gfxsurfaces->first, nullptr);
    // Creating into an emptied list must set both ends afresh; a stale last would link the new
    // surface to a deleted one.
    __KVZSurface2D__ *again = KVZGI2D_CreateGFXSurface(3, 3, 32, 0);
    expect_list({again});
    __KVZSurface2D__ *two = KVZGI2D_CreateGFXSurface(3, 3, 32, 0);
    expect_list({again, two});
    KVZGI2D_DeleteGFXSurface(again);  // first of two
    expect_list({two});
}

// ---------------------------------------------------------------------

class BlitLists : public EngineTest {
  protected:
    // Each test begins on list 0, the one the engine makes for itself, so lists made by a test are
    // numbered from 1.
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(start());
        ASSERT_EQ(graphics2D_blitlist, 0);
        ASSERT_EQ(UseBlitList(0), 1);
    }
};

TEST_F(BlitLists, CreateRefusesBadArgumentsAndGrowsTheContainer) {
    EXPECT_EQ(CreateBlitList(nullptr, 4, 4), -1);
    EXPECT_EQ(CreateBlitList("A", 0, 4), -1);
    EXPECT_EQ(CreateBlitList("A", 4, 0), -1);
    EXPECT_EQ(CreateBlitList("A", 0xFFFFFFFFu, 4), -1);
    // The refused calls above must not leave a half-made list behind.
    EXPECT_EQ(blitlists->count, 1u);
    EXPECT_STREQ(GetPtrBlitList()->name, "GRAPHICS2D");
    EXPECT_EQ(GetPtrBlitList()->capacity, 1024u);
    EXPECT_EQ(GetPtrBlitList()->grow, 256u);
    // With list 0 these fill all four places and the container still has capacity 4. It grows only
    // when a fifth list needs room, unlike a list's records, which grow as the last one is handed
    // out.
    for (int i = 1; i <= 3; i++) EXPECT_EQ(CreateBlitList("L", 8, 8), i);
    EXPECT_EQ(blitlists->capacity, 4u);
    EXPECT_EQ(CreateBlitList("FIFTH", 2, 2), 4);
    EXPECT_EQ(blitlists->capacity, 8u);
    EXPECT_STREQ(GetPtrBlitList()->name, "FIFTH");  // the new list is current
    // Five lists have indices 0 to 4, so 5 is refused and the current list stays as it was.
    EXPECT_EQ(UseBlitList(5), 0);
    EXPECT_STREQ(GetPtrBlitList()->name, "FIFTH");
    EXPECT_EQ(UseBlitList(0), 1);
    EXPECT_STREQ(GetPtrBlitList()->name, "GRAPHICS2D");
}

TEST_F(BlitLists, GrowsWhenTheLastRecordIsHandedOut) {
    __KVZBlitList2D__ *l = GetPtrBlitList();
    for (int i = 0; i < 1023; i++) {
        __KVZBlit2D__ *b = GetAndUpdateBlitList();
        b->z = i;
    }
    EXPECT_EQ(l->capacity, 1024u);
    // Taking the last free record grows the list by its step, 1024 + 256 = 1280, before the call
    // returns. The pointer returned must therefore lie in the grown block, and record pointers
    // taken earlier must not be used after such a call.
    __KVZBlit2D__ *b = GetAndUpdateBlitList();  // the 1024th
    EXPECT_EQ(l->capacity, 1280u);
    EXPECT_EQ(l->zcapacity, 1280u);
    EXPECT_EQ(b, &l->blits[1023]);
    EXPECT_EQ(GetNumsBlitOnList(), 1024u);
    EXPECT_EQ(l->blits[500].z, 500);  // moved with their contents
    EXPECT_EQ(GetNumBlitOnList(1023), b);
    EXPECT_EQ(GetNumBlitOnList(1024), nullptr);
    ResetBlitList();
    EXPECT_EQ(GetNumsBlitOnList(), 0u);
    EXPECT_EQ(GetAndUpdateBlitList()->z, 0);  // records are reused, not cleared
}

TEST_F(BlitLists, SortIsDescendingAndStable) {
    // The fixed seed gives the same data on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    // z at random, all equal, already in order with ties, in order but
    // for the last one, over the whole int range, a few values with the
    // extremes among them
    const int extremes[] = {INT32_MIN, INT32_MAX, -1, 0, 1, 255, 256, -256, 65536};
    for (int shape = 0; shape < 6; shape++)
    for (int n : {0, 1, 2, 3, 17, 33, 300, 2000}) {
        ResetBlitList();
        std::vector<std::pair<int, int>> want;  // (z, queue index)
        for (int i = 0; i < n; i++) {
            __KVZBlit2D__ *b = GetAndUpdateBlitList();
            // Shape 2 counts down in threes: for n = 17 it gives 5, 5, 5, 4, 4, 4 and so on. Shape
            // 3 is the same, but its last record gets z = n and has to travel to the front.
            b->z = shape == 0 ? (int)(rng() % 7) - 3 : shape == 1 ? 5 : (n - i) / 3;
            if (shape == 3 && i == n - 1) b->z = n;
            if (shape == 4) b->z = (int)rng();
            // Over the whole int range, comparing by subtraction would overflow and misplace
            // records.
            if (shape == 5) b->z = rng() % 4 ? (int)(rng() % 64) : extremes[rng() % 9];
            b->id = i;
            want.push_back({b->z, i});
        }
        // The reference result: higher z first, and records with equal z in the order they were
        // queued.
        std::stable_sort(want.begin(), want.end(), [](auto a, auto b) { return a.first > b.first; });
        SortBlitList();
        __KVZBlitList2D__ *l = GetPtrBlitList();
        // The order is read through zorder, which points at the records. The runs of 2000 also
        // pass the initial capacity of 1024, so zorder must hold good after growth.
        for (int i = 0; i < n; i++) {
            EXPECT_EQ(l->zorder[i]->z, want[i].first) << shape << " " << n << " " << i;
            EXPECT_EQ(l->zorder[i]->id, want[i].second) << shape << " " << n << " " << i;
        }
    }
}

TEST_F(BlitLists, ChangeCopiesAllButTheDrawStateFields) {
    __KVZBlit2D__ *t = GetAndUpdateBlitList();
    // Target and source are filled with different bytes, so afterwards each byte tells which of
    // the two it came from.
    memset(t, 0x11, sizeof *t);
    __KVZBlit2D__ src;
    memset(&src, 0x22, sizeof src);
    EXPECT_EQ(ChangeBlitList(0, nullptr), -1);
    // Only record 0 has been handed out, so index 1 is out of range even though the list has room
    // for it.
    EXPECT_EQ(ChangeBlitList(1, &src), -1);
    EXPECT_EQ(ChangeBlitList(0, &src), 0);
    // Each entry is a byte range starting at the named field; kept means that it still holds the
    // target's 0x11. A field added to the record goes unchecked until it gets an entry here.
    struct Field {
        size_t off, size;
        bool kept;
    } const fields[] = {
        {offsetof(__KVZBlit2D__, id), 4, false},          {offsetof(__KVZBlit2D__, owner), 4, false},
        {offsetof(__KVZBlit2D__, drawn), 4, true},        {offsetof(__KVZBlit2D__, box), 16, false},
        {offsetof(__KVZBlit2D__, ctype), 4, true},        {offsetof(__KVZBlit2D__, cnumber), 4, true},
        {offsetof(__KVZBlit2D__, file), 44, false},       {offsetof(__KVZBlit2D__, tfmorder), 4, true},
        {offsetof(__KVZBlit2D__, angle), 60, false},      {offsetof(__KVZBlit2D__, use_clip), 4, true},
        {offsetof(__KVZBlit2D__, clip), 16, false},       {offsetof(__KVZBlit2D__, userdata), 4, true},
        {offsetof(__KVZBlit2D__, src), 4, false},
        {offsetof(__KVZBlit2D__, dst), 4, true},          {offsetof(__KVZBlit2D__, blit), 4, false},
    };
    const uint8_t *p = (const uint8_t *)t;
    for (const Field &f : fields)
        for (size_t i = 0; i < f.size; i++) EXPECT_EQ(p[f.off + i], f.kept ? 0x11 : 0x22) << "offset " << f.off + i;
}

// A surface deleted while queued records hold it, in any list, as source or
// destination: those fields lose it, nothing else changes, and the blit
// entry points then draw nothing for the record.
TEST_F(BlitLists, ADeletedSurfaceLeavesTheQueuedRecords) {
    __KVZSurface2D__ *s = KVZGI2D_CreateGFXSurface(8, 8, mode.bpp, 1), *t = KVZGI2D_CreateGFXSurface(8, 8, mode.bpp, 1);
    ASSERT_TRUE(s && t && device2D.screen);
    // Takes the next record of whichever list is current. Records can carry old contents, so it is
    // zeroed before the fields are set.
    auto queue = [](__KVZSurface2D__ *src, __KVZSurface2D__ *dst, int id) {
        __KVZBlit2D__ *b = GetAndUpdateBlitList();
        memset(b, 0, sizeof *b);
        b->id = id;
        b->src = src;
        b->dst = dst;
        b->blit = device2D.Blit;
        return b;
    };
    // One record holds s as source, one as destination, and the third not at all, as a control.
    __KVZBlit2D__ *a = queue(s, device2D.screen, 1), *b = queue(t, s, 2), *c = queue(t, t, 3);
    // Creating a list makes it current, so the next record goes into OTHER, and s is then deleted
    // while the first three records sit in a list that is not current.
    const int other = CreateBlitList("OTHER", 4, 4);
    ASSERT_GT(other, 0);
    __KVZBlit2D__ *d = queue(s, s, 4);
    KVZGI2D_DeleteGFXSurface(s);
    EXPECT_EQ(a->src, nullptr);
    EXPECT_EQ(a->dst, device2D.screen);
    EXPECT_EQ(b->src, t);
    EXPECT_EQ(b->dst, nullptr);
    EXPECT_EQ(c->src, t);
    EXPECT_EQ(c->dst, t);
    EXPECT_EQ(d->src, nullptr);
    EXPECT_EQ(d->dst, nullptr);
    EXPECT_EQ(a->id + b->id + c->id + d->id, 10);
    EXPECT_EQ(a->blit, device2D.Blit);
    // Set beforehand so that the blit is seen to put it back to 0 when it draws nothing.
    a->drawn = 1;
    EXPECT_EQ(a->blit(a), 0);
    EXPECT_EQ(a->drawn, 0);
    // Empties OTHER, which is still current, and then list 0, so no record made here stays queued.
    ResetBlitList();
    UseBlitList(0);
    ResetBlitList();
    KVZGI2D_DeleteGFXSurface(t);
}

}  // namespace

namespace {

// Error texts are built in bounded buffers, whatever the list's name or
// the program's name.
TEST_F(BlitLists, FatalTextsAreBoundedAndExact) {
    ASSERT_EQ(CreateBlitList("L", 2, 2), 1);
    __KVZBlitList2D__ *l = GetPtrBlitList();
    // Forges a list one record short of its limit: taking that record brings count to 0xFFFFFFFE,
    // equal to capacity, and growing by 2 would wrap to 0 in 32 bits. The real block has only two
    // records, so the true numbers are put back afterwards.
    auto out_of_capacity = [&] {
        uint32_t cap = l->capacity, count = l->count;
        l->capacity = 0xFFFFFFFEu;
        l->count = 0xFFFFFFFDu;
        guarded([] { GetAndUpdateBlitList(); });
        l->capacity = cap;
        l->count = count;
    };
    out_of_capacity();
    ASSERT_EQ(host.fatals.size(), 1u);
    EXPECT_EQ(host.fatals[0].level, 2);
    EXPECT_EQ(host.fatals[0].text, "L: BLIT2D list out of capacity");

    std::string name(5000, 'N');
    ASSERT_EQ(CreateBlitList(name.c_str(), 2, 2), 2);
    // The lambda holds l by reference, so from here it works on the list with the long name.
    l = GetPtrBlitList();
    out_of_capacity();
    ASSERT_EQ(host.fatals.size(), 2u);
    // The long name is cut to fit, not dropped: the text stays under 1024 characters and still
    // begins with the name.
    EXPECT_LT(host.fatals[1].text.size(), 1024u);
    EXPECT_EQ(host.fatals[1].text.substr(0, 100), name.substr(0, 100));
}

}  // namespace
