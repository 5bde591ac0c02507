/*
 * Steps the Lua script primitive on a small lot and checks the branch, stop or side effects that
 * come back. A test puts script names and sources into the lot's text lists, encodes list, entry,
 * flags and parameters as instruction operands, and steps the VM. Scripts report through a number
 * list shared by the whole process, while trees they start report through a probe into the
 * fixture. The runtime keeps compiled chunks by name, so a changed source needs its old chunk
 * dropped first. The last test leaves the VM out and calls the Lua allocator directly at its
 * limit.
 */
#include "lua50/lua.h"
#include "lua50/wrn_lua.h"
#include "sim/core/object_type.h"
#include "sim/primitives/objects/object_reset.h"
#include "sim/script/lua_runtime.h"
#include "sim/script/lua_runtime_fixture.h"
#include "sim/script/script_call_scope.h"
#include "sim/script/script_primitive.h"
#include "sim/script/script_stops.h"
#include "sim/vm/opcodes.h"
#include "sim/vm/vm_fixture.h"
#include "support/archive_builder.h"
#include "support/primitive_harness.h"
#include "support/probe_primitive.h"
#include "support/room_map_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using sim::Outcome;

constexpr std::uint32_t kCodeGroup = PrimitiveHarness::kCodeGroup;
constexpr std::uint32_t kSemiGroup = PrimitiveHarness::kSemiGlobalGroup;
constexpr std::uint32_t kOtherGroup = 0x7F000009;
// Goes into operands 0 and 1 low byte first: 0x23, then 0x01.
constexpr std::uint16_t kScripts = 0x0123; // the text list of script names
constexpr std::uint32_t kZoraGuid = 0x0A000001;
constexpr std::uint32_t kChairGuid = 0x0A000002;
// A node with this opcode stops its tree as not implemented, and the stop's detail shows the
// number in hex: 200 is 0x00C8.
constexpr std::uint16_t kUnknownOpcode = 200;

// Script functions the tests add: Note keeps its numbers, GameError raises the script-check game error, Place and
// Rooms call the place and accessible-rooms callbacks of the running call.
std::vector<double>& notes() {
    // A Lua C function is a plain function pointer and can't capture the fixture, so the list has
    // to be static. It outlives each test, which is why the fixture's constructor empties it.
    static std::vector<double> kept;
    return kept;
}

int note(lua_State* L) {
    // Lua counts arguments from 1. lua_tonumber gives 0 for a value that is no number, so a noted
    // 0 may also stand for nil.
    for (int at = 1; at <= lua_gettop(L); ++at)
        notes().push_back(lua_tonumber(L, at));
    return 0;
}

// Has no return statement although it is declared int: it relies on gameError leaving through a
// Lua error and not coming back.
int raiseGameError(lua_State* L) { sim::lua_detail::gameError(L, sim::lua_detail::kScriptCheckErrorCode); }

// Takes object id, first and second coordinate, level and facing. The coordinates are fixed point
// with 65536 to the tile, so 196608 means 3 tiles.
int place(lua_State* L) {
    sim::SnapTarget target;
    target.first = static_cast<std::int32_t>(lua_tonumber(L, 2));
    target.second = static_cast<std::int32_t>(lua_tonumber(L, 3));
    target.level = static_cast<std::int32_t>(lua_tonumber(L, 4));
    sim::lua_detail::call(L).moveObject(static_cast<std::int16_t>(lua_tonumber(L, 1)), target,
                                        static_cast<std::int16_t>(lua_tonumber(L, 5)));
    return 0;
}

// Notes each room in ascending order, because a std::set iterates sorted, and then answers how
// many there were. Note(Rooms(id)) therefore notes the rooms first and their count after them.
int rooms(lua_State* L) {
    std::set<std::int16_t> found =
        sim::lua_detail::call(L).accessibleRooms(static_cast<std::int16_t>(lua_tonumber(L, 1)));
    for (std::int16_t room : found)
        notes().push_back(room);
    lua_pushnumber(L, static_cast<double>(found.size()));
    return 1;
}

// Builds a definition of 80 zero words and fills in only the kind and the guid. The guid is split
// into two words: 0x0A000001 gives low word 0x0001 and high word 0x0A00.
sim::ObjectType typeOf(std::uint32_t guid, std::uint32_t group, std::uint16_t kind) {
    sim::ObjectType type;
    type.group = group;
    type.definition.words.assign(80, 0);
    type.definition.words[sim::kKindWord] = kind;
    type.definition.words[sim::kGuidLowWord] = static_cast<std::uint16_t>(guid);
    type.definition.words[sim::kGuidHighWord] = static_cast<std::uint16_t>(guid >> 16);
    return type;
}

// A lot with a script runtime and me, a Zora of a known type, running one script primitive. The probe of the trees
// that scripts run notes who ran them and how.
class ScriptPrimitive : public ::testing::Test {
protected:
    // One visit of the probe, with values copied out of the running frame because that frame is
    // gone by the time a test looks.
    struct Seen {
        std::int16_t me;
        std::int16_t stackObject;
        std::uint32_t group;
        std::uint32_t codeGroup;
        std::vector<std::int16_t> params;
    };

