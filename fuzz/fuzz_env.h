// The graphics module started once, in-process, under the stand-in host,
// for the fuzz targets and the seed generator.
#ifndef KVZ_FUZZ_ENV_H
#define KVZ_FUZZ_ENV_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "graphlib.h"
#include "kvz_host.h"

namespace kvzfuzz {

// Registers another module's entry point with the graphics module's, for a
// target that drives it too; call before the first host().
void also_register(void (*reg)(__KVZRegistrar__ *registrar));
// Starts the module on first use, in the depth $KVZ_FUZZ_BPP (8, 16 or
// 32; 8 when unset), with a scratch folder as the host's working path.
kvz::Host &host();
// Sets the video depth (320x200).
void set_depth(int bpp);
// Writes bytes to a file of the scratch folder; returns its name.
std::string put_file(const char *name, const uint8_t *data, size_t size);
// Calls a script function; the result word.
int32_t call(const std::string &sig, const std::vector<kvz::Arg> &args);
// Stops the run (a finding) when the store holds anything once everything
// was unloaded: graphs, libraries, counters, staging buffers.
void expect_clean(const char *where);
// Stops the run with a message.
[[noreturn]] void finding(const char *what);

}  // namespace kvzfuzz

#endif
