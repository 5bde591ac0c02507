/*
 * Checks two steps of script loading: parse splits a resource into header word, name and chunk,
 * and nativeChunk rewrites a compiled Lua chunk so that its string lengths take 8 bytes. Chunks
 * come from a builder that can write either 4-byte or 8-byte lengths, so the wide build of a
 * function tree is the expected result for the narrow one. The refusal tests change single bytes
 * or words of a good chunk at fixed offsets and compare the exact message.
 */
#include "formats/code/luascript.h"

#include "support/failure.h"
#include "support/lua_chunk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::luascript {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::LuaFunction;

struct TreeCase {
    std::string name;
    LuaFunction main;
};

std::vector<TreeCase> treeCases() {
    std::vector<TreeCase> cases;
    // The seeds are fixed, so a failing tree can be built again from the seed in its name. The
    // second argument cycles through 0 to 4.
    for (std::uint32_t seed = 1; seed <= 24; ++seed)
        cases.push_back({"generated seed " + std::to_string(seed), test::generatedLuaFunction(seed, seed % 5)});
    // 200 is the deepest nesting that nativeChunk accepts, so the last chain sits on the limit.
    for (int depth : {0, 1, 50, 200})
        cases.push_back({"chain of depth " + std::to_string(depth), test::nestedLuaFunctions(depth)});
    LuaFunction strings;
    strings.source = "";
    // Strings stand between constants of other types, so a converter that loses its place after
    // one constant misreads the next. The 300-character string has a length that does not fit in
    // one byte.
    strings.constants = {{4, 0, ""}, {4, 0, "name"}, {0, 0, ""}, {3, -0.5, ""}, {4, 0, std::string(300, 'x')}};
    strings.locals = {{"", 1, 2}, {"i", 3, 4}};
    strings.upvalueNames = {"", "up"};
    cases.push_back({"empty and long strings", strings});
    return cases;
}

TEST(ScriptChunk, WidensEveryStringLengthOverGeneratedTrees) {
    for (const TreeCase& tree : treeCases()) {
        Bytes narrow = test::luaChunk(tree.main, 4);
        Bytes wide = test::luaChunk(tree.main, 8);
        // Widening adds 4 bytes for each string and nothing else. Checking this first shows that
        // the two builds differ as intended before they serve as input and expected output.
        ASSERT_EQ(wide.size(), narrow.size() + 4 * tree.main.stringCount()) << tree.name;
        EXPECT_EQ(nativeChunk(narrow), wide) << tree.name;
        // A chunk that already has 8-byte lengths must come back unchanged.
        EXPECT_EQ(nativeChunk(wide), wide) << tree.name;
    }
}

TEST(ScriptChunk, WritesAnEmptyStringAsEightZeroBytes) {
    LuaFunction main; // an empty source name and nothing else
    Bytes native = nativeChunk(test::luaChunk(main, 4));
    // The chunk header takes bytes 0 to 21, so the source name's length starts at 22 and, once
    // widened, ends at 29.
    EXPECT_EQ(Bytes(native.begin() + 22, native.begin() + 30), Bytes(8, 0));
    // Byte 7 of the header states the size of a string length, and the conversion has to update it
    // along with the lengths.
    EXPECT_EQ(native[7], 8);
}

TEST(ScriptChunk, ConvertsFunctionsNested200LevelsDeepAndRefuses201) {
    EXPECT_EQ(test::failureOf([] { nativeChunk(test::luaChunk(test::nestedLuaFunctions(200), 4)); }), "(no failure)");
    EXPECT_EQ(test::failureOf([] { nativeChunk(test::luaChunk(test::nestedLuaFunctions(201), 4)); }),
              "luascript: functions nested too deeply");
}

