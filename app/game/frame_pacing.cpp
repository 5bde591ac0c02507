#include "app/game/frame_pacing.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

constexpr double kDividesWithin = 0.02; // of the keep count
constexpr std::uint64_t kSleepAboveNs = 2'000'000;
constexpr std::uint64_t kNsPerMs = 1'000'000;
constexpr std::uint64_t kNsPerSecond = 1'000'000'000;
constexpr std::int32_t kRefreshesPerSecond = 60; // what "every second or third refresh" paces to by the clock

} // namespace

FramePlan framePlan(std::int32_t frameLimit, double refreshRate) {
    FramePlan plan;
    if (frameLimit == -2 || frameLimit == -3) {
        const std::int32_t refreshes = -frameLimit;
        plan.keepCount = refreshRate > 0 ? refreshes : 0;
        plan.pacingRate = kRefreshesPerSecond / refreshes;
        plan.waitForScreen = plan.keepCount > 0;
        return plan;
    }
    if (frameLimit == 0) {
        plan.waitForScreen = true;
        return plan;
    }
    if (frameLimit < 1) return plan;
    plan.pacingRate = frameLimit;
    if (refreshRate > 0) {
        const double ratio = refreshRate / frameLimit;
        const double refreshes = std::round(ratio); // halves away from zero
        if (refreshes >= 1 && std::abs(ratio - refreshes) < kDividesWithin * refreshes)
            plan.keepCount = static_cast<std::int32_t>(refreshes);
    }
    plan.waitForScreen = plan.keepCount > 0;
    return plan;
}

std::uint64_t waitForDeadline(const FrameClock& clock, std::uint64_t deadline, std::int32_t pacingRate) {
    const std::uint64_t now = clock.ticksNs();
    if (deadline > now) {
        // The sleep may overshoot by a scheduler tick; stopping a millisecond early leaves the rest to the spin.
        if (const std::uint64_t remaining = deadline - now; remaining > kSleepAboveNs)
            clock.delayMs(static_cast<std::uint32_t>(remaining / kNsPerMs - 1));
        while (clock.ticksNs() < deadline) {
        }
    }
    return std::max(deadline, now) + kNsPerSecond / static_cast<std::uint64_t>(pacingRate);
}

} // namespace app
