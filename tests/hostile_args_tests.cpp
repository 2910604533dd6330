// Hostile arguments across every module.  A script may hand any word to a
// text argument; the words below 256 are not addresses but character codes
// (0 the empty text).  Every script function any module registers with a
// text argument is called with 0, 65 and 255 for each of its texts, in 8,
// 16 and 32-bit video modes, and must answer without a fault.  Every
// function with integer arguments is called with the integer limits, ids
// that name nothing and absurd counts in them, all at once and one at a
// time, and must answer without a fault too.  And every function of every
// module is called with no calling process, as the host may call it from a
// hook or its own start-up.
//
// The functions come from the registration tables themselves, so that a
// function added later cannot escape; the few that read a text from an
// argument registered under another letter are listed below.  Each one
// runs in a child process: a fault then names its function and the walk
// goes on to the others.
// The program works in a fresh temporary folder, so that the savers that
// write a file named "A" leave nothing behind.
#include <gtest/gtest.h>

#include <dirent.h>
#include <ftw.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kvz_host.h"

// An absurd count may ask for more memory than there is: the sanitizers'
// allocator then gives NULL, as the C library's does, instead of ending the
// program, so that the functions' own handling of it runs.
extern "C" __attribute__((visibility("default"), used)) const char *__asan_default_options() {
    return "allocator_may_return_null=1";
}

