// Shared fixture of the tween module's tests: the module loaded into the
// stand-in host at 60 frames per second, and helpers that build the
// signatures of the overloaded calls.
#ifndef TWEEN_FIXTURE_H
#define TWEEN_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kvz_host.h"

// Makes the next calloc of `size` bytes fail, 0 none (alloc_failure.cpp).
void tween_fail_next_calloc(size_t size);

// Sizes of the module's two records, as the allocation tests need them.
constexpr size_t kTweenRecordSize = 60;
constexpr size_t kListRecordSize = 40;

// Signature letters and durations used throughout: at 60 frames per
// second these durations give the frame counts in their names.
constexpr int kMs0Frames = 10;
constexpr int kMs2Frames = 34;
constexpr int kMs3Frames = 50;
constexpr int kMs4Frames = 67;
constexpr int kMs5Frames = 84;

class TweenTest : public ::testing::Test {
  protected:
    kvz::Host host;

    void SetUp() override {
        ASSERT_TRUE(host.load("tween")) << host.last_error();
        host.init();
        host.system()->fpsSetting = 60;
    }

    kvz::Result call(const std::string &sig, const std::vector<kvz::Arg> &args = {}) {
        kvz::Result r = host.call(sig, args);
        EXPECT_TRUE(r.found) << sig;
        return r;
    }
    int32_t ci(const std::string &sig, const std::vector<kvz::Arg> &args = {}) {
        kvz::Result r = call(sig, args);
        EXPECT_EQ(r.kind, 'I') << sig;
        return r.i;
    }
    float cf(const std::string &sig, const std::vector<kvz::Arg> &args = {}) {
        kvz::Result r = call(sig, args);
        EXPECT_EQ(r.kind, 'F') << sig;
        return r.f;
    }

    // The call succeeds and reports nothing.
    int32_t ok(const std::string &sig, const std::vector<kvz::Arg> &args = {}) {
        size_t before = host.errors.size();
        int32_t v = ci(sig, args);
        EXPECT_EQ(host.errors.size(), before) << sig << " reported an error";
        EXPECT_NE(v, KVZ_FAIL) << sig;
        return v;
    }

    // The call is refused with exactly one report of this tuple.
    void refused(const std::string &sig, const std::vector<kvz::Arg> &args, int code,
                 const char *name, int argument, int32_t value) {
        host.clear_reports();
        kvz::Result r = call(sig, args);
        EXPECT_TRUE(r.is_fail()) << sig;
        ASSERT_EQ(host.errors.size(), 1u) << sig;
        const kvz::ErrorReport &e = host.errors[0];
        EXPECT_EQ(e.code, code) << sig;
        EXPECT_EQ(e.name, name) << sig;
        EXPECT_EQ(e.is_text, 0) << sig;
        EXPECT_EQ(e.argument, argument) << sig;
        EXPECT_EQ(e.value, value) << sig;
        host.clear_reports();
    }

    // The call fails without any report.
    void silent_fail(const std::string &sig, const std::vector<kvz::Arg> &args = {}) {
        host.clear_reports();
        kvz::Result r = call(sig, args);
        EXPECT_TRUE(r.is_fail()) << sig;
        EXPECT_TRUE(host.errors.empty()) << sig;
    }

    static bool float_letter(const std::string &ptr) { return ptr == "FP"; }

    // tween_new for a pointer letter; init < 0 takes the eight-argument form.
    static std::string new_sig(const std::string &ptr, bool with_init) {
        std::string v = float_letter(ptr) ? "F" : "I";
        return "tween_new(" + ptr + "," + v + "," + v + ",I,I,I,I,I" + (with_init ? ",I" : "") + ")";
    }
    static std::string attach_sig(const std::string &ptr, bool with_init) {
        std::string v = float_letter(ptr) ? "F" : "I";
        return "tweengroup_attach_tween(I," + ptr + "," + v + "," + v + ",I,I,I" + (with_init ? ",I" : "") + ")";
    }
    static kvz::Arg value_arg(const std::string &ptr, double v) {
        if (float_letter(ptr)) return kvz::Arg((float)v);
        return kvz::Arg((int)v);
    }

    int32_t new_tween(const std::string &ptr, void *target, double start, double end, int ms,
                      int type = 0, int easing = 0, int autoplay = 1, int loop = 0, int init = -1) {
        std::vector<kvz::Arg> a{kvz::Arg((const void *)target), value_arg(ptr, start), value_arg(ptr, end),
                                ms, type, easing, autoplay, loop};
        if (init >= 0) a.push_back(init);
        return ok(new_sig(ptr, init >= 0), a);
    }
    int32_t new_int(int32_t *target, int start, int end, int ms, int type = 0, int easing = 0,
                    int autoplay = 1, int loop = 0) {
        return new_tween("IP", target, start, end, ms, type, easing, autoplay, loop);
    }
    int32_t new_group(int type) { return ok("tweengroup_new(I)", {type}); }
    // Creates an int tween inside a group; returns the group's new count.
    int32_t attach_int(int32_t group, int32_t *target, int start, int end, int ms, int type = 0,
                       int easing = 0) {
        return ok(attach_sig("IP", false), {group, kvz::Arg((const void *)target), start, end, ms, type, easing});
    }
};

#endif
