#include "compat/lua50_counting_alloc.h"
#include "compat/lua50_order_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The probe is built beside this program; found from it rather than from a compiled-in path, which would tie the
// program's objects to one build folder and keep a clone's build from reusing them.
std::string probePath() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "wrn_lua50_order_probe").string();
}

std::string runProbe(int spacers) {
    std::string output;
    std::string command = "'" + probePath() + "' " + std::to_string(spacers);
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char line[256];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        output += line;
    }
    pclose(pipe);
    return output;
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
std::string afterFirstLine(const std::string& text) { return text.substr(text.find('\n') + 1); }

TEST(Lua50HashOrder, aMixedKeyTableTraversesAlikeInTwoProcesses) {
    std::string first = runProbe(0);
    std::string second = runProbe(0);
    std::string shifted = runProbe(333);
    ASSERT_NE(first.find("table 99"), std::string::npos) << first;
    ASSERT_NE(first.find("light 99"), std::string::npos) << first;
    EXPECT_EQ(afterFirstLine(first), afterFirstLine(second));
    EXPECT_EQ(afterFirstLine(first), afterFirstLine(shifted));
    EXPECT_NE(firstLine(first), firstLine(shifted)) << "the spacers should have moved the tables";
}

TEST(Lua50HashOrder, twoStatesBuiltAlikeTraverseAlikeWhateverTheAddresses) {
    wrn::test::LuaStateHolder one;
    wrn::test::LuaStateHolder two;
    // Light userdata keys into two different arrays: the same offsets, other addresses.
    std::vector<char> keysOne(100);
    std::vector<char> keysTwo(4096);
    char* keysAt = keysTwo.data() + 1234;
    wrn::test::pushMixedKeyTable(one.get(), keysOne.data());
    wrn::test::pushMixedKeyTable(two.get(), keysAt);
    std::vector<std::string> order = wrn::test::traversalOrder(one.get(), -1, keysOne.data());
    EXPECT_EQ(order.size(), 400u);
    EXPECT_EQ(order, wrn::test::traversalOrder(two.get(), -1, keysAt));
    // Each key is still found by its pointer.
    for (int i = 0; i < 100; ++i) {
        lua_pushlightuserdata(two.get(), keysAt + i * 37 % 100);
        lua_rawget(two.get(), -2);
        EXPECT_EQ(lua_tonumber(two.get(), -1), i);
        lua_pop(two.get(), 1);
    }
}

} // namespace
