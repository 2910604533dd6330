// Mouse: reading the pointer into `mouse` through every output geometry,
// script moves that warp it, the wheel, the keyboard-driven pointer,
// mouse_status, PositionMouse and the pointer sprite.
#include <cstring>

#include "input_fixture.h"

namespace {

// The fake holds the pointer that the module reads, and it records the warps the module asks for.
// A test sets it with move_to, runs h().frame() so that the module sees it, and reads the script's
// globals through g(). Writing a global through g() is how a script move is made.
class MouseTest : public InputTest {
  protected:
    // Leaving out buttons sets them to 0, so a plain move also lets go of buttons held before.
    void move_to(int x, int y, Uint8 buttons = 0) {
        fake.x = x;
        fake.y = y;
        fake.buttons = buttons;
    }
    std::pair<int, int> pos() { return {g("mouse.x"), g("mouse.y")}; }
    std::pair<int, int> last_warp() {
        return fake.warps.empty() ? std::pair<int, int>{-1, -1} : fake.warps.back();
    }
    // The hook has to follow set_geometry, since the module keeps its old mapping until the hook
    // runs.
    void geometry(const Geometry &gm) {
        set_geometry(gm);
        KVZ_mod_input_update();
    }
    void push_button(Uint8 type, Uint8 button) {
        SDL_Event ev;
        memset(&ev, 0, sizeof ev);
        ev.type = type;
        ev.button.type = type;
        ev.button.button = button;
        ASSERT_EQ(SDL_PushEvent(&ev), 0);
    }
    void push_motion() {
        SDL_Event ev;
        memset(&ev, 0, sizeof ev);
        ev.type = SDL_MOUSEMOTION;
        ASSERT_EQ(SDL_PushEvent(&ev), 0);
    }
    int queued(Uint32 mask) {
        SDL_Event ev[16];
        return SDL_PeepEvents(ev, 16, SDL_PEEKEVENT, mask);
    }
};

TEST_F(MouseTest, ReadsPositionAndButtons) {
    move_to(37, 41, SDL_BUTTON_LMASK | SDL_BUTTON_RMASK);
    h().frame();
    EXPECT_EQ(pos(), std::make_pair(37, 41));
    EXPECT_EQ(g("mouse.left"), 1);
    EXPECT_EQ(g("mouse.middle"), 0);
    EXPECT_EQ(g("mouse.right"), 1);
    move_to(300, 2, SDL_BUTTON_MMASK);
    h().frame();
    EXPECT_EQ(pos(), std::make_pair(300, 2));
    EXPECT_EQ(g("mouse.left"), 0);
    EXPECT_EQ(g("mouse.middle"), 1);
    EXPECT_EQ(g("mouse.right"), 0);
    EXPECT_TRUE(fake.warps.empty());
}

struct MappingCase {
    const char *what;
    VideoGeometry geo;
    std::pair<int, int> window, game;   // a pointer at window reads as game
    std::pair<int, int> write, warp;    // a script write warps to warp
};
// The offset comes off before any scaling. Emulated with 2x, (201 - 160) / 2 = 20 and (151 - 140)
// / 2 = 5, and the way back is 21 * 2 + 160 = 202. With the virtual picture 40 rows down, row 39
// gives (39 - 40) / 2 = 0 rather than -1, and row 20 gives -10, so positions outside are not
// clamped. The pillarbox case likewise reads 320, one past the last column.
const MappingCase kMappings[] = {
    {"plain", {}, {37, 41}, {37, 41}, {10, 20}, {10, 20}},
    {"2x filter", {1}, {101, 51}, {50, 25}, {60, 30}, {120, 60}},
    {"emulated", {0, 1, 640, 480, 160, 140}, {200, 150}, {40, 10}, {41, 11}, {201, 151}},
    {"emulated with 2x, offset before halving", {1, 1, 640, 480, 160, 140}, {201, 151}, {20, 5}, {21, 6}, {202, 152}},
    {"virtual resolution", {0, 0, 0, 0, 0, 0, 1, 640, 400, 0, 40}, {321, 241}, {160, 100}, {161, 101}, {322, 242}},
    {"virtual resolution ignores 2x", {1, 0, 0, 0, 0, 0, 1, 640, 400, 0, 40}, {321, 241}, {160, 100}, {161, 101}, {322, 242}},
    {"virtual resolution truncates toward zero", {0, 0, 0, 0, 0, 0, 1, 640, 400, 0, 40}, {1, 39}, {0, 0}, {1, 1}, {2, 42}},
    {"virtual resolution above the picture", {0, 0, 0, 0, 0, 0, 1, 640, 400, 0, 40}, {0, 20}, {0, -10}, {3, 0}, {6, 40}},
    {"virtual resolution pillarbox", {0, 0, 0, 0, 0, 0, 1, 480, 300, 80, 0}, {560, 300}, {320, 200}, {0, 0}, {80, 0}},
};

TEST_F(MouseTest, MapsWindowAndGameCoordinatesInEveryGeometry) {
    for (const MappingCase &c : kMappings) {
        geometry(c.geo);
        move_to(c.window.first, c.window.second);
        h().frame();
        EXPECT_EQ(pos(), c.game) << c.what;

        // Both values differ from the position just read, which is what makes the frame treat them
        // as a script move and warp the pointer.
        g("mouse.x") = c.write.first;
        g("mouse.y") = c.write.second;
        fake.warps.clear();
        h().frame();
        ASSERT_EQ(fake.warps.size(), 1u) << c.what;
        EXPECT_EQ(last_warp(), c.warp) << c.what;
        // The warped pointer reads back as the position written.
        EXPECT_EQ(pos(), c.write) << c.what;
        // Nothing was written since, so the module must have taken the warped position as its last
        // known one; otherwise it would warp again.
        h().frame();
        EXPECT_EQ(fake.warps.size(), 1u) << c.what << ": no second warp";
    }
}

TEST_F(MouseTest, GeometryChangesOnlyWithTheUpdateHook) {
    set_geometry({1});
    move_to(100, 50);
    h().frame();
    EXPECT_EQ(pos(), std::make_pair(100, 50));
    KVZ_mod_input_update();
    h().frame();
    EXPECT_EQ(pos(), std::make_pair(50, 25));
}

TEST_F(MouseTest, ModeChangeOfTheGraphicsModuleUpdatesTheMapping) {
    h().frame();
    d2d()->mode->width = 640;
    d2d()->mode->height = 480;
    ASSERT_NE(d2d()->VID_SetGFXMode(), 0);
    EXPECT_EQ(mode_w_input, 640);
    EXPECT_EQ(mode_h_input, 480);
    g("mouse.cursor") = 1;
    move_to(630, 470);
    press(SDLK_RIGHT);
    press(SDLK_DOWN);
    // The steps grow 1, 2, 3, 4, so the fourth would reach 640 and 480, and the limits hold it at
    // 639 and 479. Under the former 320 by 200 mode the pointer would stop at 319 and 199.
    h().frames(12);
    EXPECT_EQ(pos(), std::make_pair(639, 479));
}

TEST_F(MouseTest, WheelCountsNotchesOfTheFrame) {
    // Two notches up and one down give a roll of 2 - 1 = 1. wheelup and wheeldown are flags, so
    // two notches still read 1, and the button release adds nothing.
    push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP);
    push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_WHEELUP);
    push_motion();
    push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP);
    push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELDOWN);
    push_key(true, SDLK_a);
    h().frame();
    EXPECT_EQ(g("mouse.wheelup"), 1);
    EXPECT_EQ(g("mouse.wheeldown"), 1);
    EXPECT_EQ(g("mouse.wheelroll"), 1);
    // The mouse events are taken, the key event is left to the host.
    EXPECT_EQ(queued(SDL_MOUSEMOTIONMASK | SDL_MOUSEBUTTONDOWNMASK | SDL_MOUSEBUTTONUPMASK), 0);
    EXPECT_EQ(queued(SDL_KEYDOWNMASK), 1);
    pump_keys();

    for (int k = 0; k < 3; k++) push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELDOWN);
    h().frame();
    EXPECT_EQ(g("mouse.wheelup"), 0);
    EXPECT_EQ(g("mouse.wheeldown"), 1);
    EXPECT_EQ(g("mouse.wheelroll"), -3);
    h().frame();
    EXPECT_EQ(g("mouse.wheeldown"), 0);
    EXPECT_EQ(g("mouse.wheelroll"), 0);
}

