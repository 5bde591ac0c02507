/*
 * Resolves the operands of two behaviour instructions into finished requests and passes them to
 * the World's sound and effect callbacks. For an effect, Execution::effectStopStart checks the
 * object, name and slot first, then fills one EffectCommand, which the picture helpers extend and
 * handOver turns into zero, one or two callback calls according to the action. Inputs come from
 * the instruction's bytes, the frame and the thread's temps, which are only read here. A lookup
 * that the instruction can't do without ends through stop with an error; otherwise both methods
 * return true, even when nothing was sent.
 */
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "diag/log.h"
#include "sim/core/code_source.h"
#include "sim/core/effect_command.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/placement/snap.h"
#include "sim/primitives/objects/text_entries.h"
#include "sim/slots/slot_joints.h"
#include "sim/vm/operand_bytes.h"
#include "sim/vm/vm.h"

// Sound events and visual effects that behaviour code starts and stops. The simulation hears and draws nothing:
// both go to the World's callbacks, which the live lot installs.
namespace wrn::sim::vm_detail {
namespace {

constexpr std::uint16_t kSoundEvents = 16690;
constexpr std::uint16_t kEffectNames = 143;
constexpr std::uint16_t kPictureTexts = 149;
constexpr std::size_t kSoundFlagsData = 34;
// A mask tested with &, unlike the effect flag constants below, which are bit numbers for
// operandBit.
constexpr std::int16_t kSoundsMuted = 0x2; // in object data 34
constexpr std::uint8_t kSoundOnMe = 0xFF;
constexpr std::uint16_t kNamedKind = 17; // besides persons, the kind whose pictures name a neighbor

// Effect Stop/Start's flags (operand byte 10) and picture flags (byte 11).
constexpr int kGlobalEffectName = 0;
constexpr int kSemiGlobalEffectName = 1;
constexpr int kTypePicture = 2;
constexpr int kNameByTemp = 3;
constexpr int kNeighborPicture = 4;
constexpr int kTextPicture = 5;
constexpr int kValueFromTemp = 6;
constexpr int kPairFromTemps = 7;
// From here the numbers count bits of byte 11, so 0 to 5 repeat values already used for byte 10.
// Test each constant against its own byte, since a mix-up would still compile.
constexpr int kPictureOfMyType = 0;
constexpr int kPictureOption = 1;
constexpr int kPictureTypeInTemps = 2;
constexpr int kPictureValueFromTemp = 3;
constexpr int kPictureNeighborFromTemp = 4;
constexpr int kWantPicture = 5;
// Highest index into the three lists in slotName. effectStopStart compares operand byte 9 with it,
// and a larger value means that no slot is looked up.
constexpr std::size_t kLastSlotList = 2;

// The actions that name the slot their effect sits at.
bool atSlot(std::uint8_t action) { return action <= 3 || action == 6 || action == 7 || action == 15; }

// The GUID is written as eight lower-case hex digits with leading zeros, so 0x1A2B gives
// BalloonEffectThumbnail_0x00001a2b. That is 33 characters plus the terminator, which fits the
// 40-byte buffer.
std::string balloonName(std::uint32_t guid) {
    char name[40];
    std::snprintf(name, sizeof name, "BalloonEffectThumbnail_0x%08x", guid);
    return name;
}

// Reads a three-byte operand: the byte at the given position selects the kind of value and the
// word after it is that kind's argument. A call with 12 therefore uses bytes 12 to 14, which
// leaves byte 15 free for textPicture's entry.
std::int16_t operandAt(Execution& run, const bhav::Instruction& instruction, std::size_t at, Frame& frame) {
    return run.read(instruction.operands[at], operandWord(instruction, at + 1), frame);
}

// Bits 0 and 1 of the flags choose the group relative to the frame's code group. A missing text is
// an error, and the dereference below relies on stop not returning.
std::string effectName(Execution& run, std::int32_t index, std::uint8_t flags, const Frame& frame) {
    const std::uint32_t group = chosenGroup(run.code, frame.codeGroup, operandBit(flags, kGlobalEffectName),
                                            operandBit(flags, kSemiGlobalEffectName));
    const std::optional<std::string> name = filledText(run.code, group, kEffectNames, index);
    if (!name) stop(Outcome::error, "effect name is missing", std::to_string(index));
    return *name;
}

// The joint text of the slot, from slot list 0 (container), 1 (routing) or 2 (target slots) of the object's type;
// empty for a slot without a name.
std::string slotName(Execution& run, const SimObject& object, std::uint8_t list, std::uint8_t slot) {
    const ObjectType* type = run.code.objectType(guidOf(object));
    const std::vector<slot::Entry>* entries = nullptr;
    if (type) {
        const std::vector<slot::Entry>* lists[] = {&type->containerSlots, &type->routingSlots, &type->targetSlots};
        // Unchecked index: the caller must have limited the list to kLastSlotList.
        entries = lists[list];
    }
    // Covers both an object without a known type and a slot past the end of the list; with 4
    // entries, slots 0 to 3 are valid.
    if (!entries || slot >= entries->size()) stop(Outcome::error, "effect's slot does not exist", std::to_string(slot));
    return slotJointText(run.code, type, static_cast<std::int32_t>((*entries)[slot].bone)).value_or(std::string());
}

// For an object of several tiles, gives the id held in its group data, provided that object still
// exists. Otherwise the object's own id is kept, so the result is usable in every case.
std::int16_t leadId(World& world, const SimObject& object) {
    if (!isMultiTile(object.definition)) return object.id;
    const SimObject* lead = world.find(object.objectData[object_data::kGroup]);
    return lead ? lead->id : object.id;
}

// Takes the type from one of three sources: the running object, a GUID in temps 4 and 5, or the
// object named by the operand at byte 12. An unknown type leaves the command without a picture,
// but a missing object is an error.
void typePicture(Execution& run, EffectCommand& command, const bhav::Instruction& instruction, Frame& frame) {
    const std::uint8_t pictureFlags = instruction.operands[11];
    const std::array<std::int16_t, 8>& temps = run.thread.temps;
    const ObjectType* type = nullptr;
    if (operandBit(pictureFlags, kPictureOfMyType)) {
        type = run.code.objectType(guidOf(run.me()));
    } else if (operandBit(pictureFlags, kPictureTypeInTemps)) {
        // Temp 4 is the low half and temp 5 the high half: 0x5678 and 0x1234 give 0x12345678. The
        // casts to unsigned 16 bits come first because a negative temp would otherwise sign-extend
        // and set the upper bits.
        type = run.code.objectType(static_cast<std::uint16_t>(temps[4]) |
                                   static_cast<std::uint32_t>(static_cast<std::uint16_t>(temps[5])) << 16);
    } else {
        const std::int16_t id = operandAt(run, instruction, 12, frame);
        const SimObject* pictured = run.world().find(id);
        if (!pictured) stop(Outcome::error, "effect picture's object does not exist", std::to_string(id));
        type = run.code.objectType(guidOf(*pictured));
        // Only this source switches to the multi-tile master, so that any tile of an object gives
        // the same picture. Without a master the tile's own type stays.
        if (const ObjectType* lead = type ? run.code.multiTileMaster(*type) : nullptr) type = lead;
    }
    if (!type) return;
    const std::uint32_t guid = guidOf(*type);
    command.pictureName = balloonName(guid);
    command.pictureGuid = guid;
    const std::uint16_t kind = definitionWord(type->definition, kKindWord);
    if (kind == kPersonKind || kind == kNamedKind) command.pictureNeighbor = run.world().neighborWithGuid(guid);
    // The value is temp 6 when the flag asks for it, else a 32-bit number from the type's
    // definition with word 72 low and word 73 high.
    command.pictureValue = operandBit(pictureFlags, kPictureValueFromTemp)
                               ? static_cast<std::uint16_t>(temps[6])
                               : definitionWord(type->definition, 72) |
                                     static_cast<std::uint32_t>(definitionWord(type->definition, 73)) << 16;
    command.pictureOption = operandBit(pictureFlags, kPictureOption);
}

void textPicture(Execution& run, EffectCommand& command, const bhav::Instruction& instruction, Frame& frame) {
    command.textValue = operandAt(run, instruction, 12, frame);
    const std::uint8_t entry = instruction.operands[15];
    // Searches the code's own group, then its semi-global group, then the global one, and the
    // first text found wins. If none has the entry, the picture name stays unset while textValue
    // is still sent.
    for (std::uint32_t group : {frame.codeGroup, semiGlobalOrNone(run.code, frame.codeGroup), kGlobalGroup}) {
        if (std::optional<std::string> text = filledText(run.code, group, kPictureTexts, entry)) {
            command.pictureName = std::move(*text);
            return;
        }
    }
}

void neighborPicture(Execution& run, EffectCommand& command, const bhav::Instruction& instruction, Frame& frame) {
    const std::int16_t id = operandAt(run, instruction, 12, frame);
    const SavedNeighbor* neighbor = run.world().neighbor(id);
    // An unknown neighbor just means no picture, whereas wantPicture stops with an error when its
    // object is missing.
    if (!neighbor) return;
    command.pictureName = balloonName(neighbor->guid);
    command.pictureGuid = neighbor->guid;
    command.pictureNeighbor = id;
}

// Temp 4 chooses the list, nonzero for fears and zero for wants, and temp 5 is the position in it.
void wantPicture(Execution& run, EffectCommand& command, const bhav::Instruction& instruction, Frame& frame) {
    const std::int16_t id = operandAt(run, instruction, 12, frame);
    World& world = run.world();
    const SimObject* zora = world.find(id);
    if (!zora || !isPerson(*zora)) stop(Outcome::error, "effect picture's object is not a Zora", std::to_string(id));
    const std::int16_t slot = run.thread.temps[5];
    // A Zora no neighbor stands for has no wants; asking for them would make a list for neighbor 0.
    const std::int16_t neighbor = world.neighborIdOf(*zora);
    const std::vector<swaf::Want>* wants = nullptr;
    if (neighbor != 0)
        wants = run.thread.temps[4] != 0 ? &world.neighborFears(neighbor) : &world.neighborWants(neighbor);
    if (!wants || slot < 0 || static_cast<std::size_t>(slot) >= wants->size())
        stop(Outcome::error, "effect picture's want does not exist", std::to_string(slot));
    const swaf::Want& want = (*wants)[static_cast<std::size_t>(slot)];
    // An entry with id 0 is an existing but empty position: no error, and the command carries no
    // want.
    if (want.id != 0) command.want = want;
}

// The balloon picture of actions 0 and 1: the first kind the flags ask for.
void putPicture(Execution& run, EffectCommand& command, const bhav::Instruction& instruction, Frame& frame) {
    // The tests run in a fixed order across both flag bytes, so the neighbor from temp 6 beats a
    // type picture even when both bits are set. With none set, the command goes out without a
    // picture.
    const std::uint8_t flags = instruction.operands[10];
    const std::uint8_t pictureFlags = instruction.operands[11];
    if (operandBit(pictureFlags, kPictureNeighborFromTemp)) {
        command.neighborForPicture = run.thread.temps[6];
    } else if (operandBit(flags, kTypePicture)) {
        typePicture(run, command, instruction, frame);
    } else if (operandBit(flags, kTextPicture)) {
        textPicture(run, command, instruction, frame);
    } else if (operandBit(flags, kNeighborPicture)) {
        neighborPicture(run, command, instruction, frame);
    } else if (operandBit(pictureFlags, kWantPicture)) {
        wantPicture(run, command, instruction, frame);
    }
}

// Works on its own copy, so action 4 can build two state commands from the same unchanged base.
EffectCommand stateCommand(EffectCommand command, std::uint8_t state, bool flag) {
    command.kind = EffectCommand::kSetState;
    command.state = state;
    command.flag = flag;
    return command;
}

// Hands the action's commands to the live lot.
void handOver(World& world, std::uint8_t action, EffectCommand command, const std::array<std::int16_t, 8>& temps,
              bool pair) {
    // Called below without a test, because effectStopStart returns earlier when no callback is
    // installed.
    const auto& effect = world.effect;
    switch (action) {
    case 0:
    case 1:
    case 15:
        command.kind = EffectCommand::kStart;
        command.flag = action == 1;
        command.otherFlag = action == 15;
        if (pair) command.pair = std::array<std::int16_t, 2>{temps[2], temps[3]};
        effect(command);
        return;
    case 2:
    case 3:
        command.kind = EffectCommand::kStop;
        command.flag = action == 3;
        // Overrides a value that effectStopStart may have taken from temp 1, so a stop always
        // carries 0.
        command.value = 0;
        effect(command);
        return;
    case 4:
        effect(stateCommand(command, 2, false));
        effect(stateCommand(command, 5, false));
        return;
    case 5:
        effect(stateCommand(command, 7, true));
        return;
    case 6:
        command.kind = EffectCommand::kKindOne;
        effect(command);
        return;
    case 8:
        command.fromAction8 = true;
        effect(stateCommand(command, 2, true));
        return;
    case 9:
        effect(stateCommand(command, 0, true));
        return;
    case 14:
        effect(stateCommand(command, 0, false));
        return;
    case 10:
    case 11:
    case 12:
    case 13:
        WRN_WARN_ONCE("Effect Stop/Start: setting an effect's state isn't done yet");
        return;
    default: // 7 hands nothing
        return;
    }
}

} // namespace

bool Execution::soundEvent(const bhav::Instruction& instruction, Frame& frame) {
    const auto word = static_cast<std::int16_t>(operandWord(instruction, 0));
    // The size of the word picks the group and its sign picks where the index comes from. 20005 is
    // entry 5 of the semi-global group, 10005 entry 5 of the global group and 5 entry 5 of the
    // code's own. Widening before abs keeps -32768 representable.
    const std::int32_t magnitude = std::abs(static_cast<std::int32_t>(word));
    std::uint32_t group = frame.codeGroup;
    std::int32_t base = 0;
    if (magnitude >= 20000) {
        group = semiGlobalOrNone(code, frame.codeGroup);
        base = 20000;
    } else if (magnitude >= 10000) {
        group = kGlobalGroup;
        base = 10000;
    }
    // A negative word gives only the group; the index is then read from the operand at byte 6 and
    // no base is subtracted. So -10000 means the global group with an index from that operand.
    const std::int32_t index = word >= 0 ? magnitude - base : operandAt(*this, instruction, 6, frame);
    World& lot = world();
    if (!lot.soundEvent) return true;
    const std::optional<std::string> name = filledText(code, group, kSoundEvents, index);
    // A missing sound name is passed over silently, unlike a missing effect name.
    if (!name) return true;
    const std::uint8_t target = instruction.operands[4];
    std::int16_t id = 0;
    // 0xFF has every bit set, so it must be ruled out before bit 1 is tested, or it would select
    // the stack value. An id of 0 falls back to the running object.
    if (target != kSoundOnMe && operandBit(target, 1)) id = stackValue(frame);
    if (id == 0) id = me().id;
    if (const SimObject* object = lot.find(id)) {
        // Muted objects and persons without a place make no sound. An id that matches no object
        // skips this test and is still handed on.
        if ((object->objectData[kSoundFlagsData] & kSoundsMuted) != 0 || (isPerson(*object) && !hasPlace(*object)))
            return true;
    }
    lot.soundEvent(*name, id, operandBit(target, 6));
    return true;
}

bool Execution::effectStopStart(const bhav::Instruction& instruction, Frame& frame) {
    const std::uint8_t action = instruction.operands[0];
    const std::uint8_t flags = instruction.operands[10];
    World& lot = world();
    const std::int16_t id = operandAt(*this, instruction, 1, frame);
    const SimObject* object = lot.find(id);
    if (!object) stop(Outcome::error, "effect's object does not exist", std::to_string(id));

    EffectCommand command;
    // The index comes from temp 0 or from the word at byte 4, and -1 stands for no name.
    const std::int32_t nameIndex =
        operandBit(flags, kNameByTemp) ? thread.temps[0] : static_cast<std::int16_t>(operandWord(instruction, 4));
    const bool setsState = action >= 10 && action <= 13;
    // Actions 10 to 13 skip the lookup, so a bad index can't stop them.
    if (nameIndex != -1 && !setsState) command.name = effectName(*this, nameIndex, flags, frame);
    const std::uint8_t slotList = instruction.operands[9];
    if (atSlot(action) && slotList <= kLastSlotList) {
        command.slotName = slotName(*this, *object, slotList, instruction.operands[6]);
        // Tested after the slot lookup, so a bad slot is reported first. Actions that sit at a
        // slot need a name, while others may go on with -1.
        if (nameIndex == -1) stop(Outcome::error, "effect name is missing", "-1");
    }
    // Placed after the name and slot checks, so those errors occur whether or not a callback is
    // installed.
    if (!lot.effect || action > 15) return true;

    // The slot name was read from the object given, but the command is addressed to the lead tile.
    command.object = leadId(lot, *object);
    if (operandBit(flags, kValueFromTemp)) command.value = thread.temps[1];
    // Action 15 also starts an effect, but gets no picture.
    if (action <= 1) putPicture(*this, command, instruction, frame);
    handOver(lot, action, std::move(command), thread.temps, operandBit(flags, kPairFromTemps));
    return true;
}

} // namespace wrn::sim::vm_detail
