// Matrices: constructors, identity and clearing, comparison, transpose,
// outer product, element-wise arithmetic and products, in the float, int
// and double kinds.  Elements are stored column after column.
#include "math_fixture.h"

namespace {

using namespace mt;

// Counts upwards in storage order: iota<float, 6>(1) read as a mat2x3 has the columns (1, 2), (3,
// 4) and (5, 6).
template <class T, size_t N> A<T, N> iota(T start) {
    A<T, N> a;
    for (size_t k = 0; k < N; k++) a[k] = start + (T)k;
    return a;
}

// The product of column-major matrices, written plainly: row i, column j
// of the P x Q result is the sum over k of a(i, k) b(k, j), in k order.
template <class T> std::vector<T> product(const T *a, const T *b, int P, int K, int Q) {
    std::vector<T> r(P * Q);
    for (int i = 0; i < P; i++)
        for (int j = 0; j < Q; j++) {
            // The sum starts from the k = 0 term, not from zero, because callers compare bytes:
            // adding -0.0 to a starting 0.0 would lose the sign. Column j of b begins at j * K
            // since b has K rows, while a steps by its P rows.
            T s = a[i] * b[j * K];
            for (int k = 1; k < K; k++) s = s + a[k * P + i] * b[j * K + k];
            r[j * P + i] = s;
        }
    return r;
}

// Rows come first, and a square shape drops the second number: ("i", 2, 4) gives imat2x4 and ("d",
// 3, 3) gives dmat3.
std::string mat_name(const char *kind, int r, int c) {
    std::string s = std::string(kind) + "mat" + std::to_string(r);
    if (r != c) s += "x" + std::to_string(c);
    return s;
}

TEST(MathMatrix, Constructors) {
    // A single scalar fills all four elements, not just the diagonal.
    EXPECT_EQ((cs<A<float, 4>>("mat2_new(F)", {2.5f})), (A<float, 4>{2.5f, 2.5f, 2.5f, 2.5f}));
    EXPECT_EQ((cs<A<float, 6>>("mat2x3_new()")), (A<float, 6>{}));
    std::vector<Arg> nine;
    // Nine different values show that scalar arguments land in storage order, the first three
    // forming column 0.
    for (int k = 1; k <= 9; k++) nine.push_back(Arg((float)k));
    EXPECT_EQ((cs<A<float, 9>>("mat3_new(F,F,F,F,F,F,F,F,F)", nine)), (iota<float, 9>(1)));
    std::vector<Arg> sixteen;
    for (int k = 0; k < 16; k++) sixteen.push_back(Arg((float)k));
    EXPECT_EQ((cs<A<float, 16>>("mat4_new(F,F,F,F,F,F,F,F,F,F,F,F,F,F,F,F)", sixteen)), (iota<float, 16>(0)));

    // The vectors are columns, so a mat2x3 takes three vec2 and a mat3x2 takes two vec3. Laid end
    // to end they must count up without a gap.
    f2 c0{1, 2}, c1{3, 4}, c2{5, 6};
    EXPECT_EQ((cs<A<float, 6>>("mat2x3_new(T(vec2),T(vec2),T(vec2))", {&c0, &c1, &c2})), (iota<float, 6>(1)));
    f3 d0{1, 2, 3}, d1{4, 5, 6};
    EXPECT_EQ((cs<A<float, 6>>("mat3x2_new(T(vec3),T(vec3))", {&d0, &d1})), (iota<float, 6>(1)));
    f4 e0{1, 2, 3, 4}, e1{5, 6, 7, 8}, e2{9, 10, 11, 12};
    EXPECT_EQ((cs<A<float, 12>>("mat4x3_new(T(vec4),T(vec4),T(vec4))", {&e0, &e1, &e2})), (iota<float, 12>(1)));
    f3 g0{1, 2, 3}, g1{4, 5, 6}, g2{7, 8, 9}, g3{10, 11, 12};
    EXPECT_EQ((cs<A<float, 12>>("mat3x4_new(T(vec3),T(vec3),T(vec3),T(vec3))", {&g0, &g1, &g2, &g3})),
              (iota<float, 12>(1)));

    A<float, 12> src = iota<float, 12>(-3);
    // A NaN never equals itself, so the copy is compared byte by byte below.
    src[5] = fnan;
    A<float, 12> cp = cs<A<float, 12>>("mat4x3_new(TP(mat4x3))", {&src});
    EXPECT_EQ(std::memcmp(&cp, &src, sizeof cp), 0);
    // A null source gives a zero matrix of the full size.
    EXPECT_EQ((cs<A<float, 12>>("mat4x3_new(TP(mat4x3))", {nullptr})), (A<float, 12>{}));
}

TEST(MathMatrix, IdentityAndNull) {
    // The guard follows the nine floats directly, so writing a tenth element would change it.
    struct { A<float, 9> m; float guard; } f;
    f.m.fill(7);
    f.guard = 42;
    EXPECT_EQ(ci("mat_identity(TP(mat3))", {&f.m}), 1);
    EXPECT_EQ(f.m, (A<float, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(f.guard, 42);
    A<double, 16> d;
    d.fill(3);
    EXPECT_EQ(ci("mat_identity(TP(dmat4))", {&d}), 1);
    // In a 4x4 matrix the diagonal sits at indices 0, 5, 10 and 15, the multiples of 5.
    for (int k = 0; k < 16; k++) EXPECT_EQ(d[k], k % 5 == 0 ? 1.0 : 0.0);
    A<int32_t, 4> i2m{5, 5, 5, 5};
    EXPECT_EQ(ci("mat_identity(TP(imat2))", {&i2m}), 1);
    EXPECT_EQ(i2m, (A<int32_t, 4>{1, 0, 0, 1}));
    struct { A<int32_t, 6> m; int32_t guard; } n;
    n.m.fill(9);
    n.guard = 9;
    EXPECT_EQ(ci("mat_null(TP(imat2x3))", {&n.m}), 1);
    EXPECT_EQ(n.m, (A<int32_t, 6>{}));
    EXPECT_EQ(n.guard, 9);
    A<double, 12> dn;
    dn.fill(1);
    EXPECT_EQ(ci("mat_null(TP(dmat3x4))", {&dn}), 1);
    EXPECT_EQ(dn, (A<double, 12>{}));
    // A null matrix is answered with 0 where a completed write gives 1.
    EXPECT_EQ(ci("mat_identity(TP(mat2))", {nullptr}), 0);
    EXPECT_EQ(ci("mat_null(TP(dmat4))", {nullptr}), 0);
}

TEST(MathMatrix, Comparisons) {
    // The empty prefix is the float kind; its k[0] is the terminating zero, so the element size
    // below falls to 4.
    for (const char *k : {"", "i", "d"})
        for (auto shape : {std::make_pair(2, 4), std::make_pair(4, 2), std::make_pair(3, 3)}) {
            std::string t = mat_name(k, shape.first, shape.second);
            A<double, 16> a{}, b{};  // large enough for any of these shapes
            // Zero bytes mean zero in the float, int and double kinds alike, so one pair of
            // buffers serves them all.
            for (int q = 0; q < 16; q++) a[q] = b[q] = 0;
            std::string eq = "mat_eq(TP(" + t + "),TP(" + t + "))", ne = "mat_ne(TP(" + t + "),TP(" + t + "))";
            EXPECT_EQ(ci(eq, {&a, &b}), 1) << t;
            EXPECT_EQ(ci(ne, {&a, &b}), 0) << t;
            // Differ in the last element only.
            int n = shape.first * shape.second, esz = k[0] == 'd' ? 8 : 4;
            // For a float mat2x4 this is byte 28, the start of the eighth element. On a
            // little-endian machine it makes an int 1 or the smallest positive float or double, so
            // a comparison with a tolerance would miss it.
            reinterpret_cast<uint8_t *>(&b)[(n - 1) * esz] = 1;
            EXPECT_EQ(ci(eq, {&a, &b}), 0) << t;
            EXPECT_EQ(ci(ne, {&a, &b}), 1) << t;
            // With a null operand both comparisons answer 0, so mat_ne is not simply the opposite
            // of mat_eq.
            EXPECT_EQ(ci(eq, {nullptr, &b}), 0) << t;
            EXPECT_EQ(ci(ne, {&a, nullptr}), 0) << t;
        }
    A<float, 9> x{}, y{};
    // Both matrices hold the same bytes, yet the NaN makes them unequal: elements are compared by
    // value. The zeros of opposite sign below show the other side, with different bytes that count
    // as equal.
    x[4] = y[4] = fnan;
    EXPECT_EQ(ci("mat_eq(TP(mat3),TP(mat3))", {&x, &y}), 0);
    EXPECT_EQ(ci("mat_ne(TP(mat3),TP(mat3))", {&x, &y}), 1);
    A<float, 4> pz{0, 1, 2, 3}, nz{-0.0f, 1, 2, 3};
    EXPECT_EQ(ci("mat_eq(TP(mat2),TP(mat2))", {&pz, &nz}), 1);
}

TEST(MathMatrix, TransposeAndOuterProduct) {
    A<float, 6> m = iota<float, 6>(1);
    A<float, 6> t = cs<A<float, 6>>("mat_transpose(TP(mat2x3))", {&m});
    // As a 2x3 matrix m has the rows (1, 3, 5) and (2, 4, 6), which become the two columns of the
    // result.
    EXPECT_EQ(t, (A<float, 6>{1, 3, 5, 2, 4, 6}));
    EXPECT_EQ((cs<A<float, 6>>("mat_transpose(TP(mat3x2))", {&t})), m);
    // The same six numbers read as a 3x2 matrix have the columns (1, 2, 3) and (4, 5, 6), so the
    // result differs: the signature alone gives the shape.
    EXPECT_EQ((cs<A<float, 6>>("mat_transpose(TP(mat3x2))", {&m})), (A<float, 6>{1, 4, 2, 5, 3, 6}));
    A<double, 8> d = iota<double, 8>(0);
    EXPECT_EQ((cs<A<double, 8>>("mat_transpose(TP(dmat4x2))", {&d})), (A<double, 8>{0, 4, 1, 5, 2, 6, 3, 7}));
    A<int32_t, 12> im = iota<int32_t, 12>(0);
    EXPECT_EQ((cs<A<int32_t, 12>>("mat_transpose(TP(imat3x4))", {&im})),
              (A<int32_t, 12>{0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11}));
    EXPECT_EQ((cs<A<float, 16>>("mat_transpose(TP(mat4))", {nullptr})), (A<float, 16>{}));

    f2 u{1, 2}, v{3, 4};
    // Column j is u scaled by v[j]: 3 * (1, 2), then 4 * (1, 2).
    EXPECT_EQ((cs<A<float, 4>>("mat_outerproduct(T(vec2),T(vec2))", {&u, &v})), (A<float, 4>{3, 6, 4, 8}));
    // u (3 components) times v^T (2): a 3-row, 2-column matrix.
    f3 u3{1, 2, 3};
    f2 v2{10, 20};
    kvz::Result r = call("mat_outerproduct(T(vec3),T(vec2))", {&u3, &v2});
    // The type is checked by name because a mat2x3 would also fill the 24 bytes expected below.
    EXPECT_EQ(host().find_function("mat_outerproduct(T(vec3),T(vec2))", 2)->result, "T(mat3x2)");
    // Must stop the test on a mismatch, since the copy below reads exactly 24 bytes.
    ASSERT_EQ(r.bytes.size(), 24u);
    A<float, 6> o;
    std::memcpy(&o, r.bytes.data(), 24);
    EXPECT_EQ(o, (A<float, 6>{10, 20, 30, 20, 40, 60}));
    // Row 1, column 0 of the 3x2 is u[1] v[0], at m[0 * 3 + 1].
    EXPECT_EQ(o[1], u3[1] * v2[0]);
    i3 iu{1, 2, 3};
    i4 iv{1, 10, 100, 1000};
    A<int32_t, 12> io = cs<A<int32_t, 12>>("mat_outerproduct(T(ivec3),T(ivec4))", {&iu, &iv});
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 3; i++) EXPECT_EQ(io[j * 3 + i], iu[i] * iv[j]);
    // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits; the mixed products are 196608 and the
    // last is 9.
    i2 big{65536, 3};
    A<int32_t, 4> ib = cs<A<int32_t, 4>>("mat_outerproduct(T(ivec2),T(ivec2))", {&big, &big});
    EXPECT_EQ(ib, (A<int32_t, 4>{0, 196608, 196608, 9}));
    d3 du{0.5, 1, 2};
    A<double, 9> dd = cs<A<double, 9>>("mat_outerproduct(T(dvec3),T(dvec3))", {&du, &du});
    EXPECT_EQ(dd, (A<double, 9>{0.25, 0.5, 1, 0.5, 1, 2, 1, 2, 4}));

    // The outer product of a 3-vector with a 2-vector equals the product of
    // the 3x1 column by the 1x2 row: build it from mat_mul of a mat3x2
    // column matrix and a mat2 row matrix.
    A<float, 6> col{1, 2, 3, 0, 0, 0};     // 3x2 with u in column 0
    A<float, 4> row{10, 0, 20, 0};         // 2x2 with v^T in row 0
    // The zeros remove the k = 1 terms, so the result's columns are 10 * u and 20 * u, the same as
    // the outer product.
    A<float, 6> viaMul = cs<A<float, 6>>("mat_mul(TP(mat3x2),TP(mat2))", {&col, &row});
    EXPECT_EQ(viaMul, o);
}

TEST(MathMatrix, ElementWise) {
    A<float, 4> a{5, 5, 5, 5}, b{1, 2, 3, 4};
    EXPECT_EQ((cs<A<float, 4>>("mat_sub(TP(mat2),TP(mat2))", {&a, &b})), (A<float, 4>{4, 3, 2, 1}));
    // A null operand on either side gives zeros, not a copy of the other operand.
    EXPECT_EQ((cs<A<float, 4>>("mat_add(TP(mat2),TP(mat2))", {nullptr, &b})), (A<float, 4>{}));
    EXPECT_EQ((cs<A<float, 4>>("mat_add(TP(mat2),TP(mat2))", {&a, nullptr})), (A<float, 4>{}));
    EXPECT_EQ((cs<A<float, 4>>("mat_compmult(TP(mat2),TP(mat2))", {&a, &b})), (A<float, 4>{5, 10, 15, 20}));
    A<int32_t, 4> ia{kIntMax, 0, 0, 0}, ib{1, 0, 0, 0};
    // The largest int plus 1 wraps to the smallest, the value kFail has; here it is a sum and not
    // an error.
    EXPECT_EQ((cs<A<int32_t, 4>>("mat_add(TP(imat2),TP(imat2))", {&ia, &ib}))[0], kFail);
    A<int32_t, 9> big;
    big.fill(65536);
    // Each product is 2^32, whose low 32 bits are 0.
    EXPECT_EQ((cs<A<int32_t, 9>>("mat_compmult(TP(imat3),TP(imat3))", {&big, &big})), (A<int32_t, 9>{}));
    A<float, 16> z{};
    A<float, 16> nz = cs<A<float, 16>>("mat_neg(TP(mat4))", {&z});
    // Negating 0.0 must give -0.0, which 0 - x would not. Since -0.0 == 0 holds, the sign is
    // tested separately.
    for (float x : nz) EXPECT_TRUE(x == 0 && std::signbit(x));
    A<int32_t, 4> imin{kFail, 1, -1, 0};
    // The smallest int has no positive counterpart and wraps to itself.
    EXPECT_EQ((cs<A<int32_t, 4>>("mat_neg(TP(imat2))", {&imin})), (A<int32_t, 4>{kFail, -1, 1, 0}));
    // 2^24 + 1 has no float representation, so the float sum stays at 16777216, while the double
    // sum below keeps the 1.
    A<float, 4> f1{16777216, 0, 0, 0}, f2_{1, 0, 0, 0};
    EXPECT_EQ((cs<A<float, 4>>("mat_add(TP(mat2),TP(mat2))", {&f1, &f2_}))[0], 16777216.0f);
    A<double, 4> d1{16777216, 0, 0, 0}, d2_{1, 0, 0, 0};
    EXPECT_EQ((cs<A<double, 4>>("mat_add(TP(dmat2),TP(dmat2))", {&d1, &d2_}))[0], 16777217.0);
    A<double, 6> self{1, 2, 3, 4, 5, 6};
    A<double, 6> keep = self;
    // The same matrix serves as both operands, and it must come through unchanged.
    EXPECT_EQ((cs<A<double, 6>>("mat_add(TP(dmat3x2),TP(dmat3x2))", {&self, &self})), (A<double, 6>{2, 4, 6, 8, 10, 12}));
    EXPECT_EQ(self, keep);
    A<double, 16> dz{};
    // The result size follows the signature, not the data: 16 doubles make 128 bytes and 12 ints
    // make 48, both from the same buffer.
    EXPECT_EQ(call("mat_add(TP(dmat4),TP(dmat4))", {&dz, &dz}).bytes.size(), 128u);
    EXPECT_EQ(call("mat_sub(TP(imat3x4),TP(imat3x4))", {&dz, &dz}).bytes.size(), 48u);
}

TEST(MathMatrix, ProductsFollowStorageOrder) {
    A<float, 4> a{1, 2, 3, 4}, b{5, 6, 7, 8};
    // The columns of a are (1, 2) and (3, 4), so the first element is 1 * 5 + 3 * 6 = 23. Read row
    // by row it would be 1 * 5 + 2 * 7 = 19.
    EXPECT_EQ((cs<A<float, 4>>("mat_mul(TP(mat2),TP(mat2))", {&a, &b})), (A<float, 4>{23, 34, 31, 46}));
    A<float, 6> m23 = iota<float, 6>(1), m32 = iota<float, 6>(7);
    // Row 0 of m23 is (1, 3, 5) and column 0 of m32 is (7, 8, 9): 7 + 24 + 45 = 76.
    EXPECT_EQ((cs<A<float, 4>>("mat_mul(TP(mat2x3),TP(mat3x2))", {&m23, &m32})), (A<float, 4>{76, 100, 103, 136}));
    EXPECT_EQ((cs<A<float, 6>>("mat_mul(TP(mat2),TP(mat2x3))", {&a, &m23})), (A<float, 6>{7, 10, 15, 22, 23, 34}));

    // Every pair of every kind against the plain product, with the
    // identity on either side where the shapes allow it.
    const int shapes[9][2] = {{2, 2}, {2, 3}, {2, 4}, {3, 2}, {3, 3}, {3, 4}, {4, 2}, {4, 3}, {4, 4}};
    // Three kinds, nine left shapes and three values of Q give 81 pairs. The right factor takes
    // its row count K from the left factor's columns, so each signature has matching inner sizes.
    for (const char *k : {"", "i", "d"})
        for (auto &L : shapes)
            for (int Q = 2; Q <= 4; Q++) {
                int P = L[0], K = L[1];
                std::string sig = "mat_mul(TP(" + mat_name(k, P, K) + "),TP(" + mat_name(k, K, Q) + "))";
                if (k[0] == 'd') {
                    A<double, 16> x, y;
                    // Steps of 0.5 and 0.25 are exact in binary, so products and sums carry no
                    // rounding. Smaller shapes use just the front of the 16 elements.
                    for (int q = 0; q < 16; q++) { x[q] = q * 0.5 - 3; y[q] = 7 - q * 0.25; }
                    std::vector<double> want = product(x.data(), y.data(), P, K, Q);
                    kvz::Result r = call(sig, {&x, &y});
                    ASSERT_EQ(r.bytes.size(), want.size() * 8) << sig;
                    EXPECT_EQ(std::memcmp(r.bytes.data(), want.data(), r.bytes.size()), 0) << sig;
                } else if (k[0] == 'i') {
                    A<int32_t, 16> x, y;
                    for (int q = 0; q < 16; q++) { x[q] = q * 3 - 20; y[q] = 11 - q; }
                    std::vector<int32_t> want = product(x.data(), y.data(), P, K, Q);
                    kvz::Result r = call(sig, {&x, &y});
                    ASSERT_EQ(r.bytes.size(), want.size() * 4) << sig;
                    EXPECT_EQ(std::memcmp(r.bytes.data(), want.data(), r.bytes.size()), 0) << sig;
                } else {
                    A<float, 16> x, y;
                    // Steps of 0.1f and 0.3f are inexact, so these products round. Comparing bytes
                    // then also checks single precision and the order of the additions.
                    for (int q = 0; q < 16; q++) { x[q] = q * 0.1f - 1; y[q] = 2 - q * 0.3f; }
                    std::vector<float> want = product(x.data(), y.data(), P, K, Q);
                    kvz::Result r = call(sig, {&x, &y});
                    ASSERT_EQ(r.bytes.size(), want.size() * 4) << sig;
                    EXPECT_EQ(std::memcmp(r.bytes.data(), want.data(), r.bytes.size()), 0) << sig;
                    // Identity on the right (square right factor) and left.
                    if (K == Q) {
                        A<float, 16> id{};
                        // Stepping by K + 1 hits the diagonal: 0, 4 and 8 for K = 3.
                        for (int q = 0; q < K; q++) id[q * (K + 1)] = 1;
                        kvz::Result s = call(sig, {&x, &id});
                        // Here Q equals K, so the result has the P * K elements of x and must
                        // repeat them bit for bit.
                        EXPECT_EQ(std::memcmp(s.bytes.data(), x.data(), P * K * 4), 0) << sig << " times I";
                    }
                    if (P == K) {
                        A<float, 16> id{};
                        for (int q = 0; q < P; q++) id[q * (P + 1)] = 1;
                        kvz::Result s = call(sig, {&id, &y});
                        EXPECT_EQ(std::memcmp(s.bytes.data(), y.data(), K * Q * 4), 0) << "I times " << sig;
                    }
                }
                // A NULL operand gives zeros.
                std::vector<uint8_t> zeros = call(sig, {nullptr, &a}).bytes;
                // An empty result would pass the byte loop below without checking a single value.
                EXPECT_FALSE(zeros.empty()) << sig;
                for (uint8_t byte : zeros) EXPECT_EQ(byte, 0) << sig;
            }

    // Mixed products agree with square ones: (2x3 * 3x2) built from the
    // 3x3 product of zero-padded operands.
    A<float, 9> a3{1, 2, 0, 3, 4, 0, 5, 6, 0};  // m23 padded with a zero row
    A<float, 9> b3{7, 8, 9, 10, 11, 12, 0, 0, 0};  // m32 padded with a zero column
    A<float, 9> p3 = cs<A<float, 9>>("mat_mul(TP(mat3),TP(mat3))", {&a3, &b3});
    // With three rows per column, the upper left 2x2 block sits at indices 0, 1, 3 and 4.
    EXPECT_EQ((A<float, 4>{p3[0], p3[1], p3[3], p3[4]}), (A<float, 4>{76, 100, 103, 136}));

    // The running sum in k order, in single precision.
    A<float, 8> ones;
    ones.fill(1);
    A<float, 8> wide{100000000.0f, 0, 1, 0, -100000000.0f, 0, 1, 0};  // row 0 of a 2x4: 1e8, 1, -1e8, 1
    // 1e8 + 1 rounds back to 1e8 in a float, -1e8 brings the sum to 0, and the last 1 remains. A
    // sum kept in double would give 2.
    EXPECT_EQ((cs<A<float, 4>>("mat_mul(TP(mat2x4),TP(mat4x2))", {&wide, &ones}))[0], 1.0f);

    // A scalar factor works element by element, so the numbers of the 2x3 matrix can be passed as
    // a 3x2 one.
    A<float, 6> half = cs<A<float, 6>>("mat_mul(TP(mat3x2),F)", {&m23, 0.5f});
    EXPECT_EQ(half, (A<float, 6>{0.5f, 1, 1.5f, 2, 2.5f, 3}));
    A<int32_t, 4> im{kIntMax, 1, 2, 3};
    // 2147483647 * 2 wraps to -2.
    EXPECT_EQ((cs<A<int32_t, 4>>("mat_mul(TP(imat2),I)", {&im, 2})), (A<int32_t, 4>{-2, 2, 4, 6}));
    A<double, 16> dm;
    dm.fill(3);
    EXPECT_EQ((cs<A<double, 16>>("mat_mul(TP(dmat4),D)", {&dm, -1.0}))[15], -3.0);
    EXPECT_EQ((cs<A<double, 9>>("mat_mul(TP(dmat3),D)", {nullptr, 2.0})), (A<double, 9>{}));
    // Such a product has no record, because the inner sizes 3 and 2 differ; a scalar on the left
    // has none either.
    EXPECT_EQ(host().find_function("mat_mul(TP(mat2x3),TP(mat2x3))", 2), nullptr);
    EXPECT_EQ(host().find_function("mat_mul(F,TP(mat2))", 2), nullptr);
}

}  // namespace
