// Creation of stand-alone tweens, the frame update for every target kind,
// loops, play controls and the status values.
#include <cctype>
#include <climits>
#include <cstring>

#include "tween_fixture.h"

namespace {

using kvz::Arg;

// One frame-by-frame case: a linear or eased tween of 4 frames (67 ms at 60
// frames per second) into a target of the given letter; `writes` are the
// five values the target holds after updates 1 to 5, read by kind.
struct KindCase {
    // Target letters as they appear in the script signature; they select how the value is
    // converted and stored.
    const char *letter;
    // Bytes a write may change. Anything outside them counts as guard bytes in the test.
    int width;
    bool is_signed;
    bool is_float;
    // Doubles, so that one table can hold integer and float ranges exactly.
    double start, end;
    int type, easing;
    double writes[5];
};

// Integer targets round halves up, so -2.5 becomes -2 and -7.5 becomes -7. The DWP row is quad in:
// 10 + 10 / 16 = 10.625, written as 11. Values too wide for the target keep their low bits: 300 -
// 256 = 44 in a byte, 150 - 256 = -106 in a signed byte, 70000 - 65536 = 4464 in a word and 40000
// - 65536 = -25536 in a signed word.
const KindCase kKinds[] = {
    {"IP", 4, true, false, 0, -10, 0, 0, {0, -2, -5, -7, -10}},
    {"DWP", 4, false, false, 10, 20, 1, 1, {10, 11, 13, 16, 20}},
    {"BP", 1, false, false, 0, 300, 0, 0, {0, 75, 150, 225, 44}},
    {"SBP", 1, true, false, -100, 100, 0, 0, {-100, -50, 0, 50, 100}},
    {"SBP", 1, true, false, 0, 200, 0, 0, {0, 50, 100, -106, -56}},
    {"WP", 2, false, false, 0, 70000, 0, 0, {0, 17500, 35000, 52500, 4464}},
    {"SWP", 2, true, false, 0, -1000, 0, 0, {0, -250, -500, -750, -1000}},
    {"SWP", 2, true, false, 0, 40000, 0, 0, {0, 10000, 20000, 30000, -25536}},
    {"FP", 4, true, true, 0, 1, 1, 1, {0, 0.0625, 0.25, 0.5625, 1}},
    {"FP", 4, true, true, -2.5, 7.5, 0, 0, {-2.5, 0, 2.5, 5, 7.5}},
};

// Reads the target back at its own width and sign, copying with memcpy so that the byte buffer is
// not accessed through a pointer of another type.
double read_target(const uint8_t *p, const KindCase &k) {
    // Has to come before the switch, because FP shares width 4 and the signed flag with IP.
    if (k.is_float) {
        float f;
        memcpy(&f, p, 4);
        return f;
    }
    switch (k.width) {
    case 1: return k.is_signed ? (double)(int8_t)p[0] : (double)p[0];
    case 2: {
        uint16_t h;
        memcpy(&h, p, 2);
        return k.is_signed ? (double)(int16_t)h : (double)h;
    }
    default: {
        uint32_t w;
        memcpy(&w, p, 4);
        return k.is_signed ? (double)(int32_t)w : (double)w;
    }
    }
}

TEST_F(TweenTest, EveryTargetKindFrameByFrame) {
    for (const KindCase &k : kKinds) {
        SCOPED_TRACE(std::string(k.letter) + " " + std::to_string(k.start) + ".." + std::to_string(k.end));
        // The target sits inside guard bytes that no write may touch.
        alignas(8) uint8_t buf[16];
        memset(buf, 0xAA, sizeof buf);
        uint8_t *target = buf + 4;
        // Autoplay 1 and loop 0: the tween starts by itself and makes a single pass.
        int32_t h = new_tween(k.letter, target, k.start, k.end, kMs4Frames, k.type, k.easing, 1, 0);
        EXPECT_EQ(buf[4], 0xAA) << "written before the first update";
        // Four frames take five updates, because frame 0 is written as well as frame 4.
        for (int u = 0; u < 5; u++) {
            host.frame();
            EXPECT_DOUBLE_EQ(read_target(target, k), k.writes[u]) << "update " << u + 1;
        }
        for (int b = 0; b < 16; b++)
            if (b < 4 || b >= 4 + k.width) {
                EXPECT_EQ(buf[b], 0xAA) << "guard byte " << b;
            }
        EXPECT_EQ(ok("tween_get_status(I)", {h}), 2);
        // A stopped tween writes nothing more.
        memset(target, 0x55, k.width);
        // The pattern 0x55 would be overwritten by any further update, whatever end value the
        // tween had reached.
        host.frames(3);
        EXPECT_EQ(target[0], 0x55);
        // The record refers to buf, which goes out of scope with this iteration, so it is removed
        // before the next case.
        ok("tween_delete(I)", {h});
    }
}

TEST_F(TweenTest, RoundingHalvesUpAndOutOfRangeValues) {
    int32_t a = 99, b = 99, c = 99;
    new_int(&a, 0, -7, kMs2Frames);  // 0, -3.5, -7
    new_int(&b, 0, 5, kMs2Frames);   // 0, 2.5, 5
    new_int(&c, 0, INT_MAX, kMs2Frames);
    // The second update is frame 1 of 2, the halfway point. Halves go towards positive infinity,
    // so -3.5 gives -3 and not -4, while 2.5 gives 3.
    host.frames(2);
    EXPECT_EQ(a, -3);
    EXPECT_EQ(b, 3);
    host.frame();
    EXPECT_EQ(a, -7);
    EXPECT_EQ(b, 5);
    // INT_MAX as a float is 2^31, outside the int range.
    EXPECT_EQ(c, INT_MIN);
}

TEST_F(TweenTest, ValueThatIsNotANumberWritesTheIntMinimum) {
    // An elastic curve with period 0 divides by zero between its ends.
    int32_t i = 1;
    // Starts at 1 so that the expected 0 can only come from a write.
    uint8_t byte = 1;
    int32_t hi = new_int(&i, 0, 100, kMs4Frames, 10, 1);
    int32_t hb = new_tween("BP", &byte, 0, 100, kMs4Frames, 10, 1);
    cf("tween_set_period(I,F)", {hi, 0.0f});
    cf("tween_set_period(I,F)", {hb, 0.0f});
    // Three updates reach frame 2 of 4. At either end the curve would give a plain value and the
    // division would not show.
    host.frames(3);
    EXPECT_EQ(i, INT_MIN);
    // The byte gets the low eight bits of INT_MIN, 0x80000000, which are 0.
    EXPECT_EQ(byte, 0);
}

TEST_F(TweenTest, TargetInitWritesTheStartAtOnce) {
    int8_t sb = 0;
    uint8_t b = 0;
    float f = 0;
    int32_t i = 17;
    // The last argument 1 asks for the start value at creation. No frame is run in this test, so
    // whatever the targets hold was written by tween_new itself.
    new_tween("SBP", &sb, -3, 10, 1000, 0, 0, 0, 0, 1);
    new_tween("BP", &b, 300, 0, 1000, 0, 0, 0, 0, 1);
    new_tween("FP", &f, 2.25, 0, 1000, 0, 0, 0, 0, 1);
    new_tween("IP", &i, 5, 0, 1000, 0, 0, 0, 0, 0);
    // Leaving the argument out behaves like 0: the target keeps 17 until an update.
    new_tween("IP", &i, 6, 0, 1000, 0, 0, 0, 0);
    EXPECT_EQ(sb, -3);
    EXPECT_EQ(b, 44);
    EXPECT_EQ(f, 2.25f);
    EXPECT_EQ(i, 17);
}

TEST_F(TweenTest, CreationRefusals) {
    int32_t t = 0;
    const char *sig = "tween_new(IP,I,I,I,I,I,I,I)";
    // Fills in the arguments that stay fixed, so a row shows just the four that can be refused.
    auto args = [&](const void *p, int ms, int type, int easing) {
        return std::vector<Arg>{Arg(p), 0, 10, ms, type, easing, 1, 0};
    };
    // The rows pin the order of the checks. Everything is wrong in this one and the target is
    // reported; each later group of rows repairs the argument reported before it, so duration,
    // type and easing come up in turn.
    refused(sig, args(nullptr, 0, 11, 5), 195, "TWEEN_NEW", 1, 0);
    refused(sig, args(&t, 0, 11, 5), 196, "TWEEN_NEW", 4, 0);
    refused(sig, args(&t, -5, 0, 0), 196, "TWEEN_NEW", 4, -5);
    refused(sig, args(&t, 1, -1, 5), 197, "TWEEN_NEW", 5, -1);
    refused(sig, args(&t, 1, 11, 0), 197, "TWEEN_NEW", 5, 11);
    // Type 10 passes, so this is the highest type and the easing is the next thing found wrong.
    refused(sig, args(&t, 1, 10, 5), 198, "TWEEN_NEW", 6, 5);
    refused(sig, args(&t, 1, 10, -1), 198, "TWEEN_NEW", 6, -1);
    refused("tween_new(FP,F,F,I,I,I,I,I,I)", {nullptr, 0.0f, 1.0f, 10, 0, 0, 1, 0, 1}, 195, "TWEEN_NEW", 1, 0);
    // A refused creation must not leave a record behind.
    EXPECT_EQ(ok("tweenlib_get_numtweens()"), 0);

    refused("tweengroup_new(I)", {2}, 201, "TWEENGROUP_NEW", 1, 2);
    refused("tweengroup_new(I)", {-1}, 201, "TWEENGROUP_NEW", 1, -1);
    EXPECT_EQ(ok("tweenlib_get_numtweengroups()"), 0);
}

TEST_F(TweenTest, AutoplayLoopAndTheNewRecord) {
    int32_t t = 0;
    int32_t stopped0 = new_int(&t, 0, 10, 100, 0, 0, 0, 0);
    // Autoplay 2 is accepted without an error but does not start the tween; here it acts like 0.
    int32_t stopped2 = new_int(&t, 0, 10, 100, 0, 0, 2, 0);
    int32_t playing = new_int(&t, 0, 10, 100, 0, 0, 1, -7);
    EXPECT_EQ(ok("tween_get_status(I)", {stopped0}), 2);
    EXPECT_EQ(ok("tween_get_status(I)", {stopped2}), 2);
    EXPECT_EQ(ok("tween_get_status(I)", {playing}), 1);
    // A negative loop is stored as -1, so the -7 passed at creation is not what the getter
    // answers.
    EXPECT_EQ(ok("tween_get_loop(I)", {playing}), -1);
    EXPECT_EQ(ok("tween_get_loopcount(I)", {playing}), 0);
    EXPECT_EQ(ok("tween_is_playing(I)", {playing}), 1);
    EXPECT_EQ(ok("tween_is_playing(I)", {stopped0}), 0);
    EXPECT_EQ(ok("tweenlib_get_numtweens()"), 3);
    EXPECT_EQ(ok("tweenlib_get_tweensplaying()"), 1);
    EXPECT_NE(stopped0, stopped2);
}

// The second update of a linear tween from 0 to 60 * frames writes 60 / frames
// per frame; this reads the frame count through the target.
TEST_F(TweenTest, FrameCountFollowsTheHostRateAtCreation) {
    // The frame count is fps * ms / 1000 rounded down: 60 * 1001 / 1000 gives 60 and 25 * 999 /
    // 1000 gives 24. A host rate of 0 counts as 60.
    const struct {
        int fps, ms, frames;
    } cases[] = {{60, 1000, 60}, {60, 1001, 60}, {0, 1000, 60}, {30, 1000, 30}, {25, 999, 24}};
    for (const auto &c : cases) {
        host.system()->fpsSetting = c.fps;
        int32_t t = -1;
        int32_t h = new_int(&t, 0, 600000, c.ms);
        host.system()->fpsSetting = 1000;  // later changes do not re-time the tween
        host.frames(2);
        // The second update writes frame 1, one step of the range: 600000 / 24 = 25000 for the
        // last case.
        EXPECT_EQ(t, 600000 / c.frames) << c.fps << " fps, " << c.ms << " ms";
        ok("tween_delete(I)", {h});
    }
}

TEST_F(TweenTest, LongDurationsDoNotWrapTheFrameCount) {
    // 60 * INT_MAX wraps in 32 bits; in 64 bits it is 128849018 frames.
    int32_t t = -1;
    // The end equals the frame count, so the value grows by one per frame and the third update,
    // frame 2, writes 2.
    new_int(&t, 0, 128849018, INT_MAX);
    host.frames(3);
    EXPECT_EQ(t, 2);
    // A count beyond the int range is held to it instead of wrapping.
    host.system()->fpsSetting = 1 << 30;
    int32_t u = -1;
    int32_t h = new_int(&u, 0, 1000, INT_MAX, 0, 0, 1, 0);
    host.frames(2);
    // Frame 1 of about two billion moves the value by far less than a half, so it rounds to 0. A
    // wrapped count could have ended the tween at once with 1000.
    EXPECT_EQ(u, 0);
    EXPECT_EQ(ok("tween_get_status(I)", {h}), 1);
}

TEST_F(TweenTest, ZeroFrameTweenEndsEveryUpdateAtItsEnd) {
    int32_t t = 0;
    // The duration is valid but shorter than one frame. With endless looping, every update
    // completes a pass, so the loop count rises by one each time.
    int32_t h = new_int(&t, 5, 9, kMs0Frames, 0, 0, 1, -1);
    for (int u = 1; u <= 3; u++) {
        host.frame();
        EXPECT_EQ(t, 9);
        EXPECT_EQ(ok("tween_get_loopcount(I)", {h}), u);
    }
    // The period of a tween without frames is reported as 0.
    EXPECT_FLOAT_EQ(cf("tween_get_period(I)", {h}), 0);
}

TEST_F(TweenTest, NoChangeWritesTheStartEveryFrame) {
    int32_t t = 0;
    new_int(&t, 42, 42, 100, 10, 3);
    for (int u = 0; u < 3; u++) {
        // Cleared before the update, so a tween that skipped writing because nothing changes would
        // be caught.
        t = 0;
        host.frame();
        EXPECT_EQ(t, 42);
    }
}

TEST_F(TweenTest, OnePassThenLoops) {
    int32_t t = -1;
    int32_t once = new_int(&t, 0, 100, 1000);
    host.frame();
    EXPECT_EQ(t, 0);
    // Update 60 writes frame 59 of 60, so the tween is still playing; the end value needs one
    // more.
    host.frames(59);
    EXPECT_EQ(ok("tween_get_status(I)", {once}), 1);
    host.frame();  // update 61
    EXPECT_EQ(t, 100);
    EXPECT_EQ(ok("tween_get_status(I)", {once}), 2);
    ok("tween_delete(I)", {once});

    // Loop 1 means one repeat after the first pass: two passes of 61 updates, 122 in all.
    int32_t looped = new_int(&t, 0, 100, 1000, 0, 0, 1, 1);
    host.frames(61);
    EXPECT_EQ(t, 100);
    EXPECT_EQ(ok("tween_get_loopcount(I)", {looped}), 1);
    EXPECT_EQ(ok("tween_get_status(I)", {looped}), 1);
    // The end value and the restart take separate updates: 61 writes 100 and 62 writes frame 0
    // again.
    host.frame();  // update 62
    EXPECT_EQ(t, 0);
    host.frames(59);
    EXPECT_EQ(ok("tween_get_status(I)", {looped}), 1);
    host.frame();  // update 122
    EXPECT_EQ(t, 100);
    EXPECT_EQ(ok("tween_get_status(I)", {looped}), 2);
    // Stopping at the end of the last pass sets the count back to 0.
    EXPECT_EQ(ok("tween_get_loopcount(I)", {looped}), 0);
}

TEST_F(TweenTest, EndlessLoopCountsPasses) {
    int32_t t = 0;
    int32_t h = new_int(&t, 0, 10, kMs2Frames, 0, 0, 1, -1);
    for (int pass = 1; pass <= 4; pass++) {
        // Two frames make a pass of three updates.
        host.frames(3);
        EXPECT_EQ(ok("tween_get_loopcount(I)", {h}), pass);
        EXPECT_EQ(ok("tween_get_status(I)", {h}), 1);
    }
}

// The end of a pass stops a record only when loopcount equals loop: a loop
// lowered below the count already reached is never met again, so the
// record repeats without end.
TEST_F(TweenTest, LoweringTheLoopBelowTheCountRepeatsWithoutEnd) {
    int32_t t = 0;
    int32_t h = new_int(&t, 0, 10, kMs2Frames, 0, 0, 1, 5);
    host.frames(9);  // three passes
    EXPECT_EQ(ok("tween_get_loopcount(I)", {h}), 3);
    // The count is already 3, so the equality with 2 can no longer come about.
    EXPECT_EQ(ok("tween_set_loop(I,I)", {h, 2}), 5);
    EXPECT_EQ(ok("tween_get_loopcount(I)", {h}), 3);  // the setter leaves the count
    for (int pass = 4; pass <= 10; pass++) {
        host.frames(3);
        EXPECT_EQ(ok("tween_get_status(I)", {h}), 1) << pass;
        EXPECT_EQ(ok("tween_get_loopcount(I)", {h}), pass);
    }
    // The setter answers the previous loop, 2, and stores any negative value as -1.
    EXPECT_EQ(ok("tween_set_loop(I,I)", {h, -9}), 2);
    EXPECT_EQ(ok("tween_get_loop(I)", {h}), -1);
    // A loop raised to a count still ahead is met: the first pass that ends
    // with loopcount at 12 stops the record.
    EXPECT_EQ(ok("tween_set_loop(I,I)", {h, 12}), -1);
    // Two more passes take the count from 10 to 12. The comparison is made before counting, so the
    // pass that brings it to 12 does not stop the record; the following one does.
    host.frames(6);
    EXPECT_EQ(ok("tween_get_status(I)", {h}), 1);
    EXPECT_EQ(ok("tween_get_loopcount(I)", {h}), 12);
    host.frames(3);
    EXPECT_EQ(ok("tween_get_status(I)", {h}), 2);
    EXPECT_EQ(ok("tween_get_loopcount(I)", {h}), 0);

    // The same for a group.
    int32_t g = new_group(1);
    attach_int(g, &t, 0, 10, kMs2Frames);
    ok("tweengroup_set_loop(I,I)", {g, 5});
    ok("tweengroup_play(I)", {g});
    host.frames(9);
    EXPECT_EQ(ok("tweengroup_get_loopcount(I)", {g}), 3);
    EXPECT_EQ(ok("tweengroup_set_loop(I,I)", {g, 1}), 5);
    // Three more passes take the group's count from 3 to 6, past its loop of 1.
    host.frames(9);
    EXPECT_EQ(ok("tweengroup_get_status(I)", {g}), 1);
    EXPECT_EQ(ok("tweengroup_get_loopcount(I)", {g}), 6);
}

TEST_F(TweenTest, PauseResumeStopPlay) {
    int32_t t = -1;
    int32_t h = new_int(&t, 0, 40, kMs4Frames);
    host.frames(2);
    EXPECT_EQ(t, 10);
    EXPECT_EQ(ok("tween_pause(I)", {h}), 1);
    EXPECT_EQ(ok("tween_get_status(I)", {h}), 0);
    // The answer tells whether the state changed: pausing a paused tween gives 0, as does resuming
    // a playing one.
    EXPECT_EQ(ok("tween_pause(I)", {h}), 0);
    host.frames(5);
    EXPECT_EQ(t, 10);
    EXPECT_EQ(ok("tween_resume(I)", {h}), 1);
    EXPECT_EQ(ok("tween_resume(I)", {h}), 0);
    host.frame();
    EXPECT_EQ(t, 20);  // continues from where it paused

    EXPECT_EQ(ok("tween_stop(I)", {h}), 1);
    EXPECT_EQ(t, 20);  // stopping writes nothing
    EXPECT_EQ(ok("tween_get_status(I)", {h}), 2);
    // Pause and resume act between playing and paused. A stopped tween ignores both and has to be
    // started with play.
    EXPECT_EQ(ok("tween_pause(I)", {h}), 0);
    EXPECT_EQ(ok("tween_resume(I)", {h}), 0);
    EXPECT_EQ(ok("tween_get_status(I)", {h}), 2);
    host.frame();
    EXPECT_EQ(t, 20);

    EXPECT_EQ(ok("tween_play(I)", {h}), 1);
    EXPECT_EQ(t, 20);  // playing writes nothing until the next update
    host.frame();
    EXPECT_EQ(t, 0);   // restarted at frame 0
    // Moves on to frame 1, which writes 10, so the 0 expected after the next play proves a
    // restart.
    host.frame();
    EXPECT_EQ(ok("tween_play(I)", {h}), 1);  // play while playing restarts too
    host.frame();
    EXPECT_EQ(t, 0);
}

TEST_F(TweenTest, ControlsWithHandleZero) {
    int32_t a = 0, b = 0;
    int32_t ha = new_int(&a, 0, 10, 100, 0, 0, 1);
    int32_t hb = new_int(&b, 0, 10, 100, 0, 0, 0);
    int32_t g = new_group(0);
    // Handle 0 addresses all stand-alone tweens. hb was never started, and it stays stopped rather
    // than becoming paused.
    EXPECT_EQ(ok("tween_pause(I)", {0}), 1);
    EXPECT_EQ(ok("tween_get_status(I)", {ha}), 0);
    EXPECT_EQ(ok("tween_get_status(I)", {hb}), 2);
    EXPECT_EQ(ok("tween_resume(I)", {0}), 1);
    EXPECT_EQ(ok("tween_get_status(I)", {ha}), 1);
    // Play with handle 0 starts stopped tweens too, unlike resume.
    EXPECT_EQ(ok("tween_play(I)", {0}), 1);
    EXPECT_EQ(ok("tween_get_status(I)", {hb}), 1);
    EXPECT_EQ(ok("tween_stop(I)", {0}), 1);
    EXPECT_EQ(ok("tweenlib_get_tweensplaying()"), 0);
    EXPECT_EQ(ok("tweengroup_get_status(I)", {g}), 2);
    EXPECT_EQ(ok("tweengroup_play(I)", {0}), 1);
    EXPECT_EQ(ok("tweenlib_get_tweengroupsplaying()"), 1);
    // The group form of handle 0 reaches groups and leaves the stopped tweens alone.
    EXPECT_EQ(ok("tweenlib_get_tweensplaying()"), 0);
    EXPECT_EQ(ok("tweengroup_pause(I)", {0}), 1);
    EXPECT_EQ(ok("tweengroup_get_status(I)", {g}), 0);
    EXPECT_EQ(ok("tweengroup_resume(I)", {0}), 1);
    EXPECT_EQ(ok("tweengroup_stop(I)", {0}), 1);
    EXPECT_EQ(ok("tweengroup_get_status(I)", {g}), 2);

    // Only groups in the list: the stand-alone forms change nothing.
    ok("tween_delete(I)", {0});
    // With just a group left the call still succeeds. Handle 0 is refused when the list is empty,
    // not when it lacks records of the wanted sort.
    EXPECT_EQ(ok("tween_play(I)", {0}), 1);
    EXPECT_EQ(ok("tweengroup_get_status(I)", {g}), 2);
}

TEST_F(TweenTest, HandleRefusalsOfControlsAndQueries) {
    const char *controls[] = {"play", "stop", "pause", "resume"};
    // Empty list: refused even for handle 0.
    for (const char *c : controls) {
        std::string up = c;
        for (auto &ch : up) ch = (char)toupper(ch);
        refused(std::string("tween_") + c + "(I)", {0}, 199, ("TWEEN_" + up).c_str(), 1, 0);
        refused(std::string("tweengroup_") + c + "(I)", {0}, 202, ("TWEENGROUP_" + up).c_str(), 1, 0);
    }
    // On an empty list these two answer 0 for handle 0 without an error, whereas tween_get_loop
    // and the group's status query refuse it.
    EXPECT_EQ(ok("tween_get_status(I)", {0}), 0);
    EXPECT_EQ(ok("tween_is_playing(I)", {0}), 0);
    refused("tween_get_loop(I)", {0}, 199, "TWEEN_GET_LOOP", 1, 0);
    refused("tweengroup_get_status(I)", {0}, 202, "TWEENGROUP_GET_STATUS", 1, 0);

    int32_t t = 0;
    int32_t h = new_int(&t, 0, 10, 100);
    int32_t g = new_group(1);
    // A handle of the other sort, and words that name no record at all,
    // among them a fake record that looks like a stand-alone tween.
    int32_t fake[10] = {2, 0, 0, 1, 1, 0, 0, 0, 0, 0};
    const int32_t not_tweens[] = {g, 12345, (int32_t)(intptr_t)fake, KVZ_FAIL};
    const int32_t not_groups[] = {h, 12345, (int32_t)(intptr_t)fake, KVZ_FAIL};
    for (int32_t bad : not_tweens) {
        for (const char *c : controls) {
            std::string up = c;
            for (auto &ch : up) ch = (char)toupper(ch);
            refused(std::string("tween_") + c + "(I)", {bad}, 199, ("TWEEN_" + up).c_str(), 1, bad);
        }
        refused("tween_is_playing(I)", {bad}, 199, "TWEEN_IS_PLAYING", 1, bad);
        refused("tween_get_status(I)", {bad}, 199, "TWEEN_GET_STATUS", 1, bad);
        refused("tween_get_loop(I)", {bad}, 199, "TWEEN_GET_LOOP", 1, bad);
        refused("tween_get_loopcount(I)", {bad}, 199, "TWEEN_GET_LOOPCOUNT", 1, bad);
        refused("tween_set_loop(I,I)", {bad, 3}, 199, "TWEEN_SET_LOOP", 1, bad);
        refused("tween_delete(I)", {bad}, 199, "TWEEN_DELETE", 1, bad);
        // The exists calls are the way to probe a handle: they answer 0 for a bad one and raise no
        // error.
        EXPECT_EQ(ok("tween_exists(I)", {bad}), 0);
    }
    for (int32_t bad : not_groups) {
        refused("tweengroup_play(I)", {bad}, 202, "TWEENGROUP_PLAY", 1, bad);
        refused("tweengroup_is_playing(I)", {bad}, 202, "TWEENGROUP_IS_PLAYING", 1, bad);
        refused("tweengroup_get_loop(I)", {bad}, 202, "TWEENGROUP_GET_LOOP", 1, bad);
        refused("tweengroup_get_loopcount(I)", {bad}, 202, "TWEENGROUP_GET_LOOPCOUNT", 1, bad);
        refused("tweengroup_set_loop(I,I)", {bad, 1}, 202, "TWEENGROUP_SET_LOOP", 1, bad);
        refused("tweengroup_delete(I)", {bad}, 202, "TWEENGROUP_DELETE", 1, bad);
        EXPECT_EQ(ok("tweengroup_exists(I)", {bad}), 0);
    }
    // Records exist now, yet 0 is still refused: setting a loop needs one particular record,
    // unlike the four play controls.
    refused("tweengroup_set_loop(I,I)", {0, 1}, 202, "TWEENGROUP_SET_LOOP", 1, 0);
    refused("tween_set_loop(I,I)", {0, 1}, 199, "TWEEN_SET_LOOP", 1, 0);
    EXPECT_EQ(ok("tween_exists(I)", {h}), 1);
    EXPECT_EQ(ok("tweengroup_exists(I)", {g}), 1);
    EXPECT_EQ(ok("tween_exists(I)", {0}), 0);
    EXPECT_EQ(ok("tweengroup_exists(I)", {0}), 0);
}

TEST_F(TweenTest, DeletionAndStatistics) {
    // On an empty list deletion fails without the 199 or 202 report, whatever the handle. Once the
    // list holds a record, an unknown handle is refused with an error.
    silent_fail("tween_delete(I)", {0});
    silent_fail("tweengroup_delete(I)", {0});
    silent_fail("tween_delete(I)", {1234});

    int32_t t = 0;
    int32_t g1 = new_group(0);
    EXPECT_EQ(ok("tween_delete(I)", {0}), 1);  // only groups: nothing deleted
    EXPECT_EQ(ok("tweengroup_exists(I)", {g1}), 1);
    int32_t a = new_int(&t, 0, 10, 100);
    int32_t g2 = new_group(1);
    attach_int(g2, &t, 0, 5, 100);
    int32_t b = new_int(&t, 0, 10, 100, 0, 0, 0);
    ok("tweengroup_play(I)", {g2});
    // Counts a and b; the member attached to g2 is not a stand-alone tween and is left out.
    EXPECT_EQ(ok("tweenlib_get_numtweens()"), 2);
    EXPECT_EQ(ok("tweenlib_get_numtweengroups()"), 2);
    // Just a: b was created with autoplay 0, and the playing g2 is counted by the group query
    // below.
    EXPECT_EQ(ok("tweenlib_get_tweensplaying()"), 1);
    EXPECT_EQ(ok("tweenlib_get_tweengroupsplaying()"), 1);

    host.frames(2);
    int32_t last = t;
    EXPECT_EQ(ok("tween_delete(I)", {a}), 1);
    EXPECT_EQ(t, last);  // deleting never writes
    EXPECT_EQ(ok("tween_exists(I)", {a}), 0);
    EXPECT_EQ(ok("tween_exists(I)", {b}), 1);
    // Deletes both groups at once, while the stand-alone tween b has to survive.
    EXPECT_EQ(ok("tweengroup_delete(I)", {0}), 1);
    EXPECT_EQ(ok("tweenlib_get_numtweengroups()"), 0);
    EXPECT_EQ(ok("tween_exists(I)", {b}), 1);
    EXPECT_EQ(ok("tween_delete(I)", {b}), 1);
    EXPECT_EQ(ok("tweenlib_get_numtweens()"), 0);
    // The list is empty again, so a stale handle fails silently here, as at the top of the test.
    silent_fail("tween_delete(I)", {b});
    // The list ends are sound after deleting first, middle and last records.
    int32_t x = new_int(&t, 0, 10, 100);
    int32_t y = new_int(&t, 0, 10, 100);
    int32_t z = new_int(&t, 0, 10, 100);
    ok("tween_delete(I)", {y});
    ok("tween_delete(I)", {x});
    // Appended after the middle and the first record have gone, which relies on the list's end
    // still being right; deleting w then removes the last record and leaves z alone.
    int32_t w = new_int(&t, 0, 10, 100);
    ok("tween_delete(I)", {w});
    // Walks the list after the deletions, so a broken link would show up here and not just in the
    // counts.
    host.frames(2);
    EXPECT_EQ(ok("tweenlib_get_numtweens()"), 1);
    ok("tween_delete(I)", {z});
    EXPECT_EQ(ok("tweenlib_get_numtweens()"), 0);
}

}  // namespace
