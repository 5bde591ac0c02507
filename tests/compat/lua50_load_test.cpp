/*
 * Builds Lua 5.0 binary chunks in memory and checks what the loader accepts, the exact error text
 * it gives for damaged input, and that lua_dump writes a loaded chunk back byte for byte. The plan
 * helpers describe function trees and lua50Chunk turns them into bytes; tests then overwrite
 * single fields, cut the end off or convert the chunk before handing it to loadChunk or runChunk.
 * A successful loadChunk leaves the function on the Lua stack until it is called or cleared, while
 * a failed one restores the top and keeps only the text.
 */
#include "compat/lua50_load_support.h"
#include "formats/code/luascript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using namespace wrn::test::lua50asm;
using wrn::test::dumpTop;
using wrn::test::function;
using wrn::test::loadChunk;
using wrn::test::LoadResult;
using wrn::test::lua50Chunk;
using wrn::test::LuaFunction;
using wrn::test::LuaStateHolder;
using wrn::test::num;
using wrn::test::ProtoConstant;
using wrn::test::ProtoPlan;
using wrn::test::runChunk;
using wrn::test::RunResult;
using wrn::test::runTop;
using wrn::test::str;

using Bytes = std::vector<uint8_t>;

// A tree with every part the layout has: lines, locals, upvalue names, each constant type, nested functions that
// inherit their source and one that has its own.
ProtoPlan richPlan() {
    // Returns upvalue 0: the second operand of ret is the number of values plus one, so ret(0, 2)
    // gives back one value. The cleared source makes this function inherit "=rich" from main.
    ProtoPlan inner = function({getupval(0, 0), ret(0, 2)});
    inner.source.clear();
    inner.nups = 1;
    inner.upvalueNames = {"x"};
    inner.lines = {3, 3};
    inner.lineDefined = 2;
    ProtoPlan other = function({loadk(0, 0), ret(0, 2), ret(0, 1)}, {str("other")});
    other.source = "@other.lua";
    // The move(0, 0) after closure(1, 0) is no copy: it tells the VM to bind inner's upvalue 0 to
    // register 0. The call then puts 42.5 in register 1, and ret(1, 5) returns registers 1 to 4:
    // 42.5, "a\0b", nil, nil. The empty string and the function other travel in the chunk, but no
    // instruction uses them.
    ProtoPlan main = function(
        {loadk(0, 0), closure(1, 0), move(0, 0), call(1, 1, 2), loadk(2, 1), loadk(3, 2), loadnil(4, 4), ret(1, 5)},
        {num(42.5), str("a"), ProtoConstant::nil(), str("")});
    // The explicit length is needed because a string built from the bare literal would stop at the
    // inner zero.
    main.constants[1].text = std::string("a\0b", 3);
    main.source = "=rich";
    // One entry for each of main's eight instructions.
    main.lines = {1, 2, 2, 2, 4, 4, 5, 5};
    // A local is a name and the range of instruction indexes in which it is live: x starts at 1,
    // just after the loadk that fills it, and both end at 8, the code's length.
    main.locals = {{"x", 1, 8}, {"f", 4, 8}};
    main.protos = {inner, other};
    return main;
}

// Other tests overwrite this chunk at fixed offsets, so its shape matters: a longer source name or
// a non-empty list would move the fields behind it.
Bytes smallestChunk() {
    ProtoPlan plan = function({ret(0, 1)});
    plan.source = "=t";
    plan.maxstacksize = 2;
    return lua50Chunk(plan);
}

// Wraps from the inside out, so only the last wrapper, the outermost function, gets a source name.
// Depth 3 gives a chain of four functions, the inner three without a source; at depth 0 the one
// function has none either.
Bytes nestedChunk(int depth) {
    ProtoPlan innermost = function({ret(0, 1)});
    innermost.source.clear();
    for (int level = 0; level < depth; ++level) {
        ProtoPlan outer = function({ret(0, 1)});
        outer.source = level + 1 == depth ? "=nest" : "";
        outer.protos = {innermost};
        innermost = outer;
    }
    return lua50Chunk(innermost);
}

