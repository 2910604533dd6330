// Tween groups: sequential and parallel play, membership, order, the group
// queries, and the allocation failures of every creating call.
#include <cstring>

#include "tween_fixture.h"

namespace {

using kvz::Arg;

class GroupTest : public TweenTest {
  protected:
    int32_t v[5] = {0, 0, 0, 0, 0};

    // A group of five 2-frame int tweens whose starts 1..5 name them A..E.
    int32_t five(int type) {
        int32_t g = new_group(type);
        for (int k = 0; k < 5; k++) attach_int(g, &v[k], k + 1, 10 * (k + 1), kMs2Frames);
        return g;
    }
    // The list order, read through the starts.
    std::string order(int32_t g) {
        std::string s;
        int n = ok("tweengroup_get_numtweens(I)", {g});
        for (int k = 1; k <= n; k++) s += (char)('A' - 1 + (int)cf("tween_get_start(I,I)", {g, k}));
        return s;
    }
    int32_t playing(int32_t g) { return ok("tweengroup_get_tweenplaying(I)", {g}); }
    int32_t move(int32_t g, int p, int w) { return ok("tweengroup_move_tween(I,I,I)", {g, p, w}); }
};

TEST_F(GroupTest, SequentialPlaysOneAfterTheOther) {
    int32_t a = 0, b = 0;
    int32_t g = new_group(1);
    EXPECT_EQ(attach_int(g, &a, 0, 20, kMs2Frames), 1);
    EXPECT_EQ(attach_int(g, &b, 100, 130, kMs3Frames), 2);
    EXPECT_EQ(ok("tweengroup_get_status(I)", {g}), 2);
    host.frame();
    EXPECT_EQ(a, 0) << "a stopped group writes nothing";
    ok("tweengroup_play(I)", {g});
    // update: value written into a, into b (-1: nothing)
    const int want_a[] = {0, 10, 20, -1, -1, -1, -1};
    const int want_b[] = {-1, -1, -1, 100, 110, 120, 130};
    const int want_playing[] = {1, 1, 2, 2, 2, 2, 1};
    for (int u = 0; u < 7; u++) {
        a = b = -1;
        host.frame();
        EXPECT_EQ(a, want_a[u]) << "update " << u + 1;
        EXPECT_EQ(b, want_b[u]) << "update " << u + 1;
        EXPECT_EQ(playing(g), want_playing[u]) << "update " << u + 1;
    }
    EXPECT_EQ(ok("tweengroup_get_status(I)", {g}), 2);
}

TEST_F(GroupTest, ParallelWaitsForItsLongestMember) {
    int32_t a = 0, b = 0;
    int32_t g = new_group(0);
    attach_int(g, &a, 0, 20, kMs2Frames);
    attach_int(g, &b, 0, 50, kMs5Frames);
    ok("tweengroup_set_loop(I,I)", {g, 1});
    ok("tweengroup_play(I)", {g});
    const int want_a[] = {0, 10, 20, -1, -1, -1, 0, 10};
    const int want_b[] = {0, 10, 20, 30, 40, 50, 0, 10};
    for (int u = 0; u < 8; u++) {
        a = b = -1;
        host.frame();
        EXPECT_EQ(a, want_a[u]) << "update " << u + 1;
        EXPECT_EQ(b, want_b[u]) << "update " << u + 1;
        EXPECT_EQ(ok("tweengroup_get_loopcount(I)", {g}), u < 5 ? 0 : 1) << "update " << u + 1;
    }
    host.frames(4);  // update 12 ends the second pass
    EXPECT_EQ(ok("tweengroup_get_status(I)", {g}), 2);
    EXPECT_EQ(ok("tweengroup_get_loopcount(I)", {g}), 0);
}

TEST_F(GroupTest, GroupsEndTheirPassesByTheirOwnMembers) {
    int32_t a = 0, b = 0;
    int32_t g1 = new_group(0), g2 = new_group(0), empty = new_group(1);
    attach_int(g1, &a, 0, 20, kMs2Frames);
    attach_int(g2, &b, 0, 50, kMs5Frames);
    for (int32_t g : {g1, g2, empty}) {
        ok("tweengroup_set_loop(I,I)", {g, -1});
        ok("tweengroup_play(I)", {g});
    }
    host.frames(6);
    EXPECT_EQ(ok("tweengroup_get_loopcount(I)", {g1}), 2);
    EXPECT_EQ(ok("tweengroup_get_loopcount(I)", {g2}), 1);
    // A playing group without tweens stays playing and does nothing.
    EXPECT_EQ(ok("tweengroup_get_status(I)", {empty}), 1);
    EXPECT_EQ(ok("tweengroup_get_loopcount(I)", {empty}), 0);
}

TEST_F(GroupTest, PauseResumeStopOfAGroup) {
    int32_t g = five(1);
    EXPECT_EQ(ok("tweengroup_pause(I)", {g}), 1);  // stopped: left stopped, result 1
    EXPECT_EQ(ok("tweengroup_get_status(I)", {g}), 2);
    EXPECT_EQ(ok("tweengroup_resume(I)", {g}), 1);
    EXPECT_EQ(ok("tweengroup_get_status(I)", {g}), 2);
    ok("tweengroup_play(I)", {g});
    host.frames(4);  // A done, B at frame 1
    EXPECT_EQ(ok("tweengroup_pause(I)", {g}), 1);
    EXPECT_EQ(ok("tweengroup_is_playing(I)", {g}), 0);
    v[1] = -1;
    host.frames(3);
    EXPECT_EQ(v[1], -1);
    ok("tweengroup_resume(I)", {g});
    host.frame();
    EXPECT_EQ(v[1], 11);  // B, 2 to 20, at frame 1 of 2
    EXPECT_EQ(ok("tweengroup_stop(I)", {g}), 1);
    EXPECT_EQ(playing(g), 1);
    ok("tweengroup_play(I)", {g});
    host.frame();
    EXPECT_EQ(v[0], 1);  // the first tween again, from frame 0
}

TEST_F(GroupTest, AttachingAStandAloneTween) {
    int32_t t = 0;
    int32_t h = new_int(&t, 0, 40, kMs4Frames);
    host.frames(2);  // half way through
    int32_t g = new_group(1);
    EXPECT_EQ(ok("tweenlib_get_numtweens()"), 1);
    EXPECT_EQ(ok("tweengroup_attach_tween(I,I)", {g, h}), 1);
    EXPECT_EQ(ok("tween_exists(I)", {h}), 0);
    EXPECT_EQ(ok("tweenlib_get_numtweens()"), 0);
    EXPECT_FLOAT_EQ(cf("tween_get_end(I,I)", {g, 1}), 40);
    ok("tweengroup_play(I)", {g});
    host.frame();
    EXPECT_EQ(t, 0);  // restarted from frame 0 inside the group
    refused("tween_play(I)", {h}, 199, "TWEEN_PLAY", 1, h);
}

TEST_F(GroupTest, AttachRefusals) {
    const char *sig = "tweengroup_attach_tween(I,I)";
    const char *name = "TWEENGROUP_ATTACH_TWEEN";
    refused(sig, {5, 6}, 202, name, 1, 5);
    int32_t t = 0;
    int32_t h = new_int(&t, 0, 1, 100);
    int32_t g = new_group(0);
    refused(sig, {0, h}, 202, name, 1, 0);
    refused(sig, {g, 0}, 199, name, 2, 0);
    refused(sig, {g, g}, 199, name, 2, g);
    refused(sig, {h, h}, 202, name, 1, h);
    refused(sig, {g, 777}, 199, name, 2, 777);
    // The group is checked before the tween.
    refused(sig, {h, g}, 202, name, 1, h);
    EXPECT_EQ(ok("tweengroup_get_numtweens(I)", {g}), 0);
    EXPECT_EQ(ok("tween_exists(I)", {h}), 1);

    // Creating inside a group.
    std::string isig = attach_sig("IP", false);
    refused(isig, {g, nullptr, 0, 1, 0, 11, 5}, 195, name, 2, 0);
    refused(isig, {g, &t, 0, 1, 0, 11, 5}, 196, name, 5, 0);
    refused(isig, {g, &t, 0, 1, 10, 11, 5}, 197, name, 6, 11);
    refused(isig, {g, &t, 0, 1, 10, -1, 5}, 197, name, 6, -1);
    refused(isig, {g, &t, 0, 1, 10, 0, 5}, 198, name, 7, 5);
    // A handle that is no group is reported with the value 0.
    refused(isig, {h, &t, 0, 1, 10, 0, 0}, 202, name, 1, 0);
    refused(isig, {0, &t, 0, 1, 10, 0, 0}, 202, name, 1, 0);
    ok("tweengroup_delete(I)", {g});
    refused(isig, {g, &t, 0, 1, 10, 0, 0}, 202, name, 1, 0);
}

TEST_F(GroupTest, CreatingEveryKindInsideAGroup) {
    alignas(8) uint8_t buf[7][8];
    memset(buf, 0, sizeof buf);
    const char *letters[] = {"SBP", "BP", "SWP", "WP", "IP", "DWP", "FP"};
    int32_t g = new_group(0);
    for (int k = 0; k < 7; k++) {
        std::string ptr = letters[k];
        std::vector<Arg> a{g, Arg((const void *)buf[k]), value_arg(ptr, -2), value_arg(ptr, 300), kMs4Frames, 0, 0};
        bool init = k % 2 == 0;
        if (init) a.push_back(1);
        EXPECT_EQ(ok(attach_sig(ptr, init), a), k + 1) << ptr;
    }
    // Target init wrote the start into the even-numbered ones only.
    EXPECT_EQ((int8_t)buf[0][0], -2);
    EXPECT_EQ(buf[1][0], 0);
    int16_t sw;
    memcpy(&sw, buf[2], 2);
    EXPECT_EQ(sw, -2);
    ok("tweengroup_play(I)", {g});
    host.frames(5);
    int32_t i;
    uint32_t dw;
    uint16_t w;
    float f;
    EXPECT_EQ((int8_t)buf[0][0], 44);
    EXPECT_EQ(buf[1][0], 44);
    memcpy(&sw, buf[2], 2);
    EXPECT_EQ(sw, 300);
    memcpy(&w, buf[3], 2);
    EXPECT_EQ(w, 300);
    memcpy(&i, buf[4], 4);
    EXPECT_EQ(i, 300);
    memcpy(&dw, buf[5], 4);
    EXPECT_EQ(dw, 300u);
    memcpy(&f, buf[6], 4);
    EXPECT_EQ(f, 300.0f);
    EXPECT_EQ(ok("tweengroup_get_status(I)", {g}), 2);
}

TEST_F(GroupTest, DetachingAMember) {
    int32_t g = new_group(1);
    attach_int(g, &v[0], 1, 10, kMs2Frames);
    attach_int(g, &v[1], 2, 20, kMs2Frames);
    attach_int(g, &v[2], 3, 30, kMs2Frames);
    refused("tweengroup_detach_tween(I,I)", {g, 4}, 199, "TWEENGROUP_DETACH_TWEEN", 2, 4);
    refused("tweengroup_detach_tween(I,I)", {g, 0}, 199, "TWEENGROUP_DETACH_TWEEN", 2, 0);
    refused("tweengroup_detach_tween(I,I)", {0, 1}, 202, "TWEENGROUP_DETACH_TWEEN", 1, 0);
    int32_t h = ok("tweengroup_detach_tween(I,I)", {g, 2});
    EXPECT_EQ(ok("tween_exists(I)", {h}), 1);
    EXPECT_EQ(ok("tween_get_status(I)", {h}), 2);
    EXPECT_EQ(ok("tween_get_loop(I)", {h}), 0);
    EXPECT_FLOAT_EQ(cf("tween_get_start(I)", {h}), 2);
    EXPECT_EQ(ok("tweengroup_get_numtweens(I)", {g}), 2);
    EXPECT_FLOAT_EQ(cf("tween_get_start(I,I)", {g, 2}), 3);
    // The detached tween plays on its own.
    ok("tween_play(I)", {h});
    host.frames(3);
    EXPECT_EQ(v[1], 20);
    EXPECT_EQ(ok("tweenlib_get_numtweens()"), 1);
}

TEST_F(GroupTest, RemovingTheCurrentLastTweenEndsThePass) {
    for (bool detach : {true, false}) {
        for (int loop : {0, -1}) {
            SCOPED_TRACE(std::string(detach ? "detach" : "delete") + " loop " + std::to_string(loop));
            int32_t g = new_group(1);
            attach_int(g, &v[0], 1, 10, kMs2Frames);
            attach_int(g, &v[1], 2, 20, kMs2Frames);
            ok("tweengroup_set_loop(I,I)", {g, loop});
            ok("tweengroup_play(I)", {g});
            host.frames(3);
            EXPECT_EQ(playing(g), 2);
            ok(detach ? "tweengroup_detach_tween(I,I)" : "tweengroup_delete_tween(I,I)", {g, 2});
            EXPECT_EQ(playing(g), 1);
            EXPECT_EQ(ok("tweengroup_get_status(I)", {g}), loop == 0 ? 2 : 1);
            // An endless group counts the pass on detach only.
            EXPECT_EQ(ok("tweengroup_get_loopcount(I)", {g}), loop == -1 && detach ? 1 : 0);
            ok("tweengroup_delete(I)", {g});
        }
    }
    // Removing a current tween that has a successor hands play to it.
    int32_t g = five(1);
    ok("tweengroup_play(I)", {g});
    host.frames(3);
    ok("tweengroup_delete_tween(I,I)", {g, 2});
    EXPECT_EQ(playing(g), 2);
    EXPECT_EQ(order(g), "ACDE");
    v[2] = -1;
    host.frame();
    EXPECT_EQ(v[2], 3);
    // Removing the only tween empties the group.
    int32_t one = new_group(1);
    attach_int(one, &v[0], 1, 10, kMs2Frames);
    ok("tweengroup_play(I)", {one});
    ok("tweengroup_detach_tween(I,I)", {one, 1});
    EXPECT_EQ(ok("tweengroup_get_numtweens(I)", {one}), 0);
    refused("tweengroup_get_tweenplaying(I)", {one}, 202, "TWEENGROUP_GET_TWEENPLAYING", 1, one);
    host.frames(2);
}

TEST_F(GroupTest, DeletingEveryMember) {
    int32_t g = five(0);
    ok("tweengroup_set_loop(I,I)", {g, -1});
    ok("tweengroup_play(I)", {g});
    host.frames(5);
    int32_t before[5];
    memcpy(before, v, sizeof v);
    EXPECT_EQ(ok("tweengroup_delete_tween(I,I)", {g, 0}), 1);
    EXPECT_EQ(ok("tweengroup_get_numtweens(I)", {g}), 0);
    EXPECT_EQ(ok("tweengroup_get_status(I)", {g}), 2);
    EXPECT_EQ(ok("tweengroup_get_loopcount(I)", {g}), 0);
    host.frames(2);
    EXPECT_EQ(0, memcmp(before, v, sizeof v));
    refused("tweengroup_delete_tween(I,I)", {g, 1}, 199, "TWEENGROUP_DELETE_TWEEN", 2, 1);
    refused("tweengroup_delete_tween(I,I)", {1, 0}, 202, "TWEENGROUP_DELETE_TWEEN", 1, 1);
    // The group can be filled again.
    EXPECT_EQ(attach_int(g, &v[0], 1, 2, 100), 1);
}

TEST_F(GroupTest, MembershipTestAndQueries) {
    int32_t t = 0;
    int32_t h = new_int(&t, 0, 1, 100);
    int32_t g = five(1);
    int32_t par = five(0);
    const struct {
        int32_t g, p, want;
    } cases[] = {{g, -1, 0}, {g, 0, 0}, {g, 1, 1}, {g, 5, 1}, {g, 6, 0}, {0, 1, 0}, {h, 1, 0}, {999, 1, 0}};
    for (const auto &c : cases) EXPECT_EQ(ok("tweengroup_tween_exists(I,I)", {c.g, c.p}), c.want) << c.p;
    EXPECT_EQ(ok("tweengroup_get_type(I)", {g}), 1);
    EXPECT_EQ(ok("tweengroup_get_type(I)", {par}), 0);
    EXPECT_EQ(ok("tweengroup_get_numtweens(I)", {par}), 5);
    EXPECT_EQ(playing(g), 1);
    refused("tweengroup_get_tweenplaying(I)", {par}, 202, "TWEENGROUP_GET_TWEENPLAYING", 1, par);
    refused("tweengroup_get_numtweens(I)", {h}, 202, "TWEENGROUP_GET_NUMTWEENS", 1, h);
    refused("tweengroup_get_type(I)", {0}, 202, "TWEENGROUP_GET_TYPE", 1, 0);
}

// Every rule of tweengroup_move_tween on A B C D E.
TEST_F(GroupTest, MoveRules) {
    const struct {
        int p, w, result;
        const char *order;
    } cases[] = {
        {3, 1, 1, "CABDE"},  {2, -3, 1, "BACDE"},  // to the front
        {2, 5, 1, "ACDEB"},  {4, -4, 1, "ABCED"},  // to the end
        {3, 2, 1, "ACBDE"},                        // one step back
        {2, 3, 1, "ACBDE"},                        // one step forward
        {2, -4, 1, "ACBDE"}, {5, -4, 0, "ABCDE"},  // forward
        {4, -3, 1, "ABDCE"}, {1, -3, 0, "ABCDE"},  // back
        {2, -2, 1, "ACDEB"}, {5, -2, 1, "ABCDE"},  // last
        {4, -1, 1, "DABCE"}, {1, -1, 1, "ABCDE"},  // first
        {1, 4, 1, "BCDAE"},  {5, 2, 1, "AEBCD"},  {2, 4, 1, "ACDBE"}, {4, 2, 1, "ADBCE"},  // to w
        {3, 3, 1, "ABCDE"},
    };
    for (const auto &c : cases) {
        int32_t g = five(1);
        EXPECT_EQ(move(g, c.p, c.w), c.result) << c.p << " to " << c.w;
        EXPECT_EQ(order(g), c.order) << c.p << " to " << c.w;
        // first/last stay exact: a walk backwards through a move to the end
        // and to the front keeps every member.
        move(g, 5, 1);
        move(g, 1, 5);
        EXPECT_EQ(order(g), c.order) << c.p << " to " << c.w;
        EXPECT_EQ(playing(g), 1);  // stopped: current stays the first
        ok("tweengroup_delete(I)", {g});
    }
}

TEST_F(GroupTest, MoveRefusals) {
    const char *sig = "tweengroup_move_tween(I,I,I)";
    const char *name = "TWEENGROUP_MOVE_TWEEN";
    refused(sig, {1, 1, 1}, 202, name, 1, 1);
    int32_t g = five(1);
    int32_t t = 0;
    int32_t h = new_int(&t, 0, 1, 100);
    refused(sig, {0, 1, 2}, 202, name, 1, 0);
    refused(sig, {g, 1, 0}, 203, name, 3, 0);
    refused(sig, {g, 1, -5}, 203, name, 3, -5);
    refused(sig, {g, 1, 6}, 203, name, 3, 6);
    refused(sig, {h, 1, 0}, 203, name, 3, 0);  // the where value is checked first
    refused(sig, {h, 1, 6}, 202, name, 1, h);  // the group before the range
    refused(sig, {g, 0, 2}, 199, name, 2, 0);
    refused(sig, {g, 6, 2}, 199, name, 2, 6);
    EXPECT_EQ(order(g), "ABCDE");
}

TEST_F(GroupTest, MovesKeepThePlayingTweenPlaying) {
    // B is playing; each move of B hands play to the tween that followed it.
    const struct {
        int w;
        const char *order;
        int current;
    } cases[] = {{1, "BACDE", 3}, {-2, "ACDEB", 2}, {-3, "BACDE", 3}, {-4, "ACBDE", 2}, {4, "ACDBE", 2}};
    for (const auto &c : cases) {
        int32_t g = five(1);
        ok("tweengroup_play(I)", {g});
        host.frames(3);
        ASSERT_EQ(playing(g), 2);
        move(g, 2, c.w);
        EXPECT_EQ(order(g), c.order) << c.w;
        EXPECT_EQ(playing(g), c.current) << c.w;
        memset(v, 0xff, sizeof v);
        host.frame();
        EXPECT_EQ(v[2], 3) << c.w << ": C starts";
        ok("tweengroup_delete(I)", {g});
    }
    // A stopped group's first tween is its current one, also after a move to the front.
    int32_t g = five(1);
    move(g, 4, 1);
    EXPECT_EQ(playing(g), 1);
    ok("tweengroup_play(I)", {g});
    host.frame();
    EXPECT_EQ(v[3], 4);
}

TEST_F(GroupTest, EveryMoveRestartsTheMovedTween) {
    int32_t a = 0, b = 0;
    int32_t g = new_group(0);
    attach_int(g, &a, 0, 40, kMs4Frames);
    attach_int(g, &b, 0, 40, kMs4Frames);
    ok("tweengroup_play(I)", {g});
    host.frames(3);
    EXPECT_EQ(a, 20);
    // Refused step back of the first tween: nothing moves, but its frame is reset.
    EXPECT_EQ(move(g, 1, -3), 0);
    host.frame();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 30);
    // w = p changes nothing at all.
    EXPECT_EQ(move(g, 2, 2), 1);
    host.frame();
    EXPECT_EQ(b, 40);
}

