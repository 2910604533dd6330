// The strings module through the stand-in host: its registration, every
// string function as a (function, arguments) -> result table, the in-place
// edits with their errors, and the limits of work areas and host buffers.
#include <algorithm>
#include <cmath>

#include "registration_table.h"
#include "strings_fixture.h"

using kvz::Arg;

namespace {

// In args, "x" passes a text while 'x' passes a bare character code, and many functions answer the
// two differently: strlen gives 5 for "hello" but FAIL for 'h'. Rows that look like duplicates
// often differ only in this.
struct Case {
    const char *sig;
    std::vector<Arg> args;
    Expect expect;
};

// A count of zero or less gives an empty text.
std::string repeat(const std::string &t, int n)
{
    std::string r;
    for (int k = 0; k < n; k++) r += t;
    return r;
}

// Many rows share a signature, so a failure is labelled with the row's position as well, counted
// from 0 within its table.
std::string what(const Case &c, size_t row) { return std::string(c.sig) + " row " + std::to_string(row); }

// Runs the rows in order on one host. The fatal check inside expect_result leaves only that
// helper, so an unregistered function fails its own row and the loop goes on to the next.
void run_table(kvz::Host &host, const std::vector<Case> &cases)
{
    for (size_t k = 0; k < cases.size(); k++) {
        const Case &c = cases[k];
        // Without this, an error reported by one row would also fail the rows after it.
        host.clear_reports();
        kvz::Result r = host.call(c.sig, c.args);
        expect_result(r, c.expect, what(c, k));
        // The streamed message is evaluated only when the check fails, that is when errors has an
        // entry, so reading errors[0] is valid there.
        EXPECT_TRUE(host.errors.empty()) << what(c, k) << ": reported error " << host.errors[0].code;
    }
}

// The include is expanded inside the braces, so registration.inc must contain nothing but
// initialisers for RegistrationRow, separated by commas.
const kvz::RegistrationRow kRegistration[] = {
#include "registration.inc"
};

}  // namespace

// Checks what loading the module recorded in the host: the registered functions, and also that it
// added no hook and set no priority.
TEST_F(StringsTest, RegistersExactlyItsRecords)
{
    const kvz::ModuleInfo *m = host.module("strings");
    // Must stop the test on null, because the following lines dereference m.
    ASSERT_NE(m, nullptr);
    // Vector equality fixes the order and the number of the calls as well as the two slot values,
    // so an additional call would fail here.
    EXPECT_EQ(m->slots_called, (std::vector<int>{24, 36}));
    kvz::expect_registration(*m, kRegistration);
    EXPECT_TRUE(m->hooks.empty());
    EXPECT_FALSE(m->has_priority);
}

// atoi refuses a text with anything but digits after an optional minus: "12a", "+5" and " 5" give
// 0. atof instead reads the longest numeric start, so "-1e3x" gives -1000. ftoa without a count
// rounds to six decimals and drops trailing zeros, which turns 0.0000001 into "0". With a count, 0
// selects that same short form, a positive number fixes the decimals, and a negative one gives six
// fixed decimals.
TEST_F(StringsTest, Conversions)
{
    // These probe the 32-bit wrap. btoi keeps the low 32 bits, so 32 ones give -1, a one followed
    // by 32 zeros gives 0, and 33 ones give -1 again. atoi wraps likewise: 4294967297 is 2^32 + 1
    // and gives 1.
    std::string ones32(32, '1'), bit33 = "1" + std::string(32, '0');
    run_table(host, {
        {"asccode(B)", {65}, T("A")},
        {"asccode(B)", {0}, T("")},
        {"asccode(B)", {"xy"}, NUL()},
        {"chr(S)", {66}, T("B")},
        {"chr(S)", {"A"}, NUL()},
        {"asc(S)", {"Abc"}, I(65)},
        {"asc(S)", {200}, I(200)},
        {"char(S)", {"\xE9t\xE9"}, I(0xE9)},
        {"asc(S)", {""}, I(0)},
        {"atoi(S)", {"123"}, I(123)},
        {"atoi(S)", {"-45"}, I(-45)},
        {"atoi(S)", {"12a"}, I(0)},
        {"atoi(S)", {"+5"}, I(0)},
        {"atoi(S)", {" 5"}, I(0)},
        {"atoi(S)", {""}, I(0)},
        {"atoi(S)", {"-"}, I(0)},
        {"atoi(S)", {'5'}, I(0)},
        {"atoi(S)", {"4294967297"}, I(1)},
        {"btoi(S)", {"101"}, I(5)},
        {"btoi(S)", {"102"}, I(0)},
        {"btoi(S)", {""}, I(0)},
        {"btoi(S)", {'1'}, I(0)},
        {"btoi(S)", {ones32}, I(-1)},
        {"btoi(S)", {bit33}, I(0)},
        {"btoi(S)", {"1" + ones32}, I(-1)},
        {"itob(S)", {5}, T(std::string(29, '0') + "101")},
        {"itob(S)", {-1}, T(ones32)},
        {"itoa(I)", {-12}, T("-12")},
        {"itoa(I)", {(int)0x80000000}, T("-2147483648")},
        {"uitoa(DW)", {0xFFFFFFFFu}, T("4294967295")},
        {"ftoa(D)", {1.5}, T("1.5")},
        {"ftoa(D)", {2.0}, T("2")},
        {"ftoa(D)", {100.0}, T("100")},
        {"ftoa(D)", {0.0}, T("0")},
        {"ftoa(D)", {0.0000001}, T("0")},
        {"ftoa(D)", {-0.25}, T("-0.25")},
        {"ftoa(D)", {1.23456789}, T("1.234568")},
        {"ftoa(D,I)", {1.5, 0}, T("1.5")},
        {"ftoa(D,I)", {1.5, 3}, T("1.500")},
        {"ftoa(D,I)", {2.0, -1}, T("2.000000")},
        {"atof(S)", {"2.5"}, D(2.5)},
        {"atof(S)", {"-1e3x"}, D(-1000.0)},
        {"atof(S)", {'7'}, D(0.0)},
    });
}

