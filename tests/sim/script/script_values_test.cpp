/*
 * Checks how Lua values cross into C++ and back: numbers narrowed to fixed widths, class instances
 * recognised among other userdata, and token handles sharing ownership with C++. Each test has its
 * own runtime where it needs one and empties the Lua stack between cases, because the helpers read
 * by stack index and a leftover would pass for an argument. The token test also depends on when
 * the collector runs, so it forces collections itself.
 */
#include "sim/script/script_values.h"

#include "lua50/lauxlib.h"
#include "sim/core/sim_object.h"
#include "sim/script/lua_runtime.h"
#include "sim/script/script_instance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace wrn::sim {
namespace {

using namespace lua_detail;

// One argument and the value expected at each width. The kind tells whether number or text is
// pushed; with nothing, the stack stays empty.
struct ArgumentCase {
    const char* what;
    enum Kind { aNumber, aText, nothing } kind;
    double number;
    const char* text;
    std::int64_t asInteger;
    std::int32_t asInt;
    std::uint32_t asUnsigned;
    std::int16_t asShort;
};

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// A number is cut toward zero, limited to 9e18 either way, and then reduced to the low bits of the
// width. So 40000 as a short is 40000 - 65536 = -25536. The low 32 bits of 9e18 are 3800301568, or
// -494665728 when signed, and its low 16 bits are 0.
const ArgumentCase kArguments[] = {
    {"a small number", ArgumentCase::aNumber, 12.75, "", 12, 12, 12, 12},
    {"a negative fraction", ArgumentCase::aNumber, -3.9, "", -3, -3, 4294967293u, -3},
    {"40000 as a short", ArgumentCase::aNumber, 40000, "", 40000, 40000, 40000, -25536},
    {"65537 as a short", ArgumentCase::aNumber, 65537, "", 65537, 65537, 65537, 1},
    {"minus one", ArgumentCase::aNumber, -1, "", -1, -1, 4294967295u, -1},
    {"1e300, limited first", ArgumentCase::aNumber, 1e300, "", 9000000000000000000, -494665728, 3800301568u, 0},
    {"-1e300", ArgumentCase::aNumber, -1e300, "", -9000000000000000000, 494665728, 494665728u, 0},
    {"NaN", ArgumentCase::aNumber, kNan, "", 0, 0, 0, 0},
    {"a numeric string", ArgumentCase::aText, 0, "12", 12, 12, 12, 12},
    {"a string that is no number", ArgumentCase::aText, 0, "twelve", 0, 0, 0, 0},
    {"a missing argument", ArgumentCase::nothing, 0, "", 0, 0, 0, 0},
};

TEST(ScriptValues, readsIntegerArgumentsInTheirWidth) {
    LuaRuntime runtime;
    lua_State* L = runtime.state();
    for (const ArgumentCase& c : kArguments) {
        if (c.kind == ArgumentCase::aNumber) lua_pushnumber(L, c.number);
        if (c.kind == ArgumentCase::aText) lua_pushstring(L, c.text);
        EXPECT_EQ(argInteger(L, 1), c.asInteger) << c.what;
        EXPECT_EQ(argInt(L, 1), c.asInt) << c.what;
        EXPECT_EQ(argUnsigned(L, 1), c.asUnsigned) << c.what;
        EXPECT_EQ(argShort(L, 1), c.asShort) << c.what;
        // Keeps index 1 for the next case; the missing argument relies on the stack being empty.
        lua_settop(L, 0);
    }
}

TEST(ScriptValues, limitsSinglesToTheFiniteRangeAndKeepsNan) {
    constexpr float kLargest = std::numeric_limits<float>::max();
    EXPECT_EQ(singleOf(1e39), kLargest);
    EXPECT_EQ(singleOf(-1e39), -kLargest);
    EXPECT_EQ(singleOf(std::numeric_limits<double>::infinity()), kLargest);
    // This double is exactly the largest float, so the limit itself passes unchanged.
    EXPECT_EQ(singleOf(3.4028234663852886e38), kLargest);
    EXPECT_EQ(singleOf(0.1), 0.1f);
    EXPECT_TRUE(std::isnan(singleOf(kNan)));
    // Cuts toward zero; rounding down would give -3.
    EXPECT_EQ(wholeNumber(-2.5), -2);
}

TEST(ScriptValues, pushesUnsignedValuesAsNonNegativeNumbers) {
    LuaRuntime runtime;
    lua_State* L = runtime.state();
    // Pushed through a signed 32-bit integer, this value would arrive as -1.
    pushUnsigned(L, 0xFFFFFFFFu);
    EXPECT_EQ(lua_tonumber(L, -1), 4294967295.0);
    lua_settop(L, 0);
}

TEST(ScriptInstances, findTheInstanceOnlyInATwelveByteClassInstance) {
    struct Case {
        const char* what;
        void (*push)(lua_State*);
        bool found;
    };
    // Size alone isn't enough: a userdata as large as ScriptInstance also needs a metatable whose
    // __wrninstance is the boolean true. The number 1 counts as true in a Lua condition but is
    // refused here. An instance whose value is 0 must still be found.
    const Case cases[] = {
        {"an instance", [](lua_State* L) { pushInstance(L, "CachedNeighbor", 42); }, true},
        {"an instance of a class of no value", [](lua_State* L) { pushInstance(L, "WeatherInfo", 0); }, true},
        {"a '.' call with a number first", [](lua_State* L) { lua_pushnumber(L, 42); }, false},
        {"a '.' call without arguments", [](lua_State*) {}, false},
        {"an inventory token", [](lua_State* L) { pushToken(L, std::make_shared<InventoryToken>()); }, false},
        {"a userdata without a metatable", [](lua_State* L) { lua_newuserdata(L, sizeof(ScriptInstance)); }, false},
        {"a metatable without the instance mark",
         [](lua_State* L) {
             lua_newuserdata(L, sizeof(ScriptInstance));
             lua_newtable(L);
             lua_setmetatable(L, -2);
         },
         false},
        {"an instance mark that isn't true",
         [](lua_State* L) {
             lua_newuserdata(L, sizeof(ScriptInstance));
             lua_newtable(L);
             lua_pushliteral(L, "__wrninstance");
             lua_pushnumber(L, 1);
             // Key and value lie above the table, so the table is at -3; rawset pops both and
             // leaves it on top for lua_setmetatable.
             lua_rawset(L, -3);
             lua_setmetatable(L, -2);
         },
         false},
        {"a table", [](lua_State* L) { lua_newtable(L); }, false},
    };
    LuaRuntime runtime;
    lua_State* L = runtime.state();
    for (const Case& c : cases) {
        c.push(L);
        ScriptInstance* instance = selfInstance(L);
        EXPECT_EQ(instance != nullptr, c.found) << c.what;
        if (instance != nullptr) {
            // pushInstance was given only a value, so the other two fields must be zero and not
            // leftover memory.
            EXPECT_EQ(instance->kind, 0) << c.what;
            EXPECT_EQ(instance->extra, 0) << c.what;
        }
        lua_settop(L, 0);
    }
    pushInstance(L, "CachedNeighbor", 42);
    EXPECT_EQ(selfInstance(L)->value, 42);
    EXPECT_TRUE(isClassUserdata(L, 1, "CachedNeighbor"));
    EXPECT_FALSE(isClassUserdata(L, 1, "CachedPerson"));
    lua_settop(L, 0);
}

TEST(ScriptInstances, aTokenHandleSharesItsTokenUntilCollected) {
    auto token = std::make_shared<InventoryToken>();
    token->guid = 0x1234;
    {
        LuaRuntime runtime;
        lua_State* L = runtime.state();
        pushToken(L, token);
        // One share is the local pointer's and one the userdata's.
        EXPECT_EQ(token.use_count(), 2);
        EXPECT_EQ(tokenAt(L, 1), token);
        EXPECT_TRUE(isClassUserdata(L, 1, kTokenClass));
        lua_pushnumber(L, 5);
        EXPECT_EQ(tokenAt(L, 2), nullptr);
        lua_settop(L, 0);
        // In Lua 5.0 a threshold below the bytes in use starts a collection at once. The stack was
        // emptied first, since a handle still on it would be reachable and keep its share.
        lua_setgcthreshold(L, 0);
        EXPECT_EQ(token.use_count(), 1);

        pushToken(L, token);
        lua_pushstring(L, "Kept");
        // The token was pushed before its key, but rawset wants the key below the value, so the
        // name is moved under it.
        lua_insert(L, -2);
        lua_rawset(L, LUA_GLOBALSINDEX);
        lua_setgcthreshold(L, 0);
        // A global keeps the handle reachable, so this collection must leave its share alone.
        EXPECT_EQ(token.use_count(), 2);
    }
    // Destroying the runtime closes the state, which finalises the handle still held by the global
    // and gives its share back.
    EXPECT_EQ(token.use_count(), 1);
}

} // namespace
} // namespace wrn::sim
