// The stand-in host: script calls and the argument stack, results, and the
// runtime's reports (errors, fatal errors, program exits).

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include <cstdlib>

#include "host_impl.h"

namespace kvz {

namespace {

// Reads a word without the address checks: the word after a variadic
// argument belongs to the caller's frame and may be anything.
__attribute__((no_sanitize("address"))) int32_t raw_word(const void *p) {
    // The builtin is used because a call to memcpy can be intercepted by AddressSanitizer, which
    // would check the address even though this function is exempt. Copying bytes also makes no
    // demand on the alignment of p.
    int32_t v;
    __builtin_memcpy(&v, p, 4);
    return v;
}

// Arguments, results and reports of the call in progress.
struct CallSlots : HostSlots {
    static const char *GetProgramName() { return H().program_name.c_str(); }
    static int GetSizeUnit() { return H().size_unit; }
    // Popping only lowers top and leaves the words in the stack, so raising top makes them
    // available again. The rise stops at the end of this call's own words: with 3 words of which 2
    // were popped, n = 5 gives base + 3. A negative n counts as 0.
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
    // top is one past the next word, so arguments come off last first. Stopping at base keeps a
    // function that pops too much from reading the words of the call it is nested in.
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
        memcpy(&f, &w, 4);
        return f;
    }
    static double PopDouble() {
        // Host::call pushes the low word before the high one, so the high word comes off first.
        // For 1.0, which is 0x3FF0000000000000, the first pop gives 0x3FF00000 and the second
        // gives 0.
        uint32_t hi = (uint32_t)pop_word("PopDouble");
        uint32_t lo = (uint32_t)pop_word("PopDouble");
        uint64_t b = ((uint64_t)hi << 32) | lo;
        double d;
        memcpy(&d, &b, 8);
        return d;
    }
    static const char *PopString() { return (const char *)(intptr_t)pop_word("PopString"); }
    static void *PopPtr() { return (void *)(intptr_t)pop_word("Pop...Ptr"); }
    // Unlike the pops, this answers 0 when nothing is left, so a 0 may be a real argument or an
    // exhausted list.
    static int PeekArg() {
        Frame &f = I().frame("PeekArg");
        return f.top > f.base ? I().stack[f.top - 1] : 0;
    }
    // Every push writes into the frame of the innermost call. A second push replaces the kind and
    // value of the first, while pushes keeps counting, so a repeated push can be told from a
    // single one.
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
        // i takes the bits of the float, not its value: after a push of 1.0f, PeekResult gives
        // 0x3F800000.
        memcpy(&r.i, &v, 4);
    }
    static void PushDouble(double v) {
        Result &r = result("PushDouble");
        r.kind = 'D';
        r.d = v;
        // A double does not fit in one word, so i holds the value cut toward zero (2.9 gives 2)
        // and d keeps it in full.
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
        // The bytes are copied now, so the result does not depend on the caller's struct staying
        // alive. A negative size copies nothing.
        r.bytes.assign((const uint8_t *)data, (const uint8_t *)data + std::max(size, 0));
    }
    static int PeekResult() { return I().frame("PeekResult").result.i; }
    static void CallFunctionObject(__KVZProcess__ *p, __KVZFunctionObject__ o, int, int, int) {
        note_function_object(p, o);
    }
    static void CallHooks(int id) {
        for (auto &m : modules())
            for (auto &h : m->hooks)
                if (h.first == id && h.second) h.second();
    }
    // Records the error and returns, so the reporting function carries on, unlike after
    // FatalError. One 4-byte argument must follow `argument`, since it is read whatever is_text
    // says.
    static void RuntimeError(int code, const char *name, int is_text, int argument, ...) {
        ErrorReport e;
        e.code = code;
        e.name = name ? name : "";
        e.is_text = is_text;
        e.argument = argument;
        va_list ap;
        va_start(ap, argument);
        e.value = va_arg(ap, int32_t);
        // i386 cdecl: the variadic words follow one another on the stack.
        e.value2 = raw_word((const char *)ap);
        va_end(ap);
        if (is_text == 1) {
            // Text arrives as an address or as a single character code: 65 gives "A", and 0 leaves
            // the text empty. It is copied here so that the report outlives the reporter's string.
            if ((uint32_t)e.value >= 256) e.text = (const char *)(intptr_t)e.value;
            else if (e.value) e.text = std::string(1, (char)e.value);
        }
        H().errors.push_back(e);
    }
    static void FatalError(int level, const char *text) {
        // The report is stored first because unwind does not return.
        H().fatals.push_back({level, text ? text : ""});
        unwind(1, level);
    }
    static const char *GetWorkingPath() {
        return H().working_path.empty() ? nullptr : H().working_path.c_str();
    }
    static void ExitProgram(int code) {
        H().exit_programs.push_back(code);
        unwind(2, code);
    }
    // Leaves the running script code by throwing to the nearest guard: Host::call, call_hooks or
    // guarded. With no guard there is nobody to catch, so the process ends at once, with status 2
    // for a fatal error or the low 8 bits of the code for an exit (256 becomes 0, -1 becomes 255).
    [[noreturn]] static void unwind(int kind, int code) {
        if (I().guard_depth > 0) throw HostUnwind{kind, code};
        fprintf(stderr, "kvzhost: %s outside a guarded call; ending\n",
                kind == 1 ? "FatalError" : "ExitProgram");
        fflush(stderr);
        std::_Exit(kind == 1 ? 2 : code & 0xff);
    }
};

}  // namespace

