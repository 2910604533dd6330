// The expression evaluator through "calculate(S)" and "calculatef(S)":
// precedence, operators, numbers, words and every kind of error (which
// answers 0 and 0.0).
#include <cmath>

#include "strings_fixture.h"

namespace {

struct EvalCase {
    std::string text;
    double value;       // calculatef's answer
    int32_t int_value;  // calculate's answer
};

// An error: both answer 0.
EvalCase bad(const std::string &t) { return {t, 0.0, 0}; }
EvalCase good(const std::string &t, double v, int32_t i) { return {t, v, i}; }
EvalCase good(const std::string &t, int32_t i) { return {t, (double)i, i}; }

void run(kvz::Host &host, const std::vector<EvalCase> &cases)
{
    for (const EvalCase &c : cases) {
        kvz::Result ri = host.call("calculate(S)", {c.text});
        kvz::Result rf = host.call("calculatef(S)", {c.text});
        EXPECT_TRUE(ri.kind == 'I' && ri.i == c.int_value) << "calculate(\"" << c.text << "\") gave " << ri.i;
        EXPECT_TRUE(rf.kind == 'D' && rf.d == c.value) << "calculatef(\"" << c.text << "\") gave " << rf.d;
    }
    EXPECT_TRUE(host.errors.empty());
}

std::string repeat(const std::string &t, size_t n)
{
    std::string r;
    for (size_t k = 0; k < n; k++) r += t;
    return r;
}

}  // namespace

TEST_F(StringsTest, EvaluatorPrecedence)
{
    run(host, {
        good("1 + 2 << 3", 24),
        good("1 << 2 + 3", 32),
        good("2 + 3 & 1", 1),
        good("2 * 3 + 4", 10),
        good("2 + 3 * 4", 14),
        good("2 * (3 + 4)", 14),
        good("10 - 4 - 3", 3),
        good("64 / 4 / 2", 8),
        good("1 << 2 << 3", 32),
        good("7 / 2 mod 2", 1),
        good("1 & 3 | 4", 5),
        good("6 | 1 & 3", 3),
        good("-2 * 3", -6),
        good("-(2 + 3) * 2", -10),
        good("not 1 + 1", -1),
        good("sqrt 4 + 5", 7),
        good("sqrt(4 + 5)", 3),
        good("((((((((((7))))))))))", 7),
    });
}

TEST_F(StringsTest, EvaluatorOperators)
{
    run(host, {
        good("6 xor 3", 5),
        good("6 ^ 3", 5),
        good("6 ^^ 3", 5),
        good("5 | 2", 7),
        good("5 || 2", 7),
        good("5 or 2", 7),
        good("5 & 3", 1),
        good("5 && 3", 1),
        good("5 AND 3", 1),
        good("not 0", -1),
        good("!0", -1),
        good("!!5", 5),
        good("7 mod -3", 1),
        good("-7 % 3", -1),
        good("7.9 % 3", 1),
        good("-2147483648 % -1", 0),
        good("10 / 4", 2.5, 2),
        good("-10 / 4", -2.5, -2),
        good("1 << 33", 2),
        good("1 << 31", -2147483648.0, INT32_MIN),
        good("-1 >> 1", -1),
        good("-16 >> 2", -4),
        good("2 - -3", 5),
        good("--5", 5),
        good("+ + 5", 5),
        good("-+-5", 5),
        good("sqrt 16", 4),
        good("sqrt 2", std::sqrt(2.0), 1),
        good("sqrt 0", 0),
        good("2.5 * 2", 5),
        good("0.1 + 0.2", 0.1 + 0.2, 0),
    });
}

TEST_F(StringsTest, EvaluatorNumbersAndWords)
{
    run(host, {
        good("0x1F", 31),
        good("0XfF", 255),
        good("0x10 + 0.5", 16.5, 16),
        good("0xFFFFFFFF", 4294967295.0, INT32_MIN),
        good(".5", 0.5, 0),
        good("12.5", 12.5, 12),
        good("007", 7),
        good("pi", M_PI, 3),
        good("PI * 2", M_PI * 2, 6),
        good("3000000000", 3e9, INT32_MIN),
        good("-3000000000", -3e9, INT32_MIN),
        good("2147483647", 2147483647),
        good("-2147483648", -2147483648.0, INT32_MIN),
        good("-2147483648.5", -2147483648.5, INT32_MIN),
        good("   42   ", 42),
    });
}

TEST_F(StringsTest, EvaluatorErrors)
{
    run(host, {
        bad(""),
        bad("   "),
        bad("0x"),
        bad("0xg"),
        bad("5."),
        bad("1e5"),
        bad("1 / 0"),
        bad("1 / (2 - 2)"),
        bad("5 % 0"),
        bad("5 % 0.5"),
        bad("sqrt(-1)"),
        bad("sqrt -4"),
        bad("sqrt(3000000000)"),
        bad("sqrt 2147483647"),
        bad("sqrt"),
        bad("1 2"),
        bad("(1 + 2"),
        bad("1 + 2)"),
        bad("()"),
        bad("1 +"),
        bad("* 2"),
        bad("1 < 2"),
        bad("1 > 2"),
        bad("1\t+ 2"),
        bad("foo"),
        bad("mod"),
        bad("pix"),
        bad("2 $ 3"),
        bad("\xE9"),
    });
    // A character code is not an expression.
    EXPECT_EQ(host.call("calculate(S)", {'7'}).i, 0);
    EXPECT_EQ(host.call("calculatef(S)", {'7'}).d, 0.0);
}

// The postfix code holds 64 items: a longer expression is an error.
TEST_F(StringsTest, EvaluatorCodeLimit)
{
    std::string sum32 = "1" + repeat(" + 1", 31);   // 63 items
    std::string sum33 = "1" + repeat(" + 1", 32);   // 65 items
    run(host, {
        good(sum32, 32),
        bad(sum33),
        good(repeat("-", 63) + "1", -1),   // 64 items
        bad(repeat("-", 64) + "1"),
    });
}

// Deep nesting is a syntax error, not a recursion without bound.
TEST_F(StringsTest, EvaluatorNestingLimit)
{
    run(host, {
        good(repeat("(", 200) + "1" + repeat(")", 200), 1),
        bad(repeat("(", 100000) + "1" + repeat(")", 100000)),
        bad(repeat("-", 100000) + "1"),
        bad(repeat("!", 100000) + "1"),
        bad(repeat("sqrt ", 50000) + "1"),
        bad(repeat("(", 100000)),
    });
}

// A failed expression leaves nothing behind for the next one.
TEST_F(StringsTest, EvaluatorStartsAfreshEachCall)
{
    run(host, {
        bad("1 +"),
        good("2", 2),
        bad("(((("),
        good("3 * 3", 9),
    });
}
