/* Helpers every module needs to read what a script hands to its functions.
 *
 * A script can hand any word to any argument.  These helpers turn the
 * words into what they stand for, the same way in every module, so that
 * no module reads a character code as an address or a misaligned variable
 * through a typed pointer. */
#ifndef KVZ_MODULE_H
#define KVZ_MODULE_H

#include <cstdint>
#include <cstring>

#include "kvz_api.h"

namespace kvz {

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

/* Pops a text argument. */
inline TextArg pop_text(__KVZRuntime__ *rt) { return TextArg(rt->PopString()); }

/* Pops a text argument that only some forms of a function have: absent
 * unless `given`, and then nothing is popped. */
inline TextArg pop_text_if(__KVZRuntime__ *rt, bool given) { return given ? pop_text(rt) : TextArg::absent(); }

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
