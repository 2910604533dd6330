/*
 * The list of steps with a vector form (blit_family.h).
 */
#include "blit_family.h"

namespace kvzblit {

static std::vector<const char *> &noted()
{
    static std::vector<const char *> v;
    return v;
}

const char *note_vector_step(const char *name)
{
    noted().push_back(name);
    return name;
}

const std::vector<const char *> &vector_steps() { return noted(); }

} // namespace kvzblit