TEST_F(MouseTest, StatusOffClearsTheStateEveryFrame) {
    move_to(30, 40, SDL_BUTTON_LMASK);
    h().frame();
    ASSERT_EQ(pos(), std::make_pair(30, 40));
    g("mouse_status") = 0;
    // The second pass writes the values again, to show that each frame clears them and not just
    // the one that sees the switch.
    for (int k = 0; k < 2; k++) {
        g("mouse.x") = 5;
        g("mouse.left") = 1;
        g("mouse.cursor") = 1;
        g("mouse.wheelroll") = 3;
        g("mouse.wheelup") = 1;
        h().frame();
        for (const char *f : {"mouse.x", "mouse.y", "mouse.left", "mouse.middle", "mouse.right", "mouse.cursor",
                              "mouse.wheelup", "mouse.wheeldown", "mouse.wheelroll"})
            EXPECT_EQ(g(f), 0) << f;
    }
    EXPECT_TRUE(fake.warps.empty());
    EXPECT_EQ(mouse_status, 0);

    // Back on with mouse.x still 0: a script move to game point (0, 0).
    g("mouse_status") = 1;
    // The position last read was (30, 40), so the cleared (0, 0) counts as a move and warps once.
    h().frame();
    ASSERT_EQ(fake.warps.size(), 1u);
    EXPECT_EQ(last_warp(), std::make_pair(0, 0));
    EXPECT_EQ(pos(), std::make_pair(0, 0));

    // Last written (0, 0): switching off and on again moves nothing.
    g("mouse_status") = 0;
    h().frame();
    g("mouse_status") = 1;
    h().frame();
    EXPECT_EQ(fake.warps.size(), 1u);
}

