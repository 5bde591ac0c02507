/*
 * Tests a Lua 5.0 compiler from two sides: by what compiled programs print or fail with, and by
 * the instructions, constants and nested functions that compileSource plans. outputOf gives each
 * program a state of its own, adds the globals it may call and passes the text to runSource, which
 * runs it from its dump, so these cases cover the dump as well. Syntax error texts come from
 * syntaxErrorOf, which needs no Lua state. Case tables carry the expected text, and the loop below
 * a table compares it exactly unless a row asks for less.
 */
#include "compat/lua50_compile_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace wrn::test::lua50asm;
using wrn::lua50::compileSource;
using wrn::test::installPrint;
using wrn::test::LuaStateHolder;
using wrn::test::runSource;
using wrn::test::syntaxErrorOf;
using wrn::test::takeOutput;

// Lua's `next' for these states. The first argument must be a table; the second is the key to go
// on from.
int testNext(lua_State* L) {
    // Pads a missing key with nil, which starts the walk, and drops extra arguments so that the
    // key is on top, where lua_next takes it.
    lua_settop(L, 2);
    if (lua_next(L, 1) != 0) {
        return 2;
    }
    // At the end lua_next has popped the key and pushed nothing, so the nil that stops a generic
    // `for' is pushed here.
    lua_pushnil(L);
    return 1;
}

// In 5.0 the `^' operator calls the global `__pow', so a program that uses it stops with an error
// unless this is registered.
int testPow(lua_State* L) {
    lua_pushnumber(L, std::pow(lua_tonumber(L, 1), lua_tonumber(L, 2)));
    return 1;
}

// Runs the text and answers its printed output, or the error text.
std::string outputOf(const std::string& source, const char* name = "S") {
    // A new state per call keeps globals set by one case, such as `t' or `f', out of the next.
    LuaStateHolder holder;
    lua_State* L = holder.get();
    installPrint(L);
    // Needed even where a program does not name it: 5.0 walks a table given straight to `for k, v
    // in t' with the global `next'.
    lua_register(L, "next", testNext);
    lua_register(L, "__pow", testPow);
    auto result = runSource(L, source, name);
    // Output printed before the failure is dropped; the prefix makes the error show up in the
    // comparison with the expected output.
    if (result.status != 0) {
        return "error: " + result.error();
    }
    return takeOutput(L);
}

