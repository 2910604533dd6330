// Geometric functions: dot and cross products, lengths, distances,
// normalisation, reflection, refraction, face-forwarding, and the integer
// plane functions in screen coordinates (y grows downwards) with angles in
// thousandths of a degree.
#include "math_core.h"

namespace kvzmath {
namespace {

constexpr D kMilPerRad = 57295.77951;

// Sums over components in component order, in the element's arithmetic.
template <class X> Elem<X> dot(X a, X b) {
    using T = Elem<X>;
    T s = mul_<T>(at(a, 0), at(b, 0));
    for (int i = 1; i < ncomp<X>; i++) s = add_<T>(s, mul_<T>(at(a, i), at(b, i)));
    return s;
}
template <class X> Elem<X> lengthsq(X v) { return dot(v, v); }
template <class X> Elem<X> length(X v) { return std::sqrt(dot(v, v)); }
template <class X> Elem<X> distancesq(X a, X b) {
    using T = Elem<X>;
    T s = 0;
    for (int i = 0; i < ncomp<X>; i++) {
        T d = at(a, i) - at(b, i);
        s = i == 0 ? d * d : s + d * d;
    }
    return s;
}
template <class X> Elem<X> distance(X a, X b) { return std::sqrt(distancesq(a, b)); }

template <class X> X normalize(X v) {
    using T = Elem<X>;
    T r = (T)1 / std::sqrt(dot(v, v));
    X o;
    for (int i = 0; i < ncomp<X>; i++) at(o, i) = at(v, i) * r;
    return o;
}

template <class X> X reflect(X I_, X N) {
    using T = Elem<X>;
    if constexpr (!Shape<X>::vec) {
        return ((N * I_) * (T)-2) * N + I_;
    } else {
        T d = dot(N, I_);
        X o;
        for (int i = 0; i < ncomp<X>; i++) o.c[i] = I_.c[i] - N.c[i] * (d + d);
        return o;
    }
}

template <class X> X refract(X I_, X N, Elem<X> eta) {
    using T = Elem<X>;
    T d = dot(N, I_);
    T k = (T)1 - eta * eta * ((T)1 - d * d);
    X o;
    if (k < 0) {
        for (int i = 0; i < ncomp<X>; i++) at(o, i) = 0;
        return o;
    }
    T f = eta * d + std::sqrt(k);
    for (int i = 0; i < ncomp<X>; i++) at(o, i) = eta * at(I_, i) - f * at(N, i);
    return o;
}

// N when dot(Nref, I) < 0, else -N.  The scalar forms test "< 0" and the
// vector forms ">= 0", which tells them apart only for a NaN product.
template <class X> X faceforward(X N, X I_, X Nref) {
    using T = Elem<X>;
    T d = dot(Nref, I_);
    bool keep = Shape<X>::vec ? !(d >= 0) : (d < 0);
    if (keep) return N;
    X o;
    for (int i = 0; i < ncomp<X>; i++) at(o, i) = neg_<T>(at(N, i));
    return o;
}

template <class T> T cross2(Vec<T, 2> a, Vec<T, 2> b) { return sub_<T>(mul_<T>(a.c[0], b.c[1]), mul_<T>(a.c[1], b.c[0])); }
template <class T> Vec<T, 2> cross_vs(Vec<T, 2> v, T s) { return Vec<T, 2>{{mul_<T>(s, v.c[1]), neg_<T>(mul_<T>(s, v.c[0]))}}; }
template <class T> Vec<T, 2> cross_sv(T s, Vec<T, 2> v) { return Vec<T, 2>{{neg_<T>(mul_<T>(s, v.c[1])), mul_<T>(s, v.c[0])}}; }
template <class T> Vec<T, 3> cross3(Vec<T, 3> a, Vec<T, 3> b) {
    return Vec<T, 3>{{sub_<T>(mul_<T>(a.c[1], b.c[2]), mul_<T>(a.c[2], b.c[1])),
                      sub_<T>(mul_<T>(a.c[2], b.c[0]), mul_<T>(a.c[0], b.c[2])),
                      sub_<T>(mul_<T>(a.c[0], b.c[1]), mul_<T>(a.c[1], b.c[0]))}};
}

// ---- the integer plane functions -------------------------------------------

I fget_angle(I x0, I y0, I x1, I y1) {
    // The differences are exact in double whatever the coordinates.
    D dx = (D)x1 - (D)x0, dy = (D)y0 - (D)y1;
    if (dx == 0 && dy == 0) return 0;
    return to_i32((D)(F)std::atan2(dy, dx) * kMilPerRad);
}

// Magnitudes of the two differences, exact in 64 bits.
inline void deltas(I x0, I y0, I x1, I y1, int64_t &dx, int64_t &dy) {
    dx = (int64_t)x1 - x0; if (dx < 0) dx = -dx;
    dy = (int64_t)y1 - y0; if (dy < 0) dy = -dy;
}

// Halves both differences until their sum is at most 45999 (so that the
// squares fit 32 bits); f is the factor that scales them back.  Beyond the
// threshold the halving drops low bits, so both functions below give an
// approximation from below there.
inline void reduced_deltas(I x0, I y0, I x1, I y1, int64_t &dx, int64_t &dy, int64_t &f) {
    deltas(x0, y0, x1, y1, dx, dy);
    for (f = 1; dx + dy > 45999; f *= 2) { dx >>= 1; dy >>= 1; }
}

// The root scaled back by f.  Distances beyond the int range saturate.
I fget_dist(I x0, I y0, I x1, I y1) {
    int64_t dx, dy, f;
    reduced_deltas(x0, y0, x1, y1, dx, dy, f);
    D r = std::sqrt((D)(dx * dx + dy * dy)) * (D)f;
    return r >= 2147483647.0 ? 2147483647 : (I)r;
}

// The squares of the halved differences scaled back by f squared.  A
// result beyond the int range saturates.
I fget_distsq(I x0, I y0, I x1, I y1) {
    int64_t dx, dy, f;
    reduced_deltas(x0, y0, x1, y1, dx, dy, f);
    const uint64_t q = (uint64_t)(dx * dx + dy * dy), f2 = (uint64_t)(f * f);
    return q > 2147483647u / f2 ? 2147483647 : (I)(q * f2);
}

I get_distx(I angle, I dist) {
    F c = (F)std::cos((D)angle / kMilPerRad);
    return to_i32((F)dist * c);
}
I get_disty(I angle, I dist) {
    F s = (F)std::sin((D)angle / kMilPerRad);
    return wneg(to_i32((F)dist * s));
}

// Moves angle toward dest by at most |step|, after bringing it within half
// a turn of dest.  Works in 64 bits; the result wraps to 32.
I near_angle(I angle, I dest, I step) {
    int64_t a = angle, d = dest, s = step < 0 ? -(int64_t)step : step;
    if (a < d - 180000) a += ((d - 180000 - a + 359999) / 360000) * 360000;
    if (a > d + 180000) a -= ((a - d - 180000 + 359999) / 360000) * 360000;
    if (a < d) { a += s; if (a > d) a = d; }
    else { a -= s; if (a < d) a = d; }
    return (I)(uint32_t)(uint64_t)a;
}

template <class T> void crosses(Table &t) {
    add<&cross2<T>>(t, "cross");
    add<&cross_vs<T>>(t, "cross");
    add<&cross_sv<T>>(t, "cross");
    add<&cross3<T>>(t, "cross");
}
template <class X> struct Tag { using type = X; };
// Calls fn for the (s), (v2), (v3), (v4) forms of each element kind given.
template <class... Ts, class Fn> void each4(Fn fn) {
    ((fn(Tag<Ts>{}), fn(Tag<Vec<Ts, 2>>{}), fn(Tag<Vec<Ts, 3>>{}), fn(Tag<Vec<Ts, 4>>{})), ...);
}
#define KVZ_MATH_EACH4(FN, NAME, ...) \
    each4<__VA_ARGS__>([&](auto tag) { add<&FN<typename decltype(tag)::type>>(t, NAME); })

}  // namespace

void register_geometric(Table &t) {
    crosses<F>(t); crosses<I>(t); crosses<D>(t);
    KVZ_MATH_EACH4(distance, "distance", F, D);
    KVZ_MATH_EACH4(distancesq, "distancesq", F, D);
    KVZ_MATH_EACH4(dot, "dot", F, I, D);
    KVZ_MATH_EACH4(faceforward, "faceforward", F, I, D);
    add<&fget_angle>(t, "fget_angle");
    add<&fget_dist>(t, "fget_dist");
    add<&fget_distsq>(t, "fget_distsq");
    add<&get_distx>(t, "get_distx");
    add<&get_disty>(t, "get_disty");
    KVZ_MATH_EACH4(length, "length", F, D);
    KVZ_MATH_EACH4(lengthsq, "lengthsq", F, D);
    KVZ_MATH_EACH4(normalize, "normalize", F, D);
    add<&near_angle>(t, "near_angle");
    KVZ_MATH_EACH4(reflect, "reflect", F, D);
    KVZ_MATH_EACH4(refract, "refract", F, D);
}

}  // namespace kvzmath
