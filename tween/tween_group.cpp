// Tween groups: membership, order and the group queries.  Every change of
// a group's list keeps first, last, current and numtweens exact.
#include <stdlib.h>

#include "tween.h"

namespace {

// Takes T out of the chain of G; numtweens and current are the caller's.
void chain_remove(__KVZTweenGroup__ *g, __KVZTween__ *t) {
    if (t->prev)
        t->prev->next = t->next;
    else
        g->first = t->next;
    if (t->next)
        t->next->prev = t->prev;
    else
        g->last = t->prev;
    t->prev = t->next = NULL;
}

// Puts T into the chain of G before `before`, or at the end when it is NULL.
void chain_insert(__KVZTweenGroup__ *g, __KVZTween__ *t, __KVZTween__ *before) {
    t->next = before;
    t->prev = before ? before->prev : g->last;
    if (t->prev)
        t->prev->next = t;
    else
        g->first = t;
    if (before)
        before->prev = t;
    else
        g->last = t;
}

// Unlinks a member that leaves the group for good.
void leave(__KVZTweenGroup__ *g, __KVZTween__ *t) {
    chain_remove(g, t);
    g->numtweens--;
    if (!g->first) g->current = NULL;
}

// T is about to leave G and is its current tween: its successor takes
// over, or, for the last tween, the group's pass ends and play returns to
// the first one.
void move_current_off(__KVZTweenGroup__ *g, __KVZTween__ *t, bool count_endless) {
    if (t->next) {
        g->current = t->next;
        return;
    }
    g->current = g->first;
    tween_end_of_pass(g, count_endless);
}

// The group named by the handle, or NULL after reporting 202.
__KVZTweenGroup__ *locate_group(int32_t g, const char *name) {
    __KVZTweenGroup__ *group = g && root_tweengroup ? tween_find_group(g) : NULL;
    if (!group) refuse(TWEEN_ERR_GROUP, name, 1, g);
    return group;
}

int32_t position_of(const __KVZTweenGroup__ *g, const __KVZTween__ *t) {
    int32_t k = 1;
    for (const __KVZTween__ *m = g->first; m; m = m->next, k++)
        if (m == t) return k;
    return 0;
}

}  // namespace

void tween_group_append(__KVZTweenGroup__ *g, __KVZTween__ *t) {
    if (!g->first) g->current = t;
    chain_insert(g, t, NULL);
    g->numtweens++;
}

// tweengroup_attach_tween(group, tween): moves a stand-alone tween into a group.
TWEEN_SCRIPT_FN(tweengroup_attach_tween) {
    static const char kName[] = "TWEENGROUP_ATTACH_TWEEN";
    int32_t g, h;
    kvz::pop_args(kvzre, g, h);
    if (g == 0 || !root_tweengroup) return refuse(TWEEN_ERR_GROUP, kName, 1, g);
    if (h == 0) return refuse(TWEEN_ERR_TWEEN, kName, 2, 0);
    __KVZTweenGroup__ *group = tween_find_group(g);
    if (!group) return refuse(TWEEN_ERR_GROUP, kName, 1, g);
    __KVZTweenGroup__ *record = tween_find_standalone(h);
    if (!record) return refuse(TWEEN_ERR_TWEEN, kName, 2, h);
    __KVZTween__ *t = record->first;
    t->frame = 0;
    tween_group_append(group, t);
    tween_list_unlink(record);
    record->first = NULL;
    tween_free_record(record);
    return push(group->numtweens);
}

// tweengroup_detach_tween(group, position): the member becomes a stopped
// stand-alone tween at the end of the module list.
TWEEN_SCRIPT_FN(tweengroup_detach_tween) {
    static const char kName[] = "TWEENGROUP_DETACH_TWEEN";
    int32_t g, p;
    kvz::pop_args(kvzre, g, p);
    __KVZTweenGroup__ *group = locate_group(g, kName);
    if (!group) return KVZ_FAIL;
    __KVZTween__ *t = tween_member(group, p);
    if (!t) return refuse(TWEEN_ERR_TWEEN, kName, 2, p);
    // The new record comes first, so that a failure leaves the group as it was.
    __KVZTweenGroup__ *record = (__KVZTweenGroup__ *)calloc(1, sizeof(__KVZTweenGroup__));
    if (!record) return refuse(TWEEN_ERR_ALLOC, kName, 1, 0);
    if (group->current == t) move_current_off(group, t, true);
    leave(group, t);
    t->frame = 0;
    record->type = TWEEN_STANDALONE;
    record->status = TWEEN_STOPPED;
    record->numtweens = 1;
    record->first = t;
    tween_list_append(record);
    return push(tween_handle(record));
}

