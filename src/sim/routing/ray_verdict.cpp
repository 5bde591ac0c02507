/*
 * Walks a ray's hits in order and packs the verdict into one 32-bit value. Hits that the rules let
 * through move the ray's position on, and the first one that doesn't ends the walk. Wall crossings
 * draw on a budget that windows refill, so the verdict depends on the order of the hits.
 */
#include "sim/routing/ray_verdict.h"

#include <optional>

namespace wrn::sim {

namespace {

constexpr std::uint32_t kSolid = 0xFFFF; // the id of a solid surface, or of one crossing too many
constexpr std::uint32_t kClear = 1;
constexpr float kStepPast = 0.001f; // how far past a hit the ray goes on, in the remaining part's units
constexpr float kAtStart = 1e-5f;   // a hit this near the start is the source's own body
constexpr float kAtEnd = 0.99999f;
constexpr std::int16_t kWindowCrossings = 2; // a window passed lets the ray through two more crossings

// Going through 16 bits keeps a negative id from spreading its sign: -1 becomes 0xFFFF, not
// 0xFFFFFFFF.
std::uint32_t idOf(std::int16_t object) { return std::uint16_t(object); }
std::uint32_t blockedBy(std::uint32_t id) { return id << 16; }
std::uint32_t reached(std::uint32_t id) { return id << 16 | kClear; }

// Holds the state of one ray, so each ray needs a fresh judge; the rules are kept by reference and
// must outlive it.
class RayJudge {
public:
    explicit RayJudge(const RayRules& rules) : rules_(rules) {
        if (!rules.containerOf) return;
        sourceContainer_ = rules.containerOf(rules.source);
        if (rules.target != 0) targetContainer_ = rules.containerOf(rules.target);
    }

    std::uint32_t judge(std::span<const RayHit> hits) {
        for (const RayHit& hit : hits) {
            if (position_ >= 1.0f) break;
            if (hit.at < position_) continue;
            if (hit.kind == RayHitKind::Solid) return blockedBy(kSolid);
            const float along = (hit.at - position_) / (1.0f - position_);
            // From position 0, a hit at 0.5 moves the ray to 0.501, so a further hit at 0.5005 is
            // skipped as part of the same surface.
            position_ += (1.0f - position_) * (along + kStepPast);
            if (hit.kind == RayHitKind::Crossing) {
                if (crossingsLeft_ < 1) return blockedBy(kSolid);
                --crossingsLeft_;
                crossed_ = true;
                continue;
            }
            if (passesOver(hit.object, along)) continue;
            // With targetAtEnd, a target met earlier falls through to the window test and
            // otherwise blocks under its own id.
            if (isTarget(hit.object) && !(rules_.targetAtEnd && along <= kAtEnd)) return reached(idOf(hit.object));
            if (!passesWindow(hit.object)) return blockedBy(idOf(hit.object));
        }
        // A crossing is forgiven only if the target is reached after it.
        return crossed_ ? blockedBy(kSolid) : kClear;
    }

private:
    bool passesOver(std::int16_t object, float along) const {
        const bool ownSide = object == rules_.source || isContainer(object, sourceContainer_);
        if (along < kAtStart && ownSide) return true;
        if (!rules_.seeThroughHeld) return false;
        if (ownSide || isContainer(object, targetContainer_)) return true;
        if (!rules_.containerOf) return false;
        const std::int16_t holder = rules_.containerOf(object);
        // The zero check matters because a target of 0 means none and would match an unheld
        // object.
        return holder != 0 && (holder == rules_.source || holder == rules_.target);
    }

    bool isTarget(std::int16_t object) const {
        return rules_.target != 0 && (object == rules_.target || isContainer(object, targetContainer_));
    }

    bool passesWindow(std::int16_t object) {
        // Meeting the same window twice in a row blocks the ray.
        if (!rules_.throughWindows || lastWindow_ == object || !rules_.isWindow || !rules_.isWindow(object))
            return false;
        crossingsLeft_ = std::int16_t(crossingsLeft_ + kWindowCrossings);
        lastWindow_ = object;
        return true;
    }

    // 0 stands for no container.
    static bool isContainer(std::int16_t object, std::int16_t container) {
        return container != 0 && object == container;
    }

    const RayRules& rules_;
    std::int16_t sourceContainer_ = 0;
    std::int16_t targetContainer_ = 0;
    float position_ = 0.0f;
    std::int16_t crossingsLeft_ = 1;
    bool crossed_ = false;
    std::optional<std::int16_t> lastWindow_;
};

} // namespace

std::uint32_t judgeRay(std::span<const RayHit> hits, const RayRules& rules) { return RayJudge(rules).judge(hits); }

} // namespace wrn::sim
