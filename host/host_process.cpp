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
        // (FirstOfCtype): answer the next node of that chain.  The lists
        // are brought up to date at once, as the module walks on.
        __KVZProcessNode__ *next = ((__KVZProcessNode__ *)(intptr_t)p->instance_pointer)->nextOfCtype;
        h.kill(p);
        h.impl()->relink();
        return next;
    }
    static __KVZProcessNode__ *FirstOfType(int type) {
        I().relink_if_owed();
        auto &m = I().type_chains;
        auto it = m.find(type);
        return it == m.end() ? nullptr : it->second.first;
    }
    static __KVZProcessNode__ *FirstOfCtype(int ctype) {
        Host::Impl &im = I();
        if (im.lists_owed) im.relink();
        else im.relink_ctype();
        auto &m = im.ctype_chains;
        auto it = m.find(ctype);
        return it == m.end() ? nullptr : it->second.first;
    }
    static __KVZProcessNode__ *FirstProcess() {
        I().relink_if_owed();
        return I().head;
    }
    static int GetProcessCount() { return (int)I().linked_count; }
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

namespace {

using Node = __KVZProcessNode__;
using Link = Node *Node::*;
using Chains = std::map<int, Host::Impl::Chain>;

// Appends n at the end of the chain of `key` (the newest node comes last).
void chain_append(Chains &chains, int key, Node *n, Link prev, Link next) {
    Host::Impl::Chain &c = chains[key];
    n->*prev = c.last;
    n->*next = nullptr;
    if (c.last) c.last->*next = n;
    else c.first = n;
    c.last = n;
}

// Takes n out of the chain of `key`, which holds it; an emptied chain goes.
void chain_remove(Chains &chains, int key, Node *n, Link prev, Link next) {
    auto it = chains.find(key);
    Host::Impl::Chain &c = it->second;
    if (n->*prev) (n->*prev)->*next = n->*next;
    else c.first = n->*next;
    if (n->*next) (n->*next)->*prev = n->*prev;
    else c.last = n->*prev;
    n->*prev = n->*next = nullptr;
    if (!c.first) chains.erase(it);
}

}  // namespace

__KVZProcess__ *Host::Impl::new_record(int type, bool linked) {
    // The hidden main process keeps room for locals declared after it was
    // made; a linked record is open up to its last local, then its gap.
    size_t room = linked ? record_size() : std::max<size_t>(record_size(), 4096);
    size_t size = room + kGap;
    uint8_t *mem = alloc_record(size, linked ? std::max(local_template.size(), sizeof(__KVZProcess__)) : room);
    memcpy(mem, local_template.data(), std::min(local_template.size(), size));
    __KVZProcess__ *p = (__KVZProcess__ *)mem;
    __KVZProcessNode__ *n = (__KVZProcessNode__ *)calloc(1, sizeof(__KVZProcessNode__));
    n->typeCode = node_word0(type);
    n->hostData[kChainType] = type;
    n->signalMask = KVZ_SIGMASK_KILL | KVZ_SIGMASK_WAKEUP | KVZ_SIGMASK_SLEEP | KVZ_SIGMASK_FREEZE;
    n->process = p;
    p->process_id = (int32_t)(intptr_t)p;
    p->process_type = type;
    p->instance_pointer = (int32_t)(intptr_t)n;
    records[(uintptr_t)p] = size;
    if (linked) {
        // The newest node goes at the end of every list it joins; the
        // others are looked at again when the lists are next read.
        lists_owed = true;
        n->hostData[kChainCtype] = p->ctype;
        n->prevProcess = tail;
        if (tail) tail->nextProcess = n;
        else head = n;
        tail = n;
        linked_count++;
        chain_append(type_chains, n->hostData[kChainType], n, &Node::prevOfType, &Node::nextOfType);
        chain_append(ctype_chains, n->hostData[kChainCtype], n, &Node::prevOfCtype, &Node::nextOfCtype);
    }
    return p;
}

void Host::Impl::free_record(__KVZProcess__ *p) {
    __KVZProcessNode__ *n = (__KVZProcessNode__ *)(intptr_t)p->instance_pointer;
    auto rit = records.find((uintptr_t)p);
    size_t bytes = rit->second;
    records.erase(rit);
    if (n == head || n->prevProcess) {
        if (n->prevProcess) n->prevProcess->nextProcess = n->nextProcess;
        else head = n->nextProcess;
        if (n->nextProcess) n->nextProcess->prevProcess = n->prevProcess;
        else tail = n->prevProcess;
        linked_count--;
        chain_remove(type_chains, n->hostData[kChainType], n, &Node::prevOfType, &Node::nextOfType);
        chain_remove(ctype_chains, n->hostData[kChainCtype], n, &Node::prevOfCtype, &Node::nextOfCtype);
    }
    if (caller == p) caller = nullptr;
    free(n);
    release_record((uint8_t *)p, bytes);
    lists_owed = !tearing_down;
}