void HostSlots::note_function_object(__KVZProcess__ *p, __KVZFunctionObject__ o) {
    H().fobj_calls_++;
    H().fobjs_.push_back({p, o});
}

void HostSlots::wire_calls(Host::Impl &im) {
    im.runtime.GetProgramName = CallSlots::GetProgramName;
    im.runtime.GetSizeUnit = CallSlots::GetSizeUnit;
    im.runtime.UnpopArgs = CallSlots::UnpopArgs;
    im.runtime.DiscardArgs = CallSlots::DiscardArgs;
    im.runtime.GetArgCount = CallSlots::GetArgCount;
    im.runtime.PopInt = CallSlots::PopInt;
    im.runtime.PopDword = CallSlots::PopDword;
    im.runtime.PopFloat = CallSlots::PopFloat;
    im.runtime.PopDouble = CallSlots::PopDouble;
    im.runtime.PopString = CallSlots::PopString;
    im.runtime.PopStruct = CallSlots::PopPtr;
    im.runtime.PopSBytePtr = (int8_t *(*)(void))CallSlots::PopPtr;
    im.runtime.PopBytePtr = (uint8_t *(*)(void))CallSlots::PopPtr;
    im.runtime.PopShortPtr = (int16_t *(*)(void))CallSlots::PopPtr;
    im.runtime.PopWordPtr = (uint16_t *(*)(void))CallSlots::PopPtr;
    im.runtime.PopIntPtr = (int32_t *(*)(void))CallSlots::PopPtr;
    im.runtime.PopDwordPtr = (uint32_t *(*)(void))CallSlots::PopPtr;
    im.runtime.PopFloatPtr = (float *(*)(void))CallSlots::PopPtr;
    im.runtime.PopDoublePtr = (double *(*)(void))CallSlots::PopPtr;
    im.runtime.PopStructPtr = CallSlots::PopPtr;
    im.runtime.PeekArg = CallSlots::PeekArg;
    im.runtime.PushInt = CallSlots::PushInt;
    im.runtime.PushFloat = CallSlots::PushFloat;
    im.runtime.PushDouble = CallSlots::PushDouble;
    im.runtime.PushString = CallSlots::PushString;
    im.runtime.PushStruct = CallSlots::PushStruct;
    im.runtime.PeekResult = CallSlots::PeekResult;
    im.runtime.CallFunctionObject = CallSlots::CallFunctionObject;
    im.runtime.CallHooks = CallSlots::CallHooks;
    im.runtime.RuntimeError = CallSlots::RuntimeError;
    im.runtime.FatalError = CallSlots::FatalError;
    im.runtime.GetWorkingPath = CallSlots::GetWorkingPath;
    im.runtime.ExitProgram = CallSlots::ExitProgram;
}

// A null becomes the plain word 0. An address below 256 or inside the host's own data is passed on
// unchanged, so a function given a string variable sees that variable and not a copy. Any other
// text is copied and turned into a literal when Host::call pushes it. The test against 256 comes
// first, so such small values are never read as strings.
Arg::Arg(const char *s) : kind(Text) {
    if (!s) {
        kind = Word;
        i = 0;
        return;
    }
    Host *h = Host::current();
    if ((uintptr_t)s < 256 || (h && h->in_host_data(s))) {
        literal_ = false;
        i = (int32_t)(intptr_t)s;
        text = (uintptr_t)s < 256 ? std::string() : std::string(s);
        return;
    }
    text = s;
}

