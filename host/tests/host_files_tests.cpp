// The system table: file layer, containers, compression, paths, window
// manager and the fields tests may set.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "kvz_host.h"

using kvz::Host;

namespace {

// Reads the bytes straight from disk, not through the host's file layer, so a test can compare
// what the host stored with what it reads back. A file that cannot be opened gives an empty
// string, not an error.
std::string slurp(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Each test gets a fresh fixture and so a fresh Host, which keeps to the rule of one live Host at
// a time. Files go into a folder of the test process's own.
class HostFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        sys = host.system();
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = testing::TempDir() + "kvzhost_files_" + std::to_string(getpid());
        mkdir_p(dir);
        // Relative names given to FileOpen and FileFind resolve against this folder, which is why
        // the tests pass bare names to the host but full paths to slurp.
        host.working_path = dir;
    }
    void TearDown() override {
        // A name written twice is listed twice; the second remove fails and is ignored. rmdir
        // takes only an empty folder, so a file created without going through path() would leave
        // the folder behind.
        for (auto &n : made) remove((dir + "/" + n).c_str());
        rmdir(dir.c_str());
    }
    static void mkdir_p(const std::string &d) { (void)!system(("mkdir -p " + d).c_str()); }
    std::string path(const std::string &n) {
        made.push_back(n);
        return dir + "/" + n;
    }
    // Writes `text` through the host in `mode` and closes the file.
    void write(const char *name, int mode, const std::string &text, const char *key = nullptr) {
        // Called only to record the name for TearDown; the host gets the bare name and resolves it
        // itself.
        path(name);
        __KVZFile__ *f = sys->FileOpen(name, mode, 1, key);
        // A failed ASSERT leaves this helper but not the test that called it, so later checks
        // still run.
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(sys->FileWrite(text.data(), 1, (int)text.size(), 1, f), (int)text.size());
        EXPECT_EQ(sys->FileClose(f), 0);
    }
    // Reads the whole file back through the host ("<fail>" when a read fails).
    std::string read(const char *name, int mode, const char *key = nullptr) {
        __KVZFile__ *f = sys->FileOpen(name, mode, 1, key);
        // Kept apart from "<fail>" so that a test can tell a refused open from a file that opens
        // but cannot be read.
        if (!f) return "<null>";
        // The length comes from seeking to the end (origin 2) and asking for the position. For a
        // compressed container this has to be the unpacked length, or the comparison with the
        // original text would fail.
        sys->FileSeek(f, 0, 2);
        int n = sys->FileTell(f);
        sys->FileSeek(f, 0, 0);
        std::string s(n, 0);
        // An empty file skips the read, so got and n are both 0 and the result is "".
        int got = n ? sys->FileRead(&s[0], 1, n, 1, f) : 0;
        sys->FileClose(f);
        return got == n ? s : "<fail>";
    }
    Host host;
    __KVZDeviceSystem__ *sys = nullptr;
    std::string dir;
    std::vector<std::string> made;
};

TEST_F(HostFiles, PlainModes) {
    write("plain.txt", 2, "line one\nline two\n");
    EXPECT_EQ(slurp(dir + "/plain.txt"), "line one\nline two\n");
    // Mode 3 appends where mode 2 starts the file afresh: the two 9-byte lines stay and "three"
    // makes 23 bytes.
    write("plain.txt", 3, "three");
    __KVZFile__ *f = sys->FileOpen("plain.txt", 1, 0, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->unbuffered, 0);
    EXPECT_EQ(f->textFlag, 1);
    EXPECT_NE(f->osHandle, nullptr);
    char line[64];
    EXPECT_EQ(sys->FileGetLine(line, sizeof line, 1, f), 1);
    EXPECT_STREQ(line, "line one\n");
    EXPECT_EQ(sys->FileTell(f), 9);
    EXPECT_EQ(sys->FileGetChar(f), 'l');
    // Five back from the end of 23 bytes is offset 18, the start of "three". That last line has no
    // newline, yet it still counts as a line read; the call after it returns 0.
    EXPECT_EQ(sys->FileSeek(f, -5, 2), 0);
    EXPECT_EQ(sys->FileGetLine(line, sizeof line, 1, f), 1);
    EXPECT_STREQ(line, "three");
    EXPECT_NE(sys->FileEof(f), 0);
    EXPECT_EQ(sys->FileGetLine(line, sizeof line, 1, f), 0);
    EXPECT_EQ(sys->FileClose(f), 0);
    // Read and update: overwrite in place.
    f = sys->FileOpen("plain.txt", 4, 1, nullptr);
    ASSERT_NE(f, nullptr);
    // "LINE" replaces four bytes and '!' the space after them, so "line one" becomes "LINE!one"
    // and the rest of the file keeps its place.
    EXPECT_EQ(sys->FilePutText("LINE", 0, f), 1);
    EXPECT_EQ(sys->FilePutChar('!', f), '!');
    sys->FileClose(f);
    EXPECT_EQ(slurp(dir + "/plain.txt"), "LINE!one\nline two\nthree");
    EXPECT_EQ(sys->FileOpen("missing.txt", 1, 1, nullptr), nullptr);
    EXPECT_EQ(sys->FileOpen("missing.txt", 7, 1, nullptr), nullptr);
    EXPECT_EQ(sys->FileOpen(nullptr, 1, 1, nullptr), nullptr);
}

