// Shared machinery of the math module: the value types scripts see, the
// mapping of C++ types to signature letters, argument popping and result
// pushing, and the record table every family appends to.
//
// A script function here is an ordinary C++ function of its arguments
// (int32_t, float, double, Vec, Box, MatRef, OutPtr) returning its result;
// script<F> pops the arguments through the shared reader, each with the
// pop its letter names (last argument first), calls F and pushes its
// result.  add<F>(table, "name") derives the record's signature and result
// letters from F's type, so a record can never disagree with its function.
#ifndef KVZ_MATH_CORE_H
#define KVZ_MATH_CORE_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "kvz_api.h"
#include "kvz_module.h"

namespace kvzmath {

extern int math_angle_unit;
extern int32_t sin_tab[90001];
extern int32_t cos_tab[90001];
extern int32_t asin_tab[2001];
extern int32_t acos_tab[2001];
extern uint32_t m_z, m_w;

// The standard generator of rand(F,F), rand(D,D), rand_seed and the
// start-up seeds, whose values run from 0 to 2147483647: the C library's
// rand() and srand() where they give that range, else a generator of the
// same definition as the Linux build's C library.
void std_srand(uint32_t seed);
int32_t std_rand();

using I = int32_t;
using F = float;
using D = double;

// ---------------------------------------------------------------------
// Value types, laid out as the declarations of the module's script types.

template <class T, int N>
struct Vec {
    T c[N];
};

// R rows and C columns, stored column after column: row r, column c is
// m[c * R + r].
template <class T, int R, int C>
struct Mat {
    T m[R * C];
    static constexpr int rows = R, cols = C, n = R * C;
    using elem = T;
};

template <class T>
struct Box {
    T l, b, r, t;
};

// A matrix argument passed by reference (TP): the script's own variable,
// possibly NULL.
template <class M>
struct MatRef {
    M *p;
};

// An IP/FP/DP argument: the script variable a result part is written to.
template <class T>
struct OutPtr {
    T *p;
};

template <int N> using V = Vec<F, N>;
template <int N> using IV = Vec<I, N>;
template <int N> using DV = Vec<D, N>;

static_assert(sizeof(V<2>) == 8 && sizeof(IV<3>) == 12 && sizeof(DV<4>) == 32, "vector sizes");
static_assert(sizeof(Mat<D, 4, 4>) == 128 && sizeof(Mat<F, 2, 3>) == 24, "matrix sizes");
static_assert(sizeof(Box<F>) == 16 && sizeof(Box<D>) == 32, "box sizes");

// ---------------------------------------------------------------------
// Components of scalars and vectors alike.

template <class X> struct Shape { using E = X; static constexpr int n = 1; static constexpr bool vec = false; };
template <class T, int N> struct Shape<Vec<T, N>> { using E = T; static constexpr int n = N; static constexpr bool vec = true; };

template <class X> using Elem = typename Shape<X>::E;
template <class X> constexpr int ncomp = Shape<X>::n;

template <class X>
inline auto &at(X &x, int i) {
    if constexpr (Shape<X>::vec) return x.c[i]; else { (void)i; return x; }
}
template <class X>
inline const auto &at(const X &x, int i) {
    if constexpr (Shape<X>::vec) return x.c[i]; else { (void)i; return x; }
}

// ---------------------------------------------------------------------
// Arithmetic helpers shared by the families.

// Wrapping 32-bit int arithmetic (never signed overflow).
inline I wadd(I a, I b) { return (I)((uint32_t)a + (uint32_t)b); }
inline I wsub(I a, I b) { return (I)((uint32_t)a - (uint32_t)b); }
inline I wmul(I a, I b) { return (I)((uint32_t)a * (uint32_t)b); }
inline I wneg(I a) { return (I)(0u - (uint32_t)a); }

// Element arithmetic of any kind: wraps for int, plain IEEE otherwise.
template <class T> inline T add_(T a, T b) { if constexpr (std::is_same_v<T, I>) return wadd(a, b); else return a + b; }
template <class T> inline T sub_(T a, T b) { if constexpr (std::is_same_v<T, I>) return wsub(a, b); else return a - b; }
template <class T> inline T mul_(T a, T b) { if constexpr (std::is_same_v<T, I>) return wmul(a, b); else return a * b; }
template <class T> inline T neg_(T a) { if constexpr (std::is_same_v<T, I>) return wneg(a); else return -a; }

// Truncation toward zero to a 32-bit int; out of range, infinities and
// NaN give -2147483648.
inline I to_i32(double x) {
    if (x > -2147483649.0 && x < 2147483648.0) return (I)x;
    return (I)0x80000000u;
}

// The selection primitives: p when p > q (p < q), else q.
template <class T> inline T greater(T p, T q) { return p > q ? p : q; }
template <class T> inline T lesser(T p, T q) { return p < q ? p : q; }

// ---------------------------------------------------------------------
// Type names and signature letters.

template <class T> inline const char *kind_prefix() {
    if constexpr (std::is_same_v<T, I>) return "i";
    else if constexpr (std::is_same_v<T, D>) return "d";
    else return "";
}

template <class X> struct Name;
template <class T, int N> struct Name<Vec<T, N>> {
    static std::string get() { return std::string(kind_prefix<T>()) + "vec" + std::to_string(N); }
};
template <class T, int R, int C> struct Name<Mat<T, R, C>> {
    static std::string get() {
        std::string s = std::string(kind_prefix<T>()) + "mat" + std::to_string(R);
        if (R != C) s += "x" + std::to_string(C);
        return s;
    }
};
template <class T> struct Name<Box<T>> {
    static std::string get() { return std::string(kind_prefix<T>()) + "bbox"; }
};

template <class X> struct Letter {
    static std::string get() { return "T(" + Name<X>::get() + ")"; }
};
template <> struct Letter<I> { static std::string get() { return "I"; } };
template <> struct Letter<F> { static std::string get() { return "F"; } };
template <> struct Letter<D> { static std::string get() { return "D"; } };
template <class M> struct Letter<MatRef<M>> {
    static std::string get() { return "TP(" + Name<M>::get() + ")"; }
};
template <> struct Letter<OutPtr<I>> { static std::string get() { return "IP"; } };
template <> struct Letter<OutPtr<F>> { static std::string get() { return "FP"; } };
template <> struct Letter<OutPtr<D>> { static std::string get() { return "DP"; } };

// ---------------------------------------------------------------------
// Pops and pushes.

// Vectors and boxes by value: the bytes at the address PopStruct hands
// over, copied at once.
template <class X>
struct PopByValue {
    static X pop(__KVZRuntime__ *rt) {
        X x;
        const void *p = rt->PopStruct();
        if (p) std::memcpy(&x, p, sizeof x); else std::memset(&x, 0, sizeof x);
        return x;
    }
};

}  // namespace kvzmath