    ScriptPrimitive() {
        sim::vm_detail::installScriptPrimitive(lot.vm.hooks);
        runtime = std::make_shared<sim::LuaRuntime>();
        lot.world.luaRuntime = runtime;
        lua_State* L = runtime->state();
        sim::test_lua::defineFunction(L, "Note", note);
        sim::test_lua::defineFunction(L, "GameError", raiseGameError);
        sim::test_lua::defineFunction(L, "Place", place);
        sim::test_lua::defineFunction(L, "Rooms", rooms);
        notes().clear();
        // The Zora's type belongs to the group that also serves as the frame's code group, and the
        // chair's to an unrelated one. Tree lookups by type can thus be told apart by the group
        // they end in.
        lot.code.addType(typeOf(kZoraGuid, kCodeGroup, sim::kPersonKind));
        lot.code.addType(typeOf(kChairGuid, kOtherGroup, 4));
        me = &lot.person(kZoraGuid);
        lot.setMe(*me);
        probe.install(lot.vm, kProbeOpcode);
        probe.body = [this](sim::vm_detail::Execution& run, sim::Frame& frame) {
            // A run may have no me; 0 is then kept as its id.
            seen.push_back({run.meOrNull ? run.meOrNull->id : std::int16_t{0}, frame.stackObject, frame.group,
                            frame.codeGroup, frame.params});
        };
    }

    // Entry `entry` (counted from 1) of the group's script names; the source, when given, is its description.
    void script(std::uint32_t group, std::uint16_t entry, const std::string& name,
                std::optional<std::string> source = std::nullopt) {
        std::vector<std::string>& names = lot.code.texts[{group, kScripts}];
        // Grows the list but never shortens it, so entries set earlier survive and skipped ones
        // are empty names. The entry must be at least 1, since entry - 1 is the index.
        names.resize(std::max<std::size_t>(names.size(), entry));
        names[entry - 1] = name;
        // Without a source the descriptions stay untouched, which is how a test gets a name with
        // no script text behind it.
        if (!source) return;
        std::vector<std::string>& sources = lot.code.descriptions[{group, kScripts}];
        sources.resize(std::max<std::size_t>(sources.size(), entry));
        sources[entry - 1] = *source;
    }
    // An inline script of the global group, entry 1. The runtime keeps a chunk by its name: the one compiled
    // before is dropped.
    void inlineScript(const std::string& source) {
        script(sim::kGlobalGroup, 1, "Pick", source);
        lua_State* L = runtime->state();
        // The chunk name is the script's name, "_0x" and the group in lower-case hex, here that of
        // the global group.
        lua_pushstring(L, "Pick_0x7fd46cd0");
        lua_pushnil(L);
        // Setting the global to nil removes it, so the next run compiles the new source. Without
        // this a second inlineScript in the same test would still run the first one's code.
        lua_rawset(L, LUA_GLOBALSINDEX);
    }

    // Runs the primitive naming entry `entry` with the flags; `rest` are the operand bytes from 5 on.
    StepAnswer run(std::uint16_t entry, std::uint8_t flags, std::vector<std::uint8_t> rest = {}) {
        // Operands 2 and 3 hold the entry, low byte first, and operand 4 the flags: 0x01 runs a
        // loaded script, 0x02 and 0x04 choose the group of the name, 0x08 passes parameters.
        bhav::Instruction instruction = instructionOf(
            sim::opcode::kLuaScript, {kScripts & 0xFF, kScripts >> 8, static_cast<std::uint8_t>(entry & 0xFF),
                                      static_cast<std::uint8_t>(entry >> 8), flags});
        // Operand 5 is 0 throughout these tests. From operand 6 on each parameter takes three
        // bytes, a kind and a 16-bit value low byte first: 7, 5, 0 is the literal 5, and 8, 2, 0
        // is temp 2.
        for (std::size_t i = 0; i < rest.size(); ++i)
            instruction.operands[5 + i] = rest[i];
        return lot.step(instruction);
    }

    // A tree of me's type group found by that name.
    void namedTree(std::uint32_t group, const std::string& name, std::uint16_t id,
                   std::vector<bhav::Instruction> nodes = {node(kProbeOpcode)}) {
        // The name and the code are registered separately: the name leads to an id, and the id to
        // the behavior. A test can register the name alone to get a tree that is named but absent.
        lot.code.treeIds[{group, name}] = id;
        lot.code.addBehavior(group, id, tree(name, std::move(nodes), 8));
    }

    PrimitiveHarness lot;
    // Shared with the world, so the state stays usable here even after a test drops the world's
    // share.
    std::shared_ptr<sim::LuaRuntime> runtime;
    // Points into the lot, which owns the object. A test that wants a run without me clears lot.me
    // and leaves this one set.
    sim::SimObject* me = nullptr;
    ProbePrimitive probe;
    std::vector<Seen> seen;
};