// Backslashes are doubled where the Lua scanner is to see the escape. In the `escapes' row the
// second string holds a raw tab instead, so the program itself compares the two. In the CR row
// `string_len' is an unset global, so `nil and 0' is nil and `or' yields the result of the
// comparison.
TEST(Lua50Compile, lexicalRules) {
    struct Case {
        const char* name;
        std::string source;
        std::string output;
    };
    const Case cases[] = {
        {"nested long string", "print([[a[[b]]c]])", "a[[b]]c\n"},
        {"LF after [[ dropped", "print([[\nx]])", "x\n"},
        {"CR after [[ kept", "print(string_len and 0 or [[\r\nx]] == '\\r\\nx')", "true\n"},
        {"nested long comment", "--[[ x [[ y ]] z ]] print(1)", "1\n"},
        {"dash bracket is a line comment", "--[ x\nprint(2)", "2\n"},
        {"decimal escape", "print('\\65\\066x')", "ABx\n"},
        {"unknown escape is the character", "print('\\q')", "q\n"},
        {"escapes", "print('a\\tb' == 'a\tb', '\\\\')", "true\t\\\n"},
        {"exponent", "print(1.5e2, .5)", "150\t0.5\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outputOf(c.source), c.output) << c.name;
    }
}

// The text after `near' shows how far the scanner had read. In `0x10' the number ends at 0 and x10
// becomes a name, hence the missing bracket, while `1.2.3' is taken whole before it is refused.
// '\256' fails because a decimal escape must fit in a byte.
TEST(Lua50Compile, lexicalErrors) {
    struct Case {
        std::string source;
        std::string error;
    };
    const Case cases[] = {
        {"print(0x10)", "[string \"S\"]:1: `)' expected near `x10'"},
        {"x = 3..2", "[string \"S\"]:1: ambiguous syntax (decimal point x string concatenation) near `3..'"},
        {"x = '\\256'", "[string \"S\"]:1: escape sequence too large near `'\\256'"},
        {"x = 1.2.3", "[string \"S\"]:1: malformed number near `1.2.3'"},
        {"x = 'abc\ny'", "[string \"S\"]:1: unfinished string near `'abc'"},
        {"x = [[abc", "[string \"S\"]:1: unfinished long string near `<eof>'"},
        {"--[[ x", "[string \"S\"]:1: unfinished long comment near `<eof>'"},
        // Only LF counts lines, so CR LF texts report the LF-counted line.
        {"x = 1\r\ny = 2\r\nz z\r\n", "[string \"S\"]:3: `=' expected near `z'"},
        {"x = 1\r\r\rz z", "[string \"S\"]:1: `=' expected near `z'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(syntaxErrorOf(c.source), c.error) << c.source;
    }
}

TEST(Lua50Compile, syntaxErrorsReadAsFiveZero) {
    // One local more than the limit of 200.
    std::string manyLocals;
    for (int i = 0; i < 201; ++i) {
        manyLocals += "local v" + std::to_string(i) + "\n";
    }
    // 33 outer locals stay well below the limit on locals, so using them all inside one function
    // can only break the limit of 32 upvalues. Without these declarations the names would be
    // globals and take no upvalue at all.
    std::string manyUpvalues;
    for (int i = 0; i < 33; ++i) {
        manyUpvalues += "local u" + std::to_string(i) + "\n";
    }
    manyUpvalues += "function f() return ";
    for (int i = 0; i < 33; ++i) {
        manyUpvalues += (i ? "+u" : "u") + std::to_string(i);
    }
    manyUpvalues += " end";
    // The brackets balance, so the nesting depth is the only thing wrong with this text.
    std::string deep = "x = " + std::string(201, '(') + "1" + std::string(201, ')');
    struct Case {
        std::string source;
        std::string error; // exact, or a part of it when `partOnly`
        bool partOnly = false;
    };
    const Case cases[] = {
        {"\n\ny x", "[string \"S\"]:3: `=' expected near `x'"},
        {"x = = 1", "[string \"S\"]:1: unexpected symbol near `='"},
        {"local 1", "[string \"S\"]:1: <name> expected near `1'"},
        {"for i x", "[string \"S\"]:1: `=' or `in' expected near `x'"},
        {"if x then", "[string \"S\"]:1: `end' expected near `<eof>'"},
        {"if x then\n\n", "[string \"S\"]:3: `end' expected (to close `if' at line 1) near `<eof>'"},
        {"return 1 x", "[string \"S\"]:1: `<eof>' expected near `x'"},
        {"break", "[string \"S\"]:1: no loop to break near `<eof>'"},
        {"while 1 do break x() end", "[string \"S\"]:1: `end' expected near `x'"},
        {"x = ...", "[string \"S\"]:1: unexpected symbol near `...'"},
        {"function f(...) return ... end", "[string \"S\"]:1: unexpected symbol near `...'"},
        {"function f(..., a) end", "[string \"S\"]:1: `)' expected near `,'"},
        {"x = 5 % 2", "[string \"S\"]:1: unexpected symbol near `%'"},
        {"x = #t", "[string \"S\"]:1: unexpected symbol near `#'"},
        {"f\n(g)", "[string \"S\"]:2: ambiguous syntax (function call x new statement) near `('"},
        {"x", "[string \"S\"]:1: `=' expected near `<eof>'"},
        {"(a) = 1", "[string \"S\"]:1: syntax error near `='"},
        {manyLocals, "too many local variables (limit=200)", true},
        {manyUpvalues, "too many upvalues (limit=32)", true},
        {deep, "[string \"S\"]:1: chunk has too many syntax levels", true},
    };
    for (const Case& c : cases) {
        std::string error = syntaxErrorOf(c.source);
        if (c.partOnly) {
            // These rows leave out the rest of the message, such as the token it stops near.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, c.error) << c.source;
        }
    }
}

TEST(Lua50Compile, loadbufferGivesTheSyntaxStatusAndText) {
    LuaStateHolder holder;
    auto result = runSource(holder.get(), "x = = 1", "S");
    EXPECT_EQ(result.status, LUA_ERRSYNTAX);
    EXPECT_EQ(result.error(), "[string \"S\"]:1: unexpected symbol near `='");
    // Shows that a failed load leaves nothing behind on the stack; the same state then serves for
    // the second run.
    EXPECT_EQ(lua_gettop(holder.get()), 0);
    // An empty text is a valid chunk that returns no values.
    result = runSource(holder.get(), "", "empty");
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.values.empty());
}

// Rows whose result depends on a rule that is easy to break. `i, t[i] = i + 1, 20' must index with
// the old i, so t[1] becomes 20 while i becomes 2. A call gives all its results only in last
// place: {0, f()} has four items, but {f(), 9} has two. -2 ^ 2 is -4 since the power binds tighter
// than the minus, and 2 ^ 3 ^ 2 groups from the right as 2 ^ 9. The 100000 tail calls finish only
// if each one reuses its caller's frame.
TEST(Lua50Compile, grammarAndSemantics) {
    struct Case {
        const char* name;
        const char* source;
        const char* output;
    };
    const Case cases[] = {
        {"vararg arg", "function f(a, ...) print(a, arg.n, arg[1], arg[2]) end f(1, 2, 3) f()",
         "1\t2\t2\t3\nnil\t0\tnil\tnil\n"},
        {"arg in main is a global", "print(arg)", "nil\n"},
        {"for in table", "t = {10, 20, 30} s = 0 for k, v in t do s = s + k * v end print(s)", "140\n"},
        {"for in next", "s = 0 for k, v in next, {5, 6} do s = s + v end print(s)", "11\n"},
        {"method names", "a = {b = {c = {}}} function a.b.c:m(x) return self == a.b.c, x end print(a.b.c:m(4))",
         "true\t4\n"},
        {"local function recursion",
         "local function fact(n) if n <= 1 then return 1 end return n * fact(n - 1) end print(fact(10))", "3628800\n"},
        {"call sugar", "function f(x) return x end print(f'str', f{1}[1], f[[long]])", "str\t1\tlong\n"},
        {"constructor separators", "t = {1, 2; 3, x = 4; [5] = 6,} print(t[1], t[3], t.x, t[5])", "1\t3\t4\t6\n"},
        {"and or not", "print(1 and 2, nil and 1, false or 3, nil or false, not nil, not 0)",
         "2\tnil\t3\tfalse\ttrue\tfalse\n"},
        {"comparisons as values", "a = 1 b = 2 print(a < b, a > b, a <= 1, a >= 2, a == 1, a ~= 1)",
         "true\tfalse\ttrue\tfalse\ttrue\tfalse\n"},
        {"mixed conditions", "x = 3 print(x > 1 and x < 5 or 'no', x > 4 and 'a' or 'b', not (x == 3) or 7)",
         "true\tb\t7\n"},
        {"precedence", "print(-2 ^ 2, 2 + 3 * 4, 2 ^ 3 ^ 2, 1 .. 2 .. 3, (2 + 3) * 4)", "-4\t14\t512\t123\t20\n"},
        {"multiple assignment", "a, b, c = 1, 2 print(a, b, c) a, b = b, a print(a, b)", "1\t2\tnil\n2\t1\n"},
        {"assignment conflict", "local t = {} local i = 1 i, t[i] = i + 1, 20 print(i, t[1], t[2])", "2\t20\tnil\n"},
        {"multiple results",
         "function f() return 1, 2, 3 end local a, b, c, d = f() print(a, b, c, d) print(f()) print((f()))",
         "1\t2\t3\tnil\n1\t2\t3\n1\n"},
        {"list with call last",
         "function f() return 1, 2, 3 end t = {0, f()} print(t[1], t[4]) t = {f(), 9} print(t[1], t[2], t[3])",
         "0\t3\n1\t9\tnil\n"},
        {"forty items",
         "t = "
         "{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,"
         "40} print(t[32], t[33], t[40])",
         "32\t33\t40\n"},
        {"while repeat break",
         "i = 0 while true do i = i + 1 if i > 3 then break end end repeat i = i - 1 until i == 0 print(i)", "0\n"},
        {"numeric for step", "s = '' for i = 10, 1, -3 do s = s .. i .. ' ' end print(s)", "10 7 4 1 \n"},
        {"closures count",
         "function counter() local n = 0 return function() n = n + 1 return n end end c = counter() c() print(c(), "
         "counter()())",
         "2\t1\n"},
        {"tail call", "function loop(n) if n == 0 then return 'done' end return loop(n - 1) end print(loop(100000))",
         "done\n"},
        {"elseif",
         "function g(x) if x == 1 then return 'a' elseif x == 2 then return 'b' else return 'c' end end print(g(1), "
         "g(2), g(3))",
         "a\tb\tc\n"},
        {"nested functions upvalues",
         "local a = 1 function f() local b = 2 return function() return a + b end end print(f()())", "3\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outputOf(c.source), c.output) << c.name;
    }
}

// The first row would loop for ever if `until' saw the body's local, since 1 is never equal to
// 'global'. In the third, the step is added to whatever the body left in i: 1 becomes 3 and steps
// to 4, 4 becomes 6 and steps to 7, then 10, which gives 14710. Closures over i share one
// variable, which still holds 3 after the loop, whereas a local of the body is new in each round,
// also when `break' leaves it.
TEST(Lua50Compile, scopingFollowsFiveZero) {
    struct Case {
        const char* name;
        const char* source;
        const char* output;
    };
    const Case cases[] = {
        {"repeat body local not in until",
         "x = 'global' local n = 0 repeat local x = 1 n = n + 1 until x == 'global' print(n)", "1\n"},
        {"closures share the numeric loop variable",
         "f = {} for i = 1, 3 do f[i] = function() return i end end print(f[1](), f[2](), f[3]())", "3\t3\t3\n"},
        {"assigning the loop variable changes the iteration",
         "s = '' for i = 1, 10 do s = s .. i i = i + 2 end print(s)", "14710\n"},
        {"body locals are fresh",
         "f = {} for i = 1, 3 do local j = i f[i] = function() return j end end print(f[1](), f[2](), f[3]())",
         "1\t2\t3\n"},
        {"fresh locals in while body",
         "f = {} local i = 0 while i < 2 do i = i + 1 local k = i f[i] = function() return k end end print(f[1](), "
         "f[2]())",
         "1\t2\n"},
        {"break closes a captured local",
         "f = {} for i = 1, 5 do local k = i * 2 f[i] = function() return k end if i == 2 then break end end "
         "print(f[1](), f[2]())",
         "2\t4\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outputOf(c.source), c.output) << c.name;
    }
}

std::vector<uint32_t> codeOf(const wrn::lua50::ProtoPlan& p) { return p.code; }

// Pins exact instruction sequences, so a change in register use, constant order or jump distance
// fails here even when programs still behave the same.
TEST(Lua50Compile, codeShapes) {
    // The step reuses constant 0, the same 1 as the start. SUB takes the step off the start
    // because FORLOOP adds it before each test, the first included. With an empty body FORLOOP
    // jumps back by one, to itself.
    auto p = compileSource("for i = 1, 2 do end", "=s");
    EXPECT_EQ(codeOf(p), (std::vector<uint32_t>{loadk(0, 0), loadk(1, 1), loadk(2, 0), sub(0, 0, 2), jmp(0),
                                                forloop(0, -1), ret(0, 1)}));
    // LOADNIL fills the two registers after `t', as the loop needs three values. TFORPREP jumps
    // ahead by 0 to TFORLOOP, and the JMP by -2 returns to it.
    p = compileSource("for k, v in t do end", "=s");
    EXPECT_EQ(codeOf(p), (std::vector<uint32_t>{getglobal(0, 0), loadnil(1, 2), tforprep(0, 0), tforloop(0, 1), jmp(-2),
                                                ret(0, 1)}));
    // The operand 2 of TAILCALL means one argument. The RETURN after it passes on all results, and
    // the last one closes the chunk, as it does after any code.
    p = compileSource("return f(x)", "=s");
    EXPECT_EQ(codeOf(p),
              (std::vector<uint32_t>{getglobal(0, 0), getglobal(1, 1), tailcall(0, 2), ret(0, 0), ret(0, 1)}));
    p = compileSource("local a, b = 1, 2 return a ^ b", "=s");
    EXPECT_EQ(codeOf(p)[2], pow(2, 0, 1));
    EXPECT_FALSE(p.vararg);
    EXPECT_EQ(p.code.back(), ret(0, 1));
    // Nil becomes a constant only as an RK operand.
    p = compileSource("local a = nil t[1] = nil", "=s");
    // Constants are `t', 1 and nil, in order of use; `local a = nil' adds none. The assertion
    // guards the index on the next line.
    ASSERT_EQ(p.constants.size(), 3u);
    EXPECT_EQ(p.constants[2].kind, wrn::lua50::ProtoConstant::Kind::Nil);
    p = compileSource("local a = nil", "=s");
    EXPECT_TRUE(p.constants.empty());
    // Upvalues as pseudo-instructions: a local of the function, then an upvalue of it.
    p = compileSource("local a function f() local b return function() return a, b end end", "=s");
    // One upvalue, so one pseudo-instruction follows the CLOSURE: a MOVE whose second operand is
    // the register of `a' in the main chunk.
    EXPECT_EQ(p.code[0], closure(1, 0));
    EXPECT_EQ(p.code[1], move(0, 0));
    const auto& inner = p.protos[0];
    EXPECT_EQ(inner.code[0], closure(1, 0)); // a fresh frame needs no LOADNIL for `b'
    EXPECT_EQ(inner.code[1], getupval(0, 0));
    EXPECT_EQ(inner.code[2], move(0, 0));
    // Upvalues are numbered in order of first use, here `a' before `b', and the
    // pseudo-instructions above must keep that same order.
    EXPECT_EQ(inner.protos[0].nups, 2);
    EXPECT_EQ(inner.protos[0].upvalueNames, (std::vector<std::string>{"a", "b"}));
    // The nested function carries no source name of its own.
    EXPECT_TRUE(inner.source.empty());
    EXPECT_EQ(inner.lineDefined, 1);
}

TEST(Lua50Compile, constructorsFlushEveryThirtyTwoItems) {
    std::string items;
    // The last item leaves a comma behind, which the constructor accepts without adding an item.
    for (int i = 1; i <= 40; ++i) {
        items += std::to_string(i) + ",";
    }
    auto p = compileSource("t = {" + items + "}", "=s");
    std::vector<uint32_t> lists;
    for (uint32_t i : p.code) {
        // The low six bits of an instruction are its opcode; these two are SETLIST and SETLISTO.
        if ((i & 0x3F) == 31 || (i & 0x3F) == 32) {
            lists.push_back(i);
        }
    }
    // The operand is the zero-based index of the last item in the batch: 31 stores items 1 to 32
    // and 39 stores the remaining 33 to 40.
    EXPECT_EQ(lists, (std::vector<uint32_t>{setlist(0, 31), setlist(0, 39)}));
    // The number of items is not known before the call returns, so CALL keeps all results and
    // SETLISTO stores everything up to the top of the stack.
    p = compileSource("t = {f()}", "=s");
    EXPECT_EQ(codeOf(p), (std::vector<uint32_t>{newtable(0, 1, 0), getglobal(1, 1), call(1, 1, 0), setlisto(0, 0),
                                                setglobal(0, 0), ret(0, 1)}));
}

// Since runSource runs the dumped form, these messages also show that line numbers, local names
// and the chunk name survive the dump. A name starting with `=' is shown bare, and one of several
// lines is cut to its first.
TEST(Lua50Compile, runtimeErrorsCarryTheTextNameAndLine) {
    std::string forty(39, '\n');
    struct Case {
        std::string source;
        const char* name;
        std::string error;
    };
    const Case cases[] = {
        {"nofunc()", "N", "[string \"N\"]:1: attempt to call global `nofunc' (a nil value)"},
        {"x = 1\nlocal t = nil\nt.x = 1", "N", "[string \"N\"]:3: attempt to index local `t' (a nil value)"},
        {forty + "y = {} .. 1", "N", "[string \"N\"]:40: attempt to concatenate a table value"},
        {"nofunc()", "line one\nline two", "[string \"line one...\"]:1: attempt to call global `nofunc' (a nil value)"},
        {"nofunc()", "=named", "named:1: attempt to call global `nofunc' (a nil value)"},
    };
    for (const Case& c : cases) {
        LuaStateHolder holder;
        auto result = runSource(holder.get(), c.source, c.name);
        EXPECT_EQ(result.status, LUA_ERRRUN) << c.source;
        EXPECT_EQ(result.error(), c.error) << c.source;
    }
    std::string longName(100, 'n');
    auto shortened = syntaxErrorOf("x x", longName);
    // Only the start and the end of the shortened name are checked, not the length at which it is
    // cut.
    EXPECT_EQ(shortened.substr(0, 12), "[string \"nnn");
    EXPECT_NE(shortened.find("...\"]:1:"), std::string::npos) << shortened;
}

// Every prefix of every bad text, and random bytes, give a syntax error or compile, never anything else.
TEST(Lua50Compile, badInputOnlyGivesSyntaxErrors) {
    const char* texts[] = {"\n\ny x",
                           "x = = 1",
                           "local 1",
                           "for i x",
                           "if x then",
                           "return 1 x",
                           "x = [[abc",
                           "x = '\\256'",
                           "for k, v in t do f(a.b:c{1, [2] = 3; x = 'y'}) end",
                           "function a.b:c(x, ...) return arg, x and not y or -z ^ 2 .. 'q' end",
                           "repeat local x = 1 until x while 1 do break end"};
    for (const char* text : texts) {
        std::string source = text;
        // Runs from the empty text up to and including the whole one.
        for (size_t len = 0; len <= source.size(); ++len) {
            try {
                compileSource(source.substr(0, len), "S");
            } catch (const wrn::lua50::SyntaxError& e) {
                // Searching backwards from position 0 can match only at the start, so this tests
                // for the prefix.
                EXPECT_EQ(std::string(e.what()).rfind("[string \"S\"]:", 0), 0u) << e.what();
            }
        }
    }
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(46);
    const std::string alphabet = "abcdefxyz019 .,;:=~<>+-*/^()[]{}'\"\\\n\r\t#%";
    for (int round = 0; round < 300; ++round) {
        std::string source(random() % 4096, ' ');
        for (char& c : source) {
            // Even rounds use raw bytes, NUL and high values included. Odd rounds draw from
            // characters that form Lua tokens, so more of the text gets past the scanner and into
            // the parser.
            c = round % 2 == 0 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
        }
        // Both outcomes pass; another kind of exception would leave the test body and fail it.
        try {
            compileSource(source, "S");
        } catch (const wrn::lua50::SyntaxError&) {
        }
    }
}

} // namespace
