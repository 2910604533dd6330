// The DirectInput 8 back end of the Windows build.  Most tests run it over
// a stand-in DirectInput (keyboard and joysticks of chosen objects, states
// and failures) and stand-in cursor calls, through the module's seam; the
// last ones run it over Wine's real DirectInput and cursor with key events
// sent to the host's program window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "input_dinput.h"
#include "kvz_host.h"

extern "C" int KVZ_mod_input_MainLibraryExports(__KVZRegistrar__ *registrar);

namespace {

// ---------------------------------------------------------------------
// Stand-in DirectInput
// ---------------------------------------------------------------------
enum class PadFail { none, create, format, level, objects, info, caps };

// One object as EnumObjects reports it. dwType holds the kind bits and the instance number
// together, and the same value comes back as the id in SetProperty, which is how the tests match a
// range to its object.
struct FakeObject {
    GUID type;
    DWORD dwType;  // DIDFT_* with the object's id
};

// What one simulated pad reports, the step at which it fails, and a record of what was done to it.
// The devices read it at each call, so a test can change state after start() and the next read
// sees it.
struct FakePad {
    std::string instance = "Pad Instance", product = "Pad Product";
    bool fill_names = false;  // names of 260 characters without a terminator
    std::vector<FakeObject> objects;
    DWORD axes = 2, buttons = 4, povs = 1, flags = 0;
    DIJOYSTATE2 state = {};
    PadFail fail = PadFail::none;
    bool fail_range = false;
    // Range set per object id: (id, min, max), in call order.
    std::vector<std::tuple<DWORD, LONG, LONG>> ranges;
    // Written even when PadFail::level refuses the call, so it shows the level asked for and not
    // one that was granted.
    DWORD level = 0;
    int acquired = 0, polls = 0;
    bool released = false;
};

struct Seam {
    bool no_library = false, no_proc = false;
    HRESULT create_result = DI_OK;
    bool no_keyboard = false, keyboard_read_fails = false;
    BYTE keys[256] = {};
    DWORD keyboard_level = 0;
    int keyboard_acquires = 0, keyboard_unacquires = 0;
    std::vector<FakePad> pads;
    int freed = 0;
    DWORD create_version = 0;
    // Windows user calls.
    BYTE kbstate[256] = {};
    int mouse_present = 1;
    POINT cursor = {0, 0};      // screen coordinates
    POINT origin = {100, 50};   // the client area's origin on the screen
    std::vector<POINT> cursor_sets;
    int cursor_hides = 0;
};
Seam seam;

// Gives a COM method that the tests do not model a body that fails. The interfaces are abstract,
// so each of their methods needs a definition before the class can be instantiated.
#define NOT_USED(...) \
    { return E_NOTIMPL; }

// Stands for both kinds of device: pad_ is an index into seam.pads, or -1 for the keyboard, and a
// null pad() is how each method recognises the keyboard. No FakePad address is kept, only the
// index, so that index has to stay valid until the last Release.
class FakeDevice : public IDirectInputDevice8A {
  public:
    explicit FakeDevice(int pad) : pad_(pad) {}
    FakePad *pad() { return pad_ >= 0 ? &seam.pads[pad_] : nullptr; }

