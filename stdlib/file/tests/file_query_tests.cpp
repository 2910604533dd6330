// File and directory queries of the file module.
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#if defined(_WIN32)
#include <io.h>
#include <sys/utime.h>
#else
#include <utime.h>
#endif

#include <algorithm>

#include "file_fixture.h"

using kvz::Arg;

namespace {

class FileQueryTest : public FileTest {
  protected:
    std::vector<std::string> listing()
    {
        std::vector<std::string> out;
        int n = h.global_int("dirinfo.files");
        char **names = (char **)(intptr_t)h.global_int("dirinfo.name");
        for (int k = 0; k < n; k++) out.push_back(names[k]);
        return out;
    }
    int dirinfo(const char *pattern, int attrib)
    {
        return h.call("get_dirinfo(S,I)", {pattern, attrib}).i;
    }
};

using Names = std::vector<std::string>;

void set_mtime(const char *path, time_t when)
{
    struct utimbuf t = {when, when};
    ASSERT_EQ(utime(path, &t), 0) << path;
}

}  // namespace

TEST_F(FileQueryTest, DirectoryListingsBySortedPatternAndAttributes)
{
    for (const char *f : {"b.txt", "A.txt", "c.dat", "data1.txt", ".hidden"}) write_file(f, "x");
    make_dir("sub");
    make_dir(".hdir");
    write_file("sub/inner.txt", "y");
    write_file(".hdir/in.txt", "z");

    struct { const char *pattern; int attrib; Names names; } cases[] = {
        {"*.*", 0, {"A.txt", "b.txt", "c.dat", "data1.txt"}},
        {"*.*", 16, {"A.txt", "b.txt", "c.dat", "data1.txt", "sub"}},
        {"*.*", 2, {".hidden", "A.txt", "b.txt", "c.dat", "data1.txt"}},
        {"*.*", 18, {".hdir", ".hidden", "A.txt", "b.txt", "c.dat", "data1.txt", "sub"}},
        {"DATA?.TXT", 0, {"data1.txt"}},
        {"*.TXT", 0, {"A.txt", "b.txt", "data1.txt"}},
        {"{a,c}.*", 0, {"A.txt", "c.dat"}},
        {"*.{txt,dat}", 0, {"A.txt", "b.txt", "data1.txt", "c.dat"}},
        {"{c,a,b}.*", 0, {"c.dat", "A.txt", "b.txt"}},
        {"?.txt", 0, {"A.txt", "b.txt"}},
        {"[!_]*.dat", 0, {"c.dat"}},
        {"*[0-9]*", 0, {"data1.txt"}},
        {"[ab]*", 0, {}},   // letters become classes: "[[aA][bB]]*" wants a "[", a or A first
        {"SUB\\*", 0, {"inner.txt"}},
        {"*/*.txt", 0, {"inner.txt"}},   // hidden folders are never searched by a wildcard
        {"*/*.txt", 2, {"inner.txt"}},
        {".h*/*", 2, {"in.txt"}},
        {"sub/", 16, {""}},
        // "." and ".." where the pattern writes the period out, never
        // through a wildcard (the "*.*" rows above)
        {".*", 18, {".", "..", ".hdir", ".hidden"}},
        {".*", 2, {".hidden"}},
        {"sub/.*", 18, {".", ".."}},
        {"sub/..", 16, {}},
        {"nothing*", 0, {}},
        {"nofolder/*", 0, {}},
    };
    for (auto &c : cases) {
        EXPECT_EQ(dirinfo(c.pattern, c.attrib), (int)c.names.size()) << c.pattern << " " << c.attrib;
        EXPECT_EQ(listing(), c.names) << c.pattern << " " << c.attrib;
    }
    // A pattern with the full path, as the system writes it.
    EXPECT_EQ(dirinfo((dir + kSep + "*.TXT").c_str(), 0), 3);
    EXPECT_EQ(listing(), (Names{"A.txt", "b.txt", "data1.txt"}));
    // _volid answers 0 and keeps the previous list.
    dirinfo("*.*", 0);
    EXPECT_EQ(dirinfo("*.*", 8), 0);
    EXPECT_EQ(listing(), (Names{"A.txt", "b.txt", "c.dat", "data1.txt"}));
    // The frame hook publishes the list again.
    h.global_int("dirinfo.files") = 0;
    h.global_int("dirinfo.name") = 0;
    h.frame();
    EXPECT_EQ(listing(), (Names{"A.txt", "b.txt", "c.dat", "data1.txt"}));
}