// Starts each test with the keyboard pointer on and settled at (100, 100), so that a run of twelve
// frames, 75 pixels, stays clear of the edges.
class KeyboardMouseTest : public MouseTest {
  protected:
    void SetUp() override {
        MouseTest::SetUp();
        g("mouse.cursor") = 1;
        move_to(100, 100);
        h().frame();
    }
    std::vector<int> steps_x(int frames) {
        std::vector<int> d;
        for (int k = 0; k < frames; k++) {
            int before = g("mouse.x");
            h().frame();
            d.push_back(g("mouse.x") - before);
        }
        return d;
    }
};

// The steps add up to 55 + 10 + 10 = 75, so the fake pointer ends at 175: the module warps it
// along with mouse.x.
TEST_F(KeyboardMouseTest, HeldArrowAcceleratesUpToTenPixels) {
    press(SDLK_RIGHT);
    EXPECT_EQ(steps_x(12), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10}));
    EXPECT_EQ(g("mouse.y"), 100);
    EXPECT_EQ(fake.x, 175);
}

TEST_F(KeyboardMouseTest, SpeedScalesTheStep) {
    // The factor is speed / -15 + 1: 0 gives 1, 15 gives 0, 30 gives -1 and -15 gives 2, and it
    // multiplies the ramp 1, 2, 3.
    struct {
        int speed;
        SDLKey key;
        std::vector<int> steps;
    } cases[] = {
        {0, SDLK_LEFT, {-1, -2, -3}},
        {15, SDLK_RIGHT, {0, 0, 0}},
        {30, SDLK_RIGHT, {-1, -2, -3}},   // a negative step runs the other way, still capped
        {-15, SDLK_RIGHT, {2, 4, 6}},
    };
    for (auto &c : cases) {
        // Velocity outlives the key that built it, so it is zeroed here, or the next ramp would
        // begin partway.
        mouse_emu_x = mouse_emu_y = 0;
        g("mouse.speed") = c.speed;
        press(c.key);
        EXPECT_EQ(steps_x(3), c.steps) << "speed " << c.speed;
        release(c.key);
        EXPECT_EQ(mouse_emu_speed, (float)((double)c.speed / -15.0 + 1.0));
    }
    mouse_emu_x = 0;
    g("mouse.speed") = 30;
    press(SDLK_LEFT);
    std::vector<int> s = steps_x(12);
    EXPECT_EQ(s.back(), 10) << "capped at ten steps of the negative speed";
}

TEST_F(KeyboardMouseTest, OpposedKeysCancel) {
    press(SDLK_LEFT);
    press(SDLK_RIGHT);
    press(SDLK_UP);
    press(SDLK_DOWN);
    h().frames(3);
    EXPECT_EQ(pos(), std::make_pair(100, 100));
    EXPECT_EQ(mouse_key, 0);
}

