#include "sim/walking/sweep_contact.h"

#include <algorithm>
#include <cmath>

namespace wrn::sim {
namespace {

constexpr float kStepTiles = 50.0f;  // tiles per step times 1000, so a speed per second gives ms
constexpr float kLeastSpeed = 0.01f; // tiles per second; slower Zora are swept at the longest step
constexpr int kLongestStepMs = 200;
constexpr float kBodySquared = 0.10017225f; // 0.3165 tiles between two bodies, squared
constexpr float kFrontAhead = 0.35f;        // tiles ahead of A along its facing
constexpr float kFrontSquared = 0.041616f;  // 0.204 tiles from that point to B, squared

constexpr float kNoContact = -1.0f;

// The earliest fraction at which two moving points come within sqrt(squared) of each other, else kNoContact.
float meet(float ax0, float ay0, float ax1, float ay1, float bx0, float by0, float bx1, float by1, float squared) {
    const float dx = ax0 - bx0;
    const float dy = ay0 - by0;
    const float c = dx * dx + dy * dy - squared;
    if (!std::isfinite(c)) return kNoContact;
    if (c <= 0.0f) return 0.0f;
    const float mx = (ax1 - bx1) - dx;
    const float my = (ay1 - by1) - dy;
    const float m2 = mx * mx + my * my;
    const float half = dx * mx + dy * my; // half the linear term
    const float discriminant = half * half - m2 * c;
    if (!(m2 != 0.0f) || !(discriminant >= 0.0f)) return kNoContact;
    const float s = (-half - std::sqrt(discriminant)) / m2;
    return s >= 0.0f && s <= 1.0f ? s : kNoContact;
}

std::optional<float> found(float fraction) {
    if (fraction == kNoContact) return std::nullopt;
    return fraction;
}

} // namespace

int sweepStepMs(float speed) {
    if (!(speed > kLeastSpeed)) return kLongestStepMs;
    const float ms = std::trunc(kStepTiles / speed);
    return std::max(static_cast<int>(ms), 1);
}

std::optional<float> pointsMeet(float ax0, float ay0, float ax1, float ay1, float bx0, float by0, float bx1, float by1,
                                float radius) {
    return found(meet(ax0, ay0, ax1, ay1, bx0, by0, bx1, by1, radius * radius));
}

std::optional<float> sweepContact(const SweepPlace& a0, const SweepPlace& a1, const SweepPlace& b0,
                                  const SweepPlace& b1) {
    const float ahead =
        meet(a0.x + kFrontAhead * a0.facingX, a0.y + kFrontAhead * a0.facingY, a1.x + kFrontAhead * a1.facingX,
             a1.y + kFrontAhead * a1.facingY, b0.x, b0.y, b1.x, b1.y, kFrontSquared);
    if (ahead == 0.0f) return 0.0f;
    const float bodies = meet(a0.x, a0.y, a1.x, a1.y, b0.x, b0.y, b1.x, b1.y, kBodySquared);
    if (ahead == kNoContact) return found(bodies);
    if (bodies == kNoContact) return ahead;
    return std::min(ahead, bodies);
}

} // namespace wrn::sim
