#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "sim/core/clip_records.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/animation/vm_animation.h"
#include "sim/vm/vm.h"

// Stop Animation: fades out or removes a Zora's or object's overlays and ends its clips, by name, by category or
// all of them.
namespace wrn::sim::vm_detail {

namespace {

constexpr std::uint8_t kByName = 0;
constexpr std::uint8_t kOverlaysOnly = 1;
constexpr std::uint8_t kClipsOnly = 2;
constexpr std::uint8_t kFirstByCategory = 4;
// The categories of kinds 4 to 11: carry, idle, gesture, reaction, animation, facial, facial idle, receptivity.
constexpr std::array<std::uint8_t, 8> kKindCategories{3, 4, 5, 6, 2, 7, 8, 9};
constexpr float kQuickFadeMs = 70.0f;

// What one stop matches: the kind's name or category, the priority byte and the side.
struct StopMatch {
    std::uint8_t kind = 0;
    std::optional<std::string> name;
    std::uint8_t priority = 0; // 0 any, else 1 to 4
    bool eitherSide = false;
    bool mirrored = false;

    bool matches(const std::string& clip, std::uint8_t category, bool side) const {
        if (kind >= kFirstByCategory && category != kKindCategories[kind - kFirstByCategory]) return false;
        if (kind == kByName && !sameClipName(clip, *name)) return false;
        return eitherSide || side == mirrored;
    }
    // Layers 0 and 4 share the first priority.
    bool matches(const PlayingOverlay& overlay) const {
        const std::uint8_t layerPriority = overlay.layer == 4 ? 1 : overlay.layer + 1;
        if (priority != 0 && layerPriority != priority) return false;
        return matches(overlay.name, overlay.category, overlay.mirrored);
    }
    bool matches(const PlayingAnimation& clip) const {
        if (priority != 0 && (clip.priority & ~1) + 2 != priority * 2) return false;
        return matches(clip.name, clip.category, clip.mirrored);
    }
};

std::optional<std::string> stoppedName(Execution& execution, const Frame& frame, const SimObject& target,
                                       std::uint16_t list, std::uint16_t id) {
    const bool person = isPerson(target);
    if (list == kSocialAnimations && person) return execution.socialAnimation(frame, target, id);
    if (list == kSpecialAnimations) {
        if (!person) stop(Outcome::error, "not a person", "animation list 0x80");
        return execution.specialAnimationName(execution.me(), id, nullptr);
    }
    return changedListAnimation(execution, frame, list, ageListOf(target, list), id, nullptr);
}

// How far an overlay has faded in; one without a fade-in shows at once.
float fadedIn(double elapsed, float fade) {
    return fade > 0.0f ? static_cast<float>(std::min(elapsed / fade, 1.0)) : 1.0f;
}

// How much of its fade-out an overlay has left; one without a fade-out shows until its end.
float leftToFade(double remaining, float fade) {
    if (fade <= 0.0f) return remaining > 0.0 ? 1.0f : 0.0f;
    return static_cast<float>(std::clamp(remaining / fade, 0.0, 1.0));
}

} // namespace

void fadeOutOverlay(PlayingOverlay& overlay, double t, float fade) {
    const double elapsed = std::max(t - overlay.startMs, 0.0);
    const float in = overlay.blendIn ? fadedIn(elapsed, overlay.fadeInMs.value_or(kOverlayBlendMs)) : 1.0f;
    const bool endless = overlay.playCount == -1;
    const float out = overlay.blendOut && !endless
                          ? leftToFade(overlay.lengthMs - elapsed, overlay.fadeOutMs.value_or(kOverlayBlendMs))
                          : 1.0f;
    overlay.weightAtStop = in * out;
    overlay.stopping = true;
    overlay.playCount = 1;
    overlay.lengthMs = static_cast<float>(elapsed + fade);
    overlay.fadeOutMs = fade;
}

namespace {

void stopOverlays(SimObject& target, const StopMatch& match, double t, float fade) {
    std::erase_if(target.overlays.change(), [&](PlayingOverlay& overlay) {
        if (overlay.stopping || !match.matches(overlay)) return false;
        if (fade <= 0.0f) return true;
        fadeOutOverlay(overlay, t, fade);
        return false;
    });
}

} // namespace

bool Execution::animateStop(const bhav::Instruction& instruction, Frame& frame) {
    const auto& bytes = instruction.operands;
    const std::uint8_t flags = bytes[2];
    SimObject& target = referencedObject(*this, bytes[3], static_cast<std::uint16_t>(bytes[4] | bytes[5] << 8), frame);
    StopMatch match;
    match.kind = bytes[7];
    match.priority = bytes[8];
    match.eitherSide = flags & 0x40;
    match.mirrored = flags & 0x08 ? thread.temps[3] != 0 : (flags & 0x01) != 0;
    const float fade = flags & 0x20 ? kQuickFadeMs : flags & 0x02 ? kOverlayBlendMs : 0.0f;
    const double t = clipStartMs(world());
    if (match.kind >= kFirstByCategory + kKindCategories.size()) return true;
    if (match.kind == kByName) {
        match.name = stoppedName(*this, frame, target, bytes[6], animationId(*this, instruction, frame));
        if (!match.name) return true;
    }

    if (match.kind != kClipsOnly) stopOverlays(target, match, t, fade);
    if (match.kind == kOverlaysOnly) return true;
    if (target.animation && match.matches(*target.animation)) {
        // It ends now without end events, and an Animate Zora waiting on it moves on.
        target.animation->lengthMs = static_cast<float>(std::max(t - target.animation->startMs, 0.0));
        target.animation->endEventState = 2;
    }
    if (fade <= 0.0f && target.secondAnimation && match.matches(*target.secondAnimation))
        target.secondAnimation.reset();
    return true;
}

} // namespace wrn::sim::vm_detail
