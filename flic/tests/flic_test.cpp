// The FLI/FLC module through the stand-in host: registration, playback
// into the screen and the palette, the records it queues, and its refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "flic_player.h"
#include "flic_writer.h"
#include "kvz_graphics.h"
#include "kvz_host.h"
#include "registration_table.h"

namespace {

// The records taken from the blit lists while a test watches.
__KVZBlit2D__ *(*g_take)(void) = nullptr;
std::vector<__KVZBlit2D__ *> g_taken;
// Put in the place of the device's GetAndUpdateBlitList. It passes each call on, so drawing works
// as usual, and notes the record. The slot is a plain function pointer that can carry no state,
// hence the globals.
__KVZBlit2D__ *CountingTake() {
    __KVZBlit2D__ *b = g_take();
    g_taken.push_back(b);
    return b;
}

Bytes Pattern(int w, int h, int seed) {
    Bytes p((size_t)w * h);
    // Values stay within 1 to 250, so a picture pixel is never 0 and cannot be mistaken for one
    // that BLACK has cleared.
    for (int i = 0; i < w * h; i++) p[i] = (uint8_t)(1 + (i * 5 + seed * 17 + (i / w)) % 250);
    return p;
}

class FlicTest : public ::testing::Test {
  protected:
    kvz::Host h;
    __KVZDevice2D__ *d = nullptr;

    void SetUp() override {
        // graphics2D goes first because flic names it as a dependency, and the device used below
        // is only fetched after init.
        ASSERT_TRUE(h.load("graphics2D")) << h.last_error();
        ASSERT_TRUE(h.load("flic")) << h.last_error();
        h.init();
        ASSERT_TRUE(h.fatals.empty());
        d = (__KVZDevice2D__ *)h.runtime()->device2D;
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->mode->bpp, 8);
        // The real function must be saved before the slot is overwritten, or CountingTake would
        // have nothing to call.
        g_take = d->GetAndUpdateBlitList;
        d->GetAndUpdateBlitList = CountingTake;
        // One frame is run and its records dropped, so that anything queued during start-up is not
        // counted in a test.
        h.frame();
        g_taken.clear();
    }
    void TearDown() override {
        // Runs before the host member is destroyed, so the device gets its own function back
        // first. The check covers a SetUp that stopped before the device was found.
        if (d && g_take) d->GetAndUpdateBlitList = g_take;
    }

    std::string file(const Bytes &bytes, const char *suffix = ".fli") {
        const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info();
        // The name comes from the running test, so tests do not overwrite each other's files. Two
        // calls in one test with the same suffix do write the same file.
        std::string n = std::string("flic_") + t->name() + suffix;
        WriteFile(n, bytes);
        return n;
    }
    int call(const std::string &sig, const std::vector<kvz::Arg> &args = {}) {
        kvz::Result r = h.call(sig, args);
        // A signature that is not registered fails here by name, instead of turning up as a
        // puzzling return value in the caller.
        EXPECT_TRUE(r.found) << sig;
        return r.i;
    }
    Bytes screen_rect(int x, int y, int w, int hh) const {
        Bytes b;
        const __KVZSurface2D__ *s = d->screen;
        for (int j = 0; j < hh; j++) {
            // Rows are found by the surface's pitch, which may differ from its width. Nothing is
            // clipped, so the rectangle must lie on the screen.
            const uint8_t *row = (const uint8_t *)s->data + (size_t)(y + j) * s->pitch + x;
            b.insert(b.end(), row, row + w);
        }
        return b;
    }
    Bytes palette() const {
        Bytes p(768);
        d->copy_palette((__KVZPalette2D__ *)p.data());
        return p;
    }
    void set_mode(int bpp) {
        d->mode->bpp = bpp;
        d->VID_SetGFXMode();
        // An ASSERT in a helper leaves only the helper; the calling test goes on with the failure
        // recorded.
        ASSERT_EQ(d->screen->bpp, bpp);
    }
};

const kvz::RegistrationRow kRegistration[] = {
#include "registration.inc"
};

Bytes TenFrames(int w, int h) {
    FlicWriter wr(flic::kTypeFli, w, h);
    for (int f = 0; f < 10; f++) wr.Frame({CopyChunk(Pattern(w, h, f))});
    return wr.Finish();
}

}  // namespace

