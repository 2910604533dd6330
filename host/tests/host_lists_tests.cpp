// The host's process lists, kept up to date as records come and go, against
// a model that rebuilds them from scratch at every point where the host
// brings them up to date: a frame, a call, DeleteProcess, and a read of the
// lists after a process was created or killed from C++ (types and
// coordinate types); FirstOfCtype (coordinate types only).  Between those
// points a changed process_type or ctype leaves the chains as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "kvz_host.h"

using kvz::Host;

namespace {

struct Model {
    std::vector<__KVZProcess__ *> live;   // creation order
    std::map<__KVZProcess__ *, int> type, ctype;   // keys as of the last rebuild
    bool owed = false;   // created or killed since

    void rebuild_types() {
        for (auto *p : live) type[p] = p->process_type;
    }
    void rebuild_ctypes() {
        for (auto *p : live) ctype[p] = p->ctype;
    }
    void rebuild() {
        rebuild_types();
        rebuild_ctypes();
        owed = false;
    }
    void read() {
        if (owed) rebuild();
    }
    void forget(__KVZProcess__ *p) {
        live.erase(std::find(live.begin(), live.end(), p));
        type.erase(p);
        ctype.erase(p);
        owed = true;
    }
    void add(__KVZProcess__ *p) {
        live.push_back(p);
        type[p] = p->process_type;
        ctype[p] = p->ctype;
        owed = true;
    }
    // The members of one chain, in creation order.
    std::vector<__KVZProcess__ *> chain(const std::map<__KVZProcess__ *, int> &key, int k) const {
        std::vector<__KVZProcess__ *> v;
        for (auto *p : live)
            if (key.at(p) == k) v.push_back(p);
        return v;
    }
};

class ProcessLists : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(host.load(HT_MODULE)) << host.last_error();
        host.init();
    }

    // Every link of every node, the counts and the heads of the type chains
    // (reading them brings the lists up to date when they are owed).
    void expect_lists(Model &m) {
        m.read();
        __KVZProcesses__ *pt = host.process_table();
        ASSERT_EQ(pt->GetProcessCount(), (int)m.live.size());
        ASSERT_EQ(host.processes(), m.live);
        __KVZProcessNode__ *first = pt->FirstProcess();
        ASSERT_EQ(first ? first->process : nullptr, m.live.empty() ? nullptr : m.live.front());
        for (size_t i = 0; i < m.live.size(); i++) {
            __KVZProcessNode__ *n = host.node(m.live[i]);
            ASSERT_EQ(n->process, m.live[i]);
            ASSERT_EQ(n->prevProcess ? n->prevProcess->process : nullptr, i ? m.live[i - 1] : nullptr);
            ASSERT_EQ(n->nextProcess ? n->nextProcess->process : nullptr,
                      i + 1 < m.live.size() ? m.live[i + 1] : nullptr);
            ASSERT_EQ(n->typeCode, m.type.at(m.live[i]));
        }
        auto expect_chains = [&](const std::map<__KVZProcess__ *, int> &key, __KVZProcessNode__ *__KVZProcessNode__::*prev,
                                 __KVZProcessNode__ *__KVZProcessNode__::*next, bool heads) {
            std::map<int, int> keys;
            for (auto &kv : key) keys[kv.second]++;
            keys[99] = 0;   // a key no process has
            for (auto &kv : keys) {
                std::vector<__KVZProcess__ *> c = m.chain(key, kv.first);
                if (heads) {
                    __KVZProcessNode__ *h = pt->FirstOfType(kv.first);
                    ASSERT_EQ(h ? h->process : nullptr, c.empty() ? nullptr : c.front()) << "type " << kv.first;
                }
                for (size_t i = 0; i < c.size(); i++) {
                    __KVZProcessNode__ *n = host.node(c[i]);
                    ASSERT_EQ(n->*prev ? (n->*prev)->process : nullptr, i ? c[i - 1] : nullptr);
                    ASSERT_EQ(n->*next ? (n->*next)->process : nullptr, i + 1 < c.size() ? c[i + 1] : nullptr);
                }
            }
        };
        expect_chains(m.type, &__KVZProcessNode__::prevOfType, &__KVZProcessNode__::nextOfType, true);
        expect_chains(m.ctype, &__KVZProcessNode__::prevOfCtype, &__KVZProcessNode__::nextOfCtype, false);
    }

    Host host;
};

