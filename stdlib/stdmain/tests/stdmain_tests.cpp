// KVZ_mod_stdmain through the stand-in host.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#endif

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kvz_host.h"
#include "registration_table.h"

using kvz::Arg;
using kvz::Host;

namespace {

int32_t id(const __KVZProcess__ *p) { return (int32_t)(intptr_t)p; }

class Stdmain : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(host.load("stdmain")) << host.last_error();
        host.init();
    }
    int call(const char *sig, std::vector<Arg> args = {}) {
        kvz::Result r = host.call(sig, args);
        EXPECT_TRUE(r.found) << sig;
        return r.i;
    }
    // A process of `type` at (x, y).
    __KVZProcess__ *at(int type, int x, int y) {
        __KVZProcess__ *p = host.spawn(type);
        p->x = x;
        p->y = y;
        return p;
    }
    Host host;
};

const kvz::RegistrationRow kRegistration[] = {
#include "registration.inc"
};

std::string slurp(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

#if defined(_WIN32)
constexpr int kOs = 0;   // os_windows
void set_env(const char *name, const char *value) { _putenv_s(name, value); }
void unset_env(const char *name) { _putenv_s(name, ""); }
int current_pid() { return (int)GetCurrentProcessId(); }
// Waits for a process that exec started without waiting; one that cannot
// be opened any more has ended.
void wait_for(int pid) {
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, (DWORD)pid);
    if (!h) return;
    EXPECT_EQ(WaitForSingleObject(h, 60000), WAIT_OBJECT_0);
    CloseHandle(h);
}
#else
constexpr int kOs = 1;   // os_linux
void set_env(const char *name, const char *value) { setenv(name, value, 1); }
void unset_env(const char *name) { unsetenv(name); }
int current_pid() { return (int)getpid(); }
void wait_for(int pid) {
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
}
#endif

TEST_F(Stdmain, Registration) {
    const kvz::ModuleInfo *m = host.module("stdmain");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->slots_called, (std::vector<int>{0, 16, 20, 24, 28, 32, 36}));
    kvz::expect_registration(*m, kRegistration);
    EXPECT_EQ(m->priority, 65536);
    EXPECT_EQ(m->hooks.size(), 1u);
    // The locals are the host's reserved 27 ints, with their defaults.
    EXPECT_TRUE(host.warnings.empty());
    EXPECT_EQ(host.find_variable(1, "cnumber"), 104);
    EXPECT_EQ(host.locals_size(), 108);
    EXPECT_EQ(host.global_int("max_process_time"), 500);
    // Declared in order (sanitizer builds leave a gap after each global).
    EXPECT_GE(host.find_variable(0, "argv"), host.find_variable(0, "argc") + 4);
    // The init hook lends the ignore list to the host.
    ASSERT_NE(host.runtime()->errorsIgnored, nullptr);
    ASSERT_NE(host.runtime()->numErrorsIgnored, nullptr);
    EXPECT_EQ(*host.runtime()->numErrorsIgnored, 0);
    EXPECT_EQ(call("get_os()"), kOs);
}

TEST_F(Stdmain, ExistsAndType) {
    __KVZProcess__ *a = host.spawn(7);
    EXPECT_EQ(call("exists(I)", {id(a)}), 1);
    EXPECT_EQ(call("exists(I)", {7}), 1);
    EXPECT_EQ(call("exists(I)", {8}), 0);
    EXPECT_EQ(call("exists(I)", {0}), 0);
    EXPECT_EQ(call("exists(I)", {-1}), 0);
    EXPECT_EQ(call("get_type(I)", {id(a)}), 7);
    EXPECT_EQ(call("get_type(I)", {7}), 0);
    a->status = 1;
    EXPECT_EQ(call("exists(I)", {id(a)}), 0);
    EXPECT_EQ(call("exists(I)", {7}), 0);
}

