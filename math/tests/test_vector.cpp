// Vector operators, comparisons, geometric functions on vectors,
// interpolation of vectors and bounding boxes, in their float, int and
// double forms.
#include "math_fixture.h"

namespace {

using namespace mt;

TEST(MathVector, OperatorsInEveryKind) {
    f2 a{5, 7}, b{2, 3};
    EXPECT_EQ(cs<f2>("vec_sub(T(vec2),T(vec2))", {&a, &b}), (f2{3, 4}));
    EXPECT_EQ(cs<f2>("vec_add(T(vec2),T(vec2))", {&a, &b}), (f2{7, 10}));
    i3 ia{1, -2, 3};
    EXPECT_EQ(cs<i3>("vec_mul(T(ivec3),I)", {&ia, 4}), (i3{4, -8, 12}));
    d4 da{1, 2, 3, 4}, db{0.5, 0.5, 0.5, 0.5};
    EXPECT_EQ(cs<d4>("vec_sub(T(dvec4),T(dvec4))", {&da, &db}), (d4{0.5, 1.5, 2.5, 3.5}));
    EXPECT_EQ(cs<d4>("vec_mul(T(dvec4),D)", {&da, 0.5}), (d4{0.5, 1, 1.5, 2}));
    // Int addition wraps: kIntMax doubled gives -2, and kFail doubled gives 0, as it does for the
    // lowest 32-bit int.
    i2 big{kIntMax, kFail};
    EXPECT_EQ(cs<i2>("vec_add(T(ivec2),T(ivec2))", {&big, &big}), (i2{-2, 0}));

    EXPECT_EQ(cs<f3>("vec_new(F,F,F)", {1.0f, 2.0f, 3.0f}), (f3{1, 2, 3}));
    EXPECT_EQ(cs<i4>("vec_new(I,I,I,I)", {1, 2, 3, 4}), (i4{1, 2, 3, 4}));
    EXPECT_EQ(cs<d2>("vec_new(D,D)", {1.5, -2.5}), (d2{1.5, -2.5}));

    // -0.0f compares equal to 0.0f, so only the sign bit tells a true negation from a subtraction
    // 0 - x, which would give +0.
    f2 z{0, 1};
    f2 n = cs<f2>("vec_neg(T(vec2))", {&z});
    EXPECT_TRUE(std::signbit(n[0]));
    EXPECT_EQ(n[1], -1.0f);
    // Negating kFail wraps back to kFail, so the int form has no positive counterpart for it.
    i2 m{kFail, 1};
    EXPECT_EQ(cs<i2>("vec_neg(T(ivec2))", {&m}), (i2{kFail, -1}));

    // vec_perp maps (x, y) to (-y, x) and vec_rperp maps it to (y, -x). With y = 0 the first
    // component of vec_perp is -0, which again needs the sign bit check.
    f2 x{1, 0};
    f2 p = cs<f2>("vec_perp(T(vec2))", {&x});
    EXPECT_EQ(p, (f2{0, 1}));
    EXPECT_TRUE(std::signbit(p[0]));
    EXPECT_EQ(cs<f2>("vec_rperp(T(vec2))", {&x}), (f2{0, -1}));
    i2 ix{1, 0};
    EXPECT_EQ(cs<i2>("vec_perp(T(ivec2))", {&ix}), (i2{0, 1}));
    d2 dx{1, 0};
    EXPECT_EQ(cs<d2>("vec_rperp(T(dvec2))", {&dx}), (d2{0, -1}));
}

TEST(MathVector, NearProjectRotate) {
    // The points are exactly 5 apart and the comparison is strict, so a radius of 5 fails and 5.01
    // passes. Squares are compared, which is why -6 counts as near (25 < 36) and why a point is
    // not near itself at radius 0 (0 < 0).
    f2 o{0, 0}, p{3, 4};
    EXPECT_EQ(ci("vec_near(T(vec2),T(vec2),F)", {&o, &p, 5.0f}), 0);
    EXPECT_EQ(ci("vec_near(T(vec2),T(vec2),F)", {&o, &p, 5.01f}), 1);
    EXPECT_EQ(ci("vec_near(T(vec2),T(vec2),F)", {&o, &p, -6.0f}), 1);
    EXPECT_EQ(ci("vec_near(T(vec2),T(vec2),F)", {&o, &o, 0.1f}), 1);
    EXPECT_EQ(ci("vec_near(T(vec2),T(vec2),F)", {&o, &o, 0.0f}), 0);
    i2 io{0, 0}, ip{3, 4};
    EXPECT_EQ(ci("vec_near(T(ivec2),T(ivec2),I)", {&io, &ip, 5}), 0);
    EXPECT_EQ(ci("vec_near(T(ivec2),T(ivec2),I)", {&io, &ip, 6}), 1);
    d2 dp{3, 4}, dz{0, 0};
    EXPECT_EQ(ci("vec_near(T(dvec2),T(dvec2),D)", {&dz, &dp, 5.0}), 0);

    // The projection is b * (dot(p, b) / dot(b, b)): 6 / 4 = 1.5, times 2 gives 3.
    f2 b{2, 0};
    EXPECT_EQ(cs<f2>("vec_project(T(vec2),T(vec2))", {&p, &b}), (f2{3, 0}));
    // The int form divides before it multiplies, so 6 / 4 truncates to 1 and the result is 2, not
    // the 3 of the float form.
    i2 ib{2, 0};
    EXPECT_EQ(cs<i2>("vec_project(T(ivec2),T(ivec2))", {&ip, &ib}), (i2{2, 0}));
    d2 db{0, 2};
    EXPECT_EQ(cs<d2>("vec_project(T(dvec2),T(dvec2))", {&dp, &db}), (d2{0, 4}));
    // Onto a zero vector: zeros for ints, 0/0 for floats.
    EXPECT_EQ(cs<i2>("vec_project(T(ivec2),T(ivec2))", {&ip, &io}), (i2{0, 0}));
    i2 wrap{65536, 0};  // its squared length wraps to 0
    EXPECT_EQ(cs<i2>("vec_project(T(ivec2),T(ivec2))", {&ip, &wrap}), (i2{0, 0}));
    f2 fz = cs<f2>("vec_project(T(vec2),T(vec2))", {&p, &o});
    EXPECT_TRUE(std::isnan(fz[0]) && std::isnan(fz[1]));
    // The dot product kFail * -1 wraps to kFail, the squared length is 1, and the final
    // multiplication by -1 wraps to kFail again.
    i2 mn{kFail, 0}, m1{-1, 0};
    EXPECT_EQ(cs<i2>("vec_project(T(ivec2),T(ivec2))", {&mn, &m1}), (i2{kFail, 0}));

    f2 one{1, 0};
    // The direction is (cos, sin) of the angle. The float nearest to pi/2 lies slightly above it,
    // so the cosine is a tiny negative number and not 0.
    f2 dir = cs<f2>("vec_forangle(F)", {1.5707964f});
    f2 r = cs<f2>("vec_rotate(T(vec2),T(vec2))", {&one, &dir});
    // Rotation is a complex product, (x*c - y*s, x*s + y*c). For (1, 0) it returns the direction
    // itself, so exact equality holds here.
    EXPECT_EQ(r[0], dir[0]);
    EXPECT_NEAR(r[0], -4.37e-8f, 1e-9);
    EXPECT_EQ(r[1], 1.0f);
    // Unrotating multiplies by the conjugate, which undoes the rotation only for a unit direction,
    // and then only up to rounding.
    f2 back = cs<f2>("vec_unrotate(T(vec2),T(vec2))", {&r, &dir});
    EXPECT_NEAR(back[0], 1.0f, 1e-7);
    EXPECT_NEAR(back[1], 0.0f, 1e-7);
    i2 iv{2, 3}, ir{0, 1};
    EXPECT_EQ(cs<i2>("vec_rotate(T(ivec2),T(ivec2))", {&iv, &ir}), (i2{-3, 2}));
    EXPECT_EQ(cs<i2>("vec_unrotate(T(ivec2),T(ivec2))", {&iv, &ir}), (i2{3, -2}));
    // The direction is not normalized first: one of length 2 also doubles the vector, (2*0 - 3*2,
    // 2*2 + 3*0) = (-6, 4).
    d2 dv{2, 3}, dr{0, 2};
    EXPECT_EQ(cs<d2>("vec_rotate(T(dvec2),T(dvec2))", {&dv, &dr}), (d2{-6, 4}));

    // The angle follows atan2(y, x): a positive zero y with a negative x gives +pi, and the zero
    // vector gives 0 rather than NaN.
    f2 up{0, 1}, left{-1, 0};
    EXPECT_NEAR(cf("vec_toangle(T(vec2))", {&up}), 1.5707964f, 1e-7);
    EXPECT_NEAR(cf("vec_toangle(T(vec2))", {&left}), 3.1415927f, 1e-7);
    EXPECT_EQ(cf("vec_toangle(T(vec2))", {&o}), 0.0f);
    d2 dleft{-1, 0};
    EXPECT_EQ(cd("vec_toangle(T(dvec2))", {&dleft}), 3.141592653589793);
    EXPECT_EQ(cs<d2>("vec_forangle(D)", {0.0}), (d2{1, 0}));
}

// A comparison is 1 only if it holds for each component. So vec_ne is not the opposite of vec_eq:
// for (1, 2) and (1, 3) both return 0.
TEST(MathVector, ComparisonsHoldForEveryComponent) {
    struct Case {
        const char *op;
        f2 a, b;
        int32_t want;
    };
    // In the NaN rows vec_eq fails on the first component, since NaN equals nothing, while vec_ne
    // passes there and fails on 0 against 0 until the second components differ too. The last row
    // shows that 0 and -0 are equal.
    const Case cases[] = {
        {"vec_eq", {1, 2}, {1, 2}, 1}, {"vec_eq", {1, 2}, {1, 3}, 0}, {"vec_ne", {1, 2}, {1, 3}, 0},
        {"vec_ne", {1, 2}, {3, 4}, 1}, {"vec_lt", {1, 2}, {2, 3}, 1}, {"vec_lt", {1, 3}, {2, 3}, 0},
        {"vec_le", {1, 3}, {2, 3}, 1}, {"vec_ge", {2, 3}, {1, 3}, 1}, {"vec_gt", {2, 3}, {1, 3}, 0},
        {"vec_gt", {2, 4}, {1, 3}, 1}, {"vec_eq", {fnan, 0}, {fnan, 0}, 0}, {"vec_ne", {fnan, 0}, {fnan, 0}, 0},
        {"vec_ne", {fnan, 0}, {fnan, 1}, 1}, {"vec_eq", {0, 1}, {-0.0f, 1}, 1},
    };
    for (const Case &c : cases) {
        std::string op = c.op;
        EXPECT_EQ(ci(op + "(T(vec2),T(vec2))", {&c.a, &c.b}), c.want) << op;
        // The double and wider forms agree, component by component.
        d2 da{c.a[0], c.a[1]}, db{c.b[0], c.b[1]};
        EXPECT_EQ(ci(op + "(T(dvec2),T(dvec2))", {&da, &db}), c.want) << op;
        // The two added components are equal on both sides. They satisfy vec_eq, vec_le and
        // vec_ge, leaving the wanted result as it was, but force the strict operators and vec_ne
        // to 0.
        f4 wa{c.a[0], c.a[1], 5, 5}, wb{c.b[0], c.b[1], 5, 5};
        bool strict = op == "vec_lt" || op == "vec_gt" || op == "vec_ne";
        EXPECT_EQ(ci(op + "(T(vec4),T(vec4))", {&wa, &wb}), strict ? 0 : c.want) << op;
    }
    i4 x{1, 2, 3, 4}, y{1, 2, 3, 5};
    EXPECT_EQ(ci("vec_le(T(ivec4),T(ivec4))", {&x, &y}), 1);
    EXPECT_EQ(ci("vec_le(T(ivec4),T(ivec4))", {&y, &x}), 0);
    EXPECT_EQ(ci("vec_eq(T(ivec2),T(ivec2))", {&x, &x}), 1);
    d3 u{1.5, 2, 3}, v{1.5, 2, 3};
    EXPECT_EQ(ci("vec_eq(T(dvec3),T(dvec3))", {&u, &v}), 1);
}

TEST(MathVector, GeometricFunctions) {
    f3 a{1, 2, 3}, b{4, 5, 6};
    EXPECT_EQ(cf("dot(T(vec3),T(vec3))", {&a, &b}), 32.0f);
    i4 ia{1, 2, 3, 4}, ib{5, 6, 7, 8};
    EXPECT_EQ(ci("dot(T(ivec4),T(ivec4))", {&ia, &ib}), 70);
    d2 da{1.5, 2}, db{2, 4};
    EXPECT_EQ(cd("dot(T(dvec2),T(dvec2))", {&da, &db}), 11.0);
    EXPECT_EQ(cs<f3>("cross(T(vec3),T(vec3))", {&a, &b}), (f3{-3, 6, -3}));
    i3 ic{1, 0, 0}, jc{0, 1, 0};
    EXPECT_EQ(cs<i3>("cross(T(ivec3),T(ivec3))", {&ic, &jc}), (i3{0, 0, 1}));
    // In two dimensions the cross product of two vectors is the scalar ax*by - ay*bx. With a
    // scalar s, (v, s) gives (s*y, -s*x) and (s, v) gives the negated vector, so the argument
    // order matters.
    f2 x{1, 0}, y{0, 1}, v{1, 2};
    EXPECT_EQ(cf("cross(T(vec2),T(vec2))", {&x, &y}), 1.0f);
    EXPECT_EQ(cs<f2>("cross(T(vec2),F)", {&v, 3.0f}), (f2{6, -3}));
    EXPECT_EQ(cs<f2>("cross(F,T(vec2))", {3.0f, &v}), (f2{-6, 3}));
    i2 iv{1, 2};
    EXPECT_EQ(cs<i2>("cross(T(ivec2),I)", {&iv, 3}), (i2{6, -3}));
    EXPECT_EQ(cs<i2>("cross(I,T(ivec2))", {3, &iv}), (i2{-6, 3}));
    d2 dv{1, 2};
    EXPECT_EQ(cs<d2>("cross(D,T(dvec2))", {3.0, &dv}), (d2{-6, 3}));

    f2 p{3, 4};
    EXPECT_EQ(cf("length(T(vec2))", {&p}), 5.0f);
    EXPECT_EQ(cf("lengthsq(T(vec2))", {&p}), 25.0f);
    d3 q{2, 3, 6};
    EXPECT_EQ(cd("length(T(dvec3))", {&q}), 7.0);
    d3 o3{0, 0, 0};
    EXPECT_EQ(cd("distance(T(dvec3),T(dvec3))", {&q, &o3}), 7.0);
    EXPECT_EQ(cd("distancesq(T(dvec3),T(dvec3))", {&q, &o3}), 49.0);
    f4 w{1, 1, 1, 1}, w0{0, 0, 0, 0};
    EXPECT_EQ(cf("distance(T(vec4),T(vec4))", {&w, &w0}), 2.0f);
    // normalize multiplies by the reciprocal of the length, which can round differently from a
    // direct division. The expected values are therefore built the same way, so that exact
    // equality can be asked for.
    f2 nrm = cs<f2>("normalize(T(vec2))", {&p});
    EXPECT_EQ(nrm[0], 3.0f * (1.0f / 5.0f));
    EXPECT_EQ(nrm[1], 4.0f * (1.0f / 5.0f));
    // A zero vector has the reciprocal length 1/0 = infinity, and 0 * infinity is NaN in each
    // component.
    f3 zero{0, 0, 0};
    f3 nz = cs<f3>("normalize(T(vec3))", {&zero});
    for (float c : nz) EXPECT_TRUE(std::isnan(c));

    f2 i1{1, 0}, n1{0, 1}, i2_{0, -1};
    EXPECT_EQ(cs<f2>("refract(T(vec2),T(vec2),F)", {&i1, &n1, 1.5f}), (f2{0, 0}));
    EXPECT_EQ(cs<f2>("refract(T(vec2),T(vec2),F)", {&i2_, &n1, 1.0f}), (f2{0, -1}));
    d2 di{0, -1}, dn{0, 1};
    EXPECT_EQ(cs<d2>("refract(T(dvec2),T(dvec2),D)", {&di, &dn, 1.0}), (d2{0, -1}));
    // reflect gives I - 2 * dot(N, I) * N: the dot product is -1, so (1, -1) becomes (1, -1) + (0,
    // 2) = (1, 1).
    f2 in{1, -1};
    EXPECT_EQ(cs<f2>("reflect(T(vec2),T(vec2))", {&in, &n1}), (f2{1, 1}));
    d3 din{1, -1, 2}, dnn{0, 1, 0};
    EXPECT_EQ(cs<d3>("reflect(T(dvec3),T(dvec3))", {&din, &dnn}), (d3{1, 1, 2}));

    // Only the sign of the dot product of the last two arguments matters: negative returns N,
    // positive returns -N.
    f2 N{1, 2}, I{1, 0}, pos{1, 0}, neg{-1, 0}, nanv{fnan, 0};
    EXPECT_EQ(cs<f2>("faceforward(T(vec2),T(vec2),T(vec2))", {&N, &I, &neg}), (f2{1, 2}));
    EXPECT_EQ(cs<f2>("faceforward(T(vec2),T(vec2),T(vec2))", {&N, &I, &pos}), (f2{-1, -2}));
    // A NaN product keeps N in the vector forms.
    EXPECT_EQ(cs<f2>("faceforward(T(vec2),T(vec2),T(vec2))", {&N, &I, &nanv}), (f2{1, 2}));
    // The flip negates each component with wrapping, so kFail stays as it is while 1 and 3 change
    // sign.
    i3 iN{1, kFail, 3}, iI{1, 0, 0}, iR{1, 0, 0};
    EXPECT_EQ(cs<i3>("faceforward(T(ivec3),T(ivec3),T(ivec3))", {&iN, &iI, &iR}), (i3{-1, kFail, -3}));
}

TEST(MathVector, InterpolationAndSelection) {
    f3 a{0, 0, 0}, b{2, 4, 8};
    EXPECT_EQ(cs<f3>("lerp(T(vec3),T(vec3),F)", {&a, &b, 0.25f}), (f3{0.5f, 1.0f, 2.0f}));
    d4 da{0, 0, 0, 0}, db{4, 8, 12, 16};
    EXPECT_EQ(cs<d4>("lerp(T(dvec4),T(dvec4),D)", {&da, &db, 0.5}), (d4{2, 4, 6, 8}));
    // lerpconst moves by a distance, not a fraction: 2 of the 5 units towards t give 2/5 * (3, 4)
    // = (1.2, 1.6). A step longer than the way left lands exactly on t.
    f2 o{0, 0}, t{3, 4};
    f2 r = cs<f2>("lerpconst(T(vec2),T(vec2),F)", {&o, &t, 2.0f});
    EXPECT_NEAR(r[0], 1.2f, 1e-6);
    EXPECT_NEAR(r[1], 1.6f, 1e-6);
    EXPECT_EQ(cs<f2>("lerpconst(T(vec2),T(vec2),F)", {&o, &t, 10.0f}), (f2{3, 4}));
    d2 dO{0, 0}, dt{3, 4};
    // A negative step moves away from the target by that distance.
    d2 dr = cs<d2>("lerpconst(T(dvec2),T(dvec2),D)", {&dO, &dt, -2.0});
    EXPECT_NEAR(dr[0], -1.2, 1e-12);
    EXPECT_NEAR(dr[1], -1.6, 1e-12);

    // With a scalar, clamp limits the length of the vector and not its components: length 5 is
    // scaled by 2/5, and a shorter vector comes back unchanged.
    f2 c = cs<f2>("clamp(T(vec2),F)", {&t, 2.0f});
    EXPECT_NEAR(c[0], 1.2f, 1e-6);
    EXPECT_NEAR(c[1], 1.6f, 1e-6);
    EXPECT_EQ(cs<f2>("clamp(T(vec2),F)", {&t, 10.0f}), (f2{3, 4}));
    // A negative limit is used with its sign in the scale, -2/5, so the vector is turned round.
    c = cs<f2>("clamp(T(vec2),F)", {&t, -2.0f});
    EXPECT_NEAR(c[0], -1.2f, 1e-6);
    // A zero vector stays zero, with no 0/0 from dividing by its length.
    EXPECT_EQ(cs<f2>("clamp(T(vec2),F)", {&o, 1.0f}), (f2{0, 0}));
    f2 pt{15, -3};
    // A box is stored as min x, min y, max x, max y, and the point is clamped on each axis by
    // itself: 15 to 10 and -3 to 0.
    A<float, 4> box{0, 0, 10, 10};
    EXPECT_EQ(cs<f2>("clamp(T(vec2),T(bbox))", {&pt, &box}), (f2{10, 0}));
    i2 ipt{5, 5};
    i4 ibox{0, 0, 3, 20};
    EXPECT_EQ(cs<i2>("clamp(T(ivec2),T(ibbox))", {&ipt, &ibox}), (i2{3, 5}));
    d2 dpt{-1, 30};
    d4 dbox{0, 0, 10, 10};
    EXPECT_EQ(cs<d2>("clamp(T(dvec2),T(dbbox))", {&dpt, &dbox}), (d2{0, 10}));

    // A NaN in the first argument gives way to the number in the second.
    f2 m1{1, fnan}, m2{2, 5};
    EXPECT_EQ(cs<f2>("max(T(vec2),T(vec2))", {&m1, &m2}), (f2{2, 5}));
    f3 x{3, 1, 2}, y{1, 3, 2}, z{2, 2, 2};
    EXPECT_EQ(cs<f3>("mid(T(vec3),T(vec3),T(vec3))", {&x, &y, &z}), (f3{2, 2, 2}));
    d2 l1{1, 5}, l2{4, 0};
    EXPECT_EQ(cs<d2>("max(T(dvec2),D)", {&l1, 3.0}), (d2{3, 5}));
    EXPECT_EQ(cs<d2>("min(T(dvec2),T(dvec2))", {&l1, &l2}), (d2{1, 0}));

    // The edge comes first and belongs to the upper side: a value equal to it already gives 1.
    f2 e{-1, 0};
    f3 s{-1, 0, 1};
    EXPECT_EQ(cs<f3>("normalstep(F,T(vec3))", {0.0f, &s}), (f3{0, 1, 1}));
    EXPECT_EQ(cs<f2>("normalstep(T(vec2),T(vec2))", {&e, &o}), (f2{1, 1}));
    // The value is clamped to 0..1 and put through t*t*(3 - 2t): 0.25 gives 0.0625 * 2.5 =
    // 0.15625, and 2 is clamped to 1.
    d3 ds{0.5, 0.25, 2};
    EXPECT_EQ(cs<d3>("smoothstep(D,D,T(dvec3))", {0.0, 1.0, &ds}), (d3{0.5, 0.15625, 1}));

    f2 ux{1, 0}, uy{0, 1}, two{2, 0};
    f2 h = cs<f2>("slerp(T(vec2),T(vec2),F)", {&ux, &uy, 0.5f});
    EXPECT_NEAR(h[0], 0.7071068f, 1e-6);
    EXPECT_NEAR(h[1], 0.7071068f, 1e-6);
    h = cs<f2>("slerp(T(vec2),T(vec2),F)", {&ux, &uy, 0.0f});
    EXPECT_NEAR(h[0], 1.0f, 1e-6);
    EXPECT_NEAR(h[1], 0.0f, 1e-6);
    // Parallel vectors have no angle to divide by, so the result is the plain linear mix, 1.5
    // halfway between 1 and 2.
    EXPECT_EQ(cs<f2>("slerp(T(vec2),T(vec2),F)", {&ux, &two, 0.5f}), (f2{1.5f, 0}));
    // slerpconst turns by an angle in radians: from the x axis by 0.5 gives (cos 0.5, sin 0.5). An
    // angle of 2.0 exceeds the quarter turn between the vectors, so it stops at the second one.
    h = cs<f2>("slerpconst(T(vec2),T(vec2),F)", {&ux, &uy, 0.5f});
    EXPECT_NEAR(h[0], 0.87758f, 1e-4);
    EXPECT_NEAR(h[1], 0.47943f, 1e-4);
    h = cs<f2>("slerpconst(T(vec2),T(vec2),F)", {&ux, &uy, 2.0f});
    EXPECT_NEAR(h[0], 0.0f, 1e-6);
    EXPECT_NEAR(h[1], 1.0f, 1e-6);
    // The same direction: b for a positive angle, a for none.
    EXPECT_EQ(cs<f2>("slerpconst(T(vec2),T(vec2),F)", {&ux, &two, 0.5f}), (f2{2, 0}));
    EXPECT_EQ(cs<f2>("slerpconst(T(vec2),T(vec2),F)", {&ux, &two, 0.0f}), (f2{1, 0}));
    d2 dx{1, 0}, dy{0, 1};
    d2 dh = cs<d2>("slerp(T(dvec2),T(dvec2),D)", {&dx, &dy, 0.5});
    EXPECT_NEAR(dh[0], 0.70710678118, 1e-10);
    dh = cs<d2>("slerpconst(T(dvec2),T(dvec2),D)", {&dx, &dy, 0.5});
    EXPECT_NEAR(dh[0], std::cos(0.5), 1e-10);
    EXPECT_NEAR(dh[1], std::sin(0.5), 1e-10);

    f4 rv{0.5f, 1.5f, 2.4f, 3.5f};
    EXPECT_EQ(cs<f4>("roundeven(T(vec4))", {&rv}), (f4{0, 2, 2, 4}));
    // round takes halves away from zero, so 2.5 gives 3 and -0.5 gives -1. roundeven takes them to
    // the even neighbour, 2 and zero.
    d4 rd{0.5, 1.5, 2.5, -0.5};
    EXPECT_EQ(cs<d4>("round(T(dvec4))", {&rd}), (d4{1, 2, 3, -1}));
    EXPECT_EQ(cs<d4>("roundeven(T(dvec4))", {&rd}), (d4{0, 2, 2, 0}));
    // fract is x - floor(x), so it is not negative for negative input: -0.25 - (-1) = 0.75.
    f4 fv{1.25f, 2.5f, 3.75f, -0.25f};
    EXPECT_EQ(cs<f4>("fract(T(vec4))", {&fv}), (f4{0.25f, 0.5f, 0.75f, 0.75f}));
    d3 fd{0.25, 1.5, -0.75};
    EXPECT_EQ(cs<d3>("fract(T(dvec3))", {&fd}), (d3{0.25, 0.5, 0.25}));
    d4 td{1.5, -2.5, 3.5, -4.5};
    EXPECT_EQ(cs<d4>("trunc(T(dvec4))", {&td}), (d4{1, -2, 3, -4}));
    f2 av{-1.5f, 3.25f};
    EXPECT_EQ(cs<f2>("abs(T(vec2))", {&av}), (f2{1.5f, 3.25f}));
    d4 ad{-2.7, 0.9, -0.0, 5};
    EXPECT_EQ(cs<d4>("abs(T(dvec4))", {&ad}), (d4{2.7, 0.9, 0, 5}));
    f3 fl{0.5f, -0.5f, 2.0f};
    EXPECT_EQ(cs<f3>("floor(T(vec3))", {&fl}), (f3{0, -1, 2}));
}

TEST(MathBox, Families) {
    using b4 = A<float, 4>;
    // Edges belong to the box on both sides: both corners are inside, an inner box may share an
    // edge, and boxes that only touch at x = 10 intersect.
    b4 bb{0, 0, 10, 10};
    for (f2 in : {f2{0, 0}, f2{10, 10}, f2{10, 5}})
        EXPECT_EQ(ci("bbox_contains(T(bbox),T(vec2))", {&bb, &in}), 1);
    for (f2 out : {f2{10.001f, 5}, f2{5, -0.001f}})
        EXPECT_EQ(ci("bbox_contains(T(bbox),T(vec2))", {&bb, &out}), 0);
    b4 inner{2, 2, 10, 10}, over{2, 2, 11, 10};
    EXPECT_EQ(ci("bbox_contains(T(bbox),T(bbox))", {&bb, &inner}), 1);
    EXPECT_EQ(ci("bbox_contains(T(bbox),T(bbox))", {&bb, &over}), 0);
    b4 touch{10, 0, 20, 10}, apart{10.5f, 0, 20, 10};
    EXPECT_EQ(ci("bbox_intersects(T(bbox),T(bbox))", {&bb, &touch}), 1);
    EXPECT_EQ(ci("bbox_intersects(T(bbox),T(bbox))", {&bb, &apart}), 0);
    i4 ibb{0, 0, 10, 10}, itouch{10, 0, 20, 10};
    EXPECT_EQ(ci("bbox_intersects(T(ibbox),T(ibbox))", {&ibb, &itouch}), 1);
    i2 ip{10, 11};
    EXPECT_EQ(ci("bbox_contains(T(ibbox),T(ivec2))", {&ibb, &ip}), 0);

    // bbox_new keeps the corners in the order given and does not sort them. The inverted box
    // contains not even its own corner, yet its area is (1 - 5) * (1 - 5) = 16, as the two
    // negative sides cancel.
    f2 p{5, 5}, q{1, 1};
    b4 inv = cs<b4>("bbox_new(T(vec2),T(vec2))", {&p, &q});
    EXPECT_EQ(inv, (b4{5, 5, 1, 1}));
    EXPECT_EQ(ci("bbox_contains(T(bbox),T(vec2))", {&inv, &q}), 0);
    EXPECT_EQ(cf("bbox_get_area(T(bbox))", {&inv}), 16.0f);
    // With only one axis inverted the area is negative: (0 - 10) * (5 - 0) = -50.
    b4 neg{10, 0, 0, 5};
    EXPECT_EQ(cf("bbox_get_area(T(bbox))", {&neg}), -50.0f);
    // Three scalars are a centre and a half size: 3 - 2, 4 - 2, 3 + 2, 4 + 2.
    EXPECT_EQ(cs<b4>("bbox_new(F,F,F)", {3.0f, 4.0f, 2.0f}), (b4{1, 2, 5, 6}));
    EXPECT_EQ(cs<b4>("bbox_new(F,F,F,F)", {1.0f, 2.0f, 3.0f, 4.0f}), (b4{1, 2, 3, 4}));
    f2 c{3, 4};
    EXPECT_EQ(cs<b4>("bbox_new(T(vec2),F)", {&c, 2.0f}), (b4{1, 2, 5, 6}));
    EXPECT_EQ(cs<i4>("bbox_new(I,I,I)", {3, 4, 2}), (i4{1, 2, 5, 6}));
    i2 ic{3, 4};
    EXPECT_EQ(cs<i4>("bbox_new(T(ivec2),I)", {&ic, 2}), (i4{1, 2, 5, 6}));
    EXPECT_EQ(cs<d4>("bbox_new(D,D,D)", {3.0, 4.0, 2.0}), (d4{1, 2, 5, 6}));
    d2 dp{1, 2}, dq{3, 4};
    EXPECT_EQ(cs<d4>("bbox_new(T(dvec2),T(dvec2))", {&dp, &dq}), (d4{1, 2, 3, 4}));

    b4 a1{0, 0, 10, 5}, s1{0, 0, 1, 1}, s2{2, 2, 3, 3};
    EXPECT_EQ(cf("bbox_get_area(T(bbox))", {&a1}), 50.0f);
    // The area of two boxes is that of the box enclosing both, gap included: 3 * 3 = 9, not 1 + 1.
    EXPECT_EQ(cf("bbox_get_area(T(bbox),T(bbox))", {&s1, &s2}), 9.0f);
    EXPECT_EQ(cs<b4>("bbox_merge(T(bbox),T(bbox))", {&s1, &s2}), (b4{0, 0, 3, 3}));
    i4 is1{0, 0, 1, 1}, is2{2, 2, 3, 3};
    EXPECT_EQ(ci("bbox_get_area(T(ibbox),T(ibbox))", {&is1, &is2}), 9);
    EXPECT_EQ(cs<i4>("bbox_merge(T(ibbox),T(ibbox))", {&is1, &is2}), (i4{0, 0, 3, 3}));
    d4 ds1{0, 0, 1, 1}, ds2{2, 2, 3, 3};
    EXPECT_EQ(cd("bbox_get_area(T(dbbox),T(dbbox))", {&ds1, &ds2}), 9.0);
    EXPECT_EQ(cd("bbox_get_area(T(dbbox))", {&ds2}), 1.0);
    // With kFail as the lowest int, the width kIntMax - kFail wraps to -1, and times the height 2
    // that is -2.
    i4 ibig{kFail, 0, kIntMax, 2};
    EXPECT_EQ(ci("bbox_get_area(T(ibbox))", {&ibig}), -2);  // wraps

    // Expanding moves only the sides the point lies beyond, here min y to -5 and max x to 20. A
    // point inside changes nothing.
    f2 e{20, -5};
    EXPECT_EQ(cs<b4>("bbox_expand(T(bbox),T(vec2))", {&bb, &e}), (b4{0, -5, 20, 10}));
    EXPECT_EQ(cs<b4>("bbox_expand(T(bbox),T(vec2))", {&bb, &p}), bb);
    i2 ie{-1, 3};
    EXPECT_EQ(cs<i4>("bbox_expand(T(ibbox),T(ivec2))", {&ibb, &ie}), (i4{-1, 0, 10, 10}));
    d4 dbb{0, 0, 10, 10};
    d2 de{5, 12};
    EXPECT_EQ(cs<d4>("bbox_expand(T(dbbox),T(dvec2))", {&dbb, &de}), (d4{0, 0, 10, 12}));

    // The wanted value is the fraction of the way from p0 to p1 at which the segment enters the
    // box: 0 if it starts inside, infinity if it misses.
    struct Seg {
        f2 p0, p1;
        float want;
    };
    // From x = -10 to 10 the box begins after 10 of 20 units, so 0.5. The segment from -20 to -10
    // ends before the box and misses. The one along x = 0 runs on the edge and counts as a hit, at
    // 5 of 20 units. The last two have no length and act as points, one inside and one outside.
    const Seg segs[] = {
        {{-10, 5}, {10, 5}, 0.5f}, {{5, 5}, {20, 5}, 0.0f},   {{-10, 20}, {10, 20}, finf},
        {{-20, 5}, {-10, 5}, finf}, {{0, -5}, {0, 15}, 0.25f}, {{5, 5}, {5, 5}, 0.0f},
        {{15, 5}, {15, 5}, finf},
    };
    for (const Seg &s : segs) {
        EXPECT_EQ(cf("bbox_get_fraction(T(bbox),T(vec2),T(vec2))", {&bb, &s.p0, &s.p1}), s.want);
        // The intersection test must agree with the fraction: 1 exactly where the fraction is
        // finite.
        EXPECT_EQ(ci("bbox_intersects(T(bbox),T(vec2),T(vec2))", {&bb, &s.p0, &s.p1}), std::isinf(s.want) ? 0 : 1);
        d2 a{s.p0[0], s.p0[1]}, b{s.p1[0], s.p1[1]};
        // The wanted fractions 0, 0.25, 0.5 and infinity are exact in both float and double, so
        // one table serves both forms with exact equality.
        EXPECT_EQ(cd("bbox_get_fraction(T(dbbox),T(dvec2),T(dvec2))", {&dbb, &a, &b}), (double)s.want);
        EXPECT_EQ(ci("bbox_intersects(T(dbbox),T(dvec2),T(dvec2))", {&dbb, &a, &b}), std::isinf(s.want) ? 0 : 1);
    }
}

}  // namespace
