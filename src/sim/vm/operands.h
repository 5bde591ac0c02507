#pragma once

#include <cstdint>
#include <iterator>
#include <string>

#include "sim/vm/vm.h"

namespace wrn::sim::vm_detail {

// Stops with label + " index out of range" and the index.
[[noreturn]] void stopOutOfRange(const char* label, std::int64_t index);

// The bounds-checked cell of a list or a fixed array.
template <class Cells> auto& slotAt(Cells& cells, std::int64_t index, const char* label) {
    if (index < 0 || index >= static_cast<std::int64_t>(std::size(cells))) stopOutOfRange(label, index);
    return cells[static_cast<std::size_t>(index)];
}

// The value of an operand by its data owner and index, and the store into its cell; what the hooks run.
std::int16_t readOperand(Execution& execution, std::uint8_t owner, std::uint16_t index, Frame& frame);
void writeOperand(Execution& execution, std::uint8_t owner, std::uint16_t index, Frame& frame, std::int16_t value);

// The stack object id of the thread's running frame, as a cell.
inline std::int16_t& stackObjectId(Execution& execution, Frame& frame) {
    return execution.thread.frames.empty() ? frame.stackObject : execution.thread.frames.back().stackObject;
}

// A motive's value as behaviour code sees it: truncated toward zero, its low 16 bits; 0 when not finite.
std::int16_t motiveValue(float motive);

// Fills the operand reads and writes, the room fields and the primitives Expression and Array Operation.
void installOperandModel(VmHooks& hooks);

} // namespace wrn::sim::vm_detail