TEST_F(ScriptPrimitive, withoutARuntimeStopsAsNotLoaded) {
    // The script itself is good, so the missing runtime alone can account for the stop and for the
    // empty notes.
    inlineScript("Note(1)");
    lot.world.luaRuntime.reset();
    StepAnswer answer = run(1, 0);
    EXPECT_TRUE(answer.stopped);
    EXPECT_EQ(answer.outcome, Outcome::unsupported);
    EXPECT_EQ(answer.message, "Lua scripts are not loaded");
    EXPECT_EQ(answer.detail, "");
    EXPECT_TRUE(notes().empty());
}

TEST_F(ScriptPrimitive, takesTheScriptFromTheGroupTheFlagsChoose) {
    script(kCodeGroup, 2, "Own", "Note(1)");
    script(kSemiGroup, 2, "Semi", "Note(2)");
    script(sim::kGlobalGroup, 2, "Global", "Note(3)");
    struct Case {
        std::uint8_t flags;
        double noted;
    };
    // Flag 0x02 takes the frame's own group and wins over 0x04, as 0x06 shows. 0x04 alone takes
    // the semi-global group, and with neither the global group is used. 0x08 has no say in the
    // group.
    for (const Case& c : {Case{0x02, 1}, Case{0x06, 1}, Case{0x04, 2}, Case{0x00, 3}, Case{0x08, 3}}) {
        notes().clear();
        StepAnswer answer = run(2, c.flags);
        EXPECT_FALSE(answer.stopped) << answer.message;
        EXPECT_TRUE(answer.branch);
        EXPECT_EQ(notes(), std::vector<double>{c.noted}) << int(c.flags);
    }
}

TEST_F(ScriptPrimitive, aMissingNameStopsWithTheEntryNumber) {
    // Entry 3 has a source but an empty name, and the name decides: it stops like an entry that
    // isn't there. Entry 2 comes into being as an empty name too.
    script(sim::kGlobalGroup, 3, "", "Note(1)");
    script(sim::kGlobalGroup, 1, "Pick", "Note(1)");
    struct Case {
        std::uint16_t entry;
        std::uint8_t flags;
        const char* detail;
    };
    // 4660 is 0x1234, so both entry bytes are in use. The last case must not fall back to the
    // global group, where entry 1 does exist.
    const Case cases[] = {
        {0, 0, "0"},       // no entry
        {3, 0, "3"},       // an empty name
        {4660, 0, "4660"}, // past the list, in decimal
        {1, 0x02, "1"},    // the frame's group has no such list
    };
    for (const Case& c : cases) {
        StepAnswer answer = run(c.entry, c.flags);
        EXPECT_TRUE(answer.stopped) << c.entry;
        EXPECT_EQ(answer.outcome, Outcome::error);
        EXPECT_EQ(answer.message, "Lua script name not found");
        EXPECT_EQ(answer.detail, c.detail);
    }
    EXPECT_TRUE(notes().empty());
}

TEST_F(ScriptPrimitive, theCallHoldsTheRunningFrameAndTheRunsState) {
    // Each source of values gets its own range of numbers, so that a mixed-up accessor shows in
    // the notes: temps from 10, locals from 20, parameters of the tree from 30.
    sim::SimObject& stack = lot.add(ObjectSpec{});
    stack.objectData[40] = 77;
    lot.setStack(stack.id);
    lot.frame().interactionObject = 9;
    lot.frame().params = {30, 31, 32, 33};
    lot.frame().locals = {20, 21, 22, 23};
    lot.thread.temps = {10, 11, 12, 13, 14, 15, 16, 17};
    lot.vm.globals[59] = 590;
    // The script asks for GetConstant(4096, 1): 4096 is 0x1000, and index 1 counted from 0 is the
    // value 6.
    lot.code.constantValues[sim::codeKey(kCodeGroup, 0x1000)] = {5, 6};
    lot.tested.emplace();
    // Every effect starts with a minimum of 10. MultiplyAdValues(2, 3) multiplies by 2 at index 3,
    // giving 20 there and leaving index 2 at 10; with the arguments swapped, index 2 would have
    // become 30.
    lot.tested->motiveEffects.assign(1, std::vector<ttab::MotiveEffect>(16, ttab::MotiveEffect{10, 0, 0}));
    inlineScript("Note(GetPrimitiveParameter(0), GetPrimitiveParameter(1), GetPrimitiveParameter(2))\n"
                 "Note(GetTemp(0), GetTemp(7), GetLocal(0), GetLocal(3), GetTreeParameter(0), GetTreeParameter(3))\n"
                 "Note(GetStackObjectId(), GetRunningObjectId(), GetRunningOnObjectId())\n"
                 "Note(GetObjectData(GetStackObjectId(), 40), GetConstant(4096, 1), GetSimulatorGlobal(59))\n"
                 "MultiplyAdValues(2, 3)\n"
                 "SetTemp(1, 101) SetLocal(1, 201) SetTreeParameter(1, 301)");
    // Literal 5, literal -2 and temp 2.
    StepAnswer answer = run(1, 0x08, {0, 7, 5, 0, 7, 0xFE, 0xFF, 8, 2, 0});
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_TRUE(answer.branch);
    // The third number is 12 because the parameter names temp 2 and arrives as that temp's value.
    // The setters come last in the script, so these reads still see the starting values.
    const std::vector<double> expected{5, -2, 12, 10, 17, 20, 23, 30, 33, double(stack.id), double(me->id),
                                       9, 77, 6,  590};
    EXPECT_EQ(notes(), expected);
    EXPECT_EQ(lot.tested->motiveEffects[0][3].minimum, 20);
    EXPECT_EQ(lot.tested->motiveEffects[0][2].minimum, 10);
    EXPECT_EQ(lot.thread.temps[1], 101);
    EXPECT_EQ(lot.frame().locals[1], 201);
    EXPECT_EQ(lot.frame().params[1], 301);
}

