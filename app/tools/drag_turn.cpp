#include "app/tools/buy_hand.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

// Turning the held object by dragging: the facing whose direction on screen lies nearest the middle of the drag's
// quadrant.
namespace app {

namespace {

constexpr int kLeastDrag = 16;         // pixels, |dx| + |dy|, that still turn nothing
constexpr double kMostFirstError = 10; // facing 0's error is capped, so any facing on screen can beat it
constexpr std::array<std::int16_t, 4> kFacings{0, 2, 4, 6};

} // namespace

std::optional<std::pair<std::int16_t, int>>
BuyHand::dragTurn(int dx, int dy, const std::function<std::array<float, 2>(std::int16_t facing)>& screenDirection) {
    if (std::abs(dx) + std::abs(dy) <= kLeastDrag) return std::nullopt;
    constexpr double pi = std::numbers::pi;
    const double angle = std::atan2(double(dy), double(dx));
    const int quadrant = static_cast<int>(std::floor(angle * -2 / pi)) & 3;
    // The negated middle angle of the drag's quadrant: screen y runs down.
    const double target = (quadrant + 0.5) * pi / 2;
    std::int16_t best = 0;
    double bestError = 0;
    for (const std::int16_t facing : kFacings) {
        const std::array<float, 2> shown = screenDirection(facing);
        double error = std::fabs(std::remainder(std::atan2(double(shown[1]), double(shown[0])) + target, 2 * pi));
        if (facing == 0) {
            bestError = std::min(error, kMostFirstError);
        } else if (error < bestError) {
            best = facing;
            bestError = error;
        }
    }
    return std::pair{best, quadrant};
}

} // namespace app
