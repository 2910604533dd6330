// Memory module: blocks, encoding and the machine's memory figures.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/sysinfo.h>
#endif

#include <algorithm>
#include <vector>

#include "kvz_host.h"
#include "registration_table.h"

using kvz::Arg;

namespace {

class DynMemTest : public ::testing::Test {
  protected:
    kvz::Host h;
    void SetUp() override
    {
        ASSERT_TRUE(h.load("dynmem")) << h.last_error();
        h.init();
    }
    int32_t alloc(int count) { return h.call("malloc(I)", {count}).i; }
    kvz::Result release(int32_t handle) { return h.call("free(V)", {Arg::word(handle)}); }
    void expect_error(int code, const char *name, int arg, int32_t value)
    {
        ASSERT_FALSE(h.errors.empty());
        const kvz::ErrorReport &e = h.errors.back();
        EXPECT_EQ(e.code, code);
        EXPECT_EQ(e.name, name);
        EXPECT_EQ(e.is_text, 0);
        EXPECT_EQ(e.argument, arg);
        EXPECT_EQ(e.value, value);
    }
};

const kvz::RegistrationRow kRegistration[] = {
#include "registration.inc"
};

}  // namespace

TEST_F(DynMemTest, RegistersExactlyItsTable)
{
    const kvz::ModuleInfo *m = h.module("dynmem");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->slots_called, (std::vector<int>{0, 24, 28, 36}));
    kvz::expect_registration(*m, kRegistration);
    std::vector<int> ids;
    for (auto &hk : m->hooks) ids.push_back(hk.first);
    EXPECT_EQ(ids, (std::vector<int>{1, 4}));
}

TEST_F(DynMemTest, BlocksAreZeroedAndNamedByOddHandles)
{
    h.size_unit = 4;
    int32_t a = alloc(10);
    ASSERT_NE(a, KVZ_FAIL);
    EXPECT_EQ(a & 1, 1);
    const uint8_t *p = (const uint8_t *)(intptr_t)a;
    for (int k = 0; k < 40; k++) EXPECT_EQ(p[k], 0) << k;
    memset((void *)p, 0xAB, 40);   // all 40 bytes from the handle on are usable
    EXPECT_EQ(release(a).i, 1);
    EXPECT_EQ(release(a).i, 0);    // already freed
    EXPECT_TRUE(h.errors.empty());
    EXPECT_TRUE(release(12345).is_fail());
    expect_error(180, "FREE", 1, 12345);
}

TEST_F(DynMemTest, FreeAllAndTheTableLimit)
{
    std::vector<int32_t> handles;
    for (int k = 0; k < 3; k++) handles.push_back(alloc(16));
    EXPECT_EQ(release(0).i, 3);
    EXPECT_EQ(release(0).i, 0);
    for (int32_t hd : handles) EXPECT_EQ(release(hd).i, 0);
    h.clear_reports();
    for (int k = 0; k < 1024; k++) ASSERT_NE(alloc(1), KVZ_FAIL) << k;
    EXPECT_TRUE(h.errors.empty());
    EXPECT_TRUE(h.call("malloc(I)", {1}).is_fail());
    expect_error(179, "MALLOC", 0, 0);
    EXPECT_EQ(release(0).i, 1024);
    EXPECT_NE(alloc(1), KVZ_FAIL);
}

TEST_F(DynMemTest, RefusedSizes)
{
    h.size_unit = 4;
    struct { int count; int code; int32_t value; } cases[] = {
        {0, 181, 0}, {-5, 181, -20}, {INT_MIN, 181, 0},
        {0x20000000, 100, 0},     // 2 GiB: more than one block can hold
        {0x40000000, 100, 0},     // 4 GiB does not wrap to a small block
    };
    for (auto &c : cases) {
        h.clear_reports();
        EXPECT_TRUE(h.call("malloc(I)", {c.count}).is_fail()) << c.count;
        expect_error(c.code, "MALLOC", c.code == 181 ? 1 : 0, c.value);
    }
}

// A freed handle whose address the C library hands out again names the new
// block: freeing it frees that block.
TEST_F(DynMemTest, ReusedAddressFreesTheLiveBlock)
{
    // Blocks are made and freed until one comes back at an address freed
    // before.  The sanitizer's allocator holds freed memory in quarantine
    // (tens of MiB) before it reuses it, hence blocks of 1 MiB and the
    // bound.  The handles seen go into storage reserved beforehand, so that
    // keeping them takes none of the freed memory.
    std::vector<int32_t> freed;
    freed.reserve(1000);
    int32_t again = KVZ_FAIL;
    for (int k = 0; k < 1000 && again == KVZ_FAIL; k++) {
        int32_t b = alloc(1 << 20);
        ASSERT_NE(b, KVZ_FAIL);
        if (std::find(freed.begin(), freed.end(), b) != freed.end()) {
            again = b;
        } else {
            ASSERT_EQ(release(b).i, 1);
            freed.push_back(b);
        }
    }
    ASSERT_NE(again, KVZ_FAIL) << "no address was handed out again";
    EXPECT_EQ(release(again).i, 1);
    EXPECT_EQ(release(again).i, 0);
}

