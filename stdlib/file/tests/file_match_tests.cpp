// The Windows build's pattern expansion (file_match.cpp) against the C
// library it rebuilds: fnmatch for single names, glob with brace expansion
// for paths in a folder of files, over tables and over many generated
// patterns.  Linux only: the reference is the GNU C library.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fnmatch.h>
#include <glob.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "file_match.h"

using kvzfile::DirEntry;
using kvzfile::FileSystem;

namespace {

// The POSIX listing.
class PosixFileSystem : public FileSystem {
  public:
    List list(const std::string &folder, std::vector<DirEntry> *entries) override
    {
        DIR *d = opendir(folder.c_str());
        if (!d) return errno == ENOTDIR ? LIST_NOT_DIR : LIST_FAILED;
        while (dirent *e = readdir(d)) {
            bool dir = e->d_type == DT_DIR;
            if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) dir = is_dir(folder + "/" + e->d_name);
            entries->push_back({e->d_name, dir});
        }
        closedir(d);
        return LIST_OK;
    }
    bool exists(const std::string &path) override
    {
        struct stat st;
        return lstat(path.c_str(), &st) == 0;
    }
    bool is_dir(const std::string &path) override
    {
        struct stat st;
        return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
};

// What glob answers, "!" for an aborted expansion.
std::vector<std::string> reference(const std::string &pattern, int flags)
{
    glob_t g;
    int gf = GLOB_BRACE | GLOB_ERR;
    if (!(flags & kvzfile::MATCH_SORT)) gf |= GLOB_NOSORT;
    if (flags & kvzfile::MATCH_PERIOD) gf |= GLOB_PERIOD;
    int rc = glob(pattern.c_str(), gf, nullptr, &g);
    std::vector<std::string> out;
    if (rc == GLOB_ABORTED) out.push_back("!");
    if (rc == 0)
        for (size_t k = 0; k < g.gl_pathc; k++) out.push_back(g.gl_pathv[k]);
    globfree(&g);
    return out;
}

std::vector<std::string> ours(const std::string &pattern, int flags)
{
    PosixFileSystem fs;
    std::vector<std::string> out;
    if (kvzfile::match_paths(pattern, flags, fs, &out) == kvzfile::MATCH_ABORTED) out.push_back("!");
    return out;
}

// The two answers agree: in order when sorted; unsorted, the same names
// (each in the order of its folder's listing, which glob hands out in
// blocks of its own).
void expect_same(const std::string &pattern, int flags)
{
    std::vector<std::string> a = ours(pattern, flags), b = reference(pattern, flags);
    if (!(flags & kvzfile::MATCH_SORT)) {
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
    }
    EXPECT_EQ(a, b) << "'" << pattern << "' flags " << flags;
}

class MatchFolder : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Three folders deep, so that patterns climbing with ".." stay
        // among folders nothing else changes while the two expansions run.
        char tmpl[] = "/tmp/kvzmatchXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        base = tmpl;
        dir = base + "/up/up/here";
        std::filesystem::create_directories(dir);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        for (const char *d : {"sub", "sub/deep", ".hd", ".hd/in", "Data", "a,b", "123", "empty"})
            ASSERT_EQ(mkdir(d, 0777), 0) << d;
        for (const char *f : {"f", "x", "xy", ".h", "b.txt", "A.TXT", "c.dat", "data1.txt", "Data2.TXT", "[f",
                              "{a}", "a,b/in.txt", "sub/x", "sub/inner.txt", "sub/deep/z", ".hd/x", "Data/y.dat",
                              "123/456", "-", "!x", "^y", "]z", "a-b", "a]b", "q*", "s?"})
            std::ofstream(f) << "x";
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir("/"), 0);
        std::filesystem::remove_all(base);
    }
    void same(const std::string &pattern)
    {
        for (int flags = 0; flags < 4; flags++) expect_same(pattern, flags);
    }
    std::string base, dir;
};

}  // namespace

