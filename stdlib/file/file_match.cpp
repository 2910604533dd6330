// Pattern expansion over a directory listing (file_match.h).  The rules
// are those of the GNU C library's glob and fnmatch in the C locale:
// - braces are expanded first, each alternative globbed in turn, the
//   matches of each sorted apart; an unbalanced brace is an ordinary
//   character of the whole pattern;
// - the pattern is split at its last slash; a folder part with wildcards
//   is expanded first (folders only, hidden ones never), then the name part
//   is matched in each of its folders; a part without wildcards is only
//   looked up;
// - "x/" (a folder part of two characters or more and nothing after the
//   slash) matches what "x" matches among the folders, marked with a
//   slash;
// - a folder that cannot be read aborts the expansion, except while the
//   name part is matched in the folders a wildcard found.
#include "file_match.h"

#include <ctype.h>
#include <string.h>

#include <algorithm>

namespace kvzfile {

namespace {

enum {
    F_SORT = MATCH_SORT,
    F_PERIOD = MATCH_PERIOD,
    F_DRIVES = MATCH_DRIVES,
    F_ONLYDIR = 8,   // folders only
    F_MARK = 16,     // folders get a final slash
    F_ERR = 32,      // an unreadable folder aborts
    F_BRACE = 64,    // braces are still to be expanded
};

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

enum Bracket { BR_MATCH, BR_NOMATCH, BR_LITERAL };

int (*char_class(const std::string &name))(int)
{
    static const struct { const char *name; int (*test)(int); } classes[] = {
        {"alnum", isalnum}, {"alpha", isalpha}, {"blank", isblank}, {"cntrl", iscntrl},
        {"digit", isdigit}, {"graph", isgraph}, {"lower", islower}, {"print", isprint},
        {"punct", ispunct}, {"space", isspace}, {"upper", isupper}, {"xdigit", isxdigit},
    };
    for (const auto &c : classes)
        if (name == c.name) return c.test;
    return nullptr;
}

// The longest class name that is still looked up.
const size_t kClassMax = 256;

// Skips the rest of a bracket expression whose member matched: BR_MATCH,
// BR_LITERAL when the expression is not terminated (its '[' is then an
// ordinary character), BR_NOMATCH when it is malformed.
Bracket skip_bracket(const unsigned char *&p)
{
    unsigned char c;
    do {
    ignore_next:
        c = *p++;
        if (c == 0) return BR_LITERAL;
        if (c == '\\') {
            if (*p == 0) return BR_NOMATCH;
            ++p;
        } else if (c == '[' && *p == ':') {
            const unsigned char *startp = p;
            size_t c1 = 0;
            for (;;) {
                c = *++p;
                if (++c1 == kClassMax) return BR_NOMATCH;
                if (*p == ':' && p[1] == ']') break;
                if (c < 'a' || c >= 'z') {
                    p = startp;
                    goto ignore_next;
                }
            }
            p += 2;
            c = *p++;
        } else if (c == '[' && *p == '=') {
            c = *++p;
            if (c == 0) return BR_NOMATCH;
            c = *++p;
            if (c != '=' || p[1] != ']') return BR_NOMATCH;
            p += 2;
            c = *p++;
        } else if (c == '[' && *p == '.') {
            for (;;) {
                c = *++p;
                if (c == 0) return BR_NOMATCH;
                if (c == '.' && p[1] == ']') break;
            }
            p += 2;
            c = *p++;
        }
    } while (c != ']');
    return BR_MATCH;
}

// Matches the character fn against the bracket expression whose '[' lies
// just before p; on BR_MATCH and BR_NOMATCH p ends after the expression.
// BR_LITERAL: the expression is not terminated, so its '[' is an ordinary
// character.
Bracket bracket(const unsigned char *&p, unsigned char fn)
{
    const bool negate = *p == '!' || *p == '^';
    if (negate) ++p;
    unsigned char c = *p++;
    unsigned char cold;
    for (;;) {
        if (c == '\\') {
            if (*p == 0) return BR_NOMATCH;
            c = *p++;
            goto normal;
        } else if (c == '[' && *p == ':') {
            const unsigned char *startp = p;
            std::string name;
            for (;;) {
                if (name.size() == kClassMax) return BR_NOMATCH;
                c = *++p;
                if (c == ':' && p[1] == ']') {
                    p += 2;
                    break;
                }
                if (c < 'a' || c >= 'z') {
                    // No class name: the '[' is a member.
                    p = startp;
                    c = '[';
                    goto normal;
                }
                name += (char)c;
            }
            int (*test)(int) = char_class(name);
            if (!test) return BR_NOMATCH;
            if (test(fn)) goto matched;
            c = *p++;
        } else if (c == '[' && *p == '=') {
            const unsigned char *startp = p;
            c = *++p;
            if (c == 0) {
                p = startp;
                c = '[';
                goto normal;
            }
            const unsigned char str = c;
            c = *++p;
            if (c != '=' || p[1] != ']') {
                p = startp;
                c = '[';
                goto normal;
            }
            p += 2;
            if (fn == str) goto matched;
            c = *p++;
        } else if (c == 0) {
            return BR_LITERAL;
        } else {
            bool is_range;
            if (c == '[' && *p == '.') {
                // A collating symbol: only one character names one here.
                const unsigned char *startp = p;
                size_t c1 = 0;
                for (;;) {
                    c = *++p;
                    if (c == '.' && p[1] == ']') {
                        p += 2;
                        break;
                    }
                    if (c == 0) return BR_NOMATCH;
                    ++c1;
                }
                is_range = *p == '-' && p[1] != 0;
                if (c1 != 1) return BR_NOMATCH;
                if (!is_range && fn == startp[1]) goto matched;
                cold = startp[1];
                c = *p++;
            } else {
            normal:
                is_range = *p == '-' && p[1] != 0 && p[1] != ']';
                if (!is_range && c == fn) goto matched;
                cold = c;
                c = *p++;
            }
            if (c == '-' && *p != ']') {
                unsigned char cend = *p++;
                if (cend == '\\') cend = *p++;
                if (cend == 0) return BR_NOMATCH;
                if (cold <= fn && fn <= cend) goto matched;
                c = *p++;
            }
        }
        if (c == ']') break;
    }
    return negate ? BR_MATCH : BR_NOMATCH;
matched:
    Bracket b = skip_bracket(p);
    if (b != BR_MATCH) return b;
    return negate ? BR_NOMATCH : BR_MATCH;
}

}  // namespace

bool match_name(const char *pattern, const char *name, bool period)
{
    const unsigned char *p = (const unsigned char *)pattern;
    const unsigned char *n = (const unsigned char *)name;
    const unsigned char *const start = n;
    // The last star: where its pattern goes on, and the next name position
    // it would swallow on a retry.
    const unsigned char *star_p = nullptr, *star_n = nullptr;
    for (;;) {
        // A leading period of the name matches only a period written out.
        const bool guarded = period && n == start && *n == '.';
        if (*p == '*') {
            if (guarded) return false;
            while (*p == '*') ++p;
            if (*p == 0) return true;
            star_p = p;
            star_n = n;
            continue;
        }
        if (*p == 0 && *n == 0) return true;
        if (*p != 0 && *n != 0) {
            const unsigned char *q = p + 1;
            bool ok;
            if (*p == '?') {
                ok = !guarded;
            } else if (*p == '[') {
                if (guarded) {
                    ok = false;
                } else {
                    Bracket b = bracket(q, *n);
                    if (b == BR_LITERAL) {
                        q = p + 1;
                        ok = *n == '[';
                    } else {
                        ok = b == BR_MATCH;
                    }
                }
            } else if (*p == '\\') {
                if (p[1] == 0) return false;   // a trailing backslash matches nothing
                ok = p[1] == *n;
                q = p + 2;
            } else {
                ok = *p == *n;
            }
            if (ok) {
                p = q;
                ++n;
                continue;
            }
        }
        // No match here: let the last star swallow one more character.
        if (!star_p || *star_n == 0) return false;
        p = star_p;
        n = ++star_n;
    }
}

namespace {

// ---------------------------------------------------------------------------
// Paths
// ---------------------------------------------------------------------------

enum PatternType { PAT_NONE = 0, PAT_SPECIAL = 1, PAT_BACKSLASH = 2, PAT_BRACKET = 4 };

int pattern_type(const std::string &s)
{
    int ret = PAT_NONE;
    for (size_t k = 0; k < s.size(); k++) {
        switch (s[k]) {
            case '?':
            case '*':
                return PAT_SPECIAL;
            case '\\':
                if (k + 1 < s.size()) ++k;
                ret |= PAT_BACKSLASH;
                break;
            case '[':
                ret |= PAT_BRACKET;
                break;
            case ']':
                if (ret & PAT_BRACKET) return PAT_SPECIAL;
                break;
        }
    }
    return ret;
}

bool is_drive(const std::string &s) { return s.size() == 2 && s[1] == ':' && isalpha((unsigned char)s[0]); }

// A name in a folder: "/" and drives ("x:", "x:/") take the name directly.
std::string join(const std::string &folder, const std::string &name)
{
    if (folder == "/" || (!folder.empty() && folder.back() == ':') ||
        (folder.size() == 3 && is_drive(folder.substr(0, 2)) && folder[2] == '/'))
        return folder + name;
    return folder + "/" + name;
}

// The position after the next alternative of a brace expression (at its
// ',' or closing '}'), or NULL when the braces are unbalanced.
const char *next_brace_sub(const char *cp)
{
    size_t depth = 0;
    while (*cp != 0) {
        if (*cp == '\\') {
            if (*++cp == 0) break;
            ++cp;
        } else {
            if ((*cp == '}' && depth-- == 0) || (*cp == ',' && depth == 0)) break;
            if (*cp++ == '{') depth++;
        }
    }
    return *cp != 0 ? cp : nullptr;
}

class Glob {
  public:
    explicit Glob(FileSystem &fs) : fs_(fs) {}

