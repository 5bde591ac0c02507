#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace wrn::bhav {
struct Instruction;
} // namespace wrn::bhav

namespace wrn::sim {

class CodeSource;
struct Frame;
struct SimObject;
struct VmHooks;

namespace vm_detail {

class Execution;

// The dialog kinds that need the stack object's arrays.
inline constexpr std::array<std::uint8_t, 11> kPickerDialogs = {5, 6, 7, 11, 12, 13, 15, 33, 51, 52, 70};
// The behaviour of this group asks no message dialogs while the World's decline switch is on.
inline constexpr std::uint32_t kDeclinedGroup = 0x7FE066DD;
inline constexpr std::uint16_t kDialogTexts = 301; // the string table every dialog text id points into

// What opcodes 35 and 36 answer: done with a branch, or not yet (the instruction runs again next tick).
inline constexpr std::uint16_t kNotDone = 0;
inline constexpr std::uint16_t done(bool branch) { return static_cast<std::uint16_t>(0x100 | (branch ? 1 : 0)); }

// The group of a dialog's texts by its text flags (operand byte 8): bit 0 the frame's semi-global group, else
// bit 6 the global group, else the frame's own.
std::uint32_t dialogTextGroup(CodeSource& code, const Frame& frame, std::uint8_t textFlags);
// The text of a 1-based id into the group's table 301; empty for an id below 1 or a missing entry.
std::string dialogText(CodeSource& code, std::uint32_t group, std::int32_t id);

// The stack object of a dialog that picks from its first array; stops "bad object array" without one.
SimObject& pickerStack(Execution& run, const Frame& frame);

// Camera Control (opcode 35): asks the live lot for the camera through simulator globals 52 and 11, and waits a
// tick more while the stack object stands on the lot.
std::uint16_t cameraControl(Execution& run, const bhav::Instruction& instruction, Frame& frame);

// Fills the members the step asks for Camera Control and Dialog.
void installDialogs(VmHooks& hooks);

} // namespace vm_detail

} // namespace wrn::sim