TEST_F(FlicTest, RegistersExactlyItsTables) {
    const kvz::ModuleInfo *m = h.module("flic");
    ASSERT_NE(m, nullptr);
    // Whole lists are compared, so an extra slot, a missing one or another order fails as well.
    EXPECT_EQ(m->slots_called, (std::vector<int>{24, 28, 32, 36}));
    kvz::expect_registration(*m, kRegistration);
    ASSERT_EQ(m->hooks.size(), 3u);
    EXPECT_EQ(m->hooks[0].first, 1);
    EXPECT_EQ(m->hooks[1].first, 2);
    EXPECT_EQ(m->hooks[2].first, 4);
    EXPECT_TRUE(m->has_priority);
    EXPECT_EQ(m->priority, -256);
    EXPECT_EQ(m->dependencies, std::vector<std::string>{"KVZ_mod_graphics2D"});
}

TEST_F(FlicTest, TenFramesThenTheEndThenFrameOneAgain) {
    std::string name = file(TenFrames(16, 8));
    // A successful start returns the number of frames from the header, not a plain yes.
    EXPECT_EQ(call("start_fli(S,I,I)", {name.c_str(), 30, 20}), 10);
    EXPECT_TRUE(h.errors.empty());
    for (int f = 0; f < 10; f++) {
        g_taken.clear();
        ASSERT_EQ(call("frame_fli()"), 1) << f;
        h.frame();
        // Exactly one record for each host frame: none would mean nothing was queued, two that the
        // picture was drawn twice.
        ASSERT_EQ(g_taken.size(), 1u) << f;
        EXPECT_EQ(screen_rect(30, 20, 16, 8), Pattern(16, 8, f)) << f;
    }
    g_taken.clear();
    // The eleventh call is the rewind. It returns 0, and while the animation stands at its end no
    // record is queued; the call after it plays frame 0 again.
    EXPECT_EQ(call("fli_frame()"), 0);
    h.frame();
    EXPECT_TRUE(g_taken.empty());
    EXPECT_EQ(call("frame_fli()"), 1);
    h.frame();
    ASSERT_EQ(g_taken.size(), 1u);
    EXPECT_EQ(screen_rect(30, 20, 16, 8), Pattern(16, 8, 0));
    // Reset: the next frame is the first again.
    call("frame_fli()");
    EXPECT_EQ(call("reset_fli()"), 1);
    EXPECT_EQ(call("frame_fli()"), 1);
    h.frame();
    EXPECT_EQ(screen_rect(30, 20, 16, 8), Pattern(16, 8, 0));
    EXPECT_EQ(call("end_fli()"), 1);
    g_taken.clear();
    h.frame();
    EXPECT_TRUE(g_taken.empty());
    // With nothing open, asking for a frame gives 0, the same as at the end, while end and reset
    // return KVZ_FAIL.
    EXPECT_EQ(call("frame_fli()"), 0);
    EXPECT_EQ(call("fli_end()"), KVZ_FAIL);
    EXPECT_EQ(call("fli_reset()"), KVZ_FAIL);
}

TEST_F(FlicTest, QueuesOneRecordOfTheFrameEveryFrame) {
    std::string name = file(TenFrames(8, 4));
    ASSERT_EQ(call("fli_start(S,I,I)", {name.c_str(), 5, 6}), 10);
    ASSERT_EQ(call("fli_frame()"), 1);
    // One decoded frame and three host frames: the record is queued anew for every host frame,
    // whether or not the animation has moved on.
    for (int k = 0; k < 3; k++) {
        g_taken.clear();
        h.frame();
        ASSERT_EQ(g_taken.size(), 1u);
        // The record is looked at after the frame has been drawn, so this relies on the list
        // leaving it readable and unchanged until then.
        const __KVZBlit2D__ *b = g_taken[0];
        EXPECT_EQ(b->x, 5);
        EXPECT_EQ(b->y, 6);
        EXPECT_EQ(b->owner, nullptr);
        EXPECT_EQ(b->flags, 8);
        EXPECT_EQ(b->region, 0);
        EXPECT_EQ(b->alpha, 255);
        EXPECT_EQ(b->fxmode, 0);
        EXPECT_EQ(b->fxcolor, 0);
        EXPECT_EQ(b->fxintensity, 0);
        EXPECT_EQ(b->use_clip, 0);
        // Target and blit function must be the device's present ones, compared as pointers.
        EXPECT_EQ(b->dst, d->screen);
        EXPECT_EQ(b->blit, d->Blit);
        ASSERT_NE(b->src, nullptr);
        EXPECT_EQ(b->src->bpp, 8);
        EXPECT_EQ(b->src->width, 8);
        EXPECT_EQ(b->src->cpoint[0].x, 0);
        EXPECT_EQ(b->src->cpoint[0].y, 0);
    }
    // Index 0 is drawn too.
    EXPECT_EQ(screen_rect(5, 6, 8, 4), Pattern(8, 4, 0));
}

