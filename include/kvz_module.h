/* What every module needs to plug into the host: its registration, the
 * reading of what a script hands to its functions, and its results.
 *
 * A script can hand any word to any argument.  The argument helpers turn
 * the words into what they stand for, the same way in every module, so
 * that no module reads a character code as an address or a misaligned
 * variable through a typed pointer.
 *
 * Each module keeps the runtime record the host gave it in its own global
 * `kvzre` (defined once in the module, set by register_module); the result
 * helpers push through it. */
#ifndef KVZ_MODULE_H
#define KVZ_MODULE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "kvz_api.h"

/* The runtime record of this module (one per module library). */
extern __KVZRuntime__ *kvzre;

namespace kvz {

/* ---- Registration ---------------------------------------------------- */

/* The declaration texts and the priority, each for its registrar slot. */
struct Types {
    const char *text;
};
struct Globals {
    const char *text;
};
struct Locals {
    const char *text;
};
struct Priority {
    int value;
};

namespace registration {

/* The registrar slot (its byte offset) of each kind of table. */
constexpr int slot(const __KVZIntConstant__ *) { return 0; }
constexpr int slot(const __KVZFloatConstant__ *) { return 4; }
constexpr int slot(const __KVZDoubleConstant__ *) { return 8; }
constexpr int slot(Types) { return 12; }
constexpr int slot(Globals) { return 16; }
constexpr int slot(Locals) { return 20; }
constexpr int slot(const __KVZFunction__ *) { return 24; }
constexpr int slot(const __KVZHook__ *) { return 28; }
constexpr int slot(Priority) { return 32; }

constexpr bool ascending(std::initializer_list<int> slots) {
    int last = -1;
    for (int s : slots) {
        if (s <= last) return false;
        last = s;
    }
    return true;
}

inline void give(__KVZRegistrar__ *r, const __KVZIntConstant__ *t) { r->RegisterIntConstants(t); }
inline void give(__KVZRegistrar__ *r, const __KVZFloatConstant__ *t) { r->RegisterFloatConstants(t); }
inline void give(__KVZRegistrar__ *r, const __KVZDoubleConstant__ *t) { r->RegisterDoubleConstants(t); }
inline void give(__KVZRegistrar__ *r, Types d) { r->DeclareTypes(d.text); }
inline void give(__KVZRegistrar__ *r, Globals d) { r->DeclareGlobals(d.text); }
inline void give(__KVZRegistrar__ *r, Locals d) { r->DeclareLocals(d.text); }
inline void give(__KVZRegistrar__ *r, const __KVZFunction__ *t) { r->RegisterFunctions(t); }
inline void give(__KVZRegistrar__ *r, const __KVZHook__ *t) { r->RegisterHooks(t); }
inline void give(__KVZRegistrar__ *r, Priority p) { r->SetModulePriority(p.value); }

/* A constant table is copied into automatic storage for its registrar
 * call, so that the host has to copy what it keeps. */
template <class T, size_t N>
void one(__KVZRegistrar__ *r, const T (&table)[N]) {
    T copy[N];
    for (size_t k = 0; k < N; k++) copy[k] = table[k];
    give(r, copy);
}
/* A declaration text, the priority, or a table built at run time. */
template <class T>
void one(__KVZRegistrar__ *r, const T &item) {
    give(r, item);
}

}  // namespace registration

/* The whole of a module's KVZ_mod_<module>_MainLibraryExports:
 *
 *     return kvz::register_module(registrar, kConstants, kvz::Globals{kGlobals}, kFunctions, kHooks,
 *                                 kvz::Priority{256});
 *
 * Hands each table (ended by its end record) to its registrar slot, in
 * ascending slot order as the host expects (the order of the arguments,
 * checked when compiling); slots for which the module has nothing are not
 * called.  Then keeps the runtime record in `kvzre` and gives 1. */
template <class... Tables>
int register_module(__KVZRegistrar__ *registrar, const Tables &...tables) {
    static_assert(registration::ascending({registration::slot(std::decay_t<Tables>{})...}),
                  "tables in registrar slot order: constants, types, globals, locals, functions, hooks, priority");
    (registration::one(registrar, tables), ...);
    kvzre = registrar->GetRuntime();
    return 1;
}

/* ---- Results --------------------------------------------------------- */

/* Sets an integer result (letters I, DW and VP, and an S result built in a
 * host buffer) and gives it back, so that a script function ends with
 * `return push(v);`: the C return value carries nothing for the host. */
inline int push(int v) {
    kvzre->PushInt(v);
    return v;
}

/* The result of a refused call, 0x80000000. */
inline int fail() { return push(KVZ_FAIL); }

/* Reports a refused integer argument (`position` counts from 1, 0 for none)
 * and gives KVZ_FAIL, pushing nothing. */
inline int report(int code, const char *name, int position, int32_t value) {
    kvzre->RuntimeError(code, name, 0, position, value);
    return KVZ_FAIL;
}

/* Reports a refused text argument (`position` counts from 1, 0 for none)
 * and gives KVZ_FAIL, pushing nothing.  The host shows the text itself, so
 * `text` is the script's text as the function read it: an address, or a
 * word below 256 for a character code. */
inline int report_text(int code, const char *name, int position, const char *text) {
    kvzre->RuntimeError(code, name, 1, position, text);
    return KVZ_FAIL;
}

/* Reports a refused floating-point argument, handed on as a double (the
 * value words the host reads for it), and gives KVZ_FAIL. */
inline int report_double(int code, const char *name, int position, double value) {
    kvzre->RuntimeError(code, name, 0, position, value);
    return KVZ_FAIL;
}

/* Reports a refused integer argument, then sets the result: the failure
 * result unless the function gives another. */
inline int refuse(int code, const char *name, int position, int32_t value, int result = KVZ_FAIL) {
    report(code, name, position, value);
    return push(result);
}

/* ---- Arguments ------------------------------------------------------- */

/* A text argument (letter S).  The popped word is the address of a
 * zero-terminated text, except that a word below 256 stands for the
 * one-character text of that character code, and 0 for the empty text.
 *
 * Each value holds its own two-byte text, so the texts of several
 * arguments of one call stay apart, and a copy of a value still gives its
 * text.  The text lives as long as the value. */
class TextArg {
  public:
    explicit TextArg(int32_t word) : word_((uint32_t)word), one_{(char)word, 0} {}
    /* The empty text, until a pop fills it in (a variable for pop_args). */
    TextArg() : TextArg(0) {}
    /* What PopString answered. */
    explicit TextArg(const char *popped) : TextArg((int32_t)(uintptr_t)popped) {}
    /* The text of a form of the function that does not have this argument
     * (an optional key): c_str() is NULL. */
    static TextArg absent() {
        TextArg t(0);
        t.given_ = false;
        return t;
    }