    STDMETHOD_(HRESULT, QueryInterface)(REFIID, void **) override { return E_NOINTERFACE; }
    STDMETHOD_(ULONG, AddRef)() override { return ++refs_; }
    STDMETHOD_(ULONG, Release)() override {
        // Marks that Release was called, whatever count remains. It has to come before the delete,
        // since pad() needs the object.
        if (pad()) pad()->released = true;
        // The new count goes to a local because the object may be gone by the return.
        ULONG r = --refs_;
        if (!r) delete this;
        return r;
    }
    STDMETHOD(GetCapabilities)(LPDIDEVCAPS caps) override {
        FakePad *p = pad();
        // As with the real interface, the caller has to fill in dwSize first; a structure without
        // it is refused just like a failing pad.
        if (!p || p->fail == PadFail::caps || caps->dwSize != sizeof(DIDEVCAPS)) return E_FAIL;
        caps->dwAxes = p->axes;
        caps->dwButtons = p->buttons;
        caps->dwPOVs = p->povs;
        caps->dwFlags = p->flags;
        return DI_OK;
    }
    STDMETHOD(EnumObjects)(LPDIENUMDEVICEOBJECTSCALLBACKA cb, LPVOID ref, DWORD) override {
        FakePad *p = pad();
        if (!p || p->fail == PadFail::objects) return E_FAIL;
        for (const FakeObject &o : p->objects) {
            DIDEVICEOBJECTINSTANCEA inst = {};
            inst.dwSize = sizeof inst;
            inst.guidType = o.type;
            inst.dwType = o.dwType;
            // Stopping early still ends in DI_OK, so a callback that gives up at a refused range
            // does not look like PadFail::objects to the caller.
            if (cb(&inst, ref) == DIENUM_STOP) break;
        }
        return DI_OK;
    }
    STDMETHOD(GetProperty)(REFGUID, LPDIPROPHEADER) NOT_USED()
    STDMETHOD(SetProperty)(REFGUID prop, LPCDIPROPHEADER h) override {
        FakePad *p = pad();
        // DirectInput's predefined property ids are small integers cast to a GUID reference, so
        // they are compared by address; comparing their contents would read invalid memory. Only a
        // range for a single object, named by its id, is accepted.
        if (!p || &prop != &DIPROP_RANGE || h->dwHow != DIPH_BYID) return E_FAIL;
        if (p->fail_range) return E_FAIL;
        const DIPROPRANGE *r = (const DIPROPRANGE *)h;
        p->ranges.emplace_back(h->dwObj, r->lMin, r->lMax);
        return DI_OK;
    }
    STDMETHOD(Acquire)() override {
        // The keyboard has no FakePad, so its calls are counted in the seam itself.
        if (pad()) pad()->acquired++;
        else seam.keyboard_acquires++;
        return DI_OK;
    }
    STDMETHOD(Unacquire)() override {
        if (!pad()) seam.keyboard_unacquires++;
        return DI_OK;
    }
    STDMETHOD(GetDeviceState)(DWORD size, LPVOID data) override {
        if (FakePad *p = pad()) {
            if (size != sizeof(DIJOYSTATE2)) return E_FAIL;
            memcpy(data, &p->state, size);
            return DI_OK;
        }
        if (size != 256 || seam.keyboard_read_fails) {
            // 0x80 is the down bit, so a caller that used the buffer in spite of the error would
            // see every key held, and key(30) would give 1 where the keyboard test expects 0.
            memset(data, 0x80, size);  // a failed read must not be taken
            return DIERR_INPUTLOST;
        }
        memcpy(data, seam.keys, 256);
        return DI_OK;
    }
    STDMETHOD(GetDeviceData)(DWORD, LPDIDEVICEOBJECTDATA, LPDWORD, DWORD) NOT_USED()
    STDMETHOD(SetDataFormat)(LPCDIDATAFORMAT f) override {
        FakePad *p = pad();
        // Formats are told apart by the address of the library's global object; a copy with equal
        // contents would be refused.
        if (p) return p->fail == PadFail::format || f != &c_dfDIJoystick2 ? E_FAIL : DI_OK;
        return f == &c_dfDIKeyboard ? DI_OK : E_FAIL;
    }
    STDMETHOD(SetEventNotification)(HANDLE) NOT_USED()
    STDMETHOD(SetCooperativeLevel)(HWND w, DWORD level) override {
        // A null window is refused for either kind of device, so the host's window has to exist
        // before the module sets the level.
        if (!w) return E_INVALIDARG;
        if (FakePad *p = pad()) {
            p->level = level;
            return p->fail == PadFail::level ? E_FAIL : DI_OK;
        }
        seam.keyboard_level = level;
        return DI_OK;
    }
    STDMETHOD(GetObjectInfo)(LPDIDEVICEOBJECTINSTANCEA, DWORD, DWORD) NOT_USED()
    STDMETHOD(GetDeviceInfo)(LPDIDEVICEINSTANCEA info) override {
        FakePad *p = pad();
        if (!p || p->fail == PadFail::info || info->dwSize != sizeof(DIDEVICEINSTANCEA)) return E_FAIL;
        if (p->fill_names) {
            // sizeof covers the whole array, so no byte of it is zero and a plain string copy
            // would run past the end. The two letters show which field a name was taken from.
            memset(info->tszInstanceName, 'i', sizeof info->tszInstanceName);
            memset(info->tszProductName, 'p', sizeof info->tszProductName);
        } else {
            strcpy(info->tszInstanceName, p->instance.c_str());
            strcpy(info->tszProductName, p->product.c_str());
        }
        return DI_OK;
    }
    STDMETHOD(RunControlPanel)(HWND, DWORD) NOT_USED()
    STDMETHOD(Initialize)(HINSTANCE, DWORD, REFGUID) NOT_USED()
    STDMETHOD(CreateEffect)(REFGUID, LPCDIEFFECT, LPDIRECTINPUTEFFECT *, LPUNKNOWN) NOT_USED()
    STDMETHOD(EnumEffects)(LPDIENUMEFFECTSCALLBACKA, LPVOID, DWORD) NOT_USED()
    STDMETHOD(GetEffectInfo)(LPDIEFFECTINFOA, REFGUID) NOT_USED()
    STDMETHOD(GetForceFeedbackState)(LPDWORD) NOT_USED()
    STDMETHOD(SendForceFeedbackCommand)(DWORD) NOT_USED()
    STDMETHOD(EnumCreatedEffectObjects)(LPDIENUMCREATEDEFFECTOBJECTSCALLBACK, LPVOID, DWORD) NOT_USED()
    STDMETHOD(Escape)(LPDIEFFESCAPE) NOT_USED()
    STDMETHOD(Poll)() override {
        if (pad()) pad()->polls++;
        return DI_OK;
    }
    STDMETHOD(SendDeviceData)(DWORD, LPCDIDEVICEOBJECTDATA, LPDWORD, DWORD) NOT_USED()
    STDMETHOD(EnumEffectsInFile)(LPCSTR, LPDIENUMEFFECTSINFILECALLBACK, LPVOID, DWORD) NOT_USED()
    STDMETHOD(WriteEffectToFile)(LPCSTR, DWORD, LPDIFILEEFFECT, DWORD) NOT_USED()
    STDMETHOD(BuildActionMap)(LPDIACTIONFORMATA, LPCSTR, DWORD) NOT_USED()
    STDMETHOD(SetActionMap)(LPDIACTIONFORMATA, LPCSTR, DWORD) NOT_USED()
    STDMETHOD(GetImageInfo)(LPDIDEVICEIMAGEINFOHEADERA) NOT_USED()

  private:
    int pad_;
    ULONG refs_ = 1;
};

// Pad n's instance GUID: Data1 = n + 1, the rest zero.
GUID pad_guid(int n) {
    GUID g = {};
    g.Data1 = (unsigned long)(n + 1);
    return g;
}

// The object starts with the one reference that fake_create hands to its caller and deletes itself
// at the last Release. EnumDevices gives out the GUIDs that CreateDevice later turns back into
// indices of seam.pads.
class FakeDirectInput : public IDirectInput8A {
  public:
    STDMETHOD_(HRESULT, QueryInterface)(REFIID, void **) override { return E_NOINTERFACE; }
    STDMETHOD_(ULONG, AddRef)() override { return ++refs_; }
    STDMETHOD_(ULONG, Release)() override {
        ULONG r = --refs_;
        if (!r) delete this;
        return r;
    }
    STDMETHOD(CreateDevice)(REFGUID g, LPDIRECTINPUTDEVICE8A *out, LPUNKNOWN) override {
        *out = nullptr;
        if (g == GUID_SysKeyboard) {
            if (seam.no_keyboard) return DIERR_DEVICENOTREG;
            *out = new FakeDevice(-1);
            return DI_OK;
        }
        // The GUID is matched by trying each index in turn. The create failure is tested only
        // here, so such a pad is still listed by EnumDevices and fails when the module tries to
        // open it.
        for (size_t n = 0; n < seam.pads.size(); n++) {
            if (g != pad_guid((int)n)) continue;
            if (seam.pads[n].fail == PadFail::create) return DIERR_DEVICENOTREG;
            *out = new FakeDevice((int)n);
            return DI_OK;
        }
        return DIERR_DEVICENOTREG;
    }
    STDMETHOD(EnumDevices)(DWORD type, LPDIENUMDEVICESCALLBACKA cb, LPVOID ref, DWORD flags) override {
        // Only one request is accepted, attached game controllers; a module that asked for any
        // other class or flag would get an error and no pads.
        if (type != DI8DEVCLASS_GAMECTRL || flags != DIEDFL_ATTACHEDONLY) return E_INVALIDARG;
        for (size_t n = 0; n < seam.pads.size(); n++) {
            DIDEVICEINSTANCEA inst = {};
            inst.dwSize = sizeof inst;
            inst.guidInstance = pad_guid((int)n);
            if (cb(&inst, ref) == DIENUM_STOP) break;
        }
        return DI_OK;
    }
    STDMETHOD(GetDeviceStatus)(REFGUID) NOT_USED()
    STDMETHOD(RunControlPanel)(HWND, DWORD) NOT_USED()
    STDMETHOD(Initialize)(HINSTANCE, DWORD) NOT_USED()
    STDMETHOD(FindDevice)(REFGUID, LPCSTR, LPGUID) NOT_USED()
    STDMETHOD(EnumDevicesBySemantics)(LPCSTR, LPDIACTIONFORMATA, LPDIENUMDEVICESBYSEMANTICSCBA, LPVOID, DWORD) NOT_USED()
    STDMETHOD(ConfigureDevices)(LPDICONFIGUREDEVICESCALLBACK, LPDICONFIGUREDEVICESPARAMSA, DWORD, LPVOID) NOT_USED()

