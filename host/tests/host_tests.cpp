// The stand-in host against a module made for these tests.
#include <gtest/gtest.h>

#include <cstring>

#include "kvz_host.h"

using kvz::Arg;
using kvz::Host;

namespace {

class HostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(host.load(HT_MODULE)) << host.last_error();
        host.init();
    }
    Host host;
};

TEST_F(HostTest, RegistrationIsCopiedFromStackTables) {
    const kvz::ModuleInfo *m = host.module("hosttest");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->export_result, 1);
    // The entry point makes ten registrar calls in slot order, and with 4-byte slots they give the
    // offsets 0 to 36. Adding, dropping or reordering a call in the module changes this list.
    EXPECT_EQ(m->slots_called, (std::vector<int>{0, 4, 8, 12, 16, 20, 24, 28, 32, 36}));
    ASSERT_EQ(m->int_constants.size(), 3u);
    // The module overwrites its constant rows before it returns, so reading the right name and
    // value here shows that the host kept its own copy. The closing null row is not counted, hence
    // three entries.
    EXPECT_EQ(m->int_constants[1], (std::pair<std::string, int32_t>{"ht_big", 123456}));
    ASSERT_EQ(m->double_constants.size(), 2u);
    EXPECT_EQ(m->double_constants[0].first, "HT_E");
    EXPECT_DOUBLE_EQ(m->double_constants[0].second, 2.718281828459045);
    EXPECT_DOUBLE_EQ(m->double_constants[1].second, 3.141592653589793);
    EXPECT_FLOAT_EQ(m->float_constants[0].second, 0.5f);
    EXPECT_EQ(m->functions.size(), 20u);
    EXPECT_EQ(m->hooks.size(), 3u);
    EXPECT_TRUE(m->has_priority);
    EXPECT_EQ(m->priority, -5);
    const kvz::FunctionRecord *f = host.find_function("ht_scale(T(vec2),I)", 2);
    ASSERT_NE(f, nullptr);
    // The brackets inside T(vec2) belong to one argument, so splitting the signature at commas and
    // brackets alone would give a wrong list.
    EXPECT_EQ(f->letters, (std::vector<std::string>{"T(vec2)", "I"}));
    EXPECT_EQ(f->result, "T(vec2)");
    // A bare name is looked up together with an argument count. ST counts as one argument although
    // the call later supplies three words for it.
    EXPECT_EQ(host.find_function("ht_words", 1)->flags, KVZ_FN_SLOW);
    EXPECT_TRUE(host.warnings.empty());
    // The registered function still works after the table was wiped.
    EXPECT_EQ(host.call("ht_sub(I,I)", {9, 4}).i, 5);
}

TEST_F(HostTest, GlobalsAreLaidOutWithDefaults) {
    EXPECT_EQ(host.global_int("counter"), 7);
    EXPECT_FLOAT_EQ(host.global_float("ratio"), 0.5f);
    EXPECT_DOUBLE_EQ(*(double *)host.global("big"), 2.5);
    // The text declares the dword as -1, which has to come out with all 32 bits set.
    EXPECT_EQ((uint32_t)host.global_int("mask"), 0xFFFFFFFFu);
    EXPECT_STREQ(host.global_string("name"), "abc");
    EXPECT_EQ(host.global_int("status_g"), 123456);   // a constant of the module
    EXPECT_EQ(host.global_int("negc"), -9);
    EXPECT_FLOAT_EQ(host.global_float("fc"), 0.5f);
    // A single initial value fills the whole array, so the four elements of table[4] = 3 are all
    // 3.
    for (int k = 0; k < 4; k++) EXPECT_EQ((&host.global_int("table"))[k], 3);
    // struct joy[8] with no blank after the bracket: 8 records of two ints.
    const kvz::Variable *joy = host.variable(0, "joy");
    ASSERT_NE(joy, nullptr);
    EXPECT_EQ(joy->count, 8);
    EXPECT_EQ(joy->size, 8);
    // Only the first record is addressed by name. Records are 8 bytes apart, so joy.right of
    // record k lies 2 * k ints after the first one, which is how the loop below steps.
    EXPECT_EQ(host.find_variable(0, "joy.right"), host.find_variable(0, "joy") + 4);
    for (int k = 0; k < 8; k++) EXPECT_EQ((&host.global_int("joy.right"))[2 * k], 1);
    // Structure fields: a string of 6 characters takes 8 bytes.
    EXPECT_EQ(host.global_int("pos.x"), 5);
    EXPECT_STREQ(host.global_string("pos.label"), "pos");
    // Six characters and a terminator make 7 bytes, rounded up to the next multiple of 4.
    EXPECT_EQ(host.find_variable(0, "pos.y"), host.find_variable(0, "pos.label") + 8);
    EXPECT_EQ(host.global_int("pos.y"), 6);
    // A variable of a declared type, and `end` at the very end of the text.
    EXPECT_EQ(host.find_variable(0, "v.y"), host.find_variable(0, "v") + 4);
    EXPECT_EQ(host.type_size("ibox"), 16);
    EXPECT_EQ(host.global_int("last.b"), 12);
    EXPECT_EQ(host.find_variable(0, "nothing"), -1);
    // The module's own lookup and the host's must give the same offset, since module functions add
    // it to globalData.
    EXPECT_EQ(host.runtime()->FindVariable(0, "last.a"), host.find_variable(0, "last.a"));
    EXPECT_EQ(host.runtime()->globalData, host.global_data());
    EXPECT_GE((uintptr_t)host.global_data(), 256u);
}

