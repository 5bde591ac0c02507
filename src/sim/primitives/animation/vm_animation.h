#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "formats/code/bhav.h"
#include "sim/core/thread_state.h"

namespace wrn::sim {

struct Frame;
struct PlayingOverlay;
struct SimObject;
struct VmHooks;
class World;

// The operand block of Animate Zora; a block under 14 bytes keeps every default.
struct AnimateOperands {
    std::uint16_t animationId = 0;
    bool idFromParam = false;
    bool mirrored = false;
    bool mirrorFromTemp = false;
    bool speedFromTemp = false;
    std::int8_t speed = 32; // in 1/32 of the normal rate
    std::uint16_t eventTree = 0;
    std::uint8_t list = 0;
    std::uint8_t byte7 = 0;
    std::uint8_t priority = 0; // 0 to 3
    std::uint8_t byte13 = 0;
    std::uint8_t valueOwner = 0;
    std::uint16_t valueIndex = 0;
};

AnimateOperands animateOperands(std::span<const std::uint8_t> bytes);

// A Zora plays at most this many overlays; laying one more drops the oldest.
inline constexpr std::size_t kMostOverlays = 8;

// Appends the overlay with serial 0, first dropping the oldest when the Zora already plays kMostOverlays.
void layOverlay(SimObject& zora, PlayingOverlay overlay);

namespace vm_detail {

// The list of global animation names every group falls back on.
inline constexpr std::uint32_t kGlobalAnimationGroup = 0x7FD46CD0;
inline constexpr std::uint16_t kSpecialAnimations = 128;
inline constexpr std::uint16_t kAdultAnimations = 129;
inline constexpr std::uint16_t kSocialAnimations = 131;
inline constexpr std::uint16_t kObjectAnimations = 134;

class Execution;

// When a clip started now begins: the moment of the event being run, else the simulation time.
double clipStartMs(const World& world);
// Letter by letter with ASCII case folded, whatever the locale.
bool sameClipName(const std::string& a, const std::string& b);
// Operand bytes 0-1, or the frame parameter they number when byte 2 bit 2 is set.
std::uint16_t animationId(Execution& execution, const bhav::Instruction& instruction, Frame& frame);
// The live object whose id the operand gives; stops with "could not find object reference" when there is none.
SimObject& referencedObject(Execution& execution, std::uint8_t owner, std::uint16_t index, Frame& frame);
// The entry of the list a Zora's age or species made of `list`, known to the lot unless the list is unchanged;
// failing that, the entry of `list` itself.
std::optional<std::string> changedListAnimation(Execution& execution, const Frame& frame, std::uint16_t list,
                                                std::uint16_t changed, std::uint16_t id, std::uint8_t* category);
// The age list of a person, else the list itself.
std::uint16_t ageListOf(const SimObject& zora, std::uint16_t list);
// A clip or reach notes the frame that started it: its place in the stack, its tree's group, tree and node; the
// instruction that runs again finds its own by them.
template <typename Record> void noteStartingFrame(Record& record, std::uint64_t depth, const Frame& frame) {
    record.frameDepth = depth;
    record.frameTreeGroup = frame.group;
    record.frameTree = frame.treeId;
    record.frameNode = frame.node;
}
template <typename Record> bool startedByFrame(const Record& record, std::uint64_t depth, const Frame& frame) {
    return record.frameDepth == depth && record.frameTreeGroup == frame.group && record.frameTree == frame.treeId &&
           record.frameNode == frame.node;
}
// The overlay fades out over `fade` ms from the weight it shows at t, as Stop Animation fades one; an endless
// overlay has no fade-out of its own to weigh.
void fadeOutOverlay(PlayingOverlay& overlay, double t, float fade);

// Fills the member the step asks for Animate Zora.
void installAnimateZora(VmHooks& hooks);
// Fills the switch's Animate Object, Animate Overlay and Stop Animation.
void installAnimationPrimitives(VmHooks& hooks);
// Fills the member the step asks for Reach/Put.
void installReachPut(VmHooks& hooks);

} // namespace vm_detail

} // namespace wrn::sim
