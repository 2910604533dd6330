// Files rewritten in place: compression and encoding.
#include <signal.h>
#include <string.h>
#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include "file_fixture.h"

using kvz::Arg;

namespace {

const std::string kZx("zx!\x1a\x0d\x0a\xff\x00", 8);
const std::string kDj("dj!\x1a\x0d\x0a\xff\x00", 8);

std::string sample(size_t n, unsigned seed)
{
    std::string s(n, 0);
    for (size_t k = 0; k < n; k++) {
        seed = seed * 1103515245u + 12345u;
        s[k] = (char)("abcdefgh\n"[(seed >> 16) % 9]);
    }
    return s;
}

uint32_t u32_at(const std::string &s, size_t at)
{
    uint32_t v = 0;
    for (int k = 0; k < 4; k++) v |= (uint32_t)(uint8_t)s[at + k] << (8 * k);
    return v;
}

#if !defined(_WIN32)
// Bytes of the process's data segment (private writable mappings) now.
rlim_t data_in_use()
{
    FILE *f = fopen("/proc/self/status", "r");
    char line[256];
    unsigned long kb = 0;
    while (f && fgets(line, sizeof line, f))
        if (sscanf(line, "VmData: %lu kB", &kb) == 1) break;
    if (f) fclose(f);
    return (rlim_t)kb * 1024;
}
#endif

// files() (the fixture's) shows that no safety copy is left.
using RewriteTest = FileTest;

using Names = std::vector<std::string>;

}  // namespace

TEST_F(RewriteTest, CompressAndUncompressRoundTrip)
{
    const std::string plain = sample(5000, 1);
    write_file("doc.txt", plain);
    EXPECT_EQ(h.call("file_compress(S)", {"doc.txt"}).i, 1);
    std::string packed = read_file("doc.txt");
    ASSERT_GT(packed.size(), 12u);
    EXPECT_EQ(packed.substr(0, 8), kZx);
    EXPECT_EQ(u32_at(packed, 8), plain.size());
    EXPECT_LT(packed.size(), plain.size());
    EXPECT_EQ(files(), (Names{"doc.txt"}));

    // Already compressed: refused without a report, file as it was.
    EXPECT_TRUE(h.call("compress_file(S)", {"doc.txt"}).is_fail());
    EXPECT_EQ(read_file("doc.txt"), packed);

    EXPECT_EQ(h.call("file_uncompress(S)", {"DOC.TXT"}).i, 1);
    EXPECT_EQ(read_file("doc.txt"), plain);
    // Not compressed: refused without a report.
    EXPECT_TRUE(h.call("uncompress_file(S)", {"doc.txt"}).is_fail());
    EXPECT_EQ(read_file("doc.txt"), plain);
    EXPECT_TRUE(h.errors.empty());
    EXPECT_EQ(files(), (Names{"doc.txt"}));
}

TEST_F(RewriteTest, SmallFilesAreAlwaysCompressedAndTooLittleGainStops)
{
    struct { std::string content; bool rewritten; } cases[] = {
        {"0123456789", true},            // 10 bytes: L - 12 wraps as unsigned
        {"", true},
        {sample(64, 9).substr(0, 11), true},
        {std::string("\x01\x93\x5e\xf1\x22\x07\xc4\x8a\x6b\x30\xd9\x14\xa2\x55\x0f\xee\x71\x3c", 18), false},
    };
    for (auto &c : cases) {
        write_file("s.bin", c.content);
        kvz::Result r = h.call("file_compress(S)", {"s.bin"});
        if (c.rewritten) {
            EXPECT_EQ(r.i, 1) << c.content.size();
            std::string z = read_file("s.bin");
            EXPECT_EQ(z.substr(0, 8), kZx);
            EXPECT_EQ(u32_at(z, 8), c.content.size());
            EXPECT_EQ(h.call("file_uncompress(S)", {"s.bin"}).i, 1);
        } else {
            EXPECT_TRUE(r.is_fail());
        }
        EXPECT_EQ(read_file("s.bin"), c.content);
    }
    EXPECT_TRUE(h.errors.empty());
}

