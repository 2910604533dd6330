// Trigonometry and angle conversions.  Int forms work in thousandths of a
// degree (ratios in thousandths) and read the sine, cosine, arc sine and
// arc cosine from the tables built at start-up; the float and double
// sin, cos, tan, asin, acos, atan and atan2 follow the module's angle unit.
#include "math_core.h"

namespace kvzmath {
namespace {

// Thousandths of a degree per radian, for the int forms only; the float and double forms scale by
// 180000 and kPi.
constexpr D kMilPerRad = 57295.77951;
constexpr D kPi = 3.141592653589793;

// Read again on each call, so a change of unit acts from the next call on. The init hook resets it
// to thousandths of a degree; the int forms ignore it.
inline bool radians() { return math_angle_unit == 1; }

// Brings an angle into 0..359999. The remainder takes the sign of a, so a negative one needs a
// turn added: -90000 becomes 270000.
inline I reduce_turn(I a) {
    I r = a % 360000;
    return r < 0 ? r + 360000 : r;
}

// The table holds the first quadrant only, both ends included, and the other three are mirrored
// onto it: 210000 reads entry 30000 and negates it. Each branch keeps its index within 0..90000.
// The entries are zero until the init hook has filled them.
inline I sin_lookup(I angle) {
    I a = reduce_turn(angle);
    if (a <= 90000) return sin_tab[a];
    if (a <= 180000) return sin_tab[180000 - a];
    if (a <= 270000) return -sin_tab[a - 180000];
    return -sin_tab[360000 - a];
}
// Same folding as the sine with the signs of the cosine: 120000 gives -cos_tab[60000], which is
// -499. Since the entries are truncated toward zero, negating them keeps both halves symmetric.
inline I cos_lookup(I angle) {
    I a = reduce_turn(angle);
    if (a <= 90000) return cos_tab[a];
    if (a <= 180000) return -cos_tab[180000 - a];
    if (a <= 270000) return -cos_tab[a - 180000];
    return cos_tab[360000 - a];
}

// Float and double sine, cosine and tangent in the angle unit.
template <D (*FnD)(D), F (*FnF)(F)>
struct Circular {
    // In thousandths the float form computes in double and narrows once at the end; in radians it
    // calls the float function directly.
    static F f(F x) { return radians() ? FnF(x) : (F)FnD((D)x * kPi / 180000.0); }
    static D f(D x) { return radians() ? FnD(x) : FnD(x * kPi / 180000.0); }
};
// Float and double arc functions in the angle unit.
template <D (*FnD)(D), F (*FnF)(F)>
struct Arc {
    // The inverse scaling, applied to the result instead of the argument: an arc of pi/2 becomes
    // 90000.
    static F f(F x) { return radians() ? FnF(x) : (F)(FnD((D)x) * 180000.0 / kPi); }
    static D f(D x) { return radians() ? FnD(x) : FnD(x) * 180000.0 / kPi; }
};

// The std functions are overloaded; these wrappers have one signature each, so that they can serve
// as template arguments above.
D sinD(D x) { return std::sin(x); }
F sinF(F x) { return std::sin(x); }
D cosD(D x) { return std::cos(x); }
F cosF(F x) { return std::cos(x); }
D tanD(D x) { return std::tan(x); }
F tanF(F x) { return std::tan(x); }
D asinD(D x) { return std::asin(x); }
F asinF(F x) { return std::asin(x); }
D acosD(D x) { return std::acos(x); }
F acosF(F x) { return std::acos(x); }
D atanD(D x) { return std::atan(x); }
F atanF(F x) { return std::atan(x); }

struct SinOp {
    static I f(I a) { return sin_lookup(a); }
    static F f(F x) { return Circular<sinD, sinF>::f(x); }
    static D f(D x) { return Circular<sinD, sinF>::f(x); }
};
struct CosOp {
    static I f(I a) { return cos_lookup(a); }
    static F f(F x) { return Circular<cosD, cosF>::f(x); }
    static D f(D x) { return Circular<cosD, cosF>::f(x); }
};
struct TanOp {
    static I f(I angle) {
        I a = reduce_turn(angle);
        // Folding to a signed half turn puts the two poles at 90000 and -90000, where the int
        // limits stand for infinity: 450000 answers the maximum, 270000 the minimum.
        if (a > 180000) a -= 360000;  // -179999 .. 180000
        if (a == 90000) return 2147483647;
        if (a == -90000) return (I)0x80000000u;
        // Narrowed to float before scaling, which limits the precision near the poles: at 89999
        // the result is about 57.3 million, where neighbouring floats are 4 apart.
        F t = (F)std::tan((D)a / kMilPerRad);
        return to_i32(t * 1000.0f);
    }
    static F f(F x) { return Circular<tanD, tanF>::f(x); }
    static D f(D x) { return Circular<tanD, tanF>::f(x); }
};
struct AtanOp {
    // v is a ratio in thousandths, so 1000 means a slope of 1 and gives 45000.
    static I f(I v) { return to_i32((D)(F)std::atan((D)v / 1000.0) * kMilPerRad); }
    static F f(F x) { return Arc<atanD, atanF>::f(x); }
    static D f(D x) { return Arc<atanD, atanF>::f(x); }
};
struct Atan2Op {
    // y comes first, as in std::atan2. Only the ratio and the signs count, so y and x may have any
    // common scale.
    static I f(I y, I x) { return to_i32((D)(F)std::atan2((D)y, (D)x) * kMilPerRad); }
    static F f(F y, F x) {
        D r = std::atan2((D)y, (D)x);
        return (F)(radians() ? r : r * 180000.0 / kPi);
    }
    static D f(D y, D x) {
        D r = std::atan2(y, x);
        return radians() ? r : r * 180000.0 / kPi;
    }
};

// asin and acos: the int forms take ratios -1000..1000 and report any
// other value (error 171, position 1); a vector form reports its first
// such component and answers 0x80000000 in every component.
template <bool IsAcos>
struct ArcSinCos {
    using Fl = std::conditional_t<IsAcos, Arc<acosD, acosF>, Arc<asinD, asinF>>;
    template <class X> struct T {
        static X f(X v) {
            if constexpr (std::is_same_v<Elem<X>, I>) {
                X r;
                for (int i = 0; i < ncomp<X>; i++) {
                    I c = at(v, i);
                    // This test must come before the lookup: it keeps c + 1000 within 0..2000, the
                    // bounds of both tables.
                    if (c < -1000 || c > 1000) {
                        kvz::report(171, IsAcos ? "ACOS" : "ASIN", 1, c);
                        // Overwrites the components already looked up as well; returning here
                        // leaves later bad components unreported.
                        for (int k = 0; k < ncomp<X>; k++) at(r, k) = (I)0x80000000u;
                        return r;
                    }
                    at(r, i) = IsAcos ? acos_tab[c + 1000] : asin_tab[c + 1000];
                }
                return r;
            } else {
                return lift1<Fl>(v);
            }
        }
    };
};

struct SinhOp { static F f(F x) { return std::sinh(x); } static D f(D x) { return std::sinh(x); } };
struct CoshOp { static F f(F x) { return std::cosh(x); } static D f(D x) { return std::cosh(x); } };
struct TanhOp { static F f(F x) { return std::tanh(x); } static D f(D x) { return std::tanh(x); } };
struct HypotOp {
    static F f(F a, F b) { return (F)std::hypot((D)a, (D)b); }
    static D f(D a, D b) { return std::hypot(a, b); }
};
// Degrees to thousandths, within one turn either way, ends included: 360 gives 360000, but 361
// gives 0.
struct DegToMil {
    static I f(I v) { return (v >= -360 && v <= 360) ? v * 1000 : 0; }
    // The negated tests let a NaN through as NaN; written as x >= -360 && x <= 360 they would turn
    // it into 0.
    template <class T> static T f(T x) { return (!(x < (T)-360) && !(x > (T)360)) ? x * (T)1000 : (T)0; }
};
struct MilToDeg {
    // The division truncates toward zero: 1999 gives 1 and -1999 gives -1.
    static I f(I v) { return (v >= -360000 && v <= 360000) ? v / 1000 : 0; }
    template <class T> static T f(T x) { return (!(x < (T)-360000) && !(x > (T)360000)) ? x / (T)1000 : (T)0; }
};
struct DegToRad {
    // Works in whole degrees, whatever the module's angle unit.
    static F f(F x) { return (F)((D)x * 0.017453292519943295); }
    static D f(D x) { return x * 0.017453292519943295; }
};
struct RadToDeg {
    static F f(F x) { return (F)((D)x * 57.29577951308232); }
    static D f(D x) { return x * 57.29577951308232; }
};

template <class Op> struct Bin2 { template <class X> struct T { static X f(X a, X b) { return lift2<Op>(a, b); } }; };

}  // namespace

// Operations with an int overload go through forms12, those with float and double only through
// forms8 or forms7.
void register_trigonometric(Table &t) {
    forms12<ArcSinCos<true>::T>(t, "acos");
    forms12<ArcSinCos<false>::T>(t, "asin");
    forms12<Un<AtanOp>::T>(t, "atan");
    forms12<Bin2<Atan2Op>::T>(t, "atan2");
    forms12<Un<CosOp>::T>(t, "cos");
    forms8<Un<CoshOp>::T>(t, "cosh");
    forms12<Un<DegToMil>::T>(t, "degtomil");
    forms8<Un<DegToRad>::T>(t, "degtorad");
    forms7<Bin<HypotOp>::T, F>(t, "hypot");
    forms7<Bin<HypotOp>::T, D>(t, "hypot");
    forms12<Un<MilToDeg>::T>(t, "miltodeg");
    forms8<Un<RadToDeg>::T>(t, "radtodeg");
    forms12<Un<SinOp>::T>(t, "sin");
    forms8<Un<SinhOp>::T>(t, "sinh");
    forms12<Un<TanOp>::T>(t, "tan");
    forms8<Un<TanhOp>::T>(t, "tanh");
}

}  // namespace kvzmath
