#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <tuple>

#include "content/catalog/animation_names.h"
#include "sim/core/clip_records.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/animation/vm_animation.h"
#include "sim/vm/vm.h"

// Animate Object: a clip on an object that is not a person, in its current clip; and the neutral pose that
// snapping an object into a container puts it in.
namespace wrn::sim::vm_detail {

namespace {

constexpr double kChainWindowMs = 140.0; // a last clip older than this no longer chains
constexpr float kEndless = std::numeric_limits<float>::infinity();
constexpr char kResetPose[] = "o-generic-resettozero-pose";

bool playingAt(const PlayingAnimation& clip, double at) { return at - clip.startMs < clip.lengthMs; }

// The Zora whose species and age choose the text: none, or with byte 10 bit 1 the person temp 5 names.
const SimObject* textZora(Execution& execution, std::uint8_t flags) {
    if (!(flags & 0x02)) return nullptr;
    const std::int16_t id = execution.thread.temps[5];
    const SimObject* zora = execution.world().find(id);
    if (!zora) stop(Outcome::error, "could not find object reference", std::to_string(id));
    if (!isPerson(*zora)) stop(Outcome::error, "Object referred to must be a person.", std::to_string(id));
    return zora;
}

// Byte 10 bit 3 starts where my last clip began to fade, bit 2 where it ended, while that lies close to now; the
// flag stays for the next body clip.
double startTime(Execution& execution, std::uint8_t flags) {
    const double start = clipStartMs(execution.world());
    if (!(flags & 0x0C)) return start;
    const SimObject& me = execution.me();
    const double at = flags & 0x08 ? me.lastClipFadeOutMs : me.lastClipEndMs;
    const bool near = std::abs(execution.world().simulationTime - at) <= kChainWindowMs;
    return me.lastClipEnded && near ? at : start;
}

// The current clip moves to the previous slot, unless it is over by then and the previous one, finite, still
// plays: that one stays for the cross-fade.
void replaceClip(SimObject& object, PlayingAnimation clip) {
    if (object.animation) {
        const PlayingAnimation& current = *object.animation;
        const std::optional<PlayingAnimation>& previous = object.secondAnimation;
        const bool keepPrevious = !playingAt(current, clip.startMs) && previous && std::isfinite(previous->lengthMs) &&
                                  playingAt(*previous, clip.startMs);
        if (!keepPrevious) object.secondAnimation = std::move(object.animation);
    }
    object.animation = std::move(clip);
}

} // namespace

bool Execution::animateObject(const bhav::Instruction& instruction, Frame& frame) {
    const auto& bytes = instruction.operands;
    const std::uint8_t flags = bytes[2];
    const std::uint8_t more = bytes[10];
    SimObject& target = referencedObject(*this, bytes[6], static_cast<std::uint16_t>(bytes[7] | bytes[8] << 8), frame);
    if (isPerson(target)) return true;
    const SimObject* zora = textZora(*this, more);

    const std::uint16_t id = animationId(*this, instruction, frame);
    const std::string text = objectAnimationText(more & 0x20 ? frame.codeGroup : target.group, zora, id);
    const std::int32_t category = content::animationCategory(text);
    if (category == 0) stop(Outcome::error, "Invalid animation type specified in animation string", text);
    const std::string name = content::animationName(text);
    if (name.empty())
        stop(Outcome::error, "Animation name is empty string.", std::to_string(static_cast<std::int16_t>(id)));
    const std::int16_t loops = flags & 0x20 ? thread.temps[1] : 1;
    if (loops == 0 || loops < -1) stop(Outcome::error, "Invalid number of loops", std::to_string(loops));

    std::optional<float> length;
    if (World& lot = world(); lot.clips.length) {
        length = lot.clips.length(name);
        if (!length) return true; // the lot cannot play it: skipped
    }
    PlayingAnimation clip;
    clip.name = name;
    clip.startMs = startTime(*this, more);
    clip.speed = static_cast<float>(flags & 0x02 ? thread.temps[2] : static_cast<std::int8_t>(bytes[3])) / 32.0f;
    clip.mirrored = more & 0x01 ? thread.temps[3] != 0 : (flags & 0x01) != 0;
    clip.looped = loops != 1;
    clip.blendIn = !(flags & 0x80);
    clip.blendOut = !(flags & 0x40);
    clip.lengthMs = kEndless;
    if (loops > 0 && clip.speed != 0.0f && length) clip.lengthMs = loops * *length / std::abs(clip.speed);
    if (loops == -1) {
        clip.fadeInMs = clip.blendIn ? kOverlayBlendMs : 0.0f;
        clip.fadeOutMs = clip.blendOut ? kOverlayBlendMs : 0.0f;
    } else {
        std::tie(clip.fadeInMs, clip.fadeOutMs) = animateFades(clip.lengthMs, clip.blendIn, clip.blendOut);
    }
    clip.fadesSet = true;
    clip.eventTree = static_cast<std::uint16_t>(bytes[4] | bytes[5] << 8);
    clip.eventGroup = frame.codeGroup;
    clip.eventStackObject = thread.frames.back().stackObject;
    clip.category = entryCategory(name, static_cast<std::uint8_t>(category));
    clip.endEvents = true;
    replaceClip(target, std::move(clip));
    return true;
}

void Execution::resetObjectPose(SimObject& object) {
    World& lot = world();
    if (!lot.clips.length || isPerson(object)) return;
    if (object.animation && !std::isfinite(object.animation->lengthMs)) return;
    const std::optional<float> length = lot.clips.length(kResetPose);
    if (!length) return;
    object.secondAnimation.reset();
    PlayingAnimation pose;
    pose.name = kResetPose;
    pose.startMs = clipStartMs(lot);
    pose.speed = 1.0f;
    pose.lengthMs = *length;
    pose.blendIn = true;
    pose.blendOut = true;
    object.animation = std::move(pose);
}

} // namespace wrn::sim::vm_detail