TEST_F(FileQueryTest, DirectoryListGrowsPast1025Entries)
{
    Names expected;
    for (int k = 0; k < 1300; k++) {
        char name[32];
        snprintf(name, sizeof name, "f%05d", k);
        write_file(name, "");
        expected.push_back(name);
    }
    std::string longname(300, 'q');
    write_file("z" + longname.substr(0, 250), "");
    EXPECT_EQ(dirinfo("*", 0), 1301);
    Names got = listing();
    ASSERT_EQ(got.size(), 1301u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), got.begin()));
    EXPECT_EQ(got.back(), "z" + longname.substr(0, 250));
    // Entries are 260 bytes apart in one buffer.
    char **names = (char **)(intptr_t)h.global_int("dirinfo.name");
    EXPECT_EQ(names[1300] - names[0], 1300 * 260);
    // A shorter listing afterwards leaves nothing of the longer one.
    EXPECT_EQ(dirinfo("f0000?", 0), 10);
    EXPECT_EQ(listing().back(), "f00009");
    EXPECT_EQ(((char **)(intptr_t)h.global_int("dirinfo.name"))[10], nullptr);
}

TEST_F(FileQueryTest, FileInfoOfFilesAndDirectories)
{
    h.size_unit = 4;
    write_file("info.dat", "0123456789");
    struct tm t = {};
    t.tm_year = 2021 - 1900; t.tm_mon = 2; t.tm_mday = 14; t.tm_hour = 15; t.tm_min = 9; t.tm_sec = 26;
    t.tm_isdst = -1;
    set_mtime("info.dat", mktime(&t));

    EXPECT_EQ(h.call("get_fileinfo(S)", {"./info.dat"}).i, 1);
    EXPECT_STREQ(str("fileinfo.fullpath"), (dir + kSep + "info.dat").c_str());
#if defined(_WIN32)
    // The drive stands apart from the directory (and drive is always 0).
    ASSERT_EQ(dir[1], ':');
    EXPECT_STREQ(str("fileinfo.dir"), (dir.substr(2) + kSep).c_str());
#else
    EXPECT_STREQ(str("fileinfo.dir"), (dir + kSep).c_str());
#endif
    EXPECT_STREQ(str("fileinfo.name"), "info");
    EXPECT_STREQ(str("fileinfo.ext"), ".dat");
    EXPECT_EQ(h.global_int("fileinfo.drive"), 0);
    EXPECT_EQ(h.global_int("fileinfo.size"), 3);   // 10 bytes in 4-byte units
    EXPECT_EQ(h.global_int("fileinfo.day"), 14);
    EXPECT_EQ(h.global_int("fileinfo.month"), 3);
    EXPECT_EQ(h.global_int("fileinfo.year"), 2021);
    EXPECT_EQ(h.global_int("fileinfo.hour"), 15);
    EXPECT_EQ(h.global_int("fileinfo.min"), 9);
    EXPECT_EQ(h.global_int("fileinfo.sec"), 26);
    EXPECT_EQ(h.global_int("fileinfo.attrib"), 32);   // a relative path is not hidden

    write_file(".secret", "");
    make_dir("folder");
    write_file("ro", "");
    // Read-only is the permission bits 0444 or 0544; the Windows C library's
    // chmod only sets or clears the read-only attribute (0555 makes the file
    // read-only there too), which reads back as 0444.
#if defined(_WIN32)
    const int kRo555 = 32 | 1;
#else
    const int kRo555 = 32;
#endif
    struct { const char *path; int mode; int attrib; } cases[] = {
        {".secret", 0644, 32 | 2}, {"folder", 0755, 16}, {"../" , 0, -1},
#if defined(_WIN32)
        {"sub\\..\\ro", 0, 32},   // backslashes separate path parts
#endif
        {"ro", 0444, 32 | 1}, {"ro", 0544, 32 | 1}, {"ro", 0555, kRo555}, {"ro", 0644, 32},
    };
    make_dir("sub");
    for (auto &c : cases) {
        if (c.mode) chmod(c.path, c.mode);
        EXPECT_EQ(h.call("get_fileinfo(S)", {c.path}).i, 1) << c.path;
        if (c.attrib >= 0) EXPECT_EQ(h.global_int("fileinfo.attrib"), c.attrib) << c.path << " " << c.mode;
        else EXPECT_EQ(h.global_int("fileinfo.attrib") & 2, 0);
    }
    // A missing file answers 0 and leaves fileinfo as it was.
    h.call("get_fileinfo(S)", {"info.dat"});
    EXPECT_EQ(h.call("get_fileinfo(S)", {"nope.txt"}).i, 0);
    EXPECT_EQ(h.call("get_fileinfo(S)", {Arg::word(0)}).i, 0);
    EXPECT_STREQ(str("fileinfo.name"), "info");
    EXPECT_EQ(h.global_int("fileinfo.size"), 3);
}