    MatchResult glob(const std::string &pattern, int flags, std::vector<std::string> &out)
    {
        if (flags & F_BRACE) {
            const char *pat = pattern.c_str();
            const char *begin = pat;
            while (*begin && *begin != '{') {
                if (*begin == '\\' && begin[1]) ++begin;
                ++begin;
            }
            if (*begin == '{') {
                const char *next = next_brace_sub(begin + 1);
                const char *rest = next;
                while (rest && *rest != '}') rest = next_brace_sub(rest + 1);
                if (!rest) {
                    // Unbalanced: every brace of the pattern is an ordinary
                    // character.
                    return glob(pattern, flags & ~F_BRACE, out);
                }
                ++rest;
                const std::string prefix(pat, begin);
                const size_t first = out.size();
                const char *p = begin + 1;
                for (;;) {
                    MatchResult r = glob(prefix + std::string(p, next) + rest, flags, out);
                    if (r == MATCH_ABORTED) return r;
                    if (*next == '}') break;
                    p = next + 1;
                    next = next_brace_sub(p);
                }
                return out.size() != first ? MATCH_FOUND : MATCH_NONE;
            }
        }

        const size_t old = out.size();
        std::string dirname, filename;
        size_t slash = pattern.rfind('/');
        bool root = false;   // dirname is "/" or a drive: looked up, never matched
        if ((flags & F_DRIVES) && pattern.size() >= 2 && is_drive(pattern.substr(0, 2)) &&
            (slash == std::string::npos || slash == 2)) {
            dirname = pattern.substr(0, slash == 2 ? 3 : 2);
            filename = pattern.substr(dirname.size());
            root = true;
        } else if (slash == std::string::npos) {
            if (pattern.empty()) return MATCH_NONE;
            dirname = ".";
            filename = pattern;
        } else if (slash == 0) {
            dirname = "/";
            filename = pattern.substr(1);
            root = true;
        } else {
            dirname = pattern.substr(0, slash);
            filename = pattern.substr(slash + 1);
            if (filename.empty() && dirname.size() > 1) return glob(dirname, flags | F_MARK | F_ONLYDIR, out);
        }

        std::vector<std::string> names;
        if (!root && pattern_type(dirname) == PAT_SPECIAL) {
            std::vector<std::string> dirs;
            MatchResult r = glob(dirname, (flags & (F_ERR | F_DRIVES)) | F_ONLYDIR, dirs);
            if (r != MATCH_FOUND) return r;
            for (const std::string &d : dirs) {
                names.clear();
                in_dir(filename, d, flags & ~F_ERR, names);
                for (const std::string &n : names) out.push_back(join(d, n));
            }
        } else {
            if (in_dir(filename, dirname, flags, names) == MATCH_ABORTED) return MATCH_ABORTED;
            for (const std::string &n : names) out.push_back(slash == std::string::npos && !root ? n : join(dirname, n));
        }
        if (out.size() == old) return MATCH_NONE;
        if (flags & F_MARK)
            for (size_t k = old; k < out.size(); k++)
                if (fs_.is_dir(out[k])) out[k] += '/';
        if (flags & F_SORT)
            std::sort(out.begin() + old, out.end(),
                      [](const std::string &a, const std::string &b) { return strcoll(a.c_str(), b.c_str()) < 0; });
        return MATCH_FOUND;
    }

