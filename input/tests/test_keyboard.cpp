// Keyboard: key()/keydown() over the key table and its twin keys, the
// keyboard status fed by the host, shortcuts and ResetDevices.
#include <cstring>

#include "input_fixture.h"

namespace {

using KeyboardTest = InputTest;

// Key code -> SDL 1.2 key symbol, entry by entry.
const std::pair<int, int> kKeyTable[] = {
    {1, 27},   {2, 49},   {3, 50},   {4, 51},   {5, 52},   {6, 53},   {7, 54},   {8, 55},   {9, 56},
    {10, 57},  {11, 48},  {12, 45},  {13, 61},  {14, 8},   {15, 9},   {16, 113}, {17, 119}, {18, 101},
    {19, 114}, {20, 116}, {21, 121}, {22, 117}, {23, 105}, {24, 111}, {25, 112}, {26, 91},  {27, 93},
    {28, 13},  {29, 306}, {30, 97},  {31, 115}, {32, 100}, {33, 102}, {34, 103}, {35, 104}, {36, 106},
    {37, 107}, {38, 108}, {39, 59},  {40, 39},  {41, 96},  {42, 304}, {43, 92},  {44, 122}, {45, 120},
    {46, 99},  {47, 118}, {48, 98},  {49, 110}, {50, 109}, {51, 44},  {52, 46},  {53, 267}, {54, 303},
    {55, 268}, {56, 308}, {57, 32},  {58, 301}, {59, 282}, {60, 283}, {61, 284}, {62, 285}, {63, 286},
    {64, 287}, {65, 288}, {66, 289}, {67, 290}, {68, 291}, {69, 300}, {70, 302}, {71, 278}, {72, 273},
    {73, 280}, {74, 269}, {75, 276}, {76, 261}, {77, 275}, {78, 270}, {79, 279}, {80, 274}, {81, 281},
    {82, 277}, {83, 127}, {86, 60},  {87, 292}, {88, 293}, {157, 305}, {184, 313}, {192, 306}, {193, 308},
    {219, 310}, {220, 309},
};

// Compares the module's table with the list above over the full code range, in both directions:
// listed codes must match and unlisted ones must be zero.
TEST_F(KeyboardTest, KeyTableGivesTheSdlSymbolOfEveryCode) {
    // Starts zeroed, so codes missing from the list, such as 84, 190 or 218, are expected to have
    // no symbol.
    uint32_t expected[256] = {};
    for (auto &e : kKeyTable) expected[e.first] = (uint32_t)e.second;
    for (int c = 0; c < 256; c++) EXPECT_EQ(KVZ_keys[c], expected[c]) << "code " << c;
}

TEST_F(KeyboardTest, EveryTableKeyReadsDownThroughFedEvents) {
    for (auto &e : kKeyTable) {
        // These codes accept either of two keys and are covered by the twin cases.
        if (e.first == 29 || e.first == 190 || e.first == 218) continue;
        // Each key is released before the next one, so a code that read a neighbour's key would be
        // caught.
        press((SDLKey)e.second);
        EXPECT_EQ(call("key(I)", {e.first}).i, 1) << "code " << e.first;
        release((SDLKey)e.second);
        EXPECT_EQ(call("keydown(I)", {e.first}).i, 0) << "code " << e.first;
    }
}

// Keys that read one of two keys, and keys that must not.
struct TwinCase {
    // The code a script passes to key() and keydown().
    int code;
    SDLKey held;
    // What both functions return while the held key is the one that is down.
    int expected;
};
// Rows with 0 guard against pairing too much: 29 reads either control key, but 192 reads just the
// left and 157 just the right. Navigation codes also accept the keypad, so 75 is down for KP4 but
// not for KP6. Code 197 has no table entry, so its symbol is 0, which is SDLK_UNKNOWN, and it
// reads down when that entry is set; 42 has a symbol and does not.
const TwinCase kTwins[] = {
    {28, SDLK_RETURN, 1},      {28, SDLK_KP_ENTER, 1},   {29, SDLK_LCTRL, 1},      {29, SDLK_RCTRL, 1},
    {192, SDLK_RCTRL, 0},      {157, SDLK_RCTRL, 1},     {157, SDLK_LCTRL, 0},     {53, SDLK_KP_DIVIDE, 1},
    {53, SDLK_SLASH, 1},       {56, SDLK_LALT, 1},       {56, SDLK_MODE, 1},       {193, SDLK_LALT, 1},
    {193, SDLK_MODE, 0},       {184, SDLK_MODE, 1},      {184, SDLK_LALT, 0},      {190, SDLK_LSHIFT, 1},
    {190, SDLK_RSHIFT, 1},     {42, SDLK_RSHIFT, 0},     {54, SDLK_LSHIFT, 0},     {218, SDLK_LMETA, 1},
    {218, SDLK_RMETA, 1},      {219, SDLK_RMETA, 0},     {71, SDLK_KP7, 1},        {72, SDLK_KP8, 1},
    {73, SDLK_KP9, 1},         {75, SDLK_KP4, 1},        {77, SDLK_KP6, 1},        {79, SDLK_KP1, 1},
    {80, SDLK_KP2, 1},         {81, SDLK_KP3, 1},        {82, SDLK_KP0, 1},        {83, SDLK_KP_PERIOD, 1},
    {75, SDLK_KP6, 0},         {74, SDLK_KP_MINUS, 1},   {76, SDLK_KP5, 1},        {78, SDLK_KP_PLUS, 1},
    {76, SDLK_KP8, 0},         {30, SDLK_b, 0},          {197, SDLK_UNKNOWN, 1},   {42, SDLK_UNKNOWN, 0},
};

TEST_F(KeyboardTest, TwinKeysReadEitherKey) {
    for (const TwinCase &t : kTwins) {
        press(t.held);
        EXPECT_EQ(call("key(I)", {t.code}).i, t.expected) << "code " << t.code << " held " << t.held;
        EXPECT_EQ(call("keydown(I)", {t.code}).i, t.expected) << "code " << t.code << " held " << t.held;
        release(t.held);
        // Besides checking the release, this confirms that no key leaks into the next case.
        EXPECT_EQ(call("key(I)", {t.code}).i, 0) << "code " << t.code << " released";
    }
}

struct StatusCase {
    const char *what;
    SDLKey sym;
    // SDL modifier bits carried by the event; shift_status is derived from these.
    int mod;
    bool caps_key;      // the Caps Lock key's entry is set
    // Character and scan code carried by the event, chosen independently of sym.
    unsigned unicode, scancode;
    // Values expected in the script's ascii and shift_status after the event.
    int ascii, shift_status;
};
// The status adds 1 for left shift, 2 for right shift, 4 for control, 8 for alt, 32 for num lock
// and 64 for caps lock; meta adds nothing, so the full row gives 111. Upper case depends on shift
// or on the Caps Lock key's entry: with the entry alone 'q' becomes 'Q' while the status stays 0.
// Just a to z are converted, so '{', the character right after 'z', passes unchanged.
const StatusCase kStatus[] = {
    {"plain letter", SDLK_a, 0, false, 'a', 30, 'a', 0},
    {"left shift", SDLK_a, KMOD_LSHIFT, false, 'a', 30, 'A', 1},
    {"right shift", SDLK_z, KMOD_RSHIFT, false, 'z', 44, 'Z', 2},
    {"caps lock", SDLK_a, KMOD_CAPS, true, 'a', 30, 'A', 64},
    {"caps lock and shift stays upper", SDLK_a, KMOD_CAPS | KMOD_LSHIFT, true, 'a', 30, 'A', 65},
    {"caps entry alone", SDLK_q, 0, true, 'q', 16, 'Q', 0},
    {"shifted digit untouched", SDLK_1, KMOD_LSHIFT, false, '!', 2, '!', 1},
    {"letter past z untouched", SDLK_a, KMOD_LSHIFT, false, '{', 26, '{', 1},
    {"ctrl", SDLK_c, KMOD_RCTRL, false, 3, 46, 3, 4},
    {"alt", SDLK_x, KMOD_LALT, false, 'x', 45, 'x', 8},
    {"right alt", SDLK_x, KMOD_RALT, false, 'x', 45, 'x', 8},
    {"num lock", SDLK_KP1, KMOD_NUM, false, '1', 79, '1', 32},
    {"every bit", SDLK_F1, KMOD_LSHIFT | KMOD_RSHIFT | KMOD_LCTRL | KMOD_RALT | KMOD_NUM | KMOD_CAPS | KMOD_LMETA,
     false, 0, 59, 0, 1 + 2 + 4 + 8 + 32 + 64},
    {"no character keeps the scan code", SDLK_F5, 0, false, 0, 63, 0, 0},
};

TEST_F(KeyboardTest, FedKeyEventsSetAsciiScanCodeAndShiftStatus) {
    for (const StatusCase &c : kStatus) {
        // A value no case expects, so a variable the event failed to write cannot pass by chance.
        g("ascii") = 12345;
        g("scan_code") = 12345;
        // Must come before the tested event, since the key's entry is consulted when the character
        // is converted.
        if (c.caps_key) press(SDLK_CAPSLOCK);
        push_key(true, c.sym, (SDLMod)c.mod, (Uint16)c.unicode, (Uint8)c.scancode);
        // The event is merely queued until this call; the variables change when it is pumped.
        pump_keys();
        EXPECT_EQ(g("ascii"), c.ascii) << c.what;
        EXPECT_EQ(g("scan_code"), (int)c.scancode) << c.what;
        EXPECT_EQ(g("shift_status"), c.shift_status) << c.what;
        // Drops the Caps Lock entry too, which would otherwise turn the next row's letter into
        // upper case.
        release_all_keys();
    }
}

TEST_F(KeyboardTest, ScanCodeIsStoredUnchanged) {
    // Calls the device operation directly, because an event's scan code is a single byte here and
    // could not carry this value.
    input()->UpdateKeyboardStatus('a', 0xDEADBEEF, 0);
    // The script variable is a signed int, so the value reads as negative; the cast compares the
    // 32 bits instead.
    EXPECT_EQ((uint32_t)g("scan_code"), 0xDEADBEEFu);
    EXPECT_EQ(g("ascii"), 'a');
}

TEST_F(KeyboardTest, StartSetsOnlyTheLockStates) {
    // Set before the restart, as the module reads the modifiers when it starts.
    fake.mod = (SDLMod)(KMOD_NUM | KMOD_CAPS | KMOD_LSHIFT | KMOD_LCTRL);
    restart();
    // 32 for num lock plus 64 for caps lock; the held shift and control would have added 1 and 4
    // but are left out.
    EXPECT_EQ(g("shift_status"), 96);
    fake.mod = KMOD_NUM;
    restart();
    EXPECT_EQ(g("shift_status"), 32);
}

TEST_F(KeyboardTest, ResetDevicesReleasesEveryKey) {
    press(SDLK_a);
    press(SDLK_KP4);
    // The last entry of the key array, to show that the reset reaches the end of the range.
    press((SDLKey)(KVZ_SDL_KEYS - 1));
    ASSERT_EQ(call("key(I)", {30}).i, 1);
    ASSERT_EQ(call("key(I)", {75}).i, 1);
    // Forgets earlier window calls so that the count below belongs to the reset alone.
    h().wm_calls.clear();
    EXPECT_EQ(input()->ResetDevices(), 1);
    EXPECT_EQ(call("key(I)", {30}).i, 0);
    EXPECT_EQ(call("key(I)", {75}).i, 0);
    const Uint8 *keys = SDL_GetKeyState(nullptr);
    // Looks at SDL's own array, since key() could not reveal a held entry that no code maps to.
    for (int i = 0; i < KVZ_SDL_KEYS; i++) EXPECT_EQ(keys[i], 0) << i;
    ASSERT_EQ(h().wm_calls.size(), 1u);
    // A search anchored at position 0 makes this a prefix test, so the arguments after the name do
    // not matter.
    EXPECT_EQ(h().wm_calls[0].rfind("ResetInputState", 0), 0u);
    // SDL reporting the key again makes it read as down again.
    press(SDLK_a);
    // The reset clears the current state without blocking the key from later presses.
    EXPECT_EQ(call("key(I)", {30}).i, 1);
}

}  // namespace

