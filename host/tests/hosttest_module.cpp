// A small module used only by the host's own tests: it registers from
// tables in automatic storage, as every real module does, and offers
// functions that exercise each runtime slot.
#include <cstring>

#include "kvz_api.h"

namespace {

// Provides the callee side of the host's tests, built in two forms: without HT_DEPENDENT it is the
// base module with constants, globals, locals and test functions, with it a small module that
// depends on the first. The entry point hands its tables to the registrar and stores the runtime
// pointer here; hooks and functions work through that pointer, so it must be set before any of
// them runs. Functions pop arguments from the runtime's stack and push their result there, while
// their C return value stays 0. Both forms log their hooks into the one hooklog global.
__KVZRuntime__ *kvzre = nullptr;

// The variable is looked up by name on each call because the dependent module does not declare it
// and knows no offset. A negative offset means it does not exist, and logging is then skipped.
char *hooklog() {
    int off = kvzre->FindVariable(0, "hooklog");
    return off < 0 ? nullptr : (char *)kvzre->globalData + off;
}

void log_hook(char c) {
    char *s = hooklog();
    if (!s) return;
    size_t n = strlen(s);
    // hooklog holds 200 characters and a terminator. At n = 199 the last write goes to index 200;
    // from n = 200 on, further letters are dropped.
    if (n < 200) { s[n] = c; s[n + 1] = 0; }
}

#ifndef HT_DEPENDENT
void init() { log_hook('i'); }
void frame() { log_hook('f'); }
void release() { log_hook('r'); }

// Arguments come off the stack last first, so b has to be popped before a; swapping the two lines
// would flip the sign of the result.
int ht_sub() {
    int b = kvzre->PopInt();
    int a = kvzre->PopInt();
    kvzre->PushInt(a - b);
    return 0;
}

// One body serves three registered signatures, so the number of pops must come from GetArgCount.
// Count and sum share one int, which lets a test see both.
int ht_count() {
    int n = kvzre->GetArgCount();
    int sum = 0;
    for (int k = 0; k < n; k++) sum += kvzre->PopInt();
    kvzre->PushInt(n * 1000 + sum);
    return 0;
}

int ht_peek() {
    kvzre->PushInt(kvzre->PeekArg());
    return 0;
}

int ht_float() {
    double d = kvzre->PopDouble();
    float f = kvzre->PopFloat();
    kvzre->PushDouble(d + f);
    return 0;
}

int ht_upper() {
    const char *t = kvzre->PopString();
    char *b = kvzre->GetStringBuffer();
    kvzre->CommitStringBuffer();
    size_t k = 0;
    // Only the ASCII letters a to z are shifted by 32, so e (101) becomes E (69); other bytes are
    // copied unchanged.
    for (; t[k]; k++) b[k] = (t[k] >= 'a' && t[k] <= 'z') ? t[k] - 32 : t[k];
    b[k] = 0;
    kvzre->PushString(b);
    return 0;
}

int ht_error() {
    int v = kvzre->PopInt();
    kvzre->RuntimeError(101, "HT_ERROR", 0, 1, v);
    // RuntimeError returns to the module, so the function still has to push a result, here the
    // failure value.
    kvzre->PushInt(KVZ_FAIL);
    return 0;
}

int ht_error_text() {
    const char *t = kvzre->PopString();
    kvzre->RuntimeError(102, "HT_ERROR_TEXT", 1, 1, t);
    kvzre->PushInt(KVZ_FAIL);
    return 0;
}

int ht_error_double() {
    double d = kvzre->PopDouble();
    kvzre->RuntimeError(103, "HT_ERROR_DOUBLE", 0, 1, d);
    kvzre->PushInt(KVZ_FAIL);
    return 0;
}

int *reached() { return (int *)(kvzre->globalData + kvzre->FindVariable(0, "reached")); }

// The two steps after FatalError would set reached and push a result; the tests use them to see
// that control does not come back. ht_exit is built the same way.
int ht_fatal() {
    kvzre->FatalError(2, "ht: out of cheese");
    *reached() = 1;
    kvzre->PushInt(1);
    return 0;
}

int ht_exit() {
    int code = kvzre->PopInt();
    kvzre->ExitProgram(code);
    *reached() = 1;
    kvzre->PushInt(1);
    return 0;
}

// Treats the runtime object as an array of 4-byte function pointers and calls the one at the given
// byte offset: 24 selects index 6.
int ht_trap() {
    int off = kvzre->PopInt();
    ((void (**)(void))kvzre)[off / 4]();
    kvzre->PushInt(0);
    return 0;
}

// Pops its arguments, puts them back and lets ht_sub pop them again.
int ht_forward() {
    kvzre->PopInt();
    kvzre->PopInt();
    // Two ints were popped, so two are put back; ht_sub then finds the stack as if it had been
    // called directly.
    kvzre->UnpopArgs(2);
    ht_sub();
    // PeekResult reads what ht_sub pushed without removing it, so this call leaves two pushes
    // behind.
    kvzre->PushInt(kvzre->PeekResult() * 100);
    return 0;
}

int ht_discard() {
    int w = kvzre->PeekArg();
    kvzre->DiscardArgs(2);
    kvzre->PushInt(w != 0);
    return 0;
}

int ht_strvar() {
    const char *t = kvzre->PopString();
    // The capacity is asked for only once the text is known to be a string variable.
    kvzre->PushInt(kvzre->IsStringVar(t) ? kvzre->GetStringCapacity(t) : -1);
    return 0;
}

int ht_temp() {
    const char *t = kvzre->PopString();
    // Packs two yes-or-no answers into one number, from 0 to 3.
    kvzre->PushInt(kvzre->IsTempString(t) * 2 + kvzre->IsNullString(t));
    return 0;
}

int ht_scale() {
    int k = kvzre->PopInt();
    // The struct arrives as a pointer to the caller's floats; the scaled values go into a separate
    // array, so the argument is not changed.
    float *v = (float *)kvzre->PopStruct();
    float out[2] = {v[0] * k, v[1] * k};
    kvzre->PushStruct(out, sizeof out);
    return 0;
}

int ht_caller() {
    kvzre->PushInt((int)(intptr_t)kvzre->processTable->GetCallerProcess());
    return 0;
}

int ht_words() {
    // The declarators are evaluated from left to right, so a receives the last word and c the
    // first.
    int a = kvzre->PopInt(), b = kvzre->PopInt(), c = kvzre->PopInt();
    kvzre->PushInt(a * 100 + b * 10 + c);
    return 0;
}
#else
void init() { log_hook('I'); }
void frame() { log_hook('F'); }
void release() { log_hook('R'); }
int ht_dep() {
    kvzre->PushInt(42);
    return 0;
}
#endif

}  // namespace

