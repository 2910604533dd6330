// Internal state of the stand-in host, shared by its source files.
#ifndef KVZ_HOST_IMPL_H
#define KVZ_HOST_IMPL_H

#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kvz_host.h"

// Sanitizer builds leave poisoned gaps around every piece of the host's
// data arena (host_data.cpp).
#if defined(__SANITIZE_ADDRESS__)
#define KVZ_HOST_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVZ_HOST_POISON 1
#endif
#endif
#ifndef KVZ_HOST_POISON
#define KVZ_HOST_POISON 0
#endif

namespace kvz {

// Thrown by FatalError and ExitProgram; caught by call(), the hook runners
// and guarded(), never by module code (modules do not catch anything).
struct HostUnwind {
    int kind;   // 1 FatalError, 2 ExitProgram
    int code;
};

// One parsed declaration (a variable, a structure, or a field of one).
struct Decl {
    std::string name;
    std::string type;              // int, dword, float, double, string, pointer, byte, short, struct
    int elem_size = 4;             // bytes of one element
    int count = 1;                 // array elements
    int capacity = 0;              // characters of a string
    std::vector<Decl> fields;      // structure fields
    std::vector<uint8_t> init;     // default bytes of one element
};

struct TypeInfo {
    int size = 0;
    std::vector<Decl> fields;
};

// A call in progress: its words are stack[base, base + words), top is the
// next word to pop (exclusive).
struct Frame {
    size_t base = 0;
    size_t words = 0;
    size_t top = 0;
    int argc = 0;
    const FunctionRecord *fn = nullptr;
    Result result;
};

struct Host::Impl {
    Host *host = nullptr;

    __KVZRuntime__ runtime;
    __KVZProcesses__ processes;
    __KVZDeviceSystem__ system;
    __KVZWindowManager__ wm;
    __KVZRegistrar__ registrar;

    // Module being registered (registrar slots report into it).
    ModuleInfo *loading = nullptr;

    // Functions of all modules, in registration order.
    std::deque<FunctionRecord> functions;
    std::map<std::string, const FunctionRecord *> by_signature;
    std::map<std::string, std::vector<const FunctionRecord *>> by_name;

    // One arena below 2 GiB holds the globals, the result buffers, the
    // literals and the process records, so that every id and text address
    // the host hands out is a positive 32-bit value.
    // In sanitizer builds each global, result buffer, literal and process
    // record is followed by kGap poisoned bytes (and starts 8-aligned), so
    // that writing past it is reported; offsets inside a record or a
    // structure stay as they are.
    static constexpr size_t kGap = KVZ_HOST_POISON ? 16 : 0;
    static constexpr size_t kGlobalArea = 4u << 20;
    static constexpr int kBuffers = 8;
    static constexpr int kBufferSize = 4096;
    static constexpr size_t kBufferStride = kBufferSize + kGap;
    static constexpr size_t kLiteralArea = 16u << 20;
    static constexpr size_t kRecordArea = 76u << 20;
    static constexpr size_t kArena = kGlobalArea + kBuffers * kBufferStride + kLiteralArea + kRecordArea;
    uint8_t *arena = nullptr;
    size_t literals_used = 0, records_used = 0;
    std::map<size_t, std::deque<uint8_t *>> free_records;   // by size, reused oldest first
    bool literal_warned = false;
    uint8_t *globals = nullptr;
    size_t globals_used = 0;
    std::map<std::string, Variable> vars[2];
    std::map<int, int> string_vars[2];   // offset -> capacity
    std::vector<uint8_t> local_template;
    std::vector<std::string> reserved_names;   // the 27 ints reserved for stdmain
    bool reserved_by_host = true;
    std::map<std::string, TypeInfo> types;

    // Texts.
    std::deque<std::unique_ptr<char[]>> literals;
    std::map<uintptr_t, size_t> literal_ranges;   // start -> bytes
    char *buffers = nullptr;   // kBuffers of kBufferSize, kBufferStride apart
    char *buffer_at(int k) const { return buffers + (size_t)k * kBufferStride; }
    int next_buffer = 0;
    char *last_buffer = nullptr;

    // Calls.
    std::vector<int32_t> stack;
    std::vector<Frame> frames;
    int guard_depth = 0;