TEST_F(HostTest, LocalsFollowTheReservedInts) {
    EXPECT_EQ(host.find_variable(1, "process_id"), 0);
    EXPECT_EQ(host.find_variable(1, "reserved.status"), 16);
    // A reserved field can be found with or without its prefix, at the same offset.
    EXPECT_EQ(host.find_variable(1, "status"), 16);
    EXPECT_EQ(host.find_variable(1, "cnumber"), 104);
    // The declared locals start right after cnumber: 104 + 4 = 108. Each int or pointer then takes
    // 4 bytes, which puts xgraph, the third, at 116.
    EXPECT_EQ(host.find_variable(1, "file"), 108);
    EXPECT_EQ(host.find_variable(1, "xgraph"), 116);
    EXPECT_EQ(host.find_variable(1, "fxintensity"), 196);
    EXPECT_EQ(host.find_variable(1, "label"), 200);
    EXPECT_EQ(host.find_variable(1, "speed"), 216);  // 13 bytes rounded to 16
    __KVZProcess__ *p = host.spawn(5);
    EXPECT_EQ(p->status, 2);
    EXPECT_EQ(p->m8_object, -1);
    EXPECT_EQ(p->size_y, 100);
    EXPECT_EQ(p->alpha, 255);
    EXPECT_EQ(p->visible, 1);
    EXPECT_EQ(p->process_type, 5);
    // A process id is the address of its record cast to 32 bits, so ids and pointers are converted
    // into each other throughout these tests.
    EXPECT_EQ(p->process_id, (int32_t)(intptr_t)p);
    EXPECT_STREQ((char *)host.local(p, "label"), "proc");
    EXPECT_FLOAT_EQ(*(float *)host.local(p, "speed"), 0.5f);
}

TEST_F(HostTest, CallsPopLastArgumentFirstAndRebalance) {
    EXPECT_EQ(host.call("ht_sub", {10, 3}).i, 7);
    // One function serving three overloads tells them apart by GetArgCount.
    EXPECT_EQ(host.call("ht_count()").i, 0);
    // The result is count * 1000 + sum: one argument of 5 gives 1005, and 5 with 6 gives 2 * 1000
    // + 11 = 2011.
    EXPECT_EQ(host.call("ht_count(I)", {5}).i, 1005);
    EXPECT_EQ(host.call("ht_count", {5, 6}).i, 2011);
    // Only peeked: the next call still sees its own arguments only.
    kvz::Result r = host.call("ht_peek(I)", {77});
    EXPECT_EQ(r.i, 77);
    // ht_peek left its 77 unpopped. If the host did not rebalance the stack after the call, the
    // leftover could reach this one.
    EXPECT_EQ(host.call("ht_sub", {1, 2}).i, -1);
    EXPECT_EQ(host.call("ht_discard(S)", {"x"}).i, 1);
    EXPECT_EQ(host.discard_calls, 1);
    // Popped, unpopped and popped again by a second function.
    r = host.call("ht_forward(I,I)", {20, 5});
    EXPECT_EQ(r.i, 1500);
    // Both ht_sub and ht_forward push, first 15 and then 1500; the last push is the result.
    EXPECT_EQ(r.pushes, 2);
    r = host.call("ht_float(F,D)", {0.25f, 2.5});
    EXPECT_EQ(r.kind, 'D');
    EXPECT_DOUBLE_EQ(r.d, 2.75);
    // The words are popped from the end, 3 then 2 then 1, and weighted 100, 10 and 1.
    EXPECT_EQ(host.call("ht_words(ST)", {Arg::words({1, 2, 3})}).i, 321);
    // A full signature has to match exactly; ht_sub exists only with two ints, so nothing is run
    // and found is false.
    EXPECT_FALSE(host.call("ht_sub(I)", {1}).found);
    EXPECT_FALSE(host.call("no_such()").found);
}

