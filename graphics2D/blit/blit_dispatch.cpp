/*
 * The dispatch tables.
 *
 * One rule, cell_form(), says which member every cell of the 28 tables
 * holds: its form (plain, ghost, no key, a blend mode with or without key,
 * with global alpha, for alpha-channel sources...).  The same rule gives the
 * member names (<op>_<depth>_<form>) and, through loop_for(), the loops:
 * one walk instantiated over one pixel step.  Each blend family builds its
 * members in a source file of its own (blit_family.h); a member that no
 * family gives resolves to NULL and the entry points refuse its blits.
 * The tables are filled at the first blit, from the kernel set the
 * processor probe chooses then (nothing asks the probe as the module
 * loads: include/kvz_cpu.h).
 */
#include <stdio.h>
#include <string.h>

#include "blit.h"
#include "blit_cell_forms.h"
#include "blit_family.h"
#include "blit_loops.h"
#include "kvz_isa_choice.h"

namespace kvzblit {
KVZ_ISA_BOTH(KVZLoopFn loop_for(Op op, int depth, Form f);)
}

namespace kvzblit {

/* The loop of a member in the set the processor runs (kvz_isa.h). */
static KVZLoopFn plain_loop(Op op, int depth, Form f)
{
    return KVZ_ISA_CHOSEN(kvzblit, loop_for(op, depth, f));
}

template <Op O, int D, Cls C, int Rows, int Cols>
static void fill_table(std::array<KVZLoopFn, Rows * Cols> &t)
{
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c)
            t[r * Cols + c] = plain_loop(O, D, cell_form(O, C, Cols, r, c));
}

} // namespace kvzblit

using namespace kvzblit;

/* Empty (constant-initialised) until the first blit fills them. */
#define KVZ_TABLE(name, O, D, C, R, N) std::array<KVZLoopFn, R * N> name;
KVZ_BLIT_TABLES(KVZ_TABLE)
#undef KVZ_TABLE

namespace kvzblit {
bool loops_chosen = false;
}

void kvz_blit_fill_tables(void)
{
    /* once, also where two threads come at once */
    static const bool filled = [] {
#define KVZ_FILL(name, O, D, C, R, N) fill_table<Op::O, D, Cls::C, R, N>(name);
        KVZ_BLIT_TABLES(KVZ_FILL)
#undef KVZ_FILL
        __atomic_store_n(&loops_chosen, true, __ATOMIC_RELEASE);
        return true;
    }();
    (void)filled;
}

#define KVZ_INFO(name, O, D, C, R, N) {#name, (int)Op::O, D, (int)Cls::C, R, N, name.data()},

const KVZBlitTableInfo kvz_blit_tables[28] = {KVZ_BLIT_TABLES(KVZ_INFO)};
#undef KVZ_INFO

namespace kvzblit {

/* Distinct (operation, depth, form) triples over every cell. */
constexpr int count_members()
{
    constexpr int depths[7] = {8, 16, 32, 16, 32, 32, 32};
    constexpr Cls classes[7] = {Cls::Plain, Cls::Plain, Cls::Plain, Cls::Alpha,
                                Cls::Alpha, Cls::Alphachn, Cls::AlphaAlphachn};
    bool seen[4][3][K_COUNT][kBlendRows] = {};
    int n = 0;
    for (int o = 0; o < 4; ++o) {
        const Op op = (Op)o;
        for (int t = 0; t < 7; ++t) {
            const int rows = depths[t] == 8 ? kBlendRows8 : kBlendRows;
            int cols = op == Op::Tile ? 2 : 3;
            if (op == Op::Tile && (classes[t] == Cls::Alphachn || classes[t] == Cls::AlphaAlphachn))
                cols = 1;
            const int di = depths[t] == 8 ? 0 : depths[t] == 16 ? 1 : 2;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    const Form f = cell_form(op, classes[t], cols, r, c);
                    if (f.kind == K_NONE) continue;
                    bool &b = seen[o][di][f.kind][f.row];
                    if (!b) {
                        b = true;
                        ++n;
                    }
                }
        }
    }
    return n;
}

static_assert(count_members() == 1452, "the tables name 1,452 members");

} // namespace kvzblit

int kvz_blit_member_count(void) { return kvzblit::count_members(); }


const char *kvz_blit_cell_member(int table, int index, char *buf, int len)
{
    static const char *const ops[4] = {"draw", "scale", "rotscale", "tile"};
    const KVZBlitTableInfo &ti = kvz_blit_tables[table];
    const Op op = (Op)ti.op;
    const Form f = cell_form(op, (Cls)ti.cls, ti.cols, index / ti.cols, index % ti.cols);
    if (f.kind == K_NONE) {
        buf[0] = 0;
        return buf;
    }
    const char *m = kBlendModes[f.row].name;
    char form[48];
    switch (f.kind) {
    case K_NORMAL: snprintf(form, sizeof form, "normal"); break;
    case K_GHOST: snprintf(form, sizeof form, "ghost"); break;
    case K_NOKEY: snprintf(form, sizeof form, "nokey"); break;
    case K_NORMAL_M: snprintf(form, sizeof form, "normal_%s", m); break;
    case K_NOKEY_M: snprintf(form, sizeof form, "nokey_%s", m); break;
    case K_NORMALNOKEY_M: snprintf(form, sizeof form, "normalnokey_%s", m); break;
    case K_NORMAL_ALPHABLEND: snprintf(form, sizeof form, "normal_alphablend"); break;
    case K_NOKEY_ALPHABLEND: snprintf(form, sizeof form, "nokey_alphablend"); break;
    case K_NORMAL_ALPHA_M: snprintf(form, sizeof form, "normal_alpha%s", m); break;
    case K_NOKEY_ALPHA_M: snprintf(form, sizeof form, "nokey_alpha%s", m); break;
    case K_NORMALNOKEY_ALPHA_M: snprintf(form, sizeof form, "normalnokey_alpha%s", m); break;
    case K_ALPHACHN: snprintf(form, sizeof form, "alphachn"); break;
    case K_GHOST_ALPHACHN: snprintf(form, sizeof form, "ghost_alphachn"); break;
    case K_M_ALPHACHN: snprintf(form, sizeof form, "%s_alphachn", m); break;
    case K_ALPHABLEND_ALPHACHN:
        snprintf(form, sizeof form, op == Op::Draw ? "alphaalphachn" : "alphablend_alphachn");
        break;
    case K_ALPHA_M_ALPHACHN: snprintf(form, sizeof form, "alpha%s_alphachn", m); break;
    default: form[0] = 0; break;
    }
    snprintf(buf, len, "%s_%dto%d_%s", ops[ti.op], ti.depth, ti.depth, form);
    return buf;
}