// The module's own argument kinds, for the shared reader (which reads the
// ints, floats, doubles and typed pointers itself).
namespace kvz {
template <class T, int N> struct ArgPop<kvzmath::Vec<T, N>> : kvzmath::PopByValue<kvzmath::Vec<T, N>> {};
template <class T> struct ArgPop<kvzmath::Box<T>> : kvzmath::PopByValue<kvzmath::Box<T>> {};
template <class M> struct ArgPop<kvzmath::MatRef<M>> {
    static kvzmath::MatRef<M> pop(__KVZRuntime__ *rt) { return {static_cast<M *>(rt->PopStructPtr())}; }
};
template <class T> struct ArgPop<kvzmath::OutPtr<T>> {
    static kvzmath::OutPtr<T> pop(__KVZRuntime__ *rt) { return {ArgPop<T *>::pop(rt)}; }
};
}  // namespace kvz

namespace kvzmath {

inline void push(I v) { kvz::push(v); }
inline void push(F v) { kvzre->PushFloat(v); }
inline void push(D v) { kvzre->PushDouble(v); }
template <class X> inline void push(const X &v) { kvzre->PushStruct(&v, (int)sizeof v); }

template <class Fn> struct FnTraits;
template <class R, class... A> struct FnTraits<R (*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
    static std::string letters() {
        std::string s;
        ((s += (s.empty() ? "" : ",") + Letter<A>::get()), ...);
        return s;
    }
};

template <auto Fn>
int script() {
    using Tr = FnTraits<decltype(Fn)>;
    typename Tr::Args args{};
    std::apply([](auto &...a) { kvz::pop_args(kvzre, a...); }, args);
    push(std::apply(Fn, args));
    return 0;
}

// ---------------------------------------------------------------------
// The record table.

struct Rec {
    std::string sig;
    std::string res;
    KVZScriptFn fn;
};
using Table = std::vector<Rec>;

template <auto Fn>
inline void add(Table &t, const char *name) {
    using Tr = FnTraits<decltype(Fn)>;
    t.push_back(Rec{std::string(name) + "(" + Tr::letters() + ")", Letter<typename Tr::Ret>::get(), &script<Fn>});
}

// ---------------------------------------------------------------------
// Component-wise lifts: the scalar rule Op::f applied per component;
// a scalar beside vectors serves every component.

template <class Op, class X>
inline X lift1(X a) {
    X r;
    for (int i = 0; i < ncomp<X>; i++) at(r, i) = Op::f(at(a, i));
    return r;
}
template <class Op, class X, class Y>
inline X lift2(X a, Y b) {
    X r;
    for (int i = 0; i < ncomp<X>; i++) at(r, i) = Op::f(at(a, i), at(b, i));
    return r;
}
// Result shaped by the last argument (normalstep(edge, x)).
template <class Op, class Y, class X>
inline X lift2r(Y a, X b) {
    X r;
    for (int i = 0; i < ncomp<X>; i++) at(r, i) = Op::f(at(a, i), at(b, i));
    return r;
}
template <class Op, class X, class Y, class Z>
inline X lift3(X a, Y b, Z c) {
    X r;
    for (int i = 0; i < ncomp<X>; i++) at(r, i) = Op::f(at(a, i), at(b, i), at(c, i));
    return r;
}
// Result shaped by the last argument (smoothstep(e0, e1, x)).
template <class Op, class Y, class Z, class X>
inline X lift3r(Y a, Z b, X c) {
    X r;
    for (int i = 0; i < ncomp<X>; i++) at(r, i) = Op::f(at(a, i), at(b, i), at(c, i));
    return r;
}

// Family expansions over the usual form lists.
// int scalar and ivec2..4, float and vec2..4, double and dvec2..4.
template <template <class> class Fn>
inline void forms12(Table &t, const char *name) {
    add<&Fn<I>::f>(t, name); add<&Fn<IV<2>>::f>(t, name); add<&Fn<IV<3>>::f>(t, name); add<&Fn<IV<4>>::f>(t, name);
    add<&Fn<F>::f>(t, name); add<&Fn<V<2>>::f>(t, name); add<&Fn<V<3>>::f>(t, name); add<&Fn<V<4>>::f>(t, name);
    add<&Fn<D>::f>(t, name); add<&Fn<DV<2>>::f>(t, name); add<&Fn<DV<3>>::f>(t, name); add<&Fn<DV<4>>::f>(t, name);
}
// float and vec2..4, double and dvec2..4.
template <template <class> class Fn>
inline void forms8(Table &t, const char *name) {
    add<&Fn<F>::f>(t, name); add<&Fn<V<2>>::f>(t, name); add<&Fn<V<3>>::f>(t, name); add<&Fn<V<4>>::f>(t, name);
    add<&Fn<D>::f>(t, name); add<&Fn<DV<2>>::f>(t, name); add<&Fn<DV<3>>::f>(t, name); add<&Fn<DV<4>>::f>(t, name);
}
// Two-argument forms of one element kind T: (s,s), (v2,s), (v3,s), (v4,s),
// (v2,v2), (v3,v3), (v4,v4).  Fn<X, Y>::f.
template <template <class, class> class Fn, class T>
inline void forms7(Table &t, const char *name) {
    add<&Fn<T, T>::f>(t, name);
    add<&Fn<Vec<T, 2>, T>::f>(t, name); add<&Fn<Vec<T, 3>, T>::f>(t, name); add<&Fn<Vec<T, 4>, T>::f>(t, name);
    add<&Fn<Vec<T, 2>, Vec<T, 2>>::f>(t, name); add<&Fn<Vec<T, 3>, Vec<T, 3>>::f>(t, name);
    add<&Fn<Vec<T, 4>, Vec<T, 4>>::f>(t, name);
}
// vec2..4, ivec2..4, dvec2..4.
template <template <class> class Fn>
inline void vecs9(Table &t, const char *name) {
    add<&Fn<V<2>>::f>(t, name); add<&Fn<V<3>>::f>(t, name); add<&Fn<V<4>>::f>(t, name);
    add<&Fn<IV<2>>::f>(t, name); add<&Fn<IV<3>>::f>(t, name); add<&Fn<IV<4>>::f>(t, name);
    add<&Fn<DV<2>>::f>(t, name); add<&Fn<DV<3>>::f>(t, name); add<&Fn<DV<4>>::f>(t, name);
}

// Generic holders so that a lift can be named as Fn<X>::f.
template <class Op> struct Un { template <class X> struct T { static X f(X a) { return lift1<Op>(a); } }; };
template <class Op> struct Bin { template <class X, class Y> struct T { static X f(X a, Y b) { return lift2<Op>(a, b); } }; };
template <class Op> struct Tern { template <class X> struct T { static X f(X a, X b, X c) { return lift3<Op>(a, b, c); } }; };

// Registration of each group, in table order.
void register_common(Table &t);
void register_exponential(Table &t);
void register_geometric(Table &t);
void register_trigonometric(Table &t);
void register_bboxes(Table &t);
void register_matrices(Table &t);
void register_vectors(Table &t);

}  // namespace kvzmath

#endif
