// Scalar families in their int, float and double forms, and the
// component-wise vector forms built on them.
#include <algorithm>
#include <cstdlib>

#include "math_fixture.h"

namespace {

using namespace mt;

// One call of an int form and its expected result. The arguments are in script order and are all
// ints, so forms with other letters need another table.
struct IntCase {
    const char *sig;
    std::vector<int32_t> args;
    int32_t want;
};

// Runs one table through the int forms; expectations do not stop the loop, so a run lists all
// mismatches.
TEST(MathInt, Families) {
    // Angles here are thousandths of a degree and ratios are thousandths. For sin of the smallest
    // int, whole turns of 360000 leave -83648, and 1000 * sin(-83.648 degrees) = -993.9 is cut to
    // -993. miltodeg(-1999) also cuts toward zero and gives -1, while fixtoi(-257, 8) rounds down
    // to -2. Results that leave 32 bits wrap: 3^21 = 10460353203 becomes 1870418611, and 256 *
    // 2^24 becomes 0. With crossed bounds clamp(5, 10, 0) gives the upper one, 0. near_angle takes
    // the short way round, so 350000 counts as -10000 and a step of 5000 toward 10000 gives -5000.
    const IntCase cases[] = {
        // sine and cosine tables: thousandths truncated toward zero (cos 1 is
        // 999, cos 60000 is 499), every quadrant
        {"sin(I)", {0}, 0}, {"sin(I)", {30000}, 500}, {"sin(I)", {90000}, 1000}, {"sin(I)", {180000}, 0},
        {"sin(I)", {270000}, -1000}, {"sin(I)", {-30000}, -500}, {"sin(I)", {390000}, 500},
        {"sin(I)", {1000}, 17}, {"sin(I)", {45000}, 707}, {"sin(I)", {150000}, 500}, {"sin(I)", {210000}, -500},
        {"sin(I)", {-2147483647 - 1}, -993},
        {"cos(I)", {0}, 1000}, {"cos(I)", {1}, 999}, {"cos(I)", {60000}, 499}, {"cos(I)", {90000}, 0},
        {"cos(I)", {180000}, -1000}, {"cos(I)", {-60000}, 499}, {"cos(I)", {300000}, 499},
        {"cos(I)", {120000}, -499}, {"cos(I)", {240000}, -499}, {"cos(I)", {45000}, 707},
        {"tan(I)", {45000}, 1000}, {"tan(I)", {30000}, 577}, {"tan(I)", {60000}, 1732}, {"tan(I)", {135000}, -1000},
        {"tan(I)", {90000}, kIntMax}, {"tan(I)", {-90000}, kFail}, {"tan(I)", {450000}, kIntMax},
        {"tan(I)", {270000}, kFail}, {"tan(I)", {180000}, 0},
        {"asin(I)", {500}, 30000}, {"asin(I)", {1000}, 90000}, {"asin(I)", {-1000}, -90000},
        {"asin(I)", {707}, 44991}, {"asin(I)", {0}, 0},
        {"acos(I)", {500}, 60000}, {"acos(I)", {-1000}, 180000}, {"acos(I)", {1000}, 0},
        {"acos(I)", {0}, 90000}, {"acos(I)", {707}, 45008}, {"acos(I)", {-500}, 120000},
        {"atan(I)", {1000}, 45000}, {"atan(I)", {-1000}, -45000}, {"atan(I)", {1732}, 59999},
        {"atan2(I,I)", {1, 1}, 45000}, {"atan2(I,I)", {1, 0}, 90000}, {"atan2(I,I)", {0, -5}, 180000},
        {"atan2(I,I)", {-1, -1}, -135000}, {"atan2(I,I)", {0, 0}, 0}, {"atan2(I,I)", {3, 4}, 36869},
        {"degtomil(I)", {360}, 360000}, {"degtomil(I)", {-361}, 0}, {"degtomil(I)", {-360}, -360000},
        {"miltodeg(I)", {-1999}, -1}, {"miltodeg(I)", {360000}, 360}, {"miltodeg(I)", {360001}, 0},
        // power: wrapping, and the reciprocal's whole part for e < 0
        {"pow(I,I)", {2, 10}, 1024}, {"pow(I,I)", {-2, 3}, -8}, {"pow(I,I)", {5, 1}, 5}, {"pow(I,I)", {0, 0}, 1},
        {"pow(I,I)", {3, -1}, 0}, {"pow(I,I)", {2, 31}, kFail}, {"pow(I,I)", {2, 32}, 0},
        {"pow(I,I)", {1, -5}, 1}, {"pow(I,I)", {-1, -3}, -1}, {"pow(I,I)", {-1, -4}, 1}, {"pow(I,I)", {0, -2}, 0},
        {"pow(I,I)", {3, 21}, (int32_t)10460353203LL}, {"pow(I,I)", {-1, kIntMax}, -1},
        // square root of the magnitude
        {"sqrt(I)", {15}, 3}, {"sqrt(I)", {16}, 4}, {"sqrt(I)", {-16}, 4}, {"sqrt(I)", {2147483646}, 46340},
        {"sqrt(I)", {kIntMax}, 46340}, {"sqrt(I)", {-kIntMax}, 46340}, {"sqrt(I)", {kFail}, 46340},
        {"sqrt(I)", {0}, 0},
        // magnitude, sign, remainder
        {"abs(I)", {-5}, 5}, {"abs(I)", {kFail}, kFail}, {"abs(I)", {7}, 7},
        {"copysign(I,I)", {5, -1}, -5}, {"copysign(I,I)", {-5, 0}, 5}, {"copysign(I,I)", {kFail, 1}, kFail},
        {"imod(I,I)", {7, 3}, 1}, {"imod(I,I)", {-7, 3}, -1}, {"imod(I,I)", {7, -3}, 1}, {"imod(I,I)", {-7, -3}, -1},
        {"imod(I,I)", {-7, 2}, -1}, {"imod(I,I)", {7, 7}, 0}, {"imod(I,I)", {0, 5}, 0},
        {"imod(I,I)", {5, 0}, 0}, {"imod(I,I)", {kFail, -1}, 0}, {"imod(I,I)", {kFail, 0}, 0},
        // fixed point: 2^kind both ways
        {"itofix(I,I)", {3, 16}, 196608}, {"itofix(I,I)", {1, 24}, 16777216}, {"itofix(I,I)", {256, 24}, 0},
        {"itofix(I,I)", {5, 12}, 0}, {"itofix(I,I)", {-1, 8}, -256},
        {"fixtoi(I,I)", {196608, 16}, 3}, {"fixtoi(I,I)", {-1, 24}, -1}, {"fixtoi(I,I)", {100, 0}, 0},
        {"fixtoi(I,I)", {-257, 8}, -2}, {"fixtoi(I,I)", {255, 8}, 0}, {"fixtoi(I,I)", {256, 8}, 1},
        // selection
        {"max(I,I)", {3, 7}, 7}, {"min(I,I)", {3, 7}, 3}, {"max(I,I,I)", {2, 9, 4}, 9}, {"min(I,I,I)", {2, 9, 4}, 2},
        {"mid(I,I,I)", {3, 1, 2}, 2}, {"mid(I,I,I)", {1, 3, 2}, 2}, {"mid(I,I,I)", {2, 3, 1}, 2},
        {"mid(I,I,I)", {1, 2, 3}, 2}, {"mid(I,I,I)", {3, 2, 1}, 2}, {"mid(I,I,I)", {2, 1, 3}, 2},
        {"mid(I,I,I)", {7, 7, 3}, 7}, {"mid(I,I,I)", {3, 7, 7}, 7}, {"mid(I,I,I)", {4, 4, 4}, 4},
        {"mid(I,I,I)", {5, 5, 1}, 5}, {"mid(I,I,I)", {5, 1, 5}, 5}, {"mid(I,I,I)", {1, 5, 5}, 5},
        {"mid(I,I,I)", {1, 1, 5}, 1}, {"mid(I,I,I)", {5, 1, 1}, 1},
        {"clamp(I,I,I)", {5, 0, 10}, 5}, {"clamp(I,I,I)", {-5, 0, 10}, 0}, {"clamp(I,I,I)", {50, 0, 10}, 10},
        {"clamp(I,I,I)", {5, 10, 0}, 0},
        // steps toward a target, never past it, never overflowing
        {"near_value(I,I,I)", {10, 0, 3}, 7}, {"near_value(I,I,I)", {2, 0, 3}, 0},
        {"near_value(I,I,I)", {0, 10, -4}, 4}, {"near_value(I,I,I)", {0, 10, 4}, 4},
        {"near_value(I,I,I)", {8, 10, 4}, 10}, {"near_value(I,I,I)", {10, 10, 4}, 10},
        {"near_value(I,I,I)", {-5, -9, 2}, -7}, {"near_value(I,I,I)", {kIntMax - 1, kIntMax, kFail}, kIntMax},
        {"near_value(I,I,I)", {kFail, kIntMax, kIntMax}, -1},
        // plane functions in screen coordinates
        {"fget_angle(I,I,I,I)", {5, 5, 5, 5}, 0}, {"fget_angle(I,I,I,I)", {0, 0, 10, 0}, 0},
        {"fget_angle(I,I,I,I)", {0, 0, 0, -10}, 90000}, {"fget_angle(I,I,I,I)", {0, 0, -10, 0}, 180000},
        {"fget_angle(I,I,I,I)", {0, 0, 0, 10}, -90000}, {"fget_angle(I,I,I,I)", {0, 0, 10, -10}, 45000},
        {"fget_angle(I,I,I,I)", {0, 0, 3, -4}, 53130}, {"fget_angle(I,I,I,I)", {kFail, 0, kIntMax, 0}, 0},
        {"fget_dist(I,I,I,I)", {0, 0, 3, 4}, 5}, {"fget_dist(I,I,I,I)", {0, 0, 100001, 0}, 100000},
        {"fget_dist(I,I,I,I)", {kFail, kFail, kIntMax, kIntMax}, kIntMax},
        {"fget_distsq(I,I,I,I)", {0, 0, 3, 4}, 25}, {"fget_distsq(I,I,I,I)", {0, 0, 46000, 0}, 2116000000},
        // beyond a sum of 45999 the halved differences, times the factor squared:
        // 23000^2 x 4, (15000^2 + 10000^2) x 4, 23170^2 x 4 (it fits), 23170^2 x 4
        {"fget_distsq(I,I,I,I)", {0, 0, 46001, 0}, 2116000000}, {"fget_distsq(I,I,I,I)", {0, 0, 30001, 20000}, 1300000000},
        {"fget_distsq(I,I,I,I)", {0, 0, 46341, 0}, 2147395600}, {"fget_distsq(I,I,I,I)", {0, 0, 0, -46341}, 2147395600},
        // the reduced value past the int range saturates
        {"fget_distsq(I,I,I,I)", {0, 0, 46342, 2}, kIntMax}, {"fget_distsq(I,I,I,I)", {0, 0, 92682, 0}, kIntMax},
        {"fget_distsq(I,I,I,I)", {kFail, kFail, kIntMax, kIntMax}, kIntMax},
        {"get_distx(I,I)", {45000, 100}, 70}, {"get_disty(I,I)", {45000, 100}, -70},
        {"get_distx(I,I)", {90000, 1000}, 0}, {"get_disty(I,I)", {90000, 1000}, -1000},
        {"get_distx(I,I)", {180000, 100}, -100}, {"get_distx(I,I)", {0, 16777217}, 16777216},
        {"near_angle(I,I,I)", {0, 90000, 10000}, 10000}, {"near_angle(I,I,I)", {85000, 90000, 10000}, 90000},
        {"near_angle(I,I,I)", {350000, 10000, 5000}, -5000}, {"near_angle(I,I,I)", {0, 90000, -10000}, 10000},
        {"near_angle(I,I,I)", {90000, 90000, 500}, 90000}, {"near_angle(I,I,I)", {-720000, 0, 1000}, 0},
        {"dot(I,I)", {65536, 65536}, 0}, {"faceforward(I,I,I)", {5, 1, -1}, 5}, {"faceforward(I,I,I)", {5, 1, 0}, -5},
    };
    for (const IntCase &c : cases) {
        // The iterator pair builds one Arg from each int, keeping script order.
        std::vector<Arg> args(c.args.begin(), c.args.end());
        // Many cases share a signature, so the message prints the arguments to tell them apart.
        EXPECT_EQ(ci(c.sig, args), c.want) << c.sig << " " << ::testing::PrintToString(c.args);
    }
    // Odd inputs such as a zero divisor or an unsupported kind give a value, not a report. The
    // host is shared, so this also needs the list to be empty when the test starts.
    EXPECT_TRUE(host().errors.empty());
}

// The int forms of a family applied to vectors follow the scalar rule
// The lookup tables read through the int forms, which return an entry
// unchanged from 0 to 90000 (sine, cosine) and from -1000 to 1000 (arc
// sine, arc cosine).
TEST(MathInt, TablesHoldTruncatedEntries) {
    // asin(707) is 44991 and acos(707) is 45008: both are cut separately from 44991.3 and 45008.7,
    // so they add up to 89999. Taking one entry from 90000 would not give the other. For -707 the
    // cut goes toward zero, to -44991.
    const IntCase entries[] = {
        {"cos(I)", {0}, 1000}, {"cos(I)", {1}, 999}, {"sin(I)", {30000}, 500}, {"cos(I)", {60000}, 499},
        {"sin(I)", {45000}, 707}, {"cos(I)", {45000}, 707}, {"sin(I)", {1000}, 17},
        {"sin(I)", {90000}, 1000}, {"cos(I)", {90000}, 0}, {"cos(I)", {89999}, 0},
        {"asin(I)", {-1000}, -90000}, {"asin(I)", {0}, 0}, {"asin(I)", {500}, 30000}, {"asin(I)", {1000}, 90000},
        {"acos(I)", {-1000}, 180000}, {"acos(I)", {0}, 90000}, {"acos(I)", {500}, 60000}, {"acos(I)", {1000}, 0},
        {"asin(I)", {707}, 44991}, {"acos(I)", {707}, 45008}, {"asin(I)", {-707}, -44991},
    };
    for (const IntCase &c : entries) {
        std::vector<Arg> args(c.args.begin(), c.args.end());
        EXPECT_EQ(ci(c.sig, args), c.want) << c.sig << " " << c.args[0];
    }
    // Every sine and cosine entry lies within one thousandth below the
    // exact value, never above it: truncated, where rounding would pass
    // the exact value at about half of them.
    int above = 0, below = 0;
    // 90001 angles, each for sine and cosine, make 180002 calls.
    for (int i = 0; i <= 90000; i++) {
        // i counts thousandths of a degree, so half a turn is 180000.
        double x = i * 3.141592653589793 / 180000.0;
        for (int k = 0; k < 2; k++) {
            double exact = 1000.0 * (k ? std::cos(x) : std::sin(x));
            int32_t got = ci(k ? "cos(I)" : "sin(I)", {i});
            // The 1e-6 margin absorbs rounding in the reference, which may land a hair beside a
            // whole number. In the lower check it also admits cos(60000) = 499, where the exact
            // value is 500.
            above += got > exact + 1e-6;
            below += got <= exact - 1.0 - 1e-6;
        }
    }
    EXPECT_EQ(above, 0);
    EXPECT_EQ(below, 0);
}

// per component, in every quadrant.
TEST(MathInt, VectorFormsFollowTheScalarRule) {
    i2 a{30000, -30000};
    EXPECT_EQ(cs<i2>("sin(T(ivec2))", {&a}), (i2{500, -500}));
    i3 b{0, 90000, 180000};
    EXPECT_EQ(cs<i3>("cos(T(ivec3))", {&b}), (i3{1000, 0, -1000}));
    // Each component meets its own special case: the poles at 90000 and -90000 give the largest
    // and smallest int, and their neighbours keep ordinary results.
    i4 t{45000, 90000, -90000, 180000};
    EXPECT_EQ(cs<i4>("tan(T(ivec4))", {&t}), (i4{1000, kIntMax, kFail, 0}));
    i4 n{-1, 0, 7, kFail};
    EXPECT_EQ(cs<i4>("abs(T(ivec4))", {&n}), (i4{1, 0, 7, kFail}));
    i3 p{500, -1000, 707};
    EXPECT_EQ(cs<i3>("asin(T(ivec3))", {&p}), (i3{30000, -90000, 44991}));
    EXPECT_EQ(cs<i3>("acos(T(ivec3))", {&p}), (i3{60000, 180000, 45008}));
    i2 y{1, -1}, x{1, -1};
    EXPECT_EQ(cs<i2>("atan2(T(ivec2),T(ivec2))", {&y, &x}), (i2{45000, -135000}));
    i3 v{1, 9, -4};
    // The one scalar is the limit for all three components, so -4 stays and 1 and 9 become 0.
    EXPECT_EQ(cs<i3>("min(T(ivec3),I)", {&v, 0}), (i3{0, 0, -4}));
    // Read downwards, the components are mid(5, 5, 1), mid(1, 5, 5) and mid(1, 3, 3): ties at
    // different positions.
    i3 m1{5, 1, 1}, m2{5, 5, 3}, m3{1, 5, 3};
    EXPECT_EQ(cs<i3>("mid(T(ivec3),T(ivec3),T(ivec3))", {&m1, &m2, &m3}), (i3{5, 5, 3}));
    // -361 is out of range and gives 0 for its own component; the 360 beside it still converts.
    i2 dm{360, -361};
    EXPECT_EQ(cs<i2>("degtomil(T(ivec2))", {&dm}), (i2{360000, 0}));
    i2 w{2147483647, 1};
    i2 one{1, 1}, lo{0, 0}, hi{10, 10};
    // 2147483647 is cut to the upper bound 10, while 1 already lies between its bounds and stays.
    EXPECT_EQ(cs<i2>("clamp(T(ivec2),T(ivec2),T(ivec2))", {&w, &lo, &hi}), (i2{10, 1}));
    EXPECT_EQ(cs<i2>("max(T(ivec2),T(ivec2))", {&w, &one}), (i2{kIntMax, 1}));
}

TEST(MathInt, ArcFunctionsReportRatiosOutOfRange) {
    kvz::Host &h = host();
    // Earlier reports have to go first, because the test checks exact list lengths and indexes
    // from 0.
    h.clear_reports();
    // A bad ratio both returns kFail and leaves a report. Arguments are numbered from 1 there, and
    // value holds the ratio as it was passed.
    EXPECT_EQ(ci("asin(I)", {1001}), kFail);
    ASSERT_EQ(h.errors.size(), 1u);
    EXPECT_EQ(h.errors[0].code, 171);
    EXPECT_EQ(h.errors[0].name, "ASIN");
    EXPECT_EQ(h.errors[0].is_text, 0);
    EXPECT_EQ(h.errors[0].argument, 1);
    EXPECT_EQ(h.errors[0].value, 1001);
    EXPECT_EQ(ci("acos(I)", {-1001}), kFail);
    // The second report joins the first instead of replacing it.
    ASSERT_EQ(h.errors.size(), 2u);
    EXPECT_EQ(h.errors[1].name, "ACOS");
    EXPECT_EQ(h.errors[1].value, -1001);

    // A vector reports its first bad component only, and fails whole.
    h.clear_reports();
    i4 v{0, 2000, -3000, 10};
    // The valid components 0 and 10 come back as kFail too, and -3000 is left out of the reports
    // because 2000 comes before it.
    EXPECT_EQ(cs<i4>("acos(T(ivec4))", {&v}), (i4{kFail, kFail, kFail, kFail}));
    ASSERT_EQ(h.errors.size(), 1u);
    EXPECT_EQ(h.errors[0].code, 171);
    EXPECT_EQ(h.errors[0].name, "ACOS");
    EXPECT_EQ(h.errors[0].argument, 1);
    EXPECT_EQ(h.errors[0].value, 2000);
    // Needed for the float check below to start from an empty list, and it leaves the list empty
    // for other tests.
    h.clear_reports();
    // The float forms take any value: NaN beyond +-1, no report.
    EXPECT_TRUE(std::isnan(cf("asin(F)", {2.0f})));
    EXPECT_TRUE(h.errors.empty());
}

// A case of a floating family: the argument list (doubles, given to the
// float form rounded to float) and the expected double result.
struct FloatCase {
    const char *name;  // script name; the signature is built per form
    int nargs;
    std::vector<double> args;
    double want;
    double tol;  // 0: exact (and signed zeros, NaN)
};

// Checks one case in the float and double forms and, for suitable families, in two vector forms.
// The argument count shapes the signature: clamp with 3 becomes clamp(F,F,F) and clamp(D,D,D).
void check_float_forms(const FloatCase &c) {
    std::string sigF = std::string(c.name) + "(", sigD = sigF;
    for (int k = 0; k < c.nargs; k++) { sigF += k ? ",F" : "F"; sigD += k ? ",D" : "D"; }
    sigF += ")";
    sigD += ")";
    std::vector<Arg> af, ad;
    // The float form gets each argument rounded to float, so its result can differ from the double
    // form's in the last digits.
    for (double a : c.args) { af.push_back(Arg((float)a)); ad.push_back(Arg(a)); }
    float rf = cf(sigF, af);
    double rd = cd(sigD, ad);
    if (c.tol == 0) {
        // The expected double is rounded to float first; otherwise abs(-2.7f) could not match 2.7
        // exactly. same() is used because == would reject NaN and accept a zero of the wrong sign.
        EXPECT_TRUE(same(rf, (float)c.want)) << sigF << " gave " << rf << ", want " << c.want;
        EXPECT_TRUE(same(rd, c.want)) << sigD << " gave " << rd << ", want " << c.want;
    } else {
        // One tolerance serves both forms, so it has to be wide enough for single precision.
        EXPECT_NEAR(rf, c.want, c.tol) << sigF;
        EXPECT_NEAR(rd, c.want, c.tol) << sigD;
    }
    // The vector forms of a one-argument component-wise family: the same
    // per component.
    const std::string n = c.name;
    // These three take one argument but treat a vector as a whole: normalizing (-5, -5, -5) does
    // not give -1 per component.
    if (c.nargs == 1 && n != "length" && n != "lengthsq" && n != "normalize") {
        f3 vf{(float)c.args[0], (float)c.args[0], (float)c.args[0]};
        d2 vd{c.args[0], c.args[0]};
        f3 wf = cs<f3>(std::string(c.name) + "(T(vec3))", {&vf});
        d2 wd = cs<d2>(std::string(c.name) + "(T(dvec2))", {&vd});
        // The vector is held to the scalar result, exactly, even where the case has a tolerance. A
        // one-argument case therefore has to use a value for which both forms round alike; the
        // float inversesqrt divides in double as a scalar and in float as a vector.
        for (float x : wf) EXPECT_TRUE(same(x, rf)) << c.name << "(T(vec3))";
        for (double x : wd) EXPECT_TRUE(same(x, rd)) << c.name << "(T(dvec2))";
    }
}

TEST(MathFloat, Families) {
    // Two-argument max yields the second value unless the first is greater, hence max(NaN, 1) = 1,
    // max(1, NaN) = NaN and max(0.0, -0.0) = -0.0. Three arguments are not a nest of that:
    // max(NaN, 1, 2) is NaN, where nesting would give 2. smoothstep computes t * t * (3 - 2t): for
    // edges 0 and 1, t = 0.25 gives 0.0625 * 2.5 = 0.15625, and with the edges swapped t is 0.75
    // and gives 0.84375. With equal edges it becomes a step, 0 up to the edge and 1 beyond.
    const FloatCase cases[] = {
        // magnitude: the true magnitude, not a truncated one
        {"abs", 1, {-2.7}, 2.7, 0}, {"abs", 1, {2.999}, 2.999, 0}, {"abs", 1, {-0.5}, 0.5, 0},
        {"abs", 1, {-0.0}, 0.0, 0}, {"abs", 1, {1.0e10}, 1.0e10, 0}, {"abs", 1, {-dinf}, dinf, 0},
        {"abs", 1, {dnan}, dnan, 0}, {"abs", 1, {-2147483648.0}, 2147483648.0, 0},
        // rounding over the whole floating range
        {"floor", 1, {-1.5}, -2, 0}, {"ceil", 1, {-1.5}, -1, 0}, {"floor", 1, {0.5}, 0, 0},
        {"trunc", 1, {2.7}, 2, 0}, {"trunc", 1, {-2.7}, -2, 0}, {"trunc", 1, {-0.5}, -0.0, 0},
        {"trunc", 1, {1.0e20}, 1.0e20, 0}, {"trunc", 1, {-1.0e20}, -1.0e20, 0},
        {"fract", 1, {2.25}, 0.25, 0}, {"fract", 1, {-0.25}, 0.75, 0}, {"fract", 1, {3.0}, 0, 0},
        {"fract", 1, {dinf}, dnan, 0},
        {"round", 1, {1.4999}, 1, 0}, {"round", 1, {1.5}, 2, 0}, {"round", 1, {-1.5}, -2, 0},
        {"round", 1, {2.5}, 3, 0}, {"round", 1, {-2.5}, -3, 0}, {"round", 1, {-0.5}, -1, 0},
        {"round", 1, {2147483647.0}, 2147483647.0, 0}, {"round", 1, {3.0e9}, 3.0e9, 0},
        {"round", 1, {-3.0e9}, -3.0e9, 0}, {"round", 1, {1.0e20}, 1.0e20, 0}, {"round", 1, {dnan}, dnan, 0},
        {"round", 1, {dinf}, dinf, 0},
        {"roundeven", 1, {0.5}, 0, 0}, {"roundeven", 1, {1.5}, 2, 0}, {"roundeven", 1, {2.5}, 2, 0},
        {"roundeven", 1, {3.5}, 4, 0}, {"roundeven", 1, {-1.5}, -2, 0}, {"roundeven", 1, {-2.5}, -2, 0},
        {"roundeven", 1, {-3.5}, -4, 0}, {"roundeven", 1, {2.6}, 3, 0}, {"roundeven", 1, {-2.4}, -2, 0},
        {"roundeven", 1, {3.0e9}, 3.0e9, 0}, {"roundeven", 1, {dnan}, dnan, 0}, {"roundeven", 1, {-dinf}, -dinf, 0},
        // sign and remainders
        {"copysign", 2, {3.0, -0.0}, -3.0, 0}, {"copysign", 2, {-0.0, 1.0}, 0.0, 0},
        {"copysign", 2, {2.0, -0.0}, -2.0, 0},
        {"fmod", 2, {7.5, 2}, 1.5, 0}, {"fmod", 2, {-7.5, 2}, -1.5, 0}, {"fmod", 2, {1, 0}, dnan, 0},
        // selection: ties and NaNs decided by argument order
        {"max", 2, {dnan, 1.0}, 1.0, 0}, {"max", 2, {1.0, dnan}, dnan, 0}, {"max", 2, {0.0, -0.0}, -0.0, 0},
        {"min", 2, {2, 3}, 2, 0},
        {"max", 3, {dnan, 1.0, 2.0}, dnan, 0}, {"max", 3, {1.0, dnan, 2.0}, 2.0, 0},
        {"mid", 3, {1.0, dnan, 3.0}, 1.0, 0}, {"mid", 3, {7, 7, 3}, 7, 0}, {"mid", 3, {3, 1, 2}, 2, 0},
        {"mid", 3, {1, 1, 5}, 1, 0}, {"mid", 3, {5, 1, 5}, 5, 0},
        {"clamp", 3, {dnan, 0.0, 1.0}, 0.0, 0}, {"clamp", 3, {0.5, dnan, 1.0}, 1.0, 0},
        {"clamp", 3, {0.5, 0.0, dnan}, dnan, 0}, {"clamp", 3, {5, 10, 0}, 0, 0},
        // interpolation and steps
        {"lerp", 3, {2.0, 4.0, 0.5}, 3.0, 0}, {"lerp", 3, {2.0, 4.0, 1.5}, 5.0, 0},
        {"lerpconst", 3, {0, 10, 3}, 3, 0}, {"lerpconst", 3, {0, 2, 3}, 2, 0}, {"lerpconst", 3, {0, -10, 3}, -3, 0},
        {"lerpconst", 3, {0, 10, -3}, -3, 0},
        {"near_value", 3, {0.0, 10.0, 2.9}, 2.9, 1e-6}, {"near_value", 3, {0.0, 10.0, 0.5}, 0.5, 0},
        {"near_value", 3, {9.5, 10.0, 3.0}, 10.0, 0}, {"near_value", 3, {10.0, 0.0, -2.5}, 7.5, 0},
        {"near_value", 3, {0.0, 10.0, 1.0e10}, 10.0, 0},
        {"normalstep", 2, {0.5, 0.5}, 1, 0}, {"normalstep", 2, {1.0, 0.5}, 0, 0}, {"normalstep", 2, {dnan, 0}, 1, 0},
        {"smoothstep", 3, {0, 1, 0.5}, 0.5, 0}, {"smoothstep", 3, {0, 1, 0.25}, 0.15625, 0},
        {"smoothstep", 3, {1, 0, 0.25}, 0.84375, 0}, {"smoothstep", 3, {2, 2, 3}, 1, 0},
        {"smoothstep", 3, {2, 2, 2}, 0, 0}, {"smoothstep", 3, {2, 2, 1}, 0, 0},
        // exponentials and roots
        {"exp", 1, {0}, 1, 0}, {"exp2", 1, {3}, 8, 1e-5}, {"exp2", 1, {10}, 1024, 1e-3},
        {"log", 1, {0}, -dinf, 0}, {"log", 1, {-1}, dnan, 0}, {"log2", 1, {8}, 3, 1e-6},
        {"log10", 1, {1000}, 3, 1e-6}, {"log", 2, {8, 2}, 3, 0}, {"log", 2, {1, 1}, dnan, 0},
        {"pow", 2, {2, 10}, 1024, 0}, {"pow", 2, {2, 0.5}, std::sqrt(2.0), 1e-6},
        {"sqrt", 1, {16}, 4, 0}, {"sqrt", 1, {-1}, dnan, 0},
        {"inversesqrt", 1, {4}, 0.5, 0}, {"inversesqrt", 1, {0}, dinf, 0},
        // hyperbolic, hypot and unit-free conversions
        {"sinh", 1, {0}, 0, 0}, {"cosh", 1, {0}, 1, 0}, {"tanh", 1, {0}, 0, 0}, {"hypot", 2, {3, 4}, 5, 0},
        {"degtomil", 1, {360}, 360000, 0}, {"degtomil", 1, {361}, 0, 0}, {"degtomil", 1, {dnan}, dnan, 0},
        {"miltodeg", 1, {360001.0}, 0, 0}, {"miltodeg", 1, {-90000}, -90, 0},
        {"degtorad", 1, {180}, 3.141592653589793, 1e-6}, {"radtodeg", 1, {3.141592653589793}, 180, 1e-4},
        // geometric scalars
        {"length", 1, {-3.0}, 3.0, 0}, {"lengthsq", 1, {-3.0}, 9.0, 0}, {"distance", 2, {1, 4}, 3, 0},
        {"distancesq", 2, {1, 4}, 9, 0}, {"dot", 2, {2, 3}, 6, 0}, {"normalize", 1, {-5}, -1, 0},
        {"normalize", 1, {0}, dnan, 0}, {"reflect", 2, {1, 1}, -1, 0},
        {"refract", 3, {1, 1, 1}, -1, 0}, {"faceforward", 3, {2, 1, -1}, 2, 0},
        {"faceforward", 3, {2, 1, 0}, -2, 0}, {"faceforward", 3, {2, 1, dnan}, -2, 0},
    };
    for (const FloatCase &c : cases) check_float_forms(c);
}

TEST(MathFloat, SmallFloatDetails) {
    // round(0.49999997) is 0: the sum with 0.5 is not rounded first.
    EXPECT_EQ(cf("round(F)", {0.49999997f}), 0.0f);
    // fract can reach 1: floor gives -1, and -1e-10 + 1 rounds to 1.0 in a float.
    EXPECT_EQ(cf("fract(F)", {-1.0e-10f}), 1.0f);
    // A rounded zero is +0.0 whatever the argument's sign; trunc keeps it.
    const struct { const char *sig; float x; } zeros[] = {
        {"round", -0.0f}, {"round", -0.3f}, {"round", 0.0f},
        {"roundeven", -0.0f}, {"roundeven", -0.5f}, {"roundeven", 0.5f}, {"roundeven", -0.3f},
    };
    // Each input goes through both forms, and the sign bit is tested apart from the value because
    // -0.0 == 0.0 holds.
    for (const auto &z : zeros) {
        float rf = cf(std::string(z.sig) + "(F)", {z.x});
        double rd = cd(std::string(z.sig) + "(D)", {(double)z.x});
        EXPECT_TRUE(rf == 0.0f && !std::signbit(rf)) << z.sig << "(F) " << z.x;
        EXPECT_TRUE(rd == 0.0 && !std::signbit(rd)) << z.sig << "(D) " << z.x;
    }
    EXPECT_TRUE(std::signbit(cf("trunc(F)", {-0.5f})));
    // The square, 1e40, is beyond the float range of about 3.4e38, so the length comes out
    // infinite although the argument itself is finite.
    EXPECT_EQ(cf("length(F)", {1.0e20f}), finf);
    // A NaN keeps its payload under copysign.
    uint32_t nb = 0x7FC01234u;
    float n;
    std::memcpy(&n, &nb, 4);
    // Bits are compared because a NaN equals nothing. A sign change touches the top bit alone,
    // turning 0x7FC01234 into 0xFFC01234.
    EXPECT_EQ(bits(cf("copysign(F,F)", {n, 1.0f})), 0x7FC01234u);
    EXPECT_EQ(bits(cf("copysign(F,F)", {n, -1.0f})), 0xFFC01234u);
    // Classification.
    for (const char *form : {"F", "D"}) {
        // Builds the signature for the current form, such as isnan(F) or isnan(D), so the same
        // checks run on both.
        auto sig = [&](const char *nm) { return std::string(nm) + "(" + form + ")"; };
        EXPECT_EQ(ci(sig("isinfinite"), {finf}), 1);
        EXPECT_EQ(ci(sig("isinfinite"), {-finf}), 1);
        EXPECT_EQ(ci(sig("isinfinite"), {fnan}), 0);
        // The largest finite float guards against a test that treats very large values as
        // infinite.
        EXPECT_EQ(ci(sig("isinfinite"), {std::numeric_limits<float>::max()}), 0);
        EXPECT_EQ(ci(sig("isnan"), {fnan}), 1);
        EXPECT_EQ(ci(sig("isnan"), {finf}), 0);
        EXPECT_EQ(ci(sig("isfinite"), {0.0f}), 1);
        EXPECT_EQ(ci(sig("isfinite"), {finf}), 0);
        EXPECT_EQ(ci(sig("isfinite"), {fnan}), 0);
    }
    // inversesqrt: the float scalar divides in double, the vectors in float.
    f2 v{2.0f, 3.0f};
    f2 r = cs<f2>("inversesqrt(T(vec2))", {&v});
    EXPECT_EQ(r[0], 1.0f / std::sqrt(2.0f));
    EXPECT_EQ(cf("inversesqrt(F)", {2.0f}), (float)(1.0 / std::sqrt(2.0)));
}

TEST(MathFloat, FixedPointUsesOneScale) {
    // The second argument is the number of fraction bits, so 0.5 * 2^16 = 32768.
    EXPECT_EQ(ci("ftofix(F,I)", {0.5f, 16}), 32768);
    EXPECT_EQ(ci("ftofix(F,I)", {-0.5f, 8}), -128);
    EXPECT_EQ(ci("ftofix(F,I)", {1.0f, 8}), 256);
    EXPECT_EQ(ci("ftofix(F,I)", {1.0f, 24}), 16777216);
    // 200 * 2^24 is 3355443200, above the largest int, so the conversion gives kFail, as it does
    // for a NaN. An unsupported kind such as 9 gives 0 instead.
    EXPECT_EQ(ci("ftofix(F,I)", {200.0f, 24}), kFail);
    EXPECT_EQ(ci("ftofix(F,I)", {fnan, 16}), kFail);
    EXPECT_EQ(ci("ftofix(F,I)", {1.0f, 9}), 0);
    EXPECT_EQ(ci("dtofix(D,I)", {1.5, 16}), 98304);
    EXPECT_EQ(ci("dtofix(D,I)", {-1.0e12, 8}), kFail);
    EXPECT_EQ(cf("fixtof(I,I)", {256, 8}), 1.0f);
    EXPECT_EQ(cf("fixtof(I,I)", {7, 9}), 0.0f);
    EXPECT_EQ(cd("fixtod(I,I)", {65536, 16}), 1.0);
    // -8388608 / 2^24 = -0.5.
    EXPECT_EQ(cd("fixtod(I,I)", {-8388608, 24}), -0.5);
    // The conversions are each other's inverse.
    for (int kind : {8, 16, 24}) {
        // The values 3, 2 and -1.25 are exact with 8 fraction bits already (-1.25 * 256 = -320),
        // and with 24 bits they still fit an int. That is why the round trips can be compared
        // without a tolerance.
        int32_t fx = ci("itofix(I,I)", {3, kind});
        EXPECT_EQ(cf("fixtof(I,I)", {fx, kind}), 3.0f);
        EXPECT_EQ(ci("fixtoi(I,I)", {ci("ftofix(F,I)", {2.0f, kind}), kind}), 2);
        EXPECT_EQ(cd("fixtod(I,I)", {ci("dtofix(D,I)", {-1.25, kind}), kind}), -1.25);
    }
}

TEST(MathFloat, ExponentAndPointerForms) {
    // A float right behind the target shows whether modf writes more than one element through the
    // pointer.
    struct { float v; float guard; } f{0, 77.0f};
    // The fraction is returned and the whole part goes through the pointer; both keep the
    // argument's sign.
    EXPECT_EQ(cf("modf(F,FP)", {-3.75f, &f.v}), -0.75f);
    EXPECT_EQ(f.v, -3.0f);
    EXPECT_EQ(f.guard, 77.0f);
    struct { double v; double guard; } d{0, 77.0};
    EXPECT_EQ(cd("modf(D,DP)", {-3.75, &d.v}), -0.75);
    EXPECT_EQ(d.v, -3.0);
    EXPECT_EQ(d.guard, 77.0);
    // e[0] receives the exponent, and e[1] must keep its 99.
    int32_t e[2] = {0, 99};
    // 8 = 0.5 * 2^4, and below -3 = -0.75 * 2^2: the magnitude of the fraction lies from 0.5 up
    // to, but not including, 1.
    EXPECT_EQ(cf("frexp(F,IP)", {8.0f, &e[0]}), 0.5f);
    EXPECT_EQ(e[0], 4);
    EXPECT_EQ(e[1], 99);
    EXPECT_EQ(cd("frexp(D,IP)", {-3.0, &e[0]}), -0.75);
    EXPECT_EQ(e[0], 2);
    // 2^200 is too large for a float and becomes infinite, but a double holds it exactly.
    EXPECT_EQ(cf("ldexp(F,I)", {1.0f, 200}), finf);
    EXPECT_EQ(cd("ldexp(D,I)", {1.0, 200}), std::ldexp(1.0, 200));
    EXPECT_EQ(cd("pow(D,I)", {2.0, -2}), 0.25);

    f2 a{8, 16};
    // The scalar base 2 applies to both components and gives 3 and 4. With the bases (2, 4) in the
    // next call the second becomes the base 4 logarithm of 16, which is 2.
    EXPECT_EQ(cs<f2>("log(T(vec2),F)", {&a, 2.0f}), (f2{3.0f, 4.0f}));
    f2 b{2, 4};
    EXPECT_EQ(cs<f2>("log(T(vec2),T(vec2))", {&a, &b}), (f2{3.0f, 2.0f}));
    d2 p{2, 3};
    EXPECT_EQ(cs<d2>("pow(T(dvec2),D)", {&p, 2.0}), (d2{4.0, 9.0}));
    f2 x{3, 10};
    f2 r = cs<f2>("exp2(T(vec2))", {&x});
    // The float results get wider margins than the double ones below, and the margin grows with
    // the size of the result.
    EXPECT_NEAR(r[0], 8.0f, 1e-5);
    EXPECT_NEAR(r[1], 1024.0f, 1e-3);
    d2 xd{3, 10};
    d2 rd = cs<d2>("exp2(T(dvec2))", {&xd});
    EXPECT_NEAR(rd[0], 8.0, 1e-12);
    EXPECT_NEAR(rd[1], 1024.0, 1e-9);
    f3 h{3, 5, 8};
    // The scalar 4 is paired with each component; 3 and 4 give exactly 5.
    EXPECT_EQ(cs<f3>("hypot(T(vec3),F)", {&h, 4.0f}), (f3{5.0f, std::hypot(5.0f, 4.0f), std::hypot(8.0f, 4.0f)}));
}

// The angle unit belongs to the shared host, so this test has to start from unit 0 and go back to
// it before it ends.
TEST(MathFloat, AngleUnitSwitch) {
    // Stops the test if another unit is set, since the expectations below would then mean nothing.
    ASSERT_EQ(ci("mathlib_get_angleunit()"), 0);
    // Under unit 0 the floating forms take and return thousandths of a degree, so 90000 is a right
    // angle.
    EXPECT_EQ(cf("sin(F)", {90000.0f}), 1.0f);
    EXPECT_NEAR(cf("atan2(F,F)", {1.0f, 1.0f}), 45000.0f, 0.01f);
    EXPECT_NEAR(cd("acos(D)", {0.5}), 60000.0, 1e-6);
    EXPECT_NEAR(cd("atan(D)", {1.0}), 45000.0, 1e-6);
    EXPECT_NEAR(cd("cos(D)", {60000.0}), 0.5, 1e-12);
    EXPECT_NEAR(cd("tan(D)", {45000.0}), 1.0, 1e-12);

    // Values other than 0 and 1 are refused with kFail. The unit stays as it was and no report is
    // made.
    EXPECT_EQ(ci("mathlib_set_angleunit(I)", {2}), kFail);
    EXPECT_EQ(ci("mathlib_set_angleunit(I)", {-1}), kFail);
    EXPECT_EQ(ci("mathlib_get_angleunit()"), 0);
    EXPECT_TRUE(host().errors.empty());

    EXPECT_EQ(ci("mathlib_set_angleunit(I)", {1}), 1);
    EXPECT_EQ(ci("mathlib_get_angleunit()"), 1);
    // Repeated under unit 1 to show that a refused value keeps the current unit and does not fall
    // back to 0.
    EXPECT_EQ(ci("mathlib_set_angleunit(I)", {7}), kFail);
    EXPECT_EQ(ci("mathlib_get_angleunit()"), 1);
    // Under unit 1 the same functions work in radians, for arguments and results alike.
    EXPECT_NEAR(cf("sin(F)", {1.5707964f}), 1.0f, 1e-7);
    EXPECT_NEAR(cf("atan2(F,F)", {1.0f, 1.0f}), 0.7853982f, 1e-7);
    EXPECT_NEAR(cd("asin(D)", {1.0}), 1.5707963267948966, 1e-15);
    f2 v{0.0f, 1.0f};
    f2 r = cs<f2>("acos(T(vec2))", {&v});
    EXPECT_NEAR(r[0], 1.5707964f, 1e-7);
    EXPECT_EQ(r[1], 0.0f);
    // Int forms and the conversions ignore the unit.
    EXPECT_EQ(ci("sin(I)", {30000}), 500);
    EXPECT_EQ(cf("degtomil(F)", {1.0f}), 1000.0f);
    // Angles of the vector functions are radians whatever the unit.
    EXPECT_EQ(ci("mathlib_set_angleunit(I)", {0}), 1);
    EXPECT_EQ(cs<f2>("vec_forangle(F)", {0.0f}), (f2{1.0f, 0.0f}));
    // v is (0, 1), a quarter turn, and the answer is pi / 2 even though unit 0 is active again.
    EXPECT_NEAR(cf("vec_toangle(T(vec2))", {&v}), 1.5707964f, 1e-7);
}

// The multiply-with-carry generator, written out for the test.
struct Mwc {
    // The two halves of the state. A half that is 0 stays 0, so the output then depends on the
    // other one alone.
    uint32_t z, w;
    uint32_t next() {
        // The low 16 bits are multiplied and the high 16 bits, the carry from the step before, are
        // added. The largest result is 36970 * 65535 = 2422828950, so nothing is lost to 32 bits.
        z = 36969u * (z & 65535u) + (z >> 16);
        w = 18000u * (w & 65535u) + (w >> 16);
        // The shift drops the upper half of z, and the sum wraps modulo 2^32. From z = 1, w = 0
        // the first draw is 36969 * 65536 = 2422800384.
        return (z << 16) + w;
    }
};

// The first values of the standard generator after seeding it, as the
// Linux build's C library gives them; both builds draw these.
struct StdValues {
    uint32_t seed;
    // Seeding draws v[0] itself, so the first floating draw after rand_seed sees v[1].
    int32_t v[6];
};
// Seeds 0 and 1 give the same row, and the seeds from 2147483648 up are passed to the script as
// negative ints.
const StdValues kStdValues[] = {
    {1, {1804289383, 846930886, 1681692777, 1714636915, 1957747793, 424238335}},
    {0, {1804289383, 846930886, 1681692777, 1714636915, 1957747793, 424238335}},
    {12345, {383100999, 858300821, 357768173, 455528251, 133005921, 116285904}},
    {99, {988039572, 1878189524, 2021321749, 1433394613, 955675569, 1796974800}},
    {2147483647u, {1065668062, 2142264300, 1066566375, 1064012770, 2141034222, 1065509725}},
    {2147483648u, {1336741213, 1210407648, 1447044896, 337392383, 82502902, 538660432}},
    {4294967295u, {254925627, 1205188300, 366127624, 1401405153, 76053476, 1604170158}},
};
const StdValues &std_values(uint32_t seed) {
    for (const StdValues &s : kStdValues)
        if (s.seed == seed) return s;
    // Marks the test as failed and still returns a valid row, so the caller's reference stays
    // usable.
    ADD_FAILURE() << "no values for seed " << seed;
    return kStdValues[0];
}

TEST(MathRandom, SequenceAfterSeed) {
    const StdValues &std12345 = std_values(12345);
    EXPECT_EQ(ci("rand_seed(I)", {12345}), 1);
    // Seeding sets one half to the seed and the other to the first standard value modulo the seed:
    // 383100999 % 12345 = 10959. From here g has to advance once for each int draw of the module.
    Mwc g{12345u, (uint32_t)(std12345.v[0] % 12345)};
    for (int k = 0; k < 20; k++) {
        // The span from 1 to 10 is 10, so the remainder 0 to 9 is added to the lower bound.
        int32_t want = (int32_t)(1 + g.next() % 10);
        EXPECT_EQ(ci("rand(I,I)", {10, 1}), want);  // bounds in either order
    }
    EXPECT_EQ(ci("rand(I,I)", {5, 5}), 5);  // equal bounds still draw
    // Keeps the copy in step with the draw that equal bounds consumed; without it the expectations
    // below would be one value behind.
    g.next();
    // The full int range has 2^32 values, a count that does not fit 32 bits, so the draw is
    // returned as it is.
    EXPECT_EQ(ci("rand(I,I)", {kFail, kIntMax}), (int32_t)g.next());
    // This call and the next sit on either side of a limit. Here the span is 4294967283 and the
    // draw is still returned unreduced; one value fewer, 4294967282, is taken modulo the span.
    EXPECT_EQ(ci("rand(I,I)", {-2147483641, 2147483641}), (int32_t)g.next());
    // The sum needs 64 bits: the remainder can reach 4294967281, and added to -2147483640 that
    // gives the upper bound 2147483641.
    EXPECT_EQ(ci("rand(I,I)", {-2147483640, 2147483641}), (int32_t)(-2147483640 + (int64_t)(g.next() % 4294967282u)));
    // Floating draws come from the standard generator, which the int draws above did not advance,
    // so this is v[1]. The factor is 2^-31.
    EXPECT_EQ(cf("rand(F,F)", {2.0f, 4.0f}), ((float)std12345.v[1] * 4.656612873077393e-10f) * 2.0f + 2.0f);
    // Here the bounds are not put in order: the draw starts at the first one, 4.0, and the span is
    // -2.0.
    EXPECT_EQ(cd("rand(D,D)", {4.0, 2.0}), ((double)std12345.v[2] * 4.656612873077393e-10) * -2.0 + 4.0);

    // The same seed repeats the same sequence.
    std::vector<int32_t> a, b;
    ci("rand_seed(I)", {99});
    for (int k = 0; k < 8; k++) a.push_back(ci("rand(I,I)", {-1000, 1000}));
    // A floating draw after the int ones lets the comparison below cover both generators.
    float fa = cf("rand(F,F)", {0.0f, 1.0f});
    ci("rand_seed(I)", {99});
    for (int k = 0; k < 8; k++) b.push_back(ci("rand(I,I)", {-1000, 1000}));
    EXPECT_EQ(a, b);
    // Equal only if rand_seed restarts the standard generator as well as the multiply-with-carry
    // one.
    EXPECT_EQ(cf("rand(F,F)", {0.0f, 1.0f}), fa);
    // Both bounds belong to the range.
    for (int32_t v : a) {
        EXPECT_GE(v, -1000);
        EXPECT_LE(v, 1000);
    }
}

// Every build draws the standard generator's values from 0 to 2147483647,
// the same numbers for the same seed: rand(D,D) from 0 to 2^31 gives each
// value exactly.  The Linux build's generator is the C library's own,
// shared with the rest of the program.
TEST(MathRandom, StandardValuesInEveryBuild) {
    for (const StdValues &s : kStdValues) {
        // The cast turns seeds above 2147483647 negative, so 4294967295 is passed as -1 and must
        // still select its own row.
        EXPECT_EQ(ci("rand_seed(I)", {(int32_t)s.seed}), 1);
        // k starts at 1 because seeding has drawn v[0]. Scaling by 2^-31 and then by 2^31 is exact
        // in double, so the raw value comes back.
        for (int k = 1; k < 6; k++) EXPECT_EQ(cd("rand(D,D)", {0.0, 2147483648.0}), (double)s.v[k]) << s.seed;
    }
    EXPECT_EQ(ci("rand_seed(I)", {1}), 1);
    EXPECT_EQ(cf("rand(F,F)", {0.0f, 1.0f}), (float)846930886 * 4.656612873077393e-10f);   // 0.394
#if !defined(_WIN32)
    // Seeding took the first value and the float draw the second, so the program's own rand()
    // continues with the third.
    EXPECT_EQ(std::rand(), 1681692777);
#endif
}

// Draws cover their whole span, in float and in double.
TEST(MathRandom, DrawsCoverTheirSpan) {
    // A fixed seed makes the limits below pass or fail the same way on each run.
    ci("rand_seed(I)", {7});
    // The minimum starts at 1 and the maximum at 0, the far ends of the range, so that draws can
    // only pull them outwards.
    float flo = 1, fhi = 0;
    double dlo = 1, dhi = 0;
    int upper = 0;
    for (int k = 0; k < 2000; k++) {
        float f = cf("rand(F,F)", {0.0f, 1.0f});
        double d = cd("rand(D,D)", {0.0, 1.0});
        // A float draw may be exactly 1: 2147483647 rounds up to 2^31 in single precision. In
        // double it does not round, so that draw stays below 1.
        ASSERT_TRUE(f >= 0.0f && f <= 1.0f) << f;
        ASSERT_TRUE(d >= 0.0 && d < 1.0) << d;
        flo = std::min(flo, f), fhi = std::max(fhi, f);
        dlo = std::min(dlo, d), dhi = std::max(dhi, d);
        // Both draws are counted together, 4000 over the whole loop.
        upper += (f >= 0.5f) + (d >= 0.5);
    }
    EXPECT_LT(flo, 0.01f);
    EXPECT_GT(fhi, 0.99f);
    EXPECT_LT(dlo, 0.01);
    EXPECT_GT(dhi, 0.99);
    // About half of the 4000 draws should reach 0.5. The standard deviation is near 32, so a
    // margin of 200 leaves ample room while still catching a lopsided range.
    EXPECT_NEAR(upper, 2000, 200);
}

TEST(MathRandom, SeedZeroAndOne) {
    // Seed 1 leaves m_w at 0: the draws depend on m_z alone.
    EXPECT_EQ(ci("rand_seed(I)", {1}), 1);
    // A value modulo 1 is 0, which is why the second half starts empty.
    Mwc g{1u, 0u};
    // The bounds span the whole int range, so these are raw generator outputs; the first,
    // 2422800384, appears as -1872166912.
    for (int k = 0; k < 5; k++) EXPECT_EQ(ci("rand(I,I)", {kFail, kIntMax}), (int32_t)g.next());
    // Seed 0 does not fault: m_z stays 0 and m_w keeps the drawn value.
    Mwc z{0u, (uint32_t)std_values(0).v[0]};
    EXPECT_EQ(ci("rand_seed(I)", {0}), 1);
    for (int k = 0; k < 5; k++) EXPECT_EQ(ci("rand(I,I)", {kFail, kIntMax}), (int32_t)z.next());
    // Seed 0 is accepted like other seeds: it returned 1 above and leaves no report here.
    EXPECT_TRUE(host().errors.empty());
}

}  // namespace
