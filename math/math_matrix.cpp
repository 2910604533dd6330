// Matrices of 2x2 to 4x4 in float, int and double: construction, identity
// and clearing, comparison, transpose, outer product, element-wise
// arithmetic and products.  A matRxC has R rows and C columns and stores
// them column after column (row r, column c at m[c * R + r]); every
// operation, products of mixed shapes included, reads and writes that
// order.  Matrix arguments are the script's own variables (possibly NULL).
#include "math_core.h"

namespace kvzmath {
namespace {

template <class M> M zero() { M r; for (int i = 0; i < M::n; i++) r.m[i] = 0; return r; }

// ---- element-wise -------------------------------------------------------------

template <class M> M mat_add(MatRef<M> a, MatRef<M> b) {
    M r = zero<M>();
    if (a.p && b.p) for (int i = 0; i < M::n; i++) r.m[i] = add_(a.p->m[i], b.p->m[i]);
    return r;
}
template <class M> M mat_sub(MatRef<M> a, MatRef<M> b) {
    M r = zero<M>();
    if (a.p && b.p) for (int i = 0; i < M::n; i++) r.m[i] = sub_(a.p->m[i], b.p->m[i]);
    return r;
}
template <class M> M mat_compmult(MatRef<M> a, MatRef<M> b) {
    M r = zero<M>();
    if (a.p && b.p) for (int i = 0; i < M::n; i++) r.m[i] = mul_(a.p->m[i], b.p->m[i]);
    return r;
}
template <class M> M mat_neg(MatRef<M> a) {
    M r = zero<M>();
    if (a.p) for (int i = 0; i < M::n; i++) r.m[i] = neg_(a.p->m[i]);
    return r;
}
template <class M> M mat_mulS(MatRef<M> a, typename M::elem s) {
    M r = zero<M>();
    if (a.p) for (int i = 0; i < M::n; i++) r.m[i] = mul_(a.p->m[i], s);
    return r;
}

// ---- comparisons --------------------------------------------------------------

template <class M> I mat_eq(MatRef<M> a, MatRef<M> b) {
    if (!a.p || !b.p) return 0;
    for (int i = 0; i < M::n; i++) if (!(a.p->m[i] == b.p->m[i])) return 0;
    return 1;
}
template <class M> I mat_ne(MatRef<M> a, MatRef<M> b) {
    if (!a.p || !b.p) return 0;
    for (int i = 0; i < M::n; i++) if (a.p->m[i] != b.p->m[i]) return 1;
    return 0;
}

// ---- in place -----------------------------------------------------------------

template <class M> I mat_identity(MatRef<M> a) {
    if (!a.p) return 0;
    for (int i = 0; i < M::n; i++) a.p->m[i] = (i % (M::rows + 1)) == 0 ? 1 : 0;
    return 1;
}
template <class M> I mat_null(MatRef<M> a) {
    if (!a.p) return 0;
    for (int i = 0; i < M::n; i++) a.p->m[i] = 0;
    return 1;
}

// ---- shape ----------------------------------------------------------------------

template <class T, int R, int C> Mat<T, C, R> transpose(MatRef<Mat<T, R, C>> a) {
    Mat<T, C, R> r = zero<Mat<T, C, R>>();
    if (a.p)
        for (int row = 0; row < R; row++)
            for (int col = 0; col < C; col++) r.m[row * C + col] = a.p->m[col * R + row];
    return r;
}

// u times v transposed: B rows (u) by A columns (v), column j being u
// scaled by v[j].
template <class T, int B, int A> Mat<T, B, A> outerproduct(Vec<T, B> u, Vec<T, A> v) {
    Mat<T, B, A> r;
    for (int j = 0; j < A; j++)
        for (int i = 0; i < B; i++) r.m[j * B + i] = mul_(u.c[i], v.c[j]);
    return r;
}

// a (P x K) times b (K x Q): row i, column j is the sum over k of
// a(i, k) b(k, j), summed in k order.
template <class T, int P, int K, int Q>
Mat<T, P, Q> mat_mul(MatRef<Mat<T, P, K>> a, MatRef<Mat<T, K, Q>> b) {
    Mat<T, P, Q> r = zero<Mat<T, P, Q>>();
    if (!a.p || !b.p) return r;
    for (int j = 0; j < Q; j++)
        for (int i = 0; i < P; i++) {
            T s = mul_(a.p->m[i], b.p->m[j * K]);
            for (int k = 1; k < K; k++) s = add_(s, mul_(a.p->m[k * P + i], b.p->m[j * K + k]));
            r.m[j * P + i] = s;
        }
    return r;
}

// ---- constructors -----------------------------------------------------------------

template <size_t, class T> using Same = T;

template <class M> M newZ() { return zero<M>(); }
template <class M> M newS(typename M::elem s) { M r; for (int i = 0; i < M::n; i++) r.m[i] = s; return r; }
template <class M> M newCopy(MatRef<M> a) {
    M r = zero<M>();
    if (a.p) std::memcpy(&r, a.p, sizeof r);
    return r;
}
template <class M, class Seq> struct NewE;
template <class M, size_t... K> struct NewE<M, std::index_sequence<K...>> {
    static M f(Same<K, typename M::elem>... xs) { return M{{xs...}}; }
};
template <class M, class Seq> struct NewVec;
template <class M, size_t... K> struct NewVec<M, std::index_sequence<K...>> {
    using Col = Vec<typename M::elem, M::rows>;
    static M f(Same<K, Col>... cols) {
        const Col cs[] = {cols...};
        M r;
        for (int j = 0; j < M::cols; j++)
            for (int i = 0; i < M::rows; i++) r.m[j * M::rows + i] = cs[j].c[i];
        return r;
    }
};

template <class M> void constructors(Table &t) {
    std::string name = Name<M>::get() + "_new";
    add<&newZ<M>>(t, name.c_str());
    add<&newS<M>>(t, name.c_str());
    add<&NewE<M, std::make_index_sequence<M::n>>::f>(t, name.c_str());
    add<&NewVec<M, std::make_index_sequence<M::cols>>::f>(t, name.c_str());
    add<&newCopy<M>>(t, name.c_str());
}

// ---- family lists -------------------------------------------------------------------

// The nine shapes in table order, for one element kind.
#define KVZ_MATH_SHAPES(X, T) X(T, 2, 2) X(T, 2, 3) X(T, 2, 4) X(T, 3, 2) X(T, 3, 3) X(T, 3, 4) X(T, 4, 2) X(T, 4, 3) X(T, 4, 4)
// The 27 matrix types: float, int, double.
#define KVZ_MATH_TYPES(X) KVZ_MATH_SHAPES(X, F) KVZ_MATH_SHAPES(X, I) KVZ_MATH_SHAPES(X, D)

template <class T, int P, int K> void products(Table &t) {
    add<&mat_mulS<Mat<T, P, K>>>(t, "mat_mul");
    add<&mat_mul<T, P, K, 2>>(t, "mat_mul");
    add<&mat_mul<T, P, K, 3>>(t, "mat_mul");
    add<&mat_mul<T, P, K, 4>>(t, "mat_mul");
}

template <class T> void outerproducts(Table &t) {
    // v's components (the columns) outer, u's inner.
    add<&outerproduct<T, 2, 2>>(t, "mat_outerproduct");
    add<&outerproduct<T, 3, 2>>(t, "mat_outerproduct");
    add<&outerproduct<T, 4, 2>>(t, "mat_outerproduct");
    add<&outerproduct<T, 2, 3>>(t, "mat_outerproduct");
    add<&outerproduct<T, 3, 3>>(t, "mat_outerproduct");
    add<&outerproduct<T, 4, 3>>(t, "mat_outerproduct");
    add<&outerproduct<T, 2, 4>>(t, "mat_outerproduct");
    add<&outerproduct<T, 3, 4>>(t, "mat_outerproduct");
    add<&outerproduct<T, 4, 4>>(t, "mat_outerproduct");
}

}  // namespace

void register_matrices(Table &t) {
#define R(T, A, B) add<&mat_add<Mat<T, A, B>>>(t, "mat_add");
    KVZ_MATH_TYPES(R)
#undef R
#define R(T, A, B) add<&mat_compmult<Mat<T, A, B>>>(t, "mat_compmult");
    KVZ_MATH_TYPES(R)
#undef R
#define R(T, A, B) add<&mat_eq<Mat<T, A, B>>>(t, "mat_eq");
    KVZ_MATH_TYPES(R)
#undef R
#define R(T) add<&mat_identity<Mat<T, 2, 2>>>(t, "mat_identity"); \
    add<&mat_identity<Mat<T, 3, 3>>>(t, "mat_identity");          \
    add<&mat_identity<Mat<T, 4, 4>>>(t, "mat_identity");
    R(F) R(I) R(D)
#undef R
#define R(T, A, B) products<T, A, B>(t);
    KVZ_MATH_TYPES(R)
#undef R
#define R(T, A, B) add<&mat_ne<Mat<T, A, B>>>(t, "mat_ne");
    KVZ_MATH_TYPES(R)
#undef R
#define R(T, A, B) add<&mat_neg<Mat<T, A, B>>>(t, "mat_neg");
    KVZ_MATH_TYPES(R)
#undef R
#define R(T, A, B) constructors<Mat<T, A, B>>(t);
    KVZ_MATH_SHAPES(R, F)
#undef R
#define R(T, A, B) add<&mat_null<Mat<T, A, B>>>(t, "mat_null");
    KVZ_MATH_TYPES(R)
#undef R
    outerproducts<F>(t);
    outerproducts<I>(t);
    outerproducts<D>(t);
#define R(T, A, B) add<&mat_sub<Mat<T, A, B>>>(t, "mat_sub");
    KVZ_MATH_TYPES(R)
#undef R
#define R(T, A, B) add<&transpose<T, A, B>>(t, "mat_transpose");
    KVZ_MATH_TYPES(R)
#undef R
}

}  // namespace kvzmath
