// The file module's operating-system layer (file_platform.h).
#include "file_platform.h"

#if defined(_WIN32)
#include <windows.h>

#include "file_match.h"
#else
#include <glob.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <stdio.h>
#include <string.h>

namespace kvzfile {

#if defined(_WIN32)

namespace {

// The Windows directory listing for the pattern rules of file_match.h.
class WindowsFileSystem : public FileSystem {
  public:
    List list(const std::string &folder, std::vector<DirEntry> *entries) override
    {
        // "." and ".." belong to every folder's listing, as they do on
        // POSIX systems (FindFirstFile leaves them out in a drive's root).
        entries->push_back({".", true});
        entries->push_back({"..", true});
        const char last = folder.empty() ? 0 : folder.back();
        const std::string spec = folder + (last == '/' || last == ':' ? "*" : "/*");
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA(spec.c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) {
            // A search that cannot start has several causes. An existing path that is no folder
            // gives LIST_NOT_DIR, which the matcher takes as no match, while LIST_FAILED can abort
            // the whole expansion.
            DWORD a = GetFileAttributesA(folder.c_str());
            if (a == INVALID_FILE_ATTRIBUTES) return LIST_FAILED;
            if (!(a & FILE_ATTRIBUTE_DIRECTORY)) return LIST_NOT_DIR;
            return GetLastError() == ERROR_FILE_NOT_FOUND ? LIST_OK : LIST_FAILED;
        }
        do {
            // Both were added up front, so taking them again would make a pattern such as ".*"
            // return each of them twice.
            if (strcmp(fd.cFileName, ".") == 0 || strcmp(fd.cFileName, "..") == 0) continue;
            entries->push_back({fd.cFileName, (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
        } while (FindNextFileA(h, &fd));
        FindClose(h);
        return LIST_OK;
    }
    bool exists(const std::string &path) override { return path_exists(path.c_str()); }
    bool is_dir(const std::string &path) override
    {
        DWORD a = GetFileAttributesA(path.c_str());
        // The failure value has all bits set, the folder bit among them, so it must be ruled out
        // before that bit is tested.
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
    }
};

}  // namespace

bool glob_paths(const char *pattern, bool sorted, bool hidden, std::vector<std::string> *out)
{
    WindowsFileSystem fs;
    int flags = MATCH_DRIVES | (sorted ? MATCH_SORT : 0) | (hidden ? MATCH_PERIOD : 0);
    // No match and an aborted expansion both come back as false; after an abort *out holds what it
    // held before the call.
    return match_paths(pattern, flags, fs, out) == MATCH_FOUND;
}

bool resolve_path(const char *path, std::string *out)
{
    // GetFullPathNameA only works on the text of the path and also succeeds for names that do not
    // exist, so existence is checked first, which realpath does by itself in the POSIX branch.
    if (!path_exists(path)) return false;
    // With no buffer the call returns the length including the terminator, with one that fits the
    // length without it: for "C:\a" first 5, then 4. A second result of 5 or more means the path
    // grew between the calls.
    DWORD n = GetFullPathNameA(path, 0, nullptr, nullptr);
    if (n == 0) return false;
    std::string full(n, 0);
    n = GetFullPathNameA(path, n, &full[0], nullptr);
    if (n == 0 || n >= full.size()) return false;
    full.resize(n);
    // No final separator, except in a drive's root ("C:\").
    while (full.size() > 3 && is_separator(full.back())) full.pop_back();
    *out = full;
    return true;
}

bool path_status(const char *path, PathStatus *st)
{
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &d)) return false;
    st->dir = (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    st->regular = !st->dir && !(d.dwFileAttributes & FILE_ATTRIBUTE_DEVICE);
    st->size = st->dir ? 0 : (int64_t)((uint64_t)d.nFileSizeHigh << 32 | d.nFileSizeLow);
    uint64_t t = (uint64_t)d.ftLastWriteTime.dwHighDateTime << 32 | d.ftLastWriteTime.dwLowDateTime;
    // FILETIME counts steps of 100 nanoseconds, 10000000 to the second. The subtraction is signed
    // so that a time before the epoch turns negative instead of wrapping round.
    st->modified = (time_t)(((int64_t)t - (int64_t)kvzstd::kFileTimeEpoch) / 10000000);
    // The permission bits as the Windows C library reports them: the
    // read-only attribute takes the write bits away.
    st->perm = (d.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    // Folders also get the search bits: 0666 becomes 0777, and a read-only 0444 becomes 0555.
    if (st->dir) st->perm |= 0111;
    return true;
}

bool path_exists(const char *path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool make_dir(const char *path) { return CreateDirectoryA(path, nullptr) != 0; }
bool change_dir(const char *path) { return SetCurrentDirectoryA(path) != 0; }
bool remove_dir(const char *path) { return RemoveDirectoryA(path) != 0; }
bool remove_file(const char *path)
{
    // As unlink does, a read-only file goes too.
    if (DeleteFileA(path)) return true;
    DWORD a = GetFileAttributesA(path);
    // Only a read-only file is worth a second try; for a folder, a missing path or any other cause
    // the first failure stands.
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_READONLY) || (a & FILE_ATTRIBUTE_DIRECTORY)) return false;
    if (!SetFileAttributesA(path, a & ~FILE_ATTRIBUTE_READONLY)) return false;
    if (DeleteFileA(path)) return true;
    // The file is still there, so it gets its read-only attribute back.
    SetFileAttributesA(path, a);
    return false;
}

// As rename does, an existing file of the new name is replaced.
bool rename_path(const char *from, const char *to) { return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0; }

bool work_dir(char *buf, size_t size)
{
    DWORD n = GetCurrentDirectoryA((DWORD)size, buf);
    // A buffer that is too small makes the call return the size it needs, terminator included, so
    // n >= size means that no path was stored.
    if (n == 0 || n >= size) {
        if (size) buf[0] = 0;
        return false;
    }
    return true;
}

#else

bool glob_paths(const char *pattern, bool sorted, bool hidden, std::vector<std::string> *out)
{
    glob_t g;
    memset(&g, 0, sizeof g);
    int flags = GLOB_BRACE | GLOB_ERR;
    if (!sorted) flags |= GLOB_NOSORT;
    if (hidden) flags |= GLOB_PERIOD;
    int rc = glob(pattern, flags, NULL, &g);
    // The paths are copied before globfree releases them; what a failed glob had gathered is
    // dropped.
    if (rc == 0)
        for (size_t i = 0; i < g.gl_pathc; i++) out->push_back(g.gl_pathv[i]);
    globfree(&g);
    return rc == 0 && !out->empty();
}

bool resolve_path(const char *path, std::string *out)
{
    char resolved[PATH_MAX];
    if (!realpath(path, resolved)) return false;
    *out = resolved;
    return true;
}

bool path_status(const char *path, PathStatus *st)
{
    struct stat s;
    // stat follows links where path_exists does not, so a link to a missing target exists but has
    // no status.
    if (stat(path, &s) != 0) return false;
    st->dir = S_ISDIR(s.st_mode);
    st->regular = S_ISREG(s.st_mode);
    st->size = (int64_t)s.st_size;
    st->modified = s.st_mtime;
    // Drops the file type and the set-id and sticky bits: 0100644 becomes 0644.
    st->perm = s.st_mode & 0777;
    return true;
}

bool path_exists(const char *path)
{
    struct stat s;
    return lstat(path, &s) == 0;
}

// The process umask narrows this mode: 022 leaves 0755.
bool make_dir(const char *path) { return mkdir(path, 0777) == 0; }
bool change_dir(const char *path) { return chdir(path) == 0; }
bool remove_dir(const char *path) { return rmdir(path) == 0; }
bool remove_file(const char *path) { return unlink(path) == 0; }
bool rename_path(const char *from, const char *to) { return rename(from, to) == 0; }

bool work_dir(char *buf, size_t size)
{
    if (getcwd(buf, size)) return true;
    // After a failure the buffer's content is undefined, so it is made an empty string, provided
    // there is room for the terminator.
    if (size) buf[0] = 0;
    return false;
}

#endif

}  // namespace kvzfile
