/*
 * Gives the placement primitives a lot to act on and records what they set off. The constructor
 * installs the real primitives beside a probe primitive that the function trees consist of, so
 * running a function leaves text such as "7 on 3" in `calls`. A test makes types and objects,
 * stands the objects on tiles, fills `blocked`, and then calls `run`, which empties `calls` and
 * `asked` before it steps the instruction.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sim/placement/snap.h"
#include "sim/primitives/routing/placement_primitives.h"
#include "sim/vm/vm_fixture.h"
#include "support/lot_objects.h"
#include "support/primitive_harness.h"

namespace wrn::test {

// A 64 x 64 lot for the placement primitives: objects of types whose functions 7, 9 and 10 note their runs, and a
// blocked-spot test that refuses the tiles in `blocked` and notes what it is asked.
class PlacementTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kTypeGroup = 0x7F000050;
    static constexpr std::uint16_t kFirstFunctionTree = 0x1000; // function n runs tree 0x1000 + n

    using Tile = std::pair<int, int>;

    PlacementTest() {
        sim::vm_detail::installPlacementPrimitives(lot.vm.hooks);
        lot.vm.hooks.primitives[kProbeOpcode] = [this](sim::vm_detail::Execution& run, const bhav::Instruction&,
                                                       sim::Frame& frame) {
            // The tree id gives back the function number: tree 0x1009 is logged as function 9.
            // Without a running object the id is written as 0.
            calls.push_back(std::to_string(frame.treeId - kFirstFunctionTree) + " on " +
                            std::to_string(run.meOrNull ? run.meOrNull->id : 0));
            return true;
        };
        for (std::uint16_t function : {7, 9, 10})
            lot.code.addBehavior(kTypeGroup, kFirstFunctionTree + function, tree("function", {node(kProbeOpcode)}, 4));
        lot.world.lotExtents = {64, 64};
        lot.world.inTheWayAt = [this](const sim::SimObject& object, float first, float second, int, short) {
            // Floor rather than a plain cast, so that -0.5 becomes tile -1 and is not taken for
            // tile 0.
            const Tile tile{static_cast<int>(std::floor(first)), static_cast<int>(std::floor(second))};
            asked.push_back(tile);
            // `run` does not clear this set, so it gathers the non-zero values over a whole test.
            if (object.objectData[42] != 0) flagsSeen.insert(object.objectData[42]);
            return blocked.count(tile) != 0;
        };
    }

    // A type of its own with the routing slots, whose functions note their runs.
    sim::ObjectType& typeWith(std::vector<slot::Entry> routingSlots = {}, std::uint16_t kind = 4) {
        // Counted up before use: the first type gets instance 1 and guid 0x00F00001, stored below
        // as low word 0x0001 and high word 0x00F0.
        const std::uint32_t guid = 0x00F00000 + ++types;
        sim::ObjectType type;
        type.group = kTypeGroup;
        type.instance = static_cast<std::uint16_t>(types);
        type.definition = definitionOf({{objd_word::kKind, kind},
                                        {objd_word::kGuidLow, static_cast<std::uint16_t>(guid)},
                                        {objd_word::kGuidHigh, static_cast<std::uint16_t>(guid >> 16)}});
        type.routingSlots = std::move(routingSlots);
        std::vector<objf::Function> functions(11);
        for (std::uint16_t function : {7, 9, 10})
            functions[function].actionTree = kFirstFunctionTree + function;
        // Registered under the type's own instance, which must be read before the type is moved
        // away on the next line.
        lot.code.functions[sim::codeKey(kTypeGroup, type.instance)] = functions;
        return const_cast<sim::ObjectType&>(lot.code.addType(std::move(type)));
    }

    // The object is not stood anywhere yet; `standAt` does that.
    sim::SimObject& made(const sim::ObjectType& type, std::size_t slots = 0) {
        sim::SimObject& object = *lot.world.create(kTypeGroup, type.definition, slots);
        if (isPerson(object)) object.ensurePersonData();
        return object;
    }

    // Stands the object at the tile's centre (or a point) with its tile cache and facing.
    void standAt(sim::SimObject& object, float first, float second, std::int16_t facing = 0, int level = 1) {
        sim::SnapTarget target;
        target.first = fixed(first);
        target.second = fixed(second);
        target.level = level;
        target.facing = facing;
        sim::snapTo(lot.world, object, target);
    }

    // Each call makes a new type, so no two objects made here share one.
    sim::SimObject& placed(float first, float second, std::int16_t facing = 0, std::size_t slots = 0) {
        sim::SimObject& object = made(typeWith(), slots);
        standAt(object, first, second, facing);
        return object;
    }

    // `operands` must fit in the instruction's operand array, since the copy goes by the length of
    // `operands`.
    StepAnswer run(std::uint16_t opcode, const std::vector<std::uint8_t>& operands) {
        calls.clear();
        asked.clear();
        bhav::Instruction instruction = instructionOf(opcode, {});
        std::copy(operands.begin(), operands.end(), instruction.operands.begin());
        return lot.step(instruction);
    }

    // Positions are 16.16 fixed point: 3.5 is stored as 229376, and shifting by 16 gives tile 3.
    static Tile tileOf(const sim::SimObject& object) { return {object.x >> 16, object.y >> 16}; }
    // Builds the same text as the probe, for comparing with `calls`.
    static std::string on(const char* function, const sim::SimObject& object) {
        return std::string(function) + " on " + std::to_string(object.id);
    }

    PrimitiveHarness lot;
    std::vector<std::string> calls;
    std::vector<Tile> asked;
    std::set<Tile> blocked;
    std::set<std::int16_t> flagsSeen;
    int types = 0;
};

} // namespace wrn::test
