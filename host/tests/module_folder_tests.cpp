// The module folder of the Windows build: every module DLL in it loads and
// registers, the DLLs it imports found beside it (this program runs with
// Wine's built-in zlib disabled).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host_platform.h"
#include "kvz_host.h"

TEST(ModuleFolder, EveryModuleLoadsAndRegisters) {
    std::vector<std::string> files;
    for (const std::string &n : kvz::platform::list_folder(kvz::Host::module_dir()))
        if (kvz::platform::is_module_file(n)) files.push_back(kvz::platform::module_name_of(n));
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());

    kvz::Host host;
    host.load_all();
    std::vector<std::string> loaded;
    for (const auto &m : host.modules()) {
        loaded.push_back(m->name);
        EXPECT_EQ(m->export_result, 1) << m->name;
    }
    std::sort(loaded.begin(), loaded.end());
    EXPECT_EQ(loaded, files);
    EXPECT_TRUE(host.warnings.empty()) << host.warnings.front();
}
