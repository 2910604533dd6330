// Joysticks: the records of up to eight devices, the frame update of the
// script array `joy` under joy_status and joy_filter and the query
// functions.  Enumerating, polling and closing the devices is the back
// end's.
#include <cstdlib>
#include <cstring>

#include "input.h"

__KVZJoystick__ joysticks[KVZ_MAX_JOYSTICKS];
__KVZJoystick__ *pjoystick = nullptr;
int32_t num_joysticks = 0;
int32_t num_joy = 0;
int32_t joy_filter = 10, joy_range = 32767, old_joy_range = 32767, joy_status = 1;
bool joy_filter_changed = false, joy_status_off = false;

namespace {

// Bytes a text result may take in the host's string buffer, terminator
// included: the host guarantees at least this much.
constexpr size_t kStringBufferBytes = 256;

// A record is open when its slot holds a device.
const __KVZJoystick__ *open_slot(uint32_t j) {
    return j < KVZ_MAX_JOYSTICKS && joysticks[j].used ? &joysticks[j] : nullptr;
}

// Pops the joystick of a two-argument form (or takes joystick 0) after
// the value v, checking both.  Returns false after reporting a range error.
bool pop_joy_and(const char *name, uint32_t limit, int code, uint32_t *j, uint32_t *v) {
    *v = (uint32_t)kvz::pop<int32_t>(kvzre);
    const bool two = kvzre->GetArgCount() == 2;
    *j = two ? (uint32_t)kvz::pop<int32_t>(kvzre) : 0;
    if (two && *j >= KVZ_MAX_JOYSTICKS) {
        kvz::report(190, name, 1, (int)*j);
        return false;
    }
    if (*v >= limit) {
        kvz::report(code, name, two ? 2 : 1, (int)*v);
        return false;
    }
    return true;
}

// One text field of an open record into the host's string buffer.
int text_result(char *__KVZJoystick__::*field) {
    const uint32_t j = (uint32_t)kvz::pop<int32_t>(kvzre);
    if (j >= KVZ_MAX_JOYSTICKS) return fail();
    const __KVZJoystick__ *r = open_slot(j);
    if (!r) return push(0);
    char *buf = kvzre->GetStringBuffer();
    const char *s = r->*field ? r->*field : "";
    size_t n = strnlen(s, kStringBufferBytes - 1);
    memcpy(buf, s, n);
    buf[n] = 0;
    kvzre->CommitStringBuffer();
    return push((int)(intptr_t)buf);
}

// One count of an open record.
int count_result(uint8_t __KVZJoystick__::*field) {
    const uint32_t j = (uint32_t)kvz::pop<int32_t>(kvzre);
    if (j >= KVZ_MAX_JOYSTICKS) return fail();
    const __KVZJoystick__ *r = open_slot(j);
    return push(r ? r->*field : -1);
}

}  // namespace

char *input_copy_text(const char *s, size_t max) {
    if (!s) s = "";
    const size_t n = strnlen(s, max);
    char *c = (char *)malloc(n + 1);
    if (!c) return nullptr;
    memcpy(c, s, n);
    c[n] = 0;
    return c;
}

// ---------------------------------------------------------------------
// Script functions
// ---------------------------------------------------------------------
int KVZ_joy_get_button() {
    uint32_t j, b;
    if (!pop_joy_and("JOY_GET_BUTTON", KVZ_JOY_BUTTONS, 134, &j, &b)) return fail();
    if (!open_slot(j) || !VID_UpdateJoystick((int)j, KVZ_JOY_PART_BUTTONS)) return push(0);
    return push(joysticks[j].buttons[b]);
}

int KVZ_joy_get_position() {
    uint32_t j, a;
    if (!pop_joy_and("JOY_GET_POSITION", 8, 135, &j, &a)) return fail();
    if (!open_slot(j) || !VID_UpdateJoystick((int)j, KVZ_JOY_PART_AXES) || a >= KVZ_JOY_AXES) return push(0);
    return push(joysticks[j].axes[a]);
}

int KVZ_joy_get_hat() {
    int32_t joy, hat;
    kvz::pop_args(kvzre, joy, hat);
    const uint32_t j = (uint32_t)joy, h = (uint32_t)hat;
    if (j >= KVZ_MAX_JOYSTICKS) return refuse(190, "JOY_GET_HAT", 1, (int)j);
    if (h >= KVZ_JOY_HATS) return refuse(191, "JOY_GET_HAT", 2, (int)h);
    if (!open_slot(j) || !VID_UpdateJoystick((int)j, KVZ_JOY_PART_HATS) || h >= joysticks[j].numhats) return push(-1);
    return push(joysticks[j].hats[h]);
}

int KVZ_joy_get_numbuttons() { return count_result(&__KVZJoystick__::numbuttons); }
int KVZ_joy_get_numaxes() { return count_result(&__KVZJoystick__::numaxes); }
int KVZ_joy_get_numhats() { return count_result(&__KVZJoystick__::numhats); }
int KVZ_joy_get_forcefeedback() { return count_result(&__KVZJoystick__::forcefeedback); }
int KVZ_joy_get_name() { return text_result(&__KVZJoystick__::name); }
int KVZ_joy_get_model() { return text_result(&__KVZJoystick__::model); }

int KVZ_joy_axis_exists() {
    int32_t joy, axis;
    kvz::pop_args(kvzre, joy, axis);
    const uint32_t j = (uint32_t)joy, a = (uint32_t)axis;
    const __KVZJoystick__ *r = open_slot(j);
    return push(r && a < KVZ_JOY_AXES ? r->axis_exists[a] : 0);
}

int KVZ_inputlib_get_joysconnected() { return push(num_joysticks); }

// ---------------------------------------------------------------------
// Frame
// ---------------------------------------------------------------------
void input_frame_joysticks() {
    int32_t filter = *_joy_filter_;
    filter = filter < 0 ? 0 : (filter > 100 ? 100 : filter);
    *_joy_filter_ = filter;
    if (filter != joy_filter) {
        joy_filter = filter ? filter : 1;
        joy_range = 10000 / joy_filter;
        if (joy_range != old_joy_range) {
            old_joy_range = joy_range;
            joy_filter_changed = true;
        }
    }

    int32_t status = *_joy_status_;
    status = status < 0 ? 0 : (status > 2 ? 2 : status);
    if (status == 1 && num_joysticks == 0) status = 0;
    *_joy_status_ = status;
    if (status != joy_status) {
        joy_status = status;
        if (status == 0) joy_status_off = true;
    }

    _joy_ = (KVZJoyVars *)(kvzre->globalData + _joy_offset_);
    if (joy_status == 0) {
        if (joy_status_off) {
            joy_status_off = false;
            memset(_joy_, 0, sizeof(KVZJoyVars) * KVZ_MAX_JOYSTICKS);
        }
        return;
    }
    if (joy_status == 2 && num_joysticks == 0) {
        joy_status_off = false;
        memset(_joy_, 0, sizeof(KVZJoyVars) * KVZ_MAX_JOYSTICKS);
        return;
    }

    VID_UpdateJoysticks();
    for (int i = 0; i < num_joysticks; i++) {
        const __KVZJoystick__ &r = joysticks[i];
        KVZJoyVars &e = _joy_[i];
        e.left = r.left;
        e.right = r.right;
        e.up = r.up;
        e.down = r.down;
        for (int k = 0; k < KVZ_JOY_BUTTONS; k++) e.button[k] = r.buttons[k];
    }
}