TEST_F(HostTest, TextsAndStructs) {
    kvz::Result r = host.call("ht_upper(S)", {"Hello"});
    EXPECT_EQ(r.kind, 'S');
    EXPECT_EQ(r.str(), "HELLO");
    EXPECT_EQ(host.commit_calls, 1);
    // String variables: capacity in characters; literals and buffers are not variables.
    struct { const char *what; const void *p; int want; } cases[] = {
        {"string", host.global_string("name"), 255},
        {"string[10]", host.global_string("short_name"), 10},
        {"field", host.global_string("pos.label"), 6},
        {"inside", host.global_string("name") + 1, -1},
        {"int", host.global("counter"), -1},
        {"literal", "abc", -1},
    };
    // -1 is the module's answer for a text that is not a string variable. A pointer one character
    // into a variable gets it too, so only the start of the storage counts.
    for (auto &c : cases) EXPECT_EQ(host.call("ht_strvar(S)", {(const char *)c.p}).i, c.want) << c.what;
    __KVZProcess__ *p = host.spawn(1);
    EXPECT_EQ(host.call("ht_strvar(S)", {(const char *)host.local(p, "label")}).i, 12);
    // The answer is 2 for a temporary text plus 1 for a null one. A literal gives 2, a variable 0,
    // and both the bare word 65 and a null pointer give 1.
    EXPECT_EQ(host.call("ht_temp(S)", {"lit"}).i, 2);
    EXPECT_EQ(host.call("ht_temp(S)", {host.global_string("name")}).i, 0);
    EXPECT_EQ(host.call("ht_temp(S)", {Arg::word(65)}).i, 1);
    EXPECT_EQ(host.call("ht_temp(S)", {nullptr}).i, 1);
    float v[2] = {1.5f, -2};
    r = host.call("ht_scale(T(vec2),I)", {(const void *)v, 4});
    ASSERT_EQ(r.kind, 'T');
    // The module pushes a struct from its own stack frame, so its 8 bytes must have been copied by
    // the time they are read here.
    ASSERT_EQ(r.bytes.size(), 8u);
    float out[2];
    memcpy(out, r.bytes.data(), 8);
    EXPECT_EQ(out[0], 6.0f);
    EXPECT_EQ(out[1], -8.0f);
}

TEST_F(HostTest, ErrorsAreRecorded) {
    kvz::Result r = host.call("ht_error(I)", {-3});
    EXPECT_TRUE(r.is_fail());
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].code, 101);
    EXPECT_EQ(host.errors[0].name, "HT_ERROR");
    EXPECT_EQ(host.errors[0].is_text, 0);
    EXPECT_EQ(host.errors[0].argument, 1);
    EXPECT_EQ(host.errors[0].value, -3);
    host.call("ht_error_text(S)", {"file.map"});
    EXPECT_EQ(host.last_error_report()->text, "file.map");
    host.call("ht_error_double(D)", {1.25});
    // The module passes the same is_text value, 0, for an int and for a double, so the reader has
    // to know which one to ask for.
    EXPECT_EQ(host.last_error_report()->as_double(), 1.25);

    // FatalError and ExitProgram do not return to the module.
    r = host.call("ht_fatal()");
    EXPECT_TRUE(r.ended);
    // The module's PushInt comes after the call that never returns, so no result was pushed. The
    // same jump keeps reached at 0 below.
    EXPECT_FALSE(r.pushed);
    ASSERT_EQ(host.fatals.size(), 1u);
    EXPECT_EQ(host.fatals[0].level, 2);
    EXPECT_EQ(host.fatals[0].text, "ht: out of cheese");
    r = host.call("ht_exit(I)", {-1});
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(host.exit_programs, std::vector<int>{-1});
    EXPECT_EQ(host.global_int("reached"), 0);
    // The stack is usable after an unwound call.
    EXPECT_EQ(host.call("ht_sub", {2, 2}).i, 0);
}

