/*
 * Turns a data owner number and a 16-bit index into a value to read or a place to store. Reads and
 * writes first try quickCell; when that gives null, reads go on to readSlowOperand and writes to
 * writeChecked. These handle the owners that need a conversion, a hook or a refusal themselves and
 * use cellOf for those that are plain cells. A failure leaves by a thrown Stop, so callers get no
 * error value to test. installOperandModel puts the entry points into a VmHooks.
 */
#include "sim/vm/operands.h"

#include <algorithm>
#include <cmath>

#include "formats/code/ttab.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/rooms/room_fields.h"
#include "sim/vm/quick_operands.h"

// Where each data owner's values live. Reads and writes share one lookup of the owner's cell, so both stop alike
// and a failed lookup writes nothing.
namespace wrn::sim::vm_detail {

namespace {

constexpr std::uint8_t kRoomFieldOwner = 23;
// refuseWrite lists the same number, so a constant can be read but a write to it stops the run.
constexpr std::uint8_t kConstantOwner = 26;

// Ends the run for owner numbers that no switch handles, and for room fields while their hook is
// empty. The owner is shown in hexadecimal, so 27 appears as 0x1B.
[[noreturn]] void notImplemented(std::uint8_t owner) {
    stop(Outcome::unsupported, "data owner not implemented", hex(owner, 2));
}

// Gives a reference into the running thread, so it serves both as the cell of owner 8 and as the
// source of an index for the indirect owners.
std::int16_t& temp(Execution& execution, std::int64_t index) { return slotAt(execution.thread.temps, index, "temp"); }

// The temps of the stack object's thread; a one-off run on me uses its own.
std::int16_t& stackTemp(Execution& execution, std::uint16_t index) {
    SimObject& stack = execution.stackData();
    // When the stack object is me, the temps come from the thread being run, which need not be the
    // one stored in me.
    auto& temps = &stack == execution.meOrNull ? execution.thread.temps : stack.thread.temps;
    return slotAt(temps, index, "temp");
}

// The cell of an owner that is a plain 16-bit cell; null for the owners with rules of their own.
std::int16_t* cellOf(Execution& execution, std::uint8_t owner, std::uint16_t index, Frame& frame) {
    // The neighbor and array owners take the index as signed, so 0xFFFF means -1 to them, while
    // slotAt sees 65535 and stops unless the list is that long.
    auto signedIndex = static_cast<std::int16_t>(index);
    switch (owner) {
    case 0:
        return &slotAt(execution.me().attributes, index, "attribute");
    case 1:
        return &slotAt(execution.stackData().attributes, index, "attribute");
    case 2:
        return &slotAt(execution.me().semiAttributes, index, "semi-attribute");
    case 3:
        return &slotAt(execution.me().objectData, index, "object data");
    case 4:
        return &slotAt(execution.stackData().objectData, index, "object data");
    case 5:
        return &slotAt(execution.stackData().semiAttributes, index, "semi-attribute");
    case 6:
        return &slotAt(execution.vm.globals, index, "global");
    case 8:
        return &temp(execution, index);
    case 9:
        return &slotAt(frame.params, index, "param");
    case 10:
        return &stackObjectId(execution, frame);
    case 11:
        // The temp at index holds the number of the wanted temp: with 5 in temp 2, index 2 reaches
        // temp 5. A negative or too large number stops under the label temp[temp].
        return &slotAt(execution.thread.temps, temp(execution, index), "temp[temp]");
    case 12:
        // Owners 12, 28 and 29 are three fields of the same tested ad entry; 28 is absent here
        // because its value goes through personalityType first.
        return &execution.testedAd(index).delta;
    case 13:
        return &stackTemp(execution, index);
    case 18:
        return &execution.personData(execution.me(), index);
    case 19:
        return &execution.personData(execution.stackData(), index);
    case 22: {
        // Fetched in a statement of its own because C++ leaves the order of function arguments
        // open. This way the stack object is looked up before the param, and if both would fail
        // the first is the one reported. The other cases with a local stack do the same.
        SimObject& stack = execution.stackData();
        return &slotAt(stack.attributes, slotAt(frame.params, index, "param"), "attribute");
    }
    case 25:
        return &slotAt(frame.locals, index, "local");
    case 29:
        return &execution.testedAd(index).minimum;
    case 30:
        return &execution.personData(execution.me(), temp(execution, index));
    case 31: {
        SimObject& stack = execution.stackData();
        return &execution.personData(stack, temp(execution, index));
    }
    case 32:
        return &execution.neighborPersonData(signedIndex);
    case 39:
        return &execution.temporaryTokenField(index);
    case 41:
        return &execution.arrayValue(execution.me(), signedIndex, false);
    case 42:
        return &execution.arrayValue(execution.stackData(), signedIndex, false);
    case 43:
        return &execution.arrayValue(execution.me(), signedIndex, true);
    case 44:
        return &execution.arrayValue(execution.stackData(), signedIndex, true);
    case 45:
        // The element depends on temp 0 as well as on the index, so behaviour code has to set temp
        // 0 before it uses this owner.
        return &execution.arrayElement(execution.me(), signedIndex, temp(execution, 0));
    case 46: {
        SimObject& stack = execution.stackData();
        return &execution.arrayElement(stack, signedIndex, temp(execution, 0));
    }
    case 50: {
        SimObject& stack = execution.stackData();
        return &slotAt(stack.semiAttributes, slotAt(frame.params, index, "param"), "semi-attribute");
    }
    default:
        // Null isn't a failure here: readChecked goes on to its own switch, and writeChecked
        // stops.
        return nullptr;
    }
}

std::uint16_t& definitionField(SimObject& object, std::uint16_t index) {
    return slotAt(object.definition.words, index, "object definition field");
}

void storeMotive(float& motive, std::int16_t value) {
    // A write of 250 is kept as 100 and one of -300 as -100. Reading through motiveValue has no
    // such clamp.
    motive = static_cast<float>(std::clamp<std::int16_t>(value, -100, 100));
}

// The owners that refuse every write, with their texts.
void refuseWrite(std::uint8_t owner) {
    const char* unsupported = nullptr;
    switch (owner) {
    case 7:
    case 26:
    case 47:
        // stop never returns, so control can't run on into case 16.
        stop(Outcome::error, "write to a read-only operand", hex(owner, 2));
    case 16:
    case 20:
        unsupported = "writing slots not implemented";
        break;
    case 23:
        unsupported = "writing room fields not implemented";
        break;
    case 24:
        unsupported = "writing neighbor fields not implemented";
        break;
    case 38:
        unsupported = "writing a neighbor's object definition not implemented";
        break;
    case 51:
        unsupported = "writing a master definition not implemented";
        break;
    default:
        // Passing here doesn't mean the owner can be written. Owner 35 can be read, but a write
        // gets past this point and ends in notImplemented, as cellOf has no cell for it.
        return;
    }
    stop(Outcome::unsupported, unsupported, hex(owner, 2));
}

// The full lookups, with every stop.
[[gnu::noinline]] std::int16_t readChecked(Execution& execution, std::uint8_t owner, std::uint16_t index,
                                           Frame& frame) {
    // Plain cells come first, so an owner that cellOf knows never reaches the switch below.
    if (std::int16_t* cell = cellOf(execution, owner, index, frame)) return *cell;
    auto signedIndex = static_cast<std::int16_t>(index);
    switch (owner) {
    case 7:
        // The index is itself the value: 0xFFFE reads as -2.
        return signedIndex;
    case 14:
        return motiveValue(execution.motive(execution.me(), index));
    case 15:
        return motiveValue(execution.motive(execution.stackData(), index));
    case 16:
        return execution.slotValue(execution.stackData(), signedIndex);
    case 17: {
        SimObject& stack = execution.stackData();
        return motiveValue(execution.motive(stack, temp(execution, index)));
    }
    case 20:
        return execution.slotValue(execution.me(), signedIndex);
    case 21:
        // Definition words are unsigned. The cast keeps all 16 bits, so 0xFFFF reads as -1, and
        // the cast in writeChecked turns it back without loss.
        return static_cast<std::int16_t>(definitionField(execution.stackData(), index));
    case kRoomFieldOwner: {
        // The room number is taken from temp 0 and the field from the index.
        if (!execution.vm.hooks.roomField) notImplemented(owner);
        return execution.vm.hooks.roomField(execution, temp(execution, 0), index);
    }
    case 24:
        return execution.neighborField(stackObjectId(execution, frame), index);
    case kConstantOwner:
        return execution.constant(index, frame);
    case 28: {
        std::int16_t value = execution.testedAd(index).personalityType;
        Execution::personalityType(value);
        return value;
    }
    case 35:
        return execution.hasFunction(execution.stackData(), index) ? 1 : 0;
    case 38:
        return execution.neighborDefinitionField(index);
    case 47:
        return execution.constantByTemp(index, frame);
    case 48:
        return execution.slotValue(execution.me(), temp(execution, index));
    case 49: {
        SimObject& stack = execution.stackData();
        return execution.slotValue(stack, temp(execution, index));
    }
    case 51:
        return static_cast<std::int16_t>(slotAt(execution.stackMasterDefinition(), index, "object definition field"));
    default:
        notImplemented(owner);
    }
}

[[gnu::noinline]] void writeChecked(Execution& execution, std::uint8_t owner, std::uint16_t index, Frame& frame,
                                    std::int16_t value) {
    // Comes before any lookup, so a forbidden write is reported as one even when its object or
    // index is bad too.
    refuseWrite(owner);
    switch (owner) {
    case 14:
        // Motives are floats and have no 16-bit cell to hand out, so they are stored here through
        // the clamp.
        return storeMotive(execution.motive(execution.me(), index), value);
    case 15:
        return storeMotive(execution.motive(execution.stackData(), index), value);
    case 17: {
        SimObject& stack = execution.stackData();
        return storeMotive(execution.motive(stack, temp(execution, index)), value);
    }
    case 21: {
        definitionField(execution.stackData(), index) = static_cast<std::uint16_t>(value);
        // A failed lookup throws before this line, so the version changes only after a word was
        // stored.
        ++execution.world().objectSetVersion;
        return;
    }
    case 28: {
        ttab::MotiveEffect& entry = execution.testedAd(index);
        // The result is dropped. The call stands before the store, so a throw from it leaves the
        // entry as it was.
        Execution::personalityType(value);
        entry.personalityType = value;
        return;
    }
    default:
        break;
    }
    std::int16_t* cell = cellOf(execution, owner, index, frame);
    if (!cell) notImplemented(owner);
    *cell = value;
}

} // namespace

// Index -1 on the temps gives the message "temp index out of range" with the detail -1.
void stopOutOfRange(const char* label, std::int64_t index) {
    stop(Outcome::error, std::string(label) + " index out of range", std::to_string(index));
}

std::int16_t motiveValue(float motive) {
    // Covers NaN and both infinities, for which the remainder below would give no number to cast.
    if (!std::isfinite(motive)) return 0;
    // The remainder is exact, so even a motive past every integer type keeps its true low 16 bits.
    double low = std::fmod(std::trunc(static_cast<double>(motive)), 65536.0);
    // The remainder lies between -65536 and 65536 and so fits 32 bits; the second cast keeps the
    // low 16. A motive of 40000.7 becomes 40000 and then -25536, and -70000 leaves -4464.
    return static_cast<std::int16_t>(static_cast<std::int32_t>(low));
}

std::int16_t readSlowOperand(Execution& execution, std::uint8_t owner, std::uint16_t index, Frame& frame) {
    // Constants are picked out here so that they skip the cell lookup and the long switch.
    if (owner == kConstantOwner) return execution.constant(index, frame);
    return readChecked(execution, owner, index, frame);
}

void writeSlowOperand(Execution& execution, std::uint8_t owner, std::uint16_t index, Frame& frame, std::int16_t value) {
    writeChecked(execution, owner, index, frame, value);
}

std::int16_t readOperand(Execution& execution, std::uint8_t owner, std::uint16_t index, Frame& frame) {
    if (std::int16_t* cell = quickCell(execution, owner, index, frame)) return *cell;
    return readSlowOperand(execution, owner, index, frame);
}

void writeOperand(Execution& execution, std::uint8_t owner, std::uint16_t index, Frame& frame, std::int16_t value) {
    // No owner with a quick cell refuses writes or stores in a way of its own.
    if (std::int16_t* cell = quickCell(execution, owner, index, frame)) {
        *cell = value;
        return;
    }
    writeChecked(execution, owner, index, frame, value);
}

void installOperandModel(VmHooks& hooks) {
    // Both are installed as plain functions, because readQuick, writeQuick and ownOperandHooks
    // compare the hooks with these addresses. A wrapper in their place turns the inline path off.
    hooks.read = readOperand;
    hooks.write = writeOperand;
    hooks.roomField = [](Execution& execution, std::int16_t room, std::uint16_t field) {
        return static_cast<std::int16_t>(roomField(execution.world(), room, field));
    };
    // Primitives are indexed by opcode. runPrimitive looks only at entries whose opcode
    // hookedOpcode lists, so a number filled here must be listed there too.
    hooks.primitives[2] = [](Execution& execution, const bhav::Instruction& instruction, Frame& frame) {
        return execution.expression(instruction, frame);
    };
    hooks.primitives[118] = [](Execution& execution, const bhav::Instruction& instruction, Frame& frame) {
        return execution.arrayOperation(instruction, frame);
    };
}

} // namespace wrn::sim::vm_detail
