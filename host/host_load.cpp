// The stand-in host: loading modules and running their registration (the
// registrar's slots), the host's life and its tables.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host_impl.h"
#include "host_platform.h"

#ifndef KVZ_DEFAULT_MODULE_DIR
// Opens module libraries and lets each one register its constants, declarations, functions and
// hooks with the host. Host::load brings in a module's dependencies first, then calls its export
// function with the registrar table, whose slots are the static functions of LoadSlots. Those
// slots carry no host argument: they reach the host through g_host and the module through
// Impl::loading, so both must be set before a module runs. The constructor fills the tables with
// traps before the real slots are wired in, and the destructor frees the records before it closes
// the libraries and unmaps the arena.
#define KVZ_DEFAULT_MODULE_DIR "modules"
#endif

namespace kvz {

// Set early in the constructor and cleared as the destructor's last step, so slots reached during
// either still find the host.
Host *g_host = nullptr;

namespace {

std::string module_name_of(const std::string &path) { return platform::module_name_of(path); }

// Accepts the short and the full form: "stdmain" becomes "KVZ_mod_stdmain", and a name that
// already has the prefix is returned as it is.
std::string full_module_name(const std::string &n) {
    return n.compare(0, 8, "KVZ_mod_") == 0 ? n : "KVZ_mod_" + n;
}

// Splits a signature at its outer commas only: "F(a,b(c,d),e)" gives the name "F" and the parts
// "a", "b(c,d)" and "e". Without a parenthesis the whole text is the name and the list is empty.
// Spaces are dropped from the parts.
std::vector<std::string> split_letters(const std::string &sig, std::string *name) {
    std::vector<std::string> out;
    size_t open = sig.find('(');
    *name = sig.substr(0, open);
    if (open == std::string::npos) return out;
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

}  // namespace

[[noreturn]] void contract_fault(const char *what) {
    fprintf(stderr, "kvzhost: %s\n", what);
    // abort() need not flush open streams, so the message is pushed out first.
    fflush(stderr);
    abort();
}

Host::Impl *impl_of_current() {
    if (!g_host) contract_fault("no host is running");
    return g_host->impl();
}

Host &HostSlots::H() {
    if (!g_host) contract_fault("a runtime slot was called with no host running");
    return *g_host;
}

namespace {

// The registrar: what a module declares is copied at once (it lives on the
// module's stack).
struct LoadSlots : HostSlots {
    static void RegisterIntConstants(const __KVZIntConstant__ *t) {
        ModuleInfo *m = note(0);
        // The table ends at the first entry with a null name; a null table counts as empty. The
        // other constant tables and the function table are read the same way.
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
        // The raw text is appended, since a module may declare in several calls; each call parses
        // only its own text.
        m->types += text;
        I().declare_types(text, m);
    }
    static void DeclareGlobals(const char *text) {
        ModuleInfo *m = note(16);
        if (!text) return;
        m->globals += text;
        I().declare(0, text, m);
    }
    static void DeclareLocals(const char *text) {
        ModuleInfo *m = note(20);
        if (!text) return;
        m->locals += text;
        I().declare(1, text, m);
    }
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
            // The module's own list keeps every entry, even one refused below as a duplicate of a
            // signature that is already registered.
            m->functions.push_back(r);
            if (im.by_signature.count(r.signature)) {
                im.warn(m->name + ": function " + r.signature + " registered twice; the first kept");
                continue;
            }
            im.functions.push_back(r);
            // The maps keep pointers into this deque. Appending to a deque leaves its elements
            // where they are; in a vector the pointers would dangle as soon as it grew.
            const FunctionRecord *p = &im.functions.back();
            im.by_signature[r.signature] = p;
            // Functions that share a name but differ in signature collect here in registration
            // order.
            im.by_name[r.name].push_back(p);
        }
    }
    static void RegisterHooks(const __KVZHook__ *t) {
        ModuleInfo *m = note(28);
        // Only an entry with neither id nor function ends the table, so a hook with id 0 and a
        // function is still taken.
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
    // Every slot calls this first, even when its argument turns out to be null, so slots_called
    // shows the true order of calls. It also picks the module to report into: the one being loaded
    // or, outside a load, a single "manual" entry created on first use and reused after that.
    static ModuleInfo *note(int off) {
        ModuleInfo *m = I().loading;
        if (!m) {
            // A module registered by hand through host.registrar().
            for (auto &mi : modules())
                if (mi->name == "manual") m = mi.get();
            if (!m) {
                modules().push_back(std::make_unique<ModuleInfo>());
                m = modules().back().get();
                m->name = "manual";
            }
        }
        m->slots_called.push_back(off);
        return m;
    }
};

}  // namespace

// Must run after fill_traps on the same table, which would otherwise overwrite these entries.
void HostSlots::wire_registrar(Host::Impl &im) {
    im.registrar.RegisterIntConstants = LoadSlots::RegisterIntConstants;
    im.registrar.RegisterFloatConstants = LoadSlots::RegisterFloatConstants;
    im.registrar.RegisterDoubleConstants = LoadSlots::RegisterDoubleConstants;
    im.registrar.DeclareTypes = LoadSlots::DeclareTypes;
    im.registrar.DeclareGlobals = LoadSlots::DeclareGlobals;
    im.registrar.DeclareLocals = LoadSlots::DeclareLocals;
    im.registrar.RegisterFunctions = LoadSlots::RegisterFunctions;
    im.registrar.RegisterHooks = LoadSlots::RegisterHooks;
    im.registrar.SetModulePriority = LoadSlots::SetModulePriority;
    im.registrar.GetRuntime = LoadSlots::GetRuntime;
}

Host::Host() : impl_(new Impl) {
    if (g_host) contract_fault("only one Host may exist at a time");
    g_host = this;
    Impl &im = *impl_;
    im.host = this;
    im.map_arena();
    im.globals_used = 16;   // offset 0 stays unused: no variable sits at the base itself
    im.stack.reserve(1024);

    // Traps go in first and the wire functions then replace the slots they provide; a slot that
    // nobody wires keeps its trap.
    fill_traps(&im.registrar, sizeof(im.registrar), "registrar");
    fill_traps(&im.processes, sizeof(im.processes), "process table");
    __KVZRuntime__ &r = im.runtime;
    fill_traps(&r, sizeof(r), "runtime");
    HostSlots::wire_registrar(im);
    HostSlots::wire_calls(im);
    HostSlots::wire_data(im);
    HostSlots::wire_processes(im);
    r.globalData = im.globals;
    // fill_traps was given the whole of r, data members included, so those with nothing behind
    // them are set to null by hand.
    r.errorsIgnored = nullptr;
    r.numErrorsIgnored = nullptr;
    r.processTable = &im.processes;
    r.deviceSystem = &im.system;
    r.device2D = nullptr;
    r.deviceInput = nullptr;
    r.deviceSound = nullptr;

    im.init_system();

    // The reserved ints have to sit at the start of the record, so they are placed before any
    // module can declare locals.
    im.reserve_stdmain_locals();
}

Host::~Host() {
    if (initialized_ && !shut_down_) shutdown();
    Impl &im = *impl_;
    im.tearing_down = true;
    while (im.tail) im.free_record(im.tail->process);
    // The main process is released apart from the linked records freed above: its instance block
    // goes back through free() and its entry leaves the records map.
    if (im.main_process) {
        free((void *)(intptr_t)im.main_process->instance_pointer);
        im.records.erase((uintptr_t)im.main_process);
    }
    // Libraries close in reverse load order, so a module goes before the dependencies that were
    // loaded ahead of it. Entries registered by hand have no handle and are skipped.
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it)
        if ((*it)->handle) platform::close_library((*it)->handle);
    modules_.clear();
    // The records and globals live in the arena, so it goes only after everything that still reads
    // them.
    im.unmap_arena();
    delete impl_;
    g_host = nullptr;
}

