// The 41 easing curves, reached through tween_interpolate, and the
// refusals of both interpolation functions.
#include <cmath>

#include "tween_fixture.h"

namespace {

// Checks the easing curves from outside, by calling the script functions through the fixture and
// comparing results with known numbers. The interp helpers wrap the plain and the extended call; a
// table of expected values covers each type and ease shape, and further tests cover end points,
// extrapolation, the extra parameters and refusals. Type and easing numbers also index the name
// arrays used in failure messages, so the table, the arrays and the module's numbering must stay
// in step.
const char kInterp[] = "tween_interpolate(F,F,F,F,I,I)";
// The three extra floats are overshoot, amplitude and period, in that order.
const char kInterpEx[] = "tween_interpolate(F,F,F,F,I,I,F,F,F)";

class CurveTest : public TweenTest {
  protected:
    // Also checks that the call adds no error report, by comparing the count before and after. It
    // uses EXPECT because the ASSERT macros need a function that returns void.
    float interp(float start, float end, float duration, float time, int type, int easing) {
        size_t before = host.errors.size();
        float v = cf(kInterp, {start, end, duration, time, type, easing});
        EXPECT_EQ(host.errors.size(), before);
        return v;
    }
    // Unlike interp, this leaves the error count unchecked; its callers compare values only.
    float interp_ex(float start, float end, float duration, float time, int type, int easing,
                    float overshoot, float amplitude, float period) {
        return cf(kInterpEx, {start, end, duration, time, type, easing, overshoot, amplitude, period});
    }
};

// Start 10, end 110, duration 2, at t = 0, 0.3, 0.5, 1, 1.4 and 2, for every
// curve type and ease shape (type 0 is checked in every column below).
struct CurveRow {
    int type, easing;
    // Entry k is the value expected at kTimes[k], so both arrays must keep the same length and
    // order.
    float v[6];
};
// Worked example, type 1 easing 1 at t = 0.3: the progress is 0.3 / 2 = 0.15, its square 0.0225,
// and 10 + 100 * 0.0225 = 12.25. With easing 3 at t = 0.5 the progress is 0.25, and 10 + 100 * 2 *
// 0.0625 = 22.5.
const CurveRow kCurves[] = {
    {0, 0, {10.000000f, 25.000000f, 35.000000f, 60.000000f, 80.000000f, 110.000000f}},
    {1, 0, {10.000000f, 25.000000f, 35.000000f, 60.000000f, 80.000000f, 110.000000f}},
    {1, 1, {10.000000f, 12.250000f, 16.250000f, 35.000000f, 59.000000f, 110.000000f}},
    {1, 2, {10.000000f, 37.750000f, 53.750000f, 85.000000f, 101.000000f, 110.000000f}},
    {1, 3, {10.000000f, 14.500000f, 22.500000f, 60.000000f, 92.000000f, 110.000000f}},
    {1, 4, {10.000000f, 35.500000f, 47.500000f, 60.000000f, 68.000000f, 110.000000f}},
    {2, 0, {10.000000f, 25.000000f, 35.000000f, 60.000000f, 80.000000f, 110.000000f}},
    {2, 1, {10.000000f, 10.337500f, 11.562500f, 22.500000f, 44.300000f, 110.000000f}},
    {2, 2, {10.000000f, 48.587500f, 67.812500f, 97.500000f, 107.300000f, 110.000000f}},
    {2, 3, {10.000000f, 11.350000f, 16.250000f, 60.000000f, 99.200000f, 110.000000f}},
    {2, 4, {10.000000f, 42.850000f, 53.750000f, 60.000000f, 63.200000f, 110.000000f}},
    {3, 0, {10.000000f, 25.000000f, 35.000000f, 60.000000f, 80.000000f, 110.000000f}},
    {3, 1, {10.000000f, 10.050625f, 10.390625f, 16.250000f, 34.010000f, 110.000000f}},
    {3, 2, {10.000000f, 57.799375f, 78.359375f, 103.750000f, 109.190000f, 110.000000f}},
    {3, 3, {10.000000f, 10.405000f, 13.125000f, 60.000000f, 103.520000f, 110.000000f}},
    {3, 4, {10.000000f, 47.995000f, 56.875000f, 60.000000f, 61.280000f, 110.000000f}},
    {4, 0, {10.000000f, 25.000000f, 35.000000f, 60.000000f, 80.000000f, 110.000000f}},
    {4, 1, {10.000000f, 10.007594f, 10.097656f, 13.125000f, 26.807000f, 110.000000f}},
    {4, 2, {10.000000f, 65.629469f, 86.269531f, 106.875000f, 109.757000f, 110.000000f}},
    {4, 3, {10.000000f, 10.121500f, 11.562500f, 60.000000f, 106.112000f, 110.000000f}},
    {4, 4, {10.000000f, 51.596500f, 58.437500f, 60.000000f, 60.512000f, 110.000000f}},
    {5, 0, {10.000000f, 25.000000f, 35.000000f, 60.000000f, 80.000000f, 110.000000f}},
    {5, 1, {10.000000f, 12.763008f, 17.612047f, 39.289322f, 64.600950f, 110.000000f}},
    {5, 2, {10.000000f, 33.344536f, 48.268343f, 80.710678f, 99.100652f, 110.000000f}},
    {5, 3, {10.000000f, 15.449674f, 24.644661f, 60.000000f, 89.389263f, 110.000000f}},
    {5, 4, {10.000000f, 32.699525f, 45.355339f, 60.000000f, 69.549150f, 110.000000f}},
    {6, 0, {10.000000f, 25.000000f, 35.000000f, 60.000000f, 80.000000f, 110.000000f}},
    {6, 1, {10.000000f, 10.176214f, 10.452427f, 13.025000f, 22.400000f, 109.900000f}},
    {6, 2, {10.000000f, 74.709306f, 92.404653f, 106.971875f, 109.317969f, 110.000000f}},
    {6, 3, {10.000000f, 10.340625f, 11.512500f, 60.025000f, 106.923437f, 110.000000f}},
    {6, 4, {10.000000f, 53.793750f, 58.485937f, 60.000000f, 60.731250f, 109.950000f}},
    {7, 0, {10.000000f, 25.000000f, 35.000000f, 60.000000f, 80.000000f, 110.000000f}},
    {7, 1, {10.000000f, 11.131400f, 13.175416f, 23.397460f, 38.585716f, 110.000000f}},
    {7, 2, {10.000000f, 62.678269f, 76.143783f, 96.602540f, 105.393920f, 110.000000f}},
    {7, 3, {10.000000f, 12.303040f, 16.698730f, 60.000000f, 100.000000f, 110.000000f}},
    {7, 4, {10.000000f, 45.707142f, 53.301270f, 60.000000f, 64.174243f, 110.000000f}},
    {8, 0, {10.000000f, 25.000000f, 35.000000f, 60.000000f, 80.000000f, 110.000000f}},
    {8, 1, {10.000000f, 7.083228f, 3.586344f, 1.230250f, 19.286774f, 110.000000f}},
    {8, 2, {10.000000f, 67.028373f, 91.740969f, 118.769750f, 118.019954f, 110.000000f}},
    {8, 3, {10.000000f, 3.176035f, 0.031816f, 60.000000f, 117.883348f, 110.000000f}},
    {8, 4, {10.000000f, 55.356613f, 64.384875f, 60.000000f, 55.032416f, 110.000000f}},
    {9, 0, {10.000000f, 25.000000f, 35.000000f, 60.000000f, 80.000000f, 110.000000f}},
    {9, 1, {9.999999f, 15.484374f, 12.734377f, 33.437499f, 41.937500f, 110.000000f}},
    {9, 2, {10.000000f, 27.015625f, 57.265625f, 86.562501f, 103.062497f, 110.000001f}},
    {9, 3, {9.999999f, 13.468752f, 21.718749f, 60.000000f, 105.500002f, 110.000001f}},
    {9, 4, {10.000000f, 44.031250f, 48.281251f, 59.999999f, 71.375001f, 110.000000f}},
    {10, 0, {10.000000f, 25.000000f, 35.000000f, 60.000000f, 80.000000f, 110.000000f}},
    {10, 1, {10.000000f, 10.138107f, 9.447573f, 8.437500f, 22.500000f, 110.000000f}},
    {10, 2, {10.000000f, 145.355339f, 101.161165f, 111.562500f, 110.390625f, 110.000000f}},
    {10, 3, {10.000000f, 9.804688f, 9.218750f, 60.000000f, 111.562500f, 110.000000f}},
    {10, 4, {10.000000f, 53.750000f, 60.781250f, 59.975586f, 60.781250f, 110.000000f}},
};
// Time 1 is the middle of the duration of 2, where the in-out and out-in curves pass from one half
// to the other.
const float kTimes[6] = {0, 0.3f, 0.5f, 1, 1.4f, 2};

// Indexed by curve type, as kEaseNames is by ease shape; a new type needs its name at the matching
// position.
const char *const kTypeNames[] = {"linear", "quad", "cubic", "quart", "quint", "sine",
                                  "exp",    "circ", "back",  "bounce", "elastic"};
const char *const kEaseNames[] = {"none", "in", "out", "inout", "outin"};

TEST_F(CurveTest, EveryCurveFollowsItsFormula) {
    for (const CurveRow &row : kCurves)
        for (int k = 0; k < 6; k++)
            EXPECT_NEAR(interp(10, 110, 2, kTimes[k], row.type, row.easing), row.v[k], 2e-4f * 110)
                << kTypeNames[row.type] << " " << kEaseNames[row.easing] << " t=" << kTimes[k];
}

TEST_F(CurveTest, LinearRowAndNoneColumnAreLinear) {
    for (int easing = 0; easing < 5; easing++)
        EXPECT_FLOAT_EQ(interp(0, 100, 1, 0.5f, 0, easing), 50) << easing;
    for (int type = 0; type < 11; type++)
        EXPECT_FLOAT_EQ(interp(0, 100, 1, 0.5f, type, 0), 50) << type;
    // A quadratic in curve gives 0.5 * 0.5 * 100 = 25 here. Without this line a module that
    // treated every curve as linear would pass the test.
    EXPECT_FLOAT_EQ(interp(0, 100, 1, 0.5f, 1, 1), 25);
}

// The start of -20 and the change of 80 differ in sign and size, so mixing up the end value with
// the change would show.
TEST_F(CurveTest, EndsOfEveryCurve) {
    for (int type = 0; type < 11; type++)
        for (int easing = 0; easing < 5; easing++) {
            EXPECT_NEAR(interp(-20, 60, 3, 0, type, easing), -20, 1e-4) << kTypeNames[type] << easing;
            float expect = 60;
            // The exponential in curve stops 0.1% short of the change, and the
            // out-in curve, whose second half it is, 0.05% short.
            if (type == 6 && easing == 1) expect = -20 + 0.999f * 80;
            // With a change of 80 the in curve ends at -20 + 79.92 = 59.92 and the out-in curve at
            // -20 + 79.96 = 59.96. Both miss 60 by far more than the tolerance of 1e-4, so they
            // need their own expected values.
            if (type == 6 && easing == 4) expect = -20 + 0.9995f * 80;
            EXPECT_NEAR(interp(-20, 60, 3, 3, type, easing), expect, 1e-4) << kTypeNames[type] << easing;
        }
}

TEST_F(CurveTest, BounceBranchesAndBackOvershoot) {
    const struct {
        float T, v;
    } bounce[] = {{0.2f, 0.3025f}, {0.6f, 0.7725f}, {0.85f, 0.94515626f}, {0.95f, 0.98453125f}};
    // There is one time for each of the four parabolas of the bounce. The first gives 7.5625 * 0.2
    // * 0.2 = 0.3025; its mirror, the in curve at 0.8, must give 1 - 0.3025 = 0.6975.
    for (const auto &b : bounce) {
        EXPECT_NEAR(interp(0, 1, 1, b.T, 9, 2), b.v, 1e-6) << b.T;
        // in = c - out(d - t): the mirror image.
        EXPECT_NEAR(interp(0, 1, 1, 1 - b.T, 9, 1), 1 - b.v, 1e-6) << b.T;
    }
    // Each bounce touches the end value at its branch bound.
    EXPECT_NEAR(interp(0, 1, 1, 0.36363637f, 9, 2), 1.0f, 1e-6);
    // The bounds used are 1 / 2.75 and 2 / 2.75, rounded to float.
    EXPECT_NEAR(interp(0, 1, 1, 0.72727275f, 9, 2), 1.0f, 1e-6);

    // The out back curve passes beyond the end: about 1.1 of the change near T = 0.58.
    EXPECT_NEAR(interp(0, 100, 1, 0.58f, 8, 2), 110.0004f, 1e-3);
    // The value at 0.58 must exceed those at 0.5 and 0.7, which places the peak between them
    // instead of only checking its height.
    EXPECT_GT(interp(0, 100, 1, 0.58f, 8, 2), interp(0, 100, 1, 0.5f, 8, 2));
    EXPECT_GT(interp(0, 100, 1, 0.58f, 8, 2), interp(0, 100, 1, 0.7f, 8, 2));
    // The in back curve dips below the start first.
    EXPECT_LT(interp(0, 100, 1, 0.3f, 8, 1), 0);
}

TEST_F(CurveTest, TimeOutsideTheDurationExtrapolates) {
    // Progress is not clamped: time 2 of duration 1 doubles the change, and time -1 on the
    // quadratic gives (-1) * (-1) * 100 = 100.
    EXPECT_FLOAT_EQ(interp(0, 100, 1, 2, 0, 0), 200);
    EXPECT_FLOAT_EQ(interp(0, 100, 1, -1, 1, 1), 100);
    EXPECT_TRUE(std::isnan(interp(0, 100, 1, 2, 7, 1)));  // circular: negative radicand
}

TEST_F(CurveTest, ExtendedFormTakesItsParameters) {
    // Elastic: an amplitude below the change uses the change (A = c, s = p/4),
    // which is what the plain form does with its default amplitude.
    EXPECT_NEAR(interp_ex(10, 110, 2, 0.5f, 10, 2, 1.70158f, 50, 0.3f), 101.161165f, 1e-3);
    // An amplitude of 200 exceeds the change of 100, so it is used and the phase shift becomes p /
    // 12, as asin(0.5) is a twelfth of a turn. At progress 0.25 the sine is then -1, and 110 - 200
    // * 2^-2.5 = 74.644661.
    EXPECT_NEAR(interp_ex(10, 110, 2, 0.5f, 10, 2, 1.70158f, 200, 0.3f), 74.644661f, 1e-3);
    // Here the sine is 0.5, so the in curve gives 10 - 200 * 2^-2.5 * 0.5 = -7.677670, below its
    // start.
    EXPECT_NEAR(interp_ex(10, 110, 2, 1.5f, 10, 1, 1.70158f, 200, 0.5f), -7.677670f, 1e-3);
    // A period below 0.005 of the duration counts as 0.005.
    EXPECT_NEAR(interp_ex(10, 110, 2, 1.5f, 10, 1, 1.70158f, 200, 0), 27.677670f, 1e-2);
    // A negative period must match the floor given outright, so it is raised to 0.005 and not used
    // by its size.
    EXPECT_FLOAT_EQ(interp_ex(10, 110, 2, 1.5f, 10, 1, 1.70158f, 200, -3),
                    interp_ex(10, 110, 2, 1.5f, 10, 1, 1.70158f, 200, 0.005f));
    // A negative overshoot counts as 0: the back curve is then a cubic.
    EXPECT_NEAR(interp_ex(10, 110, 2, 1, 8, 1, -2, 100, 0.3f), 22.5f, 1e-4);
    // Without overshoot the curve is the cube of the progress: 10 + 100 * 0.5^3 = 22.5.
    EXPECT_NEAR(interp_ex(10, 110, 2, 1, 8, 1, 0, 100, 0.3f), 22.5f, 1e-4);
    // Given 1.70158, the extended form must agree with the plain one, which pins that value as the
    // plain form's overshoot.
    EXPECT_NEAR(interp_ex(0, 100, 1, 0.5f, 8, 1, 1.70158f, 100, 0.3f), interp(0, 100, 1, 0.5f, 8, 1), 1e-5);
}

// Easing 0 is left out because it is linear for each type. A NaN from the sine terms would fail
// the comparison, as NaN equals nothing.
TEST_F(CurveTest, FlatElasticStaysAtItsStart) {
    // No change and no amplitude: the curve is flat instead of asin(0/0).
    for (int easing = 1; easing < 5; easing++)
        EXPECT_FLOAT_EQ(interp(7, 7, 1, 0.4f, 10, easing), 7) << easing;
}

TEST_F(CurveTest, RefusalsOfBothForms) {
    for (const char *sig : {kInterp, kInterpEx}) {
        // Comparing pointers is enough, since the loop runs over these two arrays themselves.
        bool ex = sig == kInterpEx;
        // Builds a list that is valid except for what the caller passes wrong, so a refusal can be
        // traced to one argument. The extended form gets three acceptable extra values.
        auto args = [&](float duration, int type, int easing) {
            std::vector<kvz::Arg> a{0.0f, 100.0f, duration, 0.5f, type, easing};
            if (ex) a.insert(a.end(), {kvz::Arg(1.0f), kvz::Arg(1.0f), kvz::Arg(0.3f)});
            return a;
        };
        // Clearing first lets the count of 1 below stand for this call alone. The ASSERT on that
        // count also protects the indexing of errors[0].
        host.clear_reports();
        kvz::Result r = call(sig, args(0.0005f, 0, 0));
        EXPECT_TRUE(r.is_fail());
        ASSERT_EQ(host.errors.size(), 1u);
        EXPECT_EQ(host.errors[0].code, 196);
        EXPECT_EQ(host.errors[0].name, "TWEEN_INTERPOLATE");
        EXPECT_EQ(host.errors[0].argument, 3);
        // The duration travels as a double in the value position.
        EXPECT_DOUBLE_EQ(host.errors[0].as_double(), (double)0.0005f);
        // A negative duration is refused as well, and the report keeps its sign.
        host.clear_reports();
        r = call(sig, args(-4.0f, 0, 0));
        ASSERT_EQ(host.errors.size(), 1u);
        EXPECT_DOUBLE_EQ(host.errors[0].as_double(), -4.0);

        // The accepted types are 0 to 10 and the accepted easings 0 to 4, so these calls use the
        // nearest value outside each end.
        refused(sig, args(1, 11, 0), 197, "TWEEN_INTERPOLATE", 5, 11);
        refused(sig, args(1, -1, 0), 197, "TWEEN_INTERPOLATE", 5, -1);
        refused(sig, args(1, 0, 5), 198, "TWEEN_INTERPOLATE", 6, 5);
        refused(sig, args(1, 0, -1), 198, "TWEEN_INTERPOLATE", 6, -1);
        // The duration is checked first.
        refused(sig, args(0, 11, 5), 196, "TWEEN_INTERPOLATE", 3, 0);
        // A duration that is not a number passes the test.
        host.clear_reports();
        // NaN must yield a float result, kind F, with no report. The value itself is not compared.
        r = call(sig, args(NAN, 0, 0));
        EXPECT_EQ(r.kind, 'F');
        EXPECT_TRUE(host.errors.empty());
        // The smallest accepted duration.
        host.clear_reports();
        // The limit is inclusive: 0.001 is accepted where 0.0005 was refused above. Time 0.5 lies
        // far beyond so short a duration, which does not matter as time is not limited.
        r = call(sig, args(0.001f, 0, 0));
        EXPECT_EQ(r.kind, 'F');
        EXPECT_TRUE(host.errors.empty());
    }
}

}  // namespace
