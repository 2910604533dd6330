// Module list, handles, creation and deletion of stand-alone tweens and
// groups, the frame update and the play controls.
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "tween.h"

__KVZRuntime__ *kvzre = NULL;
__KVZTweenGroup__ *root_tweengroup = NULL;
__KVZTweenGroup__ *last_tweengroup = NULL;

// --- float results ----------------------------------------------------------

int tween_push_float(float value) {
    kvzre->PushFloat(value);
    return 0;
}

// --- handles -------------------------------------------------------------------

int32_t tween_handle(const __KVZTweenGroup__ *record) { return (int32_t)(intptr_t)record; }

__KVZTweenGroup__ *tween_find_record(int32_t handle) {
    if (handle == 0) return NULL;
    for (__KVZTweenGroup__ *r = root_tweengroup; r; r = r->next)
        if (tween_handle(r) == handle) return r;
    return NULL;
}

static bool is_group(const __KVZTweenGroup__ *r) {
    return r->type == TWEENGROUP_PARALLEL || r->type == TWEENGROUP_SEQUENTIAL;
}

// A group (type 0 or 1) or a stand-alone tween (type 2).
static bool of_sort(const __KVZTweenGroup__ *r, bool groups) {
    return groups ? is_group(r) : r->type == TWEEN_STANDALONE;
}

__KVZTweenGroup__ *tween_find_standalone(int32_t handle) {
    __KVZTweenGroup__ *r = tween_find_record(handle);
    return r && r->type == TWEEN_STANDALONE ? r : NULL;
}

__KVZTweenGroup__ *tween_find_group(int32_t handle) {
    __KVZTweenGroup__ *r = tween_find_record(handle);
    return r && is_group(r) ? r : NULL;
}

__KVZTween__ *tween_member(__KVZTweenGroup__ *group, int32_t position) {
    if (position < 1) return NULL;
    int32_t k = 1;
    for (__KVZTween__ *t = group->first; t; t = t->next, k++)
        if (k == position) return t;
    return NULL;
}

// --- the module list -------------------------------------------------------------

void tween_list_append(__KVZTweenGroup__ *record) {
    record->next = NULL;
    record->prev = last_tweengroup;
    if (last_tweengroup)
        last_tweengroup->next = record;
    else
        root_tweengroup = record;
    last_tweengroup = record;
}

void tween_list_unlink(__KVZTweenGroup__ *record) {
    if (record->prev)
        record->prev->next = record->next;
    else
        root_tweengroup = record->next;
    if (record->next)
        record->next->prev = record->prev;
    else
        last_tweengroup = record->prev;
    record->prev = record->next = NULL;
}

// Frees a list record with every tween record of its list.
void tween_free_record(__KVZTweenGroup__ *record) {
    __KVZTween__ *t = record->first;
    while (t) {
        __KVZTween__ *next = t->next;
        free(t);
        t = next;
    }
    free(record);
}

// --- tween records -----------------------------------------------------------------

// frames = fps * duration / 1000, truncated toward zero.  The product is
// taken in 64 bits and the result held to the int range, so that long
// durations do not wrap into short or negative frame counts.
int32_t tween_frames_for(int32_t duration) {
    int32_t fps = kvzre->deviceSystem ? kvzre->deviceSystem->fpsSetting : 0;
    if (fps == 0) fps = 60;
    int64_t frames = (int64_t)fps * duration / 1000;
    if (frames > INT_MAX) return INT_MAX;
    if (frames < INT_MIN) return INT_MIN;
    return (int32_t)frames;
}

float tween_default_period(int32_t frames) { return (float)(frames * 0.3); }

void tween_fill(__KVZTween__ *t, void *target, int kind, float start, float end, int32_t duration,
                int32_t type, int32_t easing) {
    t->target = target;
    t->kind = kind;
    t->start = start;
    t->end = end;
    t->change = end - start;
    t->duration = duration;
    t->frames = tween_frames_for(duration);
    t->frame = 0;
    t->type = type;
    t->easing = easing;
    t->period = tween_default_period(t->frames);
    t->amplitude = t->change;
    t->overshoot = TWEEN_DEFAULT_OVERSHOOT;
    t->prev = t->next = NULL;
}