TEST_F(HostFiles, CompressedContainer) {
    std::string text;
    // 200 lines of 16 bytes make 3200 bytes with only seven different lines, so the packed file
    // has to stay below 800.
    for (int k = 0; k < 200; k++) text += "repeated text " + std::to_string(k % 7) + "\n";
    write("packed.dat", 8, text);
    std::string disk = slurp(dir + "/packed.dat");
    EXPECT_LT(disk.size(), text.size() / 4);
    EXPECT_EQ(disk.find("repeated"), std::string::npos);
    EXPECT_EQ(read("packed.dat", 7), text);
    // Mode 9 adds to an existing container, and a later read must give both parts as one
    // continuous text.
    write("packed.dat", 9, "tail");
    EXPECT_EQ(read("packed.dat", 7), text + "tail");
    // Mode 7 reads a plain file as it is; mode 1 reads the container raw.
    write("plain.dat", 2, "not packed");
    EXPECT_EQ(read("plain.dat", 7), "not packed");
    EXPECT_EQ(read("packed.dat", 1), slurp(dir + "/packed.dat"));
    write("empty.dat", 8, "");
    EXPECT_EQ(read("empty.dat", 7), "");
}

TEST_F(HostFiles, EncryptedContainer) {
    const std::string secret = "the secret payload, long enough to span several cipher words";
    write("locked.dat", 2, secret, "key one");
    std::string disk = slurp(dir + "/locked.dat");
    EXPECT_EQ(disk.find("secret"), std::string::npos);
    EXPECT_EQ(read("locked.dat", 1, "key one"), secret);
    // A wrong key shows up as a failed read, neither a refused open nor garbled text.
    EXPECT_EQ(read("locked.dat", 1, "key two"), "<fail>");
    EXPECT_EQ(read("locked.dat", 1), "<fail>");
    // The same keyless read failed just above; it succeeds once the host has this key to fall back
    // on, so the order of the two checks matters.
    host.default_key = "key one";
    EXPECT_EQ(read("locked.dat", 1), secret);
    // Compressed and enciphered.
    write("both.dat", 8, secret + secret, "k");
    EXPECT_EQ(read("both.dat", 7, "k"), secret + secret);
    EXPECT_EQ(read("both.dat", 7, "x"), "<fail>");
}