TEST_F(ProcessLists, FollowARebuildOverRandomSequences) {
    for (uint32_t seed : {1u, 7u, 12345u, 99991u}) {
        SCOPED_TRACE(seed);
        uint32_t r = seed;
        auto rnd = [&r](uint32_t n) {
            r ^= r << 13;
            r ^= r >> 17;
            r ^= r << 5;
            return r % n;
        };
        Model m;
        __KVZProcesses__ *pt = host.process_table();
        for (int step = 0; step < 1500; step++) {
            // Grow towards about 40 live processes, then hover there.
            const uint32_t op = m.live.empty() ? 0 : rnd(m.live.size() < 40 ? 12 : 14);
            __KVZProcess__ *p = m.live.empty() ? nullptr : m.live[rnd(m.live.size())];
            switch (op) {
                case 0:
                case 1:
                case 2:
                    m.add(host.spawn(1 + (int)rnd(4)));
                    break;
                case 3:
                case 4: p->process_type = 1 + (int)rnd(4); break;
                case 5:
                case 6: p->ctype = (int)rnd(3); break;
                case 7: {
                    const int c = (int)rnd(3);
                    if (m.owed) m.rebuild();
                    m.rebuild_ctypes();
                    std::vector<__KVZProcess__ *> want = m.chain(m.ctype, c);
                    __KVZProcessNode__ *h = pt->FirstOfCtype(c);
                    ASSERT_EQ(h ? h->process : nullptr, want.empty() ? nullptr : want.front());
                    break;
                }
                case 8:
                    host.frame();
                    m.rebuild();
                    break;
                case 9:
                    host.call("ht_count()");
                    m.rebuild();
                    break;
                case 10: {
                    // A module deleting a process while it walks a
                    // coordinate-type chain gets the next node of that chain.
                    std::vector<__KVZProcess__ *> c = m.chain(m.ctype, m.ctype.at(p));
                    auto at = std::find(c.begin(), c.end(), p);
                    __KVZProcess__ *want = at + 1 == c.end() ? nullptr : *(at + 1);
                    __KVZProcessNode__ *next = host.runtime()->DeleteProcess(p, 2);
                    ASSERT_EQ(next ? next->process : nullptr, want);
                    m.forget(p);
                    m.rebuild();
                    break;
                }
                case 11:
                    host.kill(p);
                    m.forget(p);
                    break;
                case 12: {
                    // Signals: a killed status is reaped, the others stay.
                    p->status = (int)rnd(5);
                    ASSERT_EQ(pt->IsProcess((int)(intptr_t)p) != 0, p->status > 0);
                    if (rnd(2)) break;
                    std::vector<__KVZProcess__ *> reaped;
                    for (auto *q : m.live)
                        if (q->status == 1) reaped.push_back(q);
                    ASSERT_EQ(host.reap_killed(), (int)reaped.size());
                    for (auto *q : reaped) {
                        m.forget(q);
                        ASSERT_FALSE(pt->IsProcess((int)(intptr_t)q));
                    }
                    break;
                }
                default:
                    host.kill(p);
                    m.forget(p);
                    break;
            }
            // Not after every step, so that keys change between a creation
            // or a kill and the next read.
            if (rnd(3) == 0) {
                ASSERT_NO_FATAL_FAILURE(expect_lists(m)) << "step " << step << " op " << op;
            }
        }
        while (!m.live.empty()) {
            host.kill(m.live.back());
            m.live.pop_back();
        }
        EXPECT_EQ(pt->GetProcessCount(), 0);
        EXPECT_EQ(pt->FirstProcess(), nullptr);
        for (int t = 0; t < 5; t++) EXPECT_EQ(pt->FirstOfType(t), nullptr);
    }
}

// A type changed behind the host's back leaves the chains until the next
// point that brings them up to date; a ctype change shows at FirstOfCtype
// alone, the type chains stay.
TEST_F(ProcessLists, ChangedKeysShowAtTheNextUpdate) {
    __KVZProcesses__ *pt = host.process_table();
    __KVZProcess__ *a = host.spawn(1), *b = host.spawn(1), *c = host.spawn(2);
    EXPECT_EQ(pt->FirstOfType(1)->nextOfType->process, b);
    b->process_type = 2;
    b->ctype = 1;
    EXPECT_EQ(pt->FirstOfType(1)->nextOfType->process, b);
    EXPECT_EQ(pt->FirstOfCtype(1)->process, b);
    EXPECT_EQ(pt->FirstOfCtype(0)->nextOfCtype->process, c);
    EXPECT_EQ(host.node(b)->typeCode, 1);
    EXPECT_EQ(pt->FirstOfType(1)->nextOfType->process, b);
    host.frame();
    EXPECT_EQ(pt->FirstOfType(1)->nextOfType, nullptr);
    EXPECT_EQ(pt->FirstOfType(2)->process, b);
    EXPECT_EQ(pt->FirstOfType(2)->nextOfType->process, c);
    EXPECT_EQ(host.node(b)->typeCode, 2);
    // After a kill or a creation the next read brings the others up to
    // date too, with their keys as they are at that read.
    host.kill(c);
    a->process_type = 3;
    EXPECT_EQ(pt->FirstOfType(3)->process, a);
    EXPECT_EQ(pt->FirstOfType(1), nullptr);
    EXPECT_EQ(pt->FirstOfType(2)->nextOfType, nullptr);
    __KVZProcess__ *d = host.spawn(2);
    b->ctype = 2;
    EXPECT_EQ(host.node(b)->nextOfCtype, nullptr);
    EXPECT_EQ(pt->FirstOfCtype(2)->process, b);
    EXPECT_EQ(pt->FirstOfCtype(0)->nextOfCtype->process, d);
    EXPECT_EQ(pt->FirstOfType(2)->nextOfType->process, d);
}

// With foreign node words the chains still follow the records' types,
// while word +0 of a node never holds the type, before or after a change.
TEST_F(ProcessLists, ForeignNodeWordsKeepTheChains) {
    host.set_foreign_node_words(true);
    __KVZProcesses__ *pt = host.process_table();
    __KVZProcess__ *a = host.spawn(4), *b = host.spawn(5), *c = host.spawn(4);
    EXPECT_EQ(pt->FirstOfType(4)->process, a);
    EXPECT_EQ(pt->FirstOfType(4)->nextOfType->process, c);
    b->process_type = 4;
    host.frame();
    EXPECT_EQ(pt->FirstOfType(5), nullptr);
    EXPECT_EQ(pt->FirstOfType(4)->nextOfType->process, b);
    host.kill(b);
    EXPECT_EQ(pt->FirstOfType(4)->nextOfType->process, c);
    for (__KVZProcess__ *p : {a, c}) EXPECT_NE(host.node(p)->typeCode, p->process_type);
}

}  // namespace
