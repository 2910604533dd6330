// Registration, handles and input/output of the file module.
#include <string.h>

#include <set>
#include <tuple>

#include "file_fixture.h"
#include "registration_table.h"

using kvz::Arg;

namespace {

const kvz::RegistrationRow kRegistration[] = {
#include "registration.inc"
};

}  // namespace

TEST_F(FileTest, RegistersExactlyItsTable)
{
    const kvz::ModuleInfo *m = h.module("file");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->slots_called, (std::vector<int>{0, 16, 24, 28, 36}));
    kvz::expect_registration(*m, kRegistration);
    std::vector<int> hook_ids;
    for (auto &hk : m->hooks) hook_ids.push_back(hk.first);
    EXPECT_EQ(hook_ids, (std::vector<int>{1, 2, 4}));
    EXPECT_TRUE(h.errors.empty());
}

TEST_F(FileTest, InitLendsHandleLookupsToTheHost)
{
    write_file("a", "abc");
    int fh = h.call("fopen(S,S)", {"a", "r"}).i;
    ASSERT_EQ(fh, 1);
    __KVZFile__ *rec = h.system()->GetFileHandle(1);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(h.system()->GetFileRealHandle(1), rec->osHandle);
    EXPECT_EQ(h.call("fgethandle(I)", {1}).i, (int32_t)(intptr_t)rec->osHandle);
    for (int bad : {0, 2, 3, 513, -1}) {
        EXPECT_EQ(h.system()->GetFileHandle(bad), nullptr) << bad;
        EXPECT_EQ(h.system()->GetFileRealHandle(bad), nullptr) << bad;
    }
}

TEST_F(FileTest, HandlesAreOddSlotsReusedLowestFirstUpTo256)
{
    write_file("f", "x");
    EXPECT_EQ(h.call("fopen(S,S)", {"f", "r"}).i, 1);
    EXPECT_EQ(h.call("fopen(S,S)", {"f", "r"}).i, 3);
    EXPECT_EQ(h.call("fclose(I)", {1}).i, 1);
    EXPECT_EQ(h.call("fopen(S,S)", {"f", "r"}).i, 1);
    for (int k = 2; k < 256; k++) ASSERT_EQ(h.call("fopen(S,S)", {"f", "r"}).i, 2 * k + 1);
    EXPECT_EQ(h.call("flush()").i, 256);
    EXPECT_TRUE(h.errors.empty());
    EXPECT_TRUE(h.call("fopen(S,S)", {"f", "r"}).is_fail());
    expect_error(169, "FOPEN", 0, 0);
    EXPECT_EQ(h.call("fclose(I)", {0}).i, 256);
    EXPECT_EQ(h.call("flush()").i, 0);
    // A file the host cannot open answers 0 and takes no slot.
    h.clear_reports();
    EXPECT_EQ(h.call("fopen(S,S)", {"missing", "r"}).i, 0);
    EXPECT_TRUE(h.errors.empty());
    EXPECT_EQ(h.call("fopen(S,S)", {"f", "r"}).i, 1);
}

TEST_F(FileTest, ModeTextsMapToHostCodes)
{
    struct { const char *mode; int code; } cases[] = {
        {"r", 1}, {"w", 2}, {"a", 3}, {"r+", 4}, {"w+", 5}, {"a+", 6}, {"rz", 7}, {"r+z", 7},
        {"wz", 8}, {"w+z", 8}, {"az", 9}, {"a+z", 9}, {"rw", 1}, {"ra", 1}, {"w+a", 5}, {"rzz", 7},
    };
    for (auto &c : cases) {
        write_file("m", "content");
        int fh = h.call("fopen(S,S)", {"m", c.mode}).i;
        ASSERT_GT(fh, 0) << c.mode;
        EXPECT_EQ(h.system()->GetFileHandle(fh)->hostMode, c.code) << c.mode;
        EXPECT_EQ(h.system()->GetFileHandle(fh)->textFlag, 0) << c.mode;
        h.call("fclose(I)", {fh});
    }
    int fh = h.call("fopen(S,S,S)", {"m", "r", "t"}).i;
    ASSERT_GT(fh, 0);
    EXPECT_NE(h.system()->GetFileHandle(fh)->textFlag, 0);
    EXPECT_TRUE(h.errors.empty());
}

