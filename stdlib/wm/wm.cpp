// Window module: script commands and queries for the program window and the
// desktop, each forwarded to one slot of the host's window-manager table,
// with the slot's answer handed back to the script.
#include <stdint.h>

#include "kvz_api.h"
#include "kvz_module.h"

using kvz::fail;
using kvz::push;

__KVZRuntime__ *kvzre;

namespace {

__KVZWindowManager__ *wm() { return kvzre->deviceSystem->windowManager; }

// A command or query without arguments: the slot's answer.
template <int (*__KVZWindowManager__::*Slot)(void)>
int forward()
{
    return push((wm()->*Slot)());
}

// A query that fills two ints.  Two null pointers: 0 without asking the
// host; otherwise each non-null pointer gets its value and the answer is 1.
template <void (*__KVZWindowManager__::*Slot)(int *, int *)>
int query_pair()
{
    int32_t *first, *second;
    kvz::pop_args(kvzre, first, second);
    if (!first && !second) return push(0);
    int a = 0, b = 0;
    (wm()->*Slot)(&a, &b);
    if (first) *first = a;
    if (second) *second = b;
    return push(1);
}

int KVZ_window_move()
{
    int x, y;
    kvz::pop_args(kvzre, x, y);
    return push(wm()->WindowMove(x, y));
}

int KVZ_window_set_title()
{
    const kvz::TextArg title = kvz::pop_text_word(kvzre);
    if (title.is_char()) return push(KVZ_FAIL);
    kvzre->CommitStringBuffer();
    return push(wm()->WindowSetTitle(title.c_str()));
}

typedef __KVZWindowManager__ W;

}  // namespace

extern "C" KVZ_EXPORT int KVZ_mod_wm_MainLibraryExports(__KVZRegistrar__ *reg)
{
    const __KVZFunction__ functions[] = {
        {"desktop_get_size(IP,IP)", "I", 0, query_pair<&W::DesktopGetSize>},
        {"window_close()", "I", 0, forward<&W::WindowClose>},
        {"window_get_pos(IP,IP)", "I", 0, query_pair<&W::WindowGetPos>},
        {"window_get_size(IP,IP)", "I", 0, query_pair<&W::WindowGetSize>},
        {"window_hide()", "I", 0, forward<&W::WindowHide>},
        {"window_hide_frame()", "I", 0, forward<&W::WindowHideFrame>},
        {"window_is_frameless()", "I", 0, forward<&W::WindowIsFrameless>},
        {"window_is_minimized()", "I", 0, forward<&W::WindowIsMinimized>},
        {"window_is_visible()", "I", 0, forward<&W::WindowIsVisible>},
        {"window_minimize()", "I", 0, forward<&W::WindowMinimize>},
        {"window_move(I,I)", "I", 0, KVZ_window_move},
        {"window_restore()", "I", 0, forward<&W::WindowRestore>},
        {"window_show()", "I", 0, forward<&W::WindowShow>},
        {"window_show_frame()", "I", 0, forward<&W::WindowShowFrame>},
        {"window_set_title(S)", "I", 0, KVZ_window_set_title},
        {NULL, NULL, 0, NULL},
    };
    return kvz::register_module(reg, functions);
}