TEST(Lua50Load, theWriterLaysOutTheSmallestChunkFieldByField) {
    // Typed by hand rather than built, so a mistake shared by writer and loader would still show.
    // Integers are little-endian; the source length takes eight bytes and each count four. The
    // last word is 0x801B: opcode 27 in the low six bits and a 1 in operand B, which starts at bit
    // 15.
    const Bytes expected = {
        0x1B, 'L',  'u',  'a',  0x50, 1,    4,    8,    4,   6,   8, 9, 9, 8, // signature, version, sizes
        0x12, 0xE6, 0x5B, 0xA1, 0xB0, 0xB9, 0xB2, 0x41,                       // pi times 10^8
        3,    0,    0,    0,    0,    0,    0,    0,    '=', 't', 0,          // source "=t" with its zero
        0,    0,    0,    0,                                                  // line defined
        0,    0,    0,    2,                                                  // nups, params, vararg, maxstacksize
        0,    0,    0,    0,    0,    0,    0,    0,    0,   0,   0, 0,       // lines, locals, upvalue names
        0,    0,    0,    0,    0,    0,    0,    0,                          // constants, functions
        1,    0,    0,    0,    0x1B, 0x80, 0,    0,                          // RETURN 0 1
    };
    EXPECT_EQ(smallestChunk(), expected);
    LuaStateHolder state;
    RunResult result = runChunk(state.get(), expected);
    EXPECT_EQ(result.status, 0) << result.error();
    EXPECT_TRUE(result.values.empty());
}

// Each row changes one byte of a fresh chunk. Byte 4 holds the version as two hex digits, so 0x51
// reads as 5.1. Byte 21 is the top byte of the test number: 0x42 instead of 0x41 raises the
// exponent by 16 and makes the value 65536 times too large.
TEST(Lua50Load, eachWrongHeaderByteGivesFiveZerosText) {
    struct Case {
        size_t at;
        uint8_t value;
        const char* text;
    };
    const Case cases[] = {
        {1, 'l', "bad signature in N"},
        {3, 'A', "bad signature in N"},
        {4, 0x51, "N too new: read version 5.1; expected at most 5.0"},
        {4, 0x40, "N too old: read version 4.0; expected at least 5.0"},
        {5, 0, "unsupported byte order in N"},
        {6, 8, "virtual machine mismatch in N: size of int is 4 but read 8"},
        {7, 4, "virtual machine mismatch in N: size of size_t is 8 but read 4"},
        {8, 8, "virtual machine mismatch in N: size of Instruction is 4 but read 8"},
        {9, 7, "virtual machine mismatch in N: size of OP is 6 but read 7"},
        {10, 9, "virtual machine mismatch in N: size of A is 8 but read 9"},
        {11, 8, "virtual machine mismatch in N: size of B is 9 but read 8"},
        {12, 10, "virtual machine mismatch in N: size of C is 9 but read 10"},
        {13, 4, "virtual machine mismatch in N: size of number is 8 but read 4"},
        {21, 0x42, "unknown number format in N"},
    };
    LuaStateHolder state;
    for (const Case& c : cases) {
        Bytes chunk = smallestChunk();
        chunk[c.at] = c.value;
        LoadResult result = loadChunk(state.get(), chunk);
        EXPECT_EQ(result.status, LUA_ERRRUN) << c.at;
        EXPECT_EQ(result.text, c.text) << c.at;
    }
}

// A differing fraction is accepted, so 314159265.9 loads while 314159266.0 is refused. The huge
// values, the infinity and the NaN are here because converting them to an integer type is
// undefined in C++, so the comparison has to cope with them in another way.
TEST(Lua50Load, theTestNumberIsComparedByItsIntegerPart) {
    LuaStateHolder state;
    const double huge = 1.05511e257, infinity = std::numeric_limits<double>::infinity();
    for (double test : {314159265.0, 314159265.9, 3.14159265358979, 314159266.0, huge, -huge, infinity,
                        std::numeric_limits<double>::quiet_NaN()}) {
        Bytes chunk = smallestChunk();
        std::memcpy(&chunk[14], &test, 8);
        // trunc passes infinity and NaN through, and neither equals the constant, so both count as
        // different.
        bool same = std::trunc(test) == 314159265.0;
        LoadResult result = loadChunk(state.get(), chunk);
        EXPECT_EQ(result.status == 0, same) << test << ": " << result.text;
        if (!same) {
            EXPECT_EQ(result.text, "unknown number format in N");
        }
    }
}