bool tween_valid_type(int32_t type) { return (uint32_t)type < TWEEN_NUM_TYPES; }
bool tween_valid_easing(int32_t easing) { return (uint32_t)easing < TWEEN_NUM_EASINGS; }

// floor(v + 0.5) as an int32; values outside the int range and values that
// are not numbers become 0x80000000.
static int32_t round_word(float v) {
    double x = floor((double)v + 0.5);
    if (!(x >= -2147483648.0 && x <= 2147483647.0)) return INT_MIN;
    return (int32_t)x;
}

// Stores v into the target by kind: integer kinds keep the low bits of the
// rounded value, the float kind takes v itself.  Script variables need not
// be aligned, so the stores go through memcpy.
void tween_write(const __KVZTween__ *t, float v) {
    if (t->kind == TWEEN_KIND_F) {
        memcpy(t->target, &v, sizeof v);
        return;
    }
    uint32_t w = (uint32_t)round_word(v);
    switch (t->kind) {
    case TWEEN_KIND_SB:
    case TWEEN_KIND_B: {
        uint8_t b = (uint8_t)w;
        memcpy(t->target, &b, 1);
        break;
    }
    case TWEEN_KIND_SW:
    case TWEEN_KIND_W: {
        uint16_t h = (uint16_t)w;
        memcpy(t->target, &h, 2);
        break;
    }
    default:
        memcpy(t->target, &w, 4);
        break;
    }
}

// --- the frame update --------------------------------------------------------------

// The value of a tween at its current frame.  A tween without frames is
// at its end at once, and a frame count left beyond a shortened duration
// is read as the last frame, so that no curve is asked outside 0..d.
static float evaluate(const __KVZTween__ *t) {
    tween_amplitude = t->amplitude;
    tween_period = t->period;
    tween_overshoot = t->overshoot;
    if (t->change == 0) return t->start;
    if (t->frames <= 0) return t->end;
    int32_t frame = t->frame > t->frames ? t->frames : t->frame;
    return ease[t->type * 5 + t->easing]((float)frame, t->start, t->change, (float)t->frames);
}

// Advances the frame counter; true when the pass of the tween is over.
static bool advance(__KVZTween__ *t) {
    if (t->frame >= t->frames) return true;  // frame + 1 > frames, without overflow
    t->frame++;
    return false;
}

// End of a pass of a record.  A finite loop setting stops the record when
// loopcount equals it; a setting lowered below a count already reached is
// never met, and the record repeats without end as loopcount grows past it.
void tween_end_of_pass(__KVZTweenGroup__ *r, bool count_endless) {
    if (r->loop < 0) {
        if (count_endless) r->loopcount++;
        return;
    }
    if (r->loopcount == r->loop) {
        r->loopcount = 0;
        r->status = TWEEN_STOPPED;
    } else {
        r->loopcount++;
    }
}

static void update_standalone(__KVZTweenGroup__ *r) {
    __KVZTween__ *t = r->first;
    float v = evaluate(t);
    if (advance(t)) {
        t->frame = 0;
        tween_end_of_pass(r, true);
    }
    tween_write(t, v);
}

static void update_sequential(__KVZTweenGroup__ *r) {
    __KVZTween__ *t = r->current;
    if (!t) return;
    float v = evaluate(t);
    if (advance(t)) {
        t->frame = 0;
        if (t == r->last) {
            r->current = r->first;
            tween_end_of_pass(r, true);
        } else {
            r->current = t->next;
        }
    }
    tween_write(t, v);
}

static void update_parallel(__KVZTweenGroup__ *r) {
    int members = 0, finished = 0;
    for (__KVZTween__ *t = r->first; t; t = t->next, members++) {
        if (t->frame == -1) {
            finished++;
            continue;
        }
        float v = evaluate(t);
        if (advance(t)) {
            t->frame = -1;
            finished++;
        }
        tween_write(t, v);
    }
    if (finished == members) {
        for (__KVZTween__ *t = r->first; t; t = t->next) t->frame = 0;
        tween_end_of_pass(r, true);
    }
}