TEST_F(KeyboardMouseTest, ReleasedVelocityDecaysAndActsOnlyWithAKeyHeld) {
    press(SDLK_RIGHT);
    EXPECT_EQ(steps_x(3), (std::vector<int>{1, 2, 3}));
    release(SDLK_RIGHT);
    // The frame without a key moves nothing but still lowers the velocity, leaving 1.0. Holding
    // Down lets that rest act: x moves by 1 along with y, and the horizontal velocity ends at 0.
    EXPECT_EQ(steps_x(1), (std::vector<int>{0}));
    EXPECT_EQ(mouse_emu_x, 1.0f);
    press(SDLK_DOWN);
    int y = g("mouse.y");
    EXPECT_EQ(steps_x(1), (std::vector<int>{1})) << "the rest of the velocity acts again";
    EXPECT_EQ(g("mouse.y"), y + 1);
    EXPECT_EQ(mouse_emu_x, 0.0f);
}

TEST_F(KeyboardMouseTest, ReturnPressesTheLeftButton) {
    press(SDLK_KP_ENTER);
    h().frame();
    EXPECT_EQ(g("mouse.left"), 0) << "keypad Enter is not the table's Return";
    press(SDLK_RETURN);
    h().frame();
    EXPECT_EQ(g("mouse.left"), 1);
    // Return is still held here; the button drops because the key counts just while mouse.cursor
    // is on.
    g("mouse.cursor") = 0;
    h().frame();
    EXPECT_EQ(g("mouse.left"), 0);
}

TEST_F(KeyboardMouseTest, ClampedToTheEmulatedScreenNotTheMode) {
    geometry({0, 1, 640, 480, 0, 0});
    move_to(630, 470);
    h().frame();
    ASSERT_EQ(pos(), std::make_pair(630, 470));
    press(SDLK_RIGHT);
    press(SDLK_DOWN);
    // Six frames would add 21, past both limits of the emulated 640 by 480 screen. In the plain
    // geometry below the same keys stop at 319 and 199.
    h().frames(6);
    EXPECT_EQ(pos(), std::make_pair(639, 479));
    geometry({});
    release_all_keys();
    move_to(310, 190);
    h().frame();
    press(SDLK_RIGHT);
    press(SDLK_DOWN);
    h().frames(6);
    EXPECT_EQ(pos(), std::make_pair(319, 199));
    press(SDLK_LEFT);
    release(SDLK_RIGHT);
    // Sixty frames are ample to use up the rightward velocity and cross 319 pixels at up to 10 a
    // frame; x then stops at 0.
    h().frames(60);
    EXPECT_EQ(g("mouse.x"), 0);
}

struct CentreCase {
    const char *what;
    VideoGeometry geo;
    std::pair<int, int> warp, game;
};
// The centre (160, 100) is mapped as a script write would be: emulated 160 + 160 and 100 + 140,
// virtual 160 * 2 and 100 * 2 + 40, both (320, 240).
const CentreCase kCentres[] = {
    {"plain", {}, {160, 100}, {160, 100}},
    {"2x filter", {1}, {320, 200}, {160, 100}},
    {"emulated", {0, 1, 640, 480, 160, 140}, {320, 240}, {160, 100}},
    {"virtual resolution", {0, 0, 0, 0, 0, 0, 1, 640, 400, 0, 40}, {320, 240}, {160, 100}},
};

TEST_F(MouseTest, PositionMouseCentresOrFollowsThePointer) {
    for (const CentreCase &c : kCentres) {
        geometry(c.geo);
        move_to(3, 3);
        h().frame();
        // PositionMouse sets mouse_x and mouse_y but must leave the old pair alone, so it is kept
        // here for the comparison.
        int old_x = old_mouse_x, old_y = old_mouse_y;
        fake.warps.clear();
        input()->PositionMouse(1);
        ASSERT_EQ(fake.warps.size(), 1u) << c.what;
        EXPECT_EQ(last_warp(), c.warp) << c.what;
        EXPECT_EQ(std::make_pair(ptMouse.x, ptMouse.y), c.warp) << c.what;
        EXPECT_EQ(std::make_pair(mouse_x, mouse_y), c.game) << c.what;
        EXPECT_EQ(old_mouse_x, old_x) << c.what;
        EXPECT_EQ(old_mouse_y, old_y) << c.what;
        // Following the pointer puts it back at the same place.
        input()->PositionMouse(0);
        EXPECT_EQ(last_warp(), c.warp) << c.what;
        h().frame();
        EXPECT_EQ(pos(), c.game) << c.what;
    }
}

}  // namespace
