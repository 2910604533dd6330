// The expression evaluator's cases: texts with the answers of
// "calculatef(S)" and "calculate(S)" (an error answers 0 and 0.0).  The
// tests check every table; the evaluator's fuzz target writes the texts as
// its seeds.
#ifndef STRINGS_EVAL_CASES_H
#define STRINGS_EVAL_CASES_H

#include <math.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace evalcases {

// Both answers are compared with ==, so value has to be the exact double the evaluator computes,
// and int_value that double cut toward zero: "10 / 4" is 2.5 and 2. A value outside the int range
// pairs with INT32_MIN, as 3e9 does.
struct EvalCase {
    std::string text;
    double value;       // calculatef's answer
    int32_t int_value;  // calculate's answer
};
using Table = std::vector<EvalCase>;

// An error answers the same pair as a real zero, so a bad row and a good row of value 0, such as
// "sqrt 0", expect identical results.
inline EvalCase bad(const std::string &t) { return {t, 0.0, 0}; }
inline EvalCase good(const std::string &t, double v, int32_t i) { return {t, v, i}; }
// For whole results only: a fractional second argument would convert to int, so 2.5 would become 2
// in both fields. Such rows need the three-argument form.
inline EvalCase good(const std::string &t, int32_t i) { return {t, (double)i, i}; }

inline std::string repeat(const std::string &t, size_t n)
{
    std::string r;
    for (size_t k = 0; k < n; k++) r += t;
    return r;
}

// Where another grouping would also parse, the value tells them apart. "1 + 2 << 3" is 24 because
// + binds before <<; "6 | 1 & 3" is (6 | 1) & 3 = 3, since & and | share one level and run left to
// right. "not 1 + 1" is -2 + 1 = -1, so a prefix word takes only the next operand.
inline Table precedence()
{
    return {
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
    };
}

// The remainder works on operands cut to ints and keeps the sign of the left one: 7.9 % 3 is 1 and
// -7 % 3 is -1. Shift counts wrap at 32, so 1 << 33 is 1 << 1 = 2.
inline Table operators()
{
    return {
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
        good("sqrt 2", sqrt(2.0), 1),
        good("sqrt 0", 0),
        good("2.5 * 2", 5),
        good("0.1 + 0.2", 0.1 + 0.2, 0),
    };
}

// Hex numbers are read unsigned and stay doubles, so 0xFFFFFFFF is 4294967295 and only the int
// answer leaves the range.
inline Table numbers_and_words()
{
    return {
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
    };
}

// The divisor of % is cut to an int before the zero test, so 5 % 0.5 fails like 5 % 0. A point
// needs a digit after it but none before: "5." fails, ".5" does not.
inline Table errors()
{
    return {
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
    };
}

// The postfix code holds 64 items: a longer expression is an error.
inline Table code_limit()
{
    // Thirty-one additions make 32 numbers and 31 operators, 63 items; one more addition adds two,
    // so binary operators step over 64. Unary minus adds one item at a time and reaches the limit
    // exactly.
    return {
        good("1" + repeat(" + 1", 31), 32),   // 63 items
        bad("1" + repeat(" + 1", 32)),        // 65 items
        good(repeat("-", 63) + "1", -1),      // 64 items
        bad(repeat("-", 64) + "1"),
    };
}

// Deep nesting is a syntax error, not a recursion without bound.
inline Table nesting_limit()
{
    // The accepted 200 parentheses exceed the 64 code items, so parentheses take up no item.
    return {
        good(repeat("(", 200) + "1" + repeat(")", 200), 1),
        bad(repeat("(", 100000) + "1" + repeat(")", 100000)),
        bad(repeat("-", 100000) + "1"),
        bad(repeat("!", 100000) + "1"),
        bad(repeat("sqrt ", 50000) + "1"),
        bad(repeat("(", 100000)),
    };
}

// A failed expression leaves nothing behind for the next one.
inline Table fresh_each_call()
{
    // Row order matters here: each failing text is followed directly by one that must succeed.
    return {
        bad("1 +"),
        good("2", 2),
        bad("(((("),
        good("3 * 3", 9),
    };
}

// A table left out of this list is missing from what callers of all() get, even if a test runs it
// by name.
inline std::vector<Table> all()
{
    return {precedence(), operators(), numbers_and_words(), errors(), code_limit(), nesting_limit(),
            fresh_each_call()};
}

}  // namespace evalcases

#endif