// Number texts come out and are read alike in every build, whatever the C
// library's own conventions for infinities, not-a-number, hexadecimal
// numbers and exact decimal expansions.
TEST_F(StringsTest, NumberTextsOfEveryBuild)
{
    // The expected not-a-number matches through isnan in expect_result, as it equals nothing,
    // itself included; its sign is checked in the ftoa texts.
    const double inf = HUGE_VAL, nan = std::nan("");
    // Rounding works on the stored binary value. 2.675 is stored slightly below that number, so
    // two decimals give 2.67. 123456789.125 is stored exactly, a true tie, and goes to the even
    // digit: 123456789.12. Infinity and not-a-number ignore the count of decimals.
    run_table(host, {
        {"ftoa(D)", {1e23}, T("99999999999999991611392")},
        {"ftoa(D)", {inf}, T("inf")},
        {"ftoa(D)", {-inf}, T("-inf")},
        {"ftoa(D)", {nan}, T("nan")},
        {"ftoa(D)", {-nan}, T("-nan")},
        {"ftoa(D)", {-0.0}, T("-0")},
        {"ftoa(D)", {5e-324}, T("0")},
        {"ftoa(D)", {123456789.125}, T("123456789.125")},
        {"ftoa(D,I)", {123456789.125, 2}, T("123456789.12")},
        {"ftoa(D,I)", {2.675, 2}, T("2.67")},
        {"ftoa(D,I)", {0.1, 20}, T("0.10000000000000000555")},
        {"ftoa(D,I)", {1e-7, 10}, T("0.0000001000")},
        {"ftoa(D,I)", {inf, 3}, T("inf")},
        {"ftoa(D,I)", {-nan, -1}, T("-nan")},
        {"atof(S)", {"inf"}, D(inf)},
        {"atof(S)", {"-Infinity"}, D(-inf)},
        {"atof(S)", {"nan"}, D(nan)},
        {"atof(S)", {"0x10"}, D(16.0)},
        {"atof(S)", {"0x1p3"}, D(8.0)},
        {"atof(S)", {"1e400"}, D(inf)},
        {"atof(S)", {"-1e-400"}, D(-0.0)},
        {"atof(S)", {" 12abc"}, D(12.0)},
        {"atof(S)", {"1,5"}, D(1.0)},
        {"atof(S)", {".5"}, D(0.5)},
        {"atof(S)", {"4.9406564584124654e-324"}, D(5e-324)},
        {"atof(S)", {"0.1000000000000000055511151231257827"}, D(0.1)},
    });
    // The exact decimal expansion of the double nearest to 1e300: 301 digits, with no switch to
    // zeros after the first 17. Its last 0 belongs to the whole part, so the removal of trailing
    // zeros must not touch a text without a decimal point.
    EXPECT_EQ(host.call("ftoa(D)", {1e300}).str(),
              "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864"
              "0437044438328838781769425232353604305756447921847867069828483872009265758037378302337947880900593689"
              "53234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160");
}

// A code passed as a number comes back as a number, a text comes back as a text. Codes below 32 do
// not map to themselves: 0 gives a space, 1 and 31 give '?', and 7 gives 0x95. The distance
// between the cases varies too: 0xC0 pairs with 0xE0, but 0x8A with 0x9A and 0x9F with 0xFF. 0xD7,
// 0xDF and 0xF7 stay as they are, so adding or subtracting 0x20 over a whole range would be wrong.
TEST_F(StringsTest, CaseTablesOfCharacterCodes)
{
    run_table(host, {
        {"upper(S)", {0}, I(32)},
        {"lower(S)", {0}, I(32)},
        {"lower(S)", {1}, I('?')},
        {"upper(S)", {31}, I('?')},
        {"lower(S)", {7}, I(0x95)},
        {"upper(S)", {15}, I(0xA4)},
        {"lower(S)", {20}, I(0xB6)},
        {"lower(S)", {21}, I(0xA7)},
        {"lower(S)", {32}, I(32)},
        {"lower(S)", {'A'}, I('a')},
        {"lower(S)", {'a'}, I('a')},
        {"upper(S)", {'z'}, I('Z')},
        {"lower(S)", {0x8A}, I(0x9A)},
        {"lower(S)", {0x8C}, I(0x9C)},
        {"lower(S)", {0x8E}, I(0x9E)},
        {"lower(S)", {0x9F}, I(0xFF)},
        {"lower(S)", {0xC0}, I(0xE0)},
        {"lower(S)", {0xDE}, I(0xFE)},
        {"lower(S)", {0xD7}, I(0xD7)},
        {"lower(S)", {0xDF}, I(0xDF)},
        {"upper(S)", {0x9A}, I(0x8A)},
        {"upper(S)", {0xFF}, I(0x9F)},
        {"upper(S)", {0xE9}, I(0xC9)},
        {"upper(S)", {0xF7}, I(0xF7)},
        {"upper(S)", {0xDF}, I(0xDF)},
        {"lower(S)", {"AbC\xC9\x8A"}, T("abc\xE9\x9A")},
        {"upper(S)", {"aBc\xE9\xFF"}, T("ABC\xC9\x9F")},
    });
}

// One-character values are refused by this host's IsNullString, so the
// first-character tests answer 0x80000000 for them.
TEST_F(StringsTest, CharacterTests)
{
    // Only the first character counts: isdigit gives 1 for "9x" and 0 for "x9". isnumdigit is the
    // reverse case: it takes a character code and answers 0 for the text "5"; its rows include the
    // codes directly before '0' and after '9'. The issimb rows sit at the borders of its ranges,
    // for instance "/" is in and "0" is out, "@" is in and "A" is out. The classes do not agree on
    // high bytes: islower accepts 0x9A but not 0xE9.
    run_table(host, {
        {"isalnum(S)", {"a1"}, I(1)},
        {"isalnum(S)", {"-"}, I(0)},
        {"isalnum(S)", {""}, I(0)},
        {"isalnum(S)", {'a'}, FAIL},
        {"isalpha(S)", {"Z"}, I(1)},
        {"isalpha(S)", {"\xC9"}, I(0)},
        {"isbindigit(S)", {"1"}, I(1)},
        {"isbindigit(S)", {"2"}, I(0)},
        {"isdigit(S)", {"9x"}, I(1)},
        {"isdigit(S)", {"x9"}, I(0)},
        {"isoctdigit(S)", {"7"}, I(1)},
        {"isoctdigit(S)", {"8"}, I(0)},
        {"isspace(S)", {" x"}, I(1)},
        {"isspace(S)", {"\t"}, I(0)},
        {"issimb(S)", {"!"}, I(1)},
        {"issimb(S)", {"/"}, I(1)},
        {"issimb(S)", {"0"}, I(0)},
        {"issimb(S)", {":"}, I(1)},
        {"issimb(S)", {"@"}, I(1)},
        {"issimb(S)", {"A"}, I(0)},
        {"issimb(S)", {"["}, I(1)},
        {"issimb(S)", {"`"}, I(1)},
        {"issimb(S)", {"z"}, I(0)},
        {"issimb(S)", {"{"}, I(1)},
        {"issimb(S)", {"\x80"}, I(1)},
        {"issimb(S)", {" "}, I(0)},
        {"islower(S)", {"a"}, I(1)},
        {"islower(S)", {"\x9A"}, I(1)},
        {"islower(S)", {"\x9E"}, I(1)},
        {"islower(S)", {"\xE9"}, I(0)},
        {"islower(S)", {"A"}, I(0)},
        {"isupper(S)", {"A"}, I(1)},
        {"isupper(S)", {"\x8C"}, I(1)},
        {"isupper(S)", {"a"}, I(0)},
        {"ishexdigit(S)", {"f"}, I(1)},
        {"ishexdigit(S)", {"G"}, I(0)},
        {"ishexdigit(S)", {'F'}, FAIL},
        {"isnumdigit(S)", {'0'}, I(1)},
        {"isnumdigit(S)", {'9'}, I(1)},
        {"isnumdigit(S)", {'9' + 1}, I(0)},
        {"isnumdigit(S)", {'0' - 1}, I(0)},
        {"isnumdigit(S)", {"5"}, I(0)},
    });
}