TEST_F(FlicTest, EveryChunkTypeDecodesToItsFrameAndPalette) {
    const int w = 8, hh = 6;
    Bytes colours(768);
    // Kept to 0 to 63, so the scaling by 4 tops out at 252 and never wraps; the expected palette
    // is then a plain product.
    for (int i = 0; i < 768; i++) colours[i] = (uint8_t)((i * 3) & 63);
    Bytes first = Pattern(w, hh, 1);
    FlicWriter wr(flic::kTypeFlc, w, hh);
    wr.Prefix();
    // 1: COLOR_64 of all entries and a BYTE_RUN picture.
    wr.Frame({ColorChunk(flic::kColor64, {{0, colours}}), ByteRunChunk(first, w, hh, 77)});
    // 2: DELTA_FLC.
    Sub flc{flic::kDeltaFlc, {}};
    Put16(flc.data, 1);
    Put16(flc.data, 0xFFFE);  // skip two lines
    Put16(flc.data, 0x8000 | 0x66);
    Put16(flc.data, 1);
    // Skip 2, then the word twice: x 2 to 5 become 10 20 10 20 in hex.
    flc.data.insert(flc.data.end(), {2, 0xFE, 0x10, 0x20});
    wr.Frame({flc});
    // 3: DELTA_FLI and PSTAMP.
    Sub fli{flic::kDeltaFli, {}};
    Put16(fli.data, 4);
    Put16(fli.data, 1);
    fli.data.insert(fli.data.end(), {2, 1, 2, 0x30, 0x31, 1, 0xFE, 0x40});
    // The stamp comes first, so the delta is only reached if the stamp's data is stepped over by
    // its full length.
    wr.Frame({Sub{flic::kPstamp, Bytes(12, 9)}, fli});
    // 4: COLOR_256 packets.
    wr.Frame({ColorChunk(flic::kColor256, {{3, {250, 251, 252}}, {2, {1, 2, 3, 4, 5, 6}}})});
    // 5: BLACK, 6: FLI_COPY.
    wr.Frame({Sub{flic::kBlack, {}}});
    Bytes last = Pattern(w, hh, 6);
    wr.Frame({CopyChunk(last)});
    std::string name = file(wr.Finish(), ".flc");
    // Six frames: the prefix chunk at the front is not one of them.
    ASSERT_EQ(call("start_fli(S,I,I)", {name.c_str(), 0, 0}), 6);

    Bytes pal(768);
    for (int i = 0; i < 768; i++) pal[i] = (uint8_t)(colours[i] * 4);
    // Carried along through the test, because a delta frame changes only some pixels and the rest
    // must remain from the frame before.
    Bytes frame = first;
    ASSERT_EQ(call("frame_fli()"), 1);
    h.frame();
    EXPECT_EQ(screen_rect(0, 0, w, hh), frame);
    EXPECT_EQ(palette(), pal);

    frame[2 * w + 7] = 0x66;
    frame[2 * w + 2] = frame[2 * w + 4] = 0x10;
    frame[2 * w + 3] = frame[2 * w + 5] = 0x20;
    ASSERT_EQ(call("frame_fli()"), 1);
    h.frame();
    EXPECT_EQ(screen_rect(0, 0, w, hh), frame);

    frame[4 * w + 1] = 0x30, frame[4 * w + 2] = 0x31, frame[4 * w + 4] = frame[4 * w + 5] = 0x40;
    ASSERT_EQ(call("frame_fli()"), 1);
    h.frame();
    EXPECT_EQ(screen_rect(0, 0, w, hh), frame);

    ASSERT_EQ(call("frame_fli()"), 1);
    Bytes want = pal;
    // Entry 3 is at byte 9. The index then stands at 4, and a skip of 2 leads to entry 6, byte 18.
    // COLOR_256 values are taken as they are, without the factor 4.
    want[9] = 250, want[10] = 251, want[11] = 252;
    for (int i = 0; i < 6; i++) want[18 + i] = (uint8_t)(i + 1);
    // No host frame has been run since the call, so the palette is changed by frame_fli itself and
    // not when the picture is drawn.
    EXPECT_EQ(palette(), want);

    ASSERT_EQ(call("frame_fli()"), 1);
    h.frame();
    EXPECT_EQ(screen_rect(0, 0, w, hh), Bytes(w * hh, 0));
    ASSERT_EQ(call("frame_fli()"), 1);
    h.frame();
    EXPECT_EQ(screen_rect(0, 0, w, hh), last);
    EXPECT_EQ(call("frame_fli()"), 0);  // the rewind
    ASSERT_EQ(call("frame_fli()"), 1);   // frame 1 again, through the prefix chunk
    h.frame();
    EXPECT_EQ(screen_rect(0, 0, w, hh), first);
    EXPECT_TRUE(h.errors.empty());
}

