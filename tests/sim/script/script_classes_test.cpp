/*
 * Checks that the lists describing the script API agree with what a running Lua state offers. Some
 * tests walk scriptFunctions() and scriptClasses() in C++, others run short Lua chunks in a new
 * LuaRuntime and read the outcome from a ScriptCall, and the metatable and constant checks go
 * through the raw Lua stack. Tests that need an object in a script first register makeInstance as
 * the Lua global MakeInstance. The fixed positions and counts, such as 77 globals and 14 classes,
 * follow the registration lists and have to change together with them.
 */
#include "sim/script/script_classes.h"

#include "lua50/lauxlib.h"
#include "sim/core/sim_object.h"
#include "sim/script/lua_runtime_fixture.h"
#include "sim/script/script_instance.h"
#include "sim/script/script_values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace wrn::sim {
namespace {

using lua_detail::ScriptClass;
using lua_detail::ScriptMethod;

// MakeInstance("Class", value): a new instance, or a token handle for "InventoryToken".
int makeInstance(lua_State* L) {
    // The first argument has to be a string or number: lua_tostring gives null for anything else,
    // and strcmp must not get null.
    const char* name = lua_tostring(L, 1);
    if (std::strcmp(name, lua_detail::kTokenClass) == 0) {
        // A token handle holds a shared_ptr instead of an integer, so the second argument is
        // ignored on this path.
        return lua_detail::pushToken(L, std::make_shared<InventoryToken>());
    }
    return lua_detail::pushInstance(L, name, lua_detail::argInt(L, 2));
}

// The name a script reaches a listed function by: "A:b" and "A.b" as A.b.
std::string scriptPath(const std::string& listed) {
    // "CachedFamily:getName" becomes "CachedFamily.getName", so the "()" added by the caller
    // passes no arguments at all, not even a self.
    std::string path = listed;
    if (std::size_t colon = path.find(':'); colon != std::string::npos) path[colon] = '.';
    return path;
}

// The unsupported name a call records: an unbuilt row that is another row's function records that row's name.
std::string recordedName(const std::string& listed) {
    // Rows of globalFunctions() hold bare names, while class rows need the class name and
    // separator in front, so the two lists are searched separately. For nWorld.HasStageAny the
    // second search puts together "nWorld" + "." + "HasStageAny" before comparing.
    for (const ScriptMethod& row : lua_detail::globalFunctions()) {
        if (row.sameAs != nullptr && listed == row.name) return row.sameAs;
    }
    for (const ScriptClass& entry : lua_detail::scriptClasses()) {
        for (const ScriptMethod& row : entry.methods) {
            if (row.sameAs != nullptr && listed == entry.name + entry.separator() + row.name) {
                return entry.name + entry.separator() + row.sameAs;
            }
        }
    }
    // Reached by names without a sameAs row and by those from unsupportedNames, which the loops
    // don't look at; they are expected to record themselves.
    return listed;
}

TEST(ScriptRegistration, everyUnsupportedNameStopsTheRunUnderItsRegisteredName) {
    LuaRuntime runtime;
    int checked = 0;
    for (const ScriptFunctionInfo& info : scriptFunctions()) {
        if (info.supported) continue;
        // A new ScriptCall per name keeps an earlier unsupportedName from satisfying a later
        // check, while the runtime is shared and so has to stay usable after a stopped run.
        ScriptCall call;
        EXPECT_FALSE(test_lua::runText(runtime, scriptPath(info.name) + "()", call)) << info.name;
        EXPECT_EQ(call.unsupportedName, recordedName(info.name));
        // An unsupported stop leaves the message empty; only unsupportedName tells what happened.
        EXPECT_EQ(call.message, "") << info.name;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(ScriptRegistration, namesClassMethodsWithAColonAndNamespaceFunctionsWithADot) {
    struct Case {
        const char* script;
        const char* recorded;
    };
    // The separator in the recorded name comes from the registration, not from the way the script
    // wrote the call: CachedFamily.getName() still records a colon. BusinessInfo has both forms, a
    // dot for new and a colon for getRank.
    const Case cases[] = {
        {"CachedFamily.getName()", "CachedFamily:getName"},
        {"MakeInstance('CachedFamily', 3):getName()", "CachedFamily:getName"},
        {"nGameState.GetLotTripInfo()", "nGameState.GetLotTripInfo"},
        {"BusinessInfo.new()", "BusinessInfo.new"},
        {"BusinessInfo.getRank()", "BusinessInfo:getRank"},
        {"StartSound('x')", "StartSound"},
    };
    LuaRuntime runtime;
    test_lua::defineFunction(runtime.state(), "MakeInstance", makeInstance);
    for (const Case& c : cases) {
        ScriptCall call;
        EXPECT_FALSE(test_lua::runText(runtime, c.script, call)) << c.script;
        EXPECT_EQ(call.unsupportedName, c.recorded) << c.script;
    }
    // pcall catches the stop like any Lua error and sees a fixed text without the function's name.
    // The chunk then runs to its end, which is why runText is expected to return true here.
    ScriptCall call;
    EXPECT_TRUE(test_lua::runText(runtime, R"(
        local ok, text = pcall(StartSound)
        assert(not ok and text == "unsupported script function", text))",
                                  call))
        << call.message;
}

TEST(ScriptRegistration, storesConstantsAsNumbers) {
    struct Case {
        const char* table;
        const char* name;
        double value;
    };
    const Case cases[] = {
        {"InventoryToken", "kFlagVisible", 1},
        {"InventoryToken", "kFlagShopping", 8},
        {"Inventory", "kTypeGameWide", 4},
        {"ObjectManager", "kQuery_ByAccessibleRooms", 4},
        {"ObjectManager", "kQuery_ByAccessableRooms", 4},
        {"ObjectManager", "kSpeciesFlag_Cat", 8},
        {"ObjectManager", "kSpeciesMask_All", 0},
    };
    LuaRuntime runtime;
    lua_State* L = runtime.state();
    for (const Case& c : cases) {
        lua_pushstring(L, c.table);
        // lua_rawget replaces the key with the value found, so the table lies on top and moves to
        // -2 once the constant's name is pushed. Raw access keeps a metamethod from supplying a
        // value that isn't stored.
        lua_rawget(L, LUA_GLOBALSINDEX);
        lua_pushstring(L, c.name);
        lua_rawget(L, -2);
        // The type has to be checked as well, because lua_tonumber gives 0 for nil too and a
        // missing kSpeciesMask_All, whose value is 0, would look correct.
        EXPECT_EQ(lua_type(L, -1), LUA_TNUMBER) << c.name;
        EXPECT_EQ(lua_tonumber(L, -1), c.value) << c.name;
        lua_settop(L, 0);
    }
}

TEST(ScriptRegistration, givesEveryClassItsMetatableUnderItsName) {
    LuaRuntime runtime;
    lua_State* L = runtime.state();
    int classes = 0;
    for (const ScriptClass& entry : lua_detail::scriptClasses()) {
        const char* name = entry.name.c_str();
        // Reads the registry under the class name; for a plain namespace nothing is stored there
        // and nil is pushed.
        luaL_getmetatable(L, name);
        if (!entry.isClass()) {
            EXPECT_TRUE(lua_isnil(L, -1)) << name;
            lua_settop(L, 0);
            continue;
        }
        ++classes;
        // From here on the metatable stays at stack index 1, and the raw reads below need it to be
        // a table, so a failure ends the test.
        ASSERT_TRUE(lua_istable(L, 1)) << name;
        lua_pushstring(L, name);
        lua_rawget(L, LUA_GLOBALSINDEX);
        lua_pushliteral(L, "__index");
        lua_rawget(L, 1);
        // The global table is at -2 and __index at -1. They must be one and the same table, so
        // that a method found through an instance is the one scripts see under the class name.
        EXPECT_TRUE(lua_rawequal(L, -1, -2)) << name;
        lua_settop(L, 1);
        lua_pushliteral(L, "__metatable");
        lua_rawget(L, 1);
        // With __metatable set, getmetatable() in a script returns this name instead of the
        // metatable, and setmetatable() refuses to replace it.
        EXPECT_STREQ(lua_tostring(L, -1), name);
        // The token class has a __gc function and no true __wrninstance flag; for the other
        // classes it is the other way round.
        bool token = entry.name == lua_detail::kTokenClass;
        lua_pushliteral(L, "__gc");
        lua_rawget(L, 1);
        EXPECT_EQ(lua_isfunction(L, -1), token) << name;
        lua_pushliteral(L, "__wrninstance");
        lua_rawget(L, 1);
        EXPECT_EQ(lua_isboolean(L, -1) && lua_toboolean(L, -1), !token) << name;
        lua_settop(L, 0);
    }
    EXPECT_EQ(classes, 14);
}

TEST(ScriptRegistration, instancesShowTheirClassNameAndReachTheClassMethods) {
    LuaRuntime runtime;
    test_lua::defineFunction(runtime.state(), "MakeInstance", makeInstance);
    ScriptCall call;
    // new is only looked up, not called: the instance has to find the same function as the global
    // class table.
    EXPECT_TRUE(test_lua::runText(runtime, R"(
        for _, name in ipairs({"CachedFamily", "ObjectManager", "WeatherInfo", "ObjectDataTable", "InventoryToken"}) do
            local instance = MakeInstance(name, 7)
            assert(getmetatable(instance) == name, name)
            assert(instance.new == _G[name].new, name)
        end)",
                                  call))
        << call.message;
}

TEST(ScriptRegistration, aliasesAreOneFunction) {
    LuaRuntime runtime;
    ScriptCall call;
    // In Lua 5.0 pushing one C function twice makes two closures that are not rawequal, so an
    // alias passes only if one function value is stored under both names. The last line makes sure
    // that unrelated functions stay distinct.
    EXPECT_TRUE(test_lua::runText(runtime, R"(
        assert(rawequal(IsFlagSet, IsBitSet) and rawequal(SetFlag, SetBit) and rawequal(ClearFlag, ClearBit))
        assert(rawequal(nWorld.HasStageAny, nWorld.HasStage))
        assert(rawequal(ObjectDefinition.get32BitField, ObjectDefinition.getField))
        assert(rawequal(nMessaging.UnsubscribeMessage, nMessaging.SubscribeMessage))
        assert(rawequal(Inventory.getSingularTokens, Inventory.getTokens))
        assert(rawequal(Inventory.getSingularTokensByGUID, Inventory.getTokensByGUID))
        assert(rawequal(Inventory.getSingularTokensByFlags, Inventory.getTokensByFlags))
        assert(not rawequal(IsBitSet, SetBit)))",
                                  call))
        << call.message;
}

