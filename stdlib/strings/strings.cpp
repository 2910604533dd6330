// Strings module: character codes and number conversions, tests of one
// character or of a whole text, searches and comparisons, functions that
// build a new text, functions that edit a string variable in place, and
// the expression evaluator's two entry points.
//
// Texts are single-byte (Windows-1252) and handled byte by byte.  A text
// argument arrives as a raw word: below 256 it is the one-character text of
// that character code (0 the empty text) and is never read as an address.
// New texts are built in a host string buffer; edits write only into
// string variables, within their capacity.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <array>
#include <cmath>

#include "kvz_api.h"
#include "kvz_module.h"
#include "strings_eval.h"

using kvz::fail;
using kvz::push;

__KVZRuntime__ *kvzre;

namespace {

enum {
    STR_ERR_TOO_LONG = 140,   // the result would not fit into the destination
    STR_ERR_NOT_VAR = 164,    // the destination is not a string variable
};

// Host string buffers hold at least 1024 bytes.
const size_t kResultChars = 1023;
// Counts that are "256" by default (strdup, strdupcount).
const int kDefaultCount = 256;

typedef unsigned char uchar;

// ------------------------------------------------------------------------
// Character tables
// ------------------------------------------------------------------------

// Control codes map to '?' except a few with a printable stand-in; the
// code 0 maps to the space.
constexpr void map_controls(std::array<uchar, 256> &t)
{
    t[0] = 32;
    for (int c = 1; c < 32; c++) t[c] = '?';
    t[7] = 0x95;
    t[15] = 0xA4;
    t[20] = 0xB6;
    t[21] = 0xA7;
}

constexpr std::array<uchar, 256> make_lower()
{
    std::array<uchar, 256> t{};
    for (int c = 0; c < 256; c++) t[c] = (uchar)c;
    map_controls(t);
    for (int c = 'A'; c <= 'Z'; c++) t[c] = (uchar)(c + 32);
    t[0x8A] = 0x9A;
    t[0x8C] = 0x9C;
    t[0x8E] = 0x9E;
    t[0x9F] = 0xFF;
    for (int c = 0xC0; c <= 0xDE; c++)
        if (c != 0xD7) t[c] = (uchar)(c + 0x20);
    return t;
}

constexpr std::array<uchar, 256> make_upper()
{
    std::array<uchar, 256> t{};
    for (int c = 0; c < 256; c++) t[c] = (uchar)c;
    map_controls(t);
    for (int c = 'a'; c <= 'z'; c++) t[c] = (uchar)(c - 32);
    t[0x9A] = 0x8A;
    t[0x9C] = 0x8C;
    t[0x9E] = 0x8E;
    t[0xFF] = 0x9F;
    for (int c = 0xE0; c <= 0xFE; c++)
        if (c != 0xF7) t[c] = (uchar)(c - 0x20);
    return t;
}

constexpr std::array<int, 256> make_asciialpha()
{
    std::array<int, 256> t{};
    const int ranges[][2] = {
        {'A', 'Z'}, {'a', 'z'}, {0x8A, 0x8A}, {0x8E, 0x8E}, {0x9B, 0x9B}, {0x9E, 0x9F},
        {0xC0, 0xC5}, {0xC7, 0xCF}, {0xD1, 0xD6}, {0xD9, 0xDD}, {0xE0, 0xE5},
        {0xE7, 0xEF}, {0xF1, 0xF6}, {0xF9, 0xFD}, {0xFF, 0xFF},
    };
    for (const auto &r : ranges)
        for (int c = r[0]; c <= r[1]; c++) t[c] = 1;
    return t;
}

constexpr std::array<uchar, 256> lower_table = make_lower();
constexpr std::array<uchar, 256> upper_table = make_upper();
constexpr std::array<int, 256> table_asciialpha = make_asciialpha();

// Character classes of the tests.
bool c_digit(unsigned c) { return c >= '0' && c <= '9'; }
bool c_az(unsigned c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool c_alnum(unsigned c) { return c_digit(c) || c_az(c); }
bool c_bin(unsigned c) { return c == '0' || c == '1'; }
bool c_oct(unsigned c) { return c >= '0' && c <= '7'; }
bool c_hex(unsigned c) { return c_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool c_space(unsigned c) { return c == ' '; }
bool c_simb(unsigned c) { return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || c > 122; }
bool c_lower(unsigned c) { return (c >= 'a' && c <= 'z') || c == 0x9A || c == 0x9C || c == 0x9E; }
bool c_upper(unsigned c) { return (c >= 'A' && c <= 'Z') || c == 0x8A || c == 0x8C || c == 0x8E; }
bool c_letter(unsigned c) { return table_asciialpha[c & 255] != 0; }
bool c_letter_or_digit(unsigned c) { return c_digit(c) || c_letter(c); }
bool c_letter_or_space(unsigned c) { return c == ' ' || c_letter(c); }
bool c_not_lower(unsigned c) { return !c_lower(c); }
bool c_not_upper(unsigned c) { return !c_upper(c); }

// ------------------------------------------------------------------------
// Arguments and results
// ------------------------------------------------------------------------

bool is_char_value(int32_t raw) { return (uint32_t)raw < 256; }

// A text argument: a one-character value or the address of a text, by the
// shared rule (kvz::TextArg).  The functions here pop it as a raw word
// (kvz::TextWord), also among other arguments in kvz::pop_args.
class Text {
  public:
    Text() = default;
    explicit Text(const kvz::TextArg &t) : t_(t) {}
    bool is_char() const { return t_.is_char(); }
    const uchar *s() const { return (const uchar *)t_.c_str(); }
    const char *c_str() const { return t_.c_str(); }
    size_t len() const { return strlen(c_str()); }
    // The character a one-character argument stands for: the value itself,
    // or the first character of a text.
    uchar first() const { return s()[0]; }
    int32_t raw() const { return t_.word(); }

  private:
    kvz::TextArg t_;
};

}  // namespace

namespace kvz {
template <>
struct ArgPop<Text> {
    static Text pop(__KVZRuntime__ *rt) { return Text(kvz::pop<TextWord>(rt)); }
};
}  // namespace kvz

namespace {

// The host's own test of a text value (it may or may not refuse values
// below 256).
bool refused(int32_t raw) { return kvzre->IsNullString((const char *)(uintptr_t)(uint32_t)raw) != 0; }
// A real text (an address) that the host accepts.
bool is_text(int32_t raw) { return !is_char_value(raw) && !refused(raw); }

bool in_set(uchar c, const uchar *set)
{
    for (; *set; set++)
        if (*set == c) return true;
    return false;
}

int push_text(const char *t)
{
    kvzre->PushString(t);
    return (int)(intptr_t)t;
}

// A new text result in a host string buffer; characters past what the
// buffer holds are dropped.
class Out {
  public:
    Out() : b_(kvzre->GetStringBuffer()), n_(0)
    {
        kvzre->CommitStringBuffer();
        b_[0] = 0;
    }
    void put(uchar c)
    {
        if (n_ < kResultChars) b_[n_++] = (char)c;
    }
    void put(const uchar *s, size_t n)
    {
        for (size_t k = 0; k < n; k++) put(s[k]);
    }
    size_t size() const { return n_; }
    char *data() { return b_; }
    // Formats into the buffer directly (snprintf cuts at its end).
    template <typename... A>
    void format(const char *fmt, A... a)
    {
        int r = snprintf(b_, kResultChars + 1, fmt, a...);
        n_ = r < 0 ? 0 : (size_t)r > kResultChars ? kResultChars : (size_t)r;
    }
    void trim_to(size_t n) { if (n < n_) n_ = n; }
    int push()
    {
        b_[n_] = 0;
        return push_text(b_);
    }

  private:
    char *b_;
    size_t n_;
};

// The destination of an in-place edit: its address and capacity once the
// host confirmed that it is a string variable; otherwise error 164 is
// reported and ok() is false.
class Dest {
  public:
    Dest(const Text &t, const char *name) : raw_(t.raw()), name_(name)
    {
        ok_ = !t.is_char() && kvzre->IsStringVar(t.c_str());
        if (!ok_) {
            kvz::report(STR_ERR_NOT_VAR, name, 1, raw_);
            return;
        }
        s_ = const_cast<char *>(t.c_str());
        cap_ = kvzre->GetStringCapacity(s_);
        if (cap_ < 0) cap_ = 0;
    }
    bool ok() const { return ok_; }
    char *s() const { return s_; }
    size_t cap() const { return (size_t)cap_; }
    size_t len() const { return strlen(s_); }
    // False after reporting error 140 when n characters do not fit.
    bool fits(size_t n) const
    {
        if (n <= cap()) return true;
        kvz::report(STR_ERR_TOO_LONG, name_, 1, raw_);
        return false;
    }
    bool fits_signed(long long n) const { return n < 0 || fits((size_t)n); }

  private:
    int32_t raw_;
    const char *name_;
    bool ok_ = false;
    char *s_ = nullptr;
    int cap_ = 0;
};

void reverse(char *s, size_t n)
{
    for (size_t i = 0, j = n; i + 1 < j; i++, j--) {
        char t = s[i];
        s[i] = s[j - 1];
        s[j - 1] = t;
    }
}

// Digits of a magnitude, least significant first; 0 gives none.
size_t digits_lsf(uint32_t v, char out[10])
{
    size_t n = 0;
    for (; v; v /= 10) out[n++] = (char)('0' + v % 10);
    return n;
}

uint32_t magnitude(int32_t v) { return v < 0 ? 0u - (uint32_t)v : (uint32_t)v; }

// ------------------------------------------------------------------------
// Conversions
// ------------------------------------------------------------------------

int KVZ_asccode()
{
    const int32_t v = kvz::pop<int32_t>(kvzre);
    if (!is_char_value(v)) return push(0);
    Out o;
    if (v) o.put((uchar)v);
    return o.push();
}

int KVZ_char()
{
    Text t(kvz::pop_text_word(kvzre));
    return push(t.is_char() ? t.raw() : t.first());
}

int KVZ_atoi()
{
    Text t(kvz::pop_text_word(kvzre));
    if (t.is_char()) return push(0);
    const uchar *s = t.s();
    bool neg = *s == '-';
    if (neg) s++;
    uint32_t v = 0;
    for (; *s; s++) {
        if (!c_digit(*s)) return push(0);
        v = v * 10 + (*s - '0');
    }
    return push((int32_t)(neg ? 0u - v : v));
}

int KVZ_btoi()
{
    Text t(kvz::pop_text_word(kvzre));
    if (t.is_char()) return push(0);
    const uchar *s = t.s();
    uint32_t v = 0;
    for (size_t i = t.len(), weight = 0; i-- > 0; weight++) {
        if (!c_bin(s[i])) return push(0);
        if (s[i] == '1' && weight < 32) v |= 1u << weight;
    }
    return push((int32_t)v);
}

int KVZ_itob()
{
    const uint32_t v = (uint32_t)kvz::pop<int32_t>(kvzre);
    Out o;
    for (int b = 31; b >= 0; b--) o.put((v >> b) & 1 ? '1' : '0');
    return o.push();
}

int KVZ_itoa()
{
    const int32_t v = kvz::pop<int32_t>(kvzre);
    Out o;
    o.format("%d", v);
    return o.push();
}

int KVZ_uitoa()
{
    const uint32_t v = kvz::pop<uint32_t>(kvzre);
    Out o;
    o.format("%u", v);
    return o.push();
}

int KVZ_ftoa()
{
    const int32_t decimals = kvzre->GetArgCount() >= 2 ? kvz::pop<int32_t>(kvzre) : 0;
    const double x = kvz::pop<double>(kvzre);
    Out o;
    if (std::isnan(x)) {
        // Not a number is written with its sign, as the GNU C library
        // writes it (the MinGW run time would drop it).
        o.format("%s", std::signbit(x) ? "-nan" : "nan");
    } else if (decimals > 0) {
        // More decimals than the buffer holds could never be shown.
        int d = decimals > (int)kResultChars ? (int)kResultChars : decimals;
        o.format("%.*f", d, x);
    } else {
        o.format("%f", x);
    }
    if (decimals == 0 && memchr(o.data(), '.', o.size())) {
        size_t n = o.size();
        while (n > 0 && o.data()[n - 1] == '0') n--;
        if (n > 0 && o.data()[n - 1] == '.') n--;
        o.trim_to(n);
        if (n == 0) o.put('0');
    }
    return o.push();
}

int KVZ_atof()
{
    Text t(kvz::pop_text_word(kvzre));
    // atof is strtod without the end pointer; the MinGW run time's own
    // strtod also reads infinities, not-a-number and hexadecimal numbers,
    // where the Windows C library's atof answers 0.
    double v = t.is_char() ? 0.0 : strtod(t.c_str(), nullptr);
    kvzre->PushDouble(v);
    return 0;
}

// lower() and upper(): a character code goes through the table; a string
// variable is changed in place; any other text is copied changed into a
// new text, so that literals and results of other calls stay intact.
template <const std::array<uchar, 256> &Table>
int case_map()
{
    const kvz::TextArg arg = kvz::pop_text_word(kvzre);
    if (arg.is_char()) return push(Table[arg.word()]);
    char *t = const_cast<char *>(arg.c_str());
    if (kvzre->IsStringVar(t)) {
        for (uchar *p = (uchar *)t; *p; p++) *p = Table[*p];
        return push_text(t);
    }
    Out o;
    for (const uchar *p = (const uchar *)t; *p; p++) o.put(Table[*p]);
    return o.push();
}

int KVZ_calculate()
{
    Text t(kvz::pop_text_word(kvzre));
    double v = 0;
    if (t.is_char() || !kvzstr::calculate_expresion(t.c_str(), &v))
        return push(0);
    return push(kvzstr::to_int(v));
}

int KVZ_calculatef()
{
    Text t(kvz::pop_text_word(kvzre));
    double v = 0;
    if (t.is_char() || !kvzstr::calculate_expresion(t.c_str(), &v))
        v = 0;
    kvzre->PushDouble(v);
    return 0;
}

// ------------------------------------------------------------------------
// Tests of one character and of a whole text
// ------------------------------------------------------------------------

// The first character of the text (or the character code itself) in a
// class; 0x80000000 when the host refuses the value, and for a character
// code when RefuseChar is set.
template <bool (*Class)(unsigned), bool RefuseChar = false>
int first_char_test()
{
    Text t(kvz::pop_text_word(kvzre));
    if (refused(t.raw()) || (RefuseChar && t.is_char())) return fail();
    return push(Class(t.first()) ? 1 : 0);
}

int KVZ_isnumdigit()
{
    Text t(kvz::pop_text_word(kvzre));
    return push(t.raw() >= '0' && t.raw() <= '9' ? 1 : 0);
}

enum Quantifier { SOME, EVERY };

// SOME: 1 when some character is in the class; EVERY: 1 when every one is
// (the empty text too).  Character codes and refused texts: 0x80000000.
template <Quantifier Q, bool (*Class)(unsigned)>
int text_test()
{
    Text t(kvz::pop_text_word(kvzre));
    if (!is_text(t.raw())) return fail();
    for (const uchar *p = t.s(); *p; p++) {
        bool in = Class(*p);
        if (Q == SOME && in) return push(1);
        if (Q == EVERY && !in) return push(0);
    }
    return push(Q == EVERY ? 1 : 0);
}

// Digits and points, not beginning with a point, nothing after a second
// point.
int KVZ_isstrdigit()
{
    Text t(kvz::pop_text_word(kvzre));
    if (!is_text(t.raw())) return fail();
    const uchar *s = t.s();
    if (*s == '.') return push(0);
    int points = 0;
    for (; *s; s++) {
        if (points == 2) return push(0);
        if (*s == '.') points++;
        else if (!c_digit(*s)) return push(0);
    }
    return push(1);
}

// ------------------------------------------------------------------------
// Searches and comparisons
// ------------------------------------------------------------------------

int sign(int d) { return (d > 0) - (d < 0); }

// n cut to the length when it is negative or larger.
size_t cut(int32_t n, size_t len) { return n < 0 || (size_t)n > len ? len : (size_t)n; }

int KVZ_strlen()
{
    Text t(kvz::pop_text_word(kvzre));
    return push(t.is_char() ? KVZ_FAIL : (int)t.len());
}

int KVZ_strcmp()
{
    Text t, u;
    kvz::pop_args(kvzre, t, u);
    return push(sign(strcmp(t.c_str(), u.c_str())));
}

int KVZ_strncmp()
{
    Text t, u;
    int32_t n;
    kvz::pop_args(kvzre, t, u, n);
    if (refused(t.raw()) || refused(u.raw())) return fail();
    size_t m = cut(n, t.len());
    const uchar *a = t.s(), *b = u.s();
    for (size_t i = 0; i < m; i++)
        if (a[i] != b[i]) return push(a[i] < b[i] ? -1 : 1);
    return push(0);
}

int KVZ_strchr()
{
    Text t, set;
    kvz::pop_args(kvzre, t, set);
    if (!is_text(t.raw()) || !is_text(set.raw())) return fail();
    for (const uchar *p = t.s(); *p; p++)
        if (in_set(*p, set.s())) return push((int)(p - t.s()));
    return push(-1);
}

int KVZ_strchrcount()
{
    Text t, c;
    kvz::pop_args(kvzre, t, c);
    if (!is_text(t.raw()) || refused(c.raw())) return fail();
    int n = 0;
    for (const uchar *p = t.s(); *p; p++) n += *p == c.first();
    return push(n);
}

int KVZ_strnchr()
{
    Text t, c;
    int32_t n;
    kvz::pop_args(kvzre, t, c, n);
    if (!is_text(t.raw())) return fail();
    size_t m = cut(n, t.len());
    const void *hit = memchr(t.s(), c.first(), m);
    return push(hit && c.first() ? (int)((const uchar *)hit - t.s()) : -1);
}

// Index of the first occurrence of `u` in the first `m` bytes of `t` (the
// occurrence may run past them), or -1.
int find(const uchar *t, size_t lt, size_t m, const uchar *u, size_t lu)
{
    if (!lu) return -1;
    for (size_t i = 0; i < m && lt - i >= lu; i++)
        if (memcmp(t + i, u, lu) == 0) return (int)i;
    return -1;
}

// The search starts at `start` and never goes past the end of the text:
// the bytes of a string variable beyond its terminator are stale.
int KVZ_strstr()
{
    const int32_t start = kvzre->GetArgCount() >= 3 ? kvz::pop<int32_t>(kvzre) : 0;
    Text t, u;
    kvz::pop_args(kvzre, t, u);
    if (t.is_char() || start < 0) return push(-1);
    if (start >= kvzre->GetStringCapacity(t.c_str())) return push(-1);
    size_t lt = t.len();
    if ((size_t)start >= lt) return push(-1);
    size_t rest = lt - start;
    return push(find(t.s() + start, rest, rest, u.s(), u.len()));
}

int KVZ_strnstr()
{
    Text t, u;
    int32_t n;
    kvz::pop_args(kvzre, t, u, n);
    if (!is_text(t.raw()) || !is_text(u.raw())) return fail();
    size_t lt = t.len();
    return push(find(t.s(), lt, cut(n, lt), u.s(), u.len()));
}

int KVZ_strneqspn()
{
    Text t, set;
    kvz::pop_args(kvzre, t, set);
    if (refused(t.raw()) || refused(set.raw())) return fail();
    for (const uchar *p = t.s(); *p; p++)
        if (!in_set(*p, set.s())) return push((int)(p - t.s()));
    return push(-1);
}

// The number of positions (below the shorter length) holding different
// characters, plus how much longer one text is than the other.
int KVZ_strneqchrs()
{
    Text t, u;
    kvz::pop_args(kvzre, t, u);
    if (!is_text(t.raw()) || !is_text(u.raw())) return fail();
    size_t lt = t.len(), lu = u.len(), m = lt < lu ? lt : lu;
    int n = 0;
    for (size_t i = 0; i < m; i++) n += t.s()[i] != u.s()[i];
    return push(n + (int)(lt > lu ? lt - lu : lu - lt));
}

int KVZ_strneqlen()
{
    Text t, u;
    kvz::pop_args(kvzre, t, u);
    return push((int)t.len() - (int)u.len());
}

// Reads its argument without popping it.
int KVZ_strtokcount()
{
    Text t(kvz::TextArg(kvzre->PeekArg()));
    if (!is_text(t.raw())) return fail();
    int n = 0;
    bool in_word = false;
    for (const uchar *p = t.s(); *p; p++) {
        bool word = *p != ' ';
        n += word && !in_word;
        in_word = word;
    }
    return push(n);
}

// ------------------------------------------------------------------------
// New texts
// ------------------------------------------------------------------------

int KVZ_strlft()
{
    Text t;
    int32_t n;
    kvz::pop_args(kvzre, t, n);
    if (t.is_char()) return push(0);
    Out o;
    o.put(t.s(), cut(n, t.len()));
    return o.push();
}

int KVZ_strrht()
{
    Text t;
    int32_t n;
    kvz::pop_args(kvzre, t, n);
    if (t.is_char()) return push(0);
    size_t len = t.len(), m = cut(n, len);
    Out o;
    o.put(t.s() + (len - m), m);
    return o.push();
}

int KVZ_strmid()
{
    Text t;
    int32_t start, n;
    kvz::pop_args(kvzre, t, start, n);
    if (t.is_char()) return push(0);
    size_t len = t.len();
    size_t from = start < 1 ? 0 : (size_t)start - 1;
    Out o;
    if (from < len && n != 0) o.put(t.s() + from, cut(n, len - from));
    return o.push();
}

enum Trim { TRIM_LEFT = 1, TRIM_RIGHT = 2, TRIM_BOTH = 3 };

template <int Sides, bool RefuseNull>
int trim()
{
    Text t(kvz::pop_text_word(kvzre));
    if (t.is_char() || (RefuseNull && refused(t.raw()))) return push(0);
    const uchar *b = t.s(), *e = b + t.len();
    if (Sides & TRIM_LEFT)
        while (b < e && *b == ' ') b++;
    if (Sides & TRIM_RIGHT)
        while (e > b && e[-1] == ' ') e--;
    Out o;
    o.put(b, (size_t)(e - b));
    return o.push();
}

int KVZ_strttrm()
{
    Text t(kvz::pop_text_word(kvzre));
    if (!is_text(t.raw())) return push(0);
    Out o;
    for (const uchar *p = t.s(); *p; p++)
        if (*p != ' ') o.put(*p);
    return o.push();
}

int KVZ_strunique()
{
    Text t(kvz::pop_text_word(kvzre));
    if (!is_text(t.raw())) return push(0);
    bool seen[256] = {};
    Out o;
    for (const uchar *p = t.s(); *p; p++) {
        if (seen[*p]) continue;
        seen[*p] = true;
        o.put(*p);
    }
    return o.push();
}

int KVZ_struniquechr()
{
    Text t, c;
    kvz::pop_args(kvzre, t, c);
    if (!is_text(t.raw()) || refused(c.raw())) return push(0);
    bool seen = false;
    Out o;
    for (const uchar *p = t.s(); *p; p++) {
        if (*p == c.first()) {
            if (seen) continue;
            seen = true;
        }
        o.put(*p);
    }
    return o.push();
}

int KVZ_strdup()
{
    Text c;
    int32_t n;
    kvz::pop_args(kvzre, c, n);
    if (n < 1) n = kDefaultCount;
    Out o;
    if (c.first())
        for (int32_t k = 0; k < n && o.size() < kResultChars; k++) o.put(c.first());
    return o.push();
}

// Whole copies while the result holds fewer than 256 characters.
int KVZ_strdupcount()
{
    Text t;
    int32_t n;
    kvz::pop_args(kvzre, t, n);
    if (!is_text(t.raw())) return push(0);
    if (n < 1) n = kDefaultCount;
    size_t len = t.len();
    Out o;
    if (len)
        for (int32_t k = 0; k < n && o.size() < (size_t)kDefaultCount; k++) o.put(t.s(), len);
    return o.push();
}

// The pattern's # characters, right to left, take the digits of |v| (least
// significant first), then "-" for a negative v, then "0".
int KVZ_strfmt()
{
    Text pattern;
    int32_t v;
    kvz::pop_args(kvzre, pattern, v);
    if (pattern.is_char()) return push(0);
    char digits[10];
    size_t nd = digits_lsf(magnitude(v), digits), next = 0;
    bool sign_left = v < 0;
    Out o;
    o.put(pattern.s(), pattern.len());
    for (size_t i = o.size(); i-- > 0;) {
        char &c = o.data()[i];
        if (c != '#') continue;
        if (next < nd) c = digits[next++];
        else if (sign_left) { c = '-'; sign_left = false; }
        else c = '0';
    }
    return o.push();
}

// Field n (from 1) of t between the separators sep[0].  Both texts are
// popped with PopString; the result is pushed as a buffer address.
int KVZ_strsection()
{
    kvz::TextArg text, separator;
    int32_t n;
    kvz::pop_args(kvzre, text, separator, n);
    const Text t(text), sep(separator);
    char *b = kvzre->GetStringBuffer();
    b[0] = 0;
    if (t.raw() && sep.raw() && n >= 1) {
        uchar s = sep.first();
        const uchar *p = t.s();
        if (s && *p) {
            for (int32_t field = 1; field < n && p; field++) {
                p = (const uchar *)strchr((const char *)p, s);
                if (p) p++;
            }
            if (p) {
                size_t k = 0;
                for (; p[k] && p[k] != s && k < kResultChars; k++) b[k] = (char)p[k];
                b[k] = 0;
            }
        }
    }
    return push((int)(intptr_t)b);
}

// ------------------------------------------------------------------------
// In-place edits of string variables
// ------------------------------------------------------------------------

int KVZ_strcpy()
{
    Text dest, s;
    kvz::pop_args(kvzre, dest, s);
    Dest d(dest, "STRCPY");
    if (!d.ok()) return push(0);
    size_t ls = s.len();
    if (!d.fits(ls)) return push(0);
    memmove(d.s(), s.s(), ls + 1);
    return push_text(d.s());
}

// Copies (or appends) s, reversed when Reverse is set.
template <bool Append, bool Reverse>
int copy_into(const char *name)
{
    Text dest, s;
    kvz::pop_args(kvzre, dest, s);
    Dest d(dest, name);
    if (!d.ok()) return push(0);
    size_t at = Append ? d.len() : 0, ls = s.len();
    if (!d.fits(at + ls)) return push(0);
    memmove(d.s() + at, s.s(), ls);
    d.s()[at + ls] = 0;
    if (Reverse) reverse(d.s() + at, ls);
    return push_text(d.s());
}

int KVZ_strcpyrev() { return copy_into<false, true>("STRCPYR"); }
int KVZ_strcat() { return copy_into<true, false>("STRCAT"); }
int KVZ_strcatrev() { return copy_into<true, true>("STRCATR"); }

int KVZ_strncpy()
{
    Text dest, s;
    int32_t n;
    kvz::pop_args(kvzre, dest, s, n);
    Dest d(dest, "STRNCPY");
    if (!d.ok() || s.is_char()) return push(0);
    size_t ls = s.len();
    if (!d.fits(ls)) return push(0);
    size_t m = cut(n, ls);
    memmove(d.s(), s.s(), m);
    d.s()[m] = 0;
    return push_text(d.s());
}

int KVZ_strncat()
{
    Text dest, s;
    int32_t n;
    kvz::pop_args(kvzre, dest, s, n);
    Dest d(dest, "STRNCAT");
    if (!d.ok() || refused(s.raw())) return push(0);
    size_t ld = d.len(), ls = s.len();
    if (!d.fits(ld + ls)) return push(0);
    size_t m = cut(n, ls);
    memmove(d.s() + ld, s.s(), m);
    d.s()[ld + m] = 0;
    return push_text(d.s());
}

int KVZ_strcatnums()
{
    Text dest;
    int32_t a, b, signa, signb;
    kvz::pop_args(kvzre, dest, a, b, signa, signb);
    Dest d(dest, "STRCATN");
    if (!d.ok()) return push(0);
    char text[1 + 10 + 10 + 1];
    size_t n = 0;
    if ((a < 0 && signa) || (b < 0 && signb)) text[n++] = '-';
    if (a == 0 && b == 0) {
        text[n++] = '0';
        text[n++] = '0';
    } else {
        for (int32_t v : {a, b}) {
            char dg[10];
            size_t nd = digits_lsf(magnitude(v), dg);
            while (nd) text[n++] = dg[--nd];
        }
    }
    text[n] = 0;
    if (!d.fits(n)) return push(0);
    memcpy(d.s(), text, n + 1);
    return push_text(d.s());
}

int KVZ_strxfmt()
{
    Text dest, fill;
    int32_t width, v, align;
    kvz::pop_args(kvzre, dest, fill, width, v, align);
    Dest d(dest, "STRXFMT");
    if (!d.ok()) return push(0);
    char dg[10];
    long long nd = (long long)digits_lsf(magnitude(v), dg);
    long long neg = v < 0;
    long long pad = (width > nd ? width : nd) - nd - neg;
    if (pad < 0) pad = 0;
    // The capacity test as the format defines it, and the length actually
    // written (a negative width would otherwise let a long number through).
    if (!d.fits_signed(width + neg + nd) || !d.fits((size_t)(pad + neg + nd))) return push(0);
    char *p = d.s();
    auto put_number = [&]() {
        if (neg) *p++ = '-';
        for (long long k = nd; k-- > 0;) *p++ = dg[k];
    };
    if (align > 0) {
        for (long long k = 0; k < pad; k++) *p++ = (char)fill.first();
        put_number();
    } else {
        put_number();
        for (long long k = 0; k < pad; k++) *p++ = (char)fill.first();
    }
    *p = 0;
    return push_text(d.s());
}

// strset() and strnset() answer the value 1 through PushString.
int push_one() { return push_text((const char *)(uintptr_t)1); }

int KVZ_strset()
{
    Text dest, c;
    kvz::pop_args(kvzre, dest, c);
    Dest d(dest, "STRSET");
    if (!d.ok()) return push(0);
    memset(d.s(), c.first(), d.cap());
    d.s()[d.cap()] = 0;
    return push_one();
}

int KVZ_strnset()
{
    Text dest, c;
    int32_t n;
    kvz::pop_args(kvzre, dest, c, n);
    Dest d(dest, "STRNSET");
    if (!d.ok()) return push(0);
    memset(d.s(), c.first(), cut(n, d.len()));
    return push_one();
}

int KVZ_strchrtochr()
{
    Text dest, c1, c2;
    kvz::pop_args(kvzre, dest, c1, c2);
    Dest d(dest, "STRCTC");
    if (!d.ok()) return push(0);
    uchar from = c1.first(), to = c2.first();
    if (from)
        for (char *p = d.s(); *p; p++)
            if ((uchar)*p == from) *p = (char)to;
    return push_text(d.s());
}

// Where the mask text holds the character c, the destination gets c too
// (walking both while both go on).  The result is the edited destination,
// never the count of positions set, which is not a text.
int KVZ_strchrstr()
{
    Text dest, m, c;
    kvz::pop_args(kvzre, dest, m, c);
    Dest d(dest, "STRCSTR");
    if (!d.ok() || m.is_char()) return push(0);
    const uchar *mask = m.s();
    for (char *p = d.s(); *p && *mask; p++, mask++)
        if (*mask == c.first()) *p = (char)c.first();
    return push_text(d.s());
}

// Removes every character that is in the set (or equal to the character
// code); answers how many were removed.
int KVZ_strdelchr()
{
    Text dest, set;
    kvz::pop_args(kvzre, dest, set);
    Dest d(dest, "STRDELC");
    if (!d.ok() || refused(set.raw())) return fail();
    char *w = d.s();
    int removed = 0;
    for (const char *r = d.s(); *r; r++) {
        if (in_set((uchar)*r, set.s())) removed++;
        else *w++ = *r;
    }
    *w = 0;
    return push(removed);
}

// Cuts `back` characters from the end (or appends -back spaces), then
// removes `front` characters from the start (or puts -front spaces there).
int KVZ_strdel()
{
    Text dest;
    int32_t front, back;
    kvz::pop_args(kvzre, dest, front, back);
    if (front == 0 && back == 0) return fail();
    Dest d(dest, "STRDEL");
    if (!d.ok()) return fail();
    long long L = (long long)d.len();
    if (!d.fits_signed(L - front - back)) return fail();
    char *s = d.s();
    if (front >= L || back >= L) {
        s[0] = 0;
        return push(0);
    }
    // The kept part of the text, and the spaces put on either side.  The
    // text is moved once into place, so that nothing is ever written past
    // the final length (which the capacity test has allowed).
    size_t end = (size_t)L - (back > 0 ? (size_t)back : 0);
    size_t begin = front > 0 ? ((size_t)front < end ? (size_t)front : end) : 0;
    size_t lead = front < 0 ? (size_t)-(long long)front : 0;
    size_t tail = back < 0 ? (size_t)-(long long)back : 0;
    size_t kept = end - begin;
    memmove(s + lead, s + begin, kept);
    memset(s, ' ', lead);
    memset(s + lead + kept, ' ', tail);
    s[lead + kept + tail] = 0;
    return push(1);
}

// A string variable is reversed in place; any other text is copied
// reversed into a new text.
int KVZ_strrev()
{
    const kvz::TextArg arg = kvz::pop_text_word(kvzre);
    if (!is_text(arg.word())) return push(0);
    char *t = const_cast<char *>(arg.c_str());
    if (kvzre->IsStringVar(t)) {
        reverse(t, strlen(t));
        return push_text(t);
    }
    Out o;
    for (size_t k = strlen(t); k-- > 0;) o.put((uchar)t[k]);
    return o.push();
}

}  // namespace

extern "C" KVZ_EXPORT int KVZ_mod_strings_MainLibraryExports(__KVZRegistrar__ *reg)
{
    const __KVZFunction__ functions[] = {
        {"asccode(B)", "S", 0, KVZ_asccode},
        {"chr(S)", "S", 0, KVZ_asccode},
        {"asc(S)", "I", 0, KVZ_char},
        {"char(S)", "I", 0, KVZ_char},
        {"atof(S)", "D", 0, KVZ_atof},
        {"atoi(S)", "I", 0, KVZ_atoi},
        {"btoi(S)", "I", 0, KVZ_btoi},
        {"calculate(S)", "I", 0, KVZ_calculate},
        {"calculatef(S)", "D", 0, KVZ_calculatef},
        {"ftoa(D)", "S", 0, KVZ_ftoa},
        {"ftoa(D,I)", "S", 0, KVZ_ftoa},
        {"isalnum(S)", "I", 0, first_char_test<c_alnum>},
        {"isalpha(S)", "I", 0, first_char_test<c_az>},
        {"isbindigit(S)", "I", 0, first_char_test<c_bin>},
        {"isdigit(S)", "I", 0, first_char_test<c_digit>},
        {"islower(S)", "I", 0, first_char_test<c_lower>},
        {"isnumdigit(S)", "I", 0, KVZ_isnumdigit},
        {"isoctdigit(S)", "I", 0, first_char_test<c_oct>},
        {"isstralnum(S)", "I", 0, text_test<SOME, c_letter_or_digit>},
        {"isstralnumspace(S)", "I", 0, text_test<SOME, c_letter_or_space>},
        {"isstralpha(S)", "I", 0, text_test<SOME, c_letter>},
        {"isstrbindigit(S)", "I", 0, text_test<EVERY, c_bin>},
        {"isstrdigit(S)", "I", 0, KVZ_isstrdigit},
        {"isstrlower(S)", "I", 0, text_test<EVERY, c_not_upper>},
        {"isspace(S)", "I", 0, first_char_test<c_space>},
        {"isstroctdigit(S)", "I", 0, text_test<EVERY, c_oct>},
        {"isstrhexdigit(S)", "I", 0, text_test<EVERY, c_hex>},
        {"issimb(S)", "I", 0, first_char_test<c_simb>},
        {"isstrsimb(S)", "I", 0, text_test<SOME, c_simb>},
        {"isstrspace(S)", "I", 0, text_test<SOME, c_space>},
        {"isstrupper(S)", "I", 0, text_test<EVERY, c_not_lower>},
        {"isupper(S)", "I", 0, first_char_test<c_upper>},
        {"ishexdigit(S)", "I", 0, first_char_test<c_hex, true>},
        {"ishexlower(S)", "I", 0, text_test<EVERY, c_not_upper>},
        {"ishexupper(S)", "I", 0, text_test<EVERY, c_not_lower>},
        {"itoa(I)", "S", 0, KVZ_itoa},
        {"itob(S)", "S", 0, KVZ_itob},
        {"lower(S)", "S", 0, case_map<lower_table>},
        {"strcat(S,S)", "S", 0, KVZ_strcat},
        {"strcatnums(S,I,I,I,I)", "S", 0, KVZ_strcatnums},
        {"strcatrev(S,S)", "S", 0, KVZ_strcatrev},
        {"strchr(S,S)", "I", 0, KVZ_strchr},
        {"strchrcount(S,S)", "I", 0, KVZ_strchrcount},
        {"strchrstr(S,S,S)", "S", 0, KVZ_strchrstr},
        {"strchrtochr(S,S,S)", "S", 0, KVZ_strchrtochr},
        {"strcmp(S,S)", "I", 0, KVZ_strcmp},
        {"strcpy(S,S)", "S", 0, KVZ_strcpy},
        {"strcpyrev(S,S)", "S", 0, KVZ_strcpyrev},
        {"strdel(S,I,I)", "I", 0, KVZ_strdel},
        {"strdelchr(S,S)", "I", 0, KVZ_strdelchr},
        {"strdup(B,I)", "S", 0, KVZ_strdup},
        {"strdupcount(S,I)", "S", 0, KVZ_strdupcount},
        {"strfmt(S,S)", "S", 0, KVZ_strfmt},
        {"strlen(S)", "I", 0, KVZ_strlen},
        {"strlft(S,I)", "S", 0, KVZ_strlft},
        {"strltrm(S)", "S", 0, trim<TRIM_LEFT, false>},
        {"strmid(S,I,I)", "S", 0, KVZ_strmid},
        {"strncat(S,S,I)", "S", 0, KVZ_strncat},
        {"strnchr(S,S,I)", "I", 0, KVZ_strnchr},
        {"strncmp(S,S,I)", "I", 0, KVZ_strncmp},
        {"strncpy(S,S,I)", "S", 0, KVZ_strncpy},
        {"strneqchrs(S,S)", "I", 0, KVZ_strneqchrs},
        {"strneqlen(S,S)", "I", 0, KVZ_strneqlen},
        {"strneqspn(S,S)", "I", 0, KVZ_strneqspn},
        {"strnset(S,S,I)", "S", 0, KVZ_strnset},
        {"strnstr(S,S,I)", "I", 0, KVZ_strnstr},
        {"strrht(S,I)", "S", 0, KVZ_strrht},
        {"strrev(S)", "S", 0, KVZ_strrev},
        {"strrtrm(S)", "S", 0, trim<TRIM_RIGHT, false>},
        {"strsection(S,S,I)", "S", 0, KVZ_strsection},
        {"strset(S,S)", "S", 0, KVZ_strset},
        {"strstr(S,S)", "I", 0, KVZ_strstr},
        {"strstr(S,S,I)", "I", 0, KVZ_strstr},
        {"strtokcount(S)", "I", 0, KVZ_strtokcount},
        {"strtrm(S)", "S", 0, trim<TRIM_BOTH, true>},
        {"strttrm(S)", "S", 0, KVZ_strttrm},
        {"strunique(S)", "S", 0, KVZ_strunique},
        {"struniquechr(S,S)", "S", 0, KVZ_struniquechr},
        {"strxfmt(S,S,I,I,I)", "S", 0, KVZ_strxfmt},
        {"uitoa(DW)", "S", 0, KVZ_uitoa},
        {"upper(S)", "S", 0, case_map<upper_table>},
        {NULL, NULL, 0, NULL},
    };
    return kvz::register_module(reg, functions);
}