TEST_F(FlicTest, StartRefusals) {
    std::string ok = file(TenFrames(16, 8));
    struct Case {
        std::vector<kvz::Arg> args;
        int error;  // 0: none
    } cases[] = {
        {{ok.c_str(), -1, 0}, 0},
        {{ok.c_str(), 0, -1}, 0},
        {{ok.c_str(), 305, 0}, 0},    // 16 + 305 = 321 > 320
        {{ok.c_str(), 0, 193}, 0},    // 8 + 193 = 201 > 200
        {{"no such file.fli", 0, 0}, 147},
        {{kvz::Arg::word('Z'), 0, 0}, 147},   // the file "Z"
        {{kvz::Arg::word(0), 0, 0}, 0},       // the null text
    };
    // Replaces the 0 in the table: a frame reaching past the right or bottom edge is reported as
    // 130, while negative positions and the null text fail without a report.
    cases[2].error = 130;
    cases[3].error = 130;
    for (const Case &c : cases) {
        h.clear_reports();
        EXPECT_EQ(call("start_fli(S,I,I)", c.args), KVZ_FAIL);
        if (!c.error) {
            EXPECT_TRUE(h.errors.empty());
            continue;
        }
        ASSERT_EQ(h.errors.size(), 1u);
        EXPECT_EQ(h.errors[0].code, c.error);
        EXPECT_EQ(h.errors[0].name, "FLI_START");
        EXPECT_EQ(h.errors[0].is_text, 1);
        EXPECT_EQ(h.errors[0].argument, 1);
        const kvz::Arg &name = c.args[0];
        // A name given as a single word is reported as a text of that one character, so 'Z' is
        // expected as "Z".
        EXPECT_EQ(h.errors[0].text, name.kind == kvz::Arg::Word ? std::string(1, (char)name.i) : name.text);
    }
    // 304 + 16 = 320 and 192 + 8 = 200, the largest position at which the frame still fits; one
    // more in x is the 305 refused above.
    EXPECT_EQ(call("start_fli(S,I,I)", {ok.c_str(), 304, 192}), 10);  // fits exactly
    // Not a flic, a short header, a 321-pixel-wide animation at x 0.
    Bytes bad = TenFrames(4, 4);
    // Bytes 4 and 5 of the header hold the type.
    Set16(bad, 4, 0xAF13);
    Bytes wide = TenFrames(321, 1);
    for (const Bytes &b : {bad, Bytes(100, 0), wide}) {
        // The three files differ in length, so using the length as the suffix gives each its own
        // name.
        std::string n = file(b, std::to_string(b.size()).c_str());
        h.clear_reports();
        EXPECT_EQ(call("start_fli(S,I,I)", {n.c_str(), 0, 0}), KVZ_FAIL);
        ASSERT_EQ(h.errors.size(), 1u);
        EXPECT_EQ(h.errors[0].code, 130);
    }
    EXPECT_EQ(call("frame_fli()"), 0);  // the failed start closed the animation
}

TEST_F(FlicTest, SecondStartClosesTheFirstEvenWhenItFails) {
    std::string ok = file(TenFrames(16, 8));
    ASSERT_EQ(call("start_fli(S,I,I)", {ok.c_str(), 0, 0}), 10);
    ASSERT_EQ(call("frame_fli()"), 1);
    // The running animation is closed although the new file does not exist, so a failed start
    // leaves nothing to draw, to step or to end.
    EXPECT_EQ(call("start_fli(S,I,I)", {"missing.fli", 0, 0}), KVZ_FAIL);
    g_taken.clear();
    h.frame();
    EXPECT_TRUE(g_taken.empty());
    EXPECT_EQ(call("frame_fli()"), 0);
    EXPECT_EQ(call("end_fli()"), KVZ_FAIL);
}

