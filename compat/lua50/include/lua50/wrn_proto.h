// Makes a Lua function from a prototype given field by field, for the loader's tests and the machine's own.
#pragma once

#include "lua50/lua.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wrn::lua50 {

struct ProtoConstant {
    enum class Kind { Nil, Number, String };
    Kind kind = Kind::Nil;
    double number = 0;
    std::string text;

    static ProtoConstant nil() { return {}; }
    static ProtoConstant of(double n) { return {Kind::Number, n, {}}; }
    static ProtoConstant of(std::string s) { return {Kind::String, 0, std::move(s)}; }
};

struct ProtoLocal {
    std::string name;
    int startpc = 0; // first instruction where it is active
    int endpc = 0;   // first instruction where it no longer is
};

struct ProtoPlan {
    std::string source; // empty in a nested prototype: the parent's
    int lineDefined = 0;
    int nups = 0;
    int numparams = 0;
    bool vararg = false;
    int maxstacksize = 2;
    std::vector<uint32_t> code;
    std::vector<int> lines; // one per instruction, or none
    std::vector<ProtoConstant> constants;
    std::vector<ProtoLocal> locals;
    std::vector<std::string> upvalueNames;
    std::vector<ProtoPlan> protos;
};

// Pushes a closure of the prototype, which must have no upvalues; its environment is the thread's globals.
void pushPrototype(lua_State* L, const ProtoPlan& plan);

} // namespace wrn::lua50