TEST_F(RewriteTest, EncodeAndDecodeRoundTrip)
{
    const std::string plain = sample(3000, 2);
    write_file("secret.dat", plain);
    EXPECT_EQ(h.call("file_encode(S,S)", {"secret.dat", "key one"}).i, 1);
    std::string coded = read_file("secret.dat");
    EXPECT_EQ(coded.size(), plain.size() + 8);
    EXPECT_EQ(coded.substr(0, 8), kDj);
    EXPECT_NE(coded.substr(8), plain);
    EXPECT_TRUE(h.call("encode_file(S,S)", {"secret.dat", "key one"}).is_fail());
    EXPECT_EQ(read_file("secret.dat"), coded);
    EXPECT_EQ(h.call("file_decode(S,S)", {"secret.dat", "key one"}).i, 1);
    EXPECT_EQ(read_file("secret.dat"), plain);
    EXPECT_TRUE(h.call("decode_file(S,S)", {"secret.dat", "key one"}).is_fail());
    EXPECT_EQ(read_file("secret.dat"), plain);

    // Another key gives other bytes and does not restore them.
    h.call("file_encode(S,S)", {"secret.dat", "key one"});
    write_file("copy.dat", plain);
    h.call("file_encode(S,S)", {"copy.dat", "key two"});
    EXPECT_NE(read_file("copy.dat"), coded);
    EXPECT_EQ(read_file("secret.dat"), coded);   // same seed and key, same bytes
    h.call("file_decode(S,S)", {"copy.dat", "key one"});
    EXPECT_NE(read_file("copy.dat"), plain);
    // No key and a one-character key work as texts too.
    for (Arg key : {Arg::word(0), Arg::word('k'), Arg("")}) {
        write_file("k.dat", plain);
        EXPECT_EQ(h.call("file_encode(S,S)", {"k.dat", key}).i, 1);
        EXPECT_EQ(h.call("file_decode(S,S)", {"k.dat", key}).i, 1);
        EXPECT_EQ(read_file("k.dat"), plain);
    }
    EXPECT_TRUE(h.errors.empty());
}

TEST_F(RewriteTest, PatternsRewriteEveryMatch)
{
    for (int k = 0; k < 3; k++) write_file("part" + std::to_string(k) + ".txt", sample(400, k));
    write_file("other.dat", "left alone");
    make_dir("folder.txt");
    EXPECT_EQ(h.call("file_encode(S,S)", {"PART*.TXT", "k"}).i, 3);
    EXPECT_EQ(h.call("file_decode(S,S)", {"*.txt", "k"}).i, 3);
    for (int k = 0; k < 3; k++) EXPECT_EQ(read_file("part" + std::to_string(k) + ".txt"), sample(400, k));
    EXPECT_EQ(read_file("other.dat"), "left alone");

    // Nothing matches: the pattern is tried as a name and fails (105), and
    // the next search starts afresh.
    EXPECT_TRUE(h.call("file_compress(S)", {"none*.xyz"}).is_fail());
    expect_error(105, "FILE_COMPRESS", 1, 1);
    EXPECT_EQ(h.errors.back().text, "none*.xyz");
    EXPECT_EQ(h.call("file_compress(S)", {"part0.txt"}).i, 1);
}

// A file whose name the safety copy would take is not touched.
TEST_F(RewriteTest, SafetyCopyNeverTakesAnExistingName)
{
    write_file("data.txt", sample(2000, 3));
    write_file("data.ZX!", "unrelated");
    write_file("data.dj!", "also unrelated");
    EXPECT_EQ(h.call("file_compress(S)", {"data.txt"}).i, 1);
    EXPECT_EQ(h.call("file_uncompress(S)", {"data.txt"}).i, 1);
    EXPECT_EQ(h.call("file_encode(S,S)", {"data.txt", "k"}).i, 1);
    EXPECT_EQ(h.call("file_decode(S,S)", {"data.txt", "k"}).i, 1);
    EXPECT_EQ(read_file("data.txt"), sample(2000, 3));
    EXPECT_EQ(read_file("data.ZX!"), "unrelated");
    EXPECT_EQ(read_file("data.dj!"), "also unrelated");
    EXPECT_EQ(files(), (Names{"data.ZX!", "data.dj!", "data.txt"}));
}

// A directory part longer than the host's path functions hold: the safety
// copy cannot be named beside the file, so the file is not rewritten (a cut
// directory part would name another directory, which exists here).
// (In the Windows build the system's own limit of 260 characters on a path
// refuses such a file already when it is opened.)
TEST_F(RewriteTest, OverlongPathsAreRefusedNotCut)
{
    namespace fs = std::filesystem;
    const std::string a(200, 'a'), b(100, 'b');
    make_dir(a);
    make_dir(fs::path(a) / b);
    make_dir(fs::path(a) / b.substr(0, 58));   // the directory part cut at 260
    const std::string path = a + "/" + b + "/data.txt";
    const fs::path native = fs::current_path() / a / b / "data.txt";
    const std::string plain = sample(2000, 6);
    write_file(native, plain);
    ASSERT_EQ(read_file(native), plain);
    for (const char *op : {"file_compress(S)", "file_uncompress(S)"}) {
        h.clear_reports();
        EXPECT_TRUE(h.call(op, {path.c_str()}).is_fail()) << op;
        EXPECT_EQ(read_file(native), plain) << op;
    }
    h.clear_reports();
    EXPECT_TRUE(h.call("file_encode(S,S)", {path.c_str(), "k"}).is_fail());
    expect_error(105, "FILE_ENCODE", 1, 1);
    EXPECT_EQ(read_file(native), plain);
    // No safety copy, neither beside the file nor in the cut directory.
    for (const fs::path &d : {fs::path(a) / b, fs::path(a) / b.substr(0, 58)})
        for (const char *name : {"data.ZX!", "data.dj!", "data.txt"})
            EXPECT_EQ(fs::exists(fs::current_path() / d / name), d.filename() == b && name == std::string("data.txt"))
                << d << " " << name;
#if !defined(_WIN32)
    int n = 0;
    for (const auto &e : fs::recursive_directory_iterator(fs::current_path())) n += e.is_regular_file();
    EXPECT_EQ(n, 1);
#endif
    // (Windows lists no folder this deep: the fixture could not remove it.)
    fs::remove(native);
    fs::remove(fs::current_path() / a / b);
    fs::remove(fs::current_path() / a / b.substr(0, 58));
    fs::remove(fs::current_path() / a);
}

