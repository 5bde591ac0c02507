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

// The object's array as Execution::objectArray finds it, without the call when the array is there and has its
// iterator.
std::vector<std::int16_t>& arrayOf(Execution& execution, SimObject& object, std::int16_t array) {
    auto& arrays = object.objectArrays;
    if (array >= 0 && static_cast<std::size_t>(array) < arrays.size() && object.arrayIterators.size() >= arrays.size())
        return arrays[static_cast<std::size_t>(array)];
    return execution.objectArray(object, array);
}

// Checked before the value is read: a full array takes no more.
void checkRoom(const std::vector<std::int16_t>& values) {
    if (values.size() >= kArrayCapacity) stop(Outcome::error, "array is full", std::to_string(values.size()));
}

void checkNotEmpty(const std::vector<std::int16_t>& values) {
    if (values.empty()) stop(Outcome::error, "array iterator does not exist", "empty array");
}

// The first element from `from` on that equals the value; false when none does or `from` names no element.
bool find(ArrayOperands& operands, const std::vector<std::int16_t>& values) {
    auto value = static_cast<std::int16_t>(operands.value());
    int from = operands.iterator();
    if (!within(from, values)) return false;
    auto found = std::find(values.begin() + from, values.end(), value);
    if (found == values.end()) return false;
    operands.setIterator(static_cast<int>(found - values.begin()));
    return true;
}

} // namespace

bool Execution::arrayOperation(const bhav::Instruction& instruction, Frame& frame) {
    std::uint8_t operation = instruction.operands[1];
    SimObject* object = meOrNull;
    if (instruction.operands[2] != 0) {
        object = world().find(frame.stackObject);
        if (!object) stop(Outcome::error, "stack number out of range", std::to_string(frame.stackObject));
    } else {
        object = &me();
    }
    std::vector<std::int16_t>& values = arrayOf(*this, *object, signedWord(instruction, 3));
    ArrayOperands operands{*this, instruction, frame};
    switch (operation) {
    case 0:
        values.clear();
        return true;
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
    case 5:
        checkRoom(values);
        values.push_back(static_cast<std::int16_t>(operands.value()));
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
    case 10:
        return find(operands, values);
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

} // namespace wrn::sim::vm_detail
