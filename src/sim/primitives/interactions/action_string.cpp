/*
 * Operand byte 9 splits the work: a nonzero byte sets an icon, zero looks up a text, expands its
 * tokens and places it. The run then decides where the result goes. If it collects offers, the
 * text becomes a new entry of run.offeredActions, and if it has an icon slot, the icon is written
 * there; otherwise the result goes to me, provided me is a person. An offer takes the icon slot as
 * it stands, so a tree has to set the icon before the text that should carry it.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/interactions/icon_data.h"
#include "sim/primitives/interactions/interaction_primitives.h"
#include "sim/vm/operand_bytes.h"
#include "sim/vm/vm.h"

// Action String: names the interaction being offered or run from a text of the code's action string table, or
// sets the icon that goes with it.
namespace wrn::sim::vm_detail {
namespace {

// Operand bytes.
constexpr std::size_t kWhereByte = 2;
constexpr std::size_t kFlagsByte = 3;
constexpr std::size_t kIconGuidByte = 5; // to 8
constexpr std::size_t kIconFormByte = 9;
constexpr std::size_t kIconIndexByte = 10;
constexpr std::size_t kIconObjectOwner = 11; // its index in bytes 12-13
constexpr std::size_t kNumberWord = 14;

// Bits of byte 2.
constexpr int kGlobalOnlyBit = 2;
// Counts only while bit 2 is clear, since actionText lets the global bit win.
constexpr int kSemiGlobalOnlyBit = 3;
constexpr int kNumberFromTempBit = 4;
constexpr int kIconByGuidBit = 5;
constexpr int kGuidFromTempsBit = 6;
constexpr int kIndexFromTempBit = 7;
// Bits of byte 3.
constexpr int kNamesAtOnceBit = 4;
constexpr int kIconOfAtOnceBit = 5;

// Bits of the offer's flags (byte 3 over byte 2).
constexpr std::uint16_t kFirstKind = 0x100;
// Has no effect when 0x100 is set too: offerAction tests that one first.
constexpr std::uint16_t kSecondKind = 0x200;
constexpr std::uint16_t kWithTemp4 = 0x400;
constexpr std::uint16_t kWithTemp5 = 0x800;

constexpr std::uint16_t kActionStrings = 302;

void setIcon(Execution& run, const bhav::Instruction& instruction, Frame& frame) {
    const auto& operands = instruction.operands;
    const std::uint8_t where = operands[kWhereByte];
    const auto& temps = run.thread.temps;
    const std::uint16_t index =
        operandBit(where, kIndexFromTempBit) ? static_cast<std::uint16_t>(temps[1]) : operands[kIconIndexByte];
    if (operandBit(where, kIconByGuidBit)) {
        // In the operand form the word at byte 5 is the low half and the word at byte 7 the high
        // half: 0x1234 and 0xABCD give 0xABCD1234.
        std::uint32_t guid = operandBit(where, kGuidFromTempsBit)
                                 ? guidInTemps(temps, 2)
                                 : operandWord(instruction, kIconGuidByte) |
                                       static_cast<std::uint32_t>(operandWord(instruction, kIconGuidByte + 2)) << 16;
        if (guid == 0) stop(Outcome::error, "you sent me a crappy GUID, please fix it", "0");
        setActionIcon(run, run.me(), operands[kFlagsByte], 0, guid, index);
        return;
    }
    const std::int16_t id = run.read(operands[kIconObjectOwner], operandWord(instruction, kIconObjectOwner + 1), frame);
    // The lookup only proves that the object exists; what is passed on is its id.
    if (!run.world().find(id)) stop(Outcome::error, "could not find object reference", std::to_string(id));
    setActionIcon(run, run.me(), operands[kFlagsByte], id, 0, index);
}

// The first present, non-empty text of the entry in the frame's own, semi-global and global groups, or in the one
// group byte 2 names.
std::optional<std::string> actionText(Execution& run, std::uint8_t where, std::uint16_t number, const Frame& frame) {
    std::array<std::uint32_t, 3> groups{frame.codeGroup, run.code.semiGlobalGroup(frame.codeGroup), kGlobalGroup};
    std::size_t count = groups.size();
    if (operandBit(where, kGlobalOnlyBit) || operandBit(where, kSemiGlobalOnlyBit)) {
        // Naming one group also switches off the fallback to the others. groups[1] already holds
        // the semi-global group, so it only has to move to the front.
        groups[0] = operandBit(where, kGlobalOnlyBit) ? kGlobalGroup : groups[1];
        count = 1;
    }
    for (std::size_t at = 0; at < count; ++at) {
        // Action strings count from 1 and table entries from 0, so number 5 reads entry 4. The
        // number must not be 0 here, as 0 - 1u wraps to 4294967295; actionString stops on 0 before
        // it calls this.
        std::optional<std::string> text = run.code.string(groups[at], kActionStrings, number - 1u);
        if (text && !text->empty()) return text;
    }
    return std::nullopt;
}

} // namespace

// Writes one place at most: the continued interaction if atOnceFirst is set and there is one, else
// actionIcon if something is running. With neither, the icon is dropped without an error.
void setInteractionIcon(SimObject& zora, bool atOnceFirst, std::int16_t iconObject, std::uint32_t guid,
                        std::uint16_t index) {
    if (atOnceFirst && zora.continued) {
        zora.continued->iconKind = iconObject;
        // The index is widened to 32 bits: GUID 0x11223344 with index 2 is stored as 44 33 22 11
        // 02 00 00 00.
        zora.continued->iconData = iconDataOf(guid, index);
        return;
    }
    if (zora.running) zora.actionIcon = {guid, index, iconObject};
}

bool actionString(Execution& run, const bhav::Instruction& instruction, Frame& frame) {
    const auto& operands = instruction.operands;
    if (operands[kIconFormByte] != 0) {
        setIcon(run, instruction, frame);
        return true;
    }
    const std::uint8_t where = operands[kWhereByte];
    const std::uint16_t number = operandBit(where, kNumberFromTempBit) ? static_cast<std::uint16_t>(run.thread.temps[0])
                                                                       : operandWord(instruction, kNumberWord);
    if (number == 0) stop(Outcome::error, "missing action string in table", "0");
    std::optional<std::string> text = actionText(run, where, number, frame);
    if (!text) stop(Outcome::error, "missing action string in table", std::to_string(number));
    Execution::TokenPicture picture;
    std::string expanded = run.expandTokens(std::move(*text), frame, picture);

    if (run.offeredActions) {
        // Byte 3 becomes the high half: 0x05 over 0x00 gives 0x0500, which offerAction reads as
        // value 1 with temp 4 passed along.
        offerAction(run, std::move(expanded), static_cast<std::uint16_t>(operands[kFlagsByte] << 8 | where), frame);
        return true;
    }
    SimObject& zora = run.me();
    // For an object that is not a person the text is dropped, and the primitive still succeeds.
    if (!isPerson(zora)) return true;
    if (operandBit(operands[kFlagsByte], kNamesAtOnceBit) && zora.continued)
        zora.continued->name = std::move(expanded);
    else
        zora.actionText = std::move(expanded);
    return true;
}

// The offer's arguments are the offering frame's stack object and three values.
void offerAction(Execution& run, std::string text, std::uint16_t flags, Frame& frame) {
    if (!run.offeredActions) return;
    const auto& temps = run.thread.temps;
    OfferedAction action;
    action.name = std::move(text);
    // A temp whose flag is clear is passed as 0, so the later arguments keep their places.
    action.args = {frame.stackObject, temps[0], (flags & kWithTemp4) ? temps[4] : std::int16_t{0},
                   (flags & kWithTemp5) ? temps[5] : std::int16_t{0}};
    action.value = (flags & kFirstKind) ? 1u : (flags & kSecondKind) ? 2u : 0u;
    if (run.icon) action.icon = *run.icon;
    if (run.testedInteraction) action.interaction = *run.testedInteraction;
    run.offeredActions->push_back(std::move(action));
}

void setActionIcon(Execution& run, SimObject& zora, std::uint8_t flags, std::int16_t iconObject, std::uint32_t guid,
                   std::uint16_t index) {
    // The slot takes the icon whether or not zora is a person, and raises index 0 to 1. The path
    // through setInteractionIcon keeps 0 as it is.
    if (run.icon) {
        *run.icon = {iconObject, guid, std::max<std::uint16_t>(index, 1)};
        return;
    }
    if (isPerson(zora)) setInteractionIcon(zora, operandBit(flags, kIconOfAtOnceBit), iconObject, guid, index);
}

} // namespace wrn::sim::vm_detail