TEST_F(FileTest, RefusedModesAndTypesOpenNothing)
{
    write_file("m", "content");
    struct { const char *mode, *type; int arg; } cases[] = {
        {"rb", "b", 2}, {"x", "b", 2}, {"z", "b", 2}, {"+", "b", 2}, {"", "b", 2},
        {"r", "x", 3}, {"r", "", 3}, {"r", "B", 3},
    };
    for (auto &c : cases) {
        h.clear_reports();
        EXPECT_TRUE(h.call("fopen(S,S,S)", {"m", c.mode, c.type}).is_fail()) << c.mode << c.type;
        expect_error(166, "FOPEN", 1, c.arg);
        EXPECT_EQ(h.errors.back().text, c.arg == 2 ? c.mode : c.type);
    }
    EXPECT_EQ(h.call("flush()").i, 0);
    EXPECT_EQ(read_file("m"), "content");
}

TEST_F(FileTest, HandleTestOfEveryFunction)
{
    write_file("f", "x");
    int open = h.call("fopen(S,S)", {"f", "r"}).i;
    int closed = h.call("fopen(S,S)", {"f", "r"}).i;
    h.call("fclose(I)", {closed});
    int32_t words[4] = {0};
    struct { const char *sig, *name; int arg; } fns[] = {
        {"fwrite(VP,I,I)", "FWRITE", 3}, {"fread(VP,I,I)", "FREAD", 3}, {"fgetc(I)", "FGETC", 2},
        {"fgethandle(I)", "FGETHANDLE", 2}, {"fgets(S,I)", "FGETS", 2}, {"fputc(I,I)", "FPUTC", 2},
        {"fputs(S,I)", "FPUTS", 2}, {"ftell(I)", "FTELL", 1}, {"fseek(I,I,I)", "FSEEK", 1},
        {"flength(I)", "FLENGTH", 1}, {"filelength(I)", "FLENGTH", 1}, {"feof(I)", "FEOF", 1},
        {"fclose(I)", "FCLOSE", 1},
    };
    for (auto &fn : fns) {
        for (int bad : {2, 0, 513, -1, closed}) {
            if (bad == 0 && strcmp(fn.name, "FCLOSE") == 0) continue;
            std::vector<Arg> args;
            std::string sig = fn.sig;
            if (sig.rfind("fwrite", 0) == 0 || sig.rfind("fread", 0) == 0) args = {Arg((const void *)words), 1, bad};
            else if (sig.rfind("fgets", 0) == 0 || sig.rfind("fputs", 0) == 0) args = {"text", bad};
            else if (sig.rfind("fputc", 0) == 0) args = {65, bad};
            else if (sig.rfind("fseek", 0) == 0) args = {bad, 0, 0};
            else args = {bad};
            h.clear_reports();
            kvz::Result r = h.call(fn.sig, args);
            EXPECT_TRUE(r.is_fail()) << fn.sig << " " << bad;
            expect_error(170, fn.name, 0, fn.arg);
            EXPECT_EQ(h.errors.back().value, bad);
        }
    }
    EXPECT_EQ(h.call("fgetc(I)", {open}).i, 'x');
}

