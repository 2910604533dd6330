// The stand-in host: module loading and registration, the argument stack,
// script variables, processes and the runtime record's slots.

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "host_impl.h"
#include "host_platform.h"

#ifndef KVZ_DEFAULT_MODULE_DIR
// Defined only if the build has not set it already; module_dir() falls back on it when the
// KVZ_MODULE_DIR variable is unset or empty.
#define KVZ_DEFAULT_MODULE_DIR "modules"
#endif

namespace kvz {

namespace {

// The slots handed to modules are plain function pointers with no context argument, so the live
// host has to be reachable from here. The constructor sets it before anything else uses the host,
// and the destructor clears it last.
Host *g_host = nullptr;

// The process record's first 27 ints, as the standard library module
// declares them; reserved before any module is loaded so that every other
// module's locals follow at +108 whichever loads first.
const char kReservedLocals[] =
    "struct reserved int process_id       = 0;int id_scan          = 0;int process_type     = 0;"
    "int type_scan        = 0;int status           = 2;int param_offset     = 0;"
    "int program_index    = 0;int stack_pointer    = 0;int is_executed      = 0;"
    "int is_painted       = 0;int m8_object        = -1;int old_ctype        = 0;"
    "int frame_percent    = 0;int box_x0           = 0;int box_y0           = 0;"
    "int box_x1           = 0;int box_y1           = 0;int f_count          = 0;"
    "int caller_id        = 0;int instance_pointer = 0;end int father   = 0;int son      = 0;"
    "int bigbro   = 0;int smallbro = 0;int priority = 0;int ctype    = 0;int cnumber  = 0;";

std::string module_name_of(const std::string &path) { return platform::module_name_of(path); }

// Accepts short and full names alike: "math" becomes "KVZ_mod_math", while a name that already has
// the eight-character prefix is returned as it is.
std::string full_module_name(const std::string &n) {
    return n.compare(0, 8, "KVZ_mod_") == 0 ? n : "KVZ_mod_" + n;
}

// Splits a signature into its name and its parameter letters, cutting at commas outside nested
// parentheses and dropping spaces. "X(I,V(S,I))" gives the name "X" and the two letters "I" and
// "V(S,I)". "X()" and a signature with no parenthesis both give an empty list.
std::vector<std::string> split_letters(const std::string &sig, std::string *name) {
    std::vector<std::string> out;
    size_t open = sig.find('(');
    *name = sig.substr(0, open);
    if (open == std::string::npos) return out;
    // The last closing parenthesis ends the list, so that one belonging to a nested parameter does
    // not cut it short.
    size_t close = sig.rfind(')');
    std::string inner = sig.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    int depth = 0;
    std::string cur;
    for (char c : inner) {
        if (c == '(') depth++;
        if (c == ')') depth--;
        if (c == ',' && depth == 0) { out.push_back(cur); cur.clear(); continue; }
        if (c != ' ') cur += c;
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// For misuse that leaves nothing sensible to return: abort() neither throws nor runs destructors,
// so even a guarded call does not survive it.
[[noreturn]] void contract_fault(const char *what) {
    fprintf(stderr, "kvzhost: %s\n", what);
    fflush(stderr);
    abort();
}

// Reads a word without the address checks: the word after a variadic
// argument belongs to the caller's frame and may be anything.
__attribute__((no_sanitize("address"))) int32_t raw_word(const void *p) {
    int32_t v;
    __builtin_memcpy(&v, p, 4);
    return v;
}

}  // namespace

Host::Impl *impl_of_current() {
    if (!g_host) contract_fault("no host is running");
    return g_host->impl();
}

// ------------------------------------------------------------------------
// Slots (plain C functions reaching the live host).
// ------------------------------------------------------------------------
struct HostSlots {
    static Host &H() {
        if (!g_host) contract_fault("a runtime slot was called with no host running");
        return *g_host;
    }
    static Host::Impl &I() { return *H().impl_; }

    // Registrar.
    static void RegisterIntConstants(const __KVZIntConstant__ *t) {
        // note() comes before the table is looked at, so the slot call is recorded even when the
        // table is null or empty. A table ends at the first entry whose name is null.
        ModuleInfo *m = note(0);
        for (; t && t->name; t++) m->int_constants.push_back({t->name, t->value});
    }
    static void RegisterFloatConstants(const __KVZFloatConstant__ *t) {
        ModuleInfo *m = note(4);
        for (; t && t->name; t++) m->float_constants.push_back({t->name, t->value});
    }
    static void RegisterDoubleConstants(const __KVZDoubleConstant__ *t) {
        ModuleInfo *m = note(8);
        for (; t && t->name; t++) m->double_constants.push_back({t->name, t->value});
    }
    static void DeclareTypes(const char *text) {
        ModuleInfo *m = note(12);
        if (!text) return;
        m->types += text;
        // The module keeps its raw text as well as having it parsed; text from repeated calls is
        // appended, not replaced.
        I().declare_types(text, m);
    }
    static void DeclareGlobals(const char *text) {
        ModuleInfo *m = note(16);
        if (!text) return;
        m->globals += text;
        // The first argument is the scope, as in find_variable(): 0 for globals, 1 for process
        // locals.
        I().declare(0, text, m);
    }
    static void DeclareLocals(const char *text) {
        ModuleInfo *m = note(20);
        if (!text) return;
        m->locals += text;
        I().declare(1, text, m);
    }
    // Files a module's functions for find_function(). The module's own list keeps duplicates too,
    // but in the host-wide tables the first registration of a signature wins and later ones only
    // cause a warning.
    static void RegisterFunctions(const __KVZFunction__ *t) {
        ModuleInfo *m = note(24);
        Host::Impl &im = I();
        for (; t && t->signature; t++) {
            FunctionRecord r;
            r.signature = t->signature;
            r.letters = split_letters(r.signature, &r.name);
            r.result = t->result ? t->result : "";
            r.flags = t->flags;
            r.function = t->function;
            r.module = m->name;
            m->functions.push_back(r);
            if (im.by_signature.count(r.signature)) {
                im.warn(m->name + ": function " + r.signature + " registered twice; the first kept");
                continue;
            }
            im.functions.push_back(r);
            // Both indexes keep this pointer, so the functions container must not move its
            // elements when it grows.
            const FunctionRecord *p = &im.functions.back();
            im.by_signature[r.signature] = p;
            // Overloads share a name, hence a list per name; it keeps registration order, which
            // find_function() relies on to choose.
            im.by_name[r.name].push_back(p);
        }
    }
    static void RegisterHooks(const __KVZHook__ *t) {
        ModuleInfo *m = note(28);
        // The table ends where id and function are both zero, so an entry with id 0 and a real
        // function is still taken. CallHooks() later skips entries with no function.
        for (; t && (t->id || t->function); t++) m->hooks.push_back({t->id, t->function});
    }
    static void SetModulePriority(int p) {
        ModuleInfo *m = note(32);
        m->has_priority = true;
        m->priority = p;
    }
    static __KVZRuntime__ *GetRuntime() {
        note(36);
        return &I().runtime;
    }
    // Finds the module that the current registration belongs to and records which slot was called,
    // by the offset passed in. load() sets `loading` around the export call; outside it,
    // registrations gather in one module named "manual", created on first use.
    static ModuleInfo *note(int off) {
        ModuleInfo *m = I().loading;
        if (!m) {
            // A module registered by hand through host.registrar().
            Host &h = H();
            for (auto &mi : h.modules_)
                if (mi->name == "manual") m = mi.get();
            if (!m) {
                h.modules_.push_back(std::make_unique<ModuleInfo>());
                m = h.modules_.back().get();
                m->name = "manual";
            }
        }
        m->slots_called.push_back(off);
        return m;
    }

    // Runtime.
    static const char *GetProgramName() { return H().program_name.c_str(); }
    static int GetSizeUnit() { return H().size_unit; }
    // Gives popped arguments back. Popping merely lowers top and leaves the words in place, so
    // raising top exposes them again. With three words of which two were popped, top is base + 1;
    // UnpopArgs(1) makes it base + 2 and the second word is next again. A negative n counts as 0,
    // and top cannot pass the end of the call's words.
    static void UnpopArgs(int n) {
        Frame &f = I().frame("UnpopArgs");
        H().unpop_calls++;
        size_t end = f.base + f.words;
        f.top = std::min(end, f.top + (size_t)std::max(n, 0));
    }
    static void DiscardArgs(int n) {
        Frame &f = I().frame("DiscardArgs");
        H().discard_calls++;
        f.top = f.base;   // whatever is left of this call's arguments is dropped
    }
    static int GetArgCount() { return I().frame("GetArgCount").argc; }
    // call() pushes arguments left to right and this reads from the top, so a function receives
    // its last argument first. top may not go below base, since the words under it belong to an
    // outer call; trying to do so ends the program.
    static int32_t pop_word(const char *who) {
        Host::Impl &im = I();
        Frame &f = im.frame(who);
        if (f.top <= f.base) {
            fprintf(stderr, "kvzhost: %s: no argument left to pop in %s\n", who,
                    f.fn ? f.fn->signature.c_str() : "?");
            contract_fault("argument stack underflow");
        }
        return im.stack[--f.top];
    }
    static int PopInt() { return pop_word("PopInt"); }
    static uint32_t PopDword() { return (uint32_t)pop_word("PopDword"); }
    static float PopFloat() {
        int32_t w = pop_word("PopFloat");
        float f;
        // The word carries the bits of the float, so it is copied, not converted: 0x3F800000 comes
        // out as 1.0.
        memcpy(&f, &w, 4);
        return f;
    }
    static double PopDouble() {
        // call() pushes the low word and then the high word, so the high one comes off first. For
        // 1.0 the first pop gives 0x3FF00000 and the second gives 0.
        uint32_t hi = (uint32_t)pop_word("PopDouble");
        uint32_t lo = (uint32_t)pop_word("PopDouble");
        uint64_t b = ((uint64_t)hi << 32) | lo;
        double d;
        memcpy(&d, &b, 8);
        return d;
    }
    static const char *PopString() { return (const char *)(intptr_t)pop_word("PopString"); }
    static void *PopPtr() { return (void *)(intptr_t)pop_word("Pop...Ptr"); }
    static int PeekArg() {
        Frame &f = I().frame("PeekArg");
        // Unlike popping, looking at an exhausted frame is allowed and gives 0.
        return f.top > f.base ? I().stack[f.top - 1] : 0;
    }
    // Shared start of the Push functions: it marks the innermost call's result as set and counts
    // the pushes. A second push overwrites the kind and value of the first, and `pushes` lets a
    // caller notice that.
    static Result &result(const char *who) {
        Result &r = I().frame(who).result;
        r.pushed = true;
        r.pushes++;
        return r;
    }
    static void PushInt(int v) {
        Result &r = result("PushInt");
        r.kind = 'I';
        r.i = v;
    }
    static void PushFloat(float v) {
        Result &r = result("PushFloat");
        r.kind = 'F';
        r.f = v;
        // The bit pattern goes into i as well, so PeekResult() and raw readers see the float's
        // word and not a rounded number.
        memcpy(&r.i, &v, 4);
    }
    static void PushDouble(double v) {
        Result &r = result("PushDouble");
        r.kind = 'D';
        r.d = v;
        // A double does not fit one word, so i gets its whole part: 2.75 leaves 2 for
        // PeekResult().
        r.i = (int32_t)v;
    }
    static void PushString(const char *t) {
        Result &r = result("PushString");
        r.kind = 'S';
        r.i = (int32_t)(intptr_t)t;
    }
    static void PushStruct(const void *data, int size) {
        Result &r = result("PushStruct");
        r.kind = 'T';
        r.i = (int32_t)(intptr_t)data;
        // The bytes are copied now, so the result stays usable after the module reuses its own
        // storage. A negative size counts as 0.
        r.bytes.assign((const uint8_t *)data, (const uint8_t *)data + std::max(size, 0));
    }
    static int PeekResult() { return I().frame("PeekResult").result.i; }
    // Addresses below 256 count as no text throughout the host; the same limit is applied in Arg,
    // RuntimeError() and call().
    static int IsNullString(const char *t) { return (uintptr_t)t < 256; }
    // Looks up the declared capacity of a string variable, or gives -1 when t is not one. The
    // tables are keyed by the offset where a variable starts, so a pointer into the middle of a
    // string also gives -1.
    static int string_var_capacity(const char *t) {
        Host::Impl &im = I();
        if ((uintptr_t)t < 256) return -1;
        if ((const uint8_t *)t >= im.globals && (const uint8_t *)t < im.globals + im.kGlobalArea) {
            auto it = im.string_vars[0].find((int)((const uint8_t *)t - im.globals));
            return it == im.string_vars[0].end() ? -1 : it->second;
        }
        size_t off;
        // Local offsets are the same in all process records, so one table serves them once the
        // record's start has been subtracted.
        if (im.record_containing(t, &off)) {
            auto it = im.string_vars[1].find((int)off);
            return it == im.string_vars[1].end() ? -1 : it->second;
        }
        return -1;
    }
    // Tries the kinds of text in turn: a declared variable has its stored capacity, a shared
    // buffer its size less the terminator, a literal just its present length. Text from elsewhere
    // gives 0.
    static int GetStringCapacity(const char *t) {
        int c = string_var_capacity(t);
        if (c >= 0) return c;
        Host::Impl &im = I();
        if (im.is_buffer(t)) return im.kBufferSize - 1;
        if (im.is_literal(t)) return (int)strlen(t);
        return 0;
    }
    static int IsStringVar(const char *t) { return string_var_capacity(t) >= 0; }
    // Hands out the shared buffers in rotation, emptied. A text stays intact until kBuffers
    // further calls have come round to the same buffer, so a caller that needs it longer has to
    // copy it.
    static char *GetStringBuffer() {
        Host::Impl &im = I();
        char *b = im.buffers[im.next_buffer];
        im.next_buffer = (im.next_buffer + 1) % im.kBuffers;
        b[0] = 0;
        im.last_buffer = b;
        return b;
    }
    static int IsTempString(const char *t) {
        Host::Impl &im = I();
        return (uintptr_t)t >= 256 && (im.is_buffer(t) || im.is_literal(t));
    }
    static void CommitStringBuffer() { H().commit_calls++; }
    // The object is recorded and not run; the process and object can then be looked at through the
    // host until clear_reports().
    static void CallFunctionObject(__KVZProcess__ *p, __KVZFunctionObject__ o, int, int, int) {
        H().fobj_calls_++;
        H().fobjs_.push_back({p, o});
    }
    static void CallHooks(int id) {
        for (auto &m : H().modules_)
            for (auto &h : m->hooks)
                if (h.first == id && h.second) h.second();
    }
    // Stores a report and returns, so the module carries on after the error, in contrast to
    // FatalError().
    static void RuntimeError(int code, const char *name, int is_text, int argument, ...) {
        ErrorReport e;
        e.code = code;
        e.name = name ? name : "";
        e.is_text = is_text;
        e.argument = argument;
        va_list ap;
        va_start(ap, argument);
        // The first extra word is read as an int whatever was passed. If the module passed a
        // double, this is its low half and the next word its high half, which
        // ErrorReport::as_double() joins.
        e.value = va_arg(ap, int32_t);
        // i386 cdecl: the variadic words follow one another on the stack.
        e.value2 = raw_word((const char *)ap);
        va_end(ap);
        if (is_text == 1) {
            // Text arrives as an address, or as a character code when below 256: 65 gives "A", and
            // 0 leaves the text empty.
            if ((uint32_t)e.value >= 256) e.text = (const char *)(intptr_t)e.value;
            else if (e.value) e.text = std::string(1, (char)e.value);
        }
        H().errors.push_back(e);
    }
    static void FatalError(int level, const char *text) {
        H().fatals.push_back({level, text ? text : ""});
        // The report is stored first because unwind() does not return.
        unwind(1, level);
    }
    static int FindVariable(int scope, const char *name) {
        return name ? H().find_variable(scope, name) : -1;
    }
    static const char *GetWorkingPath() {
        return H().working_path.empty() ? nullptr : H().working_path.c_str();
    }
    static void ExitProgram(int code) {
        H().exit_programs.push_back(code);
        unwind(2, code);
    }
    // Stops module code that asked to end the program. Inside a guarded call it throws, and
    // whoever raised guard_depth catches it, so the host keeps running. With no guard there is
    // nobody to catch it, so the process ends at once.
    [[noreturn]] static void unwind(int kind, int code) {
        if (I().guard_depth > 0) throw HostUnwind{kind, code};
        fprintf(stderr, "kvzhost: %s outside a guarded call; ending\n",
                kind == 1 ? "FatalError" : "ExitProgram");
        fflush(stderr);
        // _Exit skips destructors and exit handlers. A fatal error gives status 2; an exit request
        // keeps the low eight bits of its code, so 256 gives 0.
        std::_Exit(kind == 1 ? 2 : code & 0xff);
    }
    static __KVZProcessNode__ *DeleteProcess(__KVZProcess__ *p, int) {
        Host &h = H();
        // Null, unknown or already deleted processes and the main process are refused with a null
        // answer, which also ends a caller's walk.
        if (!p || !h.impl_->records.count((uintptr_t)p) || p == h.impl_->main_process) return nullptr;
        // The modules that delete processes walk a coordinate-type chain
        // (FirstOfCtype): answer the next node of that chain.
        __KVZProcessNode__ *next = h.node(p)->nextOfCtype;
        // Killing frees the node, so the next one had to be read beforehand.
        h.kill(p);
        return next;
    }

    // Processes.
    static __KVZProcessNode__ *FirstOfType(int type) {
        auto &m = I().first_of_type;
        auto it = m.find(type);
        return it == m.end() ? nullptr : it->second;
    }
    static __KVZProcessNode__ *FirstOfCtype(int ctype) {
        // Modules write ctype straight into the process record, with no call to tell the host. The
        // chains are therefore rebuilt here, so a walk starts from current values.
        I().relink_ctype();
        auto &m = I().first_of_ctype;
        auto it = m.find(ctype);
        return it == m.end() ? nullptr : it->second;
    }
    static __KVZProcessNode__ *FirstProcess() {
        auto &o = I().order;
        return o.empty() ? nullptr : o.front();
    }
    // The main process is not in `order`, so it is not counted.
    static int GetProcessCount() { return (int)I().order.size(); }
    static __KVZProcess__ *GetCallerProcess() { return H().caller(); }
    static int IsProcess(int id) {
        Host::Impl &im = I();
        // A process id is the address of its record. Going through uint32_t keeps an id that reads
        // as negative from being sign-extended into a different address. A known record with
        // status 0 or less does not count as a process.
        auto it = im.records.find((uintptr_t)(uint32_t)id);
        return it != im.records.end() && ((__KVZProcess__ *)it->first)->status > 0;
    }
};

// ------------------------------------------------------------------------
// Arg, Result, ErrorReport
// ------------------------------------------------------------------------
Arg::Arg(const char *s) : kind(Text) {
    if (!s) {
        kind = Word;
        i = 0;
        return;
    }
    Host *h = Host::current();
    // `h` may be null, since an Arg can be built before a Host exists; such text is then treated
    // as outside host memory.
    if ((uintptr_t)s < 256 || (h && h->in_host_data(s))) {
        literal_ = false;
        i = (int32_t)(intptr_t)s;
        text = (uintptr_t)s < 256 ? std::string() : std::string(s);
        return;
    }
    text = s;
}

// Prefers the copy that call() made. Without one, an 'I' result of 256 or more other than KVZ_FAIL
// is read as the address of a text, so this suits functions whose integer really is such an
// address.
std::string Result::str() const {
    if (!text.empty() || kind == 'S') return text;
    if (kind == 'I' && (uint32_t)i >= 256 && i != KVZ_FAIL) return (const char *)(intptr_t)i;
    return "";
}

double ErrorReport::as_double() const {
    // Both halves pass through uint32_t so that a negative low word does not spread its sign over
    // the high one. With value 0 and value2 0x40000000 the result is 2.0.
    uint64_t b = ((uint64_t)(uint32_t)value2 << 32) | (uint32_t)value;
    double d;
    memcpy(&d, &b, 8);
    return d;
}

// ------------------------------------------------------------------------
// Impl helpers
// ------------------------------------------------------------------------
Frame &Host::Impl::frame(const char *who) {
    if (frames.empty()) {
        fprintf(stderr, "kvzhost: %s called outside a script call\n", who);
        contract_fault("no call in progress");
    }
    return frames.back();
}

// Gives a text a lasting address in the arena, or on the heap once the literal area is full. Equal
// texts are not shared; each call makes a new copy.
const char *Host::Impl::make_literal(const std::string &s) {
    size_t n = s.size() + 1;
    char *r;
    uint8_t *lit = arena + kGlobalArea + kBuffers * kBufferSize;
    if (literals_used + n <= kLiteralArea) {
        r = (char *)lit + literals_used;
        // Rounds up to a multiple of 4 so that the next text starts aligned: "abcd" needs 5 bytes
        // with its terminator and takes 8.
        literals_used += (n + 3) & ~size_t(3);
    } else {
        if (!literal_warned) warn("literal area full: texts now come from the heap");
        literal_warned = true;
        std::unique_ptr<char[]> p(new char[n]);
        r = p.get();
        // The heap copy is owned by `literals`, and moving the unique_ptr does not move the
        // characters, so r stays valid.
        literals.push_back(std::move(p));
    }
    memcpy(r, s.c_str(), n);
    // Heap texts are entered too, so is_literal() recognises both sorts. The length stored is the
    // exact one with its terminator, not the rounded one.
    literal_ranges[(uintptr_t)r] = n;
    return r;
}

// Maps the single block behind globals, string buffers, literals and process records. Scripts hold
// addresses in 32-bit signed ints, so a block wholly below 2 GiB keeps them positive.
void Host::Impl::map_arena() {
    // Ask for the lowest free range above the program; any answer below
    // 2 GiB will do.
    const uintptr_t hints[] = {0x10000000, 0x48000000, 0x50000000, 0x60000000, 0x70000000, 0x0c000000, 0};
    for (uintptr_t h : hints) {
        // The address is only a wish and the system may answer with another, so the result is
        // checked and given back if it does not fit.
        void *a = platform::map_memory((void *)h, kArena);
        if (!a) continue;
        if ((uintptr_t)a >= 256 && (uintptr_t)a + kArena <= 0x80000000u) {
            arena = (uint8_t *)a;
            break;
        }
        platform::unmap_memory(a, kArena);
    }
    if (!arena) {
        void *a = platform::map_memory(nullptr, kArena);
        if (!a) contract_fault("cannot map the host's data arena");
        arena = (uint8_t *)a;
        warn("data arena above 2 GiB: process ids read as negative numbers");
    }
    // The block is laid out as globals, string buffers, literals, then records. make_literal() and
    // alloc_record() work out their starts from the same sizes, so a change of order or an added
    // area must be made there as well.
    globals = arena;
    buffers = (char (*)[kBufferSize])(arena + kGlobalArea);
}

// Takes fresh memory while there is any and turns to released records only when the area is used
// up. As an id is an address, this keeps the id of a dead process from soon naming a new one.
uint8_t *Host::Impl::alloc_record(size_t size) {
    uint8_t *rec = arena + kGlobalArea + kBuffers * kBufferSize + kLiteralArea;
    uint8_t *p = nullptr;
    if (records_used + size <= kRecordArea) {
        p = rec + records_used;
        records_used += size;
    } else {
        // Released records are kept by exact size, and a larger one is not split. The one released
        // longest ago is taken first.
        auto it = free_records.find(size);
        if (it == free_records.end() || it->second.empty()) contract_fault("process record area full");
        p = it->second.front();
        it->second.pop_front();
    }
    memset(p, 0, size);
    return p;
}

void Host::Impl::release_record(uint8_t *p, size_t size) {
    // Clearing at release means that a stale pointer into the arena reads status 0 and not the
    // last values of the dead process.
    memset(p, 0, size);
    free_records[size].push_back(p);
}

bool Host::Impl::is_literal(const void *p) const {
    // upper_bound finds the first range starting after p, so the range before it is the sole
    // candidate. With ranges at 1000 (5 bytes) and 1008, address 1006 leads to the first, which
    // ends at 1005, so the answer is false.
    auto it = literal_ranges.upper_bound((uintptr_t)p);
    if (it == literal_ranges.begin()) return false;
    --it;
    return (uintptr_t)p < it->first + it->second;
}

bool Host::Impl::is_buffer(const void *p) const {
    const char *c = (const char *)p;
    return c >= &buffers[0][0] && c < &buffers[0][0] + kBuffers * kBufferSize;
}

size_t Host::Impl::record_size() const {
    size_t n = std::max(local_template.size(), sizeof(__KVZProcess__));
    // Rounds up to a multiple of 16: 130 bytes become 144.
    return (n + 15) & ~size_t(15);
}

// Same search as in is_literal(), over the live records. `offset` may be null when the caller
// wants just the record.
__KVZProcess__ *Host::Impl::record_containing(const void *p, size_t *offset) const {
    auto it = records.upper_bound((uintptr_t)p);
    if (it == records.begin()) return nullptr;
    --it;
    if ((uintptr_t)p >= it->first + it->second) return nullptr;
    if (offset) *offset = (uintptr_t)p - it->first;
    return (__KVZProcess__ *)it->first;
}

// Builds a record from the template of initial local values, plus its separate node. Linked
// records join `order` and the chains; the main process is made unlinked, so walks do not meet it,
// yet it is in `records` and counts as a known process.
__KVZProcess__ *Host::Impl::new_record(int type, bool linked) {
    // The unlinked record gets at least 4096 bytes, which leaves it room beyond the locals
    // declared so far.
    size_t size = linked ? record_size() : std::max<size_t>(record_size(), 4096);
    uint8_t *mem = alloc_record(size);
    memcpy(mem, local_template.data(), std::min(local_template.size(), size));
    __KVZProcess__ *p = (__KVZProcess__ *)mem;
    __KVZProcessNode__ *n = (__KVZProcessNode__ *)calloc(1, sizeof(__KVZProcessNode__));
    n->typeCode = type;
    n->signalMask = KVZ_SIGMASK_KILL | KVZ_SIGMASK_WAKEUP | KVZ_SIGMASK_SLEEP | KVZ_SIGMASK_FREEZE;
    n->process = p;
    // These fields are written after the template copy, which would otherwise reset them. The
    // record's address serves as its id, and instance_pointer is the way back to the node used by
    // node() and free_record().
    p->process_id = (int32_t)(intptr_t)p;
    p->process_type = type;
    p->instance_pointer = (int32_t)(intptr_t)n;
    records[(uintptr_t)p] = size;
    if (linked) {
        order.push_back(n);
        relink();
    }
    return p;
}

// Expects p to be in `records`; kill() checks that. The node pointer and the size have to be
// fetched first, because the map entry goes and release_record() clears the memory.
void Host::Impl::free_record(__KVZProcess__ *p) {
    __KVZProcessNode__ *n = (__KVZProcessNode__ *)(intptr_t)p->instance_pointer;
    auto rit = records.find((uintptr_t)p);
    size_t bytes = rit->second;
    records.erase(rit);
    auto it = std::find(order.begin(), order.end(), n);
    if (it != order.end()) order.erase(it);
    // caller() then falls back to the main process instead of answering with a released record.
    if (caller == p) caller = nullptr;
    free(n);
    release_record((uint8_t *)p, bytes);
    relink();
}

// Rebuilds the overall and per-type chains from `order`, which is the one authority on which
// processes are linked and in what sequence. For nodes A, B, C of types 5, 7, 5 the chain for 5
// starts at A, A leads to C and C back to A, while B stands alone.
void Host::Impl::relink() {
    first_of_type.clear();
    std::map<int, __KVZProcessNode__ *> last;
    __KVZProcessNode__ *prev = nullptr;
    for (__KVZProcessNode__ *n : order) {
        // Scripts may have changed process_type in the record, so the node's copy is refreshed
        // before it is used for grouping.
        n->typeCode = n->process->process_type;
        n->prevProcess = prev;
        n->nextProcess = nullptr;
        if (prev) prev->nextProcess = n;
        prev = n;
        int t = n->typeCode;
        auto it = last.find(t);
        n->nextOfType = nullptr;
        if (it == last.end()) {
            n->prevOfType = nullptr;
            first_of_type[t] = n;
        } else {
            n->prevOfType = it->second;
            it->second->nextOfType = n;
        }
        last[t] = n;
    }
    relink_ctype();
}

// Same method as relink(), grouped by ctype. It stands apart so that FirstOfCtype() can refresh
// these chains without rebuilding the others.
void Host::Impl::relink_ctype() {
    first_of_ctype.clear();
    std::map<int, __KVZProcessNode__ *> last;
    for (__KVZProcessNode__ *n : order) {
        int c = n->process->ctype;
        auto it = last.find(c);
        n->nextOfCtype = nullptr;
        if (it == last.end()) {
            n->prevOfCtype = nullptr;
            first_of_ctype[c] = n;
        } else {
            n->prevOfCtype = it->second;
            it->second->nextOfCtype = n;
        }
        last[c] = n;
    }
}

// ------------------------------------------------------------------------
// Host
// ------------------------------------------------------------------------
Host::Host() : impl_(new Impl) {
    if (g_host) contract_fault("only one Host may exist at a time");
    g_host = this;
    Impl &im = *impl_;
    im.host = this;
    im.map_arena();
    im.globals_used = 16;   // offset 0 stays unused: no variable sits at the base itself
    im.stack.reserve(1024);

    // The whole table is filled first and the supported slots are then overwritten, so this must
    // come before the assignments. The process table and the runtime follow the same order.
    fill_traps(&im.registrar, sizeof(im.registrar), "registrar");
    im.registrar.RegisterIntConstants = HostSlots::RegisterIntConstants;
    im.registrar.RegisterFloatConstants = HostSlots::RegisterFloatConstants;
    im.registrar.RegisterDoubleConstants = HostSlots::RegisterDoubleConstants;
    im.registrar.DeclareTypes = HostSlots::DeclareTypes;
    im.registrar.DeclareGlobals = HostSlots::DeclareGlobals;
    im.registrar.DeclareLocals = HostSlots::DeclareLocals;
    im.registrar.RegisterFunctions = HostSlots::RegisterFunctions;
    im.registrar.RegisterHooks = HostSlots::RegisterHooks;
    im.registrar.SetModulePriority = HostSlots::SetModulePriority;
    im.registrar.GetRuntime = HostSlots::GetRuntime;

    fill_traps(&im.processes, sizeof(im.processes), "process table");
    im.processes.FirstOfType = HostSlots::FirstOfType;
    im.processes.FirstOfCtype = HostSlots::FirstOfCtype;
    im.processes.FirstProcess = HostSlots::FirstProcess;
    im.processes.GetProcessCount = HostSlots::GetProcessCount;
    im.processes.GetCallerProcess = HostSlots::GetCallerProcess;
    im.processes.IsProcess = HostSlots::IsProcess;

    __KVZRuntime__ &r = im.runtime;
    fill_traps(&r, sizeof(r), "runtime");
    r.globalData = im.globals;
    r.errorsIgnored = nullptr;
    r.numErrorsIgnored = nullptr;
    // The tables refer to one another inside Impl, so Impl has to stay at one address for as long
    // as modules are loaded.
    r.processTable = &im.processes;
    r.GetProgramName = HostSlots::GetProgramName;
    r.GetSizeUnit = HostSlots::GetSizeUnit;
    r.UnpopArgs = HostSlots::UnpopArgs;
    r.DiscardArgs = HostSlots::DiscardArgs;
    r.GetArgCount = HostSlots::GetArgCount;
    r.PopInt = HostSlots::PopInt;
    r.PopDword = HostSlots::PopDword;
    r.PopFloat = HostSlots::PopFloat;
    r.PopDouble = HostSlots::PopDouble;
    r.PopString = HostSlots::PopString;
    r.PopStruct = HostSlots::PopPtr;
    // One function serves the typed pointer slots, as they differ only in what they point to. The
    // casts rely on the platform returning these pointers in the same way.
    r.PopSBytePtr = (int8_t *(*)(void))HostSlots::PopPtr;
    r.PopBytePtr = (uint8_t *(*)(void))HostSlots::PopPtr;
    r.PopShortPtr = (int16_t *(*)(void))HostSlots::PopPtr;
    r.PopWordPtr = (uint16_t *(*)(void))HostSlots::PopPtr;
    r.PopIntPtr = (int32_t *(*)(void))HostSlots::PopPtr;
    r.PopDwordPtr = (uint32_t *(*)(void))HostSlots::PopPtr;
    r.PopFloatPtr = (float *(*)(void))HostSlots::PopPtr;
    r.PopDoublePtr = (double *(*)(void))HostSlots::PopPtr;
    r.PopStructPtr = HostSlots::PopPtr;
    r.PeekArg = HostSlots::PeekArg;
    r.PushInt = HostSlots::PushInt;
    r.PushFloat = HostSlots::PushFloat;
    r.PushDouble = HostSlots::PushDouble;
    r.PushString = HostSlots::PushString;
    r.PushStruct = HostSlots::PushStruct;
    r.PeekResult = HostSlots::PeekResult;
    r.IsNullString = HostSlots::IsNullString;
    r.GetStringCapacity = HostSlots::GetStringCapacity;
    r.IsStringVar = HostSlots::IsStringVar;
    r.GetStringBuffer = HostSlots::GetStringBuffer;
    r.IsTempString = HostSlots::IsTempString;
    r.CommitStringBuffer = HostSlots::CommitStringBuffer;
    r.CallFunctionObject = HostSlots::CallFunctionObject;
    r.CallHooks = HostSlots::CallHooks;
    r.RuntimeError = HostSlots::RuntimeError;
    r.FatalError = HostSlots::FatalError;
    r.FindVariable = HostSlots::FindVariable;
    r.GetWorkingPath = HostSlots::GetWorkingPath;
    r.ExitProgram = HostSlots::ExitProgram;
    r.DeleteProcess = HostSlots::DeleteProcess;
    r.deviceSystem = &im.system;
    r.device2D = nullptr;
    r.deviceInput = nullptr;
    r.deviceSound = nullptr;

    im.init_system();

    // Reserve the standard library's 27 ints.
    im.declare(1, kReservedLocals, nullptr);
    for (auto &v : im.vars[1])
        if (v.second.type != "struct") im.reserved_names.push_back(v.first);
    // The map yields names in its own order; sorting by offset restores the layout of the record.
    std::sort(im.reserved_names.begin(), im.reserved_names.end(), [&](const std::string &a, const std::string &b) {
        return im.vars[1][a].offset < im.vars[1][b].offset;
    });
    // The struct itself was left out of the sort and goes in front, as it encloses the first
    // fields.
    im.reserved_names.insert(im.reserved_names.begin(), "reserved");
    // The fields of `reserved` are fields of every process record: they
    // answer under their plain names too ("status" as "reserved.status").
    for (auto &n : im.reserved_names)
        if (n.compare(0, 9, "reserved.") == 0) {
            // The copy keeps the offset, so both names reach the same memory. substr(9) cuts off
            // "reserved.", nine characters long.
            kvz::Variable v = im.vars[1][n];
            v.name = n.substr(9);
            im.vars[1][v.name] = v;
        }
}

// Order matters: release hooks run while modules, processes and the arena still exist, and the
// arena goes after the last use of a record.
Host::~Host() {
    if (initialized_ && !shut_down_) shutdown();
    Impl &im = *impl_;
    while (!im.order.empty()) im.free_record(im.order.back()->process);
    if (im.main_process) {
        // The main process is not in `order`, so the loop above missed it. Its node came from
        // calloc and is freed by hand; its record goes with the arena.
        free((void *)(intptr_t)im.main_process->instance_pointer);
        im.records.erase((uintptr_t)im.main_process);
    }
    // Dependencies are loaded before the modules that need them, so closing in reverse releases a
    // module ahead of what it depends on.
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it)
        if ((*it)->handle) platform::close_library((*it)->handle);
    modules_.clear();
    platform::unmap_memory(im.arena, Impl::kArena);
    delete impl_;
    g_host = nullptr;
}

Host *Host::current() { return g_host; }

std::string Host::module_dir() {
    const char *e = getenv("KVZ_MODULE_DIR");
    return e && *e ? e : KVZ_DEFAULT_MODULE_DIR;
}

const ModuleInfo *Host::module(const std::string &name) const {
    std::string full = full_module_name(name);
    for (auto &m : modules_)
        if (m->name == full) return m.get();
    return nullptr;
}

// Opens a module, loads its dependencies and lets it register itself. On failure it returns false
// with the reason in last_error_; dependencies that were loaded on the way stay loaded.
bool Host::load(const std::string &name_or_path) {
    std::string path, name;
    if (platform::is_path(name_or_path)) {
        path = name_or_path;
        name = module_name_of(path);
    } else {
        name = full_module_name(name_or_path);
        path = module_dir() + "/" + platform::module_file(name);
    }
    // Modules are told apart by name alone, so a second file with the same module name counts as
    // loaded and is not opened.
    if (module(name)) return true;
    if (initialized_) impl_->warn("module " + name + " loaded after init()");

    std::string why;
    void *h = platform::open_library(path, &why);
    if (!h) {
        last_error_ = "cannot load " + path + ": " + why;
        return false;
    }
    auto deps = (const char *const *)platform::find_symbol(h, name + "_MainLibraryDependencies");
    if (deps) {
        // Keeps the trailing separator: "modules/x" gives "modules/". For a path without one,
        // find_last_of gives npos, adding 1 wraps to 0, and dir is empty.
        std::string dir = path.substr(0, path.find_last_of("/\\") + 1);
        for (const char *const *d = deps; *d; d++) {
            std::string dn = *d;
            if (module(dn)) continue;
            std::string local = dir + platform::module_file(dn);
            // A copy lying next to this module is preferred; otherwise the plain name is looked up
            // in module_dir().
            bool ok = (!dir.empty() && platform::readable(local)) ? load(local) : load(dn);
            if (!ok) {
                platform::close_library(h);
                last_error_ = name + " needs " + dn + ": " + last_error_;
                return false;
            }
        }
    }
    auto exports = (KVZMainLibraryExportsFn)platform::find_symbol(h, name + "_MainLibraryExports");
    if (!exports) {
        platform::close_library(h);
        last_error_ = path + " has no " + name + "_MainLibraryExports";
        return false;
    }
    auto m = std::make_unique<ModuleInfo>();
    m->name = name;
    m->path = path;
    m->handle = h;
    if (deps)
        for (const char *const *d = deps; *d; d++) m->dependencies.push_back(*d);
    ModuleInfo *mi = m.get();
    // Appended after its dependencies, so the order of modules_ can serve init() forwards and
    // shutdown() backwards. The ModuleInfo lives on the heap, so `mi` stays valid when the vector
    // grows.
    modules_.push_back(std::move(m));
    // From here until it is reset, note() credits registrations to this module. The raised
    // guard_depth turns a fatal error or exit request during registration into an exception.
    impl_->loading = mi;
    impl_->guard_depth++;
    try {
        mi->export_result = exports(&impl_->registrar);
    } catch (const HostUnwind &) {
        // A module that ends this way stays in the list and the load still returns true; this flag
        // tells the caller.
        last_hook_ended = true;
    }
    impl_->guard_depth--;
    impl_->loading = nullptr;
    return true;
}

void Host::load_all() {
    std::string dir = module_dir();
    std::vector<std::string> names;
    for (const std::string &n : platform::list_folder(dir))
        if (platform::is_module_file(n)) names.push_back(n);
    // Folder listings come in no fixed order; sorting makes the load order, and with it the layout
    // of declared variables, repeatable.
    std::sort(names.begin(), names.end());
    // The graphics module first: the others build on its tables.
    const std::string graphics = platform::module_file("KVZ_mod_graphics2D");
    // The stable form keeps the other names sorted behind the graphics module.
    std::stable_partition(names.begin(), names.end(), [&](const std::string &n) { return n == graphics; });
    for (auto &n : names)
        if (!load(dir + "/" + n)) impl_->warn(last_error_);
}

namespace {
bool is_graphics(const ModuleInfo &m) { return m.name == "KVZ_mod_graphics2D"; }
}

void Host::init() {
    if (initialized_) return;
    // Set before the hooks run, so a hook that leads back here returns at once.
    initialized_ = true;
    // The hooks are gathered before the first one runs, so a hook that loads a module cannot
    // disturb the walk over modules_. The graphics module's hooks come in pass 0, the others in
    // pass 1.
    std::vector<KVZHookFn> order;
    for (int pass = 0; pass < 2; pass++)
        for (auto &m : modules_)
            if (is_graphics(*m) == (pass == 0))
                for (auto &h : m->hooks)
                    if (h.first == KVZ_HOOK_INIT && h.second) order.push_back(h.second);
    // Each hook has its own guard: one that ends early does not keep the later ones from running,
    // and last_hook_ended reflects the last.
    for (KVZHookFn f : order) guarded(f);
}

void Host::frame() {
    // Types and ctypes written into records since the last rebuild show up in the chains before
    // hooks walk them.
    impl_->relink();
    std::vector<KVZHookFn> order;
    for (int pass = 0; pass < 2; pass++)
        for (auto &m : modules_)
            if (is_graphics(*m) == (pass == 1))
                for (auto &h : m->hooks)
                    if (h.first == KVZ_HOOK_FRAME && h.second) order.push_back(h.second);
    for (KVZHookFn f : order) guarded(f);
}

void Host::shutdown() {
    if (shut_down_) return;
    shut_down_ = true;
    // Later modules are released first, so a module's dependencies are still up during its release
    // hooks. Within a module the table order holds.
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it)
        for (auto &h : (*it)->hooks)
            if (h.first == KVZ_HOOK_RELEASE && h.second) guarded(h.second);
}

// A single guard covers the whole round, so a hook that ends early also skips those after it,
// unlike in init() and frame().
void Host::call_hooks(int id) {
    impl_->guard_depth++;
    try {
        HostSlots::CallHooks(id);
        last_hook_ended = false;
    } catch (const HostUnwind &) {
        last_hook_ended = true;
    }
    impl_->guard_depth--;
}

// Runs f so that a fatal error or exit request comes back as false. Other exceptions pass through.
bool Host::guarded(void (*f)(void)) {
    impl_->guard_depth++;
    bool ok = true;
    size_t depth = impl_->frames.size(), sp = impl_->stack.size();
    try {
        f();
    } catch (const HostUnwind &) {
        ok = false;
    }
    // A throw may have left call frames and argument words behind; both stacks are cut back to
    // their height on entry. After a normal return this changes nothing.
    impl_->frames.resize(depth);
    impl_->stack.resize(sp);
    impl_->guard_depth--;
    last_hook_ended = !ok;
    return ok;
}

uint8_t *Host::global_data() { return impl_->globals; }

// Scope 0 means globals and 1 locals. The answer is a byte offset, from the global area or from a
// process record, and -1 for an unknown name or scope.
int Host::find_variable(int scope, const std::string &name) {
    if (scope != 0 && scope != 1) return -1;
    auto it = impl_->vars[scope].find(name);
    return it == impl_->vars[scope].end() ? -1 : it->second.offset;
}

const Variable *Host::variable(int scope, const std::string &name) const {
    if (scope != 0 && scope != 1) return nullptr;
    auto it = impl_->vars[scope].find(name);
    return it == impl_->vars[scope].end() ? nullptr : &it->second;
}

void *Host::global(const std::string &name) {
    int off = find_variable(0, name);
    return off < 0 ? nullptr : impl_->globals + off;
}

// Unlike global(), an unknown name ends the program, since a reference cannot be null. The
// reference stays good for the host's lifetime because the arena does not move.
int32_t &Host::global_int(const std::string &name) {
    void *p = global(name);
    if (!p) {
        fprintf(stderr, "kvzhost: no global '%s'\n", name.c_str());
        contract_fault("unknown global");
    }
    return *(int32_t *)p;
}

// Reads the same four bytes as a float without converting them, and shares the handling of unknown
// names.
float &Host::global_float(const std::string &name) { return *(float *)&global_int(name); }
char *Host::global_string(const std::string &name) { return (char *)&global_int(name); }

// One offset works for any process, since the records share a layout. A null process gives null,
// which local_int() treats like an unknown name.
void *Host::local(__KVZProcess__ *p, const std::string &name) {
    int off = find_variable(1, name);
    return off < 0 || !p ? nullptr : (uint8_t *)p + off;
}

int32_t &Host::local_int(__KVZProcess__ *p, const std::string &name) {
    void *q = local(p, name);
    if (!q) {
        fprintf(stderr, "kvzhost: no local '%s'\n", name.c_str());
        contract_fault("unknown local");
    }
    return *(int32_t *)q;
}

int Host::locals_size() const { return (int)impl_->local_template.size(); }

__KVZProcess__ *Host::spawn(int type) { return impl_->new_record(type, true); }

void Host::kill(__KVZProcess__ *p) {
    // The main process cannot be killed, and a process already gone is ignored, so killing twice
    // does no harm until its address is used again.
    if (!p || p == impl_->main_process || !impl_->records.count((uintptr_t)p)) return;
    impl_->free_record(p);
}

int Host::reap_killed() {
    int n = 0;
    // processes() returns a copy, so kill() may remove entries from `order` while this loop runs.
    for (__KVZProcess__ *p : processes())
        if (p->status == KVZ_STATUS_KILLED) { kill(p); n++; }
    return n;
}

__KVZProcessNode__ *Host::node(__KVZProcess__ *p) {
    return p ? (__KVZProcessNode__ *)(intptr_t)p->instance_pointer : nullptr;
}

void Host::set_caller(__KVZProcess__ *p) { impl_->caller = p; }

// The main process is made on first need, with type 0 and unlinked, and stands in whenever no
// caller is set or the set one has died.
__KVZProcess__ *Host::caller() {
    if (impl_->caller) return impl_->caller;
    if (!impl_->main_process) impl_->main_process = impl_->new_record(0, false);
    return impl_->main_process;
}

std::vector<__KVZProcess__ *> Host::processes() const {
    std::vector<__KVZProcess__ *> v;
    for (auto *n : impl_->order) v.push_back(n->process);
    return v;
}

// Tells whether p points into memory modules may be given as it is: globals, literals, string
// buffers or a live record. Arg uses this to choose between passing an address and copying a text.
bool Host::in_host_data(const void *p) const {
    const uint8_t *b = (const uint8_t *)p;
    if (b >= impl_->globals && b < impl_->globals + Impl::kGlobalArea) return true;
    return impl_->is_literal(p) || impl_->is_buffer(p) || impl_->record_containing(p, nullptr);
}

const char *Host::literal(const std::string &s) { return impl_->make_literal(s); }

// A parenthesis means a full signature, matched exactly with nargs ignored. A bare name takes the
// first registered overload with that many parameters; overloads that differ just in types need
// the full signature.
const FunctionRecord *Host::find_function(const std::string &sig, size_t nargs) const {
    if (sig.find('(') != std::string::npos) {
        auto it = impl_->by_signature.find(sig);
        return it == impl_->by_signature.end() ? nullptr : it->second;
    }
    auto it = impl_->by_name.find(sig);
    if (it == impl_->by_name.end()) return nullptr;
    for (auto *f : it->second)
        if (f->letters.size() == nargs) return f;
    return nullptr;
}

// Runs a registered function as a script would: arguments on the stack, a frame for the slots to
// work on, and the result read back from that frame. An unknown function or a wrong argument count
// gives a Result whose `found` was not set here.
Result Host::call(const std::string &sig, const std::vector<Arg> &args) {
    Result res;
    const FunctionRecord *fn = find_function(sig, args.size());
    if (!fn || !fn->function) return res;
    if (fn->letters.size() != args.size()) {
        fprintf(stderr, "kvzhost: %s called with %zu arguments\n", fn->signature.c_str(), args.size());
        return res;
    }
    Impl &im = *impl_;
    im.relink();
    Frame f;
    f.base = im.stack.size();
    // Arguments and stack words are counted apart: a call with one double has argc 1 and words 2.
    f.argc = (int)args.size();
    f.fn = fn;
    for (size_t k = 0; k < args.size(); k++) {
        const Arg &a = args[k];
        const std::string &L = fn->letters[k];
        auto push = [&](int32_t w) { im.stack.push_back(w); };
        // A word list goes on the stack untouched, whatever the parameter letter says, so one
        // argument can supply several words.
        if (a.kind == Arg::Words) {
            for (int32_t w : a.list) push(w);
        } else if (L == "F") {
            float v = a.kind == Arg::Float ? a.f : a.kind == Arg::Double ? (float)a.d : (float)a.i;
            int32_t w;
            memcpy(&w, &v, 4);
            // A plain word for an "F" parameter passes as ready-made float bits, with no
            // conversion.
            push(a.kind == Arg::Word ? a.i : w);
        } else if (L == "D") {
            double v = a.kind == Arg::Double ? a.d : a.kind == Arg::Float ? (double)a.f : (double)a.i;
            uint64_t b;
            memcpy(&b, &v, 8);
            // Low word first, to match PopDouble(). The integer 3 given for a "D" parameter
            // becomes 3.0 and is pushed as 0 and then 0x40080000.
            push((int32_t)(uint32_t)b);
            push((int32_t)(uint32_t)(b >> 32));
        } else if (a.kind == Arg::Text) {
            // Text from outside the host gets its address now; text already in host memory keeps
            // the one it had.
            push(a.literal_ ? (int32_t)(intptr_t)im.make_literal(a.text) : a.i);
        } else if (a.kind == Arg::Float) {
            push((int32_t)a.f);
        } else if (a.kind == Arg::Double) {
            push((int32_t)a.d);
        } else {
            push(a.i);
        }
    }
    f.words = im.stack.size() - f.base;
    f.top = im.stack.size();
    f.result.found = true;
    im.frames.push_back(f);
    im.guard_depth++;
    try {
        int r = fn->function();
        // The frame is looked up again through back() because nested calls may have moved the
        // vector, and the local f is just the copy that was pushed.
        im.frames.back().result.returned = r;
    } catch (const HostUnwind &) {
        im.frames.back().result.ended = true;
    }
    im.guard_depth--;
    // The result must be copied out before its frame is popped. Cutting the stack to base
    // afterwards also drops arguments the function did not pop.
    res = im.frames.back().result;
    im.frames.pop_back();
    im.stack.resize(f.base);
    // Some functions declared with result "S" hand over the address through PushInt, so the
    // declared result counts as well as the kind pushed.
    bool text_result = res.kind == 'S' || (res.kind == 'I' && fn->result == "S");
    // Copying the characters at once keeps the text from changing when its string buffer is handed
    // out again.
    if (text_result && (uint32_t)res.i >= 256 && res.i != KVZ_FAIL) res.text = (const char *)(intptr_t)res.i;
    return res;
}

// Empties what modules reported. The counters for unpop, discard and commit calls are left
// running.
void Host::clear_reports() {
    errors.clear();
    fatals.clear();
    exit_programs.clear();
    exit_requests.clear();
    wm_calls.clear();
    messages.clear();
    set_fps_calls.clear();
    fobjs_.clear();
    fobj_calls_ = 0;
}

// These pointers lead into Impl and are valid as long as the Host exists. Registrations made
// through registrar() outside load() go to the "manual" module.
__KVZRuntime__ *Host::runtime() { return &impl_->runtime; }
__KVZDeviceSystem__ *Host::system() { return &impl_->system; }
__KVZProcesses__ *Host::process_table() { return &impl_->processes; }
__KVZWindowManager__ *Host::window_manager() { return &impl_->wm; }
__KVZRegistrar__ *Host::registrar() { return &impl_->registrar; }

}  // namespace kvz