TEST_F(FlicTest, DeeperModesRefuseEverythingAndNothingIsBlitted) {
    std::string ok = file(TenFrames(16, 8));
    ASSERT_EQ(call("start_fli(S,I,I)", {ok.c_str(), 0, 0}), 10);
    ASSERT_EQ(call("frame_fli()"), 1);
    for (int bpp : {16, 32}) {
        set_mode(bpp);
        g_taken.clear();
        h.frame();
        EXPECT_TRUE(g_taken.empty()) << bpp;  // the 8-bit frame waits
        for (const char *sig : {"start_fli(S,I,I)", "fli_start(S,I,I)"})
            EXPECT_EQ(call(sig, {ok.c_str(), 0, 0}), KVZ_FAIL);
        for (const char *sig : {"frame_fli()", "reset_fli()", "end_fli()", "fli_frame()", "fli_reset()", "fli_end()"})
            EXPECT_EQ(call(sig), KVZ_FAIL) << sig;
    }
    // The refusals in these modes are silent: KVZ_FAIL comes back, but no error is reported.
    EXPECT_TRUE(h.errors.empty());
    set_mode(8);
    g_taken.clear();
    h.frame();
    // The animation outlived the mode changes: its last frame is queued again without a new call,
    // and the next call gives pattern 1, not a restart.
    EXPECT_EQ(g_taken.size(), 1u);
    EXPECT_EQ(call("frame_fli()"), 1);
    h.frame();
    EXPECT_EQ(screen_rect(0, 0, 16, 8), Pattern(16, 8, 1));
}

TEST_F(FlicTest, ALyingFrameStopsTheAnimation) {
    FlicWriter wr(flic::kTypeFli, 4, 4);
    wr.Frame({CopyChunk(Pattern(4, 4, 0))});
    wr.Frame({Sub{flic::kByteRun, {0, 9, 1}}});  // a run past the line
    wr.Frame({CopyChunk(Pattern(4, 4, 2))});
    std::string n = file(wr.Finish());
    // The start succeeds because it looks at the header; the bad run in the second frame is found
    // only when that frame is decoded.
    ASSERT_EQ(call("start_fli(S,I,I)", {n.c_str(), 0, 0}), 3);
    EXPECT_EQ(call("frame_fli()"), 1);
    EXPECT_EQ(call("frame_fli()"), 0);
    g_taken.clear();
    h.frame();
    EXPECT_TRUE(g_taken.empty());
    // After a normal end this call would return 1 and play the first frame. Another 0 here, and
    // KVZ_FAIL from the reset, show that the animation was closed and not rewound.
    EXPECT_EQ(call("frame_fli()"), 0);
    EXPECT_EQ(call("reset_fli()"), KVZ_FAIL);
}

// A first-frame offset the file layer cannot seek to: the reset fails and
// ends the animation instead of playing on from wherever the file stands.
TEST_F(FlicTest, AResetThatCannotSeekEndsTheAnimation) {
    FlicWriter wr(flic::kTypeFlc, 4, 4);
    wr.Frame({CopyChunk(Pattern(4, 4, 0))}).Frame({CopyChunk(Pattern(4, 4, 1))});
    Bytes b = wr.Finish();
    // Overwrites the first-frame offset in the finished header with a value too large for a signed
    // 32-bit position.
    Set32(b, 80, 0x80000000u);
    std::string n = file(b, ".flc");
    ASSERT_EQ(call("start_fli(S,I,I)", {n.c_str(), 0, 0}), 2);
    // The first pass reads on from behind the header and does not use the offset, so the bad value
    // does no harm until something rewinds.
    EXPECT_EQ(call("frame_fli()"), 1);
    // 0 means that there was an animation but it could not be put back. The second reset returns
    // KVZ_FAIL because this one closed it.
    EXPECT_EQ(call("reset_fli()"), 0);
    EXPECT_EQ(call("frame_fli()"), 0);
    EXPECT_EQ(call("reset_fli()"), KVZ_FAIL);
}