  private:
    // The names in `folder` that `pattern` (no slash) matches.
    MatchResult in_dir(const std::string &pattern, const std::string &folder, int flags,
                       std::vector<std::string> &names)
    {
        if (pattern_type(pattern) == PAT_NONE) {
            // Looked up, not listed; "" after a slash names the folder
            // itself, which must be one.
            if (pattern.empty() ? fs_.is_dir(folder) : fs_.exists(join(folder, pattern))) names.push_back(pattern);
            return MATCH_FOUND;
        }
        std::vector<DirEntry> entries;
        switch (fs_.list(folder, &entries)) {
            case FileSystem::LIST_OK:
                break;
            case FileSystem::LIST_NOT_DIR:
                return MATCH_NONE;
            case FileSystem::LIST_FAILED:
                return (flags & F_ERR) ? MATCH_ABORTED : MATCH_NONE;
        }
        for (const DirEntry &e : entries) {
            if ((flags & F_ONLYDIR) && !e.dir) continue;
            if (match_name(pattern.c_str(), e.name.c_str(), !(flags & F_PERIOD))) names.push_back(e.name);
        }
        return MATCH_FOUND;
    }

    FileSystem &fs_;
};

// A drive written as the class of its two cases ("[cC]:", as the file
// module writes every letter of a pattern) is the drive itself.
std::string plain_drive(const std::string &pattern)
{
    if (pattern.size() >= 5 && pattern[0] == '[' && pattern[3] == ']' && pattern[4] == ':' &&
        isalpha((unsigned char)pattern[1]) && tolower((unsigned char)pattern[1]) == tolower((unsigned char)pattern[2]))
        return std::string(1, (char)toupper((unsigned char)pattern[1])) + pattern.substr(4);
    return pattern;
}

}  // namespace

MatchResult match_paths(const std::string &pattern, int flags, FileSystem &fs, std::vector<std::string> *out)
{
    const size_t old = out->size();
    Glob g(fs);
    MatchResult r = g.glob((flags & MATCH_DRIVES) ? plain_drive(pattern) : pattern, flags | F_ERR | F_BRACE, *out);
    if (r == MATCH_ABORTED) out->resize(old);
    return r;
}

}  // namespace kvzfile
