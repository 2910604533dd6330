// Tween module: eased animation of script variables.
//
// Every stand-alone tween and every tween group is one list record
// (__KVZTweenGroup__) in a single module list; the tween records
// (__KVZTween__) hang off it.  Handles given to scripts are record
// addresses and are only ever checked by walking that list.
#ifndef KVZ_TWEEN_H
#define KVZ_TWEEN_H

#include <stdint.h>

#include "kvz_api.h"
#include "kvz_module.h"

using kvz::fail;
using kvz::push;
using kvz::refuse;

// Record types of the module list.
enum {
    TWEENGROUP_PARALLEL = 0,
    TWEENGROUP_SEQUENTIAL = 1,
    TWEEN_STANDALONE = 2,
};

// Play states.
enum {
    TWEEN_PAUSED = 0,
    TWEEN_PLAYING = 1,
    TWEEN_STOPPED = 2,
};

// Target kinds, in the order of the pointer letters SBP BP SWP WP IP DWP FP.
enum {
    TWEEN_KIND_SB = 0,
    TWEEN_KIND_B = 1,
    TWEEN_KIND_SW = 2,
    TWEEN_KIND_W = 3,
    TWEEN_KIND_I = 4,
    TWEEN_KIND_DW = 5,
    TWEEN_KIND_F = 6,
};

// Error codes reported with RuntimeError.
enum {
    TWEEN_ERR_ALLOC = 100,
    TWEEN_ERR_TARGET = 195,
    TWEEN_ERR_DURATION = 196,
    TWEEN_ERR_TYPE = 197,
    TWEEN_ERR_EASING = 198,
    TWEEN_ERR_TWEEN = 199,
    TWEEN_ERR_GROUPTYPE = 201,
    TWEEN_ERR_GROUP = 202,
    TWEEN_ERR_MOVE = 203,
};

#define TWEEN_NUM_TYPES 11
#define TWEEN_NUM_EASINGS 5
#define TWEEN_DEFAULT_OVERSHOOT 1.70158f

typedef struct __KVZTween__ {
    void *target;
    int32_t kind;
    float start;
    float end;
    float change;
    int32_t duration;  // milliseconds, as the script gave it
    int32_t frames;
    int32_t frame;     // -1: finished this pass inside a parallel group
    int32_t type;
    int32_t easing;
    float period;      // in frames
    float amplitude;
    float overshoot;
    struct __KVZTween__ *prev;
    struct __KVZTween__ *next;
} __KVZTween__;

typedef struct __KVZTweenGroup__ {
    int32_t type;
    int32_t loop;
    int32_t loopcount;
    int32_t status;
    int32_t numtweens;
    __KVZTween__ *first;
    __KVZTween__ *last;
    __KVZTween__ *current;
    struct __KVZTweenGroup__ *prev;
    struct __KVZTweenGroup__ *next;
} __KVZTweenGroup__;

static_assert(sizeof(__KVZTween__) == 60, "tween record: fifteen 32-bit fields");
static_assert(sizeof(__KVZTweenGroup__) == 40, "list record: ten 32-bit fields");

// --- curves (tween_curves.cpp) -------------------------------------------
typedef float (*TweenEaseFn)(float t, float b, float c, float d);
extern TweenEaseFn const ease[TWEEN_NUM_TYPES * TWEEN_NUM_EASINGS];
extern float tween_overshoot;
extern float tween_amplitude;
extern float tween_period;

int KVZ_tween_interpolate(void);
int KVZ_tween_interpolateEx(void);

// --- shared state and helpers (tween_core.cpp) ----------------------------
extern __KVZRuntime__ *kvzre;
extern __KVZTweenGroup__ *root_tweengroup;
extern __KVZTweenGroup__ *last_tweengroup;

int tween_push_float(float value);

int32_t tween_handle(const __KVZTweenGroup__ *record);
__KVZTweenGroup__ *tween_find_record(int32_t handle);
__KVZTweenGroup__ *tween_find_standalone(int32_t handle);
__KVZTweenGroup__ *tween_find_group(int32_t handle);
__KVZTween__ *tween_member(__KVZTweenGroup__ *group, int32_t position);

int32_t tween_frames_for(int32_t duration);
float tween_default_period(int32_t frames);
void tween_fill(__KVZTween__ *t, void *target, int kind, float start, float end,
                int32_t duration, int32_t type, int32_t easing);
void tween_write(const __KVZTween__ *t, float v);
bool tween_valid_type(int32_t type);
bool tween_valid_easing(int32_t easing);

void tween_list_append(__KVZTweenGroup__ *record);
void tween_list_unlink(__KVZTweenGroup__ *record);
void tween_free_record(__KVZTweenGroup__ *record);

// --- group lists (tween_group.cpp) -------------------------------------------
void tween_group_append(__KVZTweenGroup__ *group, __KVZTween__ *t);

void tween_end_of_pass(__KVZTweenGroup__ *record, bool count_endless);

// Script functions are reached through the registration table only.
#define TWEEN_SCRIPT_FN(name) int KVZ_##name(void)

void UpdateTweenGroups(void);
void Destroy(void);

#endif