TEST_F(GroupTest, AllocationFailuresLeaveEverythingAsItWas) {
    int32_t t = 5;
    // tween_new: the tween record, then the list record.
    for (size_t size : {kTweenRecordSize, kListRecordSize}) {
        tween_fail_next_calloc(size);
        refused(new_sig("IP", true), {&t, 1, 2, 100, 0, 0, 1, 0, 1}, 100, "TWEEN_NEW", 1, 0);
        EXPECT_EQ(t, 5);
    }
    tween_fail_next_calloc(0);
    EXPECT_EQ(ok("tweenlib_get_numtweens()"), 0);

    tween_fail_next_calloc(kListRecordSize);
    refused("tweengroup_new(I)", {1}, 100, "TWEENGROUP_NEW", 1, 0);
    tween_fail_next_calloc(0);
    EXPECT_EQ(ok("tweenlib_get_numtweengroups()"), 0);

    int32_t g = five(1);
    tween_fail_next_calloc(kTweenRecordSize);
    refused(attach_sig("IP", false), {g, &t, 0, 1, 10, 0, 0}, 100, "TWEENGROUP_ATTACH_TWEEN", 1, 0);
    tween_fail_next_calloc(0);
    EXPECT_EQ(ok("tweengroup_get_numtweens(I)", {g}), 5);

    // Detach: the group keeps its tween when the new record cannot be made.
    ok("tweengroup_play(I)", {g});
    host.frames(3);
    tween_fail_next_calloc(kListRecordSize);
    refused("tweengroup_detach_tween(I,I)", {g, 2}, 100, "TWEENGROUP_DETACH_TWEEN", 1, 0);
    tween_fail_next_calloc(0);
    EXPECT_EQ(order(g), "ABCDE");
    EXPECT_EQ(playing(g), 2);
    EXPECT_EQ(ok("tweenlib_get_numtweens()"), 0);
    v[1] = -1;
    host.frame();
    EXPECT_EQ(v[1], 2);  // B starts where it would have
    EXPECT_NE(ok("tweengroup_detach_tween(I,I)", {g, 2}), 0);
}

}  // namespace
