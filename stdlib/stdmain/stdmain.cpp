// KVZ_mod_stdmain: the first 27 ints of every process record, process ids
// and scans, signals and signal behaviours, shell commands and programs,
// the environment, the exit request and the list of ignored error codes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "kvz_api.h"
#include "kvz_module.h"
#include "stdmain_platform.h"

using kvz::fail;
using kvz::push;
using kvz::refuse;

__KVZRuntime__ *kvzre = nullptr;

namespace {

int32_t errors_ignored[128];
int32_t nums_err_ignored = 0;
__KVZFunctionObject__ fobj_signal_instance;
int32_t os_id = stdmain_platform::kOsCode;

constexpr int kStringBufferChars = 1023;   // the host guarantees at least 1024 bytes

// --- helpers ---------------------------------------------------------------

__KVZProcesses__ *table() { return kvzre->processTable; }

bool is_process(int32_t id) { return id != 0 && table()->IsProcess(id); }

__KVZProcess__ *record(int32_t id) { return (__KVZProcess__ *)(intptr_t)id; }

__KVZProcessNode__ *node_of(const __KVZProcess__ *p) {
    return (__KVZProcessNode__ *)(intptr_t)p->instance_pointer;
}

int32_t id_of(const __KVZProcess__ *p) { return (int32_t)(intptr_t)p; }

// A son whose f_count is non-zero shields its father from signals.
bool shielded(const __KVZProcess__ *p) {
    return p->son != 0 && is_process(p->son) && record(p->son)->f_count != 0;
}

struct Signal {
    int32_t bit = 0;
    int32_t status = 0;
    bool tree = false;
};

bool decode_signal(int32_t sig, Signal *s) {
    if (sig >= 0 && sig <= 3) {
        s->bit = 1 << sig;
        s->status = sig + 1;
        s->tree = false;
        return true;
    }
    if (sig >= 100 && sig <= 103) {
        s->bit = 1 << (sig - 100);
        s->status = sig - 99;
        s->tree = true;
        return true;
    }
    return false;
}

void deliver(__KVZProcess__ *p, const Signal &s) {
    __KVZProcessNode__ *n = node_of(p);
    if ((n->signalMask & s.bit) != s.bit) return;
    p->status = s.status;
    if (n->nodeFlags & KVZ_NODE_SIGNAL_OBJECT) {
        fobj_signal_instance = {{11, n->typeCode, 2, 4, 1, 0}};
        __KVZFunctionObject__ copy = fobj_signal_instance;
        kvzre->CallFunctionObject(p, copy, 0, 0, 0);
    }
}

// Visits the live descendants of p: its son, that son's descendants, then
// the son's older brothers (through bigbro) with theirs, depth first.  The
// links are script-writable and may form cycles (a process that is its own
// son): the walk keeps its own stack and visits each live process once, p
// itself included among those already seen.
template <class Visit>
void walk_descendants(const __KVZProcess__ *p, const Visit &visit) {
    std::unordered_set<int32_t> seen{id_of(p)};
    std::vector<int32_t> pending{p->son};
    while (!pending.empty()) {
        int32_t id = pending.back();
        pending.pop_back();
        if (!is_process(id) || !seen.insert(id).second) continue;
        __KVZProcess__ *q = record(id);
        visit(q);
        pending.push_back(q->bigbro);   // after the son's whole family
        pending.push_back(q->son);
    }
}

void apply_behaviour(__KVZProcess__ *p, int32_t bit, int behaviour) {
    __KVZProcessNode__ *n = node_of(p);
    if (behaviour) n->signalMask |= bit;
    else n->signalMask &= ~bit;
}

// --- script functions ------------------------------------------------------

int KVZ_exists() {
    const int32_t id = kvz::pop<int32_t>(kvzre);
    if (id <= 0) return push(0);
    if (is_process(id)) return push(record(id)->status > 1);
    for (__KVZProcessNode__ *n = table()->FirstOfType(id); n; n = n->nextOfType)
        if (n->process->process_type == id && n->process->status > 1) return push(1);
    return push(0);
}

int KVZ_get_type() {
    const int32_t id = kvz::pop<int32_t>(kvzre);
    return push(is_process(id) ? record(id)->process_type : 0);
}

bool eligible(const __KVZProcess__ *p, const __KVZProcess__ *caller) {
    return p != caller && (p->status == KVZ_STATUS_ALIVE || p->status > KVZ_STATUS_SLEEPING);
}

int KVZ_get_id() {
    const int32_t type = kvz::pop<int32_t>(kvzre);
    // The scan lives in the calling process.  Called with none (from a
    // hook or the host's start-up), the count is still the count, and a
    // scan, having nowhere to go on from, finds nothing.
    __KVZProcess__ *c = table()->GetCallerProcess();
    if (type == 0) {
        __KVZProcessNode__ *first = table()->FirstProcess();
        if (c) c->id_scan = first ? id_of(first->process) : 0;
        return push(table()->GetProcessCount());
    }
    if (!c) return push(0);
    const bool all = type == -1;
    __KVZProcessNode__ *n;
    if (c->id_scan != 0 && (all || type == -c->type_scan)) {
        // The scan goes on after the process it last returned; when that
        // one is gone its place in the list is lost and the scan ends.
        if (!is_process(c->id_scan)) {
            c->id_scan = 0;
            return push(0);
        }
        __KVZProcessNode__ *last = node_of(record(c->id_scan));
        n = all ? last->nextProcess : last->nextOfType;
        if (!n || (!all && n->typeCode != type)) {
            return push(0);
        }
    } else if (all) {
        n = table()->FirstProcess();
    } else {
        c->type_scan = -type;
        n = table()->FirstOfType(type);
    }
    for (; n; n = all ? n->nextProcess : n->nextOfType) {
        c->id_scan = id_of(n->process);
        if (eligible(n->process, c)) {
            return push(c->id_scan);
        }
    }
    return push(0);
}

// The measure of a process's distance to (x, y): while |dx| + |dy| is
// above 45999 both are halved (dropping their low bits, so far points are
// compared at reduced precision) and the scale m doubles; the measure is
// (dx^2 + dy^2) x m^2, the squared distance the halved differences stand
// for.  dx^2 + dy^2 stays below 2^31 and m^2 is a power of two, so the
// double holds every measure exactly and equal measures compare equal.
double measure(const __KVZProcess__ *p, int32_t x, int32_t y) {
    int64_t dx = (int64_t)p->x - x, dy = (int64_t)p->y - y;
    if (dx < 0) dx = -dx;
    if (dy < 0) dy = -dy;
    int twice_log_m = 0;
    for (; dx + dy > 45999; twice_log_m += 2) {
        dx >>= 1;
        dy >>= 1;
    }
    return std::ldexp((double)(dx * dx + dy * dy), twice_log_m);
}

int KVZ_get_distid() {
    int32_t type, x, y, mode;
    kvz::pop_args(kvzre, type, x, y, mode);
    __KVZProcessNode__ *first = table()->FirstOfType(type);
    int32_t best_id = 0;
    if (first && mode >= 1 && mode <= 4) {
        double best = 0;
        bool have = false;
        for (__KVZProcessNode__ *n = first; n; n = n->nextOfType) {
            __KVZProcess__ *p = n->process;
            if (mode >= 3) {
                if (p->x == x && p->y == y) {
                    best_id = id_of(p);
                    if (mode == 3) break;
                }
                continue;
            }
            const double m = measure(p, x, y);
            // mode 1 keeps the first of equal measures, mode 2 the last
            if (!have || (mode == 1 ? m < best : m <= best)) {
                best = m;
                best_id = id_of(p);
                have = true;
            }
        }
    }
    return push(best_id);
}

int KVZ_let_me_alone() {
    __KVZProcess__ *c = table()->GetCallerProcess();
    for (__KVZProcessNode__ *n = table()->FirstProcess(); n; n = n->nextProcess)
        if (n->process != c) n->process->status = KVZ_STATUS_KILLED;
    return push(1);
}

int KVZ_signal() {
    int32_t id, sig;
    kvz::pop_args(kvzre, id, sig);
    Signal s;
    if (!decode_signal(sig, &s)) return push(0);
    auto one = [&](__KVZProcess__ *p) {
        deliver(p, s);
        if (s.tree) walk_descendants(p, [&](__KVZProcess__ *q) { deliver(q, s); });
    };
    if (id == -1) {
        __KVZProcess__ *c = table()->GetCallerProcess();
        for (__KVZProcessNode__ *n = table()->FirstProcess(); n; n = n->nextProcess)
            if (n->process != c && !shielded(n->process)) one(n->process);
        return push(1);
    }
    if (is_process(id)) {
        if (shielded(record(id))) return push(0);
        one(record(id));
        return push(1);
    }
    __KVZProcessNode__ *n = table()->FirstOfType(id);
    if (!n) return push(0);
    for (; n; n = n->nextOfType)
        if (n->process->process_type == id && !shielded(n->process)) one(n->process);
    return push(1);
}

int KVZ_signal_set_behaviour() {
    int32_t id, sig, behaviour;
    kvz::pop_args(kvzre, id, sig, behaviour);
    Signal s;
    if ((behaviour != 0 && behaviour != 1) || !decode_signal(sig, &s)) return push(0);
    auto one = [&](__KVZProcess__ *p) {
        apply_behaviour(p, s.bit, behaviour);
        if (s.tree) walk_descendants(p, [&](__KVZProcess__ *q) { apply_behaviour(q, s.bit, behaviour); });
    };
    if (id == -1) {
        __KVZProcess__ *c = table()->GetCallerProcess();
        for (__KVZProcessNode__ *n = table()->FirstProcess(); n; n = n->nextProcess)
            if (n->process != c) apply_behaviour(n->process, s.bit, behaviour);
        return push(1);
    }
    if (is_process(id)) {
        if (record(id)->status == 0) return push(0);
        one(record(id));
        return push(1);
    }
    __KVZProcessNode__ *n = table()->FirstOfType(id);
    if (!n) return push(0);
    for (; n; n = n->nextOfType)
        if (n->process->status != 0 && n->process->process_type == id) one(n->process);
    return push(1);
}

int KVZ_signal_get_behaviour() {
    int32_t id, sig;
    kvz::pop_args(kvzre, id, sig);
    if (!is_process(id) || sig < 0 || sig > 3) return push(-1);
    return push(node_of(record(id))->signalMask & (1 << sig));
}

int KVZ_ignore_error() {
    const int32_t code = kvz::pop<int32_t>(kvzre);
    if (nums_err_ignored >= 127) return refuse(168, "IGNORE_ERROR", 1, code);
    for (int k = 0; k < nums_err_ignored; k++)
        if (errors_ignored[k] == code) return push(0);
    errors_ignored[nums_err_ignored++] = code;
    return push(1);
}

void VID_System(const char *command) {
    fflush(nullptr);
    if (system(nullptr)) {
        int r = system(command);
        (void)r;
    }
}

int KVZ_system() {
    const kvz::TextArg command = kvz::pop_text(kvzre);
    VID_System(command.c_str());
    return push(1);
}

int VID_Execute(int mode, const char *program, const char *arguments) {
    size_t words = 0, len = 0;
    if (arguments && *arguments) {
        len = strlen(arguments);
        words = 1;
        for (size_t k = 0; k < len; k++)
            if (arguments[k] == ' ' && (k == 0 || arguments[k - 1] != ' ')) words++;
    }
    char **argv = (char **)malloc((words + 2) * sizeof(char *));
    char *buffer = words ? (char *)malloc(len + words) : nullptr;
    if (!argv || (words && !buffer)) {
        free(argv);
        free(buffer);
        kvz::report(100, "EXEC", 0, 0);
        return -1;
    }
    argv[0] = (char *)program;
    size_t w = 1;
    if (words) {
        char *out = buffer;
        argv[w++] = out;
        for (size_t k = 0; k < len; k++) {
            if (arguments[k] != ' ') {
                *out++ = arguments[k];
                continue;
            }
            while (k + 1 < len && arguments[k + 1] == ' ') k++;
            *out++ = 0;
            argv[w++] = out;
        }
        *out = 0;
    }
    argv[w] = nullptr;

    // Buffered output must not be written twice, nor after the child's.
    fflush(nullptr);
    int result = stdmain_platform::start_program(mode == 0, program, argv);
    free(argv);
    free(buffer);
    return result;
}

int KVZ_exec() {
    int32_t mode;
    kvz::TextArg prog, args;
    kvz::pop_args(kvzre, mode, prog, args);
    if (!*prog.c_str()) {
        return fail();
    }
    return push(VID_Execute(mode, prog.c_str(), args.word() ? args.c_str() : nullptr));
}

int KVZ_getenv() {
    const kvz::TextArg name = kvz::pop_text(kvzre);
    const char *value = getenv(name.c_str());
    if (!value) return push(0);
    char *b = kvzre->GetStringBuffer();
    size_t n = strlen(value);
    if (n > (size_t)kStringBufferChars) n = kStringBufferChars;
    memcpy(b, value, n);
    b[n] = 0;
    kvzre->CommitStringBuffer();
    kvzre->PushString(b);
    return 0;
}

int KVZ_get_os() {
    return push(os_id);
}

int KVZ_exit() {
    kvz::TextWord message;
    int32_t code;
    kvz::pop_args(kvzre, message, code);
    char *out = kvzre->deviceSystem->exitMessage;
    const size_t cap = sizeof kvzre->deviceSystem->exitMessage;
    size_t n = strlen(message.c_str());
    if (n > cap - 1) n = cap - 1;
    memcpy(out, message.c_str(), n);
    out[n] = 0;
    kvzre->deviceSystem->RequestExit(code);
    return push(1);
}

void KVZ_mod_stdmain_init() {
    os_id = stdmain_platform::kOsCode;
    memset(errors_ignored, 0, sizeof errors_ignored);
    nums_err_ignored = 0;
    kvzre->errorsIgnored = errors_ignored;
    kvzre->numErrorsIgnored = &nums_err_ignored;
}

}  // namespace

