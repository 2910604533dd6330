// The module's registration: constants, type declarations, the hook and
// the whole function table, record by record.  The expected table is
// written here as family patterns expanded by a small generator of this
// test, independent of the module's own lists.
#include <set>
#include <sstream>

#include "math_fixture.h"

namespace {

using namespace mt;

// ---------------------------------------------------------------------
// Pattern language.  A pattern is "name(args)=result".  Argument and
// result words: I, F, D, IP, FP, DP as they are; "*t" is TP(t); any other
// word t is T(t).  In an expansion over a set, "$" stands for the set's
// element, "%" for its scalar letter and "~" for its kind prefix ("", "i"
// or "d").  Several patterns separated by ';' expand element by element.

const char *const kS12 = "I ivec2 ivec3 ivec4 F vec2 vec3 vec4 D dvec2 dvec3 dvec4";
const char *const kS8 = "F vec2 vec3 vec4 D dvec2 dvec3 dvec4";
const char *const kV9 = "vec2 vec3 vec4 ivec2 ivec3 ivec4 dvec2 dvec3 dvec4";
const char *const kM27 =
    "mat2 mat2x3 mat2x4 mat3x2 mat3 mat3x4 mat4x2 mat4x3 mat4 "
    "imat2 imat2x3 imat2x4 imat3x2 imat3 imat3x4 imat4x2 imat4x3 imat4 "
    "dmat2 dmat2x3 dmat2x4 dmat3x2 dmat3 dmat3x4 dmat4x2 dmat4x3 dmat4";
const char *const kSq9 = "mat2 mat3 mat4 imat2 imat3 imat4 dmat2 dmat3 dmat4";
const char *const kKinds = "F I D";  // element kinds: "~" and "%" only

struct Family {
    const char *patterns;
    const char *set;  // nullptr: the patterns are literal records
};

std::vector<std::string> words(const std::string &s, char sep = ' ') {
    std::vector<std::string> out;
    std::string w;
    std::istringstream in(s);
    while (std::getline(in, w, sep))
        if (!w.empty()) out.push_back(w);
    return out;
}

std::string scalar_of(const std::string &t) {
    if (t == "I" || t == "F" || t == "D") return t;
    if (t[0] == 'i') return "I";
    if (t[0] == 'd') return "D";
    return "F";
}
std::string prefix_of(const std::string &scalar) { return scalar == "I" ? "i" : scalar == "D" ? "d" : ""; }

std::string letter(const std::string &w) {
    if (w == "I" || w == "F" || w == "D" || w == "IP" || w == "FP" || w == "DP") return w;
    if (w[0] == '*') return "TP(" + w.substr(1) + ")";
    return "T(" + w + ")";
}

std::string subst(std::string p, const std::string &elem) {
    std::string sc = scalar_of(elem), pre = prefix_of(sc), out;
    for (char ch : p) {
        if (ch == '$') out += elem;
        else if (ch == '%') out += sc;
        else if (ch == '~') out += pre;
        else out += ch;
    }
    return out;
}

struct Expected {
    std::string sig, res;
};

Expected record_of(const std::string &pattern) {
    size_t open = pattern.find('('), close = pattern.find(')'), eq = pattern.find('=');
    std::string sig = pattern.substr(0, open) + "(";
    std::vector<std::string> args = words(pattern.substr(open + 1, close - open - 1), ',');
    for (size_t k = 0; k < args.size(); k++) sig += (k ? "," : "") + letter(args[k]);
    return {sig + ")", letter(pattern.substr(eq + 1))};
}

std::vector<Expected> expand(const std::vector<Family> &fams) {
    std::vector<Expected> out;
    for (const Family &f : fams) {
        std::vector<std::string> pats = words(f.patterns, ';');
        if (!f.set) {
            for (auto &p : pats) out.push_back(record_of(p));
            continue;
        }
        for (const std::string &e : words(f.set))
            for (auto &p : pats) out.push_back(record_of(subst(p, e)));
    }
    return out;
}

// The outer product of a u of B components and a v of A components is
// the B-row, A-column matrix u v^T: its type is matBxA.
std::string outer(const std::string &u, const std::string &v) {
    std::string k = prefix_of(scalar_of(u));
    char b = u.back(), a = v.back();
    std::string shape = a == b ? std::string(1, a) : std::string(1, b) + "x" + a;
    return "mat_outerproduct(" + u + "," + v + ")=" + k + "mat" + shape;
}

std::vector<Expected> expected_table() {
    std::vector<Family> f = {
        // ---- common functions
        {"abs($)=$", kS12},
        {"ceil($)=$", kS8},
        {"clamp(vec2,F)=vec2;clamp(vec2,bbox)=vec2;clamp(ivec2,ibbox)=ivec2;clamp(dvec2,D)=dvec2;"
         "clamp(dvec2,dbbox)=dvec2;clamp(F,F,F)=F;clamp(vec2,vec2,vec2)=vec2;clamp(vec3,vec3,vec3)=vec3;"
         "clamp(vec4,vec4,vec4)=vec4;clamp(I,I,I)=I;clamp(ivec2,ivec2,ivec2)=ivec2;"
         "clamp(ivec3,ivec3,ivec3)=ivec3;clamp(ivec4,ivec4,ivec4)=ivec4;clamp(D,D,D)=D;"
         "clamp(dvec2,dvec2,dvec2)=dvec2;clamp(dvec3,dvec3,dvec3)=dvec3;clamp(dvec4,dvec4,dvec4)=dvec4",
         nullptr},
        {"copysign(I,I)=I;copysign(F,F)=F;copysign(D,D)=D", nullptr},
        {"dtofix(D,I)=I;fixtod(I,I)=D;fixtof(I,I)=F;fixtoi(I,I)=I", nullptr},
        {"floor($)=$", kS8},
        {"fmod(F,F)=F;fmod(D,D)=D", nullptr},
        {"fract($)=$", kS8},
        {"frexp(F,IP)=F;frexp(D,IP)=D;ftofix(F,I)=I", nullptr},
        {"isfinite(F)=I;isfinite(D)=I;isinfinite(F)=I;isinfinite(D)=I;isnan(F)=I;isnan(D)=I", nullptr},
        {"imod(I,I)=I;itofix(I,I)=I;ldexp(F,I)=F;ldexp(D,I)=D", nullptr},
        {"lerp($,$,%)=$", kS8},
        {"lerpconst(F,F,F)=F;lerpconst(vec2,vec2,F)=vec2;lerpconst(D,D,D)=D;lerpconst(dvec2,dvec2,D)=dvec2", nullptr},
        {"near_value(I,I,I)=I;near_value(F,F,F)=F;near_value(D,D,D)=D", nullptr},
        {"max(%,%)=%;max(~vec2,%)=~vec2;max(~vec3,%)=~vec3;max(~vec4,%)=~vec4;max(~vec2,~vec2)=~vec2;"
         "max(~vec3,~vec3)=~vec3;max(~vec4,~vec4)=~vec4",
         "I F D"},
        {"max($,$,$)=$", kS12},
        {"mid($,$,$)=$", kS12},
        {"min(%,%)=%;min(~vec2,%)=~vec2;min(~vec3,%)=~vec3;min(~vec4,%)=~vec4;min(~vec2,~vec2)=~vec2;"
         "min(~vec3,~vec3)=~vec3;min(~vec4,~vec4)=~vec4",
         "I F D"},
        {"min($,$,$)=$", kS12},
        {"modf(F,FP)=F;modf(D,DP)=D", nullptr},
    };
    std::vector<Family> rest = {
        {"normalstep(%,%)=%;normalstep(%,~vec2)=~vec2;normalstep(%,~vec3)=~vec3;normalstep(%,~vec4)=~vec4;"
         "normalstep(~vec2,~vec2)=~vec2;normalstep(~vec3,~vec3)=~vec3;normalstep(~vec4,~vec4)=~vec4",
         "F D"},
        {"rand(I,I)=I;rand(F,F)=F;rand(D,D)=D;rand_seed(I)=I", nullptr},
        {"slerp(vec2,vec2,F)=vec2;slerp(dvec2,dvec2,D)=dvec2;slerpconst(vec2,vec2,F)=vec2;"
         "slerpconst(dvec2,dvec2,D)=dvec2",
         nullptr},
        {"trunc($)=$", kS8},
        {"round($)=$", kS8},
        {"roundeven($)=$", kS8},
        {"smoothstep(%,%,%)=%;smoothstep(%,%,~vec2)=~vec2;smoothstep(%,%,~vec3)=~vec3;smoothstep(%,%,~vec4)=~vec4;"
         "smoothstep(~vec2,~vec2,~vec2)=~vec2;smoothstep(~vec3,~vec3,~vec3)=~vec3;smoothstep(~vec4,~vec4,~vec4)=~vec4",
         "F D"},
        // ---- exponential functions
        {"exp($)=$", kS8},
        {"exp2($)=$", kS8},
        {"inversesqrt($)=$", kS8},
        {"log($)=$", kS8},
        {"log(%,%)=%;log(~vec2,%)=~vec2;log(~vec3,%)=~vec3;log(~vec4,%)=~vec4;log(~vec2,~vec2)=~vec2;"
         "log(~vec3,~vec3)=~vec3;log(~vec4,~vec4)=~vec4",
         "F D"},
        {"log2($)=$", kS8},
        {"log10($)=$", kS8},
        {"pow(I,I)=I;pow(F,F)=F;pow(vec2,F)=vec2;pow(vec3,F)=vec3;pow(vec4,F)=vec4;pow(vec2,vec2)=vec2;"
         "pow(vec3,vec3)=vec3;pow(vec4,vec4)=vec4;pow(D,I)=D;pow(D,D)=D;pow(dvec2,D)=dvec2;pow(dvec3,D)=dvec3;"
         "pow(dvec4,D)=dvec4;pow(dvec2,dvec2)=dvec2;pow(dvec3,dvec3)=dvec3;pow(dvec4,dvec4)=dvec4",
         nullptr},
        {"sqrt(I)=I", nullptr},
        {"sqrt($)=$", kS8},
        // ---- geometric functions
        {"cross(~vec2,~vec2)=%;cross(~vec2,%)=~vec2;cross(%,~vec2)=~vec2;cross(~vec3,~vec3)=~vec3", "F I D"},
        {"distance(%,%)=%;distance(~vec2,~vec2)=%;distance(~vec3,~vec3)=%;distance(~vec4,~vec4)=%", "F D"},
        {"distancesq(%,%)=%;distancesq(~vec2,~vec2)=%;distancesq(~vec3,~vec3)=%;distancesq(~vec4,~vec4)=%", "F D"},
        {"dot(%,%)=%;dot(~vec2,~vec2)=%;dot(~vec3,~vec3)=%;dot(~vec4,~vec4)=%", "F I D"},
        {"faceforward(%,%,%)=%;faceforward(~vec2,~vec2,~vec2)=~vec2;faceforward(~vec3,~vec3,~vec3)=~vec3;"
         "faceforward(~vec4,~vec4,~vec4)=~vec4",
         "F I D"},
        {"fget_angle(I,I,I,I)=I;fget_dist(I,I,I,I)=I;fget_distsq(I,I,I,I)=I;get_distx(I,I)=I;get_disty(I,I)=I",
         nullptr},
        {"length(%)=%;length(~vec2)=%;length(~vec3)=%;length(~vec4)=%", "F D"},
        {"lengthsq(%)=%;lengthsq(~vec2)=%;lengthsq(~vec3)=%;lengthsq(~vec4)=%", "F D"},
        {"normalize($)=$", kS8},
        {"near_angle(I,I,I)=I", nullptr},
        {"reflect($,$)=$", kS8},
        {"refract($,$,%)=$", kS8},
        // ---- trigonometric functions
        {"acos($)=$", kS12},
        {"asin($)=$", kS12},
        {"atan($)=$", kS12},
        {"atan2($,$)=$", kS12},
        {"cos($)=$", kS12},
        {"cosh($)=$", kS8},
        {"degtomil($)=$", kS12},
        {"degtorad($)=$", kS8},
        {"hypot(%,%)=%;hypot(~vec2,%)=~vec2;hypot(~vec3,%)=~vec3;hypot(~vec4,%)=~vec4;hypot(~vec2,~vec2)=~vec2;"
         "hypot(~vec3,~vec3)=~vec3;hypot(~vec4,~vec4)=~vec4",
         "F D"},
        {"miltodeg($)=$", kS12},
        {"radtodeg($)=$", kS8},
        {"sin($)=$", kS12},
        {"sinh($)=$", kS8},
        {"tan($)=$", kS12},
        {"tanh($)=$", kS8},
        // ---- bounding boxes
        {"bbox_contains(bbox,vec2)=I;bbox_contains(bbox,bbox)=I;bbox_contains(ibbox,ivec2)=I;"
         "bbox_contains(ibbox,ibbox)=I;bbox_contains(dbbox,dvec2)=I;bbox_contains(dbbox,dbbox)=I;"
         "bbox_expand(bbox,vec2)=bbox;bbox_expand(ibbox,ivec2)=ibbox;bbox_expand(dbbox,dvec2)=dbbox;"
         "bbox_get_area(bbox)=F;bbox_get_area(bbox,bbox)=F;bbox_get_area(ibbox)=I;bbox_get_area(ibbox,ibbox)=I;"
         "bbox_get_area(dbbox)=D;bbox_get_area(dbbox,dbbox)=D;"
         "bbox_get_fraction(bbox,vec2,vec2)=F;bbox_get_fraction(dbbox,dvec2,dvec2)=D;"
         "bbox_intersects(bbox,bbox)=I;bbox_intersects(bbox,vec2,vec2)=I;bbox_intersects(ibbox,ibbox)=I;"
         "bbox_intersects(dbbox,dbbox)=I;bbox_intersects(dbbox,dvec2,dvec2)=I;"
         "bbox_merge(bbox,bbox)=bbox;bbox_merge(ibbox,ibbox)=ibbox;bbox_merge(dbbox,dbbox)=dbbox",
         nullptr},
        {"bbox_new(%,%,%,%)=~bbox;bbox_new(~vec2,~vec2)=~bbox;bbox_new(%,%,%)=~bbox;bbox_new(~vec2,%)=~bbox", "F I D"},
        // ---- matrices
        {"mat_add(*$,*$)=$", kM27},
        {"mat_compmult(*$,*$)=$", kM27},
        {"mat_eq(*$,*$)=I", kM27},
        {"mat_identity(*$)=I", kSq9},
        {"mat_mul(*~mat2,%)=~mat2;mat_mul(*~mat2,*~mat2)=~mat2;mat_mul(*~mat2,*~mat2x3)=~mat2x3;"
         "mat_mul(*~mat2,*~mat2x4)=~mat2x4;"
         "mat_mul(*~mat2x3,%)=~mat2x3;mat_mul(*~mat2x3,*~mat3x2)=~mat2;mat_mul(*~mat2x3,*~mat3)=~mat2x3;"
         "mat_mul(*~mat2x3,*~mat3x4)=~mat2x4;"
         "mat_mul(*~mat2x4,%)=~mat2x4;mat_mul(*~mat2x4,*~mat4x2)=~mat2;mat_mul(*~mat2x4,*~mat4x3)=~mat2x3;"
         "mat_mul(*~mat2x4,*~mat4)=~mat2x4;"
         "mat_mul(*~mat3x2,%)=~mat3x2;mat_mul(*~mat3x2,*~mat2)=~mat3x2;mat_mul(*~mat3x2,*~mat2x3)=~mat3;"
         "mat_mul(*~mat3x2,*~mat2x4)=~mat3x4;"
         "mat_mul(*~mat3,%)=~mat3;mat_mul(*~mat3,*~mat3x2)=~mat3x2;mat_mul(*~mat3,*~mat3)=~mat3;"
         "mat_mul(*~mat3,*~mat3x4)=~mat3x4;"
         "mat_mul(*~mat3x4,%)=~mat3x4;mat_mul(*~mat3x4,*~mat4x2)=~mat3x2;mat_mul(*~mat3x4,*~mat4x3)=~mat3;"
         "mat_mul(*~mat3x4,*~mat4)=~mat3x4;"
         "mat_mul(*~mat4x2,%)=~mat4x2;mat_mul(*~mat4x2,*~mat2)=~mat4x2;mat_mul(*~mat4x2,*~mat2x3)=~mat4x3;"
         "mat_mul(*~mat4x2,*~mat2x4)=~mat4;"
         "mat_mul(*~mat4x3,%)=~mat4x3;mat_mul(*~mat4x3,*~mat3x2)=~mat4x2;mat_mul(*~mat4x3,*~mat3)=~mat4x3;"
         "mat_mul(*~mat4x3,*~mat3x4)=~mat4;"
         "mat_mul(*~mat4,%)=~mat4;mat_mul(*~mat4,*~mat4x2)=~mat4x2;mat_mul(*~mat4,*~mat4x3)=~mat4x3;"
         "mat_mul(*~mat4,*~mat4)=~mat4",
         kKinds},
        {"mat_ne(*$,*$)=I", kM27},
        {"mat_neg(*$)=$", kM27},
        {"mat2_new()=mat2;mat2_new(F)=mat2;mat2_new(F,F,F,F)=mat2;mat2_new(vec2,vec2)=mat2;mat2_new(*mat2)=mat2;"
         "mat2x3_new()=mat2x3;mat2x3_new(F)=mat2x3;mat2x3_new(F,F,F,F,F,F)=mat2x3;"
         "mat2x3_new(vec2,vec2,vec2)=mat2x3;mat2x3_new(*mat2x3)=mat2x3;"
         "mat2x4_new()=mat2x4;mat2x4_new(F)=mat2x4;mat2x4_new(F,F,F,F,F,F,F,F)=mat2x4;"
         "mat2x4_new(vec2,vec2,vec2,vec2)=mat2x4;mat2x4_new(*mat2x4)=mat2x4;"
         "mat3x2_new()=mat3x2;mat3x2_new(F)=mat3x2;mat3x2_new(F,F,F,F,F,F)=mat3x2;"
         "mat3x2_new(vec3,vec3)=mat3x2;mat3x2_new(*mat3x2)=mat3x2;"
         "mat3_new()=mat3;mat3_new(F)=mat3;mat3_new(F,F,F,F,F,F,F,F,F)=mat3;"
         "mat3_new(vec3,vec3,vec3)=mat3;mat3_new(*mat3)=mat3;"
         "mat3x4_new()=mat3x4;mat3x4_new(F)=mat3x4;mat3x4_new(F,F,F,F,F,F,F,F,F,F,F,F)=mat3x4;"
         "mat3x4_new(vec3,vec3,vec3,vec3)=mat3x4;mat3x4_new(*mat3x4)=mat3x4;"
         "mat4x2_new()=mat4x2;mat4x2_new(F)=mat4x2;mat4x2_new(F,F,F,F,F,F,F,F)=mat4x2;"
         "mat4x2_new(vec4,vec4)=mat4x2;mat4x2_new(*mat4x2)=mat4x2;"
         "mat4x3_new()=mat4x3;mat4x3_new(F)=mat4x3;mat4x3_new(F,F,F,F,F,F,F,F,F,F,F,F)=mat4x3;"
         "mat4x3_new(vec4,vec4,vec4)=mat4x3;mat4x3_new(*mat4x3)=mat4x3;"
         "mat4_new()=mat4;mat4_new(F)=mat4;mat4_new(F,F,F,F,F,F,F,F,F,F,F,F,F,F,F,F)=mat4;"
         "mat4_new(vec4,vec4,vec4,vec4)=mat4;mat4_new(*mat4)=mat4",
         nullptr},
        {"mat_null(*$)=I", kM27},
    };
    f.insert(f.end(), rest.begin(), rest.end());

    // Outer products: the rows (u, v) of each kind in table order.
    static std::string outers;
    for (const char *k : {"", "i", "d"})
        for (const char *row : {"2 2", "3 2", "4 2", "2 3", "3 3", "4 3", "2 4", "3 4", "4 4"}) {
            std::string u = std::string(k) + "vec" + row[0], v = std::string(k) + "vec" + row[2];
            outers += (outers.empty() ? "" : ";") + outer(u, v);
        }
    f.push_back({outers.c_str(), nullptr});

    std::vector<Family> tail = {
        {"mat_sub(*$,*$)=$", kM27},
        {"mat_transpose(*~mat2)=~mat2;mat_transpose(*~mat2x3)=~mat3x2;mat_transpose(*~mat2x4)=~mat4x2;"
         "mat_transpose(*~mat3x2)=~mat2x3;mat_transpose(*~mat3)=~mat3;mat_transpose(*~mat3x4)=~mat4x3;"
         "mat_transpose(*~mat4x2)=~mat2x4;mat_transpose(*~mat4x3)=~mat3x4;mat_transpose(*~mat4)=~mat4",
         kKinds},
        // ---- vectors
        {"vec_add($,$)=$", kV9},
        {"vec_forangle(F)=vec2;vec_forangle(D)=dvec2", nullptr},
        {"vec_eq($,$)=I", kV9},
        {"vec_ge($,$)=I", kV9},
        {"vec_gt($,$)=I", kV9},
        {"vec_le($,$)=I", kV9},
        {"vec_lt($,$)=I", kV9},
        {"vec_ne($,$)=I", kV9},
        {"vec_mul($,%)=$", kV9},
        {"vec_near(~vec2,~vec2,%)=I", kKinds},
        {"vec_neg($)=$", kV9},
        {"vec_new(%,%)=~vec2;vec_new(%,%,%)=~vec3;vec_new(%,%,%,%)=~vec4", kKinds},
        {"vec_perp(~vec2)=~vec2", kKinds},
        {"vec_project(~vec2,~vec2)=~vec2", kKinds},
        {"vec_rotate(~vec2,~vec2)=~vec2", kKinds},
        {"vec_rperp(~vec2)=~vec2", kKinds},
        {"vec_sub($,$)=$", kV9},
        {"vec_toangle(vec2)=F;vec_toangle(dvec2)=D", nullptr},
        {"vec_unrotate(~vec2,~vec2)=~vec2", kKinds},
        // ---- angle unit
        {"mathlib_get_angleunit()=I;mathlib_set_angleunit(I)=I", nullptr},
    };
    f.insert(f.end(), tail.begin(), tail.end());
    return expand(f);
}

TEST(MathTable, EveryRecordInOrder) {
    const kvz::ModuleInfo *m = host().module("math");
    ASSERT_NE(m, nullptr);
    std::vector<Expected> want = expected_table();
    ASSERT_EQ(want.size(), 1142u);
    ASSERT_EQ(m->functions.size(), want.size());
    for (size_t k = 0; k < want.size(); k++) {
        const kvz::FunctionRecord &r = m->functions[k];
        EXPECT_EQ(r.signature, want[k].sig) << "record " << k;
        EXPECT_EQ(r.result, want[k].res) << "record " << k << " " << r.signature;
        EXPECT_EQ(r.flags, 0) << r.signature;
        EXPECT_NE(r.function, nullptr) << r.signature;
    }
}

TEST(MathTable, RecordsAreDistinctFunctions) {
    const kvz::ModuleInfo *m = host().module("math");
    ASSERT_NE(m, nullptr);
    std::set<std::string> sigs;
    std::set<KVZScriptFn> fns;
    for (auto &r : m->functions) {
        EXPECT_TRUE(sigs.insert(r.signature).second) << "duplicate " << r.signature;
        fns.insert(r.function);
    }
    // Every overload has a function of its own.
    EXPECT_EQ(fns.size(), m->functions.size());
}

TEST(MathTable, SlotsConstantsTypesAndHook) {
    const kvz::ModuleInfo *m = host().module("math");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->slots_called, (std::vector<int>{0, 4, 8, 12, 24, 28, 36}));
    EXPECT_EQ(m->export_result, 1);
    EXPECT_FALSE(m->has_priority);
    EXPECT_TRUE(m->dependencies.empty());

