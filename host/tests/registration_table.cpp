/*
 * Compares what a loaded module registered with the rows its tests expect, and reports differences
 * as GoogleTest failures. The rows are filtered by kind: constants are compared by position,
 * declaration texts as one joined string per kind, and function records first as sets of
 * signatures, then in order. Only a wrong record count or a null function ends the check early;
 * after other mismatches the comparison goes on.
 */
#include "registration_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace kvz {

namespace {

// Both lists keep registration order, so a swapped pair fails even when the sizes agree. The row's
// double is cast to T before comparing, so a float 0.1 is compared with 0.1 rounded to float, not
// with the double.
template <class T>
void expect_constants(const std::vector<std::pair<std::string, T>> &got, const RegistrationRow *rows, size_t n,
                      RegistrationRow::Kind kind, const char *what) {
    std::vector<std::pair<std::string, T>> want;
    for (size_t i = 0; i < n; i++)
        if (rows[i].kind == kind) want.emplace_back(rows[i].text, (T)rows[i].value);
    EXPECT_EQ(got.size(), want.size()) << what;
    // Stops at the shorter list, so a size mismatch reported above doesn't lead to reading past
    // the end.
    for (size_t i = 0; i < got.size() && i < want.size(); i++) {
        EXPECT_EQ(got[i].first, want[i].first) << what << " " << i;
        EXPECT_EQ(got[i].second, want[i].second) << what << " " << want[i].first;
    }
}

std::string joined(const RegistrationRow *rows, size_t n, RegistrationRow::Kind kind) {
    std::string s;
    for (size_t i = 0; i < n; i++)
        if (rows[i].kind == kind) s += rows[i].text;
    return s;
}

}  // namespace

void expect_registration(const ModuleInfo &m, const RegistrationRow *rows, size_t n) {
    SCOPED_TRACE(m.name);
    expect_constants(m.int_constants, rows, n, RegistrationRow::Int, "integer constant");
    expect_constants(m.float_constants, rows, n, RegistrationRow::Float, "float constant");
    expect_constants(m.double_constants, rows, n, RegistrationRow::Double, "double constant");
    EXPECT_EQ(m.types, joined(rows, n, RegistrationRow::Types));
    EXPECT_EQ(m.globals, joined(rows, n, RegistrationRow::Globals));
    EXPECT_EQ(m.locals, joined(rows, n, RegistrationRow::Locals));

    std::vector<const RegistrationRow *> want;
    for (size_t i = 0; i < n; i++)
        if (rows[i].kind == RegistrationRow::Function) want.push_back(&rows[i]);
    // The records missing and the records not expected, all named at once.
    std::set<std::string> got_sigs, want_sigs;
    for (const FunctionRecord &f : m.functions) got_sigs.insert(f.signature);
    for (const RegistrationRow *r : want) want_sigs.insert(r->text);
    std::string missing, extra;
    for (const std::string &s : want_sigs)
        if (!got_sigs.count(s)) missing += "\n  " + s;
    for (const std::string &s : got_sigs)
        if (!want_sigs.count(s)) extra += "\n  " + s;
    EXPECT_TRUE(missing.empty()) << "records missing:" << missing;
    EXPECT_TRUE(extra.empty()) << "records not in the table:" << extra;

    // The records in order; one implementation, one function.
    ASSERT_EQ(m.functions.size(), want.size());
    // Two maps, because each direction catches a different error: implementations A and B both
    // running f fails in owner, while A running f and later g fails in by_implementation.
    std::map<std::string, KVZScriptFn> by_implementation;
    std::map<KVZScriptFn, std::string> owner;
    for (size_t i = 0; i < want.size(); i++) {
        const FunctionRecord &got = m.functions[i];
        const RegistrationRow &w = *want[i];
        SCOPED_TRACE(w.text);
        EXPECT_EQ(got.signature, w.text) << "record " << i;
        EXPECT_EQ(got.result, w.result);
        EXPECT_EQ(got.flags, w.flags);
        ASSERT_NE(got.function, nullptr);
        auto f = by_implementation.emplace(w.implementation, got.function);
        EXPECT_EQ(f.first->second, got.function) << "not shared with the other records of " << w.implementation;
        auto o = owner.emplace(got.function, w.implementation);
        EXPECT_EQ(o.first->second, w.implementation) << "shared with " << o.first->second;
    }
}

}  // namespace kvz