extern "C" KVZ_EXPORT int KVZ_mod_stdmain_MainLibraryExports(__KVZRegistrar__ *r) {
    const __KVZIntConstant__ constants[] = {
        {"_max_process", 0}, {"_extended_conditions", 1}, {"_simple_conditions", 2}, {"_case_sensitive", 3},
        {"_ignore_errors", 4}, {"_free_sintax", 5}, {"_no_check", 6}, {"_no_strfix", 7},
        {"_no_optimization", 8}, {"_no_range_check", 9}, {"_no_id_check", 10}, {"_no_null_check", 11},
        {"_use_cstyle_matrix", 12}, {"_use_cstyle_conditions", 13}, {"_use_cstyle_operators", 14},
        {"_use_cstyle_sizeof", 15}, {"_use_cstyle", 16}, {"_use_always_int2string_conversions", 17},
        {"c_0", 1}, {"c_1", 2}, {"c_2", 4}, {"c_3", 8}, {"c_4", 16},
        {"c_5", 32}, {"c_6", 64}, {"c_7", 128}, {"c_8", 256}, {"c_9", 512},
        {"null", 0}, {"true", 1}, {"false", 0},
        {"min_sbyte", -128}, {"max_sbyte", 127}, {"min_byte", 0}, {"max_byte", 255},
        {"min_short", -32768}, {"max_short", 32767}, {"min_word", 0}, {"max_word", 65535},
        {"min_int", INT32_MIN}, {"max_int", INT32_MAX}, {"min_dword", 0}, {"max_dword", -1},
        {"all_process", -1},
        {"s_kill", 0}, {"s_wakeup", 1}, {"s_sleep", 2}, {"s_freeze", 3},
        {"s_kill_tree", 100}, {"s_wakeup_tree", 101}, {"s_sleep_tree", 102}, {"s_freeze_tree", 103},
        {"s_behaviour_unknown", -1}, {"s_behaviour_ignore", 0}, {"s_behaviour_receive", 1},
        {"_p_wait", 0}, {"_p_nowait", 1},
        {"os_windows", 0}, {"os_linux", 1}, {"os_macos", 2}, {"os_ios", 3}, {"os_android", 4},
        {nullptr, 0}};
    static_assert(sizeof constants / sizeof constants[0] == 63, "62 constants and the end record");
    const __KVZFunction__ functions[] = {
        {"exists(I)", "I", 0, KVZ_exists},
        {"get_distid(I,I,I,I)", "I", 0, KVZ_get_distid},
        {"get_id(I)", "I", 0, KVZ_get_id},
        {"get_type(I)", "I", 0, KVZ_get_type},
        {"let_me_alone()", "I", 0, KVZ_let_me_alone},
        {"signal(I,I)", "I", 0, KVZ_signal},
        {"signal_get_behaviour(I,I)", "I", 0, KVZ_signal_get_behaviour},
        {"signal_set_behaviour(I,I,I)", "I", 0, KVZ_signal_set_behaviour},
        {"ignore_error(I)", "I", 0, KVZ_ignore_error},
        {"system(S)", "I", KVZ_FN_SLOW, KVZ_system},
        {"exec(I,S,S)", "I", KVZ_FN_SLOW, KVZ_exec},
        {"getenv(S)", "S", 0, KVZ_getenv},
        {"get_os()", "I", 0, KVZ_get_os},
        {"exit(S,I)", "I", 0, KVZ_exit},
        {nullptr, nullptr, 0, nullptr}};
    const __KVZHook__ hooks[] = {{KVZ_HOOK_INIT, KVZ_mod_stdmain_init}, {0, nullptr}};
    const char *globals = "int max_process_time = 500;int  argc = 0;int *argv = 0;";
    const char *locals = KVZ_RESERVED_LOCALS;
    return kvz::register_module(r, constants, kvz::Globals{globals}, kvz::Locals{locals}, functions, hooks,
                                kvz::Priority{65536});
}
