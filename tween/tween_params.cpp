// Getters and setters of a tween's parameters, addressed either by a
// stand-alone tween's handle or by a group's handle and a 1-based position.
// Every setter answers the previous value as its getter would have.
#include "tween.h"

namespace {

enum ParamId { START, END, DURATION, TYPE, EASING, PERIOD, AMPLITUDE, OVERSHOOT };

struct ParamDesc {
    const char *get_name;
    const char *set_name;
    bool is_float;
};

const ParamDesc kParams[] = {
    {"TWEEN_GET_START", "TWEEN_SET_START", true},
    {"TWEEN_GET_END", "TWEEN_SET_END", true},
    {"TWEEN_GET_DURATION", "TWEEN_SET_DURATION", false},
    {"TWEEN_GET_TYPE", "TWEEN_SET_TYPE", false},
    {"TWEEN_GET_EASING", "TWEEN_SET_EASING", false},
    {"TWEEN_GET_PERIOD", "TWEEN_SET_PERIOD", true},
    {"TWEEN_GET_AMPLITUDE", "TWEEN_SET_AMPLITUDE", true},
    {"TWEEN_GET_OVERSHOOT", "TWEEN_SET_OVERSHOOT", true},
};

struct Value {
    float f = 0;
    int32_t i = 0;
};

// The error code for a bad value of the setter, or 0.
int check(ParamId id, const Value &v) {
    switch (id) {
    case DURATION: return v.i < 1 ? TWEEN_ERR_DURATION : 0;
    case TYPE: return tween_valid_type(v.i) ? 0 : TWEEN_ERR_TYPE;
    case EASING: return tween_valid_easing(v.i) ? 0 : TWEEN_ERR_EASING;
    default: return 0;
    }
}

// The period as the script sees it: a fraction of the duration.  A tween
// without frames has no such fraction; it answers 0.
float period_fraction(const __KVZTween__ *t) { return t->frames ? t->period / (float)t->frames : 0.0f; }

Value get(const __KVZTween__ *t, ParamId id) {
    Value v;
    switch (id) {
    case START: v.f = t->start; break;
    case END: v.f = t->end; break;
    case DURATION: v.i = t->duration; break;
    case TYPE: v.i = t->type; break;
    case EASING: v.i = t->easing; break;
    case PERIOD: v.f = period_fraction(t); break;
    case AMPLITUDE: v.f = t->amplitude; break;
    case OVERSHOOT: v.f = t->overshoot; break;
    }
    return v;
}

// A new start or end re-derives the change; an amplitude that still follows
// the change (its default) follows it to the new value.
void set_range(__KVZTween__ *t, float start, float end) {
    float previous_change = t->change;
    t->start = start;
    t->end = end;
    t->change = end - start;
    if (t->amplitude == previous_change) t->amplitude = t->change;
}

void set(__KVZTween__ *t, ParamId id, const Value &v) {
    switch (id) {
    case START: set_range(t, v.f, t->end); break;
    case END: set_range(t, t->start, v.f); break;
    case DURATION: {
        bool default_period = t->period == tween_default_period(t->frames);
        t->duration = v.i;
        t->frames = tween_frames_for(v.i);
        if (default_period) t->period = tween_default_period(t->frames);
        break;
    }
    case TYPE: t->type = v.i; break;
    case EASING: t->easing = v.i; break;
    case PERIOD: t->period = v.f * (float)t->frames; break;
    case AMPLITUDE: t->amplitude = v.f; break;
    case OVERSHOOT: t->overshoot = v.f; break;
    }
}

// Finds the addressed tween after the value (if any) has been popped; NULL
// once a refusal has been reported.
__KVZTween__ *locate(bool in_group, const char *name, ParamId id, const Value *value) {
    int value_arg = in_group ? 3 : 2;
    if (!in_group) {
        const int32_t h = kvz::pop<int32_t>(kvzre);
        if (h == 0 || !root_tweengroup) {
            refuse(TWEEN_ERR_TWEEN, name, 1, h);
            return NULL;
        }
        if (value && check(id, *value)) {
            refuse(check(id, *value), name, value_arg, value->i);
            return NULL;
        }
        __KVZTweenGroup__ *r = tween_find_standalone(h);
        if (!r) {
            refuse(TWEEN_ERR_TWEEN, name, 1, h);
            return NULL;
        }
        return r->first;
    }
    int32_t g, p;
    kvz::pop_args(kvzre, g, p);
    if (g == 0 || !root_tweengroup) {
        refuse(TWEEN_ERR_GROUP, name, 1, g);
        return NULL;
    }
    if (p == 0) {
        refuse(TWEEN_ERR_TWEEN, name, 2, 0);
        return NULL;
    }
    if (value && check(id, *value)) {
        refuse(check(id, *value), name, value_arg, value->i);
        return NULL;
    }
    __KVZTweenGroup__ *group = tween_find_group(g);
    if (!group) {
        refuse(TWEEN_ERR_GROUP, name, 1, g);
        return NULL;
    }
    __KVZTween__ *t = tween_member(group, p);
    if (!t) refuse(TWEEN_ERR_TWEEN, name, 2, p);
    return t;
}

int push_param(ParamId id, const Value &v) {
    return kParams[id].is_float ? tween_push_float(v.f) : push(v.i);
}

template <ParamId Id, bool InGroup>
int param_get() {
    __KVZTween__ *t = locate(InGroup, kParams[Id].get_name, Id, NULL);
    return t ? push_param(Id, get(t, Id)) : KVZ_FAIL;
}

template <ParamId Id, bool InGroup>
int param_set() {
    Value v;
    if (kParams[Id].is_float)
        v.f = kvz::pop<float>(kvzre);
    else
        v.i = kvz::pop<int32_t>(kvzre);
    __KVZTween__ *t = locate(InGroup, kParams[Id].set_name, Id, &v);
    if (!t) return KVZ_FAIL;
    Value previous = get(t, Id);
    set(t, Id, v);
    return push_param(Id, previous);
}

}  // namespace

#define TWEEN_PARAM_FNS(param, id)                                                 \
    TWEEN_SCRIPT_FN(tween_get_##param) { return param_get<id, false>(); }         \
    TWEEN_SCRIPT_FN(tween_get_##param##_TG) { return param_get<id, true>(); }     \
    TWEEN_SCRIPT_FN(tween_set_##param) { return param_set<id, false>(); }         \
    TWEEN_SCRIPT_FN(tween_set_##param##_TG) { return param_set<id, true>(); }

TWEEN_PARAM_FNS(start, START)
TWEEN_PARAM_FNS(end, END)
TWEEN_PARAM_FNS(duration, DURATION)
TWEEN_PARAM_FNS(type, TYPE)
TWEEN_PARAM_FNS(easing, EASING)
TWEEN_PARAM_FNS(period, PERIOD)
TWEEN_PARAM_FNS(amplitude, AMPLITUDE)
TWEEN_PARAM_FNS(overshoot, OVERSHOOT)
