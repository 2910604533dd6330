// Mouse: the frame update of the script structure `mouse`, the mapping
// between window and game coordinates, the keyboard-driven pointer and the
// pointer sprite queued into the graphics module's list 0.  Reading and
// moving the real pointer is the back end's.
#include <cmath>
#include <initializer_list>

#include "input.h"

int32_t mouse_x = 0, mouse_y = 0, old_mouse_x = 0, old_mouse_y = 0;
float mouse_pos_x = 0, mouse_pos_y = 0;
__KVZPoint2D__ ptMouse = {0, 0};
int32_t mouse_left = 0, mouse_middle = 0, mouse_right = 0;
int32_t mouse_wheelup = 0, mouse_wheeldown = 0, mouse_wheelroll = 0;
float mouse_emu_x = 0, mouse_emu_y = 0, mouse_emu_speed = 0;
int32_t mouse_key = 0;
uint8_t mouse_present = 0;
__KVZBlit2D__ *pbltMouse = nullptr;
int32_t mouse_status = 0;

namespace {

// a * b / c, truncating toward zero; a zero divisor (a geometry the
// graphics module has not filled in) gives 0 instead of a trap.
int32_t scale(int32_t a, int32_t b, int32_t c) { return c ? a * b / c : 0; }

template <typename T>
T clamp(T v, T lo, T hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace

// Window (pointer) coordinates to game coordinates.
void input_window_to_game(int32_t *x, int32_t *y, bool emulated) {
    if (virtual_resolution_input) {
        *x = scale(*x - virtual_resolution_x_input, mode_w_input, virtual_resolution_w_input);
        *y = scale(*y - virtual_resolution_y_input, mode_h_input, virtual_resolution_h_input);
    } else if (emulated_mode_input && emulated) {
        *x -= emulated_mode_x_input;
        *y -= emulated_mode_y_input;
        if (filterNx_mode_input) {
            *x /= 2;
            *y /= 2;
        }
    } else if (filterNx_mode_input) {
        *x /= 2;
        *y /= 2;
    }
}

// Game coordinates to window coordinates: the inverse of the reading
// above in every geometry, so that a position written by a script reads
// back as written (the 2x filter does not apply to a virtual resolution,
// and applies before the emulated offset).
void input_game_to_window(int32_t *x, int32_t *y) {
    if (virtual_resolution_input) {
        *x = scale(*x, virtual_resolution_w_input, mode_w_input) + virtual_resolution_x_input;
        *y = scale(*y, virtual_resolution_h_input, mode_h_input) + virtual_resolution_y_input;
    } else if (emulated_mode_input) {
        if (filterNx_mode_input) {
            *x *= 2;
            *y *= 2;
        }
        *x += emulated_mode_x_input;
        *y += emulated_mode_y_input;
    } else if (filterNx_mode_input) {
        *x *= 2;
        *y *= 2;
    }
}

void input_keyboard_mouse(float f, void (*read_pointer)(int32_t *x, int32_t *y), void (*warp)(int32_t x, int32_t y)) {
    // Keyboard-driven pointer: the arrow keys accelerate it by f pixels
    // per frame per frame up to 10 f, Return presses the left button.
    mouse_key = 0;
    mouse_emu_speed = f;
    if (input_code_down(28)) mouse_left = 1;
    const bool left = input_code_down(75), right = input_code_down(77);
    const bool up = input_code_down(72), down = input_code_down(80);
    if (left && !right) {
        mouse_emu_x -= f;
        mouse_key |= 1;
    } else if (right && !left) {
        mouse_emu_x += f;
        mouse_key |= 1;
    }
    if (up && !down) {
        mouse_emu_y -= f;
        mouse_key |= 2;
    } else if (down && !up) {
        mouse_emu_y += f;
        mouse_key |= 2;
    }

    if (mouse_emu_x != 0 || mouse_emu_y != 0) {
        // Ten steps either way; the bound is taken from the step's size so
        // that a negative step (speed above 15) is held to it as well.
        const float cap = 10 * std::fabs(f);
        for (float *v : {&mouse_emu_x, &mouse_emu_y}) {
            if (*v < -cap) *v = -cap;
            else if (*v > cap) *v = cap;
        }
        read_pointer(&ptMouse.x, &ptMouse.y);
        mouse_pos_x = (float)ptMouse.x + mouse_emu_x;
        mouse_pos_y = (float)ptMouse.y + mouse_emu_y;
    }

    // A released pair of keys leaves a velocity that shrinks by 2 a frame.
    auto decay = [](float &v) { v = v > 1.0f ? v - 2.0f : (v < -1.0f ? v + 2.0f : 0.0f); };
    if (!(mouse_key & 1)) decay(mouse_emu_x);
    if (!(mouse_key & 2)) decay(mouse_emu_y);

    if (!mouse_key) return;
    const int32_t w = emulated_mode_input ? emulated_mode_w_input : mode_w_input;
    const int32_t h = emulated_mode_input ? emulated_mode_h_input : mode_h_input;
    const int32_t x = clamp((int32_t)mouse_pos_x, 0, w - 1);
    const int32_t y = clamp((int32_t)mouse_pos_y, 0, h - 1);
    mouse_x = x;
    mouse_y = y;
    warp(x, y);
    old_mouse_x = x;
    old_mouse_y = y;
}

// The window point a PositionMouse call moves the pointer to: with `center`
// the centre of the game picture, which also becomes the module's position
// (read back through the current geometry); otherwise the module's current
// position, which stays.
void input_position_point(unsigned char center, int32_t *px, int32_t *py) {
    if (!center) {
        *px = mouse_x;
        *py = mouse_y;
        input_game_to_window(px, py);
        return;
    }
    int32_t x, y;
    if (virtual_resolution_input) {
        x = virtual_resolution_w_input / 2 + virtual_resolution_x_input;
        y = virtual_resolution_h_input / 2 + virtual_resolution_y_input;
    } else if (emulated_mode_input) {
        x = emulated_mode_w_input / 2;
        y = emulated_mode_h_input / 2;
    } else if (filterNx_mode_input) {
        x = mode_w_input;
        y = mode_h_input;
    } else {
        x = mode_w_input / 2;
        y = mode_h_input / 2;
    }
    ptMouse = {x, y};
    *px = x;
    *py = y;
    input_window_to_game(&x, &y);
    mouse_x = x;
    mouse_y = y;
    mouse_pos_x = (float)x;
    mouse_pos_y = (float)y;
}

// Queues the pointer graphic into list 0, drawn with the rest of the frame.
void do_mouse() {
    __KVZDevice2D__ *d = kvz::d2d();
    const KVZMouseVars *m = _mouse_;
    const int32_t limit = m->file ? 1000 : d->GetMaxMAP();
    if (!d->UseBlitList(0)) return;
    if (!m->visible || m->file < 0 || m->file >= d->GetMaxFPG() || m->graph <= 0 || m->graph >= limit) return;
    const __KVZFpg2D__ *fpg = d->GetFPG(m->file);
    if (!fpg || fpg->num_maps == 0) return;
    const __KVZMap2D__ *map = d->GetMAP(m->file, m->graph);
    if (!map || map->code == 0 || !map->surface) return;

    __KVZBlit2D__ *b = d->GetAndUpdateBlitList();
    if (!b) return;
    b->owner = nullptr;
    b->file = m->file;
    b->graph = m->graph;
    b->x = m->x;
    b->y = m->y;
    b->z = m->z;
    b->angle = m->angle % 360000;
    b->size = m->size;
    b->size_x = b->size_y = 100;
    b->flags = m->flags;
    b->region = m->region;
    b->resolution = 0;
    b->fxmode = m->fxmode;
    b->fxcolor = m->fxcolor;
    b->fxintensity = m->fxintensity;
    b->alpha = m->alpha;
    b->tfmorder = m->tfmorder;
    b->shear_x = m->shear_x;
    b->shear_y = m->shear_y;
    b->use_clip = 0;
    b->src = map->surface;
    b->dst = d->screen;
    const bool shear = b->shear_x || b->shear_y;
    if (b->angle == 0) b->blit = shear ? d->BlitScaleShear : (b->size == 100 ? d->Blit : d->BlitScale);
    else b->blit = shear ? d->BlitRotScaleShear : (b->size == 100 ? d->BlitRotate : d->BlitRotScale);
    pbltMouse = b;
}

void update_mouse() {
    VID_UpdateMouse();
    const uint8_t *skip = kvzre->deviceSystem->skipDraw;
    if (!(skip && *skip)) do_mouse();
}

void input_frame_mouse() {
    KVZMouseVars *m = _mouse_;
    mouse_status = clamp(*_mouse_status_, 0, 1);
    *_mouse_status_ = mouse_status;
    if (mouse_status) {
        update_mouse();
        m->x = mouse_x;
        m->y = mouse_y;
        m->left = mouse_left;
        m->middle = mouse_middle;
        m->right = mouse_right;
        m->wheelup = mouse_wheelup;
        m->wheeldown = mouse_wheeldown;
        m->wheelroll = mouse_wheelroll;
    } else {
        m->x = m->y = 0;
        m->left = m->middle = m->right = 0;
        m->cursor = 0;
        m->wheelup = m->wheeldown = m->wheelroll = 0;
    }
}

int KVZ_systemmouse_hide() {
    kvzre->deviceSystem->HideSystemMouse();
    return push(1);
}

int KVZ_systemmouse_show() {
    kvzre->deviceSystem->ShowSystemMouse();
    return push(1);
}

int KVZ_systemmouse_is_visible() {
    return push(kvzre->deviceSystem->IsSystemMouseVisible());
}

int KVZ_inputlib_get_mouseavailable() {
    return push(mouse_present ? 1 : 0);
}