TEST_F(Stdmain, GetIdScans) {
    __KVZProcess__ *c = host.spawn(1);
    __KVZProcess__ *a = host.spawn(5), *sleeping = host.spawn(5), *b = host.spawn(5), *other = host.spawn(6);
    __KVZProcess__ *frozen = host.spawn(5);
    sleeping->status = 3;
    frozen->status = 4;
    host.set_caller(c);
    EXPECT_EQ(call("get_id(I)", {5}), id(a));
    EXPECT_EQ(call("get_id(I)", {5}), id(b));
    EXPECT_EQ(call("get_id(I)", {5}), id(frozen));
    EXPECT_EQ(call("get_id(I)", {5}), 0);
    EXPECT_EQ(call("get_id(I)", {5}), 0);
    EXPECT_EQ(call("get_id(I)", {6}), id(other));   // another type starts over
    EXPECT_EQ(call("get_id(I)", {5}), id(a));
    // get_id(0) answers the count and restarts; -1 walks every process but the caller.
    EXPECT_EQ(call("get_id(I)", {0}), 6);
    c->id_scan = 0;
    std::vector<int32_t> all;
    for (int k = 0; k < 7; k++) all.push_back(call("get_id(I)", {-1}));
    EXPECT_EQ(all, (std::vector<int32_t>{id(a), id(b), id(other), id(frozen), 0, 0, 0}));
    // The process a scan stands on is gone: the scan ends instead of
    // reading the freed record.
    c->id_scan = 0;
    EXPECT_EQ(call("get_id(I)", {5}), id(a));
    host.kill(a);
    EXPECT_EQ(call("get_id(I)", {5}), 0);
    EXPECT_EQ(call("get_id(I)", {5}), id(b));
}

