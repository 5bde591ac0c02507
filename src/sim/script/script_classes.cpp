/*
 * Turns the vocabulary tables into Lua globals and, from the same tables, lists which names are
 * supported. registerScriptApi fills the globals table first and then builds one table per
 * ScriptClass, with a metatable in the registry for those that have instances. The helpers pass
 * values on the Lua stack and expect the table being filled directly below the value, so pushes
 * and pops must stay balanced.
 */
#include "sim/script/script_classes.h"

#include "lua50/lauxlib.h"
#include "lua50/lua.h"

#include <cstring>

namespace wrn::sim {
namespace lua_detail {
namespace {

// The function a row stands for, following `sameAs` within its table.
ApiFunction resolved(const std::vector<ScriptMethod>& rows, const ScriptMethod& row) {
    // An alias may name another alias; the chain is followed to its end. A null result, from an
    // unbuilt row or an unknown name, is what scriptFunctions reports as unsupported.
    if (row.sameAs == nullptr) return row.function;
    for (const ScriptMethod& other : rows) {
        if (std::strcmp(other.name, row.sameAs) == 0) return resolved(rows, other);
    }
    return nullptr;
}

// Pops the value on the top into the table below it. The insert turns table, value, name into
// table, name, value, the order lua_rawset needs.
void setField(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_insert(L, -2);
    lua_rawset(L, -3);
}

// Fills the table on the top with the rows; `prefix` names unbuilt rows ("Class:" or "nSpace.").
void registerRows(lua_State* L, const std::vector<ScriptMethod>& rows, const std::string& prefix) {
    for (const ScriptMethod& row : rows) {
        if (row.sameAs != nullptr) {
            lua_pushstring(L, row.sameAs);
            // Fetches the value already stored, so both names hold the same function. The target
            // row must come earlier: in a fresh class table a later one would still be nil.
            lua_rawget(L, -2);
        } else if (row.function != nullptr) {
            pushGuarded(L, row.function);
        } else {
            pushUnsupported(L, prefix + row.name);
        }
        setField(L, row.name);
    }
}

void registerClass(lua_State* L, const ScriptClass& entry) {
    std::string prefix = entry.name + entry.separator();
    lua_newtable(L);
    registerRows(L, entry.methods, prefix);
    for (const std::string& name : entry.unsupportedNames) {
        pushUnsupported(L, prefix + name);
        setField(L, name.c_str());
    }
    for (const ScriptConstant& constant : entry.constants) {
        lua_pushnumber(L, constant.value);
        setField(L, constant.name);
    }
    if (entry.isClass()) {
        if (entry.constructor != nullptr) {
            pushGuarded(L, entry.constructor);
        } else {
            pushUnsupported(L, entry.name + ".new");
        }
        setField(L, "new");
        // The metatable is kept in the registry under the class name and left on the stack above
        // the class table.
        luaL_newmetatable(L, entry.name.c_str());
        // At -2 is the class table, so instances find their methods through it.
        lua_pushvalue(L, -2);
        setField(L, "__index");
        // With this field set, a script's getmetatable returns the class name and its setmetatable
        // fails.
        lua_pushstring(L, entry.name.c_str());
        setField(L, "__metatable");
        if (entry.collect != nullptr) {
            lua_pushcclosure(L, entry.collect, 0);
            setField(L, "__gc");
        } else {
            lua_pushboolean(L, 1);
            setField(L, "__wrninstance");
        }
        // Drops the metatable, leaving the class table on top to be stored as a global.
        lua_pop(L, 1);
    }
    lua_pushstring(L, entry.name.c_str());
    lua_insert(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

} // namespace

void registerScriptApi(lua_State* L) {
    // Pushing the globals as an ordinary table lets registerRows and setField treat them like a
    // class table.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    registerRows(L, globalFunctions(), "");
    for (const std::string& name : unsupportedGlobals()) {
        pushUnsupported(L, name);
        setField(L, name.c_str());
    }
    lua_pop(L, 1);
    for (const ScriptClass& entry : scriptClasses()) {
        registerClass(L, entry);
    }
}

} // namespace lua_detail

std::vector<ScriptFunctionInfo> scriptFunctions() {
    using namespace lua_detail;
    std::vector<ScriptFunctionInfo> list;
    for (const ScriptMethod& row : globalFunctions()) {
        list.push_back({row.name, resolved(globalFunctions(), row) != nullptr});
    }
    for (const std::string& name : unsupportedGlobals()) {
        list.push_back({name, false});
    }
    for (const ScriptClass& entry : scriptClasses()) {
        std::string prefix = entry.name + entry.separator();
        for (const ScriptMethod& row : entry.methods) {
            list.push_back({prefix + row.name, resolved(entry.methods, row) != nullptr});
        }
        for (const std::string& name : entry.unsupportedNames) {
            list.push_back({prefix + name, false});
        }
        if (entry.isClass()) list.push_back({entry.name + ".new", entry.constructor != nullptr});
    }
    return list;
}

} // namespace wrn::sim