// unit_size 4 with a host that counts in 4-byte units; and the two ways
// counts become bytes.
TEST_F(FileTest, CountsAndPositionsInUnits)
{
    h.size_unit = 4;
    EXPECT_EQ(h.global_int("unit_size"), 4);
    uint8_t data[16];
    for (int k = 0; k < 16; k++) data[k] = (uint8_t)(k + 1);
    int fh = h.call("fopen(S,S)", {"u", "w+"}).i;
    ASSERT_EQ(fh, 1);
    EXPECT_EQ(h.call("fwrite(VP,I,I)", {Arg((const void *)data), 3, fh}).i, 3);
    EXPECT_EQ(h.call("ftell(I)", {fh}).i, 3);
    EXPECT_EQ(h.call("fputc(I,I)", {'!', fh}).i, '!');
    EXPECT_EQ(h.call("ftell(I)", {fh}).i, 4);      // 13 bytes round up
    EXPECT_EQ(h.call("flength(I)", {fh}).i, 4);
    EXPECT_EQ(h.call("fseek(I,I,I)", {fh, 1, 0}).i, 1);
    EXPECT_EQ(h.call("fgetc(I)", {fh}).i, 5);      // byte 4
    EXPECT_EQ(h.call("fseek(I,I,I)", {fh, -1, 2}).i, 1);
    EXPECT_EQ(h.call("fgetc(I)", {fh}).i, 10);     // byte 9
    EXPECT_EQ(h.call("fseek(I,I,I)", {fh, 1, 1}).i, 1);
    EXPECT_EQ(h.call("feof(I)", {fh}).i, 1);
    EXPECT_EQ(h.call("fseek(I,I,I)", {fh, -100, 0}).i, 0);
    h.call("fclose(I)", {fh});
    EXPECT_EQ(read_file("u").size(), 13u);

    // fread answers bytes and clears the rest of the units asked for.
    write_file("ten", "0123456789");
    fh = h.call("fopen(S,S)", {"ten", "r"}).i;
    uint8_t buf[16];
    memset(buf, 0xEE, sizeof buf);
    EXPECT_EQ(h.call("fread(VP,I,I)", {Arg((const void *)buf), 3, fh}).i, 10);
    EXPECT_EQ(std::string((char *)buf, 10), "0123456789");
    EXPECT_EQ(buf[10], 0);
    EXPECT_EQ(buf[11], 0);
    EXPECT_EQ(buf[12], 0xEE);
    EXPECT_EQ(h.call("fread(VP,I,I)", {Arg((const void *)buf), -2, fh}).i, 0);
    EXPECT_EQ(buf[12], 0xEE);
    h.call("fclose(I)", {fh});

    // unit_size 1: bytes; a value below 1 is written back as 1.
    for (int unit : {1, 0, -3}) {
        h.global_int("unit_size") = unit;
        fh = h.call("fopen(S,S)", {"ten", "r"}).i;
        EXPECT_EQ(h.call("flength(I)", {fh}).i, 10) << unit;
        EXPECT_EQ(h.global_int("unit_size"), 1);
        h.call("fclose(I)", {fh});
    }
    // A host that counts in bytes makes every count bytes.
    h.size_unit = 1;
    h.global_int("unit_size") = 4;
    fh = h.call("fopen(S,S)", {"ten", "r"}).i;
    EXPECT_EQ(h.call("flength(I)", {fh}).i, 10);
    EXPECT_EQ(h.call("fread(VP,I,I)", {Arg((const void *)buf), 3, fh}).i, 3);
    h.call("fclose(I)", {fh});
}

TEST_F(FileTest, FrameHookNormalisesUnitSize)
{
    struct { int set, after; } cases[] = {{4, 4}, {3, 4}, {100, 4}, {2, 4}, {1, 1}, {0, 1}, {-7, 1}};
    for (auto &c : cases) {
        h.global_int("unit_size") = c.set;
        h.frame();
        EXPECT_EQ(h.global_int("unit_size"), c.after) << c.set;
    }
}