    // Processes: live records (address -> byte size).  The nodes of the
    // linked records form a list in creation order (head .. tail through
    // nextProcess), and a chain per type and per coordinate type, kept up
    // to date as records come and go.  Each node remembers the keys of the
    // chains it sits in (kChainType and kChainCtype of hostData); a record
    // whose process_type or ctype no longer matches them makes the chains
    // be rebuilt at the next point where they are brought up to date.
    struct Chain {
        __KVZProcessNode__ *first = nullptr, *last = nullptr;
    };
    static constexpr int kChainCtype = 0;   // hostData slot
    static constexpr int kChainType = 1;    // hostData slot
    // Word +0 of a node: the type (what the main module reads there), or
    // with foreign_node_words another word.
    bool foreign_node_words = false;
    int32_t node_word0(int type) const { return foreign_node_words ? ~type : type; }
    std::map<uintptr_t, size_t> records;
    __KVZProcessNode__ *head = nullptr, *tail = nullptr;
    size_t linked_count = 0;
    std::map<int, Chain> type_chains, ctype_chains;
    // Set when a record was created or freed from C++ (Host::spawn/kill):
    // the next read of the lists (FirstOfType, FirstOfCtype, FirstProcess,
    // Host::node) brings them up to date first, so that creating or
    // killing n processes costs n steps, not n * n.  A frame, a call and
    // DeleteProcess bring them up to date anyway.
    bool lists_owed = false;
    bool tearing_down = false;   // the destructor frees every record
    __KVZProcess__ *caller = nullptr;
    bool no_caller = false;   // GetCallerProcess answers NULL
    __KVZProcess__ *main_process = nullptr;

    // Files and FileFind answers.
    char find_results[4][1024];
    int next_find = 0;

    // --- declarations (host_decl.cpp) ---
    std::vector<Decl> parse_decls(const std::string &text, bool types_text, ModuleInfo *m);
    void declare(int scope, const std::string &text, ModuleInfo *m);
    void declare_types(const std::string &text, ModuleInfo *m);
    int layout(int scope, const Decl &d, int offset, const std::string &prefix, bool names,
               std::vector<std::pair<std::string, int>> *flat);
    void write_default(int scope, int offset, const std::vector<uint8_t> &bytes);
    void warn(const std::string &w);

    // --- processes (host_process.cpp) ---
    __KVZProcess__ *new_record(int type, bool linked);
    // Bring the chains up to date with the records' process_type and
    // ctype (relink), or with their ctype only (relink_ctype).
    void relink();
    void relink_ctype();
    void relink_if_owed() {
        if (lists_owed) relink();
    }
    void rebuild_types();
    void rebuild_ctypes();
    void free_record(__KVZProcess__ *p);
    size_t record_size() const;
    __KVZProcess__ *record_containing(const void *p, size_t *offset) const;

    // --- data arena and texts (host_data.cpp) ---
    void map_arena();
    void unmap_arena();
    void reserve_stdmain_locals();
    // A zeroed record of `size` bytes, the first `usable` of them open.
    uint8_t *alloc_record(size_t size, size_t usable);
    void release_record(uint8_t *p, size_t size);
    // Marks bytes as out of bounds, or in bounds again (sanitizer builds).
    static void poison(const void *p, size_t n);
    static void unpoison(const void *p, size_t n);
    const char *make_literal(const std::string &s);
    bool is_literal(const void *p) const;
    bool is_buffer(const void *p) const;

    // --- tables (host_system.cpp) ---
    void init_system();

    // --- calls (host_call.cpp) ---
    Frame &frame(const char *who);
};

Host::Impl *impl_of_current();

// The running host (one at a time).
extern Host *g_host;

// Ends the program on a breach of the module contract.
[[noreturn]] void contract_fault(const char *what);

// What the runtime slots (plain C functions) share: the live host and the
// few private parts of it they reach.  Each source file derives its own
// slots from it and fills its part of the tables.
struct HostSlots {
    static Host &H();
    static Host::Impl &I() { return *H().impl_; }
    static std::vector<std::unique_ptr<ModuleInfo>> &modules() { return H().modules_; }
    static void note_function_object(__KVZProcess__ *p, __KVZFunctionObject__ o);   // host_call.cpp

    static void wire_registrar(Host::Impl &im);   // host_load.cpp
    static void wire_calls(Host::Impl &im);       // host_call.cpp
    static void wire_data(Host::Impl &im);        // host_data.cpp
    static void wire_processes(Host::Impl &im);   // host_process.cpp
};

// A trap for slot `off` of table `table` (runtime, processes, system, wm).
void fill_traps(void *table, size_t bytes, const char *table_name);

}  // namespace kvz

#endif