// Called from a hook or the host's start-up there is no calling process:
// the count is still the count, a scan finds nothing, and the functions
// that leave the caller out leave nobody out.
TEST_F(Stdmain, NoCallingProcess) {
    __KVZProcess__ *a = host.spawn(5), *b = host.spawn(5), *c = host.spawn(6);
    host.set_no_caller();
    EXPECT_EQ(call("get_id(I)", {0}), 3);
    for (int type : {-1, 5, 6, 7, 5, -1}) EXPECT_EQ(call("get_id(I)", {type}), 0) << type;
    EXPECT_EQ(call("signal(I,I)", {-1, 2}), 1);
    EXPECT_EQ(call("signal_set_behaviour(I,I,I)", {-1, 1, 0}), 1);
    for (__KVZProcess__ *p : {a, b, c}) {
        EXPECT_EQ(p->status, 3);
        EXPECT_EQ(host.node(p)->signalMask, 13);
    }
    EXPECT_EQ(call("let_me_alone()"), 1);
    for (__KVZProcess__ *p : {a, b, c}) EXPECT_EQ(p->status, 1);
    // With a caller again, its scan works as before.
    host.set_caller(c);
    b->status = 2;
    EXPECT_EQ(call("get_id(I)", {5}), id(b));
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(Stdmain, GetDistidTieRules) {
    EXPECT_EQ(call("get_distid(I,I,I,I)", {3, 0, 0, 1}), 0);   // empty list
    __KVZProcess__ *p1 = at(3, 10, 0), *p2 = at(3, 0, 10), *p3 = at(3, 50, 50), *p4 = at(3, 0, 10);
    struct { int mode, x, y; __KVZProcess__ *want; } cases[] = {
        {1, 0, 0, p1}, {2, 0, 0, p4}, {1, 60, 60, p3}, {3, 0, 10, p2}, {4, 0, 10, p4},
        {3, 1, 1, nullptr}, {0, 0, 0, nullptr}, {5, 0, 0, nullptr}};
    for (auto &c : cases)
        EXPECT_EQ(call("get_distid(I,I,I,I)", {3, c.x, c.y, c.mode}), id(c.want))
            << "mode " << c.mode << " at " << c.x << "," << c.y;
}

// Far points are compared at reduced precision: both differences are
// halved while their sum is above 45999, and each halving scales the
// measure by 4 (the squared distance the halved differences stand for).
TEST_F(Stdmain, GetDistidFarPoints) {
    // 46001 and 46000 both halve to 23000: equal measures, so the tie
    // rules choose.
    __KVZProcess__ *first = at(4, 46001, 0), *last = at(4, 46000, 0);
    EXPECT_EQ(call("get_distid(I,I,I,I)", {4, 0, 0, 1}), id(first));
    EXPECT_EQ(call("get_distid(I,I,I,I)", {4, 0, 0, 2}), id(last));
    // A halved far point (23000^2 x 4) against a near one (40000^2): the
    // near one wins, which a scale of 2 for the halving would not give.
    at(5, 46000, 0);
    __KVZProcess__ *nearer = at(5, 0, -40000);
    EXPECT_EQ(call("get_distid(I,I,I,I)", {5, 0, 0, 1}), id(nearer));
    EXPECT_EQ(call("get_distid(I,I,I,I)", {5, 0, 0, 2}), id(nearer));
    // Differences of 2^32 - 1: measures far beyond 64 bits, still ordered.
    at(9, INT_MAX, INT_MAX);
    __KVZProcess__ *one_axis = at(9, INT_MAX, INT_MIN);
    EXPECT_EQ(call("get_distid(I,I,I,I)", {9, INT_MIN, INT_MIN, 1}), id(one_axis));
    EXPECT_EQ(call("get_distid(I,I,I,I)", {9, INT_MIN, INT_MIN, 2}), id(one_axis));
}

TEST_F(Stdmain, SignalsAndMasks) {
    __KVZProcess__ *c = host.spawn(1);
    host.set_caller(c);
    struct { int sig, status; } plain[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {100, 1}, {103, 4}};
    for (auto &s : plain) {
        __KVZProcess__ *p = host.spawn(2);
        EXPECT_EQ(call("signal(I,I)", {id(p), s.sig}), 1);
        EXPECT_EQ(p->status, s.status) << "signal " << s.sig;
        host.kill(p);
    }
    __KVZProcess__ *p = host.spawn(2);
    host.node(p)->signalMask &= ~1;
    EXPECT_EQ(call("signal(I,I)", {id(p), 0}), 1);   // ignored, still answers 1
    EXPECT_EQ(p->status, 2);
    for (int bad : {4, 99, 104, -1}) EXPECT_EQ(call("signal(I,I)", {id(p), bad}), 0);
    EXPECT_EQ(call("signal(I,I)", {77, 0}), 0);   // a type without processes

    // Signals to all never reach the caller; a type signal only its type.
    __KVZProcess__ *q = host.spawn(3);
    EXPECT_EQ(call("signal(I,I)", {-1, 2}), 1);
    EXPECT_EQ(c->status, 2);
    EXPECT_EQ(q->status, 3);
    EXPECT_EQ(call("signal(I,I)", {3, 1}), 1);
    EXPECT_EQ(q->status, 2);
    EXPECT_EQ(p->status, 3);

    // A status change goes through CallFunctionObject when the node asks.
    host.node(q)->nodeFlags = KVZ_NODE_SIGNAL_OBJECT;
    EXPECT_EQ(call("signal(I,I)", {id(q), 3}), 1);
    ASSERT_EQ(host.function_object_calls(), 1);
    EXPECT_EQ(host.function_objects()[0].first, q);
    __KVZFunctionObject__ want = {{11, 3, 2, 4, 1, 0}};
    EXPECT_EQ(memcmp(&host.function_objects()[0].second, &want, sizeof want), 0);
}

TEST_F(Stdmain, SonsShieldAndTreesReachDescendants) {
    __KVZProcess__ *c = host.spawn(1);
    host.set_caller(c);
    // father -> son s1; s1's older brothers s2, s3; s2 has a son g.
    __KVZProcess__ *father = host.spawn(2), *s1 = host.spawn(3), *s2 = host.spawn(3), *s3 = host.spawn(3),
                   *g = host.spawn(4);
    father->son = id(s1);
    s1->bigbro = id(s2);
    s2->bigbro = id(s3);
    s2->son = id(g);
    host.node(father)->signalMask = 0;   // the father itself ignores everything
    EXPECT_EQ(call("signal(I,I)", {id(father), 102}), 1);
    EXPECT_EQ(father->status, 2);
    for (auto *p : {s1, s2, s3, g}) EXPECT_EQ(p->status, 3);

    // A son with a non-zero f_count shields its father from every form.
    s1->f_count = 1;
    host.node(father)->signalMask = 15;
    EXPECT_EQ(call("signal(I,I)", {id(father), 0}), 0);
    EXPECT_EQ(call("signal(I,I)", {2, 0}), 1);
    EXPECT_EQ(call("signal(I,I)", {-1, 3}), 1);
    EXPECT_EQ(father->status, 2);
    EXPECT_EQ(s2->status, 4);

    // A son that is no longer a process is not read.
    __KVZProcess__ *gone = host.spawn(5);
    father->son = id(gone);
    host.kill(gone);
    EXPECT_EQ(call("signal(I,I)", {id(father), 100}), 1);
    EXPECT_EQ(father->status, 1);
}

// The son and bigbro links are the script's to write: a tree walk over links
// that loop back reaches every live process once and ends.
TEST_F(Stdmain, TreeWalksSurviveLoopingLinks) {
    __KVZProcess__ *c = host.spawn(1);
    host.set_caller(c);
    __KVZProcess__ *root = host.spawn(2), *a = host.spawn(3), *b = host.spawn(3);
    struct Links {
        const char *what;
        int32_t root_son, a_son, a_bigbro, b_son, b_bigbro;
        int visits;   // processes signalled, the root included
    };
    const int32_t R = id(root), A = id(a), B = id(b);
    const Links cases[] = {
        {"its own son", R, 0, 0, 0, 0, 1},
        {"a son that is its own brother", A, 0, A, 0, 0, 2},
        {"a son whose son is the root", A, R, 0, 0, 0, 2},
        {"brothers in a ring", A, 0, B, 0, A, 3},
        {"a grandson that is its uncle", A, B, B, A, R, 3},
    };
    for (const Links &l : cases) {
        root->son = l.root_son;
        a->son = l.a_son;
        a->bigbro = l.a_bigbro;
        b->son = l.b_son;
        b->bigbro = l.b_bigbro;
        for (auto *p : {root, a, b}) {
            p->status = 2;
            host.node(p)->nodeFlags |= KVZ_NODE_SIGNAL_OBJECT;
            host.node(p)->signalMask = 15;
        }
        host.clear_reports();
        EXPECT_EQ(call("signal(I,I)", {R, 102}), 1) << l.what;
        EXPECT_EQ(host.function_object_calls(), l.visits) << l.what;
        EXPECT_EQ(call("signal_set_behaviour(I,I,I)", {R, 102, 0}), 1) << l.what;
        int cleared = 0;
        for (auto *p : {root, a, b}) cleared += host.node(p)->signalMask == 11;
        EXPECT_EQ(cleared, l.visits) << l.what;
    }
}

TEST_F(Stdmain, Behaviours) {
    __KVZProcess__ *c = host.spawn(1);
    host.set_caller(c);
    __KVZProcess__ *p = host.spawn(2), *son = host.spawn(3);
    p->son = id(son);
    EXPECT_EQ(call("signal_get_behaviour(I,I)", {id(p), 3}), 8);
    EXPECT_EQ(call("signal_get_behaviour(I,I)", {id(p), 0}), 1);
    EXPECT_EQ(call("signal_get_behaviour(I,I)", {id(p), 103}), -1);
    EXPECT_EQ(call("signal_get_behaviour(I,I)", {12345, 0}), -1);
    EXPECT_EQ(call("signal_set_behaviour(I,I,I)", {id(p), 1, 2}), 0);
    EXPECT_EQ(call("signal_set_behaviour(I,I,I)", {id(p), 7, 0}), 0);
    EXPECT_EQ(call("signal_set_behaviour(I,I,I)", {id(p), 102, 0}), 1);
    EXPECT_EQ(host.node(p)->signalMask, 11);
    EXPECT_EQ(host.node(son)->signalMask, 11);
    EXPECT_EQ(call("signal_get_behaviour(I,I)", {id(son), 2}), 0);
    EXPECT_EQ(call("signal_set_behaviour(I,I,I)", {-1, 0, 0}), 1);
    EXPECT_EQ(host.node(c)->signalMask, 15);
    EXPECT_EQ(host.node(son)->signalMask, 10);
    EXPECT_EQ(call("signal_set_behaviour(I,I,I)", {3, 2, 1}), 1);
    EXPECT_EQ(host.node(son)->signalMask, 14);
    EXPECT_EQ(call("signal_set_behaviour(I,I,I)", {99, 2, 1}), 0);
}

TEST_F(Stdmain, LetMeAlone) {
    __KVZProcess__ *c = host.spawn(1), *a = host.spawn(2), *b = host.spawn(3);
    host.node(a)->signalMask = 0;
    host.set_caller(c);
    EXPECT_EQ(call("let_me_alone()"), 1);
    EXPECT_EQ(c->status, 2);
    EXPECT_EQ(a->status, 1);
    EXPECT_EQ(b->status, 1);
}

TEST_F(Stdmain, IgnoreError) {
    EXPECT_EQ(call("ignore_error(I)", {5}), 1);
    EXPECT_EQ(call("ignore_error(I)", {5}), 0);
    for (int k = 1; k < 127; k++) ASSERT_EQ(call("ignore_error(I)", {1000 + k}), 1);
    EXPECT_EQ(*host.runtime()->numErrorsIgnored, 127);
    EXPECT_EQ(host.runtime()->errorsIgnored[126], 1126);
    kvz::Result r = host.call("ignore_error(I)", {9});
    EXPECT_TRUE(r.is_fail());
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].code, 168);
    EXPECT_EQ(host.errors[0].name, "IGNORE_ERROR");
    EXPECT_EQ(host.errors[0].is_text, 0);
    EXPECT_EQ(host.errors[0].argument, 1);
    EXPECT_EQ(host.errors[0].value, 9);
}

