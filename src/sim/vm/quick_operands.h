#pragma once

#include <cstdint>
#include <iterator>

#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/vm/operands.h"
#include "sim/vm/vm.h"

// The operand cells behaviour code uses most, found inline by the primitives that run most.
namespace wrn::sim::vm_detail {

// The cell of index when it is one; null past the end.
template <class Cells> [[gnu::always_inline]] inline std::int16_t* cellWithin(Cells& cells, std::uint16_t index) {
    return index < std::size(cells) ? &cells[index] : nullptr;
}

[[gnu::always_inline]] inline std::int16_t* personCell(SimObject* object, std::uint16_t index) {
    return object && object->personData && isPerson(*object) ? cellWithin(*object->personData, index) : nullptr;
}

// The top frame's stack object, removed ones included; null when there is none.
[[gnu::always_inline]] inline SimObject* stackObjectOrNull(const Execution& execution) {
    const auto& frames = execution.thread.frames;
    const World* world = execution.worldOrNull;
    return world && !frames.empty() ? world->findIncludingRemoved(frames.back().stackObject) : nullptr;
}

// Temps, params, locals, the stack object's id, and the attributes, object data and person data of me and of the
// stack object, when the object is there and the index within bounds: the cell the full lookup finds. Null for
// anything else, which the full lookup then finds or stops on.
[[gnu::always_inline]] inline std::int16_t* quickCell(Execution& execution, std::uint8_t owner, std::uint16_t index,
                                                      Frame& frame) {
    SimObject* me = execution.meOrNull;
    switch (owner) {
    case 0:
        return me ? cellWithin(me->attributes, index) : nullptr;
    case 1: {
        SimObject* object = stackObjectOrNull(execution);
        return object ? cellWithin(object->attributes, index) : nullptr;
    }
    case 3:
        return me ? cellWithin(me->objectData, index) : nullptr;
    case 4: {
        SimObject* object = stackObjectOrNull(execution);
        return object ? cellWithin(object->objectData, index) : nullptr;
    }
    case 8:
        return cellWithin(execution.thread.temps, index);
    case 9:
        return cellWithin(frame.params, index);
    case 10:
        return &stackObjectId(execution, frame);
    case 18:
        return personCell(me, index);
    case 19:
        return personCell(stackObjectOrNull(execution), index);
    case 25:
        return cellWithin(frame.locals, index);
    default:
        return nullptr;
    }
}

// What readOperand and writeOperand do for an operand that has no quick cell.
std::int16_t readSlowOperand(Execution& execution, std::uint8_t owner, std::uint16_t index, Frame& frame);
void writeSlowOperand(Execution& execution, std::uint8_t owner, std::uint16_t index, Frame& frame, std::int16_t value);

// Whether the operand model's own hooks are installed: only then may a primitive find cells itself, as a replaced
// hook must still see every access.
[[gnu::always_inline]] inline bool ownOperandHooks(const Execution& execution) {
    return execution.vm.hooks.read.plain() == &readOperand && execution.vm.hooks.write.plain() == &writeOperand;
}

// What readOperand and writeOperand do, inline; only while ownOperandHooks holds.
[[gnu::always_inline]] inline std::int16_t readModel(Execution& execution, std::uint8_t owner, std::uint16_t index,
                                                     Frame& frame) {
    if (std::int16_t* cell = quickCell(execution, owner, index, frame)) return *cell;
    return readSlowOperand(execution, owner, index, frame);
}

// No owner with a quick cell refuses writes or stores in a way of its own.
[[gnu::always_inline]] inline void writeModel(Execution& execution, std::uint8_t owner, std::uint16_t index,
                                              Frame& frame, std::int16_t value) {
    if (std::int16_t* cell = quickCell(execution, owner, index, frame)) {
        *cell = value;
        return;
    }
    writeSlowOperand(execution, owner, index, frame, value);
}

// Execution::read and write with the quick cells inline while the operand model's own hooks are installed.
[[gnu::always_inline]] inline std::int16_t readQuick(Execution& execution, std::uint8_t owner, std::uint16_t index,
                                                     Frame& frame) {
    if (execution.vm.hooks.read.plain() != &readOperand) return execution.read(owner, index, frame);
    return readModel(execution, owner, index, frame);
}

[[gnu::always_inline]] inline void writeQuick(Execution& execution, std::uint8_t owner, std::uint16_t index,
                                              Frame& frame, std::int16_t value) {
    if (execution.vm.hooks.write.plain() != &writeOperand) return execution.write(owner, index, frame, value);
    writeModel(execution, owner, index, frame, value);
}

} // namespace wrn::sim::vm_detail
