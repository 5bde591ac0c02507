// Chunks crafted to reach outside the frame, the constants, the upvalues or the code: each is refused, and the first
// row of each rule loads once its one field is put right.
#include "compat/lua50_load_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace wrn::test::lua50asm;
using wrn::test::chunkFunction;
using wrn::test::function;
using wrn::test::loadChunk;
using wrn::test::LoadResult;
using wrn::test::lua50Chunk;
using wrn::test::LuaFunction;
using wrn::test::LuaStateHolder;
using wrn::test::num;
using wrn::test::ProtoPlan;
using wrn::test::str;

using Bytes = std::vector<uint8_t>;

// A main function that holds `nested` and makes a closure of it with `pseudo` as its upvalue instructions.
ProtoPlan holding(ProtoPlan nested, std::vector<uint32_t> pseudo, int maxstack = 8) {
    // CLOSURE stands at index 0 and its pseudo-instructions start at index 1, which is why rows
    // about the first of them expect "at 1".
    std::vector<uint32_t> code = {closure(0, 0)};
    code.insert(code.end(), pseudo.begin(), pseudo.end());
    code.push_back(ret(0, 1));
    ProtoPlan main = function(code, {}, maxstack);
    // The nested function becomes prototype 0, the one closure(0, 0) names.
    main.protos = {std::move(nested)};
    return main;
}

// Only the count is set here. The enclosing function has to follow its CLOSURE with that many
// pseudo-instructions, which holding() takes as a separate argument, so a row can make the two
// disagree.
ProtoPlan withUpvalues(int nups, std::vector<uint32_t> code) {
    ProtoPlan plan = function(std::move(code));
    plan.source.clear();
    plan.nups = nups;
    return plan;
}

// Wraps one innermost function in `depth` further ones, so chain(200) is 201 functions in all, and
// that is the deepest that loads; chain(201) is refused.
ProtoPlan chain(int depth) {
    ProtoPlan innermost = function({ret(0, 1)});
    for (int level = 0; level < depth; ++level) {
        ProtoPlan outer = function({ret(0, 1)});
        // The function built so far is copied into the new outer one before it takes its place.
        outer.protos = {innermost};
        innermost = outer;
    }
    return innermost;
}

// One field's value: the bad one, or the one that puts it right.
using Variant = std::function<Bytes(bool bad)>;

// Adapts a row that can be written as a ProtoPlan. Rows that need a value set after the plan has
// been turned into a LuaFunction write the lambda themselves and call lua50Chunk on that.
Variant plan(std::function<ProtoPlan(bool bad)> make) {
    return [make](bool bad) { return lua50Chunk(make(bad)); };
}

// A main function of `code` around one instruction that differs between the bad and the good variant.
Variant around(std::vector<uint32_t> before, uint32_t badOne, uint32_t goodOne, std::vector<uint32_t> after,
               int maxstack = 8, int constants = 1) {
    // Captures by value, since the variant is called long after around() has returned and its
    // parameters are gone.
    return plan([=](bool bad) {
        std::vector<uint32_t> code = before;
        // The instruction under test sits at index before.size(), so one instruction in `before`
        // makes the expected reason end in "at 1".
        code.push_back(bad ? badOne : goodOne);
        code.insert(code.end(), after.begin(), after.end());
        std::vector<wrn::lua50::ProtoConstant> k;
        // Constants are the numbers 0 up to constants - 1. With the default of one, k(0) is the
        // last valid constant operand and k(1) the first bad one.
        for (int i = 0; i < constants; ++i) {
            k.push_back(num(i));
        }
        return function(code, k, maxstack);
    });
}

// Puts the instruction at index 0 with a closing RETURN at 1, so an otherwise good instruction
// does not trip the rule about the last one. Tests that need a JMP behind them use around() for
// their valid form.
Variant single(uint32_t badOne, uint32_t goodOne, int maxstack = 8, int constants = 1) {
    return around({}, badOne, goodOne, {ret(0, 1)}, maxstack, constants);
}

// One case of the table. `rule` only labels a failure, while `reason` is compared in full, after
// the common prefix.
struct Row {
    const char* rule;
    Variant chunk;
    // When this is false only chunk(true) is built, so such a row may ignore its argument or give
    // the same instruction twice.
    bool fixable; // the first row of each rule: the good variant loads
    const char* reason;
};

