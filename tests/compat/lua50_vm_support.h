// Runs hand-built prototypes on a state and reads back what they returned.
#pragma once

#include "compat/lua50_counting_alloc.h"
#include "lua50/wrn_proto.h"
#include "support/lua50_asm.h"

#include <string>
#include <vector>

namespace wrn::test {

using lua50::ProtoConstant;
using lua50::ProtoPlan;

// A value as text: numbers "%.14g", strings quoted, others by type name (tables "table").
inline std::string luaValueText(lua_State* L, int index) {
    switch (lua_type(L, index)) {
    case LUA_TNUMBER: {
        lua_pushvalue(L, index);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }
    case LUA_TSTRING:
        return '"' + std::string(lua_tostring(L, index), lua_strlen(L, index)) + '"';
    case LUA_TBOOLEAN:
        return lua_toboolean(L, index) ? "true" : "false";
    default:
        return lua_typename(L, lua_type(L, index));
    }
}

struct RunResult {
    int status = -1;
    std::vector<std::string> values; // the results, or the error value
    std::string error() const { return values.empty() ? "" : values.front(); }
};

// Calls the function with the `nargs` arguments above it, which sit on the top of the stack.
inline RunResult runTop(lua_State* L, int nargs) {
    int base = lua_gettop(L) - nargs - 1;
    RunResult result;
    result.status = lua_pcall(L, nargs, LUA_MULTRET, 0);
    for (int i = base + 1; i <= lua_gettop(L); ++i) {
        result.values.push_back(result.status == 0 ? luaValueText(L, i)
                                                   : (lua_isstring(L, i) ? lua_tostring(L, i) : luaValueText(L, i)));
    }
    lua_settop(L, base);
    return result;
}

inline RunResult runProto(lua_State* L, const ProtoPlan& plan) {
    lua50::pushPrototype(L, plan);
    return runTop(L, 0);
}

inline std::vector<std::string> texts(std::initializer_list<const char*> items) {
    return std::vector<std::string>(items.begin(), items.end());
}

inline ProtoConstant num(double n) { return ProtoConstant::of(n); }
inline ProtoConstant str(const char* s) { return ProtoConstant::of(std::string(s)); }

// A prototype named "=test" without line information.
inline ProtoPlan function(std::vector<uint32_t> code, std::vector<ProtoConstant> constants = {}, int maxstack = 8) {
    ProtoPlan plan;
    plan.source = "=test";
    plan.code = std::move(code);
    plan.constants = std::move(constants);
    plan.maxstacksize = maxstack;
    return plan;
}

} // namespace wrn::test
