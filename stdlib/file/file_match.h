// The file module's pattern expansion for systems whose C library has no
// glob: the GNU C library's glob with brace expansion, stopping on read
// errors, rebuilt over a directory listing, so that the Windows build
// finds the same names, in the same order, as the Linux build does for the
// same folder.  It has no system calls of its own: the listing comes
// through FileSystem, which the Windows build fills from FindFirstFile and
// the tests from the POSIX calls.
#ifndef KVZ_FILE_MATCH_H
#define KVZ_FILE_MATCH_H

#include <string>
#include <vector>

namespace kvzfile {

struct DirEntry {
    std::string name;
    bool dir;   // a folder (links followed)
};

class FileSystem {
  public:
    enum List { LIST_OK, LIST_NOT_DIR, LIST_FAILED };
    virtual ~FileSystem() = default;
    // The entries of `folder`, "." and ".." among them.
    virtual List list(const std::string &folder, std::vector<DirEntry> *entries) = 0;
    // Whether `path` names anything (a final link is not followed).
    virtual bool exists(const std::string &path) = 0;
    // Whether `path` names a folder (links followed).
    virtual bool is_dir(const std::string &path) = 0;
};

enum {
    MATCH_SORT = 1,     // the matches of each brace alternative in collating order
    MATCH_PERIOD = 2,   // wildcards also match a leading period of a name
    MATCH_DRIVES = 4,   // a leading "x:" (or the class "[xX]:") is a drive, not a name
};

enum MatchResult { MATCH_FOUND, MATCH_NONE, MATCH_ABORTED };

// Appends the paths that `pattern` matches to *out.  A folder that cannot
// be read on the way aborts the whole expansion (*out is then left as it
// was).
MatchResult match_paths(const std::string &pattern, int flags, FileSystem &fs, std::vector<std::string> *out);

// Whether `name` matches the wildcard pattern (the C library's fnmatch
// with FNM_PERIOD when `period` is set).
bool match_name(const char *pattern, const char *name, bool period);

}  // namespace kvzfile

#endif
