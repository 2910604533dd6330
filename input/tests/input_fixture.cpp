/*
 * Backs the input tests with devices held in plain memory: the functions of the table read and
 * write `fake`, and a test changes `fake` between calls. start() puts the table in place before
 * the host is made, so the init hooks already see the simulated devices, and stop() destroys the
 * host before the real table returns. Key events take another path: push_key() queues them in SDL,
 * and pump_keys() takes them out again, updates SDL's key-state array and passes each one to the
 * module.
 */
#include "input_fixture.h"

#include <cstring>

FakeSdl fake;

namespace {

// A handle is the address of an entry of fake.pads, as joystick_open() returns it. A test must not
// grow the vector while the module holds one, since reallocation would leave the handle dangling.
FakePad *pad(SDL_Joystick *j) { return (FakePad *)j; }

Uint8 get_mouse_state(int *x, int *y) {
    if (x) *x = fake.x;
    if (y) *y = fake.y;
    return fake.buttons;
}
SDLMod get_mod_state() { return fake.mod; }
void warp_mouse(Uint16 x, Uint16 y) {
    fake.warps.push_back({x, y});
    fake.x = x;
    fake.y = y;
}
int fake_num_joysticks() { return (int)fake.pads.size(); }
SDL_Joystick *joystick_open(int i) {
    if (i < 0 || i >= (int)fake.pads.size() || fake.pads[i].fail_open) return nullptr;
    return (SDL_Joystick *)&fake.pads[i];
}
const char *joystick_name(int i) {
    if (i < 0 || i >= (int)fake.pads.size() || fake.pads[i].null_name) return nullptr;
    return fake.pads[i].name.c_str();
}
int num_axes(SDL_Joystick *j) { return pad(j)->naxes; }
int num_buttons(SDL_Joystick *j) { return pad(j)->nbuttons; }
int num_hats(SDL_Joystick *j) { return pad(j)->nhats; }
Sint16 get_axis(SDL_Joystick *j, int k) { return k >= 0 && k < pad(j)->naxes && k < 8 ? pad(j)->axes[k] : 0; }
Uint8 get_hat(SDL_Joystick *j, int k) {
    FakePad *p = pad(j);
    // The highest index asked for is noted before the bounds check, so a test can tell that a read
    // beyond nhats took place although it returned 0.
    if (k > p->max_hat_read) p->max_hat_read = k;
    return k >= 0 && k < p->nhats && k < 8 ? p->hats[k] : 0;
}
Uint8 get_button(SDL_Joystick *j, int k) {
    FakePad *p = pad(j);
    if (k > p->max_button_read) p->max_button_read = k;
    return k >= 0 && k < p->nbuttons && k < 64 ? p->buttons[k] : 0;
}
void joystick_update() { fake.joystick_updates++; }
void joystick_close(SDL_Joystick *j) { pad(j)->closed++; }

// Slots 46 to 59 of device2D answer from here while a test sets them.
VideoGeometry geo;
int g_filter() { return geo.filter; }
int g_emulated() { return geo.emulated; }
int g_ew() { return geo.ew; }
int g_eh() { return geo.eh; }
int g_ex() { return geo.ex; }
int g_ey() { return geo.ey; }
int g_virt() { return geo.virt; }
int g_vw() { return geo.vw; }
int g_vh() { return geo.vh; }
int g_vx() { return geo.vx; }
int g_vy() { return geo.vy; }

}  // namespace

KVZInputSdlApi fake_sdl_api() {
    return {get_mouse_state, get_mod_state, warp_mouse, fake_num_joysticks, joystick_open, joystick_name,
            num_axes,        num_buttons,   num_hats,   get_axis,      get_hat,       get_button,
            joystick_update, joystick_close};
}

void InputTest::start() {
    input_sdl = fake_sdl_api();
    host = std::make_unique<kvz::Host>();
    ASSERT_TRUE(host->load("graphics2D")) << host->last_error();
    ASSERT_EQ(KVZ_mod_input_MainLibraryExports(host->registrar()), 1);
    host->init();
    ASSERT_TRUE(host->fatals.empty()) << host->fatals[0].text;
    // Whatever the window system queued while the mode was set.
    SDL_Event ev;
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_ALLEVENTS) > 0) {
    }
    release_all_keys();
    fake.warps.clear();
}

void InputTest::stop() {
    release_all_keys();
    host.reset();
    input_sdl = input_sdl_real;
}

void InputTest::push_key(bool down, SDLKey sym, SDLMod mod, Uint16 unicode, Uint8 scancode) {
    SDL_Event ev;
    memset(&ev, 0, sizeof ev);
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.type = ev.type;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.sym = sym;
    ev.key.keysym.mod = mod;
    ev.key.keysym.unicode = unicode;
    ev.key.keysym.scancode = scancode;
    ASSERT_EQ(SDL_PushEvent(&ev), 0);
}

void InputTest::pump_keys() {
    SDL_Event ev;
    Uint8 *keys = SDL_GetKeyState(nullptr);
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_KEYDOWNMASK | SDL_KEYUPMASK) > 0) {
        // The array and the modifiers change before the call, so a state query made inside
        // UpdateKeyboardStatus already sees this event.
        keys[ev.key.keysym.sym] = ev.type == SDL_KEYDOWN;
        fake.mod = ev.key.keysym.mod;
        input()->UpdateKeyboardStatus(ev.key.keysym.unicode, ev.key.keysym.scancode, ev.type);
    }
}

void InputTest::release_all_keys() { memset(SDL_GetKeyState(nullptr), 0, KVZ_SDL_KEYS); }

void InputTest::set_geometry(const Geometry &g) {
    // The slots are plain function pointers without a context argument, so the values are copied
    // to the file-level geo, which the getters read. Later changes to g have no effect until the
    // next call.
    geo = g;
    __KVZDevice2D__ *d = d2d();
    d->GetFilterNxMode = g_filter;
    d->GetEmulatedMode = g_emulated;
    d->GetEmulatedWidth = g_ew;
    d->GetEmulatedHeight = g_eh;
    d->GetEmulatedXOffset = g_ex;
    d->GetEmulatedYOffset = g_ey;
    d->GetVirtualResolution = g_virt;
    d->GetVirtualResolutionRatioWidth = g_vw;
    d->GetVirtualResolutionRatioHeight = g_vh;
    d->GetVirtualResolutionXOffset = g_vx;
    d->GetVirtualResolutionYOffset = g_vy;
}
