// What the file module needs of the operating system, written once for
// POSIX (glob, realpath, stat, mkdir, ...) and once for Windows (the
// directory listing of FindFirstFile and FindNextFile under the same
// pattern rules, GetFullPathName, the file attributes, CreateDirectory,
// ...), so that the module itself is the same in both builds.
#ifndef KVZ_FILE_PLATFORM_H
#define KVZ_FILE_PLATFORM_H

#include <stddef.h>
#include <stdint.h>
#include <time.h>

#include "os_time.h"

#include <string>
#include <vector>

namespace kvzfile {

// The paths a match pattern (slashes between its parts) matches, as the C
// library's glob with brace expansion, stopping on read errors, finds
// them: each brace alternative's matches in collating order when `sorted`;
// wildcards also match names that begin with a period when `hidden`.
// False when nothing matches or a folder on the way cannot be read.
bool glob_paths(const char *pattern, bool sorted, bool hidden, std::vector<std::string> *out);

// The absolute form of the path of an existing file or folder, without
// "." and ".." parts (links resolved where the system has them).
bool resolve_path(const char *path, std::string *out);

struct PathStatus {
    bool dir = false;
    bool regular = false;
    int64_t size = 0;
    time_t modified = 0;
    unsigned perm = 0;   // the permission bits (a Windows file: 0444 read-only, else 0666)
};
// The status of what path names (links followed); false when nothing.
bool path_status(const char *path, PathStatus *st);
// Whether path names anything (a final link not followed).
bool path_exists(const char *path);

using kvzstd::local_time;

// The folder and file calls; true on success.
bool make_dir(const char *path);
bool change_dir(const char *path);
bool remove_dir(const char *path);
bool remove_file(const char *path);
bool rename_path(const char *from, const char *to);

// The working folder into buf; false (buf empty) when it does not fit.
bool work_dir(char *buf, size_t size);

// A separator between path parts: the slash, and in the Windows build the
// backslash too.
inline bool is_separator(char c)
{
#if defined(_WIN32)
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

}  // namespace kvzfile

#endif
