// Compiled chunks in the runtime's own layout, written field by field from a prototype plan (see lua50_asm.h for
// the instructions). Strings get their stored terminating zero; an empty text is written as "no string".
#pragma once

#include "lua50/wrn_proto.h"
#include "support/lua_chunk.h"

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace wrn::test {

inline std::string storedText(const std::string& text) { return text.empty() ? text : text + '\0'; }

inline LuaFunction chunkFunction(const lua50::ProtoPlan& plan) {
    LuaFunction f;
    f.source = storedText(plan.source);
    f.lineDefined = static_cast<std::uint32_t>(plan.lineDefined);
    f.upvalues = static_cast<std::uint8_t>(plan.nups);
    f.parameters = static_cast<std::uint8_t>(plan.numparams);
    f.vararg = plan.vararg ? 1 : 0;
    f.stackSize = static_cast<std::uint8_t>(plan.maxstacksize);
    f.lines.assign(plan.lines.begin(), plan.lines.end());
    for (const lua50::ProtoLocal& local : plan.locals) {
        f.locals.push_back(
            {local.name + '\0', static_cast<std::uint32_t>(local.startpc), static_cast<std::uint32_t>(local.endpc)});
    }
    for (const std::string& name : plan.upvalueNames) {
        f.upvalueNames.push_back(name + '\0');
    }
    for (const lua50::ProtoConstant& c : plan.constants) {
        switch (c.kind) {
        case lua50::ProtoConstant::Kind::Nil:
            f.constants.push_back({0, 0, {}});
            break;
        case lua50::ProtoConstant::Kind::Number:
            f.constants.push_back({3, c.number, {}});
            break;
        case lua50::ProtoConstant::Kind::String:
            f.constants.push_back({4, 0, c.text + '\0'});
            break;
        }
    }
    for (const lua50::ProtoPlan& nested : plan.protos) {
        f.functions.push_back(chunkFunction(nested));
    }
    f.code = plan.code;
    return f;
}

// The chunk header's test number as 5.0 writes it: pi times 10^8.
inline void setLua50TestNumber(std::vector<std::uint8_t>& chunk) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(3.14159265358979323846e8);
    for (int i = 0; i < 8; ++i) {
        chunk[14 + static_cast<size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

// `width` 8 is the runtime's layout, 4 the game's.
inline std::vector<std::uint8_t> lua50Chunk(const LuaFunction& main, std::uint8_t width = 8) {
    std::vector<std::uint8_t> chunk = luaChunk(main, width);
    setLua50TestNumber(chunk);
    return chunk;
}

inline std::vector<std::uint8_t> lua50Chunk(const lua50::ProtoPlan& plan, std::uint8_t width = 8) {
    return lua50Chunk(chunkFunction(plan), width);
}

} // namespace wrn::test