TEST_F(ScriptPrimitive, parametersAndMeAreThereOnlyWhenGiven) {
    inlineScript("Note(GetRunningObjectId()) Note(GetPrimitiveParameter(0))");
    lot.me = nullptr;
    // The operand bytes do describe a literal 5, but flag 0x08 is missing, so the script has no
    // parameter to read. The first Note gives 0 for the absent me, and the second ends the script
    // before noting anything.
    StepAnswer answer = run(1, 0, {0, 7, 5, 0});
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_FALSE(answer.branch); // the parameter is a game error
    EXPECT_EQ(notes(), std::vector<double>{0});
    EXPECT_EQ(runtime->errorCount, 1u);
    EXPECT_EQ(runtime->lastError, "Pick 0x9B");
}

TEST_F(ScriptPrimitive, runsALoadedScriptByNameAndAnInlineOneUnderItsChunkName) {
    // Three scripts named Pick now exist: a loaded one, an inline one of the global group and an
    // inline one of the frame's group. Each notes its own number, so the notes tell which one ran.
    runtime->load({}, {sim::test_lua::compiledScript("Pick", "Note(1)")}, &lot.code);
    inlineScript("Note(2)");
    script(kCodeGroup, 1, "Pick", "Note(3)");
    script(kCodeGroup, 2, "Bare"); // no description: an empty chunk

    EXPECT_TRUE(run(1, 0x01).branch);
    EXPECT_TRUE(run(1, 0x00).branch);
    EXPECT_TRUE(run(1, 0x02).branch);
    EXPECT_EQ(notes(), (std::vector<double>{1, 2, 3}));
    lua_State* L = runtime->state();
    EXPECT_EQ(sim::test_lua::globalType(L, "Pick_0x7fd46cd0"), LUA_TFUNCTION);
    EXPECT_EQ(sim::test_lua::globalType(L, "Pick_0x7f000001"), LUA_TFUNCTION);

    StepAnswer bare = run(2, 0x02);
    EXPECT_FALSE(bare.stopped) << bare.message;
    EXPECT_TRUE(bare.branch);
    EXPECT_EQ(sim::test_lua::globalType(L, "Bare_0x7f000001"), LUA_TFUNCTION);

    // A loaded script that isn't there is a script error.
    StepAnswer missing = run(2, 0x03);
    EXPECT_EQ(missing.outcome, Outcome::unsupported);
    EXPECT_EQ(missing.message, "script error: no script named Bare");
    EXPECT_EQ(missing.detail, "Bare");
}

TEST_F(ScriptPrimitive, turnsTheScriptsEndIntoABranchAStopOrACountedFailure) {
    struct Case {
        const char* source;
        bool stopped;
        bool branch;
        std::string message;
        std::uint64_t errors;
    };
    // A script that ends normally takes the true branch unless its last SetScriptReturnValue said
    // false. An error whose text holds "global `" and a name is reported as a function not
    // implemented, even when the script raised it itself, as with Zap. Other errors stop with
    // their text, while a game error takes the false branch and is counted.
    const Case cases[] = {
        {"local a = 1", false, true, "", 0},
        {"SetScriptReturnValue(false)", false, false, "", 0},
        {"SetScriptReturnValue(false) SetScriptReturnValue(true)", false, true, "", 0},
        {"ObjectError()", true, false, "script function not implemented: ObjectError", 0},
        {"nWorld.IsOnLot(1)", true, false, "script function not implemented: nWorld.IsOnLot", 0},
        {"Foo(1)", true, false, "script function not implemented: Foo", 0},
        {"error('global `Zap')", true, false, "script function not implemented: Zap", 0},
        {"error('x')", true, false, "script error: [string \"Pick_0x7fd46cd0\"]:1: x", 0},
        {"Note(1) GameError() Note(2)", false, false, "", 1},
    };
    for (const Case& c : cases) {
        inlineScript(c.source);
        // The runtime adds up errors over its lifetime; clearing here lets each case state its own
        // count.
        runtime->errorCount = 0;
        runtime->lastError.clear();
        StepAnswer answer = run(1, 0);
        EXPECT_EQ(answer.stopped, c.stopped) << c.source << ": " << answer.message;
        EXPECT_EQ(answer.message, c.message) << c.source;
        if (c.stopped) {
            EXPECT_EQ(answer.outcome, Outcome::unsupported) << c.source;
            EXPECT_EQ(answer.detail, "Pick") << c.source;
        } else {
            EXPECT_EQ(answer.branch, c.branch) << c.source;
        }
        EXPECT_EQ(runtime->errorCount, c.errors) << c.source;
        EXPECT_EQ(runtime->lastError, c.errors ? "Pick 0x9B" : "") << c.source;
    }
}

