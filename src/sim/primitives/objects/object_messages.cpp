#include "sim/primitives/objects/object_messages.h"

#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/person_data.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/vm/opcodes.h"
#include "sim/vm/operand_bytes.h"

#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

// Objects tell one another of events: six values go to one object or to every object of a kind in a place, and
// each receiver's message handler runs at once on top of the sender's thread.
namespace wrn::sim::vm_detail {
namespace {

// Operand bytes: a value is an owner byte and an index word.
constexpr std::size_t kFilterOperand = 0;
constexpr std::size_t kFirstValueIndex = 1;
constexpr std::size_t kKindOperand = 3;
constexpr std::size_t kFlagsOperand = 4;
constexpr std::size_t kReceiverOperand = 5; // also the room value
constexpr std::size_t kThirdValueOperand = 8;
constexpr std::size_t kFourthValueOperand = 9;
constexpr std::size_t kFifthValueOperand = 12;
constexpr std::size_t kFirstValueOwner = 15;

// Bits of the flags byte.
constexpr int kRoomGiven = 0;
constexpr int kOneReceiver = 1;

// Place filters; 3 and 4 name tiles, which are not handled; the others reach everywhere.
constexpr std::uint8_t kSameRoom = 0;
constexpr std::uint8_t kSameLevel = 1;
constexpr std::uint8_t kFirstTileFilter = 3;
constexpr std::uint8_t kLastTileFilter = 4;

// Receiver kinds; 1, 3, 5 and above reach every person.
constexpr std::uint8_t kEveryObject = 7;
constexpr std::uint8_t kEveryNonPerson = 6;
constexpr std::uint8_t kPersonsOfClassZero = 0;
constexpr std::uint8_t kPersonsOfClassTwo = 2;
constexpr std::uint8_t kAlsoPersonsOfClassTwo = 4;
constexpr std::size_t kPersonClassData = 32;

constexpr std::size_t kHandlerFunction = 36;

std::int16_t valueAt(Execution& run, const bhav::Instruction& instruction, std::size_t owner, std::size_t index,
                     Frame& frame) {
    return run.read(instruction.operands[owner], operandWord(instruction, index), frame);
}

bool ofKind(const SimObject& object, std::uint8_t kind) {
    if (kind == kEveryObject) return true;
    if (kind == kEveryNonPerson) return !isPerson(object);
    if (!isPerson(object)) return false;
    const std::int16_t personClass = personDataValue(object, kPersonClassData);
    if (kind == kPersonsOfClassZero) return personClass == 0;
    if (kind == kPersonsOfClassTwo || kind == kAlsoPersonsOfClassTwo) return personClass == 2;
    return true;
}

// A receiver without a handler has the message all the same. A handler that fails otherwise than for missing or
// unsupported code leaves its note on me and the sending goes on.
void deliver(Execution& run, const SimObject& receiver, std::span<const std::int16_t> message) {
    const ObjectType* type = run.code.objectType(guidOf(receiver));
    const std::vector<objf::Function>* functions = type ? run.code.objectFunctions(*type) : nullptr;
    if (!functions || functions->size() <= kHandlerFunction) return;
    const std::uint16_t handler = (*functions)[kHandlerFunction].actionTree;
    if (handler == 0) return;
    RunResult result = run.runOnTop(type->group, handler, receiver.id, message);
    switch (result.outcome) {
    case Outcome::returnedTrue:
    case Outcome::returnedFalse:
        return;
    case Outcome::unsupported:
    case Outcome::missingCode:
        stop(result.outcome, std::move(result.message), std::move(result.detail));
    default:
        if (run.meOrNull) run.meOrNull->error = failureNote(result, "a message handler waited");
        return;
    }
}

} // namespace

bool Execution::message(const bhav::Instruction& instruction, Frame& frame) {
    const std::array<std::int16_t, 6> values{
        valueAt(*this, instruction, kFirstValueOwner, kFirstValueIndex, frame),
        stackValue(frame),
        static_cast<std::int16_t>(instruction.operands[kThirdValueOperand]),
        valueAt(*this, instruction, kFourthValueOperand, kFourthValueOperand + 1, frame),
        valueAt(*this, instruction, kFifthValueOperand, kFifthValueOperand + 1, frame),
        thread.temps[0],
    };
    World& lot = world();
    const std::uint8_t flags = instruction.operands[kFlagsOperand];
    if (operandBit(flags, kOneReceiver)) {
        const std::int16_t id = valueAt(*this, instruction, kReceiverOperand, kReceiverOperand + 1, frame);
        SimObject* receiver = lot.find(id);
        if (!receiver) stop(Outcome::error, "message receiver does not exist", std::to_string(id));
        deliver(*this, *receiver, values);
        return true;
    }

    const std::uint8_t filter = instruction.operands[kFilterOperand];
    if (filter >= kFirstTileFilter && filter <= kLastTileFilter)
        stop(Outcome::unsupported, "Message tile filter not implemented", hex(filter, 2));
    std::int16_t room = 0;
    std::int32_t level = 0;
    if (filter == kSameRoom) {
        room = operandBit(flags, kRoomGiven)
                   ? valueAt(*this, instruction, kReceiverOperand, kReceiverOperand + 1, frame)
                   : me().objectData[object_data::kRoom];
    } else if (filter == kSameLevel) {
        level = me().level;
    }
    const std::uint8_t kind = instruction.operands[kKindOperand];
    const auto matches = [&](const SimObject& object) {
        if (!ofKind(object, kind)) return false;
        if (filter == kSameRoom) return object.objectData[object_data::kRoom] == room;
        if (filter == kSameLevel) return object.level == level;
        return true;
    };

    // Collected first: handlers may create and remove objects, and one removed before its turn is passed over.
    std::vector<std::pair<std::int16_t, const SimObject*>> receivers;
    for (const SimObject* object = lot.nextAfter(0, matches); object; object = lot.nextAfter(object->id, matches))
        receivers.emplace_back(object->id, object);
    bool reached = false;
    for (const auto& [id, object] : receivers) {
        if (lot.find(id) != object) continue;
        deliver(*this, *object, values);
        reached = true;
    }
    return reached;
}

void installObjectMessages(VmHooks& hooks) {
    hooks.primitives[opcode::kMessage] = [](Execution& run, const bhav::Instruction& at, Frame& frame) {
        return run.message(at, frame);
    };
}

} // namespace wrn::sim::vm_detail
