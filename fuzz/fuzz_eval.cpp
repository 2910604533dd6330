// Expression evaluator of the strings module: the input is the text of an
// expression (up to its first NUL byte).  Any text must compile and run
// within the evaluator's bounds; the same text must give the same answer
// when evaluated again (nothing is left from the call before), and a text
// that evaluates gives the same value inside parentheses when that still
// evaluates.  Started with an empty corpus folder, the target first writes
// the texts of the evaluator's test tables there as seeds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "eval_cases.h"
#include "seed_folder.h"
#include "strings_eval.h"

namespace {

[[noreturn]] void finding(const char *what, const std::string &text) {
    fprintf(stderr, "evaluator finding: %s for \"%.200s\"\n", what, text.c_str());
    abort();
}

struct Answer {
    bool ok;
    double value;
};

Answer evaluate(const std::string &text) {
    Answer a{false, 0};
    a.ok = kvzstr::calculate_expresion(text.c_str(), &a.value);
    return a;
}

// The same answer, bit for bit (a NaN equals itself).
bool same(const Answer &a, const Answer &b) {
    return a.ok == b.ok && (!a.ok || memcmp(&a.value, &b.value, sizeof a.value) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    const char *dir = kvzfuzz::empty_seed_folder(*argc, *argv);
    if (!dir) return 0;
    int n = 0;
    for (const evalcases::Table &table : evalcases::all())
        for (const evalcases::EvalCase &c : table) {
            // The longest nesting cases are larger than the runs' inputs.
            if (c.text.size() > 4096) continue;
            std::string name = std::string(dir) + "/seed" + std::to_string(n++) + ".txt";
            FILE *f = fopen(name.c_str(), "wb");
            if (!f || fwrite(c.text.data(), 1, c.text.size(), f) != c.text.size()) finding("seed write", name);
            fclose(f);
        }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text((const char *)data, strnlen((const char *)data, size));
    Answer first = evaluate(text);
    (void)kvzstr::to_int(first.value);
    if (!same(first, evaluate(text))) finding("a second evaluation differs", text);
    if (first.ok) {
        Answer wrapped = evaluate("(" + text + ")");
        if (wrapped.ok && !same(first, wrapped)) finding("parentheses change the value", text);
    }
    return 0;
}
