/*
 * Gives a script access to its own run: the functions find the ScriptCall through call(L), take
 * arguments from the Lua stack and read or write the record's fields. Temporaries, locals and tree
 * arguments are reached through pointers into the running frame, so a write changes that frame at
 * once; where the pointer is null, reads answer 0 and writes are dropped. Bad input goes to
 * gameError with the code of the area concerned, and the code after such a call relies on it not
 * returning.
 */
#include "sim/script/script_call_context.h"

#include "lua50/lua.h"
#include "sim/autonomy/multiply_advertisements.h"
#include "sim/script/script_call_scope.h"
#include "sim/script/script_objects.h"
#include "sim/script/script_stops.h"
#include "sim/script/script_values.h"

#include <array>
#include <string>

namespace wrn::sim::lua_detail {
namespace {

constexpr std::int16_t kTempError = 2;
constexpr std::int16_t kTreeParameterError = 8;
constexpr std::int16_t kLocalError = 51;
constexpr std::int16_t kAdArgumentsError = 159;
constexpr std::int16_t kNoInteractionError = 160;
constexpr std::uint16_t kHighestTemp = 7;
constexpr std::size_t kTreeArguments = 8;

// Temporaries are numbered as unsigned 16-bit values, so a negative number lies past them.
std::size_t tempIndex(lua_State* L, int at) {
    // As an example, -1 becomes 65535, so the single comparison with 7 refuses both ends of the
    // range.
    auto index = static_cast<std::uint16_t>(argShort(L, at));
    // This check has to precede every use, because getTemp and setTemp index the array without
    // one.
    if (index > kHighestTemp) gameError(L, kTempError);
    return index;
}

int getFrameValue(lua_State* L, std::vector<std::int16_t>* values, std::int16_t code) {
    // Argument 1 is the entry's number. It is checked only when there is a vector, so without a
    // frame even a bad number reads as 0.
    lua_pushnumber(L, values ? entryOrError(L, *values, code, 1) : 0);
    return 1;
}

int setFrameValue(lua_State* L, std::vector<std::int16_t>* values, std::int16_t code) {
    // entryOrError yields a reference into the frame's own vector, so the assignment writes the
    // frame directly.
    if (values) entryOrError(L, *values, code, 1) = argShort(L, 2);
    return 0;
}

// Runs the tree whose name is argument `first`, the stack object and eight arguments following it.
int runNamedTree(lua_State* L, int first, std::uint32_t guid, const char* stopName) {
    ScriptCall& current = call(L);
    const char* name = lua_tostring(L, first);
    // A missing callback or a name that is no string answers false to the script instead of
    // raising an error.
    if (!current.runTree || name == nullptr) {
        lua_pushboolean(L, 0);
        return 1;
    }
    std::string tree(name, lua_strlen(L, first));
    // With the name as the last argument, the run's own stack object is used.
    std::int16_t stackObject = lua_gettop(L) > first ? argShort(L, first + 1) : current.stackObjectId;
    std::array<std::int16_t, kTreeArguments> arguments{};
    for (std::size_t i = 0; i < kTreeArguments; ++i) {
        // For RunTree (first = 1) these are arguments 3 to 10, for RunTreeWithGuid (first = 2) 4
        // to 11.
        arguments[i] = argShort(L, first + 2 + static_cast<int>(i));
    }
    std::int16_t answer = current.runTree(tree, stackObject, arguments, guid);
    // This must come before the push: a negative answer is nonzero and would otherwise reach the
    // script as true.
    if (answer < 0) stopUnsupported(L, stopName);
    lua_pushboolean(L, answer != 0);
    return 1;
}

} // namespace

int setScriptReturnValue(lua_State* L) {
    call(L).returnValue = lua_toboolean(L, 1) != 0;
    return 0;
}

int setCacheable(lua_State* L) {
    call(L).cacheable = lua_toboolean(L, 1) != 0;
    return 0;
}

int setCacheableTemps(lua_State* L) {
    // Collected apart from the record, so a bad number raises its error with the previous set
    // intact. A call without arguments empties the set.
    std::bitset<8> temps;
    for (int at = 1; at <= lua_gettop(L); ++at) {
        temps.set(tempIndex(L, at));
    }
    call(L).cacheableTemps = temps;
    return 0;
}

int getStackObjectId(lua_State* L) {
    lua_pushnumber(L, call(L).stackObjectId);
    return 1;
}

int getRunningObjectId(lua_State* L) {
    lua_pushnumber(L, call(L).runningObjectId);
    return 1;
}

int getRunningOnObjectId(lua_State* L) {
    lua_pushnumber(L, call(L).runningOnObjectId);
    return 1;
}

int getPrimitiveParameter(lua_State* L) {
    ScriptCall& current = call(L);
    std::int16_t index = argShort(L, 1);
    if (index < 0 || static_cast<std::size_t>(index) >= current.parameters.size()) {
        gameError(L, kScriptCheckErrorCode, "Tried to access primitive parameter outside of range [0,3]!");
    }
    if (!current.hasParameters) {
        gameError(L, kScriptCheckErrorCode, "Did not specify any parameters to pass in primitive!");
    }
    lua_pushnumber(L, current.parameters[static_cast<std::size_t>(index)]);
    return 1;
}

int getTemp(lua_State* L) {
    std::size_t index = tempIndex(L, 1);
    std::array<std::int16_t, 8>* temps = call(L).temps;
    lua_pushnumber(L, temps ? (*temps)[index] : 0);
    return 1;
}

int setTemp(lua_State* L) {
    std::size_t index = tempIndex(L, 1);
    if (std::array<std::int16_t, 8>* temps = call(L).temps) (*temps)[index] = argShort(L, 2);
    return 0;
}

int getLocal(lua_State* L) { return getFrameValue(L, call(L).locals, kLocalError); }
int setLocal(lua_State* L) { return setFrameValue(L, call(L).locals, kLocalError); }
int getTreeParameter(lua_State* L) { return getFrameValue(L, call(L).treeArguments, kTreeParameterError); }
int setTreeParameter(lua_State* L) { return setFrameValue(L, call(L).treeArguments, kTreeParameterError); }

int runTree(lua_State* L) { return runNamedTree(L, 1, 0, "RunTree"); }

int runTreeWithGuid(lua_State* L) {
    std::uint32_t guid = argUnsigned(L, 1);
    typeOrError(L, guid);
    // Zero must not go further, since runTree passes 0 to runNamedTree for a call without a guid.
    if (guid == 0) {
        lua_pushboolean(L, 0);
        return 1;
    }
    return runNamedTree(L, 2, guid, "RunTreeWithGuid");
}

int multiplyAdValues(lua_State* L) {
    int count = lua_gettop(L);
    if (count != 1 && count != 2) gameError(L, kAdArgumentsError);
    // Not singleOf: a factor beyond the float range becomes an infinity, as the scaled values expect.
    auto factor = static_cast<float>(lua_tonumber(L, 1));
    // A motive left out is passed on as -1, so a script giving -1 itself gets the same effect.
    std::int32_t motive = count == 2 ? argInt(L, 2) : -1;
    ScriptCall& current = call(L);
    SimObject* person = personOnLot(current, current.runningObjectId);
    if (!person) gameError(L, kNotAPersonError);
    if (!current.interaction) gameError(L, kNoInteractionError);
    multiplyAdvertisements(*current.interaction, *person, factor, motive);
    lua_pushnumber(L, 0);
    return 1;
}

} // namespace wrn::sim::lua_detail
