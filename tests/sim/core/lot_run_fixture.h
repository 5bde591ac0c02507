/*
 * Gives tests a world, an interpreter and a code source filled from memory, where running an
 * object function leaves a line of text instead of real behavior. A test makes types with addType,
 * objects of them with make, and compares the services' list of calls after the run. The probe
 * behind the record opcode writes the lines, so run records and the fake services' own calls share
 * one list and their order can be checked. Trees, types and objects all use one group.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "formats/code/bhav.h"
#include "formats/code/objf.h"
#include "sim/core/code_source.h"
#include "sim/core/object_errors.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/vm/vm.h"
#include "support/fake_object_services.h"
#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"
#include "support/probe_primitive.h"

namespace wrn::test {

inline constexpr std::uint32_t kRunGroup = 0x7F000101;
inline constexpr std::uint16_t kFunctionTrees = 0x1000; // object function n's tree is kFunctionTrees + n
inline constexpr std::uint16_t kRecordOpcode = 7;

// A lot of objects whose object functions record "run N ID" into the fake services' calls when their trees run,
// beside the fake reset services; trees listed in `removing` remove the object running them.
class LotRunTest : public ::testing::Test {
protected:
    LotRunTest() {
        services.install(vm);
        probe.install(vm, kRecordOpcode);
        probe.body = [this](sim::vm_detail::Execution& run, sim::Frame& frame) {
            // Object 12 running tree 0x1003 leaves "run 3 12", the number being 0x1003 - 0x1000.
            services.calls.push_back("run " + std::to_string(frame.treeId - kFunctionTrees) + " " +
                                     std::to_string(run.me().id));
            // The record is written first, so a run that removes its own object still shows in the
            // calls.
            if (removing.count(frame.treeId) != 0) run.world().remove(run.me());
        };
    }

    // A type whose table has `size` entries, of which the listed ones name their function's tree.
    const sim::ObjectType& addType(std::uint32_t guid, std::size_t size, std::initializer_list<std::size_t> entries,
                                   bool person = false) {
        sim::ObjectType type;
        type.group = kRunGroup;
        // Instances count up from 1 with the types already added, so no two types made here share
        // a function table key.
        type.instance = static_cast<std::uint16_t>(code.types.size() + 1);
        // The GUID is stored as two words: 0x12345678 gives 0x5678 low and 0x1234 high.
        type.definition = definitionOf({{objd_word::kGuidLow, static_cast<std::uint16_t>(guid)},
                                        {objd_word::kGuidHigh, static_cast<std::uint16_t>(guid >> 16)},
                                        {objd_word::kKind, person ? 2 : 4},
                                        {objd_word::kSubIndex, 0xFFFF}});
        std::vector<objf::Function> functions(size);
        for (std::size_t entry : entries) {
            const auto tree = static_cast<std::uint16_t>(kFunctionTrees + entry);
            functions[entry].actionTree = tree;
            // Types listing the same function share its tree. A tree the test added under that id
            // beforehand is kept, so a test can give a function its own body by calling addTree
            // first.
            if (!code.behavior(kRunGroup, tree)) addTree(tree, {record()});
        }
        // The key is read from the type here, before the next line moves the type away.
        code.functions[sim::codeKey(type.group, type.instance)] = std::move(functions);
        return code.addType(std::move(type));
    }

    sim::SimObject& make(const sim::ObjectType& type) {
        sim::SimObject& object = *world.create(type.group, type.definition, 0);
        if (sim::isPerson(object)) object.ensurePersonData();
        return object;
    }

    void addTree(std::uint16_t id, std::vector<bhav::Instruction> nodes, std::uint8_t arguments = 0) {
        bhav::Behavior behavior;
        behavior.name = "tree " + std::to_string(id);
        behavior.format = 0x8009;
        behavior.argumentCount = arguments;
        behavior.instructions = std::move(nodes);
        code.addBehavior(kRunGroup, id, std::move(behavior));
    }

    // The default ends the tree after one record; record(1) goes on to node 1 on the true branch.
    static bhav::Instruction record(std::uint16_t next = bhav::kReturnTrue) {
        bhav::Instruction instruction;
        instruction.opcode = kRecordOpcode;
        instruction.trueTarget = next;
        instruction.falseTarget = bhav::kReturnFalse;
        return instruction;
    }

    static sim::RunResult failed(sim::Outcome outcome, std::string message = "bad", std::string detail = {}) {
        sim::RunResult result;
        result.outcome = outcome;
        result.message = std::move(message);
        result.detail = std::move(detail);
        return result;
    }

    // Members are built in this order: the interpreter takes the code source and the world, and
    // the error handler takes the world, the interpreter and the tick count, so each must stay
    // below what it refers to.
    MemoryCodeSource code;
    sim::World world;
    sim::Vm vm{code, sim::Limits{}, &world};
    std::int64_t ticks = 0;
    sim::ObjectErrors errors{world, vm, ticks};
    FakeObjectServices services;
    ProbePrimitive probe;
    // Holds whole tree ids, so function 3 is listed as 0x1003 and not as 3.
    std::set<std::uint16_t> removing;
};

} // namespace wrn::test
