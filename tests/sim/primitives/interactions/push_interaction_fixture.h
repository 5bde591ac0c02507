#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "sim/primitives/interactions/interaction_primitives.h"
#include "sim/primitives/interactions/interaction_queue_fixture.h"

namespace wrn::test {

inline constexpr std::uint16_t kPushOpcode = 13;
inline constexpr std::uint8_t kParamOwner = 9;
inline constexpr std::uint8_t kLocalOwner = 25;

// Push Interaction's operand bytes as the tests set them: the interaction number, the parameter holding the target
// and the priority choice; the rest by number.
struct PushOperands {
    std::array<std::uint8_t, 16> bytes{};

    PushOperands(std::uint8_t number, std::uint8_t priority = 1) {
        bytes[0] = number;
        bytes[2] = priority;
    }
    PushOperands& set(std::size_t at, std::uint8_t value) {
        bytes[at] = value;
        return *this;
    }
    bhav::Instruction instruction() const {
        bhav::Instruction made = instructionOf(kPushOpcode, {});
        made.operands = bytes;
        return made;
    }
};

// The pusher is the harness's actor (me), the receiving Zora the stack object, and parameter 0 names the target,
// whose table 200 holds interaction 3 (action tree 0x1010, no test tree) unless a test sets another.
class PushTest : public QueueTest {
protected:
    PushTest() : pusher(actor), receiver(zora()) {
        sim::vm_detail::installInteractionPrimitives(lot.vm.hooks);
        lot.setMe(pusher);
        lot.setStack(receiver.id);
        lot.frame().params[0] = target.id;
        setTable({entryOf(3, 0x1010)});
    }

    StepAnswer push(const PushOperands& operands) { return lot.step(operands.instruction()); }
    std::int16_t reason() const { return pusher.objectData[52]; }

    sim::SimObject& pusher;
    sim::SimObject& receiver;
};

} // namespace wrn::test
