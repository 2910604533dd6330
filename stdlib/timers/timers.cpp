// Timers module: ten timers in hundredths of a second that advance by
// themselves every frame while the script's timer_status is 1, and the
// current time and date as numbers and texts.
#include <stdint.h>
#include <time.h>

#include "kvz_api.h"
#include "kvz_module.h"
#include "timers_core.h"
#include "timers_platform.h"

using kvz::fail;
using kvz::push;

__KVZRuntime__ *kvzre;

namespace {

int32_t *timer_status;
int32_t *timer;
kvztimers::TimerState state;

// Host string buffers hold at least 1024 bytes; the date texts need 256.
const size_t kDateBytes = 256;

int32_t *global(const char *name)
{
    int off = kvzre->FindVariable(0, name);
    return off < 0 ? nullptr : (int32_t *)(kvzre->globalData + off);
}

void KVZ_mod_timers_init()
{
    kvztimers::timers_start(state);
    timer_status = global("timer_status");
    timer = global("timer");
}

void KVZ_mod_timers_frame()
{
    if (timer_status && timer) kvztimers::timers_frame(state, timer_status, timer);
}

// The C library's clock() in clocks_sec (1000) ticks a second, so that
// clock() / clocks_sec gives seconds.
int KVZ_clock() { return push(kvztimers::clock_millisecs()); }

int KVZ_get_millisecs() { return push((int32_t)kvztimers::epoch_millisecs()); }
int KVZ_get_secs() { return push((int32_t)(kvztimers::epoch_millisecs() / 1000u)); }

int KVZ_get_time()
{
    char *b = kvzre->GetStringBuffer();
    kvzre->CommitStringBuffer();
    kvztimers::format_time(time(nullptr), b, 10);
    kvzre->PushString(b);
    return (int)(intptr_t)b;
}

int KVZ_get_date()
{
    const int32_t kind = kvz::pop<int32_t>(kvzre);
    if (kind < 1 || kind > 7) return push(0);
    char *b = kvzre->GetStringBuffer();
    kvzre->CommitStringBuffer();
    kvztimers::format_date(kind, time(nullptr), b, kDateBytes);
    kvzre->PushString(b);
    return (int)(intptr_t)b;
}

}  // namespace

extern "C" KVZ_EXPORT int KVZ_mod_timers_MainLibraryExports(__KVZRegistrar__ *reg)
{
    const __KVZIntConstant__ constants[] = {
        {"timer_status_off", 0},
        {"timer_status_on", 1},
        {"clocks_sec", 1000},
        {"date_digit", 1},
        {"date_fulldigit", 2},
        {"date_monthname", 3},
        {"date_fullmonthname", 4},
        {"date_weekdaymonthname", 5},
        {"date_weekdayfullmonthname", 6},
        {"date_fullweekdaymonthname", 7},
        {NULL, 0},
    };
    const __KVZFunction__ functions[] = {
        {"clock()", "I", 0, KVZ_clock},
        {"get_secs()", "I", 0, KVZ_get_secs},
        {"get_millisecs()", "I", 0, KVZ_get_millisecs},
        {"get_time()", "S", 0, KVZ_get_time},
        {"get_date(I)", "S", 0, KVZ_get_date},
        {NULL, NULL, 0, NULL},
    };
    const __KVZHook__ hooks[] = {
        {KVZ_HOOK_INIT, KVZ_mod_timers_init},
        {KVZ_HOOK_FRAME, KVZ_mod_timers_frame},
        {0, NULL},
    };
    const char *globals = "int timer_status = timer_status_on;int timer[10];";
    return kvz::register_module(reg, constants, kvz::Globals{globals}, functions, hooks, kvz::Priority{256});
}
