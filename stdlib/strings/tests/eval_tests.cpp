// The expression evaluator through "calculate(S)" and "calculatef(S)":
// precedence, operators, numbers, words and every kind of error (which
// answers 0 and 0.0).  The case tables are in eval_cases.h.
#include "eval_cases.h"
#include "strings_fixture.h"

namespace {

void run(kvz::Host &host, const evalcases::Table &cases)
{
    for (const evalcases::EvalCase &c : cases) {
        kvz::Result ri = host.call("calculate(S)", {c.text});
        kvz::Result rf = host.call("calculatef(S)", {c.text});
        EXPECT_TRUE(ri.kind == 'I' && ri.i == c.int_value) << "calculate(\"" << c.text << "\") gave " << ri.i;
        EXPECT_TRUE(rf.kind == 'D' && rf.d == c.value) << "calculatef(\"" << c.text << "\") gave " << rf.d;
    }
    EXPECT_TRUE(host.errors.empty());
}

}  // namespace

TEST_F(StringsTest, EvaluatorPrecedence) { run(host, evalcases::precedence()); }
TEST_F(StringsTest, EvaluatorOperators) { run(host, evalcases::operators()); }
TEST_F(StringsTest, EvaluatorNumbersAndWords) { run(host, evalcases::numbers_and_words()); }

TEST_F(StringsTest, EvaluatorErrors)
{
    run(host, evalcases::errors());
    // A character code is not an expression.
    EXPECT_EQ(host.call("calculate(S)", {'7'}).i, 0);
    EXPECT_EQ(host.call("calculatef(S)", {'7'}).d, 0.0);
}

TEST_F(StringsTest, EvaluatorCodeLimit) { run(host, evalcases::code_limit()); }
TEST_F(StringsTest, EvaluatorNestingLimit) { run(host, evalcases::nesting_limit()); }
TEST_F(StringsTest, EvaluatorStartsAfreshEachCall) { run(host, evalcases::fresh_each_call()); }
