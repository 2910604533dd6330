// Every registered record pops its arguments with the pops its letters
// name, last argument first, and sets exactly one result with the push of
// its result letter (struct results with their declared size); value
// arguments are only read.
#include <map>

#include "math_fixture.h"

namespace {

using namespace mt;

// Names of the pops and pushes in the order they happen. The log is emptied right before each
// record's call, so it holds the traffic of one call.
std::vector<std::string> g_log;
// Copy of the runtime table taken before its slots are replaced. The wrappers forward through it,
// so calls still do their work, and the table is put back from it at the end. Copied after the
// replacement, it would make each wrapper call itself.
__KVZRuntime__ g_orig;

int rPopInt() { g_log.push_back("PopInt"); return g_orig.PopInt(); }
float rPopFloat() { g_log.push_back("PopFloat"); return g_orig.PopFloat(); }
double rPopDouble() { g_log.push_back("PopDouble"); return g_orig.PopDouble(); }
void *rPopStruct() { g_log.push_back("PopStruct"); return g_orig.PopStruct(); }
void *rPopStructPtr() { g_log.push_back("PopStructPtr"); return g_orig.PopStructPtr(); }
int32_t *rPopIntPtr() { g_log.push_back("PopIntPtr"); return g_orig.PopIntPtr(); }
float *rPopFloatPtr() { g_log.push_back("PopFloatPtr"); return g_orig.PopFloatPtr(); }
double *rPopDoublePtr() { g_log.push_back("PopDoublePtr"); return g_orig.PopDoublePtr(); }
void rPushInt(int v) { g_log.push_back("PushInt"); g_orig.PushInt(v); }
void rPushFloat(float v) { g_log.push_back("PushFloat"); g_orig.PushFloat(v); }
void rPushDouble(double v) { g_log.push_back("PushDouble"); g_orig.PushDouble(v); }
// The size goes into the log entry, so a struct pushed with the wrong byte count fails the log
// comparison.
void rPushStruct(const void *p, int n) { g_log.push_back("PushStruct:" + std::to_string(n)); g_orig.PushStruct(p, n); }

// Bytes of a declared script type, from its name.
int type_size(const std::string &t) {
    // Names starting with d have 8-byte elements, the others 4-byte ones. dmat3x2 becomes mat3x2
    // and gives 3 * 2 * 8 = 48; mat3 has no second digit, so its column count repeats the row
    // count and gives 36.
    int elem = t[0] == 'd' ? 8 : 4;
    std::string s = (t[0] == 'i' || t[0] == 'd') ? t.substr(1) : t;
    if (s == "bbox") return 4 * elem;
    if (s.compare(0, 3, "vec") == 0) return (s[3] - '0') * elem;
    int r = s[3] - '0', c = s.size() > 4 ? s[5] - '0' : r;
    return r * c * elem;
}

std::string inner(const std::string &letter) {
    // Needs one opening parenthesis and a closing one at the very end: TP(mat2x3) has a = 2 and
    // length 10, so six characters from index 3 give mat2x3.
    size_t a = letter.find('(');
    return letter.substr(a + 1, letter.size() - a - 2);
}

TEST(MathCalls, EveryRecordPopsAndPushesItsLetters) {
    kvz::Host &h = host();
    const kvz::ModuleInfo *m = h.module("math");
    ASSERT_NE(m, nullptr);
    __KVZRuntime__ *rt = h.runtime();
    g_orig = *rt;
    rt->PopInt = rPopInt;
    rt->PopFloat = rPopFloat;
    rt->PopDouble = rPopDouble;
    rt->PopStruct = rPopStruct;
    rt->PopStructPtr = rPopStructPtr;
    rt->PopIntPtr = rPopIntPtr;
    rt->PopFloatPtr = rPopFloatPtr;
    rt->PopDoublePtr = rPopDoublePtr;
    rt->PushInt = rPushInt;
    rt->PushFloat = rPushFloat;
    rt->PushDouble = rPushDouble;
    rt->PushStruct = rPushStruct;

    const std::map<std::string, std::string> pops = {{"I", "PopInt"},        {"F", "PopFloat"},
                                                     {"D", "PopDouble"},     {"IP", "PopIntPtr"},
                                                     {"FP", "PopFloatPtr"},  {"DP", "PopDoublePtr"}};
    for (const kvz::FunctionRecord &r : m->functions) {
        // One buffer per argument, 128 bytes of a fill pattern and a
        // guard word after the declared extent.
        std::vector<std::vector<uint8_t>> bufs(r.letters.size());
        std::vector<Arg> args;
        std::vector<std::string> want;
        for (size_t k = 0; k < r.letters.size(); k++) {
            const std::string &L = r.letters[k];
            // bufs already has its final length, so the data pointer handed to the argument below
            // stays valid through the call.
            bufs[k].assign(144, 0);
            // Each four bytes read as the float 0.5 (0x3F000000) on a little-endian machine, so a
            // stray zero or overwrite shows.
            for (int b = 0; b < 128; b++) bufs[k][b] = (uint8_t)(b % 4 == 3 ? 0x3f : 0);  // floats 0.5-ish
            if (L == "I") args.push_back(Arg(1));
            else if (L == "F") args.push_back(Arg(0.5f));
            else if (L == "D") args.push_back(Arg(0.5));
            else args.push_back(Arg((const void *)bufs[k].data()));
            // Inserting at the front reverses the order: letters I, F expect PopFloat and then
            // PopInt.
            if (pops.count(L)) want.insert(want.begin(), pops.at(L));
            else if (L.compare(0, 3, "TP(") == 0) want.insert(want.begin(), "PopStructPtr");
            else want.insert(want.begin(), "PopStruct");
        }
        std::vector<std::vector<uint8_t>> before = bufs;
        const std::string &R = r.result;
        // The push comes after the pops. Since whole logs are compared, a second push or a missing
        // one fails too.
        if (R == "I") want.push_back("PushInt");
        else if (R == "F") want.push_back("PushFloat");
        else if (R == "D") want.push_back("PushDouble");
        else want.push_back("PushStruct:" + std::to_string(type_size(inner(R))));

        g_log.clear();
        kvz::Result res = h.call(r.signature, args);
        EXPECT_TRUE(res.found && !res.ended) << r.signature;
        EXPECT_EQ(g_log, want) << r.signature;
        if (R.compare(0, 2, "T(") == 0) {
            EXPECT_EQ((int)res.bytes.size(), type_size(inner(R))) << r.signature;
        }

        // These two families write through their matrix argument, so it is exempt from the
        // unchanged check and tested beyond its extent instead.
        bool writes = r.name == "mat_identity" || r.name == "mat_null";
        for (size_t k = 0; k < bufs.size(); k++) {
            const std::string &L = r.letters[k];
            if (L == "IP" || L == "FP" || L == "DP") {
                // One element written, nothing beyond it.
                size_t n = L == "DP" ? 8 : 4;
                EXPECT_TRUE(std::equal(bufs[k].begin() + n, bufs[k].end(), before[k].begin() + n)) << r.signature;
            } else if (L.size() > 1 && !(writes && L.compare(0, 3, "TP(") == 0)) {
                EXPECT_EQ(bufs[k], before[k]) << r.signature << " changed argument " << k + 1;
            } else if (writes) {
                // For TP(mat3) n is 36, so bytes 36 to 143 must keep their contents.
                size_t n = type_size(inner(L));
                EXPECT_TRUE(std::equal(bufs[k].begin() + n, bufs[k].end(), before[k].begin() + n)) << r.signature;
            }
        }
    }
    *rt = g_orig;
    // Leave the shared state as start-up made it.
    EXPECT_EQ(ci("mathlib_set_angleunit(I)", {0}), 1);
    // The fill pattern read as an int is far outside -1000 to 1000, which the int arc functions
    // report. Tests that expect an empty error list share this host.
    h.clear_reports();
}

}  // namespace
