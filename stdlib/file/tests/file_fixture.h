// Shared set-up of the file module's tests: a host with the file module and
// the test globals, working inside a fresh temporary directory.
#ifndef FILE_FIXTURE_H
#define FILE_FIXTURE_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "kvz_host.h"

// The separator of the paths the system hands out (the working directory,
// full paths).
#if defined(_WIN32)
const char kSep = '\\';
#else
const char kSep = '/';
#endif

class FileTest : public ::testing::Test {
  protected:
    kvz::Host h;
    std::string dir;      // the temporary directory (the working directory), as the system names it
    std::filesystem::path old_cwd;

    void SetUp() override
    {
        namespace fs = std::filesystem;
        old_cwd = fs::current_path();
        std::random_device rd;
        fs::path d;
        do d = fs::temp_directory_path() / ("kvzfile" + std::to_string(rd()));
        while (!fs::create_directory(d));
        fs::current_path(d);
        dir = fs::current_path().string();
        ASSERT_TRUE(h.load("file")) << h.last_error();
        ASSERT_TRUE(h.load(FILE_TESTVARS)) << h.last_error();
        h.init();
    }

    void TearDown() override
    {
        h.shutdown();
        std::error_code e;
        std::filesystem::current_path(old_cwd, e);
        if (e) ADD_FAILURE() << "cannot return to " << old_cwd;
        std::filesystem::remove_all(dir, e);
        if (e) ADD_FAILURE() << "cannot remove " << dir << ": " << e.message();
    }

    static void write_file(const std::filesystem::path &name, const std::string &bytes)
    {
        std::ofstream o(name, std::ios::binary);
        o << bytes;
    }
    static std::string read_file(const std::filesystem::path &name)
    {
        std::ifstream i(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(i), std::istreambuf_iterator<char>());
    }
    static bool exists(const std::string &name) { return std::filesystem::exists(name); }
    static void make_dir(const std::filesystem::path &name) { ASSERT_TRUE(std::filesystem::create_directory(name)) << name; }
    // The names in the working directory, sorted.
    static std::vector<std::string> files()
    {
        std::vector<std::string> out;
        for (const auto &e : std::filesystem::directory_iterator(".")) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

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