TEST_F(Stdmain, ExitCopiesTheMessage) {
    struct { Arg msg; std::string want; int code; } cases[] = {
        {Arg("bye"), "bye", 3}, {Arg::word(65), "A", 0}, {Arg::word(0), "", -2}, {Arg(""), "", 1},
        {Arg(std::string(300, 'x')), std::string(259, 'x'), 7}};
    for (auto &c : cases) {
        host.clear_reports();
        memset(host.system()->exitMessage, '?', sizeof host.system()->exitMessage);
        EXPECT_EQ(call("exit(S,I)", {c.msg, c.code}), 1);
        EXPECT_EQ(std::string(host.system()->exitMessage), c.want);
        EXPECT_EQ(host.exit_requests, std::vector<int>{c.code});
    }
}

TEST_F(Stdmain, Getenv) {
    set_env("KVZ_STDMAIN_T", "some value");
    kvz::Result r = host.call("getenv(S)", {"KVZ_STDMAIN_T"});
    EXPECT_EQ(r.kind, 'S');
    EXPECT_EQ(r.str(), "some value");
    EXPECT_EQ(host.commit_calls, 1);
    unset_env("KVZ_STDMAIN_T");
    r = host.call("getenv(S)", {"KVZ_STDMAIN_T"});
    EXPECT_EQ(r.kind, 'I');
    EXPECT_EQ(r.i, 0);
}