TEST_F(FileQueryTest, DirectoriesAndTheWorkingDirectory)
{
    // mkdir strips one trailing slash or backslash from a string variable
    // itself; a constant text stays as it is.
    char *path = str("path");
    strcpy(path, "made/");
    EXPECT_EQ(h.call("mkdir(S)", {path}).i, 1);
    EXPECT_STREQ(path, "made");
    EXPECT_TRUE(exists("made"));
    EXPECT_EQ(h.call("mkdir(S)", {"made"}).i, 0);
    strcpy(path, "made\\deep\\");
    EXPECT_EQ(h.call("mkdir(S)", {path}).i, 1);
    EXPECT_STREQ(path, "made\\deep");
    EXPECT_TRUE(exists("made/deep"));
    strcpy(path, "made/twice//");   // one only
    EXPECT_EQ(h.call("mkdir(S)", {path}).i, 1);
    EXPECT_STREQ(path, "made/twice/");
    EXPECT_TRUE(exists("made/twice"));
    EXPECT_EQ(h.call("rmdir(S)", {"made/twice"}).i, 1);
    strcpy(path, "made/deep/");   // a failed mkdir strips it too
    EXPECT_EQ(h.call("mkdir(S)", {path}).i, 0);
    EXPECT_STREQ(path, "made/deep");
    const char *constant = h.literal("made/lit/");
    EXPECT_EQ(h.call("mkdir(S)", {constant}).i, 1);
    EXPECT_STREQ(constant, "made/lit/");
    EXPECT_TRUE(exists("made/lit"));
    EXPECT_EQ(h.call("rmdir(S)", {"made/lit"}).i, 1);
    EXPECT_EQ(h.call("mkdir(S)", {"no/parent/x"}).i, 0);
    EXPECT_EQ(h.call("mkdir(S)", {"made/../made/other"}).i, 1);
    EXPECT_TRUE(exists("made/other"));
    EXPECT_EQ(h.call("rmdir(S)", {"made\\other"}).i, 1);

    EXPECT_EQ(h.call("chdir(S)", {"made\\deep"}).i, 1);
    const std::string deep = dir + kSep + "made" + kSep + "deep";
    EXPECT_EQ(h.call("getcwd(S)", {Arg::word(0)}).str(), deep);
    char *other = str("other");
    EXPECT_EQ(h.call("getcwd(S)", {other}).i, (int32_t)(intptr_t)other);
    EXPECT_STREQ(other, deep.c_str());
    EXPECT_EQ(h.call("getcwd(S)", {"literal"}).i, 0);
    EXPECT_EQ(h.call("chdir(S)", {"../.."}).i, 1);
    EXPECT_EQ(h.call("chdir(S)", {"missing"}).i, 0);
    EXPECT_EQ(h.call("rmdir(S)", {"made"}).i, 0);          // not empty
    EXPECT_EQ(h.call("rmdir(S)", {"made/deep"}).i, 1);
    EXPECT_EQ(h.call("rmdir(S)", {"made"}).i, 1);
    EXPECT_FALSE(exists("made"));

    for (const char *sig : {"mkdir(S)", "chdir(S)", "rmdir(S)", "remove(S)"}) {
        EXPECT_TRUE(h.call(sig, {Arg::word('a')}).is_fail()) << sig;
        EXPECT_TRUE(h.call(sig, {Arg::word(0)}).is_fail()) << sig;
    }
    h.working_path = "/some/where";
    EXPECT_EQ(h.call("getwpath()").str(), "/some/where");
    h.working_path = "";
    EXPECT_EQ(h.call("getwpath()").str(), "");
    EXPECT_TRUE(h.errors.empty());
}

