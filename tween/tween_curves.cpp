// The easing curves f(t, b, c, d): t elapsed time, b start value, c change,
// d duration (any unit shared by t and d).  The back and elastic curves read
// their extra parameters from three globals that every caller sets first.
#include <math.h>

#include "tween.h"

// Computes the value of an animation at a given time from a table of curve functions and serves
// the two script calls that use it directly. A call pops and checks its arguments, stores
// amplitude, period and overshoot in the three shared globals, then picks one function by type and
// easing. The globals have to be written before the curve is called, because the back and elastic
// curves read them during that call. All curves share one signature, so a single index is enough
// to choose.
float tween_overshoot = 0.0f;
float tween_amplitude = 0.0f;
float tween_period = 0.0f;

namespace {

const float kHalfPi = 1.5707964f;
const float kPi = 3.1415927f;
const float kTwoPi = 6.2831855f;

float ease_linear(float t, float b, float c, float d) { return c * t / d + b; }

// --- powers: quad (2), cubic (3), quart (4), quint (5) ---------------------

template <int N>
float power(float x) {
    float r = x;
    for (int k = 1; k < N; k++) r *= x;
    return r;
}

template <int N>
float ease_in_pow(float t, float b, float c, float d) {
    return c * power<N>(t / d) + b;
}

template <int N>
float ease_out_pow(float t, float b, float c, float d) {
    // T - 1 runs from -1 to 0, so the curve is the ease-in mirrored. An even power loses the sign
    // of U, hence the separate form for 4: at T = 0.5 it gives -(0.0625 - 1) = 0.9375 of c, while
    // the odd power 3 gives -0.125 + 1 = 0.875.
    float T = t / d;
    if (N == 2) return -c * T * (T - 2) + b;
    float U = T - 1;
    if (N == 4) return -c * (power<4>(U) - 1) + b;
    return c * (power<N>(U) + 1) + b;
}

template <int N>
float ease_inout_pow(float t, float b, float c, float d) {
    // H runs from 0 to 2 and the halves meet at H = 1, where each form gives b + c / 2. For power
    // 4, U = -1 there and -c / 2 * (1 - 2) is c / 2.
    float H = t / (d / 2);
    if (H < 1) return c / 2 * power<N>(H) + b;
    if (N == 2) {
        float U = H - 1;
        return -c / 2 * (U * (U - 2) - 1) + b;
    }
    float U = H - 2;
    if (N == 4) return -c / 2 * (power<4>(U) - 2) + b;
    return c / 2 * (power<N>(U) + 2) + b;
}

// --- sine ---------------------------------------------------------------

float ease_in_sine(float t, float b, float c, float d) {
    return -c * (float)cos(t / d * kHalfPi) + c + b;
}
float ease_out_sine(float t, float b, float c, float d) {
    return c * (float)sin(t / d * kHalfPi) + b;
}
float ease_inout_sine(float t, float b, float c, float d) {
    return -c / 2 * ((float)cos(kPi * t / d) - 1) + b;
}

// --- exponential --------------------------------------------------------

float ease_in_exp(float t, float b, float c, float d) {
    if (t == 0) return b;
    // At t = 0 the power is 2^-10, about 0.00098, not 0. Subtracting c * 0.001 cancels nearly all
    // of it, so the curve leaves b without a visible jump after the exact first case.
    return (float)(c * pow(2.0, 10 * (t / d - 1)) + b - c * 0.001);
}
float ease_out_exp(float t, float b, float c, float d) {
    if (t == d) return b + c;
    // The factor 1.001 makes up for the 2^-10 still missing near the end: 1.001 * (1 - 0.00098) is
    // about 1.00002, which joins the exact b + c returned at t == d.
    return (float)(c * 1.001 * (1 - pow(2.0, -10 * t / d)) + b);
}
float ease_inout_exp(float t, float b, float c, float d) {
    if (t == 0) return b;
    if (t == d) return b + c;
    float H = t / (d / 2);
    if (H < 1) return (float)(c / 2 * pow(2.0, 10 * (H - 1)) + b - c * 0.0005);
    return (float)(c / 2 * 1.0005 * (2 - pow(2.0, -10 * (H - 1))) + b);
}

// --- circular -------------------------------------------------------------

float ease_in_circ(float t, float b, float c, float d) {
    // T has to stay within -1 to 1; beyond that sqrt gets a negative argument and the result is
    // not a number.
    float T = t / d;
    return -c * ((float)sqrt(1 - T * T) - 1) + b;
}
float ease_out_circ(float t, float b, float c, float d) {
    float U = t / d - 1;
    return c * (float)sqrt(1 - U * U) + b;
}
float ease_inout_circ(float t, float b, float c, float d) {
    float H = t / (d / 2);
    if (H < 1) return -c / 2 * ((float)sqrt(1 - H * H) - 1) + b;
    float U = H - 2;
    return c / 2 * ((float)sqrt(1 - U * U) + 1) + b;
}

// --- back -------------------------------------------------------------------

float ease_in_back(float t, float b, float c, float d) {
    float s = tween_overshoot;
    float T = t / d;
    // The bracket is negative while T < s / (s + 1), which pulls the value behind b first. With s
    // = 1 and T = 0.25 it is 0.0625 * (0.5 - 1), or -0.03125 of c. With s = 0 this is the plain
    // cubic.
    return c * T * T * ((s + 1) * T - s) + b;
}
float ease_out_back(float t, float b, float c, float d) {
    float s = tween_overshoot;
    float U = t / d - 1;
    return c * (U * U * ((s + 1) * U + s) + 1) + b;
}
float ease_inout_back(float t, float b, float c, float d) {
    // Each half covers only c / 2, so a larger s is needed for a dip of similar size. For an
    // overshoot of 1.7 both this curve and ease_in_back dip by about a tenth of c.
    float s = tween_overshoot * 1.525f;
    float H = t / (d / 2);
    if (H < 1) return c / 2 * (H * H * ((s + 1) * H - s)) + b;
    float U = H - 2;
    return c / 2 * (U * U * ((s + 1) * U + s) + 2) + b;
}

// --- bounce -----------------------------------------------------------------

float ease_out_bounce(float t, float b, float c, float d) {
    float T = t / d;
    // Four parabolas of equal steepness meet at the value c: at T = 4/11, 7.5625 * 16/121 is 1.
    // The later pieces are centred on 6/11, 9/11 and 10.5/11, and their added constants are the
    // low points of the bounces.
    if (T < 0.36363637f) return c * (7.5625f * T * T) + b;
    if (T < 0.72727275f) {
        float U = T - 0.54545456f;
        return c * (7.5625f * U * U + 0.75f) + b;
    }
    if (T < 0.90909094f) {
        float U = T - 0.8181818f;
        return c * (7.5625f * U * U + 0.9375f) + b;
    }
    float U = T - 0.95454544f;
    return c * (7.5625f * U * U + 0.984375f) + b;
}
float ease_in_bounce(float t, float b, float c, float d) {
    return c - ease_out_bounce(d - t, 0, c, d) + b;
}
float ease_inout_bounce(float t, float b, float c, float d) {
    // The inner calls get 0 as start value so that the halving touches only the change; b is added
    // once afterwards.
    if (t < d / 2) return ease_in_bounce(t * 2, 0, c, d) * 0.5f + b;
    return ease_out_bounce(t * 2 - d, 0, c, d) * 0.5f + c * 0.5f + b;
}

// --- elastic ----------------------------------------------------------------

// Amplitude A and phase s of the elastic curves.  With both the change and
// the amplitude 0 the phase would be asin(0/0); the curve is then flat, so
// the first branch (A = c = 0) is taken.
void elastic_shape(float c, float p, float *A, float *s) {
    float a = tween_amplitude;
    // asin needs c / a within -1 to 1, so an amplitude smaller than the change is replaced by c. A
    // negative amplitude ends up here too. The phase p / 4 is what asin(1) would give.
    if (fabsf(c) > a || a == 0) {
        *A = c;
        *s = p / 4;
    } else {
        *A = a;
        *s = (float)(p / kTwoPi * asin(c / a));
    }
}

float ease_in_elastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    float T = t / d;
    if (T == 1) return b + c;
    float p = tween_period, A, s;
    elastic_shape(c, p, &A, &s);
    float U = T - 1;
    // U * d is in time units, like p and s. The phase makes A * sin(s * kTwoPi / p) equal c, so
    // the wave arrives at b + c when U reaches 0.
    return (float)(b - A * pow(2.0, 10 * U) * sin((U * d - s) * kTwoPi / p));
}
float ease_out_elastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    float T = t / d;
    if (T == 1) return b + c;
    float p = tween_period, A, s;
    elastic_shape(c, p, &A, &s);
    return (float)(A * pow(2.0, -10 * T) * sin((T * d - s) * kTwoPi / p) + c + b);
}
float ease_inout_elastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    float H = t / (d / 2);
    if (H == 2) return b + c;
    float p = tween_period, A, s;
    elastic_shape(c, p, &A, &s);
    float U = H - 1;
    if (H < 1) return (float)(b - 0.5 * A * pow(2.0, 10 * U) * sin((U * d - s) * kTwoPi / p));
    return (float)(0.5 * A * pow(2.0, -10 * U) * sin((U * d - s) * kTwoPi / p) + c + b);
}
float ease_outin_elastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    float H = t / (d / 2);
    if (H == 2) return b + c;
    float p = tween_period, A, s;
    elastic_shape(c, p, &A, &s);
    // The amplitude is halved after the shape was found for the full c. Going through ease_outin
    // would hand c / 2 to elastic_shape and compare that with the amplitude, giving another curve.
    if (H < 1) return (float)(b + 0.5 * (c + A * pow(2.0, -10 * H) * sin((H * d - s) * kTwoPi / p)));
    float U = H - 2;
    return (float)(b + c / 2 - 0.5 * A * pow(2.0, 10 * U) * sin((U * d - s) * kTwoPi / p));
}

