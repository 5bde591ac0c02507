/*
 * Gives scripts the simulator globals of the running call and the constants kept per code group.
 * The constant functions go through constantsOrError, which picks a group by the range of the id,
 * and then push one value, a count or the whole table. The plain forms start from the call's own
 * group; the GUID forms start from the group of the named type and take their other arguments one
 * place later. A bad index or a missing table stops the script with a game error.
 */
#include "sim/script/script_globals.h"

#include "lua50/lua.h"
#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/script/script_call_scope.h"
#include "sim/script/script_objects.h"
#include "sim/script/script_stops.h"
#include "sim/script/script_values.h"

#include <vector>

namespace wrn::sim::lua_detail {
namespace {

constexpr std::int16_t kGlobalError = 63;
constexpr std::int16_t kConstantsError = 46;
// Scripts reach only the globals the lot keeps.
constexpr std::uint32_t kScriptGlobals = 60;
constexpr std::uint32_t kGlobalGroup = 0x7FD46CD0;
constexpr std::uint16_t kFirstPrivateId = 4096;
constexpr std::uint16_t kFirstSemiGlobalId = 8192;

// Null when the call has no globals or keeps fewer than the index asks for; a read then gives 0
// and a write does nothing.
std::int16_t* globalAt(const ScriptCall& current, std::uint32_t index) {
    return current.globals && index < current.globalCount ? current.globals + index : nullptr;
}

// The constants of the id in argument `at`, looked up from the private group `group`.
const std::vector<std::int16_t>& constantsOrError(lua_State* L, std::uint32_t group, int at) {
    // The unsigned type puts negative ids among the semi-globals: -1 becomes 65535.
    auto id = static_cast<std::uint16_t>(argShort(L, at));
    CodeSource* code = call(L).codeSource;
    if (!code) gameError(L, kConstantsError);
    // The id alone decides the group: 4095 is looked up in the global group, 4096 to 8191 in the
    // group passed in, and 8192 in the semi-global group belonging to the one passed in.
    if (id < kFirstPrivateId) {
        group = kGlobalGroup;
    } else if (id >= kFirstSemiGlobalId) {
        group = code->semiGlobalGroup(group);
    }
    const std::vector<std::int16_t>* values = code->constants(group, id);
    if (!values) gameError(L, kConstantsError);
    return *values;
}

int pushConstant(lua_State* L, const std::vector<std::int16_t>& values, int at) {
    std::uint32_t index = argUnsigned(L, at);
    if (index >= values.size()) gameError(L, kConstantsError);
    lua_pushnumber(L, values[index]);
    return 1;
}

int pushCount(lua_State* L, const std::vector<std::int16_t>& values) {
    lua_pushnumber(L, static_cast<double>(values.size()));
    return 1;
}

// The private group of the type of the GUID in argument 1.
std::uint32_t guidGroup(lua_State* L) { return typeOrError(L, argUnsigned(L, 1)).group; }

} // namespace

int getSimulatorGlobal(lua_State* L) {
    auto index = static_cast<std::uint32_t>(argInt(L, 1));
    if (index >= kScriptGlobals) gameError(L, kGlobalError);
    const std::int16_t* global = globalAt(call(L), index);
    lua_pushnumber(L, global ? *global : 0);
    return 1;
}

int setSimulatorGlobal(lua_State* L) {
    // A negative index turns into a large one, so a single comparison covers both ends.
    auto index = static_cast<std::uint16_t>(argShort(L, 1));
    if (index >= kScriptGlobals) gameError(L, kGlobalError);
    if (std::int16_t* global = globalAt(call(L), index)) *global = argShort(L, 2);
    return 0;
}

int getConstant(lua_State* L) { return pushConstant(L, constantsOrError(L, call(L).group, 1), 2); }

int getNumConstants(lua_State* L) { return pushCount(L, constantsOrError(L, call(L).group, 1)); }

int getConstantWithGuid(lua_State* L) {
    std::uint32_t group = guidGroup(L);
    return pushConstant(L, constantsOrError(L, group, 2), 3);
}

int getNumConstantsWithGuid(lua_State* L) {
    std::uint32_t group = guidGroup(L);
    return pushCount(L, constantsOrError(L, group, 2));
}

int getConstantsTableByGuid(lua_State* L) {
    std::uint32_t group = guidGroup(L);
    return pushShorts(L, constantsOrError(L, group, 2));
}

} // namespace wrn::sim::lua_detail