// Two rules are mixed under similar names. isstralpha, isstralnum, isstralnumspace, isstrsimb and
// isstrspace answer 1 as soon as one character qualifies, so "12a" passes isstralpha. The digit
// tests require the whole text to qualify, so "012" fails isstrbindigit and an empty text passes.
TEST_F(StringsTest, WholeTextTests)
{
    // The lower and upper tests look for a letter of the wrong case instead of requiring letters:
    // "123" passes isstrlower and "ABC1" passes isstrupper. isstrdigit accepts "1.5" but needs a
    // digit in front of the point, so ".5" fails.
    run_table(host, {
        {"isstralpha(S)", {"12a"}, I(1)},
        {"isstralpha(S)", {"123"}, I(0)},
        {"isstralpha(S)", {"1\xC0"}, I(1)},
        {"isstralpha(S)", {"\x9B"}, I(1)},
        {"isstralpha(S)", {"\x9A\xC6\xD7"}, I(0)},
        {"isstralpha(S)", {'a'}, FAIL},
        {"isstralnum(S)", {"--5"}, I(1)},
        {"isstralnum(S)", {"--"}, I(0)},
        {"isstralnumspace(S)", {"1 2"}, I(1)},
        {"isstralnumspace(S)", {"12"}, I(0)},
        {"isstralnumspace(S)", {"1a"}, I(1)},
        {"isstrsimb(S)", {"ab!"}, I(1)},
        {"isstrsimb(S)", {"ab"}, I(0)},
        {"isstrspace(S)", {"a b"}, I(1)},
        {"isstrspace(S)", {"ab"}, I(0)},
        {"isstrspace(S)", {' '}, FAIL},
        {"isstrbindigit(S)", {"0101"}, I(1)},
        {"isstrbindigit(S)", {"012"}, I(0)},
        {"isstrbindigit(S)", {""}, I(1)},
        {"isstroctdigit(S)", {"017"}, I(1)},
        {"isstroctdigit(S)", {"018"}, I(0)},
        {"isstrhexdigit(S)", {"DeadBeef09"}, I(1)},
        {"isstrhexdigit(S)", {"0x1"}, I(0)},
        {"isstrhexdigit(S)", {""}, I(1)},
        {"isstrdigit(S)", {"1.5"}, I(1)},
        {"isstrdigit(S)", {"1.."}, I(1)},
        {"isstrdigit(S)", {".5"}, I(0)},
        {"isstrdigit(S)", {"1.2.3"}, I(0)},
        {"isstrdigit(S)", {"12a"}, I(0)},
        {"isstrdigit(S)", {""}, I(1)},
        {"isstrdigit(S)", {'1'}, FAIL},
        {"isstrlower(S)", {"123"}, I(1)},
        {"isstrlower(S)", {"abC"}, I(0)},
        {"isstrlower(S)", {"ab\x8A"}, I(0)},
        {"isstrlower(S)", {"ab\x9A\xC9"}, I(1)},
        {"ishexlower(S)", {"ff"}, I(1)},
        {"ishexlower(S)", {"fF"}, I(0)},
        {"isstrupper(S)", {"ABC1"}, I(1)},
        {"isstrupper(S)", {"ABc"}, I(0)},
        {"isstrupper(S)", {"AB\x9C"}, I(0)},
        {"ishexupper(S)", {"FF"}, I(1)},
        {"ishexupper(S)", {"\x9E"}, I(0)},
    });
}