// Only the one leading mark goes; the rest of the name, its space included, is kept.
TEST(Lua50Load, theNameInLoadTextsDropsALeadingEqualsOrAt) {
    LuaStateHolder state;
    Bytes chunk = smallestChunk();
    chunk[2] = 'x';
    for (const char* name : {"script 7", "=script 7", "@script 7"}) {
        EXPECT_EQ(loadChunk(state.get(), chunk, name).text, "bad signature in script 7") << name;
    }
}

// Tries every proper prefix, 1 to 68 bytes for the smallest chunk, so fields are cut at their
// start as well as in their middle. Length 0 is left out because the first byte is what selects
// the binary loader.
TEST(Lua50Load, inputThatEndsAnywhereIsAnUnexpectedEnd) {
    LuaStateHolder state;
    lua_State* L = state.get();
    for (const Bytes& whole : {smallestChunk(), lua50Chunk(richPlan()), nestedChunk(3)}) {
        for (size_t length = 1; length < whole.size(); ++length) {
            Bytes cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length));
            LoadResult result = loadChunk(L, cut);
            ASSERT_EQ(result.text, "unexpected end of file in N") << length << " of " << whole.size();
        }
        // The uncut chunk must load, which shows that the refusals above came from the lost tail
        // alone.
        EXPECT_EQ(loadChunk(L, whole).status, 0);
        lua_settop(L, 0);
    }
}

// The cap leaves 256 KiB of room, so reserving memory from a count before comparing it with the
// remaining input would end in a memory error instead of the expected text. Read as signed 32-bit
// integers, the three values are the largest, the smallest and -1.
TEST(Lua50Load, hugeCountsAndLengthsAreRefusedBeforeAnythingIsMade) {
    // In the smallest chunk the source length sits at 22 and the six counts, back to back, from 41.
    const size_t fields[] = {22, 41, 45, 49, 53, 57, 61};
    LuaStateHolder state;
    lua_State* L = state.get();
    wrn::test::setLuaTestCap(wrn_lua_totalbytes(L) + 256 * 1024);
    for (size_t at : fields) {
        for (uint32_t count : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
            Bytes chunk = smallestChunk();
            // At offset 22 this replaces only the low half of the eight-byte source length. The
            // high half stays zero, so 0xFFFFFFFF means almost 4 GiB there, not a negative length.
            std::memcpy(&chunk[at], &count, 4);
            LoadResult result = loadChunk(L, chunk);
            EXPECT_EQ(result.status, LUA_ERRRUN) << at << " " << count;
            EXPECT_EQ(result.text, "unexpected end of file in N") << at << " " << count;
        }
    }
    // setLuaTestCap takes no state, so the cap is not bound to this one and has to be lifted here.
    wrn::test::setLuaTestCap(0);
}

TEST(Lua50Load, stringsDropTheirStoredZeroAndKeepInnerZeros) {
    LuaStateHolder state;
    ProtoPlan plan = function({loadk(0, 0), loadk(1, 1), loadk(2, 2), ret(0, 4)},
                              {str("abc"), ProtoConstant::of(std::string("a\0b", 3)), str("")});
    RunResult result = runChunk(state.get(), lua50Chunk(plan));
    ASSERT_EQ(result.status, 0) << result.error();
    // Strings come back in quotes, so the middle value is five bytes: two quotes, a, the zero and
    // b.
    EXPECT_EQ(result.values, (std::vector<std::string>{"\"abc\"", std::string("\"a\0b\"", 5), "\"\""}));
}