bool isGlobalEntry(const ScriptFunctionInfo& info) { return info.name.find_first_of(".:") == std::string::npos; }

TEST(ScriptRegistration, listsTheGlobalsFirstThenEachClassInOrder) {
    std::vector<ScriptFunctionInfo> list = scriptFunctions();
    ASSERT_GT(list.size(), 77u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(isGlobalEntry(list[i]), i < 77) << list[i].name;
    }
    EXPECT_EQ(list[0].name, "SetScriptReturnValue");
    EXPECT_EQ(list[11].name, "print");
    EXPECT_TRUE(list[11].supported);
    EXPECT_EQ(list[65].name, "SetObjectArray");
    // The globals end with a run of unsupported names at 66 to 76, checked in the loop below;
    // class and namespace entries start at 77.
    EXPECT_EQ(list[66].name, "KissingPointsUnlock");
    EXPECT_EQ(list[76].name, "StartSound");
    for (std::size_t i = 66; i < 77; ++i) {
        EXPECT_FALSE(list[i].supported) << list[i].name;
    }
    EXPECT_EQ(list[77].name, "nGameState.GetProperty");
    EXPECT_EQ(list[81].name, "nGameState.GetLotTripInfo");
    EXPECT_FALSE(list[81].supported);
    EXPECT_EQ(list.back().name, "ObjectManager.new");

    std::size_t expectedSize = 77;
    for (const ScriptClass& entry : lua_detail::scriptClasses()) {
        // A class counts one row more than its methods and unsupported names together, a namespace
        // does not.
        expectedSize += entry.methods.size() + entry.unsupportedNames.size() + (entry.isClass() ? 1 : 0);
    }
    EXPECT_EQ(list.size(), expectedSize);
    auto find = [&](const std::string& name) {
        for (const ScriptFunctionInfo& info : list)
            if (info.name == name) return info;
        // No registered function has this name, so a lost entry fails the name comparisons below.
        return ScriptFunctionInfo{"(missing)", false};
    };
    EXPECT_FALSE(find("BusinessInfo.new").supported);
    EXPECT_EQ(find("CachedFamily:getName").name, "CachedFamily:getName");
    EXPECT_EQ(find("nWorld.GetMinX").name, "nWorld.GetMinX");
    EXPECT_EQ(find("InventoryToken.new").name, "InventoryToken.new");
}

} // namespace
} // namespace wrn::sim