TEST_F(HostFiles, CompressionPathsAndFind) {
    std::vector<unsigned char> src(5000);
    for (size_t k = 0; k < src.size(); k++) src[k] = (unsigned char)(k * k % 13);
    std::vector<unsigned char> z(6000), back(5000);
    // Both lengths go in as the buffer's capacity and come back as the bytes used, so they must be
    // set again before another call.
    int zlen = (int)z.size(), blen = (int)back.size();
    EXPECT_EQ(sys->DataCompress(z.data(), &zlen, src.data(), (int)src.size()), 0);
    EXPECT_LT(zlen, 1000);
    EXPECT_EQ(sys->DataUncompress(back.data(), &blen, z.data(), zlen), 0);
    EXPECT_EQ(blen, 5000);
    EXPECT_EQ(back, src);
    int small = 10;
    EXPECT_NE(sys->DataCompress(z.data(), &small, src.data(), (int)src.size()), 0);
    // The earlier call left 5000 here. With room for 100 bytes the call must report an error, not
    // a partial result.
    blen = 100;
    EXPECT_NE(sys->DataUncompress(back.data(), &blen, z.data(), zlen), 0);

    const std::string long_dir_260 = "/" + std::string(258, 'd') + "/";
    const std::string long_dir_261 = "/" + std::string(259, 'd') + "/";
    // Named strings, because the table below keeps their c_str() pointers and temporaries would be
    // gone by the time the loop reads them.
    std::string with_file_260 = long_dir_260 + "f.x", with_file_261 = long_dir_261 + "f.x";
    // The drive keeps its colon, the directory its last slash and the extension its dot. In
    // "a.b/c" the dot belongs to the directory, so the extension is empty.
    struct { const char *path, *drive, *dir, *name, *ext; } split[] = {
        {"/data/maps/hero.map", "", "/data/maps/", "hero", ".map"},
        {"hero", "", "", "hero", ""},
        {"C:\\game\\x.fpg", "C:", "\\game\\", "x", ".fpg"},
        {"a.b/c", "", "a.b/", "c", ""},
        // Parts of up to 260 characters are whole; a longer part empties
        // every part rather than being cut.
        {with_file_260.c_str(), "", long_dir_260.c_str(), "f", ".x"},
        {with_file_261.c_str(), "", "", "", ""}};
    for (auto &s : split) {
        // 260 characters and the terminator.
        char d[261], di[261], n[261], e[261];
        sys->PathSplit(s.path, d, di, n, e);
        EXPECT_STREQ(d, s.drive);
        EXPECT_STREQ(di, s.dir);
        EXPECT_STREQ(n, s.name);
        EXPECT_STREQ(e, s.ext);
        // Parts the caller does not want may be null.
        sys->PathSplit(s.path, nullptr, nullptr, n, nullptr);
        EXPECT_STREQ(n, s.name);
    }
    // Hides the fixture's list of the same name within this test; write() below still records into
    // the fixture's list.
    char made[300];
    // The missing slash and dot are put in, while the ".map" of the next call does not get a
    // second dot.
    sys->PathMake(made, "", "/data/maps", "hero", "map");
    EXPECT_STREQ(made, "/data/maps/hero.map");
    sys->PathMake(made, nullptr, nullptr, "hero", ".map");
    EXPECT_STREQ(made, "hero.map");
    // A joined path of more than 260 characters is refused, not cut.
    sys->PathMake(made, "", long_dir_260.c_str(), "", "");
    EXPECT_EQ(std::string(made), long_dir_260);
    sys->PathMake(made, "", long_dir_260.c_str(), "f", "");
    EXPECT_STREQ(made, "");

    write("found.txt", 2, "x");
    const char *p = sys->FileFind("found.txt", 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p), dir + "/found.txt");
    EXPECT_EQ(sys->FileFind("nope.txt", 1), nullptr);
    // With 2 the file need not exist: the answer is the path it would have. With 1, as above, a
    // missing file gives null.
    ASSERT_NE(sys->FileFind("new.txt", 2), nullptr);
    EXPECT_EQ(std::string(sys->FileFind("new.txt", 2)), dir + "/new.txt");
    EXPECT_STREQ(sys->FileFind("/abs/x", 2), "/abs/x");
}

TEST_F(HostFiles, FieldsAndWindowManager) {
    EXPECT_EQ(sys->desktopWidth, 1920);
    EXPECT_EQ(sys->desktopHeight, 1080);
    EXPECT_EQ(sys->desktopBpp, 32);
    host.skip_draw = 1;
    host.current_fps = 59;
    // skipDraw, currentFps and fullScreen are pointers into the Host's own fields, so a change on
    // either side is seen on the other without a call.
    EXPECT_EQ(*sys->skipDraw, 1);
    EXPECT_EQ(*sys->currentFps, 59);
    *sys->fullScreen = 1;
    EXPECT_EQ(host.full_screen, 1);
    sys->SetFps(30, 2);
    EXPECT_EQ(sys->fpsSetting, 30);
    EXPECT_EQ(host.set_fps_calls, (std::vector<std::pair<int, int>>{{30, 2}}));
    sys->RequestExit(4);
    EXPECT_EQ(host.exit_requests, std::vector<int>{4});

    __KVZWindowManager__ *wm = sys->windowManager;
    ASSERT_EQ(wm, host.window_manager());
    EXPECT_EQ(wm->WindowSetTitle("game"), 1);
    EXPECT_EQ(wm->WindowMove(5, 6), 1);
    int x = 0, y = 0, w = 0, h = 0;
    wm->WindowGetPos(&x, &y);
    wm->WindowGetSize(&w, &h);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    // Nothing has resized the window, so this is the Host's default of 640 by 480.
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    wm->WindowHide();
    EXPECT_EQ(wm->WindowIsVisible(), 0);
    host.wm_minimized = 1;
    EXPECT_EQ(wm->WindowIsMinimized(), 1);
    wm->DesktopGetSize(&w, &h);
    EXPECT_EQ(w, 1920);
    wm->ShowMessage("bad mode", "kvzhost: Critical Error");
    EXPECT_EQ(host.messages[0].second, "kvzhost: Critical Error");
    // The log must match exactly and in order, queries included, so another window-manager call
    // added to this test needs an entry here too.
    EXPECT_EQ(host.wm_calls, (std::vector<std::string>{"WindowSetTitle:game", "WindowMove:5,6", "WindowGetPos",
                                                       "WindowGetSize", "WindowHide", "WindowIsVisible",
                                                       "WindowIsMinimized", "DesktopGetSize", "ShowMessage"}));
}

}  // namespace
