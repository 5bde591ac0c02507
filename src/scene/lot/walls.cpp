#include "scene/lot/walls.h"

#include <cmath>
#include <numbers>

namespace wrn::scene {

namespace {

constexpr float kCrossingMargin = 0.0001f;
constexpr short kEdgeSideBit = 4;
constexpr double kSavedPlaceReach = 0.01;
constexpr std::size_t kPositionX = 4;
constexpr std::size_t kPositionY = 5;

} // namespace

std::optional<float> topCrossing(float a, float b) {
    bool falls = a > kCrossingMargin && b < -kCrossingMargin;
    bool rises = a < -kCrossingMargin && b > kCrossingMargin;
    if (!falls && !rises) return std::nullopt;
    return a / (a - b);
}

std::array<float, 2> floorPoint(float x, float y, int direction, short flags) {
    if ((flags & kEdgeSideBit) == 0) return {x, y};
    double theta = double(direction) * -std::numbers::pi * 0.25;
    return {static_cast<float>(x + std::cos(theta) * 0.5), static_cast<float>(y + std::sin(theta) * 0.5)};
}

std::optional<float> savedHeight(const content::Lot& lot, const content::LotObject& object) {
    auto saved = lot.savedPositions.find(object.instance);
    if (saved == lot.savedPositions.end()) return std::nullopt;
    const std::array<float, 3>& place = saved->second;
    bool xHolds = std::abs(double(place[0]) - object.saved.floats[kPositionX]) <= kSavedPlaceReach;
    bool yHolds = std::abs(double(place[1]) - object.saved.floats[kPositionY]) <= kSavedPlaceReach;
    if (!xHolds || !yHolds) return std::nullopt;
    return place[2];
}

} // namespace wrn::scene