// The call of a nil global fails inside nested, which stores no source, so "parent" can only come
// from main. The 7 comes from nested.lines.
TEST(Lua50Load, aNestedFunctionWithoutASourceTakesItsParents) {
    ProtoPlan nested = function({getglobal(0, 0), call(0, 1, 1), ret(0, 1)}, {str("missing")});
    nested.source.clear();
    nested.lines = {7, 7, 7};
    ProtoPlan main = function({closure(0, 0), call(0, 1, 1), ret(0, 1)});
    main.source = "=parent";
    main.protos = {nested};
    LuaStateHolder state;
    RunResult result = runChunk(state.get(), lua50Chunk(main));
    EXPECT_EQ(result.status, LUA_ERRRUN);
    EXPECT_EQ(result.error(), "parent:7: attempt to call global `missing' (a nil value)");
}

// A function may carry no upvalue names or exactly nups of them; any other count is refused. An
// empty expected text stands for success, since loadChunk fills the text only on failure.
TEST(Lua50Load, upvalueNameCountsAndConstantTypesGiveTheirOwnTexts) {
    ProtoPlan nested = function({getupval(0, 0), ret(0, 2)});
    nested.nups = 1;
    ProtoPlan main = function({closure(0, 0), move(0, 0), ret(0, 2)});
    main.protos = {nested};
    LuaStateHolder state;
    lua_State* L = state.get();
    struct Case {
        std::vector<std::string> names;
        const char* text;
    };
    const Case cases[] = {
        {{}, ""},
        {{"u"}, ""},
        {{"u", "v"}, "bad nupvalues in N: read 2; expected 1"},
    };
    for (const Case& c : cases) {
        main.protos[0].upvalueNames = c.names;
        LoadResult result = loadChunk(L, lua50Chunk(main));
        EXPECT_EQ(result.text, c.text) << c.names.size();
        lua_settop(L, 0);
    }
    LuaFunction withBoolean = wrn::test::chunkFunction(function({ret(0, 1)}, {num(1)}));
    // In Lua 1, 2 and 5 are boolean, light userdata and table, real types that a 5.0 constant
    // cannot have; 0xFF is no type at all.
    for (uint8_t type : {1, 2, 5, 0xFF}) {
        withBoolean.constants[0].type = type;
        EXPECT_EQ(loadChunk(L, lua50Chunk(withBoolean)).text, "bad constant type (" + std::to_string(type) + ") in N");
    }
}

TEST(Lua50Load, theBinaryPathIsTakenExactlyWhenTheFirstByteIs27) {
    LuaStateHolder state;
    lua_State* L = state.get();
    Bytes chunk = smallestChunk();
    chunk[1] = 'X';
    EXPECT_EQ(loadChunk(L, chunk).text, "bad signature in N");
    // Byte 1 is still 'X', so reading this input as binary would have to complain of the signature
    // again.
    chunk[0] = 'x';
    LoadResult asText = loadChunk(L, chunk);
    EXPECT_NE(asText.status, 0);
    EXPECT_EQ(asText.text.find("signature"), std::string::npos) << asText.text;
}

TEST(Lua50Load, aFailedLoadLeavesItsTextOnTopAndTheStateReadyForTheNext) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_pushliteral(L, "below");
    // The move reads register 9, beyond the function's registers. It is the first instruction,
    // hence the "at 0" in the text.
    Bytes bad = lua50Chunk(function({move(0, 9), ret(0, 1)}));
    Bytes bytes = smallestChunk();
    // Called directly because loadChunk would take the error text off the stack.
    EXPECT_EQ(luaL_loadbuffer(L, reinterpret_cast<const char*>(bad.data()), bad.size(), "script 3"), LUA_ERRRUN);
    ASSERT_EQ(lua_gettop(L), 2);
    EXPECT_EQ(std::string(lua_tostring(L, -1)), "bad code in script 3: register out of range at 0");
    lua_pop(L, 1);
    ProtoPlan good = function({loadk(0, 0), ret(0, 2)}, {num(5)});
    RunResult result = runChunk(L, lua50Chunk(good));
    EXPECT_EQ(result.values, (std::vector<std::string>{"5"}));
    EXPECT_EQ(std::string(lua_tostring(L, 1)), "below");
}