// Single names: classes, ranges, negation, escapes, unterminated
// brackets, stars and leading periods.
TEST(MatchName, AsFnmatch)
{
    const char *patterns[] = {
        "*", "?", "a*", "*b", "a?b", "*.*", ".*", "?*", "*?", "**", "a**b", "[ab]", "[!ab]", "[^ab]", "[]]", "[!]]",
        "[]a]", "[a-c]", "[a-]", "[-a]", "[!-]", "[a-c-e]", "[z-a]", "[[]", "[", "[a", "[!a", "a[", "[]", "[!]",
        "\\a", "\\*", "a\\", "[\\]]", "[\\a-c]", "[a-\\c]", "[[:alpha:]]", "[[:digit:]x]", "[![:upper:]]",
        "[[:nope:]]", "[[:alpha]", "[[:]", "[[=a=]]", "[[=a]", "[[.a.]]", "[[.ab.]]", "[[.a]", "[[.-.]-z]",
        "[.]*", "\\.*", "*[.]", ".[!.]*", "[aA][bB]", "[[aA]-[cC]]", "*[xX]*", "?[.]", "[!a-z]*", "*\\", "[*]",
        "[?]", "a*b*c", "*a*a*", "[a-z]*[0-9]",
    };
    const char *names[] = {
        "", "a", "b", "c", "ab", "aab", "abc", "a.b", ".a", ".", "..", "]", "-", "[", "[a", "a[", "\\", "*", "?",
        "A", "B", "x", "X", "9", "ba", "acb", "aXb", ".hidden", "-a", "a-", "aa", "a]", "!", "^", "=", "axbxc",
    };
    for (const char *p : patterns)
        for (const char *n : names)
            for (bool period : {false, true})
                EXPECT_EQ(kvzfile::match_name(p, n, period), fnmatch(p, n, period ? FNM_PERIOD : 0) == 0)
                    << "'" << p << "' '" << n << "' " << period;
}

// Many generated patterns and names over a small alphabet of the
// characters that mean something.
TEST(MatchName, GeneratedAsFnmatch)
{
    std::mt19937 rng(12345);
    const std::string pa = "ab.*?[]!^-\\:=", na = "ab.-]![^\\:";
    auto make = [&](const std::string &alphabet, int most) {
        std::string s(rng() % (most + 1), ' ');
        for (char &c : s) c = alphabet[rng() % alphabet.size()];
        return s;
    };
    for (int k = 0; k < 200000; k++) {
        std::string p = make(pa, 8), n = make(na, 5);
        bool period = rng() & 1;
        ASSERT_EQ(kvzfile::match_name(p.c_str(), n.c_str(), period), fnmatch(p.c_str(), n.c_str(), period ? FNM_PERIOD : 0) == 0)
            << "'" << p << "' '" << n << "' " << period;
    }
}

// Paths: the matches in the same order, sorted or not, with and without
// hidden names, and the same aborted expansions.
TEST_F(MatchFolder, PathsAsGlob)
{
    for (const char *p : {
             "*", ".*", "*.*", "*.txt", "*.TXT", "[dD][aA][tT][aA]*", "?", "??", "???", "s*/*", "*/*", "*/*/*",
             "*/", "**/", "*/*/", "sub/", "sub//x", "xy/", "f/", "?" "?/", ".*/", "sub/*/", "x*/", "s*b/", "*x/",
             "sub/.", "sub/..", "*/.", "*/..", ".", "..", "", "/", "//", "sub/./x", "./*", "../*/sub",
             "{x,f,sub}", "{x*,f*}", "*{y,b}", "{s{u,x}b,f}", "{a,{b,c}", "{f,x", "f}", "{}", "f{}", "{,f}",
             "{a,b}*", "{a\\,b}", "a,b/*", "{a,b}/*", "sub/{deep,x}", "{sub,.hd}/*", "{nope/*,f}", "{f,nope/*}",
             "nope/*", "123/*", "123/4?6", "f/*", "*/x", "{nope/x*,f}", "[f", "\\[f", "[[]f",
             "\\{a}", "{a}", "[]]z", "[!x]*", "-", "[-]", "[!-]", "q\\*", "s\\?", "*\\?", "[*]", "*[?]",
             "[sS][uU][bB]/*", "[sS][uU][bB]\\*", "[eE][mM][pP][tT][yY]/*", "empty/", "empty/.*",
         })
        same(p);
}

TEST_F(MatchFolder, GeneratedPathsAsGlob)
{
    const char *parts[] = {"*", "?", "??", "s*", "[sx]*", "{sub,x}", "{,a}", ".*", "x", "sub", "..", ".",
                           "deep", "[!.]*", "*.t*", "[dD]*", "123", "{a,b}*", "nope", ""};
    std::mt19937 rng(777);
    const size_t count = sizeof parts / sizeof parts[0];
    for (int k = 0; k < 3000; k++) {
        // Relative to the working folder or to its full path (never the
        // system's own folders, which may change meanwhile).
        std::string p = rng() % 8 == 0 ? dir + "/" : "";
        int n = 1 + rng() % 3;
        for (int j = 0; j < n; j++) {
            if (j) p += '/';
            p += parts[rng() % (j ? count : count - 1)];   // no empty first part: that would be the root
        }
        if (rng() % 5 == 0) p += '/';
        expect_same(p, rng() % 4);
        if (HasFailure()) break;
    }
}
