#include "compat/lua50_lib_support.h"
#include "compat/lua50_load_support.h"
#include "lua50/wrn_compile.h"
#include "support/lua50_program_gen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

// Seeded mutation runs over the chunk loader, the compiler and the pattern functions: the same inputs every run,
// so that a failure found here stays found. An input that fails is kept as a named row of patternBadInputs or of
// its component's bad-input table.
namespace {

using wrn::test::LibState;
using wrn::test::ProgramGenerator;

// The runtime's limits: 1000 instructions a hook call, 10,000,000 a run.
long hookCalls = 0;
long hookLimit = 10000;

void limitHook(lua_State* L, lua_Debug*) {
    if (++hookCalls > hookLimit) {
        lua_pushstring(L, "script ran too long (an endless loop?)");
        lua_error(L);
    }
}

// Runs the function on the top under the limit; any outcome but a crash is fine, and the state stays usable.
void runLimited(lua_State* L, long calls) {
    hookCalls = 0;
    hookLimit = calls;
    lua_sethook(L, limitHook, LUA_MASKCOUNT, 1000);
    int status = lua_pcall(L, 0, 0, 0);
    if (status != 0) {
        lua_pop(L, 1);
    }
    lua_sethook(L, nullptr, 0, 0);
    EXPECT_TRUE(status == 0 || status == LUA_ERRRUN || status == LUA_ERRMEM) << status;
}

class Mutator {
public:
    explicit Mutator(uint32_t seed) : state_(seed) {}
    uint32_t next() {
        state_ = state_ * 1103515245u + 12345u;
        return state_ >> 4;
    }
    size_t below(size_t n) { return n == 0 ? 0 : next() % n; }

    std::vector<uint8_t> flipBits(std::vector<uint8_t> bytes) {
        size_t flips = 1 + below(3);
        for (size_t i = 0; i < flips && !bytes.empty(); ++i) {
            bytes[below(bytes.size())] ^= static_cast<uint8_t>(1u << below(8));
        }
        return bytes;
    }

    // A count, size or length field set to a value of the kind that breaks readers.
    std::vector<uint8_t> mutateField(std::vector<uint8_t> bytes) {
        static const uint64_t kValues[] = {
            0, 1, 2, 0xFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x10000, 250, 251};
        size_t width = below(2) ? 4 : 8;
        if (bytes.size() < width) {
            return bytes;
        }
        size_t at = below(bytes.size() - width + 1);
        uint64_t value = kValues[below(std::size(kValues))];
        for (size_t i = 0; i < width; ++i) {
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
        }
        return bytes;
    }

    std::vector<uint8_t> cut(std::vector<uint8_t> bytes) {
        bytes.resize(below(bytes.size()));
        return bytes;
    }

private:
    uint32_t state_;
};

std::vector<uint8_t> chunkOf(const std::string& source) {
    return wrn::test::lua50Chunk(wrn::lua50::compileSource(source, "=fixture"));
}

// Loads mutated bytes: a refusal, or a function that dumps, loads again and runs inside its limits.
void checkMutant(lua_State* L, const std::vector<uint8_t>& bytes) {
    wrn::test::LoadResult loaded = wrn::test::loadChunk(L, bytes);
    if (loaded.status != 0) {
        EXPECT_FALSE(loaded.text.empty());
        return;
    }
    std::vector<uint8_t> dumped = wrn::test::dumpTop(L);
    EXPECT_FALSE(dumped.empty());
    runLimited(L, 100);
    EXPECT_EQ(wrn::test::loadChunk(L, dumped).status, 0);
    lua_settop(L, 0);
}

TEST(Lua50Mutation, mutatedChunksAreRefusedOrRunSafely) {
    const char* const fixtures[] = {
        "local t = {1, 2, x = 'y'} for i = 1, 3 do t[i] = i * 2 end return t",
        "local function f(a, ...) return a, arg.n end local u = 1 local g = function() u = u + 1 return u end "
        "return f(1, 2, 3), g()",
        "for k, v in {1, 2} do local s = k .. v end while false do end repeat local x = 1 until true",
        "local a, b = 1, 2 if a < b and not (a == b) then a = a ^ 2 elseif a then b = -b else a = nil end",
    };
    LibState state;
    Mutator mutate(1);
    for (const char* source : fixtures) {
        std::vector<uint8_t> chunk = chunkOf(source);
        ASSERT_EQ(wrn::test::loadChunk(state.get(), chunk).status, 0) << source;
        lua_settop(state.get(), 0);
        for (int i = 0; i < 400; ++i) {
            checkMutant(state.get(), mutate.flipBits(chunk));
            checkMutant(state.get(), mutate.mutateField(chunk));
        }
        for (int i = 0; i < 40; ++i) {
            checkMutant(state.get(), mutate.cut(chunk));
        }
    }
}

// Compiles the text: a syntax error with its position, or a function that loads and runs under the limits.
void checkText(lua_State* L, const std::string& text, long calls) {
    try {
        wrn::lua50::compileSource(text, "F");
    } catch (const wrn::lua50::SyntaxError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("[string \"F\"]:", 0), 0u) << e.what();
        EXPECT_NE(luaL_loadbuffer(L, text.data(), text.size(), "F"), 0);
        lua_settop(L, 0);
        return;
    }
    ASSERT_EQ(luaL_loadbuffer(L, text.data(), text.size(), "F"), 0) << text;
    runLimited(L, calls);
    lua_settop(L, 0);
}