TEST_F(ScriptPrimitive, anInlineScriptOfALongNameRunsUnderItsWholeChunkName) {
    // The suffix adds 11 characters to the 70, and all 81 must survive as the name of the global.
    const std::string name(70, 'L');
    script(sim::kGlobalGroup, 3, name, "Note(7)");
    StepAnswer answer = run(3, 0);
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_EQ(notes(), std::vector<double>{7});
    EXPECT_EQ(sim::test_lua::globalType(runtime->state(), (name + "_0x7fd46cd0").c_str()), LUA_TFUNCTION);
}

TEST_F(ScriptPrimitive, aRunForgetsWhatTheRunBeforeLeftInItsCall) {
    // The primitive keeps one call record for its runs: nothing a run leaves in it may reach the next.
    namedTree(kCodeGroup, "Sit", 0x1001);
    struct Case {
        const char* source;
        std::uint8_t flags;
        bool deep; // at the nesting limit, so that RunTree's callback stops
        bool stopped;
        bool branch;
        std::string message;
        std::vector<double> notes;
    };
    // The order matters, since each case could spoil the next. The first leaves a parameter and a
    // false answer, so the second must still take the true branch and the third must find no
    // parameter. Likewise the plain Note cases follow an error and a stopped callback to show that
    // neither lingers.
    const Case cases[] = {
        {"Note(GetPrimitiveParameter(0)) SetScriptReturnValue(false)", 0x08, false, false, false, "", {5}},
        {"Note(1)", 0, false, false, true, "", {1}},
        {"Note(GetPrimitiveParameter(0))", 0, false, false, false, "", {}},
        {"nWorld.IsOnLot(1)", 0, false, true, false, "script function not implemented: nWorld.IsOnLot", {}},
        {"GameError()", 0, false, false, false, "", {}},
        {"error('x')", 0, false, true, false, "script error: [string \"Pick_0x7fd46cd0\"]:1: x", {}},
        {"Note(2)", 0, false, false, true, "", {2}},
        {"Note(3) RunTree('Sit')", 0, true, true, false, "too many nested runs", {3}},
        {"Note(4)", 0, false, false, true, "", {4}},
    };
    for (const Case& c : cases) {
        inlineScript(c.source);
        notes().clear();
        lot.vm.nesting = c.deep ? sim::Vm::kMaxNesting : 0;
        // The parameter bytes are the same each time; only flag 0x08 decides whether a script may
        // see them.
        StepAnswer answer = run(1, c.flags, {0, 7, 5, 0});
        EXPECT_EQ(answer.stopped, c.stopped) << c.source << ": " << answer.message;
        EXPECT_EQ(answer.message, c.message) << c.source;
        if (!c.stopped) {
            EXPECT_EQ(answer.branch, c.branch) << c.source;
        }
        EXPECT_EQ(notes(), c.notes) << c.source;
    }
    lot.vm.nesting = 0;
}

TEST_F(ScriptPrimitive, aScriptRunFromATreeThatAScriptRanHasACallOfItsOwn) {
    // Entry 2 of the frame's group, with the literal 9 as its parameter, runs from the tree the outer script runs.
    script(kCodeGroup, 2, "Inner", "Note(GetPrimitiveParameter(0)) SetScriptReturnValue(false)");
    // Flags 0x0A are 0x02 and 0x08 together: the name comes from the frame's group and a parameter
    // is passed. The node returns false on its false branch, which carries the inner script's
    // answer back to RunTree.
    namedTree(kCodeGroup, "Nested", 0x1001,
              {node(sim::opcode::kLuaScript, bhav::kReturnTrue, bhav::kReturnFalse,
                    {kScripts & 0xFF, kScripts >> 8, 2, 0, 0x0A, 0, 7, 9, 0})});
    inlineScript("Note(GetPrimitiveParameter(0))\n"
                 "if RunTree('Nested') then Note(1) else Note(0) end\n"
                 "Note(GetPrimitiveParameter(0))");
    StepAnswer answer = run(1, 0x08, {0, 7, 5, 0});
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_TRUE(answer.branch);
    // Outer parameter 5, inner parameter 9, then 0 because the tree returned false, then 5 again.
    // A shared call record would give 9 at the end and let the inner false become the outer
    // branch.
    EXPECT_EQ(notes(), (std::vector<double>{5, 9, 0, 5}));

    // The kept record is free again afterwards.
    notes().clear();
    inlineScript("Note(GetPrimitiveParameter(0))");
    EXPECT_TRUE(run(1, 0x08, {0, 7, 6, 0}).branch);
    EXPECT_EQ(notes(), std::vector<double>{6});
}