using HostDeathTest = HostTest;

// EXPECT_DEATH runs its statement in a child process, so the loop goes on after each abort.
// GoogleTest runs suites whose names end in DeathTest ahead of the others.
TEST_F(HostDeathTest, UnlistedSlotsStopWithTheirOffset) {
    for (int off : {24, 40, 80, 148, 232, 280, 300}) {
        // The plus is escaped because the pattern is a regular expression, and the closing blank
        // keeps +24 from matching a longer offset such as +240.
        std::string pat = "unlisted runtime slot \\+" + std::to_string(off) + " ";
        EXPECT_DEATH(host.call("ht_trap(I)", {off}), pat);
    }
    EXPECT_DEATH(((void (*)(void))host.process_table()->reserved12)(), "process table slot \\+12");
    EXPECT_DEATH(((void (*)(void))host.system()->reserved296)(), "system table slot \\+296");
    // the Windows host's table has two slots in front
    EXPECT_DEATH(((void (*)(void))host.window_manager()->reserved24)(),
                 "window manager slot \\+" + std::to_string(24 + KVZ_WM_BASE));
}

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds: a write one byte past any piece of the host's data is
// reported, however the pieces lie next to one another.
TEST_F(HostDeathTest, WritesPastHostDataAreReported) {
    __KVZProcess__ *p = host.spawn(1);
    char *buffer = host.runtime()->GetStringBuffer();
    // Each pointer is the first byte that does not belong to its piece. For short_name that is
    // index 11, after ten characters and the terminator, even though rounding the storage to 4
    // would make it 12 bytes.
    struct Case {
        const char *what;
        char *past;
    } cases[] = {
        {"an int", (char *)&host.global_int("counter") + 4},
        {"a string's terminator", host.global_string("short_name") + 11},
        {"an array", (char *)&host.global_int("table") + 16},
        {"a structure", (char *)host.global("last") + 8},
        {"a result buffer", buffer + 4096},
        {"a process record", (char *)p + host.locals_size()},
        {"a literal", (char *)host.literal("abc") + 4},
    };
    for (const Case &c : cases) {
        // volatile keeps the compiler from dropping a write whose result is never read.
        volatile char *q = c.past;
        EXPECT_DEATH(*q = 1, "use-after-poison") << c.what;
    }
    // What lies inside stays open.
    host.global_string("short_name")[10] = 0;
    buffer[4095] = 0;
    ((char *)p)[host.locals_size() - 1] = 0;
}
#endif