namespace {

TEST_F(InputTest, DeviceInputHoldsTheSdlOperationsInSlotOrder) {
    // The host must be given the module's own object, not a copy of it.
    ASSERT_EQ(input(), &deviceInput);
    const void *expected[] = {
        (void *)SDLMAC_ResetDevices,           (void *)SDLMAC_ConnectKeyboard,
        (void *)SDLMAC_UpdateKeyboardStatus,   (void *)SDLMAC_DisconnectKeyboard,
        (void *)SDLMAC_UpdateMouseButtonsStatus, (void *)SDLMAC_UpdateMouseWheelStatus,
        (void *)SDLMAC_UpdateMouseMovementStatus, (void *)SDLMAC_PositionMouse,
        (void *)SDLMAC_ConnectJoysticks,       (void *)SDLMAC_DisconnectJoysticks,
    };
    // Views the object as a plain array of pointers, so the order of its members is what gets
    // tested. Inserting or swapping a member shifts the slots and fails here.
    void *const *slots = (void *const *)input();
    for (int i = 0; i < 10; i++) EXPECT_EQ(slots[i], expected[i]) << "slot " << i;
    // These pointers sit outside the slot table but must lead to the same SDL implementation.
    EXPECT_EQ((void *)VID_UpdateKeyboard, (void *)SDLMAC_UpdateKeyboard);
    EXPECT_EQ((void *)VID_UpdateMouse, (void *)SDLMAC_UpdateMouse);
    EXPECT_EQ((void *)VID_UpdateJoystick, (void *)SDLMAC_UpdateJoystick);
    EXPECT_EQ((void *)VID_UpdateJoysticks, (void *)SDLMAC_UpdateJoysticks);
    EXPECT_EQ((void *)VID_Quit_Input, (void *)SDLMAC_Quit_Input);
    // Same address, not equal contents: key state is read straight from SDL's array, so no copy
    // has to be refreshed.
    EXPECT_EQ(keybuffer, SDL_GetKeyState(nullptr));
    // The module keeps pointers to the host's variables, and a later change of desktop size or
    // full screen is seen without a new call.
    EXPECT_EQ(screen_w_input, &h().system()->desktopWidth);
    EXPECT_EQ(screen_h_input, &h().system()->desktopHeight);
    EXPECT_EQ(full_screen_input, &h().full_screen);
    EXPECT_EQ(joy_filter, 10);
    // Start value from before a script has written joy_filter. It does not follow the 10000
    // divided by filter rule, which would give 1000 for a filter of 10.
    EXPECT_EQ(joy_range, 32767);
    EXPECT_EQ(old_joy_range, 32767);
    EXPECT_EQ(joy_status, 1);
    // No change is pending after the start.
    EXPECT_FALSE(joy_filter_changed);
    EXPECT_FALSE(joy_status_off);
}

}  // namespace
