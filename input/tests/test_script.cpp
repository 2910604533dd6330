// Script-level behaviour that both back ends share: the key() range check,
// the shortcuts, the mouse's start, status and system pointer calls, the
// pointer sprite, joy_status without joysticks and the joystick queries'
// range errors.
#include <cstring>

#include "script_fixture.h"

namespace {

// keydown() reports just as key() does: error 101 on argument 1, with the code as it was given.
// 0x80000000 is the lowest int, and it too must come back unchanged in the report.
TEST_F(ScriptTest, OutOfRangeCodesAreRefusedUnderTheNameKey) {
    for (const char *fn : {"key(I)", "keydown(I)"})
        for (int k : {0, 256, 1000, -1, (int)0x80000000}) {
            h().clear_reports();
            kvz::Result r = call(fn, {k});
            EXPECT_TRUE(r.is_fail()) << fn << " " << k;
            ASSERT_EQ(h().errors.size(), 1u) << fn << " " << k;
            const kvz::ErrorReport &e = h().errors[0];
            EXPECT_EQ(e.code, 101);
            EXPECT_EQ(e.name, "KEY");
            EXPECT_EQ(e.is_text, 0);
            EXPECT_EQ(e.argument, 1);
            EXPECT_EQ(e.value, k);
        }
}

TEST_F(ScriptTest, ShortcutsPassTheirArgumentToTheHost) {
    EXPECT_EQ(call("key_disable_shortcut(I)", {1000}).i, 1);
    EXPECT_EQ(call("key_enable_shortcut(I)", {1001}).i, 1);
    EXPECT_EQ(call("key_enable_shortcut(I)", {-7}).i, 1);
    // Disabling passes the negated code, so 1000 arrives as -1000, while enabling passes it
    // unchanged. No range is checked: enabling -7 gives the host the same value that disabling 7
    // would.
    EXPECT_EQ(h().key_shortcuts, (std::vector<int>{-1000, 1001, -7}));
    EXPECT_TRUE(h().errors.empty());
}


// The centre is half the 320 by 200 mode, held both as integers and as floats. This body runs no
// frame, and old_mouse_x still reads 0 rather than the centre.
TEST_F(ScriptTest, StartsAtTheCentreOfTheMode) {
    EXPECT_EQ(mode_w_input, 320);
    EXPECT_EQ(mode_h_input, 200);
    EXPECT_EQ(mouse_x, 160);
    EXPECT_EQ(mouse_y, 100);
    EXPECT_EQ(mouse_pos_x, 160.0f);
    EXPECT_EQ(mouse_pos_y, 100.0f);
    EXPECT_EQ(old_mouse_x, 0);
    EXPECT_EQ(g("mouse_status"), 1);
}


TEST_F(ScriptTest, StatusAndVisibleAreClamped) {
    struct {
        const char *field;
        int written, read;
    } cases[] = {{"mouse_status", 7, 1}, {"mouse_status", -3, 0}, {"mouse_status", 1, 1},
                 {"mouse.visible", 5, 1}, {"mouse.visible", -2, 0}, {"mouse.visible", 0, 0}};
    // Values above 1 become 1 and negative ones become 0 once a frame has run. The third case also
    // leaves the mouse switched on for the mouse.visible cases after it.
    for (auto &c : cases) {
        g(c.field) = c.written;
        h().frame();
        EXPECT_EQ(g(c.field), c.read) << c.field << " " << c.written;
    }
}


TEST_F(ScriptTest, SystemMouseCallsGoToTheHost) {
    EXPECT_EQ(call("systemmouse_hide()").i, 1);
    EXPECT_FALSE(h().system_mouse_shown);
    EXPECT_EQ(call("systemmouse_is_visible()").i, 0);
    EXPECT_EQ(call("systemmouse_show()").i, 1);
    EXPECT_EQ(call("systemmouse_is_visible()").i, 1);
    // Whether a mouse exists depends on the machine, so the expected answer is asked of
    // mouse_available() rather than fixed.
    EXPECT_EQ(call("inputlib_get_mouseavailable()").i, mouse_available());
}


TEST_F(ScriptTest, StatusOnTurnsItselfOffAndForcedKeepsJoyCleared) {
    EXPECT_EQ(call("inputlib_get_joysconnected()").i, 0);
    EXPECT_EQ(call("joy_get_numbuttons(I)", {0}).i, -1);
    h().frame();
    EXPECT_EQ(g("joy_status"), 0);

    g("joy_status") = 2;
    // The first and the last word of the joy array are written again before each frame, so the
    // second pass shows that the clearing repeats while the status stays 2.
    for (int k = 0; k < 2; k++) {
        joy(0, "left") = 1;
        joy(7, "button32") = 1;
        h().frame();
        EXPECT_EQ(g("joy_status"), 2);
        EXPECT_EQ(joy(0, "left"), 0);
        EXPECT_EQ(joy(7, "button32"), 0);
    }
    g("joy_status") = 1;
    h().frame();
    EXPECT_EQ(g("joy_status"), 0);
    // joy_status is held between 0 and 2: 9 becomes 2, and -4 becomes 0.
    g("joy_status") = 9;
    h().frame();
    EXPECT_EQ(g("joy_status"), 2);
    g("joy_status") = -4;
    h().frame();
    EXPECT_EQ(g("joy_status"), 0);
}


struct ErrorCase {
    const char *sig;
    std::vector<int> args;
    int code;            // 0: refused without a report
    const char *name;
    int argument, value;
};
// The pair {8, 40} is wrong twice but reports 190 for argument 1, so the joystick number is
// checked before the button. In the one-argument button and position calls that argument is the
// button or the axis, not the joystick, hence 134 and 135 there. The get_joy_ spellings report
// under the JOY_GET_ name.
const ErrorCase kErrors[] = {
    {"joy_get_button(I)", {32}, 134, "JOY_GET_BUTTON", 1, 32},
    {"get_joy_button(I)", {-1}, 134, "JOY_GET_BUTTON", 1, -1},
    {"joy_get_button(I,I)", {0, 32}, 134, "JOY_GET_BUTTON", 2, 32},
    {"joy_get_button(I,I)", {8, 0}, 190, "JOY_GET_BUTTON", 1, 8},
    {"joy_get_button(I,I)", {-1, 0}, 190, "JOY_GET_BUTTON", 1, -1},
    {"joy_get_button(I,I)", {8, 40}, 190, "JOY_GET_BUTTON", 1, 8},
    {"joy_get_position(I)", {8}, 135, "JOY_GET_POSITION", 1, 8},
    {"get_joy_position(I)", {100}, 135, "JOY_GET_POSITION", 1, 100},
    {"joy_get_position(I,I)", {0, 8}, 135, "JOY_GET_POSITION", 2, 8},
    {"joy_get_position(I,I)", {9, 0}, 190, "JOY_GET_POSITION", 1, 9},
    {"joy_get_hat(I,I)", {8, 0}, 190, "JOY_GET_HAT", 1, 8},
    {"joy_get_hat(I,I)", {0, 4}, 191, "JOY_GET_HAT", 2, 4},
    {"joy_get_hat(I,I)", {0, -1}, 191, "JOY_GET_HAT", 2, -1},
    {"joy_get_numbuttons(I)", {8}, 0, "", 0, 0},
    {"joy_get_numaxes(I)", {-1}, 0, "", 0, 0},
    {"joy_get_numhats(I)", {8}, 0, "", 0, 0},
    {"joy_get_forcefeedback(I)", {100}, 0, "", 0, 0},
    {"joy_get_name(I)", {8}, 0, "", 0, 0},
    {"joy_get_model(I)", {-3}, 0, "", 0, 0},
};

TEST_F(ScriptTest, RangeErrors) {
    for (const ErrorCase &c : kErrors) {
        h().clear_reports();
        std::vector<kvz::Arg> args(c.args.begin(), c.args.end());
        kvz::Result r = call(c.sig, args);
        ASSERT_TRUE(r.found) << c.sig;
        EXPECT_TRUE(r.is_fail()) << c.sig;
        if (!c.code) {
            EXPECT_TRUE(h().errors.empty()) << c.sig;
            continue;
        }
        ASSERT_EQ(h().errors.size(), 1u) << c.sig;
        const kvz::ErrorReport &e = h().errors[0];
        EXPECT_EQ(e.code, c.code) << c.sig;
        EXPECT_EQ(e.name, c.name) << c.sig;
        EXPECT_EQ(e.is_text, 0) << c.sig;
        EXPECT_EQ(e.argument, c.argument) << c.sig;
        EXPECT_EQ(e.value, c.value) << c.sig;
    }
    h().clear_reports();
    // These answer 0 rather than fail: joy_axis_exists takes a joystick number past the end as a
    // plain no, and axes 6 and 7 are still in range where 8 is an error.
    EXPECT_EQ(call("joy_axis_exists(I,I)", {8, 0}).i, 0);
    EXPECT_EQ(call("joy_get_position(I,I)", {0, 6}).i, 0);
    EXPECT_EQ(call("joy_get_position(I,I)", {0, 7}).i, 0);
    EXPECT_TRUE(h().errors.empty());
}


// ---------------------------------------------------------------------
// Pointer sprite
// ---------------------------------------------------------------------
class PointerTest : public ScriptTest {
  protected:
    int code = 0;
    __KVZSurface2D__ *graph = nullptr;
    // The graph is 4 by 4 pixels filled with 7, so a drawn pixel stands out from the background 0.
    // It is registered in library 0 under a code obtained at run time, which the tests put in
    // mouse.graph.
    void SetUp() override {
        ScriptTest::SetUp();
        graph = d2d()->CreateGFXSurface(4, 4, 8, 1);
        ASSERT_NE(graph, nullptr);
        memset(graph->data, 7, (size_t)graph->size);
        code = d2d()->GetMAPCode(0);
        ASSERT_GT(code, 0);
        ASSERT_NE(d2d()->RecMAPCode(0, code, graph), 0);
    }
    uint8_t pixel(int x, int y) {
        // Counts one byte to a pixel, so it fits an 8-bit screen, and it checks no bounds: x and y
        // must lie on the screen.
        __KVZSurface2D__ *s = d2d()->screen;
        return ((uint8_t *)s->data)[y * s->pitch + x];
    }
    // Runs this module's frame hook alone and returns the list-0 records
    // it added, leaving the list empty again.
    uint32_t queue_pointer() {
        // Cleared first, so that a record left from an earlier call is not taken for one queued
        // now.
        pbltMouse = nullptr;
        d2d()->UseBlitList(0);
        uint32_t before = d2d()->GetNumsBlitOnList();
        KVZ_mod_input_frame();
        // List 0 is selected again so that the count does not depend on which list the hook left
        // selected.
        d2d()->UseBlitList(0);
        uint32_t added = d2d()->GetNumsBlitOnList() - before;
        return added;
    }
    // Tests look at pbltMouse before calling this, while the record is still in the list. The next
    // queue_pointer then starts from an empty list.
    void drop_queue() {
        d2d()->UseBlitList(0);
        d2d()->ResetBlitList();
    }
};

TEST_F(PointerTest, DrawnInTheFrameAtThePositionTheFrameBeganWith) {
    g("mouse.graph") = code;
    move_to(100, 80);
    h().frame();
    // First frame: drawn where mouse.x/y stood, (0, 0); the centre of the
    // graph sits there, so the lower right quarter shows.
    EXPECT_EQ(pixel(0, 0), 7);
    EXPECT_EQ(pixel(1, 1), 7);
    EXPECT_EQ(pixel(100, 80), 0);
    // The graph's centre is (2, 2), so at (100, 80) it covers columns 98 to 101 and rows 78 to 81.
    // Columns 97 and 102 stay 0, and (0, 0) is 0 again since the picture of the first frame is
    // gone.
    h().frame();
    EXPECT_EQ(pixel(100, 80), 7);
    EXPECT_EQ(pixel(98, 78), 7);
    EXPECT_EQ(pixel(101, 81), 7);
    EXPECT_EQ(pixel(97, 80), 0);
    EXPECT_EQ(pixel(102, 80), 0);
    EXPECT_EQ(pixel(0, 0), 0);
}

TEST_F(PointerTest, RecordCarriesTheMouseFields) {
    g("mouse.graph") = code;
    g("mouse.x") = 50;
    g("mouse.y") = 60;
    g("mouse.flags") = 4;
    g("mouse.region") = 0;
    g("mouse.alpha") = 128;
    g("mouse.fxmode") = 3;
    g("mouse.fxcolor") = 9;
    g("mouse.fxintensity") = 11;
    g("mouse.tfmorder") = 1;
    move_to(50, 60);
    ASSERT_EQ(queue_pointer(), 1u);
    const __KVZBlit2D__ *b = pbltMouse;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->owner, nullptr);
    EXPECT_EQ(b->file, 0);
    EXPECT_EQ(b->graph, code);
    EXPECT_EQ(b->x, 50);
    EXPECT_EQ(b->y, 60);
    EXPECT_EQ(b->z, -512);
    EXPECT_EQ(b->size, 100);
    EXPECT_EQ(b->size_x, 100);
    EXPECT_EQ(b->size_y, 100);
    EXPECT_EQ(b->flags, 4);
    EXPECT_EQ(b->region, 0);
    EXPECT_EQ(b->resolution, 0);
    EXPECT_EQ(b->alpha, 128);
    EXPECT_EQ(b->fxmode, 3);
    EXPECT_EQ(b->fxcolor, 9);
    EXPECT_EQ(b->fxintensity, 11);
    EXPECT_EQ(b->tfmorder, 1);
    EXPECT_EQ(b->use_clip, 0);
    EXPECT_EQ(b->src, graph);
    EXPECT_EQ(b->dst, d2d()->screen);
    // Angle 0, size 100 and no shear need no transformation, so the plain Blit is chosen.
    EXPECT_EQ(b->blit, d2d()->Blit);
    drop_queue();
}