// Positions count from 0 and -1 means not found. strchr looks for any character of its second
// text, strstr for the text as a whole: in "hello", "lo" is found by strchr at 2, the first l,
// while strstr finds it in "hello world" at 3. strcmp answers only -1, 0 or 1 and compares bytes
// as unsigned, so 0xE9 sorts after 'a'. A strncmp that reaches the end of the first text answers
// 0: "ab" against "abc" gives 0, the reverse gives 1.
TEST_F(StringsTest, SearchesAndComparisons)
{
    // strstr with a start answers relative to that start: the o at 7 in "hello world", searched
    // from 5, gives 2. The count of strnstr limits where a match may begin, not where it ends:
    // "ca" begins at 2 in "abcabc", so a count of 2 misses it and 3 finds it, although the match
    // reaches index 3. strneqchrs counts differing positions plus the surplus length: "abcde"
    // against "xbc" is 1 + 2 = 3. strneqlen subtracts the lengths, with a character code counting
    // as 1 and null as 0.
    run_table(host, {
        {"strlen(S)", {"hello"}, I(5)},
        {"strlen(S)", {""}, I(0)},
        {"strlen(S)", {'h'}, FAIL},
        {"strcmp(S,S)", {"abc", "abd"}, I(-1)},
        {"strcmp(S,S)", {"b", "a"}, I(1)},
        {"strcmp(S,S)", {"a", "a"}, I(0)},
        {"strcmp(S,S)", {"\xE9", "a"}, I(1)},
        {"strcmp(S,S)", {'A', "A"}, I(0)},
        {"strcmp(S,S)", {"", 0}, I(0)},
        {"strncmp(S,S,I)", {"abc", "abd", 2}, I(0)},
        {"strncmp(S,S,I)", {"abc", "abd", 3}, I(-1)},
        {"strncmp(S,S,I)", {"abc", "abd", -1}, I(-1)},
        {"strncmp(S,S,I)", {"abc", "ab", 9}, I(1)},
        {"strncmp(S,S,I)", {"ab", "abc", 9}, I(0)},
        {"strncmp(S,S,I)", {"\xE9", "a", 1}, I(1)},
        {"strncmp(S,S,I)", {'a', "a", 1}, FAIL},
        {"strchr(S,S)", {"hello", "lo"}, I(2)},
        {"strchr(S,S)", {"hello", "xyz"}, I(-1)},
        {"strchr(S,S)", {"hello", 'l'}, FAIL},
        {"strchrcount(S,S)", {"banana", "a"}, I(3)},
        {"strchrcount(S,S)", {"banana", "x"}, I(0)},
        {"strchrcount(S,S)", {"banana", 'a'}, FAIL},
        {"strchrcount(S,S)", {'a', "a"}, FAIL},
        {"strnchr(S,S,I)", {"banana", "n", 2}, I(-1)},
        {"strnchr(S,S,I)", {"banana", "n", 3}, I(2)},
        {"strnchr(S,S,I)", {"banana", "n", -1}, I(2)},
        {"strnchr(S,S,I)", {"banana", 'n', 99}, I(2)},
        {"strnchr(S,S,I)", {"banana", "", 99}, I(-1)},
        {"strnchr(S,S,I)", {'b', "b", 1}, FAIL},
        {"strstr(S,S)", {"hello world", "o"}, I(4)},
        {"strstr(S,S)", {"hello world", "lo"}, I(3)},
        {"strstr(S,S)", {"hello world", 'w'}, I(6)},
        {"strstr(S,S)", {"hello", "xyz"}, I(-1)},
        {"strstr(S,S)", {"hello", ""}, I(-1)},
        {"strstr(S,S)", {'h', "h"}, I(-1)},
        {"strstr(S,S,I)", {"hello world", "o", 5}, I(2)},
        {"strstr(S,S,I)", {"hello world", "o", 0}, I(4)},
        {"strstr(S,S,I)", {"hello", "l", -1}, I(-1)},
        {"strstr(S,S,I)", {"hello", "o", 4}, I(0)},
        {"strstr(S,S,I)", {"hello", "o", 5}, I(-1)},
        {"strstr(S,S,I)", {"hello", "o", 99}, I(-1)},
        {"strnstr(S,S,I)", {"abcabc", "bc", 1}, I(-1)},
        {"strnstr(S,S,I)", {"abcabc", "bc", 2}, I(1)},
        {"strnstr(S,S,I)", {"abcabc", "ca", 2}, I(-1)},
        {"strnstr(S,S,I)", {"abcabc", "ca", 3}, I(2)},
        {"strnstr(S,S,I)", {"abcabc", "cabc", -1}, I(2)},
        {"strnstr(S,S,I)", {"abc", "", 3}, I(-1)},
        {"strnstr(S,S,I)", {"abc", 'b', 3}, FAIL},
        {"strneqspn(S,S)", {"aabc", "a"}, I(2)},
        {"strneqspn(S,S)", {"abba", "ab"}, I(-1)},
        {"strneqspn(S,S)", {"", "a"}, I(-1)},
        {"strneqspn(S,S)", {"abc", 'a'}, FAIL},
        {"strneqchrs(S,S)", {"abcd", "abxd"}, I(1)},
        {"strneqchrs(S,S)", {"abc", "abcde"}, I(2)},
        {"strneqchrs(S,S)", {"abcde", "xbc"}, I(3)},
        {"strneqchrs(S,S)", {"ab", 'a'}, FAIL},
        {"strneqlen(S,S)", {"abcd", "ab"}, I(2)},
        {"strneqlen(S,S)", {"ab", "abcd"}, I(-2)},
        {"strneqlen(S,S)", {'x', "ab"}, I(-1)},
        {"strneqlen(S,S)", {0, "ab"}, I(-2)},
        {"strtokcount(S)", {"  hello big  world "}, I(3)},
        {"strtokcount(S)", {"one"}, I(1)},
        {"strtokcount(S)", {"   "}, I(0)},
        {"strtokcount(S)", {'a'}, FAIL},
    });
}

// A negative or too large count means the whole text in strlft and strrht. strmid counts positions
// from 1 and treats lower ones as 1, so (0, 2) on "hello" gives "he". strsection numbers its
// fields from 1 as well, splits at any character of the separator text, and gives an empty text
// for a field that does not exist. strdup repeats only the first character, 256 times if the count
// is zero or negative.
TEST_F(StringsTest, NewTexts)
{
    // strfmt fills the # marks from the right with the characters of the number, then with zeros.
    // 5 in "##:##" gives "00:05", and 123 in "#" keeps only the 3. The minus sign takes a place
    // like a digit, so -5 in "###" gives "0-5". struniquechr drops the repeats of the named
    // character only: "banana" with "a" becomes "bann".
    run_table(host, {
        {"strlft(S,I)", {"hello", 2}, T("he")},
        {"strlft(S,I)", {"hello", -1}, T("hello")},
        {"strlft(S,I)", {"hello", 9}, T("hello")},
        {"strlft(S,I)", {"hello", 0}, T("")},
        {"strlft(S,I)", {'h', 1}, NUL()},
        {"strrht(S,I)", {"hello", 2}, T("lo")},
        {"strrht(S,I)", {"hello", -3}, T("hello")},
        {"strrht(S,I)", {"hello", 9}, T("hello")},
        {"strrht(S,I)", {"hello", 0}, T("")},
        {"strmid(S,I,I)", {"hello", 2, 3}, T("ell")},
        {"strmid(S,I,I)", {"hello", 0, 2}, T("he")},
        {"strmid(S,I,I)", {"hello", -7, 1}, T("h")},
        {"strmid(S,I,I)", {"hello", 4, -1}, T("lo")},
        {"strmid(S,I,I)", {"hello", 5, 9}, T("o")},
        {"strmid(S,I,I)", {"hello", 6, 1}, T("")},
        {"strmid(S,I,I)", {"hello", 2, 0}, T("")},
        {"strmid(S,I,I)", {'h', 1, 1}, NUL()},
        {"strltrm(S)", {"  ab  "}, T("ab  ")},
        {"strrtrm(S)", {"  ab  "}, T("  ab")},
        {"strtrm(S)", {"  a b  "}, T("a b")},
        {"strtrm(S)", {"    "}, T("")},
        {"strltrm(S)", {' '}, NUL()},
        {"strttrm(S)", {" a b  c "}, T("abc")},
        {"strunique(S)", {"mississippi"}, T("misp")},
        {"strunique(S)", {"\xE9\xE9x"}, T("\xE9x")},
        {"struniquechr(S,S)", {"banana", "a"}, T("bann")},
        {"struniquechr(S,S)", {"banana", "n"}, T("banaa")},
        {"struniquechr(S,S)", {"banana", 'a'}, NUL()},
        {"strdup(B,I)", {"x", 3}, T("xxx")},
        {"strdup(B,I)", {'y', 2}, T("yy")},
        {"strdup(B,I)", {"xyz", 2}, T("xx")},
        {"strdup(B,I)", {'z', 0}, T(std::string(256, 'z'))},
        {"strdup(B,I)", {'z', -3}, T(std::string(256, 'z'))},
        {"strdupcount(S,I)", {"ab", 3}, T("ababab")},
        {"strdupcount(S,I)", {"ab", 0}, T(repeat("ab", 128))},
        {"strdupcount(S,I)", {"", 5}, T("")},
        {"strdupcount(S,I)", {'a', 2}, NUL()},
        {"strfmt(S,S)", {"##:##", 5}, T("00:05")},
        {"strfmt(S,S)", {"#", 123}, T("3")},
        {"strfmt(S,S)", {"###", -5}, T("0-5")},
        {"strfmt(S,S)", {"a#b#", 42}, T("a4b2")},
        {"strfmt(S,S)", {"####", 0}, T("0000")},
        {"strfmt(S,S)", {"none", 7}, T("none")},
        {"strfmt(S,S)", {"############", (int)0x80000000}, T("0-2147483648")},
        {"strfmt(S,S)", {'#', 1}, NUL()},
        {"strsection(S,S,I)", {"a,b,c", ",", 1}, T("a")},
        {"strsection(S,S,I)", {"a,b,c", ",", 2}, T("b")},
        {"strsection(S,S,I)", {"a,b,c", ",", 3}, T("c")},
        {"strsection(S,S,I)", {"a,b,c", ",", 4}, T("")},
        {"strsection(S,S,I)", {"a,b,", ",", 2}, T("b")},
        {"strsection(S,S,I)", {"a,b,", ",", 3}, T("")},
        {"strsection(S,S,I)", {",x", ",", 1}, T("")},
        {"strsection(S,S,I)", {"a;b", ";x", 2}, T("b")},
        {"strsection(S,S,I)", {"a,b", ',', 2}, T("b")},
        {"strsection(S,S,I)", {"abc", ",", 1}, T("abc")},
        {"strsection(S,S,I)", {"a,b", ",", 0}, T("")},
        {"strsection(S,S,I)", {"a,b", "", 1}, T("")},
        {"strsection(S,S,I)", {"", ",", 1}, T("")},
        {"strsection(S,S,I)", {nullptr, ",", 1}, T("")},
    });
}

