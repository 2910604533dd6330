// The stand-in host: the data arena (globals, result buffers, literal texts,
// process records), string variables and the script variables by name.
// In sanitizer builds every piece of it is surrounded by poisoned memory, so
// that a module writing past a variable, a record or a buffer is reported.

#include <algorithm>
#include <cstring>

#include "host_impl.h"
#include "host_platform.h"

#if KVZ_HOST_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace kvz {

namespace {

// The process record's first 27 ints, reserved before any module is
// loaded so that every other module's locals follow at +108 whichever
// loads first.
const char kReservedLocals[] = KVZ_RESERVED_LOCALS;

// Strings and variables.
struct DataSlots : HostSlots {
    static int IsNullString(const char *t) { return (uintptr_t)t < 256; }
    // Only the exact start of a string variable is recognised; an address in its middle gives -1,
    // as does anything that is no variable. Globals are looked up by offset in the global area,
    // locals by offset in their record, so one entry serves the same local in every process.
    static int string_var_capacity(const char *t) {
        Host::Impl &im = I();
        if ((uintptr_t)t < 256) return -1;
        if ((const uint8_t *)t >= im.globals && (const uint8_t *)t < im.globals + im.kGlobalArea) {
            auto it = im.string_vars[0].find((int)((const uint8_t *)t - im.globals));
            return it == im.string_vars[0].end() ? -1 : it->second;
        }
        size_t off;
        if (im.record_containing(t, &off)) {
            auto it = im.string_vars[1].find((int)off);
            return it == im.string_vars[1].end() ? -1 : it->second;
        }
        return -1;
    }
    // The order matters: a variable answers with its declared capacity, a result buffer with its
    // size less the terminator, and a literal with its present length, which leaves no room to
    // grow. Anything else gives 0.
    static int GetStringCapacity(const char *t) {
        int c = string_var_capacity(t);
        if (c >= 0) return c;
        Host::Impl &im = I();
        if (im.is_buffer(t)) return im.kBufferSize - 1;
        if (im.is_literal(t)) return (int)strlen(t);
        return 0;
    }
    static int IsStringVar(const char *t) { return string_var_capacity(t) >= 0; }
    // The buffers form a ring, so a returned text lasts only until kBuffers further requests have
    // been made; the last of those hands out the same buffer again. Only the first byte is
    // cleared, and older content stays behind it.
    static char *GetStringBuffer() {
        Host::Impl &im = I();
        char *b = im.buffer_at(im.next_buffer);
        im.next_buffer = (im.next_buffer + 1) % im.kBuffers;
        b[0] = 0;
        im.last_buffer = b;
        return b;
    }
    static int IsTempString(const char *t) {
        Host::Impl &im = I();
        return (uintptr_t)t >= 256 && (im.is_buffer(t) || im.is_literal(t));
    }
    // Only counted, since GetStringBuffer has already moved on to the next buffer.
    static void CommitStringBuffer() { H().commit_calls++; }
    static int FindVariable(int scope, const char *name) {
        // The null test must come before the call, because find_variable takes a std::string,
        // which cannot be built from null.
        return name ? H().find_variable(scope, name) : -1;
    }
};

}  // namespace

void HostSlots::wire_data(Host::Impl &im) {
    im.runtime.IsNullString = DataSlots::IsNullString;
    im.runtime.GetStringCapacity = DataSlots::GetStringCapacity;
    im.runtime.IsStringVar = DataSlots::IsStringVar;
    im.runtime.GetStringBuffer = DataSlots::GetStringBuffer;
    im.runtime.IsTempString = DataSlots::IsTempString;
    im.runtime.CommitStringBuffer = DataSlots::CommitStringBuffer;
    im.runtime.FindVariable = DataSlots::FindVariable;
}

void Host::Impl::reserve_stdmain_locals() {
    Impl &im = *this;
    im.declare(1, kReservedLocals, nullptr);
    for (auto &v : im.vars[1])
        if (v.second.type != "struct") im.reserved_names.push_back(v.first);
    // The names are put in order of their offset in the record, not alphabetically. The struct
    // itself was left out above and goes to the front afterwards.
    std::sort(im.reserved_names.begin(), im.reserved_names.end(), [&](const std::string &a, const std::string &b) {
        return im.vars[1][a].offset < im.vars[1][b].offset;
    });
    im.reserved_names.insert(im.reserved_names.begin(), "reserved");
    // The fields of `reserved` are fields of every process record: they
    // answer under their plain names too ("status" as "reserved.status").
    for (auto &n : im.reserved_names)
        if (n.compare(0, 9, "reserved.") == 0) {
            // The copy keeps the offset, so both names reach the same bytes. The loop runs over
            // reserved_names while the plain names go into vars, so the list being walked does not
            // change.
            kvz::Variable v = im.vars[1][n];
            v.name = n.substr(9);
            im.vars[1][v.name] = v;
        }
}

void Host::Impl::poison(const void *p, size_t n) {
#if KVZ_HOST_POISON
    if (n) ASAN_POISON_MEMORY_REGION(p, n);
#else
    (void)p;
    (void)n;
#endif
}

void Host::Impl::unpoison(const void *p, size_t n) {
#if KVZ_HOST_POISON
    if (n) ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
    (void)p;
    (void)n;
#endif
}

