// Parameters of a tween, in the stand-alone and the group form.
#include "tween_fixture.h"

namespace {

using kvz::Arg;

struct Param {
    const char *name;  // script name without tween_get_ / tween_set_
    bool is_float;
};
// The order is part of the contract: the defaults, values and order arrays of the first test index
// this table by position.
const Param kParams[] = {{"start", true},  {"end", true},    {"duration", false},  {"type", false},
                         {"easing", false}, {"period", true}, {"amplitude", true}, {"overshoot", true}};

class ParamTest : public TweenTest {
  protected:
    // A member rather than a local, so that it outlives the test body whose tweens write to it.
    int32_t target = 0;

    // The cast to unsigned char matters because toupper is undefined for negative char values.
    static std::string upper(std::string s) {
        for (auto &c : s) c = (char)toupper((unsigned char)c);
        return s;
    }
    // For duration this gives tween_get_duration(I) alone and tween_get_duration(I,I) with a group
    // handle and a member position.
    static std::string getter(const Param &p, bool group) {
        return std::string("tween_get_") + p.name + (group ? "(I,I)" : "(I)");
    }
    static std::string setter(const Param &p, bool group) {
        return std::string("tween_set_") + p.name + (group ? "(I,I," : "(I,") + (p.is_float ? "F)" : "I)");
    }
    // Reads a parameter as a double, from either form.
    double get(const Param &p, std::vector<Arg> where) {
        // The length of where picks the form: one word is a tween handle, two are a group and a
        // position counted from 1.
        kvz::Result r = call(getter(p, where.size() == 2), where);
        EXPECT_EQ(r.kind, p.is_float ? 'F' : 'I') << p.name;
        return p.is_float ? (double)r.f : (double)r.i;
    }
    // Answers what the setter returned, which is the value held before the call. The vector is
    // taken by value, so the push_back below does not reach the caller's copy.
    double set(const Param &p, std::vector<Arg> where, double v) {
        // Must be worked out before the value is appended, or a stand-alone call would also have
        // two entries and be taken for the group form.
        bool group = where.size() == 2;
        where.push_back(p.is_float ? Arg((float)v) : Arg((int)v));
        // A float setter has no spare value to signal failure with, so success is judged by the
        // error count staying the same.
        size_t before = host.errors.size();
        kvz::Result r = call(setter(p, group), where);
        EXPECT_EQ(host.errors.size(), before) << p.name;
        EXPECT_EQ(r.kind, p.is_float ? 'F' : 'I') << p.name;
        return p.is_float ? (double)r.f : (double)r.i;
    }
};

TEST_F(ParamTest, DefaultsAndSettersAnswerThePreviousValueInBothForms) {
    // A stand-alone tween and the same tween as member 2 of a group.
    int32_t h = new_int(&target, 4, 14, 1000, 8, 2);
    int32_t g = new_group(1);
    attach_int(g, &target, 0, 1, 100);
    attach_int(g, &target, 4, 14, 1000, 8, 2);
    attach_int(g, &target, 0, 1, 100);
    // Same order as kParams. The amplitude of 10 is the change, 14 - 4, and the period of 0.3 is a
    // fraction of the duration.
    const double defaults[] = {4, 14, 1000, 8, 2, 0.3, 10, 1.70158};
    const double values[] = {-6, 30, 2000, 10, 4, 0.5, 2.5, 3};
    // The amplitude goes first: once set, it no longer follows the change.
    const size_t order[] = {6, 0, 1, 2, 3, 4, 5, 7};
    for (bool group : {false, true}) {
        std::vector<Arg> where = group ? std::vector<Arg>{g, 2} : std::vector<Arg>{h};
        for (size_t k : order) {
            const Param &p = kParams[k];
            // Reading amplitude after start had become -6 would give 14 + 6 = 20 instead of 10.
            // The period still reads 0.3 after the duration has doubled, because it scales along.
            EXPECT_NEAR(get(p, where), defaults[k], 1e-6) << p.name << " group " << group;
            EXPECT_NEAR(set(p, where, values[k]), defaults[k], 1e-6) << p.name;
            EXPECT_NEAR(get(p, where), values[k], 1e-6) << p.name;
        }
    }
    // The neighbours in the group were left alone.
    EXPECT_FLOAT_EQ(cf("tween_get_start(I,I)", {g, 1}), 0);
    EXPECT_FLOAT_EQ(cf("tween_get_end(I,I)", {g, 3}), 1);
    EXPECT_EQ(ok("tween_get_duration(I,I)", {g, 3}), 100);
}

TEST_F(ParamTest, AmplitudeFollowsTheChangeUntilSet) {
    int32_t h = new_int(&target, 0, 10, 1000);
    EXPECT_FLOAT_EQ(cf("tween_set_end(I,F)", {h, 30.0f}), 10);
    // The amplitude is end minus start: 30 - 0 here, then 30 - 10 = 20 once the start has moved.
    EXPECT_FLOAT_EQ(cf("tween_get_amplitude(I)", {h}), 30);
    EXPECT_FLOAT_EQ(cf("tween_set_start(I,F)", {h, 10.0f}), 0);
    EXPECT_FLOAT_EQ(cf("tween_get_amplitude(I)", {h}), 20);
    cf("tween_set_amplitude(I,F)", {h, 5.0f});
    cf("tween_set_end(I,F)", {h, 50.0f});
    // The change is now 50 - 10 = 40, but the amplitude set by the script stays.
    EXPECT_FLOAT_EQ(cf("tween_get_amplitude(I)", {h}), 5);
    // The new change drives the next updates: 10 to 50 over 60 frames.
    host.frames(31);
    // Update 1 writes frame 0, so update 31 writes frame 30: 10 + 40 * 30 / 60 = 30.
    EXPECT_EQ(target, 30);
}

TEST_F(ParamTest, DurationRetimesAndKeepsAScriptPeriod) {
    int32_t h = new_int(&target, 0, 120, 1000);
    EXPECT_EQ(ok("tween_set_duration(I,I)", {h, 2000}), 1000);
    // 120 frames now: the second update writes 1.
    host.frames(2);
    EXPECT_EQ(target, 1);
    EXPECT_NEAR(cf("tween_get_period(I)", {h}), 0.3f, 1e-6);  // the default period followed
    EXPECT_NEAR(cf("tween_set_period(I,F)", {h, 0.5f}), 0.3f, 1e-6);  // 60 frames
    EXPECT_EQ(ok("tween_set_duration(I,I)", {h, 4000}), 2000);          // 240 frames
    // A period set by the script is held in frames, not as a fraction: 0.5 of 120 frames is 60,
    // and 60 of 240 is 0.25.
    EXPECT_NEAR(cf("tween_get_period(I)", {h}), 0.25f, 1e-6);
    // The duration is kept in milliseconds whatever the rate does later.
    host.system()->fpsSetting = 24;
    EXPECT_EQ(ok("tween_get_duration(I)", {h}), 4000);
}

TEST_F(ParamTest, ShorterDurationEndsThePassAtTheEndValue) {
    int32_t h = new_int(&target, 0, 100, 1000, 7, 1);  // circular in
    host.frames(31);
    ok("tween_set_duration(I,I)", {h, kMs4Frames});
    host.frame();
    // The frame counter is beyond the new frame count: the last frame's value.
    EXPECT_EQ(target, 100);
    // Passing the frame count ends the pass just as reaching it does, so the tween stops instead
    // of running on.
    EXPECT_EQ(ok("tween_get_status(I)", {h}), 2);
}

TEST_F(ParamTest, ChangedCurveTakesEffectAtTheNextUpdate) {
    int32_t h = new_int(&target, 0, 100, kMs4Frames);
    host.frames(2);
    EXPECT_EQ(target, 25);
    ok("tween_set_type(I,I)", {h, 1});
    ok("tween_set_easing(I,I)", {h, 1});
    host.frame();
    // Frame 2 of 4 gives 100 * 0.5 * 0.5 = 25, while the old linear curve would have written 50.
    EXPECT_EQ(target, 25);  // quad in at T = 0.5
}

TEST_F(ParamTest, RefusalsOfTheStandAloneForm) {
    // Runs while no record exists yet. The loop further down repeats the getter with records
    // present, since handle 0 does not stand for all tweens here.
    for (const Param &p : kParams) {
        std::string gname = "TWEEN_GET_" + upper(p.name), sname = "TWEEN_SET_" + upper(p.name);
        Arg v = p.is_float ? Arg(1.0f) : Arg(1);
        refused(getter(p, false), {0}, 199, gname.c_str(), 1, 0);
        refused(setter(p, false), {0, v}, 199, sname.c_str(), 1, 0);
    }
    int32_t h = new_int(&target, 0, 10, 100);
    int32_t g = new_group(0);
    for (const Param &p : kParams) {
        std::string gname = "TWEEN_GET_" + upper(p.name), sname = "TWEEN_SET_" + upper(p.name);
        Arg v = p.is_float ? Arg(1.0f) : Arg(1);
        refused(getter(p, false), {0}, 199, gname.c_str(), 1, 0);
        // A live group handle is still no tween, so the stand-alone form answers 199 for it.
        refused(getter(p, false), {g}, 199, gname.c_str(), 1, g);
        refused(setter(p, false), {g, v}, 199, sname.c_str(), 1, g);
    }
    refused("tween_set_duration(I,I)", {h, 0}, 196, "TWEEN_SET_DURATION", 2, 0);
    // Types run from 0 to 10 and easings from 0 to 4, so the values tried lie just outside both
    // ends.
    refused("tween_set_type(I,I)", {h, 11}, 197, "TWEEN_SET_TYPE", 2, 11);
    refused("tween_set_type(I,I)", {h, -1}, 197, "TWEEN_SET_TYPE", 2, -1);
    refused("tween_set_easing(I,I)", {h, 5}, 198, "TWEEN_SET_EASING", 2, 5);
    // A bad value is found before a bad handle.
    refused("tween_set_type(I,I)", {g, 11}, 197, "TWEEN_SET_TYPE", 2, 11);
    // A refused setter must leave the record as it was created.
    EXPECT_EQ(ok("tween_get_duration(I)", {h}), 100);
    EXPECT_EQ(ok("tween_get_type(I)", {h}), 0);
}

TEST_F(ParamTest, RefusalsOfTheGroupForm) {
    refused("tween_get_start(I,I)", {0, 1}, 202, "TWEEN_GET_START", 1, 0);
    int32_t h = new_int(&target, 0, 10, 100);
    int32_t g = new_group(1);
    attach_int(g, &target, 0, 10, 100);
    attach_int(g, &target, 0, 10, 100);
    for (const Param &p : kParams) {
        std::string gname = "TWEEN_GET_" + upper(p.name);
        refused(getter(p, true), {0, 1}, 202, gname.c_str(), 1, 0);
        // The group has two members, so 0, 3 and -1 are the nearest positions outside 1 to 2. A
        // bad position gives 199 at argument 2, a bad group 202 at argument 1.
        refused(getter(p, true), {g, 0}, 199, gname.c_str(), 2, 0);
        refused(getter(p, true), {g, 3}, 199, gname.c_str(), 2, 3);
        refused(getter(p, true), {g, -1}, 199, gname.c_str(), 2, -1);
        refused(getter(p, true), {h, 1}, 202, gname.c_str(), 1, h);
    }
    refused("tween_set_duration(I,I,I)", {g, 1, 0}, 196, "TWEEN_SET_DURATION", 3, 0);
    // Both the position and the duration are bad, and the position is reported. Type and easing
    // behave the other way round, as the call with {h, 9, 11} shows.
    refused("tween_set_duration(I,I,I)", {g, 0, 0}, 199, "TWEEN_SET_DURATION", 2, 0);
    refused("tween_set_type(I,I,I)", {g, 1, 11}, 197, "TWEEN_SET_TYPE", 3, 11);
    refused("tween_set_easing(I,I,I)", {g, 1, -1}, 198, "TWEEN_SET_EASING", 3, -1);
    // The value is checked before the group and the position are looked up.
    refused("tween_set_type(I,I,I)", {h, 9, 11}, 197, "TWEEN_SET_TYPE", 3, 11);
    refused("tween_set_start(I,I,F)", {g, 3, 1.0f}, 199, "TWEEN_SET_START", 2, 3);
    int32_t empty = new_group(0);
    // In a group without members even position 1 is refused.
    refused("tween_get_end(I,I)", {empty, 1}, 199, "TWEEN_GET_END", 2, 1);
}

}  // namespace
