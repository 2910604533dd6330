// The math module's frame: registration (constants, script types, the
// function table, the init hook), the lookup tables and generator seeds
// built at start-up, and the angle unit of the float and double
// trigonometry.
#include <ctime>

#include "math_core.h"

__KVZRuntime__ *kvzre = nullptr;

namespace kvzmath {

int math_angle_unit = 0;
int32_t sin_tab[90001];
int32_t cos_tab[90001];
int32_t asin_tab[2001];
int32_t acos_tab[2001];
uint32_t m_z = 362436069u, m_w = 521288629u;

namespace {

I get_angleunit() { return math_angle_unit; }
I set_angleunit(I u) {
    if ((uint32_t)u > 1u) return (I)0x80000000u;
    math_angle_unit = u;
    return 1;
}

// Thousandths of a degree per radian, as the int forms use it.
constexpr D kMilPerRad = 57295.77951;

void init_hook() {
    std_srand((uint32_t)std::time(nullptr));
    m_z = (uint32_t)(std_rand() % 2147483647);
    m_w = (uint32_t)(std_rand() % 2147483647);
    // Each product is truncated toward zero, not rounded: scripts see
    // cos(1) = 999 and cos(60000) = 499, and their sums and comparisons
    // are built on exactly these entries.
    for (int i = 0; i < 90000; i++) {
        D x = i / kMilPerRad;
        sin_tab[i] = (I)(std::sin(x) * 1000.0);
        cos_tab[i] = (I)(std::cos(x) * 1000.0);
    }
    sin_tab[90000] = 1000;
    cos_tab[90000] = 0;
    // The arc is rounded to float before it is scaled and truncated
    // (acos of 0.707 gives 45008, the exact value being 45008.7).
    for (int i = 0; i <= 2000; i++) {
        D r = (i - 1000) / 1000.0;
        asin_tab[i] = (I)((D)(F)std::asin(r) * kMilPerRad);
        acos_tab[i] = (I)((D)(F)std::acos(r) * kMilPerRad);
    }
    math_angle_unit = 0;
}

std::string type_declarations() {
    std::string s = "type bbox float l;float b;float r;float t;end "
                    "type ibbox int l;int b;int r;int t;end "
                    "type dbbox double l;double b;double r;double t;end ";
    const char *kinds[3][2] = {{"mat", "float"}, {"imat", "int"}, {"dmat", "double"}};
    const int shapes[9][2] = {{2, 2}, {2, 3}, {2, 4}, {3, 2}, {3, 3}, {3, 4}, {4, 2}, {4, 3}, {4, 4}};
    for (auto &k : kinds)
        for (auto &sh : shapes) {
            std::string name = std::string(k[0]) + std::to_string(sh[0]);
            if (sh[0] != sh[1]) name += "x" + std::to_string(sh[1]);
            s += "type " + name + " " + k[1] + " m[" + std::to_string(sh[0] * sh[1]) + "];end ";
        }
    const char *vkinds[3][2] = {{"vec", "float"}, {"ivec", "int"}, {"dvec", "double"}};
    const char *fields = "xyzw";
    for (auto &k : vkinds)
        for (int n = 2; n <= 4; n++) {
            s += std::string("type ") + k[0] + std::to_string(n) + " ";
            for (int i = 0; i < n; i++) s += std::string(k[1]) + " " + fields[i] + ";";
            s += "end ";
        }
    return s;
}

float float_of_bits(uint32_t b) { float f; std::memcpy(&f, &b, 4); return f; }

// Texts the registration records point at; they live as long as the module.
Table g_table;
std::string g_types;

void build_table() {
    if (!g_table.empty()) return;
    register_common(g_table);
    register_exponential(g_table);
    register_geometric(g_table);
    register_trigonometric(g_table);
    register_bboxes(g_table);
    register_matrices(g_table);
    register_vectors(g_table);
    add<&get_angleunit>(g_table, "mathlib_get_angleunit");
    add<&set_angleunit>(g_table, "mathlib_set_angleunit");
}

}  // namespace
}  // namespace kvzmath

using namespace kvzmath;

extern "C" KVZ_EXPORT int KVZ_mod_math_MainLibraryExports(__KVZRegistrar__ *registrar) {
    const __KVZIntConstant__ ints[] = {
        {"PI", 180000},           {"FIX_8", 8}, {"FIX_16", 16}, {"FIX_24", 24},
        {"math_degree_unit", 0}, {"math_radian_unit", 1}, {nullptr, 0},
    };
    // e and pi as the six-decimal floats 2.718281 and 3.141592, each three
    // units in the last place below the nearest float (0x402DF854 and
    // 0x40490FDB): scripts compare against these exact values. Then
    // positive infinity.
    const __KVZFloatConstant__ floats[] = {
        {"M_E_F", float_of_bits(0x402DF851u)},
        {"M_PI_F", float_of_bits(0x40490FD8u)},
        {"INFINITY", float_of_bits(0x7F800000u)},
        {nullptr, 0.0f},
    };
    const __KVZDoubleConstant__ doubles[] = {
        {"M_E", 2.718281828459045}, {"M_PI", 3.141592653589793}, {nullptr, 0.0},
    };
    if (g_types.empty()) g_types = type_declarations();

    build_table();
    std::vector<__KVZFunction__> fns;
    fns.reserve(g_table.size() + 1);
    for (const Rec &r : g_table) fns.push_back(__KVZFunction__{r.sig.c_str(), r.res.c_str(), 0, r.fn});
    fns.push_back(__KVZFunction__{nullptr, nullptr, 0, nullptr});
    const __KVZHook__ hooks[] = {{KVZ_HOOK_INIT, &init_hook}, {0, nullptr}};
    return kvz::register_module(registrar, ints, floats, doubles, kvz::Types{g_types.c_str()}, fns.data(), hooks);
}