// Every call stores a new copy, even of a text seen before, and the address stays good after s is
// gone. When the area is full the copy comes from the heap and is owned by literals, with a single
// warning. Both kinds are entered in literal_ranges, so is_literal knows them alike.
const char *Host::Impl::make_literal(const std::string &s) {
    size_t n = s.size() + 1;
    char *r;
    uint8_t *lit = arena + kGlobalArea + kBuffers * kBufferStride;
    if (literals_used + n <= kLiteralArea) {
        r = (char *)lit + literals_used;
        unpoison(r, n);
        // The space is rounded up to 4 bytes before the gap: "hello" needs 6 with its terminator
        // and takes 8. With a gap, the next start is also rounded to 8, the granule in which
        // AddressSanitizer tracks memory.
        literals_used += ((n + 3) & ~size_t(3)) + kGap;
        if (kGap) literals_used = (literals_used + 7) & ~size_t(7);
    } else {
        if (!literal_warned) warn("literal area full: texts now come from the heap");
        literal_warned = true;
        std::unique_ptr<char[]> p(new char[n]);
        r = p.get();
        literals.push_back(std::move(p));
    }
    memcpy(r, s.c_str(), n);
    literal_ranges[(uintptr_t)r] = n;
    return r;
}

void Host::Impl::map_arena() {
    // Ask for the lowest free range above the program; any answer below
    // 2 GiB will do.
    const uintptr_t hints[] = {0x10000000, 0x48000000, 0x50000000, 0x60000000, 0x70000000, 0x0c000000, 0};
    for (uintptr_t h : hints) {
        void *a = platform::map_memory((void *)h, kArena);
        if (!a) continue;
        // The whole arena must end by 0x80000000 so that each address in it is a positive 32-bit
        // int. A mapping that misses this is given back before the next hint is tried.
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
    globals = arena;
    buffers = (char *)(arena + kGlobalArea);
    // Everything is out of bounds until it is handed out: each global,
    // literal and record opens its own bytes, and the gaps stay closed.
    poison(arena, kArena);
    // The buffers are opened for good here, because GetStringBuffer hands them out without
    // unpoisoning. Any space between kBufferSize and kBufferStride stays closed.
    for (int k = 0; k < kBuffers; k++) unpoison(buffer_at(k), kBufferSize);
}

void Host::Impl::unmap_arena() {
    // Poison marks belong to the address range, so they are lifted before the range is given back
    // and may be mapped for something else.
    unpoison(arena, kArena);
    platform::unmap_memory(arena, kArena);
    arena = nullptr;
}

// Takes fresh space as long as it lasts and only then reuses freed records, and only those of
// exactly the same size. The one freed longest ago goes first, which keeps a recently freed record
// readable for as long as possible.
uint8_t *Host::Impl::alloc_record(size_t size, size_t usable) {
    uint8_t *rec = arena + kGlobalArea + kBuffers * kBufferStride + kLiteralArea;
    uint8_t *p = nullptr;
    if (records_used + size <= kRecordArea) {
        p = rec + records_used;
        records_used += size;
    } else {
        auto it = free_records.find(size);
        if (it == free_records.end() || it->second.empty()) contract_fault("process record area full");
        p = it->second.front();
        it->second.pop_front();
    }
    usable = std::min(usable, size);
    // A reused record was left open by release_record, so it is closed whole before the usable
    // part is opened. Clearing has to come last, as it writes to that part.
    poison(p, size);
    unpoison(p, usable);
    memset(p, 0, usable);
    return p;
}

// A freed record stays readable (zeroed): callers may still look at the
// status of a process they have just killed.
void Host::Impl::release_record(uint8_t *p, size_t size) {
    // size must be the value given to alloc_record: it is the key of the free list, and it has to
    // cover kGap or the subtraction would wrap.
    unpoison(p, size - kGap);
    memset(p, 0, size - kGap);
    free_records[size].push_back(p);
}

// upper_bound finds the first range that starts after p, so the one before it is the only
// candidate. A range at 1000 with length 6 holds 1005, its terminator, but not 1006.
bool Host::Impl::is_literal(const void *p) const {
    auto it = literal_ranges.upper_bound((uintptr_t)p);
    if (it == literal_ranges.begin()) return false;
    --it;
    return (uintptr_t)p < it->first + it->second;
}

bool Host::Impl::is_buffer(const void *p) const {
    const char *c = (const char *)p;
    return c >= buffers && c < buffers + kBuffers * kBufferStride;
}

uint8_t *Host::global_data() { return impl_->globals; }

// Scope 0 means globals and 1 locals. The answer is an offset, so -1 is the only sign of failure;
// 0 is a valid place.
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

// The reference leads straight into the global area, so writes through it are seen by script code
// at once. The variable's type is not checked.
int32_t &Host::global_int(const std::string &name) {
    void *p = global(name);
    if (!p) {
        fprintf(stderr, "kvzhost: no global '%s'\n", name.c_str());
        contract_fault("unknown global");
    }
    return *(int32_t *)p;
}

// Reuses the lookup and its error for unknown names, then views the same bytes as another type
// without converting them.
float &Host::global_float(const std::string &name) { return *(float *)&global_int(name); }
char *Host::global_string(const std::string &name) { return (char *)&global_int(name); }

// A process pointer is the start of its record, so the offset is added to it directly. An unknown
// name and a null process both give null.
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

// The whole global area counts, whether or not a variable lies at p. Arg relies on this answer to
// decide between passing an address on and copying the text.
bool Host::in_host_data(const void *p) const {
    const uint8_t *b = (const uint8_t *)p;
    if (b >= impl_->globals && b < impl_->globals + Impl::kGlobalArea) return true;
    return impl_->is_literal(p) || impl_->is_buffer(p) || impl_->record_containing(p, nullptr);
}

const char *Host::literal(const std::string &s) { return impl_->make_literal(s); }

}  // namespace kvz
