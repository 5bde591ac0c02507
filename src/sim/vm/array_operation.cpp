#include <algorithm>
#include <functional>
#include <string>

#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/vm/operand_bytes.h"
#include "sim/vm/operands.h"
#include "sim/vm/quick_operands.h"

// Array Operation: edits one of the lists of 16-bit values that every object carries.
namespace wrn::sim::vm_detail {

namespace {

constexpr std::size_t kArrayCapacity = 32767;

std::int16_t signedWord(const bhav::Instruction& instruction, std::size_t at) {
    return static_cast<std::int16_t>(operandWord(instruction, at));
}

bool within(int index, const std::vector<std::int16_t>& values) {
    return index >= 0 && index < static_cast<int>(values.size());
}

// The value and iterator operands of one operation.
struct ArrayOperands {
    Execution& execution;
    const bhav::Instruction& instruction;
    Frame& frame;

    [[gnu::always_inline]] int value() {
        return readQuick(execution, instruction.operands[5], operandWord(instruction, 6), frame);
    }
    [[gnu::always_inline]] void setValue(int value) {
        writeQuick(execution, instruction.operands[5], operandWord(instruction, 6), frame,
                   static_cast<std::int16_t>(value));
    }
    [[gnu::always_inline]] int iterator() {
        return readQuick(execution, instruction.operands[8], operandWord(instruction, 9), frame);
    }
    [[gnu::always_inline]] void setIterator(int value) {
        writeQuick(execution, instruction.operands[8], operandWord(instruction, 9), frame,
                   static_cast<std::int16_t>(value));
    }
    // The iterator, which must name an element.
    int checkedIterator(const std::vector<std::int16_t>& values) {
        int at = iterator();
        if (!within(at, values)) stop(Outcome::error, "array iterator does not exist", std::to_string(at));
        return at;
    }
};

// The object's array as Execution::objectArray finds it when the array is there and has its iterator; null when
// objectArray must look.
[[gnu::always_inline]] inline std::vector<std::int16_t>* existingArray(SimObject& object, std::int16_t array) {
    auto& arrays = object.objectArrays;
    if (array >= 0 && static_cast<std::size_t>(array) < arrays.size() && object.arrayIterators.size() >= arrays.size())
        return &arrays[static_cast<std::size_t>(array)];
    return nullptr;
}

[[noreturn, gnu::noinline, gnu::cold]] void stopFull(const std::vector<std::int16_t>& values) {
    stop(Outcome::error, "array is full", std::to_string(values.size()));
}

// Checked before the value is read: a full array takes no more.
[[gnu::always_inline]] inline void checkRoom(const std::vector<std::int16_t>& values) {
    if (values.size() >= kArrayCapacity) stopFull(values);
}

void checkNotEmpty(const std::vector<std::int16_t>& values) {
    if (values.empty()) stop(Outcome::error, "array iterator does not exist", "empty array");
}

// The operations past the few that run most, each out of line so that an append or a search keeps no frame of
// theirs.
[[gnu::noinline]] bool otherOperation(Execution& execution, const bhav::Instruction& instruction, Frame& frame,
                                      std::vector<std::int16_t>& values) {
    ArrayOperands operands{execution, instruction, frame};
    const std::uint8_t operation = instruction.operands[1];
    switch (operation) {
    case 1:
        operands.setValue(static_cast<int>(values.size()));
        return true;
    case 2: {
        int size = operands.value();
        if (size < 0) stop(Outcome::unsupported, "array resize to a negative size", std::to_string(size));
        values.resize(static_cast<std::size_t>(size));
        return true;
    }
    case 3:
        std::fill(values.begin(), values.end(), static_cast<std::int16_t>(operands.value()));
        return true;
    case 4:
        checkRoom(values);
        values.insert(values.begin(), static_cast<std::int16_t>(operands.value()));
        return true;
    case 6: {
        checkRoom(values);
        auto value = static_cast<std::int16_t>(operands.value());
        values.insert(values.begin() + operands.checkedIterator(values), value);
        return true;
    }
    case 7:
        checkNotEmpty(values);
        values.erase(values.begin());
        return true;
    case 8:
        checkNotEmpty(values);
        values.pop_back();
        return true;
    case 9:
        values.erase(values.begin() + operands.checkedIterator(values));
        return true;
    case 11: {
        int first = operands.value();
        if (!within(first, values)) stop(Outcome::error, "array iterator does not exist", std::to_string(first));
        int second = operands.checkedIterator(values);
        std::swap(values[static_cast<std::size_t>(first)], values[static_cast<std::size_t>(second)]);
        return true;
    }
    case 12:
        std::stable_sort(values.begin(), values.end(), std::greater<>());
        return true;
    case 13:
        std::stable_sort(values.begin(), values.end());
        return true;
    default:
        stop(Outcome::error, "unknown array operation", std::to_string(operation));
    }
}

// The first element from `from` on that equals the value; false when none does or `from` names no element.
[[gnu::noinline]] bool find(Execution& execution, const bhav::Instruction& instruction, Frame& frame,
                            std::vector<std::int16_t>& values) {
    ArrayOperands operands{execution, instruction, frame};
    auto value = static_cast<std::int16_t>(operands.value());
    int from = operands.iterator();
    if (!within(from, values)) return false;
    auto found = std::find(values.begin() + from, values.end(), value);
    if (found == values.end()) return false;
    operands.setIterator(static_cast<int>(found - values.begin()));
    return true;
}

// Out of line: the growing half of push_back would make every append keep a frame.
[[gnu::noinline]] bool pushGrowing(std::vector<std::int16_t>& values, std::int16_t value) {
    values.push_back(value);
    return true;
}

[[gnu::noinline]] bool append(Execution& execution, const bhav::Instruction& instruction, Frame& frame,
                              std::vector<std::int16_t>& values) {
    checkRoom(values);
    ArrayOperands operands{execution, instruction, frame};
    const auto value = static_cast<std::int16_t>(operands.value());
    if (values.size() == values.capacity()) return pushGrowing(values, value);
    values.push_back(value); // within its capacity: the push takes no growing half with it
    return true;
}

[[gnu::always_inline]] inline bool operateOn(Execution& execution, const bhav::Instruction& instruction, Frame& frame,
                                             std::vector<std::int16_t>& values) {
    switch (instruction.operands[1]) {
    case 0:
        values.clear();
        return true;
    case 5:
        return append(execution, instruction, frame, values);
    case 10:
        return find(execution, instruction, frame, values);
    default:
        return otherOperation(execution, instruction, frame, values);
    }
}

[[gnu::noinline]] bool operateAfterLookup(Execution& execution, const bhav::Instruction& instruction, Frame& frame,
                                          SimObject& object) {
    return operateOn(execution, instruction, frame, execution.objectArray(object, signedWord(instruction, 3)));
}

[[noreturn, gnu::noinline, gnu::cold]] void stopNoStackObject(std::int16_t id) {
    stop(Outcome::error, "stack number out of range", std::to_string(id));
}

} // namespace

bool Execution::arrayOperation(const bhav::Instruction& instruction, Frame& frame) {
    SimObject* object = nullptr;
    if (instruction.operands[2] != 0) {
        object = world().find(frame.stackObject);
        if (!object) stopNoStackObject(frame.stackObject);
    } else {
        object = &me();
    }
    // Every operation is reached by a jump, so that this keeps no frame of its own.
    if (std::vector<std::int16_t>* values = existingArray(*object, signedWord(instruction, 3)))
        return operateOn(*this, instruction, frame, *values);
    return operateAfterLookup(*this, instruction, frame, *object);
}

} // namespace wrn::sim::vm_detail
