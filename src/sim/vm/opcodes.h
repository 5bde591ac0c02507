#pragma once

#include <cstdint>

// The primitives' opcodes. Opcodes from 256 up call the tree of that id; below 256 only these are handled.
namespace wrn::sim::opcode {

// Handled by the run loop's step: they push frames, run trees at once or make the thread wait.
inline constexpr std::uint16_t kSleep = 0;
inline constexpr std::uint16_t kIdleForInput = 17;
inline constexpr std::uint16_t kMakeNewCharacter = 19;
inline constexpr std::uint16_t kFunctionalTree = 20;
inline constexpr std::uint16_t kTurnBodyTowards = 22;
inline constexpr std::uint16_t kGoToRelativePosition = 27;
inline constexpr std::uint16_t kRunTreeByName = 28;
inline constexpr std::uint16_t kGosubFoundAction = 30;
inline constexpr std::uint16_t kCameraControl = 35;
inline constexpr std::uint16_t kDialog = 36;
inline constexpr std::uint16_t kGoToRoutingSlot = 45;
inline constexpr std::uint16_t kAnimateZora = 106;
inline constexpr std::uint16_t kReachPut = 116;
// Opcode 1 loads a character when its operand 0 is this; otherwise it is the switch's generic call.
inline constexpr std::uint8_t kLoadCharacterCall = 29;

// Handled by the switch.
inline constexpr std::uint16_t kGenericZoraCall = 1;
inline constexpr std::uint16_t kExpression = 2;
inline constexpr std::uint16_t kFindBestInteraction = 3;
inline constexpr std::uint16_t kRefresh = 7;
inline constexpr std::uint16_t kRandomNumber = 8;
inline constexpr std::uint16_t kGetDistanceTo = 11;
inline constexpr std::uint16_t kGetDirectionTo = 12;
inline constexpr std::uint16_t kPushInteraction = 13;
inline constexpr std::uint16_t kFindBestObject = 14;
inline constexpr std::uint16_t kBreakPoint = 15;
inline constexpr std::uint16_t kFindLocationFor = 16;
inline constexpr std::uint16_t kRemoveObject = 18;
inline constexpr std::uint16_t kSoundEvent = 23;
inline constexpr std::uint16_t kAlterBudget = 25;
inline constexpr std::uint16_t kRelationship = 26;
inline constexpr std::uint16_t kSetMotiveChange = 29;
inline constexpr std::uint16_t kSetToNext = 31;
inline constexpr std::uint16_t kTestObjectType = 32;
inline constexpr std::uint16_t kFindWorstMotives = 33;
inline constexpr std::uint16_t kTestZoraInteractingWith = 37;
inline constexpr std::uint16_t kCreateObject = 42;
inline constexpr std::uint16_t kSnap = 46;
inline constexpr std::uint16_t kStopObjectSounds = 48; // answered in the switch itself
inline constexpr std::uint16_t kNotifyOutOfIdle = 49;
inline constexpr std::uint16_t kActionString = 50;
inline constexpr std::uint16_t kManageInventory = 51;
inline constexpr std::uint16_t kAnimateObject = 105;
inline constexpr std::uint16_t kAnimateOverlay = 107;
inline constexpr std::uint16_t kAnimateStop = 108;
inline constexpr std::uint16_t kChangeMaterial = 109;
inline constexpr std::uint16_t kLookAt = 110;
inline constexpr std::uint16_t kChangeLight = 111;
inline constexpr std::uint16_t kEffectStopStart = 112;
inline constexpr std::uint16_t kSnapInto = 113;
inline constexpr std::uint16_t kAssignLocomotion = 114;
inline constexpr std::uint16_t kAnswerTrue = 115; // answered in the switch itself
inline constexpr std::uint16_t kAge = 117;
inline constexpr std::uint16_t kArrayOperation = 118;
inline constexpr std::uint16_t kMessage = 119;
inline constexpr std::uint16_t kRayTrace = 120;
inline constexpr std::uint16_t kChangeOutfit = 121;
inline constexpr std::uint16_t kOnTimer = 122;
inline constexpr std::uint16_t kCinematic = 123;
inline constexpr std::uint16_t kWantSatisfy = 124;
inline constexpr std::uint16_t kFollowZora = 125;
inline constexpr std::uint16_t kLuaScript = 126;

inline constexpr std::uint16_t kFirstTreeCall = 256;

} // namespace wrn::sim::opcode
