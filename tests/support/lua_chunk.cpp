/*
 * Turns LuaFunction trees into the bytes of compiled Lua chunks and makes such trees for tests.
 * generatedLuaFunction and nestedLuaFunctions supply trees, luaChunk writes the header and then
 * the main function through a ChunkWriter, and luaScriptResource puts a name in front of finished
 * chunk bytes. The string length width must be the same in the header and in the writer, which is
 * why luaChunk passes one value to both.
 */
#include "support/lua_chunk.h"

#include <algorithm>
#include <bit>
#include <random>

namespace wrn::test {
namespace {

// Appends to bytes, which may already hold a header. width affects string lengths only; counts and
// other integers stay at four bytes.
struct ChunkWriter {
    std::vector<std::uint8_t> bytes;
    std::uint8_t width;

    // Shifting gives low byte first on any host: 0x01020304 becomes 04 03 02 01.
    void word(std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    // The text is written as it stands, so a terminating zero must already be part of it and is
    // counted. With width 8 the length gets a zero upper half: "ab" plus its zero gives 3 and
    // seven zero bytes, then three bytes of text.
    void string(const std::string& text) {
        word(static_cast<std::uint32_t>(text.size()));
        if (width == 8) word(0);
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    void words(const std::vector<std::uint32_t>& values) {
        word(static_cast<std::uint32_t>(values.size()));
        for (std::uint32_t value : values)
            word(value);
    }
    // The sections carry no tags, only counts, so a reader finds them by order alone; moving one
    // would make everything after it unreadable.
    void function(const LuaFunction& f) {
        string(f.source);
        word(f.lineDefined);
        bytes.insert(bytes.end(), {f.upvalues, f.parameters, f.vararg, f.stackSize});
        words(f.lines);
        word(static_cast<std::uint32_t>(f.locals.size()));
        for (const LuaFunction::Local& local : f.locals) {
            string(local.name);
            word(local.start);
            word(local.end);
        }
        word(static_cast<std::uint32_t>(f.upvalueNames.size()));
        for (const std::string& name : f.upvalueNames)
            string(name);
        word(static_cast<std::uint32_t>(f.constants.size()));
        for (const LuaFunction::Constant& constant : f.constants) {
            bytes.push_back(constant.type);
            // Type 3 is followed by the double's eight bytes, low half first, and type 4 by a
            // string; any other type is its type byte alone.
            if (constant.type == 3) {
                std::uint64_t bits = std::bit_cast<std::uint64_t>(constant.number);
                word(static_cast<std::uint32_t>(bits));
                word(static_cast<std::uint32_t>(bits >> 32));
            } else if (constant.type == 4) {
                string(constant.text);
            }
        }
        word(static_cast<std::uint32_t>(f.functions.size()));
        for (const LuaFunction& nested : f.functions)
            function(nested);
        words(f.code);
    }
};

// Lengths run from 0 to 39, with at least a third of the draws forced to empty. No terminating
// zero is added.
std::string someText(std::mt19937& random) {
    std::size_t length = random() % 3 == 0 ? 0 : random() % 40;
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text.push_back(static_cast<char>(random() % 256)); // any byte, zeros and high bytes included
    return text;
}

// The fields are valid in layout but not in meaning: code words are random and the line count need
// not match them, so the result is for reading and writing, not running. Only the upvalue names
// agree with their count.
LuaFunction generated(std::mt19937& random, int depthLeft) {
    LuaFunction f;
    f.source = someText(random);
    f.lineDefined = random();
    f.upvalues = random() % 4;
    f.parameters = random() % 4;
    f.vararg = random() % 2;
    f.stackSize = 2 + random() % 30;
    for (std::uint32_t n = random() % 6; n > 0; --n)
        f.lines.push_back(random());
    for (std::uint32_t n = random() % 4; n > 0; --n)
        f.locals.push_back(
            {someText(random), static_cast<std::uint32_t>(random()), static_cast<std::uint32_t>(random())});
    for (std::uint32_t n = f.upvalues; n > 0; --n)
        f.upvalueNames.push_back(someText(random));
    for (std::uint8_t type : {0, 3, 4})
        for (std::uint32_t n = random() % 3; n > 0; --n)
            f.constants.push_back({type, std::bit_cast<double>(std::uint64_t(random()) << 32 | random()),
                                   type == 4 ? someText(random) : std::string()});
    // Without this the constants would stand grouped by type.
    std::shuffle(f.constants.begin(), f.constants.end(), random);
    if (depthLeft > 0)
        for (std::uint32_t n = random() % 3; n > 0; --n)
            f.functions.push_back(generated(random, depthLeft - 1));
    for (std::uint32_t n = 1 + random() % 8; n > 0; --n)
        f.code.push_back(random());
    return f;
}

} // namespace

// Counts this function's source, its local and upvalue names and its string constants, empty ones
// included, then those of nested functions. nestedLuaFunctions(2) gives 3, one source for each
// function.
std::size_t LuaFunction::stringCount() const {
    std::size_t count = 1 + locals.size() + upvalueNames.size();
    for (const Constant& constant : constants)
        count += constant.type == 4;
    for (const LuaFunction& nested : functions)
        count += nested.stringCount();
    return count;
}

std::vector<std::uint8_t> luaChunkHeader(std::uint8_t width) {
    // These are 14 bytes, so the test number starts at offset 14, where setLua50TestNumber
    // overwrites it.
    std::vector<std::uint8_t> header{0x1B, 'L', 'u', 'a', 0x50, 1, 4, width, 4, 6, 8, 9, 9, 8};
    // The test number, 3.14159265358979 as the chunk's number type stores it.
    std::uint64_t bits = std::bit_cast<std::uint64_t>(3.14159265358979);
    for (int i = 0; i < 8; ++i)
        header.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return header;
}

std::vector<std::uint8_t> luaScriptResource(std::string_view name, const std::vector<std::uint8_t>& chunk) {
    // The name's length is a plain word, so the writer's width plays no part here.
    ChunkWriter writer{{1, 0, 0, 0}, 4};
    writer.word(static_cast<std::uint32_t>(name.size()));
    writer.bytes.insert(writer.bytes.end(), name.begin(), name.end());
    writer.bytes.insert(writer.bytes.end(), chunk.begin(), chunk.end());
    return writer.bytes;
}

std::vector<std::uint8_t> luaChunk(const LuaFunction& main, std::uint8_t width) {
    ChunkWriter writer{luaChunkHeader(width), width};
    writer.function(main);
    return std::move(writer.bytes);
}

LuaFunction nestedLuaFunctions(int depth) {
    LuaFunction main;
    main.source = "@nested";
    main.code = {0x1E};
    LuaFunction* innermost = &main;
    for (int level = 0; level < depth; ++level) {
        innermost->functions.push_back(LuaFunction{});
        // The pointer stays valid because each functions vector receives just one element.
        // Building is a loop, but writing the tree recurses once per level.
        innermost = &innermost->functions.back();
        innermost->code = {0x1E};
    }
    return main;
}

LuaFunction generatedLuaFunction(std::uint32_t seed, int maxDepth) {
    std::mt19937 random(seed);
    return generated(random, maxDepth);
}

} // namespace wrn::test