// Damaged compressed files: a header that states another length than the
// stream holds, a file cut inside its header, a stream that is not one.
TEST_F(RewriteTest, DamagedCompressedFilesStayAsTheyAre)
{
    const std::string plain = sample(3000, 4);
    write_file("good.txt", plain);
    ASSERT_EQ(h.call("file_compress(S)", {"good.txt"}).i, 1);
    const std::string packed = read_file("good.txt");
    auto with_length = [&](uint32_t n) {
        std::string s = packed;
        for (int k = 0; k < 4; k++) s[8 + k] = (char)(n >> (8 * k));
        return s;
    };
    std::string cases[] = {
        with_length((uint32_t)plain.size() + 100),   // claims more than it holds
        with_length((uint32_t)plain.size() - 100),   // claims less
        with_length(0xFFFFFFF0u),
        with_length(0x7FFFFFF0u),                    // more than the stream can expand to
        with_length(0x40000000u),
        kZx + std::string("\x10\x00", 2),            // shorter than the header
        kZx,
        kZx + std::string("\x05\x00\x00\x00not a stream", 16),
        packed.substr(0, packed.size() / 2),         // stream cut short
    };
    // A length the stream cannot produce is refused before it is allocated:
    // with the data segment capped, such an allocation would fail (and the
    // sanitizer's allocator ends the program on it).  The Windows build has
    // no such cap to set: there the answers and the files are checked.
#if !defined(_WIN32)
    struct rlimit old;
    getrlimit(RLIMIT_DATA, &old);
    struct rlimit capped = old;
    capped.rlim_cur = data_in_use() + (256u << 20);
    ASSERT_EQ(setrlimit(RLIMIT_DATA, &capped), 0);
#endif
    for (auto &c : cases) {
        write_file("bad.txt", c);
        h.clear_reports();
        EXPECT_TRUE(h.call("file_uncompress(S)", {"bad.txt"}).is_fail()) << c.size();
        expect_error(100, "FILE_UNCOMPRESS", 1, 1);
        EXPECT_EQ(read_file("bad.txt"), c);
    }
#if !defined(_WIN32)
    setrlimit(RLIMIT_DATA, &old);
#endif
    EXPECT_EQ(files(), (Names{"bad.txt", "good.txt"}));
}

// When the new content cannot be written, the file keeps its old content:
// a write the system cuts short (a file size limit, Linux only) and one the
// host's file layer reports short.
#if !defined(_WIN32)
TEST_F(RewriteTest, FailedWriteRestoresTheOriginal)
{
    const std::string plain = sample(96, 5);
    write_file("limit.txt", plain);
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    kvz::Result r = h.call("file_encode(S,S)", {"limit.txt", "k"});   // 104 bytes to write
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, old_handler);
    EXPECT_TRUE(r.is_fail());
    expect_error(105, "FILE_ENCODE", 1, 1);
    EXPECT_EQ(read_file("limit.txt"), plain);
    EXPECT_EQ(files(), (Names{"limit.txt"}));
}
#endif

namespace {

decltype(__KVZDeviceSystem__::FileWrite) real_write;
int short_write(const void *buffer, int size, int count, int flag, __KVZFile__ *f)
{
    return real_write(buffer, size, count > 0 ? count - 1 : 0, flag, f);
}

}  // namespace

TEST_F(RewriteTest, ShortWriteRestoresTheOriginal)
{
    const std::string plain = sample(96, 5);
    write_file("limit.txt", plain);
    real_write = h.system()->FileWrite;
    h.system()->FileWrite = short_write;
    kvz::Result r = h.call("file_encode(S,S)", {"limit.txt", "k"});
    h.system()->FileWrite = real_write;
    EXPECT_TRUE(r.is_fail());
    expect_error(105, "FILE_ENCODE", 1, 1);
    EXPECT_EQ(read_file("limit.txt"), plain);
    EXPECT_EQ(files(), (Names{"limit.txt"}));
}
