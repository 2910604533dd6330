// What the stand-in host needs of the operating system, written once for
// POSIX (dlopen, mmap) and once for Windows (LoadLibrary, VirtualAlloc),
// so that the rest of the host is the same in both builds.
#ifndef KVZ_HOST_PLATFORM_H
#define KVZ_HOST_PLATFORM_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace kvz {
namespace platform {

// The file name of module `name` ("KVZ_mod_x"): libKVZ_mod_x.so or
// KVZ_mod_x.dll.
std::string module_file(const std::string &name);
// True for a file name that names a module library.
bool is_module_file(const std::string &file);
// The module name in a file name ("KVZ_mod_x"), without folder, prefix or
// suffix.
std::string module_name_of(const std::string &path);
// True when the argument of a load names a path rather than a module.
bool is_path(const std::string &name_or_path);

// A loaded library: NULL and the reason on failure.
void *open_library(const std::string &path, std::string *error);
void *find_symbol(void *library, const std::string &name);
void close_library(void *library);

// The names of the files in a folder (empty when it cannot be read).
std::vector<std::string> list_folder(const std::string &folder);
bool readable(const std::string &path);

// A new empty folder in the system's temporary folder, its name starting
// with `prefix`; "" when none can be made.
std::string make_temp_folder(const std::string &prefix);

// A temporary binary file open for update, gone when closed (tmpfile(),
// whose Windows form names files in the drive's root folder and can
// collide between processes); NULL on failure.
FILE *temp_file();

// `size` bytes of zeroed, readable and writable memory, asked for at
// `hint` (NULL anywhere); NULL when not to be had.
void *map_memory(void *hint, size_t size);
void unmap_memory(void *p, size_t size);

}  // namespace platform
}  // namespace kvz

#endif