    /* The text: never an address below 256; NULL only when absent. */
    const char *c_str() const {
        if (!given_) return nullptr;
        return is_char() ? one_ : (const char *)(uintptr_t)word_;
    }
    /* True for a word below 256 (a character code or the empty text). */
    bool is_char() const { return word_ < 256; }
    /* The word as popped. */
    int32_t word() const { return (int32_t)word_; }

  private:
    uint32_t word_;
    char one_[2];
    bool given_ = true;
};

/* The reading of one argument of kind T: ArgPop<T>::pop(rt) pops the next
 * argument (the last one not yet popped) with the runtime's pop of that
 * kind.  These are the kinds the letters of the signatures name; a module
 * with kinds of its own (a structure by value) adds a specialisation. */
template <class T>
struct ArgPop;

#define KVZ_ARG_POP(T, how)                                      \
    template <>                                                  \
    struct ArgPop<T> {                                           \
        static T pop(__KVZRuntime__ *rt) { return rt->how(); }   \
    }
KVZ_ARG_POP(int32_t, PopInt);          /* I  */
KVZ_ARG_POP(uint32_t, PopDword);       /* DW */
KVZ_ARG_POP(float, PopFloat);          /* F  */
KVZ_ARG_POP(double, PopDouble);        /* D  */
KVZ_ARG_POP(int8_t *, PopSBytePtr);    /* SBP */
KVZ_ARG_POP(uint8_t *, PopBytePtr);    /* BP */
KVZ_ARG_POP(int16_t *, PopShortPtr);   /* SWP */
KVZ_ARG_POP(uint16_t *, PopWordPtr);   /* WP */
KVZ_ARG_POP(int32_t *, PopIntPtr);     /* IP */
KVZ_ARG_POP(uint32_t *, PopDwordPtr);  /* DWP */
KVZ_ARG_POP(float *, PopFloatPtr);     /* FP */
KVZ_ARG_POP(double *, PopDoublePtr);   /* DP */
KVZ_ARG_POP(void *, PopStructPtr);     /* TP(type): the function casts it to its record */
#undef KVZ_ARG_POP

/* A text (S), by the rule of TextArg. */
template <>
struct ArgPop<TextArg> {
    static TextArg pop(__KVZRuntime__ *rt) { return TextArg(rt->PopString()); }
};

/* A text argument that the function reads as the raw word PopInt gives
 * (as the strings and file functions, write and exit do): the same word as
 * PopString's, the same rule for words below 256.  A kind of its own, so
 * that pop_args pops it with PopInt. */
struct TextWord : TextArg {
    TextWord() = default;
    explicit TextWord(int32_t word) : TextArg(word) {}
};
template <>
struct ArgPop<TextWord> {
    static TextWord pop(__KVZRuntime__ *rt) { return TextWord(rt->PopInt()); }
};

/* Pops one argument of kind T. */
template <class T>
inline T pop(__KVZRuntime__ *rt) {
    return ArgPop<T>::pop(rt);
}

/* Pops a text argument. */
inline TextArg pop_text(__KVZRuntime__ *rt) { return pop<TextArg>(rt); }

/* Pops a text argument that only some forms of a function have: absent
 * unless `given`, and then nothing is popped. */
inline TextArg pop_text_if(__KVZRuntime__ *rt, bool given) { return given ? pop_text(rt) : TextArg::absent(); }

/* Pops a text argument read as a raw word (TextWord). */
inline TextArg pop_text_word(__KVZRuntime__ *rt) { return pop<TextWord>(rt); }

/* Pops the last n arguments, all of kind T, into a[0 .. n-1] in script
 * order. */
template <class T>
inline void pop_array(__KVZRuntime__ *rt, T *a, int n) {
    for (int k = n - 1; k >= 0; k--) a[k] = pop<T>(rt);
}

/* Pops the last arguments of a call into `out...`, named in script order,
 * each with the pop of its own kind (the host hands the last argument
 * first, so the last one named is popped first); an array among them takes
 * as many arguments as it has elements, in script order:
 *
 *     float start, end;
 *     int32_t type;
 *     kvz::pop_args(kvzre, start, end, type);   // pops type, end, start
 *
 *     int32_t id;
 *     int32_t *box[4];
 *     kvz::pop_args(kvzre, id, box);            // pops box[3] .. box[0], id
 *
 * A function whose forms differ in their argument count pops the arguments
 * only some forms have one at a time (pop<T>, pop_text_if), as the count
 * decides, and the others with pop_args.  Outside the ArgPop kinds no
 * module calls the runtime's pops itself. */
inline void pop_args(__KVZRuntime__ *) {}
template <class T, class... Rest>
inline void pop_args(__KVZRuntime__ *rt, T &first, Rest &...rest);
template <class T, size_t N, class... Rest>
inline void pop_args(__KVZRuntime__ *rt, T (&first)[N], Rest &...rest);

template <class T, class... Rest>
inline void pop_args(__KVZRuntime__ *rt, T &first, Rest &...rest) {
    pop_args(rt, rest...);
    first = pop<T>(rt);
}
template <class T, size_t N, class... Rest>
inline void pop_args(__KVZRuntime__ *rt, T (&first)[N], Rest &...rest) {
    pop_args(rt, rest...);
    pop_array(rt, first, (int)N);
}

/* Pops the last n integer arguments into a[0 .. n-1] in script order. */
inline void pop_ints(__KVZRuntime__ *rt, int32_t *a, int n) { pop_array(rt, a, n); }

/* Pops the last n arguments of a call whose arguments are words into
 * a[0 .. n-1] in script order: bit k of `texts` marks a[k] a text (popped
 * as one; its word is kept, and TextArg(a[k]) gives the text), bit k of
 * `dwords` a dword; the others are ints.  Positions from 32 on are ints. */
inline void pop_words(__KVZRuntime__ *rt, int32_t *a, int n, uint32_t texts, uint32_t dwords = 0) {
    for (int k = n - 1; k >= 0; k--) {
        const uint32_t bit = k < 32 ? 1u << k : 0;
        if (texts & bit) a[k] = pop_text(rt).word();
        else if (dwords & bit) a[k] = (int32_t)pop<uint32_t>(rt);
        else a[k] = pop<int32_t>(rt);
    }
}

/* Reads a script variable of type T at p, whatever p's alignment (a
 * pointer argument may point to any byte). */
template <typename T>
inline T read_var(const void *p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace kvz

#endif