// Prefers the copy made when the call ended. Without one, an integer result of 256 or more is read
// as a text address at this moment, so ask for it only when the number really is an address that
// is still valid.
std::string Result::str() const {
    if (!text.empty() || kind == 'S') return text;
    if (kind == 'I' && (uint32_t)i >= 256 && i != KVZ_FAIL) return (const char *)(intptr_t)i;
    return "";
}

// value is the low word and value2 the high one, the order in which a double passed to
// RuntimeError lies on an i386 stack.
double ErrorReport::as_double() const {
    uint64_t b = ((uint64_t)(uint32_t)value2 << 32) | (uint32_t)value;
    double d;
    memcpy(&d, &b, 8);
    return d;
}

// The reference points into frames, so it must not be kept across a nested Host::call, which adds
// an element and removes it again.
Frame &Host::Impl::frame(const char *who) {
    if (frames.empty()) {
        fprintf(stderr, "kvzhost: %s called outside a script call\n", who);
        contract_fault("no call in progress");
    }
    return frames.back();
}

void Host::call_hooks(int id) {
    impl_->guard_depth++;
    try {
        CallSlots::CallHooks(id);
        last_hook_ended = false;
    } catch (const HostUnwind &) {
        last_hook_ended = true;
    }
    impl_->guard_depth--;
}

// The depths are noted before the call and restored on both paths, so frames or words left behind
// by f cannot be taken for those of an outer call. Returns false if f was ended by FatalError or
// ExitProgram.
bool Host::guarded(void (*f)(void)) {
    impl_->guard_depth++;
    bool ok = true;
    size_t depth = impl_->frames.size(), sp = impl_->stack.size();
    try {
        f();
    } catch (const HostUnwind &) {
        ok = false;
    }
    impl_->frames.resize(depth);
    impl_->stack.resize(sp);
    impl_->guard_depth--;
    last_hook_ended = !ok;
    return ok;
}

// A name with a parenthesis is looked up as a full signature and nargs is ignored. A bare name
// picks the first overload with nargs parameters, so two overloads of equal length can only be
// told apart by signature.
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

// Builds a frame, runs the function under a guard and takes the frame down again. The early
// returns leave found unset, which tells a call that never ran from one that did. An unwind is
// caught here, so a nested call that ends does not end the function that called it.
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
    // argc counts arguments while words counts stack words: an int and a double give argc 2 but
    // words 3.
    f.argc = (int)args.size();
    f.fn = fn;
    for (size_t k = 0; k < args.size(); k++) {
        const Arg &a = args[k];
        const std::string &L = fn->letters[k];
        auto push = [&](int32_t w) { im.stack.push_back(w); };
        // The parameter's letter decides the conversion, except for a Words argument, which is
        // pushed as it stands whatever the parameter is.
        if (a.kind == Arg::Words) {
            for (int32_t w : a.list) push(w);
        } else if (L == "F") {
            float v = a.kind == Arg::Float ? a.f : a.kind == Arg::Double ? (float)a.d : (float)a.i;
            int32_t w;
            memcpy(&w, &v, 4);
            // A Word for a float parameter is taken as ready-made bits, so 0x3F800000 arrives as
            // 1.0f. For a double parameter a Word is converted by value instead, so 3 arrives as
            // 3.0.
            push(a.kind == Arg::Word ? a.i : w);
        } else if (L == "D") {
            double v = a.kind == Arg::Double ? a.d : a.kind == Arg::Float ? (double)a.f : (double)a.i;
            uint64_t b;
            memcpy(&b, &v, 8);
            push((int32_t)(uint32_t)b);
            push((int32_t)(uint32_t)(b >> 32));
        } else if (a.kind == Arg::Text) {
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
        // frames holds a copy of f, and the slots changed that copy, so the outcome is read from
        // frames.back() and not from f.
        im.frames.back().result.returned = r;
    } catch (const HostUnwind &) {
        im.frames.back().result.ended = true;
    }
    im.guard_depth--;
    res = im.frames.back().result;
    // Counts the words the function neither popped nor discarded; 0 means it took all its
    // arguments.
    res.left = (int)(im.frames.back().top - im.frames.back().base);
    im.frames.pop_back();
    im.stack.resize(f.base);
    // An integer result also counts as text if the function is declared to return "S". The text is
    // copied at once because it may lie in a string buffer that later calls reuse.
    bool text_result = res.kind == 'S' || (res.kind == 'I' && fn->result == "S");
    if (text_result && (uint32_t)res.i >= 256 && res.i != KVZ_FAIL) res.text = (const char *)(intptr_t)res.i;
    return res;
}

// Empties the report lists and the function object records. Counters such as unpop_calls and
// discard_calls keep running.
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

}  // namespace kvz