TEST_F(FileTest, FgetsIntoStringVariablesAndOthers)
{
    write_file("lines", "short\nthis line is longer\nlast");
    int fh = h.call("fopen(S,S)", {"lines", "r"}).i;
    char *line8 = str("line8");
    kvz::Result r = h.call("fgets(S,I)", {line8, fh});
    EXPECT_EQ(r.i, (int32_t)(intptr_t)line8);
    EXPECT_STREQ(line8, "short");
    r = h.call("fgets(S,I)", {line8, fh});           // 8 characters of the long line
    EXPECT_STREQ(line8, "this lin");
    EXPECT_EQ(h.global_int("canary"), 2004318071);
    // Not a string variable: the text argument stays as it is, the line
    // comes back in a host buffer.
    const char *lit = h.literal("literal text");
    r = h.call("fgets(S,I)", {lit, fh});
    EXPECT_EQ(r.str(), "e is longer");
    EXPECT_STREQ(lit, "literal text");
    r = h.call("fgets(S,I)", {Arg::word(65), fh});
    EXPECT_EQ(r.str(), "last");
    r = h.call("fgets(S,I)", {line8, fh});
    EXPECT_EQ(r.kind, 'I');
    EXPECT_EQ(r.i, 0);                                // the null text at the end
    EXPECT_TRUE(h.errors.empty());
}

TEST_F(FileTest, FputsWritesTheTextAndALineFeed)
{
    int fh = h.call("fopen(S,S)", {"out", "w"}).i;
    EXPECT_EQ(h.call("fputs(S,I)", {"first", fh}).str(), "first");
    EXPECT_EQ(h.call("fputs(S,I)", {Arg::word('x'), fh}).str(), "x");
    EXPECT_EQ(h.call("fputc(I,I)", {'c', fh}).i, 'c');
    EXPECT_EQ(h.call("fclose(I)", {fh}).i, 1);
    EXPECT_EQ(read_file("out"), "first\nx\nc");
}

TEST_F(FileTest, CloseAllAnswersHowManyWereOpen)
{
    write_file("f", "x");
    for (int k = 0; k < 3; k++) h.call("fopen(S,S)", {"f", "r"});
    EXPECT_EQ(h.call("flush()").i, 3);
    EXPECT_EQ(h.call("fclose(I)", {0}).i, 3);
    EXPECT_EQ(h.call("flush()").i, 0);
    EXPECT_EQ(h.call("fclose(I)", {0}).i, 0);
}

TEST_F(FileTest, SaveAndLoadWholeFiles)
{
    h.size_unit = 4;
    int32_t out[5] = {1, -2, 3, 0x7FFFFFFF, 5};
    EXPECT_EQ(h.call("save(S,VP,I)", {"data.bin", Arg((const void *)out), 5}).i, 1);
    EXPECT_EQ(read_file("data.bin").size(), 20u);
    int32_t in[6] = {0, 0, 0, 0, 0, 77};
    EXPECT_EQ(h.call("load(S,VP)", {"data.bin", Arg((const void *)in)}).i, 1);
    EXPECT_EQ(memcmp(in, out, 20), 0);
    EXPECT_EQ(in[5], 77);
    // Whole units only: the 2 bytes after the last whole unit are not read.
    write_file("ten", "0123456789");
    memset(in, 0, sizeof in);
    EXPECT_EQ(h.call("load(S,VP)", {"ten", Arg((const void *)in)}).i, 1);
    EXPECT_EQ(std::string((char *)in, 10), std::string("01234567\0\0", 10));
    EXPECT_TRUE(h.errors.empty());
    EXPECT_EQ(h.call("file_exists(I)", {"ten"}).i, 1);
    EXPECT_EQ(h.call("file_exists(I)", {"nothing"}).i, 0);
    EXPECT_EQ(h.call("flush()").i, 0);   // nothing stays open
}