TEST_F(HostTest, ProcessesAndLists) {
    __KVZProcesses__ *pt = host.process_table();
    __KVZProcess__ *a = host.spawn(3), *b = host.spawn(4), *c = host.spawn(3);
    EXPECT_EQ(pt->GetProcessCount(), 3);
    EXPECT_EQ(pt->FirstProcess()->process, a);
    EXPECT_EQ(pt->FirstProcess()->nextProcess->process, b);
    EXPECT_EQ(pt->FirstOfType(3)->process, a);
    // The type chain goes from a straight to c, because b, spawned between them, has type 4.
    EXPECT_EQ(pt->FirstOfType(3)->nextOfType->process, c);
    EXPECT_EQ(pt->FirstOfType(3)->nextOfType->nextOfType, nullptr);
    EXPECT_EQ(pt->FirstOfType(9), nullptr);
    // Ids and texts are positive 32-bit values, as scripts compare them.
    for (auto *p : {a, b, c}) EXPECT_GT((int32_t)(intptr_t)p, 0);
    EXPECT_GT((int32_t)(intptr_t)host.literal("t"), 256);
    EXPECT_GT((int32_t)(intptr_t)host.global_data(), 256);
    EXPECT_EQ(host.node(a)->signalMask, 15);
    EXPECT_EQ(host.node(a)->typeCode, 3);
    EXPECT_EQ((int32_t)(intptr_t)host.node(b), b->instance_pointer);
    // Coordinate-type chains follow the records.
    b->ctype = 2;
    // The field is written directly in the record with no call to announce it, so the chains have
    // to reflect the current value of ctype.
    EXPECT_EQ(pt->FirstOfCtype(2)->process, b);
    EXPECT_EQ(pt->FirstOfCtype(0)->nextOfCtype->process, c);
    EXPECT_TRUE(pt->IsProcess((int)(intptr_t)b));
    b->status = 0;
    // A record with status 0 no longer counts as a process, although it has not been deleted.
    EXPECT_FALSE(pt->IsProcess((int)(intptr_t)b));
    b->status = 2;
    // DeleteProcess answers the next node of the coordinate-type chain the
    // caller walks.
    c->ctype = 2;
    ASSERT_EQ(pt->FirstOfCtype(2)->process, b);
    // b leads the chain for type 2 and c follows it, so a caller deleting while it walks can go on
    // from the returned node without touching b.
    EXPECT_EQ(host.runtime()->DeleteProcess(b, 2)->process, c);
    EXPECT_EQ(pt->FirstOfCtype(2)->process, c);
    c->ctype = 0;
    EXPECT_FALSE(pt->IsProcess((int)(intptr_t)b));
    EXPECT_EQ(pt->FirstProcess()->nextProcess->process, c);
    host.kill(a);
    EXPECT_EQ(pt->GetProcessCount(), 1);
    EXPECT_EQ(pt->FirstOfType(3)->process, c);
    EXPECT_FALSE(pt->IsProcess(0));
    EXPECT_FALSE(pt->IsProcess(12345));
    // The caller: a hidden main process unless one is set.
    __KVZProcess__ *main = (__KVZProcess__ *)(intptr_t)host.call("ht_caller()").i;
    EXPECT_NE(main, nullptr);
    EXPECT_NE(main, c);
    host.set_caller(c);
    EXPECT_EQ(host.call("ht_caller()").i, (int32_t)(intptr_t)c);
    c->status = 1;
    // Status 1 marks a process for removal. c was the caller at that moment, so the host must fall
    // back to the main process and not keep a pointer to a removed record.
    EXPECT_EQ(host.reap_killed(), 1);
    EXPECT_EQ(host.call("ht_caller()").i, (int32_t)(intptr_t)main);
    // No caller at all, as from a hook, until one is set again.
    host.set_no_caller();
    EXPECT_EQ(host.call("ht_caller()").i, 0);
    // The second call shows that having no caller lasts beyond one call. Passing nullptr to
    // set_caller is something else: it brings the main process back.
    EXPECT_EQ(host.call("ht_caller()").i, 0);
    host.set_caller(nullptr);
    EXPECT_EQ(host.call("ht_caller()").i, (int32_t)(intptr_t)main);
}

// Only the dependent module is named; the one it depends on must be pulled in and registered
// first.
TEST(HostLoad, DependenciesHooksAndOrder) {
    std::string log;
    {
        Host host;
        ASSERT_TRUE(host.load(HT_DEP_MODULE)) << host.last_error();
        ASSERT_EQ(host.modules().size(), 2u);
        EXPECT_EQ(host.modules()[0]->name, "KVZ_mod_hosttest");
        EXPECT_EQ(host.modules()[1]->dependencies, std::vector<std::string>{"KVZ_mod_hosttest"});
        EXPECT_EQ(host.modules()[1]->slots_called, (std::vector<int>{24, 28, 36}));
        host.init();
        host.frames(2);
        host.call_hooks(KVZ_HOOK_FRAME);
        host.shutdown();
        // The text lies in the host's global data, so it is copied into a std::string that
        // outlives the inner block.
        log = host.global_string("hooklog");
        EXPECT_EQ(host.call("ht_dep()").i, 42);
    }
    // Lower case is the base module, upper case the dependent one. Init gives iI, two frames and
    // one direct hook call give fF three times, and release runs in reverse order, Rr.
    EXPECT_EQ(log, "iIfFfFfFRr");
    Host again;
    EXPECT_FALSE(again.load("no_such_module"));
    EXPECT_NE(again.last_error().find("no_such_module"), std::string::npos);
}

}  // namespace