// Word offsets into the chunk of the main function below, which has one string constant.
Bytes withWord(Bytes bytes, std::size_t at, std::uint32_t value) {
    // Stores the low byte first: 0x1000001 becomes 01 00 00 01. The vector is taken by value, so
    // the caller's chunk stays intact.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

TEST(ScriptChunk, RefusesBadLayoutsCountsAndLengths) {
    LuaFunction main;
    main.source = "src";
    main.constants = {{4, 0, "k"}};
    Bytes good = test::luaChunk(main, 4);
    // Offsets: source length at 22, its bytes 26..28, 8 copied bytes 29..36, line count at 37, local count 41,
    // upvalue count 45, constant count 49, the constant's type 53 and length 54, its byte 58, function count 59.
    constexpr std::size_t kLineCount = 37, kConstantType = 53, kConstantLength = 54, kFunctionCount = 59;
    // The offsets are written out by hand, so this stops the test if the builder's layout moves.
    // Otherwise the rows below would damage the wrong fields.
    ASSERT_EQ(good[kConstantType], 4);

    auto header = [&](std::size_t at, std::uint8_t value) {
        Bytes bytes = good;
        bytes[at] = value;
        return bytes;
    };
    Bytes trailing = good;
    trailing.push_back(0);
    // The 8-byte length occupies 22 to 29, so the word at 26 is its upper half. The length becomes
    // 0x100000003, and code that looked at the low word alone would see a valid 3.
    Bytes wideLength = withWord(test::luaChunk(main, 8), 26, 1); // the source length's high word

    struct Row {
        std::string name;
        Bytes bytes;
        std::string message;
    };
    // Several rows fix the order or the edge of a check. The 7-bit row breaks two header bytes at
    // once and expects the layout message, so the layout is judged before the length size. A count
    // of 0x1000000 passes the limit and fails later for lack of data, while 0x1000001 is refused
    // by the limit itself.
    std::vector<Row> rows{
        {"21 bytes", Bytes(good.begin(), good.begin() + 21), "luascript: not a compiled Lua chunk"},
        {"no signature", header(1, 'l'), "luascript: not a compiled Lua chunk"},
        {"version 5.1", header(4, 0x51), "luascript: unsupported chunk layout"},
        {"big-endian", header(5, 0), "luascript: unsupported chunk layout"},
        {"8-byte ints", header(6, 8), "luascript: unsupported chunk layout"},
        {"2-byte lengths", header(7, 2), "luascript: unsupported size_t"},
        {"a 7-bit field A and 2-byte lengths",
         [&] {
             Bytes b = header(7, 2);
             b[10] = 7;
             return b;
         }(),
         "luascript: unsupported chunk layout"},
        {"float numbers", header(13, 4), "luascript: unsupported chunk layout"},
        {"a constant of type 1", header(kConstantType, 1), "luascript: unknown constant type"},
        {"a count above 0x1000000", withWord(good, kLineCount, 0x1000001), "luascript: count too large"},
        {"a count of 0x1000000 past the data", withWord(good, kLineCount, 0x1000000),
         "BinaryReader: unexpected end of data"},
        {"a string past the chunk", withWord(good, kConstantLength, 10), "luascript: string longer than the chunk"},
        {"an 8-byte length with a high word", wideLength, "luascript: string longer than the chunk"},
        {"bytes after the chunk", trailing, "luascript: bytes after the chunk"},
        {"a function count past the data", withWord(good, kFunctionCount, 1), "BinaryReader: unexpected end of data"},
        {"a cut chunk", Bytes(good.begin(), good.end() - 1), "BinaryReader: unexpected end of data"},
        {"the header only", test::luaChunkHeader(4), "BinaryReader: unexpected end of data"},
    };
    // The undamaged chunk has to pass, or the failures below could not be put down to the change
    // made in each row.
    EXPECT_EQ(test::failureOf([&] { nativeChunk(good); }), "(no failure)");
    for (const Row& row : rows)
        EXPECT_EQ(test::failureOf([&] { nativeChunk(row.bytes); }), row.message) << row.name;
}

// The name length is given apart from the name so that a row can claim more bytes than it
// supplies. The leading word is stored low byte first and reads back as 0x12345678.
Bytes scriptResource(std::uint32_t nameLength, std::string_view name, const Bytes& chunk) {
    Bytes bytes{0x78, 0x56, 0x34, 0x12};
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(nameLength >> (8 * i)));
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    return bytes;
}

TEST(ScriptResource, ReadsTheHeaderNameAndChunk) {
    Bytes chunk = test::luaChunk(LuaFunction{}, 4);
    Script script = parse(scriptResource(6, "Object", chunk));
    EXPECT_EQ(script.header, 0x12345678u);
    EXPECT_EQ(script.name, "Object");
    // parse hands over the chunk as stored, still with 4-byte lengths; widening is left to
    // nativeChunk.
    EXPECT_EQ(script.chunk, chunk);
}

TEST(ScriptResource, RefusesShortNamesAndChunksWithoutTheSignature) {
    Bytes chunk = test::luaChunk(LuaFunction{}, 4);
    struct Row {
        std::string name;
        Bytes bytes;
        std::string message;
    };
    // A chunk shorter than the four signature bytes gets the same message as one with a wrong
    // signature, not the end-of-data error. In the second row, one byte is left after the header
    // word where four are needed.
    const Row rows[] = {
        {"a name past the data", scriptResource(400, "Obj", {}), "BinaryReader: unexpected end of data"},
        {"no name length", Bytes{1, 2, 3, 4, 5}, "BinaryReader: unexpected end of data"},
        {"a 3-byte chunk", scriptResource(1, "a", Bytes{0x1B, 'L', 'u'}), "luascript: not a compiled Lua chunk"},
        {"no signature", scriptResource(1, "a", Bytes{'-', '-', ' ', 'x', 'y'}), "luascript: not a compiled Lua chunk"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(test::failureOf([&] { parse(row.bytes); }), row.message) << row.name;
}

} // namespace
} // namespace wrn::luascript
