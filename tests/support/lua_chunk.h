#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wrn::test {

// A Lua 5.0 function as a compiled chunk lays it out; the instructions are opaque words.
struct LuaFunction {
    struct Constant {
        std::uint8_t type = 0; // 0 nil, 3 number, 4 string; any other value is written as it stands
        double number = 0;
        std::string text;
    };
    struct Local {
        std::string name;
        std::uint32_t start = 0;
        std::uint32_t end = 0;
    };

    std::string source;
    std::uint32_t lineDefined = 0;
    std::uint8_t upvalues = 0, parameters = 0, vararg = 0, stackSize = 2;
    std::vector<std::uint32_t> lines;
    std::vector<Local> locals;
    std::vector<std::string> upvalueNames;
    std::vector<Constant> constants;
    std::vector<LuaFunction> functions;
    std::vector<std::uint32_t> code;

    // Every string the function tree holds: source names, local and upvalue names, string constants.
    std::size_t stringCount() const;
};

// The 22-byte chunk header for string lengths of `width` bytes (4 or 8, or any other value to test refusals).
std::vector<std::uint8_t> luaChunkHeader(std::uint8_t width);
// A whole chunk: the header and the main function, string lengths `width` bytes wide (4 or 8).
std::vector<std::uint8_t> luaChunk(const LuaFunction& main, std::uint8_t width);
// An object script resource: a header word, the name with its 32-bit length, then the compiled chunk.
std::vector<std::uint8_t> luaScriptResource(std::string_view name, const std::vector<std::uint8_t>& chunk);
// A chain of functions, each holding the next, `depth` levels below the main function.
LuaFunction nestedLuaFunctions(int depth);
// A tree drawn from a seed: up to `maxDepth` levels, every constant type, empty and non-empty strings.
LuaFunction generatedLuaFunction(std::uint32_t seed, int maxDepth);

} // namespace wrn::test