// A pass that only reads while nothing changed (the usual frame); the
// chains of a kind are rebuilt, in creation order, once a record left its
// chain of that kind.
void Host::Impl::relink() {
    lists_owed = false;
    bool types = true, ctypes = true;
    for (__KVZProcessNode__ *n = head; n && (types || ctypes); n = n->nextProcess) {
        types = types && n->hostData[kChainType] == n->process->process_type;
        ctypes = ctypes && n->hostData[kChainCtype] == n->process->ctype;
    }
    if (!types) rebuild_types();
    if (!ctypes) rebuild_ctypes();
}

void Host::Impl::relink_ctype() {
    for (__KVZProcessNode__ *n = head; n; n = n->nextProcess)
        if (n->hostData[kChainCtype] != n->process->ctype) {
            rebuild_ctypes();
            return;
        }
}

void Host::Impl::rebuild_types() {
    type_chains.clear();
    for (__KVZProcessNode__ *n = head; n; n = n->nextProcess) {
        n->hostData[kChainType] = n->process->process_type;
        n->typeCode = node_word0(n->process->process_type);
        chain_append(type_chains, n->hostData[kChainType], n, &Node::prevOfType, &Node::nextOfType);
    }
}

void Host::Impl::rebuild_ctypes() {
    ctype_chains.clear();
    for (__KVZProcessNode__ *n = head; n; n = n->nextProcess) {
        n->hostData[kChainCtype] = n->process->ctype;
        chain_append(ctype_chains, n->hostData[kChainCtype], n, &Node::prevOfCtype, &Node::nextOfCtype);
    }
}

void Host::init() {
    if (initialized_) return;
    initialized_ = true;
    for (auto &m : modules_) m->released = false;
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
    // Client modules' hooks, then the graphics module's (or the graphics
    // module's first), each module's in registration order; only the
    // modules loaded when the frame began.
    const size_t loaded = modules_.size();
    const int graphics_pass = graphics_frame_first ? 0 : 1;
    for (int pass = 0; pass < 2; pass++)
        for (size_t k = 0; k < loaded; k++) {
            const ModuleInfo &m = *modules_[k];
            if (is_graphics(m) != (pass == graphics_pass)) continue;
            for (const auto &h : m.hooks)
                if (h.first == KVZ_HOOK_FRAME && h.second) guarded(h.second);
        }
}

namespace {

void run_release(Host &host, ModuleInfo &m) {
    if (m.released) return;
    m.released = true;
    for (auto &h : m.hooks)
        if (h.first == KVZ_HOOK_RELEASE && h.second) host.guarded(h.second);
}

}  // namespace

void Host::shutdown() {
    if (shut_down_) return;
    shut_down_ = true;
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) run_release(*this, **it);
}

bool Host::release(const std::string &name) {
    const ModuleInfo *found = module(name);
    if (!found) return false;
    for (auto &m : modules_)
        if (m.get() == found) run_release(*this, *m);
    return true;
}

void Host::restart() {
    shutdown();
    initialized_ = shut_down_ = false;
    init();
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
    impl_->relink_if_owed();
    return p ? (__KVZProcessNode__ *)(intptr_t)p->instance_pointer : nullptr;
}

void Host::set_caller(__KVZProcess__ *p) {
    impl_->caller = p;
    impl_->no_caller = false;
}

void Host::set_no_caller() {
    impl_->caller = nullptr;
    impl_->no_caller = true;
}

void Host::set_foreign_node_words(bool foreign) { impl_->foreign_node_words = foreign; }

__KVZProcess__ *Host::caller() {
    if (impl_->no_caller) return nullptr;
    if (impl_->caller) return impl_->caller;
    if (!impl_->main_process) impl_->main_process = impl_->new_record(0, false);
    return impl_->main_process;
}

std::vector<__KVZProcess__ *> Host::processes() const {
    std::vector<__KVZProcess__ *> v;
    v.reserve(impl_->linked_count);
    for (__KVZProcessNode__ *n = impl_->head; n; n = n->nextProcess) v.push_back(n->process);
    return v;
}

}  // namespace kvz
