/*
 * Turns one instruction's operand bytes into an overlay record and appends it to the target's
 * overlay list. The name is looked up through the target if it is a person and through me
 * otherwise; speed, play count and clip length are checked next, and the finished record goes to
 * layOverlay, which keeps the list within its cap. Nothing here waits for the clip: its events,
 * fade-out and removal are left to the event relay, which walks the same list.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>

#include "content/catalog/animation_names.h"
#include "diag/log.h"
#include "sim/core/clip_records.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/animation/vm_animation.h"
#include "sim/vm/vm.h"

// Animate Overlay: a clip laid over a Zora's body clip with its weight and layer.
namespace wrn::sim {

namespace {

constexpr std::size_t kSpecies = 186;
constexpr std::size_t kAge = 58;
constexpr std::uint8_t kTopLayer = 4;

std::int16_t personValue(const SimObject& object, std::size_t index) {
    return object.personData ? (*object.personData)[index] : 0;
}

// The name by list: the chooser's social, object or age list when it is a person.
std::optional<std::string> overlayName(vm_detail::Execution& execution, const Frame& frame, const SimObject& chooser,
                                       std::uint16_t list, std::uint16_t id, std::uint8_t& category) {
    using namespace vm_detail;
    const bool person = isPerson(chooser);
    // The social lookup for a person is the one branch that does not fill category, so the
    // caller's starting value of 1 stands there.
    if (list == kSocialAnimations)
        return person ? execution.socialAnimation(frame, chooser, id)
                      : execution.animationEntry(frame, list, id, true, &category);
    if (list == kSpecialAnimations) return execution.specialAnimationName(execution.me(), id, &category);
    // For a person the object list is chosen by species and age together, which replaces the
    // choice by age alone.
    std::uint16_t changed = ageListOf(chooser, list);
    if (list == kObjectAnimations && person)
        changed = content::objectAnimationList(personValue(chooser, kSpecies), personValue(chooser, kAge));
    return changedListAnimation(execution, frame, list, changed, id, &category);
}

// Any weight outside 0 to 1 plays at full weight.
float overlayWeight(std::int8_t percent) {
    // The percent byte is signed: 50 gives 0.5 and 0 stays 0, while 120 and -1 both give 1.
    const float weight = static_cast<float>(percent) / 100.0f;
    return weight > 1.0f || weight < 0.0f ? 1.0f : weight;
}

} // namespace

void layOverlay(SimObject& zora, PlayingOverlay overlay) {
    // New overlays go to the back, so the front one is the oldest.
    if (zora.overlays.size() >= kMostOverlays) {
        WRN_WARN_ONCE("animation: more than 8 overlays at once drops the oldest");
        zora.overlays.erase(zora.overlays.begin());
    }
    // The relay numbers overlays from 1, so 0 marks one it has not seen: its remembered due time
    // becomes unknown and it looks at the list again.
    overlay.serial = 0;
    zora.overlays.push_back(std::move(overlay));
}

namespace vm_detail {

bool Execution::animateOverlay(const bhav::Instruction& instruction, Frame& frame) {
    const auto& bytes = instruction.operands;
    const std::uint8_t flags = bytes[2];
    const std::uint8_t more = bytes[15];
    SimObject& target = referencedObject(*this, bytes[6], static_cast<std::uint16_t>(bytes[7] | bytes[8] << 8), frame);
    const SimObject& chooser = isPerson(target) ? target : me();

    const std::uint16_t id = animationId(*this, instruction, frame);
    const std::uint8_t list = bytes[9];
    std::uint8_t category = 1;
    const std::optional<std::string> name = overlayName(*this, frame, chooser, list, id, category);
    if (!name)
        stop(Outcome::error, "Animation name is empty string.",
             hex(list, 2) + " " + std::to_string(static_cast<std::int16_t>(id)));
    const auto speed = static_cast<std::int8_t>(bytes[3]);
    // The length below is divided by the speed, so 0 has to be refused before that.
    if (speed == 0) stop(Outcome::error, "Animation speed cannot be zero");
    // The count is 1 unless flag 0x20 takes it from temp 1, where -1 means endless.
    const std::int16_t count = flags & 0x20 ? thread.temps[1] : 1;
    if (count == 0 || count < -1)
        stop(Outcome::error, "Animate Overlay play count out of range", std::to_string(count));

    PlayingOverlay overlay;
    overlay.name = *name;
    overlay.startMs = clipStartMs(world());
    overlay.speed = static_cast<float>(speed) / 32.0f;
    overlay.mirrored = more & 0x01 ? thread.temps[3] != 0 : (flags & 0x01) != 0;
    overlay.playCount = count;
    overlay.weight = overlayWeight(static_cast<std::int8_t>(bytes[10]));
    overlay.layer = std::min(bytes[11], kTopLayer);
    overlay.blendIn = !(flags & 0x80);
    overlay.blendOut = !(flags & 0x40);
    overlay.eventTree = static_cast<std::uint16_t>(bytes[4] | bytes[5] << 8);
    overlay.eventGroup = frame.codeGroup;
    overlay.eventStackObject = frame.stackObject;
    overlay.category = entryCategory(*name, category);
    overlay.endValue = more & 0x08 ? thread.temps[6] : 0;

    // Without a length lookup the overlay is still laid, its length and fades left at their
    // defaults.
    if (const auto& length = world().clips.length) {
        const std::optional<float> clipMs = length(*name);
        if (!clipMs) return true; // the lot cannot play it: skipped
        // A 1000 ms clip at speed byte 16 (0.5) played 3 times lasts 6000 ms. An endless overlay
        // gets the length of one pass, so its fades are not fitted to that length.
        overlay.lengthMs = *clipMs / std::abs(overlay.speed) * std::max<std::int16_t>(count, 1);
        if (count == -1) {
            overlay.fadeInMs = overlay.blendIn ? kOverlayBlendMs : 0.0f;
            overlay.fadeOutMs = overlay.blendOut ? kOverlayBlendMs : 0.0f;
        } else {
            std::tie(overlay.fadeInMs, overlay.fadeOutMs) =
                animateFades(overlay.lengthMs, overlay.blendIn, overlay.blendOut);
        }
    }
    layOverlay(target, std::move(overlay));
    return true;
}

} // namespace vm_detail

} // namespace wrn::sim