TEST(Lua50Mutation, generatedProgramsCompileAndRunUnderTheLimits) {
    LibState state;
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        ProgramGenerator generator(seed);
        std::string program = generator.program(static_cast<int>(20 + seed % 180));
        try {
            wrn::lua50::compileSource(program, "F");
        } catch (const wrn::lua50::SyntaxError& e) {
            ADD_FAILURE() << "seed " << seed << ": " << e.what() << "\n" << program;
            continue;
        }
        checkText(state.get(), program, 10000);
    }
}

TEST(Lua50Mutation, byteNoiseAndMutatedProgramsAreSyntaxErrorsOrRun) {
    LibState state;
    Mutator mutate(7);
    for (int i = 0; i < 300; ++i) {
        std::string noise(mutate.below(200), '\0');
        for (char& c : noise) {
            c = static_cast<char>(mutate.next());
        }
        if (!noise.empty() && noise[0] == 27) {
            noise[0] = ' ';
        }
        checkText(state.get(), noise, 100);
    }
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        std::string program = ProgramGenerator(seed).program(60);
        std::vector<uint8_t> bytes(program.begin(), program.end());
        for (int i = 0; i < 10; ++i) {
            std::vector<uint8_t> mutated = mutate.flipBits(bytes);
            std::string text(mutated.begin(), mutated.end());
            if (text[0] == 27) {
                text[0] = ' ';
            }
            checkText(state.get(), text, 1000);
        }
    }
}

// A random pattern over the characters patterns treat specially, and a subject that can match it.
std::string randomText(Mutator& mutate, const char* alphabet, size_t maxLength) {
    std::string out;
    size_t n = mutate.below(maxLength + 1);
    size_t size = std::strlen(alphabet);
    for (size_t i = 0; i < n; ++i) {
        out += alphabet[mutate.below(size)];
    }
    return out;
}

const char* const kPatternErrors[] = {
    "malformed pattern (ends with `%')",
    "malformed pattern (missing `]')",
    "unbalanced pattern",
    "invalid pattern capture",
    "invalid capture index",
    "unfinished capture",
    "too many captures",
    "pattern too complex",
    "script ran too long (an endless loop?)",
};

bool isPatternError(const std::string& text) {
    for (const char* known : kPatternErrors) {
        if (text.size() >= std::strlen(known) &&
            text.compare(text.size() - std::strlen(known), std::string::npos, known) == 0) {
            return true;
        }
    }
    return false;
}

// Calls string.<function>(subject, pattern[, "%1"]) under the limits and checks what comes back.
void checkPatternCall(lua_State* L, const char* function, const std::string& subject, const std::string& pattern) {
    std::string call =
        std::string("return string.") + function + "(S, P" + (std::strcmp(function, "gsub") == 0 ? ", R)" : ")");
    if (std::strcmp(function, "gfind") == 0) {
        call = "local n = 0 for a in string.gfind(S, P) do n = n + 1 if n > 10000 then return -1 end end return n";
    }
    lua_pushstring(L, "S");
    lua_pushlstring(L, subject.data(), subject.size());
    lua_rawset(L, LUA_GLOBALSINDEX);
    lua_pushstring(L, "P");
    lua_pushlstring(L, pattern.data(), pattern.size());
    lua_rawset(L, LUA_GLOBALSINDEX);
    ASSERT_EQ(luaL_loadbuffer(L, call.data(), call.size(), "=pattern"), 0);
    hookCalls = 0;
    hookLimit = 10000;
    lua_sethook(L, limitHook, LUA_MASKCOUNT, 1000);
    int status = lua_pcall(L, 0, 2, 0);
    lua_sethook(L, nullptr, 0, 0);
    if (status != 0) {
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(not text)";
        EXPECT_TRUE(isPatternError(text)) << function << " '" << subject << "' '" << pattern << "': " << text;
    } else if (std::strcmp(function, "find") == 0 && lua_isnumber(L, -2)) {
        double start = lua_tonumber(L, -2);
        double end = lua_tonumber(L, -1);
        EXPECT_TRUE(start >= 1 && end >= start - 1 && end <= static_cast<double>(subject.size()))
            << "'" << subject << "' '" << pattern << "': " << start << ".." << end;
    } else if (std::strcmp(function, "gsub") == 0) {
        EXPECT_LE(lua_tonumber(L, -1), static_cast<double>(subject.size() + 1));
    }
    lua_settop(L, 0);
}

TEST(Lua50Mutation, randomPatternsAgainstRandomSubjects) {
    LibState state;
    lua_State* L = state.get();
    lua_pushstring(L, "R");
    lua_pushstring(L, "<%1>");
    lua_rawset(L, LUA_GLOBALSINDEX);
    Mutator mutate(3);
    for (int i = 0; i < 3000; ++i) {
        std::string pattern = randomText(mutate, "ab.%()[]^$*+-?1bdsaf", 12);
        std::string subject = randomText(mutate, "aab(])b ", 30);
        static const char* const kFunctions[] = {"find", "gsub", "gfind"};
        checkPatternCall(L, kFunctions[mutate.below(3)], subject, pattern);
    }
}

// Pattern inputs that reach the matcher's edges, with the error each must give.
TEST(Lua50Mutation, patternBadInputs) {
    LibState state;
    state.expectAll({
        // A long run of optional items would nest the matcher 5000 deep.
        {"return pcall(string.find, string.rep('a', 5000), string.rep('a?', 5000))", "false, \"pattern too complex\""},
        // A set left open at the very end of the pattern.
        {"return pcall(string.find, 'a', '[%')", "false, \"malformed pattern (missing `]')\""},
        {"return pcall(string.find, 'a', '[^')", "false, \"malformed pattern (missing `]')\""},
    });
}

} // namespace
