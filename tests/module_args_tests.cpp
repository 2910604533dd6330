// The argument reader every module shares (kvz_module.h), over a runtime
// whose pops take the words of one call from a list and note which pop took
// each: a reader must pop exactly its arguments, last first, each with the
// pop of its kind, and give texts by the rule for words below 256.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kvz_module.h"

__KVZRuntime__ *kvzre = nullptr;

namespace {

// The words of the call in progress (pushed in script order, the last
// popped first) and the pops that took them.
std::vector<uint64_t> stack;
std::vector<std::string> pops;

uint64_t take(const char *who) {
    pops.push_back(who);
    if (stack.empty()) {
        ADD_FAILURE() << who << " popped past the call's arguments";
        return 0;
    }
    uint64_t w = stack.back();
    stack.pop_back();
    return w;
}
template <class T>
T take_as(const char *who) {
    uint64_t w = take(who);
    T v;
    memcpy(&v, &w, sizeof v);
    return v;
}

__KVZRuntime__ counting_runtime() {
    __KVZRuntime__ rt;
    memset(&rt, 0, sizeof rt);
    rt.PopInt = [] { return take_as<int>("I"); };
    rt.PopDword = [] { return take_as<uint32_t>("DW"); };
    rt.PopFloat = [] { return take_as<float>("F"); };
    rt.PopDouble = [] { return take_as<double>("D"); };
    rt.PopString = [] { return take_as<const char *>("S"); };
    rt.PopSBytePtr = [] { return take_as<int8_t *>("SBP"); };
    rt.PopBytePtr = [] { return take_as<uint8_t *>("BP"); };
    rt.PopShortPtr = [] { return take_as<int16_t *>("SWP"); };
    rt.PopWordPtr = [] { return take_as<uint16_t *>("WP"); };
    rt.PopIntPtr = [] { return take_as<int32_t *>("IP"); };
    rt.PopDwordPtr = [] { return take_as<uint32_t *>("DWP"); };
    rt.PopFloatPtr = [] { return take_as<float *>("FP"); };
    rt.PopDoublePtr = [] { return take_as<double *>("DP"); };
    rt.PopStructPtr = [] { return take_as<void *>("TP"); };
    return rt;
}

template <class T>
uint64_t word_of(T v) {
    uint64_t w = 0;
    memcpy(&w, &v, sizeof v);
    return w;
}

const char kLongText[] = "a text at an address";
int32_t kAddress = (int32_t)(uintptr_t)kLongText;
int32_t var_i;
float var_f;

// One call of a reader: the words pushed, the reader, the pops expected in
// the order they happen, and a check of what the reader gave.
struct Case {
    const char *what;
    std::vector<uint64_t> pushed;
    std::function<void()> read;
    std::vector<std::string> expect_pops;
};

class ModuleArgs : public ::testing::Test {
  protected:
    __KVZRuntime__ rt = counting_runtime();
    void SetUp() override {
        kvzre = &rt;
        stack.clear();
        pops.clear();
    }
    void run(const Case &c) {
        stack = c.pushed;
        pops.clear();
        c.read();
        EXPECT_EQ(pops, c.expect_pops) << c.what;
        EXPECT_TRUE(stack.empty()) << c.what << ": " << stack.size() << " arguments left";
    }
};

TEST_F(ModuleArgs, EachKindIsPoppedLastFirstWithItsOwnPop) {
    int32_t i = 0;
    uint32_t dw = 0;
    float f = 0;
    double d = 0;
    kvz::TextArg t = kvz::TextArg::absent();
    int8_t *sbp = nullptr;
    uint8_t *bp = nullptr;
    int16_t *swp = nullptr;
    uint16_t *wp = nullptr;
    int32_t *ip = nullptr;
    uint32_t *dwp = nullptr;
    float *fp = nullptr;
    double *dp = nullptr;
    int8_t sb;
    uint8_t b;
    int16_t sw;
    uint16_t w;
    uint32_t udw;
    double dv;
    const Case cases[] = {
        {"nothing", {}, [] { kvz::pop_args(kvzre); }, {}},
        {"every kind",
         {word_of(INT32_MIN), word_of(0xFFFFFFFFu), word_of(-0.5f), word_of(1e300), word_of(kLongText),
          word_of(&sb), word_of(&b), word_of(&sw), word_of(&w), word_of(&var_i), word_of(&udw), word_of(&var_f),
          word_of(&dv)},
         [&] { kvz::pop_args(kvzre, i, dw, f, d, t, sbp, bp, swp, wp, ip, dwp, fp, dp); },
         {"DP", "FP", "DWP", "IP", "WP", "SWP", "BP", "SBP", "S", "D", "F", "DW", "I"}},
    };
    for (const Case &c : cases) run(c);
    EXPECT_EQ(i, INT32_MIN);
    EXPECT_EQ(dw, 0xFFFFFFFFu);
    EXPECT_EQ(f, -0.5f);
    EXPECT_EQ(d, 1e300);
    EXPECT_STREQ(t.c_str(), kLongText);
    EXPECT_EQ(sbp, &sb);
    EXPECT_EQ(bp, &b);
    EXPECT_EQ(swp, &sw);
    EXPECT_EQ(wp, &w);
    EXPECT_EQ(ip, &var_i);
    EXPECT_EQ(dwp, &udw);
    EXPECT_EQ(fp, &var_f);
    EXPECT_EQ(dp, &dv);
}

TEST_F(ModuleArgs, ArraysTakeExactlyTheirCountInScriptOrder) {
    int32_t a[5] = {7, 7, 7, 7, 7};
    int32_t *p[4] = {};
    float fl[3] = {};
    const Case cases[] = {
        {"no int", {}, [&] { kvz::pop_ints(kvzre, a, 0); }, {}},
        {"the int limits",
         {word_of(INT32_MIN), word_of(-1), word_of(0), word_of(INT32_MAX)},
         [&] { kvz::pop_ints(kvzre, a, 4); },
         {"I", "I", "I", "I"}},
        {"int pointers, some NULL",
         {word_of(&var_i), 0, word_of(&a[4]), 0},
         [&] { kvz::pop_array(kvzre, p, 4); },
         {"IP", "IP", "IP", "IP"}},
        {"floats", {word_of(1.f), word_of(-2.f), word_of(3.5f)}, [&] { kvz::pop_array(kvzre, fl, 3); },
         {"F", "F", "F"}},
    };
    for (const Case &c : cases) run(c);
    EXPECT_EQ(a[0], INT32_MIN);
    EXPECT_EQ(a[1], -1);
    EXPECT_EQ(a[2], 0);
    EXPECT_EQ(a[3], INT32_MAX);
    EXPECT_EQ(a[4], 7) << "past the count";
    EXPECT_EQ(p[0], &var_i);
    EXPECT_EQ(p[1], nullptr);
    EXPECT_EQ(p[2], &a[4]);
    EXPECT_EQ(p[3], nullptr);
    EXPECT_EQ(fl[0], 1.f);
    EXPECT_EQ(fl[1], -2.f);
    EXPECT_EQ(fl[2], 3.5f);
}

// A list may hold arrays (each element one argument, in script order),
// texts read as raw words (popped with PopInt) and record pointers, each
// popped in its place.
TEST_F(ModuleArgs, ListsTakeArraysRawWordTextsAndRecords) {
    int32_t id = 0, n = 0, a[2] = {}, *box[4] = {};
    kvz::TextWord word, other;
    kvz::TextArg text;
    void *record = nullptr;
    int32_t out0, out3;
    const Case cases[] = {
        {"an id and four pointers",
         {word_of(-7), word_of(&out0), 0, 0, word_of(&out3)},
         [&] { kvz::pop_args(kvzre, id, box); },
         {"IP", "IP", "IP", "IP", "I"}},
        {"a text, an array, a raw-word text",
         {word_of(kLongText), word_of(3), word_of(4), word_of(66)},
         [&] { kvz::pop_args(kvzre, text, a, word); },
         {"I", "I", "I", "S"}},
        {"a raw-word text, a count, a record",
         {word_of(kAddress), word_of(5), word_of(&var_i)},
         [&] { kvz::pop_args(kvzre, other, n, record); },
         {"TP", "I", "I"}},
    };
    run(cases[0]);
    EXPECT_EQ(id, -7);
    EXPECT_EQ(box[0], &out0);
    EXPECT_EQ(box[1], nullptr);
    EXPECT_EQ(box[2], nullptr);
    EXPECT_EQ(box[3], &out3);
    run(cases[1]);
    EXPECT_STREQ(text.c_str(), kLongText);
    EXPECT_EQ(a[0], 3);
    EXPECT_EQ(a[1], 4);
    EXPECT_STREQ(word.c_str(), "B");
    EXPECT_TRUE(word.is_char());
    run(cases[2]);
    EXPECT_STREQ(other.c_str(), kLongText);
    EXPECT_FALSE(other.is_char());
    EXPECT_EQ(n, 5);
    EXPECT_EQ(record, (void *)&var_i);
}

// Texts: a word below 256 is the one-character text of that code, 0 the
// empty text; each argument keeps its own.
TEST_F(ModuleArgs, TextsFollowTheRuleForWordsBelow256) {
    struct {
        int32_t word;
        const char *text;
        bool is_char;
    } const words[] = {{0, "", true}, {1, "\x01", true}, {65, "A", true}, {255, "\xff", true},
                       {kAddress, kLongText, false}};
    for (const auto &w : words) {
        stack = {word_of(w.word)};
        pops.clear();
        const kvz::TextArg t = kvz::pop_text(kvzre);
        EXPECT_EQ(pops, std::vector<std::string>{"S"});
        EXPECT_STREQ(t.c_str(), w.text) << w.word;
        EXPECT_EQ(t.is_char(), w.is_char) << w.word;
        EXPECT_EQ(t.word(), w.word);
        const kvz::TextArg copy = t;
        EXPECT_STREQ(copy.c_str(), w.text) << "a copy gives its own text";
        // The same text read as a raw word.
        stack = {word_of(w.word)};
        pops.clear();
        EXPECT_STREQ(kvz::pop_text_word(kvzre).c_str(), w.text) << w.word;
        EXPECT_EQ(pops, std::vector<std::string>{"I"});
    }
    // Two texts of one call stay apart.
    kvz::TextArg first = kvz::TextArg::absent(), second = kvz::TextArg::absent();
    run({"two texts", {word_of(66), word_of(67)}, [&] { kvz::pop_args(kvzre, first, second); }, {"S", "S"}});
    EXPECT_STREQ(first.c_str(), "B");
    EXPECT_STREQ(second.c_str(), "C");
    // An optional text not given pops nothing.
    run({"absent text", {}, [&] { EXPECT_EQ(kvz::pop_text_if(kvzre, false).c_str(), nullptr); }, {}});
}

// Words with some positions texts and some dwords, as a call whose
// arguments are mostly ints is read.
TEST_F(ModuleArgs, WordsPopTheirMarkedPositionsAsTextsAndDwords) {
    int32_t v[34] = {};
    const Case cases[] = {
        {"a text second",
         {word_of(3), word_of(65), word_of(-1)},
         [&] { kvz::pop_words(kvzre, v, 3, 1u << 1); },
         {"I", "S", "I"}},
        {"texts and a dword",
         {word_of(0), word_of(0xFFFFFFFFu), word_of(kAddress), word_of(255)},
         [&] { kvz::pop_words(kvzre, v, 4, 0xDu, 0x2u); },
         {"S", "S", "DW", "S"}},
        {"no marks: ints", {word_of(1), word_of(2)}, [&] { kvz::pop_words(kvzre, v, 2, 0); }, {"I", "I"}},
    };
    run(cases[0]);
    EXPECT_EQ(v[0], 3);
    EXPECT_STREQ(kvz::TextArg(v[1]).c_str(), "A");
    EXPECT_EQ(v[2], -1);
    run(cases[1]);
    EXPECT_STREQ(kvz::TextArg(v[0]).c_str(), "");
    EXPECT_EQ((uint32_t)v[1], 0xFFFFFFFFu);
    EXPECT_STREQ(kvz::TextArg(v[2]).c_str(), kLongText);
    EXPECT_STREQ(kvz::TextArg(v[3]).c_str(), "\xff");
    run(cases[2]);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 2);
    // Past the masks' 32 positions every word is an int.
    std::vector<uint64_t> many(34, 1);
    std::vector<std::string> expect = {"I", "I"};
    for (int k = 0; k < 32; k++) expect.push_back("S");
    run({"34 words", many, [&] { kvz::pop_words(kvzre, v, 34, 0xFFFFFFFFu); }, expect});
}

}  // namespace