TEST_F(PointerTest, BlitFunctionFollowsAngleSizeAndShear) {
    // The angle is reduced modulo 360000 with its sign kept: -370000 gives -10000, 725000 gives
    // 5000, and 360000 gives 0, which takes the unrotated path. Size 100 counts as unscaled. Shear
    // selects BlitScaleShear whether the size is 100 or 200, and BlitRotScaleShear when there is
    // an angle too.
    struct {
        int angle, size, shear_x, shear_y, queued_angle;
        KVZBlitFn __KVZDevice2D__::*fn;
    } cases[] = {
        {0, 100, 0, 0, 0, &__KVZDevice2D__::Blit},
        {0, 50, 0, 0, 0, &__KVZDevice2D__::BlitScale},
        {0, 100, 10, 0, 0, &__KVZDevice2D__::BlitScaleShear},
        {0, 200, 0, -10, 0, &__KVZDevice2D__::BlitScaleShear},
        {90000, 100, 0, 0, 90000, &__KVZDevice2D__::BlitRotate},
        {-370000, 100, 0, 0, -10000, &__KVZDevice2D__::BlitRotate},
        {360000, 100, 0, 0, 0, &__KVZDevice2D__::Blit},
        {725000, 150, 0, 0, 5000, &__KVZDevice2D__::BlitRotScale},
        {45000, 100, 1, 1, 45000, &__KVZDevice2D__::BlitRotScaleShear},
    };
    g("mouse.graph") = code;
    for (auto &c : cases) {
        g("mouse.angle") = c.angle;
        g("mouse.size") = c.size;
        g("mouse.shear_x") = c.shear_x;
        g("mouse.shear_y") = c.shear_y;
        ASSERT_EQ(queue_pointer(), 1u) << c.angle;
        EXPECT_EQ(pbltMouse->angle, c.queued_angle) << c.angle;
        EXPECT_EQ(pbltMouse->blit, d2d()->*c.fn) << c.angle << " " << c.size;
        // Without this, an empty slot in the device would match an empty blit and pass.
        EXPECT_NE(pbltMouse->blit, nullptr);
        drop_queue();
    }
}