TEST_F(StringsTest, StrdupcountStopsAtTwoHundredFiftySixCharacters)
{
    // The length is tested before a copy is added and copies are not cut, so the result can pass
    // 256: after 85 copies it is 255, and the 86th brings it to 258.
    std::string abc = repeat("abc", 86);   // whole copies: 255 < 256, one more
    // A count of 1000 stops at the same place as 0. The 300-character text is past the limit after
    // its first copy, so the count of 5 yields just one.
    run_table(host, {
        {"strdupcount(S,I)", {"abc", 0}, T(abc)},
        {"strdupcount(S,I)", {"abc", 1000}, T(abc)},
        {"strdupcount(S,I)", {std::string(300, 'q'), 5}, T(std::string(300, 'q'))},
    });
}

// Texts that are not string variables are never written: lower, upper and
// strrev give a new text for them.
TEST_F(StringsTest, LiteralsAreNotEditedInPlace)
{
    // Two things are checked for each function: the literal's bytes are unchanged, and the result
    // is at another address. A function that returned the literal itself without editing it would
    // pass the first check but not the second.
    for (const char *sig : {"lower(S)", "upper(S)", "strrev(S)"}) {
        // A new literal is requested for each function, so that the check of one does not start
        // from what another did.
        const char *lit = host.literal("MiXeD");
        kvz::Result r = host.call(sig, {lit});
        EXPECT_STREQ(lit, "MiXeD") << sig;
        // Results hold 32 bits, so the address is narrowed in the same way before the comparison.
        EXPECT_NE(r.i, (int32_t)(intptr_t)lit) << sig;
    }
    // The loop looks only at the literal and the address; these calls check that the new texts are
    // right.
    EXPECT_EQ(host.call("lower(S)", {host.literal("MiXeD")}).str(), "mixed");
    EXPECT_EQ(host.call("upper(S)", {host.literal("MiXeD")}).str(), "MIXED");
    EXPECT_EQ(host.call("strrev(S)", {host.literal("MiXeD")}).str(), "DeXiM");
    EXPECT_TRUE(host.errors.empty());
}

// ------------------------------------------------------------------------
// In-place edits
// ------------------------------------------------------------------------

namespace {

// One call on a destination that is set up first. The destination is not part of rest because its
// address is known only when the row runs; the loop puts it in front. The variable "small" takes 8
// characters: "12345678" fits and a ninth is refused.
struct Edit {
    const char *sig;
    const char *dest;          // a string global, or nullptr for a literal "lit"
    std::string before;
    std::vector<Arg> rest;     // the arguments after the destination
    Expect expect;             // TEXT "<dest>" means: the destination itself
    // Checked on failing rows too, where it equals before: a refused edit must leave the
    // destination untouched, not partly written.
    std::string after;         // the destination afterwards
    // 164 goes with a destination that is a literal, 140 with an edit that the variable has no
    // room for.
    int error;                 // 0, 164 or 140
    const char *name;          // the name reported with the error
};

// A marker, not an expected text: the loop recognises it and compares the result with the
// destination's address. A call that returned a copy with the right contents would therefore fail.
const Expect DEST = T("<dest>");
const Expect ONE = T("<one>");   // strset/strnset: the value 1 through PushString

}  // namespace