class Exec : public Stdmain {
  protected:
    void SetUp() override {
        Stdmain::SetUp();
        out = testing::TempDir() + "stdmain_exec_" + std::to_string(current_pid()) + ".txt";
        remove(out.c_str());
        set_env("KVZ_EXEC_OUT", out.c_str());
        unset_env("KVZ_EXEC_CODE");
        unset_env("KVZ_EXEC_SIGNAL");
    }
    void TearDown() override {
        remove(out.c_str());
        unset_env("KVZ_EXEC_OUT");
        unset_env("KVZ_EXEC_CODE");
        unset_env("KVZ_EXEC_SIGNAL");
    }
    // Starts the helper without waiting, waits for it and answers what it
    // wrote.
    std::string run_nowait(const std::string &program, const char *args) {
        remove(out.c_str());
        int pid = call("exec(I,S,S)", {1, program, args});
        EXPECT_GT(pid, 0) << args;
        if (pid > 0) wait_for(pid);
        return slurp(out);
    }
    std::string out;
};

// The exit code as a signed 8-bit value: 255 and -2 come back as -1 and -2
// in both builds (an exit status byte on Linux, the low byte of the exit
// code on Windows).
TEST_F(Exec, WaitGivesTheExitCode) {
    struct { const char *code; int want; } cases[] = {
        {"0", 0}, {"3", 3}, {"-2", -2}, {"200", -56}, {"255", -1}};
    for (auto &c : cases) {
        set_env("KVZ_EXEC_CODE", c.code);
        EXPECT_EQ(call("exec(I,S,S)", {0, EXEC_HELPER, "x"}), c.want) << c.code;
    }
    EXPECT_EQ(slurp(out), std::string("1[x]1[x]1[x]1[x]1[x]"));
}

