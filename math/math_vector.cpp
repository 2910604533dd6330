// Vector operators and comparisons: construction, sums, scaling,
// negation, nearness, perpendiculars, projection, rotation by a direction
// vector (y grows upwards) and angles in radians; the all-component
// relations.
#include "math_core.h"

namespace kvzmath {
namespace {

// The loop sets each component of r, which starts uninitialised. The element type's own add_,
// sub_, mul_ and neg_ do the arithmetic here and in most functions below.
template <class X> X vadd(X a, X b) { X r; for (int i = 0; i < ncomp<X>; i++) r.c[i] = add_(a.c[i], b.c[i]); return r; }
template <class X> X vsub(X a, X b) { X r; for (int i = 0; i < ncomp<X>; i++) r.c[i] = sub_(a.c[i], b.c[i]); return r; }
template <class X> X vmul(X a, Elem<X> s) { X r; for (int i = 0; i < ncomp<X>; i++) r.c[i] = mul_(a.c[i], s); return r; }
template <class X> X vneg(X a) { X r; for (int i = 0; i < ncomp<X>; i++) r.c[i] = neg_(a.c[i]); return r; }

template <class T> Vec<T, 2> new2(T x, T y) { return {{x, y}}; }
template <class T> Vec<T, 3> new3(T x, T y, T z) { return {{x, y, z}}; }
template <class T> Vec<T, 4> new4(T x, T y, T z, T w) { return {{x, y, z, w}}; }

// Compares squares, which saves the root. The test is strict: points 5 apart are not near for d =
// 5. The sign of d is lost in squaring, so -6 acts as 6.
template <class T> I vnear(Vec<T, 2> a, Vec<T, 2> b, T d) {
    T dx = sub_(a.c[0], b.c[0]), dy = sub_(a.c[1], b.c[1]);
    return add_(mul_(dx, dx), mul_(dy, dy)) < mul_(d, d) ? 1 : 0;
}
// A quarter turn counter-clockwise with y upwards, (1, 0) to (0, 1); rperp turns the other way,
// (1, 0) to (0, -1).
template <class T> Vec<T, 2> perp(Vec<T, 2> v) { return {{neg_(v.c[1]), v.c[0]}}; }
template <class T> Vec<T, 2> rperp(Vec<T, 2> v) { return {{v.c[1], neg_(v.c[0])}}; }

template <class T> T dot2(Vec<T, 2> a, Vec<T, 2> b) { return add_(mul_(a.c[0], b.c[0]), mul_(a.c[1], b.c[1])); }

// The projection of a onto b.  The int form divides in ints, so its
// result is a whole multiple of b; onto a vector whose squared length is
// 0 it answers the zero vector, and the quotient -2147483648 / -1 wraps.
template <class T> Vec<T, 2> project(Vec<T, 2> a, Vec<T, 2> b) {
    // The result is b times num / den. In ints, (3, 4) onto (2, 0) has 6 / 4 = 1 and gives (2, 0),
    // where the float form gives (3, 0).
    T num = dot2(a, b), den = dot2(b, b);
    T q;
    if constexpr (std::is_same_v<T, I>) {
        if (den == 0) return {{0, 0}};
        q = den == -1 ? wneg(num) : num / den;
    } else {
        // There is no zero test here: a finite a projected onto the zero vector divides 0 by 0 and
        // gives NaN components.
        q = num / den;
    }
    return {{mul_(b.c[0], q), mul_(b.c[1], q)}};
}
// Multiplies v and r as complex numbers, so r is (cosine, sine) of the turn and its length scales
// the result.
template <class T> Vec<T, 2> rotate(Vec<T, 2> v, Vec<T, 2> r) {
    return {{sub_(mul_(v.c[0], r.c[0]), mul_(v.c[1], r.c[1])), add_(mul_(v.c[0], r.c[1]), mul_(v.c[1], r.c[0]))}};
}
// Multiplies by the conjugate of r. It undoes rotate only for an r of length 1; otherwise the
// squared length stays as a factor: with r = (0, 2), (1, 0) rotates to (0, 2) and comes back as
// (4, 0).
template <class T> Vec<T, 2> unrotate(Vec<T, 2> v, Vec<T, 2> r) {
    return {{add_(mul_(v.c[0], r.c[0]), mul_(v.c[1], r.c[1])), sub_(mul_(v.c[1], r.c[0]), mul_(v.c[0], r.c[1]))}};
}
// Radians from -pi to pi, whatever the module's angle unit; forangle goes back to a vector of
// length 1.
template <class T> T toangle(Vec<T, 2> v) { return std::atan2(v.c[1], v.c[0]); }
template <class T> Vec<T, 2> forangle(T a) { return {{std::cos(a), std::sin(a)}}; }

// Relations that hold only when they hold for every component.
struct Eq { template <class T> static bool f(T a, T b) { return a == b; } };
struct Ne { template <class T> static bool f(T a, T b) { return a != b; } };
struct Lt { template <class T> static bool f(T a, T b) { return a < b; } };
struct Le { template <class T> static bool f(T a, T b) { return a <= b; } };
struct Gt { template <class T> static bool f(T a, T b) { return a > b; } };
struct Ge { template <class T> static bool f(T a, T b) { return a >= b; } };
// Stops at the first component that fails. Opposite relations are therefore not complements: (1,
// 2) and (1, 3) answer 0 to both Eq and Ne, whereas mat_ne needs just one differing element.
template <class Op> struct Rel {
    template <class X> struct T {
        static I f(X a, X b) {
            for (int i = 0; i < ncomp<X>; i++) if (!Op::f(a.c[i], b.c[i])) return 0;
            return 1;
        }
    };
};

// These wrap the function templates as class templates with a static f, the same form as Rel's T,
// which vecs9 takes.
template <class X> struct Add { static X f(X a, X b) { return vadd(a, b); } };
template <class X> struct Sub { static X f(X a, X b) { return vsub(a, b); } };
template <class X> struct Mul { static X f(X a, Elem<X> s) { return vmul(a, s); } };
template <class X> struct Neg { static X f(X a) { return vneg(a); } };

template <class T> void news(Table &t) {
    add<&new2<T>>(t, "vec_new");
    add<&new3<T>>(t, "vec_new");
    add<&new4<T>>(t, "vec_new");
}
// The expansion ends in its own semicolon, so uses are written without one.
#define KVZ_MATH_PLANE(fn, name) add<&fn<F>>(t, name); add<&fn<I>>(t, name); add<&fn<D>>(t, name);

}  // namespace

void register_vectors(Table &t) {
    vecs9<Add>(t, "vec_add");
    // The angle functions are registered for float and double only; the plane functions also have
    // int forms.
    add<&forangle<F>>(t, "vec_forangle");
    add<&forangle<D>>(t, "vec_forangle");
    vecs9<Rel<Eq>::T>(t, "vec_eq");
    vecs9<Rel<Ge>::T>(t, "vec_ge");
    vecs9<Rel<Gt>::T>(t, "vec_gt");
    vecs9<Rel<Le>::T>(t, "vec_le");
    vecs9<Rel<Lt>::T>(t, "vec_lt");
    vecs9<Rel<Ne>::T>(t, "vec_ne");
    vecs9<Mul>(t, "vec_mul");
    KVZ_MATH_PLANE(vnear, "vec_near")
    vecs9<Neg>(t, "vec_neg");
    news<F>(t); news<I>(t); news<D>(t);
    KVZ_MATH_PLANE(perp, "vec_perp")
    KVZ_MATH_PLANE(project, "vec_project")
    KVZ_MATH_PLANE(rotate, "vec_rotate")
    KVZ_MATH_PLANE(rperp, "vec_rperp")
    vecs9<Sub>(t, "vec_sub");
    add<&toangle<F>>(t, "vec_toangle");
    add<&toangle<D>>(t, "vec_toangle");
    KVZ_MATH_PLANE(unrotate, "vec_unrotate")
}

}  // namespace kvzmath