// --- out-in: the out curve over the first half, the in curve over the second.

template <TweenEaseFn Out, TweenEaseFn In>
float ease_outin(float t, float b, float c, float d) {
    if (t < d / 2) return Out(t * 2, b, c / 2, d);
    return In(t * 2 - d, b + c / 2, c / 2, d);
}

}  // namespace

#define EASE_ROW(in, out, inout, outin) ease_linear, in, out, inout, outin
// The parentheses around ease_outin keep the comma of its template arguments from splitting the
// macro argument.
#define EASE_ROW_OUTIN(name) \
    EASE_ROW(ease_in_##name, ease_out_##name, ease_inout_##name, (ease_outin<ease_out_##name, ease_in_##name>))
#define EASE_ROW_POW(n) \
    EASE_ROW(ease_in_pow<n>, ease_out_pow<n>, ease_inout_pow<n>, (ease_outin<ease_out_pow<n>, ease_in_pow<n>>))

// Indexed type * 5 + easing; column 0 and row 0 are linear.
TweenEaseFn const ease[TWEEN_NUM_TYPES * TWEEN_NUM_EASINGS] = {
    EASE_ROW(ease_linear, ease_linear, ease_linear, ease_linear),
    EASE_ROW_POW(2),
    EASE_ROW_POW(3),
    EASE_ROW_POW(4),
    EASE_ROW_POW(5),
    EASE_ROW_OUTIN(sine),
    EASE_ROW_OUTIN(exp),
    EASE_ROW_OUTIN(circ),
    EASE_ROW_OUTIN(back),
    EASE_ROW_OUTIN(bounce),
    EASE_ROW(ease_in_elastic, ease_out_elastic, ease_inout_elastic, ease_outin_elastic),
};

// --- the two interpolation script functions ----------------------------------

namespace {

const char kInterpolate[] = "TWEEN_INTERPOLATE";

// Pops and checks the six common arguments; false when one was refused.
bool pop_interpolation(float *start, float *end, float *duration, float *time, int32_t *type,
                       int32_t *easing) {
    kvz::pop_args(kvzre, *start, *end, *duration, *time, *type, *easing);
    // This also refuses zero and negative durations, so the curves can divide by d.
    if (*duration < 0.001) {
        // The duration is reported as a double in the value position.
        kvz::report_double(TWEEN_ERR_DURATION, kInterpolate, 3, *duration);
        fail();
        return false;
    }
    // Type and easing must both be checked before they form a table index. The numbers 3, 5 and 6
    // are argument positions counted from 1.
    if (!tween_valid_type(*type)) {
        refuse(TWEEN_ERR_TYPE, kInterpolate, 5, *type);
        return false;
    }
    if (!tween_valid_easing(*easing)) {
        refuse(TWEEN_ERR_EASING, kInterpolate, 6, *easing);
        return false;
    }
    return true;
}

}  // namespace

int KVZ_tween_interpolate(void) {
    float start, end, duration, time;
    int32_t type, easing;
    if (!pop_interpolation(&start, &end, &duration, &time, &type, &easing)) return KVZ_FAIL;
    // With the amplitude equal to the change, elastic_shape yields A = c and s = p / 4 for either
    // sign of c.
    tween_amplitude = end - start;
    tween_period = 0.3f * duration;
    tween_overshoot = TWEEN_DEFAULT_OVERSHOOT;
    // Type 10 with easing 2 gives index 52, the elastic ease-out.
    return tween_push_float(ease[type * 5 + easing](time, start, end - start, duration));
}

int KVZ_tween_interpolateEx(void) {
    float overshoot, amplitude, period;
    // The three extra arguments stand last in the signature and are popped first, which leaves the
    // common six for pop_interpolation.
    kvz::pop_args(kvzre, overshoot, amplitude, period);
    float start, end, duration, time;
    int32_t type, easing;
    if (!pop_interpolation(&start, &end, &duration, &time, &type, &easing)) return KVZ_FAIL;
    // Written so that a value that is not a number passes both limits.
    if (period < 0.005f) period = 0.005f;
    if (overshoot < 0) overshoot = 0;
    tween_amplitude = amplitude;
    // The period argument is a fraction of the duration: 0.3 with a duration of 200 gives 60 time
    // units.
    tween_period = period * duration;
    tween_overshoot = overshoot;
    return tween_push_float(ease[type * 5 + easing](time, start, end - start, duration));
}