TEST_F(ScriptPrimitive, runsTreesByNameInTheTypesGroupsInOrder) {
    // Gives the chair's group a semi-global group without trees, so a search from the chair has to
    // pass over it to reach the global group.
    lot.code.semiGlobalGroups[kOtherGroup] = 0x7F00000A;
    namedTree(kCodeGroup, "Both", 0x1001);
    namedTree(sim::kGlobalGroup, "Both", 0x0101);
    namedTree(kSemiGroup, "Semi", 0x0102); // an id that would resolve to the global group
    namedTree(sim::kGlobalGroup, "Global", 0x0103);
    namedTree(kOtherGroup, "Chair", 0x1004);
    struct Case {
        const char* call;
        bool ran;
        std::uint32_t group;
    };
    // The search goes through the type's group, its semi-global group and the global group, and
    // the first match wins. 167772162 is 0x0A000002, the chair's guid: the search then starts from
    // the chair's group, so Chair is found and Both comes from the global group.
    const Case cases[] = {
        {"RunTree('Both')", true, kCodeGroup},
        {"RunTree('Semi')", true, kSemiGroup},
        {"RunTree('Global')", true, sim::kGlobalGroup},
        {"RunTree('Chair')", false, 0},
        {"RunTreeWithGuid(167772162, 'Chair')", true, kOtherGroup},
        {"RunTreeWithGuid(167772162, 'Both')", true, sim::kGlobalGroup},
        {"RunTree('None')", false, 0},
    };
    for (const Case& c : cases) {
        seen.clear();
        notes().clear();
        inlineScript(std::string("if ") + c.call + " then Note(1) else Note(0) end");
        StepAnswer answer = run(1, 0);
        ASSERT_FALSE(answer.stopped) << c.call << ": " << answer.message;
        EXPECT_EQ(notes(), std::vector<double>{c.ran ? 1.0 : 0.0}) << c.call;
        // A name that isn't found makes RunTree answer false without starting a tree and without
        // stopping the primitive.
        ASSERT_EQ(seen.size(), c.ran ? 1u : 0u) << c.call;
        if (c.ran) {
            EXPECT_EQ(seen[0].group, c.group) << c.call;
        }
    }

    // Me's type unknown: nothing runs.
    me->definition.words[sim::kGuidLowWord] = 0x7777;
    seen.clear();
    notes().clear();
    inlineScript("if RunTree('Both') then Note(1) else Note(0) end");
    EXPECT_FALSE(run(1, 0).stopped);
    EXPECT_EQ(notes(), std::vector<double>{0});
    EXPECT_TRUE(seen.empty());
}