TEST_F(DynMemTest, EncodeTwiceRestores)
{
    h.size_unit = 4;
    uint8_t buf[40];
    for (int k = 0; k < 40; k++) buf[k] = (uint8_t)(k * 7);
    uint8_t orig[40];
    memcpy(orig, buf, 40);
    EXPECT_EQ(h.call("encode(VP,I,S)", {Arg((const void *)buf), 8, "secret"}).i, 1);
    EXPECT_NE(memcmp(buf, orig, 32), 0);
    EXPECT_EQ(memcmp(buf + 32, orig + 32, 8), 0);   // count x unit bytes only
    uint8_t once[40];
    memcpy(once, buf, 40);
    EXPECT_EQ(h.call("encode(VP,I,S)", {Arg((const void *)buf), 8, "secret"}).i, 1);
    EXPECT_EQ(memcmp(buf, orig, 40), 0);
    // The count is part of the seed; so is the key.
    h.call("encode(VP,I,S)", {Arg((const void *)buf), 7, "secret"});
    EXPECT_NE(memcmp(buf, once, 28), 0);
    memcpy(buf, orig, 40);
    h.call("encode(VP,I,S)", {Arg((const void *)buf), 8, "other"});
    EXPECT_NE(memcmp(buf, once, 32), 0);
    memcpy(buf, orig, 40);
    // One-character values and the null text are refused.
    EXPECT_TRUE(h.call("encode(VP,I,S)", {Arg((const void *)buf), 8, Arg::word('a')}).is_fail());
    EXPECT_TRUE(h.call("encode(VP,I,S)", {Arg((const void *)buf), 8, Arg::word(0)}).is_fail());
    EXPECT_EQ(memcmp(buf, orig, 40), 0);
    EXPECT_TRUE(h.errors.empty());
}

TEST_F(DynMemTest, EncodeStaysInsideTheModulesBlocks)
{
    int32_t a = alloc(16);
    uint8_t *p = (uint8_t *)(intptr_t)a;
    EXPECT_EQ(h.call("encode(VP,I,S)", {Arg((const void *)p), 16, "k"}).i, 1);
    EXPECT_EQ(h.call("encode(VP,I,S)", {Arg((const void *)p), 16, "k"}).i, 1);
    for (int k = 0; k < 16; k++) EXPECT_EQ(p[k], 0);
    EXPECT_TRUE(h.call("encode(VP,I,S)", {Arg((const void *)p), 64, "k"}).is_fail());
    for (int k = 0; k < 16; k++) EXPECT_EQ(p[k], 0);
    release(a);
}

// The system's own figures, in KiB: sysinfo and /proc/meminfo on Linux,
// the global memory status on Windows.
void system_figures(uint64_t *total_kib, unsigned long long *avail_kib)
{
#if defined(_WIN32)
    MEMORYSTATUSEX ms;
    ms.dwLength = sizeof ms;
    ASSERT_TRUE(GlobalMemoryStatusEx(&ms));
    *total_kib = ms.ullTotalPhys / 1024;
    *avail_kib = ms.ullAvailPhys / 1024;
#else
    struct sysinfo si;
    ASSERT_EQ(sysinfo(&si), 0);
    *total_kib = (uint64_t)si.totalram * si.mem_unit / 1024;
    FILE *f = fopen("/proc/meminfo", "r");
    ASSERT_NE(f, nullptr);
    char line[256];
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "MemAvailable: %llu kB", avail_kib) == 1) break;
    fclose(f);
#endif
}

TEST_F(DynMemTest, MemoryFiguresInKiB)
{
    uint64_t total = 0;
    unsigned long long avail = 0;
    system_figures(&total, &avail);
    int32_t expect_total = total > INT_MAX ? INT_MAX : (int32_t)total;
    EXPECT_EQ(h.call("memory_system()").i, expect_total);

    int32_t got = h.call("memory_free()").i;
    EXPECT_GT(got, 0);
    EXPECT_LE(got, expect_total);
    // Free memory moves between two readings; they agree within 1/8.
    double want = avail > INT_MAX ? INT_MAX : (double)avail;
    EXPECT_NEAR((double)got, want, want / 8);
}
