// Stand-in host: loads module libraries, registers them through a real
// registrar, provides the runtime record and its tables, and lets C++ code
// (tests, the demo, benchmarks) drive the modules through the same contract
// the real interpreter uses.
//
// Only one Host exists at a time: the runtime slots are plain C functions
// and reach the live Host through a process-wide pointer.
#ifndef KVZ_HOST_H
#define KVZ_HOST_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kvz_api.h"

namespace kvz {

// One script argument handed to Host::call.  The signature letter decides
// how it is pushed: I/B/DW/S/ST/pointers take one word, F one float word,
// D two words.
struct Arg {
    enum Kind { Int, Float, Double, Text, Word, Words } kind;
    int32_t i = 0;
    float f = 0;
    double d = 0;
    std::string text;
    std::vector<int32_t> list;   // Words: pushed in this order (the last is popped first)

    Arg(int v) : kind(Int), i(v) {}
    Arg(unsigned v) : kind(Int), i((int32_t)v) {}
    Arg(long v) : kind(Int), i((int32_t)v) {}
    Arg(unsigned long v) : kind(Int), i((int32_t)v) {}
    Arg(long long v) : kind(Int), i((int32_t)v) {}
    Arg(float v) : kind(Float), f(v) {}
    Arg(double v) : kind(Double), d(v) {}
    // A text: copied into a literal of the host unless the pointer already
    // lies in the host's data (a string variable), which is passed as is.
    Arg(const char *s);
    Arg(const std::string &s) : kind(Text), text(s) {}
    // Any pointer (a variable's address, a record) is passed as its word.
    Arg(const void *p) : kind(Word), i((int32_t)(intptr_t)p) {}
    Arg(std::nullptr_t) : kind(Word), i(0) {}
    // A raw word, whatever the letter (a character code for S, a handle).
    static Arg word(int32_t w) { Arg a(0); a.kind = Word; a.i = w; return a; }
    // Several words making up one argument (the five words of an ST array).
    static Arg words(std::vector<int32_t> w) { Arg a(0); a.kind = Words; a.list = std::move(w); return a; }

  private:
    bool literal_ = true;
    friend class Host;
};

// What a call set as its result.
struct Result {
    bool found = false;    // a registered function matched and ran
    bool ended = false;    // FatalError or ExitProgram ended the call
    bool pushed = false;   // the function pushed a result
    char kind = 0;         // 'I' PushInt, 'F' PushFloat, 'D' PushDouble, 'S' PushString, 'T' PushStruct
    int32_t i = 0;         // the result word (PushInt / the text pointer of PushString)
    float f = 0;
    double d = 0;
    std::vector<uint8_t> bytes;  // PushStruct's copy
    int returned = 0;      // what the C function itself returned
    int pushes = 0;        // how many push slots the function called
    int left = 0;          // argument words the function left unpopped
    std::string text;      // the result text, copied when the call ended (S results)

    // The result as a text: PushString's text, or the text whose address
    // was pushed with PushInt; "" for a null text.
    std::string str() const;
    bool is_fail() const { return kind == 'I' && i == KVZ_FAIL; }
};

struct ErrorReport {
    int code = 0;
    std::string name;
    int is_text = 0;
    int argument = 0;
    int32_t value = 0;     // the value word
    int32_t value2 = 0;    // the word after it (the high half when a double was passed)
    std::string text;      // the value as a text when is_text is 1
    double as_double() const;
};

struct FatalReport {
    int level = 0;
    std::string text;
};

// A registered function record as the host keeps it.
struct FunctionRecord {
    std::string signature;   // "map_put(I,I,I,I,I)"
    std::string name;        // "map_put"
    std::vector<std::string> letters;  // {"I","I","I","I","I"}
    std::string result;
    int flags = 0;
    KVZScriptFn function = nullptr;
    std::string module;
};

struct ModuleInfo {
    std::string name;         // "KVZ_mod_stdmain"
    std::string path;
    void *handle = nullptr;
    std::vector<int> slots_called;   // registrar offsets, in call order
    std::vector<std::pair<std::string, int32_t>> int_constants;
    std::vector<std::pair<std::string, float>> float_constants;
    std::vector<std::pair<std::string, double>> double_constants;
    std::string types, globals, locals;
    std::vector<FunctionRecord> functions;
    std::vector<std::pair<int, KVZHookFn>> hooks;
    bool has_priority = false;
    int priority = 0;
    std::vector<std::string> dependencies;
    int export_result = 0;
    bool released = false;    // its release hook ran since the last init
};

// A declared variable, laid out by the host.
struct Variable {
    std::string name;        // "mouse.x", "argv"
    std::string type;        // "int", "float", "double", "dword", "string", "pointer", "struct"
    int offset = 0;          // from globalData (scope 0) or the process record (scope 1)
    int size = 0;            // bytes of one element
    int count = 1;           // array elements
    int capacity = 0;        // characters of a string
};

class Host {
  public:
    Host();
    ~Host();   // shuts down (release hooks) if needed and unloads
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

