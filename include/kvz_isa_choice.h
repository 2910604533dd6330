/*
 * The one choice of a kernel set (include/kvz_isa.h): every caller of a
 * pixel kernel outside the kernel sources reaches the set the processor
 * runs through KVZ_ISA_CHOSEN, so that the processor is asked in one way
 * everywhere.
 *
 *   KVZ_ISA_CHOSEN(ns, what)
 *
 * is ns::avx2::what where the processor probe (include/kvz_cpu.h) answers
 * that the processor has AVX2, else ns::sse2::what.  `what` is a name (a
 * function, a table: the chosen set's lvalue) or a call (the chosen set's
 * call alone is made).  The probe is asked where the expression is
 * evaluated, never as the module loads: a chooser keeps no choice of its
 * own, and an object that chooses runs no static initialiser (the
 * kernel-set checks, cmake/check_isa_sets.cmake, fail on one).
 */
#ifndef KVZ_ISA_CHOICE_H
#define KVZ_ISA_CHOICE_H

#if defined(KVZ_ISA_AVX2)
#error "a kernel source does not choose a set: only the code built once includes this"
#endif

#include "kvz_cpu.h"
#include "kvz_isa.h"

#define KVZ_ISA_CHOSEN(ns, ...) (kvzcpu::avx2() ? ns::avx2::__VA_ARGS__ : ns::sse2::__VA_ARGS__)

#endif /* KVZ_ISA_CHOICE_H */