  private:
    ULONG refs_ = 1;
};

// Has the signature of DirectInput8Create, because the module reaches it through a FARPROC cast
// that checks nothing. The version is recorded before any refusal, and the output is cleared so
// that a failure leaves a null pointer. The cast to IDirectInput8A matters as the result travels
// through a void pointer.
HRESULT WINAPI fake_create(HINSTANCE, DWORD version, REFIID iid, void **out, IUnknown *) {
    seam.create_version = version;
    *out = nullptr;
    if (iid != IID_IDirectInput8A) return DIERR_NOINTERFACE;
    if (seam.create_result != DI_OK) return seam.create_result;
    *out = static_cast<IDirectInput8A *>(new FakeDirectInput());
    return DI_OK;
}

// The entries are positional and must follow the member order of KVZInputDiApi. A mix-up of
// different signatures fails to compile, but the two that take a window and a POINT have the same
// type and would swap silently, which would add the client origin where it should be subtracted.
const KVZInputDiApi kSeam = {
    [](const char *name) -> HMODULE {
        if (seam.no_library || strcmp(name, "DINPUT8.DLL") != 0) return nullptr;
        return GetModuleHandleA(nullptr);
    },
    [](HMODULE, const char *name) -> FARPROC {
        if (seam.no_proc || strcmp(name, "DirectInput8Create") != 0) return nullptr;
        return (FARPROC)(void *)fake_create;
    },
    [](HMODULE) -> BOOL {
        seam.freed++;
        return TRUE;
    },
    [](BYTE *state) -> BOOL {
        // One byte per virtual key, as in GetKeyboardState: bit 7 is set while the key is held,
        // and bit 0 is the toggle state of a lock key.
        memcpy(state, seam.kbstate, 256);
        return TRUE;
    },
    [](int index) -> int { return index == SM_MOUSEPRESENT ? seam.mouse_present : 0; },
    [](POINT *p) -> BOOL {
        *p = seam.cursor;
        return TRUE;
    },
    [](int x, int y) -> BOOL {
        seam.cursor = {x, y};
        seam.cursor_sets.push_back({x, y});
        return TRUE;
    },
    [](HWND, POINT *p) -> BOOL {
        // Screen to client: with the origin at (100, 50), the screen point (200, 150) becomes
        // (100, 100).
        p->x -= seam.origin.x;
        p->y -= seam.origin.y;
        return TRUE;
    },
    [](HWND, POINT *p) -> BOOL {
        // Client to screen, the inverse: (60, 80) becomes (160, 130).
        p->x += seam.origin.x;
        p->y += seam.origin.y;
        return TRUE;
    },
    [](HCURSOR c) -> HCURSOR {
        // Only a null cursor, which hides the pointer, is counted; setting a visible one leaves no
        // trace.
        if (!c) seam.cursor_hides++;
        return nullptr;
    },
};

// A pad with the six axes (two of them sliders), a third slider, and a
// button object, which gets no range.
FakePad full_pad() {
    FakePad p;
    p.objects = {
        {GUID_XAxis, DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(0)}, {GUID_YAxis, DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(1)},
        {GUID_ZAxis, DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(2)}, {GUID_RzAxis, DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(5)},
        {GUID_Button, DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(0)},
        {GUID_Slider, DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(6)}, {GUID_Slider, DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(7)},
        {GUID_Slider, DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(8)},
    };
    // Seven of the eight objects are axes. The third slider has no number among the module's six
    // axes but still has to receive a range, so the tests expect seven ranges and not six.
    p.axes = 7;
    p.buttons = 12;
    p.povs = 2;
    return p;
}

// ---------------------------------------------------------------------
// Fixture
// ---------------------------------------------------------------------
class DInputTest : public ::testing::Test {
  protected:
    std::unique_ptr<kvz::Host> host;
    // A derived fixture clears this before start() to run over the real DirectInput and cursor.
    bool use_seam = true;

    // Does not start the host, so that a test can first arrange the seam, which the init hooks
    // read.
    void SetUp() override {}
    void TearDown() override {
        // The host goes first: its shutdown still calls through kvz_di, and releasing a device
        // looks up its pad in seam. Resetting either one earlier would pull the state from under
        // those calls.
        stop();
        seam = Seam();
        kvz_di = kvz_di_real;
    }

