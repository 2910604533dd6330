/*
 * The list of steps with a vector form (blit_family.h).
 */
#include <string.h>

#include <set>
#include <string>

#include "blit_family.h"

namespace kvzblit {

// Names are kept in first-noted order in a function-local static, built on first use, so static
// initialisers elsewhere can call in.
static std::vector<const char *> &noted()
{
    static std::vector<const char *> v;
    return v;
}

const char *note_vector_step(const char *name)
{
    // Compares addresses, not text; isa_free_name gives equal names one address.
    for (const char *n : noted())
        if (n == name) return name;
    noted().push_back(name);
    return name;
}

const char *isa_free_name(const char *name)
{
    static std::set<std::string> names;
    std::string s = name;
    for (const char *ns : {"sse2::", "avx2::"})
        for (size_t at; (at = s.find(ns)) != std::string::npos;) s.erase(at, strlen(ns));
    // Set nodes never move, so the pointer outlives later inserts; "sse2::X" and "avx2::X" both
    // yield the same "X".
    return names.insert(s).first->c_str();
}

const std::vector<const char *> &vector_steps() { return noted(); }

} // namespace kvzblit