// The 5.0 opcodes run from 0 to 34, so 35 is the first unknown one; the row with 63 tries the
// largest value the six-bit field can hold.
const uint32_t kBadOp = abc(35, 0, 0, 0);

// A bad variant should break one rule and keep all the others: the test compares the whole
// message, and a second broken rule could be the one reported. Indexes in the reasons count
// instructions from 0 within the function at fault, which may be the nested one.
std::vector<Row> hostileRows() {
    // In the default frame of 8 the registers are 0 to 7. CALL stores its counts plus one: call(0,
    // 8, 1) has seven arguments in 1 to 7 and fits, call(0, 9, 1) would need register 8. In the
    // same way C = 9 means eight results in 0 to 7, and C = 10 one too many.
    return {
        // the function's sizes
        {"maxstacksize", plan([](bool bad) { return function({ret(0, 1)}, {}, bad ? 251 : 250); }), true,
         "maxstacksize above 250"},
        {"parameters", plan([](bool bad) {
             // A vararg function needs one register more than its parameters, for the arg table:
             // three parameters do not fit in a frame of 3 but do in 4.
             ProtoPlan p = function({ret(0, 1)}, {}, bad ? 3 : 4);
             p.numparams = 3;
             p.vararg = true;
             return p;
         }),
         true, "parameters exceed maxstacksize"},
        {"vararg flag",
         [](bool bad) {
             // The flag is set on the finished LuaFunction so that the value 2 goes into the chunk
             // as it is.
             LuaFunction f = chunkFunction(function({ret(0, 1)}));
             f.vararg = bad ? 2 : 1;
             return lua50Chunk(f);
         },
         true, "vararg flag not 0 or 1"},
        {"upvalue count", plan([](bool bad) {
             // The pseudo-instructions grow with the count, 33 for 33 and 32 for 32, so the bad
             // variant breaks the limit and not the match between the two.
             int nups = bad ? 33 : 32;
             return holding(withUpvalues(nups, {ret(0, 1)}),
                            std::vector<uint32_t>(static_cast<size_t>(nups), move(0, 0)));
         }),
         true, "more than 32 upvalues"},
        {"line list", plan([](bool bad) {
             // Two instructions need two line entries; the bad variant has one.
             ProtoPlan p = function({move(0, 1), ret(0, 1)});
             p.lines = bad ? std::vector<int>{1} : std::vector<int>{1, 1};
             return p;
         }),
         true, "line list does not match the code"},
        {"line list longer", plan([](bool) {
             // The opposite mismatch, two entries for one instruction.
             ProtoPlan p = function({ret(0, 1)});
             p.lines = {1, 1};
             return p;
         }),
         false, "line list does not match the code"},
        {"local range", plan([](bool bad) {
             // A local's end may equal the code size, here 2, as it names the first instruction
             // where the local is gone; 3 lies beyond it.
             ProtoPlan p = function({move(0, 1), ret(0, 1)});
             p.locals = {{"a", 0, bad ? 3 : 2}};
             return p;
         }),
         true, "local range outside the code"},
        {"local range reversed", plan([](bool) {
             // Both ends lie within the code, so it is their order, 2 before 1, that is refused.
             ProtoPlan p = function({move(0, 1), ret(0, 1)});
             p.locals = {{"a", 2, 1}};
             return p;
         }),
         false, "local range outside the code"},
        {"local range negative", plan([](bool) {
             // A signed start has to be checked from below too, as -1 would pass a test against
             // the upper end alone.
             ProtoPlan p = function({move(0, 1), ret(0, 1)});
             p.locals = {{"a", -1, 1}};
             return p;
         }),
         false, "local range outside the code"},
        {"nesting", plan([](bool bad) { return chain(bad ? 201 : 200); }), true, "functions nested too deeply"},
        {"main upvalues", plan([](bool bad) {
             // Upvalues are filled by the CLOSURE of an enclosing function, and a main function
             // has none.
             ProtoPlan p = function({ret(0, 1)});
             p.nups = bad ? 1 : 0;
             return p;
         }),
         true, "main function with upvalues"},
        // the code's shape
        {"no code",
         plan([](bool bad) { return function(bad ? std::vector<uint32_t>{} : std::vector<uint32_t>{ret(0, 1)}); }),
         true, "no code"},
        {"last is RETURN", plan([](bool bad) {
             // The RETURN at index 0 does not satisfy the rule, even though a run would never get
             // past it: the last instruction itself must be one.
             return function({ret(0, 1), bad ? move(0, 1) : ret(0, 1)});
         }),
         true, "last instruction is not a RETURN"},
        {"opcode", single(kBadOp, move(0, 0)), true, "unknown opcode at 0"},
        {"opcode 63", single(abc(63, 0, 0, 0), move(0, 0)), false, "unknown opcode at 0"},
        // registers
        {"register", single(move(0, 8), move(0, 7)), true, "register out of range at 0"},
        {"register A", single(move(8, 0), move(7, 0)), false, "register out of range at 0"},
        {"CALL arguments", single(call(0, 9, 1), call(0, 8, 1)), false, "register out of range at 0"},
        {"CALL results", single(call(0, 1, 10), call(0, 1, 9)), false, "register out of range at 0"},
        {"RETURN values", around({}, ret(0, 10), ret(0, 9), {ret(0, 1)}), false, "register out of range at 0"},
        {"RETURN nothing past the frame", around({}, ret(9, 1), ret(8, 1), {ret(0, 1)}), false,
         "register out of range at 0"},
        {"LOADNIL", single(loadnil(0, 8), loadnil(0, 7)), false, "register out of range at 0"},
        {"LOADNIL reversed", single(loadnil(3, 2), loadnil(2, 3)), false, "register out of range at 0"},
        {"CONCAT B < C", single(concat(0, 3, 3), concat(0, 2, 3)), false, "register out of range at 0"},
        {"CONCAT end", single(concat(0, 1, 8), concat(0, 1, 7)), false, "register out of range at 0"},
        {"SELF A+1", single(self(7, 0, 0), self(6, 0, 0)), false, "register out of range at 0"},
        {"FORLOOP A+2", single(forloop(6, -1), forloop(5, -1)), false, "register out of range at 0"},
        {"TFORPREP A+2", single(tforprep(6, 0), tforprep(5, 0)), false, "register out of range at 0"},
        {"TFORLOOP variables", around({}, tforloop(3, 3), tforloop(3, 2), {jmp(-2), ret(0, 1)}), false,
         "register out of range at 0"},
        {"SETLIST batch", single(setlist(0, 7), setlist(0, 6)), false, "register out of range at 0"},
        {"SETLIST later batch", single(setlist(1, 32 + 6), setlist(0, 32 + 6)), false, "register out of range at 0"},
        {"SETLISTO table", around({call(0, 1, 0)}, setlisto(8, 0), setlisto(0, 0), {ret(0, 1)}), false,
         "register out of range at 1"},
        {"GETUPVAL register", single(getupval(8, 0), getupval(8, 0)), false, "register out of range at 0"},
        {"CLOSE", single(closeOp(8), closeOp(7)), false, "register out of range at 0"},
        // constants
        {"RK constant", single(add(0, k(1), k(0)), add(0, k(0), k(0))), true, "constant out of range at 0"},
        {"RK constant in C", single(gettable(0, 0, k(5)), gettable(0, 0, k(0))), false, "constant out of range at 0"},
        {"RK constant of a comparison", around({}, eq(0, 0, k(1)), eq(0, 0, k(0)), {jmp(0), ret(0, 1)}), false,
         "constant out of range at 0"},
        {"RK register", single(settable(0, 8, 0), settable(0, 7, 0)), false, "register out of range at 0"},
        {"Bx constant", single(loadk(0, 1), loadk(0, 0)), false, "constant out of range at 0"},
        {"global name", plan([](bool bad) {
             // Constant 0 exists in both variants and only its type differs, so this tests the
             // type and not the index.
             return function({getglobal(0, 0), ret(0, 1)}, {bad ? num(1) : str("g")});
         }),
         true, "global name is not a string constant at 0"},
        {"global name missing", single(setglobal(0, 1), setglobal(0, 1)), false,
         "global name is not a string constant at 0"},
        // jumps
        {"JMP past the code", around({}, jmp(2), jmp(0), {ret(0, 1)}), true, "jump out of range at 0"},
        {"JMP before the code", around({}, jmp(-2), jmp(-1), {ret(0, 1)}), false, "jump out of range at 0"},
        {"JMP onto a pseudo-instruction", plan([](bool bad) {
             // The JMP goes in front, giving JMP, CLOSURE, MOVE, RETURN. Targets count from the
             // next instruction: an offset of 1 lands at index 2, the MOVE that only describes an
             // upvalue, and 0 lands on the CLOSURE.
             ProtoPlan main = holding(withUpvalues(1, {getupval(0, 0), ret(0, 2)}), {move(0, 0)});
             main.code.insert(main.code.begin(), jmp(bad ? 1 : 0));
             return main;
         }),
         false, "jump out of range at 0"},
        {"FORLOOP target", around({}, forloop(0, 5), forloop(0, -1), {ret(0, 1)}), false, "jump out of range at 0"},
        {"TFORPREP target", around({}, tforprep(0, -3), tforprep(0, 0), {ret(0, 1)}), false, "jump out of range at 0"},
        {"EQ then JMP", around({}, eq(0, 0, 1), eq(0, 0, 1), {move(0, 0), ret(0, 1)}), false,
         "test not followed by a JMP at 0"},
        {"LT then JMP", around({}, lt(0, 0, 1), move(0, 0), {move(0, 0), ret(0, 1)}), true,
         "test not followed by a JMP at 0"},
        {"LE then JMP", single(le(0, 0, 1), move(0, 0)), false, "test not followed by a JMP at 0"},
        {"TEST then JMP", single(test(0, 0, 1), move(0, 0)), false, "test not followed by a JMP at 0"},
        {"TFORLOOP then JMP", single(tforloop(0, 0), move(0, 0)), false, "test not followed by a JMP at 0"},
        {"LOADBOOL skipping past the code", around({move(0, 0)}, loadbool(0, 1, 1), loadbool(0, 1, 0), {ret(0, 1)}),
         true, "LOADBOOL skips past the code at 1"},
        {"LOADBOOL last", single(loadbool(0, 1, 1), loadbool(0, 1, 0)), false, "LOADBOOL skips past the code at 0"},
        // upvalues and closures
        {"GETUPVAL index", plan([](bool bad) {
             // With one upvalue the only valid index is 0. The "at 0" of this reason counts in the
             // nested function, where GETUPVAL comes first.
             return holding(withUpvalues(1, {getupval(0, bad ? 1 : 0), ret(0, 2)}), {move(0, 0)});
         }),
         true, "upvalue index out of range at 0"},
        {"SETUPVAL index", single(setupval(0, 0), setupval(0, 0)), false, "upvalue index out of range at 0"},
        {"CLOSURE prototype", plan([](bool bad) {
             // holding() builds a valid CLOSURE first and the row then replaces it; prototype 0 is
             // the only one, so 1 is missing.
             ProtoPlan main = holding(withUpvalues(0, {ret(0, 1)}), {});
             main.code[0] = closure(0, bad ? 1 : 0);
             return main;
         }),
         true, "CLOSURE names a missing prototype at 0"},
        {"CLOSURE pseudo-instructions past the code", plan([](bool bad) {
             // Two MOVEs and the RETURN follow the CLOSURE, three instructions in all, so four
             // upvalues need one more than the code has.
             return holding(withUpvalues(bad ? 4 : 2, {ret(0, 1)}), {move(0, 0), move(0, 1)});
         }),
         false, "CLOSURE upvalues run past the code at 0"},
        {"CLOSURE pseudo-instruction kind",
         plan([](bool bad) { return holding(withUpvalues(1, {ret(0, 1)}), {bad ? loadk(0, 0) : move(0, 0)}); }), false,
         "CLOSURE upvalue is not MOVE or GETUPVAL at 1"},
        {"CLOSURE pseudo MOVE register",
         plan([](bool bad) { return holding(withUpvalues(1, {ret(0, 1)}), {move(0, bad ? 8 : 7)}); }), false,
         "upvalue register out of range at 1"},
        {"CLOSURE pseudo GETUPVAL index",
         plan([](bool bad) { return holding(withUpvalues(1, {ret(0, 1)}), {bad ? getupval(0, 0) : move(0, 0)}); }),
         false, "upvalue index out of range at 1"},
        // the stack top
        {"open CALL", around({}, call(0, 0, 1), call(0, 1, 1), {ret(0, 1)}), true,
         "open instruction without a preceding open call at 0"},
        {"open RETURN", around({move(0, 0)}, ret(0, 0), ret(0, 1), {ret(0, 1)}), false,
         "open instruction without a preceding open call at 1"},
        {"SETLISTO", around({call(0, 1, 1)}, setlisto(0, 0), setlist(0, 0), {ret(0, 1)}), false,
         "open instruction without a preceding open call at 1"},
        {"open TAILCALL", around({move(0, 1)}, tailcall(0, 0), tailcall(0, 1), {ret(0, 0), ret(0, 1)}), false,
         "open instruction without a preceding open call at 1"},
        {"CALL C = 0 then something closed", around({call(0, 1, 0)}, ret(0, 1), ret(0, 0), {ret(0, 1)}), false,
         "open call not followed by an open instruction at 0"},
        {"TAILCALL then RETURN A 1", around({tailcall(0, 1)}, ret(0, 1), ret(0, 0), {ret(0, 1)}), false,
         "open call not followed by an open instruction at 0"},
        {"TAILCALL with C", around({}, abc(26, 0, 1, 1), tailcall(0, 1), {ret(0, 0), ret(0, 1)}), true,
         "TAILCALL with C not 0 at 0"},
        // table hints
        {"NEWTABLE array hint", single(newtable(0, 24 * 8 + 2, 0), newtable(0, 24 * 8 + 1, 0)), true,
         "table size hint too large at 0"},
        {"NEWTABLE array hint exponent", single(newtable(0, 63 * 8 + 7, 0), newtable(0, 63 * 8, 0)), false,
         "table size hint too large at 0"},
        {"NEWTABLE hash hint", single(newtable(0, 0, 25), newtable(0, 0, 24)), false, "table size hint too large at 0"},
        // strings the layout needs
        {"local name",
         [](bool bad) {
             // std::string("a", 2) takes the literal's closing NUL along, making two characters,
             // because text at this level carries its terminator. The bad variant has no
             // characters at all, not even the NUL, and so stands for a missing string.
             LuaFunction f = chunkFunction(function({move(0, 0), ret(0, 1)}));
             f.locals = {{bad ? "" : std::string("a", 2), 0, 1}};
             return lua50Chunk(f);
         },
         true, "local without a string"},
        {"string constant",
         [](bool bad) {
             // The plan first gets a proper string constant, and only its text is then replaced,
             // so the constant keeps its string type and LOADK its valid index.
             LuaFunction f = chunkFunction(function({loadk(0, 0), ret(0, 2)}, {str("s")}));
             f.constants[0].text = bad ? "" : std::string("s", 2);
             return lua50Chunk(f);
         },
         true, "string constant without a string"},
    };
}

