// A module's registration tables as its tests expect them, and the one
// check of a loaded module against them.
//
// Each module keeps its tables in tests/registration.inc: one row per
// constant, declaration text and script-function record, in registration
// order, written with the KVZ_REG_* macros below, included into an array:
//
//     const kvz::RegistrationRow kRegistration[] = {
//     #include "registration.inc"
//     };
//     kvz::expect_registration(*host.module("tween"), kRegistration);
//
// Records that name the same implementation must share one function, and
// records of different implementations must not.  Declaration texts a
// module does not give are expected empty; rows of one kind of text are
// joined.
#ifndef KVZ_HOST_TESTS_REGISTRATION_TABLE_H
#define KVZ_HOST_TESTS_REGISTRATION_TABLE_H

#include <math.h>
#include <stddef.h>

#include "kvz_host.h"

namespace kvz {

struct RegistrationRow {
    enum Kind { Int, Float, Double, Types, Globals, Locals, Function } kind;
    const char *text;            // constant name, declaration text or signature
    double value;                // constant value
    const char *result;          // record result letters
    int flags;                   // record flags
    const char *implementation;  // the function a record runs
};

#define KVZ_REG_INT(name, value) {kvz::RegistrationRow::Int, name, (double)(value), nullptr, 0, nullptr},
#define KVZ_REG_FLOAT(name, value) {kvz::RegistrationRow::Float, name, (double)(value), nullptr, 0, nullptr},
#define KVZ_REG_DOUBLE(name, value) {kvz::RegistrationRow::Double, name, (double)(value), nullptr, 0, nullptr},
#define KVZ_REG_TYPES(text) {kvz::RegistrationRow::Types, text, 0, nullptr, 0, nullptr},
#define KVZ_REG_GLOBALS(text) {kvz::RegistrationRow::Globals, text, 0, nullptr, 0, nullptr},
#define KVZ_REG_LOCALS(text) {kvz::RegistrationRow::Locals, text, 0, nullptr, 0, nullptr},
#define KVZ_REG_FUNCTION(signature, result, flags, implementation) \
    {kvz::RegistrationRow::Function, signature, 0, result, flags, implementation},

// Checks, with GoogleTest assertions, that `m` registered exactly `rows`.
void expect_registration(const ModuleInfo &m, const RegistrationRow *rows, size_t n);

template <size_t N>
void expect_registration(const ModuleInfo &m, const RegistrationRow (&rows)[N]) {
    expect_registration(m, rows, N);
}

}  // namespace kvz

#endif