    static Host *current();

    // Folder of the module libraries: $KVZ_MODULE_DIR, else the build's.
    static std::string module_dir();

    // Loads "stdmain", "KVZ_mod_stdmain" or a path to a library, and runs
    // its registration.  Dependencies named by the module are loaded first.
    // Returns false (with a message in last_error()) when it cannot.
    bool load(const std::string &name_or_path);
    // Loads every libKVZ_mod_*.so of module_dir().
    void load_all();
    const std::string &last_error() const { return last_error_; }

    const std::vector<std::unique_ptr<ModuleInfo>> &modules() const { return modules_; }
    const ModuleInfo *module(const std::string &name) const;  // "stdmain" or full name

    // Lays out the data and runs every init hook (graphics first).
    void init();
    // One frame: every frame hook, clients before graphics (or after it,
    // with graphics_frame_first).
    void frame();
    void frames(int n) { for (int k = 0; k < n; k++) frame(); }
    // Release hooks in reverse order, skipping the modules released one by
    // one already.  Called by the destructor if needed.
    void shutdown();
    // One module's release hook ("text2D" or the full name), as a host that
    // releases the modules in an order of its own; false when no such
    // module is loaded.  The shut-down then skips it.
    bool release(const std::string &name);
    // After a shut-down, every init hook again (graphics first), as a host
    // that starts the program anew in the same process.
    void restart();
    void call_hooks(int id);

    // --- data ---------------------------------------------------------
    uint8_t *global_data();
    // Offset as FindVariable answers it (-1 when unknown).
    int find_variable(int scope, const std::string &name);
    const Variable *variable(int scope, const std::string &name) const;
    void *global(const std::string &name);   // address, or nullptr
    int32_t &global_int(const std::string &name);
    float &global_float(const std::string &name);
    char *global_string(const std::string &name);
    void *local(__KVZProcess__ *p, const std::string &name);
    int32_t &local_int(__KVZProcess__ *p, const std::string &name);
    int locals_size() const;

    // --- processes ----------------------------------------------------
    // A new process record with every local at its declared default,
    // process_type = type, status 2, linked into every list.
    __KVZProcess__ *spawn(int type = 1);
    // Unlinks and frees a process (its id is no longer a process).
    void kill(__KVZProcess__ *p);
    __KVZProcessNode__ *node(__KVZProcess__ *p);
    // The interface fixes four words of a node (+8 record, +52, +60, +68
    // links); the others are this host's own.  With `foreign` set, every
    // node from then on keeps another word at +0 (never the process's
    // type), as a host laid out otherwise would, so that a test shows
    // which module leans on a word the interface does not fix.  The main
    // module (stdmain) reads that word as the type and is not to be run
    // with it.
    void set_foreign_node_words(bool foreign);
    // The process that makes the next calls (GetCallerProcess); a hidden
    // main process when none was set.
    void set_caller(__KVZProcess__ *p);
    // The next calls come with no calling process (GetCallerProcess
    // answers NULL), as from a hook or the host's own start-up, until
    // set_caller is called.
    void set_no_caller();
    __KVZProcess__ *caller();
    std::vector<__KVZProcess__ *> processes() const;
    int function_object_calls() const { return fobj_calls_; }
    const std::vector<std::pair<__KVZProcess__ *, __KVZFunctionObject__>> &function_objects() const { return fobjs_; }

