// Sorting module: qsort(ST,I) by int, inline text and text pointer, and the
// shuffle drawn from the byte generator.
#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "kvz_host.h"
#include "registration_table.h"
#include "rnd_coder.h"

using kvz::Arg;

namespace {

enum { KIND_INT = 0, KIND_TEXT = 1, KIND_PTR = 2 };

struct IntRec {
    int32_t id;
    int32_t key;
    int32_t pad;
};

struct TextRec {
    int32_t id;
    char text[12];   // byte offset 4; offset 6 skips its first two characters
};

struct PtrRec {
    int32_t id;
    const char *name;
};

class SortTest : public ::testing::Test {
  protected:
    std::unique_ptr<kvz::Host> h;
    void SetUp() override { start(); }
    void start()
    {
        h.reset();
        h = std::make_unique<kvz::Host>();
        ASSERT_TRUE(h->load("algorithm")) << h->last_error();
        h->init();
    }
    // The five words of an ST argument, in the order the host pushes them.
    template <typename T>
    kvz::Result sort(std::vector<T> &v, int kind, int offset, int mode, int count = -1)
    {
        int unit = h->size_unit;
        return h->call("qsort(ST,I)",
                       {Arg::words({(int32_t)(intptr_t)v.data(), (int32_t)(sizeof(T) / unit),
                                    count < 0 ? (int32_t)v.size() : count, offset, kind}),
                        mode});
    }
};

template <typename T>
std::vector<int32_t> ids(const std::vector<T> &v)
{
    std::vector<int32_t> out;
    for (auto &r : v) out.push_back(r.id);
    return out;
}

int shuffle_hash(const uint8_t *table, const uint8_t *k)
{
    int x = table[k[3]];
    x = (x >> 1) ^ table[k[2]];
    x = (x >> 1) ^ table[k[1]];
    x = (x >> 1) ^ table[k[0]];
    return x;
}

const kvz::RegistrationRow kRegistration[] = {
#include "registration.inc"
};

}  // namespace

TEST_F(SortTest, RegistersExactlyItsTable)
{
    const kvz::ModuleInfo *m = h->module("algorithm");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->slots_called, (std::vector<int>{24, 36}));
    kvz::expect_registration(*m, kRegistration);
    EXPECT_TRUE(m->hooks.empty());
}

TEST_F(SortTest, ByIntAscendingAndDescendingInEitherUnit)
{
    for (int unit : {1, 4}) {
        h->size_unit = unit;
        std::vector<IntRec> v = {{1, 5, 0}, {2, INT_MAX, 0}, {3, -7, 0}, {4, INT_MIN, 0}, {5, 0, 0}};
        EXPECT_EQ(sort(v, KIND_INT, 4, 0).i, 1);
        EXPECT_EQ(ids(v), (std::vector<int32_t>{4, 3, 5, 1, 2})) << unit;
        EXPECT_EQ(sort(v, KIND_INT, 4, 1).i, 1);
        EXPECT_EQ(ids(v), (std::vector<int32_t>{2, 1, 5, 3, 4})) << unit;
        // Offsets of int keys are rounded down to whole ints: 6 reads at 4.
        EXPECT_EQ(sort(v, KIND_INT, 6, 0).i, 1);
        EXPECT_EQ(ids(v), (std::vector<int32_t>{4, 3, 5, 1, 2})) << unit;
    }
}

TEST_F(SortTest, ByTextHeldInTheRecord)
{
    std::vector<TextRec> v = {{1, "zzb"}, {2, "aac"}, {3, "mma"}, {4, "\xe9\xe9q"}, {5, "aad"}};
    EXPECT_EQ(sort(v, KIND_TEXT, 4, 0).i, 1);
    EXPECT_EQ(ids(v), (std::vector<int32_t>{2, 5, 3, 1, 4}));   // unsigned bytes: 0xE9 last
    EXPECT_EQ(sort(v, KIND_TEXT, 4, 1).i, 1);
    EXPECT_EQ(ids(v), (std::vector<int32_t>{4, 1, 3, 5, 2}));
    // Text offsets are not rounded: 6 compares from the third character.
    EXPECT_EQ(sort(v, KIND_TEXT, 6, 0).i, 1);
    EXPECT_EQ(ids(v), (std::vector<int32_t>{3, 1, 2, 5, 4}));
    // A text that fills the record to its end stops there.
    std::vector<TextRec> full = {{1, {}}, {2, {}}};
    memset(full[0].text, 'b', sizeof full[0].text);
    memset(full[1].text, 'a', sizeof full[1].text);
    EXPECT_EQ(sort(full, KIND_TEXT, 4, 0).i, 1);
    EXPECT_EQ(ids(full), (std::vector<int32_t>{2, 1}));
}

