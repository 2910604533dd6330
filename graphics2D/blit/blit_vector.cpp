/*
 * The list of steps with a vector form (blit_family.h), and the choice of
 * the vector unit their wide forms run on (blit_loops.h).
 */
#include "blit_family.h"
#include "../cpu_features.h"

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

#if defined(__OPTIMIZE__)
const bool unit_avx2 = kvzcpu::features().avx2;
#endif

} // namespace kvzblit