TEST_F(FileQueryTest, RemoveByPattern)
{
    for (const char *f : {"a.tmp", "B.TMP", "keep.txt"}) write_file(f, "x");
    EXPECT_EQ(h.call("remove(S)", {"*.tmp"}).i, 1);
    EXPECT_FALSE(exists("a.tmp"));
    EXPECT_FALSE(exists("B.TMP"));
    EXPECT_TRUE(exists("keep.txt"));
    EXPECT_EQ(h.call("remove(S)", {"*.tmp"}).i, 0);
    make_dir("adir");
    EXPECT_EQ(h.call("remove(S)", {"adir"}).i, 1);
    EXPECT_FALSE(exists("adir"));
    // A read-only file goes too; hidden files only by their own name.
    write_file("locked.tmp", "x");
    write_file(".dot.tmp", "x");
    chmod("locked.tmp", 0444);
    EXPECT_EQ(h.call("remove(S)", {"*.tmp"}).i, 1);
    EXPECT_FALSE(exists("locked.tmp"));
    EXPECT_TRUE(exists(".dot.tmp"));
    // ".*" matches "." first, a directory: only that is tried, and it
    // cannot go.
    EXPECT_EQ(h.call("remove(S)", {".*"}).i, 0);
    EXPECT_TRUE(exists(".dot.tmp"));
    EXPECT_EQ(h.call("remove(S)", {".DOT.TMP"}).i, 1);
    EXPECT_FALSE(exists(".dot.tmp"));
    // Backslashes separate path parts.
    make_dir("bdir");
    write_file("bdir/in.tmp", "x");
    EXPECT_EQ(h.call("remove(S)", {"BDIR\\*.tmp"}).i, 1);
    EXPECT_FALSE(exists("bdir/in.tmp"));
}

TEST_F(FileQueryTest, DrivesAreUnknown)
{
    EXPECT_EQ(h.call("getdrive()").i, 0);
    for (int n : {1, 3, 26}) {
        EXPECT_EQ(h.call("setdrive(I)", {n}).i, 0);
        EXPECT_EQ(h.call("disk_size(I)", {n}).i, -1);
        EXPECT_EQ(h.call("disk_free(I)", {n}).i, -1);
    }
    for (int n : {0, 27, -1}) {
        EXPECT_TRUE(h.call("setdrive(I)", {n}).is_fail());
        EXPECT_TRUE(h.call("disk_size(I)", {n}).is_fail());
        EXPECT_TRUE(h.call("disk_free(I)", {n}).is_fail());
    }
}