#if !defined(_WIN32)
// A child ended by a signal has no exit code.
TEST_F(Exec, SignalledChildGivesMinusOne) {
    for (const char *sig : {"9", "15"}) {
        set_env("KVZ_EXEC_SIGNAL", sig);
        EXPECT_EQ(call("exec(I,S,S)", {0, EXEC_HELPER, "x"}), -1) << sig;
    }
    EXPECT_EQ(slurp(out), std::string("1[x]1[x]"));
}

// A child that stops itself ends the wait at once with its stop signal
// (19), and stays stopped.  Should the wait not end, a watchdog kills the
// child after 30 s, so that the wait ends with -1 and the test fails
// instead of hanging.
TEST_F(Exec, StoppedChildGivesItsStopSignal) {
    const std::string script = out + ".sh", pidfile = out + ".pid";
    {
        std::ofstream f(script);
        f << "echo $$ > '" << pidfile << "'\nkill -STOP $$\nprintf continued >> '" << out << "'\n";
    }
    auto child = [&] { return atoi(slurp(pidfile).c_str()); };
    std::mutex m;
    std::condition_variable cv;
    bool returned = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        if (!cv.wait_for(lock, std::chrono::seconds(30), [&] { return returned; }) && child() > 0)
            kill(child(), SIGKILL);
    });
    const int r = call("exec(I,S,S)", {0, "sh", script});
    {
        std::lock_guard<std::mutex> lock(m);
        returned = true;
    }
    cv.notify_one();
    watchdog.join();
    // The child is still stopped (state T); then the test ends it.
    const int pid = child();
    char state = 0;
    if (pid > 0) {
        const std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
        const size_t paren = stat.rfind(") ");
        if (paren != std::string::npos && paren + 2 < stat.size()) state = stat[paren + 2];
        kill(pid, SIGKILL);
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
    }
    remove(script.c_str());
    remove(pidfile.c_str());
    EXPECT_EQ(r, 19);
    EXPECT_GT(pid, 0);
    EXPECT_EQ(state, 'T');
    EXPECT_EQ(slurp(out), "");
}
#endif

