// Joysticks over simulated pads: joy_status and joy_filter, the joy array,
// axes, hats, buttons, names and the range errors of the queries.
#include <cstring>

#include "input_fixture.h"

namespace {

// Runs the input module against simulated pads and checks what scripts see of them. The pads are
// put into the shared fake before the base SetUp starts the module, since devices are opened at
// start. From there device state reaches a script by two paths: a frame copies directions and
// buttons into the joy array, while the joy_get queries read the device at the moment of the call.
// joy_status switches both paths, and the tests change it, or the pads, between frames to tell the
// paths apart.
class JoystickTest : public InputTest {
  protected:
    void SetUp() override {
        FakePad a;
        a.name = "Pad Zero";
        a.naxes = 2;
        a.nhats = 1;
        a.nbuttons = 12;
        // The smallest nonzero deflection, -1, must already count as left; 300 on axis 1 gives
        // down.
        a.axes[0] = -1;
        a.axes[1] = 300;
        a.hats[0] = SDL_HAT_RIGHTUP;
        a.buttons[3] = 1;
        a.buttons[11] = 1;
        FakePad b;
        b.name = "Second";
        b.naxes = 7;
        b.nhats = 6;
        b.nbuttons = 300;   // more than the record holds, and more than a byte
        b.axes[0] = 0;
        b.axes[1] = -32768;
        // Axis 5 is the last one the queries reach. Axis 6 holds 99 so that a read past the limit
        // would show up as a nonzero result.
        b.axes[5] = 32767;
        b.axes[6] = 99;
        b.hats[3] = SDL_HAT_LEFTDOWN;
        b.hats[5] = SDL_HAT_UP;
        b.buttons[0] = 1;
        b.buttons[31] = 1;
        // Index 31 is the last button copied to joy and index 35 lies beyond it, just as hat 3 is
        // the last hat read and hat 5 is not.
        b.buttons[35] = 1;
        // The pads are copied here, so later changes to a or b would have no effect; tests go
        // through pad() instead.
        fake.pads = {a, b};
        InputTest::SetUp();
    }
    // Returns a reference into the fake, so a write acts like the player moving the device. The
    // index must be below the number of pads.
    FakePad &pad(int i) { return fake.pads[i]; }
    // Keeps just the integer of the result; string results need call() and str().
    int q(const std::string &sig, std::vector<kvz::Arg> args) { return call(sig, args).i; }
};

TEST_F(JoystickTest, OpensEveryPadAtStart) {
    EXPECT_EQ(num_joysticks, 2);
    EXPECT_EQ(num_joy, 2);
    // No frame has been run by the test yet, so this one update belongs to the start.
    EXPECT_EQ(fake.joystick_updates, 1);
    EXPECT_EQ(q("inputlib_get_joysconnected()", {}), 2);
    // The button count is reported in one byte: 300 & 255 = 44 for the second pad.
    struct {
        int j;
        int buttons, axes, hats;
        const char *name;
    } cases[] = {{0, 12, 2, 1, "Pad Zero"}, {1, 300 & 255, 7, 6, "Second"}};
    for (auto &c : cases) {
        EXPECT_EQ(q("joy_get_numbuttons(I)", {c.j}), c.buttons);
        EXPECT_EQ(q("joy_get_numaxes(I)", {c.j}), c.axes);
        EXPECT_EQ(q("joy_get_numhats(I)", {c.j}), c.hats);
        EXPECT_EQ(q("joy_get_forcefeedback(I)", {c.j}), 0);
        EXPECT_EQ(call("joy_get_name(I)", {c.j}).str(), c.name);
        EXPECT_EQ(call("joy_get_model(I)", {c.j}).str(), c.name);
    }
    // Axis flags: pad 0 has two axes, pad 1 more than six.
    for (int a = 0; a < 8; a++) {
        EXPECT_EQ(q("joy_axis_exists(I,I)", {0, a}), a < 2 ? 1 : 0) << a;
        // Pad 1 reports seven axes, yet axis 6 has no flag because flags cover the first six.
        EXPECT_EQ(q("joy_axis_exists(I,I)", {1, a}), a < 6 ? 1 : 0) << a;
    }
    // A slot without a device.
    EXPECT_EQ(q("joy_get_numbuttons(I)", {2}), -1);
    // Without a device the counts, force feedback and hat give -1, but axis flags, buttons and
    // positions give 0, the same as an idle control.
    EXPECT_EQ(q("joy_get_numaxes(I)", {7}), -1);
    EXPECT_EQ(q("joy_get_forcefeedback(I)", {2}), -1);
    EXPECT_EQ(q("joy_axis_exists(I,I)", {2, 0}), 0);
    EXPECT_EQ(q("joy_get_hat(I,I)", {2, 0}), -1);
    EXPECT_EQ(q("joy_get_button(I,I)", {2, 0}), 0);
    EXPECT_EQ(q("joy_get_position(I,I)", {2, 0}), 0);
    // An empty slot yields the integer 0 in place of a string, which differs from a device whose
    // name is empty.
    kvz::Result n = call("joy_get_name(I)", {2});
    EXPECT_EQ(n.kind, 'I');
    EXPECT_EQ(n.i, 0);
    EXPECT_TRUE(h().errors.empty());
}

TEST_F(JoystickTest, FrameWritesDirectionsAndButtonsIntoJoy) {
    // A marker in an entry with no device behind it; the frame must leave the 5 in place.
    joy(2, "left") = 5;
    h().frame();
    EXPECT_EQ(g("joy_status"), 1);
    // Button fields count from one, so buttons[3] is expected in button4 and buttons[31] in
    // button32. Pad 1's axis 1 at -32768 gives up.
    struct {
        int j;
        const char *field;
        int value;
    } cases[] = {
        {0, "left", 1}, {0, "right", 0}, {0, "up", 0}, {0, "down", 1},
        {0, "button1", 0}, {0, "button4", 1}, {0, "button12", 1}, {0, "button13", 0},
        {1, "left", 0}, {1, "right", 0}, {1, "up", 1}, {1, "down", 0},
        {1, "button1", 1}, {1, "button32", 1}, {1, "button31", 0},
        {2, "left", 5},   // entries past the open devices are not written
    };
    for (auto &c : cases) EXPECT_EQ(joy(c.j, c.field), c.value) << c.j << "." << c.field;
    // The record holds no more than 4 hats and 32 buttons.
    EXPECT_EQ(pad(1).max_hat_read, 3);
    // The fake remembers the highest index asked for. Pad 1 stops at the limits of the record, pad
    // 0 at its own last hat and button.
    EXPECT_EQ(pad(1).max_button_read, 31);
    EXPECT_EQ(pad(0).max_hat_read, 0);
    EXPECT_EQ(pad(0).max_button_read, 11);

    // Centring one axis and reversing the other shows that a frame also clears the directions and
    // buttons that no longer hold.
    pad(0).axes[0] = 0;
    pad(0).axes[1] = -1;
    pad(0).buttons[3] = 0;
    h().frame();
    EXPECT_EQ(joy(0, "left"), 0);
    EXPECT_EQ(joy(0, "up"), 1);
    EXPECT_EQ(joy(0, "down"), 0);
    EXPECT_EQ(joy(0, "button4"), 0);
}

TEST_F(JoystickTest, QueriesReadTheDeviceAtTheCall) {
    EXPECT_EQ(q("joy_get_position(I,I)", {0, 0}), -1);
    // With one argument the device is pad 0 and the number is the axis, so this reads 300 from
    // axis 1.
    EXPECT_EQ(q("joy_get_position(I)", {1}), 300);
    EXPECT_EQ(q("get_joy_position(I)", {1}), 300);
    EXPECT_EQ(q("joy_get_position(I,I)", {1, 1}), -32768);
    EXPECT_EQ(q("joy_get_position(I,I)", {1, 5}), 32767);
    // The device holds 99 here, but an axis past index 5 reads as 0.
    EXPECT_EQ(q("joy_get_position(I,I)", {1, 6}), 0);
    EXPECT_EQ(q("joy_get_position(I,I)", {1, 7}), 0);
    EXPECT_EQ(q("joy_get_hat(I,I)", {0, 0}), SDL_HAT_RIGHTUP);
    EXPECT_EQ(q("joy_get_hat(I,I)", {0, 1}), -1);
    EXPECT_EQ(q("joy_get_hat(I,I)", {0, 3}), -1);
    EXPECT_EQ(q("joy_get_hat(I,I)", {1, 3}), SDL_HAT_LEFTDOWN);
    EXPECT_EQ(q("joy_get_button(I)", {3}), 1);
    EXPECT_EQ(q("get_joy_button(I)", {11}), 1);
    EXPECT_EQ(q("joy_get_button(I,I)", {1, 31}), 1);
    EXPECT_EQ(q("joy_get_button(I,I)", {1, 30}), 0);

    // No frame runs between these writes and the queries, so the new values can come only from the
    // device itself.
    pad(0).axes[1] = -77;
    pad(0).hats[0] = SDL_HAT_LEFT;
    pad(1).buttons[30] = 1;
    EXPECT_EQ(q("joy_get_position(I)", {1}), -77);
    EXPECT_EQ(q("joy_get_hat(I,I)", {0, 0}), SDL_HAT_LEFT);
    EXPECT_EQ(q("joy_get_button(I,I)", {1, 30}), 1);
    EXPECT_TRUE(h().errors.empty());
}

TEST_F(JoystickTest, StatusOffClearsJoyOnceAndQueriesReadNothing) {
    h().frame();
    ASSERT_EQ(joy(0, "left"), 1);
    // The change takes effect in the next frame, which zeroes the entries filled by the previous
    // poll.
    g("joy_status") = 0;
    h().frame();
    EXPECT_EQ(joy(0, "left"), 0);
    EXPECT_EQ(joy(1, "button32"), 0);
    EXPECT_EQ(q("joy_get_hat(I,I)", {0, 0}), -1);
    EXPECT_EQ(q("joy_get_button(I)", {3}), 0);
    EXPECT_EQ(q("joy_get_position(I,I)", {0, 1}), 0);
    EXPECT_EQ(q("joy_get_numbuttons(I)", {0}), 12) << "capabilities stay readable";

    // What the script writes stays while the status does not change.
    joy(0, "button5") = 1;
    // Clearing happens on the change to 0, not in each frame with status 0, so the script's value
    // survives two more frames.
    h().frames(2);
    EXPECT_EQ(joy(0, "button5"), 1);

    g("joy_status") = 1;
    h().frame();
    // Polling is back and button index 4 of the pad is up, so the poll overwrites the script's 1.
    EXPECT_EQ(joy(0, "button5"), 0);
    EXPECT_EQ(joy(0, "left"), 1);
    g("joy_status") = 2;
    h().frame();
    EXPECT_EQ(g("joy_status"), 2);
    EXPECT_EQ(joy(0, "left"), 1) << "forced with devices polls them";
}

TEST_F(JoystickTest, FilterIsClampedAndLeavesTheAxesAlone) {
    // The script reads back the value clamped to 0..100, while the module works with at least 1 to
    // keep the division defined. The range is 10000 divided by that value in integers: 3 gives
    // 3333, 150 becomes 100 and gives 100, -5 reads as 0 and gives 10000.
    struct {
        int written, read, module_filter, range;
    } cases[] = {{-5, 0, 1, 10000}, {150, 100, 100, 100}, {50, 50, 50, 200}, {0, 0, 1, 10000}, {3, 3, 3, 3333}};
    for (auto &c : cases) {
        g("joy_filter") = c.written;
        h().frame();
        EXPECT_EQ(g("joy_filter"), c.read) << c.written;
        EXPECT_EQ(joy_filter, c.module_filter) << c.written;
        EXPECT_EQ(joy_range, c.range) << c.written;
        EXPECT_EQ(old_joy_range, c.range) << c.written;
        EXPECT_FALSE(joy_filter_changed) << "the poll of the same frame takes the change";
        EXPECT_EQ(q("joy_get_position(I,I)", {1, 1}), -32768);
        // The axis stands at -1, far inside each range in the table, and still reads as left.
        EXPECT_EQ(joy(0, "left"), 1);
    }
}

TEST_F(JoystickTest, ReleaseClosesEveryDevice) {
    // Destroying the host releases the module. The module's globals and the fake outlive it, which
    // is why they can be inspected below.
    host.reset();
    for (int i = 0; i < 2; i++) {
        // Exactly one close per device; a second close would make this 2.
        EXPECT_EQ(pad(i).closed, 1) << i;
        EXPECT_EQ(joysticks[i].used, 0);
        EXPECT_EQ(joysticks[i].name, nullptr);
        EXPECT_EQ(joysticks[i].model, nullptr);
        EXPECT_EQ(pSDLJoysticks[i], nullptr);
    }
    // The count is left as it was, so after release the cleared records, not this number, tell
    // that no device is open.
    EXPECT_EQ(num_joysticks, 2);
}

// One pad has a name far longer than a result can carry, the other has a null name.
class JoystickNameTest : public InputTest {
  protected:
    void SetUp() override {
        FakePad a;
        a.name = std::string(2000, 'n');
        FakePad b;
        b.null_name = true;
        fake.pads = {a, b};
        InputTest::SetUp();
    }
};

TEST_F(JoystickNameTest, LongNamesAreCutToTheResultBuffer) {
    for (const char *fn : {"joy_get_name(I)", "joy_get_model(I)"}) {
        int commits = h().commit_calls;
        kvz::Result r = call(fn, {0});
        EXPECT_EQ(r.str(), std::string(255, 'n')) << fn;
        // Each string result is committed to the host once, even when it was cut from 2000 to 255
        // characters.
        EXPECT_EQ(h().commit_calls, commits + 1) << fn;
        EXPECT_EQ(call(fn, {1}).str(), "") << fn << ": a device without a name";
        // A nameless device still returns a real string handle, unlike the integer 0 of an empty
        // slot.
        EXPECT_NE(call(fn, {1}).i, 0) << fn;
    }
    EXPECT_EQ(strlen(joysticks[0].name), 2000u) << "the record keeps the whole name";
}

class JoystickOpenFailureTest : public InputTest {
  protected:
    // Skips the base start, because the test has to start the host itself to see the failure.
    void SetUp() override {}
};

TEST_F(JoystickOpenFailureTest, UnopenableDeviceIsFatal) {
    FakePad a;
    a.fail_open = true;
    fake.pads = {a};
    // The fake SDL functions must be in place before init, which is where the device is opened and
    // the error is raised.
    input_sdl = fake_sdl_api();
    host = std::make_unique<kvz::Host>();
    ASSERT_TRUE(host->load("graphics2D"));
    ASSERT_EQ(KVZ_mod_input_MainLibraryExports(host->registrar()), 1);
    host->init();
    // Stops the test here if nothing was recorded, as the next lines index the first entry.
    ASSERT_FALSE(host->fatals.empty());
    EXPECT_EQ(host->fatals[0].level, 2);
    EXPECT_EQ(host->fatals[0].text, "Error to create Joystick Device object");
}

}  // namespace