namespace {

// The words below 256 a script can pass as a text: the empty text and two
// one-character texts.
constexpr int32_t kTextWords[] = {0, 65, 255};

// The integer words a script can pass where a number, an id or a count is
// read: the limits, around zero, around the character codes and the sizes.
constexpr int32_t kIntWords[] = {INT32_MIN, -65536, -2, -1, 0, 1, 2, 255, 256, 65535, 65536, INT32_MAX};
// And the ids of a live process and of a killed one (set by start_all).
int32_t live_id = 0, stale_id = 0;

// These end the program or start other programs.
const std::set<std::string> kSkipped = {"exit", "system", "exec"};

// Functions that read a text from an argument registered under another
// letter (positions from 0).
const std::map<std::string, std::vector<size_t>> kOtherTexts = {
    {"load_pal(I)", {0}},           {"palette_load(I)", {0}},     {"palette_save(I)", {0}},
    {"write_in_map(I,V,I)", {1}},   {"file_exists(I)", {0}}};

// Functions that read an address from an integer argument (positions from
// 0): the walk hands them the scratch area there.
const std::map<std::string, std::vector<size_t>> kAddresses = {{"convert_palette(I,I,I)", {2}},
                                                               {"map_convert_palette(I,I,I)", {2}}};

// Functions whose last argument is the size of the array a pointer argument
// points at: the function can only trust it, so the walk leaves it at 1,
// within the scratch area.
const std::set<std::string> kArraySizeLast = {"path_find", "save"};

// Functions that may answer before popping all their arguments (the host
// drops what is left): the flic start outside 8-bit modes, path_find when
// its ends or map are refused before it pops the mode, and strtokcount,
// which only peeks at its text.  Every other function pops exactly its
// arguments on every path.
const std::set<std::string> kMayLeaveArguments = {"fli_start", "start_fli", "path_find", "strtokcount"};

bool is_address(const kvz::FunctionRecord &f, size_t k) {
    auto a = kAddresses.find(f.signature);
    return a != kAddresses.end() && std::find(a->second.begin(), a->second.end(), k) != a->second.end();
}

// Every module the build makes: a walk over fewer would pass too easily.
const char *const kModules[] = {"graphics2D", "input",  "sound",   "text2D",  "scroll2D", "mode72D",
                                "pathfind2D", "flic",   "math",    "tween",   "stdmain",  "strings",
                                "timers",     "wm",     "file",    "dynmem",  "algorithm"};

// What pointer arguments point at: a zeroed area, large and aligned enough
// for any variable a function reads or writes.
alignas(16) uint8_t scratch[4096];

// The positions of f's text arguments.
std::vector<size_t> texts_of(const kvz::FunctionRecord &f) {
    auto other = kOtherTexts.find(f.signature);
    if (other != kOtherTexts.end()) return other->second;
    std::vector<size_t> at;
    for (size_t k = 0; k < f.letters.size(); k++)
        if (f.letters[k] == "S") at.push_back(k);
    return at;
}

// V, the typed pointers (IP, DWP, ...) and the structures (T(type), by
// address; TP(type)).
bool is_pointer(const std::string &l) { return l == "V" || l.back() == 'P' || l[0] == 'T'; }

// The arguments of one call: the texts as given, every other argument the
// small value `other` (pointers: the scratch area).
std::vector<kvz::Arg> arguments(const kvz::FunctionRecord &f, int other, const std::vector<int32_t> &texts) {
    std::vector<kvz::Arg> a;
    const std::vector<size_t> at = texts_of(f);
    size_t t = 0;
    for (size_t k = 0; k < f.letters.size(); k++) {
        const std::string &l = f.letters[k];
        if (t < at.size() && at[t] == k) a.push_back(kvz::Arg::word(texts[t++]));
        else if (l == "F") a.push_back((float)other);
        else if (l == "D") a.push_back((double)other);
        else if (l == "ST") a.push_back(kvz::Arg::words({0, 0, other, 1, (int32_t)(intptr_t)scratch}));
        else if (is_pointer(l) || is_address(f, k)) a.push_back(kvz::Arg((const void *)scratch));
        else a.push_back(other);
    }
    return a;
}

// One call of f; false (told on stderr) when it did not answer: found
// nothing, or set no result and did not end.
bool answers(kvz::Host &h, const kvz::FunctionRecord &f, const std::vector<kvz::Arg> &args, const char *what,
             int32_t word) {
    memset(scratch, 0, sizeof scratch);
    kvz::Result r = h.call(f.signature, args);
    if (r.found && r.pushed && r.left != 0 && !kMayLeaveArguments.count(f.name)) {
        fprintf(stderr, "%s (%s %d): %d argument words left unpopped\n", f.signature.c_str(), what, word, r.left);
        return false;
    }
    if (r.found && (r.pushed || r.ended)) return true;
    fprintf(stderr, "%s (%s %d): no answer\n", f.signature.c_str(), what, word);
    return false;
}

// Calls f with every combination of the hostile words in its texts, the
// other arguments 0 and then 1.  Returns the number of calls that did not
// answer.
int call_all(kvz::Host &h, const kvz::FunctionRecord &f) {
    int n = (int)texts_of(f).size(), combos = 1, bad = 0;
    for (int k = 0; k < n; k++) combos *= 3;
    for (int other : {0, 1}) {
        for (int c = 0; c < combos; c++) {
            std::vector<int32_t> texts;
            for (int k = 0, r = c; k < n; k++, r /= 3) texts.push_back(kTextWords[r % 3]);
            bad += !answers(h, f, arguments(f, other, texts), "others", other);
        }
    }
    return bad;
}

// The positions of f's integer arguments (I and DW).
std::vector<size_t> ints_of(const kvz::FunctionRecord &f) {
    const std::vector<size_t> texts = texts_of(f);
    const size_t n = f.letters.size() - (kArraySizeLast.count(f.name) ? 1 : 0);
    std::vector<size_t> at;
    for (size_t k = 0; k < n; k++)
        if ((f.letters[k] == "I" || f.letters[k] == "DW") && std::find(texts.begin(), texts.end(), k) == texts.end() &&
            !is_address(f, k))
            at.push_back(k);
    return at;
}

// Calls f with each hostile word in all its integer arguments at once, then
// in each one alone with the others 1; texts are "A", pointers the scratch
// area.  Returns the number of calls that did not answer.
int call_all_ints(kvz::Host &h, const kvz::FunctionRecord &f) {
    const std::vector<size_t> at = ints_of(f);
    const std::vector<int32_t> texts(texts_of(f).size(), 'A');
    int bad = 0;
    std::vector<int32_t> words(std::begin(kIntWords), std::end(kIntWords));
    words.push_back(live_id);
    words.push_back(stale_id);
    for (int32_t w : words) {
        std::vector<kvz::Arg> all = arguments(f, 1, texts);
        for (size_t k : at) all[k] = w;
        bad += !answers(h, f, all, "all", w);
        if (at.size() < 2) continue;
        for (size_t k : at) {
            std::vector<kvz::Arg> one = arguments(f, 1, texts);
            one[k] = w;
            bad += !answers(h, f, one, "one", w);
        }
    }
    return bad;
}

// Calls f with no calling process (as from a hook or the host's own
// start-up), its integer arguments all 0, 1 (also the type of the live
// processes), -1 (every process) and then the live process's id, its
// texts "A" and its pointers the scratch area.  Returns the number of calls
// that did not answer.
int call_without_caller(kvz::Host &h, const kvz::FunctionRecord &f) {
    h.set_no_caller();
    const std::vector<int32_t> texts(texts_of(f).size(), 'A');
    int bad = 0;
    for (int32_t w : {0, 1, -1, live_id}) {
        std::vector<kvz::Arg> all = arguments(f, 1, texts);
        for (size_t k : ints_of(f)) all[k] = w;
        bad += !answers(h, f, all, "no caller", w);
    }
    return bad;
}

// A fresh temporary folder as the working folder, removed at the end.
class TempFolder {
  public:
    TempFolder() {
        char t[] = "/tmp/kvz_hostile_XXXXXX";
        path_ = mkdtemp(t) ? t : "";
        if (getcwd(old_, sizeof old_) && !path_.empty() && chdir(path_.c_str()) == 0) ok_ = true;
    }
    ~TempFolder() {
        if (chdir(old_) != 0) return;
        if (!path_.empty()) remove_tree(path_);
    }
    bool ok() const { return ok_; }
    // Empties the folder between two functions: each one finds no file.
    void clear() const {
        for (const std::string &e : entries()) remove_tree(path_ + "/" + e);
    }