#ifndef HT_DEPENDENT
// The host finds this function by name, the module name followed by _MainLibraryExports, so it
// needs C linkage. The returned 1 is what the host records as export_result.
extern "C" KVZ_EXPORT int KVZ_mod_hosttest_MainLibraryExports(__KVZRegistrar__ *r) {
    // Tables carry no length; a row with a null name ends each of them.
    __KVZIntConstant__ ints[] = {{"ht_on", 1}, {"ht_big", 123456}, {"ht_neg", -9}, {nullptr, 0}};
    __KVZFloatConstant__ floats[] = {{"ht_half", 0.5f}, {nullptr, 0}};
    __KVZDoubleConstant__ doubles[] = {{"HT_E", 2.718281828459045}, {"HT_PI", 3.141592653589793}, {nullptr, 0}};
    const char *types = "type vec2 float x;float y;end type ibox int l;int t;int r;int b;end";
    // The odd spacing is part of the test: joy[8] is followed by its first field with no blank,
    // and the text stops right after the final end.
    const char *globals =
        "int reached = 0;int counter = 7;float ratio = 0.5f;double big = 2.5;dword mask = -1;"
        "string name = \"abc\";string short_name[10] = \"\";int *ptr = 0;void *vp = 0;"
        "int table[4] = 3;int status_g = ht_big;int negc = ht_neg;float fc = ht_half;"
        "struct joy[8]int left     = 0;int right    = 1;end "
        "struct pos int x = 5;string label[6] = \"pos\";int y = 6;end "
        "vec2 v;string hooklog[200] = \"\";struct last int a = 11;int b = 12;end";
    const char *locals =
        "int  file              = 0;int  graph             = 0;int *xgraph            = 0;int  x                 = 0;"
        "int  y                 = 0;int  z                 = 0;int  visible           = 1;int  region            = 0;"
        "int  resolution        = 0;int  destination_file  = 0;int  destination_graph = 0;int  tfmorder          = 0;"
        "int  angle             = 0;int  size              = 100;int  size_x            = 100;int  size_y            = 100;"
        "int  shear_x           = 0;int  shear_y           = 0;int  flags             = 0;int  alpha             = 255;"
        "int  fxmode            = 0;int  fxcolor           = 0;int  fxintensity       = 0;"
        "string label[12] = \"proc\";float speed = 0.5f;";
    // The text before the bracket may repeat, as ht_count does, because the argument letters are
    // part of the key.
    __KVZFunction__ fns[] = {
        {"ht_sub(I,I)", "I", 0, ht_sub},
        {"ht_count()", "I", 0, ht_count},
        {"ht_count(I)", "I", 0, ht_count},
        {"ht_count(I,I)", "I", 0, ht_count},
        {"ht_peek(I)", "I", 0, ht_peek},
        {"ht_float(F,D)", "D", 0, ht_float},
        {"ht_upper(S)", "S", 0, ht_upper},
        {"ht_error(I)", "I", 0, ht_error},
        {"ht_error_text(S)", "I", 0, ht_error_text},
        {"ht_error_double(D)", "I", 0, ht_error_double},
        {"ht_fatal()", "I", 0, ht_fatal},
        {"ht_exit(I)", "I", 0, ht_exit},
        {"ht_trap(I)", "I", 0, ht_trap},
        {"ht_forward(I,I)", "I", 0, ht_forward},
        {"ht_discard(S)", "I", 0, ht_discard},
        {"ht_strvar(S)", "I", 0, ht_strvar},
        {"ht_temp(S)", "I", 0, ht_temp},
        {"ht_scale(T(vec2),I)", "T(vec2)", 0, ht_scale},
        {"ht_caller()", "I", 0, ht_caller},
        {"ht_words(ST)", "I", KVZ_FN_SLOW, ht_words},
        {nullptr, nullptr, 0, nullptr}};
    // The numbers select the event: 1 for init, 2 for each frame, 4 for release.
    __KVZHook__ hooks[] = {{1, init}, {2, frame}, {4, release}, {0, nullptr}};
    // Constants and types are registered ahead of the globals, whose text uses ht_big, ht_neg,
    // ht_half and vec2.
    r->RegisterIntConstants(ints);
    r->RegisterFloatConstants(floats);
    r->RegisterDoubleConstants(doubles);
    r->DeclareTypes(types);
    r->DeclareGlobals(globals);
    r->DeclareLocals(locals);
    // Scribble over the tables: the host must have copied what it keeps.
    memset(ints, 0xEE, sizeof ints - sizeof ints[0]);
    // The last row, the null terminator, is left out of the overwrite.
    memset(doubles, 0xEE, sizeof doubles - sizeof doubles[0]);
    r->RegisterFunctions(fns);
    memset(fns, 0, sizeof fns);
    r->RegisterHooks(hooks);
    memset(hooks, 0, sizeof hooks);
    r->SetModulePriority(-5);
    kvzre = r->GetRuntime();
    return 1;
}
#else
extern "C" {
// A null-terminated list of module names, exported with C linkage so that it can be found by its
// plain name.
KVZ_EXPORT const char *KVZ_mod_hostdep_MainLibraryDependencies[] = {"KVZ_mod_hosttest", nullptr};
}
// Makes only three registrar calls and declares no globals; its hooks write to the hooklog of the
// module it depends on.
extern "C" KVZ_EXPORT int KVZ_mod_hostdep_MainLibraryExports(__KVZRegistrar__ *r) {
    __KVZFunction__ fns[] = {{"ht_dep()", "I", 0, ht_dep}, {nullptr, nullptr, 0, nullptr}};
    __KVZHook__ hooks[] = {{1, init}, {2, frame}, {4, release}, {0, nullptr}};
    r->RegisterFunctions(fns);
    r->RegisterHooks(hooks);
    kvzre = r->GetRuntime();
    return 1;
}
#endif
