// The stand-in host: process records and their lists, the process table's
// slots, and the frame loop (init, frame and release hooks).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host_impl.h"

namespace kvz {

namespace {

// The process table and process deletion.
struct ProcessSlots : HostSlots {
    static __KVZProcessNode__ *DeleteProcess(__KVZProcess__ *p, int) {
        Host &h = H();
        if (!p || !h.impl()->records.count((uintptr_t)p) || p == h.impl()->main_process) return nullptr;
        // The modules that delete processes walk a coordinate-type chain
        // (FirstOfCtype): answer the next node of that chain.
        __KVZProcessNode__ *next = h.node(p)->nextOfCtype;
        h.kill(p);
        return next;
    }
    static __KVZProcessNode__ *FirstOfType(int type) {
        auto &m = I().first_of_type;
        auto it = m.find(type);
        return it == m.end() ? nullptr : it->second;
    }
    static __KVZProcessNode__ *FirstOfCtype(int ctype) {
        I().relink_ctype();
        auto &m = I().first_of_ctype;
        auto it = m.find(ctype);
        return it == m.end() ? nullptr : it->second;
    }
    static __KVZProcessNode__ *FirstProcess() {
        auto &o = I().order;
        return o.empty() ? nullptr : o.front();
    }
    static int GetProcessCount() { return (int)I().order.size(); }
    static __KVZProcess__ *GetCallerProcess() { return H().caller(); }
    static int IsProcess(int id) {
        Host::Impl &im = I();
        auto it = im.records.find((uintptr_t)(uint32_t)id);
        return it != im.records.end() && ((__KVZProcess__ *)it->first)->status > 0;
    }
};

bool is_graphics(const ModuleInfo &m) { return m.name == "KVZ_mod_graphics2D"; }

}  // namespace

void HostSlots::wire_processes(Host::Impl &im) {
    im.processes.FirstOfType = ProcessSlots::FirstOfType;
    im.processes.FirstOfCtype = ProcessSlots::FirstOfCtype;
    im.processes.FirstProcess = ProcessSlots::FirstProcess;
    im.processes.GetProcessCount = ProcessSlots::GetProcessCount;
    im.processes.GetCallerProcess = ProcessSlots::GetCallerProcess;
    im.processes.IsProcess = ProcessSlots::IsProcess;
    im.runtime.DeleteProcess = ProcessSlots::DeleteProcess;
}

size_t Host::Impl::record_size() const {
    size_t n = std::max(local_template.size(), sizeof(__KVZProcess__));
    return (n + 15) & ~size_t(15);
}

__KVZProcess__ *Host::Impl::record_containing(const void *p, size_t *offset) const {
    auto it = records.upper_bound((uintptr_t)p);
    if (it == records.begin()) return nullptr;
    --it;
    if ((uintptr_t)p >= it->first + it->second) return nullptr;
    if (offset) *offset = (uintptr_t)p - it->first;
    return (__KVZProcess__ *)it->first;
}

__KVZProcess__ *Host::Impl::new_record(int type, bool linked) {
    // The hidden main process keeps room for locals declared after it was
    // made; a linked record is open up to its last local, then its gap.
    size_t room = linked ? record_size() : std::max<size_t>(record_size(), 4096);
    size_t size = room + kGap;
    uint8_t *mem = alloc_record(size, linked ? std::max(local_template.size(), sizeof(__KVZProcess__)) : room);
    memcpy(mem, local_template.data(), std::min(local_template.size(), size));
    __KVZProcess__ *p = (__KVZProcess__ *)mem;
    __KVZProcessNode__ *n = (__KVZProcessNode__ *)calloc(1, sizeof(__KVZProcessNode__));
    n->typeCode = type;
    n->signalMask = KVZ_SIGMASK_KILL | KVZ_SIGMASK_WAKEUP | KVZ_SIGMASK_SLEEP | KVZ_SIGMASK_FREEZE;
    n->process = p;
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

void Host::Impl::free_record(__KVZProcess__ *p) {
    __KVZProcessNode__ *n = (__KVZProcessNode__ *)(intptr_t)p->instance_pointer;
    auto rit = records.find((uintptr_t)p);
    size_t bytes = rit->second;
    records.erase(rit);
    auto it = std::find(order.begin(), order.end(), n);
    if (it != order.end()) order.erase(it);
    if (caller == p) caller = nullptr;
    free(n);
    release_record((uint8_t *)p, bytes);
    relink();
}

void Host::Impl::relink() {
    first_of_type.clear();
    std::map<int, __KVZProcessNode__ *> last;
    int tail_key = 0;
    __KVZProcessNode__ **tail_of = nullptr;
    __KVZProcessNode__ *prev = nullptr;
    for (__KVZProcessNode__ *n : order) {
        n->typeCode = n->process->process_type;
        n->prevProcess = prev;
        n->nextProcess = nullptr;
        if (prev) prev->nextProcess = n;
        prev = n;
        int t = n->typeCode;
        // Neighbours mostly share a type: the last chain's tail is kept
        // at hand (map references stay valid as keys are added).
        __KVZProcessNode__ *&tail = tail_of && t == tail_key ? *tail_of : last[t];
        n->nextOfType = nullptr;
        n->prevOfType = tail;
        if (tail) tail->nextOfType = n;
        else first_of_type[t] = n;
        tail = n;
        tail_key = t;
        tail_of = &tail;
    }
    relink_ctype();
}

void Host::Impl::relink_ctype() {
    first_of_ctype.clear();
    std::map<int, __KVZProcessNode__ *> last;
    int tail_key = 0;
    __KVZProcessNode__ **tail_of = nullptr;
    for (__KVZProcessNode__ *n : order) {
        int c = n->process->ctype;
        __KVZProcessNode__ *&tail = tail_of && c == tail_key ? *tail_of : last[c];
        n->nextOfCtype = nullptr;
        n->prevOfCtype = tail;
        if (tail) tail->nextOfCtype = n;
        else first_of_ctype[c] = n;
        tail = n;
        tail_key = c;
        tail_of = &tail;
    }
}

void Host::init() {
    if (initialized_) return;
    initialized_ = true;
    std::vector<KVZHookFn> order;
    for (int pass = 0; pass < 2; pass++)
        for (auto &m : modules_)
            if (is_graphics(*m) == (pass == 0))
                for (auto &h : m->hooks)
                    if (h.first == KVZ_HOOK_INIT && h.second) order.push_back(h.second);
    for (KVZHookFn f : order) guarded(f);
}

void Host::frame() {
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
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it)
        for (auto &h : (*it)->hooks)
            if (h.first == KVZ_HOOK_RELEASE && h.second) guarded(h.second);
}

__KVZProcess__ *Host::spawn(int type) { return impl_->new_record(type, true); }

void Host::kill(__KVZProcess__ *p) {
    if (!p || p == impl_->main_process || !impl_->records.count((uintptr_t)p)) return;
    impl_->free_record(p);
}

int Host::reap_killed() {
    int n = 0;
    for (__KVZProcess__ *p : processes())
        if (p->status == KVZ_STATUS_KILLED) { kill(p); n++; }
    return n;
}

__KVZProcessNode__ *Host::node(__KVZProcess__ *p) {
    return p ? (__KVZProcessNode__ *)(intptr_t)p->instance_pointer : nullptr;
}

void Host::set_caller(__KVZProcess__ *p) { impl_->caller = p; }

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

}  // namespace kvz