// Room is judged before anything is written, and in strncpy and strncat by the whole source: two
// characters of "123456789" are refused for "small" although two would fit. strxfmt accepts width
// 7 there and refuses 8. A strdel of (0, 0) fails before the destination is looked at, so even a
// literal gives no error report.
TEST_F(StringsTest, InPlaceEdits)
{
    // strdel cuts from the left and right ends by its two counts, and negative counts add spaces:
    // (5, -5) turns "12345678" into "678" plus five spaces, 8 characters again, while (-1, 0)
    // would need 9. strxfmt pads to a minimum width, on the left if the last argument is 1:
    // "***-42" against "-42***". strchrstr writes its character wherever the pattern holds it, so
    // "x.x.x.x." changes positions 0, 2 and 4 of "abcdef". strset fills the variable's capacity,
    // strnset only the current text.
    const std::vector<Edit> edits = {
        {"strcpy(S,S)", "s", "old", {"hello"}, DEST, "hello", 0, ""},
        {"strcpy(S,S)", "s", "old", {'A'}, DEST, "A", 0, ""},
        {"strcpy(S,S)", "small", "old", {"12345678"}, DEST, "12345678", 0, ""},
        {"strcpy(S,S)", "small", "old", {"123456789"}, NUL(), "old", 140, "STRCPY"},
        {"strcpy(S,S)", nullptr, "lit", {"x"}, NUL(), "lit", 164, "STRCPY"},
        {"strcpyrev(S,S)", "s", "old", {"abc"}, DEST, "cba", 0, ""},
        {"strcpyrev(S,S)", "s", "old", {'A'}, DEST, "A", 0, ""},
        {"strcpyrev(S,S)", "small", "old", {"123456789"}, NUL(), "old", 140, "STRCPYR"},
        {"strcpyrev(S,S)", nullptr, "lit", {"x"}, NUL(), "lit", 164, "STRCPYR"},
        {"strcat(S,S)", "s", "ab", {"cd"}, DEST, "abcd", 0, ""},
        {"strcat(S,S)", "s", "ab", {'c'}, DEST, "abc", 0, ""},
        {"strcat(S,S)", "small", "1234", {"5678"}, DEST, "12345678", 0, ""},
        {"strcat(S,S)", "small", "12345", {"6789"}, NUL(), "12345", 140, "STRCAT"},
        {"strcat(S,S)", nullptr, "lit", {"x"}, NUL(), "lit", 164, "STRCAT"},
        {"strcatrev(S,S)", "s", "ab", {"cde"}, DEST, "abedc", 0, ""},
        {"strcatrev(S,S)", "s", "ab", {'c'}, DEST, "abc", 0, ""},
        {"strcatrev(S,S)", "small", "12345", {"6789"}, NUL(), "12345", 140, "STRCATR"},
        {"strcatrev(S,S)", nullptr, "lit", {"x"}, NUL(), "lit", 164, "STRCATR"},
        {"strncpy(S,S,I)", "s", "old", {"hello", 3}, DEST, "hel", 0, ""},
        {"strncpy(S,S,I)", "s", "old", {"hello", -1}, DEST, "hello", 0, ""},
        {"strncpy(S,S,I)", "s", "old", {"hello", 99}, DEST, "hello", 0, ""},
        {"strncpy(S,S,I)", "s", "old", {'h', 1}, NUL(), "old", 0, ""},
        {"strncpy(S,S,I)", "small", "old", {"123456789", 2}, NUL(), "old", 140, "STRNCPY"},
        {"strncpy(S,S,I)", nullptr, "lit", {"x", 1}, NUL(), "lit", 164, "STRNCPY"},
        {"strncat(S,S,I)", "s", "ab", {"cdef", 2}, DEST, "abcd", 0, ""},
        {"strncat(S,S,I)", "s", "ab", {"cdef", -1}, DEST, "abcdef", 0, ""},
        {"strncat(S,S,I)", "s", "ab", {'c', 1}, NUL(), "ab", 0, ""},
        {"strncat(S,S,I)", "small", "12345", {"6789", 1}, NUL(), "12345", 140, "STRNCAT"},
        {"strncat(S,S,I)", nullptr, "lit", {"x", 1}, NUL(), "lit", 164, "STRNCAT"},
        {"strcatnums(S,I,I,I,I)", "s", "old", {12, 34, 0, 0}, DEST, "1234", 0, ""},
        {"strcatnums(S,I,I,I,I)", "s", "old", {-12, 34, 1, 0}, DEST, "-1234", 0, ""},
        {"strcatnums(S,I,I,I,I)", "s", "old", {-12, 34, 0, 0}, DEST, "1234", 0, ""},
        {"strcatnums(S,I,I,I,I)", "s", "old", {12, -34, 0, 1}, DEST, "-1234", 0, ""},
        {"strcatnums(S,I,I,I,I)", "s", "old", {0, 5, 0, 0}, DEST, "5", 0, ""},
        {"strcatnums(S,I,I,I,I)", "s", "old", {0, 0, 1, 1}, DEST, "00", 0, ""},
        {"strcatnums(S,I,I,I,I)", "small", "old", {1234, 5678, 1, 1}, DEST, "12345678", 0, ""},
        {"strcatnums(S,I,I,I,I)", "small", "old", {-1234, 5678, 1, 0}, NUL(), "old", 140, "STRCATN"},
        {"strcatnums(S,I,I,I,I)", nullptr, "lit", {1, 2, 0, 0}, NUL(), "lit", 164, "STRCATN"},
        {"strxfmt(S,S,I,I,I)", "s", "old", {"0", 3, 0, 1}, DEST, "000", 0, ""},
        {"strxfmt(S,S,I,I,I)", "s", "old", {"0", 0, 0, 1}, DEST, "", 0, ""},
        {"strxfmt(S,S,I,I,I)", "s", "old", {"*", 6, -42, 1}, DEST, "***-42", 0, ""},
        {"strxfmt(S,S,I,I,I)", "s", "old", {"*", 6, -42, 0}, DEST, "-42***", 0, ""},
        {"strxfmt(S,S,I,I,I)", "s", "old", {'.', 5, 7, 1}, DEST, "....7", 0, ""},
        {"strxfmt(S,S,I,I,I)", "s", "old", {".", 2, 12345, 1}, DEST, "12345", 0, ""},
        {"strxfmt(S,S,I,I,I)", "small", "old", {"0", 7, 1, 1}, DEST, "0000001", 0, ""},
        {"strxfmt(S,S,I,I,I)", "small", "old", {"0", 8, 1, 1}, NUL(), "old", 140, "STRXFMT"},
        // The width allows it, the digits do not fit.
        {"strxfmt(S,S,I,I,I)", "small", "old", {"0", -5, 123456789, 1}, NUL(), "old", 140, "STRXFMT"},
        {"strxfmt(S,S,I,I,I)", nullptr, "lit", {"0", 1, 1, 1}, NUL(), "lit", 164, "STRXFMT"},
        {"strset(S,S)", "small", "ab", {"x"}, ONE, "xxxxxxxx", 0, ""},
        {"strset(S,S)", "small", "ab", {'y'}, ONE, "yyyyyyyy", 0, ""},
        {"strset(S,S)", nullptr, "lit", {"x"}, NUL(), "lit", 164, "STRSET"},
        {"strnset(S,S,I)", "s", "hello", {"x", 2}, ONE, "xxllo", 0, ""},
        {"strnset(S,S,I)", "s", "hello", {"x", -1}, ONE, "xxxxx", 0, ""},
        {"strnset(S,S,I)", "s", "hello", {'y', 9}, ONE, "yyyyy", 0, ""},
        {"strnset(S,S,I)", nullptr, "lit", {"x", 1}, NUL(), "lit", 164, "STRNSET"},
        {"strchrtochr(S,S,S)", "s", "banana", {"a", "o"}, DEST, "bonono", 0, ""},
        {"strchrtochr(S,S,S)", "s", "banana", {'n', 'm'}, DEST, "bamama", 0, ""},
        {"strchrtochr(S,S,S)", nullptr, "lit", {"a", "b"}, NUL(), "lit", 164, "STRCTC"},
        {"strchrstr(S,S,S)", "s", "abcdef", {"x.x.x.x.", "x"}, DEST, "xbxdxf", 0, ""},
        {"strchrstr(S,S,S)", "s", "abcdef", {"..x", 'x'}, DEST, "abxdef", 0, ""},
        {"strchrstr(S,S,S)", "s", "abcdef", {'x', "x"}, NUL(), "abcdef", 0, ""},
        {"strchrstr(S,S,S)", nullptr, "lit", {"x", "x"}, NUL(), "lit", 164, "STRCSTR"},
        {"strdelchr(S,S)", "s", "banana", {"an"}, I(5), "b", 0, ""},
        {"strdelchr(S,S)", "s", "banana", {"xyz"}, I(0), "banana", 0, ""},
        {"strdelchr(S,S)", "s", "banana", {'a'}, FAIL, "banana", 0, ""},
        {"strdelchr(S,S)", nullptr, "lit", {"a"}, FAIL, "lit", 164, "STRDELC"},
        {"strdel(S,I,I)", "s", "ab", {-2, -2}, I(1), "  ab  ", 0, ""},
        {"strdel(S,I,I)", "s", "abc", {1, 1}, I(1), "b", 0, ""},
        {"strdel(S,I,I)", "s", "abcdef", {2, 3}, I(1), "c", 0, ""},
        {"strdel(S,I,I)", "s", "abcdef", {4, 2}, I(1), "", 0, ""},
        {"strdel(S,I,I)", "s", "abc", {3, 0}, I(0), "", 0, ""},
        {"strdel(S,I,I)", "s", "abc", {0, 3}, I(0), "", 0, ""},
        {"strdel(S,I,I)", "s", "abc", {0, 0}, FAIL, "abc", 0, ""},
        {"strdel(S,I,I)", "small", "12345678", {5, -5}, I(1), "678     ", 0, ""},
        {"strdel(S,I,I)", "small", "12345678", {-5, 5}, I(1), "     123", 0, ""},
        {"strdel(S,I,I)", "small", "12345678", {-1, 0}, FAIL, "12345678", 140, "STRDEL"},
        {"strdel(S,I,I)", nullptr, "lit", {1, 1}, FAIL, "lit", 164, "STRDEL"},
        {"strdel(S,I,I)", nullptr, "lit", {0, 0}, FAIL, "lit", 0, ""},
        {"strrev(S)", "s", "abc", {}, DEST, "cba", 0, ""},
        {"strrev(S)", "s", "", {}, DEST, "", 0, ""},
        {"lower(S)", "s", "ABC\xC9", {}, DEST, "abc\xE9", 0, ""},
        {"upper(S)", "s", "abc\xE9", {}, DEST, "ABC\xC9", 0, ""},
    };
    for (size_t k = 0; k < edits.size(); k++) {
        const Edit &e = edits[k];
        std::string w = std::string(e.sig) + " row " + std::to_string(k);
        // The error checks below expect exactly one report or none, so reports must not carry over
        // between rows.
        host.clear_reports();
        // Rewriting the text for each row keeps rows independent, although most share the variable
        // "s". The cast drops const only to give both branches one type.
        char *d = e.dest ? var(e.dest, e.before) : (char *)host.literal(e.before);
        std::vector<Arg> args{Arg(d)};
        args.insert(args.end(), e.rest.begin(), e.rest.end());
        kvz::Result r = host.call(e.sig, args);
        // The markers have to be handled before expect_result, which would compare them as
        // ordinary texts.
        if (e.expect.kind == Expect::TEXT && e.expect.s == "<dest>") {
            EXPECT_TRUE(r.kind == 'S' && r.i == (int32_t)(intptr_t)d) << w << ": " << describe(r);
        } else if (e.expect.kind == Expect::TEXT && e.expect.s == "<one>") {
            // Here the pushed value is the number 1, not an address, and expect_result accepts a
            // text result only from 256 upward.
            EXPECT_TRUE(r.kind == 'S' && r.i == 1) << w << ": " << describe(r);
        } else {
            expect_result(r, e.expect, w);
        }
        // Read back from memory up to the terminator, whatever the call returned.
        EXPECT_EQ(std::string(d), e.after) << w;
        if (e.error) {
            // Fatal, because errors[0] is read next. In the test body it ends the whole test, so
            // later rows do not run.
            ASSERT_EQ(host.errors.size(), 1u) << w;
            const kvz::ErrorReport &er = host.errors[0];
            EXPECT_EQ(er.code, e.error) << w;
            EXPECT_EQ(er.name, e.name) << w;
            EXPECT_EQ(er.is_text, 0) << w;
            // The destination is the first argument, and the report must name it by number and
            // carry its address as the value.
            EXPECT_EQ(er.argument, 1) << w;
            EXPECT_EQ(er.value, (int32_t)(intptr_t)d) << w;
        } else {
            EXPECT_TRUE(host.errors.empty()) << w << ": reported " << host.errors[0].code;
        }
    }
}