TEST_F(Exec, ProgramThatCannotRun) {
    const int me = current_pid();
    kvz::Result r = host.call("exec(I,S,S)", {0, "/nonexistent/kvz_program", ""});
    // A forked child that came back here instead of ending would report 77.
    if (current_pid() != me) _exit(77);
    EXPECT_EQ(r.i, -1);
    EXPECT_FALSE(r.ended);
    EXPECT_TRUE(host.exit_programs.empty());
    EXPECT_TRUE(host.errors.empty());
    // No program: refused without a report.
    EXPECT_TRUE(host.call("exec(I,S,S)", {0, "", "a"}).is_fail());
    EXPECT_TRUE(host.call("exec(I,S,S)", {0, nullptr, "a"}).is_fail());
    EXPECT_TRUE(host.errors.empty());
}

// The argument text is split at runs of spaces only; every word reaches
// the program unchanged, tabs, quotes and backslashes included (the
// Windows build quotes them for the command line).
TEST_F(Exec, NoWaitSplitsArgumentsAtRunsOfSpaces) {
    struct { const char *args; const char *want; } cases[] = {
        {"a  b", "2[a][b]"}, {" a", "2[][a]"}, {"a ", "2[a][]"}, {"one", "1[one]"}, {"", "0"},
        {"x   y z", "3[x][y][z]"}, {"a\tb c", "2[a\tb][c]"}, {"say \"hi\"", "2[say][\"hi\"]"},
        {"\"\"", "1[\"\"]"}, {"x\\\"y", "1[x\\\"y]"}, {"end\\ c:\\dir\\", "2[end\\][c:\\dir\\]"},
        {"two\\\\\" \\\\", "2[two\\\\\"][\\\\]"}, {"'q'", "1['q']"}};
    for (auto &c : cases) EXPECT_EQ(run_nowait(EXEC_HELPER, c.args), c.want) << "'" << c.args << "'";
}

// A program whose path holds spaces.
TEST_F(Exec, ProgramInAFolderWithSpaces) {
    namespace fs = std::filesystem;
    const fs::path helper(EXEC_HELPER);
    const fs::path folder = fs::path(testing::TempDir()) / ("kvz exec " + std::to_string(current_pid()));
    fs::create_directories(folder);
    const fs::path copy = folder / helper.filename();
    fs::copy_file(helper, copy, fs::copy_options::overwrite_existing);
    set_env("KVZ_EXEC_CODE", "3");
    EXPECT_EQ(call("exec(I,S,S)", {0, copy.string(), "in  folder"}), 3);
    EXPECT_EQ(slurp(out), "2[in][folder]");
    EXPECT_EQ(run_nowait(copy.string(), "again"), "1[again]");
    std::error_code e;
    fs::remove_all(folder, e);
}

TEST_F(Exec, BufferedOutputIsWrittenBeforeTheChild) {
    FILE *f = fopen(out.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("parent:", f);   // still in the buffer
    EXPECT_EQ(call("exec(I,S,S)", {0, EXEC_HELPER, "child"}), 0);
    fclose(f);
    EXPECT_EQ(slurp(out), "parent:1[child]");
}

// The command goes through the system's command interpreter (the shell,
// or the Windows command interpreter), whose own syntax it may use.
TEST_F(Exec, System) {
#if defined(_WIN32)
    std::string cmd = "if 1==1 echo ran>> \"" + out + "\"";
    const char *want = "ran\r\n";
#else
    std::string cmd = "[ 1 = 1 ] && printf ran >> '" + out + "'";
    const char *want = "ran";
#endif
    EXPECT_EQ(call("system(S)", {cmd}), 1);
    EXPECT_EQ(call("system(S)", {"exit 3"}), 1);
    EXPECT_EQ(slurp(out), want);
}

}  // namespace