    std::vector<std::pair<std::string, int32_t>> ints = {{"PI", 180000},           {"FIX_8", 8},
                                                         {"FIX_16", 16},           {"FIX_24", 24},
                                                         {"math_degree_unit", 0}, {"math_radian_unit", 1}};
    EXPECT_EQ(m->int_constants, ints);
    ASSERT_EQ(m->float_constants.size(), 3u);
    EXPECT_EQ(m->float_constants[0].first, "M_E_F");
    EXPECT_EQ(m->float_constants[0].second, (float)M_E);  // the float nearest to e
    EXPECT_EQ(bits(m->float_constants[0].second), 0x402DF854u);
    EXPECT_EQ(m->float_constants[1].first, "M_PI_F");
    EXPECT_EQ(bits(m->float_constants[1].second), 0x40490FDBu);
    EXPECT_EQ(m->float_constants[2].first, "INFINITY");
    EXPECT_EQ(bits(m->float_constants[2].second), 0x7F800000u);
    ASSERT_EQ(m->double_constants.size(), 2u);
    EXPECT_EQ(m->double_constants[0], std::make_pair(std::string("M_E"), 2.718281828459045));
    EXPECT_EQ(m->double_constants[1], std::make_pair(std::string("M_PI"), 3.141592653589793));

    std::string types =
        "type bbox float l;float b;float r;float t;end type ibbox int l;int b;int r;int t;end "
        "type dbbox double l;double b;double r;double t;end ";
    for (const char *k : {"mat float", "imat int", "dmat double"}) {
        std::vector<std::string> kw = words(k);
        for (const char *shape : {"2", "2x3", "2x4", "3x2", "3", "3x4", "4x2", "4x3", "4"}) {
            int n = shape[1] ? (shape[0] - '0') * (shape[2] - '0') : (shape[0] - '0') * (shape[0] - '0');
            types += "type " + kw[0] + shape + " " + kw[1] + " m[" + std::to_string(n) + "];end ";
        }
    }
    types += "type vec2 float x;float y;end type vec3 float x;float y;float z;end "
             "type vec4 float x;float y;float z;float w;end type ivec2 int x;int y;end "
             "type ivec3 int x;int y;int z;end type ivec4 int x;int y;int z;int w;end "
             "type dvec2 double x;double y;end type dvec3 double x;double y;double z;end "
             "type dvec4 double x;double y;double z;double w;end ";
    EXPECT_EQ(m->types, types);
    EXPECT_TRUE(m->globals.empty());
    EXPECT_TRUE(m->locals.empty());
    ASSERT_EQ(m->hooks.size(), 1u);
    EXPECT_EQ(m->hooks[0].first, KVZ_HOOK_INIT);
}

}  // namespace
