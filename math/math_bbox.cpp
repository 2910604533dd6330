// Two-dimensional bounding boxes {l, b, r, t} (y grows upwards) in float,
// int and double, with points of the same element kind.  Every test is
// inclusive on all four edges; boxes keep the edges they were given.
#include "math_core.h"

namespace kvzmath {
namespace {

template <class T> using P2 = Vec<T, 2>;

// On a tie, or when either operand is NaN, the comparison is false and b comes back; mx behaves
// the same way.
template <class T> T mn(T a, T b) { return a < b ? a : b; }
template <class T> T mx(T a, T b) { return a > b ? a : b; }

template <class T> Box<T> bbox_new(T l, T b, T r, T t) { return Box<T>{l, b, r, t}; }
// Corners are not sorted: p = (5,5), q = (1,1) gives l = 5, r = 1, a box that contains no point.
template <class T> Box<T> bbox_newV(P2<T> p, P2<T> q) { return Box<T>{p.c[0], p.c[1], q.c[0], q.c[1]}; }
// For int the edges wrap instead of overflowing; a negative rad swaps the edges.
template <class T> Box<T> bbox_newC(T x, T y, T rad) {
    return Box<T>{sub_<T>(x, rad), sub_<T>(y, rad), add_<T>(x, rad), add_<T>(y, rad)};
}
template <class T> Box<T> bbox_newCV(P2<T> c, T rad) { return bbox_newC<T>(c.c[0], c.c[1], rad); }

template <class T> I containsV(Box<T> bb, P2<T> v) {
    return (bb.l <= v.c[0] && v.c[0] <= bb.r && bb.b <= v.c[1] && v.c[1] <= bb.t) ? 1 : 0;
}
template <class T> I containsBB(Box<T> bb, Box<T> o) {
    return (bb.l <= o.l && o.r <= bb.r && bb.b <= o.b && o.t <= bb.t) ? 1 : 0;
}
// Boxes that only touch count: a.r == b.l passes.
template <class T> I intersectsBB(Box<T> a, Box<T> b) {
    return (a.l <= b.r && b.l <= a.r && a.b <= b.t && b.b <= a.t) ? 1 : 0;
}

// The slab test: the fraction of the way from p0 to p1 at which the
// segment first meets the box, +infinity when it misses.
template <class T> T get_fraction(Box<T> bb, P2<T> p0, P2<T> p1) {
    const T inf = std::numeric_limits<T>::infinity();
    // A segment with no x extent makes ix infinite, so the slab becomes unbounded when p0 lies
    // strictly between the edges.
    T ix = (T)1 / (p1.c[0] - p0.c[0]);
    // Without the equality case, 0 times an infinite ix would be NaN.
    T tx1 = bb.l == p0.c[0] ? -inf : (bb.l - p0.c[0]) * ix;
    T tx2 = bb.r == p0.c[0] ? inf : (bb.r - p0.c[0]) * ix;
    // Travelling left meets r before l, so the two fractions are put in order.
    T txmin = mn(tx1, tx2), txmax = mx(tx1, tx2);
    T iy = (T)1 / (p1.c[1] - p0.c[1]);
    T ty1 = bb.b == p0.c[1] ? -inf : (bb.b - p0.c[1]) * iy;
    T ty2 = bb.t == p0.c[1] ? inf : (bb.t - p0.c[1]) * iy;
    T tymin = mn(ty1, ty2), tymax = mx(ty1, ty2);
    if (tymin <= txmax && txmin <= tymax) {
        // The box is entered at the later entry and left at the earlier exit. Box {0,0,10,10} with
        // (-5,5) to (5,5): x gives 0.5 to 1.5, y is unbounded, result 0.5.
        T tin = mx(txmin, tymin), tout = mn(txmax, tymax);
        // tout < 0 puts the box behind p0, tin > 1 beyond p1; a start inside has negative tin,
        // raised to 0.
        if (tout >= 0 && tin <= 1) return mx(tin, (T)0);
    }
    return inf;
}
template <class T> I intersectsVV(Box<T> bb, P2<T> p0, P2<T> p1) {
    // A hit lies in 0 to 1, so infinity can only mean a miss.
    return std::isinf(get_fraction(bb, p0, p1)) ? 0 : 1;
}

// An int area wraps: 65536 by 65536 gives 0.
template <class T> T get_area(Box<T> bb) { return mul_<T>(sub_<T>(bb.r, bb.l), sub_<T>(bb.t, bb.b)); }
template <class T> Box<T> merge(Box<T> a, Box<T> b) {
    return Box<T>{mn(a.l, b.l), mn(a.b, b.b), mx(a.r, b.r), mx(a.t, b.t)};
}
// Gaps count too: {0,0,1,1} and {2,0,3,1} give 3, not 2.
template <class T> T get_areaMB(Box<T> a, Box<T> b) { return get_area(merge(a, b)); }
template <class T> Box<T> expand(Box<T> bb, P2<T> v) {
    return Box<T>{mn(bb.l, v.c[0]), mn(bb.b, v.c[1]), mx(bb.r, v.c[0]), mx(bb.t, v.c[1])};
}

}  // namespace

void register_bboxes(Table &t) {
    add<&containsV<F>>(t, "bbox_contains");
    add<&containsBB<F>>(t, "bbox_contains");
    add<&containsV<I>>(t, "bbox_contains");
    add<&containsBB<I>>(t, "bbox_contains");
    add<&containsV<D>>(t, "bbox_contains");
    add<&containsBB<D>>(t, "bbox_contains");
    add<&expand<F>>(t, "bbox_expand");
    add<&expand<I>>(t, "bbox_expand");
    add<&expand<D>>(t, "bbox_expand");
    add<&get_area<F>>(t, "bbox_get_area");
    add<&get_areaMB<F>>(t, "bbox_get_area");
    add<&get_area<I>>(t, "bbox_get_area");
    add<&get_areaMB<I>>(t, "bbox_get_area");
    add<&get_area<D>>(t, "bbox_get_area");
    add<&get_areaMB<D>>(t, "bbox_get_area");
    // No int form, since int has no infinity to report a miss with; the segment form of
    // bbox_intersects lacks one for the same reason.
    add<&get_fraction<F>>(t, "bbox_get_fraction");
    add<&get_fraction<D>>(t, "bbox_get_fraction");
    add<&intersectsBB<F>>(t, "bbox_intersects");
    add<&intersectsVV<F>>(t, "bbox_intersects");
    add<&intersectsBB<I>>(t, "bbox_intersects");
    add<&intersectsBB<D>>(t, "bbox_intersects");
    add<&intersectsVV<D>>(t, "bbox_intersects");
    add<&merge<F>>(t, "bbox_merge");
    add<&merge<I>>(t, "bbox_merge");
    add<&merge<D>>(t, "bbox_merge");
    // The tag's value is unused; only its type picks the element kind.
    auto news = [&](auto tag) {
        using T = decltype(tag);
        add<&bbox_new<T>>(t, "bbox_new");
        add<&bbox_newV<T>>(t, "bbox_new");
        add<&bbox_newC<T>>(t, "bbox_new");
        add<&bbox_newCV<T>>(t, "bbox_new");
    };
    news(F{}); news(I{}); news(D{});
}

}  // namespace kvzmath