// tweengroup_delete_tween(group, position or 0 for all).
TWEEN_SCRIPT_FN(tweengroup_delete_tween) {
    static const char kName[] = "TWEENGROUP_DELETE_TWEEN";
    int32_t g, p;
    kvz::pop_args(kvzre, g, p);
    __KVZTweenGroup__ *group = locate_group(g, kName);
    if (!group) return KVZ_FAIL;
    if (p == 0) {
        __KVZTween__ *t = group->first;
        while (t) {
            __KVZTween__ *next = t->next;
            free(t);
            t = next;
        }
        group->loopcount = 0;
        group->numtweens = 0;
        group->first = group->last = group->current = NULL;
        group->status = TWEEN_STOPPED;
        return push(1);
    }
    __KVZTween__ *t = tween_member(group, p);
    if (!t) return refuse(TWEEN_ERR_TWEEN, kName, 2, p);
    if (group->current == t) move_current_off(group, t, false);
    leave(group, t);
    free(t);
    return push(1);
}

// tweengroup_move_tween(group, position, where): where is a position 1..n or
// one of tween_move_first (-1), _last (-2), _backward (-3), _forward (-4).
TWEEN_SCRIPT_FN(tweengroup_move_tween) {
    static const char kName[] = "TWEENGROUP_MOVE_TWEEN";
    int32_t g, p, w;
    kvz::pop_args(kvzre, g, p, w);
    if (g == 0 || !root_tweengroup) return refuse(TWEEN_ERR_GROUP, kName, 1, g);
    if (w == 0 || w < -4) return refuse(TWEEN_ERR_MOVE, kName, 3, w);
    __KVZTweenGroup__ *group = tween_find_group(g);
    if (!group) return refuse(TWEEN_ERR_GROUP, kName, 1, g);
    int32_t n = group->numtweens;
    if (w > n) return refuse(TWEEN_ERR_MOVE, kName, 3, w);
    __KVZTween__ *t = tween_member(group, p);
    if (!t) return refuse(TWEEN_ERR_TWEEN, kName, 2, p);
    if (w == p) return push(1);
    t->frame = 0;

    enum { FRONT, END, BACK, FORWARD, TO } move;
    if (w == 1 || (w == -3 && p == 2))
        move = FRONT;
    else if (w == n || (w == -4 && p == n - 1))
        move = END;
    else if (w == p - 1)
        move = BACK;
    else if (w == p + 1)
        move = FORWARD;
    else if (w == -4)
        move = FORWARD;
    else if (w == -3)
        move = BACK;
    else if (w == -2)
        move = END;
    else if (w == -1)
        move = FRONT;
    else
        move = TO;

    bool stopped = group->status == TWEEN_STOPPED;
    switch (move) {
    case FRONT:
        if (p == 1) break;
        if (t->next) {
            if (group->current == t)
                group->current = t->next;
            else if (stopped)
                group->current = t;
        } else if (stopped) {
            group->current = t;
        }
        chain_remove(group, t);
        chain_insert(group, t, group->first);
        break;
    case END:
        if (p == n) break;
        if (group->current == t) group->current = t->next;
        chain_remove(group, t);
        chain_insert(group, t, NULL);
        break;
    case BACK: {
        if (p == 1) return push(0);
        __KVZTween__ *before = t->prev;
        if (group->current == t) group->current = t->next ? t->next : group->first;
        chain_remove(group, t);
        chain_insert(group, t, before);
        break;
    }
    case FORWARD: {
        if (p == n) return push(0);
        __KVZTween__ *after = t->next;
        if (group->current == t) group->current = after;
        chain_remove(group, t);
        chain_insert(group, t, after->next);
        break;
    }
    case TO: {
        if (group->current == t) group->current = t->next ? t->next : group->first;
        chain_remove(group, t);
        chain_insert(group, t, tween_member(group, w));
        break;
    }
    }
    return push(1);
}

TWEEN_SCRIPT_FN(tweengroup_tween_exists) {
    int32_t g, p;
    kvz::pop_args(kvzre, g, p);
    __KVZTweenGroup__ *group = p != 0 ? tween_find_group(g) : NULL;
    return push(group && p >= 1 && p <= group->numtweens);
}

TWEEN_SCRIPT_FN(tweengroup_get_numtweens) {
    __KVZTweenGroup__ *group = locate_group(kvz::pop<int32_t>(kvzre), "TWEENGROUP_GET_NUMTWEENS");
    return group ? push(group->numtweens) : KVZ_FAIL;
}

TWEEN_SCRIPT_FN(tweengroup_get_type) {
    __KVZTweenGroup__ *group = locate_group(kvz::pop<int32_t>(kvzre), "TWEENGROUP_GET_TYPE");
    return group ? push(group->type) : KVZ_FAIL;
}

// Position of the tween a sequential group plays now, counted from 1.
TWEEN_SCRIPT_FN(tweengroup_get_tweenplaying) {
    static const char kName[] = "TWEENGROUP_GET_TWEENPLAYING";
    const int32_t g = kvz::pop<int32_t>(kvzre);
    __KVZTweenGroup__ *group = locate_group(g, kName);
    if (!group) return KVZ_FAIL;
    if (group->type != TWEENGROUP_SEQUENTIAL || !group->first)
        return refuse(TWEEN_ERR_GROUP, kName, 1, g);
    return push(position_of(group, group->current));
}