// Copies whose source overlaps the destination.
TEST_F(StringsTest, EditsWithTheDestinationAsSource)
{
    // The pointer from the first var call is used throughout; the later calls only put new text
    // into the same variable.
    char *s = var("s", "ab");
    // Source and destination end at the same terminator. A loop copying until it meets the zero
    // would overwrite that zero with 'a' first and not find an end, so the length has to be taken
    // beforehand.
    EXPECT_EQ(host.call("strcat(S,S)", {s, s}).str(), "abab");
    var("s", "abc");
    EXPECT_EQ(host.call("strcatrev(S,S)", {s, s}).str(), "abccba");
    var("s", "abcdef");
    // The source begins two characters into the destination, so the copy must run forward or go
    // through another buffer; from the back, it would overwrite "cd" before reading it.
    EXPECT_EQ(host.call("strcpy(S,S)", {s, s + 2}).str(), "cdef");
    var("s", "abcdef");
    // Writing the reverse from the front would replace 'a' with 'f' before 'a' has been read for
    // the last place.
    EXPECT_EQ(host.call("strcpyrev(S,S)", {s, s}).str(), "fedcba");
    EXPECT_TRUE(host.errors.empty());
}

// A search that starts past the end of the text answers -1 instead of
// scanning what is left in the variable beyond its terminator.
TEST_F(StringsTest, StrstrDoesNotScanStaleBytes)
{
    char *s = var("s", "abcdefgh");
    // The memory is now "abc", a zero, then "efgh". A search from 4 that checked only the
    // variable's size would find "gh" at index 6.
    s[3] = 0;   // "abc", with "efgh" left behind
    EXPECT_EQ(host.call("strstr(S,S,I)", {s, "gh", 4}).i, -1);
    // Index 3 is the terminator itself and already counts as past the end; index 2 is the last
    // valid start and finds c at distance 0.
    EXPECT_EQ(host.call("strstr(S,S,I)", {s, "c", 3}).i, -1);
    EXPECT_EQ(host.call("strstr(S,S,I)", {s, "c", 2}).i, 0);
    // The capacity bound still holds for a start within a full variable.
    std::string full(255, 'x');
    var("s", full);
    // With 255 characters the last one is at index 254 and the terminator at 255, so these two
    // starts lie on either side of the end.
    EXPECT_EQ(host.call("strstr(S,S,I)", {s, "x", 254}).i, 0);
    EXPECT_EQ(host.call("strstr(S,S,I)", {s, "x", 255}).i, -1);
}