    // --- calls --------------------------------------------------------
    // sig is a full signature ("map_new(I,I)") or a bare name ("map_new"),
    // in which case the overload with as many arguments is taken.
    Result call(const std::string &sig, const std::vector<Arg> &args = {});
    const FunctionRecord *find_function(const std::string &sig, size_t nargs) const;
    // Runs f inside the host's guard: FatalError and ExitProgram return
    // here instead of ending the process.  Returns false when one did.
    bool guarded(void (*f)(void));
    // Literal texts of the host (not string variables).
    const char *literal(const std::string &s);

    // --- what the modules reported ----------------------------------------
    std::vector<ErrorReport> errors;
    std::vector<FatalReport> fatals;
    std::vector<int> exit_programs;     // ExitProgram codes
    std::vector<int> exit_requests;     // RequestExit codes
    std::vector<std::string> wm_calls;  // window-manager slots called, "WindowSetTitle:text"
    std::vector<std::pair<std::string, std::string>> messages;  // ShowMessage (text, caption)
    std::vector<std::pair<int, int>> set_fps_calls;
    void clear_reports();
    const ErrorReport *last_error_report() const { return errors.empty() ? nullptr : &errors.back(); }

    // --- settings tests may change ----------------------------------------
    int size_unit = 1;           // GetSizeUnit
    uint8_t full_screen = 0;     // deviceSystem->fullScreen points here
    uint8_t skip_draw = 0;
    // The real host may run the graphics module's frame hook before the
    // others': what their hooks queue then waits in the blit list, across
    // the script calls in between, and is drawn by the next frame.
    bool graphics_frame_first = false;
    int current_fps = 0;
    std::string program_name = "kvzhost";
    std::string working_path;    // GetWorkingPath ("" answers NULL)
    // Window manager answers.
    int wm_x = 0, wm_y = 0, wm_w = 640, wm_h = 480, wm_visible = 1, wm_minimized = 0, wm_frameless = 0;
    // The container key used by FileOpen when none is given.
    std::string default_key;

    __KVZRuntime__ *runtime();
    __KVZDeviceSystem__ *system();
    __KVZProcesses__ *process_table();
    __KVZWindowManager__ *window_manager();
    // Registrar handed to modules (for tests of a module loaded by hand).
    __KVZRegistrar__ *registrar();

    // --- more state for tests -------------------------------------------
    bool last_hook_ended = false;        // a hook ended by FatalError/ExitProgram
    int discard_calls = 0;               // DiscardArgs calls
    int unpop_calls = 0;                 // UnpopArgs calls
    int commit_calls = 0;                // CommitStringBuffer calls
    std::vector<int> key_shortcuts;      // EnableKeyShortcut(k) -> +k, Disable -> -k
    bool system_mouse_shown = true;
    std::vector<std::string> warnings;   // declaration problems noticed while loading
    // True when p points into data the host owns (globals, process records,
    // literals, result buffers): such a text is passed to calls as is.
    bool in_host_data(const void *p) const;
    // Kills every process whose status is 1 (killed by a signal).
    int reap_killed();
    // Size in bytes of a declared type (DeclareTypes), -1 when unknown.
    int type_size(const std::string &type) const;

    struct Impl;
    Impl *impl() { return impl_; }

  private:
    Impl *impl_;
    std::vector<std::unique_ptr<ModuleInfo>> modules_;
    std::string last_error_;
    int fobj_calls_ = 0;
    bool initialized_ = false;
    bool shut_down_ = false;
    std::vector<std::pair<__KVZProcess__ *, __KVZFunctionObject__>> fobjs_;
    friend struct HostSlots;
};

}  // namespace kvz

#endif