TEST_F(FileTest, SaveAndLoadFailures)
{
    int32_t buf[4] = {1, 2, 3, 4};
    EXPECT_EQ(h.call("save(S,VP,I)", {"no/such/dir/f", Arg((const void *)buf), 4}).i, 0);
    expect_error(123, "SAVE", 1, 1);
    EXPECT_EQ(h.errors.back().text, "no/such/dir/f");
    h.clear_reports();
    EXPECT_EQ(h.call("load(S,VP)", {"missing", Arg((const void *)buf)}).i, 0);
    expect_error(126, "LOAD", 1, 1);
    EXPECT_EQ(h.errors.back().text, "missing");
    // A write that does not reach the disk is a failed save.
    h.clear_reports();
    std::vector<int32_t> big(100000, 7);
    EXPECT_EQ(h.call("save(S,VP,I)", {"/dev/full", Arg((const void *)big.data()), (int)big.size()}).i, 0);
    expect_error(123, "SAVE", 1, 1);
    EXPECT_EQ(h.call("flush()").i, 0);
}

// A string variable's capacity bounds what load writes into it.
TEST_F(FileTest, LoadIntoAStringVariableStaysInside)
{
    char *line8 = str("line8");
    write_file("small", "abc");
    EXPECT_EQ(h.call("load(S,VP)", {"small", Arg((const void *)line8)}).i, 1);
    EXPECT_STREQ(line8, "abc");
    write_file("large", "0123456789abcdefghij");
    h.clear_reports();
    EXPECT_EQ(h.call("load(S,VP)", {"large", Arg((const void *)line8)}).i, 0);
    expect_error(127, "LOAD", 1, 1);
    EXPECT_STREQ(line8, "01234567");
    EXPECT_EQ(h.global_int("canary"), 2004318071);
}

// fread into a string variable stops at its capacity whatever the count
// asks for; the file position moves by what was read.
TEST_F(FileTest, FreadIntoAStringVariableStaysInside)
{
    h.size_unit = 4;
    char *line8 = str("line8");
    write_file("large", "0123456789abcdefghij");
    int fh = h.call("fopen(S,S)", {"large", "r"}).i;
    ASSERT_EQ(fh, 1);
    EXPECT_EQ(h.call("fread(VP,I,I)", {Arg((const void *)line8), 16, fh}).i, 8);
    EXPECT_STREQ(line8, "01234567");
    EXPECT_EQ(h.global_int("canary"), 2004318071);
    EXPECT_EQ(h.call("fgetc(I)", {fh}).i, '8');
    // A short read clears what it did not fill and stays terminated.
    EXPECT_EQ(h.call("fseek(I,I,I)", {fh, -1, 2}).i, 1);   // the last unit: "ghij"
    EXPECT_EQ(h.call("fread(VP,I,I)", {Arg((const void *)line8), 2, fh}).i, 4);
    EXPECT_STREQ(line8, "ghij");
    EXPECT_EQ(h.global_int("canary"), 2004318071);
    h.call("fclose(I)", {fh});
}

// The fourth fopen argument names the host container's key; what is written
// through a container only lands when the file is closed, which the release
// hook does for files the script left open.
TEST_F(FileTest, PackKeyReachesTheHostAndReleaseClosesFiles)
{
    int fh = h.call("fopen(S,S,S,S)", {"boxed", "w", "b", "pw"}).i;
    ASSERT_EQ(fh, 1);
    h.call("fputs(S,I)", {"inside", fh});
    EXPECT_EQ(h.call("fclose(I)", {fh}).i, 1);
    EXPECT_EQ(read_file("boxed").find("inside"), std::string::npos);
    fh = h.call("fopen(S,S,S,S)", {"boxed", "r", "b", "pw"}).i;
    char *line8 = str("line8");
    h.call("fgets(S,I)", {line8, fh});
    EXPECT_STREQ(line8, "inside");
    h.call("fclose(I)", {fh});

    fh = h.call("fopen(S,S)", {"late", "wz"}).i;
    ASSERT_GT(fh, 0);
    h.call("fputs(S,I)", {"written late", fh});
    EXPECT_EQ(read_file("late"), "");
    h.shutdown();
    EXPECT_GT(read_file("late").size(), 0u);
}