// Reader state for lua_load. The bytes are borrowed and must outlive the load; at is the index of
// the next byte to hand out.
struct Pieces {
    const Bytes* bytes;
    size_t at = 0;
};

// Null ends the input, and at does not move then, so a further call ends it again. Single bytes
// put a piece boundary inside every field wider than one byte.
const char* oneByteAtATime(lua_State*, void* ud, size_t* size) {
    Pieces* pieces = static_cast<Pieces*>(ud);
    if (pieces->at == pieces->bytes->size()) {
        return nullptr;
    }
    *size = 1;
    return reinterpret_cast<const char*>(pieces->bytes->data() + pieces->at++);
}

TEST(Lua50Load, luaLoadGathersTheReadersPieces) {
    LuaStateHolder state;
    lua_State* L = state.get();
    Bytes bytes = lua50Chunk(richPlan());
    Pieces pieces{&bytes};
    ASSERT_EQ(lua_load(L, oneByteAtATime, &pieces, "pieces"), 0);
    // The name "pieces" does not show up in the dump, because the chunk brings its own source,
    // "=rich".
    EXPECT_EQ(dumpTop(L), bytes);
}

// Inherited sources are the delicate part: inner is stored without one, takes its parent's on
// loading, and must be written without one again.
TEST(Lua50Dump, aLoadedChunkDumpsToTheSameBytes) {
    LuaStateHolder state;
    lua_State* L = state.get();
    for (const Bytes& bytes : {smallestChunk(), lua50Chunk(richPlan()), nestedChunk(5)}) {
        ASSERT_EQ(loadChunk(L, bytes).status, 0);
        EXPECT_EQ(dumpTop(L), bytes);
        lua_settop(L, 0);
    }
}

TEST(Lua50Dump, aGameChunkConvertedLoadsAndDumpsToTheConvertedBytes) {
    Bytes game = lua50Chunk(wrn::test::chunkFunction(richPlan()), 4);
    Bytes native = wrn::luascript::nativeChunk(game);
    LuaStateHolder state;
    lua_State* L = state.get();
    ASSERT_EQ(loadChunk(L, native, "script 9").status, 0);
    EXPECT_EQ(dumpTop(L), native);
    // The call removes the function from the stack, so the dump has to come first.
    RunResult result = runTop(L, 0);
    ASSERT_EQ(result.status, 0) << result.error();
    EXPECT_EQ(result.values, (std::vector<std::string>{"42.5", std::string("\"a\0b\"", 5), "nil", "nil"}));
}

TEST(Lua50Dump, onlyALuaFunctionWithoutUpvaluesDumps) {
    LuaStateHolder state;
    lua_State* L = state.get();
    // The main function answers a closure with one upvalue.
    ProtoPlan maker = function({loadk(0, 0), closure(1, 0), move(0, 0), ret(1, 2)}, {num(1)});
    ProtoPlan inner = function({getupval(0, 0), ret(0, 2)});
    inner.nups = 1;
    maker.protos = {inner};
    ASSERT_EQ(loadChunk(L, lua50Chunk(maker)).status, 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    // The single marker byte makes any write visible. lua_dump answers 0 when it refuses, unlike
    // lua_load, where 0 is success.
    Bytes out = {1};
    EXPECT_EQ(lua_dump(L, wrn::test::appendBytes, &out), 0);
    EXPECT_EQ(out, Bytes{1}) << "nothing written";
    lua_pushcfunction(L, [](lua_State*) { return 0; });
    EXPECT_EQ(lua_dump(L, wrn::test::appendBytes, &out), 0);
    lua_pushnumber(L, 1);
    EXPECT_EQ(lua_dump(L, wrn::test::appendBytes, &out), 0);
    EXPECT_EQ(out, Bytes{1});
}

} // namespace
