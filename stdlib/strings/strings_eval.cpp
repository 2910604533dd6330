// Expression evaluator: a recursive-descent compiler from an expression
// text to postfix code, and a stack machine that runs the code on doubles.
//
// Precedence, lowest first: the logical operators (xor, or, and share one
// level), the shifts, + and -, then *, / and mod, then the prefix
// operators.  Everything is computed in doubles; the bitwise operators
// work on the operands truncated to 32-bit ints.
#include "strings_eval.h"

#include <math.h>
#include <stdint.h>

namespace kvzstr {

namespace {

// One numbering serves the scanner and the postfix code: the parser hands operator tokens to
// emit() as op codes. OP_NEG needs its own number because TOK_MINUS in the code already means
// subtraction.
enum Token {
    TOK_NONE = 0,
    TOK_END = 1,
    TOK_ERROR = 2,
    TOK_NUMBER = 3,
    TOK_OPEN = 4,
    TOK_CLOSE = 5,
    TOK_PLUS = 6,
    TOK_MINUS = 7,
    TOK_TIMES = 8,
    TOK_DIVIDE = 9,
    TOK_MOD = 10,
    TOK_SHL = 11,
    TOK_SHR = 12,
    TOK_XOR = 13,
    TOK_OR = 14,
    TOK_AND = 15,
    TOK_NOT = 16,
    TOK_SQRT = 17,
    OP_NEG = 18,   // op code only: a prefix minus
};

// Each number and operator takes one item, while parentheses and prefix pluses take none: a sum of
// 32 numbers needs 63 items and fits, one of 33 needs 65 and fails.
const int kCodeItems = 64;
const int kStackItems = 64;
// Deepest nesting of parentheses, prefix operators and sqrt.  A text
// nested deeper is a syntax error rather than a recursion without bound.
const int kMaxNesting = 256;

struct Item {
    int op;
    double value;
};

// The evaluator's state: one evaluator for the whole module.
const char *p_exp;
// The one token of lookahead, and also the error latch: once it is TOK_ERROR, get_token() and
// emit() do nothing, so the parser unwinds without checking after each call.
int token;
double result;
Item expc[kCodeItems];
int iexpc;
int nesting;

void error() { token = TOK_ERROR; }

void emit(int op, double value = 0)
{
    if (token == TOK_ERROR) return;
    if (iexpc >= kCodeItems) { error(); return; }
    expc[iexpc].op = op;
    expc[iexpc].value = value;
    iexpc++;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Leaves p_exp on the first character past the number. Hex takes no fraction, and there is no
// exponent form: 1e5 scans as 1 and then the unknown word "e", an error.
void get_number()
{
    token = TOK_NUMBER;
    result = 0;
    if (p_exp[0] == '0' && (p_exp[1] == 'x' || p_exp[1] == 'X')) {
        p_exp += 2;
        if (hex_value(*p_exp) < 0) { token = TOK_ERROR; result = 0; return; }
        for (int d; (d = hex_value(*p_exp)) >= 0; p_exp++) result = result * 16 + d;
        return;
    }
    while (is_digit(*p_exp)) result = result * 10 + (*p_exp++ - '0');
    // 2.75 adds up as 2 + 7/10 + 5/100. A digit must follow the point, so ".5" is accepted and
    // "5." is not.
    if (*p_exp == '.') {
        p_exp++;
        if (!is_digit(*p_exp)) { token = TOK_ERROR; return; }
        double div = 10;
        while (is_digit(*p_exp)) {
            result += (*p_exp++ - '0') / div;
            div *= 10;
        }
    }
}

struct Word {
    const char *text;
    int token;
};
const Word kWords[] = {
    {"mod", TOK_MOD}, {"not", TOK_NOT}, {"xor", TOK_XOR}, {"or", TOK_OR},
    {"and", TOK_AND}, {"sqrt", TOK_SQRT},
};

void get_word()
{
    char w[32];
    int n = 0;
    while (n < 31 && ((*p_exp >= 'a' && *p_exp <= 'z') || (*p_exp >= 'A' && *p_exp <= 'Z'))) {
        char c = *p_exp++;
        w[n++] = (c >= 'A' && c <= 'Z') ? (char)(c + 32) : c;
    }
    w[n] = 0;
    // Both texts must end together, so a mere prefix does not match: "orx" is not "or".
    auto same = [&](const char *a) {
        int k = 0;
        for (; a[k] && a[k] == w[k]; k++) {}
        return a[k] == 0 && w[k] == 0;
    };
    if (same("pi")) {
        token = TOK_NUMBER;
        result = M_PI;
        return;
    }
    for (const Word &k : kWords)
        if (same(k.text)) { token = k.token; return; }
    token = TOK_ERROR;
}

void get_token()
{
    if (token == TOK_ERROR) return;
    while (*p_exp == ' ') p_exp++;
    // Unsigned, so that bytes above 127 fail the range test below instead of turning negative
    // where char is signed.
    unsigned char c = (unsigned char)*p_exp;
    // p_exp stays on the terminator, so asking again yields TOK_END again and never reads past the
    // text.
    if (c == 0) { token = TOK_END; return; }
    if (c < 32 || c > 127) { token = TOK_ERROR; return; }
    switch (c) {
    case '(': token = TOK_OPEN; p_exp++; return;
    case ')': token = TOK_CLOSE; p_exp++; return;
    case '+': token = TOK_PLUS; p_exp++; return;
    case '-': token = TOK_MINUS; p_exp++; return;
    case '*': token = TOK_TIMES; p_exp++; return;
    case '/': token = TOK_DIVIDE; p_exp++; return;
    case '%': token = TOK_MOD; p_exp++; return;
    case '!': token = TOK_NOT; p_exp++; return;
    // The doubled spelling means the same as the single one, so 6 && 3 is the bitwise 2, not a
    // truth value.
    case '|': case '^': case '&':
        token = c == '|' ? TOK_OR : c == '^' ? TOK_XOR : TOK_AND;
        p_exp += p_exp[1] == (char)c ? 2 : 1;
        return;
    case '<': case '>':
        if (p_exp[1] != (char)c) { token = TOK_ERROR; return; }
        token = c == '<' ? TOK_SHL : TOK_SHR;
        p_exp += 2;
        return;
    }
    if (is_digit((char)c) || c == '.') { get_number(); return; }
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) { get_word(); return; }
    token = TOK_ERROR;
}

void expression();

// Guards one level of nesting (a parenthesis, a prefix operator, sqrt);
// ok is false, and the text a syntax error, when it goes too deep.
struct Nest {
    bool ok;
    // Counts the level even when it is refused, because the destructor runs either way and must
    // find something to undo.
    Nest() : ok(++nesting <= kMaxNesting) { if (!ok) error(); }
    ~Nest() { nesting--; }
};

// Like every parsing function here, expects token to be the first of its operand and leaves it on
// the first one after.
void primary()
{
    switch (token) {
    case TOK_NUMBER:
        // Must come before get_token(), which overwrites result when another number follows.
        emit(TOK_NUMBER, result);
        get_token();
        return;
    case TOK_SQRT: {
        Nest guard;
        if (!guard.ok) return;
        get_token();
        // Takes only a primary, so sqrt 4 + 5 is 7, and sqrt -4 is a syntax error without
        // parentheses.
        primary();
        emit(TOK_SQRT);
        return;
    }
    case TOK_OPEN: {
        Nest guard;
        if (!guard.ok) return;
        get_token();
        expression();
        if (token != TOK_CLOSE) { error(); return; }
        get_token();
        return;
    }
    default:
        error();
    }
}

void unary()
{
    while (token == TOK_PLUS) get_token();
    if (token == TOK_MINUS || token == TOK_NOT) {
        Nest guard;
        if (!guard.ok) return;
        int op = token == TOK_MINUS ? OP_NEG : TOK_NOT;
        get_token();
        // The recursion emits the inner operator first: -!5 becomes 5, TOK_NOT, OP_NEG, giving -6
        // and then 6.
        unary();
        emit(op);
        return;
    }
    primary();
}

// One left-associative binary level: operand { op operand }.
template <void (*Operand)(), int... Ops>
void binary_level()
{
    Operand();
    for (;;) {
        // Saved because get_token() replaces token, while the operator may only be emitted after
        // its right operand. 7-2-1 becomes 7 2 - 1 -, which is 4.
        int op = token;
        bool match = ((op == Ops) || ...);
        if (!match) return;
        get_token();
        Operand();
        emit(op);
    }
}

void term() { binary_level<unary, TOK_TIMES, TOK_DIVIDE, TOK_MOD>(); }
void level3() { binary_level<term, TOK_PLUS, TOK_MINUS>(); }
void level2() { binary_level<level3, TOK_SHL, TOK_SHR>(); }
// With one shared level, 6 xor 3 and 1 runs left to right: 5, then 1. C precedence would give 7.
void expression() { binary_level<level2, TOK_XOR, TOK_OR, TOK_AND>(); }

// Writes *out only on success. An operator replaces its operands with its result, so a complete
// expression ends with exactly one value on the stack.
bool evalute_expresion(double *out)
{
    double stack[kStackItems];
    int sp = 0;
    for (int k = 0; k < iexpc; k++) {
        const Item &it = expc[k];
        if (it.op == TOK_NUMBER) {
            if (sp >= kStackItems) return false;
            stack[sp++] = it.value;
            continue;
        }
        bool unary_op = it.op == TOK_NOT || it.op == TOK_SQRT || it.op == OP_NEG;
        if (sp < (unary_op ? 1 : 2)) return false;
        if (unary_op) {
            double &v = stack[sp - 1];
            switch (it.op) {
            case TOK_NOT: v = ~to_int(v); break;
            case TOK_SQRT:
                // Written as a negated range so that NaN, which fails every comparison, is refused
                // too.
                if (!(v >= 0 && v < 2147483647.0)) return false;
                v = sqrt(v);
                break;
            default: v = -v; break;
            }
            continue;
        }
        double a = stack[sp - 2], b = stack[sp - 1];
        double r;
        int32_t ia = to_int(a), ib = to_int(b);
        switch (it.op) {
        case TOK_PLUS: r = a + b; break;
        case TOK_MINUS: r = a - b; break;
        case TOK_TIMES: r = a * b; break;
        case TOK_DIVIDE:
            if (b == 0) return false;
            r = a / b;
            break;
        case TOK_MOD:
            // Tests the truncated divisor, so 5 mod 0.5 fails although b is not zero. The
            // remainder takes the sign of the left operand: -7 mod 3 is -1.
            if (ib == 0) return false;
            // INT_MIN % -1 would trap; its remainder is 0.
            r = ib == -1 ? 0 : ia % ib;
            break;
        // Only the low five bits of the count are used, so 1 << 33 is 2. Shifting as unsigned
        // keeps bits moving into the sign defined.
        case TOK_SHL: r = (int32_t)((uint32_t)ia << (ib & 31)); break;
        case TOK_SHR: r = ia >> (ib & 31); break;
        case TOK_XOR: r = ia ^ ib; break;
        case TOK_OR: r = ia | ib; break;
        case TOK_AND: r = ia & ib; break;
        default: return false;
        }
        sp--;
        stack[sp - 1] = r;
    }
    if (sp != 1) return false;
    *out = stack[0];
    return true;
}

}  // namespace

int to_int(double d)
{
    // The bounds are exclusive and one past the int range because the cast truncates toward zero:
    // 2147483647.9 still fits. NaN fails the test and also yields INT32_MIN.
    if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
    return (int)d;
}

// Resets the shared state, compiles the whole text, then runs it, so one call must finish before
// another starts. *value is left untouched on failure.
bool calculate_expresion(const char *text, double *value)
{
    p_exp = text;
    token = TOK_NONE;
    iexpc = 0;
    nesting = 0;
    get_token();
    expression();
    // Catches leftover text as well as errors: "1 2" stops at the second number. An empty text
    // fails because primary() finds no operand.
    if (token != TOK_END) {
        token = TOK_ERROR;
        return false;
    }
    double v;
    if (!evalute_expresion(&v)) {
        token = TOK_ERROR;
        return false;
    }
    token = TOK_NUMBER;
    result = v;
    *value = v;
    return true;
}

}  // namespace kvzstr