void UpdateTweenGroups(void) {
    for (__KVZTweenGroup__ *r = root_tweengroup; r; r = r->next) {
        if (r->status != TWEEN_PLAYING || !r->first) continue;
        switch (r->type) {
        case TWEEN_STANDALONE: update_standalone(r); break;
        case TWEENGROUP_SEQUENTIAL: update_sequential(r); break;
        case TWEENGROUP_PARALLEL: update_parallel(r); break;
        default: break;
        }
    }
}

void Destroy(void) {
    __KVZTweenGroup__ *r = root_tweengroup;
    while (r) {
        __KVZTweenGroup__ *next = r->next;
        tween_free_record(r);
        r = next;
    }
    root_tweengroup = last_tweengroup = NULL;
}

// --- creation ------------------------------------------------------------------------

namespace {

// The target's pointer of each target kind, and the kind of its start and
// end: integers for the integer kinds, floats for the float kind.
template <int Kind> struct KindArgs;
template <> struct KindArgs<TWEEN_KIND_SB> { using Target = int8_t *; using Value = int32_t; };
template <> struct KindArgs<TWEEN_KIND_B> { using Target = uint8_t *; using Value = int32_t; };
template <> struct KindArgs<TWEEN_KIND_SW> { using Target = int16_t *; using Value = int32_t; };
template <> struct KindArgs<TWEEN_KIND_W> { using Target = uint16_t *; using Value = int32_t; };
template <> struct KindArgs<TWEEN_KIND_I> { using Target = int32_t *; using Value = int32_t; };
template <> struct KindArgs<TWEEN_KIND_DW> { using Target = uint32_t *; using Value = int32_t; };
template <> struct KindArgs<TWEEN_KIND_F> { using Target = float *; using Value = float; };

// What every new tween is given: target, start, end, duration, type and
// easing, in that argument order.
struct TweenArgs {
    void *target;
    float start, end;
    int32_t duration, type, easing;
};

// Pops them, once whatever follows them has been popped.
template <int Kind>
TweenArgs pop_tween_args() {
    typename KindArgs<Kind>::Target target;
    typename KindArgs<Kind>::Value start, end;
    TweenArgs a;
    kvz::pop_args(kvzre, target, start, end, a.duration, a.type, a.easing);
    a.target = target;
    a.start = (float)start;
    a.end = (float)end;
    return a;
}

// Refuses a missing target, a duration below 1, an unknown type or an
// unknown easing, in that order; `target` is the target's argument
// position.  On a refusal the result has been pushed and *result holds it.
bool tween_args_ok(const TweenArgs &a, const char *name, int target, int *result) {
    if (!a.target) return *result = refuse(TWEEN_ERR_TARGET, name, target, 0), false;
    if (a.duration < 1) return *result = refuse(TWEEN_ERR_DURATION, name, target + 3, a.duration), false;
    if (!tween_valid_type(a.type)) return *result = refuse(TWEEN_ERR_TYPE, name, target + 4, a.type), false;
    if (!tween_valid_easing(a.easing)) return *result = refuse(TWEEN_ERR_EASING, name, target + 5, a.easing), false;
    return true;
}

const char kTweenNew[] = "TWEEN_NEW";

}  // namespace