  private:
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        if (DIR *d = opendir(path_.c_str())) {
            while (dirent *e = readdir(d))
                if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) out.push_back(e->d_name);
            closedir(d);
        }
        return out;
    }
    static void remove_tree(const std::string &p) {
        nftw(p.c_str(), [](const char *f, const struct stat *, int, struct FTW *) { return ::remove(f); }, 16,
             FTW_DEPTH | FTW_PHYS);
    }
    std::string path_;
    char old_[PATH_MAX] = {};
    bool ok_ = false;
};

// Runs the calls of one function in a child process; "" when every call
// answered, else what went wrong (the signal or status of the child).
std::string run_in_child(kvz::Host &h, const kvz::FunctionRecord &f, int (*calls)(kvz::Host &,
                                                                            const kvz::FunctionRecord &)) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) _exit(calls(h, f) ? 3 : 0);
    if (pid < 0) return "fork failed";
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    pid_t r;
    while ((r = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (r == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return "did not return";
    }
    if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
    if (WEXITSTATUS(status) == 3) return "no answer";
    if (WEXITSTATUS(status)) return "exit status " + std::to_string(WEXITSTATUS(status)) + " (a sanitizer's report)";
    return "";
}

// Every module loaded and started in a video mode of the given depth, with
// a graph 1 in the system library and in library 1, so that functions
// given file and graph 1 reach their other arguments.
void start_all(kvz::Host &h, int depth) {
    h.load_all();
    for (const char *m : kModules) ASSERT_NE(h.module(m), nullptr) << m;
    for (const auto &o : kOtherTexts) ASSERT_NE(h.find_function(o.first, 0), nullptr) << o.first;
    h.init();
    h.frame();
    ASSERT_NE(h.call("mode_set(I,I,I)", {320, 240, depth}).i, KVZ_FAIL);
    h.frame();
    // A graph 1 in the system library and in library 1, so that functions
    // given file and graph 1 reach their texts.
    int lib = h.call("fpg_new()").i;
    if (lib == 0) lib = h.call("fpg_new()").i;
    ASSERT_EQ(lib, 1);
    ASSERT_EQ(h.call("fpg_new_map(I,I,I,I)", {0, 1, 8, 8}).i, 1);
    ASSERT_EQ(h.call("fpg_new_map(I,I,I,I)", {1, 1, 8, 8}).i, 1);
    live_id = h.spawn()->process_id;
    __KVZProcess__ *gone = h.spawn();
    stale_id = gone->process_id;
    h.kill(gone);
    h.clear_reports();
}

// Runs `calls` for every function `take` accepts, each in a child process.
void walk(int depth, bool (*take)(const kvz::FunctionRecord &),
          int (*calls)(kvz::Host &, const kvz::FunctionRecord &)) {
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    kvz::Host h;
    ASSERT_NO_FATAL_FAILURE(start_all(h, depth));
    int walked = 0;
    std::vector<std::string> faulted;
    for (const auto &m : h.modules())
        for (const kvz::FunctionRecord &f : m->functions) {
            if (!take(f) || kSkipped.count(f.name)) continue;
            walked++;
            std::string what = run_in_child(h, f, calls);
            folder.clear();
            if (!what.empty()) faulted.push_back(f.signature + " [" + m->name + "]: " + what);
        }
    EXPECT_GT(walked, 100);
    std::string list;
    for (const std::string &s : faulted) list += "\n  " + s;
    EXPECT_TRUE(faulted.empty()) << faulted.size() << " of " << walked << " functions faulted in " << depth
                                 << " bits:" << list;
}

class HostileTexts : public ::testing::TestWithParam<int> {};

TEST_P(HostileTexts, EveryTextArgumentTakesCharacterCodes) {
    walk(GetParam(), [](const kvz::FunctionRecord &f) { return !texts_of(f).empty(); }, call_all);
}

TEST_P(HostileTexts, EveryIntegerArgumentTakesLimitsStaleIdsAndAbsurdCounts) {
    walk(GetParam(), [](const kvz::FunctionRecord &f) { return !ints_of(f).empty(); }, call_all_ints);
}

// Every function of every module, called with no calling process.
TEST(NoCaller, EveryFunctionAnswersWithNoCallingProcess) {
    walk(32, [](const kvz::FunctionRecord &) { return true; }, call_without_caller);
}

INSTANTIATE_TEST_SUITE_P(Depths, HostileTexts, ::testing::Values(8, 16, 32),
                         [](const ::testing::TestParamInfo<int> &i) { return std::to_string(i.param) + "bit"; });

}  // namespace
