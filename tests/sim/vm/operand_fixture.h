/*
 * Sets up a small lot in which one operand at a time can be read or written against known cells.
 * The constructor adds me and a stack object, and the frame's stack object id then decides what
 * stack() and the stack operands reach. Tests take a snapshot before a write that must fail and
 * compare it afterwards, while expectStop checks how the step ended.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/primitive_harness.h"

namespace wrn::test {

inline constexpr std::uint32_t kMeGuid = 0x11112222;
inline constexpr std::uint32_t kStackGuid = 0x33334444;

// Me and the stack object are persons with 8 attributes, 2 slots and two arrays each; the frame has 4 params
// and 4 locals.
class OperandTest : public ::testing::Test {
protected:
    OperandTest() {
        sim::SimObject& me =
            lot.add(ObjectSpec{.kind = sim::kPersonKind, .guid = kMeGuid, .slots = 2, .arrays = {{10, 11, 12}, {}}});
        sim::SimObject& stack =
            lot.add(ObjectSpec{.kind = sim::kPersonKind, .guid = kStackGuid, .slots = 2, .arrays = {{20, 21, 22}, {}}});
        lot.setMe(me);
        lot.setStack(stack.id);
        // Kept as a pointer because a test may point the frame at another id, or at one with no
        // object, and snapshots must still cover this object.
        firstStack = &stack;
    }

    sim::SimObject& me() { return *lot.me; }
    // Follows the frame's current id, removed objects included. The result is dereferenced
    // unchecked, so the id must belong to some object.
    sim::SimObject& stack() { return *lot.world.findIncludingRemoved(lot.frame().stackObject); }

    // Everything a write could reach, to show a failed one changed nothing.
    struct Snapshot {
        std::vector<std::vector<std::int16_t>> cells;
        std::vector<std::uint16_t> definitions;
        std::vector<float> motives;
        std::uint64_t objectSetVersion = 0;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() {
        Snapshot taken;
        for (sim::SimObject* object : {&me(), firstStack}) {
            taken.cells.push_back(object->attributes);
            taken.cells.emplace_back(object->semiAttributes.begin(), object->semiAttributes.end());
            taken.cells.emplace_back(object->objectData.begin(), object->objectData.end());
            // Pushed only when present, so a write that merely creates the person data also makes
            // two snapshots differ.
            if (object->personData) taken.cells.emplace_back(object->personData->begin(), object->personData->end());
            taken.cells.push_back(object->slotContents);
            for (const auto& array : object->objectArrays)
                taken.cells.push_back(array);
            taken.cells.push_back(object->arrayIterators);
            taken.cells.emplace_back(object->thread.temps.begin(), object->thread.temps.end());
            taken.cells.emplace_back(object->tokenContext.begin(), object->tokenContext.end());
            taken.definitions.insert(taken.definitions.end(), object->definition.words.begin(),
                                     object->definition.words.end());
            // Compared as floats: a NaN motive would make two snapshots of the same state unequal.
            taken.motives.insert(taken.motives.end(), object->motives.begin(), object->motives.end());
        }
        taken.cells.emplace_back(lot.vm.globals.begin(), lot.vm.globals.end());
        // The running thread's temps are separate from each object's own temps taken above.
        taken.cells.emplace_back(lot.thread.temps.begin(), lot.thread.temps.end());
        taken.cells.push_back(lot.frame().params);
        taken.cells.push_back(lot.frame().locals);
        taken.cells.push_back({lot.frame().stackObject});
        taken.objectSetVersion = lot.world.objectSetVersion;
        return taken;
    }

    static void expectStop(const StepAnswer& answer, sim::Outcome outcome, const std::string& message,
                           const std::string& detail) {
        EXPECT_TRUE(answer.stopped);
        EXPECT_EQ(answer.outcome, outcome);
        EXPECT_EQ(answer.message, message);
        EXPECT_EQ(answer.detail, detail);
    }

    PrimitiveHarness lot;
    sim::SimObject* firstStack = nullptr;
};

} // namespace wrn::test