TEST_F(SortTest, ByTextPointer)
{
    std::vector<PtrRec> v = {{1, "pear"}, {2, "apple"}, {3, "Zebra"}, {4, "apples"}, {5, "fig"}};
    EXPECT_EQ(sort(v, KIND_PTR, 4, 0).i, 1);
    EXPECT_EQ(ids(v), (std::vector<int32_t>{3, 2, 4, 5, 1}));
    EXPECT_EQ(sort(v, KIND_PTR, 7, 1).i, 1);   // offset 7 reads the pointer at 4
    EXPECT_EQ(ids(v), (std::vector<int32_t>{1, 5, 4, 2, 3}));
}

TEST_F(SortTest, RefusalsAndTrivialArrays)
{
    std::vector<IntRec> v = {{1, 3, 0}, {2, 1, 0}, {3, 2, 0}};
    // An unknown key kind refuses to sort but not to shuffle.
    EXPECT_TRUE(sort(v, 3, 4, 0).is_fail());
    EXPECT_TRUE(sort(v, -1, 4, 1).is_fail());
    EXPECT_EQ(ids(v), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(sort(v, 3, 4, 2).i, 1);
    // A key that does not lie inside the record is refused.
    EXPECT_TRUE(sort(v, KIND_INT, 12, 0).is_fail());
    EXPECT_TRUE(sort(v, KIND_INT, -4, 0).is_fail());
    EXPECT_TRUE(sort(v, KIND_TEXT, 12, 0).is_fail());
    EXPECT_TRUE(sort(v, KIND_INT, 9, 2).is_fail());   // four bytes from 9 pass the end
    // Nothing to sort.
    std::vector<IntRec> one = {{9, 1, 0}};
    EXPECT_EQ(sort(one, KIND_INT, 4, 0).i, 1);
    EXPECT_EQ(sort(one, KIND_INT, 4, 0, 0).i, 1);
    EXPECT_EQ(sort(one, KIND_INT, 4, 2, -3).i, 1);
    EXPECT_EQ(one[0].id, 9);
    EXPECT_TRUE(h->errors.empty());
}

// The shuffle orders records by a hash of four key bytes through a table
// of 256 generator bytes; the module's generator starts all zero at load.
TEST_F(SortTest, ShufflesFollowTheGeneratorFromLoad)
{
    std::vector<IntRec> base;
    for (int k = 0; k < 64; k++) base.push_back({k, (int32_t)(k * 2654435761u ^ 0x5A5A), 0});
    RndCoder gen = {};
    std::vector<std::vector<int32_t>> orders;
    for (int mode : {2, -1, 7}) {
        uint8_t table[256];
        for (int k = 0; k < 256; k++) table[k] = rnd_step(gen);
        std::vector<IntRec> v = base;
        EXPECT_EQ(sort(v, KIND_INT, 4, mode).i, 1);
        for (size_t k = 1; k < v.size(); k++)
            ASSERT_LE(shuffle_hash(table, (const uint8_t *)&v[k - 1].key),
                      shuffle_hash(table, (const uint8_t *)&v[k].key)) << mode << " " << k;
        orders.push_back(ids(v));
    }
    EXPECT_NE(orders[0], orders[1]);
    EXPECT_NE(orders[1], orders[2]);
    // A fresh load gives the same first shuffle.
    start();
    std::vector<IntRec> v = base;
    sort(v, KIND_INT, 4, 2);
    EXPECT_EQ(ids(v), orders[0]);
}

// The shuffle key is read at the offset as given, whatever the kind.
TEST_F(SortTest, ShuffleReadsTheUnroundedOffset)
{
    std::vector<IntRec> a, b;
    for (int k = 0; k < 40; k++) {
        IntRec r = {k, 0, 0};
        uint8_t *p = (uint8_t *)&r;
        for (int j = 4; j < 12; j++) p[j] = (uint8_t)(k * 37 + j * 11);
        a.push_back(r);
    }
    b = a;
    RndCoder gen = {};
    uint8_t table[256];
    for (int k = 0; k < 256; k++) table[k] = rnd_step(gen);
    sort(a, KIND_INT, 6, 2);
    for (size_t k = 1; k < a.size(); k++)
        ASSERT_LE(shuffle_hash(table, (const uint8_t *)&a[k - 1] + 6), shuffle_hash(table, (const uint8_t *)&a[k] + 6));
}
