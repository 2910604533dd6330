// Exponential, logarithmic, power and root functions.  Float forms run in
// single precision unless noted; those noted compute in double and round
// once to float.
#include "math_core.h"

namespace kvzmath {
namespace {

struct Exp {
    static F f(F x) { return std::exp(x); }
    static D f(D x) { return std::exp(x); }
};
struct Exp2 {
    static F f(F x) { return std::exp(x * 0.6931472f); }
    static D f(D x) { return std::exp(x * 0.6931471805599453); }
};
// The float scalar divides in double; the float vector forms in float.
struct InvSqrtScalar {
    static F f(F x) { return (F)(1.0 / std::sqrt((D)x)); }
    static D f(D x) { return 1.0 / std::sqrt(x); }
};
struct InvSqrtVec {
    static F f(F x) { return 1.0f / std::sqrt(x); }
    static D f(D x) { return 1.0 / std::sqrt(x); }
};
struct Log {
    static F f(F x) { return std::log(x); }
    static D f(D x) { return std::log(x); }
};
struct Log2 {
    static F f(F x) { return (F)(std::log((D)x) / 0.6931471824645996); }
    static D f(D x) { return std::log(x) / 0.6931471805599453; }
};
struct Log10 {
    static F f(F x) { return std::log10(x); }
    static D f(D x) { return std::log10(x); }
};
// log(a, b): ln a / ln b in double.
struct LogB {
    static F f(F a, F b) { return (F)(std::log((D)a) / std::log((D)b)); }
    static D f(D a, D b) { return std::log(a) / std::log(b); }
};
struct Pow {
    static F f(F a, F b) { return (F)std::pow((D)a, (D)b); }
    static D f(D a, D b) { return std::pow(a, b); }
};
struct Sqrt {
    static F f(F x) { return std::sqrt(x); }
    static D f(D x) { return std::sqrt(x); }
};

template <class X> struct InvSqrt {
    static X f(X a) {
        if constexpr (Shape<X>::vec) return lift1<InvSqrtVec>(a);
        else return InvSqrtScalar::f(a);
    }
};

// log(v, b) with one float base: ln b is taken once in float precision.
template <class X, class Y> struct LogBase {
    static X f(X a, Y b) {
        if constexpr (Shape<X>::vec && !Shape<Y>::vec && std::is_same_v<Elem<X>, F>) {
            F lb = std::log(b);
            X r;
            for (int i = 0; i < ncomp<X>; i++) r.c[i] = (F)(std::log((D)a.c[i]) / (D)lb);
            return r;
        } else {
            return lift2<LogB>(a, b);
        }
    }
};

// b^e wrapping to 32 bits.  A negative exponent gives the reciprocal's
// whole part: 1 for the base 1, +-1 for the base -1, 0 otherwise.
I powI(I b, I e) {
    if (e < 0) {
        if (b == 1) return 1;
        if (b == -1) return (e & 1) ? -1 : 1;
        return 0;
    }
    uint32_t r = 1, x = (uint32_t)b;
    for (uint32_t k = (uint32_t)e; k; k >>= 1) {
        if (k & 1) r *= x;
        x *= x;
    }
    return (I)r;
}
D powDI(D a, I e) { return std::pow(a, (D)e); }

// Square root of the magnitude, truncated.  The magnitude is taken
// unsigned, so every int has one.
I sqrtI(I v) {
    uint32_t m = v < 0 ? 0u - (uint32_t)v : (uint32_t)v;
    return (I)std::sqrt((D)m);
}

}  // namespace

void register_exponential(Table &t) {
    forms8<Un<Exp>::T>(t, "exp");
    forms8<Un<Exp2>::T>(t, "exp2");
    forms8<InvSqrt>(t, "inversesqrt");
    forms8<Un<Log>::T>(t, "log");
    forms7<LogBase, F>(t, "log");
    forms7<LogBase, D>(t, "log");
    forms8<Un<Log2>::T>(t, "log2");
    forms8<Un<Log10>::T>(t, "log10");
    add<&powI>(t, "pow");
    forms7<Bin<Pow>::T, F>(t, "pow");
    add<&powDI>(t, "pow");
    forms7<Bin<Pow>::T, D>(t, "pow");
    add<&sqrtI>(t, "sqrt");
    forms8<Un<Sqrt>::T>(t, "sqrt");
}

}  // namespace kvzmath