    // A host with the graphics module and this module, init hooks run.
    void start() {
        // Must come before init(), since the module loads the library and makes its devices in the
        // init hooks.
        if (use_seam) kvz_di = kSeam;
        host = std::make_unique<kvz::Host>();
        ASSERT_TRUE(host->load("graphics2D")) << host->last_error();
        ASSERT_EQ(KVZ_mod_input_MainLibraryExports(host->registrar()), 1);
        host->init();
    }
    void stop() {
        // The shutdown is run explicitly, while the host still exists, and tests look at pDI and
        // the seam's counters after it. The check for null lets a test call stop() itself before
        // TearDown does.
        if (host) host->shutdown();
        host.reset();
    }
    std::string first_fatal() { return host->fatals.empty() ? "" : host->fatals[0].text; }
    __KVZDeviceInput__ *input() { return (__KVZDeviceInput__ *)host->runtime()->deviceInput; }
    int32_t &g(const char *name) { return host->global_int(name); }
    int32_t &joy(int i, const std::string &field) {
        // global_int finds the field in entry 0, and i whole structures are added to reach the
        // same field of entry i. The index is not checked, so it has to lie within the script
        // array.
        return *(int32_t *)((uint8_t *)&host->global_int("joy." + field) + i * sizeof(KVZJoyVars));
    }
    int call(const std::string &sig, const std::vector<kvz::Arg> &args = {}) { return host->call(sig, args).i; }
    std::string text(const std::string &sig, const std::vector<kvz::Arg> &args) { return host->call(sig, args).str(); }
};

// ---------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------
TEST_F(DInputTest, StartFailuresReportTheirCause) {
    struct Case {
        const char *what;
        void (*arrange)();
        const char *text;
        bool started;  // DirectInput made
    } cases[] = {
        {"no library", [] { seam.no_library = true; }, "DINPUT8.DLL load error, reinstall DirectX!", false},
        {"no create entry", [] { seam.no_proc = true; }, "Error to create Direct Input 8 Object", false},
        {"create fails", [] { seam.create_result = DIERR_OLDDIRECTINPUTVERSION; }, "Error to create Direct Input 8 Object", false},
        {"no keyboard", [] { seam.no_keyboard = true; }, "Error to create Keyboard Device object", true},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh seam, so exactly one thing fails and the first fatal text
        // can only come from it.
        seam = Seam();
        c.arrange();
        start();
        EXPECT_EQ(first_fatal(), c.text) << c.what;
        EXPECT_EQ(host->fatals.empty() ? 0 : host->fatals[0].level, 2) << c.what;
        // The keyboard is made after DirectInput, so that case alone leaves pDI set; the other
        // three fail before there is an object.
        EXPECT_EQ(pDI != nullptr, c.started) << c.what;
        // Whatever failed, the module's operations stay callable.
        EXPECT_EQ(call("key(I)", {30}), 0) << c.what;
        // A frame runs the module's frame work without a keyboard device, which must not crash.
        host->frame();
        stop();
        EXPECT_EQ(pDI, nullptr) << c.what;
        EXPECT_EQ(pDIKeyboard, nullptr) << c.what;
    }
}

TEST_F(DInputTest, StartsOverDirectInputAndReleasesAtQuit) {
    seam.kbstate[VK_SCROLL] = 1;
    seam.kbstate[VK_CAPITAL] = 1;
    seam.kbstate[VK_INSERT] = 0x81;
    seam.kbstate[VK_LSHIFT] = 0x80;  // held keys do not count at start
    start();
    ASSERT_TRUE(host->fatals.empty()) << first_fatal();
    EXPECT_EQ(seam.create_version, 0x0800u);
    ASSERT_NE(pDIKeyboard, nullptr);
    EXPECT_EQ(seam.keyboard_level, (DWORD)(DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
    EXPECT_EQ(seam.keyboard_acquires, 1);
    // The toggled locks add up: scroll 16, caps 64 and insert 128 make 208. Insert's 0x81 has the
    // held bit as well, which changes nothing, and the held left Shift does not add its 2.
    EXPECT_EQ(g("shift_status"), 16 + 64 + 128);
    EXPECT_EQ(call("inputlib_get_mouseavailable()"), 1);
    EXPECT_EQ(call("inputlib_get_joysconnected()"), 0);
    // The table is viewed as an array of pointers, so each slot can be tested without naming it.
    // This holds only while the structure begins with ten function pointers.
    void **slots = (void **)input();
    for (int s = 0; s < 10; s++) EXPECT_NE(slots[s], nullptr) << "slot " << s;
    stop();
    // The seam is not reset by stop(), so the count can still be read: the library is freed once,
    // not once per device.
    EXPECT_EQ(seam.freed, 1);
    EXPECT_EQ(pDI, nullptr);
}

// ---------------------------------------------------------------------
// Keyboard
// ---------------------------------------------------------------------
TEST_F(DInputTest, KeysReadTheDirectInputKeyCodesAndTheirTwins) {
    start();
    // Pairs the code a script passes to key() with the one DirectInput key that is held. Several
    // codes answer to two keys: 75 gives 1 for the arrow at 203 and for the keypad key at 75,
    // while 192 accepts 29 and not its twin 157.
    struct Case {
        int code;
        int raw;  // DirectInput key held
        int down;
    } cases[] = {
        {30, 30, 1},     // _a
        {75, 203, 1},    // _left: the arrow
        {75, 75, 1},     // _left: keypad 4
        {77, 75, 0},     // _right is not keypad 4
        {83, 211, 1},    // _del
        {83, 83, 1},     // _del: keypad period
        {28, 28, 1},     // _enter
        {28, 156, 1},    // _enter: keypad Enter
        {53, 181, 1},    // _c_backslash: keypad divide
        {53, 53, 1},     // _slash: the main slash
        {74, 74, 1},     // _c_minus, its own key only
        {29, 29, 1},     // _control: left Ctrl
        {29, 157, 1},    // _control: right Ctrl
        {192, 29, 1},    // _l_control
        {192, 157, 0},
        {56, 184, 1},    // _alt: right Alt
        {193, 56, 1},    // _l_alt
        {193, 184, 0},
        {184, 184, 1},   // _r_alt
        {190, 54, 1},    // _shift: right Shift
        {42, 54, 0},     // _l_shift is not the right one
        {197, 197, 1},   // _pause
        {218, 220, 1},   // _meta
        {219, 220, 0},
    };
    for (const Case &c : cases) {
        // Clearing the array leaves a single key held, so a result of 1 can only come from that
        // key.
        memset(seam.keys, 0, sizeof seam.keys);
        seam.keys[c.raw] = 0x80;
        EXPECT_EQ(call("key(I)", {c.code}), c.down) << "code " << c.code << " with key " << c.raw;
    }
    // Down is bit 7 alone.
    memset(seam.keys, 0x7F, sizeof seam.keys);
    EXPECT_EQ(call("key(I)", {30}), 0);
    // A failed read clears the state.
    memset(seam.keys, 0x80, sizeof seam.keys);
    EXPECT_EQ(call("key(I)", {30}), 1);
    seam.keyboard_read_fails = true;
    EXPECT_EQ(call("key(I)", {30}), 0);
    for (int k = 0; k < 256; k++) ASSERT_EQ(keybuffer[k], 0) << k;
}

TEST_F(DInputTest, KeyboardStatusFollowsTheWindowMessages) {
    start();
    __KVZDeviceInput__ *in = input();
    // The layout is that of a key message's lParam: the repeat count 1 in the low word and the
    // scan code 0x1E, which is 30, in bits 16 to 23. The release also sets bits 30 and 31, the
    // previous state and the transition.
    const unsigned kDown = 0x1E0001, kUp = 0xC01E0001;  // A pressed / released
    // The steps run in order on one host, and the expected values include what earlier steps left
    // behind. The 'A' of the second step survives the key down of the third, and the 16 + 128 of
    // the release stays through the next character, because only key down and key up renew
    // shift_status.
    struct Step {
        const char *what;
        std::vector<std::pair<int, BYTE>> state;  // Windows key states
        unsigned ascii, lparam, message;
        int want_ascii, want_scan, want_shift;
    } steps[] = {
        {"key down: scan code and the held modifiers", {{VK_RSHIFT, 0x80}, {VK_CONTROL, 0x80}}, 0, kDown, WM_KEYDOWN, 0, 30, 1 + 4},
        {"character", {}, 'A', kDown, WM_CHAR, 'A', 30, 1 + 4},
        {"left shift and alt, num lock", {{VK_LSHIFT, 0x80}, {VK_MENU, 0x80}, {VK_NUMLOCK, 1}}, 0, kDown, WM_KEYDOWN, 'A', 30, 2 + 8 + 32},
        {"release character", {}, 'a', kUp, WM_CHAR, 0, 30, 2 + 8 + 32},
        {"release: only the locks", {{VK_LSHIFT, 0x80}, {VK_SCROLL, 1}, {VK_INSERT, 1}}, 0, kUp, WM_KEYUP, 0, 0, 16 + 128},
        {"lower case as Windows gives it", {{VK_CAPITAL, 1}}, 'b', 0x300001, WM_CHAR, 'b', 0, 16 + 128},
        {"key down keeps ascii", {{VK_CAPITAL, 1}}, 0, 0x300001, WM_KEYDOWN, 'b', 48, 64},
    };
    for (const Step &s : steps) {
        // With the key states cleared for each step, any modifier that remains in shift_status was
        // kept by the module and not read again.
        memset(seam.kbstate, 0, sizeof seam.kbstate);
        for (auto &k : s.state) seam.kbstate[k.first] = k.second;
        in->UpdateKeyboardStatus(s.ascii, s.lparam, s.message);
        EXPECT_EQ(g("ascii"), s.want_ascii) << s.what;
        EXPECT_EQ(g("scan_code"), s.want_scan) << s.what;
        EXPECT_EQ(g("shift_status"), s.want_shift) << s.what;
    }
}

TEST_F(DInputTest, ResetAndConnectSlotsWorkTheKeyboardDevice) {
    start();
    __KVZDeviceInput__ *in = input();
    seam.keys[30] = 0x80;
    ASSERT_EQ(call("key(I)", {30}), 1);
    seam.keys[30] = 0;  // the device keeps its state; the array is not cleared
    // Forgets the calls made during start-up, so the search below finds only a ResetInputState
    // that ResetDevices caused.
    host->wm_calls.clear();
    seam.keyboard_acquires = seam.keyboard_unacquires = 0;
    host->full_screen = 1;
    EXPECT_EQ(in->ResetDevices(), 1);
    EXPECT_EQ(keybuffer[30], 0x80);
    // Full screen adds DISCL_NOWINKEY to the level seen at start. The level is changed between one
    // unacquire and one acquire, since DirectInput does not accept a new level while the device is
    // acquired.
    EXPECT_EQ(seam.keyboard_level, (DWORD)(DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY));
    EXPECT_EQ(seam.keyboard_unacquires, 1);
    EXPECT_EQ(seam.keyboard_acquires, 1);
    EXPECT_NE(std::find(host->wm_calls.begin(), host->wm_calls.end(), "ResetInputState"), host->wm_calls.end());
    EXPECT_EQ(in->ConnectKeyboard(), 1);
    EXPECT_EQ(in->DisconnectKeyboard(), 1);
    EXPECT_EQ(in->ConnectJoysticks(), 0) << "no joysticks";
    EXPECT_EQ(in->DisconnectJoysticks(), 0);
}

// ---------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------
class DInputMouseTest : public DInputTest {
  protected:
    void SetUp() override {
        start();
        ASSERT_TRUE(host->fatals.empty()) << first_fatal();
        // Comes after start() so that it replaces whatever geometry the init hooks took from the
        // graphics module.
        geometry(0, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    void geometry(int filter, int emulated, int ex, int ey, int virt, int vw, int vh, int vx, int vy) {
        // Writes the module's own copies of the geometry directly, without going through the
        // graphics module. The emulated size is kept equal to the 640 by 480 mode, so an emulated
        // case differs from a plain one by its offset alone.
        mode_w_input = 640;
        mode_h_input = 480;
        filterNx_mode_input = (uint8_t)filter;
        emulated_mode_input = (uint8_t)emulated;
        emulated_mode_w_input = mode_w_input;
        emulated_mode_h_input = mode_h_input;
        emulated_mode_x_input = ex;
        emulated_mode_y_input = ey;
        virtual_resolution_input = (uint8_t)virt;
        virtual_resolution_w_input = vw;
        virtual_resolution_h_input = vh;
        virtual_resolution_x_input = vx;
        virtual_resolution_y_input = vy;
    }
};

TEST_F(DInputMouseTest, HostReportsBecomeTheMouseOfTheNextFrame) {
    __KVZDeviceInput__ *in = input();
    // The button bits are those of Windows mouse messages: 1 left, 2 right and 16 middle.
    in->UpdateMouseButtonsStatus(1 | 2 | 16);
    in->UpdateMouseWheelStatus(360);
    host->frame();
    EXPECT_EQ(g("mouse.left"), 1);
    EXPECT_EQ(g("mouse.right"), 1);
    EXPECT_EQ(g("mouse.middle"), 1);
    EXPECT_EQ(g("mouse.wheelup"), 1);
    EXPECT_EQ(g("mouse.wheeldown"), 0);
    EXPECT_EQ(g("mouse.wheelroll"), 3) << "steps of 120";
    host->frame();
    EXPECT_EQ(g("mouse.wheelroll"), 0) << "the wheel lasts one frame";
    EXPECT_EQ(g("mouse.left"), 1) << "buttons keep the last report";
    in->UpdateMouseButtonsStatus(0);
    // -130 / 120 is -1.08, which becomes -1; rounding down would give -2.
    in->UpdateMouseWheelStatus(-130);
    host->frame();
    EXPECT_EQ(g("mouse.left"), 0);
    EXPECT_EQ(g("mouse.wheeldown"), 1);
    EXPECT_EQ(g("mouse.wheelroll"), -1) << "truncated";
}

TEST_F(DInputMouseTest, PositionsMapThroughTheGeometry) {
    __KVZDeviceInput__ *in = input();
    // The emulated offset is subtracted before the 2x division: 101 - 20 = 81, and 81 / 2 = 40.
    // The other order would give 50 - 20 = 30. The virtual case scales by mode over virtual size:
    // 640 * 640 / 1280 = 320 and 480 * 480 / 960 = 240.
    struct Case {
        const char *what;
        uint8_t full_screen;
        int filter, emulated, ex, ey, virt, vw, vh, vx, vy;
        int wx, wy;      // host position, client coordinates
        int gx, gy;      // mouse.x, mouse.y
    } cases[] = {
        {"plain", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 101, 57, 101, 57},
        {"2x", 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 101, 57, 50, 28},
        {"emulated in a window: no offset", 0, 0, 1, 20, 10, 0, 0, 0, 0, 0, 101, 57, 101, 57},
        {"emulated full screen", 1, 0, 1, 20, 10, 0, 0, 0, 0, 0, 101, 57, 81, 47},
        {"emulated 2x full screen", 1, 1, 1, 20, 10, 0, 0, 0, 0, 0, 101, 57, 40, 23},
        {"virtual resolution", 0, 0, 0, 0, 0, 1, 1280, 960, 0, 0, 640, 480, 320, 240},
    };
    for (const Case &c : cases) {
        host->full_screen = c.full_screen;
        geometry(c.filter, c.emulated, c.ex, c.ey, c.virt, c.vw, c.vh, c.vx, c.vy);
        in->UpdateMouseMovementStatus(c.wx, c.wy);
        host->frame();
        EXPECT_EQ(g("mouse.x"), c.gx) << c.what;
        EXPECT_EQ(g("mouse.y"), c.gy) << c.what;
        host->frame();  // nothing new: the position stays
        EXPECT_EQ(g("mouse.x"), c.gx) << c.what;
        // A position that came from the host must not be mistaken for a script's change of
        // mouse.x, which would set the cursor.
        EXPECT_TRUE(seam.cursor_sets.empty()) << c.what;
        // Five of the cases report the same point, 101, 57. Moving the pointer away in between
        // makes each report a new position that has to be mapped with that case's geometry.
        in->UpdateMouseMovementStatus(0, 0);
        host->frame();
    }
}

TEST_F(DInputMouseTest, ScriptMovesAndCentringSetTheCursor) {
    __KVZDeviceInput__ *in = input();
    geometry(1, 0, 0, 0, 0, 0, 0, 0, 0);
    // A script moves the pointer by writing these globals, and the module notices at the next
    // frame. Here 30, 40 becomes the client point 60, 80 and then the screen point 160, 130.
    g("mouse.x") = 30;
    g("mouse.y") = 40;
    host->frame();
    ASSERT_EQ(seam.cursor_sets.size(), 1u);
    EXPECT_EQ(seam.cursor_sets[0].x, 60 + seam.origin.x) << "2x, then to the screen";
    EXPECT_EQ(seam.cursor_sets[0].y, 80 + seam.origin.y);
    EXPECT_EQ(g("mouse.x"), 30);
    host->full_screen = 1;
    g("mouse.x") = 31;
    host->frame();
    EXPECT_EQ(seam.cursor_sets.back().x, 62) << "full screen: no client offset";

    // Centring: the point of the game picture's centre.
    geometry(0, 0, 0, 0, 0, 0, 0, 0, 0);
    host->full_screen = 0;
    host->system_mouse_shown = false;
    // The centre of the 640 by 480 mode is 320, 240, so the cursor goes to the screen point 420,
    // 290, while mouse_x keeps the value without the window's origin.
    in->PositionMouse(1);
    EXPECT_EQ(seam.cursor_sets.back().x, mode_w_input / 2 + seam.origin.x);
    EXPECT_EQ(seam.cursor_sets.back().y, mode_h_input / 2 + seam.origin.y);
    EXPECT_EQ(seam.cursor_hides, 1) << "the system pointer is hidden";
    EXPECT_EQ(mouse_x, mode_w_input / 2);
    host->system_mouse_shown = true;
    // An argument of 0 does not centre but sets the cursor again at the current position. The
    // system pointer counts as shown now, so it is not hidden a second time.
    in->PositionMouse(0);
    EXPECT_EQ(seam.cursor_hides, 1);
    EXPECT_EQ(seam.cursor_sets.back().x, mode_w_input / 2 + seam.origin.x) << "re-placed where it is";
}

TEST_F(DInputMouseTest, KeyboardDrivenPointerNeedsAMouseAndKeepsReturnPressed) {
    // Placed relative to the window's origin, so the client point the module starts from is 100,
    // 100.
    seam.cursor = {seam.origin.x + 100, seam.origin.y + 100};
    // Turns on the keyboard-driven pointer with a step of one: the Right arrow takes x from 100 to
    // 101, and Return acts as the left button.
    g("mouse.cursor") = 1;
    seam.keys[205] = 0x80;  // Right arrow
    seam.keys[28] = 0x80;   // Return
    host->frame();
    EXPECT_EQ(g("mouse.left"), 1);
    EXPECT_EQ(g("mouse.x"), 101);
    EXPECT_EQ(g("mouse.y"), 100);
    EXPECT_EQ(seam.cursor_sets.back().x, seam.origin.x + 101);
    seam.keys[28] = 0;
    host->frame();
    // Letting go of Return does not release the button: the button state keeps its last value
    // until UpdateMouseButtonsStatus replaces it, as the next lines show.
    EXPECT_EQ(g("mouse.left"), 1) << "until the host reports the buttons";
    input()->UpdateMouseButtonsStatus(0);
    host->frame();
    EXPECT_EQ(g("mouse.left"), 0);

    // Without a mouse the keys do nothing.
    stop();
    seam = Seam();
    seam.mouse_present = 0;
    start();
    g("mouse.cursor") = 1;
    // The same two keys as before, so the only difference from the first half is the absent mouse.
    seam.keys[205] = seam.keys[28] = 0x80;
    host->frame();
    EXPECT_EQ(g("mouse.left"), 0);
    EXPECT_TRUE(seam.cursor_sets.empty());
    EXPECT_EQ(call("inputlib_get_mouseavailable()"), 0);
}

// ---------------------------------------------------------------------
// Joysticks
// ---------------------------------------------------------------------
TEST_F(DInputTest, JoysticksOpenWithTheirObjectsCountsAndNames) {
    seam.pads = {full_pad(), FakePad()};
    // A second flag is set beside force feedback, so the expected 1 shows that the single bit is
    // singled out and the flags are not passed on as they are.
    seam.pads[0].flags = DIDC_FORCEFEEDBACK | DIDC_ATTACHED;
    seam.pads[1].objects = {{GUID_XAxis, DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(0)},
                            {GUID_Slider, DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(1)}};
    seam.pads[1].fill_names = true;
    start();
    ASSERT_TRUE(host->fatals.empty()) << first_fatal();
    EXPECT_EQ(call("inputlib_get_joysconnected()"), 2);
    EXPECT_EQ(seam.pads[0].level, (DWORD)(DISCL_EXCLUSIVE | DISCL_FOREGROUND));
    EXPECT_EQ(seam.pads[0].acquired, 1);
    EXPECT_EQ(call("joy_get_numaxes(I)", {0}), 7);
    EXPECT_EQ(call("joy_get_numbuttons(I)", {0}), 12);
    EXPECT_EQ(call("joy_get_numhats(I)", {0}), 2);
    EXPECT_EQ(call("joy_get_forcefeedback(I)", {0}), 1);
    EXPECT_EQ(call("joy_get_forcefeedback(I)", {1}), 0);
    EXPECT_EQ(text("joy_get_name(I)", {0}), "Pad Instance");
    EXPECT_EQ(text("joy_get_model(I)", {0}), "Pad Product");
    for (int a = 0; a < 6; a++) EXPECT_EQ(call("joy_axis_exists(I,I)", {0, a}), 1) << a;
    // An axis number follows the object's type and not its place in the list: the slider is this
    // pad's second object but becomes axis 4, and axis 1 stays absent for want of a Y axis.
    const int pad1_axes[6] = {1, 0, 0, 0, 1, 0};
    for (int a = 0; a < 6; a++) EXPECT_EQ(call("joy_axis_exists(I,I)", {1, a}), pad1_axes[a]) << a;

    // Every axis object, and nothing else, got the range by its id.
    std::vector<DWORD> ids;
    for (auto &r : seam.pads[0].ranges) {
        ids.push_back(std::get<0>(r));
        EXPECT_EQ(std::get<1>(r), -32768);
        EXPECT_EQ(std::get<2>(r), 32767);
    }
    std::vector<DWORD> want;
    // The push-button object falls outside the DIDFT_AXIS mask and is left out. The comparison
    // below also requires the ranges to be set in the order of enumeration.
    for (const FakeObject &o : seam.pads[0].objects)
        if (o.dwType & DIDFT_AXIS) want.push_back(o.dwType);
    EXPECT_EQ(ids, want);

    // Names of the device record are bounded even without a terminator.
    EXPECT_EQ(strlen(joysticks[1].name), 255u);
    EXPECT_EQ(std::string(joysticks[1].name), std::string(255, 'i'));
    EXPECT_EQ(std::string(joysticks[1].model), std::string(255, 'p'));
    EXPECT_EQ(text("joy_get_model(I)", {1}), std::string(255, 'p'));
    stop();
    EXPECT_TRUE(seam.pads[0].released);
    // After quit the pointer must be null, so that nothing can read a name that belonged to the
    // closed device.
    EXPECT_EQ(joysticks[0].name, nullptr);
}

TEST_F(DInputTest, JoystickStepFailuresAreReported) {
    struct Case {
        PadFail fail;
        const char *text;
    } cases[] = {
        {PadFail::create, "Error to create Joystick Device object"},
        {PadFail::format, "Error to set Joystick Data format"},
        {PadFail::level, "Error to set Joystick Cooperative level"},
        {PadFail::objects, "Error to get Joystick objects"},
        {PadFail::info, "Error to get Joystick device info"},
        {PadFail::caps, "Error to get Joystick capabilities"},
    };
    // One complete pad with a single failing step, so the first fatal names that step. The seam is
    // renewed before each start, after the previous host has gone.
    for (const Case &c : cases) {
        seam = Seam();
        seam.pads = {full_pad()};
        seam.pads[0].fail = c.fail;
        start();
        EXPECT_EQ(first_fatal(), c.text);
        stop();
    }
    // A refused range stops that device's objects without a report.
    seam = Seam();
    seam.pads = {full_pad()};
    seam.pads[0].fail_range = true;
    start();
    EXPECT_TRUE(host->fatals.empty()) << first_fatal();
    // X is the first object and counts as present although its range was refused. The enumeration
    // ends there, so Y, the second object, is never seen.
    EXPECT_EQ(call("joy_axis_exists(I,I)", {0, 0}), 1);
    EXPECT_EQ(call("joy_axis_exists(I,I)", {0, 1}), 0);
}

TEST_F(DInputTest, PollingFillsJoyAxesHatsAndButtons) {
    seam.pads = {full_pad()};
    // A reference into seam.pads, used again after start() to change the hat. It stays valid only
    // while the vector is neither resized nor assigned.
    DIJOYSTATE2 &st = seam.pads[0].state;
    st.lX = -300;
    st.lY = 200;
    st.lZ = 3;
    st.lRz = -4;
    st.lRx = 99;  // not one of the module's axes
    st.rglSlider[0] = 5;
    st.rglSlider[1] = 6;
    st.rgbButtons[0] = 0x80;
    st.rgbButtons[3] = 0x7F;   // bit 7 alone counts
    st.rgbButtons[11] = 0xFF;
    st.rgbButtons[12] = 0x80;  // beyond the device's 12 buttons
    st.rgdwPOV[0] = 9000;
    st.rgdwPOV[1] = 0xFFFFFFFF;
    start();
    host->frame();
    // A negative lX reads as left and a positive lY as down; the opposite fields have to stay 0.
    EXPECT_EQ(joy(0, "left"), 1);
    EXPECT_EQ(joy(0, "right"), 0);
    EXPECT_EQ(joy(0, "up"), 0);
    EXPECT_EQ(joy(0, "down"), 1);
    EXPECT_EQ(joy(0, "button1"), 1);
    EXPECT_EQ(joy(0, "button4"), 0);
    EXPECT_EQ(joy(0, "button12"), 1);
    EXPECT_EQ(joy(0, "button13"), 0);
    // The order is X, Y, Z, Rz and the two sliders. The 99 in lRx appears at none of the six
    // numbers.
    const int axes[6] = {-300, 200, 3, -4, 5, 6};
    for (int a = 0; a < 6; a++) EXPECT_EQ(call("joy_get_position(I,I)", {0, a}), axes[a]) << a;
    // This call counts buttons from 0 and the joy fields count from 1, so 11 here is button12.
    // Button 12 is held in the device state but is not reported, because the pad has only 12
    // buttons.
    EXPECT_EQ(call("joy_get_button(I,I)", {0, 11}), 1);
    EXPECT_EQ(call("joy_get_button(I,I)", {0, 12}), 0);

    // Hats: the eight main directions as codes, centred as 0, any other
    // angle in hundredths of a degree.
    const DWORD povs[][2] = {{0, 1},     {4500, 3},  {9000, 2},  {13500, 6},  {18000, 4}, {22500, 12},
                             {27000, 8}, {31500, 9}, {65535, 0}, {0xFFFFFFFF, 0}, {1000, 1000}};
    // The codes are sums of up 1, right 2, down 4 and left 8: 4500 is up and right, 1 + 2 = 3, and
    // 22500 is down and left, 4 + 8 = 12. An angle between the eight directions, such as 1000, is
    // returned unchanged.
    for (const auto &p : povs) {
        st.rgdwPOV[1] = p[0];
        // No frame runs after the change, so joy_get_hat has to read the device itself instead of
        // returning what the last poll stored.
        EXPECT_EQ(call("joy_get_hat(I,I)", {0, 1}), (int)p[1]) << p[0];
    }
    EXPECT_EQ(call("joy_get_hat(I,I)", {0, 2}), -1) << "beyond the device's hats";

    // joy_status off: no reads.
    g("joy_status") = 0;
    host->frame();
    EXPECT_EQ(call("joy_get_button(I,I)", {0, 0}), 0);
    EXPECT_EQ(joy(0, "button1"), 0);
}

TEST_F(DInputTest, JoyFilterSetsTheAxisRangeAtTheNextPoll) {
    seam.pads = {full_pad()};
    start();
    // The expected range is 10000 divided by the filter, with the lower end one further out: 100
    // gives -101 to 100 and 10 gives -1001 to 1000. The filter is held to 1 to 100 first, so 0
    // gives 10000 and 500 gives 100.
    struct Case {
        int filter;
        bool changes;
        LONG min, max;
    } cases[] = {
        {10, false, 0, 0},            // the start value: the range stays -32768..32767
        {100, true, -101, 100},
        {10, true, -1001, 1000},
        {0, true, -10001, 10000},     // applied as 1
        {0, false, 0, 0},
        {500, true, -101, 100},       // held to 100
    };
    // The order matters, since a range is set only when the filter differs from the one last
    // applied: 10 changes nothing in the first case, where it is the start value, but does in the
    // third, after 100.
    for (const Case &c : cases) {
        seam.pads[0].ranges.clear();
        g("joy_filter") = c.filter;
        host->frame();
        if (!c.changes) {
            EXPECT_TRUE(seam.pads[0].ranges.empty()) << c.filter;
            continue;
        }
        ASSERT_EQ(seam.pads[0].ranges.size(), 7u) << c.filter << ": every axis object";
        for (auto &r : seam.pads[0].ranges) {
            EXPECT_EQ(std::get<1>(r), c.min) << c.filter;
            EXPECT_EQ(std::get<2>(r), c.max) << c.filter;
        }
        // A second frame with the same filter must add nothing; setting the range at each poll
        // would make the count 14.
        host->frame();
        EXPECT_EQ(seam.pads[0].ranges.size(), 7u) << "set once";
    }
}

}  // namespace

namespace {

// ---------------------------------------------------------------------
// Wine's real DirectInput and cursor
// ---------------------------------------------------------------------
class DInputWineTest : public DInputTest {
  protected:
    HWND window = nullptr;

    void SetUp() override {
        use_seam = false;
        start();
        ASSERT_TRUE(host->fatals.empty()) << first_fatal();
        ASSERT_NE(pDI, nullptr);
        ASSERT_NE(pDIKeyboard, nullptr);
        window = (HWND)host->window_manager()->GetWindowHandle();
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOWNORMAL);
        // The keyboard's cooperative level is a foreground one, so DirectInput delivers keys only
        // while this window is in front.
        SetForegroundWindow(window);
        SetFocus(window);
        pump();
        // The keyboard is acquired for the foreground window.
        input()->DisconnectKeyboard();
        EXPECT_EQ(input()->ConnectKeyboard(), 1);
    }

    // Plays the host's message loop: key and character messages go to
    // UpdateKeyboardStatus as the Windows host passes them.
    void pump() {
        // Injected input arrives with a delay, so one empty queue does not mean that all is done.
        // Five rounds with 20 ms pauses give the messages about 100 ms to come in.
        for (int round = 0; round < 5; round++) {
            MSG m;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                // Posts a WM_CHAR for a key down that makes a character. The module thus gets the
                // key message with the scan code first and the character on a later turn of this
                // loop.
                TranslateMessage(&m);
                if (m.hwnd == window && (m.message == WM_KEYDOWN || m.message == WM_KEYUP || m.message == WM_CHAR ||
                                         m.message == WM_SYSKEYDOWN || m.message == WM_SYSKEYUP))
                    input()->UpdateKeyboardStatus((unsigned)m.wParam, (unsigned)m.lParam, m.message);
                DispatchMessageA(&m);
            }
            Sleep(20);
        }
    }

    // Sends one real key event and handles the messages it causes before returning, so the caller
    // can check the results at once. Keys such as the arrows need extended set, as they share
    // their scan codes with the keypad.
    void send_key(WORD vk, WORD scan, bool down, bool extended = false) {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.wScan = scan;
        in.ki.dwFlags = (down ? 0 : KEYEVENTF_KEYUP) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
        SetForegroundWindow(window);
        ASSERT_EQ(SendInput(1, &in, sizeof in), 1u);
        pump();
    }
};

TEST_F(DInputWineTest, RealKeyEventsReachKeyAndTheKeyboardGlobals) {
    // The scan code 0x1E is 30, the same number that key() takes and that scan_code shows.
    send_key('A', 0x1E, true);
    EXPECT_EQ(call("key(I)", {30}), 1) << "_a held";
    EXPECT_EQ(call("key(I)", {31}), 0) << "_s";
    EXPECT_EQ(g("scan_code"), 30);
    EXPECT_EQ(g("ascii"), 'a');
    send_key('A', 0x1E, false);
    EXPECT_EQ(call("key(I)", {30}), 0);
    EXPECT_EQ(g("scan_code"), 0) << "a release clears the scan code";
    EXPECT_EQ(g("ascii"), 0);

    // Left Shift held: bit 2 of shift_status, and the character in the
    // case Windows gives it.
    send_key(VK_LSHIFT, 0x2A, true);
    EXPECT_EQ(call("key(I)", {42}), 1) << "_l_shift";
    EXPECT_EQ(call("key(I)", {190}), 1) << "_shift";
    send_key('B', 0x30, true);
    // The mask keeps the two Shift bits, 1 for right and 2 for left. The lock bits are left out
    // because the real keyboard's lock state is not under the test's control.
    EXPECT_EQ(g("shift_status") & 3, 2);
    EXPECT_EQ(g("ascii"), 'B');
    EXPECT_EQ(g("scan_code"), 48);
    send_key('B', 0x30, false);
    send_key(VK_LSHIFT, 0x2A, false);
    EXPECT_EQ(call("key(I)", {190}), 0);

    // An extended key: the Left arrow is DirectInput key 203, read by _left.
    send_key(VK_LEFT, 0x4B, true, true);
    // The scan code 0x4B is 75, and the extended flag adds 0x80, which gives DirectInput's 203.
    EXPECT_EQ(call("key(I)", {75}), 1) << "_left";
    send_key(VK_LEFT, 0x4B, false, true);
    EXPECT_EQ(call("key(I)", {75}), 0);
}

TEST_F(DInputWineTest, ScriptMovesPlaceTheRealCursor) {
    mode_w_input = 320;
    mode_h_input = 240;
    struct Case {
        const char *what;
        int filter;
        int x, y;      // mouse.x, mouse.y
        int cx, cy;    // the client point the cursor goes to
    } cases[] = {
        {"plain", 0, 40, 30, 40, 30},
        {"2x", 1, 50, 35, 100, 70},
    };
    // The last case also sets the scene for the steps after the loop: it leaves the real cursor at
    // the client point 100, 70.
    for (const Case &c : cases) {
        filterNx_mode_input = (uint8_t)c.filter;
        g("mouse.x") = c.x;
        g("mouse.y") = c.y;
        host->frame();
        POINT p = {0, 0};
        GetCursorPos(&p);
        // GetCursorPos answers in screen coordinates, while the expected points are relative to
        // the window's client area.
        ScreenToClient(window, &p);
        EXPECT_EQ(p.x, c.cx) << c.what;
        EXPECT_EQ(p.y, c.cy) << c.what;
        EXPECT_EQ(g("mouse.x"), c.x) << c.what;
    }
    // The keyboard-driven pointer reads the real cursor back.
    filterNx_mode_input = 0;
    // With 2x switched off, the cursor left at 100 reads back as 100, and one step to the right
    // makes 101. With 2x still on it would read as 50.
    g("mouse.cursor") = 1;
    send_key(VK_RIGHT, 0x4D, true, true);
    host->frame();
    EXPECT_EQ(g("mouse.x"), 101) << "one step right of the cursor at 100";
    // These are real key events, so the key has to be released again or it would stay held for
    // whatever runs next.
    send_key(VK_RIGHT, 0x4D, false, true);
}

}  // namespace