Host *Host::current() { return g_host; }

std::string Host::module_dir() {
    const char *e = getenv("KVZ_MODULE_DIR");
    // A variable that is set but empty counts as unset.
    return e && *e ? e : KVZ_DEFAULT_MODULE_DIR;
}

// Takes the short or the full name. The pointer stays valid while more modules load, because
// modules_ holds the entries through unique_ptr.
const ModuleInfo *Host::module(const std::string &name) const {
    std::string full = full_module_name(name);
    for (auto &m : modules_)
        if (m->name == full) return m.get();
    return nullptr;
}

// Returns false with last_error_ set when the library, a dependency or the export function cannot
// be had. The module is listed only after these checks, so a failed load leaves no entry for it,
// though dependencies loaded on the way stay.
bool Host::load(const std::string &name_or_path) {
    std::string path, name;
    if (platform::is_path(name_or_path)) {
        path = name_or_path;
        name = module_name_of(path);
    } else {
        name = full_module_name(name_or_path);
        path = module_dir() + "/" + platform::module_file(name);
    }
    // Modules are told apart by name alone: a second path with the same module name counts as
    // already loaded.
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
        // The folder with its trailing separator: "mods/a.so" gives "mods/". With no separator
        // npos + 1 wraps to 0 and dir is empty.
        std::string dir = path.substr(0, path.find_last_of("/\\") + 1);
        for (const char *const *d = deps; *d; d++) {
            std::string dn = *d;
            if (module(dn)) continue;
            std::string local = dir + platform::module_file(dn);
            // A copy beside the requesting module is preferred; otherwise the name is looked up in
            // the module folder.
            bool ok = (!dir.empty() && platform::readable(local)) ? load(local) : load(dn);
            if (!ok) {
                platform::close_library(h);
                // The inner load has left its reason in last_error_, so a chain of failures reads
                // from the outer module to the inner one.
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
    // Listed before its export function runs, so registration already sees the module among
    // modules(). The raw pointer was taken first because m is empty after the move.
    modules_.push_back(std::move(m));
    // From here the registrar slots report into this module. The dependencies' own loads are
    // finished by now, so they cannot reset it halfway.
    impl_->loading = mi;
    impl_->guard_depth++;
    try {
        mi->export_result = exports(&impl_->registrar);
    } catch (const HostUnwind &) {
        // FatalError or ExitProgram during registration ends up here. The module stays listed with
        // what it had registered, load still returns true, and this flag tells the caller.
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
    // Sorting makes the load order independent of how the folder is listed; the partition below is
    // stable, so the rest stay in this order.
    std::sort(names.begin(), names.end());
    // The graphics module first: the others build on its tables.
    const std::string graphics = platform::module_file("KVZ_mod_graphics2D");
    std::stable_partition(names.begin(), names.end(), [&](const std::string &n) { return n == graphics; });
    // A module that fails to load is reported and the others are still tried.
    for (auto &n : names)
        if (!load(dir + "/" + n)) impl_->warn(last_error_);
}

// These tables are members of Impl, so the pointers are good only as long as the Host exists.
__KVZRuntime__ *Host::runtime() { return &impl_->runtime; }
__KVZDeviceSystem__ *Host::system() { return &impl_->system; }
__KVZProcesses__ *Host::process_table() { return &impl_->processes; }
__KVZWindowManager__ *Host::window_manager() { return &impl_->wm; }
__KVZRegistrar__ *Host::registrar() { return &impl_->registrar; }

}  // namespace kvz
