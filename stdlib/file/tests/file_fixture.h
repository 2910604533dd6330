// Shared set-up of the file module's tests: a host with the file module and
// the test globals, working inside a fresh temporary directory.
#ifndef FILE_FIXTURE_H
#define FILE_FIXTURE_H

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kvz_host.h"

class FileTest : public ::testing::Test {
  protected:
    kvz::Host h;
    std::string dir;      // the temporary directory (the working directory)
    std::string old_cwd;

    void SetUp() override
    {
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd = cwd;
        char tmpl[] = "/tmp/kvzfileXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        char real[PATH_MAX];
        ASSERT_NE(realpath(tmpl, real), nullptr);
        dir = real;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        ASSERT_TRUE(h.load("file")) << h.last_error();
        ASSERT_TRUE(h.load(FILE_TESTVARS)) << h.last_error();
        h.init();
    }

    void TearDown() override
    {
        h.shutdown();
        if (chdir(old_cwd.c_str()) != 0) ADD_FAILURE() << "cannot return to " << old_cwd;
        std::string cmd = "rm -rf '" + dir + "'";
        if (system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir;
    }

    static void write_file(const std::string &name, const std::string &bytes)
    {
        std::ofstream o(name, std::ios::binary);
        o << bytes;
    }
    static std::string read_file(const std::string &name)
    {
        std::ifstream i(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(i), std::istreambuf_iterator<char>());
    }
    static bool exists(const std::string &name) { return access(name.c_str(), F_OK) == 0; }

    // The last RuntimeError as (code, name, is_text, argument), and its text
    // or value.
    void expect_error(int code, const std::string &name, int is_text, int arg)
    {
        ASSERT_FALSE(h.errors.empty()) << "no error reported";
        const kvz::ErrorReport &e = h.errors.back();
        EXPECT_EQ(e.code, code);
        EXPECT_EQ(e.name, name);
        EXPECT_EQ(e.is_text, is_text);
        EXPECT_EQ(e.argument, arg);
    }
    char *str(const char *name) { return h.global_string(name); }
};

#endif
