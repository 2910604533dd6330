// Common functions: magnitude, sign, classification, remainder, fixed
// point, selection and clamping, interpolation and steps, rounding, the
// floating remainder and exponent helpers, and random numbers.
#include <cstdlib>

#include "additive_random.h"
#include "math_core.h"

namespace kvzmath {

#if RAND_MAX == 2147483647
void std_srand(uint32_t seed) { std::srand(seed); }
int32_t std_rand() { return (int32_t)std::rand(); }
#else
namespace {
AdditiveRandom std_generator;
}
void std_srand(uint32_t seed) { std_generator.seed(seed); }
int32_t std_rand() { return std_generator.next(); }
#endif

namespace {

// ---- magnitude, sign, classification ---------------------------------

struct Abs {
    // Int: (x + s) ^ s with the sign mask s, wrapping (the smallest int
    // stays itself).  Float and double: the true magnitude.
    static I f(I x) { I s = x >> 31; return wadd(x, s) ^ s; }
    static F f(F x) { return std::fabs(x); }
    static D f(D x) { return std::fabs(x); }
};

I copysignI(I x, I y) { I m = Abs::f(x); return y < 0 ? wneg(m) : m; }
F copysignF(F x, F y) { return std::copysign(x, y); }
D copysignD(D x, D y) { return std::copysign(x, y); }

template <class T> I isfinite_(T x) { return std::isfinite((double)x) ? 1 : 0; }
template <class T> I isinfinite_(T x) { return std::isinf(x) ? 1 : 0; }
template <class T> I isnan_(T x) { return std::isnan((double)x) ? 1 : 0; }

// Remainder truncated toward zero.  A zero divisor answers 0, and so does
// -2147483648 by -1 (its true remainder), where the 32-bit division traps.
I imod(I a, I b) {
    if (b == 0 || b == -1) return 0;
    return a % b;
}

// ---- fixed point ---------------------------------------------------------
// A kind (FIX_8, FIX_16, FIX_24) is a number of fraction bits; both the
// integer and the floating conversions scale by 2^kind, so that they are
// each other's inverse.  Other kinds give 0.

inline bool fix_kind(I k) { return k == 8 || k == 16 || k == 24; }

I itofix(I x, I k) { return fix_kind(k) ? (I)((uint32_t)x << k) : 0; }
I fixtoi(I x, I k) { return fix_kind(k) ? (x >> k) : 0; }
I ftofix(F x, I k) { return fix_kind(k) ? to_i32(x * (F)(1 << k)) : 0; }
I dtofix(D x, I k) { return fix_kind(k) ? to_i32(x * (D)(1 << k)) : 0; }
F fixtof(I x, I k) { return fix_kind(k) ? (F)x / (F)(1 << k) : 0.0f; }
D fixtod(I x, I k) { return fix_kind(k) ? (D)x / (D)(1 << k) : 0.0; }

// ---- selection ----------------------------------------------------------------

struct Max { template <class T> static T f(T a, T b) { return greater(a, b); } };
struct Min { template <class T> static T f(T a, T b) { return lesser(a, b); } };
struct Max3 { template <class T> static T f(T a, T b, T c) { return greater(c, greater(b, a)); } };
struct Min3 { template <class T> static T f(T a, T b, T c) { return lesser(c, lesser(b, a)); } };

// The median of three; ties answer the tied value when it is the median.
// A NaN anywhere answers a.
struct Mid {
    template <class T> static T f(T a, T b, T c) {
        if (a != a || b != b || c != c) return a;
        if (a < b) {
            if (b < c) return b;
            return a < c ? c : a;
        }
        if (a < c) return a;
        return b < c ? c : b;
    }
};

struct Clamp { template <class T> static T f(T x, T lo, T hi) { return lesser(greater(x, lo), hi); } };

template <class T>
Vec<T, 2> clamp_box(Vec<T, 2> v, Box<T> bb) {
    return Vec<T, 2>{{Clamp::f(v.c[0], bb.l, bb.r), Clamp::f(v.c[1], bb.b, bb.t)}};
}

// Limits a two-component vector to the length |L|, in its precision.
template <class T>
Vec<T, 2> clamp_len(Vec<T, 2> v, T L) {
    T q = v.c[0] * v.c[0] + v.c[1] * v.c[1];
    if (q > L * L) {
        T k = (T)1 / std::sqrt(q);
        return Vec<T, 2>{{v.c[0] * k * L, v.c[1] * k * L}};
    }
    return v;
}

// ---- interpolation and steps -------------------------------------------

template <class X, class T> X lerp(X a, X b, T t) {
    T omt = (T)1 - t;
    X r;
    for (int i = 0; i < ncomp<X>; i++) r.c[i] = a.c[i] * omt + b.c[i] * t;
    return r;
}
template <class T> T lerpS(T a, T b, T t) { T omt = (T)1 - t; return a * omt + b * t; }

template <class T> T lerpconstS(T a, T b, T d) {
    T m = b - a;
    m = greater(m, -d);
    m = lesser(m, d);
    return a + m;
}
template <class T> Vec<T, 2> lerpconstV(Vec<T, 2> a, Vec<T, 2> b, T d) {
    Vec<T, 2> v = clamp_len(Vec<T, 2>{{b.c[0] - a.c[0], b.c[1] - a.c[1]}}, d);
    return Vec<T, 2>{{a.c[0] + v.c[0], a.c[1] + v.c[1]}};
}

// Moves value toward target by the step's magnitude, never past it.  The
// int form works in 64 bits, so that it cannot overflow; the floating
// forms move by the true magnitude of the step.
I near_valueI(I value, I target, I step) {
    int64_t s = step < 0 ? -(int64_t)step : (int64_t)step;
    int64_t r;
    if (value >= target) { r = (int64_t)value - s; if (r < target) r = target; }
    else { r = (int64_t)value + s; if (r > target) r = target; }
    return (I)r;
}
template <class T> T near_valueT(T value, T target, T step) {
    T s = std::fabs(step);
    T r;
    if (target > value) { r = value + s; if (r > target) r = target; }
    else { r = value - s; if (target > r) r = target; }
    return r;
}

// Turns a toward b by the fraction t of the angle between them.
template <class T>
Vec<T, 2> slerp_with(Vec<T, 2> a, Vec<T, 2> b, T t, T omega) {
    if ((double)omega < 0.001) return lerp(a, b, t);
    T s0 = std::sin(omega), s1 = std::sin(t * omega), s2 = std::sin(((T)1 - t) * omega);
    T inv = (T)1 / s0, cb = s1 * inv, ca = inv * s2;
    return Vec<T, 2>{{a.c[0] * ca + b.c[0] * cb, a.c[1] * ca + b.c[1] * cb}};
}
template <class T>
T slerp_angle(Vec<T, 2> a, Vec<T, 2> b) {
    T na = (T)1 / std::sqrt(a.c[0] * a.c[0] + a.c[1] * a.c[1]);
    T nb = (T)1 / std::sqrt(b.c[0] * b.c[0] + b.c[1] * b.c[1]);
    T c = (a.c[0] * na) * (b.c[0] * nb) + (a.c[1] * na) * (b.c[1] * nb);
    c = greater(c, (T)-1);
    c = lesser(c, (T)1);
    return std::acos(c);
}
template <class T> Vec<T, 2> slerp(Vec<T, 2> a, Vec<T, 2> b, T t) { return slerp_with(a, b, t, slerp_angle(a, b)); }
// At most the angle d (radians).  Two vectors that point the same way
// (angle 0) give b for a positive d and a otherwise.
template <class T> Vec<T, 2> slerpconst(Vec<T, 2> a, Vec<T, 2> b, T d) {
    T omega = slerp_angle(a, b);
    T t = omega == 0 ? (d > 0 ? (T)1 : (T)0) : lesser(d, omega) / omega;
    return slerp_with(a, b, t, omega);
}

struct NormalStep { template <class T> static T f(T edge, T x) { return edge > x ? (T)0 : (T)1; } };
struct SmoothStep {
    template <class T> static T f(T e0, T e1, T x) {
        T t = (x - e0) / (e1 - e0);
        t = greater(t, (T)0);
        t = lesser(t, (T)1);
        return (t * (T)-2 + (T)3) * (t * t);
    }
};

// ---- rounding -----------------------------------------------------------------

struct Floor { template <class T> static T f(T x) { return std::floor(x); } };
struct Ceil { template <class T> static T f(T x) { return std::ceil(x); } };
struct Trunc { template <class T> static T f(T x) { return x < 0 ? -std::floor(-x) : std::floor(x); } };
struct Fract { template <class T> static T f(T x) { return x - std::floor(x); } };
// Halves away from zero, over the whole floating range. A result of zero is
// +0.0 whatever the argument's sign (round(-0.3), round(-0.0)): adding +0.0
// turns a negative zero positive and leaves every other value as it is.
struct Round { template <class T> static T f(T x) { return std::round(x) + (T)0; } };
// Halves to the even neighbour (the default rounding mode), over the
// whole floating range; a zero result is +0.0 (roundeven(-0.5)).
struct RoundEven { template <class T> static T f(T x) { return std::nearbyint(x) + (T)0; } };

// ---- floating remainder and exponent helpers -----------------------------------

F fmodF(F x, F y) { return (F)std::fmod((D)x, (D)y); }
D fmodD(D x, D y) { return std::fmod(x, y); }
F frexpF(F x, OutPtr<I> e) { int k = 0; F m = (F)std::frexp((D)x, &k); if (e.p) *e.p = k; return m; }
D frexpD(D x, OutPtr<I> e) { int k = 0; D m = std::frexp(x, &k); if (e.p) *e.p = k; return m; }
F ldexpF(F x, I n) { return (F)std::ldexp((D)x, n); }
D ldexpD(D x, I n) { return std::ldexp(x, n); }
F modfF(F x, OutPtr<F> p) { F ip = 0; F fr = std::modf(x, &ip); if (p.p) *p.p = ip; return fr; }
D modfD(D x, OutPtr<D> p) { D ip = 0; D fr = std::modf(x, &ip); if (p.p) *p.p = ip; return fr; }

// ---- random numbers ----------------------------------------------------------------

uint32_t mwc_step() {
    m_z = 36969u * (m_z & 65535u) + (m_z >> 16);
    m_w = 18000u * (m_w & 65535u) + (m_w >> 16);
    return (m_z << 16) + m_w;
}

I randI(I a, I b) {
    uint32_t r = mwc_step();
    I lo = a < b ? a : b, hi = a < b ? b : a;
    if (lo <= -2147483641 && hi >= 2147483641) return (I)r;
    uint32_t n = (uint32_t)hi - (uint32_t)lo + 1u;
    return (I)((uint32_t)lo + r % n);
}
F randF(F a, F b) {
    F d = b - a;
    F c = (F)std_rand();
    return ((c * 4.656612873077393e-10f) * d) + a;
}
D randD(D a, D b) {
    D d = b - a;
    D c = (D)std_rand();
    return ((c * 4.656612873077393e-10) * d) + a;
}
// Seeds both generators.  The seed 0 (no remainder exists) keeps the
// drawn value itself for m_w.
I rand_seed(I s) {
    std_srand((uint32_t)s);
    m_z = (uint32_t)s;
    I v = std_rand();
    m_w = (uint32_t)(s == 0 ? v : v % s);
    return 1;
}

// ---- named forms for the family lists ---------------------------------------------

template <class X> struct LerpV { static X f(X a, X b, Elem<X> t) { return lerp(a, b, t); } };

template <template <class, class> class Fn>
void maxmin(Table &t, const char *name, bool max) {
    forms7<Fn, I>(t, name); forms7<Fn, F>(t, name); forms7<Fn, D>(t, name);
    if (max) forms12<Tern<Max3>::template T>(t, name);
    else forms12<Tern<Min3>::template T>(t, name);
}

template <class T> void normalsteps(Table &t) {
    add<&NormalStep::f<T>>(t, "normalstep");
    add<&lift2r<NormalStep, T, Vec<T, 2>>>(t, "normalstep");
    add<&lift2r<NormalStep, T, Vec<T, 3>>>(t, "normalstep");
    add<&lift2r<NormalStep, T, Vec<T, 4>>>(t, "normalstep");
    add<&lift2<NormalStep, Vec<T, 2>, Vec<T, 2>>>(t, "normalstep");
    add<&lift2<NormalStep, Vec<T, 3>, Vec<T, 3>>>(t, "normalstep");
    add<&lift2<NormalStep, Vec<T, 4>, Vec<T, 4>>>(t, "normalstep");
}
template <class T> void smoothsteps(Table &t) {
    add<&SmoothStep::f<T>>(t, "smoothstep");
    add<&lift3r<SmoothStep, T, T, Vec<T, 2>>>(t, "smoothstep");
    add<&lift3r<SmoothStep, T, T, Vec<T, 3>>>(t, "smoothstep");
    add<&lift3r<SmoothStep, T, T, Vec<T, 4>>>(t, "smoothstep");
    add<&lift3<SmoothStep, Vec<T, 2>, Vec<T, 2>, Vec<T, 2>>>(t, "smoothstep");
    add<&lift3<SmoothStep, Vec<T, 3>, Vec<T, 3>, Vec<T, 3>>>(t, "smoothstep");
    add<&lift3<SmoothStep, Vec<T, 4>, Vec<T, 4>, Vec<T, 4>>>(t, "smoothstep");
}
template <class T> void lerps(Table &t) {
    add<&lerpS<T>>(t, "lerp");
    add<&LerpV<Vec<T, 2>>::f>(t, "lerp"); add<&LerpV<Vec<T, 3>>::f>(t, "lerp"); add<&LerpV<Vec<T, 4>>::f>(t, "lerp");
}

}  // namespace

void register_common(Table &t) {
    forms12<Un<Abs>::T>(t, "abs");
    forms8<Un<Ceil>::T>(t, "ceil");

    add<&clamp_len<F>>(t, "clamp");
    add<&clamp_box<F>>(t, "clamp");
    add<&clamp_box<I>>(t, "clamp");
    add<&clamp_len<D>>(t, "clamp");
    add<&clamp_box<D>>(t, "clamp");
    add<&Clamp::f<F>>(t, "clamp");
    add<&lift3<Clamp, V<2>, V<2>, V<2>>>(t, "clamp");
    add<&lift3<Clamp, V<3>, V<3>, V<3>>>(t, "clamp");
    add<&lift3<Clamp, V<4>, V<4>, V<4>>>(t, "clamp");
    add<&Clamp::f<I>>(t, "clamp");
    add<&lift3<Clamp, IV<2>, IV<2>, IV<2>>>(t, "clamp");
    add<&lift3<Clamp, IV<3>, IV<3>, IV<3>>>(t, "clamp");
    add<&lift3<Clamp, IV<4>, IV<4>, IV<4>>>(t, "clamp");
    add<&Clamp::f<D>>(t, "clamp");
    add<&lift3<Clamp, DV<2>, DV<2>, DV<2>>>(t, "clamp");
    add<&lift3<Clamp, DV<3>, DV<3>, DV<3>>>(t, "clamp");
    add<&lift3<Clamp, DV<4>, DV<4>, DV<4>>>(t, "clamp");

    add<&copysignI>(t, "copysign");
    add<&copysignF>(t, "copysign");
    add<&copysignD>(t, "copysign");
    add<&dtofix>(t, "dtofix");
    add<&fixtod>(t, "fixtod");
    add<&fixtof>(t, "fixtof");
    add<&fixtoi>(t, "fixtoi");
    forms8<Un<Floor>::T>(t, "floor");
    add<&fmodF>(t, "fmod");
    add<&fmodD>(t, "fmod");
    forms8<Un<Fract>::T>(t, "fract");
    add<&frexpF>(t, "frexp");
    add<&frexpD>(t, "frexp");
    add<&ftofix>(t, "ftofix");
    add<&isfinite_<F>>(t, "isfinite");
    add<&isfinite_<D>>(t, "isfinite");
    add<&isinfinite_<F>>(t, "isinfinite");
    add<&isinfinite_<D>>(t, "isinfinite");
    add<&isnan_<F>>(t, "isnan");
    add<&isnan_<D>>(t, "isnan");
    add<&imod>(t, "imod");
    add<&itofix>(t, "itofix");
    add<&ldexpF>(t, "ldexp");
    add<&ldexpD>(t, "ldexp");
    lerps<F>(t);
    lerps<D>(t);
    add<&lerpconstS<F>>(t, "lerpconst");
    add<&lerpconstV<F>>(t, "lerpconst");
    add<&lerpconstS<D>>(t, "lerpconst");
    add<&lerpconstV<D>>(t, "lerpconst");
    add<&near_valueI>(t, "near_value");
    add<&near_valueT<F>>(t, "near_value");
    add<&near_valueT<D>>(t, "near_value");
    maxmin<Bin<Max>::T>(t, "max", true);
    forms12<Tern<Mid>::T>(t, "mid");
    maxmin<Bin<Min>::T>(t, "min", false);
    add<&modfF>(t, "modf");
    add<&modfD>(t, "modf");
    normalsteps<F>(t);
    normalsteps<D>(t);
    add<&randI>(t, "rand");
    add<&randF>(t, "rand");
    add<&randD>(t, "rand");
    add<&rand_seed>(t, "rand_seed");
    add<&slerp<F>>(t, "slerp");
    add<&slerp<D>>(t, "slerp");
    add<&slerpconst<F>>(t, "slerpconst");
    add<&slerpconst<D>>(t, "slerpconst");
    forms8<Un<Trunc>::T>(t, "trunc");
    forms8<Un<Round>::T>(t, "round");
    forms8<Un<RoundEven>::T>(t, "roundeven");
    smoothsteps<F>(t);
    smoothsteps<D>(t);
}

}  // namespace kvzmath
