// What the deliverable registers, checked record by record against the
// interface tables kept as test data, and the deviceSound table.
#include <fstream>
#include <map>
#include <sstream>

#include "sound_fixture.h"

namespace {

std::string data_file(const std::string &name) {
    std::ifstream in(std::string(KVZ_SOUND_TEST_DATA) + "/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::vector<std::string>> data_rows(const std::string &name) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(data_file(name));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::vector<std::string> row;
        std::string w;
        while (ls >> w) row.push_back(w);
        rows.push_back(row);
    }
    return rows;
}

TEST(SoundRegistration, RecordsMatchTheInterfaceTables) {
    kvz::Host host;
    ASSERT_TRUE(host.load("sound")) << host.last_error();
    const kvz::ModuleInfo *m = host.module("sound");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->export_result, 1);
    EXPECT_EQ(m->slots_called, (std::vector<int>{0, 12, 16, 24, 28, 36}));
    EXPECT_FALSE(m->has_priority);

    auto constants = data_rows("registration_constants.txt");
    ASSERT_EQ(constants.size(), 36u);
    ASSERT_EQ(m->int_constants.size(), constants.size());
    for (size_t i = 0; i < constants.size(); i++) {
        EXPECT_EQ(m->int_constants[i].first, constants[i][0]) << i;
        EXPECT_EQ(m->int_constants[i].second, std::stoi(constants[i][1])) << constants[i][0];
    }
    EXPECT_TRUE(m->float_constants.empty());
    EXPECT_TRUE(m->double_constants.empty());
    EXPECT_EQ(m->types, data_file("registration_types.txt"));
    EXPECT_EQ(m->globals, data_file("registration_globals.txt"));
    EXPECT_TRUE(m->locals.empty());

    auto functions = data_rows("registration_functions.txt");
    ASSERT_EQ(functions.size(), 227u);
    ASSERT_EQ(m->functions.size(), functions.size());
    std::map<std::string, KVZScriptFn> by_name;
    std::map<KVZScriptFn, std::string> by_pointer;
    for (size_t i = 0; i < functions.size(); i++) {
        const kvz::FunctionRecord &r = m->functions[i];
        const auto &want = functions[i];
        EXPECT_EQ(r.signature, want[0]) << i;
        EXPECT_EQ(r.result, want[1]) << want[0];
        EXPECT_EQ(r.flags, std::stoi(want[2])) << want[0];
        ASSERT_NE(r.function, nullptr) << want[0];
        // One implementing function per name of the table, shared by its
        // overloads and aliases, and by nothing else.
        auto n = by_name.emplace(want[3], r.function);
        EXPECT_EQ(n.first->second, r.function) << want[0] << " should be served by " << want[3];
        auto p = by_pointer.emplace(r.function, want[3]);
        EXPECT_EQ(p.first->second, want[3]) << want[0] << " shares a function with " << p.first->second;
    }
    EXPECT_EQ(by_name.size(), 192u);

    std::vector<int> hook_ids;
    for (auto &h : m->hooks) hook_ids.push_back(h.first);
    EXPECT_EQ(hook_ids, (std::vector<int>{1, 2, 4}));
}

TEST(SoundRegistration, DeviceSoundLivesFromInitToRelease) {
    setenv("KVZ_FMODEX_OUTPUT", "capture", 1);
    setenv("KVZ_FMODEX_NO_DEVICES", "1", 1);
    kvz::Host host;
    ASSERT_TRUE(host.load("sound")) << host.last_error();
    EXPECT_EQ(host.runtime()->deviceSound, nullptr);
    host.init();
    EXPECT_TRUE(host.fatals.empty());
    auto *dev = (__KVZDeviceSound__ *)host.runtime()->deviceSound;
    ASSERT_NE(dev, nullptr);
    ASSERT_NE(dev->KVZSI_PauseSystem, nullptr);
    EXPECT_EQ(dev->KVZSI_PauseSystem(1), 0);
    EXPECT_EQ(dev->KVZSI_PauseSystem(0), 0);
    host.shutdown();
    EXPECT_EQ(host.runtime()->deviceSound, nullptr);
}

}  // namespace