// Loads the bad variant of every row and compares status and full text, then loads the good
// variant where the row promises one. The second load shows that the refusal came from the one
// changed field and not from the rest of the chunk.
TEST(Lua50LoadCheck, everyHostileChunkIsRefusedWithItsReason) {
    // All rows share one state, so a refusal must also leave it fit for the next load.
    LuaStateHolder state;
    lua_State* L = state.get();
    for (const Row& row : hostileRows()) {
        // Calling an empty std::function would throw and hide which row was at fault; the
        // assertion names it.
        ASSERT_TRUE(row.chunk) << row.rule;
        LoadResult refused = loadChunk(L, row.chunk(true));
        // The check reports through an ordinary Lua error, so the status is LUA_ERRRUN and not
        // LUA_ERRSYNTAX.
        EXPECT_EQ(refused.status, LUA_ERRRUN) << row.rule;
        EXPECT_EQ(refused.text, std::string("bad code in N: ") + row.reason) << row.rule;
        if (row.fixable) {
            LoadResult fixed = loadChunk(L, row.chunk(false));
            EXPECT_EQ(fixed.status, 0) << row.rule << ": " << fixed.text;
        }
        // Drops whatever the loads left, so each row starts from an empty stack.
        lua_settop(L, 0);
    }
}

} // namespace