// The script function of each target kind, <name>_SB to <name>_F, running
// the template `impl` for that kind.
#define TWEEN_KIND_FNS(name, impl)                                              \
    TWEEN_SCRIPT_FN(name##_SB) { return impl<TWEEN_KIND_SB>(); }                \
    TWEEN_SCRIPT_FN(name##_B) { return impl<TWEEN_KIND_B>(); }                  \
    TWEEN_SCRIPT_FN(name##_SW) { return impl<TWEEN_KIND_SW>(); }                \
    TWEEN_SCRIPT_FN(name##_W) { return impl<TWEEN_KIND_W>(); }                  \
    TWEEN_SCRIPT_FN(name##_I) { return impl<TWEEN_KIND_I>(); }                  \
    TWEEN_SCRIPT_FN(name##_DW) { return impl<TWEEN_KIND_DW>(); }                \
    TWEEN_SCRIPT_FN(name##_F) { return impl<TWEEN_KIND_F>(); }

// tween_new(target, start, end, duration, type, easing, autoplay, loop [, target_init])
template <int Kind>
static int tween_new(void) {
    const int32_t target_init = kvzre->GetArgCount() == 9 ? kvz::pop<int32_t>(kvzre) : 0;
    int32_t autoplay, loop;
    kvz::pop_args(kvzre, autoplay, loop);
    const TweenArgs a = pop_tween_args<Kind>();
    int refused;
    if (!tween_args_ok(a, kTweenNew, 1, &refused)) return refused;

    __KVZTween__ *t = (__KVZTween__ *)calloc(1, sizeof(__KVZTween__));
    if (!t) return refuse(TWEEN_ERR_ALLOC, kTweenNew, 1, 0);
    __KVZTweenGroup__ *r = (__KVZTweenGroup__ *)calloc(1, sizeof(__KVZTweenGroup__));
    if (!r) {
        free(t);
        return refuse(TWEEN_ERR_ALLOC, kTweenNew, 1, 0);
    }
    tween_fill(t, a.target, Kind, a.start, a.end, a.duration, a.type, a.easing);
    r->type = TWEEN_STANDALONE;
    r->loop = loop < 0 ? -1 : loop;
    r->loopcount = 0;
    r->status = autoplay == 1 ? TWEEN_PLAYING : TWEEN_STOPPED;
    r->numtweens = 1;
    r->first = t;
    tween_list_append(r);
    if (target_init) tween_write(t, a.start);
    return push(tween_handle(r));
}

TWEEN_KIND_FNS(tween_new, tween_new)

// tweengroup_attach_tween(group, target, start, end, duration, type, easing [, target_init])
template <int Kind>
static int attach_new(void) {
    static const char kName[] = "TWEENGROUP_ATTACH_TWEEN";
    const int32_t target_init = kvzre->GetArgCount() == 8 ? kvz::pop<int32_t>(kvzre) : 0;
    const TweenArgs a = pop_tween_args<Kind>();
    const int32_t g = kvz::pop<int32_t>(kvzre);

    int refused;
    if (!tween_args_ok(a, kName, 2, &refused)) return refused;
    __KVZTweenGroup__ *group = tween_find_group(g);
    if (!group) return refuse(TWEEN_ERR_GROUP, kName, 1, 0);

    __KVZTween__ *t = (__KVZTween__ *)calloc(1, sizeof(__KVZTween__));
    if (!t) return refuse(TWEEN_ERR_ALLOC, kName, 1, 0);
    tween_fill(t, a.target, Kind, a.start, a.end, a.duration, a.type, a.easing);
    tween_group_append(group, t);
    if (target_init) tween_write(t, a.start);
    return push(group->numtweens);
}

TWEEN_KIND_FNS(tweengroup_attach_tween, attach_new)

TWEEN_SCRIPT_FN(tweengroup_new) {
    static const char kName[] = "TWEENGROUP_NEW";
    const int32_t type = kvz::pop<int32_t>(kvzre);
    __KVZTweenGroup__ *r = (__KVZTweenGroup__ *)calloc(1, sizeof(__KVZTweenGroup__));
    if (!r) return refuse(TWEEN_ERR_ALLOC, kName, 1, 0);
    if ((uint32_t)type > TWEENGROUP_SEQUENTIAL) {
        free(r);
        return refuse(TWEEN_ERR_GROUPTYPE, kName, 1, type);
    }
    r->type = type;
    r->status = TWEEN_STOPPED;
    tween_list_append(r);
    return push(tween_handle(r));
}

// --- deletion, existence, statistics -----------------------------------------------

// Deletes one record of the wanted sort, or every one of them for handle 0.
static int delete_records(bool groups, int code, const char *name) {
    const int32_t h = kvz::pop<int32_t>(kvzre);
    if (!root_tweengroup) return fail();
    if (h == 0) {
        __KVZTweenGroup__ *r = root_tweengroup;
        while (r) {
            __KVZTweenGroup__ *next = r->next;
            if (of_sort(r, groups)) {
                tween_list_unlink(r);
                tween_free_record(r);
            }
            r = next;
        }
        return push(1);
    }
    __KVZTweenGroup__ *r = groups ? tween_find_group(h) : tween_find_standalone(h);
    if (!r) return refuse(code, name, 1, h);
    tween_list_unlink(r);
    tween_free_record(r);
    return push(1);
}

TWEEN_SCRIPT_FN(tween_delete) { return delete_records(false, TWEEN_ERR_TWEEN, "TWEEN_DELETE"); }
TWEEN_SCRIPT_FN(tweengroup_delete) { return delete_records(true, TWEEN_ERR_GROUP, "TWEENGROUP_DELETE"); }

TWEEN_SCRIPT_FN(tween_exists) { return push(tween_find_standalone(kvz::pop<int32_t>(kvzre)) != NULL); }
TWEEN_SCRIPT_FN(tweengroup_exists) { return push(tween_find_group(kvz::pop<int32_t>(kvzre)) != NULL); }

static int count_records(bool groups, bool playing_only) {
    int n = 0;
    for (__KVZTweenGroup__ *r = root_tweengroup; r; r = r->next) {
        if (of_sort(r, groups) && (!playing_only || r->status == TWEEN_PLAYING)) n++;
    }
    return push(n);
}

TWEEN_SCRIPT_FN(tweenlib_get_numtweens) { return count_records(false, false); }
TWEEN_SCRIPT_FN(tweenlib_get_numtweengroups) { return count_records(true, false); }
TWEEN_SCRIPT_FN(tweenlib_get_tweensplaying) { return count_records(false, true); }
TWEEN_SCRIPT_FN(tweenlib_get_tweengroupsplaying) { return count_records(true, true); }

// --- play controls ---------------------------------------------------------------------

namespace {

enum Control { PLAY, STOP, PAUSE, RESUME };

// Applies a control to one record; the result a single-record call pushes.
int control(__KVZTweenGroup__ *r, Control c) {
    bool group = is_group(r);
    switch (c) {
    case PLAY:
    case STOP:
        if (group) {
            for (__KVZTween__ *t = r->first; t; t = t->next) t->frame = 0;
            r->current = r->first;
        } else {
            r->first->frame = 0;
        }
        r->loopcount = 0;
        r->status = c == PLAY ? TWEEN_PLAYING : TWEEN_STOPPED;
        return 1;
    case PAUSE:
        if (r->status != TWEEN_PLAYING) return group;
        r->status = TWEEN_PAUSED;
        return 1;
    case RESUME:
        if (r->status != TWEEN_PAUSED) return group;
        r->status = TWEEN_PLAYING;
        return 1;
    }
    return 0;
}

int run_control(bool groups, Control c, const char *name) {
    int code = groups ? TWEEN_ERR_GROUP : TWEEN_ERR_TWEEN;
    const int32_t h = kvz::pop<int32_t>(kvzre);
    if (!root_tweengroup) return refuse(code, name, 1, h);
    if (h == 0) {
        for (__KVZTweenGroup__ *r = root_tweengroup; r; r = r->next)
            if (of_sort(r, groups)) control(r, c);
        return push(1);
    }
    __KVZTweenGroup__ *r = groups ? tween_find_group(h) : tween_find_standalone(h);
    if (!r) return refuse(code, name, 1, h);
    return push(control(r, c));
}

enum Query { IS_PLAYING, GET_STATUS, GET_LOOP, GET_LOOPCOUNT };

int run_query(bool groups, Query q, const char *name) {
    int code = groups ? TWEEN_ERR_GROUP : TWEEN_ERR_TWEEN;
    const int32_t h = kvz::pop<int32_t>(kvzre);
    if (h == 0 || !root_tweengroup) {
        // The stand-alone status queries answer 0 for "no tween".
        if (!groups && (q == IS_PLAYING || q == GET_STATUS)) return push(0);
        return refuse(code, name, 1, h);
    }
    __KVZTweenGroup__ *r = groups ? tween_find_group(h) : tween_find_standalone(h);
    if (!r) return refuse(code, name, 1, h);
    switch (q) {
    case IS_PLAYING: return push(r->status == TWEEN_PLAYING);
    case GET_STATUS: return push(r->status);
    case GET_LOOP: return push(r->loop);
    default: return push(r->loopcount);
    }
}

int run_set_loop(bool groups, const char *name) {
    int code = groups ? TWEEN_ERR_GROUP : TWEEN_ERR_TWEEN;
    int32_t h, loop;
    kvz::pop_args(kvzre, h, loop);
    if (h == 0 || !root_tweengroup) return refuse(code, name, 1, h);
    __KVZTweenGroup__ *r = groups ? tween_find_group(h) : tween_find_standalone(h);
    if (!r) return refuse(code, name, 1, h);
    int32_t previous = r->loop;
    r->loop = loop < 0 ? -1 : loop;
    return push(previous);
}

}  // namespace

TWEEN_SCRIPT_FN(tween_play) { return run_control(false, PLAY, "TWEEN_PLAY"); }
TWEEN_SCRIPT_FN(tween_stop) { return run_control(false, STOP, "TWEEN_STOP"); }
TWEEN_SCRIPT_FN(tween_pause) { return run_control(false, PAUSE, "TWEEN_PAUSE"); }
TWEEN_SCRIPT_FN(tween_resume) { return run_control(false, RESUME, "TWEEN_RESUME"); }
TWEEN_SCRIPT_FN(tweengroup_play) { return run_control(true, PLAY, "TWEENGROUP_PLAY"); }
TWEEN_SCRIPT_FN(tweengroup_stop) { return run_control(true, STOP, "TWEENGROUP_STOP"); }
TWEEN_SCRIPT_FN(tweengroup_pause) { return run_control(true, PAUSE, "TWEENGROUP_PAUSE"); }
TWEEN_SCRIPT_FN(tweengroup_resume) { return run_control(true, RESUME, "TWEENGROUP_RESUME"); }

TWEEN_SCRIPT_FN(tween_is_playing) { return run_query(false, IS_PLAYING, "TWEEN_IS_PLAYING"); }
TWEEN_SCRIPT_FN(tween_get_status) { return run_query(false, GET_STATUS, "TWEEN_GET_STATUS"); }
TWEEN_SCRIPT_FN(tween_get_loop) { return run_query(false, GET_LOOP, "TWEEN_GET_LOOP"); }
TWEEN_SCRIPT_FN(tween_get_loopcount) { return run_query(false, GET_LOOPCOUNT, "TWEEN_GET_LOOPCOUNT"); }
TWEEN_SCRIPT_FN(tweengroup_is_playing) { return run_query(true, IS_PLAYING, "TWEENGROUP_IS_PLAYING"); }
TWEEN_SCRIPT_FN(tweengroup_get_status) { return run_query(true, GET_STATUS, "TWEENGROUP_GET_STATUS"); }
TWEEN_SCRIPT_FN(tweengroup_get_loop) { return run_query(true, GET_LOOP, "TWEENGROUP_GET_LOOP"); }
TWEEN_SCRIPT_FN(tweengroup_get_loopcount) { return run_query(true, GET_LOOPCOUNT, "TWEENGROUP_GET_LOOPCOUNT"); }

TWEEN_SCRIPT_FN(tween_set_loop) { return run_set_loop(false, "TWEEN_SET_LOOP"); }
TWEEN_SCRIPT_FN(tweengroup_set_loop) { return run_set_loop(true, "TWEENGROUP_SET_LOOP"); }