// Texts longer than the 256 characters of the original work areas are
// edited whole; nothing is written past the variable.
TEST_F(StringsTest, LongTextsInVariables)
{
    char *big = host.global_string("big");
    // Set once and compared at the end: the edits of "big", up to its full capacity, must not
    // change this other variable.
    char *guard = var("guard", "guard");
    // Each text cycles through the 26 letters, one in lower and one in upper case. A cut or
    // shifted result therefore differs from the expected one, which a text of one repeated letter
    // would not show.
    std::string t256, t300;
    for (int k = 0; k < 256; k++) t256 += (char)('a' + k % 26);
    for (int k = 0; k < 300; k++) t300 += (char)('A' + k % 26);
    for (const std::string &t : {t256, t300}) {
        // Each edit below starts from the full text again, because strrev, strdelchr and strdel
        // change the variable.
        var("big", t);
        host.call("strrev(S)", {big});
        EXPECT_EQ(std::string(big), std::string(t.rbegin(), t.rend()));

        var("big", t);
        // The answer is the number of characters removed, counted here independently from t.
        // strchr would also match a zero byte, but t contains none.
        EXPECT_EQ(host.call("strdelchr(S,S)", {big, "AEIOUaeiou"}).i,
                  (int)std::count_if(t.begin(), t.end(), [](char c) { return strchr("AEIOUaeiou", c) != nullptr; }));
        for (char c : std::string(big)) EXPECT_EQ(strchr("AEIOUaeiou", c), nullptr);

        var("big", t);
        EXPECT_EQ(host.call("strdel(S,I,I)", {big, -10, 0}).i, 1);
        // Ten spaces in front give 266 and 310 characters, so the whole text has to move up
        // without losing its end.
        EXPECT_EQ(std::string(big), std::string(10, ' ') + t);

        var("big", t);
        // Both texts are longer than one cycle, so each letter of the alphabet occurs and exactly
        // one of each remains.
        EXPECT_EQ(host.call("strunique(S)", {big}).str().size(), 26u);
    }
    // Padding up to the capacity, and one past it.
    var("big", t300);
    // 150 + 300 + 150 is exactly 600, the capacity of "big". The next call asks for 601 and must
    // fail with 140 and leave the text as it was.
    EXPECT_EQ(host.call("strdel(S,I,I)", {big, -150, -150}).i, 1);
    EXPECT_EQ(strlen(big), 600u);
    var("big", t300);
    EXPECT_EQ(host.call("strdel(S,I,I)", {big, -150, -151}).i, KVZ_FAIL);
    // Reports are not cleared within this test, so the newest one is read, not the first.
    EXPECT_EQ(host.errors.back().code, 140);
    EXPECT_EQ(std::string(big), t300);
    // The old text is one character long, which shows that strset goes by the capacity and not by
    // the present length.
    var("big", "x");
    host.call("strset(S,S)", {big, "z"});
    EXPECT_EQ(std::string(big), std::string(600, 'z'));
    EXPECT_STREQ(guard, "guard");
}

// New texts never run past the host's string buffer, whose guaranteed
// size is 1024 bytes.
TEST_F(StringsTest, ResultsStayWithinTheHostBuffer)
{
    std::string long_text(3000, 'L');
    // 1024 bytes less one for the terminator. The tests demand exactly this length, so a function
    // must fill the buffer and cut the rest, not give up or return a short text.
    const size_t limit = 1023;
    EXPECT_EQ(host.call("strdup(B,I)", {'x', 5000}).str(), std::string(limit, 'x'));
    EXPECT_EQ(host.call("strlft(S,I)", {long_text, -1}).str().size(), limit);
    EXPECT_EQ(host.call("strrht(S,I)", {long_text, 2000}).str().size(), limit);
    EXPECT_EQ(host.call("strmid(S,I,I)", {long_text, 1, -1}).str().size(), limit);
    EXPECT_EQ(host.call("strtrm(S)", {long_text}).str().size(), limit);
    EXPECT_EQ(host.call("strfmt(S,S)", {long_text, 1}).str().size(), limit);
    // Compares the contents as well: the part that is kept must still be converted to its last
    // character.
    EXPECT_EQ(host.call("lower(S)", {long_text}).str(), std::string(limit, 'l'));
    EXPECT_EQ(host.call("strrev(S)", {long_text}).str().size(), limit);
    EXPECT_EQ(host.call("strsection(S,S,I)", {long_text, ",", 1}).str().size(), limit);
    // 301 digits, a point and 2000 decimals are far more than the buffer holds, so the number text
    // is cut as well.
    std::string f = host.call("ftoa(D,I)", {1e300, 2000}).str();
    EXPECT_EQ(f.size(), limit);
    // The leading digits must be the ones kept; a buffer filled from the back would start
    // elsewhere in the number.
    EXPECT_EQ(f.substr(0, 2), "10");
    // Without the decimals the same number takes 301 characters and comes out whole.
    EXPECT_EQ(host.call("ftoa(D)", {1e300}).str().size(), 301u);
}

// strtokcount reads its argument without popping it; the host still
// leaves the stack as it was.
TEST_F(StringsTest, StrtokcountPeeksItsArgument)
{
    kvz::Result r = host.call("strtokcount(S)", {"a b c"});
    EXPECT_EQ(r.i, 3);
    // A second call with another argument: if "a b c" had stayed on the stack and been read here,
    // the answer would be 5, not 4.
    EXPECT_EQ(host.call("strlen(S)", {"four"}).i, 4);
}