TEST_F(ScriptPrimitive, aTreeRunsOnTopOfMesThreadWithTheStackObjectAndArguments) {
    namedTree(kSemiGroup, "Sit", 0x2001);
    lot.thread.temps[4] = 44;
    // Replaces the fixture's probe to look at the thread from inside the tree: temp 4 must arrive
    // and temp 5 must get back out.
    probe.body = [this](sim::vm_detail::Execution& run, sim::Frame& frame) {
        seen.push_back({run.me().id, frame.stackObject, frame.group, frame.codeGroup, frame.params});
        EXPECT_EQ(run.thread.temps[4], 44);
        run.thread.temps[5] = 55;
    };
    // The number after the name is the stack object, and the eight after that are the tree's
    // parameters.
    inlineScript("RunTree('Sit', 12, 1, 2, 3, 4, 5, 6, 7, 8)");
    StepAnswer answer = run(1, 0);
    ASSERT_FALSE(answer.stopped) << answer.message;
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].me, me->id);
    EXPECT_EQ(seen[0].stackObject, 12);
    EXPECT_EQ(seen[0].group, kSemiGroup);
    // The tree was found in the semi-global group, yet the code group remains that of me's type,
    // so the two fields differ here.
    EXPECT_EQ(seen[0].codeGroup, kCodeGroup);
    EXPECT_EQ(seen[0].params, (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(lot.thread.temps[5], 55); // the temporaries are me's thread's
}

TEST_F(ScriptPrimitive, aTreesOutcomeBecomesTheScriptsAnswerANoteOrAStop) {
    // Makes the sleep node wait for 2 ticks. A tree run from a script has to finish at once, so
    // this wait counts as a failure.
    lot.vm.hooks.sleepTicks = [](sim::vm_detail::Execution&, const bhav::Instruction&, sim::Frame&) { return 2; };
    namedTree(kCodeGroup, "Yes", 0x1001, {node(kTrueOpcode)});
    namedTree(kCodeGroup, "No", 0x1002, {node(kTrueOpcode, bhav::kReturnFalse)});
    namedTree(kCodeGroup, "Fails", 0x1003, {node(kTrueOpcode, 1), node(kTrueOpcode, bhav::kErrorExit)});
    namedTree(kCodeGroup, "Sleeps", 0x1004, {node(kSleepOpcode)});
    // Two nodes that lead to each other. Odd steps are at node 0 and even ones at node 1, so step
    // 100000 is reported at 1.
    namedTree(kCodeGroup, "Loops", 0x1005, {node(kTrueOpcode, 1), node(kTrueOpcode, 0)});
    namedTree(kCodeGroup, "Odd", 0x1006, {node(kTrueOpcode, 1), node(kUnknownOpcode)});
    lot.code.treeIds[{kCodeGroup, "Gone"}] = 0x1007; // named, but not there
    struct Case {
        const char* tree;
        double answer; // -1: the primitive stops
        std::optional<std::string> note;
        Outcome outcome = Outcome::returnedTrue;
        std::string message = {};
        std::string detail = {};
    };
    // A failure within the tree reaches the script as plain false and leaves a note on me. Code
    // that can't be run or found instead raises an error in the script and stops the primitive,
    // with the tree's name put before the message.
    const Case cases[] = {
        {"Yes", 1, std::nullopt},
        {"No", 0, std::nullopt},
        {"Fails", 0, "reached an error exit  in 0x7F000001 0x1003 at 1"},
        {"Sleeps", 0, "a tree run on it waited in 0x7F000001 0x1004 at 0"},
        {"Loops", 0, "step limit reached 100000 in 0x7F000001 0x1005 at 1"},
        {"Odd", -1, std::nullopt, Outcome::unsupported, "RunTree Odd: primitive not implemented", "0x00C8"},
        {"Gone", -1, std::nullopt, Outcome::missingCode, "RunTree Gone: BHAV not found", "0x7F000001 0x1007"},
    };
    for (const Case& c : cases) {
        // The note stays on the object, so without this a later case that expects none would see
        // the one before.
        me->error.reset();
        notes().clear();
        // The script goes on past a failed RunTree; the stop comes once it has ended.
        inlineScript(std::string("local ok, ran = pcall(RunTree, '") + c.tree +
                     "')\nif not ok then Note(-1) elseif ran then Note(1) else Note(0) end");
        StepAnswer answer = run(1, 0);
        EXPECT_EQ(notes(), std::vector<double>{c.answer}) << c.tree;
        EXPECT_EQ(me->error, c.note) << c.tree;
        if (c.answer < 0) {
            EXPECT_TRUE(answer.stopped) << c.tree;
            EXPECT_EQ(answer.outcome, c.outcome) << c.tree;
            EXPECT_EQ(answer.message, c.message) << c.tree;
            EXPECT_EQ(answer.detail, c.detail) << c.tree;
        } else {
            EXPECT_FALSE(answer.stopped) << c.tree << ": " << answer.message;
        }
    }
}

TEST_F(ScriptPrimitive, aStopInsideACallbackComesBackUnchangedOnceTheScriptHasReturned) {
    // Too deep to run a tree on top: the run-tree callback stops, RunTree answers -1 and the script ends.
    namedTree(kCodeGroup, "Sit", 0x1001);
    lot.vm.nesting = sim::Vm::kMaxNesting;
    // Note(2) must not run: the notes hold just 1.
    inlineScript("Note(1) RunTree('Sit') Note(2)");
    StepAnswer deep = run(1, 0);
    EXPECT_TRUE(deep.stopped);
    EXPECT_EQ(deep.outcome, Outcome::depthLimit);
    EXPECT_EQ(deep.message, "too many nested runs");
    EXPECT_EQ(deep.detail, "");
    EXPECT_EQ(notes(), std::vector<double>{1});
    EXPECT_TRUE(seen.empty());
    lot.vm.nesting = 0;

    // A placement function whose tree is unsupported: the place callback stops, the script goes on to its end.
    lot.code.addType(typeOf(0x0A000003, kOtherGroup, 4));
    // Entry 9 is the placement function, and its tree holds the unknown opcode; the table needs
    // its size before the entry can be set.
    lot.code.functions[sim::codeKey(kOtherGroup, 0)].resize(16);
    lot.code.functions[sim::codeKey(kOtherGroup, 0)][9].actionTree = 0x1009;
    lot.code.addBehavior(kOtherGroup, 0x1009, tree("placed", {node(kUnknownOpcode)}));
    sim::SimObject& moved = lot.add(ObjectSpec{.guid = 0x0A000003});
    notes().clear();
    // Rooms(999) calls another callback after the stopped one. No object has that id, so it adds
    // no notes, and the stop kept from Place must still be the one reported.
    inlineScript("Place(" + std::to_string(moved.id) + ", 196608, 262144, 1, 2) Note(3) Rooms(999) Note(4)");
    StepAnswer placed = run(1, 0);
    EXPECT_TRUE(placed.stopped);
    EXPECT_EQ(placed.outcome, Outcome::unsupported);
    EXPECT_EQ(placed.message, "primitive not implemented");
    EXPECT_EQ(placed.detail, "0x00C8");
    EXPECT_EQ(notes(), (std::vector<double>{3, 4}));
}

TEST_F(ScriptPrimitive, placePutsALiveObjectAtTheTargetTurnedToTheFacing) {
    sim::SimObject& chair = lot.add(ObjectSpec{});
    // 294912 is 4.5 times 65536, so a position between tiles must be kept and not rounded. The
    // second Place names an id that no object has and must pass without a stop and without
    // creating one.
    inlineScript("Place(" + std::to_string(chair.id) + ", 196608, 294912, 2, 6) Place(999, 65536, 65536, 1, 2)");
    StepAnswer answer = run(1, 0);
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_EQ(chair.x, 3 * 65536);
    EXPECT_EQ(chair.y, 4 * 65536 + 32768);
    EXPECT_EQ(chair.level, 2);
    EXPECT_EQ(chair.objectData[sim::object_data::kDirection], 6);
    EXPECT_EQ(lot.world.find(999), nullptr);
}

TEST_F(ScriptPrimitive, accessibleRoomsAreThoseOfTheLiveObject) {
    lot.world.roomMap = RoomMapBuilder(2, 2).tile(0, 0, 0, 3).record({.number = 3}).build();
    me->objectData[sim::object_data::kRoom] = 3;
    inlineScript("Note(Rooms(" + std::to_string(me->id) + ")) Note(Rooms(999))");
    StepAnswer answer = run(1, 0);
    ASSERT_FALSE(answer.stopped) << answer.message;
    // Rooms runs before the Note around it: it notes room 3, and Note adds the count 1. For the id
    // without an object the count is 0.
    EXPECT_EQ(notes(), (std::vector<double>{3, 1, 0}));
}

TEST_F(ScriptPrimitive, objectsComeOutOfTokensThroughTheRun) {
    sim::installObjectReset(lot.vm.hooks);
    // Knows archive 5 alone; any other id gets nullopt.
    lot.world.objectArchive = [](std::uint32_t id) -> std::optional<std::vector<std::uint8_t>> {
        if (id != 5) return std::nullopt;
        return archiveBytes({archivedObject(kChairGuid, {archivedPart(30)})});
    };
    auto archived = std::make_shared<sim::InventoryToken>();
    archived->guid = kChairGuid;
    archived->archive = 5;
    auto plain = std::make_shared<sim::InventoryToken>();
    plain->guid = kChairGuid;
    // The index in this list is the number passed to createObjectFromToken: token 0 is restored
    // from its archive, token 1 has none set and is created from its guid.
    lot.world.inventory(2, 7)->singularTokens = {archived, plain};
    inlineScript("local inventory = Inventory.new(2, 7) "
                 "Note(inventory:createObjectFromToken(0), inventory:createObjectFromToken(1))");
    StepAnswer answer = run(1, 0);
    ASSERT_FALSE(answer.stopped) << answer.message;
    // Lua evaluates arguments from left to right, so the archived object gets id 2 and the plain
    // one id 3. The archived part had id 30, which must not come back.
    EXPECT_EQ(notes(), (std::vector<double>{2, 3}));
    ASSERT_NE(lot.world.find(2), nullptr);
    EXPECT_EQ(lot.world.find(2)->objectData[sim::object_data::kOwnId], 2); // restored under its new id
    ASSERT_NE(lot.world.find(3), nullptr);
    EXPECT_EQ(sim::guidOf(*lot.world.find(3)), kChairGuid);
}

// The allocation function of every state of the runtime holds a state to 256 MiB in all.
TEST(LuaMemoryCap, aStateGetsNoBlockPastTheCapButShrinksAndFreesAtIt) {
    sim::LuaRuntime runtime;
    lua_State* L = runtime.state();
    // Fills the state to about 4096 bytes below the cap of 0x10000000. The userdata has some
    // overhead of its own, so the room left is measured again afterwards.
    lua_newuserdata(L, 0x10000000 - wrn_lua_totalbytes(L) - 4096);
    const std::size_t left = 0x10000000 - wrn_lua_totalbytes(L);
    // Also catches a total already past the cap: the unsigned subtraction would wrap round to a
    // huge number.
    ASSERT_LT(left, 8192u);

    EXPECT_EQ(wrn_lua_realloc(L, nullptr, 0, left + 1), nullptr);
    void* block = wrn_lua_realloc(L, nullptr, 0, 64);
    ASSERT_NE(block, nullptr);
    // As though the block were counted: growing it to 1 byte past the cap is refused and leaves it as it was.
    EXPECT_EQ(wrn_lua_realloc(L, block, 64, 64 + left + 1), nullptr);
    // What counts is the growth: from 64 to 64 + left adds exactly left and is allowed, one byte
    // more is not. The old size passed must therefore be the block's real one.
    void* full = wrn_lua_realloc(L, block, 64, 64 + left); // exactly at the cap
    ASSERT_NE(full, nullptr);
    // A successful call may move the block, so each step goes on with the pointer returned last.
    void* shrunk = wrn_lua_realloc(L, full, 64 + left, 16);
    ASSERT_NE(shrunk, nullptr);
    // A new size of 0 frees the block, so null here means success, unlike the refusals above.
    EXPECT_EQ(wrn_lua_realloc(L, shrunk, 16, 0), nullptr); // freed
    lua_settop(L, 0);
}

} // namespace
} // namespace wrn::test