TEST_F(PointerTest, NothingQueuedWithoutAnExistingVisibleGraph) {
    // These mark values known only at run time, and the loop puts in the real ones. They differ
    // from the -1 and -5 that the cases use as themselves.
    const int kCode = -100, kUnknown = -101, kPastLibraries = -102;
    struct {
        const char *what;
        int file, graph, visible;
        bool skip;
    } cases[] = {
        {"graph 0", 0, 0, 1, false},
        {"negative graph", 0, -5, 1, false},
        {"negative file", -1, kCode, 1, false},
        {"file past the libraries", kPastLibraries, 1, 1, false},
        {"hidden", 0, kCode, 0, false},
        {"graph past the limit", 0, 0x7fffffff, 1, false},
        {"unknown graph", 0, kUnknown, 1, false},
        {"library without graphs", 1, 1, 1, false},
        {"host skips drawing", 0, kCode, 1, true},
    };
    for (auto &c : cases) {
        g("mouse.file") = c.file == kPastLibraries ? d2d()->GetMaxFPG() : c.file;
        g("mouse.graph") = c.graph == kCode ? code : (c.graph == kUnknown ? code + 1 : c.graph);
        g("mouse.visible") = c.visible;
        h().skip_draw = c.skip;
        EXPECT_EQ(queue_pointer(), 0u) << c.what;
        EXPECT_EQ(pbltMouse, nullptr) << c.what;
        drop_queue();
    }
    // With all the conditions met again, one record is queued. This shows that the zeros above
    // came from the cases and not from a hook that queues nothing.
    h().skip_draw = 0;
    g("mouse.file") = 0;
    g("mouse.graph") = code;
    g("mouse.visible") = 1;
    EXPECT_EQ(queue_pointer(), 1u);
    drop_queue();
}

}  // namespace
